// The cell store and the data sheet's item interface.
#include <string>

#include "chart/data/data_sheet.h"
#include "chart/tests/engine_fixture.h"

using charttest::EngineParts;

namespace {

class Cells : public EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        store = chCellStoreCreate();
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override {
        chCellStoreDestroy(store);
        EngineParts::TearDown();
    }
    void Number(uint16_t column, uint16_t row, double v) {
        const ChtCellValue value = {CHT_CELL_NUMBER, v, nullptr};
        ASSERT_EQ(chCellStoreSetCell(store, column, row, &value, 0, 1), 1);
    }
    void Empty(uint16_t column, uint16_t row) {
        const ChtCellValue value = {CHT_CELL_EMPTY, 0.0, nullptr};
        ASSERT_EQ(chCellStoreSetCell(store, column, row, &value, 0, 1), 1);
    }
    ChtCellStore *store = nullptr;
};

} // namespace

TEST_F(Cells, ExtentsFollowTheHighestUsedCell) {
    EXPECT_EQ(chCellStoreColumnExtent(store), 0);
    Number(9, 17, 1.5);
    EXPECT_EQ(chCellStoreColumnExtent(store), 10);
    EXPECT_EQ(chCellStoreRowExtent(store), 18);
    EXPECT_EQ(chCellStoreBlockCount(store), 2u);
    // An empty value where no block exists makes none.
    Empty(40, 40);
    EXPECT_EQ(chCellStoreBlockCount(store), 2u);
    // Emptying the block's last cell frees it; the first block stays.
    Empty(9, 17);
    EXPECT_EQ(chCellStoreBlockCount(store), 1u);
    EXPECT_EQ(chCellStoreColumnExtent(store), 0);
    Number(0, 0, 1);
    Empty(0, 0);
    EXPECT_EQ(chCellStoreBlockCount(store), 1u);
    EXPECT_EQ(chCellStoreRowExtent(store), 0);
}

TEST_F(Cells, BlocksInOneColumnBandWithDifferentUsedColumns) {
    Number(13, 2, 1); // block (8, 0), in-block column 5
    Number(9, 12, 2); // block (8, 8), in-block column 1
    EXPECT_EQ(chCellStoreBlockCount(store), 3u);
    EXPECT_EQ(chCellStoreColumnExtent(store), 14);
    EXPECT_EQ(chCellStoreRowExtent(store), 13);
    ChtCellValue out = {0, 0.0, nullptr};
    chCellStoreGetCell(store, 9, 12, &out, 0);
    EXPECT_EQ(out.type, CHT_CELL_NUMBER);
    EXPECT_EQ(out.number, 2);
    chCellStoreGetCell(store, 100, 100, &out, 0);
    EXPECT_EQ(out.type, CHT_CELL_EMPTY);
}

TEST_F(Cells, TextKeepsItsByteLengthAndCopiesCarryEverything) {
    const uint8_t text[] = {'a', 'b', 'c'}; // no terminator
    const ChtCellValue value = {CHT_CELL_TEXT, 0.0, const_cast<uint8_t *>(text)};
    ASSERT_EQ(chCellStoreSetCell(store, 3, 4, &value, sizeof text, 1), 1);
    Number(20, 1, 7);
    uint8_t buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ChtCellValue out = {0, 0.0, buffer};
    EXPECT_EQ(chCellStoreGetCell(store, 3, 4, &out, sizeof buffer), 3u);
    EXPECT_EQ(out.type, CHT_CELL_TEXT);
    EXPECT_EQ(buffer[3], 9); // nothing written past the length
    uint8_t two[2];
    out.text = two;
    EXPECT_EQ(chCellStoreGetCell(store, 3, 4, &out, sizeof two), 2u); // bounded by the buffer

    ChtCellStore *copy = chCellStoreCreate();
    ASSERT_EQ(chCellStoreCopy(store, copy), 1);
    EXPECT_EQ(chCellStoreColumnExtent(copy), 21);
    out.text = buffer;
    EXPECT_EQ(chCellStoreGetCell(copy, 3, 4, &out, sizeof buffer), 3u);
    chCellStoreDestroy(copy);
}

TEST_F(Cells, TheSheetMapsItemsByOrientation) {
    ChtDataSheet *sheet = nullptr;
    ASSERT_EQ(chSheetCreate(&sheet), 1);
    EXPECT_EQ(chSheetQuery(sheet, CHT_SQ_SERIES), 0);
    EXPECT_EQ(chSheetQuery(sheet, CHT_SQ_POINTS), 0);
    EXPECT_EQ(chSheetQuery(sheet, CHT_SQ_FLAGS), 3);
    ASSERT_EQ(chSheetSetCellNumber(sheet, 2, 5, 42.0), 1);
    EXPECT_EQ(chSheetGetGridNumber(sheet, 2, 5), 42.0);
    EXPECT_EQ(chSheetQuery(sheet, CHT_SQ_SERIES), 2);
    EXPECT_EQ(chSheetQuery(sheet, CHT_SQ_POINTS), 5);
    EXPECT_EQ(chSheetQuery(sheet, CHT_SQ_ANY_NAME), 0);
    chSheetSetFlag(sheet, CHT_SQ_BIT0, 0);
    EXPECT_EQ(chSheetGetCellNumber(sheet, 2, 5), CHT_NO_NUMBER);
    EXPECT_EQ(chSheetGetGridNumber(sheet, 5, 2), CHT_NO_NUMBER);
    chSheetSetFlag(sheet, CHT_SQ_BIT0, 1);

    // A 300-character item text reads back as 255 characters.
    const std::string long_text(300, 'x');
    ASSERT_EQ(chSheetSetCellText(sheet, 121, 0, long_text.c_str(), 1), 1);
    char buffer[512];
    chSheetGetCellText(sheet, 121, 0, buffer, sizeof buffer, 1);
    EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
    EXPECT_EQ(chSheetQuery(sheet, CHT_SQ_ANY_NAME), 1);
    // An unmapped item is (0, 0) of the extras store.
    ASSERT_EQ(chSheetSetCellNumber(sheet, 100, 7, 3.0), 1);
    ChtCellValue out = {0, 0.0, nullptr};
    chCellStoreGetCell(sheet->extras, 0, 0, &out, 0);
    EXPECT_EQ(out.number, 3.0);
    // Writes at index 0x8000 or beyond are refused.
    EXPECT_EQ(chSheetSetCellNumber(sheet, 1, 0x8000, 1.0), 0);
    EXPECT_EQ(chSheetGetCellInteger(sheet, 1, 1), 0);
    chSheetRelease(sheet);
}
