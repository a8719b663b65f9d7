// Pictures drawn (picture_draw.h).
#include "chart/draw/picture_draw.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chart/draw/primitives.h"
#include "chart/draw/series_points.h"
#include "chart/core/engine.h"
#include "chart/draw/mapping.h"
#include "chart/layout/series_records.h"
#include "chart/store/picture_store.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "zglo11/zglo11_context.h"

namespace {

// Series record body: the picture layout and units.
constexpr uint32_t kPictureLayout = 13, kPictureUnits = 14;
// Bitmap header fields.
constexpr uint32_t kBitmapWidth = 4, kBitmapHeight = 8, kBitmapLineBytes = 12, kBitmapPlanes = 16,
                   kBitmapBitsPixel = 18;
constexpr int32_t kLargestSide = 32767;
// Saved states are restored by their relative level: a metafile being
// recorded keeps the restore, which plays back on another context.
constexpr INT kLastSaved = -1;

// The native context of the current drawing context.
HDC NativeDc(ChtInstance *chart) {
    WGLContext *context = chDrawState().context;
    return chart && context ? WGLGetNativeContext(context) : HDC();
}

// The native-drawing bracket: the context's state saved and restored.
struct NativeBracket {
    HDC dc;
    INT saved;
    explicit NativeBracket(HDC native) : dc(native), saved(native ? SaveDC(native) : 0) {}
    ~NativeBracket() {
        if (saved)
            RestoreDC(dc, kLastSaved);
    }
    NativeBracket(const NativeBracket &) = delete;
    NativeBracket &operator=(const NativeBracket &) = delete;
};

// The chart's coordinates in device units (the coordinate mapping).
ChtRect32 ToDevice(HDC, const ChtRect32 &r) {
    const ChtPoint32 a = chEngineToDevice({r.left, r.top}), b = chEngineToDevice({r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

POINT PointToDevice(HDC, int32_t x, int32_t y) {
    const ChtPoint32 p = chEngineToDevice({x, y});
    return {p.x, p.y};
}

// A bitmap picture built from its header and bits; null when the slot has
// no bytes or its header does not describe bits it holds in a form the
// platform takes (one plane of 1, 24 or 32 bits per pixel, rows of the
// platform's width).
HBITMAP MakeBitmap(const ChtPictureSlot &slot, int32_t *width, int32_t *height) {
    if (!slot.data || slot.size < CHT_PICTURE_BITMAP_HEADER)
        return HBITMAP();
    const uint8_t *h = slot.data;
    const int32_t w = int32_t(chGet32(h + kBitmapWidth)), ht = int32_t(chGet32(h + kBitmapHeight));
    const int64_t line = int32_t(chGet32(h + kBitmapLineBytes));
    const uint16_t planes = chGet16(h + kBitmapPlanes), bpp = chGet16(h + kBitmapBitsPixel);
    if (w <= 0 || ht <= 0 || w > kLargestSide || ht > kLargestSide || planes != 1 ||
        (bpp != 1 && bpp != 24 && bpp != 32))
        return HBITMAP();
    const int64_t stride = (int64_t(w) * bpp + 15) / 16 * 2;
    if (line != stride || stride * ht > int64_t(slot.size - CHT_PICTURE_BITMAP_HEADER))
        return HBITMAP();
    BITMAP bm = {};
    bm.bmType = 0;
    bm.bmWidth = w;
    bm.bmHeight = ht;
    bm.bmWidthBytes = LONG(line);
    bm.bmPlanes = planes;
    bm.bmBitsPixel = bpp;
    // The stored bits pointer means nothing: the bits follow the header.
    bm.bmBits = const_cast<uint8_t *>(h + CHT_PICTURE_BITMAP_HEADER);
    *width = w;
    *height = ht;
    return CreateBitmapIndirect(&bm);
}

// A metafile picture's bits copied into a movable global block and made a
// metafile; 333 when there is no memory. No bits: no metafile, 0.
struct Metafile {
    HGLOBAL block = HGLOBAL();
    HMETAFILE metafile = HMETAFILE();
    int32_t Make(const ChtPictureSlot &slot) {
        if (!slot.data || slot.size <= CHT_PICTURE_METAFILE_HEADER)
            return 0;
        const uint32_t bytes = slot.size - CHT_PICTURE_METAFILE_HEADER;
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        void *bits = block ? GlobalLock(block) : nullptr;
        if (!bits)
            return CHT_ERR_NO_MEMORY;
        std::memcpy(bits, slot.data + CHT_PICTURE_METAFILE_HEADER, bytes);
        metafile = SetMetaFileBitsEx(bytes, static_cast<const BYTE *>(bits));
        return 0;
    }
    ~Metafile() {
        if (metafile)
            DeleteMetaFile(metafile);
        if (block) {
            GlobalUnlock(block);
            GlobalFree(block);
        }
    }
};

// The whole bitmap stretched onto a device rectangle (a plain copy).
void StretchBitmap(HDC dc, HBITMAP bitmap, int32_t bw, int32_t bh, int32_t x, int32_t y, int32_t w, int32_t h) {
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    StretchBlt(dc, x, y, w, h, memory, 0, 0, bw, bh, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

const ChtPictureSlot *SeriesSlot(ChtInstance *chart, const ChtSeriesRecord *series) {
    return chPictureSlot(chart, chSeriesPictureNumber(chart, series->number));
}

uint8_t SeriesLayout(ChtInstance *chart, const ChtSeriesRecord *series) {
    return chart->stored_objects && series->number < CHT_SERIES_COUNT
               ? chart->stored_objects->series[series->number][kPictureLayout]
               : 0;
}

// Bitmap copies: u device units along the bar each, the full cross size
// across, from the bar's bottom (left) end; laid end to end. The last may
// reach beyond the bar's end.
void StackBitmap(ChtInstance *chart, HDC dc, const ChtPictureSlot &slot, const ChtRect32 &r,
                 const ChtSeriesRecord *series, bool horizontal) {
    int32_t bw = 0, bh = 0;
    HBITMAP bitmap = MakeBitmap(slot, &bw, &bh);
    if (!bitmap)
        return;
    const ChtRect32 d = ToDevice(dc, r);
    const int32_t w = d.right - d.left;
    int32_t h = d.bottom - d.top;
    const bool flipped = h < 0;
    if (flipped)
        h = -h;
    const int32_t unit_length = chPictureUnitLength(0.0, series, horizontal);
    const POINT origin = PointToDevice(dc, 0, 0);
    const POINT along = horizontal ? PointToDevice(dc, unit_length, 0) : PointToDevice(dc, 0, unit_length);
    // The device step of one unit length: along x for horizontal bars; for
    // vertical ones from logical (0, u) to (0, 0), up the bar.
    const int32_t step = horizontal ? along.x - origin.x : origin.y - along.y;
    int32_t u = std::abs(step);
    if (SeriesLayout(chart, series) == CHT_PICTURE_STACKED)
        u = horizontal ? int32_t(int64_t(h) * bw / bh) : int32_t(int64_t(w) * bh / bw);
    if (u <= 0)
        u = 1;
    const int32_t length = horizontal ? w : h;
    const int32_t count = length / u + 1;
    // Without a step (a mapping that shrinks it to nothing): rightwards, or up.
    const int32_t advance = step < 0 || (step == 0 && !horizontal) ? -u : u;
    int32_t copy_w = horizontal ? u : w, copy_h = horizontal ? h : u;
    if (flipped)
        copy_h = -copy_h;
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        int32_t x = d.left, y = d.bottom - copy_h;
        for (int32_t i = 0; i < count; ++i) {
            StretchBlt(dc, x, y, copy_w, copy_h, memory, 0, 0, bw, bh, SRCCOPY);
            if (horizontal)
                x += advance;
            else
                y += advance;
        }
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DeleteObject(bitmap);
}

// Metafile copies: the picture units' length along the bar each, played
// with the viewport moved from copy to copy, cut at the bar's edges.
int32_t StackMetafile(HDC dc, const ChtPictureSlot &slot, const ChtRect32 &r, const ChtSeriesRecord *series,
                      bool horizontal) {
    Metafile m;
    if (const int32_t rc = m.Make(slot))
        return rc;
    if (!m.metafile)
        return 0;
    const int32_t u = chPictureUnitLength(0.0, series, horizontal);
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    const int32_t copy_w = horizontal ? u : w, copy_h = horizontal ? h : u;
    const int32_t count = (horizontal ? w : h) / u + 1;
    SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, copy_w, copy_h, nullptr);
    int32_t x = r.left, y = r.bottom - copy_h;
    SetViewportOrgEx(dc, x, y, nullptr);
    HRGN clip = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    if (clip)
        SelectClipRgn(dc, clip);
    for (int32_t i = 0; i < count; ++i) {
        PlayMetaFile(dc, m.metafile);
        if (horizontal)
            x += u;
        else
            y -= u;
        SetViewportOrgEx(dc, x, y, nullptr);
    }
    RestoreDC(dc, kLastSaved);
    if (clip)
        DeleteObject(clip);
    return 0;
}

} // namespace

int32_t chDrawPicture(uint32_t number, const ChtRect32 &rect) {
    ChtInstance *chart = chCurrentChart();
    const ChtPictureSlot *slot = chPictureSlot(chart, number);
    const HDC dc = NativeDc(chart);
    if (!slot || !dc)
        return 0;
    switch (slot->kind) {
    case CHT_PICTURE_BITMAP: {
        int32_t bw = 0, bh = 0;
        HBITMAP bitmap = MakeBitmap(*slot, &bw, &bh);
        if (!bitmap)
            return 0;
        const ChtRect32 d = ToDevice(dc, rect);
        StretchBitmap(dc, bitmap, bw, bh, d.left, d.top, d.right - d.left, d.bottom - d.top);
        DeleteObject(bitmap);
        return 0;
    }
    case CHT_PICTURE_METAFILE: {
        Metafile m;
        if (const int32_t rc = m.Make(*slot))
            return rc;
        if (!m.metafile)
            return 0;
        // The rectangle's own coordinates as the viewport.
        SaveDC(dc);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetViewportExtEx(dc, rect.right - rect.left, rect.bottom - rect.top, nullptr);
        SetViewportOrgEx(dc, rect.left, rect.top, nullptr);
        PlayMetaFile(dc, m.metafile);
        RestoreDC(dc, kLastSaved);
        return 0;
    }
    default: // enhanced metafiles: the platform plays none
        return 0;
    }
}

int32_t chDrawSeriesPicture(const ChtRect32 &rect, const ChtSeriesRecord *series) {
    ChtInstance *chart = chCurrentChart();
    if (!chart || !series)
        return 0;
    if (SeriesLayout(chart, series) == CHT_PICTURE_STRETCHED)
        return chDrawPicture(chSeriesPictureNumber(chart, series->number), rect);
    return chDrawStackedPicture(rect, series);
}

int32_t chDrawStackedPicture(const ChtRect32 &rect, const ChtSeriesRecord *series) {
    ChtInstance *chart = chCurrentChart();
    const ChtPictureSlot *slot = chart && series ? SeriesSlot(chart, series) : nullptr;
    const HDC dc = NativeDc(chart);
    if (!slot || !dc)
        return 0;
    const bool horizontal = !chCategoriesAcross(chart);
    NativeBracket bracket(dc);
    switch (slot->kind) {
    case CHT_PICTURE_METAFILE:
        return StackMetafile(dc, *slot, rect, series, horizontal);
    case CHT_PICTURE_BITMAP:
        StackBitmap(chart, dc, *slot, rect, series, horizontal);
        return 0;
    default: // enhanced metafiles: the platform plays none
        return 0;
    }
}

int32_t chPictureUnitLength(double start, const ChtSeriesRecord *series, bool horizontal) {
    (void)horizontal; // the axis knows its direction
    ChtInstance *chart = chCurrentChart();
    if (!chart || !series || !chart->stored_objects || series->number >= CHT_SERIES_COUNT)
        return 1;
    const ChtAxisRecord &axis = chart->axes[chSeriesValueAxis(chart, series)];
    const double units = chGetReal(chart->stored_objects->series[series->number] + kPictureUnits);
    if (chIsLogAxis(axis))
        start = 1.0;
    const int32_t p1 = chValueCoordinate(axis, start, false);
    const int32_t p2 = chValueCoordinate(axis, start + units, false);
    return p1 == p2 ? 1 : std::abs(p2 - p1);
}

bool chBarShowsPicture(ChtInstance *chart, const ChtSeriesRecord *series) {
    return chart && series && !chThreeD(chart) && chSeriesPictureNumber(chart, series->number) != 0;
}
