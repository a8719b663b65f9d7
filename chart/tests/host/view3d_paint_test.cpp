// A 3D bar chart painted through the test host: its box (walls, platform)
// and its columns face by face in the DC journal, a golden picture and
// geometry; 3D charts saved, loaded and saved again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/draw/axis_geometry.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/tick_marks.h"
#include "chart/layout/view3d.h"
#include "chart/store/chart_style_fields.h"
#include "chart/model/designator.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/window.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr int kWidth = 500, kHeight = 375;
constexpr int16_t kFillPatternElement = 21, kFillColourElement = 22;

std::vector<KstJournalEntry> Polygons(const testkit::DcJournal &journal, HDC dc) {
    std::vector<KstJournalEntry> out;
    for (const KstJournalEntry &e : journal.Entries(dc))
        if (e.kind == KstJournalKind::Polygon)
            out.push_back(e);
    return out;
}

class View3DPaintTest : public charttest::HostChartProps {
  protected:
    void Paint(charttest::HeadlessDevice &device) {
        ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
    }
    // 3D bars seen from an elevation and rotation, their category labels
    // in a placement.
    void View(int elevation, int rotation, int placement) {
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 20), CHT_STATE_DONE);
        EXPECT_EQ(Set(CHT_PROP_THREE_D_ELEVATION, elevation), CHT_STATE_DONE);
        EXPECT_EQ(Set(CHT_PROP_THREE_D_LATERAL_ROTATION, rotation), CHT_STATE_DONE);
        Select(ChtObjXAxis);
        EXPECT_EQ(Set(CHT_PROP_TICK_LABEL_PLACEMENT, placement), CHT_STATE_DONE);
    }
};

} // namespace

// The clustered bar chart of the test host as 3D bars (elevation 15,
// rotation 30, light from the left, medium platform): the left wall, the
// back wall, the platform's top, front and right faces, then each series'
// row of columns from the back, every column three faces (its right side,
// its top and its front). Golden files: see tests/data/README.md.
TEST_F(View3DPaintTest, ABarChartIn3DDrawsItsBoxAndColumnsFaceByFace) {
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 20), CHT_STATE_DONE);
    host.unexpected.clear(); // the style change's notices; the paint asks for nothing unplanned
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    Paint(device);
    charttest::ExpectGoldenPaint(
        device.dc, journal.Entries(device.dc), "bars_3d_500x375",
        "# The DC journal of LibPaint of the clustered bar chart in 3D into 500 x 375 (view3d_paint_test.cpp):\n"
        "# journal kind (0 text, 1 line, 3 polygon, 4 rectangle), points, text.\n");
    // Five faces of the box, then three faces per column, category by
    // category and in each the rows from the back (Alpha, Beta, Gamma).
    const std::vector<KstJournalEntry> faces = Polygons(journal, device.dc);
    ASSERT_EQ(faces.size(), 5u + 12u * 3u);
    const auto pt = [](const KstJournalEntry &e, int i) { return e.points.at(size_t(i)); };
    // The left wall's front edge is as high as the value axis (0 to 35).
    const int wall = pt(faces[0], 0).y - pt(faces[0], 1).y;
    ASSERT_GT(wall, 100);
    const double values[3][4] = {{12, 30, 22, 26}, {18, 20, 9, 16}, {25, 14, 8, 21}};
    POINT row_step = {};
    for (int c = 0; c < 4; ++c) {
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(testing::Message() << "category " << c << " series " << s);
            const size_t at = 5 + size_t(c * 3 + s) * 3;
            const KstJournalEntry &side = faces[at], &top = faces[at + 1], &front = faces[at + 2];
            ASSERT_EQ(front.points.size(), 4u);
            // The front: two upright edges; the top joins its upper edge,
            // the side its right edge.
            EXPECT_EQ(pt(front, 0).x, pt(front, 3).x);
            EXPECT_EQ(pt(front, 1).x, pt(front, 2).x);
            EXPECT_EQ(pt(top, 0).x, pt(front, 3).x);
            EXPECT_EQ(pt(top, 0).y, pt(front, 3).y);
            EXPECT_EQ(pt(side, 0).x, pt(front, 1).x);
            EXPECT_EQ(pt(side, 3).y, pt(front, 2).y);
            const int height = pt(front, 0).y - pt(front, 3).y;
            EXPECT_NEAR(height, values[s][c] * wall / 35.0, 1.0);
            // Each row stands one row's depth in front of the one before.
            if (s > 0) {
                const KstJournalEntry &back = faces[at - 1];
                const POINT step = {pt(front, 0).x - pt(back, 0).x, pt(front, 0).y - pt(back, 0).y};
                EXPECT_LT(step.x, 0);
                EXPECT_GT(step.y, 0);
                if (row_step.x == 0)
                    row_step = step;
                EXPECT_NEAR(step.x, row_step.x, 1); // each corner is truncated
                EXPECT_NEAR(step.y, row_step.y, 1);
            }
        }
    }
    EXPECT_TRUE(host.unexpected.empty());
}

// The 3D settings changed by their properties, and a chart with the depth
// effect: each saved, loaded and saved again to the same bytes, and painted
// the same after the load (the view is made again from what was stored).
TEST_F(View3DPaintTest, ThreeDChartsSaveLoadAndPaintTheSame) {
    struct Case {
        uint16_t mode;
        int elevation, rotation, light, platform;
    };
    const Case cases[] = {{CHT_PROP_IS_3D, 15, 30, 0, 2},
                          {CHT_PROP_IS_3D, 40, 60, 1, 0},
                          {CHT_PROP_IS_3D, 0, 5, 0, 3},
                          {CHT_PROP_IS_DEPTH_EFFECT, 15, 30, 0, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.elevation << " " << c.rotation);
        host.Destroy(handle, chart);
        chart = MakeChart();
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(Set(c.mode, 1), CHT_STATE_DONE);
        if (c.mode == CHT_PROP_IS_3D) {
            EXPECT_EQ(Set(CHT_PROP_THREE_D_ELEVATION, c.elevation), CHT_STATE_DONE);
            EXPECT_EQ(Set(CHT_PROP_THREE_D_LATERAL_ROTATION, c.rotation), CHT_STATE_DONE);
            EXPECT_EQ(Set(CHT_PROP_THREE_D_LIGHT_SOURCE, c.light), CHT_STATE_DONE);
            EXPECT_EQ(Set(CHT_PROP_THREE_D_PLATFORM, c.platform), CHT_STATE_DONE);
        }
        const std::string before = HostChartProps::Paint();
        const Cht3DSettings *view = ch3DView(chart);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->elevation, c.elevation);
        EXPECT_EQ(view->light, c.light ? CHT_LIGHT_RIGHT : CHT_LIGHT_LEFT);
        ASSERT_NO_FATAL_FAILURE(Reload());
        EXPECT_EQ(HostChartProps::Paint(), before);
    }
}

// 3D styles with the Z axis shown: lines as ribbons (a top face per
// segment) or left flat (a line segment each, the ribbons' faces gone), areas as bands (top and front faces per segment, the end face
// of the last), bars in rows or stacked in one row, horizontal bars with
// the depth effect (the box turned a quarter: three faces a bar seen too);
// the depth labels name the rows (not of stacked series), the back row's
// right of and above the front row's.
TEST_F(View3DPaintTest, LinesAndAreasAreBandsAndTheRowsAreLabelled) {
    struct Case {
        int style;
        size_t polygons; // the box's (the depth effect has no platform below its floor), then the series'
        bool labels;
        bool flat_lines = false; // lines left flat: segments, no faces
        size_t segments = 0;     // line segments of the series (flat lines)
    };
    const Case cases[] = {{21, 5 + 3 * 3, true},   {22, 5 + 3 * 7, true}, {20, 5 + 12 * 3, true},
                          {35, 5 + 12 * 3, false}, {8, 3 + 12 * 3, true}, {21, 5, true, true, 3 * 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        host.Destroy(handle, chart);
        chart = MakeChart();
        ASSERT_NE(chart, nullptr);
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, c.style), CHT_STATE_DONE);
        if (c.flat_lines) {
            ASSERT_EQ(Set(CHT_PROP_CHART_3D_MIXED_2D_LINES, 1), CHT_STATE_DONE);
        }
        Select(ChtObjZAxis, 255, 0xFFFF);
        Set(CHT_PROP_VISIBLE, 1);
        Select(ChtObjChart);
        charttest::HeadlessDevice device(kWidth, kHeight);
        size_t lines_before = 0;
        if (c.flat_lines) { // the same chart with ribbons, for its other lines
            testkit::DcJournal ribbons;
            ASSERT_EQ(Set(CHT_PROP_CHART_3D_MIXED_2D_LINES, 0), CHT_STATE_DONE);
            Paint(device);
            for (const KstJournalEntry &e : ribbons.Entries(device.dc))
                lines_before += e.kind == KstJournalKind::Line;
            ASSERT_EQ(Set(CHT_PROP_CHART_3D_MIXED_2D_LINES, 1), CHT_STATE_DONE);
        }
        testkit::DcJournal journal;
        Paint(device);
        EXPECT_EQ(Polygons(journal, device.dc).size(), c.polygons);
        if (c.flat_lines) {
            size_t lines = 0;
            for (const KstJournalEntry &e : journal.Entries(device.dc))
                lines += e.kind == KstJournalKind::Line;
            // Each ribbon's last end was a line of its own (a face without
            // height); the flat lines draw their segments instead.
            EXPECT_EQ(lines, lines_before - 3 + c.segments);
        }
        // The names: in the legend, and once more beside the box's rows.
        std::vector<POINT> depth;
        for (const char *name : {"Alpha", "Gamma"}) {
            std::vector<POINT> at;
            for (const KstJournalEntry &e : journal.Entries(device.dc))
                if (e.kind == KstJournalKind::Text && e.text == name)
                    at.push_back(e.points.at(0));
            ASSERT_EQ(at.size(), c.labels ? 2u : 1u) << name;
            if (c.labels) // the legend is drawn after the plot
                depth.push_back(at[0]);
        }
        if (c.labels) {
            EXPECT_GT(depth[0].x, depth[1].x);
            EXPECT_LT(depth[0].y, depth[1].y);
        }
    }
}

// A click on a column's front face selects that column's series; one on
// the left wall selects the plot (the wall is one of its parts). The chart
// is opened on a window of its own and painted once.
TEST_F(View3DPaintTest, AClickOnAColumnSelectsItsSeries) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 20), CHT_STATE_DONE);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "View3DClickWindow";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "chart", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(bool(window));
    const uint32_t handle_of_window = uint32_t(uintptr_t(window.Value()));
    charttest::HeadlessDevice device(kWidth, kHeight);
    const uint32_t windows[2] = {handle_of_window, 0};
    ASSERT_EQ(host.lib().LibOpen(chart, windows, &device.device, &device.geometry, 2), CHT_LIB_OK);
    testkit::DcJournal journal;
    Paint(device);
    const std::vector<KstJournalEntry> faces = Polygons(journal, device.dc);
    ASSERT_EQ(faces.size(), 5u + 12u * 3u);
    const auto centre = [](const KstJournalEntry &e) {
        POINT c = {0, 0};
        for (const POINT &p : e.points)
            c.x += p.x, c.y += p.y;
        return POINT{c.x / LONG(e.points.size()), c.y / LONG(e.points.size())};
    };
    const auto click = [&](POINT p) {
        for (uint32_t message : {513u, 514u}) {
            const ChtMessageRecord m = {handle_of_window, message, 0,
                                        intptr_t((uint32_t(uint16_t(p.y)) << 16) | uint16_t(p.x))};
            EXPECT_EQ(host.lib().LibMessage(chart, &m, &device.device, &device.geometry), 1);
        }
        return uint32_t(Get(CHT_PROP_SELECTION));
    };
    // Faces clicked at their centres where nothing nearer covers them.
    struct Case {
        const char *what;
        size_t face;
        uint32_t index;
    };
    const Case cases[] = {
        {"Gamma's front in Q1", 5 + 2 * 3 + 2, 2},
        {"Alpha's top in Q2", 5 + 3 * 3 + 1, 0},
        {"Alpha's side in Q4", 5 + 9 * 3, 0},
        {"Beta's top in Q2", 5 + 4 * 3 + 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t selected = click(centre(faces[c.face]));
        EXPECT_EQ(chDesignatorType(selected), ChtObjSeries);
        EXPECT_EQ(chDesignatorIndex(selected), c.index);
    }
    // The left wall above the columns: just below the middle of its top edge.
    const KstJournalEntry &wall = faces[0];
    const POINT on_wall = {(wall.points[1].x + wall.points[2].x) / 2, (wall.points[1].y + wall.points[2].y) / 2 + 10};
    EXPECT_EQ(chDesignatorType(click(on_wall)), ChtObjPlot);
    host.Destroy(handle, chart);
    chart = nullptr;
    DestroyWindow(window);
}

// Views at the ends of their ranges, an area passing below its base and a
// chart of many categories: every face stays within the data area (the
// flat view's lift may show a few units above it), areas passing their
// base are split where they cross it, crowded categories share slots.
TEST_F(View3DPaintTest, ExtremeViewsKeepTheirFacesInTheDataArea) {
    static constexpr const char *kNames[] = {"S1", "S2", "C1", "C2", "C3", "C4", "C5", "C6"};
    static constexpr double kSigned[] = {10, 4, -5, 6, 8, -3, -12, 5, 6, 7, 3, -2};
    std::vector<const char *> many_names = {"S1", "S2"};
    std::vector<double> many_values;
    for (int i = 0; i < 14; ++i) {
        many_names.push_back("C");
        many_values.push_back(1 + i % 7);
        many_values.push_back(2 + i % 5);
    }
    struct Case {
        const char *what;
        int style, elevation, rotation, platform, row_gap;
        int categories; // 4: the clustered bar chart; 6: signed values; else that many
        size_t faces;
        int per_slot; // categories per slot
        int width;    // of the device
    };
    const Case cases[] = {
        {"steep and turned little", 20, 85, 5, 3, 100, 4, 5 + 12 * 3, 1, kWidth},
        {"flat and turned far", 20, 0, 85, 1, 0, 4, 5 + 12 * 3, 1, kWidth},
        // Two series of five segments, seven of them split where they pass
        // the base: a top and a front per piece, the end face of each.
        {"areas across their base", 22, 20, 40, 2, 50, 6, 5 + (10 + 7) * 2 + 2, 1, kWidth},
        // Fourteen categories across a narrow device share slots; thin
        // columns keep their side faces while their box with its depth
        // is 4 units across.
        {"many categories", 20, 15, 30, 2, 0, 14, 5 + 28 * 3, 2, 38},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host.Destroy(handle, chart);
        chart = c.categories == 4 ? MakeChart()
                : c.categories == 6
                    ? charttest::CreateDataChart(host, &handle, 2, 6, kNames, kSigned)
                    : charttest::CreateDataChart(host, &handle, 2, c.categories, many_names.data(), many_values.data());
        ASSERT_NE(chart, nullptr);
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, c.style), CHT_STATE_DONE);
        EXPECT_EQ(Set(CHT_PROP_THREE_D_ELEVATION, c.elevation), CHT_STATE_DONE);
        EXPECT_EQ(Set(CHT_PROP_THREE_D_LATERAL_ROTATION, c.rotation), CHT_STATE_DONE);
        EXPECT_EQ(Set(CHT_PROP_THREE_D_PLATFORM, c.platform), CHT_STATE_DONE);
        EXPECT_EQ(Set(CHT_PROP_THREE_D_ROW_GAP_PERCENT, c.row_gap), CHT_STATE_DONE);
        charttest::HeadlessDevice device(c.width, kHeight);
        testkit::DcJournal journal;
        Paint(device);
        const std::vector<KstJournalEntry> faces = Polygons(journal, device.dc);
        EXPECT_EQ(faces.size(), c.faces);
        const ChtRect32 data = chUnitsRectToDevice({chart->data_rect.x, chart->data_rect.y},
                                                   {chart->data_rect.w, chart->data_rect.h}, chart->element_list.frame);
        const int slack = c.elevation == 0 ? 8 : 1;
        for (const KstJournalEntry &f : faces)
            for (const POINT &p : f.points) {
                EXPECT_GE(p.x, data.left - 1);
                EXPECT_LE(p.x, data.right + 1);
                EXPECT_GE(p.y, data.top - slack);
                EXPECT_LE(p.y, data.bottom + 1);
            }
        const Cht3DSettings *view = ch3DView(chart);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->categories_per_slot, c.per_slot);
    }
}

// Category labels fitted to the box: on a steep box crowding twenty
// categories, automatic labels too wide for their slots are drawn turned a
// quarter (their stored placement stays automatic) and hang below the
// box; staggered labels and a usual view keep theirs. The value axes'
// label bands run up the walls.
TEST_F(View3DPaintTest, CrowdedCategoryLabelsOfASteepBoxTurn) {
    std::vector<double> values;
    for (int i = 0; i < 40; ++i)
        values.push_back(1 + i % 9);
    struct Case {
        const char *what;
        int elevation, rotation, placement;
        uint8_t turn;
    };
    const Case cases[] = {
        {"a usual view", 15, 30, 0, 0},
        {"steep and crowded", 85, 60, 0, CHT_LABEL_QUARTER},
        {"steep, crowded and staggered", 85, 60, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host.Destroy(handle, chart);
        chart = charttest::CreateDataChart(host, &handle, 2, 20, nullptr, values.data());
        ASSERT_NE(chart, nullptr);
        ASSERT_NO_FATAL_FAILURE(View(c.elevation, c.rotation, c.placement));
        charttest::HeadlessDevice device(kWidth, kHeight);
        Paint(device);
        const ChtAxisLayout &x = chart->axes[0].layout;
        EXPECT_EQ(x.label_turn, c.turn);
        EXPECT_EQ(Get(CHT_PROP_TICK_LABEL_PLACEMENT), c.placement);
        const Cht3DSettings *view = ch3DView(chart);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(chart->axes[1].layout.label_band.y,
                  chDeviceToUnits({0, view->wall_height}, chart->element_list.frame).y);
        // Turned labels hang below the box by their overhang.
        EXPECT_EQ(view->label_overhang > 0, c.turn != 0);
    }
}

// The category labels of an upright 3D chart hang from the box's front
// edge and step down it with the stored offsets (the edge's drop and a
// line more over the whole axis); the data area gives up what they need,
// so the lowest stays above the X axis's title whatever the view and the
// placement.
TEST_F(View3DPaintTest, CategoryLabelsStepDownTheEdgeAboveTheAxisTitle) {
    struct Case {
        const char *what;
        int elevation, rotation, placement;
    };
    // The staggered case first: its second row, a line of text further
    // down, gives the labels' height for the others.
    const Case cases[] = {
        {"staggered", 15, 30, 1},           {"the usual view", 15, 30, 0},
        {"high and turned far", 45, 70, 0}, {"low and little turned", 5, 10, 0},
        {"a quarter turn", 30, 40, 2},
    };
    const char *names[] = {"Q1", "Q2", "Q3", "Q4"};
    int height = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(View(c.elevation, c.rotation, c.placement));
        charttest::HeadlessDevice device(kWidth, kHeight);
        testkit::DcJournal journal;
        Paint(device);
        const std::vector<KstJournalEntry> entries = journal.Entries(device.dc);
        const auto origin = [&](const char *text) {
            std::vector<POINT> at;
            for (const KstJournalEntry &e : entries)
                if (e.kind == KstJournalKind::Text && e.text == text)
                    at.push_back(e.points.at(0));
            EXPECT_EQ(at.size(), 1u) << text;
            return at.empty() ? POINT{0, 0} : at[0];
        };
        const POINT title = origin("X Axis");
        const ChtAxisRecord &axis = chart->axes[0];
        std::vector<POINT> at;
        std::vector<ChtPoint32> hang, edge;
        for (int i = 0; i < 4; ++i) {
            at.push_back(origin(names[i]));
            hang.push_back(ch3DCategoryLabelPoint(chart, chCategoryUnit(chart, i)));
            edge.push_back(chAxisPoint(axis, chCategoryUnit(chart, i)));
        }
        if (c.placement == 1) {
            height = (at[1].y - at[0].y) - (hang[1].y - hang[0].y);
            ASSERT_GT(height, 4);
        }
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            // Each label below the edge at its tick, and all of it above
            // the title (a quarter-turned text starts at its box's bottom).
            EXPECT_GT(at[size_t(i)].y, edge[size_t(i)].y);
            const int bottom = c.placement == 2 ? at[size_t(i)].y : at[size_t(i)].y + height;
            EXPECT_LE(bottom, title.y);
            // Flat labels: their tops on their points, stepping down.
            if (c.placement == 0) {
                EXPECT_EQ(at[size_t(i)].y, hang[size_t(i)].y);
            }
        }
        if (c.placement == 0) {
            // Down the edge and a share of one line of text more.
            const ChtRect32 &frame = chart->element_list.frame;
            const int32_t line =
                chUnitsToDevice(false, {0, axis.layout.label_offset[1] - axis.layout.label_band.y}, frame).y;
            EXPECT_GT(line, 0);
            const int label_drop = at[3].y - at[0].y, edge_drop = edge[3].y - edge[0].y;
            EXPECT_GT(label_drop, edge_drop);
            EXPECT_LE(label_drop, edge_drop + line + 1);
        }
    }
}

// A 3D chart's face styles are made with its look: the walls and the
// platform's sides without fill, the platform's top in the floor colour,
// the default edge; kept through a save and a load, and counted among the
// colours the chart uses (request 2000).
TEST_F(View3DPaintTest, FaceStylesAreMadeKeptAndCounted) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 20), CHT_STATE_DONE);
    uint16_t faces[CHT_3D_FACE_STYLES] = {};
    ASSERT_TRUE(ch3DFaceStyles(chart, faces));
    for (uint16_t f : faces)
        EXPECT_NE(f, 0);
    EXPECT_EQ(faces[5], 0x1000);
    uintptr_t colour = 0, pattern = 0;
    EXPECT_EQ(WSMSElemQuery(chart->style_pool, faces[4], kFillColourElement, &colour), 0);
    EXPECT_EQ(WSMSElemQuery(chart->style_pool, faces[4], kFillPatternElement, &pattern), 0);
    EXPECT_EQ(colour, 95u);
    EXPECT_EQ(pattern, 1u);
    ASSERT_NO_FATAL_FAILURE(Reload());
    uint16_t loaded[CHT_3D_FACE_STYLES] = {};
    ASSERT_TRUE(ch3DFaceStyles(chart, loaded));
    for (uint16_t f : loaded)
        EXPECT_NE(f, 0);
    colour = 0;
    EXPECT_EQ(WSMSElemQuery(chart->style_pool, loaded[4], kFillColourElement, &colour), 0);
    EXPECT_EQ(colour, 95u);
    uint8_t used[256] = {};
    intptr_t result = 0;
    ASSERT_EQ(host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, 2000, reinterpret_cast<intptr_t>(used), 0, 0,
                                       0, 0, &result),
              0);
    EXPECT_TRUE(used[95]);
}
