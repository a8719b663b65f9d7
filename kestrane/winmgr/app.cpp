// The application object and its idle work.
#include "kestrane/winmgr/app.h"

#include <cstdio>
#include <cstdlib>

#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/winmgr_private.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/user/accel.h"
#include "platform/user/user.h"

FW_IMPLEMENT_RUNTIME_CLASS(AApplication, FwApp, 0xFFFF, FW_NOT_CREATABLE)

namespace {

// The order in which OnIdle serves requests (the palette and the command
// states come after the bars).
const IdleRequest kIdleOrder[] = {
    kIdleMenuBar,        kIdleIconStates,     kIdleDrawingBarStates, kIdleCreateStatusBar, kIdleStatusBar,
    kIdleToolBarRestore, kIdleShowDrawingBar, kIdlePaletteRefresh,   kIdleCommandStates,   kIdleAddFieldList,
};

int BitNumber(uint32_t bit) {
    int n = 0;
    while (bit > 1) {
        bit >>= 1;
        ++n;
    }
    return n;
}

void ServeDefault(IdleRequest request) {
    if (request == kIdleToolBarRestore) {
        HWND frame = AppState().mainFrame;
        if (frame && IsWindow(frame))
            SendMessageA(frame, WM_COMMAND, IDM_TOGGLE_ICON_BARS, 0);
    }
}

} // namespace

WinMgrState &WinMgr() {
    static WinMgrState state;
    return state;
}

ApplicationIdleHooks &IdleHooks() { return WinMgr().idleHooks; }

namespace {
constexpr int32_t kCommandPromptSetting = 591;
} // namespace

uint16_t GetCommandPromptSwitch() {
    AApplication *app = GetApplication();
    if (app->commandPromptSwitch < 0)
        app->commandPromptSwitch = ReadIniInt(kCommandPromptSetting, 1) != 0 ? 1 : 0;
    return uint16_t(app->commandPromptSwitch);
}

void SetCommandPromptSwitch(uint16_t on) { GetApplication()->commandPromptSwitch = on; }

AApplication::AApplication() : FwApp("Kestrane") {
    if (const char *file = std::getenv("KESTRANE_IDLE_FILE"))
        idleFile_ = file;
}

AApplication::~AApplication() {
    if (WinMgr().app == this)
        WinMgr().app = nullptr;
}

AApplication *GetApplication() {
    WinMgrState &s = WinMgr();
    if (!s.app)
        s.app = new AApplication;
    return s.app;
}

AApplication *ExistingApplication() { return WinMgr().app; }

void DestroyApplication() {
    WinMgrState &s = WinMgr();
    delete s.app;
    s.app = nullptr;
}

void AApplication::SetToolBarUpdatePending(bool on) {
    if (on)
        requests_ |= kIdleShowDrawingBar;
    else
        requests_ &= ~uint32_t(kIdleShowDrawingBar);
}

bool AApplication::SetPaletteKeyFlag(bool on) {
    bool previous = paletteTakesKeys;
    paletteTakesKeys = on;
    return previous;
}

BOOL AApplication::OnIdle(LONG count) {
    BOOL more = FwApp::OnIdle(count);
    const ApplicationIdleHooks &h = IdleHooks();
    if (h.scriptEvents)
        h.scriptEvents();
    if (h.isStatusBarMissing && h.isStatusBarMissing() && (requests_ & kIdleStatusBar))
        requests_ |= kIdleCreateStatusBar;
    for (IdleRequest request : kIdleOrder) {
        if (!(requests_ & request))
            continue;
        // The add-field list waits while anything of higher rank is pending.
        if (request == kIdleAddFieldList && (requests_ & ~uint32_t(kIdleAddFieldList)))
            continue;
        requests_ &= ~uint32_t(request);
        if (h.serve[BitNumber(request)])
            h.serve[BitNumber(request)]();
        else
            ServeDefault(request);
        more = TRUE;
        break;
    }
    if (requests_)
        more = TRUE;
    if (!more && commandLineProcessed_)
        SignalIdle();
    return more;
}

void AApplication::SignalIdle() {
    ++idleSignals_;
    if (idleFile_.empty())
        return;
    // One short write; a reader that finds the file empty reads again.
    char text[16];
    int length = std::snprintf(text, sizeof text, "%u\n", idleSignals_);
    HANDLE file = CreateFileA(idleFile_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text, DWORD(length), &written, nullptr);
    CloseHandle(file);
}

BOOL AApplication::PreTranslateMessage(MSG *msg) {
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && IdleHooks().breakKey && IdleHooks().breakKey(msg))
        return TRUE;
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && IdleHooks().inPlaceKey &&
        IdleHooks().inPlaceKey(msg))
        return TRUE;
    if (IdleHooks().paletteMessage && IdleHooks().paletteMessage(msg))
        return TRUE;
    // The program's keys (accelerator table 30000) belong to the main frame,
    // unless a form shown as a dialog keeps them.
    const AppStateBlock &st = AppState();
    const bool kept = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && IdleHooks().keyKeptFromProgram &&
                      IdleHooks().keyKeptFromProgram(msg);
    if (!kept && msg->message == WM_KEYDOWN && IdleHooks().macroKey && IdleHooks().macroKey(msg))
        return TRUE;
    if (!kept && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && st.currentAccelerators && st.mainFrame &&
        IsWindow(st.mainFrame) && TranslateAcceleratorA(st.mainFrame, st.currentAccelerators, msg))
        return TRUE;
    return FwApp::PreTranslateMessage(msg);
}

BOOL AApplication::ProcessMessageFilter(int code, MSG *msg) {
    if (msg && IdleHooks().filter && IdleHooks().filter(code, msg))
        return TRUE;
    return FwApp::ProcessMessageFilter(code, msg);
}
