// Stored display formats as the dialog shows them.
#include "kestrane/datadlg/format_kinds.h"

#include <cstring>
#include <vector>

#include "kestrane/datadlg/formatcode.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/text.h"
#include "platform/base/byteio.h"

namespace {

constexpr uint16_t kTypeNumber = 1u << 0, kTypeText = 1u << 1, kTypeDate = 1u << 2, kTypeTime = 1u << 3;
constexpr int kDateStyleFormatted = 5; // styles below hold the separator twice
constexpr int kDateStyleLast = 7;

uint16_t Bit(int radio) { return uint16_t(1u << (radio - kKindRadioNone)); }

// The payloads of every item of tag in the code, in order.
std::vector<uint8_t *> Items(uint8_t *code, size_t size, uint8_t tag) {
    std::vector<uint8_t *> found;
    for (uint8_t *at = code; at && at < code + size;) {
        uint8_t *item = FindFormatCodeItem(at, size - size_t(at - code), tag);
        if (!item)
            break;
        found.push_back(item);
        at = tag == kItemNumber ? item + 8 : item + item[0] + 2;
    }
    return found;
}

std::string TextOf(const uint8_t *item) { return std::string(reinterpret_cast<const char *>(item + 1), item[0]); }

double NumberOf(const uint8_t *item) {
    double v = 0;
    std::memcpy(&v, item, sizeof v);
    return v;
}

} // namespace

uint16_t OfferedKinds(FormatKindWord kindWord) {
    uint16_t offered = Bit(kKindRadioNone);
    if (kindWord & (kTypeText | kTypeDate))
        offered |= Bit(kKindRadioDate);
    if (kindWord & (kTypeText | kTypeTime))
        offered |= Bit(kKindRadioTime);
    if (kindWord & (kTypeNumber | kTypeText))
        offered |= Bit(kKindRadioNumber) | Bit(kKindRadioCurrency);
    if (kindWord & kTypeText)
        offered |= Bit(kKindRadioText);
    return offered;
}

bool FormatFlagOffered(FormatKindWord kindWord) { return (kindWord & kKindWordFlagOffered) && (kindWord & 0x000F); }

FormatKindWord KindWordAfterOk(int radio, FormatKindWord incoming, bool flagChecked) {
    uint16_t word;
    switch (radio) {
    case kKindRadioDate:
        word = 6;
        break;
    case kKindRadioTime:
        word = 10;
        break;
    case kKindRadioNumber:
    case kKindRadioCurrency:
        word = 3;
        break;
    case kKindRadioText:
        word = 2;
        break;
    default:
        word = 0xFFFF;
        break;
    }
    if (FormatFlagOffered(incoming))
        word = flagChecked ? uint16_t(word | kKindWordFlag) : uint16_t(word & ~kKindWordFlag);
    return word;
}

DecodedFormat DecodeDisplayFormat(const uint8_t *record, uint16_t offered) {
    DecodedFormat none;
    const uint16_t length = record ? kst::LoadLE16(record) : 0;
    if (length <= kFormatRecordHead || length > kFormatRecordSize)
        return none;
    std::vector<uint8_t> copy(record, record + length);
    uint8_t *code = copy.data() + kFormatRecordHead;
    const size_t size = length - kFormatRecordHead;
    const uint8_t *call = FindFormatCodeItem(code, size, kItemCall);
    if (!call)
        return none;
    DecodedFormat d;
    const std::vector<uint8_t *> texts = Items(code, size, kItemText);
    const std::vector<uint8_t *> numbers = Items(code, size, kItemNumber);
    switch (kst::LoadLE16(call)) {
    case kFnDatePattern: {
        const uint8_t *pattern = FindFormatCodeItem(code, size, kItemDatePattern);
        if (!(offered & Bit(kKindRadioDate)) || !pattern)
            return none;
        d.radio = kKindRadioDate;
        d.pattern = TextOf(pattern);
        d.patternInternal = true;
        return d;
    }
    case kFnDateStyle: {
        if (!(offered & Bit(kKindRadioDate)) || texts.empty() || numbers.empty())
            return none;
        const double number = NumberOf(numbers[0]);
        if (!(number >= 0 && number <= kDateStyleLast))
            return none; // a style from a document picks only among the style patterns
        const int style = int(number);
        std::string pattern = LoadTextString(kDateStylePatternFirst + style);
        const std::string sep = TextOf(texts[0]);
        d.radio = kKindRadioDate;
        if (style < kDateStyleFormatted) {
            // The style's pattern holds the separator twice ("%s"); put in as
            // text, never used as a format.
            for (int i = 0, at = 0; i < 2; ++i) {
                const size_t found = pattern.find("%s", size_t(at));
                if (found == std::string::npos)
                    break;
                pattern.replace(found, 2, sep);
                at = int(found + sep.size());
            }
        }
        d.pattern = pattern;
        return d;
    }
    case kFnTime:
        if (!(offered & Bit(kKindRadioTime)) || numbers.size() < 2 || texts.size() < 3)
            return none;
        d.radio = kKindRadioTime;
        d.timeStyle = int(NumberOf(numbers[0]));
        d.clock24 = int(NumberOf(numbers[1]));
        for (int i = 0; i < 3; ++i)
            d.texts[i] = TextOf(texts[size_t(i)]);
        return d;
    case kFnPicture: {
        const uint8_t *picture = FindFormatCodeItem(code, size, kItemNumberPicture);
        d.currency = kst::LoadLE32(record + 4);
        d.radio = d.currency ? kKindRadioCurrency : kKindRadioNumber;
        if (!picture || !(offered & Bit(d.radio)))
            return none;
        char text[256] = {};
        std::memcpy(text, picture + 1, picture[0]);
        ConvNumFmtFrm(text);
        d.pattern = text;
        return d;
    }
    case kFnUpper:
    case kFnLower:
    case kFnProper:
    case kFnCapital: {
        if (!(offered & Bit(kKindRadioText)))
            return none;
        const uint16_t fn = kst::LoadLE16(call);
        d.radio = kKindRadioText;
        d.textEntry = fn == kFnUpper ? 0 : fn == kFnLower ? 1 : fn == kFnProper ? 2 : 3;
        return d;
    }
    default:
        return none;
    }
}

double SampleNumberFromPicture(const char *picture, char decimal) {
    double value = 0;
    int places = 0, fraction = 0;
    bool quoted = false;
    for (const char *p = picture; p && *p && *p != ';' && *p != '|'; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (*p == '#' || *p == '0') {
            ++places;
            if (fraction == 0) {
                value = value * 10 + places % 10;
            } else {
                double step = places % 10;
                for (int i = 0; i < fraction; ++i)
                    step /= 10;
                value += step;
                ++fraction;
            }
        } else if (*p == decimal && decimal) {
            ++fraction;
        }
    }
    return value;
}
