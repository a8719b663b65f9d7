// The request handler of a several-object or group selection: answers a few
// requests itself, analyses the selection on the panel-set question to
// choose the handlers of its dominant kind, and passes every other request
// to the chosen get handler.
#pragma once

#include "kestrane/palette/request.h"

intptr_t HandleObjectSelectionRequest(RequestContext *context);

struct PaletteState;
// The common bounds of the selected objects: the first one's, with -1 for
// the pair (left and right, top and bottom) whose extent differs in another.
void FillCommonBounds(PaletteState *state);
