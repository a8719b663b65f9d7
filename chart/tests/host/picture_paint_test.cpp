// Pictures through the test host: the clustered bar chart loaded from a
// stream whose plot shows a bitmap picture and whose three bar series show
// another, stretched, stacked by units and stacked keeping its proportions;
// painted (geometry and golden picture), saved back byte for byte, and a
// picture no object names dropped by the next save.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/core/property_ids.h"
#include "chart/store/picture_store.h"
#include "chart/store/record_io.h"
#include "chart/store/stored_objects.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/gdi/gdi_hooks.h"
#include "platform/gdi/metafile.h"

namespace {

constexpr int kWidth = 500, kHeight = 375;
constexpr uint32_t kSeriesLayout = 13, kSeriesUnits = 14, kSeriesPicture = 22, kPlotPicture = 6;
// The series' layouts: stretched, stacked copies of 5 value units, stacked
// copies keeping the bitmap's proportions.
constexpr uint8_t kLayouts[3] = {1, 2, 4};
constexpr double kUnits = 5.0;
// The bar picture: 100 x 50 pixels.
constexpr int kPictureWidth = 100, kPictureHeight = 50;

void Put16(std::vector<uint8_t> *b, uint32_t v) {
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t> *b, uint32_t v) {
    Put16(b, v);
    Put16(b, v >> 16);
}
void Record(std::vector<uint8_t> *out, uint16_t type, const std::vector<uint8_t> &body) {
    Put16(out, type);
    Put16(out, uint32_t(body.size()));
    out->insert(out->end(), body.begin(), body.end());
}

// A 32-bit bitmap picture (header, then rows of 0x00RRGGBB).
std::vector<uint8_t> Bitmap(int width, int height, uint32_t (*colour)(int x, int y)) {
    std::vector<uint8_t> b;
    for (uint32_t v : {0u, uint32_t(width), uint32_t(height), uint32_t(4 * width)})
        Put32(&b, v);
    Put16(&b, 1);
    Put16(&b, 32);
    Put32(&b, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put32(&b, colour(x, y));
    return b;
}

// A picture's records: its header and its bytes in chunks of 2045.
std::vector<uint8_t> PictureRecords(uint32_t number, const std::vector<uint8_t> &bytes) {
    std::vector<uint8_t> out, header;
    Put16(&header, 0x242C);
    Put16(&header, 0);
    Put32(&header, 0);
    Put32(&header, 0);
    Put32(&header, uint32_t(bytes.size()));
    header.push_back(6); // bitmap
    header.push_back(0);
    Put16(&header, 0);
    Put32(&header, number);
    Put32(&header, 0);
    Record(&out, CHT_REC_PICTURE, header);
    for (size_t at = 0; at < bytes.size(); at += 2045) {
        const size_t n = std::min<size_t>(2045, bytes.size() - at);
        std::vector<uint8_t> body;
        Put16(&body, 0x242E);
        body.push_back(at + n == bytes.size() ? 1 : 0);
        body.insert(body.end(), bytes.begin() + long(at), bytes.begin() + long(at + n));
        Put32(&body, 0);
        Record(&out, CHT_REC_PICTURE_DATA, body);
    }
    return out;
}

struct StreamRecord {
    size_t at;
    uint16_t type;
    std::vector<uint8_t> body;
};
std::vector<StreamRecord> Records(const std::vector<uint8_t> &s) {
    std::vector<StreamRecord> out;
    for (size_t at = 0; at + 4 <= s.size();) {
        const uint16_t type = chGet16(&s[at]), length = chGet16(&s[at + 2]);
        out.push_back({at, type, std::vector<uint8_t>(s.begin() + long(at) + 4, s.begin() + long(at) + 4 + length)});
        at += 4 + size_t(length);
    }
    return out;
}

// The pictures' place in the object section: before the colour table, or
// else before the stacked totals' record.
std::vector<uint8_t> WithPictures(std::vector<uint8_t> stream, const std::vector<uint8_t> &pictures) {
    for (const StreamRecord &r : Records(stream))
        if (r.type == CHT_REC_COLOR_TABLE || r.type == CHT_REC_STACKED_TOTALS) {
            stream.insert(stream.begin() + long(r.at), pictures.begin(), pictures.end());
            return stream;
        }
    ADD_FAILURE() << "no place for the pictures";
    return stream;
}

std::vector<uint32_t> SavedPictures(const std::vector<uint8_t> &stream) {
    std::vector<uint32_t> numbers;
    for (const StreamRecord &r : Records(stream))
        if (r.type == CHT_REC_PICTURE && r.body.size() >= 24)
            numbers.push_back(chGet32(r.body.data() + 20));
    return numbers;
}

class PicturePaintTest : public charttest::HostChartProps {
  protected:
    // The chart painted into 500 x 375: the journal of its DC, compared
    // with the golden files `golden` (its geometry's header given) when they
    // are named.
    std::vector<KstJournalEntry> PaintEntries(const std::string &golden = "", const std::string &header = "") {
        charttest::HeadlessDevice device(kWidth, kHeight);
        testkit::DcJournal journal;
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        const std::vector<KstJournalEntry> entries = journal.Entries(device.dc);
        if (!golden.empty())
            charttest::ExpectGoldenPaint(device.dc, entries, golden, header);
        return entries;
    }
    // The plot names picture 1 (or what it is given), the three series
    // picture 2 in their layouts; saved, with the records of pictures 1 and
    // 2 put in, and loaded.
    std::vector<uint8_t> LoadWithPictures(uint32_t plot_picture = 1) {
        ChtStoredObjects *stored = chart->stored_objects;
        EXPECT_NE(stored, nullptr);
        if (!stored)
            return {};
        chPut32(stored->plot + kPlotPicture, plot_picture);
        for (int s = 0; s < 3; ++s) {
            stored->series[s][kSeriesLayout] = kLayouts[s];
            chPutReal(stored->series[s] + kSeriesUnits, kUnits);
            chPut32(stored->series[s] + kSeriesPicture, 2);
        }
        std::vector<uint8_t> pictures = PictureRecords(
            1, Bitmap(8, 8, [](int x, int y) { return 0xE0E0FFu - uint32_t(x * 0x080800 + y * 0x000808); }));
        const std::vector<uint8_t> bars = PictureRecords(2, Bitmap(kPictureWidth, kPictureHeight, [](int x, int y) {
                                                             if (x < 4 || y < 4 || x >= 96 || y >= 46)
                                                                 return 0x202020u;
                                                             return y < 25 ? 0xFF9900u : 0x3366CCu;
                                                         }));
        pictures.insert(pictures.end(), bars.begin(), bars.end());
        const std::vector<uint8_t> stream = WithPictures(Save(), pictures);
        Load(stream);
        return stream;
    }
};

bool Near(LONG a, LONG b) { return a - b <= 1 && b - a <= 1; }

// The plot's picture stretched over the plot area; series 0's bars each
// the picture stretched over the bar; series 1's bars copies of 5 value
// units each from the bar's foot (one more than fit, the last reaching
// beyond the bar's top); series 2's copies as high as the bitmap's
// proportions give the bar's width; the legend's samples show the picture.
// The chart saves back byte for byte.
TEST_F(PicturePaintTest, PlotAndBarsShowTheirPictures) {
    // The bars and the plot area as the chart draws them without pictures.
    std::vector<RECT> bars;
    RECT plot = {};
    for (const KstJournalEntry &e : PaintEntries())
        if (e.kind == KstJournalKind::Rectangle && e.points.size() == 2) {
            const RECT r = {e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y};
            if (r.right - r.left >= kWidth)
                continue;
            if ((r.right - r.left) * (r.bottom - r.top) > (plot.right - plot.left) * (plot.bottom - plot.top))
                plot = r;
            bars.push_back(r);
        }
    bars.erase(std::remove_if(bars.begin(), bars.end(),
                              [&](const RECT &r) {
                                  return r.left < plot.left - 1 || r.right > plot.right + 1 || r.top < plot.top - 1 ||
                                         r.bottom > plot.bottom + 1 || (r.left == plot.left && r.right == plot.right);
                              }),
               bars.end());
    ASSERT_EQ(bars.size(), 12u);

    const std::vector<uint8_t> stream = LoadWithPictures();
    ASSERT_FALSE(HasFatalFailure());
    charttest::ExpectSameStream(Save(), stream);

    const std::vector<KstJournalEntry> entries = PaintEntries(
        "bar_pictures_500x375", "# The DC journal of LibPaint of the clustered bar chart with pictures into 500 x 375\n"
                                "# (picture_paint_test.cpp): journal kind (0 text, 1 line, 4 rectangle, 15 stretched\n"
                                "# copy), points (a copy: its destination corners, then its source corners), text.\n");

    std::vector<RECT> copies;
    for (const KstJournalEntry &e : entries)
        if (e.kind == KstJournalKind::StretchBlt) {
            ASSERT_EQ(e.points.size(), 4u);
            copies.push_back({e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y});
        }
    ASSERT_FALSE(copies.empty());
    // The plot area's picture first.
    EXPECT_TRUE(Near(copies[0].left, plot.left) && Near(copies[0].top, plot.top) && Near(copies[0].right, plot.right) &&
                Near(copies[0].bottom, plot.bottom));
    size_t next = 1;
    int32_t unit = 0;
    for (size_t b = 0; b < bars.size(); ++b) {
        SCOPED_TRACE(b);
        const RECT &bar = bars[b];
        const LONG w = bar.right - bar.left, h = bar.bottom - bar.top;
        const size_t series = b / 4;
        ASSERT_LT(next, copies.size());
        if (series == 0) {
            const RECT &c = copies[next++];
            EXPECT_TRUE(Near(c.left, bar.left) && Near(c.top, bar.top) && Near(c.right, bar.right) &&
                        Near(c.bottom, bar.bottom));
            continue;
        }
        const LONG u = copies[next].bottom - copies[next].top;
        ASSERT_GT(u, 0);
        if (series == 1) {
            // The same unit length on every bar.
            if (unit == 0)
                unit = u;
            EXPECT_EQ(u, unit);
        } else {
            EXPECT_EQ(u, w * kPictureHeight / kPictureWidth);
        }
        EXPECT_TRUE(Near(copies[next].bottom, bar.bottom)); // from the bar's foot
        const size_t count = size_t(h / u + 1);
        ASSERT_LE(next + count, copies.size());
        for (size_t i = 0; i < count; ++i) {
            const RECT &c = copies[next + i];
            EXPECT_EQ(c.left, bar.left);
            EXPECT_EQ(c.right - c.left, w);
            EXPECT_EQ(c.bottom, copies[next].bottom - LONG(i) * u);
            EXPECT_EQ(c.bottom - c.top, u);
        }
        next += count;
    }
    // Then the legend beside the plot: each series' sample is its picture.
    ASSERT_EQ(copies.size() - next, 3u);
    for (; next < copies.size(); ++next) {
        EXPECT_GT(copies[next].left, plot.right);
        EXPECT_LT(copies[next].right - copies[next].left, (plot.right - plot.left) / 10);
    }
    // Five value units against the height of series 1's bars (values 18,
    // 20, 9, 16 on an axis from 0).
    const int values[4] = {18, 20, 9, 16};
    for (int i = 0; i < 4; ++i) {
        const RECT &bar = bars[size_t(4 + i)];
        EXPECT_NEAR(double(unit), kUnits * (bar.bottom - bar.top) / values[i], 1.0) << i;
    }
    EXPECT_TRUE(host.unexpected.empty());
}

// Horizontal bars: copies laid from the bar's left end rightwards, as wide
// as the units (the same on every bar) or as twice the bar's height (the
// bitmap's proportions), as high as the bar. Each bar's copies come just
// before its edge (a rectangle), which names the bar.
TEST_F(PicturePaintTest, HorizontalBarsStackTheirCopiesRightwards) {
    LoadWithPictures();
    ASSERT_FALSE(HasFatalFailure());
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_IS_HORIZONTAL, 1), CHT_STATE_DONE); // IsHorizontal
    std::vector<RECT> group;
    std::vector<std::pair<RECT, std::vector<RECT>>> bars;
    for (const KstJournalEntry &e : PaintEntries()) {
        const RECT r = {e.points.size() > 1 ? e.points[0].x : 0, e.points.size() > 1 ? e.points[0].y : 0,
                        e.points.size() > 1 ? e.points[1].x : 0, e.points.size() > 1 ? e.points[1].y : 0};
        if (e.kind == KstJournalKind::StretchBlt) {
            group.push_back(r);
        } else if (e.kind == KstJournalKind::Rectangle && !group.empty()) {
            bars.push_back({r, group});
            group.clear();
        }
    }
    // The plot's picture and its frame, then twelve bars.
    ASSERT_EQ(bars.size(), 13u);
    LONG unit = 0;
    for (size_t b = 1; b < bars.size(); ++b) {
        SCOPED_TRACE(b);
        const auto &[bar, copies] = bars[b];
        const LONG w = bar.right - bar.left, h = bar.bottom - bar.top;
        ASSERT_GT(w, 0);
        if (b <= 4) {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_TRUE(Near(copies[0].left, bar.left) && Near(copies[0].right, bar.right) &&
                        Near(copies[0].top, bar.top) && Near(copies[0].bottom, bar.bottom));
            continue;
        }
        const LONG u = copies[0].right - copies[0].left;
        if (b <= 8) {
            unit = unit ? unit : u;
            EXPECT_EQ(u, unit);
        } else {
            EXPECT_EQ(u, h * kPictureWidth / kPictureHeight);
        }
        ASSERT_EQ(copies.size(), size_t(w / u + 1));
        for (size_t i = 0; i < copies.size(); ++i) {
            EXPECT_EQ(copies[i].left, bar.left + LONG(i) * u);
            EXPECT_EQ(copies[i].right - copies[i].left, u);
            EXPECT_EQ(copies[i].top, bar.top);
            EXPECT_EQ(copies[i].bottom, bar.bottom);
        }
    }
}

// Painted into a metafile (as the picture render does), the pictures are
// recorded with the drawing: played back, the bars show the picture's
// orange where a direct paint shows it.
TEST_F(PicturePaintTest, PicturesAreRecordedInAMetafile) {
    LoadWithPictures();
    ASSERT_FALSE(HasFatalFailure());
    const auto orange = [](HDC dc) {
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(KstGdiCopyPixels(dc, &w, &h, &pixels));
        std::vector<bool> out;
        for (uint32_t p : pixels)
            out.push_back(p == 0xFF9900u);
        return out;
    };
    charttest::HeadlessDevice direct(kWidth, kHeight);
    ASSERT_EQ(host.lib().LibPaint(chart, &direct.device, &direct.geometry, 1), 0);
    const std::vector<bool> expected = orange(direct.dc);

    charttest::HeadlessDevice device(kWidth, kHeight);
    HDC meta = CreateMetaFileA(nullptr);
    ASSERT_TRUE(bool(meta));
    device.device.output_dc = meta.Value();
    ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
    HMETAFILE mf = CloseMetaFile(meta);
    ASSERT_TRUE(bool(mf));
    charttest::HeadlessDevice played(kWidth, kHeight);
    PatBlt(played.dc, 0, 0, kWidth, kHeight, WHITENESS);
    EXPECT_TRUE(PlayMetaFile(played.dc, mf));
    DeleteMetaFile(mf);
    const std::vector<bool> got = orange(played.dc);
    ASSERT_EQ(got.size(), expected.size());
    size_t shown = 0, same = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        shown += expected[i] ? 1 : 0;
        same += expected[i] && got[i] ? 1 : 0;
    }
    ASSERT_GT(shown, 1000u);
    EXPECT_GT(same, shown * 9 / 10);
}

// A picture that neither the plot nor a series names is not saved, and is
// gone after the next load; the one they name stays.
TEST_F(PicturePaintTest, APictureNoObjectNamesIsDroppedBySaving) {
    const std::vector<uint8_t> stream = LoadWithPictures(0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(SavedPictures(stream), (std::vector<uint32_t>{1, 2}));
    const std::vector<uint8_t> saved = Save();
    EXPECT_EQ(SavedPictures(saved), (std::vector<uint32_t>{2}));
    Load(saved);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(SavedPictures(Save()), (std::vector<uint32_t>{2}));
    // The store read back: slot 1 empty, slot 2 the bar picture.
    const ChtPictureStore *store = chart->picture_store;
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->slots.count, 3u);
    const auto *slots = reinterpret_cast<const ChtPictureSlot *>(store->slots.data);
    EXPECT_EQ(slots[1].data, nullptr);
    EXPECT_EQ(slots[2].size, uint32_t(24 + 4 * kPictureWidth * kPictureHeight));
}

} // namespace
