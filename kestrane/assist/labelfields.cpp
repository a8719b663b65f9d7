// The label fields page (see labelfields.h).
#include "kestrane/assist/labelfields.h"

#include <algorithm>
#include <cstring>

#include "kestrane/assist/labelpage.h"
#include "kestrane/assist/mailassist.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/measure.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "kestrane/shell/appstate.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "zvsqry01/join.h"

namespace {

constexpr UINT kFieldsCodeClicked = 0, kFieldsCodeSelChange = 1, kFieldsCodeDoubleClick = 2;
constexpr uint32_t kFieldsStoredLabelBit = 0x10000;
constexpr int kFieldsTypeRoom = 256;
constexpr int kFieldsNameRoom = 128;
constexpr uint32_t kFieldsFieldFilter = 64;
constexpr DWORD kFieldsSlotStyle = WS_CHILD | 0x09;
constexpr DWORD kFieldsArrowStyle = 0x4000000B;
constexpr const char *kFieldsNoLabelType = "nil";
constexpr int32_t kFieldsLayoutItemHeight = 42; // without the layouts' picture

int16_t StockSigned16(const uint8_t *p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

ALabelFieldsPage *LabelFieldsPageOf(HWND window) {
    return dynamic_cast<ALabelFieldsPage *>(reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA)));
}

// The layout list's items: the layout's picture (its id the item data),
// then its name. Measured before the page object is bound, so from the
// common picture's height.
void MeasureLayoutItem(MEASUREITEMSTRUCT *item) {
    int32_t height = kFieldsLayoutItemHeight;
    if (HMODULE module = AppState().languageModule)
        if (HBITMAP picture = LoadBitmapA(module, MAKEINTRESOURCEA(IDB_ADDRESS_LAYOUT))) {
            BITMAP info{};
            if (GetObjectA(picture, sizeof info, &info))
                height = info.bmHeight + 2;
            DeleteObject(picture);
        }
    item->itemHeight = UINT(height);
}

void DrawLayoutItem(const DRAWITEMSTRUCT *item) {
    if (int(item->itemID) < 0)
        return;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    const bool selected = item->itemState & ODS_SELECTED;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    int32_t textLeft = r.left + 2;
    HMODULE module = AppState().languageModule;
    const uint16_t id = uint16_t(item->itemData);
    if (HBITMAP picture = module && id ? LoadBitmapA(module, MAKEINTRESOURCEA(id)) : HBITMAP()) {
        BITMAP info{};
        GetObjectA(picture, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, picture);
        BitBlt(dc, r.left + 1, r.top + 1, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(picture);
        textLeft = r.left + info.bmWidth + 4;
    }
    char text[kFieldsTypeRoom] = {};
    SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, LPARAM(text));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT band{textLeft, r.top, r.right, r.bottom};
    DrawTextA(dc, text, -1, &band, DT_SINGLELINE | DT_VCENTER);
}

INT_PTR CALLBACK LabelFieldsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM && wParam == IDC_ASSIST_LAYOUTS) {
        MeasureLayoutItem(reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    }
    if (message == WM_DRAWITEM && wParam == IDC_ASSIST_LAYOUTS) {
        DrawLayoutItem(reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    }
    if (message == WM_COMMAND || message == kMsgButtonTextNotify) {
        if (ALabelFieldsPage *page = LabelFieldsPageOf(window))
            if (page->HandleCommand(LOWORD(wParam), HIWORD(wParam))) {
                if (page->owner)
                    page->owner->OnControlNotify(LOWORD(wParam), HIWORD(wParam));
                return 1;
            }
    }
    return SubDialogProc(window, message, wParam, lParam);
}

// The first entry of the combo box whose text begins with text
// (case-insensitive); CB_ERR when none does.
LRESULT FindLabelTypePrefix(HWND combo, const char *text) {
    return SendMessageA(combo, CB_FINDSTRING, WPARAM(-1), LPARAM(text));
}

std::string LabelMeasureText(int32_t value, uint16_t unit) {
    char text[64] = {};
    FormatMeasureValue(AMeasure{unit, value}, unit, text, sizeof text);
    return text;
}

} // namespace

std::vector<LabelStock> ReadLabelStock(const uint8_t *data, size_t size) {
    std::vector<LabelStock> out;
    for (size_t at = 0; data && size - at >= kLabelStockRecordSize; at += kLabelStockRecordSize) {
        const uint8_t *r = data + at;
        if (r[0] == 0 || !std::memchr(r, 0, kLabelStockNameSize))
            break;
        LabelStock s;
        s.name = reinterpret_cast<const char *>(r);
        const uint8_t *v = r + kLabelStockNameSize;
        s.unit = StockSigned16(v);
        s.width = StockSigned16(v + 2);
        s.height = StockSigned16(v + 4);
        s.across = uint16_t(StockSigned16(v + 6));
        s.down = uint16_t(StockSigned16(v + 8));
        s.continuous = uint16_t(StockSigned16(v + 10));
        s.topMargin = StockSigned16(v + 12);
        s.leftMargin = StockSigned16(v + 14);
        s.gapAcross = StockSigned16(v + 16);
        s.gapDown = StockSigned16(v + 18);
        out.push_back(s);
    }
    return out;
}

ALabelFieldsPage::ALabelFieldsPage(AMailAssistantDialog *owner_, uint16_t templateId)
    : ASubDialog(templateId, LabelFieldsPageProc, BaseDialog::GetHwnd(owner_)), owner(owner_) {
    layouts.Open(IDR_ADDRESS_LAYOUTS, RT_ADDRESS_LAYOUTS);
    CreateModeless(templateId, LabelFieldsPageProc, BaseDialog::GetHwnd(owner_));
}

ALabelFieldsPage::~ALabelFieldsPage() {
    arrow_.Destroy();
    for (auto &slot : slots_)
        if (slot) {
            if (IsWindow(slot->GetSafeHwnd()))
                slot->UnsubclassWindow();
            slot.reset();
        }
}

BOOL ALabelFieldsPage::OnInitDialog() {
    RECT none{0, 0, 0, 0};
    if (arrow_.CreateTransBitmap(window, none, 0)) {
        SetWindowLongA(arrow_.Window(), GWL_STYLE, kFieldsArrowStyle);
        arrow_.SetBitmap(IDB_SLOT_ARROW);
        arrow_.Show(SW_HIDE);
    }
    HWND list = Control(IDC_ASSIST_LAYOUTS);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    layouts.Reset();
    while (!layouts.AtEnd()) {
        const std::string name = layouts.GetName();
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(name.c_str()));
        if (at >= 0)
            SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(layouts.GetPicture()));
        layouts.Advance(1);
    }
    const int32_t count = int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0));
    const int32_t chosen = owner ? std::max(0, std::min(owner->GetSetting1(), count - 1)) : 0;
    SendMessageA(list, LB_SETCURSEL, WPARAM(chosen), 0);
    shownLayout = -2;
    LayoutChanged();
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);

    HWND tables = Control(IDC_PAGE_TABLES);
    FillTableList(owner ? owner->join : nullptr, tables, 0);
    LRESULT table = 0;
    if (owner && owner->dimensions && owner->dimensions->window)
        table = SendMessageA(GetDlgItem(owner->dimensions->window, IDC_LABEL_TABLES), CB_GETCURSEL, 0, 0);
    SendMessageA(tables, CB_SETCURSEL, WPARAM(table == CB_ERR ? 0 : table), 0);
    TableChanged();
    HWND fields = Control(IDC_PAGE_FIELDS);
    if (SendMessageA(fields, LB_GETCOUNT, 0, 0) > 0)
        SendMessageA(fields, LB_SETSEL, TRUE, 0);
    UpdatePlaceButton();
    FillLabelTypes();
    char last[kFieldsTypeRoom] = {};
    ReadIniString(IDK_LABEL_TYPE, kFieldsNoLabelType, last, sizeof last);
    HWND types = Control(IDC_LABEL_TYPES);
    const LRESULT at = FindLabelTypePrefix(types, last);
    SendMessageA(types, CB_SETCURSEL, WPARAM(at == CB_ERR ? 0 : at), 0);
    LabelTypeChanged();
    return TRUE;
}

int ALabelFieldsPage::HandleCommand(int id, int code) {
    if (id >= kFirstSlotId && id <= kLastScannedSlotId) {
        if (code == int(kButtonSelected))
            SlotSelected(id);
        else if (code == int(kButtonDeselected))
            SlotDeselected();
        else
            return 0;
        return 1;
    }
    switch (id) {
    case IDC_PAGE_FIELDS:
        if (code == int(kFieldsCodeDoubleClick))
            PlaceFields();
        else if (code == int(kFieldsCodeSelChange))
            UpdatePlaceButton();
        else
            return 0;
        return 1;
    case IDC_PAGE_TABLES:
        if (code != int(kFieldsCodeSelChange))
            return 0;
        TableChanged();
        return 1;
    case IDC_PAGE_ADD:
        if (code != int(kFieldsCodeClicked))
            return 0;
        PlaceFields();
        return 1;
    case IDC_PAGE_REMOVE:
        if (code != int(kFieldsCodeClicked))
            return 0;
        RemoveField();
        return 1;
    case IDC_ASSIST_LAYOUTS:
        if (code != int(kFieldsCodeSelChange))
            return 0;
        LayoutChanged();
        return 1;
    case IDC_LABEL_TYPES:
        if (code != int(kFieldsCodeSelChange))
            return 0;
        LabelTypeChanged();
        return 1;
    default:
        return 0;
    }
}

AButtonText *ALabelFieldsPage::GetControl(int id) {
    if (id < kFirstSlotId || id >= kFirstSlotId + kAddressSlotCount)
        return nullptr;
    return slots_[id - kFirstSlotId].get();
}

void ALabelFieldsPage::FillLabelTypes() {
    HWND combo = Control(IDC_LABEL_TYPES);
    if (!stockLoaded) {
        ARCData data(IDR_LABEL_STOCK, RT_LABEL_STOCK);
        bool ok = data.Found();
        if (ok) {
            try {
                data.Load();
            } catch (...) {
                ok = false;
            }
        }
        if (!ok || !data.Data()) {
            ShowMessageById(IDS_RESOURCE_DAMAGED, MB_ICONSTOP);
            return;
        }
        stock = ReadLabelStock(data.Data(), data.Size());
        stockLoaded = true;
    }
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    FillStoredLabelList(combo);
    for (size_t i = 0; i < stock.size(); ++i) {
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(stock[i].name.c_str()));
        if (at >= 0)
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(i));
    }
}

void ALabelFieldsPage::RefreshLabelTypes() {
    HWND combo = Control(IDC_LABEL_TYPES);
    char text[kFieldsTypeRoom] = {};
    const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel != CB_ERR && SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(sel), 0) < LRESULT(sizeof text))
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(sel), LPARAM(text));
    FillLabelTypes();
    const LRESULT at = text[0] ? FindLabelTypePrefix(combo, text) : CB_ERR;
    SendMessageA(combo, CB_SETCURSEL, WPARAM(at == CB_ERR ? 0 : at), 0);
}

void ALabelFieldsPage::LabelTypeChanged() {
    HWND combo = Control(IDC_LABEL_TYPES);
    const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    ALabelDimensionsPage *sheet = owner ? owner->dimensions : nullptr;
    if (sel == CB_ERR || !sheet || !sheet->window)
        return;
    const uint32_t data = uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(sel), 0));
    StoredLabel label{};
    if (!(data & kFieldsStoredLabelBit)) {
        if (data >= stock.size())
            return;
        const LabelStock &s = stock[data];
        if (s.unit == 0) {
            // A record without measurements only chooses the unit typed
            // lengths are read in.
            sheet->setup.unit = ResolveMeasureUnit(0);
            return;
        }
        label.unit = s.unit;
        label.width = s.width;
        label.height = s.height;
        label.across = s.across;
        label.down = s.down;
        label.continuous = s.continuous ? 1 : 0;
        label.topMargin = s.topMargin;
        label.leftMargin = s.leftMargin;
        label.hGap = s.gapAcross;
        label.vGap = s.gapDown;
    } else if (!ReadStoredLabel(int(data & 0xFFFF), &label)) {
        // The stored label is gone: its entry goes, and the sheet is
        // emptied.
        SendMessageA(combo, CB_DELETESTRING, WPARAM(sel), 0);
        label = StoredLabel{};
        label.unit = ResolveMeasureUnit(0);
    }
    const uint16_t unit =
        IsKnownMeasureUnit(uint16_t(label.unit)) && label.unit ? uint16_t(label.unit) : ResolveMeasureUnit(0);
    sheet->setup.unit = unit;
    HWND page = sheet->window;
    auto length = [&](int id, int32_t value) { SetDlgItemTextA(page, id, LabelMeasureText(value, unit).c_str()); };
    length(IDC_LABEL_HEIGHT, label.height);
    length(IDC_LABEL_WIDTH, label.width);
    length(IDC_LABEL_TOP_MARGIN, label.topMargin);
    length(IDC_LABEL_LEFT_MARGIN, label.leftMargin);
    length(IDC_LABEL_GAP_ACROSS, label.hGap);
    length(IDC_LABEL_GAP_DOWN, label.vGap);
    SetDlgItemInt(page, IDC_LABEL_ACROSS, UINT(std::max(0, label.across)), FALSE);
    SetDlgItemInt(page, IDC_LABEL_DOWN, UINT(std::max(0, label.down)), FALSE);
    CheckDlgButton(page, IDC_LABEL_CONTINUOUS, label.continuous ? BST_CHECKED : BST_UNCHECKED);
    HWND continuous = GetDlgItem(page, IDC_LABEL_CONTINUOUS);
    SendMessageA(page, kMsgLabelPageCommand, MAKEWPARAM(IDC_LABEL_CONTINUOUS, BN_CLICKED), LPARAM(continuous.Value()));
}

void ALabelFieldsPage::ChosenLayout() {
    layouts.Reset();
    layouts.Advance(shownLayout >= 0 ? shownLayout : 0);
}

void ALabelFieldsPage::LayoutChanged() {
    const LRESULT sel = SendMessageA(Control(IDC_ASSIST_LAYOUTS), LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR || int32_t(sel) == shownLayout)
        return;
    if (owner)
        owner->SetSetting1(int32_t(sel));
    shownLayout = int32_t(sel);
    BuildSlots();
}

int32_t ALabelFieldsPage::EntryOfSlot(int32_t slot) {
    ChosenLayout();
    for (int32_t i = 0; i < layouts.GetEntryCount(); ++i)
        if (layouts.GetEntrySlot(i) == slot)
            return i;
    return -1;
}

int ALabelFieldsPage::SelectedSlotId() {
    for (int id = kFirstSlotId; id < kFirstSlotId + kAddressSlotCount; ++id)
        if (AButtonText *b = GetControl(id); b && b->GetSafeHwnd() && b->IsSelected())
            return id;
    return 0;
}

void ALabelFieldsPage::BuildSlots() {
    RECT area{};
    HWND place = Control(IDC_SLOT_AREA);
    GetWindowRect(place, &area);
    MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&area), 2);
    const int32_t w = area.right - area.left, h = area.bottom - area.top;
    ChosenLayout();
    bool used[kAddressSlotCount] = {};
    for (int32_t i = layouts.GetEntryCount() - 1; i >= 0; --i) {
        const int32_t slot = layouts.GetEntrySlot(i);
        if (slot < 0 || slot >= kAddressSlotCount)
            continue;
        const int id = kFirstSlotId + slot;
        if (!slots_[slot]) {
            HWND button = CreateWindowExA(0, "static", "", kFieldsSlotStyle, 0, 0, 0, 0, window, HMENU(uintptr_t(id)),
                                          HINSTANCE(), nullptr);
            auto text = std::make_unique<AButtonText>();
            if (!button || !text->SubclassWindow(button))
                continue;
            // The field the slot holds, carried over from other layouts.
            if (const FieldID field = layouts.SlotField(slot)) {
                char name[kFieldsNameRoom] = {};
                JoinFieldDisplayName(owner ? owner->join : nullptr, field, name, sizeof name, 0);
                SetWindowTextA(button, name);
                SendMessageA(button, kMsgSetUserValue, 0, LPARAM(field));
            }
            slots_[slot] = std::move(text);
        }
        const RECT r = layouts.GetEntryRect(i);
        auto map = [](int32_t v, int32_t extent) {
            return int32_t(int64_t(std::clamp(v, 0, kAddressSlotSpace)) * extent / kAddressSlotSpace);
        };
        const int32_t left = area.left + map(r.left, w), top = area.top + map(r.top, h);
        const int32_t right = area.left + map(r.right, w), bottom = area.top + map(r.bottom, h);
        SetWindowPos(slots_[slot]->GetSafeHwnd(), HWND(), left, top, std::max(0, right - left),
                     std::max(0, bottom - top), SWP_NOZORDER | SWP_SHOWWINDOW);
        used[slot] = true;
    }
    for (int32_t s = 0; s < kAddressSlotCount; ++s)
        if (slots_[s] && !used[s])
            ShowWindow(slots_[s]->GetSafeHwnd(), SW_HIDE);
    // One of the layout's own slots is selected: the one selected before
    // while the layout has it, else the first higher one in entry order,
    // else the first entry's.
    if (layouts.GetEntryCount() <= 0)
        return;
    const int selected = SelectedSlotId();
    auto select = [this](int32_t slot) {
        if (slot >= 0 && slot < kAddressSlotCount && slots_[slot])
            SendMessageA(slots_[slot]->GetSafeHwnd(), kMsgSetSelection, 1, 0);
    };
    ChosenLayout();
    const int32_t first = layouts.GetEntrySlot(0);
    if (!selected) {
        select(first);
        return;
    }
    const int32_t old = selected - kFirstSlotId;
    if (used[old]) {
        SlotSelected(selected);
        return;
    }
    SendMessageA(slots_[old]->GetSafeHwnd(), kMsgSetSelection, 0, 0);
    int32_t next = -1;
    ChosenLayout();
    for (int32_t i = 0; i < layouts.GetEntryCount() && next < 0; ++i)
        if (layouts.GetEntrySlot(i) > old && layouts.GetEntrySlot(i) < kAddressSlotCount)
            next = layouts.GetEntrySlot(i);
    select(next >= 0 ? next : first);
}

void ALabelFieldsPage::TableChanged() {
    HWND tables = Control(IDC_PAGE_TABLES);
    const LRESULT sel = SendMessageA(tables, CB_GETCURSEL, 0, 0);
    const uint32_t data = sel == CB_ERR ? (1u << 16) : uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(sel), 0));
    FillJoinFieldList(owner ? owner->join : nullptr, TableID(data >> 16), window, IDC_PAGE_FIELDS, kFieldsFieldFilter);
}

void ALabelFieldsPage::UpdatePlaceButton() {
    const LRESULT marked = SendMessageA(Control(IDC_PAGE_FIELDS), LB_GETSELCOUNT, 0, 0);
    EnableWindow(Control(IDC_PAGE_ADD), marked != LB_ERR && marked > 0);
}

void ALabelFieldsPage::PlaceFields() {
    const int id = SelectedSlotId();
    if (!id)
        return;
    HWND list = Control(IDC_PAGE_FIELDS);
    const int32_t count = int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0));
    std::vector<int32_t> marked;
    for (int32_t i = 0; i < count; ++i)
        if (SendMessageA(list, LB_GETSEL, WPARAM(i), 0) > 0)
            marked.push_back(i);
    const int32_t start = EntryOfSlot(id - kFirstSlotId);
    if (start < 0)
        return;
    SendMessageA(GetControl(id)->GetSafeHwnd(), kMsgSetSelection, 0, 0);
    ChosenLayout();
    const int32_t entries = layouts.GetEntryCount();
    int32_t entry = start, lastItem = -1;
    for (size_t k = 0; k < marked.size(); ++k) {
        const int32_t item = marked[k];
        SendMessageA(list, LB_SETSEL, FALSE, LPARAM(item));
        const FieldID field = FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(item), 0));
        const int32_t slot = layouts.GetEntrySlot(entry);
        if (AButtonText *button = GetControl(kFirstSlotId + slot)) {
            char name[kFieldsNameRoom] = {};
            JoinFieldDisplayName(owner ? owner->join : nullptr, field, name, sizeof name, 0);
            SetWindowTextA(button->GetSafeHwnd(), name);
            SendMessageA(button->GetSafeHwnd(), kMsgSetUserValue, 0, LPARAM(field));
        }
        layouts.SetSlotField(entry, field);
        lastItem = item;
        entry = entry + 1 >= entries ? 0 : entry + 1;
        if (entry == start)
            break;
    }
    if (SendMessageA(list, LB_GETSELCOUNT, 0, 0) <= 0 && count > 0) {
        const int32_t next = lastItem + 1 < count ? lastItem + 1 : 0;
        SendMessageA(list, LB_SETSEL, TRUE, LPARAM(next));
        SendMessageA(list, LB_SETCARETINDEX, WPARAM(next), 0);
        EnsureListItemVisible(list, next);
    }
    if (AButtonText *button = GetControl(kFirstSlotId + layouts.GetEntrySlot(entry)))
        SendMessageA(button->GetSafeHwnd(), kMsgSetSelection, 1, 0);
    UpdatePlaceButton();
    if (owner)
        owner->UpdateButtons();
}

void ALabelFieldsPage::RemoveField() {
    const int id = SelectedSlotId();
    if (!id)
        return;
    const int32_t entry = EntryOfSlot(id - kFirstSlotId);
    if (entry >= 0)
        layouts.SetSlotField(entry, 0);
    HWND button = GetControl(id)->GetSafeHwnd();
    SetWindowTextA(button, "");
    SetWindowTextA(Control(IDC_SLOT_FIELD_NAME), "");
    SendMessageA(button, kMsgSetUserValue, 0, 0);
    EnableWindow(Control(IDC_PAGE_REMOVE), FALSE);
    if (owner)
        owner->UpdateButtons();
}

void ALabelFieldsPage::SlotSelected(int id) {
    AButtonText *button = GetControl(id);
    if (!button || !button->GetSafeHwnd())
        return;
    HWND b = button->GetSafeHwnd();
    const FieldID field = FieldID(SendMessageA(b, kMsgGetUserValue, 0, 0));
    char name[kFieldsNameRoom] = {};
    if (field)
        JoinFieldDisplayName(owner ? owner->join : nullptr, field, name, sizeof name, 0);
    SetWindowTextA(Control(IDC_SLOT_FIELD_NAME), name);
    EnableWindow(Control(IDC_PAGE_REMOVE), field != 0);
    if (HWND arrow = arrow_.Window()) {
        RECT r{}, a{};
        GetWindowRect(b, &r);
        MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&r), 2);
        GetWindowRect(arrow, &a);
        const int32_t aw = a.right - a.left, ah = a.bottom - a.top;
        SetWindowPos(arrow, HWND(), r.left - aw, (r.top + r.bottom - ah + 1) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    }
}

void ALabelFieldsPage::SlotDeselected() { arrow_.Show(SW_HIDE); }
