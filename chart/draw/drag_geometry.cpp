// The geometry of a drag (drag_geometry.h).
#include "chart/draw/drag_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "chart/core/element_kinds.h"
#include "chart/draw/element_list.h"
#include "chart/draw/primitives.h"

namespace {

constexpr int32_t kAxisShare = 10; // 10 x the main offset against 7 x both
constexpr int32_t kBothShare = 7;
constexpr int32_t kDiagonalStep = 7;
constexpr uint16_t kThreeD = 0x03;

ChtDragOrigin g_origin = {};

} // namespace

ChtDragOrigin &chDragOrigin() { return g_origin; }

int32_t chDragDirection(int32_t x, int32_t y) {
    const int32_t a = x - g_origin.press.x, b = y - g_origin.press.y;
    if (a == 0 && b == 0)
        return CHT_DRAG_NONE;
    const bool vertical = std::abs(a) < std::abs(b);
    const int32_t main = vertical ? b : a;
    if (kAxisShare * std::abs(main) >= kBothShare * (std::abs(a) + std::abs(b)))
        return vertical ? CHT_DRAG_VERTICAL : CHT_DRAG_HORIZONTAL;
    // 0 counts as negative.
    return (a > 0) != (b > 0) ? CHT_DRAG_OTHER_DIAGONAL : CHT_DRAG_DIAGONAL;
}

int32_t chConstrainPoint(int32_t mode, ChtPoint32 *point) {
    const ChtPoint32 p = g_origin.press;
    switch (mode) {
    case CHT_DRAG_HORIZONTAL:
        point->y = p.y;
        return 0;
    case CHT_DRAG_VERTICAL:
        point->x = p.x;
        return 0;
    case CHT_DRAG_DIAGONAL:
    case CHT_DRAG_OTHER_DIAGONAL: {
        const int32_t s = mode == CHT_DRAG_DIAGONAL ? kDiagonalStep : -kDiagonalStep;
        const int32_t f = int16_t((kDiagonalStep * (point->x - p.x) + s * (point->y - p.y)) / 100);
        point->x = p.x + kDiagonalStep * f;
        point->y = p.y + s * f;
        return 0;
    }
    case CHT_DRAG_PULL: {
        const ChtPullItem *item = g_origin.pull;
        if (!item || item->length == 0)
            return 0;
        const int64_t dot = int64_t(point->y - item->centre.y) * item->direction.y +
                            int64_t(point->x - item->centre.x) * item->direction.x;
        int32_t d = int16_t(dot / item->length * 100 / item->length);
        d = std::min(std::max(d, item->lowest), item->highest);
        point->x = d * item->direction.x / 100 + item->centre.x;
        point->y = d * item->direction.y / 100 + item->centre.y;
        return d;
    }
    default:
        return 0;
    }
}

void chClampPoint(ChtPoint32 *out, const ChtRect32 &box, int32_t x, int32_t y) {
    out->x = std::min(std::max(x, box.left), box.right);
    out->y = std::min(std::max(y, box.top), box.bottom);
}

int32_t chIntersectBox(ChtRect32 *box, const ChtRect32 &limit) {
    int32_t cut = 0;
    const ChtRect32 old = *box;
    box->left = std::max(box->left, limit.left);
    box->right = std::min(box->right, limit.right);
    if (box->left != old.left || box->right != old.right)
        cut |= 1;
    box->top = std::max(box->top, limit.top);
    box->bottom = std::min(box->bottom, limit.bottom);
    if (box->top != old.top || box->bottom != old.bottom)
        cut |= 2;
    return cut;
}

int32_t chOuterBoxFromRatios(const ChtRatioRecord &ratios, const ChtRect32 &inner, ChtRect32 *outer) {
    if (ratios.w == 0 || ratios.h == 0)
        return 0;
    const int64_t w = int64_t(inner.right - inner.left) * CHT_FRAME_UNITS / ratios.w;
    const int64_t h = int64_t(inner.bottom - inner.top) * CHT_FRAME_UNITS / ratios.h;
    outer->left = int32_t(inner.left - w * ratios.x / CHT_FRAME_UNITS);
    outer->top = int32_t(inner.top - h * ratios.y / CHT_FRAME_UNITS);
    outer->right = int32_t(outer->left + w);
    outer->bottom = int32_t(outer->top + h);
    return 1;
}

void chShiftElements(ChtInstance *chart, int32_t dx, int32_t dy) {
    if (!chart)
        return;
    ChtElementList &list = chart->element_list;
    if (list.count == 0 || !list.elements.data || list.elements.item_size != sizeof(ChtElementRecord))
        return;
    const bool three_d = chart->option_word & kThreeD;
    auto *records = reinterpret_cast<ChtElementRecord *>(list.elements.data);
    for (uint32_t n = 0; n < list.count; ++n) {
        ChtElementRecord &e = records[n];
        e.bounds = chOffsetRect(e.bounds, dx, dy);
        // A data point of a 3D chart keeps its anchor: the projection's.
        if (!(e.kind == CHT_KIND_BAR && three_d))
            e.anchor = chOffsetRect(e.anchor, dx, dy);
    }
    list.frame = chOffsetRect(list.frame, dx, dy);
}
