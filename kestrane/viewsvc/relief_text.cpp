// Text with relief.
#include "kestrane/viewsvc/relief_text.h"

// FontSpec is the view services' record of an object's font; only its
// flags word is read here.
#include "kestrane/viewsvc/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"

BOOL ExtTextOutWithRelief(HDC dc, const FontSpec *font, int x, int y, UINT options, const RECT *clip, const char *text,
                          UINT length, const INT *dx) {
    if (font && font->fontFlags >= kReliefRaised) {
        bool raised = (font->fontFlags & kReliefRaised) != 0;
        COLORREF light = RGB(255, 255, 255), dark = RGB(0, 0, 0);
        COLORREF textColor = GetTextColor(dc);
        int mode = SetBkMode(dc, TRANSPARENT);
        UINT copyOptions = options & ~UINT(ETO_OPAQUE);
        SetTextColor(dc, raised ? light : dark);
        ExtTextOutA(dc, x - 1, y - 1, copyOptions, clip, text, length, dx);
        SetTextColor(dc, raised ? dark : light);
        ExtTextOutA(dc, x + 1, y + 1, copyOptions, clip, text, length, dx);
        SetTextColor(dc, textColor);
        SetBkMode(dc, mode);
    }
    return ExtTextOutA(dc, x, y, options, clip, text, length, dx);
}
