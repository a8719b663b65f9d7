// ZVCHER22: the records of the script requests (LibGenPurpose 1004-1009) and
// of the property-change notice the engine sends its host (code 65024).
//
// Objects are named by designators (32 bits: type, index, item, facet);
// 0 and 0x1FFFFF00 name the chart itself, 255 no object. Members are named
// by their 16-bit ids, the high byte being the member group.
//
// Records that once held 32-bit pointers hold pointer-wide words here.
#pragma once

#include <cstdint>

// Host callback code of the property-change notice: a = 0, b = the
// ChtScriptNotice.
constexpr uint16_t CHT_HOST_SCRIPT_NOTICE = 65024;

// Value tags.
constexpr uint16_t CHT_VALUE_SHORT = 2;
constexpr uint16_t CHT_VALUE_LONG = 3;
constexpr uint16_t CHT_VALUE_SINGLE = 4;
constexpr uint16_t CHT_VALUE_DOUBLE = 5;
constexpr uint16_t CHT_VALUE_TEXT = 8;
constexpr uint16_t CHT_VALUE_ENUM = 256; // a short carrying a sub-code in its high byte
constexpr uint16_t CHT_VALUE_OBJECT = 32;
constexpr uint16_t CHT_VALUE_BUFFER = 4096; // the caller's buffer: value its address, second its size

// A value as it crosses the interface. value holds a number, a text's
// address, an object's designator, or the bytes of a real (a double's eight,
// a single's four, from the first byte); second holds an object's class
// identifier address or a caller buffer's size.
struct ChtScriptValue {
    intptr_t value;
    intptr_t second;
    uint16_t tag;
    uint16_t unused;
    uint32_t unused2;
};

// Request 1004 (a = the record): code is the sub-request, designator the
// object (for 259 it receives the path's designator), member the member id,
// arguments what the sub-request takes (below).
struct ChtScriptRequest {
    uint32_t code;
    uint32_t designator;
    uint32_t member;
    void *arguments;
};
// Sub-requests of 1004.
constexpr uint32_t CHT_SCRIPT_PARSE_PATH = 259;
constexpr uint32_t CHT_SCRIPT_GET = 263;
constexpr uint32_t CHT_SCRIPT_SET = 264;
constexpr uint32_t CHT_SCRIPT_CALL = 265;
constexpr uint32_t CHT_SCRIPT_ITEM = 271;
constexpr uint32_t CHT_SCRIPT_FIRST = 272;
constexpr uint32_t CHT_SCRIPT_NEXT = 273;

// Arguments of 259 and 263-265: the value records (for 259 the first holds
// the path's text; for 263 the first receives the result).
struct ChtScriptArguments {
    ChtScriptValue *values;
    uint16_t count;
};
// Arguments of 271: the result, the index (converted to a long) and the
// found flag.
struct ChtScriptItemArguments {
    ChtScriptValue *result;
    ChtScriptValue *index;
    uint16_t found;
};
// Arguments of 272 and 273: the result, the found flag and the position of
// the element last returned (the caller keeps it between the calls).
struct ChtScriptStepArguments {
    ChtScriptValue result;
    uint16_t found;
    int32_t position;
};

// A class identifier.
struct ChtClassId {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

// Request 1006 (a = the record): the designated object's class identifier
// and name (into name, size bytes).
struct ChtScriptClassName {
    uint32_t designator;
    ChtClassId id;
    char *name;
    uint16_t size;
};

// Request 1007 (a = the designator, b = the record): the object described
// as one step from its parent. The two buffers and their sizes are the
// caller's and kept; everything else is cleared first.
constexpr uint32_t CHT_STEP_ONE_ARGUMENT = 1;
constexpr uint32_t CHT_STEP_TWO_ARGUMENTS = 2;
constexpr uint32_t CHT_STEP_METHOD = 4;
struct ChtScriptDescription {
    uint32_t parent;
    ChtClassId parent_class;
    char *class_name; // the parent's class name
    uint16_t class_name_size;
    uint16_t padding;
    uint32_t flags;
    uint32_t member;
    char *member_name;
    uint16_t member_name_size;
    uint16_t padding2;
    int32_t first;
    int32_t second;
    uint8_t cleared[16];
};

// The property-change notice (code 65024): kind 264 a property was set,
// 265 a method was called; the object that owns the member (twice), the
// member, its value records (one for a property, one per argument given
// for a method), the owner's class identifier, its name and the name's
// length with its end byte.
constexpr uint32_t CHT_NOTICE_PROPERTY = 264;
constexpr uint32_t CHT_NOTICE_METHOD = 265;
struct ChtScriptNotice {
    uint32_t kind;
    uint32_t designator;
    uint32_t member;
    ChtScriptValue *values;
    uint32_t owner;
    ChtClassId owner_class;
    const char *class_name;
    uint32_t class_name_length;
};
