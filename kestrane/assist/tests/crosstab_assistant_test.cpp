// The crosstab assistant in the running program (headless), over the sales
// table (TOWN, NAME, AMOUNT, SOLD): New Crosstab steps through the rows,
// columns and values pages and Done makes a crosstab view of the town
// totals; the controller's view groups row fields into calculated fields
// whose display format goes to the row axis only, and passes all of thirty
// value fields to the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/crosstab.h"
#include "kestrane/assist/formassist.h"
#include "kestrane/assist/openview.h"
#include "kestrane/assist/tests/assist_fixture.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

namespace crosstab_assistant_test {

using assist_test::SalesTest;

AJoin *Join() { return static_cast<AJoin *>(AppState().currentJoin); }
FieldID Field(const char *name) { return JoinFindFieldByName(Join(), name, 1); }

AAssistantDialog *Assistant() { return AssistantDialogOf(testkit::ActiveDialog()); }

HWND PageControl(int id) {
    AAssistantDialog *d = Assistant();
    return d && d->CurrentPage() ? d->CurrentPage()->Control(id) : HWND();
}

// Selects the available field called name and presses Add.
void AddField(const std::string &name) {
    HWND list = PageControl(IDC_PAGE_FIELDS);
    ASSERT_TRUE(list);
    const LRESULT i = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
    ASSERT_GE(i, 0) << name;
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, WPARAM(i), LPARAM(&r));
    testkit::Click(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    testkit::PumpUntilIdle();
    HWND add = PageControl(IDC_PAGE_ADD);
    ASSERT_TRUE(add);
    RECT rc{};
    GetClientRect(add, &rc);
    testkit::Click(add, rc.right / 2, rc.bottom / 2);
    testkit::PumpUntilIdle();
}

void Next() {
    testkit::PressButton(IDC_ASSIST_NEXT);
    testkit::PumpUntilIdle();
}

class CrosstabAssistantTest : public SalesTest {
  protected:
    void Activate() { ActivateDocumentWindow(view_); }
    std::string GridText() {
        Activate();
        mmViewWin *grid = CurrentGridView();
        HGLOBAL block = grid ? RenderGridText(grid, CF_TEXT) : HGLOBAL();
        if (!block)
            return "<none>";
        std::string text = static_cast<const char *>(GlobalLock(block));
        GlobalUnlock(block);
        GlobalFree(block);
        return text;
    }
    AGridAxis *Axis(bool rows) {
        Activate();
        mmViewWin *grid = CurrentGridView();
        VAxis *axis = grid ? (rows ? grid->yAxis : grid->xAxis) : nullptr;
        return axis && axis->Kind() == kKindGridAxis ? static_cast<AGridAxis *>(axis) : nullptr;
    }
    // The controller's view made and shown, as Done does it.
    int32_t MakeView(ACrosstabAssistant *controller) {
        const int32_t handle = controller->CreateView();
        if (handle)
            SwitchToView(0, controller->viewData, 1);
        return handle;
    }
    // The names of the join's calculated fields.
    std::vector<std::string> CalcNames() {
        std::vector<std::string> out;
        const int32_t n = JoinGetFieldCount(Join(), kTableCalc);
        for (int32_t i = 1; i <= n; ++i)
            if (const AFieldEntry *e = JoinGetField(Join(), MakeFieldID(kTableCalc, uint16_t(i))))
                out.push_back(e->desc.name);
        return out;
    }
    // A controller whose parts are the rows, columns and values given
    // (fields with their data words), as the pages make them.
    std::unique_ptr<ACrosstabAssistant> Controller(const AFieldDataArray &rows, const AFieldDataArray &columns,
                                                   const AFieldDataArray &values) {
        Activate();
        auto c = std::make_unique<ACrosstabAssistant>(nullptr);
        const RECT zone{0, 0, 10, 10};
        for (const auto *list : {&rows, &columns}) {
            AFieldIDArray ids;
            for (int32_t i = 0; i < list->GetSize(); ++i)
                ids.Add(list->GetAt(i));
            auto part = std::make_unique<ABodyPartAssistant>(list == &rows ? kPageRowFields : kPageColumnFields,
                                                             c.get(), &zone, 0, 0, &ids);
            part->fieldData = *list;
            c->parts.Add(std::move(part));
        }
        c->parts.Add(std::make_unique<AMultiSeriesPartAssistant>(kPageMultiSeries20, values, c.get(), ""));
        return c;
    }
};

// View > New Crosstab: rows TOWN, no columns, values
// AMOUNT (its total by default); Done shows each town's total and the
// grand total.
TEST_F(CrosstabAssistantTest, NewCrosstabMakesACrosstabViewOfTheTownTotals) {
    testkit::Respond("the crosstab assistant", [&] {
        AAssistantDialog *d = Assistant();
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->CurrentPage());
        EXPECT_EQ(d->CurrentPage()->kind, 36);
        EXPECT_EQ(SendMessageA(GetDlgItem(d->window, IDC_ASSIST_STEPS), LB_GETCOUNT, 0, 0), 4);
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageRowFields);
        char heading[120] = "";
        GetWindowTextA(PageControl(IDC_PAGE_HEADING), heading, sizeof heading);
        EXPECT_EQ(std::string(heading), "Step 2: choose the fields whose values make the rows.");
        AddField("TOWN");
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageColumnFields);
        EXPECT_TRUE(d->CurrentPage()->IsComplete());
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageMultiSeries20);
        EXPECT_FALSE(d->CurrentPage()->IsComplete());
        AddField("AMOUNT");
        EXPECT_TRUE(d->CurrentPage()->IsComplete());
        testkit::PressButton(IDOK);
    });
    SendMessageA(view_, WM_COMMAND, IDM_NEW_TABLE_VIEW, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(winmgr_test::Boxes().empty()) << testing::PrintToString(winmgr_test::Boxes());
    Activate();
    ASSERT_TRUE(View());
    EXPECT_EQ(View()->viewFlags & kViewGridKinds, kViewGridKinds);
    ASSERT_TRUE(Axis(true));
    ASSERT_TRUE(Axis(false));
    EXPECT_EQ(Axis(false)->CountSummaryItems(), 1);
    const std::string text = GridText();
    for (const char *line : {"Bonn\t35", "Koeln\t150", "Ulm\t10"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    EXPECT_NE(text.find("195"), std::string::npos) << text;
}

// The rows page's grouping choice (127) goes with the field added: TOWN
// by its first letter makes a calculated field whose values are the rows.
TEST_F(CrosstabAssistantTest, TheRowsPagesGroupingChoiceGroupsTheRows) {
    const std::vector<std::string> before = CalcNames();
    testkit::Respond("the crosstab assistant", [&] {
        AAssistantDialog *d = Assistant();
        ASSERT_TRUE(d);
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageRowFields);
        HWND list = PageControl(IDC_PAGE_FIELDS);
        SendMessageA(list, LB_SETSEL, FALSE, -1);
        const LRESULT town = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("TOWN"));
        SendMessageA(list, LB_SETSEL, TRUE, town);
        SendMessageA(list, LB_SETCARETINDEX, WPARAM(town), 0);
        SendMessageA(d->CurrentPage()->window, WM_COMMAND, MAKEWPARAM(IDC_PAGE_FIELDS, 1), LPARAM(list.Value()));
        HWND grouping = PageControl(IDC_PAGE_GROUPING);
        ASSERT_TRUE(grouping);
        // "No grouping" and the five leading-character choices of a text.
        EXPECT_EQ(SendMessageA(grouping, CB_GETCOUNT, 0, 0), 6);
        SendMessageA(grouping, CB_SETCURSEL, 1, 0);
        HWND add = PageControl(IDC_PAGE_ADD);
        RECT rc{};
        GetClientRect(add, &rc);
        testkit::Click(add, rc.right / 2, rc.bottom / 2);
        testkit::PumpUntilIdle();
        Next();
        Next();
        ASSERT_EQ(d->CurrentPage()->kind, kPageMultiSeries20);
        AddField("AMOUNT");
        testkit::PressButton(IDOK);
    });
    SendMessageA(view_, WM_COMMAND, IDM_NEW_TABLE_VIEW, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    std::vector<std::string> added;
    for (const std::string &name : CalcNames())
        if (std::find(before.begin(), before.end(), name) == before.end() && name.find("TOWN") != std::string::npos)
            added.push_back(name);
    EXPECT_EQ(added.size(), 1u) << testing::PrintToString(CalcNames());
    const std::string text = GridText();
    for (const char *line : {"B\t35", "K\t150", "U\t10"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

// Rows grouped (a number's ranges, a date's periods) and columns not: one
// calculated grouping field joins (besides the summary field of the
// values); a format the grouping gives goes to the row
// item only.
TEST_F(CrosstabAssistantTest, GroupedRowsAddOneCalculatedFieldWithItsFormatOnTheRowsOnly) {
    struct Case {
        const char *field;
        int32_t grouping;
        bool formatted;
    };
    for (const Case &c : {Case{"AMOUNT", 1, false}, Case{"SOLD", 2, true}}) {
        SCOPED_TRACE(c.field);
        const FieldID field = Field(c.field), town = Field("TOWN"), amount = Field("AMOUNT");
        AFieldDataArray rows, columns, values;
        rows.Add(field, uint32_t(c.grouping));
        columns.Add(town, 0);
        values.Add(amount, 2);
        auto controller = Controller(rows, columns, values);
        const std::vector<std::string> before = CalcNames();
        ASSERT_NE(MakeView(controller.get()), 0);
        std::vector<std::string> added;
        for (const std::string &name : CalcNames())
            if (std::find(before.begin(), before.end(), name) == before.end() && name.rfind(c.field, 0) == 0)
                added.push_back(name);
        EXPECT_EQ(added.size(), 1u) << testing::PrintToString(added);
        AGridAxis *down = Axis(true), *across = Axis(false);
        ASSERT_TRUE(down && across);
        AGridAxisItem *row = down->FirstFieldItem(down->levelCount - 1);
        AGridAxisItem *column = across->FirstFieldItem(across->levelCount - 1);
        ASSERT_TRUE(row && column);
        EXPECT_NE(row->GetFieldId(), field);
        EXPECT_EQ(FieldTable(row->GetFieldId()), kTableCalc);
        EXPECT_EQ(column->GetFieldId(), town);
        const uint16_t rowOption = row->cellFormat ? row->cellFormat->option : 0;
        EXPECT_EQ(rowOption != 0, c.formatted);
        EXPECT_EQ(column->cellFormat ? column->cellFormat->option : 0, 0);
    }
}

// Thirty value fields all reach the grid; a thirty-first is not asked for.
TEST_F(CrosstabAssistantTest, ThirtyValueFieldsReachTheGrid) {
    AFieldDataArray rows, columns, values;
    rows.Add(Field("TOWN"), 0);
    for (int i = 0; i < 31; ++i)
        values.Add(Field(i % 2 ? "AMOUNT" : "NAME"), i % 2 ? 2 : 1);
    auto controller = Controller(rows, columns, values);
    ASSERT_NE(MakeView(controller.get()), 0);
    ASSERT_TRUE(Axis(false));
    EXPECT_EQ(Axis(false)->CountSummaryItems(), 30);
}

} // namespace crosstab_assistant_test
