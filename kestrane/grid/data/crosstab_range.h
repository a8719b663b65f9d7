// The cell range of a crosstab: a cell range over two crosstab axes that
// also knows the summary-cell matrix of its grid (shared), the record the
// crosstab shows its values for (not owned; set when a view is loaded),
// the value path of the current cell and a record block of its own from
// which a work record is made when there is no source record. One crosstab
// cell item shows every cell. Its stored form is that of the cell range
// under its own tag.
#pragma once

#include <cstdint>

#include "kestrane/grid/data/crosstab_cell_item.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/cell_range.h"
#include "kestrane/grid/model/crosstab_values.h"

struct AJoinRecord;

class ACrosstabRange : public VCellRange {
  public:
    ACrosstabRange() = default;
    ACrosstabRange(const VPos *x, const VPos *y, SummaryMatrix *cells) : VCellRange(x, y), matrix(cells) {}
    ~ACrosstabRange() override;

    // A copy sharing the display items and the matrix.
    VCellRangeBase *Clone() const override;
    // Every cell is shown by the range's crosstab cell item.
    VDisplayItem *SharedDisplayItem() override { return &cellItem; }
    VDisplayItem *DisplayItemAt(VPos *, VPos *) override { return &cellItem; }
    uint16_t Kind() const override { return kKindCrosstabRange; }
    void Notify(int32_t, void *) override {}

    static int32_t Read(ATypedArchive &ar, ACrosstabRange **out);
    // A copy over other axes with its own display items, on cells.
    ACrosstabRange *CopyOnto(VAxis *columns, VAxis *rows, SummaryMatrix *cells) const;

    AJoinRecord *sourceRecord = nullptr; // not owned
    SummaryMatrix *matrix = nullptr;     // the grid's, shared
    int32_t valuePath[kValuePathEntries] = {};
    AJoinRecord *recordBlock = nullptr; // owned
    ACrosstabCellItem cellItem{this};
};
