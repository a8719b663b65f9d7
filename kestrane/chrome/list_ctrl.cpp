// The program's list-view wrappers (see list_ctrl.h).
#include "kestrane/chrome/list_ctrl.h"

#include "kestrane/chrome/menu_list.h"
#include "kestrane/chrome/owner_draw.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "outside/kstrdax/imagelist.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(AListCtrl, FwListCtrl, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AIconCtrl, AListCtrl, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(ACheckList, AListCtrl, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AIconMenu, FwMenu, 0xFFFF, FW_CREATABLE(AIconMenu))
FW_IMPLEMENT_RUNTIME_CLASS(AIconBuddyCombo, AComboBox, 0xFFFF, FW_NOT_CREATABLE)

namespace {

constexpr DWORD kOwnerDrawnReport = LVS_OWNERDRAWFIXED | LVS_REPORT;
constexpr WPARAM kIconCommandCount = 16;
constexpr int kClickNudge = 10;
constexpr int kTypeIconGrowth = 3;
constexpr int kCheckImagesGrowth = 3;
constexpr int kMenuTextGap = 5;
constexpr int kMenuItemPad = 2;
constexpr UINT kMenuTextFormat = DT_SINGLELINE | DT_VCENTER;
constexpr WORD kCheckMarkBitmap = 32760;
constexpr int kAutoSize = LVSCW_AUTOSIZE;

// The first image and the menu model of each field type's typed icons.
struct TypeIcons {
    int32_t firstImage;
    uint16_t menuModel; // 0: none
};
TypeIcons TypeIconsOf(uint16_t type) {
    switch (type) {
    case 0:
        return {16, 26454};
    case 1:
        return {10, 26453};
    case 2:
        return {1, 26451};
    case 3:
        return {7, 26452};
    case 5:
        return {0, 26455};
    default: // memo, picture, a field the join does not hold
        return {0, 0};
    }
}

uint16_t FieldType(uint32_t field) {
    return JoinGetFieldType(static_cast<AJoin *>(AppState().currentJoin), FieldID(field));
}

// The width of image of an image list; 0 when it has no such image.
int ImageWidth(uint32_t list, int image) {
    IMAGEINFO info{};
    if (!list || !ImageList_GetImageInfo(ImageListHandle(list), image, &info))
        return 0;
    return info.rcImage.right - info.rcImage.left;
}

// Lets go of a wrapper's list; destroys it when the wrapper owns it.
void Release(FwImageList &images) {
    if (images.GetSafeHandle())
        images.Detach();
}

void DestroyList(uint32_t list) {
    FwImageList doomed;
    if (doomed.Attach(list))
        doomed.DeleteImageList();
}

} // namespace

// ---------------------------------------------------------------------------
// AListCtrl

LRESULT AListCtrl::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    if (message == LVM_HITTEST) {
        record->result = RefineHitTest(record);
        record->handled = TRUE;
        return record->result;
    }
    if (message == WM_DESTROY) {
        // The lists the control was given are its own: they go with it.
        for (uint32_t &list : ownedLists_) {
            DestroyList(list);
            list = 0;
        }
    }
    return FwListCtrl::OnMessage(message, wParam, record);
}

void AListCtrl::DrawItem(DRAWITEMSTRUCT *item) { DrawOwnerDrawItem(GetSafeHwnd(), item); }

LRESULT AListCtrl::RefineHitTest(FwMsgRecord *record) {
    const LRESULT index = DefWindowProc(LVM_HITTEST, record->wParam, record->lParam);
    auto *hit = reinterpret_cast<LVHITTESTINFO *>(record->lParam);
    if (!hit || (hit->flags & LVHT_ONITEM) != LVHT_ONITEM || index < 0)
        return index;
    const DWORD style = DWORD(SendMessage(LVM_GETLISTSTYLE, 0, 0));
    if ((style & kOwnerDrawnReport) != kOwnerDrawnReport)
        return index;
    int x = hit->pt.x + GetScrollPos(GetSafeHwnd(), SB_HORZ);
    int image = 0;
    GetItem(int(index), FW_LVIF_IMAGE, nullptr, &image, nullptr, nullptr);
    if (const uint32_t small = GetImageList(FW_LVSIL_SMALL)) {
        const int width = ImageWidth(small, image);
        if (x <= width) {
            hit->flags &= ~UINT(LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON);
            return index;
        }
        x -= width;
    }
    if (const uint32_t state = GetImageList(FW_LVSIL_STATE); state && x <= ImageWidth(state, image)) {
        hit->flags &= ~UINT(LVHT_ONITEMICON | LVHT_ONITEMLABEL);
        return index;
    }
    hit->flags &= ~UINT(LVHT_ONITEMICON | LVHT_ONITEMSTATEICON);
    return index;
}

BOOL AListCtrl::WindowProc(UINT, WPARAM, LPARAM, LRESULT *) { return FALSE; }

BOOL AListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    if (message == WM_NOTIFY || message == WM_COMMAND)
        return WindowProc(message, wParam, lParam, result);
    return FwListCtrl::OnChildNotify(message, wParam, lParam, result);
}

bool AListCtrl::InsertFullColumn() {
    RECT client{};
    GetClientRect(&client);
    return InsertColumn(0, "", LVCFMT_LEFT, client.right - client.left) >= 0;
}

uint32_t AListCtrl::InstallOwnedImageList(uint32_t list, int kind) {
    const uint32_t previous = GetImageList(kind);
    const uint32_t answer = SetImageList(list, kind);
    if (previous && previous != list)
        DestroyList(previous);
    if (kind >= 0 && kind < 3)
        ownedLists_[kind] = list;
    return answer;
}

// ---------------------------------------------------------------------------
// AIconMenu

AIconMenu::~AIconMenu() { Release(images_); }

void AIconMenu::Fill(FwImageList *images, const AMenuList *list, int32_t imageOffset) {
    texts_.RemoveAll();
    longestText_ = 0;
    DestroyMenu();
    CreatePopupMenu();
    Release(images_);
    if (images && images->GetSafeHandle())
        images_.Attach(images->GetSafeHandle());
    imageOffset_ = imageOffset;
    if (!list)
        return;
    for (const AMenuItem *item : list->items) {
        if (item->GetKind() == kKindSeparator) {
            AppendMenu(MF_SEPARATOR);
            continue;
        }
        const int32_t k = item->GetCommandId();
        if (k < 1)
            continue; // an icon number starts at 1
        // The entry's item data (k - 1) is the framework's owner-draw data.
        AppendMenu(MF_OWNERDRAW, UINT_PTR(k), reinterpret_cast<LPCSTR>(uintptr_t(uint16_t(k - 1))));
        texts_.SetAtGrow(k - 1, FwString(item->name.c_str()));
        longestText_ = std::max<int32_t>(longestText_, int32_t(item->name.size()));
    }
}

void AIconMenu::MeasureItem(MEASUREITEMSTRUCT *item) {
    const LONG units = GetDialogBaseUnits();
    const int charWidth = LOWORD(units), charHeight = HIWORD(units);
    const int checkHeight = HIWORD(GetMenuCheckMarkDimensions());
    const SIZE image = images_.GetImageSize();
    item->itemWidth = UINT(charWidth * longestText_ + kMenuTextGap + image.cx);
    item->itemHeight = UINT(std::max({int(image.cy), charHeight, checkHeight}) + kMenuItemPad);
}

void AIconMenu::DrawItem(DRAWITEMSTRUCT *item) {
    HDC dc = item->hDC;
    const LONG checks = GetMenuCheckMarkDimensions();
    POINT check{LOWORD(checks), HIWORD(checks)};
    DPtoLP(dc, &check, 1);
    const SIZE image = images_.GetImageSize();
    const RECT whole = item->rcItem;
    RECT text{check.x + image.cx + 2, whole.top, whole.right, whole.bottom};
    const bool selected = item->itemState & ODS_SELECTED;
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    const COLORREF oldBack = SetBkColor(dc, back);
    const COLORREF oldText = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    images_.SetBkColor(back);
    HBRUSH brush = CreateSolidBrush(GetBkColor(dc));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    PatBlt(dc, whole.left, whole.top, whole.right - whole.left, whole.bottom - whole.top, PATCOPY);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    const int index = int(item->itemData);
    const FwString label = texts_.GetAt(index);
    DrawTextA(dc, label.c_str(), label.GetLength(), &text, kMenuTextFormat);
    if (item->itemState & ODS_CHECKED) {
        if (HBITMAP mark = LoadBitmapA(HINSTANCE(), MAKEINTRESOURCEA(kCheckMarkBitmap))) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, mark);
            BitBlt(dc, whole.left, (whole.top + whole.bottom - check.y) / 2, check.x, check.y, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(mark);
        }
    }
    images_.Draw(dc, imageOffset_ + index, POINT{check.x + 1, (whole.top + whole.bottom - int(image.cy)) / 2},
                 selected ? FW_ILD_FOCUS : FW_ILD_NORMAL);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

// ---------------------------------------------------------------------------
// AIconCtrl

AIconCtrl::~AIconCtrl() { delete menu_; }

BOOL AIconCtrl::AttachDlgItem(UINT id, FwWnd *parent) { return SubclassDlgItem(id, parent) && InitControl(); }

BOOL AIconCtrl::AttachWindow(HWND window) { return SubclassWindow(window) && InitControl(); }

BOOL AIconCtrl::InitControl() { return InsertFullColumn() ? TRUE : FALSE; }

int AIconCtrl::AppendItem(LPCSTR text, int image, uint32_t data) {
    return InsertItem(FW_LVIF_TEXT | FW_LVIF_IMAGE | FW_LVIF_PARAM, GetItemCount(), text, 0, 0, image, LPARAM(data));
}

int AIconCtrl::GetItemImage(int index) const {
    int image = 0;
    GetItem(index, FW_LVIF_IMAGE, nullptr, &image, nullptr, nullptr);
    if (menu_ && typedIcons_)
        image -= GetTypeIconOffset(FieldType(uint32_t(GetItemData(index))));
    return image;
}

void AIconCtrl::SetItemImage(int index, int image) { SetItem(index, FW_LVIF_IMAGE, nullptr, image, 0, 0, 0); }

int32_t AIconCtrl::GetItemData(int index) const {
    LPARAM data = 0;
    if (!GetItem(index, FW_LVIF_PARAM, nullptr, nullptr, &data, nullptr))
        return -1;
    return int32_t(data);
}

void AIconCtrl::SetItemData(int index, uint32_t data) { FwListCtrl::SetItemData(index, LPARAM(data)); }

void AIconCtrl::SelectItem(int index) {
    SetItemState(index, FW_LVIS_SELECTED, FW_LVIS_SELECTED);
    if (partner_)
        partner_->SyncFromBuddy();
}

void AIconCtrl::FocusItem(int index) { SetItemState(index, FW_LVIS_FOCUSED, FW_LVIS_FOCUSED); }

void AIconCtrl::ClearSelection() {
    for (int i = GetNextSelected(-1); i >= 0; i = GetNextSelected(i))
        SetItemState(i, 0, FW_LVIS_SELECTED);
}

int AIconCtrl::GetNextSelected(int index) const { return GetNextItem(index, LVNI_SELECTED); }

void AIconCtrl::GetSelectedItems(FwDWordArray &indices) const {
    indices.SetSize(GetSelectedCount());
    int n = 0;
    for (int i = GetNextSelected(-1); i >= 0 && n < indices.GetSize(); i = GetNextSelected(i))
        indices.SetAt(n++, uint32_t(i));
}

void AIconCtrl::DeleteSelected() {
    FwDWordArray selected;
    GetSelectedItems(selected);
    for (int n = selected.GetSize() - 1; n >= 0; --n)
        DeleteItem(int(selected.GetAt(n)));
}

int AIconCtrl::GetPartnerSelection() const { return partner_ ? partner_->GetCurSel() : 0; }

uint32_t AIconCtrl::SetCommandList(FwImageList *images, const AMenuList *list, int32_t imageOffset) {
    if (!menu_)
        menu_ = static_cast<AIconMenu *>(FW_RUNTIME_CLASS(AIconMenu)->CreateObject());
    if (menu_)
        menu_->Fill(images, list, imageOffset);
    if (partner_ && menu_)
        partner_->FillIcons(menu_->Texts(), images);
    // The control owns the strip from now on; the caller's wrapper lets go.
    const uint32_t strip = images ? images->Detach() : 0;
    return InstallOwnedImageList(strip, FW_LVSIL_SMALL);
}

int32_t AIconCtrl::GetTypeIconOffset(uint16_t type) const { return typedIcons_ ? TypeIconsOf(type).firstImage : 0; }

void AIconCtrl::LoadTypeIcons(FieldID field) {
    AMenuList list;
    const uint16_t type = JoinGetFieldType(static_cast<AJoin *>(AppState().currentJoin), field);
    FwImageList strip;
    if (HBITMAP bitmap = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(IDB_TYPE_ICONS))) {
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        if (strip.Create(kTypeIconCellWidth, info.bmHeight, FW_ILC_COLORDDB, info.bmWidth / kTypeIconCellWidth,
                         kTypeIconGrowth))
            strip.Add(bitmap, HBITMAP());
        DeleteObject(bitmap);
        strip.SetBkColor(GetSysColor(COLOR_WINDOW));
    }
    if (const uint16_t model = TypeIconsOf(type).menuModel)
        list.LoadMenu(model);
    SetCommandList(&strip, &list, GetTypeIconOffset(type));
}

void AIconCtrl::SetSelectedIcon(int k) {
    const int image = k - 1 + (menu_ ? menu_->GetImageOffset() : 0);
    for (int i = GetNextSelected(-1); i >= 0; i = GetNextSelected(i))
        SetItemImage(i, image);
}

int AIconCtrl::GetCommonIcon() const {
    int common = -1;
    int32_t firstData = 0;
    bool first = true;
    for (int i = GetNextSelected(-1); i >= 0; i = GetNextSelected(i)) {
        int image = 0;
        LPARAM data = 0;
        GetItem(i, FW_LVIF_IMAGE | FW_LVIF_PARAM, nullptr, &image, &data, nullptr);
        if (first) {
            common = image;
            firstData = int32_t(data);
            first = false;
        } else if (image != common) {
            return -1;
        }
    }
    if (common >= 0 && typedIcons_)
        common -= GetTypeIconOffset(FieldType(uint32_t(firstData)));
    return common;
}

LRESULT AIconCtrl::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    auto taken = [&](LRESULT result) {
        record->handled = TRUE;
        record->result = result;
        return result;
    };
    switch (message) {
    case WM_COMMAND:
        if (record->wParam < kIconCommandCount) {
            SetSelectedIcon(int(record->wParam));
            return taken(0);
        }
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(UINT(record->wParam), int16_t(LOWORD(record->lParam)), int16_t(HIWORD(record->lParam)));
        return taken(0);
    case WM_RBUTTONDOWN:
        OnRButtonDown(UINT(record->wParam), int16_t(LOWORD(record->lParam)), int16_t(HIWORD(record->lParam)));
        return taken(0);
    case LVM_INSERTITEMA:
        return taken(OnInsertItem(record->wParam, record->lParam));
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
        return taken(OnDeleteItem(message, record->wParam, record->lParam));
    default:
        break;
    }
    return AListCtrl::OnMessage(message, wParam, record);
}

void AIconCtrl::OnLButtonDown(UINT flags, int x, int y) {
    SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(x + kClickNudge, y + kClickNudge));
    DefWindowProc(WM_LBUTTONDOWN, flags, MAKELPARAM(x, y));
    UINT hit = 0;
    if (HitTest(POINT{x, y}, &hit) >= 0 && (hit & LVHT_ONITEMICON))
        TrackIconMenu(x, y);
}

void AIconCtrl::OnRButtonDown(UINT flags, int x, int y) {
    DefWindowProc(WM_RBUTTONDOWN, flags, MAKELPARAM(x, y));
    UINT hit = 0;
    if (HitTest(POINT{x, y}, &hit) >= 0 && (hit & LVHT_ONITEM))
        TrackIconMenu(x, y);
}

void AIconCtrl::TrackIconMenu(int x, int y) {
    const int common = GetCommonIcon();
    if (!menu_)
        return;
    if (common >= 0)
        menu_->CheckMenuItem(UINT(common + 1), MF_CHECKED);
    POINT at{x, y};
    ClientToScreen(GetSafeHwnd(), &at);
    menu_->TrackPopupMenu(TPM_RIGHTALIGN, at.x, at.y, this);
    if (common >= 0)
        menu_->CheckMenuItem(UINT(common + 1), MF_UNCHECKED);
}

LRESULT AIconCtrl::OnInsertItem(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(LVM_INSERTITEMA, wParam, lParam);
    const auto *item = reinterpret_cast<const LVITEMA *>(lParam);
    if (!item)
        return result;
    int needed = 0;
    if ((item->mask & LVIF_TEXT) && item->pszText)
        needed = GetStringWidth(item->pszText);
    if (item->mask & LVIF_IMAGE)
        if (const uint32_t small = GetImageList(FW_LVSIL_SMALL))
            needed += ImageWidth(small, item->iImage) + 2;
    if (GetColumnWidth(0) < needed)
        SetColumnWidth(0, needed);
    return result;
}

LRESULT AIconCtrl::OnDeleteItem(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(message, wParam, lParam);
    SetColumnWidth(0, kAutoSize);
    return result;
}

BOOL AIconCtrl::WindowProc(UINT message, WPARAM, LPARAM lParam, LRESULT *result) {
    if (message == WM_NOTIFY)
        HandleIconListNotify(reinterpret_cast<const NMHDR *>(lParam), result);
    return FALSE;
}

LRESULT AIconCtrl::HandleIconListNotify(const NMHDR *header, LRESULT *) {
    if (!header || header->code != LVN_ITEMCHANGED)
        return 0;
    const auto *change = reinterpret_cast<const NMLISTVIEW *>(header);
    if ((change->uNewState & LVIS_SELECTED) && typedIcons_)
        LoadTypeIcons(FieldID(change->lParam));
    if (partner_)
        partner_->SyncFromBuddy();
    return 0;
}

// ---------------------------------------------------------------------------
// ACheckList

BOOL ACheckList::AttachDlgItem(UINT id, FwWnd *parent) { return SubclassDlgItem(id, parent) && InitControl(); }

BOOL ACheckList::AttachWindow(HWND window) { return SubclassWindow(window) && InitControl(); }

BOOL ACheckList::InitControl() {
    if (!InsertFullColumn())
        return FALSE;
    HBITMAP bitmap = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(IDB_CHECK_IMAGES));
    if (!bitmap)
        return FALSE;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    const bool made = checkImages_.Create(kCheckImageCellWidth, info.bmHeight, FW_ILC_COLORDDB | FW_ILC_MASK,
                                          info.bmWidth / kCheckImageCellWidth, kCheckImagesGrowth) &&
                      checkImages_.Add(bitmap, kCheckImagesTransparent) >= 0;
    DeleteObject(bitmap);
    if (!made) {
        checkImages_.DeleteImageList();
        return FALSE;
    }
    checkImages_.SetBkColor(GetSysColor(COLOR_WINDOW));
    InstallOwnedImageList(checkImages_.Detach(), FW_LVSIL_STATE);
    return TRUE;
}

int ACheckList::AddItem(LPCSTR text, bool checked) {
    const uint32_t flags = checked ? kCheckedNow | kCheckedWhenAdded : 0;
    return InsertItem(FW_LVIF_TEXT | FW_LVIF_IMAGE | FW_LVIF_PARAM, GetItemCount(), text, 0, 0, checked ? 1 : 0,
                      LPARAM(flags));
}

uint32_t ACheckList::Flags(int index) const { return uint32_t(FwListCtrl::GetItemData(index)); }

bool ACheckList::IsChecked(int index) const { return Flags(index) & kCheckedNow; }

bool ACheckList::WasChecked(int index) const { return Flags(index) & kCheckedWhenAdded; }

void ACheckList::Check(int index) { SetItemFlags(index, Flags(index) | kCheckedNow); }

void ACheckList::Uncheck(int index) { SetItemFlags(index, Flags(index) & ~uint32_t(kCheckedNow)); }

void ACheckList::SetItemFlags(int index, uint32_t flags) {
    SetItem(index, FW_LVIF_IMAGE | FW_LVIF_PARAM, nullptr, (flags & kCheckedNow) ? 1 : 0, LPARAM(flags), 0, 0);
}

BOOL ACheckList::WindowProc(UINT message, WPARAM, LPARAM lParam, LRESULT *result) {
    if (result)
        *result = 0;
    const auto *header = reinterpret_cast<const NMHDR *>(lParam);
    if (message != WM_NOTIFY || !header || header->code != NM_CLICK)
        return FALSE;
    const DWORD pos = GetMessagePos();
    POINT at{int16_t(LOWORD(pos)), int16_t(HIWORD(pos))};
    MapWindowPoints(HWND(), GetSafeHwnd(), &at, 1);
    UINT hit = 0;
    const int index = HitTest(at, &hit);
    if (index >= 0 && (hit & LVHT_ONITEM)) {
        if (IsChecked(index))
            Uncheck(index);
        else
            Check(index);
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// AIconBuddyCombo

AIconBuddyCombo::~AIconBuddyCombo() { Release(images_); }

void AIconBuddyCombo::FillIcons(const FwStringArray &texts, FwImageList *images) {
    Release(images_);
    if (images && images->GetSafeHandle())
        images_.Attach(images->GetSafeHandle());
    SendMessage(WM_SETREDRAW, FALSE, 0);
    ResetContent();
    for (int i = 0; i < texts.GetSize(); ++i) {
        const FwString text = texts.GetAt(i);
        if (text.GetLength() == 0)
            continue;
        const int index = AddString(text.c_str());
        if (index >= 0)
            SetItemData(index, DWORD_PTR(i + 1));
    }
    SendMessage(WM_SETREDRAW, TRUE, 0);
    if (IsWindowVisible())
        Invalidate();
    SyncFromBuddy();
}

void AIconBuddyCombo::SyncFromBuddy() {
    if (!buddy_)
        return;
    const int common = buddy_->GetCommonIcon();
    int32_t data = 0;
    if (common >= 0)
        data = common + 1;
    else if (buddy_->GetSelectedCount() > 0)
        data = -1; // the selected items' icons differ
    SelectItemByData(data, 0);
}

LRESULT AIconBuddyCombo::OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) {
    record->handled = FALSE;
    return AComboBox::OnMessage(message, wParam, record);
}

BOOL AIconBuddyCombo::WindowProc(UINT message, WPARAM wParam, LPARAM, LRESULT *) {
    if (buddy_ && message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE)
        buddy_->SetSelectedIcon(GetSelectedItemData());
    return FALSE;
}

BOOL AIconBuddyCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
    if (message == WM_COMMAND)
        return WindowProc(message, wParam, lParam, result);
    return AComboBox::OnChildNotify(message, wParam, lParam, result);
}

void PairIconControls(AIconCtrl *list, AIconBuddyCombo *combo) {
    if (list)
        list->SetPartner(combo);
    if (combo)
        combo->SetBuddy(list);
}

bool SetSortDirectionCommands(AIconCtrl *list) {
    constexpr int kCellWidth = 16, kGrowth = 3;
    constexpr COLORREF kTransparent = 0x808000;
    if (!list)
        return false;
    HBITMAP strip = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(IDB_SORT_ORDER));
    if (!strip)
        return false;
    FwImageList images;
    BITMAP info{};
    GetObjectA(strip, sizeof info, &info);
    const bool made =
        images.Create(kCellWidth, info.bmHeight, FW_ILC_COLORDDB | FW_ILC_MASK, info.bmWidth / kCellWidth, kGrowth) &&
        images.Add(strip, kTransparent) >= 0;
    DeleteObject(strip);
    if (!made)
        return false;
    images.SetBkColor(GetSysColor(COLOR_WINDOW));
    AMenuList directions;
    directions.LoadMenu(IDR_MENU_SORT_ORDER);
    list->SetCommandList(&images, &directions, 0);
    return true;
}
