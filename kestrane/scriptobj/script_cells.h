// Reading the arguments and writing the results of the engine's value
// cells, as every class's member dispatch does: numbers in the width of the
// declared type, texts as engine texts, objects as object references.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/macro/scripthost/script_object.h"
#include "zscript/host.h"

// Argument n (1-based) of a call, through a by-reference cell to its
// target; null when the call has fewer arguments.
const ZsValue *ScriptArgument(const ZsCallRecord *call, int n);
// Argument n is there and is not an optional one left out.
bool ScriptArgumentGiven(const ZsCallRecord *call, int n);
// The result cell of a call (cells[0]), or null.
ZsValue *ScriptResultCell(const ZsCallRecord *call);

// A cell's value as a whole number (0 for what is none) and as text.
int32_t ScriptCellNumber(const ZsValue *cell);
std::string ScriptCellText(const ZsValue *cell);
// A cell's value as a number with its fraction (0 for what is none).
double ScriptCellReal(const ZsValue *cell);

// Results: what the cell held is released first.
void SetScriptInteger(ZsValue *cell, int16_t value);
void SetScriptLong(ZsValue *cell, int32_t value);
void SetScriptText(ZsValue *cell, const char *text);
void SetScriptSingle(ZsValue *cell, float value);
// An object reference (null: Nothing).
void SetScriptObject(ZsValue *cell, ScriptObjectNode *object);
// A named constant (a 32-bit number of the script library's).
void SetScriptConstant(ZsValue *cell, int32_t value);
// A one-dimensional array of texts, from index 0; nothing is stored (the
// cell is left as it was) when there are none.
void SetScriptTextArray(ZsValue *cell, const std::vector<std::string> &texts);

// Routes the engine's member messages of an object to its handlers: get
// (id, result cell), set (id, value) and call (call record; answers false
// when the method is not its own). true when one took the message; false
// for other messages, a missing record or a method left to the caller.
template <class Get, class Set, class Call>
bool RouteMemberMessage(uint16_t message, void *record, Get get, Set set, Call call) {
    if (!record)
        return false;
    switch (message) {
    case ZS_MSG_PROP_GET: {
        auto *property = static_cast<ZsPropertyRecord *>(record);
        get(property->member_id, property->value);
        return true;
    }
    case ZS_MSG_PROP_SET: {
        auto *property = static_cast<ZsPropertyRecord *>(record);
        set(property->member_id, static_cast<const ZsValue *>(property->value));
        return true;
    }
    case ZS_MSG_METHOD:
        return call(static_cast<ZsCallRecord *>(record));
    default:
        return false;
    }
}
