// Rectangle and point arithmetic (rect.h).
#include "chart/core/rect.h"

#include <algorithm>

ChtRect32 chOffsetRect(const ChtRect32 &r, int32_t dx, int32_t dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

ChtRect32 chInsetRect(const ChtRect32 &r, int32_t dx, int32_t dy) {
    return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

ChtRect32 chGrowRect(const ChtRect32 &r, int32_t a, int32_t b) {
    const int32_t ha = r.right < r.left ? -a : a, vb = r.bottom < r.top ? -b : b;
    return {r.left - ha, r.top - vb, r.right + ha, r.bottom + vb};
}

ChtRect32 chNormaliseRect(const ChtRect32 &r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

ChtRect32 chUnionRect(const ChtRect32 &a, const ChtRect32 &b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool chPointInRect(const ChtRect32 &rect, ChtPoint p, bool normalise) {
    const ChtRect32 r = normalise ? chNormaliseRect(rect) : rect;
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool chRectsOverlap(const ChtRect32 &a, const ChtRect32 &b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
