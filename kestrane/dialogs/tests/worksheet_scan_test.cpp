// Find and replace over a worksheet: the scan walks the text and memo cells
// row by row (the selected block alone for the selection), replacements are
// written into each row's record, a found text is shown selected in its
// cell's editor, and the worksheet's command starts the dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dialogs/textscan_dialog.h"
#include "kestrane/dialogs/worksheet_scan.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/messages.h"

namespace {

using namespace grid_view_test;
using grid_test::kName;

// A cell the scan gave its callback: column, row and text.
using SeenCell = std::tuple<int, int, std::string>;

// The callback's argument: the scan first, what it saw, and what it does
// with each text (replace every find by with; show the first text found).
struct CellProbe {
    TextScanState scan{};
    WorksheetScanObject *cells = nullptr;
    std::vector<SeenCell> seen;
    std::string find, with;
    bool show = false;
    std::vector<std::string> shown; // the editor's selected text when shown
    std::vector<VPane *> shownIn;   // the pane active while it was shown
};

int CellProbeCallback(void *argument) {
    auto *p = static_cast<CellProbe *>(argument);
    const std::string text = p->scan.text ? p->scan.text : "<null>";
    p->seen.emplace_back(p->cells->cellWalk.column->GetIndex(), p->cells->cellWalk.row->GetIndex(), text);
    if (p->show && !text.empty()) {
        p->scan.foundStart = 0;
        p->scan.foundEnd = 2;
        ShowFoundText(&p->scan);
        std::string selected = "<no editor>";
        if (g_view->cellEditor && g_view->cellEditor->Window()) {
            char buffer[64] = {};
            GetWindowTextA(g_view->cellEditor->Window(), buffer, sizeof buffer);
            DWORD start = 0, end = 0;
            SendMessageA(g_view->cellEditor->Window(), EM_GETSEL, WPARAM(&start), LPARAM(&end));
            selected = std::string(buffer).substr(start, end - start);
        }
        p->shown.push_back(selected);
        p->shownIn.push_back(g_view->activePane);
        EndScanObjectEdit(&p->scan);
        if (g_view->cellEditor)
            p->shown.push_back("<editor left open>");
    }
    for (size_t at = p->find.empty() ? std::string::npos : std::string(p->scan.text).find(p->find);
         at != std::string::npos; at = std::string(p->scan.text).find(p->find, at + p->with.size())) {
        p->scan.replaceStart = int32_t(at);
        p->scan.replaceEnd = int32_t(at + p->find.size());
        std::snprintf(p->scan.replacement, sizeof p->scan.replacement, "%s", p->with.c_str());
        if (!ReplaceFoundText(&p->scan))
            return 0;
    }
    return 1;
}

// Three records (NAME Ada, Bob<tab>Tab, Cy; NOTES blank) in columns NUM,
// NAME, BORN, NOTES and OK.
class WorksheetScanTest : public GridCellsTest {
  protected:
    int RowCount() const override { return 3; }
    void SetUp() override {
        // The grid fixture clears the found-set hooks when it ends: the
        // program's are given back then, so that a found set freed later
        // still lets go of what other libraries keep on it.
        keptFoundSetHooks_ = FoundSetHooksTable();
        ASSERT_NO_FATAL_FAILURE(GridCellsTest::SetUp());
        ReloadGridView(view_);
    }
    void TearDown() override {
        CloseWorksheetScan(&cells_);
        GridCellsTest::TearDown();
        FoundSetHooksTable() = keptFoundSetHooks_;
    }
    // A scan of the worksheet with the probe (the range the scan starts
    // with unless told).
    void Run(CellProbe *p, uint16_t flags = 0, int scope = -1) {
        ASSERT_TRUE(OpenWorksheetScan(&cells_, view_));
        p->cells = &cells_;
        p->scan.boundObject = &cells_;
        ASSERT_EQ(BeginTextScan(&p->scan, kScanBound, flags), 1);
        if (scope >= 0)
            p->scan.scope = uint16_t(scope);
        RunTextScan(&p->scan, p, CellProbeCallback);
    }
    // NAME of each record as the table gives it after the view reads it again.
    std::vector<std::string> Names() {
        ReloadGridView(view_);
        std::vector<std::string> out;
        std::unique_ptr<VPos> row(view_->yAxis->FirstPosition()->Clone());
        for (; !row->AtEnd(); row->Next()) {
            AJoinRecord *r = static_cast<VRecordPos *>(row.get())->GetViewRecordBuffer();
            char text[64] = "";
            out.push_back(r && GetFieldText(text, sizeof text, kName, 0, r) >= 0 ? text : "<none>");
        }
        return out;
    }
    WorksheetScanObject cells_;
    FoundSetHooks keptFoundSetHooks_{};
};

// Every cell: NAME and NOTES of each row in turn (numbers, dates and truth
// values never; memo fields only leaves NAME out); a replacement is written
// into its row's record at the place found, and the view's current row
// shows it.
TEST_F(WorksheetScanTest, EveryTextCellRowByRowAndReplacementsStored) {
    const struct {
        const char *what;
        uint16_t flags;
        std::vector<SeenCell> seen;
        std::vector<std::string> names;
    } cases[] = {
        {"memo fields only", kScanFlagMemoOnly, {{3, 0, ""}, {3, 1, ""}, {3, 2, ""}}, {"Ada", "Bob\tTab", "Cy"}},
        {"text and memo",
         0,
         {{1, 0, "Ada"}, {3, 0, ""}, {1, 1, "Bob\tTab"}, {3, 1, ""}, {1, 2, "Cy"}, {3, 2, ""}},
         {"Ada", "Borr\tTarr", "Cy"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Mouse(WM_LBUTTONDOWN, Cell(1, 1));
        Mouse(WM_LBUTTONUP, Cell(1, 1));
        ASSERT_EQ(Row(), 1);
        CellProbe p;
        p.find = "b";
        p.with = "rr";
        ASSERT_NO_FATAL_FAILURE(Run(&p, c.flags, kScanScopeAll));
        EXPECT_EQ(p.seen, c.seen);
        EXPECT_EQ(p.scan.textBlock, HGLOBAL());
        auto *current = static_cast<VRecordPos *>(view_->selection->anchor.second);
        char shown[64] = "";
        GetFieldText(shown, sizeof shown, kName, 0, current->GetViewRecordBuffer());
        EXPECT_EQ(shown, c.names[1]);
        EXPECT_EQ(Names(), c.names);
        CloseWorksheetScan(&cells_);
    }
}

// With a block selected the scan starts on it and keeps to it, although
// showing a found text moves the current cell; the found text is selected
// in the cell's editor, which the end of the edit closes.
TEST_F(WorksheetScanTest, TheSelectedBlockAndAFoundTextShownInItsCell) {
    Drag(Cell(1, 1), Cell(3, 2));
    ASSERT_EQ(Block(), (std::vector<int>{1, 1, 3, 2}));
    CellProbe p;
    p.show = true;
    ASSERT_NO_FATAL_FAILURE(Run(&p));
    EXPECT_EQ(p.scan.scope, kScanScopeCurrent);
    EXPECT_EQ(p.seen, (std::vector<SeenCell>{{1, 1, "Bob\tTab"}, {3, 1, ""}, {1, 2, "Cy"}, {3, 2, ""}}));
    EXPECT_EQ(p.shown, (std::vector<std::string>{"Bo", "Cy"}));
    EXPECT_EQ(view_->cellEditor, nullptr);
}

// A text being typed into a cell is stored before the scan reads the cells:
// the scan finds and replaces in it.
TEST_F(WorksheetScanTest, TheTextBeingTypedIsScanned) {
    Mouse(WM_LBUTTONDOWN, Cell(1, 2));
    Mouse(WM_LBUTTONUP, Cell(1, 2));
    Char('Z');
    ASSERT_TRUE(view_->cellEditor && view_->cellEditor->Window());
    char typed[64] = {};
    GetWindowTextA(view_->cellEditor->Window(), typed, sizeof typed);
    std::string expected = typed;
    ASSERT_NE(expected.find('Z'), std::string::npos);
    expected[expected.find('Z')] = 'Q';
    CellProbe p;
    p.find = "Z";
    p.with = "Q";
    ASSERT_NO_FATAL_FAILURE(Run(&p, 0, kScanScopeAll));
    EXPECT_EQ(view_->cellEditor, nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ada", "Bob\tTab", expected}));
}

// The worksheet's find-and-replace command starts the dialog for other
// views; a worksheet in find mode has no records to scan.
TEST_F(WorksheetScanTest, TheCommandStartsTheDialogForTheWorksheet) {
    static int origin = 0;
    const auto available = ViewServices().isCommandAvailable;
    ViewServices().isCommandAvailable = nullptr;
    const auto dialog = FormViewServices().runTextScanDialog;
    FormViewServices().runTextScanDialog = [](uint16_t o) { origin = o; };
    EXPECT_EQ(view_->HandleCommand(window_, IDM_FIND_REPLACE, 0, 0), 1);
    EXPECT_EQ(origin, kScanBound);
    FormViewServices().runTextScanDialog = dialog;
    ViewServices().isCommandAvailable = available;

    doc_.modeWord |= kModeFind;
    EXPECT_FALSE(OpenWorksheetScan(&cells_, view_));
    doc_.modeWord &= uint16_t(~kModeFind);
    TextScanState s{};
    EXPECT_EQ(BeginTextScan(&s, kScanBound, 0), 0) << "no bound object";
}

// Replace All through the dialog over every cell of the worksheet.
TEST_F(WorksheetScanTest, ReplaceAllThroughTheDialog) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    const ShellMessageHooks kept = MessageHooks();
    static std::vector<std::string> texts;
    texts.clear();
    MessageHooks() = ShellMessageHooks{};
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT style) {
        if ((style & MB_TYPEMASK) == MB_YESNO)
            return IDYES;
        texts.push_back(text ? text : "");
        return IDOK;
    };
    // The worksheet is the current view's grid.
    ViewData worksheet{};
    worksheet.viewFlags = kViewKindWorksheet;
    worksheet.gridObject = view_;
    AppState().currentViewData = &worksheet;
    testkit::Respond("replace every b", [] {
        testkit::TypeInto(kFindReplaceFindText, "b");
        testkit::TypeInto(kFindReplaceReplacement, "rr");
        testkit::PressButton(kFindReplaceRangeFirst + 1);
        testkit::PressButton(kFindReplaceMatchCase);
        testkit::PressButton(kFindReplaceReplaceAll);
    });
    RunTextScanDialog(kScanBound);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(texts, (std::vector<std::string>{"2 occurrences were replaced."}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ada", "Borr\tTarr", "Cy"}));
    AppState().currentViewData = nullptr;
    testkit::ClearResponses();
    MessageHooks() = kept;
    FreeLanguageModule();
}

// In a view split across, a found text shows in the data pane the user
// works in; without an active pane the first cell is made current in the
// first pane, which shows it.
TEST_F(WorksheetScanTest, AFoundTextShowsInThePaneWorkedIn) {
    const RECT bar = GetSplitRect(view_, 1, 0);
    const POINT box{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
    ASSERT_EQ(HitTestSplit(view_, box), 1);
    Drag(box, POINT{pane_.left + 2 * kColumnPixels + 20, pane_.top + 20});
    ASSERT_GT(view_->splitX, 0);
    const RECT right = view_->panes[1]->GetRectInRoot();
    ASSERT_GT(right.right - right.left, 2 * kColumnPixels);
    const POINT inRight{right.left + kColumnPixels + kColumnPixels / 2, right.top + kRowPixels / 2};
    const struct Case {
        const char *what;
        POINT press;
        bool leave; // no pane is active when the scan starts
        int pane;
    } cases[] = {
        {"right pane", inRight, false, 1},
        {"left pane", Cell(1, 1), false, 0},
        {"no active pane", inRight, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Mouse(WM_LBUTTONDOWN, c.press);
        Mouse(WM_LBUTTONUP, c.press);
        ASSERT_EQ(view_->activePane, view_->panes[c.leave ? 1 : c.pane]);
        if (c.leave) {
            ASSERT_EQ(view_->SetActivePane(nullptr, VRange(), 0, 0), 1);
            ASSERT_EQ(view_->activePane, nullptr);
        }
        CellProbe p;
        p.show = true;
        ASSERT_NO_FATAL_FAILURE(Run(&p, 0, kScanScopeAll));
        EXPECT_EQ(p.shown, (std::vector<std::string>{"Ad", "Bo", "Cy"}));
        EXPECT_EQ(p.shownIn, (std::vector<VPane *>(3, view_->panes[c.pane])));
        EXPECT_EQ(view_->cellEditor, nullptr);
        CloseWorksheetScan(&cells_);
    }
}

} // namespace
