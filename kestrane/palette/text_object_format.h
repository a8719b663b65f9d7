// The character format of text objects and of the text edited in place,
// read and changed through the objects' own character-format messages:
// the selected text objects, or the one object whose text is being edited.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/base/types.h"

// The line spacing and rotation the palette shows: spacing 100, 150 or
// 200 per cent (0 when the texts differ or none answers); rotation 2700
// when every text runs vertically, else 3600.
struct TextLayoutSummary {
    uint16_t spacing = 0;
    uint16_t rotation = 3600;
    bool found = false; // some text answered
};
constexpr uint16_t kTextSpacingSingle = 100, kTextSpacingOneAndHalf = 150, kTextSpacingDouble = 200;
constexpr uint16_t kTextRotationVertical = 2700, kTextRotationNone = 3600;

// The spacing and rotation of the selected text objects (or of the text
// edited in place).
TextLayoutSummary SummariseTextLayout();
// A new spacing (100, 150 or 200) or rotation (2700 or 3600) for the
// selected text objects (or the text edited in place); redrawn.
void ApplyTextSpacing(uint16_t spacing);
void ApplyTextRotation(uint16_t rotation);

// The text edited in place while the palette shows it (selection kind 32
// in design): its font and the mask of its valid flag bits (height or
// typeface negative where the text's selection differs); false when the
// object does not answer.
bool EditedTextFont(FontSpec *font, FontSpec *agree);
// The font members under mask (height above 0, typeface when not negative)
// applied to the edited text's selection.
void ApplyEditedTextFont(const FontSpec &font, uint16_t mask);
// The edited text's colour (false: the object does not answer) and a new
// colour for it.
bool EditedTextColour(uint32_t *colour);
void ApplyEditedTextColour(uint32_t colour);
// True while the palette's selection is text edited in place in design.
bool EditingTextInDesign();
// The display format of the field markers at the selection of the text
// being edited (editor) in object: their kind word (the field types they
// show: date 4, time 8, a field of type t 1 << t; 0 when the selection
// holds no marker) and in *number the format they share (0 when none or
// they differ).
uint16_t GetEditedFieldFormat(HWND editor, const DesignObject *object, uint16_t *number);
// The edited text's editor (null while no text is edited in design).
HWND EditedTextEditor();
