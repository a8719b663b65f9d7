// The number grid and the data table drawn part by part as elements of the
// walk: box, series-name and category headers, values, totals, gridlines
// and outline, after the table's text size has been fitted to its cells.
#include "chart/draw/data_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/core/element_kinds.h"
#include "chart/data/range_cursor.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/cell_text.h"
#include "chart/layout/layout_units.h"
#include "chart/style/default_styles.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/frame_objects.h"
#include "chart/draw/legend.h"
#include "chart/draw/primitives.h"
#include "chart/draw/series_points.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/engine.h"
#include "chart/data/data_sheet.h"
#include "chart/layout/data_table.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/chart_texts.h"
#include "chart/layout/series_records.h"
#include "chart/store/record_io.h"

namespace {

constexpr int32_t kInset = 4;
constexpr int32_t kTextBytes = 256;
constexpr uint8_t kKindLegendKeys = CHT_KIND_LEGEND_SAMPLE;
constexpr uint32_t kItemRowTotalsHeader = 227, kItemColumnTotalsHeader = 228;
constexpr uint8_t kTrue3D = 0x02;      // option bit: a true 3D chart (bit 0: the depth effect)
constexpr uint8_t kLabelsOwnSide = 16; // the Y axis's label placement byte
constexpr uint8_t kPlaceMask = 0x30;   // placed or sized by hand
constexpr int32_t kMinimumCell = 8;    // narrower cells show no labels and no numbers

int32_t HeightOfX(uint16_t style) {
    ChtTextMeasure m = {};
    chMeasureText("X", style, &m);
    return m.height;
}

// A text (or "*****") drawn from the cell's top-left corner, cut from its
// end until it fits the cell's width. The text is cut rather than clipped:
// a clipping bracket on the paint's DC loses text the graphics context
// draws under a clip region of its own.
int32_t DrawCut(const ChtRect32 &cell, uint16_t style, const char *text, bool overflow) {
    char cut[kTextBytes];
    std::snprintf(cut, sizeof cut, "%s", overflow ? "*****" : text);
    const int32_t room = cell.right - cell.left;
    size_t n = std::strlen(cut);
    while (n > 0 && chTextWidth(cut, style) > room)
        cut[--n] = 0;
    int32_t x = cell.left;
    if (overflow)
        x += (room - chTextWidth(cut, style)) / 2;
    chMoveTo(x, cell.top);
    return chTextAt(cut, style);
}

// One text in a cell as an element: fitted with 4-unit margins (centred
// when it fits, else from the left and cut), centred vertically.
int32_t CellText(uint8_t kind, int16_t item, int32_t index, const ChtRect32 &cell, const char *text, uint16_t style,
                 bool marking) {
    ChtElementSpec spec;
    spec.kind = kind;
    spec.item = item;
    spec.index = index;
    spec.bounds = cell;
    return chWalkElementWith(spec, [&]() -> int32_t {
        ChtTextMeasure m = {};
        chMeasureText(text, style, &m);
        ChtRect32 r = cell;
        int32_t width = m.width;
        chFitCellText(&r, &width, m.height);
        if (marking) {
            chDrawCornerHandles(kind, r);
            return 0;
        }
        return DrawCut(r, style, text, false);
    });
}

// A value text placed by chPlaceTableValue.
int32_t ValueText(uint8_t kind, int16_t item, int32_t index, const ChtRect32 &cell, const char *text, uint16_t style,
                  int32_t widest_left, int32_t block, int32_t left, int32_t width, bool marking) {
    ChtElementSpec spec;
    spec.kind = kind;
    spec.item = item;
    spec.index = index;
    spec.bounds = cell;
    return chWalkElementWith(spec, [&]() -> int32_t {
        ChtTextMeasure m = {};
        chMeasureText(text, style, &m);
        int32_t start = 0;
        const int32_t how = chPlaceTableValue(cell, widest_left, block, left, width, &start);
        ChtRect32 r = cell;
        if (m.height < r.bottom - r.top) {
            r.top += (r.bottom - r.top - m.height) / 2;
            r.bottom = r.top + m.height;
        }
        r.left = how == 0 ? start : cell.left + kInset;
        if (how == 0 && start + width <= cell.right - kInset)
            r.right = start + width;
        else
            r.right = cell.right - kInset;
        if (marking) {
            chDrawCornerHandles(kind, r);
            return 0;
        }
        return DrawCut(r, style, text, how == 2);
    });
}

class TableDrawer {
  public:
    TableDrawer(ChtInstance *chart, bool whole, uint8_t kind) : chart_(chart), whole_(whole), kind_(kind) {}
    int32_t Draw();

  private:
    bool Wants(uint8_t kind) const { return whole_ || kind_ == kind; }
    void FitTextSize();
    int32_t Box(bool outline);
    int32_t SeriesHeaders();
    int32_t CategoryHeaders();
    int32_t DataCells();
    int32_t RowTotals();
    int32_t ColumnTotals();
    int32_t Verticals();
    int32_t Horizontals();
    // The cell of series j (header: the series-name header cell), point k.
    ChtRect32 DataCell(int32_t j, int32_t k) const {
        return g_.series_in_rows ? chTableCell(g_, Hr() + j, k) : chTableCell(g_, Hr() + k, j);
    }
    int32_t Hr() const { return g_.header_row ? 1 : 0; }
    int32_t Line(uint8_t kind, int16_t item, int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 uint16_t style);

    ChtInstance *chart_;
    bool whole_;
    uint8_t kind_;
    ChtTableGeometry g_ = {};
    ChtTableLayout *r_ = nullptr;
    uint16_t flags_ = 0, second_ = 0;
    bool number_grid_ = false;
    bool marking_ = false; // the selection drawn again: handles instead of contents
    std::vector<std::string> labels_;
};

int32_t TableDrawer::Draw() {
    if (!chTableGrid(chart_))
        return CHT_ERR_NO_MEMORY;
    number_grid_ = chart_->kind == CHT_KIND_NUMBER_GRID;
    marking_ = chart_->element_list.redraw_busy != 0;
    r_ = chTableLayoutOf(chart_);
    if (!r_) {
        if (const int32_t rc = chBuildTableLayout(chart_))
            return rc;
        r_ = chTableLayoutOf(chart_);
        if (!r_)
            return CHT_ERR_NO_MEMORY;
    }
    flags_ = chTableFlags(chart_);
    second_ = chTableSecond(chart_);
    const bool cells = chTableGeometry(chart_, &g_);
    if (cells)
        FitTextSize();
    int32_t rc = Wants(CHT_KIND_TABLE_BOX) ? Box(false) : 0;
    if (rc || !cells)
        return rc;
    labels_ = chTableCategoryLabels(chart_, r_->point_count);
    const uint8_t name_kind = g_.series_in_rows ? CHT_KIND_TABLE_ROW_HEADERS : CHT_KIND_TABLE_COLUMN_HEADERS;
    const uint8_t label_kind = g_.series_in_rows ? CHT_KIND_TABLE_COLUMN_HEADERS : CHT_KIND_TABLE_ROW_HEADERS;
    if (Wants(name_kind) || Wants(kKindLegendKeys))
        rc = SeriesHeaders();
    if (!rc && Wants(label_kind))
        rc = CategoryHeaders();
    if (!rc && Wants(CHT_KIND_TABLE_DATA))
        rc = DataCells();
    if (!rc && Wants(CHT_KIND_TABLE_ROW_TOTALS))
        rc = RowTotals();
    if (!rc && Wants(CHT_KIND_TABLE_COLUMN_TOTALS))
        rc = ColumnTotals();
    if (!rc && (Wants(CHT_KIND_TABLE_FIRST_VERTICAL) || Wants(CHT_KIND_TABLE_INTERIOR_VERTICALS)))
        rc = Verticals();
    if (!rc && (Wants(CHT_KIND_TABLE_FIRST_HORIZONTAL) || Wants(CHT_KIND_TABLE_INTERIOR_HORIZONTALS)))
        rc = Horizontals();
    if (!rc && Wants(CHT_KIND_TABLE_BOX) && (flags_ & CHT_GF_OUTLINE))
        rc = Box(true);
    return rc;
}

// The text size fitted to the cells once after each measuring: three
// passes, the last taking 90 percent.
void TableDrawer::FitTextSize() {
    ChtTableState &state = chTableState();
    if (!state.measured || chTableSizeFixed(chart_))
        return;
    int32_t target = g_.cell_width;
    if (g_.aligned && g_.points >= 2)
        target = std::abs(chCategoryCoordinate(chart_, 1) - chCategoryCoordinate(chart_, 0));
    target -= 2 * kInset;
    if (target > 1) {
        for (int pass = 0; pass < 3; ++pass) {
            int32_t max_w = 0;
            if (g_.series_in_rows)
                for (int32_t k = 0; k < r_->point_count; ++k)
                    max_w = std::max(max_w, r_->point_left[k] + r_->point_right[k]);
            else
                for (int32_t j = 0; j < r_->series_count; ++j)
                    max_w = std::max(max_w, r_->series_left[j] + r_->series_right[j]);
            const int32_t max_h = r_->text_max;
            int64_t size = 0;
            if (max_w > 0 && max_h > 0)
                size = std::min((int64_t(state.size10) * g_.cell_height / max_h + 5) / 10,
                                (int64_t(state.size10) * target / max_w + 5) / 10);
            if (size == 0) {
                // Nothing measured: the size from the row header style's
                // height of "X" at the reset size.
                uint8_t *grid = chTableGrid(chart_);
                uint16_t id = chGet16(grid + CHT_GRID_ROW_HEADERS);
                chSetTextSize(chart_->style_pool ? chart_->style_pool : chModule().engine.style_pool, &id,
                              CHT_TABLE_RESET_SIZE);
                chPut16(grid + CHT_GRID_ROW_HEADERS, id);
                const int32_t h = HeightOfX(id);
                const int32_t base = 2 * g_.cell_height > target ? target / 2 : g_.cell_height;
                size = h > 0 ? (int64_t(base) * CHT_TABLE_RESET_SIZE10 / h + 5) / 10 : CHT_TABLE_RESET_SIZE;
                state.size10 = CHT_TABLE_RESET_SIZE10;
            }
            if (pass == 2)
                size = size * 90 / 100;
            size = std::clamp<int64_t>(size, 1, 0x7FFF);
            chSetTableTextSize(chart_, int32_t(size));
            state.size10 = int32_t(10 * size);
            chMeasureTable(chart_, r_, false);
        }
    }
    state.measured = false;
}

int32_t TableDrawer::Box(bool outline) {
    const ChtRect32 &t = g_.table;
    int32_t header_bottom = t.top, unused = 0;
    if (g_.header_row)
        chTableRowSpan(g_, 0, &unused, &header_bottom);
    const int32_t header_right = t.left + g_.header_width;
    ChtRect32 box = t;
    if (g_.header_row && !(second_ & CHT_GS_BOX_HEADER_ROW))
        box.top = header_bottom;
    if (g_.header_column && !(second_ & CHT_GS_BOX_HEADER_COLUMN))
        box.left = header_right;
    const uint16_t corner = CHT_GS_BOX_HEADER_ROW | CHT_GS_BOX_HEADER_COLUMN | CHT_GS_CORNER_OUT;
    const bool seven = r_->point_count > 0 && g_.header_row && g_.header_column && (second_ & corner) == corner;
    const uint16_t style = chTableStyle(chart_, outline ? CHT_GRID_OUTLINE : CHT_GRID_FILL);
    ChtElementSpec spec;
    spec.kind = CHT_KIND_TABLE_BOX;
    spec.item = 1;
    spec.bounds = t;
    return chWalkElementWith(spec, [&]() -> int32_t {
        if (marking_) {
            chDrawCornerHandles(CHT_KIND_TABLE_BOX, t);
            return 0;
        }
        if (!seven) {
            if (outline)
                chOutlineRect(box, style);
            else
                chFillRect(box, style);
            return 0;
        }
        ChtPointList *list = chNewPointList(8, 0);
        if (!list)
            return CHT_ERR_NO_MEMORY;
        chStartCapture(list, 8);
        chCapturePoint(t.left, t.bottom);
        chCapturePoint(t.left, header_bottom);
        chCapturePoint(header_right, header_bottom);
        chCapturePoint(header_right, t.top);
        chCapturePoint(t.right, t.top);
        chCapturePoint(t.right, t.bottom);
        chCapturePoint(t.left, t.bottom);
        chEndCapture();
        if (outline)
            chDrawPolyline(list, style);
        else
            chFillPolygon(list, style, CHT_NO_STYLE);
        chFreePointList(list);
        return 0;
    });
}

int32_t TableDrawer::SeriesHeaders() {
    const bool rows = g_.series_in_rows;
    const bool shown = (flags_ & (rows ? CHT_GF_ROW_HEADERS : CHT_GF_COLUMN_HEADERS)) != 0;
    const bool keys = !number_grid_ && !marking_ && rows && shown && Wants(kKindLegendKeys);
    const bool names = shown && Wants(rows ? CHT_KIND_TABLE_ROW_HEADERS : CHT_KIND_TABLE_COLUMN_HEADERS);
    if (!names && !keys)
        return 0;
    const uint8_t kind = rows ? CHT_KIND_TABLE_ROW_HEADERS : CHT_KIND_TABLE_COLUMN_HEADERS;
    const uint16_t style = chTableStyle(chart_, rows ? CHT_GRID_ROW_HEADERS : CHT_GRID_COLUMN_HEADERS);
    char text[kTextBytes];
    int32_t rc = 0;
    for (int32_t j = 0; j < r_->series_count && !rc; ++j) {
        const int32_t s = r_->series[j];
        ChtRect32 cell = rows ? chTableCell(g_, Hr() + j, -1) : chTableCell(g_, 0, j);
        if (keys) {
            const int32_t h = cell.bottom - cell.top;
            const int32_t side = std::min({h, cell.right - cell.left, 12 * HeightOfX(style) / 10});
            const int32_t half = side / 2;
            const int32_t top = h < side ? cell.top + side / 4 : cell.top + (h - half) / 2;
            const ChtRect32 key = {cell.left + side / 4, top, cell.left + side / 4 + half, top + half};
            rc = chDrawLegendSample(chart_, s, key);
            cell.left += side;
        }
        if (!rc && names) {
            chTableSeriesName(chart_, s, text, sizeof text);
            rc = CellText(kind, 0, s, cell, text, style, marking_);
        }
    }
    // The header of the totals at the end of the series.
    const bool totals = rows ? (flags_ & CHT_GF_COLUMN_TOTALS) : (number_grid_ && (flags_ & CHT_GF_ROW_TOTALS));
    if (!rc && names && totals) {
        const ChtRect32 cell =
            rows ? chTableCell(g_, Hr() + r_->series_count, -1) : chTableCell(g_, 0, r_->series_count);
        text[0] = 0;
        if (chart_->data_sheet)
            chSheetGetCellText(chart_->data_sheet, rows ? kItemColumnTotalsHeader : kItemRowTotalsHeader, 0, text,
                               sizeof text, 1);
        rc = CellText(kind, 0, r_->series_count, cell, text, style, marking_);
    }
    return rc;
}

int32_t TableDrawer::CategoryHeaders() {
    const bool rows = g_.series_in_rows;
    if (!(flags_ & (rows ? CHT_GF_COLUMN_HEADERS : CHT_GF_ROW_HEADERS)))
        return 0;
    const uint8_t kind = rows ? CHT_KIND_TABLE_COLUMN_HEADERS : CHT_KIND_TABLE_ROW_HEADERS;
    const uint16_t style = chTableStyle(chart_, rows ? CHT_GRID_COLUMN_HEADERS : CHT_GRID_ROW_HEADERS);
    int32_t rc = 0;
    for (int32_t k = 0; k < r_->point_count && !rc; ++k) {
        const ChtRect32 cell = rows ? chTableCell(g_, 0, k) : chTableCell(g_, Hr() + k, -1);
        if (cell.right - cell.left >= kMinimumCell)
            rc = CellText(kind, int16_t(k + 1), 0, cell, labels_[size_t(k)].c_str(), style, marking_);
    }
    const bool totals = rows ? (number_grid_ && (flags_ & CHT_GF_ROW_TOTALS)) : (flags_ & CHT_GF_COLUMN_TOTALS);
    if (!rc && totals) {
        const ChtRect32 cell = rows ? chTableCell(g_, 0, r_->point_count) : chTableCell(g_, Hr() + r_->point_count, -1);
        char text[kTextBytes] = "";
        if (chart_->data_sheet)
            chSheetGetCellText(chart_->data_sheet, rows ? kItemRowTotalsHeader : kItemColumnTotalsHeader, 0, text,
                               sizeof text, 1);
        rc = CellText(kind, int16_t(r_->point_count + 1), 0, cell, text, style, marking_);
    }
    return rc;
}

int32_t TableDrawer::DataCells() {
    if (g_.cell_width < kMinimumCell)
        return 0;
    char text[kTextBytes];
    for (int32_t j = 0; j < r_->series_count; ++j) {
        const int32_t s = r_->series[j];
        const ChtSeriesRecord *series = chSeriesAt(chart_, s);
        const uint16_t style = series ? series->styles.text : 0;
        ChtRangeCursor c = {};
        const bool open = init_range_cursor(CHT_ITEM_SERIES_FIRST + uint32_t(s), 0, 0, &c);
        for (int32_t k = 0; k < r_->point_count && open; ++k) {
            double v = 0;
            if (!chNextSeriesValue(&c, false, &v))
                break;
            if (v == CHT_MISSING_VALUE)
                continue;
            chTableValueText(chart_, s, v, text, sizeof text);
            const int32_t at = j * r_->point_count + k;
            const int32_t widest = g_.series_in_rows ? r_->point_left[k] : r_->series_left[j];
            const int32_t block = widest + (g_.series_in_rows ? r_->point_right[k] : r_->series_right[j]);
            const int32_t rc = ValueText(CHT_KIND_TABLE_DATA, int16_t(k), s, DataCell(j, k), text, style, widest, block,
                                         r_->left[at], r_->full[at], marking_);
            if (rc) {
                end_range_cursor(&c);
                return rc;
            }
        }
        if (open)
            end_range_cursor(&c);
        if (chWalkPoll(chart_))
            return CHT_ERR_STOPPED;
    }
    return 0;
}

int32_t TableDrawer::RowTotals() {
    if (!number_grid_ || !(flags_ & CHT_GF_ROW_TOTALS))
        return 0;
    const bool rows = g_.series_in_rows;
    const double *sums = rows ? r_->series_sums : r_->point_sums;
    const int32_t count = rows ? r_->series_count : r_->point_count;
    const int32_t last = rows ? r_->point_count : r_->series_count;
    const uint16_t style = chTableStyle(chart_, CHT_GRID_ROW_TOTALS);
    char text[kTextBytes];
    for (int32_t i = 0; i < count && sums; ++i) {
        chTableTotalText(chart_, false, sums[i], text, sizeof text);
        if (const int32_t rc = CellText(CHT_KIND_TABLE_ROW_TOTALS, int16_t(i), 1, chTableCell(g_, Hr() + i, last), text,
                                        style, marking_))
            return rc;
    }
    return 0;
}

int32_t TableDrawer::ColumnTotals() {
    if (!(flags_ & CHT_GF_COLUMN_TOTALS))
        return 0;
    const bool rows = g_.series_in_rows;
    const double *sums = rows ? r_->point_sums : r_->series_sums;
    const int32_t count = rows ? r_->point_count : r_->series_count;
    const int32_t last = Hr() + (rows ? r_->series_count : r_->point_count);
    const uint16_t style = chTableStyle(chart_, CHT_GRID_COLUMN_TOTALS);
    char text[kTextBytes];
    for (int32_t i = 0; i < count && sums; ++i) {
        chTableTotalText(chart_, true, sums[i], text, sizeof text);
        if (const int32_t rc =
                CellText(CHT_KIND_TABLE_COLUMN_TOTALS, int16_t(i), 1, chTableCell(g_, last, i), text, style, marking_))
            return rc;
    }
    if (number_grid_ && (flags_ & CHT_GF_ROW_TOTALS)) {
        chTableTotalText(chart_, true, r_->grand_total, text, sizeof text);
        return CellText(CHT_KIND_TABLE_COLUMN_TOTALS, int16_t(count), 1, chTableCell(g_, last, count), text, style,
                        marking_);
    }
    return 0;
}

int32_t TableDrawer::Line(uint8_t kind, int16_t item, int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          uint16_t style) {
    if (!Wants(kind) || (x1 == x2 && y1 >= y2) || (y1 == y2 && x1 >= x2))
        return 0;
    ChtElementSpec spec;
    spec.kind = kind;
    spec.item = item;
    spec.index = index;
    spec.bounds = {x1, y1, std::max(x2, x1 + 1), std::max(y2, y1 + 1)};
    return chWalkElementWith(spec, [&]() -> int32_t {
        if (!marking_)
            chDrawLine(x1, y1, x2, y2, style);
        else
            chDrawLineHandles({x1, y1}, {x2, y2});
        return 0;
    });
}

int32_t TableDrawer::Verticals() {
    const ChtRect32 &t = g_.table;
    int32_t header_bottom = t.top, unused = 0;
    if (g_.header_row)
        chTableRowSpan(g_, 0, &unused, &header_bottom);
    // The lines stand at the data columns' left edges, left to right.
    std::vector<int32_t> lefts;
    for (int32_t c = 0; c < g_.data_columns; ++c) {
        int32_t left = 0, right = 0;
        chTableColumnSpan(g_, c, &left, &right);
        lefts.push_back(left);
    }
    std::sort(lefts.begin(), lefts.end());
    for (int32_t i = g_.header_column ? 0 : 1; i < g_.data_columns; ++i) {
        const bool first = i == 0;
        const uint16_t bit = first ? CHT_GF_FIRST_VERTICAL : CHT_GF_INTERIOR_VERTICALS;
        const uint8_t header_area = first ? 0x04 : 0x40, data_area = first ? 0x08 : 0x80;
        const bool in_header = second_ & header_area, in_data = second_ & data_area;
        if (!(flags_ & bit) || (!in_header && !in_data))
            continue;
        const int32_t x = lefts[size_t(i)];
        const int32_t y1 = in_header ? t.top : header_bottom, y2 = in_data ? t.bottom : header_bottom;
        const uint8_t kind = first ? CHT_KIND_TABLE_FIRST_VERTICAL : CHT_KIND_TABLE_INTERIOR_VERTICALS;
        const uint16_t style = chTableStyle(chart_, first ? CHT_GRID_FIRST_VERTICAL : CHT_GRID_INTERIOR_VERTICALS);
        if (const int32_t rc = Line(kind, int16_t(i + 1), 0, x, y1, x, y2, style))
            return rc;
    }
    return 0;
}

int32_t TableDrawer::Horizontals() {
    const ChtRect32 &t = g_.table;
    const int32_t header_right = t.left + g_.header_width;
    for (int32_t i = g_.header_row ? 0 : 1; i < g_.data_rows; ++i) {
        const bool first = i == 0;
        const uint16_t bit = first ? CHT_GF_FIRST_HORIZONTAL : CHT_GF_INTERIOR_HORIZONTALS;
        const uint8_t header_area = first ? 0x01 : 0x10, data_area = first ? 0x02 : 0x20;
        const bool in_header = second_ & header_area, in_data = second_ & data_area;
        if (!(flags_ & bit) || (!in_header && !in_data))
            continue;
        int32_t y = 0, unused = 0;
        chTableRowSpan(g_, i + Hr(), &y, &unused);
        const int32_t x1 = in_header ? t.left : header_right, x2 = in_data ? t.right : header_right;
        const uint8_t kind = first ? CHT_KIND_TABLE_FIRST_HORIZONTAL : CHT_KIND_TABLE_INTERIOR_HORIZONTALS;
        const uint16_t style = chTableStyle(chart_, first ? CHT_GRID_FIRST_HORIZONTAL : CHT_GRID_INTERIOR_HORIZONTALS);
        if (const int32_t rc = Line(kind, int16_t(i + 1), 1, x1, y, x2, y, style))
            return rc;
    }
    return 0;
}

int32_t WalkDataTable(ChtInstance *chart) { return chDataTableShown(chart) ? chDrawTableEntry(chart, 1, 0) : 0; }

int32_t WalkNumberGrid(ChtInstance *chart) { return chDrawTable(chart, 1, 0); }

} // namespace

bool chTableAligned(ChtInstance *chart) {
    if (chart->kind == CHT_KIND_NUMBER_GRID || chThreeD(chart) || !chCategoriesAcross(chart) || chart->axis_shown[2] ||
        (chart->plot_placement & kPlaceMask))
        return false;
    if (chart->axes[1].byte_16 != kLabelsOwnSide || !(chart->axis_shown[1] & CHT_PLOT_BAR))
        return false;
    if (chart->kind == CHT_KIND_MIXED) {
        bool bars = false;
        for (int32_t s = 0; s < CHT_SERIES_COUNT && !bars; ++s) {
            const ChtSeriesRecord *r = chDrawnSeries(chart, s);
            bars = r && (chSeriesPlotKind(chart, r) & CHT_PLOT_BAR);
        }
        return bars;
    }
    return true;
}

void chTableRect(ChtInstance *chart, ChtRect32 *out) {
    *out = chUnitRectToDevice(chart, chart->kind == CHT_KIND_NUMBER_GRID ? chart->data_rect : chart->table_rect);
}

bool chTableGeometry(ChtInstance *chart, ChtTableGeometry *g) {
    *g = {};
    g->chart = chart;
    const ChtTableLayout *r = chTableLayoutOf(chart);
    const uint16_t flags = chTableFlags(chart);
    const bool number_grid = chart->kind == CHT_KIND_NUMBER_GRID;
    chTableRect(chart, &g->table);
    g->inner = chDataAreaDevice(chart);
    g->series_in_rows = chTableSeriesInRows(chart);
    g->header_row = flags & CHT_GF_COLUMN_HEADERS;
    g->header_column = flags & CHT_GF_ROW_HEADERS;
    const int32_t series = r ? r->series_count : 0, points = r ? r->point_count : 0;
    g->points = points;
    g->data_rows = (g->series_in_rows ? series : points) + ((flags & CHT_GF_COLUMN_TOTALS) ? 1 : 0);
    g->data_columns = (g->series_in_rows ? points : series) + (number_grid && (flags & CHT_GF_ROW_TOTALS) ? 1 : 0);
    g->rows = g->data_rows + (g->header_row ? 1 : 0);
    g->columns = g->data_columns + (g->header_column ? 1 : 0);
    if (series == 0 || points == 0 || g->rows == 0 || g->columns == 0)
        return false;
    ChtRect32 &t = g->table;
    g->cell_height = (t.bottom - t.top) / g->rows;
    g->cell_width = (t.right - t.left) / g->columns;
    g->header_width = g->header_column ? g->cell_width : 0;
    if (!number_grid && !(chart->option_word & kTrue3D) && chCategoriesAcross(chart)) {
        // Under an axis chart the data columns span the inner plot area.
        const int32_t inner_width = g->inner.right - g->inner.left;
        t.right = g->inner.right;
        if (g->header_column) {
            g->cell_width = g->columns > 1 ? inner_width / (g->columns - 1) : inner_width;
            g->header_width = g->inner.left - t.left;
        } else {
            t.left = g->inner.left;
            g->cell_width = inner_width / g->columns;
        }
        g->aligned = g->series_in_rows && chTableAligned(chart);
    }
    return true;
}

void chTableRowSpan(const ChtTableGeometry &g, int32_t row, int32_t *top, int32_t *bottom) {
    const int32_t height = g.table.bottom - g.table.top;
    const int32_t rows = std::max(g.rows, 1);
    *top = g.table.top + int32_t(int64_t(row) * height / rows);
    *bottom = g.table.top + int32_t(int64_t(row + 1) * height / rows);
}

void chTableColumnSpan(const ChtTableGeometry &g, int32_t column, int32_t *left, int32_t *right) {
    if (column < 0) {
        *left = g.table.left;
        *right = g.table.left + g.header_width;
        return;
    }
    if (g.aligned && column < g.points) {
        // Category i spans from the midpoint with its neighbour before to
        // the midpoint with the one after; the outer columns end at the
        // inner plot area's edges.
        const ChtInstance *chart = g.chart;
        const int32_t here = chCategoryCoordinate(chart, column);
        const int32_t before = column > 0 ? (chCategoryCoordinate(chart, column - 1) + here) / 2 : INT32_MIN;
        const int32_t after = column + 1 < g.points ? (chCategoryCoordinate(chart, column + 1) + here) / 2 : INT32_MIN;
        const bool leftward = g.points > 1 && chCategoryCoordinate(chart, 1) < chCategoryCoordinate(chart, 0);
        const int32_t near = before != INT32_MIN ? before : (leftward ? g.inner.right : g.inner.left);
        const int32_t far = after != INT32_MIN ? after : (leftward ? g.inner.left : g.inner.right);
        *left = std::min(near, far);
        *right = std::max(near, far);
        return;
    }
    *left = g.table.left + g.header_width + column * g.cell_width;
    *right = *left + g.cell_width;
}

ChtRect32 chTableCell(const ChtTableGeometry &g, int32_t row, int32_t column) {
    ChtRect32 cell = {};
    chTableRowSpan(g, row, &cell.top, &cell.bottom);
    chTableColumnSpan(g, column, &cell.left, &cell.right);
    return cell;
}

int32_t chPlaceTableValue(const ChtRect32 &cell, int32_t widest_left, int32_t block, int32_t left, int32_t width,
                          int32_t *start) {
    const int32_t cell_width = cell.right - cell.left;
    const int32_t room = cell_width - 2 * kInset;
    // The block centred in the room (overflowing evenly when wider).
    const int32_t block_start = cell.left + kInset + (room - block) / 2;
    const int32_t dot = block_start + widest_left;
    *start = dot - left;
    if (room > block)
        return 0;
    if (*start > cell.left + kInset && dot < cell.right - kInset)
        return 0;
    if (width + 2 * kInset >= cell_width)
        return left + 2 * kInset < cell_width ? 1 : 2;
    *start = cell.left + (cell_width - width) / 2;
    return 0;
}

int32_t chDrawTable(ChtInstance *chart, int32_t whole, uint8_t kind) {
    if (!chart)
        return 0;
    TableDrawer drawer(chart, whole != 0, kind);
    return drawer.Draw();
}

int32_t chDrawTableEntry(ChtInstance *chart, int32_t whole, uint8_t kind) { return chDrawTable(chart, whole, kind); }

void chInstallTableDrawers(void) {
    ChtWalkDrawers &d = chWalkDrawers();
    if (!d.number_grid)
        d.number_grid = &WalkNumberGrid;
    if (!d.data_table)
        d.data_table = &WalkDataTable;
    ChtRedrawHooks &r = chRedrawHooks();
    if (!r.table_part)
        r.table_part = [](ChtInstance *chart, const ChtElementRecord &e) { chDrawTableEntry(chart, 0, e.kind); };
}
