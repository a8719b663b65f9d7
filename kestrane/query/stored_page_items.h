// What the query and find pages may take from a stored query item before
// they use it: how many rows every array the rows index can serve, and
// the count item's values kept in range. The items come from documents,
// so any of their arrays may be short and any number out of range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// One field entry of a stored find request: its field, its kind (1 starts
// a condition, 2 continues the condition above it), the row of the
// condition operator table it compares by, and its values (each one text,
// or two: the ends of a range).
struct RequestFieldEntry {
    FieldID field = 0;
    int32_t kind = 1;
    int32_t op = 0;
    std::vector<std::vector<std::string>> values;
};

// Reads the field entries of a stored request: entries follow each other,
// each u16 its whole length, u32 field, u16 kind, u16 operator row, u16
// value count, then per value u16 text count (1 or 2) and per text u16
// length and the bytes (little-endian). Every count and length is bounded
// by the entry's length, and every entry's length by what is left. False
// (and no entries) when any of it does not fit or a kind, an operator row
// or a text count is out of range.
bool ReadRequestFieldEntries(const uint8_t *bytes, size_t length, std::vector<RequestFieldEntry> *entries);
