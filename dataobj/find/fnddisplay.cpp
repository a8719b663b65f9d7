// Criteria of one field of one cell back as the text a user would type.
#include <cstring>
#include <string>

#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_tokens.h"
#include "zvsqry01/services.h"
#include "zvsqry01/join.h"

namespace dataobj {

namespace {

// Whether a text value must be quoted to read back as itself.
bool NeedsQuotes(const std::string &v, const FindTokens &t) {
    if (v.empty())
        return false;
    if (v.front() == ' ' || v.back() == ' ' || StartsWithToken(v.c_str(), t.casePrefix) ||
        StartsWithToken(v.c_str(), t.exprPrefix))
        return true;
    for (const auto &op : t.ops)
        if (StartsWithToken(v.c_str(), op.text))
            return true;
    for (size_t i = 0; i < v.size(); ++i) {
        const char *at = v.c_str() + i;
        if (v[i] == '\'' || v[i] == ListSeparator() || (v[i] && (v[i] == t.wildcard1 || v[i] == t.wildcard2)) ||
            StartsWithToken(at, t.andToken) || StartsWithToken(at, t.range1) || StartsWithToken(at, t.range2))
            return true;
    }
    return false;
}

std::string Quoted(const std::string &v) {
    if (v == "'")
        return "''";
    std::string out = "'";
    for (char c : v) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

std::string TextValue(const std::string &v, const FindTokens &t) { return NeedsQuotes(v, t) ? Quoted(v) : v; }

// A wildcard pattern: each run between wildcard characters quoted only
// when it needs it.
std::string PatternValue(const std::string &v, const FindTokens &t) {
    std::string out, run;
    auto flush = [&] {
        if (!run.empty())
            out += TextValue(run, t);
        run.clear();
    };
    for (char c : v) {
        if (c && (c == t.wildcard1 || c == t.wildcard2)) {
            flush();
            out += c;
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

// The text of an operand's value ("" for a blank one); false when the
// operand is damaged.
} // namespace

bool OperandExprText(const uint8_t *b, const uint8_t *op, AJoin *join, std::string *out) {
    ExprOperand e;
    if (!OperandExpr(b, op, &e))
        return false;
    std::string text(e.codeLength * 8 + 512, '\0');
    int32_t size = static_cast<int32_t>(text.size());
    if (JoinExpressionToText(e.code, join, 0, 0, &size, text.data()) != 0)
        return false;
    text.resize(std::strlen(text.c_str()));
    *out = std::move(text);
    return true;
}

namespace {

bool OperandValue(const uint8_t *b, const uint8_t *op, bool afterCondition, AJoin *join, const FindTokens &t,
                  bool pattern, std::string *out) {
    if (op[kFoBlank] & kFndBlank)
        return true;
    char buf[64] = {};
    int32_t error = 0;
    switch (Rd16(op, kFoType)) {
    case kFieldNumber:
        doubletoa(kst::LoadLEDouble(op + kFoValue), sizeof buf - 1, buf);
        break;
    case kFieldDate:
        datetoa(Rd32(op, kFoValue), sizeof buf - 1, buf, &error, 1);
        break;
    case kFieldTime:
        timetoa(Rd32(op, kFoValue), sizeof buf - 1, 2, buf, &error);
        break;
    case kFieldBool:
        booltoa(Rd16(op, kFoValue), buf, sizeof buf - 1);
        break;
    case kFieldText:
    case kFieldMemo: {
        const char *s = OperandText(b, op);
        if (!s)
            return false;
        *out = pattern ? PatternValue(s, t) : TextValue(s, t);
        return true;
    }
    case kFndOperandExpr: {
        std::string text;
        if (!OperandExprText(b, op, join, &text))
            return false;
        *out = (afterCondition ? std::string() : t.exprPrefix) + text;
        return true;
    }
    default:
        return true;
    }
    *out = buf;
    return true;
}

} // namespace
} // namespace dataobj

using namespace dataobj;

KST_API int32_t FndDisplay(const uint8_t *b, int32_t request, uint16_t field, uint16_t table, char **text,
                           AJoin *context) {
    if (!text)
        return -1;
    *text = nullptr;
    if (!b || Rd32(b, kFbKind) != kFbKindCriteria)
        return kDbNotOffered;
    if (!IsCriteriaFind(b))
        return kDbSyntax;
    const FindTokens *t = Tokens();
    if (!t)
        return kDbNoMemory;
    const uint8_t *first = FndGetExpr(const_cast<uint8_t *>(b), request, table);
    if (!first)
        return 0;
    std::string out;
    const uint16_t parts = Rd16(b, kFbParts);
    int32_t prevConnector = -1;
    for (int32_t i = PartNumber(b, first); i >= 0 && i < parts; ++i) {
        const uint8_t *p = PartAt(b, static_cast<uint32_t>(i));
        const uint16_t connector = Rd16(p, kFpConnector);
        if (Rd16(p, kFpField) == field && Rd16(p, kFpTable) == table && p[kFpOp] != 0) {
            std::string part;
            if (p[kFpCase])
                part += t->casePrefix;
            const uint8_t op = p[kFpOp];
            std::string v1, v2;
            if (op > kFndWildcard ||
                !OperandValue(b, p + kFpOperand1, op == kFndCondition, context, *t, op == kFndWildcard, &v1))
                return kDbSyntax;
            const uint16_t type = Rd16(p + kFpOperand1, kFoType);
            switch (op) {
            case kFndAtLeast:
            case kFndGreater:
            case kFndAtMost:
            case kFndLess:
            case kFndNotEqual:
                part += OperatorToken(op) + " " + v1;
                break;
            case kFndBegins:
                part += v1;
                break;
            case kFndRange:
                if (!OperandValue(b, p + kFpOperand2, false, context, *t, false, &v2))
                    return kDbSyntax;
                part += v1 + t->range1 + v2;
                break;
            case kFndEqual:
                if (p[kFpOperand1 + kFoBlank] & kFndBlank)
                    part += OperatorToken(kFndEqual);
                else if (type == kFieldText || type == kFieldMemo)
                    part += OperatorToken(kFndEqual) + " " + v1;
                else
                    part += v1;
                break;
            case kFndSoundsLike:
            case kFndCondition:
                part += OperatorToken(op) + v1;
                break;
            case kFndWildcard:
                part += v1;
                break;
            default:
                break;
            }
            if (prevConnector == kFndAnd)
                out += " " + t->andToken + " ";
            else if (prevConnector == kFndOr)
                out += std::string(1, ListSeparator()) + " ";
            out += part;
            prevConnector = connector;
        }
        if (connector & 0x80)
            break;
    }
    if (out.empty())
        return 0;
    if (out.size() >= 16384)
        return kDbNoMemory;
    auto *s = static_cast<char *>(
        SubAlloc(kSubZeroFill, static_cast<uint32_t>(out.size() + 1), context ? context->subHeap : 0));
    if (!s)
        return -1;
    std::memcpy(s, out.c_str(), out.size() + 1);
    *text = s;
    return 0;
}
