// The step pages of Message (a box with a title, a text and two buttons,
// each continuing, stopping or running a macro) and Run (another macro,
// always or depending on a true/false formula).
#include <cstring>
#include <memory>
#include <string>

#include "kestrane/dialogs/list_items.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/macro/editor/editor_private.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/query/formula_dialog.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

// Named, not anonymous: the library builds its sources in batches.
namespace message_pages {

using namespace macro_editor;

enum : uint16_t { kMessageTemplate = 32435, kRunTemplate = 32429 };
enum : int {
    kTitleEdit = 500,
    kTextEdit = 510,
    kCaption1 = 560,
    kCaption2 = 570,
    kTarget1 = 590,
    kTarget2 = 600,
    kUnconditional = 570,
    kConditional = 580,
    kAlwaysMacro = 500,
    kComeBack = 560,
    kConditionEdit = 107,
    kConditionButton = 144,
    kThenAction = 600,
    kThenMacro = 620,
    kHasElse = 550,
    kElseAction = 610,
    kElseMacro = 510,
};
// Texts: the title and text of a new message, and the two fixed targets of
// the button combo boxes (the Run page's action names "continue" and
// "stop": strings 14 and 15 of the language module hold other texts).
enum : int32_t { kTextDefaultTitle = 8301, kTextDefaultMessage = 8302 };
constexpr int32_t kTextContinueTarget = kRunContinue, kTextStopTarget = kRunStop;
constexpr int kMessageRoom = 1000;
constexpr size_t kTitleRoom = 1024, kCaptionRoom = 256, kConditionRoom = 4096;
constexpr int32_t kBooleanType = 5;

AMacroArray *PageMacros(const AMacroStepPage *page) { return JoinMacroArray(PageJoin(page)); }

int32_t SelectedData(HWND combo) { return GetSelectedItemData(combo); }

// Selects the item of data (when wanted), none when there is none.
void SelectData(HWND combo, int32_t data, bool wanted = true) {
    const int32_t at = wanted ? FindListItemByData(combo, uint32_t(data)) : -1;
    SendMessageA(combo, CB_SETCURSEL, WPARAM(at < 0 ? -1 : at), 0);
}

// Adds the entry of the macro being edited (data -5, text filled by
// SetMacroContext) when it is missing.
void AddEditedMacroEntry(HWND combo) {
    if (FindListItemByData(combo, uint32_t(kMacroNotStored)) < 0)
        AddListEntry(combo, "", uint32_t(kMacroNotStored));
}

// Text with its field markers turned by mode (1 names to ids, 2 ids to
// names): false when a marker names no field.
bool Markers(AJoin *join, std::string *text, int32_t mode) {
    return SubstituteFieldMarkers(join, text, nullptr, mode) >= 0;
}

// ---------------------------------------------------------------------------
// Message (kind 15)

class AMessageStepPage : public AMacroStepPage {
  public:
    AMessageStepPage() : AMacroStepPage(kMessageTemplate, Procedure) {}
    BOOL OnInitDialog() override {
        AMacroStepPage::OnInitDialog();
        SendDlgItemMessageA(window, kTextEdit, EM_LIMITTEXT, kMessageRoom, 0);
        return TRUE;
    }
    void FillTargets(HWND combo) {
        FillMacroCombo(PageMacros(this), combo, kMacroListProcedures);
        const LRESULT first =
            SendMessageA(combo, CB_INSERTSTRING, 0, LPARAM(LoadTextString(kTextContinueTarget).c_str()));
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(first), LPARAM(uint16_t(kTargetContinue)));
        const LRESULT second = SendMessageA(combo, CB_INSERTSTRING, 1, LPARAM(LoadTextString(kTextStopTarget).c_str()));
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(second), LPARAM(uint16_t(kTargetStop)));
    }
    void ShowTarget(HWND combo, int16_t target, bool first) {
        FillTargets(combo);
        if (target == kMacroNotStored)
            AddEditedMacroEntry(combo);
        if (target == kMacroNone)
            SendMessageA(combo, CB_SETCURSEL, first ? 0 : WPARAM(-1), 0);
        else if (target == kTargetStop)
            SendMessageA(combo, CB_SETCURSEL, 1, 0);
        else if (target == kTargetContinue)
            SendMessageA(combo, CB_SETCURSEL, 0, 0);
        else
            SelectData(combo, target);
    }
    void LoadFromStep(const MMSTEP &step) override {
        loading = true;
        AJoin *join = PageJoin(this);
        std::string title = step.text[0] ? step.Text(0) : LoadTextString(kTextDefaultTitle);
        std::string text = step.text[1] ? step.Text(1) : LoadTextString(kTextDefaultMessage);
        if (step.text[0])
            Markers(join, &title, 2);
        if (step.text[1])
            Markers(join, &text, 2);
        SetDlgItemTextA(window, kTitleEdit, title.c_str());
        SetDlgItemTextA(window, kTextEdit, text.c_str());
        const MACMSGEX buttons = step.buttons ? *step.buttons : MACMSGEX();
        ShowTarget(GetDlgItem(window, kTarget1), buttons.target1, true);
        ShowTarget(GetDlgItem(window, kTarget2), buttons.target2, false);
        SetDlgItemTextA(window, kCaption1, buttons.caption1.text.c_str());
        SetDlgItemTextA(window, kCaption2, buttons.caption2.text.c_str());
        loading = false;
    }
    static int16_t Target(HWND combo) {
        const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        if (at == 1)
            return kTargetStop;
        if (at == 0)
            return kTargetContinue;
        return int16_t(at < 0 ? kMacroNone : SelectedData(combo));
    }
    int32_t StoreToStep(MMSTEP *step) override {
        AJoin *join = PageJoin(this);
        std::string title = ControlString(window, kTitleEdit, kTitleRoom);
        std::string text = ControlString(window, kTextEdit, kMessageRoom + 1);
        if (!Markers(join, &title, 1) || !Markers(join, &text, 1))
            return -1;
        if (text.size() > size_t(kMessageRoom))
            text.resize(size_t(kMessageRoom));
        int32_t changed = 0;
        if (!step->text[0] || step->Text(0) != title) {
            step->SetText(0, title.c_str());
            changed = 1;
        }
        if (!step->text[1] || step->Text(1) != text) {
            step->SetText(1, text.c_str());
            changed = 1;
        }
        if (!step->buttons) {
            step->buttons = new MACMSGEX();
            step->word[2] = 1;
            changed = 1;
        }
        MACMSGEX &b = *step->buttons;
        const std::string caption1 = ControlString(window, kCaption1, kCaptionRoom);
        const std::string caption2 = ControlString(window, kCaption2, kCaptionRoom);
        changed |= b.caption1.text != caption1 || b.caption2.text != caption2;
        b.caption1.text = caption1;
        b.caption2.text = caption2;
        const int16_t target1 = Target(GetDlgItem(window, kTarget1));
        const int16_t target2 = Target(GetDlgItem(window, kTarget2));
        changed |= b.target1 != target1 || b.target2 != target2;
        b.target1 = target1;
        b.target2 = target2;
        return changed;
    }
    void SetMacroContext(int32_t, const char *) override { RefreshStepLine(this); }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto *page = message == WM_INITDIALOG ? nullptr : PageOf<AMessageStepPage>(window);
            page &&
            (IsCommand(message, wParam, kTitleEdit, EN_CHANGE) || IsCommand(message, wParam, kTextEdit, EN_CHANGE))) {
            if (!page->loading)
                RefreshStepLine(page);
            return 1;
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    bool loading = false;
};

// ---------------------------------------------------------------------------
// Run (kind 20)

class ARunStepPage : public AMacroStepPage {
  public:
    ARunStepPage() : AMacroStepPage(kRunTemplate, Procedure) {}
    BOOL OnInitDialog() override {
        AMacroStepPage::OnInitDialog();
        HWND always = GetDlgItem(window, kAlwaysMacro);
        SetWindowLongA(always, GWL_STYLE, GetWindowLongA(always, GWL_STYLE) | CBS_SORT);
        AddStringRangeToList(GetDlgItem(window, kThenAction), kRunAndLeave, kRunStop);
        AddStringRangeToList(GetDlgItem(window, kElseAction), kRunAndLeave, kRunStop);
        return FALSE;
    }
    // The action combo boxes: the action names with their string ids.
    static void AddStringRangeToList(HWND combo, int32_t first, int32_t last) {
        for (int32_t id = first; id <= last; ++id)
            AddListEntry(combo, LoadTextString(id).c_str(), uint32_t(id));
    }
    void FillMacros(HWND combo, bool edited) {
        FillMacroCombo(PageMacros(this), combo, kMacroListProcedures);
        if (edited)
            AddEditedMacroEntry(combo);
    }
    void LoadFromStep(const MMSTEP &step) override {
        loading = true;
        const bool conditional = step.High(1) != 0;
        const int16_t first = int16_t(step.Low(0)), second = int16_t(step.High(0));
        HWND always = GetDlgItem(window, kAlwaysMacro), then = GetDlgItem(window, kThenMacro),
             otherwise = GetDlgItem(window, kElseMacro);
        FillMacros(always, !conditional && first == kMacroNotStored);
        FillMacros(then, conditional && first == kMacroNotStored);
        FillMacros(otherwise, conditional && second == kMacroNotStored);
        SelectData(always, first, !conditional);
        SelectData(then, first, conditional);
        SelectData(otherwise, second, conditional);
        SelectData(GetDlgItem(window, kThenAction), step.High(1) ? step.High(1) : kRunAndReturn);
        CheckDlgButton(window, kHasElse, conditional && step.Low(1) ? BST_CHECKED : BST_UNCHECKED);
        SelectData(GetDlgItem(window, kElseAction), conditional && step.Low(1) ? step.Low(1) : kRunAndReturn);
        CheckDlgButton(window, kComeBack, !conditional && step.Low(1) ? BST_CHECKED : BST_UNCHECKED);
        std::string text;
        if (conditional && step.expression &&
            CompiledExpressionDisplayText(step.expression, PageJoin(this), 0, 0, &text) == -1) {
            loading = false;
            if (owner)
                PostMessageA(owner->window, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (!conditional || !step.expression)
            text.clear();
        SetDlgItemTextA(window, kConditionEdit, text.c_str());
        SendDlgItemMessageA(window, kConditionEdit, EM_SETMODIFY, 0, 0);
        formulaChanged = 0;
        CheckRadioButton(window, kUnconditional, kConditional, conditional ? kConditional : kUnconditional);
        loading = false;
        UpdateRunPageControls();
    }
    bool Checked(int id) const { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
    // The macro of an action that runs one (-1 for the others); false when
    // such an action has no macro chosen.
    bool ActionMacro(uint16_t action, int comboId, int16_t *macro) const {
        *macro = kMacroNone;
        if (action != kRunAndLeave && action != kRunAndReturn)
            return true;
        const int32_t data = SelectedData(GetDlgItem(window, comboId));
        if (data == kListNoSelection)
            return false;
        *macro = int16_t(data);
        return true;
    }
    int32_t StoreToStep(MMSTEP *step) override {
        if (!formulaChanged)
            formulaChanged = SendDlgItemMessageA(window, kConditionEdit, EM_GETMODIFY, 0, 0) ? 1 : 0;
        std::unique_ptr<CompiledExpressionRecord, void (*)(CompiledExpressionRecord *)> condition(
            nullptr, FreeCompiledExpression);
        const bool conditional = Checked(kConditional);
        if (formulaChanged && conditional) {
            const std::string text = ControlString(window, kConditionEdit, kConditionRoom);
            CompiledExpressionRecord *compiled = nullptr;
            const bool compiles = !Trimmed(text.c_str()).empty() &&
                                  JoinCompileExpression(PageJoin(this), text.c_str(), 1, 0, &compiled) == 0 && compiled;
            condition.reset(compiled);
            if (!compiles || condition->resultType != kBooleanType) {
                errorControl = kConditionEdit;
                return -1;
            }
        }
        uint16_t thenAction = 0, elseAction = 0;
        int16_t thenMacro = kMacroNone, elseMacro = kMacroNone;
        if (conditional) {
            thenAction = uint16_t(SelectedData(GetDlgItem(window, kThenAction)));
            elseAction = Checked(kHasElse) ? uint16_t(SelectedData(GetDlgItem(window, kElseAction))) : 0;
            if (!ActionMacro(thenAction, kThenMacro, &thenMacro) || !ActionMacro(elseAction, kElseMacro, &elseMacro))
                return -1;
        } else {
            const int32_t data = SelectedData(GetDlgItem(window, kAlwaysMacro));
            if (data == kListNoSelection)
                return -1;
            thenMacro = int16_t(data);
            elseAction = Checked(kComeBack) ? 1 : 0;
        }
        int32_t changed = step->Low(0) != uint16_t(thenMacro) || step->High(0) != uint16_t(elseMacro) ||
                          step->Low(1) != elseAction || step->High(1) != thenAction || condition != nullptr;
        step->SetLow(0, uint16_t(thenMacro));
        step->SetHigh(0, uint16_t(elseMacro));
        step->SetLow(1, elseAction);
        step->SetHigh(1, thenAction);
        if (!conditional && step->expression)
            changed = 1;
        if (changed && (condition || !conditional)) {
            if (step->expression)
                FreeCompiledExpression(step->expression);
            step->expression = condition.release();
            step->word[2] = step->expression ? 1 : 0;
        }
        return changed;
    }
    void UpdateRunPageControls() {
        const bool always = Checked(kUnconditional), hasElse = Checked(kHasElse);
        EnableWindow(GetDlgItem(window, kAlwaysMacro), always);
        EnableWindow(GetDlgItem(window, kComeBack), always);
        EnableWindow(GetDlgItem(window, kConditionButton), !always);
        EnableWindow(GetDlgItem(window, kHasElse), !always);
        EnableWindow(GetDlgItem(window, kThenAction), !always);
        const auto runs = [](int32_t action) { return action == kRunAndLeave || action == kRunAndReturn; };
        HWND then = GetDlgItem(window, kThenMacro);
        EnableWindow(then, !always);
        ShowWindow(then, runs(SelectedData(GetDlgItem(window, kThenAction))) ? SW_SHOWNA : SW_HIDE);
        EnableWindow(GetDlgItem(window, kElseAction), !always && hasElse);
        HWND otherwise = GetDlgItem(window, kElseMacro);
        EnableWindow(otherwise, !always && hasElse);
        ShowWindow(otherwise, hasElse && runs(SelectedData(GetDlgItem(window, kElseAction))) ? SW_SHOWNA : SW_HIDE);
        RefreshStepLine(this);
    }
    virtual int32_t OnPageCommand(UINT, WPARAM command, HWND) {
        const int id = LOWORD(command);
        if (id == kConditionButton && HIWORD(command) == BN_CLICKED) {
            AJoin *join = PageJoin(this);
            const std::string text = ControlString(window, kConditionEdit, kConditionRoom);
            CompiledExpressionRecord *formula = nullptr;
            if (text.empty() || JoinCompileExpression(join, text.c_str(), 1, 0, &formula) != 0)
                formula = nullptr;
            if (RunFormulaDialog(owner ? owner->window : window, join, &formula, 0) && formula) {
                std::string shown;
                if (CompiledExpressionDisplayText(formula, join, 0, 0, &shown) == 0 && shown != text) {
                    SetDlgItemTextA(window, kConditionEdit, shown.c_str());
                    formulaChanged = 1;
                    RefreshStepLine(this);
                }
            }
            if (formula)
                FreeCompiledExpression(formula);
        } else if ((id == kHasElse || id == kComeBack || id == kUnconditional || id == kConditional) &&
                   HIWORD(command) == BN_CLICKED) {
            UpdateRunPageControls();
        }
        return 0;
    }
    void SetMacroContext(int32_t index, const char *name) override {
        for (int id : {kAlwaysMacro, kThenMacro, kElseMacro})
            ShowMacroContextEntry(GetDlgItem(window, id), index, name);
        RefreshStepLine(this);
    }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto *page = message == WM_INITDIALOG ? nullptr : PageOf<ARunStepPage>(window);
        if (page && (message == WM_COMMAND || message == kMsgCommandRelay) && !page->loading) {
            if (IsCommand(message, wParam, kConditionEdit, EN_CHANGE)) {
                if (page->Checked(kUnconditional))
                    CheckRadioButton(window, kUnconditional, kConditional, kConditional);
                page->UpdateRunPageControls();
                return 1;
            }
            if (IsCommand(message, wParam, kAlwaysMacro, CBN_SELCHANGE) ||
                IsCommand(message, wParam, kElseMacro, CBN_SELCHANGE) ||
                IsCommand(message, wParam, kThenMacro, CBN_SELCHANGE)) {
                RefreshStepLine(page);
                return 1;
            }
            if (IsCommand(message, wParam, kThenAction, CBN_SELCHANGE) ||
                IsCommand(message, wParam, kElseAction, CBN_SELCHANGE)) {
                page->UpdateRunPageControls();
                return 1;
            }
            page->OnPageCommand(message, wParam, HWND::FromValue(uint32_t(lParam)));
        }
        return StepPageProc(window, message, wParam, lParam);
    }
    int32_t formulaChanged = 0;
    bool loading = false;
};

} // namespace message_pages

namespace macro_editor {

void ShowMacroContextEntry(HWND combo, int32_t index, const char *name) {
    using namespace message_pages;
    const int32_t data = index < 0 ? kMacroNotStored : index;
    const int32_t at = FindListItemByData(combo, uint32_t(data));
    const char *shown = name ? name : "";
    if (at < 0) {
        if (data != kMacroNotStored)
            return; // a stored macro is listed by the filler
        const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        const int32_t selectedData = selected >= 0 ? GetSelectedItemData(combo) : 0;
        AddListEntry(combo, shown, uint32_t(data));
        if (selected >= 0)
            SelectData(combo, selectedData);
        return;
    }
    char text[256] = "";
    if (SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof text))
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(text));
    if (std::strcmp(text, shown) == 0)
        return;
    const bool wasSelected = SendMessageA(combo, CB_GETCURSEL, 0, 0) == at;
    SendMessageA(combo, WM_SETREDRAW, 0, 0);
    SendMessageA(combo, CB_DELETESTRING, WPARAM(at), 0);
    const LRESULT put = SendMessageA(combo, CB_INSERTSTRING, WPARAM(at), LPARAM(shown));
    SendMessageA(combo, CB_SETITEMDATA, WPARAM(put), LPARAM(uint32_t(data)));
    if (wasSelected)
        SendMessageA(combo, CB_SETCURSEL, WPARAM(put), 0);
    SendMessageA(combo, WM_SETREDRAW, 1, 0);
    InvalidateRect(combo, nullptr, TRUE);
}

AMacroStepPage *MakeMessageStepPage(int16_t kind) {
    using namespace message_pages;
    if (kind == kStepMessage)
        return new AMessageStepPage();
    if (kind == kStepRunMacro)
        return new ARunStepPage();
    return nullptr;
}

} // namespace macro_editor
