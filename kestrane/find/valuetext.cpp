// Field value text conversion: display text of stored values and value
// blocks of typed text.
#include "kestrane/find/valuetext.h"

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/find/hooks.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi.h"

namespace {

// Extra room the library's formatters get beyond the width they are asked
// for, so that none of them can reach past our scratch buffer.
constexpr size_t kScratchSlack = 64;
constexpr uint32_t kNumberSize = 8;
constexpr uint32_t kWordSize = 4;
constexpr uint32_t kBoolSize = 2;
constexpr int32_t kFinalYearFlag = 1;
constexpr int32_t kTimeDetail = 3;

uint32_t LoadLE32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
void StoreLE32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t LoadLE16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Applies a display format when one is chosen; leaves destination as it is
// otherwise.
void ApplyDisplayFormat(char *destination, int32_t size, const void *value, const AFieldEntry *field, uint16_t format) {
    FindHooks &hooks = FindServices();
    if (format == 0 || !hooks.evaluateToText)
        return;
    uint16_t number = format & kFormatNumberMask;
    int32_t count = hooks.displayFormatCount ? hooks.displayFormatCount() : 0;
    if (number > count)
        return;
    // The value block: the calculated field's result buffer size when it has
    // one, else the field's own value size.
    uint32_t valueSize = field->valueSize;
    if (field->calc && field->calc->resultSize > 0)
        valueSize = static_cast<uint32_t>(field->calc->resultSize);
    std::vector<uint8_t> block(valueSize + 1, 0);
    if (value) {
        uint32_t n = DataBuffValueSz(&field->desc, value);
        if (n > valueSize)
            n = valueSize;
        std::memcpy(block.data() + 1, value, n);
    } else {
        block[0] = kValueBlockEmpty;
    }
    const uint8_t *compiled = nullptr;
    uint16_t kind = format & kFormatKindMask;
    if (kind)
        compiled = GetDefaultDisplayFormat(kind);
    if (!compiled) {
        if (number == 0)
            return;
        compiled = hooks.displayFormat ? hooks.displayFormat(number) : nullptr;
    }
    if (compiled)
        hooks.evaluateToText(compiled, block.data(), field, destination, size);
    destination[size - 1] = 0;
}

// Runs a formatter of the expression library into a scratch buffer with
// room for width characters, then copies what fits.
template <typename F> void FormatThroughScratch(char *destination, int32_t size, F format) {
    size_t width = static_cast<size_t>(size - 1);
    std::vector<char> scratch(width + kScratchSlack, 0);
    format(scratch.data(), static_cast<int32_t>(width));
    size_t n = strnlen(scratch.data(), width);
    std::memcpy(destination, scratch.data(), n);
    destination[n] = 0;
}

void FormatByType(char *destination, int32_t size, const void *value, const AFieldEntry *field) {
    const auto *bytes = static_cast<const uint8_t *>(value);
    size_t width = static_cast<size_t>(size - 1);
    switch (field->desc.type) {
    case kFieldNumber: {
        double d;
        std::memcpy(&d, bytes, sizeof d);
        FormatThroughScratch(destination, size, [&](char *out, int32_t w) { doubletoa(d, w, out); });
        break;
    }
    case kFieldText: {
        size_t n = strnlen(static_cast<const char *>(value), width);
        std::memcpy(destination, value, n);
        std::memset(destination + n, 0, width - n);
        break;
    }
    case kFieldDate: {
        uint32_t date = LoadLE32(bytes);
        FormatThroughScratch(destination, size, [&](char *out, int32_t w) {
            int32_t error = 0;
            datetoa(date, w, out, &error, kFinalYearFlag);
        });
        break;
    }
    case kFieldTime: {
        uint32_t time = LoadLE32(bytes);
        FormatThroughScratch(destination, size, [&](char *out, int32_t w) {
            int32_t error = 0;
            timetoa(time, w, kTimeDetail, out, &error);
        });
        break;
    }
    case kFieldBool: {
        uint16_t v = LoadLE16(bytes);
        FormatThroughScratch(destination, size, [&](char *out, int32_t w) { booltoa(v, out, w); });
        break;
    }
    default:
        LoadTextQuiet(kTextNoValueText, destination, static_cast<size_t>(size));
        break;
    }
    destination[width] = 0;
}

int32_t ParseNumber(uint8_t *block, const char *text, const AFieldEntry *field, int32_t *changed) {
    FieldDescriptor general{};
    general.type = kFieldNumber;
    general.width = 0;
    general.decimals = -1;
    double value = 0;
    int32_t status = 0;
    if (!XValidNum(&general, text, &value, &status) || status != 0)
        return kMsgNotANumber;
    if (field->desc.decimals != -1) {
        double fixed = 0;
        int32_t fixedStatus = 0;
        if (!XValidNum(&field->desc, text, &fixed, &fixedStatus))
            return kMsgFieldNoFit;
    }
    uint8_t bytes[kNumberSize];
    std::memcpy(bytes, &value, sizeof bytes);
    if ((block[0] & kValueBlockEmpty) || std::memcmp(block + 1, bytes, sizeof bytes) != 0) {
        block[0] = 0;
        std::memcpy(block + 1, bytes, sizeof bytes);
        *changed = 1;
    }
    return 0;
}

int32_t ParseText(uint8_t *block, const char *text, const AFieldEntry *field, int32_t *changed) {
    size_t length = std::strlen(text);
    size_t limit = field->desc.width > 0 ? static_cast<size_t>(field->desc.width) : length;
    if (length > limit) {
        for (size_t i = limit; i < length; ++i)
            if (text[i] != ' ')
                return kMsgFieldNoFit;
        length = limit;
    }
    // The value area holds the text and its NUL.
    size_t area = field->valueSize;
    if (area == 0 || length >= area)
        return kMsgFieldNoFit;
    const char *old = reinterpret_cast<const char *>(block + 1);
    if (!(block[0] & kValueBlockEmpty) && strnlen(old, area) == length && std::memcmp(old, text, length) == 0)
        return 0;
    block[0] = 0;
    std::memset(block + 1, 0, area);
    std::memcpy(block + 1, text, length);
    *changed = 1;
    return 0;
}

int32_t ParseWord(uint8_t *block, const char *text, bool date, int32_t *changed) {
    std::string copy(text);
    int32_t error = 0;
    uint32_t value = date ? atodate(copy.data(), &error) : atotime(copy.data(), &error);
    if (error)
        return date ? kMsgNotADate : kMsgNotATime;
    if ((block[0] & kValueBlockEmpty) || LoadLE32(block + 1) != value) {
        block[0] = 0;
        StoreLE32(block + 1, value);
        *changed = 1;
    }
    return 0;
}

int32_t ParseBool(uint8_t *block, const char *text, int32_t *changed) {
    std::string copy(text);
    int32_t value = atobool(copy.data());
    bool wasEmpty = block[0] & kValueBlockEmpty;
    bool oldTruth = LoadLE16(block + 1) != 0;
    if (wasEmpty || oldTruth != (value != 0)) {
        block[0] = 0;
        block[1] = static_cast<uint8_t>(value);
        block[2] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> 8);
        *changed = 1;
    }
    return 0;
}

} // namespace

char *FormatFieldValue(char *destination, int32_t size, const void *value, const AFieldEntry *field, uint16_t format) {
    if (!destination || size <= 0)
        return destination;
    destination[0] = 0;
    if (!field)
        return destination;
    ApplyDisplayFormat(destination, size, value, field, format);
    if (destination[0] == 0 && value)
        FormatByType(destination, size, value, field);
    return destination;
}

bool FormatThroughDisplayFormat(char *destination, int32_t size, const void *value, const AFieldEntry *field,
                                uint16_t format) {
    if (!destination || size <= 0)
        return false;
    destination[0] = 0;
    if (!field)
        return false;
    ApplyDisplayFormat(destination, size, value, field, format);
    return destination[0] != 0;
}

int32_t ParseFieldValue(uint8_t *block, const char *text, const AFieldEntry *field, int32_t *changed) {
    int32_t ignored = 0;
    if (!changed)
        changed = &ignored;
    *changed = 0;
    if (!block || !field)
        return kMsgNoTextForm;
    if (!text || text[0] == 0) {
        if (!(block[0] & kValueBlockEmpty)) {
            block[0] = kValueBlockEmpty;
            *changed = 1;
        }
        return 0;
    }
    switch (field->desc.type) {
    case kFieldNumber:
        return field->valueSize >= kNumberSize ? ParseNumber(block, text, field, changed) : kMsgNoTextForm;
    case kFieldText:
        return ParseText(block, text, field, changed);
    case kFieldDate:
    case kFieldTime:
        return field->valueSize >= kWordSize ? ParseWord(block, text, field->desc.type == kFieldDate, changed)
                                             : kMsgNoTextForm;
    case kFieldBool:
        return field->valueSize >= kBoolSize ? ParseBool(block, text, changed) : kMsgNoTextForm;
    default:
        return kMsgNoTextForm;
    }
}

namespace {
char *FormatBare(char *destination, int32_t size, uint32_t word, uint32_t type, uint16_t format) {
    AFieldEntry field{};
    field.desc.type = type;
    field.valueSize = kWordSize;
    uint8_t bytes[kWordSize];
    StoreLE32(bytes, word);
    return FormatFieldValue(destination, size, bytes, &field, format);
}
} // namespace

char *FormatTimeWithDisplayFormat(char *destination, int32_t size, uint32_t time, uint16_t format) {
    return FormatBare(destination, size, time, kFieldTime, format);
}

char *FormatDateWithDisplayFormat(char *destination, int32_t size, uint32_t date, uint16_t format) {
    return FormatBare(destination, size, date, kFieldDate, format);
}
