// Changing the book's list of sections: order numbers rewritten after a
// change, the book rebuilt from the list, and a section removed with the
// content sections (and joined dividers) that belong to it.
#include "alm32b/customize.h"
#include "alm32b/cutout.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/shell/file_private.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int32_t kBackCoverSequence = 0x7FFFFFFF;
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
        int32_t sequence;
        if (s->dwSectionType == DBID_FRONTCOVER) {
            sequence = 0;
        } else if (IsBackCover(inst, s)) {
            sequence = kBackCoverSequence;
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
    Raise(window, BE_REMOVESECTIONS);
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        Raise(window, BE_ADDSECTION, reinterpret_cast<LPARAM>(s));
    if (POBJECTTREE root = PumpGetRootObject(window))
        PumpRemoveObjectChildren(window, root);
    Raise(window, WM_SIZE);
    Raise(window, BE_SECTIONSBUILT);
    Raise(window, BE_FILLLEFTTABS);
    Raise(window, BE_FILLRIGHTTABS);
    Cutouts_PurgeCachedInfo(window, TRUE);
    Raise(window, BE_SETTABSTATES);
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
    if (Raise(window, BE_REMOVESECTIONS) == PUMP_FAILED || !PumpFocusRecord(window, nullptr) ||
        !PumpObjectSelectFlush(window, nullptr) || Raise(window, BE_FLUSHUNDO) == PUMP_FAILED)
        return FALSE;
    PlStepWait(0);
    for (PSECTIONINST s = section; s;) {
        PSECTIONINST next = s->next;
        bool more = false;
        if (next && !IsBackCover(inst, next)) {
            uint32_t nextFlags = 0;
            if (next->fDivider && takeJoined && !BookGetSectionFlags(next, &nextFlags))
                return FALSE;
            more = !next->fDivider || (takeJoined && (nextFlags & BOOK_SECTION_JOINED));
        }
        // The record goes; the section's tables are closed with it (the
        // record store cannot drop a table from a file yet).
        Book_PurgeRebuildList(window, s);
        if (!ShellFreeSection(window, inst, s, true))
            return FALSE;
        PlStepWait(0);
        s = more ? next : nullptr;
    }
    Book_OnKillBackTrak(window, nullptr);
    Customize_Renumber(window);
    Customize_Rebuild(window);
    return TRUE;
}
