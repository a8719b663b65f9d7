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
