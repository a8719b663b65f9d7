// The drawing tools of printed pages, part two: text in rectangles (drawn
// at once, or kept as a text record on a metafile page for the spooler to
// draw on the printer), dotted and dashed horizontal lines drawn as runs of
// characters, and screen bitmaps at the printer's scale.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "book/print/print_private.h"
#include "platform/base/lstr.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr size_t kMaxDots = 100; // dots per text call
constexpr int32_t kLineFontPoints = 6;
constexpr int kPercent = 100;

bool Aborted(PPRINTDEF print) { return print && print->bAbort; }

bool IsMetafile(HDC dc) { return GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE; }

// The text record of a metafile page: NUL-ended strings "1583", the count,
// the text, the rectangle's four sides and the format, in a zero-filled
// block of at least count + 51 bytes.
int32_t SendTextRecord(HDC dc, LPCSTR text, size_t n, const RECT &r, UINT format) {
    std::string strings = std::to_string(PRINT_TEXT_RECORD);
    strings.push_back(0);
    strings += std::to_string(n);
    strings.push_back(0);
    strings.append(text, n);
    strings.push_back(0);
    for (long v : {long{r.left}, long{r.top}, long{r.right}, long{r.bottom}, static_cast<long>(format)}) {
        strings += std::to_string(v);
        strings.push_back(0);
    }
    // Large numbers would not fit the usual size; the block grows for them.
    size_t size = std::max(n + PRINT_TEXT_RECORD_EXTRA, strings.size());
    HGLOBAL block = PrintGlobalAlloc(size);
    auto *data = block ? static_cast<char *>(GlobalLock(block)) : nullptr;
    if (!data) {
        PrintGlobalFree(block);
        return 0;
    }
    std::memcpy(data, strings.data(), strings.size());
    int32_t ok = Escape(dc, MFCOMMENT, static_cast<INT>(size), data, nullptr) > 0 ? 1 : PlReportError(kErrDevice);
    GlobalUnlock(block);
    PrintGlobalFree(block);
    return ok;
}

// Steps 5, 7 and 8 of the text tools on a prepared text of n characters.
int32_t DrawPrepared(HDC dc, LPCSTR text, size_t n, RECT *rect, UINT format, PPRINTDEF print, bool skipEmpty) {
    if (format & DT_CALCRECT) {
        if (n == 0) {
            rect->bottom = rect->top;
            return 1;
        }
        DrawTextA(print ? print->hdcPrinter : dc, text, static_cast<INT>(n), rect, format);
        rect->right += 1;
        return 1;
    }
    if (n == 0 && skipEmpty)
        return 1;
    if (IsMetafile(dc))
        return SendTextRecord(dc, text, n, *rect, format);
    DrawTextA(dc, text, static_cast<INT>(n), rect, format);
    return 1;
}

// The characters of a text the tools take: count of them (-1: up to the
// zero), never past the zero.
size_t TextLength(LPCSTR text, int32_t count) {
    if (!text)
        return 0;
    return count < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(count));
}

} // namespace

int32_t PrintDrawText(HDC dc, LPCSTR text, int32_t count, RECT *rect, UINT format, PPRINTDEF print) {
    if (Aborted(print))
        return 1;
    if (print && print->dwLayoutOption8)
        format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE;
    size_t n = TextLength(text, count);
    auto *copy = static_cast<char *>(PrintAlloc(n + 1));
    if (!copy)
        return 0;
    if (n)
        std::memcpy(copy, text, n);
    if (format & DT_SINGLELINE)
        n = std::strcspn(copy, "\r\n");
    SetBkMode(dc, TRANSPARENT);
    int32_t result = DrawPrepared(dc, copy, n, rect, format, print, true);
    PrintFree(copy);
    return result;
}

int32_t PrintDrawTextX(HDC dc, LPCSTR text, int32_t count, RECT *rect, UINT format, PPRINTDEF print) {
    if (Aborted(print))
        return 1;
    return DrawPrepared(dc, text ? text : "", TextLength(text, count), rect, format, print, false);
}

int32_t PrintDrawStyledHLine(HDC dc, int32_t x1, int32_t x2, int32_t y, HBRUSH brush, PPRINTDEF print, int32_t style) {
    if (Aborted(print))
        return 1;
    if (style != PRINT_LINE_DOTTED && style != PRINT_LINE_DASHED)
        return 1;
    HDC printer = print ? print->hdcPrinter : HDC();
    HFONT font = PrintGetCachedElementFont(ELEMENT_LINEFONT_KIND, ELEMENT_LINEFONT_OBJECT, 0, print);
    bool owned = false;
    if (!font) {
        font = PrintCreateFont(printer, "Arial", kLineFontPoints, 0, FALSE, print);
        if (!font)
            return PlReportError(kErrDevice);
        owned = !PrintCacheElementFont(font, ELEMENT_LINEFONT_KIND, ELEMENT_LINEFONT_OBJECT, 0, print);
    }
    LOGBRUSH lb{BS_SOLID, 0, 0};
    if (brush)
        GetObjectA(brush, sizeof lb, &lb);
    COLORREF oldColour = PrintSetTextColor(dc, lb.lbColor, print);
    HGDIOBJ oldPage = PrintSelectFont(dc, font, print);
    HGDIOBJ oldPrinter = SelectObject(printer, font);
    int32_t result = 0;
    TEXTMETRICA tm{};
    SIZE mark{0, 0};
    const char *markText = style == PRINT_LINE_DOTTED ? "." : "_";
    if (oldPage && oldPrinter && GetTextMetricsA(printer, &tm) && GetTextExtentPoint32A(printer, markText, 1, &mark)) {
        int32_t baseline = y + PrintGetLineHeight(print);
        RECT clip{x1, baseline - tm.tmHeight, x2, baseline + tm.tmHeight};
        int32_t w = std::max<int32_t>(mark.cx, 1);
        if (style == PRINT_LINE_DOTTED) {
            int32_t n = (x2 - x1) / w + 1;
            auto *run = static_cast<char *>(PrintAlloc(kMaxDots + 1));
            if (run) {
                std::memset(run, '.', kMaxDots);
                UINT oldAlign = SetTextAlign(dc, TA_BASELINE);
                for (int32_t at = 0; at < n; at += static_cast<int32_t>(kMaxDots)) {
                    auto piece = static_cast<UINT>(std::min<int32_t>(n - at, static_cast<int32_t>(kMaxDots)));
                    ExtTextOutA(dc, x1 + at * w, baseline, ETO_CLIPPED, &clip, run, piece, nullptr);
                }
                SetTextAlign(dc, oldAlign);
                PrintFree(run);
                result = 1;
            }
        } else {
            int32_t step = std::max<int32_t>((w / 2) * 3, 1);
            int32_t n = (x2 - x1) / step + 1;
            auto *run = static_cast<char *>(PrintAlloc(static_cast<size_t>(std::max(n, 0)) + 1));
            if (run) {
                std::memset(run, '_', static_cast<size_t>(std::max(n, 0)));
                SetTextAlign(dc, TA_BOTTOM);
                SetTextCharacterExtra(dc, step / 2);
                if (n > 0)
                    ExtTextOutA(dc, x1, baseline, ETO_CLIPPED, &clip, run, static_cast<UINT>(n), nullptr);
                SetTextAlign(dc, 0);
                SetTextCharacterExtra(dc, 0);
                PrintFree(run);
                result = 1;
            }
        }
    } else if (!oldPage || !oldPrinter) {
        PlReportError(kErrDevice);
    }
    if (oldPrinter)
        SelectObject(printer, oldPrinter);
    if (oldPage)
        PrintSelectFont(dc, oldPage, print);
    PrintSetTextColor(dc, oldColour, print);
    if (owned)
        DeleteObject(font);
    return result;
}

int32_t PrintBlt(HDC dc, const RECT *rect, HBITMAP bitmap, COLORREF transparent, PPRINTDEF print, BOOL measureOnly) {
    if (Aborted(print))
        return 1;
    HDC printer = print ? print->hdcPrinter : HDC();
    if (!printer || GetDeviceCaps(printer, TECHNOLOGY) == DT_PLOTTER || !print->dwLayoutOption1)
        return 0;
    BITMAP bm{};
    if (GetObjectA(bitmap, sizeof bm, &bm) != sizeof bm)
        return PlReportError(kErrDevice), -1;
    HDC screen = GetDC(HWND());
    if (!screen)
        return PlReportError(kErrDevice), -1;
    int32_t scale = print->pDispatcher && print->pDispatcher->pPaper && print->pDispatcher->pPaper->nScale
                        ? print->pDispatcher->pPaper->nScale
                        : kPercent;
    int32_t w = MulDiv(MulDiv(bm.bmWidth, GetDeviceCaps(printer, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSX)), scale,
                       kPercent);
    int32_t h = MulDiv(MulDiv(bm.bmHeight, GetDeviceCaps(printer, LOGPIXELSY), GetDeviceCaps(screen, LOGPIXELSY)),
                       scale, kPercent);
    int32_t packed = MAKELONG(w, h);
    if (measureOnly) {
        ReleaseDC(HWND(), screen);
        return packed;
    }
    int32_t result = -1;
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP copy = memory ? CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight) : HBITMAP();
    HGDIOBJ old = copy ? SelectObject(memory, copy) : HGDIOBJ();
    if (!old) {
        PlReportError(kErrDevice);
    } else {
        PatBlt(memory, 0, 0, bm.bmWidth, bm.bmHeight, WHITENESS);
        RECT all{0, 0, bm.bmWidth, bm.bmHeight};
        bool drawn = PlDrawTransparentBitmap(memory, &all, bitmap, HBITMAP(), transparent) != 0;
        SelectObject(memory, old);
        // The device-independent picture: 24-bit rows, bottom up.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = bm.bmWidth;
        info.bmiHeader.biHeight = bm.bmHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        size_t stride = (static_cast<size_t>(bm.bmWidth) * 3 + 3) / 4 * 4;
        std::vector<uint8_t> bits(stride * static_cast<size_t>(bm.bmHeight));
        result = 0;
        if (drawn && GetDIBits(memory, copy, 0, static_cast<UINT>(bm.bmHeight), bits.data(), &info, DIB_RGB_COLORS) ==
                         bm.bmHeight) {
            int32_t x = rect->left + (rect->right - rect->left - w) / 2;
            int32_t y = rect->top + (rect->bottom - rect->top - h) / 2;
            if (StretchDIBits(dc, x, y, w, h, 0, 0, bm.bmWidth, bm.bmHeight, bits.data(), &info, DIB_RGB_COLORS,
                              SRCCOPY) > 0)
                result = packed;
        }
    }
    if (copy)
        DeleteObject(copy);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(HWND(), screen);
    return result;
}
