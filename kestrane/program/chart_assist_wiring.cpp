// The chart assistant meets the chart host: a chart drawn with the tool
// gets its data from the assistant, a chart's data is chosen again with
// it, and a chart view made by the assistant holds the chart in its body.
#include <memory>

#include "kestrane/assist/chart.h"
#include "kestrane/grid/data/chart_data.h"
#include "kestrane/ole/afid/afid_api.h"
#include "kestrane/ole/chart/chart_host.h"
#include "kestrane/ole/chart/object/chart_data.h"
#include "kestrane/ole/chart/object/chart_object.h"
#include "kestrane/program/program.h"

namespace {

// The host's chart data made from the assistant's, with the grouping
// fields' display formats.
AChartData *HostChartData(const AChartDataForm &form) {
    ChartDefinition d;
    for (FieldID f : form.rowBreaks)
        d.row_fields.push_back(int32_t(f));
    for (FieldID f : form.rowSummaries)
        d.row_value_fields.push_back(int32_t(f));
    for (FieldID f : form.columnBreaks)
        d.column_fields.push_back(int32_t(f));
    for (size_t i = 0; i < form.columnSummaries.size(); ++i) {
        d.value_fields.push_back(int32_t(form.columnSummaries[i]));
        d.summary_kinds.push_back(i < form.summaryKinds.size() ? form.summaryKinds[i] : 0);
    }
    d.chart_type = form.chartType;
    AChartData *chart = AChartData::FromDefinition(d);
    if (chart)
        for (const AChartDataForm::ItemOption &option : form.itemOptions)
            chart->SetItemOption(option.field, option.format);
    return chart;
}

// The assistant's form of a host chart's data.
std::unique_ptr<AChartDataForm> FormOf(const AChartData *chart) {
    if (!chart)
        return nullptr;
    const ChartDefinition &d = chart->Definition();
    auto ids = [](const std::vector<int32_t> &list) {
        std::vector<FieldID> out;
        for (int32_t f : list)
            out.push_back(FieldID(f));
        return out;
    };
    const std::vector<FieldID> rows = ids(d.row_fields), rowValues = ids(d.row_value_fields),
                               columns = ids(d.column_fields), values = ids(d.value_fields);
    int32_t kinds[kChartDataMaxFields] = {};
    for (size_t i = 0; i < d.summary_kinds.size() && i < size_t(kChartDataMaxFields); ++i)
        kinds[i] = d.summary_kinds[i];
    return std::make_unique<AChartDataForm>(rows.data(), int32_t(rows.size()), rowValues.data(),
                                            int32_t(rowValues.size()), columns.data(), int32_t(columns.size()),
                                            values.data(), int32_t(values.size()), d.chart_type, kinds, nullptr, 0);
}

bool EditChartWithAssistant(ChartHostRecord *record, bool creating) {
    if (!record)
        return false;
    if (creating) {
        AChartDataForm *made = nullptr;
        if (!RunChartAssistantForEmbedding(&made))
            return false;
        std::unique_ptr<AChartDataForm> form(made);
        AChartData *chart = HostChartData(*form);
        if (!chart)
            return false;
        record->data.reset(chart);
        return true;
    }
    const auto *current = dynamic_cast<const AChartData *>(record->data.get());
    std::unique_ptr<AChartDataForm> form = FormOf(current);
    const int32_t type = record->instance && record->activated
                             ? int32_t(AFIDGetInstanceLongProperty(record->instance, kChartPropType))
                             : (current ? current->ChartType() : 0);
    AChartDataForm *data = form.get();
    if (!EditEmbeddedChartData(type, &data))
        return false;
    std::unique_ptr<AChartDataForm> made(data != form.get() ? data : nullptr);
    if (!made)
        return false;
    made->chartType = type;
    AChartData *chart = HostChartData(*made);
    if (!chart)
        return false;
    record->data.reset(chart);
    return true;
}

} // namespace

void InstallChartAssistantWiring() {
    GetChartHostHooks().editChartWithAssistant = EditChartWithAssistant;
    ChartViewDesignServices().generateChartDesign = [](const AChartDataForm &form) {
        PlaceChartInBody(HostChartData(form));
    };
}
