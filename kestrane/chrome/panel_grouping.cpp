// The panel grouping dialog (see panel_grouping.h).
#include "kestrane/chrome/panel_grouping.h"

#include <map>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/chrome/window_colours.h"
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
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

enum : int {
    kRadioEveryN = 102,
    kRadioOnChange = 103,
    kRadioAll = 104,
    kEditN = 105,
    kComboTables = 106,
    kAlign111 = 111,
    kAlign112 = 112,
    kAlign113 = 113,
    kLeading = 115,
    kTrailing = 116,
    kOption = 120,
    kListFields = 132,
    kStaticFirst = 130,
    kStaticSecond = 131,
};
constexpr int kStaticColourKind = 2;    // black
constexpr uint32_t kFieldsFilter = 848; // no memo, picture, summary or variable fields
constexpr uint32_t kNoFieldValue = 0xAAAAAAAAu;
constexpr int32_t kBadCount = 33153, kNoFieldChosen = 33292, kNothingChosen = 32769;

struct GroupingState {
    PanelGroupingRecord *record;
    TableID table;
};

// The open dialogs' states, by window.
std::map<uint32_t, GroupingState *> &OpenGroupings() {
    static std::map<uint32_t, GroupingState *> open;
    return open;
}

GroupingState *GroupingStateOf(HWND dialog) {
    auto it = OpenGroupings().find(dialog.Value());
    return it == OpenGroupings().end() ? nullptr : it->second;
}

bool GroupChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void FillGroupingFields(HWND dialog, const GroupingState &s) {
    HWND combo = GetDlgItem(dialog, kComboTables);
    const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    const TableID table = sel >= 0 ? TableID(uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(sel), 0)) >> 16) : 0;
    FillJoinFieldList(static_cast<AJoin *>(AppState().currentJoin), table, dialog, kListFields, kFieldsFilter);
    HWND list = GetDlgItem(dialog, kListFields);
    SendMessageA(list, LB_SETCURSEL, WPARAM(FindListItemByData(list, s.record->value)), 0);
}

void InitGrouping(HWND dialog, GroupingState *s) {
    OpenGroupings()[dialog.Value()] = s;
    if (HWND frame = AppState().mainFrame)
        CenterWindowOver(dialog, frame);
    for (int id : {kStaticFirst, kStaticSecond})
        SetWindowColorIndex(GetDlgItem(dialog, id), kStaticColourKind, false);
    const PanelGroupingRecord &r = *s->record;
    HWND combo = GetDlgItem(dialog, kComboTables);
    FillTableList(static_cast<AJoin *>(AppState().currentJoin), combo, 0);
    TableID table = s->table;
    if ((r.flags & kPanelGroupKindMask) == kPanelGroupOnChange && r.value >= 0x10000 && r.value <= 0xFFFFFF)
        table = FieldTable(r.value);
    SendMessageA(combo, CB_SETCURSEL, WPARAM(FindListItemByData(combo, uint32_t(table) << 16)), 0);
    SendMessageA(dialog, WM_COMMAND, MAKELONG(kComboTables, 1), LPARAM(combo.Value()));
    SetDlgItemInt(dialog, kEditN, 1, FALSE);
    switch (r.flags & kPanelGroupKindMask) {
    case kPanelGroupEveryN:
        SetDlgItemInt(dialog, kEditN, r.value & 0xFFFF, FALSE);
        CheckRadioButton(dialog, kRadioEveryN, kRadioAll, kRadioEveryN);
        break;
    case kPanelGroupOnChange: {
        CheckRadioButton(dialog, kRadioEveryN, kRadioAll, kRadioOnChange);
        SendMessageA(dialog, WM_COMMAND, kRadioOnChange, 0);
        HWND list = GetDlgItem(dialog, kListFields);
        if (r.value != kNoFieldValue)
            SelectListItemByData(list, r.value);
        else if (SendMessageA(list, LB_SETCURSEL, 0, 0) != LB_ERR)
            PostMessageA(dialog, WM_COMMAND, MAKELONG(kListFields, 1), LPARAM(list.Value()));
        break;
    }
    case kPanelGroupAll:
        CheckRadioButton(dialog, kRadioEveryN, kRadioAll, kRadioAll);
        break;
    default:
        break;
    }
    CheckRadioButton(dialog, kLeading, kTrailing, (r.flags & kPanelGroupTrailing) ? kTrailing : kLeading);
    if (r.flags & (kPanelGroupAlignLeading | kPanelGroupAlignTrailing))
        CheckRadioButton(dialog, kAlign111, kAlign113, kAlign112);
    else if (r.flags & kPanelGroupAlign113)
        CheckRadioButton(dialog, kAlign111, kAlign113, kAlign113);
    else if (r.flags & kPanelGroupAlign111)
        CheckRadioButton(dialog, kAlign111, kAlign113, kAlign111);
    CheckDlgButton(dialog, kOption, (r.flags & kPanelGroupOption) ? BST_CHECKED : BST_UNCHECKED);
}

// OK: the record is written only when every answer holds.
void ConfirmGrouping(HWND dialog, GroupingState *s) {
    uint16_t flags = s->record->flags;
    uint32_t value = s->record->value;
    if (GroupChecked(dialog, kRadioEveryN)) {
        BOOL ok = FALSE;
        const UINT n = GetDlgItemInt(dialog, kEditN, &ok, FALSE);
        if (!ok || n == 0 || n > 0xFFFF) {
            ShowRepeatedMessageById(dialog, kBadCount, 16, nullptr, -1);
            SendDlgItemMessageA(dialog, kEditN, EM_SETSEL, 0, -1);
            SetFocus(GetDlgItem(dialog, kEditN));
            return;
        }
        flags = uint16_t((flags & ~kPanelGroupKindMask) | kPanelGroupEveryN);
        value = n;
    } else if (GroupChecked(dialog, kRadioOnChange)) {
        const int32_t field = GetSelectedItemData(GetDlgItem(dialog, kListFields));
        if (field < 0) {
            DbErrorRecord error{};
            error.code = kNoFieldChosen;
            ReportDbError(&error);
            SendMessageA(dialog, WM_NEXTDLGCTL, WPARAM(GetDlgItem(dialog, kRadioOnChange).Value()), TRUE);
            return;
        }
        flags = uint16_t((flags & ~kPanelGroupKindMask) | kPanelGroupOnChange);
        value = uint32_t(field);
    } else if (GroupChecked(dialog, kRadioAll)) {
        flags = uint16_t((flags & ~kPanelGroupKindMask) | kPanelGroupAll);
    } else {
        ShowMessageById(kNothingChosen, 48);
        return;
    }
    const bool trailing = GroupChecked(dialog, kTrailing);
    if (trailing)
        flags |= kPanelGroupTrailing;
    else
        flags &= uint16_t(~kPanelGroupTrailing);
    flags &= uint16_t(~kPanelGroupAlignMask);
    if (GroupChecked(dialog, kAlign111))
        flags |= kPanelGroupAlign111;
    else if (GroupChecked(dialog, kAlign113))
        flags |= kPanelGroupAlign113;
    else if (GroupChecked(dialog, kAlign112))
        flags |= trailing ? kPanelGroupAlignTrailing : kPanelGroupAlignLeading;
    else {
        ShowMessageById(kNothingChosen, 48);
        return;
    }
    if (GroupChecked(dialog, kOption))
        flags |= kPanelGroupOption;
    else
        flags &= uint16_t(~kPanelGroupOption);
    s->record->flags = flags;
    s->record->value = value;
    EndDialog(dialog, 1);
}

void GroupingCommand(HWND dialog, GroupingState *s, WPARAM wParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case kEditN:
        if (code == EN_CHANGE)
            CheckRadioButton(dialog, kRadioEveryN, kRadioAll, kRadioEveryN);
        break;
    case kRadioOnChange:
        SendMessageA(dialog, kMsgProgramCommand, MAKELONG(kComboTables, 1), 0);
        break;
    case kComboTables:
        if (code == 1)
            FillGroupingFields(dialog, *s);
        break;
    case kListFields:
        if (code == 1 && SendDlgItemMessageA(dialog, kListFields, LB_GETCURSEL, 0, 0) >= 0)
            CheckRadioButton(dialog, kRadioEveryN, kRadioAll, kRadioOnChange);
        break;
    case IDOK:
        ConfirmGrouping(dialog, s);
        break;
    case IDCANCEL:
        EndDialog(dialog, 0);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK PanelGroupingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (INT_PTR help = ForwardHelpRequest(dialog, message, wParam))
        return help;
    if (ForwardOwnerDrawMessage(dialog, message, lParam))
        return TRUE;
    if (INT_PTR brush = AnswerWindowColour(message, wParam, lParam))
        return brush;
    switch (message) {
    case WM_INITDIALOG:
        InitGrouping(dialog, reinterpret_cast<GroupingState *>(lParam));
        return TRUE;
    case WM_COMMAND:
    case kMsgProgramCommand:
        if (GroupingState *s = GroupingStateOf(dialog))
            GroupingCommand(dialog, s, wParam);
        return message == kMsgProgramCommand ? 1 : 0;
    case WM_DESTROY:
        OpenGroupings().erase(dialog.Value());
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

int RunPanelGroupingDialog(PanelGroupingRecord *record, TableID table) {
    if (!record)
        return 0;
    GroupingState state{record, table};
    const INT_PTR answer = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_PANEL_GROUPING),
                                                  GetMessageParentWindow(), PanelGroupingProc, LPARAM(&state));
    if (answer != 1)
        return 0;
    if ((record->flags & kPanelGroupKindMask) == kPanelGroupAll)
        record->value = table;
    return 1;
}
