// The control procedure of every runtime class the adapter made: New, the
// reference messages, properties, methods, members it does not know and For
// Each; objects in cells.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "outside/zvsomo10/adapter.h"

namespace zvsomo10 {

namespace {

// The result buffer of a dispatch: room for any kind's value.
struct ResultBuffer {
    alignas(8) uint8_t bytes[16];
};

// A call of method on object with the cells' values, each converted for the
// method's argument kinds; the result into result_cell (may be null).
// Errors become the engine's: a type mismatch, or the environment's
// exception after the call.
void Call(ZsEngine *engine, SOMObject *object, const SomMethodEntry *m, const ZsValue *cells, size_t count,
          ZsValue *result_cell) {
    Environment *ev = SOM_CreateLocalEnvironment();
    SomArgWriter args;
    args.AppendTargetAndEnvironment(object, ev);
    std::vector<ArgumentKeep> keep(m->args.size());
    for (size_t i = 0; i < m->args.size(); ++i) {
        uint8_t value[8];
        ZsValue omitted{};
        omitted.type = ZS_TYPE_OMITTED;
        const ZsValue *cell = i < count ? &cells[i] : &omitted;
        // An argument left out takes the method's own value for it.
        ZsValue stand_in{};
        if ((cell->type & 0xFF) == ZS_TYPE_OMITTED && i < m->omitted.size() && m->omitted[i]) {
            stand_in.type = ZS_TYPE_LONG;
            stand_in.value.long_value = *m->omitted[i];
            cell = &stand_in;
        }
        if (!CellToArgument(*cell, m->args[i], value, &keep[i])) {
            SOM_DestroyLocalEnvironment(ev);
            ZsRaiseError(engine, ZS_ERR_TYPE_MISMATCH, nullptr);
            return;
        }
        args.Append(m->args[i].kind, value);
    }
    ResultBuffer result{};
    somDispatch(object, m->id, result.bytes, args.data(), args.size());
    if (!RaiseFromEnvironment(engine, ev) && result_cell)
        ResultToCell(m->result, result.bytes, result_cell);
    SOM_DestroyLocalEnvironment(ev);
}

// A method without arguments by name, its result read as that kind.
bool CallNamed(SOMObject *object, const char *name, void *result) {
    Environment *ev = SOM_CreateLocalEnvironment();
    SomArgWriter args;
    args.AppendTargetAndEnvironment(object, ev);
    bool ok = somDispatch(object, somIdFromString(name), result, args.data(), args.size()) && ev->major == NO_EXCEPTION;
    SOM_DestroyLocalEnvironment(ev);
    return ok;
}

void Create(void *instance, RuntimeClass *rc, ZsValue *cell, ZsCallRecord *rec) {
    ZsEngine *engine = EngineOf(instance);
    SOMObject *object = somNewObject(rc->cls);
    if (!object) {
        ZsRaiseError(engine, ZS_ERR_CANNOT_CREATE, nullptr);
        return;
    }
    ZsValue none{};
    none.type = ZS_TYPE_OMITTED;
    const ZsValue &name = rec && rec->count >= 1 ? rec->cells[1] : none;
    const ZsValue &parent = rec && rec->count >= 2 ? rec->cells[2] : none;
    ZsValue pair[2] = {name, parent};
    // Before the first call: a script error raised while the object is
    // being set up must not leave the object behind.
    ScriptObject &so = Keep(object, instance);
    so.owned = true;
    so.module = ZsRunningModule(engine, &so.module_serial);
    if (rc->named_init) {
        Call(engine, object, rc->named_init, pair, 2, nullptr);
    } else {
        if ((name.type & 0xFF) != ZS_TYPE_OMITTED) {
            if (const SomMethodEntry *m = rc->cls->FindMethod("setName"))
                Call(engine, object, m, &name, 1, nullptr);
        }
        if ((parent.type & 0xFF) != ZS_TYPE_OMITTED) {
            if (const SomMethodEntry *m = rc->cls->FindMethod("setParent"))
                Call(engine, object, m, &parent, 1, nullptr);
        }
    }
    cell->type = ZS_TYPE_OBJECT;
    cell->value.object = object;
    cell->class_id = &ClassIds()[rc->number];
}

void DropReference(const SOMObject *object) {
    ScriptObject *so = Known(object);
    if (!so || --so->refs > 0)
        return;
    if (so->owned) {
        SOMObject *o = so->object;
        somFree(o); // its destruction tells the adapter (ZSSOMObjectDestroyed)
        ZSSOMObjectDestroyed(o);
    }
}

void Enumerate(void *instance, SOMObject *object, uint16_t message, ZsEnumRecord *rec) {
    ZsEngine *engine = EngineOf(instance);
    ScriptObject *so = Known(object);
    SOMClass *collection = ZS_CollectionNewClass(1, 0);
    if (!so || !somIsA(object, collection)) {
        ZsRaiseError(engine, ZS_ERR_NO_MEMBER, nullptr);
        return;
    }
    if (message == ZS_MSG_ENUM_END)
        return;
    so->enum_index = message == ZS_MSG_ENUM_START ? 0 : so->enum_index + 1;
    int32_t count = 0;
    uint32_t kind = tk_null;
    if (!CallNamed(object, "count", &count) || !CallNamed(object, "tcItem", &kind))
        return;
    rec->found = 0;
    if (so->enum_index >= count)
        return;
    const SomMethodEntry *get = object->somGetClass()->FindMethod("get");
    if (!get)
        return;
    Environment *ev = SOM_CreateLocalEnvironment();
    SomArgWriter args;
    args.AppendTargetAndEnvironment(object, ev);
    args.Append(tk_long, &so->enum_index);
    ResultBuffer result{};
    somDispatch(object, get->id, result.bytes, args.data(), args.size());
    if (!RaiseFromEnvironment(engine, ev)) {
        TypeCodeRec item{static_cast<TCKind>(kind), tk_null, nullptr};
        ResultToCell(item, result.bytes, &rec->value);
        rec->found = 1;
    }
    SOM_DestroyLocalEnvironment(ev);
}

// The member the object names so (getADTMember), copied out of the holder
// the object wrote it into; null when it names none.
SOMObject *NamedMember(SOMObject *object, const char *name) {
    static const somId method = somIdFromString("getADTMember");
    if (!object || !name || !object->somGetClass() || !object->somGetClass()->FindMethod(method))
        return nullptr;
    ZSADTMemberAnswer answer{};
    ZSADTMemberAnswer *out = &answer;
    Environment *ev = SOM_CreateLocalEnvironment();
    SomArgWriter args;
    args.AppendTargetAndEnvironment(object, ev);
    args.Append(tk_string, &name);
    args.Append(tk_pointer, &out);
    uint8_t found[8] = {};
    somDispatch(object, method, found, args.data(), args.size());
    somExceptionFree(ev);
    SOM_DestroyLocalEnvironment(ev);
    SOMObject *member = found[0] && answer.holder ? *answer.holder : nullptr;
    return member && somIsObj(member) ? member : nullptr;
}

int32_t NamedMemberId(const std::string &name) {
    std::vector<std::string> &names = State().member_names;
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        it = names.insert(names.end(), name);
    return ZS_NAMED_MEMBER_FIRST + static_cast<int32_t>(it - names.begin());
}

int16_t ClassProc(void *instance, uint16_t message, ZsValue *cell, void *record) {
    ZsEngine *engine = EngineOf(instance);
    SOMObject *object = cell ? ZSSOMCellToObject(cell) : nullptr;
    switch (message) {
    case ZS_MSG_CREATE: {
        auto *rec = static_cast<ZsCallRecord *>(record);
        RuntimeClass *rc = rec ? RuntimeClassById(rec->class_id) : nullptr;
        if (!rc || !cell)
            ZsRaiseError(engine, ZS_ERR_CANNOT_CREATE, nullptr);
        else
            Create(instance, rc, cell, rec);
        return 0;
    }
    case ZS_MSG_ADD_REF:
        if (object)
            ++Keep(object, instance).refs;
        return 0;
    case ZS_MSG_DROP_REF:
        if (object)
            DropReference(object);
        return 0;
    case ZS_MSG_RESOLVE: {
        // A member the tables do not list is one the object names (a
        // dialog's control), or unknown (438).
        auto *rec = static_cast<ZsMemberRecord *>(record);
        rec->one = 0;
        if (rec->name && NamedMember(object, rec->name)) {
            rec->one = 1;
            rec->member_id = NamedMemberId(rec->name);
            rec->type = ZS_DT_OBJECT;
        }
        return 0;
    }
    case ZS_MSG_ENUM_START:
    case ZS_MSG_ENUM_NEXT:
    case ZS_MSG_ENUM_END:
        if (object)
            Enumerate(instance, object, message, static_cast<ZsEnumRecord *>(record));
        return 0;
    default:
        break;
    }
    if (!object) {
        ZsRaiseError(engine, ZS_ERR_OBJECT_NOT_SET, nullptr);
        return 0;
    }
    RuntimeClass *rc = RuntimeClassOf(object->somGetClass());
    if (!rc) {
        ZsRaiseError(engine, ZS_ERR_NO_MEMBER, nullptr);
        return 0;
    }
    if ((message == ZS_MSG_PROP_GET || message == ZS_MSG_PROP_SET) &&
        static_cast<ZsPropertyRecord *>(record)->member_id >= ZS_NAMED_MEMBER_FIRST) {
        auto *rec = static_cast<ZsPropertyRecord *>(record);
        const size_t index = static_cast<size_t>(rec->member_id - ZS_NAMED_MEMBER_FIRST);
        const std::vector<std::string> &names = State().member_names;
        SOMObject *member = index < names.size() ? NamedMember(object, names[index].c_str()) : nullptr;
        if (message == ZS_MSG_PROP_SET)
            ZsRaiseError(engine, ZS_ERR_INVALID_CALL, nullptr);
        else if (!member || !ZSSOMObjectToCell(member, rec->value))
            ZsRaiseError(engine, ZS_ERR_NO_MEMBER, nullptr);
        return 0;
    }
    if (message == ZS_MSG_PROP_GET || message == ZS_MSG_PROP_SET) {
        auto *rec = static_cast<ZsPropertyRecord *>(record);
        size_t index = static_cast<size_t>(rec->member_id - 1);
        if (rec->member_id < 1 || index >= rc->property_methods.size()) {
            ZsRaiseError(engine, ZS_ERR_NO_MEMBER, nullptr);
            return 0;
        }
        const PropertyMethods &pm = rc->property_methods[index];
        const SomMethodEntry *m = message == ZS_MSG_PROP_GET ? pm.getter : pm.setter;
        if (!m)
            ZsRaiseError(engine, message == ZS_MSG_PROP_GET ? ZS_ERR_NO_MEMBER : ZS_ERR_INVALID_CALL, nullptr);
        else if (message == ZS_MSG_PROP_GET)
            Call(engine, object, m, nullptr, 0, rec->value);
        else
            Call(engine, object, m, rec->value, 1, nullptr);
        return 0;
    }
    if (message == ZS_MSG_METHOD) {
        auto *rec = static_cast<ZsCallRecord *>(record);
        uint32_t member = rec->method & 0xFFFF;
        if (member < 1 || member >= rc->method_entries.size()) {
            ZsRaiseError(engine, ZS_ERR_NO_MEMBER, nullptr);
            return 0;
        }
        Call(engine, object, rc->method_entries[member], rec->cells + 1, rec->count, &rec->cells[0]);
    }
    return 0;
}

} // namespace

// The class procedure as classes.cpp hands it to the instance.
int16_t AdapterClassProc(void *instance, uint16_t message, ZsValue *cell, void *record) {
    return ClassProc(instance, message, cell, record);
}

ScriptObject *Known(const SOMObject *object) {
    auto &objects = State().objects;
    auto it = objects.find(object);
    return it == objects.end() ? nullptr : &it->second;
}

ScriptObject &Keep(SOMObject *object, void *instance) {
    ScriptObject &so = State().objects[object];
    if (!so.object) {
        so.object = object;
        so.instance = instance;
    }
    return so;
}

} // namespace zvsomo10

using namespace zvsomo10;

KST_API void ZSSOMAddReference(SOMObject *object) {
    if (ScriptObject *so = Known(object))
        ++so->refs;
}

KST_API void ZSSOMDropReference(SOMObject *object) { DropReference(object); }

KST_API bool ZSSOMObjectToCell(SOMObject *object, ZsValue *cell) {
    if (!cell)
        return false;
    RuntimeClass *rc = object && somIsObj(object) ? RuntimeClassOf(object->somGetClass()) : nullptr;
    if (!rc)
        return false;
    ZsValueClear(cell);
    cell->type = ZS_TYPE_OBJECT;
    cell->value.object = object;
    cell->class_id = &ClassIds()[rc->number];
    return true;
}

KST_API SOMObject *ZSSOMCellToObject(const ZsValue *cell) {
    if (!cell || (cell->type & 0xFF) != ZS_TYPE_OBJECT || !somIsObj(cell->value.object))
        return nullptr;
    return static_cast<SOMObject *>(cell->value.object);
}

KST_API void *GetZShINSTANCE(SOMObject *object) {
    ScriptObject *so = Known(object);
    return so ? so->instance : nullptr;
}
