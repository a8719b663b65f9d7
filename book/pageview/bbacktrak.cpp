// Where the user has been and where the user works: the back-track list
// (the positions turns left, newest first, at most 500), the back-track
// command, the section the user works in, and the turn to a focused record
// or heading that no object on the pages shows.
#include <cstdlib>

#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/general.h"
#include "alm32b/turn.h"
#include "book/pageview/pageview_private.h"
#include "vyiso32/vyiso32.h"

using namespace pageview;

namespace {

void Unlink(PBOOKINST inst, PBACKTRAK e) {
    if (e->newer)
        e->newer->older = e->older;
    else
        inst->pBackTrak = e->older;
    if (e->older)
        e->older->newer = e->newer;
    std::free(e);
    --inst->nBackTrak;
}

bool IsBookSection(PBOOKINST inst, PSECTIONINST section) {
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        if (s == section)
            return true;
    return false;
}

} // namespace

BOOL Book_PushBackTrak(PBOOKINST inst, PSECTIONINST section, int32_t page, int32_t side) {
    auto *e = static_cast<PBACKTRAK>(std::calloc(1, sizeof(BACKTRAK)));
    if (!e)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(BACKTRAK)));
    e->section = section;
    e->page = page;
    e->side = side;
    e->older = inst->pBackTrak;
    if (inst->pBackTrak)
        inst->pBackTrak->newer = e;
    inst->pBackTrak = e;
    ++inst->nBackTrak;
    if (inst->nBackTrak > BOOK_BACKTRACK_MAX) {
        PBACKTRAK oldest = e;
        while (oldest->older)
            oldest = oldest->older;
        Unlink(inst, oldest);
    }
    return TRUE;
}

BOOL Book_BackTrak(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PlReportError(kErrArgument, "Book_BackTrak");
    // A position in a section deleted since is dropped: turning there would
    // fail for ever and keep back-track stuck on it.
    while (PBACKTRAK e = inst->pBackTrak) {
        if (e->section && !IsBookSection(inst, e->section)) {
            Unlink(inst, e);
            continue;
        }
        if (e->section && !Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NORECORD, e->section, e->page, e->side))
            return FALSE;
        Unlink(inst, e);
        return TRUE;
    }
    return TRUE;
}

int32_t CALLBACK Book_OnBackTrak(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return Book_BackTrak(block->hwnd) ? PUMP_CONTINUE : PUMP_FAILED;
}

BOOL CALLBACK Book_OnKillBackTrak(HWND window, PSTATICEVENTDATA) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return TRUE;
    while (inst->pBackTrak)
        Unlink(inst, inst->pBackTrak);
    inst->nBackTrak = 0;
    return TRUE;
}

PSECTIONINST Book_GetCurrentSection(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return nullptr;
    PSECTIONINST L = inst->pLeftSection, R = inst->pRightSection;
    if (!L || !R)
        return L ? L : R;
    if (L->dwSectionType == DBID_FRONTCOVER)
        return L;
    PSECTIONINST divider = BookGetDividerFromSection(window, L);
    auto *data = divider ? static_cast<PDIVIDERDATA>(divider->typeData) : nullptr;
    if (!data) {
        PlReportError(kErrResource, "divider");
        return nullptr;
    }
    return data->divided;
}

int32_t CALLBACK Book_OnTurnToFocus(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    auto *focus = reinterpret_cast<PPUMPFOCUS>(block->lParam);
    if (!focus)
        return PUMP_CONTINUE;
    if (focus->heading) {
        uintptr_t key = 0;
        LPCSTR name = nullptr;
        if (!PumpGetHeadingInfo(window, focus->heading, &key, &name))
            return PUMP_FAILED;
        GOTOREQUEST request{};
        request.section = key;
        request.kind = BOOK_GOTO_HEADING;
        request.heading = focus->heading;
        LRESULT shown = 0;
        if (Ask(window, BE_TURNTOSECTIONPLACE, reinterpret_cast<LPARAM>(&request), &shown) == PUMP_FAILED)
            return PUMP_FAILED;
        if (shown)
            return PUMP_CONTINUE;
        int32_t number = 0;
        if (name)
            PlTextToLong(name, &number);
        SHOWENTRYREQUEST entry{reinterpret_cast<PSECTIONINST>(key), static_cast<uintptr_t>(number), 1};
        if (Raise(window, BE_SHOWENTRY, 0, reinterpret_cast<LPARAM>(&entry)) == PUMP_FAILED)
            return PUMP_FAILED;
        if (POBJECTTREE node = PumpGetObjectFromHID(window, focus->heading))
            Book_FocusObject(window, node);
        return PUMP_CONTINUE;
    }
    if (focus->record) {
        SHOWENTRYREQUEST entry{Book_GetSectionFromRecord(window, focus->record),
                               reinterpret_cast<uintptr_t>(focus->record), 0};
        return Raise(window, BE_SHOWENTRY, 0, reinterpret_cast<LPARAM>(&entry)) == PUMP_FAILED ? PUMP_FAILED
                                                                                               : PUMP_CONTINUE;
    }
    return PUMP_CONTINUE;
}
