// The tone generator: Beep sounds a tone of a frequency for a time.
//
// There is no speaker here: every tone is kept in a short journal the tests
// read back (KstTakeBeeps), and the call lasts the tone's duration on the
// replaceable clock (clock.h), as the caller's melody timing expects; a
// test's virtual clock simply moves on by it.
#pragma once

#include <cstddef>

#include "platform/base/api.h"
#include "platform/base/types.h"

// Frequencies the tone generator accepts, in hertz.
#define KST_BEEP_MIN_FREQUENCY 37u
#define KST_BEEP_MAX_FREQUENCY 32767u

// Sounds a tone of dwFreq hertz for dwDuration milliseconds and returns when
// it has ended. A frequency outside 37 to 32767 sounds nothing and answers
// FALSE with ERROR_INVALID_PARAMETER.
KST_API BOOL Beep(DWORD dwFreq, DWORD dwDuration);

// ---- For tests ---------------------------------------------------------------

struct KstBeepTone {
    DWORD frequency; // hertz
    DWORD duration;  // milliseconds
};

// Moves up to max of the tones sounded so far, oldest first, into out and
// forgets all of them; returns how many were moved. The journal keeps the
// last 256 tones.
KST_EXPORT size_t KstTakeBeeps(KstBeepTone *out, size_t max);
