// The colour table the palette and the style dialogs colour with: colour
// indices 0-239 name its entries, -2 no colour. A colour value is
// palette-relative (bit 25), 0xFF000000 meaning no colour.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kNoColourIndex = -2;
constexpr uint32_t kNoColourValue = 0xFF000000u;
constexpr int32_t kHighestColourIndex = 239;

// -2 gives 0xFF000000; an entry its colour value; 0 without the state or
// for an index the table does not have.
uint32_t GetPaletteColorRgb(int32_t index);
// A value with any of bits 26-31 gives -2; else the nearest entry, at most
// 239; 0 without the state.
int32_t GetNearestPaletteColorIndex(uint32_t value);
HGLOBAL GetPaletteColorTable();
// Builds the table and its palette from the language module's colour table
// when either is missing (the state's own step).
void BuildPaletteColorTable();
