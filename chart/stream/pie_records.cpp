// The pie set's records of the object section (sections.h): the settings
// (10300), the label settings (10320), one record per entry of the slice
// label, slice option and pie option lists (10302, 10322, 10308), and the
// default other-slice text (10306).
#include <cstring>

#include "chart/core/data_items.h"
#include "chart/data/data_sheet.h"
#include "chart/core/engine.h"
#include "chart/layout/pie_set.h"
#include "chart/store/record_io.h"
#include "chart/stream/sections.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr uint32_t kSetBody = 24;
constexpr uint32_t kSetShortBody = 9; // records this long or shorter: one label style for all three
constexpr uint32_t kLabelsBody = 5;
constexpr uint32_t kSliceLabelBody = 6;
constexpr uint32_t kSliceLabelShortBody = 4;
constexpr uint32_t kSliceOptionBody = 11;
constexpr uint32_t kPieOptionBody = 3;
// Byte 6 of the settings record: the slices run counterclockwise (1) or not (2).
constexpr uint8_t kCounterclockwise = 1, kClockwise = 2;
// Byte 21: the 4-bit option value, and the set's flag 0x200 in bit 4.
constexpr uint8_t kOptionValueMask = 0x0F, kJoinsBit = 0x10;
// What a style file keeps of the chart's: the pie option byte's bit 7, the
// flags' bit 4.
constexpr uint8_t kOptionByteKept = 0x80;
constexpr uint32_t kFlagsKept = CHT_PIE_NAMES_PER_PIE;
// The label angle in degrees against the set's shadow size code.
constexpr uint8_t kAngles[3] = {60, 45, 30};
constexpr uint8_t kAngleLow = 38, kAngleHigh = 52;
// A slice label entry's flag: it carries a value (the label distance).
constexpr uint8_t kHasValue = 0x04;
constexpr uint32_t kPieOwnOther = CHT_PIE_OPT_OWN_OTHER;
constexpr uint32_t kTextBytes = CHT_SHEET_MAX_TEXT + 1;

int16_t Signed8(uint8_t b) { return int16_t(int8_t(b)); }

// A style number from a record into place, only while the chart's styles
// are set up (the destination keeps its value otherwise).
void TakeStyle(const ChtInstance *chart, uint16_t *place, const uint8_t *p) {
    if (chart->styles_created)
        *place = chGet16(p);
}

void ReadSet(ChtInstance *chart, ChtPieSet *set, const uint8_t *b, uint16_t length, int32_t style_file) {
    if (length >= 2)
        set->value2 = int16_t(chGet16(b));
    if (length >= 4)
        TakeStyle(chart, &set->edge_style, b + 2);
    if (length >= 6)
        TakeStyle(chart, &set->label_styles[0], b + 4);
    if (length > 6)
        set->flags =
            b[6] == kCounterclockwise ? set->flags | CHT_PIE_COUNTERCLOCKWISE : set->flags & ~CHT_PIE_COUNTERCLOCKWISE;
    if (length > 7)
        chart->pie_label_flags =
            style_file ? uint8_t((b[7] & ~kOptionByteKept) | (chart->pie_label_flags & kOptionByteKept)) : b[7];
    if (length > 8)
        set->value3 = b[8];
    if (length <= kSetShortBody) {
        set->label_styles[1] = set->label_styles[2] = set->label_styles[0];
        return;
    }
    set->value1 = b[9];
    if (length >= 12) {
        const uint32_t low = chGet16(b + 10);
        set->flags = style_file ? (set->flags & ~0xFFFFu) | (low & ~kFlagsKept) | (set->flags & kFlagsKept)
                                : (set->flags & ~0xFFFFu) | low;
    }
    if (length >= 14)
        TakeStyle(chart, &set->label_styles[1], b + 12);
    if (length >= 16)
        TakeStyle(chart, &set->label_styles[2], b + 14);
    if (length >= 18)
        TakeStyle(chart, &set->title_styles[0], b + 16);
    if (length >= 20)
        TakeStyle(chart, &set->title_styles[1], b + 18);
    if (length > 20)
        set->slice_limit = b[20];
    if (length > 21) {
        set->option_value = uint8_t(b[21] & kOptionValueMask);
        set->flags = (b[21] & kJoinsBit) ? set->flags | CHT_PIE_PERCENT_JOINS : set->flags & ~CHT_PIE_PERCENT_JOINS;
    }
    if (length >= kSetBody)
        set->flags |= uint32_t(chGet16(b + 22)) << 16;
}

void ReadLabels(ChtPieSet *set, const uint8_t *b, uint16_t length) {
    if (length > 0)
        set->count_value = b[0];
    if (length > 1)
        set->label_byte = b[1];
    if (length > 2)
        set->shadow_size = b[2] < kAngleLow ? 2 : b[2] <= kAngleHigh ? 1 : 0;
    if (length >= kLabelsBody)
        set->label_distance = int16_t(chGet16(b + 3));
}

// The list entries: a key or pie number outside the chart's pies and slices
// names no entry and is passed over; only no memory ends the section.
int32_t Listed(int32_t result) { return result == CHT_PIE_NO_MEMORY ? result : 0; }

int32_t ReadSliceLabel(ChtPieSet *set, const uint8_t *b, uint16_t length) {
    if (length < kSliceLabelShortBody)
        return 0;
    const int16_t slice = int16_t(chGet16(b));
    const int16_t value = int16_t(chGet16(b + 2));
    int16_t pie = CHT_PIE_EVERY;
    uint8_t flags = value > 0 ? kHasValue : 0;
    if (length >= kSliceLabelBody) {
        pie = Signed8(b[4]);
        flags = b[5];
    }
    return Listed(chSetSliceLabelOption(set, pie, slice, flags, -2, uint8_t(value)));
}

int32_t ReadSliceOption(const ChtInstance *chart, ChtPieSet *set, const uint8_t *b, uint16_t length) {
    if (length < kSliceOptionBody)
        return 0;
    const uint16_t flags = chGet16(b + 3);
    uint16_t values[3] = {};
    for (int k = 0; k < 3; ++k)
        TakeStyle(chart, &values[k], b + 5 + 2 * k);
    return Listed(chSetSliceOption(set, Signed8(b[2]), int16_t(chGet16(b)), flags, values));
}

int32_t ReadPieOption(ChtPieSet *set, const uint8_t *b, uint16_t length) {
    if (length < kPieOptionBody)
        return 0;
    const int16_t pie = Signed8(b[0]);
    const ChtPieOption *old = chPieOptionOf(set, pie);
    return Listed(chSetPieOption(set, pie, b[2], b[1], old ? old->value2 : 0));
}

int32_t ReadText(ChtInstance *chart, ChtPieSet *set, const uint8_t *b, uint16_t length) {
    if (length < 1)
        return 0;
    const int16_t pie = Signed8(b[0]);
    char text[kTextBytes];
    chGetRecordText(b + 1, length - 1u, true, text, sizeof text);
    if (pie == CHT_PIE_EVERY) {
        chSheetSetCellText(chart->data_sheet, CHT_ITEM_PIE_OTHER_TEMPLATE, 0, text, 1);
        return 0;
    }
    if (pie < 0 || pie >= CHT_SERIES_COUNT)
        return 0;
    const ChtPieOption *old = chPieOptionOf(set, pie);
    const int32_t result = chSetPieOption(set, pie, kPieOwnOther, old ? old->value : 0, old ? old->value2 : 0);
    if (result != 0)
        return Listed(result);
    chSheetSetCellText(chart->data_sheet, CHT_ITEM_PIE_OWN_OTHER + uint32_t(pie), 0, text, 1);
    return 0;
}

template <class T> const T &Entry(const ChtArray &list, uint32_t i) {
    return *reinterpret_cast<const T *>(list.data + i * list.item_size);
}

} // namespace

int32_t chReadPieRecord(ChtInstance *chart, uint16_t type, const uint8_t *b, uint16_t length, int32_t style_file) {
    // The label settings, the lists and the texts belong to the chart, not
    // to its look: a style file leaves them.
    if (style_file && type != CHT_REC_PIE_SET)
        return 0;
    if (const int32_t made = chGetPieSet(chart); made != 0)
        return made;
    ChtPieSet *set = chPieSetOf(chart);
    switch (type) {
    case CHT_REC_PIE_SET:
        ReadSet(chart, set, b, length, style_file);
        return 0;
    case CHT_REC_PIE_SET_LABELS:
        ReadLabels(set, b, length);
        return 0;
    case CHT_REC_PIE_SLICE_LABEL:
        return ReadSliceLabel(set, b, length);
    case CHT_REC_PIE_SLICE_OPTION:
        return ReadSliceOption(chart, set, b, length);
    case CHT_REC_PIE_OPTION:
        return ReadPieOption(set, b, length);
    case CHT_REC_PIE_TEXT:
        return ReadText(chart, set, b, length);
    default:
        return 0;
    }
}

uint32_t chPieRecord(ChtInstance *chart, uint32_t index, uint8_t *b, uint32_t room, uint16_t *type) {
    const ChtPieSet *set = chPieSetOf(chart);
    if (!set || room < kSetBody)
        return 0;
    if (index == 0) {
        *type = CHT_REC_PIE_SET;
        chPut16(b, uint32_t(set->value2));
        chPut16(b + 2, set->edge_style);
        chPut16(b + 4, set->label_styles[0]);
        b[6] = (set->flags & CHT_PIE_COUNTERCLOCKWISE) ? kCounterclockwise : kClockwise;
        b[7] = chart->pie_label_flags;
        b[8] = uint8_t(set->value3);
        b[9] = uint8_t(set->value1);
        chPut16(b + 10, set->flags);
        chPut16(b + 12, set->label_styles[1]);
        chPut16(b + 14, set->label_styles[2]);
        chPut16(b + 16, set->title_styles[0]);
        chPut16(b + 18, set->title_styles[1]);
        b[20] = uint8_t(set->slice_limit);
        b[21] =
            uint8_t((set->option_value & kOptionValueMask) | ((set->flags & CHT_PIE_PERCENT_JOINS) ? kJoinsBit : 0));
        chPut16(b + 22, set->flags >> 16);
        return kSetBody;
    }
    if (index == 1) {
        *type = CHT_REC_PIE_SET_LABELS;
        b[0] = uint8_t(set->count_value);
        b[1] = set->label_byte;
        b[2] = set->shadow_size < 2 ? kAngles[set->shadow_size] : kAngles[2];
        chPut16(b + 3, uint32_t(set->label_distance));
        return kLabelsBody;
    }
    uint32_t i = index - 2;
    if (i < set->slice_labels.count) {
        const auto &e = Entry<ChtSliceLabelOption>(set->slice_labels, i);
        *type = CHT_REC_PIE_SLICE_LABEL;
        chPut16(b, uint16_t(e.slice));
        chPut16(b + 2, (e.flags & kHasValue) ? uint32_t(e.value) : 0xFFFFu);
        b[4] = uint8_t(e.pie);
        b[5] = uint8_t(e.flags);
        return kSliceLabelBody;
    }
    i -= set->slice_labels.count;
    if (i < set->slice_options.count) {
        const auto &e = Entry<ChtSliceOption>(set->slice_options, i);
        *type = CHT_REC_PIE_SLICE_OPTION;
        chPut16(b, uint16_t(e.slice));
        b[2] = uint8_t(e.pie);
        chPut16(b + 3, e.flags);
        for (int k = 0; k < 3; ++k)
            chPut16(b + 5 + 2 * k, e.values[k]);
        return kSliceOptionBody;
    }
    i -= set->slice_options.count;
    if (i < set->pie_options.count) {
        const auto &e = Entry<ChtPieOption>(set->pie_options, i);
        *type = CHT_REC_PIE_OPTION;
        b[0] = uint8_t(e.pie);
        b[1] = uint8_t(e.value);
        b[2] = uint8_t(e.flags);
        return kPieOptionBody;
    }
    if (i == set->pie_options.count) {
        // The default other-slice text only; a pie's own texts stay in the
        // sheet.
        *type = CHT_REC_PIE_TEXT;
        b[0] = uint8_t(CHT_PIE_EVERY);
        char text[kTextBytes] = "";
        chSheetGetCellText(chart->data_sheet, CHT_ITEM_PIE_OTHER_TEMPLATE, 0, text, sizeof text, 1);
        return 1 + chPutRecordText(b + 1, room - 1, text);
    }
    return 0;
}

void chSubscribePieStyles(ChtInstance *chart, WSMStylePool *pool) {
    const ChtPieSet *set = chPieSetOf(chart);
    if (!set || !pool)
        return;
    WSMSSubscribe(pool, set->edge_style, 1);
    for (uint16_t style : set->title_styles)
        WSMSSubscribe(pool, style, 1);
    for (uint16_t style : set->label_styles)
        WSMSSubscribe(pool, style, 1);
    for (uint32_t i = 0; i < set->slice_options.count; ++i) {
        const auto &e = Entry<ChtSliceOption>(set->slice_options, i);
        for (int k = 0; k < 3; ++k)
            if (e.flags & (1u << k))
                WSMSSubscribe(pool, e.values[k], 1);
    }
}
