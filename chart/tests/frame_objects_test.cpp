// The title, note and legend frame objects drawn through a paint walk on a
// memory DC: their elements, texts, boxes, samples and handles; and the
// layout's measuring of the legend.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/frame_objects.h"
#include "chart/draw/legend.h"
#include "chart/draw/legend_high_low.h"
#include "chart/draw/legend_layout.h"
#include "chart/draw/scatter_series.h"
#include "chart/draw/text_alloc.h"
#include "chart/draw/text_boxes.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/core/engine.h"
#include "chart/tests/drawing_fixture.h"
#include "chart/tests/host/range_table.h"
#include "platform/testkit/dc_journal.h"
#include "zglo11/zglo11_elements.h"

namespace {

std::vector<ChtObjectRecord> g_seen;
int32_t Seen() {
    g_seen.push_back(*chTopElement());
    return 0;
}
int g_handles = 0;
std::vector<uint8_t> g_handle_kinds;
void CountHandle(const ChtRect32 &, uint8_t kind, int32_t) {
    ++g_handles;
    g_handle_kinds.push_back(kind);
}

ChtRect32 g_legend_box = {};

class FrameObjects : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        chWalkInit();
        chart->element_list.frame = {0, 0, kWidth, kHeight};
        chart->metrics.dpi_x = chart->metrics.dpi_y = 96;
        g_seen.clear();
        g_handles = 0;
        g_handle_kinds.clear();
        chRedrawHooks().handle = &CountHandle;
        live = chTextAllocsLive();
    }
    void TearDown() override {
        chModule().engine.fit_text = 0;
        chRedrawHooks().handle = nullptr;
        EXPECT_EQ(chTextAllocsLive(), live);
        chWalkFree();
        ChartOnMemoryDc::TearDown();
    }
    void SetText(uint32_t item, const char *text) { chSheetSetCellText(chart->data_sheet, item, 0, text, 1); }
    // Series s (0-based) named, with four values, drawn as kind.
    void AddSeries(int32_t s, const char *name, uint8_t kind) {
        if (name)
            chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES + uint32_t(s), 0, name, 1);
        for (int c = 1; c <= 4; ++c)
            chSheetSetCellNumber(chart->data_sheet, uint32_t(s + 1), uint32_t(c), 2.0 * c + s);
        chSetSeriesPlotType(chart, s, kind);
        chRefreshSeriesHasData(chart);
    }
    // One drawing in a paint walk; every element drawn is kept in g_seen.
    int32_t Paint(int32_t (*draw)(ChtInstance *), uint8_t mode = CHT_WALK_PAINT) {
        g_seen.clear();
        chWalkBegin(mode);
        chWalkState().clip = chart->element_list.frame;
        chWalkState().after = Seen;
        const int32_t rc = draw(chart);
        chWalkEnd();
        return rc;
    }
    std::vector<ChtObjectRecord> OfKind(uint8_t kind) {
        std::vector<ChtObjectRecord> out;
        for (const ChtObjectRecord &r : g_seen)
            if (r.kind == kind)
                out.push_back(r);
        return out;
    }
    // The legend measured in room (layout units) and its box at (5, 5).
    void SizeLegend(ChtPoint32 room) {
        const ChtPoint32 size = chSizeLegend(chart, room);
        const ChtUnitPoint d = chUnitsToDevice(false, {size.x, size.y}, chart->element_list.frame);
        g_legend_box = {5, 5, 5 + d.x, 5 + d.y};
    }
    ChtTextMetrics LegendFont() {
        ChtTextMetrics m = {};
        chTextMetrics(chart->styles.legend_text, &m);
        return m;
    }
    // Texts of a 96 dpi screen (a legend of many rows fits the frame).
    void ScreenFonts() { WGLSSetResolution(context, 0, 96); }
    // A high-low chart of the named series 0.. (its price series first).
    void HighLowChart(std::initializer_list<const char *> names) {
        chart->kind = CHT_KIND_COMBINATION;
        int32_t s = 0;
        for (const char *name : names)
            AddSeries(s++, name, CHT_PLOT_LINE);
    }
    // What the legend's entries need laid out in room (layout units).
    ChtPoint32 LegendNeeds(ChtPoint32 room) {
        ChtTextBlock block;
        EXPECT_EQ(chLayoutLegendBlock(chart, room, &block), 0);
        const ChtPoint32 size = chTextBlockSize(&block);
        chFreeTextBlock(&block);
        const ChtUnitPoint u = chDeviceToUnits({size.x, size.y}, chart->element_list.frame);
        return {u.x, u.y};
    }
    int32_t TextSize(uint16_t style) {
        uintptr_t size = 0;
        WSMSElemQuery(pool, style, SE_TEXT_SIZE, &size);
        return int32_t(size);
    }
    // The element of kind with reference s (the n-th of them).
    ChtRect32 Bounds(uint8_t kind, int32_t s, size_t n = 0) {
        for (const ChtObjectRecord &r : g_seen)
            if (r.kind == kind && r.index == s && n-- == 0)
                return r.bounds;
        ADD_FAILURE() << "no element " << int(kind) << " of series " << s;
        return {};
    }
    int32_t live = 0;
};

const ChtRect32 kTitleBox = {0, 10, 500, 200};
int32_t DrawTitle(ChtInstance *chart) {
    return chDrawFrameObject(chart, kTitleBox, ChtObjTitle, CHT_KIND_TITLE, chart->styles.title_frame, 1);
}
int32_t DrawNote(ChtInstance *chart) {
    return chDrawFrameObject(chart, kTitleBox, ChtObjNote, CHT_KIND_NOTE, chart->styles.note_frame, 1);
}
int32_t DrawLegend(ChtInstance *chart) {
    return chDrawFrameObject(chart, g_legend_box, ChtObjLegend, CHT_KIND_LEGEND, chart->styles.legend_frame, 1);
}

TEST_F(FrameObjects, AlignmentFollowsThePlacementCode) {
    const uint8_t title[9] = {0, 1, 2, 0, 2, 1, 1, 1, 1};
    const uint8_t note[9] = {1, 1, 1, 1, 1, 0, 1, 2, 1};
    for (uint8_t code = 0; code < 9; ++code) {
        EXPECT_EQ(chTitleAlignment(code), title[code]) << int(code);
        EXPECT_EQ(chNoteAlignment(code), note[code]) << int(code);
        EXPECT_EQ(chTitleAlignment(uint8_t(0xF0 | code)), title[code]); // only the low four bits
    }
}

TEST_F(FrameObjects, ATitleLeftAlignedStartsItsLinesTogether) {
    SetText(CHT_ITEM_TITLE_LINES, "Sales");
    SetText(CHT_ITEM_TITLE_LINES + 1, "by area");
    SetText(CHT_ITEM_TITLE_LINES + 2, "");
    chart->frame_flags = CHT_FRAME_TITLE_BOX;
    struct Case {
        uint8_t placement;
        bool left_equal, right_equal;
    } cases[] = {{0, true, false}, {3, true, false}, {2, false, true}, {4, false, true}, {1, false, false}};
    for (const Case &c : cases) {
        chart->title_placement = c.placement;
        ASSERT_EQ(Paint(&DrawTitle), 0);
        const auto l1 = OfKind(22), l2 = OfKind(23);
        ASSERT_EQ(l1.size(), 1u);
        ASSERT_EQ(l2.size(), 1u);
        EXPECT_TRUE(OfKind(24).empty()); // an empty line draws no element
        EXPECT_EQ(l1[0].bounds.left == l2[0].bounds.left, c.left_equal)
            << int(c.placement) << " " << l1[0].bounds.left << " " << l2[0].bounds.left << " " << l1[0].bounds.right
            << " " << l2[0].bounds.right;
        EXPECT_EQ(l1[0].bounds.right == l2[0].bounds.right, c.right_equal) << int(c.placement);
        if (!c.left_equal && !c.right_equal) { // centred each by itself
            EXPECT_NEAR(l1[0].bounds.left + l1[0].bounds.right, l2[0].bounds.left + l2[0].bounds.right, 1);
        }
    }
}

TEST_F(FrameObjects, AnEmptyTitleKeepsOnlyItsContainer) {
    for (uint32_t i = 0; i < 3; ++i)
        SetText(CHT_ITEM_TITLE_LINES + i, "");
    chart->frame_flags = CHT_FRAME_TITLE_BOX;
    testkit::DcJournal journal;
    ASSERT_EQ(Paint(&DrawTitle), 0);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].kind, 0);
    EXPECT_EQ(g_seen[0].bounds.left, kTitleBox.left);
    EXPECT_EQ(g_seen[0].bounds.bottom, kTitleBox.bottom);
    EXPECT_TRUE(journal.Texts().empty());
}

TEST_F(FrameObjects, LineBreaksBecomeBlanksAndTheBoxFollowsItsFlag) {
    SetText(CHT_ITEM_NOTE_LINES, "Two\r\nlines");
    SetText(CHT_ITEM_NOTE_LINES + 1, "");
    SetText(CHT_ITEM_NOTE_LINES + 2, "");
    for (const uint8_t flags : {uint8_t(0), CHT_FRAME_NOTE_BOX}) {
        chart->frame_flags = flags;
        chart->note_placement = 6;
        testkit::DcJournal journal;
        ASSERT_EQ(Paint(&DrawNote), 0);
        EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Two lines"}));
        EXPECT_EQ(OfKind(26).size(), 1u);
        EXPECT_EQ(OfKind(CHT_KIND_NOTE).empty(), flags == 0) << int(flags); // the box element is drawn only boxed
    }
}

// The eight sizing handles of the selected object are there for a hit test
// (and for the selection's marks); a paint draws none of them.
TEST_F(FrameObjects, HandlesOnlyOnTheSelectedObject) {
    SetText(CHT_ITEM_TITLE_LINES, "Title");
    struct Case {
        uint8_t selected, mode;
        int handles;
    } cases[] = {
        {ChtObjNote, CHT_WALK_HIT, 0},
        {ChtObjTitle, CHT_WALK_HIT, 8},
        {ChtObjTitle, CHT_WALK_PAINT, 0},
    };
    for (const Case &c : cases) {
        g_handles = 0;
        chart->selected_kind = c.selected;
        ASSERT_EQ(Paint(&DrawTitle, c.mode), 0);
        EXPECT_EQ(g_handles, c.handles) << int(c.selected) << " " << int(c.mode);
    }
}

TEST_F(FrameObjects, TheTitlesMeasureGrowsWithItsBox) {
    SetText(CHT_ITEM_TITLE_LINES, "A rather long title");
    chart->frame_flags = 0;
    const ChtPoint32 plain = chSizeTextFrame(chart, CHT_AREA_TITLE, CHT_ITEM_TITLE_LINES, {CHT_UNITS, CHT_UNITS});
    EXPECT_GT(plain.x, 0);
    EXPECT_GT(plain.y, 0);
    const ChtPoint32 small = chSizeTextFrame(chart, CHT_AREA_TITLE, CHT_ITEM_TITLE_LINES, {100, 100});
    EXPECT_EQ(small.x, 100);
    EXPECT_EQ(small.y, 100);
    SetText(CHT_ITEM_TITLE_LINES, "");
    const ChtPoint32 none = chSizeTextFrame(chart, CHT_AREA_TITLE, CHT_ITEM_TITLE_LINES, {CHT_UNITS, CHT_UNITS});
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

// ---- Legend ---------------------------------------------------------------------------

TEST_F(FrameObjects, ALineSeriesAtTheSideDrawsItsSampleUnderItsName) {
    AddSeries(0, "Income", CHT_PLOT_LINE);
    chart->legend_placement = 4; // East
    chart->frame_flags = CHT_FRAME_LEGEND_BOX;
    SizeLegend({chPercentToUnits(90), chPercentToUnits(90)});
    ASSERT_EQ(Paint(&DrawLegend), 0);
    const auto samples = OfKind(CHT_KIND_LEGEND_SAMPLE), names = OfKind(CHT_KIND_LEGEND_NAME);
    ASSERT_EQ(samples.size(), 1u);
    ASSERT_EQ(names.size(), 1u);
    const ChtTextMetrics m = LegendFont();
    const ChtRect32 q = samples[0].bounds, t = names[0].bounds;
    EXPECT_EQ(q.right - q.left, 5 * m.ascent / 2);
    EXPECT_EQ(q.bottom - q.top, (3 * m.ascent + 2) / 4);
    EXPECT_EQ(q.top, t.bottom + m.descent); // under the name
    EXPECT_LE(q.left, (t.left + t.right) / 2);
    EXPECT_GE(q.right, (t.left + t.right) / 2);
    EXPECT_EQ(OfKind(CHT_KIND_LEGEND).size(), 1u);
}

TEST_F(FrameObjects, ALineSampleShowsTheSeriesMarker) {
    AddSeries(0, "Income", CHT_PLOT_LINE);
    chart->legend_placement = 4;
    SizeLegend({chPercentToUnits(90), chPercentToUnits(90)});
    size_t without = 0;
    for (const uint8_t attrs : {uint8_t(0x02), uint8_t(0x06)}) { // the line, then the line and markers
        chSeriesAt(chart, 0)->attrs[0] = attrs;
        testkit::DcJournal journal;
        ASSERT_EQ(Paint(&DrawLegend), 0);
        if (attrs == 0x02)
            without = journal.Entries(dc).size();
        else
            EXPECT_GT(journal.Entries(dc).size(), without);
    }
}

// A scatter series' sample follows its own switches: the line through the
// sample only when it connects its points, a marker only when it shows them.
TEST_F(FrameObjects, AScatterSampleShowsItsLineAndMarkerSwitches) {
    AddSeries(0, "Points", CHT_PLOT_LINE);
    chart->kind = CHT_KIND_SCATTER;
    chart->legend_placement = 4;
    SizeLegend({chPercentToUnits(90), chPercentToUnits(90)});
    struct Case {
        uint8_t attrs;
        bool line, marker;
    };
    const Case cases[] = {
        {CHT_SCATTER_LINE, true, false},
        {CHT_SCATTER_MARKERS, false, true},
        {CHT_SCATTER_LINE | CHT_SCATTER_MARKERS, true, true},
        // The switches of other charts' lines and markers are not a scatter
        // series'.
        {CHT_SERIES_DRAW_LINE | CHT_SERIES_MARKERS, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.attrs));
        chSeriesAt(chart, 0)->attrs[0] = c.attrs;
        testkit::DcJournal journal;
        ASSERT_EQ(Paint(&DrawLegend), 0);
        const ChtRect32 q = Bounds(CHT_KIND_LEGEND_SAMPLE, 0);
        int level_lines = 0, other = 0;
        for (const KstJournalEntry &e : journal.Entries(dc)) {
            bool inside = !e.points.empty();
            for (const POINT &p : e.points)
                inside = inside && p.x >= q.left && p.x <= q.right && p.y >= q.top && p.y <= q.bottom;
            if (!inside)
                continue;
            // The line runs across the whole sample, less half its width.
            const bool across = e.kind == KstJournalKind::Line && e.points.size() == 2 &&
                                e.points[0].y == e.points[1].y &&
                                e.points[1].x - e.points[0].x > (q.right - q.left) / 2;
            (across ? level_lines : other) += 1;
        }
        EXPECT_EQ(level_lines > 0, c.line);
        EXPECT_EQ(other > 0, c.marker);
    }
}

TEST_F(FrameObjects, ABarSeriesAboveThePlotDrawsASquareBeforeItsName) {
    AddSeries(0, "Costs", CHT_PLOT_BAR);
    chart->legend_placement = 1; // North
    SizeLegend({chPercentToUnits(90), chPercentToUnits(50)});
    ASSERT_EQ(Paint(&DrawLegend), 0);
    const auto samples = OfKind(CHT_KIND_LEGEND_SAMPLE), names = OfKind(CHT_KIND_LEGEND_NAME);
    ASSERT_EQ(samples.size(), 1u);
    ASSERT_EQ(names.size(), 1u);
    const ChtTextMetrics m = LegendFont();
    const ChtRect32 q = samples[0].bounds, t = names[0].bounds;
    EXPECT_EQ(q.right - q.left, m.ascent);
    EXPECT_EQ(q.bottom - q.top, m.ascent);
    EXPECT_EQ(q.right + m.ascent / 2, t.left); // before the name, half a character apart
    EXPECT_EQ(q.top, t.top);
}

intptr_t TableHost(uintptr_t host, uint16_t code, intptr_t a, intptr_t b) {
    return reinterpret_cast<charttest::RangeTable *>(host)->Answer(code, a, b);
}

// A series on the host's ranges whose colour range holds a code: the sample
// is painted in that colour, while the series keeps its own fill; without
// the range the sample shows the series' fill again.
TEST_F(FrameObjects, ASampleTakesItsColourFromTheSeriesColourRange) {
    AddSeries(0, "Costs", CHT_PLOT_BAR);
    chart->legend_placement = 1;
    SizeLegend({chPercentToUnits(90), chPercentToUnits(50)});
    charttest::RangeTable table;
    table.items[1] = charttest::MakeGrid({{"2"}, {"4"}});
    table.items[CHT_ITEM_SERIES_NAMES] = charttest::MakeGrid({{"Costs"}});
    chart->host_value = reinterpret_cast<uintptr_t>(&table);
    chart->host_callback = &TableHost;
    chart->sheet_flags &= uint8_t(~CHT_SHEET_OWN_DATA);
    const uint16_t fill = chSeriesAt(chart, 0)->styles.fill;
    const auto sample_colour = [&]() {
        EXPECT_EQ(Paint(&DrawLegend), 0);
        const ChtRect32 q = Bounds(CHT_KIND_LEGEND_SAMPLE, 0);
        return GetPixel(dc, (q.left + q.right) / 2, (q.top + q.bottom) / 2);
    };
    const COLORREF own = sample_colour();
    table.items[61] = charttest::MakeGrid({{"5"}, {"9"}}); // the first point's code counts
    const COLORREF coded = sample_colour();
    EXPECT_NE(coded, own);
    EXPECT_EQ(chSeriesAt(chart, 0)->styles.fill, fill);
    table.items.erase(61);
    EXPECT_EQ(sample_colour(), own);
    chart->sheet_flags |= CHT_SHEET_OWN_DATA;
    chart->host_callback = nullptr;
}

TEST_F(FrameObjects, ANamelessEntryTakesNoCell) {
    AddSeries(0, "First", CHT_PLOT_BAR);
    AddSeries(1, nullptr, CHT_PLOT_BAR);
    AddSeries(2, "Third", CHT_PLOT_BAR);
    chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES + 1, 0, "", 1);
    chart->legend_placement = 4;
    SizeLegend({chPercentToUnits(90), chPercentToUnits(90)});
    ASSERT_EQ(Paint(&DrawLegend), 0);
    const auto names = OfKind(CHT_KIND_LEGEND_NAME);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].index, 2);
    // The second named entry stands right under the first.
    EXPECT_LT(names[1].bounds.top - names[0].bounds.bottom, LegendFont().ascent);
}

TEST_F(FrameObjects, ALegendWithoutTextDrawsNothing) {
    AddSeries(0, nullptr, CHT_PLOT_BAR);
    chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES, 0, "", 1);
    chart->frame_flags = CHT_FRAME_LEGEND_BOX;
    testkit::DcJournal journal;
    ASSERT_EQ(Paint(&DrawLegend), 0);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_TRUE(journal.Entries(dc).empty());
    EXPECT_EQ(chSizeLegend(chart, {CHT_UNITS, CHT_UNITS}).x, 0);
}

TEST_F(FrameObjects, ANorthLegendWrapsAtNinetyPercentOfTheFrame) {
    const char *names[] = {"A first series with a long name", "A second series with a longer name",
                           "A third series with the longest name of all"};
    for (int s = 0; s < 3; ++s)
        AddSeries(s, names[s], CHT_PLOT_BAR);
    chart->legend_placement = 1;
    const ChtPoint32 size = chSizeLegend(chart, {CHT_UNITS, chPercentToUnits(40)});
    EXPECT_GT(size.x, chPercentToUnits(50));
    EXPECT_LE(size.x, chPercentToUnits(90));
    ChtTextBlock block;
    ASSERT_EQ(chLayoutLegendBlock(chart, {CHT_UNITS, chPercentToUnits(40)}, &block), 0);
    int32_t lines = 0;
    for (int32_t i = 0; i < block.item_count; ++i)
        lines += block.line_sets[i].lines ? block.line_sets[i].count : 1;
    EXPECT_GT(lines, 3); // some name was wrapped
    chFreeTextBlock(&block);
}

TEST_F(FrameObjects, RedrawingANameHandlesEveryNameWithoutSamples) {
    AddSeries(0, "One", CHT_PLOT_BAR);
    AddSeries(1, "Two", CHT_PLOT_BAR);
    chart->legend_placement = 4;
    SizeLegend({chPercentToUnits(90), chPercentToUnits(90)});
    chart->element_list.redraw_busy = 1;
    chart->selection[1] = 1; // an entry's name
    ASSERT_EQ(Paint(&DrawLegend), 0);
    chart->element_list.redraw_busy = 0;
    EXPECT_TRUE(OfKind(CHT_KIND_LEGEND_SAMPLE).empty());
    EXPECT_EQ(g_handles, 8); // four corners of each name
    for (uint8_t k : g_handle_kinds)
        EXPECT_EQ(k, CHT_KIND_LEGEND_NAME);
}

// ---- High-low legend ------------------------------------------------------------

TEST_F(FrameObjects, AHighLowLegendListsItsRolesBesideOneSample) {
    ScreenFonts();
    HighLowChart({"High", "Low", "Close", "Open"});
    chart->legend_placement = 4;
    chart->frame_flags = 0; // no box
    SizeLegend({chPercentToUnits(90), chPercentToUnits(90)});
    testkit::DcJournal journal;
    ASSERT_EQ(Paint(&DrawLegend), 0);
    const ChtRect32 high = Bounds(CHT_KIND_LEGEND_NAME, 0), low = Bounds(CHT_KIND_LEGEND_NAME, 1),
                    close = Bounds(CHT_KIND_LEGEND_NAME, 2), open = Bounds(CHT_KIND_LEGEND_NAME, 3);
    // High, open, close, low from the top, one row apart, their names lined up.
    const ChtTextMetrics m = LegendFont();
    const int32_t h = m.ascent + m.descent + m.leading;
    EXPECT_EQ(open.top - high.top, h);
    EXPECT_EQ(close.top - open.top, h);
    EXPECT_EQ(low.top - close.top, h);
    EXPECT_EQ(high.left, low.left);
    EXPECT_EQ(open.left, close.left);
    // One upright line from the high row's middle to the low row's; the open
    // tick to its left, the close tick to its right.
    ASSERT_EQ(OfKind(CHT_KIND_LEGEND_SAMPLE).size(), 3u);
    const ChtRect32 line = Bounds(CHT_KIND_LEGEND_SAMPLE, 0), open_tick = Bounds(CHT_KIND_LEGEND_SAMPLE, 3),
                    close_tick = Bounds(CHT_KIND_LEGEND_SAMPLE, 2);
    const int32_t x = (line.left + line.right) / 2;
    EXPECT_EQ(line.top, (high.top + high.bottom) / 2);
    EXPECT_EQ(line.bottom, (low.top + low.bottom) / 2);
    EXPECT_EQ(open_tick.right, x);
    EXPECT_EQ(close_tick.left, x);
    EXPECT_LT(close_tick.right, high.left);
    EXPECT_NEAR((open_tick.top + open_tick.bottom) / 2, (open.top + open.bottom) / 2, 1);
    EXPECT_NEAR((close_tick.top + close_tick.bottom) / 2, (close.top + close.bottom) / 2, 1);
    // Drawn: the upright line and the two ticks across.
    std::vector<KstJournalEntry> upright, across;
    for (const KstJournalEntry &e : journal.Entries(dc))
        if (e.kind == KstJournalKind::Line || (e.kind == KstJournalKind::Polyline && e.points.size() == 2)) {
            if (e.points[0].x == e.points[1].x)
                upright.push_back(e);
            else if (e.points[0].y == e.points[1].y)
                across.push_back(e);
        }
    // Line samples are lines only: nothing filled or framed.
    EXPECT_EQ(journal.Count(KstJournalKind::Rectangle), 0u);
    EXPECT_EQ(journal.Count(KstJournalKind::PatBlt), 0u);
    ASSERT_EQ(upright.size(), 1u);
    EXPECT_EQ(upright[0].points[0].x, x);
    EXPECT_EQ(across.size(), 2u);
    EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"High", "Low", "Close", "Open"}));
}

TEST_F(FrameObjects, AHighLowLegendOfSixSeriesShowsTwoBlocks) {
    ScreenFonts();
    const ChtTextMetrics m = LegendFont();
    const int32_t h = m.ascent + m.descent + m.leading;
    struct Case {
        uint8_t placement;
        bool side; // the other series under the roles, else beside them
    } cases[] = {{4, true}, {3, true}, {6, false}, {1, false}, {7, false}};
    for (const Case &c : cases) {
        HighLowChart({"High", "Low", "Close", "Open", "Volume", "Average"});
        chart->legend_placement = c.placement;
        SizeLegend({chPercentToUnits(90), chPercentToUnits(60)});
        ASSERT_EQ(Paint(&DrawLegend), 0) << int(c.placement);
        const ChtRect32 high = Bounds(CHT_KIND_LEGEND_NAME, 0), low = Bounds(CHT_KIND_LEGEND_NAME, 1),
                        volume = Bounds(CHT_KIND_LEGEND_NAME, 4), average = Bounds(CHT_KIND_LEGEND_NAME, 5);
        EXPECT_EQ(OfKind(CHT_KIND_LEGEND_NAME).size(), 6u);
        // The other two in a block of their own, one under the other.
        EXPECT_EQ(average.top - volume.top, h) << int(c.placement);
        EXPECT_EQ(average.left, volume.left);
        if (c.side) {
            EXPECT_EQ(volume.top, low.top + 2 * h) << int(c.placement); // a free row between
        } else {
            EXPECT_EQ(volume.top, high.top) << int(c.placement);
            EXPECT_GT(volume.left, high.right) << int(c.placement);
        }
        // A sample of 3A x A before each other name.
        const ChtRect32 q = Bounds(CHT_KIND_LEGEND_SAMPLE, 4);
        EXPECT_EQ(q.right - q.left, m.ascent / 2 + 5 * m.ascent / 2);
        EXPECT_EQ(q.bottom - q.top, m.ascent);
        EXPECT_EQ(q.top, volume.top);
        EXPECT_LT(q.right, volume.left);
        // The entries stand inside the legend's box.
        for (const ChtObjectRecord &r : g_seen)
            if (r.kind == CHT_KIND_LEGEND_NAME || r.kind == CHT_KIND_LEGEND_SAMPLE) {
                EXPECT_GE(r.bounds.left, g_legend_box.left) << int(c.placement) << " " << r.index;
                EXPECT_LE(r.bounds.right, g_legend_box.right) << int(c.placement) << " " << r.index;
                EXPECT_GE(r.bounds.top, g_legend_box.top) << int(c.placement) << " " << r.index;
                EXPECT_LE(r.bounds.bottom, g_legend_box.bottom) << int(c.placement) << " " << r.index;
            }
    }
}

TEST_F(FrameObjects, AHighLowLegendWithoutHighClosesUp) {
    ScreenFonts();
    HighLowChart({"High", "Low", "Close", "Open"});
    chSeriesAt(chart, 0)->has_data = 0; // no high series
    chart->legend_placement = 4;
    SizeLegend({chPercentToUnits(90), chPercentToUnits(90)});
    ASSERT_EQ(Paint(&DrawLegend), 0);
    const ChtRect32 low = Bounds(CHT_KIND_LEGEND_NAME, 1), close = Bounds(CHT_KIND_LEGEND_NAME, 2),
                    open = Bounds(CHT_KIND_LEGEND_NAME, 3);
    EXPECT_LT(open.top, close.top);
    EXPECT_LT(close.top, low.top);
    EXPECT_EQ(OfKind(CHT_KIND_LEGEND_NAME).size(), 3u);
    // Without the high series no high-low line: the two ticks only.
    EXPECT_EQ(OfKind(CHT_KIND_LEGEND_SAMPLE).size(), 2u);
}

TEST_F(FrameObjects, TheTwoBoxVariantShowsEachBoxInABlockOfItsOwn) {
    ScreenFonts();
    HighLowChart({"High", "Low", "Close", "Open"});
    chart->variant = CHT_VARIANT_TWO_BOXES;
    chart->series_draw.series_lines = CHT_OPEN_CLOSE_BOXES;
    chart->selection[1] = 7;
    for (const uint8_t placement : {uint8_t(4), uint8_t(6)}) {
        chart->legend_placement = placement;
        SizeLegend({chPercentToUnits(90), chPercentToUnits(60)});
        testkit::DcJournal journal;
        ASSERT_EQ(Paint(&DrawLegend), 0);
        EXPECT_EQ(chart->selection[1], 7); // the selected part is given back
        // Each block under its heading entry, naming the kind of its box;
        // the whole stays inside the legend's box.
        POINT falling = {}, rising = {};
        int headings = 0;
        for (const KstJournalEntry &e : journal.Entries(dc)) {
            if (e.kind != KstJournalKind::Text || e.points.empty())
                continue;
            if (e.text == "Falling" || e.text == "Rising") {
                ++headings;
                (e.text == "Falling" ? falling : rising) = e.points[0];
            }
        }
        ASSERT_EQ(headings, 2);
        EXPECT_LT(falling.y, Bounds(CHT_KIND_LEGEND_NAME, 0, 0).top);
        EXPECT_LT(rising.y, Bounds(CHT_KIND_LEGEND_NAME, 0, 1).top);
        EXPECT_GE(falling.y, g_legend_box.top);
        EXPECT_LE(Bounds(CHT_KIND_LEGEND_NAME, 1, 1).bottom, g_legend_box.bottom);
        if (placement == 4)
            EXPECT_GT(rising.y, Bounds(CHT_KIND_LEGEND_NAME, 1, 0).top);
        else
            EXPECT_EQ(rising.y, falling.y) << "one heading row over both blocks";
        ASSERT_EQ(OfKind(CHT_KIND_LEGEND_NAME).size(), 8u);
        // First block: open above close, its box the close series'; second
        // block: close above open, its box the open series'.
        EXPECT_LT(Bounds(CHT_KIND_LEGEND_NAME, 3, 0).top, Bounds(CHT_KIND_LEGEND_NAME, 2, 0).top);
        EXPECT_GT(Bounds(CHT_KIND_LEGEND_NAME, 3, 1).top, Bounds(CHT_KIND_LEGEND_NAME, 2, 1).top);
        const ChtRect32 first = Bounds(CHT_KIND_LEGEND_SAMPLE, 2), second = Bounds(CHT_KIND_LEGEND_SAMPLE, 3);
        EXPECT_EQ(first.top, Bounds(CHT_KIND_LEGEND_NAME, 3, 0).top);
        EXPECT_EQ(first.bottom, Bounds(CHT_KIND_LEGEND_NAME, 2, 0).bottom);
        EXPECT_EQ(second.top, Bounds(CHT_KIND_LEGEND_NAME, 2, 1).top);
        EXPECT_EQ(second.bottom, Bounds(CHT_KIND_LEGEND_NAME, 3, 1).bottom);
        if (placement == 4)
            EXPECT_GT(second.top, first.bottom) << "blocks one under the other";
        else
            EXPECT_GT(second.left, Bounds(CHT_KIND_LEGEND_NAME, 0, 0).right) << "blocks side by side";
    }
}

// ---- Shrinking to fit -------------------------------------------------------------------

TEST_F(FrameObjects, ASmallChartShrinksItsLegendUntilTheSmallestStep) {
    ScreenFonts();
    const int32_t start = TextSize(chart->styles.legend_text);
    ASSERT_GT(start, CHT_FIT_MINIMUM_SIZE);
    struct Case {
        const char *what;
        uint8_t kind;
        bool fit;
        ChtPoint32 room;
        bool shrinks, smallest;
    } cases[] = {
        {"fitting off", 0, false, {600, 400}, false, false},
        {"room enough", 0, true, {CHT_UNITS, CHT_UNITS}, false, false},
        {"a tiny room", 0, true, {600, 400}, true, true},
        {"a tiny high-low legend", CHT_KIND_COMBINATION, true, {600, 400}, true, true},
    };
    for (const Case &c : cases) {
        chart->kind = c.kind;
        const char *names[] = {"A first series with a long name", "Second", "Third", "Fourth", "Fifth"};
        for (int s = 0; s < 5; ++s)
            AddSeries(s, names[s], CHT_PLOT_BAR);
        chart->legend_placement = 4;
        const uint16_t before = chart->styles.legend_text;
        chModule().engine.fit_text = c.fit ? 1 : 0;
        const ChtPoint32 size = chSizeLegend(chart, c.room);
        const int32_t after = TextSize(chart->styles.legend_text);
        EXPECT_EQ(after < start, c.shrinks) << c.what;
        EXPECT_EQ(after == CHT_FIT_MINIMUM_SIZE, c.smallest) << c.what;
        EXPECT_LE(size.x, c.room.x) << c.what;
        EXPECT_LE(size.y, c.room.y) << c.what;
        if (c.shrinks) {
            // The names drawn smaller: their cells are lower than before.
            g_legend_box = {5, 5, 5 + 200, 5 + 200};
            ASSERT_EQ(Paint(&DrawLegend), 0);
            const int32_t small = Bounds(CHT_KIND_LEGEND_NAME, 1).bottom - Bounds(CHT_KIND_LEGEND_NAME, 1).top;
            chart->styles.legend_text = before;
            ASSERT_EQ(Paint(&DrawLegend), 0);
            const int32_t large = Bounds(CHT_KIND_LEGEND_NAME, 1).bottom - Bounds(CHT_KIND_LEGEND_NAME, 1).top;
            EXPECT_LT(small, large) << c.what;
        }
        chart->styles.legend_text = before;
    }
}

TEST_F(FrameObjects, AShrunkLegendStopsAtTheFirstStepThatFits) {
    ScreenFonts();
    const char *names[] = {"North", "South", "East", "West"};
    for (int s = 0; s < 4; ++s)
        AddSeries(s, names[s], CHT_PLOT_BAR);
    chart->legend_placement = 4;
    const ChtPoint32 natural = chSizeLegend(chart, {CHT_UNITS, CHT_UNITS});
    const int32_t start = TextSize(chart->styles.legend_text);
    chModule().engine.fit_text = 1;
    // Two thirds of the height it needs: a few steps smaller fits.
    const ChtPoint32 room = {natural.x, natural.y * 2 / 3};
    const ChtPoint32 size = chSizeLegend(chart, room);
    const int32_t fitted = TextSize(chart->styles.legend_text);
    EXPECT_LT(fitted, start);
    EXPECT_GT(fitted, CHT_FIT_MINIMUM_SIZE);
    EXPECT_LE(size.y, room.y);
    // One step larger would not have fitted.
    EXPECT_LE(LegendNeeds(room).y, room.y);
    const uint16_t kept = chart->styles.legend_text;
    ASSERT_TRUE(chSetTextSize(pool, &chart->styles.legend_text, fitted + 1));
    EXPECT_GT(LegendNeeds(room).y, room.y);
    chart->styles.legend_text = kept;
}

TEST_F(FrameObjects, ATitleTooBigForItsRoomShrinksItsShownLines) {
    ScreenFonts();
    SetText(CHT_ITEM_TITLE_LINES, "A title far too long for its room");
    SetText(CHT_ITEM_TITLE_LINES + 1, "");
    SetText(CHT_ITEM_TITLE_LINES + 2, "");
    const uint16_t second = chart->styles.title_text[1];
    const int32_t start = TextSize(chart->styles.title_text[0]);
    chModule().engine.fit_text = 1;
    const ChtPoint32 size = chSizeTextFrame(chart, CHT_AREA_TITLE, CHT_ITEM_TITLE_LINES, {300, 200});
    EXPECT_EQ(TextSize(chart->styles.title_text[0]), CHT_FIT_MINIMUM_SIZE);
    EXPECT_LT(CHT_FIT_MINIMUM_SIZE, start);
    EXPECT_EQ(chart->styles.title_text[1], second); // an empty line keeps its font
    EXPECT_LE(size.x, 300);
}

} // namespace
