// The script host's start and end, busy state and break key (scripthost.h).
#include "kestrane/macro/scripthost/scripthost.h"

#include <atomic>
#include <cstring>
#include <string>

#include "kestrane/macro/scripthost/class_hooks.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/runtime_callback.h"
#include "kestrane/macro/scripthost/script_constants.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "platform/base/lstr.h"
#include "platform/fw/app.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/thread.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

namespace {

constexpr char kApplicationName[] = "Kestrane";
constexpr char kDocumentClassName[] = "KestraneDoc";
constexpr char kProductTitle[] = "Zorva Kestrane";
constexpr char kProgramModuleName[] = "kestrane.exe";
constexpr char kScriptLibrary[] = "ZVSP31.ZSL";
constexpr char kDatabaseExtension[] = "dbmotr01.zsx";
constexpr uint32_t kInterpreterFlags = 1;
constexpr uint16_t kInterpreterOptions = 0x300;
constexpr uint32_t kInterpreterFlags2 = 1;
constexpr uint16_t kLanguageOptions = 1;
constexpr uint16_t kLanguageOptionsJapanese = 81;
constexpr uint32_t kRuntimeStartFlag = 1;
constexpr int kRgstioLibraryPath = 12;
constexpr int kRgstioSearchPath = 13;
constexpr size_t kPathPart = 261;
constexpr size_t kHelpFileBuffer = 200;
constexpr UINT kFrameClassStyles = 0x2B; // CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC
constexpr int kFrameWindowBytes = 12;
constexpr uint32_t kExtensionInitialise = 2;
constexpr uint32_t kCurrentDocumentValue = 0x1B8209;
constexpr UINT VK_BREAK_KEY = 3; // VK_CANCEL: Ctrl+Break
constexpr LPARAM kExtendedKeyBit = 1 << 24;

struct HostGlobals {
    HostGlobals() { InitializeCriticalSection(&lock); }
    ~HostGlobals() { DeleteCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::atomic<int32_t> state{kScriptHostNeverStarted};
    int32_t busy = kScriptIdle;
    std::atomic<int32_t> breakFlag{0};
    ZsInstance *interpreter = nullptr;
    ZsRuntime *runtime = nullptr;
    std::string helpFile;
    HMENU menus[2] = {};
    ScriptObjectNode *application = nullptr;
    ScriptObjectNode *applicationWindow = nullptr;
    // The worker that runs a threaded start, until the shut-down joins it.
    FwThread *worker = nullptr;
};

HostGlobals &G() {
    static HostGlobals globals;
    return globals;
}

template <class Fn> Fn Slot(ZsInstance *in, int slot) { return ZsSlot<Fn>(&in->ops, slot); }

std::string ProgramDirectory() {
    char directory[kPathPart] = {};
    GetProgramDirectory(directory, sizeof directory);
    return directory;
}

std::string RgstioPath(int kind) {
    char path[kPathPart] = {};
    GetRgstioPath(kind, path, sizeof path - 1);
    return path;
}

// The program directory's library when there is one, else the registered
// directory's (not tested: the runtime is told that path either way).
std::string ScriptLibraryPath() {
    std::string path = ProgramDirectory() + kScriptLibrary;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return path;
    std::string directory = RgstioPath(kRgstioLibraryPath);
    if (directory.empty() || (directory.back() != '\\' && directory.back() != '/'))
        directory += '\\';
    return directory + kScriptLibrary;
}

int16_t RegisterScriptClasses(ZsInstance *in) {
    InstallScriptClassHooks();
    const ScriptHostHooks &h = ScriptHooks();
    auto registerClass = Slot<ZsiRegisterClassFn>(in, ZSI_REGISTER_CLASS);
    for (int i = 0; h.classes && i < h.classCount; ++i) {
        const ScriptClassRow &row = h.classes[i];
        if (!row.descriptor)
            continue;
        row.descriptor->help_file = G().helpFile.c_str();
        if (int16_t status =
                registerClass(in, 0, kProgramModuleName, 0, row.number, ScriptClassIds(), row.descriptor, 0, 0))
            return status;
    }
    return 0;
}

void RegisterContextObjects(ZsInstance *in) {
    struct Context {
        const char *name;
        uint32_t value;
        int32_t index;
    };
    static const Context kContexts[] = {{"CurrentApplication", 0, 1},
                                        {"CurrentDocument", kCurrentDocumentValue, 2},
                                        {"CurrentWindow", 0, 3},
                                        {"CurrentView", 0, 4}};
    auto registerContext = Slot<ZsiRegisterContextFn>(in, ZSI_REGISTER_CONTEXT);
    for (const Context &c : kContexts)
        registerContext(in, 0, c.name, c.value, c.index, 1, ScriptClassIds(), 0, 0, 0);
}

void RegisterFrameClass() {
    const AppStateBlock &st = AppState();
    WNDCLASSA wc{};
    wc.style = kFrameClassStyles;
    wc.lpfnWndProc = ScriptHooks().ideFrameProcedure ? ScriptHooks().ideFrameProcedure : &DefWindowProcA;
    wc.cbWndExtra = kFrameWindowBytes;
    wc.hInstance = st.programInstance;
    wc.hIcon = LoadIconA(HINSTANCE(st.languageModule), MAKEINTRESOURCEA(IDI_SCRIPT_FRAME));
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kScriptFrameClass;
    RegisterClassA(&wc);
}

// The database extension registers its classes when told the interpreter;
// it is let go again at once (the interpreter keeps what it registered).
void LoadDatabaseExtension(ZsInstance *in) {
    std::string path = ProgramDirectory() + kDatabaseExtension;
    ZsxHandle *handle = nullptr;
    Slot<ZsiLoadExtensionFn>(in, ZSI_LOAD_EXTENSION)(in, 0, path.c_str(), &handle);
    if (!handle)
        return;
    VKEZSXGetMsgProcFn lookup = ScriptExtensionProcLookup();
    if (ZsxMsgProc proc = lookup ? lookup(handle) : nullptr)
        proc(kExtensionInitialise, reinterpret_cast<intptr_t>(in), reinterpret_cast<intptr_t>(handle));
    Slot<ZsiReleaseExtensionFn>(in, ZSI_RELEASE_EXTENSION)(in, handle);
}

void MakeApplicationObjects() {
    HostGlobals &g = G();
    const ScriptHostHooks &h = ScriptHooks();
    if (h.makeApplicationObject && (g.application = h.makeApplicationObject()))
        RegisterScriptObject(g.application, 0);
    if (h.makeApplicationWindowObject &&
        (g.applicationWindow = h.makeApplicationWindowObject(AppState().mainFrame, g.application)))
        RegisterScriptObject(g.applicationWindow, 0);
}

// Steps 2-21 of the start; false at the first failure (after its message).
bool RunStart() {
    HostGlobals &g = G();
    const char *language = ProgramLanguageCode();
    g.helpFile = std::string("QRSO50") + language + ".HLP";
    if (g.helpFile.size() >= kHelpFileBuffer)
        g.helpFile.resize(kHelpFileBuffer - 1);
    if (!BindScriptServices()) {
        ShowMessageById(IDS_SCRIPT_SERVICES_MISSING, MB_OK | MB_ICONSTOP);
        return false;
    }
    if (CreateScriptInterpreter(kApplicationName, kDocumentClassName, &InterpreterHostCallback, language,
                                kInterpreterFlags, kInterpreterOptions, 0, &g.interpreter, nullptr,
                                kInterpreterFlags2) != 0) {
        ShowMessageById(IDS_SCRIPT_RUNTIME_FAILED, MB_OK | MB_ICONSTOP);
        return false;
    }
    ZsInstance *in = g.interpreter;
    Slot<ZsiLanguageOptionsFn>(in, ZSI_LANGUAGE_OPTIONS)(in, lstrcmpiA(language, "JA") == 0 ? kLanguageOptionsJapanese
                                                                                            : kLanguageOptions);
    if (RegisterScriptClasses(in) != 0)
        return false;
    if (ScriptHooks().registerGlobalFunctions && ScriptHooks().registerGlobalFunctions(in) != 0)
        return false;
    RegisterFrameClass();
    HINSTANCE languageModule = HINSTANCE(AppState().languageModule);
    g.menus[0] = LoadMenuA(languageModule, MAKEINTRESOURCEA(IDR_SCRIPT_MENU_1));
    g.menus[1] = LoadMenuA(languageModule, MAKEINTRESOURCEA(IDR_SCRIPT_MENU_2));
    if (!BindScriptEngineEntries()) {
        ShowMessageById(IDS_SCRIPT_RUNTIME_FAILED, MB_OK | MB_ICONSTOP);
        return false;
    }
    std::string library = ScriptLibraryPath();
    if (ScriptEngine<ZsrtCreateFn>(212)(AppState().programInstance, AppState().mainFrame, &ScriptRuntimeCallback, in, 0,
                                        library.c_str(), 0, kProductTitle, &g.runtime) != 0) {
        ShowMessageById(IDS_SCRIPT_RUNTIME_FAILED, MB_OK | MB_ICONSTOP);
        return false;
    }
    if (g.runtime && ScriptEngine<ZsrtStartFn>(203)(g.runtime, kRuntimeStartFlag) != 0) {
        ShowMessageById(IDS_SCRIPT_RUNTIME_FAILED, MB_OK | MB_ICONSTOP);
        return false;
    }
    Slot<ZsiPrepareSearchPathFn>(in, ZSI_PREPARE_SEARCH_PATH)(in);
    std::string search = ProgramDirectory().substr(0, kPathPart) + ";" + RgstioPath(kRgstioSearchPath);
    Slot<ZsiSetSearchPathFn>(in, ZSI_SET_SEARCH_PATH)(in, search.c_str());
    MakeApplicationObjects();
    RegisterScriptConstants(in, AppState().languageModule);
    RegisterContextObjects(in);
    LoadDatabaseExtension(in);
    return true;
}

DWORD StartOnWorker(void *) {
    InitScriptHost(nullptr);
    return 0;
}

} // namespace

int32_t InitScriptHost(void *) {
    HostGlobals &g = G();
    EnterCriticalSection(&g.lock);
    if (g.state.load(std::memory_order_acquire) == kScriptHostNeverStarted) {
        g.state.store(kScriptHostStartingOrFailed, std::memory_order_release);
        if (RunStart())
            g.state.store(kScriptHostRunning, std::memory_order_release);
    }
    int32_t state = g.state.load(std::memory_order_acquire);
    LeaveCriticalSection(&g.lock);
    return state;
}

int32_t StartScriptHost() {
    HostGlobals &g = G();
    FwThread *worker = FwBeginThread(&StartOnWorker, nullptr, THREAD_PRIORITY_LOWEST, 0, CREATE_SUSPENDED);
    if (!worker) {
        // No thread: the start runs here instead.
        InitScriptHost(nullptr);
        return 1;
    }
    worker->SetAutoDelete(false);
    g.worker = worker;
    worker->ResumeThread();
    return 1;
}

bool StartScriptHostInline() { return InitScriptHost(nullptr) == kScriptHostRunning; }

bool StartScriptHostAsAsked(bool inlineStart) {
    if (inlineStart)
        return StartScriptHostInline();
    return StartScriptHost() == 1;
}

void ShutdownScriptHost() {
    HostGlobals &g = G();
    // A threaded start is waited for first: whatever it made (a runtime of
    // a late start included) is in the globals when they are taken below.
    if (FwThread *worker = g.worker) {
        g.worker = nullptr;
        WaitForSingleObject(worker->GetThreadHandle(), INFINITE);
        delete worker;
    }
    // A host never started is not started now to be ended.
    if (ScriptHostState() == kScriptHostNeverStarted)
        return;
    StartScriptHostInline();
    EnterCriticalSection(&g.lock);
    ZsRuntime *runtime = g.runtime;
    ZsInstance *interpreter = g.interpreter;
    g.runtime = nullptr;
    g.interpreter = nullptr;
    if (runtime && ScriptEngineEntry(201))
        ScriptEngine<ZsrtDestroyFn>(201)(runtime);
    if (interpreter)
        ReleaseScriptInterpreter(interpreter);
    for (HMENU &menu : g.menus) {
        if (menu)
            DestroyMenu(menu);
        menu = HMENU();
    }
    EmptyScriptObjectRegistry();
    // The object model that made these two ends them; the host only lets go.
    if (ScriptHooks().dropApplicationObjects)
        ScriptHooks().dropApplicationObjects(g.application, g.applicationWindow);
    g.application = nullptr;
    g.applicationWindow = nullptr;
    UnbindScriptEngineEntries();
    UnbindScriptServices();
    UnregisterClassA(kScriptFrameClass, AppState().programInstance);
    g.busy = kScriptIdle;
    g.breakFlag.store(0);
    g.state.store(kScriptHostNeverStarted, std::memory_order_release);
    LeaveCriticalSection(&g.lock);
}

ScriptHostHooks &ScriptHooks() {
    static ScriptHostHooks hooks;
    return hooks;
}

int32_t ScriptHostState() { return G().state.load(std::memory_order_acquire); }

ZsInstance *ScriptInterpreter() { return ScriptHostState() == kScriptHostRunning ? G().interpreter : nullptr; }

ZsRuntime *ScriptRuntime() { return ScriptHostState() == kScriptHostRunning ? G().runtime : nullptr; }

int32_t &ScriptBusyState() { return G().busy; }

bool ScriptBreakFlag() { return G().breakFlag.load() != 0; }

void SetScriptBreakFlag() { G().breakFlag.store(1); }

void ClearScriptBreakFlag() { G().breakFlag.store(0); }

const char *ScriptHelpFileName() { return G().helpFile.c_str(); }

HostServiceTable &ScriptHostServiceTable() {
    static HostServiceTable table;
    return table;
}

void GetScriptPrivateServices(const uint32_t *ids, void **out) {
    if (!ids || !out)
        return;
    for (int i = 0; ids[i] != 0; ++i) {
        if (ids[i] == VKE_SERVICE_INFO) {
            out[i] = ScriptHostServiceTable().palette;
            continue;
        }
        static VKEInterface unset{};
        const uint32_t one[] = {ids[i], 0};
        VKEInterface *entry = &unset;
        GetScriptServices(one, &entry);
        if (entry != &unset)
            out[i] = entry;
    }
}

HMENU ScriptIdeMenu(int which) { return which == 0 || which == 1 ? G().menus[which] : HMENU(); }

ScriptObjectNode *CurrentApplicationObject() {
    return ScriptHostState() == kScriptHostRunning ? G().application : nullptr;
}

ScriptObjectNode *CurrentApplicationWindowObject() {
    return ScriptHostState() == kScriptHostRunning ? G().applicationWindow : nullptr;
}

namespace {

// Runs call under the busy state, with the wait cursor; a stop asked for
// meanwhile beeps when beepOnStop.
template <class Call> void RunBusy(int32_t busy, bool beepOnStop, Call call) {
    int32_t &state = ScriptBusyState();
    int32_t saved = state;
    state = busy;
    HCURSOR previous = SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
    call();
    SetCursor(previous);
    if (beepOnStop && state == kScriptStopRequested)
        MessageBeep(0xFFFFFFFF);
    state = saved;
}

} // namespace

int32_t RunScriptEngineEntry(ZsRuntime *runtime, void *object, int32_t n) {
    auto raise = ScriptEngine<ZsrtDocumentEventFn>(403);
    if (!raise)
        return 1;
    RunBusy(kScriptProcedureRuns, true, [&] { raise(runtime, object, n); });
    return 1;
}

int32_t RunScriptCheck(ZsRuntime *runtime, void *module) {
    auto check = ScriptEngine<ZsrtCheckModuleFn>(301);
    if (!check)
        return 1;
    RunBusy(kScriptChecking, false, [&] { check(runtime, module); });
    return 1;
}

bool ScriptBreakKeyFilter(const MSG *message) {
    if (!message || message->wParam != VK_BREAK_KEY)
        return false;
    bool controlDown = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (message->message == WM_KEYDOWN && controlDown) {
        G().breakFlag.store(1);
        if (HWND frame = AppState().mainFrame)
            PostMessageA(frame, WM_COMMAND, kScriptBreakCommand, 0);
    }
    bool keyMessage = message->message == WM_KEYDOWN || message->message == WM_KEYUP || message->message == WM_CHAR;
    return keyMessage && controlDown && (message->lParam & kExtendedKeyBit) != 0;
}
