// The general-purpose requests behind LibGenPurpose and LibClassGenPurpose
// (gen_purpose.cpp).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// A request for a chart (pushed as the current one by the entry): its status;
// result, when given, receives the data answer. Requests the engine does not
// handle itself go to the host.
int32_t chGenPurpose(ChtInstance *chart, void *records[3], int32_t code, const intptr_t args[5], intptr_t *result);
// A class request other than the undo-record request's liveness check; 14
// when unknown.
int32_t chClassGenPurpose(int32_t code, const intptr_t args[5]);
