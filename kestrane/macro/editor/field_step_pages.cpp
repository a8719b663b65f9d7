// The step pages of Dial, Records, View, Menu switch, Set field, Go to page,
// Tab and Keys: each fills its controls from the step and writes them back,
// refreshing the step's description as the user changes what it shows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kestrane/chrome/menu_list.h"
#include "kestrane/chrome/menu_lists_dialog.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/macro/editor/editor_private.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/query/formula_dialog.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

// Named, not anonymous: the library builds its sources in batches.
namespace field_pages {

using namespace macro_editor;

// Templates.
enum : uint16_t {
    kDialTemplate = 32447,
    kRecordsTemplate = 32440,
    kViewTemplate = 32439,
    kMenuSwitchTemplate = 32436,
    kSetFieldTemplate = 32426,
    kGoToPageTemplate = 32456,
    kTabTemplate = 32423,
    kKeysTemplate = 32422,
};
// Controls.
enum : int {
    kTableCombo = 400,
    kFieldCombo = 410,
    kRecordsFirst = 510,
    kRecordsGoTo = 540,
    kRecordsLast = 590,
    kRecordNumber = 600,
    kViewList = 610,
    kViewSwitch = 650,
    kViewShow = 660,
    kViewHide = 670,
    kMenuCombo = 400,
    kMenuDefine = 410,
    kFormulaEdit = 149,
    kFormulaButton = 150,
    kPageFirst = 500,
    kPageNext = 530,
    kPageNumbered = 540,
    kPageCombo = 550,
    kTabCount = 520,
    kKeysEdit = 530,
    kKeysCombo = 510,
};
// Field-list filters: the Dial page lists texts and numbers (no dates,
// times, memos, booleans or pictures); Set field every stored kind.
constexpr uint32_t kDialFields = 124;
constexpr uint32_t kSetFieldFields = 192;
constexpr uint16_t kVariableTable = 0x7ffe;
constexpr FieldID kFirstField = 0x00010001;
constexpr int kRecordNumberRoom = 11;
constexpr int kTabRoom = 6;
constexpr int32_t kTabMost = 4000;
constexpr int kKeysRoom = 30000;
constexpr int kNumberReadRoom = 20;
constexpr uint32_t kNoField = 0xFFFFFFFFu;

void RefillFieldCombo(AMacroStepPage *page, uint32_t flags) {
    HWND fields = GetDlgItem(page->window, kFieldCombo);
    const int32_t chosen = GetSelectedItemData(fields);
    const int32_t table = GetSelectedItemData(GetDlgItem(page->window, kTableCombo));
    FillJoinFieldList(PageJoin(page), table < 0 ? 1 : TableID(uint32_t(table) >> 16), page->window, kFieldCombo, flags);
    if (chosen == -1 || FindListItemByData(fields, uint32_t(chosen)) < 0)
        SendMessageA(fields, CB_SETCURSEL, WPARAM(-1), 0);
    else
        SelectListItemByData(fields, uint32_t(chosen));
}

// Tables and fields as the Dial and Set-field pages show them: the step's
// field selected (the first field of table 1 for an empty step).
void LoadFieldCombos(AMacroStepPage *page, const MMSTEP &step, uint32_t flags) {
    HWND tables = GetDlgItem(page->window, kTableCombo);
    FillTableList(PageJoin(page), tables, 0);
    const uint32_t field = step.word[0] == 0 ? kFirstField : step.word[0];
    if (field == kNoField || (field >> 16) == kVariableTable || FindListItemByData(tables, field & 0xFFFF0000u) < 0)
        SendMessageA(tables, CB_SETCURSEL, 0, 0);
    else
        SelectListItemByData(tables, field & 0xFFFF0000u);
    HWND fields = GetDlgItem(page->window, kFieldCombo);
    SendMessageA(fields, CB_RESETCONTENT, 0, 0);
    RefillFieldCombo(page, flags);
    if (field == kNoField || FindListItemByData(fields, field) < 0)
        SendMessageA(fields, CB_SETCURSEL, WPARAM(-1), 0);
    else
        SelectListItemByData(fields, field);
}

uint32_t SelectedField(HWND page) { return uint32_t(GetSelectedItemData(GetDlgItem(page, kFieldCombo))); }

// ---------------------------------------------------------------------------
// Dial (kind 3)

class ADialStepPage : public AMacroStepPage {
  public:
    ADialStepPage() : AMacroStepPage(kDialTemplate, Procedure) {}
    void LoadFromStep(const MMSTEP &step) override { LoadFieldCombos(this, step, kDialFields); }
    int32_t StoreToStep(MMSTEP *step) override {
        const uint32_t field = SelectedField(window);
        const int32_t changed = step->word[0] != field;
        step->word[0] = field;
        return changed;
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<ADialStepPage>(window)) {
            if (IsCommand(message, wParam, kTableCombo, CBN_SELCHANGE)) {
                RefillFieldCombo(page, kDialFields);
                return 1;
            }
            if (IsCommand(message, wParam, kFieldCombo, CBN_SELCHANGE)) {
                RefreshStepLine(page);
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
};

// ---------------------------------------------------------------------------
// Records (kind 10)

class ARecordsStepPage : public AMacroStepPage {
  public:
    ARecordsStepPage() : AMacroStepPage(kRecordsTemplate, Procedure) {}
    BOOL OnInitDialog() override {
        AMacroStepPage::OnInitDialog();
        SendDlgItemMessageA(window, kRecordNumber, EM_LIMITTEXT, kRecordNumberRoom, 0);
        return TRUE;
    }
    void LoadFromStep(const MMSTEP &step) override {
        loading = true;
        char text[24] = "";
        if (step.word[1] == kRecordsGoTo)
            std::snprintf(text, sizeof text, "%ld", long(int32_t(step.word[0])));
        SetDlgItemTextA(window, kRecordNumber, text);
        const uint32_t button = step.word[1] < 511 || step.word[1] > 590 ? kRecordsFirst : step.word[1];
        CheckRadioButton(window, kRecordsFirst, kRecordsLast, int(button));
        loading = false;
        RefreshStepLine(this);
    }
    int32_t StoreToStep(MMSTEP *step) override {
        uint32_t button = 0;
        for (int id = kRecordsFirst; id <= kRecordsLast && !button; id += 10)
            if (IsDlgButtonChecked(window, id) == BST_CHECKED)
                button = uint32_t(id);
        if (!button)
            return -1;
        int32_t changed = step->word[1] != button;
        step->word[1] = button;
        if (button == kRecordsGoTo) {
            const uint32_t number =
                uint32_t(std::strtol(ControlString(window, kRecordNumber, kNumberReadRoom).c_str(), nullptr, 10));
            changed |= step->word[0] != number;
            step->word[0] = number;
        }
        return changed;
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<ARecordsStepPage>(window)) {
            const int id = LOWORD(wParam);
            if (id >= kRecordsFirst && id <= kRecordsLast && IsCommand(message, wParam, id, BN_CLICKED) &&
                id % 10 == 0) {
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kRecordNumber, EN_CHANGE) && !page->loading) {
                if (IsDlgButtonChecked(window, kRecordsGoTo) != BST_CHECKED)
                    CheckRadioButton(window, kRecordsFirst, kRecordsLast, kRecordsGoTo);
                RefreshStepLine(page);
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    bool loading = false;
};

// ---------------------------------------------------------------------------
// View (kind 11)

std::string CurrentViewName() {
    const ViewData *view = CurrentView();
    return view ? std::string(view->name) : std::string();
}

class AViewStepPage : public AMacroStepPage {
  public:
    AViewStepPage() : AMacroStepPage(kViewTemplate, Procedure) {}
    BOOL OnInitDialog() override {
        AMacroStepPage::OnInitDialog();
        HWND list = GetDlgItem(window, kViewList);
        SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | LBS_SORT);
        MakeDocumentCurrent();
        std::string name;
        for (int32_t i = 0; GetViewName(i, &name); ++i)
            SendMessageA(list, LB_ADDSTRING, 0, LPARAM(name.c_str()));
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    void LoadFromStep(const MMSTEP &step) override {
        if (!CurrentView())
            MakeDocumentCurrent();
        HWND list = GetDlgItem(window, kViewList);
        const std::string name = step.text[0] && !step.Text(0).empty() ? step.Text(0) : CurrentViewName();
        const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
        if (at >= 0)
            SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
        const uint32_t op = step.word[1] == kViewShow || step.word[1] == kViewHide ? step.word[1] : kViewSwitch;
        CheckRadioButton(window, kViewSwitch, kViewHide, int(op));
    }
    int32_t StoreToStep(MMSTEP *step) override {
        HWND list = GetDlgItem(window, kViewList);
        const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (at < 0)
            return -1;
        char name[kViewNameSize + 1] = "";
        if (SendMessageA(list, LB_GETTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof name))
            SendMessageA(list, LB_GETTEXT, WPARAM(at), LPARAM(name));
        int32_t changed = !step->text[0] || step->Text(0) != name;
        step->SetText(0, name);
        uint32_t op = kViewSwitch;
        for (uint32_t id : {uint32_t(kViewSwitch), uint32_t(kViewShow), uint32_t(kViewHide)})
            if (IsDlgButtonChecked(window, int(id)) == BST_CHECKED) {
                op = id;
                break;
            }
        changed |= step->word[1] != op;
        step->word[1] = op;
        return changed;
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<AViewStepPage>(window)) {
            if (IsCommand(message, wParam, kViewList, LBN_SELCHANGE) ||
                IsCommand(message, wParam, kViewSwitch, BN_CLICKED) ||
                IsCommand(message, wParam, kViewShow, BN_CLICKED) ||
                IsCommand(message, wParam, kViewHide, BN_CLICKED)) {
                RefreshStepLine(page);
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
};

// ---------------------------------------------------------------------------
// Menu switch (kind 14)

class AMenuSwitchStepPage : public AMacroStepPage {
  public:
    AMenuSwitchStepPage() : AMacroStepPage(kMenuSwitchTemplate, Procedure) {}
    BOOL OnInitDialog() override {
        AMacroStepPage::OnInitDialog();
        FillMenus();
        return TRUE;
    }
    void FillMenus() {
        HWND combo = GetDlgItem(window, kMenuCombo);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        const JoinDocumentPart *part = JoinDocument(PageJoin(this));
        if (const auto *own = part ? static_cast<const AMenuListMap *>(part->menuListMap) : nullptr)
            for (const auto &entry : *own)
                SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(entry.first.c_str()));
        EnsureMenuListMap();
        if (const AMenuListMap *builtIn = GetMenuListMap())
            for (const auto &entry : *builtIn)
                SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(entry.first.c_str()));
        const HWND before = AppState().currentViewWindow;
        bool design = false;
        if (HWND active = AppState().activeViewWindow) {
            ActivateDocumentWindow(active);
            if (const DocumentData *document = CurrentDocument())
                design = (document->modeWord & kModeDesign) != 0;
        }
        EnableWindow(GetDlgItem(window, kMenuDefine), design);
        if (before)
            ActivateDocumentWindow(before);
    }
    void LoadFromStep(const MMSTEP &step) override {
        HWND combo = GetDlgItem(window, kMenuCombo);
        LRESULT at = step.Text(0).empty()
                         ? CB_ERR
                         : SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(step.Text(0).c_str()));
        SendMessageA(combo, CB_SETCURSEL, WPARAM(at < 0 ? 0 : at), 0);
    }
    int32_t StoreToStep(MMSTEP *step) override {
        HWND combo = GetDlgItem(window, kMenuCombo);
        const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        if (at < 0)
            return -1;
        char name[256] = "";
        if (SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof name))
            SendMessageA(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(name));
        const int32_t changed = !step->text[0] || step->Text(0) != name;
        step->SetText(0, name);
        if (LoadTextString(IDS_MENU_DEFAULT_NAME) == name)
            step->word[1] = IDS_MENU_DEFAULT_NAME;
        else if (LoadTextString(IDS_MENU_ALTERNATE_NAME) == name)
            step->word[1] = IDS_MENU_ALTERNATE_NAME;
        else
            step->word[1] = 0;
        return changed;
    }
    void DefineMenus() {
        const std::string chosen = ControlString(window, kMenuCombo, 256);
        const HWND before = AppState().currentViewWindow;
        if (HWND active = AppState().activeViewWindow)
            ActivateDocumentWindow(active);
        RunNamedDialog();
        if (before)
            ActivateDocumentWindow(before);
        FillMenus();
        HWND combo = GetDlgItem(window, kMenuCombo);
        const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(chosen.c_str()));
        SendMessageA(combo, CB_SETCURSEL, WPARAM(at < 0 ? 0 : at), 0);
        RefreshStepLine(this);
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<AMenuSwitchStepPage>(window)) {
            if (IsCommand(message, wParam, kMenuCombo, CBN_SELCHANGE)) {
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kMenuDefine, BN_CLICKED)) {
                page->DefineMenus();
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
};

// ---------------------------------------------------------------------------
// Set field (kind 23)

class ASetFieldStepPage : public AMacroStepPage {
  public:
    ASetFieldStepPage() : AMacroStepPage(kSetFieldTemplate, Procedure) {}
    void LoadFromStep(const MMSTEP &step) override {
        LoadFieldCombos(this, step, kSetFieldFields);
        std::string text;
        if (step.expression &&
            CompiledExpressionDisplayText(step.expression, PageJoin(this), 0, 0, &text) == kOutOfMemoryAnswer) {
            if (owner)
                PostMessageA(owner->window, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (!step.expression)
            text.clear();
        loading = true;
        SetDlgItemTextA(window, kFormulaEdit, text.c_str());
        SendDlgItemMessageA(window, kFormulaEdit, EM_SETMODIFY, 0, 0);
        loading = false;
        formulaChanged = 0;
    }
    int32_t StoreToStep(MMSTEP *step) override {
        if (!formulaChanged)
            formulaChanged = SendDlgItemMessageA(window, kFormulaEdit, EM_GETMODIFY, 0, 0) ? 1 : 0;
        const uint32_t field = SelectedField(window);
        if (!formulaChanged && field == step->word[0])
            return 0;
        const std::string text = ControlString(window, kFormulaEdit, kFormulaRoom);
        CompiledExpressionRecord *compiled = nullptr;
        if (Trimmed(text.c_str()).empty() ||
            JoinCompileExpression(PageJoin(this), text.c_str(), 1, 0, &compiled) != 0 || !compiled) {
            if (compiled)
                FreeCompiledExpression(compiled);
            errorControl = kFormulaEdit;
            return -1;
        }
        step->word[0] = field;
        if (step->expression)
            FreeCompiledExpression(step->expression);
        step->expression = compiled;
        step->word[2] = 1;
        return 1;
    }
    void RunFormula() {
        AJoin *join = PageJoin(this);
        const std::string text = ControlString(window, kFormulaEdit, kFormulaRoom);
        CompiledExpressionRecord *formula = nullptr;
        if (!text.empty() && JoinCompileExpression(join, text.c_str(), 1, 0, &formula) != 0)
            formula = nullptr;
        if (RunFormulaDialog(owner ? owner->window : window, join, &formula, 0) && formula) {
            std::string shown;
            if (CompiledExpressionDisplayText(formula, join, 0, 0, &shown) == 0 && shown != text) {
                SetDlgItemTextA(window, kFormulaEdit, shown.c_str());
                formulaChanged = 1;
            }
        }
        if (formula)
            FreeCompiledExpression(formula);
        RefreshStepLine(this);
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<ASetFieldStepPage>(window)) {
            if ((IsCommand(message, wParam, kFormulaEdit, EN_CHANGE) && !page->loading) ||
                IsCommand(message, wParam, kFieldCombo, CBN_SELCHANGE)) {
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kTableCombo, CBN_SELCHANGE)) {
                RefillFieldCombo(page, kSetFieldFields);
                return 1;
            }
            if (IsCommand(message, wParam, kFormulaButton, BN_CLICKED)) {
                page->RunFormula();
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    static constexpr int32_t kOutOfMemoryAnswer = -1;
    static constexpr size_t kFormulaRoom = 4096;
    int32_t formulaChanged = 0;
    bool loading = false;
};

// ---------------------------------------------------------------------------
// Go to page (kind 25)

class AGoToPageStepPage : public AMacroStepPage {
  public:
    AGoToPageStepPage() : AMacroStepPage(kGoToPageTemplate, Procedure) {}
    void LoadFromStep(const MMSTEP &step) override {
        const uint16_t op = step.Low(1) >= kPageFirst && step.Low(1) <= kPageNumbered && step.Low(1) % 10 == 0
                                ? step.Low(1)
                                : uint16_t(kPageFirst);
        CheckRadioButton(window, kPageFirst, kPageNumbered, op);
        // Loading mends the step itself: an unknown move becomes the first
        // page, a page beyond the view page 1.
        auto &mended = const_cast<MMSTEP &>(step);
        mended.SetLow(1, op);
        if (!CurrentView())
            MakeDocumentCurrent();
        const ViewData *view = CurrentView();
        const int pages = view && view->pageCount > 0 ? view->pageCount : 1;
        HWND combo = GetDlgItem(window, kPageCombo);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        for (int n = 1; n <= pages; ++n) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", n);
            const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text));
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(n));
        }
        const int page = step.Low(0) < 1 || step.Low(0) > pages ? 1 : step.Low(0);
        mended.SetLow(0, uint16_t(page));
        SelectListItemByData(combo, uint32_t(page));
    }
    int32_t StoreToStep(MMSTEP *step) override {
        uint16_t op = step->Low(1);
        for (int id = kPageFirst; id <= kPageNumbered; id += 10)
            if (IsDlgButtonChecked(window, id) == BST_CHECKED) {
                op = uint16_t(id);
                break;
            }
        int32_t changed = step->Low(1) != op;
        step->SetLow(1, op);
        const int32_t page = GetSelectedItemData(GetDlgItem(window, kPageCombo));
        if (page > 0) {
            changed |= step->Low(0) != uint16_t(page);
            step->SetLow(0, uint16_t(page));
        }
        return changed;
    }
    // Exactly one of the five stays checked: the numbered page against the
    // four moves.
    void Clicked(int id) {
        if (id == kPageNumbered) {
            for (int other = kPageFirst; other <= kPageNext; other += 10)
                CheckDlgButton(window, other, BST_UNCHECKED);
        } else {
            bool any = false;
            for (int other = kPageFirst; other <= kPageNext; other += 10)
                any |= IsDlgButtonChecked(window, other) == BST_CHECKED;
            CheckDlgButton(window, kPageNumbered, any ? BST_UNCHECKED : BST_CHECKED);
        }
        RefreshStepLine(this);
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<AGoToPageStepPage>(window)) {
            const int id = LOWORD(wParam);
            if (id >= kPageFirst && id <= kPageNumbered && id % 10 == 0 && IsCommand(message, wParam, id, BN_CLICKED)) {
                page->Clicked(id);
                return 1;
            }
            if (IsCommand(message, wParam, kPageCombo, CBN_SELCHANGE)) {
                CheckDlgButton(window, kPageNumbered, BST_CHECKED);
                page->Clicked(kPageNumbered);
                return 1;
            }
        }
        return StepPageProc(window, message, wParam, lParam);
    }
};

// ---------------------------------------------------------------------------
// Tab (kind 26)

class ATabStepPage : public AMacroStepPage {
  public:
    ATabStepPage() : AMacroStepPage(kTabTemplate, Procedure) {}
    BOOL OnInitDialog() override {
        AMacroStepPage::OnInitDialog();
        SendDlgItemMessageA(window, kTabCount, EM_LIMITTEXT, kTabRoom, 0);
        return TRUE;
    }
    void LoadFromStep(const MMSTEP &step) override {
        char text[24];
        std::snprintf(text, sizeof text, "%d", step.kind == kStepTab ? int(int32_t(step.word[0])) : 1);
        SetDlgItemTextA(window, kTabCount, text);
    }
    int32_t StoreToStep(MMSTEP *step) override {
        const std::string text = Trimmed(ControlString(window, kTabCount, kNumberReadRoom).c_str());
        char *end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || (end && *end) || n < 1 || n > kTabMost)
            return -1;
        const int32_t changed = step->word[0] != uint32_t(n);
        step->word[0] = uint32_t(n);
        return changed;
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<ATabStepPage>(window);
            page && IsCommand(message, wParam, kTabCount, EN_CHANGE)) {
            RefreshStepLine(page);
            return 1;
        }
        return StepPageProc(window, message, wParam, lParam);
    }
};

// ---------------------------------------------------------------------------
// Keys (kind 28)

// The named keys the Keys step types (the send-keys module's names, as a
// step's text writes them). Combo box 510 lists them for the user to read
// while writing the text; choosing one changes nothing.
constexpr const char *kKeyNames[] = {
    "{ENTER}", "{TAB}",   "{ESC}",   "{BACKSPACE}", "{DEL}",     "{INSERT}",     "{HOME}",
    "{END}",   "{PGUP}",  "{PGDN}",  "{LEFT}",      "{RIGHT}",   "{UP}",         "{DOWN}",
    "{F1}",    "{BREAK}", "{CLEAR}", "{CAPSLOCK}",  "{NUMLOCK}", "{SCROLLLOCK}",
};

class AKeysStepPage : public AMacroStepPage {
  public:
    AKeysStepPage() : AMacroStepPage(kKeysTemplate, Procedure) {}
    BOOL OnInitDialog() override {
        AMacroStepPage::OnInitDialog();
        SendDlgItemMessageA(window, kKeysEdit, EM_LIMITTEXT, kKeysRoom, 0);
        HWND names = GetDlgItem(window, kKeysCombo);
        for (const char *name : kKeyNames)
            SendMessageA(names, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageA(names, CB_SETCURSEL, 0, 0);
        return TRUE;
    }
    void LoadFromStep(const MMSTEP &step) override { SetDlgItemTextA(window, kKeysEdit, step.Text(0).c_str()); }
    int32_t StoreToStep(MMSTEP *step) override {
        const std::string keys = ControlString(window, kKeysEdit, kKeysRoom + 1);
        if (keys.empty()) {
            step->SetText(0, nullptr);
            return -1;
        }
        const int32_t changed = !step->text[0] || step->Text(0) != keys;
        step->SetText(0, keys.c_str());
        return changed;
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Typing does not refresh the step line: the text may be long.
        if (IsCommand(message, wParam, kKeysEdit, EN_CHANGE) || IsCommand(message, wParam, kKeysCombo, CBN_SELCHANGE))
            return 1;
        return StepPageProc(window, message, wParam, lParam);
    }
};

} // namespace field_pages

namespace macro_editor {

AMacroStepPage *MakeFieldStepPage(int16_t kind) {
    using namespace field_pages;
    switch (kind) {
    case kStepDial:
        return new ADialStepPage();
    case kStepRecords:
        return new ARecordsStepPage();
    case kStepView:
        return new AViewStepPage();
    case kStepMenuSwitch:
        return new AMenuSwitchStepPage();
    case kStepSetField:
        return new ASetFieldStepPage();
    case kStepPage:
        return new AGoToPageStepPage();
    case kStepTab:
        return new ATabStepPage();
    case kStepKeys:
        return new AKeysStepPage();
    default:
        return nullptr;
    }
}

} // namespace macro_editor
