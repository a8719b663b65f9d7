// The number format each object keeps: the axes' label formats, the
// stacked totals' format, and those of the data table's series and totals
// in the kept record bodies (chart/store/stored_objects.h).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// The number format that belongs to an object, or false when it has none
// (pie labels and titles and the radar's axes show the value axis's). The format is
// read into *format; chOwnStoreNumberFormat writes it back where it lives.
bool chOwnNumberFormat(ChtInstance *chart, uint32_t type, uint32_t index, ChtNumberFormat *format);
void chOwnStoreNumberFormat(ChtInstance *chart, uint32_t type, uint32_t index, const ChtNumberFormat &format);
// The number format an object type shows: an axis's label format, the
// stacked totals' format, else the value axis's; never null.
ChtNumberFormat *chNumberFormatOf(ChtInstance *chart, uint32_t type);
