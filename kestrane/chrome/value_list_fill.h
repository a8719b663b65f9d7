// The lists of values of the value-list definition: a list box filled from
// a counted value block or from a field's distinct values, and the block
// built back from the list.
//
// A counted value block is a movable global block: a 16-bit count, a 16-bit
// stride (the longest value + 1), then count values each padded with NULs to
// the stride.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The control whose selection change the fills announce to the list's
// parent (message 1058 with MAKELONG(110, 1)).
constexpr int kValueListBoxId = 110;
// At most this many values are read into a list from a field (then the
// batch under way ends it).
constexpr int32_t kFieldValuesLimit = 200;
constexpr int32_t kFieldValuesBatch = 20;

// Appends every value of the block (null: none), then an empty entry, which
// is selected; the parent hears of the selection change.
void FillListFromStringBlock(HWND list, HGLOBAL block);
// The list's entries from the top up to the first empty one (never
// stored) as a counted block, in block (grown or shrunk) or a new one;
// null when no block can be had. A list without values gives a block of
// count 0.
HGLOBAL BuildStringBlock(HGLOBAL block, HWND list);
// Every entry of the list box, empty ones too, as a counted block, in block
// (grown or shrunk) or a new one; null when no block can be had.
HGLOBAL StringBlockFromListBox(HGLOBAL block, HWND list);
// The list refilled with the distinct values of field (at most about
// kFieldValuesLimit, the rest announced with messageId), then an empty
// entry, selected; a field that lists nothing (a memo) leaves the empty
// entry alone. The number of values, or -1 when the list took no more
// (messageId shown, the list as it was).
int32_t FillListFromFieldValues(HWND list, uint32_t field, int32_t messageId);
