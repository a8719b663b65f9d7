// Fuzz target: the work-table driver's readers over damaged files. The input
// is cut into a data file, a memo file and an index file (plus the few words
// the open table keeps about them); the target then walks the record chain
// both ways, decodes every record it reaches, deletes and rewrites some
// (which walks the free list), reads and writes memo values, and walks and
// searches an index whose root comes from the input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../worktable.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "zvsqry01/xapi.h"

using namespace wtab;

namespace {

std::string g_dir;

int32_t CompareEntries(const uint8_t *stored, const void *wanted) {
    const uint32_t a = kst::LoadLE32(stored), b = kst::LoadLE32(static_cast<const uint8_t *>(wanted));
    return a < b ? -1 : a > b ? 1 : 0;
}

bool WriteWhole(const std::string &path, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    return ok;
}

struct Input {
    const uint8_t *p;
    size_t n;
    uint32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w |= static_cast<uint32_t>(Byte()) << (8 * i);
        return w;
    }
    uint8_t Byte() {
        if (n == 0)
            return 0;
        --n;
        return *p++;
    }
    std::vector<uint8_t> Take(size_t k) {
        k = k < n ? k : n;
        std::vector<uint8_t> out(p, p + k);
        p += k;
        n -= k;
        return out;
    }
};

void RemoveFiles() {
    for (const char *ext : {".ZZZ", ".MMM", ".XXX"})
        std::remove((g_dir + "/t" + ext).c_str());
    rmdir(g_dir.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char pattern[] = "/tmp/wtab_fuzz_XXXXXX";
    const char *dir = mkdtemp(pattern);
    if (dir == nullptr)
        std::abort();
    g_dir = dir;
    setenv("KESTRANE_TEMP_DIR", g_dir.c_str(), 1);
    std::atexit(RemoveFiles);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in{data, size};
    const std::vector<FieldDescriptor> fields = [] {
        std::vector<FieldDescriptor> f(6);
        const uint32_t types[] = {kFieldText, kFieldNumber, kFieldDate, kFieldBool, kFieldMemo, kFieldMemo2};
        for (int i = 0; i < 6; ++i) {
            f[i].type = types[i];
            f[i].width = i == 0 ? 30 : 0;
            f[i].name[0] = static_cast<char>('A' + i);
        }
        return f;
    }();
    const std::string base = g_dir + "/t";
    DeleteFileA((base + ".ZZZ").c_str());
    DeleteFileA((base + ".MMM").c_str());
    DeleteFileA((base + ".XXX").c_str());
    WorkTable *t = nullptr;
    if (CreateWorkTable(base.c_str(), static_cast<int32_t>(fields.size()), fields.data(), nullptr, &t) != kDbOk)
        return 0;
    // The words the open table keeps, then the three files.
    const uint32_t dataSize = in.Word() % 8192, memoSize = in.Word() % 4096, indexSize = in.Word() % 16384;
    t->first = in.Word();
    t->last = in.Word();
    t->freeHead = in.Word();
    t->memoHead = in.Word() % 1024;
    t->memoUsed = true;
    t->indexFileMade = true; // the index file read as the table's own
    const int32_t root = static_cast<int32_t>(in.Word() % 32);
    std::vector<uint8_t> dataBytes = in.Take(dataSize), memoBytes = in.Take(memoSize), indexBytes = in.Take(indexSize);
    t->data.Close();
    WriteWhole(base + ".ZZZ", dataBytes.data(), dataBytes.size());
    WriteWhole(base + ".MMM", memoBytes.data(), memoBytes.size());
    WriteWhole(base + ".XXX", indexBytes.data(), indexBytes.size());
    uint32_t error = 0;
    if (t->data.Open(t->path.c_str(), OPEN_EXISTING, &error) != kDbOk) {
        FreeWorkTable(t);
        return 0;
    }
    t->data.KeepBlocks(4); // read through kept blocks, as a table's own file is, a few so that they leave
    t->end = static_cast<uint32_t>(dataBytes.size());
    t->count = 64;

    // The chain both ways, every record decoded.
    std::vector<uint8_t> buffer(t->head.recordSize);
    for (int dir = 0; dir < 2; ++dir) {
        uint32_t pos = dir == 0 ? t->first : t->last;
        for (int i = 0; i < 64 && pos != kNone; ++i) {
            uint32_t length = 0;
            if (ReadStoredRecord(*t, pos, 0, false, &length) != kDbOk)
                break;
            DecodeRecordImage(*t, t->image.data(), length, pos, buffer.data(), static_cast<uint32_t>(buffer.size()));
            const uint32_t next = dir == 0 ? NextOf(t->image.data()) : PrevOf(t->image.data());
            if (next == pos)
                break;
            pos = next;
        }
    }
    // Changes: a rewrite, a delete and an insert walk the free list.
    DataBuffInit(static_cast<int32_t>(fields.size()), t->head.recordIdSize, buffer.data());
    const char text[] = "fuzz";
    DataBuffSetValue(&t->fields[0], buffer.data(), static_cast<uint32_t>(buffer.size()), text);
    for (int i = 0; i < 3; ++i) {
        const uint32_t pos = in.Word() % (t->end + 1);
        const uint32_t length = EncodeRecordImage(*t, buffer.data(), nullptr);
        uint32_t at = pos, stored = 0;
        RewriteRecord(*t, length, &at, &stored);
        RemoveStoredRecord(*t, in.Word() % (t->end + 1));
        const uint32_t newLength = EncodeRecordImage(*t, buffer.data(), nullptr);
        StoreNewRecord(*t, newLength, &at);
    }
    // Memo values at blocks from the input.
    std::vector<uint8_t> memo(512);
    for (int i = 0; i < 4; ++i) {
        uint32_t room = static_cast<uint32_t>(memo.size()), length = 0, info[4];
        ReadMemoBlocks(*t, in.Word() % 256, i % 2 == 0, &room, memo.data(), &length, info);
    }
    uint32_t block = 0;
    WriteMemoBlocks(*t, in.Word() % 256, reinterpret_cast<const uint8_t *>(text), sizeof text, true, &block);

    // An index of 8-byte binary keys rooted where the input says.
    if (OpenIndexFile(*t) == kDbOk) {
        t->bt.pagesInUse = static_cast<int32_t>(indexBytes.size() / kIndexNodeSize);
        IndexEntry ix;
        ix.leaf.assign(kIndexLeafSize, 0);
        ix.node.assign(kIndexNodeSize, 0);
        BtCursor &c = ix.cursor;
        c.headerMode = -1;
        c.keySource = -2;
        c.keyType = -2;
        c.keySize = 8;
        c.recordIdSize = static_cast<int32_t>(kIndexRecordEntry);
        c.root = root;
        c.header = &t->bt;
        c.path = &ix.path;
        c.pathCapacity = &ix.pathCapacity;
        c.leaf = ix.leaf.data();
        c.node = ix.node.data();
        c.entry = -1;
        c.compareRecord = CompareEntries;
        c.allocPage = dpageAlloc;
        c.releasePage = dpageRelease;
        c.rootChanged = drootNone;
        uint8_t *entry = nullptr;
        int steps = 0;
        for (int32_t r = dtop_index(&c, &entry); r == 0 && steps < 200; r = dnext_index(&c, &entry), ++steps) {
        }
        steps = 0;
        for (int32_t r = dbottom_index(&c, &entry); r == 0 && steps < 200; r = dprev_index(&c, &entry), ++steps) {
        }
        uint8_t key[8];
        for (int i = 0; i < 8; ++i)
            key[i] = in.Byte();
        dseek(&c, key, &entry);
    }
    FreeWorkTable(t);
    return 0;
}
