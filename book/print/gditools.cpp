// The drawing tools of printed pages, part one: fonts, selecting, colours,
// brushes (solid, and pattern brushes standing in for colours on a
// monochrome job), filled rectangles and the hairlines and frames made of
// them, and frame borders.
//
// Every tool works on the page DC it is given and takes metrics,
// resolution and technology from the print definition's printer DC, never
// from the page DC, which may be a metafile. With the job's abort flag set
// every drawing tool answers 1 at once, so that a cancelled job unwinds
// through its normal paths.
#include <algorithm>
#include <cstring>

#include "alm32b/globals.h"
#include "book/print/print_private.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"
#include "platform/gdi/printer.h"
#include "platform/user/icon.h"

namespace {

constexpr int kPointsPerInch = 72;
constexpr int kPercent = 100;
constexpr LONG kBold = 700, kNormal = 400;
constexpr LONG kRotated = 900;
constexpr COLORREF kBlack = 0x000000, kWhite = 0xFFFFFF, kSilver = 0xC0C0C0, kGray = 0x808080;
constexpr BYTE kSymbolCharset = 2;
constexpr int32_t kPatternBlack = 0, kPatternGrey = 2;
constexpr int32_t kGreySilver = 10, kGreyGray = 20;
constexpr size_t kPatternRectSize = 24;

// The character set of a face on this system's code page.
BYTE Charset(LPCSTR face) {
    if (face && lstrcmpiA(face, "WingDings") == 0)
        return kSymbolCharset;
    struct PageSet {
        uint32_t page;
        BYTE set;
    };
    static const PageSet kSets[] = {{1250, 238}, {1251, 204}, {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178}};
    uint32_t page = PlGetCodePage(FALSE);
    for (const PageSet &s : kSets)
        if (s.page == page)
            return s.set;
    return 0;
}

// The first font of the face replaces the description being built; the
// description belongs to one call, so fonts may be made on several threads.
INT CALLBACK PrintEnumerateFont(const LOGFONTA *font, const TEXTMETRICA *, DWORD, LPARAM data) {
    *reinterpret_cast<LOGFONTA *>(data) = *font;
    return 0;
}

HDC PrinterDC(PPRINTDEF print) { return print ? print->hdcPrinter : HDC(); }

bool Aborted(PPRINTDEF print) { return print && print->bAbort; }

int32_t LineHeight(PPRINTDEF print) {
    PDISPATCHERINFO d = Dispatcher(print);
    return d ? d->cyThinLine : 1;
}
int32_t LineWidth(PPRINTDEF print) {
    PDISPATCHERINFO d = Dispatcher(print);
    return d ? d->cxThinLine : 1;
}

int32_t PaperScale(PPRINTDEF print) {
    PDISPATCHERINFO d = Dispatcher(print);
    return d && d->pPaper ? d->pPaper->nScale : 0;
}

bool IsPlotter(PPRINTDEF print) {
    HDC printer = PrinterDC(print);
    return printer && GetDeviceCaps(printer, TECHNOLOGY) == DT_PLOTTER;
}

// The colour a monochrome job prints as a pattern.
uint32_t PatternOf(COLORREF colour) {
    struct ColourPattern {
        COLORREF colour;
        uint32_t pattern;
    };
    static const ColourPattern kTable[] = {
        {0x808080, 0}, {0xC0C0C0, 1}, {0x0000FF, 2}, {0x00FF00, 3},  {0xFF0000, 4},  {0xFFFF00, 5},  {0x00FFFF, 6},
        {0xFF00FF, 7}, {0x000080, 8}, {0x008000, 9}, {0x800000, 14}, {0x808000, 11}, {0x008080, 12}, {0x800080, 13},
    };
    for (const ColourPattern &c : kTable)
        if (c.colour == colour)
            return c.pattern;
    return 0;
}

// The pattern-brush list of the job's dispatcher.
bool AppendPatternNode(PDISPATCHERINFO d, PPATTERNBRUSH node) {
    PPATTERNBRUSH tail = d->hPatternBrush;
    while (tail && tail->next)
        tail = tail->next;
    if (node == tail || node->prev || node->next)
        return PlReportError(kErrList) != 0;
    node->prev = tail;
    if (tail)
        tail->next = node;
    else
        d->hPatternBrush = node;
    return true;
}

void UnlinkPatternBrush(PDISPATCHERINFO d, HBRUSH brush) {
    for (PPATTERNBRUSH n = d ? d->hPatternBrush : nullptr; n; n = n->next) {
        if (n->hBrush != brush)
            continue;
        (n->prev ? n->prev->next : d->hPatternBrush) = n->next;
        if (n->next)
            n->next->prev = n->prev;
        PrintFree(n);
        return;
    }
}

// The pattern-rectangle escape: left, top, width, height, style, grey.
bool PatternRect(HDC dc, const RECT &r, int32_t style, int32_t grey) {
    uint8_t block[kPatternRectSize];
    const int32_t values[] = {r.left, r.top, r.right - r.left, r.bottom - r.top, style, grey};
    for (size_t i = 0; i < std::size(values); ++i)
        kst::StoreLE32(block + 4 * i, static_cast<uint32_t>(values[i]));
    return Escape(dc, DRAWPATTERNRECT, sizeof block, reinterpret_cast<LPCSTR>(block), nullptr) > 0;
}

HGDIOBJ SelectOn(HDC dc, HGDIOBJ object, PPRINTDEF) {
    if (GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE) {
        if (object != PRINT_SELECT_ANY)
            SelectObject(dc, object);
        return PRINT_SELECT_ANY;
    }
    HGDIOBJ old = SelectObject(dc, object);
    if (!old)
        PlReportError(kErrDevice);
    return old;
}

// The text colour (text) or background colour on the printer DC and the
// page DC; a monochrome job keeps every colour but black and white.
COLORREF SetColour(HDC dc, COLORREF colour, PPRINTDEF print, bool text) {
    HDC printer = PrinterDC(print);
    if (!ColourJob(print) && colour != kBlack && colour != kWhite)
        return text ? GetTextColor(printer) : GetBkColor(printer);
    auto set = [text, colour](HDC to) { return text ? SetTextColor(to, colour) : SetBkColor(to, colour); };
    COLORREF previous = set(printer);
    if (dc && dc != printer)
        set(dc);
    return previous;
}

} // namespace

bool ColourJob(PPRINTDEF print) {
    PDISPATCHERINFO d = Dispatcher(print);
    return !d || !d->pPrintInfo || d->pPrintInfo->bColour;
}

bool FontMetrics(PPRINTDEF print, HFONT font, TEXTMETRICA *metrics) {
    HDC printer = PrinterDC(print);
    HGDIOBJ old = printer && font ? SelectObject(printer, font) : HGDIOBJ();
    if (!old)
        return PlReportError(kErrFailed, "") != 0;
    BOOL ok = GetTextMetricsA(printer, metrics);
    SelectObject(printer, old);
    return ok != 0;
}

bool MeasureText(PPRINTDEF print, HFONT font, LPCSTR text, int32_t count, SIZE *size) {
    HDC printer = PrinterDC(print);
    HGDIOBJ old = printer && font ? SelectObject(printer, font) : HGDIOBJ();
    *size = SIZE{0, 0};
    if (!old)
        return PlReportError(kErrFailed, "") != 0;
    BOOL ok = GetTextExtentPoint32A(printer, text, count < 0 ? lstrlenA(text) : count, size);
    SelectObject(printer, old);
    return ok != 0;
}

HFONT PrintCreateFont(HDC dc, LPCSTR face, int32_t pointSize, uint32_t style, BOOL rotated, PPRINTDEF print) {
    int32_t height = MulDiv(pointSize, GetDeviceCaps(dc, LOGPIXELSY), kPointsPerInch);
    if (int32_t scale = PaperScale(print))
        height = MulDiv(scale, height, kPercent);
    LOGFONTA lf{};
    lstrcpynA(lf.lfFaceName, face ? face : "", sizeof lf.lfFaceName);
    lf.lfCharSet = Charset(face);
    if (lf.lfFaceName[0])
        EnumFontFamiliesA(dc, lf.lfFaceName, PrintEnumerateFont, reinterpret_cast<LPARAM>(&lf));
    lf.lfWeight = (style & PRINT_FONT_BOLD) ? kBold : kNormal;
    lf.lfItalic = (style & PRINT_FONT_ITALIC) ? 1 : 0;
    lf.lfUnderline = (style & PRINT_FONT_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (style & PRINT_FONT_STRIKEOUT) ? 1 : 0;
    lf.lfHeight = -height;
    lf.lfWidth = 0;
    lf.lfEscapement = lf.lfOrientation = rotated ? kRotated : 0;
    return CreateFontIndirectA(&lf);
}

int32_t Print_SetDefaultFont(PFONTINFO font) {
    *font = FONTINFO{};
    lstrcpynA(font->szFaceName, "Arial", sizeof font->szFaceName);
    font->nPointSize = 10;
    return 0;
}

int32_t PrintGetFontSpacing(HFONT font, PPRINTDEF print) {
    TEXTMETRICA tm;
    return font && FontMetrics(print, font, &tm) ? tm.tmHeight + tm.tmExternalLeading : 0;
}

int32_t PrintGetFontSpacingEx(HFONT font, PPRINTDEF print) {
    TEXTMETRICA tm;
    return font && FontMetrics(print, font, &tm) ? tm.tmHeight : 0;
}

int32_t PrintGetFontPointSize(HFONT font, PPRINTDEF print) {
    TEXTMETRICA tm;
    int32_t dpi = GetDeviceCaps(PrinterDC(print), LOGPIXELSY);
    if (!font || dpi <= 0 || !FontMetrics(print, font, &tm))
        return 0;
    return (tm.tmHeight * kPointsPerInch + dpi / 2) / dpi;
}

int32_t PrintGetFontMaxCharWidth(HFONT font, PPRINTDEF print) {
    TEXTMETRICA tm;
    return font && FontMetrics(print, font, &tm) ? tm.tmMaxCharWidth : 0;
}

BOOL PrintDeleteFont(HFONT font, PPRINTDEF print) {
    if (PrintIsElementFontCached(font, print))
        return TRUE;
    return DeleteObject(font);
}

BOOL PrintDeleteObject(HGDIOBJ object) { return DeleteObject(object); }

HGDIOBJ PrintSelectFont(HDC dc, HGDIOBJ font, PPRINTDEF print) { return SelectOn(dc, font, print); }
HGDIOBJ PrintSelectPen(HDC dc, HGDIOBJ pen, PPRINTDEF print) { return SelectOn(dc, pen, print); }
HGDIOBJ PrintSelectBrush(HDC dc, HGDIOBJ brush, PPRINTDEF print) { return SelectOn(dc, brush, print); }
HGDIOBJ PrintSelectBitmap(HDC dc, HGDIOBJ bitmap, PPRINTDEF print) { return SelectOn(dc, bitmap, print); }

COLORREF PrintGetTextColor(HDC, PPRINTDEF print) { return GetTextColor(PrinterDC(print)); }
COLORREF PrintGetBkColor(HDC, PPRINTDEF print) { return GetBkColor(PrinterDC(print)); }

COLORREF PrintSetTextColor(HDC dc, COLORREF colour, PPRINTDEF print) { return SetColour(dc, colour, print, true); }

COLORREF PrintSetBkColor(HDC dc, COLORREF colour, PPRINTDEF print) { return SetColour(dc, colour, print, false); }

HBRUSH PrintCreateSolidBrush(COLORREF colour, PPRINTDEF print) {
    if (!ColourJob(print) && colour != kBlack && colour != kWhite)
        return PrintCreatePatternBrush(PatternOf(colour), print);
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush)
        PlReportError(kErrDevice);
    return brush;
}

HBRUSH PrintCreatePatternBrush(uint32_t pattern, PPRINTDEF print) {
    auto id = static_cast<uint16_t>(PRINT_PATTERN_FIRST + pattern);
    HBITMAP bitmap = LoadBitmapA(g.hResources, MAKEINTRESOURCEA(id));
    if (!bitmap)
        return PlReportError(kErrDevice), HBRUSH();
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    if (!brush)
        return PlReportError(kErrDevice), HBRUSH();
    PDISPATCHERINFO d = Dispatcher(print);
    if (!d)
        return brush;
    auto *node = static_cast<PPATTERNBRUSH>(PrintAlloc(sizeof(PATTERNBRUSH)));
    if (node) {
        node->hBrush = brush;
        node->nPattern = pattern;
        if (AppendPatternNode(d, node))
            return brush;
        PrintFree(node);
    }
    DeleteObject(brush);
    return HBRUSH();
}

int32_t PrintDeleteBrush(HBRUSH brush, PPRINTDEF print) {
    if (!brush || PrintIsElementBrushCached(brush, print))
        return 0;
    DeleteObject(brush);
    UnlinkPatternBrush(Dispatcher(print), brush);
    return 0;
}

void PrintForgetPatternBrush(PDISPATCHERINFO dispatcher, HBRUSH brush) { UnlinkPatternBrush(dispatcher, brush); }

int32_t PrintGetLineWidth(PPRINTDEF print) { return LineWidth(print); }
int32_t PrintGetLineHeight(PPRINTDEF print) { return LineHeight(print); }

int32_t PrintFillRect(HDC dc, const RECT *rect, HBRUSH brush, PPRINTDEF print) {
    if (Aborted(print) || !rect || rect->left == rect->right || rect->top == rect->bottom)
        return 1;
    const RECT &r = *rect;
    if (IsPlotter(print)) {
        HBRUSH use = brush ? brush : CreateSolidBrush(kBlack);
        if (!use)
            return PlReportError(kErrDevice);
        HGDIOBJ old = SelectObject(dc, use);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, old);
        if (use != brush)
            DeleteObject(use);
        return 1;
    }
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    if (brush) {
        if (GetObjectA(brush, sizeof lb, &lb) != sizeof lb)
            return PlReportError(kErrDevice);
        if (lb.lbStyle != BS_SOLID)
            return FillRect(dc, rect, brush) ? 1 : 0;
        if (lb.lbColor == kWhite)
            return 1;
    }
    PDISPATCHERINFO d = Dispatcher(print);
    bool escape = d && d->bPatternRect;
    if (lb.lbColor == kBlack) {
        if (escape)
            PatternRect(dc, r, kPatternBlack, 0);
        else
            PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, BLACKNESS);
        return 1;
    }
    if (escape && (lb.lbColor == kSilver || lb.lbColor == kGray)) {
        PatternRect(dc, r, kPatternGrey, lb.lbColor == kSilver ? kGreySilver : kGreyGray);
        return 1;
    }
    HGDIOBJ old = PrintSelectBrush(dc, brush, print);
    if (!old)
        return 0;
    PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
    PrintSelectBrush(dc, old, print);
    return 1;
}

int32_t PrintDrawHLine(HDC dc, int32_t x1, int32_t x2, int32_t y, HBRUSH brush, PPRINTDEF print) {
    RECT r{x1, y, x2, y + LineHeight(print)};
    return PrintFillRect(dc, &r, brush, print);
}

int32_t PrintDrawVLine(HDC dc, int32_t y1, int32_t y2, int32_t x, HBRUSH brush, PPRINTDEF print) {
    RECT r{x, y1, x + LineWidth(print), y2};
    return PrintFillRect(dc, &r, brush, print);
}

int32_t PrintDrawStyledVLine(HDC dc, int32_t y1, int32_t y2, int32_t x, HBRUSH brush, PPRINTDEF print, int32_t style) {
    if (Aborted(print))
        return 1;
    // A line height of 0 would never advance.
    int32_t h = std::max(LineHeight(print), 1);
    int32_t dash = 0, step = 0;
    if (style == PRINT_LINE_DOTTED)
        dash = h, step = 2 * h;
    else if (style == PRINT_LINE_DASHED)
        dash = MulDiv(8 * h, 3, 4), step = 8 * h;
    else
        return 1;
    for (int32_t y = y1; y <= y2; y += step)
        if (!PrintDrawVLine(dc, y, std::min(y + dash, y2), x, brush, print))
            return 0;
    return 1;
}

int32_t PrintFrameRectSpecial(HDC dc, const RECT *rect, HBRUSH brush, PPRINTDEF print, uint32_t sides) {
    const RECT &r = *rect;
    int32_t lw = LineWidth(print), lh = LineHeight(print);
    if ((sides & PRINT_SIDE_TOP) && !PrintDrawHLine(dc, r.left, r.right, r.top, brush, print))
        return 0;
    if ((sides & PRINT_SIDE_BOTTOM) && !PrintDrawHLine(dc, r.left, r.right, r.bottom - lh, brush, print))
        return 0;
    if ((sides & PRINT_SIDE_LEFT) && !PrintDrawVLine(dc, r.top, r.bottom, r.left, brush, print))
        return 0;
    if ((sides & PRINT_SIDE_RIGHT) && !PrintDrawVLine(dc, r.top, r.bottom, r.right - lw, brush, print))
        return 0;
    return 1;
}

int32_t PrintFrameRect(HDC dc, const RECT *rect, HBRUSH brush, PPRINTDEF print) {
    return PrintFrameRectSpecial(dc, rect, brush, print,
                                 PRINT_SIDE_TOP | PRINT_SIDE_BOTTOM | PRINT_SIDE_LEFT | PRINT_SIDE_RIGHT);
}

int32_t PrintThickFrameRect(HDC dc, const RECT *rect, HBRUSH brush, PPRINTDEF print) {
    const RECT &r = *rect;
    int32_t w = 2 * LineWidth(print), h = 2 * LineHeight(print);
    const RECT bands[] = {{r.left, r.top, r.right, r.top + h},
                          {r.left, r.top, r.left + w, r.bottom},
                          {r.left, r.bottom - h, r.right, r.bottom},
                          {r.right - w, r.top, r.right, r.bottom}};
    for (const RECT &b : bands)
        if (!PrintFillRect(dc, &b, brush, print))
            return 0;
    return 1;
}

int32_t RepDrawFrameBorder(HDC dc, const RECT *rect, uint32_t type, PPRINTDEF print) {
    if (type == BORDER_NONE || type > BORDER_THICK)
        return 1;
    HBRUSH brush = PrintCreateElementBrush(ELEMENT_FRAME_BORDER, ELEMENT_OBJECT_PAGE, 0, print);
    const RECT &r = *rect;
    if (type == BORDER_THICK) {
        PrintThickFrameRect(dc, rect, brush, print);
    } else {
        PrintFrameRect(dc, rect, brush, print);
        if (type == BORDER_SHADOW && !Aborted(print)) {
            int32_t lw = LineWidth(print), lh = LineHeight(print);
            PrintDrawVLine(dc, r.top + lh, r.bottom + lh, r.right + lw, HBRUSH(), print);
            PrintDrawHLine(dc, r.left + lw, r.right + lw, r.bottom + lh, HBRUSH(), print);
        }
    }
    PrintDeleteBrush(brush, print);
    return 1;
}
