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

#include "chart/core/drawing_state.h"
#include "chart/core/element_kinds.h"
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

constexpr int32_t CHT_HIT_REACH = 3; // a point this far outside still hits
constexpr int32_t CHT_HIT_SIDE = 7;  // the hit bitmap is 7 x 7 pixels

// The walk's state and hooks in the module state (chart/core/drawing_state.h).
ChtWalkState &chWalkState();
ChtWalkDrawers &chWalkDrawers();
ChtRedrawHooks &chRedrawHooks();

// Module start and end: the hit bitmap and its memory DC.
void chWalkInit(void);
void chWalkFree(void);

// An element group (a walk): begin in a mode (the stack reset to the base
// record with the frame's bounds, the mode's hooks made current, its begin
// handler run, whose result it answers), end (its end handler run, whose
// result it answers; mode 0). Mode 2 draws directly. Groups do not nest.
int32_t chBeginElementGroup(uint8_t mode);
int32_t chEndElementGroup(void);
// The same, for callers that need no result.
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
