// The painters with which containers show an entry's categories on screen:
// the category a row is filed under, the list as text, and the symbols one
// cell apart. The list is read with its size checked against the value;
// a symbol outside the 8 x 11 cells of the symbols picture draws nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/container.h"
#include "book/common/common.h"
#include "book/tables/categories_private.h"
#include "book/tables/tables_private.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

MEMREC *RecordOf(const OBJECTDATA *d) { return reinterpret_cast<MEMREC *>(d->record); }

constexpr uint32_t kStockSymbols = 120;
constexpr int kSymbolColumns = 8, kSymbolRows = 11, kSymbolsLast = kSymbolColumns * kSymbolRows;
constexpr uint32_t kSingleLine = 0x20, kCalcRect = 0x400, kRightAlign = 0x2, kNoPrefix = 0x800;
constexpr uint16_t kWidthFromContent = 0x100;
constexpr UINT kStrNoCategory = 1511;
constexpr uint32_t kErrContext = 6;

BOOL SymbolPaint(HWND window, HDC dc, POBJECTDATA d, bool cellWhenEmpty) {
    PCONTAINERCREATE e = d ? ContainerElement(d) : nullptr;
    if (!e)
        return FALSE;
    const std::vector<std::string> names = CategoryNames(RecordOf(d), e->field);
    const bool measuring = (d->flags & CONTAINER_MEASURE) != 0;
    CategorySymbolCells cells;
    if (names.empty()) {
        if (!(measuring && cellWhenEmpty))
            return TRUE;
        if (!CategorySymbols(window, &cells))
            return FALSE;
        d->rect.right = d->rect.left + cells.width;
        d->rect.bottom = d->rect.top + cells.height;
        return TRUE;
    }
    if (!CategorySymbols(window, &cells))
        return FALSE;
    std::vector<int32_t> symbols;
    bool any = false;
    for (const std::string &name : names) {
        symbols.push_back(Comcat_GetSymbol(window, name.c_str()));
        any = any || symbols.back() != -1;
    }
    PlClearError();
    if (measuring) {
        if (any) {
            d->rect.right = d->rect.left + static_cast<int>(names.size()) * cells.width;
            d->rect.bottom = d->rect.top + cells.height;
        }
        return TRUE;
    }
    // One slot a name, whether or not it has a symbol.
    int x = d->rect.left;
    for (int32_t symbol : symbols) {
        DrawCategorySymbol(window, dc, cells, symbol, x, d->rect.top, 0);
        x += cells.width;
    }
    return TRUE;
}

// The measuring shortcut of the text painters: one line of the column's
// font, nothing drawn.
bool MeasuredOneLine(HWND window, PCONTAINERCREATE e, POBJECTDATA d) {
    if (!(d->flags & CONTAINER_MEASURE) || (e->size & kWidthFromContent) ||
        !((e->textFlags & kSingleLine) || e->param1 <= 1))
        return false;
    const TEXTMETRICA *tm = BookGetTextMetrics(window, static_cast<uint32_t>(std::max(e->font, 0)));
    if (tm)
        d->rect.bottom = d->rect.top + tm->tmHeight + tm->tmExternalLeading;
    return true;
}

// Draws (or measures) text with the column's colours and font.
BOOL PaintColumnText(HWND window, HDC dc, PCONTAINERCREATE e, POBJECTDATA d, const std::string &text, bool list) {
    SAVEDDC saved{};
    ContainerSetupDC(dc, e, &saved);
    HFONT strike{};
    HGDIOBJ font{};
    if (e->font > 0) {
        if (e->drawFlags & CD_STRIKEOUT)
            font = strike = Book_CreateStrikeoutFont(window, e->font);
        else
            font = BookGetStockObject(window, static_cast<uint32_t>(e->font));
    }
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    if (font && !old) {
        ContainerResetDC(dc, e, &saved);
        if (strike)
            DeleteObject(strike);
        return PlReportError(kErrContext, "font");
    }
    uint32_t flags = e->textFlags | (list ? kNoPrefix : 0);
    const bool measuring = (d->flags & CONTAINER_MEASURE) != 0;
    if (measuring)
        flags |= kCalcRect;
    if (list && !measuring && (flags & kRightAlign)) {
        // Wider than the cell, the start of the text shows.
        RECT probe = d->rect;
        BookDrawText(dc, text.c_str(), -1, &probe, flags | kCalcRect, FALSE);
        if (probe.right - probe.left > d->rect.right - d->rect.left)
            flags &= ~kRightAlign;
    }
    RECT box = d->rect;
    BookDrawText(dc, text.c_str(), -1, &box, flags, (d->flags & CONTAINER_EMPTYLINE) ? TRUE : FALSE);
    if (measuring) {
        d->rect.right = box.right;
        d->rect.bottom = box.bottom;
        const TEXTMETRICA *tm = BookGetTextMetrics(window, static_cast<uint32_t>(std::max(e->font, 0)));
        if (!list && e->param1 > 1 && tm)
            d->rect.bottom =
                std::min<LONG>(d->rect.bottom, d->rect.top + e->param1 * (tm->tmHeight + tm->tmExternalLeading));
    }
    if (old)
        SelectObject(dc, old);
    if (strike)
        DeleteObject(strike);
    ContainerResetDC(dc, e, &saved);
    return TRUE;
}

} // namespace

std::vector<std::string> CategoryNames(MEMREC *record, int32_t field) {
    std::vector<std::string> names;
    if (!record || field < 0)
        return names;
    const auto *bytes = static_cast<const char *>(RsGetField(record, static_cast<uint32_t>(field)));
    const int32_t size = RsGetFieldSize(record, static_cast<uint32_t>(field));
    for (int32_t at = 0; bytes && at < size && bytes[at];) {
        int32_t end = at;
        while (end < size && bytes[end])
            ++end;
        if (end == size)
            break; // a name without its end: the rest is not read
        names.emplace_back(bytes + at, static_cast<size_t>(end - at));
        at = end + 1;
    }
    return names;
}

bool CategoryRowNames(POBJECTDATA d, PCONTAINERCREATE e, std::vector<std::string> *names) {
    *names = CategoryNames(RecordOf(d), e->field);
    if (RsGetRecordOrderField(RecordOf(d)) != static_cast<uint32_t>(e->field))
        return true;
    const auto k = static_cast<uint32_t>(ContainerParameter(d));
    if (!RsGetListItem(RecordOf(d), static_cast<uint32_t>(e->field), k) || k >= names->size())
        return false;
    names->erase(names->begin() + k);
    return true;
}

bool CategorySymbols(HWND window, CategorySymbolCells *cells) {
    // A list of a dialog answers for the book's window.
    HWND book = BookGetBookWindow(window);
    cells->picture = HBITMAP::FromValue(BookGetStockObject(book ? book : window, kStockSymbols).Value());
    BITMAP info{};
    if (!cells->picture || !GetObjectA(cells->picture, sizeof info, &info))
        return PlReportError(kErrContext, "symbols") != 0 && false;
    cells->width = info.bmWidth / kSymbolColumns;
    cells->height = info.bmHeight / kSymbolRows;
    return cells->width > 0 && cells->height > 0;
}

void DrawCategorySymbol(HWND window, HDC dc, const CategorySymbolCells &cells, int32_t n, int x, int y, int offset) {
    if (n < 1 || n > kSymbolsLast)
        return;
    HWND book = BookGetBookWindow(window);
    HDC memory = BookGetCompatibleDC(book ? book : window);
    HGDIOBJ old = memory ? SelectObject(memory, cells.picture) : HGDIOBJ();
    if (!old) {
        PlReportError(kErrContext, "symbols");
        return;
    }
    const int sx = (n - 1) % kSymbolColumns * cells.width, sy = (n - 1) / kSymbolColumns * cells.height;
    const COLORREF clear = GetPixel(memory, sx, sy);
    PlTransparentBlt(dc, x, y, cells.width, cells.height, memory, sx + offset, sy, clear);
    SelectObject(memory, old);
}

BOOL CALLBACK Book_ContainerCategorySymbolPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    return SymbolPaint(window, dc, d, false);
}

BOOL CALLBACK Book_ContainerCategorySymbolPaint2(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    return SymbolPaint(window, dc, d, true);
}

BOOL CALLBACK Book_ContainerCategoryListPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = d ? ContainerElement(d) : nullptr;
    if (!e || !RecordOf(d) || !RsGetField(RecordOf(d), static_cast<uint32_t>(std::max(e->field, 0))))
        return FALSE;
    if (CategoryNames(RecordOf(d), e->field).empty())
        return TRUE;
    if (MeasuredOneLine(window, e, d))
        return TRUE;
    std::vector<std::string> names;
    if (!CategoryRowNames(d, e, &names))
        return FALSE;
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : std::string(1, PlGetListSeparator())) + name;
    return PaintColumnText(window, dc, e, d, text, true);
}

BOOL CALLBACK Book_ContainerCategoryIndexPaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA d) {
    PCONTAINERCREATE e = d ? ContainerElement(d) : nullptr;
    if (!e || !RecordOf(d) || e->field < 0)
        return FALSE;
    if (MeasuredOneLine(window, e, d))
        return TRUE;
    const auto k = static_cast<uint32_t>(ContainerParameter(d));
    LPCSTR value = RsGetListItem(RecordOf(d), static_cast<uint32_t>(e->field), k);
    // The one row of an entry with no categories is filed under none.
    if (!value && k == 0 && RsGetField(RecordOf(d), static_cast<uint32_t>(e->field)) &&
        CategoryNames(RecordOf(d), e->field).empty())
        value = "";
    if (!value)
        return FALSE;
    return PaintColumnText(window, dc, e, d, *value ? std::string(value) : BookLoadText(kStrNoCategory), false);
}
