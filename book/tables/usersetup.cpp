// "__USERSETUP" and the user's settings: the book's own (start page, text
// size, last position, dial texts) in its one record, the user's (saving,
// sounds, cursors, alarms, the six folders) in the profile. Loaded into the
// book instance when a book opens, applied at once.
#include <cstring>
#include <iterator>
#include <string>

#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "book/common/common.h"
#include "book/tables/tables_private.h"
#include "book/tables/usersetup_private.h"
#include "platform/kernel/dirs.h"
#include "platform/base/lstr.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kTable[] = "__USERSETUP";

// The fields of the table's one record.
constexpr uint32_t kFieldOpenToType = 2, kFieldOpenTo = 3, kFieldFont = 4, kFieldScale = 5, kFieldSection = 6,
                   kFieldRightPage = 7, kFieldPreNumber = 8, kFieldPostNumber = 9, kFieldConfidential = 10;

// "Confidetial" is spelled so in the file.
const FIELDDEF kFields[] = {
    {kFieldOpenToType, "UserSetupOpenToType", RS_FIELD_BYTE, 1},
    {kFieldOpenTo, "UserSetupOpenTo", RS_FIELD_ID, 1},
    {kFieldFont, "UserSetupFont", RS_FIELD_WORD, 1},
    {kFieldScale, "UserSetupScaleCont", RS_FIELD_BOOL, 1},
    {kFieldSection, "UserSetupSectionID", RS_FIELD_ID, 1},
    {kFieldRightPage, "UserSetupRightPageNo", RS_FIELD_DWORD, 1},
    {kFieldPreNumber, "UserSetupPreNumber", RS_FIELD_TEXT, 1},
    {kFieldPostNumber, "UserSetupPostNumber", RS_FIELD_TEXT, 1},
    {kFieldConfidential, "Confidetial", RS_FIELD_BOOL, 1},
};

constexpr uint32_t kErrUserSetup = 1;
constexpr UINT kFolderNames = 27100, kFolderValues = 27110;
constexpr uint32_t kFolderPathSize = BOOK_FOLDER_SIZE;

// Reads one field of the record into out (size bytes); an absent value
// reads as zero. False when the field cannot be read.
bool ReadField(MEMREC *r, uint32_t field, void *out, size_t size) {
    memset(out, 0, size);
    int32_t n = RsGetFieldSize(r, field);
    if (n < 0)
        return false;
    const void *v = RsGetField(r, field);
    if (v && static_cast<size_t>(n) >= size)
        memcpy(out, v, size);
    return true;
}

} // namespace

LPCSTR UserSetupKey() { return BookUserSetupKey(); }
LPCSTR UserSetupPathsKey() {
    return g.registryKeys[BOOK_KEY_PATHS] ? g.registryKeys[BOOK_KEY_PATHS] : "Software\\Zorva\\Almerind\\97.1\\Paths";
}

int32_t UserSetup_CreateTable(MEMFILE *file) {
    MEMTABLE *t = TablesCreate(file, kTable, BOOK_TABLE_USERSETUP, kFields, std::size(kFields), kErrUserSetup);
    if (!t)
        return 0;
    int32_t result = 0;
    if (MEMREC *r = RsNewRecord(t)) {
        // The start page type and the font start empty (read as 0); the
        // scaling flag is written 0.
        const uint32_t noScale = 0;
        result = RsSetField(r, kFieldOpenToType, nullptr, 0) && RsSetField(r, kFieldFont, nullptr, 0) &&
                         RsSetField(r, kFieldScale, &noScale, 1) && RsWriteRecord(r)
                     ? 1
                     : 0;
        RsReleaseRecord(r, 0);
    }
    RsCloseTable(t, 0);
    return result;
}

int32_t CALLBACK UserSetup_UserSetupStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    int32_t result = TablesDefaultNew(block, UserSetup_CreateTable);
    if (PBOOKINST inst = TablesInstance(block->hwnd))
        inst->tables.userSetup = nullptr;
    return result;
}

bool UserSetup_ReadPathSetting(uint32_t folder, LPSTR buffer) {
    buffer[0] = 0;
    LPSTR name = BookLoadString(g.hResources, kFolderNames + folder);
    LPSTR value = name ? BookLoadString(g.hResources, kFolderValues + folder) : nullptr;
    if (!name || !value) {
        BookFreeString(name);
        PlReportError(kTablesErrMemory, kFolderPathSize);
        return false;
    }
    // The folders default to the user's data directory, never the program
    // directory: an installation or a new build replaces that, and a backup
    // kept there would go with it.
    std::string fallback = KstDataDir() + name;
    BookGetProfileString(UserSetupPathsKey(), value, fallback.c_str(), buffer, kFolderPathSize, PL_STORE_USER);
    BookFreeString(name);
    BookFreeString(value);
    return true;
}

void UserSetup_ReadProfileSettings(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return;
    USERSETTINGS &u = inst->user;
    LPCSTR key = UserSetupKey();
    auto number = [key](LPCSTR value, int32_t fallback) {
        return BookGetProfileInt(key, value, fallback, PL_STORE_USER);
    };
    u.saveMinutes = number("SaveMinutes", kDefaultSaveMinutes);
    if (u.saveMinutes == 0)
        u.saveMinutes = kDefaultSaveMinutes;
    u.confirmSave = number("ConfirmSave", 0);
    u.createBackup = number("CreateBackup", 1);
    u.saveMode = number("SaveRadioButtons", RsQueryCapability(kCapabilitySaveOnRequest) ? kSaveOnRequest : kSaveAtOnce);
    u.missedAlarms = number("MissedAlarms", 1);
    BookGetProfileString(key, "OpenFile", "", u.openFile, sizeof u.openFile, PL_STORE_USER);
    BookGetProfileString(key, "Favourite Alarm Tune", "", u.alarmTune, sizeof u.alarmTune, PL_STORE_USER);
    u.cursorState = number("Cursor State", 1);
    u.clockTodaysDate = number("ClockTodaysDate", 1);
    u.animatedPageTurn = number("AnimatedPageTurn", 1);
    u.speedGoto = number("Speed Goto", 0);
    u.muteSounds = number("Mute Almerind Sounds", 0);
    for (uint32_t i = 0; i < BOOK_USER_FOLDERS; ++i)
        UserSetup_ReadPathSetting(i, u.folders[i]);
}

int32_t Customize_UserSetup_GetSettingsIntoStructure(HWND window, MEMREC **keep) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !inst->tables.userSetup)
        return 0;
    MEMREC *r = RsFetchRecord(inst->tables.userSetup, 0, RS_FETCH_FIRST);
    if (!r || r == RS_FAILED_RECORD)
        return 0;
    USERSETTINGS &u = inst->user;
    uint16_t font = 0;
    uint32_t scale = 0;
    bool ok = RsLockRecord(r) == 1 && ReadField(r, kFieldOpenToType, &u.openToType, 1) &&
              ReadField(r, kFieldOpenTo, u.openTo, 8) && ReadField(r, kFieldFont, &font, 2) &&
              ReadField(r, kFieldScale, &scale, 4) && ReadField(r, kFieldSection, u.lastSection, 8) &&
              ReadField(r, kFieldRightPage, &u.lastRightPage, 4);
    if (ok) {
        inst->fontSizeSetting = font;
        inst->scaleFonts = scale ? 1 : 0;
    }
    if (keep && ok) {
        *keep = r;
        return 1;
    }
    RsUnlockRecord(r);
    RsReleaseRecord(r, 0);
    return ok ? 1 : 0;
}

int32_t UserSetup_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !TablesOpen(inst->hFile, kTable, kErrUserSetup, &inst->tables.userSetup))
        return 0;
    // What follows changes how the book looks and saves; none of it fails
    // the open.
    UserSetup_ReadProfileSettings(window);
    Customize_UserSetup_GetSettingsIntoStructure(window, nullptr);
    UserSetup_ApplyEnvironment(window);
    Customize_UserSetup_ApplySettings(window);
    if (!IsAdministratorMigration())
        UserSetup_OpenToStartPage(window);
    return 1;
}

int32_t UserSetup_OnFileClose(HWND window, MEMFILE *) {
    if (PBOOKINST inst = TablesInstance(window))
        TablesClose(&inst->tables.userSetup);
    return 1;
}

int32_t UserSetup_SaveLastOpenedAt(HWND window, MEMFILE *file) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !inst->tables.userSetup || !RsBeginFileUpdate(file, 0))
        return 0;
    bool ok = false;
    MEMREC *r = RsFetchRecord(inst->tables.userSetup, 0, RS_FETCH_FIRST);
    if (r && r != RS_FAILED_RECORD) {
        ok = RsLockRecord(r) == 1;
        PSECTIONINST right = inst->pRightSection;
        if (ok && right)
            ok = RsSetField(r, kFieldSection, right->uniqueId, 8) &&
                 RsSetField(r, kFieldRightPage, &inst->nRightPage, 1);
        ok = ok && RsWriteRecord(r);
        if (!ok)
            RsUnlockRecord(r);
        RsReleaseRecord(r, 0);
    }
    RsEndFileUpdate(file, ok);
    return ok ? 1 : 0;
}

int32_t UserSetup_OnFileSave(HWND window, MEMFILE *file) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst || inst->user.openToType != kOpenToLastPage || (RsGetFileLevel(file) & 0xFF) < BOOK_LEVEL_EDIT)
        return 1;
    return UserSetup_SaveLastOpenedAt(window, file);
}

namespace {

// Folders 1 to 5 as loaded at the open; an empty one is the user's data
// directory itself.
int32_t LoadedFolder(HWND window, uint32_t folder, LPSTR buffer) {
    PBOOKINST inst = TablesInstance(window);
    lstrcpynA(buffer, inst && inst->user.folders[folder][0] ? inst->user.folders[folder] : KstDataDir().c_str(),
              kFolderPathSize);
    return 1;
}

} // namespace

// Read afresh; 0 when the setting is there but empty.
int32_t UserSetup_GetAlmFilesPath(HWND, LPSTR buffer) {
    return UserSetup_ReadPathSetting(0, buffer) && buffer[0] ? 1 : 0;
}
int32_t UserSetup_GetSamplesPath(HWND window, LPSTR buffer) { return LoadedFolder(window, 1, buffer); }
int32_t UserSetup_GetLayoutsPath(HWND window, LPSTR buffer) { return LoadedFolder(window, 2, buffer); }
int32_t UserSetup_GetMeetingNoticesPath(HWND window, LPSTR buffer) { return LoadedFolder(window, 3, buffer); }
int32_t UserSetup_GetGlyphbarsPath(HWND window, LPSTR buffer) { return LoadedFolder(window, 5, buffer); }

// Displays here always have colour.
BOOL Book_IsMonochrome(HWND) { return FALSE; }

int32_t UserSetup_GetBackupPath(HWND window, LPSTR buffer) {
    PBOOKINST inst = TablesInstance(window);
    // Called from the user set-up dialog, the folder being typed counts.
    HWND edit = window ? GetDlgItem(window, kBackupFolderEdit) : HWND{};
    if (inst && inst->user.folders[kFolderBackups][0] && edit)
        GetWindowTextA(edit, inst->user.folders[kFolderBackups], kFolderPathSize);
    return LoadedFolder(window, kFolderBackups, buffer);
}
