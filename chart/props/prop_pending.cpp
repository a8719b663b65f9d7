// Property handlers not built yet: each declines, so the dispatchers'
// own switches decide (and answer 1 for what they do not know). A handler
// that is built replaces its definition here.
#include "chart/props/prop_handlers.h"

// Regression lines.
ChtPropStatus chPropRegressionResult(ChtInstance *, uint32_t, ChtPropRequest *, int32_t, int32_t) {
    return CHT_PROP_NOT_MINE;
}
ChtPropStatus chPropRegressionPoints(ChtInstance *, uint32_t, ChtPropRequest *, int32_t, int32_t) {
    return CHT_PROP_NOT_MINE;
}
ChtPropStatus chPropRegressionRange(ChtInstance *, uint32_t, ChtPropRequest *, int32_t, int32_t) {
    return CHT_PROP_NOT_MINE;
}
ChtPropStatus chPropRegressionNote(ChtInstance *, uint32_t, ChtPropRequest *, int32_t, int32_t) {
    return CHT_PROP_NOT_MINE;
}
