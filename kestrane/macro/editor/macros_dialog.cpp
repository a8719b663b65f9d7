// The Macros dialog, the conversion of a macro to a script procedure and
// the Macros command (see macro_dialogs.h).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/menu_bar.h"
#include "kestrane/datadlg/dataready.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/macro/editor/editor_private.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/macro/model/macro_translate.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zscript/editor.h"
#include "zscript/runtime.h"

namespace {

using namespace macro_editor;

enum : int32_t {
    kTextNewMacroName = 8296,
    kTextCopyName = 308,
    kMsgReferencedMacros = 32814,
    kMsgTooManyMacros = 32818,
    kMsgProcedureExists = 32848,
    kMsgDeleteMacros = 33093,
};
constexpr int kListTabStop = 83;
constexpr int kCheckIndeterminate = 2;
constexpr UINT kStyleYesNoQuestion = 0x24;
constexpr UINT kStyleTooMany = 0x30;
constexpr UINT kStyleReplaceProcedure = 0x131;
constexpr int32_t kIdeCommand = 1279;
constexpr uint16_t kEngineSetCurrent = 323, kEngineFindCurrent = 324, kEngineAddSub = 407;
constexpr uint16_t kEngineInsertText = 613;

AMacrosDialog *g_macrosDialog;
bool g_macrosDialogOpen;
constexpr int kFrameMacroControl = 1540;

template <class T> T *Bound(HWND window) {
    return dynamic_cast<T *>(reinterpret_cast<BaseDialog *>(GetWindowLongPtrA(window, GWL_USERDATA)));
}

// The selected items' data (the macro numbers), in list order.
std::vector<int32_t> Selected(HWND list) {
    const int count = int(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    std::vector<int32_t> items(size_t(std::max(count, 0)));
    if (count > 0)
        SendMessageA(list, LB_GETSELITEMS, WPARAM(count), LPARAM(items.data()));
    for (int32_t &item : items)
        item = int32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(item), 0));
    return items;
}

void MarkChanged(AJoin *join) {
    GetApplication()->RequestCommandStateUpdate();
    if (join)
        join->changed = 1;
}

// A new macro's steps: the current view, its stored find and its sort.
void NewMacroSteps(AJoin *join, Macro30 *macro) {
    macro->steps.clear();
    const ViewData *view = View();
    MMSTEP step;
    ResetMacroStep(&step, kStepView);
    step.SetText(0, view ? view->name : "");
    macro->steps.push_back(step);
    uint16_t find = 0;
    const KeyExpression *sortKey = nullptr;
    TableID table = 0;
    if (join && StoredFindServices().foundSet && StoredFindServices().foundSet(join, &find, &sortKey, &table)) {
        if (find != 0 && JoinStoredFind(join, find)) {
            MMSTEP f;
            ResetMacroStep(&f, kStepFind);
            f.word[1] = uint32_t(kFindNamed) | uint32_t(find) << 16;
            f.SetLow(2, 0xFFFF);
            f.join = join;
            JoinFindAddRef(join, find);
            macro->steps.push_back(std::move(f));
        }
        if (sortKey) {
            MMSTEP s;
            ResetMacroStep(&s, kStepSort);
            s.key = CopyKeyExpression(sortKey);
            s.word[1] |= 1;
            s.word[2] = s.key ? 1 : 0;
            macro->steps.push_back(std::move(s));
        }
    }
    macro->steps.emplace_back();
}

} // namespace

// ---- the Macros dialog

static INT_PTR CALLBACK MacrosDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AMacrosDialog *d = message == WM_INITDIALOG ? nullptr : Bound<AMacrosDialog>(window);
    if (d && (message == WM_COMMAND || message == kMsgCommandRelay)) {
        if (LOWORD(wParam) == kMacrosList && HIWORD(wParam) == LBN_SELCHANGE) {
            d->UpdateMacrosButtons();
            return 1;
        }
        if (d->OnCommand(message, wParam, HWND::FromValue(uint32_t(lParam))) == 0)
            return 1;
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

AMacrosDialog::AMacrosDialog(AJoin *documentJoin, int32_t start, HWND parent)
    : AModalDialog(kMacrosDialogTemplate, MacrosDialogProc, parent), join(documentJoin), startMacro(start),
      document(Doc()) {}

BOOL AMacrosDialog::OnInitDialog() {
    CenterWindow(window, parent ? parent : AppState().mainFrame);
    JoinMacroArrayMade(join);
    RefreshScriptProcedureNames(join);
    HWND list = GetDlgItem(window, kMacrosList);
    const int stops[1] = {kListTabStop};
    SendMessageA(list, LB_SETTABSTOPS, 1, LPARAM(stops));
    SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | LBS_SORT);
    FillMacroList(JoinMacroArray(join), list, 0);
    if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0)
        SendMessageA(list, LB_SETSEL, TRUE, 0);
    UpdateMacrosButtons();
    if (startMacro != -1) {
        RefreshMacrosList(startMacro);
        PostMessageA(window, WM_COMMAND, kMacrosEdit, 0);
    }
    return TRUE;
}

void AMacrosDialog::UpdateMacrosButtons() {
    HWND list = GetDlgItem(window, kMacrosList);
    const std::vector<int32_t> selected = Selected(list);
    const size_t n = selected.size();
    EnableWindow(GetDlgItem(window, kMacrosShownCheck), n > 0);
    EnableWindow(GetDlgItem(window, kMacrosDelete), n > 0);
    for (int id : {kMacrosEdit, kMacrosCopy, kMacrosConvert})
        EnableWindow(GetDlgItem(window, id), n == 1);
    EnableWindow(GetDlgItem(window, kMacrosRun), n == 1 && document && !(document->modeWord & kModeDesign));
    if (n == 0)
        return;
    const AMacroArray *array = JoinMacroArray(join);
    size_t flagged = 0;
    for (int32_t m : selected)
        if (const Macro30 *macro = array ? array->At(m) : nullptr; macro && (macro->options & kMacroFlagged))
            ++flagged;
    CheckDlgButton(window, kMacrosShownCheck,
                   flagged == 0   ? BST_CHECKED
                   : flagged == n ? BST_UNCHECKED
                                  : kCheckIndeterminate);
}

void AMacrosDialog::RefreshMacrosList(int32_t index) {
    InvalidateMenuBar(0);
    HWND list = GetDlgItem(window, kMacrosList);
    if (index == -1) {
        const std::vector<int32_t> selected = Selected(list);
        if (!selected.empty())
            index = selected.front();
    }
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    FillMacroList(JoinMacroArray(join), list, 0);
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (int32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)) == index) {
            SendMessageA(list, LB_SETSEL, TRUE, LPARAM(i));
            SendMessageA(list, LB_SETCARETINDEX, WPARAM(i), 0);
        }
    SetFocus(list);
}

int32_t AMacrosDialog::OnCommand(UINT, WPARAM command, HWND) {
    HWND list = GetDlgItem(window, kMacrosList);
    const int id = LOWORD(command), notice = HIWORD(command);
    std::vector<int32_t> selected = Selected(list);
    AMacroArray *array = JoinMacroArrayMade(join);
    switch (id) {
    case IDOK:
    case kMacrosRun:
        if (id == kMacrosRun && selected.size() == 1)
            chosenMacro = selected.front();
        EndDialog(-1);
        return 0;
    case kMacrosShownCheck: {
        if (selected.empty())
            return 0;
        const UINT state = IsDlgButtonChecked(window, kMacrosShownCheck);
        const bool checked = state != BST_CHECKED;
        CheckDlgButton(window, kMacrosShownCheck, checked ? BST_CHECKED : BST_UNCHECKED);
        if (notice == BN_CLICKED)
            for (int32_t m : selected)
                if (Macro30 *macro = array ? array->At(m) : nullptr)
                    macro->options =
                        checked ? uint16_t(macro->options & ~kMacroFlagged) : uint16_t(macro->options | kMacroFlagged);
        MarkChanged(join);
        UpdateMacrosButtons();
        return 0;
    }
    case kMacrosDelete: {
        if (selected.empty() || !array)
            return 0;
        bool referenced = false;
        for (int32_t m : selected)
            referenced = referenced || MacroArrayUsesReference(array, int16_t(m));
        if (ShowMessageById(referenced ? kMsgReferencedMacros : kMsgDeleteMacros, kStyleYesNoQuestion) != IDYES)
            return 0;
        std::sort(selected.begin(), selected.end());
        for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
            delete RemoveMacroAt(array, *it);
            MacroDeleted(join, *it);
        }
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        FillMacroList(array, list, 0);
        MarkChanged(join);
        UpdateMacrosButtons();
        return 0;
    }
    case kMacrosNew:
    case kMacrosCopy: {
        if (!array)
            return 0;
        if (array->Count() >= kMacroLimit) {
            ShowMessageById(kMsgTooManyMacros, kStyleTooMany, kMacroLimit);
            return 0;
        }
        auto macro = std::make_unique<Macro30>();
        const Macro30 *source = id == kMacrosCopy && selected.size() == 1 ? array->At(selected.front()) : nullptr;
        if (source) {
            *macro = *source;
            macro->number = 0;
            const std::string pattern = LoadTextString(kTextCopyName);
            if (std::strlen(macro->name) + pattern.size() < kMacroNameSize) {
                char name[kMacroNameSize * 2] = "";
                FormatMessageText(pattern.c_str(), std::vector<MsgArg>{MsgArg(source->name)}.data(), 1, name,
                                  sizeof name);
                SetMacroName(macro.get(), name);
            }
        } else {
            SetMacroName(macro.get(), LoadTextString(kTextNewMacroName).substr(0, kMacroNameSize - 1).c_str());
            macro->join = join;
            NewMacroSteps(join, macro.get());
            macro->options = uint16_t(macro->options & ~kMacroFlagged);
        }
        std::string unique;
        if (!MakeUniqueMacroName(array, &unique, macro->name)) {
            ShowMessageById(kMsgTooManyMacros, kStyleTooMany, kMacroLimit);
            return 0;
        }
        SetMacroName(macro.get(), unique.c_str());
        const int32_t index = RunMacroDefinitionDialog(join, -1, macro.get(), window);
        RefreshMacrosList(index);
        UpdateMacrosButtons();
        return 0;
    }
    case kMacrosEdit:
    case kMacrosList:
        if (id == kMacrosList && notice != LBN_DBLCLK)
            return 1;
        if (selected.size() == 1) {
            const int32_t index = RunMacroDefinitionDialog(join, selected.front(), nullptr, window);
            RefreshMacrosList(index);
            UpdateMacrosButtons();
        }
        return 0;
    case kMacrosConvert: {
        if (selected.size() != 1)
            return 1;
        AConvertMacroDialog convert(join, selected.front(), window);
        if (convert.DoModal() != 0) {
            EndDialog(-1);
            return 0;
        }
        return 1;
    }
    default:
        return 1;
    }
}

// ---- the conversion to a script

static INT_PTR CALLBACK ConvertMacroProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AConvertMacroDialog *d = message == WM_INITDIALOG ? nullptr : Bound<AConvertMacroDialog>(window);
    if (d && (message == WM_COMMAND || message == kMsgCommandRelay)) {
        const int id = LOWORD(wParam), notice = HIWORD(wParam);
        HWND combo = GetDlgItem(window, kConvertNameCombo);
        if (id == kConvertNameCombo && notice == CBN_SELCHANGE) {
            const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
            char text[256] = "";
            if (item >= 0 && SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(item), 0) < LRESULT(sizeof text))
                SendMessageA(combo, CB_GETLBTEXT, WPARAM(item), LPARAM(text));
            std::snprintf(d->name, sizeof d->name, "%s", Trimmed(text).c_str());
            EnableWindow(GetDlgItem(window, kConvertOK), d->name[0] != 0);
            return 1;
        }
        if (id == kConvertNameCombo && notice == CBN_EDITCHANGE) {
            char text[kNameRoom + 1] = "";
            GetWindowTextA(combo, text, sizeof text);
            std::snprintf(d->name, sizeof d->name, "%s", Trimmed(text).c_str());
            EnableWindow(GetDlgItem(window, kConvertOK), d->name[0] != 0);
            return 1;
        }
        if (id == kConvertCancel) {
            d->OnCancel();
            return 1;
        }
        if (id == kConvertOK || id == IDOK) {
            d->ConvertMacroToScript();
            return 1;
        }
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

AConvertMacroDialog::AConvertMacroDialog(AJoin *documentJoin, int32_t index, HWND parent)
    : AModalDialog(kConvertMacroTemplate, ConvertMacroProc, parent), join(documentJoin), macro(index) {}

BOOL AConvertMacroDialog::OnInitDialog() {
    CenterWindow(window, parent ? parent : AppState().mainFrame);
    RefreshScriptProcedureNames(join);
    FillMacroCombo(JoinMacroArray(join), GetDlgItem(window, kConvertNameCombo), kMacroListOnlyProcedures);
    SendMessageA(GetDlgItem(window, kConvertNameCombo), CB_SETCURSEL, WPARAM(-1), 0);
    EnableWindow(GetDlgItem(window, kConvertOK), FALSE);
    return TRUE;
}

void AConvertMacroDialog::ConvertMacroToScript() {
    HWND combo = GetDlgItem(window, kConvertNameCombo);
    char text[kNameRoom + 1] = "";
    GetWindowTextA(combo, text, sizeof text);
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty())
        return;
    std::snprintf(name, sizeof name, "%s", trimmed.c_str());
    if (SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name)) != CB_ERR &&
        ShowMessageById(kMsgProcedureExists, kStyleReplaceProcedure, name) != IDOK)
        return;
    EndDialog(1);
    const AMacroArray *array = JoinMacroArray(join);
    if (const Macro30 *m = array ? array->At(macro) : nullptr)
        ConvertMacroToProcedure(join, *m, name);
}

int32_t ConvertMacroToProcedure(AJoin *join, const Macro30 &macro, const char *name) {
    ScriptTranslation context;
    context.join = join;
    for (uint16_t &counter : context.counters)
        counter = 1;
    std::unique_ptr<AMacroString> text = TranslateMacroToScript(&context, macro);
    if (AppState().mainFrame)
        SendMessageA(AppState().mainFrame, WM_COMMAND, kIdeCommand, 0);
    ZsRuntime *runtime = ScriptRuntime();
    auto addSub = ScriptEngine<ZsrtAddSubFn>(kEngineAddSub);
    if (!runtime || !addSub || !text)
        return -2;
    if (ScriptObjectNode *globals = ScriptHooks().globalsObject ? ScriptHooks().globalsObject(join) : nullptr)
        if (auto setCurrent = ScriptEngine<ZsrtSetCurrentFn>(kEngineSetCurrent))
            setCurrent(runtime, join, globals);
    auto findCurrent = ScriptEngine<ZsrtFindCurrentFn>(kEngineFindCurrent);
    void *object = findCurrent ? findCurrent(runtime, join) : nullptr;
    if (!object)
        return -2;
    const std::string sub = MakeScriptIdentifier(name);
    addSub(runtime, join, object, 1, 0, sub.c_str(), 0, text->text.c_str(), 1);
    MarkChanged(join);
    return 0;
}

int32_t InsertMacroAtScriptCursor(AJoin *join, const Macro30 &macro) {
    ScriptTranslation context;
    context.join = join;
    for (uint16_t &counter : context.counters)
        counter = 1;
    std::unique_ptr<AMacroString> text = TranslateMacroToScript(&context, macro);
    if (AppState().mainFrame)
        SendMessageA(AppState().mainFrame, WM_COMMAND, kIdeCommand, 0);
    ZsRuntime *runtime = ScriptRuntime();
    auto insert = ScriptEngine<ZsrtInsertFn>(kEngineInsertText);
    if (!runtime || !insert || !text)
        return -2;
    insert(runtime, join, text->text.c_str());
    MarkChanged(join);
    return 0;
}

// ---- the command

INT_PTR RunMacrosCommand(AJoin *join, int32_t startMacro) {
    const ViewData *view = View();
    if (!join || !CheckDataReady(view, 1))
        return 0;
    struct OpenFlag {
        OpenFlag() { g_macrosDialogOpen = true; }
        ~OpenFlag() {
            g_macrosDialogOpen = false;
            g_macrosDialog = nullptr;
        }
    } open;
    AMacrosDialog dialog(join, startMacro, AppState().mainFrame);
    g_macrosDialog = &dialog;
    const INT_PTR result = dialog.DoModal();
    InvalidateMenuBar(0);
    // The frame's control 1540 is told (notification 1) that the macros may
    // have changed.
    if (HWND frame = AppState().mainFrame)
        PostMessageA(frame, kMsgCommandRelay, MAKEWPARAM(kFrameMacroControl, 1),
                     LPARAM(GetDlgItem(frame, kFrameMacroControl).Value()));
    const AMacroArray *array = JoinMacroArray(join);
    if (dialog.chosenMacro >= 0 && array && dialog.chosenMacro < array->Count())
        QueueMacroRun(join, dialog.chosenMacro, nullptr);
    return result;
}

AMacrosDialog *CurrentMacrosDialog() { return g_macrosDialog; }
bool MacrosDialogOpen() { return g_macrosDialogOpen; }

void RegisterMacroEditorCommands() {
    RegisterDialCommand();
    ViewServices().documentCloseRefused = MacrosDialogOpen;
    RegisterCommand(IDM_MACROS_DIALOG,
                    {[](UINT, LPARAM) { RunMacrosCommand(static_cast<AJoin *>(AppState().currentJoin), -1); },
                     [](UINT) {
                         const DocumentData *doc = Doc();
                         return AppState().currentJoin != nullptr && doc && !(doc->modeWord & kModeFind);
                     },
                     nullptr});
}
