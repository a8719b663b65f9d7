// The field-definition dialog over a table of the in-memory test driver,
// which reports key fields and, with DBTMEM_NO_MEMO set, can neither make
// memo and picture fields nor change a field into one: key fields refuse
// type, length and decimal changes and deletion, and a type the driver
// cannot make is refused in either mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>

#include "kestrane/hqform/tests/field_definition_fixture.h"

namespace fielddef_test {

constexpr uint32_t kKindMemory = 301;
constexpr int32_t kPropertyKeys = 1005; // the driver's key-field mask

class DriverChecksTest : public FieldDefinitionTest {
  protected:
    void SetUp() override {
        setenv("DBTMEM_NO_MEMO", "1", 1);
        ASSERT_NO_FATAL_FAILURE(StartDialogs(true));
        ASSERT_TRUE(testkit::CopyFromBuild("KSTMPLEN.DAT"));
        memory_ = FindDriverByType(kKindMemory);
        ASSERT_GE(memory_, 0);
        // The memory driver describes no sizes: it takes the dBASE driver's,
        // and offers pictures besides.
        std::copy(std::begin(drivers_[driver_].types), std::end(drivers_[driver_].types), drivers_[memory_].types);
        drivers_[memory_].types[kFieldMemo2].supported = 1;
        const FieldDescriptor fields[] = {structure_test::Column("NAME", kFieldText, 20),
                                          structure_test::Column("PRICE", kFieldNumber, 8, 2),
                                          structure_test::Column("QTY", kFieldNumber, 5)};
        OpenOptions o{};
        TableHandle *t = nullptr;
        ASSERT_EQ(XCreateTable(memory_, nullptr, Path("goods").c_str(), 3, fields, &t, &o), 0);
        // NAME and PRICE are keys.
        ASSERT_EQ(XSetTableProperty(t, kPropertyKeys, 0b011), 0);
        XCloseTable(t);
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        const TableID id = JoinAddTableDefinition(join_, Path("goods").c_str(), "", memory_, kKindMemory, nullptr, 0);
        ASSERT_EQ(id, 1);
        ASSERT_EQ(JoinOpenTable(join_, id, 0, nullptr), 0);
    }
    void TearDown() override {
        FieldDefinitionTest::TearDown();
        unsetenv("DBTMEM_NO_MEMO");
    }
    // The dialog over a fresh clone, existing mode or new-database mode.
    FieldID Run(bool newDatabase) {
        if (clone_)
            JoinFree(clone_, 1);
        clone_ = JoinClone(join_, 1, 0);
        EXPECT_NE(clone_, nullptr);
        FieldID field = 0;
        char templateText[kTemplateTextRoom] = {};
        moved_.clear();
        return newDatabase ? RunFieldDefinitionDialogOn(clone_, &field, 1, kFieldDefNewDatabase, nullptr, 1,
                                                        templateText, &moved_)
                           : RunFieldDefinitionDialogOn(clone_, &field, 1, 0, join_, 0, nullptr, &moved_);
    }
    const FieldDescriptor *CloneField(const char *name) const {
        const FieldID id = JoinFindFieldByName(clone_, name, 1);
        const AFieldEntry *entry = id ? JoinGetField(clone_, id) : nullptr;
        return entry ? &entry->desc : nullptr;
    }

    int32_t memory_ = -1;
};

TEST_F(DriverChecksTest, KeyFieldsRefuseTypeLengthAndDecimalChangesAndDeletion) {
    struct Case {
        const char *what;
        int32_t row;
        std::function<void()> act;
        const char *message;
    } cases[] = {
        {"type", 1, [] { ChooseType("Text"); }, "The type of a key field cannot be changed."},
        {"length", 0, [] { Edit(kColSize, "8"); }, "A key field cannot be made shorter."},
        {"decimals", 1, [] { Edit(kColSize, "8.1"); }, "A key field cannot lose decimals."},
        {"delete", 0, [] { Press(kDefDelete); }, "A key field cannot be deleted."},
    };
    for (const Case &c : cases) {
        Boxes().clear();
        testkit::Respond(c.what, [this, &c] {
            MoveTo(kColName, c.row);
            c.act();
            MoveTo(kColName, 2); // leaving the row commits it
            ASSERT_EQ(Boxes().size(), 1u) << c.what << ::testing::PrintToString(Boxes());
            EXPECT_EQ(Boxes()[0], c.message) << c.what;
            // The clone keeps the stored field as it was.
            const FieldDescriptor *name = CloneField("NAME");
            const FieldDescriptor *price = CloneField("PRICE");
            ASSERT_NE(name, nullptr) << c.what;
            ASSERT_NE(price, nullptr) << c.what;
            EXPECT_EQ(name->width, 20) << c.what;
            EXPECT_EQ(price->type, uint32_t(kFieldNumber)) << c.what;
            EXPECT_EQ(price->decimals, 2) << c.what;
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(Run(false), 0u) << c.what;
    }
    // A field that is no key changes without a word from the driver.
    Boxes().clear();
    testkit::Respond("QTY shortened", [this] {
        MoveTo(kColName, 2);
        Edit(kColSize, "3");
        MoveTo(kColName, 0);
        EXPECT_EQ(Boxes().size(), 1u); // only the question about stored data
        ASSERT_NE(CloneField("QTY"), nullptr);
        EXPECT_EQ(CloneField("QTY")->width, 3);
        testkit::PressButton(IDCANCEL);
    });
    Answers() = {IDOK};
    EXPECT_EQ(Run(false), 0u);
}

TEST_F(DriverChecksTest, ATypeTheDriverCannotMakeIsRefusedInEitherMode) {
    for (const bool newDatabase : {true, false}) {
        Boxes().clear();
        testkit::Respond(newDatabase ? "new database" : "existing table", [newDatabase] {
            // A new row in the new-database mode, the stored QTY otherwise.
            const int32_t row = newDatabase ? Rows() - 1 : 2;
            MoveTo(kColName, row);
            if (newDatabase)
                Edit(kColName, "NOTES");
            const std::string before = CellText(kColType, row);
            for (const char *type : {"Memo", "Picture"}) {
                Boxes().clear();
                ChooseType(type);
                ASSERT_EQ(Boxes().size(), 1u) << type;
                EXPECT_EQ(Boxes()[0], std::string("This table cannot hold ") + type + " fields.");
                EXPECT_EQ(CellText(kColType, row), before) << type;
            }
            // A type the driver makes is taken.
            Boxes().clear();
            ChooseType("Date");
            EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
            EXPECT_EQ(CellText(kColType, row), "Date");
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(Run(newDatabase), 0u);
    }
}

} // namespace fielddef_test
