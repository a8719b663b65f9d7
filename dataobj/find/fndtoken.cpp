// Criteria of a table written as one condition of the expression language,
// compiled, and wrapped as a one-part key expression for drivers.
#include <cstring>
#include <string>
#include <vector>

#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_expr.h"
#include "dataobj/state/state.h"
#include "zvsqry01/join.h"

namespace dataobj {

namespace {

const ExprLocale &Loc() { return *State().locale; }

std::string Keyword(int i) {
    const char *k = State().locale ? Loc().keywordTexts[i] : nullptr;
    static const char *fallback[3] = {"AND", "NOT", "OR"};
    return k && *k ? k : fallback[i];
}

std::string FunctionName(int n) {
    const char *f = State().locale ? Loc().functionNames[n] : nullptr;
    if (!f)
        return std::string();
    if (*f == 1)
        ++f; // hidden from lists, still callable
    return f;
}

// A text in single quotes, each quote inside doubled, so that the value can
// never end the literal early and change the condition around it.
std::string QuotedLiteral(const std::string &v) {
    std::string out = "'";
    for (char c : v) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

class Writer {
  public:
    Writer(const uint8_t *b, uint16_t table, AJoin *join) : b_(b), table_(table), join_(join) {}

    // Writes the chains starting at part first; false when a part cannot
    // be written.
    bool Chains(int32_t first, bool oneChain, std::string *out);

  private:
    bool Part(const uint8_t *p, std::string *out);
    bool Value(const uint8_t *op, std::string *out);
    bool FieldName(const uint8_t *p, std::string *out);
    std::string Call(int fn, const std::string &a, const std::string &b) {
        return FunctionName(fn) + "(" + a + (b.empty() ? "" : "," + b) + ")";
    }

    const uint8_t *b_;
    uint16_t table_;
    AJoin *join_;
};

bool Writer::FieldName(const uint8_t *p, std::string *out) {
    const FieldID id = MakeFieldID(Rd16(p, kFpTable), static_cast<uint16_t>(Rd16(p, kFpField) + 1));
    char buf[600];
    int32_t size = sizeof buf;
    JoinResolver r{join_, table_, 0};
    if (JoinFieldExprName(id, &size, buf, &r) != 0)
        return false;
    *out = buf;
    return true;
}

bool Writer::Value(const uint8_t *op, std::string *out) {
    char buf[64] = {};
    int32_t error = 0;
    switch (Rd16(op, kFoType)) {
    case kFieldNumber:
        doubletoa(kst::LoadLEDouble(op + kFoValue), sizeof buf - 1, buf);
        *out = buf;
        return true;
    case kFieldDate:
        datetoa(Rd32(op, kFoValue), sizeof buf - 1, buf, &error, 1);
        break;
    case kFieldTime:
        timetoa(Rd32(op, kFoValue), sizeof buf - 1, 3, buf, &error);
        break;
    case kFieldBool:
        booltoa(Rd16(op, kFoValue), buf, sizeof buf - 1);
        break;
    case kFieldText:
    case kFieldMemo: {
        const char *s = OperandText(b_, op);
        if (!s)
            return false;
        *out = QuotedLiteral(s);
        return true;
    }
    case kFndOperandExpr: {
        std::string text;
        if (!OperandExprText(b_, op, join_, &text))
            return false;
        *out = "(" + text + ")";
        return true;
    }
    default:
        return false;
    }
    if (error)
        return false;
    *out = QuotedLiteral(buf);
    return true;
}

bool Writer::Part(const uint8_t *p, std::string *out) {
    const uint8_t op = p[kFpOp];
    if (op > kFndWildcard)
        return false; // a damaged part: no text rather than a wrong one
    if (op == kFndCondition) {
        if (Rd16(p + kFpOperand1, kFoType) != kFndOperandExpr)
            return false;
        return Value(p + kFpOperand1, out);
    }
    std::string f, v;
    if (!FieldName(p, &f))
        return false;
    const bool blank = (p[kFpOperand1 + kFoBlank] & kFndBlank) != 0;
    if (blank) {
        if (op == kFndEqual) {
            *out = "(" + Call(24, f, "") + ")";
            return true;
        }
        if (op == kFndNotEqual) {
            *out = "(" + Keyword(1) + " " + Call(24, f, "") + ")";
            return true;
        }
        v = "''";
    } else if (!Value(p + kFpOperand1, &v)) {
        return false;
    }
    static const char *rel[] = {"", ">=", ">", "", "", "<=", "<", "=", "<>"};
    switch (op) {
    case kFndAtLeast:
    case kFndGreater:
    case kFndAtMost:
    case kFndLess:
    case kFndEqual:
    case kFndNotEqual:
        *out = f + rel[op] + v;
        return true;
    case kFndRange: {
        std::string v2 = "''";
        if (!(p[kFpOperand2 + kFoBlank] & kFndBlank) && !Value(p + kFpOperand2, &v2))
            return false;
        *out = "(" + f + ">=" + v + " " + Keyword(0) + " " + f + "<=" + v2 + ")";
        return true;
    }
    case kFndBegins:
        *out = Call(p[kFpCase] ? 69 : 39, v, f);
        return true;
    case kFndSoundsLike:
        *out = Call(70, f, v);
        return true;
    case kFndWildcard:
        *out = Call(27, f, v);
        return true;
    default:
        return false;
    }
}

// Joins members with a keyword, parenthesised when there is more than one.
std::string Group(const std::vector<std::string> &members, const std::string &keyword) {
    if (members.size() == 1)
        return members[0];
    std::string out = "(";
    for (size_t i = 0; i < members.size(); ++i)
        out += (i ? " " + keyword + " " : std::string()) + members[i];
    return out + ")";
}

bool Writer::Chains(int32_t first, bool oneChain, std::string *out) {
    const uint16_t parts = Rd16(b_, kFbParts);
    std::vector<std::string> requests;
    int32_t i = first;
    while (i >= 0 && i < parts) {
        // One chain: the fields of a cell (connector 2) joined by AND; the
        // criteria of one field joined strictly from left to right, as the
        // record test applies them, so that a driver finds the same records.
        std::vector<std::string> fields;
        std::string field;
        uint16_t pending = kFndEndCell; // connector before the next term
        uint16_t connector = kFndEndCell;
        for (; i < parts; ++i) {
            const uint8_t *p = PartAt(b_, static_cast<uint32_t>(i));
            connector = Rd16(p, kFpConnector);
            if (p[kFpOp] != 0) {
                std::string text;
                if (!Part(p, &text))
                    return false;
                if (field.empty())
                    field = text;
                else
                    field = "(" + field + " " + Keyword(pending == kFndOr ? 2 : 0) + " " + text + ")";
                pending = connector;
            }
            if (connector == kFndAnd || connector == kFndOr)
                continue;
            if (!field.empty())
                fields.push_back(field);
            field.clear();
            if (connector & 0x80)
                break;
        }
        if (!field.empty())
            fields.push_back(field);
        if (!fields.empty())
            requests.push_back(Group(fields, Keyword(0)));
        if (i >= parts || oneChain || connector == kFndEndTable || i + 1 >= parts)
            break;
        ++i; // the next request's chain of the same table
    }
    if (requests.empty())
        return false;
    *out = Group(requests, Keyword(2));
    return true;
}

// The chain to start from: the given part, or request 0 of the first used
// table.
int32_t StartPart(const uint8_t *b, const uint8_t *part, uint16_t *table) {
    if (part)
        return PartNumber(b, part);
    const uint16_t first = FndGetTableId(b, 0);
    if (first == kTableNone)
        return -1;
    if (*table == 0 || *table == kTableNone)
        *table = first;
    const uint8_t *p = FndGetExpr(const_cast<uint8_t *>(b), 0, first);
    return p ? PartNumber(b, p) : -1;
}

bool CriteriaText(const uint8_t *b, const uint8_t *part, uint16_t *table, int32_t oneChain, AJoin *join,
                  std::string *out) {
    if (!IsCriteriaFind(b) || !join || !State().locale)
        return false;
    const int32_t first = StartPart(b, part, table);
    if (first < 0)
        return false;
    Writer w(b, *table, join);
    return w.Chains(first, oneChain != 0, out);
}

} // namespace
} // namespace dataobj

using namespace dataobj;

KST_API char *FndCriteriaToText(const uint8_t *b, const uint8_t *part, uint16_t table, int32_t oneChain,
                                AJoin *context) {
    std::string text;
    if (!CriteriaText(b, part, &table, oneChain, context, &text))
        return nullptr;
    auto *s = static_cast<char *>(dallocGFixed(static_cast<uint32_t>(text.size() + 1)));
    if (s)
        std::memcpy(s, text.c_str(), text.size() + 1);
    return s;
}

KST_API uint8_t *FndCriteriaToExpr(const uint8_t *b, const uint8_t *part, uint16_t table, int32_t oneChain,
                                   uint32_t *codeLength, AJoin *context) {
    if (codeLength)
        *codeLength = 0;
    std::string text;
    if (!CriteriaText(b, part, &table, oneChain, context, &text))
        return nullptr;
    JoinResolver r{context, table, 0};
    std::vector<uint8_t> code(1024);
    int32_t length = 0, parsed = 0, rc = 0;
    for (;;) {
        length = static_cast<int32_t>(code.size());
        rc = exprParse(text.c_str(), &length, code.data(), JoinResolveFieldName, nullptr, &parsed, &r);
        if (rc != EXPR_ERR_FULL || code.size() >= (1u << 20))
            break;
        code.resize(code.size() + 1024);
    }
    if (rc != 0 || length <= 0)
        return nullptr;
    auto *out = static_cast<uint8_t *>(dallocGFixed(static_cast<uint32_t>(length)));
    if (!out)
        return nullptr;
    std::memcpy(out, code.data(), static_cast<size_t>(length));
    if (codeLength)
        *codeLength = static_cast<uint32_t>(length);
    return out;
}

KST_API KeyExpression *FndGetToken(const uint8_t *b, const uint8_t *part, uint16_t table, int32_t oneChain,
                                   AJoin *context) {
    uint32_t length = 0;
    uint8_t *code = FndCriteriaToExpr(b, part, table, oneChain, &length, context);
    if (!code)
        return nullptr;
    KeyExpression *key = KeyFromCode(code, length);
    dfreeGFixed(code);
    return key;
}
