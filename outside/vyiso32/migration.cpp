// What the conversion of older books asks of the layer: the due date of a
// converted to-do item, a stable sort of fixed-size elements (the dates of
// a repeating chain), and the migration tool's start.
#include <cstring>
#include <vector>

#include "vyiso32/vyiso32.h"

BOOL PlAdjustDueDate(DATETIME *date) { return date && PlIsDateValid(date); }

BOOL PlSortArray(void *base, uint32_t count, uint32_t size, PLCOMPAREPROC compare) {
    if (count < 2 || size == 0)
        return TRUE;
    if (!base || !compare)
        return PlReportError(PL_ERROR_INTERNAL, 0u);
    auto *bytes = static_cast<uint8_t *>(base);
    std::vector<uint8_t> item;
    try {
        item.resize(size);
    } catch (...) {
        return PlReportError(PL_ERROR_NO_MEMORY, size);
    }
    // Insertion sort: stable, and the arrays here are short.
    for (uint32_t i = 1; i < count; ++i) {
        std::memcpy(item.data(), bytes + static_cast<size_t>(i) * size, size);
        uint32_t j = i;
        while (j > 0 && compare(bytes + static_cast<size_t>(j - 1) * size, item.data()) > 0) {
            std::memcpy(bytes + static_cast<size_t>(j) * size, bytes + static_cast<size_t>(j - 1) * size, size);
            --j;
        }
        std::memcpy(bytes + static_cast<size_t>(j) * size, item.data(), size);
    }
    return TRUE;
}

int32_t PlCompareDateItems(const void *a, const void *b) {
    return PlCompareDates(static_cast<const DATETIME *>(a), static_cast<const DATETIME *>(b));
}

BOOL PlMigrationInit(void) { return TRUE; }
