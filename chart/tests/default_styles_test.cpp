// Default styles of a chart and its series, slice fills, and the style walk.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/data/range_cursor.h"
#include "chart/style/default_styles.h"
#include "chart/style/element_styles.h"
#include "chart/style/style_walk.h"
#include "chart/host/chart_init.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/series_records.h"
#include "chart/store/chart_style_fields.h"
#include "chart/tests/engine_fixture.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_styles.h"

namespace {

class DefaultStyles : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chart = new ChtInstance();
        chart->palette_registration = -1; // not registered with a palette
        ASSERT_EQ(chCreateChartArrays(chart), CHT_OK);
        chSetAxisDefaults(chart);
        ASSERT_EQ(WSMSInit(&pool), 0);
        chart->style_pool = pool;
        ASSERT_EQ(chPushChart(chart), CHT_OK);
    }
    void TearDown() override {
        chPopChart();
        chFreeChartArrays(chart);
        delete chart;
        WSMSTerm(pool);
        EngineParts::TearDown();
    }
    uintptr_t Query(uint16_t id, int16_t element) {
        uintptr_t v = 0;
        WSMSElemQuery(pool, id, element, &v);
        return v;
    }
    int32_t Uses(uint16_t id) {
        const int32_t *n = WSMUsing(pool, id);
        return n ? *n : -1;
    }
    ChtInstance *chart = nullptr;
    WSMStylePool *pool = nullptr;
};

int32_t CountPlace(uint16_t *, void *context) {
    ++*static_cast<int32_t *>(context);
    return 0;
}

} // namespace

TEST_F(DefaultStyles, SeriesColoursMarkersAndTexts) {
    ASSERT_EQ(chSetDefaultStyles(), CHT_OK);
    EXPECT_EQ(chart->styles_created, 1);
    const struct {
        int32_t series;
        uintptr_t colour;
    } cases[] = {{0, 168}, {12, 168}, {23, 168}, {11, 132}, {22, 65}};
    for (const auto &c : cases) {
        const ChtSeriesRecord *s = chSeriesAt(chart, c.series);
        EXPECT_EQ(Query(s->styles.line_edge, CHT_ELEM_EDGE_COLOUR), c.colour) << c.series;
        EXPECT_EQ(Query(s->styles.line_edge, CHT_ELEM_EDGE_WIDTH), 3u);
        EXPECT_EQ(Query(s->styles.fill, CHT_ELEM_FILL_COLOUR), c.colour) << c.series;
        EXPECT_EQ(Query(s->styles.fill, CHT_ELEM_FILL_PATTERN), uintptr_t(CHT_FILL_SOLID));
        EXPECT_EQ(s->styles.marker_fill, s->styles.fill);
        EXPECT_EQ(s->limits[0], CHT_MISSING_VALUE);
    }
    EXPECT_EQ(chSeriesAt(chart, 0)->styles.marker_symbol, 0); // the square marker
    EXPECT_EQ(chSeriesAt(chart, 1)->styles.marker_symbol, 3);
    EXPECT_EQ(chSeriesAt(chart, 0)->attrs[1], 0x22);

    const ChtChartStyles &s = chart->styles;
    EXPECT_EQ(Query(s.title_text[0], CHT_ELEM_TEXT_SIZE), uintptr_t(CHT_SIZE_TITLE));
    EXPECT_EQ(Query(s.legend_text, CHT_ELEM_TEXT_SIZE), uintptr_t(CHT_SIZE_MEDIUM));
    EXPECT_EQ(Query(s.note_text[2], CHT_ELEM_TEXT_SIZE), uintptr_t(CHT_SIZE_SMALL));
    EXPECT_EQ(Query(chart->axes[1].styles.title_text, CHT_ELEM_TEXT_BOLD), 1u);
    EXPECT_EQ(Query(chart->axes[1].styles.subtitle_text, CHT_ELEM_TEXT_BOLD), 0u);
    // Box frames: no fill, the chart frame's shadow.
    EXPECT_EQ(Query(s.legend_frame, CHT_ELEM_FILL_PATTERN), uintptr_t(CHT_FILL_NONE));
    EXPECT_EQ(Query(s.chart_frame, CHT_ELEM_FILL_PATTERN), uintptr_t(CHT_FILL_SOLID));
    for (int16_t e : {CHT_ELEM_SHADOW_PATTERN, CHT_ELEM_SHADOW_COLOUR, CHT_ELEM_MATTE_X})
        EXPECT_EQ(Query(s.title_frame, e), Query(s.chart_frame, e)) << e;
    EXPECT_EQ(Query(chart->axes[0].styles.major_grid, CHT_ELEM_EDGE_COLOUR), 95u);
    EXPECT_EQ(s.extra_fill[1], CHT_STYLE_FILL);
    EXPECT_EQ(s.standalone_flags[1], 1);
}

TEST_F(DefaultStyles, ASecondSetUpChangesNothing) {
    ASSERT_EQ(chSetDefaultStyles(), CHT_OK);
    std::vector<uint16_t> ids;
    chForEachStylePlace(
        chart, true,
        [](uint16_t *place, void *c) {
            static_cast<std::vector<uint16_t> *>(c)->push_back(*place);
            return 0;
        },
        &ids);
    std::vector<int32_t> uses;
    for (uint16_t id : ids)
        uses.push_back(Uses(id));
    std::vector<uint8_t> before(sizeof(ChtChartStyles));
    std::memcpy(before.data(), &chart->styles, before.size());

    ASSERT_EQ(chSetDefaultStyles(), CHT_OK);
    EXPECT_EQ(std::memcmp(before.data(), &chart->styles, before.size()), 0);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(Uses(ids[i]), uses[i]) << i;
}

TEST_F(DefaultStyles, SlicesStartFromTheirSeriesFill) {
    ASSERT_EQ(chSetDefaultStyles(), CHT_OK);
    uint16_t id = 0;
    chSliceFillStyle(chart, 0, 30, -1, -1, &id);
    EXPECT_EQ(id, chSeriesAt(chart, 2)->styles.fill);
    chSliceFillStyle(chart, 0, 59, -1, -1, &id);
    EXPECT_EQ(id, chSeriesAt(chart, 2)->styles.fill);
    chSliceFillStyle(chart, 0, 3, 11, 7, &id);
    EXPECT_EQ(Query(id, CHT_ELEM_FILL_COLOUR), 132u);
    EXPECT_EQ(Query(id, CHT_ELEM_FILL_PATTERN), 27u);
    // A per-point style wins; one for every series (-1) applies to real series.
    auto *own = static_cast<ChtLabelRecord *>(chArrayAppend(&chart->labels_b));
    ASSERT_NE(own, nullptr);
    *own = {4, CHT_ANY_OBJECT, 0x2123};
    chSliceFillStyle(chart, 1, 4, 5, 5, &id);
    EXPECT_EQ(id, 0x2123);
}

TEST_F(DefaultStyles, TheWalkVisitsEveryPlaceOnlyWithDefaults) {
    int32_t visited = 0;
    WSMStylePool *other = nullptr;
    ASSERT_EQ(WSMSInit(&other), 0);
    EXPECT_EQ(chWalkStyles(CHT_STYLE_OP_COPY, pool, other), 0);
    EXPECT_EQ(chart->styles.title_text[0], 0); // nothing set up, nothing walked
    ASSERT_EQ(chSetDefaultStyles(), CHT_OK);
    chForEachStylePlace(chart, true, &CountPlace, &visited);
    // Marking adds the stacked totals' label style.
    EXPECT_EQ(visited, 36 + 30 * 8 + 1 + 3 * 9);
    // Copied into another pool the styles keep their elements.
    const uint16_t title = chart->styles.title_text[0];
    EXPECT_EQ(chWalkStyles(CHT_STYLE_OP_COPY, pool, other), 0);
    uintptr_t size = 0;
    WSMSElemQuery(other, chart->styles.title_text[0], CHT_ELEM_TEXT_SIZE, &size);
    EXPECT_EQ(size, uintptr_t(CHT_SIZE_TITLE));
    (void)title;
    EXPECT_EQ(chMarkStylesUsed(CHT_STYLE_OP_MARK), 0);
    ChtTextFit fit = {};
    const uint16_t three[3] = {chart->styles.title_text[0], chart->styles.legend_text, chart->styles.note_text[0]};
    EXPECT_EQ(chLoadTextSizes(&fit, pool, three), CHT_SIZE_SMALL);
    EXPECT_EQ(fit.sizes[0], CHT_SIZE_TITLE);
    WSMSTerm(other);
}

TEST_F(DefaultStyles, PointStylesFromColourAndPatternRanges) {
    ASSERT_EQ(chSetDefaultStyles(), CHT_OK);
    ASSERT_EQ(chSheetCreate(&chart->data_sheet), 1);
    chart->sheet_flags = CHT_SHEET_OWN_DATA;
    chSheetSetCellNumber(chart->data_sheet, 1, 1, 11.0);
    chSheetSetCellNumber(chart->data_sheet, 1, 2, 30111.0); // 111 after the modulus: a high code
    chSheetSetCellNumber(chart->data_sheet, 2, 1, 7.0);
    ChtRangeCursor colours, patterns;
    ASSERT_EQ(init_range_cursor(1, 0, 0, &colours), 1);
    ASSERT_EQ(init_range_cursor(2, 0, 0, &patterns), 1);
    const uint16_t fill = chSeriesAt(chart, 0)->styles.fill;
    uint16_t style = fill;
    uint8_t flags = 0;
    chPointStyleFromRanges(chart, 0, 0, &style, &colours, &patterns, true, &flags);
    EXPECT_NE(style, fill); // the point's own style; the series keeps its fill
    EXPECT_EQ(Query(style, CHT_ELEM_FILL_COLOUR), 132u);
    EXPECT_EQ(Query(style, CHT_ELEM_FILL_PATTERN), 27u);
    EXPECT_EQ(flags, CHT_POINT_STYLE_HELD); // a style made for the point
    flags = 0;
    uint16_t edge = chSeriesAt(chart, 0)->styles.line_edge;
    chPointStyleFromRanges(chart, 0, 1, &edge, &colours, &patterns, true, &flags);
    EXPECT_EQ(flags, CHT_POINT_CODE_HIGH | CHT_POINT_STYLE_HELD);
    EXPECT_EQ(Query(edge, CHT_ELEM_EDGE_COLOUR), 132u); // 111 - 100 = 11
    end_range_cursor(&colours);
    end_range_cursor(&patterns);
    chSheetRelease(chart->data_sheet);
    chart->data_sheet = nullptr;
}

TEST_F(DefaultStyles, ThreeDFacesGetTheirDefaultFillsAndEdge) {
    uint16_t faces[CHT_3D_FACE_STYLES] = {};
    // No 3D record yet: nothing to fill, and no failure.
    EXPECT_EQ(chMakeDefault3DStyles(chart), CHT_OK);
    EXPECT_FALSE(ch3DFaceStyles(chart, faces));
    ASSERT_NE(ch3DSettings(chart, true), nullptr);
    EXPECT_EQ(chMakeDefault3DStyles(chart), CHT_OK);
    ASSERT_TRUE(ch3DFaceStyles(chart, faces));
    constexpr int16_t kPattern = 21, kColour = 22;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(faces[i], 0);
        // Only the platform's top (the fifth face) is a solid floor colour.
        EXPECT_EQ(Query(faces[i], kPattern), i == 4 ? 1u : 0u);
        EXPECT_EQ(Query(faces[i], kColour), i == 4 ? 95u : 0u);
    }
    EXPECT_EQ(faces[5], CHT_STYLE_EDGE);
}
