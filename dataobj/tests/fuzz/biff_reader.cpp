// Fuzz target: the workbook reader over any stream. Byte 0: bit 0 says the
// first row holds the names, bit 1 that the stream came from a compound file
// (the first worksheet with cells is looked for first); the rest is the
// stream.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dataobj/sheets/biff_table.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/xapi.h"

namespace b = dataobj::biff;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    b::WorkbookTable *t = b::AllocTable();
    if (!t)
        return 0;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    t->memoryHandle = GlobalAlloc(GMEM_MOVEABLE, length ? length : 1);
    t->memory = t->memoryHandle ? static_cast<uint8_t *>(GlobalLock(t->memoryHandle)) : nullptr;
    if (!t->memory) {
        b::FreeTable(t);
        return 0;
    }
    // An exact copy: any read past the stream lands outside the block.
    std::memcpy(t->memory, data + 1, length);
    t->size = length;
    t->header = data[0] & 1;
    t->compound = (data[0] >> 1) & 1;
    int32_t r = t->compound ? b::LocateSheet(t) : 0;
    if (r == 0)
        r = b::BuildFields(t);
    if (r == 0) {
        std::vector<uint8_t> buf(t->head.recordSize * 3 + 16);
        for (int round = 0; round < 10000; ++round) {
            int32_t n = 3;
            r = round == 0
                    ? b::ReadFirst(&t->head, 0, &n, static_cast<uint32_t>(buf.size()), buf.data())
                    : b::ReadNext(&t->head, 0, nullptr, nullptr, &n, static_cast<uint32_t>(buf.size()), buf.data());
            if (r != 0 || n == 0)
                break;
        }
    }
    b::FreeTable(t);
    return 0;
}
