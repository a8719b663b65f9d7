// Chart items from a data file (file_items.h).
#include "chart/data/file_items.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chart/data/chart_links.h"
#include "chart/data/data_sheet.h"
#include "chart/data/error_queue.h"
#include "chart/data/link_manager.h"

namespace {

bool Complete(const ChtGridPoint &p) { return p.column && p.row && p.plane; }

int ReadSink(int code, void *user, int, ImportCell *cell) {
    if (code != CHT_REQUEST_CELL || !cell)
        return 0;
    return fv_store_read_cell(static_cast<FilePreviewState *>(user), cell) ? 1 : 0;
}

// Whether a marked range runs down one column, or across one row.
bool RunsDown(const FilePreviewRange &r) { return r.first.column == r.second.column && r.first.row < r.second.row; }
bool RunsAcross(const FilePreviewRange &r) { return r.first.row == r.second.row && r.first.column < r.second.column; }

} // namespace

int32_t fv_store_read_cell(FilePreviewState *s, const ImportCell *cell) {
    if (!s || !cell || cell->type == CHT_IMPORT_END)
        return 0;
    if (cell->sheet >= CHT_FP_PLANES)
        return 0;
    s->plane_count = std::max<int32_t>(s->plane_count, cell->sheet + 1);
    if (cell->row > CHT_FV_LAST_ROW)
        return 0;
    FilePreviewPlane &plane = s->planes[cell->sheet];
    if (!plane.sheet && chSheetCreate(&plane.sheet) != 1) {
        plane.sheet = nullptr;
        chErrorQueue(CHT_ERRKIND_HAND, CHT_FV_NO_MEMORY);
        return int32_t(CHT_FV_NO_MEMORY);
    }
    plane.used_columns = std::max<int32_t>(plane.used_columns, cell->column + 1);
    plane.used_rows = std::max<int32_t>(plane.used_rows, cell->row + 1);
    const uint16_t column = uint16_t(cell->column + 1), row = uint16_t(cell->row + 1);
    int32_t stored = 1;
    switch (cell->type) {
    case CHT_IMPORT_INTEGER:
        stored = chSheetSetGridNumber(plane.sheet, column, row, *static_cast<const int16_t *>(cell->value));
        break;
    case CHT_IMPORT_NUMBER: {
        const double value = *static_cast<const double *>(cell->value);
        if (value != CHT_NO_NUMBER)
            stored = chSheetSetGridNumber(plane.sheet, column, row, value);
        break;
    }
    case CHT_IMPORT_TEXT:
        stored = chSheetSetGridText(plane.sheet, column, row, static_cast<const char *>(cell->value));
        break;
    default:
        break;
    }
    if (!stored) {
        chErrorQueue(CHT_ERRKIND_HAND, CHT_FV_NO_MEMORY);
        return int32_t(CHT_FV_NO_MEMORY);
    }
    return 0;
}

void fv_free_planes(FilePreviewState *s) {
    for (FilePreviewPlane &plane : s->planes) {
        if (plane.sheet)
            chSheetRelease(plane.sheet);
        plane = FilePreviewPlane{};
    }
    s->plane_count = 0;
}

int32_t fv_read_preview(FilePreviewState *s, DataFileHandle *file) {
    if (!s || !file)
        return 1;
    s->origin = s->origin_copy = {1, 1, 1};
    s->cursor = {1, 1, 1};
    s->current_plane = 1;
    s->anchor = s->end = {1, 1, 1};
    fv_free_planes(s);
    int32_t result = chDataFileAddRequest(file, nullptr, s, ReadSink);
    if (result == 0)
        result = chDataFileRead(file, nullptr);
    // Running out of room after some planes were filled still shows them.
    if (result == int32_t(CHT_FV_NO_MEMORY) && s->plane_count > 0)
        result = 0;
    if (s->plane_count == 0) {
        const ImportCell empty = chImportTextCell(0, 0, 0, nullptr, "");
        fv_store_read_cell(s, &empty);
    }
    return result;
}

void fv_order_corners(ChtGridPoint *a, ChtGridPoint *b) {
    if (a->column > b->column)
        std::swap(a->column, b->column);
    if (a->row > b->row)
        std::swap(a->row, b->row);
    if (a->plane > b->plane)
        std::swap(a->plane, b->plane);
}

CellRange fv_range_record(const FilePreviewState *s, ChtGridPoint a, ChtGridPoint b) {
    fv_order_corners(&a, &b);
    const FilePreviewPlane *plane =
        s->current_plane >= 1 && s->current_plane <= CHT_FP_PLANES ? &s->planes[s->current_plane - 1] : nullptr;
    if (plane && b.column >= CHT_FP_COLUMN_LIMIT)
        b.column = std::max(a.column, plane->used_columns);
    if (plane && b.row >= CHT_FP_ROW_LIMIT)
        b.row = std::max(a.row, plane->used_rows);
    if (b.plane >= CHT_FP_PLANE_LIMIT)
        b.plane = std::max(a.plane, s->plane_count);
    const auto zero_based = [](int32_t v) { return uint16_t(std::clamp(v - 1, 0, 0xFFFF)); };
    return CellRange{zero_based(a.column), zero_based(b.column), zero_based(a.row),
                     zero_based(b.row),    zero_based(a.plane),  zero_based(b.plane)};
}

CellRange fv_selection_range(const FilePreviewState *s) { return fv_range_record(s, s->anchor, s->end); }

void fv_mark_range(FilePreviewState *s, int index) {
    if (index < 0 || index >= CHT_FP_RANGES)
        return;
    s->ranges[index] = {s->anchor, s->end};
}

uint32_t fv_item_of(int32_t kind_index, int32_t member) {
    static constexpr uint32_t kTitles[] = {223, 211, 212, 213}, kTexts231[] = {231, 232}, kLabels[] = {233},
                              kTexts235[] = {235, 236}, kTexts239[] = {239, 240}, kLines[] = {214, 214, 215, 216};
    const auto entry = [&](const uint32_t *list, int32_t n) -> uint32_t {
        return member >= 0 && member < n ? list[member] : 0;
    };
    switch (kind_index) {
    case 0:
        return member == 0 ? 226 : member <= 30 ? uint32_t(member) : 0;
    case 1:
        return member == 0 ? 224 : member <= 30 ? uint32_t(120 + member) : 0;
    case 2:
        return entry(kTitles, 4);
    case 3:
        return entry(kTexts231, 2);
    case 4:
        return entry(kLabels, 1);
    case 5:
        return entry(kTexts235, 2);
    case 6:
        return entry(kTexts239, 2);
    case 7:
        return entry(kLines, 4);
    case 8:
        return member == 0 ? 219 : member <= 30 ? uint32_t(30 + member) : 0;
    default:
        return 0;
    }
}

int32_t fv_orientation(const FilePreviewState *s, int32_t sheet_orientation) {
    const FilePreviewRange &names = s->ranges[0], &labels = s->ranges[1];
    const bool names_set = names.first.column > 0 && Complete(names.first);
    const bool labels_set = labels.first.column > 0 && Complete(labels.first);
    const bool names_down = names_set && RunsDown(names), names_across = names_set && RunsAcross(names);
    const bool labels_down = labels_set && RunsDown(labels), labels_across = labels_set && RunsAcross(labels);
    if ((labels_across && !names_across) || (names_down && !labels_down))
        return 1;
    if ((labels_down && !names_down) || (names_across && !labels_across))
        return 0;
    return sheet_orientation ? 0 : 1;
}

namespace {

ChtLinkList *Links(const FilePreviewState *s) {
    return s->working_sheet ? static_cast<ChtLinkList *>(s->working_sheet->links) : nullptr;
}

void Unlink(FilePreviewState *s, uint32_t item, bool empty) {
    if (ChtLinkList *links = Links(s))
        chLinkRemove(links, item);
    if (empty)
        chSheetClearSeriesCells(s->working_sheet, item);
}

// The link text of a range of the open data file (file name, "!", range)
// into the state's buffer; false when none can be made.
bool RangeLinkText(FilePreviewState *s, const CellRange &range) {
    uint32_t size = sizeof s->link_text;
    s->link_text[0] = 0;
    if (!s->file || chDataFileQueryText(s->file, 1, &range, s->link_text, &size) != 0) {
        chErrorDrop(0);
        s->link_text[0] = 0;
        return false;
    }
    return s->link_text[0] != 0;
}

// A typed text: with "!" as it stands, else a range of the open data file.
bool TypedLinkText(FilePreviewState *s, const char *text) {
    if (std::strchr(text, '!')) {
        std::snprintf(s->link_text, sizeof s->link_text, "%s", text);
        return true;
    }
    uint32_t size = sizeof s->link_text;
    if (!s->file || chDataFileLinkText(s->file, text, s->link_text, &size) != 0) {
        chErrorDrop(0);
        s->link_text[0] = 0;
        return false;
    }
    return true;
}

void Link(FilePreviewState *s, uint32_t item, const char *text) {
    if (ChtLinkList *links = Links(s); links && text && text[0])
        if (!chLinkAdd(links, item, text, CHT_LINK_FORMAT_CHART, CHT_LINK_AUTOMATIC, chLinkForward))
            chErrorDrop(0);
}

} // namespace

int32_t fv_assign_member(FilePreviewState *s, const CellRange &range, const char *text, uint32_t item,
                         int32_t point_limit) {
    if (!s || !s->working_sheet)
        return 0;
    Unlink(s, item, true);
    int32_t point = 0;
    for (uint32_t plane = range.first_sheet; plane <= range.last_sheet && plane < CHT_FP_PLANES; ++plane) {
        ChtDataSheet *preview = s->planes[plane].sheet;
        for (uint32_t column = range.first_column; column <= range.last_column; ++column)
            for (uint32_t row = range.first_row; row <= range.last_row && point < point_limit; ++row) {
                char cell[CHT_FP_TEXT_CHARS] = "";
                if (preview)
                    chSheetGetGridText(preview, uint16_t(column + 1), uint16_t(row + 1), cell, sizeof cell);
                chSheetSetCellText(s->working_sheet, item, uint32_t(++point), cell, 1);
            }
    }
    if (text)
        Link(s, item, text);
    else if (RangeLinkText(s, range))
        Link(s, item, s->link_text);
    return point > 0 ? 1 : 0;
}

void fv_assign_group(FilePreviewState *s, ChtGridPoint a, ChtGridPoint b, const char *text, uint32_t group,
                     int32_t orientation, uint32_t first, uint32_t step, int32_t count, int32_t point_limit) {
    if (!s || !s->working_sheet)
        return;
    fv_order_corners(&a, &b);
    const bool complete = Complete(a);
    Unlink(s, group, false);
    bool linked = false;
    if (text && text[0])
        linked = TypedLinkText(s, text);
    else if (complete)
        linked = RangeLinkText(s, fv_range_record(s, a, b));
    if (complete && linked)
        Link(s, group, s->link_text);
    int32_t k = 0;
    if (complete) {
        const CellRange whole = fv_range_record(s, a, b);
        const int32_t members =
            orientation == 0 ? whole.last_row - whole.first_row + 1 : whole.last_column - whole.first_column + 1;
        for (; k < count && k < members; ++k) {
            CellRange part = whole;
            if (orientation == 0)
                part.first_row = part.last_row = uint16_t(whole.first_row + k);
            else
                part.first_column = part.last_column = uint16_t(whole.first_column + k);
            fv_assign_member(s, part, nullptr, first + uint32_t(k) * step, point_limit);
        }
    }
    for (; k < count; ++k)
        Unlink(s, first + uint32_t(k) * step, true);
}
