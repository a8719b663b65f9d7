// The font properties the palette shows for the labels and the values of
// the selected objects: answered from the font they share and its
// agreement record, and changed on every selected object.
#pragma once

#include <cstdint>

#include "kestrane/palette/request.h"
#include "kestrane/styles/style_attrs.h"
#include "kestrane/viewsvc/fonts.h"

enum class FontMember { Face, Size, Bold, Italic, Underline, StrikeOut, TextFlags, Plain };

// Weights in hundreds.
constexpr uint16_t kFontBoldWeight = 7, kFontNormalWeight = 4;

// The answer of member: mixed where the selected objects disagree; the size
// in whole points (with the size word 255), the typeface in the high half.
void AnswerFontMember(RequestContext *context, const FontSpec &font, const FontSpec &agree, FontMember member);
// The font's weight bits for a weight in hundreds.
uint16_t FontWeight(uint16_t hundreds);

// own with the height of font (when above 0), its typeface (when not none)
// and its flag bits under mask.
FontSpec MergeFont(const FontSpec &own, const FontSpec &font, uint16_t mask);
// Every selected object's label font (label) or value font takes the
// height (when above 0), the typeface (when not none) and the flag bits
// under mask of font.
void ApplyFontToSelection(const FontSpec &font, uint16_t mask, bool label);
