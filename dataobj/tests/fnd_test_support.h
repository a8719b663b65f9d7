// Shared set-up of the find tests: a started library and a query context
// with two linked test tables whose fields are given directly.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zvsqry01/find.h"
#include "zvsqry01/join.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace fndtest {

inline FieldDescriptor Field(const char *name, uint32_t type, int32_t width = 0) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = type;
    d.width = width;
    d.decimals = type == kFieldNumber ? 2 : -1;
    return d;
}

// Table 1 People: Id (number), Name (text 30), City (text 20), Born (date),
// Notes (memo), Active (true/false). Table 2 Visits: PersonId (number),
// Place (text 20), linked People.Id = Visits.PersonId.
class FindTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvqr1cen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
        ASSERT_EQ(XInit(&drivers_, &count_, nullptr, nullptr, &host_, &intl_, &locale_, "EN", user_, pass_), 0);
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
        XExit();
    }
    void Table(TableID id, const char *path, const std::vector<FieldDescriptor> &fields) {
        ATableDescriptor *t = JoinGetTable(join_, id);
        ASSERT_NE(t, nullptr);
        std::strcpy(t->path, path);
        JoinMakeTableName(join_, id);
        ASSERT_EQ(JoinSetTableFields(t, fields.data(), static_cast<int32_t>(fields.size())), 1);
        ASSERT_EQ(JoinAllocRecordBuffers(t), 1);
    }

    DriverInfo *drivers_ = nullptr;
    int32_t count_ = 0;
    HostServices host_{};
    uint8_t *intl_ = nullptr;
    ExprLocale *locale_ = nullptr;
    char user_[64] = "", pass_[64] = "";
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
