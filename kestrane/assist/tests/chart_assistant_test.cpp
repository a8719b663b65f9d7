// The chart assistant in the running program (headless), over the sales
// table (TOWN, NAME, AMOUNT, SOLD): View > New Chart steps through the
// layout, axis, series and values pages and Done makes a chart view whose
// chart the chart view's design gets; the chart data of a summary part and
// of a grouped axis; the chart component's default type presetting the
// choices; the dialog over an embedded chart's data; the field pages'
// check boxes and presets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/chart.h"
#include "kestrane/assist/chartpages.h"
#include "kestrane/assist/crosstab.h"
#include "kestrane/assist/summaryparts.h"
#include "kestrane/assist/tests/assist_fixture.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/grid/data/chart_data.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

namespace chart_assistant_test {

using assist_test::SalesTest;

AJoin *Join() { return static_cast<AJoin *>(AppState().currentJoin); }
FieldID Field(const char *name) { return JoinFindFieldByName(Join(), name, 1); }
AAssistantDialog *Assistant() { return AssistantDialogOf(testkit::ActiveDialog()); }

HWND PageControl(int id) {
    AAssistantDialog *d = Assistant();
    return d && d->CurrentPage() ? d->CurrentPage()->Control(id) : HWND();
}

void ClickItem(HWND list, const std::string &name) {
    const LRESULT i = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
    ASSERT_GE(i, 0) << name;
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, WPARAM(i), LPARAM(&r));
    testkit::Click(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    testkit::PumpUntilIdle();
}

void ClickControl(HWND control) {
    RECT rc{};
    GetClientRect(control, &rc);
    testkit::Click(control, rc.right / 2, rc.bottom / 2);
    testkit::PumpUntilIdle();
}

void Next() {
    testkit::PressButton(IDC_ASSIST_NEXT);
    testkit::PumpUntilIdle();
}

std::string CurrentText(HWND list) {
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR)
        return "<none>";
    char text[80] = "";
    SendMessageA(list, LB_GETTEXT, WPARAM(at), LPARAM(text));
    return text;
}

// The engine's default chart type in the registry ("" removes it).
void SetDefaultType(const std::string &name) {
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Zorva\\Components\\Chart\\2.2", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (name.empty())
        RegDeleteValueA(key, "Default Type");
    else
        RegSetValueExA(key, "Default Type", 0, REG_SZ, reinterpret_cast<const BYTE *>(name.c_str()),
                       DWORD(name.size() + 1));
    RegCloseKey(key);
}

class ChartAssistantTest : public SalesTest {
  protected:
    void SetUp() override {
        SalesTest::SetUp();
        saved_ = ChartViewDesignServices().generateChartDesign;
        // The chart view's design records the chart it is given.
        ChartViewDesignServices().generateChartDesign = [](const AChartDataForm &form) { Designed() = form; };
        Designed() = AChartDataForm();
    }
    void TearDown() override {
        ChartViewDesignServices().generateChartDesign = saved_;
        SetDefaultType("");
        SalesTest::TearDown();
    }
    static AChartDataForm &Designed() {
        static AChartDataForm form;
        return form;
    }
    void (*saved_)(const AChartDataForm &) = nullptr;
};

// View > New Chart: the bars layout (axis, series, values); TOWN along the
// axis, no series, AMOUNT's total charted. Done makes a chart view in
// design whose field list and chart hold TOWN and AMOUNT; the layout and
// style chosen are remembered.
TEST_F(ChartAssistantTest, NewChartMakesAChartViewOfTheChosenFields) {
    testkit::Respond("the chart assistant", [&] {
        AAssistantDialog *d = Assistant();
        ASSERT_TRUE(d && d->CurrentPage());
        EXPECT_EQ(d->CurrentPage()->kind, 36);
        EXPECT_EQ(SendMessageA(GetDlgItem(d->window, IDC_ASSIST_STEPS), LB_GETCOUNT, 0, 0), 4);
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageXAxis);
        ClickItem(PageControl(IDC_PAGE_FIELDS), "TOWN");
        EXPECT_TRUE(d->CurrentPage()->IsComplete());
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageSeries);
        EXPECT_FALSE(IsDlgButtonChecked(d->CurrentPage()->window, IDC_PAGE_USE_FIRST));
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageMultiSeries17);
        EXPECT_FALSE(d->CurrentPage()->IsComplete());
        ClickItem(PageControl(IDC_PAGE_FIELDS), "AMOUNT");
        ClickControl(PageControl(IDC_PAGE_ADD));
        EXPECT_TRUE(d->CurrentPage()->IsComplete());
        testkit::PressButton(IDOK);
    });
    SendMessageA(view_, WM_COMMAND, IDM_NEW_CHART, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(winmgr_test::Boxes().empty()) << testing::PrintToString(winmgr_test::Boxes());
    ActivateDocumentWindow(view_);
    ASSERT_TRUE(View());
    EXPECT_EQ(View()->viewFlags & kViewKindChart, kViewKindChart);
    ASSERT_TRUE(Doc());
    EXPECT_TRUE(Doc()->modeWord & kModeDesign);
    const auto *fields = static_cast<const AFieldIDArray *>(View()->ownedFieldList);
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->GetSize(), 2);
    EXPECT_EQ(fields->GetAt(0), Field("TOWN"));
    EXPECT_EQ(fields->GetAt(1), Field("AMOUNT"));
    const AChartDataForm &chart = Designed();
    EXPECT_EQ(chart.rowBreaks, std::vector<FieldID>{Field("TOWN")});
    EXPECT_TRUE(chart.columnBreaks.empty());
    EXPECT_EQ(chart.columnSummaries, std::vector<FieldID>{Field("AMOUNT")});
    EXPECT_EQ(chart.summaryKinds[0], 2); // the total
    EXPECT_EQ(chart.chartType, 0);       // bars, flat
    EXPECT_EQ(ReadIniInt(IDK_CHART_LAYOUT, -1), 0);
    EXPECT_EQ(ReadIniInt(IDK_CHART_STYLE, -1), 0);
}

// A summary part alone with two fields: the summarised list's field along
// the axis, the other the only value series with the summary kind as its
// option.
TEST_F(ChartAssistantTest, ALoneSummaryPartGivesOneAxisFieldAndOneSeries) {
    AChartAssistant controller(nullptr);
    const RECT zone{0, 0, 10, 10};
    const FieldID town = Field("TOWN"), amount = Field("AMOUNT");
    controller.parts.Add(std::make_unique<ASummaryPartAssistant>(kPageSummaryFields, &controller, &zone, amount, town,
                                                                 IDS_CALC_KIND_FIRST + 4, -1, -1, 0, -1, -1));
    // A part after the summary is not read.
    controller.parts.Add(std::make_unique<AXAxisPartAssistant>(kPageXAxis, &controller, &zone, Field("NAME"), 2, 0));
    std::unique_ptr<AChartDataForm> chart(BuildChartData(controller));
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->rowBreaks, std::vector<FieldID>{town});
    EXPECT_EQ(chart->columnSummaries, std::vector<FieldID>{amount});
    EXPECT_EQ(chart->summaryKinds[0], 4);
    EXPECT_TRUE(chart->columnBreaks.empty());
}

// An axis grouped by date periods: the chart takes a new calculated field
// and its display format; the series field ungrouped stays itself.
TEST_F(ChartAssistantTest, AGroupedAxisTakesACalculatedFieldWithItsFormat) {
    AChartAssistant controller(nullptr);
    const RECT zone{0, 0, 10, 10};
    const FieldID sold = Field("SOLD"), town = Field("TOWN"), amount = Field("AMOUNT");
    controller.parts.Add(std::make_unique<AXAxisPartAssistant>(kPageXAxis, &controller, &zone, sold, 2, 2));
    controller.parts.Add(std::make_unique<ASeriesPartAssistant>(kPageSeries, &controller, &zone, town, 2, 0));
    AFieldDataArray values;
    values.Add(amount, 2);
    controller.parts.Add(
        std::make_unique<AMultiSeriesPartAssistant>(kPageMultiSeries17, values, &controller, controller.name.c_str()));
    controller.secondChartKind = 15;
    controller.styleWord = 1;
    std::unique_ptr<AChartDataForm> chart(BuildChartData(controller));
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->rowBreaks.size(), 1u);
    EXPECT_EQ(chart->rowBreaks[0] >> 16, 0x7fffu);
    EXPECT_EQ(chart->columnBreaks, std::vector<FieldID>{town});
    EXPECT_EQ(chart->chartType, 15);
    const ChartGroupingFormats &formats = LastChartGroupingFormats();
    EXPECT_EQ(formats.xField, chart->rowBreaks[0]);
    EXPECT_NE(formats.xFormat, 0);
    EXPECT_EQ(formats.seriesField, town);
    EXPECT_EQ(formats.seriesFormat, 0);
}

// The engine's default type, looked up in the language module's list,
// presets the layout and the style unless its table entry is 255.
TEST_F(ChartAssistantTest, TheDefaultChartTypePresetsTheChoices) {
    struct Case {
        const char *name;
        int32_t position, layout, style;
    };
    const Case cases[] = {
        {"", -1, 4, 1},                  // no default: the settings stay
        {"CHT_TYPE_BAR", 0, 0, 0},       // the first entry
        {"CHT_TYPE_STYLE_10", 2, 1, 0},  // lines
        {"CHT_TYPE_STYLE_18", 8, 3, 1},  // pie with depth
        {"CHT_TYPE_STYLE_26", 5, 4, 1},  // word 5 is 255: the settings stay
        {"CHT_TYPE_STYLE_1", 10, 0, 0},  // the eleventh and last entry
        {"CHT_TYPE_STYLE_99", -1, 4, 1}, // not listed
        {"cht_type_bar", -1, 4, 1},      // case counts
        {"CHT_TYPE_BAR ", -1, 4, 1},     // the whole name
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultType(c.name);
        EXPECT_EQ(ReadChartDefaultType(), c.position);
        EXPECT_EQ(PresetChartSetting1(4), c.layout);
        EXPECT_EQ(PresetChartSetting2(1), c.style);
    }
    // A name as long as the room (no terminator inside it) is no name.
    SetDefaultType(std::string(200, 'A'));
    EXPECT_EQ(ReadChartDefaultType(), -1);
}

// The data of an embedded chart chosen again: the layout its type belongs
// to is preselected (16, an area with depth: the third; 12: the first),
// the caption is the data dialog's and the axis page starts at the chart's
// field. Done gives new data over the chosen fields; Cancel none.
TEST_F(ChartAssistantTest, AnEmbeddedChartsTypePresetsTheLayout) {
    const FieldID town = Field("TOWN"), name = Field("NAME"), amount = Field("AMOUNT");
    int32_t kinds[kChartDataMaxFields] = {2};
    const AChartDataForm before(&name, 1, nullptr, 0, nullptr, 0, &amount, 1, 16, kinds, nullptr, 0);
    struct Case {
        int32_t type;
        LRESULT layout;
    };
    for (const Case &c : {Case{16, 2}, Case{12, 0}, Case{10, 1}, Case{18, 3}}) {
        SCOPED_TRACE(c.type);
        testkit::Respond("the chart data dialog", [&] {
            AAssistantDialog *d = Assistant();
            ASSERT_TRUE(d && d->CurrentPage());
            char caption[64] = "";
            GetWindowTextA(d->window, caption, sizeof caption);
            EXPECT_EQ(std::string(caption), "Chart Data");
            EXPECT_EQ(SendMessageA(PageControl(IDC_ASSIST_LAYOUTS), LB_GETCURSEL, 0, 0), c.layout);
            // The pages start complete: Done may be pressed at once.
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d->window, IDOK)));
            for (int32_t i = 0; i < d->pages.GetSize(); ++i)
                if (d->pages.GetAt(i)->used)
                    EXPECT_TRUE(d->pages.GetAt(i)->IsComplete()) << d->pages.GetAt(i)->kind;
            Next();
            ASSERT_EQ(d->CurrentPage()->kind, kPageXAxis);
            EXPECT_EQ(CurrentText(PageControl(IDC_PAGE_FIELDS)), "NAME");
            // The values page starts with the chart's value field.
            d->ShowPage(d->pages.FindPageIndexOfKind(kPageMultiSeries17, 0));
            ASSERT_EQ(d->CurrentPage()->kind, kPageMultiSeries17);
            EXPECT_TRUE(d->CurrentPage()->IsComplete());
            testkit::PressButton(IDCANCEL);
        });
        AChartDataForm *data = const_cast<AChartDataForm *>(&before);
        EXPECT_EQ(EditEmbeddedChartData(c.type, &data), 0);
        EXPECT_EQ(data, &before);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    }
    testkit::Respond("the chart data dialog, Done", [&] {
        AAssistantDialog *d = Assistant();
        ASSERT_TRUE(d);
        Next();
        ClickItem(PageControl(IDC_PAGE_FIELDS), "TOWN");
        Next();
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageMultiSeries17);
        testkit::PressButton(IDOK);
    });
    AChartDataForm *data = const_cast<AChartDataForm *>(&before);
    EXPECT_EQ(EditEmbeddedChartData(16, &data), 1);
    ASSERT_NE(data, &before);
    std::unique_ptr<AChartDataForm> made(data);
    EXPECT_EQ(made->rowBreaks, std::vector<FieldID>{town});
    EXPECT_EQ(made->columnSummaries, std::vector<FieldID>{amount});
    EXPECT_EQ(made->chartType, 16);
    // Nothing of the data dialog is remembered.
    EXPECT_EQ(ReadIniInt(IDK_CHART_LAYOUT, -1), -1);
}

// The series page: 251 off clears 102 and on gives the same entry back;
// choosing in 102 turns 251 on. The crosstab page lacking either field is
// incomplete. The values page lists its part's fields last first.
TEST_F(ChartAssistantTest, TheFieldPagesFollowTheirCheckBoxes) {
    const FieldID amount = Field("AMOUNT"), town = Field("TOWN");
    testkit::Respond("the chart assistant's pages", [&] {
        AAssistantDialog *d = Assistant();
        ASSERT_TRUE(d);
        Next();
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageSeries);
        HWND page = d->CurrentPage()->window, list = PageControl(IDC_PAGE_FIELDS);
        ClickItem(list, "NAME");
        EXPECT_TRUE(IsDlgButtonChecked(page, IDC_PAGE_USE_FIRST));
        ClickControl(PageControl(IDC_PAGE_USE_FIRST));
        EXPECT_FALSE(IsDlgButtonChecked(page, IDC_PAGE_USE_FIRST));
        EXPECT_EQ(CurrentText(list), "<none>");
        ClickControl(PageControl(IDC_PAGE_USE_FIRST));
        EXPECT_EQ(CurrentText(list), "NAME");
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageMultiSeries17);
        for (const char *f : {"AMOUNT", "TOWN"}) {
            ClickItem(PageControl(IDC_PAGE_FIELDS), f);
            ClickControl(PageControl(IDC_PAGE_ADD));
        }
        const RECT zone{0, 0, 1, 1};
        std::unique_ptr<APartAssistant> part = d->CurrentPage()->CreatePartAssistant(d->controller, zone);
        ASSERT_TRUE(part);
        uint32_t ids[4] = {};
        ASSERT_EQ(part->GetFieldIDs(4, ids), 2);
        EXPECT_EQ(ids[0], town);
        EXPECT_EQ(ids[1], amount);

        // The last layout asks for a field by a field.
        HWND layouts = d->pages.GetAt(0)->Control(IDC_ASSIST_LAYOUTS);
        d->ShowPage(0);
        ClickItem(layouts, "Field by field");
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageChartCrosstab);
        AAssistantPage *cross = d->CurrentPage();
        SendMessageA(cross->Control(IDC_PAGE_FIELDS), LB_SETCURSEL, WPARAM(-1), 0);
        SendMessageA(cross->Control(IDC_PAGE_SECOND_FIELDS), LB_SETCURSEL, WPARAM(-1), 0);
        EXPECT_FALSE(cross->IsComplete());
        ClickItem(cross->Control(IDC_PAGE_FIELDS), "AMOUNT");
        EXPECT_FALSE(cross->IsComplete());
        ClickItem(cross->Control(IDC_PAGE_SECOND_FIELDS), "TOWN");
        EXPECT_TRUE(cross->IsComplete());
        testkit::PressButton(IDCANCEL);
    });
    SendMessageA(view_, WM_COMMAND, IDM_NEW_CHART, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

} // namespace chart_assistant_test
