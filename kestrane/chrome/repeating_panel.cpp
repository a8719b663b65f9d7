// The repeating panel dialog (see repeating_panel.h).
#include "kestrane/chrome/repeating_panel.h"

#include <cstring>
#include <vector>

#include "kestrane/chrome/field_chooser.h"
#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/winmgr/helpers.h"
#include "kstrexpr/key.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

enum : int {
    kOption315 = 315,
    kColourCheck = 310,
    kColourPlace = 311,
    kSorted = 312,
    kDefineSort = 313,
    kLines = 350,
    kTables = 301,
    kFields = 401,
    kChosen = 402,
    kAdd = 403,
    kRemove = 404,
};
constexpr uint16_t kViewKindMask = 0xD970;
constexpr uint32_t kFieldsWithMainTable = kFieldListNoPicture;
constexpr int32_t kLinesWithMainTable = 30, kLinesWithout = 5;
constexpr int32_t kTooManyLinesWith = 32779, kTooManyLinesWithout = 32778, kNoFields = 32794, kTooManyFields = 32796,
                  kWrongViewKind = 33258;
constexpr const char *kColourProperty = "RepeatingPanelColour";
constexpr int kLowMemory = 3; // the emergency low-memory message

struct RepeatingRecord {
    uint32_t colour = kRepeatingNoColour;
    TableID mainTable = 0;
    uint16_t kind = 0;
    uint16_t options = 0;
    TableID table = 0;
    uint16_t lines = 0;
    KeyExpression *sortKey = nullptr; // owned until handed over
    HGLOBAL block{};
};

// The record of the open dialog (one at a time: it is modal).
RepeatingRecord *g_open = nullptr;

void FreeSortKey(RepeatingRecord *r) {
    if (r->sortKey)
        exprDelS(r->sortKey);
    r->sortKey = nullptr;
}

void PutWord(uint8_t *at, uint16_t v) { std::memcpy(at, &v, 2); }
void PutLong(uint8_t *at, uint32_t v) { std::memcpy(at, &v, 4); }

// The record and the field ids in one movable block; null without memory.
HGLOBAL BuildBlock(const RepeatingRecord &r, const std::vector<uint32_t> &fields) {
    const SIZE_T size = kRepeatingPanelRecordSize + 4 * fields.size();
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (!block)
        return block;
    kst::Locked<uint8_t> bytes(block);
    if (!bytes.get()) {
        GlobalFree(block);
        return HGLOBAL{};
    }
    uint8_t *p = bytes.get();
    PutLong(p + kRepeatingColourAt, r.colour);
    PutWord(p + kRepeatingMainTableAt, r.mainTable);
    PutWord(p + kRepeatingKindAt, r.kind);
    PutWord(p + kRepeatingOptionsAt, r.options);
    PutWord(p + kRepeatingTableAt, r.table);
    PutWord(p + kRepeatingLinesAt, r.lines);
    PutWord(p + kRepeatingCountAt, uint16_t(fields.size()));
    PutLong(p + kRepeatingSortedAt, r.sortKey ? 1 : 0);
    for (size_t i = 0; i < fields.size(); ++i)
        PutLong(p + kRepeatingPanelRecordSize + 4 * i, fields[i]);
    return block;
}

TableID SelectedTable(HWND dialog) {
    HWND combo = GetDlgItem(dialog, kTables);
    const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return sel >= 0 ? TableID(uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(sel), 0)) >> 16) : 0;
}

// The colour control's slot kept as a dialog property (slot + 1), -1 when none.
int32_t ColourSlot(HWND dialog) { return int32_t(GetPropA(dialog, kColourProperty).Value()) - 1; }

void PlaceColourControl(HWND dialog, const RepeatingRecord &r) {
    HWND place = GetDlgItem(dialog, kColourPlace);
    if (!place)
        return;
    ShowWindow(place, SW_HIDE);
    EnableWindow(place, FALSE);
    const PanelColourControlHooks &hooks = PanelColourControls();
    if (!hooks.create)
        return;
    RECT rect{};
    GetWindowRect(place, &rect);
    MapWindowPoints(HWND{}, dialog, reinterpret_cast<POINT *>(&rect), 2);
    const int32_t slot = hooks.create(dialog, kColourPlace, rect, r.colour);
    if (slot < 0)
        return;
    SetPropA(dialog, kColourProperty, HANDLE::FromValue(uint32_t(slot + 1)));
    if (hooks.window)
        if (HWND control = hooks.window(slot))
            SetWindowPos(control, place, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void InitRepeating(HWND dialog, RepeatingRecord *r) {
    g_open = r;
    if (HWND frame = AppState().mainFrame)
        CenterWindowOver(dialog, frame);
    CheckDlgButton(dialog, kOption315, (r->options & kRepeatingOption315Off) ? BST_UNCHECKED : BST_CHECKED);
    SetDlgItemInt(dialog, kLines, r->lines, FALSE);
    HWND combo = GetDlgItem(dialog, kTables);
    FillTableList(static_cast<AJoin *>(AppState().currentJoin), combo, 0);
    if (r->mainTable)
        SendMessageA(combo, CB_SETCURSEL, WPARAM(FindListItemByData(combo, uint32_t(r->mainTable) << 16)), 0);
    SelectListItemByData(combo, uint32_t(r->table) << 16);
    SendMessageA(dialog, WM_COMMAND, MAKELONG(kTables, 1), LPARAM(combo.Value()));
    SendDlgItemMessageA(dialog, kFields, LB_SELITEMRANGE, TRUE, MAKELONG(0, 0xFFFF));
    PostMessageA(dialog, WM_COMMAND, MAKELONG(kFields, 1), LPARAM(GetDlgItem(dialog, kFields).Value()));
    EnableWindow(GetDlgItem(dialog, kRemove), FALSE);
    PlaceColourControl(dialog, *r);
}

// 403 / 404 follow the selection of their list.
void FollowSelection(HWND dialog, int listId, int code) {
    const int button = listId == kFields ? kAdd : kRemove;
    HWND b = GetDlgItem(dialog, button);
    if (code == 1) {
        if (SendDlgItemMessageA(dialog, listId, LB_GETSELCOUNT, 0, 0) > 0) {
            EnableWindow(b, TRUE);
            return;
        }
        if (GetFocus() == b)
            PostMessageA(dialog, WM_NEXTDLGCTL, 0, 0);
        EnableWindow(b, FALSE);
    } else if (code == 2 && IsWindowEnabled(b)) {
        PostMessageA(dialog, WM_COMMAND, WPARAM(button), LPARAM(b.Value()));
    }
}

std::vector<int> SelectedItems(HWND list) {
    const LRESULT n = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    std::vector<int> items(size_t(n > 0 ? n : 0));
    if (!items.empty())
        SendMessageA(list, LB_GETSELITEMS, WPARAM(items.size()), LPARAM(items.data()));
    return items;
}

void AddChosen(HWND dialog) {
    HWND from = GetDlgItem(dialog, kFields), to = GetDlgItem(dialog, kChosen);
    const std::vector<int> picked = SelectedItems(from);
    const LRESULT held = SendMessageA(to, LB_GETCOUNT, 0, 0);
    if (int64_t(picked.size()) + held > kRepeatingPanelMostFields) {
        ShowMessageById(kTooManyFields, 16, kRepeatingPanelMostFields);
        return;
    }
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    SendMessageA(to, WM_SETREDRAW, FALSE, 0);
    for (int item : picked) {
        const uint32_t field = uint32_t(SendMessageA(from, LB_GETITEMDATA, WPARAM(item), 0));
        char name[256] = {};
        JoinFieldDisplayName(join, field, name, sizeof name, 0);
        const LRESULT at = SendMessageA(to, LB_ADDSTRING, 0, LPARAM(name));
        if (at < 0) {
            HandleEmergencyMessages(kLowMemory);
            break;
        }
        SendMessageA(to, LB_SETITEMDATA, WPARAM(at), LPARAM(field));
    }
    SendMessageA(to, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(to, nullptr, TRUE);
    PostMessageA(dialog, WM_COMMAND, MAKELONG(kChosen, 1), LPARAM(to.Value()));
    if (picked.size() == 1) {
        const LRESULT count = SendMessageA(from, LB_GETCOUNT, 0, 0);
        const int next = count > 0 ? int((picked[0] + 1) % count) : 0;
        SendMessageA(from, LB_SETSEL, FALSE, -1);
        SendMessageA(from, LB_SETSEL, TRUE, next);
        SendMessageA(from, LB_SETCARETINDEX, WPARAM(next), 0);
        EnsureListItemVisible(from, next);
    }
}

void RemoveChosen(HWND dialog) {
    HWND list = GetDlgItem(dialog, kChosen);
    const std::vector<int> picked = SelectedItems(list);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (auto it = picked.rbegin(); it != picked.rend(); ++it)
        SendMessageA(list, LB_DELETESTRING, WPARAM(*it), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    PostMessageA(dialog, WM_COMMAND, MAKELONG(kChosen, 1), LPARAM(list.Value()));
}

void DefineSort(HWND dialog, RepeatingRecord *r) {
    KeyExpression *copy = nullptr;
    if (r->sortKey)
        exprLoadS(reinterpret_cast<const uint8_t *>(r->sortKey), exprBlockSizeS(r->sortKey), &copy);
    FieldChoiceRecord choice;
    choice.kind = kChoiceOneKeyNoSummaries;
    choice.table = SelectedTable(dialog);
    choice.slotCount = 1;
    choice.slots = &copy;
    if (RunFieldChooserDialog(&choice) == 1) {
        FreeSortKey(r);
        r->sortKey = copy;
    } else if (copy) {
        exprDelS(copy);
    }
    CheckDlgButton(dialog, kSorted, r->sortKey ? BST_CHECKED : BST_UNCHECKED);
}

void FocusText(HWND dialog, int id) {
    SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, id));
}

// OK: nothing of the record changes hands unless every answer holds.
void ConfirmRepeating(HWND dialog, RepeatingRecord *r) {
    BOOL ok = FALSE;
    const UINT lines = GetDlgItemInt(dialog, kLines, &ok, FALSE);
    const int32_t most = r->mainTable ? kLinesWithMainTable : kLinesWithout;
    if (!ok || lines < 1 || int64_t(lines) > most) {
        ShowMessageById(r->mainTable ? kTooManyLinesWith : kTooManyLinesWithout, 16, most);
        FocusText(dialog, kLines);
        return;
    }
    HWND list = GetDlgItem(dialog, kChosen);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (count > kRepeatingPanelMostFields) {
        ShowMessageById(kTooManyFields, 16, kRepeatingPanelMostFields);
        SetFocus(list);
        return;
    }
    if (count <= 0) {
        ShowRepeatedMessageById(dialog, kNoFields, 64, nullptr, -1);
        SetFocus(GetDlgItem(dialog, kFields));
        return;
    }
    r->lines = uint16_t(lines);
    if (IsDlgButtonChecked(dialog, kOption315) == BST_CHECKED)
        r->options &= uint16_t(~kRepeatingOption315Off);
    else
        r->options |= kRepeatingOption315Off;
    const int32_t slot = ColourSlot(dialog);
    if (IsDlgButtonChecked(dialog, kColourCheck) == BST_CHECKED) {
        r->options |= kRepeatingColourOn;
        if (slot >= 0 && PanelColourControls().rgb)
            r->colour = PanelColourControls().rgb(slot) & 0xFFFFFF;
    } else {
        r->options &= uint16_t(~kRepeatingColourOn);
        r->colour = kRepeatingNoColour;
    }
    r->table = SelectedTable(dialog);
    std::vector<uint32_t> fields(static_cast<size_t>(count));
    for (LRESULT i = 0; i < count; ++i)
        fields[size_t(i)] = uint32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0));
    r->block = BuildBlock(*r, fields);
    if (!r->block) {
        HandleEmergencyMessages(kLowMemory);
        return;
    }
    g_open = nullptr;
    EndDialog(dialog, 1);
}

void RepeatingCommand(HWND dialog, RepeatingRecord *r, WPARAM wParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case kTables:
        if (code == 1) {
            FillJoinFieldList(static_cast<AJoin *>(AppState().currentJoin), SelectedTable(dialog), dialog, kFields,
                              r->mainTable ? kFieldsWithMainTable : 0);
            PostMessageA(dialog, WM_COMMAND, MAKELONG(kFields, 1), LPARAM(GetDlgItem(dialog, kFields).Value()));
        }
        break;
    case kColourPlace:
        if (code == 0)
            CheckDlgButton(dialog, kColourCheck, BST_CHECKED);
        break;
    case kSorted:
        if (code != 0)
            break;
        if (IsDlgButtonChecked(dialog, kSorted) != BST_CHECKED)
            FreeSortKey(r);
        else if (!r->sortKey)
            SendMessageA(dialog, WM_COMMAND, kDefineSort, 0);
        break;
    case kDefineSort:
        if (code == 0)
            DefineSort(dialog, r);
        break;
    case kFields:
    case kChosen:
        FollowSelection(dialog, id, code);
        break;
    case kAdd:
        AddChosen(dialog);
        break;
    case kRemove:
        RemoveChosen(dialog);
        break;
    case IDOK:
        ConfirmRepeating(dialog, r);
        break;
    case IDCANCEL:
        FreeSortKey(r);
        EndDialog(dialog, 0);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK RepeatingPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (INT_PTR help = ForwardHelpRequest(dialog, message, wParam))
        return help;
    if (ForwardOwnerDrawMessage(dialog, message, lParam))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG:
        InitRepeating(dialog, reinterpret_cast<RepeatingRecord *>(lParam));
        return TRUE;
    case WM_COMMAND:
    case kMsgProgramCommand:
        if (g_open)
            RepeatingCommand(dialog, g_open, wParam);
        return message == kMsgProgramCommand ? 1 : 0;
    case WM_DESTROY: {
        const int32_t slot = ColourSlot(dialog);
        if (slot >= 0 && PanelColourControls().release)
            PanelColourControls().release(slot);
        RemovePropA(dialog, kColourProperty);
        g_open = nullptr;
        return FALSE;
    }
    default:
        return FALSE;
    }
}

} // namespace

PanelColourControlHooks &PanelColourControls() {
    static PanelColourControlHooks hooks{};
    return hooks;
}

int RunRepeatingPanelDialog(const RepeatingPanelView &view, TableID table, RepeatingPanelDefinition *definition) {
    if (definition)
        *definition = RepeatingPanelDefinition{};
    RepeatingRecord r;
    r.mainTable = view.mainTable;
    r.table = table;
    r.colour = view.colour;
    int templateId = 0;
    switch (view.kindBits & kViewKindMask) {
    case kRepeatingFirstKind:
        r.kind |= kRepeatingFirstKind;
        r.lines = 5;
        templateId = IDD_REPEATING_PANEL;
        break;
    case kRepeatingSecondKind:
        r.kind |= kRepeatingSecondKind;
        templateId = IDD_REPEATING_PANEL_SECOND;
        break;
    default:
        ShowMessageById(kWrongViewKind, 16);
        return -3;
    }
    const INT_PTR answer = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(templateId),
                                                  GetMessageParentWindow(), RepeatingPanelProc, LPARAM(&r));
    g_open = nullptr;
    if (answer != 1 || !r.block) {
        FreeSortKey(&r);
        if (r.block)
            GlobalFree(r.block);
        return 0;
    }
    if (!definition) {
        FreeSortKey(&r);
        GlobalFree(r.block);
        return 0;
    }
    definition->block = r.block;
    definition->sortKey = r.sortKey;
    return 1;
}
