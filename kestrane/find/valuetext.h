// Field values as text and text as field values: FormatFieldValue turns a
// stored value into display text (through a display format when one
// applies), ParseFieldValue turns typed text into a value block of the
// field's type. The three program-wide default formats (short date, long
// date, time) are built once at start-up.
//
// A value block is a state byte (kValueBlockEmpty set: no value) followed by
// the value in the field's type; it is the field's value size plus one long.
// A display-format number is a 16-bit word: kFormatKindMask chooses a
// default format, kFormatNumberMask a 1-based entry of the join's table.
#pragma once

#include <cstddef>
#include <cstdint>

struct AFieldEntry;

enum : uint8_t { kValueBlockEmpty = 0x80 };

enum : uint16_t {
    kFormatKindMask = 0x6000,
    kFormatShortDate = 0x2000,
    kFormatLongDate = 0x4000,
    kFormatTime = 0x6000,
    kFormatNumberMask = 0x9fff, // bit 15 stays part of the number
};

// Message ids ParseFieldValue reports.
enum : int32_t {
    kMsgFieldNoFit = 32976,
    kMsgNotANumber = 32979,
    kMsgNotADate = 32980,
    kMsgNotATime = 32981,
    kMsgNoTextForm = 32769,
};

// Texts of the language module.
enum : int32_t {
    kTextNoValueText = 33255,  // shown for memo and picture values
    kTextFormatTemplate = 114, // a display-format formula with one "%s"
};

// Room of one compiled default format; a longer one stays unset.
constexpr size_t kDefaultFormatRoom = 1032;
// Longest default picture read from the settings or the locale.
constexpr size_t kDefaultPictureRoom = 100;

// Writes the text of value (null: empty) into destination, size bytes with
// the NUL; never writes past size, and nothing at all for size 0.
char *FormatFieldValue(char *destination, int32_t size, const void *value, const AFieldEntry *field, uint16_t format);
// The text of value through display format `format` alone: false, with
// destination empty, when no format applies, it cannot run, or it gives an
// empty text (the caller then shows the value as it is).
bool FormatThroughDisplayFormat(char *destination, int32_t size, const void *value, const AFieldEntry *field,
                                uint16_t format);
// Reads text into block (the field's value size + 1 bytes). 0, or one of the
// message ids above with the block untouched. *changed tells whether the
// block changed.
int32_t ParseFieldValue(uint8_t *block, const char *text, const AFieldEntry *field, int32_t *changed);

char *FormatTimeWithDisplayFormat(char *destination, int32_t size, uint32_t time, uint16_t format);
char *FormatDateWithDisplayFormat(char *destination, int32_t size, uint32_t date, uint16_t format);

// The default format of kind kFormatShortDate, kFormatLongDate or
// kFormatTime when it is set, else null.
const uint8_t *GetDefaultDisplayFormat(uint16_t kind);
void InitDefaultDisplayFormats();
// Installs a compiled record as the default of kind: copied when its first
// word fits the slot, else that default is left unset. 1 when installed.
int32_t SetDefaultDisplayFormat(uint16_t kind, const uint8_t *record, size_t available);
