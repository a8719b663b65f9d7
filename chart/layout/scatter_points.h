// The points of a scatter chart's series: which series records hold a
// series' Y and X values, the X and Y values read together point by point,
// and the extremes of the values the axes are scaled to.
//
// Without separate X values series s takes its Y values from record s and
// its X values from the chart's category row (data item 233), called record
// 30 here. With separate X values the series come in pairs: with the extra
// X series the host's range keeps, Y is record 2s + 1 and X record 2s;
// without it Y is record 2s and X record 2s - 1, or the category row for
// s = 0.
#pragma once

#include <cstdint>

#include "chart/core/data_items.h"
#include "chart/data/range_cursor.h"
#include "chart/core/instance.h"

constexpr int32_t CHT_SCATTER_X_RECORD = 30;

// Whether the chart pairs its series (ScatterUseSeparateXValues), and
// whether it keeps the extra X series (the host said its range holds X
// values of its own).
bool chScatterPaired(const ChtInstance *chart);
bool chScatterExtraX(const ChtInstance *chart);
// The series a scatter chart can draw: 15 in pairs, else 30.
int32_t chScatterSeriesCount(const ChtInstance *chart);

struct ChtScatterRecords {
    int32_t y, x; // x: CHT_SCATTER_X_RECORD for the category row
};
ChtScatterRecords chScatterRecords(const ChtInstance *chart, int32_t series);
// The data item of an X record.
uint32_t chScatterXItem(int32_t x_record);

// The points of one series: a cursor on its Y values and one on its X
// values. From the category row a cell that is not a number is missing,
// unless the row holds no number at all (texts or no row): then a point's
// X value is its number from 1.
struct ChtScatterReader {
    ChtRangeCursor x, y;
    bool has_x, has_y;
    bool numbered; // X values are the point numbers
    int32_t point; // points read
};
// Opens the cursors of a series' records; false when its Y values cannot
// be read (nothing to close then).
bool chOpenScatterReader(const ChtScatterRecords &records, ChtScatterReader *reader);
// The next point; false when the Y values (or the separate X values) end.
// A value that is missing or no number is CHT_MISSING_VALUE.
bool chNextScatterPoint(ChtScatterReader *reader, double *x, double *y);
void chCloseScatterReader(ChtScatterReader *reader);
// The points a series' Y record delivers (at most 32767).
int32_t chScatterPointCount(int32_t y_record);

// The extremes of a scatter chart's shown series: the X values for the X
// axis, the Y values for the value axis of their series (values of 0 or
// below left out on a logarithmic axis). An axis without values keeps what
// the arrays hold.
void chScatterValueRanges(ChtInstance *chart, double minimum[CHT_AXIS_COUNT], double maximum[CHT_AXIS_COUNT]);
