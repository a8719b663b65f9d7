// KSTRDAX's palette services: a logical palette made from a description,
// selected into a DC and realised there, and deleted; over the platform's
// palettes.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"

struct tagLOGPALETTE;

// The palette of the description (version and entries), or null when the
// description is null, has no entries or the palette cannot be made.
KST_API HPALETTE RP_CreatePalette(const tagLOGPALETTE *description);
// The index of the palette's entry nearest to the colour's red, green and
// blue (the squared distance; a tie goes to the lowest index); 0 without a
// palette.
KST_API UINT RP_GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
// Selects the palette into the DC (background: as a background palette);
// the palette the DC had, or null.
KST_API HPALETTE RP_SelectPalette(HDC dc, HPALETTE palette, BOOL background);
// Realises the DC's palette; the number of entries mapped.
KST_API UINT RP_RealizePalette(HDC dc);
// Deletes the palette; FALSE for null or a palette that is not one.
KST_API BOOL RP_DeletePalette(HPALETTE palette);
