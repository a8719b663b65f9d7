// The workbook driver through the X* calls: a BIFF5 workbook in a compound
// file written by another program, hand-made BIFF3 and BIFF4 worksheets
// (tests/data/biff_make_fixtures.py), tables written and read back, and
// damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zvsqry01/sheetask.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"
#include "sheet_driver_fixture.h"
#include "zvsqry01/xapi.h"
#include "dataobj/sheets/biff_table.h"
#include "dataobj/text/text_table.h"

namespace {

using dataobj::biff::kBiffBadType;
using dataobj::biff::kBiffNoFields;
using dataobj::biff::kBiffNotWorkbook;
using dataobj::biff::kBiffOpenFailed;
using dataobj::biff::kBiffTooManyRows;
using dataobj::text::kTxtBadType;
using dataobj::text::kTxtNoSuchField;

using namespace sheet_test;

bool Exists(const std::string &path) { return std::ifstream(path).good(); }

struct Asker {
    int calls = 0;
    int32_t header = 1;
    bool cancel = false;
};

int32_t Ask(const SheetAskQuestion *, SheetAskAnswer *a, void *context) {
    auto *s = static_cast<Asker *>(context);
    ++s->calls;
    if (s->cancel)
        return SHEETASK_CANCELLED;
    a->header = s->header;
    return SHEETASK_ANSWERED;
}

std::string Date(uint32_t y, uint32_t m, uint32_t d) { return "d" + std::to_string(toDate(y, m, d)); }
std::string Time(uint32_t h, uint32_t m, uint32_t s) { return "t" + std::to_string(toTime(h, m, s, 0)); }

// Dates "d" + day number, times "t" + hundredths, booleans T/F.
std::string OtherValue(const FieldDescriptor &d, const uint8_t *v) {
    if (d.type == kFieldBool)
        return kst::LoadLE16(v) ? "T" : "F";
    return (d.type == kFieldDate ? "d" : "t") + std::to_string(kst::LoadLE32(v));
}

class WorkbookDriver : public SheetDriverTest {
  protected:
    void SetUp() override {
        StartDriver(kDriverKindWorkbook);
        XSetSheetAsk(Ask, &asker_);
    }

    // Every record, read two at a time; values as text: numbers as printed,
    // dates "d" + day number, times "t" + hundredths, booleans T/F, "-" for
    // none. status receives the first failing status.
    static Rows ReadRows(TableHandle *t, int32_t *status = nullptr) {
        return sheet_test::ReadRows(t, OtherValue, status);
    }

    // A record for fields: values given as for ReadRows ("-" for none).
    static std::vector<uint8_t> Record(const TableHandle *t, const std::vector<std::string> &values) {
        std::vector<uint8_t> rec(t->recordSize);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), 0, rec.data());
        for (uint32_t f = 0; f < t->fieldCount; ++f) {
            const FieldDescriptor &d = t->fields[f];
            const std::string &v = values[f];
            uint8_t value[300] = {};
            const void *p = value;
            if (v == "-")
                p = nullptr;
            else if (d.type == kFieldNumber)
                kst::StoreLEDouble(value, std::stod(v));
            else if (d.type == kFieldBool)
                kst::StoreLE16(value, v == "T");
            else if (d.type == kFieldDate || d.type == kFieldTime)
                kst::StoreLE32(value, static_cast<uint32_t>(std::stoul(v.substr(1))));
            else
                std::memcpy(value, v.c_str(), v.size() + 1);
            EXPECT_EQ(DataBuffSetValue(&d, rec.data(), static_cast<uint32_t>(rec.size()), p), 0u);
        }
        return rec;
    }

    static FieldDescriptor Field(const char *name, uint32_t type, int32_t width = 0) {
        FieldDescriptor f{};
        f.type = type;
        f.width = width;
        f.decimals = type == kFieldNumber ? -1 : 0;
        std::strncpy(f.name, name, 32);
        return f;
    }

    // Writes a table of the given fields and rows; the status of the first
    // failing step.
    int32_t Write(const std::string &path, const std::vector<FieldDescriptor> &fields, const Rows &rows) {
        TableHandle *t = nullptr;
        OpenOptions o{};
        int32_t r =
            XCreateTable(driver_, nullptr, path.c_str(), static_cast<int32_t>(fields.size()), fields.data(), &t, &o);
        if (r != 0)
            return r;
        for (const auto &row : rows) {
            std::vector<uint8_t> rec = Record(t, row);
            if ((r = XInsertRecord(t, rec.data(), 0)) != 0)
                break;
        }
        int32_t c = XCloseTable(t);
        return r != 0 ? r : c;
    }

    Asker asker_;
};

TEST_F(WorkbookDriver, DescribesItselfAsTheExcelDriver) {
    const DriverInfo &d = drivers_[driver_];
    EXPECT_STREQ(d.displayName, "Excel");
    EXPECT_EQ(d.types[kFieldText].maxLength, 255u);
    for (int32_t slot : {kSlotOpenTable, kSlotCreateTable, kSlotCloseTable, kSlotDeleteTable, kSlotAlterTable,
                         kSlotReadFirst, kSlotReadNext, kSlotInsertRecord})
        EXPECT_NE(XIsSupported(driver_, slot), 0) << slot;
}

// Written by gnumeric (tests/data/biff_fixtures.md): the workbook's formats
// live in the global part of the stream, the cells in the sheet behind it.
TEST_F(WorkbookDriver, CompoundFileFromAnotherProgram) {
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(DataFile("biff5_gnumeric.xls"), &t), 0);
    EXPECT_EQ(asker_.calls, 1);
    // "yyyy-mm-dd": its "mm" counts as minutes, so the column has a date
    // and a time half.
    EXPECT_EQ(Names(t),
              (std::vector<std::string>{"Name", "Born_date", "Born_time", "Score", "Ok", "When_date", "When_time"}));
    EXPECT_EQ(Types(t), (std::vector<uint32_t>{kFieldText, kFieldDate, kFieldTime, kFieldNumber, kFieldBool, kFieldDate,
                                               kFieldTime}));
    EXPECT_EQ(t->fields[2].column, 1 + 0x8000);
    Rows want = {
        {"Ann", Date(2000, 1, 15), "-", "12.5", "T", Date(2001, 2, 3), Time(4, 5, 6)},
        // Serial 59 is 28 February 1900 and serial 61 the first of March: the
        // nonexistent 29 February lies between them.
        {"Bob", Date(1900, 2, 28), "-", "-3", "F", Date(1999, 12, 31), "-"},
        {"C\xE9, d", Date(1900, 3, 1), "-", "1.23457e+06", "T", "-", "-"},
    };
    EXPECT_EQ(ReadRows(t), want);
    EXPECT_EQ(ReadRows(t), want); // ReadFirst starts again
    EXPECT_EQ(XCloseTable(t), 0);
}

// The table is the first sheet that holds cells; its end is the table's
// end, and the labels of the sheet behind it name nothing.
TEST_F(WorkbookDriver, TheFirstSheetWithCellsIsTheTable) {
    asker_.header = 0;
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(DataFile("biff5_two_sheets.xls"), &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ReadRows(t), (Rows{{"1", "2"}, {"3", "4.5"}}));
    EXPECT_EQ(XCloseTable(t), 0);
    asker_.header = 1;
    EXPECT_EQ(Open(DataFile("biff5_two_sheets.xls"), &t), kBiffNoFields);
}

TEST_F(WorkbookDriver, Biff4FormatsResultsAndCellKinds) {
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(DataFile("biff4_types.xls"), &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Name", "Stamp_date", "Stamp_time", "Day", "Clock", "Year", "Upper",
                                                  "Flag", "Result", "A name of exactly thirty ch_date",
                                                  "A name of exactly thirty ch_time"}));
    EXPECT_EQ(Types(t), (std::vector<uint32_t>{kFieldText, kFieldDate, kFieldTime, kFieldDate, kFieldTime, kFieldDate,
                                               kFieldNumber, kFieldBool, kFieldText, kFieldDate, kFieldTime}));
    EXPECT_EQ(t->fields[0].width, 255);
    EXPECT_EQ(t->fields[6].decimals, -1);
    Rows want = {
        // mm/dd/yy at noon; m/d/yy by RK; hh:mm; yyyy on 2000 (a date);
        // upper-case letters mark nothing; a string formula result; a
        // date and time at midnight leaves its time half empty.
        {"Ann", Date(1999, 12, 31), Time(12, 0, 0), Date(2000, 1, 1), Time(18, 0, 0), Date(1905, 6, 22), "7", "T",
         "hello", Date(2000, 1, 1), "-"},
        // RK 1234 * 4 + 3 is 12.34; a boolean with its error byte set holds
        // nothing; a boolean formula result converts to text.
        {"Bob", "-", "-", "-", "-", "-", "12.34", "-", "Yes", "-", "-"},
        // An error result gives no value; MULRK entries by their own formats.
        {"Cy", "-", "-", Date(2009, 7, 6), Time(6, 0, 0), Date(1905, 6, 21), "2.5", "-", "-", "-", "-"},
    };
    EXPECT_EQ(ReadRows(t), want);
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(WorkbookDriver, WithoutHeaderReferenceModeNamesFieldsAndBlankRowsAreSkipped) {
    asker_.header = 0;
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(DataFile("biff3_refmode.xls"), &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"C1", "C2", "C3", "C4"}));
    EXPECT_EQ(Types(t), (std::vector<uint32_t>{kFieldNumber, kFieldDate, kFieldBool, kFieldText}));
    EXPECT_EQ(ReadRows(t), (Rows{{"1.5", "d" + std::to_string(693594 + 35000), "F", "x"}, {"-4", "-", "-", "y"}}));
    EXPECT_EQ(XCloseTable(t), 0);
}

// Two BIFF5 workbooks (tests/data/biff5_make_mixed.py, read beside
// python3-xlrd) whose columns mix a date cell with labels and numbers,
// without a header row: a cell is a date only where its own format is a
// date format, so such a column is a text column that keeps its labels
// and numbers, and only columns of dates and times alone are date fields.
TEST_F(WorkbookDriver, ColumnsOfDatesAndOtherCellsKeepEveryValue) {
    asker_.header = 0;
    const struct {
        const char *file;
        std::vector<std::string> names;
        std::vector<uint32_t> types;
        Rows rows;
    } cases[] = {
        // A title row with dates above the labels: columns C and D are text.
        {"biff5_mixed_title.xls",
         {"A", "B", "C", "D"},
         {kFieldText, kFieldText, kFieldText, kFieldText},
         {{"Scores", "-", "1/1/2000", "1/2/2000"},
          {"Column 1", "Column 2", "Column 3", "Column 4"},
          {"Ann", "-", "7.2", "1/3/2000"},
          {"Bob", "-", "8.8", "1/4/2000"}}},
        // C: a date and time, two numbers and a label; D: dates and times
        // alone; E: a time, then true.
        {"biff5_mixed_numbers.xls",
         {"C", "D_date", "D_time", "E"},
         {kFieldText, kFieldDate, kFieldTime, kFieldText},
         {{"3/15/2000 12:00 PM", Date(2000, 3, 16), Time(6, 0, 0), "12:00 PM"},
          {"16", Date(2000, 3, 17), Time(18, 0, 0), "Yes"},
          {"11.511", Date(2000, 3, 18), "-", "-"},
          {"Column 3", Date(2000, 3, 19), Time(12, 0, 0), "-"}}},
    };
    for (const auto &c : cases) {
        TableHandle *t = nullptr;
        ASSERT_EQ(Open(DataFile(c.file), &t), 0) << c.file;
        EXPECT_EQ(Names(t), c.names) << c.file;
        EXPECT_EQ(Types(t), c.types) << c.file;
        EXPECT_EQ(ReadRows(t), c.rows) << c.file;
        EXPECT_EQ(XCloseTable(t), 0);
    }
}

// A file whose code page is the system's OEM page (the test settings'
// "system.ini" names 850) has its texts converted to ANSI.
TEST_F(WorkbookDriver, OemCodePageTextsAreConverted) {
    std::string bytes = ReadAll(DataFile("biff4_types.xls"));
    size_t page = bytes.find(std::string("\x42\x00\x02\x00\xE4\x04", 6));
    size_t ann = bytes.find("Ann");
    size_t name = bytes.find("Name");
    ASSERT_NE(page, std::string::npos);
    ASSERT_NE(ann, std::string::npos);
    bytes.replace(page + 4, 2, std::string("\x52\x03", 2)); // 850
    bytes[ann] = '\x82';                                    // e acute in the OEM pages
    bytes[name + 1] = '\x81';                               // u diaeresis
    std::string path = Path("oem.xls");
    ASSERT_TRUE(testkit::WriteFile(path, bytes));
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(path, &t), 0);
    EXPECT_STREQ(t->fields[0].name, "N\xFCme");
    Rows rows = ReadRows(t);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0][0], "\xE9nn");
    EXPECT_EQ(XCloseTable(t), 0);

    // Asked for the table alone (options bit 0x20), the driver neither asks
    // nor reads fields.
    OpenOptions o{};
    o.word[0] = 0x20;
    ASSERT_EQ(XOpenTable(driver_, nullptr, path.c_str(), &t, &o), 0);
    EXPECT_EQ(t->fieldCount, 0u);
    EXPECT_EQ(asker_.calls, 1);
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(WorkbookDriver, OpenFailures) {
    std::string text = Path("notes.xls");
    ASSERT_TRUE(testkit::WriteFile(text, "Name,City\r\nAnn,Rome\r\n"));
    std::string empty = Path("empty.xls");
    ASSERT_TRUE(testkit::WriteFile(empty, ""));
    // A compound file whose stream is not named "Book".
    std::string book = ReadAll(DataFile("biff5_gnumeric.xls"));
    const std::string name("B\0o\0o\0k\0", 8);
    size_t at = book.find(name);
    ASSERT_NE(at, std::string::npos);
    std::string noBook = book;
    noBook[at + 6] = 'x';
    std::string noBookPath = Path("nobook.xls");
    ASSERT_TRUE(testkit::WriteFile(noBookPath, noBook));
    // A compound file whose sheet holds no cells (their record types
    // changed to one nobody reads).
    std::string noCells = book;
    size_t p = noCells.find(std::string("\x09\x08\x08\x00\x00\x05\x10\x00", 8));
    ASSERT_NE(p, std::string::npos);
    for (;;) {
        const auto *r = reinterpret_cast<const uint8_t *>(noCells.data()) + p;
        uint16_t type = kst::LoadLE16(r);
        if (type == 10)
            break;
        if (type == 516 || type == 638 || type == 515 || type == 517)
            noCells[p] = noCells[p + 1] = 0x7F;
        p += 4u + kst::LoadLE16(r + 2);
        ASSERT_LT(p + 4, noCells.size());
    }
    std::string noCellsPath = Path("nocells.xls");
    ASSERT_TRUE(testkit::WriteFile(noCellsPath, noCells));

    struct Case {
        std::string path;
        int32_t status;
    } cases[] = {
        {Path("missing.xls"), -1001}, {DataFile("biff2.xls"), -5005}, {text, -5005}, {empty, -5005},
        {noBookPath, -5009},          {noCellsPath, -1025},
    };
    for (const Case &c : cases) {
        TableHandle *t = nullptr;
        EXPECT_EQ(Open(c.path, &t), c.status) << c.path;
        EXPECT_EQ(t, nullptr);
    }
    asker_.cancel = true;
    TableHandle *t = nullptr;
    EXPECT_EQ(Open(DataFile("biff4_types.xls"), &t), kDbDeclined);
}

std::string Rec(uint16_t type, const std::string &data) {
    std::string r(4, '\0');
    kst::StoreLE16(reinterpret_cast<uint8_t *>(r.data()), type);
    kst::StoreLE16(reinterpret_cast<uint8_t *>(r.data()) + 2, static_cast<uint16_t>(data.size()));
    return r + data;
}

// An embedded chart's substream inside the sheet (beginning-of-file, its
// cached series values as number cells, end-of-file) is none of the sheet:
// wherever it stands, the table has the same fields and rows.
TEST_F(WorkbookDriver, NestedSubstreamsAreSkipped) {
    const std::string full = ReadAll(DataFile("biff4_types.xls"));
    TableHandle *t = nullptr;
    std::vector<std::string> names[2];
    Rows rows[2];
    for (int32_t header : {0, 1}) {
        asker_.header = header;
        ASSERT_EQ(Open(DataFile("biff4_types.xls"), &t), 0);
        names[header] = Names(t);
        rows[header] = ReadRows(t);
        EXPECT_EQ(XCloseTable(t), 0);
    }

    std::string chart = Rec(1033, std::string("\0\0\x20\0", 4)); // version 4, chart
    for (uint16_t row = 0; row < 8; ++row) {
        std::string number(14, '\0');
        kst::StoreLE16(reinterpret_cast<uint8_t *>(number.data()), row);
        kst::StoreLEDouble(reinterpret_cast<uint8_t *>(number.data()) + 6, 100.0 + row);
        chart += Rec(515, number);
    }
    chart += Rec(10, "");
    const size_t firstCell = full.find(std::string("\x04\x02", 2));
    ASSERT_NE(firstCell, std::string::npos);
    ASSERT_EQ(full.substr(full.size() - 4), std::string("\x0A\0\0\0", 4));
    for (size_t at : {firstCell, full.size() - 4}) {
        std::string with = full;
        with.insert(at, chart);
        ASSERT_TRUE(testkit::WriteFile(Path("chart.xls"), with));
        for (int32_t header : {0, 1}) {
            asker_.header = header;
            ASSERT_EQ(Open(Path("chart.xls"), &t), 0) << at;
            EXPECT_EQ(Names(t), names[header]) << at;
            EXPECT_EQ(ReadRows(t), rows[header]) << at;
            EXPECT_EQ(XCloseTable(t), 0);
        }
    }
}

// A version 8 stream in a compound file, under the stream name "BOOK": a
// version the driver does not read, refused at open whether or not the
// table is opened without its fields.
TEST_F(WorkbookDriver, Version8StreamIsRefusedAtOpen) {
    std::string book = ReadAll(DataFile("biff5_gnumeric.xls"));
    const size_t name = book.find(std::string("B\0o\0o\0k\0", 8));
    ASSERT_NE(name, std::string::npos);
    book.replace(name, 8, std::string("B\0O\0O\0K\0", 8));
    std::string upper = book;
    const size_t bof = book.find(std::string("\x09\x08\x08\x00\x00\x05\x05\x00", 8));
    ASSERT_NE(bof, std::string::npos);
    book[bof + 5] = 0x06;
    ASSERT_TRUE(testkit::WriteFile(Path("upper.xls"), upper));
    ASSERT_TRUE(testkit::WriteFile(Path("biff8.xls"), book));
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(Path("upper.xls"), &t), 0); // the stream name's case does not matter
    EXPECT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(Open(Path("biff8.xls"), &t), kBiffNotWorkbook);
    EXPECT_EQ(t, nullptr);
    OpenOptions bare{};
    bare.word[0] = 0x20; // without asking for the names row or reading the fields
    EXPECT_EQ(XOpenTable(driver_, nullptr, Path("biff8.xls").c_str(), &t, &bare), kBiffNotWorkbook);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(XOpenTable(driver_, nullptr, DataFile("biff2.xls").c_str(), &t, &bare), kBiffNotWorkbook);
    EXPECT_EQ(t, nullptr);
}

TEST_F(WorkbookDriver, WrittenTablesReadBackTheSameValues) {
    std::string path = Path("people.xls");
    std::vector<FieldDescriptor> fields = {Field("Name", kFieldText, 20), Field("Amount", kFieldNumber),
                                           Field("Born", kFieldDate, 8),  Field("Clock", kFieldTime, 8),
                                           Field("Ok", kFieldBool, 1),    Field("Notes", kFieldMemo, 10)};
    Rows rows = {
        {"Ann", "12.5", Date(2000, 1, 15), Time(4, 5, 6), "T", "first"},
        {"B\xE9"
         "a",
         "-3", Date(1900, 2, 28), Time(0, 0, 1), "F", "-"},
        {"-", "-", "-", "-", "-", "-"},
        {"Cy", "1e+100", Date(1900, 3, 1), Time(23, 59, 59), "T", "last"},
    };
    ASSERT_EQ(Write(path, fields, rows), 0);

    // The head, the label row of names, the cells, then the tail ending in
    // the end-of-file record; the dimensions hold the rows and columns.
    std::string bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), 1177u + 60u);
    const auto *b = reinterpret_cast<const uint8_t *>(bytes.data());
    EXPECT_EQ(kst::LoadLE16(b), 0x0409);
    EXPECT_EQ(kst::LoadLE16(b + 1163), 0x0200);
    EXPECT_EQ(kst::LoadLE16(b + 1169), 5);
    EXPECT_EQ(kst::LoadLE16(b + 1173), 6);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x0A\0\0\0", 4));

    TableHandle *t = nullptr;
    ASSERT_EQ(Open(path, &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Name", "Amount", "Born", "Clock", "Ok", "Notes"}));
    EXPECT_EQ(Types(t),
              (std::vector<uint32_t>{kFieldText, kFieldNumber, kFieldDate, kFieldTime, kFieldBool, kFieldText}));
    Rows want = rows;
    want.erase(want.begin() + 2); // a row without values is no record
    EXPECT_EQ(ReadRows(t), want);
    EXPECT_EQ(XCloseTable(t), 0);

    // Without the header the rows start at the top and the columns are
    // named by letters.
    asker_.header = 0;
    std::string plain = Path("plain.xls");
    ASSERT_EQ(Write(plain, {Field("N", kFieldNumber)}, {{"1"}, {"2"}}), 0);
    ASSERT_EQ(Open(plain, &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"A"}));
    EXPECT_EQ(ReadRows(t), (Rows{{"1"}, {"2"}}));
    EXPECT_EQ(XCloseTable(t), 0);
}

// Reader and writer are inverses for every day, around the 1900 leap-day
// boundary and far from it.
TEST_F(WorkbookDriver, EveryDateRoundTrips) {
    asker_.header = 0;
    std::vector<uint32_t> days;
    for (uint32_t d = toDate(1899, 11, 1); d <= toDate(1900, 4, 30); ++d)
        days.push_back(d);
    for (uint32_t d : {toDate(1, 1, 1), toDate(1752, 9, 14), toDate(2000, 2, 29), toDate(9999, 12, 31)})
        days.push_back(d);
    Rows rows;
    for (uint32_t d : days)
        rows.push_back({"d" + std::to_string(d)});
    std::string path = Path("days.xls");
    ASSERT_EQ(Write(path, {Field("D", kFieldDate, 8)}, rows), 0);
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(path, &t), 0);
    EXPECT_EQ(ReadRows(t), rows);
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(WorkbookDriver, WritingAndReadingTablesRefuseTheOtherOperation) {
    std::string path = Path("w.xls");
    std::vector<FieldDescriptor> fields = {Field("N", kFieldNumber)};
    TableHandle *t = nullptr;
    OpenOptions o{};
    ASSERT_EQ(XCreateTable(driver_, nullptr, path.c_str(), 1, fields.data(), &t, &o), 0);
    std::vector<uint8_t> buf(t->recordSize * 2);
    int32_t n = 1;
    EXPECT_EQ(XReadFirst(t, 0, &n, static_cast<uint32_t>(buf.size()), buf.data()), kDbNotOffered);
    // A file that exists already is not replaced.
    TableHandle *again = nullptr;
    EXPECT_EQ(XCreateTable(driver_, nullptr, path.c_str(), 1, fields.data(), &again, &o), kBiffOpenFailed);
    EXPECT_EQ(XCloseTable(t), 0);

    ASSERT_EQ(Open(path, &t), kBiffNoFields); // names only, no data
    ASSERT_EQ(Open(DataFile("biff4_types.xls"), &t), 0);
    std::vector<uint8_t> rec(t->recordSize);
    DataBuffInit(static_cast<int32_t>(t->fieldCount), 0, rec.data());
    EXPECT_EQ(XInsertRecord(t, rec.data(), 0), kDbNotOffered);
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(WorkbookDriver, CreateFailuresLeaveNoFileBehind) {
    std::vector<FieldDescriptor> bad = {Field("N", kFieldNumber), Field("V", kFieldVariable)};
    std::string path = Path("bad.xls");
    TableHandle *t = nullptr;
    OpenOptions o{};
    EXPECT_EQ(XCreateTable(driver_, nullptr, path.c_str(), 2, bad.data(), &t, &o), kBiffBadType);
    EXPECT_FALSE(Exists(path));
    asker_.cancel = true;
    EXPECT_EQ(XCreateTable(driver_, nullptr, path.c_str(), 1, bad.data(), &t, &o), kDbDeclined);
    EXPECT_FALSE(Exists(path));
    std::vector<FieldDescriptor> wide(257, Field("N", kFieldNumber));
    asker_.cancel = false;
    EXPECT_NE(XCreateTable(driver_, nullptr, path.c_str(), 257, wide.data(), &t, &o), 0);
    EXPECT_FALSE(Exists(path));
}

TEST_F(WorkbookDriver, RowsEndAtTheSheetsLastRow) {
    asker_.header = 0;
    std::string path = Path("long.xls");
    std::vector<FieldDescriptor> fields = {Field("B", kFieldBool, 1)};
    TableHandle *t = nullptr;
    OpenOptions o{};
    ASSERT_EQ(XCreateTable(driver_, nullptr, path.c_str(), 1, fields.data(), &t, &o), 0);
    std::vector<uint8_t> rec = Record(t, {"T"});
    for (int32_t row = 0; row <= 16383; ++row)
        ASSERT_EQ(XInsertRecord(t, rec.data(), 0), 0) << row;
    EXPECT_EQ(XInsertRecord(t, rec.data(), 0), kBiffTooManyRows);
    EXPECT_EQ(XCloseTable(t), 0);
    std::string bytes = ReadAll(path);
    EXPECT_EQ(kst::LoadLE16(reinterpret_cast<const uint8_t *>(bytes.data()) + 1169), 16384);
}

TEST_F(WorkbookDriver, DeleteTableRemovesTheFileItMade) {
    std::string dir = testkit::TempDir() + "/sub dir";
    std::string path = dir + "/Out.xls";
    std::string neighbour = dir + "/Out.xls.bak";
    ASSERT_TRUE(testkit::WriteFile(neighbour, "keep"));
    std::vector<FieldDescriptor> fields = {Field("N", kFieldNumber)};
    TableHandle *t = nullptr;
    OpenOptions o{};
    ASSERT_EQ(XCreateTable(driver_, nullptr, path.c_str(), 1, fields.data(), &t, &o), 0);
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(XDeleteTable(t), 0);
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(ReadAll(neighbour), "keep");
}

TEST_F(WorkbookDriver, AlterTableChangesTypesByColumn) {
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(DataFile("biff3_refmode.xls"), &t), 0);
    // Header answer 1 with no label row before data: the only label row
    // ("x" in row 0) names column 3.
    FieldDescriptor change = Field("", kFieldText, 40);
    change.column = 3;
    FieldDescriptor memo = Field("", kFieldMemo, 10);
    memo.column = 3;
    FieldDescriptor missing = Field("", kFieldNumber);
    missing.column = 9;
    FieldDescriptor all[] = {change, missing};
    EXPECT_EQ(XAlterTable(&t, 2, all), kTxtNoSuchField);
    EXPECT_EQ(t->fields[0].width, 40);
    EXPECT_EQ(XAlterTable(&t, 1, &memo), kTxtBadType); // no memos in workbooks
    EXPECT_EQ(t->fields[0].type, kFieldText);
    EXPECT_EQ(XCloseTable(t), 0);
}

// Every truncation of a workbook, and bytes overwritten in its cells, give an
// error or fewer records: never a read outside the stream.
TEST_F(WorkbookDriver, DamagedFilesGiveErrors) {
    std::string full = ReadAll(DataFile("biff4_types.xls"));
    std::string path = Path("cut.xls");
    for (size_t n = 0; n < full.size(); n += 3) {
        ASSERT_TRUE(testkit::WriteFile(path, full.substr(0, n)));
        TableHandle *t = nullptr;
        int32_t r = Open(path, &t);
        if (r == 0) {
            int32_t status = 0;
            ReadRows(t, &status);
            EXPECT_TRUE(status == 0 || status == -4101 || status == kBiffNotWorkbook) << n;
            XCloseTable(t);
        } else {
            EXPECT_TRUE(r == -4101 || r == -5005 || r == -1025) << n << " " << r;
        }
    }
    // A cell whose XF index lies past the XF records, a label longer than
    // its record, a column past the last one.
    const size_t firstCell = full.find(std::string("\x04\x02\x0C\x00", 4));
    ASSERT_NE(firstCell, std::string::npos);
    struct Patch {
        size_t at;
        std::string bytes;
    } patches[] = {
        {full.find(std::string("\x03\x02\x0E\x00\x01\x00\x01\x00\x01\x00", 10)) + 8, std::string("\xC8\x00", 2)},
        {firstCell + 10, std::string("\x40\x00", 2)},
        {firstCell + 6, std::string("\x00\x01", 2)},
    };
    for (const Patch &p : patches) {
        std::string bad = full;
        bad.replace(p.at, p.bytes.size(), p.bytes);
        ASSERT_TRUE(testkit::WriteFile(path, bad));
        TableHandle *t = nullptr;
        EXPECT_EQ(Open(path, &t), kBiffNotWorkbook) << p.at;
    }
}

} // namespace
