// The summary-scope, variable-field, object-class and empty pages (see
// option_pages.h).
#include "kestrane/query/option_pages.h"

#include <cstring>
#include <new>
#include <string>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kTextNoScope = 32700, kTextAllRecords = 65, kTextTableRecords = 64;
constexpr int32_t kTextRunning = 9527, kTextVariableType = 8492;
constexpr int32_t kTextClassChosen = 9521, kTextAnyClass = 9522;
constexpr int32_t kFirstVariableType = 144, kLastVariableType = 148;
constexpr uint32_t kPlaceholderValueSize = 0xFFFF;
constexpr int kValueLimit = 255;
constexpr int32_t kVariableLength = 254;
constexpr int32_t kConversionFailed = -902;
constexpr size_t kValueBlockRoom = 600; // any type's value at the length above, with room

std::string FormatText(int32_t id, const char *argument) {
    char out[512] = {};
    const MsgArg arg(argument);
    FormatMessageText(LoadTextString(id).c_str(), &arg, 1, out, sizeof out);
    return out;
}

std::string Cut(std::string text, size_t room) {
    if (text.size() > room)
        text.resize(room);
    return text;
}

} // namespace

// ---- summary scope chains

std::string SummaryScopeText(AJoin *join, const OwnerRef *scope) {
    if (!scope)
        return {};
    if (scope->view == 0 && scope->index == 0)
        return LoadTextString(kTextAllRecords);
    const ATableDescriptor *table = scope->view == 0 && join ? JoinGetTable(join, scope->index) : nullptr;
    return table ? FormatText(kTextTableRecords, table->name) : std::string();
}

// ---- summary scope page

ASummaryScopePage::ASummaryScopePage(AOptionPageOwner *pageOwner, AFormulaPageData *pageData)
    : AOwnedSubDialog(pageOwner), data(pageData) {
    CreateModeless(kSummaryPageTemplate, OwnedPageProc, pageOwner ? pageOwner->OwnerWindow() : HWND());
}

BOOL ASummaryScopePage::OnInitDialog() {
    HWND list = GetDlgItem(window, kSummaryChoice);
    AJoin *join = data && data->joinCell ? *data->joinCell : nullptr;
    auto add = [&](const std::string &text, LRESULT itemData) {
        const LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, LPARAM(text.c_str()));
        if (at < 0)
            return false;
        SendMessageA(list, CB_SETITEMDATA, WPARAM(at), LPARAM(itemData));
        return true;
    };
    bool ok = add(LoadTextString(kTextNoScope), kNoScopeItem);
    entries.push_back(Entry{0, 0, nullptr, 0});
    const OwnerRef all{};
    ok = ok && add(SummaryScopeText(join, &all), 0);
    const uint16_t tables = join ? JoinGetTableCount(join) : 0;
    for (uint16_t t = 1; ok && t <= tables; ++t) {
        OwnerRef one{};
        one.index = t;
        entries.push_back(Entry{0, t, nullptr, 0});
        ok = add(SummaryScopeText(join, &one), LRESULT(entries.size() - 1));
    }
    // The groups of views' report panels join the list when views have them.
    if (!ok) {
        HandleEmergencyMessages(3);
        if (owner)
            PostMessageA(owner->OwnerWindow(), kMsgEndDialogZero, 0, 0);
        return TRUE;
    }
    SendMessageA(window, FDM_LOADPAGE, 0, LPARAM(data));
    return TRUE;
}

void ASummaryScopePage::SyncControls(bool sendText) {
    HWND list = GetDlgItem(window, kSummaryChoice);
    const LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
    const LRESULT index = at >= 0 ? SendMessageA(list, CB_GETITEMDATA, WPARAM(at), 0) : kNoScopeItem;
    // Running summaries: over all records or a view's group, not a table.
    bool running = false;
    if (index >= 0 && size_t(index) < entries.size()) {
        const Entry &e = entries[size_t(index)];
        running = e.view != 0 || e.table == 0;
    }
    HWND box = GetDlgItem(window, kSummaryRunning);
    EnableWindow(box, running && IsWindowEnabled(list));
    if (!running)
        CheckDlgButton(window, kSummaryRunning, BST_UNCHECKED);
    if (!sendText)
        return;
    ++pending;
    if (!IsWindowEnabled(list)) {
        SendOptionText(kOptionSummary, nullptr);
        return;
    }
    const bool on = IsDlgButtonChecked(window, kSummaryRunning) == BST_CHECKED;
    std::string text;
    if (at >= 0) {
        const LRESULT n = SendMessageA(list, CB_GETLBTEXTLEN, WPARAM(at), 0);
        text.assign(size_t(n > 0 ? n : 0) + 1, '\0');
        SendMessageA(list, CB_GETLBTEXT, WPARAM(at), LPARAM(text.data()));
        text.resize(std::strlen(text.c_str()));
        if (on)
            text += std::string(1, IntlListSeparator()) + " " + LoadTextString(kTextRunning);
    } else {
        text = LoadTextString(kTextRunning);
    }
    SendOptionText(kOptionSummary, text.c_str());
}

int32_t ASummaryScopePage::OnLoadPage(LPARAM pageData) {
    if (pageData)
        data = reinterpret_cast<AFormulaPageData *>(pageData);
    pending = 0;
    HWND list = GetDlgItem(window, kSummaryChoice);
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    const auto *scope = data && data->scopeCell ? static_cast<const OwnerRef *>(*data->scopeCell) : nullptr;
    if (scope) {
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry &e = entries[i];
            const bool same = scope->view
                                  ? (e.view == scope->view && e.groupWord == scope->index && e.node == scope->container)
                                  : (e.view == 0 && e.table == scope->index);
            if (!same)
                continue;
            const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
            for (LRESULT item = count - 1; item >= 0; --item)
                if (SendMessageA(list, CB_GETITEMDATA, WPARAM(item), 0) == LRESULT(i)) {
                    SendMessageA(list, CB_SETCURSEL, WPARAM(item), 0);
                    break;
                }
            break;
        }
    }
    const CompiledExpressionRecord *formula = data && data->formulaSlot ? *data->formulaSlot : nullptr;
    const bool summary = IsSummaryFormula(formula);
    EnableWindow(list, summary);
    const CompiledExpressionRecord *previous = data && data->previousOption ? *data->previousOption : nullptr;
    CheckDlgButton(window, kSummaryRunning,
                   summary && previous && (previous->flags & kFormulaMarkBit) ? BST_CHECKED : BST_UNCHECKED);
    if (summary) {
        SyncControls(false);
    } else {
        EnableWindow(GetDlgItem(window, kSummaryRunning), FALSE);
    }
    return 1;
}

int32_t ASummaryScopePage::OnCommand(WPARAM command, LPARAM) {
    const int id = LOWORD(command);
    const UINT code = HIWORD(command);
    if ((id == kSummaryChoice && code == CBN_SELCHANGE) || (id == kSummaryRunning && code == BN_CLICKED)) {
        SyncControls(true);
        return 0;
    }
    return 1;
}

void ASummaryScopePage::OnOK() {
    if (!data)
        return;
    const bool on = IsDlgButtonChecked(window, kSummaryRunning) == BST_CHECKED;
    if (data->previousOption) {
        if (!*data->previousOption && on) {
            // A record with no code carries the mark until a formula comes.
            auto *placeholder = static_cast<CompiledExpressionRecord *>(dallocGFixed(sizeof(CompiledExpressionRecord)));
            if (placeholder) {
                std::memset(placeholder, 0, sizeof *placeholder);
                placeholder->resultSize = int32_t(kPlaceholderValueSize);
                *data->previousOption = placeholder;
            }
        }
        if (CompiledExpressionRecord *previous = *data->previousOption)
            previous->flags = uint16_t(on ? previous->flags | kFormulaMarkBit : previous->flags & ~kFormulaMarkBit);
    }
    if (data->scopeCell) {
        FreeItemChain(static_cast<OwnerRef *>(*data->scopeCell));
        *data->scopeCell = nullptr;
        HWND list = GetDlgItem(window, kSummaryChoice);
        const LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
        const LRESULT index = at >= 0 ? SendMessageA(list, CB_GETITEMDATA, WPARAM(at), 0) : kNoScopeItem;
        if (index >= 0 && size_t(index) < entries.size()) {
            const Entry &e = entries[size_t(index)];
            *data->scopeCell = NewOwnerRef(e.view, e.node, e.groupWord, e.table);
        }
    }
    if (data->standAlone)
        return;
    SendOptionChanged(kOptionSummary);
    SendDlgItemMessageA(window, kSummaryChoice, CB_SETCURSEL, 0, 0);
    CheckDlgButton(window, kSummaryRunning, BST_UNCHECKED);
    pending = 0;
}

void ASummaryScopePage::OnClearPage() {
    if (data && data->scopeCell) {
        FreeItemChain(static_cast<OwnerRef *>(*data->scopeCell));
        *data->scopeCell = nullptr;
    }
    SendDlgItemMessageA(window, kSummaryChoice, CB_SETCURSEL, 0, 0);
    CheckDlgButton(window, kSummaryRunning, BST_UNCHECKED);
    AOwnedSubDialog::OnClearPage();
}

// ---- variable field

AVariableFieldPage::AVariableFieldPage(AOptionPageOwner *pageOwner, AVariablePageData *pageData)
    : AOwnedSubDialog(pageOwner), data(pageData) {
    if (!CreateModeless(kVariablePageTemplate, OwnedPageProc, pageOwner ? pageOwner->OwnerWindow() : HWND()))
        return;
    SendDlgItemMessageA(window, kVariableValue, EM_LIMITTEXT, kValueLimit, 0);
}

int32_t AVariableFieldPage::OnLoadPage(LPARAM pageData) {
    if (pageData)
        data = reinterpret_cast<AVariablePageData *>(pageData);
    HWND types = GetDlgItem(window, kVariableType);
    SendMessageA(types, CB_RESETCONTENT, 0, 0);
    const char *stored = data && data->valueCell ? *data->valueCell : nullptr;
    const int32_t storedType = stored ? FieldTypeToStringId(uint8_t(stored[0])) : kFirstVariableType;
    for (int32_t id = kFirstVariableType; id <= kLastVariableType; ++id) {
        const std::string name = LoadTextString(id);
        const LRESULT at = SendMessageA(types, CB_ADDSTRING, 0, LPARAM(name.c_str()));
        SendMessageA(types, CB_SETITEMDATA, WPARAM(at), LPARAM(id));
        if (id == storedType)
            SendMessageA(types, CB_SETCURSEL, WPARAM(at), 0);
    }
    if (SendMessageA(types, CB_GETCURSEL, 0, 0) < 0)
        SendMessageA(types, CB_SETCURSEL, 0, 0);
    SetDlgItemTextA(window, kVariableValue, stored ? stored + 1 : "");
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kVariableType, CBN_SELCHANGE), LPARAM(types.Value()));
    // A variable without a value gets one when the page is left.
    pending = stored ? 0 : 1;
    return 1;
}

int32_t AVariableFieldPage::OnCommand(WPARAM command, LPARAM) {
    const int id = LOWORD(command);
    const UINT code = HIWORD(command);
    if (id == kVariableType && code == CBN_SELCHANGE) {
        ++pending;
        HWND types = GetDlgItem(window, kVariableType);
        const LRESULT at = SendMessageA(types, CB_GETCURSEL, 0, 0);
        if (at >= 0) {
            const std::string name = LoadTextString(int32_t(SendMessageA(types, CB_GETITEMDATA, WPARAM(at), 0)));
            SendOptionText(kOptionVariable, Cut(FormatText(kTextVariableType, name.c_str()), kOptionTextRoom).c_str());
        }
        return 0;
    }
    if (id == kVariableValue && code == EN_CHANGE) {
        ++pending;
        return 0;
    }
    return 1;
}

bool AVariableFieldPage::ConvertValue(int32_t *fieldType) {
    HWND types = GetDlgItem(window, kVariableType);
    const LRESULT at = SendMessageA(types, CB_GETCURSEL, 0, 0);
    const int32_t typeId = at >= 0 ? int32_t(SendMessageA(types, CB_GETITEMDATA, WPARAM(at), 0)) : kFirstVariableType;
    uint16_t type = 0;
    uint32_t flags = 0;
    StringIdToFieldType(typeId, &type, &flags);
    *fieldType = type;
    AFieldEntry field{};
    field.desc.type = type;
    field.desc.width = kVariableLength;
    field.desc.decimals = 0;
    field.valueSize = kVariableLength + 1;
    std::vector<uint8_t> block(kValueBlockRoom);
    int32_t changed = 0;
    const std::string text = PageItemText(window, kVariableValue);
    const int32_t message = ParseFieldValue(block.data(), text.c_str(), &field, &changed);
    if (message == 0)
        return true;
    DbErrorRecord report;
    report.code = kConversionFailed;
    report.messageId = message;
    report.typeNameId = typeId;
    report.fieldType = type;
    report.count = kVariableLength;
    ReportDbError(&report);
    return false;
}

int32_t AVariableFieldPage::OnValidatePage() {
    int32_t type = 0;
    return ConvertValue(&type) ? 1 : 0;
}

void AVariableFieldPage::OnOK() {
    FieldOptionState *state = OwnerState();
    int32_t type = 0;
    if (!ConvertValue(&type)) {
        if (state)
            state->rowStored = 0;
        return;
    }
    if (data && data->valueCell) {
        char *made = AllocTaggedString(type, PageItemText(window, kVariableValue).c_str());
        if (!made) {
            HandleEmergencyMessages(3);
            if (state)
                state->rowStored = 0;
            return;
        }
        if (*data->valueCell)
            dfreeGFixed(*data->valueCell);
        *data->valueCell = made;
    }
    // Storing leaves the count as it was.
    const int32_t before = pending;
    if (!SendOptionChanged(kOptionVariable) && state)
        state->rowStored = 1;
    pending = before;
}

// ---- object class

AObjectClassPage::AObjectClassPage(AOptionPageOwner *pageOwner, AObjectClassData *pageData)
    : AOwnedSubDialog(pageOwner), data(pageData) {
    CreateModeless(kObjectClassPageTemplate, OwnedPageProc, pageOwner ? pageOwner->OwnerWindow() : HWND());
}

int32_t AObjectClassPage::OnLoadPage(LPARAM pageData) {
    if (pageData)
        data = reinterpret_cast<AObjectClassData *>(pageData);
    pending = 0;
    // Nothing fills the class list yet: the page shows disabled.
    EnableWindow(GetDlgItem(window, kObjectRestricted), FALSE);
    EnableWindow(GetDlgItem(window, kObjectClasses), FALSE);
    CheckDlgButton(window, kObjectRestricted, data && data->restricted ? BST_CHECKED : BST_UNCHECKED);
    return 1;
}

std::string AObjectClassPage::ChosenClass() const {
    HWND list = GetDlgItem(window, kObjectClasses);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return {};
    char text[256] = {};
    SendMessageA(list, LB_GETTEXT, WPARAM(at), LPARAM(text));
    // The identifier stands between the item's two delimiters.
    const char *open = std::strchr(text, '<');
    const char *close = open ? std::strchr(open + 1, '>') : nullptr;
    return open && close ? std::string(open + 1, close) : std::string();
}

void AObjectClassPage::SendText() {
    const bool on = IsDlgButtonChecked(window, kObjectRestricted) == BST_CHECKED;
    std::string chosen = ChosenClass();
    const std::string text =
        on ? FormatText(kTextClassChosen, chosen.empty() ? " " : chosen.c_str()) : LoadTextString(kTextAnyClass);
    SendOptionText(kOptionObjectClass, text.c_str());
}

int32_t AObjectClassPage::OnCommand(WPARAM command, LPARAM) {
    const int id = LOWORD(command);
    const UINT code = HIWORD(command);
    if (id == kObjectRestricted && code == BN_CLICKED) {
        const bool on = IsDlgButtonChecked(window, kObjectRestricted) == BST_CHECKED;
        HWND list = GetDlgItem(window, kObjectClasses);
        if (!on && GetFocus() == list)
            SetFocus(GetDlgItem(window, kObjectRestricted));
        EnableWindow(list, on);
        ++pending;
        SendText();
        return 0;
    }
    if (id == kObjectClasses) {
        if (code == LBN_DBLCLK && data && data->quiet) {
            OnOK();
            return 0;
        }
        ++pending;
        SendText();
        return 0;
    }
    return 1;
}

void AObjectClassPage::OnOK() {
    if (!data)
        return;
    data->restricted = IsDlgButtonChecked(window, kObjectRestricted) == BST_CHECKED ? 1 : 0;
    const std::string chosen = ChosenClass();
    if (!data->restricted || !chosen.empty()) {
        if (data->classText)
            dfreeGFixed(data->classText);
        data->classText = nullptr;
    }
    if (data->restricted && !chosen.empty()) {
        data->classText = static_cast<char *>(dallocGFixed(uint32_t(chosen.size() + 1)));
        if (data->classText)
            std::memcpy(data->classText, chosen.c_str(), chosen.size() + 1);
    }
    if (pending) {
        data->changed = 1;
        if (!data->quiet)
            SendOptionChanged(kOptionObjectClass);
    }
    pending = 0;
}

// ---- empty

AEmptyOptionPage::AEmptyOptionPage(AOptionPageOwner *pageOwner) : AOwnedSubDialog(pageOwner) {
    CreateModeless(kEmptyPageTemplate, OwnedPageProc, pageOwner ? pageOwner->OwnerWindow() : HWND());
}

int32_t AEmptyOptionPage::OnLoadPage(LPARAM) {
    SendOptionText(0, nullptr);
    return 1;
}

int32_t AEmptyOptionPage::OnCommand(WPARAM command, LPARAM) {
    const int id = LOWORD(command);
    if ((id == IDOK || id == IDCANCEL) && HIWORD(command) == 0) {
        EndDialog(id);
        return 0;
    }
    return 1;
}

int32_t AEmptyOptionPage::OnLeavePage() {
    ShowWindow(window, SW_HIDE);
    return 1;
}
