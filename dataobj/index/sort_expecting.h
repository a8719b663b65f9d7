// Sorting into a work area with the caller's expected record count: a
// strategy that knows how many records it will feed (every record of a
// table) lets the sort engine size its one run for all of them instead of
// spilling runs sized for the default count to temporary files.
#pragma once

#include <cstdint>

#include "zvsqry01/sort.h"

namespace dataobj {

// Sort (zvsqry01/sort.h) with expected as the sort engine's budget value
// (Sort itself passes 50,000); 0 or an error.
int32_t SortExpecting(SortProducer producer, void *data, int32_t expected, int32_t keySize, int32_t recordSize,
                      int32_t *area, const KeyExpression *expr);

} // namespace dataobj
