// The IDE's dialogs: find and replace in the editor, the editor options
// (kept in the settings), a new procedure, the two-text message, and the
// file dialogs of import and export.
#include <climits>
#include <cstring>
#include <string>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/macro/ide/script_ide.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/controls.h"
#include "kestrane/res/kestrane_script_ide_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "platform/base/lstr.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr int kFindTextMost = 127;
constexpr int kSelectionMost = 279;
constexpr int kNameMost = 80;
constexpr int32_t kMissing = INT32_MIN; // a setting not stored
constexpr int kColourCount = 5;
// The colour controls in record order (colours 1-5).
constexpr int kColourControls[kColourCount] = {IDC_IDE_OPTIONS_COLOUR1, IDC_IDE_OPTIONS_COLOUR2,
                                               IDC_IDE_OPTIONS_COLOUR3, IDC_IDE_OPTIONS_COLOUR4,
                                               IDC_IDE_OPTIONS_COLOUR5};
constexpr int32_t kOptionKeys[8] = {IDK_IDE_SIZE,    IDK_IDE_COLOUR1, IDK_IDE_COLOUR2,  IDK_IDE_COLOUR3,
                                    IDK_IDE_COLOUR4, IDK_IDE_COLOUR5, IDK_IDE_OPTION_A, IDK_IDE_OPTION_B};
constexpr size_t kPathRoom = 260;

HWND Owner(HWND frame) { return frame ? frame : AppState().mainFrame; }

void *ModuleOf(HWND frame) { return frame ? ScriptFrameModule(frame) : nullptr; }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

std::string ItemText(HWND dialog, int id, int most) {
    std::string text(size_t(most) + 1, '\0');
    int n = GetDlgItemTextA(dialog, id, text.data(), most + 1);
    text.resize(size_t(n > 0 ? n : 0));
    return text;
}

int32_t Find(void *module, const std::string &text, uint32_t options) {
    auto find = ScriptEngine<ZsrtFindFn>(603);
    return find && ScriptRuntime() ? find(ScriptRuntime(), module, text.c_str(), options) : ZSRT_NOT_AVAILABLE;
}

std::string SelectedText(void *module, int most) {
    std::string text(size_t(most) + 1, '\0');
    auto copy = ScriptEngine<ZsrtCopyTextFn>(612);
    int32_t n = copy && ScriptRuntime() ? copy(ScriptRuntime(), module, text.data(), most + 1) : 0;
    text.resize(size_t(n > 0 ? n : 0));
    return text;
}

void Insert(void *module, const std::string &text) {
    if (auto insert = ScriptEngine<ZsrtInsertFn>(613); insert && ScriptRuntime())
        insert(ScriptRuntime(), module, text.c_str());
}

bool SameText(const std::string &a, const std::string &b, uint32_t options) {
    if (options & ZSRT_FIND_MATCH_CASE)
        return a == b;
    return a.size() == b.size() && lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// ---- find

struct FindState {
    HWND frame{};
    void *module = nullptr;
    uint32_t options = 0;
    std::string find, replace;
};

// The state of the dialog open now (the dialogs are modal; no address is
// kept in a window's words).
FindState *g_find = nullptr;

void UpdateFindButtons(HWND dialog) {
    const bool any = GetWindowTextLengthA(GetDlgItem(dialog, IDC_IDE_FIND_TEXT)) > 0;
    for (int id : {IDC_IDE_FIND_REPLACE, IDC_IDE_FIND_REPLACE_ALL, IDC_IDE_FIND_NEXT})
        EnableWindow(GetDlgItem(dialog, id), any);
}

void ReadFindControls(HWND dialog, FindState *s) {
    s->options = ReadFindOptions(dialog);
    s->find = ItemText(dialog, IDC_IDE_FIND_TEXT, kFindTextMost);
    s->replace = ItemText(dialog, IDC_IDE_FIND_REPLACE_TEXT, kSelectionMost);
}

INT_PTR CALLBACK FindProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    FindState *s = g_find;
    switch (message) {
    case WM_INITDIALOG: {
        CheckDlgButton(dialog, IDC_IDE_FIND_WRAP, BST_CHECKED);
        CheckDlgButton(dialog, IDC_IDE_FIND_MODULE, BST_CHECKED);
        SendDlgItemMessageA(dialog, IDC_IDE_FIND_TEXT, EM_LIMITTEXT, kFindTextMost, 0);
        auto selection = ScriptEngine<ZsrtSelectionEndFn>(611);
        std::string text;
        if (selection && ScriptRuntime() && selection(ScriptRuntime(), s->module) != 0) {
            text = SelectedText(s->module, kFindTextMost);
        } else if (auto word = ScriptEngine<ZsrtCopyTextFn>(615); word && ScriptRuntime()) {
            char buffer[kFindTextMost + 1] = {};
            word(ScriptRuntime(), s->module, buffer, sizeof buffer);
            text = buffer;
        }
        SetDlgItemTextA(dialog, IDC_IDE_FIND_TEXT, text.c_str());
        UpdateFindButtons(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (!s)
            break;
        switch (LOWORD(wParam)) {
        case IDC_IDE_FIND_TEXT:
            if (HIWORD(wParam) == EN_CHANGE)
                UpdateFindButtons(dialog);
            return TRUE;
        case IDOK:
        case IDC_IDE_FIND_NEXT:
            ReadFindControls(dialog, s);
            if (Find(s->module, s->find, s->options) != 0)
                ShowMessageById(IDS_IDE_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_IDE_FIND_REPLACE:
            ReadFindControls(dialog, s);
            ReplaceOnce(s->module, s->find, s->replace, s->options);
            return TRUE;
        case IDC_IDE_FIND_REPLACE_ALL:
            ReadFindControls(dialog, s);
            ReplaceAll(s->module, s->find, s->replace, s->options);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 2);
            return TRUE;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

// ---- editor options

struct OptionsState {
    HWND frame{};
    void *module = nullptr;
    ZsrtEditorOptions options{};
    int32_t slots[kColourCount] = {-1, -1, -1, -1, -1};
};

OptionsState *g_options = nullptr;

void MakeColourControls(HWND dialog, OptionsState *s) {
    for (int i = 0; i < kColourCount; ++i) {
        HWND frame = GetDlgItem(dialog, kColourControls[i]);
        RECT r{};
        GetWindowRect(frame, &r);
        POINT at{r.left, r.top};
        ScreenToClient(dialog, &at);
        s->slots[i] = CreatePaletteColorControl(dialog, uint16_t(kColourControls[i]), at.x, at.y, r.right - r.left,
                                                r.bottom - r.top);
        if (s->slots[i] >= 0)
            SetPaletteColorValue(s->slots[i], GetNearestPaletteColorIndex(s->options.colours[i]));
    }
}

void ReleaseColourControls(OptionsState *s) {
    for (int32_t &slot : s->slots) {
        if (slot >= 0)
            DestroyPaletteColorControl(slot);
        slot = -1;
    }
}

// The routine of OK: the size checked, the record handed to the runtime and
// kept in the settings.
bool TakeOptions(HWND dialog, OptionsState *s) {
    BOOL ok = FALSE;
    const UINT size = GetDlgItemInt(dialog, IDC_IDE_OPTIONS_SIZE, &ok, FALSE);
    if (!ok || size < 2 || size > 16) {
        ShowMessageById(IDS_IDE_SIZE_RANGE, MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dialog, IDC_IDE_OPTIONS_SIZE));
        return false;
    }
    s->options.size = int32_t(size);
    for (int i = 0; i < kColourCount; ++i)
        if (s->slots[i] >= 0)
            s->options.colours[i] = GetPaletteColorRgb(GetPaletteColorByIndex(s->slots[i]));
    s->options.option_a = Checked(dialog, IDC_IDE_OPTIONS_A) ? 1 : 0;
    s->options.option_b = Checked(dialog, IDC_IDE_OPTIONS_B) ? 1 : 0;
    if (auto set = ScriptEngine<ZsrtEditorOptionsFn>(312); set && ScriptRuntime())
        set(ScriptRuntime(), s->module, &s->options);
    WriteEditorOptions(&s->options);
    return true;
}

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    OptionsState *s = g_options;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemInt(dialog, IDC_IDE_OPTIONS_SIZE, UINT(s->options.size), FALSE);
        CheckDlgButton(dialog, IDC_IDE_OPTIONS_A, s->options.option_a ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_IDE_OPTIONS_B, s->options.option_b ? BST_CHECKED : BST_UNCHECKED);
        MakeColourControls(dialog, s);
        return TRUE;
    case WM_COMMAND:
        if (!s)
            break;
        if (LOWORD(wParam) == IDOK) {
            if (TakeOptions(dialog, s)) {
                ReleaseColourControls(s);
                EndDialog(dialog, 1);
            }
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            ReleaseColourControls(s);
            EndDialog(dialog, 2);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        if (s)
            ReleaseColourControls(s);
        break;
    default:
        break;
    }
    return FALSE;
}

// ---- new procedure, message

struct NewProcedureState {
    std::string name;
    bool globals = false;
};

NewProcedureState *g_newProcedure = nullptr;

INT_PTR CALLBACK NewProcedureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    NewProcedureState *s = g_newProcedure;
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_IDE_NEW_NAME, EM_LIMITTEXT, kNameMost, 0);
        return TRUE;
    case WM_COMMAND:
        if (!s)
            break;
        if (LOWORD(wParam) == IDOK) {
            s->name = ItemText(dialog, IDC_IDE_NEW_NAME, kNameMost);
            s->globals = Checked(dialog, IDC_IDE_NEW_GLOBALS);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 2);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

struct MessageTexts {
    const char *text1;
    const char *text2;
};

INT_PTR CALLBACK MessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto *t = reinterpret_cast<MessageTexts *>(lParam);
        const std::string format = ItemText(dialog, IDC_IDE_MESSAGE_TEXT, 1024);
        const MsgArg args[] = {MsgArg(t->text1), MsgArg(t->text2)};
        char text[2048];
        FormatMessageText(format.c_str(), args, 2, text, sizeof text);
        SetDlgItemTextA(dialog, IDC_IDE_MESSAGE_TEXT, text);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

// ---- file dialogs

std::string Filter(int32_t id) {
    std::string filter = LoadTextString(id);
    for (char &c : filter)
        if (c == '|')
            c = '\0';
    filter += '\0';
    return filter;
}

int32_t &ExportOption() {
    static int32_t option = 0;
    return option;
}

UINT_PTR CALLBACK ExportHook(HWND child, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        CheckRadioButton(child, IDC_IDE_EXPORT_MODULE, IDC_IDE_EXPORT_ALL, IDC_IDE_EXPORT_MODULE);
        ExportOption() = ZSRT_EXPORT_MODULE;
        // The keyboard stays on the file name.
        return FALSE;
    }
    if (message == WM_DESTROY)
        ExportOption() = Checked(child, IDC_IDE_EXPORT_ALL) ? ZSRT_EXPORT_ALL : ZSRT_EXPORT_MODULE;
    return 0;
}

// The OK button of the import and compiled-export dialogs keeps a caption
// of their own (the string the dialog's custom data names).
UINT_PTR CALLBACK ButtonCaptionHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto *ofn = reinterpret_cast<const OPENFILENAMEA *>(lParam);
        if (ofn)
            KeepOwnOkCaption(dialog, int32_t(ofn->lCustData));
        return TRUE;
    }
    return 0;
}

std::string RunFileDialog(OPENFILENAMEA &ofn, bool save) {
    char path[kPathRoom] = {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    const BOOL ok = save ? RunSaveFileDialog(&ofn) : RunOpenFileNameDialog(&ofn);
    return ok ? std::string(path) : std::string();
}

} // namespace

uint32_t ReadFindOptions(HWND dialog) {
    uint32_t options = 0;
    if (Checked(dialog, IDC_IDE_FIND_WRAP))
        options |= ZSRT_FIND_WRAP;
    if (Checked(dialog, IDC_IDE_FIND_UP))
        options |= ZSRT_FIND_BACKWARDS;
    if (Checked(dialog, IDC_IDE_FIND_DOWN))
        options |= ZSRT_FIND_FORWARDS;
    if (!Checked(dialog, IDC_IDE_FIND_IGNORE_CASE))
        options |= ZSRT_FIND_MATCH_CASE;
    if (!Checked(dialog, IDC_IDE_FIND_PARTS))
        options |= ZSRT_FIND_WHOLE_WORD;
    if (Checked(dialog, IDC_IDE_FIND_PROCEDURE))
        options |= ZSRT_FIND_IN_PROCEDURE;
    if (Checked(dialog, IDC_IDE_FIND_ALL_MODULES))
        options |= ZSRT_FIND_ALL_MODULES;
    return options;
}

int32_t ReplaceOnce(void *module, const std::string &find, const std::string &replace, uint32_t options) {
    if (Find(module, find, options) != 0) {
        ShowMessageById(IDS_IDE_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (SameText(SelectedText(module, kSelectionMost), find, options)) {
        Insert(module, replace);
        Find(module, find, options);
    }
    return 1;
}

int32_t ReplaceAll(void *module, const std::string &find, const std::string &replace, uint32_t options) {
    // Back to the first match, then forwards: each match once.
    const uint32_t back = (options & ~ZSRT_FIND_WRAP) | ZSRT_FIND_BACKWARDS;
    bool any = false;
    while (Find(module, find, back) == 0)
        any = true;
    if (!any && Find(module, find, options & ~(ZSRT_FIND_WRAP | ZSRT_FIND_BACKWARDS)) == 0)
        any = true;
    if (!any) {
        ShowMessageById(IDS_IDE_NOT_FOUND, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    int32_t count = 0;
    Insert(module, replace);
    ++count;
    const uint32_t forward = options & ~(ZSRT_FIND_WRAP | ZSRT_FIND_BACKWARDS);
    while (Find(module, find, forward) == 0) {
        Insert(module, replace);
        ++count;
    }
    return count;
}

INT_PTR RunFindDialog(HWND frame) {
    FindState state;
    state.frame = frame;
    state.module = ModuleOf(frame);
    FindState *outer = g_find;
    g_find = &state;
    INT_PTR result =
        RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_IDE_FIND), Owner(frame), FindProc, 0);
    g_find = outer;
    return result;
}

int32_t ReadEditorOptions(ZsrtEditorOptions *options) {
    if (!options)
        return 0;
    int32_t values[8];
    for (int i = 0; i < 8; ++i) {
        values[i] = ReadIniIntInSection(IDS_IDE_SECTION_OPTIONS, kOptionKeys[i], kMissing);
        if (values[i] == kMissing)
            return 0;
    }
    options->size = values[0];
    for (int i = 0; i < kColourCount; ++i)
        options->colours[i] = uint32_t(values[1 + i]);
    options->option_a = uint16_t(values[6]);
    options->option_b = uint16_t(values[7]);
    return 1;
}

int32_t WriteEditorOptions(const ZsrtEditorOptions *options) {
    if (!options)
        return 0;
    const int32_t values[8] = {options->size,
                               int32_t(options->colours[0]),
                               int32_t(options->colours[1]),
                               int32_t(options->colours[2]),
                               int32_t(options->colours[3]),
                               int32_t(options->colours[4]),
                               options->option_a,
                               options->option_b};
    int written = 0;
    for (int i = 0; i < 8; ++i)
        written += WriteIniIntInSection(IDS_IDE_SECTION_OPTIONS, kOptionKeys[i], values[i]) ? 1 : 0;
    return written == 8 ? 1 : 0;
}

INT_PTR RunEditorOptionsDialog(HWND frame) {
    OptionsState state;
    state.frame = frame;
    state.module = ModuleOf(frame);
    if (!ReadEditorOptions(&state.options))
        if (auto get = ScriptEngine<ZsrtEditorOptionsFn>(311); get && ScriptRuntime())
            get(ScriptRuntime(), state.module, &state.options);
    OptionsState *outer = g_options;
    g_options = &state;
    INT_PTR result = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_IDE_EDITOR_OPTIONS),
                                            Owner(frame), OptionsProc, 0);
    g_options = outer;
    return result;
}

INT_PTR RunNewProcedureDialog(HWND frame, int32_t templateId, std::string *name, bool *globals) {
    NewProcedureState state;
    NewProcedureState *outer = g_newProcedure;
    g_newProcedure = &state;
    INT_PTR result = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(templateId), Owner(frame),
                                            NewProcedureProc, 0);
    g_newProcedure = outer;
    if (name)
        *name = result == 1 ? state.name : std::string();
    if (globals)
        *globals = result == 1 && state.globals;
    return result;
}

INT_PTR RunMessageDialog(const char *text1, const char *text2) {
    MessageTexts texts{text1 ? text1 : "", text2 ? text2 : ""};
    HWND owner = GetActiveWindow();
    return RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_IDE_MESSAGE),
                                  owner ? owner : AppState().mainFrame, MessageProc, reinterpret_cast<LPARAM>(&texts));
}

std::string ChooseImportFile(HWND frame) {
    const std::string filter = Filter(IDS_IDE_TEXT_FILTER);
    const std::string title = LoadTextString(IDS_IDE_IMPORT_BUTTON);
    OPENFILENAMEA ofn{};
    ofn.hwndOwner = Owner(frame);
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrDefExt = "ZSS";
    ofn.lpstrTitle = title.c_str();
    ofn.lCustData = IDS_IDE_IMPORT_BUTTON;
    ofn.lpfnHook = ButtonCaptionHook;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
    return RunFileDialog(ofn, false);
}

std::string ChooseExportFile(HWND frame, int32_t *option) {
    const std::string filter = Filter(IDS_IDE_TEXT_FILTER);
    OPENFILENAMEA ofn{};
    ofn.hwndOwner = Owner(frame);
    ofn.hInstance = HINSTANCE(AppState().languageModule);
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrDefExt = "ZSS";
    ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_IDE_EXPORT);
    ofn.lpfnHook = ExportHook;
    ofn.Flags =
        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    ExportOption() = ZSRT_EXPORT_MODULE;
    std::string name = RunFileDialog(ofn, true);
    if (option)
        *option = ExportOption();
    return name;
}

std::string ChooseCompiledExportFile(HWND frame) {
    const std::string filter = Filter(IDS_IDE_COMPILED_FILTER);
    const std::string title = LoadTextString(IDS_IDE_COMPILED_TITLE);
    OPENFILENAMEA ofn{};
    ofn.hwndOwner = Owner(frame);
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrDefExt = "ZSO";
    ofn.lpstrTitle = title.c_str();
    ofn.lCustData = IDS_IDE_EXPORT_BUTTON;
    ofn.lpfnHook = ButtonCaptionHook;
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK;
    return RunFileDialog(ofn, true);
}
