// Test support for the work-table driver: a started data-access library with
// DBWTAB (and DBXBASE for inner tables) in the program directory, record
// buffers built from values, and key expressions over the test tables.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "dataobj/tests/library_fixture.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace wtabtest {

constexpr uint32_t kKindWorkTable = 16;
constexpr uint32_t kKindDbase = 7;

// A field value for building record buffers; kind None leaves it absent.
struct Value {
    enum Kind { None, Text, Number, Word, Bool } kind = None;
    std::string text;
    double number = 0;
    uint32_t word = 0;
    static Value T(const std::string &s) { return Value{Text, s, 0, 0}; }
    static Value N(double d) { return Value{Number, {}, d, 0}; }
    static Value W(uint32_t w) { return Value{Word, {}, 0, w}; }
    static Value B(bool b) { return Value{Bool, {}, 0, b ? 1u : 0u}; }
};

inline FieldDescriptor Field(const char *name, uint32_t type, int32_t width = 0) {
    FieldDescriptor d{};
    d.type = type;
    d.width = width;
    d.decimals = -1;
    std::strncpy(d.name, name, 32);
    return d;
}

inline std::vector<uint8_t> Record(TableHandle *t, const std::vector<Value> &values) {
    std::vector<uint8_t> buf(t->recordSize);
    DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
    for (uint32_t i = 0; i < t->fieldCount && i < values.size(); ++i) {
        const Value &v = values[i];
        uint8_t raw[8];
        const void *p = raw;
        switch (v.kind) {
        case Value::None:
            continue;
        case Value::Text:
            p = v.text.c_str();
            break;
        case Value::Number:
            kst::StoreLE64(raw, std::bit_cast<uint64_t>(v.number));
            break;
        case Value::Word:
            kst::StoreLE32(raw, v.word);
            break;
        case Value::Bool:
            kst::StoreLE16(raw, static_cast<uint16_t>(v.word));
            break;
        }
        EXPECT_EQ(DataBuffSetValue(&t->fields[i], buf.data(), static_cast<uint32_t>(buf.size()), p), 0u);
    }
    return buf;
}

// Text of field i of a record buffer ("<none>" when absent).
inline std::string TextOf(TableHandle *t, const uint8_t *buf, uint32_t i) {
    const void *v = DataBuffGetValuePtr(&t->fields[i], buf);
    return v ? std::string(static_cast<const char *>(v)) : std::string("<none>");
}
inline bool Absent(TableHandle *t, const uint8_t *buf, uint32_t i) {
    return DataBuffGetValuePtr(&t->fields[i], buf) == nullptr;
}
inline double NumberOf(TableHandle *t, const uint8_t *buf, uint32_t i) {
    const void *v = DataBuffGetValuePtr(&t->fields[i], buf);
    return v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : -1e300;
}
inline uint32_t WordOf(TableHandle *t, const uint8_t *buf, uint32_t i) {
    const void *v = DataBuffGetValuePtr(&t->fields[i], buf);
    return v ? kst::LoadLE32(static_cast<const uint8_t *>(v)) : 0xFFFFFFFFu;
}

// The record buffers of a batch, one after the other by their used sizes.
inline std::vector<const uint8_t *> Split(const std::vector<uint8_t> &batch, int32_t count) {
    std::vector<const uint8_t *> out;
    size_t at = 0;
    for (int32_t i = 0; i < count && at + 4 <= batch.size(); ++i) {
        out.push_back(batch.data() + at);
        at += kst::LoadLE32(batch.data() + at);
    }
    return out;
}

inline std::vector<uint8_t> RidOf(TableHandle *t, const uint8_t *buf) {
    const uint8_t *r = RecordBufferRecordId(const_cast<uint8_t *>(buf), t->fieldCount);
    return std::vector<uint8_t>(r, r + t->recordIdSize);
}

inline bool FileExists(const std::string &path) { return ::access(path.c_str(), F_OK) == 0; }

class WtabTest : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        StartLibrary({"dbwtab.so", "dbxbase.so"});
        for (int32_t i = 0; i < count_; ++i) {
            if (drivers_[i].kind == kKindWorkTable)
                wtab_ = i;
            if (drivers_[i].kind == kKindDbase)
                dbase_ = i;
        }
        ASSERT_GE(wtab_, 0);
        ASSERT_GE(dbase_, 0);
    }

    std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }

    TableHandle *Create(const char *name, const std::vector<FieldDescriptor> &fields, int32_t *result = nullptr) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        int32_t r = XCreateTable(wtab_, nullptr, name, static_cast<int32_t>(fields.size()), fields.data(), &t, &o);
        if (result)
            *result = r;
        else
            EXPECT_EQ(r, 0);
        return r == 0 ? t : nullptr;
    }

    std::vector<uint8_t> Insert(TableHandle *t, const std::vector<Value> &values) {
        std::vector<uint8_t> buf = Record(t, values);
        EXPECT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        return RidOf(t, buf.data());
    }

    int32_t wtab_ = -1, dbase_ = -1;
};

} // namespace wtabtest
