// Raising script events and running a document's named procedures
// (script_events.h).
#include "kestrane/macro/scripthost/script_events.h"

#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/macro/scripthost/document_trust.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/dbcore/docfile/docfile.h"

namespace {

constexpr int kMaxProcedureSuffix = 99;
constexpr int32_t kNoProcedure = -2;

void SetState(int32_t state) { GetApplication()->SetScriptState(state); }

AJoin *CurrentJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

ScriptObjectNode *GlobalsOf(AJoin *join) {
    return join && ScriptHooks().globalsObject ? ScriptHooks().globalsObject(join) : nullptr;
}

// The public procedures of the Globals module, in the runtime's order.
std::vector<std::string> PublicProcedures(ZsRuntime *runtime, AJoin *join, ScriptObjectNode *globals) {
    std::vector<std::string> names;
    auto enumerate = ScriptEngine<ZsrtEnumerateFn>(409);
    if (!enumerate)
        return names;
    enumerate(
        runtime, join, globals, ZSRT_ENUMERATE_PROCEDURES,
        [](const ZsrtProcedureRecord *record, void *context) -> int32_t {
            if (record && record->kind == ZSRT_PROCEDURE && record->flag == 0 && record->name)
                static_cast<std::vector<std::string> *>(context)->push_back(record->name);
            return 0;
        },
        &names);
    return names;
}

// Releases the texts the raisers made.
void ClearValues(ZsValue *values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (values[i].type == ZS_TYPE_STRING)
            ZsValueClear(&values[i]);
    }
}

ZsValue LongValue(int32_t value) {
    ZsValue v{};
    v.type = ZS_TYPE_LONG;
    v.value.long_value = value;
    return v;
}

ZsValue TextValue(const char *text) {
    ZsValue v{};
    v.type = ZS_TYPE_STRING;
    v.value.text = MakeScriptText(text ? text : "");
    return v;
}

int32_t RaiseInCurrent(ZsRuntime *runtime, void *native, int32_t event, uint16_t count, ZsValue *values,
                       intptr_t extra1, intptr_t extra2) {
    return RaiseScriptEvent(runtime, CurrentJoin(), native, nullptr, event, count, values, extra1, extra2);
}

} // namespace

int32_t RaiseScriptEvent(ZsRuntime *runtime, AJoin *document, void *native, void *handle, int32_t event, uint16_t count,
                         ZsValue *arguments, intptr_t extra1, intptr_t extra2) {
    // No handler of a document whose code may not run is queued or raised
    // (asked only once a handler would run: the switch is a settings read).
    const ScriptHostHooks &h = ScriptHooks();
    const DocumentData *current = Doc();
    if (native && current && !(current->modeWord & kModeFind) && runtime) {
        if (ScriptObjectNode *object = FindScriptObject(native)) {
            if (h.hasEventHandler && h.queueEvent && h.hasEventHandler(document, native, event) &&
                DocumentCodeMayRun(document))
                h.queueEvent(runtime, document, object, event, count, arguments, extra2);
            return 0;
        }
    }
    if (handle && runtime && DocumentCodeMayRun(document)) {
        SyncScriptDocuments();
        if (auto raise = ScriptEngine<ZsrtRaiseEventFn>(404))
            SetState(raise(runtime, document, native, handle, event, count, arguments, extra1, extra2, 0));
    }
    return 0;
}

int32_t RaiseScriptEventString(ZsRuntime *runtime, void *native, int32_t event, const char *text, intptr_t extra1,
                               intptr_t extra2) {
    ZsValue values[1] = {TextValue(text)};
    int32_t answer = RaiseInCurrent(runtime, native, event, 1, values, extra1, extra2);
    ClearValues(values, 1);
    return answer;
}

int32_t RaiseScriptEventStringLong(ZsRuntime *runtime, void *native, int32_t event, const char *text, int32_t *out,
                                   intptr_t extra1, intptr_t extra2) {
    ZsValue target = LongValue(0);
    ZsValue values[2] = {TextValue(text), ZsValue{}};
    values[1].type = ZS_TYPE_BYREF | ZS_TYPE_LONG;
    values[1].value.target = &target;
    int32_t answer = RaiseInCurrent(runtime, native, event, 2, values, extra1, extra2);
    ClearValues(values, 2);
    if (out)
        *out = target.value.long_value;
    return answer;
}

int32_t RaiseScriptEventLongs(ZsRuntime *runtime, void *native, int32_t event, int32_t a, int32_t b, int32_t c,
                              intptr_t extra1, intptr_t extra2) {
    ZsValue values[3] = {LongValue(a), LongValue(b), LongValue(c)};
    return RaiseInCurrent(runtime, native, event, 3, values, extra1, extra2);
}

int32_t RaiseScriptEventTwoLongs(ZsRuntime *runtime, void *native, int32_t event, int32_t a, int32_t b, intptr_t extra1,
                                 intptr_t extra2) {
    ZsValue values[2] = {LongValue(a), LongValue(b)};
    return RaiseInCurrent(runtime, native, event, 2, values, extra1, extra2);
}

int32_t RaiseScriptEventTwoIntegers(ZsRuntime *runtime, void *native, int32_t event, int16_t a, int16_t b,
                                    intptr_t extra1, intptr_t extra2) {
    ZsValue values[2] = {};
    values[0].type = values[1].type = ZS_TYPE_INTEGER;
    values[0].value.integer = a;
    values[1].value.integer = b;
    return RaiseInCurrent(runtime, native, event, 2, values, extra1, extra2);
}

int32_t RaiseScriptEventObject(ZsRuntime *runtime, void *native, int32_t event, void *object, intptr_t extra1,
                               intptr_t extra2) {
    ZsValue values[1] = {};
    if (!FindScriptObjectValue(object, &values[0]))
        return 0;
    return RaiseInCurrent(runtime, native, event, 1, values, extra1, extra2);
}

void SyncScriptDocuments() {
    ZsRuntime *runtime = ScriptRuntime();
    auto sync = ScriptEngine<ZsrtSyncFn>(402);
    if (!runtime || !sync)
        return;
    const ScriptHostHooks &h = ScriptHooks();
    for (int i = 0; i < OpenDocumentCount(); ++i) {
        AJoin *join = OpenDocumentAt(i)->join;
        ScriptObjectNode *application = h.documentApplicationObject ? h.documentApplicationObject(join) : nullptr;
        SetState(sync(runtime, join, application, 0));
    }
}

int32_t CheckChangedScripts(AJoin *join) {
    constexpr int32_t kStoppedEvent = 4;
    ZsRuntime *runtime = ScriptRuntime();
    ScriptObjectNode *globals = GlobalsOf(join);
    auto sync = ScriptEngine<ZsrtSyncFn>(402);
    if (!runtime || !globals || !sync || !ScriptHooks().takeGlobalsMembers)
        return 0;
    int32_t &state = ScriptBusyState();
    state = kScriptChecking;
    for (ScriptObjectNode *object : ScriptHooks().takeGlobalsMembers(globals)) {
        sync(runtime, join, object, ZSRT_SYNC_CHANGED);
        // The user agreed to stop (the stop request, runtime_callback.h).
        if (state == kScriptIdle) {
            if (auto raise = ScriptEngine<ZsrtDocumentEventFn>(403))
                raise(runtime, CurrentJoin(), kStoppedEvent);
            return 1;
        }
    }
    state = kScriptIdle;
    return 0;
}

int32_t RefileDocumentObject(int32_t value) {
    AJoin *join = CurrentJoin();
    ZsRuntime *runtime = ScriptRuntime();
    auto state = ScriptEngine<ZsrtDocumentStateFn>(313);
    if (!join || !runtime || !state)
        return value;
    const int32_t answer = state(runtime, join);
    ScriptObjectNode *document = FindScriptObject(join);
    ScriptObjectNode *globals = GlobalsOf(join);
    auto findCurrent = ScriptEngine<ZsrtFindCurrentFn>(324);
    auto setCurrent = ScriptEngine<ZsrtSetCurrentFn>(323);
    auto remove = ScriptEngine<ZsrtRemoveObjectFn>(400);
    auto add = ScriptEngine<ZsrtAddObjectFn>(325);
    if (answer != ZSRT_DOCUMENT_LOADED || !document || !findCurrent || !setCurrent || !remove || !add)
        return answer;
    // Taken out and added again, the document object is read afresh with
    // the objects of the view now shown; the runtime's current object is
    // put back as it was.
    void *remembered = findCurrent(runtime, join);
    setCurrent(runtime, join, globals);
    remove(runtime, join, document);
    add(runtime, join, document);
    setCurrent(runtime, join, remembered);
    return answer;
}

int32_t RunScriptProcedure(AJoin *join, const char *name) {
    ZsRuntime *runtime = ScriptRuntime();
    ScriptObjectNode *globals = GlobalsOf(join);
    if (!globals || !name || !runtime || !ScriptProcedureExists(join, name))
        return kNoProcedure;
    // A document not yet asked about is asked now (a macro that runs before
    // the document is shown); one whose code may not run runs nothing.
    if (!ResolveDocumentTrust(join))
        return kNoProcedure;
    if (auto call = ScriptEngine<ZsrtCallByNameFn>(406))
        SetState(call(runtime, join, globals, name, 0, nullptr, 0));
    return 0;
}

bool ScriptProcedureExists(AJoin *join, const char *name) {
    ScriptObjectNode *globals = GlobalsOf(join);
    ZsRuntime *runtime = ScriptRuntime();
    if (!globals || !runtime)
        return true;
    if (!name)
        return false;
    for (const std::string &procedure : PublicProcedures(runtime, join, globals)) {
        if (procedure == name)
            return true;
    }
    return false;
}

int32_t RefreshScriptProcedureNames(AJoin *join) {
    ZsRuntime *runtime = ScriptRuntime();
    ScriptObjectNode *globals = GlobalsOf(join);
    DocumentScripts *scripts = GetDocumentScripts(join, false);
    if (!runtime || !globals || !scripts)
        return 1;
    std::vector<std::string> now = PublicProcedures(runtime, join, globals);
    std::vector<std::string> &before = scripts->procedures;
    // Every index is mapped from the old list at once, so that a procedure
    // moved onto an index another one left is not moved twice.
    std::vector<int32_t> map(before.size());
    bool moved = false;
    for (size_t i = 0; i < before.size(); ++i) {
        map[i] = int32_t(i);
        if (i < now.size() && now[i] == before[i])
            continue;
        map[i] = -1;
        for (size_t j = 0; j < now.size(); ++j) {
            if (now[j] == before[i]) {
                map[i] = int32_t(j);
                break;
            }
        }
        moved = true;
    }
    if (moved && ScriptHooks().remapMacroProcedures)
        ScriptHooks().remapMacroProcedures(join, map.data(), map.size());
    before = std::move(now);
    return 0;
}

int32_t NewScriptProcedureName(AJoin *join, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return 0;
    const std::string base = LoadTextString(IDS_SCRIPT_NEW_PROCEDURE);
    DocumentScripts *scripts = GetDocumentScripts(join, false);
    if (!scripts) {
        std::snprintf(buffer, size, "%s", base.c_str());
        return 1;
    }
    for (int n = 1; n <= kMaxProcedureSuffix; ++n) {
        const std::string name = base + std::to_string(n);
        bool taken = false;
        for (const std::string &procedure : scripts->procedures)
            taken = taken || procedure == name;
        if (!taken) {
            std::snprintf(buffer, size, "%s", name.c_str());
            return 2;
        }
    }
    return 0;
}
