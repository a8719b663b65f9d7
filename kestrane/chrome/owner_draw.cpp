// The shared owner-draw handlers (see owner_draw.h).
#include "kestrane/chrome/owner_draw.h"

#include "kestrane/chrome/chrome_private.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/messages.h"
#include "kestrane/winmgr/helpers.h"
#include "outside/kstrdax/imagelist.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kDefaultPoints = 8;
constexpr int kPointsPerInch = 72;
constexpr char kDefaultFace[] = "Helv";
constexpr int kListViewTextRoom = 519; // the buffer; the text limit is one less
constexpr int kFaceRoom = 32;
constexpr int kMinIconListHeight = 18;
constexpr UINT kListViewItemFields = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
constexpr UINT kImageDimmed = ILD_FOCUS;
constexpr int kLowMemory = 3;

HFONT DefaultFont(HDC dc) {
    LOGFONTA lf{};
    lf.lfHeight = -(GetDeviceCaps(dc, LOGPIXELSY) * kDefaultPoints / kPointsPerInch);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfQuality = PROOF_QUALITY;
    lstrcpynA(lf.lfFaceName, kDefaultFace, LF_FACESIZE);
    return CreateFontIndirectA(&lf);
}

// Draws image of list at the rectangle's left, centred vertically, and
// moves left past it. False when the list has no such image.
bool DrawListImage(HIMAGELIST list, int image, HDC dc, RECT *rc, COLORREF background, UINT style) {
    IMAGEINFO info{};
    if (!ImageList_GetImageInfo(list, image, &info))
        return false;
    const int height = info.rcImage.bottom - info.rcImage.top;
    ImageList_SetBkColor(list, background);
    ImageList_Draw(list, image, dc, rc->left, (rc->top + rc->bottom - height) / 2, style);
    rc->left += info.rcImage.right - info.rcImage.left + 1;
    return true;
}

} // namespace

HFONT ItalicCopy(HDC dc) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    LOGFONTA lf{};
    lf.lfHeight = tm.tmHeight;
    lf.lfWeight = tm.tmWeight;
    lf.lfUnderline = tm.tmUnderlined;
    lf.lfStrikeOut = tm.tmStruckOut;
    lf.lfCharSet = tm.tmCharSet;
    lf.lfPitchAndFamily = tm.tmPitchAndFamily;
    lf.lfItalic = 1;
    GetTextFaceA(dc, kFaceRoom, lf.lfFaceName);
    return CreateFontIndirectA(&lf);
}

int32_t &OwnerDrawCachedHeight() {
    static int32_t height = 0;
    return height;
}

bool IsPseudoTableItemData(uint32_t data) {
    const uint32_t table = data >> 16;
    return table == kTableCalc || table == kTableVars || table == kTableAlias;
}

void MeasureOwnerDrawItem(HWND dialog, MEASUREITEMSTRUCT *item) {
    HWND control = item ? GetDlgItem(dialog, int(item->CtlID)) : HWND();
    if (!control)
        return;
    HDC dc = GetDC(control);
    HFONT font = HFONT::FromValue(uint32_t(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    HFONT made = HFONT();
    if (!font) {
        if (OwnerDrawCachedHeight() > 0) {
            item->itemHeight = UINT(OwnerDrawCachedHeight());
            ReleaseDC(control, dc);
            return;
        }
        font = made = DefaultFont(dc);
    }
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    item->itemHeight = UINT(tm.tmHeight);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    if (made) {
        DeleteObject(made);
        return; // the default font's height is not cached
    }
    if (OwnerDrawCachedHeight() == 0)
        OwnerDrawCachedHeight() = tm.tmHeight;
}

void MeasureOwnerDrawItemAlias(HWND dialog, MEASUREITEMSTRUCT *item) { MeasureOwnerDrawItem(dialog, item); }

void MeasureOwnerDrawItemMin18(HWND dialog, MEASUREITEMSTRUCT *item) {
    MeasureOwnerDrawItem(dialog, item);
    if (item && item->itemHeight < UINT(kMinIconListHeight))
        item->itemHeight = kMinIconListHeight;
}

void DrawOwnerDrawItem102(HWND dialog, DRAWITEMSTRUCT *item) {
    if (!item)
        return;
    item->CtlType = ODT_LISTVIEW;
    DrawOwnerDrawItem(dialog, item);
}

void DrawOwnerDrawItem(HWND dialog, DRAWITEMSTRUCT *item) {
    if (!item || int(item->itemID) == -1)
        return;
    const RECT whole = item->rcItem;
    const bool selected = item->itemState & ODS_SELECTED;
    if (item->CtlType == ODT_LISTVIEW && selected && (whole.right == whole.left || whole.bottom == whole.top))
        return;
    HDC dc = item->hDC;
    if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        if (item->itemAction & ODA_FOCUS)
            DrawFocusRect(dc, &whole);
        return;
    }
    HWND control = item->hwndItem;
    int room = 0;
    switch (item->CtlType) {
    case ODT_LISTBOX:
        room = int(SendMessageA(control, LB_GETTEXTLEN, item->itemID, 0)) + 1;
        break;
    case ODT_COMBOBOX:
        room = int(SendMessageA(control, CB_GETLBTEXTLEN, item->itemID, 0)) + 1;
        break;
    case ODT_LISTVIEW:
        room = kListViewTextRoom;
        break;
    default:
        return;
    }
    if (room < 1)
        room = 1; // an entry the control cannot read shows no text
    char *text = static_cast<char *>(AllocZeroedHeapBlock(size_t(room)));
    if (!text) {
        HandleEmergencyMessages(kLowMemory);
        return;
    }

    HGDIOBJ oldFont = HGDIOBJ();
    if (HFONT font = HFONT::FromValue(uint32_t(SendMessageA(dialog, WM_GETFONT, 0, 0))))
        oldFont = SelectObject(dc, font);
    HFONT italic = HFONT();
    HGDIOBJ beforeItalic = HGDIOBJ();
    if (IsPseudoTableItemData(uint32_t(item->itemData))) {
        italic = ItalicCopy(dc);
        beforeItalic = SelectObject(dc, italic);
    }

    const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : kEntryFieldColor);
    const COLORREF foreground = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const COLORREF oldText = SetTextColor(dc, foreground);
    const COLORREF oldBack = SetBkColor(dc, background);
    const bool disabled = item->itemState & ODS_DISABLED;
    if (!disabled) {
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &whole, brush);
        DeleteObject(brush);
    }

    RECT rest = whole;
    if (item->CtlType == ODT_LISTBOX) {
        SendMessageA(control, LB_GETTEXT, item->itemID, LPARAM(text));
    } else if (item->CtlType == ODT_COMBOBOX) {
        SendMessageA(control, CB_GETLBTEXT, item->itemID, LPARAM(text));
    } else {
        LVITEMA lv{};
        lv.mask = kListViewItemFields;
        lv.iItem = int(item->itemID);
        lv.pszText = text;
        lv.cchTextMax = kListViewTextRoom - 1;
        SendMessageA(control, LVM_GETITEMA, 0, LPARAM(&lv));
        const UINT style = (disabled || selected) ? kImageDimmed : ILD_NORMAL;
        if (auto small = ImageListHandle(uint32_t(SendMessageA(control, LVM_GETIMAGELIST, LVSIL_SMALL, 0)))) {
            IMAGEINFO first{};
            if (!DrawListImage(small, lv.iImage, dc, &rest, background, style) &&
                ImageList_GetImageInfo(small, 0, &first))
                rest.left += first.rcImage.right - first.rcImage.left + 1; // room of image 0 kept
        }
        if (auto state = ImageListHandle(uint32_t(SendMessageA(control, LVM_GETIMAGELIST, LVSIL_STATE, 0))))
            DrawListImage(state, lv.iImage, dc, &rest, background, style);
    }

    const int oldMode = SetBkMode(dc, TRANSPARENT);
    if (disabled)
        DrawGrayedText(dc, text, lstrlenA(text), &rest, GetSysColor(kEntryFieldColor));
    else
        TabbedTextOutA(dc, rest.left, rest.top, text, lstrlenA(text), 0, nullptr, 0);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    if (item->itemState & ODS_FOCUS)
        DrawFocusRect(dc, &whole);
    FreeHeapBlock(text);
    if (italic) {
        SelectObject(dc, beforeItalic);
        DeleteObject(italic);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
}

bool ForwardOwnerDrawMessage(HWND dialog, UINT message, LPARAM lParam) {
    if (message == WM_DRAWITEM)
        DrawOwnerDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
    else if (message == WM_MEASUREITEM)
        MeasureOwnerDrawItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
    else
        return false;
    return true;
}
