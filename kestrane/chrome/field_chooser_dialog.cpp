// The field chooser dialog (see field_chooser.h).
//
// Each open chooser keeps its own state (the record, the chosen-fields
// icon list and its direction combo, the panel entries of the selected
// summary field), found by its window; the marks of chosen fields are the
// join's field-mapping words, so one chooser at a time is open.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/chrome/field_chooser.h"
#include "kestrane/chrome/list_ctrl.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/helpers.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"

namespace {

constexpr uint32_t kFieldsFilterPerTable = 0x83D0; // no memo, picture, calculated or variable fields
constexpr uint32_t kFieldsFilter = 0x8350;         // calculated fields too, but no summaries
constexpr uint32_t kSummariesFilter = 0x8850;      // summary fields only
constexpr int kNameRoom = 80;
constexpr int kTextRoom = 256;
constexpr int32_t kPanelTableText = 64, kPanelNoTableText = 65;
constexpr int kLowerPartSlack = 42, kLowerPartCut = 6, kLowerPartExtend = 10;
constexpr UINT kResizeFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
constexpr FieldID kInvalidField = 0xAAAAAAAAu;

// One report panel (or the table level) that shows a summary field.
struct PanelEntry {
    uint32_t viewData;
    TableID table;
    uint32_t panelTable;
    uint16_t panelNumber;
};

struct ChooserState {
    FieldChoiceRecord *record = nullptr;
    AIconCtrl icons;
    AIconBuddyCombo direction;
    std::vector<PanelEntry> panels;
    int lastFieldSelection = 0;
};

std::map<uint32_t, std::unique_ptr<ChooserState>> &Choosers() {
    static std::map<uint32_t, std::unique_ptr<ChooserState>> open;
    return open;
}

ChooserState *StateOf(HWND dialog) {
    auto it = Choosers().find(dialog.Value());
    return it == Choosers().end() ? nullptr : it->second.get();
}

AJoin *Join() { return static_cast<AJoin *>(AppState().currentJoin); }

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void PostSelectionChange(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), LPARAM(Item(dialog, id).Value()));
}

int ListSelection(HWND dialog, int id) { return int(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0)); }

FieldID ListField(HWND dialog, int id, int index) {
    return FieldID(SendDlgItemMessageA(dialog, id, LB_GETITEMDATA, WPARAM(index), 0));
}

TableID SelectedTable(HWND dialog) {
    const int32_t data = GetSelectedItemData(Item(dialog, kChooserTables));
    return data > 0 ? TableID(uint32_t(data) >> 16) : TableID(0);
}

bool IsSummaryField(FieldID field) {
    if (FieldTable(field) != kTableCalc)
        return false;
    const CompiledExpressionRecord *f = JoinGetCalcFieldInfo(Join(), field);
    return f && (f->flags & 1);
}

// The real field behind an alias field (the field itself otherwise).
FieldID RealField(FieldID field) {
    if (FieldTable(field) != kTableAlias)
        return field;
    const JoinAliasEntry *alias = JoinGetAliasEntry(Join(), field);
    return alias ? alias->realField : field;
}

void Mark(FieldID field, bool chosen) { JoinSetFieldMapping(Join(), field, chosen ? field : 0); }

void RefillSummaries(HWND dialog) {
    FillJoinFieldList(Join(), 0, dialog, kChooserSummaries, kSummariesFilter);
    PostSelectionChange(dialog, kChooserSummaries);
}

void RefillFields(HWND dialog, ChooserState *s) {
    const TableID table = SelectedTable(dialog);
    const uint32_t filter =
        s && s->record && s->record->kind == kChoiceKeyPerTable ? kFieldsFilterPerTable : kFieldsFilter;
    FillJoinFieldList(Join(), table ? table : TableID(1), dialog, kChooserFields, filter);
    PostSelectionChange(dialog, kChooserFields);
}

void EnableButton(HWND dialog, int id, bool on) {
    HWND button = Item(dialog, id);
    if (!on && GetFocus() == button)
        SendMessageA(dialog, WM_NEXTDLGCTL, 0, 0);
    EnableWindow(button, on);
}

// Fills the panel combo for field: the report panels that show it. Only
// the table level is offered: a summary field is computed for the whole
// found set. Fields other than summaries have none.
void FillPanels(HWND dialog, ChooserState *s, FieldID field) {
    HWND combo = Item(dialog, kChooserPanels);
    ResetListEntries(combo);
    s->panels.clear();
    const FieldID real = RealField(field);
    if (!IsSummaryField(real))
        return;
    const TableID table = s->record ? s->record->table : TableID(0);
    char text[kTextRoom] = {};
    if (table && JoinGetTable(Join(), table)) {
        const std::string format = LoadTextString(kPanelTableText);
        wsprintfA(text, format.c_str(), JoinGetTableName(Join(), table));
    } else {
        lstrcpynA(text, LoadTextString(kPanelNoTableText).c_str(), kTextRoom);
    }
    s->panels.push_back(PanelEntry{0, table, 0, 0});
    AddListEntry(combo, text, 0);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

// Appends a chosen item for field with the direction (0 ascending).
void AppendChosen(ChooserState *s, FieldID field, int direction) {
    char name[kNameRoom] = {};
    JoinFieldDisplayName(Join(), field, name, sizeof name, 0);
    s->icons.AppendItem(name, direction, field);
}

// Adds the selected field of 102 (else of 135) to the chosen fields.
void AddSelected(HWND dialog, ChooserState *s) {
    int from = kChooserFields;
    int index = ListSelection(dialog, kChooserFields);
    if (index < 0) {
        from = kChooserSummaries;
        index = ListSelection(dialog, kChooserSummaries);
    }
    if (index < 0)
        return;
    const FieldID field = ListField(dialog, from, index);
    if (from == kChooserFields) {
        SendDlgItemMessageA(dialog, kChooserFields, LB_DELETESTRING, WPARAM(index), 0);
        const int left = int(SendDlgItemMessageA(dialog, kChooserFields, LB_GETCOUNT, 0, 0));
        SendDlgItemMessageA(dialog, kChooserFields, LB_SETCURSEL, WPARAM(index < left ? index : left - 1), 0);
        if (left == 0)
            EnableButton(dialog, kChooserAdd, false);
        Mark(field, true);
    } else {
        s->record->summaryChoice = 0;
        if (SendDlgItemMessageA(dialog, kChooserPanels, CB_GETCOUNT, 0, 0) < 2) {
            SendDlgItemMessageA(dialog, kChooserSummaries, LB_DELETESTRING, WPARAM(index), 0);
            SendDlgItemMessageA(dialog, kChooserSummaries, LB_SETCURSEL, WPARAM(index), 0);
            Mark(field, true);
        }
    }
    const int direction = s->icons.GetPartnerSelection();
    AppendChosen(s, field, direction < 0 ? 0 : direction);
    s->icons.Invalidate();
}

// Removes every selected chosen field, each back to its own list.
void RemoveSelected(HWND dialog, ChooserState *s) {
    FwDWordArray selected;
    s->icons.GetSelectedItems(selected);
    if (selected.GetSize() == 0)
        return;
    for (int n = selected.GetSize() - 1; n >= 0; --n) {
        const int index = int(selected.GetAt(n));
        const FieldID real = RealField(FieldID(s->icons.GetItemData(index)));
        Mark(real, false);
        s->icons.DeleteItem(index);
        const int list = FieldTable(real) == kTableCalc && IsSummaryField(real) ? kChooserSummaries : kChooserFields;
        if (list == kChooserFields && FieldTable(real) != kTableCalc && FieldTable(real) != SelectedTable(dialog))
            continue; // a field of another table returns with its table
        if (list == kChooserFields)
            RefillFields(dialog, s);
        else
            RefillSummaries(dialog);
        SelectListItemByData(Item(dialog, list), real);
        SetFocus(Item(dialog, list));
    }
    const int last = int(selected.GetAt(0));
    const int count = s->icons.GetItemCount();
    if (count > 0)
        s->icons.SelectItem(last < count ? last : count - 1);
    s->icons.Invalidate();
}

void RemoveAll(HWND dialog, ChooserState *s) {
    JoinClearFieldMappings(Join());
    s->icons.DeleteAllItems();
    PostSelectionChange(dialog, kChooserTables);
    SetFocus(Item(dialog, kChooserFields));
    SendDlgItemMessageA(dialog, kChooserFields, LB_SETCURSEL, WPARAM(s->lastFieldSelection), 0);
}

void ToggleLowerPart(HWND dialog) {
    RECT window{}, button{}, summaries{};
    GetWindowRect(dialog, &window);
    GetWindowRect(Item(dialog, kChooserLowerPart), &button);
    GetWindowRect(Item(dialog, kChooserSummaries), &summaries);
    const int bottom = window.bottom - button.bottom > kLowerPartSlack ? button.bottom + kLowerPartCut
                                                                       : summaries.bottom + kLowerPartExtend;
    HWND toggle = Item(dialog, kChooserLowerPart);
    ShowWindow(toggle, SW_HIDE);
    SetWindowPos(dialog, HWND(), 0, 0, window.right - window.left, bottom - window.top, kResizeFlags);
    ShowWindow(toggle, SW_SHOW);
}

// The key of the chosen fields into the record's current slot.
void CollectFromList(ChooserState *s) {
    std::vector<FieldID> fields;
    std::vector<int32_t> directions;
    for (int i = 0; i < s->icons.GetItemCount(); ++i) {
        fields.push_back(FieldID(s->icons.GetItemData(i)));
        directions.push_back(s->icons.GetItemImage(i) == 0 ? 1 : 0);
    }
    CollectChosenFields(fields.data(), int32_t(fields.size()), directions.data(), nullptr, s->record);
}

// 102 or 135 changed its selection (or was double-clicked).
void FieldListChanged(HWND dialog, ChooserState *s, int id, int notification) {
    if (notification == LBN_DBLCLK) {
        if (IsWindowEnabled(Item(dialog, kChooserAdd)))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kChooserAdd, BN_CLICKED),
                         LPARAM(Item(dialog, kChooserAdd).Value()));
        return;
    }
    if (notification != LBN_SELCHANGE)
        return;
    const int other = id == kChooserFields ? kChooserSummaries : kChooserFields;
    const int index = ListSelection(dialog, id);
    if (index < 0) {
        if (ListSelection(dialog, other) < 0)
            EnableButton(dialog, kChooserAdd, false);
        return;
    }
    EnableButton(dialog, kChooserAdd, true);
    const FieldID field = ListField(dialog, id, index);
    if (id == kChooserFields) {
        s->lastFieldSelection = index;
        s->record->summaryChoice = 0;
    } else {
        if (field == s->record->summaryChoice)
            return;
        s->record->summaryChoice = field;
    }
    if (ListSelection(dialog, other) >= 0) {
        SendDlgItemMessageA(dialog, other, LB_SETCURSEL, WPARAM(-1), 0);
        PostSelectionChange(dialog, other);
    }
    FillPanels(dialog, s, field);
    s->icons.ClearSelection();
    FieldChooserRefresh(dialog);
}

} // namespace

bool FieldChooserInit(HWND dialog, FieldChoiceRecord *record) {
    if (!record)
        return false;
    auto owned = std::make_unique<ChooserState>();
    ChooserState *s = owned.get();
    Choosers()[dialog.Value()] = std::move(owned);

    FwWnd *parent = FwWnd::FromHandle(dialog);
    const bool attached = s->icons.AttachDlgItem(kChooserChosen, parent);
    if (attached)
        if (HWND combo = Item(dialog, kChooserDirection)) {
            s->direction.SubclassWindow(combo);
            PairIconControls(&s->icons, &s->direction);
        }
    if (!attached || !SetSortDirectionCommands(&s->icons)) {
        if (attached) {
            s->icons.UnsubclassWindow();
            s->direction.UnsubclassWindow();
        }
        Choosers().erase(dialog.Value());
        return false;
    }

    s->record = record;
    record->summaryChoice = 0;
    if (record->kind == kChoiceKeyPerTable)
        record->table = 1;
    FillTableList(Join(), Item(dialog, kChooserTables), 0);
    SelectListItemByData(Item(dialog, kChooserTables), uint32_t(record->table) << 16);
    PostSelectionChange(dialog, kChooserTables);
    if (record->kind == kChoiceKeyPerTable || record->kind == kChoiceOneKeyNoSummaries)
        ShowWindow(Item(dialog, kChooserLowerPart), SW_HIDE);
    LoadChosenFields(dialog, record);
    return true;
}

int FieldChooserChosenCount(HWND dialog) {
    ChooserState *s = StateOf(dialog);
    return s ? s->icons.GetItemCount() : 0;
}

bool FieldChooserChosenItem(HWND dialog, int index, std::string &text, bool &descending) {
    ChooserState *s = StateOf(dialog);
    if (!s || index < 0 || index >= s->icons.GetItemCount())
        return false;
    text = std::string(s->icons.GetItemText(index, 0).c_str());
    descending = s->icons.GetItemImage(index) != 0;
    return true;
}

bool FieldChooserChosenField(HWND dialog, int index, FieldID *field, bool *descending) {
    ChooserState *s = StateOf(dialog);
    if (!s || index < 0 || index >= s->icons.GetItemCount())
        return false;
    if (field)
        *field = FieldID(s->icons.GetItemData(index));
    if (descending)
        *descending = s->icons.GetItemImage(index) != 0;
    return true;
}

void FieldChooserRefresh(HWND dialog) {
    ChooserState *s = StateOf(dialog);
    if (!s)
        return;
    const int count = s->icons.GetSelectedCount();
    EnableButton(dialog, kChooserRemoveAll, count > 0);
    EnableButton(dialog, kChooserRemove, count > 0);
    if (count == 0)
        return;
    if (count == 1)
        FillPanels(dialog, s, FieldID(s->icons.GetItemData(s->icons.GetNextSelected(-1))));
    else
        ResetListEntries(Item(dialog, kChooserPanels));
    for (int id : {kChooserFields, kChooserSummaries}) {
        SendDlgItemMessageA(dialog, id, LB_SETCURSEL, WPARAM(-1), 0);
        PostSelectionChange(dialog, id);
    }
    if (s->record)
        s->record->summaryChoice = 0;
}

void FieldChooserPressButton(HWND dialog) {
    HWND remove = Item(dialog, kChooserRemove);
    if (IsWindowEnabled(remove))
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kChooserRemove, BN_CLICKED), LPARAM(remove.Value()));
}

void LoadChosenFields(HWND dialog, FieldChoiceRecord *record) {
    ChooserState *s = StateOf(dialog);
    if (!s)
        return;
    s->icons.DeleteAllItems();
    JoinClearFieldMappings(Join());
    KeyExpression **slot = CurrentChoiceSlot(record);
    const KeyExpression *key = slot ? *slot : nullptr;
    for (int32_t part = 0; key && part < int32_t(exprPartCountS(key)); ++part) {
        uint32_t field = 0;
        int32_t ascending = 1;
        if (GetSortField(key, &field, &ascending, part) != 0 || field == 0 || field == kInvalidField)
            continue;
        AppendChosen(s, field, ascending ? 0 : 1);
        Mark(RealField(field), true);
    }
    RefillSummaries(dialog);
    FieldChooserRefresh(dialog);
}

INT_PTR FieldChooserHandleControl(HWND dialog, int id, HWND, int notification) {
    ChooserState *s = StateOf(dialog);
    if (!s)
        return 0;
    switch (id) {
    case kChooserTables: {
        if (notification != CBN_SELCHANGE)
            return 0;
        const TableID table = SelectedTable(dialog);
        if (s->record->kind == kChoiceKeyPerTable && table && table != s->record->table) {
            CollectFromList(s);
            s->record->table = table;
            LoadChosenFields(dialog, s->record);
        }
        RefillFields(dialog, s);
        return 1;
    }
    case kChooserFields:
    case kChooserSummaries:
        FieldListChanged(dialog, s, id, notification);
        return 1;
    case kChooserAdd:
        AddSelected(dialog, s);
        return 1;
    case kChooserRemove:
        RemoveSelected(dialog, s);
        RefillSummaries(dialog);
        FieldChooserRefresh(dialog);
        return 1;
    case kChooserRemoveAll:
        RemoveAll(dialog, s);
        RefillSummaries(dialog);
        FieldChooserRefresh(dialog);
        return 1;
    case kChooserLowerPart:
        ToggleLowerPart(dialog);
        return 1;
    case kChooserPanels:
        if (notification == CBN_SELCHANGE)
            RefillSummaries(dialog);
        return 1;
    case IDOK:
        CollectFromList(s);
        EndDialog(dialog, 1);
        return 1;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return 1;
    default:
        return 0;
    }
}

INT_PTR CALLBACK FieldChooserDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardHelpRequest(dialog, message, wParam))
        return TRUE;
    ChooserState *s = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        // A control that cannot be made ready leaves the dialog unusable: it
        // is reported and the dialog ends without changing the record.
        if (!FieldChooserInit(dialog, reinterpret_cast<FieldChoiceRecord *>(lParam))) {
            ShowMessageById(IDS_CHOOSER_FAILED, MB_ICONHAND);
            EndDialog(dialog, 0);
        }
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (!s)
            return FALSE;
        if (id == kChooserChosen) {
            if (code == 1) { // a state change: the partner and the buttons follow
                NMLISTVIEW change{};
                change.hdr.code = LVN_ITEMCHANGED;
                change.uNewState = LVIS_SELECTED;
                const int first = s->icons.GetNextSelected(-1);
                change.lParam = first >= 0 ? LPARAM(s->icons.GetItemData(first)) : 0;
                LRESULT ignored = 0;
                s->icons.HandleIconListNotify(&change.hdr, &ignored);
                FieldChooserRefresh(dialog);
            } else if (code == 2) {
                FieldChooserPressButton(dialog);
            }
            return TRUE;
        }
        if (id == kChooserDirection) {
            LRESULT ignored = 0;
            if (code == CBN_SELCHANGE)
                s->direction.WindowProc(WM_COMMAND, wParam, lParam, &ignored);
            return TRUE;
        }
        return FieldChooserHandleControl(dialog, id, HWND::FromValue(uint32_t(lParam)), code);
    }
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (!s || !header || int(header->idFrom) != kChooserChosen)
            return FALSE;
        LRESULT answer = 0;
        if (s->icons.WindowProc(WM_NOTIFY, wParam, lParam, &answer)) {
            SetWindowLongA(dialog, DWL_MSGRESULT, LONG(answer));
            return TRUE;
        }
        if (header->code == NM_DBLCLK)
            FieldChooserPressButton(dialog);
        else if (header->code == LVN_ITEMCHANGED)
            FieldChooserRefresh(dialog);
        return TRUE;
    }
    case WM_DRAWITEM:
        if (wParam == WPARAM(kChooserChosen))
            DrawOwnerDrawItem102(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        else
            DrawOwnerDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        if (wParam == WPARAM(kChooserChosen))
            MeasureOwnerDrawItemMin18(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        else
            MeasureOwnerDrawItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DESTROY:
        if (s) {
            s->icons.UnsubclassWindow();
            s->direction.UnsubclassWindow();
            Choosers().erase(dialog.Value());
        }
        return FALSE;
    default:
        return ReturnFalseHook(dialog, message, wParam);
    }
}

int RunFieldChooserDialog(FieldChoiceRecord *record) {
    if (!record)
        return 0;
    const INT_PTR result = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_FIELD_CHOOSER),
                                                  GetMessageParentWindow(), FieldChooserDialogProc, LPARAM(record));
    // The marks of chosen fields are the chooser's only while it is open.
    if (AJoin *join = Join())
        JoinClearFieldMappings(join);
    return result == 1 ? 1 : 0;
}

namespace {

// The records of the choosers hosted on pages, by page.
std::map<uint32_t, std::unique_ptr<FieldChoiceRecord>> &PageRecords() {
    static std::map<uint32_t, std::unique_ptr<FieldChoiceRecord>> records;
    return records;
}

} // namespace

INT_PTR CALLBACK SortKeyPageChooserProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto *context = reinterpret_cast<const SortKeyContext *>(lParam);
        if (!context || !context->keys || !context->count)
            return FALSE;
        auto record = std::make_unique<FieldChoiceRecord>();
        record->kind = kChoiceKeyPerTable;
        record->table = context->table ? context->table : 1;
        record->slotCount = context->count;
        record->slots = context->keys;
        if (!FieldChooserInit(page, record.get()))
            return FALSE;
        PageRecords()[page.Value()] = std::move(record);
        // The field list of the table shown, without the chosen fields.
        FieldChooserHandleControl(page, kChooserTables, GetDlgItem(page, kChooserTables), CBN_SELCHANGE);
        return TRUE;
    }
    case WM_COMMAND:
        // OK of the page keeps the chosen fields; the page stays.
        if (LOWORD(wParam) == IDOK) {
            if (ChooserState *s = StateOf(page))
                CollectFromList(s);
            return TRUE;
        }
        return FieldChooserDialogProc(page, message, wParam, lParam);
    case WM_DESTROY:
        FieldChooserDialogProc(page, message, wParam, lParam);
        PageRecords().erase(page.Value());
        // The marks of chosen fields are the chooser's only while it lives.
        if (AJoin *join = Join())
            JoinClearFieldMappings(join);
        return FALSE;
    default:
        return FieldChooserDialogProc(page, message, wParam, lParam);
    }
}
