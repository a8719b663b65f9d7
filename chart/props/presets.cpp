// Chart presets (presets.h): the settings by mask bit, the groups of every
// style, and their application through the set dispatcher.
#include "chart/props/presets.h"

#include <bit>
#include <cstddef>

#include "chart/core/engine.h"
#include "chart/core/property_ids.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/model/script.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"

namespace {

// The settings by name: 0-31 the bits of the first mask, 32-63 those of the
// second (bit + 32).
enum Setting : int {
    TBL = 1,
    YSUB = 2,
    PPCT = 3,
    PVAL = 4,
    EXPL = 5,
    XMIN = 6,
    Y2MIN = 7,
    YMIN = 8,
    Y2SCL = 9,
    SHAD = 10,
    LIGHT = 11,
    ROT = 12,
    S5 = 15,
    Y2MAJ = 16,
    S4 = 17,
    NONE = 18, // selects nothing; its value is skipped
    YSCL = 19,
    PTXT = 20,
    SVIS = 21,
    SCON = 23,
    SMRK = 24,
    SPCT = 25,
    SVAL = 26,
    XMAJ = 27,
    YMAJ = 28,
    LPL = 29,
    LVIS = 30,
    LIN = 31,
    TITLE = 32 + 15,
    FVD = 32 + 20,
    FVH = 32 + 21,
    IVD = 32 + 22,
    IVH = 32 + 23,
    FHD = 32 + 24,
    FHH = 32 + 25,
    IHD = 32 + 26,
    IHH = 32 + 27,
    CHVIS = 32 + 29,
    RHVIS = 32 + 30,
    TVIS = 32 + 31,
};

// A group from its settings, listed in the order their values are taken
// (the first mask's bits from 31 down, then the second's), and its values:
// `rows` rows of one value per setting. A list out of that order or values
// of another count do not compile.
template <size_t N, size_t M>
consteval ChtPresetGroup Group(const Setting (&settings)[N], const uint8_t (&values)[M], size_t rows = 1) {
    uint32_t masks[2] = {0, 0};
    for (size_t i = 0; i < N; ++i) {
        // Mask 1 comes first; within a mask the higher bit first.
        const int order = settings[i] < 32 ? 64 + settings[i] : settings[i];
        const int next = i + 1 < N ? (settings[i + 1] < 32 ? 64 + settings[i + 1] : int(settings[i + 1])) : -1;
        if (next >= order)
            throw "preset group settings out of order";
        masks[settings[i] / 32] |= 1u << (settings[i] % 32);
    }
    if (N * rows != M)
        throw "preset group values do not match its settings";
    return {{masks[0], masks[1]}, values};
}

// What a setting sets: the property on one object, or on every series in use.
struct SettingTarget {
    uint16_t property; // 0: the bit selects nothing
    uint32_t designator;
    bool every_series;
};

constexpr uint32_t D(uint32_t type, uint32_t index = 0, uint32_t item = 0) {
    return ((item << 16) & 0x1FFF0000u) | ((index & 0xFF) << 8) | (type & 0xFF);
}
constexpr uint32_t kChart = 0;

SettingTarget TargetOf(int bit, bool second_mask) {
    if (second_mask) {
        switch (bit) {
        case 31:
            return {CHT_PROP_VISIBLE, D(ChtObjTable), false};
        case 30:
            return {CHT_PROP_VISIBLE, D(ChtObjTableHeaders, 0), false};
        case 29:
            return {CHT_PROP_VISIBLE, D(ChtObjTableHeaders, 1), false};
        case 27:
            return {CHT_PROP_SHOW_IN_HEADER_AREA, D(ChtObjTableGridlines, 1), false};
        case 26:
            return {CHT_PROP_SHOW_IN_DATA_AREA, D(ChtObjTableGridlines, 1), false};
        case 25:
            return {CHT_PROP_SHOW_IN_HEADER_AREA, D(ChtObjTableGridlines, 0), false};
        case 24:
            return {CHT_PROP_SHOW_IN_DATA_AREA, D(ChtObjTableGridlines, 0), false};
        case 23:
            return {CHT_PROP_SHOW_IN_HEADER_AREA, D(ChtObjTableGridlines, 3), false};
        case 22:
            return {CHT_PROP_SHOW_IN_DATA_AREA, D(ChtObjTableGridlines, 3), false};
        case 21:
            return {CHT_PROP_SHOW_IN_HEADER_AREA, D(ChtObjTableGridlines, 2), false};
        case 20:
            return {CHT_PROP_SHOW_IN_DATA_AREA, D(ChtObjTableGridlines, 2), false};
        case 15:
            return {CHT_PROP_VISIBLE, D(ChtObjTitle), false};
        default:
            return {0, 0, false};
        }
    }
    switch (bit) {
    case LIN:
        return {CHT_PROP_INSIDE_PLOT, D(ChtObjLegend), false};
    case LVIS:
        return {CHT_PROP_VISIBLE, D(ChtObjLegend), false};
    case LPL:
        return {CHT_PROP_BOX_PLACEMENT, D(ChtObjLegend), false};
    case YMAJ:
        return {CHT_PROP_VISIBLE, D(ChtObjYAxis, 5), false};
    case XMAJ:
        return {CHT_PROP_VISIBLE, D(ChtObjXAxis, 5), false};
    case SVAL:
        return {CHT_PROP_SHOW_VALUE_LABELS, 0, true};
    case SPCT:
        return {CHT_PROP_SHOW_PERCENT_LABELS, 0, true};
    case SMRK:
        return {CHT_PROP_MARKER_VISIBLE, 0, true};
    case SCON:
        return {CHT_PROP_CONNECT_POINTS, 0, true};
    case SVIS:
        return {CHT_PROP_VISIBLE, 0, true};
    case PTXT:
        return {CHT_PROP_PIE_TEXT_LABELS_SHOWN, kChart, false};
    case YSCL:
        return {CHT_PROP_AXIS_SCALE_TYPE, D(ChtObjYAxis, 3), false};
    case S4:
        return {CHT_PROP_VISIBLE, D(ChtObjSeries, 4), false};
    case Y2MAJ:
        return {CHT_PROP_VISIBLE, D(ChtObjSecondYAxis, 5), false};
    case S5:
        return {CHT_PROP_VISIBLE, D(ChtObjSeries, 5), false};
    case ROT:
        return {CHT_PROP_THREE_D_LATERAL_ROTATION, kChart, false};
    case LIGHT:
        return {CHT_PROP_THREE_D_LIGHT_SOURCE, kChart, false};
    case SHAD:
        return {CHT_PROP_SHADOW_PLACEMENT, kChart, false};
    case Y2SCL:
        return {CHT_PROP_AXIS_SCALE_TYPE, D(ChtObjSecondYAxis, 3), false};
    case YMIN:
        return {CHT_PROP_VISIBLE, D(ChtObjYAxis, 7), false};
    case Y2MIN:
        return {CHT_PROP_VISIBLE, D(ChtObjSecondYAxis, 7), false};
    case XMIN:
        return {CHT_PROP_VISIBLE, D(ChtObjXAxis, 7), false};
    case EXPL:
        return {CHT_PROP_SLICE_EXPLOSION, kChart, false};
    case PVAL:
        return {CHT_PROP_PIE_VALUE_LABELS_SHOWN, kChart, false};
    case PPCT:
        return {CHT_PROP_PIE_PERCENT_LABELS_SHOWN, kChart, false};
    case YSUB:
        return {CHT_PROP_TICKMARKS_OF_INDEX, D(ChtObjYAxis, 1, CHT_ITEM_NONE), false};
    case TBL:
        // The data table's Visible names no object of its own: the table.
        return {CHT_PROP_TABLE_VISIBLE, D(ChtObjTable), false};
    default:
        return {0, 0, false};
    }
}

// ---- The groups ----------------------------------------------------------------

constexpr uint8_t kBaseValues[] = {0, 0, 0, 0, 0};
constexpr ChtPresetGroup kBase = Group({LIN, YMIN, Y2MIN, XMIN, TBL}, kBaseValues);

// Style 0.
constexpr uint8_t kS0[] = {0, 0, 1, 0, 0};
constexpr uint8_t kP0[] = {1, 4, 0, 0, 1, 0, /**/ 1, 4, 0, 0, 0, 0, /**/ 1, 6, 0, 1, 0, 0,
                           1, 6, 1, 0, 1, 1, /**/ 0, 4, 0, 0, 0, 0, /**/ 0, 4, 1, 0, 1, 1};
constexpr ChtPresetGroup kStyle0 = Group({XMAJ, SPCT, SCON, YSCL, Y2SCL}, kS0);
constexpr ChtPresetGroup kPreset0 = Group({LVIS, LPL, YMAJ, SVAL, SMRK, Y2MAJ}, kP0, CHT_PRESET_COUNT);
// Styles 1 and 3.
constexpr uint8_t kS1[] = {0, 0, 0, 0};
constexpr uint8_t kP1[] = {1, 4, 0, 0, 0, /**/ 1, 4, 1, 0, 1, /**/ 1, 6, 0, 1, 0,
                           1, 6, 1, 1, 1, /**/ 0, 4, 0, 0, 0, /**/ 0, 4, 1, 0, 1};
constexpr ChtPresetGroup kStyle1 = Group({XMAJ, SPCT, YSCL, Y2SCL}, kS1);
constexpr ChtPresetGroup kPreset1 = Group({LVIS, LPL, YMAJ, SVAL, Y2MAJ}, kP1, CHT_PRESET_COUNT);
// Style 2.
constexpr uint8_t kS2[] = {0, 0, 1};
constexpr uint8_t kP2[] = {1, 4, 0, 0, 0, 0, 0, 0, /**/ 1, 4, 0, 0, 1, 0, 0, 0, /**/ 1, 4, 1, 1, 0, 0, 1, 0,
                           1, 4, 1, 0, 1, 2, 1, 2, /**/ 1, 6, 1, 0, 0, 0, 1, 0, /**/ 1, 6, 1, 0, 1, 2, 1, 2};
constexpr ChtPresetGroup kStyle2 = Group({SVAL, SPCT, SMRK}, kS2);
constexpr ChtPresetGroup kPreset2 = Group({LVIS, LPL, YMAJ, XMAJ, SCON, YSCL, Y2MAJ, Y2SCL}, kP2, CHT_PRESET_COUNT);
// Style 4.
constexpr uint8_t kP4[] = {1, 4, 0, 0, 0, 1, 0, /**/ 1, 6, 0, 0, 0,  0, 0, /**/ 0, 4, 1, 0, 0,  0, 1,
                           0, 4, 1, 0, 0, 1, 0, /**/ 0, 4, 1, 1, 30, 0, 1, /**/ 0, 4, 1, 1, 30, 1, 0};
constexpr ChtPresetGroup kPreset4 = Group({LVIS, LPL, PTXT, NONE, EXPL, PVAL, PPCT}, kP4, CHT_PRESET_COUNT);
// Style 5.
constexpr uint8_t kS5[] = {1, 4, 0, 0, 0, 0, 0};
constexpr uint8_t kP5[] = {0, 255, 255, 0, 0, 0, /**/ 1, 255, 255, 0, 1, 0, /**/ 0, 255, 255, 1, 0, 0,
                           1, 255, 255, 1, 1, 0, /**/ 0, 0,   1,   1, 0, 1, /**/ 1, 0,   1,   1, 1, 1};
constexpr ChtPresetGroup kStyle5 = Group({LVIS, LPL, XMAJ, SVAL, SPCT, YSCL, Y2SCL}, kS5);
constexpr ChtPresetGroup kPreset5 = Group({YMAJ, SMRK, SCON, S4, Y2MAJ, S5}, kP5, CHT_PRESET_COUNT);
// Styles 7, 23 and 25.
constexpr uint8_t kS7[] = {0, 0, 0, 0, 1, 0, 0};
constexpr uint8_t kP7[] = {1,      4, 0, 0, /**/ 1, 4, 1, 1, /**/ 1, 6, 0, 0,
                           /**/ 1, 6, 1, 1, /**/ 0, 4, 0, 0, /**/ 0, 4, 1, 1};
constexpr ChtPresetGroup kStyle7 = Group({XMAJ, SVAL, SPCT, SMRK, SCON, YSCL, Y2SCL}, kS7);
constexpr ChtPresetGroup kPreset7 = Group({LVIS, LPL, YMAJ, Y2MAJ}, kP7, CHT_PRESET_COUNT);
// Styles 8, 24, 9 and 17: one style group; 9 and 17 differ in preset 5.
constexpr uint8_t kS8[] = {0, 0, 0, 0, 0};
constexpr uint8_t kP9[] = {1,      4, 0, 0, /**/ 1, 4, 1, 1, /**/ 1, 6, 0, 0,
                           /**/ 1, 6, 1, 1, /**/ 0, 4, 0, 0, /**/ 0, 6, 1, 1};
constexpr ChtPresetGroup kStyle8 = Group({XMAJ, SVAL, SPCT, YSCL, Y2SCL}, kS8);
constexpr ChtPresetGroup kPreset8 = Group({LVIS, LPL, YMAJ, Y2MAJ}, kP7, CHT_PRESET_COUNT);
constexpr ChtPresetGroup kPreset9 = Group({LVIS, LPL, YMAJ, Y2MAJ}, kP9, CHT_PRESET_COUNT);
// Style 10.
constexpr uint8_t kS10[] = {1, 0, 0, 0};
constexpr uint8_t kP10[] = {4, 0, 0, 0, 2, /**/ 4, 0, 0, 1, 2, /**/ 6, 0, 1, 0, 2,
                            4, 0, 1, 0, 2, /**/ 6, 1, 0, 0, 3, /**/ 6, 1, 0, 1, 3};
constexpr ChtPresetGroup kStyle10 = Group({LVIS, XMAJ, SPCT, YSCL}, kS10);
constexpr ChtPresetGroup kPreset10 = Group({LPL, YMAJ, SVAL, SMRK, YSUB}, kP10, CHT_PRESET_COUNT);
// Styles 11 and 12 (the style group of 8), 13 and 26 (that of 7).
constexpr uint8_t kP11[] = {1, 4, 1, 1, 20, 0, /**/ 1, 4, 1, 1, 60, 1, /**/ 1, 6, 1, 1, 20, 0,
                            1, 6, 1, 1, 60, 1, /**/ 0, 4, 1, 1, 20, 0, /**/ 0, 4, 1, 1, 60, 1};
constexpr ChtPresetGroup kPreset11 = Group({LVIS, LPL, YMAJ, Y2MAJ, ROT, LIGHT}, kP11, CHT_PRESET_COUNT);
// Style 14.
constexpr uint8_t kS14[] = {0, 0};
constexpr uint8_t kP14[] = {1, 4, 0, 1, 1, 0, /**/ 1, 6, 0, 2, 0, 0, /**/ 0, 4, 1, 1, 0, 1,
                            1, 6, 0, 2, 0, 1, /**/ 0, 4, 1, 1, 1, 0, /**/ 1, 6, 0, 2, 1, 0};
constexpr ChtPresetGroup kStyle14 = Group({NONE, EXPL}, kS14);
constexpr ChtPresetGroup kPreset14 = Group({LVIS, LPL, PTXT, SHAD, PVAL, PPCT}, kP14, CHT_PRESET_COUNT);
// Styles 15 and 16.
constexpr uint8_t kS15[] = {0, 0, 0, 0, 0};
constexpr uint8_t kP15[] = {1,      4, 0, 0, /**/ 1, 6, 0, 0, /**/ 1, 4, 0, 1,
                            /**/ 1, 6, 0, 1, /**/ 1, 4, 1, 0, /**/ 1, 6, 1, 0};
constexpr ChtPresetGroup kStyle15 = Group({XMAJ, SPCT, YSCL, Y2MAJ, Y2SCL}, kS15);
constexpr ChtPresetGroup kPreset15 = Group({LVIS, LPL, YMAJ, SVAL}, kP15, CHT_PRESET_COUNT);
// Style 22.
constexpr uint8_t kS22[] = {0, 1, 1, 1};
constexpr uint8_t kP22[] = {1, 1, 1, 1, 1, 1, 1, 1, /**/ 0, 0, 1, 1, 0, 1, 1, 1, /**/ 0, 0, 1, 1, 1, 1, 1, 1,
                            1, 1, 1, 1, 0, 0, 1, 1, /**/ 0, 0, 1, 1, 0, 0, 1, 1, /**/ 0, 1, 0, 1, 0, 1, 0, 1};
constexpr ChtPresetGroup kStyle22 = Group({LVIS, TVIS, RHVIS, CHVIS}, kS22);
constexpr ChtPresetGroup kPreset22 = Group({IHH, IHD, FHH, FHD, IVH, IVD, FVH, FVD}, kP22, CHT_PRESET_COUNT);
// Styles 27 and 28.
constexpr uint8_t kS27[] = {6, 0};
constexpr uint8_t kP27[] = {1, 0, 0, 0, 0, /**/ 0, 0, 0,  0, 0, /**/ 1, 0, 0,  0, 1,
                            1, 0, 0, 1, 0, /**/ 1, 1, 30, 0, 1, /**/ 1, 1, 30, 1, 0};
constexpr ChtPresetGroup kStyle27 = Group({LPL, PTXT}, kS27);
constexpr ChtPresetGroup kPreset27 = Group({LVIS, NONE, EXPL, PVAL, PPCT}, kP27, CHT_PRESET_COUNT);

// Styles 0-28 (6 and 18-21 have no groups).
constexpr ChtPresetStyle kStyles[] = {
    {&kStyle0, &kPreset0},   {&kStyle1, &kPreset1},  {&kStyle2, &kPreset2},   {&kStyle1, &kPreset1},
    {nullptr, &kPreset4},    {&kStyle5, &kPreset5},  {nullptr, nullptr},      {&kStyle7, &kPreset7},
    {&kStyle8, &kPreset8},   {&kStyle8, &kPreset9},  {&kStyle10, &kPreset10}, {&kStyle8, &kPreset11},
    {&kStyle8, &kPreset11},  {&kStyle7, &kPreset11}, {&kStyle14, &kPreset14}, {&kStyle15, &kPreset15},
    {&kStyle15, &kPreset15}, {&kStyle8, &kPreset9},  {nullptr, nullptr},      {nullptr, nullptr},
    {nullptr, nullptr},      {nullptr, nullptr},     {&kStyle22, &kPreset22}, {&kStyle7, &kPreset7},
    {&kStyle8, &kPreset8},   {&kStyle7, &kPreset7},  {&kStyle7, &kPreset11},  {&kStyle27, &kPreset27},
    {&kStyle27, &kPreset27},
};
constexpr int32_t kStylesWithPresets = int32_t(sizeof kStyles / sizeof kStyles[0]);

// One request of one property on one object through the set dispatcher.
void SetOn(uint32_t designator, uint16_t property, int32_t value, int32_t undo) {
    ChtPropRequest list[2] = {{property, 0, 0, 0, intptr_t(value)}, {}};
    chSetProperties(designator, list, undo);
}

int32_t ReadFrom(uint32_t designator, uint16_t property) {
    ChtPropRequest list[2] = {{property, 0, 0, 0, 0}, {}};
    chGetProperties(designator, list);
    return list[0].state == CHT_PROP_DONE ? int32_t(list[0].value) : 0;
}

} // namespace

ChtPresetStyle chPresetStyle(int32_t style) {
    if (style < 0 || style >= kStylesWithPresets)
        return {nullptr, nullptr};
    return kStyles[style];
}

const ChtPresetGroup *chPresetBaseGroup(void) { return &kBase; }

int32_t chPresetGroupWidth(const ChtPresetGroup *group) {
    return group ? std::popcount(group->masks[0]) + std::popcount(group->masks[1]) : 0;
}

int32_t chApplyPresetSetting(ChtInstance *chart, int32_t bit, int32_t value, int32_t set, int32_t undo,
                             int32_t second_mask) {
    if (!chart || bit < 0 || bit > 31)
        return 0;
    const SettingTarget t = TargetOf(bit, second_mask != 0);
    if (t.property == 0)
        return 0;
    const int32_t v = value & 0xFF;
    if (!t.every_series) {
        if (!set)
            return ReadFrom(t.designator, t.property);
        SetOn(t.designator, t.property, v, undo);
        return 0;
    }
    // A series in use is one with a name or a value: the layout's mark,
    // made afresh as the chart may not have been laid out since its data
    // changed.
    chRefreshSeriesHasData(chart);
    for (int32_t s = 0; s < CHT_SERIES_COUNT; ++s) {
        const ChtSeriesRecord *record = chSeriesAt(chart, s);
        if (!record || !record->has_data)
            continue;
        const uint32_t designator = (uint32_t(s) << 8) + ChtObjSeries;
        if (!set)
            return ReadFrom(designator, t.property);
        SetOn(designator, t.property, v, undo);
    }
    return 0;
}

void chApplyPresetGroup(ChtInstance *chart, const ChtPresetGroup *group, int32_t first, int32_t undo) {
    if (!chart || !group)
        return;
    int32_t at = first;
    for (int32_t mask = 0; mask < 2; ++mask)
        for (int32_t bit = 31; bit >= 0; --bit)
            if (group->masks[mask] & (1u << bit))
                chApplyPresetSetting(chart, bit, group->values[at++], 1, undo, mask);
}

int32_t chApplyPreset(ChtInstance *chart, int32_t preset, int32_t undo) {
    if (!chart || preset < 0 || preset >= CHT_PRESET_COUNT)
        return CHT_PROP_BAD_VALUE;
    chSuspendNotifications(1);
    if (undo)
        chBeginUndoGroup(chart);
    const ChtPresetStyle style = chPresetStyle(chart->variant);
    chApplyPresetGroup(chart, chPresetBaseGroup(), 0, undo);
    chApplyPresetGroup(chart, style.style_group, 0, undo);
    chApplyPresetGroup(chart, style.preset_group, preset * chPresetGroupWidth(style.preset_group), undo);
    if (undo)
        chEndUndoGroup(chart);
    chart->current_preset = uint16_t(preset);
    chSuspendNotifications(0);
    return CHT_PROP_DONE;
}

int32_t chCurrentPreset(const ChtInstance *chart) { return chart ? chart->current_preset : 0; }

ChtPropStatus chPropPreset(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                           int32_t reading) {
    (void)designator;
    if (reading)
        return chPropAnswer(request, chCurrentPreset(chart));
    const int32_t preset = int32_t(chPropWord(request));
    return chApplyPreset(chart, preset, undo);
}
