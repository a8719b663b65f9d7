// The operators. Arithmetic keeps the wider of its operands' types
// (Integer < Long < Single < Double); Integer and Long results that do not
// fit raise overflow (6) rather than wrap; "/" and "^" give Doubles; "\" and
// Mod round their operands to whole numbers; Not, And, Or and Xor work on the
// bits of whole numbers. Null in an operand gives Null; "&" takes it as "".
#include <cmath>
#include <cstring>

#include "outside/zscript/convert.h"
#include "outside/zscript/datetime.h"
#include "outside/zscript/interp.h"
#include "outside/zscript/lexer.h"

namespace zs {

namespace {

constexpr int kRankInteger = 1;
constexpr int kRankLong = 2;
constexpr int kRankSingle = 3;
constexpr int kRankDouble = 4;
constexpr double kSingleMax = 3.402823466e38;

struct Num {
    int rank = kRankInteger;
    bool is_date = false;
    int64_t i = 0;
    double d = 0;
};

// The operand as a number of its rank (a text as a Double).
int32_t ToNum(const Value &v, Num *n) {
    *n = Num{};
    if (int32_t e = ToDouble(v, &n->d))
        return e;
    switch (v.type) {
    case ZS_TYPE_EMPTY:
    case ZS_TYPE_OMITTED:
    case ZS_TYPE_INTEGER:
    case ZS_TYPE_BOOLEAN:
        n->rank = kRankInteger;
        break;
    case ZS_TYPE_LONG:
    case ZS_TYPE_CONSTANT:
    case ZS_TYPE_ERROR:
        n->rank = kRankLong;
        break;
    case ZS_TYPE_SINGLE:
        n->rank = kRankSingle;
        break;
    default:
        n->rank = kRankDouble;
        n->is_date = v.type == ZS_TYPE_DATE;
        break;
    }
    n->i = static_cast<int64_t>(n->d); // exact for Integers and Longs
    return 0;
}

// A whole-number result of the given rank, or overflow.
int32_t WholeResult(int64_t r, int rank, Value *out) {
    if (rank == kRankInteger) {
        if (r < -32768 || r > 32767)
            return ZS_ERR_OVERFLOW;
        *out = Value::Integer(static_cast<int16_t>(r));
        return 0;
    }
    if (r < INT32_MIN || r > INT32_MAX)
        return ZS_ERR_OVERFLOW;
    *out = Value::Long(static_cast<int32_t>(r));
    return 0;
}

int32_t RealResult(double r, int rank, bool is_date, Value *out) {
    if (!std::isfinite(r))
        return std::isnan(r) ? ZS_ERR_INVALID_CALL : ZS_ERR_OVERFLOW;
    if (is_date) {
        *out = Value::Date(r);
        return 0;
    }
    if (rank == kRankSingle) {
        if (std::fabs(r) > kSingleMax)
            return ZS_ERR_OVERFLOW;
        *out = Value::Single(static_cast<float>(r));
        return 0;
    }
    *out = Value::Double(r);
    return 0;
}

bool IsComparison(uint16_t op) {
    return op == opEq || op == opNe || op == opLt || op == opGt || op == opLe || op == opGe;
}

bool Holds(uint16_t op, int c) {
    switch (op) {
    case opEq:
        return c == 0;
    case opNe:
        return c != 0;
    case opLt:
        return c < 0;
    case opGt:
        return c > 0;
    case opLe:
        return c <= 0;
    default:
        return c >= 0;
    }
}

} // namespace

int32_t Engine::Concat(const Value &a, const Value &b, Value *out) {
    std::string x, y;
    if (a.type != ZS_TYPE_NULL) {
        if (int32_t e = ToStdString(a, &x))
            return Raise(e);
    }
    if (b.type != ZS_TYPE_NULL) {
        if (int32_t e = ToStdString(b, &y))
            return Raise(e);
    }
    if (x.size() + y.size() > limits_.string_bytes)
        return Raise(ZS_ERR_STRING_TOO_LONG);
    x += y;
    ZsString *s = NewString(x.data(), static_cast<uint32_t>(x.size()), limits_.string_bytes);
    if (!s)
        return Raise(ZS_ERR_OUT_OF_MEMORY);
    *out = Value::AdoptString(s);
    return 0;
}

int32_t Engine::Compare(uint16_t op, const Value &a, const Value &b, Value *out) {
    if (a.type == ZS_TYPE_NULL || b.type == ZS_TYPE_NULL) {
        *out = Value::Null();
        return 0;
    }
    if (a.IsObject() || b.IsObject() || a.IsArray() || b.IsArray())
        return Raise(ZS_ERR_TYPE_MISMATCH);
    bool as_text = (a.IsString() || a.type == ZS_TYPE_EMPTY) && (b.IsString() || b.type == ZS_TYPE_EMPTY) &&
                   (a.IsString() || b.IsString());
    int c = 0;
    if (as_text) {
        std::string_view x = a.IsString() ? View(a.s) : std::string_view();
        std::string_view y = b.IsString() ? View(b.s) : std::string_view();
        c = x.compare(y); // bytes compare as unsigned
        c = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else {
        double x = 0, y = 0;
        if (int32_t e = ToDouble(a, &x))
            return Raise(e);
        if (int32_t e = ToDouble(b, &y))
            return Raise(e);
        c = x < y ? -1 : x > y ? 1 : 0;
    }
    *out = Value::Truth(Holds(op, c));
    return 0;
}

int32_t Engine::Binary(uint16_t op, const Value &a, const Value &b, Value *out) {
    if (op == opAmp)
        return Concat(a, b, out);
    if (IsComparison(op))
        return Compare(op, a, b, out);
    if (a.type == ZS_TYPE_NULL || b.type == ZS_TYPE_NULL) {
        *out = Value::Null();
        return 0;
    }
    if (op == opPlus && (a.IsString() || b.IsString()) && (a.IsString() || a.type == ZS_TYPE_EMPTY) &&
        (b.IsString() || b.type == ZS_TYPE_EMPTY))
        return Concat(a, b, out);
    Num x, y;
    if (int32_t e = ToNum(a, &x))
        return Raise(e);
    if (int32_t e = ToNum(b, &y))
        return Raise(e);
    int rank = x.rank > y.rank ? x.rank : y.rank;
    switch (op) {
    case opPlus:
    case opMinus:
    case opStar: {
        if (rank <= kRankLong) {
            int64_t r = op == opPlus ? x.i + y.i : op == opMinus ? x.i - y.i : x.i * y.i;
            return Raise(WholeResult(r, rank, out));
        }
        double r = op == opPlus ? x.d + y.d : op == opMinus ? x.d - y.d : x.d * y.d;
        // A date moved by a number stays a date; two dates apart give days.
        bool is_date = op != opStar && (x.is_date != y.is_date || (op == opPlus && x.is_date));
        if (is_date && !DateInRange(r))
            return Raise(ZS_ERR_OVERFLOW);
        return Raise(RealResult(r, rank, is_date, out));
    }
    case opSlash:
        if (y.d == 0)
            return Raise(ZS_ERR_DIVISION_BY_ZERO);
        return Raise(RealResult(x.d / y.d, kRankDouble, false, out));
    case opCaret:
        return Raise(RealResult(std::pow(x.d, y.d), kRankDouble, false, out));
    case opBackslash:
    case kwMod:
    case kwAnd:
    case kwOr:
    case kwXor: {
        int32_t p = 0, q = 0;
        if (int32_t e = ToLong(a, &p))
            return Raise(e);
        if (int32_t e = ToLong(b, &q))
            return Raise(e);
        int whole = x.rank == kRankInteger && y.rank == kRankInteger ? kRankInteger : kRankLong;
        int64_t r = 0;
        if (op == opBackslash || op == kwMod) {
            if (q == 0)
                return Raise(ZS_ERR_DIVISION_BY_ZERO);
            r = op == opBackslash ? int64_t(p) / q : int64_t(p) % q;
        } else {
            r = op == kwAnd ? (p & q) : op == kwOr ? (p | q) : (p ^ q);
        }
        return Raise(WholeResult(r, whole, out));
    }
    default:
        return Raise(ZS_ERR_TYPE_MISMATCH);
    }
}

int32_t Engine::Unary(uint16_t op, const Value &a, Value *out) {
    if (a.type == ZS_TYPE_NULL) {
        *out = Value::Null();
        return 0;
    }
    Num x;
    if (int32_t e = ToNum(a, &x))
        return Raise(e);
    if (op == kwNot) {
        int32_t l = 0;
        if (int32_t e = ToLong(a, &l))
            return Raise(e);
        return Raise(WholeResult(~int64_t(l), x.rank == kRankInteger ? kRankInteger : kRankLong, out));
    }
    if (op == opPlus) {
        if (a.IsString())
            *out = Value::Double(x.d);
        else if (a.type == ZS_TYPE_EMPTY)
            *out = Value::Integer(0);
        else
            *out = a;
        return 0;
    }
    if (x.rank <= kRankLong)
        return Raise(WholeResult(-x.i, x.rank, out));
    return Raise(RealResult(-x.d, x.rank, x.is_date, out));
}

} // namespace zs
