// Shared set-up of the find tests: a started library and a query context
// with two linked test tables whose fields are given directly.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zvsqry01/find.h"
#include "zvsqry01/join.h"
#include "dataobj/tests/library_fixture.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace fndtest {

using zvsqry01_test::Field;

// Table 1 People: Id (number), Name (text 30), City (text 20), Born (date),
// Notes (memo), Active (true/false). Table 2 Visits: PersonId (number),
// Place (text 20), linked People.Id = Visits.PersonId.
class FindTest : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        StartLibrary();
        locale_->listSeparator = ';';
        locale_->decimalSeparator = '.';
        locale_->thousandsSeparator = ',';
        join_ = JoinCreate("find test", 0);
        ASSERT_NE(join_, nullptr);
        Table(1, "People",
              {Field("Id", kFieldNumber), Field("Name", kFieldText, 30), Field("City", kFieldText, 20),
               Field("Born", kFieldDate), Field("Notes", kFieldMemo), Field("Active", kFieldBool)});
        Table(GrowJoinTableArray(join_), "Visits", {Field("PersonId", kFieldNumber), Field("Place", kFieldText, 20)});
    }
    void TearDown() override {
        JoinFree(join_, 1);
        StopLibrary();
    }
    void Table(TableID id, const char *path, const std::vector<FieldDescriptor> &fields) {
        ATableDescriptor *t = JoinGetTable(join_, id);
        ASSERT_NE(t, nullptr);
        std::strcpy(t->path, path);
        JoinMakeTableName(join_, id);
        ASSERT_EQ(JoinSetTableFields(t, fields.data(), static_cast<int32_t>(fields.size())), 1);
        ASSERT_EQ(JoinAllocRecordBuffers(t), 1);
    }

    AJoin *join_ = nullptr;
};

inline uint32_t U32(const uint8_t *b, uint32_t at) {
    uint32_t v;
    std::memcpy(&v, b + at, 4);
    return v;
}
inline uint16_t U16(const uint8_t *b, uint32_t at) {
    uint16_t v;
    std::memcpy(&v, b + at, 2);
    return v;
}
inline const uint8_t *Part(const uint8_t *b, int n) { return b + 276 + 32 * n; }
// The text of a text operand (operand at 8 or 20 within the part).
inline std::string OperandText(const uint8_t *b, const uint8_t *operand) {
    return std::string(reinterpret_cast<const char *>(b + U32(operand, 4) + 1));
}

} // namespace fndtest
