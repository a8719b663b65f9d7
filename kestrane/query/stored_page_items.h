// What the query and find pages may take from a stored query item before
// they use it: how many rows every array the rows index can serve, and
// the count item's values kept in range. The items come from documents,
// so any of their arrays may be short and any number out of range.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrane/dbcore/query_items.h"

// The longest text a formula item of the conditions page may hold (its
// condition buffer less the terminator).
constexpr size_t kStoredConditionTextMax = 1023;

// The rows of the item its page reads: links, fields and sort items the
// rows all their arrays hold; field lists their fields; a count item 1
// with a field, else 0; formula, conditions and SQL items 1 with a text
// the page can take. 0 for tags no page reads.
size_t StoredItemRows(const AQueryItem &item);

// A count item's values: the choice (0 to 3), the count (at least 1) or the
// percentage (0 to 100), the field (0 when it has none). False for another
// tag or a choice out of range.
struct StoredCount {
    int32_t choice = 0;
    int32_t value = 1;
    FieldID field = 0;
};
bool ReadStoredCount(const AQueryItem &item, StoredCount *out);
