// Element style properties on the engine's parts: the attribute table, the
// colour ranges at their edges, and face names exchanged as 16-bit text
// while the chart's Unicode flag is set.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/style_props.h"
#include "chart/tests/drawing_fixture.h"

namespace {

TEST(StyleAttributes, IdsToAttributesAndFlags) {
    const struct {
        uint16_t id;
        int32_t attribute;
        uint8_t flags;
    } cases[] = {
        {CHT_PROP_BORDER_WIDTH, 16, 0x10},
        {CHT_PROP_BORDER_FORE_COLOR_INDEX, 18, 0x13},
        {CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 22, 0x23},
        {CHT_PROP_FONT_SIZE, 1, 0x40},
        {CHT_PROP_FONT_SIZE_ALIAS, 1, 0x40},
        {CHT_PROP_FONT_FACE_NAME, 35, 0x40},
        {CHT_PROP_FONT_BOLD, 4, 0x44},
        {CHT_PROP_FONT_STRIKE_THROUGH, 11, 0x44},
        {CHT_PROP_FRAME_SHADOW_FORE_COLOR_INDEX, 25, 0x2B},
        {CHT_PROP_FRAME_SHADOW_SIZE, 47, 0x08},
        {CHT_PROP_FRAME_EDGE_FORE_COLOR_INDEX, 18, 0x13},
        {CHT_PROP_BACKGROUND_SHAPE, -1, 0},
        {0x508, -1, 0},
        {CHT_PROP_FONT_BACK_COLOR_INDEX, -1, 0},
        {CHT_PROP_FRAME_SHAPE, -1, 0},
        {0x612, -1, 0},
        {0x700, -1, 0},
        {0x2FF, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        uint8_t flags = 0xFF;
        EXPECT_EQ(chStyleAttrOf(c.id, &flags), c.attribute);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(chStyleAttrFlags(c.id), c.flags);
    }
}

TEST(StyleColours, RangesAtTheirEdges) {
    const struct {
        uint32_t colour;
        bool reported;
        uint32_t plain, extended;
    } cases[] = {
        {0, true, 0, 0x10000},         {256, true, 256, 0x10100},     {257, true, 1, 0x30001}, {304, true, 48, 0x30030},
        {305, true, 0x20001, 0x20001}, {384, true, 0x20050, 0x20050}, {385, false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.colour);
        uint32_t plain = 0, extended = 0;
        EXPECT_EQ(chEncodeStyleColour(c.colour, false, &plain), c.reported);
        EXPECT_EQ(chEncodeStyleColour(c.colour, true, &extended), c.reported);
        if (!c.reported)
            continue;
        EXPECT_EQ(plain, c.plain);
        EXPECT_EQ(extended, c.extended);
        // What the host reads with extended values comes back as the colour.
        EXPECT_EQ(chDecodeStyleColour(extended), c.colour);
    }
    EXPECT_EQ(chDecodeStyleColour(0x10000005), 5u);
    EXPECT_EQ(chDecodeStyleColour(0xFFFFFFFF), 0xFFFFu);
}

class StylePropsParts : public charttest::ChartOnMemoryDc {
  protected:
    uint16_t Request(bool set, uint16_t id, uint16_t size, intptr_t value, uint16_t *size_out = nullptr) {
        ChtPropRequest list[2] = {{id, size, 0, 0, value}, {}};
        if (set)
            chSetProperties(kTitleLine, list, 0);
        else
            chGetProperties(kTitleLine, list);
        if (size_out)
            *size_out = list[0].size;
        return list[0].state;
    }
    const uint32_t kTitleLine = chMakeDesignator(ChtObjTitle, 1, CHT_ITEM_NONE);
    static constexpr uint16_t kFaceName = CHT_PROP_FONT_FACE_NAME;
};

// While the Unicode flag is set a face name goes in and out as 16-bit
// characters: a buffer needs twice the characters plus 2 bytes.
TEST_F(StylePropsParts, FaceNamesAsSixteenBitText) {
    chart->text_in_unicode = 1;
    const char16_t face[] = u"Courier";
    ASSERT_EQ(Request(true, kFaceName, sizeof face, reinterpret_cast<intptr_t>(face)), CHT_PROP_DONE);

    const struct {
        bool unicode;
        uint16_t size, state, needed;
    } cases[] = {{true, 15, CHT_PROP_TOO_SMALL, 16},
                 {true, 16, CHT_PROP_DONE, 16},
                 {false, 7, CHT_PROP_TOO_SMALL, 8},
                 {false, 8, CHT_PROP_DONE, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.unicode << '/' << c.size);
        chart->text_in_unicode = c.unicode ? 1 : 0;
        char out[32] = {};
        uint16_t size = 0;
        EXPECT_EQ(Request(false, kFaceName, c.size, reinterpret_cast<intptr_t>(out), &size), c.state);
        if (c.state == CHT_PROP_TOO_SMALL) {
            EXPECT_EQ(size, c.needed);
            EXPECT_EQ(out[0], 0); // nothing written
        } else if (c.unicode) {
            EXPECT_EQ(std::memcmp(out, face, sizeof face), 0);
        } else {
            EXPECT_STREQ(out, "Courier");
        }
    }
    // No buffer at all.
    EXPECT_EQ(Request(false, kFaceName, 16, 0), CHT_PROP_MISSING);
}

} // namespace
