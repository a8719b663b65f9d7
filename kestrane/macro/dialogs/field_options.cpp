// The field-object options procedure (see field_options.h).
#include "kestrane/macro/dialogs/field_options.h"

#include <cstring>
#include <string>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_services.h"
#include "kestrane/styles/style_sheet.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr int kLabelLimit = 255;
constexpr int kNameSize = 128;
constexpr WORD kNotifySelect = 1;
// The label radios and the bits each stands for.
constexpr struct {
    int id;
    uint16_t bits;
} kLabelRadios[] = {{106, 0x00}, {107, 0x80}, {108, 0x40}, {109, 0xC0}};

struct FieldOptionsState {
    FieldOptionRecord *record = nullptr;
    uint16_t modified = 0;
    int32_t labelFollowsName = 0;
};
FieldOptionsState &OpenFieldOptions() {
    static FieldOptionsState state;
    return state;
}

AJoin *OptionsJoin() {
    DocumentData *d = Doc();
    return d ? d->join : nullptr;
}

bool NoField(FieldID f) { return f == 0 || (f >> 16) == 0xAAAA; }

HWND ItemOf(HWND dialog, int id) { return GetDlgItem(dialog, id); }
void EnableItem(HWND dialog, int id, bool on) {
    if (HWND c = ItemOf(dialog, id))
        EnableWindow(c, on ? TRUE : FALSE);
}
bool IsItemChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void CheckItem(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
void RepaintPreview(HWND dialog) {
    if (HWND preview = ItemOf(dialog, kFoPreview))
        InvalidateRect(preview, nullptr, TRUE);
}
void MarkModified(uint16_t bits) { OpenFieldOptions().modified = uint16_t(OpenFieldOptions().modified | bits); }

bool IsCombo(HWND control) {
    char cls[32] = {};
    GetClassNameA(control, cls, sizeof cls);
    return lstrcmpiA(cls, "COMBOBOX") == 0;
}
int32_t EntryCount(HWND control) {
    return int32_t(SendMessageA(control, IsCombo(control) ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
}
void SelectIndex(HWND control, int32_t index) {
    SendMessageA(control, IsCombo(control) ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(index), 0);
}

// The page handles its own command message as WM_COMMAND.
void SendPageCommand(HWND dialog, int id, WORD code) {
    SendMessageA(dialog, kFoPageCommand, MAKEWPARAM(id, code), LPARAM(ItemOf(dialog, id).Value()));
}
void SendCommand(HWND dialog, int id, WORD code) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(ItemOf(dialog, id).Value()));
}
void PostCommand(HWND dialog, int id, WORD code) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(ItemOf(dialog, id).Value()));
}

std::string FieldName(FieldID field) {
    char name[kNameSize] = {};
    AJoin *join = OptionsJoin();
    if (!join || NoField(field) || JoinFieldDisplayName(join, field, name, int32_t(sizeof name), kDisplayNameBare) < 0)
        return {};
    return name;
}

// The field chosen in the list, else none.
FieldID SelectedField(HWND dialog) {
    HWND list = ItemOf(dialog, kFoFieldList);
    const int32_t data = list ? GetSelectedItemData(list) : -1;
    return data == -1 || data == -2 ? FieldID(kFoNoField) : FieldID(uint32_t(data));
}

// The table a field lies in for the table list: the view's main table for
// none and for the calculated-field and alias tables.
TableID TableForList(FieldID field) {
    const TableID t = TableID(field >> 16);
    if (NoField(field) || t == kTableCalc || t == kTableAlias)
        return TableID(ViewMainTable());
    return t;
}

bool JoinHasListableField(uint16_t filter) {
    AJoin *join = OptionsJoin();
    return join && CountListableFields(join, 0, filter) > 0;
}

uint16_t ChosenRadioBits(HWND dialog) {
    for (const auto &r : kLabelRadios)
        if (IsItemChecked(dialog, r.id))
            return r.bits;
    return 0;
}
void ChooseRadio(HWND dialog, uint16_t bits) {
    for (const auto &r : kLabelRadios)
        CheckItem(dialog, r.id, r.bits == (bits & kFoLabelPlaceMask));
}

const AStyleSheet *StyleOf(int32_t reference) {
    AJoin *join = OptionsJoin();
    AStyleArray *array = join ? GetStyleArray(int16_t(uint32_t(reference) >> 16), join, false) : nullptr;
    return array ? array->StyleAt(int32_t(reference & 0xFFFF)) : nullptr;
}

LRESULT Initialise(HWND dialog, FieldOptionRecord *r) {
    FieldOptionsState &s = OpenFieldOptions();
    s.record = r;
    s.modified = 0;
    CenterWindow(dialog, AppState().mainFrame);
    if (!r)
        return 1;
    AJoin *join = OptionsJoin();
    const bool none = NoField(r->field);
    if (HWND tables = ItemOf(dialog, kFoTableList)) {
        if (join)
            FillTableList(join, tables, 0);
        SelectListItemByData(tables, uint32_t(TableForList(r->field)) << 16);
        SendPageCommand(dialog, kFoTableList, kNotifySelect);
    }
    if (none) {
        EnableItem(dialog, kFoTableList, false);
        if (HWND list = ItemOf(dialog, kFoFieldList)) {
            EnableWindow(list, FALSE);
            SelectIndex(list, -1);
        }
        EnableItem(dialog, kFoDefineField, false);
        if (ItemOf(dialog, kFoOptionGroup)) {
            for (int id = kFoOptionFirst; id <= kFoOptionLast; ++id)
                if (id != kFoOptionKept)
                    EnableItem(dialog, id, false);
            EnableItem(dialog, kFoOptionGroup, false);
        }
    } else if (HWND list = ItemOf(dialog, kFoFieldList)) {
        if (EntryCount(list) > 0) {
            SelectListItemByData(list, r->field);
            SendPageCommand(dialog, kFoFieldList, kNotifySelect);
        } else {
            bool found = false;
            for (TableID t = 1; join && t <= join->tableCount && !found; ++t)
                if (CountListableFields(join, t, r->filter) > 0) {
                    if (HWND tables = ItemOf(dialog, kFoTableList))
                        SelectListItemByData(tables, uint32_t(t) << 16);
                    SendPageCommand(dialog, kFoTableList, kNotifySelect);
                    found = true;
                }
            if (!found) {
                if (ItemOf(dialog, kFoDefineField))
                    SendPageCommand(dialog, kFoDefineField, 0);
                if (!JoinHasListableField(r->filter)) {
                    EndDialog(dialog, 0);
                    return 1;
                }
            }
        }
    }
    if (HWND edit = ItemOf(dialog, kFoLabelText)) {
        if (none) {
            EnableWindow(edit, FALSE);
            EnableItem(dialog, kFoLabelCaption, false);
        }
        SendMessageA(edit, EM_LIMITTEXT, kLabelLimit, 0);
        r->labelText[kFoLabelSize - 1] = 0;
        SetWindowTextA(edit, r->labelText);
    }
    if (ItemOf(dialog, kFoBorderFirst))
        for (int id = kFoBorderFirst; id <= kFoBorderLast; ++id)
            CheckItem(dialog, id, r->borders & (1u << (id - kFoBorderFirst)));
    CheckItem(dialog, kFoLabelShown, r->label & kFoLabelShow);
    ChooseRadio(dialog, r->label);
    PostCommand(dialog, kFoLabelShown, 0);
    CheckItem(dialog, kFoExtraOption, r->extra & kFoExtraBit);
    if (HWND styles = ItemOf(dialog, kFoStyleList)) {
        FillStyleListControl(styles, 1);
        if (!(r->style & 0x8000))
            SelectListItemByData(styles, uint32_t(r->style));
    }
    return 1;
}

void FieldChosen(HWND dialog, FieldOptionRecord *r) {
    const FieldID field = SelectedField(dialog);
    if (NoField(field)) {
        if (!NoField(r->field))
            EnableItem(dialog, IDOK, false);
        if (OpenFieldOptions().labelFollowsName)
            SetDlgItemTextA(dialog, kFoLabelText, "");
        return;
    }
    RepaintPreview(dialog);
    EnableItem(dialog, IDOK, true);
    if (OpenFieldOptions().labelFollowsName)
        SetDlgItemTextA(dialog, kFoLabelText, FieldName(field).c_str());
}

void DefineField(HWND dialog, FieldOptionRecord *r) {
    if (!ItemOf(dialog, kFoFieldList) || !ItemOf(dialog, kFoTableList))
        return;
    const FieldOptionsHooks &hooks = FieldOptionsHooksTable();
    const int32_t tableData = GetSelectedItemData(ItemOf(dialog, kFoTableList));
    const TableID table = tableData < 0 ? TableID(0) : TableID(uint32_t(tableData) >> 16);
    const FieldID chosen = hooks.defineField ? hooks.defineField(SelectedField(dialog), table, 0) : 0;
    if (!NoField(chosen)) {
        const TableID t = TableID(chosen >> 16);
        if (t != 0 && t != kTableCalc && t != kTableAlias)
            SelectListItemByData(ItemOf(dialog, kFoTableList), uint32_t(t) << 16);
        SendCommand(dialog, kFoTableList, kNotifySelect);
        SelectListItemByData(ItemOf(dialog, kFoFieldList), chosen);
        SendCommand(dialog, kFoFieldList, kNotifySelect);
    } else if (!JoinHasListableField(r->filter)) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

void TableChosen(HWND dialog, FieldOptionRecord *r) {
    HWND list = ItemOf(dialog, kFoFieldList);
    AJoin *join = OptionsJoin();
    if (!list || !join)
        return;
    const int32_t data = GetSelectedItemData(ItemOf(dialog, kFoTableList));
    const TableID table = data < 0 ? TableID(0) : TableID(uint32_t(data) >> 16);
    FillJoinFieldList(join, table, dialog, kFoFieldList, r->filter);
    if (FindListItemByData(list, r->field) >= 0)
        SelectListItemByData(list, r->field);
    else
        SelectIndex(list, 0);
    PostCommand(dialog, kFoFieldList, kNotifySelect);
}

void StyleChosen(HWND dialog, FieldOptionRecord *r) {
    const int32_t chosen = GetSelectedItemData(ItemOf(dialog, kFoStyleList));
    if (chosen < 0 || (chosen & 0x8000) || chosen == r->style)
        return;
    const AStyleSheet *style = StyleOf(chosen);
    if (!style)
        return;
    MarkModified(kFoModNewStyle);
    for (int id = kFoBorderFirst; id <= kFoBorderLast; ++id)
        CheckItem(dialog, id, style->object1.sides.sides & (1u << (id - kFoBorderFirst)));
    CheckItem(dialog, kFoLabelShown, style->label.show == ThreeState::On);
    int radio = 106;
    if (style->label.h == 0)
        radio = 107;
    else if (style->label.h == 1 && style->label.v == 2)
        radio = 108;
    else if (style->label.h == 2)
        radio = 109;
    for (const auto &rb : kLabelRadios)
        CheckItem(dialog, rb.id, rb.id == radio);
    PostCommand(dialog, kFoLabelShown, 0);
    if (style->options[0] == ThreeState::On)
        CheckItem(dialog, kFoExtraOption, true);
    style->font1.FillFontRecord(&r->font1);
    style->font2.FillFontRecord(&r->font2);
    r->fillColour = style->object1.fill;
    r->lineColour = style->object1.line;
    r->lineWidth = style->object1.border.width;
    r->shadowColour = style->object1.shadow;
    RepaintPreview(dialog);
    r->style = chosen;
}

// OK and Apply: what the mask says changed goes back into the record.
void WriteBack(HWND dialog, FieldOptionRecord *r) {
    const uint16_t mask = OpenFieldOptions().modified;
    if (mask & kFoModLabelPlace) {
        r->label = uint16_t(r->label & ~kFoLabelMask);
        if (IsItemChecked(dialog, kFoLabelShown))
            r->label = uint16_t(r->label | kFoLabelShow | ChosenRadioBits(dialog));
    }
    if ((mask & kFoModLabelText) && ItemOf(dialog, kFoLabelText)) {
        GetDlgItemTextA(dialog, kFoLabelText, r->labelText, int(kFoLabelSize));
        r->labelText[kFoLabelSize - 1] = 0;
    }
    if (mask & kFoModBorders) {
        r->borders = uint16_t(r->borders & ~kFoBorderMask);
        for (int id = kFoBorderFirst; id <= kFoBorderLast; ++id)
            if (IsItemChecked(dialog, id))
                r->borders = uint16_t(r->borders | (1u << (id - kFoBorderFirst)));
    }
    if (ItemOf(dialog, kFoFieldList)) {
        const FieldID field = SelectedField(dialog);
        if (!NoField(field) && field != r->field) {
            r->field = field;
            MarkModified(kFoModField);
        }
    }
    if (mask & kFoModExtra)
        r->extra = IsItemChecked(dialog, kFoExtraOption) ? uint16_t(r->extra | kFoExtraBit)
                                                         : uint16_t(r->extra & ~kFoExtraBit);
    if ((mask & kFoModStyle) && ItemOf(dialog, kFoStyleList)) {
        const int32_t chosen = GetSelectedItemData(ItemOf(dialog, kFoStyleList));
        if (chosen >= 0)
            r->style = chosen;
    }
}

LRESULT Command(HWND dialog, int id, WORD code) {
    FieldOptionRecord *r = OpenFieldOptions().record;
    if (!r)
        return 0;
    switch (id) {
    case kFoFieldList:
        if (code == kNotifySelect)
            FieldChosen(dialog, r);
        return 0;
    case kFoDefineField:
        DefineField(dialog, r);
        return 0;
    case 106:
    case 107:
    case 108:
    case 109:
        MarkModified(kFoModLabelPlace);
        RepaintPreview(dialog);
        return 0;
    case kFoLabelShown:
        FieldOptionsEnable(dialog, IsItemChecked(dialog, kFoLabelShown) ? TRUE : FALSE);
        MarkModified(kFoModLabelPlace);
        RepaintPreview(dialog);
        return 0;
    case kFoLabelText:
        if (code == EN_KILLFOCUS) {
            char text[kFoLabelSize] = {};
            GetDlgItemTextA(dialog, kFoLabelText, text, sizeof text);
            FieldID field = SelectedField(dialog);
            if (NoField(field))
                field = r->field;
            OpenFieldOptions().labelFollowsName = FieldName(field) == text ? 1 : 0;
        } else if (code == EN_CHANGE) {
            char text[kFoLabelSize] = {};
            GetDlgItemTextA(dialog, kFoLabelText, text, sizeof text);
            if (std::strncmp(text, r->labelText, kFoLabelSize) != 0)
                MarkModified(kFoModLabelText);
            RepaintPreview(dialog);
        }
        return 0;
    case kFoTableList:
        if (code == kNotifySelect)
            TableChosen(dialog, r);
        return 0;
    case kFoExtraOption:
        MarkModified(kFoModExtra);
        return 0;
    case kFoStyleList: {
        HWND styles = ItemOf(dialog, kFoStyleList);
        const bool dropped = styles && SendMessageA(styles, CB_GETDROPPEDSTATE, 0, 0) != 0;
        if ((code == kNotifySelect && !dropped) || code == CBN_CLOSEUP || code == CBN_SELENDOK)
            StyleChosen(dialog, r);
        return 0;
    }
    case IDOK:
    case kFoApply:
        WriteBack(dialog, r);
        if (id == IDOK)
            EndDialog(dialog, OpenFieldOptions().modified);
        return 1;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return 1;
    default:
        if (id >= kFoBorderFirst && id <= kFoBorderLast) {
            MarkModified(kFoModBorders);
            RepaintPreview(dialog);
        }
        return 0;
    }
}

// Message 15: the checked boxes' bits are set in the target byte, never
// cleared.
void FillTarget(HWND dialog, FieldOptionRecord *r) {
    if (!r || !r->target)
        return;
    uint8_t bits = 0;
    for (int id = kFoBorderFirst; id <= kFoBorderLast; ++id)
        if (IsItemChecked(dialog, id))
            bits = uint8_t(bits | (1u << (id - kFoBorderFirst)));
    if (IsItemChecked(dialog, kFoLabelShown))
        bits = uint8_t(bits | kFoLabelShow | ChosenRadioBits(dialog));
    *r->target = uint8_t(*r->target | bits);
}

} // namespace

uint16_t &FieldOptionsModified() { return OpenFieldOptions().modified; }
int32_t &FieldOptionsLabelFollowsName() { return OpenFieldOptions().labelFollowsName; }

FieldOptionsHooks &FieldOptionsHooksTable() {
    static FieldOptionsHooks hooks{};
    return hooks;
}

void FieldOptionsEnable(HWND dialog, BOOL enable) {
    for (const auto &r : kLabelRadios)
        EnableItem(dialog, r.id, enable);
    FieldOptionRecord *record = OpenFieldOptions().record;
    if (record && !NoField(record->field)) {
        EnableItem(dialog, kFoLabelText, enable);
        EnableItem(dialog, kFoLabelCaption, enable);
    }
    EnableItem(dialog, kFoLabelExtra, enable);
}

LRESULT FieldOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return Initialise(dialog, reinterpret_cast<FieldOptionRecord *>(lParam));
    case WM_COMMAND:
    case kFoPageCommand:
        return Command(dialog, LOWORD(wParam), HIWORD(wParam));
    case kFoFillTarget:
        FillTarget(dialog, OpenFieldOptions().record);
        return 1;
    case WM_DRAWITEM:
        DrawOwnerDrawItem(dialog, reinterpret_cast<DRAWITEMSTRUCT *>(lParam));
        return 1;
    case WM_MEASUREITEM:
        MeasureOwnerDrawItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return 1;
    default:
        return 0;
    }
}
