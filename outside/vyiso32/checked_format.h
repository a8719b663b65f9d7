// A printf-style formatter that checks every conversion against the
// argument given for it: a conversion without an argument, or with one of
// another kind, is written as it stands and never reads anything the caller
// did not pass. Used for texts that come from a language module, whose
// conversions the caller does not control.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyiso {

struct FormatArg {
    enum Kind : uint8_t { kInt, kText };
    Kind kind = kInt;
    int64_t i = 0;
    const char *s = nullptr;
};

// Formats text into out (cut to size - 1, always terminated when size > 0).
// Conversions: d i u x X o c (integer), s (text; null as ""), with flags,
// width, precision and h/l/ll length letters; %% is a percent sign.
// Returns the length written.
size_t FormatChecked(const char *text, const FormatArg *args, size_t count, char *out, size_t size);

} // namespace vyiso
