// ZVNETO01 stand-in: the remote location is a folder named in its settings
// ("zvneto01.ini", [Network] Folder; by default "network" under the data
// directory, made at NETInit). NETAvailable answers 0 only while that folder exists; NETOpen
// lets the user choose one of its files of the offered types and copies it
// into the working directory; NETSaveAs copies a local file there under the
// name the user gives; NETOptions edits the folder. No transport.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/api.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvneto01/zvneto01.h"

namespace {

constexpr const char *kSettingsFile = "zvneto01.ini";
constexpr const char *kSection = "Network";
constexpr const char *kFolderKey = "Folder";
constexpr size_t kPathRoom = 260;
constexpr size_t kTypeListRoom = 256;
constexpr char kTypeSeparator = '\x01';

// Controls of the stand-in's dialogs.
enum : uint16_t { kNetList = 100, kNetName = 101, kNetClassButton = 0x80, kNetClassEdit = 0x81, kNetClassList = 0x83 };

struct NetState {
    NetHelpCallBackProc help = nullptr;
    bool ready = false;
};
NetState &S() {
    static NetState state;
    return state;
}

std::string Folder() {
    const std::string fallback = KstDataDir() + "/network";
    char buffer[kPathRoom] = {};
    GetPrivateProfileStringA(kSection, kFolderKey, fallback.c_str(), buffer, sizeof buffer, kSettingsFile);
    std::string folder = buffer;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

bool IsFolder(const std::string &path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The patterns (".KST") of a type list.
std::vector<std::string> Patterns(NetTypeListCallBackProc types) {
    std::vector<std::string> out;
    if (!types)
        return out;
    char list[kTypeListRoom] = {};
    uint16_t index = 0;
    types(nullptr, list, nullptr, &index);
    list[kTypeListRoom - 1] = 0;
    std::vector<std::string> parts;
    std::string part;
    for (const char *p = list; *p; ++p) {
        if (*p == kTypeSeparator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    parts.push_back(part);
    for (size_t i = 1; i < parts.size(); i += 2)
        out.push_back(parts[i]);
    return out;
}

bool EndsWithNoCase(const std::string &name, const std::string &tail) {
    if (tail.size() > name.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char a = name[name.size() - tail.size() + i], b = tail[i];
        if (a >= 'a' && a <= 'z')
            a = char(a - 32);
        if (b >= 'a' && b <= 'z')
            b = char(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

// A dialog template in memory: title, then items one under the other.
struct Item {
    uint16_t ordinal;
    std::string text;
    uint16_t id;
    uint32_t style;
    int height;
};
std::vector<uint8_t> TemplateBytes(const char *title, const std::vector<Item> &items) {
    std::vector<uint8_t> t;
    auto u16 = [&t](uint16_t v) {
        t.push_back(uint8_t(v));
        t.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    };
    auto text = [&](const std::string &s) {
        for (char c : s)
            u16(uint8_t(c));
        u16(0);
    };
    constexpr int kWidth = 200, kGap = 4;
    int height = kGap;
    for (const Item &item : items)
        height += item.height + kGap;
    u32(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    u32(0);
    u16(uint16_t(items.size()));
    for (int v : {0, 0, kWidth, height})
        u16(uint16_t(v));
    u16(0);
    u16(0);
    text(title);
    int y = kGap;
    for (const Item &item : items) {
        while (t.size() % 4)
            t.push_back(0);
        u32(WS_CHILD | WS_VISIBLE | WS_TABSTOP | item.style);
        u32(0);
        for (int v : {4, y, kWidth - 8, item.height})
            u16(uint16_t(v));
        y += item.height + kGap;
        u16(item.id);
        u16(0xFFFF);
        u16(item.ordinal);
        text(item.text);
        u16(0);
    }
    return t;
}

// What a dialog shows and gives back.
struct Exchange {
    std::vector<std::string> choices; // the list (open)
    std::string text;                 // the entry field (save, options)
    bool list = false;
};

// The exchange of the dialog shown (they are modal, one at a time).
Exchange *g_exchange = nullptr;

INT_PTR CALLBACK NetDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    Exchange *x = g_exchange;
    switch (message) {
    case WM_INITDIALOG:
        if (!x)
            return TRUE;
        if (x->list) {
            for (const std::string &c : x->choices)
                SendDlgItemMessageA(dialog, kNetList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.c_str()));
            SendDlgItemMessageA(dialog, kNetList, LB_SETCURSEL, 0, 0);
        } else {
            SetDlgItemTextA(dialog, kNetName, x->text.c_str());
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && x) {
            if (x->list) {
                const LRESULT at = SendDlgItemMessageA(dialog, kNetList, LB_GETCURSEL, 0, 0);
                if (at < 0 || size_t(at) >= x->choices.size())
                    return TRUE;
                x->text = x->choices[size_t(at)];
            } else {
                char buffer[kPathRoom] = {};
                GetDlgItemTextA(dialog, kNetName, buffer, sizeof buffer);
                x->text = buffer;
            }
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

bool RunDialog(HWND owner, const char *title, Exchange *x) {
    std::vector<Item> items;
    if (x->list)
        items.push_back({kNetClassList, "", kNetList, LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 80});
    else
        items.push_back({kNetClassEdit, "", kNetName, ES_AUTOHSCROLL | WS_BORDER, 12});
    items.push_back({kNetClassButton, "OK", IDOK, BS_DEFPUSHBUTTON, 14});
    items.push_back({kNetClassButton, "Cancel", IDCANCEL, BS_PUSHBUTTON, 14});
    const std::vector<uint8_t> bytes = TemplateBytes(title, items);
    if (g_exchange)
        return false;
    g_exchange = x;
    const bool ok = DialogBoxIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), owner,
                                            NetDialogProc, 0) == IDOK;
    g_exchange = nullptr;
    return ok;
}

// The last component of a name across both separators; empty for "." and
// "..", so that a name never leads out of a folder.
std::string LastComponent(const std::string &name) {
    const size_t slash = name.find_last_of("/\\");
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    return last == "." || last == ".." ? std::string() : last;
}

void CopyText(char *target, size_t room, const std::string &text) {
    if (!target || room == 0)
        return;
    std::snprintf(target, room, "%s", text.c_str());
}

} // namespace

KST_API int32_t NETInit(const char *, NetHelpCallBackProc help) {
    // The default location is made on first use; a folder the settings
    // name is the user's to make.
    char configured[kPathRoom] = {};
    GetPrivateProfileStringA(kSection, kFolderKey, "", configured, sizeof configured, kSettingsFile);
    if (!*configured && !IsFolder(Folder()))
        CreateDirectoryA(Folder().c_str(), nullptr);
    S().help = help;
    S().ready = true;
    return 0;
}

KST_API void NETClean() { S() = NetState{}; }

KST_API int32_t NETAvailable() { return S().ready && IsFolder(Folder()) ? 0 : kNetNoLocation; }

KST_API int32_t NETOpen(HWND owner, char *remote, int32_t remoteSize, char *local, int32_t localSize, char *, int32_t,
                        uint16_t *result, NetTypeListCallBackProc types, int32_t) {
    if (NETAvailable() != 0 || !local || localSize <= 0)
        return kNetNoLocation;
    const std::string folder = Folder();
    const std::vector<std::string> patterns = Patterns(types);
    Exchange x;
    x.list = true;
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA((folder + "/*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            bool wanted = patterns.empty();
            for (const std::string &p : patterns)
                wanted = wanted || EndsWithNoCase(name, p);
            if (wanted)
                x.choices.push_back(name);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    if (!RunDialog(owner, "Open from the Network", &x))
        return kNetCancelled;
    const std::string name = LastComponent(x.text);
    if (name.empty())
        return kNetCancelled;
    // The working directory comes in the local buffer; the copy gets a
    // name of its own there, which the program moves to its place.
    std::string working(local, strnlen(local, size_t(localSize)));
    char retrieved[kPathRoom] = {};
    if (!GetTempFileNameA(working.c_str(), "NET", 0, retrieved))
        return kNetCopyFailed;
    if (!CopyFileA((folder + "/" + name).c_str(), retrieved, FALSE)) {
        DeleteFileA(retrieved);
        return kNetCopyFailed;
    }
    CopyText(local, size_t(localSize), retrieved);
    CopyText(remote, size_t(remoteSize), folder + "/" + name);
    if (result)
        *result = 0;
    return 0;
}

KST_API int32_t NETSaveAs(HWND owner, char *remote, int32_t remoteSize, char *local, char *,
                          NetTypeListCallBackProc types, NetSaveCallBackProc save, int32_t) {
    if (NETAvailable() != 0 || !local)
        return kNetNoLocation;
    (void)types;
    std::string file = local;
    const std::string offered = local + file.size() + 1;
    Exchange x;
    x.text = LastComponent(file);
    if (x.text.empty())
        x.text = offered;
    if (!RunDialog(owner, "Store on the Network", &x))
        return kNetCancelled;
    const std::string name = LastComponent(x.text);
    if (name.empty())
        return kNetCancelled;
    const std::string target = Folder() + "/" + name;
    if (save) {
        char path[kPathRoom] = {};
        CopyText(path, sizeof path, file);
        char *list = nullptr;
        if (!save(path, nullptr, nullptr, nullptr, &list, target.c_str()))
            return kNetCopyFailed;
        if (*path)
            file = path;
    }
    if (!CopyFileA(file.c_str(), target.c_str(), FALSE))
        return kNetCopyFailed;
    CopyText(remote, size_t(remoteSize), target);
    return 0;
}

KST_API int32_t NETOptions(HWND owner) {
    Exchange x;
    x.text = Folder();
    if (!RunDialog(owner, "Network Folder", &x))
        return kNetCancelled;
    return WritePrivateProfileStringA(kSection, kFolderKey, x.text.c_str(), kSettingsFile) ? 0 : kNetCopyFailed;
}

// Bound by the program and never called: they answer "not done".
KST_API int32_t NETRetrieveFile() { return kNetCancelled; }
KST_API int32_t NETStoreMultipleFiles() { return kNetCancelled; }
KST_API int32_t NETBrowse() { return kNetCancelled; }
KST_API int32_t NETBrowseDirectory() { return kNetCancelled; }
KST_API int32_t NETCloseBrowseDirectory() { return kNetCancelled; }
