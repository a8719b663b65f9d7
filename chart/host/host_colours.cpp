// The host colour assignment: the chart's style places pointed at the
// colour-table indices a host reserves for its colour scheme.
#include "chart/core/engine.h"
#include "chart/host/chart_defaults.h"
#include "chart/store/chart_style_fields.h"
#include "chart/store/pie_set_records.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_elements.h"

namespace {

// Style elements set by the assignment.
constexpr int16_t kTextColour = 14, kEdgeColour = 18, kFillColour = 22, kFillBack = 23, kShadowColour = 25;

struct Assign {
    WSMStylePool *pool;
    void Set(std::initializer_list<uint16_t *> places, int16_t element, uint16_t colour) const {
        for (uint16_t *p : places)
            WSMSElemSet(pool, p, element, colour, 1);
    }
    template <int N> void SetAll(uint16_t (&places)[N], int16_t element, uint16_t colour) const {
        for (uint16_t &p : places)
            WSMSElemSet(pool, &p, element, colour, 1);
    }
};

} // namespace

void chApplyHostColours(ChtInstance *chart) {
    if (!chart || !chart->style_pool)
        return;
    if (chart->drawing_context)
        WGLSSetStyleMgr(chart->drawing_context, chart->style_pool);
    const Assign a = {chart->style_pool};
    ChtChartStyles &s = chart->styles;
    a.Set({&s.title_frame, &s.note_frame, &s.chart_frame}, kShadowColour, 267);
    for (const auto &[element, colour] : {std::pair<int16_t, uint16_t>{kFillColour, 297}, {kFillBack, 299}})
        a.Set(
            {&s.title_frame, &s.note_frame, &s.legend_frame, &s.plot_fill, &s.chart_frame, &s.grid_fill, &s.table_fill},
            element, colour);
    a.SetAll(s.title_text, kTextColour, 271);
    a.SetAll(s.note_text, kTextColour, 271);
    a.Set({&s.legend_text, &s.standalone_text}, kTextColour, 271);
    for (ChtAxisRecord &axis : chart->axes)
        a.Set({&axis.styles.label_text, &axis.styles.subtitle_text, &axis.styles.title_text}, kTextColour, 271);
    a.SetAll(s.table_text, kTextColour, 271);
    a.SetAll(s.grid_text, kTextColour, 271);
    a.Set({&s.plot_edge}, kEdgeColour, 293);
    for (ChtAxisRecord &axis : chart->axes)
        a.Set({&axis.styles.line, &axis.styles.major_grid, &axis.styles.minor_grid}, kEdgeColour, 295);
    for (ChtAxisRecord &axis : chart->axes)
        a.Set({&axis.styles.frame}, kEdgeColour, 294);
    a.SetAll(s.table_lines, kEdgeColour, 296);
    a.SetAll(s.grid_lines, kEdgeColour, 296);
    a.Set({&s.table_edge, &s.grid_edge}, kEdgeColour, 295);

    if (ChtPieSet *set = chPieSetOf(chart)) {
        a.SetAll(set->title_styles, kTextColour, 271);
        a.SetAll(set->label_styles, kTextColour, 271);
    }
    uint16_t faces[CHT_3D_FACE_STYLES];
    if (ch3DFaceStyles(chart, faces)) {
        // Left wall, spare face; then the platform's front, right and top.
        a.Set({&faces[0], &faces[1]}, kFillColour, 300);
        a.Set({&faces[2], &faces[3], &faces[4]}, kFillColour, 301);
        a.Set({&faces[0], &faces[1], &faces[2], &faces[3], &faces[4]}, kFillBack, 299);
        chSet3DFaceStyles(chart, faces);
    }
    for (int32_t i = 0; i < CHT_SERIES_COUNT; ++i) {
        ChtSeriesRecord *r = chSeriesAt(chart, i);
        if (!r)
            break;
        ChtSeriesStyles &st = r->styles;
        const uint16_t colour = uint16_t(280 + i % 12);
        a.Set({&st.fill}, kFillColour, colour);
        a.Set({&st.line_edge}, kEdgeColour, colour);
        a.Set({&st.marker_fill}, kFillColour, colour);
        a.Set({&st.fill}, kFillBack, 298);
        a.Set({&st.text, &st.label_text, &st.label_work}, kTextColour, 271);
        a.Set({&st.border_edge}, kEdgeColour, 294);
    }
}
