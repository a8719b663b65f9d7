// The chart's clipboard layer and the data window's clipboard commands.
#include "chart/data/datawin_clip.h"

#include <cstring>
#include <new>
#include <string>

#include "chart/core/engine.h"
#include "chart/core/unicode.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_edit.h"
#include "chart/data/datawin_grid.h"
#include "chart/data/datawin_keys.h"
#include "chart/data/datawin_pages.h"
#include "chart/data/datawin_paint.h"
#include "chart/data/error_queue.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"

namespace {

// Mode bits set while a paste prepares its target.
constexpr uint32_t kPreparingRows = 1u << 25;
constexpr uint32_t kPreparingColumns = 1u << 26;
constexpr int kPrivateSlots = 7; // formats 512-518
// The private form of a block: byte count, kind, columns, rows; then cells.
constexpr size_t kPrivateHeader = 12;
constexpr size_t kPrivateCellText = 255;

struct ClipState {
    UINT formats[2];
    int32_t open_count;
    bool owner;
    void *owner_value;
    ChtClipFreeFn free_fn;
    ChtClipRenderFn render_fn;
    HANDLE private_data[kPrivateSlots];
};

ClipState &Clip() {
    static ClipState state{};
    return state;
}

bool PrivateSlot(UINT format) {
    return format >= CHT_CLIP_PRIVATE_FIRST && format < CHT_CLIP_PRIVATE_FIRST + kPrivateSlots;
}

// Gives the data filed under a private format to the free function of
// the taking that filed it.
void ReleasePrivate(UINT format) {
    ClipState &c = Clip();
    HANDLE &data = c.private_data[format - CHT_CLIP_PRIVATE_FIRST];
    if (!data)
        return;
    const HANDLE gone = data;
    data = HANDLE();
    if (c.free_fn)
        c.free_fn(c.owner_value, gone, format);
    else
        GlobalFree(HGLOBAL::FromValue(gone.Value()));
}

void ReleaseAllPrivate() {
    for (int i = 0; i < kPrivateSlots; ++i)
        ReleasePrivate(CHT_CLIP_PRIVATE_FIRST + UINT(i));
}

bool SingleCell(const ChtDataWindowState *state) { return state->selection_columns == 1 && state->selection_rows == 1; }

ChtSheetBlock *NewBlock(int32_t columns, int32_t rows, int32_t kind) {
    void *memory = chMEM_ALLOC(sizeof(ChtSheetBlock));
    if (!memory)
        return nullptr;
    auto *block = new (memory) ChtSheetBlock{};
    if (!chSheetCreate(&block->range.sheet)) {
        chMEM_FREE(memory);
        return nullptr;
    }
    block->range.first_column = 1;
    block->range.first_row = 0;
    block->range.end_column = uint16_t(columns + 1);
    block->range.end_row = uint16_t(rows);
    block->kind = kind;
    block->owns_sheet = 1;
    return block;
}

// The selection's cells copied into a new block as texts.
ChtSheetBlock *BlockOfSelection(ChtDataWindowState *state, int32_t kind) {
    const int32_t columns = state->selection_columns;
    const int32_t rows = state->selection_rows;
    if (columns < 1 || rows < 1 || columns >= int32_t(CHT_SHEET_MAX_INDEX) || rows >= int32_t(CHT_SHEET_MAX_INDEX))
        return nullptr;
    ChtSheetBlock *block = NewBlock(columns, rows, kind);
    if (!block)
        return nullptr;
    ChtDataSheet *sheet = state->request->sheet;
    char text[CHT_DW_CELL_TEXT];
    if (state->mode & CHT_DWM_LIST) {
        block->kind = CHT_BLOCK_KIND_CELLS;
        for (int32_t m = 0; m < rows; ++m) {
            text[0] = 0;
            chSheetGetCellText(sheet, dw_list_item(state->anchor.row + m), 0, text, sizeof text, 1);
            chSheetSetGridText(block->range.sheet, 1, uint16_t(m), text);
        }
        return block;
    }
    for (int32_t n = 0; n < columns; ++n)
        for (int32_t m = 0; m < rows; ++m) {
            const int32_t c = state->anchor.column + n;
            const int32_t r = state->anchor.row + m;
            text[0] = 0;
            if (!(c == 1 && r == 1))
                chSheetGetCellText(sheet, dw_cell_item(state, sheet, c, r), dw_cell_point(sheet, c, r), text,
                                   sizeof text, 1);
            chSheetSetGridText(block->range.sheet, uint16_t(n + 1), uint16_t(m), text);
        }
    return block;
}

// A block cell's text as UCS-2; false when the block has none there.
bool BlockText(const ChtSheetBlock *block, int32_t item, int32_t point, uint16_t *out, uint32_t bytes) {
    if (!block || item < 0 || point < 0 || item >= int32_t(CHT_SHEET_MAX_INDEX) ||
        point >= int32_t(CHT_SHEET_MAX_INDEX))
        return false;
    char text[CHT_DW_CELL_TEXT * 2];
    if (!chSheetGetGridText(block->range.sheet, uint16_t(item), uint16_t(point), text, sizeof text))
        return false;
    chAnsiToUni(out, bytes, text);
    return true;
}

void PrepareTarget(ChtDataWindowState *state, const ChtSheetBlock *block) {
    ChtViewCell cursor = dw_cursor_sheet_cell(state);
    if (block->kind == CHT_BLOCK_KIND_ROWS) {
        state->mode |= kPreparingRows;
        dw_store_block(state, nullptr, cursor, ChtViewCell{state->column_limit + 1, state->selection_rows});
        state->mode &= ~kPreparingRows;
    } else if (block->kind == CHT_BLOCK_KIND_COLUMNS && cursor.row <= 1) {
        for (int32_t c = state->anchor.column; c <= state->end.column; ++c) {
            if (dw_cell_link(state, CHT_PAGE_CORNER, ChtViewCell{c, 1}))
                continue;
            state->mode |= kPreparingColumns;
            dw_store_block(state, nullptr, ChtViewCell{c, 1}, ChtViewCell{1, 1});
            state->mode &= ~kPreparingColumns;
        }
    }
}

} // namespace

UINT dw_clip_format(int32_t index) {
    static const char *const kNames[] = {"Link", "ObjectLink"};
    if (index < 0 || index > 1)
        return 0;
    UINT &format = Clip().formats[index];
    if (!format)
        format = RegisterClipboardFormatA(kNames[index]);
    return format;
}

int32_t dw_clip_open() {
    ClipState &c = Clip();
    if (c.open_count++ == 0 && !OpenClipboard(dw_globals().dialog))
        return chErrorQueue(0, uint16_t(CHT_STR_CLIP_OPEN_FAILED));
    return 0;
}

int32_t dw_clip_close() {
    ClipState &c = Clip();
    if (c.open_count == 0)
        return 0;
    if (--c.open_count == 0)
        CloseClipboard();
    return 0;
}

int32_t dw_clip_open_count() { return Clip().open_count; }

int32_t dw_clip_take(void *owner, ChtClipFreeFn free_fn, ChtClipRenderFn render_fn) {
    if (!EmptyClipboard())
        return chErrorQueue(0, uint16_t(CHT_STR_CLIP_EMPTY_FAILED));
    // What the engine filed before went with the emptying.
    ReleaseAllPrivate();
    ClipState &c = Clip();
    c.owner_value = owner;
    c.free_fn = free_fn;
    c.render_fn = render_fn;
    c.owner = true;
    return 0;
}

HANDLE dw_clip_get(UINT format) {
    HANDLE handle = GetClipboardData(format);
    if (!handle)
        chErrorQueue(0, uint16_t(CHT_STR_CLIP_READ_FAILED));
    return handle;
}

bool dw_clip_available(UINT format) {
    const ClipState &c = Clip();
    if (c.owner && format >= CHT_CLIP_PRIVATE_FIRST && format <= CHT_CLIP_PRIVATE_LAST)
        return PrivateSlot(format) && c.private_data[format - CHT_CLIP_PRIVATE_FIRST];
    return IsClipboardFormatAvailable(format) != FALSE;
}

bool dw_clip_private_put(UINT format, HANDLE data) {
    ClipState &c = Clip();
    if (!c.owner || !PrivateSlot(format) || !data || !SetClipboardData(format, data))
        return false;
    ReleasePrivate(format);
    c.private_data[format - CHT_CLIP_PRIVATE_FIRST] = data;
    return true;
}

HANDLE dw_clip_private_get(UINT format) {
    if (!PrivateSlot(format))
        return HANDLE();
    ClipState &c = Clip();
    const HANDLE data = c.private_data[format - CHT_CLIP_PRIVATE_FIRST];
    if (!data)
        return HANDLE();
    // Someone else emptied the clipboard since: the engine no longer owns
    // it, and what it filed is its own to free.
    if (!c.owner || GetClipboardData(format) != data) {
        ReleaseAllPrivate();
        c.owner = false;
        return HANDLE();
    }
    return data;
}

void *dw_clip_lock(HANDLE handle) { return handle ? GlobalLock(HGLOBAL::FromValue(handle.Value())) : nullptr; }

HGLOBAL dw_block_render(void *owner, UINT format) {
    auto *block = static_cast<ChtSheetBlock *>(owner);
    if (!block || format != CF_TEXT)
        return HGLOBAL();
    return HGLOBAL::FromValue(chSheetRangeToText(&block->range));
}

void dw_block_release(ChtSheetBlock *block) {
    if (!block)
        return;
    if (block->owns_sheet && block->range.sheet)
        chSheetRelease(block->range.sheet);
    block->~ChtSheetBlock();
    chMEM_FREE(block);
}

void dw_block_free(void *, HANDLE data, UINT format) {
    if (format == CHT_CLIP_BLOCK_FORMAT && data)
        GlobalFree(HGLOBAL::FromValue(data.Value()));
}

HGLOBAL dw_block_to_private(const ChtSheetBlock *block) {
    if (!block || !block->range.sheet)
        return HGLOBAL();
    const int32_t columns = int32_t(block->range.end_column) - int32_t(block->range.first_column);
    const int32_t rows = int32_t(block->range.end_row) - int32_t(block->range.first_row);
    if (columns < 1 || rows < 1)
        return HGLOBAL();
    std::string form(kPrivateHeader, '\0');
    char text[CHT_DW_CELL_TEXT * 2];
    for (int32_t n = 0; n < columns; ++n)
        for (int32_t m = 0; m < rows; ++m) {
            text[0] = 0;
            chSheetGetGridText(block->range.sheet, uint16_t(block->range.first_column + n),
                               uint16_t(block->range.first_row + m), text, sizeof text);
            const size_t length = strnlen(text, kPrivateCellText);
            form += char(uint8_t(length));
            form.append(text, length);
        }
    if (form.size() > UINT32_MAX)
        return HGLOBAL();
    const uint32_t bytes = uint32_t(form.size());
    const int32_t kind = block->kind;
    const uint16_t counts[2] = {uint16_t(columns), uint16_t(rows)};
    std::memcpy(&form[0], &bytes, 4);
    std::memcpy(&form[4], &kind, 4);
    std::memcpy(&form[8], counts, 4);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, form.size());
    void *p = memory ? GlobalLock(memory) : nullptr;
    if (!p) {
        if (memory)
            GlobalFree(memory);
        return HGLOBAL();
    }
    std::memcpy(p, form.data(), form.size());
    GlobalUnlock(memory);
    return memory;
}

ChtSheetBlock *dw_block_from_private(const void *data, size_t bytes) {
    const auto *p = static_cast<const uint8_t *>(data);
    if (!p || bytes < kPrivateHeader)
        return nullptr;
    uint32_t total;
    int32_t kind;
    uint16_t counts[2];
    std::memcpy(&total, p, 4);
    std::memcpy(&kind, p + 4, 4);
    std::memcpy(counts, p + 8, 4);
    const int32_t columns = counts[0], rows = counts[1];
    // The form's own count must lie within the memory it came in.
    if (total < kPrivateHeader || total > bytes || kind < CHT_BLOCK_KIND_CELLS || kind > CHT_BLOCK_KIND_SHEET ||
        columns < 1 || rows < 1 || columns >= int32_t(CHT_SHEET_MAX_INDEX) - 1 || rows >= int32_t(CHT_SHEET_MAX_INDEX))
        return nullptr;
    ChtSheetBlock *block = NewBlock(columns, rows, kind);
    if (!block)
        return nullptr;
    size_t at = kPrivateHeader;
    char text[kPrivateCellText + 1];
    for (int32_t n = 0; n < columns; ++n)
        for (int32_t m = 0; m < rows; ++m) {
            if (at >= total) {
                dw_block_release(block);
                return nullptr;
            }
            const size_t length = p[at++];
            if (length > total - at) {
                dw_block_release(block);
                return nullptr;
            }
            std::memcpy(text, p + at, length);
            text[length] = 0;
            at += length;
            if (text[0])
                chSheetSetGridText(block->range.sheet, uint16_t(n + 1), uint16_t(m), text);
        }
    return block;
}

ChtSheetBlock *dw_block_from_text(const char *text, size_t bytes) {
    // The text ends at its terminator or at the end of its memory block.
    const std::string bounded(text, text ? strnlen(text, bytes) : 0);
    void *memory = chMEM_ALLOC(sizeof(ChtSheetBlock));
    if (!memory)
        return nullptr;
    auto *block = new (memory) ChtSheetBlock{};
    if (chTextToSheet(bounded.c_str(), &block->range) != 0 || !block->range.sheet) {
        block->~ChtSheetBlock();
        chMEM_FREE(memory);
        return nullptr;
    }
    block->kind = CHT_BLOCK_KIND_CELLS;
    block->owns_sheet = 1;
    return block;
}

int32_t dw_store_page(ChtViewCell cell) {
    if (cell.column <= 1 && cell.row <= 1)
        return 0;
    if (cell.row <= 1)
        return CHT_PAGE_COLUMNS;
    if (cell.column == 1)
        return CHT_PAGE_ROWS;
    return CHT_PAGE_CELLS;
}

void dw_order_selection(ChtDataWindowState *state) {
    if (SingleCell(state)) {
        ChtViewCell cell = dw_cursor_sheet_cell(state);
        state->anchor = state->end = ChtGridCell{cell.column, cell.row, 0};
        return;
    }
    if (state->end.column < state->anchor.column) {
        state->selection_columns = state->anchor.column - state->end.column + 1;
        std::swap(state->anchor.column, state->end.column);
    }
    if (state->end.row < state->anchor.row) {
        state->selection_rows = state->anchor.row - state->end.row + 1;
        std::swap(state->anchor.row, state->end.row);
    }
}

void dw_store_block(ChtDataWindowState *state, ChtSheetBlock *block, ChtViewCell target, ChtViewCell size) {
    uint16_t text[CHT_DW_CELL_TEXT];
    auto text_at = [&](int32_t item, int32_t point) -> const uint16_t * {
        if (!block)
            return nullptr;
        return BlockText(block, item, point, text, sizeof text) ? text : nullptr;
    };
    const int32_t first_item = block ? block->range.first_column : 1;
    const int32_t first_point = block ? block->range.first_row : 0;
    if (state->mode & CHT_DWM_LIST) {
        state->mode |= CHT_DWM_BULK_STORE;
        dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, false);
        if (block)
            block->kind = CHT_BLOCK_KIND_CELLS;
        for (int32_t m = 0; m < size.row && target.row + m < state->list_rows; ++m)
            dw_store_cell(state, CHT_PAGE_LIST, ChtViewCell{0, target.row + m}, text_at(first_item, first_point + m),
                          nullptr);
        dw_clear_marks(state, true, false);
        dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, true);
        state->mode &= ~CHT_DWM_BULK_STORE;
        return;
    }
    if (!dw_check_links(state, target, size))
        return;
    state->mode |= CHT_DWM_BULK_STORE;
    int32_t columns = size.column;
    if (target.column + columns - 1 > state->column_limit + 1)
        columns = state->column_limit + 1 - target.column + 1;
    bool stored[6] = {};
    for (int32_t n = 0; n < columns; ++n)
        for (int32_t m = 0; m < size.row; ++m) {
            const ChtViewCell cell{target.column + n, target.row + m};
            // Rows past the sheet's limit are dropped.
            if (cell.row > state->row_limit + 1 || cell.column >= int32_t(CHT_SHEET_MAX_INDEX) ||
                cell.row >= int32_t(CHT_SHEET_MAX_INDEX))
                continue;
            const int32_t page = dw_store_page(cell);
            if (!page)
                continue;
            dw_store_cell(state, page, cell, text_at(first_item + n, first_point + m), nullptr);
            stored[page] = true;
        }
    if (!(state->mode & (kPreparingRows | kPreparingColumns))) {
        dw_clear_marks(state, true, false);
        for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_CELLS; ++page)
            if (stored[page] && state->children[page])
                UpdateWindow(state->children[page]);
        dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, true);
    }
    state->mode &= ~CHT_DWM_BULK_STORE;
}

int32_t chSheetWindowRequest(LONG data_word, int32_t request) {
    if (request != CHT_CLIP_CUT && request != CHT_CLIP_COPY && request != CHT_CLIP_PASTE && request != CHT_CLIP_CLEAR)
        return 0;
    // Only the running window takes the request: its state is the current
    // request's.
    ChtDataWindowState *state = dw_slot_state(data_word);
    const ChtDataRequest *current = dw_current_request();
    if (!state || !current || current->state != state)
        return 0;
    return dw_clipboard_command(request);
}

int32_t dw_clipboard_command(int32_t op) {
    ChtDataRequest *request = dw_current_request();
    ChtDataWindowState *state = request ? request->state : nullptr;
    if (!state || !request->sheet)
        return 0;
    HCURSOR cursor = GetCursor();
    const bool list = (state->mode & CHT_DWM_LIST) != 0;
    state->mode &= ~CHT_DWM_EXTEND;
    dw_order_selection(state);
    if (op != CHT_CLIP_PASTE && !list)
        dw_normalise_selection(state);
    const int32_t kind = (state->mode & CHT_DWM_WHOLE_ROW)      ? CHT_BLOCK_KIND_ROWS
                         : (state->mode & CHT_DWM_WHOLE_COLUMN) ? CHT_BLOCK_KIND_COLUMNS
                         : (state->mode & CHT_DWM_WHOLE_SHEET)  ? CHT_BLOCK_KIND_SHEET
                                                                : CHT_BLOCK_KIND_CELLS;
    if ((op == CHT_CLIP_CUT || op == CHT_CLIP_CLEAR) && state->children[CHT_PAGE_CELLS])
        InvalidateRect(state->children[CHT_PAGE_CELLS], nullptr, TRUE);
    dw_clear_marks(state, false, true);
    const bool wide = state->selection_columns >= 2 || state->selection_rows >= 2;
    if (wide) {
        SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
        SetCapture(state->grid);
    }
    auto restore = [&] {
        SetCursor(cursor);
        if (wide)
            ReleaseCapture();
    };
    const ChtViewCell top_left{state->anchor.column, state->anchor.row};
    const ChtViewCell size{state->selection_columns, state->selection_rows};
    if (op != CHT_CLIP_CLEAR) {
        if (int32_t error = dw_clip_open()) {
            dw_clip_close();
            restore();
            return error;
        }
    }
    if (op == CHT_CLIP_CUT || op == CHT_CLIP_COPY) {
        ChtSheetBlock *block = BlockOfSelection(state, kind);
        if (block) {
            if (int32_t error = dw_clip_take(block, dw_block_free, dw_block_render)) {
                dw_block_release(block);
                dw_clip_close();
                restore();
                return error;
            }
            if (HGLOBAL text = dw_block_render(block, CF_TEXT))
                SetClipboardData(CF_TEXT, HANDLE::FromValue(text.Value()));
            // The block is filed in its private form too, which keeps its
            // kind and its texts as they are; the block itself goes.
            if (HGLOBAL form = dw_block_to_private(block))
                if (!dw_clip_private_put(CHT_CLIP_BLOCK_FORMAT, HANDLE::FromValue(form.Value())))
                    GlobalFree(form);
            dw_block_release(block);
            Clip().owner_value = nullptr;
        }
    } else if (op == CHT_CLIP_PASTE) {
        ChtSheetBlock *block = nullptr;
        if (HANDLE filed = dw_clip_private_get(CHT_CLIP_BLOCK_FORMAT)) {
            HGLOBAL memory = HGLOBAL::FromValue(filed.Value());
            if (const void *form = GlobalLock(memory))
                block = dw_block_from_private(form, GlobalSize(memory));
            GlobalUnlock(memory);
        }
        if (!block && dw_clip_available(CF_TEXT)) {
            HANDLE handle = dw_clip_get(CF_TEXT);
            if (!handle) {
                dw_clip_close();
                restore();
                return -1;
            }
            HGLOBAL memory = HGLOBAL::FromValue(handle.Value());
            const char *text = static_cast<const char *>(GlobalLock(memory));
            if (text)
                block = dw_block_from_text(text, GlobalSize(memory));
            GlobalUnlock(memory);
        }
        if (block) {
            const ChtViewCell block_size{block->range.end_column - block->range.first_column,
                                         block->range.end_row - block->range.first_row};
            if (block->kind != CHT_BLOCK_KIND_CELLS && !list)
                PrepareTarget(state, block);
            dw_store_block(state, block, top_left, block_size);
            dw_block_release(block);
        }
    }
    if (op == CHT_CLIP_CLEAR || op == CHT_CLIP_CUT) {
        dw_store_block(state, nullptr, top_left, size);
        if (request->notifier)
            request->notifier(request->chart, CHT_DN_CLEARED, nullptr);
    }
    int32_t result = 0;
    if (op != CHT_CLIP_CLEAR)
        result = dw_clip_close();
    dw_clear_marks(state, true, false);
    dw_collapse(state);
    restore();
    if (op != CHT_CLIP_COPY && request->notifier)
        request->notifier(request->chart, CHT_DN_CHANGED, nullptr);
    dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, false);
    if (state->grid)
        SetFocus(state->grid);
    dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, true);
    return result;
}
