// The data sheet's stream section: golden bytes of an independent encoder
// (data/make_sheet_section.py), the round trip, and the records the reader
// refuses or skips.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/data/sheet_stream.h"
#include "chart/tests/byte_stream.h"
#include "chart/tests/engine_fixture.h"

using charttest::EngineParts;

namespace {

using charttest::ByteStream;
using charttest::PutRecord;

std::vector<uint8_t> Golden() {
    std::ifstream f(KESTRANE_CHART_TEST_DATA "/sheet_section.bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class SheetSection : public EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        ASSERT_EQ(chSheetCreate(&sheet), 1);
    }
    void TearDown() override {
        chSheetRelease(sheet);
        EngineParts::TearDown();
    }
    void FillSample() {
        const char *names[] = {"North", "South", "East", "West"};
        const char *categories[] = {"Q1", "Q2", "Q3"};
        const double values[3][4] = {{20, 10, 15, 12}, {30, 25, 27, 29}, {25, 15, 21, 17}};
        for (uint16_t i = 0; i < 4; ++i)
            chSheetSetGridText(sheet, uint16_t(i + 1), 0, names[i]);
        for (uint16_t i = 0; i < 3; ++i)
            chSheetSetGridText(sheet, 0, uint16_t(i + 1), categories[i]);
        for (uint16_t r = 0; r < 3; ++r)
            for (uint16_t c = 0; c < 4; ++c)
                chSheetSetGridNumber(sheet, uint16_t(c + 1), uint16_t(r + 1), values[r][c]);
        chSheetSetCellText(sheet, 211, 0, "Title", 1);
        chSheetSetCellNumber(sheet, 222, 2, 2.5);
    }
    ChtDataSheet *sheet = nullptr;
};

} // namespace

TEST_F(SheetSection, TheSampleSheetMatchesTheIndependentEncoderAndLoadsBack) {
    FillSample();
    ByteStream out;
    ChtStream stream = charttest::StreamOver(&out, false);
    ASSERT_EQ(chCellStoreSave(&stream, sheet->series, sheet->extras, 7), CHT_SECTION_OK);
    const std::vector<uint8_t> golden = Golden();
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(out.data, golden);

    chSheetClear(sheet);
    ByteStream in{golden, 0};
    ChtStream reader = charttest::StreamOver(&in, false);
    uint16_t header = 0;
    ASSERT_EQ(chCellStoreLoad(&reader, sheet->series, sheet->extras, &header), CHT_SECTION_OK);
    EXPECT_EQ(header, 7);
    EXPECT_EQ(chSheetQuery(sheet, CHT_SQ_SERIES), 4);
    ByteStream again;
    ChtStream writer = charttest::StreamOver(&again, false);
    ASSERT_EQ(chCellStoreSave(&writer, sheet->series, sheet->extras, 7), CHT_SECTION_OK);
    EXPECT_EQ(again.data, golden);
}

TEST_F(SheetSection, RecordsThatBreakTheRulesRefuseTheSection) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int32_t result;
    };
    std::vector<Case> cases;
    {
        Case c{"header version 2", {}, CHT_SECTION_REFUSED};
        PutRecord(&c.bytes, CHT_REC_SHEET_HEADER, {2, 0, 7, 0});
        PutRecord(&c.bytes, CHT_REC_SHEET_END, {});
        cases.push_back(c);
    }
    {
        Case c{"cell shorter than 4 bytes", {}, CHT_SECTION_REFUSED};
        PutRecord(&c.bytes, CHT_REC_SERIES_TEXT, {1, 0, 2});
        PutRecord(&c.bytes, CHT_REC_SHEET_END, {});
        cases.push_back(c);
    }
    {
        Case c{"cell body beyond the buffer", {}, CHT_SECTION_REFUSED};
        PutRecord(&c.bytes, CHT_REC_SERIES_TEXT, std::vector<uint8_t>(4 + CHT_CELL_BODY_LIMIT + 1, 'a'));
        PutRecord(&c.bytes, CHT_REC_SHEET_END, {});
        cases.push_back(c);
    }
    {
        Case c{"no end record", {}, CHT_SECTION_SHORT};
        PutRecord(&c.bytes, CHT_REC_SERIES_NUMBER, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
        cases.push_back(c);
    }
    {
        Case c{"unknown record skipped", {}, CHT_SECTION_OK};
        PutRecord(&c.bytes, 4242, {1, 2, 3, 4, 5});
        PutRecord(&c.bytes, CHT_REC_SERIES_NUMBER, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
        PutRecord(&c.bytes, CHT_REC_SHEET_END, {});
        cases.push_back(c);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        chSheetClear(sheet);
        ByteStream in{c.bytes, 0};
        ChtStream reader = charttest::StreamOver(&in, false);
        uint16_t header = 0;
        EXPECT_EQ(chCellStoreLoad(&reader, sheet->series, sheet->extras, &header), c.result);
    }
    EXPECT_EQ(chSheetGetGridNumber(sheet, 1, 1), 1.0); // the last case's cell
}
