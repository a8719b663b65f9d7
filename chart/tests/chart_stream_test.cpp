// The chart record stream inside the engine's parts: record framing, packed
// number formats, the compatibility section's translation, a style file
// saved back byte for byte, and the older streams the loader accepts
// (fixtures of tests/data/make_chart_streams.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart/style/default_styles.h"
#include "chart/style/element_styles.h"
#include "chart/style/item_styles.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/series_records.h"
#include "chart/layout/text_scale.h"
#include "chart/props/axis_props.h"
#include "chart/stream/chart_stream.h"
#include "chart/store/picture_store.h"
#include "chart/store/record_io.h"
#include "chart/stream/sections.h"
#include "chart/store/stored_objects.h"
#include "chart/tests/byte_stream.h"
#include "chart/tests/stream_compare.h"
#include "chart/tests/drawing_fixture.h"
#include "platform/ole/storage.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "zglo11/zglo11_elements.h"

using charttest::ByteStream;
using charttest::ExpectSameStream;
using charttest::PutRecord;
using charttest::StreamOver;

namespace {

std::vector<uint8_t> Fixture(const std::string &name) {
    std::ifstream in(std::string(KESTRANE_CHART_TEST_DATA) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string SheetText(ChtInstance *chart, uint32_t item, uint32_t index) {
    char text[256] = "";
    chSheetGetCellText(chart->data_sheet, item, index, text, sizeof text, 1);
    return text;
}

std::vector<WCHAR> Wide(const std::string &text) {
    std::vector<WCHAR> wide(text.begin(), text.end());
    wide.push_back(0);
    return wide;
}

// A chart with default styles whose pool a load may replace: the fixture's
// own pool is given back to it afterwards.
class ChartStreamTest : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        chart->instance_flags |= CHT_IFLAG_POOL_NOT_OWNED;
    }
    void TearDown() override {
        TakeBackPool();
        ChartOnMemoryDc::TearDown();
    }
    int32_t Load(const std::vector<uint8_t> &bytes, int32_t style_file) {
        ByteStream in{bytes};
        ChtStream stream = StreamOver(&in);
        return chLoadChart(&stream, chart, style_file);
    }
    std::vector<uint8_t> Save(int32_t style_file) {
        ByteStream out;
        ChtStream stream = StreamOver(&out);
        EXPECT_EQ(chSaveChart(&stream, chart, style_file), CHT_STREAM_OK);
        return out.data;
    }
};

} // namespace

TEST(ChartRecordFraming, ABodyLongerThanTheBufferIsRefusedBeforeItIsRead) {
    ByteStream in{{0x10, 0x27, 0xFF, 0x0F, 1, 2, 3}};
    ChtStream stream = StreamOver(&in);
    uint8_t buffer[CHT_RECORD_BUFFER_BYTES];
    uint16_t length = 0, type = 0;
    EXPECT_EQ(chReadRecord(&stream, buffer, sizeof buffer, &length, &type), CHT_STREAM_LOAD_FAILED);
    EXPECT_EQ(in.position, 4u);
    EXPECT_EQ(in.reads, 1);

    ByteStream cut{{0x10, 0x27, 0x08, 0x00, 1, 2, 3}};
    stream = StreamOver(&cut);
    EXPECT_EQ(chReadRecord(&stream, buffer, sizeof buffer, &length, &type), CHT_STREAM_SHORT);
    ByteStream header{{0x10, 0x27}};
    stream = StreamOver(&header);
    EXPECT_EQ(chReadRecord(&stream, buffer, sizeof buffer, &length, &type), CHT_STREAM_SHORT);
}

TEST(ChartNumberFormatPacking, FormatsPackAndComeBack) {
    struct Case {
        ChtNumberFormat format;
        uint32_t custom;
        uint32_t code;
    };
    auto number = [](int16_t sub, int16_t decimals) {
        ChtNumberFormat f = {};
        f.kind = CHT_NF_NUMBER;
        f.sub = sub;
        f.decimals = decimals;
        return f;
    };
    ChtNumberFormat thousands = number(0, 2), scientific = number(0, 3), percent = number(0, 0);
    thousands.thousands = 1;
    scientific.scientific = 1;
    percent.percent = 1;
    ChtNumberFormat parenthesised = number(0, 1);
    parenthesised.parentheses = 1;
    ChtNumberFormat date = {}, time = {}, custom = {};
    date.kind = CHT_NF_DATE;
    date.sub = 3;
    time.kind = CHT_NF_TIME;
    time.sub = 2;
    custom.kind = CHT_NF_CUSTOM;
    const Case cases[] = {
        {ChtNumberFormat{}, 0, 0x71},
        {number(12, 2), 0, 0x2 << 4 | 2 | 63u << 26},
        {number(13, 0), 0, 0x2 << 4 | 12u << 26},
        {number(5, 0), 0, 0x2 << 4 | 5u << 26},
        {number(-7, 1), 0, 0xA << 4 | 1 | 7u << 26},
        {thousands, 0, 0x4 << 4 | 2},
        {scientific, 0, 0x1 << 4 | 3},
        {percent, 0, 0x3 << 4},
        {parenthesised, 0, 0x200 | 1},
        {date, 0, 0x8 << 4 | 3u << 26},
        {time, 0, 0x9 << 4 | 2u << 26},
        {custom, 1, 0x04001071},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(chPackNumberFormat(c.format, c.custom), c.code);
        ChtNumberFormat back;
        chUnpackNumberFormat(c.code, &back);
        EXPECT_EQ(back.kind, c.format.kind);
        EXPECT_EQ(back.sub, c.format.sub);
        EXPECT_EQ(back.decimals, c.format.decimals);
        EXPECT_EQ(back.thousands, c.format.thousands);
        EXPECT_EQ(back.scientific, c.format.scientific);
        EXPECT_EQ(back.percent, c.format.percent);
        EXPECT_EQ(back.parentheses, c.format.parentheses);
    }
    // A general code unpacks to a general format whatever it held before.
    ChtNumberFormat general = number(3, 4);
    chUnpackNumberFormat(0x71, &general);
    EXPECT_EQ(general.kind, CHT_NF_GENERAL);
    EXPECT_EQ(general.sub, 0);
}

TEST_F(ChartStreamTest, TheCompatibilitySectionKeepsFourStringsAndIgnoresHighTextIndexes) {
    std::vector<uint8_t> section;
    for (const char *s : {"a", "b", "c", "d kg", "e"}) {
        std::vector<uint8_t> body = {uint8_t(section.size()), 0, 0, 0, 0, 1, 0};
        body.insert(body.end(), s, s + std::strlen(s) + 1);
        body.insert(body.end(), 3, 0);
        PutRecord(&section, CHT_REC_COMPAT_FORMAT, body);
    }
    PutRecord(&section, CHT_REC_SECTION_END, {});
    std::vector<uint8_t> settings(166, 0);
    settings[17 + 27] = 4; // the chart kind
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            settings[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put32(106, 1 | 7 << 4 | 0x1000 | 3u << 26); // custom string 3
    put32(110, 1 | 7 << 4 | 0x1000 | 4u << 26); // custom string 4: not kept
    put32(114, 0x2 << 4 | 63u << 26);           // currency 12
    PutRecord(&section, CHT_REC_COMPAT_SETTINGS, settings);
    PutRecord(&section, CHT_REC_COMPAT_TEXT, {0, 20, 'X', 0, 0, 0});
    PutRecord(&section, CHT_REC_COMPAT_TEXT, {0, 12, 'H', 0, 'i', 0, 0, 0});
    PutRecord(&section, CHT_REC_COMPAT_TEXT, {0, 0});
    PutRecord(&section, CHT_REC_SECTION_END, {});

    ChtStoredObjects *stored = chStoredObjects(chart);
    ASSERT_NE(stored, nullptr);
    stored->version = 220;
    chSheetSetCellText(chart->data_sheet, 121, 0, "Before", 1);
    ByteStream in{section};
    ChtStream stream = StreamOver(&in);
    std::vector<uint8_t> buffer(CHT_RECORD_BUFFER_BYTES);
    ASSERT_EQ(chReadCompatSection(&stream, chart, buffer.data()), 0);
    EXPECT_EQ(in.position, section.size());
    EXPECT_EQ(chart->kind, 4);
    EXPECT_EQ(chart->axes[0].scale.label_format.kind, CHT_NF_CUSTOM);
    EXPECT_STREQ(stored->custom_strings[0], "d kg");
    EXPECT_EQ(chart->axes[1].scale.label_format.kind, CHT_NF_CUSTOM);
    EXPECT_STREQ(stored->custom_strings[1], "");
    EXPECT_EQ(chart->axes[2].scale.label_format.sub, 12);
    EXPECT_EQ(SheetText(chart, 211, 0), "Hi");
    EXPECT_EQ(SheetText(chart, 121, 0), "");

    // Written back: one list entry for the string, the currency as 63.
    ByteStream out;
    stream = StreamOver(&out);
    ASSERT_EQ(chWriteCompatSection(&stream, chart), 0);
    ASSERT_GT(out.data.size(), 20u);
    EXPECT_EQ(chGet16(out.data.data()), CHT_REC_COMPAT_FORMAT);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(out.data.data() + 4 + 7)), "d kg");
    const size_t next = 4 + chGet16(out.data.data() + 2);
    EXPECT_EQ(chGet16(out.data.data() + next), CHT_REC_SECTION_END);
    const uint8_t *record17 = out.data.data() + next + 4;
    EXPECT_EQ(chGet16(record17), CHT_REC_COMPAT_SETTINGS);
    EXPECT_EQ(chGet32(record17 + 4 + 106), 1u | 7 << 4 | 0x1000);
    EXPECT_EQ(chGet32(record17 + 4 + 114), 0x2u << 4 | 63u << 26);
}

TEST_F(ChartStreamTest, AStyleFileLoadsAndSavesBackByteForByte) {
    const std::vector<uint8_t> golden = Fixture("chart_style.bin");
    ASSERT_FALSE(golden.empty());
    chSheetSetCellText(chart->data_sheet, 211, 0, "Kept", 1);
    ASSERT_GT(chart->series.count, 0u);
    auto *series = static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, 0));
    series->plot_kind = CHT_PLOT_AREA;
    ASSERT_EQ(Load(golden, 1), CHT_STREAM_OK);
    // A style file leaves the chart's data and its series types alone.
    EXPECT_EQ(SheetText(chart, 211, 0), "Kept");
    series = static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, 0));
    EXPECT_EQ(series->plot_kind, CHT_PLOT_AREA);
    series->plot_kind = 0;
    const std::vector<uint8_t> saved = Save(1);
    ExpectSameStream(saved, golden);
    ASSERT_GE(saved.size(), 12u);
    EXPECT_EQ(chGet16(saved.data()), CHT_REC_FILE_HEADER);
    EXPECT_EQ(chGet16(saved.data() + saved.size() - 8), CHT_REC_CHART_END);
    EXPECT_EQ(chGet16(saved.data() + saved.size() - 4), CHT_REC_FILE_END);
}

// A chart loaded over one that holds a picture (named by its plot and
// saved once, so marked in use) is the stream's alone: the picture is gone
// and the chart saves the stream's bytes.
TEST_F(ChartStreamTest, ALoadReplacesThePicturesTheChartHeld) {
    const std::vector<uint8_t> plain = Save(0);
    ASSERT_FALSE(plain.empty());
    std::vector<uint8_t> header(CHT_PICTURE_HEADER_BODY, 0);
    chPut16(header.data(), CHT_PICTURE_HEADER_MARKER);
    chPut32(header.data() + 12, 4);
    header[16] = CHT_PICTURE_BITMAP;
    chPut32(header.data() + 20, 1);
    ASSERT_EQ(chReadPictureRecord(chart, header.data(), uint32_t(header.size())), 0);
    const std::vector<uint8_t> data = {
        uint8_t(CHT_PICTURE_DATA_MARKER), uint8_t(CHT_PICTURE_DATA_MARKER >> 8), 1, 1, 2, 3, 4, 0, 0, 0, 0};
    ASSERT_EQ(chReadPictureRecord(chart, data.data(), uint32_t(data.size())), 0);
    ChtStoredObjects *stored = chStoredObjects(chart);
    ASSERT_NE(stored, nullptr);
    chPut32(stored->plot + 6, 1);
    ASSERT_NE(Save(0), plain);
    ASSERT_EQ(Load(plain, 0), CHT_STREAM_OK);
    const ChtPictureSlot *slot = chPictureSlot(chart, 1);
    EXPECT_TRUE(slot == nullptr || slot->data == nullptr);
    ExpectSameStream(Save(0), plain);
}

// The data table shown after a load as its grid block says: by the
// table's own record, and, in a stream without it, by the settings'
// option that puts the table under the chart.
TEST_F(ChartStreamTest, TheDataTableIsShownAsTheStreamSays) {
    constexpr size_t kOptionSetting = 17 + 66; // record 17's body: settings from 17
    constexpr uint8_t kTableUnderChart = 0x04;
    const std::vector<uint8_t> plain = Save(0);
    const struct {
        uint16_t second_word; // of the data table's grid record
        bool keep_grid_record, option;
        bool shown;
    } cases[] = {
        {0xF0FF, true, false, true},
        {0x0000, true, false, false},
        {0x0000, false, true, true},
        {0x0000, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.second_word << c.keep_grid_record << c.option);
        std::vector<uint8_t> stream;
        for (size_t at = 0; at + 4 <= plain.size();) {
            const uint16_t type = chGet16(&plain[at]), length = chGet16(&plain[at + 2]);
            std::vector<uint8_t> body(plain.begin() + long(at) + 4, plain.begin() + long(at) + 4 + length);
            at += 4 + size_t(length);
            if (type == CHT_REC_GRID && length >= 6 && chGet16(body.data()) == 2) {
                if (!c.keep_grid_record)
                    continue;
                chPut16(body.data() + 4, c.second_word);
            }
            if (type == CHT_REC_COMPAT_SETTINGS && length > kOptionSetting && c.option)
                body[kOptionSetting] |= kTableUnderChart;
            for (const uint16_t word : {type, uint16_t(body.size())}) {
                stream.push_back(uint8_t(word));
                stream.push_back(uint8_t(word >> 8));
            }
            stream.insert(stream.end(), body.begin(), body.end());
        }
        // The chart's bit held the other state before the load; its block
        // is a new chart's.
        chart->table_flags = c.shown ? 0 : CHT_TABLE_UNDER_PLOT;
        ASSERT_NE(chStoredObjects(chart), nullptr);
        std::memset(chStoredObjects(chart)->grids[0], 0, CHT_BODY_GRID);
        ASSERT_EQ(Load(stream, 0), CHT_STREAM_OK);
        EXPECT_EQ((chart->table_flags & CHT_TABLE_UNDER_PLOT) != 0, c.shown);
    }
}

TEST_F(ChartStreamTest, AStreamWithoutAChartHeaderIsReadWithTheChartsVersion) {
    ASSERT_EQ(Load(Fixture("old_no_header.bin"), 0), CHT_STREAM_OK);
    EXPECT_EQ(chart->stored_objects->version, 0u);
    EXPECT_EQ(chart->kind, 1);
    // Version 0 reads its texts as single-byte text: the encoder's wide
    // names end after their first character.
    EXPECT_EQ(SheetText(chart, 121, 0), "N");
}

TEST_F(ChartStreamTest, AVersion19StreamKeepsItsOlderLayouts) {
    ASSERT_EQ(Load(Fixture("old_version19.bin"), 0), CHT_STREAM_OK);
    ChtStoredObjects *stored = chart->stored_objects;
    EXPECT_EQ(stored->version, 19u);
    // The chart record of 15 bytes: type code from kind 3.
    EXPECT_EQ(chart->kind, 3);
    EXPECT_EQ(chGet16(stored->chart + 15), 1);
    // Axis 1: cross point, major and minor interval ten bytes apart.
    EXPECT_EQ(chGetReal(stored->axes[1] + 26), 2.0);
    EXPECT_EQ(chart->axes[1].scale.user_major_step, 5.0);
    EXPECT_EQ(chart->axes[1].scale.user_minor_step, 1.0);
    EXPECT_EQ(stored->axes[1][50], 16);
    // The limits of the settings record, ten bytes apart.
    EXPECT_EQ(chart->axes[0].scale.user_minimum, -1.0);
    EXPECT_EQ(chart->axes[0].scale.user_maximum, 9.0);
    // 12330 read as the number grid (its text, without row totals, to 228)
    // and 52265 as the regression of series 1.
    EXPECT_EQ(SheetText(chart, 228, 0), "Row");
    EXPECT_EQ(stored->regressions[0][0], 2);
    // The 9-byte pie set record: its one label style for all three.
    const ChtPieSet *set = chPieSetOf(chart);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->value2, 1);
    EXPECT_EQ(set->edge_style, 0x1000);
    for (uint16_t style : set->label_styles)
        EXPECT_EQ(style, 0x2000);
    EXPECT_EQ(set->flags & CHT_PIE_COUNTERCLOCKWISE, 0u);
}

TEST_F(ChartStreamTest, AnOldScatterSheetMovesItsFirstSeriesToTheCategories) {
    ASSERT_EQ(Load(Fixture("old_scatter.bin"), 0), CHT_STREAM_OK);
    EXPECT_EQ(chart->kind, 2);
    EXPECT_EQ(SheetText(chart, 233, 1), "1");
    EXPECT_EQ(SheetText(chart, 233, 3), "3");
    EXPECT_EQ(SheetText(chart, 1, 1), "10");
    EXPECT_EQ(SheetText(chart, 2, 2), "200");
    EXPECT_EQ(SheetText(chart, 121, 0), "Alpha");
    EXPECT_EQ(SheetText(chart, 122, 0), "Beta");
    EXPECT_EQ(SheetText(chart, 123, 0), "");
}

TEST_F(ChartStreamTest, EveryCutOfAStreamIsRefusedWithoutHarm) {
    const std::vector<uint8_t> golden = Fixture("chart_formats.bin");
    ASSERT_FALSE(golden.empty());
    for (size_t cut = 0; cut < golden.size(); cut += 97) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(Load(std::vector<uint8_t>(golden.begin(), golden.begin() + long(cut)), 0), CHT_STREAM_LOAD_FAILED);
    }
    ASSERT_EQ(Load(golden, 0), CHT_STREAM_OK);
}

TEST_F(ChartStreamTest, ACompoundFileStreamHoldsTheBytesOfAHostSave) {
    ASSERT_TRUE(testkit::RequirePythonModule("olefile", "python3-olefile"));
    ASSERT_EQ(Load(Fixture("chart_basic.bin"), 0), CHT_STREAM_OK);
    const std::vector<uint8_t> expected = Save(0);

    constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    const std::string path = testkit::TempDir() + "/chart.cfb";
    IStorage *root = nullptr;
    ASSERT_EQ(StgCreateDocfile(Wide(path).data(), kCreate, 0, &root), S_OK);
    IStream *stream = nullptr;
    ASSERT_EQ(root->CreateStream(Wide("Chart").data(), kCreate, 0, 0, &stream), S_OK);
    EXPECT_EQ(chSaveToStream(chart, stream), CHT_STREAM_OK);
    stream->Release();
    EXPECT_EQ(root->Commit(0), S_OK);
    root->Release();

    // The container checked from outside: olefile finds the stream and its bytes.
    const std::string out = testkit::TempDir() + "/olefile";
    ASSERT_EQ(std::system(("mkdir -p '" + out + "'").c_str()), 0);
    const std::string command =
        "/usr/bin/python3 " KESTRANE_OLEFILE_DUMP " '" + path + "' '" + out + "' > '" + out + "/listing' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream listing(out + "/listing");
    const std::string line((std::istreambuf_iterator<char>(listing)), std::istreambuf_iterator<char>());
    EXPECT_EQ(line, "F Chart " + std::to_string(expected.size()) + "\n");
    std::ifstream read_back(out + "/Chart", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(read_back)), std::istreambuf_iterator<char>());
    ExpectSameStream(bytes, expected);

    // Loaded again from the compound file's stream.
    ASSERT_EQ(StgOpenStorage(Wide(path).data(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root), S_OK);
    ASSERT_EQ(root->OpenStream(Wide("Chart").data(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    EXPECT_EQ(chLoadFromStream(chart, stream), CHT_STREAM_OK);
    stream->Release();
    root->Release();
    ExpectSameStream(Save(0), expected);
}

// The design text step travels as the upper half of its size: every step
// comes back as itself (steps 6-10 too, which the limit lookup alone would
// move), and bytes 4-7 of the record are zero.
TEST_F(ChartStreamTest, EveryDesignTextStepComesBack) {
    for (uint16_t step = 0; step <= CHT_TEXT_STEP_LAST; ++step) {
        SCOPED_TRACE(step);
        chart->design_text_step = step;
        const std::vector<uint8_t> saved = Save(0);
        const uint8_t *scale = nullptr;
        for (size_t at = 0; at + 4 <= saved.size(); at += 4 + chGet16(saved.data() + at + 2))
            if (chGet16(saved.data() + at) == CHT_REC_TEXT_SCALE)
                scale = saved.data() + at;
        ASSERT_NE(scale, nullptr);
        ASSERT_EQ(chGet16(scale + 2), 8);
        uint64_t bits = 0;
        const double size = chTextStepSize(step);
        std::memcpy(&bits, &size, sizeof bits);
        EXPECT_EQ(chGet32(scale + 4), uint32_t(bits >> 32));
        EXPECT_EQ(chGet32(scale + 8), 0u);
        chart->design_text_step = 99;
        ASSERT_EQ(Load(saved, 0), CHT_STREAM_OK);
        EXPECT_EQ(chart->design_text_step, step);
        ExpectSameStream(Save(0), saved);
    }
}

// A style file written to and read from a file of its own.
TEST_F(ChartStreamTest, AStyleFileGoesThroughAFile) {
    const std::vector<uint8_t> golden = Fixture("chart_style.bin");
    ASSERT_EQ(Load(golden, 1), CHT_STREAM_OK);
    // The chart's style file, named by its style settings.
    const std::string path = testkit::TempDir() + "/style_file.cht";
    ASSERT_LT(path.size(), sizeof chart->style_settings.file_path);
    std::memcpy(chart->style_settings.file_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(chSave(chart, 1), CHT_STREAM_OK);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectSameStream(written, golden);
    chart->design_text_step = 99;
    EXPECT_EQ(chLoad(chart, 1), CHT_STREAM_OK);
    EXPECT_LE(chart->design_text_step, CHT_TEXT_STEP_LAST);
    ExpectSameStream(Save(1), golden);

    // A file cut short is refused; a file that is not there cannot be opened.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(golden.data()), long(golden.size() / 2));
    EXPECT_EQ(chLoadFromFile(chart, path.c_str(), 1), CHT_STREAM_LOAD_FAILED);
    EXPECT_EQ(chLoadFromFile(chart, (path + ".missing").c_str(), 1), CHT_STREAM_CANNOT_OPEN);
    EXPECT_EQ(chSaveToFile(chart, (testkit::TempDir() + "/no/such/dir.cht").c_str(), 1), CHT_STREAM_CANNOT_OPEN);
}

// The chart's own fields travel in the stream and come back: the 3D flags
// word's other bits and the axes' label rotation (compatibility settings),
// the chart flags word and HLCO byte (10000), the presence of title, note
// and legend and their boxes, their placements and rectangles (10100,
// 10110, 10500), the plot flags and two bits of the 3D flags word (10120),
// an axis's scale kind and cross point (10200), a series' type, marker and
// flag byte (10210), the stacked totals switch (10910).
TEST_F(ChartStreamTest, TheChartsOwnFieldsTravelInTheObjectRecords) {
    ASSERT_EQ(Load(Fixture("chart_formats.bin"), 0), CHT_STREAM_OK);
    // What the encoder gave: title and note shown and boxed, the legend
    // shown, the title and legend placed by hand, axis 1 logarithmic, line
    // series.
    EXPECT_EQ(chart->frame_flags & ~0x01, 0x10 | 0x02 | 0x20 | 0x04 | 0x40 | 0x08 | 0x80);
    EXPECT_EQ(chart->title_placement, 0x10);
    EXPECT_EQ(chart->legend_placement, 0x10);
    EXPECT_EQ(chart->title_rect.x, 100);
    EXPECT_EQ(chart->title_rect.w, 300);
    EXPECT_EQ(chart->legend_rect.y, 300);
    EXPECT_EQ(chart->legend_rect.h, 300);
    EXPECT_EQ(chart->axes[1].scale.scale_kind, CHT_SCALE_LOG);
    ASSERT_GT(chart->series.count, 3u);
    auto *series = static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, 3));
    EXPECT_EQ(series->plot_kind, CHT_PLOT_LINE);

    // Changed in the chart, saved, changed again and loaded.
    chart->style_flags = 0x0105;
    chart->series_draw.series_lines = 0x13;
    chart->frame_flags = 0x10 | 0x04 | 0x08 | 0x80 | 0x01; // note, legend, its box, the plot border
    chart->title_placement = 0x03;
    chart->note_placement = 0x16;
    chart->note_rect = {10, 20, 30, 40};
    chart->legend_placement = 0x25;
    chart->legend_rect = {-5, 6, 7, 8};
    chart->plot_placement = 0x11;
    chart->plot_rect = {1000, 2000, 3000, 4000};
    chart->option_word = 0x8000 | 0x4000 | 0x0600 | 0x0100 | 0x80 | 0x08 | 0x0001;
    chart->axes[0].scale.auto_flags |= 0x40; // with depth: the flat X axis's label offset bit
    chart->axes[0].layout.label_orientation = 2;
    chart->axes[1].layout.label_orientation = 5; // comes back as 1: the older form knows three
    chart->axes[1].scale.scale_kind = CHT_SCALE_PERCENT;
    chart->axes[2].cross_value = 2.5;
    series->plot_kind = CHT_PLOT_AREA;
    series->flags = 0x40;
    series->styles.marker_symbol = 7;
    const std::vector<uint8_t> saved = Save(0);

    chart->style_flags = 0;
    chart->series_draw.series_lines = 0;
    chart->frame_flags = 0xFF;
    chart->title_placement = chart->note_placement = chart->legend_placement = chart->plot_placement = 0;
    chart->note_rect = chart->legend_rect = chart->plot_rect = {};
    chart->option_word = 0x0001;
    chart->axes[0].layout.label_orientation = chart->axes[1].layout.label_orientation = 0;
    chart->axes[1].scale.scale_kind = 0;
    chart->axes[2].cross_value = 0;
    series->plot_kind = 0;
    series->flags = 0;
    series->styles.marker_symbol = 0;
    ASSERT_EQ(Load(saved, 0), CHT_STREAM_OK);
    series = static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, 3));
    EXPECT_EQ(chart->style_flags, 0x0105);
    EXPECT_EQ(chart->series_draw.series_lines, 0x13); // the writer's mask bit is not the chart's
    EXPECT_EQ(chart->frame_flags, 0x10 | 0x04 | 0x08 | 0x80 | 0x01);
    EXPECT_EQ(chart->title_placement, 0x03);
    EXPECT_EQ(chart->note_placement, 0x16);
    EXPECT_EQ(chart->note_rect.x, 10);
    EXPECT_EQ(chart->note_rect.h, 40);
    EXPECT_EQ(chart->legend_placement, 0x25);
    EXPECT_EQ(chart->legend_rect.x, -5);
    EXPECT_EQ(chart->legend_rect.w, 7);
    EXPECT_EQ(chart->plot_placement, 0x11);
    EXPECT_EQ(chart->plot_rect.y, 2000);
    EXPECT_EQ(chart->option_word, 0x8000 | 0x4000 | 0x0600 | 0x0100 | 0x80 | 0x08 | 0x0001);
    EXPECT_EQ(chart->axes[0].layout.label_orientation, 2);
    EXPECT_EQ(chart->axes[1].layout.label_orientation, 1);
    EXPECT_EQ(chart->axes[1].scale.scale_kind, CHT_SCALE_PERCENT);
    EXPECT_EQ(chart->axes[2].cross_value, 2.5);
    EXPECT_EQ(series->plot_kind, CHT_PLOT_AREA);
    EXPECT_EQ(series->flags, 0x40);
    EXPECT_EQ(series->styles.marker_symbol, 7);
    ExpectSameStream(Save(0), saved);

    // The switches go off again. Of option bits 9 and 10 the older form
    // keeps one at least: neither comes back as bit 10.
    chart->plot_placement = 0;
    chart->option_word = 0x0001;
    ASSERT_EQ(Load(Save(0), 0), CHT_STREAM_OK);
    EXPECT_EQ(chart->option_word, 0x0400 | 0x0001);
    EXPECT_EQ(chart->plot_placement, 0);
}

// Offset of the series record of series `index` in a saved stream; 0 when
// there is none.
size_t SeriesRecordAt(const std::vector<uint8_t> &bytes, uint8_t index) {
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4 + chGet16(bytes.data() + at + 2))
        if (chGet16(bytes.data() + at) == CHT_REC_SERIES && at + 5 <= bytes.size() && bytes[at + 4] == index)
            return at;
    return 0;
}

// A series' label placement (option byte) and its drawing settings (line,
// markers, second axis: the flag byte, beside the hidden bits) travel in
// its record; a bar series' placement is fitted to the category axis on
// load, a 10212 gives both bytes as they stand; a style file keeps the
// series' second axis.
TEST_F(ChartStreamTest, ASeriesKeepsItsLabelPlacementLineAndMarkers) {
    const std::vector<uint8_t> golden = Fixture("chart_formats.bin");
    ASSERT_EQ(Load(golden, 0), CHT_STREAM_OK);
    auto series = [&](uint32_t i) { return static_cast<ChtSeriesRecord *>(chArrayAt(&chart->series, i)); };
    // What the encoder gave series 1: labels on the left, line and markers
    // drawn; the others: centred labels, neither drawn.
    EXPECT_EQ(series(1)->label_place, 3);
    EXPECT_EQ(series(1)->attrs[0] & 0x37, 0x06);
    EXPECT_EQ(series(1)->flags, 0);
    EXPECT_EQ(series(0)->label_place, 0);
    EXPECT_EQ(series(0)->attrs[0] & 0x37, 0);
    ExpectSameStream(Save(0), golden);

    // The settings bits (second axis, line, markers; on scatter charts the
    // line and markers at 0x10 and 0x20) and the hidden bits come back
    // apart.
    series(2)->attrs[0] = uint8_t((series(2)->attrs[0] & ~0x37) | 0x35);
    series(2)->flags = 0x40 | 0x80 | 0x01;
    series(2)->label_place = 1;
    std::vector<uint8_t> saved = Save(0);
    series(2)->attrs[0] = 0;
    series(2)->flags = 0;
    series(2)->label_place = 0;
    ASSERT_EQ(Load(saved, 0), CHT_STREAM_OK);
    EXPECT_EQ(series(2)->attrs[0] & 0x37, 0x35);
    EXPECT_EQ(series(2)->flags, 0x40 | 0x80 | 0x01);
    EXPECT_EQ(series(2)->label_place, 1);
    ExpectSameStream(Save(0), saved);

    // A bar series: each placement fitted to a flat category axis (above 4
    // or below 2) or an upright one (right 1 or left 3); a line series keeps
    // its own.
    const struct {
        uint8_t kind;
        bool flat;
        uint8_t places[5]; // what 0..4 become
    } fits[] = {
        {CHT_PLOT_BAR, true, {4, 4, 2, 2, 4}},
        {CHT_PLOT_BAR, false, {1, 1, 3, 3, 1}},
        {CHT_PLOT_LINE, false, {0, 1, 2, 3, 4}},
    };
    for (const auto &fit : fits) {
        for (uint8_t place = 0; place < 5; ++place) {
            SCOPED_TRACE(::testing::Message() << int(fit.kind) << (fit.flat ? " flat " : " upright ") << int(place));
            chart->axes[0].attr[0] = uint8_t(fit.flat ? chart->axes[0].attr[0] | 1 : chart->axes[0].attr[0] & ~1);
            series(1)->plot_kind = fit.kind;
            series(1)->label_place = place;
            ASSERT_EQ(Load(Save(0), 0), CHT_STREAM_OK);
            EXPECT_EQ(series(1)->label_place, fit.places[place]);
            EXPECT_EQ(chart->axes[0].attr[0] & 1, fit.flat ? 1 : 0);
        }
    }

    // A 10212 behind the bar series' record: both bytes, not fitted.
    series(1)->label_place = 2;
    saved = Save(0);
    const size_t at = SeriesRecordAt(saved, 1);
    ASSERT_NE(at, 0u);
    std::vector<uint8_t> options;
    PutRecord(&options, CHT_REC_SERIES_OPTIONS, {0, 0x04});
    saved.insert(saved.begin() + long(at + 4 + chGet16(saved.data() + at + 2)), options.begin(), options.end());
    ASSERT_EQ(Load(saved, 0), CHT_STREAM_OK);
    EXPECT_EQ(series(1)->label_place, 0);
    EXPECT_EQ(series(1)->attrs[0] & 0x37, 0x04);

    // A style file: the record's line and marker bits, the chart's second axis.
    series(0)->attrs[0] = 0x07;
    ASSERT_EQ(Load(Fixture("chart_style.bin"), 1), CHT_STREAM_OK);
    EXPECT_EQ(series(0)->attrs[0] & 0x37, 0x01);
}

// A legend record in a style file of a number grid takes the legend and its
// box away.
TEST_F(ChartStreamTest, PresenceBitsOfTheFrameObjectRecords) {
    std::vector<uint8_t> golden = Fixture("chart_style.bin");
    ASSERT_FALSE(golden.empty());
    chart->kind = 11;
    ASSERT_EQ(Load(golden, 1), CHT_STREAM_OK);
    EXPECT_EQ(chart->frame_flags & (0x08 | 0x80), 0);
    EXPECT_EQ(chart->frame_flags & (0x02 | 0x20), 0x02 | 0x20);
}

// The pie set travels in its records: the settings, the label settings, the
// three option lists and the default other-slice text; what the chart
// changes in it is saved and comes back.
TEST_F(ChartStreamTest, ThePieSetTravelsInItsRecords) {
    ASSERT_EQ(Load(Fixture("chart_formats.bin"), 0), CHT_STREAM_OK);
    ChtPieSet *set = chPieSetOf(chart);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->flags, 0x12211u);
    EXPECT_EQ(set->value1, 1);
    EXPECT_EQ(set->value2, 3);
    EXPECT_EQ(set->value3, 2);
    EXPECT_EQ(set->slice_limit, 39);
    EXPECT_EQ(set->option_value, 3);
    EXPECT_EQ(set->shadow_size, 1); // 45 degrees
    EXPECT_EQ(set->label_distance, 25);
    ASSERT_EQ(set->slice_labels.count, 1u);
    const auto *label = static_cast<const ChtSliceLabelOption *>(chArrayAt(&set->slice_labels, 0));
    EXPECT_EQ(label->pie, 0);
    EXPECT_EQ(label->slice, CHT_SLICE_EVERY);
    EXPECT_EQ(label->flags, 1);
    ASSERT_EQ(set->slice_options.count, 1u);
    const auto *option = static_cast<const ChtSliceOption *>(chArrayAt(&set->slice_options, 0));
    EXPECT_EQ(option->slice, 2);
    EXPECT_EQ(option->values[0], 0x2000);
    const ChtPieOption *every = chPieOptionOf(set, CHT_PIE_EVERY);
    ASSERT_NE(every, nullptr);
    EXPECT_EQ(every->flags, 2u);
    EXPECT_EQ(every->value, 4);
    EXPECT_EQ(SheetText(chart, 229, 0), "Other");

    // Changed, saved and loaded into a chart whose pie set is gone.
    set->flags = CHT_PIE_SORT_MASK | CHT_PIE_TITLES;
    set->shadow_size = 2;
    set->label_distance = -7;
    set->slice_limit = 12;
    ASSERT_EQ(chSetSliceLabelOption(set, 1, 3, CHT_SLICE_LBL_DISTANCE, -2, 90), 0);
    const uint16_t styles[3] = {0x2000, 0x1000, 0x0000};
    ASSERT_EQ(chSetSliceOption(set, 2, 1, 7, styles), 0);
    ASSERT_EQ(chSetPieOption(set, 1, CHT_PIE_OPT_HIDDEN, 0, 0), 0);
    chart->pie_label_flags = CHT_PIE_LABEL_VALUE | CHT_PIE_LABEL_TEXT;
    chSheetSetCellText(chart->data_sheet, 229, 0, "Rest", 1);
    const std::vector<uint8_t> saved = Save(0);
    chFreePieSet(chart);
    chart->pie_label_flags = 0;
    ASSERT_EQ(Load(saved, 0), CHT_STREAM_OK);
    set = chPieSetOf(chart);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->flags, CHT_PIE_SORT_MASK | CHT_PIE_TITLES);
    EXPECT_EQ(set->shadow_size, 2);
    EXPECT_EQ(set->label_distance, -7);
    EXPECT_EQ(set->slice_limit, 12);
    EXPECT_EQ(chart->pie_label_flags, CHT_PIE_LABEL_VALUE | CHT_PIE_LABEL_TEXT);
    const ChtSliceLabelOption merged = chMergedSliceLabel(set, 1, 3);
    EXPECT_EQ(merged.flags & CHT_SLICE_LBL_DISTANCE, CHT_SLICE_LBL_DISTANCE);
    EXPECT_EQ(merged.value, 90);
    const ChtSliceOption slice = chMergedSliceOption(set, 2, 1);
    EXPECT_EQ(slice.flags, 7);
    EXPECT_EQ(slice.values[1], 0x1000);
    const ChtPieOption *hidden = chPieOptionOf(set, 1);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->flags, CHT_PIE_OPT_HIDDEN);
    EXPECT_EQ(SheetText(chart, 229, 0), "Rest");
    ExpectSameStream(Save(0), saved);
}

// Single pie records as a reader meets them: short slice labels, pie
// numbers as signed bytes, a pie's own other-slice text, keys outside the
// pies, a style file that brings only the settings.
TEST_F(ChartStreamTest, PieRecordsOneByOne) {
    chFreePieSet(chart);
    // A 4-byte slice label: every pie, a value above 0 is its distance.
    const uint8_t short_label[] = {5, 0, 40, 0};
    ASSERT_EQ(chReadPieRecord(chart, CHT_REC_PIE_SLICE_LABEL, short_label, sizeof short_label, 0), 0);
    ChtPieSet *set = chPieSetOf(chart);
    ASSERT_NE(set, nullptr);
    ChtSliceLabelOption label = chMergedSliceLabel(set, 4, 5);
    EXPECT_EQ(label.flags, CHT_SLICE_LBL_DISTANCE);
    EXPECT_EQ(label.value, 40);
    // A pie option of pie 2 (255 would be every pie); a text for pie 2.
    const uint8_t option[] = {2, 9, 1};
    ASSERT_EQ(chReadPieRecord(chart, CHT_REC_PIE_OPTION, option, sizeof option, 0), 0);
    const uint8_t own_text[] = {2, 'Z', 0, 0, 0};
    ASSERT_EQ(chReadPieRecord(chart, CHT_REC_PIE_TEXT, own_text, sizeof own_text, 0), 0);
    const ChtPieOption *pie2 = chPieOptionOf(set, 2);
    ASSERT_NE(pie2, nullptr);
    EXPECT_EQ(pie2->flags, 1u | CHT_PIE_OPT_OWN_OTHER);
    EXPECT_EQ(pie2->value, 9);
    EXPECT_EQ(SheetText(chart, 151 + 2, 0), "Z");
    // Keys outside the pies and slices name no entry.
    const uint8_t far_pie[] = {100, 1, 1};
    const uint8_t far_slice[] = {0x00, 0x30, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(chReadPieRecord(chart, CHT_REC_PIE_OPTION, far_pie, sizeof far_pie, 0), 0);
    EXPECT_EQ(chReadPieRecord(chart, CHT_REC_PIE_SLICE_OPTION, far_slice, sizeof far_slice, 0), 0);
    EXPECT_EQ(set->pie_options.count, 1u);
    EXPECT_EQ(set->slice_options.count, 0u);
    // A style file's lists are not the chart's.
    const uint8_t every[] = {255, 3, 1};
    EXPECT_EQ(chReadPieRecord(chart, CHT_REC_PIE_OPTION, every, sizeof every, 1), 0);
    EXPECT_EQ(chPieOptionOf(set, CHT_PIE_EVERY), nullptr);
}

namespace {

// The bodies of the records of one type in a stream, in order.
std::vector<std::vector<uint8_t>> Bodies(const std::vector<uint8_t> &stream, uint16_t type) {
    std::vector<std::vector<uint8_t>> out;
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t t = uint16_t(stream[at] | stream[at + 1] << 8);
        const size_t length = size_t(stream[at + 2] | stream[at + 3] << 8);
        if (at + 4 + length > stream.size())
            break;
        if (t == type)
            out.emplace_back(stream.begin() + long(at + 4), stream.begin() + long(at + 4 + length));
        at += 4 + length;
    }
    return out;
}

} // namespace

// A bar's own fill and a gridline's own colour (overrides of single items)
// are saved behind their series and axis, come back on load and save the
// same bytes again; a style file leaves the chart's overrides alone.
TEST_F(ChartStreamTest, ItemsOwnStylesTravelWithTheirSeriesAndAxes) {
    ChtSeriesRecord *series = chSeriesAt(chart, 1);
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(chSetItemStyle(chart, 2, 1, series->styles.fill, &chart->labels_b, CHT_ELEM_FILL_COLOUR, 40), 0);
    ASSERT_EQ(chSetItemStyle(chart, 3, 1, chart->axes[1].styles.major_grid, &chart->labels_a, CHT_ELEM_EDGE_COLOUR, 9),
              0);
    uint16_t point_style = 0;
    ASSERT_TRUE(chFindItemStyle(2, 1, &chart->labels_b, &point_style, nullptr));
    const std::vector<uint8_t> saved = Save(0);
    const auto series_styles = Bodies(saved, CHT_REC_SERIES_STYLE);
    ASSERT_EQ(series_styles.size(), 1u);
    EXPECT_EQ(series_styles[0], (std::vector<uint8_t>{2, 0, uint8_t(point_style), uint8_t(point_style >> 8)}));
    ASSERT_EQ(Bodies(saved, CHT_REC_AXIS_STYLE).size(), 1u);

    ASSERT_EQ(Load(saved, 0), CHT_STREAM_OK);
    ASSERT_EQ(chart->labels_b.count, 1u);
    ASSERT_EQ(chart->labels_a.count, 1u);
    uint16_t own = 0;
    uintptr_t colour = 0;
    ASSERT_TRUE(chFindItemStyle(2, 1, &chart->labels_b, &own, nullptr));
    ASSERT_EQ(WSMSElemQuery(chart->style_pool, own, CHT_ELEM_FILL_COLOUR, &colour), 0);
    EXPECT_EQ(colour, 40u);
    ASSERT_TRUE(chFindItemStyle(3, 1, &chart->labels_a, &own, nullptr));
    ASSERT_EQ(WSMSElemQuery(chart->style_pool, own, CHT_ELEM_EDGE_COLOUR, &colour), 0);
    EXPECT_EQ(colour, 9u);
    ExpectSameStream(Save(0), saved);

    // Loaded again over itself: the overrides are replaced, not added to.
    ASSERT_EQ(Load(saved, 0), CHT_STREAM_OK);
    EXPECT_EQ(chart->labels_b.count, 1u);
    EXPECT_EQ(chart->labels_a.count, 1u);
    ASSERT_EQ(Load(Save(1), 1), CHT_STREAM_OK);
    EXPECT_EQ(chart->labels_b.count, 1u);
    EXPECT_EQ(chart->labels_a.count, 1u);
}

// An override of an item of a radar chart's own axis is read into the first
// label array under that axis and written again right behind it.
TEST_F(ChartStreamTest, ARadarAxisKeepsItsItemsOwnStyles) {
    std::vector<uint8_t> axis(236, 0);
    axis[0] = 3;
    std::vector<uint8_t> section;
    PutRecord(&section, CHT_REC_AXIS, axis);
    PutRecord(&section, CHT_REC_AXIS_STYLE, {4, 0, 0x00, 0x10});
    PutRecord(&section, CHT_REC_RADAR, {1, 0}); // independent scales
    PutRecord(&section, CHT_REC_SECTION_END, {});
    ByteStream in{section};
    ChtStream stream = StreamOver(&in);
    ASSERT_EQ(chReadObjectSection(&stream, chart, 0), 0);
    uint16_t own = 0;
    ASSERT_TRUE(chFindItemStyle(4, 3, &chart->labels_a, &own, nullptr));
    EXPECT_EQ(own, 0x1000);

    chart->kind = CHT_KIND_RADAR;
    ByteStream out;
    stream = StreamOver(&out);
    ASSERT_EQ(chWriteObjectSection(&stream, chart, 0, nullptr), 0);
    const auto axes = Bodies(out.data, CHT_REC_AXIS);
    ASSERT_EQ(axes.size(), 4u);
    EXPECT_EQ(axes[3], axis);
    // The style record right behind its radar axis.
    std::vector<uint8_t> pair;
    PutRecord(&pair, CHT_REC_AXIS, axis);
    PutRecord(&pair, CHT_REC_AXIS_STYLE, {4, 0, 0x00, 0x10});
    EXPECT_NE(std::search(out.data.begin(), out.data.end(), pair.begin(), pair.end()), out.data.end());
    EXPECT_EQ(Bodies(out.data, CHT_REC_AXIS_STYLE).size(), 1u);
}

// An axis's flag bytes through a style file: the style file's axes (made by
// the encoder) show only the subtitle (flag byte 1 0x40), have all limits
// and intervals automatic (flag byte 2 0x0F) and the layout bits 0x21. Flag
// byte 1 bit 0x40, flag byte 2 bits other than 0x90 and layout bits 0x35
// stay the chart's; a kept subtitle-manual bit turns the labels to 1.
TEST_F(ChartStreamTest, AxisFlagBytesThroughAStyleFile) {
    const struct {
        uint8_t parts, automatic, layout; // the chart's before the load
        uint8_t parts_after, auto_after, layout_after, orientation_after;
    } cases[] = {
        {0x55, 0xF0, 0xDE, 0x40, 0x60, 0x34, 1},
        {0x2A, 0x0F, 0x01, 0x00, 0x0F, 0x21, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.parts));
        ChtAxisRecord &axis = chart->axes[1];
        axis.layout.text_shown = c.parts;
        axis.scale.auto_flags = c.automatic;
        chSetAxisLayoutBits(axis, c.layout);
        axis.layout.label_orientation = 0;
        axis.label_rotation = 0x80;
        ASSERT_EQ(Load(Fixture("chart_style.bin"), 1), CHT_STREAM_OK);
        EXPECT_EQ(axis.layout.text_shown, c.parts_after);
        EXPECT_EQ(axis.scale.auto_flags, c.auto_after);
        EXPECT_EQ(chAxisLayoutBits(axis), c.layout_after);
        EXPECT_EQ(axis.layout.label_orientation, c.orientation_after);
        EXPECT_EQ(axis.label_rotation, 0);
        EXPECT_EQ(axis.byte_16, 16);
    }
}

// The placement byte and the label rotation of a host stream come back.
TEST_F(ChartStreamTest, AxisPlacementAndRotationTravelInTheAxisRecord) {
    chart->axes[1].byte_16 = 0x20;
    chart->axes[2].label_rotation = 0x40;
    chSetAxisLabelPlacement(chart, &chart->axes[2], 4);
    const std::vector<uint8_t> saved = Save(0);
    chart->axes[1].byte_16 = 16;
    chart->axes[2].label_rotation = 0;
    chart->axes[2].layout.label_orientation = 0;
    ASSERT_EQ(Load(saved, 0), CHT_STREAM_OK);
    EXPECT_EQ(chart->axes[1].byte_16, 0x20);
    EXPECT_EQ(chart->axes[2].label_rotation, 0x40);
    EXPECT_EQ(chart->axes[2].layout.label_orientation, 4);
    ExpectSameStream(Save(0), saved);
}
