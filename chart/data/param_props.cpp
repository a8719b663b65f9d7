// Parametric properties of the data sheet (param_props.h), request 51 of
// the host interface's LibParamProperty and LibParamPropertySet.
//
// A request's (column, row) is the data layout's: with the series in columns
// it is the grid position itself, otherwise column and row are exchanged.
#include "chart/core/data_items.h"
#include "chart/data/param_props.h"

#include "chart/data/data_block.h"
#include "chart/data/data_sheet.h"
#include "chart/core/engine.h"

namespace {

struct Grid {
    uint16_t column, row;
};

Grid ToGrid(ChtDataSheet *sheet, uint16_t column, uint16_t row) {
    if (chSheetQuery(sheet, CHT_SQ_BIT0))
        return {column, row};
    return {row, column};
}

// Calls cell(grid place, value slot) for each cell of a block request, row
// by row, the slots in order; false (nothing called) when the block has no
// values or its corners are the wrong way round.
template <typename Cell> bool EachBlockCell(ChtDataSheet *sheet, ChtDataBlockRequest *q, Cell cell) {
    if (!q->values || q->last_column < q->first_column || q->last_row < q->first_row)
        return false;
    size_t n = 0;
    for (uint32_t row = q->first_row; row <= q->last_row; ++row)
        for (uint32_t column = q->first_column; column <= q->last_column; ++column)
            cell(ToGrid(sheet, uint16_t(column), uint16_t(row)), q->values[n++]);
    return true;
}

uint32_t TextRoom(const ChtParamPropertyRecord *r) { return r->size ? r->size : CHT_DATA_TEXT_ROOM; }

// The sheet items of a series request (parameter2: series in the high word,
// from 0, point in the low word). With separate X values a scatter series
// takes two items, its X values then its Y values; the first series' X
// values are the category row.

struct SeriesCell {
    uint32_t y_item, x_item, name_item, point;
    bool scatter;
};

SeriesCell SeriesOf(const ChtInstance *chart, int32_t packed) {
    const uint32_t series = uint32_t(packed) >> 16;
    const uint32_t point = uint32_t(packed) & 0xFFFF;
    const bool scatter = chart->kind == CHT_KIND_SCATTER;
    SeriesCell c = {series + 1, CHT_ITEM_CATEGORIES, CHT_ITEM_SERIES_NAMES + series, point, scatter};
    if (scatter && (chart->stacking & CHT_STACK_SEPARATE_X)) {
        c.y_item = 2 * series + 2;
        c.x_item = series > 0 ? 2 * series + 1 : CHT_ITEM_CATEGORIES;
    }
    return c;
}

bool SeriesInRange(const SeriesCell &c) { return c.y_item <= CHT_SERIES_COUNT && c.point < CHT_SHEET_MAX_INDEX; }

// The series sub-requests 8-10 of a read or a write; false when the
// sub-request is another.
bool SeriesRequest(ChtInstance *chart, ChtParamPropertyRecord *r, bool write) {
    if (r->parameter < CHT_DATA_SERIES_VALUE || r->parameter > CHT_DATA_SERIES_NAME)
        return false;
    ChtDataSheet *sheet = chart->data_sheet;
    const SeriesCell c = SeriesOf(chart, r->parameter2);
    void *block = reinterpret_cast<void *>(r->value);
    if (!block) {
        r->state = write ? CHT_STATE_UNKNOWN : CHT_STATE_NO_BUFFER;
        return true;
    }
    if (!SeriesInRange(c)) {
        r->state = CHT_STATE_UNKNOWN;
        return true;
    }
    switch (r->parameter) {
    case CHT_DATA_SERIES_VALUE: {
        auto *v = static_cast<double *>(block);
        if (write) {
            if (!chSheetSetCellNumber(sheet, c.y_item, c.point, *v))
                r->state = CHT_STATE_UNKNOWN;
        } else {
            *v = chSheetGetCellNumber(sheet, c.y_item, c.point);
        }
        return true;
    }
    case CHT_DATA_SERIES_X: {
        auto *v = static_cast<double *>(block);
        if (!c.scatter) {
            r->state = CHT_STATE_UNKNOWN;
            if (!write)
                *v = CHT_NO_NUMBER;
            return true;
        }
        if (write) {
            if (!chSheetSetCellNumber(sheet, c.x_item, c.point, *v))
                r->state = CHT_STATE_UNKNOWN;
        } else {
            *v = chSheetGetCellNumber(sheet, c.x_item, c.point);
        }
        return true;
    }
    default: {
        auto *text = static_cast<char *>(block);
        if (write)
            chSheetSetCellText(sheet, c.name_item, 0, text, 1);
        else
            chSheetGetCellText(sheet, c.name_item, 0, text, TextRoom(r), 1);
        return true;
    }
    }
}

void Read(ChtDataSheet *sheet, ChtParamPropertyRecord *r) {
    void *block = reinterpret_cast<void *>(r->value);
    if (!block && r->parameter != CHT_DATA_CLEAR) {
        r->state = CHT_STATE_NO_BUFFER;
        return;
    }
    switch (r->parameter) {
    case CHT_DATA_CELL: {
        auto *q = static_cast<ChtDataCellRequest *>(block);
        const Grid g = ToGrid(sheet, q->column, q->row);
        q->value = chSheetGetGridNumber(sheet, g.column, g.row);
        return;
    }
    case CHT_DATA_BLOCK: {
        auto *q = static_cast<ChtDataBlockRequest *>(block);
        if (!EachBlockCell(sheet, q,
                           [&](Grid g, double &value) { value = chSheetGetGridNumber(sheet, g.column, g.row); }))
            r->state = CHT_STATE_UNKNOWN;
        return;
    }
    case CHT_DATA_EXTENTS: {
        auto *q = static_cast<uint16_t *>(block);
        q[0] = 1;
        q[1] = 1;
        q[2] = uint16_t(chSheetQuery(sheet, CHT_SQ_HIGH_COLUMN));
        q[3] = uint16_t(chSheetQuery(sheet, CHT_SQ_HIGH_ROW));
        return;
    }
    case CHT_DATA_SERIES_LABEL:
    case CHT_DATA_OTHER_LABEL: {
        auto *q = static_cast<ChtDataLabelRequest *>(block);
        if (!q->text) {
            r->state = CHT_STATE_NO_BUFFER;
            return;
        }
        const Grid g = r->parameter == CHT_DATA_SERIES_LABEL ? ToGrid(sheet, q->index, 0) : ToGrid(sheet, 0, q->index);
        chSheetGetGridText(sheet, g.column, g.row, q->text, TextRoom(r));
        return;
    }
    case CHT_DATA_CELL_TEXT: {
        auto *q = static_cast<ChtDataTextRequest *>(block);
        if (!q->text) {
            r->state = CHT_STATE_NO_BUFFER;
            return;
        }
        const Grid g = ToGrid(sheet, q->column, q->row);
        chSheetGetGridText(sheet, g.column, g.row, q->text, TextRoom(r));
        return;
    }
    default:
        r->state = CHT_STATE_UNKNOWN;
        return;
    }
}

void Write(ChtDataSheet *sheet, ChtParamPropertyRecord *r) {
    void *block = reinterpret_cast<void *>(r->value);
    if (!block && r->parameter != CHT_DATA_CLEAR) {
        r->state = CHT_STATE_UNKNOWN;
        return;
    }
    switch (r->parameter) {
    case CHT_DATA_CELL: {
        auto *q = static_cast<ChtDataCellRequest *>(block);
        const Grid g = ToGrid(sheet, q->column, q->row);
        if (!chSheetSetGridNumber(sheet, g.column, g.row, q->value))
            r->state = CHT_STATE_UNKNOWN;
        return;
    }
    case CHT_DATA_BLOCK: {
        auto *q = static_cast<ChtDataBlockRequest *>(block);
        if (!EachBlockCell(sheet, q,
                           [&](Grid g, double &value) { chSheetSetGridNumber(sheet, g.column, g.row, value); }))
            r->state = CHT_STATE_UNKNOWN;
        return;
    }
    case CHT_DATA_SERIES_LABEL:
    case CHT_DATA_OTHER_LABEL: {
        auto *q = static_cast<ChtDataLabelRequest *>(block);
        const Grid g = r->parameter == CHT_DATA_SERIES_LABEL ? ToGrid(sheet, q->index, 0) : ToGrid(sheet, 0, q->index);
        chSheetSetGridText(sheet, g.column, g.row, q->text);
        return;
    }
    case CHT_DATA_CELL_TEXT: {
        auto *q = static_cast<ChtDataTextRequest *>(block);
        const Grid g = ToGrid(sheet, q->column, q->row);
        chSheetSetGridText(sheet, g.column, g.row, q->text);
        return;
    }
    case CHT_DATA_CLEAR:
        chSheetClear(sheet);
        return;
    default:
        r->state = CHT_STATE_UNKNOWN;
        return;
    }
}

// The keep mark a label write clears (0 for none): the series labels are
// the legend's, the category labels the X axis's; a cell text by the
// header it lies in (the request's row 0 the series', column 0 the
// categories').
int32_t KeepMarkOf(const ChtParamPropertyRecord *r) {
    switch (r->parameter) {
    case CHT_DATA_SERIES_LABEL:
        return CHT_BIT_KEEP_LEGEND;
    case CHT_DATA_OTHER_LABEL:
        return CHT_BIT_KEEP_X_LABELS;
    case CHT_DATA_CELL_TEXT: {
        const auto *q = reinterpret_cast<const ChtDataTextRequest *>(r->value);
        if (q->row == 0 && q->column > 0)
            return CHT_BIT_KEEP_LEGEND;
        if (q->column == 0 && q->row > 0)
            return CHT_BIT_KEEP_X_LABELS;
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace

int32_t chDataRequest(ChtInstance *chart, ChtParamPropertyRecord *record) {
    record->state = CHT_STATE_DONE;
    if (record->id != CHT_PARAM_DATA || !chart->data_sheet) {
        record->state = CHT_STATE_UNKNOWN;
        return 0;
    }
    if (!SeriesRequest(chart, record, false))
        Read(chart->data_sheet, record);
    return 0;
}

int32_t chDataRequestSet(ChtInstance *chart, ChtParamPropertyRecord *record) {
    record->state = CHT_STATE_DONE;
    if (record->id != CHT_PARAM_DATA || !chart->data_sheet) {
        record->state = CHT_STATE_UNKNOWN;
        return 0;
    }
    // A chart without a data-sheet block cannot take data; one on the
    // host's ranges has its sheet made ready for the host's cells first.
    const bool own = (chart->sheet_flags & CHT_SHEET_OWN_DATA) != 0;
    if (!chart->data_block || (!own && !chReadyForParamData(chart))) {
        record->state = CHT_STATE_UNKNOWN;
        return 0;
    }
    if (!SeriesRequest(chart, record, true))
        Write(chart->data_sheet, record);
    if (record->state == CHT_STATE_UNKNOWN)
        return 0;
    // Names and labels the host writes are no longer the ones a paste may
    // keep: series names stand in the legend, category labels on the X axis.
    if (const int32_t mark = KeepMarkOf(record))
        chSetBlockBit(chart, CHT_WORD_FIRST, uint32_t(mark), false);
    // The chart lays itself out again over the new data at its next paint.
    chSheetNotify(chart, CHT_SHEET_DATA_CHANGED, nullptr);
    return 0;
}
