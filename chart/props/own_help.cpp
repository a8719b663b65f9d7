// The selection help record (getter 0xAE00): which texts of the language
// library tell the user about the current selection. The host's name-links
// answer (64774) picks one of two texts for most objects.
//
// The string ids below are the language library's help texts. A few ids
// other texts of the library already carry are not used for help: the
// number grid's table parts take 1140 instead of 220 (the other-slice text
// of pies), a radar chart's X axis 1141 and 1142 instead of 281 and 282 (the
// regression equation formats).
#include <cstring>

#include "chart/core/containers.h"
#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/core/module_state.h"
#include "chart/model/designator.h"
#include "chart/props/chart_style.h"
#include "chart/props/own_props.h"
#include "chart/props/prop_dispatch.h"

namespace {

constexpr uint32_t kWhole = 255;

struct Pair {
    uint16_t linked, plain; // for a nonzero and a zero host answer
};

// Per object type 0-25; a zero pair is decided by a rule below.
constexpr Pair kObjectTexts[26] = {
    {1143, 1144},                                       // 0 chart
    {1145, 1146},                                       // 1 title
    {1147, 1148},                                       // 2 legend
    {1149, 1150},                                       // 3 X axis
    {1151, 1152},                                       // 4 Y axis
    {1153, 1154},                                       // 5 second Y axis
    {0, 0},                                             // 6 series: by representation and style
    {0, 0},                                             // 7 series labels: by style
    {0, 0},                                             // 8 plot: by style
    {1188, 1189},                                       // 9 note
    {1190, 1191},                                       // 10 pie text labels
    {1190, 1191},                                       // 11 pie value labels
    {1190, 1191},                                       // 12 pie percent labels
    {0, 0},                                             // 13 pie labels: by style
    {1143, 1144},                                       // 14, 15: not objects of their own
    {1143, 1144}, {0, 0},                               // 16-20 table parts: by chart kind
    {0, 0},       {0, 0}, {0, 0}, {0, 0}, {1192, 1193}, // 21 stacked totals
    {1194, 1195},                                       // 22 Z axis
    {1196, 1197},                                       // 23 pie slices
    {1198, 1199},                                       // 24 pies (some styles have their own, below)
    {0, 0},                                             // 25 pie titles: by style
};

// The parts of an axis by index (title, subtitle, line, tick labels, major
// tick marks, major gridlines, minor tick marks, minor gridlines); also the
// radar axis text table.
constexpr uint16_t kAxisPartTexts[CHT_AXIS_PARTS] = {1155, 1156, 1157, 1158, 1159, 1160, 1161, 1162};

// The scatter text table in 16-bit entries: X axis parts from 0 (linked) and
// 48 (plain), the second Y axis from 8 and 56, the Y axis from 16 and 64.
constexpr uint16_t kScatterTexts[72] = {
    1163, 1164, 1165, 1166, 1167, 1168, 1169, 1170,             // X, linked
    1155, 1156, 1157, 1158, 1159, 1160, 1161, 1162,             // second Y, linked
    1155, 1156, 1157, 1158, 1159, 1160, 1161, 1162,             // Y, linked
    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, // 24-47 not used
    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0,
    1150, 1150, 1150, 1150, 1150, 1150, 1150, 1150, // X, plain
    1154, 1154, 1154, 1154, 1154, 1154, 1154, 1154, // second Y, plain
    1152, 1152, 1152, 1152, 1152, 1152, 1152, 1152, // Y, plain
};

constexpr uint16_t kRadarAxis = 301, kRadarOtherPart = 272, kRadarXLinked = 1141, kRadarXPlain = 1142;
constexpr uint16_t kSeriesLine = 1171, kSeriesBar = 1172, kSeriesArea = 1173, kSeriesHighLow = 1174,
                   kSeriesMixed = 1175, kSeriesHlco = 1176, kSeriesRadar = 1177, kSeriesPie = 1178, kSeriesPlain = 1179;
constexpr uint16_t kLabels = 1180, kLabelsPie = 1181, kLabelsPlain = 1182;
constexpr uint16_t kPlot = 1183, kPlotRadar = 1184, kPlotPie = 1185, kPlot3D = 1186, kPlotPlain = 1187;
constexpr uint16_t kGridRows = 528, kGridRowsPlain = 529, kGridOthers = 1140, kTableParts = 225;
constexpr uint16_t kShowHelpOnce = 1128, kHelpModeFirst = 1100, kHelpModeSecond = 1037;
constexpr uint8_t kHelpModeBit1 = 0x02, kHelpModeBit2 = 0x04;

bool IsPieLike(int32_t style) {
    const ChtStyleRecord *r = chStyleRecord(style);
    return r && (r->type == CHT_TYPE_PIE || r->type == CHT_TYPE_MULTIPLE_PIE || r->type == CHT_TYPE_DOUGHNUT ||
                 r->type == CHT_TYPE_MULTIPLE_DOUGHNUT);
}
bool IsDoughnut(int32_t style) {
    const ChtStyleRecord *r = chStyleRecord(style);
    return r && (r->type == CHT_TYPE_DOUGHNUT || r->type == CHT_TYPE_MULTIPLE_DOUGHNUT);
}
bool IsMultiple(int32_t style) {
    const ChtStyleRecord *r = chStyleRecord(style);
    return r && (r->type == CHT_TYPE_MULTIPLE_PIE || r->type == CHT_TYPE_MULTIPLE_DOUGHNUT);
}
bool IsRadar(int32_t style) { return style == 26 || style == 40; }
bool IsMixed(int32_t style) {
    return style == CHT_STYLE_MIXED || style == CHT_STYLE_MIXED_DEPTH || style == CHT_STYLE_MIXED_3D;
}
bool IsHlco(int32_t style) { return style == CHT_STYLE_HLCO || style == CHT_STYLE_CANDLESTICK; }

uint16_t SeriesText(ChtInstance *chart, int32_t style, uint32_t index, bool linked) {
    if (!linked)
        return kSeriesPlain;
    if (IsMixed(style))
        return kSeriesMixed;
    if (IsHlco(style))
        return kSeriesHlco;
    if (IsRadar(style))
        return kSeriesRadar;
    if (IsPieLike(style))
        return kSeriesPie;
    uint8_t form = 0;
    if (index < CHT_SERIES_COUNT && index < chart->series.count)
        form = static_cast<const ChtSeriesRecord *>(chArrayAt(&chart->series, index))->plot_kind;
    switch (form) {
    case CHT_PLOT_BAR:
        return kSeriesBar;
    case CHT_PLOT_AREA:
        return kSeriesArea;
    case CHT_PLOT_HIGH_LOW:
        return kSeriesHighLow;
    default:
        return kSeriesLine;
    }
}

uint16_t PlotText(int32_t style, bool linked) {
    if (!linked)
        return kPlotPlain;
    if (IsRadar(style))
        return kPlotRadar;
    if (IsPieLike(style))
        return kPlotPie;
    const ChtStyleRecord *r = chStyleRecord(style);
    return r && r->depth == 2 ? kPlot3D : kPlot;
}

// Step 3: the text of an object by its type.
uint16_t ObjectText(ChtInstance *chart, int32_t style, uint32_t type, uint32_t index, bool linked, uint16_t *second) {
    switch (type) {
    case ChtObjSeries:
        if (linked && chart->help_once) {
            *second = kShowHelpOnce;
            chart->help_once = 0;
        }
        return SeriesText(chart, style, index, linked);
    case ChtObjSeriesLabels:
        return linked ? (IsPieLike(style) ? kLabelsPie : kLabels) : kLabelsPlain;
    case ChtObjPlot:
        return PlotText(style, linked);
    case ChtObjPieLabels:
        if (IsMultiple(style))
            return linked ? 118 : 522;
        return linked ? 244 : 520;
    case ChtObjTableSeries:
    case ChtObjTableHeaders:
    case ChtObjTableGridlines:
    case ChtObjTable:
    case ChtObjGridTotals:
        if (chart->kind != CHT_KIND_NUMBER_GRID)
            return kTableParts;
        if (type == ChtObjTableSeries)
            return linked ? kGridRows : kGridRowsPlain;
        return kGridOthers;
    case ChtObjPieTitles:
        if (IsDoughnut(style))
            return linked ? (style == 41 || style == 43 ? 531 : 530) : 532;
        return linked ? (style == 13 || style == 18 ? 523 : 243) : 521;
    case ChtObjXAxis:
    case ChtObjYAxis:
    case ChtObjSecondYAxis:
        if (linked && index < CHT_AXIS_PARTS)
            return kAxisPartTexts[index];
        break;
    default:
        break;
    }
    const Pair p = type < sizeof kObjectTexts / sizeof kObjectTexts[0] ? kObjectTexts[type] : kObjectTexts[0];
    return linked ? p.linked : p.plain;
}

} // namespace

ChtPropStatus chSelectionHelp(ChtInstance *chart, ChtSelectionHelp *record) {
    if (!record)
        return CHT_PROP_MISSING;
    const bool linked = chCallHost(chart, CHT_HOST_NAME_LINKS, 0, 0) != 0;
    const uintptr_t module = uintptr_t(chModule().language_library.Value());
    std::memset(record, 0, sizeof *record);
    record->module = record->second_module = module;
    record->valid = record->second_valid = 1;

    const uint32_t d = chSelectionDesignator(chart);
    const uint32_t type = chDesignatorType(d), index = chDesignatorIndex(d);
    const int32_t style = chart->variant;
    uint16_t second = 0;
    uint16_t id = 0;
    const bool radar_axis = type == ChtObjYAxis || (type >= ChtObjRadarAxis && type <= ChtObjRadarAxis + 40);
    if (IsRadar(style) && radar_axis) {
        id = index == 0 || index == 1 || index == 3 ? kRadarAxis : kRadarOtherPart;
        // The part's own text once, when another part is selected.
        if (index == kWhole) {
            chart->help_radar_last = 0;
        } else if (index + 1 != chart->help_radar_last) {
            if (index < CHT_AXIS_PARTS)
                second = kAxisPartTexts[index];
            chart->help_radar_last = uint8_t(index + 1);
        }
    } else if (IsRadar(style) && type == ChtObjXAxis) {
        id = linked ? kRadarXLinked : kRadarXPlain;
    } else if (style == CHT_STYLE_SCATTER && type >= ChtObjXAxis && type <= ChtObjSecondYAxis &&
               index < CHT_AXIS_PARTS) {
        const uint32_t base = type == ChtObjXAxis ? 0 : type == ChtObjSecondYAxis ? 8 : 16;
        id = kScatterTexts[base + (linked ? 0 : 48) + index];
    } else {
        id = ObjectText(chart, style, type, index, linked, &second);
        if (type == ChtObjChart && (chart->help_mode & (kHelpModeBit1 | kHelpModeBit2))) {
            second = (chart->help_mode & kHelpModeBit1) ? kHelpModeFirst : kHelpModeSecond;
            chart->help_mode &= uint8_t(~(kHelpModeBit1 | kHelpModeBit2));
        }
        if (type == ChtObjPies) {
            if (style == 14 || style == 42)
                id = linked ? 261 : 519;
            else if (style == 18 || style == 43)
                id = linked ? 524 : 525;
            else if (style == 19 || style == 44)
                id = linked ? 526 : 527;
        }
    }
    record->string_id = id;
    record->second_id = second;
    return CHT_PROP_DONE;
}

int32_t chSelectionHelpIds(uint16_t *ids, int32_t capacity) {
    static const uint16_t kOthers[] = {kRadarAxis,
                                       kRadarOtherPart,
                                       kRadarXLinked,
                                       kRadarXPlain,
                                       kSeriesLine,
                                       kSeriesBar,
                                       kSeriesArea,
                                       kSeriesHighLow,
                                       kSeriesMixed,
                                       kSeriesHlco,
                                       kSeriesRadar,
                                       kSeriesPie,
                                       kSeriesPlain,
                                       kLabels,
                                       kLabelsPie,
                                       kLabelsPlain,
                                       kPlot,
                                       kPlotRadar,
                                       kPlotPie,
                                       kPlot3D,
                                       kPlotPlain,
                                       kGridRows,
                                       kGridRowsPlain,
                                       kGridOthers,
                                       kTableParts,
                                       kShowHelpOnce,
                                       kHelpModeFirst,
                                       kHelpModeSecond,
                                       118,
                                       522,
                                       244,
                                       520,
                                       531,
                                       530,
                                       532,
                                       523,
                                       243,
                                       521,
                                       261,
                                       519,
                                       524,
                                       525,
                                       526,
                                       527};
    int32_t n = 0;
    const auto add = [&](uint16_t id) {
        if (id == 0)
            return;
        for (int32_t i = 0; i < n && i < capacity; ++i)
            if (ids[i] == id)
                return;
        if (n < capacity)
            ids[n] = id;
        ++n;
    };
    for (const Pair &p : kObjectTexts) {
        add(p.linked);
        add(p.plain);
    }
    for (uint16_t id : kAxisPartTexts)
        add(id);
    for (uint16_t id : kScatterTexts)
        add(id);
    for (uint16_t id : kOthers)
        add(id);
    return n;
}
