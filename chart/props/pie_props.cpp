// The properties of a pie-kind chart's objects: the pie set's settings
// (start angle, direction, explosion, sorting, the grid of pies, scaling,
// label ranges, the 3D look, the slice limit and the other slice's text),
// the slice label placements, the title placements, the slice and pie
// selections and the visibility of labels, slices, pies and titles.
#include <algorithm>
#include <cstring>

#include "chart/core/data_items.h"
#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/data/data_sheet.h"
#include "chart/layout/pie_layout.h"
#include "chart/layout/pie_set.h"
#include "chart/model/designator.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/pie_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"

namespace {

constexpr int32_t kDegrees = 360;
constexpr int32_t kClockwise = 2, kCounterclockwise = 1; // SliceDirection
constexpr uint8_t kShadowNone = 1;
constexpr int32_t kSteepLight = 52, kShallowLight = 38; // LightAngle: above, at most
constexpr int32_t kLightAngles[3] = {60, 45, 30};       // by shadow size
constexpr uint8_t kBRangeShown = 0x01;
constexpr uint32_t kInsideBits = CHT_PIE_TEXT_INSIDE | CHT_PIE_VALUE_INSIDE | CHT_PIE_PERCENT_INSIDE;
constexpr int32_t kSelectionRefresh = 2; // refresh and re-check the selection
constexpr int32_t kKeepExplosion = -2;   // a slice label entry's explosion left as it is

struct Designated {
    uint32_t type, index, item;
};

Designated Decode(const ChtInstance *chart, uint32_t designator) {
    const uint32_t d = chPropDesignated(chart, designator);
    return {chDesignatorType(d), chDesignatorIndex(d), chDesignatorItem(d)};
}

// The pie settings of a pie chart whose settings are at hand; null
// otherwise, when the pie properties are not this file's to answer.
ChtPieSet *PieSetOfPieChart(ChtInstance *chart) {
    if (chGetPieSet(chart) != 0)
        return nullptr;
    ChtPieSet *set = chPieSetOf(chart);
    if (!set || chart->kind != CHT_KIND_PIE)
        return nullptr;
    return set;
}

bool IsLabelType(uint32_t type) { return type >= ChtObjPieTextLabels && type <= ChtObjPieLabels; }

// A label type's inside bits and its shown bit in the chart's label flags.
uint32_t InsideBitsOf(uint32_t type) {
    switch (type) {
    case ChtObjPieTextLabels:
        return CHT_PIE_TEXT_INSIDE;
    case ChtObjPieValueLabels:
        return CHT_PIE_VALUE_INSIDE;
    case ChtObjPiePercentLabels:
        return CHT_PIE_PERCENT_INSIDE;
    default:
        return kInsideBits;
    }
}
uint8_t ShownBitOf(uint32_t type) {
    switch (type) {
    case ChtObjPieTextLabels:
        return CHT_PIE_LABEL_TEXT;
    case ChtObjPieValueLabels:
        return CHT_PIE_LABEL_VALUE;
    case ChtObjPiePercentLabels:
        return CHT_PIE_LABEL_PERCENT;
    default:
        return CHT_PIE_LABEL_KINDS;
    }
}

// The sort property's values and the set's sort codes.
int32_t SortCodeOf(int32_t value) {
    switch (value) {
    case 1:
        return 3;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}
int32_t SortValueOf(uint32_t code) {
    static constexpr int32_t kValues[4] = {0, 2, 3, 1};
    return kValues[code & CHT_PIE_SORT_MASK];
}

// The title (index 0) or subtitle (1) bits: shown, below, placed by hand.
struct TitleBits {
    uint32_t shown, below, by_hand;
};
constexpr TitleBits kTitleBits[2] = {{CHT_PIE_TITLES, CHT_PIE_TITLES_BELOW, CHT_PIE_TITLES_CENTRED},
                                     {CHT_PIE_SUBTITLES, CHT_PIE_SUBTITLES_BELOW, CHT_PIE_SUBTITLES_CENTRED}};

void SetBits(uint32_t *flags, uint32_t bits, bool on) { *flags = on ? (*flags | bits) : (*flags & ~bits); }
void SetLabelBits(ChtInstance *chart, uint8_t bits, bool on) {
    chart->pie_label_flags = on ? uint8_t(chart->pie_label_flags | bits) : uint8_t(chart->pie_label_flags & ~bits);
}

// A row count made valid for the pies the chart shows (their number read
// from the series; none known yet: the count as given).
int32_t ValidRows(ChtInstance *chart, int32_t rows) {
    const int32_t pies = chPieCount(chart);
    return pies > 0 ? chValidPieRows(pies, rows) : rows;
}

// A pie number that names a pie of the chart: the first series' pie, or
// any series' on a chart of several pies.
bool RealPie(const ChtInstance *chart, uint32_t pie) {
    return pie < CHT_SERIES_COUNT && (pie == 0 || chIsMultiplePie(chart));
}

// The settings the records carry only as further values.
void KeepForStream(ChtPieSet *set) {
    set->value2 = set->start_angle;
    set->value3 = set->depth;
    set->value1 = set->explosion;
    set->option_value = uint8_t(set->shadow_placement & 0x0F);
    set->count_value = set->row_count;
    set->label_byte = uint8_t(set->elevation);
}

// The end of a change: the pies made and laid out again.
ChtPropStatus Relayout(ChtInstance *chart) {
    if (ChtPieSet *set = chPieSetOf(chart))
        KeepForStream(set);
    chMarkPiesStale(chart, CHT_PIE_STALE_ALL);
    return CHT_PROP_DONE;
}

// A selection property: changes no part of the picture.
ChtPropStatus Selected(ChtSetFlags *flags) {
    chPropQuiet(flags);
    flags->refresh = std::max(flags->refresh, kSelectionRefresh);
    return CHT_PROP_DONE;
}

ChtPropStatus SetVisible(ChtInstance *chart, ChtPieSet *set, const Designated &d, bool on) {
    if (IsLabelType(d.type)) {
        SetLabelBits(chart, ShownBitOf(d.type), on);
        if (on)
            chPaletteNotify(chart, CHT_PROP_VISIBLE);
        return Relayout(chart);
    }
    switch (d.type) {
    case ChtObjPieSlices: {
        const auto pie = int16_t(d.item), slice = int16_t(d.index);
        const int32_t rc = on ? chClearSliceLabelOption(set, pie, slice, CHT_SLICE_LBL_HIDDEN)
                              : chSetSliceLabelOption(set, pie, slice, CHT_SLICE_LBL_HIDDEN, kKeepExplosion, 0);
        return rc == 0 ? Relayout(chart) : CHT_PROP_BAD_VALUE;
    }
    case ChtObjPies: {
        const auto pie = int16_t(d.item);
        const int32_t rc =
            on ? chClearPieOption(set, pie, CHT_PIE_OPT_HIDDEN) : chSetPieOption(set, pie, CHT_PIE_OPT_HIDDEN, 0, 0);
        return rc == 0 ? Relayout(chart) : CHT_PROP_BAD_VALUE;
    }
    case ChtObjPieTitles:
        if (d.index > 1)
            return CHT_PROP_NOT_MINE;
        SetBits(&set->flags, kTitleBits[d.index].shown, on);
        return Relayout(chart);
    default:
        return CHT_PROP_NOT_MINE;
    }
}

ChtPropStatus GetVisible(ChtInstance *chart, ChtPieSet *set, const Designated &d, ChtPropRequest *request) {
    if (IsLabelType(d.type)) {
        const uint8_t bits = ShownBitOf(d.type);
        return chPropAnswer(request, (chart->pie_label_flags & bits) == bits ? 1 : 0);
    }
    switch (d.type) {
    case ChtObjPieSlices: {
        const ChtSliceLabelOption e = chMergedSliceLabel(set, int16_t(d.item), int16_t(d.index));
        return chPropAnswer(request, (e.flags & CHT_SLICE_LBL_HIDDEN) ? 0 : 1);
    }
    case ChtObjPies: {
        const ChtPieOption o = chMergedPieOption(set, int16_t(d.item));
        return chPropAnswer(request, (o.flags & CHT_PIE_OPT_HIDDEN) ? 0 : 1);
    }
    case ChtObjPieTitles:
        if (d.index > 1)
            return CHT_PROP_NOT_MINE;
        return chPropAnswer(request, (set->flags & kTitleBits[d.index].shown) ? 1 : 0);
    default:
        return CHT_PROP_NOT_MINE;
    }
}

} // namespace

ChtPropStatus chSetPieProperty(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               ChtSetFlags *flags) {
    (void)undo;
    ChtPieSet *set = PieSetOfPieChart(chart);
    if (!set)
        return CHT_PROP_NOT_MINE;
    const Designated d = Decode(chart, designator);
    const int32_t v = chPropShort(request);
    const bool on = v != 0;
    const bool several = chIsMultiplePie(chart);
    switch (request->id) {
    case CHT_PROP_START_ANGLE:
        set->start_angle = (v % kDegrees + kDegrees) % kDegrees;
        return Relayout(chart);
    case CHT_PROP_SLICE_DIRECTION:
        SetBits(&set->flags, CHT_PIE_COUNTERCLOCKWISE, v == kCounterclockwise);
        return Relayout(chart);
    case CHT_PROP_SLICE_EXPLOSION:
        chClearSliceExplosions(set);
        set->explosion = std::clamp(v, 0, 100);
        SetLabelBits(chart, CHT_PIE_LABELS_B_RANGE, false);
        if (set->explosion > 0)
            SetLabelBits(chart, kBRangeShown, true);
        return Relayout(chart);
    case CHT_PROP_SLICE_SORT:
        set->flags = (set->flags & ~CHT_PIE_SORT_MASK) | uint32_t(SortCodeOf(v));
        return Relayout(chart);
    case CHT_PROP_LAYOUT_IS_MANUAL:
        SetBits(&set->flags, CHT_PIE_MANUAL_ROWS, on);
        if (on)
            set->row_count = ValidRows(chart, set->row_count);
        return Relayout(chart);
    case CHT_PROP_LAYOUT_ROW_COUNT:
        if (!(set->flags & CHT_PIE_MANUAL_ROWS))
            return CHT_PROP_NOT_MINE;
        set->row_count = ValidRows(chart, v);
        return Relayout(chart);
    case CHT_PROP_PIES_SCALE_TYPE:
        set->flags &= ~(CHT_PIE_SCALE_AREA | CHT_PIE_SCALE_HEIGHT);
        if (several && v == 1)
            set->flags |= CHT_PIE_SCALE_AREA;
        else if (several && v == 2 && chPieThreeD(chart))
            set->flags |= CHT_PIE_SCALE_HEIGHT;
        return Relayout(chart);
    case CHT_PROP_USE_B_RANGE:
        if (several)
            return CHT_PROP_NOT_MINE;
        SetLabelBits(chart, CHT_PIE_LABELS_B_RANGE, on);
        return Relayout(chart);
    case CHT_PROP_USE_C_RANGE:
        if (several)
            return CHT_PROP_NOT_MINE;
        SetLabelBits(chart, CHT_PIE_LABELS_C_RANGE, on);
        return Relayout(chart);
    case CHT_PROP_USE_SEPARATE_LABEL_RANGES:
        if (!several)
            return CHT_PROP_NOT_MINE;
        SetBits(&set->flags, CHT_PIE_NAMES_PER_PIE, on);
        chPaletteNotify(chart, CHT_PROP_SELECTION_TYPE);
        return Relayout(chart);
    case CHT_PROP_PIE_TEXT_LABELS_SHOWN:
        SetLabelBits(chart, CHT_PIE_LABEL_TEXT, on);
        return Relayout(chart);
    case CHT_PROP_PIE_VALUE_LABELS_SHOWN:
        SetLabelBits(chart, CHT_PIE_LABEL_VALUE, on);
        return Relayout(chart);
    case CHT_PROP_PIE_PERCENT_LABELS_SHOWN:
        SetLabelBits(chart, CHT_PIE_LABEL_PERCENT, on);
        return Relayout(chart);
    case CHT_PROP_ELEVATION:
        set->elevation = std::clamp(v, 5, 90);
        return Relayout(chart);
    case CHT_PROP_SHADOW_PLACEMENT:
        set->shadow_placement = uint8_t(v);
        return Relayout(chart);
    case CHT_PROP_PIES_SHADOW_SIZE:
        set->shadow_size = uint8_t(v);
        return Relayout(chart);
    case CHT_PROP_DEPTH_PERCENT:
        set->depth = std::clamp(v, 5, 100);
        return Relayout(chart);
    case CHT_PROP_LIGHT_ANGLE:
        set->shadow_size = v > kSteepLight ? 0 : (v >= kShallowLight ? 1 : 2);
        return Relayout(chart);
    case CHT_PROP_EXPLODE_PERCENT:
        if (d.type != ChtObjPieSlices || !RealPie(chart, d.item))
            return CHT_PROP_NOT_MINE;
        return chSetSliceExplosion(set, int16_t(d.item), int16_t(d.index), v) == 0 ? Relayout(chart)
                                                                                   : CHT_PROP_BAD_VALUE;
    case CHT_PROP_SELECT_SLICE:
        if (!IsLabelType(d.type) && d.type != ChtObjPieSlices)
            return CHT_PROP_NOT_MINE;
        chart->selection[0] = uint16_t(v & 0xFF);
        return Selected(flags);
    case CHT_PROP_PIE_TITLES_PLACEMENT: {
        if (d.type != ChtObjPieTitles || d.index > 1)
            return CHT_PROP_NOT_MINE;
        const TitleBits &b = kTitleBits[d.index];
        switch (v) {
        case 0:
            set->flags &= ~(b.below | b.by_hand);
            break;
        case 1:
            set->flags = (set->flags | b.below) & ~b.by_hand;
            break;
        case 2:
            // Placing by hand is a doughnut's: its titles stand in the hole.
            if (!chIsDoughnutChart(chart))
                return CHT_PROP_BAD_VALUE;
            set->flags = (set->flags | b.by_hand) & ~b.below;
            break;
        default:
            return CHT_PROP_BAD_VALUE;
        }
        return Relayout(chart);
    }
    case CHT_PROP_SELECT_PIE_TITLE:
        if (d.type != ChtObjPieTitles)
            return CHT_PROP_NOT_MINE;
        chart->selection[0] = uint16_t(v & 0xFF);
        return Selected(flags);
    case CHT_PROP_SLICES_BEFORE_OTHER:
        set->slice_limit = std::clamp(v, 1, CHT_PIE_SLICE_LIMIT);
        return Relayout(chart);
    case CHT_PROP_OTHER_SLICE_TEXT: {
        if (d.item >= CHT_SERIES_COUNT)
            return CHT_PROP_NOT_MINE;
        char text[CHT_PIE_TEXT_MAX + 1];
        if (const ChtPropStatus s = chPropReadText(chart, request, text, sizeof text); s != CHT_PROP_DONE)
            return s;
        chSheetSetCellText(chart->data_sheet, CHT_ITEM_PIE_OWN_OTHER + d.item, 0, text, 1);
        if (chSetPieOption(set, int16_t(d.item), CHT_PIE_OPT_OWN_OTHER, 0, 0) == CHT_PIE_NO_MEMORY)
            return CHT_PROP_BAD_VALUE;
        return Relayout(chart);
    }
    case CHT_PROP_SELECT_PIE:
        chart->selection[1] = uint16_t(v & 0x1FFF);
        chPropQuiet(flags);
        flags->refresh = std::max(flags->refresh, kSelectionRefresh);
        chInvalidateAndRelayout(chart, 0);
        return Relayout(chart);
    case CHT_PROP_PIES_LABEL_PLACEMENT:
        if (!IsLabelType(d.type))
            return CHT_PROP_NOT_MINE;
        SetBits(&set->flags, InsideBitsOf(d.type), v == 1);
        return Relayout(chart);
    case CHT_PROP_VALUE_LABEL_PLACEMENT:
    case CHT_PROP_PERCENT_LABEL_PLACEMENT:
    case CHT_PROP_TEXT_LABEL_PLACEMENT: {
        const uint32_t bit = request->id == CHT_PROP_VALUE_LABEL_PLACEMENT     ? CHT_PIE_VALUE_INSIDE
                             : request->id == CHT_PROP_PERCENT_LABEL_PLACEMENT ? CHT_PIE_PERCENT_INSIDE
                                                                               : CHT_PIE_TEXT_INSIDE;
        SetBits(&set->flags, bit, v == 1);
        if (chart->palette_request)
            chPaletteNotify(chart, request->id);
        return Relayout(chart);
    }
    case CHT_PROP_VISIBLE:
        return SetVisible(chart, set, d, on);
    default:
        return CHT_PROP_NOT_MINE;
    }
}

ChtPropStatus chGetPieProperty(ChtInstance *chart, uint32_t designator, ChtPropRequest *request) {
    ChtPieSet *set = PieSetOfPieChart(chart);
    if (!set)
        return CHT_PROP_NOT_MINE;
    const Designated d = Decode(chart, designator);
    const bool several = chIsMultiplePie(chart);
    const bool three_d = chPieThreeD(chart);
    const uint8_t labels = chart->pie_label_flags;
    const uint32_t f = set->flags;
    switch (request->id) {
    case CHT_PROP_START_ANGLE:
        return chPropAnswer(request, set->start_angle);
    case CHT_PROP_SLICE_DIRECTION:
        return chPropAnswer(request, (f & CHT_PIE_COUNTERCLOCKWISE) ? kCounterclockwise : kClockwise);
    case CHT_PROP_SLICE_EXPLOSION:
        return chPropAnswer(request, set->explosion);
    case CHT_PROP_SLICE_SORT:
        return chPropAnswer(request, SortValueOf(f));
    case CHT_PROP_LAYOUT_IS_MANUAL:
        return chPropAnswer(request, (f & CHT_PIE_MANUAL_ROWS) ? 1 : 0);
    case CHT_PROP_LAYOUT_ROW_COUNT:
        return (f & CHT_PIE_MANUAL_ROWS) ? chPropAnswer(request, set->row_count) : CHT_PROP_NOT_MINE;
    case CHT_PROP_PIES_SCALE_TYPE:
        if (!several)
            return CHT_PROP_NOT_MINE;
        if (f & CHT_PIE_SCALE_AREA)
            return chPropAnswer(request, 1);
        return chPropAnswer(request, (three_d && (f & CHT_PIE_SCALE_HEIGHT)) ? 2 : 0);
    case CHT_PROP_USE_B_RANGE:
        if (several)
            return CHT_PROP_NOT_MINE;
        return chPropAnswer(request, (labels & CHT_PIE_LABELS_B_RANGE) == CHT_PIE_LABELS_B_RANGE ? 1 : 0);
    case CHT_PROP_USE_C_RANGE:
        return chPropAnswer(request, (labels & CHT_PIE_LABELS_C_RANGE) ? 1 : 0);
    case CHT_PROP_USE_SEPARATE_LABEL_RANGES:
        return several ? chPropAnswer(request, (f & CHT_PIE_NAMES_PER_PIE) ? 1 : 0) : CHT_PROP_NOT_MINE;
    case CHT_PROP_PIE_LABEL_RANGES: {
        const uint8_t b = labels & CHT_PIE_LABELS_B_RANGE;
        return chPropAnswer(request, b == 0 ? 0 : (b == 1 ? 1 : 2));
    }
    case CHT_PROP_PIE_TEXT_LABELS_SHOWN:
        return chPropAnswer(request, (labels & CHT_PIE_LABEL_TEXT) ? 1 : 0);
    case CHT_PROP_PIE_VALUE_LABELS_SHOWN:
        return chPropAnswer(request, (labels & CHT_PIE_LABEL_VALUE) ? 1 : 0);
    case CHT_PROP_PIE_PERCENT_LABELS_SHOWN:
        return chPropAnswer(request, (labels & CHT_PIE_LABEL_PERCENT) ? 1 : 0);
    case CHT_PROP_ELEVATION:
        return three_d ? chPropAnswer(request, set->elevation) : CHT_PROP_NOT_MINE;
    case CHT_PROP_SHADOW_PLACEMENT:
        return three_d ? chPropAnswer(request, set->shadow_placement) : CHT_PROP_NOT_MINE;
    case CHT_PROP_PIES_SHADOW_SIZE:
        return three_d && set->shadow_placement != kShadowNone ? chPropAnswer(request, set->shadow_size)
                                                               : CHT_PROP_NOT_MINE;
    case CHT_PROP_DEPTH_PERCENT:
        return three_d ? chPropAnswer(request, set->depth) : CHT_PROP_NOT_MINE;
    case CHT_PROP_LIGHT_ANGLE:
        if (!three_d || set->shadow_placement == kShadowNone)
            return CHT_PROP_NOT_MINE;
        return chPropAnswer(request, kLightAngles[std::min<uint32_t>(set->shadow_size, 2)]);
    case CHT_PROP_EXPLODE_PERCENT: {
        const int32_t own = d.type == ChtObjPieSlices ? chSliceExplosionOf(set, int16_t(d.item), int16_t(d.index)) : -1;
        return chPropAnswer(request, own >= 0 ? own : set->explosion);
    }
    case CHT_PROP_SELECT_SLICE:
        return chPropAnswer(request, d.type == ChtObjPieSlices && d.index == 0xFF ? 0 : int32_t(d.index));
    case CHT_PROP_PIE_TITLES_PLACEMENT: {
        if (d.type != ChtObjPieTitles || d.index > 1)
            return CHT_PROP_NOT_MINE;
        const TitleBits &b = kTitleBits[d.index];
        if (!(f & b.shown))
            return CHT_PROP_NOT_MINE;
        return chPropAnswer(request, (f & b.by_hand) ? 2 : ((f & b.below) ? 1 : 0));
    }
    case CHT_PROP_SELECT_PIE_TITLE:
        return chPropAnswer(request, int32_t(d.index));
    case CHT_PROP_SLICES_BEFORE_OTHER: {
        const ChtPieOption *own = chPieOptionOf(set, int16_t(d.item));
        if (d.item < CHT_SERIES_COUNT && own && (own->flags & CHT_PIE_OPT_LIMIT))
            return chPropAnswer(request, own->value);
        return chPropAnswer(request, set->slice_limit);
    }
    case CHT_PROP_OTHER_SLICE_TEXT: {
        if (d.item >= CHT_SERIES_COUNT)
            return CHT_PROP_NOT_MINE;
        char text[CHT_PIE_TEXT_MAX + 1] = {};
        chSheetGetCellText(chart->data_sheet, CHT_ITEM_PIE_OWN_OTHER + d.item, 0, text, sizeof text, 1);
        // This text asks for one character more than others: its length
        // plus 2, or twice its length plus 4 in 16-bit characters.
        const size_t length = std::strlen(text);
        const size_t needed = chart->text_in_unicode ? 2 * length + 4 : length + 2;
        if (chPropPointer(request) && request->size < needed) {
            request->size = uint16_t(needed);
            return CHT_PROP_TOO_SMALL;
        }
        return chPropWriteText(chart, request, text);
    }
    case CHT_PROP_SELECT_PIE:
        return chPropAnswer(request, d.item == CHT_ITEM_NONE ? 0 : int32_t(d.item));
    case CHT_PROP_PIES_LABEL_PLACEMENT:
        if (!IsLabelType(d.type) || !(labels & ShownBitOf(d.type)))
            return CHT_PROP_NOT_MINE;
        return chPropAnswer(request, (f & InsideBitsOf(d.type)) == InsideBitsOf(d.type) ? 1 : 0);
    case CHT_PROP_VALUE_LABEL_PLACEMENT:
        return (labels & CHT_PIE_LABEL_VALUE) ? chPropAnswer(request, (f & CHT_PIE_VALUE_INSIDE) ? 1 : 0)
                                              : CHT_PROP_NOT_MINE;
    case CHT_PROP_PERCENT_LABEL_PLACEMENT:
        return (labels & CHT_PIE_LABEL_PERCENT) ? chPropAnswer(request, (f & CHT_PIE_PERCENT_INSIDE) ? 1 : 0)
                                                : CHT_PROP_NOT_MINE;
    case CHT_PROP_TEXT_LABEL_PLACEMENT:
        return (labels & CHT_PIE_LABEL_TEXT) ? chPropAnswer(request, (f & CHT_PIE_TEXT_INSIDE) ? 1 : 0)
                                             : CHT_PROP_NOT_MINE;
    case CHT_PROP_VISIBLE:
        return GetVisible(chart, set, d, request);
    default:
        return CHT_PROP_NOT_MINE;
    }
}

void chPieSettingsLoaded(ChtInstance *chart) {
    ChtPieSet *set = chPieSetOf(chart);
    if (!set)
        return;
    if (set->value2 >= 0 && set->value2 < kDegrees)
        set->start_angle = set->value2;
    if (set->value3 >= 5 && set->value3 <= 100)
        set->depth = set->value3;
    if (set->value1 >= 0 && set->value1 <= 100)
        set->explosion = set->value1;
    if (set->option_value >= 1)
        set->shadow_placement = set->option_value;
    if (set->count_value >= 0 && set->count_value <= CHT_SERIES_COUNT)
        set->row_count = set->count_value;
    if (set->label_byte >= 5 && set->label_byte <= 90)
        set->elevation = set->label_byte;
}
