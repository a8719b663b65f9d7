// Buttons (kind 18): a rectangle with a short label that runs the object's
// click macro when pressed in browse mode. The label is kept as a plain
// text block (text_block.h), so the stored form (read and written, code
// page and all), the transfer form and the text messages are those of text
// objects; a button created without a
// label takes text 304 of the language module. Buttons are never printed
// (created output-excluded) and can be disabled (message 124).
//
// Two looks: the button's own drawing style (frame, fill and shadow), or,
// by default, the system button face with a highlight and a shadow edge
// (AApplication::lookFlags bit kLookStyledButtons chooses the first).
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"

// A label is cut to this many characters.
constexpr int kButtonLabelMax = 40;

ObjectResult ButtonObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
