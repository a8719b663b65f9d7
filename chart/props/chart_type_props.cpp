// The handlers of the chart-level properties: the chart type and its shape
// (orientation, stacking, depth), the chart flags, link updates, separate X
// values, the stacked totals, the style number, the selection's name and
// the style gallery (the preset: presets.cpp).
#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/data/host_ranges.h"
#include "chart/props/chart_style.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"
#include "chart/props/regression_props.h"

namespace {

constexpr uint8_t kPlaceBits = 0x30;   // an axis's placement byte: bits 4-5
constexpr int32_t kStyleLimit = 245;   // style numbers the style property takes
constexpr uint32_t kObjectNames = 121; // language strings: chart, title, ... note
constexpr int32_t kNameBytes = 256;
constexpr uint8_t kLineFormMixed = 5; // the 3D settings' line form with 2D lines in 3D
constexpr uint16_t kStackedOn = CHT_STACKING_ON;
constexpr uint8_t kZAxisShown = 0x01; // the Z axis's flags

// Applies a style as the Type property does: inside an undo group, then the
// properties palette refreshed and the chart laid out again.
int32_t ApplyAsType(ChtInstance *chart, uint32_t designator, int32_t style, int32_t undo) {
    if (!chStyleApplies(style))
        return CHT_PROP_BAD_VALUE;
    if (undo)
        chBeginUndoGroup(chart);
    chApplyStyle(chart, designator, style, undo);
    if (undo)
        chEndUndoGroup(chart);
    chPaletteRefresh(chart);
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

// The stacking bit of a style that IsStacked sets or clears.
uint16_t StyleStackBit(int32_t style, uint8_t kind) {
    switch (style) {
    case 10:
    case 15:
    case 21:
        return CHT_FLAGS_STACK_LINES;
    case 11:
    case 16:
    case 22:
    case 26:
    case 40:
        return CHT_FLAGS_STACK_AREAS;
    case 12:
    case 17:
    case 23:
        return CHT_FLAGS_STACK_BARS;
    default:
        return kind == CHT_KIND_STACKED_BARS ? CHT_FLAGS_STACK_BARS : 0;
    }
}

// Stacked or overlapped bars have no row of series in depth to label.
void HideZAxis(ChtInstance *chart) { chart->z_axis_flags &= uint8_t(~kZAxisShown); }

bool HasDepth(const ChtInstance *chart) {
    const ChtStyleRecord *r = chChartStyleRecord(chart);
    return r && r->depth != 0;
}

int32_t ShapeChanged(ChtInstance *chart, int32_t ok) {
    if (!ok)
        return CHT_PROP_BAD_VALUE;
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

int32_t SetFlagBit(ChtInstance *chart, uint16_t bit, bool on) {
    chChangeChartFlags(chart, bit, on);
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

int32_t RangeParseBit(ChtInstance *chart, ChtPropRequest *request, uint16_t bit, int32_t reading) {
    if (reading)
        return chPropAnswer(request, (chChartFlags(chart) & bit) ? 1 : 0);
    chDestroyRanges(chart);
    chChangeChartFlags(chart, bit, int32_t(chPropWord(request)) != 0);
    chart->range_flags |= CHT_RANGES_WANTED;
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

int32_t Percent(ChtInstance *chart, ChtPropRequest *request, uint8_t *field, int32_t reading) {
    if (reading)
        return chPropAnswer(request, *field);
    const int32_t value = int32_t(chPropWord(request));
    if (value > 100) {
        // Refused: the user interface reads the kept value again.
        chPaletteNotify(chart, request->id);
        return CHT_PROP_DONE;
    }
    *field = uint8_t(value);
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

} // namespace

ChtPropStatus chPropAnswer(ChtPropRequest *request, int32_t value) {
    request->value = value;
    return CHT_PROP_DONE;
}

uint32_t chPropDesignated(const ChtInstance *chart, uint32_t designator) {
    return designator == CHT_DESIGNATOR_SELECTION ? chSelectionDesignator(chart) : designator;
}

ChtPropStatus chPropChartType(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading) {
    const ChtStyleRecord *r = chChartStyleRecord(chart);
    if (reading)
        return r ? chPropAnswer(request, r->type) : CHT_PROP_NOT_FOUND;
    const int32_t style = chStyleFor(chart, int32_t(chPropWord(request)), chChartIsHorizontal(chart),
                                     chChartIsStacked(chart), chChartDepthMode(chart));
    return ApplyAsType(chart, designator, style, undo);
}

ChtPropStatus chPropChartOrientation(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                     int32_t reading) {
    designator = chPropDesignated(chart, designator);
    if (request->id != CHT_PROP_AXIS_PLACEMENT) {
        if (reading)
            return chPropAnswer(request, chChartIsHorizontal(chart) ? 1 : 0);
        return ShapeChanged(chart, chSetChartShape(chart, int32_t(chPropWord(request)) != 0, chChartIsStacked(chart),
                                                   chChartDepthMode(chart), undo));
    }
    // AxisPlacement of the designated axis.
    const uint32_t type = chDesignatorType(designator);
    if (type < 3 || type > 5)
        return CHT_PROP_MISSING;
    const ChtStyleRecord *r = chChartStyleRecord(chart);
    const bool secondary_shown = chart->axis_shown[2] != 0;
    if (type == 5 || (type == 4 && secondary_shown) || HasDepth(chart) || (r && r->kind == CHT_KIND_RADAR))
        return CHT_PROP_NOT_MINE;
    uint8_t &place = chart->axes[type - 3].byte_16;
    if (reading)
        return chPropAnswer(request, place & kPlaceBits);
    place = uint8_t((place & ~kPlaceBits) | (int32_t(chPropWord(request)) & kPlaceBits));
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropChartFlags(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading) {
    const ChtStyleRecord *r = chChartStyleRecord(chart);
    const uint16_t flags = chChartFlags(chart);
    const uint16_t three_d = ch3DFlags(chart);
    const uint8_t hlco = chHlcoByte(chart);
    const int32_t value = int32_t(chPropWord(request));
    const bool on = value != 0;
    switch (request->id) {
    case CHT_PROP_IS_STACKED: { // IsStacked
        if (reading)
            return chPropAnswer(request, chChartIsStacked(chart) ? 1 : 0);
        if (on)
            HideZAxis(chart);
        if (!chSetChartShape(chart, chChartIsHorizontal(chart), on, chChartDepthMode(chart), undo))
            return CHT_PROP_BAD_VALUE;
        const ChtStyleRecord *now = chChartStyleRecord(chart);
        const uint16_t bit = now ? StyleStackBit(now->style, now->kind) : 0;
        if (bit)
            chChangeChartFlags(chart, bit, on);
        chart->stacking = on ? uint16_t(chart->stacking | kStackedOn) : uint16_t(chart->stacking & ~kStackedOn);
        chPaletteRefresh(chart);
        chPropChartChanged(chart);
        return CHT_PROP_DONE;
    }
    case CHT_PROP_IS_3D: { // Is3D
        if (reading)
            return chPropAnswer(request, (three_d & CHT_3D_TRUE) ? 1 : 0);
        const int32_t mode = on ? CHT_DEPTH_3D : (chChartDepthMode(chart) & ~CHT_DEPTH_3D);
        return ShapeChanged(chart,
                            chSetChartShape(chart, chChartIsHorizontal(chart), chChartIsStacked(chart), mode, undo));
    }
    case CHT_PROP_IS_DEPTH_EFFECT: { // IsDepthEffect
        const bool pie = r && r->kind == CHT_KIND_PIE;
        if (reading)
            return chPropAnswer(request, (three_d & (pie ? CHT_3D_MODE : CHT_3D_DEPTH)) ? 1 : 0);
        int32_t mode = 0;
        if (pie)
            mode = on ? CHT_DEPTH_3D : 0;
        else
            mode = on ? CHT_DEPTH_EFFECT : (chChartDepthMode(chart) & ~CHT_DEPTH_EFFECT);
        return ShapeChanged(chart,
                            chSetChartShape(chart, chChartIsHorizontal(chart), chChartIsStacked(chart), mode, undo));
    }
    case CHT_PROP_CONNECT_STACKED_BAR_LINES: // ConnectStackedBarLines
        if (HasDepth(chart))
            return CHT_PROP_NOT_MINE;
        if (reading)
            return chPropAnswer(request, (hlco & CHT_HLCO_CONNECT_LINES) ? 1 : 0);
        chChangeHlcoByte(chart, CHT_HLCO_CONNECT_LINES, on);
        chPropChartChanged(chart);
        return CHT_PROP_DONE;
    case CHT_PROP_USE_CANDLESTICK_FOR_HLCO: // UseCandlestickForHLCO
        if (reading)
            return chPropAnswer(request, (hlco & CHT_HLCO_CANDLESTICK) ? 1 : 0);
        chChangeHlcoByte(chart, CHT_HLCO_CANDLESTICK, on);
        // Only the style number of a high-low chart follows: another chart
        // keeps its own style.
        if (chart->variant == CHT_STYLE_HLCO || chart->variant == CHT_STYLE_CANDLESTICK)
            chart->variant = uint16_t(on ? CHT_STYLE_CANDLESTICK : CHT_STYLE_HLCO);
        chPropChartChanged(chart);
        return CHT_PROP_DONE;
    case CHT_PROP_INSET_LINES_FROM_FRAME: // InsetLinesFromFrame
        if (reading)
            return chPropAnswer(request, (hlco & CHT_HLCO_INSET_LINES) ? 1 : 0);
        chChangeHlcoByte(chart, CHT_HLCO_INSET_LINES, on);
        chPropChartChanged(chart);
        return CHT_PROP_DONE;
    case CHT_PROP_BAR_PLACEMENT: { // BarPlacement
        if (reading) {
            if (flags & CHT_FLAGS_STACK_BARS)
                return chPropAnswer(request, 1);
            if (flags & CHT_FLAGS_BARS_IN_ROWS)
                return chPropAnswer(request, 3);
            return chPropAnswer(request, (three_d & CHT_3D_MODE) ? 0 : 3);
        }
        uint16_t next = flags;
        if (value == 0)
            next &= uint16_t(~(CHT_FLAGS_STACK_BARS | CHT_FLAGS_BARS_IN_ROWS));
        else if (value == 1) {
            next = uint16_t((next | CHT_FLAGS_STACK_BARS) & ~CHT_FLAGS_BARS_IN_ROWS);
            HideZAxis(chart);
        } else if (value == 3)
            next = uint16_t((next | CHT_FLAGS_BARS_IN_ROWS) & ~CHT_FLAGS_STACK_BARS);
        chSetChartFlags(chart, next);
        chPaletteNotify(chart, CHT_PROP_SELECTION_TYPE);
        if (chart->variant == 20)
            chPaletteNotify(chart, CHT_PROP_THREE_D_ROW_GAP_PERCENT);
        chPropChartChanged(chart);
        return CHT_PROP_DONE;
    }
    case CHT_PROP_BAR_OVERLAP_PERCENT: // BarOverlapPercent
        if (reading && r && r->kind == CHT_KIND_MIXED && (flags & CHT_FLAGS_STACK_BARS))
            return CHT_PROP_NOT_MINE;
        return Percent(chart, request, &chart->bar_overlap, reading);
    case CHT_PROP_BAR_CLUSTER_GAP_PERCENT: // BarClusterGapPercent
        return Percent(chart, request, &chart->bar_gap, reading);
    case CHT_PROP_STACKED_TOTALS_SHOWN:
        if (reading)
            return chPropAnswer(request, (flags & CHT_FLAGS_TOTALS_SHOWN) ? 1 : 0);
        return SetFlagBit(chart, CHT_FLAGS_TOTALS_SHOWN, on);
    case CHT_PROP_STACKED_TOTALS_VALUE:
        if (reading)
            return chPropAnswer(request, chStackedTotalsValue(chart));
        // The first value given also shows the totals: undo hides them again.
        if (undo && !(flags & CHT_FLAGS_TOTALS_SHOWN)) {
            const ChtPropRequest hidden = {CHT_PROP_STACKED_TOTALS_SHOWN, 0, CHT_PROP_DONE, 0, 0};
            const ChtPropRequest old = {CHT_PROP_STACKED_TOTALS_VALUE, 0, CHT_PROP_DONE, 0,
                                        chStackedTotalsValue(chart)};
            chBeginUndoGroup(chart);
            chRecordPropertyUndo(chart, CHT_UNDO_OTHER, designator, &hidden);
            chRecordPropertyUndo(chart, CHT_UNDO_OTHER, designator, &old);
            chEndUndoGroup(chart);
        }
        chChangeChartFlags(chart, CHT_FLAGS_TOTALS_SHOWN, true);
        chSetStackedTotalsValue(chart, uint8_t(value));
        chPropChartChanged(chart);
        return CHT_PROP_DONE;
    case CHT_PROP_CHART_3D_MIXED_2D_LINES: // Chart3DMixed2DLines
        if (reading)
            return chPropAnswer(request, (three_d & CHT_3D_MIXED_2D_LINES) ? 1 : 0);
        chChange3DFlags(chart, CHT_3D_MIXED_2D_LINES, on);
        if (on)
            if (uint8_t *settings = ch3DSettings(chart, false))
                settings[CHT_3D_LINE_FORM] = kLineFormMixed;
        chPropChartChanged(chart);
        return CHT_PROP_DONE;
    case CHT_PROP_3D_FLAG_BIT7:
        if (reading)
            return chPropAnswer(request, (three_d & CHT_3D_BIT7) ? 1 : 0);
        chChange3DFlags(chart, CHT_3D_BIT7, on);
        chPropChartChanged(chart);
        return CHT_PROP_DONE;
    case CHT_PROP_RANGE_PARSE_BIT4:
        return RangeParseBit(chart, request, CHT_FLAGS_PARSE_4, reading);
    case CHT_PROP_RANGE_PARSE_BIT3:
        return RangeParseBit(chart, request, CHT_FLAGS_PARSE_3, reading);
    case CHT_PROP_RANGE_PARSE_BIT2:
        return RangeParseBit(chart, request, CHT_FLAGS_PARSE_2, reading);
    default:
        return CHT_PROP_NOT_MINE;
    }
}

ChtPropStatus chPropLinkUpdate(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading) {
    (void)designator;
    (void)undo;
    // The chart's link list is empty: no link updates automatically, and
    // switching them all touches none.
    if (reading)
        return chPropAnswer(request, 0);
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropSeparateX(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                              int32_t reading) {
    // The regression's Type shares this entry.
    if (request->id == CHT_PROP_REGRESSION_TYPE)
        return chPropRegressionType(chart, designator, request, undo, reading);
    if (reading)
        return chPropAnswer(request, (chart->stacking & CHT_STACK_SEPARATE_X) ? 1 : 0);
    chart->stacking = int32_t(chPropWord(request)) ? uint16_t(chart->stacking | CHT_STACK_SEPARATE_X)
                                                   : uint16_t(chart->stacking & ~CHT_STACK_SEPARATE_X);
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropStackedTotalsAngle(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                       int32_t reading) {
    (void)designator;
    (void)undo;
    const ChtStyleRecord *r = chChartStyleRecord(chart);
    const bool applies = r && r->kind == CHT_KIND_STACKED_BARS && !(ch3DFlags(chart) & CHT_3D_MODE);
    if (reading) {
        chPropAnswer(request, chart->series_draw.total_angle);
        return applies ? CHT_PROP_DONE : CHT_PROP_NOT_MINE;
    }
    chart->series_draw.total_angle = chPropShort(request);
    chPropChartChanged(chart);
    return applies ? CHT_PROP_DONE : CHT_PROP_NOT_MINE;
}

ChtPropStatus chPropChartStyle(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                               int32_t reading) {
    if (reading) {
        const ChtStyleRecord *r = chChartStyleRecord(chart);
        if (!r || r->style == 24 || r->style == 29)
            return CHT_PROP_NOT_FOUND;
        return chPropAnswer(request, r->style);
    }
    const int32_t style = int32_t(chPropWord(request));
    if (style >= kStyleLimit)
        return CHT_PROP_BAD_VALUE;
    return ApplyAsType(chart, designator, style, undo);
}

ChtPropStatus chPropSelectionName(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                  int32_t reading) {
    (void)designator;
    (void)undo;
    if (!reading)
        return CHT_PROP_NOT_MINE;
    // The objects of types 0-9 are named by the language strings 121-130.
    const uint32_t type = chDesignatorType(chSelectionDesignator(chart));
    char name[kNameBytes] = "";
    if (type <= ChtObjNote)
        chLoadResString(kObjectNames + type, name, sizeof name);
    return chPropWriteText(chart, request, name);
}

ChtPropStatus chPropStyleGallery(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                 int32_t reading) {
    int32_t family = 0;
    int32_t variant = 0;
    if (!chGalleryPlace(chart->variant, &family, &variant))
        return CHT_PROP_NOT_FOUND;
    const bool family_id = request->id == CHT_PROP_GALLERY_FAMILY;
    if (reading)
        return chPropAnswer(request, family_id ? family : variant);
    const int32_t value = int32_t(chPropWord(request));
    int32_t style = CHT_STYLE_NONE;
    if (family_id) {
        if (value >= CHT_GALLERY_FAMILIES)
            return CHT_PROP_BAD_VALUE;
        // The current variant, or the next lower one the family has.
        for (int32_t v = variant; v >= 0 && style == CHT_STYLE_NONE; --v)
            style = chGalleryStyle(value, v);
    } else {
        if (value >= CHT_GALLERY_VARIANTS)
            return CHT_PROP_BAD_VALUE;
        style = chGalleryStyle(family, value);
        if (style == CHT_STYLE_NONE)
            style = chart->variant; // the family has no such variant: kept
    }
    if (style != chart->variant) {
        if (undo)
            chBeginUndoGroup(chart);
        chApplyStyle(chart, designator, style, undo);
        if (undo)
            chEndUndoGroup(chart);
    }
    chPropChartChanged(chart);
    chPaletteRefresh(chart);
    chPaletteNotify(chart, CHT_PROP_GALLERY_VARIANT);
    return CHT_PROP_DONE;
}
