// The compiler: source text into a module's compiled form (code.h).
//
// One pass over the tokens: expressions become trees, statements become
// instructions, blocks (If, Select, loops) are kept on a stack and their jumps
// patched when they close. At the end of the module every name is resolved
// (locals, statics, module variables, procedures, built-ins, else looked up
// by name at run time). Compiling stops at the first error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "outside/zscript/code.h"
#include "outside/zscript/lexer.h"
#include "zscript/engine.h"

namespace zs {

struct CompileError {
    int32_t line = 0;
    int32_t number = 0;
    std::string text;
};

// Compiles source into module (empty on entry). False with *error set when
// the source does not compile.
bool CompileModule(std::string_view source, const ZsLimits &limits, Module *module, CompileError *error);

class Parser {
  public:
    Parser(std::string_view source, const ZsLimits &limits, Module *module)
        : lex_(source), limits_(limits), m_(module) {}
    bool Run();
    const CompileError &Error() const { return error_; }

  private:
    // Open blocks.
    enum class Bk : uint8_t { kIf, kSelect, kFor, kForEach, kDo, kWhile };
    struct Block {
        Bk kind;
        int32_t line = 0;
        int32_t next_branch = -1;    // If/Select: the jump to patch to the next branch
        std::vector<int32_t> to_end; // jumps to the end of the block
        std::vector<int32_t> exits;  // Exit For / Exit Do
        int32_t start = -1;          // loops: where the body starts
        int32_t head = -1;           // For/ForEach: the init instruction; Do: the test
        Expr *var = nullptr;         // For/ForEach: the loop variable
        int32_t slot = -1;           // hidden slot of the block
        bool has_else = false;
        bool seen_case = false;
    };
    // What a procedure's names resolve against, while it is compiled.
    struct Scope {
        std::unordered_map<std::string, int32_t> locals;
        std::unordered_map<std::string, int32_t> statics;
        std::unordered_map<std::string, int32_t> labels;
        std::vector<std::pair<int32_t, std::string>> label_uses; // instruction, label
        std::vector<int32_t> label_lines;                        // where each use stands
        std::vector<Expr *> names;                               // every kName
    };

    // Errors: each records the first one and answers false.
    bool Fail(int32_t number, const std::string &text);
    bool FailAt(int32_t line, int32_t number, const std::string &text);
    bool Fail(const std::string &text) { return Fail(ZS_ERR_SYNTAX, text); }
    bool Expect(Tok kind, uint16_t code, const char *what);
    bool IsKeyword(uint16_t kw, size_t ahead = 0);
    bool IsOp(uint16_t op, size_t ahead = 0);
    bool AtStatementEnd(bool single_line);
    bool EndStatement();

    // Module and procedures.
    bool ParseLine();
    bool ParseProcedure(bool is_private);
    bool EndProcedure();
    bool ParseParams(Procedure *p);
    bool ParseTypeName(uint16_t *type, std::string *class_name);
    bool ParseDim(uint16_t kind);
    bool ParseDimOne(uint16_t kind);
    bool ParseConst();

    // Statements.
    bool ParseStatement(bool single_line);
    bool ParseIf(bool single_line);
    bool ParseSingleLineIf(Expr *cond);
    bool ParseElse(bool is_elseif);
    bool ParseEnd();
    bool ParseSelect();
    bool ParseCase();
    bool ParseFor();
    bool ParseNext();
    bool ParseDo();
    bool ParseLoop();
    bool ParseWhile();
    bool ParseWend();
    bool ParseExit();
    bool ParseGoTo();
    bool ParseOnError();
    bool ParseResume();
    bool ParseSet();
    bool ParseCall();
    bool ParseSimple();
    bool ParseArgList(std::vector<Expr *> *args, bool in_parens);
    bool CloseLoopJumps(Block &b, int32_t exit_pc);

    // Expressions.
    Expr *NewExpr(Ex kind, int32_t line);
    Expr *ParseExpr(int min_prec);
    Expr *ParseBinaryRest(Expr *left, int min_prec);
    Expr *ParseUnary();
    Expr *ParsePostfix();
    Expr *ParsePrimary();
    Expr *Finish(Expr *e);
    Expr *NameExpr(const Token &t);
    Expr *NewLiteral(Value v, int32_t line);

    // Code.
    int32_t Emit(In op, Expr *a = nullptr, Expr *b = nullptr, Expr *c = nullptr);
    int32_t Pc() const { return static_cast<int32_t>(proc_->code.size()); }
    void Patch(int32_t at, int32_t target) { proc_->code[static_cast<size_t>(at)].target = target; }
    int32_t HiddenSlot();
    bool PushBlock(const Block &b);
    bool NoteTarget(Expr *target);

    // Names.
    bool DeclareLocal(const std::string &upper, uint16_t type, bool is_array, bool is_const, bool is_static,
                      Expr **out);
    bool ResolveModule();
    void ResolveProcedure(Procedure *p, Scope &scope);

    Lexer lex_;
    ZsLimits limits_;
    Module *m_;
    CompileError error_;
    bool failed_ = false;
    bool line_start_ = true;
    bool continue_line_ = false; // Else, ElseIf ... Then and Case may have a statement after them
    int32_t stmt_line_ = 1;
    int depth_ = 0;
    Procedure *proc_ = nullptr; // the procedure being compiled, or the module's init
    Scope *scope_ = nullptr;
    Scope module_scope_;
    std::vector<std::unique_ptr<Scope>> scopes_; // one per procedure, in order
    std::vector<Block> blocks_;
};

} // namespace zs
