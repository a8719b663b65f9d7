// The fixture document of the charts' end-to-end case: the sales table
// (TOWN, AMOUNT; seven sales in three towns) opened in the program, a chart
// of the towns by the total of AMOUNT placed below the field boxes (made by
// message 1 with its chart data and given its instance), saved as
// sales_chart.ksr beside the table. Runs only when KST_CHART_WRITE_FIXTURE
// names the directory to write to (see kestrane/ole/chart/tests/data/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kestrane/chrome/icon_bars.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/ole/chart/object/chart_object.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "zvsqry01/join.h"

namespace {

namespace fs = std::filesystem;
using winmgr_test::ProgramTest;

class ChartFixtureWriter : public ProgramTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        for (const char *file : {"zvcher22.so", "zvsso31.so", "zvscmo10.so", "zvuir21.so", "zvsiso11.so",
                                 "zchr22en.res", "zchn22en.res", "zvbkgr.res", "zvedr31.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(file)) << file;
    }
    const char *out_ = std::getenv("KST_CHART_WRITE_FIXTURE");
};

TEST_F(ChartFixtureWriter, WritesTheChartFixture) {
    if (!out_)
        GTEST_SKIP() << "KST_CHART_WRITE_FIXTURE not set";
    const fs::path work = fs::path(testkit::TempDir()) / "chart";
    fs::create_directories(work);
    fs::copy_file(fs::path(out_) / "sales.dbf", work / "sales.dbf", fs::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(Start({(work / "sales.dbf").string()}));
    ASSERT_NE(Doc(), nullptr);
    AJoin *join = Doc()->join;
    const FieldID town = JoinFindFieldByName(join, "TOWN", 1), amount = JoinFindFieldByName(join, "AMOUNT", 1);
    ASSERT_NE(town, 0u);
    ASSERT_NE(amount, 0u);
    // The chart goes below the lowest field box of the form's body.
    DesignObject *lowest = nullptr;
    for (uint16_t i = 1; ObjectAt(i); ++i) {
        DesignObject *o = ObjectAt(i);
        if (o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjField &&
            (!lowest || o->rect.bottom > lowest->rect.bottom))
            lowest = o;
    }
    ASSERT_NE(lowest, nullptr);
    const AreaRef area = lowest->area;
    SetAreaOriginFromRef(area);
    const RECT below = GetObjectRect(lowest);

    ChartDefinition d;
    d.row_fields = {int32_t(town)};
    d.value_fields = {int32_t(amount)};
    d.summary_kinds = {kDefaultSummaryKind};
    AChartData *chart = AChartData::FromDefinition(d);
    ASSERT_NE(chart, nullptr);
    DesignObject templ{};
    SetObjectKindProc(ObjChart, &templ);
    ASSERT_EQ(templ.proc, ChartDesignObjectProc);
    CreateRecord record{};
    // Five inches by three, half an inch below the lowest box.
    constexpr int32_t kInch = 23040; // document units
    record.rect =
        RECT{below.left, below.bottom + kInch / 2, below.left + 5 * kInch, below.bottom + kInch / 2 + 3 * kInch};
    record.styleRef = kNoStyleRef;
    ChartCreate create{&record, chart};
    ASSERT_EQ(SendObjectMessage(&templ, ObjMsgCreate, kChartCreateWithData, reinterpret_cast<uintptr_t>(&create)), 1);
    const uint16_t index = AddDesignObject(templ, 0, area);
    ASSERT_NE(index, 0);
    DesignObject *o = ObjectAt(index);
    ASSERT_TRUE(MakeNewChart(o, nullptr));
    ASSERT_TRUE(ChartRecordOf(o)->activated);
    ASSERT_EQ(ChartDataOf(o)->RowCount(), 3);

    // Saved without the icon bars, so that the end-to-end case finds the
    // window's parts where it looks for them.
    join->optionWord &= uint16_t(~kJoinIconBars);
    ADocumentFile *doc = FindOpenDocument(join);
    ASSERT_NE(doc, nullptr);
    const fs::path saved = work / "sales_chart.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, saved.c_str()), 0);
    fs::copy_file(saved, fs::path(out_) / "sales_chart.ksr", fs::copy_options::overwrite_existing);
}

} // namespace
