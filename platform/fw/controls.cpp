#include "platform/fw/controls.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

FW_IMPLEMENT_RUNTIME_CLASS(FwListBox, FwWnd, 0xFFFF, FW_CREATABLE(FwListBox))
FW_IMPLEMENT_RUNTIME_CLASS(FwComboBox, FwWnd, 0xFFFF, FW_CREATABLE(FwComboBox))
FW_IMPLEMENT_RUNTIME_CLASS(FwListCtrl, FwWnd, 0xFFFF, FW_CREATABLE(FwListCtrl))

namespace {

// The controls' messages, as published.
enum : UINT {
    kLbAddString = 0x0180,
    kLbInsertString = 0x0181,
    kLbDeleteString = 0x0182,
    kLbResetContent = 0x0184,
    kLbSetSel = 0x0185,
    kLbSetCurSel = 0x0186,
    kLbGetSel = 0x0187,
    kLbGetCurSel = 0x0188,
    kLbGetText = 0x0189,
    kLbGetTextLen = 0x018A,
    kLbGetCount = 0x018B,
    kLbSelectString = 0x018C,
    kLbGetSelCount = 0x0190,
    kLbGetItemData = 0x0199,
    kLbSetItemData = 0x019A,
    kLbFindStringExact = 0x01A2,

    kCbLimitText = 0x0141,
    kCbAddString = 0x0143,
    kCbDeleteString = 0x0144,
    kCbGetCount = 0x0146,
    kCbGetCurSel = 0x0147,
    kCbGetLbText = 0x0148,
    kCbGetLbTextLen = 0x0149,
    kCbInsertString = 0x014A,
    kCbResetContent = 0x014B,
    kCbSelectString = 0x014D,
    kCbSetCurSel = 0x014E,
    kCbShowDropDown = 0x014F,
    kCbGetItemData = 0x0150,
    kCbSetItemData = 0x0151,
    kCbGetDroppedState = 0x0157,
    kCbFindStringExact = 0x0158,

    kLvmGetImageList = 0x1002,
    kLvmSetImageList = 0x1003,
    kLvmGetItemCount = 0x1004,
    kLvmGetItemA = 0x1005,
    kLvmSetItemA = 0x1006,
    kLvmInsertItemA = 0x1007,
    kLvmDeleteItem = 0x1008,
    kLvmDeleteAllItems = 0x1009,
    kLvmGetNextItem = 0x100C,
    kLvmGetStringWidthA = 0x1011,
    kLvmHitTest = 0x1012,
    kLvmInsertColumnA = 0x101B,
    kLvmGetColumnWidth = 0x101D,
    kLvmSetColumnWidth = 0x101E,
    kLvmSetItemState = 0x102B,
    kLvmGetItemState = 0x102C,
    kLvmGetItemTextA = 0x102D,
    kLvmSetItemTextA = 0x102E,
    kLvmGetSelectedCount = 0x1032,
};

// The list view's item, column and hit-test records, as published.
struct LvItem {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};

struct LvColumn {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
};

struct LvHitTest {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

constexpr UINT kLvcfFmt = 0x1, kLvcfWidth = 0x2, kLvcfText = 0x4, kLvcfSubItem = 0x8;

LPARAM Ptr(const void *p) { return reinterpret_cast<LPARAM>(p); }
int Int(LRESULT r) { return static_cast<int>(r); }

// Reads item text through a length message and a text message.
int ReadText(const FwWnd &w, UINT lenMsg, UINT textMsg, int index, FwString &text) {
    int length = Int(w.SendMessage(lenMsg, static_cast<WPARAM>(index), 0));
    if (length < 0) {
        text.Empty();
        return length;
    }
    char *buffer = text.GetBuffer(length);
    buffer[0] = '\0';
    int got = Int(w.SendMessage(textMsg, static_cast<WPARAM>(index), Ptr(buffer)));
    buffer[got >= 0 && got <= length ? got : 0] = '\0';
    text.ReleaseBuffer();
    return got;
}

} // namespace

// ---------------------------------------------------------------- list box

int FwListBox::AddString(LPCSTR text) const { return Int(SendMessage(kLbAddString, 0, Ptr(text))); }
int FwListBox::InsertString(int index, LPCSTR text) const {
    return Int(SendMessage(kLbInsertString, static_cast<WPARAM>(index), Ptr(text)));
}
int FwListBox::DeleteString(int index) const { return Int(SendMessage(kLbDeleteString, static_cast<WPARAM>(index))); }
void FwListBox::ResetContent() const { SendMessage(kLbResetContent); }
int FwListBox::GetCount() const { return Int(SendMessage(kLbGetCount)); }
int FwListBox::GetCurSel() const { return Int(SendMessage(kLbGetCurSel)); }
int FwListBox::SetCurSel(int index) const { return Int(SendMessage(kLbSetCurSel, static_cast<WPARAM>(index))); }
int FwListBox::GetText(int index, FwString &text) const {
    return ReadText(*this, kLbGetTextLen, kLbGetText, index, text);
}
DWORD_PTR FwListBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(kLbGetItemData, static_cast<WPARAM>(index)));
}
int FwListBox::SetItemData(int index, DWORD_PTR data) const {
    return Int(SendMessage(kLbSetItemData, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
int FwListBox::FindStringExact(int start, LPCSTR text) const {
    return Int(SendMessage(kLbFindStringExact, static_cast<WPARAM>(start), Ptr(text)));
}
int FwListBox::SelectString(int start, LPCSTR text) const {
    return Int(SendMessage(kLbSelectString, static_cast<WPARAM>(start), Ptr(text)));
}
int FwListBox::GetSel(int index) const { return Int(SendMessage(kLbGetSel, static_cast<WPARAM>(index))); }
int FwListBox::SetSel(int index, BOOL select) const {
    return Int(SendMessage(kLbSetSel, static_cast<WPARAM>(select), index));
}
int FwListBox::GetSelCount() const { return Int(SendMessage(kLbGetSelCount)); }

// ---------------------------------------------------------------- combo box

int FwComboBox::AddString(LPCSTR text) const { return Int(SendMessage(kCbAddString, 0, Ptr(text))); }
int FwComboBox::InsertString(int index, LPCSTR text) const {
    return Int(SendMessage(kCbInsertString, static_cast<WPARAM>(index), Ptr(text)));
}
int FwComboBox::DeleteString(int index) const { return Int(SendMessage(kCbDeleteString, static_cast<WPARAM>(index))); }
void FwComboBox::ResetContent() const { SendMessage(kCbResetContent); }
int FwComboBox::GetCount() const { return Int(SendMessage(kCbGetCount)); }
int FwComboBox::GetCurSel() const { return Int(SendMessage(kCbGetCurSel)); }
int FwComboBox::SetCurSel(int index) const { return Int(SendMessage(kCbSetCurSel, static_cast<WPARAM>(index))); }
int FwComboBox::GetLBText(int index, FwString &text) const {
    return ReadText(*this, kCbGetLbTextLen, kCbGetLbText, index, text);
}
DWORD_PTR FwComboBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(kCbGetItemData, static_cast<WPARAM>(index)));
}
int FwComboBox::SetItemData(int index, DWORD_PTR data) const {
    return Int(SendMessage(kCbSetItemData, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
int FwComboBox::FindStringExact(int start, LPCSTR text) const {
    return Int(SendMessage(kCbFindStringExact, static_cast<WPARAM>(start), Ptr(text)));
}
int FwComboBox::SelectString(int start, LPCSTR text) const {
    return Int(SendMessage(kCbSelectString, static_cast<WPARAM>(start), Ptr(text)));
}
BOOL FwComboBox::LimitText(int length) const {
    return static_cast<BOOL>(SendMessage(kCbLimitText, static_cast<WPARAM>(length)));
}
void FwComboBox::ShowDropDown(BOOL show) const { SendMessage(kCbShowDropDown, static_cast<WPARAM>(show)); }
BOOL FwComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(kCbGetDroppedState)); }

// ---------------------------------------------------------------- list view

int FwListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width) const {
    LvColumn col{};
    col.mask = kLvcfFmt | kLvcfText | kLvcfSubItem;
    col.fmt = format;
    col.pszText = const_cast<LPSTR>(heading ? heading : "");
    col.iSubItem = column;
    if (width >= 0) {
        col.mask |= kLvcfWidth;
        col.cx = width;
    }
    return Int(SendMessage(kLvmInsertColumnA, static_cast<WPARAM>(column), Ptr(&col)));
}

int FwListCtrl::GetColumnWidth(int column) const {
    return Int(SendMessage(kLvmGetColumnWidth, static_cast<WPARAM>(column)));
}

BOOL FwListCtrl::SetColumnWidth(int column, int width) const {
    return static_cast<BOOL>(SendMessage(kLvmSetColumnWidth, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
}

int FwListCtrl::InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image,
                           LPARAM data) const {
    LvItem item{};
    item.mask = mask;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text);
    item.state = state;
    item.stateMask = stateMask;
    item.iImage = image;
    item.lParam = data;
    return Int(SendMessage(kLvmInsertItemA, 0, Ptr(&item)));
}

int FwListCtrl::InsertItem(int index, LPCSTR text, int image) const {
    return InsertItem(FW_LVIF_TEXT | FW_LVIF_IMAGE, index, text, 0, 0, image, 0);
}

BOOL FwListCtrl::DeleteItem(int index) const {
    return static_cast<BOOL>(SendMessage(kLvmDeleteItem, static_cast<WPARAM>(index)));
}
BOOL FwListCtrl::DeleteAllItems() const { return static_cast<BOOL>(SendMessage(kLvmDeleteAllItems)); }
int FwListCtrl::GetItemCount() const { return Int(SendMessage(kLvmGetItemCount)); }

BOOL FwListCtrl::GetItem(int index, UINT mask, FwString *text, int *image, LPARAM *data, UINT *state) const {
    LvItem item{};
    item.mask = mask;
    item.iItem = index;
    item.stateMask = 0xFFFFFFFFu;
    char buffer[260] = {0};
    if (mask & FW_LVIF_TEXT) {
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
    }
    if (!SendMessage(kLvmGetItemA, 0, Ptr(&item)))
        return FALSE;
    if (text && (mask & FW_LVIF_TEXT)) {
        buffer[sizeof buffer - 1] = '\0';
        *text = item.pszText ? item.pszText : "";
    }
    if (image)
        *image = item.iImage;
    if (data)
        *data = item.lParam;
    if (state)
        *state = item.state;
    return TRUE;
}

BOOL FwListCtrl::SetItem(int index, UINT mask, LPCSTR text, int image, LPARAM data, UINT state, UINT stateMask) const {
    LvItem item{};
    item.mask = mask;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text);
    item.iImage = image;
    item.lParam = data;
    item.state = state;
    item.stateMask = stateMask;
    return static_cast<BOOL>(SendMessage(kLvmSetItemA, 0, Ptr(&item)));
}

FwString FwListCtrl::GetItemText(int index, int subItem) const {
    // Grow the buffer until the text fits.
    std::vector<char> buffer(64);
    for (;;) {
        LvItem item{};
        item.iSubItem = subItem;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        int got = Int(SendMessage(kLvmGetItemTextA, static_cast<WPARAM>(index), Ptr(&item)));
        if (got < 0)
            got = 0;
        if (got < static_cast<int>(buffer.size()) - 1 || buffer.size() >= 65536) {
            buffer[std::min<size_t>(static_cast<size_t>(got), buffer.size() - 1)] = '\0';
            return FwString(buffer.data());
        }
        buffer.resize(buffer.size() * 2);
    }
}

BOOL FwListCtrl::SetItemText(int index, int subItem, LPCSTR text) const {
    LvItem item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(kLvmSetItemTextA, static_cast<WPARAM>(index), Ptr(&item)));
}

LPARAM FwListCtrl::GetItemData(int index) const {
    LPARAM data = 0;
    return GetItem(index, FW_LVIF_PARAM, nullptr, nullptr, &data, nullptr) ? data : 0;
}

BOOL FwListCtrl::SetItemData(int index, LPARAM data) const {
    return SetItem(index, FW_LVIF_PARAM, nullptr, 0, data, 0, 0);
}

UINT FwListCtrl::GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(kLvmGetItemState, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
}

BOOL FwListCtrl::SetItemState(int index, UINT state, UINT mask) const {
    LvItem item{};
    item.mask = FW_LVIF_STATE;
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(kLvmSetItemState, static_cast<WPARAM>(index), Ptr(&item)));
}

int FwListCtrl::GetNextItem(int start, UINT flags) const {
    return Int(SendMessage(kLvmGetNextItem, static_cast<WPARAM>(start), MAKELPARAM(flags, 0)));
}

int FwListCtrl::GetSelectedCount() const { return Int(SendMessage(kLvmGetSelectedCount)); }

int FwListCtrl::HitTest(POINT point, UINT *flags) const {
    LvHitTest hit{};
    hit.pt = point;
    int index = Int(SendMessage(kLvmHitTest, 0, Ptr(&hit)));
    if (flags)
        *flags = hit.flags;
    return index;
}

int FwListCtrl::GetStringWidth(LPCSTR text) const {
    if (!text || !*text)
        return 0;
    int width = Int(SendMessage(kLvmGetStringWidthA, 0, Ptr(text)));
    if (width > 0)
        return width;
    // A list view that does not answer the question: measure the text in
    // the control's font.
    HDC dc = GetDC(GetSafeHwnd());
    if (!dc)
        return 0;
    HFONT font(static_cast<uint32_t>(SendMessage(WM_GETFONT)));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(GetSafeHwnd(), dc);
    return size.cx;
}

uint32_t FwListCtrl::SetImageList(uint32_t imageList, int kind) const {
    return static_cast<uint32_t>(SendMessage(kLvmSetImageList, static_cast<WPARAM>(kind), imageList));
}

uint32_t FwListCtrl::GetImageList(int kind) const {
    return static_cast<uint32_t>(SendMessage(kLvmGetImageList, static_cast<WPARAM>(kind)));
}
