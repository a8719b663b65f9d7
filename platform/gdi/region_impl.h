// Region geometry: a set of pixels kept as horizontal bands, each band a
// sorted list of disjoint spans. Bands are sorted, never overlap, never empty,
// and two touching bands never have the same spans (they are merged), so two
// equal pixel sets always have equal representations.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace kst::gdi {

struct Span {
    int x1, x2; // [x1, x2)
    bool operator==(const Span &o) const { return x1 == o.x1 && x2 == o.x2; }
};

struct Band {
    int top, bottom; // [top, bottom)
    std::vector<Span> spans;
};

class Rgn {
  public:
    std::vector<Band> bands;

    static Rgn Rect(int left, int top, int right, int bottom); // normalised; empty when thin
    static Rgn Rect(const RECT &r) { return Rect(r.left, r.top, r.right, r.bottom); }
    // Row i holds the spans of y = y0 + i (sorted and disjoint, or not: they are merged).
    static Rgn FromRows(int y0, std::vector<std::vector<Span>> rows);
    static Rgn Combine(const Rgn &a, const Rgn &b, int mode); // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF

    bool Empty() const { return bands.empty(); }
    RECT Box() const; // all zero when empty
    int Type() const; // NULLREGION, SIMPLEREGION or COMPLEXREGION
    void Offset(int dx, int dy);
    bool Contains(int x, int y) const;
    bool Intersects(const RECT &r) const;
    const Band *BandAt(int y) const;
    std::vector<RECT> Rects() const;
    bool operator==(const Rgn &o) const;
};

} // namespace kst::gdi
