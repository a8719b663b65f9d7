// Region geometry: building, combining and querying banded regions.
#include "platform/gdi/region_impl.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace kst::gdi {

namespace {

bool SameSpans(const std::vector<Span> &a, const std::vector<Span> &b) { return a == b; }

// Appends a band, merging it into the previous one when they touch and agree.
void PushBand(std::vector<Band> &out, int top, int bottom, std::vector<Span> spans) {
    if (spans.empty() || top >= bottom)
        return;
    if (!out.empty() && out.back().bottom == top && SameSpans(out.back().spans, spans)) {
        out.back().bottom = bottom;
        return;
    }
    out.push_back(Band{top, bottom, std::move(spans)});
}

bool Apply(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    default:
        return a;
    }
}

bool InSpans(const std::vector<Span> &s, int x) {
    for (const Span &sp : s)
        if (x >= sp.x1 && x < sp.x2)
            return true;
    return false;
}

std::vector<Span> CombineSpans(const std::vector<Span> &a, const std::vector<Span> &b, int mode) {
    std::vector<int> xs;
    xs.reserve((a.size() + b.size()) * 2);
    for (const Span &s : a) {
        xs.push_back(s.x1);
        xs.push_back(s.x2);
    }
    for (const Span &s : b) {
        xs.push_back(s.x1);
        xs.push_back(s.x2);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> out;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        int x = xs[i];
        if (!Apply(mode, InSpans(a, x), InSpans(b, x)))
            continue;
        if (!out.empty() && out.back().x2 == x)
            out.back().x2 = xs[i + 1];
        else
            out.push_back(Span{x, xs[i + 1]});
    }
    return out;
}

// Sorts and merges spans of one row.
std::vector<Span> Normalise(std::vector<Span> s) {
    std::sort(s.begin(), s.end(), [](const Span &p, const Span &q) { return p.x1 < q.x1; });
    std::vector<Span> out;
    for (const Span &sp : s) {
        if (sp.x1 >= sp.x2)
            continue;
        if (!out.empty() && sp.x1 <= out.back().x2)
            out.back().x2 = std::max(out.back().x2, sp.x2);
        else
            out.push_back(sp);
    }
    return out;
}

} // namespace

Rgn Rgn::Rect(int left, int top, int right, int bottom) {
    Rgn r;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left < right && top < bottom)
        r.bands.push_back(Band{top, bottom, {Span{left, right}}});
    return r;
}

Rgn Rgn::FromRows(int y0, std::vector<std::vector<Span>> rows) {
    Rgn r;
    for (size_t i = 0; i < rows.size(); ++i) {
        int y = y0 + static_cast<int>(i);
        PushBand(r.bands, y, y + 1, Normalise(std::move(rows[i])));
    }
    return r;
}

Rgn Rgn::Combine(const Rgn &a, const Rgn &b, int mode) {
    std::vector<int> ys;
    for (const Band &band : a.bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const Band &band : b.bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    static const std::vector<Span> kNoSpans;
    Rgn out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int y = ys[i];
        while (ia < a.bands.size() && a.bands[ia].bottom <= y)
            ++ia;
        while (ib < b.bands.size() && b.bands[ib].bottom <= y)
            ++ib;
        const std::vector<Span> &sa = (ia < a.bands.size() && a.bands[ia].top <= y) ? a.bands[ia].spans : kNoSpans;
        const std::vector<Span> &sb = (ib < b.bands.size() && b.bands[ib].top <= y) ? b.bands[ib].spans : kNoSpans;
        if (sa.empty() && sb.empty())
            continue;
        PushBand(out.bands, y, ys[i + 1], CombineSpans(sa, sb, mode));
    }
    return out;
}

RECT Rgn::Box() const {
    RECT r{0, 0, 0, 0};
    if (bands.empty())
        return r;
    r.top = bands.front().top;
    r.bottom = bands.back().bottom;
    r.left = bands.front().spans.front().x1;
    r.right = bands.front().spans.back().x2;
    for (const Band &b : bands) {
        r.left = std::min<LONG>(r.left, b.spans.front().x1);
        r.right = std::max<LONG>(r.right, b.spans.back().x2);
    }
    return r;
}

int Rgn::Type() const {
    if (bands.empty())
        return NULLREGION;
    return bands.size() == 1 && bands[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Rgn::Offset(int dx, int dy) {
    // Coordinates saturate at the ends of 32 bits rather than wrap.
    auto move = [](int v, int d) {
        int64_t r = static_cast<int64_t>(v) + d;
        return static_cast<int>(r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : r);
    };
    for (Band &b : bands) {
        b.top = move(b.top, dy);
        b.bottom = move(b.bottom, dy);
        for (Span &s : b.spans) {
            s.x1 = move(s.x1, dx);
            s.x2 = move(s.x2, dx);
        }
    }
}

const Band *Rgn::BandAt(int y) const {
    auto it = std::upper_bound(bands.begin(), bands.end(), y, [](int v, const Band &b) { return v < b.bottom; });
    if (it == bands.end() || it->top > y)
        return nullptr;
    return &*it;
}

bool Rgn::Contains(int x, int y) const {
    const Band *b = BandAt(y);
    return b && InSpans(b->spans, x);
}

bool Rgn::Intersects(const RECT &r) const {
    for (const Band &b : bands) {
        if (b.bottom <= r.top || b.top >= r.bottom)
            continue;
        for (const Span &s : b.spans)
            if (s.x2 > r.left && s.x1 < r.right)
                return true;
    }
    return false;
}

std::vector<RECT> Rgn::Rects() const {
    std::vector<RECT> out;
    for (const Band &b : bands)
        for (const Span &s : b.spans)
            out.push_back(RECT{s.x1, b.top, s.x2, b.bottom});
    return out;
}

bool Rgn::operator==(const Rgn &o) const {
    if (bands.size() != o.bands.size())
        return false;
    for (size_t i = 0; i < bands.size(); ++i)
        if (bands[i].top != o.bands[i].top || bands[i].bottom != o.bands[i].bottom ||
            !(bands[i].spans == o.bands[i].spans))
            return false;
    return true;
}

} // namespace kst::gdi
