// Owner-drawn items of the category lists: a category with its symbol cell
// in front of its name, and the items of a symbol chooser (symbol numbers
// 0 to 88); their height fits a symbol cell and a line of the list's font.
#include <algorithm>
#include <cstring>
#include <string>

#include "alm32b/book.h"
#include "book/common/common.h"
#include "book/tables/categories_private.h"
#include "book/tables/tables_private.h"
#include "platform/gdi/gdi.h"
#include "platform/pm/presparam.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr UINT kStrNone = 1510;
constexpr UINT kTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX; // 0x824
constexpr int kTextGap = 5;
constexpr int kCategoryList = 113, kSymbolCombo = 115;
constexpr uint32_t kErrDevice = 5, kErrObject = 6;
constexpr uint32_t kFieldName = 2, kFieldSymbol = 3;
constexpr uint16_t kNoSymbol = 0xFFFF;

COLORREF EntryFieldColour() {
    const LONG rgb = WinQuerySysColor(HWND_DESKTOP, SYSCLR_ENTRYFIELD, 0);
    return rgb == CLR_ERROR ? GetSysColor(COLOR_WINDOW) : RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

HGDIOBJ FontOf(HWND window) {
    auto font = static_cast<uintptr_t>(SendMessageA(window, WM_GETFONT, 0, 0));
    return font ? HGDIOBJ::FromValue(static_cast<uint32_t>(font)) : GetStockObject(SYSTEM_FONT);
}

// The item's background and colours as the list draws them; what was
// there before into the saved values.
struct ItemLook {
    HBRUSH made{};
    COLORREF text = 0, back = 0;
    HGDIOBJ font{};
};

void Begin(HWND control, DRAWITEMSTRUCT *di, const RECT &box, ItemLook *saved) {
    HDC dc = di->hDC;
    const bool selected = (di->itemState & ODS_SELECTED) != 0;
    HBRUSH brush{};
    if (selected) {
        brush = saved->made = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    } else {
        HWND parent = GetParent(control);
        auto answered = static_cast<uintptr_t>(SendMessageA(parent, WM_CTLCOLORLISTBOX, static_cast<WPARAM>(dc.Value()),
                                                            static_cast<LPARAM>(control.Value())));
        brush = answered ? HBRUSH::FromValue(static_cast<uint32_t>(answered))
                         : (saved->made = CreateSolidBrush(EntryFieldColour()));
    }
    FillRect(dc, &box, brush);
    saved->text = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    saved->back = SetBkColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHT) : EntryFieldColour());
    saved->font = SelectObject(dc, FontOf(GetParent(control)));
}

void End(HDC dc, const ItemLook &saved) {
    if (saved.font)
        SelectObject(dc, saved.font);
    SetTextColor(dc, saved.text);
    SetBkColor(dc, saved.back);
    if (saved.made)
        DeleteObject(saved.made);
}

// The item's rectangle; one the list starts at (1, -1) starts at (0, 0)
// and grows a pixel at the bottom.
RECT ItemBox(const DRAWITEMSTRUCT &di) {
    RECT box = di.rcItem;
    if (box.left == 1 && box.top == -1) {
        OffsetRect(&box, -1, 1);
        box.bottom += 1;
    }
    return box;
}

} // namespace

BOOL Category_OnMeasureItem(HWND window, MEASUREITEMSTRUCT *measure) {
    if (!measure)
        return FALSE;
    CategorySymbolCells cells;
    if (!CategorySymbols(window, &cells))
        return PlReportError(kErrObject, "symbols");
    HDC dc = GetDC(window);
    if (!dc)
        return PlReportError(kErrDevice, "measure");
    HGDIOBJ old = SelectObject(dc, FontOf(window));
    TEXTMETRICA tm{};
    const bool ok = old && GetTextMetricsA(dc, &tm);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    if (!ok)
        return PlReportError(kErrObject, "metrics");
    measure->itemHeight = static_cast<UINT>(std::max<LONG>(cells.height + 2, tm.tmHeight + tm.tmExternalLeading));
    return TRUE;
}

BOOL Comcat_OnMeasureItemListBox(HWND window, MEASUREITEMSTRUCT *measure) {
    return Category_OnMeasureItem(window, measure);
}

BOOL Category_OnCategoryItem(HWND, DRAWITEMSTRUCT *di) {
    if (!di)
        return FALSE;
    RECT box = ItemBox(*di);
    const bool focusChange = (di->itemAction & ODA_FOCUS) != 0;
    if (focusChange)
        DrawFocusRect(di->hDC, &box);
    if (di->itemAction == ODA_FOCUS || IsRectEmpty(&box))
        return TRUE;
    auto *record = reinterpret_cast<MEMREC *>(di->itemData);
    if (di->itemData == static_cast<ULONG_PTR>(-1))
        return TRUE;
    HWND list = di->hwndItem;
    CategorySymbolCells cells;
    if (!CategorySymbols(list, &cells))
        return PlReportError(kErrObject, "symbols");
    ItemLook saved;
    Begin(list, di, box, &saved);
    RECT text = box;
    text.left += cells.width + kTextGap;
    std::string name;
    if (!record) {
        name = BookLoadText(kStrNone);
    } else {
        const auto *stored = static_cast<const char *>(RsGetField(record, kFieldName));
        const int32_t size = RsGetFieldSize(record, kFieldName);
        if (stored && size > 0 && stored[size - 1] == '\0')
            name = stored;
        uint16_t symbol = 0;
        if (RsGetFieldSize(record, kFieldSymbol) == static_cast<int32_t>(sizeof symbol))
            std::memcpy(&symbol, RsGetField(record, kFieldSymbol), sizeof symbol);
        if (symbol && symbol != kNoSymbol)
            DrawCategorySymbol(list, di->hDC, cells, symbol, box.left,
                               box.top + (box.bottom - box.top - cells.height) / 2, 1);
    }
    DrawTextA(di->hDC, name.c_str(), -1, &text, kTextFlags);
    End(di->hDC, saved);
    if (focusChange)
        DrawFocusRect(di->hDC, &box);
    return TRUE;
}

int32_t Comcat_OnDrawItemListBox(HWND window, DRAWITEMSTRUCT *di) {
    Category_OnCategoryItem(window, di);
    return 0;
}

BOOL Category_OnSymbolItem(HWND, DRAWITEMSTRUCT *di) {
    if (!di)
        return FALSE;
    RECT box = ItemBox(*di);
    if (IsRectEmpty(&box))
        return TRUE;
    HWND combo = di->hwndItem;
    CategorySymbolCells cells;
    if (!CategorySymbols(combo, &cells))
        return PlReportError(kErrObject, "symbols");
    // The edit field of a combo box without the focus shows its selection.
    LRESULT symbol = static_cast<LRESULT>(di->itemData);
    if ((di->itemState & ODS_COMBOBOXEDIT) && GetFocus() != combo) {
        const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        symbol = at >= 0 ? SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0) : 0;
    }
    ItemLook saved;
    Begin(combo, di, box, &saved);
    if (symbol > 0) {
        DrawCategorySymbol(combo, di->hDC, cells, static_cast<int32_t>(symbol),
                           (box.left + box.right - cells.width) / 2, (box.top + box.bottom - cells.height) / 2, 0);
    } else {
        const std::string none = BookLoadText(kStrNone);
        DrawTextA(di->hDC, none.c_str(), -1, &box, kTextFlags | DT_CENTER);
    }
    End(di->hDC, saved);
    if (di->itemState & ODS_FOCUS)
        DrawFocusRect(di->hDC, &box);
    return TRUE;
}

BOOL Category_OnDrawItem(HWND window, DRAWITEMSTRUCT *di) {
    if (!di)
        return FALSE;
    if (di->CtlID == kCategoryList)
        return Category_OnCategoryItem(window, di);
    if (di->CtlID == kSymbolCombo)
        return Category_OnSymbolItem(window, di);
    return FALSE;
}

BOOL CatDlg_OnMeasureItem(HWND window, MEASUREITEMSTRUCT *measure) {
    if (measure && (measure->CtlID == kCategoryList || measure->CtlID == kSymbolCombo))
        return Category_OnMeasureItem(window, measure);
    return FALSE;
}
