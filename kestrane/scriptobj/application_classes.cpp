// The Window, ApplicationWindow and Application script classes
// (application_classes.h).
#include "kestrane/scriptobj/application_classes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/scriptobj/view_context.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "platform/user/mdi.h"
#include "platform/user/user.h"
#include "platform/user/window.h"
#include "zscript/engine.h"
#include "zvsqry01/join.h"

namespace {

// Window methods (the low 16 bits of their method words).
enum : uint32_t {
    kCascade = ZS_METHOD_FLAG | 0xD6D8,
    kClose = ZS_METHOD_FLAG | 0xD6D9,
    kMaximize = ZS_METHOD_FLAG | 0xD6DA,
    kMinimize = ZS_METHOD_FLAG | 0xD6DB,
    kRestore = ZS_METHOD_FLAG | 0xD6DC,
    kTile = ZS_METHOD_FLAG | 0xD6DD,
    kGetHandle = ZS_METHOD_FLAG | 0xD6DE,
    kDoMenuCommand = ZS_METHOD_FLAG | 0xDAC0,
    kIsCommandEnabled = ZS_METHOD_FLAG | 0xDAC1,
    kIsCommandChecked = ZS_METHOD_FLAG | 0xDAC2,
};

// Application methods.
enum : uint32_t {
    kCloseWindow = ZS_METHOD_FLAG | 0xC350,
    kCreateWindow = ZS_METHOD_FLAG | 0xC351,
    kNewDocument = ZS_METHOD_FLAG | 0xC352,
    kOpenDocument = ZS_METHOD_FLAG | 0xC353,
    kGetColorFromRgb = ZS_METHOD_FLAG | 0xC354,
    kQuit = ZS_METHOD_FLAG | 0xC355,
    kRunProcedure = ZS_METHOD_FLAG | 0xC356,
};

// Application properties.
enum : int32_t {
    kActiveDocument = 50000,
    kActiveDocWindow = 50001,
    kActiveView = 50002,
    kApplicationProperty = 50003,
    kApplicationWindowProperty = 50004,
    kColors = 50005,
    kCurrentPrinter = 50006,
    kDialogs = 50007,
    kDocuments = 50008,
    kFullName = 50009,
    kInteractive = 50011,
    kLocation = 50012,
    kName = 50014,
    kParent = 50015,
    kPath = 50016,
    kSelection = 50017,
    kVisible = 50018,
    kWindows = 50019,
    kLanguage = 50020,
};

constexpr int32_t kWindowApplication = 56000;
constexpr int32_t kWindowParent = 56001;

constexpr char kApplicationName[] = "Kestrane";
constexpr char kApplicationWindowName[] = "KestraneWindow";
constexpr char kApplicationStorageKey[] = "A007KstAppObj888";
constexpr size_t kNameTextMax = 80;
constexpr size_t kFullNameMax = 300;
constexpr size_t kPathMax = 256;
constexpr int16_t kTrue = -1;
constexpr int kFileNameArgument = 1, kFilePathArgument = 2, kPasswordArgument = 4, kMakeVisibleArgument = 6;
constexpr uint16_t kTypeMask = 0x00FF;
constexpr uint32_t kJoinHiddenFromList = 0x08;
constexpr LRESULT kOpenCancelled = 2; // with 0: the file was not opened
constexpr LRESULT kOpenNoMemory = -1;

bool g_quitPending = false;

// A call record with fewer arguments than the method needs is refused
// (raised as a missing argument) before any cell is read.
bool HasArguments(const ZsCallRecord *call, uint16_t needed) {
    if (call->count >= needed && (needed == 0 || call->cells))
        return true;
    RaiseScriptError(ZS_ERR_ARGUMENT_NOT_OPTIONAL);
    return false;
}

// The name of a join's document (the file name of its path, cut at its first
// period) in a 26-byte buffer; its length, 0 without a document.
int32_t DocumentNameOf(void *join, char *buffer) {
    if (!buffer)
        return 0;
    std::memset(buffer, 0, kScriptObjectNameBuffer);
    ADocumentFile *document = join ? FindOpenDocument(static_cast<AJoin *>(join)) : nullptr;
    if (!document)
        return 0;
    std::string name = document->path;
    if (size_t slash = name.find_last_of("\\/"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (size_t period = name.find('.'); period != std::string::npos)
        name.resize(period);
    name.resize(std::min(name.size(), kScriptObjectNameBuffer - 1));
    std::memcpy(buffer, name.data(), name.size());
    return int32_t(name.size());
}

int32_t CopyName(const char *name, char *buffer) {
    if (!buffer)
        return 0;
    std::memset(buffer, 0, kScriptObjectNameBuffer);
    size_t length = std::min(std::strlen(name), kScriptObjectNameBuffer - 1);
    std::memcpy(buffer, name, length);
    return int32_t(length);
}

void *JoinOfWindow(HWND window) {
    HGLOBAL handle = GetWindowDocumentData(window);
    auto *data = handle ? static_cast<DocumentData *>(GlobalLock(handle)) : nullptr;
    void *join = data ? data->join : nullptr;
    if (data)
        GlobalUnlock(handle);
    return join;
}

// A new collection of the objects the program knows for each key.
template <class Each> ABaseCollection *CollectionOf(Each each) {
    auto *collection = new ABaseCollection;
    each([collection](void *key) {
        if (ScriptObjectNode *object = FindScriptObject(key))
            collection->Add(object);
    });
    return collection;
}

void StoreNewValue(ZsValue *result, AScriptValue *value) { value->StoreReference(result); }

} // namespace

HWND DocumentWindowOf(void *join) {
    for (HWND child = GetWindow(AppState().mdiClient, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (JoinOfWindow(child) == join)
            return child;
    }
    return HWND();
}

bool ScriptQuitPending() { return g_quitPending; }

ApplicationClassHooks &ApplicationHooks() {
    static ApplicationClassHooks hooks;
    return hooks;
}

void SendMenuCommand(HWND window, UINT command) {
    SendMessageA(window, WM_COMMAND, WPARAM(command), LPARAM(GetDlgItem(window, int(command)).Value()));
}

void SetCommandChecked(UINT command, bool state) {
    if ((IsCommandChecked(command) != 0) != state)
        SendMenuCommand(AppState().mainFrame, command);
}

void SetActiveViewFromScript(const ZsValue *value) {
    auto *object = value && (value->type & kTypeMask) == ZS_TYPE_OBJECT
                       ? static_cast<ScriptObjectNode *>(value->value.object)
                       : nullptr;
    ScriptObjectNode *document = object ? object->GetParent() : nullptr;
    if (!object || !IsScriptObjectRegistered(object) || !IsViewClass(object->GetClassNumber()) || !document ||
        document->GetClassNumber() != kScriptClassDocument) {
        RaiseScriptError(kScriptErrorNotAView);
        return;
    }
    void *join = document->GetRuntimeKey();
    HWND window = DocumentWindowOf(join);
    if (window && join != AppState().currentJoin) {
        ShowWindow(window, SW_SHOW);
        BringWindowToTop(window);
        ActivateDocumentWindow(window);
    }
    auto view = HGLOBAL::FromValue(uint32_t(uintptr_t(object->GetNativeObject())));
    if (window && view != AppState().currentViewDataHandle)
        SwitchToView(0, view, 0);
}

// ---- Window -------------------------------------------------------------

int16_t AWindowScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    auto *call = static_cast<ZsCallRecord *>(record);
    if (message != ZS_MSG_METHOD || !call)
        return AScriptObject::HandleEngineMessage(engine, message, cell, record);
    const HWND window = MethodWindow();
    switch (call->method) {
    case kClose:
        PostMessageA(window, WM_CLOSE, 0, 0);
        break;
    case kMaximize:
        ShowWindow(window, SW_MAXIMIZE);
        break;
    case kMinimize:
        ShowWindow(window, SW_MINIMIZE);
        break;
    case kRestore:
        ShowWindow(window, SW_RESTORE);
        break;
    case kGetHandle:
        SetScriptLong(ScriptResultCell(call), int32_t(window.Value()));
        break;
    default:
        // Shown, not raised: the script goes on.
        ShowMessageById(kScriptErrorMethod, 0);
        break;
    }
    return 0;
}

int32_t AWindowScriptObject::GetDocumentName(char *buffer) { return DocumentNameOf(AppState().currentJoin, buffer); }

void *AWindowScriptObject::GetJoin() { return AppState().currentJoin; }

void AWindowScriptObject::Describe(ScriptObjectDescription *out) { DescribeAs(out, kScriptClassWindow); }

// ---- ApplicationWindow --------------------------------------------------

AApplicationWindowScriptObject::AApplicationWindowScriptObject(HWND frame, AScriptObject *application, void *document)
    : AWindowScriptObject(frame), application_(application), document_(document) {
    // Linked under the Application when registered.
    parent = application;
}

int32_t AApplicationWindowScriptObject::GetName(char *buffer) {
    return CopyName(window_ ? kApplicationWindowName : "", buffer);
}

void AApplicationWindowScriptObject::Describe(ScriptObjectDescription *out) {
    DescribeAs(out, kScriptClassApplicationWindow);
}

int16_t AApplicationWindowScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell,
                                                            void *record) {
    if (message == ZS_MSG_PROP_GET && record) {
        auto *property = static_cast<ZsPropertyRecord *>(record);
        if (property->member_id == kWindowApplication || property->member_id == kWindowParent) {
            SetScriptObject(property->value, application_);
            return 0;
        }
    }
    if (message == ZS_MSG_METHOD && record)
        return CallMethod(engine, message, cell, static_cast<ZsCallRecord *>(record));
    return AWindowScriptObject::HandleEngineMessage(engine, message, cell, record);
}

int16_t AApplicationWindowScriptObject::CallMethod(void *engine, uint16_t message, ZsValue *cell, ZsCallRecord *call) {
    bool takesCommand =
        call->method == kDoMenuCommand || call->method == kIsCommandEnabled || call->method == kIsCommandChecked;
    if (takesCommand && !HasArguments(call, 1))
        return 0;
    ScriptViewContext context{};
    SaveViewContext(&context);
    bool restored = false;
    auto command = UINT(uint16_t(ScriptCellNumber(ScriptArgument(call, 1))));
    switch (call->method) {
    case kCascade:
        SendMessageA(AppState().mdiClient, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0);
        break;
    case kClose:
        PostMessageA(window_, WM_CLOSE, 0, 0);
        break;
    case kTile:
        SendMessageA(AppState().mdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
        break;
    case kDoMenuCommand:
        // This one command acts on the view the user left, not the script's.
        if (command == kScriptCommandInViewContext) {
            RestoreViewContext(&context);
            restored = true;
        }
        // A command the user could not choose now (grey in the menu) is an
        // error, not something a script can force.
        if (!IsCommandEnabled(command)) {
            RaiseScriptError(IDS_COMMAND_NOT_ENABLED);
            break;
        }
        SendMenuCommand(window_, command);
        break;
    case kIsCommandEnabled:
        SetScriptInteger(ScriptResultCell(call), IsCommandEnabled(command) ? kTrue : 0);
        break;
    case kIsCommandChecked:
        SetScriptInteger(ScriptResultCell(call), IsCommandChecked(command) ? kTrue : 0);
        break;
    default:
        AWindowScriptObject::HandleEngineMessage(engine, message, cell, call);
        break;
    }
    if (!restored)
        RestoreViewContext(&context);
    return 0;
}

// ---- Application --------------------------------------------------------

AApplicationScriptObject::AApplicationScriptObject(void *native, void *join)
    : native_(native ? native : this), join_(join) {}

int32_t AApplicationScriptObject::GetName(char *buffer) { return CopyName(kApplicationName, buffer); }

int32_t AApplicationScriptObject::GetDocumentName(char *buffer) { return DocumentNameOf(join_, buffer); }

int32_t AApplicationScriptObject::GetQualifiedName(std::string *names) {
    if (names)
        *names = kApplicationStorageKey;
    return int32_t(std::strlen(kApplicationStorageKey));
}

void AApplicationScriptObject::Describe(ScriptObjectDescription *out) { DescribeAs(out, kScriptClassApplication); }

int16_t AApplicationScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    switch (message) {
    case ZS_MSG_DROP_REF: {
        bool detached = flags & kScriptObjectDetached;
        AScriptObject::HandleEngineMessage(engine, message, cell, record);
        if (!detached && scriptRefs == 0 && g_quitPending)
            PostMessageA(AppState().mainFrame, WM_CLOSE, 0, 0);
        return 0;
    }
    default:
        break;
    }
    if (RouteMemberMessage(
            message, record, [this](int32_t id, ZsValue *result) { GetProperty(id, result); },
            [this](int32_t id, const ZsValue *value) { SetProperty(id, value); },
            [this](ZsCallRecord *call) {
                CallMethod(call);
                return true;
            }))
        return 0;
    return AScriptObject::HandleEngineMessage(engine, message, cell, record);
}

void AApplicationScriptObject::GetProperty(int32_t id, ZsValue *result) {
    char text[kFullNameMax + 1] = {};
    switch (id) {
    case kActiveDocument:
        SetScriptObject(result, CurrentJoinScriptObject());
        break;
    case kActiveDocWindow:
        SetScriptObject(result, CurrentDocumentWindowScriptObject());
        break;
    case kActiveView:
        SetScriptObject(result, CurrentViewScriptObject());
        break;
    case kApplicationProperty:
    case kParent:
        SetScriptObject(result, this);
        break;
    case kApplicationWindowProperty:
        SetScriptObject(result, CurrentApplicationWindowObject());
        break;
    case kColors:
        StoreNewValue(result, new ABaseCollection);
        break;
    case kDialogs:
    case kCurrentPrinter:
        // Neither a dialog collection nor a printer object is offered.
        break;
    case kLocation:
        SetScriptInteger(result, 0);
        break;
    case kDocuments:
        StoreNewValue(result, CollectionOf([](auto add) {
                          for (int i = 0; i < OpenDocumentCount(); ++i) {
                              ADocumentFile *document = OpenDocumentAt(i);
                              if (document && document->join && !(document->join->optionDword & kJoinHiddenFromList))
                                  add(document->join);
                          }
                      }));
        break;
    case kFullName:
        GetModuleFileNameA(HMODULE(), text, kFullNameMax);
        SetScriptText(result, text);
        break;
    case kInteractive:
        SetScriptInteger(result, kTrue);
        break;
    case kLanguage:
        SetScriptText(result, ProgramLanguageCode());
        break;
    case kName: {
        std::string name = LoadTextString(IDS_APPLICATION_NAME);
        name.resize(std::min(name.size(), kNameTextMax));
        SetScriptText(result, name.c_str());
        break;
    }
    case kPath:
        GetProgramDirectory(text, kPathMax);
        SetScriptText(result, text);
        break;
    case kSelection:
        // The design objects' script objects are not made yet: nothing is
        // selected as scripts see it.
        break;
    case kVisible:
        SetScriptInteger(result, IsWindowVisible(AppState().mainFrame) ? kTrue : 0);
        break;
    case kWindows:
        StoreNewValue(result, CollectionOf([](auto add) {
                          for (HWND child = GetWindow(AppState().mdiClient, GW_CHILD); child;
                               child = GetWindow(child, GW_HWNDNEXT))
                              add(ScriptHandleKey(child.Value()));
                      }));
        break;
    default: {
        ZsPropertyRecord property{result, id, nullptr};
        AScriptObject::HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &property);
        break;
    }
    }
}

void AApplicationScriptObject::SetProperty(int32_t id, const ZsValue *value) {
    const ZsValue *given = value && (value->type & ZS_TYPE_BYREF) ? value->value.target : value;
    auto *object = given && (given->type & kTypeMask) == ZS_TYPE_OBJECT
                       ? static_cast<ScriptObjectNode *>(given->value.object)
                       : nullptr;
    switch (id) {
    case kActiveDocWindow:
        if (!object || !IsScriptObjectRegistered(object)) {
            RaiseScriptError(kScriptErrorNoDocWindow);
            break;
        }
        ActivateDocumentWindow(HWND::FromValue(uint32_t(uintptr_t(object->GetNativeObject()))));
        break;
    case kActiveView:
        SetActiveViewFromScript(given);
        break;
    case kCurrentPrinter:
    case kLocation:
        break;
    case kVisible:
        ShowWindow(AppState().mainFrame, ScriptCellNumber(given) ? SW_SHOW : SW_HIDE);
        break;
    default: {
        ZsPropertyRecord property{const_cast<ZsValue *>(value), id, nullptr};
        AScriptObject::HandleEngineMessage(nullptr, ZS_MSG_PROP_SET, nullptr, &property);
        break;
    }
    }
}

void AApplicationScriptObject::CallMethod(ZsCallRecord *call) {
    ScriptViewContext context{};
    SaveViewContext(&context);
    switch (call->method) {
    case kCloseWindow:
    case kQuit:
        Quit();
        break;
    case kCreateWindow:
    case kNewDocument:
        break;
    case kOpenDocument:
        // Restores the context itself, before the document opens.
        if (HasArguments(call, 2)) {
            OpenDocument(call);
            return;
        }
        break;
    case kGetColorFromRgb: {
        if (!HasArguments(call, 1))
            break;
        auto rgb = uint32_t(ScriptCellNumber(ScriptArgument(call, 1)));
        StoreNewValue(ScriptResultCell(call),
                      new AColorValue(uint16_t(rgb & 0xFF), uint16_t(rgb >> 8 & 0xFF), uint16_t(rgb >> 16 & 0xFF), 0));
        break;
    }
    case kRunProcedure:
        RunProcedure(call);
        break;
    default:
        RaiseScriptError(kScriptErrorMethod);
        break;
    }
    RestoreViewContext(&context);
}

void AApplicationScriptObject::Quit() {
    PostMessageA(AppState().mainFrame, WM_CLOSE, 0, 0);
    if (ApplicationHooks().revokeAutomation && !ApplicationHooks().revokeAutomation())
        g_quitPending = true;
}

void AApplicationScriptObject::OpenDocument(ZsCallRecord *call) {
    ScriptViewContext context{};
    SaveViewContext(&context);
    RestoreViewContext(&context);
    std::string name = ScriptCellText(ScriptArgument(call, kFileNameArgument));
    std::string directory = ScriptCellText(ScriptArgument(call, kFilePathArgument));
    // An empty directory leaves the name as given (never a path from the
    // root); a directory that ends in a separator gets no second one.
    std::string path = directory;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    path += name;
    std::string password =
        ScriptArgumentGiven(call, kPasswordArgument) ? ScriptCellText(ScriptArgument(call, kPasswordArgument)) : "";
    int16_t visible = 1;
    if (call->count >= kMakeVisibleArgument && ScriptArgumentGiven(call, kMakeVisibleArgument))
        visible = ScriptArgument(call, kMakeVisibleArgument)->value.integer;
    OpenDocumentRequest request{path.c_str(), 0, visible, password.empty() ? nullptr : password.c_str()};
    LRESULT answer = SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request));
    if (answer == 0 || answer == kOpenCancelled) {
        RaiseScriptError(kScriptErrorFileNotFound);
        return;
    }
    if (answer == kOpenNoMemory) {
        RaiseScriptError(kScriptErrorOpenFailed);
        return;
    }
    HWND window = HWND::FromValue(uint32_t(answer));
    if (!IsWindow(window))
        return;
    if (void *join = JoinOfWindow(window))
        FindScriptObjectValue(join, ScriptResultCell(call));
}

void AApplicationScriptObject::RunProcedure(ZsCallRecord *call) {
    void *join = AppState().currentJoin;
    const ScriptHostHooks &h = ScriptHooks();
    ScriptObjectNode *globals = join && h.globalsObject ? h.globalsObject(join) : nullptr;
    std::string name = ScriptCellText(ScriptArgument(call, 1));
    if (!globals || call->count < 2 || !ScriptArgumentGiven(call, 1) || name.empty() || !ScriptArgumentGiven(call, 2))
        return;
    ZsRuntime *runtime = ScriptRuntime();
    auto callByName = ScriptEngine<ZsrtCallByNameFn>(406);
    if (!runtime || !callByName)
        return;
    ZsValue argument{};
    SetScriptText(&argument, ScriptCellText(ScriptArgument(call, 2)).c_str());
    callByName(runtime, join, globals, name.c_str(), 1, &argument, 0);
    ZsValueClear(&argument);
}

// ---- The host's two objects ---------------------------------------------

namespace {

ScriptObjectNode *MakeApplication() { return new AApplicationScriptObject(GetApplication(), nullptr); }

ScriptObjectNode *MakeApplicationWindow(HWND frame, ScriptObjectNode *application) {
    return new AApplicationWindowScriptObject(frame, static_cast<AScriptObject *>(application));
}

// The host's end: the window object leaves its parent before that goes.
void DropApplicationObjects(ScriptObjectNode *application, ScriptObjectNode *window) {
    delete window;
    delete application;
}

} // namespace

void InstallApplicationClasses() {
    ScriptHostHooks &h = ScriptHooks();
    h.makeApplicationObject = MakeApplication;
    h.makeApplicationWindowObject = MakeApplicationWindow;
    h.dropApplicationObjects = DropApplicationObjects;
}
