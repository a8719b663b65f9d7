// The chart's data in its own sheet for the time of one write: a chart whose
// data come from the host's ranges gets a sheet filled from those ranges in
// place of its own, flagged in use, so that what is written carries the
// data; the chart's sheet and flags come back when the lending ends.
#pragma once

#include "chart/core/instance.h"

// The cells of one host item into sheet from index 1 on, in place of what
// the sheet held: true when the host has a range for the item; without one
// the item is emptied, unless keep_without_range.
bool chCopyHostItem(ChtDataSheet *sheet, uint32_t item, bool keep_without_range);

class ChtLentSheet {
  public:
    // Lends nothing when the chart's own sheet is in use already.
    explicit ChtLentSheet(ChtInstance *chart);
    ~ChtLentSheet();
    ChtLentSheet(const ChtLentSheet &) = delete;
    ChtLentSheet &operator=(const ChtLentSheet &) = delete;

  private:
    ChtInstance *chart_;
    ChtDataSheet *own_ = nullptr;
    ChtDataSheet *lent_ = nullptr;
    uint8_t flags_ = 0;
};
