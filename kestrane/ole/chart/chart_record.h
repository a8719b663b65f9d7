// The stored forms of a chart design object's own part: what it writes
// after the design object's data in the document (two forms by document
// version) and the transfer block of copies. Both are outside bytes: every
// count (30 at most), length and label is bounded by what the bytes hold,
// and a record that does not fit is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kChartMaxFields = 30;
constexpr int kChartMaxLabels = 30;
constexpr size_t kChartLabelTextBytes = 25;
constexpr size_t kChartLabelBytes = 4 + kChartLabelTextBytes;
constexpr size_t kChartTransferHeaderBytes = 620;
constexpr int32_t kChartUnsetKind = 0xFFFF;
constexpr int32_t kChartOddKind = 62; // a summary kind outside 0-7

// Document format versions that change the record.
constexpr uint32_t kChartVersionLabels = 0x80000054;     // label count (2 + 25 byte labels)
constexpr uint32_t kChartVersionWideLabels = 0x80000100; // 29-byte labels
constexpr uint32_t kChartVersionKindEach = 0x80000122;   // a summary kind per value field
constexpr uint32_t kChartVersionArchive = 0x80000127;    // the grid's archive instead of the lists

struct ChartLabel {
    int32_t kind = 0;
    char text[kChartLabelTextBytes] = {}; // zero-terminated
};

// The chart's data definition as lists of field identifiers.
struct ChartDefinition {
    std::vector<int32_t> row_fields, row_value_fields, column_fields, value_fields;
    int32_t chart_type = 0;
    std::vector<int32_t> summary_kinds; // one per value field
    std::vector<ChartLabel> labels;
};

// The record of documents before kChartVersionArchive: the lists, the
// type, the kinds, the engine's state and the labels. False (nothing
// taken) when the bytes do not hold a whole record.
bool ReadChartRecordLists(const uint8_t *data, size_t size, uint32_t version, ChartDefinition *definition,
                          std::vector<uint8_t> *state, size_t *used);
// The record from kChartVersionArchive on: the type and the engine's
// state, then the grid's archive (read by the caller from `*used`). A
// length of 0 refuses it.
bool ReadChartRecordHead(const uint8_t *data, size_t size, int32_t *chart_type, std::vector<uint8_t> *state,
                         size_t *used);
void WriteChartRecordHead(int32_t chart_type, const std::vector<uint8_t> &state, std::vector<uint8_t> *out);

// The transfer block: a 620-byte header of the lists, the type and the
// kinds, the state with its length, the labels with their count.
bool ReadChartTransferBlock(const uint8_t *data, size_t size, ChartDefinition *definition, std::vector<uint8_t> *state,
                            size_t *used);
void WriteChartTransferBlock(const ChartDefinition &definition, const std::vector<uint8_t> &state,
                             std::vector<uint8_t> *out);
