// Region objects and the clip region of a DC.
#include <algorithm>

#include "platform/base/error.h"
#include "platform/gdi/gdi_private.h"
#include "platform/gdi/metafile_private.h"

using namespace kst::gdi;

namespace {

HRGN AddRegion(Rgn rgn) {
    auto r = std::make_shared<RegionObj>();
    r->rgn = std::move(rgn);
    KST_GDI_LOCK;
    return HRGN::FromValue(Objects().Add(r));
}

std::shared_ptr<RegionObj> GetRgn(HRGN h) { return Get<RegionObj>(h.Value(), OBJ_REGION); }

RECT Normalised(RECT r) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// Regions built row by row hold at most this many rows; a taller shape is
// refused as too large rather than built.
constexpr int64_t kMaxRows = int64_t{1} << 20;

bool TooTall(LONG top, LONG bottom) {
    if (static_cast<int64_t>(bottom) - top <= kMaxRows)
        return false;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

template <class RowF> Rgn FromRowFn(const RECT &box, RowF f) {
    std::vector<std::vector<Span>> rows;
    for (int y = box.top; y < box.bottom; ++y) {
        int x1, x2;
        f(y, &x1, &x2);
        rows.push_back(x1 < x2 ? std::vector<Span>{Span{x1, x2}} : std::vector<Span>{});
    }
    return Rgn::FromRows(box.top, std::move(rows));
}

// A region given in logical units, in device units of the DC.
Rgn ToDevice(const Dc &dc, const Rgn &r) {
    Rgn out;
    for (const RECT &rc : r.Rects())
        out = Rgn::Combine(out, Rgn::Rect(dc.ToDeviceRect(rc)), RGN_OR);
    return out;
}

// The clip of a DC, or the whole surface when it has none.
Rgn ClipOrAll(const Dc &dc) {
    if (dc.st.clip)
        return *dc.st.clip;
    if (!dc.surface)
        return Rgn();
    return Rgn::Rect(-dc.origin.x, -dc.origin.y, dc.surface->width - dc.origin.x, dc.surface->height - dc.origin.y);
}

INT ClipType(const Dc &dc) { return DrawableRegion(dc).Type(); }

} // namespace

HRGN CreateRectRgn(INT l, INT t, INT r, INT b) { return AddRegion(Rgn::Rect(l, t, r, b)); }

HRGN CreateRectRgnIndirect(const RECT *rc) {
    return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

HRGN CreateEllipticRgn(INT l, INT t, INT r, INT b) {
    RECT box = Normalised(RECT{l, t, r, b});
    if (TooTall(box.top, box.bottom))
        return nullptr;
    return AddRegion(FromRowFn(box, [&](int y, int *x1, int *x2) { EllipseRows(box, y, x1, x2); }));
}

HRGN CreateEllipticRgnIndirect(const RECT *rc) {
    return rc ? CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(INT l, INT t, INT r, INT b, INT w, INT h) {
    RECT box = Normalised(RECT{l, t, r, b});
    if (TooTall(box.top, box.bottom))
        return nullptr;
    return AddRegion(FromRowFn(box, [&](int y, int *x1, int *x2) { RoundRectRows(box, w, h, y, x1, x2); }));
}

HRGN CreatePolyPolygonRgn(const POINT *pts, const INT *counts, INT figures, INT mode) {
    if (!pts || !counts || figures <= 0 || (mode != ALTERNATE && mode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::vector<POINT>> figs;
    size_t at = 0;
    LONG top = INT32_MAX, bottom = INT32_MIN;
    for (INT f = 0; f < figures; ++f) {
        if (counts[f] < 0)
            return nullptr;
        figs.emplace_back(pts + at, pts + at + counts[f]);
        for (INT i = 0; i < counts[f]; ++i) {
            top = std::min(top, pts[at + i].y);
            bottom = std::max(bottom, pts[at + i].y);
        }
        at += static_cast<size_t>(counts[f]);
    }
    std::vector<std::vector<Span>> rows;
    if (top < bottom && TooTall(top, bottom))
        return nullptr;
    if (top < bottom)
        for (LONG y = top; y < bottom; ++y) {
            rows.emplace_back();
            PolygonRows(figs, mode, y, &rows.back());
        }
    return AddRegion(Rgn::FromRows(top, std::move(rows)));
}

HRGN CreatePolygonRgn(const POINT *pts, INT count, INT mode) { return CreatePolyPolygonRgn(pts, &count, 1, mode); }

INT CombineRgn(HRGN dst, HRGN a, HRGN b, INT mode) {
    KST_GDI_LOCK;
    auto d = GetRgn(dst), ra = GetRgn(a);
    if (!d || !ra || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    if (mode == RGN_COPY) {
        d->rgn = ra->rgn;
        return d->rgn.Type();
    }
    auto rb = GetRgn(b);
    if (!rb)
        return ERROR;
    d->rgn = Rgn::Combine(ra->rgn, rb->rgn, mode);
    return d->rgn.Type();
}

BOOL SetRectRgn(HRGN h, INT l, INT t, INT r, INT b) {
    KST_GDI_LOCK;
    auto rg = GetRgn(h);
    if (!rg)
        return FALSE;
    rg->rgn = Rgn::Rect(l, t, r, b);
    return TRUE;
}

INT OffsetRgn(HRGN h, INT dx, INT dy) {
    KST_GDI_LOCK;
    auto rg = GetRgn(h);
    if (!rg)
        return ERROR;
    rg->rgn.Offset(dx, dy);
    return rg->rgn.Type();
}

INT GetRgnBox(HRGN h, LPRECT rc) {
    KST_GDI_LOCK;
    auto rg = GetRgn(h);
    if (!rg || !rc)
        return ERROR;
    *rc = rg->rgn.Box();
    return rg->rgn.Type();
}

BOOL PtInRegion(HRGN h, INT x, INT y) {
    KST_GDI_LOCK;
    auto rg = GetRgn(h);
    return rg && rg->rgn.Contains(x, y);
}

BOOL RectInRegion(HRGN h, const RECT *rc) {
    KST_GDI_LOCK;
    auto rg = GetRgn(h);
    return rg && rc && rg->rgn.Intersects(Normalised(*rc));
}

BOOL EqualRgn(HRGN a, HRGN b) {
    KST_GDI_LOCK;
    auto ra = GetRgn(a), rb = GetRgn(b);
    if (!ra || !rb)
        return ERROR;
    return ra->rgn == rb->rgn;
}

namespace {

BOOL PaintRegion(HDC hdc, const Rgn &logical, const Brush *brush, uint8_t code) {
    auto dc = GetDrawDc(hdc);
    if (!dc)
        return FALSE;
    for (const RECT &r : ToDevice(*dc, logical).Rects())
        PatBltDevice(*dc, r, code, brush);
    return TRUE;
}

} // namespace

BOOL FillRgn(HDC hdc, HRGN h, HBRUSH hb) {
    KST_GDI_LOCK;
    auto rg = GetRgn(h);
    auto br = Get<Brush>(hb.Value(), OBJ_BRUSH);
    if (!rg || !br)
        return FALSE;
    return PaintRegion(hdc, rg->rgn, br.get(), PATCOPY >> 16);
}

BOOL PaintRgn(HDC hdc, HRGN h) {
    KST_GDI_LOCK;
    auto rg = GetRgn(h);
    auto dc = GetDrawDc(hdc);
    if (!rg || !dc)
        return FALSE;
    // PATCOPY's counterpart of the DC's ROP2: the pen source replaced by the pattern.
    static const uint8_t kRop2ToRop3[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                            0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
    return PaintRegion(hdc, rg->rgn, dc->st.brush.get(), kRop2ToRop3[(dc->st.rop2 - 1) & 15]);
}

BOOL FrameRgn(HDC hdc, HRGN h, HBRUSH hb, INT w, INT hgt) {
    KST_GDI_LOCK;
    auto rg = GetRgn(h);
    auto br = Get<Brush>(hb.Value(), OBJ_BRUSH);
    if (!rg || !br || w <= 0 || hgt <= 0)
        return FALSE;
    // The frame: the region less what stays inside it when moved w and h
    // each way.
    Rgn inner = rg->rgn;
    const int moves[4][2] = {{w, 0}, {-w, 0}, {0, hgt}, {0, -hgt}};
    for (const auto &m : moves) {
        Rgn moved = rg->rgn;
        moved.Offset(m[0], m[1]);
        inner = Rgn::Combine(inner, moved, RGN_AND);
    }
    return PaintRegion(hdc, Rgn::Combine(rg->rgn, inner, RGN_DIFF), br.get(), PATCOPY >> 16);
}

BOOL InvertRgn(HDC hdc, HRGN h) {
    KST_GDI_LOCK;
    auto rg = GetRgn(h);
    if (!rg)
        return FALSE;
    return PaintRegion(hdc, rg->rgn, nullptr, DSTINVERT >> 16);
}

// ---------------------------------------------------------------- clipping

INT ExtSelectClipRgn(HDC hdc, HRGN h, INT mode) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    auto rg = GetRgn(h);
    if (!rg) {
        if (h || mode != RGN_COPY)
            return ERROR;
        dc->st.clip.reset();
        return ClipType(*dc);
    }
    if (mode == RGN_COPY)
        dc->st.clip = rg->rgn;
    else
        dc->st.clip = Rgn::Combine(ClipOrAll(*dc), rg->rgn, mode);
    return ClipType(*dc);
}

INT SelectClipRgn(HDC hdc, HRGN h) { return ExtSelectClipRgn(hdc, h, RGN_COPY); }

INT GetClipRgn(HDC hdc, HRGN h) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    auto rg = GetRgn(h);
    if (!dc || !rg)
        return -1;
    if (!dc->st.clip)
        return 0;
    rg->rgn = *dc->st.clip;
    return 1;
}

INT GetClipBox(HDC hdc, LPRECT rc) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || !rc)
        return ERROR;
    Rgn r = dc->surface ? DrawableRegion(*dc) : Rgn::Rect(0, 0, 0, 0);
    RECT box = r.Box();
    POINT a = dc->ToLogical(box.left, box.top), b = dc->ToLogical(box.right, box.bottom);
    *rc = Normalised(RECT{a.x, a.y, b.x, b.y});
    return r.Type();
}

INT IntersectClipRect(HDC hdc, INT l, INT t, INT r, INT b) {
    MetaRecord(hdc, META_INTERSECTCLIPRECT, {b, r, t, l});
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return ERROR;
    dc->st.clip = Rgn::Combine(ClipOrAll(*dc), Rgn::Rect(dc->ToDeviceRect(RECT{l, t, r, b})), RGN_AND);
    return ClipType(*dc);
}

INT ExcludeClipRect(HDC hdc, INT l, INT t, INT r, INT b) {
    MetaRecord(hdc, META_EXCLUDECLIPRECT, {b, r, t, l});
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return ERROR;
    dc->st.clip = Rgn::Combine(ClipOrAll(*dc), Rgn::Rect(dc->ToDeviceRect(RECT{l, t, r, b})), RGN_DIFF);
    return ClipType(*dc);
}

INT OffsetClipRgn(HDC hdc, INT dx, INT dy) {
    MetaRecord(hdc, META_OFFSETCLIPRGN, {dy, dx});
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return ERROR;
    if (dc->st.clip)
        dc->st.clip->Offset(dc->DevLenX(dx), dc->DevLenY(dy));
    return ClipType(*dc);
}

BOOL RectVisible(HDC hdc, const RECT *rc) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || !rc)
        return FALSE;
    return DrawableRegion(*dc).Intersects(Normalised(dc->ToDeviceRect(*rc)));
}

BOOL PtVisible(HDC hdc, INT x, INT y) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return FALSE;
    POINT d = dc->ToDevice(x, y);
    return DrawableRegion(*dc).Contains(d.x, d.y);
}
