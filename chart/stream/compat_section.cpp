// The compatibility section of host and OLE streams: the chart in its older
// compact form (custom format strings, a settings record of 71 one-byte
// settings with item words, packed axis formats and limits, and eighteen
// text records), read back before the object records (sections.h).
//
// The settings are translated both ways between the chart's fields and
// their one-byte form: the chart kind, the 3D flags word's bits, the axes'
// flag bits, automatic limits, label rotation and scale kinds, the style
// number, the axes' label skips, widths, exponents, formats and limits, the
// six series entries of the older form (with copies into the first six
// series records) and, written only, the title's font, size and colour and
// the entries' fill.
#include <cstdlib>
#include <cstring>

#include "chart/data/data_sheet.h"
#include "chart/core/engine.h"
#include "chart/layout/series_records.h"
#include "chart/stream/chart_stream.h"
#include "chart/store/record_io.h"
#include "chart/stream/sections.h"
#include "chart/store/stored_objects.h"
#include "platform/base/check.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr uint32_t kFormatHead = 7; // index, 0, 0, 1, 0 before the string
constexpr uint32_t kFormatTail = 3;
constexpr uint32_t kSettingsOffset = 17;
constexpr uint32_t kItemWordsOffset = 88;
constexpr uint32_t kFormatsOffset = 106;
constexpr uint32_t kSettingKind = 27;
constexpr uint32_t kTextRecords = 18;
constexpr uint32_t kVersionWide = 20;
constexpr uint32_t kDefaultCurrencyString = 11190;

// Data-sheet items of the text records 0-17.
constexpr uint32_t kTextItems[kTextRecords] = {121, 122, 123, 124, 125, 126, 232, 236, 240,
                                               231, 235, 239, 211, 212, 213, 214, 215, 216};

// Packed-code fields.
constexpr uint32_t kCodeShift = 4;
constexpr uint32_t kParentheses = 0x200;
constexpr uint32_t kCustomString = 0x1000;
constexpr uint32_t kValueShift = 26;
constexpr uint32_t kCodeGeneral = 0x71;
constexpr uint32_t kCodeScientific = 1, kCodeCurrency = 2, kCodePercent = 3, kCodeThousands = 4;
constexpr uint32_t kCodeCustom = 7, kCodeDate = 8, kCodeTime = 9, kCodeNegativeCurrency = 10;
constexpr uint32_t kCurrencyTwelve = 12, kCurrencyTwelveCode = 63;

uint32_t MapCurrency(uint32_t c) {
    if (c == kCurrencyTwelve)
        return kCurrencyTwelveCode;
    return c > kCurrencyTwelve ? c - 1 : c;
}

int32_t UnmapCurrency(uint32_t v) {
    if (v == kCurrencyTwelveCode)
        return int32_t(kCurrencyTwelve);
    return v >= kCurrencyTwelve ? int32_t(v + 1) : int32_t(v);
}

int32_t DefaultCurrency() {
    char text[16] = "";
    chLoadResString(kDefaultCurrencyString, text, sizeof text);
    return int32_t(std::strtol(text, nullptr, 10));
}

// The string an axis format brings to the custom-format list, or null when
// the format takes no place in it: a format that is neither general nor a
// number, with a string of its own or a nonzero word behind its kind (a
// date or time sub-format, whose string counts as empty).
const char *ListedString(const ChtNumberFormat &f, const char *custom) {
    if (f.kind == CHT_NF_GENERAL || f.kind == CHT_NF_NUMBER)
        return nullptr;
    if (f.kind == CHT_NF_CUSTOM && custom[0])
        return custom;
    uint8_t bytes[CHT_NF_RECORD_BYTES];
    chEncodeNumberFormat(f, bytes);
    return chGet32(bytes + 1) != 0 ? "" : nullptr;
}

// The format strings of the section's 4030 records, the first four kept.
constexpr uint32_t kFormatSlots = 4;
struct FormatSlots {
    uint32_t count;
    char strings[kFormatSlots][CHT_CUSTOM_STRING_BYTES];
};

struct Section {
    ChtStream *stream;
    uint8_t buffer[CHT_RECORD_BUFFER_BYTES];
    int32_t Write(uint16_t type, uint32_t length) {
        KST_ASSERT(length <= CHT_RECORD_MAX_BODY);
        return chWriteRecord(stream, type, buffer, uint16_t(length));
    }
};

uint8_t StyleNumberByte(const ChtInstance *chart) { return chart->variant < 255 ? uint8_t(chart->variant) : 0; }

// Bits the settings translate. The 3D flags word (the chart's option word):
constexpr uint16_t kOption3D = 0x0003;
constexpr uint16_t kOptionBit2 = 0x0004;
constexpr uint16_t kOptionBit8 = 0x0100;
constexpr uint16_t kOptionBit9 = 0x0200;
constexpr uint16_t kOptionBit10 = 0x0400;
constexpr uint16_t kOptionBit11 = 0x0800;
constexpr uint32_t kOptionHighShift = 13; // bits 13-14
// The chart flags word (the style word).
constexpr uint16_t kStyleBit11 = 0x0800;
// An axis's flag word (its part flags, flag byte 1 of its record), flag
// byte 2 (its automatic bits) and flag byte 3 (its layout bits); scale
// kinds.
constexpr uint8_t kAxisWordBit2 = 0x04, kAxisWordBit3 = 0x08;
constexpr uint8_t kAxisByte2Bit5 = 0x20, kAxisByte2Bit6 = 0x40;
constexpr uint8_t kAxisByte3Bit0 = 0x01, kAxisByte3Bit1 = 0x02, kAxisByte3Bit2 = 0x04;
constexpr uint8_t kAutoMaximum = 0x01, kAutoMinimum = 0x02;
constexpr uint8_t kScaleCategory = 0x01, kScalePercent = 0x02, kScaleLog = 0x04;
constexpr uint8_t kPresenceChart = 0x10;
constexpr uint8_t kSettingAll = 255;
// The data table's block (grid 2) and the chart's recompute flags.
constexpr uint32_t kGridDataTable = 0;
constexpr uint32_t kGridFlags = 2, kGridWord = 4, kGridPosition = 30; // x, y, width, height
constexpr uint16_t kTwoThirds = 0x5555, kOneThird = 0x2AAA;
constexpr uint8_t kLayoutRecompute = 0x0F;

void SetBits(uint8_t *place, uint8_t bits, bool on) { *place = on ? uint8_t(*place | bits) : uint8_t(*place & ~bits); }

uint8_t *AxisWord(ChtInstance *chart, int axis) { return &chart->axes[axis].layout.text_shown; }
uint8_t *AxisByte2(ChtInstance *chart, int axis) { return &chart->axes[axis].scale.auto_flags; }
void SetLayoutBits(ChtInstance *chart, int axis, uint8_t bits, bool on) {
    uint8_t layout = chAxisLayoutBits(chart->axes[axis]);
    SetBits(&layout, bits, on);
    chSetAxisLayoutBits(chart->axes[axis], layout);
}
void SetBits16(uint16_t *place, uint16_t bits, bool on) {
    *place = on ? uint16_t(*place | bits) : uint16_t(*place & ~bits);
}

// Settings 0-2, 22-24 and 68-70: the font, size and colour of the title's
// three text styles, for readers of the older form (a load skips them).
constexpr double kSizeSteps[] = {9, 10, 12, 14, 18, 24, 36}; // points
constexpr uint8_t kDefaultSizeCodes[3] = {5, 2, 1};
constexpr uint8_t kMostSizeCode = 8;
constexpr uint8_t kPlainFontCode = 5;

uintptr_t Element(WSMStylePool *pool, uint16_t style, int16_t element) {
    uintptr_t value = 0;
    WSMSElemQuery(pool, style, element, &value);
    return value;
}

void TitleSettings(ChtInstance *chart, uint8_t *settings) {
    WSMStylePool *pool = chart->style_pool;
    if (!pool || !chart->styles_created)
        return;
    for (int i = 0; i < 3; ++i) {
        const uint16_t style = chart->styles.title_text[i];
        const uint8_t font =
            uint8_t(1 + (Element(pool, style, SE_TEXT_ITALIC) ? 2 : 0) + (Element(pool, style, SE_TEXT_BOLD) ? 1 : 0) +
                    (Element(pool, style, SE_TEXT_FONT) == 0 ? 4 : 0));
        settings[i] = i < 2 && font == kPlainFontCode ? 0 : font;
        const double points = double(Element(pool, style, SE_TEXT_SIZE));
        uint8_t size = 1;
        for (double step : kSizeSteps)
            if (step < points)
                ++size;
        if (size > kMostSizeCode)
            size = kMostSizeCode;
        settings[22 + i] = size == kDefaultSizeCodes[i] ? 0 : size;
        const uintptr_t colour = Element(pool, style, SE_TEXT_COLOR);
        settings[68 + i] = colour == 1 ? 0 : uint8_t(colour);
    }
}

// The series entries of the older form: settings 3-8 (entry 0 in setting
// 3, entries 1-5 in 4-8), 10-15, 43-48, 49-54 and 55-60.
constexpr uint32_t kSettingEntry0Colour = 3, kSettingEntryColour = 4, kSettingEntryFill = 10;
constexpr uint32_t kSettingEntryAxis = 43, kSettingEntryLabels = 49, kSettingEntryValue = 55;
constexpr uint8_t kNoColourSetting = 254;
constexpr uint8_t kLabelCodeArea = 4;
constexpr uint8_t kLabelBit1 = 0x02, kLabelBit2 = 0x04; // the entry's label code
constexpr uint16_t kStyleBit5 = 0x0020, kStyleBit8 = 0x0100;
// The series flag byte: the drawing bits live in the series' first
// attribute byte, the others in its flags.
constexpr uint8_t kSeriesSettingsBits = 0x37;

uint32_t ColourSetting(int k) { return k == 0 ? kSettingEntry0Colour : kSettingEntryColour + uint32_t(k) - 1; }

void LegacySettings(ChtInstance *chart, uint8_t *settings) {
    WSMStylePool *pool = chart->styles_created ? chart->style_pool : nullptr;
    settings[9] = 0;
    std::memset(settings + 16, 0, 6);
    for (int k = 0; k < CHT_LEGACY_SERIES; ++k) {
        const ChtLegacySeries &e = chart->legacy_series[k];
        uint8_t colour = 0;
        if (e.options & CHT_LEGACY_NO_COLOUR) {
            colour = kNoColourSetting;
        } else if (pool) {
            const uintptr_t value = Element(pool, e.styles[0], SE_FILL_FG_COLOR);
            colour = value == uintptr_t(k + 2) ? 0 : uint8_t(value);
        }
        settings[ColourSetting(k)] = colour;
        settings[kSettingEntryFill + k] = pool ? uint8_t(Element(pool, e.styles[1], SE_FILL_PATTERN)) : 0;
        settings[kSettingEntryAxis + k] = (e.options & CHT_LEGACY_OPTION_BIT0) ? 2 : 1;
        uint8_t labels = kLabelCodeArea;
        if (!(e.mode & CHT_LEGACY_PICTURE)) {
            const bool bit1 = e.options & kLabelBit1, bit2 = e.options & kLabelBit2;
            labels = bit2 ? (bit1 ? 0 : 2) : (bit1 ? 1 : 3);
        }
        settings[kSettingEntryLabels + k] = labels;
        settings[kSettingEntryValue + k] = e.value;
    }
}

// The series record k's flag byte from an entry's option byte: the
// drawing bits go to its first attribute byte, the others (with the second
// axis bit, which both hold) to its flags.
void SetSeriesFlagByte(ChtSeriesRecord *series, uint8_t byte) {
    series->flags = uint8_t(byte & ~(kSeriesSettingsBits & ~CHT_LEGACY_OPTION_BIT0));
    series->attrs[0] = uint8_t((series->attrs[0] & ~kSeriesSettingsBits) | (byte & kSeriesSettingsBits));
}

// Settings 3-8: style-word bit 8 from setting 3, the entries' no-colour bits.
void ApplyLegacyColours(ChtInstance *chart, const uint8_t *settings) {
    SetBits16(&chart->style_flags, kStyleBit8, settings[kSettingEntry0Colour] != 0);
    for (int k = 0; k < CHT_LEGACY_SERIES; ++k)
        if (settings[ColourSetting(k)] == kNoColourSetting)
            chart->legacy_series[k].options |= CHT_LEGACY_NO_COLOUR;
}

// Setting 27's type codes of the entries and of the first six series: line
// and scatter charts 1; mixed charts 2 for the first three, 1 for the
// others; every other kind 2; mode bit 2 kept.
void ApplyLegacyTypeCodes(ChtInstance *chart) {
    for (int k = 0; k < CHT_LEGACY_SERIES; ++k) {
        uint8_t code = 2;
        if (chart->kind == CHT_KIND_LINES || chart->kind == CHT_KIND_SCATTER)
            code = 1;
        else if (chart->kind == CHT_KIND_MIXED)
            code = k < 3 ? 2 : 1;
        ChtLegacySeries &e = chart->legacy_series[k];
        e.mode = uint8_t((e.mode & CHT_LEGACY_PICTURE) | code);
        if (ChtSeriesRecord *series = chSeriesAt(chart, k))
            series->plot_kind = uint8_t((series->plot_kind & CHT_LEGACY_PICTURE) | code);
    }
}

// Settings 43-60.
void ApplyLegacyEntries(ChtInstance *chart, const uint8_t *settings) {
    for (int k = 0; k < CHT_LEGACY_SERIES; ++k) {
        ChtLegacySeries &e = chart->legacy_series[k];
        if (settings[kSettingEntryAxis + k] == 2)
            e.options |= CHT_LEGACY_OPTION_BIT0;
        if (ChtSeriesRecord *series = chSeriesAt(chart, k)) {
            const uint8_t bit = e.options & CHT_LEGACY_OPTION_BIT0;
            series->flags = uint8_t((series->flags & ~CHT_LEGACY_OPTION_BIT0) | bit);
            series->attrs[0] = uint8_t((series->attrs[0] & ~CHT_LEGACY_OPTION_BIT0) | bit);
        }
    }
    for (int k = 0; k < CHT_LEGACY_SERIES; ++k) {
        ChtLegacySeries &e = chart->legacy_series[k];
        const uint8_t v = settings[kSettingEntryLabels + k];
        if (v == kLabelCodeArea) {
            e.mode |= CHT_LEGACY_PICTURE;
            SetBits16(&chart->style_flags, kStyleBit5, true);
        } else {
            e.mode &= uint8_t(~CHT_LEGACY_PICTURE);
            e.options |= kLabelBit1 | kLabelBit2;
            if (v == 1)
                e.options &= uint8_t(~kLabelBit2);
            else if (v == 2)
                e.options &= uint8_t(~kLabelBit1);
            else if (v == 3)
                e.options &= uint8_t(~(kLabelBit1 | kLabelBit2));
        }
        if (ChtSeriesRecord *series = chSeriesAt(chart, k)) {
            series->plot_kind = e.mode;
            SetSeriesFlagByte(series, e.options);
        }
    }
    for (int k = 0; k < CHT_LEGACY_SERIES; ++k) {
        chart->legacy_series[k].value = settings[kSettingEntryValue + k];
        if (ChtSeriesRecord *series = chSeriesAt(chart, k)) {
            series->label_place = settings[kSettingEntryValue + k];
            series->show_labels |= 0x01;
        }
    }
}

// Settings 25-42 and 61-66 from the chart's fields (the written column).
void TranslatedSettings(ChtInstance *chart, uint8_t *settings) {
    TitleSettings(chart, settings);
    LegacySettings(chart, settings);
    const uint16_t option = chart->option_word;
    const bool word0 = *AxisWord(chart, 0) & kAxisWordBit2;
    const bool word1 = *AxisWord(chart, 1) & kAxisWordBit2;
    settings[25] = uint8_t(word0 && word1 ? 3 : word1 ? 1 : word0 ? 2 : 0);
    settings[26] = uint8_t((option >> kOptionHighShift) & 3);
    for (int k = 0; k < 3; ++k) {
        const ChtAxisRecord &axis = chart->axes[k];
        const uint8_t flags3 = chAxisLayoutBits(axis);
        settings[28 + k] = (axis.scale.auto_flags & (kAutoMaximum | kAutoMinimum)) ? 0 : kSettingAll;
        settings[31 + k] = (flags3 & kAxisByte3Bit2) ? kSettingAll : 0;
        const uint8_t rotation = axis.layout.label_orientation;
        settings[34 + k] = rotation == 0 ? 0 : rotation == 2 ? 1 : kSettingAll;
        settings[37 + k] = (axis.scale.scale_kind & kScaleLog) ? 1 : 0;
        settings[40 + k] = (flags3 & kAxisByte3Bit1) ? kSettingAll : 0;
    }
    const bool bit9 = option & kOptionBit9, bit10 = option & kOptionBit10;
    settings[61] = uint8_t(bit9 && bit10 ? 2 : bit9 ? 0 : 1);
    settings[62] = (chAxisLayoutBits(chart->axes[0]) & kAxisByte3Bit0) ? 0 : 1;
    settings[63] = (option & kOptionBit8) ? 1 : 0;
    settings[64] =
        (chart->axes[1].scale.scale_kind & kScalePercent) && (chart->axes[2].scale.scale_kind & kScalePercent) ? 1 : 0;
    settings[65] = 0;
    settings[66] = uint8_t(option);
    settings[67] = 0;
}

// Setting 25: the axes' flag-word bit 2 and option bit 11.
void ApplyAxisWords(ChtInstance *chart, uint8_t value) {
    uint16_t &option = chart->option_word;
    switch (value) {
    case 0:
        for (int k = 0; k < 3; ++k)
            SetBits(AxisWord(chart, k), kAxisWordBit2 | kAxisWordBit3, false);
        SetBits16(&option, kOptionBit11, false);
        break;
    case 1:
    case 3:
        SetBits(AxisWord(chart, 0), kAxisWordBit2, value == 3);
        SetBits16(&option, kOptionBit11, true);
        SetBits(AxisWord(chart, 1), kAxisWordBit2, option & kOptionBit9);
        SetBits(AxisWord(chart, 2), kAxisWordBit2, option & kOptionBit10);
        break;
    case 2:
        SetBits(AxisWord(chart, 0), kAxisWordBit2, true);
        SetBits(AxisWord(chart, 1), kAxisWordBit2, false);
        SetBits(AxisWord(chart, 2), kAxisWordBit2, false);
        SetBits16(&option, kOptionBit11, false);
        break;
    default:
        break;
    }
}

// Settings 25-42 and 61-66 into the chart's fields (the applied column), in
// their order. The axis bytes kept here are those the axis records then
// overwrite, except in an old stream without them.
void ApplyTranslatedSettings(ChtInstance *chart, const uint8_t *settings) {
    uint16_t &option = chart->option_word;
    ApplyLegacyColours(chart, settings);
    ApplyAxisWords(chart, settings[25]);
    option = uint16_t((option & ~(3u << kOptionHighShift)) | (uint32_t(settings[26]) & 3) << kOptionHighShift);
    // 27: the chart kind (set by the caller) clears the 3D bits and sets the
    // type codes; axis 0 is a category axis unless the chart is a scatter
    // chart.
    option &= uint16_t(~kOption3D);
    ApplyLegacyTypeCodes(chart);
    SetBits(&chart->axes[0].scale.scale_kind, kScaleCategory, chart->kind != CHT_KIND_SCATTER);
    for (int k = 0; k < 3; ++k) {
        ChtAxisRecord &axis = chart->axes[k];
        SetBits(&axis.scale.auto_flags, kAutoMaximum | kAutoMinimum, settings[28 + k] == 0);
        SetLayoutBits(chart, k, kAxisByte3Bit2, settings[31 + k] != 0);
    }
    for (int k = 0; k < 3; ++k) {
        const uint8_t v = settings[34 + k];
        chart->axes[k].layout.label_orientation = v == 0 ? 0 : v == 1 ? 2 : 1;
    }
    for (int k = 0; k < 3; ++k)
        SetBits(&chart->axes[k].scale.scale_kind, kScaleLog, settings[37 + k] != 0);
    for (int k = 0; k < 3; ++k)
        SetLayoutBits(chart, k, kAxisByte3Bit1, settings[40 + k] != 0);
    ApplyLegacyEntries(chart, settings);
    // 61: option bits 9 and 10.
    option |= kOptionBit9 | kOptionBit10;
    if (settings[61] == 0)
        option &= uint16_t(~kOptionBit10);
    else if (settings[61] == 1)
        option &= uint16_t(~kOptionBit9);
    if (option & kOptionBit11) {
        SetBits(AxisWord(chart, 1), kAxisWordBit2, option & kOptionBit9);
        SetBits(AxisWord(chart, 2), kAxisWordBit2, option & kOptionBit10);
    }
    // 62: which way axis 0 stands (only without the 3D bits).
    if (!(option & kOption3D)) {
        const bool on = settings[62] == 0;
        SetBits(AxisByte2(chart, 0), kAxisByte2Bit6, on);
        SetLayoutBits(chart, 0, kAxisByte3Bit0, on);
        SetLayoutBits(chart, 1, kAxisByte3Bit0, !on);
        SetLayoutBits(chart, 2, kAxisByte3Bit0, !on);
    }
    SetBits16(&option, kOptionBit8, settings[63] != 0);
    SetBits(&chart->axes[1].scale.scale_kind, kScalePercent, settings[64] != 0);
    SetBits(&chart->axes[2].scale.scale_kind, kScalePercent, settings[64] != 0);
    // 66: the option word's low byte.
    option = uint16_t((option & 0xFF00) | settings[66]);
    if (option & kOption3D) {
        if ((option & kOption3D) == 0x0001)
            SetBits16(&chart->style_flags, kStyleBit11, true);
        SetBits(AxisByte2(chart, 0), kAxisByte2Bit6, true);
        SetLayoutBits(chart, 0, kAxisByte3Bit0, true);
        for (int k = 1; k < 3; ++k) {
            SetBits(AxisByte2(chart, k), kAxisByte2Bit5, true);
            SetLayoutBits(chart, k, kAxisByte3Bit0, false);
        }
        SetBits(&chart->frame_flags, kPresenceChart, settings[66] < 16);
    }
}

int32_t WriteSettings(Section &s, ChtInstance *chart, ChtStoredObjects *stored, const uint32_t custom[3]) {
    uint8_t *b = s.buffer + 4;
    const uint32_t radar = chRadarAxisCount(chart, 0);
    const uint32_t length = kFormatsOffset + 4 * (3 + radar) + 6 * 8;
    std::memset(b, 0, length);
    b[0] = StyleNumberByte(chart);
    std::memcpy(b + kSettingsOffset, stored->settings, CHT_COMPAT_SETTINGS);
    TranslatedSettings(chart, b + kSettingsOffset);
    b[kSettingsOffset + kSettingKind] = chart->kind;
    uint16_t words[CHT_COMPAT_ITEM_WORDS];
    std::memcpy(words, stored->item_words, sizeof words);
    words[0] = chart->axes[0].layout.user_label_skip;
    for (int i = 0; i < 3; ++i) {
        words[1 + i] = chart->axes[i].layout.label_char_width;
        words[6 + i] = uint16_t(chart->axes[i].scale.user_exponent);
    }
    words[4] = chart->variant >= 255 ? uint16_t(chart->variant - 255) : 0;
    words[5] = 0;
    for (uint32_t i = 0; i < CHT_COMPAT_ITEM_WORDS; ++i)
        chPut16(b + kItemWordsOffset + 2 * i, words[i]);
    for (uint32_t i = 0; i < 3; ++i)
        chPut32(b + kFormatsOffset + 4 * i, chPackNumberFormat(chart->axes[i].scale.label_format, custom[i]));
    for (uint32_t i = 0; i < radar; ++i)
        chPut32(b + kFormatsOffset + 12 + 4 * i, stored->packed_formats[3 + i]);
    uint8_t *limits = b + kFormatsOffset + 4 * (3 + radar);
    for (int i = 0; i < 3; ++i) {
        chPutReal(limits + 8 * i, chart->axes[i].scale.user_minimum);
        chPutReal(limits + 24 + 8 * i, chart->axes[i].scale.user_maximum);
    }
    return s.Write(CHT_REC_COMPAT_SETTINGS, length);
}

void ApplySettings(ChtInstance *chart, ChtStoredObjects *stored, const uint8_t *b, uint32_t length,
                   const FormatSlots &slots) {
    if (length < 1)
        return;
    chart->variant = b[0];
    if (length >= kSettingsOffset + CHT_COMPAT_SETTINGS) {
        std::memcpy(stored->settings, b + kSettingsOffset, CHT_COMPAT_SETTINGS);
        chart->kind = b[kSettingsOffset + kSettingKind];
        ApplyTranslatedSettings(chart, b + kSettingsOffset);
    }
    if (length >= kItemWordsOffset + 2 * CHT_COMPAT_ITEM_WORDS) {
        for (uint32_t i = 0; i < CHT_COMPAT_ITEM_WORDS; ++i)
            stored->item_words[i] = chGet16(b + kItemWordsOffset + 2 * i);
        chart->axes[0].layout.user_label_skip = stored->item_words[0];
        for (int i = 0; i < 3; ++i) {
            chart->axes[i].layout.label_char_width = stored->item_words[1 + i];
            chart->axes[i].scale.user_exponent = int16_t(stored->item_words[6 + i]);
        }
        if (stored->item_words[4] && chart->variant == 0)
            chart->variant = uint16_t(stored->item_words[4] + 255);
    }
    const uint32_t radar = chart->kind == CHT_KIND_RADAR ? stored->radar_axis_count : 0;
    for (uint32_t i = 0; i < 3 + radar; ++i) {
        if (length < kFormatsOffset + 4 * i + 4)
            break;
        const uint32_t code = chGet32(b + kFormatsOffset + 4 * i);
        stored->packed_formats[i] = code;
        if (i >= 3)
            continue;
        chUnpackNumberFormat(code, &chart->axes[i].scale.label_format);
        // A custom string from the kept slot the code names (none: no string).
        char *custom = stored->custom_strings[i];
        custom[0] = 0;
        const uint32_t slot = (code >> kValueShift) & 0x0F;
        const bool names_string = ((code >> kCodeShift) & 0x0F) == kCodeCustom &&
                                  ((code & 0x0F) == 2 || ((code & 0x0F) == 1 && (code & kCustomString)));
        if (names_string && slot < slots.count)
            std::memcpy(custom, slots.strings[slot], CHT_CUSTOM_STRING_BYTES);
    }
    const uint32_t at = kFormatsOffset + 4 * (3 + radar);
    const uint32_t step = stored->version < kVersionWide ? 10 : 8;
    for (int i = 0; i < 6; ++i) {
        if (length < at + step * uint32_t(i) + 8)
            break;
        const double value = chGetReal(b + at + step * uint32_t(i));
        if (i < 3)
            chart->axes[i].scale.user_minimum = value;
        else
            chart->axes[i - 3].scale.user_maximum = value;
    }
    // Scatter and combination charts have no 3D bits; a chart with depth
    // but not true 3D sets the style word's bit 11.
    if (chart->kind == CHT_KIND_SCATTER || chart->kind == CHT_KIND_COMBINATION)
        chart->option_word &= uint16_t(~kOption3D);
    if ((chart->option_word & kOption3D) == 0x0001)
        SetBits16(&chart->style_flags, kStyleBit11, true);
    // Option bit 2: the data table takes the lower third of the chart frame
    // (the frame's first rectangle), the chart the upper two thirds.
    if (chart->option_word & kOptionBit2) {
        uint8_t *grid = stored->grids[kGridDataTable];
        chPut16(grid + kGridFlags, 0xFFFF);
        chPut16(grid + kGridWord, 0xF000);
        chPut16(grid + kGridPosition, uint16_t(chart->frame_origin.x));
        chPut16(grid + kGridPosition + 2, kTwoThirds);
        chPut16(grid + kGridPosition + 4, uint16_t(chart->frame_extent.x));
        chPut16(grid + kGridPosition + 6, kOneThird);
        chart->frame_extent.y = kTwoThirds;
    }
    chart->layout_flags |= kLayoutRecompute;
}

void ApplyText(ChtInstance *chart, const ChtStoredObjects *stored, const uint8_t *b, uint32_t length) {
    if (length < 2 || b[1] >= kTextRecords)
        return;
    char text[CHT_SHEET_MAX_TEXT + 1] = "";
    if (length > 2)
        chGetRecordText(b + 2, length - 2, stored->version >= kVersionWide, text, sizeof text);
    chSheetSetCellText(chart->data_sheet, kTextItems[b[1]], 0, text, 1);
}

} // namespace

uint32_t chPackNumberFormat(const ChtNumberFormat &f, uint32_t custom_index) {
    uint32_t code = 0;
    switch (f.kind) {
    case CHT_NF_GENERAL:
        code = kCodeGeneral;
        break;
    case CHT_NF_NUMBER: {
        uint32_t kind_code = 0, value = 0;
        if (f.sub > 0) {
            kind_code = kCodeCurrency;
            value = MapCurrency(uint32_t(f.sub));
        } else if (f.sub < 0) {
            kind_code = kCodeNegativeCurrency;
            value = MapCurrency(uint32_t(-f.sub));
        } else if (f.thousands) {
            kind_code = kCodeThousands;
        } else if (f.scientific) {
            kind_code = kCodeScientific;
        } else if (f.percent) {
            kind_code = kCodePercent;
        }
        code = (uint32_t(f.decimals) & 0x0F) | kind_code << kCodeShift | (value & 0x3F) << kValueShift;
        break;
    }
    case CHT_NF_DATE:
        code = kCodeDate << kCodeShift | (uint32_t(f.sub) & 0x3F) << kValueShift;
        break;
    case CHT_NF_TIME:
        code = kCodeTime << kCodeShift | (uint32_t(f.sub) & 0x3F) << kValueShift;
        break;
    default:
        code = 1 | kCodeCustom << kCodeShift | kCustomString | (custom_index & 0x0F) << kValueShift;
        break;
    }
    if (f.parentheses)
        code |= kParentheses;
    return code;
}

void chUnpackNumberFormat(uint32_t code, ChtNumberFormat *f) {
    *f = ChtNumberFormat{};
    const uint32_t k = (code >> kCodeShift) & 0x0F, b = code & 0x0F, v = code >> kValueShift;
    if (k == kCodeCustom) {
        if (b == 1 && (code & kCustomString))
            f->kind = CHT_NF_CUSTOM;
        else if (b == 2)
            f->kind = CHT_NF_DATE;
    } else if (k == kCodeDate || k == kCodeTime) {
        f->kind = k == kCodeDate ? CHT_NF_DATE : CHT_NF_TIME;
        f->sub = int16_t(v);
        f->decimals = int16_t(b);
    } else {
        f->kind = CHT_NF_NUMBER;
        f->decimals = int16_t(b);
        if (k == kCodeScientific)
            f->scientific = 1;
        else if (k == kCodePercent)
            f->percent = 1;
        else if (k == kCodeThousands)
            f->thousands = 1;
        else if (k == kCodeCurrency)
            f->sub = int16_t(UnmapCurrency(v) ? UnmapCurrency(v) : DefaultCurrency());
        else if (k == kCodeNegativeCurrency)
            f->sub = int16_t(-UnmapCurrency(v));
    }
    if (code & kParentheses)
        f->parentheses = 1;
}

int32_t chWriteCompatSection(ChtStream *stream, ChtInstance *chart) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored)
        return CHT_STREAM_NO_MEMORY;
    auto *s = static_cast<Section *>(chMEM_ALLOC(sizeof(Section)));
    if (!s)
        return CHT_STREAM_NO_MEMORY;
    s->stream = stream;
    ChtChartScope scope(chart);
    uint8_t *b = s->buffer + 4;
    // The custom-format list: the axes' listed formats in axis order; a
    // custom format refers to the first entry with its string.
    uint32_t custom[3] = {};
    const char *listed[3] = {};
    uint32_t count = 0;
    int32_t result = 0;
    for (uint32_t i = 0; i < 3 && result == 0; ++i) {
        const char *string = ListedString(chart->axes[i].scale.label_format, stored->custom_strings[i]);
        if (!string)
            continue;
        listed[count] = string;
        custom[i] = count;
        for (uint32_t k = 0; k < count; ++k)
            if (std::strcmp(listed[k], string) == 0) {
                custom[i] = k;
                break;
            }
        const uint8_t head[kFormatHead] = {uint8_t(count), 0, 0, 0, 0, 1, 0};
        const uint32_t size = uint32_t(std::strlen(string));
        KST_ASSERT(kFormatHead + size + 1 + kFormatTail <= CHT_RECORD_MAX_BODY);
        std::memcpy(b, head, kFormatHead);
        std::memcpy(b + kFormatHead, string, size + 1);
        std::memset(b + kFormatHead + size + 1, 0, kFormatTail);
        result = s->Write(CHT_REC_COMPAT_FORMAT, kFormatHead + size + 1 + kFormatTail);
        ++count;
    }
    if (result == 0)
        result = s->Write(CHT_REC_SECTION_END, 0);
    if (result == 0)
        result = WriteSettings(*s, chart, stored, custom);
    char text[CHT_SHEET_MAX_TEXT + 1];
    for (uint32_t i = 0; i < kTextRecords && result == 0; ++i) {
        b[0] = StyleNumberByte(chart);
        b[1] = uint8_t(i);
        uint32_t length = 2;
        if (chSheetGetCellText(chart->data_sheet, kTextItems[i], 0, text, sizeof text, 1) && text[0])
            length += chPutRecordText(b + 2, CHT_RECORD_MAX_BODY - 2, text);
        result = s->Write(CHT_REC_COMPAT_TEXT, length);
    }
    if (result == 0)
        result = s->Write(CHT_REC_SECTION_END, 0);
    chMEM_FREE(s);
    return result;
}

int32_t chReadCompatSection(ChtStream *stream, ChtInstance *chart, uint8_t *buffer) {
    ChtStoredObjects *stored = chStoredObjects(chart);
    if (!stored)
        return CHT_STREAM_NO_MEMORY;
    ChtChartScope scope(chart);
    uint16_t length = 0, type = 0;
    int32_t result = chReadRecord(stream, buffer, CHT_RECORD_BUFFER_BYTES, &length, &type);
    if (result != 0)
        return result;
    // The custom-format strings come first, up to a section end; the first
    // four are kept, each read within its record.
    FormatSlots slots = {};
    if (type != CHT_REC_COMPAT_SETTINGS) {
        while (type != CHT_REC_SECTION_END) {
            if (slots.count < kFormatSlots) {
                char *out = slots.strings[slots.count++];
                uint32_t n = 0;
                for (uint32_t at = kFormatHead; at < length && buffer[4 + at] && n + 1 < CHT_CUSTOM_STRING_BYTES; ++at)
                    out[n++] = char(buffer[4 + at]);
                out[n] = 0;
            }
            result = chReadRecord(stream, buffer, CHT_RECORD_BUFFER_BYTES, &length, &type);
            if (result != 0)
                return result;
        }
        result = chReadRecord(stream, buffer, CHT_RECORD_BUFFER_BYTES, &length, &type);
        if (result != 0)
            return result;
    }
    ApplySettings(chart, stored, buffer + 4, length, slots);
    for (;;) {
        result = chReadRecord(stream, buffer, CHT_RECORD_BUFFER_BYTES, &length, &type);
        if (result != 0)
            return result;
        if (type == CHT_REC_SECTION_END)
            return 0;
        ApplyText(chart, stored, buffer + 4, length);
    }
}
