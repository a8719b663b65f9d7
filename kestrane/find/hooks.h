// What the find subsystem asks of the layers above it: the formula compiler
// and evaluator of display formats, the display-format table's reads, and
// sorting a found set. An empty slot answers "none": no table formats, no
// compiled defaults, no formatted text (values are then shown by their
// type), no sort.
#pragma once

#include <cstddef>
#include <cstdint>

struct AFieldEntry;

struct FindHooks {
    // The number of formats in the current join's display-format table.
    int32_t (*displayFormatCount)(); // filled in find/display_formats.cpp
    // The compiled format with the 1-based number n of that table, or null.
    const uint8_t *(*displayFormat)(int32_t n); // filled in find/display_formats.cpp
    // Compiles a display-format formula into out (room bytes). Returns the
    // compiled record's length (its first 16-bit word), 0 on failure.
    uint32_t (*compileFormula)(const char *text, uint8_t *out, size_t room); // filled in datadlg/formatcode.cpp
    // Evaluates a compiled format over a value block of the field, writing at
    // most size characters (NUL included) into destination.
    void (*evaluateToText)(const uint8_t *format, const uint8_t *valueBlock, const AFieldEntry *field,
                           char *destination, int32_t size); // filled in datadlg/formatcode.cpp
    // Puts the found set in the order of key (the find again with the key):
    // 0 when sorted (the key then orders the set), else a status (the order
    // stays). Empty: no sorting yet.
    int32_t (*sortFoundSet)(struct AFoundSet *set, struct KeyExpression *key); // filled in find/perform_find.cpp
};

// The program's one table of these hooks (zero-filled until filled).
FindHooks &FindServices();
