// The fill-field dialog and the fill command.
#include "kestrane/dialogs/fill_dialog.h"

#include <cstring>
#include <string>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/fillfield.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/helpers.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

// The conversion messages of typed values.
enum : int32_t { kFillNotANumber = 32979, kFillNotADate = 32980, kFillNotATime = 32981, kFillNoFit = 32976 };
// Fields the list leaves out: marked ones, calculated, variable and picture
// fields.
constexpr uint32_t kFillListFilter =
    kFieldListNotMarked | kFieldListNoCalculated | kFieldListNoVariables | kFieldListNoPicture;

struct FillRecord {
    std::string text;
    FieldID field = 0;
    AJoin *join = nullptr;
    int32_t formula = 0;
    uint16_t table = 0;
    LONG editProc = 0; // the value edit's procedure before the field edit's
};

bool IsTextType(uint32_t type) { return type == kFieldText || type == kFieldMemo; }

// Whether text converts to a value of the field's type; the conversion's
// message when not.
bool ConvertsToField(const AFieldEntry &e, const char *text, int32_t *message) {
    std::string copy = text;
    uint8_t value[256] = {};
    const ValueDesc source{EXPR_TEXT, int32_t(copy.size()), -1};
    const ValueDesc target{int32_t(e.desc.type), e.desc.width, e.desc.decimals};
    int32_t error = 0;
    ConvertVal(&source, 0, copy.c_str(), &target, &error, value);
    if (error == 0 && !copy.empty())
        return true;
    *message = e.desc.type == kFieldNumber ? kFillNotANumber
               : e.desc.type == kFieldDate ? kFillNotADate
               : e.desc.type == kFieldTime ? kFillNotATime
                                           : kFillNoFit;
    return false;
}

// Whether a formula result of type suits a field of fieldType.
bool ResultSuits(int32_t type, uint32_t fieldType) {
    if (type == EXPR_TEXT || type == EXPR_LONGTEXT)
        return true;
    if (fieldType == kFieldNumber)
        return type != EXPR_DATE && type != EXPR_TIME;
    if (fieldType == kFieldDate || fieldType == kFieldTime)
        return type == EXPR_DATE || type == EXPR_TIME;
    return true;
}

// The dialog keeps the record's address in its user data (window
// properties hold 32-bit handles, too small for an address).
FillRecord *RecordOf(HWND dialog) { return reinterpret_cast<FillRecord *>(GetWindowLongPtrA(dialog, GWL_USERDATA)); }

// The value edit takes a value of the chosen field (its length and
// decimals) or a formula (no limits).
void PrepareValueEdit(HWND dialog, const FillRecord *r, bool formula) {
    HWND edit = GetDlgItem(dialog, kFillValueEdit);
    if (!edit || !r)
        return;
    ClearFieldEditLimits(edit);
    if (!r->field)
        return;
    if (formula)
        SetFieldEditUnlimited(edit, r->join, r->field);
    else
        SetFieldEditLimits(edit, r->join, r->field);
}

// The formula check box: a change of its check switches the value edit
// between value and formula entry before the box shows it.
LRESULT CALLBACK FillFormulaCheckProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto previous = LONG(GetPropA(box, kSuperProcProperty).Value());
    if (message == BM_SETCHECK)
        PrepareValueEdit(GetParent(box), RecordOf(GetParent(box)), wParam == BST_CHECKED);
    if (!previous)
        return DefWindowProcA(box, message, wParam, lParam);
    return CallWindowProcA(reinterpret_cast<WNDPROC>(uintptr_t(uint32_t(previous))), box, message, wParam, lParam);
}

// Puts proc on window; the earlier procedure's 32-bit id is the answer.
LONG Subclass(HWND window, WNDPROC proc) {
    if (!window)
        return 0;
    const LONG previous = GetWindowLongA(window, GWL_WNDPROC);
    SetWindowLongPtrA(window, GWL_WNDPROC, LONG_PTR(proc));
    return previous;
}
void Unsubclass(HWND window, LONG previous) {
    if (window && previous)
        SetWindowLongA(window, GWL_WNDPROC, previous);
}

FieldID SelectedField(HWND dialog) {
    HWND list = GetDlgItem(dialog, kFillFieldList);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    return at < 0 ? 0 : FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
}

// The list's choice becomes the record's field and the document's last
// fill field.
void FieldChosen(HWND dialog, FillRecord *r) {
    r->field = SelectedField(dialog);
    if (DocumentData *d = Doc())
        d->lastFillField = r->field ? r->field : kNoFillField;
    EnableWindow(GetDlgItem(dialog, IDOK), r->field != 0);
    PrepareValueEdit(dialog, r, IsDlgButtonChecked(dialog, kFillIsFormula) == BST_CHECKED);
}

void InitFill(HWND dialog, FillRecord *r) {
    CenterWindowOver(dialog, AppState().mainFrame);
    SetWindowLongPtrA(dialog, GWL_USERDATA, LONG_PTR(r));
    // The value is typed in the program's field edit. Its earlier procedure
    // stays in the record, not in the edit's "SuperProc": the field edit
    // then passes on to the window system's edit and leaves tab and enter
    // to the dialog.
    r->editProc = Subclass(GetDlgItem(dialog, kFillValueEdit), FieldEditWindowProc);
    char name[300] = "";
    const ATableDescriptor *t = JoinGetTable(r->join, r->table);
    if (t)
        std::strncpy(name, t->name, sizeof name - 1);
    SetDlgItemTextA(dialog, kFillTableName, name);
    MarkFieldsNotOnView();
    FillJoinFieldList(r->join, r->table, dialog, kFillFieldList, kFillListFilter);
    HWND list = GetDlgItem(dialog, kFillFieldList);
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    LRESULT chosen = -1;
    for (LRESULT i = 0; i < n; ++i)
        if (FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)) == r->field)
            chosen = i;
    SendMessageA(list, LB_SETCURSEL, WPARAM(chosen), 0);
    if (chosen >= 0)
        SetDlgItemTextA(dialog, kFillValueEdit, r->text.c_str());
    FieldChosen(dialog, r);
    HWND box = GetDlgItem(dialog, kFillIsFormula);
    if (box)
        SetPropA(box, kSuperProcProperty, HANDLE::FromValue(uint32_t(Subclass(box, FillFormulaCheckProc))));
    CheckDlgButton(dialog, kFillIsFormula, r->formula ? BST_CHECKED : BST_UNCHECKED);
    if (HWND edit = GetDlgItem(dialog, kFillValueEdit))
        SetWindowLongA(edit, GWL_STYLE, GetWindowLongA(edit, GWL_STYLE) | ES_WANTRETURN);
}

// OK: the text checked; true when the dialog may end.
bool AcceptFill(HWND dialog, FillRecord *r) {
    char text[4096] = "";
    GetDlgItemTextA(dialog, kFillValueEdit, text, sizeof text);
    if (!*text) {
        DbErrorRecord ask;
        ask.code = kMsgFillEmptyValue;
        ask.messageId = kMsgFillEmptyValue;
        ask.style = MB_YESNO | MB_ICONQUESTION;
        if (ReportDbError(&ask) == IDNO)
            return false;
    }
    r->field = SelectedField(dialog);
    r->text = text;
    r->formula = IsDlgButtonChecked(dialog, kFillIsFormula) == BST_CHECKED ? 1 : 0;
    const FillTextCheck check = CheckFillText(r->join, r->table, r->field, text, r->formula != 0);
    if (check.code == 0)
        return true;
    DbErrorRecord error;
    error.code = check.code;
    error.messageId = check.messageId;
    error.join = r->join;
    error.fieldId = int32_t(r->field);
    error.tableId = r->table;
    ReportDbError(&error);
    return false;
}

void RunFormulaButton(HWND dialog, FillRecord *r) {
    const DialogHooks &h = DialogHooksTable();
    std::string text;
    if (h.runFormulaDialog && h.runFormulaDialog(dialog, r->join, r->table, &text)) {
        SetDlgItemTextA(dialog, kFillValueEdit, text.c_str());
        CheckDlgButton(dialog, kFillIsFormula, BST_CHECKED);
    }
}

INT_PTR CALLBACK FillDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardHelpRequest(dialog, message, wParam))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG:
        InitFill(dialog, reinterpret_cast<FillRecord *>(lParam));
        return TRUE;
    case WM_COMMAND: {
        FillRecord *r = RecordOf(dialog);
        if (!r)
            return FALSE;
        switch (LOWORD(wParam)) {
        case kFillFieldList:
            FieldChosen(dialog, r);
            return TRUE;
        case kFillFormulaButton:
            RunFormulaButton(dialog, r);
            return TRUE;
        case IDOK:
            if (AcceptFill(dialog, r))
                EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        if (FillRecord *r = RecordOf(dialog)) {
            HWND box = GetDlgItem(dialog, kFillIsFormula);
            Unsubclass(box, LONG(GetPropA(box, kSuperProcProperty).Value()));
            if (box)
                RemovePropA(box, kSuperProcProperty);
            Unsubclass(GetDlgItem(dialog, kFillValueEdit), r->editProc);
            r->editProc = 0;
        }
        SetWindowLongPtrA(dialog, GWL_USERDATA, 0);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

FillTextCheck CheckFillText(AJoin *join, uint16_t table, FieldID field, const char *text, bool formula) {
    FillTextCheck check;
    const AFieldEntry *e = join ? JoinGetField(join, field) : nullptr;
    if (!e || !text) {
        check.code = kRecordNotChangeable;
        return check;
    }
    const uint32_t type = e->desc.type;
    int32_t message = 0;
    if (!IsTextType(type) && ConvertsToField(*e, text, &message)) {
        check.converted = true;
        return check; // a value of the field's type, also as a formula
    }
    if (!formula) {
        if (!IsTextType(type) && *text) {
            check.code = message;
            check.messageId = message;
        } else {
            check.converted = true;
        }
        return check;
    }
    CompiledExpressionRecord *compiled = nullptr;
    if (JoinCompileExpression(join, text, table, 0, &compiled) != 0 || !compiled) {
        check.code = kFillFormulaError;
        check.messageId = kMsgFillFormulaUnsuited;
        return check;
    }
    if (!ResultSuits(compiled->resultType, type)) {
        check.code = kFillFormulaError;
        check.messageId = kMsgFillFormulaUnsuited;
    }
    FreeCompiledExpression(compiled);
    return check;
}

void MarkFieldEditableOnView(FieldID field, DesignObject *object) {
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    AFieldEntry *e = join && field != 0 && field != kNoField ? JoinGetField(join, field) : nullptr;
    // Only the marks this walk set (fields of the view's table) are cleared.
    if (!e || !object || FieldTable(field) != ViewMainTable() || e->mapping != 1)
        return;
    int32_t refusal = 0;
    if (AJoinRecord *record = CurrentRecord(); record && CheckFieldEditable(field, record, 0, &refusal))
        e->mapping = 0;
}

int32_t MarkFieldsNotOnView() {
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!join || !View())
        return 0;
    const uint16_t table = ViewMainTable();
    const uint16_t count = JoinGetFieldCount(join, table);
    for (uint16_t n = 1; n <= count; ++n)
        if (AFieldEntry *e = JoinGetField(join, MakeFieldID(table, n)))
            e->mapping = 1;
    const ObjectTableDescriptor *objects = CurrentObjectTable();
    for (uint16_t index = 1; objects && index <= objects->highestIndex; ++index) {
        DesignObject *o = ObjectAt(index);
        if (!o || !o->proc)
            continue;
        // The fields the object refers to (merge fields of a text, a
        // button's label), then its own field.
        MarkerFieldSource references;
        references.report = [o](uint32_t id, uint16_t, uint16_t) { MarkFieldEditableOnView(FieldID(id), o); };
        SendObjectMessage(o, ObjMsgReportFields, 0, reinterpret_cast<uintptr_t>(&references));
        MarkFieldEditableOnView(FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)), o);
    }
    int32_t marked = 0;
    for (uint16_t n = 1; n <= count; ++n)
        if (const AFieldEntry *e = JoinGetField(join, MakeFieldID(table, n)); e && e->mapping == 1)
            ++marked;
    return marked;
}

HGLOBAL RunFillDialog(AJoin *join, FieldID *field, HGLOBAL *text, int32_t *formula) {
    FillRecord r;
    r.join = join;
    r.field = field ? *field : 0;
    r.table = ViewMainTable();
    if (text && *text) {
        if (const char *p = static_cast<const char *>(GlobalLock(*text))) {
            r.text.assign(p, strnlen(p, GlobalSize(*text)));
            GlobalUnlock(*text);
        }
    }
    const INT_PTR result = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kFillDialog),
                                                  GetMessageParentWindow(), FillDialogProc, LPARAM(&r));
    if (field)
        *field = r.field;
    if (formula)
        *formula = r.formula;
    if (result == 1) {
        const RecordedFillEvent fill{r.field, r.formula};
        ReportMacroData(kMacroEventFill, reinterpret_cast<uintptr_t>(&fill));
    }
    if (result != 1 || !text)
        return HGLOBAL();
    HGLOBAL block = *text ? GlobalReAlloc(*text, r.text.size() + 1, GMEM_MOVEABLE | GMEM_ZEROINIT)
                          : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, r.text.size() + 1);
    void *p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        HandleEmergencyMessages(3);
        return HGLOBAL();
    }
    std::memcpy(p, r.text.c_str(), r.text.size() + 1);
    GlobalUnlock(block);
    *text = block;
    return block;
}

int FillFieldCommand() { return FillFieldCommandFor(FocusFieldOfView()); }

int FillFieldCommandFor(FieldID field) {
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!join)
        return 0;
    HGLOBAL value{};
    if (AJoinRecord *record = CurrentRecord(); record && field) {
        uint32_t size = 0;
        if (HGLOBAL current = GetFieldValueHandle(field, record, &size)) {
            // A copy the command owns.
            const char *p = static_cast<const char *>(GlobalLock(current));
            const size_t n = p ? strnlen(p, size) : 0;
            value = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n + 1);
            if (void *to = value && p ? GlobalLock(value) : nullptr) {
                std::memcpy(to, p, n);
                GlobalUnlock(value);
            }
            if (p)
                GlobalUnlock(current);
            ReleaseFieldValueHandle(current, field, record);
        }
    }
    int32_t formula = 0;
    int result = 0;
    if (RunFillDialog(join, &field, &value, &formula))
        result = FillField(field, value, formula) ? 1 : 0;
    if (value)
        GlobalFree(value);
    return result;
}
