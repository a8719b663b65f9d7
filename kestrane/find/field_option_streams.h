// Default-value and validation options in the document stream (inside a
// field's stored definition). Everything read is bounded by the current
// record before anything is allocated; an option that does not read whole
// leaves nothing behind.
//
// Default value: u8 kind, u16 data length, then the data (serial numbers:
// u32 sequence identifier, i32 next value, i32 increment; a typed value:
// its text and NUL; formula kinds: the stream's compiled-expression form).
// Validation: u8 required, u8 unique, the range block, the list block, u32
// lookup FieldID, the formula (compiled-expression form, its empty form for
// none). Value block: u16 count (0: none), then u16 element size, u8 range
// flag and each element as a counted string.
#pragma once

#include <cstdint>

struct DocStream;
struct DefaultValueOption;
struct ValidationOption;

// Reads return 0 and *out (null for "none" where the form has one), or the
// stream's status (kDocFormatError for a value no option can have).
int32_t ReadDefaultOption(DocStream *ds, DefaultValueOption **out);
int32_t WriteDefaultOption(DocStream *ds, const DefaultValueOption *option);
uint32_t DefaultOptionStoredSize(const DefaultValueOption *option);

int32_t ReadValidationOption(DocStream *ds, ValidationOption **out);
int32_t WriteValidationOption(DocStream *ds, const ValidationOption *option);
uint32_t ValidationOptionStoredSize(const ValidationOption *option);

int32_t ReadValueBlock(DocStream *ds, uint8_t **out);
int32_t WriteValueBlock(DocStream *ds, const uint8_t *block);
uint32_t ValueBlockStoredSize(const uint8_t *block);
