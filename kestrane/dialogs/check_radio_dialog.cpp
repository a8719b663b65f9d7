#include "kestrane/dialogs/check_radio_dialog.h"

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "kestrane/dialogs/button_conversions.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

namespace {

// The state of each open dialog, by its window (handles are 32-bit words,
// too narrow for a pointer).
std::map<uint32_t, ACheckRadioDefinition *> &OpenDialogs() {
    static std::map<uint32_t, ACheckRadioDefinition *> open;
    return open;
}

ACheckRadioDefinition *StateOf(HWND dialog) {
    const auto at = OpenDialogs().find(uint32_t(dialog.Value()));
    return at == OpenDialogs().end() ? nullptr : at->second;
}

void Repaint(const ACheckRadioDefinition &d) { InvalidateRect(d.grid.grid, nullptr, TRUE); }

// The fields of a table whose values command 192 can offer.
constexpr uint32_t kValueFieldFilter = 1616;

// The field's entry in the current document's join; null without one.
const AFieldEntry *FieldEntryOf(const ACheckRadioDefinition &d) {
    DocumentData *doc = Doc();
    return doc && doc->join && d.field ? JoinGetField(doc->join, d.field) : nullptr;
}

// A field in a link, or a memo, takes any text.
bool TakesAnyText(const AFieldEntry *e) {
    return !e || (e->options & kFieldOptChanged20) || e->desc.type == kFieldMemo;
}

enum class RowValues { Accepted, Refused, NoMemory };
constexpr int kEmergencyLowMemory = 3; // the low-memory text, system-modal

// Whether one cell's text reads as a value of the field's type (an empty
// cell, or a field that takes any text, always does), or the user accepts
// (Yes) the one that does not; a check that ran out of memory says so.
RowValues CheckButtonValue(const ACheckRadioDefinition &d, const std::string &text) {
    const DialogHooks &h = DialogHooksTable();
    if (text.empty() || !h.checkFieldValue || TakesAnyText(FieldEntryOf(d)))
        return RowValues::Accepted;
    const int32_t message = h.checkFieldValue(d.field, text.c_str());
    if (!message)
        return RowValues::Accepted;
    if (message == kDbNoMemory)
        return RowValues::NoMemory;
    DbErrorRecord report;
    report.code = message;
    report.messageId = d.checkBoxes ? kCheckRadioBadCheckValue : kCheckRadioBadRadioValue;
    report.join = Doc()->join;
    report.fieldId = int32_t(d.field);
    report.style = MB_YESNO | MB_ICONEXCLAMATION;
    return ReportDbError(&report) == IDYES ? RowValues::Accepted : RowValues::Refused;
}

// Whether every value and off-value of the rows passes CheckButtonValue;
// the first refusal or a check out of memory stops at once.
RowValues CheckRowValues(const ACheckRadioDefinition &d, const std::vector<ACheckRadioRow> &rows) {
    for (const ACheckRadioRow &row : rows)
        for (const std::string *text : {&row.value, &row.second})
            if (const RowValues r = CheckButtonValue(d, *text); r != RowValues::Accepted)
                return r;
    return RowValues::Accepted;
}

// A field in a link keeps its place: no choice in the field list replaces
// it.
bool FieldIsLinked(const ACheckRadioDefinition &d) {
    const AFieldEntry *e = FieldEntryOf(d);
    return e && (e->options & kFieldOptChanged20);
}

// The field chosen in list 102 becomes the definition's field, its values
// those offered by command 192; that command is offered only for a field
// of the table's that can list values. No choice: no field.
void FieldChosen(HWND dialog, ACheckRadioDefinition &d) {
    if (FieldIsLinked(d))
        return;
    HWND fields = GetDlgItem(dialog, kCheckRadioFieldList);
    HWND button = GetDlgItem(dialog, kCheckRadioFieldValues);
    const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
    d.field = at == LB_ERR ? 0 : uint32_t(SendMessageA(fields, LB_GETITEMDATA, WPARAM(at), 0));
    d.values.clear();
    DocumentData *doc = Doc();
    bool listable = false;
    if (d.field && doc && doc->join &&
        FillJoinFieldList(doc->join, TableID(d.field >> 16), dialog, kCheckRadioListId, kValueFieldFilter) > 0) {
        HWND offered = GetDlgItem(dialog, kCheckRadioListId);
        const LRESULT n = SendMessageA(offered, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n && !listable; ++i)
            listable = uint32_t(SendMessageA(offered, LB_GETITEMDATA, WPARAM(i), 0)) == d.field;
    }
    if (listable)
        d.values = FieldListValues(d.field);
    EnableWindow(button, listable ? TRUE : FALSE);
}

// The fields of the table chosen in list 132 fill list 102, the first of
// them chosen.
void TableChosen(HWND dialog, ACheckRadioDefinition &d) {
    HWND tables = GetDlgItem(dialog, kCheckRadioTableList);
    const LRESULT at = SendMessageA(tables, CB_GETCURSEL, 0, 0);
    const auto table = TableID(at == CB_ERR ? 0 : uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(at), 0)) >> 16);
    DocumentData *doc = Doc();
    HWND fields = GetDlgItem(dialog, kCheckRadioFieldList);
    SendMessageA(fields, LB_RESETCONTENT, 0, 0);
    if (table && doc && doc->join &&
        FillJoinFieldList(doc->join, table, dialog, kCheckRadioFieldList, kFieldListNoPicture) > 0)
        SendMessageA(fields, LB_SETCURSEL, 0, 0);
    FieldChosen(dialog, d);
}

// A group without members: the dialog grows to show the table and field
// lists, the table of the definition's field (else the first) chosen.
void ShowFieldChoice(HWND dialog, ACheckRadioDefinition &d) {
    HWND fields = GetDlgItem(dialog, kCheckRadioFieldList);
    HWND tables = GetDlgItem(dialog, kCheckRadioTableList);
    RECT list{}, frame{};
    GetWindowRect(fields, &list);
    MapWindowPoints(HWND(), dialog, reinterpret_cast<LPPOINT>(&list), 2);
    GetWindowRect(dialog, &frame);
    MoveWindow(dialog, frame.left, frame.top, frame.right - frame.left, list.bottom + 50, TRUE);
    for (int id : {kCheckRadioFieldList, kCheckRadioTableList, kCheckRadioChoiceCaption}) {
        ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
        EnableWindow(GetDlgItem(dialog, id), TRUE);
    }
    DocumentData *doc = Doc();
    if (doc && doc->join)
        FillTableList(doc->join, tables, 0);
    const uint32_t wanted = d.field >> 16;
    LRESULT choice = 0;
    for (LRESULT i = 0, n = SendMessageA(tables, CB_GETCOUNT, 0, 0); i < n; ++i)
        if (uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(i), 0)) >> 16 == wanted)
            choice = i;
    SendMessageA(tables, CB_SETCURSEL, WPARAM(choice), 0);
    TableChosen(dialog, d);
}

void Initialise(HWND dialog, ACheckRadioDefinition &d) {
    OpenDialogs()[uint32_t(dialog.Value())] = &d;
    d.dialog = dialog;
    if (!d.grid.rowHeight)
        d.grid.rowHeight = 16;
    if (!CreateCheckRadioGrid(dialog, d.grid, d.checkBoxes)) {
        EndDialog(dialog, 0);
        return;
    }
    if (d.buttons.empty())
        AppendCheckRadioValues(d.grid, d.values);
    else
        PutCheckRadioRows(d.grid, d.buttons);
    if (d.unboundGroup) {
        ShowFieldChoice(dialog, d);
    } else {
        const std::string format = LoadTextString(d.checkBoxes ? IDS_CHECK_VALUES_TITLE : IDS_RADIO_VALUES_TITLE);
        char title[256] = {};
        std::snprintf(title, sizeof title, format.c_str(), d.fieldName.substr(0, 14).c_str());
        SetDlgItemTextA(dialog, 3, title);
        for (int id : {kCheckRadioFieldList, kCheckRadioTableList, kCheckRadioChoiceCaption}) {
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
        // A field in a link offers no values of its own.
        if (const AFieldEntry *e = FieldEntryOf(d); e && (e->options & kFieldOptChanged20)) {
            ShowWindow(GetDlgItem(dialog, kCheckRadioFieldValues), SW_HIDE);
            EnableWindow(GetDlgItem(dialog, kCheckRadioFieldValues), FALSE);
        }
    }
    SendMessageA(dialog, kCheckRadioKeepBlankRow, 0, 0);
    SendMessageA(d.grid.grid, kGwHome, 0, 0);
    SendMessageA(d.grid.grid, kGwEndEdit, 0, 0);
    SetFocus(d.grid.grid);
}

void Command(HWND dialog, ACheckRadioDefinition &d, int id, int code) {
    switch (id) {
    case kCheckRadioTableList:
        if (d.unboundGroup && code == CBN_SELCHANGE)
            TableChosen(dialog, d);
        break;
    case kCheckRadioFieldList:
        if (d.unboundGroup && code == LBN_SELCHANGE)
            FieldChosen(dialog, d);
        break;
    case kCheckRadioInsertRow:
        SendMessageA(d.grid.grid, kGwInsertRow, d.grid.rowHeight, 0);
        SendMessageA(d.grid.grid, kGwShowCurrent, 1, 0);
        Repaint(d);
        break;
    case kCheckRadioDeleteRow:
        SendMessageA(d.grid.grid, kGwEndEdit, 0, 0);
        SendMessageA(d.grid.grid, kGwDeleteRow, 0, 0);
        SendMessageA(dialog, kCheckRadioKeepBlankRow, 0, 0);
        Repaint(d);
        break;
    case kCheckRadioFieldValues:
        RefillCheckRadioValues(d.grid, d.values);
        SendMessageA(dialog, kCheckRadioKeepBlankRow, 0, 0);
        Repaint(d);
        break;
    case IDCANCEL:
        EndDialog(dialog, 0);
        break;
    case IDOK:
        // A group's buttons need a field: without one the choice waits.
        if (d.unboundGroup && !d.field) {
            SetFocus(GetDlgItem(dialog, kCheckRadioTableList));
            break;
        }
        SendMessageA(d.grid.grid, kGwEndEdit, 0, 0);
        d.rows = ReadCheckRadioRows(d.grid);
        switch (CheckRowValues(d, d.rows)) {
        case RowValues::Accepted:
            break;
        case RowValues::Refused:
            d.rows.clear();
            return;
        case RowValues::NoMemory:
            d.rows.clear();
            HandleEmergencyMessages(kEmergencyLowMemory);
            EndDialog(dialog, 0);
            return;
        }
        if (d.rows.empty()) {
            ShowMessageById(int32_t(CheckRadioEmptyMessage(d.checkBoxes)), MB_ICONSTOP);
            Repaint(d);
            break;
        }
        // The field chosen in the list is the buttons' field, unless the
        // field in use is in a link.
        if (HWND fields = GetDlgItem(dialog, kCheckRadioFieldList); IsWindowVisible(fields) && !FieldIsLinked(d))
            if (const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0); at != LB_ERR)
                d.field = uint32_t(SendMessageA(fields, LB_GETITEMDATA, WPARAM(at), 0));
        EndDialog(dialog, 1);
        break;
    default:
        break;
    }
}

} // namespace

INT_PTR CALLBACK CheckRadioDefinitionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (auto *d = reinterpret_cast<ACheckRadioDefinition *>(lParam))
            Initialise(dialog, *d);
        return FALSE;
    }
    ACheckRadioDefinition *d = StateOf(dialog);
    if (!d)
        return 0;
    switch (message) {
    case WM_DESTROY:
        OpenDialogs().erase(uint32_t(dialog.Value()));
        return 0;
    case WM_COMMAND:
        Command(dialog, *d, int(LOWORD(wParam)), int(HIWORD(wParam)));
        return 1;
    case kCheckRadioKeepBlankRow:
        KeepBlankCheckRadioRow(d->grid);
        return 1;
    case kCheckRadioCancel:
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, LPARAM(GetDlgItem(dialog, IDCANCEL).Value()));
        return 1;
    case 4097:
    case 4105:
        return 1;
    default:
        return 0;
    }
}

namespace {

// The state for object index of the current view: its field, style, values
// or button row. False for kinds the dialog does not define.
bool PrepareDefinition(ACheckRadioDefinition &d, uint16_t index, uint16_t table, int style) {
    DesignObject *o = ObjectAt(index);
    d.object = index;
    d.objectKind = uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0));
    d.unboundGroup = d.objectKind == ObjGroup && (o->flags & kGroupVariantBits) && GroupMembers(o).empty();
    d.field = d.unboundGroup ? uint32_t(table) << 16 : uint32_t(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0));
    DocumentData *doc = Doc();
    char name[64] = {};
    // Nothing to define without a field that can be listed.
    if (!doc || !doc->join || CountListableFields(doc->join, 0, kFieldListNoPicture) <= 0 ||
        (!d.unboundGroup && JoinFieldDisplayName(doc->join, d.field, name, int32_t(sizeof name), 0) < 0))
        return false;
    d.fieldName = name;
    switch (d.objectKind) {
    case ObjField:
        d.checkBoxes = false;
        d.values = ObjectListValues(o);
        break;
    case ObjCheckBox:
        d.checkBoxes = (o->flags & kCheckBoxFlag) != 0;
        d.buttons.push_back(ACheckRadioRow{CheckBoxText(o, kCbOnTextOffset), CheckBoxText(o, kCbOffTextOffset),
                                           CheckBoxText(o, kCbLabelOffset), index});
        break;
    case ObjGroup:
        // A button group with members: one row per member, in member order.
        if (!(o->flags & kGroupVariantBits))
            return false;
        d.checkBoxes = (o->flags & kGroupVariantBits) == kGroupCheckBoxes;
        for (const GroupMember &m : GroupMembers(o))
            d.buttons.push_back(ACheckRadioRow{CheckBoxText(m.object, kCbOnTextOffset),
                                               CheckBoxText(m.object, kCbOffTextOffset),
                                               CheckBoxText(m.object, kCbLabelOffset), m.index});
        if (d.buttons.empty() && !d.unboundGroup)
            return false;
        break;
    default:
        return false;
    }
    if (style == kCheckRadioStyleCheck || style == kCheckRadioStyleRadio)
        d.checkBoxes = style == kCheckRadioStyleCheck;
    if (!d.checkBoxes)
        for (ACheckRadioRow &row : d.buttons)
            row.second.clear();
    d.area = o->area;
    SetAreaOriginFromRef(d.area);
    d.objectRect = GetObjectRect(o);
    return true;
}

// While the rows become buttons the document stands in design mode without
// records and draws its layout alone; its own mode and drawing bits come
// back afterwards.
class LayoutOnlyDesign {
  public:
    LayoutOnlyDesign() : doc_(Doc()) {
        if (!doc_)
            return;
        mode_ = uint16_t(doc_->modeWord & kKeptModeBits);
        display_ = uint16_t(doc_->displayFlags & kDisplayDesignWithoutData);
        doc_->modeWord = uint16_t((doc_->modeWord | kModeDesign) & ~kModeRecordsShown);
        doc_->displayFlags |= kDisplayDesignWithoutData;
    }
    ~LayoutOnlyDesign() {
        if (!doc_)
            return;
        doc_->modeWord = uint16_t((doc_->modeWord & ~kKeptModeBits) | mode_);
        doc_->displayFlags = uint16_t((doc_->displayFlags & ~kDisplayDesignWithoutData) | display_);
    }
    LayoutOnlyDesign(const LayoutOnlyDesign &) = delete;
    LayoutOnlyDesign &operator=(const LayoutOnlyDesign &) = delete;

  private:
    static constexpr uint16_t kKeptModeBits = kModeDesign | kModeRecordsShown | kModeFind | kModePreview;
    DocumentData *doc_;
    uint16_t mode_ = 0, display_ = 0;
};

bool RowsCarry(const ACheckRadioDefinition &d, uint16_t index) {
    for (const ACheckRadioRow &row : d.rows)
        if (row.object == index)
            return true;
    return false;
}

} // namespace

int RunCheckRadioDefinitionDialog(DesignObject *object, uint16_t table, int style) {
    const uint16_t index = DesignObjectIndex(object);
    ACheckRadioDefinition d;
    if (!index || !PrepareDefinition(d, index, table, style))
        return 0;
    const int templ = d.checkBoxes ? IDD_CHECK_VALUES : IDD_RADIO_VALUES;
    if (RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(templ), GetMessageParentWindow(),
                               CheckRadioDefinitionDialogProc, LPARAM(&d)) != 1 ||
        d.rows.empty()) {
        DeselectAllObjects();
        SelectDesignObject(index, 0);
        return 0;
    }
    std::optional<LayoutOnlyDesign> layoutOnly(std::in_place);
    const uint16_t style2 = d.checkBoxes ? kButtonStyleCheck : kButtonStyleRadio;
    // A button or group takes the style first; the rows' buttons then leave
    // the group, which goes with whatever the rows no longer carry.
    if (d.objectKind != ObjField)
        ConvertToButtonObjects(index, style2);
    const uint16_t result = ApplyButtonRows(d, index);
    std::vector<uint16_t> made;
    VisitSelectedObjects([&made](uint16_t i, DesignObject *) { made.push_back(i); });
    // The object the rows replaced goes (a field box with an undo copy),
    // unless no button could be made in its place.
    if (!RowsCarry(d, index) && index != result && !made.empty()) {
        SelectDesignObject(index, 0);
        if (d.objectKind == ObjField)
            SetUndoState(DeleteSelectedObjects(1), 0);
        else
            DeleteSelectedObjects(0);
        for (uint16_t i : made)
            SelectDesignObject(i, kSelectAdd);
    }
    if (result) {
        DeselectAllObjects();
        SelectDesignObject(result, 0);
    }
    layoutOnly.reset();
    if (HWND view = AppState().currentViewWindow)
        InvalidateRect(view, nullptr, TRUE);
    return 1;
}

int DefineDrawnButtonGroup(DesignObject *group, const AreaRef &area) {
    if (!group)
        return 0;
    const uint16_t index = AddDesignObject(*group, 0, area);
    if (!index)
        return 0;
    if (RunCheckRadioDefinitionDialog(ObjectAt(index), kCheckRadioNoTable, kCheckRadioStyleOfObject))
        return 1;
    // Nothing was defined: the empty group is not left behind.
    if (DesignObject *o = ObjectAt(index); o && o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjGroup)
        DeleteDesignObject(index, 1, 1);
    return 0;
}
