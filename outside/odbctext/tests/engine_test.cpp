// The driver's engine without the driver manager: comma-separated records,
// dBASE headers and records, the statements it takes, and exact decimals.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "outside/odbctext/csv.h"
#include "outside/odbctext/dbf.h"
#include "outside/odbctext/engine.h"
#include "outside/odbctext/values.h"

namespace odbctext {
namespace {

const Value N = std::nullopt;

std::string Fixture(const char *name) {
    std::ifstream in(std::string(ODBCTEXT_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Csv, ReadsRecordsOfEveryShape) {
    struct Case {
        std::string bytes;
        std::vector<Row> records;
    } cases[] = {
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},
        {"\"two\r\nlines\",z\r\n", {{"two\r\nlines", "z"}}},
        {"a,,\"\"\n", {{"a", N, ""}}},
        {"\r\n\r\na\r\n\r\n", {{"a"}}},
        {"a\rb\r", {{"a"}, {"b"}}},
        {"\"q\"x,y\n", {{"qx", "y"}}},
    };
    for (const Case &c : cases) {
        std::vector<Row> records;
        Diag diag;
        ASSERT_TRUE(ParseCsv(c.bytes, &records, &diag)) << c.bytes << ": " << diag.message;
        EXPECT_EQ(records, c.records) << c.bytes;
    }
}

TEST(Csv, RefusesWhatItCannotHoldWithAClearError) {
    const std::string wideField(kMaxCsvFieldBytes + 1, 'x');
    const std::string field(kMaxCsvFieldBytes - 1, 'x');
    std::string longRecord;
    while (longRecord.size() <= kMaxCsvRecordBytes)
        longRecord += field + ",";
    struct Case {
        std::string bytes;
        const char *says;
    } cases[] = {
        {"a\n\"open,b\n", "Line 2 of the text file: a quoted field is not closed"},
        {wideField, "field is longer"},
        {"\"" + wideField + "\"", "field is longer"},
        {longRecord, "record is longer"},
        {std::string(kMaxCsvFields, ','), "fields"},
    };
    for (const Case &c : cases) {
        std::vector<Row> records;
        Diag diag;
        EXPECT_FALSE(ParseCsv(c.bytes, &records, &diag)) << c.says;
        EXPECT_EQ(diag.state, "S1000");
        EXPECT_NE(diag.message.find(c.says), std::string::npos) << diag.message;
    }
}

TEST(Csv, WritesWhatItReadsBack) {
    const Row row = {"plain", "a,b", "q\"uote", "line\r\nbreak", "", N};
    EXPECT_EQ(EncodeCsvRecord(row), "plain,\"a,b\",\"q\"\"uote\",\"line\r\nbreak\",\"\",\r\n");
    std::vector<Row> back;
    Diag diag;
    ASSERT_TRUE(ParseCsv(EncodeCsvRecord(row), &back, &diag));
    EXPECT_EQ(back, std::vector<Row>{row});
    // A record of one NULL is no empty line, which a reader would skip.
    EXPECT_EQ(EncodeCsvRecord({N}), "\"\"\r\n");
}

TEST(Dbf, ReadsTheFixtureOfAnotherWriter) {
    const std::string bytes = Fixture("people.dbf");
    DbfTable table;
    Diag diag;
    ASSERT_TRUE(ParseDbfHeader(bytes, &table, &diag)) << diag.message;
    std::vector<Column> columns = DbfColumns(table);
    ASSERT_EQ(columns.size(), 5u);
    struct Want {
        const char *name;
        int16_t type;
        uint32_t precision;
        int16_t scale;
    } want[] = {{"NAME", kSqlChar, 20, 0},
                {"AGE", kSqlNumeric, 3, 0},
                {"BORN", kSqlDate, 10, 0},
                {"MEMBER", kSqlBit, 1, 0},
                {"BALANCE", kSqlNumeric, 8, 2}};
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].name, want[i].name);
        EXPECT_EQ(columns[i].type, want[i].type) << want[i].name;
        EXPECT_EQ(columns[i].precision, want[i].precision) << want[i].name;
        EXPECT_EQ(columns[i].scale, want[i].scale) << want[i].name;
    }
    std::vector<Row> rows;
    ReadDbfRows(bytes, table, &rows);
    // The deleted third record is left out; blanks are NULL.
    const std::vector<Row> expected = {{"Ada Lovelace", "36", "1815-12-10", "1", "12.50"},
                                       {"\xC9milie du Ch\xE2telet", "42", "1706-12-17", "0", "-3.25"},
                                       {"Grace Hopper", "85", N, N, "7.00"}};
    EXPECT_EQ(rows, expected);
}

TEST(Dbf, RefusesHeadersThatDoNotFitTheFile) {
    const std::string good = Fixture("people.dbf");
    ASSERT_GT(good.size(), 200u);
    struct Case {
        const char *says;
        std::string bytes;
    } cases[] = {
        {"shorter than its record count", good.substr(0, good.size() - 2)},
        {"shorter than a header", good.substr(0, 20)},
        {"header length",
         [&] {
             auto b = good;
             b[9] = '\x7f';
             return b;
         }()},
        {"version byte 0x30",
         [&] {
             auto b = good;
             b[0] = '\x30';
             return b;
         }()},
        {"type 'M'",
         [&] {
             auto b = good;
             b[32 + 11] = 'M';
             return b;
         }()},
        {"do not fit the record length",
         [&] {
             auto b = good;
             b[32 + 16] = '\xfe';
             return b;
         }()},
        {"not 8 bytes",
         [&] {
             auto b = good;
             b[32 * 3 + 16] = 7;
             return b;
         }()},
        {"no fields",
         [&] {
             auto b = good;
             b[32] = '\x0d';
             return b;
         }()},
    };
    for (const Case &c : cases) {
        DbfTable table;
        Diag diag;
        EXPECT_FALSE(ParseDbfHeader(c.bytes, &table, &diag)) << c.says;
        EXPECT_NE(diag.message.find(c.says), std::string::npos) << c.says << ": " << diag.message;
    }
}

TEST(Dbf, EncodesValuesIntoFixedFields) {
    struct Case {
        char type;
        uint8_t length, decimals;
        Value value;
        const char *bytes; // null: refused
        const char *state; // the diagnostic, "" for none
    } cases[] = {
        {'C', 5, 0, "abc", "abc  ", ""},
        {'C', 5, 0, "abcdefg", "abcde", "01004"},
        {'C', 5, 0, N, "     ", ""},
        {'N', 6, 2, "12.345", " 12.35", "01004"},
        {'N', 6, 2, "-1", " -1.00", ""},
        {'N', 6, 2, "1234.5", nullptr, "22003"},
        {'N', 6, 2, "abc", nullptr, "22005"},
        {'N', 3, 0, N, "   ", ""},
        {'D', 8, 0, "2024-02-29", "20240229", ""},
        {'D', 8, 0, "2024-01-02 10:00:00", "20240102", "01004"},
        {'D', 8, 0, "2023-02-29", nullptr, "22005"},
        {'D', 8, 0, N, "        ", ""},
        {'L', 1, 0, "1", "T", ""},
        {'L', 1, 0, "0", "F", ""},
        {'L', 1, 0, N, "?", ""},
        {'L', 1, 0, "maybe", nullptr, "22005"},
    };
    for (const Case &c : cases) {
        DbfField f;
        f.name = "F";
        f.type = c.type;
        f.length = c.length;
        f.decimals = c.decimals;
        DbfTable table;
        Diag diag;
        ASSERT_TRUE(DbfLayout({f}, kDbfCodePage1252, &table, &diag));
        std::string record;
        Diags diags;
        Result r = EncodeDbfRecord(table, {c.value}, &record, &diags);
        const std::string what = std::string(1, c.type) + " " + c.value.value_or("NULL");
        if (c.bytes) {
            ASSERT_NE(r, Result::kError) << what;
            EXPECT_EQ(record, std::string(" ") + c.bytes) << what;
        } else {
            EXPECT_EQ(r, Result::kError) << what;
        }
        EXPECT_EQ(diags.empty() ? "" : diags[0].state, c.state) << what;
    }
}

TEST(Dbf, FieldsOfCreateTableAreChecked) {
    struct Case {
        const char *name, *type;
        std::vector<uint32_t> parameters;
        char field; // 0: refused
        uint8_t length, decimals;
    } cases[] = {
        {"A", "char", {}, 'C', 1, 0},     {"A", "CHAR", {254}, 'C', 254, 0},   {"A", "CHAR", {255}, 0, 0, 0},
        {"A", "NUMERIC", {}, 'N', 10, 0}, {"A", "NUMERIC", {8, 2}, 'N', 8, 2}, {"A", "NUMERIC", {5, 4}, 0, 0, 0},
        {"A", "NUMERIC", {21}, 0, 0, 0},  {"A", "DATE", {}, 'D', 8, 0},        {"A", "DATE", {3}, 0, 0, 0},
        {"A", "BIT", {}, 'L', 1, 0},      {"A", "VARCHAR", {10}, 0, 0, 0},     {"ELEVENCHARS", "BIT", {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        DbfField f;
        Diag diag;
        bool ok = DbfFieldFor({c.name, c.type, c.parameters}, &f, &diag);
        EXPECT_EQ(ok, c.field != 0) << c.type << " " << diag.message;
        if (ok) {
            EXPECT_EQ(f.type, c.field);
            EXPECT_EQ(f.length, c.length);
            EXPECT_EQ(f.decimals, c.decimals);
        } else {
            EXPECT_EQ(diag.state, "37000");
        }
    }
}

TEST(Statements, TakesTheThreeShapesAndNothingElse) {
    Statement s;
    Diag diag;
    ASSERT_TRUE(ParseStatement("select * from `t`", &s, &diag));
    EXPECT_EQ(s.kind, Statement::Kind::kSelect);
    EXPECT_EQ(s.table, "t");
    // A name is one name whatever it holds.
    ASSERT_TRUE(ParseStatement("SELECT * FROM `a``b\"c'; drop table `` x`", &s, &diag));
    EXPECT_EQ(s.table, "a`b\"c'; drop table ` x");
    ASSERT_TRUE(ParseStatement(" create table `T` ( `A` CHAR(10), `B b` NUMERIC(10,2) ,`C` DATE )\n", &s, &diag));
    EXPECT_EQ(s.kind, Statement::Kind::kCreate);
    ASSERT_EQ(s.columns.size(), 3u);
    EXPECT_EQ(s.columns[1].name, "B b");
    EXPECT_EQ(s.columns[1].typeName, "NUMERIC");
    EXPECT_EQ(s.columns[1].parameters, (std::vector<uint32_t>{10, 2}));
    EXPECT_TRUE(s.columns[2].parameters.empty());
    ASSERT_TRUE(ParseStatement("insert into `T` values (?,?, ?)", &s, &diag));
    EXPECT_EQ(s.kind, Statement::Kind::kInsert);
    EXPECT_EQ(s.markers, 3);

    for (const char *text :
         {"select * from t", "select a from `t`", "select * from `t`; drop table `t`", "select * from `t` where 1",
          "select * from `t` `u`", "insert into `t` values (1)", "insert into `t` (`a`) values (?)",
          "create table `t` ()", "create table `t` (`a` CHAR(1,2,3))", "create table `t` (`a` CHAR(x))",
          "select * from ``", "select * from `open", "delete from `t`", "selectx * from `t`", ""}) {
        EXPECT_FALSE(ParseStatement(text, &s, &diag)) << text;
        EXPECT_EQ(diag.state, "37000") << text;
    }
    EXPECT_FALSE(ParseStatement("select * from `" + std::string(kMaxStatementLength, 'x') + "`", &s, &diag));
}

TEST(Values, DecimalsRoundExactly) {
    struct Case {
        const char *text;
        int decimals;
        const char *fixed;
        bool rounded;
    } cases[] = {
        {"1.005", 2, "1.01", true},  {"-0.004", 2, "0.00", true},     {"999.995", 2, "1000.00", true},
        {"12", 0, "12", false},      {"1e3", 1, "1000.0", false},     {"0.5", 0, "1", true},
        {"0.0006", 2, "0.00", true}, {" -7.25 ", 3, "-7.250", false},
    };
    for (const Case &c : cases) {
        Decimal d;
        ASSERT_TRUE(ParseDecimal(c.text, &d)) << c.text;
        bool rounded = false;
        EXPECT_EQ(FixedText(d, c.decimals, &rounded), c.fixed) << c.text;
        EXPECT_EQ(rounded, c.rounded) << c.text;
    }
    Decimal d;
    for (const char *bad : {"", ".", "1e", "abc", "1.2.3", "- 1", "1e999"})
        EXPECT_FALSE(ParseDecimal(bad, &d)) << bad;
    int64_t n = 0;
    bool dropped = false;
    ASSERT_TRUE(ParseDecimal("-9223372036854775808", &d));
    EXPECT_TRUE(DecimalToInt64(d, &n, &dropped));
    EXPECT_EQ(n, INT64_MIN);
    ASSERT_TRUE(ParseDecimal("9223372036854775808", &d));
    EXPECT_FALSE(DecimalToInt64(d, &n, &dropped));
}

TEST(Values, TimestampsAreCheckedDays) {
    DateTime t;
    ASSERT_TRUE(ParseTimestamp("2024-01-02 03:04:05.5", &t));
    EXPECT_EQ(t.fraction, 500000000u);
    EXPECT_EQ(FormatTimestamp(t), "2024-01-02 03:04:05.5");
    for (const char *bad : {"2024-13-01", "2023-02-29", "2024-01-02 24:00:00", "2024-01-02T03:04:05", "2024-1-2"})
        EXPECT_FALSE(ParseTimestamp(bad, &t)) << bad;
}

} // namespace
} // namespace odbctext
