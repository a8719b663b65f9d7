// What the element style setter, getter and the selection's font setter
// share: the style place of a designated element chosen by the attribute's
// style kind.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

struct ChtPieSet;

// The style of an element that an attribute goes to: its place in the chart
// (place null and body null: the element has no such style). A data point
// of a bar or area series keeps its fill as an override of the series' fill
// (point set); a pie's slice as an override of the fill its slice number
// takes (slice set). Styles kept in a record body (table parts, 3D walls)
// are two bytes there; a body holding 0 stands for `start`, the style the
// element shows until one is set. A pie label's style is the pie set's
// (label_kind 0-2: text, value, percent) or, with slice_label, the label
// style of one slice (series: the pie or -1 for every pie, item: the slice).
struct ChtStyleSet {
    uint16_t *place = nullptr;
    uint8_t *body = nullptr;
    uint16_t start = 0;
    bool point = false;
    bool slice = false;
    int32_t series = -1;
    int32_t item = -1;
    ChtPieSet *pie_set = nullptr;
    int32_t label_kind = -1;
    bool slice_label = false;
};

// The place of the designated element's (255: the selection's) style of a
// kind (CHT_SA_EDGE, CHT_SA_FILL, CHT_SA_TEXT, CHT_SA_FRAME). make: the
// records the style lives in (pie set, 3D settings) are made when missing.
ChtStyleSet chElementStyleSet(ChtInstance *chart, uint32_t designator, uint8_t nibble, bool make = false);
// Whether the set names a style.
inline bool chStyleSetFound(const ChtStyleSet &set) { return set.place || set.body; }
// The style id in force at the set: a point's or slice's override, else
// its place's.
uint16_t chStyleSetStyle(ChtInstance *chart, const ChtStyleSet &set);
