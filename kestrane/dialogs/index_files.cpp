// The index-file editor of the database pages.
#include "kestrane/dialogs/index_files.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/paths_dialog.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/kernel/file.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

// The leading "..\" (or "../") of a name.
bool StartsWithParent(const std::string &name) {
    return name.size() >= 3 && name[0] == '.' && name[1] == '.' && IsPathSeparator(name[2]);
}

void RefusePath(const std::string &path) { ShowMessageById(kMsgIndexPathRefused, MB_ICONSTOP, path.c_str()); }

// The directory above base ("" when base is a root).
std::string ParentOf(const std::string &base) {
    const size_t cut = base.find_last_of("\\/");
    if (cut == std::string::npos || cut + 1 == base.size())
        return "";
    if (cut == 0)
        return base.substr(0, 1);
    if (base[cut - 1] == ':')
        return base.substr(0, cut + 1);
    return base.substr(0, cut);
}

void SelectIndexFile(HWND list, int index) { SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0); }

bool HasSelection(HWND list) { return SendMessageA(list, LB_GETCURSEL, 0, 0) >= 0; }

void AddIndexFiles(ADatabasePageState *state) {
    HWND pane = state->pane;
    HWND list = GetDlgItem(pane, kIndexFileList);
    if (!list)
        return;
    char result[kIndexPathRoom] = {};
    IndexFileRequest request;
    request.filter = LoadTextString(kIndexFileFilterText);
    request.defaultExtension = LoadTextString(kIndexFileExtensionText);
    if (!ChooseIndexFiles(result, request))
        return;
    std::vector<std::string> paths;
    if (!ComposeIndexFilePaths(result, &paths))
        return;
    LRESULT last = -1;
    for (const std::string &path : paths)
        last = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(path.c_str()));
    if (last >= 0)
        SelectIndexFile(list, int(last));
    EnableWindow(GetDlgItem(pane, kRemoveIndexFile), HasSelection(list));
}

void RemoveIndexFile(ADatabasePageState *state) {
    HWND pane = state->pane;
    HWND list = GetDlgItem(pane, kIndexFileList);
    const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    SendMessageA(list, LB_DELETESTRING, WPARAM(selected), 0);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (count > 0) {
        SelectIndexFile(list, int(selected < count ? selected : count - 1));
        return;
    }
    SendMessageA(pane, WM_NEXTDLGCTL, 0, 0);
    EnableWindow(GetDlgItem(pane, kRemoveIndexFile), FALSE);
}

} // namespace

int ChooseIndexFiles(char *result, const IndexFileRequest &request) {
    std::string filter = request.filter;
    for (char &c : filter)
        if (c == '|')
            c = '\0';
    filter.push_back('\0');
    OPENFILENAMEA file{};
    file.lStructSize = sizeof file;
    file.hwndOwner = GetMessageParentWindow();
    file.lpstrFilter = filter.c_str();
    file.lpstrFile = result;
    file.nMaxFile = DWORD(kIndexPathRoom - 1);
    file.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    file.Flags = OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (RunOpenFileNameDialog(&file))
        return 1;
    CommDlgExtendedError();
    return 0;
}

bool ComposeIndexFilePaths(const char *result, std::vector<std::string> *paths) {
    paths->clear();
    const std::string text = result ? result : "";
    const size_t blank = text.find(' ');
    if (blank == std::string::npos) {
        if (!text.empty())
            paths->push_back(text);
        return true;
    }
    const std::string directory = text.substr(0, blank);
    std::vector<std::string> names;
    for (size_t at = blank; at < text.size();) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            names.push_back(text.substr(at, end - at));
        at = end;
    }
    for (std::string name : names) {
        char full[kIndexPathRoom] = {};
        LPSTR part = nullptr;
        const DWORD n = GetFullPathNameA(directory.c_str(), sizeof full, full, &part);
        if (n == 0 || n >= sizeof full) {
            RefusePath(directory + "\\" + name);
            return false;
        }
        std::string base = full;
        while (StartsWithParent(name)) {
            base = ParentOf(base);
            if (base.empty()) {
                RefusePath(text);
                return false;
            }
            name.erase(0, 3);
        }
        const DWORD attributes = GetFileAttributesA(base.c_str());
        const std::string path = base + (IsPathSeparator(base.back()) ? "" : "\\") + name;
        if (path.size() >= kIndexPathRoom || attributes == INVALID_FILE_ATTRIBUTES ||
            !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            RefusePath(path);
            return false;
        }
        paths->push_back(path);
    }
    return true;
}

void FillIndexFileList(HWND pane, const std::string &names) {
    HWND list = GetDlgItem(pane, kIndexFileList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const char *p = names.c_str(); !names.empty() && *p; p += std::strlen(p) + 1)
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(p));
    if (!names.empty())
        SelectIndexFile(list, 0);
    EnableWindow(GetDlgItem(pane, kRemoveIndexFile), !names.empty());
}

int ReadIndexFileList(HWND pane, std::string *names) {
    HWND list = GetDlgItem(pane, kIndexFileList);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    std::string block;
    try {
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0);
            std::string name(size_t(length > 0 ? length : 0) + 1, '\0');
            SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(name.data()));
            name.resize(std::strlen(name.c_str()));
            block += name;
            block.push_back('\0');
        }
        if (!block.empty())
            block.push_back('\0');
    } catch (const std::bad_alloc &) {
        return -1;
    }
    names->swap(block);
    return 0;
}

void EnableIndexFileControls(ADatabasePageState *state, bool enabled) {
    HWND pane = state ? state->pane : HWND();
    if (!pane || !GetDlgItem(pane, kAddIndexFiles))
        return;
    HWND list = GetDlgItem(pane, kIndexFileList);
    EnableWindow(list, enabled);
    EnableWindow(GetDlgItem(pane, kAddIndexFiles), enabled);
    if (enabled)
        SelectIndexFile(list, 0);
    EnableWindow(GetDlgItem(pane, kRemoveIndexFile), enabled && HasSelection(list));
}

void IndexFileCommand(ADatabasePageState *state, int id, int notification) {
    HWND pane = state ? state->pane : HWND();
    if (!pane)
        return;
    HWND list = GetDlgItem(pane, kIndexFileList);
    switch (id) {
    case kAddIndexFiles:
        AddIndexFiles(state);
        break;
    case kRemoveIndexFile:
        RemoveIndexFile(state);
        break;
    case kIndexFileList:
        if (notification == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(pane, kRemoveIndexFile)))
            RemoveIndexFile(state);
        else if (notification == LBN_SELCHANGE)
            EnableWindow(GetDlgItem(pane, kRemoveIndexFile), IsWindowEnabled(list) && HasSelection(list));
        break;
    default:
        break;
    }
}
