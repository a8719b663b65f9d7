// List answers: the block a list request is answered with, written into
// the buffer the palette supplies, and the builders that fill it from
// dialog controls, string-table entries, list and combo boxes, arrays of
// texts and the font faces.
//
// Block (little-endian 32-bit words; texts single-byte, zero-terminated):
// words 0-1 zero, word 2 the item count, word 3 one, words 4-7 zero, word 8
// the count again; then the items packed without alignment: text and its
// zero, item value, marker, three zero words. The space asked for is 36
// bytes plus, per item, the text's length + 22. An empty list is answered
// without a buffer (size 0, value 0, status answered). Without a buffer, or
// with one too small, the builder leaves the size it needs (status 6 or 7)
// and writes nothing.
#pragma once

#include <cstdint>

#include "kestrane/palette/request.h"
#include "platform/base/types.h"

constexpr int kListTextMax = 254;
constexpr uint32_t kTrueTypeMarker = 0x7E800000u;

int AnswerListFromControls(RequestContext *context, HWND dialog, int first, int last, int useIds);
int AnswerListFromStringIds(RequestContext *context, int count, const int32_t *ids, const int32_t *values,
                            const char *const *inserts);
int AnswerListFromListControl(RequestContext *context, HWND control, int useItemData);
int AnswerListFromStrings(RequestContext *context, int count, const char *const *texts);
int AnswerFontList(RequestContext *context);

// The first item of an answer block of size bytes whose text equals text
// ignoring case (after the header when skipHeader), or null when none lies
// wholly inside the block.
uint8_t *FindAnswerItemByText(uint8_t *block, uint32_t size, const char *text, bool skipHeader);
// Writes marker into the item's marker word, module (the language module
// when 0) and kind into the second and third of its trailing words; 1, or 0
// when item, marker or kind is missing.
int MarkAnswerItem(uint8_t *item, uint32_t marker, uint32_t kind, uint32_t module);

int CountEnabledControls(HWND dialog, int first, int last);
int FirstCheckedControl(HWND dialog, int first, int last);
intptr_t RefillFontFaceList(intptr_t value);
// The hidden list of font faces (null without the palette state).
HWND FontFaceList();
