// The field chooser's key builder: an ordered list of fields, each
// ascending or descending, made into a sort key (a KeyExpression). The
// chooser dialog itself, which fills the list, comes later; the sort
// commands and the find pages build their keys here.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

struct KeyExpression;

// The caller's choice: which key slot the chooser fills.
enum : uint16_t {
    kChoiceOneKey = 1,
    kChoiceKeyPerTable = 2, // slot table - 1
    kChoiceOneKeyNoSummaries = 3,
};

struct FieldChoiceRecord {
    uint16_t kind = kChoiceOneKey;
    TableID table = 1;               // the table offered first (kind 2: the current slot + 1)
    uint16_t slotCount = 0;          // key slots of the caller
    KeyExpression **slots = nullptr; // null entries: no key yet
    FieldID summaryChoice = 0;
};

// The message of a field that cannot be a sort key (argument: its name).
constexpr int32_t kFieldNotSortableMessage = 55647;

// What the key builder asks of the find subsystem (an empty slot: every
// field but memo and picture fields can be a key).
struct FieldChooserHooks {
    bool (*isFieldSortable)(AJoin *join, FieldID field);
};
FieldChooserHooks &FieldChooserServices();

// The record's current key slot (null when it has none).
KeyExpression **CurrentChoiceSlot(FieldChoiceRecord *record);

// Appends a part for each of count fields (directions[i]: 1 ascending, 0
// descending; null: all ascending) to key (null: a new key) of the current
// join. A field already in the key is skipped; one that cannot be a key is
// reported (message 55647) and left out. With a record the key replaces
// the one in its current slot (an empty key leaves the slot empty) and is
// returned; without one, a new key that received no part is freed and null
// returned.
KeyExpression *CollectChosenFields(const FieldID *fields, int32_t count, const int32_t *directions, KeyExpression *key,
                                   FieldChoiceRecord *record);
