// The crosstab side of grid data: building a crosstab grid from field
// lists, its summary cells (which break fields each combination of totals
// asks for) and their bindings, the fields a grid shows, item options and
// value counts. The row axis's level i and the column axis's level j meet
// in matrix entry (i, j); entry 0 on an axis stands for no total there.
#include <algorithm>
#include <memory>
#include <new>

#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/grid_axis.h"

namespace {

AGridAxis *GridAxisOf(VAxis *axis) {
    return axis && axis->Kind() == kKindGridAxis ? static_cast<AGridAxis *>(axis) : nullptr;
}

// The first level that can hold a total: past the summary level when the
// axis has field levels beside it.
int32_t FirstTotalLevel(const AGridAxis &axis) { return axis.hasSummaryLevel && axis.levelCount > 1 ? 1 : 0; }

// Appends the first field of every level of axis from its last down to
// lowest (levels without a field item, or whose field is none, add none).
void AddLevelFields(const AGridAxis &axis, int32_t lowest, std::vector<FieldID> *fields) {
    for (int32_t level = axis.levelCount - 1; level >= lowest; --level)
        if (const AGridAxisItem *item = axis.FirstFieldItem(level))
            if (item->fieldId != 0 && item->fieldId != kNoFieldId)
                fields->push_back(item->fieldId);
}

// The summary kind a total gives the summary item: its own, else the
// summary item's.
int32_t TotalKind(const AGridAxisItem &total, const AGridAxisItem &summary) {
    return total.summaryKind != -1 ? total.summaryKind : summary.summaryKind;
}

} // namespace

AGridData *AGridData::FromAxes(const CrosstabAxisFields &rowFields, const CrosstabAxisFields &columnFields,
                               const int32_t *summaryKinds, bool withTotals) {
    auto build = [&](const CrosstabAxisFields &f) {
        return std::unique_ptr<AGridAxis>(AGridAxis::BuildFromFields(f.groups, f.groupCount, f.summaries,
                                                                     f.summaryCount, withTotals, summaryKinds,
                                                                     f.totalHeading, f.totalVariant));
    };
    // The column axis is made first: its summary fields are found or made
    // before those of the rows.
    std::unique_ptr<AGridAxis> columnAxis = build(columnFields);
    std::unique_ptr<AGridAxis> rowAxis = build(rowFields);
    std::unique_ptr<SummaryMatrix> cells(NewSummaryMatrix());
    if (!columnAxis || !rowAxis || !cells)
        return nullptr;
    auto *range = new (std::nothrow) ACrosstabRange(columnAxis->FirstPosition(), rowAxis->FirstPosition(), cells.get());
    if (!range)
        return nullptr;
    auto *grid = new (std::nothrow) AGridData(columnAxis.get(), rowAxis.get(), range, cells.get(), 1);
    if (!grid) {
        delete range;
        return nullptr;
    }
    columnAxis.release();
    rowAxis.release();
    cells.release();
    grid->gridFlags = kGridFromAxes;
    return grid;
}

void AGridData::BuildSummaryCells() {
    AGridAxis *rowAxis = GridAxisOf(rows), *columnAxis = GridAxisOf(columns);
    if (!rowAxis || !columnAxis || !matrix)
        return;
    const int32_t firstRow = FirstTotalLevel(*rowAxis), firstColumn = FirstTotalLevel(*columnAxis);
    ClearSummaryCells();
    for (int32_t i = rowAxis->levelCount - 1; i >= firstRow; --i) {
        const AGridAxisItem *r = rowAxis->FindItemInLevel(i, kAxisItemTotal);
        for (int32_t j = columnAxis->levelCount - 1; j >= firstColumn; --j) {
            const AGridAxisItem *c = columnAxis->FindItemInLevel(j, kAxisItemTotal);
            if ((r && c) || (r && j == firstColumn) || (c && i == firstRow) || (i == firstRow && j == firstColumn))
                MakeSummaryCell(r ? i : 0, c ? j : 0, r, c);
            if (r && c) {
                MakeSummaryCell(i, 0, r, nullptr);
                MakeSummaryCell(0, j, nullptr, c);
            }
        }
    }
    if (!(*matrix)[0])
        MakeSummaryCell(0, 0, nullptr, nullptr);
}

void AGridData::MakeSummaryCell(int32_t rowLevel, int32_t columnLevel, const VItem *rowTotal,
                                const VItem *columnTotal) {
    AGridAxis *rowAxis = GridAxisOf(rows), *columnAxis = GridAxisOf(columns);
    const int32_t r = rowLevel + (rowTotal ? 1 : 0), c = columnLevel + (columnTotal ? 1 : 0);
    if (!rowAxis || !columnAxis || !matrix || r < 0 || c < 0 || r >= kSummaryMatrixSide || c >= kSummaryMatrixSide)
        return;
    auto cell = std::unique_ptr<AGridSummaryCell>(new (std::nothrow) AGridSummaryCell());
    if (!cell)
        return;
    AddLevelFields(*rowAxis, rowTotal ? rowLevel + 1 : 0, &cell->breakFields);
    AddLevelFields(*columnAxis, columnTotal ? columnLevel + 1 : 0, &cell->breakFields);
    if (cell->breakFields.size() > kMaxBreakFields)
        cell->breakFields.resize(kMaxBreakFields);
    (*matrix)[size_t(r * kSummaryMatrixSide + c)] = std::move(cell);
}

void AGridData::BindSummaryCells() {
    AGridAxis *rowAxis = GridAxisOf(rows);
    if (!matrix || !rowAxis)
        return;
    const auto find = GridDataServices().findSummaryFieldByBreakList;
    const int32_t mode = (gridFlags & kGridSummaryModeMask) >> 8;
    for (int32_t r = 0; r < kSummaryMatrixSide; ++r)
        for (int32_t c = 0; c < kSummaryMatrixSide; ++c) {
            AGridSummaryCell *cell = (*matrix)[size_t(r * kSummaryMatrixSide + c)].get();
            if (!cell)
                continue;
            const int32_t depth = std::max(rowAxis->levelCount - r, 0);
            cell->binding = find ? find(cell->breakFields.data(), int32_t(cell->breakFields.size()), depth, mode) : 0;
        }
}

void AGridData::ForEachShownField(ShownFieldCallback callback, void *user) {
    if (!callback)
        return;
    if (IsTableGrid()) {
        if (columns->IsLevelEmpty(0))
            return;
        for (VItem *item : static_cast<VListAxis *>(columns)->items) {
            const FieldID f = item ? item->GetFieldId() : 0;
            if (f != 0 && f != kNoFieldId)
                callback(f, nullptr, user);
        }
        return;
    }
    AGridAxis *rowAxis = GridAxisOf(rows), *columnAxis = GridAxisOf(columns);
    if (!rowAxis || !columnAxis || !matrix)
        return;
    BuildSummaryCells();
    // The summary items totals are shown for: the rows' when they have a
    // summary level, else the columns'.
    const AGridAxis *summaryAxis = rowAxis->hasSummaryLevel ? rowAxis : columnAxis;
    auto visitLevel = [&](const AGridAxis &axis, int32_t level, const AGridSummaryCell &cell) {
        if (level >= axis.levelCount)
            return;
        for (VItem *v : axis.Level(level)->items) {
            const AGridAxisItem *item = AGridAxis::AsAxisItem(v);
            if (!item)
                continue;
            if (item->IsSummary()) {
                callback(item->fieldId, &cell.breakFields, user);
            } else if (item->IsPureTotal() && summaryAxis->hasSummaryLevel) {
                for (VItem *s : summaryAxis->Level(0)->items)
                    if (AGridAxisItem *summary = AGridAxis::AsAxisItem(s); summary && summary->IsSummary())
                        callback(summary->GetFieldId(TotalKind(*item, *summary)), &cell.breakFields, user);
            }
        }
    };
    for (int32_t n = rowAxis->levelCount; n >= 0; --n)
        for (int32_t n2 = columnAxis->levelCount; n2 >= 0; --n2) {
            const AGridSummaryCell *cell = (*matrix)[size_t(n * kSummaryMatrixSide + n2)].get();
            if (!cell)
                continue;
            visitLevel(*rowAxis, std::max(n - 1, 0), *cell);
            visitLevel(*columnAxis, std::max(n2 - 1, 0), *cell);
        }
    if (!rowAxis->hasSummaryLevel && !columnAxis->hasSummaryLevel && (*matrix)[0])
        callback(kNoFieldId, &(*matrix)[0]->breakFields, user);
    BindSummaryCells();
}

void AGridData::SetItemOption(FieldID field, uint16_t value) {
    if (!IsCrosstab())
        return;
    for (AGridAxis *axis : {GridAxisOf(rows), GridAxisOf(columns)}) {
        if (!axis)
            continue;
        for (int32_t level = 0; level < axis->levelCount; ++level) {
            AGridAxisItem *item = axis->FirstFieldItem(level);
            if (!item || item->fieldId != field)
                continue;
            // The item's own format (not one of its values'), else a copy
            // of the axis's cell format.
            if (!item->cellFormat)
                item->cellFormat.reset(axis->cellFormat.Clone());
            item->cellFormat->option = uint16_t(value & 0x7fff);
        }
    }
}

void AGridData::CountAxisValues() {
    AGridAxis *rowAxis = GridAxisOf(rows), *columnAxis = GridAxisOf(columns);
    const AGridSummaryCell *cell = matrix && !matrix->empty() ? (*matrix)[0].get() : nullptr;
    if (!rowAxis || !columnAxis || !cell)
        return;
    const FieldID *breaks = cell->breakFields.data();
    const auto count = int32_t(cell->breakFields.size());
    const auto sourceOf = GridDataServices().crosstabValueSource;
    const void *source = sourceOf ? sourceOf(breaks, count) : nullptr;
    // The answers (whether the crosstab would be too large) are the
    // sizing's business, not the count's.
    columnAxis->MeasureItems(breaks, count, source, false, true, 0);
    rowAxis->MeasureItems(breaks, count, source, false, false, 0);
}
