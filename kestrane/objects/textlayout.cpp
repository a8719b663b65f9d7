// Plain text layout and drawing.
#include "kestrane/objects/textlayout.h"

#include <cstring>
#include <string>

#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/viewsvc/relief_text.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

constexpr char kTab = '\t';
constexpr int kSmallScreenHeight = 600;
constexpr int32_t kHalfInchTwips = 720;
constexpr int kDialogUnitsPerBase = 4;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

int32_t Width(HDC dc, const char *text, size_t count) {
    SIZE size{0, 0};
    if (dc && count)
        GetTextExtentPoint32A(dc, text, int(count), &size);
    return size.cx;
}

} // namespace

uint16_t LayOutPlainText(const char *text, const RECT &rect, RECT *measure, uint32_t flags,
                         const ObjectDrawStyle &style, int32_t skipLines) {
    AppStateBlock &st = AppState();
    auto *doc = static_cast<DocumentData *>(st.currentDocumentData);
    const bool counting = (flags & kLayoutCount) != 0;
    const bool countAll = (flags & kLayoutCountAll) != 0;
    if (!text)
        text = "";

    // The 100 % height first, then the font at the zoom.
    int32_t z = CurrentZoomDivisor();
    if (doc) {
        int32_t kept = doc->zoomDivisor;
        doc->zoomDivisor = kZoomHundredPercent;
        SelectDrawStyle(style, kSelectFont);
        doc->zoomDivisor = kept;
    } else {
        SelectDrawStyle(style, kSelectFont);
    }
    int32_t h100 = ReferenceFontMetrics().tmHeight;
    SelectDrawStyle(style, kSelectFont);
    if (h100 <= 0)
        h100 = 1;
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    const int32_t lineHeight = (z / 2 + kDocUnitsPerPixel * h100) / z;
    const int32_t width = rect.right - rect.left;
    const int32_t fitting = ((rect.bottom - rect.top) * z + kDocUnitsPerPixel / 2) / kDocUnitsPerPixel / h100;
    const int32_t budget = tm.tmMaxCharWidth > 0 ? width / tm.tmMaxCharWidth : 0;
    const char breakChar = tm.tmBreakChar ? char(tm.tmBreakChar) : ' ';
    HDC dc = st.viewDC;
    HDC ref = st.measuringDC ? st.measuringDC : dc;
    HDC widthDC = dc == st.referenceDC && dc != st.printDC ? dc : ref;
    const bool printing = dc && dc == st.printDC;
    int oldMode = dc ? SetBkMode(dc, TRANSPARENT) : 0;
    int32_t clipHeight = ReferenceFontMetrics().tmHeight;
    if (OtherFontMetrics().tmHeight > clipHeight)
        clipHeight = OtherFontMetrics().tmHeight;
    const int32_t rightMargin = 2 * DocUnitsToDevice(kRightMarginDocUnits);
    const bool smallScreen = GetSystemMetrics(SM_CYSCREEN) == kSmallScreenHeight;
    const int32_t pixel = PixelTwips();
    const UINT passOn = ETO_CLIPPED | (flags & ~kLayoutNotPassedOn & ETO_OPAQUE);

    if (measure)
        *measure = RECT{rect.left, rect.top, rect.left, rect.top};
    size_t p = 0;
    const size_t length = std::strlen(text);
    int32_t y = rect.top;
    int32_t lineIndex = 0, placed = 0, drawn = 0;
    bool wholeText = skipLines <= 0, cutOff = false, midWord = false;

    while (p < length) {
        size_t lineEnd = p;
        while (lineEnd < length && !IsLineEnd(text[lineEnd]))
            ++lineEnd;
        // Quick scan within the character budget.
        size_t b = p;
        bool fits = lineEnd - p <= size_t(budget > 0 ? budget : 0);
        if (fits) {
            b = lineEnd;
        } else {
            size_t stop = p + size_t(budget > 0 ? budget : 0);
            for (size_t i = p; i < stop && i < lineEnd; ++i)
                if (text[i] == breakChar || text[i] == kTab)
                    b = i;
            // Word by word while the text fits.
            if (!midWord) {
                size_t q = b;
                while (q < lineEnd) {
                    size_t next = q + (q > p || text[q] == breakChar || text[q] == kTab ? 1 : 0);
                    while (next < lineEnd && text[next] != breakChar && text[next] != kTab)
                        ++next;
                    if (Width(ref, text + p, next - p) > width)
                        break;
                    b = q = next;
                }
                fits = b == lineEnd;
            }
        }
        size_t drawnLength, consumed;
        if (fits) {
            drawnLength = consumed = lineEnd - p;
        } else if (b > p && !midWord && !(fitting == 1 && lineIndex == 0)) {
            drawnLength = b - p;
            consumed = drawnLength + (b < lineEnd ? 1 : 0);
        } else {
            size_t k = 0;
            while (p + k < lineEnd && Width(ref, text + p, k + 1) <= width)
                ++k;
            drawnLength = consumed = k > 0 ? k : 1;
            midWord = true;
        }

        RECT line{rect.left, y, rect.right, y + lineHeight};
        if (line.bottom > rect.bottom) {
            line.bottom = rect.bottom > y ? rect.bottom : y;
            cutOff = true;
        }
        if (lineIndex < skipLines) {
            y -= lineHeight;
        } else {
            int32_t w = 0, x = line.left;
            if (!(style.font.fontFlags & kAlignLeft)) {
                w = Width(widthDC, text + p, drawnLength);
                if (style.font.fontFlags & kAlignRight)
                    x = line.left + width - w - rightMargin;
                else if (style.font.fontFlags & kAlignCentre)
                    x = line.left + (width - w) / 2;
            } else if (measure) {
                w = Width(widthDC, text + p, drawnLength);
            }
            if (measure) {
                if (y < rect.bottom && (!counting || countAll || placed < fitting)) {
                    measure->right = placed == 0 ? x + w : rect.right;
                    measure->bottom = line.bottom;
                }
            } else if (dc) {
                bool fullyInside = y + lineHeight <= rect.bottom;
                bool emptySkipped = printing && (flags & kLayoutOutput) && drawnLength == 0 &&
                                    !IsColourNone(uint32_t(DrawingCacheWord(kWordLineColour)));
                if ((placed == 0 || fullyInside || (counting && drawn < fitting)) && !emptySkipped) {
                    RECT clip = line;
                    if (clip.bottom - clip.top < clipHeight)
                        clip.bottom = clip.top + clipHeight;
                    if (flags & kLayoutOutput)
                        clip.right = x + w > clip.left ? x + w : clip.right;
                    if (smallScreen && drawnLength && text[p] == 'I')
                        x += pixel;
                    ExtTextOutWithRelief(dc, &style.font, x, line.top, passOn, &clip, text + p, UINT(drawnLength));
                    ++drawn;
                } else {
                    wholeText = false;
                }
            }
            ++placed;
        }
        ++lineIndex;
        y += lineHeight;
        p += consumed;
        if (p < length) {
            if (text[p] == '\r')
                p += (p + 1 < length && text[p + 1] == '\n') ? 2 : 1;
            else if (text[p] == '\n')
                p += 1;
            else if (text[p] == breakChar || text[p] == kTab)
                p += 1;
        }
        if (counting && !countAll && placed >= fitting)
            break;
        if (!(measure && !counting) && y >= rect.bottom)
            break;
    }
    if (dc)
        SetBkMode(dc, oldMode);
    bool ended = p >= length;
    if (counting)
        return uint16_t(placed | (ended ? kLayoutTextEnded : 0));
    if (measure)
        return uint16_t(placed);
    return wholeText && ended && !cutOff ? 1 : 0;
}

int32_t TextIndentUnit(int inDialogUnits) {
    auto *view = View();
    int32_t dpi = view && view->screenDpiX > 0 ? view->screenDpiX : 96;
    int32_t pixels = dpi / 2;
    int32_t twips = pixels * kHalfInchTwips * 2 / dpi;
    int32_t device = DocUnitsToDevice(PixelsToDocUnits(twips));
    if (!inDialogUnits)
        return device;
    POINT p{device, 0};
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, &p, 1);
    LONG base = LOWORD(GetDialogBaseUnits());
    return base ? kDialogUnitsPerBase * p.x / base : p.x;
}
