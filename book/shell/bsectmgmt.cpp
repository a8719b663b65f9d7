// Changing the book's list of sections: order numbers rewritten after a
// change, the book rebuilt from the list, and a section removed with the
// content sections (and joined dividers) that belong to it.
#include "alm32b/customize.h"
#include "alm32b/cutout.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/shell/file_private.h"
#include "platform/base/check.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr UINT kMsgRemoveSection = 8100, kMsgRemoveIncluded = 8101;

int32_t Raise(HWND window, uint32_t event, LPARAM lParam = 0) {
    return PumpRaiseObjectEvent(window, event, 0, lParam, nullptr, nullptr);
}

bool IsBackCover(PBOOKINST inst, PSECTIONINST s) { return s == inst->backCover || s->dwSectionType == DBID_BACKCOVER; }

// Whether the section or one of its content sections is on a page.
bool OnDisplay(PBOOKINST inst, PSECTIONINST s) {
    for (PSECTIONINST t = s; t && !IsBackCover(inst, t) && (t == s || !t->fDivider); t = t->next)
        if (t == inst->pLeftSection || t == inst->pRightSection)
            return true;
    return false;
}

} // namespace

BOOL Customize_Renumber(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hSectionsTable || !RsBeginTableUpdate(inst->hSectionsTable, 0))
        return FALSE;
    bool ok = true;
    int32_t counter = 1;
    for (PSECTIONINST s = inst->pFirstSection; ok && s; s = s->next) {
        KST_ASSERT(s->check == BOOK_SECTION_CHECK && (!s->next || s->next->previous == s));
        int32_t sequence;
        if (s->dwSectionType == DBID_FRONTCOVER) {
            sequence = 0;
        } else if (IsBackCover(inst, s)) {
            sequence = BOOK_BACK_COVER_SEQUENCE;
        } else {
            if (s->fDivider)
                counter += 2;
            sequence = counter;
        }
        ok = s->record && RsLockRecord(s->record) == 1 &&
             RsSetField(s->record, BOOK_SECTION_FIELD_SEQUENCE, &sequence, sizeof sequence) && RsWriteRecord(s->record);
    }
    return RsEndTableUpdate(inst->hSectionsTable, ok ? TRUE : FALSE) && ok;
}

BOOL Customize_Rebuild(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return TRUE;
    // The rebuild goes on whatever a handler answers; a handler that fails
    // (a section its type cannot take again, say) has its error shown at
    // once, so that it is neither lost nor taken for a later command's. An
    // error pending before the rebuild is the caller's to show (handlers
    // that see one pending answer failure too).
    bool callers = PlIsErrorPending();
    auto raise = [window, callers](uint32_t event, LPARAM lParam = 0) {
        if (Raise(window, event, lParam) == PUMP_FAILED && !callers)
            PlShowPendingError(window);
    };
    raise(BE_REMOVESECTIONS);
    // The removal ended every section's registrations: each is bound to its
    // type again (a section still naming its type would be passed over).
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        s->type = nullptr;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        raise(BE_ADDSECTION, reinterpret_cast<LPARAM>(s));
    if (POBJECTTREE root = PumpGetRootObject(window))
        PumpRemoveObjectChildren(window, root);
    raise(WM_SIZE);
    raise(BE_SECTIONSBUILT);
    raise(BE_FILLLEFTTABS);
    raise(BE_FILLRIGHTTABS);
    Cutouts_PurgeCachedInfo(window, TRUE);
    raise(BE_SETTABSTATES);
    return TRUE;
}

BOOL Book_DeleteSection(HWND window, PSECTIONINST section, BOOL ask) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !section || !section->record)
        return PlReportError(86);
    const char *name = static_cast<const char *>(RsGetField(section->record, BOOK_SECTION_FIELD_NAME));
    uint32_t flags = 0;
    if (!name || !BookGetSectionFlags(section, &flags))
        return FALSE;
    bool takeJoined = !(flags & BOOK_SECTION_JOINED);
    if (ask) {
        UINT question = (flags & BOOK_SECTION_INCLUDED) ? kMsgRemoveIncluded : kMsgRemoveSection;
        if (ShellMessage(window, question, MB_YESNO | MB_ICONQUESTION, name) == IDNO)
            return FALSE;
    }
    // The pages go first when they show what is removed.
    if (OnDisplay(inst, section) && !Book_TurnTo(window, BOOK_TURN_FRONTCOVER, nullptr, 0, 1))
        return FALSE;
    struct Wait {
        Wait() { PlBeginWait(); }
        ~Wait() { PlEndWait(); }
    } wait;
    // Once the sections are let go (5334), a failure leaves the book open
    // with the sections not yet removed bound to their types again.
    auto failed = [window] {
        Book_OnKillBackTrak(window, nullptr);
        Customize_Rebuild(window);
        return FALSE;
    };
    if (Raise(window, BE_REMOVESECTIONS) == PUMP_FAILED || !PumpFocusRecord(window, nullptr) ||
        !PumpObjectSelectFlush(window, nullptr) || Raise(window, BE_FLUSHUNDO) == PUMP_FAILED)
        return failed();
    PlStepWait(0);
    for (PSECTIONINST s = section; s;) {
        PSECTIONINST next = s->next;
        bool more = false;
        if (next && !IsBackCover(inst, next)) {
            uint32_t nextFlags = 0;
            if (next->fDivider && takeJoined && !BookGetSectionFlags(next, &nextFlags))
                return failed();
            more = !next->fDivider || (takeJoined && (nextFlags & BOOK_SECTION_JOINED));
        }
        // The record goes; the section's tables are closed with it (the
        // record store cannot drop a table from a file yet).
        Book_PurgeRebuildList(window, s);
        if (!ShellFreeSection(window, inst, s, true))
            return failed();
        PlStepWait(0);
        s = more ? next : nullptr;
    }
    Book_OnKillBackTrak(window, nullptr);
    Customize_Renumber(window);
    Customize_Rebuild(window);
    return TRUE;
}

BOOL Remote_CustomizeChecks(HWND window) {
    constexpr UINT kMsgDividerGone = 10109, kMsgDividerGoneModeless = 10110;
    constexpr size_t kSectionNameSize = 81;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return FALSE;
    bool any = false, ok = true;
    for (PSECTIONINST s = inst->pFirstSection; ok && s; s = s->next) {
        if (s->remoteDeleted || !s->record || !RsIsDeletedElsewhere(s->record))
            continue;
        any = true;
        s->remoteDeleted = 1;
        // The section, or a content section after it, on a page: the book
        // goes to its front cover.
        for (PSECTIONINST c = s; ok && c && !IsBackCover(inst, c) && (c == s || !c->fDivider); c = c->next)
            if (c == inst->pLeftSection || c == inst->pRightSection) {
                ok = Book_TurnTo(window, BOOK_TURN_FRONTCOVER, nullptr, 0, 1) != 0;
                break;
            }
        if (ok && s->fDivider) {
            char name[kSectionNameSize] = "";
            if (const char *n = static_cast<const char *>(RsGetField(s->record, BOOK_SECTION_FIELD_NAME)))
                PlFormatText(name, sizeof name, "%s", n);
            PlMessageBox(window, g.hResources, g.pszAppName,
                         BookModelessDialogCheck() ? kMsgDividerGoneModeless : kMsgDividerGone, MB_ICONINFORMATION,
                         name);
            s->remoteDeleted = 2;
        } else if (ok) {
            s->dwSectionType = DBID_FALLBACK;
        }
    }
    if (ok && any)
        ok = Book_OnSubFileOpen(window, inst->hSectionsTable, FALSE) != 0 && Customize_Rebuild(window);
    if (!ok)
        PlClearError();
    return ok;
}
