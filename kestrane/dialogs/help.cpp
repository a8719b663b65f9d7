// Help through the help module.
#include "kestrane/dialogs/help.h"

#include <string>

#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/modules.h"
#include "kestrane/shell/textutil.h"
#include "platform/kernel/file.h"
#include "kestrane/winmgr/commands.h"
#include "platform/user/user.h"

namespace {

constexpr int kHelpModuleIndex = 19;
constexpr size_t kMaxPathChars = 260;
typedef int32_t (*WinHelpXFn)(uint32_t window, const char *helpFile, uint32_t command, uint32_t data);

struct HelpBinding {
    HMODULE module;
    WinHelpXFn winHelp = nullptr;
};

HelpBinding &Binding() {
    static HelpBinding binding;
    return binding;
}

} // namespace

bool HelpFileInstalled() {
    char folder[kMaxPathChars] = "";
    GetProgramDirectory(folder, sizeof folder);
    if (!folder[0])
        return false;
    const std::string path = std::string(folder) + kHelpFileName;
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ShowHelpTopic(uint32_t command, uint32_t context) { return ShowHelpFileTopic(kHelpFileName, command, context); }

bool ShowHelpFileTopic(const char *file, uint32_t command, uint32_t context) {
    HelpBinding &b = Binding();
    if (!b.winHelp) {
        if (!b.module)
            b.module = LoadHelperDll(kHelpModuleIndex);
        if (!b.module)
            return false;
        b.winHelp = reinterpret_cast<WinHelpXFn>(GetHelperProc(b.module, "WinHelpX"));
        if (!b.winHelp)
            return false;
    }
    b.winHelp(AppState().mainFrame.Value(), file, command, context);
    return true;
}

bool ShowContextHelp(uint32_t context) { return ShowHelpTopic(kHelpContextCommand, context); }

void RunHelpCommand(UINT, LPARAM) {
    HWND frame = AppState().mainFrame;
    HWND active = GetActiveWindow();
    uint32_t context = 0;
    if (active && active != frame && IsWindow(active))
        context = uint32_t(SendMessageA(active, kMsgHelpContextQuery, 0, 0));
    if (!context)
        context = MainFrameHelpContext();
    ShowContextHelp(context ? context : kGeneralHelpTopic);
}

void RegisterHelpCommand() { RegisterCommand(IDM_HELP_COMMAND, CommandEntry{RunHelpCommand, nullptr, nullptr}); }

void ReleaseHelpModule() {
    HelpBinding &b = Binding();
    if (b.module)
        FreeLibrary(b.module);
    b = HelpBinding{};
}
