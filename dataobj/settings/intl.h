// International settings for drivers (DriverIntlSettings, zvsqry01/intl.h).
#pragma once

#include <cstdint>

#include "zvsqry01/intl.h"
#include "platform/base/types.h"

namespace dataobj {

// Reads the user's settings into the library's block: 1 after a full read
// (always the first time after start or FreeIntlSettings, so missing or empty
// settings give the defaults), 0 when a later read found the country and the
// language unchanged, kDbNoMemory when the block cannot be allocated.
// Copies the separators and the date, time and currency conventions into the
// expression library's locale.
int32_t ReadIntlSettings(HMODULE resourceLibrary);
int32_t FreeIntlSettings();

// The value of the leading decimal digits of text (0 when it starts with no
// digit).
int32_t ParseDecimal(const char *text);

// Date order, separator and leading-zero flags of a short date format.
void ParseShortDate(const char *format, DriverIntlSettings *s);

} // namespace dataobj
