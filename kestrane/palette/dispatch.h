// Property request dispatch: every get, list and set the palette sends is
// routed by the palette context (selection kind, the selected object's kind,
// the view kind) to the handler that knows the selection; a request the
// context cannot serve gets its dispatcher's default answer. After a
// change the post-change step redraws and marks the document changed.
#pragma once

#include <cstdint>

#include "kestrane/palette/request.h"

intptr_t DispatchPropertyGet(RequestContext *context);
intptr_t DispatchPropertyList(RequestContext *context);
intptr_t DispatchPropertySet(RequestContext *context);

intptr_t FinishObjectPropertyChange(intptr_t result);
intptr_t FinishAreaPropertyChange(intptr_t result);
intptr_t FinishViewPropertyChange(intptr_t result);

// Whether the context can serve requests now.
bool PaletteContextValid();

// The main frame's palette command message and its command.
constexpr uint32_t kFramePaletteMessage = 0x422;
constexpr uint16_t kFramePaletteCommand = 1540;
