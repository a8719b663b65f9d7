// The data-sheet block and the data coupling: flag words, the link store,
// cell addresses, the data-layout analysis, shown states and fitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chart/core/module_state.h"
#include "chart/core/upper_hooks.h"
#include "chart/data/chart_links.h"
#include "chart/data/data_block.h"
#include "chart/data/data_sheet.h"
#include "chart/data/ole_store.h"
#include "zvcher22/chart_script.h"
#include "chart/tests/engine_fixture.h"
#include "platform/base/byteio.h"

namespace {

class Coupling : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chart = std::make_unique<ChtInstance>();
        std::memset(chart.get(), 0, sizeof(ChtInstance));
        ASSERT_EQ(chSheetCreate(&chart->data_sheet), 1);
        chart->data_block = chCreateDataBlock(chart.get());
        ASSERT_NE(chart->data_block, nullptr);
    }
    void TearDown() override {
        chFreeDataBlock(chart->data_block, chart.get());
        chSheetDiscard(chart->data_sheet);
        EXPECT_EQ(chSheetServicesUseCount(), 0);
        EXPECT_EQ(chModule().sheet_services.link_server, 0);
        EngineParts::TearDown();
    }
    ChtInstance *c() { return chart.get(); }
    uint32_t first() const { return chart->data_block->words[CHT_WORD_FIRST]; }

    std::unique_ptr<ChtInstance> chart;
};

// A link record and a value record in the layouts the link manager hands.
struct LinkedValue {
    uint8_t link[16] = {};
    uint8_t value[32] = {};
    LinkedValue(uint32_t item, ChtInstance *chart, uint16_t type, uint32_t position, const void *data) {
        kst::StoreLE32(link + 5, item);
        std::memcpy(link + 9, &chart, sizeof chart);
        kst::StoreLE16(value + 18, type);
        kst::StoreLE32(value + 20, position);
        std::memcpy(value + 24, &data, sizeof data);
    }
};

} // namespace

// Binding opens the link server (the OLE context) once, with the first
// block; the chart's link list is made with it and owns a link store. The
// last block closes it again (TearDown).
TEST_F(Coupling, BindingCountsBlocks) {
    EXPECT_EQ(chSheetServicesUseCount(), 1);
    const intptr_t server = chModule().sheet_services.link_server;
    ASSERT_NE(server, 0);
    EXPECT_EQ(reinterpret_cast<ChtOleContext *>(server)->initialised, 1u);
    const ChtLinkList *links = chChartLinks(c(), false);
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->ole_context, reinterpret_cast<void *>(server));
    EXPECT_NE(links->ole_store, nullptr);
    ChtDataBlock *second = chCreateDataBlock(c());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(chSheetServicesUseCount(), 2);
    EXPECT_EQ(chModule().sheet_services.link_server, server);
    chFreeDataBlock(second, c());
    EXPECT_EQ(chSheetServicesUseCount(), 1);
    EXPECT_EQ(chModule().sheet_services.link_server, server);
}

TEST_F(Coupling, SmallRoutines) {
    EXPECT_EQ(chBlockPosition(121, 4), 0);
    EXPECT_EQ(chBlockPosition(144, 4), 23);
    EXPECT_EQ(chBlockPosition(145, 4), 24);
    EXPECT_EQ(chBlockPosition(1, 0), 0);
    EXPECT_EQ(chBlockPosition(25, 0), 24);
    const struct {
        const char *in, *out;
    } names[] = {{"style.abc", "style"}, {"style", "style"}, {".abc", ".abc"}, {"a.b.c", "a.b"}};
    for (const auto &n : names) {
        char text[16];
        std::strcpy(text, n.in);
        chStripExtension(text);
        EXPECT_STREQ(text, n.out);
    }
    chart->resolution[0] = 96;
    chart->resolution[1] = 48;
    EXPECT_EQ(chToTwips(c(), 96), 1440);
    const ChtRect32 r = chTextRectTwips(c(), {48, 48, 96, 96});
    EXPECT_EQ(r.left, 1440); // by the vertical resolution, as the others but right
    EXPECT_EQ(r.right, 1440);
    EXPECT_EQ(r.bottom, 2880);
    EXPECT_EQ(chKeepMark(c(), CHT_BIT_KEEP_NOTE), c());
    EXPECT_EQ(chBlockBit(c(), CHT_WORD_FIRST, CHT_BIT_KEEP_NOTE), 1);
}

TEST_F(Coupling, TheLinkStorePlacesValuesByItem) {
    const double number = 7.5;
    // Series names take positions 0 and 1, both at 0; 2 is dropped.
    const char *name = "North";
    LinkedValue at1(121, c(), 5, 1, name);
    EXPECT_EQ(lm_stor(1, at1.link, 2, at1.value), 0);
    char text[32];
    chSheetGetCellText(chart->data_sheet, 121, 0, text, sizeof text, 1);
    EXPECT_STREQ(text, "North");
    const char *other = "South";
    LinkedValue at2(121, c(), 5, 2, other);
    lm_stor(1, at2.link, 2, at2.value);
    chSheetGetCellText(chart->data_sheet, 121, 0, text, sizeof text, 1);
    EXPECT_STREQ(text, "North");
    // Series data go to their position; a count other than 2 stores nothing.
    LinkedValue series(2, c(), 4, 3, &number);
    lm_stor(1, series.link, 1, series.value);
    EXPECT_EQ(chSheetGetCellNumber(chart->data_sheet, 2, 3), CHT_NO_NUMBER);
    lm_stor(1, series.link, 2, series.value);
    EXPECT_EQ(chSheetGetCellNumber(chart->data_sheet, 2, 3), 7.5);
    // With the second sheet in use but not present, only the first sheet.
    chSetBlockBit(c(), CHT_WORD_FIRST, CHT_BIT_SECOND_SHEET, true);
    LinkedValue more(3, c(), 4, 1, &number);
    lm_stor(1, more.link, 2, more.value);
    EXPECT_EQ(chSheetGetCellNumber(chart->data_sheet, 3, 1), 7.5);
    EXPECT_EQ(chSheetGetCellNumber(chart->data_block->second_sheet, 3, 1), CHT_NO_NUMBER);
    chart->data_block->second_present = 1;
    lm_stor(1, more.link, 2, more.value);
    EXPECT_EQ(chSheetGetCellNumber(chart->data_block->second_sheet, 3, 1), 7.5);
    // Unknown items store nothing; a refresh counts a change (the shown
    // states captured first, so that its analysis shows or hides nothing).
    chCaptureShownStates(c());
    LinkedValue unknown(250, c(), 4, 0, &number);
    lm_stor(1, unknown.link, 2, unknown.value);
    lm_stor(3, unknown.link, 0, nullptr);
    EXPECT_EQ(chart->change_counter, 1);
}

TEST_F(Coupling, RangeCellsMapToSheetCellsByOrientation) {
    struct Case {
        uint32_t item, position;
        bool columns;
        uint32_t sheet_item, sheet_position;
    };
    const Case cases[] = {
        {233, 4, true, 233, 5}, {233, 4, false, 125, 5}, {125, 0, true, 125, 5}, {125, 0, false, 233, 5},
        {150, 0, true, 233, 0}, {3, 4, true, 3, 5},      {3, 4, false, 5, 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.item << "/" << k.position << " " << k.columns);
        chSheetSetFlag(chart->data_sheet, CHT_SQ_BIT0, k.columns ? 1 : 0);
        EXPECT_EQ(chSheetItem(c(), k.item, k.position), k.sheet_item);
        EXPECT_EQ(chSheetPosition(c(), k.item, k.position), k.sheet_position);
    }
}

TEST_F(Coupling, TheAnalysisCutsSeriesAndRadarCategories) {
    // An empty sheet: extents 1 and 1, bit 15 set.
    chAnalyseDataLayout(c());
    EXPECT_EQ(chart->sheet_extents[0], 1);
    EXPECT_EQ(chart->sheet_extents[1], 1);
    EXPECT_EQ(chart->analysis_done, 1);
    EXPECT_TRUE(first() & (1u << CHT_BIT_KEEP_Y_LABELS));

    // 45 series (columns) keep 30, set the cut flag and notice 1 once.
    for (uint16_t s = 1; s <= 45; ++s)
        chSheetSetGridNumber(chart->data_sheet, s, 1, s);
    chAnalyseDataLayout(c());
    EXPECT_EQ(chart->sheet_extents[1], 30);
    EXPECT_TRUE(first() & (1u << CHT_BIT_CUT));
    EXPECT_EQ(chart->pending_notice, CHT_NOTICE_SERIES_CUT);
    // Bit 15 follows the legend's and the X labels' keep marks, which the
    // Visible setter sets again when the apply shows them.
    EXPECT_FALSE(first() & (1u << CHT_BIT_KEEP_Y_LABELS));
    chart->pending_notice = 0;
    chAnalyseDataLayout(c());
    EXPECT_EQ(chart->pending_notice, 0);
    EXPECT_EQ(chart->sheet_extents[1], 30);

    // Not in a pie chart.
    chart->data_block->words[CHT_WORD_FIRST] = 0;
    chart->kind = CHT_KIND_PIE;
    chAnalyseDataLayout(c());
    EXPECT_EQ(chart->pending_notice, 0);
    EXPECT_EQ(chart->sheet_extents[1], 30);

    // 50 radar categories keep 40, notice 8.
    chSheetClear(chart->data_sheet);
    chart->data_block->words[CHT_WORD_FIRST] = 0;
    chart->kind = CHT_KIND_RADAR;
    for (uint16_t p = 1; p <= 50; ++p)
        chSheetSetGridNumber(chart->data_sheet, 1, p, p);
    chAnalyseDataLayout(c());
    EXPECT_EQ(chart->sheet_extents[0], 40);
    EXPECT_EQ(chart->pending_notice, CHT_NOTICE_CATEGORIES_CUT);
    EXPECT_EQ(chCategoryCount(c()), 40);
}

TEST_F(Coupling, CaptureSetsEveryKeepMark) {
    chCaptureShownStates(c());
    for (uint32_t bit = CHT_BIT_KEEP_TITLE; bit <= CHT_BIT_KEEP_Y_LABELS; ++bit)
        EXPECT_TRUE(first() & (1u << bit)) << bit;
    EXPECT_EQ(chart->data_block->words[CHT_WORD_SECOND], 0xFFFFFFFFu);
    EXPECT_EQ(chart->data_block->words[CHT_WORD_FIRST_SAVED], first());
    chart->stacking = CHT_STACK_SEPARATE_X;
    chCaptureShownStates(c());
    EXPECT_EQ(chart->data_block->paired_series, 1u);
    int32_t answer = -1;
    EXPECT_EQ(chSheetNotify(c(), 16, &answer), 1);
    EXPECT_EQ(answer, 4);
    chart->stacking = 0;
    chSheetNotify(c(), 16, &answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(chPrepareDataCoupling(c(), 0), 0);
    EXPECT_EQ(chReadyForParamData(c()), 1);
    EXPECT_TRUE(first() & (1u << CHT_BIT_LAYOUT_DECIDED));
}

TEST_F(Coupling, ReadingSheetCellsForTheCursor) {
    chSheetSetCellNumber(chart->data_sheet, 1, 1, 12.5);
    chSheetSetCellText(chart->data_sheet, 233, 1, "Jan", 1);
    chAnalyseDataLayout(c());
    uint32_t kind = 0;
    double value = -1;
    ASSERT_EQ(chReadSheetCell(&kind, &value, 0, c(), 1, 0), 1);
    EXPECT_EQ(kind, 2u);
    EXPECT_EQ(value, 12.5);
    ASSERT_EQ(chReadSheetCell(&kind, &value, 0, c(), 233, 0), 1);
    EXPECT_EQ(kind, 2u);
    EXPECT_EQ(value, 0.0); // no leading number
    ASSERT_EQ(chReadSheetCell(&kind, &value, 1, c(), 1, 0), 1);
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(chReadSheetCell(&kind, &value, 0, c(), 1, 1), 0); // past the categories
}

TEST(ChartCoupling, ParseDescriptorsByStyle) {
    EXPECT_EQ(chParseDescriptor(1), 24337u | 2u << 16);
    EXPECT_EQ(chParseDescriptor(23), 11281u | 114u << 16);
    EXPECT_EQ(chParseDescriptor(31), 2058u | 24u << 16);
    EXPECT_EQ(chParseDescriptor(0), 23665u | 2u << 16);
    EXPECT_EQ(chParseDescriptor(99), 23665u | 2u << 16);
}

TEST(ChartCoupling, FittingAChartIntoARectangle) {
    const int32_t resolution[2] = {96, 96};
    ChtRect32 fitted = {};
    int32_t scaled[2] = {};
    chFitRect({0, 0, 400, 300}, {0, 0, 200, 200}, resolution, &fitted, scaled);
    EXPECT_EQ(fitted.right - fitted.left, 200);
    EXPECT_EQ(fitted.bottom - fitted.top, 150);
    EXPECT_EQ(fitted.top, 25);
    EXPECT_EQ(scaled[0], 48);
    chFitRect({0, 0, 400, 300}, {0, 0, 1000, 1000}, resolution, &fitted, scaled);
    EXPECT_EQ(fitted.left, 300);
    EXPECT_EQ(fitted.top, 350);
    EXPECT_EQ(fitted.right - fitted.left, 400);
    EXPECT_EQ(scaled[1], 96);
    // A chart of no size keeps the target; resolutions fall back to 960.
    chFitRect({0, 0, 0, 0}, {0, 0, 100, 100}, resolution, &fitted, scaled);
    EXPECT_EQ(fitted.right, 100);
    EXPECT_EQ(scaled[0], 960);
}

// The analysis shows and hides objects through the Visible setter: a host
// that asks for property-change notices hears none of them.
std::vector<uint16_t> g_coupling_codes;

TEST_F(Coupling, TheAnalysisSendsNoPropertyNotices) {
    chart->host_callback = [](uintptr_t, uint16_t code, intptr_t, intptr_t) -> intptr_t {
        g_coupling_codes.push_back(code);
        return 0;
    };
    chart->notify_properties = 1;
    g_coupling_codes.clear();
    for (uint16_t s = 1; s <= 3; ++s)
        chSheetSetGridNumber(chart->data_sheet, s, 1, s);
    chAnalyseDataLayout(c());
    EXPECT_EQ(std::count(g_coupling_codes.begin(), g_coupling_codes.end(), CHT_HOST_SCRIPT_NOTICE), 0);
}

namespace {
uint32_t g_help_window = 0;
std::string g_help_language;
int32_t RecordHelp(ChtInstance *, uint32_t window, const char *language) {
    g_help_window = window;
    g_help_language = language;
    return 1;
}
} // namespace

TEST_F(Coupling, HelpNoticesAskForTheChartsHelpOverItsSecondWindow) {
    const auto before = chUpperHooks().help_for_chart;
    chUpperHooks().help_for_chart = &RecordHelp;
    chart->second_window = 77;
    for (int32_t code : {2, 10}) {
        g_help_window = 0;
        g_help_language.clear();
        EXPECT_EQ(chSheetNotify(c(), code, nullptr), 1);
        EXPECT_EQ(g_help_window, 77u) << code;
        EXPECT_EQ(g_help_language, "XX");
    }
    chUpperHooks().help_for_chart = before;
}
