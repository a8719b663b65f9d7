// Function library: the routines' shared helpers, and the general, numeric,
// rounding, random, statistical and financial functions, and number
// formatting through a picture (84).
//
// Domain errors (logarithm of zero, square root of a negative number, a zero
// divisor) give blank results, never errors.
#include <cmath>
#include <cstring>

#include "misc/exprplat.h"
#include "misc/funcs.h"

namespace kx {

// ---------------------------------------------------------------------------
// Helpers.

StackValue *ResultEntry(int32_t argc) {
    if (argc == 0)
        return Push(EXPR_NUMBER);
    while (argc > 1) {
        PopRelease();
        --argc;
    }
    return &gExprLibrary.stack[gExprLibrary.depth - 1];
}

StackValue *KeepArg(int32_t argc, int32_t index) {
    if (argc <= 0)
        return Push(EXPR_NUMBER);
    StackValue *first = Arg(argc, 0);
    if (index != 0) {
        StackValue *keep = Arg(argc, index);
        ReleaseText(first);
        *first = *keep;
        keep->slot = -1; // ownership moved to the first entry
    }
    for (int32_t i = 1; i < argc; ++i)
        PopRelease();
    return &gExprLibrary.stack[gExprLibrary.depth - 1];
}

void SetNumberResult(StackValue *sv, double d) {
    if (!sv)
        return; // a call without arguments found the stack full
    ReleaseText(sv);
    sv->type = EXPR_NUMBER;
    sv->blank = 0;
    sv->v.num = d;
}

void SetBlankResult(StackValue *sv, int32_t type) {
    if (!sv)
        return; // a call without arguments found the stack full
    ReleaseText(sv);
    sv->type = type;
    sv->blank = 1;
    sv->text = nullptr;
    sv->textLength = 0;
    sv->slot = -1;
    sv->v.num = 0;
}

void SetBoolResult(StackValue *sv, bool b) {
    if (!sv)
        return; // a call without arguments found the stack full
    ReleaseText(sv);
    sv->type = EXPR_BOOL;
    sv->blank = 0;
    sv->v.num = 0;
    sv->v.b = b ? 1 : 0;
}

void SetIntegerResult(StackValue *sv, int32_t type, uint32_t u) {
    if (!sv)
        return; // a call without arguments found the stack full
    ReleaseText(sv);
    sv->type = type;
    sv->blank = 0;
    sv->v.num = 0;
    sv->v.u32 = u;
}

void SetTextResult(StackValue *sv, const char *s, size_t n) {
    if (!sv)
        return;
    // Copy first: s may lie in the pool, which the room-making below moves.
    static thread_local std::string copy;
    copy.assign(s ? s : "", s ? n : 0);
    ReleaseText(sv);
    sv->type = EXPR_TEXT;
    sv->slot = -1;
    sv->blank = 0;
    sv->textLength = 0;
    if (copy.empty()) {
        sv->text = "";
        return;
    }
    int32_t slot = -1;
    if (copy.size() > 0x7FFFFFF0u || PoolEnsureRoom(static_cast<uint32_t>(copy.size() + 1)) != 0 ||
        (slot = PoolNewSlot()) < 0) {
        if (gExprLibrary.evalStatus == 0)
            gExprLibrary.evalStatus = EXPR_ERR_FULL;
        sv->blank = 1;
        sv->text = nullptr;
        return;
    }
    char *at = gExprLibrary.pool + gExprLibrary.poolUsed;
    std::memcpy(at, copy.data(), copy.size());
    at[copy.size()] = 0;
    gExprLibrary.poolUsed += static_cast<uint32_t>(copy.size() + 1);
    sv->slot = slot;
    sv->text = at;
    sv->textLength = static_cast<uint32_t>(copy.size());
}

uint32_t CountOf(double d) {
    if (std::isnan(d))
        return 0;
    if (d > 65534.0)
        d = 65534.0;
    double t = std::trunc(d);
    if (t < -2147483648.0)
        t = -2147483648.0;
    return static_cast<uint32_t>(static_cast<int64_t>(t));
}

namespace {

constexpr double kTolerance = 1e-10;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// General functions.

// 7: value, replacement.
void FnBlankReplace(int32_t argc, void *) {
    StackValue *a = Arg(argc, 0), *b = Arg(argc, 1);
    if (!a->blank) {
        if (b->type == EXPR_TEXT)
            ToText(a);
        KeepArg(argc, 0);
        return;
    }
    if (b->type != EXPR_TEXT)
        CoerceTo(b, a->type);
    KeepArg(argc, 1);
}

// 23: condition, then, else.
void FnIf(int32_t argc, void *) {
    StackValue *c = ToBool(Arg(argc, 0));
    StackValue *t = Arg(argc, 1), *e = Arg(argc, 2);
    if (!c->blank && c->v.b) {
        if (e->type == EXPR_TEXT)
            ToText(t);
        KeepArg(argc, 1);
    } else {
        if (e->type != EXPR_TEXT)
            CoerceTo(e, t->type);
        KeepArg(argc, 2);
    }
}

// 24: blank, or a text of blanks only.
void FnIsBlank(int32_t argc, void *) {
    StackValue *a = Arg(argc, 0);
    bool r = a->blank != 0;
    if (!r && a->type == EXPR_TEXT) {
        r = true;
        for (uint32_t i = 0; i < a->textLength && r; ++i)
            r = a->text[i] == ' ';
    }
    SetBoolResult(ResultEntry(argc), r);
}

void FnToTime(int32_t argc, void *) { ToTimeValue(ResultEntry(argc)); }
void FnToDate(int32_t argc, void *) { ToDateValue(ResultEntry(argc)); }
void FnToBool(int32_t argc, void *) { ToBool(ResultEntry(argc)); }

// 85: the host's record test with the evaluation's context.
void FnRecordTest(int32_t argc, void *context) {
    StackValue *r = ResultEntry(argc);
    if (!r)
        return;
    RecordTestHook hook = gExprLibrary.hooks ? gExprLibrary.hooks->recordTest : nullptr;
    SetBoolResult(r, hook ? hook(context) != 0 : false);
}

// 106: value, then the list; compared from the last entry backwards.
void FnIn(int32_t argc, void *) {
    bool found = false;
    if (argc > 0) {
        StackValue *v = Arg(argc, 0);
        for (int32_t i = argc - 1; i >= 1 && !found && gExprLibrary.evalStatus == 0; --i)
            found = CompareValues(v, Arg(argc, i)) == 0;
    }
    StackValue *r = ResultEntry(argc);
    if (r)
        SetBoolResult(r, found);
}

// 107: value, low, high.
void FnBetween(int32_t argc, void *) {
    StackValue *v = Arg(argc, 0);
    bool r = CompareValues(v, Arg(argc, 1)) != -1;
    if (r)
        r = CompareValues(v, Arg(argc, 2)) != 1;
    SetBoolResult(ResultEntry(argc), r);
}

// ---------------------------------------------------------------------------
// Numeric functions of one argument: the argument is converted and replaced.

// Blank handling of a one-argument function: `blankValue` is the result of a
// blank argument (NaN = the result stays blank).
template <typename F> void Unary(int32_t argc, double blankValue, F f) {
    StackValue *a = ToNumber(ResultEntry(argc));
    if (a->blank) {
        if (std::isnan(blankValue))
            SetBlankResult(a, EXPR_NUMBER);
        else
            SetNumberResult(a, blankValue);
        return;
    }
    double r = f(a->v.num);
    if (std::isnan(r) || std::isinf(r))
        SetBlankResult(a, EXPR_NUMBER);
    else
        SetNumberResult(a, r);
}

constexpr double kStaysBlank = NAN;

void FnAbs(int32_t n, void *) {
    Unary(n, 0, [](double x) { return std::fabs(x); });
}
void FnAcos(int32_t n, void *) {
    Unary(n, kPi / 2, [](double x) { return x < -1 || x > 1 ? NAN : std::acos(x); });
}
void FnAsin(int32_t n, void *) {
    Unary(n, 0, [](double x) { return x < -1 || x > 1 ? NAN : std::asin(x); });
}
void FnAtan(int32_t n, void *) {
    Unary(n, 0, [](double x) { return std::atan(x); });
}
void FnCos(int32_t n, void *) {
    Unary(n, 1, [](double x) { return std::cos(x); });
}
void FnDegrees(int32_t n, void *) {
    Unary(n, 0, [](double x) { return x * 57.29577951308232; });
}
void FnExp(int32_t n, void *) {
    Unary(n, 1, [](double x) { return std::exp(x); });
}
void FnLn(int32_t n, void *) {
    Unary(n, kStaysBlank, [](double x) { return x <= 0 ? NAN : std::log(x); });
}
void FnLog(int32_t n, void *) {
    Unary(n, kStaysBlank, [](double x) { return x <= 0 ? NAN : std::log10(x); });
}
void FnRadians(int32_t n, void *) {
    Unary(n, 0, [](double x) { return x * 0.017453292519943295; });
}
void FnSign(int32_t n, void *) {
    Unary(n, 0, [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; });
}
void FnSin(int32_t n, void *) {
    Unary(n, 0, [](double x) { return std::sin(x); });
}
void FnSqrt(int32_t n, void *) {
    Unary(n, 0, [](double x) { return x < 0 ? NAN : std::sqrt(x); });
}
void FnTan(int32_t n, void *) {
    Unary(n, kStaysBlank, [](double x) {
        double rem = std::fmod(std::fabs(x), kPi);
        return rem >= 1.57075 && rem <= 1.5708 ? NAN : std::tan(x);
    });
}

// 19: factorial; a blank counts as 1.
void FnFact(int32_t argc, void *) {
    StackValue *a = ToNumber(ResultEntry(argc));
    double x = a->blank ? 1.0 : a->v.num;
    if (std::isnan(x))
        x = 0;
    if (x > 180)
        x = 180;
    double n = std::trunc(x);
    if (n > 170) {
        SetBlankResult(a, EXPR_NUMBER);
        return;
    }
    double r = 1;
    for (double i = 2; i <= n; ++i)
        r *= i;
    SetNumberResult(a, r);
}

// 5: arc tangent of y/x (first argument y) with the point's quadrant.
void FnAtan2(int32_t argc, void *) {
    StackValue *y = ToNumber(Arg(argc, 0)), *x = ToNumber(Arg(argc, 1));
    double yv = y->blank ? 0 : y->v.num, xv = x->blank ? 0 : x->v.num;
    StackValue *r = ResultEntry(argc);
    if (yv == 0 && xv == 0)
        SetBlankResult(r, EXPR_NUMBER);
    else
        SetNumberResult(r, std::atan2(yv, xv));
}

// 33: remainder with the sign of the divisor.
void FnMod(int32_t argc, void *) {
    StackValue *a = ToNumber(Arg(argc, 0)), *b = ToNumber(Arg(argc, 1));
    const bool aBlank = a->blank != 0, bBlank = b->blank != 0;
    const double av = a->v.num, bv = b->v.num;
    StackValue *r = ResultEntry(argc);
    if (aBlank) {
        SetNumberResult(r, 0);
        return;
    }
    if (bBlank || bv == 0) {
        SetBlankResult(r, EXPR_NUMBER);
        return;
    }
    double m = av - std::floor(av / bv + kTolerance) * bv;
    if (m <= kTolerance && m >= -kTolerance)
        m = 0;
    SetNumberResult(r, m);
}

void FnPi(int32_t argc, void *) {
    StackValue *r = ResultEntry(argc);
    if (r)
        SetNumberResult(r, kPi);
}

// 38: power; blanks count as 0.
void FnPow(int32_t argc, void *) {
    StackValue *a = ToNumber(Arg(argc, 0)), *b = ToNumber(Arg(argc, 1));
    double av = a->blank ? 0 : a->v.num, bv = b->blank ? 0 : b->v.num;
    StackValue *r = ResultEntry(argc);
    if ((av == 0 && bv <= 0) || (av < 0 && bv != std::floor(bv))) {
        SetBlankResult(r, EXPR_NUMBER);
        return;
    }
    double p = std::pow(av, bv);
    if (std::isnan(p) || std::isinf(p))
        SetBlankResult(r, EXPR_NUMBER);
    else
        SetNumberResult(r, p);
}

// 42: the runtime's generator (r in 0..32767), reseeded from the tick count
// on the first call and on every 101st.
struct Random {
    uint32_t seed = 1;
    uint32_t calls = 65535;
    int32_t Next() {
        seed = seed * 214013u + 2531011u;
        return static_cast<int32_t>((seed >> 16) & 0x7FFF);
    }
};
Random gRandom;

void FnRandom(int32_t argc, void *) {
    if (gRandom.calls >= 100) {
        gRandom.seed = TickCount();
        gRandom.calls = 0;
    } else {
        ++gRandom.calls;
    }
    StackValue *r = ResultEntry(argc);
    if (r)
        SetNumberResult(r, gRandom.Next() / 32767.0);
}

// 45 and 57: round and truncate, one or two arguments (more are dropped).
void RoundOrTrunc(int32_t argc, bool round) {
    if (argc == 0) {
        StackValue *r = Push(EXPR_NUMBER);
        if (r)
            SetBlankResult(r, EXPR_NUMBER);
        return;
    }
    StackValue *x = ToNumber(Arg(argc, 0));
    bool twoArgs = false;
    double d = 0;
    if (argc >= 2) {
        StackValue *dv = ToNumber(Arg(argc, 1));
        if (!dv->blank) {
            twoArgs = true;
            d = dv->v.num;
        }
    }
    const double xv = x->blank ? 0 : x->v.num;
    const bool xBlank = x->blank != 0;
    StackValue *r = ResultEntry(argc);
    if (xBlank) {
        SetNumberResult(r, 0);
        return;
    }
    const double add = round ? 0.5 + kTolerance : kTolerance;
    if (!twoArgs) {
        SetNumberResult(r, std::floor(xv + add));
        return;
    }
    if (d < 0)
        d = 0;
    if (d > 60)
        d = 60;
    const double m = std::pow(10.0, std::floor(d + kTolerance));
    SetNumberResult(r, std::floor(xv * m + add) / m);
}
void FnRound(int32_t n, void *) { RoundOrTrunc(n, true); }
void FnTrunc(int32_t n, void *) { RoundOrTrunc(n, false); }

// 6, 71, 72: average, population standard deviation and variance of the
// non-blank arguments.
void Statistics(int32_t argc, int32_t fn) {
    double s = 0, q = 0;
    int32_t n = 0;
    for (int32_t i = 0; i < argc; ++i) {
        StackValue *a = ToNumber(Arg(argc, i));
        if (a->blank)
            continue;
        s += a->v.num;
        q += a->v.num * a->v.num;
        ++n;
    }
    StackValue *r = ResultEntry(argc);
    if (!r)
        return;
    if (n == 0) {
        SetBlankResult(r, EXPR_NUMBER);
        return;
    }
    double spread = n * q - s * s;
    if (spread < 0) // rounding of equal values
        spread = 0;
    if (fn == 6)
        SetNumberResult(r, s / n);
    else if (fn == 72)
        SetNumberResult(r, spread / (static_cast<double>(n) * n));
    else
        SetNumberResult(r, std::sqrt(spread) / n);
}
void FnAvg(int32_t n, void *) { Statistics(n, 6); }
void FnStdDev(int32_t n, void *) { Statistics(n, 71); }
void FnVar(int32_t n, void *) { Statistics(n, 72); }

// 73 to 77: three numeric arguments; any blank gives a blank.
void Financial(int32_t argc, int32_t fn) {
    double v[3];
    bool blank = false;
    for (int32_t i = 0; i < 3; ++i) {
        StackValue *a = ToNumber(Arg(argc, i));
        blank = blank || a->blank;
        v[i] = a->v.num;
    }
    StackValue *r = ResultEntry(argc);
    double out = NAN;
    if (!blank) {
        switch (fn) {
        case 73: { // principal, rate, periods
            double x = std::pow(1 + v[1], v[2]);
            if (x != 1)
                out = v[0] * v[1] * x / (x - 1);
            break;
        }
        case 74: { // payment, rate, periods
            double x = std::pow(1 + v[1], v[2]);
            if (v[1] != 0 && x != 0)
                out = v[0] * (x - 1) / (x * v[1]);
            break;
        }
        case 75: {
            double x = std::pow(1 + v[1], v[2]);
            if (v[1] != 0)
                out = v[0] * (x - 1) / v[1];
            break;
        }
        case 76: { // rate, principal, payment
            const double rate = v[0], p = v[1], a = v[2];
            if (rate != 0 && rate * p < a && a >= 0 && rate > -1)
                out = std::ceil(std::log10(a / (a - rate * p)) / std::log10(1 + rate));
            break;
        }
        default: // 77: cost, salvage, life
            if (v[2] != 0)
                out = (v[0] - v[1]) / v[2];
            break;
        }
    }
    if (std::isnan(out) || std::isinf(out))
        SetBlankResult(r, EXPR_NUMBER);
    else
        SetNumberResult(r, out);
}
void FnPmt(int32_t n, void *) { Financial(n, 73); }
void FnPV(int32_t n, void *) { Financial(n, 74); }
void FnFV(int32_t n, void *) { Financial(n, 75); }
void FnTerm(int32_t n, void *) { Financial(n, 76); }
void FnSLN(int32_t n, void *) { Financial(n, 77); }

// 84: number, picture.
void FnFormat(int32_t argc, void *) {
    StackValue *num = ToNumber(Arg(argc, 0)), *pic = Arg(argc, 1);
    if (num->blank || pic->blank) {
        SetBlankResult(ResultEntry(argc), EXPR_TEXT);
        return;
    }
    if (pic->type != EXPR_TEXT) {
        ToText(pic);
        KeepArg(argc, 1);
        return;
    }
    std::string out = FormatNumberPicture(reinterpret_cast<const uint8_t *>(pic->text), pic->textLength, num->v.num);
    SetTextResult(ResultEntry(argc), out);
}

const bool kRegistered = [] {
    RegisterFunction(0, FnAbs);
    RegisterFunction(1, FnAcos);
    RegisterFunction(3, FnAsin);
    RegisterFunction(4, FnAtan);
    RegisterFunction(5, FnAtan2);
    RegisterFunction(6, FnAvg);
    RegisterFunction(7, FnBlankReplace);
    RegisterFunction(10, FnCos);
    RegisterFunction(16, FnDegrees);
    RegisterFunction(18, FnExp);
    RegisterFunction(19, FnFact);
    RegisterFunction(23, FnIf);
    RegisterFunction(24, FnIsBlank);
    RegisterFunction(28, FnLn);
    RegisterFunction(29, FnLog);
    RegisterFunction(33, FnMod);
    RegisterFunction(36, FnPi);
    RegisterFunction(38, FnPow);
    RegisterFunction(41, FnRadians);
    RegisterFunction(42, FnRandom);
    RegisterFunction(45, FnRound);
    RegisterFunction(47, FnSign);
    RegisterFunction(48, FnSin);
    RegisterFunction(51, FnSqrt);
    RegisterFunction(52, FnTan);
    RegisterFunction(57, FnTrunc);
    RegisterFunction(71, FnStdDev);
    RegisterFunction(72, FnVar);
    RegisterFunction(73, FnPmt);
    RegisterFunction(74, FnPV);
    RegisterFunction(75, FnFV);
    RegisterFunction(76, FnTerm);
    RegisterFunction(77, FnSLN);
    RegisterFunction(81, FnToTime);
    RegisterFunction(82, FnToDate);
    RegisterFunction(83, FnToBool);
    RegisterFunction(84, FnFormat);
    RegisterFunction(85, FnRecordTest);
    RegisterFunction(106, FnIn);
    RegisterFunction(107, FnBetween);
    return true;
}();

} // namespace

} // namespace kx
