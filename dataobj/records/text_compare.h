// Text comparisons of record values.
#pragma once

#include <cstdint>

namespace dataobj {

// The platform's case-insensitive order of the system code page (lstrcmpiA).
int32_t CompareTextNoCase(const char *a, const char *b);

// The case-sensitive order: both texts converted to the OEM code page and
// compared byte by byte as unsigned values, up to the first difference or the
// end of b; the result is the difference of the two bytes there. Texts of any
// length compare (no scratch copies are made).
int32_t CompareTextOem(const char *a, const char *b);

} // namespace dataobj
