// The print engine's one state record and its local-heap helpers.
#include <cstdlib>
#include <cstring>

#include "book/print/print_private.h"
#include "platform/kernel/memory.h"

PrintState &P() {
    static PrintState state;
    return state;
}

void *PrintAlloc(size_t size) {
    void *block = std::calloc(1, size ? size : 1);
    if (!block)
        PlReportError(kErrLocal, static_cast<uint32_t>(size));
    return block;
}

void *PrintGrow(void *block, size_t count, size_t size) {
    size_t bytes = (count + 1) * size;
    auto *grown = static_cast<uint8_t *>(std::realloc(block, bytes));
    if (!grown) {
        PlReportError(kErrLocal, static_cast<uint32_t>(bytes));
        return nullptr;
    }
    std::memset(grown + count * size, 0, size);
    return grown;
}

HGLOBAL PrintGlobalAlloc(size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        PlReportError(kErrGlobal, static_cast<uint32_t>(size));
    return block;
}

void PrintGlobalFree(HGLOBAL block) {
    if (block && GlobalFree(block))
        PlReportError(kErrFree);
}
