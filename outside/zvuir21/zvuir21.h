// ZVUIR21, the chart user-interface library (a stand-in). The chart engine
// binds one entry by ordinal, the request entry, and hands it request codes
// of its properties palette. This stand-in is inert: every request answers 0.
#pragma once

#include <cstdint>

#include "platform/base/api.h"

// The ordinal of the request entry.
constexpr uint16_t kZvuiRequestOrdinal = 50;

// A request of the chart engine: code and argument; the answer (0 here).
KST_API intptr_t ZVUIRequest(uint32_t code, intptr_t argument);
typedef intptr_t (*ZVUIRequestFn)(uint32_t, intptr_t);
