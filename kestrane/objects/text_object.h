// Text objects (kind 6): free text on a view, plain or rich, held in a text
// block (text_block.h) of the document's sub-heap. Plain text is drawn with
// the plain text layout; rich text is drawn, measured and edited by the
// formatted-text control (bound through kestrane/viewsvc/textbinding.h).
//
// The stored form is the block (16-bit length, then its bytes) followed by
// the common record of the default procedure; the transfer form is the
// block as a sub-heap block, then the common part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/objects/object.h"
#include "kestrane/objects/text_block.h"

struct CreateRecord;
struct DocumentEditState;

// Message 1 with kTextCreateWithText: the data is a TextCreate (an initial
// text, possibly empty); otherwise the data is the create record alone.
constexpr uint32_t kTextCreateWithText = 0x0800;
struct TextCreate {
    const CreateRecord *record;
    const char *initialText;
};

// Messages of the kind: 95 the style of a root-container object (instead
// of 7), 103 vertical text (set or cleared with kMsgSet, else asked).
constexpr uint16_t kTextRootStyleMessage = 95;
constexpr uint16_t kTextVerticalQuery = 103;

// The object's block (null while it has none).
const uint8_t *TextBlockOf(const DesignObject *object);
// Replaces the object's block by a copy of bytes in the current join's
// sub-heap; false (the object unchanged) when there is no room.
bool SetTextBlock(DesignObject *object, const std::vector<uint8_t> &bytes);

// Message 39 of text objects: the command's state, with editState the
// document's edit state (or null).
ObjectResult TextCommandState(uint32_t command, const DocumentEditState *editState);

ObjectResult TextObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);
