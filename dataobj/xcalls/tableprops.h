// Questions about an open table that several parts of the library ask.
#pragma once

#include <cstdint>

#include "zvsqry01/types.h"

namespace dataobj {

// True when the table's driver does not offer table property 9 (field names
// in the OEM character set) or answers 1 for it.
bool TableProperty9Set(TableHandle *table);

} // namespace dataobj
