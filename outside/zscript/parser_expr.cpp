// The compiler's expressions: precedence climbing over the operators, from
// the loosest: Xor, Or, And, Not, comparisons and Is, &, + -, Mod, \, * /,
// unary minus, ^. All binary operators group to the left.
#include "outside/zscript/parser.h"

#include <algorithm>

namespace zs {

namespace {

constexpr int kPrecNotOperand = 4;  // Not takes comparisons and tighter
constexpr int kPrecNegOperand = 11; // unary minus takes only ^
constexpr int kPrecComparison = 5;

// The precedence of a binary operator token (0: not one) and its code.
int BinaryPrec(const Token &t, uint16_t *op) {
    *op = t.code;
    if (t.kind == Tok::kOp) {
        switch (t.code) {
        case opCaret:
            return 12;
        case opStar:
        case opSlash:
            return 10;
        case opBackslash:
            return 9;
        case opPlus:
        case opMinus:
            return 7;
        case opAmp:
            return 6;
        case opEq:
        case opNe:
        case opLt:
        case opGt:
        case opLe:
        case opGe:
            return kPrecComparison;
        default:
            return 0;
        }
    }
    if (t.kind == Tok::kKeyword) {
        switch (t.code) {
        case kwMod:
            return 8;
        case kwIs:
            return kPrecComparison;
        case kwAnd:
            return 3;
        case kwOr:
            return 2;
        case kwXor:
            return 1;
        default:
            return 0;
        }
    }
    return 0;
}

// Keeps the parser's recursion within the nesting limit.
struct DepthGuard {
    int &depth;
    explicit DepthGuard(int &d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

} // namespace

Expr *Parser::NewExpr(Ex kind, int32_t line) {
    m_->arena.emplace_back();
    Expr *e = &m_->arena.back();
    e->kind = kind;
    e->line = line;
    return e;
}

Expr *Parser::NewLiteral(Value v, int32_t line) {
    Expr *e = NewExpr(Ex::kLiteral, line);
    e->literal = static_cast<Value &&>(v);
    return e;
}

// Sets the node's depth from its children; a tree deeper than the limit is
// the nesting error (the evaluator walks trees recursively).
Expr *Parser::Finish(Expr *e) {
    uint16_t d = 0;
    if (e->a)
        d = std::max(d, e->a->depth);
    if (e->b)
        d = std::max(d, e->b->depth);
    for (const Expr *arg : e->args)
        if (arg)
            d = std::max(d, arg->depth);
    if (d >= limits_.nesting) {
        Fail(ZS_ERR_NESTING_TOO_DEEP, "expression nested too deeply");
        return nullptr;
    }
    e->depth = static_cast<uint16_t>(d + 1);
    return e;
}

Expr *Parser::NameExpr(const Token &t) {
    Expr *e = NewExpr(Ex::kName, t.line);
    e->name = t.upper;
    if (scope_)
        scope_->names.push_back(e);
    return e;
}

Expr *Parser::ParseExpr(int min_prec) {
    DepthGuard guard(depth_);
    if (depth_ > static_cast<int>(limits_.nesting)) {
        Fail(ZS_ERR_NESTING_TOO_DEEP, "expression nested too deeply");
        return nullptr;
    }
    Expr *left = ParseUnary();
    if (!left)
        return nullptr;
    return ParseBinaryRest(left, min_prec);
}

Expr *Parser::ParseBinaryRest(Expr *left, int min_prec) {
    for (;;) {
        uint16_t op = 0;
        int prec = BinaryPrec(lex_.Peek(), &op);
        if (prec == 0 || prec < min_prec)
            return left;
        Token t = lex_.Next();
        Expr *right = ParseExpr(prec + 1);
        if (!right)
            return nullptr;
        Expr *e = NewExpr(Ex::kBinary, t.line);
        e->op = op;
        e->a = left;
        e->b = right;
        left = Finish(e);
        if (!left)
            return nullptr;
    }
}

Expr *Parser::ParseUnary() {
    const Token &t = lex_.Peek();
    bool is_not = t.kind == Tok::kKeyword && t.code == kwNot;
    bool is_sign = t.kind == Tok::kOp && (t.code == opMinus || t.code == opPlus);
    if (!is_not && !is_sign)
        return ParsePostfix();
    DepthGuard guard(depth_);
    if (depth_ > static_cast<int>(limits_.nesting)) {
        Fail(ZS_ERR_NESTING_TOO_DEEP, "expression nested too deeply");
        return nullptr;
    }
    Token op = lex_.Next();
    Expr *operand = ParseExpr(is_not ? kPrecNotOperand : kPrecNegOperand);
    if (!operand)
        return nullptr;
    Expr *e = NewExpr(Ex::kUnary, op.line);
    e->op = is_not ? static_cast<uint16_t>(kwNot) : op.code;
    e->a = operand;
    return Finish(e);
}

Expr *Parser::ParsePostfix() {
    Expr *e = ParsePrimary();
    while (e) {
        if (IsOp(opDot)) {
            Token dot = lex_.Next();
            const Token &n = lex_.Peek();
            if (n.kind != Tok::kName && n.kind != Tok::kKeyword) {
                Fail("expected a member name after \".\"");
                return nullptr;
            }
            Token name = lex_.Next();
            Expr *m = NewExpr(Ex::kMember, dot.line);
            m->a = e;
            m->name = name.upper;
            e = Finish(m);
        } else if (IsOp(opLParen) && (e->kind == Ex::kName || e->kind == Ex::kMember)) {
            Token open = lex_.Next();
            Expr *c = NewExpr(Ex::kCall, open.line);
            c->a = e;
            if (e->kind == Ex::kName)
                e->callee = true;
            if (!ParseArgList(&c->args, true))
                return nullptr;
            e = Finish(c);
        } else {
            break;
        }
    }
    return e;
}

// Arguments: expressions separated by commas, a left-out one standing as
// kMissing. In parentheses the list ends at ")" (taken); without, at the end
// of the statement.
bool Parser::ParseArgList(std::vector<Expr *> *args, bool in_parens) {
    if (in_parens && IsOp(opRParen)) {
        lex_.Next();
        return true;
    }
    for (;;) {
        bool empty = IsOp(opComma) || (in_parens ? IsOp(opRParen) : AtStatementEnd(true));
        if (empty) {
            args->push_back(NewExpr(Ex::kMissing, lex_.Peek().line));
        } else {
            Expr *e = ParseExpr(0);
            if (!e)
                return false;
            args->push_back(e);
        }
        if (IsOp(opComma)) {
            lex_.Next();
            continue;
        }
        break;
    }
    if (in_parens)
        return Expect(Tok::kOp, opRParen, "\")\"");
    return true;
}

Expr *Parser::ParsePrimary() {
    const Token &p = lex_.Peek();
    int32_t line = p.line;
    switch (p.kind) {
    case Tok::kNumber: {
        Token t = lex_.Next();
        if (t.is_integer && t.number <= 32767)
            return NewLiteral(Value::Integer(static_cast<int16_t>(t.number)), line);
        if (t.is_integer)
            return NewLiteral(Value::Long(static_cast<int32_t>(t.number)), line);
        return NewLiteral(Value::Double(t.number), line);
    }
    case Tok::kString: {
        Token t = lex_.Next();
        ZsString *s = NewString(t.text.data(), static_cast<uint32_t>(t.text.size()), limits_.string_bytes);
        if (!s) {
            Fail(ZS_ERR_STRING_TOO_LONG, "text too long");
            return nullptr;
        }
        return NewLiteral(Value::AdoptString(s), line);
    }
    case Tok::kName:
        return NameExpr(lex_.Next());
    case Tok::kConstName: {
        Token t = lex_.Next();
        Expr *e = NewExpr(Ex::kConstName, line);
        e->name = t.upper;
        return e;
    }
    case Tok::kKeyword:
        switch (p.code) {
        case kwTrue:
            lex_.Next();
            return NewLiteral(Value::Truth(true), line);
        case kwFalse:
            lex_.Next();
            return NewLiteral(Value::Truth(false), line);
        case kwNothing:
            lex_.Next();
            return NewLiteral(Value::Nothing(), line);
        case kwEmpty:
            lex_.Next();
            return NewLiteral(Value(), line);
        case kwNull:
            lex_.Next();
            return NewLiteral(Value::Null(), line);
        case kwNew: {
            lex_.Next();
            if (lex_.Peek().kind != Tok::kName) {
                Fail("expected a class name after New");
                return nullptr;
            }
            Token name = lex_.Next();
            Expr *e = NewExpr(Ex::kNew, line);
            e->name = name.upper;
            if (IsOp(opLParen)) {
                lex_.Next();
                if (!ParseArgList(&e->args, true))
                    return nullptr;
            }
            return Finish(e);
        }
        default:
            break;
        }
        break;
    case Tok::kOp:
        if (p.code == opLParen) {
            lex_.Next();
            Expr *inner = ParseExpr(0);
            if (!inner || !Expect(Tok::kOp, opRParen, "\")\""))
                return nullptr;
            Expr *e = NewExpr(Ex::kParen, line);
            e->a = inner;
            return Finish(e);
        }
        break;
    case Tok::kBad:
        Fail(p.text);
        return nullptr;
    default:
        break;
    }
    Fail("expected an expression");
    return nullptr;
}

} // namespace zs
