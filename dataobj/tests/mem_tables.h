// Shared set-up of the tests that run finds over real driver tables: the
// memory-table test plug-in DBTMEM (kind 301; what it offers is described in
// tests/plugins/dbtmem.cpp), tables made and filled through the X* calls, and
// a query context over them.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "zvsqry01/find.h"
#include "zvsqry01/join.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "dataobj/tests/library_fixture.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace memtest {

constexpr uint32_t kKindMemory = 301;
constexpr int32_t kPropDirect = 1000;      // the plug-in offers the direct read
constexpr int32_t kPropNoIndex = 1002;     // the plug-in refuses to build indexes
constexpr int32_t kPropCalls = 2000;       // + slot: how often that entry was called
constexpr int32_t kMemBadPassword = -5000; // the plug-in refuses a login with a wrong password

using zvsqry01_test::Field;

// A value for one field of a new record: a number, a text or blank.
struct Cell {
    enum Kind { kBlank, kNumber, kText } kind = kBlank;
    double number = 0;
    std::string text;
    Cell() = default;
    Cell(double n) : kind(kNumber), number(n) {}
    Cell(int n) : kind(kNumber), number(n) {}
    Cell(const char *s) : kind(kText), text(s) {}
};

class MemTest : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        StartLibrary({"dbtmem.so"});
        locale_->listSeparator = ';';
        locale_->decimalSeparator = '.';
        locale_->thousandsSeparator = ',';
        driver_ = DriverOfKind(kKindMemory);
        ASSERT_GE(driver_, 0);
        join_ = JoinCreate("memory finds", 0);
        ASSERT_NE(join_, nullptr);
    }
    void TearDown() override {
        JoinFree(join_, 1);
        StopLibrary();
    }

    TableHandle *Create(const char *path, const std::vector<FieldDescriptor> &fields) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        EXPECT_EQ(XCreateTable(driver_, nullptr, path, static_cast<int32_t>(fields.size()), fields.data(), &t, &o), 0);
        return t;
    }
    TableHandle *Open(const char *path) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        EXPECT_EQ(XOpenTable(driver_, nullptr, path, &t, &o), 0);
        return t;
    }
    uint32_t Insert(TableHandle *t, const std::vector<Cell> &cells) {
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        for (size_t i = 0; i < cells.size() && i < t->fieldCount; ++i) {
            const Cell &c = cells[i];
            if (c.kind == Cell::kNumber) {
                uint8_t raw[8];
                kst::StoreLE64(raw, std::bit_cast<uint64_t>(c.number));
                EXPECT_EQ(DataBuffSetValue(&t->fields[i], buf.data(), t->recordSize, raw), 0u);
            } else if (c.kind == Cell::kText) {
                EXPECT_EQ(DataBuffSetValue(&t->fields[i], buf.data(), t->recordSize, c.text.c_str()), 0u);
            }
        }
        EXPECT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        return kst::LoadLE32(RecordBufferRecordId(buf.data(), t->fieldCount));
    }

    // A one-part ascending key over field number (from 0) of a table: the
    // key an index on that field is built from.
    static int32_t OneField(const char *, const char *, uint32_t *id, int32_t *type, int32_t *size, int32_t *cs,
                            void *context) {
        const auto *d = static_cast<const std::pair<int32_t, const FieldDescriptor *> *>(context);
        *id = static_cast<uint32_t>(d->first);
        *type = static_cast<int32_t>(d->second->type);
        *size = d->second->type == kFieldText ? d->second->width : 8;
        *cs = 0;
        return 0;
    }
    KeyExpression *FieldKey(TableHandle *t, int32_t field) {
        std::pair<int32_t, const FieldDescriptor *> d{field, &t->fields[field]};
        uint8_t code[64];
        int32_t length = sizeof code, parsed = 0;
        EXPECT_EQ(exprParse("F", &length, code, OneField, nullptr, &parsed, &d), 0);
        KeyExpression *k = nullptr;
        EXPECT_EQ(exprCreateS(&k), 0);
        const uint32_t type = t->fields[field].type;
        const int32_t size = type == kFieldText ? t->fields[field].width + 1 : type == kFieldNumber ? 8 : 4;
        EXPECT_EQ(exprAddS(code, length, static_cast<int32_t>(type), size, 1, &k), 0);
        return k;
    }
    uint32_t IndexOn(TableHandle *t, int32_t field) {
        KeyExpression *k = FieldKey(t, field);
        uint8_t handle[4] = {};
        EXPECT_EQ(XIndex(t, k, handle, 0, 0), 0);
        exprDelS(k);
        return kst::LoadLE32(handle);
    }

    // Puts an open table into the query context at position id (1 exists;
    // later ones are added in order).
    void Attach(TableID id, const char *path, TableHandle *t) {
        if (id > JoinGetTableCount(join_)) {
            ASSERT_EQ(GrowJoinTableArray(join_), id);
        }
        const uint32_t openInfo[2] = {0, kKindMemory};
        ASSERT_EQ(JoinSetupTable(join_, id, path, t, driver_, nullptr, 0, 0, openInfo, 0), 1);
    }

    // Criteria of one column (table) as the host assembles them: per
    // request, the fields' criteria text (field from 0); the fields of a
    // cell are joined by connector 2, the column ends with 0x81.
    using CellText = std::vector<std::pair<uint16_t, const char *>>;
    void Column(uint8_t **block, uint16_t table, const std::vector<CellText> &cells) {
        bool any = false;
        for (size_t q = 0; q < cells.size(); ++q) {
            int32_t first = -1, last = -1;
            for (const auto &[field, text] : cells[q]) {
                const uint16_t before = kst::LoadLE16(*block + 252);
                int32_t f = -1;
                ASSERT_EQ(FndParse(text, block, table, field, &f, join_), 0) << text;
                const uint16_t after = kst::LoadLE16(*block + 252);
                if (after == before)
                    continue;
                if (last >= 0)
                    kst::StoreLE16(*block + 276 + 32 * last + 2, 2);
                if (first < 0)
                    first = f;
                last = after - 1;
            }
            if (first >= 0) {
                ASSERT_EQ(FndAddTblPtr(block, static_cast<int32_t>(q), table, first), 0);
                any = true;
            }
        }
        if (any)
            kst::StoreLE16(*block + 276 + 32 * (kst::LoadLE16(*block + 252) - 1) + 2, 0x81);
    }

    int32_t Calls(TableHandle *t, int32_t slot) {
        int32_t n = -1;
        EXPECT_EQ(XGetTableProperty(t, kPropCalls + slot, &n), 0);
        return n;
    }
    void ResetCalls(TableHandle *t) { EXPECT_EQ(XSetTableProperty(t, kPropCalls, 0), 0); }

    // A key expression compiled against the query context.
    KeyExpression *JoinKey(const char *text, TableID defaultTable) {
        JoinResolver r{join_, defaultTable, 0};
        uint8_t code[256];
        int32_t length = sizeof code, parsed = 0;
        EXPECT_EQ(exprParse(text, &length, code, JoinResolveFieldName, nullptr, &parsed, &r), 0) << text;
        int32_t type = 0, size = 0;
        EXPECT_EQ(exprType(code, &type, &size), 0);
        KeyExpression *k = nullptr;
        EXPECT_EQ(exprCreateS(&k), 0);
        EXPECT_EQ(exprAddS(code, length, type, type == EXPR_TEXT ? size + 1 : size, 1, &k), 0);
        return k;
    }

    int32_t driver_ = -1;
    AJoin *join_ = nullptr;
};

inline double Number(const FieldDescriptor &f, const uint8_t *rec) {
    const void *v = DataBuffGetValuePtr(&f, rec);
    return v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : -1;
}
inline std::string Text(const FieldDescriptor &f, const uint8_t *rec) {
    const void *v = DataBuffGetValuePtr(&f, rec);
    return v ? static_cast<const char *>(v) : "";
}

} // namespace memtest
