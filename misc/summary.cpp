// Summary accumulators of the functions 61 to 68: initialised by
// exprSumInit, fed with records by exprSumInc / exprSumDec, read by the
// evaluator through gSummaryResult.
//
// Accumulators live in the caller's area at the offset in each summary call,
// in the layouts kstrexpr/code.h publishes beside the function numbers
// (ExprSummaryFunction). The average of dates and times sums in 64 bits, so
// thousands of day numbers never overflow it.
#include <cmath>
#include <cstring>

#include "kstrexpr/code.h"
#include "misc/exprcode.h"
#include "misc/funcs.h"
#include "platform/base/check.h"

namespace kx {

namespace {

constexpr size_t kUnbounded = static_cast<size_t>(-1) / 2;
constexpr uint32_t kDateMark = EXPR_SUM_DATE_MARK;
constexpr uint32_t kTimeMark = EXPR_SUM_TIME_MARK;
constexpr uint32_t kCountMask = ~(kDateMark | kTimeMark);

// A summary function's accumulator starts as zeros over its summary size.
void Init(uint32_t fn, uint8_t *a) {
    KST_ASSERT(IsSummaryFunction(fn));
    std::memset(a, 0, static_cast<size_t>(kSummarySizes[fn]));
}

bool IsDateOrTime(const StackValue *v) { return v->type == EXPR_DATE || v->type == EXPR_TIME; }

// Updates the accumulator of function fn from the values on top of the
// stack (one, or two for 68: value and rate).
void Update(uint32_t fn, uint8_t *a, bool inc, int32_t argc) {
    // Accumulate hands over exactly the call's arguments, on top of the stack.
    KST_ASSERT(IsSummaryFunction(fn) && argc >= 1 && argc <= gExprLibrary.depth);
    StackValue *v = &gExprLibrary.stack[gExprLibrary.depth - argc];
    if (v->blank)
        return;
    switch (fn) {
    case EXPR_SUM_AVERAGE: {
        uint32_t count = LoadLE32(a + EXPR_SUM_COUNT_AT);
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
            StoreLE32(a + EXPR_SUM_COUNT_AT, count);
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
            StoreLE32(a + EXPR_SUM_COUNT_AT, count);
        }
        break;
    }
    case EXPR_SUM_COUNT:
        StoreLEDouble(a, LoadLEDouble(a) + (inc ? 1 : -1));
        break;
    case EXPR_SUM_TOTAL:
        ToNumber(v);
        if (!v->blank)
            StoreLEDouble(a, LoadLEDouble(a) + (inc ? v->v.num : -v->v.num));
        break;
    case EXPR_SUM_MINIMUM:
    case EXPR_SUM_MAXIMUM: {
        if (!inc)
            return;
        if (v->type == EXPR_TEXT || v->type == EXPR_BOOL)
            ToNumber(v);
        if (v->blank)
            return;
        const uint32_t kind = LoadLE32(a);
        const bool smaller = fn == EXPR_SUM_MINIMUM;
        if (IsDateOrTime(v)) {
            const uint32_t newKind = v->type == EXPR_DATE ? 4 : 2;
            const int32_t x = static_cast<int32_t>(v->v.u32);
            const int32_t cur = static_cast<int32_t>(LoadLE32(a + EXPR_SUM_EXTREME_VALUE_AT));
            if (kind == 0 || (kind == newKind && (smaller ? x < cur : x > cur))) {
                StoreLE32(a, newKind);
                std::memset(a + EXPR_SUM_EXTREME_VALUE_AT, 0, 8);
                StoreLE32(a + EXPR_SUM_EXTREME_VALUE_AT, v->v.u32);
            }
        } else {
            const double x = v->v.num, cur = LoadLEDouble(a + EXPR_SUM_EXTREME_VALUE_AT);
            if (kind == 0 || (kind == 1 && (smaller ? x < cur : x > cur))) {
                StoreLE32(a, 1);
                StoreLEDouble(a + EXPR_SUM_EXTREME_VALUE_AT, x);
            }
        }
        break;
    }
    case EXPR_SUM_STDDEV:
    case EXPR_SUM_VARIANCE: {
        ToNumber(v);
        if (v->blank)
            return;
        const double x = v->v.num, sign = inc ? 1 : -1;
        uint32_t count = LoadLE32(a + EXPR_SUM_SPREAD_COUNT_AT);
        if (!inc && count == 0)
            return;
        StoreLEDouble(a, LoadLEDouble(a) + sign * x);
        StoreLEDouble(a + EXPR_SUM_SQUARES_AT, LoadLEDouble(a + EXPR_SUM_SQUARES_AT) + sign * x * x);
        StoreLE32(a + EXPR_SUM_SPREAD_COUNT_AT, inc ? count + 1 : count - 1);
        break;
    }
    default: { // net present value: value, rate
        if (!inc || argc < 2)
            return;
        StackValue *rate = &gExprLibrary.stack[gExprLibrary.depth - argc + 1];
        ToNumber(v);
        ToNumber(rate);
        if (v->blank)
            return;
        const double r = rate->blank ? 0.0 : rate->v.num;
        const uint32_t count = LoadLE32(a + EXPR_SUM_COUNT_AT) + 1;
        StoreLE32(a + EXPR_SUM_COUNT_AT, count);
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
    KST_ASSERT(gExprLibrary.depth == entryDepth); // an argument never pops what it did not push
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
    case EXPR_SUM_AVERAGE: {
        const uint32_t count = LoadLE32(a + EXPR_SUM_COUNT_AT), n = count & kCountMask;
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
    case EXPR_SUM_COUNT:
    case EXPR_SUM_TOTAL:
    case EXPR_SUM_NPV:
        SetNumberResult(r, LoadLEDouble(a));
        break;
    case EXPR_SUM_MINIMUM:
    case EXPR_SUM_MAXIMUM: {
        const uint32_t kind = LoadLE32(a);
        if (kind == 1)
            SetNumberResult(r, LoadLEDouble(a + EXPR_SUM_EXTREME_VALUE_AT));
        else if (kind == 2 || kind == 4)
            SetIntegerResult(r, kind == 4 ? EXPR_DATE : EXPR_TIME, LoadLE32(a + EXPR_SUM_EXTREME_VALUE_AT));
        else
            SetBlankResult(r, EXPR_NUMBER);
        break;
    }
    default: { // standard deviation, variance
        const uint32_t n = LoadLE32(a + EXPR_SUM_SPREAD_COUNT_AT);
        if (n == 0)
            return SetBlankResult(r, EXPR_NUMBER);
        const double s = LoadLEDouble(a), q = LoadLEDouble(a + EXPR_SUM_SQUARES_AT);
        double spread = n * q - s * s;
        if (spread < 0)
            spread = 0;
        SetNumberResult(r, fn == EXPR_SUM_STDDEV ? std::sqrt(spread) / n : spread / (static_cast<double>(n) * n));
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
