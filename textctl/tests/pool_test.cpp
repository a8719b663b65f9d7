// Record pools, units, the error report and the keyboard-layout table.
#include <cstring>

#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

using namespace tx;

constexpr uint16_t kRec = 8; // id, count, 4 bytes of data

uint32_t Add(HGLOBAL *pool, uint16_t *count, uint32_t value, uint16_t id = 0) {
    return TxPoolAdd(pool, kRec, count, &value, 4, id);
}

std::vector<uint16_t> Ids(HGLOBAL pool, uint16_t count) {
    std::vector<uint16_t> ids;
    auto *p = static_cast<uint8_t *>(GlobalLock(pool));
    for (int i = 0; i < count; i++) {
        uint16_t id;
        std::memcpy(&id, p + i * kRec, 2);
        ids.push_back(id);
    }
    GlobalUnlock(pool);
    return ids;
}

TEST(Pool, InterningSharesRecordsAndNewOnesTakeTheLowestFreeId) {
    HGLOBAL pool;
    uint16_t count = 0;
    EXPECT_EQ(Add(&pool, &count, 10), static_cast<uint32_t>(MAKELONG(1, 1)));
    EXPECT_EQ(Add(&pool, &count, 10), static_cast<uint32_t>(MAKELONG(1, 1))); // same data: count 2
    EXPECT_EQ(TxPoolRefCount(pool, kRec, count, 1), 2);
    EXPECT_EQ(HIWORD(Add(&pool, &count, 20)), 2);
    EXPECT_EQ(HIWORD(Add(&pool, &count, 30)), 3);
    EXPECT_EQ(HIWORD(Add(&pool, &count, 40)), 4);
    // With 1, 2 and 4 in use, a new record gets 3 and lands between them.
    EXPECT_EQ(TxPoolRelease(&pool, kRec, &count, 3), 3u);
    EXPECT_EQ(Ids(pool, count), (std::vector<uint16_t>{1, 2, 4}));
    EXPECT_EQ(HIWORD(Add(&pool, &count, 50)), 3);
    EXPECT_EQ(Ids(pool, count), (std::vector<uint16_t>{1, 2, 3, 4}));
    // By id: a reference more.
    EXPECT_EQ(HIWORD(Add(&pool, &count, 0, 4)), 4);
    EXPECT_EQ(TxPoolRefCount(pool, kRec, count, 4), 2);
    // Errors.
    EXPECT_EQ(HIWORD(TxPoolRelease(&pool, kRec, &count, 0)), kErrPoolNoId);
    HGLOBAL none;
    uint16_t zero = 0;
    EXPECT_EQ(HIWORD(TxPoolAdd(&none, kRec, &zero, nullptr, 0, 0)), kErrPoolNoData);
    EXPECT_EQ(HIWORD(TxPoolRelease(&none, kRec, &zero, 1)), kErrPoolMissing);
    // Releasing every reference frees the block.
    for (uint16_t id : {1, 1, 2, 3, 4, 4})
        TxPoolRelease(&pool, kRec, &count, id);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(pool);
}

TEST(Pool, AFailedGrowthLeavesThePoolAsItWas) {
    HGLOBAL pool;
    uint16_t count = 0;
    Add(&pool, &count, 1);
    TxFailAllocation(1);
    EXPECT_EQ(HIWORD(Add(&pool, &count, 2)), kErrPoolGrow);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Ids(pool, count), (std::vector<uint16_t>{1}));
    TxFailAllocation(1);
    HGLOBAL fresh;
    uint16_t n = 0;
    EXPECT_EQ(HIWORD(Add(&fresh, &n, 1)), kErrPoolAlloc);
    TxPoolRelease(&pool, kRec, &count, 1);
}

TEST(Units, ScaleRectFailsPastTheLimitAndThenLeavesTheRectangle) {
    RECT r{100, 200, 14000, 400};
    EXPECT_EQ(TxScaleRect(&r, 250, 100), nullptr);
    EXPECT_EQ(r.right, 14000);
    EXPECT_EQ(r.left, 100);
    RECT ok{100, 200, 10000, 400};
    ASSERT_NE(TxScaleRect(&ok, 250, 100), nullptr);
    EXPECT_EQ(ok.right, 25000);
    EXPECT_EQ(ok.left, 250);
}

TEST(Units, RotationAndRunLookup) {
    struct {
        int angle;
        POINT expect;
    } cases[] = {{900, {20, 90}}, {1800, {90, 80}}, {2700, {80, 10}}, {450, {10, 20}}};
    for (auto c : cases) {
        POINT p{10, 20};
        TxRotatePoint(c.angle, 100, 100, &p);
        EXPECT_EQ(p.x, c.expect.x) << c.angle;
        EXPECT_EQ(p.y, c.expect.y) << c.angle;
    }
    // Runs (1,3) (4,0) (4,2): the empty run wins at the end of the first.
    TxCharRun runs[3] = {};
    runs[0].start = 1, runs[0].length = 3;
    runs[1].start = 4, runs[1].length = 0;
    runs[2].start = 4, runs[2].length = 2;
    EXPECT_EQ(TxRunAtPosition(runs, 2, 3), 1);
    EXPECT_EQ(TxRunAtPosition(runs, 3, 3), 2);
    EXPECT_EQ(TxRunAtPosition(runs, 5, 3), 3);
    EXPECT_EQ(TxRunAtPosition(runs, 99, 3), 3);
    EXPECT_EQ(TxRunAtPosition(runs, 99, 1), 1);
    EXPECT_EQ(TxCountLineFeeds("a\nb\n", 4), 2);
}

TEST(Errors, TheFirstErrorWaitsAndTheEncodingSplitsItsBits) {
    EXPECT_EQ(TxEncodeError(640), 0x10A00u);
    EXPECT_EQ(TxEncodeError(641), 0x10A01u);
    EXPECT_EQ(TxEncodeError(0x1740), 0x11D00u);
    EXPECT_EQ(TxEncodeError(0), 0u);
    GetErrorCode();
    TxReportError(HWND(), 10); // informational: dropped
    EXPECT_EQ(GetErrorCode(), 0u);
    TxReportError(HWND(), 320);
    TxReportError(HWND(), 640); // lost: one is waiting
    EXPECT_EQ(GetErrorCode(), TxEncodeError(320));
    EXPECT_EQ(GetErrorCode(), 0u);
}

TEST(Layouts, CharacterSetsOfLanguages) {
    struct {
        uint32_t layout;
        BYTE charset;
    } cases[] = {{0x04190419, 204}, {0x04110411, 128}, {0x04020402, 204}, {0x04050405, 238},
                 {0x04080408, 161}, {0x04090409, 0},   {0x04070407, 0}};
    for (auto c : cases)
        EXPECT_EQ(TxCharsetOfLayout(c.layout), c.charset) << std::hex << c.layout;
}

using LayoutTable = TextControlTest;

TEST_F(LayoutTable, ANewLayoutGetsASlotWithAFontOfItsSetAndAFullTableKeepsSlotOne) {
    HWND c = Create(10, 10, 300, 100);
    ASSERT_TRUE(c);
    Locked cd(c);
    uint16_t font1 = 0;
    EXPECT_EQ(TxLayoutRecord(cd.get(), 1, &font1), KST_HKL_US_ENGLISH);
    EXPECT_EQ(cd->layoutSlotCount, 1);
    uint32_t r = TxLayoutIndex(cd.get(), 0x04190419);
    EXPECT_EQ(HIWORD(r), 2);
    TxFontRecord rec;
    ASSERT_TRUE(TxFontRecordOf(LOWORD(r), &rec));
    EXPECT_EQ(rec.lf.lfCharSet, 204);
    EXPECT_EQ(TxLayoutIndex(cd.get(), 0x04190419), r); // found again
    // Fill the table with layouts of the US set, then one more.
    for (uint32_t i = 3; i <= kLayoutRecords; i++)
        EXPECT_EQ(HIWORD(TxLayoutIndex(cd.get(), 0x04090000u + i)), i);
    EXPECT_EQ(HIWORD(TxLayoutIndex(cd.get(), 0x04150415)), 1);
    EXPECT_EQ(cd->layoutSlotCount, kLayoutRecords);
}

} // namespace
} // namespace txtest
