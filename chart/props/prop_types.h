// The script type information's property records: every property of the 69
// member groups with its id, type code and flags, looked up by id.
#pragma once

#include <cstdint>

// Type codes. An object's code is its class number in the high 16 bits and
// CHT_TYPE_OBJECT in the low 16 bits.
constexpr uint32_t CHT_TYPE_SHORT = 1;
constexpr uint32_t CHT_TYPE_LONG = 2;
constexpr uint32_t CHT_TYPE_SINGLE = 3;
constexpr uint32_t CHT_TYPE_DOUBLE = 4;
constexpr uint32_t CHT_TYPE_TEXT = 6;
constexpr uint32_t CHT_TYPE_NONE = 0xA;
constexpr uint32_t CHT_TYPE_OBJECT = 0x8209;
constexpr uint32_t CHT_TYPE_CODE_MASK = 0x7FF; // the part LibPropertyType answers
// Flags of a property record.
constexpr uint32_t CHT_PROP_READ_ONLY = 0x10000;
constexpr int32_t CHT_MEMBER_GROUPS = 69;

// A property record: 20 bytes as the host's scripting runtime reads them.
struct ChtPropertyInfo {
    const char *name;
    uint32_t id;
    uint32_t type;
    uint32_t flags;
    uint32_t help;
};

// A member group's properties (methods and events join with scripting).
struct ChtMemberGroup {
    uint32_t key; // the high byte of every member id of the group
    uint16_t property_count;
    const ChtPropertyInfo *properties;
};

// Group n of the 69 in table order, or null.
const ChtMemberGroup *chMemberGroupAt(int32_t n);
// The property record of an id, searched over the 69 groups; null when no
// property has that id.
const ChtPropertyInfo *chFindPropertyInfo(uint16_t id);
