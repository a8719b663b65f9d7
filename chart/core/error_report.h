// Error reports: an error of an operation shown in a message box over the
// host window, or kept in the instance until the next paint when there is
// no host window yet. Texts come from the language library.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Error codes with a message.
constexpr int32_t CHT_REPORT_TOO_MANY_SERIES = 1; // host ranges of more than 30 series
constexpr int32_t CHT_REPORT_OPERATION = 7;
constexpr int32_t CHT_REPORT_TOO_MANY_SPOKES = 8; // a radar chart's ranges of more than 40 entries
constexpr int32_t CHT_REPORT_NO_PICTURE = 9;      // a paste without a clipboard picture (or memory)

// Language strings: the message title.
constexpr uint32_t CHT_STR_REPORT_TITLE = 188;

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
