// Values of the controls the palette draws in program dialogs: colour
// controls (slots 0-9, property 2000 + slot) and step controls (slots 0-4,
// property 2100 + slot). The palette reads a value with a get and reports
// the user's choice with a set, after which the owner is told through a
// WM_COMMAND with the control's notify id.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/user/messages.h"

int32_t GetPaletteColorByIndex(int32_t slot);
int32_t StorePaletteColorValue(int32_t slot, int32_t value);
int32_t NotifyPaletteColorOwner(int32_t slot, LPARAM parameter);
int32_t GetPaletteStepValue(int32_t slot);
int32_t SetPaletteStepValue(int32_t slot, int32_t value);
int32_t NotifyPaletteStepOwner(int32_t slot, LPARAM parameter);
// The colour palette handed to the component (null until the colour table
// is built).
HPALETTE GetPaletteColorPalette();

// A control in the owner's client coordinates: the slot, or -1 (no palette,
// no state, no free slot, or the component refused). A colour control takes
// its size from the palette font when there is one; a step control is
// always 81 x 17.
int32_t CreatePaletteColorControl(HWND owner, uint16_t notifyId, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t CreatePaletteStepControl(HWND owner, uint16_t notifyId, int32_t x, int32_t y, int32_t width, int32_t height);
// The control's window, or null (no such live control, or its window is
// gone).
HWND GetPaletteColorWindow(int32_t slot);
HWND GetPaletteStepWindow(int32_t slot);
// Stores the value and has the component redraw the control; the value, 0
// when refused.
int32_t SetPaletteColorValue(int32_t slot, int32_t value);
// Removes the control; answers the slot given.
int32_t DestroyPaletteColorControl(int32_t slot);
int32_t DestroyPaletteStepControl(int32_t slot);

// The window procedure put on every palette-drawn control: the focus
// rectangle, dialog codes, the keys of the control's type.
LRESULT CALLBACK PaletteControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Window properties of a palette-drawn control.
constexpr const char *kControlTypeProperty = "SACtrlType";
constexpr const char *kControlSlotProperty = "SACtrlId";
enum : uint16_t { kColourControlType = 1, kStepControlType = 2 };
