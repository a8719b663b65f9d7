// Draggy buttons, draggers, selection drags and drop targets.
#include "book/engine/fm_private.h"
#include "book/engine/pump_private.h"

int32_t CALLBACK FmDraggyMouseDown(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_CONTINUE; }

int32_t CALLBACK FmDraggerMouseDown(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_CONTINUE; }

BOOL FmInstallDraggers(HWND) { return TRUE; }
