// The empty-chart notice (chart_notice.h).
#include "chart/draw/chart_notice.h"

#include <cstdlib>
#include <cstring>

#include "chart/style/default_styles.h"
#include "chart/draw/primitives.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/engine.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr int32_t kTextBytes = 256;
constexpr UINT kAlignBottomCentre = 14;
constexpr UINT kWordBreak = 16;
constexpr int32_t kLargestHeading = 34, kSmallestHeading = 6, kSmallestSize = 5;

// An engine point in the host's logical coordinates (the device metrics'
// viewport to window); unchanged while an extent is not known.
int32_t ToHost(int32_t v, int32_t v_origin, int32_t v_extent, int32_t w_origin, int32_t w_extent) {
    if (v_extent == 0 || w_extent == 0)
        return v;
    return int32_t((int64_t(v - v_origin) * w_extent + v_extent / 2) / v_extent) + w_origin;
}
POINT EngineToHost(const ChtInstance *chart, int32_t x, int32_t y) {
    const ChtDeviceMetrics &m = chart->metrics;
    return {ToHost(x, m.viewport_origin.x, m.viewport_extent.x, m.window_origin.x, m.window_extent.x),
            ToHost(y, m.viewport_origin.y, m.viewport_extent.y, m.window_origin.y, m.window_extent.y)};
}
// A host length along x in engine units.
int32_t LengthToEngine(const ChtInstance *chart, int32_t length) {
    const ChtDeviceMetrics &m = chart->metrics;
    if (m.window_extent.x == 0)
        return std::abs(length);
    return std::abs(int32_t(int64_t(length) * m.viewport_extent.x / m.window_extent.x));
}

uint16_t TextStyle(ChtInstance *chart, int32_t size) {
    uint16_t style = CHT_STYLE_TEXT;
    chMakeTextStyle(chart->style_pool, &style, 0, size);
    return style;
}

ChtTextMeasure Measure(ChtInstance *chart, const char *text, int32_t size) {
    ChtTextMeasure m = {};
    chMeasureText(text, TextStyle(chart, size), &m);
    return m;
}

void LoadText(uint32_t id, char *out) {
    out[0] = 0;
    chLoadResString(id, out, kTextBytes);
}

} // namespace

void chNoticeSizes(ChtInstance *chart, int32_t code, int32_t width, int32_t height, int32_t *heading,
                   int32_t *explanation) {
    char text[kTextBytes];
    LoadText(CHT_STR_NOTICE_HEADING, text);
    const double w = std::abs(width), h = std::abs(height);
    int32_t m = kSmallestSize;
    for (int32_t n = kLargestHeading; n >= kSmallestHeading; --n) {
        const ChtTextMeasure t = Measure(chart, text, n);
        if (t.width < 0.8 * w && t.height < 0.16 * h) {
            m = n;
            break;
        }
    }
    LoadText(CHT_STR_NOTICE_FIRST + uint32_t(code - CHT_NOTICE_FIRST), text);
    int32_t e = m;
    for (; e > kSmallestSize; --e) {
        const ChtTextMeasure t = Measure(chart, text, e);
        if (double(t.width) * t.height < (40 - e) * 0.01 * w * h)
            break;
    }
    *heading = m;
    *explanation = e;
}

int32_t chDrawChartNotice(ChtInstance *chart, int32_t code, uintptr_t host_dc) {
    if (!chart || !chart->drawing_context || !chart->style_pool || !host_dc)
        return code;
    if ((chart->sheet_flags & CHT_SHEET_OWN_DATA) && !(chart->sheet_flags & CHT_SHEET_LAYOUT_DECIDED))
        return code;
    if (chart->device_technology == DT_METAFILE || code < CHT_NOTICE_FIRST || code > CHT_NOTICE_LAST)
        return code;
    ChtDrawState &d = chDrawState();
    const ChtDrawState kept = d;
    chBindDrawingContext(chart->drawing_context);
    WGLContext *ctx = chart->drawing_context;
    const HDC dc = HDC(host_dc);
    // The notice is sized to fit the chart's area as it stands: the chart's
    // text scale (its design against its size) takes no part.
    const FXP scale = WGLSGetTextScale(ctx);
    WGLSSetTextScale(ctx, FXP_ONE);

    const ChtRect32 r = chart->element_list.frame;
    int32_t heading_size = 0, explanation_size = 0;
    chNoticeSizes(chart, code, r.right - r.left, r.bottom - r.top, &heading_size, &explanation_size);
    const uint16_t heading = TextStyle(chart, heading_size);
    const uint16_t explanation = TextStyle(chart, explanation_size);

    // The heading in a framed band across the top.
    ChtTextMetrics hm = {};
    chTextMetrics(heading, &hm);
    const ChtRect32 band = {r.left + 2, r.top + 2, r.right - 2, r.top + (3 * (hm.ascent + hm.descent)) / 2 + 2};
    chFilledRect(band, CHT_STYLE_FRAME);
    char text[kTextBytes];
    LoadText(CHT_STR_NOTICE_HEADING, text);
    const HGDIOBJ kept_font = SelectObject(dc, WGLSGetFontHandle(ctx, heading));
    SetTextAlign(dc, kAlignBottomCentre);
    const POINT at = EngineToHost(chart, (band.left + band.right) / 2, band.bottom - hm.descent - 2);
    TextOutA(dc, at.x, at.y, text, int(std::strlen(text)));
    SetTextAlign(dc, 0);

    // The explanation wrapped in the room under it.
    SelectObject(dc, WGLSGetFontHandle(ctx, explanation));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    const int32_t inset = LengthToEngine(chart, tm.tmAveCharWidth) / 2;
    const POINT top_left = EngineToHost(chart, r.left + inset, band.bottom + 2);
    const POINT bottom_right = EngineToHost(chart, r.right - inset, r.bottom);
    RECT box = {top_left.x, top_left.y, bottom_right.x, bottom_right.y};
    LoadText(CHT_STR_NOTICE_FIRST + uint32_t(code - CHT_NOTICE_FIRST), text);
    DrawTextA(dc, text, -1, &box, kWordBreak);
    SelectObject(dc, kept_font);
    WGLSSetTextScale(ctx, scale);
    d = kept;
    return code;
}
