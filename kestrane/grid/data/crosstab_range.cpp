#include "kestrane/grid/data/crosstab_range.h"

#include <memory>
#include <new>

#include "kestrane/dbcore/records/join_record.h"

ACrosstabRange::~ACrosstabRange() { FreeIfSet(recordBlock); }

VCellRangeBase *ACrosstabRange::Clone() const {
    auto *c = new ACrosstabRange();
    CloneInto(c);
    c->matrix = matrix;
    return c;
}

int32_t ACrosstabRange::Read(ATypedArchive &ar, ACrosstabRange **out) {
    auto made = std::unique_ptr<ACrosstabRange>(new (std::nothrow) ACrosstabRange());
    if (!made)
        return kDocNoMemory;
    if (int32_t rc = made->ReadRangePart(ar))
        return rc;
    *out = made.release();
    return kDocOk;
}

ACrosstabRange *ACrosstabRange::CopyOnto(VAxis *columns, VAxis *rows, SummaryMatrix *cells) const {
    auto *copy = new ACrosstabRange();
    CopyItemsInto(copy, columns, rows);
    copy->matrix = cells;
    return copy;
}
