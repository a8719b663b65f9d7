// Script error reporting: raising a script error into an environment,
// showing one, the window disabler with its counted handles, and the
// assertion report.
#pragma once

#include <cstdint>

#include "ide/controls/holders.h"
#include "outside/zvoco30/zvoco30.h"
#include "platform/som/som.h"

// Error codes the library raises, and the strings of its language library.
enum : int32_t {
    ZORVA_ERR_INVALID = 5,
    ZORVA_ERR_INVALID_VALUE = 173,
    ZORVA_ERR_190 = 190,
    ZORVA_ERR_500 = 500,
    ZORVA_ERR_RANGE = 504,
    ZORVA_ERR_12501 = 12501,
    ZORVA_ERR_12517 = 12517,
    ZORVA_ERR_12519 = 12519,
    ZORVA_STR_FIRST = 13100,
    ZORVA_STR_LAST = 13112,
    ZORVA_STR_PALETTE_TITLE = 2002,
    ZORVA_STR_NO_MESSAGE = 2003,
    ZORVA_ERR_ZORDER = 13001,
    ZORVA_ERR_FOCUS = 13017,
    ZORVA_ERR_IMAGE = 13019,
};

// Sets a user exception in ev: the error record (code after the table's
// normalisation, isError = !informational) and the text (the given one, else
// looked up: the library's language library for its own codes, the
// application's user resource library (falling back to the language library
// when the program has none) for the others; "Unknown exception" when the
// lookup fails).
KST_API void raiseScriptError(Environment *ev, int32_t code, const char *text, bool informational);
// Shows the exception held in ev in a message box owned by owner (0: the
// desktop), title may be null. The exception stays.
KST_API void showScriptError(Environment *ev, const char *title, HWND owner);
// Formats "Assert (<expression>): line <n> in <file>" (cut at 512 bytes)
// and shows it; the answer: 3 abort (the process ends), 4 retry, 5 ignore.
KST_API int32_t reportAssertion(const char *expression, const char *file, uint32_t line);
// The last assertion text (tests).
KST_API const char *ZorvaLastAssertion(void);
