// KSTRDAX's palette services.
#include "outside/kstrdax/palette.h"

#include "platform/gdi/gdi.h"

HPALETTE RP_CreatePalette(const tagLOGPALETTE *description) {
    if (!description || description->palNumEntries == 0)
        return HPALETTE();
    return CreatePalette(description);
}

UINT RP_GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
    if (!palette)
        return 0;
    const UINT index = GetNearestPaletteIndex(palette, colour);
    return index == CLR_INVALID ? 0 : index;
}

HPALETTE RP_SelectPalette(HDC dc, HPALETTE palette, BOOL background) {
    if (!dc || !palette)
        return HPALETTE();
    return SelectPalette(dc, palette, background);
}

UINT RP_RealizePalette(HDC dc) { return dc ? RealizePalette(dc) : 0; }

BOOL RP_DeletePalette(HPALETTE palette) { return palette ? DeleteObject(palette) : FALSE; }
