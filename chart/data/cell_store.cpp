// The cell store (cell_store.h).
#include "chart/data/cell_store.h"

#include <cstring>
#include <new>
#include <unordered_map>

#include "chart/core/engine.h"

struct ChtBlockIndex {
    std::unordered_map<uint32_t, ChtCellBlock *> blocks;
};

namespace {

constexpr uint32_t kCopyBufferBytes = 1024;
constexpr uint32_t kTextHeaderBytes = 3; // marker and 16-bit length

uint16_t BaseOf(uint16_t v) { return uint16_t(v & ~uint16_t(CHT_BLOCK_SIDE - 1)); }
int CellIndex(uint16_t column, uint16_t row) {
    return (column % CHT_BLOCK_SIDE) * CHT_BLOCK_SIDE + (row % CHT_BLOCK_SIDE);
}

// (column, row) order of block bases.
bool After(const ChtCellBlock *block, uint16_t column, uint16_t row) {
    return block->base_column > column || (block->base_column == column && block->base_row > row);
}

bool IsEmpty(const ChtCellValue &v) { return v.type == CHT_CELL_EMPTY || (v.type == CHT_CELL_TEXT && !v.text); }

uint16_t TextLength(const uint8_t *text) {
    uint16_t n;
    std::memcpy(&n, text + 1, sizeof n);
    return n;
}

void InitBlock(ChtCellBlock *block, uint16_t column, uint16_t row) {
    std::memset(static_cast<void *>(block), 0, sizeof *block);
    block->base_column = column;
    block->base_row = row;
    for (ChtCellValue &c : block->cells)
        c.type = CHT_CELL_EMPTY;
}

uint32_t Key(uint16_t base_column, uint16_t base_row) { return uint32_t(base_column) << 16 | base_row; }

ChtCellBlock *Indexed(ChtCellStore *store, uint16_t base_column, uint16_t base_row) {
    if (!store->index)
        return nullptr;
    auto it = store->index->blocks.find(Key(base_column, base_row));
    return it == store->index->blocks.end() ? nullptr : it->second;
}

void DropIndex(ChtCellStore *store) {
    delete store->index;
    store->index = nullptr;
}

void IndexBlock(ChtCellStore *store, ChtCellBlock *block) {
    if (!store->index)
        return;
    try {
        store->index->blocks[Key(block->base_column, block->base_row)] = block;
    } catch (...) {
        DropIndex(store); // out of memory: lookups walk the chain from now on
    }
}

void UnindexBlock(ChtCellStore *store, const ChtCellBlock *block) {
    if (store->index)
        store->index->blocks.erase(Key(block->base_column, block->base_row));
}

ChtCellBlock *Lookup(ChtCellStore *store, uint16_t column, uint16_t row) {
    const uint16_t bc = BaseOf(column), br = BaseOf(row);
    ChtCellBlock *found = store->last_found;
    if (found && found->base_column == bc && found->base_row == br)
        return found;
    if (ChtCellBlock *exact = Indexed(store, bc, br)) {
        store->last_found = exact;
        return exact;
    }
    // The block at or before the target. A target behind the cache is
    // found by walking back from it (the first block, base (0, 0), is never
    // after a target), which ends where a walk from the start would.
    ChtCellBlock *walk = found ? found : store->first;
    while (After(walk, bc, br) && walk->previous)
        walk = walk->previous;
    while (walk->next && !After(walk->next, bc, br))
        walk = walk->next;
    store->last_found = walk;
    return walk;
}

void RescanHighs(ChtCellBlock *block) {
    block->high_column = 0;
    block->high_row = 0;
    for (int i = 0; i < CHT_BLOCK_CELLS; ++i) {
        if (IsEmpty(block->cells[i]))
            continue;
        const uint16_t c = uint16_t(i / CHT_BLOCK_SIDE), r = uint16_t(i % CHT_BLOCK_SIDE);
        if (c > block->high_column)
            block->high_column = c;
        if (r > block->high_row)
            block->high_row = r;
    }
}

// Empties one cell; true when the block survives.
bool EmptyCell(ChtCellStore *store, ChtCellBlock *block, int index) {
    ChtCellValue &cell = block->cells[index];
    if (!IsEmpty(cell))
        block->used -= 1;
    if (cell.text)
        chMEM_FREE(cell.text);
    cell = ChtCellValue{CHT_CELL_EMPTY, 0.0, nullptr};
    if (block->used > 0)
        return true;
    if (block->previous)
        block->previous->next = block->next;
    if (block->next)
        block->next->previous = block->previous;
    if (store->last_found == block)
        store->last_found = nullptr;
    if (store->walking == block)
        store->walking = store->first;
    if (store->row_extent_block == block)
        store->row_extent_block = store->first;
    if (store->column_extent_block == block)
        store->column_extent_block = store->first;
    UnindexBlock(store, block);
    chMEM_FREE(block);
    return false;
}

// Highest in-block column / row holding a non-empty cell, or -1.
int HighestColumn(const ChtCellBlock *b) {
    for (int c = CHT_BLOCK_SIDE - 1; c >= 0; --c)
        for (int r = 0; r < CHT_BLOCK_SIDE; ++r)
            if (!IsEmpty(b->cells[c * CHT_BLOCK_SIDE + r]))
                return c;
    return -1;
}
int HighestRow(const ChtCellBlock *b) {
    for (int r = CHT_BLOCK_SIDE - 1; r >= 0; --r)
        for (int c = 0; c < CHT_BLOCK_SIDE; ++c)
            if (!IsEmpty(b->cells[c * CHT_BLOCK_SIDE + r]))
                return r;
    return -1;
}

// The extents after (column, row) of block became non-empty: what a full
// recompute gives, since no extent falls when a cell is filled.
void RaiseExtents(ChtCellStore *store, ChtCellBlock *block, uint16_t column, uint16_t row) {
    if (uint32_t(column) + 1 > store->column_extent) {
        store->column_extent = uint16_t(column + 1);
        store->column_extent_block = block;
    }
    if (uint32_t(row) + 1 > store->row_extent) {
        store->row_extent = uint16_t(row + 1);
        store->row_extent_block = block;
    }
}

} // namespace

ChtCellStore *chCellStoreCreate(void) {
    auto *store = static_cast<ChtCellStore *>(chMEM_ALLOC(sizeof(ChtCellStore)));
    auto *first = static_cast<ChtCellBlock *>(chMEM_ALLOC(sizeof(ChtCellBlock)));
    if (!store || !first) {
        chMEM_FREE(store);
        chMEM_FREE(first);
        return nullptr;
    }
    InitBlock(first, 0, 0);
    first->used = 1;
    *store = ChtCellStore{first, first, first, first, first, 0, 0, new (std::nothrow) ChtBlockIndex};
    IndexBlock(store, first);
    return store;
}

int32_t chCellStoreClear(ChtCellStore *store) {
    if (!store)
        return 0;
    ChtCellBlock *block = store->first->next;
    while (block) {
        ChtCellBlock *next = block->next;
        for (ChtCellValue &c : block->cells)
            if (c.text)
                chMEM_FREE(c.text);
        chMEM_FREE(block);
        block = next;
    }
    ChtCellBlock *first = store->first;
    for (ChtCellValue &c : first->cells) {
        if (c.text)
            chMEM_FREE(c.text);
        c = ChtCellValue{CHT_CELL_EMPTY, 0.0, nullptr};
    }
    first->used = 1;
    first->high_column = first->high_row = 0;
    first->next = first->previous = nullptr;
    ChtBlockIndex *index = store->index;
    *store = ChtCellStore{first, first, first, first, first, 0, 0, index};
    if (index) {
        index->blocks.clear();
        IndexBlock(store, first);
    }
    return 1;
}

void chCellStoreDestroy(ChtCellStore *store) {
    if (!store)
        return;
    chCellStoreClear(store);
    DropIndex(store);
    chMEM_FREE(store->first);
    chMEM_FREE(store);
}

int32_t chCellStoreSetCell(ChtCellStore *store, uint16_t column, uint16_t row, const ChtCellValue *value,
                           uint32_t length, int32_t recompute) {
    if (!store || !value)
        return 0;
    // 1. The new contents.
    ChtCellValue contents = {CHT_CELL_EMPTY, 0.0, nullptr};
    if (value->type == CHT_CELL_NUMBER) {
        contents = {CHT_CELL_NUMBER, value->number, nullptr};
    } else if (value->type == CHT_CELL_TEXT && value->text) {
        if (length > UINT16_MAX)
            length = UINT16_MAX;
        auto *text = static_cast<uint8_t *>(chMEM_ALLOC(length + kTextHeaderBytes + 1));
        if (!text)
            return 0;
        text[0] = CHT_TEXT_MARKER;
        const uint16_t n = uint16_t(length);
        std::memcpy(text + 1, &n, sizeof n);
        std::memcpy(text + kTextHeaderBytes, value->text, length);
        contents = {CHT_CELL_TEXT, 0.0, text};
    }
    const bool new_empty = contents.type == CHT_CELL_EMPTY;

    // 2. The block.
    ChtCellBlock *block = Lookup(store, column, row);
    if (block->base_column != BaseOf(column) || block->base_row != BaseOf(row)) {
        if (new_empty)
            return 1;
        auto *fresh = static_cast<ChtCellBlock *>(chMEM_ALLOC(sizeof(ChtCellBlock)));
        if (!fresh) {
            chMEM_FREE(contents.text);
            return 0;
        }
        InitBlock(fresh, BaseOf(column), BaseOf(row));
        fresh->previous = block;
        fresh->next = block->next;
        if (block->next)
            block->next->previous = fresh;
        block->next = fresh;
        store->walking = fresh;
        store->last_found = fresh;
        IndexBlock(store, fresh);
        block = fresh;
    }

    // 3. The cell.
    const int index = CellIndex(column, row);
    ChtCellValue &cell = block->cells[index];
    const bool old_empty = IsEmpty(cell);
    const uint16_t in_column = column % CHT_BLOCK_SIDE, in_row = row % CHT_BLOCK_SIDE;
    if (!old_empty && new_empty) {
        if (EmptyCell(store, block, index) && (in_column >= block->high_column || in_row >= block->high_row))
            RescanHighs(block);
    } else if (!new_empty) {
        if (old_empty)
            block->used += 1;
        else if (cell.text)
            chMEM_FREE(cell.text);
        cell = contents;
        if (in_column > block->high_column)
            block->high_column = in_column;
        if (in_row > block->high_row)
            block->high_row = in_row;
    }
    if (recompute == 1 && old_empty != new_empty) {
        // A filled cell can only raise the extents: raise them in place
        // rather than walk the chain; an emptied one may lower them.
        if (new_empty)
            chCellStoreRecalcExtents(store);
        else
            RaiseExtents(store, block, column, row);
    }
    return 1;
}

uint32_t chCellStoreGetCell(ChtCellStore *store, uint16_t column, uint16_t row, ChtCellValue *out,
                            uint32_t buffer_size) {
    if (!out)
        return 0;
    uint8_t *buffer = out->text;
    out->type = CHT_CELL_EMPTY;
    if (store) {
        ChtCellBlock *block = Lookup(store, column, row);
        if (block->base_column == BaseOf(column) && block->base_row == BaseOf(row)) {
            const ChtCellValue &cell = block->cells[CellIndex(column, row)];
            if (cell.type == CHT_CELL_NUMBER) {
                out->type = CHT_CELL_NUMBER;
                out->number = cell.number;
                return 0;
            }
            if (cell.type == CHT_CELL_TEXT && cell.text) {
                out->type = CHT_CELL_TEXT;
                uint32_t n = TextLength(cell.text);
                if (n > buffer_size)
                    n = buffer_size;
                if (buffer)
                    std::memcpy(buffer, cell.text + kTextHeaderBytes, n);
                return buffer ? n : 0;
            }
        }
    }
    if (buffer && buffer_size > 0)
        buffer[0] = 0;
    return 0;
}

uint16_t chCellStoreColumnExtent(const ChtCellStore *store) { return store ? store->column_extent : 0; }
uint16_t chCellStoreRowExtent(const ChtCellStore *store) { return store ? store->row_extent : 0; }

void chCellStoreRecalcExtents(ChtCellStore *store) {
    if (!store)
        return;
    ChtCellBlock *col_block = store->first, *row_block = store->first;
    for (ChtCellBlock *b = store->first; b; b = b->next) {
        if (b->base_column > col_block->base_column ||
            (b->base_column == col_block->base_column && b->high_column > col_block->high_column))
            col_block = b;
        if (b->base_row > row_block->base_row ||
            (b->base_row == row_block->base_row && b->high_row > row_block->high_row))
            row_block = b;
    }
    store->column_extent_block = col_block;
    store->row_extent_block = row_block;
    const int hc = HighestColumn(col_block);
    const int hr = HighestRow(row_block);
    store->column_extent =
        (col_block == store->first && store->first->used < 2) || hc < 0 ? 0 : uint16_t(col_block->base_column + 1 + hc);
    store->row_extent =
        (row_block == store->first && store->first->used < 2) || hr < 0 ? 0 : uint16_t(row_block->base_row + 1 + hr);
}

int32_t chCellStoreCopy(ChtCellStore *source, ChtCellStore *destination) {
    if (!source || !destination)
        return 0;
    chCellStoreClear(destination);
    uint8_t buffer[kCopyBufferBytes];
    for (ChtCellBlock *b = source->first; b; b = b->next) {
        for (int r = 0; r < CHT_BLOCK_SIDE; ++r) {
            for (int c = 0; c < CHT_BLOCK_SIDE; ++c) {
                const uint16_t column = uint16_t(b->base_column + c), row = uint16_t(b->base_row + r);
                ChtCellValue v = {CHT_CELL_EMPTY, 0.0, buffer};
                const uint32_t n = chCellStoreGetCell(source, column, row, &v, sizeof buffer);
                if (v.type == CHT_CELL_EMPTY)
                    continue;
                if (v.type != CHT_CELL_TEXT)
                    v.text = nullptr;
                if (!chCellStoreSetCell(destination, column, row, &v, n, 0))
                    return 0;
            }
        }
    }
    chCellStoreRecalcExtents(destination);
    return 1;
}

uint32_t chCellStoreBlockCount(const ChtCellStore *store) {
    uint32_t n = 0;
    for (const ChtCellBlock *b = store ? store->first : nullptr; b; b = b->next)
        ++n;
    return n;
}
