// ZVCHER22: the script type information. The chart describes its
// script-visible object model (47 classes, 69 member groups of properties,
// methods and events, 39 enumerations) as constant records the host's
// scripting runtime reads through LibClassGenPurpose 1000-1003.
//
// Records that once held 32-bit pointers hold pointers here; the other
// fields keep their widths and order.
#pragma once

#include <cstdint>

#include "zvcher22/chart_script.h"

// LibClassGenPurpose requests (code, a1, a2, a3, a4, out):
// 1000: a1 points to a pointer that receives the descriptor's address.
// 1001: releases nothing.
// 1002 / 1003: a lookup by number / by name; a1 the descriptor's address,
// a2 the scope, the low byte of a3 the selector, a4 the key (a number, or
// a text's address), out where the result goes (a record's address; for
// 1003 selector 5 a 16-bit value). 0 when found, 1 otherwise.
constexpr int32_t CHT_TYPEINFO_GET = 1000;
constexpr int32_t CHT_TYPEINFO_RELEASE = 1001;
constexpr int32_t CHT_TYPEINFO_BY_NUMBER = 1002;
constexpr int32_t CHT_TYPEINFO_BY_NAME = 1003;
// Selectors (a2: class identifier address; null searches the member groups
// without a class / every enumeration).
constexpr uint8_t CHT_LOOKUP_CLASS = 0;       // 1002: a2 an identifier; 1003: the name
constexpr uint8_t CHT_LOOKUP_PROPERTY = 1;    // in class a2
constexpr uint8_t CHT_LOOKUP_METHOD = 2;      // in class a2
constexpr uint8_t CHT_LOOKUP_EVENT = 3;       // in class a2
constexpr uint8_t CHT_LOOKUP_ENUMERATION = 4; // 1002: a2 points to the 32-bit id
constexpr uint8_t CHT_LOOKUP_ENUM_VALUE = 5;  // a2 points to the 32-bit id: 1002 a value's name, 1003 a name's value

// Type codes. An object's code is its class number in the high 16 bits and
// CHT_TYPE_OBJECT in the low 16 bits.
constexpr uint32_t CHT_TYPE_SHORT = 1;
constexpr uint32_t CHT_TYPE_LONG = 2;
constexpr uint32_t CHT_TYPE_SINGLE = 3;
constexpr uint32_t CHT_TYPE_DOUBLE = 4;
constexpr uint32_t CHT_TYPE_TEXT = 6;
constexpr uint32_t CHT_TYPE_NONE = 0xA;
constexpr uint32_t CHT_TYPE_OBJECT = 0x8209;
// The type code of any object (the object itself in a method's type list).
constexpr uint32_t CHT_TYPE_ANY_OBJECT = 0xFFFF8209;
// Type bits that mark objects.
constexpr uint32_t CHT_TYPE_OBJECT_BITS = 0x600;
// Flags of a property record; a property is not recorded (no notice) with
// CHT_PROP_NOT_RECORDED, a method with CHT_METHOD_NOT_RECORDED in its flags
// byte. No member sets either.
constexpr uint32_t CHT_PROP_READ_ONLY = 0x10000;
constexpr uint32_t CHT_PROP_NOT_RECORDED = 0x100000;
constexpr uint8_t CHT_METHOD_NOT_RECORDED = 0x10;
// The help id of every member.
constexpr uint32_t CHT_MEMBER_HELP = 5011;
// Flag of an enumeration record: its first member has the value 1.
constexpr uint32_t CHT_ENUM_FROM_ONE = 1;

// A property record.
struct ChtPropertyInfo {
    const char *name;
    uint32_t id; // the high byte is the group's key
    uint32_t type;
    uint32_t flags;
    uint32_t help;
};

// A method or event record: the type list holds the result, then the
// object itself (CHT_TYPE_ANY_OBJECT), then one type per argument; the name
// list one name per argument after the object (null when none); the count
// includes the object.
struct ChtMethodInfo {
    const char *name;
    uint32_t id;
    const uint32_t *types;
    const char *const *argument_names;
    uint16_t argument_count;
    uint8_t zero;
    uint8_t flags;
    uint32_t help;
};

// A member group: every member id of it has the key as its high byte.
struct ChtMemberGroup {
    uint32_t key;
    uint32_t zero;
    uint16_t property_count;
    uint16_t padding;
    const ChtPropertyInfo *properties;
    uint16_t method_count;
    uint16_t padding2;
    const ChtMethodInfo *methods;
    uint16_t event_count;
    uint16_t padding3;
    const ChtMethodInfo *events;
};

// A class record. A class has the members of its own groups and, along the
// base chain, of its bases' groups.
struct ChtClassInfo {
    const char *name;
    uint16_t number;
    uint16_t base; // 0: none
    uint32_t zero;
    uint32_t collection; // 1 for a collection
    uint32_t top_object; // 1 only for ChartBase
    uint16_t group_count;
    uint16_t padding;
    const ChtMemberGroup *const *groups;
    uint32_t element_type; // collections: their elements' type code; else CHT_TYPE_NONE
    uint32_t index_type;   // collections: 1 (short), 0 for the series; else CHT_TYPE_NONE
    uint32_t zero2;
};

// An enumeration record: without a value list a member's value is its
// position (from 1 with CHT_ENUM_FROM_ONE).
struct ChtEnumInfo {
    uint32_t id;
    uint32_t flags;
    const char *name;
    uint32_t member_count;
    const char *const *member_names;
    const uint16_t *member_values; // or null
    uint32_t zero;
};

// The type-information descriptor (1000).
struct ChtTypeInfo {
    uint32_t zero;
    uint32_t class_count; // 47
    const ChtClassInfo *classes;
    uint32_t group_count; // 69
    const ChtMemberGroup *const *groups;
    uint32_t enum_count; // 39
    const ChtEnumInfo *enums;
    const ChtClassId *const *class_ids; // by class number
};
