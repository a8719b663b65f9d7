// The executor: runs a procedure's instructions, handles errors by the
// frame's On Error state, and polls the host on loop back-edges.
#include <cstring>

#include "outside/zscript/convert.h"
#include "outside/zscript/interp.h"
#include "outside/zscript/lexer.h"

namespace zs {

int32_t Engine::Run(Module *m, int32_t id, ZsValue *args, uint16_t count, ZsValue *result) {
    if (!m || id < 0 || static_cast<size_t>(id) >= m->procs.size() || (count && !args))
        return ZS_STATUS_BAD_ARGUMENT;
    if (runs_ == 0) {
        stack_base_ = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        stopping_ = false;
        ticks_ = 0;
        last_number_ = 0;
        last_line_ = 0;
        last_text_.clear();
        last_module_.clear();
        last_procedure_.clear();
    }
    raised_has_text_ = false;
    error_line_ = 0;
    ++runs_;
    RetainModule(m);
    Procedure *p = m->procs[static_cast<size_t>(id)].get();
    int32_t err = InitModule(m);
    // The host's by-reference cells are bound to values of this run and
    // written back when it ends.
    std::vector<Value> byref(count);
    Frame f;
    if (!err)
        err = EnterFrame(f, m, p);
    if (!err && count > p->params.size())
        err = Raise(ZS_ERR_WRONG_ARGUMENTS);
    for (size_t i = 0; !err && i < p->params.size(); ++i) {
        const Param &param = p->params[i];
        Value v = Value::Missing();
        if (i < count && (args[i].type & 0xFF) != ZS_TYPE_OMITTED)
            err = FromCell(args[i], &v);
        else if (!param.optional)
            err = Raise(ZS_ERR_ARGUMENT_NOT_OPTIONAL);
        if (err)
            break;
        if (v.type != ZS_TYPE_OMITTED && !param.is_array)
            err = Coerce(param.type, limits_.string_bytes, &v);
        if (err)
            break;
        if (i < count && (args[i].type & ZS_TYPE_BYREF) && args[i].value.target && !param.by_val) {
            byref[i] = static_cast<Value &&>(v);
            Value ref;
            ref.type = kTypeRef;
            ref.ref = &byref[i];
            f.slots[i] = static_cast<Value &&>(ref);
        } else {
            f.slots[i] = static_cast<Value &&>(v);
        }
    }
    if (!err)
        err = Exec(f);
    if (err == 0) {
        for (size_t i = 0; i < count && i < p->params.size(); ++i) {
            if (f.slots[i].type != kTypeRef)
                continue;
            ZsValue *target = args[i].value.target;
            ZsValueClear(target);
            ToCell(byref[i], target);
        }
        if (result) {
            ZsValueClear(result);
            if (p->is_function)
                ToCell(f.slots[static_cast<size_t>(p->result_slot)], result);
        }
    }
    if (f.proc)
        LeaveFrame(f);
    UnuseModule(m);
    --runs_;
    if (err > 0) {
        last_number_ = err;
        last_line_ = error_line_;
        last_text_ = raised_has_text_ ? raised_text_ : Describe(err);
        last_module_ = error_module_.empty() ? m->name : error_module_;
        last_procedure_ = error_procedure_.empty() ? p->display : error_procedure_;
    }
    return err == kStop ? ZS_STATUS_STOPPED : err;
}

void Engine::LastError(ZsErrorInfo *info) const {
    info->number = last_number_;
    info->line = last_line_;
    info->text = last_text_.c_str();
    info->module = last_module_.c_str();
    info->procedure = last_procedure_.c_str();
}

int32_t Engine::EnterFrame(Frame &f, Module *m, Procedure *p) {
    f.module = m;
    f.proc = p;
    f.slots.resize(p->slots.size());
    for (size_t i = 0; i < p->slots.size(); ++i)
        f.slots[i] = p->slots[i].is_array ? Value() : DefaultOf(p->slots[i].type);
    RetainModule(m);
    running_.push_back(m);
    return 0;
}

void Engine::LeaveFrame(Frame &f) {
    if (!running_.empty() && running_.back() == f.module)
        running_.pop_back();
    f.slots.clear();
    f.holds.clear();
    UnuseModule(f.module);
    f.module = nullptr;
    f.proc = nullptr;
}

int32_t Engine::InitModule(Module *m) {
    if (m->initialised)
        return 0;
    m->initialised = true;
    Frame f;
    EnterFrame(f, m, &m->init);
    int32_t err = Exec(f);
    LeaveFrame(f);
    return err;
}

int32_t Engine::Tick() {
    if (++ticks_ < (limits_.poll_interval ? limits_.poll_interval : 1))
        return 0;
    ticks_ = 0;
    int32_t answer = 0;
    if (int32_t err = Request(ZS_REQ_POLL, 0, nullptr, &answer))
        return err;
    if (answer == ZS_POLL_STOP) {
        stopping_ = true;
        return kStop;
    }
    return 0;
}

int32_t Engine::Exec(Frame &f) {
    const std::vector<Instr> &code = f.proc->code;
    for (;;) {
        if (f.pc < 0 || static_cast<size_t>(f.pc) >= code.size())
            return 0;
        const Instr &in = code[static_cast<size_t>(f.pc)];
        int32_t next = f.pc + 1;
        int32_t err = Step(f, in, &next);
        if (err == kReturned)
            return 0;
        if (err == kStop || stopping_)
            return kStop;
        if (err) {
            if (int32_t left = Handle(f, err))
                return left;
            continue;
        }
        // A jump back closes a loop: it counts toward the next poll.
        if (next <= f.pc) {
            if (int32_t e = Tick())
                return e;
        }
        f.pc = next;
    }
}

// An error at f.pc: On Error Resume Next goes on after it, On Error GoTo
// enters the handler (once); else the error leaves the frame.
int32_t Engine::Handle(Frame &f, int32_t err) {
    if (f.resume_next) {
        SetErr(f, err);
        ++f.pc;
        return 0;
    }
    if (f.handler >= 0 && !f.in_handler) {
        SetErr(f, err);
        f.resume_pc = f.pc + 1;
        f.in_handler = true;
        f.pc = f.handler;
        return 0;
    }
    if (error_line_ == 0) {
        error_line_ = f.proc->code[static_cast<size_t>(f.pc)].line;
        error_module_ = f.module->name;
        error_procedure_ = f.proc->display;
    }
    return err;
}

void Engine::SetErr(Frame &, int32_t number) {
    err_number_ = number;
    err_description_ = raised_has_text_ ? raised_text_ : Describe(number);
    raised_has_text_ = false;
    raised_text_.clear();
    error_line_ = 0;
    error_module_.clear();
    error_procedure_.clear();
}

int32_t Engine::Step(Frame &f, const Instr &in, int32_t *next) {
    switch (in.op) {
    case In::kNop:
        return 0;
    case In::kAssign:
    case In::kSet: {
        Value v;
        if (int32_t e = Eval(f, in.b, &v))
            return e;
        if (in.op == In::kSet && !v.IsObject())
            return Raise(ZS_ERR_OBJECT_REQUIRED);
        return Assign(f, in.a, static_cast<Value &&>(v), in.op == In::kSet);
    }
    case In::kCall: {
        Value ignored;
        return EvalCall(f, in.a, true, &ignored);
    }
    case In::kJump:
        *next = in.target;
        return 0;
    case In::kJumpFalse:
    case In::kJumpTrue: {
        Value v;
        if (int32_t e = Eval(f, in.a, &v))
            return e;
        bool truth = false;
        if (v.type != ZS_TYPE_NULL) {
            if (int32_t e = ToTruth(v, &truth))
                return e;
        }
        if (truth == (in.op == In::kJumpTrue))
            *next = in.target;
        return 0;
    }
    case In::kForInit:
        return ForInit(f, in, next);
    case In::kForNext:
        return ForNext(f, in, next);
    case In::kForEachInit:
        return ForEachInit(f, in, next);
    case In::kForEachNext:
        return ForEachNext(f, in, next);
    case In::kForEachEnd:
        f.slots[static_cast<size_t>(in.slot)] = Value();
        return 0;
    case In::kSelect:
        return Eval(f, in.a, &f.slots[static_cast<size_t>(in.slot)]);
    case In::kCase: {
        bool match = false;
        if (int32_t e = CaseMatches(f, in, &match))
            return e;
        if (!match)
            *next = in.target;
        return 0;
    }
    case In::kOnErrorGoTo:
    case In::kOnErrorResume:
    case In::kOnErrorOff:
        f.handler = in.op == In::kOnErrorGoTo ? in.target : -1;
        f.resume_next = in.op == In::kOnErrorResume;
        err_number_ = 0;
        err_description_.clear();
        return 0;
    case In::kResumeNext:
        if (!f.in_handler)
            return Raise(ZS_ERR_RESUME_WITHOUT_ERROR);
        f.in_handler = false;
        err_number_ = 0;
        err_description_.clear();
        *next = f.resume_pc;
        return 0;
    case In::kReturn:
        return kReturned;
    case In::kDim:
        return Dim(f, in);
    case In::kConst: {
        Value v;
        if (int32_t e = Eval(f, in.b, &v))
            return e;
        const SlotInfo *info = nullptr;
        uint16_t global_type = 0;
        Value *slot = SlotOf(f, in.a, &info, &global_type);
        if (!slot)
            return Raise(ZS_ERR_INVALID_CALL);
        return Store(slot, info ? info->type : 0, false, static_cast<Value &&>(v));
    }
    }
    return 0;
}

int32_t Engine::ForInit(Frame &f, const Instr &in, int32_t *next) {
    Value from, to, step = Value::Integer(1);
    if (int32_t e = Eval(f, in.b, &from))
        return e;
    if (int32_t e = Eval(f, in.c, &to))
        return e;
    if (in.d) {
        if (int32_t e = Eval(f, in.d, &step))
            return e;
    }
    double d = 0;
    for (const Value *v : {&from, &to, &step}) {
        if (int32_t e = ToDouble(*v, &d))
            return e;
    }
    if (from.type == ZS_TYPE_STRING) {
        ToDouble(from, &d);
        from = Value::Double(d);
    }
    f.slots[static_cast<size_t>(in.slot)] = static_cast<Value &&>(to);
    f.slots[static_cast<size_t>(in.slot) + 1] = static_cast<Value &&>(step);
    if (int32_t e = Assign(f, in.a, static_cast<Value &&>(from), false))
        return e;
    Value now;
    if (int32_t e = Eval(f, in.a, &now))
        return e;
    double c = 0, s = 0, end = 0;
    ToDouble(now, &c);
    ToDouble(f.slots[static_cast<size_t>(in.slot) + 1], &s);
    ToDouble(f.slots[static_cast<size_t>(in.slot)], &end);
    if (s >= 0 ? c > end : c < end)
        *next = in.target;
    return 0;
}

int32_t Engine::ForNext(Frame &f, const Instr &in, int32_t *next) {
    const Value &end = f.slots[static_cast<size_t>(in.slot)];
    const Value &step = f.slots[static_cast<size_t>(in.slot) + 1];
    if (step.type == ZS_TYPE_EMPTY)
        return Raise(ZS_ERR_FOR_NOT_INITIALIZED);
    Value cur, sum;
    if (int32_t e = Eval(f, in.a, &cur))
        return e;
    if (int32_t e = Binary(opPlus, cur, step, &sum))
        return e;
    if (int32_t e = Assign(f, in.a, static_cast<Value &&>(sum), false))
        return e;
    Value now;
    if (int32_t e = Eval(f, in.a, &now))
        return e;
    double c = 0, s = 0, last = 0;
    if (int32_t e = ToDouble(now, &c))
        return e;
    ToDouble(step, &s);
    ToDouble(end, &last);
    if (s >= 0 ? c <= last : c >= last)
        *next = in.target;
    return 0;
}

int32_t Engine::ForEachInit(Frame &f, const Instr &in, int32_t *next) {
    Value group;
    if (int32_t e = Eval(f, in.b, &group))
        return e;
    auto *it = new Iter{1, false, false, 0, nullptr, nullptr};
    Value state;
    state.type = kTypeIter;
    state.iter = it;
    Value first;
    bool has_first = false;
    if (group.IsArray()) {
        it->array = group.a;
        ZsArrayAddRef(group.a);
        if (!group.a->elements.empty()) {
            first = group.a->elements[0];
            has_first = true;
        }
    } else if (group.IsObject()) {
        if (!group.o)
            return Raise(ZS_ERR_OBJECT_NOT_SET);
        it->over_object = true;
        it->object = group.o;
        ++group.o->refs;
        ZsEnumRecord rec{};
        ZsValue inst{};
        inst.type = ZS_TYPE_OBJECT;
        inst.value.object = group.o->object;
        inst.class_id = group.o->class_id;
        it->active = true;
        if (int32_t e = Send(group.o->cls, ZS_MSG_ENUM_START, &inst, &rec))
            return e;
        if (rec.found) {
            if (int32_t e = FromCell(rec.value, &first))
                return e;
            ZsValueClear(&rec.value);
            has_first = true;
        }
    } else {
        return Raise(ZS_ERR_TYPE_MISMATCH);
    }
    f.slots[static_cast<size_t>(in.slot)] = static_cast<Value &&>(state);
    if (!has_first) {
        *next = in.target;
        return 0;
    }
    return Assign(f, in.a, static_cast<Value &&>(first), first.IsObject());
}

int32_t Engine::ForEachNext(Frame &f, const Instr &in, int32_t *next) {
    Value &state = f.slots[static_cast<size_t>(in.slot)];
    if (state.type != kTypeIter)
        return Raise(ZS_ERR_FOR_NOT_INITIALIZED);
    Iter *it = state.iter;
    Value element;
    if (!it->over_object) {
        if (++it->pos >= static_cast<int32_t>(it->array->elements.size()))
            return 0;
        element = it->array->elements[static_cast<size_t>(it->pos)];
    } else {
        ZsEnumRecord rec{};
        ZsValue inst{};
        inst.type = ZS_TYPE_OBJECT;
        inst.value.object = it->object->object;
        inst.class_id = it->object->class_id;
        if (int32_t e = Send(it->object->cls, ZS_MSG_ENUM_NEXT, &inst, &rec))
            return e;
        if (!rec.found)
            return 0;
        int32_t e = FromCell(rec.value, &element);
        ZsValueClear(&rec.value);
        if (e)
            return e;
    }
    *next = in.target;
    return Assign(f, in.a, element, element.IsObject());
}

int32_t Engine::CaseMatches(Frame &f, const Instr &in, bool *match) {
    const Value &value = f.slots[static_cast<size_t>(in.slot)];
    for (const CaseItem &item : f.proc->cases[static_cast<size_t>(in.extra)]) {
        Value a, r;
        if (int32_t e = Eval(f, item.a, &a))
            return e;
        if (item.b) {
            Value b, r2;
            if (int32_t e = Compare(opGe, value, a, &r))
                return e;
            if (int32_t e = Eval(f, item.b, &b))
                return e;
            if (int32_t e = Compare(opLe, value, b, &r2))
                return e;
            if (r.type == ZS_TYPE_INTEGER && r.i && r2.type == ZS_TYPE_INTEGER && r2.i) {
                *match = true;
                return 0;
            }
            continue;
        }
        if (int32_t e = Compare(item.is_op ? item.is_op : static_cast<uint16_t>(opEq), value, a, &r))
            return e;
        if (r.type == ZS_TYPE_INTEGER && r.i) {
            *match = true;
            return 0;
        }
    }
    *match = false;
    return 0;
}

int32_t Engine::Dim(Frame &f, const Instr &in) {
    size_t at = static_cast<size_t>(in.extra);
    const DimSpec &d = f.proc->dims[at];
    if (d.once && f.proc->dims_done[at])
        return 0;
    Value v;
    if (!d.upper.empty()) {
        int32_t lower[2] = {0, 0}, upper[2] = {0, 0};
        for (size_t i = 0; i < d.upper.size(); ++i) {
            Value b;
            if (d.lower[i]) {
                if (int32_t e = Eval(f, d.lower[i], &b))
                    return e;
                if (int32_t e = ToLong(b, &lower[i]))
                    return e;
            }
            if (int32_t e = Eval(f, d.upper[i], &b))
                return e;
            if (int32_t e = ToLong(b, &upper[i]))
                return e;
        }
        bool too_large = false, no_memory = false;
        ZsArray *a =
            NewArray(d.type ? d.type : static_cast<uint16_t>(ZS_TYPE_VARIANT), static_cast<uint16_t>(d.upper.size()),
                     lower, upper, limits_.array_elements, &too_large, &no_memory);
        if (!a)
            return Raise(too_large ? ZS_ERR_ARRAY_TOO_LARGE : no_memory ? ZS_ERR_OUT_OF_MEMORY : ZS_ERR_SUBSCRIPT);
        v = Value::AdoptArray(a);
    } else if (d.is_new) {
        if (int32_t e = CreateObject(f, d.class_name, d.new_args, &v))
            return e;
    } else {
        v = DefaultOf(d.type);
    }
    if (d.global) {
        auto found = globals_.find(d.target->name);
        if (found == globals_.end()) {
            GlobalVar &g = globals_[d.target->name];
            g.type = d.upper.empty() ? d.type : 0;
            g.value = static_cast<Value &&>(v);
        }
    } else {
        const SlotInfo *info = nullptr;
        uint16_t global_type = 0;
        Value *slot = SlotOf(f, d.target, &info, &global_type);
        if (!slot)
            return Raise(ZS_ERR_INVALID_CALL);
        *slot = static_cast<Value &&>(v);
    }
    if (d.once)
        f.proc->dims_done[at] = true;
    return 0;
}

void Engine::UnuseModule(Module *m) {
    if (--m->users == 0) {
        live_modules_.erase(m);
        delete static_cast<ZsModule *>(m);
    }
}

} // namespace zs
