// The chart's data (chart_data.h).
#include "kestrane/ole/chart/object/chart_data.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "kestrane/find/crosstab_services.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/grid_axis_item.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

constexpr int32_t kLabelFlag = 1;
constexpr size_t kLabelTextMax = kChartLabelTextBytes - 1;

AGridAxis *AxisOf(VAxis *axis) { return dynamic_cast<AGridAxis *>(axis); }

// The field a summary entry summarises (its own field is the summary's).
int32_t SummarisedField(const AGridAxisItem *item) {
    return int32_t(item->summarisedField ? item->summarisedField : item->fieldId);
}

// The summary entries of an axis's summary level, in order.
std::vector<AGridAxisItem *> SummaryItems(const AGridAxis *axis) {
    std::vector<AGridAxisItem *> out;
    if (!axis || !axis->hasSummaryLevel || axis->levelCount < 1)
        return out;
    for (VItem *v : axis->Level(0)->items)
        if (AGridAxisItem *item = AGridAxis::AsAxisItem(v); item && item->IsSummary())
            out.push_back(item);
    return out;
}

// The grouping levels' fields, from the outermost level in.
std::vector<int32_t> GroupFields(const AGridAxis *axis) {
    std::vector<int32_t> out;
    if (!axis)
        return out;
    const int32_t lowest = axis->hasSummaryLevel ? 1 : 0;
    for (int32_t level = axis->levelCount - 1; level >= lowest; --level)
        if (AGridAxisItem *item = axis->FirstFieldItem(level))
            out.push_back(int32_t(item->fieldId));
    return out;
}

std::string HeadingOf(AGridAxisItem *item) {
    if (!item)
        return {};
    if (const char *heading = item->GetHeading())
        return heading;
    char name[kChartTextBytes] = "";
    item->GetFieldName(name, sizeof name);
    return name;
}

// The headings of the values of an axis's outermost grouping level.
std::vector<std::string> OuterHeadings(AGridAxis *axis) {
    std::vector<std::string> out;
    if (!axis || axis->FieldLevelCount() < 1)
        return out;
    AGridAxisItem *item = axis->FirstFieldItem(axis->levelCount - 1);
    for (int32_t i = 0; item && i < item->valueCount; ++i) {
        item->SetValueIndex(i);
        const char *heading = item->GetHeading();
        out.emplace_back(heading ? heading : "");
    }
    return out;
}

} // namespace

AChartData *AChartData::FromDefinition(const ChartDefinition &d) {
    auto cut = [](const std::vector<int32_t> &v) {
        return std::vector<FieldID>(v.begin(), v.begin() + std::min<size_t>(v.size(), kChartMaxFields));
    };
    const std::vector<FieldID> rowFields = cut(d.row_fields), rowValues = cut(d.row_value_fields),
                               columnFields = cut(d.column_fields), values = cut(d.value_fields);
    std::vector<int32_t> kinds(values.size(), -1);
    for (size_t i = 0; i < kinds.size() && i < d.summary_kinds.size(); ++i)
        kinds[i] = d.summary_kinds[i] == kChartUnsetKind ? -1 : d.summary_kinds[i];
    const CrosstabAxisFields rows{rowFields.data(), int32_t(rowFields.size()), rowValues.data(),
                                  int32_t(rowValues.size())};
    const CrosstabAxisFields columns{columnFields.data(), int32_t(columnFields.size()), values.data(),
                                     int32_t(values.size())};
    std::unique_ptr<AGridData> grid(AGridData::FromAxes(rows, columns, kinds.data(), true));
    std::unique_ptr<AChartData> chart(grid ? new (std::nothrow) AChartData() : nullptr);
    if (!chart)
        return nullptr;
    chart->ShareParts(*grid);
    chart->owns = 1;
    grid->owns = 0;
    auto ints = [](const std::vector<FieldID> &v) { return std::vector<int32_t>(v.begin(), v.end()); };
    chart->definition_.row_fields = ints(rowFields);
    chart->definition_.row_value_fields = ints(rowValues);
    chart->definition_.column_fields = ints(columnFields);
    chart->definition_.value_fields = ints(values);
    chart->definition_.chart_type = d.chart_type;
    chart->definition_.summary_kinds.assign(d.summary_kinds.begin(),
                                            d.summary_kinds.begin() + std::min(d.summary_kinds.size(), values.size()));
    chart->definition_.summary_kinds.resize(values.size(), kDefaultSummaryKind);
    chart->definition_.labels.assign(d.labels.begin(),
                                     d.labels.begin() + std::min<size_t>(d.labels.size(), kChartMaxLabels));
    chart->ApplyLabels();
    chart->BuildSummaryCells();
    return chart.release();
}

AChartData *AChartData::FromGrid(AGridData *grid, int32_t chartType) {
    std::unique_ptr<AGridData> owned(grid);
    if (!grid || !AxisOf(grid->rows) || !AxisOf(grid->columns) || !grid->owns)
        return nullptr;
    auto *chart = new (std::nothrow) AChartData();
    if (!chart)
        return nullptr;
    chart->ShareParts(*grid);
    chart->printWidth = grid->printWidth;
    chart->printHeight = grid->printHeight;
    chart->owns = 1;
    grid->owns = 0;
    chart->definition_.chart_type = chartType;
    chart->DeriveLists();
    if (!chart->matrix || chart->matrix->empty() || !(*chart->matrix)[0])
        chart->BuildSummaryCells();
    return chart;
}

AChartData::~AChartData() = default;

void AChartData::DeriveLists() {
    AGridAxis *rowAxis = AxisOf(rows), *columnAxis = AxisOf(columns);
    ChartDefinition &d = definition_;
    for (AGridAxisItem *item : SummaryItems(rowAxis))
        if (d.row_value_fields.size() < size_t(kChartMaxFields))
            d.row_value_fields.push_back(SummarisedField(item));
    d.row_fields = GroupFields(rowAxis);
    for (AGridAxisItem *item : SummaryItems(columnAxis)) {
        if (d.value_fields.size() >= size_t(kChartMaxFields))
            break;
        ChartLabel label;
        label.kind = item->summaryKind >= 0 && item->summaryKind <= 7 ? item->summaryKind : kChartOddKind;
        std::snprintf(label.text, sizeof label.text, "%.*s", int(kLabelTextMax), HeadingOf(item).c_str());
        d.labels.push_back(label);
        d.value_fields.push_back(SummarisedField(item));
        d.summary_kinds.push_back(label.kind);
    }
    d.column_fields = GroupFields(columnAxis);
    d.row_fields.resize(std::min<size_t>(d.row_fields.size(), kChartMaxFields));
    d.column_fields.resize(std::min<size_t>(d.column_fields.size(), kChartMaxFields));
}

void AChartData::ApplyLabels() {
    std::vector<AGridAxisItem *> items = SummaryItems(AxisOf(columns));
    for (size_t i = 0; i < items.size() && i < definition_.labels.size(); ++i) {
        const ChartLabel &label = definition_.labels[i];
        items[i]->SetSummaryKind(label.kind, kLabelFlag);
        char text[kChartLabelTextBytes] = "";
        std::memcpy(text, label.text, kLabelTextMax);
        if (text[0])
            items[i]->SetHeading(text);
    }
}

bool AChartData::Compute() {
    if (!Doc() || !matrix || matrix->empty())
        return false;
    AGridAxis *rowAxis = AxisOf(rows), *columnAxis = AxisOf(columns);
    if (!rowAxis || !columnAxis)
        return false;
    if (!(*matrix)[0])
        BuildSummaryCells();
    BindSummaryCells();
    CountAxisValues();
    const AGridSummaryCell *cell = (*matrix)[0].get();
    std::vector<std::string> rowHeaders = OuterHeadings(rowAxis);
    const bool rowGroups = rowAxis->FieldLevelCount() > 0;
    if (!rowGroups)
        rowHeaders.assign(1, std::string());
    std::vector<std::string> columnValues = OuterHeadings(columnAxis);
    const bool columnGroups = columnAxis->FieldLevelCount() > 0;
    if (!columnGroups)
        columnValues.assign(1, std::string());
    const std::vector<AGridAxisItem *> summaries = SummaryItems(columnAxis);

    std::vector<std::string> columnHeaders;
    for (const std::string &value : columnValues)
        for (AGridAxisItem *summary : summaries) {
            std::string heading = HeadingOf(summary);
            if (columnGroups)
                heading = summaries.size() > 1 ? value + " " + heading : value;
            columnHeaders.push_back(heading);
        }
    std::vector<double> values(rowHeaders.size() * columnHeaders.size(), 0.0);
    for (size_t r = 0; cell && r < rowHeaders.size(); ++r)
        for (size_t c = 0; c < columnValues.size(); ++c)
            for (size_t s = 0; s < summaries.size(); ++s) {
                int32_t path[kValuePathEntries] = {};
                int32_t entry = 0;
                if (rowGroups)
                    path[entry++] = int32_t(r);
                if (columnGroups)
                    path[entry] = int32_t(c);
                char text[kSummaryTextSize] = {};
                CrosstabSummaryText(text, sizeof text, summaries[s]->GetFieldId(), kSummaryAsNumber, nullptr,
                                    cell->binding, path);
                double number = 0;
                std::memcpy(&number, text, sizeof number);
                values[r * columnHeaders.size() + c * summaries.size() + s] = number;
            }
    const bool changed =
        !computed_ || rowHeaders != rowHeaders_ || columnHeaders != columnHeaders_ || values != values_;
    rowHeaders_ = std::move(rowHeaders);
    columnHeaders_ = std::move(columnHeaders);
    values_ = std::move(values);
    computed_ = true;
    return changed;
}

std::string AChartData::RowHeader(int32_t row) const {
    return row >= 0 && size_t(row) < rowHeaders_.size() ? rowHeaders_[size_t(row)] : std::string();
}

std::string AChartData::ColumnHeader(int32_t column) const {
    return column >= 0 && size_t(column) < columnHeaders_.size() ? columnHeaders_[size_t(column)] : std::string();
}

double AChartData::Value(int32_t row, int32_t column) const {
    if (row < 0 || column < 0 || row >= RowCount() || column >= ColumnCount())
        return 0;
    return values_[size_t(row) * columnHeaders_.size() + size_t(column)];
}

// ---- Accessors ----

void ChartDataLists(const AChartData *data, ChartDefinition *out) {
    *out = data ? data->Definition() : ChartDefinition{};
}

int32_t ChartDataLabelCount(const AChartData *data) { return data ? int32_t(data->Definition().labels.size()) : 0; }

void ChartDataValueCaption(const AChartData *data, char *buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    buffer[0] = 0;
    const std::vector<AGridAxisItem *> items =
        data ? SummaryItems(AxisOf(data->columns)) : std::vector<AGridAxisItem *>{};
    if (!items.empty())
        std::snprintf(buffer, size, "%s", HeadingOf(items.front()).c_str());
}

int32_t ChartDataRowCount(const AChartData *data) { return data ? data->RowCount() : 1; }
int32_t ChartDataColumnCount(const AChartData *data) { return data ? data->ColumnCount() : 1; }

void AddChartDataFields(const AChartData *data, std::vector<FieldID> *fields) {
    if (!data)
        return;
    const ChartDefinition &d = data->Definition();
    for (const auto *list : {&d.row_fields, &d.row_value_fields, &d.column_fields, &d.value_fields})
        fields->insert(fields->end(), list->begin(), list->end());
}

void AddChartValueFields(const AChartData *data, std::vector<FieldID> *fields, std::vector<int32_t> *kinds) {
    if (!data)
        return;
    const ChartDefinition &d = data->Definition();
    for (size_t i = 0; i < d.value_fields.size(); ++i) {
        fields->push_back(d.value_fields[i]);
        kinds->push_back(i < d.summary_kinds.size() ? d.summary_kinds[i] : kDefaultSummaryKind);
    }
}

bool SetChartDataString(AChartData *data, const std::string &text) {
    if (!data)
        return false;
    data->dataString = text;
    return data->Compute();
}

void NotifyChartData(AChartData *data, int32_t code, void *parameter) {
    if (data)
        data->NotifyParts(code, parameter);
}

namespace {

// The exact-value conditions of one place of the chart: its category (a
// row) and its series (a column's value of the column field).
void AddCategoryCondition(AChartData *data, int32_t row) {
    const ChartDefinition &d = data->Definition();
    if (row >= 0 && row < data->RowCount() && !d.row_fields.empty())
        SetFindEqualsCondition(d.row_fields.front(), data->RowHeader(row).c_str());
}

void AddSeriesCondition(AChartData *data, int32_t column) {
    const ChartDefinition &d = data->Definition();
    if (column < 0 || column >= data->ColumnCount() || d.column_fields.empty() || d.value_fields.empty())
        return;
    // The series' value of the column field: every value field shares it.
    auto *axis = AxisOf(data->columns);
    AGridAxisItem *item = axis && axis->FieldLevelCount() > 0 ? axis->FirstFieldItem(axis->levelCount - 1) : nullptr;
    if (!item)
        return;
    item->SetValueIndex(column / int32_t(d.value_fields.size()));
    if (const char *heading = item->GetHeading())
        SetFindEqualsCondition(d.column_fields.front(), heading);
}

} // namespace

int32_t AddFindConditionsForSeries(AChartData *data, int32_t series, int32_t category) {
    if (!data)
        return 1;
    AddSeriesCondition(data, series);
    if (category != -1)
        AddCategoryCondition(data, category);
    return 1;
}

int32_t AddFindConditionsForCategory(AChartData *data, int32_t position, int32_t other) {
    if (!data)
        return 1;
    AddCategoryCondition(data, position);
    if (other != -1)
        AddSeriesCondition(data, other);
    return 1;
}
