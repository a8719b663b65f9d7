// The outside readers as the chart meets them: the spreadsheet-file reader
// that takes no file for its own (probing goes on without a message), and
// the tests' import filter turning a comma-separated file into cells,
// sheet names and no named ranges.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "chart/data/data_file.h"
#include "chart/data/data_kinds.h"
#include "chart/data/error_queue.h"
#include "chart/data/file_readers.h"
#include "chart/data/filter_reader.h"
#include "chart/tests/engine_fixture.h"
#include "platform/testkit/user_kit.h"

namespace outside_readers_test {

std::string DataPath(const char *name) { return std::string(KESTRANE_CHART_TEST_DATA) + "/" + name; }

struct Cells {
    std::vector<std::string> texts;
    std::vector<std::vector<int32_t>> places; // column, row, sheet, position
};

int32_t Keep(void *context, ImportCell *cell) {
    auto *seen = static_cast<Cells *>(context);
    seen->texts.push_back(static_cast<const char *>(cell->value));
    seen->places.push_back({cell->column, cell->row, cell->sheet, cell->position});
    return 0;
}

int Receive(int code, void *user, int, ImportCell *cell) {
    if (code == CHT_REQUEST_CELL)
        Keep(user, cell);
    return 0;
}

class OutsideReaders : public charttest::EngineParts {
  protected:
    OutsideReaders() {
        files.sheet_reader = true;
        files.import_filter = true;
    }
    void SetUp() override {
        EngineParts::SetUp();
        chDataKindsInit();
        chErrorDrop(0);
    }
    uint16_t Queued() {
        uint16_t id = 0;
        return chErrorPeek(0, &id, nullptr) ? id : 0;
    }
};

// No Respond is queued: a message box would leave its modal loop
// unanswered and fail the test.
TEST_F(OutsideReaders, TheSpreadsheetReaderTakesNoFileAndProbingGoesOnQuietly) {
    const std::string dbf = DataPath("paid.dbf");
    HFILE file = _lopen(dbf.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(file, HFILE_ERROR);
    Cells seen;
    for (int32_t kind : {CHT_DATAKIND_REL6, CHT_DATAKIND_WK4, CHT_DATAKIND_WK3, CHT_DATAKIND_WK1}) {
        const DataFileKind *k = chDataKind(kind);
        EXPECT_EQ(k->verify(&file), CHT_VERIFY_NO) << kind;
        EXPECT_EQ(k->read(&file, nullptr, Keep, &seen), CHT_VERIFY_NO) << kind;
        EXPECT_EQ(k->names(&file, Keep, &seen), CHT_VERIFY_NO) << kind;
    }
    _lclose(file);
    EXPECT_TRUE(seen.texts.empty());
    EXPECT_EQ(Queued(), 0);

    DataFileHandle *h = nullptr;
    ASSERT_EQ(chDataFileOpen("", dbf.c_str(), &h), 0);
    EXPECT_EQ(h->kind, CHT_DATAKIND_DBASE);
    EXPECT_EQ(chDataFileClose(h), 0);
    ASSERT_EQ(chDataFileOpen("", DataPath("lines.txt").c_str(), &h), 0);
    EXPECT_EQ(h->kind, CHT_DATAKIND_NUMBER_TEXT);
    EXPECT_EQ(chDataFileClose(h), 0);
    // A file the filter would take is text first: the filter is not asked.
    ASSERT_EQ(chDataFileOpen("", DataPath("sales.csv").c_str(), &h), 0);
    EXPECT_EQ(h->kind, CHT_DATAKIND_NUMBER_TEXT);
    EXPECT_EQ(chDataFileClose(h), 0);
    EXPECT_EQ(Queued(), 0);
}

// Range texts in the spreadsheet's address form, read back by the chart's
// own parser.
TEST_F(OutsideReaders, TheSpreadsheetReaderWritesRangeTextsTheParserReads) {
    const struct {
        CellRange range; // columns, rows, sheets
        const char *text;
    } cases[] = {
        {{0, 2, 0, 4, 0, 0}, "A1..C5"},
        {{27, 27, 9, 9, 0, 0}, "AB10..AB10"},
        {{255, 255, 15999, 15999, 0, 0}, "IV16000..IV16000"},
        {{0, 1, 0, 0, 0, 2}, "A:A1..C:B1"},
        {{256, 256, 0, 0, 0, 0}, nullptr},
        {{0, 0, 16000, 16000, 0, 0}, nullptr},
    };
    for (const auto &c : cases) {
        char text[CHT_RANGE_TEXT_BYTES] = "x";
        const int32_t made = chSheetReaderCreateItem(&c.range, text, sizeof text);
        if (!c.text) {
            EXPECT_NE(made, 0);
            EXPECT_STREQ(text, "");
            continue;
        }
        ASSERT_EQ(made, 0) << c.text;
        EXPECT_STREQ(text, c.text);
        CellRange back{};
        ASSERT_TRUE(chRangeParseA1(nullptr, text, &back)) << text;
        EXPECT_EQ(std::memcmp(&back, &c.range, sizeof back), 0) << text;
    }
    char small[8] = "";
    EXPECT_NE(chSheetReaderCreateItem(&cases[0].range, small, sizeof small), 0);
    EXPECT_EQ(Queued(), 0);
}

TEST_F(OutsideReaders, TheFilterTurnsACommaSeparatedFileIntoCells) {
    const std::string csv = DataPath("sales.csv");
    ASSERT_EQ(chFilterVerify(csv.c_str()), CHT_VERIFY_YES);
    EXPECT_TRUE(chFilterIsNew());
    EXPECT_STREQ(chFilterLibrary(), "ZVXL5O01.DLL");

    Cells all;
    ASSERT_EQ(chFilterRead(csv.c_str(), nullptr, Keep, &all), 0);
    EXPECT_EQ(all.texts, (std::vector<std::string>{"Region", "Q1", "Q2", "North", "10", "12.5", "South, East", "7"}));
    ASSERT_EQ(all.places.size(), 8u);
    EXPECT_EQ(all.places[5], (std::vector<int32_t>{2, 1, 0, 0}));
    EXPECT_EQ(all.places[7], (std::vector<int32_t>{1, 2, 0, 0}));

    Cells sheets, names;
    EXPECT_EQ(chFilterSheetNames(csv.c_str(), Keep, &sheets), 0);
    EXPECT_EQ(sheets.texts, (std::vector<std::string>{"sales"}));
    EXPECT_EQ(chFilterNamedRanges(csv.c_str(), Keep, &names), 0);
    EXPECT_TRUE(names.texts.empty());
    EXPECT_EQ(Queued(), 0);
}

// A line of a form feed starts the next sheet: its cells carry the sheet's
// index and count their rows from 0 again, and the sheets are listed.
TEST_F(OutsideReaders, AFormFeedLineStartsTheFiltersNextSheet) {
    const std::string csv = DataPath("regions.csv");
    ASSERT_EQ(chFilterVerify(csv.c_str()), CHT_VERIFY_YES);
    Cells all;
    ASSERT_EQ(chFilterRead(csv.c_str(), nullptr, Keep, &all), 0);
    EXPECT_EQ(all.texts, (std::vector<std::string>{"Region", "Q1", "Q2", "North", "10", "12.5", "Month", "Sales", "Jan",
                                                   "4", "Feb", "6", "Mar", "9"}));
    ASSERT_EQ(all.places.size(), 14u);
    EXPECT_EQ(all.places[5], (std::vector<int32_t>{2, 1, 0, 0}));
    EXPECT_EQ(all.places[6], (std::vector<int32_t>{0, 0, 1, 0}));
    EXPECT_EQ(all.places[13], (std::vector<int32_t>{1, 3, 1, 0}));
    Cells sheets;
    EXPECT_EQ(chFilterSheetNames(csv.c_str(), Keep, &sheets), 0);
    EXPECT_EQ(sheets.texts, (std::vector<std::string>{"regions", "regions 2"}));
    EXPECT_EQ(Queued(), 0);
}

TEST_F(OutsideReaders, AWorkbookFileHandleReadsItsRangeThroughTheFilter) {
    DataFileHandle *h = nullptr;
    ASSERT_EQ(chDataFileOpen("Workbook file", DataPath("sales.csv").c_str(), &h), 0);
    EXPECT_EQ(h->kind, CHT_DATAKIND_FILTER);
    Cells values;
    ASSERT_EQ(chDataFileAddRequestText(h, "R2C2:R3C3", &values, Receive), 0);
    EXPECT_EQ(chDataFileRead(h, nullptr), 0);
    EXPECT_EQ(values.texts, (std::vector<std::string>{"10", "12.5", "7"}));
    uint16_t index = 9;
    EXPECT_EQ(chDataFileSheetIndex(h, "SALES", &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(chDataFileClose(h), 0);
}

// A column past IV, a row past 16000 or a blank makes the text before the
// colon a sheet name: it resolves (in either corner) only where the
// workbook has a sheet of that name (the filter names the sheet after the
// file).
TEST_F(OutsideReaders, ACellPastTheEdgeIsASheetName) {
    const struct {
        const char *sheet, *range;
        std::vector<const char *> refused;
    } books[] = {
        {"IW1", "IW1:B2..IW1:C3", {"IW1", "A16001:B2", "IX1:B2"}},
        {"Sheet 2", "Sheet 2:B2..Sheet 2:C3", {"Sheet 3:B2", "Sheet 2:B2..Sheet 3:C3"}},
    };
    for (const auto &b : books) {
        const std::string book = testkit::TempDir() + "/" + b.sheet + ".csv";
        std::ofstream(book, std::ios::binary) << std::ifstream(DataPath("sales.csv"), std::ios::binary).rdbuf();
        DataFileHandle *h = nullptr;
        ASSERT_EQ(chDataFileOpen("Workbook file", book.c_str(), &h), 0) << b.sheet;
        CellRange r{};
        EXPECT_EQ(chDataFileResolveRange(h, b.range, &r), 0) << b.range;
        EXPECT_EQ(
            (std::vector<int>{r.first_column, r.last_column, r.first_row, r.last_row, r.first_sheet, r.last_sheet}),
            (std::vector<int>{1, 2, 1, 2, 0, 0}))
            << b.range;
        for (const char *text : b.refused) {
            chErrorDrop(0);
            EXPECT_EQ(chDataFileResolveRange(h, text, &r), CHT_ERR_BAD_RANGE_TEXT) << text;
        }
        chErrorDrop(0);
        EXPECT_EQ(chDataFileClose(h), 0);
    }
}

TEST_F(OutsideReaders, TheFilterRejectsOtherFilesWithItsOwnAnswer) {
    // Rejected with 14: the kind says so (4) and leaves its error queued.
    EXPECT_EQ(chFilterVerify(DataPath("paid.dbf").c_str()), 4);
    EXPECT_EQ(Queued(), CHT_ERR_FILTER_REJECTED);
    EXPECT_FALSE(chFilterIsNew());
    chErrorDrop(0);
    EXPECT_EQ(chFilterVerify(DataPath("missing.csv").c_str()), 4);
    chErrorDrop(0);
    // A reader run on a file the filter does not open.
    Cells seen;
    ASSERT_EQ(chFilterVerify(DataPath("sales.csv").c_str()), CHT_VERIFY_YES);
    EXPECT_EQ(chFilterRead(DataPath("numbers.txt").c_str(), nullptr, Keep, &seen), CHT_VERIFY_NO);
    EXPECT_TRUE(seen.texts.empty());
}

} // namespace outside_readers_test
