// The element walk: painting, hit-testing a point and refreshing element
// bounds are one walk over the chart's elements, made in one of a few modes.
//
// Every routine that draws an element announces it on the record stack and
// lets the current mode decide through four hooks:
//
//   ChtObjectRecord *r = chPushElement();        // bounds of the parent
//   chSetElementKind(k); chSetElementItem(i); chSetElementIndex(n);
//   chSetElementBounds(box);                      // and flags where needed
//   if (chWalkEnter()) {
//       if (chWalkDraw()) { draw it; chWalkAfterDraw(); }
//       (parts of the element repeat the same inside)
//       chWalkLeave();
//   }
//   chPopElement();
//
// or, the same in one call, chWalkElement(spec, drawer).
//
// Stopping. Drawers poll the host between items with chWalkPoll(); a
// nonzero answer of the host's abort check (service 13) makes it return
// CHT_ERR_STOPPED (777), which every level returns unchanged. The walk
// entries (chPaintElements and the others) then end the walk as usual and
// answer 777; 777 never marks the layout failed. Whoever opened the render
// bracket and saved the DC (the paint) still ends and restores them.
//
// Depth. The stack holds the base record (the whole chart) and nine nested
// records. A tenth nested push is refused: nothing is written, the enter
// hook refuses the element (so nothing inside it is looked at), the pop
// that matches it removes nothing, and the walk answers
// CHT_ERR_WALK_TOO_DEEP.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "chart/draw/element_list.h"
#include "platform/base/types.h"
#include "zvcher22/chart_component.h"

struct ChtInstance;

// Walk modes (0 outside a walk).
constexpr uint8_t CHT_WALK_NONE = 0;
constexpr uint8_t CHT_WALK_HIT = 1;
constexpr uint8_t CHT_WALK_PAINT = 2;
constexpr uint8_t CHT_WALK_CONTAIN = 3;
constexpr uint8_t CHT_WALK_OUTLINE = 4;
constexpr int CHT_WALK_MODES = 5;

// Results beside 0 and the engine's 333 and 777.
constexpr int32_t CHT_ERR_GENERIC = int32_t(0x80004005u);
constexpr int32_t CHT_ERR_WALK_TOO_DEEP = CHT_ERR_GENERIC;

constexpr int CHT_RECORD_SLOTS = 10; // the base record and nine nested ones
constexpr int32_t CHT_HIT_REACH = 3; // a point this far outside still hits
constexpr int32_t CHT_HIT_SIDE = 7;  // the hit bitmap is 7 x 7 pixels

// Element kinds the walk itself announces.
constexpr uint8_t CHT_KIND_PLOT_AREA = 19;
constexpr uint8_t CHT_KIND_PLOT = 20;
constexpr uint8_t CHT_KIND_TITLE = 21;
constexpr uint8_t CHT_KIND_NOTE = 25;
constexpr uint8_t CHT_KIND_LEGEND = 29;

// One element as the walk sees it. The same layout serves a laid-out
// element found again by a designator.
struct ChtObjectRecord {
    ChtRect32 bounds; // device units of the drawing context
    ChtRect32 second; // a second rectangle (the data point's anchor)
    uint8_t kind;     // element kind
    int16_t item;
    int32_t index;
    uint8_t bounds_test; // 0: the element kind decides pixel or rectangle hit test
    uint8_t selectable;  // 0: never recorded as a hit
    uint16_t reuse;      // while not 0, a pop decreases it instead of removing
    uint8_t hit_test;    // 0: the point test accepts without testing
};

struct ChtRecordStack {
    uint16_t count; // nested records above the base record
    ChtObjectRecord records[CHT_RECORD_SLOTS];
};

// A hook of the current mode; it looks at the record on top of the stack.
typedef int32_t (*ChtWalkHook)(void);

// What the walk calls to draw the chart's objects, filled by the parts that
// draw them; an empty slot draws nothing and answers 0. Each answers 0, 777
// (stopped) or an error, and follows the hook protocol for what it draws.
struct ChtWalkDrawers {
    // The plot of a two-dimensional chart (plot area, gridlines, axes,
    // series) and of a three-dimensional one.
    int32_t (*plot_2d)(ChtInstance *chart);
    int32_t (*plot_3d)(ChtInstance *chart);
    // Chart kinds with their own plot: scatter (kind 2), pies (kind 4, the
    // parts mask, pie and slice filters; -1 all), radar (10), number grid (11).
    int32_t (*scatter)(ChtInstance *chart);
    int32_t (*pies)(ChtInstance *chart, uint8_t parts, int32_t pie, int32_t slice);
    int32_t (*radar)(ChtInstance *chart);
    int32_t (*number_grid)(ChtInstance *chart);
    // The data table under the plot, walked after the plot (the drawer
    // looks whether the chart shows one).
    int32_t (*data_table)(ChtInstance *chart);
    // The title, note and legend boxes (box in device units, the frame
    // style, the module's selection flags of the object).
    int32_t (*title)(ChtInstance *chart, const ChtRect32 &box, uint16_t frame, uint8_t flag);
    int32_t (*note)(ChtInstance *chart, const ChtRect32 &box, uint16_t frame, uint8_t flag);
    int32_t (*legend)(ChtInstance *chart, const ChtRect32 &box, uint16_t frame, uint8_t flag, uint8_t flag2);
    // A pie chart whose pie set names its slices per pie has no legend.
    bool (*legend_per_pie)(ChtInstance *chart);
    // Stack total labels, called when the chart kind has them; the drawer
    // reads the chart's own flag.
    int32_t (*stacked_totals)(ChtInstance *chart);
    // Marks the plot's selection rectangle when the plot is selected.
    void (*mark_plot_selection)(ChtInstance *chart);
    // Frees the cached blocks of the value axes after a walk.
    void (*release_axis_caches)(ChtInstance *chart);
};

// The walk's module state (in ChtModuleState).
struct ChtWalkState {
    uint8_t mode;
    uint32_t serial; // counts the walks begun
    ChtRecordStack stack;
    ChtRecordStack best;            // the stack as it was at the best hit so far
    uint16_t refused;               // pushes refused while the stack was full
    ChtObjectRecord refused_record; // what the setters write meanwhile
    int32_t error;                  // CHT_ERR_WALK_TOO_DEEP after a refused push
    ChtWalkHook enter, leave, draw, after;
    int32_t hit_x, hit_y;  // the hit point
    ChtRect32 rect;        // the hit square, or the containment rectangle
    ChtRect32 clip;        // painting and outlining look only at what meets it
    int32_t best_distance; // of the hit test
    HDC saved_dc;          // the chart's DC while a hit test draws into the bitmap
    HDC memory_dc;
    HBITMAP bitmap; // 7 x 7, one bit per pixel; a clear bit is a drawn pixel
    HGDIOBJ old_bitmap;
    uint32_t saved_draw_mode; // the drawing context's, while a hit test draws black
    bool debug_outline;       // outline every drawn element's bounds
    uint16_t debug_style;
    uint8_t selection_flags[3]; // title, note, legend
    // While chLaidOutBounds walks: the element looked for and the union of
    // the bounds of the records that match it.
    const ChtObjectRecord *sought;
    ChtRect32 sought_bounds;
    bool sought_found;
    ChtWalkDrawers drawers;
    ChtRedrawHooks redraw;
};
ChtWalkState &chWalkState();
ChtWalkDrawers &chWalkDrawers();
ChtRedrawHooks &chRedrawHooks();

// Module start and end: the hit bitmap and its memory DC.
void chWalkInit(void);
void chWalkFree(void);

// A walk: begin in a mode (the stack reset to the base record, the mode's
// hooks made current, its begin handler run), end (its end handler run,
// mode 0). Walks do not nest.
void chWalkBegin(uint8_t mode);
void chWalkEnd(void);

// The record stack.
ChtObjectRecord *chPushElement(void);
void chPopElement(void);
ChtObjectRecord *chTopElement(void);
uint8_t chSetElementKind(uint8_t kind);
int16_t chSetElementItem(int16_t item);
int32_t chSetElementIndex(int32_t index);
uint8_t chSetElementBoundsTest(uint8_t flag);
uint8_t chSetElementSelectable(uint8_t flag);
uint8_t chSetElementHitTest(uint8_t flag);
const ChtRect32 &chSetElementBounds(const ChtRect32 &bounds);
const ChtRect32 &chSetElementSecond(const ChtRect32 &second);
void chOffsetTopElement(int32_t dx, int32_t dy);

// The current mode's hooks on the top record. When the draw hook accepts
// and the debug outline is on, the element's bounds are outlined first.
int32_t chWalkEnter(void);
int32_t chWalkLeave(void);
int32_t chWalkDraw(void);
int32_t chWalkAfterDraw(void);

// One element through the hook protocol: draw(context) runs when the walk
// enters and draws the element; its result is the answer (0 otherwise).
struct ChtElementSpec {
    uint8_t kind = 0;
    int16_t item = 0;
    int32_t index = 0;
    ChtRect32 bounds = {};
    ChtRect32 second = {};
    uint8_t bounds_test = 0;
    uint8_t selectable = 1;
    uint8_t hit_test = 1;
};
typedef int32_t (*ChtElementDrawer)(void *context);
int32_t chWalkElement(const ChtElementSpec &spec, ChtElementDrawer draw, void *context);
// The drawer may be any callable, an rvalue or an lvalue, const or not.
template <class F> int32_t chWalkElementWith(const ChtElementSpec &spec, F &&draw) {
    using Callable = std::remove_reference_t<F>;
    void *context = const_cast<void *>(static_cast<const volatile void *>(std::addressof(draw)));
    return chWalkElement(
        spec, [](void *f) -> int32_t { return (*static_cast<Callable *>(f))(); }, context);
}

// 777 when the chart's host asks to stop (its abort check, service 13),
// else 0.
int32_t chWalkPoll(ChtInstance *chart);

// The best hit of the last hit test: its innermost record and the whole
// stack as it was; null when nothing was hit.
ChtObjectRecord *chHitElement(void);
ChtRecordStack *chBestHitStack(void);

// The walk of a chart and of its parts (inside a walk): 0, 777 or an error.
int32_t chWalkChart(ChtInstance *chart);
int32_t chWalkPlot(ChtInstance *chart);
int32_t chWalkTitle(ChtInstance *chart, uint8_t flag);
int32_t chWalkNote(ChtInstance *chart, uint8_t flag);
int32_t chWalkLegend(ChtInstance *chart, uint8_t flag, uint8_t flag2);

// Whole walks of a chart, each bracketed by chWalkBegin and chWalkEnd.
// Paint: the elements that meet clip are drawn and their bounds stored.
int32_t chPaintElements(ChtInstance *chart, const ChtRect32 &clip);
// Outline: the bounds of the elements that meet clip are stored, nothing drawn.
int32_t chOutlineElements(ChtInstance *chart, const ChtRect32 &clip);
// Hit test of a device point; chHitElement() then tells what was hit.
int32_t chHitTestElements(ChtInstance *chart, int32_t x, int32_t y);
// The laid-out bounds of one element, selected or not: the whole chart
// walked in outline mode, the bounds of every record of the element's kind,
// index and item joined. False, and *bounds untouched, when no record
// matches, while another walk is under way or when the walk fails.
bool chLaidOutBounds(ChtInstance *chart, const ChtObjectRecord &element, ChtRect32 *bounds);
