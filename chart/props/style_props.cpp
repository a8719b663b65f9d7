// Element style properties (style_props.h): the attribute table, colour
// numbers in and out, the styles of a designated element, and the setter
// and getter the dispatchers call for the groups 3-6.
#include "chart/props/style_props.h"

#include <cstring>

#include "chart/core/property_ids.h"
#include "chart/core/upper_hooks.h"
#include "chart/style/default_styles.h"
#include "chart/draw/element_list.h"
#include "chart/style/element_styles.h"
#include "chart/style/item_styles.h"
#include "chart/draw/series_points.h"
#include "chart/draw/style_apply.h"
#include "chart/core/engine.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/series_records.h"
#include "chart/layout/text_scale.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/chart_style.h"
#include "chart/store/chart_style_fields.h"
#include "chart/props/chart_type_props.h"
#include "chart/props/own_props.h"
#include "chart/props/prop_handlers.h"
#include "chart/props/style_props_internal.h"
#include "chart/store/record_io.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_fonts.h"

namespace {

struct AttrEntry {
    uint16_t id;
    int16_t attribute;
    uint8_t flags;
};

// Every id with a style attribute: the attribute's number in the style and
// its flags (CHT_SA_*).
constexpr AttrEntry kAttrTable[] = {
    {CHT_PROP_BORDER_WIDTH, 16, 0x10},
    {CHT_PROP_BORDER_PATTERN, 17, 0x11},
    {CHT_PROP_BORDER_FORE_COLOR_INDEX, 18, 0x13},
    {CHT_PROP_BORDER_BACK_COLOR_INDEX, 19, 0x13},
    {CHT_PROP_BORDER_STYLE, 20, 0x11},
    {CHT_PROP_BACKGROUND_PATTERN, 21, 0x21},
    {CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 22, 0x23},
    {CHT_PROP_BACKGROUND_BACK_COLOR_INDEX, 23, 0x23},

    {CHT_PROP_FONT_NUMBER, 0, 0x40},
    {CHT_PROP_FONT_SIZE, 1, 0x40},
    {CHT_PROP_FONT_FACE_NAME, 35, 0x40},
    {CHT_PROP_FONT_PLAIN, 3, 0x44},
    {CHT_PROP_FONT_BOLD, 4, 0x44},
    {CHT_PROP_FONT_ITALIC, 5, 0x44},
    {CHT_PROP_FONT_UNDERLINE, 6, 0x44},
    {CHT_PROP_FONT_FACE_0008, 7, 0x44},
    {CHT_PROP_FONT_ALIGN, 12, 0x40},
    {CHT_PROP_FONT_FORE_COLOR_INDEX, 14, 0x43},
    {CHT_PROP_FONT_STRIKE_THROUGH, 11, 0x44},

    {CHT_PROP_FRAME_SHADOW_PATTERN, 24, 0x29},
    {CHT_PROP_FRAME_SHADOW_FORE_COLOR_INDEX, 25, 0x2B},
    {CHT_PROP_FRAME_SHADOW_BACK_COLOR_INDEX, 26, 0x2B},
    {CHT_PROP_FRAME_EDGE_BACK_COLOR_INDEX, 19, 0x13},
    {CHT_PROP_FRAME_EDGE_PATTERN, 17, 0x11},
    {CHT_PROP_FRAME_WIDTH, 16, 0x10},
    {CHT_PROP_FRAME_LINE_STYLE, 20, 0x11},
    {CHT_PROP_FRAME_FORE_COLOR_INDEX, 22, 0x23},
    {CHT_PROP_FRAME_BACK_COLOR_INDEX, 23, 0x23},
    {CHT_PROP_FRAME_FILL_PATTERN, 21, 0x21},
    {CHT_PROP_FRAME_SHADOW_SIZE, 47, 0x08},
    {CHT_PROP_FRAME_EDGE_FORE_COLOR_INDEX, 18, 0x13},
};

constexpr int16_t kAttrSize = 1;
constexpr int16_t kAttrFace = 35;
constexpr uint32_t kNoColour = 0xFFFE;
constexpr uint32_t kPaletteLast = 256;
constexpr uint32_t kFirstRangeLast = 304;
constexpr uint32_t kFirstRange = 0x30000;
constexpr uint32_t kSecondRange = 0x20000;
constexpr uint32_t kPaletteMarked = 0x10000;
constexpr uint8_t kBarKind = 35;
constexpr uint32_t kLastRadarAxis = 104;
constexpr uint32_t kOverrideFirst = 1u << 6; // a kind whose items keep overrides in the first label array
constexpr size_t kFaceBytes = 64;
// The 3D settings: the fills of the walls and platform faces (plot index 1-5
// in order), then the edge they share.
constexpr uint32_t kFirstWall = 1, kLastWall = 5;
constexpr uint32_t k3DFaceFills = 4, k3DFaceEdge = 14;
// The grid block: outline edge, box fill, header texts, gridline edges (first
// horizontal, interior horizontals, first vertical, interior verticals) and
// totals texts.
constexpr uint32_t kGridOutline = 6, kGridFill = 8, kGridRowHeaders = 10, kGridColumnHeaders = 12, kGridRowTotals = 24,
                   kGridColumnTotals = 26;
constexpr uint32_t kGridLines[4] = {18, 22, 16, 20};

WSMStylePool *Pool(const ChtInstance *chart) {
    return chart->style_pool ? chart->style_pool : chModule().engine.style_pool;
}

// A plot with bars of several series over one another: their colours and
// texts show through each other, so a change of either lays the chart out
// again rather than repainting one element.
bool BarsOverlap(const ChtInstance *chart) { return chart->bar_overlap != 0; }

// The style of an axis part (the designator's index) for an attribute of
// the text or of the other styles.
uint16_t *AxisPart(ChtAxisStyles &s, uint32_t index, uint8_t nibble) {
    const bool text = nibble == CHT_SA_TEXT;
    switch (index) {
    case CHT_AXIS_PART_TITLE:
        return text ? &s.title_text : &s.frame;
    case CHT_AXIS_PART_SUBTITLE:
        return text ? &s.subtitle_text : nullptr;
    case CHT_AXIS_PART_TICK_LABELS:
        return text ? &s.label_text : nullptr;
    case CHT_AXIS_PART_MAJOR_TICKS:
        return text ? nullptr : &s.major_tick;
    case CHT_AXIS_PART_MAJOR_GRID:
        return text ? nullptr : &s.major_grid;
    case CHT_AXIS_PART_MINOR_TICKS:
        return text ? nullptr : &s.minor_tick;
    case CHT_AXIS_PART_MINOR_GRID:
        return text ? nullptr : &s.minor_grid;
    default: // the axis line and the axis as a whole: its line, its labels
        return text ? &s.label_text : &s.line;
    }
}

// Series 2-4 of a candlestick chart are drawn as the candles' bodies,
// whose edges are not their series' edge styles.
bool CandleBody(ChtInstance *chart, uint32_t designator) {
    const uint32_t d = chPropDesignated(chart, designator);
    const uint32_t index = chDesignatorIndex(d);
    return chart->variant == CHT_STYLE_CANDLESTICK && chDesignatorType(d) == ChtObjSeries && index >= 2 && index <= 4;
}

// The series drawn as pies, in pie order (as the pie set numbers them):
// their count.
int32_t PieSeries(ChtInstance *chart, int32_t out[CHT_SERIES_COUNT]) {
    const int32_t count = chPieCount(chart);
    int32_t n = 0;
    for (int32_t s = 0; n < count && s < CHT_SERIES_COUNT; ++s)
        if (chDrawnSeries(chart, s))
            out[n++] = s;
    return n;
}

// The fill a slice shows: of one pie, or for every pie (pie -1) the
// override for every pie when there is one, else the first pie's.
uint16_t SliceFill(ChtInstance *chart, int32_t pie, int32_t slice) {
    int32_t pies[CHT_SERIES_COUNT] = {};
    if (pie < 0 && !chFindItemStyle(uint32_t(slice), CHT_ANY_OBJECT, &chart->labels_b, nullptr, nullptr) &&
        PieSeries(chart, pies) > 0)
        pie = pies[0];
    uint16_t style = 0;
    chSliceFillStyle(chart, pie, slice, -1, -1, &style);
    return style;
}

// Sets an attribute of a slice's fill in one pie: the slice's own style
// (a point override of the pie's series, saved with it), made from the fill
// it shows; set back to the fill its slice number takes (base), it keeps
// none.
int32_t SetSliceFill(ChtInstance *chart, int32_t pie, int32_t slice, uint16_t base, int16_t attribute,
                     uintptr_t value) {
    const int32_t r = chSetItemStyle(chart, uint32_t(slice), uint32_t(pie), SliceFill(chart, pie, slice),
                                     &chart->labels_b, attribute, value);
    if (r != 0)
        return r;
    uint16_t own = 0;
    if (chFindItemStyle(uint32_t(slice), uint32_t(pie), &chart->labels_b, &own, nullptr) && own == base)
        chRemoveItemStyle(chart, uint32_t(slice), uint32_t(pie), &chart->labels_b);
    return 0;
}

ChtPieSet *PieSet(ChtInstance *chart, bool make) {
    if (make && chGetPieSet(chart) != 0)
        return nullptr;
    return chPieSetOf(chart);
}

// The text, value and percent labels of the slices (types 10-12; 13 the
// labels of a slice, answered by the text label): the pie set's style of
// the kind, or with a slice given (the index; the item the pie, 8191 every
// pie) that slice's own label style.
void PieLabelPlace(ChtInstance *chart, uint32_t type, uint32_t index, uint32_t item, bool make, ChtStyleSet *set) {
    ChtPieSet *pies = PieSet(chart, make);
    if (!pies)
        return;
    const int32_t kind = type == ChtObjPieLabels ? 0 : int32_t(type - ChtObjPieTextLabels);
    if (index != CHT_INDEX_NONE) {
        if (item != CHT_ITEM_NONE && item >= CHT_SERIES_COUNT)
            return;
        set->slice_label = true;
        set->series = item == CHT_ITEM_NONE ? CHT_PIE_EVERY : int32_t(item);
        set->item = int32_t(index);
    }
    set->pie_set = pies;
    set->label_kind = kind;
    set->place = &pies->label_styles[kind];
}

// On a pie chart: the edge of every slice is the pie set's; a slice's fill
// is its own override, of one pie or (item 8191 of a pie-slices designator)
// of every pie. A series designator names the pie by its index and the
// slice by its item, a pie-slices designator the other way round.
void PieSlicePlace(ChtInstance *chart, uint32_t type, uint32_t index, uint32_t item, uint8_t nibble, bool make,
                   ChtStyleSet *set) {
    if (type == ChtObjSeriesLabels) {
        // A pie's data labels are the slices' labels.
        if (nibble == CHT_SA_TEXT)
            PieLabelPlace(chart, ChtObjPieLabels, CHT_INDEX_NONE, CHT_ITEM_NONE, make, set);
        return;
    }
    if (nibble == CHT_SA_EDGE) {
        if (ChtPieSet *pies = PieSet(chart, make))
            set->place = &pies->edge_style;
        return;
    }
    if (nibble != CHT_SA_FILL)
        return;
    int32_t pie = -1, slice = -1;
    if (type == ChtObjSeries) {
        if (index >= CHT_SERIES_COUNT || item == CHT_ITEM_NONE)
            return; // the pie as a whole has no fill
        pie = int32_t(index);
        slice = int32_t(item);
    } else {
        if (index == CHT_INDEX_NONE || (item != CHT_ITEM_NONE && item >= CHT_SERIES_COUNT))
            return;
        slice = int32_t(index);
        pie = item == CHT_ITEM_NONE ? -1 : int32_t(item);
    }
    ChtSeriesRecord *base = chSeriesAt(chart, chSliceSeries(slice));
    if (!base)
        return;
    set->slice = true;
    set->series = pie;
    set->item = slice;
    set->place = &base->styles.fill;
}

// The walls and platform faces of a 3D plot (index 1-5): their fills and
// their shared edge are kept in the 3D settings. False when the plot
// designator names the plot itself.
bool WallPlace(ChtInstance *chart, uint32_t index, uint8_t nibble, bool make, ChtStyleSet *set) {
    if (index < kFirstWall || index > kLastWall || !(ch3DFlags(chart) & CHT_3D_MODE))
        return false;
    uint8_t *settings = ch3DSettings(chart, make);
    if (!settings)
        return true;
    if (nibble == CHT_SA_FILL) {
        set->body = settings + k3DFaceFills + 2 * (index - kFirstWall);
        set->start = CHT_STYLE_FILL;
    } else if (nibble == CHT_SA_EDGE) {
        set->body = settings + k3DFaceEdge;
        set->start = CHT_STYLE_EDGE;
    }
    return true;
}

// The parts of the data table, or of the number grid on a number grid
// chart: their styles are kept in the grid's block; until one is set there
// the part shows the grid's default style.
void TablePlace(ChtInstance *chart, uint32_t type, uint32_t index, uint8_t nibble, ChtStyleSet *set) {
    uint8_t *grid = chOwnGridBody(chart);
    if (!grid)
        return;
    const ChtChartStyles &s = chart->styles;
    const bool number_grid = chart->kind == CHT_KIND_NUMBER_GRID;
    const uint16_t *texts = number_grid ? s.grid_text : s.table_text;
    const uint16_t *lines = number_grid ? s.grid_lines : s.table_lines;
    const auto at = [&](uint32_t offset, uint16_t start) {
        set->body = grid + offset;
        set->start = start;
    };
    switch (type) {
    case ChtObjTableHeaders:
        if (nibble == CHT_SA_TEXT && (index == 0 || index == CHT_INDEX_NONE))
            at(kGridRowHeaders, texts[0]);
        else if (nibble == CHT_SA_TEXT && index == 1)
            at(kGridColumnHeaders, texts[1]);
        break;
    case ChtObjTableGridlines: {
        if (nibble != CHT_SA_EDGE)
            break;
        const uint32_t line = index == CHT_INDEX_NONE ? 0 : index;
        if (line < 4)
            at(kGridLines[line], lines[line]);
        break;
    }
    case ChtObjTable:
        if (nibble == CHT_SA_EDGE)
            at(kGridOutline, number_grid ? s.grid_edge : s.table_edge);
        else if (nibble == CHT_SA_FILL)
            at(kGridFill, number_grid ? s.grid_fill : s.table_fill);
        break;
    case ChtObjGridTotals:
        if (nibble == CHT_SA_TEXT && index == 0)
            at(kGridRowTotals, texts[3]);
        else if (nibble == CHT_SA_TEXT && (index == 1 || index == CHT_INDEX_NONE))
            at(kGridColumnTotals, texts[4]);
        break;
    default:
        break;
    }
}

} // namespace

int32_t chStyleAttrOf(uint16_t id, uint8_t *flags) {
    if (id == CHT_PROP_FONT_SIZE_ALIAS)
        id = CHT_PROP_FONT_SIZE;
    for (const AttrEntry &e : kAttrTable) {
        if (e.id == id) {
            if (flags)
                *flags = e.flags;
            return e.attribute;
        }
    }
    if (flags)
        *flags = 0;
    return -1;
}

uint8_t chStyleAttrFlags(uint16_t id) {
    uint8_t flags = 0;
    return chStyleAttrOf(id, &flags) < 0 ? 0 : flags;
}

uint32_t chDecodeStyleColour(uint32_t value) {
    const uint32_t high = value >> 16, low = value & 0xFFFF;
    if (high == 3)
        return low + kPaletteLast;
    if (high == 2)
        return low + kFirstRangeLast;
    return low;
}

bool chEncodeStyleColour(uint32_t colour, bool extended, uint32_t *value) {
    if (colour <= kPaletteLast)
        *value = extended ? kPaletteMarked + colour : colour;
    else if (colour <= kFirstRangeLast)
        *value = (colour - kPaletteLast) + (extended ? kFirstRange : 0);
    else if (colour <= CHT_COLOUR_LAST)
        *value = kSecondRange + (colour - kFirstRangeLast);
    else
        return false;
    return true;
}

ChtStyleSet chElementStyleSet(ChtInstance *chart, uint32_t designator, uint8_t nibble, bool make) {
    ChtStyleSet set;
    const uint32_t d = chPropDesignated(chart, designator);
    const uint32_t type = chDesignatorType(d), index = chDesignatorIndex(d), item = chDesignatorItem(d);
    ChtChartStyles &s = chart->styles;
    const bool text = nibble == CHT_SA_TEXT;
    const bool pie = chart->kind == CHT_KIND_PIE;
    switch (type) {
    case ChtObjChart:
        set.place = text ? nullptr : &s.chart_frame;
        break;
    case ChtObjTitle:
    case ChtObjNote: {
        uint16_t *lines = type == ChtObjTitle ? s.title_text : s.note_text;
        uint16_t *frame = type == ChtObjTitle ? &s.title_frame : &s.note_frame;
        if (text)
            set.place = index >= 1 && index <= 3 ? &lines[index - 1] : index == 0 ? &lines[0] : nullptr;
        else
            set.place = frame;
        break;
    }
    case ChtObjLegend:
        set.place = text ? &s.legend_text : index == 0 ? &s.legend_frame : nullptr;
        break;
    case ChtObjPlot:
        if (WallPlace(chart, index, nibble, make, &set))
            break;
        if (nibble == CHT_SA_EDGE)
            set.place = &s.plot_edge;
        else if (nibble == CHT_SA_FILL)
            set.place = &s.plot_fill;
        break;
    case ChtObjXAxis:
    case ChtObjYAxis:
    case ChtObjSecondYAxis:
        set.place = AxisPart(chart->axes[type - ChtObjXAxis].styles, index, nibble);
        break;
    case ChtObjSeries:
    case ChtObjSeriesLabels:
    case ChtObjPieSlices: {
        if (pie) {
            PieSlicePlace(chart, type, index, item, nibble, make, &set);
            break;
        }
        if (type == ChtObjPieSlices || index >= CHT_SERIES_COUNT)
            break;
        ChtSeriesRecord *series = chSeriesAt(chart, int32_t(index));
        if (!series)
            break;
        ChtSeriesStyles &st = series->styles;
        if (text) {
            set.place = &st.label_text;
            break;
        }
        if (type == ChtObjSeriesLabels)
            break;
        const bool line = chSeriesPlotKind(chart, series) == CHT_PLOT_LINE;
        if (item != CHT_ITEM_NONE && !line) {
            // A data point of bars or areas: its fill is the point's own
            // override; its edge is the series'.
            set.point = true;
            set.series = int32_t(index);
            set.item = int32_t(item);
            if (nibble == CHT_SA_FILL)
                set.place = &st.fill;
            break;
        }
        if (nibble == CHT_SA_EDGE)
            set.place = line ? &st.line_edge : &st.border_edge;
        else if (nibble == CHT_SA_FILL)
            set.place = line ? &st.marker_fill : &st.fill;
        break;
    }
    case ChtObjPieTextLabels:
    case ChtObjPieValueLabels:
    case ChtObjPiePercentLabels:
    case ChtObjPieLabels:
        if (pie && text)
            PieLabelPlace(chart, type, index, item, make, &set);
        break;
    case ChtObjPieTitles:
        // Titles (0) and subtitles (1) of every pie share one style each.
        if (ChtPieSet *pies = pie && text ? PieSet(chart, make) : nullptr)
            set.place = index <= 1 ? &pies->title_styles[index] : nullptr;
        break;
    case ChtObjTableSeries:
        // A table row shows its series' table text.
        if (ChtSeriesRecord *series = text && index < CHT_SERIES_COUNT ? chSeriesAt(chart, int32_t(index)) : nullptr)
            set.place = &series->styles.text;
        break;
    case ChtObjTableHeaders:
    case ChtObjTableGridlines:
    case ChtObjTable:
    case ChtObjGridTotals:
        TablePlace(chart, type, index, nibble, &set);
        break;
    case ChtObjStackedTotals:
        set.place = text ? &s.stack_totals_text : nullptr;
        break;
    default:
        // The spokes of a radar chart share the value axis's scale and its
        // styles.
        if (type >= ChtObjRadarAxis && type <= kLastRadarAxis && chart->kind == CHT_KIND_RADAR)
            set.place = AxisPart(chart->axes[ChtObjYAxis - ChtObjXAxis].styles, index, nibble);
        break;
    }
    return set;
}

uint16_t chStyleSetStyle(ChtInstance *chart, const ChtStyleSet &set) {
    if (set.body) {
        const uint16_t kept = uint16_t(chGet16(set.body));
        return kept ? kept : set.start;
    }
    if (!set.place)
        return 0;
    if (set.slice_label) {
        const ChtSliceOption o = chMergedSliceOption(set.pie_set, int16_t(set.series), int16_t(set.item));
        return (o.flags & (1u << set.label_kind)) ? o.values[set.label_kind] : *set.place;
    }
    if (set.slice)
        return SliceFill(chart, set.series, set.item);
    if (set.point) {
        const uint32_t attributes = chKindAttributes(kBarKind);
        ChtArray *labels = (attributes & kOverrideFirst) ? &chart->labels_a : &chart->labels_b;
        uint16_t own = 0;
        if (chFindItemStyle(uint32_t(set.item), uint32_t(set.series), labels, &own, nullptr))
            return own;
    }
    return *set.place;
}

ChtPropStatus chSetStyleProperty(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                 int32_t *element_redraw, int32_t *refresh) {
    (void)undo;
    (void)refresh;
    const uint16_t id = request->id == CHT_PROP_FONT_SIZE_ALIAS ? CHT_PROP_FONT_SIZE : request->id;
    if (id == CHT_PROP_FONT_SIZE) {
        const int32_t size = chPropShort(request);
        if (size < CHT_FONT_SIZE_MIN || size > CHT_FONT_SIZE_MAX) {
            // Refused: the user interface reads the kept size again.
            chPaletteNotify(chart, CHT_PROP_FONT_SIZE);
            return CHT_PROP_DONE;
        }
    }
    uint8_t flags = 0;
    const int32_t attribute = chStyleAttrOf(id, &flags);
    if (attribute < 0)
        return CHT_PROP_NOT_MINE;
    const uint8_t nibble = flags & 0xF0;
    if (nibble != CHT_SA_EDGE && nibble != CHT_SA_FILL && nibble != CHT_SA_TEXT && nibble != CHT_SA_FRAME)
        return CHT_PROP_NOT_MINE;
    const bool colour = flags & CHT_SA_COLOUR;
    if (element_redraw)
        *element_redraw = (flags & CHT_SA_LOOK) && !(BarsOverlap(chart) && (colour || nibble == CHT_SA_TEXT)) ? 1 : 0;

    ChtStyleSet set = chElementStyleSet(chart, designator, nibble, true);
    if (!chStyleSetFound(set))
        return CHT_PROP_NOT_MINE;

    // The value: a number's low 16 bits, a colour by its range, a face name
    // through the caller's buffer (8-bit characters whatever the mode).
    uintptr_t value = chPropWord(request);
    char face[kFaceBytes] = "";
    if (attribute == kAttrFace) {
        if (!chPropPointer(request))
            return CHT_PROP_MISSING;
        const ChtPropStatus read = chPropReadText(chart, request, face, sizeof face);
        if (read != CHT_PROP_DONE)
            return read;
        value = reinterpret_cast<uintptr_t>(face);
    } else if (colour) {
        const uint32_t number = chDecodeStyleColour(uint32_t(request->value));
        if (number == kNoColour)
            return CHT_PROP_NOT_MINE;
        // A number beyond the style colours would be stored cut to another
        // colour (or none): refused.
        if (number > CHT_COLOUR_LAST)
            return CHT_PROP_BAD_VALUE;
        value = number;
    } else if (attribute == kAttrSize) {
        // The size asked for is the one shown at the chart's present text
        // scale; the style keeps it at the size the chart was designed at.
        value = uintptr_t(chUnscaledTextSize(int32_t(value)));
    }

    WSMStylePool *pool = Pool(chart);
    if (set.body) {
        uint16_t style = chStyleSetStyle(chart, set);
        if (WSMSElemSet(pool, &style, int16_t(attribute), value, 1) != 0)
            return CHT_PROP_BAD_VALUE;
        chPut16(set.body, style);
    } else if (set.slice_label) {
        // The slice's own label style, made from the one it shows.
        uint16_t values[3] = {};
        values[set.label_kind] = chStyleSetStyle(chart, set);
        if (WSMSElemSet(pool, &values[set.label_kind], int16_t(attribute), value, 1) != 0 ||
            chSetSliceOption(set.pie_set, int16_t(set.series), int16_t(set.item), uint16_t(1u << set.label_kind),
                             values) != 0)
            return CHT_PROP_BAD_VALUE;
    } else if (set.slice) {
        // The slice of every pie: set in each pie the chart has, as each
        // pie's own override (one for every pie is not saved, and what it
        // held now lives in the pies' own); before the pies are known (no
        // layout yet), one for every pie.
        int32_t pies[CHT_SERIES_COUNT] = {set.series};
        int32_t count = set.series < 0 ? PieSeries(chart, pies) : 1;
        const bool each = set.series < 0 && count > 0;
        if (count == 0)
            pies[count++] = set.series;
        for (int32_t i = 0; i < count; ++i)
            if (SetSliceFill(chart, pies[i], set.item, *set.place, int16_t(attribute), value) != 0)
                return CHT_PROP_BAD_VALUE;
        if (each)
            chRemoveItemStyle(chart, uint32_t(set.item), CHT_ANY_OBJECT, &chart->labels_b);
    } else if (set.point && nibble == CHT_SA_FILL) {
        ChtElementRecord point = {};
        point.kind = kBarKind;
        point.item = set.item;
        point.ref = set.series;
        point.style_shape = CHT_SHAPE_AREA;
        bool changed = false;
        const uint16_t fill_attribute = uint16_t((CHT_ATTR_GROUP_FILL << 8) | uint16_t(attribute));
        if (chApplyStyleToSelection(chart, &point, &changed, fill_attribute, value) != 0)
            return CHT_PROP_BAD_VALUE;
    } else {
        uint16_t style = *set.place;
        if (WSMSElemSet(pool, &style, int16_t(attribute), value, 1) != 0)
            return CHT_PROP_BAD_VALUE;
        *set.place = style;
        // A label style of the pie set set by hand: the layout no longer
        // shrinks the label fonts.
        if (set.label_kind >= 0)
            chart->pie_label_flags |= CHT_PIE_LABEL_STYLES_SET;
    }
    chRefreshSelection(chart, designator);
    if (const auto refresh = chUpperHooks().refresh_edit_font)
        refresh();
    if (nibble == CHT_SA_TEXT && !chart->text_in_unicode)
        chPaletteNotify(chart, CHT_PROP_FONT_FACE_NAME);
    return CHT_PROP_DONE;
}

ChtPropStatus chGetStyleProperty(ChtInstance *chart, uint32_t designator, ChtPropRequest *request) {
    uint8_t flags = 0;
    const int32_t attribute = chStyleAttrOf(request->id, &flags);
    if (attribute < 0)
        return CHT_PROP_NOT_MINE;
    const uint8_t nibble = flags & 0xF0;
    if (nibble != CHT_SA_EDGE && nibble != CHT_SA_FILL && nibble != CHT_SA_TEXT && nibble != CHT_SA_FRAME)
        return CHT_PROP_NOT_MINE;
    if (nibble == CHT_SA_EDGE && CandleBody(chart, designator))
        return CHT_PROP_NOT_MINE;
    // A pie chart's pie set is made on first use, reading as well.
    const ChtStyleSet set = chElementStyleSet(chart, designator, nibble, chart->kind == CHT_KIND_PIE);
    const uint16_t style = chStyleSetStyle(chart, set);
    if (!chStyleSetFound(set) || style == 0)
        return CHT_PROP_NOT_MINE;

    uintptr_t value = 0;
    if (WSMSElemQuery(Pool(chart), style, int16_t(attribute), &value) != 0)
        return CHT_PROP_NOT_MINE;
    if (attribute == kAttrFace) {
        const auto *font = reinterpret_cast<const WFMFontEntry *>(value);
        return chPropWriteText(chart, request, font ? font->face : "");
    }
    if (flags & CHT_SA_COLOUR) {
        const bool extended = chCallHost(chart, CHT_HOST_EXTENDED_COLORS, 0, 0) != 0;
        uint32_t out = 0;
        if (chEncodeStyleColour(uint32_t(value), extended, &out))
            request->value = intptr_t(out);
        return CHT_PROP_DONE;
    }
    if (attribute == kAttrSize)
        value = uintptr_t(chScaledTextSize(int32_t(value)));
    else if (flags & CHT_SA_TRUTH)
        value = value ? 1 : 0;
    request->value = intptr_t(value);
    return CHT_PROP_DONE;
}
