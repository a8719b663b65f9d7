// What the parts of the book share from book/common beyond the book's
// interface (include/alm32b/book.h): nothing here is exported.
#pragma once

#include "platform/base/types.h"

// The settings key of the user set-up ("Grief", "Cursor State"): the one
// the module's record names, else the product's own.
LPCSTR BookUserSetupKey();
