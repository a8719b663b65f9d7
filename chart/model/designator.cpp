// Designators resolved to laid-out elements and back, widened for a click,
// and the current selection made from one.
#include "chart/model/designator.h"

#include "chart/core/element_kinds.h"
#include "chart/core/palette_requests.h"
#include "chart/core/upper_hooks.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/object_select.h"
#include "chart/core/engine.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/series_records.h"
#include "chart/store/chart_style_fields.h"
#include "chart/store/record_io.h"

namespace {

constexpr uint16_t k3DBits = 0x0003; // option word: depth, 3D
constexpr uint16_t kSelectionWhole = 0xFFFF;
// The kinds a designator names: all the selection keeps but the first.
constexpr uint8_t kKindFirst = CHT_KIND_FIRST + 1;
constexpr uint8_t kKindLast = CHT_KIND_LAST;
constexpr uint16_t kStyleCandlestick = 39;
constexpr uint16_t kStyleHighLow = 25;

bool ThreeD(const ChtInstance *chart) { return chart->option_word & k3DBits; }
bool PieKind(const ChtInstance *chart) { return chart->kind == CHT_KIND_PIE; }

// Bit 4 of the pie settings: the pies name their slices each by itself, so
// a click keeps the pie it was made on.
bool PieNamesPerPie(const ChtInstance *chart) { return chPieNamesPerPie(chart); }

ChtRect32 ToDevice(const ChtInstance *chart, const ChtUnitRect &r) {
    return chUnitsRectToDevice({r.x, r.y}, {r.w, r.h}, chart->element_list.frame);
}

uint8_t SeriesKindOf(ChtInstance *chart, uint32_t series) {
    const ChtSeriesRecord *s = chSeriesAt(chart, int32_t(series));
    return s ? chSeriesPlotKind(chart, s) : 0;
}

// The category of a series element by the chart kind alone.
constexpr uint8_t kKindCategory[13] = {7, 8, 7, 8, 10, 7, 8, 8, 8, 9, 7, 6, 12};
uint8_t KindCategory(const ChtInstance *chart) { return chart->kind < 13 ? kKindCategory[chart->kind] : 7; }

// Element kinds 18-92 back to designators: category, object type, index and
// item codes (254 the record's index, 253 its item, 251 a radar axis item).
struct ReverseRow {
    uint8_t category, type, index;
    uint16_t item;
};
constexpr uint8_t kAxis = 0xFE;    // type: 3, 4 or 5 by the kind's place in its group
constexpr uint8_t kRecIndex = 254; // index code
constexpr uint16_t kRecIndexItem = 254;
constexpr uint16_t kRecItem = 253;
constexpr uint16_t kRadarItem = 251;
constexpr ReverseRow kReverse[kKindLast - kKindFirst + 1] = {
    {6, 0, 0, 0}, // 18
    {6, 8, 255, 8191},
    {14, 8, 255, 8191}, // 19, 20
    {14, 1, 0, 8191},
    {13, 1, 1, 8191},
    {13, 1, 2, 8191},
    {13, 1, 3, 8191}, // 21-24
    {14, 9, 0, 8191},
    {13, 9, 1, 8191},
    {13, 9, 2, 8191},
    {13, 9, 3, 8191}, // 25-28
    {14, 2, 0, 8191},
    {13, 2, 1, kRecIndexItem},    // 29, 30
    {11, 6, kRecIndex, 8191},     // 31
    {13, 7, kRecIndex, kRecItem}, // 32
    {11, 6, kRecIndex, kRecItem},
    {8, 6, kRecIndex, kRecItem},
    {8, 6, kRecIndex, kRecItem},  // 33-35
    {10, 23, 253, kRecIndexItem}, // 36
    {13, 13, 253, kRecIndexItem}, // 37
    {14, 8, 1, 8191},
    {14, 8, 2, 8191},
    {14, 8, 3, 8191},
    {14, 8, 4, 8191},
    {14, 8, 5, 8191},
    {14, 8, 0, 8191}, // 38-43
    {12, kAxis, 7, kRecItem},
    {12, kAxis, 7, kRecItem},
    {12, kAxis, 7, kRecItem}, // 44-46
    {12, kAxis, 5, kRecItem},
    {12, kAxis, 5, kRecItem},
    {12, kAxis, 5, kRecItem}, // 47-49
    {13, kAxis, 0, 8191},
    {13, kAxis, 0, 8191},
    {13, kAxis, 0, 8191}, // 50-52
    // An axis title's text is the element the walk draws for the title:
    // it names the axis's title part, which selects it again.
    {13, kAxis, 0, 8191},
    {13, kAxis, 0, 8191},
    {13, kAxis, 0, 8191}, // 53-55
    {12, kAxis, 2, kRadarItem},
    {12, kAxis, 2, kRadarItem},
    {12, kAxis, 2, kRadarItem}, // 56-58
    {12, kAxis, 6, kRecItem},
    {12, kAxis, 6, kRecItem},
    {12, kAxis, 6, kRecItem}, // 59-61
    {12, kAxis, 4, kRecItem},
    {12, kAxis, 4, kRecItem},
    {12, kAxis, 4, kRecItem}, // 62-64
    {13, kAxis, 3, kRecItem},
    {13, kAxis, 3, kRecItem},
    {13, kAxis, 3, kRecItem}, // 65-67
    {13, kAxis, 3, 8191},
    {13, kAxis, 3, 8191},
    {13, kAxis, 3, 8191}, // 68-70
    {12, kAxis, 1, kRadarItem},
    {12, kAxis, 1, kRadarItem},
    {12, kAxis, 1, kRadarItem}, // 71-73
    {6, 17, 0, 8191},
    {6, 17, 1, 8191},    // 74, 75
    {6, 255, 255, 8191}, // 76
    {6, 19, 255, 8191},  // 77
    {12, 18, 0, 8191},
    {12, 18, 1, 8191},
    {12, 18, 2, 8191},
    {12, 18, 3, 8191}, // 78-81
    {6, 20, 0, 8191},
    {6, 20, 1, 8191},              // 82, 83
    {13, 16, kRecIndex, kRecItem}, // 84
    {10, 24, 253, kRecIndexItem},  // 85
    {13, 10, 253, kRecIndexItem},
    {13, 11, 253, kRecIndexItem},
    {13, 12, 253, kRecIndexItem}, // 86-88
    {13, 25, 0, kRecIndexItem},
    {13, 25, 1, kRecIndexItem}, // 89, 90
    {13, 21, 255, 8191},
    {13, 22, 255, 8191}, // 91, 92
};

// The item of an element record as a designator field: -1 is no item.
uint32_t ItemField(int32_t item) { return item < 0 ? CHT_ITEM_NONE : uint32_t(item) & CHT_ITEM_NONE; }

// The element kind of an axis part (index) with the axis offset a.
uint8_t AxisKind(uint32_t type, uint32_t index, uint8_t a) {
    static const uint8_t kFirstKind[CHT_AXIS_PARTS] = {
        CHT_KIND_AXIS_TITLE,  CHT_KIND_AXIS_SCALE_LABEL, CHT_KIND_AXIS_LINE,   CHT_KIND_TICK_LABELS,
        CHT_KIND_MAJOR_TICKS, CHT_KIND_MAJOR_GRID,       CHT_KIND_MINOR_TICKS, CHT_KIND_MINOR_GRID};
    if (index < CHT_AXIS_PARTS)
        return uint8_t(kFirstKind[index] + a);
    // The axis as a whole: its tick labels; a radar's spokes are its value axis.
    return type >= ChtObjRadarAxis ? uint8_t(CHT_KIND_AXIS_LINE + 1) : uint8_t(CHT_KIND_TICK_LABELS + a);
}

} // namespace

uint32_t chSelectionDesignator(const ChtInstance *chart) {
    const uint32_t item = chart->selection[1] == kSelectionWhole ? CHT_ITEM_NONE : chart->selection[1];
    return chMakeDesignator(chart->selected_kind, chart->selection[0], item);
}

int32_t chResolveDesignator(ChtInstance *chart, uint32_t designator, ChtObjectRecord *record) {
    const uint32_t type = chDesignatorType(designator);
    const uint32_t index = chDesignatorIndex(designator);
    const uint32_t d_item = chDesignatorItem(designator);
    uint8_t kind = 0;
    int32_t r_index = 0;
    uint32_t item = d_item;
    ChtRect32 bounds = {};
    int32_t result = 1;
    switch (type) {
    case ChtObjChart:
        bounds = chart->element_list.frame;
        item = 0;
        break;
    case ChtObjTitle:
    case ChtObjNote: {
        const uint8_t box = type == ChtObjTitle ? 21 : 25;
        kind = index >= 1 && index <= 3 ? uint8_t(box + index) : box;
        if (kind == box)
            bounds = ToDevice(chart, type == ChtObjTitle ? chart->title_rect : chart->note_rect);
        item = 1;
        break;
    }
    case ChtObjLegend:
        if (index == 1) {
            kind = 30;
            r_index = int32_t(d_item);
        } else {
            kind = 29;
            bounds = ToDevice(chart, chart->legend_rect);
        }
        item = 1;
        break;
    case ChtObjPlot:
        kind = 20;
        bounds = ToDevice(chart, chart->plot_rect);
        item = 1;
        if (ThreeD(chart)) {
            item = 0;
            if (index >= 1 && index <= 5)
                kind = uint8_t(37 + index);
        }
        break;
    case ChtObjSeries:
        r_index = index == CHT_INDEX_NONE ? 0 : int32_t(index);
        if (d_item == CHT_ITEM_NONE) {
            kind = 31;
            break;
        }
        if (index >= CHT_SERIES_COUNT && index != CHT_INDEX_NONE)
            return 0;
        if (PieKind(chart)) {
            kind = index == CHT_INDEX_NONE ? 31 : 36;
        } else {
            const uint8_t plot = index == CHT_INDEX_NONE ? 0 : SeriesKindOf(chart, index);
            const ChtSeriesRecord *s = index == CHT_INDEX_NONE ? nullptr : chSeriesAt(chart, int32_t(index));
            if (ThreeD(chart) || (plot & (CHT_PLOT_BAR | CHT_PLOT_AREA)))
                kind = 35;
            else if (chart->variant == kStyleCandlestick && s && (s->plot_kind == 2 || s->plot_kind == 3))
                kind = 35;
            else
                kind = 33;
        }
        break;
    case ChtObjSeriesLabels:
        if (index >= CHT_SERIES_COUNT && index != CHT_INDEX_NONE)
            return 0;
        kind = PieKind(chart) ? 37 : 32;
        r_index = index == CHT_INDEX_NONE ? 0 : int32_t(index);
        break;
    case ChtObjPieTextLabels:
    case ChtObjPieValueLabels:
    case ChtObjPiePercentLabels:
    case ChtObjPieLabels: {
        constexpr uint8_t kinds[4] = {86, 87, 88, 37};
        kind = kinds[type - ChtObjPieTextLabels];
        r_index = int32_t(index);
        break;
    }
    case ChtObjTableSeries: {
        kind = 84;
        const uint32_t row = index == CHT_INDEX_NONE ? 0 : index;
        const ChtSeriesRecord *s = row < CHT_SERIES_COUNT ? chSeriesAt(chart, int32_t(row)) : nullptr;
        if (s && s->has_data) {
            r_index = int32_t(row);
        } else {
            r_index = 0;
            item = 0;
        }
        break;
    }
    case ChtObjTableHeaders:
        kind = index == 0 || index == CHT_INDEX_NONE ? 74 : index == 1 ? 75 : 0;
        break;
    case ChtObjTableGridlines:
        kind = index == CHT_INDEX_NONE ? 78 : index <= 3 ? uint8_t(78 + index) : 0;
        break;
    case ChtObjTable:
        kind = 77;
        break;
    case ChtObjGridTotals:
        kind = index == 0 ? 82 : index == 1 || index == CHT_INDEX_NONE ? 83 : 0;
        break;
    case ChtObjStackedTotals:
        kind = 91;
        break;
    case ChtObjZAxis:
        kind = 92;
        break;
    case ChtObjPieSlices:
        if (d_item == CHT_ITEM_NONE) {
            kind = 31;
            r_index = index == CHT_INDEX_NONE ? 0 : int32_t(index);
        } else {
            kind = 36;
            r_index = int32_t(index);
        }
        break;
    case ChtObjPies:
        kind = 85;
        if (index != CHT_INDEX_NONE)
            r_index = int32_t(index);
        break;
    case ChtObjPieTitles:
        kind = index == 1 ? 90 : 89;
        r_index = int32_t(d_item);
        break;
    default:
        if ((type >= ChtObjXAxis && type <= ChtObjSecondYAxis) || (type >= ChtObjRadarAxis && type <= 104)) {
            const uint8_t a = type == ChtObjXAxis ? 0 : type == ChtObjSecondYAxis ? 2 : 1;
            kind = AxisKind(type, index, a);
            r_index = a;
            if (kind == CHT_KIND_AXIS_TITLE + a)
                item = 1; // the one title of the axis

        } else {
            item = 0;
        }
        break;
    }
    record->kind = kind;
    record->index = r_index;
    record->item = item == CHT_ITEM_NONE ? int16_t(-1) : int16_t(item);
    // Where the designator names no rectangle the chart may keep one for
    // the element (an axis title, a pie).
    if (kind && bounds.left == 0 && bounds.top == 0 && bounds.right == 0 && bounds.bottom == 0) {
        ChtObjectRecord own = {};
        chObjectElementRecord(kind, r_index, record->item, &own);
        bounds = own.bounds;
    }
    record->bounds = bounds;
    return result;
}

uint32_t chElementToDesignator(ChtInstance *chart, const ChtObjectRecord *element, uint8_t *category) {
    const uint8_t kind = element->kind;
    if (kind < kKindFirst || kind > kKindLast)
        return CHT_DESIGNATOR_NONE;
    uint8_t k = kind;
    uint32_t type_offset = 0;
    if (kind >= CHT_KIND_MINOR_GRID && kind <= CHT_KIND_AXIS_SCALE_LABEL + 2) {
        type_offset = uint32_t(kind - 44) % 3;
        k = uint8_t(kind - type_offset);
    }
    const ReverseRow &row = kReverse[k - kKindFirst];
    uint8_t cat = row.category;
    uint32_t type = row.type;
    const uint32_t rec_index = uint32_t(element->index) & 0xFF;
    const uint32_t rec_item = ItemField(element->item);
    uint32_t index = row.index == kRecIndex ? rec_index : row.index == 253 ? rec_item & 0xFF : row.index;
    uint32_t item = row.item == kRecIndexItem ? rec_index : row.item == kRecItem ? rec_item : row.item;
    if (type == kAxis) {
        type = ChtObjXAxis + type_offset;
        const bool radar = chRadarOwnScales(chart);
        if (row.item == kRadarItem)
            item = radar && (type == ChtObjYAxis || kind == CHT_KIND_AXIS_LINE + 1) ? rec_item : CHT_ITEM_NONE;
        if (radar && type == ChtObjYAxis) {
            const uint32_t n = rec_item;
            type = n <= 10 ? uint32_t(ChtObjRadarAxis) : 54 + n;
        }
    }
    if (kind >= CHT_KIND_LEGEND_SAMPLE && kind <= CHT_KIND_BAR && kind != CHT_KIND_DATA_LABEL) {
        if (PieKind(chart))
            type = ChtObjPieSlices;
        if (kind == CHT_KIND_MARKER || kind == CHT_KIND_BAR) {
            const uint32_t series = rec_index;
            const uint8_t plot = SeriesKindOf(chart, series);
            if ((chart->variant == kStyleCandlestick && series >= 2 && series <= 4) ||
                (chart->variant == kStyleHighLow && series == 4))
                cat = 8;
            else if (plot & 0x01)
                cat = 7;
            else if (plot & 0x04)
                cat = 9;
            else if (plot & 0x02)
                cat = 8;
            else
                cat = KindCategory(chart);
        } else if (kind == CHT_KIND_SEGMENT) {
            cat = KindCategory(chart);
        }
    }
    if (category)
        *category = cat;
    return chMakeDesignator(type, index, item);
}

uint32_t chWidenDesignator(ChtInstance *chart, uint32_t designator, int32_t drill_down) {
    uint32_t type = chDesignatorType(designator);
    uint32_t index = chDesignatorIndex(designator);
    uint32_t item = chDesignatorItem(designator);
    const uint32_t facet = chDesignatorFacet(designator);
    const uint32_t selected = chart->selected_kind;
    switch (type) {
    case ChtObjXAxis:
    case ChtObjYAxis:
    case ChtObjSecondYAxis:
        if (!drill_down && index == 5)
            item = CHT_ITEM_NONE;
        break;
    case ChtObjSeries:
        if (!drill_down) {
            item = CHT_ITEM_NONE;
        } else {
            const uint8_t k = chart->kind;
            const bool keeps = k == 1 || k == 3 || k == 7 ||
                               (chart->variant == kStyleCandlestick && index >= 2 && index <= 4) || ThreeD(chart);
            if (!keeps)
                item = CHT_ITEM_NONE;
        }
        break;
    case ChtObjPlot:
        if (!drill_down && ThreeD(chart) && !PieKind(chart))
            return chMakeDesignator(ChtObjPlot, 0, 1);
        break;
    case ChtObjPieLabels:
    case ChtObjPieTextLabels:
    case ChtObjPieValueLabels:
    case ChtObjPiePercentLabels:
        if (type == ChtObjPieLabels && selected >= ChtObjPieTextLabels && selected <= ChtObjPieLabels)
            type = selected;
        if (type != selected && !PieKind(chart)) {
            type = ChtObjSeriesLabels;
        } else if (PieKind(chart) && !drill_down) {
            const bool same =
                selected >= ChtObjPieTextLabels && selected <= ChtObjPieLabels && chart->selection[0] == index;
            if (!same)
                index = CHT_INDEX_NONE;
            if (!PieNamesPerPie(chart))
                item = CHT_ITEM_NONE;
        }
        break;
    case ChtObjPieSlices:
        if (!drill_down && !PieNamesPerPie(chart))
            item = CHT_ITEM_NONE;
        break;
    default:
        break;
    }
    return chMakeDesignator(type, index, item, facet);
}

int32_t chIsCurrentSelection(uint32_t designator) {
    const ChtInstance *chart = chCurrentChart();
    if (!chart)
        return 0;
    const uint32_t current = chSelectionDesignator(chart);
    return (current & 0x1FFFFFFF) == (designator & 0x1FFFFFFF) ? 1 : 0;
}

int32_t chSelectObject(ChtInstance *chart, uint32_t designator, int32_t) {
    ChtObjectRecord record = {};
    if (!chResolveDesignator(chart, designator, &record))
        return 2;
    ChtChartScope scope(chart);
    // The old selection's marks (inverted handles) taken away first.
    if (chart->redraw_enable && !chart->redraw_hold)
        chEraseSelectionMarks();
    chResetSelectionList();
    if (record.kind) {
        chSelectElement(false, record);
        // The new element marked on the chart's window at once (a kind
        // drawn at once when recorded has been).
        if (chart->redraw_enable && !chart->redraw_hold && !(chKindAttributes(record.kind) & CHT_KA_REDRAW_AT_ONCE))
            chRedrawElement(chElementCount());
        // The element names its object by kind; the designator names which
        // one (the series, the line, the point). A spoke's axis with a
        // scale of its own is drawn as a part of the value axis: the
        // selection names the spoke's axis.
        const uint32_t type = chDesignatorType(designator);
        if (type >= ChtObjRadarAxis && type <= CHT_LAST_RADAR_AXIS && chart->selected_kind == ChtObjYAxis &&
            chRadarOwnScales(chart))
            chart->selected_kind = uint8_t(type);
        if (chart->selected_kind == type) {
            const uint32_t item = chDesignatorItem(designator);
            chart->selection[0] = uint16_t(chDesignatorIndex(designator));
            chart->selection[1] = item == CHT_ITEM_NONE ? kSelectionWhole : uint16_t(item);
        }
    }
    chCallHost(chart, CHT_HOST_REFRESH, 0, 0);
    if (const auto commit = chUpperHooks().commit_text_edit)
        commit(chart);
    return 0;
}

int32_t chSelectObject(uint8_t kind, int32_t object, int32_t item) {
    ChtInstance *chart = chCurrentChart();
    if (!chart)
        return 0;
    ChtChartScope scope(chart);
    ChtObjectRecord record = {};
    chObjectElementRecord(kind, object, item, &record);
    // Added in a group that draws directly: a kind drawn at once when
    // selected shows its marks on the chart's window.
    chBeginElementGroup(CHT_WALK_PAINT);
    chSelectElement(false, record);
    chEndElementGroup();
    return chNotifyChanged(chart, 0);
}

bool chRadarOwnScales(ChtInstance *chart) {
    if (chart->kind != CHT_KIND_RADAR)
        return false;
    const uint8_t *radar = chRadarSettings(chart, false);
    return radar && (chGet16(radar) & CHT_RADAR_INDEPENDENT);
}
