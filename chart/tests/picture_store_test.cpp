// The picture store: pictures written as a header and data records of at
// most 2045 bytes, read back into their slots (the store grown with empty
// slots), damaged records refused or cut without harm, only pictures in use
// saved, bytes released; a metafile picture drawn stretched and stacked.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/draw/picture_draw.h"
#include "chart/store/picture_store.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "chart/tests/drawing_fixture.h"
#include "chart/tests/engine_fixture.h"
#include "platform/gdi/gdi_hooks.h"
#include "platform/gdi/metafile.h"

namespace {

struct Record {
    uint16_t type;
    std::vector<uint8_t> body;
};

int32_t Append(intptr_t user, intptr_t, const void *buffer, int32_t count) {
    auto *out = reinterpret_cast<std::vector<uint8_t> *>(user);
    const auto *p = static_cast<const uint8_t *>(buffer);
    out->insert(out->end(), p, p + count);
    return count;
}

std::vector<Record> Records(const std::vector<uint8_t> &bytes) {
    std::vector<Record> out;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const uint16_t type = chGet16(&bytes[at]), length = chGet16(&bytes[at + 2]);
        out.push_back(
            {type, std::vector<uint8_t>(bytes.begin() + long(at) + 4, bytes.begin() + long(at) + 4 + length)});
        at += 4 + size_t(length);
    }
    return out;
}

std::vector<uint8_t> Header(uint32_t number, uint8_t kind, uint32_t size) {
    std::vector<uint8_t> b(CHT_PICTURE_HEADER_BODY, 0);
    chPut16(b.data(), CHT_PICTURE_HEADER_MARKER);
    chPut32(b.data() + 12, size);
    b[16] = kind;
    chPut32(b.data() + 20, number);
    return b;
}

std::vector<uint8_t> Data(const std::vector<uint8_t> &chunk, bool last) {
    std::vector<uint8_t> b = {uint8_t(CHT_PICTURE_DATA_MARKER), uint8_t(CHT_PICTURE_DATA_MARKER >> 8),
                              uint8_t(last ? 1 : 0)};
    b.insert(b.end(), chunk.begin(), chunk.end());
    b.insert(b.end(), 4, 0);
    return b;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> v(size);
    for (size_t i = 0; i < size; ++i)
        v[i] = uint8_t(i * 7 + seed);
    return v;
}

class PictureStoreTest : public charttest::CurrentOwnDataChart {
  protected:
    int32_t Read(const std::vector<uint8_t> &body) {
        return chReadPictureRecord(chart, body.data(), uint32_t(body.size()));
    }
    // A picture read from its records (chunks of 2045).
    void ReadPicture(uint32_t number, uint8_t kind, const std::vector<uint8_t> &bytes) {
        ASSERT_EQ(Read(Header(number, kind, uint32_t(bytes.size()))), 0);
        for (size_t at = 0; at < bytes.size(); at += CHT_PICTURE_CHUNK) {
            const size_t n = std::min<size_t>(CHT_PICTURE_CHUNK, bytes.size() - at);
            ASSERT_EQ(Read(Data({bytes.begin() + long(at), bytes.begin() + long(at + n)}, at + n == bytes.size())), 0);
        }
    }
    std::vector<uint8_t> Bytes(uint32_t number) {
        const ChtPictureSlot *slot = chPictureSlot(chart, number);
        if (!slot || !slot->data)
            return {};
        return {slot->data, slot->data + slot->size};
    }
    std::vector<uint8_t> Write() {
        std::vector<uint8_t> out;
        ChtStream stream = {nullptr, &Append, nullptr, reinterpret_cast<intptr_t>(&out), 0};
        EXPECT_EQ(chWritePictures(chart, &stream), 0);
        return out;
    }
    uint32_t SlotCount() {
        ChtPictureStore *store = chPictureStore(chart, false);
        return store ? store->slots.count : 0;
    }
};

// Pictures of each size are cut into chunks of 2045, the last flagged; a
// picture with no bytes is a header alone; the bytes come back alike.
TEST_F(PictureStoreTest, PicturesAreWrittenInChunksAndReadBack) {
    struct Case {
        uint32_t size;
        std::vector<uint32_t> chunks;
    };
    const Case cases[] = {{5000, {2045, 2045, 910}}, {2045, {2045}}, {2046, {2045, 1}}, {1, {1}}, {0, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<uint8_t> bytes = Pattern(c.size, uint8_t(c.size));
        ReadPicture(1, CHT_PICTURE_BITMAP, bytes);
        chMarkPictureInUse(chart, 1);
        const std::vector<Record> records = Records(Write());
        ASSERT_EQ(records.size(), c.chunks.size() + 1);
        EXPECT_EQ(records[0].type, CHT_REC_PICTURE);
        EXPECT_EQ(records[0].body, Header(1, CHT_PICTURE_BITMAP, c.size));
        std::vector<uint8_t> joined;
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            const Record &r = records[i + 1];
            EXPECT_EQ(r.type, CHT_REC_PICTURE_DATA);
            ASSERT_EQ(r.body.size(), c.chunks[i] + CHT_PICTURE_DATA_OVERHEAD);
            EXPECT_EQ(chGet16(r.body.data()), CHT_PICTURE_DATA_MARKER);
            EXPECT_EQ(r.body[2], i + 1 == c.chunks.size() ? 1 : 0);
            EXPECT_EQ(chGet32(r.body.data() + 3 + c.chunks[i]), 0u);
            joined.insert(joined.end(), r.body.begin() + 3, r.body.begin() + 3 + c.chunks[i]);
        }
        EXPECT_EQ(joined, bytes);
        // Read again (the slot replaced): the same bytes, not in use.
        for (const Record &r : records)
            ASSERT_EQ(Read(r.body), 0);
        EXPECT_EQ(Bytes(1), bytes);
        EXPECT_EQ(chPictureSlot(chart, 1)->in_use, 0);
    }
}

// A header for picture 5 in a store of two slots appends empty slots 2-4;
// a header for a number the store has replaces that slot's bytes.
TEST_F(PictureStoreTest, AHeaderBeyondTheStoreAppendsEmptySlots) {
    ReadPicture(1, CHT_PICTURE_BITMAP, Pattern(10, 1));
    ASSERT_EQ(SlotCount(), 2u);
    ReadPicture(5, CHT_PICTURE_METAFILE, Pattern(30, 5));
    ASSERT_EQ(SlotCount(), 6u);
    for (uint32_t n = 2; n <= 4; ++n) {
        const ChtPictureSlot *slot = chPictureSlot(chart, n);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->data, nullptr);
        EXPECT_EQ(slot->size, 0u);
        EXPECT_EQ(slot->kind, 0);
    }
    EXPECT_EQ(chPictureSlot(chart, 5)->kind, CHT_PICTURE_METAFILE);
    EXPECT_EQ(Bytes(5), Pattern(30, 5));
    ReadPicture(1, CHT_PICTURE_ENHANCED, Pattern(3, 9));
    EXPECT_EQ(SlotCount(), 6u);
    EXPECT_EQ(Bytes(1), Pattern(3, 9));
    EXPECT_EQ(chPictureSlot(chart, 1)->kind, CHT_PICTURE_ENHANCED);
}

// Damaged or stray records: data without a header, after the last chunk or
// beyond the picture's size, bodies cut short, other markers. None writes
// past the picture's bytes; none is an error.
TEST_F(PictureStoreTest, StrayAndDamagedRecordsDoNoHarm) {
    const std::vector<uint8_t> four = {1, 2, 3, 4};
    EXPECT_EQ(Read(Data(four, false)), 0); // no header yet: ignored, no store made
    EXPECT_EQ(chPictureStore(chart, false), nullptr);

    ASSERT_EQ(Read(Header(2, CHT_PICTURE_BITMAP, 6)), 0);
    EXPECT_EQ(Read(Data(four, false)), 0);
    EXPECT_EQ(Read(Data(Pattern(100, 0), false)), 0); // two fit, the rest is dropped
    EXPECT_EQ(Read({0x2E, 0x24}), 0);                 // no flag, no bytes
    EXPECT_EQ(Read({0x2E, 0x24, 0, 9, 9}), 0);        // shorter than its own framing
    EXPECT_EQ(Read(Data(four, true)), 0);             // full: nothing more fits; the last chunk
    EXPECT_EQ(Read(Data(four, false)), 0);            // after the last: ignored
    EXPECT_EQ(Bytes(2), (std::vector<uint8_t>{1, 2, 3, 4, 0, 7}));

    EXPECT_EQ(Read({0x11, 0x11, 1, 2, 3}), 0); // another marker
    EXPECT_EQ(Read({0x2C}), 0);                // no marker at all
    // A header cut short: its missing fields are 0 (picture 0, no bytes).
    EXPECT_EQ(Read({0x2C, 0x24, 0, 0}), 0);
    EXPECT_EQ(Read(Data(four, true)), 0);
    EXPECT_EQ(SlotCount(), 3u);
    EXPECT_EQ(Bytes(2), (std::vector<uint8_t>{1, 2, 3, 4, 0, 7}));
}

// A header whose picture cannot be made: 333, and its data is refused.
TEST_F(PictureStoreTest, APictureTooLargeForTheHeapIsRefused) {
    EXPECT_EQ(Read(Header(1, CHT_PICTURE_BITMAP, 0xFFFFFFF0u)), CHT_ERR_NO_MEMORY);
    EXPECT_EQ(Read(Data({1, 2}, false)), CHT_ERR_NO_MEMORY);
    EXPECT_EQ(Read(Data({3, 4}, true)), CHT_ERR_NO_MEMORY);
    // The next header starts afresh.
    ReadPicture(2, CHT_PICTURE_BITMAP, Pattern(5, 2));
    EXPECT_EQ(Bytes(2), Pattern(5, 2));
    const ChtPictureSlot *slot = chPictureSlot(chart, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->data, nullptr);
    EXPECT_EQ(slot->size, 0u);
}

// Only the pictures the plot or a series names are marked in use and
// saved; releasing frees the others' bytes, or everything.
TEST_F(PictureStoreTest, OnlyPicturesInUseAreSavedAndKept) {
    for (uint32_t n = 1; n <= 4; ++n)
        ReadPicture(n, CHT_PICTURE_BITMAP, Pattern(40 * n, uint8_t(n)));
    ChtStoredObjects *stored = chStoredObjects(chart);
    ASSERT_NE(stored, nullptr);
    chPut32(stored->plot + 6, 3);
    chPut32(stored->series[7] + 22, 1);
    chPut32(stored->series[8] + 22, 9); // beyond the store: nothing to mark
    EXPECT_EQ(chPlotPictureNumber(chart), 3u);
    EXPECT_EQ(chSeriesPictureNumber(chart, 7), 1u);
    chMarkPicturesInUse(chart);

    std::vector<uint32_t> saved;
    for (const Record &r : Records(Write()))
        if (r.type == CHT_REC_PICTURE)
            saved.push_back(chGet32(r.body.data() + 20));
    EXPECT_EQ(saved, (std::vector<uint32_t>{1, 3}));

    EXPECT_EQ(chReleasePictures(chart, false), 0);
    EXPECT_EQ(Bytes(1), Pattern(40, 1));
    EXPECT_EQ(Bytes(3), Pattern(120, 3));
    EXPECT_TRUE(Bytes(2).empty());
    EXPECT_TRUE(Bytes(4).empty());
    EXPECT_EQ(SlotCount(), 5u);
    EXPECT_EQ(chReleasePictures(chart, true), 0);
    EXPECT_EQ(chPictureStore(chart, false), nullptr);
    EXPECT_TRUE(Write().empty());
}

// A metafile picture (its window 100 x 100, the lower half red) drawn into
// the memory DC: stretched over a rectangle, and stacked on a column whose
// value axis gives 2.5 units 50 pixels: copies 50 high from the column's
// foot, cut at its top.
class MetafilePictureTest : public charttest::ChartOnMemoryDc {
  protected:
    static constexpr COLORREF kRed = RGB(255, 0, 0);

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ChartOnMemoryDc::SetUp());
        HDC recorder = CreateMetaFileA(nullptr);
        ASSERT_TRUE(recorder);
        SetWindowOrgEx(recorder, 0, 0, nullptr);
        SetWindowExtEx(recorder, 100, 100, nullptr);
        HBRUSH brush = CreateSolidBrush(kRed);
        HGDIOBJ old_brush = SelectObject(recorder, brush);
        HGDIOBJ old_pen = SelectObject(recorder, GetStockObject(NULL_PEN));
        Rectangle(recorder, 0, 50, 101, 101);
        SelectObject(recorder, old_pen);
        SelectObject(recorder, old_brush);
        DeleteObject(brush);
        HMETAFILE mf = CloseMetaFile(recorder);
        ASSERT_TRUE(mf);
        std::vector<uint8_t> bytes(16, 0);
        const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
        bytes.resize(16 + size);
        ASSERT_EQ(GetMetaFileBitsEx(mf, size, bytes.data() + 16), size);
        DeleteMetaFile(mf);
        ASSERT_EQ(chReadPictureRecord(chart, Header(1, CHT_PICTURE_METAFILE, uint32_t(bytes.size())).data(),
                                      CHT_PICTURE_HEADER_BODY),
                  0);
        const std::vector<uint8_t> data = Data(bytes, true);
        ASSERT_EQ(chReadPictureRecord(chart, data.data(), uint32_t(data.size())), 0);
        // Columns: the category axis across, the value axis 0-10 from y 300 up to y 100.
        chart->axes[0].device.start = {50, 300};
        chart->axes[0].device.end = {450, 300};
        chart->axes[1].device.start = {50, 300};
        chart->axes[1].device.end = {50, 100};
        chart->axes[1].scale.scale_minimum = 0.0;
        chart->axes[1].scale.scale_maximum = 10.0;
        chart->axes[1].scale.scale_range = 10.0;
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    }
    // Whether a pixel is red.
    bool Red(int x, int y) {
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(KstGdiCopyPixels(dc, &w, &h, &pixels));
        return x < w && y < h && pixels[size_t(y) * size_t(w) + size_t(x)] == 0xFF0000;
    }
    // The red pixels' bounding box (empty when none).
    RECT RedBox() {
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(KstGdiCopyPixels(dc, &w, &h, &pixels));
        RECT box = {w, h, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (pixels[size_t(y) * size_t(w) + size_t(x)] == 0xFF0000)
                    box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                           std::max<LONG>(box.bottom, y + 1)};
        return box;
    }
};

TEST_F(MetafilePictureTest, StretchedOverTheRectangleAndStackedWithinTheBar) {
    ASSERT_EQ(chDrawPicture(1, {40, 30, 240, 130}), 0);
    RECT box = RedBox();
    EXPECT_EQ(box.left, 40);
    EXPECT_NEAR(box.top, 80, 1);
    EXPECT_NEAR(box.right, 240, 1);
    EXPECT_NEAR(box.bottom, 130, 1);

    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    ChtStoredObjects *stored = chStoredObjects(chart);
    ASSERT_NE(stored, nullptr);
    stored->series[0][13] = CHT_PICTURE_ISO_STACKED;
    chPutReal(stored->series[0] + 14, 2.5);
    chPut32(stored->series[0] + 22, 1);
    ChtSeriesRecord series = {};
    series.number = 0;
    EXPECT_EQ(chPictureUnitLength(0.0, &series, false), 50);
    ASSERT_EQ(chDrawSeriesPicture({300, 100, 330, 300}, &series), 0);
    box = RedBox();
    EXPECT_EQ(box.left, 300);
    EXPECT_NEAR(box.right, 330, 1);
    // Copy i stands from 300 - 50 (i + 1) to 300 - 50 i, red in its lower
    // half; the fifth copy lies above the column and is cut away.
    EXPECT_NEAR(box.top, 125, 1);
    EXPECT_EQ(box.bottom, 300);
    for (int copy = 0; copy < 4; ++copy) {
        SCOPED_TRACE(copy);
        EXPECT_TRUE(Red(310, 300 - 50 * copy - 10));
        EXPECT_FALSE(Red(310, 300 - 50 * copy - 40));
    }
    // Nothing is drawn for a picture number the store lacks.
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    EXPECT_EQ(chDrawPicture(7, {40, 30, 240, 130}), 0);
    EXPECT_EQ(RedBox().right, 0);
}

} // namespace
