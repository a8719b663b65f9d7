// Binding an open book to the window: its sections table, the open hooks of
// the areas, the section instances, the handlers that exist only while a
// book is open, the recent-file list and the backup copy. Also the section
// instances themselves, the record store's change callback of the book's
// tables, the record id fields of older sections tables and the backup.
#include <cstdlib>
#include <cstring>
#include <string>

#include "alm32b/customize.h"
#include "alm32b/glyphbar.h"
#include "alm32b/commands.h"
#include "alm32b/exchange.h"
#include "alm32b/file.h"
#include "alm32b/find.h"
#include "alm32b/tools.h"
#include "alm32b/globals.h"
#include "alm32b/menus.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "alm32b/transfer.h"
#include "alm32b/turn.h"
#include "book/shell/file_private.h"
#include "book/shell/shell_private.h"
#include "platform/base/check.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kSectionsTable[] = "__SECTIONS";
constexpr uint32_t kErrNoDescriptor = 19, kErrCopyQuiet = 90, kErrCopyFull = 68;
constexpr UINT kMsgDamagedTable = 11044, kMsgBackupSelf = 8016, kMsgBackupQuiet = 8017, kMsgBackupFailed = 8018;
constexpr UINT kCommandCompactingEvent = BE_COMPACTING;
constexpr uint32_t kOlderNotepad = 1280;

bool Text(MEMREC *record, uint32_t field, char *out, size_t size) {
    out[0] = '\0';
    const char *value = static_cast<const char *>(RsGetField(record, field));
    int32_t length = RsGetFieldSize(record, field);
    if (!value || length <= 0)
        return true;
    if (static_cast<size_t>(length) > size || value[length - 1] != '\0')
        return false;
    std::memcpy(out, value, static_cast<size_t>(length));
    return true;
}

bool Word(MEMREC *record, uint32_t field, uint32_t *out) {
    const void *value = RsGetField(record, field);
    if (!value || RsGetFieldSize(record, field) != static_cast<int32_t>(sizeof *out))
        return false;
    std::memcpy(out, value, sizeof *out);
    return true;
}

void CloseSectionTables(PSECTIONINST s) {
    if (s->mainTable && s->mainTable != RS_FAILED_TABLE)
        RsCloseTable(s->mainTable, 0);
    if (s->secondTable && s->secondTable != RS_FAILED_TABLE)
        RsCloseTable(s->secondTable, 0);
    s->mainTable = s->secondTable = nullptr;
}

// Opens a section's table and gives it the change callback; null with
// nothing pending when it does not exist.
MEMTABLE *OpenWatched(HWND window, MEMFILE *file, const char *name, bool *failed) {
    *failed = false;
    MEMTABLE *table = RsOpenTable(file, name);
    if (!table || table == RS_FAILED_TABLE) {
        *failed = table == RS_FAILED_TABLE;
        return nullptr;
    }
    if (RsSetTableChangeCallback(table, window, Book_SectionTableChangeCallback) == -1) {
        RsCloseTable(table, 0);
        *failed = true;
        return nullptr;
    }
    return table;
}

bool AddSection(HWND window, PBOOKINST inst, PSECTIONINST s, MEMREC *record) {
    if (!Word(record, BOOK_SECTION_FIELD_TYPE, &s->dwSectionType) || RsGetFieldSize(record, BOOK_FIELD_ID) != 8)
        return false;
    std::memcpy(s->uniqueId, RsGetField(record, BOOK_FIELD_ID), sizeof s->uniqueId);
    // The older notepad's number: the same pages.
    if (s->dwSectionType == kOlderNotepad)
        s->dwSectionType = DBID_LINKEDTEXT;
    s->file = inst->hFile;
    s->session = inst->pSession;
    if (s->dwSectionType == DBID_DIVIDER || s->dwSectionType == DBID_BACKCOVER)
        return true;
    char name[kFileNameSize], second[kFileNameSize];
    if (!Text(record, BOOK_SECTION_FIELD_NAME, name, sizeof name) ||
        !Text(record, BOOK_SECTION_FIELD_SECONDTABLE, second, sizeof second))
        return false;
    if (!name[0])
        return true;
    bool failed = false;
    s->mainTable = OpenWatched(window, inst->hFile, name, &failed);
    if (s->mainTable) {
        if (!second[0])
            return true;
        s->secondTable = OpenWatched(window, inst->hFile, second, &failed);
        return s->secondTable != nullptr;
    }
    // The section's table cannot be opened: the fallback type shows it.
    uint32_t code = PlGetPendingError();
    if (code == RS_ERROR_DAMAGED)
        ShellMessage(window, kMsgDamagedTable, MB_ICONINFORMATION, name);
    if (code)
        s->file = nullptr;
    PlClearError();
    s->dwSectionType = DBID_FALLBACK;
    return true;
}

void Link(PBOOKINST inst, PSECTIONINST s, PSECTIONINST before) {
    KST_ASSERT(!s->next && !s->previous);
    KST_ASSERT(!before || before->check == BOOK_SECTION_CHECK);
    if (before) {
        s->next = before;
        s->previous = before->previous;
        if (before->previous)
            before->previous->next = s;
        else
            inst->pFirstSection = s;
        before->previous = s;
        return;
    }
    PSECTIONINST last = inst->pFirstSection;
    while (last && last->next)
        last = last->next;
    s->previous = last;
    if (last)
        last->next = s;
    else
        inst->pFirstSection = s;
}

// Every divider must introduce a section whose type is installed.
bool DividersBound(PBOOKINST inst) {
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
        if (!s->fDivider)
            continue;
        auto *d = static_cast<PDIVIDERDATA>(s->typeData);
        if (!d || !d->dividedType) {
            char path[kFileNameSize] = "";
            ShellFileText(ShellOpenFile(inst), path);
            return PlReportFileError(kErrNoDescriptor, path, ShellOpenFile(inst)) != 0;
        }
    }
    return true;
}

bool AddRecordIdFields(PBOOKINST inst, MEMTABLE *sections) {
    if (RsGetTableAccess(sections) <= 2 || RsGetFieldType(sections, BOOK_SECTION_FIELD_IMPORTID) != -1)
        return true;
    static const FIELDDEF kIds[] = {{BOOK_SECTION_FIELD_IMPORTID, "Import Record ID", RS_FIELD_ID, 1},
                                    {BOOK_SECTION_FIELD_EXPORTID, "Export Record ID", RS_FIELD_ID, 1}};
    if (!RsBeginTableUpdate(sections, 0))
        return false;
    bool ok = RsDefineFields(sections, kIds, 2) == 2;
    return RsEndTableUpdate(sections, ok) && ok && RsFlushFile(inst->hFile);
}

bool BackupOnOpen(HWND window, PBOOKINST inst, const char *path) {
    if (g.StorageKind == BOOK_STORAGE_GROUPWARE || !ShellBackupOnOpen(window) || inst->fUntitled)
        return true;
    QuietErrors quiet({kErrCopyQuiet});
    VIRTUALFILE *open = ShellOpenFile(inst);
    LPCSTR name = RsGetNamePart(open, RS_PART_NAME), extension = RsGetNamePart(open, RS_PART_EXTENSION);
    char folder[kFileNameSize] = "";
    if (name == RS_PART_ERROR || extension == RS_PART_ERROR || !name || !ShellBackupFolder(window, folder))
        return false;
    // The backup folder is made on its first use.
    if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryA(folder, nullptr);
    std::string target = folder;
    if (!target.empty() && target.back() != '\\' && target.back() != '/')
        target += "/";
    target += name;
    if (extension)
        target += std::string(".") + extension;
    VIRTUALFILE copy{};
    char text[kFileNameSize] = "";
    if (!RsSetFileNameText(&copy, nullptr, target.c_str()) || !ShellFileText(&copy, text)) {
        RsReleaseFileName(&copy);
        return false;
    }
    int32_t differs = 1;
    if (lstrcmpiA(text, path) == 0 || (RsCompareFiles(&copy, nullptr, open, &differs) && differs == 0)) {
        RsReleaseFileName(&copy);
        ShellMessage(window, kMsgBackupSelf, MB_ICONEXCLAMATION, text);
        return false;
    }
    // The backup of the last open replaces the one before.
    if (RsPlatformFileExists(&copy) && !RsDeletePlatformFile(&copy)) {
        RsReleaseFileName(&copy);
        return false;
    }
    bool ok = RsCopyFile(inst->hFile, &copy) != 0;
    RsReleaseFileName(&copy);
    if (ok)
        return true;
    uint32_t code = PlGetPendingError();
    if (code == kErrCopyQuiet) {
        PlClearError();
        ShellMessage(window, kMsgBackupQuiet, MB_ICONINFORMATION, text);
        return true;
    }
    if (code == kErrCopyFull)
        ShellMessage(window, kMsgBackupFailed, MB_ICONEXCLAMATION, text);
    return false;
}

// Unwinding of a binding, by stage reached.
struct Binding {
    HWND window{};
    PBOOKINST inst{};
    DIRCACHE *cache{};
    VIRTUALFILE saved{};
    bool stateChange = false;
    bool hooksOpen = false;
    bool named = false;
};

void Unwind(Binding &b, PEVENTPARMBLOCK block, PSTATICEVENTDATA data, bool ok) {
    PBOOKINST inst = b.inst;
    if (!ok) {
        if (b.named)
            ShellSlot("UnRegisterDDEFileName");
        if (b.hooksOpen)
            ShellAreaFileClose(block, data, inst->hFile);
        if (inst->hSectionsTable)
            RsCloseTable(inst->hSectionsTable, 0);
        inst->hSectionsTable = nullptr;
    }
    if (b.cache)
        RsReleaseSessionObject(b.cache);
    if (b.stateChange)
        PumpFinishedStateChange(b.window, TRUE);
    if (!ok) {
        // The close of the failed book runs while the instance still names
        // it; only then does the instance get its former name back. The
        // close clears the pending error: the failure is reported again.
        uint32_t code = PlGetPendingError();
        PumpRaiseObjectEvent(b.window, BE_FILECLOSE, 1, 0, nullptr, nullptr);
        ShellCopyFileName(ShellOpenFile(inst), &b.saved);
        if (code && !PlIsErrorPending())
            PlReportFileError(code, nullptr, nullptr);
    }
    RsReleaseFileName(&b.saved);
}

bool Bind(Binding &b, PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = b.window;
    PBOOKINST inst = b.inst;
    inst->fUntitled = data->word4 ? 1 : 0;
    if (!PumpPrepareForStateChange(window))
        return false;
    b.stateChange = true;
    if (!(b.cache = RsNewSessionObject(inst->pSession)))
        return false;
    if (!ShellCopyFileName(&b.saved, ShellOpenFile(inst)) ||
        !ShellCopyFileName(ShellOpenFile(inst), ShellFileWord(data->word3)))
        return false;
    if (!PumpAddTransientEventEvent(window, BE_FILECLOSE, PUMP_POS_END, nullptr, Book_OnFileClose, nullptr,
                                    BE_FILECLOSED))
        return false;
    char path[kFileNameSize] = "";
    b.named = !inst->fUntitled;
    if (!ShellFileText(ShellOpenFile(inst), path))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE") != 0;
    MEMTABLE *sections = RsOpenTable(inst->hFile, kSectionsTable);
    if (sections == RS_FAILED_TABLE)
        return false;
    if (!sections)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, kSectionsTable) != 0;
    inst->hSectionsTable = sections;
    if (!AddRecordIdFields(inst, sections) ||
        RsSetTableChangeCallback(sections, window, Book_SectionTableChangeCallback) == -1)
        return false;
    b.hooksOpen = true;
    if (!ShellAreaFileOpen(window, inst->hFile) || !Book_OnSubFileOpen(window, sections, TRUE))
        return false;
    if (!RsGetFileLevel(inst->hFile) || !ShellOpenBookHandlers(window, inst, block, data))
        return false;
    auto opened = reinterpret_cast<LPARAM>(ShellOpenFile(inst));
    const struct {
        uint32_t event;
        WPARAM wParam;
        LPARAM lParam;
    } kRaises[] = {{BE_FILEOPENED, static_cast<WPARAM>(inst->fUntitled), opened},
                   {BE_FILLLEFTTABS, 0, 0},
                   {BE_FILLRIGHTTABS, 0, 0},
                   {BE_SETTABSTATES, 0, 0},
                   {BE_FILECHANGE, static_cast<WPARAM>(inst->fUntitled), opened}};
    for (const auto &r : kRaises)
        if (!PumpRaiseObjectEvent(window, r.event, r.wParam, r.lParam, nullptr, nullptr))
            return false;
    if (!ShellUserSetupFileOpen(block, data))
        return false;
    if (b.named && !ShellSlot("RegisterDDEFileName"))
        return false;
    // The recent-file list: a named book opened by a command joins it.
    Book_UpdateFileOpenCacheMenu(window, inst, b.named && block->wParam ? path : nullptr);
    if (b.named && !ShellCopyFileName(ShellRequestedFile(inst), ShellOpenFile(inst)))
        return false;
    return PumpRaiseObjectEvent(window, BE_SETSTATEBUTTON, 0, 0, nullptr, nullptr) &&
           ShellReminderFileOpen(block, data) && BackupOnOpen(window, inst, path);
}

// The save handlers go at the front of their command's list, the dialog
// after the save so that the dialog runs first.
bool AddSave(HWND window, UINT command, bool dialog, const STATICEVENTDATA *context) {
    return PumpAddEventTransientCommandEvent(window, command, PUMP_POS_FRONT, context, Book_OnFileSave, nullptr,
                                             BE_FILECLOSED) &&
           (!dialog || PumpAddEventTransientCommandEvent(window, command, PUMP_POS_FRONT, context,
                                                         Book_ShowFileSaveDialog, nullptr, BE_FILECLOSED));
}

} // namespace

int32_t ShellOpenBookHandlers(HWND window, PBOOKINST inst, PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    uint32_t level = RsGetFileLevel(inst->hFile);
    bool platform = g.StorageKind != BOOK_STORAGE_GROUPWARE;
    BOOKSAVERECORD *record = ShellSaveRecord();
    *record = BOOKSAVERECORD{};
    record->target = ShellRequestedFile(inst);
    STATICEVENTDATA save{};
    save.word3 = reinterpret_cast<uintptr_t>(record);
    if (inst->fUntitled ? !AddSave(window, BOOK_CMD_FILESAVE, true, &save)
                        : platform && level >= BOOK_LEVEL_EDIT && !AddSave(window, BOOK_CMD_FILESAVE, false, &save))
        return 0;
    if (platform && level >= BOOK_LEVEL_FULL && !AddSave(window, BOOK_CMD_FILESAVEAS, true, &save))
        return 0;
    if (!PumpAddEventTransientCommandEvent(window, BOOK_CMD_FILEACCESS, PUMP_POS_END, nullptr, Book_OnMenuFileAccess,
                                           nullptr, BE_FILECLOSED))
        return 0;
    if (!PumpAddEventTransientCommandEvent(window, BOOK_CMD_USERSETUP, PUMP_POS_END, nullptr, Book_OnToolsUserSetup,
                                           nullptr, BE_FILECLOSED))
        return 0;
    if (level >= BOOK_LEVEL_CUSTOMISE &&
        (!PumpAddEventTransientCommandEvent(window, BOOK_CMD_CUSTOMIZE, PUMP_POS_END, nullptr, ShowCustomizeDialogBox,
                                            nullptr, BE_FILECLOSED) ||
         !PumpAddEventTransientCommandEvent(window, BOOK_CMD_INCLUDE, PUMP_POS_END, nullptr,
                                            Book_RightMouseIncludeSection, nullptr, BE_FILECLOSED)))
        return 0;
    if (!PumpRaiseObjectEvent(window, BE_ENDTOOLMODE, 0, 0, nullptr, nullptr) || !Book_AddSelectionHandlers(window))
        return 0;
    if (!PumpAddEventTransientCommandEvent(window, BOOK_CMD_BACKTRACK, PUMP_POS_END, nullptr, Book_OnBackTrak,
                                           Book_OnKillBackTrak, BE_FILECLOSED) ||
        !PumpAddTransientEventEvent(window, PE_QUERYFOCUSOBJECT, PUMP_POS_END, nullptr, Book_OnTurnToFocus, nullptr,
                                    BE_FILECLOSED))
        return 0;
    if (!PumpAddTransientEventEvent(window, WM_KEYDOWN, PUMP_POS_END, nullptr, Book_OnKey, nullptr, BE_FILECLOSED) ||
        !Book_EnableImportExportMenuItems(block, data) || !Find_OnFileOpen(window) || !Goto_OnFileOpen(window) ||
        !Glyphbar_RegisterMenulessIcons(window) || !Transfer_OnFileOpen(window, inst->hFile))
        return 0;
    return PumpAddTransientEventEvent(window, BE_CHECKSAVE, PUMP_POS_END, nullptr, Book_OnCheckSave, nullptr,
                                      BE_FILECLOSED) &&
           PumpAddTransientEventEvent(window, kCommandCompactingEvent, PUMP_POS_END, nullptr, Book_OnCompacting,
                                      nullptr, BE_FILECLOSED);
}

int32_t Book_Open(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    Binding b;
    b.window = block->hwnd;
    b.inst = BookGetInstance(b.window);
    if (!b.inst || !b.inst->hFile)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "Book_Open");
    PlBeginWait();
    bool ok = Bind(b, block, data);
    Unwind(b, block, data, ok);
    PlEndWait();
    return ok ? 1 : 0;
}

int32_t Book_OnSubFileOpen(HWND window, MEMTABLE *sections, BOOL) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !sections || !RsBeginTableRead(sections))
        return 0;
    bool ok = true;
    int32_t count = RsCountRecords(sections);
    PSECTIONINST previous = nullptr;
    // Records by position: the handlers raised for each section may walk
    // tables of their own.
    for (int32_t k = 0; ok && k < count; ++k) {
        MEMREC *record = RsFetchRecord(sections, BOOK_SECTION_FIELD_SEQUENCE, k);
        if (!record || record == RS_FAILED_RECORD) {
            ok = false;
            break;
        }
        PSECTIONINST s = Book_AddNewSection(window, record, previous ? previous->next : nullptr);
        RsReleaseRecord(record, 0);
        ok = s != nullptr;
        previous = s;
    }
    ok = ok && DividersBound(inst) &&
         PumpRaiseObjectEvent(window, BE_SECTIONSBUILT, 0, 0, nullptr, nullptr) != PUMP_FAILED;
    RsEndTableRead(sections);
    return ok ? 1 : 0;
}

PSECTIONINST Book_AddNewSection(HWND window, MEMREC *record, PSECTIONINST before) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !record)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "section"), nullptr;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        if (s->record && RsCompareIds(s->record, record) == 0)
            return s;
    auto *s = static_cast<PSECTIONINST>(std::calloc(1, sizeof(SECTIONINST)));
    if (!s)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(SECTIONINST))), nullptr;
    s->check = BOOK_SECTION_CHECK;
    s->pageCount = -1;
    s->lastViewedPage = -1;
    s->showThrough = RS_FAILED_RECORD;
    if (!RsAddRecordRef(record)) {
        std::free(s);
        return nullptr;
    }
    s->record = record;
    if (!AddSection(window, inst, s, record)) {
        CloseSectionTables(s);
        RsReleaseRecord(record, 0);
        std::free(s);
        return nullptr;
    }
    Link(inst, s, before);
    auto lParam = reinterpret_cast<LPARAM>(s);
    if (!PumpRaiseObjectEvent(window, BE_SECTIONCREATED, 0, lParam, nullptr, nullptr) ||
        !PumpRaiseObjectEvent(window, BE_ADDSECTION, 0, lParam, nullptr, nullptr))
        return nullptr;
    return s;
}

int32_t CALLBACK Book_SectionTableChangeCallback(HWND window, MEMTABLE *changed) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || inst->fIgnoreTableChanges)
        return 0;
    if (!PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr))
        PlShowPendingError(window);
    if (changed == inst->hSectionsTable) {
        PostMessageA(window, BE_REMOTECUSTOMIZE, 0, 0);
        return 0;
    }
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
        if (s->mainTable != changed && s->secondTable != changed)
            continue;
        if (!Book_AddSectionToDeferredRebuildListEx(window, s, 1)) {
            PlShowPendingError(window);
            break;
        }
    }
    return 0;
}
