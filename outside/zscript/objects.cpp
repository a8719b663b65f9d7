// Objects and the host: requests, class messages, object references and
// their reference messages, members, the cells of host calls, and what a
// host registers.
#include "outside/zscript/objects.h"

#include <cstring>

#include "outside/zscript/convert.h"
#include "outside/zscript/interp.h"
#include "outside/zscript/journal.h"
#include "outside/zscript/lexer.h"

namespace zs {

namespace {

// The deepest chain of base classes followed; a longer one is a loop.
constexpr int kMaxBaseDepth = 16;

ZsValue InstanceOf(const ObjRef *o) {
    ZsValue inst{};
    inst.type = ZS_TYPE_OBJECT;
    inst.value.object = o->object;
    inst.class_id = o->class_id;
    return inst;
}

bool LvalueArg(const Expr *arg) {
    if (arg->kind == Ex::kName)
        return arg->ref != Ref::kProc && arg->ref != Ref::kBuiltin;
    return arg->kind == Ex::kCall && arg->a->kind == Ex::kName;
}

} // namespace

void ReleaseObject(ObjRef *o) {
    if (--o->refs == 0)
        o->engine->DropObject(o);
}

void ReleaseIter(Iter *it) {
    if (--it->refs != 0)
        return;
    if (it->over_object && it->active && it->object)
        it->object->engine->EndIteration(it);
    if (it->object)
        ReleaseObject(it->object);
    ZsArrayRelease(it->array);
    delete it;
}

// ---- Requests and messages ------------------------------------------------------

namespace {

// One journal line per request and class message: what was asked, and the
// member or method it names.
void JournalRequest(uint16_t request, intptr_t argument) {
    std::string line = "request " + std::to_string(request);
    if (request == ZS_REQ_CONSTANT || request == ZS_REQ_NAME)
        line += std::string(" ") + reinterpret_cast<const char *>(argument);
    else
        line += " " + std::to_string(argument);
    ZsJournalWrite(line.c_str());
}

void JournalMessage(const ClassRec *c, uint16_t message, const void *record) {
    std::string line = "message " + std::to_string(message) + " " + (c ? c->name : std::string("?"));
    if (message == ZS_MSG_PROP_GET || message == ZS_MSG_PROP_SET)
        line += " " + std::to_string(static_cast<const ZsPropertyRecord *>(record)->member_id);
    else if (message == ZS_MSG_METHOD || message == ZS_MSG_CREATE)
        line += " " + std::to_string(static_cast<const ZsCallRecord *>(record)->method);
    else if (message == ZS_MSG_RESOLVE)
        line += std::string(" ") + static_cast<const ZsMemberRecord *>(record)->name;
    ZsJournalWrite(line.c_str());
}

} // namespace

int32_t Engine::Request(uint16_t request, intptr_t argument, void *record, int32_t *answer) {
    if (JournalOn())
        JournalRequest(request, argument);
    int32_t a = host_.request ? host_.request(host_.context, request, argument, record) : 0;
    if (answer)
        *answer = a;
    return TakePending();
}

int32_t Engine::Send(const ClassRec *c, uint16_t message, ZsValue *instance, void *record) {
    if (!c || c->retired || !host_.class_call) {
        if (message == ZS_MSG_ADD_REF || message == ZS_MSG_DROP_REF || message == ZS_MSG_ENUM_END)
            return 0;
        return Raise(ZS_ERR_NO_MEMBER);
    }
    if (JournalOn())
        JournalMessage(c, message, record);
    host_.class_call(host_.context, &c->pub, message, instance, record);
    return TakePending();
}

void Engine::RaiseFromHost(int32_t number, const char *text) {
    if (pending_ != 0 || number == 0)
        return;
    pending_ = number;
    pending_has_text_ = text != nullptr;
    pending_text_ = text ? text : "";
}

int32_t Engine::TakePending() {
    if (pending_ == 0)
        return 0;
    int32_t n = pending_;
    pending_ = 0;
    raised_has_text_ = pending_has_text_;
    raised_text_ = std::move(pending_text_);
    pending_text_.clear();
    return n;
}

int32_t Engine::Raise(int32_t number, const std::string &text) {
    raised_has_text_ = !text.empty();
    raised_text_ = text;
    return number;
}

std::string Engine::Describe(int32_t number) {
    if (number >= ZS_ERR_HOST_FIRST && host_.request) {
        ZsTextRequest rec{};
        host_.request(host_.context, ZS_REQ_ERROR_TEXT, number, &rec);
        pending_ = 0; // an error raised while asking for a text is no error of the script's
        if (rec.text) {
            std::string s(View(rec.text));
            ZsStringRelease(rec.text);
            return s;
        }
    }
    const char *t = ZsErrorText(number);
    return *t ? t : "Application-defined or object-defined error";
}

// ---- Object references -----------------------------------------------------------

const ClassRec *Engine::ClassOf(const ZsClassId *class_id) const {
    if (!class_id)
        return nullptr;
    for (const auto &c : classes_) {
        if (c.second->pub.class_id == class_id)
            return c.second.get();
    }
    for (const auto &c : classes_) {
        if (std::memcmp(c.second->pub.class_id, class_id, sizeof *class_id) == 0)
            return c.second.get();
    }
    return nullptr;
}

ObjRef *Engine::Wrap(void *object, const ZsClassId *class_id) {
    if (!object)
        return nullptr;
    auto *o = new ObjRef{1, object, class_id, ClassOf(class_id), this};
    ZsValue inst = InstanceOf(o);
    if (o->cls) {
        Send(o->cls, ZS_MSG_ADD_REF, &inst, nullptr);
        pending_ = 0;
    }
    return o;
}

void Engine::DropObject(ObjRef *o) {
    ZsValue inst = InstanceOf(o);
    if (o->cls && !o->cls->retired && host_.class_call) {
        if (JournalOn())
            JournalMessage(o->cls, ZS_MSG_DROP_REF, nullptr);
        host_.class_call(host_.context, &o->cls->pub, ZS_MSG_DROP_REF, &inst, nullptr);
        pending_ = 0;
    }
    delete o;
}

void Engine::EndIteration(Iter *it) {
    ZsValue inst = InstanceOf(it->object);
    ZsEnumRecord rec{};
    it->active = false;
    if (it->object->cls && !it->object->cls->retired && host_.class_call) {
        if (JournalOn())
            JournalMessage(it->object->cls, ZS_MSG_ENUM_END, nullptr);
        host_.class_call(host_.context, &it->object->cls->pub, ZS_MSG_ENUM_END, &inst, &rec);
        pending_ = 0;
    }
    ZsValueClear(&rec.value);
}

int32_t Engine::FromCell(const ZsValue &cell, Value *out) {
    if (cell.type & ZS_TYPE_BYREF) {
        if (!cell.value.target)
            return ZS_ERR_TYPE_MISMATCH;
        return FromCell(*cell.value.target, out);
    }
    if (cell.type == ZS_TYPE_OBJECT) {
        ObjRef *o = Wrap(cell.value.object, cell.class_id);
        *out = Value::AdoptObject(o);
        return 0;
    }
    return FromPlainCell(cell, out);
}

// ---- Members ------------------------------------------------------------------------

void Engine::FindMember(const ClassRec *c, const std::string &name, const ZsPropertyEntry **prop,
                        const ZsMethodEntry **method) const {
    *prop = nullptr;
    *method = nullptr;
    for (int depth = 0; c && depth < kMaxBaseDepth; ++depth) {
        if (auto p = c->properties.find(name); p != c->properties.end()) {
            *prop = p->second;
            return;
        }
        if (auto m = c->methods.find(name); m != c->methods.end()) {
            *method = m->second;
            return;
        }
        uint16_t base = static_cast<uint16_t>(c->pub.descriptor->numbers >> 16);
        const ClassRec *next = nullptr;
        if (base != 0) {
            for (const auto &other : classes_) {
                const ZsClass &o = other.second->pub;
                if (o.class_ids == c->pub.class_ids && o.number == base) {
                    next = other.second.get();
                    break;
                }
            }
        }
        c = next;
    }
}

int32_t Engine::Resolve(const ClassRec *c, ZsValue *instance, const std::string &name, int32_t *id, uint32_t *type) {
    ZsMemberRecord rec{};
    rec.name = name.c_str();
    if (int32_t err = Send(c, ZS_MSG_RESOLVE, instance, &rec))
        return err;
    if (rec.one != 1)
        return Raise(ZS_ERR_NO_MEMBER, "no member named " + name);
    *id = rec.member_id;
    *type = rec.type;
    return 0;
}

int32_t Engine::PropGet(const ClassRec *c, ZsValue *instance, int32_t id, Value *out) {
    ZsValue result{};
    ZsPropertyRecord rec{&result, id, c ? c->pub.class_id : nullptr};
    int32_t err = Send(c, ZS_MSG_PROP_GET, instance, &rec);
    if (!err)
        err = FromCell(result, out);
    ZsValueClear(&result);
    return err;
}

int32_t Engine::NeedObject(const Value &object) {
    if (!object.IsObject())
        return Raise(ZS_ERR_OBJECT_REQUIRED);
    return object.o ? 0 : Raise(ZS_ERR_OBJECT_NOT_SET);
}

int32_t Engine::MemberGet(Frame &f, const Value &object, const std::string &name, Value *out) {
    if (int32_t err = NeedObject(object))
        return err;
    const ZsPropertyEntry *prop = nullptr;
    const ZsMethodEntry *method = nullptr;
    FindMember(object.o->cls, name, &prop, &method);
    if (method)
        return MemberCall(f, object, name, {}, false, out);
    ZsValue inst = InstanceOf(object.o);
    int32_t id = 0;
    uint32_t type = 0;
    if (prop)
        id = prop->id;
    else if (int32_t err = Resolve(object.o->cls, &inst, name, &id, &type))
        return err;
    return PropGet(object.o->cls, &inst, id, out);
}

int32_t Engine::MemberSet(Frame &, const Value &object, const std::string &name, const Value &v) {
    if (int32_t err = NeedObject(object))
        return err;
    const ZsPropertyEntry *prop = nullptr;
    const ZsMethodEntry *method = nullptr;
    FindMember(object.o->cls, name, &prop, &method);
    ZsValue inst = InstanceOf(object.o);
    int32_t id = 0;
    uint32_t type = 0;
    if (prop) {
        id = prop->id;
        type = prop->type;
    } else if (method) {
        return Raise(ZS_ERR_INVALID_CALL, "cannot assign to the method " + name);
    } else if (int32_t err = Resolve(object.o->cls, &inst, name, &id, &type)) {
        return err;
    }
    Value converted = v;
    if (int32_t err = ToDeclared(type, limits_.string_bytes, &converted))
        return Raise(err);
    ZsValue cell{};
    if (int32_t err = ToCell(converted, &cell))
        return Raise(err);
    ZsPropertyRecord rec{&cell, id, object.o->cls ? object.o->cls->pub.class_id : nullptr};
    int32_t err = Send(object.o->cls, ZS_MSG_PROP_SET, &inst, &rec);
    ZsValueClear(&cell);
    return err;
}

int32_t Engine::MemberCall(Frame &f, const Value &object, const std::string &name, const std::vector<Expr *> &args,
                           bool statement, Value *out) {
    if (int32_t err = NeedObject(object))
        return err;
    Value hold = object; // the object stays while its method runs
    const ClassRec *c = object.o->cls;
    const ZsPropertyEntry *prop = nullptr;
    const ZsMethodEntry *method = nullptr;
    FindMember(c, name, &prop, &method);
    ZsValue inst = InstanceOf(object.o);
    uint32_t word = 0;
    HostArgs call(*this, f);
    if (method) {
        uint32_t entries = method->counts & 0xFFFF; // the object, then the arguments
        size_t declared = entries > 0 ? entries - 1 : 0;
        word = method->method;
        if (int32_t err =
                call.Build(args, method->types ? method->types + 2 : nullptr, declared, method->types != nullptr))
            return err;
    } else {
        int32_t id = 0;
        uint32_t type = 0;
        if (prop) {
            id = prop->id;
        } else if (int32_t err = Resolve(c, &inst, name, &id, &type)) {
            return err;
        }
        if (args.empty() && (prop || !statement))
            return PropGet(c, &inst, id, out);
        if (prop)
            return Raise(ZS_ERR_WRONG_ARGUMENTS);
        word = ZS_METHOD_FLAG | (static_cast<uint32_t>(id) & 0xFFFF);
        if (int32_t err = call.Build(args, nullptr, 0, false))
            return err;
    }
    ZsCallRecord rec{};
    rec.cells = call.cells.data();
    rec.count = static_cast<uint16_t>(call.cells.size() - 1);
    rec.method = word;
    rec.class_id = c ? c->pub.class_id : nullptr;
    if (int32_t err = Send(c, ZS_MSG_METHOD, &inst, &rec))
        return err;
    if (int32_t err = call.Finish())
        return err;
    return call.Result(out);
}

int32_t Engine::CallGlobalFunction(Frame &f, const GlobalFunction &fn, const std::vector<Expr *> &args, Value *out) {
    HostArgs call(*this, f);
    size_t declared = fn.types.empty() ? 0 : fn.types.size() - 1;
    if (int32_t err = call.Build(args, declared ? fn.types.data() + 1 : nullptr, declared, true))
        return err;
    ZsCallRecord rec{};
    rec.cells = call.cells.data();
    rec.count = static_cast<uint16_t>(call.cells.size() - 1);
    if (int32_t err = Request(ZS_REQ_GLOBAL_CALL, fn.id, &rec))
        return err;
    if (int32_t err = call.Finish())
        return err;
    return call.Result(out);
}

int32_t Engine::ContextObject(int32_t index, Value *out) {
    ZsContextRequest rec{};
    rec.index = index;
    int32_t err = Request(ZS_REQ_CONTEXT, 0, &rec);
    if (!err)
        err = FromCell(rec.value, out);
    ZsValueClear(&rec.value);
    return err;
}

int32_t Engine::AskName(const std::string &upper, Value *out, bool *found) {
    ZsValue cell{};
    *found = false;
    int32_t err = Request(ZS_REQ_NAME, reinterpret_cast<intptr_t>(upper.c_str()), &cell);
    if (!err && cell.type == ZS_TYPE_OBJECT && cell.value.object) {
        err = FromCell(cell, out);
        *found = err == 0;
    }
    ZsValueClear(&cell);
    return err;
}

// ---- The cells of host calls ---------------------------------------------------------

int32_t ToDeclared(uint32_t data_type, uint32_t limit, Value *v) {
    if (v->type == ZS_TYPE_OMITTED)
        return 0;
    uint32_t low = data_type & 0xFFFF;
    if (data_type & ZS_DT_ARRAY)
        return v->IsArray() ? 0 : ZS_ERR_TYPE_MISMATCH;
    low &= ~(ZS_DT_OPTIONAL | ZS_DT_BYVAL);
    switch (low) {
    case ZS_DT_INTEGER:
        return Coerce(ZS_TYPE_INTEGER, limit, v);
    case ZS_DT_LONG:
        return Coerce(ZS_TYPE_LONG, limit, v);
    case ZS_DT_SINGLE:
        return Coerce(ZS_TYPE_SINGLE, limit, v);
    case ZS_DT_STRING:
        return Coerce(ZS_TYPE_STRING, limit, v);
    case ZS_DT_OBJECT:
        return v->IsObject() ? 0 : ZS_ERR_TYPE_MISMATCH;
    default:
        return 0;
    }
}

HostArgs::~HostArgs() {
    for (ZsValue &c : cells)
        ZsValueClear(&c);
    for (ZsValue &t : targets)
        ZsValueClear(&t);
}

int32_t HostArgs::Build(const std::vector<Expr *> &args, const uint32_t *types, size_t declared, bool checked) {
    if (checked && args.size() > declared)
        return engine.Raise(ZS_ERR_WRONG_ARGUMENTS);
    size_t count = checked ? declared : args.size();
    cells.assign(count + 1, ZsValue{});
    targets.reserve(count); // by-reference cells point into it: it never moves
    keep.reserve(count);
    uint32_t limit = engine.limits().string_bytes;
    for (size_t i = 0; i < count; ++i) {
        uint32_t dt = checked && types ? types[i] : ZS_DT_BYVAL;
        const Expr *arg = i < args.size() ? args[i] : nullptr;
        ZsValue &cell = cells[i + 1];
        if (!arg || arg->kind == Ex::kMissing) {
            if (checked && !(dt & ZS_DT_OPTIONAL))
                return engine.Raise(ZS_ERR_ARGUMENT_NOT_OPTIONAL);
            cell.type = ZS_TYPE_OMITTED;
            continue;
        }
        Value v;
        if (int32_t err = engine.Eval(frame, arg, &v))
            return err;
        if (int32_t err = ToDeclared(dt, limit, &v))
            return engine.Raise(err);
        ZsValue converted{};
        if (int32_t err = ToCell(v, &converted))
            return engine.Raise(err);
        keep.push_back(static_cast<Value &&>(v));
        if (checked && !(dt & ZS_DT_BYVAL) && LvalueArg(arg)) {
            targets.push_back(converted);
            cell.type = static_cast<uint16_t>(ZS_TYPE_BYREF | converted.type);
            cell.value.target = &targets.back();
            writebacks.emplace_back(targets.size() - 1, arg);
        } else {
            cell = converted;
        }
    }
    return 0;
}

int32_t HostArgs::Finish() {
    for (const auto &wb : writebacks) {
        Value v;
        if (int32_t err = engine.FromCell(targets[wb.first], &v))
            return engine.Raise(err);
        if (int32_t err = engine.Assign(frame, wb.second, static_cast<Value &&>(v), false))
            return err;
    }
    return 0;
}

int32_t HostArgs::Result(Value *out) {
    int32_t err = engine.FromCell(cells[0], out);
    return err ? engine.Raise(err) : 0;
}

// ---- Registrations -----------------------------------------------------------------------

int32_t Engine::RegisterClass(const char *module_name, const ZsClassId *class_ids, const ZsClassDescriptor *descriptor,
                              void *cookie, const ZsClass **out) {
    if (!descriptor || !descriptor->name || !class_ids)
        return ZS_STATUS_BAD_ARGUMENT;
    auto rec = std::make_unique<ClassRec>();
    rec->name = UpperName(descriptor->name);
    rec->module_shown = module_name ? module_name : "";
    rec->module = UpperName(rec->module_shown);
    uint16_t number = static_cast<uint16_t>(descriptor->numbers & 0xFFFF);
    rec->pub.name = descriptor->name;
    rec->pub.number = number;
    rec->pub.class_id = &class_ids[number];
    rec->pub.class_ids = class_ids;
    rec->pub.descriptor = descriptor;
    rec->pub.module_name = rec->module_shown.c_str();
    rec->pub.cookie = cookie;
    uint32_t property_count = descriptor->kind_and_properties >> 16;
    for (uint32_t i = 0; descriptor->properties && i < property_count; ++i) {
        const ZsPropertyEntry &p = descriptor->properties[i];
        if (p.name)
            rec->properties.emplace(UpperName(p.name), &p);
    }
    for (uint32_t i = 0; descriptor->methods && i < descriptor->method_count; ++i) {
        const ZsMethodEntry &m = descriptor->methods[i];
        if (((m.counts >> 16) & ZS_METHOD_NEW) != 0)
            rec->constructor = &m;
        else if (m.name)
            rec->methods.emplace(UpperName(m.name), &m);
    }
    auto &slot = classes_[rec->name];
    if (slot) {
        slot->retired = true;
        retired_.push_back(std::move(slot));
    }
    slot = std::move(rec);
    if (out)
        *out = &slot->pub;
    return 0;
}

int32_t Engine::UnregisterClass(const char *name) {
    auto it = classes_.find(UpperName(name ? name : ""));
    if (it == classes_.end())
        return 0;
    it->second->retired = true;
    retired_.push_back(std::move(it->second));
    classes_.erase(it);
    return 1;
}

int32_t Engine::UnregisterClasses(const char *module_name) {
    std::string module = UpperName(module_name ? module_name : "");
    int32_t n = 0;
    for (auto it = classes_.begin(); it != classes_.end();) {
        if (it->second->module == module) {
            it->second->retired = true;
            retired_.push_back(std::move(it->second));
            it = classes_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

const ClassRec *Engine::FindClass(std::string_view upper) const {
    auto it = classes_.find(std::string(upper));
    return it == classes_.end() ? nullptr : it->second.get();
}

int32_t Engine::CountClasses(const char *module_name) const {
    std::string module = UpperName(module_name ? module_name : "");
    int32_t n = 0;
    for (const auto &c : classes_)
        n += c.second->module == module;
    return n;
}

void Engine::RegisterConstant(const std::string &upper, Value v, int32_t tier) {
    constants_[tier == ZS_CONSTANT_LIBRARY ? 1 : 0][upper] = static_cast<Value &&>(v);
}

void Engine::RegisterContext(const std::string &upper, int32_t index, uint32_t type) {
    contexts_[upper] = ContextEntry{index, type};
}

void Engine::RegisterFunction(const std::string &upper, GlobalFunction f) { functions_[upper] = std::move(f); }

} // namespace zs
