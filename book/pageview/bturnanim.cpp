// The leaf of a page turn: an inverted outline moved from one page through
// a thin shape on the desk's centre line to the other page. Every outline is
// drawn twice (once to show it, once to take it away) with the NOT raster
// operation, so the screen is left as it was.
#include "alm32b/turn.h"
#include "book/pageview/pageview_private.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"

using namespace pageview;

namespace {

// Steps of each half of the movement.
constexpr int32_t kSteps = 20;
constexpr int kPoints = 5;

struct Outline {
    POINT p[kPoints];
};

// A page's outline from its top corner at the spine, along its edges.
Outline PageOutline(const RECT &r, bool left) {
    int32_t x0 = left ? r.right - 1 : r.left, x1 = left ? r.left : r.right - 1;
    return Outline{{{x0, r.top}, {x1, r.top}, {x1, r.bottom - 1}, {x0, r.bottom - 1}, {x0, r.top}}};
}

Outline Between(const Outline &a, const Outline &b, int32_t i) {
    Outline o{};
    for (int k = 0; k < kPoints; ++k) {
        o.p[k].x = a.p[k].x + i * (b.p[k].x - a.p[k].x) / kSteps;
        o.p[k].y = a.p[k].y + i * (b.p[k].y - a.p[k].y) / kSteps;
    }
    return o;
}

void Move(HDC dc, const Outline &from, const Outline &to) {
    Outline shown = from;
    Polyline(dc, shown.p, kPoints);
    for (int32_t i = 0; i < kSteps; ++i) {
        Polyline(dc, shown.p, kPoints);
        shown = Between(from, to, i);
        Polyline(dc, shown.p, kPoints);
    }
    Polyline(dc, shown.p, kPoints);
}

} // namespace

BOOL Book_AnimateTurn(HWND window, BOOL backward) {
    PBOOKINST inst = BookGetInstance(window);
    POBJECTDATA left =
        inst && inst->pLeftPageObject ? PumpObjectAttributes(static_cast<POBJECTTREE>(inst->pLeftPageObject)) : nullptr;
    POBJECTDATA right = inst && inst->pRightPageObject
                            ? PumpObjectAttributes(static_cast<POBJECTTREE>(inst->pRightPageObject))
                            : nullptr;
    RECT desk{};
    if (!left || !right || !PumpGetObjectRect(window, BOOK_OBJ_DESK, &desk))
        return FALSE;
    HDC dc = GetDC(window);
    if (!dc)
        return PlReportError(kErrNoDC);
    int32_t c = CentreX(desk), h = Height(left->rect) / 10;
    Outline middle{{{c, desk.top}, {c, desk.top - h}, {c, desk.bottom + h}, {c, desk.bottom}, {c, desk.top}}};
    Outline leftPage = PageOutline(left->rect, true), rightPage = PageOutline(right->rect, false);
    int old = SetROP2(dc, R2_NOT);
    const Outline &first = backward ? leftPage : rightPage;
    const Outline &last = backward ? rightPage : leftPage;
    Move(dc, first, middle);
    Move(dc, middle, last);
    SetROP2(dc, old ? old : R2_COPYPEN);
    ReleaseDC(window, dc);
    return TRUE;
}
