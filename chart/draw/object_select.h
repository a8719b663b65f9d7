// The selection list of the current chart set up and emptied, and the
// element record of one object (its kind, object number and item) made for
// a selection that does not come from a click: a command, a key or a script.
#pragma once

#include <cstdint>

#include "chart/core/drawing_state.h"

// Frees the selected elements' array and empties the list (its current
// element none); the chart's selected object becomes the chart itself.
void chResetSelectionList(void);
// Sets the selected elements' array up (empty); 0, or 333 when it cannot
// be, the list then left as it was.
int32_t chInitSelectionList(void);
// The element record of an object: its kind and object number, the item
// the kind keeps (the given one, 1, 0 or -1 for the whole object), and the
// device rectangle the chart keeps for it (a frame object, an axis title,
// the number grid, a pie or a pie's label group), else an empty one.
void chObjectElementRecord(uint8_t kind, int32_t object, int32_t item, ChtObjectRecord *record);
