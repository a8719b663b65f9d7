// GDI's inside: surfaces, objects, DCs and the helpers the drawing code
// shares. Nothing here is seen outside platform/gdi.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/handle_table.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_hooks.h"
#include "platform/gdi/region_impl.h"

namespace kst::gdi {

// The one lock of GDI: every call that reads or changes a DC or an object
// holds it, so drawing from several threads is safe (and serialised).
std::recursive_mutex &Lock();
#define KST_GDI_LOCK std::lock_guard<std::recursive_mutex> kst_gdi_lock_(::kst::gdi::Lock())

// ---------------------------------------------------------------- surfaces

// Pixels: a cairo RGB24 image (0x00RRGGBB). A monochrome surface holds only
// 0x000000 and 0xFFFFFF.
struct Surface {
    cairo_surface_t *cs = nullptr;
    int width = 0;
    int height = 0;
    bool mono = false;
    bool screen = false; // the display's framebuffer: changes are reported

    static std::shared_ptr<Surface> Create(int width, int height, bool mono); // white; null on failure
    static std::shared_ptr<Surface> Wrap(cairo_surface_t *cs, bool screen);   // takes the reference
    ~Surface();
    uint32_t *Row(int y) const {
        return reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(cs) +
                                            static_cast<size_t>(y) * cairo_image_surface_get_stride(cs));
    }
};

constexpr uint32_t kWhite = 0x00FFFFFF;

inline uint32_t PixelFromRgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF RgbFromPixel(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }
// The nearer of black and white.
inline uint32_t MonoOf(uint32_t p) {
    int sum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
    return sum >= 383 ? kWhite : 0;
}

// ---------------------------------------------------------------- objects

struct GdiObject {
    explicit GdiObject(DWORD t) : type(t) {}
    virtual ~GdiObject() = default;
    DWORD type;         // OBJ_PEN, OBJ_BRUSH, ...
    bool stock = false; // never deleted
};

struct Pen : GdiObject {
    Pen() : GdiObject(OBJ_PEN) {}
    UINT style = PS_SOLID; // the whole style word (style, cap, join, type)
    int width = 0;         // logical units (geometric) or pixels (cosmetic)
    COLORREF color = 0;
    bool extended = false;
    LOGBRUSH brush{};
    UINT Kind() const { return style & PS_STYLE_MASK; }
};

struct Bitmap;

struct Brush : GdiObject {
    Brush() : GdiObject(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<Surface> pattern; // BS_PATTERN: a copy of the bitmap's pixels
    uint32_t pattern_bitmap = 0;      // the bitmap's handle value, for GetObject
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(OBJ_BITMAP) {}
    std::shared_ptr<Surface> surface;
    int bits_pixel = 32;
    uint32_t selected_in = 0; // the memory DC it is selected into
};

struct Palette : GdiObject {
    Palette() : GdiObject(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
};

struct RegionObj : GdiObject {
    RegionObj() : GdiObject(OBJ_REGION) {}
    Rgn rgn;
};

struct Font : GdiObject {
    Font() : GdiObject(OBJ_FONT) {}
    LOGFONTA lf{};
};

// GDI's process-wide state, all in one place. Made on first use and never
// destroyed, so that threads still drawing while the process ends find it.
struct FontCache; // font.cpp
struct GdiState {
    std::recursive_mutex mu; // the one lock (see Lock())
    HandleTable<GdiObject> objects;
    uint32_t stock[DEFAULT_GUI_FONT + 2] = {}; // the last: the default bitmap
    std::shared_ptr<Bitmap> default_bitmap;
    KstWindowDcProvider *window_dcs = nullptr;
    KstJournalSink *journal = nullptr;
    KstSysColorProvider sys_colors = nullptr;
    FontCache *fonts = nullptr; // made on first use of a font
};
GdiState &State();

HandleTable<GdiObject> &Objects();
std::shared_ptr<GdiObject> GetObj(uint32_t id, DWORD type);
template <class T> std::shared_ptr<T> Get(uint32_t id, DWORD type) {
    return std::static_pointer_cast<T>(GetObj(id, type));
}
uint32_t StockId(int index);

// ---------------------------------------------------------------- DCs

enum class DcKind { Memory, Screen, Info, Window, Metafile, Printer };

struct MetaRecorder; // metafile_private.h
struct PrintJob;     // printer_private.h

// What SaveDC keeps.
struct DcState {
    int map_mode = MM_TEXT;
    POINT wo{0, 0}, vo{0, 0};
    SIZE we{1, 1}, ve{1, 1};
    COLORREF bk = RGB(255, 255, 255), text = 0;
    int bk_mode = OPAQUE, rop2 = R2_COPYPEN, poly_fill = ALTERNATE, stretch = BLACKONWHITE;
    UINT align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int char_extra = 0;
    POINT brush_org{0, 0};
    POINT cur{0, 0};
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    std::shared_ptr<Palette> palette;
    std::shared_ptr<Bitmap> bitmap;
    uint32_t hpen = 0, hbrush = 0, hfont = 0, hpalette = 0, hbitmap = 0;
    std::optional<Rgn> clip; // device units, relative to the DC's origin
};

// DCs live in the object table too (type OBJ_DC), so a DC's id never
// equals an object's.
struct Dc : GdiObject {
    Dc() : GdiObject(OBJ_DC) {}
    DcKind kind = DcKind::Memory;
    DcState st;
    std::vector<DcState> saved;
    std::shared_ptr<Surface> surface; // null for an information context
    POINT origin{0, 0};               // surface position of device (0, 0)
    std::optional<Rgn> visible;       // window DCs: visible region, device units
    int dpi = 96;
    uint32_t hwnd = 0;
    DWORD window_flags = 0;
    uint32_t id_self = 0;               // this DC's handle (memory DCs)
    std::shared_ptr<MetaRecorder> meta; // metafile DCs: what is recorded
    std::shared_ptr<PrintJob> print;    // printer DCs and ICs: the device and its document

    // Logical to device units and back, with GDI's rounding.
    POINT ToDevice(LONG x, LONG y) const;
    POINT ToLogical(LONG x, LONG y) const;
    // A length along x or y (signs kept).
    LONG DevLenX(LONG len) const;
    LONG DevLenY(LONG len) const;
    RECT ToDeviceRect(const RECT &r) const; // not normalised
    // A device length as a logical one (magnitude).
    LONG LogLenX(LONG len) const;
    LONG LogLenY(LONG len) const;
};

std::shared_ptr<Dc> GetDc(HDC hdc);
// GetDeviceCaps for metafile and printer DCs; false where the display's answer holds.
bool DeviceCapsOf(const Dc &dc, int index, int *out);
std::shared_ptr<Dc> GetDrawDc(HDC hdc);  // a DC with pixels (null for an IC), or null
std::shared_ptr<Bitmap> DefaultBitmap(); // the 1 x 1 monochrome bitmap of a new memory DC
uint32_t DefaultBitmapId();

// The device region a DC may draw in now (device units, relative to origin).
Rgn DrawableRegion(const Dc &dc);
// Tells the display what changed (framebuffer surfaces only).
void ReportChange(const Dc &dc, const RECT &device_box);

// Colours: a COLORREF (palette-relative or not) as the surface's pixel.
uint32_t ResolvePixel(const Dc &dc, COLORREF c);
COLORREF ResolveRgb(const Dc &dc, COLORREF c);

// ---------------------------------------------------------------- painting

// A shape being drawn: a bounding box of device pixels, each marked with the
// source it takes (none, brush, pen or the pen's background). Every marked
// pixel is written exactly once.
struct Mask {
    enum : uint8_t { kNone = 0, kBrush = 1, kPen = 2, kPenBack = 3 };
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<uint8_t> m;
    Mask(const RECT &box);
    bool In(int x, int y) const { return x >= x0 && y >= y0 && x < x0 + w && y < y0 + h; }
    void Set(int x, int y, uint8_t v) {
        if (In(x, y))
            m[static_cast<size_t>(y - y0) * w + (x - x0)] = v;
    }
    uint8_t Get(int x, int y) const { return In(x, y) ? m[static_cast<size_t>(y - y0) * w + (x - x0)] : 0; }
    // Marks [x1, x2) of row y.
    void Span(int y, int x1, int x2, uint8_t v);
};

// The clip box a shape's mask needs: the drawable region's box.
RECT MaskBounds(const Dc &dc);

// Writes a mask through the DC's clip with its ROP2, pen and brush.
void PaintMask(Dc &dc, const Mask &mask);
// Brush colour at a device pixel; false where a hatch leaves the background
// alone (transparent mode).
bool BrushPixel(const Dc &dc, const Brush &brush, int x, int y, uint32_t *out);
// Applies a binary raster operation.
uint32_t Rop2(int rop2, uint32_t pen, uint32_t dst);
// Applies a ternary raster operation (rop code's bits 16-23) to 24-bit values.
uint32_t Rop3(uint8_t code, uint32_t pat, uint32_t src, uint32_t dst);

// Fills a device rectangle (either corner first) with a ternary raster
// operation that reads no source.
BOOL PatBltDevice(Dc &dc, const RECT &dev, uint8_t code, const Brush *brush);

// Pen geometry on a DC: device width (1 for cosmetic pens and width 0).
int PenDeviceWidth(const Dc &dc, const Pen &pen);
// Marks a polyline with the DC's pen; closed adds the closing segment, and
// without it the last point is left out, as LineTo does.
void MarkPolyline(const Dc &dc, Mask &mask, const std::vector<POINT> &dev_pts, bool closed);

// Gives a shape's one-pixel outline (the mask's pen pixels) the dashes of a
// styled pen, walking round (cx, cy) counter-clockwise from three o'clock.
// False (and nothing changed) for a solid or wide pen.
bool DashOutline(const Dc &dc, Mask &mask, double cx, double cy, bool filled);

// Shapes as rows of spans, for drawing and for regions. Boxes are device
// pixels, right and bottom excluded.
void EllipseRows(const RECT &box, int y, int *x1, int *x2); // x2 exclusive; x1 >= x2 for none
void PolygonRows(const std::vector<std::vector<POINT>> &figures, int fill_mode, int y, std::vector<Span> *out);
void RoundRectRows(const RECT &box, int ew, int eh, int y, int *x1, int *x2);

// The colour table of 4- and 8-bit DIBs made from colour bitmaps: the 16
// standard colours, then (8 bits) a 6 x 6 x 6 cube and greys; and the entry
// nearest to a colour.
std::vector<RGBQUAD> StandardDibTable(UINT bits);
int NearestDibEntry(const std::vector<RGBQUAD> &table, uint8_t r, uint8_t g, uint8_t b);

// ---------------------------------------------------------------- journal

void Journal(const Dc &dc, uint32_t hdc, KstJournalKind kind, std::vector<POINT> pts, COLORREF color, DWORD rop,
             const std::string &text = std::string());

// ---------------------------------------------------------------- fonts (font.cpp)

// A font made concrete for one device size: the face, its pixel size and
// metrics in device pixels, and the hinted advance of every 1252 byte.
struct RealFont {
    void *face = nullptr; // FT_Face
    int em = 0;           // pixels per em, vertical
    int em_x = 0;         // pixels per em, horizontal (lfWidth)
    double angle = 0;     // escapement, radians, counter-clockwise
    TEXTMETRICA tm{};     // device pixels
    int adv[256] = {};
    int underline_pos = 0, underline_size = 1; // below the baseline, pixels
    int strike_pos = 0, strike_size = 1;       // above the baseline, pixels
    std::string face_name;                     // as the caller named it, or the matched family
    std::string file;                          // the face's font file and its index there
    int file_index = 0;
    // Upright glyphs already rendered at this size, by glyph index: each
    // row's set pixels as offsets from the origin.
    struct Glyph {
        int left = 0, top = 0; // of the bitmap, from the pen position (top upwards)
        int width = 0, rows = 0;
        std::vector<uint8_t> on; // rows x width, 1 where set
        bool ok = false;
    };
    std::unordered_map<uint32_t, Glyph> glyphs;
};

// The DC's selected font made concrete (null only when no face at all can
// be loaded). Call under GDI's lock.
std::shared_ptr<RealFont> Realize(const Dc &dc);
// Selects the font's sizes on its face before rendering glyphs.
void PrepareFace(const RealFont &f);
// A second face of the font's file for text printed into PDF (FT_Face,
// null when it cannot be opened), kept to the end of the process. The
// PDF writer keeps its own idea of the face's size: it must never see the
// sizes and transforms the rendering sets on f.face.
void *TextLayerFace(const RealFont &f);
// The Unicode value of a 1252 byte.
uint32_t UnicodeOf(unsigned char c);

} // namespace kst::gdi
