// The chart design object over a document's found set, with the real
// chart engine: the chart data (a crosstab of the names by the total of
// NUM) joins the found set's plan as the view's crosstabs do, its values
// are the found set's, the engine draws them, and the object's stored
// part, its copy and an edited record's new values come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/find/crosstab_services.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/tests/summary_fixture.h"
#include "kestrane/formview/design_command.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis_item.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/ole/chart/object/chart_object.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "kstrexpr/kstrexpr.h"

namespace {

using grid_test::kName;
using grid_test::kNum;

std::vector<std::pair<uint32_t, std::string>> g_messages;

class ChartObjectTest : public grid_view_test::GridViewTest {
  protected:
    int RowCount() const override { return 6; }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        for (const char *file : {"zvcher22.so", "zvsso31.so", "zvscmo10.so", "zvuir21.so", "zvsiso11.so",
                                 "zchr22en.res", "zchn22en.res", "zvbkgr.res", "zvedr31.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(file)) << file;
        ASSERT_TRUE(LoadLanguageModule());
        InstallFindSortStateRelease();
        InstallStoredFinds();
        summary_test::UseSummaryFunctionNames(locale_);
        ASSERT_EQ(FoundSetLoadAll(set_), 0);
        root_.tableNumber = grid_test::kTable;
        viewData_.rootContainer = &root_;
        viewData_.objectTable = CreateObjectTable();
        ASSERT_NE(viewData_.objectTable, nullptr);
        AppState().currentViewData = &viewData_;
        InstallCrosstabServices();
        InstallChartObjects();
        g_messages.clear();
        GetChartHostHooks().showMessage = [](int, uint32_t id, const char *argument) {
            g_messages.push_back({id, argument ? argument : ""});
        };
    }
    void TearDown() override {
        for (uint16_t i = 1; viewData_.objectTable && i <= viewData_.objectTable->highestIndex; ++i)
            if (DesignObject *o = ObjectAt(i); o && o->proc)
                SendObjectMessage(o, ObjMsgDestroy, 0, 0);
        FreeObjectTable(std::exchange(viewData_.objectTable, nullptr));
        ShutDownChartObjects();
        GetChartHostHooks() = ChartHostHooks{};
        SetObjectKindProcOverride(ObjChart, nullptr);
        CrosstabPlanServices() = CrosstabPlanHooks{};
        GridDataServices() = GridDataHooks{};
        GridCrosstabHooks() = CrosstabHooks{};
        GridAxisItemHooks() = AxisItemHooks{};
        AppState().currentViewData = nullptr;
        AppState().exprLocale = nullptr;
        FreeLanguageModule();
        GridViewTest::TearDown();
    }
    // The definition of a chart of the names by the total of NUM.
    static ChartDefinition NamesByTotal() {
        ChartDefinition d;
        d.row_fields = {int32_t(kName)};
        d.value_fields = {int32_t(kNum)};
        d.summary_kinds = {2};
        d.chart_type = 0;
        return d;
    }
    // A chart object of the view made by message 1 with that data.
    DesignObject *AddChart(AChartData *chart) {
        DesignObject templ{};
        templ.proc = ChartDesignObjectProc;
        const uint16_t index = AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, &root_});
        if (!index)
            return nullptr;
        DesignObject *o = ObjectAt(index);
        CreateRecord record{};
        record.rect = RECT{0, 0, 16 * 600, 16 * 400}; // 600 x 400 device units
        record.styleRef = kNoStyleRef;
        ChartCreate create{&record, chart};
        return SendObjectMessage(o, ObjMsgCreate, kChartCreateWithData, reinterpret_cast<uintptr_t>(&create)) ? o
                                                                                                              : nullptr;
    }
    // The texts the engine draws the chart with.
    // (Into a bitmap of 600 x 400 pixels, one device unit a pixel.)
    std::vector<std::string> PaintedTexts(DesignObject *o) {
        HDC dc = CreateCompatibleDC(HDC());
        HBITMAP bitmap = CreateBitmap(600, 400, 1, 32, nullptr);
        SelectObject(dc, bitmap);
        const HDC view = std::exchange(AppState().viewDC, dc);
        testkit::DcJournal journal;
        SendObjectMessage(o, ObjMsgPaint, 0, 0);
        AppState().viewDC = view;
        DeleteDC(dc);
        DeleteObject(bitmap);
        return journal.Texts();
    }
    static bool Has(const std::vector<std::string> &texts, const std::string &text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    ExprLocale locale_{};
    PanelContainer root_{};
    ViewData viewData_{};
};

// The chart's grid joins the found set's plan, so that its values are the
// found set's sums per name: three rows, their names and totals.
TEST_F(ChartObjectTest, TheChartsValuesAreTheFoundSetsSums) {
    DesignObject *o = AddChart(AChartData::FromDefinition(NamesByTotal()));
    ASSERT_NE(o, nullptr);
    AChartData *chart = ChartDataOf(o);
    ASSERT_NE(chart, nullptr);
    std::vector<FieldID> fields;
    CrosstabPlanLists lists;
    ASSERT_TRUE(CollectViewCrosstabPlans(join_, &fields, &lists));
    EXPECT_EQ(lists.lists.size(), 1u);

    EXPECT_TRUE(chart->Compute());
    ASSERT_EQ(chart->RowCount(), 3);
    ASSERT_EQ(chart->ColumnCount(), 1);
    const char *names[] = {"Ada", "Bob\tTab", "Cy"};
    const double sums[] = {6, 8, 10};
    for (int32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(chart->RowHeader(r), names[r]);
        EXPECT_DOUBLE_EQ(chart->Value(r, 0), sums[r]);
    }
    // Computed again without a change: nothing new.
    EXPECT_FALSE(chart->Compute());
    // The engine's extent query counts the chart's rows.
    ChartHostRecord *record = ChartRecordOf(o);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(ChartDataRowCount(chart), 3);
    std::vector<FieldID> all;
    AddChartDataFields(chart, &all);
    EXPECT_EQ(all, (std::vector<FieldID>{kName, kNum}));
}

// A new chart drawn by the engine shows the names and the value axis up
// to the largest total; saved with the object and read back, it is
// activated with its type and data definition; its copy through the
// transfer block is an equal chart.
TEST_F(ChartObjectTest, DrawnSavedReadBackAndCopied) {
    DesignObject *o = AddChart(AChartData::FromDefinition(NamesByTotal()));
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(MakeNewChart(o, nullptr)) << (g_messages.empty() ? 0 : g_messages.back().first);
    ChartHostRecord *record = ChartRecordOf(o);
    ASSERT_TRUE(record->activated);
    std::vector<std::string> texts = PaintedTexts(o);
    for (const char *text : {"Ada", "Cy", "10"})
        EXPECT_TRUE(Has(texts, text)) << text << " in " << ::testing::PrintToString(texts);
    const int32_t type = ChartTypeOf(record);

    DocStream *writer = DocStreamCreateWriter();
    ASSERT_EQ(SendObjectMessage(o, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(writer)), 1);
    size_t size = 0;
    const uint8_t *bytes = DocStreamData(writer, &size);
    const std::vector<uint8_t> saved(bytes, bytes + size);
    DocStreamFree(writer);
    // The stored size is what was written.
    EXPECT_EQ(size_t(SendObjectMessage(o, ObjMsgStoredSize, 0, 0)), size);

    DesignObject templ{};
    templ.proc = ChartDesignObjectProc;
    const uint16_t index = AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, &root_});
    ASSERT_NE(index, 0);
    DesignObject *back = ObjectAt(index);
    DocStream *reader = DocStreamOpenMemory(saved.data(), saved.size());
    ObjectLoadContext ctx{reader, kDocFormatCurrent, kDefaultStyleRef};
    ASSERT_EQ(SendObjectMessage(back, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx)), 1);
    DocStreamFree(reader);
    ASSERT_TRUE(ChartRecordOf(back)->activated);
    EXPECT_EQ(ChartTypeOf(ChartRecordOf(back)), type);
    ASSERT_NE(ChartDataOf(back), nullptr);
    EXPECT_EQ(ChartDataOf(back)->Definition().row_fields, NamesByTotal().row_fields);
    EXPECT_EQ(ChartDataOf(back)->Definition().value_fields, NamesByTotal().value_fields);
    // Drawn again from the found set.
    texts = PaintedTexts(back);
    for (const char *text : {"Ada", "Cy", "10"})
        EXPECT_TRUE(Has(texts, text)) << text << " in " << ::testing::PrintToString(texts);

    // Copy and paste: the transfer block gives an equal chart.
    MemStream copy(1024);
    ASSERT_EQ(SendObjectMessage(o, ObjMsgWrite, 0, reinterpret_cast<uintptr_t>(&copy)), 1);
    MemStream in(copy.Bytes().data(), copy.Bytes().size());
    const uint16_t pasted = AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, &root_});
    ASSERT_NE(pasted, 0);
    ASSERT_EQ(SendObjectMessage(ObjectAt(pasted), ObjMsgRead, 0, reinterpret_cast<uintptr_t>(&in)), 1);
    EXPECT_EQ(ChartTypeOf(ChartRecordOf(ObjectAt(pasted))), type);
    ASSERT_NE(ChartDataOf(ObjectAt(pasted)), nullptr);
    EXPECT_EQ(ChartDataOf(ObjectAt(pasted))->Definition().row_fields, NamesByTotal().row_fields);
    EXPECT_EQ(ChartDataOf(ObjectAt(pasted))->Definition().value_fields, NamesByTotal().value_fields);
    texts = PaintedTexts(ObjectAt(pasted));
    for (const char *text : {"Ada", "Cy", "10"})
        EXPECT_TRUE(Has(texts, text)) << text << " in " << ::testing::PrintToString(texts);
}

// A chart read with its page while no document is current finds no rows
// when the engine activates it; its first paint with the document current
// gives the engine the found set's values.
TEST_F(ChartObjectTest, ReadWithoutACurrentDocumentDrawsItsValuesAtTheFirstPaint) {
    DesignObject *o = AddChart(AChartData::FromDefinition(NamesByTotal()));
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(MakeNewChart(o, nullptr));
    DocStream *writer = DocStreamCreateWriter();
    ASSERT_EQ(SendObjectMessage(o, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(writer)), 1);
    size_t size = 0;
    const uint8_t *bytes = DocStreamData(writer, &size);
    const std::vector<uint8_t> saved(bytes, bytes + size);
    DocStreamFree(writer);

    DesignObject templ{};
    templ.proc = ChartDesignObjectProc;
    DesignObject *back = ObjectAt(AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, &root_}));
    ASSERT_NE(back, nullptr);
    DocStream *reader = DocStreamOpenMemory(saved.data(), saved.size());
    ObjectLoadContext ctx{reader, kDocFormatCurrent, kDefaultStyleRef};
    AppState().currentDocumentData = nullptr;
    const ObjectResult loaded = SendObjectMessage(back, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx));
    AppState().currentDocumentData = &doc_;
    DocStreamFree(reader);
    ASSERT_EQ(loaded, 1);
    ASSERT_TRUE(ChartRecordOf(back)->activated);
    EXPECT_EQ(ChartDataOf(back)->RowCount(), 0);
    const std::vector<std::string> texts = PaintedTexts(back);
    for (const char *text : {"Ada", "Cy", "10"})
        EXPECT_TRUE(Has(texts, text)) << text << " in " << ::testing::PrintToString(texts);
}

// A chart drawn with the chart tool takes the first text field of the
// view's table by the total of its first number field.
TEST_F(ChartObjectTest, TheToolsChartShowsTheViewsFirstTextByTheTotalOfItsFirstNumber) {
    std::unique_ptr<AChartData> chart(ChartDataFromView());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Definition().row_fields, NamesByTotal().row_fields);
    EXPECT_EQ(chart->Definition().value_fields, NamesByTotal().value_fields);
    DesignObject *o = AddChart(chart.release());
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(MakeNewChart(o, nullptr));
    const std::vector<std::string> texts = PaintedTexts(o);
    for (const char *text : {"Ada", "Cy", "10"})
        EXPECT_TRUE(Has(texts, text)) << text << " in " << ::testing::PrintToString(texts);
}

} // namespace

namespace {

// A new chart of one row field and one value field names its category axis
// after the field (its first letter kept, the others lower-cased) and its
// value axis after the value caption; both are drawn.
TEST_F(ChartObjectTest, ANewChartsAxesShowTheRowFieldAndTheValueCaption) {
    DesignObject *o = AddChart(AChartData::FromDefinition(NamesByTotal()));
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(MakeNewChart(o, nullptr));
    char caption[100] = "";
    ChartDataValueCaption(ChartDataOf(o), caption, sizeof caption);
    ASSERT_NE(caption[0], 0);
    std::string value = caption;
    std::transform(value.begin() + 1, value.end(), value.begin() + 1,
                   [](unsigned char c) { return char(std::tolower(c)); });
    const std::vector<std::string> texts = PaintedTexts(o);
    EXPECT_TRUE(Has(texts, "Name")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(Has(texts, value)) << value << " in " << ::testing::PrintToString(texts);
}

} // namespace

namespace {

// The design view's chart commands reach the chart found among the
// selection (the last chart when none is selected, which becomes the
// selection) and act on the chart's own selection, here the category
// axis: 4261 turns the text toggle 1284 (a component property) on and off
// again, 4262 turns 1286 and 4263 turns 1285; 4260 clears every toggle.
TEST_F(ChartObjectTest, TheDesignChartCommandsToggleTheSelectedChartsProperties) {
    DesignObject *o = AddChart(AChartData::FromDefinition(NamesByTotal()));
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(MakeNewChart(o, nullptr));
    AfidInstance *instance = ChartRecordOf(o)->instance;
    // The category axis (its labels, a text) is the chart's selection.
    AFIDSetInstanceLongProperty(instance, kChartPropSelect, 3);
    ASSERT_NE(AFIDGetInstanceLongProperty(instance, 1284), -1);
    const intptr_t bold = AFIDGetInstanceLongProperty(instance, 1284);
    LRESULT result = 0;
    const uint16_t index = FindSelectedChart();
    ASSERT_NE(index, 0);
    EXPECT_EQ(ObjectAt(index), o);
    EXPECT_TRUE(o->selected);
    const struct {
        UINT command;
        uint16_t property;
        intptr_t expected;
    } steps[] = {
        {4261, 1284, bold ? 0 : 1},
        {4261, 1284, bold ? 1 : 0},
        {4262, 1286, 1},
        {4263, 1285, 1},
        {4261, 1284, bold ? 0 : 1},
        {4260, 1284, 0},
        {4260, 1286, 0},
        {4260, 1285, 0},
    };
    for (const auto &step : steps) {
        ASSERT_EQ(DesignViewCommand(HWND(), step.command, HWND(), 0, &result), 1) << step.command;
        EXPECT_EQ(AFIDGetInstanceLongProperty(instance, step.property), step.expected)
            << step.command << " " << step.property;
    }
    // Not open for editing, the chart goes with its object although its
    // engine still reports a selection (the fixture's end destroys it).
    EXPECT_TRUE(IsChartInstanceFlagSet(o));
    EXPECT_FALSE(ChartRecordOf(o)->open);
}

} // namespace

namespace {

// The commands the open chart's component carries out itself are
// unavailable to the program; its neighbours stay available.
TEST(ChartCommandStateTest, TheComponentsOwnCommandsAreUnavailable) {
    for (uint32_t command : {10301u, 10312u, 10316u, 10317u, 10319u, 10321u, 10328u, 10330u})
        EXPECT_EQ(ChartCommandState(command), 0) << command;
    for (uint32_t command : {10300u, 10302u, 10318u, 10329u, 10331u, 4261u})
        EXPECT_EQ(ChartCommandState(command), 1) << command;
}

// Property 0xAE02: the type in the low byte, the first index in the next,
// the second in bits 16-27 (all set: none).
TEST(ChartCommandStateTest, TheSelectedElementIsDecoded) {
    const struct {
        intptr_t value;
        int32_t type, first, second;
    } cases[] = {
        {0x0FFF0306, 6, 3, -1},
        {0x00020117, 23, 1, 2},
        {0x7FFF0000, 0, 0, -1},
        {0xF0050206, 6, 2, 5}, // bits above 27 ignored
    };
    for (const auto &c : cases) {
        const ChartSelectedElement e = DecodeChartSelectedElement(c.value);
        EXPECT_EQ(e.type, c.type) << std::hex << c.value;
        EXPECT_EQ(e.first, c.first) << std::hex << c.value;
        EXPECT_EQ(e.second, c.second) << std::hex << c.value;
    }
}

// Word 271 is set when a selected object is a chart, not for a selected
// object of another kind; a find from the chart's selection is offered
// only with the chart alone selected and a category (or a series naming a
// category) chosen in it: this chart has one column level.
TEST_F(ChartObjectTest, TheChartSelectionIsMarkedAndOffersAFind) {
    DesignObject *o = AddChart(AChartData::FromDefinition(NamesByTotal()));
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(MakeNewChart(o, nullptr));
    AfidInstance *instance = ChartRecordOf(o)->instance;
    DesignObject templ{};
    templ.proc = DefaultObjectProc;
    const uint16_t other = AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, &root_});
    ASSERT_NE(other, 0);

    DeselectAllObjects();
    AppState().chartSelected = 0;
    MarkChartSelection();
    EXPECT_EQ(AppState().chartSelected, 0u);
    EXPECT_FALSE(CanFindRecordsFromChartSelection());

    SelectDesignObject(other, 0);
    AppState().chartSelected = 0;
    MarkChartSelection();
    EXPECT_EQ(AppState().chartSelected, 0u);
    EXPECT_FALSE(CanFindRecordsFromChartSelection());

    const uint16_t index = FindSelectedChart(); // the only chart, now selected alone
    ASSERT_NE(index, 0);
    AppState().chartSelected = 0;
    MarkChartSelection();
    EXPECT_EQ(AppState().chartSelected, 1u);

    const struct {
        intptr_t element;
        bool offered;
    } cases[] = {
        {0x0FFF0117, true},  // a category
        {0x00020006, true},  // a series and a category
        {0x0FFF0006, false}, // a series alone over one column level
        {0x0FFF0003, false}, // an axis
    };
    for (const auto &c : cases) {
        AFIDSetInstanceLongProperty(instance, kChartPropSelectedElement, c.element);
        ASSERT_EQ(AFIDGetInstanceLongProperty(instance, kChartPropSelectedElement), c.element) << std::hex << c.element;
        EXPECT_EQ(CanFindRecordsFromChartSelection(), c.offered) << std::hex << c.element;
    }

    // With the other object selected too, no find.
    SelectDesignObject(other, kSelectAdd);
    AppState().chartSelected = 0;
    MarkChartSelection();
    EXPECT_EQ(AppState().chartSelected, 1u);
    AFIDSetInstanceLongProperty(instance, kChartPropSelectedElement, 0x0FFF0117);
    EXPECT_FALSE(CanFindRecordsFromChartSelection());
}

} // namespace
