// The classes of the chart's script object model and their methods: each
// class's name, identifier, base and member groups, and the lookups of
// properties and methods in a class (its own groups, then its bases').
#pragma once

#include <cstddef>
#include <cstdint>

#include "chart/props/prop_types.h"
#include "zvcher22/chart_script.h"

constexpr int32_t CHT_CLASS_COUNT = 47;
constexpr uint32_t CHT_CLASS_CHART = 9; // ChartBase
// The type code of any object (the object itself in a method's type list).
constexpr uint32_t CHT_TYPE_ANY_OBJECT = 0xFFFF8209;
// Type bits that mark objects.
constexpr uint32_t CHT_TYPE_OBJECT_BITS = 0x600;
// A member is not recorded (no notice) when a property's flags hold this bit
// or a method's flags byte holds bit 4; no member sets either.
constexpr uint32_t CHT_PROP_NOT_RECORDED = 0x100000;
constexpr uint8_t CHT_METHOD_NOT_RECORDED = 0x10;

struct ChtClassInfo {
    const char *name;
    uint16_t number;
    uint16_t base; // 0: none
    uint32_t collection;
    uint32_t top_object;
    uint16_t group_count;
    const uint8_t *group_keys;
    uint32_t element_type; // collections: their elements' type code; else 0xA
    uint32_t index_type;   // collections: 1 (short), 0 for the series; else 0xA
    uint32_t id_first;     // the identifier's first part
};

// A method: its types (the result, then the object, then one per argument),
// the names of the arguments after the object, the argument count with the
// object.
struct ChtMethodInfo {
    const char *name;
    uint32_t id;
    const uint32_t *types;
    const char *const *argument_names;
    uint16_t argument_count;
    uint8_t flags;
    uint32_t help;
};

// Class n (0-46), or null.
const ChtClassInfo *chClassAt(int32_t n);
// The identifier of class n (all zeros for class 0 and unknown numbers).
ChtClassId chClassIdentifier(int32_t n);
// The class of a designator's object-tree node (0 and 0x1FFFFF00: the
// chart), or 0 when it has none.
int32_t chClassOfDesignator(uint32_t designator);
// Whether class n or one of its bases lists the member group with that key.
bool chClassHasGroup(int32_t n, uint32_t key);
// A property of class n by id, or by name (case-insensitive): its own
// groups, then its bases'; null when none.
const ChtPropertyInfo *chClassProperty(int32_t n, uint16_t id);
const ChtPropertyInfo *chClassPropertyByName(int32_t n, const char *name, size_t length);
// A method of class n by id, or by name with its argument count (the object
// counted); null when none.
const ChtMethodInfo *chClassMethod(int32_t n, uint16_t id);
const ChtMethodInfo *chClassMethodByName(int32_t n, const char *name, size_t length, uint16_t argument_count);
