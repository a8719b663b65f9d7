// The system menu's run-application item (10999): the "RUNAPP" dialog offers
// four programs of the desktop (a file manager, a terminal, a text editor
// and a calculator, each the first of its candidates that the search path
// holds; a missing one is greyed) and a free command line with Browse.
//
// The command line is never handed to a shell: its first word (double-quoted
// when it holds blanks) names the program, the rest are its arguments, split
// as the platform's program start splits them (quotes group). A file that is
// not a program goes to the desktop opener as one argument.
#include <cstring>
#include <string>

#include "alm32b/globals.h"
#include "alm32b/menus.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/file.h"
#include "platform/kernel/shell_open.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

constexpr int kIdHelp = 99, kIdFirstProgram = 101, kIdLastProgram = 104, kIdCommand = 105, kIdCommandLine = 107,
              kIdBrowse = 110;
constexpr UINT kStrFilter = 30110, kStrFirstCandidates = 30111;
constexpr UINT kMsgRunSelected = 1161;
constexpr WORD kNotifyDoubleClick = 5, kNotifySetFocus = 256;
constexpr UINT kShowNormal = 1;
constexpr uint32_t kErrStart = 0x26, kErrBrowse = 0x35, kErrAlloc = 3;
constexpr DWORD kOpenFlags = 0x4804; // share-aware, path must exist, hide read-only
constexpr size_t kLineSize = 261;

// The dialog records of the process, so that the command handler finds its
// dialog's record.
struct RunAppRecord {
    RunAppRecord *prev, *next;
    HWND dialog;
    std::string programs[kIdLastProgram - kIdFirstProgram + 1]; // resolved paths, "" when absent
};
RunAppRecord *&Records() {
    static RunAppRecord *head = nullptr;
    return head;
}

RunAppRecord *RecordOf(HWND dialog) {
    for (RunAppRecord *r = Records(); r; r = r->next)
        if (r->dialog == dialog)
            return r;
    return nullptr;
}

// The first program of a comma-separated list of names that a directory of
// the search path holds, as a full path; "" for none.
std::string FindOnPath(const std::string &names) {
    char path[4096] = "";
    DWORD n = GetEnvironmentVariableA("PATH", path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return std::string();
    size_t start = 0;
    while (start <= names.size()) {
        size_t comma = names.find(',', start);
        std::string name = names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? names.size() + 1 : comma + 1;
        if (name.empty() || name.find_first_of("/\\") != std::string::npos)
            continue;
        std::string dirs(path);
        size_t at = 0;
        while (at <= dirs.size()) {
            size_t colon = dirs.find(':', at);
            std::string dir = dirs.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
            at = colon == std::string::npos ? dirs.size() + 1 : colon + 1;
            if (dir.empty() || dir[0] != '/')
                continue; // relative entries of the search path would depend on where the book runs
            std::string full = dir + "/" + name;
            DWORD attributes = GetFileAttributesA(full.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                return full;
        }
    }
    return std::string();
}

// Splits a command line into its program (the first word, double-quoted
// when it holds blanks) and the rest, the arguments as typed.
void SplitCommand(const char *line, std::string *program, std::string *arguments) {
    const char *p = line;
    while (*p == ' ' || *p == '\t')
        ++p;
    program->clear();
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p)
            *program += *p;
        if (*p == '"')
            ++p;
    } else {
        for (; *p && *p != ' ' && *p != '\t'; ++p)
            *program += *p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    *arguments = p;
}

// Starts a program with its arguments; a file that is not a program (and
// takes no arguments) goes to the desktop opener. False with the error
// pending.
bool Start(HWND dialog, const std::string &program, const std::string &arguments) {
    if (program.empty())
        return PlReportError(kErrStart, "", 0) != 0 && false;
    // A bare name is looked for on the search path.
    std::string path = program.find_first_of("/\\") == std::string::npos ? FindOnPath(program) : program;
    if (path.empty())
        path = program;
    if (PlStartProgram(dialog, path.c_str(), kShowNormal, arguments.empty() ? nullptr : arguments.c_str()))
        return true;
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (arguments.empty() && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        PlClearError();
        uint32_t result =
            ShellExecuteA(dialog, nullptr, path.c_str(), nullptr, nullptr, static_cast<INT>(kShowNormal)).Value();
        if (result > 32)
            return true;
        return PlReportError(kErrStart, program.c_str(), result) != 0 && false;
    }
    PlClearError();
    return PlReportError(kErrStart, program.c_str(), static_cast<uint32_t>(GetLastError())) != 0 && false;
}

void RunSelected(HWND dialog, RunAppRecord *record) {
    int32_t chosen = PlGetCheckedRadio(dialog, kIdFirstProgram, kIdCommand);
    std::string program, arguments;
    if (chosen >= kIdFirstProgram && chosen <= kIdLastProgram) {
        program = record->programs[chosen - kIdFirstProgram];
    } else {
        char line[kLineSize] = "";
        GetDlgItemTextA(dialog, kIdCommandLine, line, sizeof line);
        SplitCommand(line, &program, &arguments);
    }
    if (Start(dialog, program, arguments)) {
        EndDialog(dialog, IDOK);
        return;
    }
    SetFocus(GetDlgItem(dialog, kIdCommandLine));
}

void Browse(HWND dialog) {
    LPSTR filter = BookLoadString(g.hResources, kStrFilter);
    if (!filter)
        return;
    // The filter's pairs end at its last character, which separates them.
    size_t length = std::strlen(filter);
    if (length) {
        char separator = filter[length - 1];
        for (size_t i = 0; i < length; ++i)
            if (filter[i] == separator)
                filter[i] = 0;
    }
    char file[kLineSize] = "", title[kLineSize] = "";
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = dialog;
    open.hInstance = g.hResources;
    open.lpstrFilter = filter;
    open.nFilterIndex = 1;
    open.lpstrFile = file;
    open.nMaxFile = sizeof file;
    open.lpstrFileTitle = title;
    open.nMaxFileTitle = sizeof title;
    open.Flags = kOpenFlags;
    if (GetOpenFileNameA(&open)) {
        // A path with blanks is quoted, so that it stays one program name.
        std::string line = std::strchr(file, ' ') ? "\"" + std::string(file) + "\"" : std::string(file);
        SetDlgItemTextA(dialog, kIdCommandLine, line.c_str());
        SetFocus(GetDlgItem(dialog, kIdCommandLine));
    } else if (DWORD error = CommDlgExtendedError()) {
        PlReportError(kErrBrowse, static_cast<uint32_t>(error));
    }
    BookFreeString(filter);
}

void OnCommand(HWND dialog, int id, WORD code) {
    RunAppRecord *record = RecordOf(dialog);
    if (!record)
        return;
    if (id == IDOK) {
        RunSelected(dialog, record);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    } else if (id >= kIdFirstProgram && id <= kIdLastProgram && code == kNotifyDoubleClick) {
        SendMessageA(dialog, kMsgRunSelected, IDOK, static_cast<LPARAM>(GetDlgItem(dialog, IDOK).Value()));
    } else if (id == kIdCommandLine && code == kNotifySetFocus) {
        CheckRadioButton(dialog, kIdFirstProgram, kIdCommand, kIdCommand);
    } else if (id == kIdBrowse) {
        Browse(dialog);
    }
}

void InitDialog(HWND dialog, RunAppRecord *record) {
    record->dialog = dialog;
    for (int id = kIdFirstProgram; id <= kIdLastProgram; ++id) {
        LPSTR names = BookLoadString(g.hResources, kStrFirstCandidates + static_cast<UINT>(id - kIdFirstProgram));
        std::string found = names ? FindOnPath(names) : std::string();
        BookFreeString(names);
        record->programs[id - kIdFirstProgram] = found;
        EnableWindow(GetDlgItem(dialog, id), found.empty() ? FALSE : TRUE);
    }
    PlClearError();
    CheckRadioButton(dialog, kIdFirstProgram, kIdCommand, kIdCommand);
    SetFocus(GetDlgItem(dialog, kIdCommandLine));
}

INT_PTR CALLBACK RunAppDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND owner = GetParent(dialog);
    WORD code = HIWORD(wParam);
    int id = LOWORD(wParam);
    if (message == WM_COMMAND && code == 0 && lParam) {
        HWND control = HWND::FromValue(static_cast<uint32_t>(lParam));
        if (IsWindow(control))
            SetFocus(control);
    }
    if (message == WM_COMMAND && id == kIdHelp && code == 0) {
        PlShowDialogHelp(dialog);
        return 0;
    }
    INT_PTR result = 0;
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog, reinterpret_cast<RunAppRecord *>(lParam));
        break;
    case WM_COMMAND:
    case kMsgRunSelected:
        OnCommand(dialog, id, code);
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        break;
    default:
        break;
    }
    bool alive = IsWindow(dialog) != 0;
    if (PlIsErrorPending())
        PlShowPendingError(alive ? dialog : owner);
    if ((message == WM_COMMAND || message == kMsgRunSelected) && (id == IDOK || id == IDCANCEL) && IsWindow(owner))
        UpdateWindow(owner);
    return alive ? result : 0;
}

} // namespace

int32_t ShowRunAppDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *record = new (std::nothrow) RunAppRecord{};
    if (!record)
        return PlReportError(kErrAlloc, static_cast<uint32_t>(sizeof(RunAppRecord))) != 0 && false;
    record->next = Records();
    if (record->next)
        record->next->prev = record;
    Records() = record;
    INT_PTR r = DialogBoxParamA(g.hResources, "RUNAPP", block->hwnd, RunAppDlgProc, reinterpret_cast<LPARAM>(record));
    if (record->prev)
        record->prev->next = record->next;
    else
        Records() = record->next;
    if (record->next)
        record->next->prev = record->prev;
    delete record;
    return r == -1 ? 0 : r == IDCANCEL ? 2 : 1;
}

int32_t CALLBACK Book_OnSysCommand(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    if ((block->wParam & 0xFFFF) == BOOK_SC_RUNAPP)
        return ShowRunAppDialogBox(block, data);
    block->callDefault = 1;
    return PUMP_CONTINUE;
}
