// Memory, repositories, text conversion, script errors from environments,
// and the runtime classes made from SOM classes (ordinals 50, 52, 58).
#include <cstring>
#include <functional>
#include <set>

#include "outside/zvsomo10/adapter.h"
#include "platform/base/codepage.h"
#include "zscript/interpreter.h"

namespace zvsomo10 {

namespace {

// The names of the named initializers New runs, in the order tried.
constexpr const char *kNamedInits[] = {"withNameParent", "withDialogName"};
constexpr uint32_t kByValue = ZS_DT_BYVAL;
constexpr uint32_t kOptional = ZS_DT_OPTIONAL;
// The data1 word of the adapter's class identifiers ("ZSOM").
constexpr uint32_t kClassIdMark = 0x4D4F535A;

std::string Upper(std::string s) {
    for (char &c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// Every method of cls and its parents, the nearest first, each name once.
void CollectMethods(const SOMClass *cls, std::set<std::string> *seen, std::vector<const SomMethodEntry *> *out,
                    int depth) {
    if (!cls || depth > 32)
        return;
    for (const SomMethodEntry &m : cls->OwnMethods()) {
        if (seen->insert(Upper(m.name)).second)
            out->push_back(&m);
    }
    for (const SOMClass *p : cls->parents())
        CollectMethods(p, seen, out, depth + 1);
}

const uint32_t *Types(RuntimeClass &rc, std::vector<uint32_t> types) {
    rc.types.push_back(std::move(types));
    return rc.types.back().data();
}

const char *Name(RuntimeClass &rc, std::string name) {
    rc.names.push_back(std::move(name));
    return rc.names.back().c_str();
}

std::unique_ptr<RuntimeClass> Make(SOMClass *cls, uint16_t number) {
    auto rc = std::make_unique<RuntimeClass>();
    rc->cls = cls;
    rc->number = number;
    std::set<std::string> seen;
    std::vector<const SomMethodEntry *> all;
    CollectMethods(cls, &seen, &all, 0);
    std::map<std::string, size_t> property_index;
    // The New row: an optional name and an optional parent.
    rc->methods.push_back(ZsMethodEntry{Name(*rc, "NEW"), ZS_METHOD_FLAG,
                                        Types(*rc, {ZS_DT_NONE, ZS_DT_OBJECT, ZS_DT_STRING | kOptional | kByValue,
                                                    ZS_DT_VARIANT | kOptional | kByValue}),
                                        nullptr, 3u | (ZS_METHOD_NEW << 16), 0});
    rc->method_entries.push_back(nullptr);
    for (const SomMethodEntry *m : all) {
        const std::string &n = m->name;
        for (const char *init : kNamedInits) {
            if (!rc->named_init && Upper(n) == Upper(init))
                rc->named_init = m;
        }
        bool getter = n.rfind("_get_", 0) == 0 && n.size() > 5;
        bool setter = n.rfind("_set_", 0) == 0 && n.size() > 5;
        if (getter || setter) {
            std::string prop = n.substr(5);
            auto it = property_index.find(Upper(prop));
            if (it == property_index.end()) {
                it = property_index.emplace(Upper(prop), rc->property_methods.size()).first;
                rc->property_methods.push_back({});
                rc->names.push_back(prop);
            }
            PropertyMethods &pm = rc->property_methods[it->second];
            (getter ? pm.getter : pm.setter) = m;
            continue;
        }
        if (n.empty() || n[0] < 'A' || n[0] > 'Z')
            continue;
        // Methods that take or give addresses are the extension's own.
        bool addresses = m->result.kind == tk_pointer;
        for (const TypeCodeRec &a : m->args)
            addresses = addresses || a.kind == tk_pointer;
        if (addresses)
            continue;
        std::vector<uint32_t> types{DataTypeOf(m->result), ZS_DT_OBJECT};
        // An any (a value of no fixed kind) may be left out, and so may an
        // argument the method has a value of its own for.
        for (size_t i = 0; i < m->args.size(); ++i) {
            const bool own = i < m->omitted.size() && m->omitted[i].has_value();
            types.push_back(DataTypeOf(m->args[i]) | kByValue | (m->args[i].kind == tk_any || own ? kOptional : 0));
        }
        uint32_t member = static_cast<uint32_t>(rc->method_entries.size());
        rc->methods.push_back(ZsMethodEntry{Name(*rc, n), ZS_METHOD_FLAG | member, Types(*rc, std::move(types)),
                                            nullptr, static_cast<uint32_t>(1 + m->args.size()), 0});
        rc->method_entries.push_back(m);
    }
    for (auto &p : property_index) {
        const PropertyMethods &pm = rc->property_methods[p.second];
        const SomMethodEntry *g = pm.getter;
        uint32_t type = g                                       ? DataTypeOf(g->result)
                        : pm.setter && !pm.setter->args.empty() ? DataTypeOf(pm.setter->args[0])
                                                                : ZS_DT_VARIANT;
        const char *name = g ? g->name.c_str() + 5 : pm.setter->name.c_str() + 5;
        rc->properties.push_back(ZsPropertyEntry{name, static_cast<int32_t>(p.second + 1), type, pm.setter ? 0u : 1u});
    }
    ZsClassDescriptor &d = rc->descriptor;
    d.name = cls->name().c_str();
    d.numbers = number;
    d.object_type = 9;
    d.kind_and_properties = static_cast<uint32_t>(rc->properties.size()) << 16;
    d.properties = rc->properties.data();
    d.method_count = static_cast<uint32_t>(rc->methods.size());
    d.methods = rc->methods.data();
    return rc;
}

} // namespace

AdapterState &State() {
    static AdapterState *state = new AdapterState;
    return *state;
}

ZsClassId *ClassIds() {
    static ZsClassId ids[kMaxClasses] = {};
    return ids;
}

RuntimeClass *RuntimeClassOf(const SOMClass *cls) {
    AdapterState &s = State();
    for (int depth = 0; cls && depth < 32; ++depth) {
        auto it = s.classes.find(Upper(cls->name()));
        if (it != s.classes.end())
            return it->second.get();
        cls = cls->parents().empty() ? nullptr : cls->parents().front();
    }
    return nullptr;
}

RuntimeClass *RuntimeClassById(const ZsClassId *id) {
    if (!id)
        return nullptr;
    for (auto &c : State().classes) {
        const ZsClassId &mine = ClassIds()[c.second->number];
        if (&mine == id || std::memcmp(&mine, id, sizeof mine) == 0)
            return c.second.get();
    }
    return nullptr;
}

ZsEngine *EngineOf(void *instance) { return instance ? static_cast<ZsInstance *>(instance)->engine : nullptr; }

bool RaiseFromEnvironment(ZsEngine *engine, Environment *ev) {
    if (!ev || ev->major == NO_EXCEPTION)
        return false;
    auto *info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev));
    // An exception without the error record is an invalid call.
    int32_t code = info ? info->code : ZS_ERR_INVALID_CALL;
    std::string text = somExceptionId(ev);
    somExceptionFree(ev);
    if (engine)
        ZsRaiseError(engine, code, text.empty() ? nullptr : text.c_str());
    return true;
}

} // namespace zvsomo10

using namespace zvsomo10;

KST_API void *ZSSOMMalloc(size_t size) { return SOMMalloc(size); }
KST_API void *ZSSOMCalloc(size_t count, size_t size) { return SOMCalloc(count, size); }
KST_API void *ZSSOMRealloc(void *memory, size_t size) { return SOMRealloc(memory, size); }
KST_API void ZSSOMFree(void *memory) { SOMFree(memory); }

KST_API int32_t ZSSOMRegisterRepository(const char *class_name, const char *file_name) {
    if (!class_name)
        return 0;
    State().repositories[Upper(class_name)] = file_name ? file_name : "";
    return 1;
}

KST_API const char *ZSSOMRepositoryOf(const char *class_name) {
    auto &r = State().repositories;
    auto it = r.find(Upper(class_name ? class_name : ""));
    return it == r.end() ? "" : it->second.c_str();
}

KST_API int32_t ZSSOMRegisterClass(ZsxInstanceRecord *instance, SOMClass *cls, uint32_t flags) {
    if (!instance || !instance->register_class || !cls)
        return ZS_STATUS_BAD_ARGUMENT;
    AdapterState &s = State();
    s.records[instance->interpreter] = instance;
    auto &slot = s.classes[Upper(cls->name())];
    if (!slot) {
        uint16_t number = static_cast<uint16_t>(s.classes.size());
        if (number >= kMaxClasses) {
            s.classes.erase(Upper(cls->name()));
            return ZS_ERR_OUT_OF_MEMORY;
        }
        ZsClassId &id = ClassIds()[number];
        id.data1 = kClassIdMark;
        id.data2 = number;
        id.data3 = 0;
        std::memset(id.data4, 0, sizeof id.data4);
        slot = Make(cls, number);
    }
    ZsxClassRegistration r{ClassIds(), &slot->descriptor, &AdapterClassProc};
    return instance->register_class(instance, &r, flags);
}

KST_API int32_t ZSSOMUnregisterClass(ZsxInstanceRecord *instance, SOMClass *cls) {
    if (!instance || !instance->unregister_class || !cls)
        return ZS_STATUS_BAD_ARGUMENT;
    return instance->unregister_class(instance, cls->name().c_str());
}

KST_API SOMClass *ZSSOMFindClass(const char *name) { return somFindClass(name); }

KST_API SOMClass *ZSSOMFindClassById(const ZsClassId *class_id) {
    RuntimeClass *rc = RuntimeClassById(class_id);
    return rc ? rc->cls : nullptr;
}

KST_API char *ZSSOMUnicodeToAscii(const uint16_t *text) {
    if (!text)
        return nullptr;
    int n = WideCharToMultiByte(1252, 0, text, -1, nullptr, 0, nullptr, nullptr);
    auto *out = static_cast<char *>(ZSSOMCalloc(static_cast<size_t>(n > 0 ? n : 1), 1));
    if (out && n > 0)
        WideCharToMultiByte(1252, 0, text, -1, out, n, nullptr, nullptr);
    return out;
}

KST_API uint16_t *ZSSOMAsciiToUnicode(const char *text) {
    if (!text)
        return nullptr;
    int n = MultiByteToWideChar(1252, 0, text, -1, nullptr, 0);
    auto *out = static_cast<uint16_t *>(ZSSOMCalloc(static_cast<size_t>(n > 0 ? n : 1), sizeof(uint16_t)));
    if (out && n > 0)
        MultiByteToWideChar(1252, 0, text, -1, out, n);
    return out;
}
