// Owner-drawn section lists: the list and combo boxes in which the user
// picks a section or a section type pass their measure and draw requests
// here. An item's data is a section instance, a section-type descriptor
// (told apart by the mark after their list links), 0 for a plain combo
// text, or -1 for nothing; it is drawn as the type's small picture (and its
// mask) before the name, in the selection colours when selected. Also the
// colour-list entries, of which only the measuring does anything.
#include <cstdlib>
#include <cstring>
#include <string>

#include "alm32b/globals.h"
#include "alm32b/print.h"
#include "alm32b/section.h"
#include "alm32b/sectlist.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "book/common/common.h"
#include "platform/gdi/text.h"
#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr uint32_t kErrNoDC = 5, kErrSystem = 6;
constexpr UINT kSampleBitmap = 118, kStrFrontCover = 48, kStrBackCover = 49;
constexpr int32_t kPictureLeft = 2, kTextGap = 3;
constexpr COLORREF kNoCompatibleDC = 0xFFFF00;
constexpr ULONG_PTR kNothing = static_cast<ULONG_PTR>(-1);
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

HFONT ControlFont(HWND control) {
    HFONT font = HFONT::FromValue(static_cast<uint32_t>(SendMessageA(control, WM_GETFONT, 0, 0)));
    return font ? font : HFONT(GetStockObject(SYSTEM_FONT));
}

// What an item shows: its picture (module and id, 0 for none) and its name.
struct ItemLook {
    HINSTANCE module{};
    UINT bitmap = 0;
    std::string name;
};

std::string SectionName(PSECTIONINST s) {
    const char *p = s->record ? static_cast<const char *>(RsGetField(s->record, BOOK_SECTION_FIELD_NAME)) : nullptr;
    int32_t n = p ? RsGetFieldSize(s->record, BOOK_SECTION_FIELD_NAME) : 0;
    return p && n > 0 ? std::string(p, strnlen(p, static_cast<size_t>(n))) : std::string();
}

// False for item data that is neither a section nor a type.
bool Look(ULONG_PTR data, ItemLook *look) {
    uint32_t mark = 0;
    // Both records carry their mark after the two list links.
    std::memcpy(&mark, reinterpret_cast<const char *>(data) + 2 * sizeof(void *), sizeof mark);
    if (mark == BOOK_SECTION_TYPE_MAGIC) {
        auto *t = reinterpret_cast<PSECTIONTYPE>(data);
        *look = ItemLook{t->hResources, t->newEntryBitmap, t->name ? t->name : ""};
        return true;
    }
    if (mark != BOOK_SECTION_CHECK)
        return false;
    auto *s = reinterpret_cast<PSECTIONINST>(data);
    PSECTIONTYPE type = s->type;
    if (s->fDivider)
        if (auto *d = static_cast<PDIVIDERDATA>(s->typeData))
            type = d->dividedType;
    if (type)
        *look = ItemLook{type->hResources, type->newEntryBitmap, {}};
    look->name = s->dwSectionType == DBID_FRONTCOVER  ? BookLoadText(kStrFrontCover)
                 : s->dwSectionType == DBID_BACKCOVER ? BookLoadText(kStrBackCover)
                                                      : SectionName(s);
    return true;
}

} // namespace

// (Shared with the find dialog's result list: shell_private.h.)
ShellRowColours::ShellRowColours(HDC d, bool selected)
    : dc(d), text(SetTextColor(d, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor(d))),
      back(SetBkColor(d, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW))) {}

ShellRowColours::~ShellRowColours() {
    SetTextColor(dc, text);
    SetBkColor(dc, back);
}

bool ShellFillRow(HDC dc, HWND control, const RECT &row, bool selected) {
    HBRUSH made{}, fill{};
    if (selected) {
        fill = made = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    } else {
        fill = HBRUSH::FromValue(
            static_cast<uint32_t>(SendMessageA(GetParent(control), WM_CTLCOLORLISTBOX, static_cast<WPARAM>(dc.Value()),
                                               static_cast<LPARAM>(control.Value()))));
        if (!fill)
            fill = made = CreateSolidBrush(GetSysColor(COLOR_WINDOW)); // the entry fields' colour
    }
    if (!fill) {
        PlReportError(kErrSystem, "CreateSolidBrush");
        return false;
    }
    FillRect(dc, &row, fill);
    if (made)
        DeleteObject(made);
    return true;
}

// (Shared with the link lists: shell_private.h.)
COLORREF ShellTopLeftColour(HWND window, HBITMAP bitmap) {
    HDC memory = BookGetCompatibleDC(BookGetBookWindow(window));
    if (!memory)
        return kNoCompatibleDC;
    HGDIOBJ old = SelectObject(memory, bitmap);
    COLORREF c = GetPixel(memory, 0, 0);
    SelectObject(memory, old);
    return c;
}

int32_t ShellDrawRowPicture(HWND window, HDC dc, const RECT &item, HINSTANCE module, UINT id) {
    int32_t textLeft = item.left + kPictureLeft;
    if (!id)
        return textLeft;
    HBITMAP bitmap = PlLoadBitmap(module, id);
    if (!bitmap) {
        PlClearError();
        return textLeft;
    }
    HBITMAP mask = PlLoadBitmap(module, (id + BOOK_MASK_OFFSET) & 0xFFFFu);
    PlClearError();
    BITMAP bm{};
    GetObjectA(bitmap, sizeof bm, &bm);
    RECT box{item.left + kPictureLeft, item.top, item.left + kPictureLeft + bm.bmWidth, item.bottom};
    bool ok = PlDrawTransparentBitmap(dc, &box, bitmap, mask, ShellTopLeftColour(window, bitmap));
    DeleteObject(bitmap);
    if (mask)
        DeleteObject(mask);
    return ok ? box.right + kTextGap : -1;
}

BOOL Book_OnMeasureItem(HWND window, MEASUREITEMSTRUCT *measure) {
    if (!measure)
        return FALSE;
    HDC dc = GetDC(window);
    if (!dc)
        return PlReportError(kErrNoDC, "GetDC");
    HGDIOBJ old = SelectObject(dc, ControlFont(window));
    TEXTMETRICA tm{};
    bool ok = old && GetTextMetricsA(dc, &tm);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    if (!ok)
        return PlReportError(kErrSystem, "GetTextMetricsA");
    HBITMAP sample = PlLoadBitmap(g.hResources, kSampleBitmap);
    BITMAP bm{};
    if (!sample || !GetObjectA(sample, sizeof bm, &bm)) {
        if (sample)
            DeleteObject(sample);
        return PlReportError(kErrSystem, "bitmap 118");
    }
    DeleteObject(sample);
    RECT client{};
    GetClientRect(window, &client);
    int32_t line = tm.tmHeight + tm.tmExternalLeading;
    measure->itemHeight = static_cast<UINT>(bm.bmHeight + 2 > line ? bm.bmHeight + 2 : line);
    measure->itemWidth = static_cast<UINT>(client.right);
    return TRUE;
}

BOOL Book_OnDrawItem(HWND window, DRAWITEMSTRUCT *draw) {
    if (!draw)
        return FALSE;
    HDC dc = draw->hDC;
    HWND control = draw->hwndItem;
    RECT item = draw->rcItem;
    // Combo boxes hand their edit part over from (1, -1).
    if (item.left == 1 && item.top == -1) {
        item.left = item.top = 0;
        ++item.bottom;
    }
    if (draw->itemAction & ODA_FOCUS) {
        DrawFocusRect(dc, &item);
        if (draw->itemAction == ODA_FOCUS || item.right == item.left || item.bottom == item.top ||
            SendMessageA(control, LB_GETCOUNT, 0, 0) == 0)
            return TRUE;
    }
    ItemLook look;
    if (draw->itemData == kNothing || (draw->itemData && !Look(draw->itemData, &look)))
        return TRUE;

    const bool selected = draw->itemState & ODS_SELECTED;
    if (!ShellFillRow(dc, control, item, selected))
        return FALSE;
    ShellRowColours colours(dc, selected);

    if (draw->itemData == 0) {
        LRESULT length = SendMessageA(control, CB_GETLBTEXTLEN, draw->itemID, 0);
        if (length < 0)
            return TRUE;
        char *text = static_cast<char *>(std::calloc(static_cast<size_t>(length) + 1, 1));
        if (!text)
            return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(length + 1));
        SendMessageA(control, CB_GETLBTEXT, draw->itemID, reinterpret_cast<LPARAM>(text));
        HGDIOBJ old = SelectObject(dc, ControlFont(control));
        RECT box = item;
        DrawTextA(dc, text, -1, &box, kTextFormat);
        SelectObject(dc, old);
        std::free(text);
        return TRUE;
    }
    if (draw->itemID == static_cast<UINT>(-1))
        return TRUE;
    int32_t textLeft = ShellDrawRowPicture(window, dc, item, look.module, look.bitmap);
    if (textLeft < 0)
        return TRUE;
    HGDIOBJ old = SelectObject(dc, ControlFont(control));
    RECT box{textLeft, item.top, item.right, item.bottom};
    DrawTextA(dc, look.name.c_str(), -1, &box, kTextFormat);
    SelectObject(dc, old);
    return TRUE;
}

BOOL Color_OnMeasureItem(HWND window, MEASUREITEMSTRUCT *measure) {
    HDC dc = GetDC(window);
    if (!dc || !measure)
        return dc ? (ReleaseDC(window, dc), FALSE) : PlReportError(kErrNoDC, "GetDC");
    HGDIOBJ old = SelectObject(dc, ControlFont(window));
    TEXTMETRICA tm{};
    bool ok = GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    if (ok)
        measure->itemHeight = static_cast<UINT>(tm.tmHeight + tm.tmExternalLeading);
    return ok ? TRUE : FALSE;
}

BOOL Color_OnDrawItem(void) { return FALSE; }
BOOL Color_FillCombo(void) { return TRUE; }
BOOL Color_SetColorString(LPCSTR) { return TRUE; }

KST_MODULE_ORDINALS(
    {6, "Filter_ExternalApply", reinterpret_cast<void *>(&Filter_ExternalApply)},
    {10, "Comcat_UpdateCategory", reinterpret_cast<void *>(&Comcat_UpdateCategory)},
    {12, "Comcat_DeleteCategory", reinterpret_cast<void *>(&Comcat_DeleteCategory)},
    {14, "Comcat_CatagoryStart", reinterpret_cast<void *>(&Comcat_CatagoryStart)},
    {27, "Book_ContainerCategoryIndexPrint", reinterpret_cast<void *>(&Book_ContainerCategoryIndexPrint)},
    {28, "CostCode_CostCodeStart", reinterpret_cast<void *>(&CostCode_CostCodeStart)},
    {43, "CostCode_OnPageRegisterNewCostCode", reinterpret_cast<void *>(&CostCode_OnPageRegisterNewCostCode)},
    {46, "Repeats_CreateRepeatRec", reinterpret_cast<void *>(&Repeats_CreateRepeatRec)},
    {47, "CostCode_OnPageRegisterNewCostRate", reinterpret_cast<void *>(&CostCode_OnPageRegisterNewCostRate)},
    {53, "ShowChangeRepeatDialogBox", reinterpret_cast<void *>(&ShowChangeRepeatDialogBox)},
    {61, "Comcat_CheckNewCatNameAgainstCurrentCatNames",
     reinterpret_cast<void *>(&Comcat_CheckNewCatNameAgainstCurrentCatNames)},
    {71, "ShowRoveRepeatDialogBox", reinterpret_cast<void *>(&ShowRoveRepeatDialogBox)},
    {92, "ShowPromptFiltersDialogBox", reinterpret_cast<void *>(&ShowPromptFiltersDialogBox)},
    {94, "Color_FillCombo", reinterpret_cast<void *>(&Color_FillCombo)},
    {101, "Color_OnDrawItem", reinterpret_cast<void *>(&Color_OnDrawItem)},
    {102, "Book_OnDrawItem", reinterpret_cast<void *>(&Book_OnDrawItem)},
    {122, "Comcat_GetSymbol", reinterpret_cast<void *>(&Comcat_GetSymbol)},
    {127, "Filter_OnFileOpen", reinterpret_cast<void *>(&Filter_OnFileOpen)},
    {128, "Comcat_OnFileOpen", reinterpret_cast<void *>(&Comcat_OnFileOpen)},
    {141, "Comcat_AddCategory", reinterpret_cast<void *>(&Comcat_AddCategory)},
    {143, "Filter_OnFileClose", reinterpret_cast<void *>(&Filter_OnFileClose)},
    {144, "Book_OnMeasureItem", reinterpret_cast<void *>(&Book_OnMeasureItem)},
    {145, "Comcat_OnFileClose", reinterpret_cast<void *>(&Comcat_OnFileClose)},
    {152, "ShowThru_FillSectionListbox", reinterpret_cast<void *>(&ShowThru_FillSectionListbox)},
    {157, "Filter_FilterStart", reinterpret_cast<void *>(&Filter_FilterStart)},
    {167, "CostCode_OnFileOpen", reinterpret_cast<void *>(&CostCode_OnFileOpen)},
    {176, "ShowFiltersDialogBox", reinterpret_cast<void *>(&ShowFiltersDialogBox)},
    {177, "CostCode_OnFileClose", reinterpret_cast<void *>(&CostCode_OnFileClose)},
    {1109, "Book_ContainerCategoryIndexPaint", reinterpret_cast<void *>(&Book_ContainerCategoryIndexPaint)},
    {1110, "Book_ContainerCategoryListPaint", reinterpret_cast<void *>(&Book_ContainerCategoryListPaint)},
    {1111, "Book_ContainerCategoryListPrint", reinterpret_cast<void *>(&Book_ContainerCategoryListPrint)},
    {1112, "Book_ContainerCategoryListPrintCalc", reinterpret_cast<void *>(&Book_ContainerCategoryListPrintCalc)},
    {1113, "Book_ContainerCategorySymbolPaint", reinterpret_cast<void *>(&Book_ContainerCategorySymbolPaint)},
    {1114, "Book_ContainerCategorySymbolPaint2", reinterpret_cast<void *>(&Book_ContainerCategorySymbolPaint2)},
    {1115, "Book_ContainerCategorySymbolPrint", reinterpret_cast<void *>(&Book_ContainerCategorySymbolPrint)},
    {1177, "Color_OnMeasureItem", reinterpret_cast<void *>(&Color_OnMeasureItem)},
    {1179, "Color_SetColorString", reinterpret_cast<void *>(&Color_SetColorString)},
    {1180, "Comcat_AddCategories", reinterpret_cast<void *>(&Comcat_AddCategories)},
    {1181, "Comcat_CloseListboxItems", reinterpret_cast<void *>(&Comcat_CloseListboxItems)},
    {1182, "Comcat_ListBoxAddItems", reinterpret_cast<void *>(&Comcat_ListBoxAddItems)},
    {1183, "Comcat_OnDrawItemListBox", reinterpret_cast<void *>(&Comcat_OnDrawItemListBox)},
    {1184, "Comcat_OnMeasureItemListBox", reinterpret_cast<void *>(&Comcat_OnMeasureItemListBox)},
    {1190, "CostCode_ImportExportRegisterNewCodes", reinterpret_cast<void *>(&CostCode_ImportExportRegisterNewCodes)},
    {1317, "Repeats_Commit", reinterpret_cast<void *>(&Repeats_Commit)},
    {1318, "Repeats_Delete", reinterpret_cast<void *>(&Repeats_Delete)},
    {1319, "Repeats_Discard", reinterpret_cast<void *>(&Repeats_Discard)},
    {1320, "Repeats_GetRepeatTable", reinterpret_cast<void *>(&Repeats_GetRepeatTable)},
    {1321, "Repeats_Select", reinterpret_cast<void *>(&Repeats_Select)},
    {1383, "ShowRepeatsDialogBox", reinterpret_cast<void *>(&ShowRepeatsDialogBox)},
    {1384, "ShowRepeatsDialogBoxEx", reinterpret_cast<void *>(&ShowRepeatsDialogBoxEx)},
    {1385, "ShowThru_CheckRecordChange", reinterpret_cast<void *>(&ShowThru_CheckRecordChange)},
    {1386, "ShowThru_IsSectionShownInto", reinterpret_cast<void *>(&ShowThru_IsSectionShownInto)},
    {1387, "ShowThru_RaiseEvent", reinterpret_cast<void *>(&ShowThru_RaiseEvent)},
    {1399, "CostCode_Register", reinterpret_cast<void *>(&CostCode_Register)},
    {1506, "Comcat_CreateCategoryTable", reinterpret_cast<void *>(&Comcat_CreateCategoryTable)},
    {1507, "CostCode_CreateTables", reinterpret_cast<void *>(&CostCode_CreateTables)},
    {1510, "Filter_CreateTable", reinterpret_cast<void *>(&Filter_CreateTable)},
    {1513, "Repeat_OnDefaultNew", reinterpret_cast<void *>(&Repeat_OnDefaultNew)},
    {1516, "ShowThru_OnDefaultNew", reinterpret_cast<void *>(&ShowThru_OnDefaultNew)},
    // The print tools (include/alm32b/print.h).
    PRINT_ORDINALS);
