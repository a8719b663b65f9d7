// The built-in styles (array 0): data resource 26300 of the language module,
// a list of 186-byte entries ended by an entry whose name starts with a zero
// byte. Every field is read little-endian by its offset; a list that ends
// without its closing entry stops at the last whole entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrane/styles/style_sheet.h"

class AStyleArray;

constexpr size_t kBuiltInEntrySize = 186;

// Values the entries take from the program's settings.
struct BuiltInStyleValues {
    uint32_t text;            // setting 337
    uint32_t text2;           // setting 9757
    ThreeState objectOption1; // setting 9758
    ThreeState objectOption2; // setting 9759
    uint16_t optionFlags;     // setting 349
};

// The resource's bytes; false when the language module has none.
bool LoadBuiltInStyleResource(const uint8_t **bytes, size_t *size);
// Adds a style per entry to array; the entry named "Default" adds a copy of
// documentDefault based on style 0 of array 1.
void ReadBuiltInStyles(const uint8_t *bytes, size_t size, const AStyleSheet &documentDefault,
                       const BuiltInStyleValues &values, AStyleArray *array);
