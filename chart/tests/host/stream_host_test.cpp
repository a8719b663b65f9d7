// Charts saved and loaded through the test host's stream functions: the
// encoder's streams (tests/data/make_chart_streams.py) load and save back
// byte for byte, the sample chart survives save, load and save, and the
// host is asked for the stream functions a save needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/store/stored_objects.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/stream_compare.h"

using charttest::ChartTestHost;

using charttest::ExpectSameStream;

namespace {

std::vector<uint8_t> Fixture(const std::string &name) {
    std::ifstream in(std::string(KESTRANE_CHART_TEST_DATA) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The record types of a stream in order; a cut record ends the list with 0.
std::vector<uint16_t> RecordTypes(const std::vector<uint8_t> &bytes) {
    std::vector<uint16_t> types;
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        const uint16_t type = uint16_t(bytes[at] | bytes[at + 1] << 8);
        const size_t length = size_t(bytes[at + 2] | bytes[at + 3] << 8);
        if (at + 4 + length > bytes.size()) {
            types.push_back(0);
            break;
        }
        types.push_back(type);
        at += 4 + length;
    }
    return types;
}

// A chart stream cut into its sections: the chart header, the style pool
// (up to its end record), the compatibility section (its format records,
// 17 and the texts, up to its second end record), the text scale, the
// object section (up to its end record), the data sheet (10989 ... 10988)
// and the trailer.
struct Section {
    const char *name;
    size_t begin, end;
};

std::vector<Section> Sections(const std::vector<uint8_t> &bytes) {
    static constexpr const char *kNames[] = {"header",  "pool",       "compatibility", "text scale",
                                             "objects", "data sheet", "trailer"};
    std::vector<Section> out;
    size_t at = 0, begin = 0;
    int section = 0, ends = 0;
    const auto close = [&](size_t end) {
        out.push_back({kNames[section], begin, end});
        begin = end;
        ++section;
        ends = 0;
    };
    while (at + 4 <= bytes.size() && section < 6) {
        const uint16_t type = uint16_t(bytes[at] | bytes[at + 1] << 8);
        const size_t next = at + 4 + size_t(bytes[at + 2] | bytes[at + 3] << 8);
        if (next > bytes.size())
            break;
        const bool end_record = type == 10998;
        ends += end_record ? 1 : 0;
        if ((section == 0 && type == 10997) || (section == 1 && end_record) || (section == 2 && ends == 2) ||
            section == 3 || (section == 4 && end_record) || (section == 5 && type == 10988))
            close(next);
        at = next;
    }
    out.push_back({kNames[section], begin, bytes.size()});
    return out;
}

// Bytes of one record kind in one section that the comparison leaves out,
// each with the reason.
struct LeftOut {
    const char *section;
    uint16_t type;   // 0: the whole section
    uint16_t inner;  // when not 0: only records whose first body word is this
    size_t from, to; // body offsets
    const char *why;
};

// Blanks the left-out bytes of a section's records.
void Blank(std::vector<uint8_t> *bytes, const Section &section, const LeftOut &left) {
    for (size_t at = section.begin; at + 4 <= section.end;) {
        const uint16_t type = uint16_t((*bytes)[at] | (*bytes)[at + 1] << 8);
        const size_t length = size_t((*bytes)[at + 2] | (*bytes)[at + 3] << 8);
        const bool inner = left.inner == 0 || (length >= 2 && ((*bytes)[at + 4] | (*bytes)[at + 5] << 8) == left.inner);
        if (type == left.type && inner)
            for (size_t i = left.from; i < left.to && i < length; ++i)
                (*bytes)[at + 4 + i] = 0;
        at += 4 + length;
    }
}

// Compares one section record by record and names the first record that
// differs: its type, where it starts in the saved stream and the first body
// byte that differs.
void ExpectSameSection(const std::vector<uint8_t> &saved, const Section &a, const std::vector<uint8_t> &golden,
                       const Section &e) {
    SCOPED_TRACE(a.name);
    size_t x = a.begin, y = e.begin;
    while (x + 4 <= a.end && y + 4 <= e.end) {
        const size_t lx = size_t(saved[x + 2] | saved[x + 3] << 8), ly = size_t(golden[y + 2] | golden[y + 3] << 8);
        const uint16_t tx = uint16_t(saved[x] | saved[x + 1] << 8), ty = uint16_t(golden[y] | golden[y + 1] << 8);
        if (tx != ty || lx != ly ||
            !std::equal(saved.begin() + long(x), saved.begin() + long(x + 4 + lx), golden.begin() + long(y))) {
            size_t body = 0;
            while (body < lx && body < ly && saved[x + 4 + body] == golden[y + 4 + body])
                ++body;
            ADD_FAILURE() << "record " << tx << " (length " << lx << ") at offset " << x << " of the save, " << ty
                          << " (length " << ly << ") in the golden: first difference at body offset " << body;
            return;
        }
        x += 4 + lx;
        y += 4 + ly;
    }
    EXPECT_EQ(a.end - x, e.end - y) << "the section's records run out at offset " << x << " of the save";
}

class ChartStreamHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(charttest::CopyEngineFiles());
        ASSERT_TRUE(host.Load());
    }

    // A new instance activated from the host's stored stream.
    ChtInstance *LoadStored(const std::vector<uint8_t> &bytes, uintptr_t *handle, int32_t *result) {
        host.stored = bytes;
        ChtInstance *chart = host.CreateLocked(handle);
        if (chart)
            *result = host.lib().LibActivate(chart, CHT_ACTIVATE_STORED);
        return chart;
    }

    // The chart saved through the host's write stream.
    std::vector<uint8_t> Save(ChtInstance *chart) {
        host.written.clear();
        intptr_t out = 0;
        EXPECT_EQ(host.lib().LibDuplicate(chart, &out, 2), CHT_LIB_OK);
        return host.written;
    }

    ChartTestHost host;
};

} // namespace

TEST_F(ChartStreamHostTest, EncodedChartsLoadAndSaveBackByteForByte) {
    for (const char *name : {"chart_basic.bin", "chart_formats.bin"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> golden = Fixture(name);
        ASSERT_FALSE(golden.empty());
        uintptr_t handle = 0;
        int32_t loaded = -1;
        ChtInstance *chart = LoadStored(golden, &handle, &loaded);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(loaded, CHT_LIB_OK);
        const std::vector<uint8_t> saved = Save(chart);
        ExpectSameStream(saved, golden);
        host.Destroy(handle, chart);

        // A fresh instance loads what was saved and saves the same bytes.
        chart = LoadStored(saved, &handle, &loaded);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(loaded, CHT_LIB_OK);
        ExpectSameStream(Save(chart), saved);
        host.Destroy(handle, chart);
    }
}

TEST_F(ChartStreamHostTest, TheSampleChartSurvivesSaveLoadAndSave) {
    uintptr_t handle = 0;
    ChtInstance *chart = charttest::CreateSampleChart(host, &handle);
    ASSERT_NE(chart, nullptr);
    const std::vector<uint8_t> first = Save(chart);
    host.Destroy(handle, chart);

    // 10997, the pool, the compatibility section, 10010, the objects, the
    // data sheet, 10996.
    const std::vector<uint16_t> types = RecordTypes(first);
    ASSERT_GT(types.size(), 30u);
    EXPECT_EQ(types.front(), 10997);
    EXPECT_EQ(types[1], 27);
    EXPECT_EQ(types.back(), 10996);
    size_t at = 1;
    while (at < types.size() && types[at] == 27)
        ++at;
    ASSERT_LT(at + 21, types.size());
    EXPECT_EQ(types[at], 10998); // the pool's end
    ++at;
    while (types[at] == 4030)
        ++at;
    EXPECT_EQ(types[at], 10998);
    EXPECT_EQ(types[at + 1], 17);
    for (size_t i = 0; i < 18; ++i)
        EXPECT_EQ(types[at + 2 + i], 18);
    EXPECT_EQ(types[at + 20], 10998);
    EXPECT_EQ(types[at + 21], 10010);
    EXPECT_EQ(types[at + 22], 10000);
    // The object section ends with 10998 right before the data sheet.
    const auto sheet = std::find(types.begin(), types.end(), 10989);
    ASSERT_NE(sheet, types.end());
    EXPECT_EQ(*(sheet - 1), 10998);
    EXPECT_EQ(types[types.size() - 2], 10988);

    int32_t loaded = -1;
    chart = LoadStored(first, &handle, &loaded);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(loaded, CHT_LIB_OK);
    ExpectSameStream(Save(chart), first);
    host.Destroy(handle, chart);
}

TEST_F(ChartStreamHostTest, TheTextScaleRecordEndsInFourZeroBytes) {
    const std::vector<uint8_t> golden = Fixture("chart_basic.bin");
    uintptr_t handle = 0;
    int32_t loaded = -1;
    ChtInstance *chart = LoadStored(golden, &handle, &loaded);
    ASSERT_NE(chart, nullptr);
    const std::vector<uint8_t> saved = Save(chart);
    host.Destroy(handle, chart);
    size_t at = 0;
    bool seen = false;
    while (at + 4 <= saved.size()) {
        const uint16_t type = uint16_t(saved[at] | saved[at + 1] << 8);
        const size_t length = size_t(saved[at + 2] | saved[at + 3] << 8);
        if (type == 10010) {
            ASSERT_EQ(length, 8u);
            EXPECT_EQ(std::vector<uint8_t>(saved.begin() + long(at) + 8, saved.begin() + long(at) + 12),
                      std::vector<uint8_t>(4, 0));
            seen = true;
        }
        at += 4 + length;
    }
    EXPECT_TRUE(seen);
}

TEST_F(ChartStreamHostTest, CutAndOverlongStreamsAreRefusedAndTheInstanceStaysUsable) {
    const std::vector<uint8_t> golden = Fixture("chart_basic.bin");
    ASSERT_GT(golden.size(), 100u);
    // Cut inside the header, the pool, the objects and the data sheet.
    for (size_t cut : {size_t(6), size_t(40), golden.size() / 2, golden.size() - 30, golden.size() - 2}) {
        SCOPED_TRACE(cut);
        uintptr_t handle = 0;
        int32_t loaded = -1;
        ChtInstance *chart =
            LoadStored(std::vector<uint8_t>(golden.begin(), golden.begin() + long(cut)), &handle, &loaded);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(loaded, 5);
        host.Destroy(handle, chart);
    }
    // A record whose body is longer than the reader's buffer.
    std::vector<uint8_t> overlong = {0xED, 0x2A, 0x08, 0x00, 220, 0, 1, 0, 4, 0, 0, 0, 0x1B, 0x00, 0xFF, 0x0F};
    overlong.resize(overlong.size() + 0x0FFF, 0);
    uintptr_t handle = 0;
    int32_t loaded = -1;
    ChtInstance *chart = LoadStored(overlong, &handle, &loaded);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(loaded, 5);
    host.Destroy(handle, chart);
}

// A loaded chart paints: the encoder's charts, and the same with frame
// rectangles a stream may hold (turned round, at the ends of their range).
TEST_F(ChartStreamHostTest, LoadedChartsPaint) {
    std::vector<std::vector<uint8_t>> streams = {Fixture("chart_basic.bin"), Fixture("chart_formats.bin")};
    for (const int16_t corners : {int16_t(-32768), int16_t(32767)}) {
        std::vector<uint8_t> odd = streams[0];
        for (size_t at = 0; at + 4 <= odd.size(); at += 4 + size_t(odd[at + 2] | odd[at + 3] << 8)) {
            if ((odd[at] | odd[at + 1] << 8) != 10500)
                continue;
            // left and bottom at one end of the range, top and right at the other.
            for (int k = 0; k < 4; ++k) {
                const uint16_t v = uint16_t(k == 0 || k == 3 ? corners : int16_t(-corners - 1));
                odd[at + 4 + 2 * size_t(k)] = uint8_t(v);
                odd[at + 5 + 2 * size_t(k)] = uint8_t(v >> 8);
            }
        }
        streams.push_back(odd);
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(i);
        uintptr_t handle = 0;
        int32_t loaded = -1;
        ChtInstance *chart = LoadStored(streams[i], &handle, &loaded);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(loaded, CHT_LIB_OK);
        charttest::HeadlessDevice device(300, 200);
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        host.Destroy(handle, chart);
    }
}

// The sample chart made on the test host and saved through its stream is
// the encoder's golden (tests/data/chart_sample.py, written from a new
// chart's defaults), section by section, but for the bytes listed.
// The family word of the installed face comes from the machine's font list
// (the graphics library's own stream test takes these two bytes from its
// pool too).
constexpr LeftOut kFontFamily = {"pool", 27, 4060, 8, 10, "the installed face's family word"};

// A save compared with a golden section by section, but for the bytes left
// out.
void ExpectSameSections(std::vector<uint8_t> saved, std::vector<uint8_t> golden, const std::vector<LeftOut> &left_out) {
    const std::vector<Section> ours = Sections(saved), theirs = Sections(golden);
    ASSERT_EQ(ours.size(), 7u);
    ASSERT_EQ(theirs.size(), 7u);
    for (size_t i = 0; i < ours.size(); ++i) {
        bool whole = false;
        for (const LeftOut &left : left_out) {
            if (std::string(left.section) != ours[i].name)
                continue;
            whole = whole || left.type == 0;
            Blank(&saved, ours[i], left);
            Blank(&golden, theirs[i], left);
        }
        if (!whole)
            ExpectSameSection(saved, ours[i], golden, theirs[i]);
    }
}

TEST_F(ChartStreamHostTest, TheSampleChartIsTheEncodersGolden) {
    const std::vector<LeftOut> left_out = {
        kFontFamily,
    };
    const std::vector<uint8_t> golden = Fixture("chart_sample.bin");
    ASSERT_FALSE(golden.empty());
    uintptr_t handle = 0;
    ChtInstance *chart = charttest::CreateSampleChart(host, &handle);
    ASSERT_NE(chart, nullptr);
    ExpectSameSections(Save(chart), golden, left_out);
    host.Destroy(handle, chart);

    // The golden itself loads into a fresh instance and saves back the same.
    int32_t loaded = -1;
    chart = LoadStored(golden, &handle, &loaded);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(loaded, CHT_LIB_OK);
    ExpectSameSections(Save(chart), golden, {kFontFamily});
    host.Destroy(handle, chart);
}

// What a new chart gives the records the sample's golden found missing: its
// axes' tick marks the default edge and the category axis its scale kind,
// both grid blocks the default grid styles, and the label-skip record the
// stand-alone text slot with its two flag bytes; a loaded chart takes that
// slot back.
TEST_F(ChartStreamHostTest, ANewChartsTickGridAndStandAloneStyles) {
    uintptr_t handle = 0;
    ChtInstance *chart = charttest::CreateSampleChart(host, &handle);
    ASSERT_NE(chart, nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chart->axes[i].styles.major_tick, 0x1000);
        EXPECT_EQ(chart->axes[i].styles.minor_tick, 0x1000);
        EXPECT_EQ(chart->axes[i].scale.scale_kind, i == 0 ? 1 : 0);
    }
    const ChtChartStyles &s = chart->styles;
    const ChtStoredObjects *stored = chart->stored_objects;
    ASSERT_NE(stored, nullptr);
    const auto word = [](const uint8_t *b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
    const uint16_t table[] = {s.table_edge,     s.table_fill,     s.table_text[0],  s.table_text[1],
                              s.table_text[2],  s.table_lines[0], s.table_lines[1], s.table_lines[2],
                              s.table_lines[3], s.table_text[3],  s.table_text[4]};
    const uint16_t grid[] = {s.grid_edge,     s.grid_fill,     s.grid_text[0],  s.grid_text[1],
                             s.grid_text[2],  s.grid_lines[0], s.grid_lines[1], s.grid_lines[2],
                             s.grid_lines[3], s.grid_text[3],  s.grid_text[4]};
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(word(stored->grids[0], 6 + 2 * i), table[i]) << i;
        EXPECT_EQ(word(stored->grids[1], 6 + 2 * i), grid[i]) << i;
        EXPECT_NE(table[i], 0) << i;
    }

    // The stand-alone slot: another style and other flag bytes survive a
    // save and a load.
    chart->styles.standalone_text = chart->styles.title_text[0];
    chart->styles.standalone_flags[0] = 1;
    chart->styles.standalone_flags[1] = 0;
    const uint16_t title = chart->styles.title_text[0];
    const std::vector<uint8_t> saved = Save(chart);
    host.Destroy(handle, chart);
    size_t at = 0;
    while (at + 4 <= saved.size() && word(saved.data(), at) != 10666)
        at += 4 + word(saved.data(), at + 2);
    ASSERT_LT(at + 8, saved.size());
    EXPECT_EQ(word(saved.data(), at + 4), title);
    EXPECT_EQ(saved[at + 6], 1);
    EXPECT_EQ(saved[at + 7], 0);
    int32_t loaded = -1;
    chart = LoadStored(saved, &handle, &loaded);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(loaded, CHT_LIB_OK);
    EXPECT_EQ(chart->styles.standalone_text, chart->styles.title_text[0]);
    EXPECT_EQ(chart->styles.standalone_flags[0], 1);
    EXPECT_EQ(chart->styles.standalone_flags[1], 0);
    host.Destroy(handle, chart);
}
