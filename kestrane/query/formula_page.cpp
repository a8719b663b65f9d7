// The formula page and the formula dialog (see formula_page.h).
#include "kestrane/query/formula_page.h"

#include <string>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/res/resource.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kMsgFormulaEmpty = 32865, kMsgFormulaInvalid = 32866, kMsgFormulaLocked = 55648;
constexpr int32_t kFirstOperatorText = 51, kLastOperatorText = 62;
// Strings of the expression library's language module.
constexpr int32_t kFirstCategoryText = 1197, kCategoryCount = 9;
constexpr int32_t kPlaceholderSeparatorText = 1210, kFirstDescriptionText = 1211;
constexpr uint32_t kFieldFilterNoPicture = kFieldListNoPicture;
constexpr int32_t kVariableArguments = 11; // argument counts from here on mean "any number"
constexpr int32_t kNameFormula = kDisplayNameFormula;
constexpr int kDescriptionRoom = 256;

const ExprLocale *Catalogue() { return static_cast<const ExprLocale *>(AppState().exprLocale); }

std::string CatalogueText(int32_t id) {
    const ExprLocale *locale = Catalogue();
    if (!locale || !locale->resourceLibrary)
        return {};
    char text[kDescriptionRoom] = {};
    if (LoadStringA(locale->resourceLibrary, UINT(id), text, sizeof text) <= 0)
        return {};
    return text;
}

HWND Item(HWND page, int id) { return GetDlgItem(page, id); }

std::string ListItemText(HWND list, LRESULT index) {
    LRESULT n = SendMessageA(list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (n < 0)
        return {};
    std::string text(size_t(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(size_t(n));
    return text;
}

} // namespace

int32_t CheckFormula(AJoin *join, const char *text, CompiledExpressionRecord **compiled, int32_t options) {
    *compiled = nullptr;
    if (!text || !*text) {
        ShowMessageById(kMsgFormulaEmpty, MB_ICONSTOP);
        return 0;
    }
    if (!join || JoinCompileExpression(join, text, 1, 1 | options, compiled) != 0 || !*compiled) {
        if (*compiled)
            FreeCompiledExpression(*compiled);
        *compiled = nullptr;
        ShowMessageById(kMsgFormulaInvalid, MB_ICONSTOP);
        return 0;
    }
    return 1;
}

// ---- the page

AFormulaPage::AFormulaPage(uint16_t templateId, HWND parentWindow, AFormulaPageData *pageData) : data(pageData) {
    Create(templateId, parentWindow);
}

AFormulaPage::AFormulaPage(AOptionPageOwner *pageOwner, uint16_t templateId, AFormulaPageData *pageData)
    : AOwnedSubDialog(pageOwner), data(pageData) {
    Create(templateId, pageOwner ? pageOwner->OwnerWindow() : HWND());
}

AFormulaPage::AFormulaPage(AFormulaPageData *pageData, HWND hostWindow) : data(pageData), hosted_(true) {
    window = hostWindow;
}

AFormulaPage::~AFormulaPage() {
    if (hosted_)
        window = HWND(); // the host page's window: not this object's to destroy
}

void AFormulaPage::Create(uint16_t templateId, HWND parentWindow) {
    CreateModeless(templateId, OwnedPageProc, parentWindow);
}

int32_t AFormulaPage::CompileOptions() const {
    // A calculated field's formula may summarize: the page of the
    // field-definition dialog compiles with summary functions.
    return data && !data->standAlone && owner ? kCompileSummaries : 0;
}

std::string AFormulaPage::EntryText() const { return PageItemText(window, kFormulaEntry); }

void AFormulaPage::EnableOK(bool enable) {
    if (data && data->standAlone)
        EnableWindow(Item(window, IDOK), enable ? TRUE : FALSE);
}

BOOL AFormulaPage::OnInitDialog() {
    RECT frame{};
    HWND placeholder = Item(window, kFormulaPictureFrame);
    GetWindowRect(placeholder, &frame);
    MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&frame), 2);
    ShowWindow(placeholder, SW_HIDE);
    if (RegisterTransBitmapClass() && picture.CreateTransBitmap(window, frame, kFormulaPictureFrame + 1000))
        picture.SetBitmap(kFormulaBadBitmap);
    for (int id : {kFormulaOperators, kFormulaFunctions}) {
        HWND list = Item(window, id);
        SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | LBS_SORT);
    }
    if (!FillLists()) {
        HandleEmergencyMessages(3);
        EndDialog(0);
        return TRUE;
    }
    SendMessageA(window, FDM_LOADPAGE, 0, LPARAM(data));
    return FALSE; // the focus is in the formula already
}

bool AFormulaPage::FillLists() {
    AJoin *join = data && data->joinCell ? *data->joinCell : nullptr;
    HWND tables = Item(window, kFormulaTables);
    SendMessageA(tables, CB_RESETCONTENT, 0, 0);
    if (join)
        FillTableList(join, tables, 0);
    SendMessageA(tables, CB_SETCURSEL, 0, 0);
    HWND operators = Item(window, kFormulaOperators);
    SendMessageA(operators, LB_RESETCONTENT, 0, 0);
    for (int32_t id = kFirstOperatorText; id <= kLastOperatorText; ++id) {
        std::string text = LoadTextString(id);
        if (!text.empty() && SendMessageA(operators, LB_ADDSTRING, 0, LPARAM(text.c_str())) < 0)
            return false;
    }
    FillFunctionList(0);
    HWND categories = Item(window, kFormulaCategories);
    SendMessageA(categories, CB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < kCategoryCount; ++i) {
        std::string name = CatalogueText(kFirstCategoryText + i);
        SendMessageA(categories, CB_ADDSTRING, 0, LPARAM(name.c_str()));
    }
    SendMessageA(categories, CB_SETCURSEL, 0, 0);
    return true;
}

void AFormulaPage::FillFunctionList(int32_t category) {
    HWND list = Item(window, kFormulaFunctions);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const ExprLocale *locale = Catalogue();
    if (!locale)
        return;
    // Category k lists the functions whose category word is exactly the
    // k-th bit; 0 lists them all.
    const uint32_t wanted = category > 0 ? 1u << (category - 1) : 0;
    for (int32_t i = 0; i < EXPR_FUNCTION_COUNT && locale->functionNames[i]; ++i) {
        const char *name = locale->functionNames[i];
        if (name[0] == 0 || name[0] == 1)
            continue;
        if (wanted && (uint32_t(locale->functionInfo[i]) & 0xFFFF) != wanted)
            continue;
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(name));
        if (at < 0)
            continue;
        const int32_t count = locale->argCountTable ? locale->argCountTable[i] : 0;
        const uint32_t arguments = count < 0 ? uint32_t(kVariableArguments) : uint32_t(count);
        SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM((uint32_t(i) << 16) | (arguments & 0xFFFF)));
    }
}

void AFormulaPage::FillFieldList() {
    AJoin *join = data && data->joinCell ? *data->joinCell : nullptr;
    SendDlgItemMessageA(window, kFormulaFields, LB_RESETCONTENT, 0, 0);
    if (!join)
        return;
    HWND tables = Item(window, kFormulaTables);
    LRESULT at = SendMessageA(tables, CB_GETCURSEL, 0, 0);
    const TableID table = at >= 0 ? TableID(uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(at), 0)) >> 16) : 1;
    FillJoinFieldList(join, table ? table : 1, window, kFormulaFields, kFieldFilterNoPicture);
}

int32_t AFormulaPage::OnLoadPage(LPARAM pageData) {
    if (pageData)
        data = reinterpret_cast<AFormulaPageData *>(pageData);
    pending = 0;
    HWND entry = Item(window, kFormulaEntry);
    SetWindowLongA(entry, GWL_STYLE, GetWindowLongA(entry, GWL_STYLE) | ES_WANTRETURN);
    SendMessageA(entry, EM_SETREADONLY, FALSE, 0);
    FillFieldList();
    AJoin *join = data && data->joinCell ? *data->joinCell : nullptr;
    CompiledExpressionRecord *formula = data && data->formulaSlot ? *data->formulaSlot : nullptr;
    if (formula) {
        std::string text;
        if (CompiledExpressionDisplayText(formula, join, 0, 0, &text) != 0) {
            EndDialog(0);
            return 1;
        }
        SetWindowTextA(entry, text.c_str());
        SendMessageA(entry, EM_SETSEL, 0, -1);
    } else if (GetWindowTextLengthA(entry) > 0) {
        SendMessageA(entry, EM_SETSEL, 0, 0);
        ++pending;
    } else if (data && data->standAlone) {
        EnableOK(false);
    }
    // The picture is right at once (the live check waits for typing to
    // pause).
    CheckNow();
    SetFocus(entry);
    return 1;
}

void AFormulaPage::CheckNow() {
    KillTimer(window, kFormulaCheckTimer);
    if (!data)
        return;
    if (!data->standAlone && (data->lockState == kFormulaLockedReadOnly || data->lockState == kFormulaLockedRestore))
        return;
    ++checkCount;
    AJoin *join = data->joinCell ? *data->joinCell : nullptr;
    const std::string text = EntryText();
    CompiledExpressionRecord *compiled = nullptr;
    compiles =
        join && !text.empty() && JoinCompileExpression(join, text.c_str(), 1, 1 | CompileOptions(), &compiled) == 0;
    if (compiled)
        FreeCompiledExpression(compiled);
    EnableOK(compiles);
    picture.SetBitmap(compiles ? kFormulaGoodBitmap : kFormulaBadBitmap);
    picture.Invalidate(true);
}

bool AFormulaPage::RefuseLockedEdit() {
    if (!data || data->standAlone || data->lockState == kFormulaUnlocked)
        return false;
    if (data->lockState != kFormulaLockedReadOnly && data->lockState != kFormulaLockedRestore) {
        ShowMessageById(kMsgFormulaLocked, MB_ICONSTOP);
        data->lockState = kFormulaLockedReadOnly;
    }
    return true;
}

void AFormulaPage::ShowDescription(int32_t functionIndex) {
    std::string text = CatalogueText(kFirstDescriptionText + functionIndex);
    const std::string placeholder = CatalogueText(kPlaceholderSeparatorText);
    if (!placeholder.empty())
        for (char &c : text)
            if (c == placeholder[0])
                c = IntlListSeparator();
    SetDlgItemTextA(window, kFormulaDescription, text.c_str());
}

void AFormulaPage::InsertFromList(int id) {
    HWND list = Item(window, id);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return;
    if (RefuseLockedEdit())
        return;
    AJoin *join = data && data->joinCell ? *data->joinCell : nullptr;
    std::string text = " ";
    int32_t caretBack = 0;
    if (id == kFormulaFields) {
        char name[kDescriptionRoom] = {};
        const FieldID field = FieldID(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
        if (!join || JoinFieldDisplayName(join, field, name, sizeof name, kNameFormula) < 0)
            return;
        text += name;
    } else {
        text += ListItemText(list, at);
    }
    if (id == kFormulaFunctions) {
        const uint32_t itemData = uint32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
        const int32_t arguments = int32_t(itemData & 0xFFFF);
        text += '(';
        if (arguments < kVariableArguments) {
            for (int32_t i = 1; i < arguments; ++i)
                text += IntlListSeparator();
            caretBack = arguments;
        } else {
            caretBack = 1;
        }
        text += ')';
        ShowDescription(int32_t(itemData >> 16));
    }
    HWND entry = Item(window, kFormulaEntry);
    SendMessageA(entry, EM_REPLACESEL, TRUE, LPARAM(text.c_str()));
    SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    DWORD end = 0;
    SendMessageA(entry, EM_GETSEL, 0, LPARAM(&end));
    const DWORD caret = end >= DWORD(caretBack) ? end - DWORD(caretBack) : 0;
    SendMessageA(entry, EM_SETSEL, caret, caret);
    SetFocus(entry);
    ++pending;
}

int32_t AFormulaPage::OnCommand(WPARAM command, LPARAM) {
    const int id = LOWORD(command);
    const UINT code = HIWORD(command);
    switch (id) {
    case kFormulaEntry:
        if (code == EN_CHANGE) {
            if (!data || (!data->standAlone &&
                          (data->lockState == kFormulaLockedReadOnly || data->lockState == kFormulaLockedRestore)))
                return 0;
            ++pending;
            SetTimer(window, kFormulaCheckTimer, kFormulaCheckDelayMs, nullptr);
        } else if (code == EN_UPDATE && data && !data->standAlone) {
            HWND entry = Item(window, kFormulaEntry);
            if (data->lockState == kFormulaLockedRestore) {
                data->lockState = kFormulaLockedReadOnly;
                std::string text;
                AJoin *join = data->joinCell ? *data->joinCell : nullptr;
                if (data->formulaSlot && *data->formulaSlot &&
                    CompiledExpressionDisplayText(*data->formulaSlot, join, 0, 0, &text) == 0)
                    SetWindowTextA(entry, text.c_str());
            } else if (data->lockState != kFormulaUnlocked && data->lockState != kFormulaLockedReadOnly) {
                ShowMessageById(kMsgFormulaLocked, MB_ICONSTOP);
                data->lockState = kFormulaLockedReadOnly;
                SendMessageA(entry, EM_UNDO, 0, 0);
                SendMessageA(entry, EM_SETREADONLY, TRUE, 0);
                DWORD from = 0, to = 0;
                SendMessageA(entry, EM_GETSEL, WPARAM(&from), LPARAM(&to));
                if (from != to)
                    data->lockState = kFormulaLockedRestore;
            }
        }
        return 0;
    case kFormulaFields:
    case kFormulaOperators:
    case kFormulaFunctions:
        if (code == LBN_DBLCLK) {
            InsertFromList(id);
        } else if (code == LBN_SELCHANGE && id == kFormulaFunctions) {
            if (RefuseLockedEdit())
                return 0;
            HWND list = Item(window, id);
            const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
            if (at >= 0)
                ShowDescription(int32_t(uint32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0)) >> 16));
        }
        return 0;
    case kFormulaCategories:
        if (code == CBN_SELCHANGE)
            FillFunctionList(int32_t(SendDlgItemMessageA(window, kFormulaCategories, CB_GETCURSEL, 0, 0)));
        return 1;
    case kFormulaTables:
        if (code == CBN_SELCHANGE)
            FillFieldList();
        return 1;
    default:
        return 1;
    }
}

void AFormulaPage::OnOK() {
    KillTimer(window, kFormulaCheckTimer);
    AJoin *join = data && data->joinCell ? *data->joinCell : nullptr;
    FieldOptionState *state = OwnerState();
    const std::string text = EntryText();
    CompiledExpressionRecord *compiled = nullptr;
    if (!data || !CheckFormula(join, text.c_str(), &compiled, CompileOptions())) {
        if (state && !(data && data->standAlone))
            state->formulaValid = 0;
        return;
    }
    if (!data->standAlone) {
        if (state)
            state->formulaValid = 1;
        const CompiledExpressionRecord *marks = data->previousOption && *data->previousOption
                                                    ? *data->previousOption
                                                    : (data->formulaSlot ? *data->formulaSlot : nullptr);
        if (marks)
            compiled->flags = uint16_t((compiled->flags & ~kFormulaMarkBit) | (marks->flags & kFormulaMarkBit));
    }
    if (data->formulaSlot) {
        if (*data->formulaSlot)
            FreeCompiledExpression(*data->formulaSlot);
        *data->formulaSlot = compiled;
    } else {
        FreeCompiledExpression(compiled);
    }
    if (!data->standAlone) {
        SendOptionChanged(kOptionFormula);
    } else {
        HWND host = GetParent(window);
        SendMessageA(host, WM_COMMAND, MAKEWPARAM(IDOK, 0), LPARAM(GetDlgItem(window, IDOK).Value()));
    }
    if (owner)
        EndDialog(1);
}

void AFormulaPage::OnCancel() {
    KillTimer(window, kFormulaCheckTimer);
    if (!owner)
        SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(IDCANCEL, 0),
                     LPARAM(GetDlgItem(window, IDCANCEL).Value()));
    EndDialog(2);
}

int32_t AFormulaPage::OnValidatePage() {
    AJoin *join = data && data->joinCell ? *data->joinCell : nullptr;
    CompiledExpressionRecord *compiled = nullptr;
    if (!CheckFormula(join, EntryText().c_str(), &compiled, CompileOptions()))
        return 0;
    FreeCompiledExpression(compiled);
    return 1;
}

void AFormulaPage::OnClearPage() {
    KillTimer(window, kFormulaCheckTimer);
    SendDlgItemMessageA(window, kFormulaTables, CB_SHOWDROPDOWN, FALSE, 0);
    AOwnedSubDialog::OnClearPage();
}

int32_t AFormulaPage::OnLeavePage() {
    SendDlgItemMessageA(window, kFormulaTables, CB_SHOWDROPDOWN, FALSE, 0);
    return AOwnedSubDialog::OnLeavePage();
}

bool AFormulaPage::OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *answer) {
    if (message == WM_TIMER && wParam == kFormulaCheckTimer) {
        CheckNow();
        *answer = 1;
        return true;
    }
    if (message == WM_VKEYTOITEM) {
        // Space in a list inserts its entry, as a double-click does.
        if (LOWORD(wParam) == VK_SPACE) {
            HWND list = HWND::FromValue(uint32_t(lParam));
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_DBLCLK), lParam);
        }
        *answer = -1;
        return true;
    }
    return false;
}

// ---- the dialog

AFormulaDialog::AFormulaDialog(HWND parentWindow, AFormulaPageData *pageData)
    : ASuperDialog(kFormulaDialogTemplate, DefaultDialogProc, parentWindow), data(pageData) {}

AFormulaDialog::~AFormulaDialog() { delete page; }

BOOL AFormulaDialog::OnInitDialog() {
    page = new AFormulaPage(kFormulaDialogPageTemplate, window, data);
    if (HWND pageWindow = BaseDialog::GetHwnd(page)) {
        SetParent(pageWindow, window);
        SetWindowPos(pageWindow, HWND(), 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(pageWindow, SW_SHOW);
    }
    return 1;
}

bool RunFormulaDialog(HWND parentWindow, AJoin *join, CompiledExpressionRecord **formula, int32_t) {
    AJoin *joinCopy = join;
    AFormulaPageData pageData{};
    pageData.joinCell = &joinCopy;
    pageData.formulaSlot = formula;
    pageData.standAlone = 1;
    auto *dialog = new AFormulaDialog(parentWindow, &pageData);
    const INT_PTR result = dialog->DoModal();
    delete dialog;
    return result == 1;
}
