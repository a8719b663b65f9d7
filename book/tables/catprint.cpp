// The print painters of an entry's categories: the category a row is
// filed under, the list as text (names joined by the separator and a
// blank) and its measuring pass, and the symbols, scaled from the screen's
// cells to the printer's resolution. They draw on the print definition's
// output device and measure on its measuring device.
#include <algorithm>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/container.h"
#include "alm32b/print.h"
#include "book/common/common.h"
#include "book/tables/categories_private.h"
#include "book/tables/tables_private.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kPrintSingleLine = 0x20, kPrintCalcRect = 0x400, kPrintRightAlign = 0x2, kPrintNoPrefix = 0x800;
constexpr uint16_t kPrintWidthFromContent = 0x100;
constexpr int kLastSymbol = 88;
constexpr uint32_t kPrintErrContext = 6;

MEMREC *EntryOf(const OBJECTDATA *d) { return reinterpret_cast<MEMREC *>(d->record); }

bool Measuring(const OBJECTDATA *d) { return (d->flags & CONTAINER_MEASURE) != 0; }

HFONT ColumnFont(PCONTAINERCREATE e, PPRINTDEF print) {
    return PrintCreateElementFont(static_cast<uint32_t>(std::max(e->font, 0)), print->dwObjectId, 0, print);
}

// The measuring shortcut: one line of the column's font, nothing drawn.
bool PrintMeasuredOneLine(PCONTAINERCREATE e, PPRINTDEF print, POBJECTDATA d) {
    if (!Measuring(d) || (e->size & kPrintWidthFromContent) || !((e->textFlags & kPrintSingleLine) || e->param1 <= 1))
        return false;
    HFONT font = ColumnFont(e, print);
    d->rect.bottom = d->rect.top + PrintGetFontSpacing(font, print);
    if (font)
        PrintDeleteFont(font, print);
    return true;
}

// Prints (or, measuring, sizes) text on dc in the column's font and colours.
BOOL PrintColumnText(HDC dc, PCONTAINERCREATE e, PPRINTDEF print, POBJECTDATA d, const std::string &text,
                     uint32_t flags, bool measuring) {
    SAVEDDC saved{};
    ContainerSetupDC(dc, e, &saved);
    HFONT font = ColumnFont(e, print);
    HGDIOBJ old = font ? PrintSelectFont(dc, font, print) : HGDIOBJ();
    RECT box = d->rect;
    PrintDrawText(dc, text.c_str(), -1, &box, flags | (measuring ? kPrintCalcRect : 0), print);
    if (measuring) {
        d->rect.right = box.right;
        d->rect.bottom = box.bottom;
    }
    if (old)
        SelectObject(dc, old);
    if (font)
        PrintDeleteFont(font, print);
    ContainerResetDC(dc, e, &saved);
    return TRUE;
}

// The row's names joined for print; false when the row cannot be read.
bool PrintedList(POBJECTDATA d, PCONTAINERCREATE e, std::string *text) {
    std::vector<std::string> names;
    if (!CategoryRowNames(d, e, &names))
        return false;
    text->clear();
    for (const std::string &name : names)
        *text += (text->empty() ? std::string() : std::string(1, PlGetListSeparator()) + " ") + name;
    return true;
}

// What the list painters share: the element and the text, or the result
// when that is all (nothing to print, the one-line shortcut, a failure).
bool ListPrintText(PPRINTDEF print, POBJECTDATA d, PCONTAINERCREATE *element, std::string *text, BOOL *done) {
    PCONTAINERCREATE e = d ? ContainerElement(d) : nullptr;
    *element = e;
    *done = FALSE;
    if (!e || !print || !EntryOf(d) || !RsGetField(EntryOf(d), static_cast<uint32_t>(std::max(e->field, 0))))
        return false;
    *done = TRUE;
    if (CategoryNames(EntryOf(d), e->field).empty() || PrintMeasuredOneLine(e, print, d))
        return false;
    *done = FALSE;
    return PrintedList(d, e, text);
}

} // namespace

BOOL CALLBACK Book_ContainerCategoryIndexPrint(uintptr_t, PPRINTDEF print, POBJECTDATA d) {
    PCONTAINERCREATE e = d ? ContainerElement(d) : nullptr;
    if (!e || !print || !EntryOf(d) || e->field < 0)
        return FALSE;
    if (PrintMeasuredOneLine(e, print, d))
        return TRUE;
    const auto k = static_cast<uint32_t>(ContainerParameter(d));
    LPCSTR value = RsGetListItem(EntryOf(d), static_cast<uint32_t>(e->field), k);
    if (!value && !(k == 0 && CategoryNames(EntryOf(d), e->field).empty()))
        return FALSE;
    if (!value || !*value)
        return TRUE; // filed under none: nothing printed
    const bool measuring = Measuring(d);
    return PrintColumnText(measuring ? print->hdcPrinter : print->hdcDraw, e, print, d, value, e->textFlags, measuring);
}

BOOL CALLBACK Book_ContainerCategoryListPrint(uintptr_t, PPRINTDEF print, POBJECTDATA d) {
    PCONTAINERCREATE e = nullptr;
    std::string text;
    BOOL done = FALSE;
    if (!ListPrintText(print, d, &e, &text, &done))
        return done;
    const bool measuring = Measuring(d);
    uint32_t flags = e->textFlags | kPrintNoPrefix;
    if (!measuring && (flags & kPrintRightAlign)) {
        // Wider than the cell, the start of the text shows.
        RECT probe = d->rect;
        PrintDrawText(print->hdcPrinter, text.c_str(), -1, &probe, flags | kPrintCalcRect, print);
        if (probe.right - probe.left > d->rect.right - d->rect.left)
            flags &= ~kPrintRightAlign;
    }
    return PrintColumnText(measuring ? print->hdcPrinter : print->hdcDraw, e, print, d, text, flags, measuring);
}

BOOL CALLBACK Book_ContainerCategoryListPrintCalc(uintptr_t, PPRINTDEF print, POBJECTDATA d) {
    PCONTAINERCREATE e = nullptr;
    std::string text;
    BOOL done = FALSE;
    if (!ListPrintText(print, d, &e, &text, &done))
        return done;
    return PrintColumnText(print->hdcPrinter, e, print, d, text, e->textFlags | kPrintNoPrefix, true);
}

BOOL CALLBACK Book_ContainerCategorySymbolPrint(HWND window, PPRINTDEF print, POBJECTDATA d) {
    PCONTAINERCREATE e = d ? ContainerElement(d) : nullptr;
    if (!e || !print)
        return FALSE;
    if (!print->dwLayoutOption1)
        return TRUE; // pictures are not printed
    CategorySymbolCells cells;
    if (!CategorySymbols(window, &cells))
        return FALSE;
    std::vector<int32_t> symbols;
    for (const std::string &name : CategoryNames(EntryOf(d), e->field)) {
        const int32_t symbol = Comcat_GetSymbol(window, name.c_str());
        if (symbol >= 1 && symbol <= kLastSymbol)
            symbols.push_back(symbol);
    }
    PlClearError();
    // The screen's cell at the printer's resolution.
    HDC screen = GetDC(window);
    if (!screen)
        return FALSE;
    const int width =
        MulDiv(cells.width, GetDeviceCaps(print->hdcPrinter, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSX));
    const int height =
        MulDiv(cells.height, GetDeviceCaps(print->hdcPrinter, LOGPIXELSY), GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(window, screen);
    if (Measuring(d)) {
        d->rect.right = d->rect.left + static_cast<int>(symbols.size()) * width;
        d->rect.bottom = d->rect.top + height;
        return TRUE;
    }
    HWND book = BookGetBookWindow(window);
    HDC memory = BookGetCompatibleDC(book ? book : window);
    HDC cell = memory ? CreateCompatibleDC(memory) : HDC();
    if (!cell)
        return PlReportError(kPrintErrContext, "symbols") != 0 && false;
    bool ok = true;
    int x = d->rect.left;
    for (int32_t symbol : symbols) {
        HBITMAP copy = CreateCompatibleBitmap(memory, cells.width, cells.height);
        HGDIOBJ oldCell = copy ? SelectObject(cell, copy) : HGDIOBJ();
        HGDIOBJ oldPicture = oldCell ? SelectObject(memory, cells.picture) : HGDIOBJ();
        if (!oldPicture) {
            if (oldCell)
                SelectObject(cell, oldCell);
            if (copy)
                DeleteObject(copy);
            ok = false;
            break;
        }
        BitBlt(cell, 0, 0, cells.width, cells.height, memory, (symbol - 1) % 8 * cells.width,
               (symbol - 1) / 8 * cells.height, SRCCOPY);
        SelectObject(memory, oldPicture);
        const COLORREF clear = GetPixel(cell, 0, 0);
        SelectObject(cell, oldCell);
        const RECT at{x, d->rect.top, x + width, d->rect.top + height};
        PrintBlt(print->hdcDraw, &at, copy, clear, print, FALSE);
        DeleteObject(copy);
        x += width;
    }
    DeleteDC(cell);
    return ok ? TRUE : (PlReportError(kPrintErrContext, "symbols") != 0 && false);
}
