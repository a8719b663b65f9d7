// The program's list-view wrappers for its pickers:
//
// - AListCtrl: the program's list view; owner-drawn items are painted by
//   the shared handler (owner_draw.h) and hit tests of owner-drawn report
//   lists tell the icon, the state icon and the label apart.
// - AIconCtrl: a one-column list whose items carry a text, an icon and a
//   data word (as a rule a field ID). The user changes the icon of the
//   selected items through a popup menu of icons (AIconMenu, on a click on
//   an icon) or through a partner combo box (AIconBuddyCombo) that mirrors
//   the selection. With typed icons the items are fields of the current
//   join and the icons offered follow the selected field's type.
// - ACheckList: a one-column list of check boxes that remembers which items
//   were checked when they were added.
// - AIconMenu: the owner-drawn popup menu of icons.
// - AIconBuddyCombo: the partner combo box of an AIconCtrl.
//
// Icon numbers are counted from 1: icon k is image (image offset + k - 1)
// of the icon strip; its menu entry has command id k, its combo entry item
// data k.
//
// Objects are bound to dialog controls by AttachDlgItem (or AttachWindow),
// which also run InitControl (the column, and for a check list its check
// images). Dialogs that are no framework windows pass the controls'
// notifications on themselves: WindowProc(message, wParam, lParam, result)
// takes what the parent received (WM_NOTIFY, WM_COMMAND).
#pragma once

#include <cstdint>

#include "kestrane/dialogs/combo_box.h"
#include "platform/fw/collections.h"
#include "platform/fw/controls.h"
#include "platform/fw/imagelist.h"
#include "platform/fw/menu.h"
#include "platform/user/controls/commctrl.h"
#include "zvsqry01/join.h"

class AMenuList;
class AIconBuddyCombo;

class AListCtrl : public FwListCtrl {
    FW_DECLARE_RUNTIME_CLASS(AListCtrl)
  public:
    AListCtrl() = default;
    ~AListCtrl() override = default;

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;
    // Draws the item with DrawOwnerDrawItem on the control's own window.
    void DrawItem(DRAWITEMSTRUCT *item) override;
    // LVM_HITTEST of an owner-drawn report list: only the part hit stays in
    // the flags (icon, state icon or label); the framework's answer.
    LRESULT RefineHitTest(FwMsgRecord *record);
    // The notifications the parent passes back (see the file comment);
    // true when taken, the answer in *result.
    virtual BOOL WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    using FwListCtrl::WindowProc;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;

  protected:
    // Inserts the one column, left-aligned, as wide as the client area.
    bool InsertFullColumn();
    // Installs list as the image list of kind; the control owns it from
    // then on (the previous one of that kind is destroyed).
    uint32_t InstallOwnedImageList(uint32_t list, int kind);
    uint32_t ownedLists_[3] = {};
};

// Cells of the image lists of the typed icons and of the check images
// (IDB_TYPE_ICONS, IDB_CHECK_IMAGES).
constexpr int32_t kTypeIconCellWidth = 29;
constexpr int32_t kCheckImageCellWidth = 16;
constexpr COLORREF kCheckImagesTransparent = 0x0000FF; // pure red

class AIconMenu : public FwMenu {
    FW_DECLARE_RUNTIME_CLASS(AIconMenu)
  public:
    AIconMenu() = default;
    ~AIconMenu() override; // lets go of the icon strip without destroying it

    void DrawItem(DRAWITEMSTRUCT *item) override;
    void MeasureItem(MEASUREITEMSTRUCT *item) override;

    // Empties the menu and fills it from the menu list: each command k an
    // owner-drawn entry (item data k - 1) showing icon k of images (not
    // owned; null: none) and the item's name; separators stay separators.
    void Fill(FwImageList *images, const AMenuList *list, int32_t imageOffset);
    int32_t GetImageOffset() const { return imageOffset_; }
    const FwStringArray &Texts() const { return texts_; }

  private:
    FwStringArray texts_;
    FwImageList images_;
    int32_t longestText_ = 0;
    int32_t imageOffset_ = 0;
};

class AIconCtrl : public AListCtrl {
    FW_DECLARE_RUNTIME_CLASS(AIconCtrl)
  public:
    AIconCtrl() = default;
    ~AIconCtrl() override; // deletes the icon menu, not the partner

    // Bind the object to a control and run InitControl; its answer.
    BOOL AttachDlgItem(UINT id, FwWnd *parent);
    BOOL AttachWindow(HWND window);
    // One report column, left-aligned, as wide as the client area; 1 on
    // success, 0 when it cannot be inserted.
    virtual BOOL InitControl();

    void SetPartner(AIconBuddyCombo *partner) { partner_ = partner; }
    AIconBuddyCombo *GetPartner() const { return partner_; }
    void EnableTypedIcons() { typedIcons_ = 1; }
    bool TypedIcons() const { return typedIcons_ != 0; }
    AIconMenu *GetIconMenu() const { return menu_; }

    // The new item's index, -1 on failure.
    int AppendItem(LPCSTR text, int image, uint32_t data);
    // The item's image; with an icon menu and typed icons, counted from the
    // first image of its field's type.
    int GetItemImage(int index) const;
    void SetItemImage(int index, int image);
    // The data word; -1 when the item cannot be read.
    int32_t GetItemData(int index) const;
    void SetItemData(int index, uint32_t data);
    // Selects the item; the partner follows.
    void SelectItem(int index);
    void FocusItem(int index);
    void ClearSelection();
    int GetNextSelected(int index) const;
    // The indices of the selected items, ascending.
    void GetSelectedItems(FwDWordArray &indices) const;
    void DeleteSelected();
    // The partner's selection index (-1: none); 0 without a partner.
    int GetPartnerSelection() const;

    // Installs the icon strip (the control owns it from now on) and fills
    // the icon menu (made on first use) and the partner from the menu list.
    // The framework's answer of installing the strip.
    uint32_t SetCommandList(FwImageList *images, const AMenuList *list, int32_t imageOffset);
    // Strip and menu of the field's type (bitmap 27098, the type's model).
    void LoadTypeIcons(FieldID field);
    // The first image of a type's run (0 while typed icons are off).
    int32_t GetTypeIconOffset(uint16_t type) const;
    // Gives every selected item icon k.
    void SetSelectedIcon(int k);
    // The image shared by the selected items (typed: counted from the
    // type's first image); -1 when none is selected or they differ.
    int GetCommonIcon() const;

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;
    BOOL WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    using AListCtrl::WindowProc;
    // LVN_ITEMCHANGED: typed icons follow a newly selected field, the
    // partner follows the selection. Always 0.
    virtual LRESULT HandleIconListNotify(const NMHDR *header, LRESULT *result);

    void OnLButtonDown(UINT flags, int x, int y);
    void OnRButtonDown(UINT flags, int x, int y);
    LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteItem(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    // Shows the icon menu at (x, y) for the selected items.
    void TrackIconMenu(int x, int y);

    AIconBuddyCombo *partner_ = nullptr;
    AIconMenu *menu_ = nullptr;
    uint32_t typedIcons_ = 0;
};

// Bits of a check-list item's data word.
enum : uint32_t { kCheckedNow = 0x1, kCheckedWhenAdded = 0x2 };

class ACheckList : public AListCtrl {
    FW_DECLARE_RUNTIME_CLASS(ACheckList)
  public:
    ACheckList() = default;
    ~ACheckList() override = default;

    BOOL AttachDlgItem(UINT id, FwWnd *parent);
    BOOL AttachWindow(HWND window);
    // The column and the check images (bitmap 27097) as the state images;
    // 0 when either cannot be made.
    virtual BOOL InitControl();

    // Appends an item, checked or not; its index, -1 on failure.
    int AddItem(LPCSTR text, bool checked);
    bool IsChecked(int index) const;
    bool WasChecked(int index) const;
    void Check(int index);
    void Uncheck(int index);
    // Stores the word; the image shows bit 0.
    void SetItemFlags(int index, uint32_t flags);

    // A click (NM_CLICK) on an item toggles it; never taken, so the parent
    // still sees the click.
    BOOL WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    using AListCtrl::WindowProc;

  private:
    uint32_t Flags(int index) const;
    FwImageList checkImages_;
};

class AIconBuddyCombo : public AComboBox {
    FW_DECLARE_RUNTIME_CLASS(AIconBuddyCombo)
  public:
    AIconBuddyCombo() = default;
    ~AIconBuddyCombo() override; // lets go of the strip

    void SetBuddy(AIconCtrl *buddy) { buddy_ = buddy; }
    AIconCtrl *GetBuddy() const { return buddy_; }
    // One entry per non-empty text (item data: its index + 1), then the
    // buddy's selection shown.
    void FillIcons(const FwStringArray &texts, FwImageList *images);
    // Selects the entry of the buddy's common icon (none when the selected
    // items differ; the first entry stays when nothing is selected).
    void SyncFromBuddy();

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;
    // CBN_SELCHANGE gives the buddy's selected items the chosen icon;
    // never taken.
    BOOL WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    using AComboBox::WindowProc;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;

  private:
    AIconCtrl *buddy_ = nullptr;
    FwImageList images_;
};

// Binds both and makes them partners (either may be null).
void PairIconControls(AIconCtrl *list, AIconBuddyCombo *combo);
// The sort directions (menu model 26407, icons of bitmap 27100) as the
// list's commands, and its partner's entries. false when the icon strip
// cannot be made (nothing is installed then).
bool SetSortDirectionCommands(AIconCtrl *list);
