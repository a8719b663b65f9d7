// The SQL dialect's grammar and its actions.
//
//   statement   := SELECT select-list FROM table-list [WHERE condition]
//                  [ORDER BY sort-item {"," sort-item}] end
//   select-list := "*" | select-item {"," select-item}
//   select-item := name "." "*" | expression
//   table-ref   := name [IDENT]                 (at most owner.table)
//   sort-item   := (INTEGER | column) [ASC | DESC]
//   condition   := OR over AND over factors; a factor is a predicate or a
//                  parenthesised condition
//   predicate   := expression (comparison expression | [NOT] BETWEEN
//                  expression AND expression | [NOT] IN "(" constants ")" |
//                  [NOT] LIKE STRING) | column IS [NOT] NULL
//   expression  := "+" "-" over "*" "/" over unary signs over primaries:
//                  "(" expression ")", constant, column, function escape
//
// A "(" where a condition may stand opens either a condition or an
// expression: which one is decided by what follows inside, so "(a) = 1" and
// "(a = 1)" are both taken. Code is emitted in postfix order as the parse
// goes, into the one code buffer; nothing is ever taken back.
//
// Every way the parser nests passes through Enter(), which bounds the depth
// as the state stack of a table-driven parser would be: a hostile statement
// is refused, never allowed to exhaust the machine stack.
#include <cstring>

#include "dataobj/sql/sql_code.h"
#include "dataobj/sql/sql_parse.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/lstr.h"

namespace dataobj::sql {

namespace {

// States a statement holds below its first nesting (statement, select core,
// WHERE and the condition itself).
constexpr int32_t kBaseStates = 4;

struct OdbcFunction {
    const char *name;
    uint16_t args;
    uint16_t number;
};

// Searched in this order: text functions, numeric functions, date and time
// functions, then IFNULL. FLOOR and TRUNCATE both call function 57.
const OdbcFunction kOdbcFunctions[] = {
    {"ASCII", 1, 2},      {"CHAR", 1, 8},       {"CONCAT", 2, 9},   {"INSERT", 4, 43},  {"LCASE", 1, 30},
    {"LEFT", 2, 25},      {"LENGTH", 1, 26},    {"LOCATE", 3, 37},  {"REPEAT", 2, 20},  {"RIGHT", 2, 44},
    {"SUBSTRING", 3, 31}, {"UCASE", 1, 58},     {"ABS", 1, 0},      {"ACOS", 1, 1},     {"ASIN", 1, 3},
    {"ATAN", 1, 4},       {"ATAN2", 2, 5},      {"COS", 1, 10},     {"DEGREES", 1, 16}, {"EXP", 1, 18},
    {"FLOOR", 1, 57},     {"LOG", 1, 29},       {"MOD", 2, 33},     {"PI", 0, 36},      {"POWER", 2, 38},
    {"RADIANS", 1, 41},   {"ROUND", 2, 45},     {"SIN", 1, 48},     {"SQRT", 1, 51},    {"TAN", 1, 52},
    {"TRUNCATE", 2, 57},  {"CURDATE", 0, 54},   {"CURTIME", 0, 78}, {"DAYNAME", 1, 13}, {"DAYOFMONTH", 1, 12},
    {"DAYOFWEEK", 1, 14}, {"DAYOFYEAR", 1, 15}, {"HOUR", 1, 21},    {"MINUTE", 1, 32},  {"MONTH", 1, 34},
    {"MONTHNAME", 1, 35}, {"SECOND", 1, 46},    {"WEEK", 1, 59},    {"YEAR", 1, 60},    {"IFNULL", 2, 7},
};

// Reads one to maxDigits digits at *p; false when there are none.
bool Digits(const char **p, uint32_t maxDigits, uint32_t *value) {
    uint32_t n = 0, v = 0;
    while (n < maxDigits && **p >= '0' && **p <= '9') {
        v = v * 10 + static_cast<uint32_t>(**p - '0');
        ++*p;
        ++n;
    }
    *value = v;
    return n > 0;
}

// "hh:mm:ss[.hh]", each part one or two digits, within a day.
bool ParseTime(const char *t, uint32_t *out) {
    uint32_t h, m, sec, hundredths = 0;
    if (!Digits(&t, 2, &h) || *t++ != ':' || !Digits(&t, 2, &m) || *t++ != ':' || !Digits(&t, 2, &sec))
        return false;
    if (*t == '.') {
        ++t;
        if (!Digits(&t, 2, &hundredths))
            return false;
    }
    if (*t || h > 23 || m > 59 || sec > 59)
        return false;
    *out = ((h * 60 + m) * 60 + sec) * 100 + hundredths;
    return true;
}

// "yyyy-mm-dd" (year of one to four digits, month and day of one or two).
bool ParseDate(const char *t, uint32_t *out) {
    uint32_t y, m, d;
    if (!Digits(&t, 4, &y) || *t++ != '-' || !Digits(&t, 2, &m) || *t++ != '-' || !Digits(&t, 2, &d) || *t)
        return false;
    const uint32_t date = toDate(y, m, d);
    if (date == EXPR_BLANK_DATE)
        return false;
    *out = date;
    return true;
}

bool IsComparison(int32_t code) {
    return code == '<' || code == '>' || code == '=' || code == SQL_TOKEN_LESS_EQUAL ||
           code == SQL_TOKEN_GREATER_EQUAL || code == SQL_TOKEN_NOT_EQUAL;
}

uint8_t ComparisonOp(int32_t code) {
    switch (code) {
    case '<':
        return 1;
    case '>':
        return 2;
    case SQL_TOKEN_LESS_EQUAL:
        return 3;
    case SQL_TOKEN_GREATER_EQUAL:
        return 4;
    case '=':
        return 8;
    default:
        return 9; // <>
    }
}

bool IsPredicateStart(int32_t code) {
    return IsComparison(code) || code == SQL_TOKEN_NOT || code == SQL_TOKEN_BETWEEN || code == SQL_TOKEN_IN ||
           code == SQL_TOKEN_LIKE || code == SQL_TOKEN_IS;
}

bool IsConstantToken(int32_t code) {
    return code == SQL_TOKEN_STRING || code == SQL_TOKEN_DECIMAL || code == SQL_TOKEN_INTEGER ||
           code == SQL_TOKEN_CONST;
}

class Parser {
  public:
    int32_t Run() { return Statement() ? 0 : 1; }

  private:
    static constexpr int kLookahead = 4;
    Token ahead_[kLookahead];
    int count_ = 0;           // tokens read ahead
    uint32_t lastOffset_ = 0; // last character of the last token taken
    int32_t depth_ = 0;
    ParseState &s_ = State();

    // ---- tokens
    const Token &Peek(int k = 0) {
        while (count_ <= k)
            Lex(&ahead_[count_++]);
        return ahead_[k];
    }
    int32_t PeekCode(int k = 0) { return Peek(k).code; }
    Token Take() {
        Peek();
        Token t = ahead_[0];
        for (int i = 1; i < count_; ++i)
            ahead_[i - 1] = ahead_[i];
        --count_;
        lastOffset_ = t.last;
        return t;
    }
    bool Expect(int32_t code) {
        if (PeekCode() != code)
            return false; // syntax error
        Take();
        return true;
    }
    bool Enter() { return ++depth_ + kBaseStates <= SQL_MAX_PARSE_DEPTH; }
    void Leave() { --depth_; }
    bool EscapeOpensHere() {
        return PeekCode() == '{' ||
               (PeekCode() == '-' && PeekCode(1) == '-' && PeekCode(2) == '(' && PeekCode(3) == '*');
    }

    // ---- names and references
    // name := IDENT {"." IDENT}; with allowStar a final "." "*" sets *star.
    bool Name(DottedName *name, bool allowStar = false, bool *star = nullptr) {
        if (PeekCode() != SQL_TOKEN_IDENT)
            return false;
        name->parts[0] = Take().ident;
        name->count = 1;
        while (PeekCode() == '.') {
            if (allowStar && PeekCode(1) == '*') {
                Take();
                Take();
                *star = true;
                return true;
            }
            Take();
            if (PeekCode() != SQL_TOKEN_IDENT)
                return false;
            const char *part = Take().ident;
            if (name->count == 3)
                SetError(SQL_ERR_SEMANTIC); // more than owner.table.column
            else
                name->parts[name->count++] = part;
        }
        return true;
    }

    // A column named by a dotted name: its field reference.
    void Column(const DottedName &name) {
        SqlColumnRef ref{name.parts[name.count - 1], 0, SQL_COLUMN_FIELD, SQL_TABLE_UNQUALIFIED};
        if (name.count > 1) {
            const char *owner = name.count == 3 ? name.parts[0] : nullptr;
            const int32_t table = QualifierTable(owner, name.parts[name.count - 2]);
            if (table >= 0)
                ref.table = static_cast<uint16_t>(table);
        }
        EmitColumnRef(ref);
    }

    // ---- key expression parts
    // Adds the code from `start` to the buffer's end, with a 0 appended, as a
    // part of *expr. The value type and size are placeholders: the caller
    // types the code once its fields are bound.
    bool AddPart(KeyExpression **expr, uint32_t start, int32_t direction) {
        if (s_.codeFull || s_.error == SQL_ERR_NOMEM)
            return false;
        const uint32_t n = s_.codeUsed - start;
        auto *copy = static_cast<uint8_t *>(Alloc(n + 1));
        if (!copy)
            return false;
        if (n)
            std::memcpy(copy, s_.code + start, n);
        if (!*expr && exprCreateS(expr) != 0) {
            *expr = nullptr;
            SetError(SQL_ERR_NOMEM);
            return false;
        }
        if (exprAddS(copy, static_cast<int32_t>(n + 1), EXPR_NUMBER, 8, direction, expr) != 0) {
            SetError(SQL_ERR_NOMEM);
            return false;
        }
        return true;
    }

    void AddSelectItem(uint32_t start, SqlSpan span) {
        if (!AddPart(&s_.pendingSelect, start, 1))
            return;
        ParsedStatement *st = s_.statement;
        void *spans = s_.spans;
        if (!Reserve(&spans, st->itemCount, &s_.spanCapacity, 16, sizeof(SqlSpan)))
            return;
        s_.spans = static_cast<SqlSpan *>(spans);
        s_.spans[st->itemCount++] = span;
        st->itemSpans = s_.spans;
    }

    // ---- statement
    bool Statement() {
        if (!Expect(SQL_TOKEN_SELECT) || !SelectList() || !Expect(SQL_TOKEN_FROM) || !TableList())
            return false;
        ParsedStatement *st = s_.statement;
        st->selectList = s_.pendingSelect;
        s_.pendingSelect = nullptr;
        st->word = 0;
        if (PeekCode() == SQL_TOKEN_WHERE) {
            Take();
            const uint32_t start = s_.codeUsed;
            if (!Condition())
                return false;
            Where(start);
        }
        if (PeekCode() == SQL_TOKEN_ORDER) {
            Take();
            if (!Expect(SQL_TOKEN_BY) || !SortList())
                return false;
            st->orderBy = s_.pendingOrder;
            s_.pendingOrder = nullptr;
        }
        return Expect(SQL_TOKEN_END);
    }

    void Where(uint32_t start) {
        if (s_.codeFull)
            return;
        const uint32_t n = s_.codeUsed - start + 1;
        if (n > 0xFFFF) {
            SetError(SQL_ERR_CODESPACE); // the condition's code outgrows its 16-bit length
            return;
        }
        auto *block = static_cast<uint8_t *>(Alloc(n));
        if (!block)
            return;
        std::memcpy(block, s_.code + start, n - 1);
        s_.statement->where = block;
        s_.statement->whereLength = static_cast<uint16_t>(n);
    }

    bool SelectList() {
        if (PeekCode() == '*') {
            Take();
            const uint32_t start = s_.codeUsed;
            EmitColumnRef({nullptr, 0, SQL_COLUMN_ALL, SQL_TABLE_ALL});
            AddSelectItem(start, {0, 0});
            return true;
        }
        for (;;) {
            if (!SelectItem())
                return false;
            if (PeekCode() != ',')
                return true;
            Take();
        }
    }

    bool SelectItem() {
        const uint32_t first = Peek().first;
        const uint32_t start = s_.codeUsed;
        if (PeekCode() == SQL_TOKEN_IDENT) {
            DottedName name;
            bool star = false;
            if (!Name(&name, true, &star))
                return false;
            if (star) {
                if (name.count > 2) {
                    SetError(SQL_ERR_SEMANTIC); // all columns of owner.table.column
                } else {
                    const char *owner = name.count == 2 ? name.parts[0] : nullptr;
                    const int32_t table = QualifierTable(owner, name.parts[name.count - 1]);
                    if (table >= 0)
                        EmitColumnRef({nullptr, 0, SQL_COLUMN_ALL, static_cast<uint16_t>(table)});
                }
            } else {
                Column(name);
                if (!ExpressionFrom(true, nullptr))
                    return false;
            }
        } else if (!Expression(nullptr)) {
            return false;
        }
        AddSelectItem(start, {first, lastOffset_});
        return true;
    }

    bool TableList() {
        for (;;) {
            DottedName name;
            if (!Name(&name))
                return false;
            const char *alias = PeekCode() == SQL_TOKEN_IDENT ? Take().ident : nullptr;
            if (name.count > 2)
                SetError(SQL_ERR_SEMANTIC); // a table name has at most an owner
            else
                EnterFromTable(name.count == 2 ? name.parts[0] : nullptr, name.parts[name.count - 1], alias);
            if (PeekCode() != ',')
                return true;
            Take();
        }
    }

    bool SortList() {
        for (;;) {
            const uint32_t start = s_.codeUsed;
            if (PeekCode() == SQL_TOKEN_INTEGER) {
                const double v = Take().constant.number;
                const uint32_t number = v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
                EmitColumnRef({nullptr, number, SQL_COLUMN_SORT_NUMBER, SQL_TABLE_SORT_NUMBER});
            } else {
                DottedName name;
                if (!Name(&name))
                    return false;
                Column(name);
            }
            int32_t direction = 1;
            if (PeekCode() == SQL_TOKEN_ASC) {
                Take();
            } else if (PeekCode() == SQL_TOKEN_DESC) {
                Take();
                direction = 0;
            }
            AddPart(&s_.pendingOrder, start, direction);
            if (PeekCode() != ',')
                return true;
            Take();
        }
    }

    // ---- conditions
    bool Condition() { return Factor() && AndRest() && OrRest(); }

    bool OrRest() {
        while (PeekCode() == SQL_TOKEN_OR) {
            Take();
            if (!Factor() || !AndRest())
                return false;
            EmitByte(kOpOr);
        }
        return true;
    }

    bool AndRest() {
        while (PeekCode() == SQL_TOKEN_AND) {
            Take();
            if (!Factor())
                return false;
            EmitByte(kOpAnd);
        }
        return true;
    }

    // A predicate, or a parenthesised condition.
    bool Factor() {
        if (PeekCode() == '(') {
            bool condition = false;
            if (!Parenthesised(&condition))
                return false;
            if (condition)
                return true;
            // A parenthesised expression begins the predicate.
            return ExpressionFrom(true, nullptr) && Predicate(false);
        }
        bool bare = false;
        return Expression(&bare) && Predicate(bare);
    }

    // "(" condition-or-expression ")"; *condition tells which it was.
    bool Parenthesised(bool *condition) {
        Take();
        if (!Enter())
            return false;
        bool ok = false;
        bool bare = false;
        if (PeekCode() == '(') {
            bool inner = false;
            ok = Parenthesised(&inner);
            if (ok && inner) {
                ok = AndRest() && OrRest();
                *condition = true;
            } else if (ok) {
                ok = ExpressionFrom(true, nullptr);
            }
        } else {
            ok = Expression(&bare);
        }
        if (ok && !*condition && IsPredicateStart(PeekCode())) {
            ok = Predicate(bare) && AndRest() && OrRest();
            *condition = true;
        }
        Leave();
        return ok && Expect(')');
    }

    // What follows an expression in a predicate; bare: the expression was a
    // column alone (the only operand IS NULL takes).
    bool Predicate(bool bare) {
        int32_t code = PeekCode();
        if (IsComparison(code)) {
            Take();
            if (!Expression(nullptr))
                return false;
            EmitByte(ComparisonOp(code));
            return true;
        }
        if (code == SQL_TOKEN_IS) {
            if (!bare)
                return false;
            Take();
            const bool negated = PeekCode() == SQL_TOKEN_NOT;
            if (negated)
                Take();
            if (!Expect(SQL_TOKEN_NULL))
                return false;
            // The blank test of the expression library: a field without a
            // value is blank.
            EmitCall(kFnIsBlank, 1);
            if (negated)
                EmitByte(kOpNot);
            return true;
        }
        const bool negated = code == SQL_TOKEN_NOT;
        if (negated) {
            Take();
            code = PeekCode();
        }
        if (code == SQL_TOKEN_BETWEEN) {
            Take();
            if (!Expression(nullptr) || !Expect(SQL_TOKEN_AND) || !Expression(nullptr))
                return false;
            EmitCall(kFnBetween, 3);
        } else if (code == SQL_TOKEN_IN) {
            Take();
            if (!Expect('('))
                return false;
            uint32_t values = 0;
            for (;;) {
                if (!ListValue())
                    return false;
                ++values;
                if (PeekCode() != ',')
                    break;
                Take();
            }
            if (!Expect(')'))
                return false;
            if (values + 1 > 0xFFFF)
                SetError(SQL_ERR_SEMANTIC); // more arguments than a call holds
            else
                EmitCall(kFnInList, static_cast<uint16_t>(values + 1));
        } else if (code == SQL_TOKEN_LIKE) {
            Take();
            if (PeekCode() != SQL_TOKEN_STRING)
                return false;
            EmitConstant(Take().constant);
            EmitCall(kFnLike, 2);
        } else {
            return false;
        }
        if (negated)
            EmitByte(kOpNot);
        return true;
    }

    bool ListValue() {
        if (IsConstantToken(PeekCode())) {
            Constant(Take());
            return true;
        }
        if (EscapeOpensHere())
            return Escape(false);
        return false;
    }

    void Constant(const Token &t) {
        if (t.code == SQL_TOKEN_CONST) {
            // "const" stands for the number 0.
            dataobj::sql::Constant zero;
            EmitConstant(zero);
            return;
        }
        EmitConstant(t.constant);
    }

    // ---- expressions
    bool Expression(bool *bare) { return ExpressionFrom(false, bare); }

    // With primaryDone the first operand's code is already emitted.
    bool ExpressionFrom(bool primaryDone, bool *bare) {
        bool single = false;
        if (!primaryDone && !Unary(&single))
            return false;
        if (!MultiplyRest(&single))
            return false;
        while (PeekCode() == '+' || PeekCode() == '-') {
            const uint8_t op = Take().code == '+' ? kOpAdd : kOpSub;
            bool unused = false;
            if (!Unary(&unused) || !MultiplyRest(&unused))
                return false;
            EmitByte(op);
            single = false;
        }
        if (bare)
            *bare = single && !primaryDone;
        return true;
    }

    bool MultiplyRest(bool *single) {
        while (PeekCode() == '*' || PeekCode() == '/') {
            const uint8_t op = Take().code == '*' ? kOpMul : kOpDiv;
            bool unused = false;
            if (!Unary(&unused))
                return false;
            EmitByte(op);
            *single = false;
        }
        return true;
    }

    // Unary signs bind tightest: -a * b is (-a) * b.
    bool Unary(bool *bare) {
        *bare = false;
        const int32_t code = PeekCode();
        if ((code == '+' || code == '-') && !EscapeOpensHere()) {
            Take();
            if (!Enter())
                return false;
            bool unused = false;
            const bool ok = Unary(&unused);
            Leave();
            if (ok && code == '-')
                EmitByte(kOpNeg);
            return ok;
        }
        return Primary(bare);
    }

    bool Primary(bool *bare) {
        const int32_t code = PeekCode();
        if (code == '(') {
            Take();
            if (!Enter())
                return false;
            const bool ok = Expression(nullptr);
            Leave();
            return ok && Expect(')');
        }
        if (code == SQL_TOKEN_IDENT) {
            DottedName name;
            if (!Name(&name))
                return false;
            Column(name);
            *bare = true;
            return true;
        }
        if (IsConstantToken(code)) {
            Constant(Take());
            return true;
        }
        if (EscapeOpensHere())
            return Escape(true);
        return false;
    }

    // ---- escapes
    // The closing form's kind (0 "}", 1 "*" ")" "-" "-"), or -1.
    int32_t EscapeClose() {
        if (PeekCode() == '}') {
            Take();
            return 0;
        }
        if (PeekCode() == '*' && PeekCode(1) == ')' && PeekCode(2) == '-' && PeekCode(3) == '-') {
            for (int i = 0; i < 4; ++i)
                Take();
            return 1;
        }
        return -1;
    }

    // A date or time escape, or (with allowFunction) a function escape.
    bool Escape(bool allowFunction) {
        int32_t kind = 0;
        if (PeekCode() == '{') {
            Take();
        } else {
            for (int i = 0; i < 4; ++i)
                Take();
            kind = 1;
        }
        if (!Enter())
            return false;
        const bool ok = EscapeBody(allowFunction, kind);
        Leave();
        return ok;
    }

    bool EscapeBody(bool allowFunction, int32_t kind) {
        if (PeekCode() != SQL_TOKEN_IDENT)
            return false;
        const char *what = Take().ident;
        if (PeekCode() == SQL_TOKEN_STRING) {
            const Token value = Take();
            const int32_t close = EscapeClose();
            if (close < 0)
                return false;
            dataobj::sql::Constant c;
            bool valid = false;
            if (lstrcmpiA(what, "t") == 0) {
                c.type = kConstTime;
                valid = ParseTime(value.constant.text, &c.value);
            } else if (lstrcmpiA(what, "d") == 0) {
                c.type = kConstDate;
                valid = ParseDate(value.constant.text, &c.value);
            }
            if (close != kind || !valid)
                SetError(SQL_ERR_SEMANTIC);
            else
                EmitConstant(c);
            return true;
        }
        if (!allowFunction || PeekCode() != SQL_TOKEN_IDENT)
            return false;
        const char *function = Take().ident;
        if (!Expect('('))
            return false;
        uint32_t args = 0;
        if (PeekCode() != ')') {
            for (;;) {
                if (!Expression(nullptr))
                    return false;
                ++args;
                if (PeekCode() != ',')
                    break;
                Take();
            }
        }
        if (!Expect(')'))
            return false;
        const int32_t close = EscapeClose();
        if (close < 0)
            return false;
        if (close != kind || lstrcmpiA(what, "fn") != 0) {
            SetError(SQL_ERR_SEMANTIC);
            return true;
        }
        for (const OdbcFunction &f : kOdbcFunctions) {
            if (lstrcmpiA(function, f.name) != 0)
                continue;
            if (args != f.args)
                SetError(SQL_ERR_ARGCOUNT);
            else
                EmitCall(f.number, f.args);
            return true;
        }
        SetError(SQL_ERR_NOFUNC);
        return true;
    }
};

} // namespace

int32_t RunParser() {
    Parser parser;
    return parser.Run();
}

} // namespace dataobj::sql
