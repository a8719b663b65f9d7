// The expression library's process-wide state: value stack, string pool,
// scratch areas and locale, in one struct. Private to the library.
#pragma once

#include <cstdint>

#include "kstrexpr/kstrexpr.h"
#include "misc/exprbytes.h"

namespace kx {

constexpr int32_t kStackEntries = 220; // value stack depth
constexpr int32_t kPoolSlots = 180;    // string-pool slots
constexpr uint32_t kPoolStart = 1024;  // string-pool buffer at start
constexpr uint32_t kKeyScratch = 512;  // key scratch buffer at start

// One entry of the value stack. In memory only; never stored.
struct StackValue {
    union {
        double num;   // number
        uint32_t u32; // date, time
        uint16_t b;   // true/false, nonzero = true
    } v;
    const char *text;    // text: first character (not necessarily NUL-terminated)
    uint32_t textLength; // text: characters
    int32_t slot;        // text: owning string-pool slot, -1 when the text lies elsewhere
    int32_t type;        // value type (0, 1, 2, 3, 5; the type check also uses 4)
    int32_t blank;       // nonzero = blank value
    int32_t size;        // the type check's byte size
};

struct ExprLibraryState {
    ExprLocale *locale = nullptr;
    ExprHostHooks *hooks = nullptr;

    // Value stack: entries [0, depth) are in use.
    StackValue *stack = nullptr;
    int32_t depth = 0;

    // String pool: NUL-terminated texts in one growable buffer. A slot holds
    // the offset of one live text, or -1. Offsets survive growth; stack
    // entries that own a slot are re-pointed after any move.
    char *pool = nullptr;
    uint32_t poolCap = 0;
    uint32_t poolUsed = 0;
    int32_t *slots = nullptr;
    int32_t poolStatus = 0;   // -2000 once an append was dropped
    uint32_t compactions = 0; // counts compactions and moves

    uint8_t *keyScratch = nullptr;
    uint32_t keyScratchSize = 0;

    int32_t yearWindow = 0;                                // two-digit-year window, InitConvert
    HMODULE resourceLibrary;                               // language resource library
    const char *keywords[3] = {nullptr, nullptr, nullptr}; // AND, NOT, OR
    int32_t evalStatus = 0;                                // status of the running evaluation
    int32_t caseFlag = 0;                                  // 1: texts compare with case
    void *evalContext = nullptr;
};

extern ExprLibraryState gExprLibrary;

// The locale in force: the ExprLocale block once the library started, before
// that a block of fixed US defaults, so conversions never read a null block.
const ExprLocale &Loc();

// The platform handle of a dallocGFixed block (0 for anything else).
uint32_t FixedBlockHandle(void *block);

// Allocates the value stack and the string pool (step 1 of ExprInit).
int32_t InitScratch();

// String pool (see exprpool.cpp).
int32_t PoolNewSlot();
void PoolFreeSlot(int32_t slot);
void PoolAppendChar(char c);
int32_t PoolEnsureRoom(uint32_t n);
void PoolCompact();
const char *PoolSlotText(int32_t slot);
void RepointStackTexts();
bool PoolReady();

// Value stack helpers (see expreval.cpp).
StackValue *Push(int32_t type); // null and status -2005 when full
void PopRelease();              // pops the top, releasing its text slot
void ReleaseText(StackValue *sv);

// Coercions of a stack entry (see coerce.cpp).
StackValue *CoerceTo(StackValue *sv, int32_t type);
StackValue *ToNumber(StackValue *sv);
StackValue *ToText(StackValue *sv);
StackValue *ToDateValue(StackValue *sv);
StackValue *ToTimeValue(StackValue *sv);
StackValue *ToBool(StackValue *sv);

// The comparison of the relational operators: -1, 0, 1 (see expreval.cpp).
int32_t CompareValues(StackValue *a, StackValue *b);

// Function library frame (see functab.cpp).
extern const int32_t kArgCounts[EXPR_FUNCTION_COUNT];
extern const int32_t kSummarySizes[EXPR_FUNCTION_COUNT];
// One routine per function number: called with the argument count and the
// evaluation's context; leaves one result in place of the arguments. Null
// slots are functions this library does not evaluate (or not yet).
typedef void (*FunctionRoutine)(int32_t argCount, void *context);
extern FunctionRoutine gFunctions[EXPR_FUNCTION_COUNT];
bool CallFunction(int32_t number, int32_t argCount, void *context);
// The summary result routine of functions 61 to 68, installed by the summary
// module: reads the accumulator at area and pushes the result.
typedef void (*SummaryResultRoutine)(int32_t function, const uint8_t *area);
extern SummaryResultRoutine gSummaryResult;

// Two-digit-year window (also set by tests).
void SetYearWindow(int32_t window);
int32_t YearWindow();

} // namespace kx
