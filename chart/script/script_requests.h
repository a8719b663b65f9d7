// The script requests of the host (general-purpose requests 1004-1009):
// object paths parsed and written, properties read and set, the engine's
// own methods called, collections stepped through, class names and
// descriptions; and the type-information requests 1000-1003.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chart/core/instance.h"

// The designator a dotted path names (from the chart; 255 when it names
// none).
uint32_t chParseObjectPath(const char *path);
// The path of a designated object from the chart, with its Item arguments
// in parentheses (Series(2).DataPoints(5).Fill), into out (size bytes): 0,
// or 1 when the designator has no tree node or the text does not fit.
int32_t chObjectPath(uint32_t designator, char *out, size_t size);
// The engine's own methods on the current chart: designator 0 or 255 is the
// selection; arguments the converted values (the file name of the style
// methods); undo counts while the instance's undo setting is on. Status in
// the low 16 bits: 0 done, 1 not possible now, 2 refused.
int32_t chInvokeObjectMethod(ChtInstance *chart, uint32_t designator, uint16_t method, const intptr_t *arguments,
                             int32_t undo);

// LibGenPurpose 1004-1009 for the current chart; args are the request's A
// to C.
int32_t chScriptGenPurpose(ChtInstance *chart, int32_t code, const intptr_t args[5]);

// The type-information requests of LibClassGenPurpose (1000-1003; args are
// a1, a2, a3, a4 and out): their status, or -1 for another code
// (type_requests.cpp).
int32_t chTypeInfoRequest(int32_t code, const intptr_t args[5]);
