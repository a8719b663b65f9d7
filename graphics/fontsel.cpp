// Font selection: pixel heights, face-name replacement, native font
// creation with retries, the per-device font caches with their metrics and
// width tables, text extents from the width tables, and the optional trace
// file "fontmap.log".
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/draw_private.h"
#include "graphics/zgl_hooks.h"
#include "graphics/zgl_state.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/user/paint.h"
#include "zglo11/zglo11_colors.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_fonts.h"
#include "zglo11/zglo11_fontsel.h"
#include "zglo11/zglo11_styles.h"
#include "zglo11/zglo11_text.h"

namespace {

constexpr int32_t kSizeScale = 23040; // 1/32 point at ten times the dots per inch
constexpr uint16_t kIdMask = 0x1FFF;
constexpr uint16_t kSlot4Dropped = 0x0300;
constexpr uint16_t kDrawnByText = WGP_ATTR_UNDERLINE | WGP_ATTR_STRIKEOUT;
constexpr int32_t kBoldWeight = 700;
constexpr int32_t kNormalWeight = 400;
constexpr int32_t kOutPrecisionBits = 7; // OR'd into every class
constexpr uint32_t kTranslatable = WFM_FLAG_SANS | WFM_FLAG_SERIF | 0x40;
constexpr int32_t kDeviceRaster = WFM_KIND_DEVICE | WFM_KIND_RASTER;
constexpr int32_t kCharCount = 256;
constexpr int32_t kErrNoMemory = 8;
constexpr const char *kTraceFile = "fontmap.log";
constexpr const char *kDefaultFace = "Arial";
constexpr uint32_t kPreExtentFlags =
    WGP_TEXT_NO_ALIGN | WGP_TEXT_NO_COLOUR | WGP_TEXT_MEASURE | WGP_TEXT_NO_ROTATION; // 27

struct NamePair {
    const char *from, *to;
};
const NamePair kWK3Names[] = {{"SWISS", "Arial"}, {"DUTCH", "Tms Rmn"}, {"XSYM", "Symbol"}};
const NamePair kPrinterNames[] = {{"Arial MT", "Arial"},
                                  {"TimesNewRomanPS", "Times New Roman"},
                                  {"Courier New", "Courier"},
                                  {"MS Sans Serif", "Arial"},
                                  {"MS Serif", "Times New Roman"}};

const char *Lookup(const NamePair *table, size_t n, const char *name) {
    for (size_t i = 0; name && i < n; ++i)
        if (std::strcmp(table[i].from, name) == 0)
            return table[i].to;
    return nullptr;
}

bool PrinterLike(const WGLDCData *d) { return d->kind == WGLDC_PRINTER || d->kind == WGLDC_PREVIEW; }

WGPFontCache *NewCache() {
    auto *c = new WGPFontCache{};
    c->capacity = WGP_FONT_CACHE_SIZE;
    c->current = -1;
    return c;
}

void EmptyEntry(WGPFontEntry &e) {
    if (e.font && !(e.flags & WGP_FONT_STOCK))
        DeleteObject(e.font);
    delete[] e.widths;
    e = WGPFontEntry{};
    for (uint16_t &k : e.key)
        k = WGP_FONT_EMPTY_KEY;
}

std::string TracePath() {
    char dir[MAX_PATH] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
    std::string path = n > 0 && n < sizeof dir ? std::string(dir) : std::string(".");
    return path + "/" + kTraceFile;
}

// Appends one line to the trace file (made when missing); a line that
// cannot be written is left out.
void Trace(const WGLDCData *d, const char *requested, const char *used, uint32_t size, int32_t height) {
    char line[3 * MAX_PATH];
    const int n = std::snprintf(line, sizeof line, "%c %s --> %s   %3.4f pts (%d)  \n", '0' + (d->kind & 0xFF),
                                requested, used, size * 0.03125, static_cast<int>(height));
    if (n <= 0)
        return;
    const DWORD length = static_cast<DWORD>(std::min<size_t>(static_cast<size_t>(n), sizeof line - 1));
    HANDLE f = CreateFileA(TracePath().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    if (SetFilePointer(f, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER)
        WriteFile(f, line, length, &written, nullptr);
    CloseHandle(f);
}

WGPFontCache *CacheOf(WGLDCData *d) {
    if (!d->font_cache)
        WGPInitFontCache(d);
    return static_cast<WGPFontCache *>(d->font_cache);
}

void ReadMetrics(WGLContext *c, HFONT font, TEXTMETRICA *tm) {
    *tm = TEXTMETRICA{};
    HDC ic = wgpGetSafeIC(c);
    bool released = false;
    if (!ic) {
        ic = GetDC(nullptr);
        released = true;
    }
    if (!ic)
        return;
    HGDIOBJ old = SelectObject(ic, font);
    GetTextMetricsA(ic, tm);
    if (old)
        SelectObject(ic, old);
    if (released)
        ReleaseDC(nullptr, ic);
}

struct InstallHooks {
    InstallHooks() {
        zgl::LibraryHooks &h = zgl::Hooks();
        h.InitFontCache = WGPInitFontCache;
        h.TermFontCache = [](WGLDCData *d) {
            WGPTermFontCache(static_cast<WGPFontCache *>(d->font_cache));
            d->font_cache = nullptr;
            wgpiDCFreeFontShortCuts(d);
        };
    }
} install_hooks;

} // namespace

// ---- The cache -------------------------------------------------------------------

ZGL_API void WGPInitFontCache(WGLDCData *d) {
    if (!d || d->font_cache)
        return;
    WGPFontCache *cache;
    if (PrinterLike(d)) {
        cache = NewCache();
    } else {
        zgl::ZglState &s = zgl::State();
        if (!s.font_cache) {
            s.font_cache = NewCache();
            s.font_trace = GetFileAttributesA(TracePath().c_str()) != INVALID_FILE_ATTRIBUTES;
        }
        cache = s.font_cache;
    }
    ++cache->refs;
    d->font_cache = cache;
}

ZGL_API void WGPTermFontCache(WGPFontCache *cache) {
    if (!cache || --cache->refs > 0)
        return;
    for (int32_t i = 0; i < cache->used; ++i)
        EmptyEntry(cache->entries[i]);
    if (zgl::State().font_cache == cache)
        zgl::State().font_cache = nullptr;
    delete cache;
}

ZGL_API HFONT WGPFindFontMatch(WGPFontCache *cache, const uint16_t key[4]) {
    if (!cache)
        return nullptr;
    auto hit = [&](int32_t i) {
        WGPFontEntry &e = cache->entries[i];
        if (!e.font || std::memcmp(e.key, key, sizeof e.key) != 0)
            return false;
        cache->current = i;
        e.stamp = ++cache->counter;
        return true;
    };
    if (cache->current >= 0 && hit(cache->current))
        return cache->entries[cache->current].font;
    for (int32_t i = 0; i < cache->used; ++i)
        if (hit(i))
            return cache->entries[i].font;
    return nullptr;
}

ZGL_API uint16_t WGPFindFontFree(WGPFontCache *cache) {
    if (!cache)
        return WGP_FONT_NONE;
    if (!cache->full) {
        for (int32_t i = 0; i < cache->used; ++i)
            if (!cache->entries[i].font)
                return static_cast<uint16_t>(i);
        if (cache->used < cache->capacity)
            return static_cast<uint16_t>(cache->used++);
    }
    cache->full = 1;
    return WGP_FONT_NONE;
}

ZGL_API int32_t WGPFindFontDel(WGPFontCache *cache) {
    if (!cache)
        return -1;
    int32_t best = -1;
    for (int32_t i = 0; i < cache->used; ++i) {
        const WGPFontEntry &e = cache->entries[i];
        if (i == cache->current || !e.font || e.selections != 0)
            continue;
        if (best < 0 || e.stamp < cache->entries[best].stamp)
            best = i;
    }
    if (best >= 0) {
        EmptyEntry(cache->entries[best]);
        cache->full = 0;
    }
    return best;
}

ZGL_API uint16_t WGPAddFontValue(WGPFontCache *cache, const uint16_t key[4], HFONT font, uint32_t flags,
                                 const TEXTMETRICA *metrics) {
    uint16_t i = WGPFindFontFree(cache);
    if (i == WGP_FONT_NONE) {
        const int32_t freed = WGPFindFontDel(cache);
        if (freed < 0)
            return WGP_FONT_NONE;
        i = static_cast<uint16_t>(freed);
    }
    WGPFontEntry &e = cache->entries[i];
    e = WGPFontEntry{};
    e.font = font;
    e.flags = flags | (metrics ? WGP_FONT_METRICS : 0);
    std::memcpy(e.key, key, sizeof e.key);
    if (metrics)
        e.metrics = *metrics;
    e.stamp = ++cache->counter;
    cache->current = i;
    return i;
}

ZGL_API void WGPFreeFont(WGPFontCache *cache, HFONT font, int32_t take_current) {
    if (!cache)
        return;
    if (take_current && cache->current >= 0)
        ++cache->entries[cache->current].selections;
    if (!font)
        return;
    for (int32_t i = 0; i < cache->used; ++i) {
        WGPFontEntry &e = cache->entries[i];
        if (e.font == font) {
            if (e.selections > 0)
                --e.selections;
            return;
        }
    }
}

// ---- Selection -------------------------------------------------------------------

ZGL_API int32_t wgpiFontPixelHeight(WGLContext *c, uint32_t size, uint32_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d)
        return 1;
    int32_t h = fxp_scale_frac(static_cast<int32_t>(size), d->device_resolution, kSizeScale);
    if (c->text_scale != 0 && c->text_scale != FXP_ONE)
        h = fxp_scale_long(h, c->text_scale);
    if (h < 1)
        h = 1;
    if (!(flags & WGP_TEXT_NO_GLOBAL_SCALE) && c->global_scale_active)
        h = fxp_scale_long(h, c->comb_y);
    return h < 1 ? 1 : h;
}

ZGL_API const char *wgpWK3FontNameMatch(const char *name) {
    return Lookup(kWK3Names, sizeof kWK3Names / sizeof *kWK3Names, name);
}

ZGL_API const char *wgpiPrinterFontName(const char *name) {
    return Lookup(kPrinterNames, sizeof kPrinterNames / sizeof *kPrinterNames, name);
}

namespace {

// Orientations whose text may take a bitmap face (horizontal ones).
bool BitmapOrientation(uint32_t orientation) { return orientation == 1 || orientation == 2 || orientation == 5; }

// The bitmap-face substitution of step one of a selection; true when the
// record now names a bitmap face.
bool Translate(WGLContext *c, const WGLDCData *d, WSMsStyleData *text, int32_t height) {
    const uint32_t classes = text->font_key >> 16;
    if (!(classes & kTranslatable) || PrinterLike(d) || (c->device->flags & WGP_DC_NO_BITMAP_FACES) ||
        !BitmapOrientation(text->text_orientation))
        return false;
    return WSMTranslateFont(text, height) != 0;
}

void SetFace(WSMsStyleData *text, const char *face) {
    const size_t n = strnlen(face, WSM_FACE_LEN - 1);
    std::memmove(text->face, face, n);
    std::memset(text->face + n, 0, WSM_FACE_LEN - n);
}

// The face and precision class of a font that is not in the cache: what the
// device lacks is resolved, printer and system names replaced.
int32_t ChooseFace(WGLContext *c, WGLDCData *d, WSMsStyleData *text, int32_t height, bool translated, int32_t precision,
                   int32_t *platform) {
    if (translated)
        return precision;
    if (!text->face[0])
        SetFace(text, kDefaultFace);
    // The record's font ID, or the face's own when the record's names another.
    int32_t id = static_cast<int32_t>(text->font_key & 0xFFFF);
    const WFMFontEntry *entry = WFMGetFontPtr(id);
    if (!entry || std::strncmp(entry->face, text->face, WSM_FACE_LEN - 1) != 0) {
        int32_t id_flags = 0;
        id = WFMGetFontID(text->face, &id_flags);
    }
    char face[WSM_FACE_LEN];
    int32_t kind = 0;
    if (d->kind == WGLDC_PRINTER) {
        if (WSMFontInstalled(id, height, WFM_KIND_DEVICE) || WSMFontInstalled(id, height, kDeviceRaster)) {
            precision = WGP_CLASS_DEFAULT;
        } else if (!WSMFontInstalled(id, 0, WFM_KIND_SCALABLE)) {
            if (wgpiResolveFaceName(c, 1, text->face, face, platform))
                SetFace(text, face);
            WSMResolveFontName(text->face, height, 1, face, &kind);
            SetFace(text, face);
            precision = kind == WFM_KIND_SCALABLE ? WGP_CLASS_EXACT : WGP_CLASS_PRINTER_SCALABLE;
        }
    } else if (!WSMFontInstalled(id, height, WFM_KIND_RASTER) && !WSMFontInstalled(id, 0, WFM_KIND_SCALABLE)) {
        if (wgpiResolveFaceName(c, 1, text->face, face, platform))
            SetFace(text, face);
        if (wgpiResolveFaceName(c, 0, text->face, face, platform))
            SetFace(text, face);
        WSMResolveFontName(text->face, height, 0, face, &kind);
        SetFace(text, face);
    }
    if (const char *replaced = wgpiPrinterFontName(text->face)) {
        SetFace(text, replaced);
        int32_t id_flags = 0;
        const int32_t new_id = WFMGetFontID(text->face, &id_flags);
        text->font_key = (static_cast<uint32_t>(id_flags) << 16) | (static_cast<uint32_t>(new_id) & 0xFFFF);
        if (const WFMFontEntry *e = WFMGetFontPtr(new_id))
            *platform = e->family;
        if (!Translate(c, d, text, height))
            precision = WGP_CLASS_PRINTER;
        else
            *platform = static_cast<int32_t>(text->family & 0xFFFF);
    }
    return precision;
}

HFONT CreateNative(int32_t height, int32_t rotation, uint16_t bits, bool slot4, int32_t precision, uint32_t platform,
                   const char *face) {
    LOGFONTA lf{};
    lf.lfHeight = -height;
    lf.lfEscapement = rotation;
    lf.lfOrientation = rotation;
    lf.lfWeight = (bits & WGP_ATTR_BOLD) ? kBoldWeight : kNormalWeight;
    lf.lfItalic = (bits & WGP_ATTR_ITALIC) ? 1 : 0;
    lf.lfUnderline = slot4 && (bits & WGP_ATTR_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = slot4 && (bits & WGP_ATTR_STRIKEOUT) ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>((platform >> 8) & 0xFF);
    lf.lfOutPrecision = static_cast<BYTE>(precision | kOutPrecisionBits);
    lf.lfClipPrecision = static_cast<BYTE>(rotation ? CLIP_LH_ANGLES : 0);
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = static_cast<BYTE>(platform & 0xFF);
    const size_t n = strnlen(face, LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, face, n);
    auto create = zgl::State().create_font;
    return create ? create(&lf) : CreateFontIndirectA(&lf);
}

} // namespace

ZGL_API HFONT wgpSelectText(WGLContext *c, const WSMsStyleData *a, uint32_t flags) {
    WGLDCData *d = zgl::CurrentData(c);
    if (!d || !a)
        return nullptr;
    WGPFontCache *cache = CacheOf(d);
    WSMsStyleData text = *a;
    const bool printer_like = PrinterLike(d);
    const bool slot4 = zgl::CurrentSlot(c) == WGL_SLOT_METAFILE;
    const bool no_translation = (c->options & WGP_CTX_NO_TRANSLATE) ||
                                (printer_like && (c->options & WGP_CTX_PRINTER_MEASURE) && (flags & WGP_TEXT_MEASURE));
    const int32_t height = wgpiFontPixelHeight(c, a->text_size, flags);
    uint16_t bits = static_cast<uint16_t>(a->text_face & ~kSlot4Dropped);
    if (!slot4)
        bits = static_cast<uint16_t>(bits & ~kDrawnByText);
    // The rotation follows the orientation (the angle counts only for text at
    // an angle), turned over when the mapping mirrors one axis.
    const bool mirrored = (c->units.x_scale < 0) != (c->units.y_scale < 0);
    int32_t rotation = (flags & WGP_TEXT_NO_ROTATION) ? 0 : (smGetRotation(a, mirrored ? 1 : 0) % 360) * 10;
    rotation %= zgl::kFullCircle;
    const bool translated = !no_translation && rotation == 0 && Translate(c, d, &text, height);
    uint16_t key[4] = {static_cast<uint16_t>((text.font_key & kIdMask) | (translated ? WGP_KEY_TRANSLATED : 0) |
                                             (printer_like ? WGP_KEY_PRINTER : 0) | (rotation ? WGP_KEY_ROTATED : 0)),
                       bits, static_cast<uint16_t>(height), static_cast<uint16_t>(rotation)};
    HFONT font = nullptr;
    bool stock = false;
    for (int32_t attempt = 1; attempt <= WGP_FONT_ATTEMPTS; ++attempt) {
        font = WGPFindFontMatch(cache, key);
        int32_t precision = (key[0] & WGP_KEY_ROTATED)   ? WGP_CLASS_EXACT
                            : (key[0] & WGP_KEY_PRINTER) ? WGP_CLASS_PRINTER
                                                         : WGP_CLASS_DEFAULT;
        if (!font) {
            WSMsStyleData chosen = text;
            int32_t platform = static_cast<int32_t>(text.family & 0xFFFF);
            precision = ChooseFace(c, d, &chosen, height, translated, precision, &platform);
            for (int32_t tries = 0; !font && tries < WGP_FONT_ATTEMPTS; ++tries) {
                font = CreateNative(height, rotation, bits, slot4, precision, static_cast<uint32_t>(platform),
                                    chosen.face);
                if (!font && tries + 1 < WGP_FONT_ATTEMPTS)
                    WGPFindFontDel(cache);
            }
            stock = !font;
            if (stock)
                font = HFONT::FromValue(GetStockObject(SYSTEM_FONT).Value());
            TEXTMETRICA tm;
            ReadMetrics(c, font, &tm);
            WGPAddFontValue(cache, key, font, stock ? WGP_FONT_STOCK : 0, &tm);
            if (zgl::State().font_trace)
                Trace(d, a->face, chosen.face, a->text_size, height);
        }
        const WGPFontEntry *e = cache->current >= 0 ? &cache->entries[cache->current] : nullptr;
        const bool stock_font = stock || (e && e->font == font && (e->flags & WGP_FONT_STOCK));
        if (!stock_font && attempt < WGP_FONT_ATTEMPTS && precision != WGP_CLASS_EXACT && e && e->font == font &&
            e->metrics.tmAscent > height) {
            key[0] |= WGP_KEY_ROTATED; // ask again for a character-height match
            continue;
        }
        break;
    }
    if (flags & WGP_TEXT_MEASURE)
        return font;
    if (!(flags & WGP_TEXT_NO_ALIGN) && d->native) {
        const uint32_t align = wgpTextAlignFlags(a->text_align, a->text_code_d, a->text_orientation);
        if (d->shadow.text_align_h != align || d->shadow.text_align_v != 0) {
            SetTextAlign(d->native, align);
            d->shadow.text_align_h = static_cast<uint16_t>(align);
            d->shadow.text_align_v = 0;
        }
    }
    if (!(flags & WGP_TEXT_NO_COLOUR) && d->native) {
        const uint32_t colour = WGLGetColorRef(c, static_cast<uint16_t>(a->text_color), 0);
        if (d->shadow.text_color != colour) {
            SetTextColor(d->native, colour);
            d->shadow.text_color = colour;
        }
        if (d->shadow.bk_mode != TRANSPARENT) {
            SetBkMode(d->native, TRANSPARENT);
            d->shadow.bk_mode = TRANSPARENT;
        }
    }
    if (d->native && font.Value() != d->shadow.font) {
        const HFONT previous = HFONT::FromValue(d->shadow.font);
        SelectObject(d->native, font);
        d->shadow.font = font.Value();
        WGPFreeFont(cache, previous, 1);
    }
    return font;
}

ZGL_API HFONT wgpGetFontHandle(WGLContext *c) {
    if (!c || !c->render_data)
        return nullptr;
    const uint32_t options = c->options;
    c->options &= ~static_cast<uint32_t>(WGP_CTX_PRINTER_MEASURE);
    HFONT font = wgpSelectText(c, c->render_data, WGP_TEXT_NO_ALIGN | WGP_TEXT_NO_COLOUR | WGP_TEXT_MEASURE);
    c->options = options;
    return font;
}

ZGL_API HDC wgpWinPreExtent(WGLContext *c, const WSMsStyleData *a, HFONT *font) {
    HFONT f = wgpSelectText(c, a, kPreExtentFlags);
    if (font)
        *font = f;
    return f ? wgpGetSafeIC(c) : nullptr;
}

namespace {

WGPFontEntry *CurrentEntry(WGLContext *c) {
    WGLDCData *d = zgl::CurrentData(c);
    auto *cache = d ? static_cast<WGPFontCache *>(d->font_cache) : nullptr;
    return cache && cache->current >= 0 ? &cache->entries[cache->current] : nullptr;
}

} // namespace

ZGL_API const TEXTMETRICA *WGPFontMetric(WGLContext *c) {
    WGPFontEntry *e = CurrentEntry(c);
    if (!e)
        return nullptr;
    if (!(e->flags & WGP_FONT_METRICS)) {
        ReadMetrics(c, e->font, &e->metrics);
        e->flags |= WGP_FONT_METRICS;
    }
    return &e->metrics;
}

ZGL_API const int32_t *WGPCharwidths(WGLContext *c) {
    WGPFontEntry *e = CurrentEntry(c);
    if (!e)
        return nullptr;
    if (!(e->flags & WGP_FONT_WIDTHS)) {
        if (!e->widths)
            e->widths = new int32_t[kCharCount]();
        HDC ic = wgpGetSafeIC(c);
        bool released = false;
        if (!ic) {
            ic = GetDC(nullptr);
            released = true;
        }
        if (ic) {
            HGDIOBJ old = SelectObject(ic, e->font);
            daxGetCharWidth(ic, 0, kCharCount - 1, e->widths);
            if (old)
                SelectObject(ic, old);
            if (released)
                ReleaseDC(nullptr, ic);
        }
        e->flags |= WGP_FONT_WIDTHS;
    }
    return e->widths;
}

ZGL_API int32_t wgpWinGetTextExtentPoint(WGLContext *c, const WSMsStyleData *a, const char *text, int32_t length,
                                         SIZE *size) {
    if (!size)
        return 0;
    *size = SIZE{};
    if (!wgpSelectText(c, a, WGP_TEXT_NO_ALIGN | WGP_TEXT_NO_COLOUR | WGP_TEXT_MEASURE | WGP_TEXT_NO_ROTATION))
        return 0;
    const int32_t *w = WGPCharwidths(c);
    const TEXTMETRICA *tm = WGPFontMetric(c);
    if (!w || !tm)
        return 0;
    int64_t sum = 0;
    for (int32_t i = 0; text && i < length; ++i)
        sum += w[static_cast<uint8_t>(text[i])];
    size->cx = static_cast<LONG>(sum);
    size->cy = tm->tmHeight;
    return 1;
}

ZGL_API int32_t wgpWinGetTextExtentExPoint(WGLContext *c, const WSMsStyleData *a, const char *text, int32_t length,
                                           int32_t limit, int32_t *fit, int32_t *positions, SIZE *extent) {
    if (fit)
        *fit = 0;
    SIZE whole = {};
    if (!wgpWinGetTextExtentPoint(c, a, text, length, &whole))
        return 1;
    const int32_t *w = WGPCharwidths(c);
    int64_t sum = 0;
    int32_t count = 0;
    bool all = true;
    for (int32_t i = 0; text && i < length; ++i) {
        const int64_t next = sum + w[static_cast<uint8_t>(text[i])];
        if (next > limit) {
            all = false;
            break;
        }
        sum = next;
        if (positions)
            positions[count] = static_cast<int32_t>(sum);
        ++count;
    }
    if (fit)
        *fit = count;
    if (extent)
        *extent = SIZE{static_cast<LONG>(all ? whole.cx : sum), whole.cy};
    return 1;
}

// ---- Character widths ------------------------------------------------------------

ZGL_API int32_t daxGetCharWidth(HDC dc, uint32_t first, uint32_t last, int32_t *widths) {
    if (!widths || !dc || first > 255 || last >= static_cast<uint32_t>(kCharCount))
        return ERROR_INVALID_PARAMETER;
    uint32_t ch = first;
    if (ch == 0 && ch <= last) {
        widths[0] = 0;
        ch = 1;
    }
    for (; ch <= last; ++ch) {
        INT w = 0;
        if (!GetCharWidthA(dc, ch, ch, &w))
            break;
        widths[ch - first] = w;
    }
    return 0;
}

ZGL_API int32_t daxGetCharABCWidths(HDC dc, uint32_t first, uint32_t last, WGPABC *abc) {
    if (!abc || !dc || first > 255 || last >= static_cast<uint32_t>(kCharCount))
        return ERROR_INVALID_PARAMETER;
    if (first > last)
        return 0;
    std::vector<int32_t> widths(last - first + 1);
    if (widths.empty())
        return kErrNoMemory;
    const int32_t rc = daxGetCharWidth(dc, first, last, widths.data());
    if (rc)
        return rc;
    for (uint32_t i = 0; i < widths.size(); ++i)
        abc[i] = {0, widths[i], 0};
    return 0;
}
