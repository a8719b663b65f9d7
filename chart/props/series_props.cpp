// The handlers of the properties of series and their labels, object
// indexes, boxed objects (title, legend, note, plot, number grid), the
// series parse and the series source.
#include "chart/core/property_ids.h"
#include "chart/core/upper_hooks.h"
#include "chart/data/data_sheet.h"
#include "chart/data/item_links.h"
#include "chart/style/default_styles.h"
#include "chart/draw/series_points.h"
#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/props/object_text_props.h"
#include "chart/data/host_ranges.h"
#include "chart/props/chart_style.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"
#include "chart/props/series_props.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr uint8_t kBoxPlacement = 0x0F;
constexpr uint8_t kBoxManualPlace = 0x10;
constexpr uint8_t kBoxManualSize = 0x20;
constexpr uint8_t kBoxManual = kBoxManualPlace | kBoxManualSize;
constexpr uint8_t kLegendInsidePlot = 0x40;
constexpr uint8_t kBoxKeptBits = 0xC0;
constexpr uint8_t kHiddenInTable = 0x80;
constexpr uint8_t kFlagSecondAxis = 0x01; // the series flags byte: plotted against the second Y axis
constexpr uint8_t kScatterMarkers = 0x20, kScatterLine = 0x10;
constexpr uint8_t kLabelsText = 0x01, kLabelsValue = 0x02, kLabelsPercent = 0x04;
constexpr uint32_t kItemSeriesName = 121;
constexpr int32_t kTextBytes = 256;
constexpr int32_t kDefaultMatte = 7;

bool IsKind(const ChtInstance *chart, uint8_t kind) { return chart->kind == kind; }
bool IsHlcoStyle(const ChtInstance *chart) {
    return chart->variant == CHT_STYLE_HLCO || chart->variant == CHT_STYLE_CANDLESTICK;
}

// A bit of a byte read or set.
int32_t Bit(ChtPropRequest *request, uint8_t *field, uint8_t bit, int32_t reading) {
    if (reading)
        return chPropAnswer(request, (*field & bit) ? 1 : 0);
    *field = int32_t(chPropWord(request)) ? uint8_t(*field | bit) : uint8_t(*field & ~bit);
    return CHT_PROP_DONE;
}

// Styles whose series show markers and lines.
bool MarkerStyle(const ChtInstance *chart) {
    switch (chart->variant) {
    case 10:
    case 12:
    case 25:
    case 26:
    case 27:
    case 39:
    case 40:
        return true;
    default:
        return false;
    }
}

bool MarkerSeries(const ChtInstance *chart, const ChtSeriesRecord &s, uint32_t index) {
    if (!MarkerStyle(chart))
        return false;
    if (chart->variant == CHT_STYLE_MIXED)
        return s.plot_kind == CHT_PLOT_LINE;
    if (IsHlcoStyle(chart))
        return index >= 5;
    return true;
}

int32_t Representation(uint8_t plot_kind) {
    switch (plot_kind) {
    case CHT_PLOT_LINE:
    case CHT_PLOT_HIGH_LOW:
        return 0;
    case CHT_PLOT_AREA:
        return 2;
    default:
        return 1;
    }
}

// Series Type: the series' representation; the chart becomes mixed.
int32_t SeriesType(ChtInstance *chart, ChtSeriesRecord &s, uint32_t index, ChtPropRequest *request, int32_t reading) {
    const ChtStyleRecord *r = chChartStyleRecord(chart);
    const bool excluded = IsKind(chart, CHT_KIND_SCATTER) || IsKind(chart, CHT_KIND_PIE) ||
                          IsKind(chart, CHT_KIND_COMBINATION) || IsKind(chart, CHT_KIND_GROUPS) ||
                          IsKind(chart, CHT_KIND_NUMBER_GRID);
    if (excluded || chChartIsHorizontal(chart))
        return CHT_PROP_NOT_MINE;
    if (reading)
        return chPropAnswer(request, Representation(s.plot_kind));
    static constexpr uint8_t kForms[3] = {CHT_PLOT_LINE, CHT_PLOT_BAR, CHT_PLOT_AREA};
    const int32_t value = int32_t(chPropWord(request));
    if (value > 2)
        return CHT_PROP_BAD_VALUE;
    chSetSeriesPlotType(chart, int32_t(index), kForms[value]);
    if (uint8_t *body = chSeriesBody(chart, index))
        body[1] = s.plot_kind;
    if (!IsKind(chart, CHT_KIND_RADAR)) {
        const int32_t depth = r ? r->depth : 0;
        chart->variant = uint16_t(depth == 2   ? CHT_STYLE_MIXED_3D
                                  : depth == 1 ? CHT_STYLE_MIXED_DEPTH
                                               : CHT_STYLE_MIXED);
        chart->kind = CHT_KIND_MIXED;
    }
    chPaletteRefresh(chart);
    chInvalidateAndRelayout(chart, 0);
    return CHT_PROP_DONE;
}

int32_t LabelAngle(ChtSeriesRecord &s, ChtPropRequest *request, int32_t reading, const ChtInstance *chart) {
    if (reading) {
        if (IsKind(chart, CHT_KIND_RADAR))
            return CHT_PROP_NOT_MINE;
        return chPropAnswer(request, s.label_angle);
    }
    int32_t angle = chPropShort(request) % 360;
    if (angle < 0)
        angle += 360;
    s.label_angle = angle;
    return CHT_PROP_DONE;
}

int32_t SeriesName(ChtInstance *chart, uint32_t index, ChtPropRequest *request, int32_t reading) {
    const uint32_t item = kItemSeriesName + index;
    if (reading) {
        char text[kTextBytes] = "";
        chSheetGetCellText(chart->data_sheet, item, 0, text, sizeof text, 1);
        return chPropWriteText(chart, request, text);
    }
    char text[kTextBytes] = "";
    const ChtPropStatus status = chPropReadText(chart, request, text, sizeof text);
    if (status != CHT_PROP_DONE)
        return status;
    chSheetSetCellText(chart->data_sheet, item, 0, text, 1);
    return CHT_PROP_DONE;
}

// A box placed anew takes the default inner margins of its frame again.
void ResetFrameMattes(ChtInstance *chart, uint32_t type) {
    WSMStylePool *pool = chModule().engine.style_pool;
    uint16_t *frame = type == ChtObjTitle    ? &chart->styles.title_frame
                      : type == ChtObjLegend ? &chart->styles.legend_frame
                                             : &chart->styles.note_frame;
    if (!pool || !*frame)
        return;
    WSMSElemSet(pool, frame, CHT_ELEM_MATTE_X, uintptr_t(kDefaultMatte), 1);
    WSMSElemSet(pool, frame, CHT_ELEM_MATTE_Y, uintptr_t(kDefaultMatte), 1);
}

} // namespace

ChtSeriesRecord *chPropSeriesRecord(ChtInstance *chart, uint32_t index) {
    if (index >= CHT_SERIES_COUNT || index >= chart->series.count)
        return nullptr;
    return static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, index));
}

ChtSeriesRecord *chPropDesignatedSeries(ChtInstance *chart, uint32_t designator, uint32_t *index) {
    const uint32_t d = chPropDesignated(chart, designator);
    *index = chDesignatorIndex(d);
    switch (chDesignatorType(d)) {
    case ChtObjSeries:
    case ChtObjSeriesLabels:
    case ChtObjTableSeries:
        return chPropSeriesRecord(chart, *index);
    default:
        return nullptr;
    }
}

ChtPropStatus chPropObjectIndex(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                int32_t reading) {
    designator = chPropDesignated(chart, designator);
    (void)undo;
    const uint32_t type = chDesignatorType(designator);
    const uint32_t index = chDesignatorIndex(designator);
    const uint16_t id = request->id;
    const bool counted_from_one = id == CHT_PROP_SERIES_INDEX;
    if (reading) {
        if (id == CHT_PROP_SERIES_OBJECT_INDEX && type >= ChtObjTableHeaders && type <= ChtObjGridTotals)
            return chPropAnswer(request, 0);
        return chPropAnswer(request, int32_t(index) + (counted_from_one ? 1 : 0));
    }
    bool allowed = false;
    const bool series_like = type == ChtObjSeries || type == ChtObjSeriesLabels || type == 0 ||
                             (type >= ChtObjTableSeries && type <= ChtObjTable);
    if (id == CHT_PROP_SERIES_INDEX || id == CHT_PROP_SERIES_OBJECT_INDEX)
        allowed = series_like;
    else if (id == CHT_PROP_AXIS_OBJECT_INDEX)
        allowed = type >= ChtObjXAxis && type <= ChtObjSecondYAxis;
    else if (id == CHT_PROP_INSIDE_PLOT_OBJECT_INDEX || id == CHT_PROP_PLACEMENT_OBJECT_INDEX)
        allowed = type == ChtObjTitle || type == ChtObjLegend || type == ChtObjNote;
    else
        allowed = id >= CHT_PROP_TABLE_OBJECT_INDEX_FIRST && id <= CHT_PROP_TABLE_OBJECT_INDEX_LAST;
    if (!allowed)
        return CHT_PROP_NOT_MINE;
    int32_t wanted = chPropShort(request) - (counted_from_one ? 1 : 0);
    if (wanted == int32_t(index))
        return CHT_PROP_DONE;
    const uint32_t new_type = type == 0 ? uint32_t(ChtObjSeries) : type;
    // Only an object that exists can become the selection: a series or a
    // table row beyond the thirty series is refused.
    const bool series_index =
        new_type == ChtObjSeries || new_type == ChtObjSeriesLabels || new_type == ChtObjTableSeries;
    if (wanted < 0 || wanted >= (series_index ? int32_t(CHT_SERIES_COUNT) : int32_t(CHT_INDEX_NONE)))
        return CHT_PROP_BAD_VALUE;
    // The object of the new index becomes the selection; as the selecting
    // properties do, a selection made answers 0.
    if (chSelectObject(chart, chMakeDesignator(new_type, uint32_t(wanted), CHT_ITEM_NONE), 0) != 0)
        return CHT_PROP_BAD_VALUE;
    chPaletteRefresh(chart);
    return 0;
}

int32_t chPropSeries(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo, int32_t reading) {
    (void)undo;
    uint32_t index = 0;
    ChtSeriesRecord *s = chPropDesignatedSeries(chart, designator, &index);
    if (!s)
        return CHT_PROP_NOT_MINE;
    const bool scatter = IsKind(chart, CHT_KIND_SCATTER);
    // On a scatter chart with separate X values a series' Y values are the
    // record at twice its index.
    ChtSeriesRecord *doubled = s;
    if (scatter && (chart->stacking & CHT_STACK_SEPARATE_X))
        doubled = chPropSeriesRecord(chart, index * 2);
    int32_t rc = CHT_PROP_NOT_MINE;
    switch (request->id) {
    case CHT_PROP_SERIES_LABEL_PLACEMENT: // LabelPlacement
        if (IsKind(chart, CHT_KIND_RADAR) || (IsHlcoStyle(chart) && (index == 2 || index == 3)) ||
            (s->flags & CHT_SERIES_HIDDEN))
            return CHT_PROP_NOT_MINE;
        if (reading)
            return chPropAnswer(request, s->label_place);
        s->label_place = uint8_t(int32_t(chPropWord(request)));
        rc = CHT_PROP_DONE;
        break;
    case CHT_PROP_SHOW_TEXT_LABELS:
        rc = Bit(request, &s->show_labels, kLabelsText, reading);
        break;
    case CHT_PROP_SHOW_VALUE_LABELS:
        rc = Bit(request, &s->show_labels, kLabelsValue, reading);
        break;
    case CHT_PROP_SHOW_PERCENT_LABELS:
        if (scatter || IsKind(chart, CHT_KIND_COMBINATION))
            return CHT_PROP_NOT_MINE;
        rc = Bit(request, &s->show_labels, kLabelsPercent, reading);
        break;
    case CHT_PROP_LABEL_ANGLE:
        rc = LabelAngle(*s, request, reading, chart);
        break;
    case CHT_PROP_SERIES_TYPE:
        return SeriesType(chart, *s, index, request, reading);
    case CHT_PROP_MARKER_VISIBLE: // MarkerVisible
        if (!MarkerSeries(chart, *s, index))
            return CHT_PROP_NOT_MINE;
        rc = Bit(request, &s->attrs[0], scatter ? kScatterMarkers : CHT_SERIES_MARKERS, reading);
        break;
    case CHT_PROP_MARKER_SYMBOL: // MarkerSymbol
        if (!MarkerSeries(chart, *s, index))
            return CHT_PROP_NOT_MINE;
        if (reading)
            return chPropAnswer(request, s->styles.marker_symbol);
        s->styles.marker_symbol = uint8_t(int32_t(chPropWord(request)));
        rc = CHT_PROP_DONE;
        break;
    case CHT_PROP_CONNECT_POINTS: // ConnectPoints
        if (!doubled || !MarkerSeries(chart, *s, index) || (scatter && (doubled->flags & 0x10)))
            return CHT_PROP_NOT_MINE;
        rc = Bit(request, &doubled->attrs[0], scatter ? kScatterLine : CHT_SERIES_DRAW_LINE, reading);
        break;
    case CHT_PROP_USE_2Y_AXIS: // Use2YAxis
        if (!doubled || IsHlcoStyle(chart) || chart->variant == 26 || chart->variant == 28)
            return CHT_PROP_NOT_MINE;
        rc = Bit(request, &doubled->attrs[0], CHT_SERIES_SECOND_AXIS, reading);
        // The flags byte carries the same bit in the chart stream.
        if (!reading)
            Bit(request, &doubled->flags, kFlagSecondAxis, 0);
        if (!reading && (doubled->attrs[0] & CHT_SERIES_SECOND_AXIS))
            chart->axis_shown[2] |= 1;
        // The chart menu's axes follow the second value axis's series.
        if (const auto update = chUpperHooks().update_chart_menu; update && !reading)
            update(chart);
        break;
    case CHT_PROP_SERIES_SHOWN:
        if (IsKind(chart, CHT_KIND_PIE))
            return CHT_PROP_NOT_MINE;
        if (reading)
            return chPropAnswer(request, (s->flags & CHT_SERIES_HIDDEN) ? 0 : 1);
        s->flags = int32_t(chPropWord(request)) ? uint8_t(s->flags & ~CHT_SERIES_HIDDEN)
                                                : uint8_t(s->flags | CHT_SERIES_HIDDEN);
        rc = CHT_PROP_DONE;
        break;
    case CHT_PROP_SHOWN_IN_TABLE:
        if (reading)
            return chPropAnswer(request, (s->flags & kHiddenInTable) ? 0 : 1);
        s->flags =
            int32_t(chPropWord(request)) ? uint8_t(s->flags & ~kHiddenInTable) : uint8_t(s->flags | kHiddenInTable);
        rc = CHT_PROP_DONE;
        break;
    case CHT_PROP_HAS_DATA: // HasData
        return reading ? chPropAnswer(request, s->has_data ? 1 : 0) : CHT_PROP_NOT_MINE;
    case CHT_PROP_NAME: // Name
        rc = SeriesName(chart, index, request, reading);
        break;
    default:
        return CHT_PROP_NOT_MINE;
    }
    if (!reading && rc == CHT_PROP_DONE)
        chPropChartChanged(chart);
    return rc;
}

ChtPropStatus chPropBoxFlags(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                             int32_t reading) {
    designator = chPropDesignated(chart, designator);
    const uint32_t type = chDesignatorType(designator);
    uint8_t *box = chObjectFlags(chart, designator);
    if (!box)
        return CHT_PROP_NOT_MINE;
    const bool on = int32_t(chPropWord(request)) != 0;
    switch (request->id) {
    case CHT_PROP_INSIDE_PLOT: { // InsidePlot
        const bool pie = IsKind(chart, CHT_KIND_PIE);
        if (reading) {
            if ((*box & kBoxManual) || pie) {
                *box &= uint8_t(~kLegendInsidePlot);
                chPropAnswer(request, 0);
                return CHT_PROP_NOT_MINE;
            }
            return chPropAnswer(request, (*box & kLegendInsidePlot) ? 1 : 0);
        }
        if (pie)
            return CHT_PROP_NOT_MINE;
        Bit(request, box, kLegendInsidePlot, 0);
        break;
    }
    case CHT_PROP_BOX_PLACEMENT: { // Placement
        if (type != ChtObjTitle && type != ChtObjLegend && type != ChtObjNote)
            return CHT_PROP_NOT_MINE;
        if (reading)
            return chPropAnswer(request, (*box & kBoxManual) ? -1 : (*box & kBoxPlacement));
        const int32_t place = int32_t(chPropWord(request));
        if (place > 8)
            return CHT_PROP_BAD_VALUE;
        *box = uint8_t((*box & kBoxKeptBits) | place);
        ResetFrameMattes(chart, type);
        break;
    }
    case CHT_PROP_DEFAULT_POSITION: // DefaultPosition
        if (reading)
            return chPropAnswer(request, (*box & kBoxManual) ? 0 : 1);
        // Back to the default place: undo puts back the manual place and
        // size.
        if (undo && on && (*box & kBoxManual)) {
            chBeginUndoGroup(chart);
            if (*box & kBoxManualPlace)
                for (uint16_t id : {CHT_PROP_X, CHT_PROP_Y})
                    chRecordCurrentValue(chart, CHT_UNDO_POSITION, designator, id);
            if (*box & kBoxManualSize)
                for (uint16_t id : {CHT_PROP_WIDTH, CHT_PROP_HEIGHT})
                    chRecordCurrentValue(chart, CHT_UNDO_SIZE, designator, id);
            chEndUndoGroup(chart);
        }
        *box = on ? uint8_t(*box & ~kBoxManual) : uint8_t(*box | kBoxManual);
        break;
    case CHT_PROP_PLACEMENT_IS_MANUAL: // PlacementIsManual
        if (reading)
            return chPropAnswer(request, (*box & kBoxManualPlace) ? 1 : 0);
        Bit(request, box, kBoxManualPlace, 0);
        if (on)
            chPaletteRefresh(chart);
        break;
    case CHT_PROP_SIZE_IS_MANUAL: // SizeIsManual
        if (reading)
            return chPropAnswer(request, (*box & kBoxManualSize) ? 1 : 0);
        Bit(request, box, kBoxManualSize, 0);
        break;
    default:
        return CHT_PROP_NOT_MINE;
    }
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropSeriesParse(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                int32_t reading) {
    (void)designator;
    (void)undo;
    if (request->id != CHT_PROP_SERIES_PARSE)
        return CHT_PROP_DONE;
    ChtDataSheet *sheet = chart->data_sheet;
    const bool by_columns = chSheetQuery(sheet, CHT_SQ_BIT0) != 0;
    const bool grouped = chSheetQuery(sheet, CHT_SQ_BIT1) != 0;
    const int32_t current = !grouped ? 2 : by_columns ? 0 : 1;
    if (reading)
        return chPropAnswer(request, current);
    const int32_t value = int32_t(chPropWord(request));
    if (value > 2)
        return CHT_PROP_BAD_VALUE;
    if (value != current && sheet) {
        // Links of the series data, names or second data are asked about
        // first; after the turn the group links spread the new way.
        ChtLinkList *links = chChartLinks(chart, false);
        if (!dw_orientation_links(chart, links, 0))
            return CHT_PROP_DONE;
        chDestroyRanges(chart);
        chChangeChartFlags(chart, CHT_FLAGS_PARSE, false);
        chSheetSetFlag(sheet, CHT_SQ_BIT0, value != 1);
        chSheetSetFlag(sheet, CHT_SQ_BIT1, value < 2);
        chart->range_flags |= CHT_RANGES_WANTED;
        chCreateRanges(chart);
        if ((chart->sheet_flags & CHT_SHEET_OWN_DATA) && (value != 1) != by_columns)
            dw_relink(chart, links);
    }
    chPaletteRefresh(chart);
    chPropChartChanged(chart);
    return CHT_PROP_DONE;
}

ChtPropStatus chPropSeriesSource(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                 int32_t reading) {
    designator = chPropDesignated(chart, designator);
    if (request->id != CHT_PROP_SERIES_NAME_SOURCE)
        return CHT_PROP_NOT_MINE;
    // The Source of the series' name: the legend entry of the series.
    ChtPropRequest one[2] = {};
    // The legend entry of the series names it.
    one[0] = *request;
    one[0].id = CHT_PROP_SOURCE;
    const uint32_t legend = chMakeDesignator(ChtObjLegend, 1, chDesignatorIndex(designator), 0);
    if (reading)
        chGetProperties(legend, one);
    else
        chSetProperties(legend, one, undo);
    request->value = one[0].value;
    request->size = one[0].size;
    (void)chart;
    return one[0].state;
}
