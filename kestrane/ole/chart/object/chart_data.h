// The chart's data: which fields of the document's join make a chart's
// rows (categories) and columns (series), which fields are summarised into
// its values and how, its type and the labels of its values. It is a
// crosstab grid (AGridData) of a row dimension and a column dimension with
// flat copies of its field lists; its cells are summaries of the found set,
// so the crosstab services put its groups into the found set's plan like
// any crosstab the view shows.
//
// The engine reads the data as rows and columns (ChartGridSource): a row
// per value of the outermost row field, a column per value field (times
// the values of the outermost column field when there is one). The values
// are taken from the found set when the data is computed (Compute), with
// the document current, and kept until the next computation, so the
// engine may read them at any time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/grid/data/grid_data.h"
#include "kestrane/ole/chart/chart_ranges.h"
#include "kestrane/ole/chart/chart_record.h"

class AChartData : public AGridData, public ChartGridSource {
  public:
    // The grid made from the lists (each cut to 30) with a total per
    // grouping level; the labels are given to the value entries in order.
    // Null when the grid cannot be made.
    static AChartData *FromDefinition(const ChartDefinition &definition);
    // The chart data over a grid read from its archive form (taken over,
    // deleted also on failure), the flat lists derived from its axes.
    static AChartData *FromGrid(AGridData *grid, int32_t chartType);
    ~AChartData() override;

    const ChartDefinition &Definition() const { return definition_; }
    int32_t ChartType() const { return definition_.chart_type; }
    void SetChartType(int32_t type) { definition_.chart_type = type; }

    // The values of the found set taken again (the document current); true
    // when they differ from those held before.
    bool Compute();
    bool Computed() const { return computed_; }

    // ChartGridSource: the values of the last computation.
    int32_t RowCount() const override { return int32_t(rowHeaders_.size()); }
    int32_t ColumnCount() const override { return int32_t(columnHeaders_.size()); }
    std::string RowHeader(int32_t row) const override;
    std::string ColumnHeader(int32_t column) const override;
    double Value(int32_t row, int32_t column) const override;

    std::string dataString;

  private:
    AChartData() = default;
    // The lists of the grid's axes (the archive form holds only those).
    void DeriveLists();
    // The labels given to the value entries of the column dimension.
    void ApplyLabels();

    ChartDefinition definition_;
    bool computed_ = false;
    std::vector<std::string> rowHeaders_, columnHeaders_;
    std::vector<double> values_; // row-major
};

// ---- Accessors (a null object answers zero counts) ----
void ChartDataLists(const AChartData *data, ChartDefinition *out);
int32_t ChartDataLabelCount(const AChartData *data);
// The text of the column dimension's first value entry, cut to size - 1.
void ChartDataValueCaption(const AChartData *data, char *buffer, size_t size);
// The dimensions' counts of values (1 for a null object).
int32_t ChartDataRowCount(const AChartData *data);
int32_t ChartDataColumnCount(const AChartData *data);
// Every field of the four lists, in list order, appended to fields.
void AddChartDataFields(const AChartData *data, std::vector<FieldID> *fields);
// Every value field appended to fields and its summary kind to kinds.
void AddChartValueFields(const AChartData *data, std::vector<FieldID> *fields, std::vector<int32_t> *kinds);
// The data string the data is computed for (empty: none), then the data
// computed with the current view's document current. True when the values
// changed.
bool SetChartDataString(AChartData *data, const std::string &text);
// The grid's notification (codes 1, 2 and 100 of the chart object).
void NotifyChartData(AChartData *data, int32_t code, void *parameter);

// Find conditions of a chart element in the current find request: the
// series at a column position (and the category at row position category
// unless -1), or the category at a row position (and the series at other
// unless -1). 1.
int32_t AddFindConditionsForSeries(AChartData *data, int32_t series, int32_t category);
int32_t AddFindConditionsForCategory(AChartData *data, int32_t position, int32_t other);

// Makes the crosstab services see the charts of the current view (their
// groups join the found set's plan).
void InstallChartPlanHook();
