// Rebuilds: the open pages after a section changed (BookReconstructPages,
// which turns when the change moved or removed the open pages), and the
// whole window, posted once however often it is asked for before it runs.
#include <initializer_list>

#include "alm32b/events.h"
#include "alm32b/turn.h"
#include "book/pageview/pageview_private.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

using namespace pageview;

namespace {

// A page open that failed this way fails the rebuild; other failures leave
// the page as it is and are answered at the end.
constexpr uint32_t kErrPageOpen = 0x7B;
// Turn kinds of a rebuild: unrecorded, no animation, forced.
constexpr uint32_t kRebuild = BOOK_TURN_NORECORD | BOOK_TURN_FORCE | BOOK_TURN_NOANIMATION;

bool ClearBand(HWND window, POBJECTTREE header, POBJECTTREE footer) {
    return (!header || PumpSetObjectPaintProc(window, header, nullptr)) &&
           (!footer || PumpSetObjectPaintProc(window, footer, nullptr));
}

void InvalidateAll(HWND window, std::initializer_list<void *> nodes) {
    for (void *node : nodes)
        if (node)
            PumpInvalidateObject(window, static_cast<POBJECTTREE>(node));
}

// The nearest section before (back) or after s with a non-zero count.
PSECTIONINST NearestCounted(HWND window, PSECTIONINST s, bool back) {
    for (PSECTIONINST p = back ? s->previous : s->next; p; p = back ? p->previous : p->next)
        if (Book_GetNoOfPages(window, p, 0) != 0)
            return p;
    return nullptr;
}

} // namespace

BOOL BookReconstructPages(HWND window, PSECTIONINST section, int32_t page) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PlReportError(kErrArgument, "BookReconstructPages");
    int32_t cancel = Raise(window, BE_CANCELMODE, 0, reinterpret_cast<LPARAM>(section));
    if (cancel == PUMP_FAILED)
        return FALSE;
    if (cancel == PUMP_HANDLED)
        return TRUE;
    PSECTIONINST L = inst->pLeftSection, R = inst->pRightSection;
    bool leftHit = section == L && (page == -1 || page == inst->nLeftPage);
    bool rightHit = section == R && (page == -1 || page == inst->nRightPage);
    if (!leftHit && !rightHit) {
        if (!section || Book_GetNoOfPages(window, section, 0) == 0)
            return TRUE;
        // A section that appeared between the two open pages.
        if (NearestCounted(window, section, true) == L && NearestCounted(window, section, false) == R)
            return Book_TurnTo(window, kRebuild | BOOK_TURN_PAGE, section, 0, 1);
        return TRUE;
    }
    if (leftHit &&
        (Raise(window, BE_CLOSELEFTPAGE) == PUMP_FAILED || !ClearBand(window, inst->pLeftHeader, inst->pLeftFooter)))
        return FALSE;
    if (rightHit &&
        (Raise(window, BE_CLOSERIGHTPAGE) == PUMP_FAILED || !ClearBand(window, inst->pRightHeader, inst->pRightFooter)))
        return FALSE;

    BOOL opened = TRUE;
    if (leftHit) {
        if (L) {
            int32_t l = inst->nLeftPage;
            int32_t count = Book_GetNoOfPages(window, L, page == -1 && inst->nRightPage == 0 ? -1 : l);
            if (count == 0)
                return Book_TurnTo(window, kRebuild | BOOK_TURN_PREVIOUSSECTION, nullptr, 0, 0);
            if (count != -1 && static_cast<uint32_t>(l) >= static_cast<uint32_t>(count))
                return Book_TurnTo(window, kRebuild | BOOK_TURN_SECTIONEND, L, 0, 0);
            if (count != -1 && R != L && l + 1 < count)
                return Book_TurnTo(window, kRebuild | BOOK_TURN_PAGE, L, l + 1, 1);
        }
        InvalidateAll(window, {inst->pLeftClient});
        if (!Book_RequestLeftPageOpen(window, FALSE)) {
            if (PlGetPendingError() == kErrPageOpen)
                return FALSE;
            opened = FALSE;
        }
        InvalidateAll(window, {inst->pLeftHeader, inst->pLeftFooter});
    }
    if (rightHit) {
        if (R) {
            int32_t r = inst->nRightPage;
            int32_t count = Book_GetNoOfPages(window, R, r);
            if (count == 0)
                return Book_TurnTo(window, kRebuild | BOOK_TURN_NEXTSECTION, nullptr, 0, 0);
            if (count != -1 && static_cast<uint32_t>(r) >= static_cast<uint32_t>(count))
                return Book_TurnTo(window, kRebuild | BOOK_TURN_SECTIONEND, nullptr, 0, 0);
        }
        InvalidateAll(window, {inst->pRightClient});
        if (!Book_RequestRightPageOpen(window, FALSE))
            opened = FALSE;
        InvalidateAll(window, {inst->pRightHeader, inst->pRightFooter});
    }
    return opened;
}

int32_t BookReconstructWindow(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->fStarted || inst->fRebuildPending)
        return 1;
    inst->fRebuildPending = 1;
    if (!PostMessageA(window, BE_RECONSTRUCTWINDOW, 0, 0)) {
        inst->fRebuildPending = 0;
        return 1;
    }
    return 0;
}

int32_t CALLBACK Book_OnInternalReconstructWindow(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return Book_ReconstructWindow(block->hwnd) ? PUMP_CONTINUE : PUMP_FAILED;
}
