// The interpreter's host callback and the script errors (interpreter_host.h).
#include "kestrane/macro/scripthost/interpreter_host.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/dialogs/message_box.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/time.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "zscript/engine.h"

namespace {

constexpr size_t kErrorTextMax = 80;
constexpr UINT VK_BREAK_KEY = 3;

// Polls since the keyboard was last looked at.
int32_t g_polls = 0;
// A run that has not let the message loop go idle for this long is offered
// to stop.
constexpr DWORD kStillRunningMs = 10000;
// The tick count of the first pumping poll since the loop was last idle (or
// since the last stop offer); valid while g_running.
DWORD g_runningSince = 0;
bool g_running = false;

// Offers to stop a script that has kept the program busy too long; "No"
// lets it run on for another while.
void CheckStillRunning() {
    const DWORD now = GetTickCount();
    if (!g_running) {
        g_running = true;
        g_runningSince = now;
        return;
    }
    if (now - g_runningSince < kStillRunningMs)
        return;
    if (ShowMessageById(IDS_SCRIPT_STILL_RUNNING, MB_YESNO | MB_ICONQUESTION) == IDYES)
        SetScriptBreakFlag();
    g_runningSince = GetTickCount();
}

template <class Fn> Fn Slot(ZsInstance *in, int slot) { return ZsSlot<Fn>(&in->ops, slot); }

ZsString *MakeText(ZsInstance *in, const char *text) {
    return Slot<ZsiMakeTextFn>(in, ZSI_MAKE_TEXT)(in, text ? text : "", -1, 0);
}

// Every message waiting now, through the application's pump step.
void PumpWaitingMessages() {
    AApplication *app = GetApplication();
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT || !app->PumpMessage())
            break;
    }
}

int32_t BreakPoll() {
    if (ScriptBreakFlag())
        return ZS_POLL_STOP;
    if (g_polls++ < kScriptPollsBetweenPumps)
        return 0;
    g_polls = 0;
    if (GetAsyncKeyState(VK_BREAK_KEY) & 0x8000)
        SetScriptBreakFlag();
    GetApplication()->SetScriptState(0);
    PumpWaitingMessages();
    GetApplication()->SetScriptState(1);
    if (HWND frame = AppState().mainFrame)
        PostMessageA(frame, WM_COMMAND, kScriptBreakCommand, 0);
    if (!ScriptBreakFlag())
        CheckStillRunning();
    return ScriptBreakFlag() ? ZS_POLL_STOP : 0;
}

void ErrorText(ZsInstance *in, int32_t id, ZsTextRequest *request) {
    if (!request)
        return;
    request->text = nullptr;
    if (id < kScriptErrorTextFirst || id > kScriptErrorTextLast)
        return;
    std::string text = LoadTextString(id);
    if (text.empty())
        return;
    if (text.size() > kErrorTextMax)
        text.resize(kErrorTextMax);
    request->text = MakeText(in, text.c_str());
}

ScriptObjectNode *ContextObject(int32_t index) {
    switch (index) {
    case 1:
        return CurrentApplicationObject();
    case 2:
        return CurrentJoinScriptObject();
    case 3:
        return CurrentDocumentWindowScriptObject();
    case 4:
        return CurrentViewScriptObject();
    default:
        return nullptr;
    }
}

// The active window owns the box; a window a modal dialog disabled is
// enabled for the box and disabled again afterwards.
void ShowScriptMessage(ZsMessageBoxRequest *box) {
    if (!box)
        return;
    HWND owner = GetActiveWindow();
    bool reenable = owner && !IsWindowEnabled(owner);
    if (reenable)
        EnableWindow(owner, TRUE);
    // A box without a title of its own takes the program's name, as the
    // program's own messages do.
    std::string caption = box->caption ? ZsStringText(box->caption) : "";
    if (caption.empty())
        caption = LoadTextString(IDS_MESSAGE_CAPTION);
    box->answer = static_cast<int16_t>(
        ShowPlainStyleMessageBox(owner, box->text ? ZsStringText(box->text) : "", caption.c_str(), box->style));
    if (reenable)
        EnableWindow(owner, FALSE);
}

// Request 7: a value that is a named constant's becomes its name.
void ConstantName(ZsInstance *in, ZsValue *value) {
    if (!value)
        return;
    if (const char *name = ScriptConstantName(value->value.long_value)) {
        value->value.text = MakeText(in, name);
        value->type = ZS_TYPE_CONSTANT_NAME;
    }
}

// Request 28: the named object, else the runtime's current one, into the
// registry's request buffer.
void LookupObject(ScriptObjectLookupRecord *record) {
    if (!record)
        return;
    ScriptObjectNode *found = nullptr;
    if (record->name) {
        found = FindNamedObject(record->name);
    } else if (ZsRuntime *runtime = ScriptRuntime()) {
        if (auto current = ScriptEngine<ZsrtCurrentObjectFn>(506))
            found = static_cast<ScriptObjectNode *>(current(runtime));
    }
    if (!found)
        return;
    ScriptRequestBuffer &buffer = ScriptObjectRequestBuffer();
    ScriptObjectDescription description{};
    found->Describe(&description);
    buffer.object = found;
    buffer.classId = description.classId;
    record->found = &buffer;
    record->word3 = 0;
    record->word4 = 0;
}

void ConstantByName(const char *name, ZsConstantRequest *request) {
    if (!request)
        return;
    int32_t value = 0;
    request->found = 0;
    if (!name || !ScriptConstantValue(name, &value) || !request->value)
        return;
    request->found = 1;
    request->value->type = ZS_TYPE_CONSTANT;
    request->value->value.long_value = value;
}

bool NamedLike(ScriptObjectNode *object, const std::string &upper) {
    char buffer[kScriptObjectNameBuffer] = {};
    object->GetName(buffer);
    buffer[kScriptObjectNameBuffer - 1] = '\0';
    return UpperScriptName(buffer) == upper;
}

void ResolveName(const char *name, ZsValue *out) {
    ZsRuntime *runtime = ScriptRuntime();
    ScriptObjectNode *found = nullptr;
    auto current = ScriptEngine<ZsrtCurrentObjectFn>(506);
    auto currentKey = ScriptEngine<ZsrtCurrentKeyFn>(505);
    if (runtime && current) {
        if (auto *object = static_cast<ScriptObjectNode *>(current(runtime))) {
            found = ScriptObjectHasName(object, name) ? object : ResolveObjectName(object, name);
        } else if (currentKey) {
            found = ResolveObjectName(FindScriptObject(currentKey(runtime)), name);
        }
    }
    if (!found) {
        RaiseScriptError(kScriptErrorNoObject);
        return;
    }
    if (out)
        SetObjectResult(found, out);
}

int32_t OnCompileError(const ZsiCompileError *error) {
    char format[128] = {};
    std::string caption = LoadTextString(IDS_SCRIPT_COMPILE_CAPTION);
    std::snprintf(format, sizeof format, caption.empty() ? "%d" : caption.c_str(), int(error->line));
    ShowAppMessageBox(AppState().mainFrame, error->text ? error->text : "", format, MB_ICONEXCLAMATION, 0);
    return 0;
}

// An error no handler of the script took, shown as compile errors are: its
// line in the caption, the procedure and the interpreter's text in the box.
void ShowRunError(ZsInstance *in) {
    ZsErrorInfo info{};
    ZsLastError(in->engine, &info);
    std::string text = info.procedure && *info.procedure ? std::string(info.procedure) + ": " : std::string();
    text += info.text && *info.text ? info.text : ZsErrorText(info.number);
    text += " (" + std::to_string(info.number) + ")";
    char caption[128] = {};
    const std::string format = LoadTextString(IDS_SCRIPT_COMPILE_CAPTION);
    std::snprintf(caption, sizeof caption, format.empty() ? "%d" : format.c_str(), int(info.line));
    ShowAppMessageBox(AppState().mainFrame, text.c_str(), caption, MB_ICONEXCLAMATION, 0);
}

} // namespace

int32_t InterpreterHostCallback(ZsInstance *instance, uint16_t request, intptr_t argument, void *record) {
    switch (request) {
    case ZS_REQ_BEEP:
        MessageBeep(0);
        return 0;
    case ZS_REQ_POLL:
        return BreakPoll();
    case 9:
    case 10:
    case 11:
        return 3;
    case ZS_REQ_DO_EVENTS:
        PumpWaitingMessages();
        SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
        return 0;
    case ZS_REQ_ERROR_TEXT:
        ErrorText(instance, static_cast<int32_t>(argument), static_cast<ZsTextRequest *>(record));
        return 0;
    case ZS_REQ_CONTEXT:
    case ZS_REQ_CONTEXT_ALT:
        if (auto *context = static_cast<ZsContextRequest *>(record)) {
            if (ScriptObjectNode *object = ContextObject(context->index))
                SetObjectResult(object, &context->value);
        }
        return 0;
    // Time the user spends answering is not the script's.
    case ZS_REQ_MESSAGE_BOX:
        ShowScriptMessage(static_cast<ZsMessageBoxRequest *>(record));
        NoteScriptHostIdle();
        return 0;
    case ZS_REQ_INPUT_BOX:
        RunInputDialog(static_cast<ZsInputBoxRequest *>(record));
        NoteScriptHostIdle();
        return 0;
    case ZS_REQ_GLOBAL_CALL:
        if (ScriptHooks().globalFunctionCall)
            ScriptHooks().globalFunctionCall(argument, record);
        return 0;
    case kScriptRequestEmptyText:
        if (auto *text = static_cast<ZsTextRequest *>(record))
            text->text = MakeText(instance, "");
        return 0;
    case kScriptRequestInstance:
        if (auto *handle = static_cast<uint32_t *>(record))
            *handle = AppState().programInstance.Value();
        return 0;
    case kScriptRequestConstantName:
        ConstantName(instance, static_cast<ZsValue *>(record));
        return 0;
    case kScriptRequestObjectLookup:
        LookupObject(static_cast<ScriptObjectLookupRecord *>(record));
        return 0;
    case kScriptRequestExtension:
        return LoadExtensionOnDemand(instance, reinterpret_cast<const char *>(argument),
                                     static_cast<ZsxHandle **>(record));
    case ZS_REQ_CONSTANT:
        ConstantByName(reinterpret_cast<const char *>(argument), static_cast<ZsConstantRequest *>(record));
        return 0;
    case ZS_REQ_NAME:
        ResolveName(reinterpret_cast<const char *>(argument), static_cast<ZsValue *>(record));
        return 0;
    default:
        return 0;
    }
}

int32_t RaiseScriptError(int32_t id) {
    ZsInstance *in = ScriptInterpreter();
    if (!in)
        return 1;
    auto raise = Slot<ZsiRaiseErrorFn>(in, ZSI_RAISE_ERROR);
    if (id < kScriptErrorTextFirst) {
        raise(in, 0, id, nullptr, 0, 0, 0);
        return 1;
    }
    ZsString *text = MakeText(in, LoadTextString(id).c_str());
    raise(in, 0, id, text, 1, 0, 0);
    Slot<ZsiReleaseTextFn>(in, ZSI_RELEASE_TEXT)(in, text);
    return 1;
}

ScriptObjectNode *ResolveObjectName(ScriptObjectNode *object, const char *name) {
    if (!object || !name || !IsScriptObjectRegistered(object))
        return nullptr;
    std::string upper = UpperScriptName(name);
    ScriptObjectNode *found = nullptr;
    switch (object->GetClassNumber()) {
    case kScriptClassDocument:
        // A view of the document's join by its name comes first.
        if (auto *join = static_cast<AJoin *>(object->GetRuntimeKey())) {
            if (HGLOBAL view = ViewNamed(join, upper.c_str());
                view && (found = FindScriptObject(ScriptHandleKey(view.Value()))))
                return found;
        }
        if (LookupUpperName(object->NameMap(), upper.c_str(), &found))
            return found;
        break;
    case kScriptClassApplication:
        // The open documents' objects, by their names exactly.
        for (int i = 0; i < OpenDocumentCount(); ++i) {
            ADocumentFile *document = OpenDocumentAt(i);
            ScriptObjectNode *candidate = document ? FindScriptObject(document->join) : nullptr;
            if (candidate && ScriptObjectHasName(candidate, upper.c_str()))
                return candidate;
        }
        break;
    default:
        if (LookupUpperName(object->NameMap(), upper.c_str(), &found))
            return found;
        break;
    }
    ScriptObjectNode *parent = object->GetParent();
    if (parent && parent != object && LookupUpperName(parent->NameMap(), upper.c_str(), &found))
        return found;
    for (ScriptObjectNode *up = parent; up; up = up->GetParent()) {
        if (NamedLike(up, upper))
            return up;
    }
    ScriptObjectNode *application = CurrentApplicationObject();
    return application && NamedLike(application, upper) ? application : nullptr;
}

ZsString *MakeScriptText(const char *text) {
    ZsInstance *in = ScriptInterpreter();
    return in ? MakeText(in, text) : nullptr;
}

int16_t MakeScriptArrayBound(uint16_t n, const ZsValue *values, ZsValue *result) {
    ZsInstance *in = ScriptInterpreter();
    // The upper bound travels in 16 signed bits.
    if (!in || n == 0 || n > uint16_t(INT16_MAX) + 1)
        return ZSI_ERR_BAD_ARGUMENT;
    ZsiArrayRecord bounds{values, 1, 0, int16_t(n - 1)};
    return Slot<ZsiArrayFn>(in, ZSI_ARRAY)(in, &bounds, ScriptClassIds(), result);
}

int32_t LoadExtensionOnDemand(ZsInstance *instance, const char *name, ZsxHandle **out) {
    if (out)
        *out = nullptr;
    if (!name || !*name)
        return kScriptExtensionNoName;
    // A document's script names the module: only a bare name is taken, so
    // that no path can reach native code outside the program's directories.
    if (!instance || !out || std::strpbrk(name, "\\/:"))
        return kScriptExtensionFailed;
    ZsString *text = MakeText(instance, name);
    ZsxHandle *loaded = Slot<ZsiFindExtensionFn>(instance, ZSI_FIND_EXTENSION)(instance, text, 1);
    Slot<ZsiReleaseTextFn>(instance, ZSI_RELEASE_TEXT)(instance, text);
    if (loaded) {
        *out = loaded;
        return 0;
    }
    ZsxHandle *handle = nullptr;
    Slot<ZsiLoadExtensionFn>(instance, ZSI_LOAD_EXTENSION)(instance, 0, name, &handle);
    if (!handle)
        return kScriptExtensionFailed;
    VKEZSXGetMsgProcFn lookup = ScriptExtensionProcLookup();
    // The interpreter's own initialisation sends the extension its message 2,
    // so that what the extension registers then is counted as its own.
    if (lookup && lookup(handle) && Slot<ZsiInitExtensionFn>(instance, ZSI_INIT_EXTENSION)(instance, handle) == 0) {
        *out = handle;
        return 0;
    }
    Slot<ZsiReleaseExtensionFn>(instance, ZSI_RELEASE_EXTENSION)(instance, handle);
    return kScriptExtensionFailed;
}

void RunStartupScript() {
    static bool read = false;
    if (read)
        return;
    read = true;
    char path[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableA("KESTRANE_RUN_SCRIPT", path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return;
    if (StartScriptHostInline())
        RunScriptFileMain(path);
}

void NoteScriptHostIdle() { g_running = false; }

bool RunScriptFileMain(const char *path) {
    ZsInstance *in = ScriptInterpreter();
    if (!in || !path)
        return false;
    NoteScriptHostIdle();
    ZsString *file = MakeText(in, path);
    ZsModule *module = nullptr;
    Slot<ZsiCompileFileFn>(in, ZSI_COMPILE_FILE)(in, file, 0, 0, 0, 1, &OnCompileError, 4, &module);
    Slot<ZsiReleaseTextFn>(in, ZSI_RELEASE_TEXT)(in, file);
    if (!module)
        return false;
    uint16_t id = 0;
    bool ran = false;
    if (Slot<ZsiFindProcedureFn>(in, ZSI_FIND_PROCEDURE)(in, module, "Main", &id, 0) == 0) {
        const int16_t status = Slot<ZsiRunProcedureFn>(in, ZSI_RUN_PROCEDURE)(in, module, id, 0, nullptr, 0);
        if (status > 0)
            ShowRunError(in);
        ran = true;
    }
    ZsModuleRelease(module);
    return ran;
}
