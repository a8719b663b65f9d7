// Property handlers not built yet: each declines, so the dispatchers'
// own switches decide (and answer 1 for what they do not know). A handler
// that is built replaces its definition here.
#include "chart/props/prop_handlers.h"
