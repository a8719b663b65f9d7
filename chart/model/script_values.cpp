// Values between the interface's value records and the dispatchers: a
// record converted into a property's or argument's type, and a value of a
// type written into a record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "chart/model/script.h"
#include "chart/model/member_groups.h"
#include "chart/core/numeric.h"
#include "chart/core/unicode.h"

namespace {

constexpr size_t kMostCharacters = CHT_SCRIPT_AREA_BYTES - 1;
constexpr uint32_t kEnumFirst = 256, kEnumLast = 511;

double RealOf(const ChtScriptValue *record) {
    if (record->tag == CHT_VALUE_SINGLE) {
        float f = 0;
        std::memcpy(&f, &record->value, sizeof f);
        return f;
    }
    double d = 0;
    std::memcpy(&d, &record->value, sizeof d);
    return d;
}

intptr_t PutDouble(ChtScriptArea *area, double value) {
    std::memcpy(area->bytes, &value, sizeof value);
    return reinterpret_cast<intptr_t>(area->bytes);
}

// A text copied into the area with its end, 16-bit while the instance
// keeps Unicode; cut to what the area holds.
intptr_t PutText(const ChtInstance *chart, const char *text, ChtScriptArea *area) {
    if (!text)
        text = "";
    if (chart && chart->text_in_unicode) {
        chAnsiToUni(reinterpret_cast<uint16_t *>(area->bytes), uint32_t(sizeof area->bytes), text);
    } else {
        const size_t n = strnlen(text, kMostCharacters);
        std::memcpy(area->bytes, text, n);
        area->bytes[n] = 0;
    }
    return reinterpret_cast<intptr_t>(area->bytes);
}

bool IsReal(uint32_t type) { return type == CHT_TYPE_SINGLE || type == CHT_TYPE_DOUBLE; }

} // namespace

int32_t chValueFromRecord(const ChtInstance *chart, const ChtScriptValue *record, uint32_t type, ChtScriptArea *area,
                          intptr_t *out) {
    *out = 0;
    if (!record || !area)
        return CHT_SCRIPT_BAD_VALUE;
    const bool known = type == CHT_TYPE_SHORT || type == CHT_TYPE_LONG || IsReal(type) || type == CHT_TYPE_TEXT;
    switch (record->tag) {
    case CHT_VALUE_SHORT:
    case CHT_VALUE_LONG:
    case CHT_VALUE_SINGLE:
    case CHT_VALUE_DOUBLE: {
        if (!known)
            return CHT_SCRIPT_BAD_VALUE;
        if (type == CHT_TYPE_TEXT)
            return CHT_SCRIPT_OK; // a number for a text: accepted as no text
        const bool whole = record->tag == CHT_VALUE_SHORT || record->tag == CHT_VALUE_LONG;
        const int32_t number =
            record->tag == CHT_VALUE_SHORT ? int16_t(record->value) : int32_t(uint32_t(uintptr_t(record->value)));
        if (IsReal(type)) {
            *out = PutDouble(area, whole ? double(number) : RealOf(record));
            return CHT_SCRIPT_OK;
        }
        // Only a short fits a short.
        if (type == CHT_TYPE_SHORT && record->tag != CHT_VALUE_SHORT)
            return CHT_SCRIPT_BAD_VALUE;
        *out = whole ? number : chDoubleToInt32(RealOf(record));
        return CHT_SCRIPT_OK;
    }
    case CHT_VALUE_TEXT:
    case CHT_VALUE_BUFFER:
        if (!known)
            return CHT_SCRIPT_BAD_VALUE;
        if (type == CHT_TYPE_TEXT)
            *out = PutText(chart, reinterpret_cast<const char *>(record->value), area);
        return CHT_SCRIPT_OK; // a text for a number: accepted as 0
    case CHT_VALUE_ENUM:
        if (type < kEnumFirst || type > kEnumLast)
            return CHT_SCRIPT_BAD_VALUE;
        *out = intptr_t(int32_t(record->value) - int32_t(type & 0xFF) * 256);
        return CHT_SCRIPT_OK;
    default:
        return CHT_SCRIPT_BAD_VALUE;
    }
}

int32_t chValueToRecord(const ChtInstance *chart, uint32_t type, intptr_t value, ChtScriptValue *record,
                        ChtScriptArea *area) {
    if (!record)
        return CHT_SCRIPT_BAD_VALUE;
    const bool caller_buffer = record->tag == CHT_VALUE_BUFFER && record->value != 0;
    char *buffer = caller_buffer ? reinterpret_cast<char *>(record->value) : nullptr;
    const size_t buffer_size = caller_buffer ? size_t(record->second) : 0;
    if (type == CHT_TYPE_TEXT) {
        const char *text = value ? reinterpret_cast<const char *>(value) : "";
        char converted[CHT_SCRIPT_AREA_BYTES];
        if (chart && chart->text_in_unicode && value) {
            chUniToAnsi(converted, uint32_t(sizeof converted), reinterpret_cast<const uint16_t *>(value));
            text = converted;
        }
        record->tag = CHT_VALUE_TEXT;
        if (caller_buffer) {
            if (buffer_size == 0)
                return CHT_SCRIPT_BAD_VALUE;
            const size_t n = strnlen(text, std::min(kMostCharacters, buffer_size - 1));
            std::memmove(buffer, text, n);
            buffer[n] = 0;
            record->value = reinterpret_cast<intptr_t>(buffer);
        } else if (text == converted && area) {
            const size_t n = strnlen(text, kMostCharacters);
            std::memcpy(area->bytes, text, n);
            area->bytes[n] = 0;
            record->value = reinterpret_cast<intptr_t>(area->bytes);
            record->second = 0;
        } else {
            record->value = reinterpret_cast<intptr_t>(text);
            record->second = 0;
        }
        return CHT_SCRIPT_OK;
    }
    record->second = 0;
    switch (type) {
    case CHT_TYPE_SHORT:
        record->tag = CHT_VALUE_SHORT;
        record->value = value & 0xFFFF;
        return CHT_SCRIPT_OK;
    case CHT_TYPE_LONG:
        record->tag = CHT_VALUE_LONG;
        record->value = intptr_t(int32_t(value));
        return CHT_SCRIPT_OK;
    case CHT_TYPE_SINGLE:
    case CHT_TYPE_DOUBLE: {
        if (!value)
            return CHT_SCRIPT_BAD_VALUE;
        double d = 0;
        std::memcpy(&d, reinterpret_cast<const void *>(value), sizeof d);
        record->value = 0;
        if (type == CHT_TYPE_SINGLE) {
            // A double beyond a single's range becomes its largest value.
            const double limit = std::numeric_limits<float>::max();
            const float f =
                std::isnan(d) ? std::numeric_limits<float>::quiet_NaN() : float(std::clamp(d, -limit, limit));
            std::memcpy(&record->value, &f, sizeof f);
            record->tag = CHT_VALUE_SINGLE;
        } else {
            std::memcpy(&record->value, &d, sizeof d);
            record->tag = CHT_VALUE_DOUBLE;
        }
        return CHT_SCRIPT_OK;
    }
    default:
        if (type >= kEnumFirst && type <= kEnumLast) {
            record->tag = CHT_VALUE_SHORT;
            record->value = intptr_t((uint32_t(value) & 0xFF) | ((type & 0xFF) << 8));
            return CHT_SCRIPT_OK;
        }
        return CHT_SCRIPT_BAD_VALUE;
    }
}
