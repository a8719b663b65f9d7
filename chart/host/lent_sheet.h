// The chart's data in its own sheet for the time of one write: a chart whose
// data come from the host's ranges gets a sheet filled from those ranges in
// place of its own, flagged in use, so that what is written carries the
// data; the chart's sheet and flags come back when the lending ends.
#pragma once

#include "chart/core/instance.h"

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
