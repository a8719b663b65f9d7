// What the interpreter asks of its host: the host-interface record with its
// request callback and class-call slot, the request numbers and records, the
// class protocol's messages and records, and the class descriptor a host
// registers its classes with.
//
// The interpreter reaches the outside world only through this record: a
// script has no file statements, no Shell, no Declare and no way to create
// an outside object by itself.
#pragma once

#include <cstdint>

#include "zscript/value.h"

// ---- Requests (the request callback) ---------------------------------------------

// Request numbers, with the argument and record each passes. A request the
// host does not know answers 0. Records are the host's to fill only where
// marked "out".
enum : uint16_t {
    ZS_REQ_BEEP = 2,         // -, -
    ZS_REQ_POLL = 8,         // -, -: answer ZS_POLL_STOP to stop the run
    ZS_REQ_DO_EVENTS = 12,   // -, -
    ZS_REQ_ERROR_TEXT = 13,  // error number, ZsTextRequest (out text, or null)
    ZS_REQ_CONTEXT = 14,     // -, ZsContextRequest
    ZS_REQ_CONTEXT_ALT = 16, // as ZS_REQ_CONTEXT
    ZS_REQ_INPUT_BOX = 25,   // -, ZsInputBoxRequest
    ZS_REQ_MESSAGE_BOX = 26, // -, ZsMessageBoxRequest
    ZS_REQ_GLOBAL_CALL = 27, // function id, ZsCallRecord (cells[0] the result)
    ZS_REQ_CONSTANT = 34,    // name (const char *), ZsConstantRequest
    ZS_REQ_SEND_KEYS = 40,   // -, ZsSendKeysRequest
    ZS_REQ_NAME = 259,       // name (const char *), ZsValue (out object)
};

// The answer to ZS_REQ_POLL that stops the run.
constexpr int32_t ZS_POLL_STOP = 11;

struct ZsTextRequest {
    ZsString *text; // out: a text the interpreter then owns, or null
};

struct ZsContextRequest {
    int32_t index; // the context object's index given at registration
    ZsValue value; // out: the object
};

struct ZsInputBoxRequest {
    const ZsString *prompt;
    const ZsString *title;
    const ZsString *default_text;
    int16_t x, y;     // -1 when not given
    ZsString *result; // out: the text entered (null: empty)
};

struct ZsMessageBoxRequest {
    const ZsString *text;
    const ZsString *caption;
    uint16_t style;
    int16_t answer; // out: the button chosen
};

struct ZsConstantRequest {
    int16_t found;  // out: 1 when the name is a constant
    ZsValue *value; // out: its value (ZS_TYPE_CONSTANT or another type)
};

struct ZsSendKeysRequest {
    const ZsString *keys;
    int16_t wait; // -1 (True): wait until the keys are processed
};

// ---- The class protocol (the class-call slot) ------------------------------------

// Messages to a class's control procedure: (class, message, instance cell,
// record) -> 16-bit answer. The instance cell holds the object (257 fills
// it). Errors are raised with ZsRaiseError (engine.h) during the call; the
// answer itself is not an error code.
enum : uint16_t {
    ZS_MSG_CREATE = 257,     // ZsCallRecord: the New arguments
    ZS_MSG_DELETE = 258,     // -
    ZS_MSG_BIND_NAME = 259,  // ZsNameRecord
    ZS_MSG_ADD_REF = 261,    // -
    ZS_MSG_DROP_REF = 262,   // -
    ZS_MSG_PROP_GET = 263,   // ZsPropertyRecord (value: the result cell)
    ZS_MSG_PROP_SET = 264,   // ZsPropertyRecord (value: the new value)
    ZS_MSG_METHOD = 265,     // ZsCallRecord
    ZS_MSG_RESOLVE = 270,    // ZsMemberRecord
    ZS_MSG_ENUM_AT = 271,    // ZsEnumRecord
    ZS_MSG_ENUM_START = 272, // ZsEnumRecord
    ZS_MSG_ENUM_NEXT = 273,  // ZsEnumRecord
    ZS_MSG_ENUM_END = 274,   // ZsEnumRecord
    ZS_MSG_INTERFACE = 275,  // ZsValue (out)
};

// The method word of a method: ZS_METHOD_FLAG in the high 16 bits, the
// member id in the low 16 bits.
constexpr uint32_t ZS_METHOD_FLAG = 0x04000000;

// Methods, global functions and creation: cells[0] receives the result,
// cells[1..count] hold the arguments in their declared order.
struct ZsCallRecord {
    ZsValue *cells;
    uint16_t count;            // number of arguments (cells after the result)
    uint32_t method;           // the method word (265, and the New row's for 257)
    const ZsClassId *class_id; // the class called
};

struct ZsPropertyRecord {
    ZsValue *value;
    int32_t member_id;
    const ZsClassId *class_id;
};

struct ZsNameRecord {
    const char *name;
};

// Resolving a member the class tables do not list: the class answers the
// member's id and data type word (or raises an error).
struct ZsMemberRecord {
    const char *name;           // in: the member name, upper-cased
    const ZsClassId *class_ids; // out: the class-identifier table
    int32_t one;                // out: 1
    int32_t member_id;          // out
    uint16_t zero;
    uint32_t type; // out: the data type word
};

// Enumerating a collection: 271 the element at index, 272 start and first
// element, 273 the next, 274 end.
struct ZsEnumRecord {
    int32_t index; // in (271): 0-based position
    ZsValue value; // out: the element
    int16_t found; // out: 1 when an element came back
};

// ---- Class descriptors ----------------------------------------------------------

// Data type words of member tables: the base type in the low bits, objects
// as (class number << 16) | ZS_DT_OBJECT (class 0xFFFF: the class itself),
// and the flags below.
enum : uint32_t {
    ZS_DT_VARIANT = 0,
    ZS_DT_INTEGER = 1,
    ZS_DT_LONG = 2,
    ZS_DT_SINGLE = 3,
    ZS_DT_STRING = 6,
    ZS_DT_NONE = 10, // the result of a method that returns nothing
    ZS_DT_OBJECT = 0x8209,
    ZS_DT_OPTIONAL = 0x0080,
    ZS_DT_BYVAL = 0x0800,
    ZS_DT_ARRAY = 0x2000,
};

struct ZsPropertyEntry {
    const char *name;
    int32_t id;
    uint32_t type;
    uint32_t flags; // low 16 bits: bit 0 read-only; high 16 bits: help number
};

struct ZsMethodEntry {
    const char *name;
    uint32_t method;              // ZS_METHOD_FLAG | member id
    const uint32_t *types;        // result, the object, then one per argument
    const char *const *arg_names; // one per argument, or null
    uint32_t counts;              // low 16: entries after the result; high 16: flags
    uint32_t help;
};
// Method flag of a class's constructor row ("NEW").
constexpr uint32_t ZS_METHOD_NEW = 0x0010;

struct ZsEventEntry {
    const char *name;
    int32_t id;
    const uint32_t *types;        // one per argument, or null
    const char *const *arg_names; // one per argument, or null
    uint32_t counts;              // low 16: argument count; high 16: help number
};

struct ZsClassDescriptor {
    uint32_t reserved0;
    const char *name;
    uint32_t numbers;             // low 16: class number; high 16: base class number (0: none)
    uint32_t object_type;         // 9
    uint32_t kind_and_properties; // low 16: class kind; high 16: property rows
    const ZsPropertyEntry *properties;
    uint32_t method_count;
    const ZsMethodEntry *methods;
    uint32_t event_count;
    const ZsEventEntry *events;
    uint32_t reserved40;
    uint32_t flags;
    const char *help_file;
    uint32_t help;
};

// A class as the interpreter keeps it after registration; the class-call
// slot receives it with every message. The interpreter owns it.
struct ZsClass {
    const char *name;
    uint16_t number;
    const ZsClassId *class_id;           // entry `number` of class_ids
    const ZsClassId *class_ids;          // the class-identifier table
    const ZsClassDescriptor *descriptor; // kept by address, as registered
    const char *module_name;             // the module that registered it
    void *cookie;                        // the registrar's, for the class-call slot
};

// ---- The host-interface record ---------------------------------------------------

struct ZsHostInterface {
    void *context; // passed back first in every call
    // A request (above): answer per request, 0 when unknown.
    int32_t (*request)(void *context, uint16_t request, intptr_t argument, void *record);
    // A message of the class protocol to a class; null: no class answers.
    int16_t (*class_call)(void *context, const ZsClass *cls, uint16_t message, ZsValue *instance, void *record);
};
