// The compiler's module, procedures, declarations and statements.
#include "outside/zscript/parser.h"

#include "outside/zscript/builtins.h"

namespace zs {

bool CompileModule(std::string_view source, const ZsLimits &limits, Module *module, CompileError *error) {
    if (source.size() > limits.source_bytes) {
        *error = CompileError{0, ZS_ERR_SOURCE_TOO_LARGE, "source too large"};
        return false;
    }
    Parser parser(source, limits, module);
    if (!parser.Run()) {
        *error = parser.Error();
        return false;
    }
    return true;
}

bool Parser::Fail(int32_t number, const std::string &text) { return FailAt(lex_.Peek().line, number, text); }

bool Parser::FailAt(int32_t line, int32_t number, const std::string &text) {
    if (!failed_) {
        failed_ = true;
        error_.line = line;
        error_.number = number;
        error_.text = text;
    }
    return false;
}

bool Parser::IsKeyword(uint16_t kw, size_t ahead) {
    const Token &t = lex_.Peek(ahead);
    return t.kind == Tok::kKeyword && t.code == kw;
}

bool Parser::IsOp(uint16_t op, size_t ahead) {
    const Token &t = lex_.Peek(ahead);
    return t.kind == Tok::kOp && t.code == op;
}

bool Parser::Expect(Tok kind, uint16_t code, const char *what) {
    const Token &t = lex_.Peek();
    if (t.kind != kind || (code && t.code != code)) {
        if (t.kind == Tok::kBad)
            return Fail(t.text);
        return Fail(std::string("expected ") + what);
    }
    lex_.Next();
    return true;
}

bool Parser::AtStatementEnd(bool) {
    const Token &t = lex_.Peek();
    return t.kind == Tok::kNewline || t.kind == Tok::kColon || t.kind == Tok::kEnd ||
           (t.kind == Tok::kKeyword && t.code == kwElse);
}

bool Parser::EndStatement() {
    if (continue_line_) {
        continue_line_ = false;
        return true;
    }
    const Token &t = lex_.Peek();
    if (t.kind == Tok::kNewline || t.kind == Tok::kColon || t.kind == Tok::kEnd)
        return true;
    if (t.kind == Tok::kBad)
        return Fail(t.text);
    return Fail("expected the end of the statement");
}

int32_t Parser::Emit(In op, Expr *a, Expr *b, Expr *c) {
    Instr i;
    i.op = op;
    i.line = stmt_line_;
    i.a = a;
    i.b = b;
    i.c = c;
    proc_->code.push_back(i);
    return Pc() - 1;
}

bool Parser::PushBlock(const Block &b) {
    if (blocks_.size() >= limits_.nesting)
        return Fail(ZS_ERR_NESTING_TOO_DEEP, "blocks nested too deeply");
    blocks_.push_back(b);
    return true;
}

int32_t Parser::HiddenSlot() {
    proc_->slots.push_back(SlotInfo{});
    return static_cast<int32_t>(proc_->slots.size()) - 1;
}

bool Parser::NoteTarget(Expr *target) {
    if (target->kind == Ex::kName)
        target->target = true;
    else if (target->kind != Ex::kMember && target->kind != Ex::kCall)
        return Fail("cannot assign to this");
    return true;
}

bool Parser::Run() {
    proc_ = &m_->init;
    scope_ = &module_scope_;
    while (lex_.Peek().kind != Tok::kEnd) {
        if (!ParseLine())
            return false;
    }
    if (proc_ != &m_->init)
        return Fail(std::string("End ") + (proc_->is_function ? "Function" : "Sub") + " missing");
    Emit(In::kReturn);
    return ResolveModule();
}

bool Parser::ParseLine() {
    const Token &t = lex_.Peek();
    if (t.kind == Tok::kNewline) {
        lex_.Next();
        line_start_ = true;
        return true;
    }
    if (t.kind == Tok::kColon) {
        lex_.Next();
        line_start_ = false;
        return true;
    }
    stmt_line_ = t.line;
    if (line_start_ && t.kind == Tok::kName && lex_.Peek(1).kind == Tok::kColon) {
        if (proc_ == &m_->init)
            return Fail("label outside a procedure");
        Token name = lex_.Next();
        lex_.Next();
        line_start_ = false;
        if (!scope_->labels.emplace(name.upper, Pc()).second)
            return Fail(ZS_ERR_DUPLICATE, "label defined twice: " + name.text);
        return true;
    }
    line_start_ = false;
    if (!blocks_.empty() && blocks_.back().kind == Bk::kSelect && !blocks_.back().seen_case && !IsKeyword(kwCase) &&
        !IsKeyword(kwEnd))
        return Fail("statement between Select Case and its first Case");
    if (!ParseStatement(false))
        return false;
    return EndStatement();
}

bool Parser::ParseStatement(bool single_line) {
    const Token &t = lex_.Peek();
    stmt_line_ = t.line;
    if (t.kind == Tok::kBad)
        return Fail(t.text);
    bool at_module = proc_ == &m_->init;
    if (t.kind == Tok::kKeyword) {
        uint16_t kw = t.code;
        bool declaration = kw == kwSub || kw == kwFunction || kw == kwPrivate || kw == kwPublic || kw == kwDim ||
                           kw == kwGlobal || kw == kwConst;
        if (at_module && !declaration)
            return Fail("statement outside a procedure");
        bool block = kw == kwSub || kw == kwFunction || kw == kwPrivate || kw == kwPublic || kw == kwDim ||
                     kw == kwStatic || kw == kwGlobal || kw == kwConst || kw == kwEnd || kw == kwElseIf ||
                     kw == kwElse || kw == kwSelect || kw == kwCase || kw == kwFor || kw == kwNext || kw == kwDo ||
                     kw == kwLoop || kw == kwWhile || kw == kwWend;
        if (single_line && block)
            return Fail("this statement cannot stand in a single-line If");
        switch (kw) {
        case kwSub:
        case kwFunction:
            return ParseProcedure(false);
        case kwPrivate:
        case kwPublic:
            lex_.Next();
            if (!IsKeyword(kwSub) && !IsKeyword(kwFunction))
                return Fail("expected Sub or Function");
            return ParseProcedure(kw == kwPrivate);
        case kwDim:
        case kwStatic:
        case kwGlobal:
            return ParseDim(kw);
        case kwConst:
            return ParseConst();
        case kwEnd:
            return ParseEnd();
        case kwIf:
            return ParseIf(single_line);
        case kwElse:
            return ParseElse(false);
        case kwElseIf:
            return ParseElse(true);
        case kwSelect:
            return ParseSelect();
        case kwCase:
            return ParseCase();
        case kwFor:
            return ParseFor();
        case kwNext:
            return ParseNext();
        case kwDo:
            return ParseDo();
        case kwLoop:
            return ParseLoop();
        case kwWhile:
            return ParseWhile();
        case kwWend:
            return ParseWend();
        case kwExit:
            return ParseExit();
        case kwGoTo:
            return ParseGoTo();
        case kwOn:
            return ParseOnError();
        case kwResume:
            return ParseResume();
        case kwSet:
            return ParseSet();
        case kwCall:
            return ParseCall();
        default:
            return Fail("unexpected " + t.text);
        }
    }
    if (t.kind == Tok::kName) {
        if (at_module)
            return Fail("statement outside a procedure");
        return ParseSimple();
    }
    return Fail("expected a statement");
}

// ---- Procedures and declarations ---------------------------------------------------

bool Parser::ParseProcedure(bool is_private) {
    if (proc_ != &m_->init)
        return Fail("Sub or Function inside another");
    Token kw = lex_.Next();
    if (lex_.Peek().kind != Tok::kName)
        return Fail("expected the procedure's name");
    Token name = lex_.Next();
    if (m_->proc_index.count(name.upper))
        return Fail(ZS_ERR_DUPLICATE, "procedure defined twice: " + name.text);
    auto p = std::make_unique<Procedure>();
    p->name = name.upper;
    p->display = name.text;
    p->is_function = kw.code == kwFunction;
    p->is_private = is_private;
    p->line = kw.line;
    scopes_.push_back(std::make_unique<Scope>());
    scope_ = scopes_.back().get();
    proc_ = p.get();
    m_->proc_index.emplace(p->name, static_cast<int32_t>(m_->procs.size()));
    m_->procs.push_back(std::move(p));
    if (IsOp(opLParen) && !ParseParams(proc_))
        return false;
    uint16_t result_type = 0;
    if (IsKeyword(kwAs)) {
        if (!proc_->is_function)
            return Fail("a Sub has no type");
        lex_.Next();
        std::string class_name;
        if (!ParseTypeName(&result_type, &class_name))
            return false;
    }
    for (const Param &param : proc_->params) {
        if (!scope_->locals.emplace(param.name, static_cast<int32_t>(proc_->slots.size())).second)
            return Fail(ZS_ERR_DUPLICATE, "parameter named twice: " + param.name);
        SlotInfo s;
        s.name = param.name;
        s.type = param.type;
        s.is_array = param.is_array;
        proc_->slots.push_back(s);
    }
    if (proc_->is_function) {
        proc_->result_slot = static_cast<int32_t>(proc_->slots.size());
        SlotInfo s;
        s.name = proc_->name;
        s.type = result_type;
        proc_->slots.push_back(s);
    }
    return true;
}

bool Parser::ParseParams(Procedure *p) {
    lex_.Next();
    if (IsOp(opRParen)) {
        lex_.Next();
        return true;
    }
    for (;;) {
        Param param;
        if (IsKeyword(kwOptional)) {
            lex_.Next();
            param.optional = true;
        } else if (!p->params.empty() && p->params.back().optional) {
            return Fail("a parameter after an Optional one must be Optional too");
        }
        if (IsKeyword(kwByVal) || IsKeyword(kwByRef))
            param.by_val = lex_.Next().code == kwByVal;
        if (lex_.Peek().kind != Tok::kName)
            return Fail("expected a parameter name");
        param.name = lex_.Next().upper;
        if (IsOp(opLParen)) {
            lex_.Next();
            if (!Expect(Tok::kOp, opRParen, "\")\""))
                return false;
            param.is_array = true;
        }
        if (IsKeyword(kwAs)) {
            lex_.Next();
            std::string class_name;
            if (!ParseTypeName(&param.type, &class_name))
                return false;
        }
        p->params.push_back(param);
        if (!IsOp(opComma))
            break;
        lex_.Next();
    }
    return Expect(Tok::kOp, opRParen, "\")\"");
}

bool Parser::ParseTypeName(uint16_t *type, std::string *class_name) {
    if (lex_.Peek().kind != Tok::kName)
        return Fail("expected a type name");
    Token t = lex_.Next();
    struct TypeName {
        const char *name;
        uint16_t type;
    };
    static const TypeName kTypes[] = {
        {"INTEGER", ZS_TYPE_INTEGER}, {"LONG", ZS_TYPE_LONG},     {"SINGLE", ZS_TYPE_SINGLE},
        {"DOUBLE", ZS_TYPE_DOUBLE},   {"DATE", ZS_TYPE_DATE},     {"STRING", ZS_TYPE_STRING},
        {"BOOLEAN", ZS_TYPE_BOOLEAN}, {"OBJECT", ZS_TYPE_OBJECT}, {"VARIANT", 0},
    };
    for (const TypeName &n : kTypes) {
        if (t.upper == n.name) {
            *type = n.type;
            class_name->clear();
            return true;
        }
    }
    *type = ZS_TYPE_OBJECT;
    *class_name = t.upper;
    return true;
}

bool Parser::DeclareLocal(const std::string &upper, uint16_t type, bool is_array, bool is_const, bool is_static,
                          Expr **out) {
    SlotInfo s;
    s.name = upper;
    s.type = type;
    s.is_array = is_array;
    s.is_const = is_const;
    Expr *e = NewExpr(Ex::kName, stmt_line_);
    e->name = upper;
    if (proc_ == &m_->init) {
        if (!m_->var_index.emplace(upper, static_cast<int32_t>(m_->var_info.size())).second)
            return Fail(ZS_ERR_DUPLICATE, "name declared twice: " + upper);
        e->ref = Ref::kModule;
        e->slot = static_cast<int32_t>(m_->var_info.size());
        m_->var_info.push_back(s);
    } else if (is_static) {
        if (scope_->locals.count(upper) ||
            !scope_->statics.emplace(upper, static_cast<int32_t>(proc_->static_info.size())).second)
            return Fail(ZS_ERR_DUPLICATE, "name declared twice: " + upper);
        e->ref = Ref::kStatic;
        e->slot = static_cast<int32_t>(proc_->static_info.size());
        proc_->static_info.push_back(s);
    } else {
        if (scope_->statics.count(upper) ||
            !scope_->locals.emplace(upper, static_cast<int32_t>(proc_->slots.size())).second)
            return Fail(ZS_ERR_DUPLICATE, "name declared twice: " + upper);
        e->ref = Ref::kLocal;
        e->slot = static_cast<int32_t>(proc_->slots.size());
        proc_->slots.push_back(s);
    }
    *out = e;
    return true;
}

bool Parser::ParseDim(uint16_t kind) {
    bool at_module = proc_ == &m_->init;
    if (kind == kwGlobal && !at_module)
        return Fail("Global inside a procedure");
    if (kind == kwStatic && at_module)
        return Fail("Static outside a procedure");
    lex_.Next();
    for (;;) {
        if (!ParseDimOne(kind))
            return false;
        if (!IsOp(opComma))
            return true;
        lex_.Next();
    }
}

bool Parser::ParseDimOne(uint16_t kind) {
    if (lex_.Peek().kind != Tok::kName)
        return Fail("expected a variable name");
    Token name = lex_.Next();
    DimSpec dim;
    bool is_array = false;
    if (IsOp(opLParen)) {
        lex_.Next();
        is_array = true;
        while (!IsOp(opRParen)) {
            if (dim.upper.size() == 2)
                return Fail("an array has at most 2 dimensions");
            Expr *first = ParseExpr(0);
            if (!first)
                return false;
            Expr *lower = nullptr;
            Expr *upper = first;
            if (IsKeyword(kwTo)) {
                lex_.Next();
                lower = first;
                upper = ParseExpr(0);
                if (!upper)
                    return false;
            }
            dim.lower.push_back(lower);
            dim.upper.push_back(upper);
            if (!IsOp(opComma))
                break;
            lex_.Next();
        }
        if (!Expect(Tok::kOp, opRParen, "\")\""))
            return false;
    }
    if (IsKeyword(kwAs)) {
        lex_.Next();
        if (IsKeyword(kwNew)) {
            lex_.Next();
            dim.is_new = true;
        }
        if (!ParseTypeName(&dim.type, &dim.class_name))
            return false;
        if (dim.is_new && dim.class_name.empty())
            return Fail("New needs a class");
        if (dim.is_new && is_array)
            return Fail("an array cannot be New");
        if (dim.is_new && IsOp(opLParen)) {
            lex_.Next();
            if (!ParseArgList(&dim.new_args, true))
                return false;
        }
    }
    if (kind == kwGlobal) {
        m_->global_names.push_back(name.upper);
        Expr *e = NewExpr(Ex::kName, stmt_line_);
        e->name = name.upper;
        e->ref = Ref::kDynamic;
        dim.target = e;
        dim.global = true;
    } else if (!DeclareLocal(name.upper, dim.type, is_array, false, kind == kwStatic, &dim.target)) {
        return false;
    }
    bool needs_code = dim.global || dim.is_new || !dim.upper.empty();
    if (!needs_code)
        return true;
    dim.once = kind == kwStatic;
    int32_t at = Emit(In::kDim);
    proc_->code[static_cast<size_t>(at)].extra = static_cast<int32_t>(proc_->dims.size());
    proc_->dims.push_back(std::move(dim));
    return true;
}

bool Parser::ParseConst() {
    lex_.Next();
    for (;;) {
        if (lex_.Peek().kind != Tok::kName)
            return Fail("expected a constant name");
        Token name = lex_.Next();
        uint16_t type = 0;
        if (IsKeyword(kwAs)) {
            lex_.Next();
            std::string class_name;
            if (!ParseTypeName(&type, &class_name))
                return false;
        }
        if (!Expect(Tok::kOp, opEq, "\"=\""))
            return false;
        Expr *value = ParseExpr(0);
        if (!value)
            return false;
        Expr *target = nullptr;
        if (!DeclareLocal(name.upper, type, false, true, false, &target))
            return false;
        Emit(In::kConst, target, value);
        if (!IsOp(opComma))
            return true;
        lex_.Next();
    }
}

bool Parser::EndProcedure() {
    if (!blocks_.empty()) {
        static const char *const kNames[] = {"If", "Select", "For", "For Each", "Do", "While"};
        return Fail(std::string(kNames[static_cast<int>(blocks_.back().kind)]) + " without its end");
    }
    Emit(In::kReturn);
    for (size_t i = 0; i < scope_->label_uses.size(); ++i) {
        const auto &use = scope_->label_uses[i];
        auto it = scope_->labels.find(use.second);
        if (it == scope_->labels.end())
            return FailAt(scope_->label_lines[i], ZS_ERR_UNDEFINED_LABEL, "label not defined: " + use.second);
        Patch(use.first, it->second);
    }
    proc_ = &m_->init;
    scope_ = &module_scope_;
    return true;
}

// ---- Blocks --------------------------------------------------------------------

bool Parser::ParseEnd() {
    lex_.Next();
    const Token &t = lex_.Peek();
    if (t.kind == Tok::kKeyword && (t.code == kwSub || t.code == kwFunction)) {
        bool fn = lex_.Next().code == kwFunction;
        if (proc_ == &m_->init || proc_->is_function != fn)
            return Fail(std::string("End ") + (fn ? "Function" : "Sub") + " without its start");
        return EndProcedure();
    }
    if (t.kind == Tok::kKeyword && (t.code == kwIf || t.code == kwSelect)) {
        Bk want = lex_.Next().code == kwIf ? Bk::kIf : Bk::kSelect;
        if (blocks_.empty() || blocks_.back().kind != want)
            return Fail(want == Bk::kIf ? "End If without If" : "End Select without Select");
        Block &b = blocks_.back();
        if (b.next_branch >= 0)
            Patch(b.next_branch, Pc());
        for (int32_t j : b.to_end)
            Patch(j, Pc());
        blocks_.pop_back();
        return true;
    }
    return Fail("expected Sub, Function, If or Select after End");
}

bool Parser::ParseIf(bool single_line) {
    lex_.Next();
    Expr *cond = ParseExpr(0);
    if (!cond || !Expect(Tok::kKeyword, kwThen, "Then"))
        return false;
    const Token &t = lex_.Peek();
    if (t.kind != Tok::kNewline && t.kind != Tok::kEnd)
        return ParseSingleLineIf(cond);
    if (single_line)
        return Fail("a block If cannot stand in a single-line If");
    Block b;
    b.kind = Bk::kIf;
    b.line = stmt_line_;
    b.next_branch = Emit(In::kJumpFalse, cond);
    return PushBlock(b);
}

// "If c Then s1 : s2 Else s3 : s4" on one line; either part may be empty.
bool Parser::ParseSingleLineIf(Expr *cond) {
    int32_t if_false = Emit(In::kJumpFalse, cond);
    auto statements = [this]() {
        for (;;) {
            while (lex_.Peek().kind == Tok::kColon)
                lex_.Next();
            const Token &t = lex_.Peek();
            if (t.kind == Tok::kNewline || t.kind == Tok::kEnd || (t.kind == Tok::kKeyword && t.code == kwElse))
                return true;
            if (!ParseStatement(true))
                return false;
            if (!AtStatementEnd(true))
                return Fail("expected the end of the statement");
        }
    };
    if (!statements())
        return false;
    if (IsKeyword(kwElse)) {
        lex_.Next();
        int32_t over = Emit(In::kJump);
        Patch(if_false, Pc());
        if (!statements())
            return false;
        Patch(over, Pc());
    } else {
        Patch(if_false, Pc());
    }
    return true;
}

bool Parser::ParseElse(bool is_elseif) {
    if (blocks_.empty() || blocks_.back().kind != Bk::kIf)
        return Fail(is_elseif ? "ElseIf without If" : "Else without If");
    lex_.Next();
    Block &b = blocks_.back();
    if (b.has_else)
        return Fail(is_elseif ? "ElseIf after Else" : "Else after Else");
    b.to_end.push_back(Emit(In::kJump));
    Patch(b.next_branch, Pc());
    b.next_branch = -1;
    if (is_elseif) {
        Expr *cond = ParseExpr(0);
        if (!cond || !Expect(Tok::kKeyword, kwThen, "Then"))
            return false;
        blocks_.back().next_branch = Emit(In::kJumpFalse, cond);
    } else {
        b.has_else = true;
    }
    continue_line_ = !AtStatementEnd(false);
    return true;
}

bool Parser::ParseSelect() {
    lex_.Next();
    if (!Expect(Tok::kKeyword, kwCase, "Case"))
        return false;
    Expr *value = ParseExpr(0);
    if (!value)
        return false;
    Block b;
    b.kind = Bk::kSelect;
    b.line = stmt_line_;
    b.slot = HiddenSlot();
    proc_->code[static_cast<size_t>(Emit(In::kSelect, value))].slot = b.slot;
    return PushBlock(b);
}

bool Parser::ParseCase() {
    if (blocks_.empty() || blocks_.back().kind != Bk::kSelect)
        return Fail("Case without Select Case");
    lex_.Next();
    Block &b = blocks_.back();
    if (b.has_else)
        return Fail("Case after Case Else");
    if (b.seen_case)
        b.to_end.push_back(Emit(In::kJump));
    if (b.next_branch >= 0)
        Patch(b.next_branch, Pc());
    b.next_branch = -1;
    b.seen_case = true;
    if (IsKeyword(kwElse)) {
        lex_.Next();
        b.has_else = true;
        continue_line_ = !AtStatementEnd(false);
        return true;
    }
    std::vector<CaseItem> items;
    for (;;) {
        CaseItem item;
        if (IsKeyword(kwIs))
            lex_.Next();
        const Token &t = lex_.Peek();
        if (t.kind == Tok::kOp &&
            (t.code == opEq || t.code == opNe || t.code == opLt || t.code == opGt || t.code == opLe || t.code == opGe))
            item.is_op = lex_.Next().code;
        item.a = ParseExpr(0);
        if (!item.a)
            return false;
        if (!item.is_op && IsKeyword(kwTo)) {
            lex_.Next();
            item.b = ParseExpr(0);
            if (!item.b)
                return false;
        }
        items.push_back(item);
        if (!IsOp(opComma))
            break;
        lex_.Next();
    }
    int32_t test = Emit(In::kCase);
    Instr &i = proc_->code[static_cast<size_t>(test)];
    i.slot = blocks_.back().slot;
    i.extra = static_cast<int32_t>(proc_->cases.size());
    proc_->cases.push_back(std::move(items));
    blocks_.back().next_branch = test;
    continue_line_ = !AtStatementEnd(false);
    return true;
}

bool Parser::ParseFor() {
    lex_.Next();
    Block b;
    b.line = stmt_line_;
    if (IsKeyword(kwEach)) {
        lex_.Next();
        if (lex_.Peek().kind != Tok::kName)
            return Fail("expected the loop variable");
        b.var = NameExpr(lex_.Next());
        b.var->target = true;
        if (!Expect(Tok::kKeyword, kwIn, "In"))
            return false;
        Expr *group = ParseExpr(0);
        if (!group)
            return false;
        b.kind = Bk::kForEach;
        b.slot = HiddenSlot();
        b.head = Emit(In::kForEachInit, b.var, group);
        proc_->code[static_cast<size_t>(b.head)].slot = b.slot;
    } else {
        if (lex_.Peek().kind != Tok::kName)
            return Fail("expected the loop variable");
        b.var = NameExpr(lex_.Next());
        b.var->target = true;
        if (!Expect(Tok::kOp, opEq, "\"=\""))
            return false;
        Expr *from = ParseExpr(0);
        if (!from || !Expect(Tok::kKeyword, kwTo, "To"))
            return false;
        Expr *to = ParseExpr(0);
        if (!to)
            return false;
        Expr *step = nullptr;
        if (IsKeyword(kwStep)) {
            lex_.Next();
            step = ParseExpr(0);
            if (!step)
                return false;
        }
        b.kind = Bk::kFor;
        b.slot = HiddenSlot();
        HiddenSlot(); // the step, beside the end
        b.head = Emit(In::kForInit, b.var, from, to);
        Instr &i = proc_->code[static_cast<size_t>(b.head)];
        i.d = step;
        i.slot = b.slot;
    }
    b.start = Pc();
    return PushBlock(b);
}

bool Parser::ParseNext() {
    if (blocks_.empty() || (blocks_.back().kind != Bk::kFor && blocks_.back().kind != Bk::kForEach))
        return Fail("Next without For");
    lex_.Next();
    Block b = blocks_.back();
    blocks_.pop_back();
    if (lex_.Peek().kind == Tok::kName) {
        Token name = lex_.Next();
        if (name.upper != b.var->name)
            return Fail("Next names another variable than its For");
    }
    if (b.kind == Bk::kFor) {
        int32_t next = Emit(In::kForNext, b.var);
        proc_->code[static_cast<size_t>(next)].slot = b.slot;
        Patch(next, b.start);
        return CloseLoopJumps(b, Pc());
    }
    int32_t next = Emit(In::kForEachNext, b.var);
    proc_->code[static_cast<size_t>(next)].slot = b.slot;
    Patch(next, b.start);
    int32_t end = Emit(In::kForEachEnd);
    proc_->code[static_cast<size_t>(end)].slot = b.slot;
    return CloseLoopJumps(b, end);
}

bool Parser::CloseLoopJumps(Block &b, int32_t exit_pc) {
    if (b.head >= 0)
        Patch(b.head, exit_pc);
    for (int32_t j : b.exits)
        Patch(j, exit_pc);
    return true;
}

bool Parser::ParseDo() {
    lex_.Next();
    Block b;
    b.kind = Bk::kDo;
    b.line = stmt_line_;
    b.start = Pc();
    if (IsKeyword(kwWhile) || IsKeyword(kwUntil)) {
        bool is_while = lex_.Next().code == kwWhile;
        Expr *cond = ParseExpr(0);
        if (!cond)
            return false;
        b.head = Emit(is_while ? In::kJumpFalse : In::kJumpTrue, cond);
    }
    return PushBlock(b);
}

bool Parser::ParseLoop() {
    if (blocks_.empty() || blocks_.back().kind != Bk::kDo)
        return Fail("Loop without Do");
    lex_.Next();
    Block b = blocks_.back();
    blocks_.pop_back();
    int32_t back;
    if (IsKeyword(kwWhile) || IsKeyword(kwUntil)) {
        bool is_while = lex_.Next().code == kwWhile;
        Expr *cond = ParseExpr(0);
        if (!cond)
            return false;
        back = Emit(is_while ? In::kJumpTrue : In::kJumpFalse, cond);
    } else {
        back = Emit(In::kJump);
    }
    Patch(back, b.start);
    return CloseLoopJumps(b, Pc());
}

bool Parser::ParseWhile() {
    lex_.Next();
    Expr *cond = ParseExpr(0);
    if (!cond)
        return false;
    Block b;
    b.kind = Bk::kWhile;
    b.line = stmt_line_;
    b.start = Pc();
    b.head = Emit(In::kJumpFalse, cond);
    return PushBlock(b);
}

bool Parser::ParseWend() {
    if (blocks_.empty() || blocks_.back().kind != Bk::kWhile)
        return Fail("Wend without While");
    lex_.Next();
    Block b = blocks_.back();
    blocks_.pop_back();
    Patch(Emit(In::kJump), b.start);
    return CloseLoopJumps(b, Pc());
}

// ---- Simple statements ---------------------------------------------------------------

bool Parser::ParseExit() {
    lex_.Next();
    const Token &t = lex_.Peek();
    if (t.kind != Tok::kKeyword)
        return Fail("expected Sub, Function, For or Do after Exit");
    uint16_t kw = lex_.Next().code;
    if (kw == kwSub || kw == kwFunction) {
        if (proc_->is_function != (kw == kwFunction))
            return Fail(std::string("Exit ") + (kw == kwSub ? "Sub" : "Function") + " outside one");
        Emit(In::kReturn);
        return true;
    }
    if (kw != kwFor && kw != kwDo)
        return Fail("expected Sub, Function, For or Do after Exit");
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
        bool match = kw == kwFor ? (it->kind == Bk::kFor || it->kind == Bk::kForEach) : it->kind == Bk::kDo;
        if (match) {
            it->exits.push_back(Emit(In::kJump));
            return true;
        }
    }
    return Fail(kw == kwFor ? "Exit For outside For" : "Exit Do outside Do");
}

bool Parser::ParseGoTo() {
    lex_.Next();
    if (lex_.Peek().kind != Tok::kName)
        return Fail("expected a label");
    Token label = lex_.Next();
    scope_->label_uses.emplace_back(Emit(In::kJump), label.upper);
    scope_->label_lines.push_back(label.line);
    return true;
}

bool Parser::ParseOnError() {
    lex_.Next();
    if (!Expect(Tok::kKeyword, kwError, "Error"))
        return false;
    if (IsKeyword(kwResume)) {
        lex_.Next();
        if (!Expect(Tok::kKeyword, kwNext, "Next"))
            return false;
        Emit(In::kOnErrorResume);
        return true;
    }
    if (!Expect(Tok::kKeyword, kwGoTo, "GoTo or Resume Next"))
        return false;
    const Token &t = lex_.Peek();
    if (t.kind == Tok::kNumber && t.number == 0) {
        lex_.Next();
        Emit(In::kOnErrorOff);
        return true;
    }
    if (t.kind != Tok::kName)
        return Fail("expected a label or 0");
    Token label = lex_.Next();
    scope_->label_uses.emplace_back(Emit(In::kOnErrorGoTo), label.upper);
    scope_->label_lines.push_back(label.line);
    return true;
}

bool Parser::ParseResume() {
    lex_.Next();
    if (!Expect(Tok::kKeyword, kwNext, "Next after Resume"))
        return false;
    Emit(In::kResumeNext);
    return true;
}

bool Parser::ParseSet() {
    lex_.Next();
    Expr *target = ParsePostfix();
    if (!target || !NoteTarget(target) || !Expect(Tok::kOp, opEq, "\"=\""))
        return false;
    Expr *value = ParseExpr(0);
    if (!value)
        return false;
    Emit(In::kSet, target, value);
    return true;
}

bool Parser::ParseCall() {
    lex_.Next();
    Expr *e = ParsePostfix();
    if (!e)
        return false;
    if (e->kind == Ex::kName || e->kind == Ex::kMember) {
        Expr *c = NewExpr(Ex::kCall, e->line);
        c->a = e;
        if (e->kind == Ex::kName)
            e->callee = true;
        e = Finish(c);
    }
    if (!e || e->kind != Ex::kCall)
        return Fail("expected a procedure after Call");
    Emit(In::kCall, e);
    return true;
}

// An assignment or a call, with or without parentheses around its arguments.
bool Parser::ParseSimple() {
    Expr *head = ParsePostfix();
    if (!head)
        return false;
    if (IsOp(opEq)) {
        lex_.Next();
        if (!NoteTarget(head))
            return false;
        Expr *value = ParseExpr(0);
        if (!value)
            return false;
        Emit(In::kAssign, head, value);
        return true;
    }
    if (head->kind != Ex::kName && head->kind != Ex::kMember && head->kind != Ex::kCall)
        return Fail("expected a statement");
    if (AtStatementEnd(true)) {
        // "Foo (x)": parentheses around the only argument of a call without
        // Call make it a value, passed by value even to a ByRef parameter.
        if (head->kind == Ex::kCall && head->args.size() == 1 && head->args[0]->kind != Ex::kMissing &&
            head->args[0]->kind != Ex::kParen) {
            Expr *paren = NewExpr(Ex::kParen, head->line);
            paren->a = head->args[0];
            paren = Finish(paren);
            if (!paren)
                return false;
            head->args[0] = paren;
        }
        if (head->kind != Ex::kCall) {
            Expr *c = NewExpr(Ex::kCall, head->line);
            c->a = head;
            if (head->kind == Ex::kName)
                head->callee = true;
            head = Finish(c);
            if (!head)
                return false;
        }
        Emit(In::kCall, head);
        return true;
    }
    Expr *call = NewExpr(Ex::kCall, head->line);
    if (head->kind == Ex::kCall) {
        // "Foo (1), 2" and "Foo (a) & b": the parenthesised part begins the
        // first argument.
        if (head->args.size() != 1 || head->args[0]->kind == Ex::kMissing)
            return Fail("expected the end of the statement");
        Expr *first = NewExpr(Ex::kParen, head->line);
        first->a = head->args[0];
        first = Finish(first);
        if (first)
            first = ParseBinaryRest(first, 0);
        if (!first)
            return false;
        call->a = head->a;
        call->args.push_back(first);
        if (IsOp(opComma)) {
            lex_.Next();
            if (!ParseArgList(&call->args, false))
                return false;
        }
    } else {
        call->a = head;
        if (!ParseArgList(&call->args, false))
            return false;
    }
    if (call->a->kind == Ex::kName)
        call->a->callee = true;
    call = Finish(call);
    if (!call)
        return false;
    Emit(In::kCall, call);
    return true;
}

// ---- Names ---------------------------------------------------------------------------

bool Parser::ResolveModule() {
    ResolveProcedure(&m_->init, module_scope_);
    for (size_t i = 0; i < m_->procs.size(); ++i)
        ResolveProcedure(m_->procs[i].get(), *scopes_[i]);
    for (auto &p : m_->procs) {
        for (const SlotInfo &s : p->static_info)
            p->statics.push_back(DefaultOf(s.type));
        p->dims_done.assign(p->dims.size(), false);
    }
    return true;
}

// Every name of the procedure: a local, a static, the Function's own value,
// a module variable, a procedure of the module, a built-in, else a name
// looked up at run time. A name assigned somewhere that is none of the
// first kind becomes an implicit local, which the run-time lookup falls back
// on.
void Parser::ResolveProcedure(Procedure *p, Scope &scope) {
    auto known = [&](const Expr *e) {
        return scope.locals.count(e->name) || scope.statics.count(e->name) ||
               (p->is_function && e->name == p->name && !e->callee) || m_->var_index.count(e->name) ||
               m_->proc_index.count(e->name) || FindBuiltin(e->name);
    };
    std::unordered_map<std::string, int32_t> implicit;
    for (Expr *e : scope.names) {
        if (e->target && !known(e) && !implicit.count(e->name)) {
            implicit.emplace(e->name, static_cast<int32_t>(p->slots.size()));
            SlotInfo s;
            s.name = e->name;
            p->slots.push_back(s);
        }
    }
    for (Expr *e : scope.names) {
        if (auto it = scope.locals.find(e->name); it != scope.locals.end()) {
            e->ref = Ref::kLocal;
            e->slot = it->second;
        } else if (auto st = scope.statics.find(e->name); st != scope.statics.end()) {
            e->ref = Ref::kStatic;
            e->slot = st->second;
        } else if (p->is_function && e->name == p->name && !e->callee) {
            e->ref = Ref::kLocal;
            e->slot = p->result_slot;
        } else if (auto mv = m_->var_index.find(e->name); mv != m_->var_index.end()) {
            e->ref = Ref::kModule;
            e->slot = mv->second;
        } else if (auto pr = m_->proc_index.find(e->name); pr != m_->proc_index.end()) {
            e->ref = Ref::kProc;
            e->slot = pr->second;
        } else if (const BuiltinInfo *bi = FindBuiltin(e->name)) {
            e->ref = Ref::kBuiltin;
            e->slot = bi->id;
        } else {
            e->ref = Ref::kDynamic;
            auto im = implicit.find(e->name);
            e->slot = im == implicit.end() ? -1 : im->second;
        }
    }
}

} // namespace zs
