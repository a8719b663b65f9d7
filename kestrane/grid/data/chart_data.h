// The in-memory form of a chart's data: the four field lists that make a
// chart (the fields whose values run down as categories, the fields they
// summarise, the fields whose values make the series across, and the value
// fields summarised into the chart), the summary kind of each value field
// and the heading record of each. Grid views build it from a crosstab, the
// chart assistant from its choices; the chart host (above the grid) turns
// it into its chart object and hands the form of an existing chart to the
// assistant. Every list holds at most 30 fields.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/grid/model/axes.h"

class AFieldIDArray;

constexpr int32_t kChartDataMaxFields = 30;
// A heading keeps at most 24 characters in its 25 bytes of room.
constexpr int32_t kChartHeadingRoom = 25;
constexpr int32_t kChartHeadingMaxChars = kChartHeadingRoom - 1;
// The kind a summary kind above 7 is passed as.
constexpr int32_t kChartOtherSummaryKind = 62;
// An absent axis field (-1).
constexpr FieldID kChartNoField = 0xFFFFFFFFu;
// The first kind of the kind list when there are no value fields.
constexpr int32_t kChartDefaultSummaryKind = 2;

// One value field's heading record: its summary kind, then its heading,
// zero-terminated, the rest of the room zero.
struct ChartHeadingRecord {
    int32_t kind = 0;
    char heading[kChartHeadingRoom] = {};
};

class AChartDataForm {
  public:
    AChartDataForm() = default;
    // The lists (each cut to 30 entries; a null list or a negative count is
    // empty), the chart type word, the summary kinds (30 entries read when
    // given, else all 0) and the heading records of the value fields
    // (recordCount of them, at most 30; each heading cut to 24 characters
    // whatever its room holds).
    AChartDataForm(const FieldID *rowBreaks, int32_t rowBreakCount, const FieldID *rowSummaries,
                   int32_t rowSummaryCount, const FieldID *columnBreaks, int32_t columnBreakCount,
                   const FieldID *columnSummaries, int32_t columnSummaryCount, int32_t chartType,
                   const int32_t *summaryKinds, const ChartHeadingRecord *records, int32_t recordCount);

    // Adds every field of the four lists, in list order (row breaks, row
    // summaries, column breaks, value fields), to fields.
    void ForEachField(AFieldIDArray *fields) const;
    // The fields a chart's axes show: the horizontal axis (the first row
    // break), the series (the first column break), whether there is a
    // series, and the summary kind of the first value field (2 without
    // one). A field that is absent is kChartNoField.
    void GetChartAxisFields(FieldID *xAxis, FieldID *series, int32_t *hasSeries, int32_t *summaryKind) const;
    // The value fields into fields (at most max; negative max: all), their
    // summary kinds into kinds when given; the number written.
    int32_t ChartValueFieldsToArray(FieldID *fields, int32_t *kinds, int32_t max) const;

    // The display format of a field's entries (a grouping field's; 0
    // none), remembered for the grid the chart is made of; a field set
    // again keeps the last format.
    void SetItemOption(FieldID field, uint16_t format);
    struct ItemOption {
        FieldID field;
        uint16_t format;
    };

    std::vector<FieldID> rowBreaks, rowSummaries, columnBreaks, columnSummaries;
    std::vector<ItemOption> itemOptions;
    int32_t chartType = 0;
    std::vector<int32_t> summaryKinds; // kChartDataMaxFields entries
    std::vector<ChartHeadingRecord> records;
};
