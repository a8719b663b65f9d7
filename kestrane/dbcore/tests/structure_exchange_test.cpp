// Exports of the found set and imports of records run from a stored
// specification.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_changes.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/tests/structure_tables.h"
#include "kstrexpr/kstrexpr.h"

namespace {

using structure_test::Column;
using structure_test::Row;

std::vector<int32_t> g_reported;
int g_dialogs = 0;
int g_steps = 0;
int g_cancelAt = 0; // the gauge step at which the user cancels (0: never)

class StructureExchangeTest : public structure_test::TablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TablesTest::SetUp());
        g_reported.clear();
        g_dialogs = 0;
        g_steps = 0;
        g_cancelAt = 0;
        JoinHooks().services.progressBegin = [] { return 0; };
        JoinHooks().services.progressStep = [](int32_t) { return ++g_steps == g_cancelAt ? 1 : 0; };
        StructureHooksTable() = StructureHooks{};
        StructureHooksTable().reportDbError = [](AJoin *, int32_t status, const char *) {
            g_reported.push_back(status);
        };
        ASSERT_NO_FATAL_FAILURE(Create(
            "cust.dbf", {Column("ID", kFieldNumber, 8), Column("NAME", kFieldText, 20), Column("CITY", kFieldText, 20)},
            {{{"ID", "1"}, {"NAME", "Ames"}, {"CITY", "Oslo"}}, {{"ID", "2"}, {"NAME", "Bell"}, {"CITY", "Rome"}}}));
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("cust.dbf"), 1);
    }
    // An import of file into table 1 in mode: its first field into NAME,
    // marked as the key, its second into CITY.
    AImportSpec KeyedImport(const char *file, uint32_t mode) {
        AImportSpec spec;
        spec.sourceDriver = driver_;
        spec.sourceName = Path(file);
        spec.targetTable = 1;
        spec.mode = mode;
        spec.rows = {{MakeFieldID(1, 1), MakeFieldID(1, 2), kFieldMapKey}, {MakeFieldID(1, 2), MakeFieldID(1, 3)}};
        return spec;
    }
    void TearDown() override {
        StructureHooksTable() = StructureHooks{};
        JoinHooks().services.progressBegin = nullptr;
        JoinHooks().services.progressStep = nullptr;
        TablesTest::TearDown();
    }
};

TEST_F(StructureExchangeTest, ExportWritesTheChosenFieldsIntoANewTable) {
    AExportSpec spec;
    spec.targetDriver = FindDriverByType(4); // delimited text
    ASSERT_GE(spec.targetDriver, 0);
    spec.targetName = Path("out.txt");
    spec.delimited.separator = ';';
    spec.currentTable = 1;
    spec.rows = {{MakeFieldID(1, 2), kFieldNone}, {MakeFieldID(1, 1), kFieldNone}};
    ASSERT_EQ(ExportFoundSet(join_, &spec, 1), 1);
    EXPECT_TRUE(g_reported.empty());
    std::ifstream in(Path("out.txt"));
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> lines;
    for (std::string line; std::getline(all, line);)
        if (!line.empty() && line != "\r")
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << all.str();
    EXPECT_EQ(lines[0].find("Ames"), 1u); // quoted text first, then the separator and the number
    EXPECT_NE(lines[0].find(";1"), std::string::npos);
    EXPECT_NE(lines[1].find("Bell"), std::string::npos);

    // A calculated field cannot be copied as stored: the whole export is
    // refused and leaves nothing behind.
    CompiledExpressionRecord *formula = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "ID + 1", 1, 0, &formula), 0);
    const FieldID calc = JoinAddCalculatedField(join_, "Next", formula, 0, 0);
    ASSERT_NE(calc, 0u);
    spec.targetName = Path("calc.txt");
    spec.rows = {{MakeFieldID(1, 2), kFieldNone}, {calc, kFieldNone}};
    EXPECT_EQ(ExportFoundSet(join_, &spec, 1), 0);
    EXPECT_EQ(g_reported.size(), 1u);
    EXPECT_FALSE(Exists(Path("calc.txt")));

    // Without a stored run: the dialog's (none here: 0).
    EXPECT_EQ(ExportFoundSet(join_, &spec, 0), 0);
    StructureHooksTable().exportDialog = [](AJoin *, AExportSpec *) { return ++g_dialogs; };
    EXPECT_EQ(ExportFoundSet(join_, nullptr, 1), 1);
    EXPECT_EQ(g_dialogs, 1);
}

TEST_F(StructureExchangeTest, ImportAddsRecordsThroughTheRows) {
    ASSERT_NO_FATAL_FAILURE(Create("new.dbf", {Column("LABEL", kFieldText, 30), Column("CODE", kFieldText, 6)},
                                   {{{"LABEL", "Cole"}, {"CODE", "42"}}, {{"LABEL", "Dunn"}, {"CODE", "x7"}}}));
    AImportSpec spec;
    spec.sourceDriver = driver_;
    spec.sourceName = Path("new.dbf");
    spec.targetTable = 1;
    // Source field 2 (text) into ID (a number), source field 1 into NAME.
    spec.rows = {{MakeFieldID(1, 2), MakeFieldID(1, 1)}, {MakeFieldID(1, 1), MakeFieldID(1, 2)}};
    ASSERT_EQ(ImportRecords(join_, &spec, 0), 1);
    EXPECT_TRUE(g_reported.empty());
    EXPECT_EQ(JoinGetTable(join_, 1)->recordCount, 4);
    const std::vector<Row> rows = Read(Path("cust.dbf"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].at("NAME"), "Cole");
    EXPECT_EQ(rows[2].at("ID"), std::to_string(42.0));
    EXPECT_EQ(rows[2].at("CITY"), "");
    EXPECT_EQ(rows[3].at("NAME"), "Dunn");
    EXPECT_EQ(rows[3].at("ID"), ""); // not a number: blank, the rest kept

    // Rows naming a source field beyond the file, or a mode no import has,
    // are refused without a change.
    spec.rows = {{MakeFieldID(1, 9), MakeFieldID(1, 1)}};
    EXPECT_EQ(ImportRecords(join_, &spec, 0), 0);
    spec.rows.clear();
    spec.mode = 3;
    EXPECT_EQ(ImportRecords(join_, &spec, 0), 0);
    EXPECT_EQ(g_reported.size(), 2u);
    EXPECT_EQ(Read(Path("cust.dbf")).size(), 4u);

    // Without rows, fields of the same name.
    ASSERT_NO_FATAL_FAILURE(Create("more.dbf", {Column("NAME", kFieldText, 20), Column("ID", kFieldNumber, 8)},
                                   {{{"NAME", "Eve"}, {"ID", "5"}}}));
    spec.mode = kImportAdd;
    spec.sourceName = Path("more.dbf");
    ASSERT_EQ(ImportRecords(join_, &spec, 0), 1);
    const std::vector<Row> after = Read(Path("cust.dbf"));
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[4].at("NAME"), "Eve");
    EXPECT_EQ(after[4].at("ID"), std::to_string(5.0));
}

// Updating imports match on the key rows: mode 2 changes only the records
// whose key the source holds (every one of them), mode 4 adds the rest.
TEST_F(StructureExchangeTest, UpdateImportsMatchOnTheKey) {
    ASSERT_NO_FATAL_FAILURE(Create("upd.dbf", {Column("NAME", kFieldText, 20), Column("CITY", kFieldText, 20)},
                                   {{{"NAME", "Bell"}, {"CITY", "Paris"}},
                                    {{"NAME", "Cole"}, {"CITY", "Lima"}},
                                    {{"NAME", ""}, {"CITY", "Nowhere"}}}));
    // A second Bell in the target: both are updated.
    AImportSpec add;
    add.sourceDriver = driver_;
    add.sourceName = Path("upd.dbf");
    add.targetTable = 1;
    add.rows = {{MakeFieldID(1, 1), MakeFieldID(1, 2)}};
    ASSERT_NO_FATAL_FAILURE(Create("bell.dbf", {Column("NAME", kFieldText, 20)}, {{{"NAME", "Bell"}}}));
    add.sourceName = Path("bell.dbf");
    ASSERT_EQ(ImportRecords(join_, &add, 0), 1);
    ASSERT_EQ(Read(Path("cust.dbf")).size(), 3u);

    AImportSpec spec = KeyedImport("upd.dbf", kImportUpdate);
    ASSERT_EQ(ImportRecords(join_, &spec, 0), 1);
    EXPECT_TRUE(g_reported.empty());
    std::vector<Row> rows = Read(Path("cust.dbf"));
    ASSERT_EQ(rows.size(), 3u); // Cole and the blank key are not added
    EXPECT_EQ(rows[0].at("CITY"), "Oslo");
    EXPECT_EQ(rows[1].at("CITY"), "Paris");
    EXPECT_EQ(rows[1].at("ID"), std::to_string(2.0)); // fields not imported stay
    EXPECT_EQ(rows[2].at("NAME"), "Bell");
    EXPECT_EQ(rows[2].at("CITY"), "Paris");

    spec.mode = kImportUpdateAdd;
    ASSERT_EQ(ImportRecords(join_, &spec, 0), 1);
    rows = Read(Path("cust.dbf"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3].at("NAME"), "Cole");
    EXPECT_EQ(rows[3].at("CITY"), "Lima");
    EXPECT_EQ(rows[4].at("CITY"), "Nowhere"); // a blank key matches nothing
    EXPECT_EQ(JoinGetTable(join_, 1)->recordCount, 5);

    // Without a key row an update is refused and changes nothing.
    spec.rows[0].flags = 0;
    EXPECT_EQ(ImportRecords(join_, &spec, 0), 0);
    EXPECT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(Read(Path("cust.dbf")).size(), 5u);
}

// An import cancelled part-way takes back what it did: the records it
// added go again and the records it updated get their old values back.
TEST_F(StructureExchangeTest, AnImportCancelledPartWayLeavesTheTableAsItWas) {
    ASSERT_NO_FATAL_FAILURE(Create("src.dbf", {Column("NAME", kFieldText, 20), Column("CITY", kFieldText, 20)},
                                   {{{"NAME", "Bell"}, {"CITY", "Paris"}},
                                    {{"NAME", "Ames"}, {"CITY", "Lima"}},
                                    {{"NAME", "Cole"}, {"CITY", "Kiev"}}}));
    const std::vector<Row> before = Read(Path("cust.dbf"));
    ASSERT_EQ(before.size(), 2u);
    struct Case {
        uint32_t mode;
        int cancelAt;
    };
    for (const Case c : {Case{kImportAdd, 3}, Case{kImportUpdate, 3}, Case{kImportUpdateAdd, 3}}) {
        SCOPED_TRACE(c.mode);
        g_steps = 0;
        g_cancelAt = c.cancelAt;
        AImportSpec spec = KeyedImport("src.dbf", c.mode);
        EXPECT_EQ(ImportRecords(join_, &spec, 0), 0);
        EXPECT_EQ(g_steps, c.cancelAt);  // the two records before were written
        EXPECT_TRUE(g_reported.empty()); // a cancel is no failure to report
        const std::vector<Row> rows = Read(Path("cust.dbf"));
        ASSERT_EQ(rows.size(), before.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], before[i]) << i;
        EXPECT_EQ(JoinGetTable(join_, 1)->recordCount, 2);
    }
    // Left alone, the same import goes through.
    g_cancelAt = 0;
    AImportSpec spec = KeyedImport("src.dbf", kImportUpdateAdd);
    ASSERT_EQ(ImportRecords(join_, &spec, 0), 1);
    const std::vector<Row> rows = Read(Path("cust.dbf"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("CITY"), "Lima");
    EXPECT_EQ(rows[1].at("CITY"), "Paris");
    EXPECT_EQ(rows[2].at("NAME"), "Cole");
}

// A delimited text file whose first line names its fields is imported by
// those names.
TEST_F(StructureExchangeTest, ADelimitedFileIsImportedByItsNames) {
    {
        std::ofstream out(Path("in.txt"), std::ios::binary);
        out << "CITY;NAME\r\nBergen;Dahl\r\nTurin;Eide\r\n";
    }
    AImportSpec spec;
    spec.sourceDriver = FindDriverByType(4); // delimited text
    ASSERT_GE(spec.sourceDriver, 0);
    spec.sourceName = Path("in.txt");
    spec.targetTable = 1;
    spec.delimited.separator = ';';
    spec.delimited.option = 1; // the first line holds the names
    ASSERT_EQ(ImportRecords(join_, &spec, 0), 1);
    EXPECT_TRUE(g_reported.empty());
    const std::vector<Row> rows = Read(Path("cust.dbf"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].at("NAME"), "Dahl");
    EXPECT_EQ(rows[2].at("CITY"), "Bergen");
    EXPECT_EQ(rows[3].at("NAME"), "Eide");
}

// A delimited file (a spreadsheet's CSV export, no line of names) brings
// every value into a table of dates, true/false and memo fields: dates in
// the user's order, the usual true/false words, memo text. A value that
// fits no field is asked about at the first one: stopping leaves the table
// as it was, going on leaves such values blank and tells how many.
TEST_F(StructureExchangeTest, ADelimitedFileKeepsDatesTruthsAndMemos) {
    ASSERT_NO_FATAL_FAILURE(
        Create("people.dbf",
               {Column("ID", kFieldNumber, 8), Column("NAME", kFieldText, 20), Column("SINCE", kFieldDate, 8),
                Column("ACTIVE", kFieldBool, 1), Column("NOTES", kFieldMemo, 10)},
               {}));
    const TableID people = AddTable("people.dbf");
    auto importFile = [&](const char *text) {
        {
            std::ofstream out(Path("in.csv"), std::ios::binary | std::ios::trunc);
            out << text;
        }
        AImportSpec spec;
        spec.sourceDriver = FindDriverByType(4); // delimited text
        spec.sourceName = Path("in.csv");
        spec.targetTable = people;
        spec.delimited.separator = ',';
        for (uint16_t f = 1; f <= 5; ++f)
            spec.rows.push_back({MakeFieldID(1, f), MakeFieldID(people, f)});
        return ImportRecords(join_, &spec, 0);
    };
    static std::vector<std::string> asked, told;
    static bool stop = false;
    asked.clear();
    told.clear();
    StructureHooksTable().stopAtUnconverted = [](AJoin *, const UnconvertedValues &v) {
        asked.push_back(std::to_string(v.firstRecord) + " " + v.field + " " + v.text);
        return stop;
    };
    StructureHooksTable().unconvertedLeftBlank = [](AJoin *, const UnconvertedValues &v) {
        told.push_back(std::to_string(v.count) + " " + std::to_string(v.firstRecord) + " " + v.field);
    };
    ASSERT_EQ(importFile("3004,Nash,4/2/2024,T,Pays late\r\n3005,Ames,12/31/1999,no,\"Two, lines\"\r\n"
                         "3006,Cole,,Yes,\r\n3007,Dahl,1/15/2001,0,x\r\n"),
              1);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(told.empty());
    std::vector<Row> rows = Read(Path("people.dbf"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].at("ID"), std::to_string(3004.0));
    EXPECT_EQ(rows[0].at("SINCE"), std::to_string(toDate(2024, 4, 2)));
    EXPECT_EQ(rows[0].at("ACTIVE"), "true");
    EXPECT_EQ(rows[0].at("NOTES"), "Pays late");
    EXPECT_EQ(rows[1].at("SINCE"), std::to_string(toDate(1999, 12, 31)));
    EXPECT_EQ(rows[1].at("ACTIVE"), "false");
    EXPECT_EQ(rows[1].at("NOTES"), "Two, lines");
    EXPECT_EQ(rows[2].at("SINCE"), ""); // an empty cell is no value
    EXPECT_EQ(rows[2].at("ACTIVE"), "true");
    EXPECT_EQ(rows[3].at("SINCE"), std::to_string(toDate(2001, 1, 15)));
    EXPECT_EQ(rows[3].at("ACTIVE"), "false");

    // Values no field can take: stopped at the first, nothing is added.
    const char *bad = "3008,Eide,someday,T,Late\r\n3009,Falk,1/2/2003,maybe,Early\r\n";
    stop = true;
    EXPECT_EQ(importFile(bad), 0);
    EXPECT_EQ(asked, std::vector<std::string>{"1 SINCE someday"});
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(Read(Path("people.dbf")).size(), 4u);
    EXPECT_TRUE(g_reported.empty());
    // Gone on with: both records arrive, the two values blank, and told.
    stop = false;
    asked.clear();
    EXPECT_EQ(importFile(bad), 1);
    EXPECT_EQ(asked, std::vector<std::string>{"1 SINCE someday"});
    EXPECT_EQ(told, std::vector<std::string>{"2 1 SINCE"});
    rows = Read(Path("people.dbf"));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4].at("SINCE"), "");
    EXPECT_EQ(rows[4].at("ACTIVE"), "true");
    EXPECT_EQ(rows[5].at("SINCE"), std::to_string(toDate(2003, 1, 2)));
    EXPECT_EQ(rows[5].at("ACTIVE"), "");
}

// Fixed-length text: an export writes each field at its layout's column,
// and an import through the same layout reads them back; an export whose
// layout does not cover its fields is refused.
TEST_F(StructureExchangeTest, FixedLengthTextThroughALayout) {
    auto field = [](const char *name, uint32_t type, uint32_t start, uint32_t width) {
        FixedFieldLayout f{};
        std::strncpy(f.name, name, sizeof f.name - 1);
        f.type = type;
        f.start = start;
        f.width = width;
        return f;
    };
    AExportSpec spec;
    spec.targetDriver = FindDriverByType(13);
    ASSERT_GE(spec.targetDriver, 0);
    spec.targetName = Path("fixed.txt");
    spec.currentTable = 1;
    spec.rows = {{MakeFieldID(1, 2), kFieldNone}, {MakeFieldID(1, 3), kFieldNone}};
    spec.fixed.fields = {field("NAME", kFieldText, 1, 8), field("CITY", kFieldText, 9, 6)};
    ASSERT_EQ(ExportFoundSet(join_, &spec, 1), 1);
    EXPECT_TRUE(g_reported.empty());
    std::ifstream in(Path("fixed.txt"), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    EXPECT_EQ(text.substr(0, 14), "Ames    Oslo  ") << text;
    EXPECT_NE(text.find("Bell"), std::string::npos) << text;

    // The found set's records only, when they are chosen.
    AFoundSet *set = DocumentFoundSet(join_, 1);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(FoundSetLoadAll(set), 0);
    ASSERT_EQ(FoundSetRecordCount(set), 2);
    ASSERT_TRUE(FoundSetRemoveAt(set, 0));
    spec.recordChoice = 1;
    spec.targetName = Path("found.txt");
    ASSERT_EQ(ExportFoundSet(join_, &spec, 1), 1);
    std::ifstream foundIn(Path("found.txt"), std::ios::binary);
    std::stringstream found;
    found << foundIn.rdbuf();
    EXPECT_EQ(found.str().find("Ames"), std::string::npos) << found.str();
    EXPECT_NE(found.str().find("Bell    Rome"), std::string::npos) << found.str();
    spec.recordChoice = 0;

    AImportSpec back;
    back.sourceDriver = spec.targetDriver;
    back.sourceName = Path("fixed.txt");
    back.targetTable = 1;
    back.fixed = spec.fixed;
    back.rows = {{MakeFieldID(1, 1), MakeFieldID(1, 2)}, {MakeFieldID(1, 2), MakeFieldID(1, 3)}};
    ASSERT_EQ(ImportRecords(join_, &back, 0), 1);
    const std::vector<Row> rows = Read(Path("cust.dbf"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].at("NAME"), "Ames");
    EXPECT_EQ(rows[3].at("CITY"), "Rome");

    spec.targetName = Path("short.txt");
    spec.fixed.fields.pop_back();
    EXPECT_EQ(ExportFoundSet(join_, &spec, 1), 0);
    EXPECT_FALSE(Exists(Path("short.txt")));
}

} // namespace
