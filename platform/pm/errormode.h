// DosError: whether the system shows its own pop-ups for hard errors (a
// drive not ready) and program exceptions, or leaves them to the caller.
//
// This layer never shows such pop-ups: failures always come back to the
// caller as error codes. The mode a caller sets is kept so that it can be
// read back, and changes nothing else.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/pm/module.h"

// Flags: bit 0 set enables hard-error pop-ups, clear disables them; bit 1
// set disables exception pop-ups. Other bits are kept as given.
#define FERR_DISABLEHARDERR 0x0000u
#define FERR_ENABLEHARDERR 0x0001u
#define FERR_DISABLEEXCEPTION 0x0002u

// Sets the error mode. Always 0 (NO_ERROR).
KST_API APIRET DosError(ULONG error);

// ---- For tests ---------------------------------------------------------------

// The last mode set (FERR_ENABLEHARDERR before any call).
KST_EXPORT ULONG KstPmErrorMode();
