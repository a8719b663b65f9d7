// The data-file readers the chart runs itself: dBASE tables, text files of
// numbers and of lines, their verify entries, the buffered file reader
// under them, the import character set and the trace-line class.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart/data/buffered_file.h"
#include "chart/data/error_queue.h"
#include "chart/data/file_readers.h"
#include "chart/data/trace_line.h"
#include "chart/tests/engine_fixture.h"
#include "platform/kernel/environment.h"

namespace file_readers_test {

std::string Fixture(const char *name) { return std::string(KESTRANE_CHART_TEST_DATA) + "/" + name; }

std::string Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WriteTemp(const char *name, const std::string &bytes) {
    const std::string path = testkit::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

struct Got {
    uint16_t column, row;
    std::string text;
    int32_t position;
    bool operator==(const Got &o) const {
        return column == o.column && row == o.row && text == o.text && position == o.position;
    }
};

void PrintTo(const Got &g, std::ostream *os) {
    *os << "(" << g.column << "," << g.row << ",'" << g.text << "'," << g.position << ")";
}

struct Collected {
    std::vector<Got> cells;
    bool bad_record = false;
    int32_t stop_after = 0; // answer 7 after this many cells (0: never)
    CellRange expected_range{};
};

int32_t Collect(void *context, ImportCell *cell) {
    auto *c = static_cast<Collected *>(context);
    if (cell->type != CHT_IMPORT_TEXT || cell->sheet != 0 ||
        std::memcmp(&cell->range, &c->expected_range, sizeof(CellRange)) != 0)
        c->bad_record = true;
    c->cells.push_back({cell->column, cell->row, static_cast<const char *>(cell->value), cell->position});
    return c->stop_after && int32_t(c->cells.size()) == c->stop_after ? 7 : 0;
}

using Reader = int32_t (*)(HFILE *, const CellRange *, ChtImportCellFn, void *);

class FileReaders : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chErrorDrop(0);
    }
    // Runs a reader over a file; the reader's answer.
    int32_t Read(Reader reader, const std::string &path, const CellRange *range, Collected *out) {
        HFILE file = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
        EXPECT_NE(file, HFILE_ERROR) << path;
        if (range)
            out->expected_range = *range;
        const int32_t result = reader(&file, range, Collect, out);
        _lclose(file);
        EXPECT_FALSE(out->bad_record);
        return result;
    }
    uint16_t QueuedError() {
        uint16_t id = 0;
        return chErrorPeek(0, &id, nullptr) ? id : 0;
    }
};

TEST_F(FileReaders, ADbaseTableGivesItsTextDateAndNumberFields) {
    Collected got;
    ASSERT_EQ(Read(chDbaseRead, Fixture("paid.dbf"), nullptr, &got), 0);
    // PAID (a logical field) is no column; the deleted second record gives
    // nothing and the third keeps row 2; numbers lose leading blanks, texts
    // trailing ones, dates read MM/DD/YY and a blank date is empty.
    const std::vector<Got> want = {
        {0, 0, "Ann", 0}, {1, 0, "12.50", 0}, {2, 0, "12/31/99", 0}, {0, 2, "Cy  x", 0},    {1, 2, "100.00", 0},
        {2, 2, "", 0},    {0, 3, "Dee", 0},   {1, 3, "0.25", 0},     {2, 3, "03/15/96", 0},
    };
    EXPECT_EQ(got.cells, want);
}

TEST_F(FileReaders, AnOlderTableHasItsFixedHeaderAndShortDescriptors) {
    // The older layout: version 2, record count, date, record length,
    // 16-byte field descriptors, records from byte 521.
    std::string bytes = std::string("\x02\x02\x00\x07\x0c\x1f\x08\x00", 8);
    const auto field = [](const char *name, char type, uint8_t length) {
        std::string f(16, '\0');
        std::memcpy(&f[0], name, std::strlen(name));
        f[11] = type;
        f[12] = char(length);
        return f;
    };
    bytes += field("NAME", 'c', 4) + field("QTY", 'N', 3) + "\r";
    bytes.resize(521, '\0');
    bytes += " ab    7*zz    9";
    Collected got;
    ASSERT_EQ(Read(chDbaseRead, WriteTemp("older.dbf", bytes), nullptr, &got), 0);
    const std::vector<Got> want = {{0, 0, "ab", 0}, {1, 0, "7", 0}};
    EXPECT_EQ(got.cells, want);
}

TEST_F(FileReaders, ARangeLimitsTheCellsAndNumbersThemDownEachColumn) {
    const CellRange range{1, 2, 2, 3, 0, 0};
    Collected got;
    ASSERT_EQ(Read(chDbaseRead, Fixture("paid.dbf"), &range, &got), 0);
    const std::vector<Got> want = {{1, 2, "100.00", 1}, {2, 2, "", 3}, {1, 3, "0.25", 2}, {2, 3, "03/15/96", 4}};
    EXPECT_EQ(got.cells, want);

    const CellRange text_range{1, 2, 1, 1, 0, 0};
    Collected numbers;
    ASSERT_EQ(Read(chNumberTextRead, Fixture("numbers.txt"), &text_range, &numbers), 0);
    const std::vector<Got> want_numbers = {{1, 1, "20", 1}, {2, 1, "30", 2}};
    EXPECT_EQ(numbers.cells, want_numbers);

    const CellRange line_range{0, 0, 2, 3, 0, 0};
    Collected lines;
    ASSERT_EQ(Read(chLineTextRead, Fixture("lines.txt"), &line_range, &lines), 0);
    const std::vector<Got> want_lines = {{0, 2, "plain line", 1}, {0, 3, std::string(80, 'y'), 2}};
    EXPECT_EQ(lines.cells, want_lines);
}

TEST_F(FileReaders, ANonzeroSinkAnswerEndsTheReadingAndIsReturned) {
    const struct {
        Reader reader;
        const char *file;
    } cases[] = {{chDbaseRead, "paid.dbf"}, {chNumberTextRead, "numbers.txt"}, {chLineTextRead, "lines.txt"}};
    for (const auto &c : cases) {
        Collected got;
        got.stop_after = 2;
        EXPECT_EQ(Read(c.reader, Fixture(c.file), nullptr, &got), 7) << c.file;
        EXPECT_EQ(got.cells.size(), 2u) << c.file;
    }
}

TEST_F(FileReaders, NumberTextSplitsTokensQuotesAndLongLines) {
    Collected got;
    ASSERT_EQ(Read(chNumberTextRead, Fixture("numbers.txt"), nullptr, &got), 0);
    const std::vector<Got> want = {
        {0, 0, "1", 0},  {1, 0, "2", 0},  {2, 0, "three four", 0},         {0, 1, "10", 0},
        {1, 1, "20", 0}, {2, 1, "30", 0}, {0, 2, std::string(80, 'x'), 0}, {0, 3, "7", 0},
        {1, 3, "8", 0},
    };
    EXPECT_EQ(got.cells, want);

    // A token in progress at the end of the file is the last one; an
    // empty quoted token counts, an empty line gives nothing.
    Collected tail;
    ASSERT_EQ(Read(chNumberTextRead,
                   WriteTemp("tail.txt", "\"\" a\r\n\r\n  b\x1a"
                                         "c"),
                   nullptr, &tail),
              0);
    const std::vector<Got> want_tail = {{0, 0, "", 0}, {1, 0, "a", 0}, {0, 2, "b", 0}};
    EXPECT_EQ(tail.cells, want_tail);
}

TEST_F(FileReaders, LineTextExpandsTabsCutsLongLinesAndCountsEmptyOnes) {
    Collected got;
    ASSERT_EQ(Read(chLineTextRead, Fixture("lines.txt"), nullptr, &got), 0);
    const std::vector<Got> want = {
        {0, 0, "        indented", 0},
        {0, 2, "plain line", 0},
        {0, 3, std::string(80, 'y'), 0},
        {0, 4, "last", 0},
    };
    EXPECT_EQ(got.cells, want);

    // A tab never takes the line past 80 columns; control bytes go.
    Collected tabs;
    ASSERT_EQ(Read(chLineTextRead,
                   WriteTemp("tabs.txt", std::string(78, 'z') + "\tq\r\na\x01\x02"
                                                                "b\r\n"),
                   nullptr, &tabs),
              0);
    const std::vector<Got> want_tabs = {{0, 0, std::string(78, 'z') + "  ", 0}, {0, 1, "ab", 0}};
    EXPECT_EQ(tabs.cells, want_tabs);
}

TEST_F(FileReaders, VerifyTellsTheKindsApart) {
    const std::string empty = WriteTemp("empty.txt", "");
    const std::string five = WriteTemp("five.txt", std::string("\x01\x02\x03\x04\x05 text", 10));
    const std::string six = WriteTemp("six.txt", std::string("\x01\x02\x03\x04\x05\x0b text", 11));
    const struct {
        std::string path;
        int32_t dbase, text;
    } cases[] = {
        {Fixture("paid.dbf"), CHT_VERIFY_YES, CHT_VERIFY_NO},
        {Fixture("numbers.txt"), CHT_VERIFY_NO, CHT_VERIFY_YES},
        {Fixture("lines.txt"), CHT_VERIFY_NO, CHT_VERIFY_YES},
        {Fixture("binary.bin"), CHT_VERIFY_NO, CHT_VERIFY_NO},
        {empty, CHT_VERIFY_UNREADABLE, CHT_VERIFY_NO},
        {five, CHT_VERIFY_NO, CHT_VERIFY_YES},
        {six, CHT_VERIFY_NO, CHT_VERIFY_NO},
    };
    for (const auto &c : cases) {
        HFILE file = _lopen(c.path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
        ASSERT_NE(file, HFILE_ERROR) << c.path;
        EXPECT_EQ(chDbaseVerify(&file), c.dbase) << c.path;
        EXPECT_EQ(chTextVerify(&file), c.text) << c.path;
        _lclose(file);
    }
}

void Put16(std::string *bytes, size_t at, uint16_t v) {
    (*bytes)[at] = char(v & 0xFF);
    (*bytes)[at + 1] = char(v >> 8);
}

TEST_F(FileReaders, ABrokenTableIsRefusedWithoutReadingPastIt) {
    const std::string good = Bytes(Fixture("paid.dbf"));
    ASSERT_GT(good.size(), 161u);
    std::string version = good, header = good, count = good, record = good, fields = good;
    version[0] = 0x05;
    Put16(&header, 8, 0xFFFF);
    Put16(&count, 4, 0x4000);
    Put16(&record, 10, 5); // the fields pass the record
    // 129 field descriptors before the end mark.
    std::string many = good.substr(0, 32);
    for (int i = 0; i < 129; ++i)
        many += good.substr(32, 32);
    many += "\r";
    Put16(&many, 8, uint16_t(many.size()));
    Put16(&many, 4, 0);
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"version.dbf", version},
        {"header.dbf", header},
        {"count.dbf", count},
        {"record.dbf", record},
        {"many.dbf", many},
        {"short.dbf", good.substr(0, 20)},
        {"nofields.dbf", good.substr(0, 40)},
    };
    for (const auto &c : cases) {
        chErrorDrop(0);
        Collected got;
        EXPECT_EQ(Read(chDbaseRead, WriteTemp(c.name, c.bytes), nullptr, &got), CHT_ERR_READER_BAD_TABLE) << c.name;
        EXPECT_EQ(QueuedError(), CHT_ERR_READER_BAD_TABLE) << c.name;
        EXPECT_TRUE(got.cells.empty()) << c.name;
    }
    // A table cut inside a record beyond its count gives the cells read
    // so far: the whole first record and the name of the third.
    std::string cut_bytes = good.substr(0, 161 + 26 + 26 + 12);
    Put16(&cut_bytes, 4, 1);
    Collected cut;
    EXPECT_EQ(Read(chDbaseRead, WriteTemp("cut.dbf", cut_bytes), nullptr, &cut), 0);
    ASSERT_EQ(cut.cells.size(), 4u);
    EXPECT_EQ(cut.cells[3], (Got{0, 2, "Cy  x", 0}));
}

TEST_F(FileReaders, DateTextsReadMonthDayYear) {
    const struct {
        const char *value, *text;
    } cases[] = {
        {"19991231", "12/31/99"}, {"19960315", "03/15/96"}, {"", ""},
        {"        ", ""},         {"1999123", "00/00/00"},  {"1999123100", "00/00/00"},
    };
    for (const auto &c : cases) {
        char out[16] = "junk";
        chDbaseDateText(c.value, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.value;
    }
    char small[4];
    chDbaseDateText("19991231", small, sizeof small);
    EXPECT_STREQ(small, "12/");
}

TEST_F(FileReaders, CodePagesMapToImportSets) {
    const struct {
        uint32_t page;
        bool known;
        uint16_t set;
    } cases[] = {
        {932, true, 256}, {950, true, 256}, {1, true, 256},  {31, true, 256},  {100, true, 82}, {101, true, 0},
        {437, true, 8},   {850, true, 9},   {860, true, 11}, {863, true, 13},  {865, true, 14}, {9, false, 0},
        {13, false, 0},   {24, false, 0},   {1252, true, 9}, {1250, false, 0}, {0, false, 0},
    };
    for (const auto &c : cases) {
        uint16_t set = 0xABCD;
        EXPECT_EQ(chImportCharSet(c.page, &set), c.known) << c.page;
        if (c.known) {
            EXPECT_EQ(set, c.set) << c.page;
        }
    }
    // The international library leaves the import page unset: the
    // process's page stands in, and it is one the readers take.
    EXPECT_EQ(chSystemCodePage(), 1252u);
    EXPECT_TRUE(chSelectImportCharSet());
}

TEST(BufferedFile, ReadsAndSkipsKeepTheLogicalPosition) {
    const std::string path = WriteTemp("counting.bin", [] {
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += char(i);
        return s;
    }());
    for (uint16_t size : {uint16_t(0), uint16_t(4), uint16_t(2048)}) {
        HFILE file = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
        ASSERT_NE(file, HFILE_ERROR);
        uint8_t buffer[2048];
        ChtBufferedFile in;
        chBufferedInit(&in, &file, buffer, size);
        ASSERT_TRUE(chBufferedSeek(&in, 0));
        uint8_t got[8] = {};
        ASSERT_EQ(chBufferedRead(&in, got, 6), 6) << size;
        EXPECT_EQ(got[5], 5) << size;
        ASSERT_TRUE(chBufferedSkip(&in, 1));  // within the buffer when buffered
        ASSERT_TRUE(chBufferedSkip(&in, 10)); // past it
        uint16_t word = 0;
        ASSERT_TRUE(chBufferedReadU16(&in, &word));
        EXPECT_EQ(word, 17 | 18 << 8) << size;
        ASSERT_TRUE(chBufferedSkip(&in, -2));
        ASSERT_TRUE(chBufferedReadU16(&in, &word));
        EXPECT_EQ(word, 17 | 18 << 8) << size;
        EXPECT_EQ(in.position, 19u) << size;
        ASSERT_TRUE(chBufferedSkip(&in, 19));
        // The last two bytes, then the file gives out.
        EXPECT_EQ(chBufferedRead(&in, got, 3), -1) << size;
        EXPECT_EQ(got[0], 38) << size;
        EXPECT_EQ(got[1], 39) << size;
        _lclose(file);
    }
}

TEST(TraceLine, PrintsAndHoldsTheCursorInsideItsBuffer) {
    KstDebugOutputClear();
    CTessalyIOHelper *trace = CTessalyIOHelper::Second();
    trace->Print(2, "x%d", 5);
    EXPECT_EQ(KstDebugOutputText(), "  x5\n");
    trace->Reset(3);
    EXPECT_EQ(trace->Cursor(), trace->Start());
    trace->Advance();
    EXPECT_EQ(trace->RoomLeft(), 252);
    trace->Advance(300);
    EXPECT_EQ(trace->Cursor(), trace->Start() + 255);
    EXPECT_EQ(KstDebugOutputText(), "  x5\nCTessalyIOHelper::Advance(int) past end of buffer\n");
    trace->Advance(-1);
    EXPECT_EQ(trace->RoomLeft(), 1);
    trace->Advance(-600);
    EXPECT_EQ(trace->Cursor(), trace->Start());
}

} // namespace file_readers_test
