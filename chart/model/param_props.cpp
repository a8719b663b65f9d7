// Parametric properties of the data sheet (param_props.h), behind the
// host interface's LibParamProperty and LibParamPropertySet.
//
// A request's (column, row) is the data layout's: with the series in columns
// it is the grid position itself, otherwise column and row are exchanged.
#include "chart/model/param_props.h"

#include "chart/data/data_sheet.h"
#include "chart/host/engine.h"
#include "chart/host/seam_model.h"

namespace {

struct Grid {
    uint16_t column, row;
};

Grid ToGrid(ChtDataSheet *sheet, uint16_t column, uint16_t row) {
    if (chSheetQuery(sheet, CHT_SQ_BIT0))
        return {column, row};
    return {row, column};
}

uint32_t TextRoom(const ChtParamPropertyRecord *r) { return r->size ? r->size : CHT_DATA_TEXT_ROOM; }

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
        if (!q->values || q->last_column < q->first_column || q->last_row < q->first_row) {
            r->state = CHT_STATE_UNKNOWN;
            return;
        }
        size_t n = 0;
        for (uint32_t row = q->first_row; row <= q->last_row; ++row)
            for (uint32_t column = q->first_column; column <= q->last_column; ++column) {
                const Grid g = ToGrid(sheet, uint16_t(column), uint16_t(row));
                q->values[n++] = chSheetGetGridNumber(sheet, g.column, g.row);
            }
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
        if (!q->values || q->last_column < q->first_column || q->last_row < q->first_row) {
            r->state = CHT_STATE_UNKNOWN;
            return;
        }
        size_t n = 0;
        for (uint32_t row = q->first_row; row <= q->last_row; ++row)
            for (uint32_t column = q->first_column; column <= q->last_column; ++column) {
                const Grid g = ToGrid(sheet, uint16_t(column), uint16_t(row));
                chSheetSetGridNumber(sheet, g.column, g.row, q->values[n++]);
            }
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

} // namespace

int32_t chParamProperty(ChtInstance *chart, ChtParamPropertyRecord *record) {
    record->state = CHT_STATE_DONE;
    if (record->id != CHT_PARAM_DATA || !chart->data_sheet) {
        record->state = CHT_STATE_UNKNOWN;
        return 0;
    }
    Read(chart->data_sheet, record);
    return 0;
}

int32_t chParamPropertySet(ChtInstance *chart, ChtParamPropertyRecord *record) {
    record->state = CHT_STATE_DONE;
    if (record->id != CHT_PARAM_DATA || !chart->data_sheet) {
        record->state = CHT_STATE_UNKNOWN;
        return 0;
    }
    Write(chart->data_sheet, record);
    return 0;
}
