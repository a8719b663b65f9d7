// KSTRDAX's transparent bitmaps: a mask made from the pixels of a bitmap
// that have its transparent colour, and the bitmap drawn through that mask
// so that those pixels leave what is behind them.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

// The transparent colour a caller leaves open: the colour of the bitmap's
// top left pixel is taken.
constexpr COLORREF kTransparentCornerColor = 0xFFFF;

// A monochrome mask of the bitmap's top left width x height pixels: white
// where the bitmap has the transparent colour, black elsewhere. Null when
// the bitmap cannot be read or the size is not positive. The caller deletes
// it.
KST_API HBITMAP OS2IL_CreateMask(HBITMAP bitmap, COLORREF transparent, int width, int height);
// Draws the bitmap's top left width x height pixels at (x, y) of the DC
// through its mask: the pixels the mask marks keep the DC's. FALSE when
// something is missing or the size is not positive (nothing drawn).
KST_API BOOL OS2IL_DrawTrans(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, HBITMAP mask);
