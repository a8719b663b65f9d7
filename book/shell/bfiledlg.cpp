// The File Open and File Save dialogs: they only fill the descriptor of the
// book to open or the save record; the handlers after them open and save.
// The installation offers no groupware databases, so the open dialog runs
// without the tab of databases and the hook that brings it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/shell/file_private.h"
#include "book/shell/shell_private.h"
#include "platform/base/lstr.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kErrDialog = 53, kErrNoName = 86;
constexpr UINT kOpenFilter = 2, kSaveFilter = 18;
constexpr UINT kSaveTemplate = 1560;
constexpr int kHiddenControl = 1024, kHelpButton = 99;
constexpr int kOptionCombo = 262, kProtectButton = 1037, kTabAfterCombo = 1161;
constexpr char kExtension[] = "AL4";

// The dialogs running now, with what each hook keeps.
struct DialogState {
    HWND dialog;
    BOOKSAVERECORD *record;
};
std::vector<DialogState> &States() {
    static std::vector<DialogState> states;
    return states;
}

DialogState *FindState(HWND dialog) {
    for (DialogState &s : States())
        if (s.dialog == dialog)
            return &s;
    return nullptr;
}

void DropState(HWND dialog) {
    auto &states = States();
    for (auto it = states.begin(); it != states.end(); ++it)
        if (it->dialog == dialog) {
            states.erase(it);
            return;
        }
}

int32_t BeforeDialog(HWND window, bool checkSave) {
    int32_t r = PumpRaiseObjectEvent(window, BE_CANCELMODE, BE_CANCELMODE_ALL, 0, nullptr, nullptr);
    if (r != PUMP_CONTINUE || !checkSave)
        return r;
    return PumpRaiseObjectEvent(window, BE_CHECKSAVE, 0, 0, nullptr, nullptr);
}

// A filter string of the language module: its last character separates
// the parts and becomes a terminating zero wherever it stands.
char *LoadFilter(UINT id) {
    LPSTR text = BookLoadString(g.hResources, id);
    if (!text)
        return nullptr;
    size_t length = std::strlen(text);
    if (length) {
        char separator = text[length - 1];
        for (size_t i = 0; i < length; ++i)
            if (text[i] == separator)
                text[i] = '\0';
    }
    return text;
}

int32_t DialogFailed() {
    DWORD code = CommDlgExtendedError();
    return code ? PlReportError(kErrDialog, static_cast<uint32_t>(code)) : PUMP_HANDLED;
}

// The chosen name; the text after its first byte when the name is empty.
const char *Chosen(const char *buffer) { return buffer[0] ? buffer : buffer + 1; }

bool HasBookExtension(const char *name) {
    const char *dot = std::strrchr(name, '.');
    return dot && lstrcmpiA(dot + 1, kExtension) == 0;
}

// Where the Save dialog starts for a named book: its folder and name.
bool NamedPlace(const VIRTUALFILE *file, std::string *folder, std::string *name) {
    LPCSTR drive = RsGetNamePart(file, RS_PART_DRIVE), directory = RsGetNamePart(file, RS_PART_DIRECTORY);
    LPCSTR base = RsGetNamePart(file, RS_PART_NAME), extension = RsGetNamePart(file, RS_PART_EXTENSION);
    if (drive == RS_PART_ERROR || directory == RS_PART_ERROR || base == RS_PART_ERROR || extension == RS_PART_ERROR)
        return false;
    if (!base)
        return PlReportError(kErrNoName, "file name") != 0;
    if (drive)
        *folder = std::string(drive) + ":";
    *folder += "\\";
    if (directory)
        *folder += directory;
    *name = base;
    if (extension)
        *name += std::string(".") + extension;
    return true;
}

// The request both book dialogs start from: the book's extension, names and
// title into buffers of kFileNameSize, starting in folder.
OPENFILENAMEA BookDialogRequest(HWND window, const char *filter, DWORD filterIndex, char *file, char *title,
                                const char *folder) {
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = filterIndex;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFileNameSize;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = kFileNameSize;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrDefExt = kExtension;
    ofn.Flags = OFN_SHAREAWARE | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    return ofn;
}

} // namespace

int32_t CALLBACK Book_ShowFileOpenDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    int32_t before = BeforeDialog(window, true);
    if (before != PUMP_CONTINUE)
        return before;
    VIRTUALFILE *requested = ShellFileWord(data->word3);
    if (!requested)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "VIRTUALFILE");
    char *filter = LoadFilter(kOpenFilter);
    if (!filter)
        return 0;
    char folder[kFileNameSize] = "", file[kFileNameSize] = "", title[kFileNameSize] = "";
    int32_t result = 0;
    if (ShellBookFolder(window, folder)) {
        OPENFILENAMEA ofn = BookDialogRequest(window, filter, 1, file, title, folder);
        if (GetOpenFileNameA(&ofn)) {
            QuietErrors quiet({90});
            result = RsSetFileNameText(requested, nullptr, Chosen(file)) ? PUMP_CONTINUE : 0;
        } else {
            result = DialogFailed();
        }
    }
    BookFreeString(filter);
    return result;
}

int32_t CALLBACK Book_ShowFileSaveDialog(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    int32_t before = BeforeDialog(window, false);
    if (before != PUMP_CONTINUE)
        return before;
    PBOOKINST inst = BookGetInstance(window);
    auto *record = reinterpret_cast<BOOKSAVERECORD *>(data->word3);
    if (!inst || !record || !record->target || !inst->hFile)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "save record");
    record->inst = inst;
    record->forSave = block->wParam == BOOK_CMD_FILESAVE ? 1 : 0;
    record->option = 1;
    if (!RsGetProtectionTexts(inst->hFile, record->texts))
        return 0;
    char folder[kFileNameSize] = "", file[kFileNameSize] = "", title[kFileNameSize] = "";
    if (inst->fUntitled) {
        if (!ShellBookFolder(window, folder))
            return 0;
    } else {
        std::string place, name;
        if (!NamedPlace(ShellOpenFile(inst), &place, &name))
            return 0;
        if (place.size() >= sizeof folder || name.size() >= sizeof file)
            return PlReportError(PL_ERROR_TOO_LONG, kFileNameSize);
        std::strcpy(folder, place.c_str());
        std::strcpy(file, name.c_str());
    }
    char *filter = LoadFilter(kSaveFilter);
    if (!filter)
        return 0;
    OPENFILENAMEA ofn = BookDialogRequest(window, filter, 2, file, title, folder);
    ofn.hInstance = g.hResources;
    ofn.Flags |= OFN_OVERWRITEPROMPT | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    ofn.lpfnHook = CommonFileSaveHookProc;
    ofn.lpTemplateName = MAKEINTRESOURCEA(kSaveTemplate);
    ofn.lCustData = reinterpret_cast<LPARAM>(record);
    int32_t result;
    if (GetSaveFileNameA(&ofn)) {
        block->lParam = reinterpret_cast<LPARAM>(record);
        // Another extension, or none, gets the book's own after it.
        std::string name = Chosen(file);
        if (!HasBookExtension(name.c_str()))
            name += std::string(".") + kExtension;
        result = RsSetFileNameText(record->target, nullptr, name.c_str()) ? PUMP_CONTINUE : 0;
    } else {
        result = DialogFailed();
    }
    BookFreeString(filter);
    return result;
}

UINT_PTR CALLBACK CommonFileOpenHookProcNoNames(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        if (HWND hidden = GetDlgItem(dialog, kHiddenControl))
            ShowWindow(hidden, SW_HIDE);
        States().push_back(DialogState{dialog, nullptr});
    } else if (message == WM_DESTROY) {
        DropState(dialog);
    } else if (message == WM_COMMAND && LOWORD(wParam) == kHelpButton) {
        PlShowDialogHelp(dialog);
        return 1;
    }
    return 0;
}

UINT_PTR CALLBACK CommonFileOpenHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without groupware databases the open dialog has no tabs.
    return CommonFileOpenHookProcNoNames(dialog, message, wParam, lParam);
}

UINT_PTR CALLBACK CommonFileSaveHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto *ofn = reinterpret_cast<OPENFILENAMEA *>(lParam);
        auto *record = ofn ? reinterpret_cast<BOOKSAVERECORD *>(ofn->lCustData) : nullptr;
        States().push_back(DialogState{dialog, record});
        if (HWND after = GetDlgItem(dialog, kTabAfterCombo))
            SetWindowPos(after, GetDlgItem(dialog, kOptionCombo), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        uint32_t option = 0;
        if (record && record->inst && record->inst->hFile && RsGetFileOption(record->inst->hFile, &option)) {
            record->option = option;
            SendDlgItemMessageA(dialog, kOptionCombo, CB_SETCURSEL, option ? 2 : 1, 0);
        }
        return 0;
    }
    case WM_DESTROY: {
        DialogState *state = FindState(dialog);
        LRESULT chosen = SendDlgItemMessageA(dialog, kOptionCombo, CB_GETCURSEL, 0, 0);
        if (state && state->record && (chosen == 1 || chosen == 2))
            state->record->option = chosen == 2 ? 1 : 0;
        DropState(dialog);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kHelpButton) {
            PlShowDialogHelp(dialog);
            return 1;
        }
        if (LOWORD(wParam) == kOptionCombo && HIWORD(wParam) == CBN_SELCHANGE &&
            SendDlgItemMessageA(dialog, kOptionCombo, CB_GETCURSEL, 0, 0) == 0)
            SendDlgItemMessageA(dialog, kOptionCombo, CB_SETCURSEL, 2, 0);
        if (LOWORD(wParam) == kProtectButton) {
            DialogState *state = FindState(dialog);
            if (state && state->record)
                RsProtectionTextsDialog(dialog, state->record->texts);
        }
        return 0;
    default:
        return 0;
    }
}
