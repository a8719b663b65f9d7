#include "kestrane/services/net_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/datadlg/saveas.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/help.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/modules.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvneto01/zvneto01.h"

namespace {

constexpr size_t kRemoteRoom = 260;
constexpr size_t kLocalRoom = 780;
constexpr size_t kPathRoom = 344;
constexpr uint32_t kOptionAttach = 0x2;
constexpr uint32_t kOptionSettled = 0x4;
constexpr uint32_t kHighRequested = 0x4000;
constexpr uint32_t kHighSecondChoice = 0x8000;
constexpr uint32_t kKindDocumentOnly = 5;
constexpr uint32_t kKindMask = 0x3FFF;
constexpr int kHelpTopicFirst = 4900, kHelpTopicLast = 4905;

// The document list and its size as handed to the library.
constexpr char kDocumentTypes[] = "Zorva Kestrane (*.KST)\x01.KST\x01Zorva Kestrane (*.KSR)\x01.KSR";
static_assert(sizeof kDocumentTypes == 56);

struct NetState {
    HMODULE library{};
    NETInitProc init = nullptr;
    NETCleanProc clean = nullptr;
    NETAvailableProc available = nullptr;
    NETOpenProc open = nullptr;
    NETSaveAsProc saveAs = nullptr;
    NETOptionsProc options = nullptr;
    NETOtherProc others[5] = {};
    char remote[kRemoteRoom] = {};
    char local[kLocalRoom] = {};
    char further[kRemoteRoom] = {};
    int32_t documentKst = 1; // 1: the document in transfer is of kind KST
};
NetState &S() {
    static NetState state;
    return state;
}

HWND MainWindow() { return AppState().mainFrame; }

bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The library from the process, else from the program folder; no message
// when it is missing (the command-state routine asks often).
HMODULE FindLibrary() {
    const char *name = HelperDllName(kNetModuleIndex);
    if (HMODULE loaded = GetModuleHandleA(name))
        return loaded;
    char program[261] = {};
    GetProgramDirectory(program, sizeof program);
    if (*program)
        if (HMODULE m = LoadLibraryA((std::string(program) + name).c_str()))
            return m;
    return LoadLibraryA(name);
}

// Removes the directory and the files in it.
void RemoveDirectoryWithFiles(const std::string &dir) {
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != ".." && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((dir + "\\" + name).c_str());
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    RemoveDirectoryA(dir.c_str());
}

bool Ready() { return LoadNetLibrary() && S().available() == 0; }

INT_PTR CALLBACK NetSaveOptionsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class NetSaveOptionsDialog : public AModalDialog {
  public:
    explicit NetSaveOptionsDialog(uint32_t f)
        : AModalDialog(kNetSaveOptionsTemplate, NetSaveOptionsProc, HWND()), flags(f) {
        helpContext = kNetSaveOptionsTemplate;
    }
    BOOL OnInitDialog() override {
        AModalDialog::OnInitDialog();
        CheckRadioButton(window, kNetSaveFirstChoice, kNetSaveSecondChoice, kNetSaveFirstChoice);
        CheckDlgButton(window, kNetSaveKindBox, (flags & kOptionAttach) ? BST_CHECKED : BST_UNCHECKED);
        Fill();
        const uint32_t kind = (flags >> 16) & kKindMask;
        HWND kinds = GetDlgItem(window, kNetSaveKinds);
        for (LRESULT i = 0, n = SendMessageA(kinds, CB_GETCOUNT, 0, 0); i < n; ++i)
            if (uint32_t(SendMessageA(kinds, CB_GETITEMDATA, WPARAM(i), 0)) == kNetKindBase - kind)
                SendMessageA(kinds, CB_SETCURSEL, WPARAM(i), 0);
        EnableKinds();
        return TRUE;
    }
    void Fill() {
        HWND kinds = GetDlgItem(window, kNetSaveKinds);
        const LRESULT at = SendMessageA(kinds, CB_GETCURSEL, 0, 0);
        const LRESULT kept = at >= 0 ? SendMessageA(kinds, CB_GETITEMDATA, WPARAM(at), 0) : -1;
        SendMessageA(kinds, CB_RESETCONTENT, 0, 0);
        for (int32_t id = kNetKindFirstString; id <= kNetKindLastString; ++id) {
            const std::string text = LoadTextString(id);
            const LRESULT i = SendMessageA(kinds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SendMessageA(kinds, CB_SETITEMDATA, WPARAM(i), LPARAM(id));
            if (id == kept)
                SendMessageA(kinds, CB_SETCURSEL, WPARAM(i), 0);
        }
    }
    void EnableKinds() {
        EnableWindow(GetDlgItem(window, kNetSaveKinds), IsDlgButtonChecked(window, kNetSaveKindBox) == BST_CHECKED);
    }
    void OnOK() override {
        uint32_t low = (flags & 0xFFFF) | kOptionSettled;
        uint32_t high = kHighRequested;
        if (IsDlgButtonChecked(window, kNetSaveSecondChoice) == BST_CHECKED)
            high |= kHighSecondChoice;
        HWND kinds = GetDlgItem(window, kNetSaveKinds);
        const LRESULT at = SendMessageA(kinds, CB_GETCURSEL, 0, 0);
        if (IsDlgButtonChecked(window, kNetSaveKindBox) == BST_CHECKED && at >= 0)
            high |= uint32_t(kNetKindBase - SendMessageA(kinds, CB_GETITEMDATA, WPARAM(at), 0)) & kKindMask;
        else
            high |= kKindDocumentOnly;
        if (!(low & kOptionAttach))
            high = 0;
        flags = (high << 16) | low;
        EndDialog(1);
    }

    uint32_t flags;
};

NetSaveOptionsDialog *g_options = nullptr;

INT_PTR CALLBACK NetSaveOptionsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && g_options && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kNetSaveKindBox:
            g_options->EnableKinds();
            return TRUE;
        case kNetSaveFirstChoice:
        case kNetSaveSecondChoice:
            CheckRadioButton(window, kNetSaveFirstChoice, kNetSaveSecondChoice, LOWORD(wParam));
            g_options->Fill();
            return TRUE;
        default:
            break;
        }
    }
    return HelpDialogProc(window, message, wParam, lParam);
}

} // namespace

std::string NetFileName(const std::string &remote) {
    const size_t slash = remote.find_last_of("/\\");
    std::string name = slash == std::string::npos ? remote : remote.substr(slash + 1);
    if (name == "." || name == "..")
        name.clear();
    return name;
}

int32_t LoadNetLibrary() {
    NetState &s = S();
    if (s.library)
        return 1;
    HMODULE library = FindLibrary();
    if (!library)
        return 0;
    auto bind = [library](const char *name) { return GetProcAddress(library, name); };
    s.init = reinterpret_cast<NETInitProc>(bind("NETInit"));
    s.clean = reinterpret_cast<NETCleanProc>(bind("NETClean"));
    s.available = reinterpret_cast<NETAvailableProc>(bind("NETAvailable"));
    s.open = reinterpret_cast<NETOpenProc>(bind("NETOpen"));
    s.saveAs = reinterpret_cast<NETSaveAsProc>(bind("NETSaveAs"));
    s.options = reinterpret_cast<NETOptionsProc>(bind("NETOptions"));
    const char *others[] = {"NETRetrieveFile", "NETStoreMultipleFiles", "NETBrowse", "NETBrowseDirectory",
                            "NETCloseBrowseDirectory"};
    for (size_t i = 0; i < 5; ++i)
        s.others[i] = reinterpret_cast<NETOtherProc>(bind(others[i]));
    // NETRetrieveFile (0) and NETBrowse (2) are required although unused.
    if (!s.init || !s.clean || !s.available || !s.open || !s.saveAs || !s.options || !s.others[0] || !s.others[2]) {
        ShowMessageById(kMsgNetEntryMissing, MB_OK | MB_ICONSTOP);
        FreeLibrary(library);
        return 0;
    }
    if (s.init(LanguageCode(), NetHelpCallBack) != 0) {
        FreeLibrary(library);
        return 0;
    }
    s.library = library;
    return 1;
}

void UnloadNetLibrary() {
    NetState &s = S();
    if (!s.library)
        return;
    s.clean();
    FreeLibrary(s.library);
    s = NetState{};
}

int32_t ShowNetOptions() {
    if (!LoadNetLibrary())
        return 0;
    const int32_t available = S().available();
    return available == 0 ? S().options(MainWindow()) : available;
}

int32_t OpenNetworkFile() {
    if (!Ready())
        return kNetUnavailable;
    NetState &s = S();
    char work[kPathRoom] = {};
    GetWorkDirectory(work, sizeof work);
    std::string working = work;
    if (working.empty())
        return kNetUnavailable; // never the root folder
    if (working.back() != '\\' && working.back() != '/')
        working += '\\';
    std::snprintf(s.local, sizeof s.local, "%s", working.c_str());
    s.documentKst = 1;
    uint16_t result = 0;
    if (s.open(MainWindow(), s.remote, int32_t(sizeof s.remote), s.local, int32_t(sizeof s.local), s.further,
               int32_t(sizeof s.further), &result, NetTypeListCallBack, 1) != 0)
        return kNetUnavailable;
    const std::string retrieved(s.local, strnlen(s.local, sizeof s.local));
    const std::string name = NetFileName(std::string(s.remote, strnlen(s.remote, sizeof s.remote)));
    if (name.empty()) {
        DeleteFileA(retrieved.c_str());
        return kNetUnavailable;
    }
    std::string target = working + name;
    if (!Exists(target)) {
        if (!CopyFileA(retrieved.c_str(), target.c_str(), TRUE)) {
            DeleteFileA(retrieved.c_str());
            return kNetUnavailable;
        }
        DeleteFileA(retrieved.c_str());
    } else {
        // The name is taken: an "INT" name of its own, with the document's
        // extension in place of "tmp".
        char temp[kPathRoom] = {};
        if (!GetTempFileNameA(working.c_str(), "INT", 0, temp)) {
            DeleteFileA(retrieved.c_str());
            return kNetUnavailable;
        }
        if (name.back() == 'R')
            s.documentKst = 0;
        std::string renamed = temp;
        const size_t dot = renamed.find_last_of('.');
        if (dot != std::string::npos && lstrcmpiA(renamed.c_str() + dot + 1, "tmp") == 0)
            renamed = renamed.substr(0, dot + 1) + (s.documentKst ? "KST" : "KSR");
        const bool copied = CopyFileA(retrieved.c_str(), renamed.c_str(), FALSE);
        DeleteFileA(retrieved.c_str());
        if (renamed != temp)
            DeleteFileA(temp);
        if (!copied)
            return kNetUnavailable;
        ShowMessageById(kMsgNetFileRenamed, MB_OK | MB_ICONINFORMATION, target.c_str(), renamed.c_str());
        target = renamed;
    }
    return SendMessageA(MainWindow(), kMsgOpenDocument, 0, reinterpret_cast<LPARAM>(target.c_str())) != 0
               ? 0
               : kNetUnavailable;
}

uint32_t RunNetSaveOptionsDialog(uint32_t flags) {
    if (g_options)
        return flags;
    NetSaveOptionsDialog dialog(flags);
    g_options = &dialog;
    const INT_PTR result = dialog.DoModal();
    g_options = nullptr;
    return result == 1 ? dialog.flags : flags;
}

int32_t SaveDocumentToNetwork() {
    if (!Ready())
        return kNetUnavailable;
    NetState &s = S();
    s.remote[0] = 0;
    s.further[0] = 0;
    DocumentData *d = Doc();
    ADocumentFile *doc = d ? FindOpenDocument(d->join) : nullptr;
    if (!doc)
        return kNetUnavailable;
    const HWND viewWindow = d->window;
    const uint32_t stored = doc->settings.saveOptionWord;
    const uint32_t oldHigh = stored >> 16;
    const uint32_t low = ((stored & 0xFFFF) | kOptionAttach) & ~kOptionSettled;
    const uint32_t high = oldHigh | kHighRequested | ((oldHigh & kKindDocumentOnly) == kKindDocumentOnly ? 5 : 1);
    const uint32_t chosen = RunNetSaveOptionsDialog((high << 16) | low);
    if (!(chosen & kOptionSettled)) {
        ActivateDocumentWindow(viewWindow);
        return kNetUnavailable;
    }
    const uint16_t kind = uint16_t(chosen >> 16);
    s.documentKst = (kind & kKindDocumentOnly) == kKindDocumentOnly ? 0 : 1;
    // A directory of our own, removed with what the save left in it.
    char dir[kPathRoom] = {};
    if (!KstCreateTempDirectory("INT", dir, sizeof dir))
        return kNetUnavailable;
    std::string name = NetFileName(doc->path);
    if (name.empty())
        name = LoadTextString(kTextUntitledName) + LoadTextString(kTextDocumentExtension);
    char target[kPathRoom] = {};
    std::snprintf(target, sizeof target, "%s\\%s", dir, name.c_str());
    int32_t result = kNetUnavailable;
    if (SaveDocumentAs(doc, target, nullptr, kind, 0) == 1) {
        const std::string saved = target;
        std::string base = NetFileName(saved);
        const size_t dot = base.find_last_of('.');
        if (dot != std::string::npos)
            base.resize(dot);
        std::memset(s.local, 0, sizeof s.local);
        if (saved.size() + 1 + base.size() + 1 <= sizeof s.local) {
            std::memcpy(s.local, saved.c_str(), saved.size());
            std::memcpy(s.local + saved.size() + 1, base.c_str(), base.size());
            if (s.saveAs(MainWindow(), s.remote, int32_t(sizeof s.remote), s.local, s.further, NetTypeListCallBack,
                         NetSaveCallBack, kNetSaveDocuments) == 0)
                result = 0;
        }
    }
    RemoveDirectoryWithFiles(dir);
    return result;
}

uint16_t NetTypeListCallBack(void *, char *buffer, void *, uint16_t *index) {
    if (buffer)
        std::memcpy(buffer, kDocumentTypes, sizeof kDocumentTypes);
    if (index)
        *index = S().documentKst ? 0 : 1;
    return 1;
}

uint16_t NetSaveCallBack(char *, void *, void *, void *, char **, const char *) { return 1; }

uint16_t NetHelpCallBack(uint16_t topic) {
    constexpr uint32_t kHelpContext = 1, kHelpContents = 3;
    if (topic >= kHelpTopicFirst && topic <= kHelpTopicLast)
        ShowHelpTopic(kHelpContext, topic);
    else
        ShowHelpTopic(kHelpContents, 0);
    return 1;
}

void RegisterNetCommands() {
    RegisterCommand(IDM_NET_OPEN, CommandEntry{[](UINT, LPARAM) { OpenNetworkFile(); },
                                               [](UINT) { return LoadNetLibrary() == 1; }, nullptr});
    RegisterCommand(IDM_NET_SAVE, CommandEntry{[](UINT, LPARAM) { SaveDocumentToNetwork(); },
                                               [](UINT) { return Doc() && LoadNetLibrary() == 1; }, nullptr});
    RegisterCommand(IDM_NET_OPTIONS, CommandEntry{[](UINT, LPARAM) { ShowNetOptions(); }, nullptr, nullptr});
    TableSourceServices().openNetworkFile = [](HWND) { return OpenNetworkFile(); };
    TableSourceServices().saveDocumentToNetwork = [](HWND) { return SaveDocumentToNetwork(); };
}
