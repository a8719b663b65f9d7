// The program's start and end.
#include "kestrane/winmgr/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kestrane/dbcore/join_host.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/file_commands.h"
#include "kestrane/winmgr/frame.h"
#include "kestrane/winmgr/helpers.h"
#include "kestrane/winmgr/winclasses.h"
#include "kestrane/winmgr/winmgr_private.h"
#include "platform/kernel/file.h"
#include "platform/user/user.h"
#include "platform/x11/x11_backend.h"
#include "zvsqry01/xapi.h"

namespace {

// Steps that StopProgram undoes, in the order they are taken.
enum StartStep : int {
    kStepNone = 0,
    kStepLanguage,   // the language module is loaded
    kStepFoundation, // atoms, texts
    kStepFramework,  // classes, menu system
    kStepDataAccess, // XInit
    kStepScriptHost,
    kStepShown,
};

constexpr int32_t kLaunchEmbedding = 1;
constexpr size_t kCellSize = 64; // user name and password cells

// The cells and host record handed to XInit live as long as the library.
struct DataAccessCells {
    char userName[kCellSize + 1];
    char password[kCellSize + 1];
    int32_t noBusyRetry;
    int32_t hostValue;
    HostServices host;
    DriverInfo *drivers;
    int32_t driverCount;
    uint8_t *intl;
    ExprLocale *locale;
};
DataAccessCells &Cells() {
    static DataAccessCells cells;
    return cells;
}

void Record(const char *step) {
    if (StartHooks().record)
        StartHooks().record(step);
}

template <class F, class... A> void Call(F fn, A... args) {
    if (fn)
        fn(args...);
}

void WaitOn() { Call(WindowHooks().waitCursorOn); }
void WaitOff() { Call(WindowHooks().waitCursorOff); }
// The gauge is reached at call time: the library keeps its own copy of the
// host record, made before the later subsystems are known.
int32_t ProgressStep(int32_t n) { return WindowHooks().progressStep ? WindowHooks().progressStep(n) : 0; }
int32_t ProgressRange(int32_t n) { return WindowHooks().progressRange ? WindowHooks().progressRange(n) : 0; }
int32_t ProgressMessage(int32_t k) { return WindowHooks().progressMessage ? WindowHooks().progressMessage(k) : 0; }
int32_t ProgressBegin() { return WindowHooks().progressBegin ? WindowHooks().progressBegin() : 0; }
int32_t ProgressEnd() { return WindowHooks().progressEnd ? WindowHooks().progressEnd() : 0; }
HWND ParentOfDialogs() { return GetMessageParentWindow(); }

int32_t StartDataAccess() {
    DataAccessCells &c = Cells();
    const CommandLine &cl = ProgramCommandLine();
    std::memset(&c, 0, sizeof c);
    std::strncpy(c.userName, cl.userName.c_str(), kCellSize);
    std::strncpy(c.password, cl.password.c_str(), kCellSize);
    AppStateBlock &st = AppState();
    st.userNameCell = c.userName;
    st.passwordCell = c.password;
    c.hostValue = ReadIniIntInSection(IDS_SECTION_DATA_ACCESS, IDK_HOST_VALUE, 0);
    c.host.progressStep = ProgressStep;
    c.host.progressRange = ProgressRange;
    c.host.progressMessage = ProgressMessage;
    c.host.progressBegin = ProgressBegin;
    c.host.progressEnd = ProgressEnd;
    c.host.waitCursorOn = WaitOn;
    c.host.waitCursorOff = WaitOff;
    c.host.noBusyRetry = &c.noBusyRetry;
    c.host.hostValue = &c.hostValue;
    c.host.parentWindow = ParentOfDialogs;
    SetLaunchState(cl.embedding ? kLaunchEmbedding : 0);
    int32_t status = XInit(&c.drivers, &c.driverCount, nullptr, StartHooks().tableLink, &c.host, &c.intl, &c.locale,
                           ProgramLanguageCode(), c.userName, c.password);
    if (status != 0)
        return status;
    st.driverTable = c.drivers;
    st.driverCount = c.driverCount;
    st.exprLocale = c.locale;
    st.intlSettings = c.intl;
    JoinHooks().services = c.host;
    JoinHooks().drivers = c.drivers;
    JoinHooks().driverCount = c.driverCount;
    return 0;
}

void StopDataAccess() {
    XExit();
    AppStateBlock &st = AppState();
    st.driverTable = nullptr;
    st.driverCount = 0;
    st.exprLocale = nullptr;
    st.intlSettings = nullptr;
    JoinHooks().drivers = nullptr;
    JoinHooks().driverCount = 0;
}

// A start failure before the frame exists: the message goes to the message
// hook (standard error until a window can show it).
void StartFailed(int32_t textId, int32_t code) {
    if (AppState().languageModule)
        ShowMessageById(textId, MB_ICONSTOP, code);
    else
        std::fputs("Kestrane: the language module could not be loaded; the program cannot start.\n", stderr);
}

void UndoTo(int reached) {
    WinMgrState &w = WinMgr();
    const StartupHooks &h = StartHooks();
    if (reached >= kStepShown) {
        Record("desktop worker");
        Call(h.stopDesktopWorker);
        Record("sound end");
        Call(h.playSoundEvent, kSoundProgramEnd);
    }
    if (reached >= kStepFramework) {
        Record("exit menu system");
        Call(h.exitMenuSystem);
    }
    if (reached >= kStepDataAccess) {
        Record("data access end");
        CloseAllDocuments();
        StopDataAccess();
    }
    if (reached >= kStepFramework) {
        Record("palette module");
        Call(h.releasePaletteModule);
        Record("typefaces");
        Call(h.freeTypefaceTable);
        Call(WindowHooks().stopViewServices);
        Record("classes root end");
        Call(h.closeClassesRoot);
        Record("formulas end");
        Call(h.freeBuiltinFormulas);
        Record("net library");
        Call(h.unloadNetLibrary);
    }
    if (reached >= kStepFoundation) {
        Record("heap end");
        StopShellFoundation();
    }
    if (reached >= kStepLanguage) {
        Record("language module end");
        FreeLanguageModule();
        CloseSettings();
    }
    w.startedSteps = kStepNone;
}

} // namespace

// The program starts in the directory the user chose on the general page
// of the preferences (setting 38103). One that is gone, or a path too long
// to be read whole, leaves the current directory as it is.
static void EnterStartDirectory() {
    char start[2 * MAX_PATH] = {};
    if (ReadIniString(IDK_WORK_DIRECTORY, "", start, sizeof start) <= 0 || !start[0] || std::strlen(start) > MAX_PATH)
        return;
    SetCurrentDirectoryA(start);
}

StartupHooks &StartHooks() { return WinMgr().startHooks; }

const CommandLine &ProgramCommandLine() { return WinMgr().commandLine; }

bool StartProgram(const std::vector<std::string> &args) {
    WinMgrState &w = WinMgr();
    const StartupHooks &h = StartHooks();
    w.commandLine = CommandLine{};
    w.badArgument.clear();

    // 1. Switches, heap, language, command line, language module.
    Record("switches");
    Record("heap");
    Record("command line");
    w.commandLineError = ParseCommandLine(args, &w.commandLine, &w.badArgument);
    Record("language");
    if (!w.commandLine.language.empty())
        SetLanguageCodes(nullptr, nullptr, w.commandLine.language.c_str());
    if (!w.commandLine.iniFile.empty())
        SetSettingsFileName(w.commandLine.iniFile.c_str());
    AppState().userControl = w.commandLine.embedding || w.commandLine.automation ? 0 : 1;
    AppState().noClassRegistration = w.commandLine.embedding ? 1 : 0;
    Record("language module");
    if (!LoadLanguageModule()) {
        StartFailed(IDS_START_FAILED, -1);
        return false;
    }
    w.startedSteps = kStepLanguage;

    // 2. The foundation.
    Record("foundation");
    StartShellFoundation();
    EnterStartDirectory();
    w.startedSteps = kStepFoundation;

    // 3. Framework and application.
    Record("framework");
    GetApplication()->MakeCurrent();
    Record("classes root");
    Call(h.openClassesRoot);
    Record("reset current state");
    Call(WindowHooks().resetCurrentState);
    Record("formulas");
    Call(h.loadBuiltinFormulas);
    Record("window classes");
    RegisterWindowClasses();
    Record("menu system");
    Call(h.initMenuSystem);
    RegisterFileCommands();
    RegisterEditCommands();
    Call(WindowHooks().registerCommands);
    w.startedSteps = kStepFramework;
    // The palette module, ahead of the main window; released at the end
    // with the framework.
    Record("palette bind");
    Call(h.bindPaletteModule);

    // 4. Data access.
    Record("data access");
    if (int32_t status = StartDataAccess(); status != 0) {
        StartFailed(IDS_START_FAILED, status);
        UndoTo(w.startedSteps);
        return false;
    }
    w.startedSteps = kStepDataAccess;

    // 5. Sounds and the main window, made hidden.
    Record("sounds");
    Call(h.registerSoundEvents);
    Call(h.playSoundEvent, kSoundProgramStart);
    Record("main window");
    auto *frame = new CFrame;
    if (!frame->CreateMainFrame()) {
        delete frame;
        StartFailed(IDS_START_FAILED, -3);
        UndoTo(w.startedSteps);
        return false;
    }
    GetApplication()->mainWnd = frame;
    InstallWindowedMessageHooks();

    // 6. The script host: its runtime's windows belong to the main frame,
    // which therefore exists before the start begins (a threaded start
    // reads it). Then the frame shows; 0x404 follows once the loop runs.
    Record("script host");
    bool inlineStart = w.commandLine.embedding || w.commandLine.automation;
    if (const char *multi = std::getenv("KESTRANE_MULTITHREAD"); multi && std::strcmp(multi, "NO") == 0)
        inlineStart = true;
    if (h.startScriptHost && !h.startScriptHost(inlineStart)) {
        StartFailed(IDS_START_FAILED, -2);
        DestroyWindow(frame->GetSafeHwnd());
        RemoveWindowedMessageHooks();
        UndoTo(w.startedSteps);
        return false;
    }
    w.startedSteps = kStepScriptHost;
    ShowWindow(frame->GetSafeHwnd(), SW_SHOW);
    UpdateWindow(frame->GetSafeHwnd());
    if (w.commandLine.noLogo || !h.showSplash || !h.showSplash())
        PostMessageA(frame->GetSafeHwnd(), kMsgStartupDone, 0, 0);
    w.startedSteps = kStepShown;
    return true;
}

void StopProgram() {
    HWND frame = AppState().mainFrame;
    if (frame && IsWindow(frame))
        DestroyWindow(frame);
    RemoveWindowedMessageHooks();
    UndoTo(WinMgr().startedSteps);
}

int WinMain(const std::vector<std::string> &args) {
    Record("display");
    KstDisplayStart();
    if (!StartProgram(args))
        return kExitStartFailed;
    Record("message loop");
    int code = GetApplication()->Run();
    StopProgram();
    DestroyApplication();
    return code;
}

void ProcessCommandLine() {
    WinMgrState &w = WinMgr();
    // From here on a wait for the user counts as idle: a message box that
    // refuses a file of the command line is where the program waits.
    GetApplication()->SetCommandLineProcessed();
    switch (w.commandLineError) {
    case CommandLineError::kUnknownSwitch:
        ShowMessageById(IDS_BAD_SWITCH, MB_ICONEXCLAMATION, w.badArgument.c_str());
        break;
    case CommandLineError::kTooLong:
        ShowMessageById(IDS_PATH_TOO_LONG, MB_ICONEXCLAMATION);
        break;
    case CommandLineError::kNone:
        // Documents are opened only from a command line that was read whole.
        for (const std::string &file : w.commandLine.files)
            OpenDocumentFile(file.c_str());
        break;
    }
}
