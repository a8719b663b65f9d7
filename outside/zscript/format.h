// Format(value, pattern): numbers by digit patterns, dates by date tokens,
// and a few named formats.
#pragma once

#include <string>
#include <string_view>

#include "outside/zscript/value.h"

namespace zs {

// The text of v under pattern; an empty pattern gives the value's plain
// text. 0, or an error number (13 for a value the pattern cannot take).
int32_t FormatValue(const Value &v, std::string_view pattern, std::string *out);

} // namespace zs
