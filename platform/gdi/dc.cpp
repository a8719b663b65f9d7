// Device contexts: creation, attributes, mapping modes, saved states, device
// capabilities, object selection, window DCs and the journal.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/base/error.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi_private.h"
#include "platform/gdi/metafile_private.h"
#include "platform/gdi/printer_private.h"

namespace kst::gdi {

namespace {

LONG Clamp32(int64_t v) {
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<LONG>(v);
}

// num / den to the nearest integer, halves away from zero.
LONG RoundDiv(int64_t num, int64_t den) {
    if (den == 0)
        return 0;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    int64_t q = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
    return Clamp32(q);
}

} // namespace

// Device coordinates are kept within 29 bits (LPtoDP reports anything past
// 27 bits as a failure), so that the drawing code can add, subtract and
// take differences of them in 32 bits without overflow.
static LONG ClampDevice(int64_t v) {
    constexpr int64_t kMax = int64_t{1} << 29;
    return static_cast<LONG>(v > kMax ? kMax : v < -kMax ? -kMax : v);
}

POINT Dc::ToDevice(LONG x, LONG y) const {
    int64_t dx = st.vo.x + static_cast<int64_t>(RoundDiv((static_cast<int64_t>(x) - st.wo.x) * st.ve.cx, st.we.cx));
    int64_t dy = st.vo.y + static_cast<int64_t>(RoundDiv((static_cast<int64_t>(y) - st.wo.y) * st.ve.cy, st.we.cy));
    return POINT{ClampDevice(dx), ClampDevice(dy)};
}

POINT Dc::ToLogical(LONG x, LONG y) const {
    return POINT{
        Clamp32(st.wo.x + static_cast<int64_t>(RoundDiv((static_cast<int64_t>(x) - st.vo.x) * st.we.cx, st.ve.cx))),
        Clamp32(st.wo.y + static_cast<int64_t>(RoundDiv((static_cast<int64_t>(y) - st.vo.y) * st.we.cy, st.ve.cy)))};
}

LONG Dc::DevLenX(LONG len) const { return RoundDiv(static_cast<int64_t>(len) * st.ve.cx, st.we.cx); }

LONG Dc::DevLenY(LONG len) const { return RoundDiv(static_cast<int64_t>(len) * st.ve.cy, st.we.cy); }

LONG Dc::LogLenX(LONG len) const {
    LONG v = RoundDiv(static_cast<int64_t>(len) * st.we.cx, st.ve.cx);
    return v < 0 ? -v : v;
}

LONG Dc::LogLenY(LONG len) const {
    LONG v = RoundDiv(static_cast<int64_t>(len) * st.we.cy, st.ve.cy);
    return v < 0 ? -v : v;
}

RECT Dc::ToDeviceRect(const RECT &r) const {
    POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
    return RECT{a.x, a.y, b.x, b.y};
}

std::shared_ptr<Dc> GetDc(HDC hdc) { return Get<Dc>(hdc.Value(), OBJ_DC); }

std::shared_ptr<Dc> GetDrawDc(HDC hdc) {
    auto dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return dc->surface ? dc : nullptr;
}

Rgn DrawableRegion(const Dc &dc) {
    if (!dc.surface)
        return Rgn();
    Rgn r = Rgn::Rect(-dc.origin.x, -dc.origin.y, dc.surface->width - dc.origin.x, dc.surface->height - dc.origin.y);
    if (dc.visible)
        r = Rgn::Combine(r, *dc.visible, RGN_AND);
    if (dc.st.clip)
        r = Rgn::Combine(r, *dc.st.clip, RGN_AND);
    return r;
}

void ReportChange(const Dc &dc, const RECT &box) {
    if (dc.kind == DcKind::Printer)
        NotePrinterChange(dc, box);
    if (!dc.surface || !dc.surface->screen)
        return;
    KstDisplayInvalidate(
        RECT{box.left + dc.origin.x, box.top + dc.origin.y, box.right + dc.origin.x, box.bottom + dc.origin.y});
}

COLORREF ResolveRgb(const Dc &dc, COLORREF c) {
    if ((c >> 24) == 0x01) {
        size_t i = c & 0xFFFF;
        if (dc.st.palette && i < dc.st.palette->entries.size()) {
            const PALETTEENTRY &e = dc.st.palette->entries[i];
            return RGB(e.peRed, e.peGreen, e.peBlue);
        }
        return 0;
    }
    return c & 0x00FFFFFF;
}

uint32_t ResolvePixel(const Dc &dc, COLORREF c) {
    uint32_t p = PixelFromRgb(ResolveRgb(dc, c));
    return dc.surface && dc.surface->mono ? MonoOf(p) : p;
}

void Journal(const Dc &dc, uint32_t hdc, KstJournalKind kind, std::vector<POINT> pts, COLORREF color, DWORD rop,
             const std::string &text) {
    KstJournalSink *sink = State().journal;
    if (!sink)
        return;
    KstJournalEntry e{HDC::FromValue(hdc), HWND::FromValue(dc.hwnd), kind, std::move(pts), text, color, rop};
    if (const Pen *pen = dc.st.pen.get()) {
        e.pen_style = static_cast<int>(pen->Kind());
        e.pen_width = pen->width;
    }
    if (const Brush *brush = dc.st.brush.get()) {
        e.brush_style = static_cast<int>(brush->style);
        e.brush_detail = brush->style == BS_PATTERN ? brush->pattern_bitmap : static_cast<uint32_t>(brush->hatch);
    }
    sink->Record(e);
}

} // namespace kst::gdi

using namespace kst::gdi;

namespace {

void DefaultState(DcState &st) {
    st = DcState();
    st.hpen = StockId(BLACK_PEN);
    st.pen = Get<Pen>(st.hpen, OBJ_PEN);
    st.hbrush = StockId(WHITE_BRUSH);
    st.brush = Get<Brush>(st.hbrush, OBJ_BRUSH);
    st.hfont = StockId(SYSTEM_FONT);
    st.font = Get<Font>(st.hfont, OBJ_FONT);
    st.hpalette = StockId(DEFAULT_PALETTE);
    st.palette = Get<Palette>(st.hpalette, OBJ_PAL);
}

HDC AddDc(std::shared_ptr<Dc> dc) {
    DefaultState(dc->st);
    dc->dpi = KstDisplayDpi();
    if (dc->kind == DcKind::Memory) {
        dc->st.bitmap = DefaultBitmap();
        dc->st.hbitmap = DefaultBitmapId();
        dc->surface = dc->st.bitmap->surface;
    }
    return HDC::FromValue(Objects().Add(dc));
}

} // namespace

HDC kst::gdi::NewDc(std::shared_ptr<Dc> dc) { return AddDc(std::move(dc)); }

namespace {

HDC MakeDisplayDc(LPCSTR driver, bool info) {
    if (!driver || strcasecmp(driver, "DISPLAY") != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto dc = std::make_shared<Dc>();
    dc->kind = info ? DcKind::Info : DcKind::Screen;
    if (!info)
        dc->surface = Surface::Wrap(KstDisplaySurface(), true);
    KST_GDI_LOCK;
    return AddDc(dc);
}

// Keeps the isotropic rule: one unit is as long on both axes, so the larger
// viewport extent shrinks to match the smaller scale.
void FixIsotropic(DcState &st) {
    if (st.map_mode != MM_ISOTROPIC)
        return;
    int64_t wx = st.we.cx < 0 ? -st.we.cx : st.we.cx, wy = st.we.cy < 0 ? -st.we.cy : st.we.cy;
    int64_t vx = st.ve.cx < 0 ? -st.ve.cx : st.ve.cx, vy = st.ve.cy < 0 ? -st.ve.cy : st.ve.cy;
    if (wx == 0 || wy == 0 || vx == 0 || vy == 0)
        return;
    if (vx * wy > vy * wx) { // x scale larger: shrink x
        int64_t nx = (vy * wx + wy / 2) / wy;
        st.ve.cx = static_cast<LONG>(st.ve.cx < 0 ? -nx : nx);
    } else if (vx * wy < vy * wx) {
        int64_t ny = (vx * wy + wx / 2) / wx;
        st.ve.cy = static_cast<LONG>(st.ve.cy < 0 ? -ny : ny);
    }
}

bool Scalable(const DcState &st) { return st.map_mode == MM_ISOTROPIC || st.map_mode == MM_ANISOTROPIC; }

void SetBitmapOf(Dc &dc, const std::shared_ptr<Bitmap> &bm, uint32_t hbm) {
    if (dc.st.bitmap && !dc.st.bitmap->stock)
        dc.st.bitmap->selected_in = 0;
    dc.st.bitmap = bm;
    dc.st.hbitmap = hbm;
    if (!bm->stock)
        bm->selected_in = dc.id_self;
    dc.surface = bm->surface;
}

} // namespace

// ---------------------------------------------------------------- creation

// "DISPLAY" is the screen; any other driver or device names a printer.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init_data) {
    if (driver && strcasecmp(driver, "DISPLAY") == 0)
        return MakeDisplayDc(driver, false);
    return MakePrinterDc(driver, device, output, static_cast<const DEVMODEA *>(init_data), false);
}

HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init_data) {
    if (driver && strcasecmp(driver, "DISPLAY") == 0)
        return MakeDisplayDc(driver, true);
    return MakePrinterDc(driver, device, output, static_cast<const DEVMODEA *>(init_data), true);
}

HDC CreateCompatibleDC(HDC hdc) {
    KST_GDI_LOCK;
    if (hdc && !GetDc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto dc = std::make_shared<Dc>();
    dc->kind = DcKind::Memory;
    HDC h = AddDc(dc);
    dc->id_self = h.Value();
    return h;
}

BOOL DeleteDC(HDC hdc) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (dc->st.bitmap && !dc->st.bitmap->stock)
        dc->st.bitmap->selected_in = 0;
    for (DcState &s : dc->saved)
        if (s.bitmap && !s.bitmap->stock && s.bitmap->selected_in == hdc.Value())
            s.bitmap->selected_in = 0;
    if (dc->meta)
        MetaDiscard(dc->meta.get());
    Objects().Remove(hdc.Value());
    return TRUE;
}

INT SaveDC(HDC hdc) {
    MetaRecord(hdc, META_SAVEDC, {});
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->st);
    return static_cast<INT>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, INT saved) {
    MetaRecord(hdc, META_RESTOREDC, {saved});
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return FALSE;
    INT n = static_cast<INT>(dc->saved.size());
    INT level = saved < 0 ? n + 1 + saved : saved;
    if (level < 1 || level > n)
        return FALSE;
    DcState st = dc->saved[static_cast<size_t>(level - 1)];
    dc->saved.resize(static_cast<size_t>(level - 1));
    if (dc->kind == DcKind::Memory && st.bitmap != dc->st.bitmap && st.bitmap) {
        if (!st.bitmap->stock && st.bitmap->selected_in && st.bitmap->selected_in != hdc.Value())
            return FALSE; // the saved bitmap went to another DC meanwhile
        auto bm = st.bitmap;
        uint32_t hbm = st.hbitmap;
        dc->st = st;
        dc->st.bitmap = nullptr;
        SetBitmapOf(*dc, bm, hbm);
        return TRUE;
    }
    dc->st = st;
    return TRUE;
}

INT GetDeviceCaps(HDC hdc, INT index) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return 0;
    if (int v = 0; (dc->kind == DcKind::Metafile || dc->kind == DcKind::Printer) && DeviceCapsOf(*dc, index, &v))
        return v;
    int w = KstDisplayWidth(), h = KstDisplayHeight(), dpi = dc->dpi;
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        return MulDiv(w, 254, dpi * 10);
    case VERTSIZE:
        return MulDiv(h, 254, dpi * 10);
    case HORZRES:
        return w;
    case VERTRES:
        return h;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case NUMFONTS:
        return 0;
    case CURVECAPS:
        return 0xFF;
    case LINECAPS:
        return 0xFE;
    case POLYGONALCAPS:
        return 0xFF;
    case TEXTCAPS:
        return 0x7E07;
    case CLIPCAPS:
        return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dpi;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    default:
        return 0; // printer-only values (PHYSICALWIDTH ...) are 0 on the display
    }
}

// ---------------------------------------------------------------- selection

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    if (MetaOf(hdc) && !MetaSelectObject(hdc, obj))
        return nullptr; // bitmaps and regions do not go into metafiles
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    auto o = GetObj(obj.Value(), 0);
    if (!dc || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    uint32_t old = 0;
    switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        old = dc->st.hpen;
        dc->st.pen = std::static_pointer_cast<Pen>(o);
        dc->st.hpen = obj.Value();
        break;
    case OBJ_BRUSH:
        old = dc->st.hbrush;
        dc->st.brush = std::static_pointer_cast<Brush>(o);
        dc->st.hbrush = obj.Value();
        break;
    case OBJ_FONT:
        old = dc->st.hfont;
        dc->st.font = std::static_pointer_cast<Font>(o);
        dc->st.hfont = obj.Value();
        if (KstJournalSink *sink = State().journal)
            sink->RecordFont(hdc, HWND::FromValue(dc->hwnd), dc->st.font->lf);
        break;
    case OBJ_BITMAP: {
        auto bm = std::static_pointer_cast<Bitmap>(o);
        if (dc->kind != DcKind::Memory || (bm->selected_in && bm->selected_in != hdc.Value()))
            return nullptr;
        old = dc->st.hbitmap;
        SetBitmapOf(*dc, bm, obj.Value());
        break;
    }
    case OBJ_REGION:
        return HGDIOBJ::FromValue(static_cast<uint32_t>(SelectClipRgn(hdc, HRGN::FromValue(obj.Value()))));
    default:
        return nullptr;
    }
    return HGDIOBJ::FromValue(old);
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return HGDIOBJ::FromValue(dc->st.hpen);
    case OBJ_BRUSH:
        return HGDIOBJ::FromValue(dc->st.hbrush);
    case OBJ_FONT:
        return HGDIOBJ::FromValue(dc->st.hfont);
    case OBJ_PAL:
        return HGDIOBJ::FromValue(dc->st.hpalette);
    case OBJ_BITMAP:
        return HGDIOBJ::FromValue(dc->st.hbitmap);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- attributes

#define DC_ATTR(Type, SetName, GetName, field, invalid, check, fn)                                                     \
    Type SetName(HDC hdc, Type v) {                                                                                    \
        KST_GDI_LOCK;                                                                                                  \
        auto dc = GetDc(hdc);                                                                                          \
        if (!dc || !(check))                                                                                           \
            return invalid;                                                                                            \
        if (dc->kind == DcKind::Metafile)                                                                              \
            MetaAttr(hdc, fn, static_cast<uint32_t>(v));                                                               \
        Type old = static_cast<Type>(dc->st.field);                                                                    \
        dc->st.field = v;                                                                                              \
        return old;                                                                                                    \
    }                                                                                                                  \
    Type GetName(HDC hdc) {                                                                                            \
        KST_GDI_LOCK;                                                                                                  \
        auto dc = GetDc(hdc);                                                                                          \
        return dc ? static_cast<Type>(dc->st.field) : invalid;                                                         \
    }

DC_ATTR(COLORREF, SetBkColor, GetBkColor, bk, CLR_INVALID, true, META_SETBKCOLOR)
DC_ATTR(COLORREF, SetTextColor, GetTextColor, text, CLR_INVALID, true, META_SETTEXTCOLOR)
DC_ATTR(INT, SetBkMode, GetBkMode, bk_mode, 0, (v == TRANSPARENT || v == OPAQUE), META_SETBKMODE)
DC_ATTR(INT, SetROP2, GetROP2, rop2, 0, (v >= R2_BLACK && v <= R2_WHITE), META_SETROP2)
DC_ATTR(INT, SetPolyFillMode, GetPolyFillMode, poly_fill, 0, (v == ALTERNATE || v == WINDING), META_SETPOLYFILLMODE)
DC_ATTR(INT, SetStretchBltMode, GetStretchBltMode, stretch, 0, (v >= BLACKONWHITE && v <= HALFTONE),
        META_SETSTRETCHBLTMODE)
DC_ATTR(INT, SetTextCharacterExtra, GetTextCharacterExtra, char_extra, static_cast<INT>(0x80000000), true,
        META_SETTEXTCHAREXTRA)

UINT SetTextAlign(HDC hdc, UINT align) {
    MetaRecord(hdc, META_SETTEXTALIGN, {static_cast<int32_t>(align & 0xFFFF)});
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return GDI_ERROR;
    UINT old = dc->st.align;
    dc->st.align = align & TA_MASK;
    return old;
}

UINT GetTextAlign(HDC hdc) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    return dc ? dc->st.align : GDI_ERROR;
}

BOOL SetBrushOrgEx(HDC hdc, INT x, INT y, LPPOINT old) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->st.brush_org;
    dc->st.brush_org = POINT{x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT pt) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || !pt)
        return FALSE;
    *pt = dc->st.brush_org;
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || !pt)
        return FALSE;
    *pt = dc->st.cur;
    return TRUE;
}

// ---------------------------------------------------------------- mapping

INT MulDiv(INT a, INT b, INT c) {
    if (c == 0)
        return -1;
    int64_t num = static_cast<int64_t>(a) * b;
    int64_t den = c;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    int64_t q = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<INT>(q);
}

INT SetMapMode(HDC hdc, INT mode) {
    MetaRecord(hdc, META_SETMAPMODE, {mode});
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DcState &st = dc->st;
    INT old = st.map_mode;
    LONG dpi = dc->dpi;
    // Fixed modes: logical units per inch on the window side, the device's
    // pixels per inch on the viewport side, y growing upwards.
    const struct {
        int mode;
        LONG per_inch;
    } fixed[] = {{MM_LOMETRIC, 254}, {MM_HIMETRIC, 2540}, {MM_LOENGLISH, 100}, {MM_HIENGLISH, 1000}, {MM_TWIPS, 1440}};
    st.map_mode = mode;
    if (mode == MM_TEXT) {
        st.we = SIZE{1, 1};
        st.ve = SIZE{1, 1};
    }
    for (const auto &f : fixed)
        if (f.mode == mode) {
            st.we = SIZE{f.per_inch, f.per_inch};
            st.ve = SIZE{dpi, -dpi};
        }
    FixIsotropic(st);
    return old;
}

INT GetMapMode(HDC hdc) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    return dc ? dc->st.map_mode : 0;
}

namespace {

template <class F> BOOL WithDc(HDC hdc, F f) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return f(*dc) ? TRUE : FALSE;
}

} // namespace

BOOL SetWindowOrgEx(HDC hdc, INT x, INT y, LPPOINT old) {
    MetaRecord(hdc, META_SETWINDOWORG, {y, x});
    return WithDc(hdc, [&](Dc &dc) {
        if (old)
            *old = dc.st.wo;
        dc.st.wo = POINT{x, y};
        return true;
    });
}

BOOL SetViewportOrgEx(HDC hdc, INT x, INT y, LPPOINT old) {
    MetaRecord(hdc, META_SETVIEWPORTORG, {y, x});
    return WithDc(hdc, [&](Dc &dc) {
        if (old)
            *old = dc.st.vo;
        dc.st.vo = POINT{x, y};
        return true;
    });
}

BOOL OffsetWindowOrgEx(HDC hdc, INT dx, INT dy, LPPOINT old) {
    MetaRecord(hdc, META_OFFSETWINDOWORG, {dy, dx});
    return WithDc(hdc, [&](Dc &dc) {
        if (old)
            *old = dc.st.wo;
        dc.st.wo.x += dx;
        dc.st.wo.y += dy;
        return true;
    });
}

BOOL OffsetViewportOrgEx(HDC hdc, INT dx, INT dy, LPPOINT old) {
    MetaRecord(hdc, META_OFFSETVIEWPORTORG, {dy, dx});
    return WithDc(hdc, [&](Dc &dc) {
        if (old)
            *old = dc.st.vo;
        dc.st.vo.x += dx;
        dc.st.vo.y += dy;
        return true;
    });
}

BOOL SetWindowExtEx(HDC hdc, INT x, INT y, LPSIZE old) {
    MetaRecord(hdc, META_SETWINDOWEXT, {y, x});
    return WithDc(hdc, [&](Dc &dc) {
        if (old)
            *old = dc.st.we;
        if (!Scalable(dc.st))
            return true; // fixed modes keep their extents
        if (x == 0 || y == 0)
            return false;
        dc.st.we = SIZE{x, y};
        FixIsotropic(dc.st);
        return true;
    });
}

BOOL SetViewportExtEx(HDC hdc, INT x, INT y, LPSIZE old) {
    MetaRecord(hdc, META_SETVIEWPORTEXT, {y, x});
    return WithDc(hdc, [&](Dc &dc) {
        if (old)
            *old = dc.st.ve;
        if (!Scalable(dc.st))
            return true;
        if (x == 0 || y == 0)
            return false;
        dc.st.ve = SIZE{x, y};
        FixIsotropic(dc.st);
        return true;
    });
}

// Scales one extent (viewport or window) by xn/xd and yn/yd, as the two
// Scale*ExtEx calls do; a zero divisor or a result of zero fails.
static BOOL ScaleExtent(HDC hdc, SIZE DcState::*extent, INT xn, INT xd, INT yn, INT yd, LPSIZE old) {
    return WithDc(hdc, [&](Dc &dc) {
        SIZE &e = dc.st.*extent;
        if (old)
            *old = e;
        if (!Scalable(dc.st))
            return true;
        if (xd == 0 || yd == 0)
            return false;
        LONG nx = MulDiv(e.cx, xn, xd), ny = MulDiv(e.cy, yn, yd);
        if (nx == 0 || ny == 0)
            return false;
        e = SIZE{nx, ny};
        FixIsotropic(dc.st);
        return true;
    });
}

BOOL ScaleViewportExtEx(HDC hdc, INT xn, INT xd, INT yn, INT yd, LPSIZE old) {
    MetaRecord(hdc, META_SCALEVIEWPORTEXT, {yd, yn, xd, xn});
    return ScaleExtent(hdc, &DcState::ve, xn, xd, yn, yd, old);
}

BOOL ScaleWindowExtEx(HDC hdc, INT xn, INT xd, INT yn, INT yd, LPSIZE old) {
    MetaRecord(hdc, META_SCALEWINDOWEXT, {yd, yn, xd, xn});
    return ScaleExtent(hdc, &DcState::we, xn, xd, yn, yd, old);
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt) {
    return WithDc(hdc, [&](Dc &dc) { return pt && (*pt = dc.st.wo, true); });
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt) {
    return WithDc(hdc, [&](Dc &dc) { return pt && (*pt = dc.st.vo, true); });
}
BOOL GetWindowExtEx(HDC hdc, LPSIZE sz) {
    return WithDc(hdc, [&](Dc &dc) { return sz && (*sz = dc.st.we, true); });
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE sz) {
    return WithDc(hdc, [&](Dc &dc) { return sz && (*sz = dc.st.ve, true); });
}

BOOL LPtoDP(HDC hdc, LPPOINT pts, INT count) {
    // Device coordinates are 27-bit numbers: a point beyond fails the call.
    constexpr LONG kLimit = (1 << 27) - 1;
    return WithDc(hdc, [&](Dc &dc) {
        if (count < 0 || (count > 0 && !pts))
            return false;
        bool ok = true;
        for (INT i = 0; i < count; ++i) {
            pts[i] = dc.ToDevice(pts[i].x, pts[i].y);
            ok = ok && pts[i].x >= -kLimit && pts[i].x <= kLimit && pts[i].y >= -kLimit && pts[i].y <= kLimit;
        }
        return ok;
    });
}

BOOL DPtoLP(HDC hdc, LPPOINT pts, INT count) {
    return WithDc(hdc, [&](Dc &dc) {
        if (count < 0 || (count > 0 && !pts))
            return false;
        for (INT i = 0; i < count; ++i)
            pts[i] = dc.ToLogical(pts[i].x, pts[i].y);
        return true;
    });
}

// ---------------------------------------------------------------- window DCs and hooks

KstWindowDcProvider::~KstWindowDcProvider() = default;
KstJournalSink::~KstJournalSink() = default;
void KstJournalSink::RecordFont(HDC, HWND, const LOGFONTA &) {}

void KstGdiSetWindowDcProvider(KstWindowDcProvider *provider) {
    KST_GDI_LOCK;
    State().window_dcs = provider;
}

namespace {

bool ApplyGeometry(Dc &dc) {
    KstWindowDcProvider *p = State().window_dcs;
    KstWindowDcGeometry g{};
    if (!p || !p->Geometry(HWND::FromValue(dc.hwnd), dc.window_flags, &g))
        return false;
    dc.origin = g.origin;
    Rgn vis;
    for (const RECT &r : g.visible)
        vis = Rgn::Combine(vis, Rgn::Rect(r), RGN_OR);
    vis.Offset(-g.origin.x, -g.origin.y);
    dc.visible = vis;
    return true;
}

} // namespace

HDC KstGdiCreateWindowDC(HWND hwnd, DWORD flags) {
    KST_GDI_LOCK;
    auto dc = std::make_shared<Dc>();
    dc->kind = DcKind::Window;
    dc->hwnd = hwnd.Value();
    dc->window_flags = flags;
    if (!ApplyGeometry(*dc))
        return nullptr;
    dc->surface = Surface::Wrap(KstDisplaySurface(), true);
    return AddDc(dc);
}

BOOL KstGdiRefreshWindowDC(HDC hdc) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || dc->kind != DcKind::Window)
        return FALSE;
    return ApplyGeometry(*dc) ? TRUE : FALSE;
}

BOOL KstGdiIntersectVisible(HDC hdc, HRGN rgn) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    auto r = Get<RegionObj>(rgn.Value(), OBJ_REGION);
    if (!dc || dc->kind != DcKind::Window || !r)
        return FALSE;
    dc->visible = dc->visible ? Rgn::Combine(*dc->visible, r->rgn, RGN_AND) : r->rgn;
    return TRUE;
}

HWND KstGdiWindowFromDC(HDC hdc) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    return dc ? HWND::FromValue(dc->hwnd) : HWND();
}

KstJournalSink *KstGdiSetJournalSink(KstJournalSink *sink) {
    KST_GDI_LOCK;
    KstJournalSink *old = State().journal;
    State().journal = sink;
    return old;
}

bool KstGdiCopyPixels(HDC hdc, int *width, int *height, std::vector<uint32_t> *pixels) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc || !dc->surface || !width || !height || !pixels)
        return false;
    RECT box{0, 0, dc->surface->width, dc->surface->height};
    if (dc->kind == DcKind::Window && dc->visible) {
        RECT v = dc->visible->Box();
        box = RECT{v.left + dc->origin.x, v.top + dc->origin.y, v.right + dc->origin.x, v.bottom + dc->origin.y};
        box.left = std::max<LONG>(box.left, 0);
        box.top = std::max<LONG>(box.top, 0);
        box.right = std::min<LONG>(box.right, dc->surface->width);
        box.bottom = std::min<LONG>(box.bottom, dc->surface->height);
        if (box.right < box.left)
            box.right = box.left;
        if (box.bottom < box.top)
            box.bottom = box.top;
    }
    *width = box.right - box.left;
    *height = box.bottom - box.top;
    pixels->assign(static_cast<size_t>(*width) * *height, 0);
    for (int y = 0; y < *height; ++y) {
        const uint32_t *row = dc->surface->Row(box.top + y) + box.left;
        std::memcpy(pixels->data() + static_cast<size_t>(y) * *width, row, static_cast<size_t>(*width) * 4);
    }
    return true;
}
