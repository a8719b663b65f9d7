// The join's link records as the join dialog makes and walks them: a new,
// empty link record appended to the join's list, and the parent of a table
// in the chain of tables hung from a view's main table.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

// A link record answered when none could be made (in the low 16 bits).
constexpr int32_t kNoLinkRecord = 0xFFFF;

// Appends an empty link record (no tables, no pairs, flags 1, a plain join,
// room for four pairs a side) to the join's links: its 1-based number, or kNoLinkRecord
// when it cannot be allocated (the join is then unchanged).
int32_t AddJoinLinkRecord(AJoin *join);

// The table next to table on its path toward main (its parent in the tree
// rooted at main); 0 for main itself, for a table main cannot reach, or when
// the join has no path table.
TableID JoinGetChainParent(AJoin *join, TableID main, TableID table);
