// What the chart-type and series property handlers share: a number read
// into the request, and the designator a handler works on.
#pragma once

#include <cstdint>

#include "chart/model/prop_request.h"

// Stores a number read into the request; answers done.
ChtPropStatus chPropAnswer(ChtPropRequest *request, int32_t value);

// The designator a request names: the current selection's for 255.
uint32_t chPropDesignated(const ChtInstance *chart, uint32_t designator);
