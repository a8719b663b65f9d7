// Fuzz target: the set-up block another program leaves on the main window
// for a new embedding. The input's first byte says where the block ends
// (the rest is the set-up text's block); the block's handle word at byte 6
// is kept as given when the input's second byte is odd (any handle, of
// this process or not), else it names the text's block.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kestrane/ole/ole_embedding.h"
#include "platform/kernel/memory.h"

namespace {

HGLOBAL Block(const uint8_t *data, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
    if (void *p = block && size ? GlobalLock(block) : nullptr) {
        std::memcpy(p, data, size);
        GlobalUnlock(block);
    }
    return block;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > (1u << 16))
        return 0;
    const size_t split = std::min<size_t>(data[0], size - 2);
    const bool keepHandle = data[1] & 1;
    const uint8_t *head = data + 2;
    HGLOBAL block = Block(head, split);
    HGLOBAL text = Block(head + split, size - 2 - split);
    if (!keepHandle && split >= 10) {
        auto *p = static_cast<uint8_t *>(GlobalLock(block));
        const uint32_t value = text.Value();
        std::memcpy(p + 6, &value, 4);
        GlobalUnlock(block);
    }
    InitNewRequest request;
    ReadInitNewBlock(block, &request);
    GlobalFree(block);
    GlobalFree(text);
    return 0;
}
