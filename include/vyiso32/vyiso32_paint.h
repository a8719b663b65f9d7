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
