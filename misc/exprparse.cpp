// The expression compiler: formula text to ExprCode.
//
// A scanner delivers tokens (with the count of text characters each used, and
// whether it is the first token); a precedence-climbing parser recognises the
// phrases and runs the actions of the grammar's productions, which emit the
// code in postfix order. Precedence, lowest first: OR; AND; NOT; the
// comparisons; + and -; * and /; unary minus. Binary operators are
// left-associative; a prefix operator may stand wherever an operand may, and
// its operand takes every following operator that binds tighter than it.
// This is exactly how an LR parser with these precedences resolves the
// formula grammar, so code, errors and the parsed length are the same.
//
// Nesting (groups, calls, prefix operators) deeper than kMaxNesting fails the
// parse like any syntax failure: the result and the parsed length are those
// of a parse that stopped at the opening that went too deep. A binary
// operator's right operand recurses only to a tighter precedence level, so
// the recursion is at most a few frames per nesting level.
#include <cstdlib>
#include <cstring>
#include <string>

#include "misc/exprcode.h"
#include "misc/exprplat.h"
#include "misc/exprstate.h"
#include "platform/base/byteio.h"

namespace kx {

PictureCompiler gPictureCompiler = nullptr;

namespace {

// Terminal codes of the grammar.
enum Tok : int32_t {
    T_END = 0,
    T_LPAREN = 40,
    T_RPAREN = 41,
    T_STAR = 42,
    T_PLUS = 43,
    T_SEP = 44,
    T_MINUS = 45,
    T_DOT = 46,
    T_SLASH = 47,
    T_LT = 60,
    T_EQ = 61,
    T_GT = 62,
    T_NUMBER = 257,
    T_TEXT = 258,
    T_NAME = 259,
    T_OR = 260,
    T_AND = 261,
    T_LE = 262,
    T_GE = 263,
    T_NE = 264,
    T_NOT = 267,
};

struct Token {
    int32_t code = T_END;
    int32_t chars = 0;  // text characters used, from the end of the previous token
    bool first = false; // the first token of the text
    double number = 0;
    int32_t slot = -1; // NAME, TEXT: string-pool slot of the characters
};

struct Phrase {
    uint32_t start = 0; // code offset where its code begins
    int32_t chars = 0;  // text characters covered
    bool first = false; // begins at the first token
};

class Compiler {
  public:
    Compiler(const char *text, uint8_t *code, uint32_t cap, FieldNameCallback cb, bool sumAllowed, void *ctx)
        : text_(text), code_(code), cap_(cap), cb_(cb), sumAllowed_(sumAllowed), ctx_(ctx) {}

    int32_t Run(int32_t *codeLength, int32_t *summarySize, int32_t *parsedLength);

  private:
    // Scanner.
    void Next();
    void ScanNumberOrName(const char *start);
    void ScanName(const char *start);
    void ScanQuoted(char quote);
    int32_t TakeSlot();
    void ScanStatus(int32_t st) {
        if (status_ == 0)
            status_ = st;
    }

    // Parser.
    bool Expr(int minLevel, Phrase *out);
    bool Primary(Phrase *out);
    bool Call(const Token &name, Phrase *out);
    bool FieldRef(int32_t tableSlot, int32_t nameSlot);
    // One nesting level more; false (a syntax failure) past kMaxNesting.
    bool Enter() {
        if (nesting_ >= kMaxNesting)
            return false;
        ++nesting_;
        return true;
    }
    void Leave() { --nesting_; }
    void Parsed(const Phrase &p) {
        if (p.first && status_ == 0)
            parsed_ = p.chars;
    }

    // Emission: every action checks its room first.
    bool Room(uint32_t n) {
        if (status_ != 0)
            return false;
        if (n > cap_ || pos_ > cap_ - n) {
            status_ = EXPR_ERR_FULL;
            return false;
        }
        return true;
    }
    void Emit1(uint8_t op) {
        if (Room(1))
            code_[pos_++] = op;
    }
    void ActionStatus(int32_t st) { status_ = st; }

    const char *text_;
    const char *p_ = nullptr;
    uint8_t *code_;
    uint32_t cap_;
    uint32_t pos_ = 0;
    FieldNameCallback cb_;
    bool sumAllowed_;
    void *ctx_;
    Token tok_;
    bool firstPending_ = true;
    int32_t depth_ = 0;   // parenthesis depth seen by the scanner
    int32_t nesting_ = 0; // groups, calls and prefix operators open in the parse
    int32_t status_ = 0;
    int32_t parsed_ = 0;
    bool caseSensitive_ = false;
    bool summaryDone_ = false;
    int32_t summaryTotal_ = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool EndsNumber(char c) { return c == 0 || IsBlank(c) || std::strchr("/*+-=<>(),;", c) != nullptr; }

bool EndsName(char c) { return c == 0 || IsBlank(c) || std::strchr("/*+-=<>().,;", c) != nullptr; }

int32_t Compiler::TakeSlot() {
    int32_t s = PoolNewSlot();
    if (s < 0)
        ScanStatus(EXPR_ERR_FULL);
    return s;
}

void Compiler::ScanQuoted(char quote) {
    // p_ is at the opening quote.
    const bool keep = quote == '"';
    int32_t slot = TakeSlot();
    if (slot < 0) {
        tok_.code = T_END;
        return;
    }
    if (keep)
        PoolAppendChar('"');
    ++p_;
    for (;;) {
        char c = *p_;
        if (c == 0) {
            PoolAppendChar(0);
            PoolFreeSlot(slot);
            ScanStatus(keep ? EXPR_MSG_OPEN_NAME : EXPR_MSG_OPEN_TEXT);
            tok_.code = T_END;
            return;
        }
        ++p_;
        if (c == quote) {
            if (*p_ == quote) {
                PoolAppendChar(quote);
                ++p_;
                continue;
            }
            break;
        }
        PoolAppendChar(c);
    }
    if (keep)
        PoolAppendChar('"');
    PoolAppendChar(0);
    if (gExprLibrary.poolStatus != 0)
        ActionStatus(EXPR_ERR_FULL);
    tok_.code = keep ? T_NAME : T_TEXT;
    tok_.slot = slot;
}

void Compiler::ScanName(const char *start) {
    p_ = start;
    if (*p_ == '"') {
        ScanQuoted('"');
        return;
    }
    int32_t slot = TakeSlot();
    if (slot < 0) {
        tok_.code = T_END;
        return;
    }
    const char *b = p_;
    while (!EndsName(*p_))
        PoolAppendChar(*p_++);
    if (p_ == b) // a delimiter of names only (cannot happen for a digit start)
        PoolAppendChar(*p_++);
    PoolAppendChar(0);
    if (gExprLibrary.poolStatus != 0)
        ActionStatus(EXPR_ERR_FULL);
    tok_.code = T_NAME;
    tok_.slot = slot;
    const char *name = PoolSlotText(slot);
    static const int32_t kw[3] = {T_AND, T_NOT, T_OR};
    for (int i = 0; i < 3 && name; ++i)
        if (gExprLibrary.keywords[i] && gExprLibrary.keywords[i][0] &&
            CompareNoCase(name, gExprLibrary.keywords[i]) == 0) {
            PoolFreeSlot(slot);
            tok_.code = kw[i];
            tok_.slot = -1;
            return;
        }
}

void Compiler::ScanNumberOrName(const char *start) {
    const char dec = Loc().decimalSeparator;
    const char *q = start;
    std::string digits;
    int whole = 0;
    while (*q >= '0' && *q <= '9') {
        if (++whole >= 100) {
            ScanStatus(EXPR_ERR_FULL);
            tok_.code = T_END;
            p_ = q;
            return;
        }
        digits += *q++;
    }
    bool atSep = (*q == dec && dec) || (whole == 0 && *q == '.');
    if (atSep) {
        const char *f = q + 1;
        if (whole == 0 && !(*f >= '0' && *f <= '9')) {
            // a lone separator: the "." token
            p_ = q + 1;
            tok_.code = T_DOT;
            return;
        }
        digits += '.';
        int n = 0;
        while (*f >= '0' && *f <= '9') {
            if (n++ < 9)
                digits += *f;
            ++f;
        }
        q = f;
    }
    if (!EndsNumber(*q)) {
        // Not a number after all: read again from its first character.
        if (*start == '.' || (*start == dec && dec)) {
            p_ = start + 1;
            tok_.code = T_DOT;
            return;
        }
        ScanName(start);
        return;
    }
    if (digits.empty() || digits == ".")
        digits = "0";
    if (digits[0] == '.')
        digits.insert(digits.begin(), '0');
    tok_.code = T_NUMBER;
    tok_.number = std::strtod(digits.c_str(), nullptr);
    p_ = q;
}

void Compiler::Next() {
    const char *from = p_;
    tok_ = Token{};
    tok_.first = firstPending_;
    firstPending_ = false;
    while (IsBlank(*p_))
        ++p_;
    const ExprLocale &l = Loc();
    char c = *p_;
    if (c == 0) {
        tok_.code = T_END;
        tok_.chars = static_cast<int32_t>(p_ - from) + 1;
        return;
    }
    switch (c) {
    case '(':
        ++depth_, ++p_, tok_.code = T_LPAREN;
        break;
    case ')':
        --depth_, ++p_, tok_.code = T_RPAREN;
        break;
    case '*':
        ++p_, tok_.code = T_STAR;
        break;
    case '+':
        ++p_, tok_.code = T_PLUS;
        break;
    case '-':
        ++p_, tok_.code = T_MINUS;
        break;
    case '/':
        ++p_, tok_.code = T_SLASH;
        break;
    case '=':
        ++p_, tok_.code = T_EQ;
        break;
    case '<':
        ++p_;
        if (*p_ == '=')
            ++p_, tok_.code = T_LE;
        else if (*p_ == '>')
            ++p_, tok_.code = T_NE;
        else
            tok_.code = T_LT;
        break;
    case '>':
        ++p_;
        if (*p_ == '=')
            ++p_, tok_.code = T_GE;
        else
            tok_.code = T_GT;
        break;
    case '\'':
        ScanQuoted('\'');
        break;
    case '"':
        ScanQuoted('"');
        break;
    default:
        if ((c == ',' && l.decimalSeparator != ',') || (c == ';' && l.decimalSeparator != ';') ||
            (c == '.' && l.listSeparator == '.')) {
            ++p_;
            tok_.code = T_SEP;
        } else if ((c >= '0' && c <= '9') || c == ',' || c == ';' || c == '.' || (c == l.decimalSeparator && c)) {
            ScanNumberOrName(p_);
        } else {
            ScanName(p_);
        }
        break;
    }
    tok_.chars = static_cast<int32_t>(p_ - from) + (tok_.code == T_END ? 1 : 0);
}

// Binary operators: precedence level and opcode.
struct BinOp {
    int32_t tok;
    int level;
    uint8_t op;
};
constexpr BinOp kBinOps[] = {
    {T_OR, 1, kOpOr},    {T_AND, 2, kOpAnd},   {T_LT, 4, kOpLt},    {T_GT, 4, kOpGt},
    {T_LE, 4, kOpLe},    {T_GE, 4, kOpGe},     {T_EQ, 4, kOpEq},    {T_NE, 4, kOpNe},
    {T_PLUS, 5, kOpAdd}, {T_MINUS, 5, kOpSub}, {T_STAR, 6, kOpMul}, {T_SLASH, 6, kOpDiv},
};
constexpr int kLevelNot = 3;
constexpr int kLevelNeg = 7;

const BinOp *FindBinOp(int32_t tok) {
    for (const BinOp &b : kBinOps)
        if (b.tok == tok)
            return &b;
    return nullptr;
}

bool Compiler::Expr(int minLevel, Phrase *out) {
    Phrase left;
    if (tok_.code == T_NOT || tok_.code == T_MINUS) {
        const Token t = tok_;
        if (!Enter())
            return false;
        Next();
        Phrase operand;
        if (!Expr(t.code == T_NOT ? kLevelNot + 1 : kLevelNeg + 1, &operand))
            return false;
        Leave();
        Emit1(t.code == T_NOT ? kOpNot : kOpNeg);
        left.start = operand.start;
        left.chars = t.chars + operand.chars;
        left.first = t.first;
        Parsed(left);
    } else if (!Primary(&left)) {
        return false;
    }
    for (;;) {
        const BinOp *b = FindBinOp(tok_.code);
        if (!b || b->level < minLevel)
            break;
        const int32_t opChars = tok_.chars;
        Next();
        Phrase right;
        if (!Expr(b->level + 1, &right))
            return false;
        Emit1(b->op);
        left.chars += opChars + right.chars;
        Parsed(left);
    }
    *out = left;
    return true;
}

bool Compiler::FieldRef(int32_t tableSlot, int32_t nameSlot) {
    const char *table = tableSlot >= 0 ? PoolSlotText(tableSlot) : nullptr;
    const char *name = PoolSlotText(nameSlot);
    uint32_t id = 0;
    int32_t type = 0, size = 0, caseFlag = 0;
    int32_t r = (cb_ && name) ? cb_(table, name, &id, &type, &size, &caseFlag, ctx_) : -1;
    PoolFreeSlot(nameSlot);
    if (tableSlot >= 0)
        PoolFreeSlot(tableSlot);
    if (r != 0 || type == 6) {
        ActionStatus(EXPR_ERR_FIELD);
        return true;
    }
    if (caseFlag)
        caseSensitive_ = true;
    if (Room(8)) {
        code_[pos_] = kOpField;
        code_[pos_ + 1] = static_cast<uint8_t>(type);
        StoreLE32(code_ + pos_ + 2, id);
        StoreLE16(code_ + pos_ + 6, static_cast<uint16_t>(size));
        pos_ += 8;
    }
    return true;
}

bool Compiler::Primary(Phrase *out) {
    Phrase ph;
    ph.start = pos_;
    ph.first = tok_.first;
    ph.chars = tok_.chars;
    switch (tok_.code) {
    case T_NUMBER: {
        if (Room(9)) {
            code_[pos_] = kOpNumber;
            StoreLEDouble(code_ + pos_ + 1, tok_.number);
            pos_ += 9;
        }
        Next();
        break;
    }
    case T_TEXT: {
        const char *s = PoolSlotText(tok_.slot);
        size_t n = s ? std::strlen(s) : 0;
        if (n > 255) {
            ActionStatus(EXPR_ERR_SYNTAX);
        } else if (Room(static_cast<uint32_t>(n) + 3)) {
            code_[pos_] = kOpText;
            code_[pos_ + 1] = static_cast<uint8_t>(n);
            std::memcpy(code_ + pos_ + 2, s, n);
            code_[pos_ + 2 + n] = 0;
            pos_ += static_cast<uint32_t>(n) + 3;
        }
        PoolFreeSlot(tok_.slot);
        Next();
        break;
    }
    case T_NAME: {
        const Token name = tok_;
        Next();
        if (tok_.code == T_LPAREN)
            return Call(name, out);
        if (tok_.code == T_DOT) {
            ph.chars += tok_.chars;
            Next();
            if (tok_.code != T_NAME) {
                PoolFreeSlot(name.slot);
                return false;
            }
            ph.chars += tok_.chars;
            const int32_t fieldSlot = tok_.slot;
            Next();
            FieldRef(name.slot, fieldSlot);
        } else {
            FieldRef(-1, name.slot);
        }
        // The field reference as an operand.
        if (summaryDone_)
            ActionStatus(EXPR_ERR_SUMFIELD);
        break;
    }
    case T_LPAREN: {
        if (!Enter())
            return false;
        Next();
        Phrase inner;
        if (!Expr(1, &inner))
            return false;
        if (tok_.code != T_RPAREN)
            return false;
        Leave();
        ph.chars += inner.chars + tok_.chars;
        ph.start = inner.start;
        Next();
        Emit1(kOpGroup);
        break;
    }
    default:
        return false;
    }
    Parsed(ph);
    *out = ph;
    return true;
}

bool Compiler::Call(const Token &name, Phrase *out) {
    // tok_ is "(".
    if (!Enter()) {
        PoolFreeSlot(name.slot);
        return false;
    }
    Phrase ph;
    ph.first = name.first;
    ph.chars = name.chars + tok_.chars;
    Next();
    uint32_t argsStart = pos_;
    uint32_t lastArg = pos_;
    int32_t argc = 0;
    if (tok_.code == T_RPAREN) {
        Emit1(kOpNoArgs);
    } else {
        Phrase a;
        if (!Expr(1, &a)) {
            PoolFreeSlot(name.slot);
            return false;
        }
        argsStart = lastArg = a.start;
        ph.chars += a.chars;
        argc = 1;
        while (tok_.code == T_SEP) {
            ph.chars += tok_.chars;
            Next();
            if (!Expr(1, &a)) {
                PoolFreeSlot(name.slot);
                return false;
            }
            Emit1(kOpArgSep);
            ph.chars += a.chars;
            lastArg = a.start;
            ++argc;
        }
    }
    if (tok_.code != T_RPAREN) {
        PoolFreeSlot(name.slot);
        return false;
    }
    ph.chars += tok_.chars;
    ph.start = argsStart;
    Leave();
    Next();

    // Look the name up among the function names (a leading byte 1 only hides
    // a function from lists).
    const char *n = PoolSlotText(name.slot);
    int32_t fn = -1;
    const ExprLocale &l = Loc();
    for (int32_t i = 0; i < EXPR_FUNCTION_COUNT && n; ++i) {
        const char *f = l.functionNames[i];
        if (!f || !f[0])
            continue;
        if (f[0] == 1)
            ++f;
        if (strcasecmp(f, n) == 0) {
            fn = i;
            break;
        }
    }
    PoolFreeSlot(name.slot);
    if (fn < 0) {
        ActionStatus(EXPR_ERR_NOFUNC);
    } else if (kArgCounts[fn] != -1 && kArgCounts[fn] != argc) {
        ActionStatus(EXPR_ERR_ARGCOUNT);
    } else if (kSummarySizes[fn] == 0) {
        if (Room(5)) {
            if ((fn == 84 || fn == 17) && argc > 0 && gPictureCompiler && lastArg < pos_ && code_[lastArg] == kOpText) {
                uint32_t len = code_[lastArg + 1];
                if (lastArg + len + 3 == pos_ - (argc > 1 ? 1 : 0)) {
                    int32_t st = gPictureCompiler(fn, code_ + lastArg);
                    if (st != 0)
                        ActionStatus(st);
                }
            }
            if (status_ == 0) {
                code_[pos_] = kOpCall;
                StoreLE16(code_ + pos_ + 1, static_cast<uint16_t>(fn));
                StoreLE16(code_ + pos_ + 3, static_cast<uint16_t>(argc));
                pos_ += 5;
            }
        }
    } else if (!sumAllowed_) {
        ActionStatus(EXPR_ERR_NOSUMMARY);
    } else if (summaryDone_) {
        ActionStatus(EXPR_ERR_TWOSUMMARIES);
    } else if (Room(10)) {
        if (CodeHasField(code_, 1, argsStart)) {
            ActionStatus(EXPR_ERR_SUMFIELD);
        } else {
            uint32_t argLen = pos_ - argsStart;
            std::memmove(code_ + argsStart + 3, code_ + argsStart, argLen);
            code_[argsStart] = kOpSkip;
            StoreLE16(code_ + argsStart + 1, static_cast<uint16_t>(argLen));
            pos_ += 3;
            code_[pos_] = kOpCall;
            StoreLE16(code_ + pos_ + 1, static_cast<uint16_t>(fn));
            StoreLE16(code_ + pos_ + 3, static_cast<uint16_t>(argc));
            StoreLE16(code_ + pos_ + 5, static_cast<uint16_t>(summaryTotal_));
            pos_ += 7;
            summaryTotal_ += kSummarySizes[fn];
            summaryDone_ = true;
        }
    }
    Parsed(ph);
    *out = ph;
    return true;
}

int32_t Compiler::Run(int32_t *codeLength, int32_t *summarySize, int32_t *parsedLength) {
    p_ = text_;
    if (cap_ >= 1)
        code_[pos_++] = kCaseInsensitive;
    else
        status_ = EXPR_ERR_FULL;
    Next();
    Phrase top;
    bool ok = Expr(1, &top) && tok_.code == T_END;
    *parsedLength = parsed_;
    if (status_ != 0)
        return status_;
    if (!ok)
        return depth_ > 0 ? EXPR_MSG_OPEN_PAREN : depth_ < 0 ? EXPR_MSG_CLOSE_PAREN : EXPR_ERR_SYNTAX;
    if (!Room(1))
        return status_;
    code_[pos_++] = kOpEnd;
    if (caseSensitive_)
        code_[0] = kCaseSensitive;
    *codeLength = static_cast<int32_t>(pos_);
    if (summarySize)
        *summarySize = summaryTotal_;
    return 0;
}

} // namespace

} // namespace kx

using namespace kx;

KSTREXPR_API int32_t exprParse(const char *text, int32_t *codeLength, uint8_t *code, FieldNameCallback fieldCallback,
                               int32_t *summarySize, int32_t *parsedLength, void *context) {
    int32_t parsedDummy = 0;
    if (!parsedLength)
        parsedLength = &parsedDummy;
    *parsedLength = 0;
    if (!text || !codeLength || !code || *codeLength < 0)
        return EXPR_ERR_SYNTAX;
    // Slots in use at entry stay; every other slot is released afterwards.
    bool inUse[kPoolSlots] = {};
    if (PoolReady())
        for (int32_t i = 0; i < kPoolSlots; ++i)
            inUse[i] = gExprLibrary.slots[i] >= 0;
    const int32_t poolStatus = gExprLibrary.poolStatus;
    gExprLibrary.poolStatus = 0;
    Compiler c(text, code, static_cast<uint32_t>(*codeLength), fieldCallback, summarySize != nullptr, context);
    int32_t st = c.Run(codeLength, summarySize, parsedLength);
    if (PoolReady())
        for (int32_t i = 0; i < kPoolSlots; ++i)
            if (!inUse[i])
                gExprLibrary.slots[i] = -1;
    gExprLibrary.poolStatus = poolStatus;
    return st;
}
