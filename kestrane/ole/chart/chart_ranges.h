// The data side of a chart's host: the ranges the chart engine names over
// the chart's data and the cursors through which it reads them.
//
// The engine sees the chart's data as one grid, its whole range (item
// 255): row 0 holds the column headers, column 0 the row headers, and the
// cell (r, c) of the others the value of data row r - 1 and data column
// c - 1. Every other range is a run of cells of that grid along one row
// or one column; a cell is a header text or a number by its place.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// The chart's data as rows and columns of numbers with their headers.
class ChartGridSource {
  public:
    virtual ~ChartGridSource() = default;
    virtual int32_t RowCount() const = 0;
    virtual int32_t ColumnCount() const = 0;
    virtual std::string RowHeader(int32_t row) const = 0;
    virtual std::string ColumnHeader(int32_t column) const = 0;
    virtual double Value(int32_t row, int32_t column) const = 0;
};

constexpr int kChartRangeSlots = 250;
constexpr int32_t kChartMaxColumns = 30;
constexpr uint16_t kChartWholeRange = 255;
// The range of the X values of a scatter chart.
constexpr uint16_t kChartXValuesRange = 233;
constexpr size_t kChartTextBytes = 100;

enum class ChartWalk : uint8_t { None = 0, AlongRow = 1, DownColumn = 2, Whole = 3 };
// What a range's cells are: data, or the row or column headers.
enum class ChartHeaderKind : uint8_t { Data = 0, RowHeaders = 1, ColumnHeaders = 2 };

struct ChartRange {
    int16_t id = -1; // -1: free
    int32_t first = 0, end = 0;
    ChartWalk orientation = ChartWalk::None;
    int32_t second = 0;
    bool advised = false;
    ChartHeaderKind header = ChartHeaderKind::Data;
};

// A cursor: the cells still to read of one range, in whole-grid places.
struct ChartCursor {
    int32_t row = 0, column = 0;
    ChartWalk walk = ChartWalk::DownColumn;
    int32_t remaining = 0;
    bool headers_as_numbers = false; // scatter X values given as row headers
};

// The host's hooks: the warning of a grid wider than 30 columns.
struct ChartRangeHooks {
    void (*warnTooManyColumns)(void *context) = nullptr;
    void *context = nullptr;
};

// The ranges and cursors of one chart host record.
class ChartRanges {
  public:
    ChartRanges();
    // Whether `code` is one of the data requests answered here.
    static bool Handles(uint32_t code);
    // Answers one of the engine's data requests over `source` (may be
    // null: no data).
    intptr_t Answer(const ChartGridSource *source, uint32_t code, intptr_t first, intptr_t second);

    void Reset();
    int Find(int32_t id) const;
    // The first free slot takes the id; null when all are in use.
    ChartRange *Add(int32_t id);
    bool Remove(int32_t id);
    const ChartRange *Get(int32_t id) const;

    // Rows and columns last reported (columns at most 30).
    int32_t rows() const { return rows_; }
    int32_t columns() const { return columns_; }
    size_t live_cursors() const { return cursors_.size(); }

    ChartRangeHooks hooks;
    bool separate_x_values = false;
    bool column_warning_given = false;

  private:
    // The counts of the data (columns at most 30); with `warn` the warning
    // of a wider grid, once per data.
    void ReportCounts(const ChartGridSource *source, bool warn);
    intptr_t Select(const ChartGridSource *source, uint32_t target, uint32_t option);
    intptr_t SubRange(intptr_t first, uint32_t target);
    intptr_t Query(const ChartGridSource *source, intptr_t first, uint32_t item);
    intptr_t Locate(const ChartGridSource *source, uint32_t item);
    intptr_t Read(const ChartGridSource *source, intptr_t request, intptr_t handle);
    // The whole-grid place of the range's first cell.
    bool Origin(const ChartRange &range, int32_t *row, int32_t *column) const;

    std::array<ChartRange, kChartRangeSlots> ranges_;
    int32_t rows_ = 0, columns_ = 0;
    // Cursors are handed out as numbers the host looks up, never as
    // addresses the engine hands back.
    std::map<intptr_t, std::unique_ptr<ChartCursor>> cursors_;
    intptr_t next_cursor_ = 1;
    double number_ = 0;
    char text_[kChartTextBytes] = {};
};
