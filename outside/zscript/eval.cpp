// Evaluating expressions: names and their run-time lookup, calls of
// procedures and array elements, assignments.
#include "outside/zscript/builtins.h"
#include "outside/zscript/convert.h"
#include "outside/zscript/interp.h"
#include "outside/zscript/lexer.h"

namespace zs {

namespace {

// Keeps one level of evaluation counted while it runs.
struct Nesting {
    uint32_t &depth;
    explicit Nesting(uint32_t &d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
};

} // namespace

int32_t Engine::StackCheck() {
    uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (stack_base_ > here && stack_base_ - here > kStackBudgetBytes)
        return Raise(ZS_ERR_CALL_DEPTH);
    return 0;
}

int32_t Engine::Eval(Frame &f, const Expr *e, Value *out) {
    switch (e->kind) {
    case Ex::kLiteral:
        *out = e->literal;
        return 0;
    case Ex::kName:
        return EvalName(f, e, out);
    case Ex::kConstName: {
        bool found = false;
        if (int32_t err = Constant(e->name, true, out, &found))
            return err;
        return found ? 0 : Raise(ZS_ERR_NOT_DEFINED, "constant not defined: " + e->name);
    }
    case Ex::kMember: {
        if (e->a->kind == Ex::kName && e->a->ref == Ref::kBuiltin && e->a->slot == kBiErr)
            return ErrMember(f, e->name, {}, out);
        Value object;
        if (int32_t err = Eval(f, e->a, &object))
            return err;
        return MemberGet(f, object, e->name, out);
    }
    case Ex::kCall:
        return EvalCall(f, e, false, out);
    case Ex::kUnary: {
        Value a;
        if (int32_t err = Eval(f, e->a, &a))
            return err;
        return Unary(e->op, a, out);
    }
    case Ex::kBinary: {
        if (int32_t err = StackCheck())
            return err;
        Value a, b;
        if (int32_t err = Eval(f, e->a, &a))
            return err;
        if (int32_t err = Eval(f, e->b, &b))
            return err;
        if (e->op == kwIs) {
            if (!a.IsObject() || !b.IsObject())
                return Raise(ZS_ERR_OBJECT_REQUIRED);
            void *x = a.o ? a.o->object : nullptr;
            void *y = b.o ? b.o->object : nullptr;
            *out = Value::Truth(x == y);
            return 0;
        }
        return Binary(e->op, a, b, out);
    }
    case Ex::kNew:
        return CreateObject(f, e->name, e->args, out);
    case Ex::kParen:
        return Eval(f, e->a, out);
    case Ex::kMissing:
        *out = Value::Missing();
        return 0;
    }
    return 0;
}

// The slot a name stands for; null when it has none (a procedure, a
// built-in, a name the host answers). info and global_type tell how the slot
// was declared.
Value *Engine::SlotOf(Frame &f, const Expr *name, const SlotInfo **info, uint16_t *global_type) {
    *info = nullptr;
    *global_type = 0;
    Value *slot = nullptr;
    size_t at = static_cast<size_t>(name->slot);
    switch (name->ref) {
    case Ref::kLocal:
        slot = &f.slots[at];
        *info = &f.proc->slots[at];
        break;
    case Ref::kModule:
        slot = &f.module->vars[at];
        *info = &f.module->var_info[at];
        break;
    case Ref::kStatic:
        slot = &f.proc->statics[at];
        *info = &f.proc->static_info[at];
        break;
    case Ref::kDynamic: {
        auto g = globals_.find(name->name);
        if (g != globals_.end()) {
            *global_type = g->second.type;
            return &g->second.value;
        }
        if (name->slot >= 0) {
            slot = &f.slots[at];
            *info = &f.proc->slots[at];
        }
        break;
    }
    default:
        return nullptr;
    }
    if (slot && slot->type == kTypeRef)
        slot = slot->ref;
    return slot;
}

int32_t Engine::EvalName(Frame &f, const Expr *e, Value *out) {
    switch (e->ref) {
    case Ref::kProc: {
        static const std::vector<Expr *> kNone;
        return CallProcedure(f, f.module, f.module->procs[static_cast<size_t>(e->slot)].get(), kNone, out);
    }
    case Ref::kBuiltin:
        return CallBuiltin(f, e->slot, {}, out);
    case Ref::kDynamic:
        if (!globals_.count(e->name) && e->slot < 0)
            return EvalDynamic(f, e, out);
        break;
    default:
        break;
    }
    const SlotInfo *info = nullptr;
    uint16_t global_type = 0;
    Value *slot = SlotOf(f, e, &info, &global_type);
    if (!slot)
        return Raise(ZS_ERR_NOT_DEFINED);
    *out = *slot;
    return 0;
}

// A name nothing in the module declares: a Global procedure of another
// module, a registered constant, a context object, a global function, then
// the host's constant and object names.
int32_t Engine::EvalDynamic(Frame &f, const Expr *e, Value *out) {
    Module *m = nullptr;
    Procedure *p = nullptr;
    if (FindGlobalProcedure(f.module, e->name, &m, &p) == 0) {
        static const std::vector<Expr *> kNone;
        return CallProcedure(f, m, p, kNone, out);
    }
    bool found = false;
    if (int32_t err = Constant(e->name, false, out, &found))
        return err;
    if (found)
        return 0;
    if (auto c = contexts_.find(e->name); c != contexts_.end())
        return ContextObject(c->second.index, out);
    if (auto fn = functions_.find(e->name); fn != functions_.end()) {
        static const std::vector<Expr *> kNone;
        return CallGlobalFunction(f, fn->second, kNone, out);
    }
    if (int32_t err = Constant(e->name, true, out, &found))
        return err;
    if (found)
        return 0;
    if (int32_t err = AskName(e->name, out, &found))
        return err;
    if (found)
        return 0;
    return Raise(ZS_ERR_NOT_DEFINED, "name not defined: " + e->name);
}

int32_t Engine::Constant(const std::string &upper, bool ask_host, Value *out, bool *found) {
    *found = false;
    for (auto &tier : constants_) {
        auto it = tier.find(upper);
        if (it != tier.end()) {
            *out = it->second;
            *found = true;
            return 0;
        }
    }
    if (!ask_host)
        return 0;
    ZsValue cell{};
    ZsConstantRequest rec{};
    rec.value = &cell;
    if (int32_t err = Request(ZS_REQ_CONSTANT, reinterpret_cast<intptr_t>(upper.c_str()), &rec)) {
        ZsValueClear(&cell);
        return err;
    }
    if (rec.found) {
        int32_t err = FromCell(cell, out);
        ZsValueClear(&cell);
        if (err)
            return Raise(err);
        *found = true;
    }
    ZsValueClear(&cell);
    return 0;
}

int32_t Engine::EvalIndex(Frame &f, const Value &array, const std::vector<Expr *> &args, Value **element) {
    if (!array.IsArray() || !array.a)
        return Raise(ZS_ERR_TYPE_MISMATCH);
    if (args.size() != array.a->dims)
        return Raise(ZS_ERR_SUBSCRIPT);
    int32_t indexes[2] = {0, 0};
    for (size_t i = 0; i < args.size(); ++i) {
        Value v;
        if (int32_t e = Eval(f, args[i], &v))
            return e;
        if (int32_t e = ToLong(v, &indexes[i]))
            return Raise(e);
    }
    int64_t at = ElementIndex(array.a, indexes, static_cast<uint32_t>(args.size()));
    if (at < 0)
        return Raise(ZS_ERR_SUBSCRIPT);
    *element = &array.a->elements[static_cast<size_t>(at)];
    return 0;
}

// A call: of an array element, a procedure, a built-in, a method, a Global
// procedure of another module, or a global function. statement: the value
// is not used (a method call without arguments, not a property read).
int32_t Engine::EvalCall(Frame &f, const Expr *e, bool statement, Value *out) {
    if (int32_t err = StackCheck())
        return err;
    const Expr *callee = e->kind == Ex::kCall ? e->a : e;
    static const std::vector<Expr *> kNone;
    const std::vector<Expr *> &args = e->kind == Ex::kCall ? e->args : kNone;
    if (callee->kind == Ex::kMember) {
        if (callee->a->kind == Ex::kName && callee->a->ref == Ref::kBuiltin && callee->a->slot == kBiErr)
            return ErrMember(f, callee->name, args, out);
        Value object;
        if (int32_t err = Eval(f, callee->a, &object))
            return err;
        return MemberCall(f, object, callee->name, args, statement, out);
    }
    if (callee->kind != Ex::kName)
        return Raise(ZS_ERR_NOT_DEFINED);
    switch (callee->ref) {
    case Ref::kProc:
        return CallProcedure(f, f.module, f.module->procs[static_cast<size_t>(callee->slot)].get(), args, out);
    case Ref::kBuiltin:
        return CallBuiltin(f, callee->slot, args, out);
    default:
        break;
    }
    const SlotInfo *info = nullptr;
    uint16_t global_type = 0;
    Value *slot = SlotOf(f, callee, &info, &global_type);
    if (slot && slot->IsArray()) {
        Value array = *slot; // keeps the array while its indexes are evaluated
        Value *element = nullptr;
        if (int32_t err = EvalIndex(f, array, args, &element))
            return err;
        *out = *element;
        return 0;
    }
    if (callee->ref == Ref::kDynamic) {
        Module *m = nullptr;
        Procedure *p = nullptr;
        if (FindGlobalProcedure(f.module, callee->name, &m, &p) == 0)
            return CallProcedure(f, m, p, args, out);
        if (auto fn = functions_.find(callee->name); fn != functions_.end())
            return CallGlobalFunction(f, fn->second, args, out);
        if (args.empty() && !slot) {
            // A bare name standing as a statement or a value: as a read.
            return EvalDynamic(f, callee, out);
        }
    }
    if (slot && args.empty() && !statement) {
        *out = *slot;
        return 0;
    }
    return Raise(ZS_ERR_NOT_DEFINED, "Sub or Function not defined: " + callee->name);
}

int32_t Engine::FindGlobalProcedure(const Module *from, const std::string &upper, Module **m, Procedure **p) {
    for (Module *candidate : modules_) {
        if (candidate == from || !(candidate->flags & ZS_MODULE_GLOBAL))
            continue;
        if (candidate->group != 0 && from && candidate->group != from->group)
            continue;
        auto it = candidate->proc_index.find(upper);
        if (it == candidate->proc_index.end())
            continue;
        Procedure *proc = candidate->procs[static_cast<size_t>(it->second)].get();
        if (proc->is_private)
            continue;
        *m = candidate;
        *p = proc;
        return 0;
    }
    return ZS_ERR_NOT_DEFINED;
}

// Stores v into a declared slot: arrays are copied (an assignment copies
// them), other values converted to the slot's type.
int32_t Engine::Store(Value *slot, uint16_t type, bool is_array, Value v) {
    if (v.IsArray() && v.a) {
        int32_t status = 0;
        ZsArray *copy = CopyArray(v.a, limits_.array_elements, limits_.nesting, &status);
        if (!copy)
            return Raise(status);
        *slot = Value::AdoptArray(copy);
        return 0;
    }
    if (!is_array && v.type != ZS_TYPE_OMITTED) {
        if (int32_t e = Coerce(type, limits_.string_bytes, &v))
            return Raise(e);
    }
    *slot = static_cast<Value &&>(v);
    return 0;
}

int32_t Engine::Assign(Frame &f, const Expr *target, Value v, bool is_set) {
    (void)is_set;
    switch (target->kind) {
    case Ex::kName: {
        const SlotInfo *info = nullptr;
        uint16_t global_type = 0;
        Value *slot = SlotOf(f, target, &info, &global_type);
        if (!slot || (info && info->is_const))
            return Raise(ZS_ERR_INVALID_CALL, "cannot assign to " + target->name);
        return Store(slot, info ? info->type : global_type, info && info->is_array, static_cast<Value &&>(v));
    }
    case Ex::kMember: {
        if (target->a->kind == Ex::kName && target->a->ref == Ref::kBuiltin)
            return Raise(ZS_ERR_NO_MEMBER);
        Value object;
        if (int32_t e = Eval(f, target->a, &object))
            return e;
        return MemberSet(f, object, target->name, v);
    }
    case Ex::kCall: {
        const Expr *callee = target->a;
        if (callee->kind == Ex::kName) {
            const SlotInfo *info = nullptr;
            uint16_t global_type = 0;
            Value *slot = SlotOf(f, callee, &info, &global_type);
            if (slot && slot->IsArray()) {
                Value array = *slot;
                Value *element = nullptr;
                if (int32_t e = EvalIndex(f, array, target->args, &element))
                    return e;
                return Store(element, array.a->element_type, false, static_cast<Value &&>(v));
            }
        }
        return Raise(ZS_ERR_INVALID_CALL);
    }
    default:
        return Raise(ZS_ERR_INVALID_CALL);
    }
}

int32_t Engine::CallProcedure(Frame &f, Module *m, Procedure *p, const std::vector<Expr *> &args, Value *out) {
    if (int32_t err = StackCheck())
        return err;
    if (call_depth_ >= limits_.call_depth)
        return Raise(ZS_ERR_CALL_DEPTH);
    if (int32_t err = Tick())
        return err;
    if (args.size() > p->params.size())
        return Raise(ZS_ERR_WRONG_ARGUMENTS);
    if (int32_t err = InitModule(m))
        return err;
    Frame callee;
    EnterFrame(callee, m, p);
    int32_t err = 0;
    for (size_t i = 0; !err && i < p->params.size(); ++i) {
        const Param &param = p->params[i];
        const Expr *arg = i < args.size() ? args[i] : nullptr;
        if (!arg || arg->kind == Ex::kMissing) {
            if (!param.optional)
                err = Raise(ZS_ERR_ARGUMENT_NOT_OPTIONAL);
            else
                callee.slots[i] = Value::Missing();
            continue;
        }
        // By reference: a variable or an array element of the caller.
        if (!param.by_val) {
            Value *target = nullptr;
            if (arg->kind == Ex::kName && arg->ref != Ref::kProc && arg->ref != Ref::kBuiltin) {
                const SlotInfo *info = nullptr;
                uint16_t global_type = 0;
                target = SlotOf(f, arg, &info, &global_type);
            } else if (arg->kind == Ex::kCall && arg->a->kind == Ex::kName) {
                const SlotInfo *info = nullptr;
                uint16_t global_type = 0;
                Value *slot = SlotOf(f, arg->a, &info, &global_type);
                if (slot && slot->IsArray()) {
                    callee.holds.push_back(*slot); // the element lives as long as the call
                    err = EvalIndex(f, callee.holds.back(), arg->args, &target);
                    if (err)
                        break;
                }
            }
            if (target) {
                Value ref;
                ref.type = kTypeRef;
                ref.ref = target;
                callee.slots[i] = static_cast<Value &&>(ref);
                continue;
            }
        }
        Value v;
        err = Eval(f, arg, &v);
        if (!err)
            err = Store(&callee.slots[i], param.type, param.is_array, static_cast<Value &&>(v));
    }
    if (!err) {
        ++call_depth_;
        err = Exec(callee);
        --call_depth_;
    }
    if (!err && p->is_function)
        *out = static_cast<Value &&>(callee.slots[static_cast<size_t>(p->result_slot)]);
    else if (!err)
        *out = Value();
    LeaveFrame(callee);
    return err;
}

int32_t Engine::CreateObject(Frame &f, const std::string &class_name, const std::vector<Expr *> &args, Value *out) {
    const ClassRec *c = FindClass(class_name);
    if (!c)
        return Raise(ZS_ERR_CANNOT_CREATE, "class not registered: " + class_name);
    HostArgs call(*this, f);
    const uint32_t *types = nullptr;
    size_t declared = 0;
    if (c->constructor && c->constructor->types) {
        uint32_t entries = c->constructor->counts & 0xFFFF; // the object, then the arguments
        types = c->constructor->types + 2;
        declared = entries > 0 ? entries - 1 : 0;
    }
    if (int32_t err = call.Build(args, types, declared, c->constructor != nullptr))
        return err;
    ZsCallRecord rec{};
    rec.cells = call.cells.data();
    rec.count = static_cast<uint16_t>(call.cells.size() - 1);
    rec.method = c->constructor ? c->constructor->method : 0;
    rec.class_id = c->pub.class_id;
    ZsValue inst{};
    if (int32_t err = Send(c, ZS_MSG_CREATE, &inst, &rec))
        return err;
    if (int32_t err = call.Finish())
        return err;
    if (!inst.value.object)
        return Raise(ZS_ERR_CANNOT_CREATE, "the class made no object: " + class_name);
    ObjRef *o = Wrap(inst.value.object, inst.class_id ? inst.class_id : c->pub.class_id);
    if (!o)
        return Raise(ZS_ERR_OUT_OF_MEMORY);
    *out = Value::AdoptObject(o);
    return 0;
}

} // namespace zs
