// VYISO32: what the book's painters use beyond the picture operations: the
// masked copy and the clock's time styles of PlFormatDate.
#pragma once

#include "vyiso32/vyiso32_picture.h"

// PlFormatDate styles: the time without its am/pm designator, and the
// designator alone (empty on a 24-hour clock).
#define PL_FORMAT_TIME_NO_DESIGNATOR 0x80
#define PL_FORMAT_DESIGNATOR 0x40

// Copies w x h from (sx, sy) of the source context to (x, y) where the mask
// bitmap (read at the same source point) is not white. Only SRCCOPY; an
// empty or negative size draws nothing.
PL_API BOOL PlMaskedBlt(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, HDC source, int32_t sx, int32_t sy,
                        HBITMAP mask, DWORD rop);

// Plays a little film at (x, y): the cells of bitmap picture of the module
// (columns x rows cells of equal size, read left to right, then down), each
// drawn where mask (the same layout) is not white, over a box of the
// background colour. frames cells are shown one after the other, frameMs
// milliseconds each, passes times; with restore the first cell is drawn
// again at the end. reserved1 and reserved2 must be 0. 0 with error 1 for a
// missing picture or a layout that does not divide it.
PL_API BOOL PlPlayAnimation(HDC dc, int32_t x, int32_t y, HMODULE module, UINT picture, UINT mask, int32_t columns,
                            int32_t rows, int32_t passes, int32_t frames, uint32_t frameMs, COLORREF background,
                            int32_t reserved1, int32_t reserved2, BOOL restore);
