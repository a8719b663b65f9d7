// A style applied to a chart, the shape change that picks one, and the
// notices of the chart-level properties a style change touches.
#include "chart/props/chart_style.h"

#include "chart/core/element_kinds.h"
#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/core/upper_hooks.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/store/chart_style_fields.h"
#include "chart/style/default_styles.h"
#include "chart/props/prop_dispatch.h"
#include "chart/store/stored_objects.h"

namespace {

constexpr uint8_t kAxisFlat = 0x01;       // layout bits: the axis is laid out horizontally
constexpr uint8_t kAutoCrossPoint = 0x20; // automatic bits: the cross point is computed
constexpr uint8_t kLabelOffset = 0x40;    // automatic bits: the X axis's label offset bit

bool IsScatter(const ChtStyleRecord *r) { return r && r->style == CHT_STYLE_SCATTER; }
bool IsLine(const ChtStyleRecord *r) { return r && r->type == CHT_TYPE_LINE && r->kind == CHT_KIND_LINES; }
bool IsArea(const ChtStyleRecord *r) { return r && r->type == CHT_TYPE_AREA; }

// The stacking bit a style takes when a chart enters it.
uint16_t EnteringStackBits(const ChtStyleRecord &r) {
    if (r.kind == CHT_KIND_STACKED_BARS)
        return CHT_FLAGS_STACK_BARS;
    if (r.style == 40)
        return CHT_FLAGS_STACK_AREAS;
    return 0;
}

void SetYScale(ChtInstance *chart, uint8_t kind) {
    for (int axis = 1; axis < CHT_AXIS_COUNT; ++axis) {
        ChtAxisScale &s = chart->axes[axis].scale;
        s.scale_kind = kind;
        s.auto_flags |= CHT_AUTO_MAXIMUM | CHT_AUTO_MINIMUM;
    }
}

void SetOrientation(ChtInstance *chart, const ChtStyleRecord &r) {
    for (int axis = 0; axis < CHT_AXIS_COUNT; ++axis) {
        const bool flat = (axis == 0) != bool(r.horizontal);
        uint8_t &bits = chart->axes[axis].attr[0];
        bits = flat ? uint8_t(bits | kAxisFlat) : uint8_t(bits & ~kAxisFlat);
    }
    if (!IsScatter(&r))
        for (int axis = 1; axis < CHT_AXIS_COUNT; ++axis)
            chart->axes[axis].scale.auto_flags |= kAutoCrossPoint;
}

// The old values of the properties a change of style may touch, each one
// recorded for undo when it can be read.
void RecordStyleUndo(ChtInstance *chart, const ChtStyleRecord *old_record, const ChtStyleRecord &r) {
    constexpr uint16_t kChartIds[] = {CHT_PROP_BAR_PLACEMENT, CHT_PROP_IS_STACKED, CHT_PROP_THREE_D_LIGHT_SOURCE,
                                      CHT_PROP_THREE_D_ROW_GAP_PERCENT}; // bar placement, stacked, light, row gap
    const uint32_t x = chMakeDesignator(ChtObjXAxis, 0, CHT_ITEM_NONE);
    chRecordCurrentValue(chart, CHT_UNDO_OTHER, x, CHT_PROP_AXIS_SCALE_TYPE);
    chRecordCurrentValue(chart, CHT_UNDO_OTHER, x, CHT_PROP_IS_ASCENDING);
    if (IsScatter(&r))
        chRecordCurrentValue(chart, CHT_UNDO_OTHER, x, CHT_PROP_AXIS_TICK_LABEL_SKIP);
    for (uint32_t type : {ChtObjYAxis, ChtObjSecondYAxis}) {
        const uint32_t y = chMakeDesignator(type, 0, CHT_ITEM_NONE);
        chRecordCurrentValue(chart, CHT_UNDO_OTHER, y, CHT_PROP_CROSS_POINT_IS_MANUAL);
        chRecordCurrentValue(chart, CHT_UNDO_OTHER, y, CHT_PROP_CROSS_POINT, true);
        chRecordCurrentValue(chart, CHT_UNDO_OTHER, y, CHT_PROP_AXIS_SCALE_TYPE);
    }
    for (uint16_t id : kChartIds)
        chRecordCurrentValue(chart, CHT_UNDO_OTHER, CHT_DESIGNATOR_CHART, id);
    const bool mixed = old_record && old_record->kind == CHT_KIND_MIXED;
    for (uint32_t i = 0; i < CHT_SERIES_COUNT; ++i) {
        const uint32_t series = chMakeDesignator(ChtObjSeries, i, CHT_ITEM_NONE);
        chRecordCurrentValue(chart, CHT_UNDO_OTHER, series, CHT_PROP_SERIES_LABEL_PLACEMENT);
        chRecordCurrentValue(chart, CHT_UNDO_OTHER, series, CHT_PROP_CONNECT_POINTS);
        if (mixed)
            chRecordCurrentValue(chart, CHT_UNDO_OTHER, series, CHT_PROP_SERIES_TYPE);
    }
}

// Each series takes the style's form; its label placement follows the form
// (and, for bars, the orientation just set).
void SetSeriesForms(ChtInstance *chart) {
    for (uint32_t i = 0; i < CHT_SERIES_COUNT && i < chart->series.count; ++i)
        chSetSeriesPlotType(chart, int32_t(i), chSeriesFormDefault(chart, int32_t(i)));
}

} // namespace

bool chChartIsHorizontal(const ChtInstance *chart) { return !(chart->axes[0].attr[0] & kAxisFlat); }

bool chChartIsStacked(const ChtInstance *chart) {
    const ChtStyleRecord *r = chChartStyleRecord(chart);
    const uint16_t flags = chChartFlags(chart);
    if (r && r->kind == CHT_KIND_MIXED)
        return flags & CHT_FLAGS_STACK_BARS;
    return flags & CHT_FLAGS_STACKING;
}

int32_t chChartDepthMode(const ChtInstance *chart) { return ch3DFlags(chart) & CHT_3D_MODE; }

int32_t chApplyStyle(ChtInstance *chart, uint32_t designator, int32_t style, int32_t undo) {
    (void)designator;
    for (ChtAxisRecord &axis : chart->axes)
        axis.layout.widest_label = 0;
    const ChtStyleRecord *old_record = chChartStyleRecord(chart);
    const ChtStyleRecord *r = chStyleRecord(style);
    if (!r || !chStyleApplies(style))
        return 1;
    // The old values are one undo group, whoever asks for the style.
    if (undo) {
        chBeginUndoGroup(chart);
        RecordStyleUndo(chart, old_record, *r);
        chEndUndoGroup(chart);
    }

    chart->variant = r->style;
    chart->kind = r->kind;
    chart->current_preset = 0;
    // The X axis is numeric only on a scatter chart.
    chart->axes[0].scale_kind = IsScatter(r) ? CHT_SCALE_LINEAR : CHT_SCALE_CATEGORY;
    chart->axes[0].scale.scale_kind = chart->axes[0].scale_kind;

    if (r->percent)
        SetYScale(chart, CHT_SCALE_PERCENT);
    else if (old_record && old_record->percent)
        SetYScale(chart, CHT_SCALE_LINEAR);
    SetOrientation(chart, *r);

    uint16_t flags = uint16_t(chChartFlags(chart) & ~CHT_FLAGS_STACKING);
    if ((IsLine(old_record) && IsLine(r)) || (IsArea(old_record) && IsArea(r)))
        flags = chChartFlags(chart);
    else
        flags |= EnteringStackBits(*r);
    chSetChartFlags(chart, flags);
    chSet3DFlags(chart, uint16_t((ch3DFlags(chart) & ~CHT_3D_MODE) | r->depth));
    // A style with depth or 3D: the X axis's label offset bit follows
    // whether it lies flat (as a loaded chart's axis record has it).
    if (r->depth) {
        uint8_t &bits = chart->axes[0].scale.auto_flags;
        bits = (chAxisLayoutBits(chart->axes[0]) & kAxisFlat) ? uint8_t(bits | kLabelOffset)
                                                              : uint8_t(bits & ~kLabelOffset);
    }

    if (r->depth && ch3DSettings(chart, true) && chart->styles_created)
        chMakeDefault3DStyles(chart);
    if (r->kind == CHT_KIND_RADAR)
        chRadarSettings(chart, true);
    // A pie chart has its pie set from the start (without memory the layout
    // makes it later). Flat or 3D pies follow the 3D flags set above.
    if (r->kind == CHT_KIND_PIE)
        chGetPieSet(chart);

    SetSeriesForms(chart);

    if (style == CHT_STYLE_CANDLESTICK)
        chChangeHlcoByte(chart, CHT_HLCO_CANDLESTICK, true);
    else if (style == CHT_STYLE_HLCO)
        chChangeHlcoByte(chart, CHT_HLCO_CANDLESTICK, false);
    const bool host_data = !(chart->sheet_flags & CHT_SHEET_OWN_DATA);
    if (host_data && IsScatter(r) != IsScatter(old_record))
        chCallHost(chart, CHT_HOST_SCATTER_SWITCH, IsScatter(r) ? 1 : 0, 0);

    if (chart->notify_properties)
        chStyleNotify(chart, old_record, r);
    chPaletteNotify(chart, CHT_PROP_SELECTION_TYPE);
    if (const auto update = chUpperHooks().update_chart_menu)
        update(chart);
    return 1;
}

int32_t chSetChartShape(ChtInstance *chart, int32_t horizontal, int32_t stacked, int32_t depth_mode, int32_t undo) {
    const ChtStyleRecord *r = chChartStyleRecord(chart);
    const int32_t style = chStyleFor(chart, r ? r->type : 0, horizontal, stacked, depth_mode);
    if (!chStyleApplies(style))
        return 0;
    chApplyStyle(chart, CHT_DESIGNATOR_SELECTION, style, undo);
    return 1;
}

void chStyleNotify(ChtInstance *chart, const ChtStyleRecord *old_record, const ChtStyleRecord *new_record) {
    if (!new_record)
        return;
    const ChtStyleRecord none = {};
    const ChtStyleRecord &o = old_record ? *old_record : none;
    const ChtStyleRecord &n = *new_record;
    const bool shaped = n.kind == CHT_KIND_LINES || n.kind == CHT_KIND_BARS || n.kind == CHT_KIND_STACKED_BARS ||
                        n.kind == CHT_KIND_GROUPS;
    uint16_t ids[8];
    int count = 0;
    if (o.type != n.type)
        ids[count++] = CHT_PROP_CHART_TYPE;
    if (shaped) {
        if (o.horizontal != n.horizontal)
            ids[count++] = CHT_PROP_IS_HORIZONTAL;
        if ((o.kind == CHT_KIND_STACKED_BARS) != (n.kind == CHT_KIND_STACKED_BARS))
            ids[count++] = CHT_PROP_IS_STACKED;
        if ((o.depth == 2) != (n.depth == 2))
            ids[count++] = CHT_PROP_IS_3D;
        if ((o.depth == 1) != (n.depth == 1))
            ids[count++] = CHT_PROP_IS_DEPTH_EFFECT;
    } else if (n.kind == CHT_KIND_RADAR && (o.style == 40) != (n.style == 40)) {
        ids[count++] = CHT_PROP_IS_STACKED;
    }
    if (n.kind == CHT_KIND_COMBINATION && o.style != n.style)
        ids[count++] = CHT_PROP_USE_CANDLESTICK_FOR_HLCO;
    for (int i = 0; i < count; ++i)
        chNotifyPropertyChange(chart, CHT_DESIGNATOR_CHART, ids[i]);
    if (o.percent != n.percent)
        chNotifyPropertyChange(chart, chMakeDesignator(ChtObjYAxis, 3, CHT_ITEM_NONE), CHT_PROP_AXIS_SCALE_TYPE);
}
