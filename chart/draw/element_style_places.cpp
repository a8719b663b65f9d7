// Style places of element kinds (element_style_places.h).
#include "chart/draw/element_style_places.h"

#include "chart/core/element_kinds.h"
#include "chart/style/item_styles.h"
#include "chart/layout/series_records.h"

namespace {

constexpr uint32_t kOverrideFirst = 1u << 6;   // items keep overrides in the first label array
constexpr uint32_t kTextStyle = 1u << 7;       // the element has a text style too
constexpr uint32_t kEdgeRecorded = 1u << 8;    // without an override the edge is recorded too
constexpr uint32_t kOverrideSecond = 1u << 12; // in the second label array

uint16_t *AxisPlace(ChtInstance *chart, uint8_t kind, int32_t axis) {
    if (axis < 0 || axis >= CHT_AXIS_COUNT)
        return nullptr;
    ChtAxisRecord &a = chart->axes[axis];
    ChtAxisStyles &s = a.styles;
    if (kind <= CHT_KIND_MINOR_GRID + 2)
        return &s.minor_grid;
    if (kind <= CHT_KIND_MAJOR_GRID + 2)
        return &s.major_grid;
    if (kind <= CHT_KIND_AXIS_TITLE_FRAME + 2)
        return &s.frame;
    if (kind <= CHT_KIND_AXIS_TITLE + 2)
        return &s.title_text;
    if (kind <= CHT_KIND_AXIS_LINE + 2)
        return &s.line;
    if (kind <= CHT_KIND_MINOR_TICKS + 2)
        return &s.minor_tick;
    if (kind <= CHT_KIND_MAJOR_TICKS + 2)
        return &s.major_tick;
    if (kind <= CHT_KIND_TICK_LABELS + 2)
        return &s.label_text;
    if (kind >= CHT_KIND_AXIS_SCALE_LABEL && kind <= CHT_KIND_AXIS_SCALE_LABEL + 2)
        return &s.subtitle_text;
    return nullptr;
}

uint16_t *SeriesPlace(ChtInstance *chart, uint8_t kind, int32_t series, bool edge) {
    if (chart->kind == CHT_KIND_PIE)
        return nullptr;
    ChtSeriesRecord *s = chSeriesAt(chart, series);
    if (!s)
        return nullptr;
    ChtSeriesStyles &st = s->styles;
    switch (kind) {
    case CHT_KIND_DATA_LABEL:
        return &st.label_text;
    case CHT_KIND_MARKER:
        return edge ? &st.marker_edge : &st.marker_fill;
    case CHT_KIND_SEGMENT:
        return &st.line_edge;
    case CHT_KIND_BAR:
        return edge ? &st.border_edge : &st.fill;
    default:
        return nullptr;
    }
}

} // namespace

uint16_t *chElementStylePlace(ChtInstance *chart, const ChtElementRecord &e, int32_t variant) {
    if (!chart)
        return nullptr;
    ChtChartStyles &s = chart->styles;
    const uint8_t k = e.kind;
    const bool edge = variant == CHT_STYLE_VARIANT_EDGE;
    if (k == CHT_KIND_PLOT)
        return edge ? &s.plot_edge : &s.plot_fill;
    if (k == CHT_KIND_TITLE)
        return &s.title_frame;
    if (k >= CHT_KIND_TITLE_LINE && k <= CHT_KIND_TITLE_LINE + 2)
        return &s.title_text[k - 22];
    if (k == CHT_KIND_NOTE)
        return &s.note_frame;
    if (k >= CHT_KIND_NOTE_LINE && k <= CHT_KIND_NOTE_LINE + 2)
        return &s.note_text[k - 26];
    if (k == CHT_KIND_LEGEND)
        return &s.legend_frame;
    if (k == CHT_KIND_LEGEND_NAME || k == CHT_KIND_LEGEND_SAMPLE)
        return &s.legend_text;
    if (k >= CHT_KIND_DATA_LABEL && k <= CHT_KIND_BAR)
        return SeriesPlace(chart, k, e.ref, edge);
    if (k >= CHT_KIND_MINOR_GRID && k <= CHT_KIND_AXIS_SCALE_LABEL + 2)
        return AxisPlace(chart, k, e.ref);
    if (k == CHT_KIND_STACK_TOTAL)
        return &s.stack_totals_text;
    return nullptr;
}

bool chGetElementStyle(ChtInstance *chart, const ChtElementRecord &e, uint16_t *style, int32_t variant) {
    const uint16_t *place = chElementStylePlace(chart, e, variant);
    if (!place)
        return false;
    *style = *place;
    return true;
}

bool chSetElementStyle(ChtInstance *chart, const ChtElementRecord &e, uint16_t style, int32_t variant) {
    uint16_t *place = chElementStylePlace(chart, e, variant);
    if (!place)
        return false;
    *place = style;
    return true;
}

int32_t chResolveElementStyles(ChtInstance *chart, ChtCurrentStyle *record, const ChtElementRecord &e) {
    if (!chart || e.kind == CHT_KIND_LEGEND_SAMPLE)
        return 0;
    const uint32_t attributes = chKindAttributes(e.kind);
    uint16_t style = 0;
    bool have = false, overridden = false;
    if (e.item != CHT_ITEM_WHOLE && (attributes & (kOverrideFirst | kOverrideSecond))) {
        ChtArray *labels = (attributes & kOverrideFirst) ? &chart->labels_a : &chart->labels_b;
        overridden = have = chFindItemStyle(uint32_t(e.item), uint32_t(e.ref), labels, &style, nullptr);
    }
    if (!have)
        have = chGetElementStyle(chart, e, &style, 0);
    // The markers of a line series show the line's style, not their own.
    const ChtSeriesRecord *series = chSeriesAt(chart, e.ref);
    const bool line_markers = e.kind == CHT_KIND_MARKER && series && chSeriesPlotKind(chart, series) == CHT_PLOT_LINE;
    if (have && !line_markers)
        chRecordStyle(chart, record, style);
    const bool text = (attributes & kTextStyle) && series && e.kind >= CHT_KIND_DATA_LABEL && e.kind <= CHT_KIND_BAR;
    if (text)
        chRecordStyle(chart, record, series->styles.label_text);
    if (!overridden && (attributes & kEdgeRecorded)) {
        uint16_t edge = 0;
        if (chGetElementStyle(chart, e, &edge, e.kind == CHT_KIND_MARKER ? 0 : CHT_STYLE_VARIANT_EDGE))
            chRecordStyle(chart, record, edge);
    }
    return 0;
}
