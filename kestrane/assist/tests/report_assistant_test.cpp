// The report assistant taken from View > New Report... (headless, over a
// sales table): its steps, the group page's limit, the calculation page's
// preset calculation and the report it makes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kestrane/assist/assistdlg.h"
#include "kestrane/assist/grouppages.h"
#include "kestrane/assist/panelparts.h"
#include "kestrane/assist/tests/assist_fixture.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

namespace {

using assist_test::SalesTest;

// Makes the available field called name the only marked and the current
// one, as a click does, and tells the page.
void PickFields(AAssistantPage *page, std::initializer_list<const char *> names) {
    HWND list = page->Control(IDC_PAGE_FIELDS);
    ASSERT_TRUE(list);
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    for (const char *name : names) {
        const LRESULT i = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name));
        ASSERT_GE(i, 0) << name;
        SendMessageA(list, LB_SETSEL, TRUE, LPARAM(i));
        SendMessageA(list, LB_SETCARETINDEX, WPARAM(i), 0);
    }
    SendMessageA(page->window, WM_COMMAND, MAKEWPARAM(IDC_PAGE_FIELDS, LBN_SELCHANGE), LPARAM(list.Value()));
}

// Presses the page's Add button (its command, as a click sends it).
void PressAdd(AAssistantPage *page) {
    HWND add = page->Control(IDC_PAGE_ADD);
    SendMessageA(page->window, WM_COMMAND, MAKEWPARAM(IDC_PAGE_ADD, BN_CLICKED), LPARAM(add.Value()));
}

LRESULT OfferedCalculation(AAssistantPage *page) {
    HWND combo = page->Control(IDC_PAGE_CALC_CHOICE);
    const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return sel == CB_ERR ? -1 : SendMessageA(combo, CB_GETITEMDATA, WPARAM(sel), 0);
}

class ReportAssistantTest : public SalesTest {
  protected:
    // View > New Report...; act(dialog) runs inside the assistant, which
    // it ends (Done or Cancel).
    void Run(const std::function<void(AAssistantDialog *)> &act) {
        bool ran = false;
        testkit::Respond("the report assistant", [&] {
            AAssistantDialog *d = AssistantDialogOf(testkit::ActiveDialog());
            ASSERT_TRUE(d);
            ran = true;
            act(d);
        });
        SendMessageA(view_, WM_COMMAND, IDM_NEW_REPORT, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_TRUE(ran);
    }
};

// The grouped layout is offered first; its steps are the name and layout,
// the fields, the groups and the totals; the links layout is not offered
// without links.
TEST_F(ReportAssistantTest, OffersItsLayoutsAndSteps) {
    Run([](AAssistantDialog *d) {
        HWND layouts = GetDlgItem(d->window, IDC_ASSIST_LAYOUTS);
        if (AAssistantPage *page = d->pages.FindPageOfKind(kPageLayout, 0))
            layouts = page->Control(IDC_ASSIST_LAYOUTS);
        ASSERT_TRUE(layouts);
        EXPECT_EQ(SendMessageA(layouts, LB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(SendMessageA(layouts, LB_GETCURSEL, 0, 0), 1);
        EXPECT_TRUE(d->pages.FindPageOfKind(kPageFields, 0));
        EXPECT_TRUE(d->pages.FindPageOfKind(kPageGroups, 0));
        EXPECT_TRUE(d->pages.FindPageOfKind(kPageCalculations, 0));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_FALSE(View()->viewFlags & kViewKindReport);
}

// With 14 group fields chosen, two more selected keep Add off and one
// turns it on.
TEST_F(ReportAssistantTest, TheGroupPageTakesFifteenFields) {
    Run([](AAssistantDialog *d) {
        AAssistantPage *groups = d->pages.FindPageOfKind(kPageGroups, 0);
        ASSERT_TRUE(groups);
        for (int i = 0; i < 14; ++i) {
            PickFields(groups, {"TOWN"});
            groups->AddChosen();
        }
        ASSERT_EQ(groups->chosenFields.GetItemCount(), 14);
        PickFields(groups, {"TOWN", "NAME"});
        EXPECT_FALSE(IsWindowEnabled(groups->Control(IDC_PAGE_ADD)));
        PickFields(groups, {"NAME"});
        EXPECT_TRUE(IsWindowEnabled(groups->Control(IDC_PAGE_ADD)));
        testkit::PressButton(IDCANCEL);
    });
}

// Until the user picks a calculation a number field offers its total (3),
// any other its count (2); a field added takes the calculation's icon
// (its number - 1); once picked, selections leave the choice alone.
TEST_F(ReportAssistantTest, TheCalculationPagePresetsUntilTheUserPicks) {
    Run([](AAssistantDialog *d) {
        auto *totals = dynamic_cast<ACalcFieldsPage *>(d->pages.FindPageOfKind(kPageCalculations, 0));
        ASSERT_TRUE(totals);
        PickFields(totals, {"TOWN"});
        EXPECT_EQ(OfferedCalculation(totals), kCalcOtherDefault);
        PickFields(totals, {"AMOUNT"});
        EXPECT_EQ(OfferedCalculation(totals), kCalcNumberDefault);
        totals->AddChosen();
        ASSERT_EQ(totals->chosenFields.GetItemCount(), 1);
        EXPECT_EQ(totals->chosenFields.GetItemImage(0), kCalcNumberDefault - 1);
        HWND combo = totals->Control(IDC_PAGE_CALC_CHOICE);
        SendMessageA(combo, CB_SETCURSEL, 4, 0); // Maximum
        SendMessageA(totals->window, WM_COMMAND, MAKEWPARAM(IDC_PAGE_CALC_CHOICE, CBN_SELCHANGE),
                     LPARAM(combo.Value()));
        PickFields(totals, {"TOWN"});
        EXPECT_EQ(OfferedCalculation(totals), 5);
        testkit::PressButton(IDCANCEL);
    });
}

// Done makes the report: its title, the group's band with TOWN (not in
// the body), the body's NAME and AMOUNT, the totals in the group's lower
// band and at the end, the date and the page number.
TEST_F(ReportAssistantTest, DoneMakesTheGroupedReport) {
    const uint16_t reportsBefore = Doc()->join->viewCounters[1];
    Run([](AAssistantDialog *d) {
        AAssistantPage *fields = d->pages.FindPageOfKind(kPageFields, 0);
        AAssistantPage *groups = d->pages.FindPageOfKind(kPageGroups, 0);
        AAssistantPage *totals = d->pages.FindPageOfKind(kPageCalculations, 0);
        ASSERT_TRUE(fields && groups && totals);
        PickFields(fields, {"TOWN", "NAME", "AMOUNT"});
        fields->AddChosen();
        PickFields(groups, {"TOWN"});
        groups->AddChosen();
        PickFields(totals, {"AMOUNT"});
        totals->AddChosen();
        testkit::PressButton(IDOK);
    });
    ViewData *v = View();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->viewFlags & kViewKindReport);
    // The next report's default name numbers on from this one.
    EXPECT_EQ(Doc()->join->viewCounters[1], reportsBefore + 1);
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    ASSERT_EQ(root->panelCount, 3);
    // The records start below the title's strip.
    EXPECT_GE(root->rect.top, GetAreaRect(AreaRef{1, nullptr}).bottom);
    EXPECT_GT(GetAreaRect(AreaRef{1, nullptr}).bottom, GetAreaRect(AreaRef{1, nullptr}).top);
    int towns = 0, texts = 0;
    bool title = false;
    for (uint16_t i = 1; ObjectAt(i); ++i) {
        DesignObject *o = ObjectAt(i);
        if (!o->proc)
            continue;
        if (SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjText) {
            ++texts;
            title = title || TextBlockText(TextBlockOf(o)) == v->name;
        } else if (FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) ==
                   JoinFindFieldByName(Doc()->join, "TOWN", 1)) {
            ++towns;
            EXPECT_TRUE(o->area.code & kPanelCodeBit);
        }
    }
    EXPECT_EQ(towns, 1);
    EXPECT_TRUE(title);
    EXPECT_EQ(texts, 3); // title, date, page number
}

// The field list the dialog hands out (control 202) is the current page's,
// wrapped for the caller, not one of the dialog's own.
TEST_F(ReportAssistantTest, TheFieldListControlIsTheCurrentPages) {
    Run([](AAssistantDialog *d) {
        EXPECT_FALSE(d->GetFieldListControl()) << "the page has no such list";
        AAssistantPage *page = d->CurrentPage();
        ASSERT_TRUE(page);
        constexpr int kFieldList = 202;
        HWND own = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 10, 10, d->window, HMENU(uintptr_t(kFieldList)),
                                   HINSTANCE(), nullptr);
        HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 10, 10, page->window,
                                    HMENU(uintptr_t(kFieldList)), HINSTANCE(), nullptr);
        ASSERT_TRUE(own && list);
        std::unique_ptr<AListBox> wrapper = d->GetFieldListControl();
        ASSERT_TRUE(wrapper);
        EXPECT_EQ(wrapper->GetSafeHwnd(), list);
        // Let go of, the list stays for the next caller.
        EXPECT_EQ(wrapper->Detach(), list);
        wrapper.reset();
        ASSERT_TRUE(IsWindow(list));
        wrapper = d->GetFieldListControl();
        ASSERT_TRUE(wrapper);
        wrapper->Detach();
        DestroyWindow(list);
        DestroyWindow(own);
        testkit::PressButton(IDCANCEL);
    });
}

// The columnar layout ends its pages with the date, the time and the page
// number, each holding its marker in the bottom strip.
TEST_F(ReportAssistantTest, TheColumnarLayoutShowsDateTimeAndPageNumber) {
    Run([](AAssistantDialog *d) {
        AAssistantPage *layout = d->pages.FindPageOfKind(kPageLayout, 0);
        ASSERT_TRUE(layout);
        HWND layouts = layout->Control(IDC_ASSIST_LAYOUTS);
        SendMessageA(layouts, LB_SETCURSEL, 0, 0);
        SendMessageA(layout->window, WM_COMMAND, MAKEWPARAM(IDC_ASSIST_LAYOUTS, LBN_SELCHANGE),
                     LPARAM(layouts.Value()));
        AAssistantPage *fields = d->pages.FindPageOfKind(kPageFields, 0);
        ASSERT_TRUE(fields);
        PickFields(fields, {"NAME"});
        PressAdd(fields);
        testkit::PressButton(IDOK);
    });
    ViewData *v = View();
    ASSERT_TRUE(v && (v->viewFlags & kViewKindReport));
    std::vector<std::string> footer;
    for (uint16_t i = 1; ObjectAt(i); ++i) {
        DesignObject *o = ObjectAt(i);
        if (o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjText && o->area.code == 2)
            footer.push_back(TextBlockText(TextBlockOf(o)));
    }
    ASSERT_EQ(footer.size(), 3u);
    EXPECT_NE(footer[0].find("7eee0000"), std::string::npos) << footer[0];
    EXPECT_NE(footer[1].find("7eef0000"), std::string::npos) << footer[1];
    EXPECT_NE(footer[2].find("<<#>>"), std::string::npos) << footer[2];
}

// A report made from browse opens in design while design shows data
// (setting 587, on by default); with the setting off the document stays in
// browse.
TEST_F(ReportAssistantTest, AReportFromBrowseOpensInDesign) {
    for (int showData : {1, 0}) {
        ASSERT_TRUE(WriteIniInt(IDK_VIEW_DESIGN_DATA, showData));
        SetDocumentViewMode(kModeRecordsShown, 1);
        testkit::PumpUntilIdle();
        ASSERT_EQ(Doc()->modeWord & 0x47, kModeRecordsShown);
        Run([](AAssistantDialog *d) {
            AAssistantPage *fields = d->pages.FindPageOfKind(kPageFields, 0);
            ASSERT_TRUE(fields);
            PickFields(fields, {"NAME"});
            PressAdd(fields);
            testkit::PressButton(IDOK);
        });
        ASSERT_TRUE(View()->viewFlags & kViewKindReport);
        // Design with the setting on shows the records too.
        if (showData)
            EXPECT_TRUE(Doc()->modeWord & kModeDesign);
        else
            EXPECT_EQ(Doc()->modeWord & 0x47, kModeRecordsShown);
    }
}

} // namespace
