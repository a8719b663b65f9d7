// A stand-in SQL driver for the condition tests: it answers driver
// property 1 (the query extensions) when asked to, the numeric field
// properties it is given, and rewrites texts with recognisable wrappers so
// that a test sees which rewrite ran on which part of a condition.
#pragma once

#include <map>
#include <string>

#include "kestrane/query/condition_ops.h"

namespace query_test {

class TestSqlDriver : public ConditionDriver {
  public:
    bool property1 = true;
    bool rewrites = true;                      // answers the text properties
    std::map<int32_t, int32_t> numbers;        // numeric field properties answered
    std::map<int32_t, std::string> fieldNames; // property 1 by field number

    bool HasProperty1() override { return property1; }
    bool FieldNumber(int32_t property, int32_t *value) override {
        const auto it = numbers.find(property);
        if (it == numbers.end())
            return false;
        *value = it->second;
        return true;
    }
    bool RewriteText(int32_t property, int32_t field, std::string &text) override {
        if (!rewrites)
            return false;
        switch (property) {
        case 1: {
            const auto it = fieldNames.find(field);
            if (it == fieldNames.end())
                return false;
            text = it->second;
            return true;
        }
        case 2:
            text = "DATEVAL(" + text + ")";
            return true;
        case 3:
            text = "TIMEVAL(" + text + ")";
            return true;
        case 7:
            text = "YR(" + text + ")";
            return true;
        case 8:
            text = "MON(" + text + ")";
            return true;
        case 9:
            text = "WDAY(" + text + ")";
            return true;
        case 10:
            text = "NOWDATE()";
            return true;
        case 15:
            text = "ADDMON(" + text + ",1)";
            return true;
        case 16:
            text = "ADDMON(" + text + ",-1)";
            return true;
        case 21:
            text = "TLIT(" + text + ")";
            return true;
        default:
            return false;
        }
    }
};

} // namespace query_test
