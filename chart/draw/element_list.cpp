// The element list and the selection (element_list.h).
#include "chart/core/data_items.h"
#include "chart/draw/element_list.h"

#include <cstring>

#include "chart/core/element_kinds.h"
#include "chart/core/object_types.h"
#include "chart/core/resolution.h"
#include "chart/draw/element_clip.h"
#include "chart/draw/element_style_places.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/frame_geometry.h"
#include "chart/draw/object_select.h"
#include "chart/draw/primitives.h"
#include "chart/core/engine.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/radar_layout.h"
#include "chart/layout/series_records.h"
#include "platform/base/check.h"
#include "platform/gdi/gdi.h"
#include "zglo11/zglo11_context.h"

namespace {

constexpr uint8_t kOutputDirect = 2;
constexpr uint8_t kOutputRecord = 3;
constexpr uint16_t kThreeD = 0x03;
constexpr uint8_t kPieSlices = 23; // the selected object of a pie's legend entry
constexpr uint16_t kItemNone = 8191;
// Modes of the plot drawing entry when one series is drawn again.
constexpr uint8_t kPlotLines = 1;
constexpr uint8_t kPlotMarkers = 2;
constexpr uint8_t kPlotAreas = 4;
constexpr uint8_t kPlotLabels = 8;
constexpr uint8_t kPlotTotals = 16;
constexpr uint8_t kScatterMode = 7;
constexpr uint16_t kLayoutPairedSeries = 0x0004;
constexpr uint8_t kSelectionStyleObject = 32; // the object whose style shows the selection's

// The attribute words of kinds 17 to 92.
uint32_t AttributeOf(uint8_t k) {
    switch (k) {
    case CHT_KIND_PLOT:
        return 0x700;
    case CHT_KIND_TITLE:
    case CHT_KIND_NOTE:
        return 0x1800400;
    case CHT_KIND_NOTE_LINE:
    case CHT_KIND_NOTE_LINE + 1:
    case CHT_KIND_NOTE_LINE + 2:
        return 0x400000;
    case CHT_KIND_LEGEND:
        return 0x800400;
    case CHT_KIND_LEGEND_NAME:
        return 0x1;
    case CHT_KIND_LEGEND_SAMPLE:
        return 0x41000;
    case CHT_KIND_DATA_LABEL:
        return 0x3001;
    case CHT_KIND_MARKER:
        return 0x75186;
    case CHT_KIND_SEGMENT:
        return 0x5005;
    case CHT_KIND_BAR:
        return 0xb5186;
    case CHT_KIND_SLICE:
        return 0xe2d84;
    case CHT_KIND_SLICE_LABELS:
        return 0xa880;
    case CHT_KIND_LEFT_WALL:
    case CHT_KIND_RIGHT_WALL:
    case CHT_KIND_PLATFORM_FRONT:
    case CHT_KIND_PLATFORM_RIGHT:
        return 0x4700;
    case CHT_KIND_PLATFORM_TOP:
        return 0x4500;
    case CHT_KIND_MINOR_GRID:
        return 0x900011;
    case CHT_KIND_MINOR_GRID + 1:
        return 0x100021;
    case CHT_KIND_MINOR_GRID + 2:
        return 0x900021;
    case CHT_KIND_MAJOR_GRID:
        return 0x800052;
    case CHT_KIND_MAJOR_GRID + 1:
        return 0x62;
    case CHT_KIND_MAJOR_GRID + 2:
        return 0x800062;
    case CHT_KIND_AXIS_TITLE:
    case CHT_KIND_AXIS_TITLE + 1:
    case CHT_KIND_AXIS_TITLE + 2:
        return 0x400;
    case CHT_KIND_AXIS_LINE:
        return 0x800020;
    case CHT_KIND_AXIS_LINE + 1:
        return 0x18;
    case CHT_KIND_AXIS_LINE + 2:
        return 0x800010;
    case CHT_KIND_MINOR_TICKS:
    case CHT_KIND_MAJOR_TICKS:
        return 0x800011;
    case CHT_KIND_MINOR_TICKS + 1:
    case CHT_KIND_MAJOR_TICKS + 1:
        return 0x800029;
    case CHT_KIND_MINOR_TICKS + 2:
    case CHT_KIND_MAJOR_TICKS + 2:
        return 0x800021;
    case CHT_KIND_TICK_LABELS:
        return 0x2000;
    case CHT_KIND_TICK_LABELS + 1:
        return 0x9;
    case CHT_KIND_TICK_LABELS + 2:
        return 0x1;
    case CHT_KIND_TICK_LABEL:
    case CHT_KIND_TICK_LABEL + 1:
    case CHT_KIND_TICK_LABEL + 2:
        return 0x200000;
    case CHT_KIND_TABLE_ROW_HEADERS:
    case CHT_KIND_TABLE_COLUMN_HEADERS:
    case CHT_KIND_TABLE_UNANNOUNCED:
        return 0x1;
    case CHT_KIND_TABLE_BOX:
        return 0x501;
    case CHT_KIND_TABLE_FIRST_HORIZONTAL:
    case CHT_KIND_TABLE_INTERIOR_HORIZONTALS:
    case CHT_KIND_TABLE_FIRST_VERTICAL:
    case CHT_KIND_TABLE_INTERIOR_VERTICALS:
        return 0x800001;
    case CHT_KIND_TABLE_ROW_TOTALS:
    case CHT_KIND_TABLE_COLUMN_TOTALS:
    case CHT_KIND_TABLE_DATA:
        return 0x1;
    case CHT_KIND_PIE_ELEMENT:
        return 0x800;
    case CHT_KIND_SLICE_TEXT:
    case CHT_KIND_SLICE_VALUE:
    case CHT_KIND_SLICE_PERCENT:
        return 0xa880;
    case CHT_KIND_PIE_TITLE:
    case CHT_KIND_PIE_SUBTITLE:
        return 0x2800;
    case CHT_KIND_STACK_TOTAL:
        return 0x2001;
    default:
        return 0;
    }
}

// The kind of style an element is drawn with: a line through its bounds, a
// line of text, a filled and edged area, or another.
uint8_t ShapeOf(uint8_t k) {
    if (AttributeOf(k) & (CHT_KA_LINE_VERTICAL | CHT_KA_LINE_HORIZONTAL))
        return CHT_SHAPE_LINE;
    if ((k >= CHT_KIND_TITLE_LINE && k <= CHT_KIND_TITLE_LINE + 2) ||
        (k >= CHT_KIND_NOTE_LINE && k <= CHT_KIND_NOTE_LINE + 2) ||
        (k >= CHT_KIND_AXIS_TITLE && k <= CHT_KIND_AXIS_TITLE + 2))
        return CHT_SHAPE_TEXT_LINE;
    if (k == CHT_KIND_PLOT || k == CHT_KIND_TITLE || k == CHT_KIND_NOTE || k == CHT_KIND_LEGEND || k == CHT_KIND_BAR ||
        k == CHT_KIND_SLICE || (k >= CHT_KIND_LEFT_WALL && k <= CHT_KIND_3D_PLOT_LAST) ||
        (k >= CHT_KIND_AXIS_TITLE_FRAME && k <= CHT_KIND_AXIS_TITLE_FRAME + 2) || k == CHT_KIND_TABLE_BOX ||
        k == CHT_KIND_PIE_ELEMENT)
        return CHT_SHAPE_AREA;
    return 0;
}

// The selected object of a kind: object type and part.
struct SelectedObject {
    uint8_t type;
    uint8_t part;
};

constexpr uint8_t kNoPart = 255;

SelectedObject SelectedObjectOf(uint8_t k) {
    // Axis kinds come in triples (category, value, second value axis).
    struct AxisRow {
        uint8_t first, part;
    };
    static const AxisRow kAxisRows[] = {
        {CHT_KIND_MINOR_GRID, CHT_AXIS_PART_MINOR_GRID},    {CHT_KIND_MAJOR_GRID, CHT_AXIS_PART_MAJOR_GRID},
        {CHT_KIND_AXIS_TITLE_FRAME, CHT_AXIS_PART_TITLE},   {CHT_KIND_AXIS_TITLE, CHT_AXIS_PART_TITLE},
        {CHT_KIND_AXIS_LINE, CHT_AXIS_PART_LINE},           {CHT_KIND_MINOR_TICKS, CHT_AXIS_PART_MINOR_TICKS},
        {CHT_KIND_MAJOR_TICKS, CHT_AXIS_PART_MAJOR_TICKS},  {CHT_KIND_TICK_LABELS, CHT_AXIS_PART_TICK_LABELS},
        {CHT_KIND_AXIS_SCALE_LABEL, CHT_AXIS_PART_SUBTITLE}};
    for (const AxisRow &row : kAxisRows)
        if (k >= row.first && k < row.first + 3)
            return {uint8_t(ChtObjXAxis + k - row.first), row.part};
    if (k == CHT_KIND_PLOT)
        return {ChtObjPlot, kNoPart};
    if (k >= CHT_KIND_TITLE && k <= CHT_KIND_TITLE_LINE + 2)
        return {ChtObjTitle, uint8_t(k - CHT_KIND_TITLE)};
    if (k >= CHT_KIND_NOTE && k <= CHT_KIND_NOTE_LINE + 2)
        return {ChtObjNote, uint8_t(k - CHT_KIND_NOTE)};
    if (k == CHT_KIND_LEGEND || k == CHT_KIND_LEGEND_NAME)
        return {ChtObjLegend, uint8_t(k - CHT_KIND_LEGEND)};
    if (k >= CHT_KIND_LEGEND_SAMPLE && k <= CHT_KIND_BAR)
        return {uint8_t(k == CHT_KIND_DATA_LABEL ? ChtObjSeriesLabels : ChtObjSeries), kNoPart};
    if (k == CHT_KIND_SLICE)
        return {ChtObjPieSlices, kNoPart};
    if (k == CHT_KIND_SLICE_LABELS)
        return {ChtObjPieLabels, kNoPart};
    if (k >= CHT_KIND_LEFT_WALL && k <= CHT_KIND_PLATFORM_TOP)
        return {ChtObjPlot, uint8_t(k - CHT_KIND_LEFT_WALL + 1)};
    if (k == CHT_KIND_3D_PLOT_LAST)
        return {ChtObjPlot, 0};
    if (k == CHT_KIND_TABLE_ROW_HEADERS || k == CHT_KIND_TABLE_COLUMN_HEADERS)
        return {ChtObjTableHeaders, uint8_t(k - CHT_KIND_TABLE_ROW_HEADERS)};
    if (k == CHT_KIND_TABLE_BOX)
        return {ChtObjTable, kNoPart};
    if (k >= CHT_KIND_TABLE_FIRST_HORIZONTAL && k <= CHT_KIND_TABLE_INTERIOR_VERTICALS)
        return {ChtObjTableGridlines, uint8_t(k - CHT_KIND_TABLE_FIRST_HORIZONTAL)};
    if (k == CHT_KIND_TABLE_ROW_TOTALS || k == CHT_KIND_TABLE_COLUMN_TOTALS)
        return {ChtObjGridTotals, uint8_t(k - CHT_KIND_TABLE_ROW_TOTALS)};
    if (k == CHT_KIND_TABLE_DATA)
        return {ChtObjTableSeries, kNoPart};
    if (k == CHT_KIND_PIE_ELEMENT)
        return {ChtObjPies, kNoPart};
    if (k >= CHT_KIND_SLICE_TEXT && k <= CHT_KIND_SLICE_PERCENT)
        return {uint8_t(ChtObjPieTextLabels + k - CHT_KIND_SLICE_TEXT), kNoPart};
    if (k == CHT_KIND_PIE_TITLE || k == CHT_KIND_PIE_SUBTITLE)
        return {ChtObjPieTitles, uint8_t(k - CHT_KIND_PIE_TITLE)};
    if (k == CHT_KIND_STACK_TOTAL)
        return {ChtObjStackedTotals, kNoPart};
    if (k == CHT_KIND_DEPTH_LABEL)
        return {ChtObjZAxis, kNoPart};
    return {ChtObjChart, kNoPart};
}

ChtInstance *Chart() { return chCurrentChart(); }

// The chart's selected object: type, part, and the whole object (-1).
void SetSelectedObject(ChtInstance *chart, uint8_t kind) {
    const SelectedObject object = SelectedObjectOf(kind);
    chart->selected_kind = object.type;
    chart->selection[0] = object.part;
    chart->selection[1] = uint16_t(CHT_ITEM_WHOLE);
}

ChtElementList *List() {
    ChtInstance *chart = Chart();
    return chart ? &chart->element_list : nullptr;
}

ChtElementRecord *Records(ChtElementList *list) { return reinterpret_cast<ChtElementRecord *>(list->elements.data); }

bool EnsureArray(ChtElementList *list) {
    return list->elements.item_size == sizeof(ChtElementRecord) || chInitSelectionList() == CHT_OK;
}

bool ThreeD(const ChtInstance *chart) { return chart->option_word & kThreeD; }

// The element list draws, records or looks at elements as the walk in
// progress does.
uint8_t OutputMode() { return chWalkState().mode; }

// Whether the chart was painted on a device (its description kept).
bool PaintedBefore(const ChtInstance *chart) {
    for (const uint8_t b : chart->device_description)
        if (b)
            return true;
    return false;
}

// In the middle of a paint walk: the chart walked once in outline mode, so
// that every selected element (a new one too) gets its laid-out bounds;
// then the paint walk goes on where it was.
void RefreshBounds(ChtInstance *chart) {
    ChtWalkState &w = chWalkState();
    const ChtRecordStack stack = w.stack;
    const ChtRect32 clip = w.clip;
    const uint16_t refused = w.refused;
    const ChtObjectRecord refused_record = w.refused_record;
    const int32_t error = w.error;
    const ChtWalkHook enter = w.enter, leave = w.leave, draw = w.draw, after = w.after;
    chWalkEnd();
    chWalkBegin(CHT_WALK_OUTLINE);
    w.clip = chart->element_list.frame;
    chWalkChart(chart);
    chWalkEnd();
    chWalkBegin(CHT_WALK_PAINT);
    w.stack = stack;
    w.clip = clip;
    w.refused = refused;
    w.refused_record = refused_record;
    w.error = error;
    w.enter = enter;
    w.leave = leave;
    w.draw = draw;
    w.after = after;
}

bool Empty(const ChtRect32 &r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// The union of two rectangles, an empty (all 0) one taking no part.
ChtRect32 Widened(const ChtRect32 &a, const ChtRect32 &b) {
    if (Empty(b))
        return a;
    if (Empty(a))
        return chNormaliseRect(b);
    return chUnionRect(chNormaliseRect(a), chNormaliseRect(b));
}

void RemoveAt(ChtElementList *list, uint32_t n) {
    chArrayDelete(&list->elements, n - 1);
    list->count = list->elements.count;
}

int32_t SelectLocked(bool remove, const ChtObjectRecord &record, bool *added) {
    ChtInstance *chart = Chart();
    ChtElementList *list = List();
    if (!chart || !list || !EnsureArray(list))
        return CHT_OK;
    const uint8_t k = record.kind;
    const uint32_t attributes = chKindAttributes(k);
    int32_t item = record.item;
    if (!remove) {
        if (!chIsRadarIndependentScale(chart) && (attributes & CHT_KA_WHOLE_OBJECT)) {
            item = CHT_ITEM_WHOLE;
        } else if (item == CHT_ITEM_WHOLE && (attributes & CHT_KA_REPLACES_ITEMS)) {
            for (uint32_t n = list->count; n >= 1; --n) {
                const ChtElementRecord &e = Records(list)[n - 1];
                if (e.kind != k || e.ref != record.index || e.item == CHT_ITEM_WHOLE)
                    continue;
                chRedrawElement(n);
                RemoveAt(list, n);
            }
        }
    }
    ChtObjectRecord probe = record;
    probe.item = int16_t(item);
    if (chFindElement(probe))
        return CHT_OK;
    if (k == CHT_KIND_LEGEND_SAMPLE) {
        // A legend entry stands for its series, which is selected first.
        const int32_t selected = chSelectSeries(record.index, CHT_ITEM_WHOLE, 1);
        if (selected != CHT_OK)
            return selected;
    }
    auto *e = static_cast<ChtElementRecord *>(chArrayAppend(&list->elements));
    if (!e)
        return CHT_ERR_NO_MEMORY;
    list->count = list->elements.count;
    *added = true;
    e->style_shape = ShapeOf(k);
    e->bounds = record.bounds;
    e->anchor = record.second;
    e->kind = k;
    e->item = item;
    e->ref = record.index;
    e->style_shape2 = 8;
    SetSelectedObject(chart, k);
    if (chart->kind == CHT_KIND_PIE && k == CHT_KIND_LEGEND_SAMPLE) {
        chart->selected_kind = kPieSlices;
        chart->selection[0] = uint16_t(record.index);
        chart->selection[1] = kItemNone;
    }
    const uint8_t output = OutputMode();
    if ((attributes & CHT_KA_REDRAW_AT_ONCE) && !list->redraw_busy && chart->redraw_enable && !chart->redraw_hold &&
        PaintedBefore(chart)) {
        if (output == kOutputDirect)
            RefreshBounds(chart);
        const uint32_t n = list->count;
        chRedrawElement(n);
        if (const ChtElementRecord *drawn = chElementAt(n))
            chart->last_selection = drawn->bounds;
    }
    const ChtElementRecord *last = chElementAt(list->count);
    if (last)
        chResolveElementStyles(chart, nullptr, *last);
    if (output == kOutputRecord && last && !chElementShown(*last))
        RemoveAt(list, list->count);
    return CHT_OK;
}

// The selection's style follows what was (or was not) added.
void WatchStyle(ChtInstance *chart, bool added) {
    const auto style = chRedrawHooks().style_of_object;
    if (chart && chart->style_watch && !chart->editing && style)
        style(chart, kSelectionStyleObject, added);
}

constexpr uint8_t kFrameTitle = 0x02;
constexpr uint8_t kFrameNote = 0x04;
constexpr uint8_t kFrameLegend = 0x08;
constexpr uint16_t kVariantBarLines = 39;
constexpr uint32_t kAxisTitleCell = 231;
constexpr int32_t kWholePie = 255;
// Parts of a pie drawn again: the slice, all three labels of a slice.
constexpr uint8_t kPieSlicesPart = 1;
constexpr uint8_t kPieLabelsPart = 28;
constexpr int32_t kHandleReach = 3;
// Handle codes are the edges a drag of the handle moves: 1 left, 2 right,
// 16 top, 32 bottom.
constexpr int32_t kHandleLeftTop = 17;
constexpr int32_t kHandleRightTop = 18;
constexpr int32_t kHandleLeftBottom = 33;
constexpr int32_t kHandleRightBottom = 34;
constexpr int32_t kHandleLeft = 1;
constexpr int32_t kHandleRight = 2;
constexpr int32_t kHandleTop = 16;
constexpr int32_t kHandleBottom = 32;
constexpr uint8_t kHandleKindBase = 127;
// The handle kind of a text line's four corners: one whose handles a hit
// test finds.
constexpr uint8_t kFourHandlesKind = CHT_KIND_SLICE;
// Bits of an axis's flags byte that show its parts.
constexpr uint8_t kAxisMajorTicks = 0x01;
constexpr uint8_t kAxisMinorTicks = 0x02;
constexpr uint8_t kAxisTickLabels = 0x10;
constexpr uint8_t kAxisTitle = 0x20;
constexpr uint8_t kAxisCaption = 0x40;
constexpr uint8_t kAxisLine = 0x80;
// The category axis's attribute byte: categories along the bottom, ticks
// drawn a second time.
constexpr uint8_t kCategoriesFlat = 0x01;
constexpr uint8_t kSecondTickPass = 0x08;
constexpr uint16_t kOptionNoSeriesLines = 0x8000;

bool CellHasText(ChtInstance *chart, uint32_t cell) {
    char text[CHT_ITEM_TEXT_BYTES];
    return chItemText(chart, cell, text, sizeof text) > 0;
}

bool AxisKindShown(ChtInstance *chart, uint8_t k, int32_t axis) {
    if (axis < 0 || axis >= CHT_AXIS_COUNT || !chart->axis_shown[axis])
        return false;
    // The title's frame and text both go with the title bit; the
    // scale-factor label is the axis's caption.
    const uint8_t flags = chart->axes[axis].layout.text_shown;
    if (k <= CHT_KIND_MAJOR_GRID + 2)
        return true;
    if (k <= CHT_KIND_AXIS_TITLE + 2)
        return flags & kAxisTitle;
    if (k <= CHT_KIND_AXIS_LINE + 2)
        return flags & kAxisLine;
    if (k <= CHT_KIND_MINOR_TICKS + 2)
        return flags & kAxisMinorTicks;
    if (k <= CHT_KIND_MAJOR_TICKS + 2)
        return flags & kAxisMajorTicks;
    if (k <= CHT_KIND_TICK_LABELS + 2)
        return flags & kAxisTickLabels;
    if (k <= CHT_KIND_TICK_LABEL + 2)
        return true;
    return flags & kAxisCaption;
}

HDC NativeDc() {
    WGLContext *c = chDrawState().context;
    return c ? WGLGetNativeContext(c) : HDC();
}

int32_t Axis(const ChtElementRecord &e, uint8_t first) { return e.kind - first; }

void RedrawRadar(ChtInstance *chart, const ChtElementRecord &e) {
    const ChtRedrawHooks &h = chRedrawHooks();
    const int32_t spoke = e.item == CHT_ITEM_WHOLE ? -1 : (e.item <= 10 ? 0 : e.item - 10);
    switch (e.kind) {
    case CHT_KIND_MARKER:
    case CHT_KIND_SEGMENT:
    case CHT_KIND_BAR:
        if (e.item != CHT_ITEM_WHOLE) {
            chDrawElementHandles(e);
            return;
        }
        [[fallthrough]];
    case CHT_KIND_DATA_LABEL:
    case CHT_KIND_MINOR_GRID + 1:
    case CHT_KIND_MAJOR_GRID + 1:
    case CHT_KIND_AXIS_LINE + 1:
    case CHT_KIND_MINOR_TICKS + 1:
    case CHT_KIND_MAJOR_TICKS + 1:
    case CHT_KIND_TICK_LABELS:
    case CHT_KIND_TICK_LABELS + 1:
        if (h.radar_part)
            h.radar_part(chart, e, spoke);
        return;
    default:
        return;
    }
}

// The series of a scatter chart's element: [ref, ref + 1), in pairs when
// the chart pairs its series.
void ScatterRange(ChtInstance *chart, const ChtElementRecord &e) {
    if (const auto range = chRedrawHooks().series_range) {
        const bool paired = chart->layout_word & kLayoutPairedSeries;
        range(chart, kScatterMode, e.ref, paired ? 2 * e.ref + 1 : e.ref + 1);
    }
}

void Plot(ChtInstance *chart, uint8_t mode, int32_t series) {
    if (const auto plot = chRedrawHooks().plot)
        plot(chart, mode, series);
}

// One part of one pie drawn again: the element's pie (object byte 255:
// every pie) and slice (item -1: every slice) filter the drawing.
void PiePart(ChtInstance *chart, const ChtElementRecord &e, uint8_t parts) {
    const auto pies = chWalkDrawers().pies;
    if (!pies || chart->kind != CHT_KIND_PIE)
        return;
    pies(chart, parts, (e.ref & 0xFF) == kWholePie ? -1 : e.ref, e.item);
}

void TickMarks(ChtInstance *chart, const ChtElementRecord &e, uint8_t first, bool major) {
    const auto ticks = chRedrawHooks().tick_marks;
    if (!ticks)
        return;
    const int32_t axis = Axis(e, first);
    ticks(chart, axis, major, false, 0);
    const uint8_t category = chart->axes[0].attr[0];
    if (axis == 0 && (category & kSecondTickPass)) {
        const ChtRect32 &frame = chart->element_list.frame;
        ticks(chart, axis, major, true, (category & kCategoriesFlat) ? frame.top : frame.left + chart->category_margin);
    }
}

void RedrawWhole(ChtInstance *chart, const ChtElementRecord &e) {
    const ChtRedrawHooks &h = chRedrawHooks();
    const bool three_d = ThreeD(chart);
    const uint8_t k = e.kind;
    if (k == CHT_KIND_LEGEND_NAME) {
        if (h.legend)
            h.legend(chart);
    } else if (k == CHT_KIND_LEGEND_SAMPLE) {
        chDrawElementHandles(e);
    } else if (k == CHT_KIND_DATA_LABEL || k == CHT_KIND_MARKER) {
        if (chart->kind == CHT_KIND_SCATTER)
            ScatterRange(chart, e);
        else
            Plot(chart, k == CHT_KIND_DATA_LABEL ? kPlotLabels : kPlotMarkers, e.ref);
    } else if (k == CHT_KIND_SEGMENT) {
        Plot(chart, kPlotLines, e.ref);
    } else if (k == CHT_KIND_BAR) {
        const ChtSeriesRecord *s = chSeriesAt(chart, e.ref);
        const bool line = s && chSeriesPlotKind(chart, s) == CHT_PLOT_LINE;
        Plot(chart, line && three_d && !(chart->option_word & kOptionNoSeriesLines) ? kPlotLines : kPlotAreas, e.ref);
    } else if (k == CHT_KIND_SLICE) {
        PiePart(chart, e, kPieSlicesPart);
    } else if (k == CHT_KIND_SLICE_LABELS) {
        PiePart(chart, e, kPieLabelsPart);
    } else if (k >= CHT_KIND_MINOR_GRID && k <= CHT_KIND_MAJOR_GRID + 2) {
        const bool major = k >= CHT_KIND_MAJOR_GRID;
        if (three_d) {
            if (h.three_d_part)
                h.three_d_part(chart, e, 0);
        } else {
            const int32_t axis = Axis(e, major ? 47 : 44);
            if (h.grid_lines)
                h.grid_lines(chart, axis, major);
            if (major && h.ref_lines)
                h.ref_lines(chart, axis);
        }
    } else if (k >= CHT_KIND_MINOR_TICKS && k <= CHT_KIND_MAJOR_TICKS + 2) {
        TickMarks(chart, e, k >= CHT_KIND_MAJOR_TICKS ? CHT_KIND_MAJOR_TICKS : CHT_KIND_MINOR_TICKS,
                  k >= CHT_KIND_MAJOR_TICKS);
    } else if (k >= CHT_KIND_TICK_LABELS && k <= CHT_KIND_TICK_LABELS + 2) {
        const int32_t axis = Axis(e, 65);
        if (h.tick_labels)
            h.tick_labels(chart, axis, chart->axes[axis].byte_16);
        if (h.ref_line_labels)
            h.ref_line_labels(chart, axis);
    } else if (k >= CHT_KIND_TABLE_ROW_HEADERS && k <= CHT_KIND_TABLE_DATA) {
        if (h.table_part)
            h.table_part(chart, e);
    } else if (k >= CHT_KIND_SLICE_TEXT && k <= CHT_KIND_PIE_SUBTITLE) {
        PiePart(chart, e, uint8_t(4u << (k - 86))); // one label kind, the title or the subtitle
    } else if (k == CHT_KIND_STACK_TOTAL) {
        Plot(chart, kPlotTotals, e.ref);
    }
}

// A selected title, note, legend or flat plot is marked by the eight
// sizing handles a drag can take (the same boxes the hit test finds), drawn
// around the object's laid-out box whichever of its parts the element is.
bool MarkSizedObject(ChtInstance *chart, const ChtElementRecord &e) {
    const uint8_t k = e.kind;
    if (k >= CHT_KIND_TITLE && k <= CHT_KIND_TITLE_LINE + 2)
        chDrawObjectHandles(CHT_KIND_TITLE, chart->styles.title_frame, chUnitRectToDevice(chart, chart->title_rect));
    else if (k >= CHT_KIND_NOTE && k <= CHT_KIND_NOTE_LINE + 2)
        chDrawObjectHandles(CHT_KIND_NOTE, chart->styles.note_frame, chUnitRectToDevice(chart, chart->note_rect));
    else if (k == CHT_KIND_LEGEND)
        chDrawObjectHandles(CHT_KIND_LEGEND, chart->styles.legend_frame, chUnitRectToDevice(chart, chart->legend_rect));
    else if (k == CHT_KIND_PLOT && chart->kind != CHT_KIND_PIE && !ThreeD(chart))
        chDrawObjectHandles(CHT_KIND_PLOT, 0, chUnitRectToDevice(chart, chart->plot_rect));
    else
        return false;
    return true;
}

void RedrawItem(ChtInstance *chart, const ChtElementRecord &e) {
    const ChtRedrawHooks &h = chRedrawHooks();
    const uint32_t attributes = chKindAttributes(e.kind);
    const bool three_d = ThreeD(chart);
    if (e.style_shape == CHT_SHAPE_LINE) {
        if (three_d && (attributes & (CHT_KA_3D_GRIDLINE | CHT_KA_3D_GRIDLINE_2))) {
            if (h.three_d_part) {
                h.three_d_part(chart, e, 0);
                h.three_d_part(chart, e, 1);
            }
            return;
        }
        // A line along one axis direction is marked on its middle line.
        ChtRect32 b = e.bounds, a = e.anchor;
        const int32_t orientation = chLineOrientation(e.kind);
        const bool anchored = e.kind == CHT_KIND_AXIS_LINE && (chart->axes[0].attr[0] & kSecondTickPass);
        if (orientation == 1) {
            b.top = b.bottom = (b.top + b.bottom) / 2;
            a.top = a.bottom = (a.top + a.bottom) / 2;
        } else if (orientation == 2) {
            b.left = b.right = (b.left + b.right) / 2;
            a.left = a.right = (a.left + a.right) / 2;
        }
        chDrawLineHandles({b.left, b.top}, {b.right, b.bottom});
        if (anchored)
            chDrawLineHandles({a.left, a.top}, {a.right, a.bottom});
        return;
    }
    if (e.style_shape == CHT_SHAPE_TEXT_LINE && e.kind != CHT_KIND_LEGEND_SAMPLE && e.item != CHT_ITEM_WHOLE) {
        if (chart->text_store && !chart->text_store_flags) {
            const ChtRect32 &r = e.bounds;
            const ChtPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
            chDrawFourHandles(corners);
        }
        return;
    }
    if (three_d && ((attributes & CHT_KA_3D_DRAWING) || e.kind == CHT_KIND_DEPTH_LABEL)) {
        if (h.three_d_part)
            h.three_d_part(chart, e, 0);
        return;
    }
    chDrawElementHandles(e);
}

} // namespace

uint32_t chKindAttributes(uint8_t kind) { return AttributeOf(kind); }

int32_t chLineOrientation(uint8_t kind) {
    ChtInstance *chart = Chart();
    if (!chart || ThreeD(chart) || chart->kind == CHT_KIND_PIE)
        return 0;
    const uint32_t a = chKindAttributes(kind);
    int32_t o = (a & CHT_KA_LINE_VERTICAL) ? 2 : (a & CHT_KA_LINE_HORIZONTAL) ? 1 : 0;
    if (o && !(chart->axes[0].attr[0] & 1))
        o = 3 - o;
    return o;
}

uint32_t chElementCount(void) {
    ChtElementList *list = List();
    return list ? list->count : 0;
}

ChtElementRecord *chElementAt(uint32_t n) {
    ChtElementList *list = List();
    if (!list || n == 0 || n > list->count || !list->elements.data)
        return nullptr;
    KST_ASSERT(list->count == list->elements.count);
    return &Records(list)[n - 1];
}

uint32_t chFindElement(const ChtObjectRecord &record) {
    ChtElementList *list = List();
    if (!list || !list->elements.data)
        return 0;
    for (uint32_t n = list->count; n >= 1; --n) {
        const ChtElementRecord &e = Records(list)[n - 1];
        if (e.kind == record.kind && e.ref == record.index &&
            (e.item == record.item || record.kind == CHT_KIND_LEGEND_NAME))
            return n;
    }
    return 0;
}

void chUpdateElementBounds(const ChtObjectRecord &record) {
    const uint32_t walk = chWalkState().serial;
    if (ChtElementRecord *e = chElementAt(chFindElement(record))) {
        e->bounds = record.bounds;
        e->anchor = record.second;
        e->ref = record.index;
        e->refreshed_in = walk;
        return;
    }
    if (record.item == CHT_ITEM_WHOLE)
        return;
    ChtObjectRecord whole = record;
    whole.item = int16_t(CHT_ITEM_WHOLE);
    ChtElementRecord *e = chElementAt(chFindElement(whole));
    if (!e)
        return;
    if (e->refreshed_in == walk) {
        e->bounds = Widened(e->bounds, record.bounds);
        e->anchor = Widened(e->anchor, record.second);
    } else {
        e->bounds = chNormaliseRect(record.bounds);
        e->anchor = chNormaliseRect(record.second);
        e->refreshed_in = walk;
    }
}

int32_t chSelectElement(bool remove, const ChtObjectRecord &record) {
    const uint8_t k = record.kind;
    if (k < CHT_KIND_FIRST || k > CHT_KIND_LAST || (chKindAttributes(k) & CHT_KA_NEVER_RECORDED))
        return CHT_OK;
    const bool push = OutputMode() != kOutputRecord;
    if (push && chPushChart(Chart()) != CHT_OK)
        return CHT_OK;
    bool added = false;
    const int32_t result = SelectLocked(remove, record, &added);
    WatchStyle(Chart(), added);
    if (push)
        chPopChart(Chart());
    return result;
}

int32_t chSelectSeries(int32_t series, int32_t item, int32_t) {
    ChtInstance *chart = Chart();
    if (!chart)
        return CHT_OK;
    ChtObjectRecord record = {};
    record.index = series;
    record.item = int16_t(item);
    if (chart->kind == CHT_KIND_PIE) {
        if (!chart->text_store)
            return CHT_OK;
        record.kind = 36;
        return chSelectElement(false, record);
    }
    const ChtSeriesRecord *s = chSeriesAt(chart, series);
    const uint8_t plot = s ? chSeriesPlotKind(chart, s) : CHT_PLOT_BAR;
    if ((plot & (CHT_PLOT_BAR | CHT_PLOT_AREA)) || ThreeD(chart)) {
        record.kind = 35;
        return chSelectElement(false, record);
    }
    record.kind = 34;
    const int32_t result = chSelectElement(false, record);
    if (result != CHT_OK)
        return result;
    record.kind = 33;
    return chSelectElement(false, record);
}

bool chElementShown(const ChtElementRecord &e) {
    ChtInstance *chart = Chart();
    if (!chart)
        return false;
    const uint8_t k = e.kind;
    const uint32_t attributes = chKindAttributes(k);
    const bool pie = chart->kind == CHT_KIND_PIE;
    if (pie && !chart->text_store)
        return false;
    if (attributes & CHT_KA_SERIES) {
        // A scatter chart that pairs its series keeps two per element.
        const bool paired = chart->kind == CHT_KIND_SCATTER && (chart->layout_word & kLayoutPairedSeries);
        const int32_t n = paired ? 2 * e.ref : e.ref;
        const ChtSeriesRecord *s = chSeriesAt(chart, n);
        if (!s || !chSeriesExists(chart, n) || (s->flags & CHT_SERIES_HIDDEN))
            return false;
    }
    const ChtSeriesRecord *series = chSeriesAt(chart, e.ref);
    const uint8_t plot = series ? chSeriesPlotKind(chart, series) : 0;
    const bool three_d = ThreeD(chart);
    bool shown = false;
    if (k == CHT_KIND_PLOT)
        shown = true;
    else if (k >= CHT_KIND_TITLE && k <= CHT_KIND_TITLE_LINE + 2)
        shown = chart->frame_flags & kFrameTitle;
    else if (k >= CHT_KIND_NOTE && k <= CHT_KIND_NOTE_LINE + 2)
        shown = chart->frame_flags & kFrameNote;
    else if (k >= CHT_KIND_LEGEND && k <= CHT_KIND_LEGEND_SAMPLE)
        shown = (chart->frame_flags & kFrameLegend) && (k != CHT_KIND_LEGEND_SAMPLE || e.ref == e.item);
    else if (k == CHT_KIND_DATA_LABEL)
        shown = !pie && series && series->show_labels;
    else if (k == CHT_KIND_MARKER || k == CHT_KIND_SEGMENT)
        shown = !three_d && !pie && (plot & (CHT_PLOT_LINE | CHT_PLOT_HIGH_LOW));
    else if (k == CHT_KIND_BAR)
        shown = !pie && (three_d ? (plot & (CHT_PLOT_LINE | CHT_PLOT_BAR | CHT_PLOT_AREA))
                                 : ((plot & (CHT_PLOT_BAR | CHT_PLOT_AREA)) || chart->variant == kVariantBarLines));
    else if (k == CHT_KIND_SLICE || k == CHT_KIND_SLICE_LABELS ||
             (k >= CHT_KIND_SLICE_TEXT && k <= CHT_KIND_PIE_SUBTITLE))
        shown = pie;
    else if ((k >= CHT_KIND_LEFT_WALL && k <= CHT_KIND_PLATFORM_TOP) || k == CHT_KIND_DEPTH_LABEL)
        shown = three_d;
    else if (k >= CHT_KIND_MINOR_GRID && k <= CHT_KIND_AXIS_SCALE_LABEL + 2)
        shown = AxisKindShown(chart, k, e.ref);
    else if (k >= CHT_KIND_TABLE_ROW_HEADERS && k <= CHT_KIND_TABLE_DATA)
        shown = chart->kind == CHT_KIND_NUMBER_GRID ||
                (chart->kind != CHT_KIND_SCATTER && !pie && chart->kind != CHT_KIND_COMBINATION &&
                 chart->kind != CHT_KIND_RADAR && (chart->table_flags & CHT_TABLE_UNDER_PLOT));
    if (!shown)
        return false;
    // A title, note or axis title line needs its text.
    if (k >= CHT_KIND_TITLE_LINE && k <= CHT_KIND_TITLE_LINE + 2)
        return CellHasText(chart, CHT_ITEM_TITLE_LINES + (k - CHT_KIND_TITLE_LINE));
    if (k >= CHT_KIND_NOTE_LINE && k <= CHT_KIND_NOTE_LINE + 2)
        return CellHasText(chart, CHT_ITEM_NOTE_LINES + (k - CHT_KIND_NOTE_LINE));
    if (k >= CHT_KIND_AXIS_TITLE_FRAME && k <= CHT_KIND_AXIS_TITLE + 2)
        return CellHasText(chart, kAxisTitleCell + 4 * uint32_t((k - 50) % 3));
    return true;
}

bool chElementSelectable(const ChtElementRecord &e) {
    const ChtInstance *chart = Chart();
    return chElementShown(e) && !(chart->kind == CHT_KIND_PIE && e.kind == CHT_KIND_PLOT);
}

bool chTextCellHasText(uint32_t cell) {
    ChtInstance *chart = Chart();
    return chart && CellHasText(chart, cell);
}

bool chSelectObjectPart(uint8_t kind, int32_t offset) {
    ChtInstance *chart = Chart();
    const int32_t row = kind + offset;
    if (!chart || row < CHT_KIND_FIRST || row > CHT_KIND_LAST)
        return false;
    SetSelectedObject(chart, uint8_t(row));
    return true;
}

namespace {

// Draws the selected elements again (all, or only those whose marks stand
// on the window), resolving their styles when asked.
void RedrawSelected(bool standing_only, bool resolve) {
    ChtInstance *chart = Chart();
    if (!chart)
        return;
    ChtChartScope scope(chart);
    if (chart->layout_state > 1)
        return;
    for (uint32_t n = 1; n <= chElementCount(); ++n) {
        if (const ChtElementRecord *e = chElementAt(n); e && standing_only && !e->marked)
            continue;
        chRedrawElement(n);
        if (const ChtElementRecord *e = chElementAt(n); e && resolve)
            chResolveElementStyles(chart, nullptr, *e);
    }
}

} // namespace

int32_t chRedrawSelection(int32_t resolve, int32_t) {
    RedrawSelected(false, resolve != 0);
    return CHT_OK;
}

int32_t chEraseSelectionMarks(void) {
    RedrawSelected(true, false);
    return CHT_OK;
}

void chSelectionMarksCovered(void) {
    for (uint32_t n = 1; n <= chElementCount(); ++n)
        if (ChtElementRecord *e = chElementAt(n))
            e->marked = 0;
}

int32_t chRedrawElement(uint32_t n) {
    ChtElementRecord *e = chElementAt(n);
    if (!e || !chElementShown(*e))
        return CHT_OK;
    chModule().engine.current_element_index = uint16_t(n);
    chDrawElementByKind();
    return CHT_OK;
}

void chDrawElementByKind(void) {
    ChtInstance *chart = Chart();
    ChtElementRecord *found = chElementAt(chModule().engine.current_element_index);
    if (!chart || !found)
        return;
    const ChtElementRecord e = *found; // a hook may change the list
    ChtElementList &list = chart->element_list;
    ChtClipState clip = {};
    const bool direct = OutputMode() == kOutputDirect;
    if (direct && chBeginElementClip(intptr_t(NativeDc().Value()), &clip, list.frame) != CHT_OK)
        return;
    // Outside a walk (a selection made by the mouse or a command) the
    // element's drawers run in a paint walk of their own over the chart, on
    // the device bound.
    const bool own_walk = OutputMode() == CHT_WALK_NONE && NativeDc();
    const uint16_t index = chModule().engine.current_element_index;
    if (own_walk) {
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = list.frame;
    }
    list.redraw_busy = 1;
    if (MarkSizedObject(chart, e))
        ;
    else if (chart->kind == CHT_KIND_RADAR)
        RedrawRadar(chart, e);
    else if ((chart->kind == CHT_KIND_PIE && (e.ref & 0xFF) == kWholePie) || e.item == CHT_ITEM_WHOLE ||
             (chKindAttributes(e.kind) & CHT_KA_REDRAW_WHOLE))
        RedrawWhole(chart, e);
    else
        RedrawItem(chart, e);
    list.redraw_busy = 0;
    // Drawn on a window, the marks flip between standing and gone.
    if (own_walk || (direct && NativeDc()))
        if (ChtElementRecord *marked = chElementAt(index))
            marked->marked ^= 1;
    if (own_walk)
        chWalkEnd();
    if (direct)
        chEndElementClip(&clip);
}

void chDrawElementHandles(const ChtElementRecord &e) {
    ChtRect32 r = e.bounds;
    r.left += 1;
    r.top += 1;
    const bool resizable = e.kind == CHT_KIND_PLOT || e.kind == CHT_KIND_TITLE || e.kind == CHT_KIND_NOTE ||
                           e.kind == CHT_KIND_LEGEND || e.kind == CHT_KIND_TABLE_BOX || e.kind == CHT_KIND_PIE_ELEMENT;
    chDrawHandle(r.left, r.top, 1, 1, e.kind, resizable ? kHandleLeftTop : 0);
    chDrawHandle(r.left, r.bottom, 1, -1, e.kind, resizable ? kHandleLeftBottom : 0);
    chDrawHandle(r.right, r.top, -1, 1, e.kind, resizable ? kHandleRightTop : 0);
    chDrawHandle(r.right, r.bottom, -1, -1, e.kind, resizable ? kHandleRightBottom : 0);
}

void chDrawObjectHandles(uint8_t kind, uint16_t shadow_style, const ChtRect32 &box) {
    const ChtElementList *list = List();
    if (OutputMode() != CHT_WALK_HIT && !(list && list->redraw_busy))
        return;
    ChtRect32 r = box;
    if (shadow_style) {
        // The handles frame the object, not its shadow.
        ChtInstance *chart = Chart();
        WSMStylePool *pool = chart && chart->style_pool ? chart->style_pool : chModule().engine.style_pool;
        const int32_t shadow = chFrameShadow(chReadFrameStyle(pool, shadow_style), chResolutionOf(chart, 0));
        r.right -= shadow;
        r.bottom -= shadow;
    }
    const int32_t mx = int16_t((r.left + r.right) / 2), my = int16_t((r.top + r.bottom) / 2);
    chDrawHandle(r.left, r.top, 1, 1, kind, kHandleLeftTop);
    chDrawHandle(r.right, r.top, -1, 1, kind, kHandleRightTop);
    chDrawHandle(r.left, r.bottom, 1, -1, kind, kHandleLeftBottom);
    chDrawHandle(r.right, r.bottom, -1, -1, kind, kHandleRightBottom);
    chDrawHandle(r.left, my, 1, 1, kind, kHandleLeft);
    chDrawHandle(mx, r.top, 1, 1, kind, kHandleTop);
    chDrawHandle(r.right, my, -1, 1, kind, kHandleRight);
    chDrawHandle(mx, r.bottom, 1, -1, kind, kHandleBottom);
}

ChtRect32 chHandleBox(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    return chGrowRect(chNormaliseRect({x, y, x + dx, y + dy}), kHandleReach, kHandleReach);
}

void chInvertRect(const ChtRect32 &box) {
    const HDC dc = NativeDc();
    if (!dc)
        return;
    const RECT r = {box.left, box.top, box.right, box.bottom};
    InvertRect(dc, &r);
}

void chEmitHandle(const ChtRect32 &box, uint8_t kind, int32_t code) {
    chPushElement();
    chSetElementKind(uint8_t(kHandleKindBase + kind));
    chSetElementItem(int16_t(code));
    chSetElementBounds(box);
    chSetElementBoundsTest(1);
    if (chWalkEnter()) {
        if (chWalkDraw()) {
            chInvertRect(box);
            chWalkAfterDraw();
        }
        chWalkLeave();
    }
    chPopElement();
}

bool chIsHandleKind(uint8_t kind) { return kind > kHandleKindBase && kind - kHandleKindBase <= CHT_KIND_LAST; }

void chDrawHandle(int32_t x, int32_t y, int32_t dx, int32_t dy, uint8_t kind, int32_t code) {
    const ChtRect32 box = chHandleBox(x, y, dx, dy);
    if (const auto handle = chRedrawHooks().handle) {
        handle(box, kind, code);
        return;
    }
    // A hit test finds the handles of kinds that a drag can take, as
    // elements of their own; the selection drawn again shows every handle.
    // Painting draws none: the selection's marks are drawn over the chart.
    if (OutputMode() == CHT_WALK_HIT) {
        if (chKindAttributes(kind) & CHT_KA_HIT_HANDLES)
            chEmitHandle(box, kind, code);
        return;
    }
    const ChtElementList *list = List();
    if (list && list->redraw_busy)
        chInvertRect(box);
}

void chDrawLineHandles(ChtPoint start, ChtPoint end) {
    chDrawHandle(start.x, start.y, 1, 1, 0, 0);
    chDrawHandle(end.x, end.y, 1, 1, 0, 0);
}

void chDrawFourHandles(const ChtPoint points[4]) {
    for (int i = 0; i < 4; ++i)
        chDrawHandle(points[i].x, points[i].y, 1, 1, kFourHandlesKind, 0);
}

void chDrawPointHandles(const ChtPointList *list) {
    if (!list)
        return;
    for (uint16_t i = 0; i < list->count; ++i)
        chDrawHandle(list->points[i].x, list->points[i].y, 1, 1, 0, 0);
}

void chDrawPointHandlesPair(const ChtPointList *list, const ChtPointList *second) {
    if (!second) {
        chDrawPointHandles(list);
        return;
    }
    if (!list)
        return;
    // The first and last points of a pair of lists close the shape between
    // them and carry no handle; the first list's count serves both.
    for (uint16_t i = 1; i + 1 < list->count; ++i) {
        chDrawHandle(list->points[i].x, list->points[i].y, 1, 1, 0, 0);
        chDrawHandle(second->points[i].x, second->points[i].y, 1, 1, 0, 0);
    }
}

void chRectNoEffect(const ChtRect32 &rect, int32_t width) {
    // What a measuring pass asks of an element's handles: the rectangle
    // grown by the width, from the frame's origin, worked out and let go.
    const ChtElementList *list = List();
    ChtRect32 grown = chGrowRect(rect, width, width);
    if (list)
        grown = chOffsetRect(grown, -list->frame.left, -list->frame.top);
    (void)grown;
}
