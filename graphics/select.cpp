// Selecting the render data's pen, brush and drop-shadow brush into the
// current device data's native context through the caches; black-and-white
// printer colours; releasing the selections to the caches.
#include "outside/zvbkgr/zvbkgr_patterns.h"
#include "graphics/zgl_hooks.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "zglo11/zglo11_cache.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr int32_t kOSVersion = 8;
constexpr int32_t kOSVersion2 = 2;
constexpr int32_t kPostScriptPassThrough = 4115;
constexpr uint32_t kWhite = 0x02FFFFFF;
constexpr uint32_t kBlack = 0x02000000;
constexpr uint32_t kGeometricPen = PS_GEOMETRIC | PS_JOIN_MITER | PS_ENDCAP_FLAT; // 0x12200
constexpr int32_t kLibraryDrawn = -1;
constexpr uint32_t kSolidKind = 1;
constexpr uint32_t kFirstPattern = 3;
constexpr int32_t kPatternSize = 8;
constexpr uint16_t kShiftFlags = 0xA0; // 0x80 darker, 0x20 lighter

WGLDCData *Current(WGLContext *c) { return c && c->device ? c->device->current : nullptr; }

// The platform pen style of an edge style, or kLibraryDrawn for the styles
// the dash renderer draws.
int32_t PenStyle(uint32_t edge) {
    switch (edge) {
    case 0:
        return PS_SOLID;
    case 1:
        return PS_DOT;
    case 12:
        return PS_DASHDOTDOT;
    case 13:
        return PS_DASHDOT;
    case 19:
        return PS_DASH;
    case 25:
        return PS_NULL;
    default:
        return kLibraryDrawn;
    }
}

void SetBG(WGLContext *c, WGLDCData *d, int16_t mode) {
    if (d->ops && d->ops->SetBGMode)
        d->ops->SetBGMode(c, mode);
}

// Selects a cached object, moving the locks: the previous object's entry
// loses one, a found entry gains one (an added one holds its lock already).
void Select(WGLDCData *d, WGPCache *cache, uint32_t handle, bool found, uint32_t *shadow) {
    if (handle == *shadow)
        return;
    HGDIOBJ previous = SelectObject(d->native, HGDIOBJ::FromValue(handle));
    if (previous) {
        WGPFree(cache, *shadow);
        if (found) {
            for (int32_t i = 0; cache && i < cache->count; ++i)
                if (cache->entries[i].handle == handle) {
                    ++cache->entries[i].locks;
                    break;
                }
        }
        *shadow = handle;
    }
}

} // namespace

ZGL_API int32_t wgpiGetOSVersion(void) { return kOSVersion; }

ZGL_API int32_t wgpiSpecialEdgeType(WGLContext *c, int32_t mode) {
    const WSMsStyleData *rd = c ? c->render_data : nullptr;
    if (!rd)
        return 0;
    const uint32_t t = rd->edge_dashed & 0xFF, w = rd->edge_width & 0xFF;
    if (t == 5 || t == 18 || t == 20)
        return 1;
    const bool memory = c->device && c->device->current_slot == WGL_SLOT_MEMORY;
    if (w > 1 && (memory || (t != WGP_EDGE_SOLID && t != WGP_EDGE_NONE)))
        return 1;
    return mode == 1 && t != WGP_EDGE_SOLID && t != WGP_EDGE_NONE ? 1 : 0;
}

ZGL_API int32_t wgpiGetPrnTechnology(HDC native) {
    if (!native)
        return 0;
    int32_t query = kPostScriptPassThrough;
    return Escape(native, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), nullptr) > 0 ? 1 : 0;
}

ZGL_API void wgpiPrinterHackBrushColors(WGLContext *c, uint32_t *fg, uint32_t *bg) {
    WGLDCData *d = Current(c);
    if (!d || d->kind != WGLDC_PRINTER || wgpiGetPrnTechnology(d->native) || !wgpiIsBlackAndWhitePrinter(c))
        return;
    auto luminance = [](uint32_t rgb) {
        return 3 * static_cast<int32_t>(rgb & 0xFF) + 6 * static_cast<int32_t>((rgb >> 8) & 0xFF) +
               static_cast<int32_t>((rgb >> 16) & 0xFF);
    };
    if (luminance(*bg) < luminance(*fg)) {
        *fg = kWhite;
        *bg = kBlack;
    } else {
        *fg = kBlack;
        *bg = kWhite;
    }
}

ZGL_API void wgpiPatternBits(int32_t pattern, uint8_t rows[8]) {
    // The background library's pictures, so the screen shows what printers show.
    zvbkgr::ScreenPattern(pattern, rows);
}

ZGL_API void wgpSelectEdge(WGLContext *c, uint32_t flags) {
    WGLDCData *d = Current(c);
    const WSMsStyleData *rd = c ? c->render_data : nullptr;
    if (!d || !d->native || !rd)
        return;
    const uint32_t dashed = rd->edge_dashed & 0xFF;
    if (d->shadow.bk_mode != TRANSPARENT && dashed != WGP_EDGE_SOLID && dashed != WGP_EDGE_NONE)
        SetBG(c, d, TRANSPARENT);
    uint32_t style = (flags & WGP_EDGE_FLAG_NONE) ? WGP_EDGE_NONE : dashed;
    uint32_t colour = 0, width = 0, type = WGP_PEN_NONE;
    if (style != WGP_EDGE_NONE) {
        colour = WGLGetColorRef(c, static_cast<uint16_t>(rd->edge_fg), 0);
        width = (flags & WGP_EDGE_FLAG_UNSCALED)
                    ? (rd->edge_width & 0xFF)
                    : (rd->edge_width & 0xFF) * static_cast<uint32_t>(d->logical_resolution) / WGL_LOGICAL_RESOLUTION;
        type = WGP_PEN_COSMETIC;
    }
    if ((flags & WGP_EDGE_FLAG_FILL_COLOUR) && style == WGP_EDGE_NONE) {
        style = WGP_EDGE_SOLID;
        colour = WGLGetColorRef(c, static_cast<uint16_t>(rd->fill_pattern == 1 ? rd->fill_fg : rd->fill_bg), 0);
        width = 0;
        type = WGP_PEN_COSMETIC;
    }
    const int32_t pen_style = style == WGP_EDGE_NONE ? PS_NULL : PenStyle(style);
    if (style != WGP_EDGE_NONE && pen_style != kLibraryDrawn) {
        const bool special = wgpiSpecialEdgeType(c, 0) != 0;
        if (d->kind == WGLDC_METAFILE) {
            type = WGP_PEN_COSMETIC;
            if (wgpiGetOSVersion() == kOSVersion2)
                width = 1;
        } else {
            type = special && (pen_style != PS_SOLID || width > 1) ? WGP_PEN_GEOMETRIC : WGP_PEN_COSMETIC;
        }
    }
    const int32_t key[4] = {static_cast<int32_t>(style), static_cast<int32_t>(colour), static_cast<int32_t>(width),
                            static_cast<int32_t>(type)};
    WGPCache *cache = zgl::State().pen_cache;
    uint32_t pen = WGPFindMatch(cache, key, nullptr);
    const bool found = pen != 0;
    if (!pen) {
        if (style == WGP_EDGE_NONE) {
            pen = GetStockObject(NULL_PEN).Value();
            WGPAddValue(cache, key, pen, WGP_ENTRY_STOCK);
        } else if (pen_style == kLibraryDrawn) {
            pen = GetStockObject(BLACK_PEN).Value(); // drawn by the dash renderer; not cached
        } else {
            HPEN made = nullptr;
            if (type == WGP_PEN_GEOMETRIC) {
                LOGBRUSH brush = {BS_SOLID, colour, 0};
                made = ExtCreatePen(kGeometricPen, width, &brush, 0, nullptr);
            } else {
                made = CreatePen(pen_style, static_cast<INT>(width), colour);
            }
            if (made) {
                pen = made.Value();
                WGPAddValue(cache, key, pen, 0);
            } else {
                pen = GetStockObject(BLACK_PEN).Value();
            }
        }
    }
    Select(d, cache, pen, found, &d->shadow.pen);
}

ZGL_API void wgpSelectFill(WGLContext *c, uint32_t flags) {
    WGLDCData *d = Current(c);
    const WSMsStyleData *rd = c ? c->render_data : nullptr;
    if (!d || !d->native || !rd)
        return;
    if ((flags & WGP_FILL_WANTED) && d->shadow.bk_mode != OPAQUE)
        SetBG(c, d, OPAQUE);
    const uint32_t p = rd->fill_pattern & 0xFF;
    const uint16_t shift = static_cast<uint16_t>(flags & kShiftFlags);
    uint32_t kind = 0, fg = 0, bg = 0;
    if ((flags & WGP_FILL_WANTED) && p > 2) {
        kind = p + d->pattern_key_offset;
        fg = WGLGetColorRef(c, static_cast<uint16_t>(rd->fill_fg), shift);
        bg = WGLGetColorRef(c, static_cast<uint16_t>(rd->fill_bg), shift);
        wgpiPrinterHackBrushColors(c, &fg, &bg);
        if (d->shadow.text_color != fg) {
            SetTextColor(d->native, fg);
            d->shadow.text_color = fg;
        }
        if (d->shadow.bk_color != bg) {
            SetBkColor(d->native, bg);
            d->shadow.bk_color = bg;
        }
    } else if ((flags & WGP_FILL_WANTED) && p != 0) {
        kind = kSolidKind;
        fg = bg = WGLGetColorRef(c, static_cast<uint16_t>(p == 1 ? rd->fill_fg : rd->fill_bg), shift);
    }
    const int32_t key[4] = {static_cast<int32_t>(kind), static_cast<int32_t>(fg), static_cast<int32_t>(bg), 0};
    WGPCache *cache = zgl::State().brush_cache;
    uint32_t entry_flags = 0;
    uint32_t brush = WGPFindMatch(cache, key, &entry_flags);
    const bool found = brush != 0;
    if (!brush) {
        HBRUSH made = nullptr;
        if (kind >= kFirstPattern) {
            uint8_t rows[kPatternSize];
            wgpiPatternBits(static_cast<int32_t>(p), rows);
            uint8_t bits[kPatternSize * 2] = {}; // rows are word-aligned
            for (int32_t y = 0; y < kPatternSize; ++y)
                bits[y * 2] = rows[y];
            HBITMAP bitmap = CreateBitmap(kPatternSize, kPatternSize, 1, 1, bits);
            if (bitmap) {
                made = CreatePatternBrush(bitmap);
                DeleteObject(bitmap);
            }
            entry_flags = WGP_ENTRY_PATTERN;
        } else if (kind == 0) {
            made = HBRUSH::FromValue(GetStockObject(NULL_BRUSH).Value());
            entry_flags = WGP_ENTRY_STOCK;
        } else {
            made = CreateSolidBrush(fg);
            entry_flags = 0;
        }
        if (made) {
            brush = made.Value();
            WGPAddValue(cache, key, brush, entry_flags);
        } else {
            brush = GetStockObject(WHITE_BRUSH).Value();
            entry_flags = 0;
        }
    }
    const uint32_t before = d->shadow.brush;
    Select(d, cache, brush, found, &d->shadow.brush);
    if ((entry_flags & WGP_ENTRY_PATTERN) && before != d->shadow.brush && wgpiGetOSVersion() != kOSVersion2) {
        UnrealizeObject(HGDIOBJ::FromValue(brush));
        SetBrushOrgEx(d->native, d->brush_x % kPatternSize, d->brush_y % kPatternSize, nullptr);
        SelectObject(d->native, HGDIOBJ::FromValue(brush));
    }
}

ZGL_API void wgpSelectShadow(WGLContext *c) {
    WSMsStyleData *rd = c ? c->render_data : nullptr;
    if (!rd)
        return;
    const uint32_t pattern = rd->fill_pattern, fg = rd->fill_fg, bg = rd->fill_bg;
    rd->fill_pattern = rd->shadow_pattern;
    rd->fill_fg = rd->shadow_fg;
    rd->fill_bg = rd->shadow_bg;
    wgpSelectFill(c, WGP_FILL_WANTED);
    rd->fill_pattern = pattern;
    rd->fill_fg = fg;
    rd->fill_bg = bg;
}

namespace zgl {

// Releases the data's pen and brush to their caches (wgpiFlushDC).
void ReleaseSelections(WGLDCData *d) {
    WGPFree(State().pen_cache, d->shadow.pen);
    WGPFree(State().brush_cache, d->shadow.brush);
}

} // namespace zgl
