// Header gestures on a worksheet view window: resizing at a boundary,
// selecting, extending and dragging columns, the new-column gesture, and
// removing selected columns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/testkit/testkit.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

using namespace grid_view_test;

using HeaderGesturesTest = HeaderBandTest;

TEST_F(HeaderGesturesTest, APressWithinFourPixelsOfAnEdgeResizes) {
    Mouse(WM_LBUTTONDOWN, Edge(0) + 4, y_);
    EXPECT_EQ(Columns()->mouseMode, kHeaderResize);
    Mouse(WM_MOUSEMOVE, Edge(0) + 44, y_, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, Edge(0) + 44, y_);
    EXPECT_EQ(Columns()->mouseMode, 0);
    EXPECT_EQ(CaptureObject(), nullptr);
    // The boundary line follows the pointer from the edge.
    EXPECT_EQ(List()->items.front()->GetDrawSize(), 104 * tpp_);
    // Five pixels beyond the (moved) edge is the next column: no resize.
    Mouse(WM_LBUTTONDOWN, Edge(0) + 44 + 5, y_);
    EXPECT_NE(Columns()->mouseMode, kHeaderResize);
    Mouse(WM_LBUTTONUP, Edge(0) + 44 + 5, y_);
    EXPECT_EQ(SpanStart(), 1);
}

TEST_F(HeaderGesturesTest, APressSelectsTheColumnAndAMoveAlongExtendsIt) {
    Mouse(WM_LBUTTONDOWN, Edge(0) + 30, y_);
    EXPECT_EQ(SpanStart(), 1);
    EXPECT_EQ(Column(), 1);
    ASSERT_TRUE(view_->selection->corners.endY);
    EXPECT_EQ(view_->selection->corners.endY->GetIndex(), 39); // the whole column
    Mouse(WM_MOUSEMOVE, Edge(1) + 30, y_, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, Edge(1) + 31, y_, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, Edge(1) + 31, y_);
    EXPECT_EQ(SpanStart(), 1);
    EXPECT_EQ(SpanEnd(), 2);
    EXPECT_EQ(view_->selection->corners.endX->GetIndex(), 2);
}

TEST_F(HeaderGesturesTest, ARightClickSelectsAndNeverResizes) {
    const int32_t before = List()->items.front()->GetDrawSize();
    Mouse(WM_RBUTTONDOWN, Edge(0) + 2, y_);
    Mouse(WM_MOUSEMOVE, Edge(0) + 30, y_, MK_RBUTTON);
    Mouse(WM_RBUTTONUP, Edge(0) + 30, y_);
    EXPECT_EQ(Columns()->mouseMode, 0);
    EXPECT_EQ(List()->items.front()->GetDrawSize(), before);
    Mouse(WM_RBUTTONDOWN, Edge(0) + 30, y_);
    Mouse(WM_RBUTTONUP, Edge(0) + 30, y_);
    EXPECT_EQ(Columns()->mouseMode, 0);
    EXPECT_EQ(CaptureObject(), nullptr);
    EXPECT_EQ(SpanStart(), 1);
}

TEST_F(HeaderGesturesTest, ADraggedColumnLandsBeforeOrAfterByHalf) {
    const std::vector<std::string> start = Headings();
    // Select column 0, then press on it again: three pixels do nothing.
    Mouse(WM_LBUTTONDOWN, band_.left + 30, y_);
    Mouse(WM_LBUTTONUP, band_.left + 30, y_);
    ASSERT_EQ(SpanStart(), 0);
    Mouse(WM_LBUTTONDOWN, band_.left + 30, y_);
    EXPECT_EQ(Columns()->mouseMode, kHeaderPressed);
    Mouse(WM_MOUSEMOVE, band_.left + 33, y_, MK_LBUTTON);
    EXPECT_FALSE(Columns()->dragImage);
    EXPECT_TRUE(Columns()->gestureFlags & kGesturePending);
    // Out of the slop rectangle the drag begins; dropped on the right half
    // of column 2 it lands before column 3.
    Mouse(WM_MOUSEMOVE, Edge(1) + 40, y_, MK_LBUTTON);
    EXPECT_TRUE(Columns()->dragImage);
    Mouse(WM_MOUSEMOVE, Edge(1) + 45, y_, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, Edge(1) + 45, y_);
    EXPECT_FALSE(Columns()->dragImage);
    std::vector<std::string> expected = {start[1], start[2], start[0], start[3], start[4]};
    EXPECT_EQ(Headings(), expected);
    EXPECT_EQ(SpanStart(), 2);
    EXPECT_EQ(Column(), 2);
    // Back onto the left half of column 0: before it.
    Mouse(WM_LBUTTONDOWN, Edge(1) + 30, y_);
    Mouse(WM_MOUSEMOVE, band_.left + 40, y_, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, band_.left + 20, y_, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, band_.left + 20, y_);
    EXPECT_EQ(Headings(), start);
}

TEST_F(HeaderGesturesTest, TheOuterThirdClickInsertsABlankColumn) {
    const size_t count = List()->items.size();
    const int top = band_.top + 1;
    Mouse(WM_LBUTTONDOWN, Edge(1) + 1, top);
    EXPECT_EQ(Columns()->mouseMode, kHeaderNewColumn);
    Mouse(WM_LBUTTONUP, Edge(1) + 1, top);
    ASSERT_EQ(List()->items.size(), count + 1);
    auto it = List()->items.begin();
    std::advance(it, 2);
    EXPECT_EQ((*it)->GetFieldId(), kNoFieldId);
    EXPECT_STREQ((*it)->GetHeading(), "");
    // Moving before the release inserts nothing.
    Mouse(WM_LBUTTONDOWN, Edge(1) + 1, top);
    Mouse(WM_MOUSEMOVE, Edge(1) + 9, top, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, Edge(1) + 9, top);
    EXPECT_EQ(List()->items.size(), count + 1);
}

TEST_F(HeaderGesturesTest, RemovingASpanHoldingTheFirstShownColumnMovesTheFirstPosition) {
    Columns()->SetAllPositions(List()->PositionAt(2));
    std::unique_ptr<VPos> from(List()->PositionAt(2)->Clone());
    std::unique_ptr<VPos> to(List()->PositionAt(3)->Clone());
    SetSpan(&List()->span, from.get(), to.get());
    const std::vector<std::string> start = Headings();
    std::unique_ptr<VAxis> removed(Columns()->RemoveSelectedItems(1));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->CellCount(), 2);
    EXPECT_EQ(List()->CellCount(), 3);
    EXPECT_EQ(Columns()->firstPosition->GetIndex(), 1);
    EXPECT_STREQ(List()->ItemAt(Columns()->firstPosition.get())->GetHeading(), start[1].c_str());
    EXPECT_FALSE(List()->span.start);
    removed->DeleteAllItems();
    // From the first column: the first position goes to the axis's first.
    Columns()->SetAllPositions(List()->PositionAt(0));
    from.reset(List()->PositionAt(0)->Clone());
    SetSpan(&List()->span, from.get(), from.get());
    EXPECT_EQ(Columns()->RemoveSelectedItems(0), nullptr);
    EXPECT_EQ(List()->CellCount(), 2);
    EXPECT_EQ(Columns()->firstPosition->GetIndex(), 0);
    EXPECT_STREQ(List()->ItemAt(Columns()->firstPosition.get())->GetHeading(), start[1].c_str());
}

TEST_F(HeaderGesturesTest, AClickOnTheSelectedColumnEditsItsHeading) {
    Mouse(WM_LBUTTONDOWN, Edge(0) + 30, y_);
    Mouse(WM_LBUTTONUP, Edge(0) + 30, y_);
    Mouse(WM_LBUTTONDOWN, Edge(0) + 30, y_);
    Mouse(WM_LBUTTONUP, Edge(0) + 30, y_);
    ASSERT_TRUE(view_->cellEditor);
    ASSERT_TRUE(view_->cellEditor->Window());
    SetWindowTextA(view_->cellEditor->Window(), "Renamed");
    EXPECT_EQ(view_->activePane->EndCellEdit(0), 1);
    EXPECT_EQ(view_->cellEditor, nullptr);
    auto it = List()->items.begin();
    std::advance(it, 1);
    EXPECT_STREQ((*it)->GetHeading(), "Renamed");
}

struct RaisedEvent {
    int32_t event;
    std::string text;
};
std::vector<RaisedEvent> g_raised;
// The heading clicks only (the current cell's moves are told too).
void RecordScriptEvent(HGLOBAL, int32_t event, const char *text) {
    if (event == kScriptEventHeadingClicked)
        g_raised.push_back({event, text ? text : ""});
}

TEST_F(HeaderGesturesTest, OnlyAPlainClickOnOneHeadingIsToldToTheScripts) {
    g_raised.clear();
    ViewServices().raiseScriptEventString = RecordScriptEvent;
    // A click that selects one column.
    Mouse(WM_LBUTTONDOWN, Edge(0) + 30, y_);
    Mouse(WM_LBUTTONUP, Edge(0) + 30, y_);
    ASSERT_EQ(g_raised.size(), 1u);
    EXPECT_EQ(g_raised[0].event, kScriptEventHeadingClicked);
    EXPECT_EQ(g_raised[0].text, Headings()[1]);
    // A press extended over two columns, and a resize, are not clicks.
    g_raised.clear();
    Mouse(WM_LBUTTONDOWN, Edge(2) + 30, y_);
    Mouse(WM_MOUSEMOVE, Edge(3) + 30, y_, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, Edge(3) + 31, y_, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, Edge(3) + 31, y_);
    Mouse(WM_LBUTTONDOWN, Edge(0) + 2, y_);
    Mouse(WM_MOUSEMOVE, Edge(0) + 12, y_, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, Edge(0) + 12, y_);
    EXPECT_TRUE(g_raised.empty());
    ViewServices().raiseScriptEventString = nullptr;
}

struct PastedFormat {
    int startX, endX, startY, endY;
    bool noUndo;
};
std::vector<PastedFormat> g_pasted;
int g_dropped = 0;
int32_t FormatPending() { return 1; }
void RecordPaste(mmViewWin *view) {
    const VCellCorners &c = view->selection->corners;
    auto at = [](const VPos *p) { return p ? p->GetIndex() : -1; };
    g_pasted.push_back({at(c.startX), at(c.endX), at(c.startY), at(c.endY), (view->renderFlags & 0x0040) != 0});
}
void RecordDrop() { ++g_dropped; }
int NotReady(HGLOBAL, int) { return 0; }

// While the format painter waits, a heading click pastes its formats onto
// the whole column (with Control onto the selection as it is) and leaves
// the selection as it was; boundaries do not resize; a right click ends
// the painter.
TEST_F(HeaderGesturesTest, APendingFastFormatGoesOntoTheClickedColumn) {
    Mouse(WM_LBUTTONDOWN, Edge(0) + 30, y_);
    Mouse(WM_LBUTTONUP, Edge(0) + 30, y_);
    ASSERT_EQ(SpanStart(), 1);
    g_pasted.clear();
    g_dropped = 0;
    GridViewServices().fastFormatPending = FormatPending;
    GridViewServices().pasteFastFormat = RecordPaste;
    GridViewServices().dropFastFormat = RecordDrop;
    Mouse(WM_LBUTTONDOWN, Edge(2) + 30, y_);
    Mouse(WM_LBUTTONUP, Edge(2) + 30, y_);
    Mouse(WM_LBUTTONDOWN, Edge(2) + 30, y_, MK_CONTROL);
    Mouse(WM_LBUTTONUP, Edge(2) + 30, y_);
    ASSERT_EQ(g_pasted.size(), 2u);
    EXPECT_EQ(g_pasted[0].startX, 3);
    EXPECT_EQ(g_pasted[0].endX, 3);
    EXPECT_EQ(g_pasted[0].startY, 0);
    EXPECT_EQ(g_pasted[0].endY, 39);
    EXPECT_TRUE(g_pasted[0].noUndo);
    EXPECT_EQ(g_pasted[1].startX, 1); // the selection as it stood
    EXPECT_EQ(SpanStart(), 1);
    EXPECT_EQ(SpanEnd(), 1);
    EXPECT_EQ(view_->selection->corners.startX->GetIndex(), 1);
    EXPECT_EQ(view_->renderFlags & 0x0040, 0u);
    // A press at an edge neither resizes nor pastes.
    const int32_t before = List()->items.front()->GetDrawSize();
    Mouse(WM_LBUTTONDOWN, Edge(0) + 2, y_);
    Mouse(WM_MOUSEMOVE, Edge(0) + 30, y_, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, Edge(0) + 30, y_);
    EXPECT_EQ(List()->items.front()->GetDrawSize(), before);
    uint32_t cursor = 0, prompt = 0;
    Columns()->GetCursorForHit(Columns()->HitTest(POINT{(Edge(1) - band_.left + 30) * tpp_, 3 * tpp_}, 0, 0), &cursor,
                               &prompt);
    EXPECT_EQ(cursor, 18u);
    Mouse(WM_RBUTTONDOWN, Edge(2) + 30, y_);
    Mouse(WM_RBUTTONUP, Edge(2) + 30, y_);
    EXPECT_EQ(g_dropped, 1);
    GridViewServices().fastFormatPending = nullptr;
    GridViewServices().pasteFastFormat = nullptr;
    GridViewServices().dropFastFormat = nullptr;
}

TEST_F(HeaderGesturesTest, DataThatCannotChangeRefusesResizing) {
    ViewServices().checkDataReady = NotReady;
    const int32_t before = List()->items.front()->GetDrawSize();
    Mouse(WM_LBUTTONDOWN, Edge(0) + 2, y_);
    EXPECT_NE(Columns()->mouseMode, kHeaderResize);
    Mouse(WM_MOUSEMOVE, Edge(0) + 40, y_, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, Edge(0) + 40, y_);
    EXPECT_EQ(List()->items.front()->GetDrawSize(), before);
    ViewServices().checkDataReady = nullptr;
}

// A formula typed into a cell of a column without a field becomes the
// column's calculated field, and every row shows its value.
TEST_F(HeaderGesturesTest, AFormulaTypedIntoABlankColumnMakesACalculatedField) {
    const int top = band_.top + 1;
    Mouse(WM_LBUTTONDOWN, Edge(1) + 1, top);
    Mouse(WM_LBUTTONUP, Edge(1) + 1, top);
    auto it = List()->items.begin();
    std::advance(it, 2);
    VItem *blank = *it;
    ASSERT_EQ(blank->GetFieldId(), kNoFieldId);
    AGridPane *pane = view_->panes[0];
    // The new column is selected whole; its first cell becomes current.
    for (UINT key : {VK_RIGHT, VK_LEFT, VK_UP, VK_UP, VK_UP})
        Key(key);
    ASSERT_EQ(Column(), 2);
    ASSERT_EQ(Row(), 0);
    ASSERT_EQ(pane->BeginCellEdit(0), 1);
    ASSERT_TRUE(view_->cellEditor);
    ASSERT_TRUE(view_->cellEditor->Window());
    SetWindowTextA(view_->cellEditor->Window(), "NUM*2");
    EXPECT_EQ(pane->EndCellEdit(0), 1);
    const FieldID field = blank->GetFieldId();
    ASSERT_NE(field, kNoFieldId);
    EXPECT_EQ(int32_t(field >> 16), kFieldTableCalculated);
    EXPECT_EQ(blank->GetText(), nullptr);
    // NUM is 1.5, 2.5, 3.5 in the first rows.
    for (const char *value : {"3", "5", "7"}) {
        const char *shown = pane->CurrentCellText();
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown, value);
        Key(VK_DOWN);
    }
}

// The formula dialog the new-column gesture opens runs a message loop of
// its own: a button release it dispatches to the header starts nothing.
struct FormulaDialogStub {
    static inline int runs = 0;
    static inline HWND host;
    static inline LPARAM at = 0;
    static int32_t Run(HWND, AJoin *join, CompiledExpressionRecord **formula) {
        ++runs;
        SendMessageA(host, WM_LBUTTONUP, 0, at);
        return JoinCompileExpression(join, "NUM*2", 1, 0, formula) == 0 ? 1 : 0;
    }
};

TEST_F(HeaderGesturesTest, TheNewColumnGestureGetsOneCalculatedFieldFromTheFormulaDialog) {
    const size_t count = List()->items.size();
    const int top = band_.top + 1;
    FormulaDialogStub::runs = 0;
    FormulaDialogStub::host = window_;
    FormulaDialogStub::at = LPARAM(uint32_t(uint16_t(Edge(1) + 1)) | uint32_t(uint16_t(top)) << 16);
    GridViewServices().runFormulaDialog = FormulaDialogStub::Run;
    Mouse(WM_LBUTTONDOWN, Edge(1) + 1, top);
    Mouse(WM_LBUTTONUP, Edge(1) + 1, top);
    GridViewServices().runFormulaDialog = nullptr;
    EXPECT_EQ(FormulaDialogStub::runs, 1);
    ASSERT_EQ(List()->items.size(), count + 1);
    auto it = List()->items.begin();
    std::advance(it, 2);
    const FieldID field = (*it)->GetFieldId();
    ASSERT_NE(field, kNoFieldId);
    EXPECT_EQ(int32_t(field >> 16), kFieldTableCalculated);
    // The new column is current and shows the first row's value.
    for (UINT key : {VK_UP, VK_UP, VK_UP})
        Key(key);
    ASSERT_EQ(Column(), 2);
    ASSERT_EQ(Row(), 0);
    const char *shown = view_->panes[0]->CurrentCellText();
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown, "3");
}

// The same band with the language module loaded: its cursors show the
// gestures.
class HeaderCursorsTest : public HeaderBandTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        HeaderBandTest::SetUp();
    }
    void TearDown() override {
        HeaderBandTest::TearDown();
        FreeLanguageModule();
    }
    static HCURSOR Own(int id) { return LoadCursorA(AppState().languageModule, MAKEINTRESOURCEA(id)); }
};

TEST_F(HeaderCursorsTest, TheGesturesShowTheLanguageModulesCursors) {
    const RECT rows = Rows()->GetRectInRoot();
    const HCURSOR arrow = LoadCursorA(HINSTANCE(), IDC_ARROW);
    const struct {
        const char *where;
        VHeaderPane *pane;
        int x, y;
        HCURSOR cursor;
    } cases[] = {
        {"a column boundary", Columns(), Edge(0) + 1, y_, Own(19)},
        {"a column boundary in the outer third", Columns(), Edge(1) + 1, band_.top + 1, Own(8)},
        {"inside a column", Columns(), band_.left + 30, y_, arrow},
        {"a row boundary", Rows(), rows.left + 15, rows.top + 3 * 16 - 1, Own(4)},
        {"inside a row", Rows(), rows.left + 15, rows.top + 2 * 16 + 8, Own(3)},
    };
    for (const auto &c : cases) {
        Mouse(WM_MOUSEMOVE, c.x, c.y);
        EXPECT_EQ(c.pane->CursorHandle(), c.cursor) << c.where;
    }
    // Held in the outer third, the new-column gesture shows its own.
    Mouse(WM_LBUTTONDOWN, Edge(1) + 1, band_.top + 1);
    ASSERT_EQ(Columns()->mouseMode, kHeaderNewColumn);
    EXPECT_EQ(Columns()->CursorHandle(), Own(9));
    EXPECT_EQ(GetCursor(), Own(9));
    Mouse(WM_LBUTTONUP, Edge(1) + 1, band_.top + 1);
    // Without the module the system's nearest cursors stand in.
    FreeLanguageModule();
    Mouse(WM_MOUSEMOVE, Edge(0) + 1, y_);
    EXPECT_EQ(Columns()->CursorHandle(), LoadCursorA(HINSTANCE(), IDC_SIZEWE));
}

} // namespace
