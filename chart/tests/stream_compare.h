// Two chart streams compared in a test: as record listings first (a
// readable difference), then byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chart/store/record_dump.h"

namespace charttest {

inline void ExpectSameStream(const std::vector<uint8_t> &actual, const std::vector<uint8_t> &expected) {
    std::string a, e;
    chDumpRecords(actual.data(), actual.size(), &a);
    chDumpRecords(expected.data(), expected.size(), &e);
    EXPECT_EQ(a, e);
    if (a != e || actual == expected)
        return;
    // Same records, different bytes: name the first byte that differs and
    // the record that holds it.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    size_t record = 0;
    while (record + 4 <= expected.size()) {
        const size_t next = record + 4 + size_t(expected[record + 2] | expected[record + 3] << 8);
        if (next > at)
            break;
        record = next;
    }
    ADD_FAILURE() << "byte " << at << " differs (" << (at < actual.size() ? int(actual[at]) : -1) << " for "
                  << (at < expected.size() ? int(expected[at]) : -1) << "), in the record at " << record
                  << ", body offset " << (at - record - 4);
}

} // namespace charttest
