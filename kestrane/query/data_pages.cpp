// The default-value and validation pages (see data_pages.h).
#include "kestrane/query/data_pages.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "kestrane/dialogs/field_lists.h"
#include "kestrane/find/default_values.h"
#include "kestrane/find/field_validation.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/query/formula_dialog.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/driver_vector.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int32_t kMsgLookupFieldMissing = 32864;
constexpr int32_t kMsgBadSerialStart = 32872, kMsgBadSerialStep = 32873;
constexpr int32_t kMsgRangeIncomplete = 55676, kMsgListEmpty = 55677;
constexpr int kEntryLimit = 11;       // start and step: a signed 32-bit number
constexpr int kCheckEntryLimit = 254; // a value of the list
constexpr size_t kTypedValueRoom = 256;
// Type-name ids of the data types the page restricts.
constexpr int32_t kTypeNumber = 144, kTypeDate = 146, kTypeTime = 147, kTypeBoolean = 148;
// Lookup fields: no memo, picture, calculated or variable fields.
constexpr uint32_t kLookupFieldFilter =
    kFieldListNoMemo | kFieldListNoPicture | kFieldListNoCalculated | kFieldListNoVariables;

// The kind of default value each radio stands for.
struct RadioKind {
    int radio;
    uint8_t kind;
};
constexpr RadioKind kRadioKinds[] = {
    {200, 0},
    {201, kDefaultLastValue},
    {203, kDefaultSerial},
    {204, kDefaultDate},
    {205, kDefaultTime},
    {202, kDefaultText},
    {208, kDefaultFormula},
    {206, kDefaultDateAlways},
    {207, kDefaultTimeAlways},
    {209, kDefaultFormulaAlways},
};
constexpr int kSerialRadio = 203, kTextRadio = 202, kFormulaRadio = 208, kFormulaAlwaysRadio = 209;

uint8_t KindOfRadio(int radio) {
    for (const RadioKind &r : kRadioKinds)
        if (r.radio == radio)
            return r.kind;
    return 0;
}

int RadioOfKind(uint8_t kind) {
    for (const RadioKind &r : kRadioKinds)
        if (r.kind == kind)
            return r.radio;
    return kDefaultNone;
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void FocusAndSelect(HWND page, int id) {
    HWND item = GetDlgItem(page, id);
    SetFocus(item);
    SendMessageA(item, EM_SETSEL, 0, -1);
}

// A signed 32-bit number written whole, nothing else around it.
bool ParseInt32(const std::string &text, int32_t *value) {
    if (text.empty())
        return false;
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != 0 || v < INT32_MIN || v > INT32_MAX)
        return false;
    *value = int32_t(v);
    return true;
}

std::string FormulaText(CompiledExpressionRecord *formula, AJoin *join) {
    std::string text;
    if (formula && CompiledExpressionDisplayText(formula, join, 0, 0, &text) != 0)
        text.clear();
    return text;
}

// The formula button of both pages: the formula dialog over the entry's
// text; on OK the entry gets the new formula's text. True on OK.
bool EditEntryFormula(AOwnedSubDialog *page, int entry) {
    FieldOptionState *state = page->OwnerState();
    AJoin *join = state ? state->join : nullptr;
    if (!join)
        return false;
    if (page->owner)
        page->owner->RefreshFieldLists();
    CompiledExpressionRecord *formula = nullptr;
    const std::string text = PageItemText(page->window, entry);
    if (!text.empty() && JoinCompileExpression(join, text.c_str(), 1, 1, &formula) != 0)
        formula = nullptr;
    HWND parentWindow = page->owner ? page->owner->OwnerWindow() : GetParent(page->window);
    const bool ok = RunFormulaDialog(parentWindow, join, &formula, 0);
    if (ok)
        SetDlgItemTextA(page->window, entry, FormulaText(formula, join).c_str());
    if (formula)
        FreeCompiledExpression(formula);
    return ok;
}

} // namespace

int32_t DefaultKindTextId(uint8_t kind) {
    switch (kind) {
    case 0:
        return 0;
    case kDefaultLastValue:
        return 9529;
    case kDefaultSerial:
        return 9528;
    default:
        return kind <= kDefaultFormulaAlways ? 9527 + kind : 0;
    }
}

// ---- default value

ADefaultValuePage::ADefaultValuePage(AOptionPageOwner *pageOwner) : AOwnedSubDialog(pageOwner) {
    commandsEndHere = true;
    if (!CreateModeless(kDefaultValuePageTemplate, OwnedPageProc, pageOwner ? pageOwner->OwnerWindow() : HWND()))
        return;
    for (int id : {kDefaultStartEntry, kDefaultStepEntry})
        SendDlgItemMessageA(window, id, EM_LIMITTEXT, kEntryLimit, 0);
    SendMessageA(window, FDM_LOADPAGE, 0, 0);
}

int ADefaultValuePage::ChosenRadio() const {
    for (int id = kDefaultNone; id <= kDefaultLast; ++id)
        if (Checked(window, id))
            return id;
    return kDefaultNone;
}

void ADefaultValuePage::Choose(int radio, bool sendText) {
    CheckRadioButton(window, kDefaultNone, kDefaultLast, radio);
    if (!sendText)
        return;
    const int32_t textId = DefaultKindTextId(KindOfRadio(radio));
    std::string text = textId ? LoadTextString(textId) : std::string();
    if (text.size() > kOptionTextRoom)
        text.resize(kOptionTextRoom);
    SendOptionText(kOptionDefaultValue, textId ? text.c_str() : nullptr);
}

int32_t ADefaultValuePage::OnLoadPage(LPARAM) {
    PageLoadingScope loading(owner);
    pending = 0;
    FieldOptionState *state = OwnerState();
    for (int id : {kDefaultFormulaEntry, kDefaultValueEntry, kDefaultStartEntry, kDefaultStepEntry})
        SetDlgItemTextA(window, id, "");
    Choose(kDefaultNone, false);
    for (int id = kDefaultNone; id <= kDefaultStepEntry; ++id)
        EnableWindow(GetDlgItem(window, id), TRUE);
    auto disable = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            EnableWindow(GetDlgItem(window, id), FALSE);
    };
    const std::initializer_list<int> serialGroup = {kSerialRadio, kDefaultStartEntry, kDefaultStepLabel,
                                                    kDefaultStepEntry};
    switch (owner ? owner->CurrentRowType() : 0) {
    case kTypeNumber:
        disable({204, 205, 206, 207});
        break;
    case kTypeDate:
        disable({205, 207});
        disable(serialGroup);
        break;
    case kTypeTime:
        disable({204, 206});
        disable(serialGroup);
        break;
    case kTypeBoolean:
        disable({204, 205, 206, 207});
        disable(serialGroup);
        break;
    default:
        break;
    }
    const ATableDescriptor *table =
        state && state->join && state->table > 0 ? JoinGetTable(state->join, TableID(state->table)) : nullptr;
    if (table && !XIsSupported(table->driverIndex, kSlotWriteSequence))
        disable(serialGroup);
    const DefaultValueOption *option = state ? state->defaultValue : nullptr;
    const uint8_t kind = option ? option->kind : 0;
    const bool serial = kind == kDefaultSerial;
    SetDlgItemTextA(window, kDefaultStartEntry, serial ? std::to_string(option->nextValue).c_str() : "1");
    SetDlgItemTextA(window, kDefaultStepEntry, serial ? std::to_string(option->increment).c_str() : "1");
    if (kind == kDefaultText && option->text)
        SetDlgItemTextA(window, kDefaultValueEntry, option->text);
    if ((kind == kDefaultFormula || kind == kDefaultFormulaAlways) && option->formula)
        SetDlgItemTextA(window, kDefaultFormulaEntry, FormulaText(option->formula, state->join).c_str());
    const int radio = RadioOfKind(kind);
    pending = 0;
    if (IsWindowEnabled(GetDlgItem(window, radio))) {
        Choose(radio, false);
    } else {
        // A kind the type does not allow is shown as none and stored as none.
        Choose(kDefaultNone, false);
        ++pending;
    }
    if (TableReadOnly()) {
        for (int id = kDefaultNone; id <= kDefaultStepEntry; ++id)
            EnableWindow(GetDlgItem(window, id), FALSE);
        pending = 0;
    }
    return 1;
}

void ADefaultValuePage::EditFormula() {
    if (inFormulaButton_)
        return;
    inFormulaButton_ = true;
    if (EditEntryFormula(this, kDefaultFormulaEntry)) {
        const int chosen = ChosenRadio();
        if (chosen != kFormulaRadio && chosen != kFormulaAlwaysRadio)
            Choose(kFormulaRadio, true);
        ++pending;
    }
    inFormulaButton_ = false;
}

int32_t ADefaultValuePage::OnCommand(WPARAM command, LPARAM) {
    const int id = LOWORD(command);
    const UINT code = HIWORD(command);
    FieldOptionState *state = OwnerState();
    const bool loading = owner && owner->StateFlags() && (*owner->StateFlags() & kStateLoading);
    if (id == IDOK && code == 0) {
        OnOK();
        return 0;
    }
    if (id >= kDefaultNone && id <= kDefaultLast && code == BN_CLICKED) {
        ++pending;
        Choose(id, !loading);
        if ((id == kFormulaRadio || id == kFormulaAlwaysRadio) && PageItemText(window, kDefaultFormulaEntry).empty())
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(kDefaultFormulaButton, BN_CLICKED),
                         LPARAM(GetDlgItem(window, kDefaultFormulaButton).Value()));
        return 0;
    }
    if (code == EN_CHANGE && !loading && state) {
        const bool empty = PageItemText(window, id).empty();
        const int chosen = ChosenRadio();
        if (id == kDefaultValueEntry || id == kDefaultStartEntry || id == kDefaultStepEntry) {
            ++pending;
            const int radio = id == kDefaultValueEntry ? kTextRadio : kSerialRadio;
            if (chosen != radio && !empty && IsWindowEnabled(GetDlgItem(window, radio)))
                Choose(radio, true);
        } else if (id == kDefaultFormulaEntry) {
            ++pending;
            if (chosen != kFormulaRadio && chosen != kFormulaAlwaysRadio && !empty)
                Choose(kFormulaRadio, true);
        }
        return 0;
    }
    if (id == kDefaultFormulaButton && code == BN_CLICKED) {
        EditFormula();
        return 0;
    }
    return 1;
}

bool ADefaultValuePage::CheckEntries(CompiledExpressionRecord **formula, int32_t *start, int32_t *step) {
    FieldOptionState *state = OwnerState();
    const int chosen = ChosenRadio();
    *formula = nullptr;
    if (chosen == kFormulaRadio || chosen == kFormulaAlwaysRadio) {
        const std::string text = PageItemText(window, kDefaultFormulaEntry);
        if (!CheckFormula(state ? state->join : nullptr, text.c_str(), formula)) {
            SetFocus(GetDlgItem(window, kDefaultFormulaEntry));
            return false;
        }
    }
    if (chosen == kSerialRadio) {
        if (!ParseInt32(PageItemText(window, kDefaultStartEntry), start)) {
            ShowMessageById(kMsgBadSerialStart, MB_ICONSTOP, INT32_MIN, INT32_MAX);
            FocusAndSelect(window, kDefaultStartEntry);
            return false;
        }
        if (!ParseInt32(PageItemText(window, kDefaultStepEntry), step) || *step == 0) {
            ShowMessageById(kMsgBadSerialStep, MB_ICONSTOP, INT32_MIN, INT32_MAX);
            FocusAndSelect(window, kDefaultStepEntry);
            return false;
        }
    }
    return true;
}

int32_t ADefaultValuePage::OnValidatePage() {
    CompiledExpressionRecord *formula = nullptr;
    int32_t start = 0, step = 0;
    const bool ok = CheckEntries(&formula, &start, &step);
    if (formula)
        FreeCompiledExpression(formula);
    return ok ? 1 : 0;
}

void ADefaultValuePage::OnOK() {
    FieldOptionState *state = OwnerState();
    if (!state)
        return;
    CompiledExpressionRecord *formula = nullptr;
    int32_t serial[2] = {1, 1};
    if (!CheckEntries(&formula, &serial[0], &serial[1])) {
        state->rowStored = 0;
        return;
    }
    const uint8_t kind = KindOfRadio(ChosenRadio());
    std::string typed = PageItemText(window, kDefaultValueEntry);
    if (typed.size() > kTypedValueRoom)
        typed.resize(kTypedValueRoom);
    const void *source = kind == kDefaultSerial ? static_cast<const void *>(serial)
                         : kind == kDefaultText ? static_cast<const void *>(typed.c_str())
                                                : static_cast<const void *>(formula);
    DefaultValueOption *made = kind ? CreateDefaultOption(kind, source) : nullptr;
    if (formula)
        FreeCompiledExpression(formula);
    if (kind && !made) {
        HandleEmergencyMessages(3);
        state->rowStored = 0;
        return;
    }
    FreeDefaultOption(state->defaultValue);
    state->defaultValue = made;
    if (!SendOptionChanged(kOptionDefaultValue))
        state->rowStored = 1;
    pending = 0;
}

void ADefaultValuePage::OnClearPage() {
    if (FieldOptionState *state = OwnerState()) {
        FreeDefaultOption(state->defaultValue);
        state->defaultValue = nullptr;
    }
    AOwnedSubDialog::OnClearPage();
}

// ---- validation

AValidationPage::AValidationPage(AOptionPageOwner *pageOwner) : AOwnedSubDialog(pageOwner) {
    if (!CreateModeless(kValidationPageTemplate, OwnedPageProc, pageOwner ? pageOwner->OwnerWindow() : HWND()))
        return;
    SendDlgItemMessageA(window, kCheckListEntry, EM_LIMITTEXT, kCheckEntryLimit, 0);
    SendMessageA(window, FDM_LOADPAGE, 0, 0);
}

void AValidationPage::Check(int box, bool on) { CheckDlgButton(window, box, on ? BST_CHECKED : BST_UNCHECKED); }

void AValidationPage::FillLookupFields(bool keepPosition) {
    FieldOptionState *state = OwnerState();
    HWND fields = GetDlgItem(window, kCheckLookupField);
    const LRESULT position = SendMessageA(fields, LB_GETCURSEL, 0, 0);
    SendMessageA(fields, LB_RESETCONTENT, 0, 0);
    HWND tables = GetDlgItem(window, kCheckLookupTable);
    const LRESULT at = SendMessageA(tables, CB_GETCURSEL, 0, 0);
    if (!state || !state->join || at < 0)
        return;
    const TableID table = TableID(uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(at), 0)) >> 16);
    FillJoinFieldList(state->join, table, window, kCheckLookupField, kLookupFieldFilter);
    if (keepPosition && position >= 0)
        SendMessageA(fields, LB_SETCURSEL, WPARAM(position), 0);
}

void AValidationPage::SyncListButtons() {
    const std::string text = PageItemText(window, kCheckListEntry);
    HWND list = GetDlgItem(window, kCheckListBox);
    const LRESULT found =
        text.empty() ? LB_ERR : SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text.c_str()));
    // The exact search ignores case; Add stays off only for the same text.
    bool present = false;
    if (found >= 0) {
        char item[kCheckEntryLimit + 2] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(found), LPARAM(item));
        present = text == item;
    }
    EnableWindow(GetDlgItem(window, kCheckListAdd), !text.empty() && !present);
    EnableWindow(GetDlgItem(window, kCheckListRemove), present);
    if (present)
        SendMessageA(list, LB_SETCURSEL, WPARAM(found), 0);
}

int32_t AValidationPage::OnLoadPage(LPARAM) {
    PageLoadingScope loading(owner);
    pending = 0;
    FieldOptionState *state = OwnerState();
    for (int id : {kCheckListEntry, kCheckRangeFrom, kCheckRangeTo, kCheckFormulaEntry})
        SetDlgItemTextA(window, id, "");
    SendDlgItemMessageA(window, kCheckListBox, LB_RESETCONTENT, 0, 0);
    HWND tables = GetDlgItem(window, kCheckLookupTable);
    SendMessageA(tables, CB_RESETCONTENT, 0, 0);
    if (state && state->join)
        FillTableList(state->join, tables, 0);
    SendMessageA(tables, CB_SETCURSEL, 0, 0);
    const ValidationOption *option = state ? state->validation : nullptr;
    if (option && option->lookupField) {
        const LRESULT count = SendMessageA(tables, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            if ((uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(i), 0)) >> 16) == (option->lookupField >> 16))
                SendMessageA(tables, CB_SETCURSEL, WPARAM(i), 0);
    }
    FillLookupFields(false);
    Check(kCheckRequired, option && option->required);
    Check(kCheckUnique, option && option->unique);
    Check(kCheckList, option && option->list);
    Check(kCheckRange, option && option->range);
    Check(kCheckFormula, option && option->formula);
    Check(kCheckLookup, option && option->lookupField);
    if (option && option->list)
        for (uint16_t i = 0; i < ValueBlockCount(option->list); ++i)
            SendDlgItemMessageA(window, kCheckListBox, LB_ADDSTRING, 0,
                                LPARAM(reinterpret_cast<const char *>(GetArrayItem(option->list, i))));
    if (option && option->range) {
        for (int i = 0; i < 2 && i < ValueBlockCount(option->range); ++i)
            SetDlgItemTextA(window, i == 0 ? kCheckRangeFrom : kCheckRangeTo,
                            reinterpret_cast<const char *>(GetArrayItem(option->range, i)));
    }
    if (option && option->formula)
        SetDlgItemTextA(window, kCheckFormulaEntry, FormulaText(option->formula, state->join).c_str());
    if (option && option->lookupField) {
        HWND fields = GetDlgItem(window, kCheckLookupField);
        const LRESULT count = SendMessageA(fields, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            if (FieldID(SendMessageA(fields, LB_GETITEMDATA, WPARAM(i), 0)) == option->lookupField)
                SendMessageA(fields, LB_SETCURSEL, WPARAM(i), 0);
    }
    const bool readOnly = TableReadOnly();
    for (int id = kCheckRequired; id <= kCheckFormulaButton; ++id)
        EnableWindow(GetDlgItem(window, id), readOnly ? FALSE : TRUE);
    if (!readOnly && !Checked(window, kCheckRequired) && RequiredLocked(state))
        EnableWindow(GetDlgItem(window, kCheckRequired), FALSE);
    SyncListButtons();
    pending = 0;
    return 1;
}

bool AValidationPage::RequiredLocked(const FieldOptionState *state) {
    // A stored table that already holds records would have them break a
    // new "required" rule at once: the box cannot be switched on there.
    if (!state || !state->documentJoin || state->table <= 0)
        return false;
    const ATableDescriptor *stored = JoinGetTable(state->documentJoin, TableID(state->table));
    return stored && stored->recordCount > 0;
}

ValidationOption *AValidationPage::BuildOption(bool check, bool *refused) {
    *refused = false;
    FieldOptionState *state = OwnerState();
    AJoin *join = state ? state->join : nullptr;
    bool any = false;
    for (int box : {kCheckRequired, kCheckUnique, kCheckList, kCheckRange, kCheckFormula, kCheckLookup})
        any = any || Checked(window, box);
    if (!any)
        return nullptr;
    CompiledExpressionRecord *formula = nullptr;
    if (Checked(window, kCheckFormula)) {
        const std::string text = PageItemText(window, kCheckFormulaEntry);
        if (check) {
            if (!CheckFormula(join, text.c_str(), &formula)) {
                SetFocus(GetDlgItem(window, kCheckFormulaEntry));
                *refused = true;
                return nullptr;
            }
        } else if (!join || JoinCompileExpression(join, text.empty() ? "1" : text.c_str(), 1, 1, &formula) != 0) {
            // Described by the box alone: a stand-in while the text is incomplete.
            formula = nullptr;
            if (join)
                JoinCompileExpression(join, "1", 1, 1, &formula);
        }
    }
    FieldID lookup = 0;
    if (Checked(window, kCheckLookup)) {
        HWND fields = GetDlgItem(window, kCheckLookupField);
        const LRESULT at = SendMessageA(fields, LB_GETCURSEL, 0, 0);
        if (at >= 0)
            lookup = FieldID(SendMessageA(fields, LB_GETITEMDATA, WPARAM(at), 0));
        if (!lookup && check) {
            ShowMessageById(kMsgLookupFieldMissing, MB_ICONSTOP);
            if (formula)
                FreeCompiledExpression(formula);
            *refused = true;
            return nullptr;
        }
    }
    ValidationOption *option = NewValidationOption();
    if (!option) {
        if (formula)
            FreeCompiledExpression(formula);
        HandleEmergencyMessages(3);
        *refused = true;
        return nullptr;
    }
    option->required = Checked(window, kCheckRequired) ? 1 : 0;
    option->unique = Checked(window, kCheckUnique) ? 1 : 0;
    option->lookupField = lookup;
    if (formula)
        SetOptionExpression(option, formula);
    if (Checked(window, kCheckList)) {
        HWND list = GetDlgItem(window, kCheckListBox);
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        std::vector<std::string> values;
        size_t longest = 0;
        for (LRESULT i = 0; i < count; ++i) {
            char item[kCheckEntryLimit + 2] = {};
            SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(item));
            values.emplace_back(item);
            longest = std::max(longest, values.back().size());
        }
        if (!values.empty()) {
            uint8_t *block = NewValueBlock(0, uint16_t(values.size()), uint16_t(longest + 1));
            for (size_t i = 0; block && i < values.size(); ++i)
                SetValueBlockText(block, int32_t(i), values[i].c_str());
            SetOptionListValues(option, block);
        } else if (!check) {
            // An empty list still shows as a list (validation refuses it).
            SetOptionListValues(option, NewValueBlock(0, 1, 1));
        }
    }
    if (Checked(window, kCheckRange)) {
        const std::string from = PageItemText(window, kCheckRangeFrom), to = PageItemText(window, kCheckRangeTo);
        uint8_t *block = NewValueBlock(1, 2, uint16_t(std::max(from.size(), to.size()) + 1));
        if (block) {
            SetValueBlockText(block, 0, from.c_str());
            SetValueBlockText(block, 1, to.c_str());
        }
        SetOptionRangeValues(option, block);
    }
    return option;
}

void AValidationPage::SendText() {
    if (!owner)
        return;
    bool refused = false;
    ValidationOption *option = BuildOption(false, &refused);
    const std::string text = option ? owner->DescribeValidation(option) : std::string();
    FreeValidationOption(option);
    SendOptionText(kOptionValidation, text.empty() ? nullptr : text.c_str());
}

int32_t AValidationPage::OnCommand(WPARAM command, LPARAM) {
    const int id = LOWORD(command);
    const UINT code = HIWORD(command);
    const bool loading = owner && owner->StateFlags() && (*owner->StateFlags() & kStateLoading);
    if (loading && (code == EN_CHANGE || code == LBN_SELCHANGE))
        return 0;
    switch (id) {
    case kCheckRequired:
    case kCheckUnique:
    case kCheckList:
    case kCheckRange:
    case kCheckFormula:
    case kCheckLookup:
        if (code != BN_CLICKED)
            return 1;
        ++pending;
        SendText();
        return 0;
    case kCheckLookupTable:
        if (code != CBN_SELCHANGE)
            return 1;
        FillLookupFields(true);
        ++pending;
        SendText();
        return 0;
    case kCheckLookupField:
        if (code != LBN_SELCHANGE)
            return 1;
        Check(kCheckLookup, SendDlgItemMessageA(window, kCheckLookupField, LB_GETCURSEL, 0, 0) >= 0);
        ++pending;
        SendText();
        return 0;
    case kCheckListEntry:
        if (code != EN_CHANGE)
            return 1;
        ++pending;
        SyncListButtons();
        if (!PageItemText(window, kCheckListEntry).empty() && !Checked(window, kCheckList)) {
            Check(kCheckList, true);
            SendText();
        }
        return 0;
    case kCheckListBox:
        if (code != LBN_SELCHANGE)
            return 1;
        {
            HWND list = GetDlgItem(window, kCheckListBox);
            const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
            if (at >= 0) {
                char item[kCheckEntryLimit + 2] = {};
                SendMessageA(list, LB_GETTEXT, WPARAM(at), LPARAM(item));
                SetDlgItemTextA(window, kCheckListEntry, item);
            }
        }
        return 0;
    case kCheckListAdd: {
        if (code != BN_CLICKED)
            return 1;
        const std::string text = PageItemText(window, kCheckListEntry);
        if (text.empty())
            return 0;
        HWND list = GetDlgItem(window, kCheckListBox);
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
        SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
        ++pending;
        if (!Checked(window, kCheckList)) {
            Check(kCheckList, true);
            SendText();
        }
        SyncListButtons();
        SetFocus(GetDlgItem(window, kCheckListEntry));
        return 0;
    }
    case kCheckListRemove: {
        if (code != BN_CLICKED)
            return 1;
        HWND list = GetDlgItem(window, kCheckListBox);
        const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (at < 0)
            return 0;
        SendMessageA(list, LB_DELETESTRING, WPARAM(at), 0);
        const LRESULT left = SendMessageA(list, LB_GETCOUNT, 0, 0);
        ++pending;
        if (left > 0) {
            SendMessageA(list, LB_SETCURSEL, WPARAM(at > 0 ? at - 1 : 0), 0);
            SendMessageA(window, WM_COMMAND, MAKEWPARAM(kCheckListBox, LBN_SELCHANGE), LPARAM(list.Value()));
        } else {
            SetDlgItemTextA(window, kCheckListEntry, "");
            SetFocus(GetDlgItem(window, kCheckListAdd));
        }
        SyncListButtons();
        return 0;
    }
    case kCheckRangeFrom:
    case kCheckRangeTo:
        if (code != EN_CHANGE)
            return 1;
        ++pending;
        if (!PageItemText(window, id).empty() && !Checked(window, kCheckRange)) {
            Check(kCheckRange, true);
            SendText();
        }
        return 0;
    case kCheckFormulaEntry:
        if (code != EN_CHANGE)
            return 1;
        ++pending;
        if (PageItemText(window, id).empty() == Checked(window, kCheckFormula)) {
            Check(kCheckFormula, !PageItemText(window, id).empty());
            SendText();
        }
        return 0;
    case kCheckFormulaButton:
        if (code != BN_CLICKED || inFormulaButton_)
            return 0;
        inFormulaButton_ = true;
        if (EditEntryFormula(this, kCheckFormulaEntry))
            ++pending;
        inFormulaButton_ = false;
        return 0;
    default:
        return 1;
    }
}

int32_t AValidationPage::OnValidatePage() {
    FieldOptionState *state = OwnerState();
    if (Checked(window, kCheckFormula)) {
        CompiledExpressionRecord *formula = nullptr;
        if (!CheckFormula(state ? state->join : nullptr, PageItemText(window, kCheckFormulaEntry).c_str(), &formula)) {
            SetFocus(GetDlgItem(window, kCheckFormulaEntry));
            return 0;
        }
        FreeCompiledExpression(formula);
    }
    if (Checked(window, kCheckLookup) && SendDlgItemMessageA(window, kCheckLookupField, LB_GETCURSEL, 0, 0) < 0) {
        ShowMessageById(kMsgLookupFieldMissing, MB_ICONSTOP);
        return 0;
    }
    if (Checked(window, kCheckList) && SendDlgItemMessageA(window, kCheckListBox, LB_GETCOUNT, 0, 0) <= 0) {
        ShowMessageById(kMsgListEmpty, MB_ICONSTOP);
        return 0;
    }
    if (Checked(window, kCheckRange) &&
        (PageItemText(window, kCheckRangeFrom).empty() || PageItemText(window, kCheckRangeTo).empty())) {
        ShowMessageById(kMsgRangeIncomplete, MB_ICONSTOP);
        return 0;
    }
    return 1;
}

void AValidationPage::OnOK() {
    FieldOptionState *state = OwnerState();
    if (!state)
        return;
    bool refused = false;
    ValidationOption *made = BuildOption(true, &refused);
    if (refused) {
        state->rowStored = 0;
        return;
    }
    FreeValidationOption(state->validation);
    state->validation = made;
    if (!SendOptionChanged(kOptionValidation))
        state->rowStored = 1;
    pending = 0;
}

void AValidationPage::OnClearPage() {
    SendDlgItemMessageA(window, kCheckLookupTable, CB_SHOWDROPDOWN, FALSE, 0);
    if (FieldOptionState *state = OwnerState()) {
        FreeValidationOption(state->validation);
        state->validation = nullptr;
    }
    AOwnedSubDialog::OnClearPage();
}
