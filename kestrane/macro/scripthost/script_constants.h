// The script constants of the language module: three RCDATA resources of
// records {value, NUL-terminated name}, registered with the interpreter in
// the order 26380 (16-bit values, kind 1), 26379 and 26378 (32-bit, kind
// 2); the names of 26378 also go to the registry's constant-name maps.
//
// A walk stops at the end marker (a record whose value is it), at a record
// whose value does not fit in the resource, and at a name without its
// terminator inside the resource: nothing is read past the resource's end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zscript/interpreter.h"

constexpr int32_t kScriptConstants16End = 0x3021;
constexpr int32_t kScriptConstants32End = 0x0012D591;

// The layout of one resource's records.
struct ScriptConstantFormat {
    int32_t resourceId;
    uint32_t valueBytes; // 2 or 4
    int32_t endMarker;
    uint32_t kind; // ZSI_CONSTANT_16 or ZSI_CONSTANT_32
    bool named;    // the names also go to the constant-name maps
};
extern const ScriptConstantFormat kScriptConstantFormats[3];

// One record: the value as stored (its bytes at value) and the name.
struct ScriptConstantRecord {
    const uint8_t *value;
    int32_t number; // the value, sign-extended from 16 bits for kind 1
    const char *name;
};
typedef void (*ScriptConstantFn)(const ScriptConstantRecord &record, void *context);

// Walks the records of data (size bytes) in format; the number visited.
int WalkScriptConstants(const uint8_t *data, size_t size, const ScriptConstantFormat &format, ScriptConstantFn fn,
                        void *context);

// Registers the three resources' constants with the interpreter (slot 11).
void RegisterScriptConstants(ZsInstance *interpreter, HMODULE languageModule);
