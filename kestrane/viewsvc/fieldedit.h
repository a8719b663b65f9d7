// The field edit control: the edit window a field box places over its value
// while the field is edited.
//
// A field with a display format of its own (dates and times always; numbers
// and texts with a format number) gets a formatted edit: its window carries
// a FieldEditState (editmask.h) and is subclassed by FieldEditProc, which
// shows the value inside the format's mask and lets the user type only into
// the mask's places. Callers exchange plain value text with the window
// (WM_SETTEXT, WM_GETTEXT): digits of a date in the order of the settings, a
// time, a number, a text. Other fields get a plain "FSFld" window.
#pragma once

#include <cstdint>

#include "kestrane/viewsvc/editmask.h"
#include "platform/base/types.h"

// Control ids: the cell editor of worksheet views uses the outside edit
// class, every other caller the form view's field window class.
constexpr int kCellEditorControlId = 291;
constexpr const char *kFieldEditClass = "FSFld";
constexpr const char *kOutsideEditClass = "ZSEDITD31";
// Bit 15 of a field box's format word: the box uses a display format.
constexpr uint16_t kFormatWordUsesFormat = 0x8000;

// Makes the edit window over rect (left, top, right, bottom in parent's
// coordinates) for the field of the current document's join. formatWord:
// the field box's display-format word. The window, or null when it could
// not be made.
HWND CreateFieldEditControl(uint32_t style, const RECT &rect, HWND parent, int controlId, HINSTANCE instance,
                            uint32_t fieldId, uint16_t formatWord);
// The subclassing procedure of formatted edits.
LRESULT CALLBACK FieldEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes window a formatted edit of a field of type (0 number, 1 text, 2
// date, 3 time), width and decimals with format (a display-format record, or
// null); intl null takes the program's settings. False when no memory.
bool AttachFieldEditState(HWND window, uint16_t fieldType, uint16_t width, uint16_t decimals, const uint8_t *format,
                          const EditMaskIntl *intl = nullptr);

// The formatted edit's state (locked while the caller uses it; null for a
// plain edit). ReleaseFieldEditState unlocks it.
FieldEditState *LockFieldEditState(HWND window);
void ReleaseFieldEditState(HWND window);
// Whether window is a formatted edit.
bool IsFormattedFieldEdit(HWND window);
