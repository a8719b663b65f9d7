// The data-file handle: opening and probing, range texts in both forms,
// requests read in one pass and handed their cells, file stamps.
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "chart/data/data_file.h"
#include "chart/data/data_kinds.h"
#include "chart/data/error_queue.h"
#include "chart/data/link_text.h"
#include "chart/tests/engine_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"

namespace data_file_test {

std::string DataPath(const char *name) { return std::string(KESTRANE_CHART_TEST_DATA) + "/" + name; }

class DataFile : public charttest::EngineParts {
  protected:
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

struct Received {
    std::vector<std::string> texts;
    std::vector<int32_t> positions;
    int begins = 0, ends = 0;
    int answer = 0;
};

int Receive(int code, void *user, int two, ImportCell *cell) {
    auto *r = static_cast<Received *>(user);
    EXPECT_EQ(two, 2);
    if (code == CHT_REQUEST_BEGIN)
        ++r->begins;
    else if (code == CHT_REQUEST_END)
        ++r->ends;
    else {
        r->texts.push_back(static_cast<const char *>(cell->value));
        r->positions.push_back(cell->position);
    }
    return r->answer;
}

TEST_F(DataFile, RangeTextsResolveInBothForms) {
    const struct {
        const char *text;
        bool ok;
        CellRange range;
    } cases[] = {
        {"a1..c5", true, {0, 2, 0, 4, 0, 0}},
        {"A1..C5", true, {0, 2, 0, 4, 0, 0}},
        {"C5..A1", true, {0, 2, 0, 4, 0, 0}},
        {"B3", true, {1, 1, 2, 2, 0, 0}},
        {"B3.D9", true, {1, 3, 2, 8, 0, 0}},
        {"B:A1..C5", true, {0, 2, 0, 4, 0, 1}},
        {"A:B3..C:D9", true, {1, 3, 2, 8, 0, 2}},
        {"IV1", true, {255, 255, 0, 0, 0, 0}},
        {"A16000", true, {0, 0, 15999, 15999, 0, 0}},
        {"R2C3", true, {2, 2, 1, 1, 0, 0}},
        {"R2C3:R4C5", true, {2, 4, 1, 3, 0, 0}},
        {"r4c5:r2c3", true, {2, 4, 1, 3, 0, 0}},
        {"IW1", false, {}},
        {"A16001", false, {}},
        {"R2C3:", false, {}},
        {"R0C1", false, {}},
        {"R40000C1", false, {}},
        {"A0", false, {}},
        {"", false, {}},
        {"Sales:B3..Sales:D9", false, {}},
        {"A1..", true, {0, 0, 0, 0, 0, 0}},
        {"$A$1", false, {}},
    };
    for (const auto &c : cases) {
        chErrorDrop(0);
        CellRange got{9, 9, 9, 9, 9, 9};
        const int32_t result = chDataFileResolveRange(nullptr, c.text, &got);
        EXPECT_EQ(result, c.ok ? 0 : CHT_ERR_BAD_RANGE_TEXT) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::memcmp(&got, &c.range, sizeof got), 0)
                << c.text << ": " << got.first_column << "-" << got.last_column << " " << got.first_row << "-"
                << got.last_row << " " << got.first_sheet << "-" << got.last_sheet;
        } else {
            EXPECT_EQ(Queued(), CHT_ERR_BAD_RANGE_TEXT) << c.text;
        }
    }
}

TEST_F(DataFile, AFileNameBeforeTheRangeMustBeTheHandlesOwn) {
    DataFileHandle *h = nullptr;
    ASSERT_EQ(chDataFileMake("", "/somewhere/data.wk3", &h), 0);
    CellRange r{};
    EXPECT_EQ(chDataFileResolveRange(h, "other.wk3!A1..B2", &r), 1);
    EXPECT_EQ(Queued(), 0); // no message
    EXPECT_EQ(chDataFileResolveRange(h, "DATA.WK3!A1..B2", &r), 0);
    EXPECT_EQ(r.last_row, 1);
    EXPECT_EQ(chDataFileResolveRange(h, "/somewhere/data.wk3!B2", &r), 0);
    EXPECT_EQ(r.first_column, 1);
    // A handle that is no handle.
    DataFileHandle fake{};
    EXPECT_EQ(chDataFileResolveRange(&fake, "A1", &r), CHT_ERR_BAD_DATA_FILE);
    EXPECT_EQ(chDataFileClose(&fake), 1);
    EXPECT_EQ(chDataFileClose(h), 0);
}

TEST_F(DataFile, MadeHandlesTakeTheirKindFromTheNames) {
    const struct {
        const char *kind, *file;
        int32_t want;
    } cases[] = {
        {"", "book.XLS", CHT_DATAKIND_FILTER},
        {"", "data.txt", CHT_DATAKIND_NONE},
        {"dBASE table", "x", CHT_DATAKIND_DBASE},
        {"Nothing", "x", CHT_DATAKIND_UNKNOWN},
    };
    for (const auto &c : cases) {
        DataFileHandle *h = nullptr;
        ASSERT_EQ(chDataFileMake(c.kind, c.file, &h), 0);
        EXPECT_EQ(h->kind, c.want) << c.file;
        EXPECT_EQ(h->file, 0);
        EXPECT_EQ(chDataFileClose(h), 0);
    }
}

TEST_F(DataFile, OpeningFindsTheKindOrFailsLeavingNothing) {
    const struct {
        const char *kind;
        std::string file;
        int32_t result;
        int32_t want;
    } cases[] = {
        {"dBASE table", DataPath("paid.dbf"), 0, CHT_DATAKIND_DBASE},
        {"Text file (numbers)", DataPath("numbers.txt"), 0, CHT_DATAKIND_NUMBER_TEXT},
        {"text file (lines)", DataPath("lines.txt"), 0, CHT_DATAKIND_LINE_TEXT},
        {"dBASE table", DataPath("numbers.txt"), CHT_ERR_FILE_NOT_READABLE, 0},
        {"Text file (lines)", DataPath("binary.bin"), CHT_ERR_FILE_NOT_READABLE, 0},
        {"dBASE table", DataPath("missing.dbf"), CHT_ERR_FILE_NOT_FOUND, 0},
        {"dBASE table", "", CHT_ERR_FILE_NOT_FOUND, 0},
        {"Nothing", DataPath("paid.dbf"), 1, 0},
    };
    for (const auto &c : cases) {
        chErrorDrop(0);
        DataFileHandle *h = reinterpret_cast<DataFileHandle *>(1);
        EXPECT_EQ(chDataFileOpen(c.kind, c.file.c_str(), &h), c.result) << c.file;
        if (c.result == 0) {
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->kind, c.want) << c.file;
            EXPECT_NE(h->stamp, 0u);
            EXPECT_EQ(chDataFileClose(h), 0);
        } else {
            EXPECT_EQ(h, nullptr) << c.file;
            if (c.result != 1) {
                EXPECT_EQ(Queued(), c.result) << c.file;
            }
        }
    }
}

TEST_F(DataFile, AutomaticProbingTakesATextFileAsNumbersBeforeTheFilter) {
    // The spreadsheet reader is not there: each of its four kinds says so.
    for (int i = 0; i < 4; ++i)
        testkit::Respond("the missing reader", [] { testkit::PressButton(IDOK); });
    DataFileHandle *h = nullptr;
    ASSERT_EQ(chDataFileOpen("", DataPath("lines.txt").c_str(), &h), 0);
    EXPECT_EQ(h->kind, CHT_DATAKIND_NUMBER_TEXT);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(chDataFileClose(h), 0);
}

TEST_F(DataFile, RequestsShareOneReadAndEachGetsItsCells) {
    DataFileHandle *h = nullptr;
    ASSERT_EQ(chDataFileOpen("Text file (numbers)", DataPath("numbers.txt").c_str(), &h), 0);
    Received column, cell, stopper, whole;
    stopper.answer = 1;
    ASSERT_EQ(chDataFileAddRequestText(h, "A1..A3", &column, Receive), 0);
    ASSERT_EQ(chDataFileAddRequestText(h, "B2..B2", &cell, Receive), 0);
    ASSERT_EQ(chDataFileAddRequestText(h, "A1..C2", &stopper, Receive), 0);
    EXPECT_EQ(h->union_range.last_column, 2);
    EXPECT_EQ(h->union_range.last_row, 2);
    EXPECT_EQ(chDataFileAddRequestText(h, "Q1 X", &cell, Receive), 1);
    uint32_t stamp = 0;
    EXPECT_EQ(chDataFileRead(h, &stamp), 0);
    EXPECT_EQ(stamp, h->stamp);
    EXPECT_EQ(column.texts, (std::vector<std::string>{"1", "10", std::string(80, 'x')}));
    EXPECT_EQ(column.positions, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(cell.texts, (std::vector<std::string>{"20"}));
    EXPECT_EQ(cell.positions, (std::vector<int32_t>{1}));
    EXPECT_EQ(stopper.texts.size(), 1u); // stopped after its first cell
    for (const Received *r : {&column, &cell, &stopper}) {
        EXPECT_EQ(r->begins, 1);
        EXPECT_EQ(r->ends, 1);
    }
    EXPECT_EQ(h->requests, nullptr);
    // Read again, the whole file this time.
    ASSERT_EQ(chDataFileAddRequest(h, nullptr, &whole, Receive), 0);
    EXPECT_EQ(chDataFileRead(h, nullptr), 0);
    EXPECT_EQ(whole.texts.size(), 9u);
    EXPECT_EQ(chDataFileClose(h), 0);
}

TEST_F(DataFile, TablesAndTextsListNoSheetsOrNames) {
    DataFileHandle *h = nullptr;
    ASSERT_EQ(chDataFileOpen("dBASE table", DataPath("paid.dbf").c_str(), &h), 0);
    Received seen;
    EXPECT_EQ(chDataFileEnumSheets(h, Receive, &seen), 0);
    EXPECT_EQ(chDataFileEnumNames(h, Receive, &seen), 0);
    EXPECT_TRUE(seen.texts.empty());
    uint16_t index = 7;
    EXPECT_EQ(chDataFileSheetIndex(h, "Sales", &index), 0);
    CellRange r{};
    EXPECT_EQ(chDataFileResolveRange(h, "Sales:A1", &r), CHT_ERR_BAD_RANGE_TEXT);
    EXPECT_EQ(chDataFileClose(h), 0);
}

TEST_F(DataFile, AChangedFileIsSeenByItsStamp) {
    const std::string path = testkit::TempDir() + "/stamped.txt";
    std::ofstream(path, std::ios::binary) << "1 2\r\n";
    utimbuf times{1000000000, 1000000000};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    DataFileHandle *h = nullptr;
    ASSERT_EQ(chDataFileOpen("Text file (numbers)", path.c_str(), &h), 0);
    const uint32_t stamp = h->stamp;
    EXPECT_EQ(chDataFileClose(h), 0);
    int32_t exists = 0;
    EXPECT_EQ(chDataFileChanged("Text file (numbers)", path.c_str(), stamp, &exists), 0);
    EXPECT_EQ(exists, 1);
    times.modtime += 60;
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    EXPECT_EQ(chDataFileChanged("", path.c_str(), stamp, &exists), 1);
    EXPECT_EQ(chDataFileChanged("", (path + ".gone").c_str(), stamp, &exists), 0);
    EXPECT_EQ(exists, 0);
    // A name with wildcards names no file, even where it would match one.
    EXPECT_EQ(chDataFileChanged("", (testkit::TempDir() + "/stamp?d.txt").c_str(), 0, &exists), 0);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(chDataFileChanged("Nothing", path.c_str(), stamp, &exists), 0);
    EXPECT_STREQ(chDataFileKindOfFile((path + ".gone").c_str()), nullptr);
}

TEST_F(DataFile, TextsOfAHandleFitTheirBufferOrFail) {
    DataFileHandle *h = nullptr;
    ASSERT_EQ(chDataFileMake("", "book.xls", &h), 0);
    const CellRange range{0, 1, 0, 2, 0, 0};
    const struct {
        int32_t what;
        uint32_t size;
        int32_t result;
        const char *text;
    } cases[] = {
        {1, 64, 0, "book.xls!R1C1:R3C2"},
        {2, 64, 0, "Workbook file"},
        {3, 64, 0, "book.xls"},
        {4, 64, 0, "R1C1:R3C2"},
        {3, 8, CHT_ERR_BAD_RANGE_TEXT, ""},
        {3, 9, 0, "book.xls"},
        {2, 13, CHT_ERR_BAD_RANGE_TEXT, ""},
        {1, 18, CHT_ERR_BAD_RANGE_TEXT, ""},
        {9, 64, CHT_ERR_BAD_RANGE_TEXT, ""},
    };
    for (const auto &c : cases) {
        chErrorDrop(0);
        char out[64] = "";
        uint32_t size = c.size;
        EXPECT_EQ(chDataFileQueryText(h, c.what, &range, out, &size), c.result) << c.what << " " << c.size;
        if (c.result == 0) {
            EXPECT_STREQ(out, c.text);
        } else {
            EXPECT_EQ(Queued(), CHT_ERR_BAD_RANGE_TEXT);
        }
    }
    // The link text's size, asked for first.
    uint32_t size = 0;
    EXPECT_EQ(chDataFileQueryText(h, 1, &range, nullptr, &size), 1);
    EXPECT_EQ(size, 19u);
    char out[32] = "";
    size = sizeof out;
    EXPECT_EQ(chDataFileLinkText(h, "A1..B2", out, &size), 0);
    EXPECT_STREQ(out, "book.xls!A1..B2");
    size = sizeof out;
    chErrorDrop(0);
    EXPECT_EQ(chDataFileLinkText(h, "", out, &size), CHT_ERR_LINK_TEXT_PART);
    EXPECT_EQ(chDataFileClose(h), 0);
    // A range off sheet 0 has no R1C1 text; without the spreadsheet reader
    // there is none at all.
    testkit::Respond("the missing reader", [] { testkit::PressButton(IDOK); });
    ASSERT_EQ(chDataFileMake("", "book.xls", &h), 0);
    const CellRange sheets{0, 0, 0, 0, 0, 1};
    size = sizeof out;
    EXPECT_EQ(chDataFileQueryText(h, 4, &sheets, out, &size), 1);
    EXPECT_EQ(chDataFileClose(h), 0);
}

// A text drawn into a cell: from the left edge, centred or up to the right
// edge, its top at the cell's top, clipped to the cell; UCS-2 converted.
TEST_F(DataFile, TextsDrawnIntoACell) {
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateBitmap(200, 100, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT cell = {10, 20, 110, 40};
    const uint16_t wide[] = {'W', 'i', 'd', 'e', 0};
    const struct {
        int32_t alignment;
        const void *text;
        bool unicode;
        LONG x;
        UINT align;
        const char *drawn;
    } cases[] = {
        {0, "Left", false, 10, TA_LEFT, "Left"},
        {1, "Mid", false, 60, TA_CENTER, "Mid"},
        {2, wide, true, 110, TA_RIGHT, "Wide"},
    };
    for (const auto &c : cases) {
        testkit::DcJournal journal;
        chDrawTextInRect(dc, &cell, c.text, c.unicode, c.alignment);
        EXPECT_EQ(GetTextAlign(dc), c.align) << c.drawn;
        const std::vector<KstJournalEntry> entries = journal.Entries(dc);
        ASSERT_EQ(entries.size(), 1u) << c.drawn;
        EXPECT_EQ(entries[0].kind, KstJournalKind::Text);
        EXPECT_EQ(entries[0].text, c.drawn);
        ASSERT_FALSE(entries[0].points.empty());
        EXPECT_EQ(entries[0].points[0].x, c.x) << c.drawn;
        EXPECT_EQ(entries[0].points[0].y, 20) << c.drawn;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(DataFileHelpers, SmallTextHelpers) {
    const struct {
        uint32_t column;
        const char *letters;
    } columns[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {255, "IV"}, {701, "ZZ"}, {702, ""}};
    for (const auto &c : columns) {
        char out[3] = "?";
        EXPECT_EQ(chColumnLetters(c.column, out), c.letters[0] != 0) << c.column;
        EXPECT_STREQ(out, c.letters) << c.column;
    }
    char number[12];
    chDecimalText(INT32_MIN, number);
    EXPECT_STREQ(number, "-2147483648");
    const uint8_t bytes[] = {7, 7, 7, 3};
    EXPECT_EQ(chFirstDifferentByte(bytes, 4, 7), bytes + 3);
    EXPECT_EQ(chFirstDifferentByte(bytes, 3, 7), nullptr);
    char copy[4] = "xyz";
    EXPECT_STREQ(chBoundedCopy(copy, "abcdef", 3), "abc");
    EXPECT_STREQ(chBoundedCopy(copy, "a", 3), "a");
    const struct {
        const char *text;
        int32_t value;
        int end; // -1: no number
    } numbers[] = {
        {" \t\n-42x", -42, -1},          {"+7", 7, 2},    {"-", 0, -1}, {"abc", 0, -1}, {"99999999999", INT32_MAX, 11},
        {"-99999999999", INT32_MIN, 12}, {"12ab", 12, 2},
    };
    for (const auto &n : numbers) {
        EXPECT_EQ(chSignedNumber(n.text), n.value) << n.text;
        const char *end = chNumberEnd(n.text);
        EXPECT_EQ(end ? int(end - n.text) : -1, n.end) << n.text;
    }
}

} // namespace data_file_test
