// The category symbols picture the category painters and lists share.
#pragma once

#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/container.h"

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

// The names of an entry's category list (field): each ended by a zero
// inside the value (the list by an empty name or the value's end), the
// value's size checked.
std::vector<std::string> CategoryNames(MEMREC *record, int32_t field);
// The names a list column shows for its row: an entry reached in the order
// of its categories shows once under each, so the row's own category (its
// parameter) is left out. False when the row's value cannot be read.
bool CategoryRowNames(POBJECTDATA data, PCONTAINERCREATE element, std::vector<std::string> *names);
