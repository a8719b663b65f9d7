// Reads arbitrary bytes as a drop block (CF_HDROP). Nothing may read outside
// the block; every name found is read back whole and cut.
//
// Seeds (drop_files/) were written once with Python:
//   struct.pack('<IiiII', offset, 5, 6, 0, wide) + each name + b'\0', then b'\0'
// two_names (offset 20), empty (no names), bad_offset (offset 4000).
#include <cstdint>
#include <cstring>

#include "platform/kernel/memory.h"
#include "platform/user/dropfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size); // exactly size bytes
    if (!mem)
        return 0;
    std::memcpy(GlobalLock(mem), data, size);
    GlobalUnlock(mem);
    HDROP drop = HDROP::FromValue(mem.Value());
    UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    char name[8];
    for (UINT i = 0; i < count && i < 64; ++i) {
        DragQueryFileA(drop, i, nullptr, 0);
        DragQueryFileA(drop, i, name, sizeof name);
    }
    POINT pt{};
    DragQueryPoint(drop, &pt);
    DragFinish(drop);
    return 0;
}
