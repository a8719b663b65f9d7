// What the host interface uses of the chart layout and drawing: default
// styles, text store, 3D and radar records, item-table data, the paint
// procedure. Until the layout and drawing parts of the engine are built,
// each operation answers its neutral value (seam_layout.cpp); the parts that
// own them replace those bodies.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Creates the current chart's default styles in its style pool when it has
// none; 0 (callers return at once on any other value).
int32_t chEnsureDefaultStyles(ChtInstance *chart);
// Creates the default chart contents of a new chart; 0 or an error.
int32_t chCreateDefaultContents(ChtInstance *chart);
// Frees the data blocks of the item table's entries (all with the flag, else
// the unchanged ones) and, with the flag, the table itself; 0.
int32_t chFreeItemTableData(ChtInstance *chart, int32_t all);
void chFreeTextStore(ChtInstance *chart);
void chFreeRadarData(ChtInstance *chart);
// Frees the current chart's element list and layout state.
void chTerminateLayout(void);
// The paint procedure: 0 or 4.
int32_t chPaint(ChtInstance *chart, const ChtDeviceInfo *device, const ChtGeometry *geometry, int32_t kind,
                int32_t fill);
// Lays the chart out for a device without drawing.
void chLayoutWithDevice(ChtInstance *chart, const ChtDeviceInfo *device);
// Sets up the geometry of an opened chart.
void chSetupGeometry(ChtInstance *chart, const ChtDeviceInfo *device, const ChtGeometry *geometry);
