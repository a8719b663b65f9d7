// The data-file kinds table and its name functions, the outside readers'
// absent-library path, the R1C1 range text, the import filter's option
// block and the token stream it hands back.
#include <cstring>
#include <string>
#include <vector>

#include "chart/data/data_kinds.h"
#include "chart/data/error_queue.h"
#include "chart/data/file_readers.h"
#include "chart/data/filter_reader.h"
#include "chart/tests/engine_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"

namespace data_kinds_test {

class DataKinds : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chDataKindsInit();
        chErrorDrop(0);
    }
};

TEST_F(DataKinds, TheTableHoldsEightKindsInProbingOrder) {
    const struct {
        const char *key, *name;
        int32_t three_d;
    } want[] = {
        {"Cellixw", "Zorva worksheet", 1},     {"Cellixw", "Zorva worksheet", 1},
        {"Cellixw", "Zorva worksheet", 1},     {"Cellixw", "Zorva worksheet", 0},
        {"dBASE_File", "dBASE table", 0},      {"AsciiNum", "Text file (numbers)", 0},
        {"AsciiText", "Text file (lines)", 0}, {"Excel", "Workbook file", 1},
    };
    for (int32_t i = 0; i < CHT_DATA_KINDS; ++i) {
        const DataFileKind *k = chDataKind(i);
        ASSERT_NE(k, nullptr);
        EXPECT_STREQ(k->key, want[i].key) << i;
        EXPECT_STREQ(k->name, want[i].name) << i;
        EXPECT_EQ(k->three_d, want[i].three_d) << i;
        EXPECT_NE(k->read, nullptr) << i;
        EXPECT_NE(k->names, nullptr) << i;
        EXPECT_EQ(k->verify == nullptr, i == CHT_DATAKIND_FILTER) << i;
    }
    EXPECT_EQ(chDataKind(8), nullptr);
    EXPECT_EQ(chDataKindsProbed(), 7);
    EXPECT_EQ(chDataKindsLast(), 7);
    EXPECT_STREQ(chDataKindAutomaticName(), "Automatic");
    EXPECT_NE(chDataKind(CHT_DATAKIND_FILTER)->verify_name, nullptr);
    // The kinds read by the chart verify their own files.
    const std::string dbf = std::string(KESTRANE_CHART_TEST_DATA) + "/paid.dbf";
    HFILE file = _lopen(dbf.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(chDataKind(CHT_DATAKIND_DBASE)->verify(&file), CHT_VERIFY_YES);
    EXPECT_EQ(chDataKind(CHT_DATAKIND_NUMBER_TEXT)->verify(&file), CHT_VERIFY_NO);
    _lclose(file);
}

TEST_F(DataKinds, NamesAndKeysMapBothWays) {
    const struct {
        const char *name;
        int32_t index;
        int32_t sheets;
        const char *key;
    } cases[] = {
        {"dBASE table", CHT_DATAKIND_DBASE, 0, "dBASE_File"},
        {"DBASE TABLE", CHT_DATAKIND_DBASE, 0, "dBASE_File"},
        {"Zorva worksheet", CHT_DATAKIND_REL6, 1, "Cellixw"},
        {"Text file (lines)", CHT_DATAKIND_LINE_TEXT, 0, "AsciiText"},
        {"Workbook file", CHT_DATAKIND_FILTER, 1, "Excel"},
        {"", CHT_DATAKIND_NONE, 1, "Data_File"},
        {"automatic", CHT_DATAKIND_NONE, 0, "Data_File"},
        {"Nothing", CHT_DATAKIND_UNKNOWN, 1, "Nothing"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(chDataKindIndex(c.name), c.index) << c.name;
        EXPECT_EQ(chDataKindKnown(c.name), c.index != CHT_DATAKIND_UNKNOWN) << c.name;
        EXPECT_EQ(chDataKindHasSheets(c.name), c.sheets) << c.name;
        EXPECT_STREQ(chDataKindKey(c.name), c.key) << c.name;
    }
    EXPECT_EQ(chDataKindIndex(nullptr), CHT_DATAKIND_NONE);
    const struct {
        const char *key, *name;
    } keys[] = {{"AsciiNum", "Text file (numbers)"},
                {"Cellixw", "Zorva worksheet"},
                {"Data_File", "Automatic"},
                {"", "Automatic"},
                {"Other", "Other"}};
    for (const auto &k : keys)
        EXPECT_STREQ(chDataKindName(k.key), k.name) << k.key;
}

TEST_F(DataKinds, WithoutTheSpreadsheetReaderAKindSaysNotMineAndTellsTheUser) {
    std::string text;
    testkit::Respond("the missing reader", [&] {
        text = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    HFILE file = HFILE_ERROR;
    EXPECT_EQ(chDataKind(CHT_DATAKIND_WK1)->verify(&file), CHT_VERIFY_NO);
    EXPECT_NE(text.find("cannot be found"), std::string::npos) << text;
    // Shown at once: nothing is left on the queue.
    EXPECT_EQ(chErrorPeek(0, nullptr, nullptr), 0);
}

TEST(RangeTexts, R1C1TextsFitOrDecline) {
    const struct {
        CellRange range;
        uint32_t size;
        int32_t result;
        const char *text;
    } cases[] = {
        {{0, 2, 1, 4, 0, 0}, 256, 0, "R2C1:R5C3"},
        {{0, 2, 1, 4, 0, 0}, 16, 0, "R2C1:R5C3"},
        {{0, 2, 1, 4, 0, 0}, 15, 1, ""},
        {{0, 0, 0, 0, 1, 1}, 256, 1, ""},
        {{0, 0, 0, 0, 0, 2}, 256, 1, ""},
        {{65535, 65535, 65535, 65535, 0, 0}, 256, 0, "R65536C65536:R65536C65536"},
        {{65535, 65535, 65535, 65535, 0, 0}, 20, 1, ""},
    };
    for (const auto &c : cases) {
        char out[256] = "";
        EXPECT_EQ(chR1C1RangeText(&c.range, out, c.size), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_STREQ(out, c.text);
        }
    }
}

TEST(FilterOptions, EachCallCarriesItsOptionBytes) {
    const struct {
        ChtFilterCall call;
        bool is_new;
        std::string bytes;
    } cases[] = {
        {CHT_FILTER_CELLS, true,
         std::string("\x03\x01\x04\x03\x02\x00\x18\x01\x22\x03"
                     "EN\x08\x0b"
                     "ALL\x01"
                     "IGNORE\x00",
                     25)},
        {CHT_FILTER_CELLS, false,
         std::string("\x03\x01\x04\x03\x02\x00\x0c\x01\x22\x03"
                     "EN\x08\x0c"
                     "FILE\x01"
                     "IGNORE\x00",
                     26)},
        {CHT_FILTER_NAMES, true,
         std::string("\x03\x01\x04\x03\x02\x00\x18\x01\x22\x03"
                     "EN\x0b\x01\x08\x0b"
                     "ALL\x01"
                     "IGNORE\x00",
                     27)},
        {CHT_FILTER_SHEETS, true,
         std::string("\x03\x01\x04\x03\x02\x00\x18\x01\x19\x01\x22\x03"
                     "EN\x08\x04"
                     "ALL\x00",
                     20)},
    };
    for (const auto &c : cases) {
        uint8_t out[64] = {};
        const uint32_t n = chFilterOptions(c.call, c.is_new, "EN", out);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(out), n), c.bytes) << int(c.call) << c.is_new;
    }
}

// A filter stand-in: chunks handed out one per fetch, after `waits`
// answers that ask to be called again.
struct Chunks {
    std::vector<std::string> chunks;
    uint8_t block[CHT_FILTER_BLOCK_BYTES] = {};
    size_t next = 0;
    int waits = 0;
    static int32_t Fetch(void *context) {
        auto *c = static_cast<Chunks *>(context);
        if (c->waits > 0) {
            --c->waits;
            return 2;
        }
        if (c->next == c->chunks.size())
            return 3;
        std::memset(c->block, 0, sizeof c->block);
        const std::string &chunk = c->chunks[c->next++];
        std::memcpy(c->block, chunk.data(), chunk.size() < sizeof c->block ? chunk.size() : sizeof c->block);
        return 1;
    }
    ChtFilterTokens Tokens() { return ChtFilterTokens{Fetch, this, block, 0, 0}; }
};

struct Seen {
    uint16_t column, row, sheet;
    std::string text;
    CellRange range;
    int32_t position;
};

struct SeenList {
    std::vector<Seen> cells;
    int32_t answer = 0;
};

int32_t Keep(void *context, ImportCell *cell) {
    auto *s = static_cast<SeenList *>(context);
    s->cells.push_back(
        {cell->column, cell->row, cell->sheet, static_cast<const char *>(cell->value), cell->range, cell->position});
    return s->answer;
}

std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += char(b);
    return s;
}

TEST(FilterTokens, CellsTakeTheirPlaceFromTheCellTokensAndSkipTheRest) {
    Chunks source;
    source.waits = 3;
    source.chunks = {
        B({26, 1, 0, 2, 0, 3}) + "abc" +
            B({4, 9, 9, 6, 9, 11, 4, 0, 9, 9, 13, 1, 2, 3, 4, 5, 16, 7, 2, 0, 9, 9, 3, 127}) + B({14, 5, 0, 1}) + "x" +
            B({0}),
        // The next chunk goes on where the last one stopped.
        B({14, 6, 0, 0}) + "y" + B({1}) + "never",
    };
    ChtFilterTokens tokens = source.Tokens();
    const CellRange range{0, 3, 0, 9, 0, 1};
    SeenList seen;
    EXPECT_EQ(chFilterTokenCells(&tokens, &range, Keep, &seen), 0);
    ASSERT_EQ(seen.cells.size(), 3u);
    EXPECT_EQ(seen.cells[0].text, "abc");
    EXPECT_EQ(seen.cells[0].column, 3);
    EXPECT_EQ(seen.cells[0].row, 2);
    EXPECT_EQ(seen.cells[0].sheet, 1);
    EXPECT_EQ(seen.cells[0].position, 3 * 10 + 2 + 1 * 4 * 10 + 1);
    EXPECT_EQ(seen.cells[1].text, "x");
    EXPECT_EQ(seen.cells[1].row, 5);
    EXPECT_EQ(seen.cells[1].column, 1);
    EXPECT_EQ(seen.cells[2].text, "y");
    EXPECT_EQ(seen.cells[2].row, 6);
    EXPECT_EQ(std::memcmp(&seen.cells[2].range, &range, sizeof range), 0);
}

TEST(FilterTokens, TextsStopAt255CharactersAndTheNextLowByteIsAToken) {
    Chunks source;
    source.chunks = {std::string(255, 'a') + B({14, 1, 0, 0}) + std::string(300, 'b') + B({2})};
    ChtFilterTokens tokens = source.Tokens();
    SeenList seen;
    EXPECT_EQ(chFilterTokenCells(&tokens, nullptr, Keep, &seen), 0);
    ASSERT_EQ(seen.cells.size(), 2u);
    EXPECT_EQ(seen.cells[0].text, std::string(255, 'a'));
    EXPECT_EQ(seen.cells[1].text, std::string(255, 'b'));
    EXPECT_EQ(seen.cells[1].row, 1);
    EXPECT_EQ(seen.cells[1].position, 0);
}

TEST(FilterTokens, OperandsAndSkipsStayInsideTheBlock) {
    const std::string streams[] = {
        std::string(CHT_FILTER_BLOCK_BYTES - 1, 3) + B({11}),    // a length operand past the end
        std::string(CHT_FILTER_BLOCK_BYTES - 2, 3) + B({26, 1}), // a cell token cut by the end
        B({11, 0xFF, 0xFF}) + "lost",                            // a skip far past the end
        B({16, 14, 0xFF, 0xFF, 1, 0}) + std::string(CHT_FILTER_BLOCK_BYTES, 'n'),
    };
    for (const std::string &s : streams) {
        Chunks source;
        source.chunks = {s};
        ChtFilterTokens tokens = source.Tokens();
        SeenList cells, names;
        EXPECT_EQ(chFilterTokenCells(&tokens, nullptr, Keep, &cells), 0);
        EXPECT_LE(tokens.position, CHT_FILTER_BLOCK_BYTES);
        source.next = 0;
        tokens = source.Tokens();
        EXPECT_EQ(chFilterTokenNames(&tokens, true, Keep, &names), 0);
        EXPECT_LE(tokens.position, CHT_FILTER_BLOCK_BYTES);
        for (const Seen &n : names.cells)
            EXPECT_LE(n.text.size(), 255u);
    }
    // A filter that never has a chunk ready ends the reading.
    Chunks busy;
    busy.waits = 1 << 30;
    ChtFilterTokens tokens = busy.Tokens();
    SeenList seen;
    EXPECT_EQ(chFilterTokenCells(&tokens, nullptr, Keep, &seen), 0);
    EXPECT_TRUE(seen.cells.empty());
}

TEST(FilterTokens, NamedRangesAndSheetNamesComeFromTheirTokens) {
    const std::string stream = B({14, 1, 0, 0}) + "cell" + B({14, 0, 0, 0, 26, 0, 0, 0, 0, 0}) +
                               B({16, 14, 17, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}) + "Sales" + B({0}) +
                               B({16, 9, 2, 0, 7, 7}) + B({1});
    const struct {
        bool is_new;
        CellRange range;
    } cases[] = {{true, {1, 4, 2, 5, 3, 6}}, {false, {1, 3, 2, 4, 0, 0}}};
    for (const auto &c : cases) {
        Chunks source;
        source.chunks = {stream};
        ChtFilterTokens tokens = source.Tokens();
        SeenList seen;
        seen.answer = 5; // ignored
        EXPECT_EQ(chFilterTokenNames(&tokens, c.is_new, Keep, &seen), 0);
        ASSERT_EQ(seen.cells.size(), 1u);
        EXPECT_EQ(seen.cells[0].position, 1);
        EXPECT_EQ(std::memcmp(&seen.cells[0].range, &c.range, sizeof(CellRange)), 0) << c.is_new;
        EXPECT_EQ(seen.cells[0].text, c.is_new ? "Sales" : std::string("\x05\x00\x06\x00", 4).substr(0, 1));
    }

    Chunks sheets;
    sheets.chunks = {B({16, 21}) + "Jan" + B({0, 16, 21}) + "Feb" + B({0, 16, 3, 0})};
    ChtFilterTokens tokens = sheets.Tokens();
    SeenList seen;
    EXPECT_EQ(chFilterTokenSheets(&tokens, Keep, &seen), 0);
    ASSERT_EQ(seen.cells.size(), 2u);
    EXPECT_EQ(seen.cells[1].text, "Feb");
    EXPECT_EQ(seen.cells[1].sheet, 1);
    EXPECT_EQ(seen.cells[1].range.first_sheet, 1);
    EXPECT_EQ(seen.cells[1].range.last_sheet, 1);
}

TEST(FilterTokens, ANonzeroCellAnswerStopsTheReading) {
    Chunks source;
    source.chunks = {"a" + B({14, 1, 0, 0}) + "b" + B({1})};
    ChtFilterTokens tokens = source.Tokens();
    SeenList seen;
    seen.answer = 9;
    EXPECT_EQ(chFilterTokenCells(&tokens, nullptr, Keep, &seen), 9);
    EXPECT_EQ(seen.cells.size(), 1u);
}

TEST_F(DataKinds, WithoutAFilterLibraryTheWorkbookKindFailsCleanly) {
    std::string text;
    testkit::Respond("the missing filter", [&] {
        text = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(chFilterVerify("book.xls"), CHT_VERIFY_NO);
    EXPECT_NE(text.find("cannot be found"), std::string::npos) << text;
    EXPECT_EQ(chErrorPeek(0, nullptr, nullptr), 0);
    EXPECT_EQ(chFilterVerify(nullptr), CHT_VERIFY_UNREADABLE);
    SeenList seen;
    EXPECT_EQ(chFilterRead(nullptr, nullptr, Keep, &seen), CHT_VERIFY_UNREADABLE);
    EXPECT_EQ(chFilterRead("book.xls", nullptr, Keep, &seen), CHT_ERR_READER_NO_MEMORY);
    EXPECT_EQ(chFilterNamedRanges("book.xls", Keep, &seen), CHT_ERR_READER_NO_MEMORY);
    EXPECT_FALSE(chFilterIsNew());
    EXPECT_EQ(chFilterSheetNames("book.xls", Keep, &seen), 0);
    EXPECT_TRUE(seen.cells.empty());
}

} // namespace data_kinds_test
