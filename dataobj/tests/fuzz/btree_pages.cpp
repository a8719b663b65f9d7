// Fuzz target: the B-tree page reader and the operations over it, on an
// index file of any bytes. Byte 0 picks the key kind and the leaf size,
// bytes 1-4 the root page; the rest is the file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "zvsqry01/btree.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"

namespace {

int32_t CompareRid(const uint8_t *stored, const void *wanted) {
    uint32_t a = kst::LoadLE32(stored), b = kst::LoadLE32(static_cast<const uint8_t *>(wanted));
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 5 || size > (1u << 20))
        return 0;
    std::string path = std::string(P_tmpdir) + "/kst_btree_fuzz_" + std::to_string(getpid()) + ".idx";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data + 5, 1, size - 5, f);
    std::fclose(f);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, HANDLE{});
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    const uint8_t mode = data[0];
    const int32_t leafSize = (mode & 1) ? 4096 : 1024;
    const bool text = (mode & 2) != 0;
    const bool binary = (mode & 4) != 0;
    BtFileHeader header{static_cast<int32_t>((size - 5) / 1024), -1, -1, 1024, leafSize, file};
    std::vector<uint8_t> leaf(static_cast<size_t>(leafSize)), node(1024);
    int32_t *pathArray = nullptr, capacity = 0;
    BtCursor c{};
    c.headerMode = -1;
    c.keyType = text ? 1 : binary ? -2 : 0;
    c.keySize = text ? 40 : binary ? 6 : 9;
    c.recordIdSize = 4;
    c.root = static_cast<int32_t>(kst::LoadLE32(data + 1));
    c.header = &header;
    c.path = &pathArray;
    c.pathCapacity = &capacity;
    c.leaf = leaf.data();
    c.node = node.data();
    c.entry = -1;
    c.compareRecord = CompareRid;
    c.allocPage = dpageAlloc;
    c.releasePage = dpageRelease;
    c.rootChanged = drootNone;

    uint8_t key[48] = {};
    if (text)
        std::memcpy(key + 1, "m", 2);
    uint8_t *rid = nullptr;
    dseek(&c, key, &rid);
    int steps = 0;
    for (int32_t r = dtop_index(&c, &rid); r == 0 && steps < 5000; r = dnext_index(&c, &rid))
        ++steps;
    steps = 0;
    for (int32_t r = dbottom_index(&c, &rid); r == 0 && steps < 5000; r = dprev_index(&c, &rid))
        ++steps;
    steps = 0;
    for (int32_t r = dtop_index(&c, &rid); r == 0 && steps < 5000; r = dnextUniq_index(&c, &rid))
        ++steps;
    if (mode & 8) {
        uint8_t r4[4] = {1, 0, 0, 0};
        int32_t leafPage = -1;
        int32_t found = dfindLast(&c, key, r4, &leafPage);
        if (found >= 0 && found <= 2)
            dadd_index(&c, key, r4, found, leafPage);
        if (dfindExact(&c, key, r4) == 0)
            ddel_index(&c);
    }
    if (pathArray)
        dfreeGFixed(pathArray);
    CloseHandle(file);
    std::remove(path.c_str());
    return 0;
}
