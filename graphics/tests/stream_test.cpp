// The style-pool stream: the default pool and a pool of every kind of style
// against the independently made goldens, reading back, what is written and what is not, old frame
// records, and streams that end the read with result 1.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/style_private.h"
#include "graphics/tests/fixture.h"

namespace {

using zgltest::GraphicsTest;
using Bytes = std::vector<uint8_t>;

int32_t Collect(void *user, int32_t, const void *data, uint32_t size) {
    auto *out = static_cast<Bytes *>(user);
    const auto *p = static_cast<const uint8_t *>(data);
    out->insert(out->end(), p, p + size);
    return static_cast<int32_t>(size);
}

struct Source {
    Bytes bytes;
    size_t at = 0;
};

int32_t Feed(void *user, int32_t, void *data, uint32_t size) {
    auto *s = static_cast<Source *>(user);
    size_t n = std::min<size_t>(size, s->bytes.size() - s->at);
    std::memcpy(data, s->bytes.data() + s->at, n);
    s->at += n;
    return static_cast<int32_t>(n);
}

Bytes Golden(const std::string &name) {
    std::ifstream in(std::string(KESTRANE_GRAPHICS_TEST_DATA) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put16(Bytes &b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// A style record without a header: inner type, ID, 16-bit count, data.
Bytes StyleRecord(uint16_t inner, uint16_t id, int16_t count, const Bytes &data) {
    Bytes r;
    Put16(r, WSM_REC_STYLE);
    Put16(r, static_cast<uint32_t>(6 + data.size()));
    Put16(r, inner);
    Put16(r, id);
    Put16(r, static_cast<uint16_t>(count));
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

Bytes End() { return {0xF6, 0x2A, 0, 0}; }

// The family bytes of the default font in the newest layout come from the
// installed face, which the goldens leave to the pool.
void PatchDefaultFamily(WSMStylePool *p, Bytes &golden) {
    const uint8_t *font = smSlotOf(p, 0x3000)->record;
    const std::string text(golden.begin(), golden.end());
    const size_t family_at = text.find("Helvetica") - 2;
    golden[family_at] = font[WSM_FONT_PLATFORM2];
    golden[family_at + 1] = font[WSM_FONT_PLATFORM];
}

// One style made by element sets from its base, one use held throughout.
struct Made {
    uint16_t base, id;
    std::vector<std::pair<int16_t, uintptr_t>> sets;
};

uintptr_t Face(const char *name) { return reinterpret_cast<uintptr_t>(name); }

// The pool of MIXED_POOL in graphics/tests/data/style_stream_golden.py,
// made through the library's calls: a reclaiming pool, every chunk's kind,
// two new faces, a new named style and edge default, then the counts.
WSMStylePool *MixedPool() {
    WSMStylePool *p = nullptr;
    EXPECT_EQ(WSMInit(&p), 0);
    WSMSetStylePoolAttribs(&p, WSM_ATTR_RECLAIM);
    const Made made[] = {
        {0x0000,
         0x0001,
         {{SE_TEXT_SIZE, 14},
          {SE_TEXT_COLOR, 5},
          {SE_TEXT_BOLD, 1},
          {SE_TEXT_UNDERLINE, 1},
          {SE_FONT_NAME, Face("Gpool Mono")},
          {SE_TEXT_ORIENTATION, 6},
          {SE_TEXT_ANGLE, 30},
          {SE_TEXT_ALIGN, 2}}},
        {0x0000,
         0x0002,
         {{SE_TEXT_FACE, 0x0106},
          {SE_TEXT_BG_COLOR, 200},
          {SE_TEXT_FACE_0100, 1},
          {SE_TEXT_ITALIC, WSM_TOGGLE},
          {SE_TEXT_CODE_E, 2},
          {SE_TEXT_FLAG_C, 1},
          {SE_TEXT_CODE_D, 7},
          {SE_FONT_NAME, Face("Gpool Serif")}}},
        {0x1000, 0x1004, {{SE_EDGE_WIDTH, 3}, {SE_EDGE_DASHED_STYLE, 19}, {SE_EDGE_FG_COLOR, 12}, {SE_EDGE_BYTE_A, 1}}},
        {0x1000, 0x1005, {{SE_EDGE_WIDTH, 9}}},
        {0x2000, 0x2004, {{SE_FILL_PATTERN, 7}, {SE_FILL_FG_COLOR, 20}, {SE_FILL_BG_COLOR, 100}}},
        {0x4000,
         0x4001,
         {{SE_EDGE_FG_COLOR, 33},
          {SE_FILL_PATTERN, 1},
          {SE_FRAME_SHADOW, 1},
          {SE_SHADOW_OFFSET_X, 4},
          {SE_SHADOW_OFFSET_Y, 5},
          {SE_SHADOW_PATTERN, 9},
          {SE_SHADOW_FG_COLOR, 77},
          {SE_EDGE_WIDTH, 2},
          {SE_FRAME_FLAG_02, WSM_TOGGLE}}},
        {0x4000,
         0x4002,
         {{SE_FRAME_FLAGS, 0x41}, {SE_FILL_BG_COLOR, 3}, {SE_EDGE_BG_COLOR, 7}, {SE_SHADOW_BG_COLOR, 8}}},
        {0x5001,
         0x5002,
         {{SE_TEXT_COLOR, 9},
          {SE_FONT_NAME, Face("Gpool Mono")},
          {SE_FILL_PATTERN, 3},
          {SE_FILL_BG_COLOR, 44},
          {SE_CELL_NAMED, 0x6000},
          {SE_TEXT_ITALIC, WSM_TOGGLE},
          {SE_TEXT_SIZE, 12}}},
        {0x5000,
         0x5003,
         {{SE_TEXT_SIZE_RAW, 200}, {SE_TEXT_PLAIN, 0}, {SE_TEXT_ORIENTATION, 3}, {SE_FILL_FG_COLOR, 66}}},
    };
    for (const Made &m : made) {
        uint16_t id = m.base;
        for (const auto &[element, value] : m.sets)
            EXPECT_EQ(WSMSElemSet(p, &id, element, value, 1), 0);
        EXPECT_EQ(id, m.id) << std::hex << m.base;
    }
    EXPECT_EQ(smSlotOf(p, 0x0001)->record[WSM_TEXT_FONT], 1);
    EXPECT_EQ(smSlotOf(p, 0x0002)->record[WSM_TEXT_FONT], 2);
    uint16_t named = 0;
    EXPECT_EQ(WSMCreateNamedStyle(p, &named, 0x5003, 1), 0);
    EXPECT_EQ(named, 0x6002);
    WSMRegisterDefaultStyle(p, 0x1004);
    WSMClear(p);
    for (auto [id, count] : std::initializer_list<std::pair<uint16_t, int16_t>>{
             {0x3002, 5}, {0x0001, 2}, {0x0002, 1}, {0x4001, 2}, {0x4002, 1}, {0x5002, 4}, {0x5003, 1}, {0x6002, 1}})
        WSMSubscribe(p, id, count);
    WSMUnsubscribe(p, 0x2004, 2);
    return p;
}

class StreamTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_EQ(WSMInit(&pool), 0);
        WSMSubscribe(pool, 0x0000, 0); // the defaults
    }
    void TearDown() override {
        WSMTerm(pool);
        GraphicsTest::TearDown();
    }
    Bytes Write(WSMStylePool *p, uint32_t index) {
        Bytes out;
        EXPECT_EQ(WSMSWriteByRevision(p, 0, Collect, &out, index), 0);
        return out;
    }
    // Reads a stream into a fresh pool; the result of the read.
    int32_t Read(const Bytes &bytes, WSMStylePool **out) {
        EXPECT_EQ(WSMInit(out), 0);
        Source src{bytes};
        return WSMSRead(*out, 0, Feed, &src);
    }

    WSMStylePool *pool = nullptr;
};

TEST_F(StreamTest, TheDefaultPoolMatchesTheGoldens) {
    Bytes chart = Golden("default_pool_2.bin");
    ASSERT_FALSE(chart.empty());
    EXPECT_EQ(Write(pool, WSM_LAYOUT_CHART), chart);

    Bytes newest = Golden("default_pool_4.bin");
    ASSERT_FALSE(newest.empty());
    Bytes got;
    ASSERT_EQ(WSMSWrite(pool, 0, Collect, &got), 0);
    ASSERT_EQ(got.size(), newest.size());
    PatchDefaultFamily(pool, newest);
    EXPECT_EQ(got, newest);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 14),
              Bytes({27, 0, 10, 0, 0xFA, 0x0F, 0x3E, 0xB8, 0x30, 0x01, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(got.end() - 4, got.end()), End());

    EXPECT_EQ(WSMSWriteByRevision(pool, 0, Collect, &got, WSM_LAYOUT_UNREADABLE), 1);
    EXPECT_EQ(WSMSWriteByRevision(pool, 0, Collect, &got, 5), 1);
    EXPECT_EQ(got.size(), newest.size()); // nothing more written
}

TEST_F(StreamTest, AMixedPoolMatchesTheGoldensInEveryWrittenLayout) {
    // Each layout from a fresh pool: the older layouts clear cells' named
    // references in the pool itself.
    for (uint32_t index : {0u, 1u, 2u, 4u}) {
        Bytes golden = Golden("mixed_pool_" + std::to_string(index) + ".bin");
        ASSERT_FALSE(golden.empty()) << index;
        WSMStylePool *p = MixedPool();
        if (index == WSM_LAYOUT_NEWEST)
            PatchDefaultFamily(p, golden);
        EXPECT_EQ(Write(p, index), golden) << "layout " << index;
        WSMTerm(p);
    }
}

TEST_F(StreamTest, AChartStreamReadsBackStockWithNamedDefaultsAndRescaledCells) {
    uint16_t cell = 0x5000;
    ASSERT_EQ(WSMElemSet(pool, &cell, SE_TEXT_COLOR, 5, 1), 0);
    WSMStylePool *back = nullptr;
    ASSERT_EQ(Read(Write(pool, WSM_LAYOUT_CHART), &back), 0);
    for (uint16_t id : {0x1000, 0x1003, 0x2002, 0x3000, 0x4000, 0x5000, 0x5001, 0x6000, 0x6001})
        EXPECT_TRUE(smSlotOf(back, id) && (smSlotOf(back, id)->flags & WSM_SLOT_STOCK)) << std::hex << id;
    EXPECT_FALSE(smSlotOf(back, cell)->flags & WSM_SLOT_STOCK);
    EXPECT_EQ(smSlotOf(back, cell)->marks, 1);
    EXPECT_EQ(zgl::Rd16(smSlotOf(back, 0x6001)->record, 0), 0x5001);
    EXPECT_EQ(zgl::Rd16(smSlotOf(back, cell)->record, WSM_TEXT_SIZE_AT), 292);
    EXPECT_EQ(zgl::Rd16(smSlotOf(back, 0x5001)->record, WSM_TEXT_SIZE_AT), 0xFFFF);
    EXPECT_EQ(back->chunks[WSM_CHUNK_CELL].default_record, smSlotOf(back, 0x5000)->record);
    WSMTerm(back);
}

TEST_F(StreamTest, TheNewestLayoutRoundTripsAndWritesOnlyWhatIsHeld) {
    StyleChunk *fonts = &pool->chunks[WSM_CHUNK_FONT];
    uint8_t *record = nullptr;
    ASSERT_EQ(smGetSpecificID(fonts, 0x3005, &record), 0);
    std::memcpy(record + WSM_FONT_NAME, "Courier", 8);
    smSetHash(pool, 0x3005);
    WSMSubscribe(pool, 0x3005, 1);
    uint16_t unused = 0x1000;
    ASSERT_EQ(WSMElemSet(pool, &unused, SE_EDGE_WIDTH, 9, 1), 0);
    WSMUnsubscribe(pool, unused, 1); // neither stock nor used

    Bytes first = Write(pool, WSM_LAYOUT_NEWEST);
    const Bytes font_head = {0xDC, 0x0F, 0x00, 0x05, 1, 0, 0, 0}; // 4060, slot 5, one use
    EXPECT_NE(std::search(first.begin(), first.end(), font_head.begin(), font_head.end()), first.end());
    WSMStylePool *back = nullptr;
    ASSERT_EQ(Read(first, &back), 0);
    EXPECT_TRUE(smIsStyleID(0x3005, &back->chunks[WSM_CHUNK_FONT]));
    EXPECT_FALSE(smIsStyleID(unused, &back->chunks[WSM_CHUNK_EDGE]));
    // Read counts are mark counts; use them as the use counts a save has.
    for (StyleChunk &c : back->chunks)
        for (uint32_t i = 0; i < c.capacity; ++i)
            c.slots[i].uses = c.slots[i].marks;
    EXPECT_EQ(Write(back, WSM_LAYOUT_NEWEST), first);
    WSMTerm(back);
}

TEST_F(StreamTest, AnOldFrameTakesCopiesOfEarlierRecords) {
    Bytes s = StyleRecord(4020, 0x2000, 0, {9, 8, 2});
    Bytes edge_rec = StyleRecord(4010, 0x1005, 1, {7, 9, 0x42, 0x18}); // fg 7, bg 9, packed edge word
    Bytes fill = StyleRecord(4020, 0x2005, 1, {3, 4, 1});
    s.insert(s.end(), edge_rec.begin(), edge_rec.end());
    Bytes frame = StyleRecord(4040, 0x4005, 1, {0x05, 0x10, 0x05, 0x20, 0x07, 0x20, 2, 3, 0x20});
    s.insert(s.end(), fill.begin(), fill.end());
    s.insert(s.end(), frame.begin(), frame.end());
    Bytes end = End();
    s.insert(s.end(), end.begin(), end.end());
    WSMStylePool *back = nullptr;
    ASSERT_EQ(Read(s, &back), 0);
    const uint8_t *edge = smSlotOf(back, 0x1005)->record;
    EXPECT_EQ(edge[4], 0x02); // bits 0-5
    EXPECT_EQ(edge[5], 0x01); // bits 6-10
    EXPECT_EQ(edge[6], 0x03); // bits 11-15
    const uint8_t *f = smSlotOf(back, 0x4005)->record;
    EXPECT_EQ(std::memcmp(f, edge, WSM_EDGE_SIZE), 0);
    EXPECT_EQ(std::memcmp(f + WSM_FRAME_FILL, smSlotOf(back, 0x2005)->record, WSM_FILL_SIZE), 0);
    EXPECT_EQ(zgl::Rd16(f + WSM_FRAME_SHADOW, 0), 9); // 0x2007 is not there: the base fill
    EXPECT_EQ(f[WSM_FRAME_SHADOW_X], 2);
    EXPECT_EQ(f[WSM_FRAME_FLAGS], 0x20);
    WSMTerm(back);
}

TEST_F(StreamTest, MalformedStreamsEndTheReadWithOne) {
    const Bytes edge = StyleRecord(4011, 0x1007, 1, Bytes(8, 1));
    Bytes face(34, 'a');
    face[0] = face[1] = 0xFF;
    Bytes long_body = StyleRecord(4011, 0x1008, 1, Bytes(83, 0)); // 89 bytes
    struct Row {
        const char *what;
        Bytes stream;
    } rows[] = {
        {"type 0x271B", {0x1B, 0x27, 0, 0}},
        {"length 0x0120", {27, 0, 0x20, 0x01}},
        {"89-byte body", long_body},
        {"32-character face", StyleRecord(4060, 0x0100, 1, face)},
        {"short body", StyleRecord(4011, 0x1009, 1, Bytes(7, 1))},
        {"short read", Bytes(edge.begin(), edge.end() - 3)},
        {"ID past the limit", StyleRecord(4011, 0x1FFF, 1, Bytes(8, 1))},
        {"no end record", edge},
    };
    for (Row &row : rows) {
        Bytes s = edge;
        s.insert(s.end(), row.stream.begin(), row.stream.end());
        Bytes end = End();
        if (std::strcmp(row.what, "short read") && std::strcmp(row.what, "no end record"))
            s.insert(s.end(), end.begin(), end.end());
        WSMStylePool *back = nullptr;
        EXPECT_EQ(Read(s, &back), 1) << row.what;
        EXPECT_TRUE(smIsStyleID(0x1007, &back->chunks[WSM_CHUNK_EDGE])) << row.what; // read before stays
        WSMTerm(back);
    }
    // An unknown inner type is skipped.
    Bytes s = StyleRecord(4999, 0x1000, 1, Bytes(8, 0));
    s.insert(s.end(), edge.begin(), edge.end());
    Bytes end = End();
    s.insert(s.end(), end.begin(), end.end());
    WSMStylePool *back = nullptr;
    EXPECT_EQ(Read(s, &back), 0);
    WSMTerm(back);
}

} // namespace

namespace {

TEST_F(StreamTest, AMarkingPassWritesTheMarkCountsAndEndsWithTheWrite) {
    uint16_t text = 0x0000;
    ASSERT_EQ(WSMElemSet(pool, &text, SE_FONT_NAME, reinterpret_cast<uintptr_t>("Courier"), 1), 0);
    const uint16_t font = static_cast<uint16_t>(0x3000 + smSlotOf(pool, text)->record[WSM_TEXT_FONT]);
    uint16_t unmarked = 0x1000;
    ASSERT_EQ(WSMElemSet(pool, &unmarked, SE_EDGE_WIDTH, 3, 1), 0);
    WSMInitMark(pool);
    EXPECT_EQ(smSlotOf(pool, 0x5001)->marks, 2); // once for each named default standing for it
    WSMMark(pool, text, 2);                      // and what the text refers to
    EXPECT_EQ(smSlotOf(pool, font)->marks, 2);
    Bytes out = Write(pool, WSM_LAYOUT_NEWEST);
    EXPECT_EQ(pool->mark_mode, 0);
    WSMStylePool *back = nullptr;
    ASSERT_EQ(Read(out, &back), 0);
    EXPECT_EQ(smSlotOf(back, text)->marks, 2);
    EXPECT_FALSE(smIsStyleID(unmarked, &back->chunks[WSM_CHUNK_EDGE])); // used, but not marked
    WSMTerm(back);
}

TEST_F(StreamTest, AReadInMapModeFillsALoadPoolWhoseStylesMapIn) {
    WSMStylePool *source = nullptr;
    ASSERT_EQ(WSMInit(&source), 0);
    uint16_t edge = 0x1000;
    ASSERT_EQ(WSMElemSet(source, &edge, SE_EDGE_WIDTH, 11, 1), 0);
    Bytes stream;
    ASSERT_EQ(WSMSWrite(source, 0, Collect, &stream), 0);
    WSMTerm(source);

    uint16_t local = 0x1000; // the receiving pool already holds other styles
    ASSERT_EQ(WSMElemSet(pool, &local, SE_EDGE_WIDTH, 4, 1), 0);
    WSMInitMap(pool);
    Source src{stream};
    ASSERT_EQ(WSMSRead(pool, 0, Feed, &src), 0);
    ASSERT_NE(pool->load_pool, nullptr);
    EXPECT_EQ(smSlotOf(pool, local)->record[5], 4); // untouched
    const uint16_t mapped = WSMMapID(pool, edge, 1);
    EXPECT_EQ(smSlotOf(pool, mapped)->record[5], 11);
    EXPECT_EQ(WSMMapID(pool, edge, 1), mapped); // interned: the same ID again
    WSMReset(pool);
    EXPECT_EQ(pool->load_pool, nullptr);
    EXPECT_EQ(WSMMapID(pool, edge, 1), edge); // out of map mode the ID stays
}

TEST_F(StreamTest, SeveralElementsAtOnceAndANewDefaultStyle) {
    uint16_t cell = 0x5001;
    WSMMultiAttr list[] = {
        {SE_TEXT_COLOR, 12}, {SE_FONT_NAME, reinterpret_cast<uintptr_t>("Courier")}, {SE_FILL_FG_COLOR, 33}, {-1, 0}};
    ASSERT_EQ(WSMElemSetMulti(pool, &cell, list), 0);
    EXPECT_EQ(list[1].element, SE_TEXT_FONT); // rewritten to the new font slot
    uintptr_t v = 0;
    WSMElemQuery(pool, cell, SE_TEXT_COLOR, &v);
    EXPECT_EQ(v, 12u);
    WSMElemQuery(pool, cell, SE_FILL_FG_COLOR, &v);
    EXPECT_EQ(v, 33u);
    const WFMFontEntry *face = nullptr;
    WSMElemQuery(pool, cell, SE_FONT_NAME, &v);
    face = reinterpret_cast<const WFMFontEntry *>(v);
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->face, "Courier");

    WSMsStyleData *data = WSMGetStylePoolRSD(pool);
    WSMApply(pool, 0x1001, data);
    WSMRegisterDefaultStyle(pool, cell);
    EXPECT_EQ(pool->chunks[WSM_CHUNK_CELL].default_id, cell);
    EXPECT_EQ(pool->chunks[WSM_CHUNK_CELL].default_record, smSlotOf(pool, cell)->record);
    EXPECT_EQ(data->current[WSM_CHUNK_EDGE], WSM_ID_NONE); // the render data lets go
    uint16_t plain = 0x5001;                               // unset colours now inherit from the new default
    WSMElemQuery(pool, plain, SE_TEXT_COLOR, &v);
    EXPECT_EQ(v, 12u);
}

} // namespace
