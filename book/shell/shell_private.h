// What the book shell's sources share and nothing outside them needs.
#pragma once

#include "platform/base/types.h"

// The settings key of the user set-up ("Grief", "Cursor State"): the one
// the module's record names, else the product's own.
LPCSTR ShellUserSetupKey();
