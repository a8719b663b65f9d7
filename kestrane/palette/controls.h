// Values of the controls the palette draws in program dialogs: colour
// controls (slots 0-9, property 2000 + slot) and step controls (slots 0-4,
// property 2100 + slot). The palette reads a value with a get and reports
// the user's choice with a set, after which the owner is told through a
// WM_COMMAND with the control's notify id.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

int32_t GetPaletteColorByIndex(int32_t slot);
int32_t StorePaletteColorValue(int32_t slot, int32_t value);
int32_t NotifyPaletteColorOwner(int32_t slot, LPARAM parameter);
int32_t GetPaletteStepValue(int32_t slot);
int32_t SetPaletteStepValue(int32_t slot, int32_t value);
int32_t NotifyPaletteStepOwner(int32_t slot, LPARAM parameter);
// The colour palette handed to the component (null until the colour table
// is built).
HPALETTE GetPaletteColorPalette();
