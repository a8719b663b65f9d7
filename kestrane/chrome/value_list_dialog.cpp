// The value-list definition dialog (see value_list_dialog.h).
//
// The fixed list is typed into a one-column grid window laid over the
// hidden working list 110; the grid always keeps an empty row below the
// last typed one. On OK the non-empty rows, in grid order, become the
// record's counted value block.
#include "kestrane/chrome/value_list_dialog.h"

#include <cstring>
#include <map>
#include <string>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/chrome/value_list_fill.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/lstr.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"

ValueListDialogHooks &ValueListDialogServices() {
    static ValueListDialogHooks hooks{};
    return hooks;
}

namespace {

// Grid notifications the dialog answers.
constexpr UINT kVlKeepFillable = 4096, kVlGridEdited = 4097, kVlGridEscape = 4099, kVlGridTab = 4105;
constexpr UINT kVlHelpContext = 1997;
constexpr uint32_t kVlGridStyle = 0x40806226u;
constexpr uint32_t kVlFieldFilter = 0x650; // no variable, memo or picture fields
constexpr int kVlNameKept = 15;
constexpr int kVlLowerSlack = 42;
constexpr int kVlCellRoom = 256;
constexpr int32_t kVlTitleBoth = 521, kVlTitleChecks = 519, kVlTitleRadios = 520;
constexpr int kAnswerYes = 6;

struct DialogState {
    ValueListRecord *record = nullptr;
    bool noRefresh = false; // initialisation opens the lower part itself
};

std::map<uint32_t, DialogState> &Dialogs() {
    static std::map<uint32_t, DialogState> open;
    return open;
}

DialogState *StateOf(HWND dialog) {
    auto it = Dialogs().find(dialog.Value());
    return it == Dialogs().end() ? nullptr : &it->second;
}

AJoin *Join() { return static_cast<AJoin *>(AppState().currentJoin); }
HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
LRESULT Grid(ValueListRecord *r, UINT message, WPARAM w = 0, LPARAM l = 0) {
    return SendMessageA(r->grid, message, w, l);
}
void Notify(HWND dialog, int id) {
    SendMessageA(dialog, kMsgProgramCommand, WPARAM(id), LPARAM(Item(dialog, id).Value()));
}
void Show(HWND dialog, int id, bool on) { ShowWindow(Item(dialog, id), on ? SW_SHOW : SW_HIDE); }
void Enable(HWND dialog, int id, bool on) { EnableWindow(Item(dialog, id), on); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void ChooseFixed(HWND dialog) { CheckRadioButton(dialog, kVlFixed, kVlFromField, kVlFixed); }
void ChooseField(HWND dialog) { CheckRadioButton(dialog, kVlFixed, kVlFromField, kVlFromField); }

bool ValidField(uint32_t f) { return f != 0 && f != kValueListNoField; }

// Help on a dialog: the main frame's help command with the dialog's id.
void AskHelp(int dialogId) {
    PostMessageA(AppState().mainFrame, WM_COMMAND, MAKEWPARAM(2007, dialogId),
                 LPARAM(GetDlgItem(AppState().mainFrame, 2007).Value()));
}

int32_t SelectedData(HWND dialog, int id) { return GetSelectedItemData(Item(dialog, id)); }
uint32_t SelectedField(HWND dialog, int id) {
    const int32_t data = SelectedData(dialog, id);
    return data >= 0 && SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0) >= 0 ? uint32_t(data) : kValueListNoField;
}
bool Select(HWND dialog, int id, uint32_t data) {
    const int32_t at = FindListItemByData(Item(dialog, id), data);
    if (at < 0)
        return false;
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, WPARAM(at), 0);
    return true;
}

// The table a field's list is taken from (the view's when it has none).
TableID TableOf(uint32_t field) {
    const TableID t = FieldTable(field);
    return t ? t : TableID(1);
}

std::string CellText(ValueListRecord *r, int32_t row) {
    std::string text;
    Grid(r, kGwGetText, GridMakeLong(0, row), LPARAM(&text));
    return text;
}
int32_t RowCount(ValueListRecord *r) { return int32_t(Grid(r, kGwCount, 0)); }
int32_t CurrentRow(ValueListRecord *r) { return int32_t(Grid(r, kGwRow, WPARAM(-2))); }

// More rows up to those that fit, and one empty row after the last typed.
void KeepFillable(ValueListRecord *r) {
    const int32_t current = CurrentRow(r);
    bool added = false;
    while (RowCount(r) < r->rowsThatFit) {
        Grid(r, kGwAddRow, r->rowHeight, 1);
        added = true;
    }
    const int32_t count = RowCount(r);
    if (current >= 0 && current == count - 1 && !CellText(r, current).empty()) {
        Grid(r, kGwAddRow, r->rowHeight, 1);
        added = true;
    }
    if (current >= 0)
        Grid(r, kGwRow, WPARAM(current), 1);
    if (added)
        InvalidateRect(r->grid, nullptr, TRUE);
    Grid(r, kGwEditAgain);
}

// The grid rebuilt from the working list (every entry but the closing
// empty one).
void GridFromWorkingList(HWND dialog, ValueListRecord *r) {
    HWND list = Item(dialog, kVlWorkingList);
    SendMessageA(r->grid, WM_SETREDRAW, FALSE, 0);
    while (RowCount(r) > 0 && Grid(r, kGwDeleteRow, kGwLastRow))
        ;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    char text[kVlCellRoom];
    for (LRESULT i = 0; i + 1 < n; ++i) {
        text[0] = 0;
        if (SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0) < kVlCellRoom)
            SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        Grid(r, kGwAddRow, r->rowHeight, 1);
        Grid(r, kGwSetText, 0, LPARAM(text));
    }
    Grid(r, kGwHome);
    KeepFillable(r);
    SendMessageA(r->grid, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(r->grid, nullptr, TRUE);
}

void FillFieldValues(HWND dialog, ValueListRecord *r, uint32_t field) {
    FillListFromFieldValues(Item(dialog, kVlWorkingList), field, kVlTooManyValues);
    GridFromWorkingList(dialog, r);
}

// 126 and 128 filled with the fields of table, the value and display
// fields chosen where they are listed.
void ValueListTableChanged(HWND dialog, ValueListRecord *r, TableID table) {
    FillJoinFieldList(Join(), table, dialog, kVlValueField, kVlFieldFilter | kFieldListCalcOfTable);
    FillJoinFieldList(Join(), table, dialog, kVlDisplayField, kVlFieldFilter | kFieldListCalcOfTable);
    if (!(FieldTable(r->valueField) == table && Select(dialog, kVlValueField, r->valueField)) &&
        !(FieldTable(r->field) == table && Select(dialog, kVlValueField, r->field)))
        SendDlgItemMessageA(dialog, kVlValueField, CB_SETCURSEL, 0, 0);
    if (Checked(dialog, kVlShowOther)) {
        if (!Select(dialog, kVlDisplayField, r->displayField))
            SendDlgItemMessageA(dialog, kVlDisplayField, CB_SETCURSEL,
                                WPARAM(SendDlgItemMessageA(dialog, kVlValueField, CB_GETCURSEL, 0, 0)), 0);
    } else {
        SendDlgItemMessageA(dialog, kVlDisplayField, CB_SETCURSEL, WPARAM(-1), 0);
    }
    const bool any = SendDlgItemMessageA(dialog, kVlValueField, CB_GETCOUNT, 0, 0) > 0;
    Enable(dialog, kVlFromField, any);
    if (!any)
        ChooseFixed(dialog);
}

void ShowLowerPart(HWND dialog, DialogState *s) {
    ValueListRecord *r = s->record;
    SendMessageA(dialog, WM_NEXTDLGCTL, 0, 0);
    Enable(dialog, kVlLowerPart, false);
    for (int id : {kVlTable, kVlValueField, kVlShowOther})
        Enable(dialog, id, true);
    Enable(dialog, kVlDisplayField, Checked(dialog, kVlShowOther));
    Enable(dialog, kVlLookupOn, r->lookupOffered == 1);
    Enable(dialog, kVlLookup, r->lookupOffered == 1 && Checked(dialog, kVlLookupOn));
    if (!s->noRefresh) {
        const uint32_t of = ValidField(r->valueField) ? r->valueField : r->field;
        SelectListItemByData(Item(dialog, kVlTable), uint32_t(TableOf(of)) << 16);
        if (Checked(dialog, kVlFromField))
            SendMessageA(dialog, kMsgProgramCommand, MAKEWPARAM(kVlTable, CBN_SELCHANGE),
                         LPARAM(Item(dialog, kVlTable).Value()));
        else
            ValueListTableChanged(dialog, r, TableOf(of));
    }
    RECT window{}, reference{};
    GetWindowRect(dialog, &window);
    GetWindowRect(Item(dialog, kVlLowerReference), &reference);
    POINT bottom{reference.left, reference.bottom};
    ScreenToClient(dialog, &bottom);
    RECT client{};
    GetClientRect(dialog, &client);
    const int frame = (window.bottom - window.top) - (client.bottom - client.top);
    SetWindowPos(dialog, HWND(), 0, 0, window.right - window.left, bottom.y + kVlLowerSlack + frame,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindowOver(dialog, GetParent(dialog));
    Show(dialog, kVlLowerFrame, true);
}

void InitValueListDialog(HWND dialog, ValueListRecord *r) {
    Dialogs()[dialog.Value()] = DialogState{r, false};
    DialogState *s = StateOf(dialog);
    CenterWindowOver(dialog, GetParent(dialog));
    r->dialog = dialog;

    char format[kVlCellRoom] = {}, name[kVlCellRoom] = {}, caption[2 * kVlCellRoom] = {};
    GetDlgItemTextA(dialog, kVlCaption, format, sizeof format);
    if (JoinFieldDisplayName(Join(), r->field, name, sizeof name, 0) < 0)
        name[0] = 0;
    name[kVlNameKept] = 0;
    wsprintfA(caption, format, name);
    SetDlgItemTextA(dialog, kVlCaption, caption);

    Enable(dialog, kVlUnused, false);
    Show(dialog, kVlUnused, false);
    HWND list = Item(dialog, kVlWorkingList);
    Show(dialog, kVlWorkingList, false);
    EnableWindow(list, false);
    HDC dc = GetDC(dialog);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(dialog, dc);
    r->rowHeight = uint16_t(tm.tmHeight - tm.tmExternalLeading + 4);
    RECT at{};
    GetWindowRect(list, &at);
    MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT *>(&at), 2);
    RegisterGridWindowClass();
    r->grid = CreateGridWindow(dialog, at, kVlGridStyle);
    char heading[kVlCellRoom] = {};
    GetWindowTextA(list, heading, sizeof heading);
    Grid(r, kGwHeadingFont, 0, 0x2200008);
    Grid(r, kGwCellFont, 0, 0x2100008);
    Grid(r, kGwAddColumn, WPARAM(-1), LPARAM(heading));
    Grid(r, kGwTextLimit, 250);
    Grid(r, kGwAddRow, r->rowHeight, 1);
    Grid(r, kGwDeleteRow, kGwLastRow);
    ShowWindow(r->grid, SW_SHOW);
    r->rowsThatFit = uint16_t(Grid(r, kGwVisibleRows));

    for (int id : {kVlFixed, kVlFromField, kVlInsertRow, kVlDeleteRow})
        Enable(dialog, id, true);
    Enable(dialog, kVlLookup, false);
    Enable(dialog, kVlLookupOn, false);
    Show(dialog, kVlLookup, r->lookupOffered == 1);
    Show(dialog, kVlLookupOn, r->lookupOffered == 1);
    for (int id = kVlTable; id <= kVlDisplayField; ++id)
        Enable(dialog, id, false);
    FillTableList(Join(), Item(dialog, kVlTable), 0);

    if (r->kind == kValueListFromField && ValidField(r->valueField)) {
        ChooseField(dialog);
        SelectListItemByData(Item(dialog, kVlTable), uint32_t(TableOf(r->valueField)) << 16);
        CheckDlgButton(dialog, kVlShowOther, ValidField(r->displayField) ? BST_CHECKED : BST_UNCHECKED);
        ValueListTableChanged(dialog, r, TableOf(r->valueField));
        if (ValidField(r->lookupSource) && ValidField(r->lookupTarget) && r->lookupOffered == 1)
            CheckDlgButton(dialog, kVlLookupOn, BST_CHECKED);
        else
            r->lookupSource = r->lookupTarget = kValueListNoField;
        if (r->valueField != r->field || ValidField(r->displayField) || ValidField(r->lookupSource)) {
            s->noRefresh = true;
            ShowLowerPart(dialog, s);
            s->noRefresh = false;
        }
        FillFieldValues(dialog, r,
                        Checked(dialog, kVlShowOther) && ValidField(r->displayField) ? r->displayField : r->valueField);
        SetFocus(Item(dialog, kVlTable));
    } else {
        ChooseFixed(dialog);
        FillListFromStringBlock(list, r->block);
        SelectListItemByData(Item(dialog, kVlTable), uint32_t(TableOf(r->field)) << 16);
        ValueListTableChanged(dialog, r, TableOf(r->field));
        GridFromWorkingList(dialog, r);
        SetFocus(r->grid);
    }
    Grid(r, kGwShowCurrent, 1);

    if (r->hideCheck == 1) {
        Show(dialog, kVlCheck, false);
        Show(dialog, kVlCheckText, false);
    } else {
        CheckDlgButton(dialog, kVlCheck, r->checkState ? BST_CHECKED : BST_UNCHECKED);
    }
    const int32_t title = r->titleFlag == 0 || r->titleKind == 1 ? kVlTitleBoth
                          : r->titleKind == 2                    ? kVlTitleChecks
                                                                 : kVlTitleRadios;
    const std::string text = LoadTextString(title);
    if (!text.empty())
        SetWindowTextA(dialog, text.c_str());
}

// OK with the fixed list: the typed values, checked against the field's
// type, into the working list and the block. False keeps the dialog open.
bool AcceptFixed(HWND dialog, ValueListRecord *r) {
    HWND list = Item(dialog, kVlWorkingList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    Grid(r, kGwEndEdit);
    const int32_t rows = RowCount(r);
    for (int32_t row = 0; row < rows; ++row) {
        const std::string text = CellText(r, row);
        if (text.empty())
            continue;
        if (auto *check = ValueListDialogServices().checkValue) {
            if (const int32_t message = check(r->field, text.c_str()); message != 0) {
                DbErrorRecord report;
                report.code = kVlBadValue;
                report.messageId = message;
                report.join = Join();
                report.fieldId = int32_t(r->field);
                if (ReportDbError(&report) != kAnswerYes)
                    return false;
            }
        }
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    }
    if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
        HGLOBAL block = BuildStringBlock(r->block, list);
        if (!block)
            return false;
        r->block = block;
        r->kind = kValueListFixed;
    } else {
        r->kind = kValueListNone;
    }
    return true;
}

// The lookup sub-dialog: a field of the value table (128) that must equal a
// field of a table of the join (125, 126).
enum : int { kLkSource = 128, kLkTable = 125, kLkTarget = 126, kLkText = 400 };
constexpr uint32_t kLkTargetFilter = 0x450; // variable fields too
constexpr int kLkNameKept = 32;

std::map<uint32_t, ValueListRecord *> &Lookups() {
    static std::map<uint32_t, ValueListRecord *> open;
    return open;
}

std::string CutName(uint32_t field) {
    char name[kVlCellRoom] = {};
    if (JoinFieldDisplayName(Join(), field, name, sizeof name, 0) < 0)
        name[0] = 0;
    name[kLkNameKept] = 0;
    return name;
}

void SelectFirst(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, CB_SETCURSEL, 0, 0); }

// Text 400: the pair in words.
void LookupText(HWND dialog, ValueListRecord *r) {
    const std::string format = LoadTextString(IDS_LOOKUP_PAIR);
    const std::string value = CutName(r->valueField), source = CutName(SelectedField(dialog, kLkSource)),
                      target = CutName(SelectedField(dialog, kLkTarget));
    char text[4 * kVlCellRoom] = {};
    wsprintfA(text, format.c_str(), value.c_str(), source.c_str(), target.c_str());
    SetDlgItemTextA(dialog, kLkText, text);
}

// 126 filled with table's fields: the current source when the table is the
// value field's, else the field being defined when it is of the table, else
// the first.
void LookupTableChanged(HWND dialog, ValueListRecord *r, TableID table) {
    FillJoinFieldList(Join(), table, dialog, kLkTarget, kLkTargetFilter);
    if (!(table == TableOf(r->valueField) && Select(dialog, kLkTarget, r->lookupCurrentSource)) &&
        !(FieldTable(r->field) == table && Select(dialog, kLkTarget, r->field)))
        SelectFirst(dialog, kLkTarget);
    LookupText(dialog, r);
}

void InitLookup(HWND dialog, ValueListRecord *r) {
    Lookups()[dialog.Value()] = r;
    r->lookupWindow = dialog;
    CenterWindowOver(dialog, r->dialog ? GetParent(r->dialog) : GetParent(dialog));
    const TableID valueTable = TableOf(r->valueField);
    FillJoinFieldList(Join(), valueTable, dialog, kLkSource, kVlFieldFilter);
    const bool sourceSet = ValidField(r->lookupSource);
    const uint32_t remembered =
        sourceSet && FieldTable(r->lookupSource) == valueTable ? r->lookupSource : r->valueField;
    if (SendDlgItemMessageA(dialog, kLkSource, CB_GETCOUNT, 0, 0) > 1 && !(sourceSet && remembered == r->field)) {
        const int32_t at = FindListItemByData(Item(dialog, kLkSource), r->field);
        if (at >= 0)
            SendDlgItemMessageA(dialog, kLkSource, CB_DELETESTRING, WPARAM(at), 0);
    }
    if (!sourceSet || !Select(dialog, kLkSource, remembered))
        SelectFirst(dialog, kLkSource);
    TableID table = ValidField(r->lookupTarget) ? FieldTable(r->lookupTarget) : TableID(0);
    if (table) {
        FillJoinFieldList(Join(), table, dialog, kLkTarget, kLkTargetFilter);
        Select(dialog, kLkTarget, r->lookupTarget);
    } else {
        table = valueTable;
        FillJoinFieldList(Join(), table, dialog, kLkTarget, kLkTargetFilter);
        if (!Select(dialog, kLkTarget, SelectedField(dialog, kLkSource)))
            SelectFirst(dialog, kLkTarget);
    }
    FillTableList(Join(), Item(dialog, kLkTable), 0);
    SelectListItemByData(Item(dialog, kLkTable), uint32_t(table) << 16);
    char tableName[kVlCellRoom] = {}, caption[2 * kVlCellRoom] = {};
    if (r->dialog)
        GetDlgItemTextA(r->dialog, kVlTable, tableName, sizeof tableName);
    const std::string format = LoadTextString(IDS_LOOKUP_TITLE);
    wsprintfA(caption, format.c_str(), tableName);
    SetDlgItemTextA(dialog, kVlCaption, caption);
    LookupText(dialog, r);
    r->lookupCurrentSource = SelectedField(dialog, kLkSource);
}

void LookupCommand(HWND dialog, ValueListRecord *r, int id, int code) {
    switch (id) {
    case kLkTable:
        if (code == CBN_SELCHANGE)
            LookupTableChanged(dialog, r, TableID(uint32_t(SelectedData(dialog, kLkTable)) >> 16));
        return;
    case kLkSource: {
        if (code != CBN_SELCHANGE)
            return;
        // The field of the record follows the source while it showed it.
        const uint32_t now = SelectedField(dialog, kLkSource);
        if (SelectedField(dialog, kLkTarget) == r->lookupCurrentSource)
            Select(dialog, kLkTarget, now);
        r->lookupCurrentSource = now;
        LookupText(dialog, r);
        return;
    }
    case kLkTarget:
        if (code == CBN_SELCHANGE)
            LookupText(dialog, r);
        return;
    case IDOK:
        r->lookupSource = SelectedField(dialog, kLkSource);
        r->lookupTarget = SelectedField(dialog, kLkTarget);
        EndDialog(dialog, 1);
        return;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return;
    case kVlHelp:
        AskHelp(IDD_VALUE_LOOKUP);
        return;
    default:
        return;
    }
}

// Button 200: the sub-dialog over the record; check box 201 follows what
// it leaves (a lookup cleared clears the check box's pair too).
void RunLookup(HWND dialog, ValueListRecord *r) {
    const bool was = Checked(dialog, kVlLookupOn);
    const INT_PTR done = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_VALUE_LOOKUP), dialog,
                                                LookupDialogProc, LPARAM(r));
    if (done == 1 && ValidField(r->lookupSource) && ValidField(r->lookupTarget)) {
        CheckDlgButton(dialog, kVlLookupOn, BST_CHECKED);
        Enable(dialog, kVlLookup, true);
        ChooseField(dialog);
        Notify(dialog, kVlFromField);
        return;
    }
    // OK without a pair turns the lookup off; Cancel keeps it as it was.
    const bool on = done != 1 && was;
    CheckDlgButton(dialog, kVlLookupOn, on ? BST_CHECKED : BST_UNCHECKED);
    Enable(dialog, kVlLookup, on);
    if (!on)
        r->lookupSource = r->lookupTarget = kValueListNoField;
}

bool AcceptFromField(HWND dialog, ValueListRecord *r) {
    const uint32_t value = SelectedField(dialog, kVlValueField);
    if (!ValidField(value)) {
        r->valueField = FindListItemByData(Item(dialog, kVlValueField), r->field) >= 0
                            ? r->field
                            : uint32_t(MakeFieldID(FieldTable(r->field), 1));
        r->displayField = r->lookupSource = r->lookupTarget = kValueListNoField;
    } else {
        r->valueField = value;
        if (Checked(dialog, kVlShowOther)) {
            const uint32_t shown = SelectedField(dialog, kVlDisplayField);
            if (ValidField(shown) && FieldTable(shown) != FieldTable(value)) {
                ShowMessageById(kVlDisplayOtherTable, MB_ICONEXCLAMATION | MB_OK);
                return false;
            }
            r->displayField = shown;
        } else {
            r->displayField = kValueListNoField;
        }
    }
    r->kind = kValueListFromField;
    return true;
}

void ValueListCommand(HWND dialog, DialogState *s, int id, int code) {
    ValueListRecord *r = s->record;
    switch (id) {
    case kVlInsertRow:
        Grid(r, kGwInsertRow, r->rowHeight);
        Grid(r, kGwShowCurrent, 1);
        ChooseFixed(dialog);
        return;
    case kVlDeleteRow:
        Grid(r, kGwEndEdit);
        Grid(r, kGwDeleteRow, 0);
        KeepFillable(r);
        ChooseFixed(dialog);
        return;
    case kVlFromField:
        if (IsWindowEnabled(Item(dialog, kVlLowerPart))) {
            if (FindListItemByData(Item(dialog, kVlValueField), r->field) < 0) {
                Notify(dialog, kVlLowerPart);
                return;
            }
            Select(dialog, kVlValueField, r->field);
        }
        SendMessageA(dialog, kMsgProgramCommand, MAKEWPARAM(kVlValueField, CBN_SELCHANGE),
                     LPARAM(Item(dialog, kVlValueField).Value()));
        return;
    case kVlTable:
        if (code != CBN_SELCHANGE)
            return;
        ValueListTableChanged(dialog, r, TableID(uint32_t(SelectedData(dialog, kVlTable)) >> 16));
        SendMessageA(dialog, kMsgProgramCommand, MAKEWPARAM(kVlValueField, CBN_SELCHANGE),
                     LPARAM(Item(dialog, kVlValueField).Value()));
        // A lookup pair belongs to the value field's table.
        if (ValidField(r->lookupSource) && FieldTable(r->lookupSource) != FieldTable(r->valueField)) {
            r->lookupSource = r->lookupTarget = kValueListNoField;
            CheckDlgButton(dialog, kVlLookupOn, BST_UNCHECKED);
        }
        ChooseField(dialog);
        return;
    case kVlValueField: {
        if (code != CBN_SELCHANGE)
            return;
        const uint32_t field = SelectedField(dialog, kVlValueField);
        if (!ValidField(field)) {
            ChooseFixed(dialog);
            return;
        }
        ChooseField(dialog);
        r->valueField = field;
        if (Checked(dialog, kVlShowOther))
            SendMessageA(dialog, kMsgProgramCommand, MAKEWPARAM(kVlDisplayField, CBN_SELCHANGE),
                         LPARAM(Item(dialog, kVlDisplayField).Value()));
        else
            FillFieldValues(dialog, r, field);
        return;
    }
    case kVlShowOther: {
        ChooseField(dialog);
        const bool on = Checked(dialog, kVlShowOther);
        Enable(dialog, kVlDisplayField, on);
        if (on) {
            const bool own = ValidField(r->displayField) && FieldTable(r->displayField) == FieldTable(r->valueField);
            Select(dialog, kVlDisplayField, own ? r->displayField : r->valueField);
        } else {
            SendDlgItemMessageA(dialog, kVlDisplayField, CB_SETCURSEL, WPARAM(-1), 0);
        }
        Notify(dialog, kVlFromField);
        return;
    }
    case kVlDisplayField: {
        if (code != CBN_SELCHANGE)
            return;
        ChooseField(dialog);
        const uint32_t shown = SelectedField(dialog, kVlDisplayField);
        r->displayField = shown;
        FillFieldValues(dialog, r, ValidField(shown) ? shown : r->valueField);
        return;
    }
    case kVlLowerPart:
        ShowLowerPart(dialog, s);
        return;
    case kVlLookup:
        RunLookup(dialog, r);
        return;
    case kVlLookupOn:
        if (!Checked(dialog, kVlLookupOn)) {
            Enable(dialog, kVlLookup, false);
            r->lookupSource = r->lookupTarget = kValueListNoField;
        } else if (SendDlgItemMessageA(dialog, kVlValueField, CB_GETCURSEL, 0, 0) >= 0) {
            // The sub-dialog decides whether the lookup is on.
            CheckDlgButton(dialog, kVlLookupOn, BST_UNCHECKED);
            Notify(dialog, kVlLookup);
        }
        return;
    case IDOK: {
        const bool done = Checked(dialog, kVlFixed) ? AcceptFixed(dialog, r) : AcceptFromField(dialog, r);
        if (!done)
            return;
        r->checkState = Checked(dialog, kVlCheck) ? 1 : 0;
        EndDialog(dialog, 1);
        return;
    }
    case IDCANCEL:
        EndDialog(dialog, 0);
        return;
    case kVlHelp:
        AskHelp(IDD_VALUE_LIST);
        return;
    default:
        return;
    }
}

} // namespace

INT_PTR CALLBACK ValueListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState *s = StateOf(dialog);
    if (ForwardOwnerDrawMessage(dialog, message, lParam))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG: {
        auto *r = reinterpret_cast<ValueListRecord *>(lParam);
        if (!r || !ValidField(r->field)) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        InitValueListDialog(dialog, r);
        return FALSE; // the focus is set
    }
    case WM_COMMAND:
    case kMsgProgramCommand:
        if (s)
            ValueListCommand(dialog, s, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case kVlHelpContext:
        SetWindowLongA(dialog, DWL_MSGRESULT, IDD_VALUE_LIST);
        return TRUE;
    case kVlKeepFillable:
        if (s)
            KeepFillable(s->record);
        return TRUE;
    case kVlGridEdited:
        ChooseFixed(dialog);
        return TRUE;
    case kVlGridEscape:
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    case kVlGridTab:
        SetWindowLongA(dialog, DWL_MSGRESULT, 1);
        return TRUE;
    case WM_DESTROY:
        if (s) {
            s->record->dialog = HWND();
            s->record->grid = HWND();
            Dialogs().erase(dialog.Value());
        }
        return FALSE;
    default:
        return ReturnFalseHook(dialog, message, wParam);
    }
}

int RunValueListDialog(ValueListRecord *record) {
    if (!record || !ValidField(record->field))
        return 0;
    record->lookupOffered = 1;
    const INT_PTR result = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_VALUE_LIST),
                                                  GetMessageParentWindow(), ValueListDialogProc, LPARAM(record));
    return result == 1 ? 1 : 0;
}

INT_PTR CALLBACK LookupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto at = Lookups().find(dialog.Value());
    ValueListRecord *r = at == Lookups().end() ? nullptr : at->second;
    switch (message) {
    case WM_INITDIALOG:
        if (auto *record = reinterpret_cast<ValueListRecord *>(lParam)) {
            InitLookup(dialog, record);
            return TRUE;
        }
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND:
    case kMsgProgramCommand:
        if (r)
            LookupCommand(dialog, r, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        if (r) {
            r->lookupWindow = HWND();
            Lookups().erase(dialog.Value());
        }
        return FALSE;
    default:
        return FALSE;
    }
}
