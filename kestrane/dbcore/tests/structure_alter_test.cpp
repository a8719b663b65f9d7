// Structure changes made on a clone of the join and applied to the stored
// tables: added, deleted and modified fields keep the tables' data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/tests/structure_tables.h"
#include "kstrexpr/kstrexpr.h"

namespace {

using structure_test::Column;
using structure_test::Row;

struct Reported {
    int32_t status;
    std::string name;
};
std::vector<Reported> g_reports;
std::vector<AJoin *> g_fieldsChanged;

class StructureAlterTest : public structure_test::TablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TablesTest::SetUp());
        g_reports.clear();
        g_fieldsChanged.clear();
        StructureHooksTable() = StructureHooks{};
        StructureHooksTable().fieldsChanged = [](AJoin *join) { g_fieldsChanged.push_back(join); };
        StructureHooksTable().reportDbError = [](AJoin *, int32_t status, const char *name) {
            g_reports.push_back({status, name});
        };
        ASSERT_NO_FATAL_FAILURE(Create(
            "cust.dbf", {Column("ID", kFieldNumber, 8), Column("NAME", kFieldText, 20), Column("CITY", kFieldText, 20)},
            {{{"ID", "1"}, {"NAME", "Ames"}, {"CITY", "Oslo"}},
             {{"ID", "2"}, {"NAME", "Bell"}, {"CITY", "Rome"}},
             {{"ID", "3"}, {"NAME", "Cole"}, {"CITY", ""}}}));
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("cust.dbf"), 1);
    }
    void TearDown() override {
        StructureHooksTable() = StructureHooks{};
        TablesTest::TearDown();
    }
    static AFieldEntry Entry(const char *name, uint32_t type, int32_t width, int32_t decimals = -1) {
        AFieldEntry e{};
        e.desc = Column(name, type, width, decimals);
        return e;
    }
};

TEST_F(StructureAlterTest, AddedFieldAltersTheFileAndKeepsTheRows) {
    AJoin *clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    AFieldEntry phone = Entry("PHONE", kFieldText, 12);
    const FieldID id = JoinAddField(&phone, clone, 1);
    EXPECT_EQ(id, MakeFieldID(1, 4));
    EXPECT_TRUE(JoinGetField(clone, id)->flagByte & kFieldNewMark);
    // A name the table has already is refused and changes nothing.
    AFieldEntry twice = Entry("name", kFieldText, 5);
    EXPECT_EQ(JoinAddField(&twice, clone, 1), 0u);
    EXPECT_EQ(JoinGetFieldCount(clone, 1), 4);

    int32_t failures = -1;
    EXPECT_EQ(JoinApplyStructureChanges(join_, clone, &failures), join_);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(g_reports.empty());
    const AFieldEntry *e = JoinGetField(join_, MakeFieldID(1, 4));
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->desc.name, "PHONE");
    EXPECT_EQ(e->driverFieldNumber, 3);
    EXPECT_EQ(e->flagByte & kFieldNewMark, 0);

    std::vector<std::string> names;
    const std::vector<Row> rows = Read(Path("cust.dbf"), &names);
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "NAME", "CITY", "PHONE"}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("NAME"), "Ames");
    EXPECT_EQ(rows[1].at("CITY"), "Rome");
    EXPECT_EQ(rows[2].at("ID"), std::to_string(3.0));
    EXPECT_EQ(rows[2].at("PHONE"), "");
    // The join's own table reads the altered file.
    EXPECT_EQ(JoinGetTable(join_, 1)->recordCount, 3);
}

TEST_F(StructureAlterTest, DeletedAndModifiedFieldsKeepTheOtherIds) {
    // A link and a picture option on fields that survive, a calculated
    // field naming one of them.
    JoinGetField(join_, MakeFieldID(1, 3))->mapping = 77;
    AJoin *clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(JoinDeleteField(clone, MakeFieldID(1, 2)), 0);
    EXPECT_EQ(JoinDeleteField(clone, MakeFieldID(1, 2)), -1); // blank already
    AFieldEntry town = Entry("TOWN", kFieldText, 30);
    town.pictureOptions = const_cast<char *>("upper"); // copied, stays the caller's
    EXPECT_EQ(JoinModifyField(&town, clone, 1, MakeFieldID(1, 3), kModifyPicture), MakeFieldID(1, 3));
    EXPECT_TRUE(JoinGetField(clone, MakeFieldID(1, 3))->flagByte & kFieldChangeMark);
    // A field whose calculated kind changes: deleted and added anew, the IDs linked.
    CompiledExpressionRecord *formula = nullptr;
    ASSERT_EQ(JoinCompileExpression(clone, "ID * 2", 1, 0, &formula), 0);
    AFieldEntry twice = Entry("TWICE", kFieldNumber, 0);
    twice.calc = formula;
    const FieldID calc = JoinAddField(&twice, clone, 1);
    ASSERT_EQ(calc, MakeFieldID(kTableCalc, 1));
    EXPECT_EQ(twice.calc, nullptr); // taken over
    AFieldEntry plain = Entry("DOUBLE", kFieldNumber, 10, 2);
    const FieldID data = JoinModifyField(&plain, clone, 1, calc, 0);
    EXPECT_EQ(data, MakeFieldID(1, 4));
    EXPECT_EQ(JoinGetField(clone, calc)->mapping, data);
    EXPECT_EQ(JoinGetField(clone, data)->mapping, calc);
    EXPECT_EQ(JoinGetField(clone, calc)->desc.name[0], 0);

    ASSERT_EQ(JoinApplyStructureChanges(join_, clone, nullptr), join_);
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ(JoinGetField(join_, MakeFieldID(1, 2))->desc.name[0], 0); // blank, the number kept
    const AFieldEntry *t = JoinGetField(join_, MakeFieldID(1, 3));
    EXPECT_STREQ(t->desc.name, "TOWN");
    EXPECT_EQ(t->desc.width, 30);
    EXPECT_EQ(t->mapping, 77u);
    EXPECT_STREQ(GetFieldPictureOptions(join_, MakeFieldID(1, 3)), "upper");
    EXPECT_STREQ(JoinGetField(join_, MakeFieldID(1, 4))->desc.name, "DOUBLE");

    // A second change that leaves the stored table alone: the entries
    // still read their own value slots (the blank entry has none).
    clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    AFieldEntry lower = Entry("TOWN", kFieldText, 30);
    lower.pictureOptions = const_cast<char *>("lower");
    ASSERT_EQ(JoinModifyField(&lower, clone, 1, MakeFieldID(1, 3), kModifyPicture), MakeFieldID(1, 3));
    JoinGetField(clone, MakeFieldID(1, 3))->flagByte &= static_cast<uint8_t>(~kFieldChangeMark);
    ASSERT_EQ(JoinApplyStructureChanges(join_, clone, nullptr), join_);
    EXPECT_STREQ(GetFieldPictureOptions(join_, MakeFieldID(1, 3)), "lower");
    ATableDescriptor *table = JoinGetTable(join_, 1);
    int32_t got = 1;
    ASSERT_EQ(XReadFirst(table->handle, 0, &got, table->recordSize, table->buffer), 0);
    const auto *city = static_cast<const char *>(DataBuffGetValuePtr(&table->fields[2].desc, table->buffer));
    ASSERT_NE(city, nullptr);
    EXPECT_STREQ(city, "Oslo");

    std::vector<std::string> names;
    const std::vector<Row> rows = Read(Path("cust.dbf"), &names);
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "TOWN", "DOUBLE"}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("TOWN"), "Oslo"); // the renamed field kept its values
    EXPECT_EQ(rows[1].at("TOWN"), "Rome");
    EXPECT_EQ(rows[1].at("ID"), std::to_string(2.0));
}

TEST_F(StructureAlterTest, CalculatedAndVariableFieldsCarryOver) {
    AJoin *clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    clone->flags |= kJoinFlagFieldOrder; // the field order mode travels, both its bits
    CompiledExpressionRecord *formula = nullptr;
    ASSERT_EQ(JoinCompileExpression(clone, "ID + 100", 1, 0, &formula), 0);
    AFieldEntry label{};
    std::strcpy(label.desc.name, "LABEL");
    label.calc = formula;
    ASSERT_EQ(JoinAddField(&label, clone, 1), MakeFieldID(kTableCalc, 1));
    AFieldEntry counter{};
    std::strcpy(counter.desc.name, "Counter");
    counter.variableDefinition = AllocTaggedString(kFieldNumber, "5");
    ASSERT_EQ(JoinAddField(&counter, clone, 1), MakeFieldID(kTableVars, 1));
    // A variable whose definition cannot be one (memo) is refused.
    AFieldEntry memo{};
    std::strcpy(memo.desc.name, "Notes");
    memo.variableDefinition = AllocTaggedString(0xFF, "");
    EXPECT_EQ(JoinAddField(&memo, clone, 1), 0u);
    dfreeGFixed(memo.variableDefinition);
    // Same kind: changed in place, the parts the mask names taken over.
    CompiledExpressionRecord *other = nullptr;
    ASSERT_EQ(JoinCompileExpression(clone, "ID * 3", 1, 0, &other), 0);
    AFieldEntry relabel{};
    std::strcpy(relabel.desc.name, "Thrice");
    relabel.calc = other;
    EXPECT_EQ(JoinModifyField(&relabel, clone, 1, MakeFieldID(kTableCalc, 1), kModifyFormula),
              MakeFieldID(kTableCalc, 1));
    AFieldEntry text{};
    std::strcpy(text.desc.name, "Counter");
    text.variableDefinition = AllocTaggedString(kFieldText, "abc");
    EXPECT_EQ(JoinModifyField(&text, clone, 1, MakeFieldID(kTableVars, 1), kModifyVariable),
              MakeFieldID(kTableVars, 1));
    EXPECT_EQ(JoinModifyField(&text, clone, 1, MakeFieldID(kTableVars, 7), kModifyVariable), 0u);

    ASSERT_EQ(JoinApplyStructureChanges(join_, clone, nullptr), join_);
    EXPECT_EQ(join_->flags & kJoinFlagFieldOrder, kJoinFlagFieldOrder);
    char formulaText[64];
    ASSERT_EQ(JoinCalcFieldText(join_, MakeFieldID(kTableCalc, 1), formulaText, sizeof formulaText), 0);
    EXPECT_NE(std::string(formulaText).find("3"), std::string::npos);
    EXPECT_STREQ(JoinGetField(join_, MakeFieldID(kTableCalc, 1))->desc.name, "Thrice");
    EXPECT_EQ(JoinGetFieldType(join_, MakeFieldID(kTableVars, 1)), kFieldText);
    EXPECT_STREQ(JoinGetVariableDefinition(join_, MakeFieldID(kTableVars, 1)) + 1, "abc");
}

TEST_F(StructureAlterTest, RefusedAlterIsReportedAndTheTableStaysUsable) {
    // The table is open read-only: the driver refuses to alter it.
    ATableDescriptor *t = JoinGetTable(join_, 1);
    XCloseTable(t->handle);
    t->handle = nullptr;
    t->readOnly = true;
    ASSERT_EQ(JoinOpenTable(join_, 1, 0, nullptr), 0);
    AJoin *clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(JoinDeleteField(clone, MakeFieldID(1, 1)), 0);
    AFieldEntry phone = Entry("PHONE", kFieldText, 12);
    ASSERT_NE(JoinAddField(&phone, clone, 1), 0u);

    int32_t failures = 0;
    ASSERT_EQ(JoinApplyStructureChanges(join_, clone, &failures), join_);
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].status, kAlterFailed);
    EXPECT_EQ(g_reports[0].name, "cust.dbf");
    // The join keeps the table as it was, open, and the file is unchanged.
    EXPECT_EQ(JoinGetFieldCount(join_, 1), 3);
    EXPECT_STREQ(JoinGetField(join_, MakeFieldID(1, 1))->desc.name, "ID");
    ASSERT_NE(t->handle, nullptr);
    int32_t count = 0;
    EXPECT_EQ(XRecordCount(t->handle, &count, 1), 0);
    EXPECT_EQ(count, 3);
    std::vector<std::string> names;
    EXPECT_EQ(Read(Path("cust.dbf"), &names).size(), 3u);
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "NAME", "CITY"}));
}

TEST_F(StructureAlterTest, SharedFilesLinksAndTemporarySets) {
    ASSERT_NO_FATAL_FAILURE(Create("ord.dbf", {Column("ID", kFieldNumber, 8), Column("CUSTID", kFieldNumber, 8)},
                                   {{{"ID", "10"}, {"CUSTID", "1"}}}));
    ASSERT_EQ(AddTable("ord.dbf"), 2);
    ASSERT_EQ(AddTable("cust.dbf"), 3); // a second use of the customers' file
    JoinGetTable(join_, 3)->aliasWord = static_cast<uint16_t>(1 << 8);
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 2), 0, 0), nullptr);

    // Nothing is altered while a temporary table set is in force.
    ASSERT_EQ(BeginTemporaryTableSet(join_, 1, 0), 0);
    AJoin *clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    AFieldEntry phone = Entry("PHONE", kFieldText, 12);
    ASSERT_EQ(JoinAddField(&phone, clone, 1), MakeFieldID(1, 4));
    int32_t failures = 0;
    JoinApplyStructureChanges(join_, clone, &failures);
    EXPECT_EQ(failures, 3);
    EXPECT_TRUE(g_fieldsChanged.empty()) << "nothing changed: the finds are left alone";
    ASSERT_EQ(EndTemporaryTableSet(join_), 0);
    EXPECT_EQ(JoinGetFieldCount(join_, 1), 3);

    // A field added to a table is added to every table of its file; a
    // deleted link field takes its link along.
    clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    phone = Entry("PHONE", kFieldText, 12);
    ASSERT_EQ(JoinAddField(&phone, clone, 1), MakeFieldID(1, 4));
    EXPECT_STREQ(JoinGetField(clone, MakeFieldID(3, 4))->desc.name, "PHONE");
    ASSERT_EQ(JoinDeleteField(clone, MakeFieldID(2, 2)), 0);
    g_reports.clear();
    ASSERT_EQ(JoinApplyStructureChanges(join_, clone, &failures), join_);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ(g_fieldsChanged, std::vector<AJoin *>{join_}) << "told once, with the fields in place";
    EXPECT_EQ(JoinLinkCount(join_), 0);
    const ATableDescriptor *second = JoinGetTable(join_, 3);
    ASSERT_NE(second->handle, nullptr);
    ASSERT_EQ(second->fieldCount, 4);
    EXPECT_EQ(JoinGetDriverFieldNumber(join_, MakeFieldID(3, 4)), 3);
    std::vector<std::string> names;
    EXPECT_EQ(Read(Path("ord.dbf"), &names).size(), 1u);
    EXPECT_EQ(names, (std::vector<std::string>{"ID"}));
}

TEST_F(StructureAlterTest, FieldRecordsForWritingATable) {
    std::vector<uint8_t> records;
    ASSERT_EQ(PrepareTableFields(join_, 1, 0, &records), 0);
    ASSERT_EQ(records.size(), 3 * kTableWriteFieldSize);
    FieldDescriptor d{};
    DecodeFieldDescriptor(records.data() + kTableWriteFieldSize, &d);
    EXPECT_STREQ(d.name, "NAME");
    EXPECT_EQ(d.width, 20);
    EXPECT_EQ(kst::LoadLE32(records.data() + kKeepMarkOffset), kKeepYes); // windowless: every field kept

    // The dialog drops NAME, adds a field and leaves a torn record behind.
    StructureHooksTable().tableFieldsDialog = [](AJoin *, TableID, std::vector<uint8_t> *r) {
        EXPECT_EQ(kst::LoadLE32(r->data() + kKeepMarkOffset), kKeepShow);
        kst::StoreLE32(r->data() + kTableWriteFieldSize + kKeepMarkOffset, kKeepNo);
        uint8_t added[kTableWriteFieldSize];
        EncodeFieldDescriptor(Column("NOTE", kFieldText, 40), added);
        kst::StoreLE32(added + kKeepMarkOffset, kKeepNew);
        r->insert(r->end(), added, added + sizeof added);
        r->push_back(1);
        return true;
    };
    ASSERT_EQ(PrepareTableFields(join_, 1, kPrepareAskUser, &records), 0);
    ASSERT_EQ(records.size(), 3 * kTableWriteFieldSize);
    DecodeFieldDescriptor(records.data() + kTableWriteFieldSize, &d);
    EXPECT_STREQ(d.name, "CITY");
    EXPECT_EQ(kst::LoadLE32(records.data() + 2 * kTableWriteFieldSize + kKeepMarkOffset), kKeepNew);

    StructureHooksTable().tableFieldsDialog = [](AJoin *, TableID, std::vector<uint8_t> *) { return false; };
    EXPECT_EQ(PrepareTableFields(join_, 1, kPrepareAskUser, &records), kDbDeclined);
    EXPECT_EQ(PrepareTableFields(join_, kTableCalc, 0, &records), -1);
}

} // namespace
