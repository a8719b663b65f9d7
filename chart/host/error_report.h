// Error reports and the empty-chart notice: an error of an operation shown
// in a message box over the host window (or kept in the instance until the
// next paint when there is no host window yet), and the framed heading and
// explanation drawn in place of a chart whose layout failed. Texts come from
// the language library.
#pragma once

#include <cstdint>

#include "chart/host/instance.h"

// Error codes with a message.
constexpr int32_t CHT_REPORT_TOO_MANY_SERIES = 1; // host ranges of more than 30 series
constexpr int32_t CHT_REPORT_OPERATION = 7;
constexpr int32_t CHT_REPORT_TOO_MANY_SPOKES = 8; // a radar chart's ranges of more than 40 entries
constexpr int32_t CHT_REPORT_NO_PICTURE = 9;      // a paste without a clipboard picture (or memory)

// Language strings: the message title, the messages by code, the notice's
// heading and the explanations of the notice kinds 2-6.
constexpr uint32_t CHT_STR_REPORT_TITLE = 188;
constexpr uint32_t CHT_STR_NOTICE_HEADING = 193;
constexpr uint32_t CHT_STR_NOTICE_FIRST = 194;
// The layout refusals with a notice.
constexpr int32_t CHT_NOTICE_FIRST = 2, CHT_NOTICE_LAST = 6;

// The message text id of an error code; 0 for a code without a message.
uint32_t chReportText(int32_t code);

// Shows the message of the code in a message box owned by the host
// window's parent (exclamation icon, OK), or keeps the code pending when
// the chart has no host window. Answers the message box's answer, or the
// code when nothing was shown (no message, or kept pending).
int32_t chReportError(ChtInstance *chart, int32_t code);
void chSetPendingError(ChtInstance *chart, int32_t code);
void chClearPendingError(ChtInstance *chart);
// A pending code reported (again kept when there is still no host window)
// and cleared; the paint procedure runs it.
void chReportPendingError(ChtInstance *chart);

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
