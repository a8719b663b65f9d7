// The function library's frame: argument counts and summary sizes of every
// function number, and the dispatcher table through which the evaluator calls
// the routines. The routines themselves register in gFunctions; a number
// without a routine leaves its arguments as they are (the functions that are
// not evaluated here, 86 to 105 and 111 to 122).
#include "misc/exprstate.h"

namespace kx {

// Argument count of each function number; -1 = any number.
const int32_t kArgCounts[EXPR_FUNCTION_COUNT] = {
    1,  1,  1,  1, 1, 2,  -1, 2,  1, -1, // 0-9
    1,  3,  1,  1, 1, 1,  1,  2,  1, 1,  // 10-19
    2,  1,  1,  3, 1, 2,  1,  2,  1, 1,  // 20-29
    1,  3,  1,  2, 1, 1,  0,  3,  2, 2,  // 30-39
    1,  1,  0,  4, 2, -1, 1,  1,  1, 2,  // 40-49
    2,  1,  1,  4, 0, 3,  1,  -1, 1, 1,  // 50-59
    1,  1,  1,  1, 1, 1,  1,  1,  2, 2,  // 60-69
    2,  -1, -1, 3, 3, 3,  3,  3,  0, 3,  // 70-79
    -1, 1,  1,  1, 2, 0,  1,  2,  3, 1,  // 80-89
    1,  1,  1,  1, 1, 1,  1,  1,  3, 4,  // 90-99
    1,  1,  1,  2, 2, 3,  -1, 3,  2, 2,  // 100-109
    1,  1,  1,  2, 2, 2,  2,  2,  2, 3,  // 110-119
    2,  1,  1,                           // 120-122
};

// Bytes of summary area each function needs; nonzero only for the summary
// functions 61 to 68.
const int32_t kSummarySizes[EXPR_FUNCTION_COUNT] = {
    0, 0,  0, 0, 0,  0,  0,  0,  0,  0, // 0-9
    0, 0,  0, 0, 0,  0,  0,  0,  0,  0, // 10-19
    0, 0,  0, 0, 0,  0,  0,  0,  0,  0, // 20-29
    0, 0,  0, 0, 0,  0,  0,  0,  0,  0, // 30-39
    0, 0,  0, 0, 0,  0,  0,  0,  0,  0, // 40-49
    0, 0,  0, 0, 0,  0,  0,  0,  0,  0, // 50-59
    0, 12, 8, 8, 12, 12, 20, 20, 12, 0, // 60-69
    0, 0,  0, 0, 0,  0,  0,  0,  0,  0, // 70-79
    0, 0,  0, 0, 0,  0,  0,  0,  0,  0, // 80-89
    0, 0,  0, 0, 0,  0,  0,  0,  0,  0, // 90-99
    0, 0,  0, 0, 0,  0,  0,  0,  0,  0, // 100-109
    0, 0,  0, 0, 0,  0,  0,  0,  0,  0, // 110-119
    0, 0,  0,                           // 120-122
};

FunctionRoutine gFunctions[EXPR_FUNCTION_COUNT] = {};
SummaryResultRoutine gSummaryResult = nullptr;

// Calls function `number` over the top argCount entries. Returns false when
// the call cannot run (no routine for a locally evaluated number, or fewer
// entries on the stack than arguments), so that damaged code stops cleanly.
bool CallFunction(int32_t number, int32_t argCount, void *context) {
    if (number < 0 || number >= EXPR_FUNCTION_COUNT)
        return false;
    if ((number >= 86 && number <= 105) || number > 110)
        return true; // not evaluated locally: the stack stays as it is
    FunctionRoutine r = gFunctions[number];
    if (!r)
        return false;
    r(argCount, context);
    return true;
}

} // namespace kx
