// The script template chooser (script_templates.h).
#include "kestrane/macro/scripthost/script_templates.h"

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/textutil.h"
#include "platform/kernel/file.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

// A template larger than this is not read (scripts are far smaller).
constexpr DWORD kMaxTemplateBytes = 1u << 20;
constexpr int kDescriptionLine = 3;

struct ChooserState {
    std::vector<ScriptTemplate> templates;
    std::string text;
};
ChooserState *g_chooser = nullptr;

// The file's first bytes, or all of it; false when it cannot be read.
bool ReadTemplate(const std::string &path, DWORD limit, std::string *out) {
    out->clear();
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(file, nullptr);
    bool ok = size != INVALID_FILE_SIZE && size <= kMaxTemplateBytes;
    if (ok) {
        out->resize(size < limit ? size : limit);
        DWORD read = 0;
        ok = out->empty() || (ReadFile(file, out->data(), DWORD(out->size()), &read, nullptr) && read == out->size());
    }
    CloseHandle(file);
    if (!ok)
        out->clear();
    return ok;
}

void EnableOk(HWND window) {
    HWND list = GetDlgItem(window, IDC_SCRIPT_TEMPLATE_LIST);
    EnableWindow(GetDlgItem(window, IDOK), SendMessageA(list, LB_GETCURSEL, 0, 0) != LB_ERR);
}

void TakeSelection(HWND window) {
    HWND list = GetDlgItem(window, IDC_SCRIPT_TEMPLATE_LIST);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR)
        return;
    auto index = size_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0));
    if (g_chooser && index < g_chooser->templates.size())
        ReadTemplate(g_chooser->templates[index].path, kMaxTemplateBytes, &g_chooser->text);
    EndDialog(window, 1);
}

INT_PTR CALLBACK ChooserProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        HWND list = GetDlgItem(window, IDC_SCRIPT_TEMPLATE_LIST);
        for (size_t i = 0; g_chooser && i < g_chooser->templates.size(); ++i) {
            LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(g_chooser->templates[i].description.c_str()));
            SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
        }
        if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0)
            SendMessageA(list, LB_SETCURSEL, 0, 0);
        EnableOk(window);
        return 1;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SCRIPT_TEMPLATE_LIST) {
            if (HIWORD(wParam) == LBN_SELCHANGE)
                EnableOk(window);
            else if (HIWORD(wParam) == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(window, IDOK)))
                TakeSelection(window);
            return 1;
        }
        if (HIWORD(wParam) != 0)
            break;
        if (LOWORD(wParam) == IDOK) {
            TakeSelection(window);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, 2);
            return 1;
        }
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

std::string TemplateDescription(const std::string &head) {
    const std::string bytes = head.substr(0, kTemplateDescriptionBytes);
    size_t start = 0;
    for (int line = 1; line <= kDescriptionLine && start <= bytes.size(); ++line) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        if ((line == 1 || line == kDescriptionLine) && start < bytes.size() && bytes[start] == '\'') {
            std::string text = bytes.substr(start + 1, end - start - 1);
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            return text;
        }
        start = end + 1;
    }
    return std::string();
}

std::vector<ScriptTemplate> ListScriptTemplates(const std::string &folder) {
    std::vector<ScriptTemplate> templates;
    std::string directory = folder;
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/')
        directory += '\\';
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((directory + "*.TPL").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return templates;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        ScriptTemplate t;
        t.path = directory + found.cFileName;
        std::string head;
        ReadTemplate(t.path, kTemplateDescriptionBytes, &head);
        t.description = TemplateDescription(head);
        if (t.description.empty())
            t.description = t.path;
        templates.push_back(std::move(t));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return templates;
}

int32_t ChooseScriptTemplate(std::string *text) {
    char directory[MAX_PATH + 1] = {};
    GetProgramDirectory(directory, sizeof directory);
    ChooserState state;
    state.templates = ListScriptTemplates(std::string(directory) + kScriptTemplateFolder);
    ChooserState *outer = g_chooser;
    g_chooser = &state;
    INT_PTR ended = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(IDD_SCRIPT_TEMPLATES),
                                           AppState().mainFrame, ChooserProc, 0);
    g_chooser = outer;
    if (text)
        *text = ended == 1 ? state.text : std::string();
    return ended == 1 ? 1 : 2;
}

void RunScriptTemplateDialog(void *module) {
    std::string text;
    if (ChooseScriptTemplate(&text) != 1 || text.empty())
        return;
    if (ZsRuntime *runtime = ScriptRuntime())
        ZsSlot<ZsrtInsertTextFn>(ZsrtOperations(runtime), ZSRT_OP_INSERT_TEXT)(runtime, module, text.c_str());
}
