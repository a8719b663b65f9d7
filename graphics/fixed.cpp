// Fixed-point arithmetic and the fixed-point sine and cosine.
#include <cstdint>
#include <limits>

#include "zglo11/zglo11_fixed.h"

namespace {

int32_t Saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// n ÷ d truncating, saturated; a zero divisor gives the end of the range on
// the dividend's side.
int32_t Divide(int64_t n, int64_t d) {
    if (d == 0)
        return n > 0 ? std::numeric_limits<int32_t>::max() : n < 0 ? std::numeric_limits<int32_t>::min() : 0;
    if (d == -1)
        return Saturate(-n);
    return Saturate(n / d);
}

// Odd Taylor coefficients of sin(pi/2 x) in 16.16, highest power first; the
// last multiplier is applied before the loop.
constexpr int32_t kSinSeed = 9;
constexpr int32_t kSinCoefficients[] = {-306, 5222, -42333, 102943};
constexpr int32_t kRightAngle = 900;
// Tenths of a degree to quarter turns, per tenth, in 16.16 (72, not 72.818:
// a right angle becomes 0.98877 of a quarter turn).
constexpr int32_t kTenthsToQuarterTurns = 72;

} // namespace

ZGL_API FXP fxp_mul(FXP a, FXP b) { return Saturate((int64_t(a) * b) >> 16); }

ZGL_API FXP fxp_div(FXP a, FXP b) { return Divide(int64_t(a) * FXP_ONE, b); }

ZGL_API FXP fxp_long_scale(int32_t a, int32_t b) { return fxp_div(a, b); }

ZGL_API int32_t fxp_scale_long(int32_t a, FXP b) { return Saturate((int64_t(a) * b + 0x8000) >> 16); }

ZGL_API int32_t fxp_scale_int(int32_t a, FXP b) { return fxp_scale_long(a, b); }

ZGL_API int32_t fxp_scale_frac(int32_t a, int32_t b, int32_t c) { return Divide(int64_t(a) * b, c); }

ZGL_API int32_t fxp_scale_frac_rnd(int32_t a, int32_t b, uint32_t c, int32_t d) {
    return Divide(int64_t(a) * b + int64_t(c), d);
}

ZGL_API int32_t fxp_long_mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

ZGL_API uint32_t fxp_int_scale(uint16_t a, uint16_t b) {
    if (b == 0)
        return a ? std::numeric_limits<uint32_t>::max() : 0;
    uint64_t q = (uint64_t(a) << 16) / b;
    return q > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(q);
}

ZGL_API FXP f_sin(int16_t angle, int32_t cosine) {
    const int32_t c = cosine ? 1 : 0;
    const bool negative = angle < 0;
    const int32_t a = negative ? -int32_t(angle) : int32_t(angle);
    const int32_t q = a / kRightAngle;
    const int32_t f = q + c;
    const int32_t t = f + (f & 1);
    const int32_t r = a - (t - c) * kRightAngle;
    const FXP x = fxp_mul(r * FXP_ONE, kTenthsToQuarterTurns);
    const FXP h = fxp_mul(x, x);
    FXP p = kSinSeed;
    for (int32_t coefficient : kSinCoefficients)
        p = fxp_mul(p, h) + coefficient;
    FXP m = fxp_mul(p, x);
    if (t & 2)
        m = -m;
    if (c)
        return m;
    return negative ? m : -m;
}

ZGL_API FXP fxp_cos(int16_t angle) { return f_sin(angle, 1); }

ZGL_API FXP fxp_sin(int16_t angle) { return f_sin(angle, 0); }

ZGL_API FXP fxp_tan(int16_t angle) { return fxp_div(fxp_sin(angle), fxp_cos(angle)); }
