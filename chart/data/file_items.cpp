// Chart items from a data file (file_items.h).
#include "chart/data/file_items.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/object_types.h"
#include "chart/core/upper_hooks.h"
#include "chart/data/chart_links.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_state.h"
#include "chart/data/error_queue.h"
#include "chart/data/link_manager.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/paint.h"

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

namespace {

constexpr int kKindList = 1132, kMemberList = 1133, kGrid = 1167, kChartPreview = 1168;
constexpr uint32_t kSeriesMembers = 31, kAllSeriesString = 4000;
// Members of each kind in the member list.
constexpr int32_t kMembers[] = {31, 31, 4, 2, 1, 2, 2, 4, 31};
constexpr uint32_t kAllSeries = 0x3FFFFFFF;

bool SheetColumns(const FilePreviewState *s) {
    return s->working_sheet && chSheetQuery(s->working_sheet, CHT_SQ_BIT0) != 0;
}

// The request's flag word changed unless the dialog's sign bit says not.
void RequestFlags(FilePreviewState *s, uint32_t clear, uint32_t set) {
    if (!s->request || (s->flags & 0x80000000u))
        return;
    s->request->flags = (s->request->flags & ~clear) | set;
}

// The orientation of names and titles: each row a member for one column
// spanning rows, each column for one row spanning columns, else the
// sheet's (each column while the series run in columns).
int32_t MemberOrientation(const FilePreviewState *s, bool labels) {
    ChtGridPoint a = s->anchor, b = s->end;
    fv_order_corners(&a, &b);
    if (a.column == b.column && a.row < b.row)
        return labels ? 1 : 0;
    if (a.row == b.row && a.column < b.column)
        return labels ? 0 : 1;
    return SheetColumns(s) ? 1 : 0;
}

void TellGrid(HWND dialog, const FilePreviewState *s, UINT mark) {
    if (s->reference[0])
        SendDlgItemMessageA(dialog, kGrid, mark, 0, 0);
}

// The typed reference as a link text, or null when none is typed.
const char *Reference(FilePreviewState *s) {
    return s->reference[0] && TypedLinkText(s, s->reference) ? s->link_text : nullptr;
}

void AssignTexts(FilePreviewState *s, int32_t member, uint32_t first_item, uint32_t flag) {
    ChtGridPoint a = s->anchor, b = s->end;
    fv_order_corners(&a, &b);
    if (member == 0) {
        fv_assign_cell(s, a, Reference(s), first_item);
        RequestFlags(s, flag, 0);
    } else if (member == 1) {
        fv_assign_cell(s, a, Reference(s), first_item + 1);
    }
}

} // namespace

int32_t fv_assign_cell(FilePreviewState *s, ChtGridPoint cell, const char *text, uint32_t item) {
    if (!s || !s->working_sheet || !Complete(cell))
        return 0;
    Unlink(s, item, true);
    char value[CHT_FP_TEXT_CHARS] = "";
    const FilePreviewPlane *plane = cell.plane <= CHT_FP_PLANES ? &s->planes[cell.plane - 1] : nullptr;
    if (plane && plane->sheet && cell.column <= 0xFFFF && cell.row <= 0xFFFF)
        chSheetGetGridText(plane->sheet, uint16_t(cell.column), uint16_t(cell.row), value, sizeof value);
    const bool name = item >= 121 && item <= 150;
    chSheetSetCellText(s->working_sheet, item, name ? 0 : 1, value, 1);
    if (text)
        Link(s, item, text);
    else if (RangeLinkText(s, fv_range_record(s, cell, cell)))
        Link(s, item, s->link_text);
    return 1;
}

void fv_clear_items(FilePreviewState *s, uint32_t first, uint32_t step, int32_t count) {
    if (!s || !s->working_sheet)
        return;
    for (int32_t k = 0; k < count; ++k)
        chSheetClearSeriesCells(s->working_sheet, first + uint32_t(k) * step);
}

void fv_assign(HWND dialog, FilePreviewState *s) {
    const LRESULT kind = SendDlgItemMessageA(dialog, kKindList, CB_GETCURSEL, 0, 0);
    const LRESULT chosen = SendDlgItemMessageA(dialog, kMemberList, LB_GETCURSEL, 0, 0);
    fv_assign_kind(dialog, s, int32_t(kind), chosen < 0 ? 0 : int32_t(chosen));
}

void fv_assign_kind(HWND dialog, FilePreviewState *s, int32_t kind, int32_t member) {
    if (!s || !s->working_sheet)
        return;
    ChtGridPoint a = s->anchor, b = s->end;
    fv_order_corners(&a, &b);
    const int32_t columns = SheetColumns(s) ? 1 : 0;
    switch (kind) {
    case 0: // series data
    case 8: // second series data
    {
        const uint32_t group = kind == 0 ? 226 : 219, base = kind == 0 ? 0 : 30;
        if (member == 0) {
            if (kind == 0) {
                fv_mark_range(s, 2);
                TellGrid(dialog, s, CHT_FP_MARK_3);
            } else if (s->request) {
                s->request->series_reset_mask = 0;
                s->request->series_changed_mask = kAllSeries;
            }
            fv_assign_group(s, a, b, nullptr, group, columns, base + 1, 1, 30, CHT_FP_ROW_LIMIT);
        } else {
            Unlink(s, group, false);
            if (const char *text = Reference(s)) {
                fv_assign_member(s, fv_selection_range(s), text, base + uint32_t(member), CHT_FP_ROW_LIMIT);
                if (kind == 8 && s->request) {
                    s->request->series_reset_mask &= ~(1u << (member - 1));
                    s->request->series_changed_mask |= 1u << (member - 1);
                }
            } else {
                Unlink(s, base + uint32_t(member), true);
            }
        }
        break;
    }
    case 1: // series names
        if (member == 0) {
            fv_mark_range(s, 0);
            TellGrid(dialog, s, CHT_FP_MARK_1);
            fv_assign_group(s, a, b, nullptr, 224, MemberOrientation(s, false), 121, 1, 30, 1);
            RequestFlags(s, 1u << 10, 1u << 26);
        } else {
            const uint32_t item = 120 + uint32_t(member);
            Unlink(s, 224, false);
            Unlink(s, item, true);
            const char *text = Reference(s);
            RequestFlags(s, 1u << 10, 0);
            if (Complete(a))
                fv_assign_cell(s, a, text, item);
            else if (text)
                Link(s, item, text);
        }
        break;
    case 2: // title lines 211-213
        fv_mark_range(s, 3);
        if (member == 0) {
            TellGrid(dialog, s, CHT_FP_MARK_4);
            fv_assign_group(s, a, b, nullptr, 223, MemberOrientation(s, false), 211, 1, 3, 1);
        } else if (member <= 3) {
            Unlink(s, 223, false);
            fv_assign_cell(s, a, Reference(s), 210 + uint32_t(member));
        }
        RequestFlags(s, 1u << 8, 0);
        break;
    case 3:
        AssignTexts(s, member, 231, 0x1000);
        break;
    case 4: // category labels
        fv_mark_range(s, 1);
        TellGrid(dialog, s, CHT_FP_MARK_2);
        fv_assign_group(s, a, b, nullptr, 225, MemberOrientation(s, true), 233, 1, 1, CHT_FP_ROW_LIMIT);
        RequestFlags(s, 1u << 11, 1u << 27);
        break;
    case 5:
        AssignTexts(s, member, 235, 0x2000);
        break;
    case 6:
        AssignTexts(s, member, 239, 0x4000);
        break;
    case 7: { // text lines 214-216
        if (!Complete(a) || !Complete(b))
            break;
        if (s->request && !(s->flags & 0x80000000u)) {
            RequestFlags(s, 1u << 9, 1u << 20);
            // Text lines show in the note.
            if (const auto show = chUpperHooks().set_visible)
                show(1, reinterpret_cast<intptr_t>(s->request->chart), ChtObjNote, 0, 0);
        }
        uint32_t item = member == 0 ? 214 : 213 + uint32_t(member);
        const uint32_t last = member == 0 ? 216 : item;
        for (int32_t plane = a.plane; plane <= b.plane && item <= last; ++plane)
            for (int32_t column = a.column; column <= b.column && item <= last; ++column)
                for (int32_t row = a.row; row <= b.row && item <= last; ++row)
                    fv_assign_cell(s, ChtGridPoint{column, row, plane}, nullptr, item++);
        break;
    }
    default:
        break;
    }
}

void fv_fill_kind_list(HWND dialog, FilePreviewState *s) {
    SendDlgItemMessageA(dialog, kKindList, CB_RESETCONTENT, 0, 0);
    for (uint16_t kind : CHT_FV_KINDS) {
        char text[CHT_FP_TEXT_CHARS] = "";
        chLoadResString(kind, text, sizeof text);
        SendDlgItemMessageA(dialog, kKindList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendDlgItemMessageA(dialog, kKindList, CB_SETCURSEL, 0, 0);
    fv_fill_member_list(dialog, s, 0);
}

void fv_fill_member_list(HWND dialog, FilePreviewState *, int32_t kind_index) {
    SendDlgItemMessageA(dialog, kMemberList, LB_RESETCONTENT, 0, 0);
    if (kind_index < 0 || kind_index >= int32_t(sizeof kMembers / sizeof kMembers[0]))
        return;
    const bool series = kMembers[kind_index] == int32_t(kSeriesMembers);
    const uint32_t first = series ? kAllSeriesString : uint32_t(CHT_FV_KINDS[kind_index]) + 1;
    for (int32_t k = 0; k < kMembers[kind_index]; ++k) {
        char text[CHT_FP_TEXT_CHARS] = "";
        chLoadResString(first + uint32_t(k), text, sizeof text);
        SendDlgItemMessageA(dialog, kMemberList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendDlgItemMessageA(dialog, kMemberList, LB_SETCURSEL, 0, 0);
}

void fv_draw_line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void fv_invalidate_grid(HWND dialog) { InvalidateRect(GetDlgItem(dialog, kGrid), nullptr, TRUE); }
void fv_invalidate_second(HWND dialog) { InvalidateRect(GetDlgItem(dialog, kChartPreview), nullptr, TRUE); }
