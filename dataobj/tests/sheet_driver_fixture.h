// What the workbook and worksheet driver tests share: fixture files, a test
// fixture that starts the data layer and finds one driver, and the records
// of a table read back as text.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dataobj/tests/library_fixture.h"
#include "zvsqry01/sheetask.h"
#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace sheet_test {

inline std::string ReadAll(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A fixture file, copied into the test's own folder first: tests run as
// parallel processes, and the drivers open a file for reading while letting
// others only write it, so two tests reading one file would refuse each other.
inline std::string DataFile(const char *name) {
    const std::string copy = testkit::TempDir() + "/" + name;
    if (!std::ifstream(copy).good())
        testkit::WriteFile(copy, ReadAll(std::string(KESTRANE_DATAOBJ_TEST_DATA) + "/" + name));
    return copy;
}

using Rows = std::vector<std::vector<std::string>>;

// Text of a value that is neither text nor number.
using OtherValueText = std::string (*)(const FieldDescriptor &field, const uint8_t *value);

// Every record, read two at a time; values as text: text as stored, numbers
// as printed, other kinds by other, "-" for none. status, when given,
// receives the first failing status; without it a failure fails the test.
inline Rows ReadRows(TableHandle *t, OtherValueText other, int32_t *status = nullptr) {
    Rows rows;
    std::vector<uint8_t> buf(t->recordSize * 2 + 64);
    for (bool first = true;; first = false) {
        int32_t n = 2;
        int32_t r = first ? XReadFirst(t, 0, &n, static_cast<uint32_t>(buf.size()), buf.data())
                          : XReadNext(t, 0, nullptr, nullptr, &n, static_cast<uint32_t>(buf.size()), buf.data());
        if (status)
            *status = r;
        else
            EXPECT_EQ(r, 0);
        if (r != 0 || n == 0)
            break;
        const uint8_t *rec = buf.data();
        for (int32_t k = 0; k < n; ++k) {
            std::vector<std::string> row;
            for (uint32_t f = 0; f < t->fieldCount; ++f) {
                const FieldDescriptor &d = t->fields[f];
                const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&d, rec));
                if (!v) {
                    row.push_back("-");
                } else if (d.type == kFieldText) {
                    row.push_back(reinterpret_cast<const char *>(v));
                } else if (d.type == kFieldNumber) {
                    std::ostringstream s;
                    s << kst::LoadLEDouble(v);
                    row.push_back(s.str());
                } else {
                    row.push_back(other(d, v));
                }
            }
            rows.push_back(row);
            rec += kst::LoadLE32(rec);
        }
    }
    return rows;
}

// Starts the data layer (with its resource files) for each test and finds
// the driver of one kind; the sheet question callback is cleared after.
class SheetDriverTest : public zvsqry01_test::LibraryTest {
  protected:
    void StartDriver(uint32_t kind) {
        StartLibrary();
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == kind)
                driver_ = i;
        ASSERT_GE(driver_, 0);
    }
    void TearDown() override {
        XSetSheetAsk(nullptr, nullptr);
        StopLibrary();
    }

    std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }

    int32_t Open(const std::string &path, TableHandle **t) {
        OpenOptions o{};
        *t = nullptr;
        return XOpenTable(driver_, nullptr, path.c_str(), t, &o);
    }

    static std::vector<std::string> Names(const TableHandle *t) {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < t->fieldCount; ++i)
            names.push_back(t->fields[i].name);
        return names;
    }
    static std::vector<uint32_t> Types(const TableHandle *t) {
        std::vector<uint32_t> types;
        for (uint32_t i = 0; i < t->fieldCount; ++i)
            types.push_back(t->fields[i].type);
        return types;
    }

    int32_t driver_ = -1;
};

} // namespace sheet_test
