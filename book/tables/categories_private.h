// The category symbols picture the category painters and lists share.
#pragma once

#include "alm32b/book.h"

// The symbols picture (stock object 120, 8 x 11 cells) and its cell size.
struct CategorySymbolCells {
    HBITMAP picture{};
    int width = 0, height = 0;
};
// False (error 6 pending) when the picture cannot be had.
bool CategorySymbols(HWND window, CategorySymbolCells *cells);
// Symbol n's cell at (x, y) on dc, the colour of the cell's top-left pixel
// clear, the source offset pixels to the right; n outside 1-88 draws
// nothing.
void DrawCategorySymbol(HWND window, HDC dc, const CategorySymbolCells &cells, int32_t n, int x, int y, int offset);
