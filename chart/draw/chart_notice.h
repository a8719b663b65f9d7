// The empty-chart notice: the framed heading and explanation drawn in place
// of a chart whose layout failed. Texts come from the language library
// (the error reports shown over the host window: chart/core/error_report.h).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Language strings: the notice's heading and the explanations of the
// notice kinds 2-6.
constexpr uint32_t CHT_STR_NOTICE_HEADING = 193;
constexpr uint32_t CHT_STR_NOTICE_FIRST = 194;
// The layout refusals with a notice.
constexpr int32_t CHT_NOTICE_FIRST = 2, CHT_NOTICE_LAST = 6;

// The notice of a layout refusal (codes 2-6), drawn through the chart's
// drawing context and the host DC into the chart's rectangle: a framed
// heading sized to the rectangle and the code's explanation wrapped under
// it. Nothing for another code, a metafile, or a chart of its own data
// whose data layout is not decided yet. Answers the code. The DC's font is
// put back.
int32_t chDrawChartNotice(ChtInstance *chart, int32_t code, uintptr_t host_dc);
// The heading's and the explanation's text sizes for an area of that width
// and height (engine units), measured with the drawing context bound.
void chNoticeSizes(ChtInstance *chart, int32_t code, int32_t width, int32_t height, int32_t *heading,
                   int32_t *explanation);
