// The data window run as the user meets it: opened on a request, keys and
// typing synthesised, OK, Cancel and the system menu's close, the layout at
// other sizes, and pictures of the grid and list views.
#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/data/data_sheet.h"
#include "chart/data/datawin_clip.h"
#include "chart/data/datawin_dialog.h"
#include "chart/data/item_links.h"
#include "chart/data/link_manager.h"
#include "chart/data/datawin_grid.h"
#include "chart/data/datawin_keys.h"
#include "chart/data/datawin_pages.h"
#include "chart/host/seam_model.h"
#include "chart/tests/engine_fixture.h"
#include "platform/testkit/golden.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/scroll.h"
#include "platform/user/user_hooks.h"

namespace {

std::vector<int32_t> g_window_codes;
bool *g_window_painted = nullptr;
int32_t g_window_option4 = 0;

int32_t RecordNotice(ChtInstance *, int32_t code, void *argument) {
    g_window_codes.push_back(code);
    if (code == CHT_DN_READ_OPTION4 && argument)
        *static_cast<int32_t *>(argument) = g_window_option4;
    if (code == CHT_DN_READ_OPTION3 && argument)
        *static_cast<int32_t *>(argument) = 0;
    return 0;
}

// The preview: one grey bar per value of the first series, as tall as the
// value (a picture that follows the data).
void PaintBars(ChtInstance *, ChtDataSheet *sheet, HDC dc, const RECT *rect, int32_t) {
    if (g_window_painted)
        *g_window_painted = true;
    FillRect(dc, rect, HBRUSH(GetStockObject(WHITE_BRUSH)));
    for (uint16_t row = 1; row <= 4; ++row) {
        double v = chSheetGetGridNumber(sheet, 1, row);
        if (v <= 0)
            continue;
        RECT bar{rect->left + 10 + (row - 1) * 30, rect->bottom - 5 - int32_t(v), rect->left + 30 + (row - 1) * 30,
                 rect->bottom - 5};
        FillRect(dc, &bar, HBRUSH(GetStockObject(GRAY_BRUSH)));
    }
}

class DataWindow : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        g_window_codes.clear();
        g_window_option4 = 0;
        ASSERT_EQ(chSheetCreate(&request.sheet), 1);
        ASSERT_EQ(chSheetCreate(&request.saved_sheet), 1);
        request.notifier = RecordNotice;
        request.preview_painter = PaintBars;
        request.kind_word = 1;
        request.flags = 2;
        // Two series in columns over three categories.
        ChtDataSheet *s = request.sheet;
        chSheetSetFlag(s, CHT_SQ_BIT0, 1);
        chSheetSetGridText(s, 1, 0, "North");
        chSheetSetGridText(s, 2, 0, "South");
        chSheetSetGridText(s, 0, 1, "Q1");
        chSheetSetGridText(s, 0, 2, "Q2");
        chSheetSetGridText(s, 0, 3, "Q3");
        const double values[3][2] = {{10, 20}, {30, 40}, {50, 60}};
        for (uint16_t r = 0; r < 3; ++r)
            for (uint16_t c = 0; c < 2; ++c)
                chSheetSetGridNumber(s, uint16_t(c + 1), uint16_t(r + 1), values[r][c]);
    }
    void TearDown() override {
        testkit::ClearResponses();
        dw_free_state(&request);
        chSheetRelease(request.sheet);
        chSheetRelease(request.saved_sheet);
        EngineParts::TearDown();
    }
    // Runs the window; inside answers the first idle moment.
    intptr_t Run(std::function<void()> inside) {
        testkit::Respond("the data window", std::move(inside));
        return dw_edit_data(&request, HWND());
    }
    ChtDataWindowState *State() { return request.state; }
    double Value(uint32_t item, uint32_t point) { return chSheetGetCellNumber(request.sheet, item, point); }
    std::string Text(uint32_t item, uint32_t point) {
        char text[256];
        chSheetGetCellText(request.sheet, item, point, text, sizeof text, 1);
        return text;
    }
    void Keys(std::initializer_list<UINT> keys) {
        for (UINT k : keys)
            testkit::KeyPress(k);
        testkit::PumpUntilIdle();
    }
    void Shifted(UINT key) {
        testkit::KeyDown(VK_SHIFT);
        testkit::KeyPress(key);
        testkit::KeyUp(VK_SHIFT);
        testkit::PumpUntilIdle();
    }
    void Type(const std::string &text) {
        testkit::TypeText(text);
        testkit::PumpUntilIdle();
    }
    ChtLinkList *Links() { return static_cast<ChtLinkList *>(request.sheet->links); }
    ChtViewCell Cursor() { return ChtViewCell{State()->cursor_column, State()->cursor_row}; }
    // The cell page, after the left button went down on view cell (3, 3).
    HWND PressOnCell() {
        HWND cells = State()->children[CHT_PAGE_CELLS];
        SendMessageA(cells, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(State()->column_width + 5, State()->row_height + 5));
        return cells;
    }

    ChtDataRequest request{};
};

TEST_F(DataWindow, EveryOpeningStartsAtTheFirstDataCell) {
    request.first_column = 5;
    request.cursor_row = 7;
    ChtViewCell seen{};
    int32_t first_row = -1;
    intptr_t result = Run([&] {
        seen = Cursor();
        first_row = State()->first_row;
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(seen.column, 2);
    EXPECT_EQ(seen.row, 2);
    EXPECT_EQ(first_row, 0);
    // The notices end with "changed" and "end"; the running flag is gone.
    ASSERT_GE(g_window_codes.size(), 2u);
    EXPECT_EQ(g_window_codes[g_window_codes.size() - 2], CHT_DN_CHANGED);
    EXPECT_EQ(g_window_codes.back(), CHT_DN_END);
    EXPECT_EQ(request.flags & 2u, 0u);
    EXPECT_FALSE(bool(dw_globals().dialog));
}

TEST_F(DataWindow, TypingANumberStoresItAndOkKeepsIt) {
    intptr_t result = Run([&] {
        Keys({VK_DOWN, VK_DOWN}); // the third value of the first series
        Type("90");
        EXPECT_TRUE(State()->edit_active);
        Keys({VK_RETURN});
        EXPECT_FALSE(State()->edit_active);
        EXPECT_EQ(Cursor().row, 5); // Enter moved on
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Value(1, 3), 90);
    EXPECT_EQ(Value(1, 2), 30);
}

TEST_F(DataWindow, CancelGivesBackTheSheetAsItWas) {
    intptr_t result = Run([&] {
        Type("77");
        Keys({VK_RETURN});
        EXPECT_EQ(Value(1, 1), 77); // stored while the window runs
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Value(1, 1), 10);
    EXPECT_EQ(Text(121, 0), "North");
    // Cancel's notices: changed, cancelled, end.
    ASSERT_GE(g_window_codes.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(g_window_codes.end() - 3, g_window_codes.end()),
              (std::vector<int32_t>{CHT_DN_CHANGED, CHT_DN_CANCELLED, CHT_DN_END}));
}

TEST_F(DataWindow, ClosingFromTheSystemMenuKeepsTheEditsAndAnswersZero) {
    intptr_t result = Run([&] {
        Type("5");
        Keys({VK_RETURN});
        SendMessageA(dw_globals().dialog, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Value(1, 1), 5);
}

TEST_F(DataWindow, EditingKeysReplaceKeepAndCommitAtTheEdge) {
    Run([&] {
        // A letter replaces the label's text.
        Keys({VK_UP});
        ASSERT_EQ(Cursor().row, 1);
        Type("w");
        Keys({VK_RETURN});
        EXPECT_EQ(Text(121, 0), "w");
        // F2 keeps the text with the caret at its end.
        Keys({VK_UP, VK_F2});
        Type("est");
        // Right at the end stores and moves one cell right.
        Keys({VK_RIGHT});
        EXPECT_FALSE(State()->edit_active);
        EXPECT_EQ(Text(121, 0), "west");
        EXPECT_EQ(Cursor().column, 3);
        // "(" is typed as a character, not taken as the Down key.
        Keys({VK_DOWN});
        Type("(1)");
        EXPECT_TRUE(State()->edit_active);
        Keys({VK_RETURN});
        EXPECT_EQ(Value(2, 1), -1); // the reader takes "(1)" as -1
        // A number with a thousands separator.
        Keys({VK_UP});
        Type("1,234");
        Keys({VK_RETURN});
        EXPECT_EQ(Value(2, 1), 1234);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, TheTextViewStoresTextInTheSecondItems) {
    Run([&] {
        SendMessageA(State()->grid, WM_COMMAND, CHT_GC_TEXT_VIEW, 0);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(State()->mode & CHT_DWM_TEXT_VIEW);
        Type("1,234");
        Keys({VK_RETURN});
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Text(31, 1), "1,234");
    EXPECT_EQ(chSheetGetCellType(request.sheet, 31, 1), CHT_CELL_TEXT);
    EXPECT_EQ(Value(1, 1), 10);
    EXPECT_EQ(request.series_changed_mask & 1u, 1u);
}

TEST_F(DataWindow, MovingAroundTheGrid) {
    Run([&] {
        UINT type = 0;
        const int beeps = KstUserBeeps(&type);
        // Left from data column 2 enters the row labels; further left beeps.
        Keys({VK_LEFT});
        EXPECT_EQ(Cursor().column, 1);
        EXPECT_EQ(State()->current_page, CHT_PAGE_ROWS);
        // Up twice: the label row, then a beep.
        Keys({VK_RIGHT, VK_UP, VK_UP});
        EXPECT_EQ(Cursor().row, 1);
        EXPECT_EQ(KstUserBeeps(nullptr), beeps + 1);
        // Home goes to (2, 2); End then Home after the last used cell.
        Keys({VK_DOWN, VK_RIGHT, VK_HOME});
        EXPECT_EQ(Cursor().column, 2);
        EXPECT_EQ(Cursor().row, 2);
        Keys({VK_END, VK_HOME});
        ChtViewCell last = dw_cursor_sheet_cell(State());
        EXPECT_EQ(last.column, chSheetQuery(request.sheet, CHT_SQ_HIGH_COLUMN) + 1);
        EXPECT_EQ(last.row, chSheetQuery(request.sheet, CHT_SQ_HIGH_ROW) + 1);
        // Escape in extend mode goes back to the anchor, one cell selected.
        Keys({VK_HOME});
        Shifted(VK_RIGHT);
        Shifted(VK_DOWN);
        EXPECT_TRUE(State()->mode & CHT_DWM_EXTEND);
        EXPECT_EQ(State()->end.column, 3);
        EXPECT_EQ(State()->end.row, 3);
        Keys({VK_ESCAPE});
        EXPECT_EQ(Cursor().column, 2);
        EXPECT_EQ(Cursor().row, 2);
        EXPECT_EQ(State()->anchor.column, State()->end.column);
        EXPECT_EQ(State()->anchor.row, State()->end.row);
        // The thumb at 10: the first row offset becomes 9, and the thumb of
        // the long bar stands at 200, where it can be seen.
        SendMessageA(State()->children[CHT_PAGE_CELLS], WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), 0);
        EXPECT_EQ(State()->first_row, 9);
        HWND vbar = HWND::FromValue(uint32_t(GetWindowLongA(State()->children[CHT_PAGE_CELLS], CHT_PW_VSCROLL)));
        EXPECT_EQ(GetScrollPos(vbar, SB_CTL), 200);
        // Right past the 30 columns beeps.
        Keys({VK_HOME});
        const int before = KstUserBeeps(nullptr);
        for (int i = 0; i < 40; ++i)
            testkit::KeyPress(VK_RIGHT);
        testkit::PumpUntilIdle();
        EXPECT_EQ(dw_cursor_sheet_cell(State()).column, 31);
        EXPECT_GT(KstUserBeeps(nullptr), before);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, F5OffersTheCursorsCell) {
    std::string offered;
    Run([&] {
        Keys({VK_RIGHT, VK_DOWN, VK_DOWN}); // sheet cell (3, 4)
        testkit::Respond("the go-to dialog", [&] {
            offered = testkit::ControlText(1401);
            testkit::TypeInto(1401, "A1");
            testkit::PressButton(IDOK);
        });
        Keys({VK_F5});
        // A1 is the first data cell.
        EXPECT_EQ(Cursor().column, 2);
        EXPECT_EQ(Cursor().row, 2);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(offered, "B3");
}

TEST_F(DataWindow, TheGridTakesTheRoomTheDialogGains) {
    Run([&] {
        HWND dialog = dw_globals().dialog;
        HWND preview = GetDlgItem(dialog, CHT_DW_PREVIEW_ITEM);
        HWND grid = GetDlgItem(dialog, CHT_DW_GRID_ITEM);
        auto size = [](HWND w) {
            RECT rc{};
            GetWindowRect(w, &rc);
            return rc;
        };
        const RECT frame = size(dialog);
        const RECT preview0 = size(preview);
        const RECT grid0 = size(grid);
        SetWindowPos(dialog, HWND(), 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top, SWP_NOMOVE);
        testkit::PumpUntilIdle();
        EXPECT_EQ(size(preview).right - size(preview).left, preview0.right - preview0.left + 100);
        EXPECT_EQ(size(preview).bottom - size(preview).top, preview0.bottom - preview0.top);
        EXPECT_EQ(size(grid).bottom - size(grid).top, grid0.bottom - grid0.top);
        SetWindowPos(dialog, HWND(), 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 50, SWP_NOMOVE);
        testkit::PumpUntilIdle();
        EXPECT_EQ(size(preview).bottom - size(preview).top, preview0.bottom - preview0.top);
        EXPECT_EQ(size(grid).bottom - size(grid).top, grid0.bottom - grid0.top + 50);
        // Without the preview the grid takes its place.
        State()->options[0] = 0;
        dw_layout(dialog, 3);
        dw_layout(dialog, 2);
        EXPECT_FALSE(IsWindowVisible(preview));
        EXPECT_EQ(size(grid).top, preview0.top);
        // The dialog cannot be made smaller than it opened.
        MINMAXINFO info{};
        SendMessageA(dialog, WM_GETMINMAXINFO, 0, LPARAM(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, frame.right - frame.left);
        EXPECT_EQ(info.ptMinTrackSize.y, frame.bottom - frame.top);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, TurningToSeriesInRowsWarnsAboveThirtySeries) {
    for (int rows : {30, 31}) {
        SCOPED_TRACE(rows);
        chSheetClear(request.sheet);
        chSheetSetFlag(request.sheet, CHT_SQ_BIT0, 1);
        for (uint16_t r = 1; r <= rows; ++r)
            chSheetSetGridNumber(request.sheet, 1, r, r);
        bool warned = false;
        Run([&] {
            if (rows > 30)
                testkit::Respond("the warning", [&] {
                    warned = testkit::ControlText(0xFFFF).find("30 series") != std::string::npos;
                    testkit::PressButton(IDOK);
                });
            testkit::PressButton(CHT_DI_SERIES_IN_ROWS);
            testkit::PumpUntilIdle();
            EXPECT_EQ(chSheetQuery(request.sheet, CHT_SQ_BIT0), 0);
            EXPECT_EQ(State()->row_limit, 30);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(warned, rows > 30);
        EXPECT_EQ(chSheetQuery(request.sheet, CHT_SQ_BIT0), 0); // the new orientation stays
    }
}

// The Fill button fills the selection from its first cells: the category
// names down their column by the quarters' group, the second series by
// its step; OK keeps them.
TEST_F(DataWindow, TheFillButtonFillsTheSelection) {
    EXPECT_EQ(Run([&] {
                  ChtDataWindowState *st = State();
                  dw_set_selection(st, ChtViewCell{1, 2}, ChtViewCell{1, 5});
                  testkit::PressButton(CHT_DI_FILL);
                  testkit::PumpUntilIdle();
                  dw_set_selection(st, ChtViewCell{3, 2}, ChtViewCell{3, 5});
                  testkit::PressButton(CHT_DI_FILL);
                  testkit::PumpUntilIdle();
                  testkit::PressButton(IDOK);
              }),
              IDOK);
    EXPECT_EQ(Text(233, 3), "Q3");
    EXPECT_EQ(Text(233, 4), "Q4");
    EXPECT_EQ(Value(2, 3), 60);
    EXPECT_EQ(Value(2, 4), 80);
    EXPECT_EQ(Value(1, 4), CHT_NO_NUMBER); // the first series is left alone
}

TEST_F(DataWindow, PicturesOfTheGridAndListViews) {
    const std::string data = KESTRANE_CHART_TEST_DATA;
    Run([&] {
        HWND dialog = dw_globals().dialog;
        testkit::PumpUntilIdle();
        HDC dc = GetWindowDC(dialog);
        EXPECT_TRUE(testkit::MatchesGolden(dc, data + "/data_window_grid.png", {16, 200}));
        ReleaseDC(dialog, dc);
        SendMessageA(State()->grid, WM_COMMAND, CHT_GC_TEXT_VIEW, 0);
        testkit::PumpUntilIdle();
        dc = GetWindowDC(dialog);
        EXPECT_TRUE(testkit::MatchesGolden(dc, data + "/data_window_text.png", {16, 200}));
        ReleaseDC(dialog, dc);
        SendMessageA(State()->grid, WM_COMMAND, CHT_GC_LIST_VIEW, 0);
        testkit::PumpUntilIdle();
        dc = GetWindowDC(dialog);
        EXPECT_TRUE(testkit::MatchesGolden(dc, data + "/data_window_list.png", {16, 200}));
        ReleaseDC(dialog, dc);
        testkit::PressButton(IDOK);
    });
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(HWND()))
        return "(not open)";
    HGLOBAL memory = HGLOBAL::FromValue(GetClipboardData(CF_TEXT).Value());
    if (const char *p = static_cast<const char *>(GlobalLock(memory)))
        text = p;
    GlobalUnlock(memory);
    CloseClipboard();
    return text;
}

void PutClipboardText(const std::string &text) {
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, HANDLE::FromValue(memory.Value()));
    CloseClipboard();
}

void Control(UINT key) {
    testkit::KeyDown(VK_CONTROL);
    testkit::KeyPress(key);
    testkit::KeyUp(VK_CONTROL);
    testkit::PumpUntilIdle();
}

TEST_F(DataWindow, ABlockCopiesAsTabbedLinesAndPastesBack) {
    Run([&] {
        Keys({VK_LEFT});
        Shifted(VK_RIGHT);
        Shifted(VK_RIGHT);
        Shifted(VK_DOWN);
        Control('C');
        EXPECT_EQ(ClipboardText(), "Q1\t10\t20\r\nQ2\t30\t40\r\n");
        // Back in from the cell below the data.
        Keys({VK_HOME, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN});
        Control('V');
        EXPECT_EQ(Text(1, 5), "Q1");
        EXPECT_EQ(Value(2, 5), 10);
        EXPECT_EQ(Value(3, 6), 40);
        EXPECT_EQ(chSheetGetCellType(request.sheet, 4, 5), CHT_CELL_EMPTY);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, APasteStopsAtTheColumnLimit) {
    std::string line;
    for (int i = 1; i <= 40; ++i)
        line += std::to_string(i) + (i < 40 ? "\t" : "\r\n");
    PutClipboardText(line);
    Run([&] {
        Control('V');
        EXPECT_EQ(Value(30, 1), 30);
        // Nothing past column 31: item 31 is the second set of values.
        EXPECT_EQ(chSheetGetCellType(request.sheet, 31, 1), CHT_CELL_EMPTY);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, PastingOverLinkedCellsAsksOnce) {
    ChtLinkList *list = chLinkListCreate(nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    request.sheet->links = list;
    ASSERT_NE(chLinkAdd(list, 1, "Nobody!R1C1", CHT_LINK_FORMAT_CHART, CHT_LINK_ACTIVE, nullptr), nullptr);
    PutClipboardText("7\r\n8\r\n");
    int asked = 0;
    Run([&] {
        testkit::Respond("the link question", [&] {
            ++asked;
            testkit::PressButton(IDCANCEL);
        });
        Control('V');
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Value(1, 1), 10);
        EXPECT_EQ(Value(1, 2), 30);
        EXPECT_NE(chLinkFind(list, 1), nullptr);
        testkit::PressButton(IDOK);
    });
    request.sheet->links = nullptr;
    chLinkListFree(list);
}

TEST_F(DataWindow, CuttingAWholeRowClearsItsUsedCells) {
    Run([&] {
        dw_mouse_select(State(), CHT_PAGE_ROWS, ChtViewCell{0, 3}, WM_LBUTTONDOWN);
        ASSERT_TRUE(State()->mode & CHT_DWM_WHOLE_ROW);
        EXPECT_EQ(State()->end.column, 31);
        SendMessageA(State()->grid, WM_COMMAND, CHT_GC_CUT, 0);
        EXPECT_EQ(ClipboardText(), "Q2\t30\t40\r\n");
        EXPECT_EQ(Text(233, 2), "");
        EXPECT_EQ(chSheetGetCellType(request.sheet, 1, 2), CHT_CELL_EMPTY);
        EXPECT_EQ(Value(1, 3), 50);
        testkit::PressButton(IDOK);
    });
    EXPECT_NE(std::find(g_window_codes.begin(), g_window_codes.end(), CHT_DN_CLEARED), g_window_codes.end());
}

TEST_F(DataWindow, ClearingOneCellRepaintsThePreviewOnly) {
    Run([&] {
        HWND dialog = dw_globals().dialog;
        testkit::PumpUntilIdle();
        SendMessageA(State()->grid, WM_COMMAND, CHT_GC_CLEAR, 0);
        RECT update{};
        EXPECT_TRUE(GetUpdateRect(GetDlgItem(dialog, CHT_DW_PREVIEW_ITEM), &update, FALSE));
        EXPECT_FALSE(GetUpdateRect(State()->grid, &update, FALSE));
        EXPECT_EQ(chSheetGetCellType(request.sheet, 1, 1), CHT_CELL_EMPTY);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, AClipboardThatCannotBeOpenedIsReportedAndLetGo) {
    Run([&] {
        // Another program (thread) holds the clipboard open.
        std::promise<void> opened;
        std::promise<void> done;
        std::thread holder([&] {
            OpenClipboard(HWND());
            opened.set_value();
            done.get_future().wait();
            CloseClipboard();
        });
        opened.get_future().wait();
        EXPECT_EQ(dw_clipboard_command(CHT_CLIP_COPY), int32_t(CHT_STR_CLIP_OPEN_FAILED));
        EXPECT_EQ(dw_clip_open_count(), 0);
        done.set_value();
        holder.join();
        EXPECT_EQ(dw_clip_close(), 0); // never below 0
        EXPECT_EQ(dw_clip_open_count(), 0);
        EXPECT_EQ(dw_clipboard_command(CHT_CLIP_COPY), 0);
        EXPECT_EQ(ClipboardText(), "10\r\n");
        testkit::PressButton(IDOK);
    });
}

// Replaces the clipboard's text and leaves everything else on it.
void SwapClipboardText(const std::string &text) {
    ASSERT_TRUE(OpenClipboard(HWND()));
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, HANDLE::FromValue(memory.Value()));
    CloseClipboard();
}

TEST_F(DataWindow, ACopyFilesItsBlockWhichAPasteTakesBeforeTheText) {
    Run([&] {
        Keys({VK_LEFT});
        Shifted(VK_RIGHT);
        Control('C');
        EXPECT_TRUE(IsClipboardFormatAvailable(CHT_CLIP_BLOCK_FORMAT));
        // Other text on the clipboard: the filed block still wins.
        SwapClipboardText("99\t99\r\n");
        Keys({VK_HOME, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN});
        Control('V');
        EXPECT_EQ(Text(1, 5), "Q1");
        EXPECT_EQ(Value(2, 5), 10);
        // Once another owner emptied the clipboard its text is pasted.
        PutClipboardText("7\r\n");
        Control('V');
        EXPECT_EQ(Text(1, 5), "7");
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, SheetWindowRequestsReachTheRunningWindowOnly) {
    Run([&] {
        const LONG word = GetWindowLongA(State()->grid, CHT_GW_STATE);
        ASSERT_NE(word, 0);
        PutClipboardText("x");
        EXPECT_EQ(chSheetWindowRequest(word + 1, CHT_CLIP_COPY), 0);
        EXPECT_EQ(chSheetWindowRequest(word, 4), 0);
        EXPECT_EQ(ClipboardText(), "x");
        EXPECT_EQ(chSheetWindowRequest(word, CHT_CLIP_COPY), 0);
        EXPECT_EQ(ClipboardText(), "10\r\n");
        // Named by no window, a request goes to the running window's grid.
        EXPECT_EQ(chSheetWindowClipboard(0, CHT_CLIP_CLEAR), 0);
        EXPECT_EQ(chSheetGetCellType(request.sheet, 1, 1), CHT_CELL_EMPTY);
        EXPECT_EQ(chSheetWindowClipboard(0, CHT_CLIP_PASTE), 0);
        EXPECT_EQ(Value(1, 1), 10);
        // A window without a data word clears nothing.
        EXPECT_EQ(chSheetWindowClipboard(dw_globals().dialog.Value(), CHT_CLIP_CLEAR), 0);
        EXPECT_EQ(Value(1, 1), 10);
        testkit::PressButton(IDOK);
    });
}

class PrivateBlockForm : public charttest::EngineParts {};

TEST_F(PrivateBlockForm, ReadsBackOnlyWhatFitsItsMemory) {
    ChtSheetBlock block{};
    ASSERT_EQ(chSheetCreate(&block.range.sheet), 1);
    block.range = {block.range.sheet, 1, 0, 3, 2, 0, 0};
    block.kind = CHT_BLOCK_KIND_ROWS;
    block.owns_sheet = 1;
    const std::string long_text(300, 'w');
    chSheetSetGridText(block.range.sheet, 1, 0, "a\tb");
    chSheetSetGridText(block.range.sheet, 2, 1, long_text.c_str());
    HGLOBAL memory = dw_block_to_private(&block);
    ASSERT_TRUE(memory);
    const auto *p = static_cast<const uint8_t *>(GlobalLock(memory));
    const std::string form(reinterpret_cast<const char *>(p), GlobalSize(memory));
    GlobalUnlock(memory);
    GlobalFree(memory);
    chSheetRelease(block.range.sheet);

    ChtSheetBlock *back = dw_block_from_private(form.data(), form.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, CHT_BLOCK_KIND_ROWS);
    EXPECT_EQ(back->range.end_column - back->range.first_column, 2);
    EXPECT_EQ(back->range.end_row - back->range.first_row, 2);
    char text[512] = {};
    chSheetGetGridText(back->range.sheet, 1, 0, text, sizeof text);
    EXPECT_STREQ(text, "a\tb");
    chSheetGetGridText(back->range.sheet, 2, 1, text, sizeof text);
    EXPECT_EQ(std::string(text), long_text.substr(0, 255));
    dw_block_release(back);

    // Each spoilt form is refused as a whole.
    const auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string spoilt = form;
        for (uint8_t b : bytes)
            spoilt[at++] = char(b);
        return spoilt;
    };
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"shorter than its count", form.substr(0, form.size() - 1)},
        {"shorter than a header", form.substr(0, 11)},
        {"a count past its memory", with(0, {0xff, 0xff, 0, 0})},
        {"an unknown kind", with(4, {4})},
        {"no columns", with(8, {0, 0})},
        {"more cells than bytes", with(10, {0xff, 0x7f})},
        {"a text running past the end", with(form.size() - 257, {0xff})},
    };
    for (const auto &c : cases) {
        ChtSheetBlock *read = dw_block_from_private(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(read, nullptr) << c.what;
        dw_block_release(read);
    }
}

TEST_F(DataWindow, EditingALinkedCellAsksOnceAndNoKeepsValueAndLink) {
    ChtLinkList *list = chLinkListCreate(nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    request.sheet->links = list;
    ASSERT_NE(chLinkAdd(list, 2, "Nobody!R1C1", CHT_LINK_FORMAT_CHART, CHT_LINK_ACTIVE, nullptr), nullptr);
    int asked = 0;
    Run([&] {
        testkit::Respond("the link question", [&] {
            ++asked;
            testkit::PressButton(IDCANCEL);
        });
        Keys({VK_RIGHT}); // the second series: linked
        Type("5");
        Keys({VK_RETURN});
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Value(2, 1), 20);
        EXPECT_NE(chLinkFind(list, 2), nullptr);
        testkit::PressButton(IDOK);
    });
    request.sheet->links = nullptr;
    chLinkListFree(list);
}

TEST_F(DataWindow, CancelGivesBackTheLinksAsTheyWere) {
    ChtLinkList *list = chLinkListCreate(nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    request.sheet->links = list;
    ASSERT_NE(chLinkAdd(list, 1, "Nobody!R1C1", CHT_LINK_FORMAT_CHART, CHT_LINK_ACTIVE, nullptr), nullptr);
    Run([&] {
        // The link goes with the edit of its cell (answer: change the data).
        testkit::Respond("the link question", [] {
            testkit::PressButton(CHT_LINK_CHOICE_CHANGE);
            testkit::PressButton(IDOK);
        });
        Type("5");
        Keys({VK_RETURN});
        EXPECT_EQ(chLinkFind(Links(), 1), nullptr);
        EXPECT_EQ(Value(1, 1), 5);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Value(1, 1), 10);
    ASSERT_NE(Links(), nullptr);
    EXPECT_NE(chLinkFind(Links(), 1), nullptr);
    chLinkListFree(Links());
    request.sheet->links = nullptr;
}

TEST_F(DataWindow, NothingIsDrawnWhileCancelRuns) {
    bool painted = false;
    Run([&] {
        HWND dialog = dw_globals().dialog;
        DRAWITEMSTRUCT item{};
        item.CtlID = CHT_DW_PREVIEW_ITEM;
        item.hwndItem = GetDlgItem(dialog, CHT_DW_PREVIEW_ITEM);
        item.hDC = GetDC(item.hwndItem);
        g_window_painted = &painted;
        dw_globals().cancelling = 1;
        SendMessageA(dialog, WM_DRAWITEM, CHT_DW_PREVIEW_ITEM, LPARAM(&item));
        EXPECT_FALSE(painted);
        dw_globals().cancelling = 0;
        SendMessageA(dialog, WM_DRAWITEM, CHT_DW_PREVIEW_ITEM, LPARAM(&item));
        EXPECT_TRUE(painted);
        g_window_painted = nullptr;
        ReleaseDC(item.hwndItem, item.hDC);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, PastedRowsPastTheLimitAreDropped) {
    // A chart of X and Y values keeps 2000 rows: a paste from row 1999 on
    // stores two of its five lines.
    request.kind_word = CHT_DK_XY_KIND;
    PutClipboardText("1\r\n2\r\n3\r\n4\r\n5\r\n");
    Run([&] {
        ASSERT_EQ(State()->row_limit, 2000);
        dw_goto_cell(State(), 2, 2000);
        dw_collapse(State());
        Control('V');
        EXPECT_EQ(Value(1, 1999), 1);
        EXPECT_EQ(Value(1, 2000), 2);
        EXPECT_EQ(chSheetGetCellType(request.sheet, 1, 2001), CHT_CELL_EMPTY);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, TheDataServicesRunARequestOfTheirOwn) {
    ASSERT_EQ(dw_prepare_window(), 0);
    ChtDataRequest *own = dw_request_create();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->sheet, nullptr);
    ASSERT_NE(own->saved_sheet, nullptr);
    chSheetSetGridNumber(own->sheet, 1, 1, 4);
    int32_t rows = 0;
    uint8_t kind_byte = 0;
    testkit::Respond("the data window", [&] {
        rows = own->state->row_limit;
        kind_byte = own->kind_byte;
        // A new kind while the window runs: 16000 rows again.
        dw_set_kind(1);
        EXPECT_EQ(own->kind_word, 1);
        testkit::PressButton(IDOK);
    });
    // Kind 7 in the low half, the kind byte above it.
    EXPECT_EQ(dw_start_editing(own, 0x00080007u, HWND()), IDOK);
    EXPECT_EQ(rows, 2000);
    EXPECT_EQ(kind_byte, 0x08);
    EXPECT_EQ(own->cursor_column, 2);
    EXPECT_EQ(dw_current_request(), nullptr);
    dw_request_free(own);
}

TEST_F(DataWindow, DraggingBelowTheCellsScrollsAndIntoTheHeadingsSelectsLabels) {
    Run([&] {
        ChtDataWindowState *st = State();
        const int32_t h = st->row_height;
        const int32_t w = st->column_width;
        // Press on view cell (3, 3), then drag below the cell area.
        HWND cells = PressOnCell();
        ASSERT_TRUE(st->mode & CHT_DWM_MOUSE_SELECT);
        const int32_t below = st->page_area.bottom - st->page_area.top + 10;
        // A mouse message waiting ends the scrolling after one row: the
        // end goes to the page's last row, then one further.
        PostMessageA(cells, WM_MOUSEMOVE, 0, MAKELPARAM(w + 5, h + 5));
        SendMessageA(cells, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w + 5, below));
        EXPECT_EQ(st->first_row, 1);
        EXPECT_EQ(st->anchor.row, 3);
        EXPECT_EQ(st->end.row, st->visible_rows + 2);
        EXPECT_EQ(st->drag_scroll_axes, 1);
        // Back up above the cells into the label row of the headings.
        SendMessageA(cells, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w + 5, -5));
        SendMessageA(cells, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w + 5, -5));
        EXPECT_EQ(st->first_row, 0);
        EXPECT_EQ(st->end.row, 1);
        SendMessageA(cells, WM_LBUTTONUP, 0, MAKELPARAM(w + 5, -5));
        EXPECT_TRUE(st->mode & CHT_DWM_EXTEND);
        EXPECT_FALSE(st->mode & CHT_DWM_MOUSE_SELECT);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, ADragAboveAndLeftScrollsBackToTheLabelsInOneMove) {
    Run([&] {
        ChtDataWindowState *st = State();
        dw_scroll_rows(st, 3);
        dw_scroll_columns(st, 2);
        ASSERT_EQ(st->first_row, 3);
        ASSERT_EQ(st->first_column, 2);
        testkit::PumpUntilIdle();
        HWND cells = PressOnCell();
        const ChtGridCell anchor = st->anchor;
        // Nothing waits in the queue: the scrolling goes on, rows and
        // columns in turn, until both reach the labels.
        SendMessageA(cells, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, -5));
        EXPECT_EQ(st->first_row, 0);
        EXPECT_EQ(st->first_column, 0);
        EXPECT_EQ(st->end.row, 1);
        EXPECT_EQ(st->end.column, 1);
        EXPECT_EQ(st->anchor.row, anchor.row);
        EXPECT_EQ(st->anchor.column, anchor.column);
        EXPECT_EQ(st->drag_scroll_axes, 3);
        EXPECT_FALSE(st->mode & CHT_DWM_EXTEND);
        SendMessageA(cells, WM_LBUTTONUP, 0, MAKELPARAM(-5, -5));
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, AfterADragASelectionFromOutsideScrollsOnlyAlongItsAxes) {
    Run([&] {
        ChtDataWindowState *st = State();
        const int32_t h = st->row_height;
        const int32_t w = st->column_width;
        HWND cells = PressOnCell();
        PostMessageA(cells, WM_MOUSEMOVE, 0, MAKELPARAM(w + 5, h + 5));
        SendMessageA(cells, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w + 5, st->page_area.bottom - st->page_area.top + 10));
        ASSERT_EQ(st->drag_scroll_axes, 1);
        ASSERT_EQ(st->first_column, 0);
        // The rows scrolled, the columns did not: column 20 is not brought
        // into view.
        dw_set_selection(st, ChtViewCell{2, 2}, ChtViewCell{20, 40});
        EXPECT_EQ(st->first_column, 0);
        EXPECT_GT(st->first_row, 1);
        EXPECT_EQ(st->end.column, 20);
        SendMessageA(cells, WM_LBUTTONUP, 0, MAKELPARAM(w + 5, h + 5));
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, PeriodMovesTheActiveCornerAndASelectionCanComeFromOutside) {
    Run([&] {
        ChtDataWindowState *st = State();
        dw_set_selection(st, ChtViewCell{2, 2}, ChtViewCell{4, 3});
        EXPECT_EQ(Cursor().column, 4);
        EXPECT_EQ(Cursor().row, 3);
        EXPECT_EQ(st->selection_columns, 3);
        EXPECT_EQ(st->selection_rows, 2);
        // In extend mode, period swaps the rows first (counts of one sign),
        // then the columns.
        st->mode |= CHT_DWM_EXTEND;
        Keys({VK_OEM_PERIOD});
        EXPECT_EQ(st->end.column, 4);
        EXPECT_EQ(st->end.row, 2);
        EXPECT_EQ(st->anchor.row, 3);
        EXPECT_EQ(Cursor().row, 2);
        Keys({VK_OEM_PERIOD});
        EXPECT_EQ(st->end.column, 2);
        EXPECT_EQ(st->anchor.column, 4);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, TheOptionsHideThePreviewAndTheHostGivesData) {
    Run([&] {
        HWND dialog = dw_globals().dialog;
        HWND grid = GetDlgItem(dialog, CHT_DW_GRID_ITEM);
        RECT before{};
        GetWindowRect(grid, &before);
        testkit::Respond("the options", [] {
            testkit::PressButton(CHT_DI_OPTION1); // the preview off
            testkit::PressButton(IDOK);
        });
        testkit::PressButton(CHT_DI_OPTIONS);
        testkit::PumpUntilIdle();
        EXPECT_EQ(State()->options[0], 0);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, CHT_DW_PREVIEW_ITEM)));
        RECT after{};
        GetWindowRect(grid, &after);
        EXPECT_LT(after.top, before.top);
        EXPECT_EQ(after.bottom, before.bottom);
        // Data from the host: the chart is asked (notice 8).
        g_window_codes.clear();
        testkit::PressButton(CHT_DI_HOST_DATA);
        testkit::PumpUntilIdle();
        EXPECT_NE(std::find(g_window_codes.begin(), g_window_codes.end(), CHT_DN_HOST_DATA), g_window_codes.end());
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, TheListStoresTheChartsTextsAndMarksThemSet) {
    request.kind_word = 1 | CHT_DK_HAS_LABELS;
    request.flags = 2 | 0x100 | 0x200;
    Run([&] {
        SendMessageA(State()->grid, WM_COMMAND, CHT_GC_LIST_VIEW, 0);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(State()->mode & CHT_DWM_LIST);
        EXPECT_EQ(State()->list_rows, 8);
        Type("Sales");
        Keys({VK_RETURN}); // stores and goes to the next row
        EXPECT_EQ(Cursor().row, 1);
        // Up from the first row wraps to the last.
        Keys({VK_UP, VK_UP});
        EXPECT_EQ(Cursor().row, 7);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Text(211, 0), "Sales");
    EXPECT_EQ(request.flags & 0x100, 0u);         // no longer the default title
    EXPECT_EQ(request.flags & 0x20000, 0x20000u); // the user's first title line
    EXPECT_EQ(request.flags & 0x200, 0x200u);     // the notes untouched
}

TEST_F(DataWindow, AStoredLabelMarksItsTextsAsTheUsers) {
    request.flags = 2 | (1u << 10) | (1u << 11);
    Run([&] {
        Keys({VK_UP}); // the series name (column labels, series in columns)
        Type("East");
        Keys({VK_RETURN});
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Text(121, 0), "East");
    EXPECT_EQ(request.flags & (1u << 10), 0u);
    EXPECT_TRUE(request.flags & (1u << 26));
    EXPECT_TRUE(request.flags & (1u << 11));
}

TEST_F(DataWindow, ChangingALinkedMemberBreaksItsGroupsLinkToo) {
    ChtLinkList *list = chLinkListCreate(nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    request.sheet->links = list;
    ASSERT_NE(chLinkAdd(list, 1, "Nobody!R1C1", CHT_LINK_FORMAT_CHART, CHT_LINK_ACTIVE, nullptr), nullptr);
    ASSERT_NE(chLinkAdd(list, 226, "Nobody!R1C1:R3C2", CHT_LINK_FORMAT_CHART, 0, nullptr), nullptr);
    ASSERT_NE(chLinkAdd(list, 121, "Nobody!R1C9", CHT_LINK_FORMAT_CHART, CHT_LINK_ACTIVE, nullptr), nullptr);
    Run([&] {
        testkit::Respond("the link question", [] {
            testkit::PressButton(CHT_LINK_CHOICE_CHANGE);
            testkit::PressButton(IDOK);
        });
        Type("5");
        Keys({VK_RETURN});
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Value(1, 1), 5);
    EXPECT_EQ(chLinkFind(list, 1), nullptr);
    EXPECT_EQ(chLinkFind(list, 226), nullptr); // the series data's group
    EXPECT_NE(chLinkFind(list, 121), nullptr); // a name of another group stays
    request.sheet->links = nullptr;
    chLinkListFree(list);
}

TEST_F(DataWindow, TheRightButtonOffersTheGridsMenu) {
    Run([&] {
        testkit::Respond("the grid's menu", [] { testkit::TypeText("l"); });
        SendMessageA(State()->children[CHT_PAGE_CELLS], WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 10));
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        testkit::PumpUntilIdle(); // the chosen command
        EXPECT_TRUE(State()->mode & CHT_DWM_LIST);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, AScrollBarKeepsTheCursorOnItsCellWhileItCan) {
    Run([&] {
        HWND cells = State()->children[CHT_PAGE_CELLS];
        Keys({VK_DOWN, VK_DOWN, VK_DOWN}); // sheet row 5
        SendMessageA(cells, WM_VSCROLL, SB_LINEDOWN, 0);
        EXPECT_EQ(State()->first_row, 1);
        EXPECT_EQ(Cursor().row, 4);
        EXPECT_EQ(dw_cursor_sheet_cell(State()).row, 5);
        // Scrolled far: the cursor waits at the top edge.
        SendMessageA(cells, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), 0);
        EXPECT_EQ(State()->first_row, 99);
        EXPECT_EQ(Cursor().row, 2);
        testkit::PressButton(IDOK);
    });
}

TEST_F(DataWindow, ADoubleClickEditsTheCellKeepingItsText) {
    Run([&] {
        HWND cells = State()->children[CHT_PAGE_CELLS];
        const LPARAM at = MAKELPARAM(State()->column_width + 5, State()->row_height + 5); // view (3, 3)
        SendMessageA(cells, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(cells, WM_LBUTTONUP, 0, at);
        SendMessageA(cells, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(State()->edit_active);
        Type("5");
        Keys({VK_RETURN});
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Value(2, 2), 405); // "40" with "5" typed at its end
}

} // namespace
