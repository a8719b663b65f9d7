// The window procedure the program gives the palette's field panels: it
// colours and draws the field list placed in them and turns a choice in the
// list into a new field binding of the selected object.
#pragma once

#include "platform/base/types.h"
#include "platform/user/messages.h"

LRESULT CALLBACK FieldPanelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Binds the selected object to field (the panel command): an object whose
// label was its field's name takes the new field's name. 1 when it was
// rebound.
int RebindSelectedObject(uint32_t field);

// The picture-options page the palette hands over: it gets the alignment
// button (control 2347, made when missing), both are subclassed, and the
// button is shown the position values of options (bits 4-5 and 6-7).
void TakePicturePanel(HWND panel, uint16_t options);
// The alignment button of the picture-options page; null while there is
// no page or no button.
HWND PictureAlignButton();
// The button's own window procedure, kept when it was first subclassed.
WNDPROC PictureAlignButtonOwnProc();
