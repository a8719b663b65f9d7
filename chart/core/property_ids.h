// Property ids of the chart engine: the component-level ids the host
// interface names.
#pragma once

#include <cstdint>

constexpr uint16_t CHT_PROP_DEFERRED = 48;
constexpr uint16_t CHT_PROP_SAMPLE_DATA = 51;
constexpr uint16_t CHT_PROP_CHART_KIND = 0xA00E;
