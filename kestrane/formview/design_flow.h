// The flow layout of a body container whose field objects stand side by
// side as columns, each with its heading in the top or bottom strip: a
// list of the flow objects sorted by their left edges, built for one
// operation, and the operations on it (closing the gap a deleted column
// leaves, marking what a column carries along, shifting columns).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kestrane/objects/object.h"

// Two edges within this many document units stand in one column.
constexpr int32_t kFlowColumnTolerance = 640;
// Whether two coordinates count as one column edge (they differ by at most
// the tolerance).
bool IsWithinBandTolerance(int32_t a, int32_t b);

struct FlowEntry {
    uint16_t index; // the object
    RECT rect;      // its absolute rectangle
};
struct FlowList {
    std::vector<FlowEntry> entries; // ascending left edges
};

// Flow operations.
enum : int {
    kFlowCloseGap = 2,       // the selection's columns go: the columns right of them move left
    kFlowMarkCarried = 1006, // objects within the selection's span get selected word 2
    kFlowClearCarried = 1007,
    kFlowShiftBy = 1008,  // the columns from the selection on move by the rectangle's right
    kFlowMoveColumns = 6, // the selected columns move to the rectangle's left
    kFlowResize = 9,      // the object's column takes the rectangle's right edge
    kFlowResizeAlso = 1010,
    kFlowMakeRoom = 1009, // the new field (object, selected) takes its place at the rectangle's left
};
// The selected word of an object carried along with a selected column.
constexpr int32_t kFlowCarried = 2;

// Whether the document keeps its flow layout (the flag of the document).
bool FlowLayoutActive();
// The list of the area's flow objects (none: the body container's own
// space; the top strip stands for it too); null when the flow layout is
// off (unless forced) or the area has none. Headings of the strips take
// the left edge of a field within the tolerance beside them; a heading
// with none loses its flow flag and stays out of the list.
FlowList *BuildFlowList(const AreaRef *area, bool force);
void FreeFlowList(FlowList *list);
// The operation's number: for the span operations the free width of the
// selection's span (-1 without a selection); for a resize the width change
// (the columns right of the object's column move by it); for 1008 0.
int32_t FlowLayoutChange(FlowList *list, int operation, uint16_t object, const RECT *rect, const AreaRef *area);
// Moves the objects of entries [from, to) horizontally; with flags 0x8000
// selected objects stay.
void ShiftFlowEntries(FlowList *list, int32_t offset, size_t from, size_t to, uint32_t flags);
// The insertion line of a field dropped at x (document units) among the
// area's columns: the left edge of the first column whose middle lies
// right of x when x is inside it, the right edge of a column x is inside
// right of its middle, else x itself; top and bottom those of the view
// window's client area. Answers 1 with the zero-width line in *out.
int FlowDropLine(const FlowList *list, int32_t x, const AreaRef &area, RECT *out);
// The largest bottom edge of the carried objects of the area (0 none).
int32_t LowestCarriedBottom(const FlowList *list, const AreaRef &area);

// A drag of the selected columns of a flowing body to rect's left: the
// columns move as the flow layout has them (true), or the selection holds
// no column of the body's space and the drag moves objects (false).
bool MoveFlowColumns(const RECT &rect);
