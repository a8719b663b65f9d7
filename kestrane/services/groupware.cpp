#include "kestrane/services/groupware.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/message_box.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/commands.h"
#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "vlthnk3x/groupware_procs.h"

namespace {

// Slots of the table used here.
enum : int {
    kSlotStart = 1,
    kSlotStop = 2,
    kSlotServerList = 92,
    kSlotStatusText = 99,
    kSlotLock = 101,
    kSlotFree = 103,
    kSlotUnlock = 106,
    kSlotReplicate = 110,
};
constexpr uint32_t kStatusMask = 0x3fff;
constexpr size_t kStatusRoom = 256;
constexpr size_t kFileRoom = 100;
constexpr size_t kFileKept = 500;
constexpr size_t kReplicationResultSize = 78;
constexpr size_t kProgramRoom = 261;

struct LinkState {
    HMODULE module{};
    bool failed = false;
    std::unique_ptr<GroupwareProcTable> table;
    uint32_t version = 0;
    bool started = false;
};
LinkState &L() {
    static LinkState state;
    return state;
}

template <class... A> intptr_t Call(int slot, A... a) {
    const GroupwareProcTable *t = L().table.get();
    if (!t || slot < 1 || slot > kGroupwareSlotCount || !t->words[slot])
        return -1;
    auto entry = reinterpret_cast<intptr_t (*)(decltype(uintptr_t(a))...)>(t->words[slot]);
    return entry(uintptr_t(a)...);
}

uint32_t Low16(intptr_t status) { return uint32_t(status) & 0xFFFF; }

// The names of the server list (slot 92): a 16-bit count (its low byte
// used), the 16-bit lengths, then the names without terminators.
bool ServerNames(std::vector<std::string> *names) {
    uint16_t handle = 0;
    const uint32_t status = Low16(Call(kSlotServerList, uintptr_t(0), &handle));
    if (status != 0) {
        ReportGroupwareStatus(status);
        return false;
    }
    const auto *block = reinterpret_cast<const uint8_t *>(Call(kSlotLock, uintptr_t(handle)));
    if (block) {
        const size_t count = block[0];
        const uint8_t *lengths = block + 2;
        const char *text = reinterpret_cast<const char *>(lengths + 2 * count);
        for (size_t i = 0; i < count; ++i) {
            const size_t n = size_t(lengths[2 * i]) | (size_t(lengths[2 * i + 1]) << 8);
            names->emplace_back(text, n);
            text += n;
        }
        Call(kSlotUnlock, uintptr_t(handle));
    }
    Call(kSlotFree, uintptr_t(handle));
    return true;
}

INT_PTR CALLBACK ReplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class ReplicationDialog : public AModalDialog {
  public:
    ReplicationDialog(uint16_t o, std::string s, std::string f)
        : AModalDialog(kReplicationTemplate, ReplicationProc, HWND()), options(o), server(std::move(s)),
          file(std::move(f)) {
        helpContext = kReplicationTemplate;
    }
    BOOL OnInitDialog() override {
        AModalDialog::OnInitDialog();
        HWND servers = GetDlgItem(window, kReplicationServers);
        std::vector<std::string> names;
        if (ServerNames(&names)) {
            LRESULT chosen = 0;
            for (const std::string &name : names) {
                const LRESULT i = SendMessageA(servers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
                if (!server.empty() && name == server)
                    chosen = i;
            }
            SendMessageA(servers, CB_SETCURSEL, WPARAM(chosen), 0);
        }
        SendDlgItemMessageA(window, kReplicationFile, EM_LIMITTEXT, kFileRoom - 1, 0);
        if (!file.empty())
            SetDlgItemTextA(window, kReplicationFile, file.c_str());
        CheckDlgButton(window, kReplicationFirstBox, (options & 0x1) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(window, kReplicationSecondBox, (options & 0x2) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(window, kReplicationThirdBox, (options & 0x200) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(window, kReplicationFourthBox, (options & 0x400) ? BST_UNCHECKED : BST_CHECKED);
        return TRUE;
    }
    bool Checked(int id) const { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
    void OnOK() override {
        options = uint16_t((Checked(kReplicationThirdBox) ? 0x200 : 0) + (Checked(kReplicationFirstBox) ? 1 : 0) +
                           (Checked(kReplicationSecondBox) ? 2 : 0) + (Checked(kReplicationFourthBox) ? 0 : 0x400));
        HWND servers = GetDlgItem(window, kReplicationServers);
        const LRESULT at = SendMessageA(servers, CB_GETCURSEL, 0, 0);
        server.clear();
        if (at >= 0) {
            const LRESULT n = SendMessageA(servers, CB_GETLBTEXTLEN, WPARAM(at), 0);
            if (n >= 0) {
                std::string text(size_t(n) + 1, '\0');
                SendMessageA(servers, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text.data()));
                server = text.c_str();
            }
        }
        char buffer[kFileKept + 1] = {};
        GetDlgItemTextA(window, kReplicationFile, buffer, sizeof buffer);
        file = buffer;
        EndDialog(1);
    }

    uint16_t options;
    std::string server, file;
};

INT_PTR CALLBACK ReplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return HelpDialogProc(window, message, wParam, lParam);
}

// Stops the runtime a command started and unloads the bridge; the field
// exchange's link goes with it.
void EndCommand() {
    Call(kSlotStop);
    UnloadGroupwareBridge();
}

} // namespace

std::string GroupwareBridgeList(const std::string &setting) {
    std::string list = setting.substr(0, kBridgeListRoom);
    if (!list.empty() && list.back() != ';')
        list += ';';
    const std::string builtIn = kBuiltInBridges;
    list += builtIn.substr(0, kBridgeListRoom > list.size() ? kBridgeListRoom - list.size() : 0);
    return list.substr(0, kBridgeListRoom);
}

int32_t LoadGroupwareBridge() {
    LinkState &s = L();
    if (s.failed)
        return 0;
    if (s.table)
        return 1;
    char setting[kBridgeListRoom + 1] = {};
    ReadSettingString(kGroupwareSettingsSection, "ThunkDllList", "", setting, sizeof setting);
    const std::string list = GroupwareBridgeList(setting);
    char program[kProgramRoom] = {};
    GetProgramDirectory(program, sizeof program);
    GetGroupwareProcsFn entry = nullptr;
    HMODULE module{};
    size_t start = 0;
    while (start < list.size() && !entry) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string name = list.substr(start, end - start);
        start = end + 1;
        // Only bridges of the program folder: a name with a folder of its
        // own, or none, is passed over.
        if (name.empty() || name.find_first_of("/\\:") != std::string::npos || !*program)
            continue;
        module = LoadLibraryA((std::string(program) + name).c_str());
        if (!module) {
            SetLastError(0);
            continue;
        }
        entry = reinterpret_cast<GetGroupwareProcsFn>(GetProcAddress(module, kGroupwareProcsEntry));
        if (!entry) {
            FreeLibrary(module);
            module = HMODULE();
        }
    }
    if (entry) {
        auto table = std::make_unique<GroupwareProcTable>();
        std::memset(table.get(), 0, sizeof *table);
        if (entry(table.get()) == 0) {
            s.module = module;
            s.table = std::move(table);
            s.version = uint32_t(s.table->words[0]);
            return 1;
        }
    }
    if (module)
        FreeLibrary(module);
    s.failed = true;
    return 0;
}

void UnloadGroupwareBridge() {
    LinkState &s = L();
    if (s.module)
        FreeLibrary(s.module);
    s.module = HMODULE();
    s.table.reset();
    s.started = false; // the exchange starts the runtime again when it needs it
}

int32_t EnsureGroupwareLink() {
    LinkState &s = L();
    if (s.started && s.table)
        return 1;
    if (!LoadGroupwareBridge())
        return 0;
    const uint32_t status = Low16(Call(kSlotStart));
    s.version = uint32_t(s.table->words[0]);
    if (status != 0)
        return 0;
    s.started = true;
    return 1;
}

void CloseGroupwareLink() {
    if (L().started && L().table)
        Call(kSlotStop);
    UnloadGroupwareBridge();
    L() = LinkState{};
}

int32_t ReportGroupwareStatus(uint32_t status) {
    if (status == 0)
        return 0;
    char text[kStatusRoom] = {};
    Call(kSlotStatusText, uintptr_t(0), uintptr_t(status & kStatusMask), text, uintptr_t(kStatusRoom - 1));
    text[kStatusRoom - 1] = 0;
    const std::string caption = LoadTextString(kGroupwareCaption);
    ShowAppMessageBox(GetActiveWindow(), text, caption.c_str(), MB_ICONINFORMATION, 0);
    return 1;
}

const GroupwareProcTable *GroupwareTable() { return L().table.get(); }
uint32_t GroupwareTableVersion() { return L().version; }

int32_t RunReplication(uint32_t options, int32_t showDialog, std::string *server, std::string *file) {
    const uint16_t o = uint16_t(options);
    WaitCursorOn();
    if (!LoadGroupwareBridge() || ReportGroupwareStatus(Low16(Call(kSlotStart)))) {
        WaitCursorOff();
        return 0;
    }
    WaitCursorOff();
    ReplicationDialog dialog(o, server ? *server : std::string(), file ? *file : std::string());
    int32_t result = 0;
    bool chosen = false;
    if (uint16_t(showDialog)) {
        if (dialog.DoModal() == 1) {
            chosen = true;
            result = int32_t(dialog.options) + int32_t(kReplicationChosen);
            if (server)
                *server = dialog.server;
            if (file)
                *file = dialog.file;
        }
    }
    WaitCursorOn();
    if (!uint16_t(showDialog) || (chosen && !server)) {
        // The caller's texts when the dialog was not shown, else its choices.
        const std::string useServer = chosen ? dialog.server : (server ? *server : std::string());
        const std::string useFile = chosen ? dialog.file : (file ? *file : std::string());
        const uint16_t useOptions = chosen ? dialog.options : o;
        uint8_t outcome[kReplicationResultSize] = {};
        const uint32_t status = Low16(Call(kSlotReplicate, "", useServer.c_str(), uintptr_t(useOptions), uintptr_t(1),
                                           useFile.c_str(), uintptr_t(0), outcome));
        const int32_t reported = ReportGroupwareStatus(status);
        ShowMessageById(reported ? kMsgReplicationFailed : kMsgReplicationDone, MB_OK | MB_ICONINFORMATION);
    }
    WaitCursorOff();
    WaitCursorOn();
    EndCommand();
    WaitCursorOff();
    return result;
}

int32_t RunGroupwareCommand() { return RunReplication(kReplicationMenuOptions, 1, nullptr, nullptr) & 0xFFFF; }

void RegisterGroupwareCommands() {
    L() = LinkState{};
    RegisterCommand(IDM_GROUPWARE_REPLICATE, CommandEntry{[](UINT, LPARAM) { RunGroupwareCommand(); },
                                                          [](UINT) { return LoadGroupwareBridge() == 1; }, nullptr});
}
