// What the selected design objects have in common, for the properties
// palette and group objects, and changes applied to all of them at once.
//
// The queries walk the current page from start (normally the page's last
// object) back to the first object and look at the selected objects only.
// A value comes from the first object that answers; its agreement mask
// keeps the bits on which every later object has the same value (a group
// answers a mask of its own, for what its members agree on). Each query
// clears its outputs and answers 1 when an object answered, else 0.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "kestrane/viewsvc/fonts.h"

// Flag words: message 40 (16 bits; objects of a layout strip left out),
// 97 (32 bits), 41 (mask 0x1F), 42 (mask 0xE0), 96 (mask 0x02). With
// nothing selected but an area, 40 and 41 answer the area's flag word.
int SelectionCommonFlags(uint16_t *value, uint16_t *mask, uint16_t start);
int SelectionCommonExtFlags(uint32_t *value, uint32_t *mask, uint16_t start);
int SelectionCommonAttr41(uint16_t *value, uint16_t *mask, uint16_t start);
int SelectionCommonAttr42(uint16_t *value, uint16_t *mask, uint16_t start);
int SelectionCommonAttr96(uint32_t *value, uint32_t *mask, uint16_t start);

// The drawing style (message 7 or 95): the agreement record has 0xFF
// bytes in every member on which the objects agree (the font aside). With
// nothing selected but an area, the area's style.
struct StyleAgreement {
    uint8_t lineColour, fillColour, textColour, shadowColour, lineWidth, lineStyle;
};
int SelectionCommonDrawStyle(ObjectDrawStyle *style, StyleAgreement *agree, uint16_t start, uint16_t message);

// The font: a height that differs becomes -1, a typeface 0xFFFF, and the
// agreement clears them and the flag groups that differ.
int SelectionCommonFont(FontSpec *value, FontSpec *agree, bool alternate, uint16_t start);
// The macro word of slot which that every selected object shares; 0 when
// they differ or nothing is selected.
uint16_t SelectionCommonWord(uint16_t start, uint16_t which);
// Message 124's value; once two differ, differs is 1 and the value 1.
int SelectionCommonAttr124(uint32_t *value, int *differs, uint16_t start);
// The named style every selected object has, else -1.
void SelectionCommonStyleRef(int32_t *out);

// Flag words of every selected object become (old & ~mask) | (value &
// mask); with nothing selected, the selected area's flag word does.
void SetSelectionFlags(uint16_t value, uint16_t mask, uint16_t start);
void SetSelectionExtFlags(uint32_t value, uint32_t mask, uint16_t start);
// Every selected object takes the named style (its reference set and the
// style's look applied), redrawn before and after.
void SetSelectionStyleRef(int32_t style);

// A group's query (flags 0x4000) of message 38, 40, 41, 42, 72, 96, 97 or
// 124 answered with what the selected objects from start back (its
// members, from the last) agree on: 40, 72 and 97 the values, or the mask
// when data is nonzero; 41 and 42 (16 bits) and 96 (32 bits) the value at
// data, or the mask with flags 0x0100; 124 the value at data, with 0x0100
// only when they agree (else 0); 38 the macro word of slot data; 7 and 95
// (flags 0 or 0x0100) the common style, or its agreement record, at data;
// 48 the common font and its agreement (flags 0x0400: the alternate font)
// at data, answering 2. 0 for other messages.
ObjectResult CommonValueFrom(uint16_t start, uint16_t message, uint32_t flags, uintptr_t data);

// The flag word of the selected area: a panel's entry, a strip's
// container, the body's or a container's own (the low half of its layout
// word); null for others or with no area selected.
uint16_t *SelectedAreaFlagWord();

// The topmost selected object (in area when given); 0 when none.
uint16_t FirstSelectedObject(const AreaRef *area);
// Whether a selected object (or the edited object) takes the command.
int SelectionAcceptsCommand(uint32_t command, uintptr_t data);
bool SelectionHasGroup();
// A selected flow object of the top or bottom strip.
bool IsLayoutStripObject(uint16_t index);
// With the document's letter flag (display flag kDisplayRootContainerData)
// set, the one selected text object of the view's top strip (its object
// number); 0 without the flag, when none is selected there or when several
// are.
uint16_t SingleSelectedTopStripText();
