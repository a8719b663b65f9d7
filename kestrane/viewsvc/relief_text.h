// One line of text drawn with relief, as the form view draws labels and
// field texts: a font whose flags word is 0x4000 or more gets a light and a
// dark copy one device pixel up-left and down-right (0x4000 raised: white
// then black; 0x8000 sunken: black then white) before the text itself.
#pragma once

#include "platform/base/types.h"

struct FontSpec;

constexpr uint16_t kReliefRaised = 0x4000;
constexpr uint16_t kReliefSunken = 0x8000;

// The result of the text-out call for the text in place.
BOOL ExtTextOutWithRelief(HDC dc, const FontSpec *font, int x, int y, UINT options, const RECT *clip, const char *text,
                          UINT length, const INT *dx = nullptr);
