// Style pools and elements: the default styles, interning and use counts,
// reclaiming pools, the chunk limit, named styles and copying, element
// setting, querying with inheritance, and applying styles.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/style_private.h"
#include "graphics/tests/fixture.h"

namespace {

using zgltest::GraphicsTest;

class StyleTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_EQ(WSMInit(&pool), 0);
    }
    void TearDown() override {
        WSMTerm(pool);
        GraphicsTest::TearDown();
    }
    void Reclaim() { WSMSetStylePoolAttribs(&pool, WSM_ATTR_RECLAIM); }
    int32_t Uses(uint16_t id) { return smSlotOf(pool, id) ? smSlotOf(pool, id)->uses : -999; }
    uint16_t Set(uint16_t id, int16_t element, uintptr_t value, uint32_t count = 1) {
        EXPECT_EQ(WSMElemSet(pool, &id, element, value, count), 0);
        return id;
    }
    uintptr_t Query(uint16_t id, int16_t element) {
        uintptr_t v = 0;
        EXPECT_EQ(WSMElemQuery(pool, id, element, &v), 0);
        return v;
    }
    std::vector<uint8_t> Record(uint16_t id) {
        StyleChunk *c = smPoolFromStyleID(pool, id);
        std::vector<uint8_t> r(c->record_size);
        SMGetSubChunk(pool, id, r.data());
        return r;
    }

    WSMStylePool *pool = nullptr;
};

std::vector<uint8_t> Bytes(std::initializer_list<int> b) { return std::vector<uint8_t>(b.begin(), b.end()); }

TEST_F(StyleTest, TheDefaultStylesHoldTheirRecordsAndAreStock) {
    WSMSubscribe(pool, 0x1000, 0); // the first use creates them
    struct {
        uint16_t id;
        std::vector<uint8_t> record;
    } rows[] = {
        {0x0000, Bytes({255, 0, 0x40, 1, 239, 0, 0, 0, 0, 0, 0, 0, 0x14, 1, 45, 0})},
        {0x1000, Bytes({239, 0, 0, 0, 0, 0, 0, 0})},
        {0x1001, Bytes({0, 0, 0, 0, 0, 0, 0, 0})},
        {0x1002, Bytes({159, 0, 0, 0, 0, 0, 0, 0})},
        {0x1003, Bytes({95, 0, 0, 0, 0, 0, 0, 0})},
        {0x2000, Bytes({239, 0, 0, 0, 2, 0})},
        {0x2001, Bytes({239, 0, 239, 0, 2, 0})},
        {0x2002, Bytes({239, 0, 159, 0, 2, 0})},
        {0x2003, Bytes({239, 0, 95, 0, 2, 0})},
        {0x4000, Bytes({239, 0, 0, 0, 0, 0, 0, 0, 239, 0, 0, 0, 2, 0, 239, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0})},
        {0x5000, Bytes({255, 0, 0x40, 1, 239, 0, 0, 0, 0, 0, 0, 0, 0x14, 1, 45, 0, 239, 0, 0, 0, 2, 0, 0, 0})},
        {0x5001, Bytes({255, 255, 255,  255,  255, 255, 255, 255, 0,   0x80, 255, 255,
                        0,   192, 0x10, 0x0E, 255, 255, 255, 255, 255, 0,    0,   0})},
        {0x6000, Bytes({0x01, 0x50})},
        {0x6001, Bytes({0x01, 0x50})},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(Record(row.id), row.record) << std::hex << row.id;
        ASSERT_NE(smSlotOf(pool, row.id), nullptr);
        EXPECT_TRUE(smSlotOf(pool, row.id)->flags & WSM_SLOT_STOCK) << std::hex << row.id;
    }
    const uint8_t *font = smSlotOf(pool, 0x3000)->record;
    EXPECT_STREQ(reinterpret_cast<const char *>(font + WSM_FONT_NAME), "Helvetica");
    EXPECT_TRUE(smSlotOf(pool, 0x3000)->flags & WSM_SLOT_STOCK);
    // The text default's font slot 0 names that font style; the chunks'
    // default records are their base records.
    EXPECT_EQ(pool->chunks[WSM_CHUNK_CELL].default_record, smSlotOf(pool, 0x5000)->record);
}

TEST_F(StyleTest, EqualBytesShareOneIDWhoseCountIsTheSum) {
    uint16_t a = Set(0x1000, SE_EDGE_WIDTH, 3, 2);
    uint16_t b = Set(0x1001, SE_EDGE_FG_COLOR, 239, 1);
    b = Set(b, SE_EDGE_WIDTH, 3, 1);
    EXPECT_NE(a, 0x1000);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Uses(a), 3);
    EXPECT_EQ(Set(a, SE_EDGE_WIDTH, 3, 1), a); // the value it already has
}

TEST_F(StyleTest, AReclaimingPoolFreesAnIDAndItsReferencesAndReusesTheSlot) {
    Reclaim();
    uint16_t text = Set(0x0000, SE_TEXT_COLOR, 5);
    const int32_t default_font_uses = Uses(0x3000);
    text = Set(text, SE_FONT_NAME, reinterpret_cast<uintptr_t>("Courier"));
    uint16_t font = static_cast<uint16_t>(0x3000 + Record(text)[WSM_TEXT_FONT]);
    EXPECT_NE(font, 0x3000);
    EXPECT_EQ(Uses(0x3000), default_font_uses - 1); // the old font lost the text's use
    EXPECT_STREQ(reinterpret_cast<const char *>(smSlotOf(pool, font)->record + WSM_FONT_NAME), "Courier");
    EXPECT_EQ(Uses(font), 1);

    WSMUnsubscribe(pool, text, 1); // nobody holds it: freed, and its font with it
    EXPECT_EQ(Uses(font), 0);
    uint16_t again = Set(0x0000, SE_TEXT_COLOR, 9);
    EXPECT_EQ(again, text); // the lowest free slot

    // Stock styles survive a count of 0 and are never reused.
    WSMUnsubscribe(pool, 0x1001, 5);
    EXPECT_EQ(Record(0x1001)[0], 0);
    uint16_t edge = Set(0x1000, SE_EDGE_WIDTH, 7);
    EXPECT_EQ(edge, 0x1004);
}

TEST_F(StyleTest, WithoutReclaimACountOfZeroKeepsTheStyle) {
    uint16_t edge = Set(0x1000, SE_EDGE_WIDTH, 7);
    WSMUnsubscribe(pool, edge, 1);
    EXPECT_EQ(Uses(edge), 0);
    EXPECT_EQ(Record(edge)[5], 7);
    EXPECT_NE(Set(0x1000, SE_EDGE_WIDTH, 8), edge);
}

TEST_F(StyleTest, TheChunkRefusesIDsPastItsLimit) {
    WSMSubscribe(pool, 0x1000, 0);
    StyleChunk *edges = &pool->chunks[WSM_CHUNK_EDGE];
    uint16_t out = 0;
    int32_t made = 0;
    while (smGetNewID(pool, edges, &out, nullptr) == WSM_OK)
        ++made;
    EXPECT_EQ(made, WSM_CHUNK_IDS - 4); // the four defaults held the rest
    EXPECT_EQ(out, 0x1000);             // the base ID as the fallback
    uint16_t id = 0x1000;
    EXPECT_EQ(WSMElemSet(pool, &id, SE_EDGE_WIDTH, 99, 1), WSM_ERR_FULL);
    EXPECT_EQ(id, 0x1000);
    uint8_t *record = nullptr;
    EXPECT_EQ(smGetSpecificID(edges, 0x1000 + WSM_CHUNK_IDS, &record), WSM_ERR_LIMIT);
}

TEST_F(StyleTest, UsingRaisesANegativeCountToOneAndHashesFollowTheFaceName) {
    uint16_t edge = Set(0x1000, SE_EDGE_WIDTH, 4);
    WSMUnsubscribe(pool, edge, 3);
    ASSERT_EQ(Uses(edge), -2);
    ASSERT_NE(WSMUsing(pool, edge), nullptr);
    EXPECT_EQ(Uses(edge), 1);

    uint8_t font[WSM_FONT_SIZE] = {};
    EXPECT_EQ(smGetHash(font, &pool->chunks[WSM_CHUNK_FONT]), 1);
    font[0] = 0x55; // not part of a font's hash
    std::memcpy(font + WSM_FONT_NAME, "AB", 3);
    EXPECT_EQ(smGetHash(font, &pool->chunks[WSM_CHUNK_FONT]), 'A' + 'B');
}

TEST_F(StyleTest, CopyingACellWhoseNamedStyleHasNoTransitionKeepsTheReference) {
    uint16_t cell = Set(0x5000, SE_CELL_NAMED, 0x6000);
    WSMStylePool *other = nullptr;
    ASSERT_EQ(WSMInit(&other), 0);
    WSMInitMap(other);
    uint16_t out = 0;
    EXPECT_EQ(WSMCopy(cell, pool, other, &out, 1, WSM_COPY_INTERN), 1);
    uint8_t r[WSM_CELL_SIZE];
    SMGetSubChunk(other, out, r);
    EXPECT_EQ(zgl::Rd16(r, WSM_CELL_NAMED), 0x6000);

    // With a transition entry the reference becomes the entry.
    ASSERT_EQ(WSMNamedStyleTransitionTableEntry(0x6000, 0x6001), 0);
    EXPECT_EQ(WSMNamedStyleTransitionTableEntry(0x6000, 0x6001), 1); // taken
    EXPECT_EQ(WSMCopy(cell, pool, other, &out, 1, WSM_COPY_INTERN), 0);
    SMGetSubChunk(other, out, r);
    EXPECT_EQ(zgl::Rd16(r, WSM_CELL_NAMED), 0x6001);
    WSMTerm(other);
}

TEST_F(StyleTest, FaceElementsToggleAndClearTheirExclusiveBits) {
    uint16_t bold = Set(0x0000, SE_TEXT_BOLD, WSM_TOGGLE);
    EXPECT_NE(bold, 0x0000);
    EXPECT_EQ(Query(bold, SE_TEXT_BOLD), 1u);
    EXPECT_EQ(Set(bold, SE_TEXT_BOLD, WSM_TOGGLE), 0x0000);

    struct {
        int16_t element;
        uint16_t want;
    } rows[] = {{SE_TEXT_UNDERLINE, 0x0004 | 0x0800}, {SE_TEXT_FACE_0100, 0x0100 | 0x0800}};
    for (const auto &row : rows) {
        uint16_t id = Set(0x0000, SE_TEXT_FACE, 0x0F04);
        id = Set(id, row.element, 1);
        EXPECT_EQ(Query(id, SE_TEXT_FACE), row.want) << row.element;
    }
    uint16_t plain = Set(Set(0x0000, SE_TEXT_ITALIC, 1), SE_TEXT_PLAIN, 1);
    EXPECT_EQ(Query(plain, SE_TEXT_PLAIN), 1u);
}

TEST_F(StyleTest, SizesAreKeptInThirtySecondsAndUnsetValuesInherit) {
    uint16_t cell = Set(0x5001, SE_TEXT_SIZE, 10);
    EXPECT_EQ(zgl::Rd16(Record(cell).data(), WSM_TEXT_SIZE_AT), 320);
    EXPECT_EQ(Query(cell, SE_TEXT_SIZE), 10u);
    EXPECT_EQ(Query(cell, SE_TEXT_SIZE_RAW), 320u);

    // An unset cell colour comes from the named style's cell, then from
    // the default cell.
    uint16_t coloured = Set(0x5001, SE_TEXT_COLOR, 77);
    uint16_t named = 0;
    ASSERT_EQ(WSMCreateNamedStyle(pool, &named, coloured, 1), 0);
    EXPECT_EQ(named, 0x6002);
    uint16_t via_named = Set(0x5001, SE_CELL_NAMED, named);
    EXPECT_EQ(Query(via_named, SE_TEXT_COLOR), 77u);
    uint16_t via_default = Set(0x5001, SE_CELL_NAMED, 0x6000);
    EXPECT_EQ(Query(via_default, SE_TEXT_COLOR), 239u);
    EXPECT_EQ(Query(0x6000, SE_FIRST_WORD), 0x5001u);

    uintptr_t out = 7;
    EXPECT_EQ(WSMElemQuery(pool, 0x0000, 79, &out), WSM_ERR_ELEMENT);
    EXPECT_EQ(out, 0u);
    uint16_t id = 0x0000;
    EXPECT_EQ(WSMElemSet(pool, &id, 78, 1, 1), WSM_ERR_ELEMENT);
    // An element of another chunk stays inside the record it is set on.
    uint16_t named_id = Set(0x6000, SE_TEXT_ANGLE, 90);
    EXPECT_EQ(Record(named_id), Record(0x6000));
}

TEST_F(StyleTest, ApplyingFillsTheRenderDataOnceAndHoldsOneUse) {
    WSMsStyleData *data = WSMGetStylePoolRSD(pool);
    uint16_t fill = Set(0x2000, SE_FILL_FG_COLOR, 17);
    const int32_t before = Uses(fill);
    EXPECT_EQ(WSMApply(pool, fill, data), 0);
    EXPECT_EQ(WSMApply(pool, fill, data), 0);
    EXPECT_EQ(Uses(fill), before + 1);
    EXPECT_EQ(data->fill_fg, 17u);
    EXPECT_EQ(data->fill_pattern, 2u);
    EXPECT_EQ(data->kinds, static_cast<uint32_t>(WSM_KIND_FILL));
    EXPECT_EQ(data->current[WSM_CHUNK_FILL], fill);

    uint16_t frame = Set(0x4000, SE_FRAME_SHADOW, 1);
    WSMApply(pool, frame, data);
    EXPECT_EQ(data->kinds, static_cast<uint32_t>(WSM_KIND_FRAME_SHADOW));
    EXPECT_EQ(data->current[WSM_CHUNK_FILL], WSM_ID_NONE); // released
    EXPECT_EQ(Uses(fill), before);

    WSMApply(pool, 0x5000, data);
    EXPECT_EQ(data->text_size, 320u);
    EXPECT_EQ(data->text_orientation, 1u);
    EXPECT_EQ(data->text_align, 4u);
    EXPECT_STREQ(data->face, "Helvetica");
    EXPECT_EQ(smGetRotation(data, 0), 0);
    data->text_orientation = WSM_ORIENT_90;
    EXPECT_EQ(smGetRotation(data, 1), 270);
}

TEST_F(StyleTest, TraitsMapToElements) {
    struct {
        uint16_t trait;
        int16_t element;
    } rows[] = {{0x300, 16}, {0x305, 20}, {0x403, 23}, {0x500, 35}, {0x522, 77},
                {0x611, 18}, {0x700, 0},  {0x306, -1}, {0x200, -1}, {0x800, -1}};
    for (const auto &row : rows)
        EXPECT_EQ(WSMTraitIDtoStyleElem(row.trait), row.element) << std::hex << row.trait;
    EXPECT_EQ(WSMAttributeInStyleID(0x5003, SE_EDGE_WIDTH), 1);
    EXPECT_EQ(WSMAttributeInStyleID(0x4003, SE_TEXT_COLOR), 0);
}

} // namespace

namespace {

TEST_F(GraphicsTest, TheServiceObjectAndTheFramedExportsWorkOnTheGlobalPool) {
    WSMStylePool *global = nullptr;
    ASSERT_EQ(WSMSInit(&global), 0);
    EXPECT_EQ(WSMSGetGlobalPool(), global);
    uint16_t id = 0x1000;
    EXPECT_EQ(WSMSElemSet(nullptr, &id, SE_EDGE_WIDTH, 6, 1), 0);
    EXPECT_NE(id, 0x1000);
    uintptr_t width = 0;
    EXPECT_EQ(WSMSElemQuery(nullptr, id, SE_EDGE_WIDTH, &width), 0); // the closing call's result
    EXPECT_EQ(width, 6u);
    uint16_t copy = 0;
    EXPECT_EQ(WSMSCopy(id, global, global, &copy, 1, WSM_COPY_INTERN), 0);
    EXPECT_EQ(copy, id);
    EXPECT_EQ(smSlotOf(global, id)->uses, 2);
    EXPECT_EQ(WSMSTerm(nullptr), 0);
    EXPECT_EQ(WSMSGetGlobalPool(), nullptr); // no framed call reads the freed pool
    EXPECT_EQ(WSMSElemQuery(nullptr, id, SE_EDGE_WIDTH, &width), WSM_ERR_ELEMENT);
    EXPECT_EQ(WSMSSubscribe(nullptr, id, 1), 0); // no pool: nothing to count
    EXPECT_EQ(WSMSCopy(id, nullptr, nullptr, &copy, 1, WSM_COPY_INTERN), WSM_ERR_LIMIT);
    EXPECT_EQ(zgl::State().service_uses, 1); // the library's own start is left
}

} // namespace

namespace {

TEST_F(StyleTest, MarkingACircularNamedStyleEnds) {
    // A stored pool can name a cell whose named style stands for the cell.
    uint16_t named = 0;
    ASSERT_EQ(WSMCreateNamedStyle(pool, &named, 0, 1), 0);
    uint16_t cell = Set(0x5001, SE_CELL_NAMED, named);
    zgl::Wr16(smSlotOf(pool, named)->record, 0, cell);
    WSMInitMark(pool);
    WSMMark(pool, cell, 1);
    EXPECT_GT(smSlotOf(pool, cell)->marks, 1);
    EXPECT_GT(smSlotOf(pool, named)->marks, 0);
}

} // namespace

namespace {

TEST_F(StyleTest, AFreedCellLetsGoOfItsNamedStyle) {
    Reclaim();
    uint16_t named = 0;
    ASSERT_EQ(WSMCreateNamedStyle(pool, &named, 0x5001, 1), 0);
    const int32_t named_uses = Uses(named);
    uint16_t cell = Set(0x5001, SE_CELL_NAMED, named);
    EXPECT_EQ(Uses(named), named_uses + 1);
    WSMUnsubscribe(pool, cell, 1);
    EXPECT_EQ(Uses(named), named_uses);
    EXPECT_EQ(zgl::Rd16(smSlotOf(pool, cell)->record, WSM_CELL_NAMED), 0); // the reference is cleared
}

} // namespace

namespace {

TEST_F(StyleTest, NamedStylesAreIdenticalWhenTheirCellsAre) {
    uint16_t cell = Set(0x5001, SE_TEXT_COLOR, 40);
    uint16_t a = 0, b = 0;
    ASSERT_EQ(WSMCreateNamedStyle(pool, &a, cell, 1), 0);
    ASSERT_EQ(WSMCreateNamedStyle(pool, &b, cell, 1), 0);
    uint16_t out = 0;
    EXPECT_EQ(WSMNamedStylesIdentical(pool, a, pool, b, &out), 1);
    EXPECT_EQ(out, WSM_ID_NEW); // the same pool: nothing copied
    EXPECT_EQ(WSMNamedStylesIdentical(pool, a, pool, 0x6000, &out), 0);
    EXPECT_EQ(WSMNamedStylesIdentical(pool, cell, pool, b, &out), 0); // not a named style

    WSMStylePool *other = nullptr;
    ASSERT_EQ(WSMInit(&other), 0);
    WSMSubscribe(other, 0, 0);
    uint16_t there = 0;
    {
        uint16_t c = 0x5001;
        ASSERT_EQ(WSMElemSet(other, &c, SE_TEXT_COLOR, 40, 1), 0);
        ASSERT_EQ(WSMCreateNamedStyle(other, &there, c, 1), 0);
    }
    EXPECT_EQ(WSMNamedStylesIdentical(pool, a, other, there, &out), 1); // the copy interns onto its cell
    EXPECT_EQ(WSMNamedStylesIdentical(pool, 0x6000, other, there, &out), 0);
    WSMTerm(other);
}

} // namespace
