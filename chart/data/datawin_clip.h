// The chart's clipboard layer (registered formats, nested opening, taking
// ownership, reading a format, the private range of formats) and the data
// window's cut, copy, paste and clear of blocks of cells.
#pragma once

#include <cstdint>

#include "chart/data/datawin_state.h"
#include "chart/data/number_text.h"

constexpr uint32_t CHT_STR_CLIP_EMPTY_FAILED = 1103;
constexpr uint32_t CHT_STR_CLIP_OPEN_FAILED = 1104;
constexpr uint32_t CHT_STR_CLIP_READ_FAILED = 1107;
constexpr UINT CHT_CLIP_BLOCK_FORMAT = 515;
constexpr UINT CHT_CLIP_PRIVATE_FIRST = 512;
constexpr UINT CHT_CLIP_PRIVATE_LAST = 767;

// The clipboard operations of the data window.
enum ChtClipOp : int32_t {
    CHT_CLIP_CUT = 1,
    CHT_CLIP_COPY = 2,
    CHT_CLIP_PASTE = 3,
    CHT_CLIP_CLEAR = 6,
};

// Kinds of a block.
enum ChtBlockKind : int32_t {
    CHT_BLOCK_KIND_CELLS = 0,
    CHT_BLOCK_KIND_COLUMNS = 1,
    CHT_BLOCK_KIND_ROWS = 2,
    CHT_BLOCK_KIND_SHEET = 3,
};

// A block of cells as texts: grid column n (from 1) holds the block's n-th
// column, grid row m (from 0) its m-th row; the range's ends are exclusive.
struct ChtSheetBlock {
    ChtSheetRange range;
    int32_t kind;
    int32_t owns_sheet;
};

typedef void (*ChtClipFreeFn)(void *owner, HANDLE data, UINT format);
typedef HGLOBAL (*ChtClipRenderFn)(void *owner, UINT format);

// The registered number of format name index (0 "Link", 1 "ObjectLink").
UINT dw_clip_format(int32_t index);
// Nested opening: 0, or 1104 (queued) when the clipboard cannot be opened;
// every call is paired with dw_clip_close.
int32_t dw_clip_open();
int32_t dw_clip_close();
// The clipboard's open count (never below 0).
int32_t dw_clip_open_count();
int32_t dw_clip_take(void *owner, ChtClipFreeFn free_fn, ChtClipRenderFn render_fn);
HANDLE dw_clip_get(UINT format);
bool dw_clip_available(UINT format);
// Files data (a global memory block, given to the engine's free function
// when it goes) under a private format 512-518 of the clipboard the engine
// has taken; false, keeping nothing, when it cannot.
bool dw_clip_private_put(UINT format, HANDLE data);
// The data filed under a private format while the clipboard (open) still
// holds it; data the clipboard has let go of are freed here.
HANDLE dw_clip_private_get(UINT format);
void *dw_clip_lock(HANDLE handle);

// Cut, copy, paste or clear of the current request's selection; 0, or the
// error's number (-1 for unreadable text).
int32_t dw_clipboard_command(int32_t op);
// The page a sheet cell is stored through: the column or row headings for
// the names, the cells for the values, 0 for the corner.
int32_t dw_store_page(ChtViewCell cell);
void dw_order_selection(ChtDataWindowState *state);
// A sheet window's request (1 cut, 2 copy, 3 paste, 6 clear) for the data
// window whose grid keeps data_word (its state's slot): the command's
// result; 0 and nothing done for another word, request or window.
int32_t chSheetWindowRequest(LONG data_word, int32_t request);
// Stores a block (none clears) from a sheet cell over size cells.
void dw_store_block(ChtDataWindowState *state, ChtSheetBlock *block, ChtViewCell target, ChtViewCell size);
HGLOBAL dw_block_render(void *block, UINT format);
void dw_block_free(void *owner, HANDLE data, UINT format);
// A block's private form (filed under format 515): a 32-bit byte count of
// the whole form, the 32-bit kind, 16-bit column and row counts, then each
// cell column by column, top to bottom, as a length byte and its bytes.
HGLOBAL dw_block_to_private(const ChtSheetBlock *block);
// A block read back from a private form of at most bytes bytes; null when
// the form does not fit in them or is not one.
ChtSheetBlock *dw_block_from_private(const void *data, size_t bytes);
// A block read from clipboard text of at most bytes bytes (the rest of a
// longer block is not looked at); null when no sheet can be made.
ChtSheetBlock *dw_block_from_text(const char *text, size_t bytes);
void dw_block_release(ChtSheetBlock *block);
