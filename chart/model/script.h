// Script requests and the property-change notice: values converted between
// the interface's value records and the dispatchers' values, object paths,
// the general-purpose requests 1004-1009, the chart's own methods, and the
// notices the host receives of script-visible changes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chart/core/instance.h"
#include "chart/props/prop_request.h"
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

// Notices held back: a nonzero flag raises the engine's suspension count
// (0 returned); 0 lowers it, never below 0, and returns the new count.
int32_t chSuspendNotifications(int32_t flag);
// The suspension count.
int32_t chNotificationsSuspended(void);

// The designator a dotted path names (from the chart; 255 when it names
// none).
uint32_t chParseObjectPath(const char *path);
// The path of a designated object from the chart, with its Item arguments
// in parentheses (Series(2).DataPoints(5).Fill), into out (size bytes): 0,
// or 1 when the designator has no tree node or the text does not fit.
int32_t chObjectPath(uint32_t designator, char *out, size_t size);
// The object that owns the member group key for a designated object, the
// designator widened step by step until one is found; 255 when none does.
uint32_t chMemberOwner(uint32_t designator, uint32_t key);

// The property-change notice of one property set through the set
// dispatcher: the request's value as given, for the object it names.
void chNotifyPropertySet(ChtInstance *chart, uint32_t designator, const ChtPropRequest *request);

// The engine's own methods on the current chart: designator 0 or 255 is the
// selection; arguments the converted values (the file name of the style
// methods); undo counts while the instance's undo setting is on. Status in
// the low 16 bits: 0 done, 1 not possible now, 2 refused.
int32_t chInvokeObjectMethod(ChtInstance *chart, uint32_t designator, uint16_t method, const intptr_t *arguments,
                             int32_t undo);

// LibGenPurpose 1004-1009 for the current chart; args are the request's A
// to C.
int32_t chScriptGenPurpose(ChtInstance *chart, int32_t code, const intptr_t args[5]);
