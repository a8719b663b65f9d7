// The colours a chart uses and its host-palette colours remapped, through
// the test host: the used palette colours (request 2000), the colour-table
// record saved with a host's colour table and applied on a load where the
// host has none, and the host's table always handed back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "chart/draw/colour_use.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/core/property_ids.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "zglo11/zglo11_chart.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr size_t kColoursAt = 8;
constexpr size_t kRecordAt = 1544;
constexpr size_t kReplacementsAt = 1546;
constexpr uint16_t kColourTableRecord = 10900;

void Put16(std::vector<uint8_t> &t, size_t at, uint16_t v) {
    t[at] = uint8_t(v);
    t[at + 1] = uint8_t(v >> 8);
}

// A host colour table of 16 x 16 palette colours whose slots 256-384 all
// show palette colour 3, with the two bytes before the slots' list set.
std::vector<uint8_t> HostTable() {
    std::vector<uint8_t> t(kReplacementsAt + 2 * CHT_COLOUR_SLOTS, 0);
    Put16(t, 0, 16);
    Put16(t, 2, 16);
    for (size_t i = 0; i < 256; ++i)
        t[kColoursAt + 4 * i] = uint8_t(i);
    Put16(t, kRecordAt, 0xABCD);
    for (int k = 0; k < CHT_COLOUR_SLOTS; ++k)
        Put16(t, kReplacementsAt + 2 * size_t(k), 3);
    return t;
}
void ShowSlotAs(std::vector<uint8_t> &table, uint16_t slot, uint16_t colour) {
    Put16(table, kReplacementsAt + 2 * size_t(slot - CHT_COLOUR_SLOT_FIRST), colour);
}

void SetColour(ChtInstance *chart, uint16_t *place, int16_t element, uint16_t colour) {
    ASSERT_EQ(WSMSElemSet(chart->style_pool, place, element, colour, 1), 0);
}
uintptr_t ColourAt(ChtInstance *chart, uint16_t place, int16_t element) {
    uintptr_t v = 0;
    WSMSElemQuery(chart->style_pool, place, element, &v);
    return v;
}

// The body of the stream's first record of a type; empty when it has none.
std::vector<uint8_t> RecordBody(const std::vector<uint8_t> &stream, uint16_t type) {
    size_t at = 0;
    while (at + 4 <= stream.size()) {
        const uint16_t t = uint16_t(stream[at] | stream[at + 1] << 8);
        const size_t length = size_t(stream[at + 2] | stream[at + 3] << 8);
        if (t == type && at + 4 + length <= stream.size())
            return {stream.begin() + long(at + 4), stream.begin() + long(at + 4 + length)};
        at += 4 + length;
    }
    return {};
}

// A series record read in place (the engine's containers are its own).
ChtSeriesRecord *SeriesOf(ChtInstance *chart, uint32_t i) {
    if (i >= chart->series.count)
        return nullptr;
    return reinterpret_cast<ChtSeriesRecord *>(chart->series.data + size_t(i) * chart->series.item_size);
}

constexpr int16_t kFillColour = 22, kEdgeColour = 18, kTextColour = 14;

class ChartColourTest : public charttest::HostChartProps {
  protected:
    // Request 2000: its status; the used colours in *used.
    int32_t Gather(uint8_t *used, intptr_t *result = nullptr) {
        intptr_t r = 0;
        const int32_t status = host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, 2000,
                                                        reinterpret_cast<intptr_t>(used), 0, 0, 0, 0, &r);
        if (result)
            *result = r;
        return status;
    }
    std::vector<int> UsedColours() {
        uint8_t used[256] = {};
        EXPECT_EQ(Gather(used), 0);
        std::vector<int> out;
        for (int i = 0; i < 256; ++i)
            if (used[i])
                out.push_back(i);
        return out;
    }
    // Every block the host handed over came back, and nothing else did.
    void ExpectTablesHandedBack() {
        const int handed_over = host.colour_table.empty() ? 0 : host.count(CHT_HOST_COLOR_BLOCK);
        EXPECT_EQ(host.colours_returned.size(), size_t(handed_over));
        for (intptr_t block : host.colours_returned)
            EXPECT_EQ(block, reinterpret_cast<intptr_t>(host.colour_table.data()));
    }
};

// The colour-table record carries the host table's bytes 1544-1671; loaded
// on a host with a table nothing changes, on a host without one the slot
// colours become the palette colours the table showed, also in the records
// read after it.
TEST_F(ChartColourTest, TheColourRecordAppliesOnlyWithoutAHostTable) {
    struct Place {
        uint16_t *(*at)(ChtInstance *);
        int16_t element;
        uint16_t colour;
        uintptr_t after;
    };
    const Place places[] = {
        {[](ChtInstance *c) { return &c->styles.plot_fill; }, kFillColour, 300, 95},
        {[](ChtInstance *c) { return &SeriesOf(c, 2)->styles.fill; }, kFillColour, 256, 7},
        {[](ChtInstance *c) { return &c->axes[1].styles.line; }, kEdgeColour, 200, 200},
        {[](ChtInstance *c) { return &c->styles.title_text[0]; }, kTextColour, 301, 3},
        // Its record comes after the colour-table record.
        {[](ChtInstance *c) { return &c->styles.stack_totals_text; }, kTextColour, 302, 3},
    };
    ASSERT_NE(SeriesOf(chart, 2), nullptr);
    host.colour_table = HostTable();
    ShowSlotAs(host.colour_table, 300, 95);
    ShowSlotAs(host.colour_table, 256, 7);
    for (const Place &p : places)
        SetColour(chart, p.at(chart), p.element, p.colour);
    const std::vector<uint8_t> saved = Save();
    const std::vector<uint8_t> body = RecordBody(saved, kColourTableRecord);
    ASSERT_EQ(body.size(), 256u);
    EXPECT_TRUE(std::equal(body.begin(), body.begin() + 128, host.colour_table.begin() + long(kRecordAt)));
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 128, body.end()), std::vector<uint8_t>(128, 0));

    for (bool host_table : {true, false}) {
        SCOPED_TRACE(host_table ? "the host has a table" : "the host has none");
        if (!host_table)
            host.colour_table.clear();
        host.colours_returned.clear();
        host.counts.clear();
        Load(saved);
        for (const Place &p : places) {
            SCOPED_TRACE(p.colour);
            EXPECT_EQ(ColourAt(chart, *p.at(chart), p.element), host_table ? p.colour : p.after);
        }
        EXPECT_GE(host.count(CHT_HOST_COLOR_BLOCK), 1);
        ExpectTablesHandedBack();
    }
}

// Painting hands the host's table back, not the answer of the request.
TEST_F(ChartColourTest, PaintingHandsTheTableBack) {
    host.colour_table = HostTable();
    Paint();
    EXPECT_GE(host.count(CHT_HOST_COLOR_BLOCK), 1);
    ExpectTablesHandedBack();
}

// A paint draws in the host's colour block: with a block whose colours are
// all one, every shape and area is filled in that colour. The table before the
// paint is back after it (the palette, or the table of property 49, which
// colours a paint without a block), and the block is given back.
TEST_F(ChartColourTest, APaintDrawsInTheHostsColourBlock) {
    constexpr COLORREF kHost = RGB(0x12, 0x34, 0x56), kBefore = RGB(0x65, 0x43, 0x21);
    WGLContext *ctx = chart->drawing_context;
    ASSERT_NE(ctx, nullptr);
    const COLORREF palette = charttest::DrawnColour(ctx);
    const std::vector<uint8_t> block = charttest::OneColourHostTable(kHost);
    const std::vector<uint8_t> before = charttest::OneColourHostTable(kBefore);
    struct Case {
        const char *what;
        bool block, table_before;
        COLORREF fills; // 0: palette colours
        COLORREF after;
    } cases[] = {
        {"no block", false, false, 0, palette},
        {"a block", true, false, kHost, palette},
        {"a block over a table", true, true, kHost, kBefore},
        {"a table without a block", false, true, kBefore, kBefore},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.table_before) {
            ASSERT_EQ(Set(CHT_PROP_HOST_COLOUR_TABLE, reinterpret_cast<intptr_t>(before.data())), CHT_STATE_DONE);
        }
        host.colour_table = c.block ? block : std::vector<uint8_t>{};
        host.colours_returned.clear();
        host.counts.clear();
        charttest::HeadlessDevice device(500, 375);
        testkit::DcJournal journal;
        ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        std::set<COLORREF> fills;
        for (const KstJournalEntry &e : journal.Entries(device.dc))
            if ((e.kind == KstJournalKind::Rectangle || e.kind == KstJournalKind::Polygon ||
                 e.kind == KstJournalKind::PatBlt) &&
                e.brush_style == BS_SOLID)
                fills.insert(e.color & 0xFFFFFF);
        ASSERT_FALSE(fills.empty());
        if (c.fills) {
            EXPECT_EQ(fills, std::set<COLORREF>{c.fills});
        } else {
            EXPECT_GT(fills.size(), 2u);
            EXPECT_FALSE(fills.count(kHost) || fills.count(kBefore));
        }
        EXPECT_EQ(charttest::DrawnColour(ctx), c.after);
        ExpectTablesHandedBack();
    }
    WGLSSetColorTab(ctx, nullptr, 0);
}

// Only series with data (known once laid out) that are not hidden count; a
// marker fill brings its shades two rows of 16 lighter and darker. Without
// a table the request answers status 1.
TEST_F(ChartColourTest, ShownSeriesAndMarkerShades) {
    Paint();
    ChtSeriesRecord *series = SeriesOf(chart, 1);
    ASSERT_NE(series, nullptr);
    ASSERT_TRUE(series->has_data);
    SetColour(chart, &series->styles.fill, kFillColour, 201);
    SetColour(chart, &series->styles.marker_fill, kFillColour, 100);
    auto uses = [&](std::vector<int> colours) {
        const std::vector<int> used = UsedColours();
        for (int c : colours)
            if (std::find(used.begin(), used.end(), c) == used.end())
                return false;
        return true;
    };
    EXPECT_TRUE(uses({201, 68, 100, 132}));
    series->flags |= CHT_SERIES_HIDDEN;
    for (int c : {201, 68, 100, 132})
        EXPECT_FALSE(uses({c})) << c;

    intptr_t result = 0;
    EXPECT_EQ(Gather(nullptr, &result), 1);
    EXPECT_EQ(result, 1);
}

} // namespace
