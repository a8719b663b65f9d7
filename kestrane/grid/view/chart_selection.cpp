// Chart data from a crosstab view's axes.
#include "kestrane/grid/view/chart_selection.h"

#include <cstring>
#include <new>

#include "kestrane/grid/data/chart_data.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/view/view_window.h"

namespace {

AGridAxis *ChartAxisOf(VAxis *axis) {
    return axis && axis->Kind() == kKindGridAxis ? static_cast<AGridAxis *>(axis) : nullptr;
}

// The summary items of the axis's summary level, in order (at most 30).
int32_t ChartSummaryItems(AGridAxis *axis, AGridAxisItem **out) {
    int32_t n = 0;
    if (!axis || !axis->hasSummaryLevel || !axis->Level(0))
        return 0;
    for (VItem *v : axis->Level(0)->items) {
        if (n >= kChartDataMaxFields)
            break;
        if (AGridAxisItem *item = AGridAxis::AsAxisItem(v); item && item->IsSummary())
            out[n++] = item;
    }
    return n;
}

// The first field item's field of each grouping level, outermost first.
int32_t ChartBreakFields(AGridAxis *axis, FieldID *out) {
    int32_t n = 0;
    if (!axis)
        return 0;
    const int32_t lowest = axis->hasSummaryLevel ? 1 : 0;
    for (int32_t level = axis->levelCount - 1; level >= lowest && n < kChartDataMaxFields; --level)
        if (AGridAxisItem *item = axis->FirstFieldItem(level))
            out[n++] = item->GetFieldId();
    return n;
}

} // namespace

AChartDataForm *BuildChartDataFromSelection(mmViewWin *view) {
    if (!view || !view->HasParts())
        return nullptr;
    AGridAxis *rows = ChartAxisOf(view->yAxis), *columns = ChartAxisOf(view->xAxis);
    if (!rows || !columns)
        return nullptr;
    AGridAxisItem *items[kChartDataMaxFields] = {};
    FieldID rowSummaries[kChartDataMaxFields], rowBreaks[kChartDataMaxFields];
    FieldID columnSummaries[kChartDataMaxFields], columnBreaks[kChartDataMaxFields];
    ChartHeadingRecord records[kChartDataMaxFields];
    const int32_t rowSummaryCount = ChartSummaryItems(rows, items);
    for (int32_t i = 0; i < rowSummaryCount; ++i)
        rowSummaries[i] = items[i]->summarisedField;
    const int32_t rowBreakCount = ChartBreakFields(rows, rowBreaks);
    const int32_t columnSummaryCount = ChartSummaryItems(columns, items);
    for (int32_t i = 0; i < columnSummaryCount; ++i) {
        int32_t kind = 0;
        items[i]->GetSummaryKind(&kind, 0);
        records[i].kind = kind > 7 ? kChartOtherSummaryKind : kind;
        const char *heading = items[i]->GetHeading();
        const size_t length = heading ? strnlen(heading, kChartHeadingMaxChars) : 0;
        std::memset(records[i].heading, 0, sizeof records[i].heading);
        if (length)
            std::memcpy(records[i].heading, heading, length);
        columnSummaries[i] = items[i]->summarisedField;
    }
    const int32_t columnBreakCount = ChartBreakFields(columns, columnBreaks);
    int32_t kinds[kChartDataMaxFields] = {};
    if (columnSummaryCount == 0)
        kinds[0] = kChartDefaultSummaryKind;
    for (int32_t i = 0; i < columnSummaryCount; ++i)
        kinds[i] = records[i].kind;
    return new (std::nothrow)
        AChartDataForm(rowBreaks, rowBreakCount, rowSummaries, rowSummaryCount, columnBreaks, columnBreakCount,
                       columnSummaries, columnSummaryCount, 1, kinds, records, columnSummaryCount);
}
