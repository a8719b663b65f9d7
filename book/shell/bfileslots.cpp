// The hooks that the file code calls in the areas keeping system tables,
// settings and section show-through (the tables module), gathered in one
// place so that the file code reads as the steps it takes.
#include "alm32b/globals.h"
#include "alm32b/tables.h"
#include "book/shell/file_private.h"
#include "book/shell/shell_private.h"
#include "vyiso32/vyiso32.h"

int32_t ShellAreaDefaultNew(HWND window, MEMFILE *file) {
    return Custom_OnDefaultNew(window, file) && Repeat_OnDefaultNew(window, file) &&
           ShowThru_OnDefaultNew(window, file);
}

int32_t ShellAreaFileOpen(HWND window, MEMFILE *file) {
    return Custom_OnFileOpen(window, file) && Repeat_OnFileOpen(window, file) && ShowThru_OnFileOpen(window, file);
}

// The close hooks' results are not looked at: the close goes on.
void ShellAreaFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, MEMFILE *file) {
    HWND window = block->hwnd;
    Repeat_OnFileClose(window, file);
    UserSetup_OnFileClose(window, file);
    Reminder_OnFileClose(block, data);
    Comcat_OnFileClose(block, data);
    CostCode_OnFileClose(block, data);
    Filter_OnFileClose(block, data);
    Custom_OnFileClose(window, file);
    ShowThru_OnFileClose(window, file);
}

BOOL ShellCreateSystemTables(PDEFAULTNEWINFO info) {
    MEMFILE *file = info->file;
    return Comcat_CreateCategoryTable(file) && CostCode_CreateTables(file) && Reminder_CreateTable(file) &&
           Filter_CreateTable(file) && UserSetup_CreateTable(file) &&
           FrontCover_CreateTable(file, info->sections, &info->sequence, nullptr) &&
           BackCover_CreateTable(file, info->sections, &info->sequence);
}

BOOL ShellUserSetupFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) { return UserSetup_OnFileOpen(block, data); }

BOOL ShellReminderFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) { return Reminder_OnFileOpen(block, data); }

BOOL ShellUserSetupFileSave(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    return inst && UserSetup_OnFileSave(window, inst->hFile);
}

BOOL ShellBookFolder(HWND window, char *folder) { return UserSetup_GetAlmFilesPath(window, folder); }
BOOL ShellBackupFolder(HWND window, char *folder) { return UserSetup_GetBackupPath(window, folder); }

bool ShellBackupOnOpen(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    return inst && inst->user.createBackup;
}
