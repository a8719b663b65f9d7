// The detail text of a macro step: what the step does with its data (which
// record, which find, which file), as the step grid of the macro definition
// dialog shows it in its second column. Every word comes from the language
// module (texts 8304-8381 and the run actions 8440-8443).
#pragma once

#include <cstddef>

#include "kestrane/macro/model/macro_model.h"
#include "platform/base/types.h"

// The text never has more than this many characters (the buffer one more).
constexpr size_t kStepDetailMax = 169;
constexpr size_t kStepDetailSize = kStepDetailMax + 1;

// Writes the detail text of step into buffer (kStepDetailSize bytes) and
// answers it. page: the step page open for the step, whose controls give
// what the step does not hold yet (a record number, a macro name), or null.
// The join is the current one (the names of macros, finds and fields).
char *MakeStepDetailText(const MMSTEP &step, HWND page, char *buffer);
