// The request handler of a several-object or group selection: answers a few
// requests itself, analyses the selection on the panel-set question to
// choose the handlers of its dominant kind, and passes every other request
// to the chosen get handler.
#pragma once

#include "kestrane/palette/request.h"

intptr_t HandleObjectSelectionRequest(RequestContext *context);
