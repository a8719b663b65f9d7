// The book's palette layer: each RP function has the signature of the
// platform's palette call of the same name. The book's displays show true
// colour, so every call goes to the platform unchanged, except that
// realising a palette does nothing and answers 0. (An emulated palette for
// 256-colour screens is not provided.)
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "platform/gdi/gdi.h"

BOOK_API HPALETTE RP_CreatePalette(const LOGPALETTE *palette);
BOOK_API BOOL RP_DeletePalette(HPALETTE palette);
BOOK_API UINT RP_SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY *entries);
BOOK_API UINT RP_GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY *entries);
BOOK_API BOOL RP_ResizePalette(HPALETTE palette, UINT size);
BOOK_API BOOL RP_AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY *entries);
BOOK_API UINT RP_RealizePalette(HDC dc);
BOOK_API UINT RP_GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
BOOK_API HPALETTE RP_SelectPalette(HDC dc, HPALETTE palette, BOOL background);
// True when the platform can read an entry of the handle as a palette.
BOOK_API BOOL IsRealHPAL(HPALETTE palette);
// True for the platform's default palette.
BOOK_API BOOL IsDefault(HPALETTE palette);
// True when the screen shows exactly 256 colours (asked once per process).
BOOK_API BOOL In256ColorMode(void);
