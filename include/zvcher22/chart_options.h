// ZVCHER22: property option lists (LibPropertyOptions). The host passes an
// array of option requests ended by a property id of 0; for each, the engine
// writes the choices the property offers for the current selection into the
// request's buffer.
//
// The buffer holds a header of nine 32-bit words, then the entries one after
// another, unaligned: each a display name as UTF-16 text with its two-byte
// end (an empty name of a picture cell of 0xA011 and 0xA511: one zero byte),
// then five 32-bit words: value, picture id, bitmap handle of a single
// picture, resource library handle, flag (1 where a picture is given).
#pragma once

#include <cstdint>

// An option request; the buffer address is pointer-wide here.
struct ChtOptionRequest {
    uint16_t id;
    uint16_t size; // in: the buffer's size in bytes; out: the size needed when short
    uint16_t status;
    uint16_t unused;
    void *buffer;
};

// Request statuses.
constexpr uint16_t CHT_OPTIONS_NONE = 1;      // no list for this property, chart or object
constexpr uint16_t CHT_OPTIONS_DONE = 2;      //
constexpr uint16_t CHT_OPTIONS_NO_BUFFER = 6; // size holds the size needed
constexpr uint16_t CHT_OPTIONS_TOO_SMALL = 7; // size holds the size needed

// Header words.
enum ChtOptionHeaderWord : int {
    CHT_OPTIONS_STYLE = 0,   // 0 a text list, 16 pictures
    CHT_OPTIONS_CURRENT = 1, // the value to show as current
    CHT_OPTIONS_COLUMNS = 2,
    CHT_OPTIONS_ROWS = 3,
    CHT_OPTIONS_BITMAP = 6,  // a picture grid's bitmap
    CHT_OPTIONS_LIBRARY = 7, // that bitmap's resource library
    CHT_OPTIONS_COUNT = 8,   // entries
};
constexpr uint32_t CHT_OPTIONS_HEADER_BYTES = 36;
constexpr uint32_t CHT_OPTIONS_TEXT_LIST = 0;
constexpr uint32_t CHT_OPTIONS_PICTURES = 16;
constexpr uint32_t CHT_OPTIONS_ENTRY_WORDS = 5;
