// Criteria text of one field into the parts of a criteria find.
#include <cstring>
#include <string>
#include <vector>

#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_expr.h"
#include "dataobj/find/fnd_tokens.h"
#include "dataobj/state/state.h"
#include "zvsqry01/join.h"
#include "platform/base/lstr.h"
#include "platform/res/resource.h"

namespace dataobj {

namespace {

struct TokenState {
    bool built = false;
    bool ok = false;
    FindTokens tokens;
};
TokenState &TokenTable() {
    static TokenState s;
    return s;
}

std::string Load(HMODULE module, uint32_t id) {
    char buf[256] = {};
    const int n = module ? LoadStringA(module, id, buf, sizeof buf) : 0;
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

} // namespace

const FindTokens *Tokens() {
    TokenState &s = TokenTable();
    if (!s.built) {
        HMODULE m = State().resourceLibrary;
        if (!m)
            return nullptr; // not started: try again once the module is there
        FindTokens &t = s.tokens;
        t.range1 = Load(m, 9983);
        t.range2 = Load(m, 9984);
        t.casePrefix = Load(m, 9987);
        t.exprPrefix = Load(m, 9986);
        t.andToken = Load(m, 9982);
        const std::string w1 = Load(m, 9980), w2 = Load(m, 9981);
        t.wildcard1 = w1.empty() ? 0 : w1[0];
        t.wildcard2 = w2.empty() ? 0 : w2[0];
        const struct {
            uint32_t id;
            uint8_t code;
        } ops[8] = {{9988, kFndSoundsLike}, {9989, kFndCondition}, {60, kFndEqual}, {52, kFndAtMost},
                    {53, kFndAtLeast},      {51, kFndNotEqual},    {58, kFndLess},  {59, kFndGreater}};
        for (int i = 0; i < 8; ++i)
            t.ops[i] = FindTokens::Op{Load(m, ops[i].id), ops[i].code};
        s.built = true;
    }
    return &s.tokens;
}

void UseDefaultTokens() {
    TokenState &s = TokenTable();
    FindTokens &t = s.tokens;
    t.range1 = "...";
    t.range2 = "..";
    t.casePrefix = "^";
    t.exprPrefix = "@";
    t.andToken = "&";
    t.wildcard1 = '*';
    t.wildcard2 = '?';
    const FindTokens::Op ops[8] = {{"~", kFndSoundsLike}, {"?=", kFndCondition}, {"=", kFndEqual}, {"<=", kFndAtMost},
                                   {">=", kFndAtLeast},   {"<>", kFndNotEqual},  {"<", kFndLess},  {">", kFndGreater}};
    for (int i = 0; i < 8; ++i)
        t.ops[i] = ops[i];
    s.built = true;
}

const std::string &OperatorToken(uint8_t code) {
    static const std::string none;
    const FindTokens *t = Tokens();
    if (t)
        for (const auto &op : t->ops)
            if (op.code == code)
                return op.text;
    return none;
}

bool StartsWithToken(const char *text, const std::string &token) {
    if (token.empty())
        return false;
    const size_t n = token.size();
    if (strnlen(text, n) < n)
        return false;
    std::string head(text, n);
    return lstrcmpiA(head.c_str(), token.c_str()) == 0;
}

char ListSeparator() {
    const ExprLocale *l = State().locale;
    return l && l->listSeparator ? l->listSeparator : ',';
}

namespace {

// One call of FndParse.
class Parser {
  public:
    Parser(const char *text, uint8_t **block, uint16_t table, uint16_t field, AJoin *join, const FindTokens &t)
        : p_(text), block_(block), table_(table), field_(field), join_(join), t_(t) {}

    int32_t Run(int32_t *firstPart);

  private:
    void SkipSpaces() {
        while (*p_ == ' ')
            ++p_;
    }
    bool AtSeparator(const char *q) const { return *q == ListSeparator() || StartsWithToken(q, t_.andToken); }
    int32_t ParseValue(uint8_t *op, uint8_t *operand, uint8_t *operand2);
    int32_t ScanLiteral(uint8_t *op, std::string *value, std::string *prefix, bool *wild);
    int32_t StoreText(uint8_t *operand, const std::string &value);
    int32_t TypedValue(uint8_t *op, uint8_t *operand, std::string &value);
    int32_t ExpressionValue(uint8_t *op, uint8_t *operand);

    const char *p_;
    uint8_t **block_;
    uint16_t table_;
    uint16_t field_;
    AJoin *join_;
    const FindTokens &t_;
    int32_t lastPart_ = -1;
    // Operands being filled that are not in the block yet: a growth of the
    // block raises their value offsets too.
    uint8_t *pend_[2] = {nullptr, nullptr};
    uint32_t AllocVal(uint32_t n) {
        if (GrowForRoom(block_, n, pend_[0], pend_[1]) != 0)
            return 0;
        return Rd32(*block_, kFbValueTop) - n;
    }
};

int32_t Parser::StoreText(uint8_t *operand, const std::string &value) {
    const uint32_t n = static_cast<uint32_t>(value.size()) + 2;
    const uint32_t at = AllocVal(n);
    if (!at)
        return kDbNoMemory;
    uint8_t *b = *block_;
    b[at] = value.empty() ? kFndBlank : 0;
    std::memcpy(b + at + 1, value.data(), value.size());
    b[at + 1 + value.size()] = 0;
    Wr32(b, kFbValueTop, at);
    Wr16(operand, kFoType, 1);
    Wr32(operand, kFoValue, at);
    if (value.empty())
        operand[kFoBlank] = kFndBlank;
    return 0;
}

int32_t Parser::ScanLiteral(uint8_t *op, std::string *value, std::string *prefix, bool *wild) {
    size_t keep = 0; // characters that trailing-space trimming may not remove
    bool seenWild = false;
    while (*p_) {
        if (*p_ == ListSeparator() || StartsWithToken(p_, t_.andToken) || StartsWithToken(p_, t_.range1) ||
            StartsWithToken(p_, t_.range2))
            break;
        if (*p_ == '\'') {
            if (p_[1] == '\'') { // a doubled quote outside quotes: one quote
                *value += '\'';
                p_ += 2;
                keep = value->size();
                continue;
            }
            ++p_;
            for (;;) {
                if (!*p_)
                    return kFndOpenQuote;
                if (*p_ == '\'') {
                    if (p_[1] == '\'') {
                        *value += '\'';
                        p_ += 2;
                        continue;
                    }
                    ++p_;
                    break;
                }
                *value += *p_++;
            }
            keep = value->size();
            continue;
        }
        const char c = *p_++;
        if ((c == t_.wildcard1 || c == t_.wildcard2) && c) {
            if (*op == kFndBegins)
                *op = kFndWildcard;
            if (!seenWild) {
                *prefix = *value;
                seenWild = true;
            }
        }
        *value += c;
    }
    while (value->size() > keep && value->back() == ' ')
        value->pop_back();
    *wild = seenWild;
    return 0;
}

// Whether text reads as a number of the locale: spaces, an optional minus,
// digits and thousands separators, one optional decimal separator and more
// of them, spaces.
bool NumberText(const std::string &s) {
    const ExprLocale *l = State().locale;
    const char dec = l ? l->decimalSeparator : '.', thou = l ? l->thousandsSeparator : ',';
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i < s.size() && s[i] == '-')
        ++i;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == dec && !point)
            point = true;
        else if (c == thou && c != dec)
            continue;
        else
            break;
    }
    while (i < s.size() && s[i] == ' ')
        ++i;
    return digits && i == s.size();
}

bool OnlySpaces(const std::string &s) { return s.find_first_not_of(" \t") == std::string::npos; }

int32_t Parser::TypedValue(uint8_t *op, uint8_t *operand, std::string &value) {
    AFieldEntry *e = JoinGetField(join_, MakeFieldID(table_, static_cast<uint16_t>(field_ + 1)));
    const uint32_t type = e ? (e->desc.type & 0xFFFF) : kFieldText;
    bool blank = value.empty();
    Wr16(operand, kFoType, static_cast<uint16_t>(type));
    switch (type) {
    case kFieldNumber: {
        if (!blank) {
            if (!NumberText(value))
                return kFndBadNumber;
            int32_t error = 0;
            const double d = atodouble(value.data(), static_cast<int32_t>(value.size()), -1, &error);
            if (error)
                return kFndBadNumber;
            kst::StoreLEDouble(operand + kFoValue, d);
        }
        break;
    }
    case kFieldDate:
    case kFieldTime: {
        if (!blank) {
            int32_t error = 0;
            const uint32_t v = type == kFieldDate ? atodate(value.data(), &error) : atotime(value.data(), &error);
            if (v == EXPR_BLANK_DATE || error) {
                if (!OnlySpaces(value))
                    return type == kFieldDate ? kFndBadDate : kFndBadTime;
                blank = true;
            } else {
                Wr32(operand, kFoValue, v);
            }
        }
        break;
    }
    case kFieldBool:
        if (!blank)
            Wr16(operand, kFoValue, static_cast<uint16_t>(atobool(value.data()) ? 1 : 0));
        break;
    case kFieldText:
    case kFieldMemo: {
        const int32_t rc = StoreText(operand, value);
        if (rc != 0)
            return rc;
        Wr16(operand, kFoType, static_cast<uint16_t>(type));
        break;
    }
    default:
        break;
    }
    if (type != kFieldText && type != kFieldMemo && *op == kFndBegins)
        *op = kFndEqual;
    if (blank)
        operand[kFoBlank] = kFndBlank;
    return 0;
}

int32_t Parser::ExpressionValue(uint8_t *op, uint8_t *operand) {
    AFieldEntry *e = JoinGetField(join_, MakeFieldID(table_, static_cast<uint16_t>(field_ + 1)));
    const int32_t wanted = *op == kFndCondition ? EXPR_BOOL : static_cast<int32_t>(e ? (e->desc.type & 0xFFFF) : 1);
    JoinResolver resolver{join_, table_, 0};
    std::string rest(p_);
    std::vector<uint8_t> code(2048);
    int32_t length = 0, parsed = 0, rc = 0;
    auto compile = [&](const std::string &src) {
        for (;;) {
            length = static_cast<int32_t>(code.size());
            parsed = 0;
            rc = exprParse(src.c_str(), &length, code.data(), JoinResolveFieldName, nullptr, &parsed, &resolver);
            if (rc != EXPR_ERR_FULL || code.size() >= 65536)
                return;
            code.resize(code.size() * 2);
        }
    };
    compile(rest);
    size_t used = rest.size();
    if (rc != 0 && (rc < 33010 || rc > 33013) && parsed >= 0 && static_cast<size_t>(parsed) <= rest.size()) {
        // An expression followed by a separator and a further criterion:
        // compile the expression alone.
        size_t cut = static_cast<size_t>(parsed);
        size_t q = cut;
        while (q < rest.size() && (rest[q] == ' ' || rest[q] == '\t'))
            ++q;
        // The compiler may stop on the separator's token or just past it.
        size_t at = q;
        if (at >= rest.size() || !AtSeparator(rest.c_str() + at)) {
            at = rest.find(ListSeparator());
            const size_t a2 = t_.andToken.empty() ? std::string::npos : rest.find(t_.andToken);
            if (a2 < at)
                at = a2;
            if (at == std::string::npos || at > cut)
                at = std::string::npos;
        }
        if (at != std::string::npos && at > 0) {
            compile(rest.substr(0, at));
            used = at;
        }
    }
    if (rc != 0)
        return rc;
    int32_t type = 0, size = 0;
    rc = exprType(code.data(), &type, &size);
    if (rc != 0)
        return rc;
    const uint32_t n = static_cast<uint32_t>(length) + kFndExprHeaderSize;
    const uint32_t at = AllocVal(n);
    if (!at)
        return kDbNoMemory;
    uint8_t *b = *block_;
    Wr32(b, at, static_cast<uint32_t>(length));
    Wr32(b, at + 4, static_cast<uint32_t>(type));
    Wr32(b, at + 8, static_cast<uint32_t>(size));
    Wr32(b, at + 12, static_cast<uint32_t>(wanted));
    std::memcpy(b + at + kFndExprHeaderSize, code.data(), static_cast<size_t>(length));
    Wr32(b, kFbValueTop, at);
    Wr16(operand, kFoType, kFndOperandExpr);
    Wr32(operand, kFoValue, at);
    if (type != EXPR_TEXT && type != EXPR_LONGTEXT && *op == kFndBegins)
        *op = kFndEqual;
    p_ += used;

    // Fields the expression reads: other tables, and calculated fields that
    // may not stand in criteria.
    uint8_t *codeInBlock = b + at + kFndExprHeaderSize;
    if (!(Rd16(b, kFbFlags) & kFbFlagOtherTable) && ExprReadsOtherTable(codeInBlock, table_, join_))
        Wr16(b, kFbFlags, Rd16(b, kFbFlags) | kFbFlagOtherTable);
    struct Walk {
        AJoin *join;
    } walk{join_};
    auto check = [](uint8_t *operands, void *value) -> int32_t {
        const uint32_t id = kst::LoadLE32(operands + 1);
        const uint16_t t = static_cast<uint16_t>(id >> 16);
        if (t != kTableCalc && t != kTableAlias)
            return 0;
        const CompiledExpressionRecord *rec = JoinGetCalcFieldInfo(static_cast<Walk *>(value)->join, id);
        return rec && (rec->flags & (kCalcSummaryOnly | kCalcNoWalk)) ? 1 : 0;
    };
    if (WalkFields(codeInBlock, check, &walk) == 1)
        return kFndCalcNotAllowed;
    return 0;
}

int32_t Parser::ParseValue(uint8_t *op, uint8_t *operand, uint8_t *operand2) {
    SkipSpaces();
    if (*op == kFndCondition)
        return ExpressionValue(op, operand);
    if (StartsWithToken(p_, t_.exprPrefix)) {
        p_ += t_.exprPrefix.size();
        return ExpressionValue(op, operand);
    }
    std::string value, prefix;
    bool wild = false;
    int32_t rc = ScanLiteral(op, &value, &prefix, &wild);
    if (rc != 0)
        return rc;
    if (value.empty() && *op != kFndEqual && *op != kFndNotEqual)
        return kFndBlankValue;
    if (*op == kFndWildcard || *op == kFndSoundsLike) {
        rc = StoreText(operand, value);
        if (rc == 0 && *op == kFndWildcard && operand2) {
            // The literal start of the pattern narrows index searches.
            rc = StoreText(operand2, prefix);
        }
        return rc;
    }
    return TypedValue(op, operand, value);
}

int32_t Parser::Run(int32_t *firstPart) {
    bool caseFlag = false;
    for (;;) {
        SkipSpaces();
        if (!*p_)
            break;
        if (StartsWithToken(p_, t_.casePrefix)) {
            caseFlag = true;
            p_ += t_.casePrefix.size();
            continue;
        }
        uint8_t op = kFndBegins;
        for (const auto &o : t_.ops)
            if (StartsWithToken(p_, o.text)) {
                op = o.code;
                p_ += o.text.size();
                break;
            }
        uint8_t o1[kFndOperandSize] = {}, o2[kFndOperandSize] = {};
        pend_[0] = o1;
        pend_[1] = o2;
        int32_t rc = ParseValue(&op, o1, o2);
        pend_[0] = pend_[1] = nullptr;
        if (rc != 0)
            return rc;
        int32_t part = -1;
        // The value records are already in the block: their offsets ride
        // along if appending the part grows it.
        rc = FndAddExpr(&part, op, table_, field_, o1, o2, caseFlag, block_);
        if (rc != 0)
            return rc;
        if (*firstPart < 0)
            *firstPart = part;
        lastPart_ = part;
        for (;;) {
            SkipSpaces();
            if (!*p_)
                return 0;
            uint8_t *pp = PartAt(*block_, static_cast<uint32_t>(part));
            const uint8_t cur = pp[kFpOp];
            if ((cur == kFndBegins || cur == kFndEqual || cur == kFndWildcard) &&
                (StartsWithToken(p_, t_.range1) || StartsWithToken(p_, t_.range2))) {
                p_ += StartsWithToken(p_, t_.range1) ? t_.range1.size() : t_.range2.size();
                uint8_t rop = kFndRange;
                uint8_t second[kFndOperandSize] = {};
                pend_[0] = second;
                rc = ParseValue(&rop, second, nullptr);
                pend_[0] = nullptr;
                if (rc != 0)
                    return rc;
                pp = PartAt(*block_, static_cast<uint32_t>(part));
                pp[kFpOp] = kFndRange;
                std::memcpy(pp + kFpOperand2, second, kFndOperandSize);
                continue;
            }
            break;
        }
        uint8_t *pp = PartAt(*block_, static_cast<uint32_t>(part));
        if (*p_ == ListSeparator()) {
            Wr16(pp, kFpConnector, kFndOr);
            ++p_;
        } else if (StartsWithToken(p_, t_.andToken)) {
            Wr16(pp, kFpConnector, kFndAnd);
            p_ += t_.andToken.size();
        } else {
            return kFndNoSeparator;
        }
        caseFlag = false;
    }
    if (lastPart_ >= 0)
        Wr16(PartAt(*block_, static_cast<uint32_t>(lastPart_)), kFpConnector, kFndEndCell);
    return 0;
}

} // namespace
} // namespace dataobj

using namespace dataobj;

KST_API int32_t FndParse(const char *text, uint8_t **block, uint16_t table, uint16_t field, int32_t *firstPart,
                         AJoin *context) {
    if (!firstPart || !block || !text)
        return kDbSyntax;
    if (table == kTableNone || table == kTableVars)
        return kDbNotAvailable;
    *firstPart = -1;
    if (!IsCriteriaFind(*block))
        return kDbSyntax;
    const FindTokens *t = Tokens();
    if (!t)
        return kDbNoResource;
    Parser parser(text, block, table, field, context, *t);
    return parser.Run(firstPart);
}
