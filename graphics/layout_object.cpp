// Text layout objects: creation, runs, lines, styles and colours, and the
// population of pieces of text into rectangles (front end and the back end's
// buffers). Rendering, truncation and the system layout context are in
// layout_render.cpp.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/draw_private.h"
#include "graphics/layout_private.h"
#include "graphics/text_private.h"
#include "graphics/zgl_state.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_fontsel.h"
#include "zglo11/zglo11_layout.h"
#include "zglo11/zglo11_mapping.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr uint32_t kMetricsFlags = WGP_TEXT_NO_ALIGN | WGP_TEXT_NO_COLOUR | WGP_TEXT_MEASURE;
constexpr double kPi = 3.14159265359;

WGLLayoutRun &Current(WGLLayout *l) { return l->runs[l->run]; }

// The text's top in the line by vertical alignment.
int32_t BaselineOffset(const WGLLayout *l, uint32_t valign, int32_t font_height, int32_t ascent) {
    switch (valign) {
    case WGL_LAYOUT_MIDDLE:
        return (l->height - font_height) / 2;
    case WGL_LAYOUT_BASELINE:
        return l->margin - ascent;
    case WGL_LAYOUT_BOTTOM:
        return l->height - font_height;
    default:
        return 0;
    }
}

// A line lower than the font: an unset height takes the font's, any other
// marks the run as exceeding its line.
void FitLineToFont(WGLLayout *l, WGLLayoutRun &r, bool by_ascent) {
    const bool short_line = by_ascent ? l->font_ascent > l->margin : l->height < l->font_height;
    if (!short_line)
        return;
    if (l->height == 0) {
        l->top = 0;
        l->height = l->font_height;
        l->margin = l->font_ascent;
    } else {
        r.flags |= WGL_RUN_EXCEEDS;
    }
}

int32_t MapDistance(WGLContext *c, int32_t value, bool vertical) {
    WGLPoint p{vertical ? 0 : value, vertical ? value : 0};
    WGLMapRelPts(c, &p, &p, 1, zgl::kToDevice);
    return vertical ? p.y : p.x;
}

} // namespace

namespace zgl {

LayoutDeviceSwitch::LayoutDeviceSwitch(WGLContext *c) : context(c) {
    WGLDC *record = c && c->device ? c->device : nullptr;
    const WGLDCData *d = record ? record->current : nullptr;
    if (!d)
        return;
    if (d->kind == WGLDC_PREVIEW && record->slots[WGL_SLOT_PRINTER]) {
        previous = WGLSetCurrentDC(record, WGL_SLOT_PRINTER);
        switched = true;
        WGLiForceSetup(c);
    } else if (d->kind == WGLDC_METAFILE && record->slots[WGL_SLOT_WINDOW]) {
        previous = WGLSetCurrentDC(record, WGL_SLOT_WINDOW);
        switched = true;
        options = c->options;
        c->options |= WGP_LAYOUT_DEVICE_OPTION;
        options_set = true;
        WGLiForceSetup(c);
    }
}

LayoutDeviceSwitch::~LayoutDeviceSwitch() {
    if (!switched)
        return;
    WGLSetCurrentDC(context->device, previous);
    if (options_set)
        context->options = options;
    WGLiForceSetup(context);
}

bool LayoutIsPreview(const WGLContext *c) {
    return c && c->device && c->device->current && c->device->current->kind == WGLDC_PREVIEW &&
           c->device->slots[WGL_SLOT_PRINTER];
}

// Starts a run (keeping the current one's style); an empty current run is
// reused. False when the runs cannot grow.
bool StartRun(WGLLayout *l, uint16_t flags) {
    WGLLayoutRun &cur = Current(l);
    if (cur.count == 0) {
        cur.flags = static_cast<uint16_t>((cur.flags & WGL_RUN_DECORATED) | flags);
        cur.first = l->length;
        return true;
    }
    if (l->run + 1 >= l->run_capacity) {
        if (l->run_capacity > UINT16_MAX - WGL_LAYOUT_FIRST_RUNS)
            return false;
        const uint16_t capacity = static_cast<uint16_t>(l->run_capacity + WGL_LAYOUT_FIRST_RUNS);
        auto *runs = new (std::nothrow) WGLLayoutRun[capacity]();
        if (!runs)
            return false;
        std::copy(l->runs, l->runs + l->run_capacity, runs);
        delete[] l->runs;
        l->runs = runs;
        l->run_capacity = capacity;
    }
    WGLLayoutRun next = cur;
    next.flags = static_cast<uint16_t>((cur.flags & WGL_RUN_DECORATED) | flags);
    next.count = 0;
    next.first = l->length;
    next.offset = 0;
    next.left = next.right = 0;
    next.rect = WGLRect{};
    ++l->run;
    l->runs[l->run] = next;
    return true;
}

} // namespace zgl

using zgl::LayoutDeviceSwitch;

namespace {

void DestroyLayoutAsset(void *object) { WGLDestroyLayout(static_cast<WGLLayout *>(object)); }

} // namespace

ZGL_API WGLLayout *WGLCreateLayout(WGLContext *c, int32_t asset_class) {
    auto *l = new (std::nothrow) WGLLayout();
    if (!l)
        return nullptr;
    l->context = c;
    l->runs = new (std::nothrow) WGLLayoutRun[WGL_LAYOUT_FIRST_RUNS]();
    l->run_capacity = l->runs ? WGL_LAYOUT_FIRST_RUNS : 0;
    l->style = WSM_ID_NONE;
    l->halign = l->valign = WGL_LAYOUT_LEFT;
    l->orientation = WSM_ORIENT_HORIZONTAL;
    if (!l->runs || !wgpGetScreenOps()->CreateLayout(l)) {
        WGLDestroyLayout(l);
        return nullptr;
    }
    l->runs[0].halign = l->runs[0].valign = WGL_LAYOUT_LEFT;
    l->runs[0].style = WSM_ID_NONE;
    zgl::AssetSave(l, DestroyLayoutAsset, asset_class);
    return l;
}

ZGL_API WGLLayout *WGLCreateTextLayout(int32_t asset_class) {
    // A layout made without a context measures on the system layout context.
    return WGLCreateLayout(WGLGetSysLayoutContext(nullptr), asset_class);
}

ZGL_API void WGLDestroyLayout(WGLLayout *l) {
    if (!l)
        return;
    wgpGetScreenOps()->DestroyLayout(l);
    if (l->style != WSM_ID_NONE && l->context && l->context->style_pool)
        WSMSubscribe(l->context->style_pool, l->style, -1);
    delete[] l->runs;
    delete l;
}

ZGL_API int32_t wgpCreateLayout(WGLLayout *l) {
    l->chars = new (std::nothrow) char[WGL_LAYOUT_FIRST_CHARS];
    l->advances = new (std::nothrow) int32_t[WGL_LAYOUT_FIRST_CHARS];
    l->capacity = l->chars && l->advances ? WGL_LAYOUT_FIRST_CHARS : 0;
    l->length = 0;
    return l->capacity ? 1 : 0;
}

ZGL_API void wgpDestroyLayout(WGLLayout *l) {
    delete[] l->chars;
    delete[] l->advances;
    l->chars = nullptr;
    l->advances = nullptr;
    l->capacity = l->length = 0;
}

ZGL_API void WGLInitLayout(WGLLayout *l, int32_t y, int32_t height, int32_t bottom_margin, WGLContext *c) {
    if (!l || !c)
        return;
    l->context = c;
    bool reused = false;
    if (l->run > 0) {
        const WGLLayoutRun &cur = Current(l);
        WGLLayoutRun &first = l->runs[0];
        first.attrs = cur.attrs;
        first.style = cur.style;
        first.halign = cur.halign;
        first.valign = cur.valign;
        first.ascent = cur.ascent;
        first.height = cur.height;
        reused = true;
    }
    WGLLayoutRun &first = l->runs[0];
    first.count = 0;
    first.first = 0;
    first.flags &= WGL_RUN_KEPT_ON_INIT;
    first.offset = first.left = first.right = 0;
    first.rect = WGLRect{};
    l->run = 0;
    l->length = 0;
    if (l->batch <= 1 || reused)
        first.flags |= WGL_RUN_SELECT_FONT;
    else
        first.flags &= static_cast<uint16_t>(~WGL_RUN_SELECT_FONT);

    LayoutDeviceSwitch on(c);
    if (c->device && c->device->stamp != l->stamp && l->style != WSM_ID_NONE) {
        const uint32_t colour = first.attrs.text_color;
        wgpSetLayoutStyle(l);
        first.attrs.text_color = colour;
    }
    if (c->device)
        l->stamp = c->device->stamp;
    WGLPoint p{0, y};
    WGLMapPoint(c, &p, WGL_TO_DEVICE_OFFSET);
    l->top = p.y;
    l->height = MapDistance(c, height, true);
    l->margin = l->height - MapDistance(c, bottom_margin, true);
    first.flags &= static_cast<uint16_t>(~WGL_RUN_EXCEEDS);
    FitLineToFont(l, first, false);
    first.baseline = BaselineOffset(l, l->valign, l->font_height, l->font_ascent);
}

ZGL_API void WGLSetTextLayoutRect(WGLLayout *l, const WGLRect *rect) {
    if (!l || !rect)
        return;
    l->top = rect->top;
    l->height = rect->bottom - rect->top;
    l->runs[0].left = rect->left;
    l->runs[0].right = rect->right;
}

ZGL_API void WGLSetLayoutStyle(WGLLayout *l, uint16_t style) {
    if (!l || !l->context)
        return;
    WGLContext *c = l->context;
    if (l->batch)
        l->batch = 1;
    if (!zgl::StartRun(l, WGL_RUN_SELECT_FONT))
        return;
    WGLLayoutRun &r = Current(l);
    if (c->render_data)
        r.attrs = *c->render_data;
    if (c->style_pool) {
        WSMApplyTextID(c->style_pool, style, &r.attrs);
        if (style != l->style) {
            WSMSubscribe(c->style_pool, style, 1);
            if (l->style != WSM_ID_NONE)
                WSMSubscribe(c->style_pool, l->style, -1);
            l->style = style;
        }
    }
    r.style = style;
    r.halign = l->halign = r.attrs.text_align;
    r.valign = l->valign = r.attrs.text_code_d;
    l->text_color = r.attrs.text_color;
    l->wrap = r.attrs.text_code_e;
    l->orientation = r.attrs.text_orientation;
    l->angle = r.attrs.text_angle;
    // The layout aligns the runs itself.
    r.attrs.text_align = WGL_LAYOUT_LEFT;
    r.attrs.text_code_d = WGL_LAYOUT_TOP;
    LayoutDeviceSwitch on(c);
    wgpGetScreenOps()->SetLayoutStyle(l);
}

ZGL_API void wgpSetLayoutStyle(WGLLayout *l) {
    WGLLayoutRun &r = Current(l);
    wgpiGetLayoutMetrics(l, &r.attrs);
    r.ascent = l->font_ascent;
    r.height = l->font_height;
    r.overhang = l->overhang;
    if (r.attrs.text_face & WGP_ATTR_DECORATED)
        r.flags |= WGL_RUN_DECORATED;
    else
        r.flags &= static_cast<uint16_t>(~WGL_RUN_DECORATED);
    FitLineToFont(l, r, true);
    r.baseline = BaselineOffset(l, l->valign, l->font_height, l->font_ascent);
}

ZGL_API void wgpiGetLayoutMetrics(WGLLayout *l, const WSMsStyleData *attrs) {
    WGLContext *c = l->context;
    std::fill(std::begin(l->widths), std::end(l->widths), 0);
    l->overhang = 0;
    l->font_height = l->font_ascent = 0;
    if (!wgpSelectText(c, attrs, kMetricsFlags))
        return;
    const TEXTMETRICA *tm = WGPFontMetric(c);
    const int32_t *w = WGPCharwidths(c);
    if (!tm || !w)
        return;
    l->overhang = static_cast<int16_t>(tm->tmOverhang);
    l->font_height = tm->tmHeight;
    l->font_ascent = tm->tmAscent;
    for (int i = 0; i < 256; ++i)
        l->widths[i] = w[i] - l->overhang;
    l->digit_width = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        l->digit_width = std::max(l->digit_width, l->widths[static_cast<uint8_t>(digit)]);
    l->point_width = l->widths[static_cast<uint8_t>('.')];
    l->star_width = l->widths[static_cast<uint8_t>('*')];
    l->close_width = l->widths[static_cast<uint8_t>(')')];
    l->open_width = l->widths[static_cast<uint8_t>('(')];
}

ZGL_API uint32_t WGLSetLayoutTxtClr(WGLLayout *l, uint32_t colour) {
    if (!l)
        return 0;
    if (zgl::StartRun(l, WGL_RUN_SET_COLOUR))
        Current(l).attrs.text_color = colour;
    l->text_color = colour;
    return l->text_color;
}

ZGL_API int32_t WGLCalcAvailableDistance(WGLLayout *l, const WGLRect *rect) {
    if (!l || !rect)
        return 0;
    const int32_t width = rect->right - rect->left + 1;
    const int32_t height = rect->bottom - rect->top + 1;
    switch (l->orientation) {
    case 3:
    case 4:
    case 5:
        return height;
    case 6: {
        const double a = static_cast<double>(static_cast<int32_t>(l->angle)) * kPi / 180;
        const double t = std::tan(a), k = std::cos(a);
        if (t == 0 || k == 0)
            return width;
        return static_cast<int32_t>(std::max(height / t, static_cast<double>(width)) / k);
    }
    default:
        return width;
    }
}

ZGL_API int32_t WGLPopulateLayout(WGLLayout *l, const char *text, int32_t count, WGLRect *rect, uint16_t flags,
                                  int32_t *before, int32_t *fit) {
    if (fit)
        *fit = 0;
    if (!l || !l->context || !rect || !text || count < 0)
        return 0;
    WGLContext *c = l->context;
    if (before)
        *before = WGLCalcAvailableDistance(l, rect);
    const WGLLayoutRun &cur = Current(l);
    const bool printer = c->device && c->device->current && c->device->current->kind == WGLDC_PRINTER;
    if (l->orientation != WSM_ORIENT_HORIZONTAL || l->wrap == 1 || printer ||
        (cur.flags & (WGL_RUN_TRUNCATED | WGL_RUN_BREAK | WGL_RUN_DECORATED)))
        zgl::StartRun(l, 0);
    WGLRect device = *rect;
    int32_t result = 0;
    {
        LayoutDeviceSwitch on(c);
        WGLMapRect(c, &device, WGL_TO_DEVICE_OFFSET);
        result = wgpGetScreenOps()->PopulateLayout(l, text, count, &device, flags);
        WGLMapRect(c, &device, WGL_TO_LOGICAL_OFFSET);
    }
    if (fit)
        *fit = result;
    WGLRect local = device;
    WGLRect *out = (flags & WGL_POP_KEEP_RECT) ? &local : rect;
    *out = device;
    return WGLCalcAvailableDistance(l, out);
}

namespace {

bool Grow(WGLLayout *l, int32_t count) {
    const int64_t need = static_cast<int64_t>(l->length) + count;
    if (need > WGL_LAYOUT_MAX_CHARS)
        return false;
    if (need <= l->capacity)
        return true;
    const int64_t capacity = std::min<int64_t>(l->capacity + count + WGL_LAYOUT_FIRST_CHARS, WGL_LAYOUT_MAX_CHARS);
    auto *chars = new (std::nothrow) char[capacity];
    auto *advances = new (std::nothrow) int32_t[capacity];
    if (!chars || !advances) {
        delete[] chars;
        delete[] advances;
        return false;
    }
    std::copy(l->chars, l->chars + l->length, chars);
    std::copy(l->advances, l->advances + l->length, advances);
    delete[] l->chars;
    delete[] l->advances;
    l->chars = chars;
    l->advances = advances;
    l->capacity = static_cast<uint16_t>(capacity);
    return true;
}

// Appends count characters (repeated times) with their width-table advances;
// the last one gains half the overhang. The run's left, right and rectangle
// follow: the first piece sets them, later pieces widen the previous last
// advance to reach their start.
void Append(WGLLayout *l, const char *text, int32_t count, int32_t repeat, const int32_t *advances, int32_t x,
            int32_t total, const WGLRect &rect) {
    WGLLayoutRun &r = Current(l);
    if (r.count == 0) {
        r.left = x;
        r.rect = rect;
    } else {
        l->advances[l->length - 1] += x - r.right;
        r.rect.left = std::min(r.rect.left, rect.left);
        r.rect.right = std::max(r.rect.right, rect.right);
        r.rect.top = std::min(r.rect.top, rect.top);
        r.rect.bottom = std::max(r.rect.bottom, rect.bottom);
    }
    for (int32_t k = 0; k < repeat; ++k) {
        std::memcpy(l->chars + l->length, text, static_cast<size_t>(count));
        std::copy(advances, advances + count, l->advances + l->length);
        l->length = static_cast<uint16_t>(l->length + count);
    }
    r.count = static_cast<uint16_t>(r.count + count * repeat);
    r.right = x + total;
}

} // namespace

ZGL_API int32_t wgpPopulateLayout(WGLLayout *l, const char *text, int32_t count, WGLRect *rect, uint16_t flags) {
    const int32_t half = l->overhang / 2;
    const bool fill = l->halign == WGL_LAYOUT_FILL;
    if (count == 0)
        return 1;
    if (!Grow(l, count))
        return 0;
    std::vector<int32_t> adv(static_cast<size_t>(count));
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        adv[static_cast<size_t>(i)] = l->widths[static_cast<uint8_t>(text[i])];
        sum += adv[static_cast<size_t>(i)];
    }
    const int32_t available = rect->right - rect->left + 1;
    if ((l->orientation == WSM_ORIENT_HORIZONTAL && l->wrap != 1) || fill) {
        if (l->halign == WGL_LAYOUT_JUSTIFY_EVEN && !(flags & WGL_POP_MUST_FIT) && count > 1) {
            zgl::TextState s;
            zgl::BeginText(s, l->context, &Current(l).attrs, text, count, WGP_CALL_LAYOUT);
            int32_t space_extra = 0, char_extra = 0;
            zgl::CalcEvenJustify(s, text, count, available - half, &space_extra, &char_extra, l->overhang);
            for (int32_t i = 0; i + 1 < count; ++i) {
                const int32_t extra = text[i] == ' ' ? space_extra : char_extra;
                adv[static_cast<size_t>(i)] += extra;
                sum += extra;
            }
        }
        const int32_t total = static_cast<int32_t>(std::min<int64_t>(sum + half, INT32_MAX));
        int32_t offset = 0;
        int32_t repeat = 1;
        switch (l->halign) {
        case WGL_LAYOUT_CENTRE:
            offset = (available - total) / 2;
            break;
        case WGL_LAYOUT_RIGHT:
            offset = available - total;
            break;
        case WGL_LAYOUT_JUSTIFY:
        case WGL_LAYOUT_JUSTIFY_EVEN:
            offset = (flags & WGL_POP_JUSTIFY_AT_LEFT) ? 0 : available - total;
            break;
        case WGL_LAYOUT_FILL:
            if (!(flags & WGL_POP_NO_REPEAT)) {
                const int32_t step = total - l->overhang;
                // A text without width repeats nothing.
                repeat = step > 0 ? available / step + 1 : 1;
                if (static_cast<int64_t>(count) * repeat + l->length > WGL_LAYOUT_MAX_CHARS)
                    repeat = (WGL_LAYOUT_MAX_CHARS - l->length) / count;
                if (repeat < 1 || !Grow(l, count * repeat))
                    return 0;
                Current(l).flags |= WGL_RUN_TRUNCATED;
            }
            break;
        default:
            break;
        }
        const int32_t text_width =
            repeat > 1 ? static_cast<int32_t>(std::min<int64_t>(
                             static_cast<int64_t>(total - l->overhang) * repeat + l->overhang, INT32_MAX))
                       : total;
        const bool fits = total <= available;
        if (!fits) {
            if (flags & WGL_POP_MUST_FIT) {
                rect->left += offset;
                rect->right = rect->left + total - 1;
                return 0;
            }
            if (offset < 0)
                zgl::StartRun(l, WGL_RUN_BREAK_LEFT);
        }
        adv[static_cast<size_t>(count - 1)] += half;
        const int32_t x = rect->left + offset;
        Current(l).offset = offset;
        Append(l, text, count, repeat, adv.data(), x, text_width, *rect);
        const WGLRect taken = *rect;
        rect->left = std::min(x + text_width, taken.right + 1);
        return fits ? 1 : 0;
    }
    // Other orientations and wrapping: the text engine measures the piece.
    WGLRect needed = *rect;
    WGLLayoutRun &r = Current(l);
    if (l->valign == WGL_LAYOUT_BOTTOM)
        needed.bottom -= r.baseline;
    wgpGetTextBBoxExtents(l->context, &r.attrs, text, count, &needed, WGP_CALL_LAYOUT, 0);
    const bool fits = needed.right - needed.left <= rect->right - rect->left &&
                      needed.bottom - needed.top <= rect->bottom - rect->top;
    if (!fits && (flags & WGL_POP_MUST_FIT)) {
        *rect = needed;
        return 0;
    }
    if (needed.left < rect->left)
        zgl::StartRun(l, WGL_RUN_BREAK_LEFT);
    if (needed.bottom - needed.top > rect->bottom - rect->top)
        Current(l).flags |= WGL_RUN_EXCEEDS;
    Current(l).pop_flags = flags;
    Append(l, text, count, 1, adv.data(), rect->left, static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)), *rect);
    return fits ? 1 : 0;
}
