// Shared set-up of the expression library tests: a started library with US
// conventions, and a small table of fields with values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kstrexpr/kstrexpr.h"

namespace exprtest {

// Starts the library (once per test program) and resets the locale to US
// conventions; returns the locale block.
ExprLocale *Start();

// Loads the tests' caller module (true/false words, bit counts).
HMODULE CallerModuleForTests();

struct Field {
    std::string name;
    uint32_t id;
    int32_t type;
    int32_t size;
    int32_t caseFlag;
};

// Fields known to FieldNames(): Price (number), Note (text 20), Code (text 8,
// compares with case), Due (date), At (time), Paid (true/false), Memo (long
// text), "Unit Price" (quoted, number), Orders.Qty (number in table Orders).
const std::vector<Field> &Fields();
int32_t FieldNames(const char *table, const char *field, uint32_t *fieldId, int32_t *type, int32_t *size,
                   int32_t *caseFlag, void *context);

// A record: values by FieldID; a missing entry is blank.
struct Record {
    std::map<uint32_t, double> numbers;
    std::map<uint32_t, std::string> texts;
    std::map<uint32_t, uint32_t> integers; // dates, times
    std::map<uint32_t, uint16_t> bools;
};
// The FieldValueCallback over a Record passed as context.
int32_t FieldValues(uint32_t fieldId, void **value, int32_t *blank, void *context);

// Compiles text; fails the test on a nonzero status.
std::vector<uint8_t> Compile(const std::string &text, int32_t *status = nullptr);

// A result as "N:3", "T:abc", "D:730179", "I:360000", "B:1", or the type
// letter and "blank", for comparing against tables of expected results.
std::string Show(const ExprResult &r);

} // namespace exprtest
