// A document's own script objects and their place in the script host
// (document_scripts.h).
#include "kestrane/scriptobj/document_scripts.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kestrane/macro/scripthost/document_trust.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/scriptobj/event_queue.h"

namespace {

constexpr uint32_t kGlobalsDescriptionFlags = 1;

std::map<AJoin *, std::unique_ptr<DocumentScriptObjects>> &Documents() {
    static std::map<AJoin *, std::unique_ptr<DocumentScriptObjects>> documents;
    return documents;
}

ScriptObjectNode *GlobalsOfKey(void *key) {
    DocumentScriptObjects *d = FindDocumentScriptObjects(static_cast<AJoin *>(key));
    return d ? d->globals : nullptr;
}

ScriptObjectNode *ApplicationOfKey(void *key) {
    DocumentScriptObjects *d = FindDocumentScriptObjects(static_cast<AJoin *>(key));
    return d ? d->application : nullptr;
}

// The document object the object model registered under the join.
ScriptObjectNode *DocumentOfKey(void *key) {
    return FindDocumentScriptObjects(static_cast<AJoin *>(key)) ? FindScriptObject(key) : nullptr;
}

void AddMember(ScriptObjectNode *globals, ScriptObjectNode *object) {
    if (globals && object)
        static_cast<AGlobalsScriptObject *>(globals)->members.insert(object);
}

std::vector<ScriptObjectNode *> TakeMembers(ScriptObjectNode *globals) {
    std::vector<ScriptObjectNode *> members;
    if (auto *g = static_cast<AGlobalsScriptObject *>(globals)) {
        members.assign(g->members.begin(), g->members.end());
        g->members.clear();
    }
    return members;
}

void DropMember(ScriptObjectNode *globals, ScriptObjectNode *object) {
    if (globals)
        static_cast<AGlobalsScriptObject *>(globals)->members.erase(object);
}

bool HasHandler(void *document, void *native, int32_t event) {
    return ObjectHasEventHandler(static_cast<AJoin *>(document), native, event);
}

void SetHandler(void *document, void *native, int32_t event, bool add) {
    if (add)
        AddObjectEventHandler(static_cast<AJoin *>(document), native, event);
    else
        RemoveObjectEventHandler(static_cast<AJoin *>(document), native, event);
}

int32_t SaveLists(void *document, IStorage *storage) {
    return SaveEventHandlerLists(static_cast<AJoin *>(document), storage);
}

void FreeLists(void *document) { FreeEventHandlerLists(static_cast<AJoin *>(document)); }

void Queue(ZsRuntime *runtime, void *document, ScriptObjectNode *object, int32_t event, uint16_t count,
           const ZsValue *arguments, intptr_t extra) {
    QueueScriptEvent(runtime, document, object, event, count, arguments, extra);
}

} // namespace

int32_t AGlobalsScriptObject::GetName(char *buffer) {
    std::snprintf(buffer, kScriptObjectNameBuffer, "%s", kGlobalsObjectName);
    return int32_t(std::strlen(kGlobalsObjectName));
}

int32_t AGlobalsScriptObject::GetQualifiedName(std::string *names) {
    if (names)
        *names = kGlobalsStorageKey;
    return int32_t(std::strlen(kGlobalsStorageKey));
}

void AGlobalsScriptObject::Describe(ScriptObjectDescription *out) {
    AScriptObject::Describe(out);
    if (out)
        out->kind = kGlobalsDescriptionFlags;
}

DocumentScriptObjects *FindDocumentScriptObjects(AJoin *join) {
    auto it = Documents().find(join);
    return it == Documents().end() ? nullptr : it->second.get();
}

DocumentScriptObjects *MakeDocumentScriptObjects(AJoin *join) {
    if (!join)
        return nullptr;
    if (DocumentScriptObjects *d = FindDocumentScriptObjects(join))
        return d;
    auto d = std::make_unique<DocumentScriptObjects>();
    d->join = join;
    d->globals = new AGlobalsScriptObject(join);
    RegisterScriptObject(d->globals, 1);
    d->application = new AApplicationScriptObject(nullptr, join);
    RegisterScriptObject(d->application, 0);
    DocumentScriptObjects *result = d.get();
    Documents()[join] = std::move(d);
    return result;
}

void DropDocumentScriptObjects(AJoin *join) {
    auto it = Documents().find(join);
    if (it == Documents().end())
        return;
    std::unique_ptr<DocumentScriptObjects> d = std::move(it->second);
    Documents().erase(it);
    d->handlers.clear();
    // Events still waiting for them go; the runtime forgets their modules
    // before the objects go.
    DropQueuedScriptEvents(join);
    const int32_t keepRuntime = ScriptHostState() == kScriptHostRunning ? 0 : 1;
    ReleaseScriptObject(d->application, keepRuntime);
    ReleaseScriptObject(d->globals, keepRuntime);
}

void DocumentScriptsShown(AJoin *join) {
    DocumentScriptObjects *d = FindDocumentScriptObjects(join);
    if (!d || ScriptHostState() == kScriptHostNeverStarted)
        return;
    // A start still running on its worker may be showing a message that
    // needs this thread: the document waits for the idle step instead.
    ZsRuntime *runtime = ScriptRuntime();
    if (!runtime) {
        d->shownBeforeStart = true;
        return;
    }
    d->shownBeforeStart = false;
    // Code read with the document runs only when the user allows it; the
    // document is loaded either way, so that its scripts can be read,
    // edited and saved.
    const bool mayRun = ResolveDocumentTrust(join);
    d = FindDocumentScriptObjects(join);
    if (!d)
        return;
    SyncScriptDocuments();
    RunScriptEngineEntry(runtime, join, ZSRT_LOAD_COMPILED);
    RefreshScriptProcedureNames(join);
    if (!mayRun)
        return;
    ZsValue document{};
    if (ScriptObjectNode *object = FindScriptObject(join))
        SetObjectResult(object, &document);
    else
        document.type = ZS_TYPE_OBJECT;
    RaiseScriptEvent(runtime, join, d->application->GetNativeObject(), nullptr, kEventDocumentOpened, 1, &document, 0,
                     0);
}

void ScriptIdleStep() {
    NoteScriptHostIdle();
    if (ScriptRuntime()) {
        std::vector<AJoin *> waiting;
        for (const auto &[join, d] : Documents()) {
            if (d->shownBeforeStart)
                waiting.push_back(join);
        }
        for (AJoin *join : waiting)
            DocumentScriptsShown(join);
    }
    DeliverQueuedScriptEvents();
}

void InstallDocumentScriptObjects() {
    ScriptHostHooks &h = ScriptHooks();
    h.globalsObject = GlobalsOfKey;
    h.documentObject = DocumentOfKey;
    h.documentApplicationObject = ApplicationOfKey;
    h.addGlobalsMember = AddMember;
    h.takeGlobalsMembers = TakeMembers;
    h.dropGlobalsMember = DropMember;
    h.hasEventHandler = HasHandler;
    h.setEventHandler = SetHandler;
    h.saveHandlerLists = SaveLists;
    h.freeHandlerLists = FreeLists;
    h.queueEvent = Queue;
    h.registerGlobalFunctions = RegisterScriptGlobalFunctions;
    h.globalFunctionCall = RunScriptGlobalFunction;
}
