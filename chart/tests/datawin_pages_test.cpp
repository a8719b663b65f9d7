// The data window's pages: heading labels, cell colours, the layout of the
// pages in the grid window and the switching between views.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chart/data/data_sheet.h"
#include "chart/data/datawin_grid.h"
#include "chart/data/datawin_keys.h"
#include "chart/data/datawin_pages.h"
#include "chart/tests/datawin_fixture.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"

namespace {

class DataPages : public charttest::DataWindowState {
  protected:
    void SetUp() override {
        DataWindowState::SetUp();
        request.kind_word = 1;
        state->mode = CHT_DWM_NOT_PAINTED;
    }
    void TearDown() override {
        if (grid)
            DestroyWindow(grid);
        DataWindowState::TearDown();
    }
    // A grid window of the given client size with four plain pages.
    void MakeGrid(int width, int height) {
        ASSERT_EQ(dw_register_grid_class(), 0);
        grid = CreateWindowExA(0, CHT_GRID_CLASS, "", WS_POPUP, 0, 0, width, height, HWND(), HMENU(), HINSTANCE(),
                               nullptr);
        ASSERT_TRUE(bool(grid));
        state->grid = grid;
        for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_LIST; ++page)
            state->children[page] = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, grid,
                                                    HMENU::FromValue(uint32_t(page)), HINSTANCE(), nullptr);
    }
    RECT WindowIn(int32_t page) {
        RECT rc{};
        GetWindowRect(state->children[page], &rc);
        MapWindowPoints(HWND(), grid, reinterpret_cast<POINT *>(&rc), 2);
        return rc;
    }

    HWND grid{};
};

TEST_F(DataPages, ColumnHeadingsAreLettersOrNumbersByOrientation) {
    Orient(true);
    dw_refresh_limits(state.get());
    char label[16];
    state->first_column = 25;
    dw_column_label(state.get(), 3, label); // the 27th data column
    EXPECT_STREQ(label, "AA");
    dw_column_label(state.get(), 2, label);
    EXPECT_STREQ(label, "Z");
    dw_row_label(state.get(), 2, label);
    EXPECT_STREQ(label, "1 ");
    // Past the 30 data columns: no label.
    state->first_column = 28;
    dw_column_label(state.get(), 4, label);
    EXPECT_STREQ(label, "");

    Orient(false);
    dw_refresh_limits(state.get());
    state->first_column = 4;
    dw_column_label(state.get(), 2, label);
    EXPECT_STREQ(label, "5 ");
    dw_row_label(state.get(), 2, label);
    EXPECT_STREQ(label, "A");
    state->first_row = 25;
    dw_row_label(state.get(), 2, label);
    EXPECT_STREQ(label, "Z");
}

TEST_F(DataPages, PairsGreyEveryOddColumnInTheTextView) {
    Orient(true);
    request.kind_byte = 0x20; // class 4, with the preview option: pairs
    request.preview_option = 1;
    dw_refresh_limits(state.get());
    ASSERT_EQ(state->chart_class, 9);
    EXPECT_EQ(state->column_limit, 60);
    state->mode |= CHT_DWM_TEXT_VIEW;
    for (int32_t column = 1; column <= 6; ++column)
        EXPECT_EQ(dw_cell_is_active(state.get(), ChtViewCell{column, 3}), column % 2 == 0) << column;
    state->mode &= ~CHT_DWM_TEXT_VIEW;
    EXPECT_TRUE(dw_cell_is_active(state.get(), ChtViewCell{3, 3}));
    EXPECT_FALSE(dw_cell_is_active(state.get(), ChtViewCell{3, 1}));
    EXPECT_TRUE(dw_cell_is_banded(state.get(), ChtViewCell{4, 3}));
    EXPECT_FALSE(dw_cell_is_banded(state.get(), ChtViewCell{3, 3}));
}

TEST_F(DataPages, ThePagesFillTheGridWindow) {
    MakeGrid(600, 400);
    Orient(true);
    dw_refresh_limits(state.get()); // 30 columns do not fit: scrolling
    const int vbar = GetSystemMetrics(SM_CXVSCROLL);
    const int hbar = GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_TRUE(state->mode & CHT_DWM_HSCROLL);
    const int heading = 84 + 62;
    RECT cells = WindowIn(CHT_PAGE_CELLS);
    EXPECT_EQ(cells.left, heading + 4);
    EXPECT_EQ(cells.top, 10 + 2 * 17);
    const int width = 600 - (heading + 4) - 6 - hbar;
    EXPECT_EQ(cells.right - cells.left, width);
    EXPECT_EQ(cells.bottom - cells.top, 400 - 44 - 6 - vbar);
    RECT corner = WindowIn(CHT_PAGE_CORNER);
    EXPECT_EQ(corner.left, 4);
    EXPECT_EQ(corner.right - corner.left, heading);
    EXPECT_EQ(state->visible_columns, (width - 2) / 70 + ((width - 2) / 70 * 70 < width ? 1 : 0));

    // A sheet of few columns that fit: no horizontal scrolling, the cell
    // page as wide as the columns and a scroll bar.
    state->column_width = 10;
    dw_refresh_limits(state.get());
    EXPECT_FALSE(state->mode & CHT_DWM_HSCROLL);
    cells = WindowIn(CHT_PAGE_CELLS);
    EXPECT_EQ(cells.right - cells.left, 10 * 30 + vbar - hbar);

    // Narrower than one column: one column still shows.
    SetWindowPos(grid, HWND(), 0, 0, heading + 40, 200, SWP_NOMOVE | SWP_NOZORDER);
    state->column_width = 70;
    dw_page_geometry(state.get());
    EXPECT_EQ(state->visible_columns, 1);
}

TEST_F(DataPages, TheViewFollowsTheCursor) {
    MakeGrid(600, 400);
    Orient(true);
    dw_refresh_limits(state.get());
    const int32_t visible = state->visible_columns;
    state->cursor_column = visible + 4;
    state->cursor_row = state->visible_rows + 3;
    dw_page_geometry(state.get());
    EXPECT_EQ(state->first_column, 3);
    EXPECT_EQ(state->cursor_column, visible + 1);
    EXPECT_EQ(state->first_row, 2);
    EXPECT_EQ(state->cursor_row, state->visible_rows + 1);
}

TEST_F(DataPages, TheListViewKeepsTheGridsScrollAndCursor) {
    MakeGrid(600, 400);
    Orient(true);
    dw_refresh_limits(state.get());
    state->mode &= ~CHT_DWM_NOT_PAINTED;
    state->first_column = 5;
    state->first_row = 40;
    state->first_column_copy = 5;
    state->cursor_column = 4;
    state->cursor_row = 6;
    dw_set_view_mode(state.get(), CHT_VIEW_LIST);
    EXPECT_TRUE(state->mode & CHT_DWM_LIST);
    EXPECT_EQ(state->first_column, 0);
    EXPECT_EQ(state->first_row, 0);
    EXPECT_TRUE(IsWindowVisible(state->children[CHT_PAGE_LIST]) || !IsWindowVisible(grid));
    state->cursor_row = 3; // moving in the list
    dw_set_view_mode(state.get(), CHT_VIEW_TEXT);
    EXPECT_FALSE(state->mode & CHT_DWM_LIST);
    EXPECT_TRUE(state->mode & CHT_DWM_TEXT_VIEW);
    EXPECT_EQ(state->first_column, 5);
    EXPECT_EQ(state->first_row, 40);
    EXPECT_EQ(state->cursor_column, 4);
    EXPECT_EQ(state->cursor_row, 6);
    // Back in the list: its own cursor again.
    dw_set_view_mode(state.get(), CHT_VIEW_LIST);
    EXPECT_EQ(state->cursor_row, 3);
    dw_set_view_mode(state.get(), CHT_VIEW_GRID);
    EXPECT_FALSE(state->mode & CHT_DWM_TEXT_VIEW);
    EXPECT_EQ(state->cursor_row, 6);
}

TEST_F(DataPages, MarkingStaysInsideTheBands) {
    MakeGrid(600, 400);
    Orient(true);
    dw_refresh_limits(state.get());
    HWND cells = state->children[CHT_PAGE_CELLS];
    ShowWindow(grid, SW_SHOW);
    ShowWindow(cells, SW_SHOW);
    state->child_dcs[CHT_PAGE_CELLS] = GetDC(cells);
    HDC dc = state->child_dcs[CHT_PAGE_CELLS];
    RECT rc = dw_cell_rect(state.get(), CHT_PAGE_CELLS, ChtViewCell{3, 3});
    const COLORREF before = GetPixel(dc, rc.left + 5, rc.top + 5);
    EXPECT_TRUE(dw_mark_cell(state.get(), ChtViewCell{3, 3}));
    EXPECT_EQ(GetPixel(dc, rc.left + 5, rc.top + 5), before ^ 0xFFFFFFu);
    EXPECT_FALSE(dw_mark_cell(state.get(), ChtViewCell{28, 3}));
    EXPECT_FALSE(dw_mark_cell(state.get(), ChtViewCell{3, 4003}));
    EXPECT_FALSE(dw_mark_cell(state.get(), ChtViewCell{0, 3}));
    EXPECT_FALSE(dw_mark_cell(state.get(), ChtViewCell{2, 2})); // the cursor
    ReleaseDC(cells, dc);
    state->child_dcs[CHT_PAGE_CELLS] = HDC();
}

} // namespace
