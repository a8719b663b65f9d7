// The label layout dialog on a label view of the two-table sample
// document: the page shows the view's sheet, OK writes the page back into
// the view, Cancel and refused values leave the view as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/assist/labellayout.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/measure.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"

namespace {

constexpr int32_t kInch = 23040; // document units

// Thousandths of an inch as the page shows them.
std::string Inches(int32_t thousandths) {
    char text[64] = {};
    FormatMeasure(thousandths, kUnitThousandthInch, kUnitThousandthInch, text, sizeof text);
    return text;
}

// The label page of the dialog being run.
HWND PageWindow() {
    HWND dialog = testkit::ActiveDialog();
    auto *d =
        dynamic_cast<ALabelLayoutDialog *>(reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(dialog, GWL_USERDATA)));
    return d && d->labelPage ? d->labelPage->window : HWND();
}

std::string PageText(int id) {
    char text[64] = {};
    GetDlgItemTextA(PageWindow(), id, text, sizeof text);
    return text;
}

void Type(int id, const std::string &text) { SetDlgItemTextA(PageWindow(), id, text.c_str()); }

void Click(int id) {
    HWND page = PageWindow();
    SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0);
}

class LabelLayoutTest : public winmgr_test::RecordViewTest {
  protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        Doc();
        view = View();
        ASSERT_TRUE(view);
        // Three labels of 2.5 by 1 inch across, ten down, 1/8 inch apart
        // across, the body half an inch into the page, filled down first.
        view->viewFlags = kViewKindColumns;
        view->labelWidth = 5 * kInch / 2;
        view->labelHeight = kInch;
        view->labelGapX = kInch / 8;
        view->labelGapY = 0;
        view->columnLines = 2;
        const RECT &page = view->pageRect;
        view->bodyRect = RECT{page.left + kInch / 2, page.top + kInch / 2, page.left + kInch / 2 + 3 * 21 * kInch / 8,
                              page.top + kInch / 2 + 10 * kInch};
        Doc()->join->changed = 0;
        Boxes().clear();
    }
    // The view's label sheet, to compare before and after.
    std::vector<int32_t> Sheet() {
        const auto *root = static_cast<const PanelContainer *>(view->rootContainer);
        return {view->labelWidth,
                view->labelHeight,
                view->labelGapX,
                view->labelGapY,
                view->columnLines,
                view->viewFlags,
                view->bodyRect.left,
                view->bodyRect.top,
                view->bodyRect.right,
                view->bodyRect.bottom,
                root ? root->tableNumber : -1};
    }
    // Runs the dialog on the view; act then runs in it.
    uint32_t Run(const std::function<void()> &act, INT_PTR *result) {
        ALabelLayoutDialog dialog(view, HWND());
        testkit::Respond("the label layout", act);
        *result = dialog.DoModal();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        return *result == IDOK ? dialog.Apply() : 0;
    }

    ViewData *view = nullptr;
};

// The page shows the view's sheet in thousandths of an inch; Cancel after
// edits leaves the view and the document as they were.
TEST_F(LabelLayoutTest, ThePageShowsTheViewAndCancelKeepsIt) {
    const std::vector<int32_t> before = Sheet();
    std::vector<std::string> shown;
    bool downFirst = false, continuousOn = true;
    auto act = [&] {
        for (int id : {IDC_LABEL_WIDTH, IDC_LABEL_HEIGHT, IDC_LABEL_LEFT_MARGIN, IDC_LABEL_TOP_MARGIN,
                       IDC_LABEL_GAP_ACROSS, IDC_LABEL_GAP_DOWN, IDC_LABEL_ACROSS, IDC_LABEL_DOWN})
            shown.push_back(PageText(id));
        downFirst = IsDlgButtonChecked(PageWindow(), IDC_LABEL_DOWN_FIRST) == BST_CHECKED &&
                    IsDlgButtonChecked(PageWindow(), IDC_LABEL_ACROSS_FIRST) != BST_CHECKED;
        continuousOn = IsDlgButtonChecked(PageWindow(), IDC_LABEL_CONTINUOUS) == BST_CHECKED;
        Type(IDC_LABEL_WIDTH, Inches(3000));
        Click(IDC_LABEL_ACROSS_FIRST);
        testkit::PressButton(IDCANCEL);
    };
    INT_PTR result = 0;
    Run(act, &result);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shown, (std::vector<std::string>{Inches(2500), Inches(1000), Inches(500), Inches(500), Inches(125),
                                               Inches(0), "3", "10"}));
    EXPECT_TRUE(downFirst);
    EXPECT_FALSE(continuousOn);
    EXPECT_EQ(Sheet(), before);

    // The program's run of the dialog answers 0 for Cancel.
    testkit::Respond("the label layout, cancelled", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(RunLabelLayoutDialog(view), 0);
    EXPECT_EQ(Sheet(), before);
    EXPECT_EQ(Doc()->join->changed, 0);
}

// OK writes the page into the view: the sheet's geometry, the column
// setting and the fill order; a table chosen in the page's list never
// becomes the view's main table. The change word tells what changed.
TEST_F(LabelLayoutTest, OkWritesThePageIntoTheView) {
    const auto *root = static_cast<const PanelContainer *>(view->rootContainer);
    ASSERT_TRUE(root);
    const uint16_t mainTable = root->tableNumber;
    struct Case {
        const char *what;
        std::function<void()> edit;
        uint32_t change;
    } cases[] = {
        // Only the order: the set-up and the order bits.
        {"order", [] { Click(IDC_LABEL_ACROSS_FIRST); }, kLabelChangedSetup | kLabelChangedOrder},
        // Two across of 3 by 1.5 inches, 1/4 inch apart, another table.
        {"sheet",
         [] {
             Type(IDC_LABEL_ACROSS, "2");
             Type(IDC_LABEL_WIDTH, Inches(3000));
             Type(IDC_LABEL_HEIGHT, Inches(1500));
             Type(IDC_LABEL_GAP_ACROSS, Inches(250));
             Type(IDC_LABEL_DOWN, "6");
             HWND tables = GetDlgItem(PageWindow(), IDC_LABEL_TABLES);
             SendMessageA(tables, CB_SETCURSEL, 1, 0);
         },
         kLabelChangedSetup | kLabelChangedColumns},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        INT_PTR result = 0;
        const uint32_t change = Run(
            [&] {
                c.edit();
                testkit::PressButton(IDOK);
            },
            &result);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(change, c.change);
        EXPECT_TRUE(view->viewFlags & kLabelFillAcross);
        EXPECT_EQ(root->tableNumber, mainTable);
        EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    }
    EXPECT_EQ(view->columnLines, 1);
    EXPECT_EQ(view->labelWidth, 3 * kInch);
    EXPECT_EQ(view->labelHeight, 3 * kInch / 2);
    EXPECT_EQ(view->labelGapX, kInch / 4);
    // The body holds the two columns and six rows from the kept margins.
    EXPECT_EQ(view->bodyRect.left - view->pageRect.left, kInch / 2);
    EXPECT_EQ(view->bodyRect.right - view->bodyRect.left, 2 * (3 * kInch + kInch / 4));
    EXPECT_EQ(view->bodyRect.bottom - view->bodyRect.top, 6 * 3 * kInch / 2);
}

// Values the sheet cannot take are refused with their message and the
// dialog stays open (Cancel then leaves the view as it was); a text that is
// no length is refused as it is typed.
TEST_F(LabelLayoutTest, BadValuesAreRefused) {
    const std::vector<int32_t> before = Sheet();
    struct Case {
        int id;
        std::string text;
        const char *message; // the start of the message shown
    } cases[] = {
        {IDC_LABEL_WIDTH, Inches(50), "A label is at least"},
        {IDC_LABEL_HEIGHT, Inches(90), "A label is at least"},
        {IDC_LABEL_DOWN, "30", "30 labels down do not fit on the page"},
        {IDC_LABEL_ACROSS, "4", "4 labels across do not fit on the page"},
        {IDC_LABEL_DOWN, "0", "0 labels down do not fit with their gaps"},
        {IDC_LABEL_WIDTH, "wide", "Type a number, or a length"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Boxes().clear();
        bool stayed = false;
        INT_PTR result = 0;
        Run(
            [&] {
                Type(c.id, c.text);
                // A text that is no length is refused as typed; the field
                // keeps its value, so OK would be taken.
                if (c.id != IDC_LABEL_WIDTH || c.text != "wide")
                    testkit::PressButton(IDOK);
                stayed = IsWindow(PageWindow()) && testkit::ActiveDialog();
                testkit::PressButton(IDCANCEL);
            },
            &result);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().front().rfind(c.message, 0), 0u) << Boxes().front();
        EXPECT_EQ(Sheet(), before);
    }
}

// Ten labels across are refused even when they fit; nine are taken.
TEST_F(LabelLayoutTest, TenLabelsAcrossAreRefusedNineTaken) {
    for (const char *across : {"10", "9"}) {
        SCOPED_TRACE(across);
        const bool ten = std::strcmp(across, "10") == 0;
        Boxes().clear();
        INT_PTR result = 0;
        Run(
            [&] {
                Type(IDC_LABEL_GAP_ACROSS, Inches(0));
                Type(IDC_LABEL_WIDTH, Inches(500));
                Type(IDC_LABEL_ACROSS, across);
                testkit::PressButton(IDOK);
                if (ten)
                    testkit::PressButton(IDCANCEL);
            },
            &result);
        EXPECT_EQ(result, ten ? IDCANCEL : IDOK);
        if (ten) {
            ASSERT_FALSE(Boxes().empty());
            EXPECT_EQ(Boxes().front(), "A sheet holds fewer than 10 labels across.");
        } else {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(view->columnLines, 8);
        }
    }
}

// Continuous forms from the view: the top margin is 0 and cannot be typed.
TEST_F(LabelLayoutTest, ContinuousFormsHaveNoTopMargin) {
    view->viewFlags |= kLabelContinuous;
    bool checked = false, topEnabled = true;
    std::string top;
    INT_PTR result = 0;
    Run(
        [&] {
            checked = IsDlgButtonChecked(PageWindow(), IDC_LABEL_CONTINUOUS) == BST_CHECKED;
            topEnabled = IsWindowEnabled(GetDlgItem(PageWindow(), IDC_LABEL_TOP_MARGIN));
            top = PageText(IDC_LABEL_TOP_MARGIN);
            Click(IDC_LABEL_CONTINUOUS);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(PageWindow(), IDC_LABEL_TOP_MARGIN)));
            testkit::PressButton(IDCANCEL);
        },
        &result);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(topEnabled);
    char zero[64] = {};
    FormatMeasure(0, kUnitThousandthInch, ResolveMeasureUnit(0), zero, sizeof zero);
    EXPECT_EQ(top, zero);
}

// The label frame (the rounded rectangle at the back of the body, marked
// with flag 1) takes the new label cell when OK applies a sheet; another
// kind or an unmarked frame keeps its place and size.
TEST_F(LabelLayoutTest, TheLabelFrameTakesTheNewCell) {
    auto *root = static_cast<PanelContainer *>(view->rootContainer);
    ASSERT_TRUE(root);
    struct Case {
        uint16_t kind;
        uint16_t flags;
        bool follows;
    } cases[] = {{ObjRoundRect, 1, true}, {ObjRoundRect, 0, false}, {ObjRect, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.flags);
        DesignObject frame{};
        SetObjectKindProc(c.kind, &frame);
        frame.rect = RECT{0, 0, 600, 400};
        frame.styleRef = kNoStyleRef;
        const uint16_t index = AddDesignObject(frame, 0, AreaRef{kAreaContainerBody, root});
        ASSERT_NE(index, 0);
        SendObjectToBack(index);
        SendObjectMessage(ObjectAt(index), ObjMsgFlags, kMsgSet, c.flags);
        const RECT before = GetObjectRect(ObjectAt(index));
        INT_PTR result = 0;
        Run(
            [] {
                Type(IDC_LABEL_ACROSS, "2");
                Type(IDC_LABEL_DOWN, "6");
                Type(IDC_LABEL_WIDTH, Inches(3000));
                Type(IDC_LABEL_HEIGHT, Inches(1500));
                testkit::PressButton(IDOK);
            },
            &result);
        ASSERT_EQ(result, IDOK);
        EXPECT_TRUE(Boxes().empty()) << Boxes().front();
        const RECT after = GetObjectRect(ObjectAt(index));
        if (c.follows) {
            EXPECT_EQ(after.right - after.left, 3 * kInch);
            EXPECT_EQ(after.bottom - after.top, 3 * kInch / 2);
            EXPECT_EQ(after.left, view->bodyRect.left);
            EXPECT_EQ(after.top, view->bodyRect.top);
        } else {
            EXPECT_EQ(std::vector<int32_t>({after.left, after.top, after.right, after.bottom}),
                      std::vector<int32_t>({before.left, before.top, before.right, before.bottom}));
        }
        DeleteDesignObject(index, 0, 1);
    }
}

} // namespace
