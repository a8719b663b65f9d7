// What the structure tests share: dBASE-style tables made, filled and read
// back through the data-access library, outside any join.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "zvsqry01/join.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace structure_test {

constexpr uint32_t kKindDbase = 7;

inline FieldDescriptor Column(const char *name, uint32_t type, int32_t width, int32_t decimals = 0) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = type;
    d.width = width;
    d.decimals = decimals;
    return d;
}

// A row: field name to its text ("" leaves the field blank). Numbers are
// given as text too.
using Row = std::map<std::string, std::string>;

class TablesTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbxbase.so"}));
        JoinHooks().drivers = drivers_;
        JoinHooks().driverCount = count_;
        driver_ = FindDriverByType(kKindDbase);
        ASSERT_GE(driver_, 0);
    }
    void TearDown() override {
        JoinFree(join_, 1);
        join_ = nullptr;
        JoinHooks() = JoinHostHooks{};
        StopLibrary();
    }
    std::string Path(const std::string &name) const { return testkit::TempDir() + "/" + name; }
    static bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    // Creates a table with rows (memo fields written through the driver).
    void Create(const std::string &name, const std::vector<FieldDescriptor> &fields, const std::vector<Row> &rows) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        ASSERT_EQ(XCreateTable(driver_, nullptr, Path(name).c_str(), static_cast<int32_t>(fields.size()), fields.data(),
                               &t, &o),
                  0);
        int32_t n = 0;
        FieldDescriptor *list = nullptr;
        ASSERT_EQ(XFieldList(t, &n, &list), 0);
        uint32_t rid = 0;
        ASSERT_EQ(XRecIdSize(t, &rid), 0);
        for (const Row &row : rows) {
            std::vector<uint8_t> buf(4096);
            DataBuffInit(n, rid, buf.data());
            for (int32_t i = 0; i < n; ++i) {
                auto it = row.find(list[i].name);
                if (it == row.end() || it->second.empty())
                    continue;
                uint8_t value[300] = {};
                if (list[i].type == kFieldNumber) {
                    kst::StoreLE64(value, std::bit_cast<uint64_t>(std::stod(it->second)));
                } else if (list[i].type == kFieldMemo) {
                    uint32_t ref = 0;
                    ASSERT_EQ(XWriteMemo(t, nullptr, list[i].fieldIndex, &ref, it->second.data(),
                                         static_cast<uint32_t>(it->second.size())),
                              0);
                    kst::StoreLE32(value, ref);
                } else {
                    std::memcpy(value, it->second.c_str(), it->second.size() + 1);
                }
                ASSERT_EQ(DataBuffSetValue(&list[i], buf.data(), static_cast<uint32_t>(buf.size()), value), 0u);
            }
            ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        }
        XCloseTable(t);
    }

    // Every row of a table file as text, opened afresh through the driver
    // (numbers with their decimals as the driver keeps them, dates and times
    // as their numbers, true/false as "true" or "false", memos as their
    // text).
    std::vector<Row> Read(const std::string &path, std::vector<std::string> *names = nullptr) {
        std::vector<Row> out;
        OpenOptions o{};
        TableHandle *t = nullptr;
        EXPECT_EQ(XOpenTable(driver_, nullptr, path.c_str(), &t, &o), 0);
        if (!t)
            return out;
        int32_t n = 0;
        FieldDescriptor *fields = nullptr;
        EXPECT_EQ(XFieldList(t, &n, &fields), 0);
        std::vector<FieldDescriptor> list(fields, fields + n);
        if (names)
            for (const FieldDescriptor &f : list)
                names->push_back(f.name);
        uint32_t rid = 0;
        XRecIdSize(t, &rid);
        std::vector<uint8_t> batch(1 << 16), last(rid);
        bool first = true;
        for (;;) {
            int32_t got = 8;
            const int32_t rc =
                first ? XReadFirst(t, 0, &got, static_cast<uint32_t>(batch.size()), batch.data())
                      : XReadNext(t, 0, nullptr, last.data(), &got, static_cast<uint32_t>(batch.size()), batch.data());
            first = false;
            if (rc != 0 || got <= 0)
                break;
            size_t at = 0;
            for (int32_t r = 0; r < got; ++r) {
                uint8_t *rec = batch.data() + at;
                std::memcpy(last.data(), RecordBufferRecordId(rec, static_cast<uint32_t>(n)), rid);
                Row row;
                for (const FieldDescriptor &f : list) {
                    const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&f, rec));
                    std::string text;
                    if (v && f.type == kFieldNumber) {
                        text = std::to_string(std::bit_cast<double>(kst::LoadLE64(v)));
                    } else if (v && (f.type == kFieldDate || f.type == kFieldTime)) {
                        text = std::to_string(kst::LoadLE32(v));
                    } else if (v && f.type == kFieldBool) {
                        text = kst::LoadLE16(v) ? "true" : "false";
                    } else if (v && f.type == kFieldMemo) {
                        char memo[256] = {};
                        uint32_t ref = 0, room = sizeof memo - 1, length = 0, info = 0;
                        if (XReadMemo(t, last.data(), f.fieldIndex, &ref, &room, memo, &length, &info) == 0)
                            text.assign(memo, length < room ? length : room);
                    } else if (v) {
                        text = reinterpret_cast<const char *>(v);
                    }
                    row[f.name] = text;
                }
                out.push_back(row);
                at += kst::LoadLE32(rec);
            }
        }
        XCloseTable(t);
        return out;
    }

    // Adds a table file to the join and opens it.
    TableID AddTable(const std::string &name) {
        const TableID id = JoinAddTableDefinition(join_, Path(name).c_str(), "", driver_, kKindDbase, nullptr, 0);
        EXPECT_NE(id, 0);
        EXPECT_EQ(JoinOpenTable(join_, id, 0, nullptr), 0);
        return id;
    }

    int32_t driver_ = -1;
    AJoin *join_ = nullptr;
};

} // namespace structure_test
