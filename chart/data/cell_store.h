// The data sheet's cell store: a sparse grid of typed cells addressed by
// (column, row), kept in 8 x 8 blocks that exist only where a cell is in
// use, in a chain sorted by (base column, base row). The first block (base
// 0, 0) always exists. A cache of the last block found makes runs of
// accesses within a block, or forward through the sheet, cheap.
#pragma once

#include <cstdint>

constexpr uint16_t CHT_CELL_NUMBER = 1;
constexpr uint16_t CHT_CELL_TEXT = 6;
constexpr uint16_t CHT_CELL_EMPTY = 32;
constexpr int CHT_BLOCK_SIDE = 8;
constexpr int CHT_BLOCK_CELLS = CHT_BLOCK_SIDE * CHT_BLOCK_SIDE;
constexpr uint8_t CHT_TEXT_MARKER = 0x30;

// A cell's value, and the record in which callers pass one in and out.
// For text going in, text points to the bytes; coming out of a get, text
// is the caller's destination buffer.
struct ChtCellValue {
    uint16_t type;
    double number;
    uint8_t *text; // a stored cell: its text block (marker, u16 length, bytes)
};

struct ChtCellBlock {
    uint16_t base_column;
    uint16_t base_row;
    ChtCellValue cells[CHT_BLOCK_CELLS]; // column by column: (c % 8) * 8 + (r % 8)
    uint16_t used;                       // non-empty cells, +1 for the first block
    uint16_t high_column;                // highest used in-block column (0-7)
    uint16_t high_row;
    ChtCellBlock *next;
    ChtCellBlock *previous;
};

// A look-up index of the blocks by base (cell_store.cpp); the chain stays
// the store's order, the index only finds an existing block at once.
struct ChtBlockIndex;

struct ChtCellStore {
    ChtCellBlock *first;
    ChtCellBlock *walking;
    ChtCellBlock *last_found;
    ChtCellBlock *row_extent_block;
    ChtCellBlock *column_extent_block;
    uint16_t row_extent;
    uint16_t column_extent;
    ChtBlockIndex *index; // none when it could not be made: lookups walk
};

ChtCellStore *chCellStoreCreate(void);
void chCellStoreDestroy(ChtCellStore *store);
int32_t chCellStoreClear(ChtCellStore *store);
// value->text for a text cell points to length bytes. 1, or 0 out of memory.
int32_t chCellStoreSetCell(ChtCellStore *store, uint16_t column, uint16_t row, const ChtCellValue *value,
                           uint32_t length, int32_t recompute);
// out->text is the caller's buffer of buffer_size bytes: a text cell copies
// at most that many of its bytes (no terminator added) and returns the count
// copied; an empty cell writes a 0 byte there (when there is room) and
// returns 0; a number returns 0 with out->number set.
uint32_t chCellStoreGetCell(ChtCellStore *store, uint16_t column, uint16_t row, ChtCellValue *out,
                            uint32_t buffer_size);
uint16_t chCellStoreColumnExtent(const ChtCellStore *store);
uint16_t chCellStoreRowExtent(const ChtCellStore *store);
void chCellStoreRecalcExtents(ChtCellStore *store);
int32_t chCellStoreCopy(ChtCellStore *source, ChtCellStore *destination);
// The number of blocks in the chain (for tests and the bench).
uint32_t chCellStoreBlockCount(const ChtCellStore *store);
