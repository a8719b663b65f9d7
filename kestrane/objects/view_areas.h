// The selectable areas of a view's page: the body, the fixed strips 1-4,
// every container's body and row block, and every panel, in one flat list
// rebuilt whenever the layout changes. The list serves hit testing (from
// the last entry to the first), the selection of one area and the look-ups
// that turn an area reference into a rectangle or a drawing origin.
//
// The list grows with the page (a body, four strips and, per container, its
// body, its panels and its row block): it is never cut short.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

struct ViewData;

// Edges of an entry that can be dragged.
enum : uint16_t { kEdgeTop = 1, kEdgeBottom = 2, kEdgeLeft = 4, kEdgeRight = 8, kEdgesAll = 15 };

// Bits of ViewData::viewFlags read here.
enum : uint16_t {
    kViewStripPair1 = 0x0001,
    kViewStripPair2 = 0x0002,
    kViewNoStrips = 0x0010,
    kViewRedrawOnResize1 = 0x0020,
    kViewRedrawOnResize2 = 0x0040,
    kViewNoAreas = 0x0800,
    kViewWholePageMask = 0x0850,
};

constexpr uint16_t kColumnLinesMax = 9;

struct ViewAreaEntry {
    RECT rect;
    uint16_t edges;
    uint16_t code;
    PanelContainer *container; // null for codes 1-5
};

struct ViewAreaList {
    std::vector<ViewAreaEntry> entries;
};

constexpr int kTrackEdgeDrag = 1002; // the tracking mode of an edge drag

// Null view: the current view.
void RecomputeViewLayout(ViewData *view);
void RecomputeViewLayoutAllStrips(ViewData *view);
int AppendViewAreaEntry(ViewData *view, const RECT &rect, uint16_t edges, uint16_t code);
void AppendContainerAreas(ViewData *view, PanelContainer *container);
const ViewAreaEntry *ViewAreaAt(const ViewData *view, uint16_t position); // 0-based
void FreeViewAreaList(ViewData *view);

// 0-based position of the last entry with the reference's code and
// container; 0 when absent (also the body's position).
uint16_t FindViewAreaEntry(const ViewData *view, const AreaRef &ref);
uint16_t FindCurrentViewAreaEntry(const AreaRef &ref);
AreaRef GetSelectedAreaRef();
uint16_t GetOrSelectCurrentArea(AreaRef *out, int select);
uint16_t GetSelectedAreaFitFlags();
void SelectViewAreaEntry(ViewData *view, uint16_t n, int select);
void SelectCurrentViewAreaEntry(uint16_t n, int select);

// Hit tests: 1-based position of the area under a document point, 0 none.
uint16_t HitTestViewAreas(POINT point, AreaRef *out);
uint16_t HitTestViewAreasPreferring(POINT point, AreaRef *ref);
uint16_t HitTestViewAreasFrom(POINT point, AreaRef *out, uint16_t start);
// A repeating container's frame (its row block, or the selected nested
// area or panel) outside its body: 1 and the area, else 0.
uint16_t HitTestContainerFrame(POINT devicePoint, AreaRef *out);
// Views without strips: the body rectangle of the entry's (or the selected
// entry's) container; 0 when it lies on another form page or has none.
uint16_t FindContainerBodyEntry(const ViewAreaEntry *entry, RECT *outRect);

void SetAreaOriginFromRef(const AreaRef &ref);
// A repeating panel of a form shows its body once per related record, row
// under row. While a walk visits one of its rows the body objects of that
// panel take their origin that many document units lower (a null
// container: no walk under way); outside a walk the panel the focus field
// stands in is shifted to the focus field's row. SetAreaRowShift answers
// the shift it replaces, for the walk to put back.
struct AreaRowShift {
    const PanelContainer *container;
    int32_t dy;
};
AreaRowShift SetAreaRowShift(AreaRowShift shift);
// The shift the body objects of the container take now.
int32_t AreaRowShiftOf(const PanelContainer *container);
// The same shifted by the document's scroll origin.
void SetAreaOriginScrolled(const AreaRef &ref);
// The area's rectangle (the body for a reference not found).
RECT GetAreaRect(const AreaRef &ref);
// Gives an area of the current view a new rectangle (document units) and
// lays the view out again: a strip, the body (the strips follow it), a
// container's row block or body, or a panel.
void SetAreaRect(const AreaRef &ref, const RECT &rect);
// The page part between the top and the bottom strip, and the same widened
// over the columns. Selector 0, 1 or 2 chooses the strip pair (see .cpp).
void ComputeViewContentRect(const ViewData *view, int selector, RECT *out);
void GetViewContentRect(int selector, RECT *out);
void ComputeViewContentSpan(const ViewData *view, int selector, RECT *out);
void GetViewContentSpan(int selector, RECT *out);
// Sets the column lines and spaces the starts evenly; more than
// kColumnLinesMax lines are refused (0).
int SetViewColumns(ViewData *view, uint16_t lines);

// The style part of the selected area: 1 (also with nothing selected, when
// nothing is copied), 0 for an area without one (the page body).
int GetSelectedAreaStyle(struct AreaStyle *out);
// GetAreaAttributes of the selected area; 0 when nothing is selected.
int GetSelectedAreaAttributes(PanelContainer *out);
// Changes the selected area's style part by mask and asks for its repaint.
void ApplyStyleToSelectedAreas(const ObjectDrawStyle &style, uint16_t mask);

// Fills the object services' area slots (hit test, origin, style reference,
// content rectangle) with the functions here.
void InstallViewAreaServices();
