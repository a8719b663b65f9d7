// Closing the open book (event 5383), taking down what the binding built,
// Save and Save As, the front cover's text stored before a save, and the
// small handlers of file access and compacting.
//
// Closing deletes a file only for an untitled book, and then only the
// temporary file that File New made for it.
#include <cstdlib>
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/covers.h"
#include "alm32b/events.h"
#include "alm32b/exchange.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/shell.h"
#include "book/shell/file_private.h"
#include "book/shell/shell_private.h"
#include "platform/base/check.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr UINT kMsgCloseFailed = 13003, kMsgSaveFailed = 13004;
constexpr uint32_t kTurnClosed = 16392;
constexpr int kCoverTextControl = 1;

void FreeSections(HWND window, PBOOKINST inst) {
    while (PSECTIONINST s = inst->pFirstSection)
        ShellFreeSection(window, inst, s);
}

int32_t Close(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, PBOOKINST inst) {
    HWND window = block->hwnd;
    if (block->wParam == 0) {
        int32_t checked = PumpRaiseObjectEvent(window, BE_CHECKSAVE, 0, 0, nullptr, nullptr);
        if (checked != PUMP_CONTINUE)
            return checked;
    }
    if (!Book_Close(block, data))
        return 0;
    char text[kFileNameSize] = "";
    ShellFileText(ShellOpenFile(inst), text);
    if (MEMFILE *file = inst->hFile) {
        inst->hFile = nullptr;
        RsSetSessionFile(inst->pSession, nullptr);
        // Without the save check the caller has decided: nothing unsaved is
        // written (Save As has copied it, a failed open has nothing).
        if (block->wParam == 0 ? !RsCloseFile(file) : !RsAbandonFile(file))
            return 0;
        if (inst->fUntitled && ShellIsTemporaryName(text)) {
            QuietErrors quiet({RS_ERROR_MISSING});
            RsDeletePlatformFile(ShellOpenFile(inst));
            PlClearError();
        }
    }
    inst->fUntitled = 0;
    Book_TurnTo(window, kTurnClosed, nullptr, 0, 0);
    const uint32_t kRaises[] = {BE_FILECLOSED, BE_ENDFINDDIALOG, BE_ENDGOTODIALOG, BE_ENDTOOLMODE, BE_FILECHANGE};
    for (uint32_t event : kRaises) {
        LPARAM lParam = event == BE_FILECLOSED ? reinterpret_cast<LPARAM>(ShellOpenFile(inst)) : 0;
        PumpRaiseObjectEvent(window, event, 0, lParam, nullptr, nullptr);
    }
    Book_PurgeRebuildList(window, nullptr);
    PlClearError();
    if (text[0] && !ShellIsTemporaryName(text))
        ShellSlot("WPCWorkerNotifyClose");
    return PUMP_CONTINUE;
}

bool SameTexts(MEMFILE *file, const BOOKSAVERECORD *record, bool *same) {
    char current[RS_PROTECT_COUNT][RS_PASSWORD_SIZE + 1] = {};
    if (!RsGetProtectionTexts(file, current))
        return false;
    *same = true;
    for (int i = 0; i < RS_PROTECT_COUNT; ++i)
        *same = *same && std::strcmp(current[i], record->texts[i]) == 0;
    return true;
}

bool SetTexts(MEMFILE *file, const BOOKSAVERECORD *record) {
    bool same = false;
    if (!SameTexts(file, record, &same))
        return false;
    const char *texts[RS_PROTECT_COUNT] = {record->texts[0], record->texts[1], record->texts[2]};
    return same || RsSetProtectionTexts(file, texts);
}

// The open password of the saved book: the one the record holds, when it
// holds the text itself.
uintptr_t Password(const BOOKSAVERECORD *record) {
    const char *text = record->texts[RS_PROTECT_READ];
    return text[0] && std::strcmp(text, RS_PROTECTION_KEPT) != 0 ? reinterpret_cast<uintptr_t>(text) : 0;
}

int32_t Reopen(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, PBOOKINST inst, const BOOKSAVERECORD *record) {
    ShellPlace place = ShellRememberPlace(inst);
    if (!PumpRaiseObjectEvent(block->hwnd, BE_FILECLOSE, 1, 0, nullptr, nullptr))
        return 0;
    STATICEVENTDATA open = *data;
    open.word3 = reinterpret_cast<uintptr_t>(record->target);
    open.word4 = 0;
    open.word5 = Password(record);
    int32_t opened = Book_OnFileOpen(block, &open);
    if (opened != PUMP_CONTINUE)
        return opened;
    if (!ShellTurnToPlace(block->hwnd, inst, place))
        return 0;
    return inst->hFile && RsFlushFile(inst->hFile) ? PUMP_CONTINUE : 0;
}

int32_t SaveToAnother(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, PBOOKINST inst, const BOOKSAVERECORD *record) {
    MEMFILE *file = inst->hFile;
    ShellSlot("WPSCreateFileObject");
    ShellSlot("WPSNotifyFileSaved");
    uint32_t option = 0;
    if (!RsGetFileOption(file, &option) || !RsSetFileOption(file, record->option))
        return 0;
    bool same = false;
    bool copied = SameTexts(file, record, &same) && (same || SetTexts(file, record));
    // The user confirmed the overwrite in the Save dialog: the old file at
    // the target (never the open book) gives way to the copy.
    if (copied && RsPlatformFileExists(record->target))
        copied = RsDeletePlatformFile(record->target) != 0;
    copied = copied && RsCopyFile(file, record->target);
    // The open book keeps its own option (its texts were not changed here
    // unless the record changed them).
    bool restored = RsSetFileOption(file, option) != 0;
    if (!copied || !restored)
        return 0;
    return Reopen(block, data, inst, record);
}

int32_t Save(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, PBOOKINST inst) {
    HWND window = block->hwnd;
    auto *record = reinterpret_cast<BOOKSAVERECORD *>(data->word3);
    if (!record || !record->target || !inst->hFile)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "save record");
    if (!Book_StoreFrontCoverText(window))
        return 0;
    int32_t differs = 0;
    if (record->target != ShellOpenFile(inst)) {
        DIRCACHE *cache = RsNewSessionObject(inst->pSession);
        bool ok = cache && RsCompareFiles(record->target, cache, ShellOpenFile(inst), &differs);
        if (cache)
            RsReleaseSessionObject(cache);
        if (!ok)
            return 0;
    }
    if (differs)
        return SaveToAnother(block, data, inst, record);
    ShellSlot("WPSCreateFileObject");
    ShellSlot("WPSNotifyFileSaved");
    if (block->wParam == BOOK_CMD_FILESAVEAS) {
        if (!RsSetFileOption(inst->hFile, record->option ? 1 : 0) || !SetTexts(inst->hFile, record) ||
            !RsFlushFile(inst->hFile))
            return 0;
        return Reopen(block, data, inst, record);
    }
    return RsFlushFile(inst->hFile) ? PUMP_CONTINUE : 0;
}

} // namespace

bool ShellFreeSection(HWND window, PBOOKINST inst, PSECTIONINST s, bool deleteRecord) {
    // The record is locked before its type lets the section's data go: a
    // section whose record is held elsewhere stays whole.
    if (deleteRecord && (!s->record || RsLockRecord(s->record) != 1)) {
        if (!PlIsErrorPending())
            PlReportError(RS_ERROR_FAILED);
        return false;
    }
    PumpRaiseObjectEvent(window, BE_SECTIONFREED, 0, reinterpret_cast<LPARAM>(s), nullptr, nullptr);
    if (deleteRecord && !RsDeleteRecord(s->record))
        return false;
    // A removed section's tables leave the file with it.
    if (deleteRecord && !s->fDivider)
        for (MEMTABLE *t : {s->mainTable, s->secondTable})
            if (t && t != RS_FAILED_TABLE && !RsDeleteTable(t))
                return false;
    if (!s->fDivider) {
        if (s->mainTable && s->mainTable != RS_FAILED_TABLE)
            RsCloseTable(s->mainTable, 0);
        if (s->secondTable && s->secondTable != RS_FAILED_TABLE)
            RsCloseTable(s->secondTable, 0);
    }
    s->mainTable = s->secondTable = nullptr;
    if (s->record)
        RsReleaseRecord(s->record, 0);
    s->record = nullptr;
    if (s->showThrough && s->showThrough != RS_FAILED_RECORD)
        RsReleaseRecord(s->showThrough, 0);
    // A divider keeps a pointer to the content section after it; content
    // removed on its own must not leave that pointer behind (the divider
    // menus read it when the book is rebuilt).
    for (PSECTIONINST other = inst->pFirstSection; other; other = other->next) {
        auto *d = other->fDivider ? static_cast<PDIVIDERDATA>(other->typeData) : nullptr;
        if (d && d->divided == s) {
            d->divided = nullptr;
            d->dividedType = nullptr;
        }
    }
    KST_ASSERT(s->previous ? s->previous->next == s : inst->pFirstSection == s);
    if (s->previous)
        s->previous->next = s->next;
    else
        inst->pFirstSection = s->next;
    if (s->next)
        s->next->previous = s->previous;
    std::free(s);
    return true;
}

int32_t CALLBACK Book_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book window");
    bool set = !inst->fIgnoreTableChanges;
    inst->fIgnoreTableChanges = 1;
    int32_t result = Close(block, data, inst);
    if (set)
        inst->fIgnoreTableChanges = 0;
    if (result == 0)
        ShellFrameFailure(kMsgCloseFailed);
    return result;
}

int32_t Book_Close(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return 0;
    PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr);
    PumpRaiseObjectEvent(window, WM_RENDERALLFORMATS, 0, 0, nullptr, nullptr);
    PumpObjectSelectFlush(window, nullptr);
    PumpFocusObject(window, nullptr);
    PumpRaiseObjectEvent(window, BE_CLOSELEFTPAGE, 0, 0, nullptr, nullptr);
    PumpRaiseObjectEvent(window, BE_CLOSERIGHTPAGE, 0, 0, nullptr, nullptr);
    for (void *page : {inst->pLeftPageObject, inst->pLeftClient, inst->pRightPageObject, inst->pRightClient})
        if (page)
            PumpSetObjectPaintProc(window, static_cast<POBJECTTREE>(page), nullptr);
    PumpRaiseObjectEvent(window, BE_CLOSESECTIONS, 0, 0, nullptr, nullptr);
    inst->pLeftSection = inst->pRightSection = nullptr;
    PumpRaiseObjectEvent(window, BE_REMOVESECTIONS, 0, 0, nullptr, nullptr);
    if (!Book_SetNewThingState(window, TRUE))
        return 0;
    if (POBJECTTREE tabs = PumpGetObjectFromID(window, BOOK_OBJ_SECTIONAREA))
        PumpRemoveObjectChildren(window, tabs);
    FreeSections(window, inst);
    if (inst->hSectionsTable)
        RsCloseTable(inst->hSectionsTable, 0);
    inst->hSectionsTable = nullptr;
    ShellAreaFileClose(block, data, inst->hFile);
    Book_DisableImportExportMenuItems(window);
    if (!inst->fUntitled)
        ShellSlot("UnRegisterDDEFileName");
    return 1;
}

int32_t CALLBACK Book_OnFileSave(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    int32_t cancelled = PumpRaiseObjectEvent(block->hwnd, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!inst)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book window");
    PlBeginWait();
    int32_t result = Save(block, data, inst);
    PlEndWait();
    if (result == 0)
        ShellFrameFailure(kMsgSaveFailed);
    return result;
}

BOOL Book_StoreFrontCoverText(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    PSECTIONINST cover = inst ? inst->pRightSection : nullptr;
    if (!cover || cover->dwSectionType != DBID_FRONTCOVER || !cover->record)
        return TRUE;
    return Cover_StorePersonalDetails(GetDlgItem(window, kCoverTextControl), cover->record);
}

BOOL Book_OnFileAccess(HWND window) {
    PBOOKINST inst = BookGetInstance(BookGetBookWindow(window));
    if (!inst || !inst->hFile)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "book");
    return ShellSlot("RsFileAccessDialog");
}

int32_t CALLBACK Book_OnMenuFileAccess(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return Book_OnFileAccess(block->hwnd) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Book_OnCompacting(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_CONTINUE; }
