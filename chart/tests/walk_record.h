// What a paint walk of the draw tests met: each element entered kept in
// `g_walk_seen` (its kind, item, index and device bounds), and an abort check
// that stops the paint at its g_walk_stop_at-th poll.
//
//   ResetWalkRecord();               // in SetUp
//   const int32_t rc = RecordedPaint(chart, [&] { return chDrawPlot(chart, mode, 0); });
//   chart->abort_check = &AbortAtPoll;
#pragma once

#include <cstdint>
#include <vector>

#include "chart/draw/axis_geometry.h"
#include "chart/draw/element_walk.h"
#include "chart/core/instance.h"

namespace charttest {

struct SeenElement {
    uint8_t kind;
    int16_t item;
    int32_t index;
    ChtRect32 bounds;
};

inline std::vector<SeenElement> g_walk_seen;
inline int g_walk_polls = 0, g_walk_stop_at = 0;

inline void ResetWalkRecord() {
    g_walk_seen.clear();
    g_walk_polls = 0;
    g_walk_stop_at = 0;
}

// The walk's enter hook: the element entered kept.
inline int32_t RecordWalkEntry() {
    const ChtObjectRecord *r = chTopElement();
    g_walk_seen.push_back({r->kind, r->item, r->index, r->bounds});
    return 1;
}

// The host's abort check: "stop" from the g_walk_stop_at-th poll on.
inline int32_t AbortAtPoll(uintptr_t) { return ++g_walk_polls >= g_walk_stop_at ? 1 : 0; }

// `draw` run inside a paint walk with no clip to speak of, the axis ends
// placed first and every element entered recorded; its result.
template <typename Draw> int32_t RecordedPaint(ChtInstance *chart, Draw draw) {
    chPlaceAxisEnds(chart);
    chWalkBegin(CHT_WALK_PAINT);
    chWalkState().clip = {-100000, -100000, 100000, 100000};
    chWalkState().enter = &RecordWalkEntry;
    const int32_t rc = draw();
    chWalkEnd();
    return rc;
}

} // namespace charttest
