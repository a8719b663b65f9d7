// What the series, box, 3D, radar, picture and table property handlers
// share.
#pragma once

#include <cstdint>

struct ChtInstance;
struct ChtSeriesRecord;

// The series record of an index below 30 that the chart has; null otherwise.
ChtSeriesRecord *chPropSeriesRecord(ChtInstance *chart, uint32_t index);
