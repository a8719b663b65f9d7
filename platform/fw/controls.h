// Control objects: list box, combo box and list view. Each wraps the
// control's messages; the control itself is the window system's (bind the
// object with Create, SubclassDlgItem or Attach). Indexes are 0-based; the
// controls' error answer is -1 (LB_ERR, CB_ERR).
#pragma once

#include "platform/fw/string.h"
#include "platform/fw/wnd.h"

class KST_EXPORT FwListBox : public FwWnd {
    FW_DECLARE_RUNTIME_CLASS(FwListBox)
  public:
    int AddString(LPCSTR text) const;
    int InsertString(int index, LPCSTR text) const;
    int DeleteString(int index) const;
    void ResetContent() const;
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index) const;
    int GetText(int index, FwString &text) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data) const;
    int FindStringExact(int start, LPCSTR text) const;
    int SelectString(int start, LPCSTR text) const;
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE) const;
    int GetSelCount() const;
};

class KST_EXPORT FwComboBox : public FwWnd {
    FW_DECLARE_RUNTIME_CLASS(FwComboBox)
  public:
    int AddString(LPCSTR text) const;
    int InsertString(int index, LPCSTR text) const;
    int DeleteString(int index) const;
    void ResetContent() const;
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index) const;
    int GetLBText(int index, FwString &text) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data) const;
    int FindStringExact(int start, LPCSTR text) const;
    int SelectString(int start, LPCSTR text) const;
    BOOL LimitText(int length) const;
    void ShowDropDown(BOOL show = TRUE) const;
    BOOL GetDroppedState() const;
};

// Item fields of FwListCtrl (the list view's LVIF_* values).
enum : UINT { FW_LVIF_TEXT = 0x1, FW_LVIF_IMAGE = 0x2, FW_LVIF_PARAM = 0x4, FW_LVIF_STATE = 0x8 };
// Item states.
enum : UINT { FW_LVIS_FOCUSED = 0x1, FW_LVIS_SELECTED = 0x2 };
// Image lists of a list view.
enum : int { FW_LVSIL_NORMAL = 0, FW_LVSIL_SMALL = 1, FW_LVSIL_STATE = 2 };

class KST_EXPORT FwListCtrl : public FwWnd {
    FW_DECLARE_RUNTIME_CLASS(FwListCtrl)
  public:
    // Inserts a column (format: 0 left, 1 right, 2 centre); its index or -1.
    int InsertColumn(int column, LPCSTR heading, int format = 0, int width = -1) const;
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width) const;
    // Inserts an item with the fields of mask (FW_LVIF_*); its index or -1.
    int InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM data) const;
    int InsertItem(int index, LPCSTR text, int image = 0) const;
    BOOL DeleteItem(int index) const;
    BOOL DeleteAllItems() const;
    int GetItemCount() const;
    // Reads the fields of mask; false when the item cannot be read.
    BOOL GetItem(int index, UINT mask, FwString *text, int *image, LPARAM *data, UINT *state) const;
    BOOL SetItem(int index, UINT mask, LPCSTR text, int image, LPARAM data, UINT state, UINT stateMask) const;
    FwString GetItemText(int index, int subItem) const;
    BOOL SetItemText(int index, int subItem, LPCSTR text) const;
    LPARAM GetItemData(int index) const;
    BOOL SetItemData(int index, LPARAM data) const;
    UINT GetItemState(int index, UINT mask) const;
    BOOL SetItemState(int index, UINT state, UINT mask) const;
    // The next item after start (-1: from the beginning) with the flags
    // (2: selected), or -1.
    int GetNextItem(int start, UINT flags) const;
    int GetSelectedCount() const;
    // The item under the point (client coordinates) and the hit flags.
    int HitTest(POINT point, UINT *flags) const;
    int GetStringWidth(LPCSTR text) const;
    // Installs an image list (a handle value of the window system's image
    // lists) of the kind (FW_LVSIL_*); answers the previous one.
    uint32_t SetImageList(uint32_t imageList, int kind) const;
    uint32_t GetImageList(int kind) const;
};
