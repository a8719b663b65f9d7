// What the element style setter, getter and the selection's font setter
// share: the style place of a designated element chosen by the attribute's
// style kind.
#pragma once

#include <cstdint>

#include "chart/host/instance.h"

// The style of an element that an attribute goes to: its place in the chart
// (null: the element has no such style). A data point of a bar or area
// series keeps its fill as an override of the series' fill (point set); a
// pie's slice as an override of the fill its slice number takes (slice set).
struct ChtStyleSet {
    uint16_t *place = nullptr;
    bool point = false;
    bool slice = false;
    int32_t series = -1;
    int32_t item = -1;
};

// The place of the designated element's (255: the selection's) style of a
// kind (CHT_SA_EDGE, CHT_SA_FILL, CHT_SA_TEXT, CHT_SA_FRAME).
ChtStyleSet chElementStyleSet(ChtInstance *chart, uint32_t designator, uint8_t nibble);
// The style id in force at the set: a point's or slice's override, else
// its place's.
uint16_t chStyleSetStyle(ChtInstance *chart, const ChtStyleSet &set);
