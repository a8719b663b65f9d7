// The code-page charts behind codepage.cpp (private to platform/base).
//
// codepage_tables.cpp is generated once by tools/gen_codepage_tables.py and
// committed; nothing reads a chart from a library at run time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kst::cp {

// Byte -> Unicode of each page. 1252's undefined bytes map to the C1 control
// of the same number (0x81 -> U+0081), so every byte has a value.
extern const uint16_t kCp1252ToUnicode[256];
extern const uint16_t kCp850ToUnicode[256];
extern const uint16_t kCp437ToUnicode[256];

// A character that one of the pages lacks, and the character to try in its
// place (its base letter, or a look-alike). Sorted by `from`.
struct BestFit {
    uint16_t from;
    uint16_t to;
};
extern const BestFit kBestFit[];
extern const size_t kBestFitCount;

} // namespace kst::cp
