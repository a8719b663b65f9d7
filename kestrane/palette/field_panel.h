// The window procedure the program gives the palette's field panels: it
// colours and draws the field list placed in them and turns a choice in the
// list into a new field binding of the selected object.
#pragma once

#include "platform/base/types.h"

LRESULT CALLBACK FieldPanelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Binds the selected object to field (the panel command): an object whose
// label was its field's name takes the new field's name. 1 when it was
// rebound.
int RebindSelectedObject(uint32_t field);
