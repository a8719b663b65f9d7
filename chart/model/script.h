// Script values and notices: values converted between the interface's value
// records and the dispatchers' values, and the notices the host receives of
// script-visible changes (held back while chSuspendNotifications counts,
// chart/core/engine.h). The requests that use them: chart/script.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chart/core/instance.h"
#include "chart/model/prop_request.h"
#include "zvcher22/chart_script.h"

// Results of the script requests and the conversions.
constexpr int32_t CHT_SCRIPT_OK = 0;
constexpr int32_t CHT_SCRIPT_FAILED = 1;    // unknown member, read-only, no class, not found
constexpr int32_t CHT_SCRIPT_BAD_VALUE = 2; // a value that does not convert

// The conversion area of doubles and texts.
constexpr size_t CHT_SCRIPT_AREA_BYTES = 520;
struct ChtScriptArea {
    alignas(double) unsigned char bytes[CHT_SCRIPT_AREA_BYTES];
};

// A value record converted into a property or argument of the given type
// code: *out receives a number, or a pointer into area (doubles, texts).
// Texts become 16-bit while the instance's Unicode flag is set. 0, or
// CHT_SCRIPT_BAD_VALUE.
int32_t chValueFromRecord(const ChtInstance *chart, const ChtScriptValue *record, uint32_t type, ChtScriptArea *area,
                          intptr_t *out);
// A value of the given type code (a number, or the address of a double or
// a text) written into a record. A text goes into the caller's buffer when
// the record holds one (tag 4096: address and size), else into area, and
// is 8-bit either way. 0, or CHT_SCRIPT_BAD_VALUE for a type without a
// record form.
int32_t chValueToRecord(const ChtInstance *chart, uint32_t type, intptr_t value, ChtScriptValue *record,
                        ChtScriptArea *area);

// The object that owns the member group key for a designated object, the
// designator widened step by step until one is found; 255 when none does.
uint32_t chMemberOwner(uint32_t designator, uint32_t key);

// The property-change notice of one property set through the set
// dispatcher: the request's value as given, for the object it names.
void chNotifyPropertySet(ChtInstance *chart, uint32_t designator, const ChtPropRequest *request);

// The notice of a method of an object called (the converted arguments),
// unless the method is not recorded.
void chNotifyMethodCalled(ChtInstance *chart, uint32_t designator, uint16_t method, const intptr_t *arguments);
