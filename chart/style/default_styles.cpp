// Default styles of a new chart and of its series (default_styles.h).
#include "chart/style/default_styles.h"

#include "chart/style/element_styles.h"
#include "chart/style/item_styles.h"
#include "chart/data/range_cursor.h"
#include "chart/store/chart_style_fields.h"
#include "chart/store/pie_set_records.h"
#include "chart/core/engine.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_styles.h"

#include <cmath>

namespace {

constexpr uint16_t kGrey = 95;          // edge pattern and colour of plot edges and gridlines
constexpr uint16_t kShadowPattern = 27; // the axis frame's shadow, grid lines
constexpr uint16_t kGridBack = 8;
constexpr uint16_t kShadowColour = 159;
constexpr uintptr_t kFromDefaults = 0xFFFF;
constexpr int32_t kMatte = 7;
constexpr int32_t kBoxFrameFlags = 2;
constexpr int32_t kSeriesLineWidth = 3;
constexpr uint8_t kSeriesSettings[3] = {2, 0x22, 4};
constexpr uint16_t kSeriesMask = 0x1FFF;

void Set(WSMStylePool *pool, uint16_t *id, int16_t element, intptr_t value) {
    WSMSElemSet(pool, id, element, uintptr_t(value), 1);
}

void Share(WSMStylePool *pool, uint16_t id, int16_t uses) {
    if (uses > 0)
        WSMSSubscribe(pool, id, uses);
}

// The chart frame's elements after the first; box frames share them.
void FrameElements(WSMStylePool *pool, uint16_t *id, int32_t fill_pattern) {
    Set(pool, id, CHT_ELEM_SHADOW_COLOUR, kShadowColour);
    Set(pool, id, CHT_ELEM_SHADOW_BACK, intptr_t(kFromDefaults));
    Set(pool, id, CHT_ELEM_SHADOW_PATTERN, CHT_FILL_SOLID);
    Set(pool, id, CHT_ELEM_MATTE_X, kMatte);
    Set(pool, id, CHT_ELEM_MATTE_Y, kMatte);
    Set(pool, id, CHT_ELEM_FILL_COLOUR, 0);
    Set(pool, id, CHT_ELEM_FILL_PATTERN, fill_pattern);
}

ChtSeriesRecord *SeriesAt(ChtInstance *chart, int32_t i) {
    if (i < 0 || uint32_t(i) >= chart->series.count)
        return nullptr;
    return static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, uint32_t(i)));
}

void SetChartStyles(WSMStylePool *pool, ChtInstance *chart) {
    ChtChartStyles &s = chart->styles;
    ChtAxisRecord *axes = chart->axes;

    uint16_t title = CHT_STYLE_TEXT;
    chMakeTextStyle(pool, &title, 0, CHT_SIZE_TITLE);
    s.title_text[0] = s.title_work[0] = title;
    Share(pool, title, 1);

    uint16_t medium = CHT_STYLE_TEXT;
    chMakeTextStyle(pool, &medium, 0, CHT_SIZE_MEDIUM);
    s.title_text[1] = s.title_text[2] = s.title_work[1] = s.title_work[2] = medium;
    s.legend_text = s.standalone_text = medium;
    for (int a = 0; a < CHT_AXIS_COUNT; ++a)
        axes[a].styles.label_text = medium;
    Share(pool, medium, 7);

    uint16_t small = CHT_STYLE_TEXT;
    chMakeTextStyle(pool, &small, 0, CHT_SIZE_SMALL);
    for (uint16_t &slot : s.note_text)
        slot = small;
    for (int a = 0; a < CHT_AXIS_COUNT; ++a)
        axes[a].styles.subtitle_text = small;
    Share(pool, small, 5);

    // The small bold text is made afresh so the small text keeps its uses.
    uint16_t bold = CHT_STYLE_TEXT;
    chMakeTextStyle(pool, &bold, 0, CHT_SIZE_SMALL);
    Set(pool, &bold, CHT_ELEM_TEXT_BOLD, 1);
    for (int a = 0; a < CHT_AXIS_COUNT; ++a)
        axes[a].styles.title_text = bold;
    s.stack_totals_text = bold;
    Share(pool, bold, 3);

    uint16_t frame = CHT_STYLE_FRAME;
    FrameElements(pool, &frame, CHT_FILL_SOLID);
    s.chart_frame = frame;
    Share(pool, frame, 1);

    uint16_t box = CHT_STYLE_FRAME;
    Set(pool, &box, CHT_ELEM_FRAME_FLAGS, kBoxFrameFlags);
    FrameElements(pool, &box, CHT_FILL_NONE);
    s.title_frame = s.note_frame = s.legend_frame = box;
    Share(pool, box, 3);

    uint16_t plot_fill = CHT_STYLE_FILL;
    Set(pool, &plot_fill, CHT_ELEM_FILL_PATTERN, CHT_FILL_NONE);
    Set(pool, &plot_fill, CHT_ELEM_FILL_PATTERN, CHT_FILL_SOLID);
    Set(pool, &plot_fill, CHT_ELEM_FILL_COLOUR, 0);
    s.plot_fill = plot_fill;

    uint16_t plot_edge = CHT_STYLE_EDGE;
    Set(pool, &plot_edge, CHT_ELEM_EDGE_PATTERN, kGrey);
    Set(pool, &plot_edge, CHT_ELEM_EDGE_COLOUR, kGrey);
    s.plot_edge = plot_edge;

    uint16_t axis_frame = CHT_STYLE_FRAME;
    Set(pool, &axis_frame, CHT_ELEM_SHADOW_PATTERN, kShadowPattern);
    Set(pool, &axis_frame, CHT_ELEM_MATTE_X, kMatte);
    Set(pool, &axis_frame, CHT_ELEM_MATTE_Y, kMatte);
    for (int a = 0; a < CHT_AXIS_COUNT; ++a)
        axes[a].styles.frame = axis_frame;
    Share(pool, axis_frame, 2);

    uint16_t grid = CHT_STYLE_EDGE;
    Set(pool, &grid, CHT_ELEM_EDGE_PATTERN, kGrey);
    Set(pool, &grid, CHT_ELEM_EDGE_COLOUR, kGrey);
    Set(pool, &grid, CHT_ELEM_BACK_COLOUR, kGridBack);
    for (int a = 0; a < CHT_AXIS_COUNT; ++a)
        axes[a].styles.major_grid = axes[a].styles.minor_grid = grid;
    Share(pool, grid, 5);

    uint16_t x_line = CHT_STYLE_EDGE;
    Set(pool, &x_line, CHT_ELEM_EDGE_WIDTH, 1);
    axes[0].styles.line = x_line;

    uint16_t y_line = CHT_STYLE_EDGE;
    Set(pool, &y_line, CHT_ELEM_EDGE_WIDTH, 1);
    Set(pool, &y_line, CHT_ELEM_EDGE_PATTERN, kGrey);
    Set(pool, &y_line, CHT_ELEM_EDGE_COLOUR, kGrey);
    axes[1].styles.line = axes[2].styles.line = y_line;
    Share(pool, y_line, 1);

    uint16_t grid_text = CHT_STYLE_TEXT;
    chMakeTextStyle(pool, &grid_text, 0, CHT_SIZE_MEDIUM);
    for (int i = 0; i < 5; ++i)
        s.grid_text[i] = s.table_text[i] = grid_text;
    Share(pool, grid_text, 9);

    uint16_t grid_lines = CHT_STYLE_EDGE;
    Set(pool, &grid_lines, CHT_ELEM_EDGE_PATTERN, kShadowPattern);
    for (int i = 0; i < 4; ++i)
        s.grid_lines[i] = s.table_lines[i] = grid_lines;
    Share(pool, grid_lines, 7);

    for (uint16_t *fill : {&s.grid_fill, &s.table_fill}) {
        *fill = CHT_STYLE_FILL;
        Set(pool, fill, CHT_ELEM_FILL_PATTERN, CHT_FILL_SOLID);
        Set(pool, fill, CHT_ELEM_FILL_COLOUR, 0);
    }
    for (uint16_t *edge : {&s.grid_edge, &s.table_edge}) {
        *edge = CHT_STYLE_EDGE;
        Set(pool, edge, CHT_ELEM_EDGE_PATTERN, kShadowPattern);
    }
}

} // namespace

WSMStylePool *chStylePool() { return chModule().engine.style_pool; }

void chMakeTextStyle(WSMStylePool *pool, uint16_t *out, int32_t face, int32_t size) {
    uint16_t id = CHT_STYLE_TEXT;
    Set(pool, &id, CHT_ELEM_TEXT_FACE, face);
    Set(pool, &id, CHT_ELEM_TEXT_SIZE, size);
    *out = id;
}

void chSetSeriesStyle(WSMStylePool *pool, ChtSeriesRecord *series, int32_t index) {
    ChtSeriesStyles &st = series->styles;
    const uint16_t colour = chPaletteColour(index, true, true);
    st.line_edge = CHT_STYLE_EDGE;
    Set(pool, &st.line_edge, CHT_ELEM_EDGE_WIDTH, kSeriesLineWidth);
    Set(pool, &st.line_edge, CHT_ELEM_EDGE_COLOUR, colour);
    st.border_edge = CHT_STYLE_EDGE;
    st.fill = CHT_STYLE_FILL;
    Set(pool, &st.fill, CHT_ELEM_FILL_COLOUR, colour);
    Set(pool, &st.fill, CHT_ELEM_FILL_PATTERN, CHT_FILL_SOLID);
    chMakeTextStyle(pool, &st.text, 0, CHT_SIZE_SMALL);
}

int32_t chResetSeriesData(ChtInstance *chart, int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
        ChtSeriesRecord *s = SeriesAt(chart, i);
        if (!s)
            break;
        for (int k = 0; k < 3; ++k)
            s->attrs[k] = kSeriesSettings[k];
        s->setting_byte = 0;
        s->setting_words[0] = s->setting_words[1] = 0;
        s->limits[0] = s->limits[1] = CHT_MISSING_VALUE;
        s->setting_short = 0;
    }
    return CHT_OK;
}

int32_t chSetSeriesStyles(ChtInstance *chart, int32_t first, int32_t end) {
    WSMStylePool *pool = chart->style_pool ? chart->style_pool : chStylePool();
    for (int32_t i = first; i < end; ++i) {
        ChtSeriesRecord *s = SeriesAt(chart, i);
        if (!s)
            break;
        chSetSeriesStyle(pool, s, i);
        ChtSeriesStyles &st = s->styles;
        st.marker_symbol = uint8_t(chSeriesMarker(s->number));
        st.marker_fill = st.fill;
        Share(pool, st.fill, 1);
        st.marker_edge = CHT_STYLE_EDGE;
        Share(pool, st.marker_edge, 1);
        chMakeTextStyle(pool, &st.label_text, 0, CHT_SIZE_SMALL);
        st.label_work = st.label_text;
        Share(pool, st.label_text, 1);
        s->setting_double = 0.0;
        s->setting_words[1] = 0;
        s->setting_byte = 0;
    }
    return CHT_OK;
}

int32_t chSetDefaultStyles() {
    ChtEngineState &e = chModule().engine;
    if (e.drawing_context && e.style_pool)
        WGLSSetStyleMgr(e.drawing_context, e.style_pool);
    ChtInstance *chart = chCurrentChart();
    if (!chart || chart->styles_created)
        return CHT_OK;
    WSMStylePool *pool = chart->style_pool ? chart->style_pool : e.style_pool;
    // Without a pool there is nothing to set up in; a later call does it.
    if (!pool)
        return CHT_OK;
    SetChartStyles(pool, chart);
    chResetSeriesData(chart, 0, CHT_SERIES_COUNT);
    chSetSeriesStyles(chart, 0, CHT_SERIES_COUNT);
    ChtChartStyles &s = chart->styles;
    s.extra_fill[0] = s.extra_fill[1] = CHT_STYLE_FILL;
    s.extra_edge[0] = s.extra_edge[1] = CHT_STYLE_EDGE;
    s.standalone_flags[0] = 0;
    s.standalone_flags[1] = 1;
    if (ChtPieSet *set = chPieSetOf(chart))
        chPieSetTextStyles(chart, set);
    const int32_t rc = chMakeDefault3DStyles(chart);
    chart->styles_created = 1;
    return rc;
}

int32_t chMakeDefault3DFace(WSMStylePool *pool, int32_t face, uint16_t *made) {
    // Style elements of a fill: pattern, colour; the floor's solid colour.
    constexpr int16_t kFillPattern = 21, kFillColour = 22;
    constexpr uintptr_t kSolid = 1, kFloorColour = 95;
    const bool top = face == CHT_3D_FACE_TOP;
    *made = CHT_STYLE_FILL;
    if (WSMSElemSet(pool, made, kFillPattern, top ? kSolid : 0, 0) ||
        WSMSElemSet(pool, made, kFillColour, top ? kFloorColour : 0, 0))
        return CHT_ERR_NO_MEMORY;
    return CHT_OK;
}

int32_t chMakeDefault3DStyles(ChtInstance *chart) {
    constexpr int kEdge = 5;
    WSMStylePool *pool = chart->style_pool ? chart->style_pool : chModule().engine.style_pool;
    uint16_t faces[CHT_3D_FACE_STYLES];
    if (!pool || !ch3DFaceStyles(chart, faces))
        return CHT_OK;
    int32_t rc = CHT_OK;
    for (int i = 0; i < kEdge; ++i) {
        if (faces[i])
            continue;
        uint16_t made = 0;
        // A style the pool has no room for: the faces made so far are kept
        // and the shortage is answered.
        if ((rc = chMakeDefault3DFace(pool, i, &made)) != CHT_OK)
            break;
        faces[i] = made;
    }
    if (!faces[kEdge])
        faces[kEdge] = CHT_STYLE_EDGE;
    chSet3DFaceStyles(chart, faces);
    return rc;
}

int32_t chEnsureDefaultStyles(ChtInstance *chart) {
    if (!chart)
        return CHT_OK;
    ChtChartScope scope(chart);
    return chSetDefaultStyles();
}

void chSliceFillStyle(ChtInstance *chart, int32_t series, int32_t slice, int32_t colour, int32_t pattern,
                      uint16_t *out) {
    // Per-point styles: overrides in the second label array (a slice is a
    // point of its pie's series, saved with that series), the series's own
    // or one for every series.
    uint16_t own = 0;
    if (chFindItemStyle(uint32_t(slice), uint32_t(series), &chart->labels_b, &own, nullptr) ||
        ((uint16_t(series) & kSeriesMask) != kSeriesMask &&
         chFindItemStyle(uint32_t(slice), CHT_ANY_OBJECT, &chart->labels_b, &own, nullptr))) {
        *out = own;
        return;
    }
    WSMStylePool *pool = chart->style_pool ? chart->style_pool : chStylePool();
    const ChtSeriesRecord *s = SeriesAt(chart, chSliceSeries(slice));
    uint16_t id = s ? s->styles.fill : CHT_STYLE_FILL;
    // A drawing-time copy: the series keeps its uses.
    if (colour >= 0)
        WSMSElemSet(pool, &id, CHT_ELEM_FILL_COLOUR, chPaletteColour(colour, true, true), 0);
    if (pattern >= 0)
        WSMSElemSet(pool, &id, CHT_ELEM_FILL_PATTERN, uintptr_t(chPalettePattern(pattern, true)), 0);
    *out = id;
}

namespace {

constexpr double kCodeModulus = 30000.0;
constexpr int32_t kHighCodes = 100;
constexpr uint16_t kFillFirst = 0x2000;
constexpr uint16_t kFillLast = 0x2FFF;

// The next number of a range as a code; -1 when the range gives none.
int32_t NextCode(ChtRangeCursor *cursor, bool less_100, uint8_t *flags) {
    uint32_t kind = 0;
    if (!cursor || !get_next_cell(cursor, &kind, CHT_CURSOR_FLAG_VALUE | CHT_CURSOR_FLAG_DIRECT) ||
        kind != CHT_CURSOR_KIND_NUMBER || cursor->value == CHT_MISSING_VALUE || !std::isfinite(cursor->value))
        return -1;
    int32_t code = int32_t(std::trunc(std::fmod(cursor->value, kCodeModulus)));
    if (code >= kHighCodes) {
        if (flags)
            *flags |= CHT_POINT_CODE_HIGH;
        if (less_100)
            code -= kHighCodes;
    }
    return code;
}

} // namespace

int32_t chPointStyleFromRanges(ChtInstance *chart, int32_t series, int32_t point, uint16_t *style,
                               ChtRangeCursor *colour, ChtRangeCursor *pattern, bool less_100, uint8_t *flags) {
    const int32_t c = NextCode(colour, less_100, flags);
    const int32_t p = NextCode(pattern, less_100, flags);
    if (chFindItemStyle(uint32_t(point), uint32_t(series), &chart->labels_a, style, nullptr))
        return CHT_OK;
    if (c < 0 && p < 0)
        return CHT_OK;
    WSMStylePool *pool = chart->style_pool ? chart->style_pool : chStylePool();
    uint16_t own = *style;
    WSMSSubscribe(pool, own, 1);
    const bool fill = own >= kFillFirst && own <= kFillLast;
    if (c >= 0)
        Set(pool, &own, fill ? CHT_ELEM_FILL_COLOUR : CHT_ELEM_EDGE_COLOUR, chPaletteColour(c, true, true));
    if (p >= 0 && fill)
        Set(pool, &own, CHT_ELEM_FILL_PATTERN, chPalettePattern(p, true));
    *style = own;
    if (flags)
        *flags |= CHT_POINT_STYLE_HELD;
    return CHT_OK;
}
