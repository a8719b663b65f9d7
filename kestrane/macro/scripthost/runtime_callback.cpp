// The scripting runtime's host callback (runtime_callback.h).
#include "kestrane/macro/scripthost/runtime_callback.h"

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/script_storage.h"
#include "kestrane/macro/scripthost/script_templates.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

constexpr UINT kCheckedMessageStyle = 48; // MB_ICONEXCLAMATION
constexpr char kGlobalsName[] = "(Globals)";

struct RunFlags {
    bool running = false;
    bool debugging = false;
    bool nested = false; // a state change is being passed to the runtime
};

RunFlags &Flags() {
    static RunFlags flags;
    return flags;
}

// The runtime's drop-down lists: the entries and a read position.
struct NameList {
    std::vector<std::string> names;
    size_t position = 0;
};

ScriptObjectNode *Globals(void *module) {
    return ScriptHooks().globalsObject ? ScriptHooks().globalsObject(module) : nullptr;
}
ScriptObjectNode *DocumentObject(void *module) {
    return ScriptHooks().documentObject ? ScriptHooks().documentObject(module) : nullptr;
}
ScriptObjectNode *ApplicationOf(void *module) {
    return ScriptHooks().documentApplicationObject ? ScriptHooks().documentApplicationObject(module) : nullptr;
}

// One object of the document's tree for the runtime's browser. The top
// level is Globals, the document, the document's Application object.
ScriptObjectNode *FindTreeObject(void *module, uint32_t request, ScriptObjectNode *from) {
    ScriptObjectNode *globals = Globals(module);
    ScriptObjectNode *document = DocumentObject(module);
    ScriptObjectNode *application = ApplicationOf(module);
    switch (request) {
    case ZSRT_REQ_FIRST_CHILD:
        // A panel's children are the objects of all pages of its view.
        if (HGLOBAL view = from && ScriptHooks().panelView ? ScriptHooks().panelView(from) : HGLOBAL())
            LoadAllViewPages(view);
        return from ? from->firstChild : globals;
    case ZSRT_REQ_LAST_CHILD:
        return from ? from->lastChild : application;
    case ZSRT_REQ_NEXT:
        if (!from)
            return nullptr;
        if (from == globals)
            return document;
        if (from == document)
            return application;
        return from == application ? nullptr : from->nextSibling;
    case ZSRT_REQ_PREVIOUS:
        if (!from)
            return nullptr;
        if (from == application)
            return document;
        if (from == document)
            return globals;
        return from == globals ? nullptr : from->previousSibling;
    case ZSRT_REQ_PARENT:
        return from ? from->GetParent() : nullptr;
    default:
        return from;
    }
}

int32_t DescribeInto(ScriptObjectNode *object, ZsrtObjectInfo *info) {
    if (!object || !info || !IsScriptObjectRegistered(object))
        return 0;
    ScriptObjectDescription d{};
    object->Describe(&d);
    info->object = d.object;
    info->key = d.join;
    info->class_id = d.classId;
    info->kind = d.kind;
    info->zero = d.zero;
    std::strncpy(info->name, d.name, sizeof info->name - 1);
    info->name[sizeof info->name - 1] = '\0';
    return 1;
}

// The object the runtime names, when it is one of ours.
ScriptObjectNode *Registered(intptr_t argument) {
    auto *object = reinterpret_cast<ScriptObjectNode *>(argument);
    return object && IsScriptObjectRegistered(object) ? object : nullptr;
}

bool CurrentDataReady() {
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    return !join || !WindowHooks().checkDataReady || WindowHooks().checkDataReady(join, 0) != 0;
}

int ShowBox(void *module, const char *text, UINT style) {
    const std::string caption = LoadTextString(IDS_SCRIPT_CHECK_CAPTION);
    HWND frame = ScriptHooks().ideFrameOf ? ScriptHooks().ideFrameOf(module) : HWND();
    HWND owner = frame ? frame : AppState().mainFrame;
    if (WindowHooks().messageBox)
        return WindowHooks().messageBox(owner, text ? text : "", caption.c_str(), style, 0);
    return MessageBoxA(owner, text ? text : "", caption.c_str(), style);
}

int32_t StopRequest() {
    int32_t &state = ScriptBusyState();
    if (state != kScriptStopRefused && !CurrentDataReady()) {
        state = kScriptStopRefused;
        ShowMessageById(IDS_SCRIPT_DATA_NOT_READY, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (state != kScriptStopRequested && state != kScriptIdle)
        MessageBeep(0xFFFFFFFF);
    if (state == kScriptProcedureRuns) {
        state = kScriptStopRequested;
        // The procedure stops whatever the check says; it may report why.
        CurrentDataReady();
    }
    switch (state) {
    case kScriptChecking:
        if (ShowMessageById(IDS_SCRIPT_DATA_NOT_READY, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            state = kScriptIdle;
            return 1;
        }
        state = kScriptStopRefused;
        return 0;
    case kScriptStopRefused:
        return 0;
    default:
        return 1;
    }
}

void RunStarts(bool debug) {
    RunFlags &f = Flags();
    f.running = !debug || f.running;
    f.debugging = debug;
    ClearScriptBreakFlag();
    if (!f.nested && AppState().mainFrame)
        EnableWindow(AppState().mainFrame, FALSE);
}

void RunEnds() {
    Flags().running = false;
    Flags().debugging = false;
    if (AppState().mainFrame)
        EnableWindow(AppState().mainFrame, TRUE);
}

// The entry the runtime hands back, when it is one the host made.
ScriptStreamEntry *Entry(intptr_t argument) {
    auto *entry = reinterpret_cast<ScriptStreamEntry *>(argument);
    return entry && IsOpenStreamEntry(entry) ? entry : nullptr;
}

// A stored object of the document: the stream ".d<number>" beside the
// Globals object's own streams, in the document's script storage.
HRESULT OpenStoredObjectStream(ScriptObjectNode *globals, uint32_t number, uint32_t write, ScriptStreamEntry **out) {
    *out = nullptr;
    IStorage *storage = ObjectScriptRoot(globals);
    if (!storage)
        return kScriptGeneralFailure;
    StorageHolders *holders = NewStorageHolders();
    const std::vector<std::string> names = BuildObjectStoragePath(globals);
    HRESULT hr = names.empty()
                     ? kScriptGeneralFailure
                     : OpenObjectStoragePath(names, holders, &storage, write == 0, kScriptStorageMode, globals);
    if (FAILED(hr)) {
        ReleaseStorageHolders(holders);
        return hr;
    }
    const std::u16string name = StorageElementName(names[0] + ".d" + std::to_string(number));
    IStream *stream = nullptr;
    const OLECHAR *element = reinterpret_cast<const OLECHAR *>(name.c_str());
    hr = write == 0 ? storage->OpenStream(element, nullptr, kScriptStorageMode, 0, &stream)
                    : storage->CreateStream(element, kScriptCreateMode, 0, 0, &stream);
    if (FAILED(hr) || !stream) {
        ReleaseStorageHolders(holders);
        return FAILED(hr) ? hr : kScriptGeneralFailure;
    }
    // Its own kind in the entry lists: never shared with the script streams.
    auto *entry = new ScriptStreamEntry{globals, stream, holders, ZSRT_STREAM_STORED};
    AddStreamEntry(entry);
    *out = entry;
    return S_OK;
}

int32_t StreamRequest(void *module, uint32_t request, intptr_t argument, void *record) {
    if (request == ZSRT_REQ_OPEN_STREAM) {
        auto *r = static_cast<ZsrtStreamRequest *>(record);
        if (!r)
            return 0;
        r->entry = nullptr;
        // Only the module's own objects' streams.
        auto *object = static_cast<ScriptObjectNode *>(r->module_key);
        if (!object || !IsScriptObjectRegistered(object) || object->GetRuntimeKey() != module)
            return 0;
        if (r->kind == ZSRT_STREAM_STORED) {
            // Stored objects live beside the asking document's own Globals.
            ScriptStreamEntry *entry = nullptr;
            if (object == Globals(module) && SUCCEEDED(OpenStoredObjectStream(object, r->number, r->write, &entry)))
                r->entry = entry;
            return 0;
        }
        ScriptStreamEntry *entry = nullptr;
        if (SUCCEEDED(OpenObjectScriptStream(object, r->kind, r->write, &entry)))
            r->entry = entry;
        return 0;
    }
    ScriptStreamEntry *entry = Entry(argument);
    switch (request) {
    case ZSRT_REQ_STREAM_SIZE: {
        auto *size = static_cast<uint32_t *>(record);
        if (!size)
            return 0;
        STATSTG stat{};
        *size = entry && SUCCEEDED(entry->stream->Stat(&stat, STATFLAG_NONAME)) ? uint32_t(stat.cbSize.QuadPart) : 0;
        return 0;
    }
    case ZSRT_REQ_READ: {
        auto *t = static_cast<ZsrtTransfer *>(record);
        if (!t)
            return 0;
        ULONG read = 0;
        if (!entry || !t->buffer || FAILED(entry->stream->Read(t->buffer, t->count, &read)))
            read = 0;
        t->result = read;
        return 0;
    }
    case ZSRT_REQ_WRITE: {
        auto *t = static_cast<ZsrtTransfer *>(record);
        if (!t)
            return kRuntimeWriteFailed;
        t->result = 0;
        if (!entry)
            return kRuntimeWriteFailed;
        // The script counts as changed even when its write then fails; a
        // stored object of the document changes no script.
        if (ScriptHooks().addGlobalsMember && entry->flag != ZSRT_STREAM_STORED)
            if (ScriptObjectNode *globals = Globals(module))
                ScriptHooks().addGlobalsMember(globals, entry->object);
        if (AJoin *join = static_cast<AJoin *>(module); join && JoinDocument(join))
            join->changed = 1;
        ULONG written = 0;
        if (!t->buffer || FAILED(entry->stream->Write(t->buffer, t->count, &written)))
            written = 0;
        t->result = written;
        return written == 0 ? kRuntimeWriteFailed : 0;
    }
    case ZSRT_REQ_CLOSE_STREAM:
        DestroyStreamEntry(entry, true);
        return 0;
    default:
        return 0;
    }
}

bool EndsWith(const char *name, const char *suffix) {
    size_t n = std::strlen(name), m = std::strlen(suffix);
    return n >= m && lstrcmpiA(name + n - m, suffix) == 0;
}

} // namespace

void LoadAllViewPages(HGLOBAL handle) {
    auto *view = handle ? static_cast<ViewData *>(GlobalLock(handle)) : nullptr;
    if (!view)
        return;
    const uint16_t kind = view->viewFlags & kViewKindMask;
    if (handle != AppState().currentViewDataHandle || kind == kViewKindForm || kind == kViewKindMultiPage) {
        const uint16_t before = view->currentPage;
        for (uint16_t page = 1; page <= view->pageCount && page <= kViewPageMax; ++page)
            SelectViewPage(view, page);
        SelectViewPage(view, before);
    }
    GlobalUnlock(handle);
}

bool ScriptRunActive() { return Flags().running; }
bool ScriptDebugRunActive() { return Flags().debugging; }
void SetScriptRunNested(bool nested) { Flags().nested = nested; }

int32_t ScriptRuntimeCallback(ZsRuntime *runtime, void *module, uint32_t request, intptr_t argument, void *record) {
    request &= 0xFF;
    switch (request) {
    case ZSRT_REQ_FIRST_CHILD:
    case ZSRT_REQ_LAST_CHILD:
    case ZSRT_REQ_NEXT:
    case ZSRT_REQ_PREVIOUS:
    case ZSRT_REQ_PARENT:
    case ZSRT_REQ_ITSELF: {
        auto *from = reinterpret_cast<ScriptObjectNode *>(argument);
        if (from && !IsScriptObjectRegistered(from))
            return 0;
        return DescribeInto(FindTreeObject(module, request, from), static_cast<ZsrtObjectInfo *>(record));
    }
    case ZSRT_REQ_HANDLER: {
        auto *r = static_cast<ZsrtHandlerRecord *>(record);
        ScriptObjectNode *object = r ? Registered(reinterpret_cast<intptr_t>(r->object)) : nullptr;
        if (object && ScriptHooks().setEventHandler)
            ScriptHooks().setEventHandler(module, object->GetNativeObject(), r->event_id, r->add != 0);
        return 0;
    }
    case kRuntimeNameList: {
        auto **out = static_cast<NameList **>(record);
        if (!out)
            return 0;
        auto *list = new NameList;
        ScriptObjectNode *object = reinterpret_cast<ScriptObjectNode *>(argument);
        if (!object || object != Globals(module))
            list->names.push_back(kGlobalsName);
        *out = list;
        return 0;
    }
    case kRuntimeNextName: {
        auto *list = reinterpret_cast<NameList *>(argument);
        auto **out = static_cast<const char **>(record);
        if (out)
            *out = list && list->position < list->names.size() ? list->names[list->position++].c_str() : nullptr;
        return 0;
    }
    case kRuntimeDestroyNames:
        delete reinterpret_cast<NameList *>(argument);
        return 0;
    case kRuntimeInsertName: {
        auto *list = reinterpret_cast<NameList *>(argument);
        auto *r = static_cast<RuntimeNameRecord *>(record);
        if (list && r && r->word1 && r->word2 && r->text)
            list->names.push_back(r->text);
        return 0;
    }
    case kRuntimeDescribeFile: {
        const char *name = reinterpret_cast<const char *>(argument);
        if (!name)
            return 0;
        if (EndsWith(name, ".zso")) {
            if (auto load = ScriptEngine<ZsrtLoadCompiledFn>(701))
                load(runtime, name, 0, record);
        } else if (!EndsWith(name, ".ksa")) {
            DescribeInto(Globals(module), static_cast<ZsrtObjectInfo *>(record));
        }
        return 0;
    }
    case ZSRT_REQ_OPEN_STREAM:
    case ZSRT_REQ_STREAM_SIZE:
    case ZSRT_REQ_READ:
    case ZSRT_REQ_WRITE:
    case ZSRT_REQ_CLOSE_STREAM:
        return StreamRequest(module, request, argument, record);
    case kRuntimeStopRequest:
        if (auto *out = static_cast<int32_t *>(record))
            *out = StopRequest();
        else
            StopRequest();
        return 0;
    case kRuntimeCheckedMessage: {
        auto *r = static_cast<RuntimeTextRecord *>(record);
        auto *out = reinterpret_cast<int32_t *>(argument);
        bool ready = CurrentDataReady();
        if (!ready)
            ShowBox(module, r ? r->text : "", kCheckedMessageStyle);
        if (out)
            *out = ready ? 1 : 0;
        return 0;
    }
    case ZSRT_REQ_MESSAGE: {
        auto *r = static_cast<ZsrtMessageRecord *>(record);
        ShowBox(module, r ? r->text : "", kCheckedMessageStyle);
        return 0;
    }
    case kRuntimeInsertTemplate:
        RunScriptTemplateDialog(module);
        return 0;
    case ZSRT_REQ_DEBUG_RUN:
        RunStarts(true);
        return 0;
    case ZSRT_REQ_RUN_STARTS:
        RunStarts(false);
        return 0;
    case ZSRT_REQ_RUN_ENDS:
        RunEnds();
        return 0;
    default:
        return ScriptHooks().ideRequest ? ScriptHooks().ideRequest(runtime, module, request, argument, record) : 0;
    }
}
