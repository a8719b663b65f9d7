// Summary accumulators of the functions 61 to 68: initialised by
// exprSumInit, fed with records by exprSumInc / exprSumDec, read by the
// evaluator through gSummaryResult.
//
// Accumulators live in the caller's area at the offset in each summary call,
// little-endian:
//   61 average      sum (8: a double, or for dates and times a signed 64-bit
//                   integer), count (4; bit 30 marks dates, bit 31 times)
//   62 count, 63 sum  one double
//   64, 65 min/max  kind (4: 0 none, 1 number, 2 time, 4 date), value (8: a
//                   double, or a 32-bit date or time in its first 4 bytes)
//   66, 67          sum (8), sum of squares (8), count (4)
//   68 NPV          sum (8), count (4)
// The average of dates and times sums in 64 bits, so thousands of day
// numbers never overflow it.
#include <cmath>
#include <cstring>

#include "kstrexpr/code.h"
#include "misc/exprcode.h"
#include "misc/funcs.h"

namespace kx {

namespace {

constexpr size_t kUnbounded = static_cast<size_t>(-1) / 2;
constexpr uint32_t kDateMark = 1u << 30;
constexpr uint32_t kTimeMark = 1u << 31;
constexpr uint32_t kCountMask = ~(kDateMark | kTimeMark);

// A summary function's accumulator starts as zeros over its summary size.
void Init(uint32_t fn, uint8_t *a) { std::memset(a, 0, static_cast<size_t>(kSummarySizes[fn])); }

bool IsDateOrTime(const StackValue *v) { return v->type == EXPR_DATE || v->type == EXPR_TIME; }

// Updates the accumulator of function fn from the values on top of the
// stack (one, or two for 68: value and rate).
void Update(uint32_t fn, uint8_t *a, bool inc, int32_t argc) {
    StackValue *v = &gExprLibrary.stack[gExprLibrary.depth - argc];
    if (v->blank)
        return;
    switch (fn) {
    case 61: {
        uint32_t count = LoadLE32(a + 8);
        if (v->type == EXPR_TEXT || v->type == EXPR_BOOL)
            ToNumber(v);
        if (v->blank)
            return;
        if (IsDateOrTime(v)) {
            int64_t sum = static_cast<int64_t>(LoadLE64(a));
            const int64_t x = v->v.u32;
            if (inc) {
                if ((count & kCountMask) == 0) {
                    sum = x;
                    count = (count & kCountMask) | (v->type == EXPR_DATE ? kDateMark : kTimeMark);
                } else {
                    sum += x;
                }
                count = (count & ~kCountMask) | (((count & kCountMask) + 1) & kCountMask);
            } else if ((count & kCountMask) != 0) {
                sum -= x;
                count = (count & ~kCountMask) | ((count & kCountMask) - 1);
            }
            StoreLE64(a, static_cast<uint64_t>(sum));
            StoreLE32(a + 8, count);
        } else {
            double sum = LoadLEDouble(a);
            if (inc) {
                sum += v->v.num;
                count = (count & ~kCountMask) | (((count & kCountMask) + 1) & kCountMask);
            } else if ((count & kCountMask) != 0) {
                sum -= v->v.num;
                count = (count & ~kCountMask) | ((count & kCountMask) - 1);
            }
            StoreLEDouble(a, sum);
            StoreLE32(a + 8, count);
        }
        break;
    }
    case 62:
        StoreLEDouble(a, LoadLEDouble(a) + (inc ? 1 : -1));
        break;
    case 63:
        ToNumber(v);
        if (!v->blank)
            StoreLEDouble(a, LoadLEDouble(a) + (inc ? v->v.num : -v->v.num));
        break;
    case 64:
    case 65: {
        if (!inc)
            return;
        if (v->type == EXPR_TEXT || v->type == EXPR_BOOL)
            ToNumber(v);
        if (v->blank)
            return;
        const uint32_t kind = LoadLE32(a);
        const bool smaller = fn == 64;
        if (IsDateOrTime(v)) {
            const uint32_t newKind = v->type == EXPR_DATE ? 4 : 2;
            const int32_t x = static_cast<int32_t>(v->v.u32);
            const int32_t cur = static_cast<int32_t>(LoadLE32(a + 4));
            if (kind == 0 || (kind == newKind && (smaller ? x < cur : x > cur))) {
                StoreLE32(a, newKind);
                std::memset(a + 4, 0, 8);
                StoreLE32(a + 4, v->v.u32);
            }
        } else {
            const double x = v->v.num, cur = LoadLEDouble(a + 4);
            if (kind == 0 || (kind == 1 && (smaller ? x < cur : x > cur))) {
                StoreLE32(a, 1);
                StoreLEDouble(a + 4, x);
            }
        }
        break;
    }
    case 66:
    case 67: {
        ToNumber(v);
        if (v->blank)
            return;
        const double x = v->v.num, sign = inc ? 1 : -1;
        uint32_t count = LoadLE32(a + 16);
        if (!inc && count == 0)
            return;
        StoreLEDouble(a, LoadLEDouble(a) + sign * x);
        StoreLEDouble(a + 8, LoadLEDouble(a + 8) + sign * x * x);
        StoreLE32(a + 16, inc ? count + 1 : count - 1);
        break;
    }
    default: { // 68: value, rate
        if (!inc || argc < 2)
            return;
        StackValue *rate = &gExprLibrary.stack[gExprLibrary.depth - argc + 1];
        ToNumber(v);
        ToNumber(rate);
        if (v->blank)
            return;
        const double r = rate->blank ? 0.0 : rate->v.num;
        const uint32_t count = LoadLE32(a + 8) + 1;
        StoreLE32(a + 8, count);
        StoreLEDouble(a, LoadLEDouble(a) + v->v.num / std::pow(1 + r, count));
        break;
    }
    }
}

int32_t Accumulate(const uint8_t *code, FieldValueCallback cb, void *area, void *data, bool inc) {
    if (!code || !area)
        return EXPR_ERR_SUMMARY;
    if (!gExprLibrary.stack || !PoolReady())
        return EXPR_ERR_STACK;
    const int32_t entryDepth = gExprLibrary.depth;
    const int32_t outerStatus = gExprLibrary.evalStatus, outerCase = gExprLibrary.caseFlag;
    int32_t status = 0;
    for (size_t pos = 0; status == 0;) {
        const uint32_t len = InstrLength(code, kUnbounded, pos);
        if (len == 0 || code[pos] == kOpEnd)
            break;
        if (code[pos] == kOpCall && IsSummaryFunction(LoadLE16(code + pos + 1))) {
            status = EXPR_ERR_SUMMARY; // a summary call without its argument marker
            break;
        }
        if (code[pos] != kOpSkip) {
            pos += len;
            continue;
        }
        const size_t from = pos + 3, to = from + LoadLE16(code + pos + 1);
        const uint32_t callLen = InstrLength(code, kUnbounded, to);
        if (callLen != 7 || code[to] != kOpCall || !IsSummaryFunction(LoadLE16(code + to + 1))) {
            status = EXPR_ERR_SUMMARY;
            break;
        }
        const uint32_t fn = LoadLE16(code + to + 1);
        const int32_t argc = LoadLE16(code + to + 3);
        gExprLibrary.evalStatus = 0;
        status = EvaluateArgument(code, kUnbounded, from, to, cb, data);
        if (status == 0 && gExprLibrary.depth - entryDepth != argc)
            status = EXPR_ERR_SUMMARY;
        if (status == 0 && argc > 0) {
            Update(fn, static_cast<uint8_t *>(area) + LoadLE16(code + to + 5), inc, argc);
            if (gExprLibrary.evalStatus != 0)
                status = gExprLibrary.evalStatus;
        }
        while (gExprLibrary.depth > entryDepth)
            PopRelease();
        pos = to + callLen;
    }
    while (gExprLibrary.depth > entryDepth)
        PopRelease();
    gExprLibrary.evalStatus = outerStatus;
    gExprLibrary.caseFlag = outerCase;
    return status;
}

// Pushes the result of the accumulator of function fn.
void SummaryResult(int32_t fn, const uint8_t *a) {
    StackValue *r = Push(EXPR_NUMBER);
    if (!r)
        return;
    switch (fn) {
    case 61: {
        const uint32_t count = LoadLE32(a + 8), n = count & kCountMask;
        if (n == 0)
            return SetBlankResult(r, EXPR_NUMBER);
        if (count & (kDateMark | kTimeMark)) {
            const int64_t sum = static_cast<int64_t>(LoadLE64(a));
            const double avg = std::trunc((static_cast<double>(sum) + 0.5) / n);
            SetIntegerResult(r, (count & kDateMark) ? EXPR_DATE : EXPR_TIME,
                             static_cast<uint32_t>(static_cast<int64_t>(avg)));
        } else {
            SetNumberResult(r, LoadLEDouble(a) / n);
        }
        break;
    }
    case 62:
    case 63:
    case 68:
        SetNumberResult(r, LoadLEDouble(a));
        break;
    case 64:
    case 65: {
        const uint32_t kind = LoadLE32(a);
        if (kind == 1)
            SetNumberResult(r, LoadLEDouble(a + 4));
        else if (kind == 2 || kind == 4)
            SetIntegerResult(r, kind == 4 ? EXPR_DATE : EXPR_TIME, LoadLE32(a + 4));
        else
            SetBlankResult(r, EXPR_NUMBER);
        break;
    }
    default: { // 66, 67
        const uint32_t n = LoadLE32(a + 16);
        if (n == 0)
            return SetBlankResult(r, EXPR_NUMBER);
        const double s = LoadLEDouble(a), q = LoadLEDouble(a + 8);
        double spread = n * q - s * s;
        if (spread < 0)
            spread = 0;
        SetNumberResult(r, fn == 66 ? std::sqrt(spread) / n : spread / (static_cast<double>(n) * n));
        break;
    }
    }
}

const bool kRegistered = [] {
    gSummaryResult = SummaryResult;
    return true;
}();

} // namespace

} // namespace kx

using namespace kx;

KSTREXPR_API int32_t exprSumInit(const uint8_t *code, void *area) {
    if (!code || !area)
        return 0;
    for (size_t pos = 0;;) {
        const uint32_t len = InstrLength(code, kUnbounded, pos);
        if (len == 0 || code[pos] == kOpEnd)
            return 0;
        if (code[pos] == kOpCall && len == 7)
            Init(LoadLE16(code + pos + 1), static_cast<uint8_t *>(area) + LoadLE16(code + pos + 5));
        pos += len;
    }
}

KSTREXPR_API int32_t exprSumInc(const uint8_t *code, FieldValueCallback fieldCallback, void *area, void *data) {
    return Accumulate(code, fieldCallback, area, data, true);
}

KSTREXPR_API int32_t exprSumDec(const uint8_t *code, FieldValueCallback fieldCallback, void *area, void *data) {
    return Accumulate(code, fieldCallback, area, data, false);
}
