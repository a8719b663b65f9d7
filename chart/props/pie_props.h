// What the pie chart properties keep for the chart stream. The pie set's
// records carry, besides the fields they name, further values that the
// pie properties give a meaning: value 2 (signed 16 bits) the start angle,
// value 3 the depth, value 1 the explosion, the 4-bit option value the
// shadow placement, the count value the row count and the first label byte
// the elevation. The properties keep them up to date; after a load they
// give the settings back.
#pragma once

struct ChtInstance;

// After a load: the pie set's settings from its further values (a value
// outside a setting's range leaves the setting as it is).
void chPieSettingsLoaded(ChtInstance *chart);
