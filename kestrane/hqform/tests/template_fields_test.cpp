#include "kestrane/hqform/template_fields.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

// A driver's rule of our own: letters, digits and "_", no digit first; a
// name over 10 characters is cut to 10 and passes.
int32_t TenLetters(void *calls, char *name) {
    ++*static_cast<int *>(calls);
    if (std::strlen(name) > 10)
        name[10] = '\0';
    for (const char *c = name; *c; ++c)
        if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_'))
            return -1;
    return std::isdigit(static_cast<unsigned char>(name[0])) ? -1 : 0;
}

TEST(RepairFieldName, FailingPositionsGetUnderscores) {
    struct Case {
        const char *name;
        const char *repaired;
    } cases[] = {
        {"First Name", "First_Name"},     // the first failing blank, then the whole passes
        {"a+b-c", "a_b_c"},               // each failing position in turn
        {"Amount", "Amount"},             // nothing to mend
        {"1abc", "1ab_"},                 // a failing digit stays; only the last position is replaced
        {"abcdefghijkl", "abcdefghijk_"}, // a prefix the check cuts counts as failing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char name[40];
        std::strcpy(name, c.name);
        int calls = 0;
        RepairFieldName(name, TenLetters, &calls);
        EXPECT_STREQ(name, c.repaired);
        EXPECT_GT(calls, 0);
    }
}

} // namespace
