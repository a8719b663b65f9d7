// ChtArray and ChtVarList over the chart heap (containers.h).
#include "chart/core/containers.h"

#include <algorithm>
#include <cstring>

#include "chart/core/engine.h"

namespace {

// Sizes are kept in 32 bits; a request beyond that is out of memory.
bool BytesFor(uint64_t items, uint64_t size, uint32_t *bytes) {
    const uint64_t total = items * size;
    if (total > UINT32_MAX)
        return false;
    *bytes = uint32_t(total);
    return true;
}

// Makes the block hold at least items items; false when out of memory (the
// array is left as it was).
bool Reserve(ChtArray *array, uint64_t items) {
    if (items <= chArrayCapacity(array))
        return true;
    uint32_t bytes = 0;
    if (!BytesFor(items, array->item_size, &bytes))
        return false;
    void *block = array->data ? chMemRealloc(array->data, bytes) : chMEM_ALLOC(bytes);
    if (!block)
        return false;
    array->data = static_cast<uint8_t *>(block);
    return true;
}

uint8_t *ItemPointer(ChtArray *array, uint32_t index) { return array->data + size_t(index) * array->item_size; }

} // namespace

int32_t chArrayInit(ChtArray *array, uint32_t item_size, int32_t initial, uint32_t min_growth, uint32_t growth) {
    *array = ChtArray{item_size ? item_size : 1, 0, min_growth ? min_growth : 1, growth ? growth : 1, nullptr};
    if (initial > 0 && !Reserve(array, uint32_t(initial)))
        return CHT_ERR_NO_MEMORY;
    return CHT_OK;
}

uint32_t chArrayCapacity(const ChtArray *array) { return array->data ? chMemSize(array->data) / array->item_size : 0; }

void *chArrayAt(ChtArray *array, uint32_t index) {
    const uint32_t capacity = chArrayCapacity(array);
    if (index >= capacity) {
        uint64_t grow = std::max(array->growth, array->min_growth);
        if (uint64_t(index) - capacity + 1 > array->growth)
            grow = std::max<uint64_t>(grow, uint64_t(index) - capacity + 1);
        if (!Reserve(array, capacity + grow))
            return nullptr;
    }
    if (index >= array->count)
        array->count = index + 1;
    return ItemPointer(array, index);
}

void *chArrayAppend(ChtArray *array) {
    void *item = chArrayAt(array, array->count);
    if (item)
        std::memset(item, 0, array->item_size);
    return item;
}

void *chArrayInsert(ChtArray *array, uint32_t index) {
    if (index >= array->count) {
        void *item = chArrayAt(array, index);
        if (item)
            std::memset(item, 0, array->item_size);
        return item;
    }
    const uint32_t old_count = array->count;
    if (!chArrayAt(array, old_count))
        return nullptr;
    std::memmove(ItemPointer(array, index + 1), ItemPointer(array, index),
                 size_t(old_count - index) * array->item_size);
    std::memset(ItemPointer(array, index), 0, array->item_size);
    return ItemPointer(array, index);
}

void *chArrayInsertCopy(ChtArray *array, uint32_t index, const void *source) {
    void *item = chArrayInsert(array, index);
    if (item && source)
        std::memcpy(item, source, array->item_size);
    return item;
}

int32_t chArrayDelete(ChtArray *array, uint32_t index) {
    if (index >= array->count)
        return CHT_OK;
    std::memmove(ItemPointer(array, index), ItemPointer(array, index + 1),
                 size_t(array->count - index - 1) * array->item_size);
    array->count -= 1;
    std::memset(ItemPointer(array, array->count), 0, array->item_size);
    return CHT_OK;
}

void chArrayFree(ChtArray *array) {
    if (array->data)
        chMEM_FREE(array->data);
    array->data = nullptr;
    array->count = 0;
}

int32_t chArraySetCapacity(ChtArray *array, uint32_t items) {
    if (items == 0)
        items = array->min_growth;
    if (items < array->count)
        items = array->count;
    if (items <= chArrayCapacity(array))
        return CHT_OK;
    return Reserve(array, items) ? CHT_OK : CHT_ERR_NO_MEMORY;
}

int32_t chVarListInit(ChtVarList *list, uint32_t expected_items, uint32_t expected_size, uint32_t offset_growth,
                      uint32_t data_growth) {
    *list = ChtVarList{offset_growth ? offset_growth : 1, data_growth ? data_growth : 1, 0, nullptr, 0, nullptr};
    uint32_t offset_bytes = 0, data_bytes = 0;
    if (!BytesFor(uint64_t(expected_items) + 1, sizeof(uint32_t), &offset_bytes) ||
        !BytesFor(expected_items, expected_size, &data_bytes))
        return CHT_ERR_NO_MEMORY;
    list->offsets = static_cast<uint32_t *>(chMEM_ALLOC(offset_bytes));
    list->data = static_cast<uint8_t *>(chMEM_ALLOC(data_bytes + 1));
    if (!list->offsets || !list->data) {
        chVarListFree(list);
        return CHT_ERR_NO_MEMORY;
    }
    return CHT_OK;
}

uint32_t chVarListItemSize(const ChtVarList *list, uint32_t index) {
    if (!list->offsets || index >= list->count)
        return 0;
    return list->offsets[index + 1] - list->offsets[index];
}

void *chVarListItem(ChtVarList *list, uint32_t index) {
    if (!list->offsets || index >= list->count)
        return nullptr;
    return list->data + list->offsets[index];
}

void *chVarListAppend(ChtVarList *list, uint32_t bytes) {
    if (!list->offsets || !list->data)
        return nullptr;
    const uint32_t offset_room = chMemSize(list->offsets) / sizeof(uint32_t);
    if (uint64_t(list->count) + 2 > offset_room) {
        uint32_t new_bytes = 0;
        if (!BytesFor(uint64_t(offset_room) + std::max(list->offset_growth, list->data_growth), sizeof(uint32_t),
                      &new_bytes))
            return nullptr;
        void *grown = chMemRealloc(list->offsets, new_bytes);
        if (!grown)
            return nullptr;
        list->offsets = static_cast<uint32_t *>(grown);
    }
    const uint32_t data_room = chMemSize(list->data);
    const uint64_t needed = uint64_t(list->used) + bytes + 1;
    if (needed > data_room) {
        const uint64_t grown_size = data_room + std::max<uint64_t>(needed - data_room + 1, list->offset_growth);
        if (grown_size > UINT32_MAX)
            return nullptr;
        void *grown = chMemRealloc(list->data, uint32_t(grown_size));
        if (!grown)
            return nullptr;
        list->data = static_cast<uint8_t *>(grown);
    }
    uint8_t *item = list->data + list->used;
    std::memset(item, 0, bytes);
    list->offsets[list->count] = list->used;
    list->used += bytes;
    list->count += 1;
    list->offsets[list->count] = list->used;
    return item;
}

void *chVarListAppendCopy(ChtVarList *list, uint32_t bytes, const void *source) {
    void *item = chVarListAppend(list, bytes);
    if (item && source)
        std::memcpy(item, source, bytes);
    return item;
}

void *chVarListResizeItem(ChtVarList *list, uint32_t index, uint32_t bytes) {
    if (!list->offsets || index >= list->count)
        return nullptr;
    const uint32_t old_size = chVarListItemSize(list, index);
    if (bytes > old_size) {
        const uint64_t needed = uint64_t(list->used) + (bytes - old_size) + 1;
        const uint32_t room = chMemSize(list->data);
        if (needed > room) {
            if (needed > UINT32_MAX)
                return nullptr;
            void *grown = chMemRealloc(list->data, uint32_t(needed));
            if (!grown)
                return nullptr;
            list->data = static_cast<uint8_t *>(grown);
        }
    }
    const uint32_t start = list->offsets[index];
    const uint32_t tail = list->used - (start + old_size);
    std::memmove(list->data + start + bytes, list->data + start + old_size, tail);
    if (bytes > old_size)
        std::memset(list->data + start + old_size, 0, bytes - old_size);
    const int64_t delta = int64_t(bytes) - int64_t(old_size);
    for (uint32_t i = index + 1; i <= list->count; ++i)
        list->offsets[i] = uint32_t(int64_t(list->offsets[i]) + delta);
    list->used = uint32_t(int64_t(list->used) + delta);
    return list->data + start;
}

void chVarListFree(ChtVarList *list) {
    if (list->offsets)
        chMEM_FREE(list->offsets);
    if (list->data)
        chMEM_FREE(list->data);
    list->offsets = nullptr;
    list->data = nullptr;
    list->count = 0;
    list->used = 0;
}

uint32_t chArrayTakeItem(void *owner, uint32_t array_offset, uint32_t index, void *out, uint32_t out_bytes) {
    if (!owner || !out)
        return 0;
    auto *array = reinterpret_cast<ChtArray *>(static_cast<uint8_t *>(owner) + array_offset);
    const uint64_t bytes = uint64_t(sizeof(ChtArraySnapshot)) + array->item_size;
    if (index >= array->count || bytes > out_bytes)
        return 0;
    const ChtArraySnapshot head = {owner, array_offset, index};
    std::memcpy(out, &head, sizeof head);
    std::memcpy(static_cast<uint8_t *>(out) + sizeof head, ItemPointer(array, index), array->item_size);
    chArrayDelete(array, index);
    return uint32_t(bytes);
}

int32_t chArrayRestoreItem(const void *snapshot, uint32_t bytes) {
    ChtArraySnapshot head;
    if (!snapshot || bytes < sizeof head)
        return 2;
    std::memcpy(&head, snapshot, sizeof head);
    if (!head.owner)
        return 2;
    auto *array = reinterpret_cast<ChtArray *>(static_cast<uint8_t *>(head.owner) + head.array_offset);
    if (bytes - sizeof head != array->item_size)
        return 2;
    return chArrayInsertCopy(array, head.index, static_cast<const uint8_t *>(snapshot) + sizeof head)
               ? CHT_OK
               : CHT_ERR_NO_MEMORY;
}

int32_t chArrayOwnerHook(void *) { return 0; }
int32_t chListRecordHook(void *) { return 0; }
