// The palette layer on true-colour screens: the platform's palette calls,
// with realising reduced to nothing.
#include "alm32b/rpalette.h"

HPALETTE RP_CreatePalette(const LOGPALETTE *palette) { return CreatePalette(palette); }

BOOL RP_DeletePalette(HPALETTE palette) { return DeleteObject(palette); }

UINT RP_SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY *entries) {
    return SetPaletteEntries(palette, start, count, entries);
}

UINT RP_GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY *entries) {
    return GetPaletteEntries(palette, start, count, entries);
}

BOOL RP_ResizePalette(HPALETTE palette, UINT size) { return ResizePalette(palette, size); }

BOOL RP_AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY *entries) {
    return AnimatePalette(palette, start, count, entries);
}

UINT RP_RealizePalette(HDC) { return 0; }

UINT RP_GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) { return GetNearestPaletteIndex(palette, colour); }

HPALETTE RP_SelectPalette(HDC dc, HPALETTE palette, BOOL background) { return SelectPalette(dc, palette, background); }

BOOL IsRealHPAL(HPALETTE palette) {
    PALETTEENTRY entry{};
    return palette && GetPaletteEntries(palette, 0, 1, &entry) == 1;
}

BOOL IsDefault(HPALETTE palette) { return palette && palette == HPALETTE(GetStockObject(DEFAULT_PALETTE)); }

BOOL In256ColorMode(void) {
    static const BOOL state = [] {
        HDC screen = CreateCompatibleDC(HDC());
        BOOL is256 = screen && GetDeviceCaps(screen, NUMCOLORS) == 256;
        if (screen)
            DeleteDC(screen);
        return is256;
    }();
    return state;
}
