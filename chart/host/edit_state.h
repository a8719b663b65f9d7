// The host's questions about the chart's edit state and its texts
// (parametric requests 20 and 47): whether an edit command can be carried
// out now, and every nonempty text of the chart, one per call, each kept as
// the instance's deferred property so that the host can write it back.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"

// Request 20: the command number in parameter2; state 2 and value 1 when
// available, 0 when not; state 1 for a number that is no edit command.
int32_t chEditCommandState(ChtInstance *chart, ChtParamPropertyRecord *record);
// Request 47 with its parameter (0 next, 1 from the start); 0.
int32_t chChartTextRequest(ChtInstance *chart, ChtParamPropertyRecord *record);
int32_t chNextChartText(ChtInstance *chart, ChtParamPropertyRecord *record);
// An object's text (property id, 8-bit text) into buffer; its length (the
// buffer holds an empty text when the object gives none).
int32_t chChartTextOf(ChtInstance *chart, uint16_t id, char *buffer, uint32_t size, uint32_t type, uint32_t index,
                      uint32_t item);
// One text of the walk: 1 when it was delivered by an earlier call and is
// skipped, else 0 (delivered, or the record is too small).
int32_t chDeliverChartText(ChtInstance *chart, uint32_t number, uint32_t count, uint32_t length, const char *text,
                           uint16_t id, uint32_t designator, ChtParamPropertyRecord *record);
