// The File menu's commands.
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/file_commands.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/user/commdlg.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kDocumentFilter = "Kestrane documents (*.ksr)\0*.ksr\0All files (*.*)\0*.*\0";

void FileOpen(UINT, LPARAM) {
    char path[MAX_PATH + 1] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = AppState().mainFrame;
    ofn.lpstrFilter = kDocumentFilter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    BOOL (*run)(OPENFILENAMEA *) = WindowHooks().runOpenFileDialog;
    if (run ? run(&ofn) : GetOpenFileNameA(&ofn))
        OpenDocumentFile(path);
}

HWND ActiveChild() {
    HWND client = AppState().mdiClient;
    return client ? HWND::FromValue(uint32_t(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))) : HWND();
}

bool HasActiveChild(UINT) { return bool(ActiveChild()); }

void FileClose(UINT, LPARAM) {
    if (HWND child = ActiveChild())
        SendMessageA(child, WM_CLOSE, 0, 0);
}

void FileExit(UINT, LPARAM) {
    if (HWND frame = AppState().mainFrame)
        PostMessageA(frame, WM_CLOSE, 0, 0);
}

void FileRecent(UINT id, LPARAM) {
    char path[MAX_PATH + 1];
    if (ReadRecentFileEntry(int(id - IDM_RECENT_FIRST), path, sizeof path))
        OpenDocumentFile(path);
}

} // namespace

void RegisterFileCommands() {
    RegisterCommand(IDM_FILE_OPEN, {FileOpen, nullptr, nullptr});
    RegisterCommand(IDM_FILE_CLOSE, {FileClose, HasActiveChild, nullptr});
    RegisterCommand(IDM_FILE_EXIT, {FileExit, nullptr, nullptr});
    for (UINT id = IDM_RECENT_FIRST; id <= IDM_RECENT_LAST; ++id)
        RegisterCommand(id, {FileRecent, nullptr, nullptr});
}
