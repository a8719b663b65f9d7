// The compatibility section's settings that carry the six series entries of
// the older form (with their copies into the first six series records) and
// the data table's share of the chart frame. And the X axis's label offset
// bit of a chart with depth, which its axis record follows on load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/data/error_queue.h"
#include "chart/layout/series_records.h"
#include "chart/props/chart_style.h"
#include "chart/stream/chart_stream.h"
#include "chart/store/record_io.h"
#include "chart/stream/sections.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "chart/store/stored_objects.h"
#include "chart/tests/byte_stream.h"
#include "chart/tests/drawing_fixture.h"
#include "zglo11/zglo11_elements.h"
#include "zglo11/zglo11_styles.h"

namespace {

constexpr size_t kSettings = 17; // settings 0-70 in the settings record's body
constexpr size_t kBody = 166;    // the body of a chart without radar axes

using charttest::ByteStream;
using charttest::PutRecord;

class CompatSectionTest : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        chart->instance_flags |= CHT_IFLAG_POOL_NOT_OWNED;
        ASSERT_NE(chStoredObjects(chart), nullptr);
        chart->stored_objects->version = 220;
    }
    void TearDown() override {
        TakeBackPool();
        ChartOnMemoryDc::TearDown();
    }
    ChtSeriesRecord *Series(int k) { return chSeriesAt(chart, k); }
    // The section streams here do not seek.
    ChtStream Over(ByteStream *b) { return charttest::StreamOver(b, false); }
    std::vector<uint8_t> SaveChart() {
        ByteStream out;
        ChtStream stream = Over(&out);
        EXPECT_EQ(chSaveChart(&stream, chart, 0), 0);
        return out.data;
    }
    int32_t LoadChart(const std::vector<uint8_t> &bytes) {
        ByteStream in{bytes};
        ChtStream stream = Over(&in);
        return chLoadChart(&stream, chart, 0);
    }

    // The settings record's body as the chart writes it.
    std::vector<uint8_t> Written() {
        ByteStream out;
        ChtStream stream = Over(&out);
        EXPECT_EQ(chWriteCompatSection(&stream, chart), 0);
        size_t at = 0;
        while (at + 4 <= out.data.size() && chGet16(out.data.data() + at) != CHT_REC_COMPAT_SETTINGS)
            at += 4 + chGet16(out.data.data() + at + 2);
        if (at + 4 > out.data.size())
            return {};
        return std::vector<uint8_t>(out.data.begin() + long(at) + 4,
                                    out.data.begin() + long(at) + 4 + chGet16(out.data.data() + at + 2));
    }
    // A section holding that settings record and no texts, read into the chart.
    void Read(const std::vector<uint8_t> &settings_body) {
        std::vector<uint8_t> section;
        PutRecord(&section, CHT_REC_SECTION_END, {});
        PutRecord(&section, CHT_REC_COMPAT_SETTINGS, settings_body);
        PutRecord(&section, CHT_REC_SECTION_END, {});
        ByteStream in{section};
        ChtStream stream = Over(&in);
        std::vector<uint8_t> buffer(CHT_RECORD_BUFFER_BYTES);
        ASSERT_EQ(chReadCompatSection(&stream, chart, buffer.data()), 0);
    }
    // A fill style of the pool with that colour and pattern.
    uint16_t Fill(uintptr_t colour, uintptr_t pattern) {
        uint16_t id = 0x2000;
        WSMSSubscribe(pool, id, 1);
        WSMSElemSet(pool, &id, SE_FILL_FG_COLOR, colour, 1);
        WSMSElemSet(pool, &id, SE_FILL_PATTERN, pattern, 1);
        return id;
    }
};

// Each entry's bits in its settings and back: no colour (254 in setting 3
// for entry 0, 4-8 for the others; else the first style's fill colour, 0
// when it is the entry's own k + 2), the fill pattern of its second style
// (10-15), option bit 0 (43-48: 2 or 1), mode bit 2 and the label code
// (49-54: 4, or 0-3 from option bits 2 and 1), and the value (55-60). The
// load gives the first six series the entries' type and flag bytes, the
// value as their label placement, and the chart style word bit 5 for an
// entry with mode bit 2 and bit 8 for a nonzero setting 3.
TEST_F(CompatSectionTest, TheSeriesEntriesTravelThroughTheSettings) {
    struct Entry {
        uint8_t mode, options, value;
        uint16_t colour; // the first style's fill colour
        uint8_t colour_setting, axis_setting, labels_setting;
    };
    const Entry entries[CHT_LEGACY_SERIES] = {
        {2 | 4, 0x40 | 0x01, 9, 5, 254, 2, 4},
        {2, 0x02 | 0x04, 0, 3, 0, 1, 0},
        {2, 0x04, 1, 9, 9, 1, 2},
        {2, 0x02, 2, 9, 9, 1, 1},
        {2, 0, 3, 6, 0, 1, 3},
        {2, 0x01, 200, 7, 0, 2, 3},
    };
    chart->kind = 1;
    for (int k = 0; k < CHT_LEGACY_SERIES; ++k) {
        ChtLegacySeries &e = chart->legacy_series[k];
        e.mode = entries[k].mode;
        e.options = entries[k].options;
        e.value = entries[k].value;
        e.styles[0] = Fill(entries[k].colour, 1);
        e.styles[1] = Fill(8, uint8_t(k == 2 ? 0 : 1));
    }
    const std::vector<uint8_t> body = Written();
    ASSERT_EQ(body.size(), kBody);
    const uint8_t *settings = body.data() + kSettings;
    for (int k = 0; k < CHT_LEGACY_SERIES; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(settings[k == 0 ? 3 : 3 + k], entries[k].colour_setting);
        EXPECT_EQ(settings[10 + k], k == 2 ? 0 : 1);
        EXPECT_EQ(settings[43 + k], entries[k].axis_setting);
        EXPECT_EQ(settings[49 + k], entries[k].labels_setting);
        EXPECT_EQ(settings[55 + k], entries[k].value);
    }

    // Read into a chart whose entries (but for their styles) and series
    // hold other things.
    for (int k = 0; k < CHT_LEGACY_SERIES; ++k) {
        ChtLegacySeries &e = chart->legacy_series[k];
        e.mode = e.options = e.value = 0;
        Series(k)->plot_kind = 1;
        Series(k)->attrs[0] = 0x30;
        Series(k)->flags = 0x80;
        Series(k)->label_place = 4;
        Series(k)->show_labels = 0;
    }
    chart->style_flags = 0;
    const uint8_t seventh = Series(6)->plot_kind;
    Read(body);
    for (int k = 0; k < CHT_LEGACY_SERIES; ++k) {
        SCOPED_TRACE(k);
        const ChtLegacySeries &e = chart->legacy_series[k];
        EXPECT_EQ(e.mode, entries[k].mode);
        EXPECT_EQ(e.options, entries[k].options);
        EXPECT_EQ(e.value, entries[k].value);
        EXPECT_EQ(Series(k)->plot_kind, entries[k].mode);
        EXPECT_EQ(Series(k)->attrs[0] & 0x37, entries[k].options & 0x37);
        EXPECT_EQ(Series(k)->flags, entries[k].options & ~0x36);
        EXPECT_EQ(Series(k)->label_place, entries[k].value);
        EXPECT_EQ(Series(k)->show_labels, 1);
    }
    EXPECT_EQ(chart->style_flags & 0x0120, 0x0120);
    EXPECT_EQ(Series(6)->plot_kind, seventh); // beyond the entries: untouched

    // Written again: the same settings (the styles stayed the chart's).
    const std::vector<uint8_t> again = Written();
    EXPECT_TRUE(std::equal(again.begin() + kSettings + 3, again.begin() + kSettings + 22, settings + 3));
    EXPECT_TRUE(std::equal(again.begin() + kSettings + 43, again.begin() + kSettings + 61, settings + 43));
}

// Setting 27's type codes of the entries and of the first six series by the
// chart kind; a new chart's entries write 1 in 43-48 and 3 in 49-54.
TEST_F(CompatSectionTest, TheChartKindGivesTheEntriesTheirTypeCodes) {
    const std::vector<uint8_t> blank = Written();
    ASSERT_EQ(blank.size(), kBody);
    for (int k = 0; k < CHT_LEGACY_SERIES; ++k) {
        EXPECT_EQ(blank[kSettings + 43 + size_t(k)], 1);
        EXPECT_EQ(blank[kSettings + 49 + size_t(k)], 3);
        EXPECT_EQ(blank[kSettings + 55 + size_t(k)], 0);
    }
    const struct {
        uint8_t kind;
        uint8_t codes[CHT_LEGACY_SERIES];
    } cases[] = {
        {0, {1, 1, 1, 1, 1, 1}}, {2, {1, 1, 1, 1, 1, 1}}, {7, {2, 2, 2, 1, 1, 1}},
        {1, {2, 2, 2, 2, 2, 2}}, {3, {2, 2, 2, 2, 2, 2}}, {10, {2, 2, 2, 2, 2, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        std::vector<uint8_t> body = blank;
        body[kSettings + 27] = c.kind;
        body[kSettings + 49] = 4; // entry 0 keeps mode bit 2
        for (int k = 0; k < CHT_LEGACY_SERIES; ++k)
            chart->legacy_series[k].mode = 0x03;
        Read(body);
        EXPECT_EQ(chart->kind, c.kind);
        for (int k = 0; k < CHT_LEGACY_SERIES; ++k) {
            const uint8_t code = c.codes[k] | (k == 0 ? 4 : 0);
            EXPECT_EQ(chart->legacy_series[k].mode, code) << k;
            EXPECT_EQ(Series(k)->plot_kind, code) << k;
        }
    }
}

// Option bit 2 of the settings (setting 66) gives the data table the lower
// third of the chart frame and the chart the upper two thirds; without it
// neither changes.
TEST_F(CompatSectionTest, OptionBit2PutsTheDataTableUnderTheChart) {
    for (const bool bit2 : {false, true}) {
        SCOPED_TRACE(bit2);
        chart->frame_origin = {100, 200};
        chart->frame_extent = {30000, 32767};
        uint8_t *grid = chart->stored_objects->grids[0];
        std::memset(grid, 0, CHT_BODY_GRID);
        chart->layout_flags = 0;
        std::vector<uint8_t> body(kBody, 0);
        body[kSettings + 27] = 1;
        body[kSettings + 66] = bit2 ? 0x04 : 0;
        Read(body);
        EXPECT_EQ(chart->layout_flags & 0x0F, 0x0F);
        const std::vector<uint16_t> expected =
            bit2 ? std::vector<uint16_t>{0xFFFF, 0xF000, 100, 0x5555, 30000, 0x2AAA} : std::vector<uint16_t>(6, 0);
        const std::vector<uint16_t> got = {chGet16(grid + 2),  chGet16(grid + 4),  chGet16(grid + 30),
                                           chGet16(grid + 32), chGet16(grid + 34), chGet16(grid + 36)};
        EXPECT_EQ(got, expected);
        EXPECT_EQ(chart->frame_extent.y, bit2 ? 0x5555 : 32767);
        EXPECT_EQ(chart->frame_extent.x, 30000);
    }
}

// A chart given a style with depth or 3D has its X axis's label offset bit
// (automatic bit 6) as its axis record gives it on load: set when the axis
// lies flat. So the chart saves, loads and saves the same bytes, and a
// stream whose axis record lacks the bit gets it from the rule.
TEST_F(CompatSectionTest, AStyleWithDepthSavesLoadsAndSavesTheSame) {
    const struct {
        int32_t style;
        bool flat; // the X axis lies flat: vertical bars, lines
    } cases[] = {{5, true}, {20, true}, {15, true}, {21, true}, {8, false}, {38, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        chApplyStyle(chart, 255, 0, 0);
        chart->axes[0].scale.auto_flags = uint8_t(c.flat ? 0 : 0x40);
        chApplyStyle(chart, 255, c.style, 0);
        ASSERT_EQ(chart->variant, c.style);
        EXPECT_EQ((chart->axes[0].scale.auto_flags & 0x40) != 0, c.flat);
        const std::vector<uint8_t> saved = SaveChart();
        ASSERT_EQ(LoadChart(saved), 0);
        EXPECT_EQ(SaveChart(), saved);

        // The axis record of axis 0 with the bit the other way round.
        std::vector<uint8_t> turned = saved;
        size_t at = 0;
        while (at + 5 <= turned.size() && !(chGet16(turned.data() + at) == CHT_REC_AXIS && turned[at + 4] == 0))
            at += 4 + chGet16(turned.data() + at + 2);
        ASSERT_LT(at + 8, turned.size());
        turned[at + 4 + 3] ^= 0x40;
        ASSERT_EQ(LoadChart(turned), 0);
        EXPECT_EQ((chart->axes[0].scale.auto_flags & 0x40) != 0, c.flat);
    }
}

// A stored link record: stamp, format, flags, id, the UCS-2 text.
std::vector<uint8_t> LinkRecord(uint32_t stamp, uint16_t flags, uint32_t id, const char *text) {
    std::vector<uint8_t> r(524, 0);
    chPut32(r.data(), stamp);
    chPut16(r.data() + 4, 2);
    chPut16(r.data() + 6, flags);
    chPut32(r.data() + 8, id);
    for (size_t i = 0; text[i]; ++i)
        r[12 + 2 * i] = uint8_t(text[i]);
    return r;
}

// The link records of a saved stream's link section, in order; empty when
// the header does not flag one.
std::vector<std::vector<uint8_t>> SavedLinks(const std::vector<uint8_t> &bytes) {
    std::vector<std::vector<uint8_t>> links;
    if (bytes.size() < 12 || !(chGet16(bytes.data() + 8) & 2))
        return links;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4 + chGet16(bytes.data() + at + 2))
        if (chGet16(bytes.data() + at) == 10990)
            links.emplace_back(bytes.begin() + long(at) + 4, bytes.begin() + long(at) + 4 + 524);
    return links;
}

// A stream whose header flags a link section loads into the chart's link
// list: the connection-attempted bit cleared, texts without a "!" dropped,
// links of one topic (compared without regard to case) on one server, whose
// topic text they all save. Loaded links are connected at once: here no
// server answers, once per server. Saved again, the section comes server by
// server, each server's links in the order they were read, and a reload
// saves the same bytes. A header of
// another version or a link record of another length is refused (no links);
// records of other types inside the section are passed over.
TEST_F(CompatSectionTest, TheLinkSectionTravelsWithTheChart) {
    std::vector<uint8_t> plain = SaveChart();
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(SavedLinks(plain).empty());
    EXPECT_EQ(chGet16(plain.data() + 8) & 2, 0);

    std::vector<uint8_t> a1 = LinkRecord(77, 0x0083, 1, "C:\\data\\a.xls!R1C1:R3C1");
    a1[12 + 2 * 30] = 0x5A; // behind the text's end
    const std::vector<uint8_t> b = LinkRecord(0, 0x0001, 2, "B!item");
    const std::vector<uint8_t> a3 = LinkRecord(5, 0x0003, 3, "c:\\DATA\\A.XLS!R1C2:R3C2");
    const std::vector<uint8_t> bad = LinkRecord(0, 0x0003, 4, "no separator");
    auto with_links = [&](uint16_t version, size_t cut) {
        std::vector<uint8_t> section;
        PutRecord(&section, 10992, {uint8_t(version), uint8_t(version >> 8)});
        for (const std::vector<uint8_t> *r : {&std::as_const(a1), &b, &a3, &bad})
            PutRecord(&section, 10990, std::vector<uint8_t>(r->begin(), r->end() - long(cut)));
        PutRecord(&section, 10444, {1, 2, 3});
        PutRecord(&section, 10991, {});
        std::vector<uint8_t> stream = plain;
        stream[8] = uint8_t(stream[8] | 2);
        stream.insert(stream.end() - 4, section.begin(), section.end()); // before the chart end
        return stream;
    };
    std::vector<std::string> told;
    const auto tell = [&] {
        for (int i = 0; i < 2; ++i)
            testkit::Respond("a link not connected", [&] {
                told.push_back(testkit::ControlText(0xFFFF));
                testkit::PressButton(IDOK);
            });
    };
    tell();
    ASSERT_EQ(LoadChart(with_links(1, 0)), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("B!item"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("A.XLS"), std::string::npos) << told[1];
    // The first record saves its server's topic, as the record met first of
    // that topic (read last) spelled it.
    std::vector<uint8_t> first = LinkRecord(77, 0x0003, 1, "c:\\DATA\\A.XLS!R1C1:R3C1");
    const std::vector<uint8_t> saved = SaveChart();
    EXPECT_EQ(SavedLinks(saved), (std::vector<std::vector<uint8_t>>{b, first, a3}));

    tell();
    ASSERT_EQ(LoadChart(saved), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(SaveChart(), saved);

    // A refused section leaves the chart without links; it still opens.
    for (const auto &[version, cut] : {std::pair<uint16_t, size_t>{2, 0}, {1, 1}}) {
        EXPECT_EQ(LoadChart(with_links(version, cut)), 0) << version << " " << cut;
        EXPECT_TRUE(SavedLinks(SaveChart()).empty()) << version << " " << cut;
    }
    // A stream without links leaves the chart none.
    ASSERT_EQ(LoadChart(plain), 0);
    EXPECT_TRUE(SavedLinks(SaveChart()).empty());
}

// A link section the link manager refuses does not keep the chart from
// opening: the links are not loaded, the data the chart's own sheet saved
// shows, and the stream is read on to the chart's trailer. A stream that
// ends inside the section still fails.
TEST_F(CompatSectionTest, ARefusedLinkSectionOpensTheChartOnItsSheet) {
    ASSERT_NE(chart->data_sheet, nullptr);
    ASSERT_NE(chSheetSetCellText(chart->data_sheet, 121, 0, "North", 1), 0);
    const std::vector<uint8_t> plain = SaveChart();
    ASSERT_GE(plain.size(), 12u);
    ASSERT_EQ(chGet16(plain.data() + 8) & 1, 1) << "the sheet section is saved";

    std::vector<uint8_t> unterminated = LinkRecord(0, 0x0003, 1, "C:\\data\\a.xls!R1C1:R3C1");
    std::fill(unterminated.begin() + 12, unterminated.end(), uint8_t('x'));
    const std::vector<uint8_t> good = LinkRecord(0, 0x0003, 2, "C:\\data\\a.xls!R1C2:R3C2");
    struct Case {
        const char *name;
        uint16_t version;
        std::vector<uint8_t> record;
        bool ends;
    };
    const Case cases[] = {
        {"header of version 2", 2, good, true},
        {"a short link record", 1, std::vector<uint8_t>(good.begin(), good.end() - 24), true},
        {"a link text without its end", 1, unterminated, true},
        {"no end record", 1, good, false},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> section;
        PutRecord(&section, 10992, {uint8_t(c.version), uint8_t(c.version >> 8)});
        PutRecord(&section, 10990, c.record);
        PutRecord(&section, 10990, good);
        if (c.ends)
            PutRecord(&section, 10991, {});
        std::vector<uint8_t> stream = plain;
        stream[8] = uint8_t(stream[8] | 2);
        stream.insert(stream.end() - 4, section.begin(), section.end());
        if (!c.ends)
            stream.resize(stream.size() - 4); // the chart trailer goes too

        ByteStream in{stream};
        ChtStream over = Over(&in);
        const int32_t result = chLoadChart(&over, chart, 0);
        chErrorDrop(0);
        if (!c.ends) {
            EXPECT_EQ(result, 5) << c.name;
            continue;
        }
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(in.position, stream.size()) << c.name << ": read on to the trailer";
        EXPECT_FALSE(chChartHasLinks(chart)) << c.name;
        char text[16] = "";
        EXPECT_NE(chSheetGetCellText(chart->data_sheet, 121, 0, text, sizeof text, 1), 0) << c.name;
        EXPECT_STREQ(text, "North") << c.name;
        EXPECT_EQ(testkit::PendingResponses(), 0u) << c.name;
    }
}

} // namespace
