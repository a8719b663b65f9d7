// ZVSRT31, the runtime module: making, starting (the script library's
// constants and extensions) and destroying runtime instances, the engine
// state, the instance's operations, and the table of its 89 entries by
// ordinal.
#include <cstring>
#include <string>

#include "outside/zvsrt31/editor_pane.h"
#include "outside/zvsrt31/ide_side.h"
#include "outside/zvsrt31/zsl.h"
#include "outside/zvsrt31/zvsrt31.h"
#include "platform/base/check.h"
#include "platform/kernel/module.h"

namespace zvsrt31 {

namespace {

// The most a script library file may hold.
constexpr uint32_t kMaxLibraryBytes = 1u << 20;

// The test switch: a gate the start (203) passes through first, so that a
// test can hold a start while it runs (ZsrtTestSetStartGate).
struct StartGate {
    void (*gate)(void *context) = nullptr;
    void *context = nullptr;
};
StartGate &Gate() {
    static StartGate gate;
    return gate;
}

void Journal(const std::string &line) { ZsJournalWrite(("runtime " + line).c_str()); }

// The library's constants become the engine's second tier; its extensions
// are loaded and initialised with the interpreter instance.
void ReadLibrary(ZsRuntime *rt) {
    ZsString *bytes = nullptr;
    if (ZsLoadFile(rt->library_path.c_str(), kMaxLibraryBytes, &bytes) != 0)
        return;
    ZslLibrary library;
    ZslParse(ZsStringText(bytes), ZsStringLength(bytes), &library);
    ZsStringRelease(bytes);
    ZsEngine *engine = rt->interpreter->engine;
    for (const ZslConstant &c : library.constants) {
        ZsValue cell{};
        if (c.is_text) {
            cell.type = ZS_TYPE_STRING;
            cell.value.text = ZsStringCreate(c.text.data(), static_cast<int32_t>(c.text.size()));
        } else {
            cell.type = ZS_TYPE_LONG;
            cell.value.long_value = c.number;
        }
        ZsRegisterConstant(engine, c.name.c_str(), &cell, ZS_CONSTANT_LIBRARY);
        ZsValueClear(&cell);
    }
    ZsInstance *in = rt->interpreter;
    auto load = ZsSlot<ZsiLoadExtensionFn>(&in->ops, ZSI_LOAD_EXTENSION);
    auto init = ZsSlot<ZsiInitExtensionFn>(&in->ops, ZSI_INIT_EXTENSION);
    auto release = ZsSlot<ZsiReleaseExtensionFn>(&in->ops, ZSI_RELEASE_EXTENSION);
    for (const std::string &name : library.extensions) {
        ZsxHandle *handle = nullptr;
        if (load(in, 0, name.c_str(), &handle) != 0 || !handle)
            continue;
        if (init(in, handle) != 0) {
            release(in, handle);
            continue;
        }
        rt->extensions.push_back(handle);
    }
}

// The instance's operations that no caller has yet (the IDE's and the
// editor's).
int32_t OperationNotAvailable(ZsRuntime *) { return ZSRT_NOT_AVAILABLE; }

// Text for the document's script editor (the journal notes its size); it
// goes in at the caret while the document's editor is open.
int32_t InsertText(ZsRuntime *rt, void *key, const char *text) {
    if (!rt || !text)
        return ZSI_ERR_BAD_ARGUMENT;
    Journal("insert " + std::to_string(std::strlen(text)) + " bytes");
    return InsertIntoEditor(rt, key, text) ? 0 : ZSRT_NOT_AVAILABLE;
}

struct OperationTable {
    VKEInterfaceEntry slots[ZSRT_OPERATION_SLOTS];
    OperationTable() {
        for (VKEInterfaceEntry &e : slots)
            e = ZsEntry(&OperationNotAvailable);
        slots[ZSRT_OP_INSERT_TEXT] = ZsEntry(&InsertText);
        SetEditorOperations(slots);
    }
};
const VKEInterfaceEntry *Operations() {
    static const OperationTable table;
    return table.slots;
}

int16_t Create(HINSTANCE, HWND frame, ZsrtHostCallback callback, ZsInstance *interpreter, uint32_t,
               const char *library_path, uint32_t, const char *title, ZsRuntime **out) {
    if (!out)
        return ZSI_ERR_BAD_ARGUMENT;
    *out = nullptr;
    if (!interpreter || !interpreter->engine)
        return ZSI_ERR_NO_INTERPRETER;
    auto *rt = new ZsRuntime;
    rt->ops.table = Operations();
    KST_ASSERT(static_cast<void *>(rt) == static_cast<void *>(&rt->ops));
    rt->callback = callback;
    rt->interpreter = interpreter;
    rt->library_path = library_path ? library_path : "";
    rt->title = title ? title : "";
    ZsSlot<ZsiSetRunBracketFn>(&interpreter->ops, ZSI_SET_RUN_BRACKET)(interpreter, &RunForExtension, rt);
    IdeCreated(rt, frame);
    Journal("created " + rt->library_path + " " + rt->title);
    *out = rt;
    return 0;
}

int16_t Start(ZsRuntime *rt, uint32_t) {
    if (!rt)
        return ZSI_ERR_BAD_ARGUMENT;
    if (Gate().gate)
        Gate().gate(Gate().context);
    ReadLibrary(rt);
    Journal("started");
    IdeStart(rt);
    return 0;
}

int16_t Destroy(ZsRuntime *rt) {
    if (!rt)
        return ZSI_ERR_BAD_ARGUMENT;
    IdeEnd(rt);
    ForgetEditors(rt);
    for (auto &d : rt->documents) {
        for (auto &m : d.second.modules)
            ReleaseModule(m.second);
    }
    for (ZsModule *m : rt->compiled_files)
        ZsModuleRelease(m);
    auto release = ZsSlot<ZsiReleaseExtensionFn>(&rt->interpreter->ops, ZSI_RELEASE_EXTENSION);
    for (ZsxHandle *h : rt->extensions)
        release(rt->interpreter, h);
    ZsSlot<ZsiSetRunBracketFn>(&rt->interpreter->ops, ZSI_SET_RUN_BRACKET)(rt->interpreter, nullptr, nullptr);
    delete rt;
    Journal("destroyed");
    return 0;
}

int32_t Poll(ZsRuntime *rt) { return rt ? rt->state : ZSRT_IDLE; }

// The IDE's and the debugger's entries the editor pane does not serve.
int32_t NotAvailable(ZsRuntime *, void *, intptr_t) { return ZSRT_NOT_AVAILABLE; }

} // namespace

} // namespace zvsrt31

using namespace zvsrt31;

// For tests only: gate(context) runs at the start of every 203 (null: none).
KST_API void ZsrtTestSetStartGate(void (*gate)(void *context), void *context) {
    Gate().gate = gate;
    Gate().context = context;
}

#define ZSRT_ENTRY(ordinal, name, fn)                                                                                  \
    { ordinal, name, reinterpret_cast<void *>(&fn) }
// The editor pane's entries; the IDE's others and the debugger's answer
// "not available".
#define ZSRT_IDE(ordinal)                                                                                              \
    { ordinal, nullptr, EditorEntry(ordinal, reinterpret_cast<void *>(&NotAvailable)) }

// The entry with ordinal 505 is left out of a test build of the module, to
// show that a binding that needs every entry fails.
#ifdef ZVSRT31_WITHOUT_505
#define ZSRT_ENTRY_505 ZSRT_IDE(9999)
#else
#define ZSRT_ENTRY_505 ZSRT_ENTRY(505, "CurrentNativeKey", CurrentKey)
#endif

KST_MODULE_ORDINALS(
    ZSRT_IDE(200), ZSRT_ENTRY(212, "CreateRuntime", Create), ZSRT_ENTRY(203, "StartRuntime", Start),
    ZSRT_ENTRY(201, "DestroyRuntime", Destroy), ZSRT_IDE(209), ZSRT_ENTRY(202, "PollRuntimeState", Poll), ZSRT_IDE(300),
    ZSRT_IDE(310), ZSRT_IDE(302), ZSRT_IDE(334), ZSRT_IDE(303), ZSRT_IDE(304), ZSRT_IDE(328),
    ZSRT_ENTRY(301, "CheckModule", CheckModule), ZSRT_IDE(309), ZSRT_IDE(308), ZSRT_IDE(319),
    ZSRT_ENTRY(323, "SetCurrentObject", SetCurrentObject), ZSRT_IDE(322),
    ZSRT_ENTRY(324, "FindCurrentObject", FindCurrentObject), ZSRT_ENTRY(325, "AddObject", AddObject), ZSRT_IDE(320),
    ZSRT_IDE(330), ZSRT_ENTRY(400, "RemoveObject", RemoveObject), ZSRT_IDE(401), ZSRT_IDE(405),
    ZSRT_ENTRY(402, "SyncDocument", Sync), ZSRT_ENTRY(403, "RaiseDocumentEvent", DocumentEvent), ZSRT_IDE(411),
    ZSRT_IDE(412), ZSRT_ENTRY(404, "RaiseEvent", RaiseEvent), ZSRT_ENTRY(406, "CallProcedureByName", CallByName),
    ZSRT_IDE(410), ZSRT_IDE(408), ZSRT_ENTRY(409, "EnumerateProcedures", Enumerate),
    ZSRT_ENTRY(407, "AddNamedSub", AddSub), ZSRT_IDE(329), ZSRT_IDE(614), ZSRT_IDE(321),
    ZSRT_ENTRY(313, "DocumentState", DocumentState), ZSRT_IDE(504), ZSRT_IDE(500), ZSRT_IDE(501), ZSRT_IDE(502),
    ZSRT_IDE(503), ZSRT_ENTRY_505, ZSRT_ENTRY(506, "CurrentObject", CurrentObject), ZSRT_IDE(600), ZSRT_IDE(601),
    ZSRT_IDE(602), ZSRT_IDE(326), ZSRT_IDE(327), ZSRT_IDE(333), ZSRT_IDE(603), ZSRT_IDE(604), ZSRT_IDE(605),
    ZSRT_IDE(606), ZSRT_IDE(607), ZSRT_IDE(608), ZSRT_IDE(609), ZSRT_IDE(610), ZSRT_IDE(611), ZSRT_IDE(612),
    ZSRT_IDE(615), ZSRT_IDE(613), ZSRT_IDE(315), ZSRT_IDE(316), ZSRT_IDE(317), ZSRT_IDE(318), ZSRT_IDE(314),
    ZSRT_IDE(332), ZSRT_IDE(331), ZSRT_IDE(311), ZSRT_IDE(312), ZSRT_IDE(306), ZSRT_IDE(307), ZSRT_IDE(305),
    ZSRT_ENTRY(701, "LoadCompiledFile", LoadCompiled), ZSRT_IDE(700), ZSRT_IDE(702), ZSRT_IDE(703), ZSRT_IDE(704),
    ZSRT_IDE(705), ZSRT_IDE(806), ZSRT_IDE(206), ZSRT_IDE(204), ZSRT_IDE(205), ZSRT_IDE(208), ZSRT_IDE(207));
