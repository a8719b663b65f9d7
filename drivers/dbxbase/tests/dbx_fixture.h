// The test fixture of the DBXBASE tests: the library started with the
// driver, tables created, opened and filled through X* calls, records in a
// canonical text form, and files read and written whole.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dataobj/tests/library_fixture.h"
#include "zvsqry01/intl.h"
#include "platform/base/byteio.h"
#include "platform/base/codepage.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace dbxtest {

constexpr uint32_t kKindDbase = 7;

inline int g_retries = 0;
inline int32_t g_retryAnswer = 1;
inline int32_t RetryCallback(const char *) {
    ++g_retries;
    return g_retryAnswer;
}

inline std::string ReadAll(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void WriteAll(const std::string &path, const std::string &bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// What the command wrote, with its exit status added when it failed.
inline std::string RunCommand(const std::string &command) {
    int status = 0;
    std::string out = testkit::RunCommand(command, &status);
    if (status != 0)
        out += "\n(exit " + std::to_string(status) + ")";
    return out;
}

inline std::string Script() { return std::string(KESTRANE_DBXBASE_TESTS) + "/dbf_readers.py"; }
inline std::string DataFile(const char *name) { return std::string(KESTRANE_DBXBASE_TESTS) + "/data/" + name; }

// Text of code page 1252 as UTF-8, for comparing with the readers' output.
inline std::string Utf8(const std::string &ansi) {
    std::string out;
    for (unsigned char c : ansi) {
        WCHAR w = 0;
        char b = static_cast<char>(c);
        MultiByteToWideChar(1252, 0, &b, 1, &w, 1);
        if (w < 0x80) {
            out.push_back(static_cast<char>(w));
        } else if (w < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (w >> 6)));
            out.push_back(static_cast<char>(0x80 | (w & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (w >> 12)));
            out.push_back(static_cast<char>(0x80 | ((w >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (w & 0x3F)));
        }
    }
    return out;
}

inline FieldDescriptor Field(const char *name, uint32_t type, int32_t width, int32_t decimals = -1,
                             int32_t letter = 0) {
    FieldDescriptor d{};
    d.type = type;
    d.width = width;
    d.decimals = decimals;
    std::strncpy(d.name, name, sizeof d.name - 1);
    d.driverWord = letter;
    return d;
}

// Values of one record, by field, as the tests write them.
struct Value {
    enum Kind { None, Text, Number, Date, Bool, Memo } kind = None;
    std::string text;
    double number = 0;
    uint32_t word = 0;
};
inline Value None() { return Value{}; }
inline Value Text(const std::string &t) { return Value{Value::Text, t, 0, 0}; }
inline Value Num(double d) { return Value{Value::Number, "", d, 0}; }
inline Value DateOf(uint32_t day) { return Value{Value::Date, "", 0, day}; }
inline Value Flag(bool b) { return Value{Value::Bool, "", 0, b ? 1u : 0u}; }
inline Value MemoText(const std::string &t) { return Value{Value::Memo, t, 0, 0}; }

// Day numbers of the dates used (day 1 = 1 January of year 1).
constexpr uint32_t k2020_02_29 = 737484;
constexpr uint32_t k1999_12_31 = 730119;

class DbxTest : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        g_retries = 0;
        g_retryAnswer = 1;
        host_.busyRetry = RetryCallback;
        StartLibrary({"dbxbase.so"});
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == kKindDbase)
                driver_ = i;
        ASSERT_GE(driver_, 0);
    }

    std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }

    TableHandle *Open(const std::string &path, int32_t *result = nullptr, uint32_t flags = 0) {
        OpenOptions o{};
        o.word[0] = flags;
        TableHandle *t = nullptr;
        int32_t r = XOpenTable(driver_, nullptr, path.c_str(), &t, &o);
        if (result)
            *result = r;
        else
            EXPECT_EQ(r, 0) << path;
        return r == 0 ? t : nullptr;
    }

    TableHandle *Create(const std::string &path, const std::vector<FieldDescriptor> &fields, uint32_t flags = 0) {
        OpenOptions o{};
        o.word[0] = flags;
        TableHandle *t = nullptr;
        EXPECT_EQ(
            XCreateTable(driver_, nullptr, path.c_str(), static_cast<int32_t>(fields.size()), fields.data(), &t, &o),
            0);
        return t;
    }

    // A record buffer of the table filled with values (memos written first).
    std::vector<uint8_t> Record(TableHandle *t, const std::vector<Value> &values) {
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        for (uint32_t i = 0; i < t->fieldCount && i < values.size(); ++i) {
            const FieldDescriptor &d = t->fields[i];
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
            case Value::Date:
                kst::StoreLE32(raw, v.word);
                break;
            case Value::Bool:
                kst::StoreLE16(raw, static_cast<uint16_t>(v.word));
                break;
            case Value::Memo: {
                uint32_t ref = 0;
                EXPECT_EQ(XWriteMemo(t, nullptr, static_cast<int32_t>(i), &ref, v.text.data(),
                                     static_cast<uint32_t>(v.text.size())),
                          0);
                kst::StoreLE32(raw, ref);
                break;
            }
            }
            EXPECT_EQ(DataBuffSetValue(&d, buf.data(), static_cast<uint32_t>(buf.size()), p), 0u);
        }
        return buf;
    }

    uint32_t Insert(TableHandle *t, const std::vector<Value> &values) {
        std::vector<uint8_t> buf = Record(t, values);
        EXPECT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        return RecordId(t, buf.data());
    }

    static uint32_t RecordId(TableHandle *t, const uint8_t *buf) { return kst::LoadLE32(buf + 9 + 4 * t->fieldCount); }

    std::string Memo(TableHandle *t, const uint8_t *buf, int32_t field) {
        const void *v = DataBuffGetValuePtr(&t->fields[field], buf);
        uint32_t ref = v ? kst::LoadLE32(static_cast<const uint8_t *>(v)) : 0;
        uint32_t room = 0, length = 0, info = 0;
        EXPECT_EQ(XReadMemo(t, nullptr, field, &ref, &room, nullptr, &length, &info), 0);
        std::string text(length, '\0');
        room = length;
        EXPECT_EQ(XReadMemo(t, nullptr, field, &ref, &room, text.data(), &length, &info), 0);
        return text;
    }

    // One record in the readers' canonical form (see dbf_readers.py).
    std::string Line(TableHandle *t, const uint8_t *buf) {
        std::string line = "R 0 ";
        for (uint32_t i = 0; i < t->fieldCount; ++i) {
            const FieldDescriptor &d = t->fields[i];
            const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&d, buf));
            if (i)
                line += " | ";
            char text[64];
            if (d.type == kFieldMemo) {
                line += Utf8(Memo(t, buf, static_cast<int32_t>(i)));
            } else if (v == nullptr) {
                line += "~";
            } else if (d.type == kFieldText) {
                line += Utf8(reinterpret_cast<const char *>(v));
            } else if (d.type == kFieldNumber) {
                std::snprintf(text, sizeof text, "%.4f", std::bit_cast<double>(kst::LoadLE64(v)));
                line += text;
            } else if (d.type == kFieldDate) {
                line += std::to_string(kst::LoadLE32(v)); // compared as day numbers below
            } else if (d.type == kFieldBool) {
                line += kst::LoadLE16(v) ? "T" : "F";
            }
        }
        return line;
    }

    // Every live record through ReadFirst and ReadNext, batch by batch.
    std::vector<std::vector<uint8_t>> ReadAllRecords(TableHandle *t, int32_t batch = 2) {
        std::vector<std::vector<uint8_t>> out;
        std::vector<uint8_t> area(static_cast<size_t>(t->recordSize) * batch);
        int32_t count = batch;
        EXPECT_EQ(XReadFirst(t, 0, &count, static_cast<uint32_t>(area.size()), area.data()), 0);
        while (count > 0) {
            // Record buffers follow one another by their used sizes.
            for (int32_t i = 0, at = 0; i < count; ++i) {
                const int32_t used = static_cast<int32_t>(kst::LoadLE32(area.data() + at));
                out.emplace_back(area.begin() + at, area.begin() + at + used);
                out.back().resize(t->recordSize);
                at += used;
            }
            uint8_t last[4];
            kst::StoreLE32(last, RecordId(t, out.back().data()));
            count = batch;
            EXPECT_EQ(XReadNext(t, 0, nullptr, last, &count, static_cast<uint32_t>(area.size()), area.data()), 0);
        }
        return out;
    }

    std::string Readers(const char *reader, const std::string &path) {
        EXPECT_TRUE(testkit::RequirePythonModule(reader, std::string("python3-") + reader));
        return RunCommand("/usr/bin/python3 " + Script() + " dump " + reader + " '" + path + "'");
    }

    int32_t driver_ = -1;
};

// One field of each kind, a memo last.
inline std::vector<FieldDescriptor> MixedFields() {
    return {
        Field("NAME", kFieldText, 12), Field("AMOUNT", kFieldNumber, 10, 2), Field("RATE", kFieldNumber, 12, 4, 'F'),
        Field("BORN", kFieldDate, 8),  Field("OK", kFieldBool, 1),           Field("NOTE", kFieldMemo, 10)};
}

} // namespace dbxtest
