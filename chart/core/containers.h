// The chart heap's containers: arrays of fixed-size items and lists of
// variable-size items, both in blocks of the shared heap.
//
// Out of memory answers 333 (or null where a pointer is returned) and leaves
// the container as it was.
#pragma once

#include <cstdint>

// A heap block handed out by the chart heap (chMEM_ALLOC).
struct ChtArray {
    uint32_t item_size;
    uint32_t count;
    uint32_t min_growth; // items
    uint32_t growth;     // items
    uint8_t *data;       // the heap block; capacity = block size / item size
};

struct ChtVarList {
    uint32_t offset_growth; // entries
    uint32_t data_growth;   // bytes
    uint32_t count;
    uint32_t *offsets; // count + 1 offsets, the first 0
    uint32_t used;     // bytes of data used
    uint8_t *data;
};

// initial: capacity in items, or -1 for no block yet.
int32_t chArrayInit(ChtArray *array, uint32_t item_size, int32_t initial, uint32_t min_growth, uint32_t growth);
uint32_t chArrayCapacity(const ChtArray *array);
// The item at index, growing the block and the count as needed.
void *chArrayAt(ChtArray *array, uint32_t index);
void *chArrayAppend(ChtArray *array);
void *chArrayInsert(ChtArray *array, uint32_t index);
void *chArrayInsertCopy(ChtArray *array, uint32_t index, const void *source);
int32_t chArrayDelete(ChtArray *array, uint32_t index);
void chArrayFree(ChtArray *array);
// items 0: the minimum growth.
int32_t chArraySetCapacity(ChtArray *array, uint32_t items);

int32_t chVarListInit(ChtVarList *list, uint32_t expected_items, uint32_t expected_size, uint32_t offset_growth,
                      uint32_t data_growth);
uint32_t chVarListItemSize(const ChtVarList *list, uint32_t index);
void *chVarListItem(ChtVarList *list, uint32_t index);
void *chVarListAppend(ChtVarList *list, uint32_t bytes);
void *chVarListAppendCopy(ChtVarList *list, uint32_t bytes, const void *source);
void *chVarListResizeItem(ChtVarList *list, uint32_t index, uint32_t bytes);
void chVarListFree(ChtVarList *list);

// Array-item snapshots, which undo keeps of an item it takes out of an
// array: the array's owner, the array's offset in the owner, the item's
// index, then the item's bytes.
struct ChtArraySnapshot {
    void *owner;
    uint32_t array_offset;
    uint32_t index;
};
// Copies the item at index of the array at array_offset in owner into out
// (a snapshot of out_bytes bytes) and removes it from the array. Returns the
// snapshot's size; 0 when there is no such item or out is too short
// (nothing changes).
uint32_t chArrayTakeItem(void *owner, uint32_t array_offset, uint32_t index, void *out, uint32_t out_bytes);
// Inserts a snapshot's item again at its index: 0, 333 without memory, or 2
// when the snapshot's size does not fit its array's items.
int32_t chArrayRestoreItem(const void *snapshot, uint32_t bytes);

// The two hooks that answer 0 and do nothing.
int32_t chArrayOwnerHook(void *owner);
int32_t chListRecordHook(void *record);
