#include "kestrane/hqform/template_fields.h"

#include <gtest/gtest.h>

#include "kestrane/dbcore/tests/library_fixture.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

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

namespace {

class AddTemplateFieldsTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override { StartLibrary(); }
    void TearDown() override { StopLibrary(); }
};

// The named fields of a table as "name:type:width:decimals " each.
std::string FieldsOf(const ATableDescriptor *t) {
    std::string seen;
    for (uint16_t k = 0; k < t->fieldCount; ++k) {
        const FieldDescriptor &d = t->fields[k].desc;
        if (d.name[0])
            seen += std::string(d.name) + ":" + std::to_string(d.type) + ":" + std::to_string(d.width) + ":" +
                    std::to_string(d.decimals) + " ";
    }
    return seen;
}

// Through the built-in driver's name rules: earlier fields go, each line's
// type letter picks the type, a letter outside the list keeps the type
// before it, and a name the driver takes in quotes keeps its blank.
TEST_F(AddTemplateFieldsTest, ReplacesTheTableFields) {
    AJoin *join = JoinCreate("template", 0);
    ASSERT_NE(join, nullptr);
    FieldDescriptor old{};
    std::strcpy(old.name, "Old");
    old.type = kFieldText;
    ASSERT_EQ(JoinSetTableFields(JoinGetTable(join, 1), &old, 1), 1);
    std::vector<char> text(256, '\0');
    const char lines[] =
        "FIELD \"Amount\", N, 10, 2\nFIELD \"Remarks\", m\nFIELD \"Odd\", X\nFIELD \"Unit price\", S, 8\n\n";
    std::memcpy(text.data(), lines, sizeof lines - 1);
    PrepareTemplateText(text.data(), sizeof lines - 1);
    ATemplateEntry entry{};
    entry.fieldLines = text.data();
    EXPECT_EQ(AddTemplateFields(join, 1, &entry), 1);
    const std::string seen = FieldsOf(JoinGetTable(join, 1));
    EXPECT_EQ(seen, "Amount:0:10:2 Remarks:4:0:-1 Odd:4:0:-1 Unit price:1:8:-1 ");
    JoinFree(join, 1);
}

// A driver that cannot create memo-stored fields (the memory driver under
// its switch) gets text fields of 10 for the memo and picture lines.
TEST_F(AddTemplateFieldsTest, MemoAndPictureBecomeTextWhereTheDriverCannotMakeThem) {
    StopLibrary();
    setenv("DBTMEM_NO_MEMO", "1", 1);
    ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbtmem.so"}));
    int32_t memory = -1;
    for (int32_t i = 0; i < count_; ++i)
        if (drivers_[i].kind == 301)
            memory = i;
    ASSERT_GE(memory, 0);
    AJoin *join = JoinCreate("template", 0);
    ASSERT_NE(join, nullptr);
    JoinGetTable(join, 1)->driverIndex = memory;
    std::vector<char> text(256, '\0');
    const char lines[] = "FIELD \"Remarks\", m\nFIELD \"Photo\", P\nFIELD \"Name\", S, 20\n\n";
    std::memcpy(text.data(), lines, sizeof lines - 1);
    PrepareTemplateText(text.data(), sizeof lines - 1);
    ATemplateEntry entry{};
    entry.fieldLines = text.data();
    EXPECT_EQ(AddTemplateFields(join, 1, &entry), 1);
    unsetenv("DBTMEM_NO_MEMO");
    const std::string seen = FieldsOf(JoinGetTable(join, 1));
    EXPECT_EQ(seen, "Remarks:1:10:-1 Photo:1:10:-1 Name:1:20:-1 ");
    JoinFree(join, 1);
}

} // namespace
