// The colours of a chart's styles: the used palette colours gathered, the
// mapping table built from a stored colour record, and the remapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "chart/draw/colour_use.h"
#include "chart/tests/drawing_fixture.h"
#include "zglo11/zglo11_elements.h"

namespace {

class ChartColours : public charttest::ChartOnMemoryDc {
  protected:
    // Every colour of the chart's style places, in the walk's order.
    std::vector<uintptr_t> Colours() {
        struct Context {
            WSMStylePool *pool;
            std::vector<uintptr_t> colours;
        } c{pool, {}};
        chForEachColourRef(
            chart, false,
            [](uint16_t *place, int16_t element, bool, void *context) {
                auto *c = static_cast<Context *>(context);
                uintptr_t v = 0;
                WSMSElemQuery(c->pool, *place, element, &v);
                c->colours.push_back(v);
                return true;
            },
            &c);
        return c.colours;
    }
    void SetEveryColour(uint16_t colour) {
        struct Context {
            WSMStylePool *pool;
            uint16_t colour;
        } c{pool, colour};
        chForEachColourRef(
            chart, false,
            [](uint16_t *place, int16_t element, bool, void *context) {
                auto *c = static_cast<Context *>(context);
                EXPECT_EQ(WSMSElemSet(c->pool, place, element, c->colour, 1), 0);
                return true;
            },
            &c);
    }
    std::vector<int> Used() {
        uint8_t used[CHT_PALETTE_COLOURS] = {};
        EXPECT_EQ(chGatherColours(chart, used), 0);
        std::vector<int> out;
        for (int i = 0; i < CHT_PALETTE_COLOURS; ++i)
            if (used[i])
                out.push_back(i);
        return out;
    }
};

// A stored colour record: every slot it reaches shown as `colour`.
std::vector<uint8_t> Record(uint16_t colour) {
    std::vector<uint8_t> r(CHT_COLOUR_RECORD_BYTES, 0);
    for (size_t at = 2; at < r.size(); at += 2) {
        r[at] = uint8_t(colour);
        r[at + 1] = uint8_t(colour >> 8);
    }
    return r;
}

// The chart's styles use only slot 300: no palette colour is used; after
// the remapping every colour is the mapped one.
TEST_F(ChartColours, OnlySlot300UsesNoPaletteColourUntilRemapped) {
    SetEveryColour(300);
    const std::vector<uintptr_t> before = Colours();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before, std::vector<uintptr_t>(before.size(), 300));
    EXPECT_TRUE(Used().empty());

    EXPECT_TRUE(chInstallColourMapping(chart, Record(95).data()));
    EXPECT_EQ(Colours(), std::vector<uintptr_t>(before.size(), 95));
    EXPECT_EQ(Used(), std::vector<int>{95});
}

// The record's entries by slot: the replacement words from byte 2 name the
// palette colours of slots 256-318; a word beyond the palette shows colour
// 0; slots beyond the record and palette colours stay.
TEST_F(ChartColours, TheMappingTableFromTheRecord) {
    struct Case {
        uint16_t colour;
        int entry; // the record's word for the slot, -1 none
        uintptr_t after;
    };
    const Case cases[] = {
        {256, 7, 7}, {300, 95, 95}, {318, 12, 12}, {290, 400, 0}, {319, -1, 319}, {384, -1, 384}, {200, -1, 200},
    };
    std::vector<uint8_t> record(CHT_COLOUR_RECORD_BYTES, 0);
    record[0] = record[1] = 0xEE; // not a slot's
    std::vector<uint16_t> places;
    for (const Case &c : cases) {
        uint16_t place = 0x2000; // a new fill style
        ASSERT_EQ(WSMSElemSet(pool, &place, 22, c.colour, 1), 0);
        places.push_back(place);
        if (c.entry >= 0) {
            const size_t at = 2 + 2 * size_t(c.colour - CHT_COLOUR_SLOT_FIRST);
            record[at] = uint8_t(c.entry);
            record[at + 1] = uint8_t(c.entry >> 8);
        }
    }
    chart->labels_b.count = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        auto *r = static_cast<ChtLabelRecord *>(chArrayAt(&chart->labels_b, uint32_t(i)));
        ASSERT_NE(r, nullptr);
        *r = {uint32_t(i), 0, places[i]};
    }
    EXPECT_TRUE(chInstallColourMapping(chart, record.data()));
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(cases[i].colour);
        uintptr_t v = 0;
        WSMSElemQuery(pool, static_cast<ChtLabelRecord *>(chArrayAt(&chart->labels_b, uint32_t(i)))->style, 22, &v);
        EXPECT_EQ(v, cases[i].after);
    }
}

} // namespace
