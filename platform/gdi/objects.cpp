// The object table, stock objects, surfaces, and the pen, brush, bitmap and
// palette objects.
#include <cstring>

#include "platform/base/error.h"
#include "platform/gdi/gdi_private.h"
#include "platform/gdi/metafile_private.h"

namespace kst::gdi {

std::recursive_mutex &Lock() { return State().mu; }

// ---------------------------------------------------------------- surfaces

std::shared_ptr<Surface> Surface::Create(int width, int height, bool mono) {
    // At most 64 million pixels (256 MB): a larger bitmap is refused rather
    // than allocated.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 ||
        static_cast<int64_t>(width) * height > (int64_t{1} << 26))
        return nullptr;
    cairo_surface_t *cs = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(cs) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(cs);
        return nullptr;
    }
    cairo_surface_flush(cs);
    auto s = std::make_shared<Surface>();
    s->cs = cs;
    s->width = width;
    s->height = height;
    s->mono = mono;
    return s; // cairo clears new images: all black
}

std::shared_ptr<Surface> Surface::Wrap(cairo_surface_t *cs, bool screen) {
    auto s = std::make_shared<Surface>();
    s->cs = cs;
    s->width = cairo_image_surface_get_width(cs);
    s->height = cairo_image_surface_get_height(cs);
    s->screen = screen;
    return s;
}

Surface::~Surface() {
    if (cs)
        cairo_surface_destroy(cs);
}

// ---------------------------------------------------------------- table and stock objects

namespace {

// The default palette: the twenty static colours.
const PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

uint32_t AddStock(GdiState &s, int index, std::shared_ptr<GdiObject> obj) {
    obj->stock = true;
    uint32_t id = s.objects.Add(std::move(obj));
    s.stock[index] = id;
    return id;
}

void AddStockFont(GdiState &s, int index, const char *face, int height, int weight, int pitch) {
    auto f = std::make_shared<Font>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfCharSet = ANSI_CHARSET;
    f->lf.lfPitchAndFamily = static_cast<BYTE>(pitch);
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    AddStock(s, index, f);
}

} // namespace

GdiState &State() {
    static GdiState *s = [] {
        auto *st = new GdiState; // lives to the end of the process
        const struct {
            int index;
            UINT style;
            COLORREF color;
        } brushes[] = {{WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255)}, {LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192)},
                       {GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128)},  {DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64)},
                       {BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0)},       {NULL_BRUSH, BS_NULL, 0}};
        for (const auto &b : brushes) {
            auto br = std::make_shared<Brush>();
            br->style = b.style;
            br->color = b.color;
            AddStock(*st, b.index, br);
        }
        const struct {
            int index;
            UINT style;
            COLORREF color;
        } pens[] = {{WHITE_PEN, PS_SOLID, RGB(255, 255, 255)}, {BLACK_PEN, PS_SOLID, 0}, {NULL_PEN, PS_NULL, 0}};
        for (const auto &p : pens) {
            auto pen = std::make_shared<Pen>();
            pen->style = p.style;
            pen->color = p.color;
            AddStock(*st, p.index, pen);
        }
        AddStockFont(*st, OEM_FIXED_FONT, "Courier", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        AddStockFont(*st, ANSI_FIXED_FONT, "Courier", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        AddStockFont(*st, ANSI_VAR_FONT, "MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        AddStockFont(*st, SYSTEM_FONT, "System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        AddStockFont(*st, DEVICE_DEFAULT_FONT, "System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        AddStockFont(*st, SYSTEM_FIXED_FONT, "Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        AddStockFont(*st, DEFAULT_GUI_FONT, "MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        auto pal = std::make_shared<Palette>();
        pal->entries.assign(kDefaultPalette, kDefaultPalette + 20);
        AddStock(*st, DEFAULT_PALETTE, pal);
        st->default_bitmap = std::make_shared<Bitmap>();
        st->default_bitmap->stock = true;
        st->default_bitmap->bits_pixel = 1;
        st->default_bitmap->surface = Surface::Create(1, 1, true);
        AddStock(*st, DEFAULT_GUI_FONT + 1, st->default_bitmap);
        return st;
    }();
    return *s;
}

HandleTable<GdiObject> &Objects() { return State().objects; }

std::shared_ptr<GdiObject> GetObj(uint32_t id, DWORD type) {
    std::shared_ptr<GdiObject> o = State().objects.Get(id);
    if (!o || (type && o->type != type && !(type == OBJ_PEN && o->type == OBJ_EXTPEN)))
        return nullptr;
    return o;
}

uint32_t StockId(int index) {
    if (index < 0 || index > DEFAULT_GUI_FONT)
        return 0;
    return State().stock[index];
}

std::shared_ptr<Bitmap> DefaultBitmap() { return State().default_bitmap; }

uint32_t DefaultBitmapId() { return State().stock[DEFAULT_GUI_FONT + 1]; }

} // namespace kst::gdi

using namespace kst::gdi;

namespace {

template <class H> H Ret(uint32_t id) { return H::FromValue(id); }

// Row bytes of a device-dependent bitmap: padded to 16 bits.
LONG DdbStride(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }

// Copies packed rows (bpp 1, 24 or 32) into a surface.
void PutDdbBits(Surface &s, int bpp, const uint8_t *bits, size_t size) {
    LONG stride = DdbStride(s.width, bpp);
    for (int y = 0; y < s.height; ++y) {
        if (static_cast<size_t>(y + 1) * stride > size)
            return;
        const uint8_t *row = bits + static_cast<size_t>(y) * stride;
        uint32_t *dst = s.Row(y);
        for (int x = 0; x < s.width; ++x) {
            if (bpp == 1)
                dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? kWhite : 0;
            else if (bpp == 24)
                dst[x] = row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
            else
                dst[x] = row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16);
        }
    }
}

void GetDdbBits(const Surface &s, int bpp, uint8_t *bits, size_t size) {
    LONG stride = DdbStride(s.width, bpp);
    for (int y = 0; y < s.height; ++y) {
        if (static_cast<size_t>(y + 1) * stride > size)
            return;
        uint8_t *row = bits + static_cast<size_t>(y) * stride;
        std::memset(row, 0, stride);
        const uint32_t *src = s.Row(y);
        for (int x = 0; x < s.width; ++x) {
            uint32_t p = src[x];
            if (bpp == 1) {
                if (p == kWhite)
                    row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            } else if (bpp == 24) {
                row[x * 3] = p & 0xFF;
                row[x * 3 + 1] = (p >> 8) & 0xFF;
                row[x * 3 + 2] = (p >> 16) & 0xFF;
            } else {
                row[x * 4] = p & 0xFF;
                row[x * 4 + 1] = (p >> 8) & 0xFF;
                row[x * 4 + 2] = (p >> 16) & 0xFF;
                row[x * 4 + 3] = 0;
            }
        }
    }
}

HBITMAP MakeBitmap(int width, int height, int bpp, const void *bits, size_t bits_size) {
    if (width <= 0 || height <= 0 || (bpp != 1 && bpp != 24 && bpp != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = std::make_shared<Bitmap>();
    b->bits_pixel = bpp;
    b->surface = Surface::Create(width, height, bpp == 1);
    if (!b->surface) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bits)
        PutDdbBits(*b->surface, bpp, static_cast<const uint8_t *>(bits), bits_size);
    return Ret<HBITMAP>(Objects().Add(b));
}

} // namespace

HGDIOBJ GetStockObject(INT index) {
    KST_GDI_LOCK;
    return HGDIOBJ::FromValue(StockId(index));
}

DWORD GetGuiResources(HANDLE, DWORD flags) {
    return flags == GR_GDIOBJECTS ? static_cast<DWORD>(Objects().LiveCount()) : 0;
}

DWORD GetObjectType(HGDIOBJ obj) {
    KST_GDI_LOCK;
    auto o = GetObj(obj.Value(), 0);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (o->type == OBJ_DC)
        return static_cast<Dc &>(*o).kind == DcKind::Memory     ? OBJ_MEMDC
               : static_cast<Dc &>(*o).kind == DcKind::Metafile ? OBJ_METADC
                                                                : OBJ_DC;
    return o->type;
}

HPEN CreatePen(INT style, INT width, COLORREF color) {
    if ((style & PS_STYLE_MASK) > PS_ALTERNATE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<Pen>();
    p->style = static_cast<UINT>(style) & PS_STYLE_MASK;
    p->width = width < 0 ? 0 : width;
    p->color = color;
    KST_GDI_LOCK;
    return Ret<HPEN>(Objects().Add(p));
}

HPEN CreatePenIndirect(const LOGPEN *lp) {
    if (!lp)
        return nullptr;
    return CreatePen(static_cast<INT>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH *brush, DWORD nstyles, const DWORD *styles) {
    (void)styles;
    if (!brush || (style & PS_STYLE_MASK) > PS_ALTERNATE || nstyles > 16 ||
        ((style & PS_TYPE_MASK) == PS_COSMETIC && width != 1)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_shared<Pen>();
    p->type = OBJ_EXTPEN;
    p->extended = true;
    p->style = style;
    p->width = static_cast<int>(width > 0x7FFFFFF ? 0x7FFFFFF : width);
    p->brush = *brush;
    p->color = brush->lbStyle == BS_NULL ? 0 : brush->lbColor;
    if (brush->lbStyle == BS_NULL)
        p->style = (p->style & ~PS_STYLE_MASK) | PS_NULL;
    KST_GDI_LOCK;
    return Ret<HPEN>(Objects().Add(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_shared<Brush>();
    b->color = color;
    KST_GDI_LOCK;
    return Ret<HBRUSH>(Objects().Add(b));
}

HBRUSH CreateHatchBrush(INT hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = std::make_shared<Brush>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color;
    KST_GDI_LOCK;
    return Ret<HBRUSH>(Objects().Add(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    KST_GDI_LOCK;
    auto bm = Get<Bitmap>(bitmap.Value(), OBJ_BITMAP);
    if (!bm) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto b = std::make_shared<Brush>();
    b->style = BS_PATTERN;
    b->pattern_bitmap = bitmap.Value();
    // The brush keeps its own copy: the bitmap may change or go afterwards.
    b->pattern = Surface::Create(bm->surface->width, bm->surface->height, bm->surface->mono);
    if (!b->pattern)
        return nullptr;
    for (int y = 0; y < bm->surface->height; ++y)
        std::memcpy(b->pattern->Row(y), bm->surface->Row(y), static_cast<size_t>(bm->surface->width) * 4);
    return Ret<HBRUSH>(Objects().Add(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *lb) {
    if (!lb)
        return nullptr;
    switch (lb->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<INT>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8:
        return CreatePatternBrush(HBITMAP::FromValue(static_cast<uint32_t>(lb->lbHatch)));
    case BS_NULL: {
        auto b = std::make_shared<Brush>();
        b->style = BS_NULL;
        KST_GDI_LOCK;
        return Ret<HBRUSH>(Objects().Add(b));
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HBITMAP CreateBitmap(INT width, INT height, UINT planes, UINT bpp, LPCVOID bits) {
    if (planes != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    KST_GDI_LOCK;
    size_t size = width > 0 && height > 0 ? static_cast<size_t>(DdbStride(width, static_cast<int>(bpp))) * height : 0;
    return MakeBitmap(width, height, static_cast<int>(bpp), bits, size);
}

HBITMAP CreateBitmapIndirect(const BITMAP *bm) {
    if (!bm)
        return nullptr;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, INT width, INT height) {
    KST_GDI_LOCK;
    auto dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bool mono = dc->kind == DcKind::Memory && dc->st.bitmap && dc->st.bitmap->bits_pixel == 1;
    if (width == 0 || height == 0) // the documented answer for an empty size: the 1 x 1 monochrome bitmap
        return MakeBitmap(1, 1, 1, nullptr, 0);
    return MakeBitmap(width, height, mono ? 1 : 32, nullptr, 0);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    KST_GDI_LOCK;
    auto bm = Get<Bitmap>(bitmap.Value(), OBJ_BITMAP);
    if (!bm || size < 0)
        return 0;
    LONG total = DdbStride(bm->surface->width, bm->bits_pixel) * bm->surface->height;
    if (!bits)
        return total;
    LONG n = size < total ? size : total;
    std::vector<uint8_t> all(static_cast<size_t>(total));
    GetDdbBits(*bm->surface, bm->bits_pixel, all.data(), all.size());
    std::memcpy(bits, all.data(), static_cast<size_t>(n));
    return n;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, LPCVOID bits) {
    KST_GDI_LOCK;
    auto bm = Get<Bitmap>(bitmap.Value(), OBJ_BITMAP);
    if (!bm || !bits)
        return 0;
    LONG total = DdbStride(bm->surface->width, bm->bits_pixel) * bm->surface->height;
    std::vector<uint8_t> all(static_cast<size_t>(total));
    GetDdbBits(*bm->surface, bm->bits_pixel, all.data(), all.size());
    size_t n = size < static_cast<DWORD>(total) ? size : static_cast<size_t>(total);
    std::memcpy(all.data(), bits, n);
    PutDdbBits(*bm->surface, bm->bits_pixel, all.data(), all.size());
    return static_cast<LONG>(n);
}

BOOL DeleteObject(HGDIOBJ obj) {
    KST_GDI_LOCK;
    auto o = GetObj(obj.Value(), 0);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->stock)
        return TRUE;
    if (o->type == OBJ_DC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->type == OBJ_BITMAP && static_cast<Bitmap &>(*o).selected_in)
        return FALSE;
    MetaForgetObject(obj.Value());
    Objects().Remove(obj.Value());
    return TRUE;
}

INT GetObjectA(HGDIOBJ obj, INT size, LPVOID out) {
    KST_GDI_LOCK;
    auto o = GetObj(obj.Value(), 0);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    auto give = [&](const void *data, INT n) -> INT {
        if (!out)
            return n;
        if (size <= 0)
            return 0;
        INT k = size < n ? size : n;
        std::memcpy(out, data, static_cast<size_t>(k));
        return k;
    };
    switch (o->type) {
    case OBJ_PEN: {
        auto &p = static_cast<Pen &>(*o);
        LOGPEN lp{p.style, POINT{p.width, 0}, p.color};
        return give(&lp, sizeof lp);
    }
    case OBJ_EXTPEN: {
        auto &p = static_cast<Pen &>(*o);
        EXTLOGPEN ep{};
        ep.elpPenStyle = p.style;
        ep.elpWidth = static_cast<DWORD>(p.width);
        ep.elpBrushStyle = p.brush.lbStyle;
        ep.elpColor = p.brush.lbColor;
        ep.elpHatch = p.brush.lbHatch;
        return give(&ep, static_cast<INT>(offsetof(EXTLOGPEN, elpStyleEntry)));
    }
    case OBJ_BRUSH: {
        auto &b = static_cast<Brush &>(*o);
        LOGBRUSH lb{b.style, b.color, b.style == BS_HATCHED ? static_cast<ULONG_PTR>(b.hatch) : b.pattern_bitmap};
        return give(&lb, sizeof lb);
    }
    case OBJ_FONT:
        return give(&static_cast<Font &>(*o).lf, sizeof(LOGFONTA));
    case OBJ_BITMAP: {
        auto &b = static_cast<Bitmap &>(*o);
        BITMAP bm{0,
                  b.surface->width,
                  b.surface->height,
                  DdbStride(b.surface->width, b.bits_pixel),
                  1,
                  static_cast<WORD>(b.bits_pixel),
                  nullptr};
        return give(&bm, sizeof bm);
    }
    case OBJ_PAL: {
        WORD n = static_cast<WORD>(static_cast<Palette &>(*o).entries.size());
        return give(&n, sizeof n);
    }
    default:
        return 0;
    }
}

BOOL UnrealizeObject(HGDIOBJ obj) {
    KST_GDI_LOCK;
    return GetObj(obj.Value(), 0) ? TRUE : FALSE;
}
