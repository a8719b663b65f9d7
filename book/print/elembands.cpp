// The sheet and page elements a print job draws at the start and end of
// every sheet and page: bands (sheet header and footer, two title lines,
// page footer) filled with their element's brush and, when the page is
// complete, written with their expanded texts in three parts (left,
// centre, right) fitted so that they do not overlap; the sheet margins, the
// gutters of the page cells, and the layout frame.
#include <algorithm>
#include <cstring>

#include "book/print/print_private.h"

namespace {

constexpr size_t kPartSize = 256;
constexpr UINT kLeftPart = 0x824, kRightPart = 0x826, kCentrePart = 0x825;
constexpr int32_t kLayoutFrameLines = 20;

// The height of an element's band: its font's height (with the external
// leading for footers) times 3 / 2; 0 for an element without text.
int32_t BandHeight(PPRINTDEF print, uint32_t element, bool withLeading) {
    if (!PrintGetElementTextLen(element, ELEMENT_OBJECT_PAGE, 0, print))
        return 0;
    HFONT font = PrintCreateElementFont(element, ELEMENT_OBJECT_PAGE, 0, print);
    int32_t h = withLeading ? PrintGetFontSpacing(font, print) : PrintGetFontSpacingEx(font, print);
    PrintDeleteFont(font, print);
    return h * 3 / 2;
}

// The element's text into the band, expanded and fitted (finishing only).
// A text that cannot be expanded or fitted is left out; the band still
// counts as drawn.
void DrawBandText(HWND window, PPRINTDEF print, LPCSTR text, const RECT &band, HFONT font) {
    auto *parts = static_cast<char *>(PrintAlloc(3 * kPartSize));
    if (!parts)
        return;
    char *left = parts, *centre = parts + kPartSize, *right = parts + 2 * kPartSize;
    int32_t counts[3] = {-1, -1, -1};
    if (RepExpandHeaderString(window, text, print, left, centre, right) &&
        ElementDoWhichStrings(print, &band, left, right, centre, font, &counts[0], &counts[1], &counts[2])) {
        const struct {
            const char *text;
            int32_t count;
            UINT format;
        } draw[] = {{left, counts[0], kLeftPart}, {right, counts[1], kRightPart}, {centre, counts[2], kCentrePart}};
        for (const auto &d : draw) {
            RECT r = band;
            if (d.text[0] && d.count != 0)
                PrintDrawText(print->hdcDraw, d.text, d.count, &r, d.format, print);
        }
    }
    PrintFree(parts);
}

// One band of an element of object 0: filled with its brush, written when
// finishing.
bool DrawBand(HWND window, PPRINTDEF print, uint32_t element, const RECT &band, bool opaque, bool finishing) {
    HDC dc = print->hdcDraw;
    HFONT font = PrintCreateElementFont(element, ELEMENT_OBJECT_PAGE, 0, print);
    HGDIOBJ oldFont = font ? PrintSelectFont(dc, font, print) : HGDIOBJ();
    if (!oldFont)
        return false;
    COLORREF oldText = PrintSetTextColor(dc, PrintGetElementTextColor(element, ELEMENT_OBJECT_PAGE, 0, print), print);
    COLORREF oldBack = PrintSetBkColor(dc, PrintGetElementBkColor(element, ELEMENT_OBJECT_PAGE, 0, print), print);
    if (opaque)
        SetBkMode(dc, OPAQUE);
    bool ok = FillWithElement(print, element, ELEMENT_OBJECT_PAGE, 0, band);
    if (ok && finishing) {
        char text[sizeof(ELEMENT::szText)];
        PrintGetElementText(element, ELEMENT_OBJECT_PAGE, 0, text, print);
        DrawBandText(window, print, text, band, font);
    }
    PrintSetBkColor(dc, oldBack, print);
    PrintSetTextColor(dc, oldText, print);
    PrintSelectFont(dc, oldFont, print);
    PrintDeleteFont(font, print);
    return ok;
}

// The width of the first n characters of text in the font on the printer.
int32_t Width(PPRINTDEF print, HFONT font, LPCSTR text, int32_t n) {
    SIZE s;
    return MeasureText(print, font, text, n, &s) ? s.cx : 0;
}

} // namespace

int32_t ElementDoWhichStrings(PPRINTDEF print, const RECT *rect, LPCSTR left, LPCSTR right, LPCSTR centre, HFONT font,
                              int32_t *leftCount, int32_t *rightCount, int32_t *centreCount) {
    *leftCount = *rightCount = *centreCount = -1;
    HDC printer = print ? print->hdcPrinter : HDC();
    HGDIOBJ old = printer && font ? SelectObject(printer, font) : HGDIOBJ();
    if (!old)
        return PlReportError(kErrDevice);
    SelectObject(printer, old);
    auto len = [](LPCSTR s) { return static_cast<int32_t>(std::strlen(s)); };
    int32_t wl = Width(print, font, left, len(left)), wr = Width(print, font, right, len(right)),
            wc = Width(print, font, centre, len(centre));
    int32_t leftEnd = rect->left + wl, rightStart = rect->right - wr;
    int32_t centreStart = rect->left + (rect->right - rect->left - wc) / 2, centreEnd = centreStart + wc;
    // The left text keeps the characters that end before `edge`.
    auto cutLeft = [&](int32_t edge) {
        for (int32_t i = 1; i <= len(left); ++i)
            if (rect->left + Width(print, font, left, i) >= edge)
                return i - 1;
        return len(left);
    };
    if (right[0] && leftEnd > rightStart)
        *leftCount = cutLeft(rightStart);
    if (centre[0] && leftEnd > centreStart)
        *leftCount = cutLeft(centreStart);
    if (centre[0] && rightStart < centreEnd) {
        for (int32_t i = 1; i <= len(right); ++i) {
            if (rect->right - Width(print, font, right, i) <= centreEnd) {
                *rightCount = i - 1;
                break;
            }
        }
    }
    return 1;
}

int32_t RepPrintSheetSpecificElements(HWND window, PDISPATCHERINFO dispatcher, const RECT *gutters, BOOL finishing) {
    PPRINTDEF print = dispatcher ? dispatcher->pPrintDef : nullptr;
    if (!print || print->bNoElements)
        return 1;
    int32_t width = GetDeviceCaps(print->hdcPrinter, HORZRES), height = GetDeviceCaps(print->hdcPrinter, VERTRES);
    if (!ClipTo(print, RECT{0, 0, width, height}))
        return 0;
    const RECT area = dispatcher->rcPrintable;
    int32_t header = BandHeight(print, ELEMENT_SHEET_HEADER, false);
    if (header &&
        !DrawBand(window, print, ELEMENT_SHEET_HEADER, RECT{area.left, 0, area.right, header}, true, finishing))
        return 0;
    int32_t footer = BandHeight(print, ELEMENT_SHEET_FOOTER, true);
    int32_t footerTop = height - footer;
    if (footer &&
        !DrawBand(window, print, ELEMENT_SHEET_FOOTER, RECT{area.left, footerTop, area.right, height}, true, finishing))
        return 0;
    if (!finishing)
        return 1;
    RECT margins[4] = {{0, 0, area.left, height}, {area.right, 0, width, height}, {}, {}};
    if (header < area.top)
        margins[2] = RECT{area.left, header, area.right, area.top};
    if (area.bottom < footerTop)
        margins[3] = RECT{area.left, area.bottom, area.right, footerTop};
    for (const RECT &m : margins)
        if (!FillWithElement(print, ELEMENT_SHEET_MARGINS, ELEMENT_OBJECT_PAGE, 0, m))
            return 0;
    const PAPER *paper = dispatcher->pPaper;
    int32_t across = paper ? std::max(paper->nColumns, 1) : 1, down = paper ? std::max(paper->nRows, 1) : 1;
    int32_t cellWidth = (area.right - area.left) / across, cellHeight = (area.bottom - area.top) / down;
    const RECT g = gutters ? *gutters : RECT{};
    for (int32_t c = 0; c < across; ++c) {
        int32_t x = area.left + c * cellWidth;
        if (!FillWithElement(print, ELEMENT_PAGE_FRAME, ELEMENT_OBJECT_PAGE, 0,
                             RECT{x, area.top, x + g.left, area.bottom}) ||
            !FillWithElement(print, ELEMENT_PAGE_FRAME, ELEMENT_OBJECT_PAGE, 0,
                             RECT{x + cellWidth - g.right, area.top, x + cellWidth, area.bottom}))
            return 0;
    }
    for (int32_t r = 0; r < down; ++r) {
        int32_t y = area.top + r * cellHeight;
        if (!FillWithElement(print, ELEMENT_PAGE_FRAME, ELEMENT_OBJECT_PAGE, 0,
                             RECT{area.left, y, area.right, y + g.top}) ||
            !FillWithElement(print, ELEMENT_PAGE_FRAME, ELEMENT_OBJECT_PAGE, 0,
                             RECT{area.left, y + cellHeight - g.bottom, area.right, y + cellHeight}))
            return 0;
    }
    return 1;
}

int32_t RepPrintPageSpecificElements(HWND window, PDISPATCHERINFO dispatcher, RECT *page, BOOL finishing) {
    PPRINTDEF print = dispatcher ? dispatcher->pPrintDef : nullptr;
    if (!print || print->bNoElements)
        return 1;
    if (!ClipTo(print, *page))
        return 0;
    for (uint32_t title : {ELEMENT_TITLE1, ELEMENT_TITLE2}) {
        int32_t h = BandHeight(print, title, false);
        if (h &&
            !DrawBand(window, print, title, RECT{page->left, page->top, page->right, page->top + h}, false, finishing))
            return 0;
        page->top = std::min(page->top + h, page->bottom);
    }
    int32_t h = BandHeight(print, ELEMENT_PAGE_FOOTER, true);
    if (h && !DrawBand(window, print, ELEMENT_PAGE_FOOTER,
                       RECT{page->left, page->bottom - h, page->right, page->bottom}, false, finishing))
        return 0;
    page->bottom = std::max(page->bottom - h, page->top);
    return 1;
}

int32_t PrintFrameLayout(RECT *rect, PPRINTDEF print) {
    int32_t w = kLayoutFrameLines * PrintGetLineWidth(print), h = kLayoutFrameLines * PrintGetLineHeight(print);
    RECT &r = *rect;
    const RECT strips[] = {{r.left, r.top, r.left + w, r.bottom},
                           {r.right - w, r.top, r.right, r.bottom},
                           {r.left + w, r.top, r.right - w, r.top + h},
                           {r.left + w, r.bottom - h, r.right - w, r.bottom}};
    for (const RECT &s : strips)
        if (!FillWithElement(print, ELEMENT_PAGE_FRAME, ELEMENT_OBJECT_PAGE, 0, s))
            return 0;
    r = RECT{r.left + w, r.top + h, r.right - w, r.bottom - h};
    return 1;
}

bool ClipTo(PPRINTDEF print, const RECT &r) {
    HRGN region = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    bool ok = region && SelectClipRgn(print->hdcDraw, region) != ERROR;
    if (region)
        DeleteObject(region);
    return ok || PlReportError(kErrDevice);
}
