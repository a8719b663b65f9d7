// Mouse buttons in browse views: what a press of the left button means
// (putting the focus into a field, with the press handed on to its new edit
// window so that the caret lands under the pointer; pressing a button-like
// object until the button is released), the release that completes a
// pressed object's click, the double click, and the right button's zoom
// out in preview.
//
// Points are the view window's client coordinates (pixels), as the mouse
// messages bring them.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// A press (double: it came as a double click). 1 when something under the
// point took it.
int ViewButtonDown(HWND window, int32_t x, int32_t y, int doubleClick, WPARAM keys);
// The release: a pressed object completes its click when the pointer is
// still over it; the mouse capture ends.
void ViewButtonUp(HWND window, int32_t x, int32_t y, WPARAM keys);
// A double click: the object last clicked is activated (message 22).
void DoubleClickEvent(HWND window, int32_t x, int32_t y, WPARAM keys);
// A move of the pointer over the view (browse and find): the first object
// of the drawing order under it whose script handles mousemove gets it.
void ViewMouseMove(HWND window, int32_t x, int32_t y, WPARAM keys);
// The right button in preview zooms out one step about the point.
void PreviewZoomOut(HWND window, int32_t x, int32_t y);
// A file dropped on the view (the drop handle of WM_DROPFILES, freed here):
// at 100 % in browse, when the first field under the drop point is a
// picture field that may be changed in its record, that field takes the
// focus and the file is imported into it (the importPictureFile hook). 1
// when the picture was taken.
int DropFileOnField(HWND window, HDROP drop);
// Whether a file dropped at the drop handle's point (the main frame's client
// coordinates) would go into a field: in browse, the first field under the
// point is a picture field that may be changed in its record and whose
// entry takes dropped files. The focus field's edit ends and the record
// marks are cleared on the way. The handle stays the caller's.
int CanDropFileAt(HWND window, HDROP drop);
// The script events of design objects that the mouse raises.
enum : int32_t {
    kObjectEventClick = 100,
    kObjectEventDoubleClick = 101,
    kObjectEventMouseDown = 102,
    kObjectEventMouseUp = 103,
    kObjectEventMouseMove = 104,
    kObjectEventGotFocus = 105,
};
// Raises event of the object at index when its script handles it, with the
// point (the view window's client pixels) made relative to the object's
// rectangle in view-DC units, and the key state.
void RaiseObjectMouseEvent(uint16_t index, int32_t event, int32_t x, int32_t y, WPARAM keys);
// The object that the last press gave the focus (0 none).
uint16_t LastClickedObject();
// A choice made with the mouse in the list box a field keeps on the view
// (control, the list box's command notification to the view window): the
// field takes the focus as a click into it would, and the chosen value is
// stored into the current record (object message 127). A field that cannot
// take the focus shows the record's value again. Answers 1.
int ChooseFromFieldListBox(HWND window, HWND control);
