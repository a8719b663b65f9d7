// The arithmetic of the arrangement commands (arrange.h).
#include "ide/dialog/frame/arrange.h"

#include <algorithm>
#include <numeric>

#include "ide/dialog/metrics.h"

namespace zsdo {

namespace {

constexpr int32_t kButtonMargin = 240;

} // namespace

ControlBox alignBox(int32_t mode, const ControlBox &r, const ControlBox &b) {
    ControlBox n = b;
    switch (mode) {
    case kAlignLeft:
        n.left = r.left;
        break;
    case kAlignRight:
        n.left = r.left + r.width - b.width;
        break;
    case kAlignTop:
        n.top = r.top;
        break;
    case kAlignBottom:
        n.top = r.top + r.height - b.height;
        break;
    case kCenterVertically:
        n.top = r.height / 2 + r.top - b.height / 2;
        break;
    case kCenterHorizontally:
        n.left = r.width / 2 + r.left - b.width / 2;
        break;
    case kSameWidth:
        n.width = r.width;
        break;
    case kSameHeight:
        n.height = r.height;
        break;
    default:
        break;
    }
    return n;
}

int32_t spaceEvenly(int32_t mode, std::vector<ControlBox> *boxes) {
    const size_t n = boxes->size();
    if (n < 3)
        return 2;
    const bool across = mode == kSpaceAcross;
    auto pos = [across](ControlBox &b) -> int32_t & { return across ? b.left : b.top; };
    auto extent = [across](const ControlBox &b) { return across ? b.width : b.height; };
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pos((*boxes)[a]) < pos((*boxes)[b]); });
    ControlBox &first = (*boxes)[order.front()];
    ControlBox &last = (*boxes)[order.back()];
    int64_t free_space = static_cast<int64_t>(pos(last)) - pos(first) - extent(first);
    for (size_t i = 1; i + 1 < n; ++i)
        free_space -= extent((*boxes)[order[i]]);
    const auto gap = static_cast<int32_t>(free_space / static_cast<int64_t>(n - 1));
    for (size_t i = 1; i + 1 < n; ++i) {
        ControlBox &before = (*boxes)[order[i - 1]];
        pos((*boxes)[order[i]]) = pos(before) + extent(before) + gap;
    }
    return 0;
}

TwipsStep nudgeStep(const GridSettings &grid) {
    if (grid.snap)
        return TwipsStep{grid.horizontal, grid.vertical};
    const TwipsPoint one = twipsPerPixel();
    return TwipsStep{one.x, one.y};
}

DefaultButtonPlaces defaultButtonPlaces(int32_t dialogWidth, int32_t buttonWidth, int32_t buttonHeight) {
    const TwipsPoint pixel = twipsPerPixel();
    int32_t mx = kButtonMargin, my = kButtonMargin;
    if (pixel.x > kButtonMargin && pixel.y > kButtonMargin) {
        mx = pixel.x;
        my = pixel.y;
    }
    DefaultButtonPlaces p;
    p.left = dialogWidth - buttonWidth - mx;
    p.firstTop = my;
    p.secondTop = my + buttonHeight + pixel.y;
    return p;
}

} // namespace zsdo
