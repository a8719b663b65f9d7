// A chart's start-up and tear-down: its arrays, a new chart's defaults
// (axes, series, texts), the current chart destroyed, the layout's pending
// object released and the host polled.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

int32_t chInitChart(int32_t default_texts, int32_t clear);
int32_t chCreateChartArrays(ChtInstance *chart);
int32_t chSetNewChartDefaults(ChtInstance *chart, int32_t default_texts);
ChtInstance *chSetAxisDefaults(ChtInstance *chart);
int32_t chSetSeriesDefaults(ChtInstance *chart, int32_t default_texts);
int32_t chFreeChartArrays(ChtInstance *chart);
void chDestroyChart(void);
intptr_t chReleasePendingObject(void);
intptr_t chPollHost(ChtInstance *chart);

// The registry key of the connect-missing-points setting (current user).
constexpr const char *kChtConnectMissingKey = "Software\\Zorva\\Components\\Chart\\2.2\\ConnectMissingPoints";
