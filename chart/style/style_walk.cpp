// The style walk (style_walk.h).
#include "chart/style/style_walk.h"

#include "chart/style/default_styles.h"
#include "chart/core/engine.h"
#include "chart/store/chart_style_fields.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr int16_t kScratchColour = 70;
constexpr int16_t kScratchPattern = 27;

struct WalkOp {
    int32_t operation;
    WSMStylePool *from, *to;
};

int32_t Apply(uint16_t *place, void *context) {
    const auto *op = static_cast<const WalkOp *>(context);
    return chApplyStyleOp(place, op->operation, op->from, op->to);
}

int32_t VisitArray(ChtArray *array, ChtStyleVisitFn visit, void *context) {
    for (uint32_t i = 0; i < array->count; ++i)
        if (const int32_t r = visit(&static_cast<ChtLabelRecord *>(chArrayAt(array, i))->style, context))
            return r;
    return 0;
}

} // namespace

int32_t chForEachStylePlace(ChtInstance *chart, bool mark, ChtStyleVisitFn visit, void *context) {
    ChtChartStyles &s = chart->styles;
    uint16_t *chart_places[] = {&s.plot_fill,      &s.chart_frame,    &s.title_text[0],  &s.title_text[1],
                                &s.title_text[2],  &s.title_frame,    &s.note_text[0],   &s.note_text[1],
                                &s.note_text[2],   &s.note_frame,     &s.legend_text,    &s.legend_frame,
                                &s.grid_text[0],   &s.grid_text[1],   &s.grid_text[2],   &s.grid_text[3],
                                &s.grid_text[4],   &s.grid_lines[0],  &s.grid_lines[1],  &s.grid_lines[2],
                                &s.grid_lines[3],  &s.grid_fill,      &s.grid_edge,      &s.table_text[0],
                                &s.table_text[1],  &s.table_text[2],  &s.table_text[3],  &s.table_text[4],
                                &s.table_lines[0], &s.table_lines[1], &s.table_lines[2], &s.table_lines[3],
                                &s.table_fill,     &s.table_edge,     &s.plot_edge,      &s.standalone_text};
    for (uint16_t *p : chart_places)
        if (const int32_t r = visit(p, context))
            return r;
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i) {
        ChtSeriesRecord *r = chSeriesAt(chart, i);
        if (!r)
            break;
        ChtSeriesStyles &st = r->styles;
        for (uint16_t *p : {&st.fill, &st.border_edge, &st.marker_edge, &st.marker_fill, &st.label_text, &st.label_work,
                            &st.line_edge, &st.text})
            if (const int32_t res = visit(p, context))
                return res;
    }
    // Marking alone also visits the stacked totals' label style: its record
    // stores it, so a save that did not mark it would drop a style of their
    // own from the pool. The text objects keep no styles of their own yet
    // (they come with the pie text store).
    if (mark)
        if (const int32_t r = visit(&s.stack_totals_text, context))
            return r;
    // The 3D faces' styles, taken out of the kept record and put back.
    uint16_t faces[CHT_3D_FACE_STYLES];
    if (ch3DFaceStyles(chart, faces)) {
        for (uint16_t &p : faces)
            if (const int32_t r = p ? visit(&p, context) : 0) {
                chSet3DFaceStyles(chart, faces);
                return r;
            }
        chSet3DFaceStyles(chart, faces);
    }
    for (ChtAxisRecord &a : chart->axes) {
        ChtAxisStyles &st = a.styles;
        for (uint16_t *p : {&st.line, &st.major_tick, &st.minor_tick, &st.major_grid, &st.minor_grid, &st.label_text,
                            &st.title_text, &st.subtitle_text, &st.frame})
            if (const int32_t r = visit(p, context))
                return r;
    }
    if (const int32_t r = VisitArray(&chart->labels_a, visit, context))
        return r;
    return VisitArray(&chart->labels_b, visit, context);
}

int32_t chApplyStyleOp(uint16_t *place, int32_t operation, WSMStylePool *from, WSMStylePool *to) {
    switch (operation) {
    case CHT_STYLE_OP_COPY:
    case CHT_STYLE_OP_COPY_INTERN: {
        uint16_t out = *place;
        if (WSMSCopy(*place, from, to, &out, 1, WSM_COPY_INTERN) == 0)
            *place = out;
        return 0;
    }
    case CHT_STYLE_OP_MARK:
        WSMSUsing(*place);
        return 0;
    default:
        return 0;
    }
}

int32_t chApplyStyleOpToArray(ChtArray *array, int32_t operation, WSMStylePool *from, WSMStylePool *to) {
    WalkOp op = {operation, from, to};
    return VisitArray(array, &Apply, &op);
}

int32_t chWalkStyles(int32_t operation, WSMStylePool *from, WSMStylePool *to) {
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return 0;
    ChtChartScope scope(chart);
    if (!chart->styles_created)
        return 0;
    WalkOp op = {operation, from, to};
    return chForEachStylePlace(chart, operation == CHT_STYLE_OP_MARK, &Apply, &op);
}

int32_t chMarkStylesUsed(int32_t operation) { return chWalkStyles(operation, nullptr, nullptr); }

int32_t chResetStyleCache() {
    ChtEngineState &e = chModule().engine;
    e.style_cache_flag = 0;
    e.scratch_style = CHT_SCRATCH_STYLE;
    WSMSElemSet(e.style_pool, &e.scratch_style, CHT_ELEM_EDGE_COLOUR, uintptr_t(kScratchColour), 1);
    WSMSElemSet(e.style_pool, &e.scratch_style, CHT_ELEM_EDGE_PATTERN, uintptr_t(kScratchPattern), 1);
    return 0;
}
