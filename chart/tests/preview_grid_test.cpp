// The file preview grid over a plane of texts: labels, geometry, the cursor
// and selection commands, End jumps, pages and planes, marked ranges, the
// reference text, the copy, the mouse with its timers and the scroll bars.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/data/data_file.h"
#include "chart/data/data_kinds.h"
#include "chart/data/data_sheet.h"
#include "chart/data/file_items.h"
#include "chart/data/preview_grid.h"
#include "chart/tests/engine_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/golden.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/window.h"

namespace {

int g_changes = 0;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == CHT_FP_CHANGED)
        ++g_changes;
    return DefWindowProcA(window, message, wparam, lparam);
}

class PreviewGrid : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        ASSERT_EQ(chRegisterPreviewGrid(), 0);
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "PreviewGridParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "PreviewGridParent", "preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 400,
                                 HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(bool(parent));
        grid = CreateWindowExA(0, CHT_PREVIEW_GRID_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 500, 300, parent, HMENU(),
                               HINSTANCE(), nullptr);
        ASSERT_TRUE(bool(grid));
        hbar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_HORZ, 0, 300, 500, 16, parent, HMENU(), HINSTANCE(),
                               nullptr);
        vbar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 500, 0, 16, 300, parent, HMENU(), HINSTANCE(),
                               nullptr);
        SetWindowLongA(grid, CHT_FP_WORD_HSCROLL, LONG(hbar.Value()));
        SetWindowLongA(grid, CHT_FP_WORD_VSCROLL, LONG(vbar.Value()));
        SendMessageA(grid, WM_SETFONT, WPARAM(HFONT(GetStockObject(ANSI_FIXED_FONT)).Value()), 0);
        state = std::make_unique<FilePreviewState>();
        chPreviewReset(state.get());
        // Plane 1: a header row and three rows of three columns, B4 empty;
        // plane 2: one cell.
        for (ChtDataSheet *&sheet : sheets)
            ASSERT_EQ(chSheetCreate(&sheet), 1);
        const char *cells[4][3] = {
            {"Name", "Paid", "Due"}, {"Ann", "10", "1/1"}, {"Bob", "20", "2/1"}, {"Cy", "", "3/1"}};
        for (uint16_t r = 0; r < 4; ++r)
            for (uint16_t c = 0; c < 3; ++c)
                if (cells[r][c][0])
                    chSheetSetGridText(sheets[0], uint16_t(c + 1), uint16_t(r + 1), cells[r][c]);
        chSheetSetGridText(sheets[1], 1, 1, "other");
        state->planes[0] = {sheets[0], 3, 4};
        state->planes[1] = {sheets[1], 1, 1};
        state->plane_count = 2;
        for (int i = 0; i < CHT_FP_RANGES; ++i)
            state->range_pens[i] = CreatePen(PS_SOLID, 2, RGB(i == 0 ? 128 : 0, i == 1 ? 128 : 0, i >= 2 ? 128 : 0));
        state->grid_pen = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
        SendMessageA(grid, CHT_FP_ATTACH, 0, reinterpret_cast<LPARAM>(state.get()));
        g_changes = 0;
    }
    void TearDown() override {
        DestroyWindow(parent);
        chPreviewDetach(state.get());
        for (HPEN pen : state->range_pens)
            DeleteObject(pen);
        DeleteObject(state->grid_pen);
        for (ChtDataSheet *sheet : sheets)
            chSheetRelease(sheet);
        EngineParts::TearDown();
    }
    void Command(uint16_t id) { SendMessageA(grid, WM_COMMAND, id, 0); }
    ChtGridPoint Cursor() {
        return {state->origin.column + state->cursor.column - 1, state->origin.row + state->cursor.row - 1,
                state->cursor.plane};
    }
    // A client point inside a window cell (column or row 0: the headers).
    LPARAM At(int32_t column, int32_t row) {
        const int32_t x = column == 0 ? 2 : state->row_header_width + (column - 1) * state->column_width + 4;
        const int32_t y = row * state->row_height + 4;
        return MAKELPARAM(x, y);
    }
    std::string Clipboard() {
        std::string text;
        if (OpenClipboard(parent)) {
            if (HANDLE data = GetClipboardData(CF_TEXT)) {
                HGLOBAL block = HGLOBAL::FromValue(uint32_t(data.Value()));
                if (const char *p = static_cast<const char *>(GlobalLock(block))) {
                    text = p;
                    GlobalUnlock(block);
                }
            }
            CloseClipboard();
        }
        return text;
    }

    HWND parent, grid, hbar, vbar;
    std::unique_ptr<FilePreviewState> state;
    ChtDataSheet *sheets[2] = {};
};

TEST(PreviewGridLabels, ColumnAndPlaneLetters) {
    const std::pair<int32_t, const char *> cases[] = {{1, "A"},   {26, "Z"},  {27, "AA"},
                                                      {52, "AZ"}, {53, "BA"}, {256, "IV"}};
    for (const auto &[number, letters] : cases) {
        char out[3] = "";
        chPreviewLetters(number, out);
        EXPECT_STREQ(out, letters) << number;
    }
}

TEST_F(PreviewGrid, AttachMeasuresTheFontAndFitsTheCells) {
    HDC dc = GetDC(grid);
    SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(grid, dc);
    EXPECT_EQ(state->row_height, metrics.tmHeight + 4);
    EXPECT_EQ(state->column_width, 12 * metrics.tmAveCharWidth);
    EXPECT_EQ(state->row_header_width, 6 * metrics.tmAveCharWidth);
    EXPECT_EQ(state->visible_rows, (300 - state->row_height - 1) / state->row_height);
    EXPECT_EQ(state->visible_columns, (500 - state->row_header_width - 1) / state->column_width);
    EXPECT_EQ(state->column_limit, 256);
    EXPECT_EQ(state->row_limit, 16000);
    EXPECT_EQ(SendMessageA(grid, WM_GETDLGCODE, 0, 0), 5);
}

// The keyboard's commands, each from the top-left cell: where the cursor
// ends, the selection's corners and the first visible row and column.
TEST_F(PreviewGrid, CommandsMoveTheCursorAndTheSelection) {
    struct Case {
        const char *name;
        std::vector<uint16_t> commands;
        ChtGridPoint cursor, anchor, end;
        int32_t first_column, first_row;
    };
    const int32_t rows = state->visible_rows;
    const Case cases[] = {
        {"right, down", {CHT_FPC_RIGHT, CHT_FPC_DOWN_2}, {2, 2, 1}, {2, 2, 1}, {2, 2, 1}, 1, 1},
        {"extend right twice", {CHT_FPC_EXTEND_RIGHT, CHT_FPC_EXTEND_RIGHT}, {3, 1, 1}, {1, 1, 1}, {3, 1, 1}, 1, 1},
        {"a move collapses an extended selection",
         {CHT_FPC_EXTEND_DOWN, CHT_FPC_RIGHT},
         {2, 2, 1},
         {2, 2, 1},
         {2, 2, 1},
         1,
         1},
        {"extend mode turns moves into extensions",
         {CHT_FPC_START_EXTEND, CHT_FPC_DOWN, CHT_FPC_RIGHT},
         {2, 2, 1},
         {1, 1, 1},
         {2, 2, 1},
         1,
         1},
        {"left at the first column stays", {CHT_FPC_LEFT}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 1, 1},
        {"End, down over filled cells stops at the last",
         {CHT_FPC_END_MODE, CHT_FPC_DOWN},
         {1, 4, 1},
         {1, 4, 1},
         {1, 4, 1},
         1,
         1},
        {"End, right on an empty row jumps to the limit",
         {CHT_FPC_DOWN, CHT_FPC_DOWN, CHT_FPC_DOWN, CHT_FPC_DOWN, CHT_FPC_END_MODE, CHT_FPC_RIGHT},
         {256, 5, 1},
         {256, 5, 1},
         {256, 5, 1},
         256 - state->visible_columns + 1,
         1},
        {"End, right from a filled cell before a gap",
         {CHT_FPC_DOWN, CHT_FPC_DOWN, CHT_FPC_DOWN, CHT_FPC_END_MODE, CHT_FPC_RIGHT},
         {3, 4, 1},
         {3, 4, 1},
         {3, 4, 1},
         1,
         1},
        {"page down scrolls by the visible rows + 1",
         {CHT_FPC_PAGE_DOWN},
         {1, rows + 2, 1},
         {1, rows + 2, 1},
         {1, rows + 2, 1},
         1,
         rows + 2},
        {"page up after it by the visible rows - 1",
         {CHT_FPC_PAGE_DOWN, CHT_FPC_PAGE_UP},
         {1, 3, 1},
         {1, 3, 1},
         {1, 3, 1},
         1,
         3},
        {"extend by a page keeps the anchor",
         {CHT_FPC_EXTEND_PAGE_DOWN},
         {1, rows + 2, 1},
         {1, 1, 1},
         {1, rows + 2, 1},
         1,
         rows + 2},
        {"next plane", {CHT_FPC_RIGHT, CHT_FPC_NEXT_PLANE}, {2, 1, 2}, {2, 1, 2}, {2, 1, 2}, 1, 1},
        {"no plane past the last", {CHT_FPC_NEXT_PLANE, CHT_FPC_NEXT_PLANE}, {1, 1, 2}, {1, 1, 2}, {1, 1, 2}, 1, 1},
        {"End's plane step only in End mode", {CHT_FPC_END_NEXT_PLANE}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 1, 1},
        {"End then the next plane", {CHT_FPC_END_MODE, CHT_FPC_END_NEXT_PLANE}, {1, 1, 2}, {1, 1, 2}, {1, 1, 2}, 1, 1},
        {"End, home goes to the used extent",
         {CHT_FPC_END_MODE, CHT_FPC_HOME_PLANE},
         {3, 4, 1},
         {3, 4, 1},
         {3, 4, 1},
         1,
         1},
        {"home of the file",
         {CHT_FPC_NEXT_PLANE, CHT_FPC_DOWN, CHT_FPC_HOME_FILE},
         {1, 1, 1},
         {1, 1, 1},
         {1, 1, 1},
         1,
         1},
        {"Escape in extend mode goes back to the anchor",
         {CHT_FPC_START_EXTEND, CHT_FPC_DOWN, CHT_FPC_CANCEL},
         {1, 1, 1},
         {1, 1, 1},
         {1, 1, 1},
         1,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chPreviewReset(state.get());
        SendMessageA(grid, CHT_FP_ATTACH, 0, reinterpret_cast<LPARAM>(state.get()));
        g_changes = 0;
        for (uint16_t id : c.commands)
            Command(id);
        EXPECT_EQ(g_changes, int(c.commands.size())); // the parent told after each
        const ChtGridPoint at = Cursor();
        EXPECT_EQ(at.column, c.cursor.column);
        EXPECT_EQ(at.row, c.cursor.row);
        EXPECT_EQ(at.plane, c.cursor.plane);
        EXPECT_EQ(state->current_plane, c.cursor.plane);
        EXPECT_EQ(state->anchor.column, c.anchor.column);
        EXPECT_EQ(state->anchor.row, c.anchor.row);
        EXPECT_EQ(state->end.column, c.end.column);
        EXPECT_EQ(state->end.row, c.end.row);
        EXPECT_EQ(state->end.plane, c.end.plane);
        EXPECT_EQ(state->origin.column, c.first_column);
        EXPECT_EQ(state->origin.row, c.first_row);
    }
}

// Ctrl+C copies the selection as tab-separated lines; the parent hears
// nothing of it.
TEST_F(PreviewGrid, CopyGivesTheSelectionAsText) {
    Command(CHT_FPC_DOWN);
    Command(CHT_FPC_DOWN);
    Command(CHT_FPC_EXTEND_DOWN);
    Command(CHT_FPC_EXTEND_RIGHT);
    g_changes = 0;
    SetFocus(grid);
    testkit::KeyDown(VK_CONTROL);
    testkit::KeyPress('C');
    testkit::KeyUp(VK_CONTROL);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Clipboard(), "Bob\t20\r\nCy\t\r\n");
    EXPECT_EQ(g_changes, 0);
}

// The grid over the planes the tests' import filter reads from a
// comma-separated file of two sheets (a form feed line parts them).
class PreviewGridOverAWorkbook : public PreviewGrid {
  protected:
    PreviewGridOverAWorkbook() { files.import_filter = true; }
    void SetUp() override {
        PreviewGrid::SetUp();
        chDataKindsInit();
        // The fixture's own sheets stay its own: the file's planes take
        // their places.
        for (FilePreviewPlane &plane : state->planes)
            plane = {};
        state->plane_count = 0;
        const std::string path = std::string(KESTRANE_CHART_TEST_DATA) + "/regions.csv";
        DataFileHandle *file = nullptr;
        ASSERT_EQ(chDataFileOpen("Workbook file", path.c_str(), &file), 0);
        ASSERT_EQ(fv_read_preview(state.get(), file), 0);
        chDataFileClose(file);
    }
    void TearDown() override {
        fv_free_planes(state.get());
        PreviewGrid::TearDown();
    }
    std::string Text(int32_t column, int32_t row) {
        uint16_t text[32] = {};
        chPreviewCellText(state.get(), column, row, text, 32);
        std::string out;
        for (const uint16_t *c = text; *c; ++c)
            out += char(*c);
        return out;
    }
};

TEST_F(PreviewGridOverAWorkbook, CommandsStepThroughTheFilesPlanes) {
    ASSERT_EQ(state->plane_count, 2);
    EXPECT_EQ(state->planes[0].used_columns, 3);
    EXPECT_EQ(state->planes[0].used_rows, 2);
    EXPECT_EQ(state->planes[1].used_columns, 2);
    EXPECT_EQ(state->planes[1].used_rows, 4);
    struct Case {
        const char *name;
        std::vector<uint16_t> commands;
        ChtGridPoint cursor;
        std::string a1, b4; // the texts the grid shows there
    };
    const Case cases[] = {
        {"the first plane to start with", {}, {1, 1, 1}, "Region", ""},
        {"the next plane", {CHT_FPC_NEXT_PLANE}, {1, 1, 2}, "Month", "9"},
        {"no plane past the last", {CHT_FPC_NEXT_PLANE, CHT_FPC_NEXT_PLANE}, {1, 1, 2}, "Month", "9"},
        {"back to the previous plane", {CHT_FPC_NEXT_PLANE, CHT_FPC_PREVIOUS_PLANE}, {1, 1, 1}, "Region", ""},
        {"no plane before the first", {CHT_FPC_PREVIOUS_PLANE}, {1, 1, 1}, "Region", ""},
        {"End, then the next plane", {CHT_FPC_END_MODE, CHT_FPC_END_NEXT_PLANE}, {1, 1, 2}, "Month", "9"},
        {"End, home of the file: the last plane's used extent",
         {CHT_FPC_END_MODE, CHT_FPC_HOME_FILE},
         {2, 4, 2},
         "Month",
         "9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chPreviewReset(state.get());
        SendMessageA(grid, CHT_FP_ATTACH, 0, reinterpret_cast<LPARAM>(state.get()));
        for (uint16_t id : c.commands)
            Command(id);
        const ChtGridPoint at = Cursor();
        EXPECT_EQ(at.column, c.cursor.column);
        EXPECT_EQ(at.row, c.cursor.row);
        EXPECT_EQ(at.plane, c.cursor.plane);
        EXPECT_EQ(state->current_plane, c.cursor.plane);
        EXPECT_EQ(Text(1, 1), c.a1);
        EXPECT_EQ(Text(2, 4), c.b4);
    }
    // The right button's menu (for a person to look at) steps too.
    Command(CHT_FPC_HOME_FILE);
    testkit::Respond("the grid's menu", [] {
        HWND menu = FindWindowA("#32768", nullptr);
        ASSERT_TRUE(bool(menu));
        HDC dc = GetWindowDC(menu);
        EXPECT_TRUE(
            testkit::MatchesGolden(dc, std::string(KESTRANE_CHART_TEST_DATA) + "/preview_grid_menu.png", {16, 100}));
        ReleaseDC(menu, dc);
        testkit::TypeText("n");
    });
    SendMessageA(grid, WM_RBUTTONDOWN, MK_RBUTTON, At(1, 1));
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    testkit::PumpUntilIdle(); // the chosen command
    EXPECT_EQ(state->current_plane, 2);
    // A copy takes the cells of the plane shown.
    Command(CHT_FPC_HOME_FILE);
    Command(CHT_FPC_NEXT_PLANE);
    Command(CHT_FPC_EXTEND_DOWN);
    Command(CHT_FPC_EXTEND_RIGHT);
    Command(CHT_FPC_COPY);
    EXPECT_EQ(Clipboard(), "Month\tSales\r\nJan\t4\r\n");
}

// Marked ranges: the selection's corners, ordered; a whole column cut to
// the plane's used rows; nothing while no selection is shown.
TEST_F(PreviewGrid, MarkedRangesComeFromTheSelection) {
    Command(CHT_FPC_RIGHT);
    Command(CHT_FPC_EXTEND_DOWN);
    Command(CHT_FPC_EXTEND_LEFT);
    SendMessageA(grid, CHT_FP_MARK_3, 0, 0);
    const FilePreviewRange &series = state->ranges[2];
    EXPECT_EQ(series.first.column, 1);
    EXPECT_EQ(series.first.row, 1);
    EXPECT_EQ(series.second.column, 2);
    EXPECT_EQ(series.second.row, 2);
    EXPECT_EQ(state->ranges[0].first.column, -1);             // the others unset
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, At(2, 0)); // column B whole
    SendMessageA(grid, WM_LBUTTONUP, 0, At(2, 0));
    SendMessageA(grid, CHT_FP_MARK_1, 0, 0);
    EXPECT_EQ(state->ranges[0].first.row, 1);
    EXPECT_EQ(state->ranges[0].second.row, 4);
    EXPECT_EQ(state->ranges[0].second.column, 2);
    state->mode |= CHT_FPM_HIDDEN;
    SendMessageA(grid, CHT_FP_MARK_1, 0, 0);
    EXPECT_EQ(state->ranges[0].first.column, 0);
    EXPECT_EQ(state->ranges[0].second.row, 0);
}

// A typed reference selects its range (the cursor on its second corner);
// one beyond the limits, or beyond column A with a single column, hides the
// selection.
TEST_F(PreviewGrid, AReferenceSelectsItsRange) {
    struct Case {
        const char *text;
        int32_t single_column;
        bool shown;
        ChtGridPoint anchor, end;
    };
    const Case cases[] = {
        {"B2..C4", 0, true, {2, 2, 1}, {3, 4, 1}},
        {"A1..A3", 1, true, {1, 1, 1}, {1, 3, 1}},
        {"B1..B3", 1, false, {}, {}},
        {"A1..A16001", 0, false, {}, {}},
        {"", 0, false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        chPreviewReset(state.get());
        std::snprintf(state->reference, sizeof state->reference, "%s", c.text);
        state->single_column = c.single_column;
        g_changes = 0;
        SendMessageA(grid, CHT_FP_SELECT_REFERENCE, 0, 0);
        EXPECT_EQ(g_changes, 1);
        EXPECT_EQ((state->mode & CHT_FPM_HIDDEN) == 0, c.shown);
        if (c.shown) {
            EXPECT_EQ(state->anchor.column, c.anchor.column);
            EXPECT_EQ(state->anchor.row, c.anchor.row);
            EXPECT_EQ(state->end.column, c.end.column);
            EXPECT_EQ(state->end.row, c.end.row);
            EXPECT_EQ(Cursor().column, c.end.column);
            EXPECT_EQ(Cursor().row, c.end.row);
        }
    }
}

// The mouse: a click selects a cell (Shift keeps the anchor), a row
// header its whole row from column 1 (the view back at column 1), the
// corner the plane; held beyond the last column the right timer extends on
// each tick, back over the cells every timer stops, the release ends it.
TEST_F(PreviewGrid, TheMouseSelectsAndScrollsByTimer) {
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, At(2, 2));
    SendMessageA(grid, WM_LBUTTONUP, 0, At(2, 2));
    EXPECT_EQ(state->anchor.column, 2);
    EXPECT_EQ(state->anchor.row, 2);
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(3, 4));
    SendMessageA(grid, WM_LBUTTONUP, 0, At(3, 4));
    EXPECT_EQ(state->anchor.column, 2);
    EXPECT_EQ(state->end.column, 3);
    EXPECT_EQ(state->end.row, 4);

    for (int i = 0; i < 40; ++i)
        Command(CHT_FPC_RIGHT);
    ASSERT_GT(state->origin.column, 1);
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, At(0, 3));
    SendMessageA(grid, WM_LBUTTONUP, 0, At(0, 3));
    EXPECT_EQ(state->origin.column, 1);
    EXPECT_EQ(state->anchor.column, 1);
    EXPECT_EQ(state->end.column, 256);
    EXPECT_EQ(state->anchor.row, 3);
    EXPECT_EQ(state->end.row, 3);

    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1));
    const int32_t beyond = state->visible_columns + 1;
    SendMessageA(grid, WM_MOUSEMOVE, MK_LBUTTON, At(beyond, 1));
    EXPECT_EQ(state->timers[1], CHT_FP_TIMER_RIGHT);
    const int32_t before = state->end.column;
    g_changes = 0;
    for (int tick = 0; tick < 3; ++tick)
        SendMessageA(grid, WM_TIMER, CHT_FP_TIMER_RIGHT, 0);
    EXPECT_EQ(g_changes, 3);
    EXPECT_GE(state->end.column, before + 2);
    SendMessageA(grid, WM_MOUSEMOVE, MK_LBUTTON, At(2, 1)); // back over the cells
    EXPECT_EQ(state->timers[1], 0u);
    SendMessageA(grid, WM_MOUSEMOVE, MK_LBUTTON, At(2, state->visible_rows + 1));
    EXPECT_EQ(state->timers[3], CHT_FP_TIMER_DOWN);
    SendMessageA(grid, WM_LBUTTONUP, 0, At(2, state->visible_rows + 1));
    EXPECT_EQ(state->timers[3], 0u);
    EXPECT_EQ(state->mode & CHT_FPM_MOUSE, 0u);
    EXPECT_EQ(state->anchor.column, 1);
    EXPECT_EQ(state->anchor.row, 1);

    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, At(0, 0)); // the corner
    SendMessageA(grid, WM_LBUTTONUP, 0, At(0, 0));
    EXPECT_EQ(state->end.column, 256);
    EXPECT_EQ(state->end.row, 16000);
    EXPECT_NE(state->mode & CHT_FPM_WHOLE_PLANE, 0u);
}

// The scroll bars: a line down and a page move the view with the cursor on
// its cell; a line up at the top leaves the view and sets the bar to 200.
TEST_F(PreviewGrid, TheScrollBarsMoveTheView) {
    Command(CHT_FPC_DOWN);
    Command(CHT_FPC_DOWN); // the cursor on row 3
    SendMessageA(grid, WM_VSCROLL, SB_LINEDOWN, LPARAM(vbar.Value()));
    EXPECT_EQ(state->origin.row, 2);
    EXPECT_EQ(Cursor().row, 3);
    SendMessageA(grid, WM_VSCROLL, SB_LINEUP, LPARAM(vbar.Value()));
    SendMessageA(grid, WM_VSCROLL, SB_LINEUP, LPARAM(vbar.Value()));
    EXPECT_EQ(state->origin.row, 1);
    EXPECT_EQ(GetScrollPos(vbar, SB_CTL), 200);
    SendMessageA(grid, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), LPARAM(hbar.Value()));
    EXPECT_EQ(state->origin.column, 10);
    EXPECT_EQ(state->anchor.column, state->end.column);
}

// The grid with a marked series, names and a selection, for a person to
// look at.
TEST_F(PreviewGrid, PictureWithMarkedRanges) {
    std::snprintf(state->reference, sizeof state->reference, "B2..B4");
    SendMessageA(grid, CHT_FP_SELECT_REFERENCE, 0, 0);
    SendMessageA(grid, CHT_FP_MARK_3, 0, 0);
    std::snprintf(state->reference, sizeof state->reference, "A1..C1");
    SendMessageA(grid, CHT_FP_SELECT_REFERENCE, 0, 0);
    SendMessageA(grid, CHT_FP_MARK_1, 0, 0);
    std::snprintf(state->reference, sizeof state->reference, "A2..A4");
    SendMessageA(grid, CHT_FP_SELECT_REFERENCE, 0, 0);
    SendMessageA(grid, CHT_FP_MARK_2, 0, 0);
    InvalidateRect(grid, nullptr, TRUE);
    UpdateWindow(grid);
    HDC dc = GetDC(grid);
    EXPECT_TRUE(
        testkit::MatchesGolden(dc, std::string(KESTRANE_CHART_TEST_DATA) + "/preview_grid_marked.png", {16, 200}));
    ReleaseDC(grid, dc);
}

} // namespace
