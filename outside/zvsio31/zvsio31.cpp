// ZVSIO31, the interpreter module: the entry "ZSI", the interpreter object,
// and the making and ending of instances, each an engine of outside/zscript
// whose requests go to the program's host callback and whose class messages
// go to the classes' control procedures.
#include "outside/zvsio31/zvsio31.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace zvsio31 {

namespace {

constexpr char kDefaultLanguage[] = "EN";

// The interpreter object: one per module, counted, with its instances.
struct Interpreter {
    std::mutex mu;
    uint32_t refs = 0;
    ZsServiceLink *link = nullptr; // as the entry was given it
    std::vector<Instance *> instances;
};

Interpreter &TheInterpreter() {
    static Interpreter interpreter;
    return interpreter;
}

int32_t OnRequest(void *context, uint16_t request, intptr_t argument, void *record) {
    auto *in = static_cast<Instance *>(context);
    return in->callback ? in->callback(in, request, argument, record) : 0;
}

int16_t OnClassCall(void *context, const ZsClass *cls, uint16_t message, ZsValue *instance, void *record) {
    auto *in = static_cast<Instance *>(context);
    auto *cookie = static_cast<const ClassCookie *>(cls->cookie);
    if (!cookie || !cookie->proc)
        return 0;
    return cookie->proc(in, message, instance, record);
}

// The engine goes first: releasing what its modules hold still reaches the
// extensions' classes, which must be loaded then.
void DestroyInstance(Instance *in) {
    ZsEngineDestroy(in->engine);
    in->engine = nullptr;
    EndExtensions(in);
    delete in;
}

uint32_t ObjAddRef(VKEInterface *) {
    Interpreter &it = TheInterpreter();
    std::lock_guard<std::mutex> lock(it.mu);
    return ++it.refs;
}

uint32_t ObjRelease(VKEInterface *) {
    Interpreter &it = TheInterpreter();
    std::lock_guard<std::mutex> lock(it.mu);
    if (it.refs > 0)
        --it.refs;
    return it.refs;
}

int16_t ObjCreateInstance(VKEInterface *, const char *application, const char *document_class, ZsiHostCallback callback,
                          const char *language, uint32_t flags, uint16_t options, uint16_t word, ZsInstance **out,
                          ZsServiceManager *manager, uint32_t flags2) {
    if (!out)
        return ZSI_ERR_BAD_ARGUMENT;
    *out = nullptr;
    auto *in = new Instance;
    in->ops.table = InstanceTable();
    in->api = ExtensionApi();
    in->callback = callback;
    in->application = application ? application : "";
    in->document_class = document_class ? document_class : "";
    in->language = language && *language ? language : kDefaultLanguage;
    Interpreter &it = TheInterpreter();
    in->link = manager && manager->interpreter_value ? manager->interpreter_value : it.link;
    ZsHostInterface host{in, &OnRequest, &OnClassCall};
    in->engine = ZsEngineCreate(&host, nullptr);
    if (!in->engine) {
        delete in;
        return ZSI_ERR_NO_INTERPRETER;
    }
    {
        std::lock_guard<std::mutex> lock(it.mu);
        it.instances.push_back(in);
    }
    // The words the program passes are only recorded: they change nothing.
    char words[96];
    std::snprintf(words, sizeof words, " flags %u options 0x%X word %u flags %u", flags, unsigned(options),
                  unsigned(word), flags2);
    Journal("instance created " + in->application + " " + in->document_class + " " + in->language + words);
    *out = in;
    return ZSI_OK;
}

int16_t ObjEnd(VKEInterface *) {
    Interpreter &it = TheInterpreter();
    std::vector<Instance *> instances;
    {
        std::lock_guard<std::mutex> lock(it.mu);
        instances.swap(it.instances);
    }
    for (Instance *in : instances)
        DestroyInstance(in);
    return ZSI_OK;
}

struct ObjectTable {
    VKEInterfaceEntry entries[ZSI_OBJ_SLOTS] = {};
    ObjectTable() {
        entries[ZSI_OBJ_ADD_REF] = ZsEntry(&ObjAddRef);
        entries[ZSI_OBJ_RELEASE] = ZsEntry(&ObjRelease);
        entries[ZSI_OBJ_CREATE_INSTANCE] = ZsEntry(&ObjCreateInstance);
        entries[ZSI_OBJ_END] = ZsEntry(&ObjEnd);
    }
};

VKEInterface *InterpreterObject() {
    static const ObjectTable table;
    static VKEInterface object{table.entries};
    return &object;
}

} // namespace

// Ends one instance: its extensions are told and unloaded, its engine freed.
int16_t EndInstance(ZsInstance *self) {
    auto *in = static_cast<Instance *>(self);
    Interpreter &it = TheInterpreter();
    {
        std::lock_guard<std::mutex> lock(it.mu);
        auto found = std::find(it.instances.begin(), it.instances.end(), in);
        if (found == it.instances.end())
            return ZSI_ERR_BAD_ARGUMENT;
        it.instances.erase(found);
    }
    DestroyInstance(in);
    return ZSI_OK;
}

void Journal(const std::string &line) { ZsJournalWrite(("interpreter " + line).c_str()); }

} // namespace zvsio31

KST_API VKEInterface *ZSI(int32_t code, ZsServiceLink *value, int32_t) {
    if (code != ZSI_ENTRY_INTERPRETER)
        return nullptr;
    zvsio31::Interpreter &it = zvsio31::TheInterpreter();
    {
        std::lock_guard<std::mutex> lock(it.mu);
        if (value)
            it.link = value;
    }
    return zvsio31::InterpreterObject();
}
