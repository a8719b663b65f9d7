// The engine: what a host registered, the modules, and the interpreter that
// runs their procedures.
//
// Every evaluation step answers 0, an error number, or kStop (the host
// stopped the run); nothing is thrown. An error is handled in the frame it
// reaches (On Error) or ends that frame and reaches its caller's statement.
// A stop is never handled: every frame unwinds, releasing what it holds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "outside/zscript/code.h"
#include "outside/zscript/value.h"
#include "zscript/engine.h"

namespace zs {

constexpr int32_t kStop = ZS_STATUS_STOPPED;
// Internal: a frame returned (Exit Sub, End Sub); never leaves the executor.
constexpr int32_t kReturned = -100;
// How far the interpreter's own native stack may grow below a run's start.
constexpr uintptr_t kStackBudgetBytes = 3u << 20;

struct ClassRec {
    ZsClass pub{};
    std::string name;         // upper-cased
    std::string module;       // upper-cased
    std::string module_shown; // as registered
    bool retired = false;     // unregistered: objects of it keep the record but get no messages
    std::unordered_map<std::string, const ZsPropertyEntry *> properties;
    std::unordered_map<std::string, const ZsMethodEntry *> methods;
    const ZsMethodEntry *constructor = nullptr;
};

struct GlobalFunction {
    int32_t id = 0;
    std::vector<uint32_t> types; // the result, then one per argument
};

struct GlobalVar {
    Value value;
    uint16_t type = 0;
};

struct ContextEntry {
    int32_t index = 0;
    uint32_t type = 0;
};

struct Frame {
    Module *module = nullptr;
    Procedure *proc = nullptr;
    std::vector<Value> slots;
    std::vector<Value> holds; // arrays whose elements were passed by reference
    int32_t pc = 0;
    int32_t handler = -1; // On Error GoTo
    bool resume_next = false;
    bool in_handler = false;
    int32_t resume_pc = -1;
};

class Engine;

// The cells of a host call (a method, a New, a global function): cells[0]
// the result, then one per argument. A by-reference argument's cell points
// to a cell of targets, which goes back into the script's variable when the
// call returns. The argument values are kept until the call is over, so that
// no object in a cell loses its last reference during the call.
struct HostArgs {
    Engine &engine;
    Frame &frame;
    std::vector<ZsValue> cells;
    std::vector<ZsValue> targets;
    std::vector<std::pair<size_t, const Expr *>> writebacks; // target, the script's variable
    std::vector<Value> keep;

    HostArgs(Engine &e, Frame &f) : engine(e), frame(f) {}
    ~HostArgs();
    HostArgs(const HostArgs &) = delete;
    HostArgs &operator=(const HostArgs &) = delete;
    // types: one data type word per declared argument (declared of them);
    // checked: the declaration is known (else every argument goes by value).
    int32_t Build(const std::vector<Expr *> &args, const uint32_t *types, size_t declared, bool checked);
    // Writes the by-reference targets back.
    int32_t Finish();
    // Takes the result cell.
    int32_t Result(Value *out);
};

// A value converted for a member table's data type word (the by-value and
// optional flags aside).
int32_t ToDeclared(uint32_t data_type, uint32_t limit, Value *v);

class Engine {
  public:
    Engine(const ZsHostInterface &host, const ZsLimits &limits);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    const ZsLimits &limits() const { return limits_; }

    // Registrations (engine.h).
    int32_t RegisterClass(const char *module_name, const ZsClassId *class_ids, const ZsClassDescriptor *descriptor,
                          void *cookie, const ZsClass **out);
    int32_t UnregisterClasses(const char *module_name);
    const ClassRec *FindClass(std::string_view upper) const;
    const ClassRec *ClassOf(const ZsClassId *class_id) const;
    int32_t CountClasses(const char *module_name) const;
    void RegisterConstant(const std::string &upper, Value v, int32_t tier);
    void RegisterContext(const std::string &upper, int32_t index, uint32_t type);
    void RegisterFunction(const std::string &upper, GlobalFunction f);

    // Modules.
    void AddModule(Module *m);
    void ReleaseModule(Module *m);

    // Running.
    int32_t Run(Module *m, int32_t id, ZsValue *args, uint16_t count, ZsValue *result);
    void RaiseFromHost(int32_t number, const char *text);
    void LastError(ZsErrorInfo *info) const;
    void RetainModule(Module *m) { ++m->users; }
    void UnuseModule(Module *m);
    // The module of the innermost procedure running now, or null.
    Module *RunningModule() const { return running_.empty() ? nullptr : running_.back(); }
    bool ModuleIsLive(const Module *m, uint32_t serial) const;
    int32_t UnregisterClass(const char *name);

    // Objects (objects.cpp).
    ObjRef *Wrap(void *object, const ZsClassId *class_id);
    void DropObject(ObjRef *o);
    void EndIteration(Iter *it);
    int32_t FromCell(const ZsValue &cell, Value *out);

  private:
    friend struct HostArgs;
    int32_t PropGet(const ClassRec *c, ZsValue *instance, int32_t id, Value *out);
    void FindMember(const ClassRec *c, const std::string &name, const ZsPropertyEntry **prop,
                    const ZsMethodEntry **method) const;

    // Executing (exec.cpp).
    int32_t Exec(Frame &f);
    int32_t Step(Frame &f, const Instr &in, int32_t *next);
    int32_t Handle(Frame &f, int32_t err);
    int32_t Tick();
    int32_t InitModule(Module *m);
    int32_t EnterFrame(Frame &f, Module *m, Procedure *p);
    void LeaveFrame(Frame &f);
    int32_t ForInit(Frame &f, const Instr &in, int32_t *next);
    int32_t ForNext(Frame &f, const Instr &in, int32_t *next);
    int32_t ForEachInit(Frame &f, const Instr &in, int32_t *next);
    int32_t ForEachNext(Frame &f, const Instr &in, int32_t *next);
    int32_t CaseMatches(Frame &f, const Instr &in, bool *match);
    int32_t Dim(Frame &f, const Instr &in);

    // Evaluating (eval.cpp).
    int32_t Eval(Frame &f, const Expr *e, Value *out);
    int32_t EvalName(Frame &f, const Expr *e, Value *out);
    int32_t EvalDynamic(Frame &f, const Expr *e, Value *out);
    int32_t EvalCall(Frame &f, const Expr *e, bool statement, Value *out);
    int32_t EvalIndex(Frame &f, const Value &array, const std::vector<Expr *> &args, Value **element);
    int32_t Constant(const std::string &upper, bool ask_host, Value *out, bool *found);
    Value *SlotOf(Frame &f, const Expr *name, const SlotInfo **info, uint16_t *global_type);
    int32_t Assign(Frame &f, const Expr *target, Value v, bool is_set);
    int32_t Store(Value *slot, uint16_t type, bool is_array, Value v);
    int32_t CallProcedure(Frame &f, Module *m, Procedure *p, const std::vector<Expr *> &args, Value *out);
    int32_t FindGlobalProcedure(const Module *from, const std::string &upper, Module **m, Procedure **p);
    int32_t CreateObject(Frame &f, const std::string &class_name, const std::vector<Expr *> &args, Value *out);

    // Operators (operators.cpp).
    int32_t Unary(uint16_t op, const Value &a, Value *out);
    int32_t Binary(uint16_t op, const Value &a, const Value &b, Value *out);
    int32_t Compare(uint16_t op, const Value &a, const Value &b, Value *out);
    int32_t Concat(const Value &a, const Value &b, Value *out);

    // Built-ins (builtins.cpp).
    int32_t CallBuiltin(Frame &f, int32_t id, const std::vector<Expr *> &args, Value *out);
    int32_t ErrMember(Frame &f, const std::string &member, const std::vector<Expr *> &args, Value *out);
    int32_t MessageBox(const Value *args, size_t count, Value *out);
    int32_t InputBox(const Value *args, size_t count, Value *out);

    // Objects and the host (objects.cpp).
    int32_t Request(uint16_t request, intptr_t argument, void *record, int32_t *answer = nullptr);
    int32_t Send(const ClassRec *c, uint16_t message, ZsValue *instance, void *record);
    int32_t NeedObject(const Value &object);
    int32_t MemberGet(Frame &f, const Value &object, const std::string &name, Value *out);
    int32_t MemberSet(Frame &f, const Value &object, const std::string &name, const Value &v);
    int32_t MemberCall(Frame &f, const Value &object, const std::string &name, const std::vector<Expr *> &args,
                       bool statement, Value *out);
    int32_t Resolve(const ClassRec *c, ZsValue *instance, const std::string &name, int32_t *id, uint32_t *type);
    int32_t CallGlobalFunction(Frame &f, const GlobalFunction &fn, const std::vector<Expr *> &args, Value *out);
    int32_t ContextObject(int32_t index, Value *out);
    int32_t AskName(const std::string &upper, Value *out, bool *found);

    // Errors.
    int32_t Raise(int32_t number, const std::string &text = std::string());
    int32_t TakePending();
    void SetErr(Frame &f, int32_t number);
    std::string Describe(int32_t number);
    int32_t StackCheck();

    ZsHostInterface host_;
    ZsLimits limits_;
    std::map<std::string, std::unique_ptr<ClassRec>> classes_;
    std::vector<std::unique_ptr<ClassRec>> retired_;
    std::unordered_map<std::string, Value> constants_[2];
    std::unordered_map<std::string, ContextEntry> contexts_;
    std::unordered_map<std::string, GlobalFunction> functions_;
    std::map<std::string, GlobalVar> globals_; // nodes stay put: slots are passed by reference
    std::vector<Module *> modules_;
    std::vector<Module *> running_;                             // the modules of the frames entered, innermost last
    std::unordered_map<const Module *, uint32_t> live_modules_; // by serial
    uint32_t next_serial_ = 0;

    // The Err object.
    int32_t err_number_ = 0;
    std::string err_description_;
    // An error on its way to a handler: its text when it has its own.
    std::string raised_text_;
    bool raised_has_text_ = false;
    // An error the host raised during its call.
    int32_t pending_ = 0;
    std::string pending_text_;
    bool pending_has_text_ = false;

    // Where the error in flight left its first frame.
    int32_t error_line_ = 0;
    std::string error_module_, error_procedure_;
    // The last run's error.
    int32_t last_number_ = 0;
    int32_t last_line_ = 0;
    std::string last_text_, last_module_, last_procedure_;

    uint32_t ticks_ = 0;
    uint32_t call_depth_ = 0;
    uint32_t runs_ = 0;
    uintptr_t stack_base_ = 0;
    bool stopping_ = false;
};

} // namespace zs

// The public handles are the engine and the module themselves.
struct ZsEngine : zs::Engine {
    using zs::Engine::Engine;
};

struct ZsModule : zs::Module {};
