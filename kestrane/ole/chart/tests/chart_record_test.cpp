// The stored forms of a chart's own part: the list record by document
// version, the record head and the transfer block, with their bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/ole/chart/chart_record.h"

namespace {

void Put(std::vector<uint8_t> *out, uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        out->push_back(uint8_t(value >> (8 * i)));
}

void PutText(std::vector<uint8_t> *out, const char *text) {
    char field[kChartLabelTextBytes] = {};
    std::strncpy(field, text, sizeof field - 1);
    out->insert(out->end(), field, field + sizeof field);
}

// One row field (7), two value fields (8, 9), chart type 5, the kinds as
// the version stores them, a 3-byte state and two labels.
std::vector<uint8_t> ListRecord(uint32_t version, std::vector<uint16_t> kinds) {
    std::vector<uint8_t> b;
    for (uint32_t count : {1u, 0u, 0u, 2u})
        Put(&b, count, 2);
    for (uint32_t field : {7u, 8u, 9u})
        Put(&b, field, 4);
    Put(&b, 5, 2);
    for (uint16_t kind : kinds)
        Put(&b, kind, 2);
    Put(&b, 3, 4);
    b.insert(b.end(), {'a', 'b', 'c'});
    if (version >= kChartVersionLabels) {
        Put(&b, 2, 2);
        for (uint32_t kind : {3u, 4u}) {
            Put(&b, kind, version >= kChartVersionWideLabels ? 4 : 2);
            PutText(&b, kind == 3 ? "Total" : "Mean");
        }
    }
    return b;
}

TEST(ChartRecord, ListRecordsByVersion) {
    struct Case {
        uint32_t version;
        std::vector<uint16_t> stored;
        std::vector<int32_t> kinds;
        size_t labels;
    } cases[] = {
        {0x80000050, {9}, {2, 2}, 0},               // one kind for all; above 7 becomes 2
        {kChartVersionLabels, {0xFFFF}, {3, 4}, 2}, // 2 + 25 byte labels; unset takes the label's kind
        {kChartVersionWideLabels, {1}, {1, 1}, 2},  // 29-byte labels
        {kChartVersionKindEach, {6, 0xFFFF}, {6, 4}, 2},
    };
    for (const Case &c : cases) {
        const std::vector<uint8_t> bytes = ListRecord(c.version, c.stored);
        ChartDefinition d;
        std::vector<uint8_t> state;
        size_t used = 0;
        ASSERT_TRUE(ReadChartRecordLists(bytes.data(), bytes.size(), c.version, &d, &state, &used)) << c.version;
        EXPECT_EQ(used, bytes.size());
        EXPECT_EQ(d.row_fields, std::vector<int32_t>{7});
        EXPECT_EQ(d.value_fields, (std::vector<int32_t>{8, 9}));
        EXPECT_EQ(d.chart_type, 5);
        EXPECT_EQ(d.summary_kinds, c.kinds) << std::hex << c.version;
        EXPECT_EQ(state, (std::vector<uint8_t>{'a', 'b', 'c'}));
        ASSERT_EQ(d.labels.size(), c.labels);
        if (c.labels)
            EXPECT_STREQ(d.labels[1].text, "Mean");
        // Every shorter piece is refused.
        for (size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_FALSE(ReadChartRecordLists(bytes.data(), cut, c.version, &d, &state, &used)) << cut;
    }
    // A count above 30 refuses the record.
    std::vector<uint8_t> wide = ListRecord(kChartVersionKindEach, {1, 1});
    wide[0] = 31;
    ChartDefinition d;
    std::vector<uint8_t> state;
    size_t used = 0;
    EXPECT_FALSE(ReadChartRecordLists(wide.data(), wide.size(), kChartVersionKindEach, &d, &state, &used));
}

TEST(ChartRecord, HeadAndTransferBlockRoundTrips) {
    const std::vector<uint8_t> state = {1, 2, 3, 4, 5, 6};
    std::vector<uint8_t> head;
    WriteChartRecordHead(27, state, &head);
    int32_t type = 0;
    std::vector<uint8_t> read;
    size_t used = 0;
    ASSERT_TRUE(ReadChartRecordHead(head.data(), head.size(), &type, &read, &used));
    EXPECT_EQ(type, 27);
    EXPECT_EQ(read, state);
    EXPECT_EQ(used, head.size());
    std::vector<uint8_t> empty;
    WriteChartRecordHead(3, {}, &empty);
    EXPECT_FALSE(ReadChartRecordHead(empty.data(), empty.size(), &type, &read, &used));
    // A length beyond the bytes.
    head[2] = 0xFF;
    EXPECT_FALSE(ReadChartRecordHead(head.data(), head.size(), &type, &read, &used));

    ChartDefinition d;
    d.row_fields = {11};
    d.value_fields = {12, 13};
    d.summary_kinds = {2, 62};
    d.chart_type = 4;
    d.labels.resize(2);
    d.labels[0].kind = 2;
    std::strcpy(d.labels[0].text, "Total AMOUNT");
    std::vector<uint8_t> block;
    WriteChartTransferBlock(d, state, &block);
    EXPECT_EQ(block.size(), kChartTransferHeaderBytes + 4 + state.size() + 4 + 2 * kChartLabelBytes);
    ChartDefinition back;
    ASSERT_TRUE(ReadChartTransferBlock(block.data(), block.size(), &back, &read, &used));
    EXPECT_EQ(back.row_fields, d.row_fields);
    EXPECT_EQ(back.value_fields, d.value_fields);
    EXPECT_EQ(back.summary_kinds, d.summary_kinds);
    EXPECT_EQ(back.chart_type, 4);
    EXPECT_STREQ(back.labels[0].text, "Total AMOUNT");
    EXPECT_EQ(read, state);
    block[12] = 31; // the value field count
    EXPECT_FALSE(ReadChartTransferBlock(block.data(), block.size(), &back, &read, &used));
}

} // namespace
