// The in-memory form of a chart's data.
#include "kestrane/grid/data/chart_data.h"

#include <algorithm>
#include <cstring>

#include "kestrane/dbcore/join_arrays.h"

namespace {

std::vector<FieldID> CutList(const FieldID *list, int32_t count) {
    if (!list || count <= 0)
        return {};
    return std::vector<FieldID>(list, list + std::min(count, kChartDataMaxFields));
}

} // namespace

AChartDataForm::AChartDataForm(const FieldID *rowBreakList, int32_t rowBreakCount, const FieldID *rowSummaryList,
                               int32_t rowSummaryCount, const FieldID *columnBreakList, int32_t columnBreakCount,
                               const FieldID *columnSummaryList, int32_t columnSummaryCount, int32_t type,
                               const int32_t *kinds, const ChartHeadingRecord *recordList, int32_t recordCount)
    : rowBreaks(CutList(rowBreakList, rowBreakCount)), rowSummaries(CutList(rowSummaryList, rowSummaryCount)),
      columnBreaks(CutList(columnBreakList, columnBreakCount)),
      columnSummaries(CutList(columnSummaryList, columnSummaryCount)), chartType(type),
      summaryKinds(kChartDataMaxFields, 0) {
    if (kinds)
        std::copy(kinds, kinds + kChartDataMaxFields, summaryKinds.begin());
    const int32_t n = recordList ? std::clamp(recordCount, 0, kChartDataMaxFields) : 0;
    for (int32_t i = 0; i < n; ++i) {
        ChartHeadingRecord r;
        r.kind = recordList[i].kind;
        // The heading is read only within its room and cut to 24 characters.
        const size_t length = strnlen(recordList[i].heading, kChartHeadingMaxChars);
        std::memcpy(r.heading, recordList[i].heading, length);
        records.push_back(r);
    }
}

void AChartDataForm::ForEachField(AFieldIDArray *fields) const {
    if (!fields)
        return;
    for (const auto *list : {&rowBreaks, &rowSummaries, &columnBreaks, &columnSummaries})
        for (FieldID id : *list)
            fields->Add(id);
}

void AChartDataForm::GetChartAxisFields(FieldID *xAxis, FieldID *series, int32_t *hasSeries,
                                        int32_t *summaryKind) const {
    if (xAxis)
        *xAxis = rowBreaks.empty() ? kChartNoField : rowBreaks.front();
    if (series)
        *series = columnBreaks.empty() ? kChartNoField : columnBreaks.front();
    if (hasSeries)
        *hasSeries = columnBreaks.empty() ? 0 : 1;
    if (summaryKind)
        *summaryKind = columnSummaries.empty() || summaryKinds.empty() ? kChartDefaultSummaryKind : summaryKinds[0];
}

int32_t AChartDataForm::ChartValueFieldsToArray(FieldID *fields, int32_t *kinds, int32_t max) const {
    const int32_t size = int32_t(columnSummaries.size());
    const int32_t n = max < 0 ? size : std::min(max, size);
    for (int32_t i = 0; i < n; ++i) {
        if (fields)
            fields[i] = columnSummaries[size_t(i)];
        if (kinds)
            kinds[i] = size_t(i) < summaryKinds.size() ? summaryKinds[size_t(i)] : 0;
    }
    return n;
}

void AChartDataForm::SetItemOption(FieldID field, uint16_t format) {
    for (ItemOption &option : itemOptions)
        if (option.field == field) {
            option.format = format;
            return;
        }
    itemOptions.push_back({field, format});
}
