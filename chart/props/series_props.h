// What the series, box, 3D, radar, picture and table property handlers
// share.
#pragma once

#include <cstdint>

struct ChtInstance;
struct ChtSeriesRecord;

// The series record of an index below 30 that the chart has; null otherwise.
ChtSeriesRecord *chPropSeriesRecord(ChtInstance *chart, uint32_t index);
// The series record a request's designator names (255: the current
// selection): series, series labels and table rows below 30 that the chart
// has; null for other objects. *index is the designator's index.
ChtSeriesRecord *chPropDesignatedSeries(ChtInstance *chart, uint32_t designator, uint32_t *index);
// Whether a series (0-29) is drawn as bars and shows a picture.
bool chPropSeriesShowsPicture(ChtInstance *chart, uint32_t index);
