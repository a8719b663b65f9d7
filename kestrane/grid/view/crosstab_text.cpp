// A crosstab written as text: header lines of the column levels, then a
// line per row with its row headings and its cells (see crosstab_view.h).
#include <memory>

#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/grid/view/view_window.h"

namespace {

// The position a header pane shows first, else the axis's first.
std::unique_ptr<AGridAxisPos> StartOf(VHeaderPane *header, AGridAxis *axis) {
    const VPos *from = header && header->firstPosition ? header->firstPosition.get() : axis->FirstPosition();
    auto *p = dynamic_cast<AGridAxisPos *>(from ? from->Clone() : nullptr);
    if (!p || p->axis != axis) {
        delete p;
        p = static_cast<AGridAxisPos *>(axis->FirstPosition()->Clone());
    }
    p->SetLevel(0);
    return std::unique_ptr<AGridAxisPos>(p);
}

// Whether p begins a group at level (0 the innermost): the first position,
// or one whose entry at that level or an outer one differs from before.
bool StartsGroup(const AGridAxisPos &p, const AGridAxisPos *before, int32_t level, int32_t levels) {
    if (!before)
        return true;
    for (int32_t l = level; l < levels; ++l)
        if (p.CompareLevel(*before, l) != 0)
            return true;
    return false;
}

// The heading of p's item at level (0 the innermost); empty at a field
// level inside a total the position stands in (the summaries repeat under
// a total).
void WriteHeading(mmViewWin *view, AGridAxis *axis, const AGridAxisPos &p, int32_t level) {
    const bool summaryLevel = level == 0 && axis->hasSummaryLevel;
    if (p.totalLevel >= 0 && level < p.totalLevel && !summaryLevel)
        return;
    std::unique_ptr<VPos> at(p.Clone());
    at->SetLevel(level + 1);
    if (VItem *item = axis->ItemAt(at.get()))
        WriteText(view, item->GetHeading());
}

} // namespace

void WriteCrosstabText(mmViewWin *view) {
    auto *across = view && view->HasParts() ? dynamic_cast<AGridAxis *>(view->xAxis) : nullptr;
    auto *down = across ? dynamic_cast<AGridAxis *>(view->yAxis) : nullptr;
    if (!down)
        return;
    const int32_t columnLevels = across->levelCount, rowLevels = down->levelCount;
    // Header lines, the outermost column level first.
    for (int32_t level = columnLevels - 1; level >= 0; --level) {
        for (int32_t i = 0; i < rowLevels; ++i)
            WriteText(view, "\t");
        std::unique_ptr<AGridAxisPos> before;
        for (auto column = StartOf(view->columnHeaders[0], across); !column->AtEnd(); column->Next()) {
            if (level == 0 || StartsGroup(*column, before.get(), level, columnLevels))
                WriteHeading(view, across, *column, level);
            WriteText(view, "\t");
            before.reset(static_cast<AGridAxisPos *>(column->Clone()));
        }
        WriteText(view, "\r\n");
    }
    // A line per row: its headings where a group begins, then its cells.
    VCellFormat scratch;
    std::unique_ptr<AGridAxisPos> before;
    for (auto row = StartOf(view->rowHeaders[0], down); !row->AtEnd(); row->Next()) {
        for (int32_t level = rowLevels - 1; level >= 0; --level) {
            if (level == 0 || StartsGroup(*row, before.get(), level, rowLevels))
                WriteHeading(view, down, *row, level);
            WriteText(view, "\t");
        }
        bool first = true;
        for (auto column = StartOf(view->columnHeaders[0], across); !column->AtEnd(); column->Next()) {
            if (!first)
                WriteText(view, "\t");
            first = false;
            VItem *rowItem = down->ItemAt(row.get());
            VItem *columnItem = across->ItemAt(column.get());
            VDisplayItem *cell = view->selection->DisplayItemAt(row.get(), column.get());
            if (!cell)
                continue;
            const VCellFormat *format = cell->GetEffectiveFormat(view, rowItem, columnItem, &scratch);
            if (cell->GetCellText(rowItem, columnItem, format))
                WriteText(view, CellTextBuffer());
        }
        WriteText(view, "\r\n");
        before.reset(static_cast<AGridAxisPos *>(row->Clone()));
    }
}
