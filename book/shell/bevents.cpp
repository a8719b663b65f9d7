// The book window's handlers of its file and window life: the title, the
// save check, closing the window, the end of the session, activation, the
// file-closed clean-up, and the keys the book interprets itself (Escape,
// Enter, Page Up and Page Down with and without Ctrl).
#include <cstdio>

#include "alm32b/commands.h"
#include "alm32b/entries.h"
#include "alm32b/customize.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "alm32b/pageview.h"
#include "alm32b/shell.h"
#include "book/shell/file_private.h"
#include "book/shell/shell_private.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr UINT kStrAppName = 6, kStrUntitled = 3, kMsgSaveNamed = 7, kMsgSaveUntitled = 17;
constexpr UINT kSaveQuestion = 0x23; // yes, no, cancel; question icon
constexpr WPARAM kCancelKey = 2;
constexpr uint32_t kTurnBack = 1, kTurnForward = 0, kTurnFront = 6, kTurnBackCover = 7, kTurnSection = 8;
constexpr size_t kTitleSize = 2 * kFileNameSize;

bool g_refusedOnce = false;

int32_t TurnToDivider(HWND window, PSECTIONINST divider, bool back) {
    if (!divider)
        return Book_TurnTo(window, back ? kTurnFront : kTurnBackCover, nullptr, 0, back ? 1 : 0) ? PUMP_CONTINUE
                                                                                                 : PUMP_FAILED;
    auto *d = static_cast<PDIVIDERDATA>(divider->typeData);
    return Book_TurnToSection(window, kTurnSection, d && d->divided ? d->divided : divider) ? PUMP_CONTINUE
                                                                                            : PUMP_FAILED;
}

// Ctrl+Page Up / Ctrl+Page Down: the section of the previous or next divider.
int32_t SectionKey(HWND window, PBOOKINST inst, bool back) {
    PSECTIONINST current = inst->pLeftSection ? inst->pLeftSection : inst->pRightSection;
    if (!current)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "current section");
    PSECTIONINST from = current;
    if (!ShellIsCover(current)) {
        PSECTIONINST divider = BookGetDividerFromSection(window, current);
        if (!divider)
            return PUMP_CONTINUE;
        from = back ? divider->previous : divider->next;
        if (!from)
            return PUMP_CONTINUE;
    } else {
        from = back ? current : current->next;
    }
    for (PSECTIONINST s = from; s; s = back ? s->previous : s->next)
        if (s->fDivider)
            return TurnToDivider(window, s, back);
    return TurnToDivider(window, nullptr, back);
}

int32_t EnterKey(HWND window) {
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    if (!focus || control)
        return PUMP_CONTINUE;
    if (shift) {
        if (!focus->object || !focus->record)
            return PUMP_CONTINUE;
        uint32_t level = RsGetRecordAccess(focus->record);
        if (level == 0)
            return PUMP_FAILED;
        if (level < BOOK_LEVEL_EDIT)
            return PlReportError(RS_ERROR_READ_ONLY, level, BOOK_LEVEL_EDIT);
        return OnPage_TabToNextField(window, focus->object, TRUE) != PUMP_FAILED ? PUMP_CONTINUE : PUMP_FAILED;
    }
    if (focus->record)
        return PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_EDITENTRY, 0, nullptr, nullptr) ? PUMP_CONTINUE
                                                                                                 : PUMP_FAILED;
    if (focus->object)
        return PumpPerformObjectEvent(window, WM_LBUTTONDBLCLK, 0, 0, focus->object, nullptr) ? PUMP_CONTINUE
                                                                                              : PUMP_FAILED;
    return PUMP_CONTINUE;
}

} // namespace

BOOL Book_TurnToSection(HWND window, uint32_t kind, PSECTIONINST section) {
    // The turn request of event 5456: its handlers may name another section
    // and page.
    struct {
        PSECTIONINST section;
        int32_t page;
    } request{section, 0};
    if (!PumpRaiseObjectEvent(window, BE_TURNTOSECTION, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr))
        return FALSE;
    return Book_TurnTo(window, kind, request.section, request.page, request.page % 2 == 0 ? 1 : 0);
}

int32_t CALLBACK Book_OnEditEdit(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    MEMREC *record = focus ? focus->record : nullptr;
    PSECTIONINST section = record ? Book_GetSectionFromRecord(window, record) : nullptr;
    if (!section)
        return PUMP_FAILED;
    if (!RsAddRecordRef(record))
        return PUMP_FAILED;
    bool locked = RsIsRecordStored(record);
    if (!Book_LockRecord2(window, record, nullptr)) {
        RsReleaseRecord(record, 0);
        return PUMP_FAILED;
    }
    ENTRYREQUEST request{section, record, {}, nullptr, nullptr};
    int32_t shown =
        PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    // A handler that took the request (1) keeps the lock and the reference.
    if (shown != PUMP_CONTINUE) {
        if (locked)
            RsUnlockRecord(record);
        RsReleaseRecord(record, 0);
    }
    return shown == PUMP_FAILED ? PUMP_FAILED : PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnEditInsert(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    ENTRYREQUEST request{reinterpret_cast<PSECTIONINST>(data->word5), nullptr, {}, nullptr, nullptr};
    int32_t shown =
        PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    // The command is done once a dialog ran: an entry stored there may have
    // built the section's pages and its commands anew, and a handler added
    // meanwhile must not open the dialog a second time.
    return shown == PUMP_FAILED ? PUMP_FAILED : PUMP_HANDLED;
}

int32_t CALLBACK Book_OnFileChange(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    LPSTR name = BookLoadString(g.hResources, kStrAppName);
    if (!name || !inst) {
        BookFreeString(name);
        return PUMP_FAILED;
    }
    char title[kTitleSize] = "";
    bool ok = true;
    if (!inst->hFile) {
        std::snprintf(title, sizeof title, "%s", name);
    } else if (inst->fUntitled) {
        LPSTR untitled = BookLoadString(g.hResources, kStrUntitled);
        ok = untitled != nullptr;
        if (ok)
            std::snprintf(title, sizeof title, "%s - [%s]", name, untitled);
        BookFreeString(untitled);
    } else {
        char shown[kFileNameSize] = "";
        ok = RsGetFileFullName(ShellOpenFile(inst), 1, shown) != 0;
        if (ok)
            std::snprintf(title, sizeof title, "%s - [%s]", name, shown);
    }
    BookFreeString(name);
    if (!ok)
        return PUMP_FAILED;
    SetWindowTextA(window, title);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnCheckSave(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hFile)
        return PUMP_CONTINUE;
    if (!ShellUserSetupFileSave(window))
        return PUMP_FAILED;
    if (!RsIsFileChanged(inst->hFile))
        return PUMP_CONTINUE;
    int32_t answer;
    if (inst->fUntitled) {
        LPSTR untitled = BookLoadString(g.hResources, kStrUntitled);
        if (!untitled)
            return PUMP_FAILED;
        answer = ShellMessage(window, kMsgSaveUntitled, kSaveQuestion, untitled);
        BookFreeString(untitled);
    } else {
        char shown[kFileNameSize] = "";
        if (!RsGetFileFullName(ShellOpenFile(inst), 1, shown))
            return PUMP_FAILED;
        answer = ShellMessage(window, kMsgSaveNamed, kSaveQuestion, shown);
    }
    if (answer == IDCANCEL)
        return PUMP_HANDLED;
    if (answer == IDYES)
        return PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_FILESAVE, 0, nullptr, nullptr);
    if (answer != IDNO)
        return PUMP_FAILED;
    if (!PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_CLEARFILTERS, 0, nullptr, nullptr) ||
        !RsDiscardChanges(inst->hFile))
        return PUMP_FAILED;
    PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr);
    for (PSECTIONINST s : {inst->pLeftSection, inst->pRightSection})
        if (s && !Book_AddSectionToDeferredRebuildList(window, s))
            return PUMP_FAILED;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    int32_t closed = PumpRaiseObjectEvent(window, BE_FILECLOSE, 0, 0, nullptr, nullptr);
    if (closed == PUMP_FAILED)
        return PUMP_FAILED;
    if (closed == PUMP_HANDLED)
        return PUMP_CONTINUE; // the window stays
    block->callDefault = 1;
    return PumpRaiseObjectEvent(window, BE_PURGEDLL, 0, 0, nullptr, nullptr) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Book_OnQueryEndSession(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    int32_t checked = PumpRaiseObjectEvent(block->hwnd, BE_CHECKSAVE, 0, 0, nullptr, nullptr);
    if (checked != PUMP_FAILED) {
        g_refusedOnce = false;
        if (checked == PUMP_HANDLED) {
            block->callDefault = 0;
            block->result = 0;
            return PUMP_HANDLED;
        }
        block->callDefault = 1;
        return PUMP_CONTINUE;
    }
    if (g_refusedOnce) {
        // The second request of the same shutdown is let through.
        block->callDefault = 1;
        PlClearError();
        return PUMP_CONTINUE;
    }
    g_refusedOnce = true;
    return PUMP_FAILED;
}

int32_t CALLBACK Book_OnEndSession(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_CONTINUE; }

int32_t CALLBACK Book_OnActivateWindow(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (inst && inst->fLocked && LOWORD(block->wParam) && IsIconic(block->hwnd)) {
        ShowWindow(block->hwnd, SW_RESTORE);
        inst->fLocked = 0;
    }
    block->callDefault = 1;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnFileOpened(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_CONTINUE; }

// Posted when the sections table changed through another handle: the
// sections another user changed are told and rebuilt (a book here is held
// by one user, so none is).
int32_t CALLBACK Book_OnRemoteCustomize(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    Remote_CustomizeChecks(block->hwnd);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnFileClosed(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    for (uint32_t event : {BE_TURNCOMPLETE, BE_OPENSECTIONSCHANGED, BE_ENDSELCHANGE})
        if (!PumpRaiseObjectEvent(block->hwnd, event, 0, 0, nullptr, nullptr))
            return PUMP_FAILED;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnKey(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PUMP_FAILED;
    bool control = GetKeyState(VK_CONTROL) < 0;
    switch (block->wParam) {
    case VK_ESCAPE:
        return PumpRaiseObjectEvent(window, BE_CANCELMODE, kCancelKey, 0, nullptr, nullptr) ? PUMP_CONTINUE
                                                                                            : PUMP_FAILED;
    case VK_RETURN:
        return EnterKey(window);
    case VK_PRIOR:
        if (control)
            return SectionKey(window, inst, true);
        return Book_TurnTo(window, kTurnBack, nullptr, 0, 1) ? PUMP_CONTINUE : PUMP_FAILED;
    case VK_NEXT:
        if (control)
            return SectionKey(window, inst, false);
        return Book_TurnTo(window, kTurnForward, nullptr, 0, 1) ? PUMP_CONTINUE : PUMP_FAILED;
    default:
        block->callDefault = 1;
        return PUMP_CONTINUE;
    }
}

bool ShellRegisterFileHandlers(HWND window, PBOOKINST inst) {
    STATICEVENTDATA requested{};
    requested.word3 = reinterpret_cast<uintptr_t>(ShellRequestedFile(inst));
    if (g.StorageKind != BOOK_STORAGE_GROUPWARE &&
        (!PumpAddCommandEvent(window, BOOK_CMD_FILENEW, PUMP_POS_END, nullptr, Book_OnFileNew, nullptr) ||
         !PumpAddCommandEvent(window, BOOK_CMD_FILENEW2, PUMP_POS_END, nullptr, Book_OnFileNew, nullptr)))
        return false;
    if (!PumpAddCommandEvent(window, BOOK_CMD_FILEOPEN, PUMP_POS_END, &requested, Book_ShowFileOpenDialog, nullptr) ||
        !PumpAddCommandEvent(window, BOOK_CMD_FILEOPEN, PUMP_POS_END, &requested, Book_OnFileOpen, nullptr))
        return false;
    // Dropped files open after the drop handler has named the file.
    if (g.StorageKind != BOOK_STORAGE_GROUPWARE &&
        !PumpAddEventEvent(window, WM_DROPFILES, PUMP_POS_END, &requested, Book_OnFileOpen, nullptr))
        return false;
    const struct {
        uint32_t event;
        PUMPEVENTPROC handler;
    } kRows[] = {
        {BE_FILECHANGE, Book_OnFileChange},           {WM_CLOSE, Book_OnClose},
        {WM_QUERYENDSESSION, Book_OnQueryEndSession}, {WM_ENDSESSION, Book_OnEndSession},
        {WM_ACTIVATE, Book_OnActivateWindow},         {BE_FILEOPENED, Book_OnFileOpened},
        {BE_FILEOPENED, Conf_OnFileOpened},           {BE_FILECLOSED, Book_OnFileClosed},
        {BE_REBUILDSECTIONS, Book_OnRebuildSections}, {BE_CONTENTSCHANGED, Book_OnContentsChanged},
        {BE_DELETESELECTION, Book_OnDelete},          {BE_REMOTECUSTOMIZE, Book_OnRemoteCustomize},
    };
    for (const auto &r : kRows)
        if (!PumpAddEventEvent(window, r.event, PUMP_POS_END, nullptr, r.handler, nullptr))
            return false;
    return true;
}
