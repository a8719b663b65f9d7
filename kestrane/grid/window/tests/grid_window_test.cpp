// The grid window control on its own: a test dialog (a plain parent window
// that records the notifications and answers the Tab question) owns one
// grid window, built and read only through the grid's messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/gdi/printer.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kOwnerClass = "GridWindowTestOwner";

struct Heard {
    uint32_t message;
    uint32_t lParam;
};
std::vector<Heard> g_heard;
LRESULT g_allowTab = 1;
LRESULT g_allowMove = 1;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kGwnCellMoved && message <= kGwnAllowTab) {
        g_heard.push_back(Heard{message, uint32_t(lParam)});
        if (message == kGwnAllowTab)
            return g_allowTab;
        if (message == kGwnCellMoved)
            return g_allowMove;
        return 0;
    }
    if (message == WM_NEXTDLGCTL) {
        // As the dialog manager does: the next (wParam 1: previous) tab stop.
        if (HWND next = GetNextDlgTabItem(window, GetFocus(), wParam != 0))
            SetFocus(next);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void SetKey(int vk, bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[vk] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

class GridWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_heard.clear();
        g_allowTab = 1;
        g_allowMove = 1;
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = kOwnerClass;
        RegisterClassA(&wc);
        RegisterFieldEditClasses(HINSTANCE());
        owner_ = CreateWindowExA(0, kOwnerClass, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, HWND(),
                                 HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(owner_);
        before_ = CreateWindowExA(0, "Button", "before", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 40, 20, owner_,
                                  HMENU::FromValue(1), HINSTANCE(), nullptr);
    }
    void TearDown() override {
        SetKey(VK_SHIFT, false);
        SetKey(VK_CONTROL, false);
        DestroyWindow(owner_);
        EXPECT_EQ(AppState().currentViewWindow, HWND());
    }
    HWND MakeGrid(uint32_t style, int width = 300, int height = 200) {
        HWND grid = CreateGridWindow(owner_, RECT{0, 30, width, 30 + height}, WS_CHILD | WS_TABSTOP | style);
        after_ = CreateWindowExA(0, "Button", "after", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 300, 40, 20, owner_,
                                 HMENU::FromValue(2), HINSTANCE(), nullptr);
        return grid;
    }
    static LRESULT Send(HWND grid, uint32_t message, uint32_t wParam = 0, const void *lParam = nullptr) {
        return SendMessageA(grid, message, wParam, LPARAM(lParam));
    }
    static LRESULT SendL(HWND grid, uint32_t message, uint32_t wParam, uint32_t lParam) {
        return SendMessageA(grid, message, wParam, LPARAM(lParam));
    }
    // Columns of 60 pixels with headings, rows of 16 pixels, the cells'
    // texts row by row.
    static void Fill(HWND grid, const std::vector<std::vector<std::string>> &rows) {
        for (size_t c = 0; c < rows[0].size(); ++c)
            Send(grid, kGwAddColumn, 60, ("H" + std::to_string(c)).c_str());
        for (size_t r = 0; r < rows.size(); ++r)
            SendL(grid, kGwAddRow, 16, 1);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                SendL(grid, kGwColumn, uint32_t(c), 1);
                SendL(grid, kGwRow, uint32_t(r), 1);
                Send(grid, kGwSetText, 0, rows[r][c].c_str());
            }
    }
    static std::string Text(HWND grid, int column, int row) {
        std::string out = "?";
        Send(grid, kGwGetText, uint32_t(column) | uint32_t(row) << 16, &out);
        return out;
    }
    static void Show(HWND grid) {
        ShowWindow(grid, SW_SHOW);
        UpdateWindow(grid);
    }
    // Shown, with the first cell current and the keyboard focus.
    static void ShowFromFirstCell(HWND grid) {
        Show(grid);
        Send(grid, kGwHome);
        Send(grid, kGwShowCurrent, 1);
        SetFocus(grid);
    }
    int Heard(uint32_t message) const {
        int n = 0;
        for (const auto &h : g_heard)
            n += h.message == message;
        return n;
    }

    HWND owner_{};
    HWND before_{};
    HWND after_{};
};

TEST_F(GridWindowTest, RegistersOnceAndKnowsItsWindows) {
    ASSERT_EQ(RegisterGridWindowClass(), 1);
    EXPECT_EQ(RegisterGridWindowClass(), 1);
    char expected[32];
    std::snprintf(expected, sizeof expected, "tvGrid%x", unsigned(AppState().programInstance.Value()));
    EXPECT_STREQ(GridWindowClassName(), expected);
    HWND grid = MakeGrid(0);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(IsGridWindow(grid));
    EXPECT_FALSE(IsGridWindow(owner_));
    EXPECT_EQ(Send(grid, WM_GETDLGCODE), LRESULT(kGwDialogCode));
}

TEST_F(GridWindowTest, BuildsAndReadsBackThroughMessages) {
    HWND grid = MakeGrid(0x0226);
    const int32_t tpp = AppState().twipsPerPixel;
    ASSERT_GT(tpp, 0);
    // One column filling an empty 300-pixel grid is 278 pixels wide.
    EXPECT_EQ(Send(grid, kGwAddColumn, 0xFFFFFFFFu, "Name"), 1);
    AGridWindow *g = GridWindowObject(grid);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Columns()->items.front()->GetDrawSize(), 278 * tpp);
    Send(grid, kGwClear);
    EXPECT_EQ(Send(grid, kGwCount, 1), 0);
    Fill(grid, {{"a", "b", "c"}, {"d", "e", "f"}, {"abcdefgh", "", "i"}});
    EXPECT_EQ(Send(grid, kGwCount, 0), 3);
    EXPECT_EQ(Send(grid, kGwCount, 1), 3);
    EXPECT_EQ(Text(grid, 0, 0), "a");
    EXPECT_EQ(Text(grid, 2, 1), "f");
    EXPECT_EQ(Text(grid, 1, 2), "");
    // Data words.
    SendL(grid, kGwColumn, 1, 1);
    SendL(grid, kGwRow, 1, 1);
    SendL(grid, kGwSetData, 0, 77);
    EXPECT_EQ(Send(grid, kGwGetData), 77);
    // At most size - 1 characters, always ended.
    SendL(grid, kGwColumn, 0, 1);
    SendL(grid, kGwRow, 2, 1);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    Send(grid, kGwCopyText, 5, buffer);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(buffer[5], 'x');
    // -2 answers the current column even when the selection is elsewhere.
    Send(grid, kGwShowCurrent, 1);
    SendL(grid, kGwColumn, 2, 1);
    EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFEu, 0), 2);
    EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFFu, 0), 0);
    // Past the end: the query value, the current cell as it was.
    EXPECT_EQ(SendL(grid, kGwColumn, 9, 1), 0);
    EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFEu, 0), 2);
    // Walking the cells.
    Send(grid, kGwHome);
    int moves = 0;
    while (Send(grid, kGwNextCell))
        ++moves;
    EXPECT_EQ(moves, 8);
    EXPECT_EQ(Send(grid, kGwNextRow), 0);
    // Clearing the rows only: the columns stay where they were scrolled.
    ASSERT_EQ(SendL(grid, kGwScrollTo, 0, GridMakeLong(1, 2)), 1);
    EXPECT_EQ(Send(grid, kGwFirstVisible), LRESULT(GridMakeLong(2, 1)));
    EXPECT_EQ(Send(grid, kGwClear, 1), 1);
    EXPECT_EQ(Send(grid, kGwCount, 0), 0);
    EXPECT_EQ(Send(grid, kGwCount, 1), 3);
    EXPECT_EQ(Send(grid, kGwFirstVisible), LRESULT(GridMakeLong(0, 1)));
    EXPECT_EQ(Send(grid, kGwClear, 0), 1);
    EXPECT_EQ(Send(grid, kGwCount, 1), 0);
}

TEST_F(GridWindowTest, DeletingRowsKeepsTheCurrentRowOnAnExistingRow) {
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"r0"}, {"r1"}, {"r2"}, {"r3"}});
    // Any other row: the next row becomes current with the same index; the
    // parent hears which rows went (first 1, one row).
    SendL(grid, kGwRow, 1, 1);
    g_heard.clear();
    EXPECT_EQ(Send(grid, kGwDeleteRow), 1);
    ASSERT_EQ(Heard(kGwnCell), 1);
    EXPECT_EQ(std::find_if(g_heard.begin(), g_heard.end(), [](const auto &h) { return h.message == kGwnCell; })->lParam,
              GridMakeLong(1, 1));
    EXPECT_EQ(SendL(grid, kGwRow, 0xFFFFFFFEu, 0), 1);
    EXPECT_EQ(Text(grid, 0, 1), "r2");
    // The last row: the previous row stays current.
    SendL(grid, kGwRow, 2, 1);
    EXPECT_EQ(Send(grid, kGwDeleteRow), 1);
    EXPECT_EQ(SendL(grid, kGwRow, 0xFFFFFFFEu, 0), 1);
    EXPECT_EQ(Send(grid, kGwCount), 2);
    // -1 removes the last row and leaves the current one.
    SendL(grid, kGwRow, 0, 1);
    EXPECT_EQ(SendL(grid, kGwDeleteRow, kGwLastRow, 0), 1);
    EXPECT_EQ(Send(grid, kGwCount), 1);
    EXPECT_EQ(Text(grid, 0, 0), "r0");
    // A column deleted: its cells go with it.
    Send(grid, kGwAddColumn, 40, "late");
    SendL(grid, kGwColumn, 1, 1);
    // A column added after the row: its cell reads empty and refuses text.
    EXPECT_EQ(Send(grid, kGwSetText, 0, "x"), 0);
    EXPECT_EQ(Text(grid, 1, 0), "");
    EXPECT_EQ(Send(grid, kGwDeleteColumn), 1);
    EXPECT_EQ(Send(grid, kGwCount, 1), 1);
}

TEST_F(GridWindowTest, FitsItsHeightToWholeRowsWhenFirstShown) {
    // Three-quarter bars of 16 pixels: a 12-pixel horizontal bar.
    for (auto [height, fitted] : {std::pair{105, 105}, std::pair{110, 121}}) {
        HWND grid = MakeGrid(0x4005, 200, height);
        Fill(grid, {{"a"}, {"b"}});
        Show(grid);
        RECT r{};
        GetWindowRect(grid, &r);
        EXPECT_EQ(r.bottom - r.top, fitted) << height;
        DestroyWindow(grid);
    }
}

TEST_F(GridWindowTest, TellsTheParentOfMovesTabsAndEscape) {
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"a", "b"}, {"c", "d"}});
    Show(grid);
    SetFocus(grid);
    Send(grid, kGwHome);
    Send(grid, kGwShowCurrent, 1);
    g_heard.clear();
    SendMessageA(grid, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_GE(Heard(kGwnCellMoved), 1);
    EXPECT_EQ(g_heard.back().lParam, 1u); // column 1, row 0
    // A refused Tab leaves the cell as it was.
    g_allowTab = 0;
    g_heard.clear();
    SendMessageA(grid, WM_CHAR, '\t', 0);
    EXPECT_EQ(Heard(kGwnAllowTab), 1);
    EXPECT_EQ(Heard(kGwnCellMoved), 0);
    EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFFu, 0), 1);
    // Escape is posted.
    g_heard.clear();
    SendMessageA(grid, WM_CHAR, 27, 0);
    MSG msg{};
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(Heard(kGwnEscape), 1);
}

TEST_F(GridWindowTest, TabInAnEditorLeavesTheGridAtItsEnds) {
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"a", "b"}, {"c", "d"}});
    HWND edit =
        CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 10, 10, owner_, HMENU::FromValue(3), HINSTANCE(), nullptr);
    SendL(grid, kGwColumn, 0, 1);
    SendL(grid, kGwSetEditor, 4, uint32_t(edit.Value()));
    EXPECT_EQ(Send(grid, kGwGetEditor), LRESULT(edit.Value()));
    EXPECT_EQ(GetParent(edit), grid);
    EXPECT_TRUE(GetPropA(edit, "SuperProc"));
    // Last cell of the last row: the focus goes to the next control.
    SendL(grid, kGwColumn, 1, 1);
    SendL(grid, kGwRow, 1, 1);
    Send(grid, kGwShowCurrent, 1);
    SetFocus(edit);
    SendMessageA(edit, WM_CHAR, '\t', 0);
    EXPECT_NE(GetFocus(), edit);
    EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFFu, 0), 1);
    // A Tab inside moves one cell on and tells the parent.
    SendL(grid, kGwColumn, 0, 1);
    SendL(grid, kGwRow, 0, 1);
    Send(grid, kGwShowCurrent, 1);
    g_heard.clear();
    SendMessageA(edit, WM_CHAR, '\t', 0);
    EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFFu, 0), 1);
    EXPECT_EQ(Heard(kGwnCellMoved), 1);
    // Shift+Tab in the first cell goes to the previous control.
    SendL(grid, kGwColumn, 0, 1);
    SendL(grid, kGwRow, 0, 1);
    Send(grid, kGwShowCurrent, 1);
    SetKey(VK_SHIFT, true);
    SetFocus(edit);
    SendMessageA(edit, WM_CHAR, '\t', 0);
    SetKey(VK_SHIFT, false);
    EXPECT_NE(GetFocus(), edit);
    EXPECT_EQ(SendL(grid, kGwRow, 0xFFFFFFFFu, 0), 0);
}

TEST_F(GridWindowTest, ComboColumnsAnswerTheMatchingEntrysData) {
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"two"}, {"none"}});
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 60, 80, owner_,
                                 HMENU::FromValue(4), HINSTANCE(), nullptr);
    for (auto [text, data] : {std::pair{"one", 11}, std::pair{"two", 22}}) {
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text));
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(data));
    }
    SendL(grid, kGwColumn, 0, 1);
    SendL(grid, kGwSetEditor, 1, uint32_t(combo.Value()));
    SendL(grid, kGwRow, 0, 1);
    SendL(grid, kGwSetData, 0, 5); // the stored word is not what 0x476 answers
    EXPECT_EQ(Send(grid, kGwGetData), 0);
    EXPECT_EQ(Text(grid, 0, 0), ""); // no entry carries 5
    SendL(grid, kGwSetData, 0, 22);
    EXPECT_EQ(Text(grid, 0, 0), "two");
    EXPECT_EQ(Send(grid, kGwGetData), 22);
    // Edited through the combo: the chosen entry's text and data.
    Show(grid);
    SendL(grid, kGwRow, 1, 1);
    Send(grid, kGwShowCurrent, 1);
    SendMessageA(grid, WM_CHAR, 'o', 0);
    AGridWindow *g = GridWindowObject(grid);
    ASSERT_TRUE(g->cellEditor);
    EXPECT_EQ(g->cellEditor->Window(), combo);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    Send(grid, kGwEndEdit, 0);
    EXPECT_EQ(Text(grid, 0, 1), "one");
    SendL(grid, kGwRow, 1, 1);
    EXPECT_EQ(Send(grid, kGwGetData), 11);
}

TEST_F(GridWindowTest, AColumnValueFixesTheCellsThatBeginIt) {
    HWND grid = MakeGrid(0x2226);
    Fill(grid, {{"Y"}, {"Ye"}, {"Yes"}, {"No"}, {""}});
    SendL(grid, kGwColumn, 0, 1);
    static const char kYes[] = "Yes";
    Send(grid, kGwColumnValue, 0, kYes);
    for (auto [row, fixed] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 0}, std::pair{4, 0}}) {
        SendL(grid, kGwRow, uint32_t(row), 1);
        Send(grid, kGwShowCurrent, 0);
        EXPECT_EQ(Send(grid, kGwNothingEditable), fixed) << row;
    }
    // Without the style the column becomes read-only instead.
    HWND plain = MakeGrid(0x0226);
    Fill(plain, {{"No"}});
    Send(plain, kGwColumnValue, 0, kYes);
    Send(plain, kGwShowCurrent, 0);
    EXPECT_EQ(Send(plain, kGwNothingEditable), 1);
}

TEST_F(GridWindowTest, WithoutDragSelectionADragSelectsOnlyThePressedCell) {
    for (uint32_t style : {0x0226u, 0x022Eu}) {
        HWND grid = MakeGrid(style);
        Fill(grid, {{"a", "b"}, {"c", "d"}});
        Show(grid);
        AGridWindow *g = GridWindowObject(grid);
        ASSERT_TRUE(g);
        const RECT pane = g->panes[0]->GetRectInRoot();
        auto Mouse = [&](UINT m, int x, int y) {
            SendMessageA(grid, m, m == WM_MOUSEMOVE ? MK_LBUTTON : 0,
                         LPARAM(uint32_t(uint16_t(x)) | uint32_t(y) << 16));
        };
        SetFocus(before_);
        Mouse(WM_LBUTTONDOWN, pane.left + 5, pane.top + 5);
        // The press takes the keyboard focus (the keys typed next edit).
        EXPECT_EQ(GetFocus(), grid);
        Mouse(WM_MOUSEMOVE, pane.left + 70, pane.top + 20);
        Mouse(WM_LBUTTONUP, pane.left + 70, pane.top + 20);
        ASSERT_TRUE(g->selection->corners.endX);
        EXPECT_EQ(g->selection->corners.endX->GetIndex(), (style & kGridDragSelect) ? 1 : 0) << style;
        EXPECT_EQ(g->selection->corners.endY->GetIndex(), (style & kGridDragSelect) ? 1 : 0) << style;
        DestroyWindow(grid);
    }
}

// What the user does reaches the grid as it does in a dialog: queued input,
// read through the dialog manager.
void PumpAsDialog(HWND dialog) {
    MSG m{};
    for (int guard = 0; guard < 10000 && PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE); ++guard)
        if (!IsDialogMessageA(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
}

// A press on a cell makes it current, also when it comes as real input
// (hit test, cursor, activation) into a grid whose owner is not active.
TEST_F(GridWindowTest, APressOnACellMakesItCurrent) {
    HWND grid = MakeGrid(0x6223);
    Fill(grid, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    Show(grid);
    Send(grid, kGwHome);
    Send(grid, kGwShowCurrent, 1);
    AGridWindow *g = GridWindowObject(grid);
    ASSERT_TRUE(g);
    const RECT pane = g->panes[0]->GetRectInRoot();
    struct Case {
        int column, row;
        bool ownerActive;
    };
    for (const Case c : {Case{1, 2, true}, Case{2, 0, true}, Case{0, 1, false}, Case{2, 2, false}}) {
        SetFocus(before_);
        HWND other = CreateWindowExA(0, kOwnerClass, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 0, 50, 50, HWND(),
                                     HMENU(), HINSTANCE(), nullptr);
        if (c.ownerActive)
            SetActiveWindow(owner_);
        testkit::Click(grid, pane.left + c.column * 60 + 20, pane.top + c.row * 16 + 8);
        PumpAsDialog(owner_);
        EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFFu, 0), c.column) << c.column << "," << c.row;
        EXPECT_EQ(SendL(grid, kGwRow, 0xFFFFFFFFu, 0), c.row) << c.column << "," << c.row;
        // The keys go to the grid, or to the editor it opened on the cell.
        EXPECT_TRUE(GetFocus() == grid || GetParent(GetFocus()) == grid);
        DestroyWindow(other);
    }
    // While a combo box column's editor lies over a cell, a press on the
    // cell below it still reaches the grid: the closed combo box is only
    // as tall as its field.
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 60,
                                 120, owner_, HMENU::FromValue(5), HINSTANCE(), nullptr);
    for (const char *item : {"b", "e", "h"})
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(item));
    SendL(grid, kGwColumn, 1, 1);
    SendL(grid, kGwSetEditor, 1, uint32_t(combo.Value()));
    testkit::DoubleClick(grid, pane.left + 60 + 20, pane.top + 8);
    PumpAsDialog(owner_);
    ASSERT_TRUE(g->cellEditor);
    ASSERT_EQ(g->cellEditor->Window(), combo);
    RECT shown{};
    GetWindowRect(combo, &shown);
    EXPECT_LT(shown.bottom - shown.top, 2 * 16);
    testkit::Click(grid, pane.left + 60 + 20, pane.top + 2 * 16 + 8);
    PumpAsDialog(owner_);
    EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFFu, 0), 1);
    EXPECT_EQ(SendL(grid, kGwRow, 0xFFFFFFFFu, 0), 2);
}

// When the current cell moves, the editor of the cell it leaves goes: a
// press on another cell, or a Tab out of a column's attached control,
// leaves no editor showing over the old cell.
TEST_F(GridWindowTest, MovingTheCurrentCellTakesTheOldEditorAway) {
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"a", "b"}, {"c", "d"}});
    ShowFromFirstCell(grid);
    AGridWindow *g = GridWindowObject(grid);
    ASSERT_TRUE(g);
    const RECT pane = g->panes[0]->GetRectInRoot();
    // Whether a window shows over the cell (columns of 60, rows of 16).
    auto showsOver = [&](HWND w, int column, int row) {
        if (!IsWindow(w) || !IsWindowVisible(w))
            return false;
        RECT shown{};
        GetWindowRect(w, &shown);
        MapWindowPoints(HWND(), grid, reinterpret_cast<POINT *>(&shown), 2);
        const RECT cell{pane.left + column * 60, pane.top + row * 16, pane.left + column * 60 + 60,
                        pane.top + row * 16 + 16};
        RECT both{};
        return IntersectRect(&both, &shown, &cell) && both.right - both.left > 2 && both.bottom - both.top > 2;
    };
    testkit::TypeText("x");
    PumpAsDialog(owner_);
    ASSERT_TRUE(g->cellEditor);
    HWND first = g->cellEditor->Window();
    ASSERT_TRUE(showsOver(first, 0, 0));
    testkit::Click(grid, pane.left + 60 + 20, pane.top + 16 + 8);
    PumpAsDialog(owner_);
    EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFFu, 0), 1);
    EXPECT_EQ(SendL(grid, kGwRow, 0xFFFFFFFFu, 0), 1);
    EXPECT_FALSE(showsOver(first, 0, 0));
    EXPECT_EQ(Text(grid, 0, 0), "x"); // what was typed stays in its cell
    EXPECT_EQ(Text(grid, 1, 1), "d");
    if (g->cellEditor) {
        EXPECT_TRUE(showsOver(g->cellEditor->Window(), 1, 1));
    }

    // A combo box attached to the first column: Tab out of it moves one
    // cell right, and the combo box no longer shows over the first cell.
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 60, 80, owner_,
                                 HMENU::FromValue(6), HINSTANCE(), nullptr);
    for (const char *item : {"a", "c"})
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(item));
    Send(grid, kGwEndEdit, 1);
    SendL(grid, kGwColumn, 0, 1);
    SendL(grid, kGwSetEditor, 1, uint32_t(combo.Value()));
    SendL(grid, kGwRow, 0, 1);
    Send(grid, kGwShowCurrent, 1);
    SendMessageA(grid, WM_CHAR, 'a', 0);
    ASSERT_TRUE(g->cellEditor);
    ASSERT_EQ(g->cellEditor->Window(), combo);
    ASSERT_TRUE(showsOver(combo, 0, 0));
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    SetFocus(combo);
    SendMessageA(combo, WM_CHAR, '\t', 0);
    EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFFu, 0), 1);
    EXPECT_EQ(SendL(grid, kGwRow, 0xFFFFFFFFu, 0), 0);
    EXPECT_FALSE(showsOver(combo, 0, 0));
    EXPECT_FALSE(g->cellEditor && g->cellEditor->Window() == combo);
    Send(grid, kGwEndEdit, 1);
    EXPECT_EQ(Text(grid, 0, 0), "c"); // the entry chosen before the Tab
    EXPECT_EQ(Text(grid, 1, 0), "b");
}

// Tab typed into a cell's editor stays with the grid: the text goes into
// the cell and the next cell (Shift+Tab: the previous one) is edited; the
// dialog's own navigation does not take it.
TEST_F(GridWindowTest, TabInTheCellEditorMovesToTheNextCell) {
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"a", "b"}, {"c", "d"}});
    ShowFromFirstCell(grid);
    AGridWindow *g = GridWindowObject(grid);
    ASSERT_TRUE(g);
    struct Step {
        const char *typed;
        bool shift;
        int column, row;
    };
    // From (0, 0): typed, then Tab or Shift+Tab; where the current cell is.
    for (const Step s : {Step{"x", false, 1, 0}, Step{"y", false, 0, 1}, Step{"z", true, 1, 0}}) {
        testkit::TypeText(s.typed);
        PumpAsDialog(owner_);
        ASSERT_TRUE(g->cellEditor) << s.typed;
        if (s.shift)
            testkit::KeyDown(VK_SHIFT);
        testkit::KeyPress(VK_TAB);
        if (s.shift)
            testkit::KeyUp(VK_SHIFT);
        PumpAsDialog(owner_);
        EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFFu, 0), s.column) << s.typed;
        EXPECT_EQ(SendL(grid, kGwRow, 0xFFFFFFFFu, 0), s.row) << s.typed;
        ASSERT_TRUE(g->cellEditor) << s.typed;
        EXPECT_EQ(GetFocus(), g->cellEditor->Window()) << s.typed;
    }
    EXPECT_EQ(Heard(kGwnAllowTab), 3);
    Send(grid, kGwEndEdit, 0);
    EXPECT_EQ(Text(grid, 0, 0), "x");
    EXPECT_EQ(Text(grid, 1, 0), "y");
    EXPECT_EQ(Text(grid, 0, 1), "z");
}

TEST_F(GridWindowTest, ResizingOneRowResizesAll) {
    // Row headers that resize (0x0080) and select (0x0020).
    HWND grid = MakeGrid(0x00A6);
    Fill(grid, {{"a"}, {"b"}, {"c"}});
    Show(grid);
    AGridWindow *g = GridWindowObject(grid);
    const int32_t tpp = AppState().twipsPerPixel;
    const RECT header = g->rowHeaders[0]->GetRectInRoot();
    ASSERT_GT(header.right, header.left);
    const int x = header.right - 2;
    const int edge = header.top + 16; // the first row's bottom
    auto Mouse = [&](UINT m, int y) {
        SendMessageA(grid, m, m == WM_MOUSEMOVE ? MK_LBUTTON : 0, LPARAM(uint32_t(uint16_t(x)) | uint32_t(y) << 16));
    };
    Mouse(WM_LBUTTONDOWN, edge + 2);
    EXPECT_EQ(g->rowHeaders[0]->mouseMode, kHeaderResize);
    Mouse(WM_MOUSEMOVE, edge + 10);
    Mouse(WM_LBUTTONUP, edge + 10);
    EXPECT_EQ(g->Rows()->rowHeight, 26 * tpp);
    for (VItem *row : g->Rows()->items)
        EXPECT_EQ(row->GetDrawSize(), 26 * tpp);
    // Without the resize style the same press is no boundary.
    HWND fixed = MakeGrid(0x0026);
    Fill(fixed, {{"a"}, {"b"}});
    Show(fixed);
    AGridWindow *f = GridWindowObject(fixed);
    SendMessageA(fixed, WM_LBUTTONDOWN, 0, LPARAM(uint32_t(uint16_t(x)) | uint32_t(edge + 2) << 16));
    EXPECT_NE(f->rowHeaders[0]->mouseMode, kHeaderResize);
    SendMessageA(fixed, WM_LBUTTONUP, 0, LPARAM(uint32_t(uint16_t(x)) | uint32_t(edge + 2) << 16));
}

TEST_F(GridWindowTest, PrintsItsRowsOnOnePageNumberedOne) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"alpha", "beta"}, {"gamma", "delta"}});
    Show(grid);
    RECT before{};
    GetWindowRect(grid, &before);
    HDC printer = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    ASSERT_TRUE(printer);
    const std::string file = testkit::TempDir() + "/grid.pdf";
    DOCINFOA doc{sizeof(DOCINFOA), "Grid", file.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(printer, &doc), 0);
    ASSERT_GT(StartPage(printer), 0);
    std::vector<std::string> texts;
    {
        testkit::DcJournal journal;
        EXPECT_EQ(SendMessageA(grid, kGwPrint, WPARAM(printer.Value()), LPARAM("Grid title")), 1);
        texts = journal.Texts();
    }
    EndDoc(printer);
    DeleteDC(printer);
    FreeLanguageModule();
    auto has = [&](const std::string &t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Grid title"));
    EXPECT_TRUE(has("Page 1"));
    EXPECT_FALSE(has("Page 2"));
    EXPECT_TRUE(has("alpha"));
    EXPECT_TRUE(has("delta"));
    // The window is back where it was.
    RECT after{};
    GetWindowRect(grid, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
}

// Where pdftotext places a word on the first page (points from the top-left
// corner); x = -1 when it is not there.
POINT WordAt(const std::string &pdf, const std::string &word) {
    int status = 0;
    const std::string boxes = testkit::RunCommand("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -", &status);
    const size_t at = boxes.find(">" + word + "</word>");
    const size_t start = at == std::string::npos ? at : boxes.rfind("<word xMin=\"", at);
    double x = -1, y = -1;
    if (start != std::string::npos)
        std::sscanf(boxes.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\"", &x, &y);
    return POINT{LONG(x), LONG(y)};
}

// On paper the grid keeps its screen layout: the headings print above the
// cells, and each cell starts one column (60 pixels) or one row (16 pixels)
// at the screen's scale after its neighbour.
TEST_F(GridWindowTest, PrintedCellsKeepTheScreenLayout) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"alpha", "beta"}, {"gamma", "delta"}});
    Show(grid);
    HDC printer = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    ASSERT_TRUE(printer);
    const std::string file = testkit::TempDir() + "/layout.pdf";
    DOCINFOA doc{sizeof(DOCINFOA), "Grid", file.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(printer, &doc), 0);
    ASSERT_GT(StartPage(printer), 0);
    EXPECT_EQ(SendMessageA(grid, kGwPrint, WPARAM(printer.Value()), LPARAM("")), 1);
    EndDoc(printer);
    DeleteDC(printer);
    FreeLanguageModule();
    const POINT h0 = WordAt(file, "H0"), h1 = WordAt(file, "H1"), alpha = WordAt(file, "alpha"),
                beta = WordAt(file, "beta"), gamma = WordAt(file, "gamma");
    for (const POINT &w : {h0, h1, alpha, beta, gamma})
        ASSERT_GE(w.x, 0);
    // Points per screen pixel.
    const double pt = PixelTwips() / 20.0;
    struct Case {
        const char *what;
        LONG got;
        double want;
    } cases[] = {
        {"next column", beta.x - alpha.x, 60 * pt},
        {"next heading", h1.x - h0.x, 60 * pt},
        {"next row", gamma.y - alpha.y, 16 * pt},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(double(c.got), c.want, 2.0) << c.what;
    EXPECT_LT(h0.y, alpha.y);
    EXPECT_NEAR(double(h0.x), double(alpha.x), 2.0);
}

// Rows that do not fit on one page go on over the next ones: every row is
// printed exactly once, and the pages are numbered on.
TEST_F(GridWindowTest, PrintsLongGridsPageByPage) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    HWND grid = MakeGrid(0x0226);
    constexpr int kRows = 80;
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back({"row" + std::to_string(i)});
    // A cell of three lines makes its row taller on paper only; a second
    // tall cell of the row does not add to the first.
    rows[1][0] = "row1 and a text far too long for one line of the cell";
    for (auto &row : rows)
        row.push_back("x");
    rows[1][1] = "and a text far too long for one line of the cell";
    rows[2][0] = rows[1][0];
    Fill(grid, rows);
    Show(grid);
    HDC printer = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    ASSERT_TRUE(printer);
    const std::string file = testkit::TempDir() + "/long.pdf";
    DOCINFOA doc{sizeof(DOCINFOA), "Grid", file.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(printer, &doc), 0);
    ASSERT_GT(StartPage(printer), 0);
    std::vector<std::string> texts;
    {
        testkit::DcJournal journal;
        EXPECT_EQ(SendMessageA(grid, kGwPrint, WPARAM(printer.Value()), LPARAM("")), 1);
        texts = journal.Texts();
    }
    EndDoc(printer);
    DeleteDC(printer);
    FreeLanguageModule();
    auto count = [&](const std::string &t) { return std::count(texts.begin(), texts.end(), t); };
    EXPECT_EQ(count("Page 1"), 1);
    EXPECT_EQ(count("Page 2"), 1);
    for (int i = 3; i < kRows; ++i)
        EXPECT_EQ(count("row" + std::to_string(i)), 1) << i;
    AGridWindow *g = GridWindowObject(grid);
    auto row = [&](int i) { return static_cast<AGridWinRow *>(g->Rows()->ItemAt(g->Rows()->PositionAt(i))); };
    EXPECT_GT(row(1)->printHeight, 2 * g->Rows()->rowHeight);
    EXPECT_EQ(row(1)->printHeight, row(2)->printHeight);
    EXPECT_EQ(row(3)->printHeight, g->Rows()->rowHeight);
    EXPECT_EQ(row(1)->GetDrawSize(), g->Rows()->rowHeight);
}

// The grid's drawing context nests: only the outermost release gives the
// app-state DC words back; a caller's DC stands in for the window's while
// it is in force; nothing is taken while the grid paints.
TEST_F(GridWindowTest, DrawingContextsNestAndGiveTheStateBack) {
    HWND grid = MakeGrid(0x0226);
    AGridWindow *g = GridWindowObject(grid);
    ASSERT_TRUE(g);
    AppStateBlock &st = AppState();
    HDC memory = CreateCompatibleDC(HDC());
    ASSERT_TRUE(memory);
    const HDC view = memory, reference = HDC(), measuring = memory;
    st.viewDC = view;
    st.referenceDC = reference;
    st.measuringDC = measuring;
    auto stateIs = [&](HDC v, HDC r, HDC m) { return st.viewDC == v && st.referenceDC == r && st.measuringDC == m; };
    HDC own = g->TakeDC(HDC());
    ASSERT_TRUE(own);
    EXPECT_TRUE(stateIs(own, own, own));
    EXPECT_EQ(GetMapMode(own), MM_ANISOTROPIC);
    EXPECT_EQ(g->TakeDC(HDC()), own);
    g->ReleaseDC(0);
    EXPECT_TRUE(stateIs(own, own, own));
    g->ReleaseDC(0);
    EXPECT_TRUE(stateIs(view, reference, measuring));
    EXPECT_EQ(g->cachedDC, HDC());
    // A caller's DC, with a plain acquisition inside it.
    HDC printer = CreateCompatibleDC(HDC());
    EXPECT_EQ(g->TakeDC(printer), printer);
    EXPECT_TRUE(stateIs(printer, printer, printer));
    EXPECT_EQ(GetMapMode(printer), MM_ANISOTROPIC);
    HDC inner = g->TakeDC(HDC());
    EXPECT_NE(inner, printer);
    g->ReleaseDC(0);
    EXPECT_TRUE(stateIs(printer, printer, printer));
    g->ReleaseDC(1);
    EXPECT_TRUE(stateIs(view, reference, measuring));
    // While the grid paints, neither takes nor gives.
    g->painting = 1;
    EXPECT_EQ(g->TakeDC(printer), view);
    EXPECT_EQ(g->explicitDC, HDC());
    g->ReleaseDC(0);
    EXPECT_EQ(g->nesting, 0);
    g->painting = 0;
    // A message leaves nothing taken behind.
    SendMessageA(grid, kGwTextExtent, 1, LPARAM("abc"));
    EXPECT_EQ(g->nesting, 0);
    EXPECT_EQ(g->cachedDC, HDC());
    st.viewDC = st.referenceDC = st.measuringDC = HDC();
    DeleteDC(printer);
    DeleteDC(memory);
}

// A column wider than what shows of it: its heading is placed within the
// pane, its extent ends at the pane, and a horizontal scroll repaints the
// whole heading band.
TEST_F(GridWindowTest, HeadingsStayWithinThePane) {
    HWND grid = MakeGrid(0x0227);
    Send(grid, kGwAddColumn, 60, "Narrow");
    Send(grid, kGwAddColumn, 600, "Wide");
    SendL(grid, kGwAddRow, 16, 1);
    Show(grid);
    AGridWindow *g = GridWindowObject(grid);
    ASSERT_TRUE(g);
    AGridWinColumnHeader *header = g->gridColumnHeaders[0];
    const int32_t tpp = TwipsPerPixel();
    const RECT band = header->GetRectInRoot();
    const int32_t width = band.right - band.left;
    ASSERT_GT(width, 100);
    ASSERT_LT(width, 600);
    // Centred headings.
    uint16_t &flags = g->xAxis->headerFormat.style.font.fontFlags;
    flags = uint16_t((flags & ~0x0070u) | 0x0020u);
    {
        testkit::DcJournal journal;
        InvalidateRect(grid, nullptr, TRUE);
        UpdateWindow(grid);
        bool seen = false;
        for (const KstJournalEntry &e : journal.Entries())
            if (e.text == "Wide" && !e.points.empty()) {
                seen = true;
                EXPECT_GT(e.points[0].x / tpp, 60);
                EXPECT_LT(e.points[0].x / tpp, width);
            }
        EXPECT_TRUE(seen);
    }
    VAxisSpan wide;
    wide.start.reset(g->xAxis->PositionAt(1)->Clone());
    RECT extent{};
    ASSERT_EQ(header->GetRangeExtent(HDC(), wide, &extent), 1);
    EXPECT_EQ(extent.left, 60 * tpp);
    EXPECT_EQ(extent.right, width * tpp);
    // The band from its first shown column on is to be drawn again.
    ValidateRect(grid, nullptr);
    header->OnScrolled(HDC(), nullptr, 0);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(grid, update, FALSE);
    const int middle = (band.top + band.bottom) / 2;
    EXPECT_TRUE(PtInRegion(update, band.left + 2, middle));
    EXPECT_TRUE(PtInRegion(update, band.right - 2, middle));
    EXPECT_FALSE(PtInRegion(update, band.left + 2, band.bottom + 8));
    DeleteObject(update);
}

// Keys typed ahead all reach the editor the first one opens, and the
// editor shows them in a font of the cell's size on the screen.
TEST_F(GridWindowTest, TheEditorShowsWhatIsTyped) {
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"old", "b"}, {"c", "d"}});
    ShowFromFirstCell(grid);
    testkit::TypeText("WWWW");
    testkit::PumpUntilIdle();
    AGridWindow *g = GridWindowObject(grid);
    ASSERT_TRUE(g->cellEditor);
    HWND edit = g->cellEditor->Window();
    char typed[32] = "";
    GetWindowTextA(edit, typed, sizeof typed);
    EXPECT_STREQ(typed, "WWWW");
    LOGFONTA lf{};
    ASSERT_TRUE(GetObjectA(HGDIOBJ::FromValue(uint32_t(SendMessageA(edit, WM_GETFONT, 0, 0))), sizeof lf, &lf));
    EXPECT_LE(std::abs(lf.lfHeight), 16);
    EXPECT_GT(std::abs(lf.lfHeight), 4);
    UpdateWindow(owner_);
    RECT r{};
    GetClientRect(edit, &r);
    HDC dc = GetDC(edit);
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            dark += (GetRValue(c) + GetGValue(c) + GetBValue(c)) < 200;
        }
    // The editor's background is the cell's, as the cell paints it without
    // the editor.
    POINT spot{r.right - 3, (r.top + r.bottom) / 2};
    const COLORREF under = GetPixel(dc, spot.x, spot.y);
    ReleaseDC(edit, dc);
    EXPECT_GT(dark, 30); // more than the caret
    MapWindowPoints(edit, grid, &spot, 1);
    Send(grid, kGwEndEdit, 1);
    UpdateWindow(owner_);
    HDC gridDC = GetDC(grid);
    EXPECT_EQ(GetPixel(gridDC, spot.x, spot.y), under);
    ReleaseDC(grid, gridDC);
}

TEST_F(GridWindowTest, TypingEditsACellInPlace) {
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"old", "b"}, {"c", "d"}});
    ShowFromFirstCell(grid);
    SendMessageA(grid, WM_CHAR, 'n', 0);
    AGridWindow *g = GridWindowObject(grid);
    ASSERT_TRUE(g->cellEditor);
    HWND edit = g->cellEditor->Window();
    ASSERT_TRUE(edit);
    EXPECT_EQ(GetParent(edit), grid);
    EXPECT_TRUE(GetPropA(edit, "SuperProc")); // subclassed
    SendMessageA(edit, WM_SETTEXT, 0, LPARAM("new"));
    // While edited, the text is the edit window's.
    EXPECT_EQ(Text(grid, 0, 0), "new");
    // Escape-like cancel keeps the cell's text.
    Send(grid, kGwEndEdit, 1);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(Text(grid, 0, 0), "old");
    // A committed text: the plain editor hands at most 255 characters.
    SendMessageA(grid, WM_CHAR, 'n', 0);
    ASSERT_TRUE(g->cellEditor);
    const std::string longText(300, 'q');
    SendMessageA(g->cellEditor->Window(), WM_SETTEXT, 0, LPARAM(longText.c_str()));
    Send(grid, kGwEndEdit, 0);
    EXPECT_EQ(g->cellEditor, nullptr);
    EXPECT_EQ(Text(grid, 0, 0), longText.substr(0, 255));
    // Ctrl+Tab in the editor: the field edit leaves the key-down to the
    // grid and hands the Tab character over once; one cell on.
    Send(grid, kGwShowCurrent, 1);
    SendMessageA(grid, WM_CHAR, 'n', 0);
    ASSERT_TRUE(g->cellEditor);
    HWND editor = g->cellEditor->Window();
    SetKey(VK_CONTROL, true);
    g_heard.clear();
    SendMessageA(editor, WM_KEYDOWN, VK_TAB, 0);
    SendMessageA(editor, WM_CHAR, '\t', 0);
    SetKey(VK_CONTROL, false);
    EXPECT_EQ(Heard(kGwnAllowTab), 1);
    EXPECT_EQ(SendL(grid, kGwColumn, 0xFFFFFFFFu, 0), 1);
    EXPECT_EQ(SendL(grid, kGwRow, 0xFFFFFFFFu, 0), 0);
}

TEST_F(GridWindowTest, FrtestOnThePaneKeepsTheControlsOwnProcedure) {
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"a"}});
    Show(grid);
    SetPropA(grid, "FRTEST", HANDLE::FromValue(1));
    Send(grid, kGwShowCurrent, 1);
    SendMessageA(grid, WM_CHAR, 'x', 0);
    AGridWindow *g = GridWindowObject(grid);
    ASSERT_TRUE(g->cellEditor);
    ASSERT_TRUE(g->cellEditor->Window());
    EXPECT_FALSE(GetPropA(g->cellEditor->Window(), "SuperProc"));
    RemovePropA(grid, "FRTEST");
}

TEST_F(GridWindowTest, AListBoxCommitWithoutASelectionHandsAnEmptyText) {
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"kept"}});
    HWND list =
        CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 0, 60, 80, owner_, HMENU::FromValue(5), HINSTANCE(), nullptr);
    SendMessageA(list, LB_ADDSTRING, 0, LPARAM("one"));
    Show(grid);
    SendL(grid, kGwSetEditor, 4, uint32_t(list.Value()));
    Send(grid, kGwShowCurrent, 1);
    SendMessageA(grid, WM_CHAR, 'x', 0);
    AGridWindow *g = GridWindowObject(grid);
    ASSERT_TRUE(g->cellEditor);
    EXPECT_EQ(g->cellEditor->Window(), list);
    SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    Send(grid, kGwEndEdit, 0);
    EXPECT_EQ(Text(grid, 0, 0), "");
    EXPECT_TRUE(IsWindow(list)); // a borrowed control stays
}

TEST_F(GridWindowTest, DestroyingTheCurrentGridReleasesTheDocumentState) {
    HWND grid = MakeGrid(0x0226);
    Fill(grid, {{"a"}});
    // An attached control goes with the grid.
    HWND edit =
        CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 10, 10, owner_, HMENU::FromValue(3), HINSTANCE(), nullptr);
    SendL(grid, kGwSetEditor, 4, uint32_t(edit.Value()));
    Show(grid);
    SetFocus(grid);
    DestroyWindow(grid);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(AppState().currentViewWindow, HWND());
    EXPECT_EQ(GridWindowObject(grid), nullptr);
}

} // namespace
