// The worksheet driver through the X* calls: WKS/WK1, WK3 and WK4 files read
// as tables (fixtures made by tests/data/make_wks_fixtures.py), the sheet
// questions, damaged files, and WK1 files written and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zvsqry01/sheetask.h"
#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"
#include "sheet_driver_fixture.h"
#include "zvsqry01/xapi.h"
#include "dataobj/sheets/wks_table.h"

namespace {

using dataobj::wks::kWksBadFile;
using dataobj::wks::kWksBadType;
using dataobj::wks::kWksNoFields;
using dataobj::wks::kWksNotFound;
using dataobj::wks::kWksOpenFailed;
using dataobj::wks::kWksTooManyRows;

using namespace sheet_test;

constexpr double kSerialBase = 693594;

// What the test's sheet callback saw and answers.
struct Asker {
    int calls = 0;
    int32_t lastDialog = 0;
    std::vector<std::string> texts;
    std::vector<int32_t> data;
    int32_t header = 1;  // answer for check box 100
    int32_t choose = -1; // item data to choose; -1 keeps the first
    bool cancel = false;
};

int32_t Ask(const SheetAskQuestion *q, SheetAskAnswer *a, void *context) {
    auto *s = static_cast<Asker *>(context);
    ++s->calls;
    s->lastDialog = q->dialog;
    s->texts.clear();
    s->data.clear();
    for (uint32_t i = 0; i < q->itemCount; ++i) {
        s->texts.push_back(q->items[i].text);
        s->data.push_back(q->items[i].data);
    }
    if (s->cancel)
        return SHEETASK_CANCELLED;
    a->header = s->header;
    if (s->choose >= 0)
        a->chosen = s->choose;
    return SHEETASK_ANSWERED;
}

// Dates and other kinds as their stored 32-bit number.
std::string OtherValue(const FieldDescriptor &, const uint8_t *v) { return std::to_string(kst::LoadLE32(v)); }

class WorksheetDriver : public SheetDriverTest {
  protected:
    void SetUp() override {
        StartDriver(kDriverKindWorksheet);
        XSetSheetAsk(XSheetAskDefault, nullptr); // windowless unless a test installs its asker
    }

    // Every record, read two at a time; each value as text ("-" for none).
    static Rows ReadRows(TableHandle *t) { return sheet_test::ReadRows(t, OtherValue); }

    static std::string Day(int64_t serial) { return std::to_string(static_cast<int64_t>(kSerialBase) + serial); }
};

TEST_F(WorksheetDriver, Wk1HeaderRowNamesFieldsAndCellsGiveTypedValues) {
    Asker asker;
    XSetSheetAsk(Ask, &asker);
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(DataFile("wks_header.wk1"), &t), 0);
    EXPECT_EQ(asker.lastDialog, SHEETASK_HEADER_DIALOG);
    // "Empty" has no data below it; column 3 has data but no name.
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Name", "Born", "Amount"}));
    EXPECT_EQ(Types(t), (std::vector<uint32_t>{kFieldText, kFieldDate, kFieldNumber}));
    EXPECT_EQ(t->fields[0].width, 3 + 10);
    Rows want = {{"Ann", Day(35000), "-12"},
                 {"Bob", Day(60), "2.5"}, // serial 59.5: a day before March 1900
                 {"-", "-", "7"},         // a label in a number column converts
                 {"Cy\x8C", "-", "-"}};   // WK1 text 0xD7 is the ANSI OE ligature
    EXPECT_EQ(ReadRows(t), want);
    EXPECT_EQ(ReadRows(t), want); // ReadFirst starts again

    // The shared AlterTable: a number column read as text; no memo fields.
    FieldDescriptor changes[2] = {t->fields[2], t->fields[0]};
    changes[0].type = kFieldText;
    changes[0].width = 12;
    changes[1].type = kFieldMemo;
    EXPECT_EQ(XAlterTable(&t, 2, changes), kWksBadType);
    EXPECT_EQ(Types(t), (std::vector<uint32_t>{kFieldText, kFieldDate, kFieldText}));
    EXPECT_EQ(t->fields[0].width, 255);
    Rows altered = ReadRows(t);
    ASSERT_EQ(altered.size(), 4u);
    EXPECT_EQ(altered[0][2], "-12");
    EXPECT_EQ(altered[1][2], "2.5");

    std::vector<uint8_t> rec(t->recordSize);
    DataBuffInit(static_cast<int32_t>(t->fieldCount), 0, rec.data());
    EXPECT_NE(XInsertRecord(t, rec.data(), 0), 0);
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(WorksheetDriver, WksWithoutHeaderNamesColumnsByLetters) {
    Asker asker;
    asker.header = 0;
    XSetSheetAsk(Ask, &asker);
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(DataFile("wks_plain.wks"), &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"A", "B", "AB"}));
    EXPECT_EQ(Types(t), (std::vector<uint32_t>{kFieldText, kFieldTime, kFieldNumber}));
    // 0.5 of a day is noon; a formula without a finite value holds none.
    EXPECT_EQ(ReadRows(t), (Rows{{"x", "4320000", "3"}, {"-", "-", "4"}}));
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(WorksheetDriver, Wk3SheetsAndRangesAreOfferedAndChosen) {
    Asker asker;
    XSetSheetAsk(Ask, &asker);
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(DataFile("wks_sheets.wk3"), &t), 0);
    EXPECT_EQ(asker.lastDialog, SHEETASK_SHEET_DIALOG);
    EXPECT_EQ(asker.texts, (std::vector<std::string>{"Sheet A", "Sheet Sales", "Block"}));
    EXPECT_EQ(asker.data, (std::vector<int32_t>{0, 1, SHEETASK_RANGE_BASE}));
    // The first sheet: small numbers, extended reals, a date column from
    // the format runs.
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Qty", "Price", "When"}));
    EXPECT_EQ(Types(t), (std::vector<uint32_t>{kFieldNumber, kFieldNumber, kFieldDate}));
    EXPECT_EQ(ReadRows(t), (Rows{{"3", "2.5", Day(35000)}, {"1500", "-4", Day(35001)}}));
    EXPECT_EQ(XCloseTable(t), 0);

    asker.choose = 1;
    ASSERT_EQ(Open(DataFile("wks_sheets.wk3"), &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Item"}));
    EXPECT_EQ(ReadRows(t), (Rows{{"pen"}, {"ink"}}));
    EXPECT_EQ(XCloseTable(t), 0);

    asker.choose = SHEETASK_RANGE_BASE;
    asker.header = 0;
    ASSERT_EQ(Open(DataFile("wks_sheets.wk3"), &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ReadRows(t), (Rows{{"3", "2.5"}, {"1500", "-4"}}));
    EXPECT_EQ(XCloseTable(t), 0);

    // A range with a header but no label in it; an entry never offered; a
    // cancelled question.
    asker.header = 1;
    EXPECT_EQ(Open(DataFile("wks_sheets.wk3"), &t), kWksNoFields);
    asker.choose = 7;
    EXPECT_EQ(Open(DataFile("wks_sheets.wk3"), &t), kDbDeclined);
    asker.cancel = true;
    EXPECT_EQ(Open(DataFile("wks_sheets.wk3"), &t), kDbDeclined);
    EXPECT_EQ(t, nullptr);
}

TEST_F(WorksheetDriver, Wk4NumbersAndDateStylesAndProtectedWk3) {
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(DataFile("wks_styles.wk4"), &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Day", "Val"}));
    EXPECT_EQ(Types(t), (std::vector<uint32_t>{kFieldDate, kFieldNumber}));
    EXPECT_EQ(ReadRows(t), (Rows{{Day(36000), "0.05"}, {Day(36001), "-700"}}));
    EXPECT_EQ(XCloseTable(t), 0);

    EXPECT_EQ(Open(DataFile("wks_password.wk3"), &t), -6);
    EXPECT_EQ(Open(Path("missing.wk1"), &t), kWksNotFound);
}

std::string Rec(uint16_t type, const std::string &data);

// A style area whose level record has no data: it opens a level without a
// run of its own, so the lookup finds no style and the column stays a number.
// Without the names row the column is text and no lookup is made.
TEST_F(WorksheetDriver, Wk4LevelRecordWithoutData) {
    std::string bof4(26, '\0');
    bof4[0] = 0x04;
    bof4[1] = 0x10;
    const std::string file = Rec(0, bof4) + Rec(260, "") + Rec(22, std::string("\0\0\0\0'A\0", 7)) +
                             Rec(39, std::string("\x01\0\0\0", 4) + std::string(8, '\0')) + Rec(659, "") +
                             Rec(2052, "") + Rec(262, "") + Rec(659, "") + Rec(1, "");
    ASSERT_TRUE(testkit::WriteFile(Path("level.wk4"), file));
    TableHandle *t = nullptr;
    ASSERT_EQ(Open(Path("level.wk4"), &t), 0);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Types(t), (std::vector<uint32_t>{kFieldNumber}));
    EXPECT_EQ(ReadRows(t), (Rows{{"0"}}));
    EXPECT_EQ(XCloseTable(t), 0);
}

std::string Rec(uint16_t type, const std::string &data) {
    std::string r(4, '\0');
    kst::StoreLE16(reinterpret_cast<uint8_t *>(r.data()), type);
    kst::StoreLE16(reinterpret_cast<uint8_t *>(r.data()) + 2, static_cast<uint16_t>(data.size()));
    return r + data;
}

TEST_F(WorksheetDriver, DamagedFilesAreErrors) {
    const std::string wk1 = Rec(0, std::string("\x06\x04", 2));
    std::string bof4(26, '\0');
    bof4[0] = 0x04;
    bof4[1] = 0x10;
    const std::string wk4 = Rec(0, bof4) + Rec(260, "");
    const std::string label4 =
        Rec(22, std::string("\0\0\0\0'A\0", 7)) + Rec(39, std::string("\x01\0\0\0", 4) + std::string(8, '\0'));
    const std::string run = Rec(262, std::string(6, '\0'));
    struct Case {
        const char *what;
        std::string bytes;
        int32_t open;
    } cases[] = {
        {"empty", "", -5005},
        {"no beginning record", Rec(1, ""), -5005},
        {"unknown version", Rec(0, std::string("\x07\x04", 2)), -5005},
        {"beginning record of odd length", Rec(0, "abc"), -5005},
        {"record past the end of the file", wk1 + std::string("\x0F\0\x40\0\xFF", 5), -4101},
        // Not a worksheet at all, whether or not the first record's length
        // runs past the end of the file.
        {"text whose first record runs past the end", "Name,City\r\nAnn,Rome\r\n", -5005},
        {"first record past the end", std::string("\0\0\x1A\0\x06", 5), -5005},
        {"shorter than a record head", "ab", -5005},
        {"number cell too short", wk1 + Rec(15, std::string("\xFF\0\0\0\0'N\0", 8)) + Rec(14, "ab"), -5005},
        {"no label for the header", wk1 + Rec(14, std::string(13, '\0')) + Rec(1, ""), -1025},
        {"WK4 styles nested too deep",
         wk4 + label4 + Rec(659, "") + Rec(2052, "") + run + run + run + run + Rec(659, "") + Rec(1, ""), -5005},
        {"WK4 style leaves a level never entered", wk4 + label4 + Rec(659, "") + Rec(2052, "") + Rec(263, ""), -5005},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = Path("bad.wk1");
        ASSERT_TRUE(testkit::WriteFile(path, c.bytes));
        TableHandle *t = nullptr;
        EXPECT_EQ(Open(path, &t), c.open);
        if (t)
            XCloseTable(t);
    }

    // A WK3 format run cut short by its record.
    std::string bof3(26, '\0');
    bof3[1] = 0x10;
    std::string bad3 = Rec(0, bof3) + Rec(22, std::string("\0\0\0\0'A\0", 7)) +
                       Rec(19, std::string("\0\0\x01\0\xFF\0", 6)) + Rec(1, "");
    ASSERT_TRUE(testkit::WriteFile(Path("bad.wk3"), bad3));
    TableHandle *t = nullptr;
    EXPECT_EQ(Open(Path("bad.wk3"), &t), kWksBadFile);

    // Every cut of the good fixtures opens and reads or fails cleanly.
    for (const char *name : {"wks_sheets.wk3", "wks_styles.wk4"}) {
        const std::string whole = ReadAll(DataFile(name));
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            std::string path = Path("cut.wk1");
            ASSERT_TRUE(testkit::WriteFile(path, whole.substr(0, cut)));
            TableHandle *h = nullptr;
            int32_t r = Open(path, &h);
            if (r == 0) {
                std::vector<uint8_t> buf(h->recordSize * 4 + 64);
                int32_t n = 4;
                r = XReadFirst(h, 0, &n, static_cast<uint32_t>(buf.size()), buf.data());
                EXPECT_TRUE(r == 0 || r == -4101) << name << " cut at " << cut << ": " << r;
                XCloseTable(h);
            } else {
                EXPECT_LT(r, 0);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Writing.

FieldDescriptor Field(const char *name, uint32_t type, int32_t width = 0) {
    FieldDescriptor f{};
    f.type = type;
    f.width = width;
    f.decimals = type == kFieldNumber ? -1 : 0;
    std::strncpy(f.name, name, 32);
    return f;
}

struct Value {
    uint32_t field;
    double number;
    uint32_t word;
    std::string text;
};

class WorksheetWriter : public WorksheetDriver {
  protected:
    int32_t Insert(TableHandle *t, const std::vector<Value> &values) {
        std::vector<uint8_t> rec(t->recordSize + 64);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), 0, rec.data());
        for (const Value &v : values) {
            const FieldDescriptor &f = t->fields[v.field];
            uint8_t bytes[8];
            const void *p = bytes;
            if (f.type == kFieldNumber)
                std::memcpy(bytes, &v.number, 8);
            else if (f.type == kFieldBool)
                kst::StoreLE16(bytes, static_cast<uint16_t>(v.word));
            else if (f.type == kFieldDate || f.type == kFieldTime)
                kst::StoreLE32(bytes, v.word);
            else
                p = v.text.c_str();
            EXPECT_EQ(DataBuffSetValue(&f, rec.data(), static_cast<uint32_t>(rec.size()), p), 0u);
        }
        return XInsertRecord(t, rec.data(), 0);
    }
};

TEST_F(WorksheetWriter, WrittenFileReadsBackTheSameValues) {
    const FieldDescriptor fields[] = {Field("Name", kFieldText, 20), Field("Amount", kFieldNumber),
                                      Field("Day", kFieldDate, 8),   Field("At", kFieldTime, 8),
                                      Field("Ok", kFieldBool, 1),    Field("Note", kFieldMemo)};
    const std::string path = Path("out.wk1");
    TableHandle *t = nullptr;
    ASSERT_EQ(XCreateTable(driver_, nullptr, path.c_str(), 6, fields, &t, nullptr), 0);
    EXPECT_EQ(t->fields[5].type, kFieldText); // memo fields are written as text
    const std::string longText(300, 'w');
    // Days around the serial that never was (29 February 1900) and a late one.
    const uint32_t days[] = {693594 + 2, 693594 + 60, 693594 + 61, 693594 + 365, 693594 + 40000};
    for (uint32_t i = 0; i < 5; ++i)
        ASSERT_EQ(Insert(t, {{0, 0, 0, "row" + std::to_string(i) + "\x8C"},
                             {1, i * 1.25 - 2, 0, ""},
                             {2, 0, days[i], ""},
                             {3, 0, i * 1234567u, ""},
                             {4, 0, i % 2, ""},
                             {5, 0, 0, i == 4 ? longText : "n"}}),
                  0);
    ASSERT_EQ(Insert(t, {{1, 7, 0, ""}}), 0); // a field without value leaves its cell empty
    ASSERT_EQ(XCloseTable(t), 0);

    // The file head: 30 records, the column record holding 6 bytes a field;
    // at close the last row (6) and the column entries are filled in.
    const std::string bytes = ReadAll(path);
    const auto *b = reinterpret_cast<const uint8_t *>(bytes.data());
    ASSERT_GT(bytes.size(), 1380u + 36);
    EXPECT_EQ(kst::LoadLE16(b + 16), 6);
    EXPECT_EQ(kst::LoadLE16(b + 22 + 6 * 5), 5);
    EXPECT_EQ(kst::LoadLE16(b + 22 + 6 * 5 + 4), 6);
    EXPECT_EQ(kst::LoadLE16(b + 1380 + 36), 15); // the first name label follows the head
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x01\0\0\0", 4));
    EXPECT_NE(bytes.find("'row0\xD7"), std::string::npos); // the OE ligature in WK1 characters

    TableHandle *r = nullptr;
    ASSERT_EQ(Open(path, &r), 0);
    EXPECT_EQ(Names(r), (std::vector<std::string>{"Name", "Amount", "Day", "At", "Ok", "Note"}));
    EXPECT_EQ(Types(r),
              (std::vector<uint32_t>{kFieldText, kFieldNumber, kFieldDate, kFieldTime, kFieldText, kFieldText}));
    Rows rows = ReadRows(r);
    ASSERT_EQ(rows.size(), 6u);
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        std::ostringstream amount;
        amount << i * 1.25 - 2;
        EXPECT_EQ(rows[i][0], "row" + std::to_string(i) + "\x8C");
        EXPECT_EQ(rows[i][1], amount.str());
        EXPECT_EQ(rows[i][2], std::to_string(days[i]));
        EXPECT_EQ(rows[i][3], std::to_string(i * 1234567u));
        EXPECT_EQ(rows[i][4], std::string(i % 2 ? locale_->trueText : locale_->falseText));
    }
    EXPECT_EQ(rows[4][5], std::string(239, 'w'));
    EXPECT_EQ(rows[5], (std::vector<std::string>{"-", "7", "-", "-", "-", "-"}));
    EXPECT_EQ(XCloseTable(r), 0);
}

// tests/data/wks_written.wk1 was made by this test and read by another
// spreadsheet program (the command and its CSV output are beside it): the
// writer must keep making exactly that file.
TEST_F(WorksheetWriter, WritesTheFileAnotherProgramRead) {
    const FieldDescriptor fields[] = {Field("Name", kFieldText, 20), Field("Amount", kFieldNumber),
                                      Field("Day", kFieldDate, 8), Field("At", kFieldTime, 8)};
    const std::string path = Path("written.wk1");
    TableHandle *t = nullptr;
    ASSERT_EQ(XCreateTable(driver_, nullptr, path.c_str(), 4, fields, &t, nullptr), 0);
    ASSERT_EQ(Insert(t, {{0, 0, 0, "Ann"}, {1, 12.5, 0, ""}, {2, 0, 693594 + 36526, ""}, {3, 0, 4500000, ""}}), 0);
    ASSERT_EQ(Insert(t, {{0, 0, 0, "Bob's \"pen\""}, {1, -3, 0, ""}, {2, 0, 693594 + 60, ""}}), 0);
    ASSERT_EQ(Insert(t, {{1, 1e6, 0, ""}, {2, 0, 693594 + 61, ""}, {3, 0, 0, ""}}), 0);
    ASSERT_EQ(XCloseTable(t), 0);
    EXPECT_EQ(ReadAll(path), ReadAll(DataFile("wks_written.wk1")));
}

TEST_F(WorksheetWriter, DatesUseTheSerialsOfOtherWorksheetPrograms) {
    const FieldDescriptor day = Field("D", kFieldDate, 8);
    Asker asker;
    asker.header = 0;
    XSetSheetAsk(Ask, &asker);
    struct Case {
        uint32_t day;
        double serial;
    } cases[] = {{693594 + 2, 1}, {693594 + 60, 59}, {693594 + 61, 61}, {693594 + 365, 365}, {693594 + 400, 400}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day);
        const std::string path = Path("d.wk1");
        std::remove(path.c_str());
        TableHandle *t = nullptr;
        ASSERT_EQ(XCreateTable(driver_, nullptr, path.c_str(), 1, &day, &t, nullptr), 0);
        ASSERT_EQ(Insert(t, {{0, 0, c.day, ""}}), 0);
        ASSERT_EQ(XCloseTable(t), 0);
        const std::string bytes = ReadAll(path);
        const size_t cell = 1380 + 6; // no names row: the cell follows the head
        ASSERT_EQ(bytes.size(), cell + 17 + 4);
        const auto *b = reinterpret_cast<const uint8_t *>(bytes.data()) + cell;
        EXPECT_EQ(kst::LoadLE16(b), 14);
        EXPECT_EQ(b[4], 0xF9);
        double serial;
        uint64_t bits = kst::LoadLE64(b + 9);
        std::memcpy(&serial, &bits, 8);
        EXPECT_EQ(serial, c.serial);
    }
}

TEST_F(WorksheetWriter, QuestionRowLimitRefusalsAndDelete) {
    Asker asker;
    XSetSheetAsk(Ask, &asker);
    const FieldDescriptor one = Field("N", kFieldNumber);
    TableHandle *t = nullptr;

    // Opening a WK1 file answers the names question for the next create.
    ASSERT_EQ(Open(DataFile("wks_header.wk1"), &t), 0);
    ASSERT_EQ(asker.calls, 1);
    TableHandle *w = nullptr;
    ASSERT_EQ(XCreateTable(driver_, nullptr, Path("a.wk1").c_str(), 1, &one, &w, nullptr), 0);
    EXPECT_EQ(asker.calls, 1);
    EXPECT_EQ(XCloseTable(t), 0);
    // A writing table reads nothing.
    std::vector<uint8_t> buf(w->recordSize + 64);
    int32_t n = 1;
    EXPECT_NE(XReadFirst(w, 0, &n, static_cast<uint32_t>(buf.size()), buf.data()), 0);
    // With the names row, rows 1-8191 take data.
    for (int row = 1; row <= 8191; ++row)
        ASSERT_EQ(Insert(w, {{0, static_cast<double>(row), 0, ""}}), 0) << row;
    EXPECT_EQ(Insert(w, {{0, 1, 0, ""}}), kWksTooManyRows);
    EXPECT_EQ(XCloseTable(w), 0);
    // Without it, rows 0-8191: a WK1 sheet has no row 8192.
    asker.header = 0;
    ASSERT_EQ(XCreateTable(driver_, nullptr, Path("n.wk1").c_str(), 1, &one, &w, nullptr), 0);
    EXPECT_EQ(asker.calls, 2);
    for (int row = 0; row <= 8191; ++row)
        ASSERT_EQ(Insert(w, {{0, static_cast<double>(row), 0, ""}}), 0) << row;
    EXPECT_EQ(Insert(w, {{0, 1, 0, ""}}), kWksTooManyRows);
    EXPECT_EQ(XCloseTable(w), 0);
    asker.header = 1;

    // Without a fresh answer the question is asked; a cancel creates nothing.
    asker.cancel = true;
    EXPECT_EQ(XCreateTable(driver_, nullptr, Path("b.wk1").c_str(), 1, &one, &w, nullptr), kDbDeclined);
    EXPECT_EQ(asker.calls, 3);
    EXPECT_TRUE(ReadAll(Path("b.wk1")).empty());
    asker.cancel = false;

    FieldDescriptor bad = one;
    bad.type = 7;
    EXPECT_EQ(XCreateTable(driver_, nullptr, Path("c.wk1").c_str(), 1, &bad, &w, nullptr), kWksBadType);
    EXPECT_EQ(XCreateTable(driver_, nullptr, Path("a.wk1").c_str(), 1, &one, &w, nullptr), kWksOpenFailed); // exists

    // The table records the name with ".WK1"; deleting removes the file made.
    const std::string other = Path("sheet.dat");
    ASSERT_EQ(XCreateTable(driver_, nullptr, other.c_str(), 1, &one, &w, nullptr), 0);
    EXPECT_STREQ(w->tableName, Path("sheet.WK1").c_str());
    ASSERT_TRUE(testkit::WriteFile(Path("sheet.WK1"), "keep"));
    EXPECT_EQ(XDeleteTable(w), 0);
    std::ifstream gone(other);
    EXPECT_FALSE(gone.good());
    EXPECT_EQ(ReadAll(Path("sheet.WK1")), "keep");
}

} // namespace
