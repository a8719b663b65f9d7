// The compiled form of a module: expression trees, each procedure's
// statements as a flat list of instructions with jump targets, the
// procedure table and the module's variables.
//
// Expressions stay trees (at most ZsLimits::nesting deep); statements are
// lowered so that loops, GoTo, Exit and the error handlers are jumps inside
// one list, and an error has one place to resume after (Resume Next).
// Expression nodes live in the module's arena and are freed with it, never
// by walking the tree.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "outside/zscript/value.h"

namespace zs {

enum class Ex : uint8_t {
    kLiteral,   // literal
    kName,      // name (upper), resolved by ref
    kConstName, // $name: registered constants, then the host
    kMember,    // a.name
    kCall,      // a(args): a is a kName or a kMember
    kUnary,     // op a: opMinus, opPlus or kwNot
    kBinary,    // a op b (op: an Op, or kwAnd, kwOr, kwXor, kwMod, kwIs)
    kNew,       // New name(args)
    kParen,     // (a): passed by value even to a ByRef parameter
    kMissing,   // an argument left out: f(1, , 3)
};

// How a kName is found.
enum class Ref : uint8_t {
    kLocal,   // slot in the frame
    kModule,  // slot in the module's variables
    kStatic,  // slot in the procedure's static variables
    kDynamic, // by name at run time (slot: a local that holds the name when
              // it is assigned and nothing else has it, or -1)
    kBuiltin, // a built-in function without arguments (slot: the builtin)
    kProc,    // a procedure of the module (slot: its id)
};

struct Expr {
    Ex kind;
    Ref ref = Ref::kDynamic;
    uint16_t op = 0;
    uint16_t depth = 1;  // of the tree below and including this node
    bool target = false; // kName: assigned somewhere (an implicit variable)
    bool callee = false; // kName: called with an argument list
    int32_t line = 0;
    int32_t slot = -1;
    Expr *a = nullptr;
    Expr *b = nullptr;
    std::string name; // upper-cased
    Value literal;
    std::vector<Expr *> args;
};

enum class In : uint8_t {
    kNop,
    kAssign,        // a = b
    kSet,           // Set a = b
    kCall,          // a (a kCall or kName or kMember whose value is dropped)
    kJump,          // to target
    kJumpFalse,     // to target when a is false
    kJumpTrue,      // to target when a is true
    kForInit,       // a (the variable) = b To c Step d (or 1); slot: end, slot+1: step; to target when done
    kForNext,       // a += step; back to target while in range
    kForEachInit,   // a (the variable), b (the group); iterator in slot; to target when empty
    kForEachNext,   // next element into a, back to target; ends the iterator at the end
    kForEachEnd,    // drops the iterator in slot
    kSelect,        // slot = a
    kCase,          // to target unless slot matches one of cases
    kOnErrorGoTo,   // handler at target
    kOnErrorResume, // On Error Resume Next
    kOnErrorOff,    // On Error GoTo 0
    kResumeNext,    // back after the statement that failed
    kReturn,        // Exit Sub / Exit Function / the end of the procedure
    kDim,           // initialise a declared variable (arrays, New): dim
    kConst,         // the constant a (a kName) = b
};

// One Case item: equal to a, between a and b (To), or "Is op a".
struct CaseItem {
    Expr *a = nullptr;
    Expr *b = nullptr;
    uint16_t is_op = 0; // an Op for "Is <op> a"; 0 otherwise
};

// A declared variable that needs work where it is declared.
struct DimSpec {
    Expr *target = nullptr;    // the kName declared
    std::vector<Expr *> lower; // array bounds (lower null: 0)
    std::vector<Expr *> upper;
    uint16_t type = 0;      // element or variable type
    std::string class_name; // As New <class>
    std::vector<Expr *> new_args;
    bool is_new = false;
    bool once = false;   // Static: initialised on the first run only
    bool global = false; // Global: an engine variable, made when missing
};

struct Instr {
    In op = In::kNop;
    int32_t line = 0;
    Expr *a = nullptr;
    Expr *b = nullptr;
    Expr *c = nullptr;
    Expr *d = nullptr;
    int32_t target = -1;
    int32_t slot = -1;
    int32_t extra = -1; // kDim: index into Procedure::dims; kCase: into Procedure::cases
};

// What a variable slot was declared as; typed slots convert what is stored.
struct SlotInfo {
    std::string name;  // upper-cased; "" for hidden slots
    uint16_t type = 0; // 0: Variant; ZS_TYPE_* otherwise (ZS_TYPE_OBJECT for object types)
    bool is_array = false;
    bool is_const = false;
};

struct Param {
    std::string name;
    bool by_val = false;
    bool optional = false;
    bool is_array = false;
    uint16_t type = 0;
};

struct Procedure {
    std::string name;    // upper-cased
    std::string display; // as written
    bool is_function = false;
    bool is_private = false;
    int32_t line = 0;
    std::vector<Param> params;
    std::vector<SlotInfo> slots; // the parameters first, then the locals
    int32_t result_slot = -1;    // a Function's value
    std::vector<Instr> code;
    std::vector<DimSpec> dims;
    std::vector<std::vector<CaseItem>> cases;
    std::vector<SlotInfo> static_info;
    std::vector<Value> statics;
    std::vector<bool> dims_done; // Static dims already initialised
};

struct Module {
    std::string name;
    uint32_t flags = 0;
    intptr_t group = 0;
    std::deque<Expr> arena;
    std::vector<std::unique_ptr<Procedure>> procs;
    std::unordered_map<std::string, int32_t> proc_index;
    Procedure init; // the module-level declarations, run once before the first run
    bool initialised = false;
    std::vector<SlotInfo> var_info;
    std::vector<Value> vars;
    std::unordered_map<std::string, int32_t> var_index;
    std::vector<std::string> global_names; // declared Global: live in the engine
    uint32_t users = 1;                    // the caller's hold and the runs that use it
    uint32_t serial = 0;                   // unique in the engine, never reused
    class Engine *engine = nullptr;
};

} // namespace zs
