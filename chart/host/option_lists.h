// Property option lists (LibPropertyOptions; the records are in
// zvcher22/chart_options.h).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

int32_t chPropertyOptions(ChtInstance *chart, void *request);
