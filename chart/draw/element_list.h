// The element list of a chart: the elements that are currently selected,
// what each element kind is (the per-kind attribute table), adding to the
// selection, and the selection drawn again.
//
// Selected elements keep their device bounds; the paint and outline walks
// refresh them (chUpdateElementBounds) as the layout moves them.
#pragma once

#include <cstdint>

#include "chart/core/drawing_state.h"
#include "chart/core/element_kinds.h"
#include "zvcher22/chart_component.h"

struct ChtInstance;

constexpr int32_t CHT_ITEM_WHOLE = -1; // the element stands for its whole object

// Attribute bits of an element kind.
constexpr uint32_t CHT_KA_WHOLE_OBJECT = 1u << 0;   // recorded with item -1
constexpr uint32_t CHT_KA_REPLACES_ITEMS = 1u << 1; // whole object removes the items
constexpr uint32_t CHT_KA_REDRAW_AT_ONCE = 1u << 2;
constexpr uint32_t CHT_KA_RADAR_SPOKE = 1u << 3;
constexpr uint32_t CHT_KA_LINE_VERTICAL = 1u << 4; // a line along one axis direction
constexpr uint32_t CHT_KA_LINE_HORIZONTAL = 1u << 5;
constexpr uint32_t CHT_KA_3D_GRIDLINE = 1u << 6;
constexpr uint32_t CHT_KA_HIT_HANDLES = 1u << 10;
constexpr uint32_t CHT_KA_SERIES = 1u << 12;
constexpr uint32_t CHT_KA_REDRAW_WHOLE = 1u << 13;
constexpr uint32_t CHT_KA_3D_DRAWING = 1u << 14;
constexpr uint32_t CHT_KA_3D_GRIDLINE_2 = 1u << 20;
constexpr uint32_t CHT_KA_NEVER_RECORDED = 1u << 21;
constexpr uint32_t CHT_KA_RECT_HIT = 1u << 23; // hit-tested by its bounds, not its pixels

// Style shapes of a record.
constexpr uint8_t CHT_SHAPE_LINE = 1;
constexpr uint8_t CHT_SHAPE_TEXT_LINE = 4;
constexpr uint8_t CHT_SHAPE_AREA = 5;

// One selected element.
struct ChtElementRecord {
    uint32_t style_ref; // where the element's style number is kept
    uint8_t style_source;
    uint8_t style_shape;
    ChtRect32 bounds;
    ChtRect32 anchor;
    uint8_t kind;
    int32_t item; // -1: the whole object
    int32_t ref;  // the object: series, axis, text object
    uint32_t style_ref2;
    uint8_t style_source2;
    uint8_t style_shape2;
    // The walk that last refreshed the bounds: a whole object's bounds are
    // the union of its items' bounds in one walk.
    uint32_t refreshed_in;
    // 1 while the element's marks stand (inverted) on the window: a second
    // drawing takes them away, so only marks that stand are drawn again
    // to remove them.
    uint8_t marked;
};

// The attribute word of an element kind; 0 outside 17 to 92.
uint32_t chKindAttributes(uint8_t kind);
// 0 none, 1 a horizontal line (its y is the middle), 2 a vertical line.
int32_t chLineOrientation(uint8_t kind);

// The selected elements of the current chart (1-based numbers).
uint32_t chElementCount(void);
ChtElementRecord *chElementAt(uint32_t n);
// The newest selected element of the record's kind, object and item (kind
// 30 matches any item); 0 when none.
uint32_t chFindElement(const ChtObjectRecord &record);
// When the record's element is selected, its bounds, anchor and object
// become the record's. An item of an object selected as a whole (item -1:
// a kind that stands for its whole object, a whole series) refreshes that
// object: its first item in a walk sets the bounds, the others widen them
// to their union.
void chUpdateElementBounds(const ChtObjectRecord &record);
// Adds the element of a walk record to the selection; 0, or 333 when the
// element array is full (the selection is left as it was). The walk mode
// in force is the output mode: a kind drawn at once is drawn again when
// the chart allows it and was painted before, and in the paint mode the
// chart is first walked in outline mode so that the new element has its
// laid-out bounds; those become the chart's last selection rectangle.
int32_t chSelectElement(bool remove, const ChtObjectRecord &record);
// Selects a whole series as kind 36 (pies), 35 (bars, areas, 3D) or 34 and
// 33 (lines); its selected points give way.
int32_t chSelectSeries(int32_t series, int32_t item, int32_t flag);

// Whether the element's kind is shown in the current chart; selectable is
// the same but for the plot of a pie chart.
bool chElementShown(const ChtElementRecord &element);
bool chElementSelectable(const ChtElementRecord &element);
// Whether a text cell (or the data item of that number) has a text.
bool chTextCellHasText(uint32_t cell);
// The chart's selected object from the row kind + offset of the kinds'
// selected-object table; false outside rows 17 to 92.
bool chSelectObjectPart(uint8_t kind, int32_t offset);
// Draws every selected element of the current chart again (and, with
// resolve, gathers their styles into the chart's current-style record);
// nothing after a failed layout. 0.
int32_t chRedrawSelection(int32_t resolve, int32_t style_flag);
// The marks of the selection that stand on the window taken away (drawn
// again); marks never drawn (no window then) are left alone.
int32_t chEraseSelectionMarks(void);
// A fresh picture of the chart has covered every mark.
void chSelectionMarksCovered(void);
int32_t chRedrawElement(uint32_t n);
void chDrawElementByKind(void);

// The selection handles of an element; handles draw nothing until the
// selection marks are built.
void chDrawElementHandles(const ChtElementRecord &element);
void chDrawHandle(int32_t x, int32_t y, int32_t dx, int32_t dy, uint8_t kind, int32_t code);
// The eight sizing handles of a frame object's box (corners and middles of
// the edges, each with the code of the edges its drag moves): found while a
// hit test walks, drawn inverted while the selection is marked (a selected
// title, note, legend or flat plot shows them); a box style with a shadow
// leaves the shadow outside.
void chDrawObjectHandles(uint8_t kind, uint16_t shadow_style, const ChtRect32 &box);
// One handle: while a hit test walks, a handle of a kind whose handles can
// be hit (attribute CHT_KA_HIT_HANDLES) is an element of kind 127 + kind
// with the handle code as its item (chEmitHandle); while the selection is
// drawn again, every handle is drawn inverted; a paint draws none.
void chEmitHandle(const ChtRect32 &box, uint8_t kind, int32_t code);
void chInvertRect(const ChtRect32 &box);
// Handles at both ends of a line (kind 0, code 0).
void chDrawLineHandles(ChtPoint start, ChtPoint end);
// Handles at four points, as those of a kind whose handles a hit test
// finds (the corners of a text line).
void chDrawFourHandles(const ChtPoint points[4]);
// A handle at every point of a list (a polyline).
void chDrawPointHandles(const ChtPointList *list);
// With a second list (as many points as the first: the two edges of a band
// or area), handles at the points of both but for the first and last of
// each; without, as chDrawPointHandles.
void chDrawPointHandlesPair(const ChtPointList *list, const ChtPointList *second);
// A measuring pass's handles: nothing is drawn or kept.
void chRectNoEffect(const ChtRect32 &rect, int32_t width);
// Whether an element kind is that of a handle (127 + a kind).
bool chIsHandleKind(uint8_t kind);
// The box of that handle: from the point to the point plus (dx, dy), grown
// by the handle's reach on every side.
ChtRect32 chHandleBox(int32_t x, int32_t y, int32_t dx, int32_t dy);
