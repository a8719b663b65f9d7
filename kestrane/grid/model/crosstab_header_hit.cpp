// Hit-testing a crosstab header: which part of a header cell (or of a nested
// cell inside an outer item's span) a point lies in.
#include "kestrane/grid/model/crosstab_header.h"
#include "kestrane/grid/model/grid_axis.h"

uint16_t AGridAxisItem::HitTest(CrosstabHeaderHost *, POINT, POINT, uint16_t) { return 0; }

bool AGridAxisItem::IsLastOfLevel() const { return false; }

bool AGridAxisItem::IsFirstOfLevel() const { return false; }

bool AGridAxisItem::IsEdgeValue(bool) const { return false; }
