// The range cursor over the chart's own sheet and over host ranges.
#include <cstring>
#include <map>
#include <string>

#include "chart/data/data_sheet.h"
#include "chart/data/range_requests.h"
#include "chart/data/range_cursor.h"
#include "chart/tests/engine_fixture.h"

using charttest::EngineParts;

namespace {

// A host range of series values answered in batches and singles.
struct FakeRange {
    std::map<uint16_t, int> counts;
    int total = 19;
    int delivered = 0;
    double values[64] = {};
};
FakeRange *g_range = nullptr;

using chrange::BatchEntry;
using chrange::BatchRequest;
using chrange::SingleRequest;

intptr_t RangeHost(uintptr_t, uint16_t code, intptr_t a, intptr_t) {
    g_range->counts[code] += 1;
    switch (code) {
    case CHT_HOST_BEGIN_RANGE:
        return 77; // the range handle
    case CHT_HOST_READ_BATCH: {
        auto *r = reinterpret_cast<BatchRequest *>(a);
        uint32_t n = 0;
        while (n < r->capacity && g_range->delivered < g_range->total) {
            r->entries[n].type = 2;
            r->entries[n].value = &g_range->values[g_range->delivered++];
            ++n;
        }
        r->count = n;
        return 1;
    }
    case CHT_HOST_READ_ONE: {
        auto *r = reinterpret_cast<SingleRequest *>(a);
        r->status &= uint16_t(~1u); // no value left
        return 1;
    }
    default:
        return 0;
    }
}

class Cursors : public EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chart = new ChtInstance();
        chart->palette_registration = -1; // not registered with a palette
        ASSERT_EQ(chSheetCreate(&chart->data_sheet), 1);
        chart->sheet_flags = CHT_SHEET_OWN_DATA;
        ASSERT_EQ(chPushChart(chart), CHT_OK);
    }
    void TearDown() override {
        chPopChart();
        chSheetRelease(chart->data_sheet);
        delete chart;
        EngineParts::TearDown();
    }
    ChtInstance *chart = nullptr;
};

} // namespace

TEST_F(Cursors, TheOwnSheetDeliversEachPointThenEnds) {
    ChtDataSheet *sheet = chart->data_sheet;
    for (uint16_t p = 1; p <= 4; ++p) {
        if (p != 3)
            chSheetSetCellNumber(sheet, 1, p, p * 10.0);
        chSheetSetCellText(sheet, 233, p, ("c" + std::to_string(p)).c_str(), 1);
    }
    chSheetSetCellText(sheet, 121, 0, "Sales", 1);

    ChtRangeCursor cursor;
    ASSERT_EQ(init_range_cursor(1, 0, 1, &cursor), 1);
    EXPECT_EQ(cursor.mode, 2);
    uint32_t kind = 0;
    double seen[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(get_next_cell(&cursor, &kind, 3), 1);
        EXPECT_EQ(kind, CHT_CURSOR_KIND_NUMBER);
        seen[i] = cursor.value;
    }
    EXPECT_EQ(seen[1], 20.0);
    EXPECT_EQ(seen[2], CHT_NO_NUMBER); // the empty cell
    EXPECT_EQ(get_next_cell(&cursor, &kind, 3), 0);
    EXPECT_EQ(cursor.ended, 1);

    ASSERT_EQ(init_range_cursor(233, 0, 1, &cursor), 1);
    ASSERT_EQ(get_next_cell(&cursor, &kind, 3), 1);
    EXPECT_EQ(kind, CHT_CURSOR_KIND_TEXT);
    EXPECT_STREQ(cursor.text, "c1");
    chart->kind = 2; // a scatter chart reads category values as numbers
    ASSERT_EQ(get_next_cell(&cursor, &kind, 3), 1);
    EXPECT_EQ(kind, CHT_CURSOR_KIND_NUMBER);
    chart->kind = 0;

    ASSERT_EQ(init_range_cursor(121, 0, 1, &cursor), 1);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(get_next_cell(&cursor, &kind, 3), 1);
        EXPECT_STREQ(cursor.text, "Sales");
    }
    EXPECT_EQ(init_range_cursor(0, 0, 1, &cursor), 0);
    EXPECT_EQ(get_next_cell(&cursor, &kind, 3), 0);
}

TEST_F(Cursors, HostSeriesArriveInBatchesOfEight) {
    FakeRange range;
    for (int i = 0; i < 64; ++i)
        range.values[i] = i + 0.5;
    range.values[5] = 1e-310; // below the smallest normal double: read as 0.0
    g_range = &range;
    chart->sheet_flags = 0;
    chart->host_callback = &RangeHost;

    ChtRangeCursor cursor;
    ASSERT_EQ(init_range_cursor(3, 0, 1, &cursor), 1);
    uint32_t kind = 0;
    int cells = 0;
    while (get_next_cell(&cursor, &kind, 1)) {
        if (cells == 5) {
            EXPECT_EQ(cursor.value, 0.0);
        } else {
            EXPECT_EQ(cursor.value, cells + 0.5);
        }
        ++cells;
    }
    EXPECT_EQ(cells, 19);
    EXPECT_EQ(range.counts[CHT_HOST_BEGIN_RANGE], 1);
    EXPECT_EQ(range.counts[CHT_HOST_READ_BATCH], 4); // 8, 8, 3 and one that brings nothing
    EXPECT_EQ(range.counts[CHT_HOST_READ_ONE], 1);
    EXPECT_EQ(end_range_cursor(&cursor), 0); // already ended: nothing asked
    EXPECT_EQ(range.counts[CHT_HOST_END_RANGE], 0);

    // Ended early, the host is asked to release the range.
    ASSERT_EQ(init_range_cursor(3, 0, 1, &cursor), 1);
    end_range_cursor(&cursor);
    EXPECT_EQ(range.counts[CHT_HOST_END_RANGE], 1);
    g_range = nullptr;
}
