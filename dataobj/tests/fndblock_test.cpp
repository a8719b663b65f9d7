// FindBlocks: layout of a new block, grid rows, growth that keeps every
// operand's value, dropping undefined criteria, copies and stored blocks.
#include "dataobj/tests/fnd_test_support.h"

using namespace fndtest;

namespace {

// A text operand whose record is placed in the block first.
void TextOperand(uint8_t **b, const std::string &text, uint8_t *operand) {
    const uint32_t n = static_cast<uint32_t>(text.size()) + 2;
    const uint32_t at = FndAllocVal(b, n);
    ASSERT_NE(at, 0u);
    (*b)[at] = 0;
    std::memcpy(*b + at + 1, text.c_str(), text.size() + 1);
    std::memcpy(*b + 264, &at, 4);
    std::memset(operand, 0, 12);
    operand[0] = 1;
    std::memcpy(operand + 4, &at, 4);
}

TEST(FindBlock, NewBlockLayout) {
    uint8_t *b = FndAlloc(1, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(U32(b, 0), 1024u);
    EXPECT_EQ(U32(b, 4), 1u);
    EXPECT_EQ(U16(b, 254), 1);
    EXPECT_EQ(U16(b, 256), 1);
    EXPECT_EQ(U32(b, 260), 1020u); // one 4-byte row at the end
    EXPECT_EQ(U32(b, 264), 1016u); // value top below one list-stack entry
    EXPECT_EQ(U32(b, 272), 1016u);
    EXPECT_EQ(U16(b, 1020), 0xAAAA);
    EXPECT_EQ(U16(b, 1022), 0xFFFF);
    EXPECT_EQ(FndGetTableId(b, 0), 0xAAAA);
    FndFree(b);

    b = FndAlloc(3, 8);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(U16(b, 256), 5);
    const uint32_t size = U32(b, 0);
    EXPECT_EQ(size, ((4 * 3 * 5 + 980 + 32) / 1024) * 1024 + 1024);
    for (uint16_t t = 1; t <= 6; ++t)
        ASSERT_EQ(FndAddTblPtr(&b, 0, t, -1), 0);
    EXPECT_EQ(U16(b, 256), 6);
    EXPECT_EQ(U32(b, 0), size + 12);
    EXPECT_EQ(U16(b, 258), 6);
    ASSERT_EQ(FndAddTblPtr(&b, 2, 3, 7), 0); // same table again: no new row
    EXPECT_EQ(U16(b, 258), 6);
    EXPECT_EQ(FndAddTblPtr(&b, 3, 3, 0), -1);
    EXPECT_EQ(FndGetTableId(b, 5), 6);
    EXPECT_EQ(FndTblChngId(b, 6, 9), 0);
    EXPECT_EQ(FndGetTableId(b, 5), 9);
    EXPECT_EQ(FndTblChngId(b, 42, 1), -1);
    FndFree(b);
}

TEST(FindBlock, TableIdsSkipFreeRows) {
    uint8_t *b = FndAlloc(1, 4);
    ASSERT_EQ(FndAddTblPtr(&b, 0, 7, -1), 0);
    ASSERT_EQ(FndAddTblPtr(&b, 0, 3, -1), 0);
    ASSERT_EQ(FndAddTblPtr(&b, 0, 8, -1), 0);
    ASSERT_EQ(FndAddTblPtr(&b, 0, 5, -1), 0);
    // Rows [0xAAAA, 3, 0xAAAA, 5].
    EXPECT_EQ(FndTblChngId(b, 7, 0xAAAA), 0);
    EXPECT_EQ(FndTblChngId(b, 8, 0xAAAA), 0);
    EXPECT_EQ(FndGetTableId(b, 1), 5);
    EXPECT_EQ(FndGetTableId(b, 2), 0xAAAA);
    FndFree(b);
}

TEST(FindBlock, GrowthKeepsOperands) {
    uint8_t *b = FndAlloc(1, 1);
    std::vector<std::string> texts;
    int32_t part = -1;
    // Enough parts and values to grow the block several times.
    for (int i = 0; i < 60; ++i) {
        texts.push_back("value number " + std::to_string(i) + std::string(static_cast<size_t>(i), 'x'));
        uint8_t op1[12];
        TextOperand(&b, texts.back(), op1);
        ASSERT_EQ(FndAddExpr(&part, 7, 1, 2, op1, nullptr, 0, &b), 0);
        ASSERT_EQ(part, i);
    }
    EXPECT_GT(U32(b, 0), 1024u);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(OperandText(b, Part(b, i) + 8), texts[static_cast<size_t>(i)]);
    EXPECT_EQ(FndCheckList(b, U32(b, 0)), 0);

    // A shortfall of exactly 1024 bytes grows the block by 2048.
    const uint32_t size = U32(b, 0);
    const uint32_t room = U32(b, 264) - (276 + 32 * U16(b, 252));
    ASSERT_NE(FndAllocVal(&b, room + 1024), 0u);
    EXPECT_EQ(U32(b, 0), size + 2048);
    EXPECT_EQ(OperandText(b, Part(b, 59) + 8), texts[59]);
    FndFree(b);
}

TEST(FindBlock, DelUndefDropsEmptyCells) {
    uint8_t *b = FndAlloc(2, 2);
    int32_t p0 = -1, p1 = -1, p2 = -1;
    ASSERT_EQ(FndAddExpr(&p0, 0, 1, 0, nullptr, nullptr, 0, &b), 0); // undefined
    ASSERT_EQ(FndAddExpr(&p1, 7, 1, 0, nullptr, nullptr, 0, &b), 0);
    ASSERT_EQ(FndAddExpr(&p2, 0, 2, 0, nullptr, nullptr, 0, &b), 0);
    ASSERT_EQ(FndAddTblPtr(&b, 0, 1, p0), 0);
    ASSERT_EQ(FndAddTblPtr(&b, 1, 1, p1), 0);
    ASSERT_EQ(FndAddTblPtr(&b, 0, 2, p2), 0);
    FndDelUndef(&b);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(FndGetExpr(b, 0, 1), nullptr);
    EXPECT_EQ(FndGetExpr(b, 1, 1), Part(b, p1));
    EXPECT_EQ(FndGetTableId(b, 0), 1);
    EXPECT_EQ(FndGetTableId(b, 1), 0xAAAA); // table 2's row freed

    // Nothing defined at all: the block goes.
    uint8_t *c = FndAlloc(1, 1);
    ASSERT_EQ(FndAddExpr(&p0, 0, 1, 0, nullptr, nullptr, 0, &c), 0);
    ASSERT_EQ(FndAddTblPtr(&c, 0, 1, p0), 0);
    FndDelUndef(&c);
    EXPECT_EQ(c, nullptr);
    FndFree(b);
}

TEST(FindBlock, CopiesShareNoScratch) {
    uint8_t *b = FndAlloc(1, 1);
    uint8_t op1[12];
    TextOperand(&b, "Oslo", op1);
    int32_t part = -1;
    ASSERT_EQ(FndAddExpr(&part, 3, 1, 2, op1, nullptr, 0, &b), 0);
    ASSERT_EQ(FndAddTblPtr(&b, 0, 1, part), 0);
    // Scratch words as a running evaluation leaves them.
    const uint32_t fake = 0x01000005;
    std::memcpy(b + 244, &fake, 4);
    std::memcpy(b + 8 + 4 + 8, &fake, 4);
    std::memcpy(b + 220, &fake, 4);
    uint8_t *c = FndCopyList(b);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(U32(c, 0), U32(b, 0));
    EXPECT_EQ(U32(c, 244), 0u);
    EXPECT_EQ(U32(c, 8 + 4 + 8), 0u);
    EXPECT_EQ(U32(c, 220), 0u);
    EXPECT_EQ(OperandText(c, Part(c, 0) + 8), "Oslo");
    std::memset(b + 8, 0, 240); // the fake ids are no blocks of ours
    FndFree(c);
    FndFree(b);

    uint8_t *e = FndAllocExpr(nullptr, 0, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(U32(e, 0), 258u);
    EXPECT_EQ(FndGetExpr(e, 0, 1), nullptr);
    uint8_t *e2 = FndCopyList(e);
    ASSERT_NE(e2, nullptr);
    FndFree(e2);
    FndFree(e);
}

TEST(FindBlock, StoredBlocksAreChecked) {
    uint8_t *b = FndAlloc(1, 1);
    uint8_t op1[12];
    TextOperand(&b, "Bergen", op1);
    int32_t part = -1;
    ASSERT_EQ(FndAddExpr(&part, 3, 1, 2, op1, nullptr, 0, &b), 0);
    ASSERT_EQ(FndAddTblPtr(&b, 0, 1, part), 0);
    const uint32_t size = U32(b, 0);
    std::vector<uint8_t> bytes(b, b + size);
    FndFree(b);

    uint8_t *loaded = nullptr;
    ASSERT_EQ(FndLoadList(bytes.data(), size, &loaded), 0);
    EXPECT_EQ(OperandText(loaded, Part(loaded, 0) + 8), "Bergen");
    FndFree(loaded);

    struct Damage {
        uint32_t at;
        uint32_t value;
        int width;
    } damages[] = {
        {0, size + 4, 4},           // size word beyond the bytes
        {260, size, 4},             // grid offset at the end
        {264, 10, 4},               // value top inside the parts
        {276 + 8 + 4, size - 1, 4}, // text record without its NUL inside the area
        {276, 12, 1},               // operator beyond 11
        {276 + 2, 7, 2},            // unknown connector
        {size - 2, 5, 2},           // grid cell naming a part that does not exist
    };
    for (const Damage &d : damages) {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + d.at, &d.value, static_cast<size_t>(d.width));
        uint8_t *out = reinterpret_cast<uint8_t *>(1);
        EXPECT_EQ(FndLoadList(bad.data(), size, &out), kDbSyntax) << d.at;
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(FndLoadList(bytes.data(), 100, &loaded), kDbSyntax);
}

} // namespace
