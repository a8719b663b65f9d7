#include "kestrane/shell/measure.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "platform/base/lstr.h"

namespace {

// Size of each unit in 1/127000 inch, so every conversion is one exact ratio.
int64_t UnitSize(uint16_t unit) {
    switch (unit) {
    case kUnitTenthMm:
        return 500;
    case kUnitHundredthMm:
        return 50;
    case kUnitHundredthInch:
        return 1270;
    case kUnitThousandthInch:
        return 127;
    default:
        return 0;
    }
}

// num / den rounded to the nearest, halves away from zero.
int64_t RoundDiv(int64_t num, int64_t den) {
    if (den < 0)
        num = -num, den = -den;
    return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

bool IsCentimetreUnit(uint16_t unit) { return unit == kUnitTenthMm || unit == kUnitHundredthMm; }

// Units of the text form per unit: 1 cm = 100 units of 0.1 mm, ...
int64_t TextScale(uint16_t unit) {
    switch (unit) {
    case kUnitTenthMm:
        return 100;
    case kUnitHundredthMm:
        return 1000;
    case kUnitHundredthInch:
        return 100;
    case kUnitThousandthInch:
        return 1000;
    default:
        return 0;
    }
}

std::string Suffix(uint16_t unit) { return LoadTextString(IsCentimetreUnit(unit) ? IDS_UNIT_CM : IDS_UNIT_INCH); }

} // namespace

uint16_t ResolveMeasureUnit(uint16_t unit) {
    if (unit != 0)
        return unit;
    return IntlSettings().MeasuringSystem() == 1 ? kUnitThousandthInch : kUnitTenthMm;
}

bool IsKnownMeasureUnit(uint16_t unit) { return UnitSize(ResolveMeasureUnit(unit)) != 0; }

bool ConvertMeasure(AMeasure *measure, uint16_t target) {
    if (!measure)
        return false;
    uint16_t from = ResolveMeasureUnit(measure->unit);
    uint16_t to = ResolveMeasureUnit(target);
    if (!UnitSize(from) || !UnitSize(to))
        return false;
    if (from == to) {
        measure->unit = to;
        return true;
    }
    int64_t v = RoundDiv(static_cast<int64_t>(measure->value) * UnitSize(from), UnitSize(to));
    if (!FitsInt32(v))
        return false;
    measure->unit = to;
    measure->value = static_cast<int32_t>(v);
    return true;
}

bool MeasureEquals(const AMeasure &a, const AMeasure &b) {
    int64_t sa = UnitSize(ResolveMeasureUnit(a.unit)), sb = UnitSize(ResolveMeasureUnit(b.unit));
    if (!sa || !sb)
        return false;
    // Compared exactly: rounding the second into the first's unit would make
    // 1001 thousandths of an inch equal to 100 hundredths.
    return static_cast<int64_t>(a.value) * sa == static_cast<int64_t>(b.value) * sb;
}

void ParseMeasure(AMeasure *out, const char *text, uint16_t target, bool *failed) {
    bool dummy;
    bool &fail = failed ? *failed : dummy;
    fail = true;
    uint16_t to = ResolveMeasureUnit(target);
    if (!text || !UnitSize(to))
        return;
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    // Digits with at most one decimal separator, kept as an exact decimal.
    char dec = IntlDecimalSeparator();
    int64_t mantissa = 0;
    int fraction = -1, digits = 0;
    for (;; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (mantissa > 100000000000LL)
                return; // far beyond any length
            mantissa = mantissa * 10 + (*p - '0');
            ++digits;
            if (fraction >= 0)
                ++fraction;
        } else if ((*p == dec || *p == '.') && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    if (digits == 0)
        return;
    while (*p == ' ' || *p == '\t')
        ++p;
    // The unit of the text: the suffix, else the locale's default.
    uint16_t textUnit = ResolveMeasureUnit(0);
    std::string rest = p;
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.pop_back();
    if (!rest.empty()) {
        std::string cm = LoadTextString(IDS_UNIT_CM), in = LoadTextString(IDS_UNIT_INCH);
        if (!cm.empty() && lstrcmpiA(rest.c_str(), cm.c_str()) == 0)
            textUnit = kUnitTenthMm;
        else if (!in.empty() && lstrcmpiA(rest.c_str(), in.c_str()) == 0)
            textUnit = kUnitThousandthInch;
        else
            return;
    }
    // value in textUnit = mantissa / 10^fraction * TextScale(textUnit).
    int64_t den = 1;
    for (int i = 0; i < (fraction > 0 ? fraction : 0); ++i) {
        den *= 10;
        if (den > 1000000000000LL)
            return;
    }
    // One exact ratio into the target unit.
    __int128 num = static_cast<__int128>(mantissa) * TextScale(textUnit) * UnitSize(textUnit);
    __int128 d = static_cast<__int128>(den) * UnitSize(to);
    __int128 v = (num + d / 2) / d;
    if (v > INT32_MAX)
        return;
    out->unit = to;
    out->value = static_cast<int32_t>(negative ? -v : v);
    fail = false;
}

void FormatMeasureValue(const AMeasure &measure, uint16_t target, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    buffer[0] = 0;
    AMeasure m = measure;
    if (!ConvertMeasure(&m, target))
        return;
    int64_t scale = TextScale(m.unit);
    int decimals = scale == 100 ? 2 : 3;
    int64_t v = m.value;
    bool negative = v < 0;
    uint64_t a = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*llu", decimals, static_cast<unsigned long long>(a % scale));
    int keep = decimals;
    while (keep > 0 && digits[keep - 1] == '0')
        --keep;
    digits[keep] = 0;
    std::string text = negative ? "-" : "";
    text += std::to_string(a / scale);
    if (keep > 0) {
        text += IntlDecimalSeparator();
        text += digits;
    }
    std::string suffix = Suffix(m.unit);
    if (!suffix.empty())
        text += " " + suffix;
    std::snprintf(buffer, size, "%s", text.c_str());
}

void FormatMeasure(int32_t amount, uint16_t sourceUnit, uint16_t target, char *buffer, size_t size) {
    AMeasure m;
    m.unit = sourceUnit;
    m.value = amount;
    FormatMeasureValue(m, target, buffer, size);
}

int32_t MeasureToDocUnits(int32_t value, uint16_t unit) {
    int64_t size = UnitSize(ResolveMeasureUnit(unit));
    if (!size)
        return 0;
    // value * size / 127 thousandths of an inch, * 1440 / 1000 twips, * 16.
    int64_t v = RoundDiv(static_cast<int64_t>(value) * size * 1440 * 16, 127LL * 1000);
    return FitsInt32(v) ? static_cast<int32_t>(v) : (v < 0 ? INT32_MIN : INT32_MAX);
}

int32_t DocUnitsToMeasure(int32_t docUnits, uint16_t unit) {
    int64_t size = UnitSize(ResolveMeasureUnit(unit));
    if (!size)
        return 0;
    return static_cast<int32_t>(RoundDiv(static_cast<int64_t>(docUnits) * 127 * 1000, size * 1440 * 16));
}
