// Parametric properties: the host's access to the chart's data sheet
// (request id 51) by LibParamProperty and LibParamPropertySet.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"

// Sub-requests of id 51 (the record's parameter word).
enum ChtDataSubRequest : int32_t {
    CHT_DATA_CELL = 1,
    CHT_DATA_BLOCK = 2,
    CHT_DATA_EXTENTS = 3,
    CHT_DATA_SERIES_LABEL = 4,
    CHT_DATA_OTHER_LABEL = 5,
    CHT_DATA_CELL_TEXT = 6,
    CHT_DATA_CLEAR = 7,
    CHT_DATA_SERIES_VALUE = 8, // parameter2: series << 16 | point; value -> double
    CHT_DATA_SERIES_X = 9,     // as 8: a scatter chart's X value
    CHT_DATA_SERIES_NAME = 10, // as 8: value -> the series name's text
};

// The blocks the record's value word points to.
struct ChtDataCellRequest {
    uint16_t column, row;
    uint32_t reserved;
    double value;
};
struct ChtDataBlockRequest {
    uint16_t first_column, first_row, last_column, last_row;
    double *values; // row by row from the first row, each from the first column
};
struct ChtDataLabelRequest {
    uint16_t index;
    uint16_t reserved;
    char *text;
};
struct ChtDataTextRequest {
    uint16_t column, row;
    uint32_t reserved;
    char *text;
};

// Room of a text read when the record gives no size: one cell's text.
constexpr uint32_t CHT_DATA_TEXT_ROOM = 256;

// Request 51 read and written: the record's state is 2, or 1 for another
// id, a chart without its own sheet or a sub-request out of range (3 for a
// read without its block). 0. A write needs a chart that can take data (a
// data-sheet block; on the host's ranges a sheet made ready for them), else
// 1 and nothing stored; a write that took clears the keep mark of the
// labels it names and tells the chart its data changed.
int32_t chDataRequest(ChtInstance *chart, ChtParamPropertyRecord *record);
int32_t chDataRequestSet(ChtInstance *chart, ChtParamPropertyRecord *record);
