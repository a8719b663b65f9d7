// The data window's grid: limits and chart class from the chart's kind,
// cell sizes from the font, hit tests, cell rectangles, coordinates, the
// item and link behind a cell, the raised frame and the grid window's
// messages.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chart/data/data_sheet.h"
#include "chart/data/datawin_edit.h"
#include "chart/data/datawin_grid.h"
#include "chart/data/datawin_pages.h"
#include "chart/data/link_manager.h"
#include "chart/tests/datawin_fixture.h"
#include "platform/gdi/text.h"
#include "platform/user/user_hooks.h"

namespace {

class DataGrid : public charttest::DataWindowState {
  protected:
    int Beeps() { return KstUserBeeps(nullptr); }
};

int32_t g_grid_option4 = 0;
int32_t AnswerOption4(ChtInstance *, int32_t code, void *argument) {
    if (code == CHT_DN_READ_OPTION4)
        *static_cast<int32_t *>(argument) = g_grid_option4;
    return 0;
}

TEST_F(DataGrid, LimitsClassAndHeadingsFollowTheChartsKind) {
    struct Case {
        const char *what;
        uint16_t kind_word;
        uint8_t kind_byte;
        bool orientation;
        uint32_t preview;
        int32_t option4;
        int32_t base, rows, columns, chart_class;
        uint8_t flags;
        int32_t list_rows;
        const char *first_heading;
    };
    const Case cases[] = {
        {"xy, series in columns", 7, 0x00, true, 0, 0, 30, 2000, 30, 2, 0x00, 6, "X Values"},
        {"xy, option 4 on", 7, 0x00, true, 0, 1, 30, 2000, 30, 8, 0x00, 6, "X Values"},
        {"xy variant 1", 7, 0x08, true, 0, 1, 30, 2000, 30, 1, 0x00, 6, "X Values"},
        {"bars, series in columns", 1, 0x00, true, 0, 0, 30, 16000, 30, 0, 0x00, 6, "Series"},
        {"bars, series in rows", 1, 0x00, false, 0, 0, 16000, 30, 16000, 0, 0x00, 6, "Series"},
        {"short style", 1, 0x80, true, 0, 0, 30, 40, 30, 0, 0x00, 6, "Groups"},
        {"text class", 1, 0x18, true, 0, 0, 30, 16000, 30, 3, 0x20, 6, "Labels"},
        {"pairs off", 1, 0x20, true, 0, 0, 30, 16000, 30, 4, 0x40, 6, "Pairs"},
        {"pairs on", 1, 0x20, true, 1, 0, 30, 16000, 60, 9, 0xa8, 6, "Pairs"},
        {"labels", 0x11, 0x00, true, 0, 0, 30, 16000, 30, 0, 0x00, 8, "Series"},
        {"labels, nine rows", 0x8011, 0x00, true, 0, 0, 30, 16000, 30, 0, 0x00, 9, "Series"},
        {"labels, style 1", 0x11, 0x40, true, 0, 0, 30, 16000, 30, 0, 0x00, 9, "Series"},
        {"labels, short style", 0x11, 0x80, true, 0, 0, 30, 40, 30, 0, 0x00, 6, "Groups"},
    };
    request.notifier = AnswerOption4;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        request.kind_word = c.kind_word;
        request.kind_byte = c.kind_byte;
        request.preview_option = c.preview;
        g_grid_option4 = c.option4;
        Orient(c.orientation);
        dw_refresh_limits(state.get());
        EXPECT_EQ(state->column_limit_base, c.base);
        EXPECT_EQ(state->row_limit, c.rows);
        EXPECT_EQ(state->column_limit, c.columns);
        EXPECT_EQ(state->chart_class, c.chart_class);
        EXPECT_EQ(state->display_flags, c.flags);
        EXPECT_EQ(state->list_rows, c.list_rows);
        EXPECT_STREQ(state->heading_texts[0], c.first_heading);
    }
}

TEST_F(DataGrid, RefreshingResetsTheScrollAndKeepsTheCursorInsideTheLimits) {
    Orient(true);
    request.kind_word = 1;
    state->first_column = 50;
    state->first_row = 9;
    state->cursor_column = 5;
    state->mode = CHT_DWM_NOT_PAINTED; // set up: the scroll position stays
    dw_refresh_limits(state.get());
    // 30 columns are fewer than the 50 scrolled out: back to the start.
    EXPECT_EQ(state->first_column, 0);
    EXPECT_EQ(state->first_row, 0);
    EXPECT_EQ(state->cursor_column, 2);

    state->first_row = 9;
    dw_refresh_limits(state.get());
    EXPECT_EQ(state->first_row, 9);
    state->mode = 0; // painted: every refresh starts at the top
    dw_refresh_limits(state.get());
    EXPECT_EQ(state->first_row, 0);
}

TEST_F(DataGrid, CellSizesComeFromTheAverageCharacter) {
    dw_cell_sizes(state.get(), 13, 7, 10, 12);
    EXPECT_EQ(state->row_height, 17);
    EXPECT_EQ(state->column_width, 70);
    EXPECT_EQ(state->row_number_width, 62);
    EXPECT_EQ(state->row_label_width, 84);
    EXPECT_EQ(state->wide_label_width, 441); // 84 x 5.25
    dw_cell_sizes(state.get(), 13, 7, 10, 3);
    EXPECT_EQ(state->wide_label_width, 110); // 110.25 truncated
}

TEST_F(DataGrid, AttachingTheStateMeasuresTheDialogFont) {
    ASSERT_EQ(dw_register_grid_class(), 0);
    HWND grid = CreateWindowExA(0, CHT_GRID_CLASS, "", WS_POPUP, 0, 0, 400, 300, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(bool(grid));
    HFONT font = CreateFontA(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    SendMessageA(grid, WM_SETFONT, WPARAM(font.Value()), 0);
    EXPECT_EQ(uint32_t(SendMessageA(grid, WM_GETFONT, 0, 0)), font.Value());
    EXPECT_EQ(SendMessageA(grid, WM_GETDLGCODE, 0, 0), 5);
    state->row_height = 1;
    state->column_width = 1;
    SendMessageA(grid, CHT_DW_ATTACH, 0, dw_state_slot(state.get()));
    EXPECT_EQ(dw_grid_state(grid), state.get());

    HDC dc = GetDC(grid);
    HGDIOBJ before = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, before);
    ASSERT_GT(tm.tmAveCharWidth, 0);
    EXPECT_EQ(state->row_height, tm.tmHeight + 4);
    EXPECT_EQ(state->column_width, 10 * tm.tmAveCharWidth); // string 1271
    EXPECT_EQ(state->row_label_width, 12 * tm.tmAveCharWidth);
    EXPECT_EQ(state->row_number_width, state->column_width - 8);
    ReleaseDC(grid, dc);
    DestroyWindow(grid);
    DeleteObject(font);
}

TEST_F(DataGrid, HitTestsFindTheViewCellOrBeep) {
    Orient(true);
    request.kind_word = 1;
    dw_refresh_limits(state.get()); // 30 columns, 16000 rows
    state->visible_columns = 5;
    state->visible_rows = 10;
    struct Case {
        int32_t page, x, y;
        bool hit;
        int32_t column, row;
    };
    const Case cases[] = {
        {CHT_PAGE_CELLS, 0, 0, true, 2, 2},       {CHT_PAGE_CELLS, 75, 20, true, 3, 3},
        {CHT_PAGE_CELLS, 6 * 70, 0, false, 0, 0}, // past the visible columns
        {CHT_PAGE_COLUMNS, 140, 5, true, 4, 0},   {CHT_PAGE_COLUMNS, 140, 20, true, 4, 1},
        {CHT_PAGE_COLUMNS, 140, 40, false, 0, 0}, // below the second band
        {CHT_PAGE_ROWS, 10, 20, true, 0, 3},      {CHT_PAGE_ROWS, 62, 20, true, 1, 3},
        {CHT_PAGE_CORNER, 70, 18, true, 1, 1},    {CHT_PAGE_CORNER, 5, 40, false, 0, 0},
    };
    const int before = Beeps();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " at " << c.x << "," << c.y);
        ChtViewCell cell{-1, -1};
        EXPECT_EQ(dw_hit_test(state.get(), c.page, POINT{c.x, c.y}, &cell), c.hit);
        if (c.hit) {
            EXPECT_EQ(cell.column, c.column);
            EXPECT_EQ(cell.row, c.row);
        }
    }
    EXPECT_EQ(Beeps(), before); // failures inside the bands are silent

    // Scrolled to the last columns: a cell past column 31 beeps.
    state->first_column = 28;
    ChtViewCell cell{};
    EXPECT_TRUE(dw_hit_test(state.get(), CHT_PAGE_CELLS, POINT{70, 0}, &cell)); // sheet column 31
    EXPECT_FALSE(dw_hit_test(state.get(), CHT_PAGE_CELLS, POINT{140, 0}, &cell));
    EXPECT_EQ(Beeps(), before + 1);
    // While painting the limits are not checked.
    state->mode |= CHT_DWM_PAINTING;
    EXPECT_TRUE(dw_hit_test(state.get(), CHT_PAGE_CELLS, POINT{140, 0}, &cell));
    EXPECT_EQ(cell.column, 4);
}

TEST_F(DataGrid, TheListViewHitsTheRowUnderThePoint) {
    state->mode = CHT_DWM_LIST;
    state->list_rows = 6;
    for (int32_t r = 0; r < 6; ++r)
        state->list_rects[r] = RECT{100, 1 + r * 20 + (r >= 3 ? 17 : 0), 300, 18 + r * 20 + (r >= 3 ? 17 : 0)};
    ChtViewCell cell{};
    ASSERT_TRUE(dw_hit_test(state.get(), CHT_PAGE_LIST, POINT{150, 25}, &cell));
    EXPECT_EQ(cell.row, 1);
    EXPECT_EQ(cell.column, 0);
    // The gap above row 3 belongs to the row before it.
    ASSERT_TRUE(dw_hit_test(state.get(), CHT_PAGE_LIST, POINT{150, 70}, &cell));
    EXPECT_EQ(cell.row, 2);
    EXPECT_FALSE(dw_hit_test(state.get(), CHT_PAGE_LIST, POINT{50, 25}, &cell));
    EXPECT_FALSE(dw_hit_test(state.get(), CHT_PAGE_LIST, POINT{150, 200}, &cell));
}

TEST_F(DataGrid, CellRectanglesOfEachPage) {
    state->visible_columns = 5;
    state->visible_rows = 10;
    struct Case {
        int32_t page, column, row;
        RECT rect;
    };
    const Case cases[] = {
        {CHT_PAGE_CELLS, 2, 2, {1, 1, 70, 17}},     {CHT_PAGE_CELLS, 4, 3, {141, 18, 210, 34}},
        {CHT_PAGE_COLUMNS, 3, 0, {71, 1, 140, 17}}, {CHT_PAGE_COLUMNS, 3, 1, {71, 18, 140, 34}},
        {CHT_PAGE_ROWS, 0, 3, {1, 18, 62, 34}},     {CHT_PAGE_ROWS, 1, 3, {63, 18, 146, 34}},
        {CHT_PAGE_CORNER, 1, 1, {63, 18, 146, 34}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " cell " << c.column << "," << c.row);
        RECT rc = dw_cell_rect(state.get(), c.page, ChtViewCell{c.column, c.row});
        EXPECT_EQ(rc.left, c.rect.left);
        EXPECT_EQ(rc.top, c.rect.top);
        EXPECT_EQ(rc.right, c.rect.right);
        EXPECT_EQ(rc.bottom, c.rect.bottom);
    }
    // The cell being edited leaves room for the edit control's border, but
    // not in the corner.
    state->edit_active = 1;
    state->cursor_column = 4;
    state->cursor_row = 3;
    RECT rc = dw_cell_rect(state.get(), CHT_PAGE_CELLS, ChtViewCell{4, 3});
    EXPECT_EQ(rc.left, 143);
    EXPECT_EQ(rc.top, 20);
    EXPECT_EQ(rc.right, 208);
    EXPECT_EQ(rc.bottom, 32);
}

TEST_F(DataGrid, CellGeometryStaysIn32BitsAtTheLimits) {
    // The last of 16000 rows with the largest cell sizes a 16-bit word holds.
    state->row_height = 0xFFFF;
    state->column_width = 0xFFFF;
    RECT rc = dw_cell_rect(state.get(), CHT_PAGE_CELLS, ChtViewCell{16001, 16001});
    EXPECT_EQ(rc.right, 16000 * 0xFFFF);
    EXPECT_EQ(rc.bottom - rc.top, 0xFFFF - 1);
}

TEST_F(DataGrid, ViewAndSheetCoordinatesAndVisibility) {
    state->first_column = 3;
    state->first_row = 7;
    state->visible_columns = 4;
    state->visible_rows = 5;
    const ChtViewCell view{4, 5};
    struct Case {
        int32_t page, column, row;
    };
    const Case cases[] = {
        {CHT_PAGE_CELLS, 7, 12}, {CHT_PAGE_COLUMNS, 7, 5}, {CHT_PAGE_ROWS, 4, 12}, {CHT_PAGE_CORNER, 4, 5}};
    for (const Case &c : cases) {
        ChtViewCell sheet = dw_view_to_sheet(state.get(), c.page, view);
        EXPECT_EQ(sheet.column, c.column) << c.page;
        EXPECT_EQ(sheet.row, c.row) << c.page;
        ChtViewCell back = dw_sheet_to_view(state.get(), c.page, sheet);
        EXPECT_EQ(back.column, view.column);
        EXPECT_EQ(back.row, view.row);
    }
    EXPECT_TRUE(dw_sheet_cell_visible(state.get(), ChtViewCell{5, 9}));
    EXPECT_TRUE(dw_sheet_cell_visible(state.get(), ChtViewCell{8, 13}));
    EXPECT_FALSE(dw_sheet_cell_visible(state.get(), ChtViewCell{4, 9}));
    EXPECT_FALSE(dw_sheet_cell_visible(state.get(), ChtViewCell{9, 9}));
    EXPECT_FALSE(dw_sheet_cell_visible(state.get(), ChtViewCell{5, 14}));
}

TEST_F(DataGrid, CellsMapToChartItems) {
    struct Case {
        const char *what;
        int32_t chart_class;
        uint8_t flags;
        int32_t k, x, y;
        ChtCellItem item;
    };
    const Case cases[] = {
        {"a value", 0, 0x00, 3, 4, 6, {0, 3, 5, false}},
        {"a text chart's value", 3, 0x20, 3, 4, 6, {0, 3, 5, true}},
        {"a column label", 0, 0x00, 1, 4, 1, {4, 3, 1, true}},
        {"the number band", 0, 0x00, 1, 4, 0, {4, 3, 2, true}},
        {"a row label", 0, 0x00, 2, 1, 6, {6, 1, 5, true}},
        {"a row label of the second set", 4, 0x40, 2, 1, 6, {0, 31, 5, false}},
        {"the corner", 0, 0x00, 4, 1, 1, {8, 0, 0, true}},
        {"a pair's second value", 9, 0xa8, 3, 5, 6, {0, 32, 5, false}},
        {"a pair's first value", 9, 0xa8, 3, 4, 6, {0, 2, 5, false}},
        {"a pair's second label", 9, 0xa8, 1, 5, 1, {8, 2, 1, true}},
    };
    Orient(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        state->chart_class = c.chart_class;
        state->display_flags = c.flags;
        ChtCellItem item = dw_cell_to_item(state.get(), c.k, ChtViewCell{c.x, c.y});
        EXPECT_EQ(item.kind, c.item.kind);
        EXPECT_EQ(item.series, c.item.series);
        EXPECT_EQ(item.index, c.item.index);
        EXPECT_EQ(item.text, c.item.text);
    }
}

TEST_F(DataGrid, TheLinkOfACellIsTheLiveLinkOfItsItem) {
    struct Case {
        bool orientation;
        int32_t column, row;
        uint32_t item;
    };
    const Case cases[] = {
        {true, 3, 5, 2},   {false, 3, 5, 4},   {true, 3, 1, 122}, {false, 3, 1, 233},
        {true, 1, 5, 233}, {false, 1, 5, 124}, {true, 1, 1, 0},
    };
    for (const Case &c : cases) {
        Orient(c.orientation);
        EXPECT_EQ(dw_cell_link_item(state.get(), CHT_PAGE_CORNER, ChtViewCell{c.column, c.row}), c.item)
            << c.orientation << " " << c.column << "," << c.row;
    }
    state->mode = CHT_DWM_TEXT_VIEW;
    Orient(true);
    EXPECT_EQ(dw_cell_link_item(state.get(), CHT_PAGE_CELLS, ChtViewCell{3, 5}), 32u);
    state->mode = CHT_DWM_LIST;
    EXPECT_EQ(dw_cell_link_item(state.get(), CHT_PAGE_LIST, ChtViewCell{0, 7}), 235u);
    state->mode = 0;

    // No link list: no link.
    EXPECT_EQ(dw_cell_link(state.get(), CHT_PAGE_CELLS, ChtViewCell{3, 5}), nullptr);
    ChtLinkList *list = chLinkListCreate(nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    request.sheet->links = list;
    ChtLink *live = chLinkAdd(list, 2, "Nobody!R1C1", CHT_LINK_FORMAT_CHART, CHT_LINK_ACTIVE, nullptr);
    ChtLink *idle = chLinkAdd(list, 122, "Nobody!R1C2", CHT_LINK_FORMAT_CHART, 0, nullptr);
    ASSERT_NE(live, nullptr);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(dw_cell_link(state.get(), CHT_PAGE_CELLS, ChtViewCell{3, 5}), live);
    EXPECT_EQ(dw_cell_link(state.get(), CHT_PAGE_COLUMNS, ChtViewCell{3, 1}), nullptr); // status bit 0 clear
    request.sheet->links = nullptr;
    chLinkListFree(list);
}

TEST_F(DataGrid, TheFrameIsRaised) {
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 30);
    HGDIOBJ before = SelectObject(dc, bitmap);
    dw_paint_frame(dc, RECT{0, 0, 40, 30});
    // right = 39, bottom = 29
    EXPECT_EQ(GetPixel(dc, 0, 10), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 10, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 39, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 10, 29), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 10, 28), RGB(96, 96, 96));
    EXPECT_EQ(GetPixel(dc, 38, 10), RGB(96, 96, 96));
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(192, 192, 192));
    SelectObject(dc, before);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
}

// A parent that records what the grid sends it.
UINT g_parent_message = 0;
WPARAM g_parent_wparam = 0;
LPARAM g_parent_lparam = 0;
LRESULT CALLBACK RecordingParent(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND || message == WM_RBUTTONDOWN) {
        g_parent_message = message;
        g_parent_wparam = wparam;
        g_parent_lparam = lparam;
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(DataGrid, TheGridWindowPassesRightClicksAndViewChangesToItsParent) {
    ASSERT_EQ(dw_register_grid_class(), 0);
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingParent;
    wc.lpszClassName = "DataGridTestParent";
    RegisterClassA(&wc);
    HWND parent =
        CreateWindowExA(0, "DataGridTestParent", "", WS_POPUP, 0, 0, 500, 400, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND grid = CreateWindowExA(0, CHT_GRID_CLASS, "", WS_CHILD, 20, 30, 400, 300, parent,
                                HMENU::FromValue(CHT_DW_GRID_ITEM), HINSTANCE(), nullptr);
    ASSERT_TRUE(bool(grid));
    // Accelerators and the menu come from the language library.
    EXPECT_NE(GetWindowLongA(grid, CHT_GW_ACCEL), 0);
    EXPECT_NE(GetWindowLongA(grid, CHT_GW_MENU), 0);
    SendMessageA(grid, CHT_DW_ATTACH, 0, dw_state_slot(state.get()));

    SendMessageA(grid, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 6));
    EXPECT_EQ(g_parent_message, UINT(WM_RBUTTONDOWN));
    EXPECT_EQ(GET_X_LPARAM(g_parent_lparam), 25);
    EXPECT_EQ(GET_Y_LPARAM(g_parent_lparam), 36);

    state->mode = 0;
    SendMessageA(grid, WM_COMMAND, CHT_GC_LIST_VIEW, 0);
    EXPECT_TRUE(state->mode & CHT_DWM_LIST);
    EXPECT_EQ(g_parent_message, UINT(WM_COMMAND));
    EXPECT_EQ(LOWORD(g_parent_wparam), CHT_DW_GRID_ITEM);
    EXPECT_EQ(HIWORD(g_parent_wparam), CHT_DW_NOTIFY_VIEW);
    EXPECT_EQ(uint32_t(g_parent_lparam), grid.Value());
    DestroyWindow(parent);
}

TEST_F(DataGrid, CellNamesReadAColumnLetterAndARow) {
    Orient(true);
    request.kind_word = 1;
    dw_refresh_limits(state.get()); // 30 columns, 16000 rows
    struct Case {
        const char *text;
        int32_t ok, column, row;
    };
    const Case cases[] = {
        {"B12", 1, 2, 12}, {"a1", 1, 1, 1},     {"AD7", 0, 0, 0}, // "D7" is no number
        {"B0", 0, 0, 0},   {"B16001", 0, 0, 0}, {"~3", 0, 0, 0},  {"", 0, 0, 0}, {"C2.9", 1, 3, 2},
    };
    for (const Case &c : cases) {
        ChtViewCell cell{-1, -1};
        EXPECT_EQ(dw_parse_cell_name(state.get(), c.text, &cell), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(cell.column, c.column) << c.text;
            EXPECT_EQ(cell.row, c.row) << c.text;
        }
    }
}

} // namespace
