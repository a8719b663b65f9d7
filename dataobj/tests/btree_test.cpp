// B-tree index files: random insertions and deletions checked against an
// ordered multiset for both page sizes and both node layouts, runs of one
// key over many leaves, the empty index, free pages, damaged pages, and the
// page cache leaving the same file as direct reads and writes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dataobj/tests/library_fixture.h"
#include "zvsqry01/btree.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace {

int32_t CompareRid(const uint8_t *stored, const void *wanted) {
    uint32_t a = kst::LoadLE32(stored), b = kst::LoadLE32(static_cast<const uint8_t *>(wanted));
    return a < b ? -1 : a > b ? 1 : 0;
}

int g_rootCalls = 0;
int32_t CountRoot(BtCursor *) {
    ++g_rootCalls;
    return 0;
}

// An index over a temporary file with the library's page allocator.
struct Index {
    Index(const std::string &path, int32_t keyType, int32_t keySize, int32_t leafSize) {
        file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE{});
        header = {0, -1, -1, 1024, leafSize, file};
        leaf.resize(static_cast<size_t>(leafSize));
        node.resize(1024);
        c.headerMode = -1;
        c.keySource = 0;
        c.keyType = keyType;
        c.keySize = keySize;
        c.recordIdSize = 4;
        c.root = -1;
        c.header = &header;
        c.path = &path_;
        c.pathCapacity = &capacity_;
        c.leaf = leaf.data();
        c.node = node.data();
        c.entry = -1;
        c.compareRecord = CompareRid;
        c.allocPage = dpageAlloc;
        c.releasePage = dpageRelease;
        c.rootChanged = CountRoot;
    }
    ~Index() {
        if (path_)
            dfreeGFixed(path_);
        CloseHandle(file);
    }
    // The insertion sequence a caller runs.
    int32_t Add(const uint8_t *key, uint32_t rid) {
        uint8_t r[4];
        kst::StoreLE32(r, rid);
        if (c.root == -1)
            return dadd_first(&c, key, r);
        int32_t leafPage = -1;
        int32_t found = dfindLast(&c, key, r, &leafPage);
        if (found < 0)
            return found;
        return dadd_index(&c, key, r, found, leafPage);
    }
    // The record ID the cursor stands on, read from its leaf (entry
    // directory from byte 12: count and offset; the key, then the IDs);
    // 0 when it stands on none.
    uint32_t CursorRid() {
        if (c.entry < 0 || c.entry >= kst::LoadLE16(c.leaf))
            return 0;
        const uint8_t *at = c.leaf + kst::LoadLE16(c.leaf + 14 + 4 * c.entry);
        const size_t keyLength = c.keyType == 1 ? std::strlen(reinterpret_cast<const char *>(at + 1)) + 2 : 9;
        return kst::LoadLE32(at + keyLength + 4 * static_cast<size_t>(c.recordIndex));
    }
    int32_t Remove(const uint8_t *key, uint32_t rid) {
        uint8_t r[4];
        kst::StoreLE32(r, rid);
        if (int32_t e = dfindExact(&c, key, r))
            return e;
        return ddel_index(&c);
    }
    // Every record ID in index order.
    std::vector<uint32_t> All() {
        std::vector<uint32_t> out;
        uint8_t *rid = nullptr;
        for (int32_t r = dtop_index(&c, &rid); r == 0; r = dnext_index(&c, &rid))
            out.push_back(kst::LoadLE32(rid));
        return out;
    }

    HANDLE file;
    BtFileHeader header{};
    std::vector<uint8_t> leaf, node;
    BtCursor c{};
    int32_t *path_ = nullptr;
    int32_t capacity_ = 0;
};

class BTree : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        StartLibrary();
        g_rootCalls = 0;
    }
    std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }
};

// Number keys: flag byte and an 8-byte double.
std::vector<uint8_t> NumberKey(double v) {
    std::vector<uint8_t> k(9, 0);
    std::memcpy(k.data() + 1, &v, 8);
    return k;
}
// Text keys: flag byte, characters, zero byte.
std::vector<uint8_t> TextKey(const std::string &s) {
    std::vector<uint8_t> k(1, 0);
    k.insert(k.end(), s.begin(), s.end());
    k.push_back(0);
    return k;
}

struct Layout {
    int32_t leafSize;
    bool text;
};

TEST_F(BTree, RandomOperationsMatchAnOrderedSet) {
    for (Layout layout : {Layout{1024, false}, Layout{4096, false}, Layout{1024, true}, Layout{4096, true}}) {
        SCOPED_TRACE(testing::Message() << "leaf " << layout.leafSize << (layout.text ? " text" : " number"));
        Index ix(Path("random.idx"), layout.text ? 1 : 0, layout.text ? 40 : 9, layout.leafSize);
        std::mt19937 rng(layout.leafSize + layout.text);
        // Key value k; text keys spell k with a varying length so the nodes
        // hold keys of several sizes.
        auto keyOf = [&](uint32_t k) {
            if (!layout.text)
                return NumberKey(static_cast<double>(k));
            std::string s(1 + k % 23, 'a');
            s[0] = static_cast<char>('a' + k % 26);
            s += std::to_string(100000 + k);
            return TextKey(s);
        };
        auto orderOf = [&](uint32_t k) {
            if (!layout.text)
                return std::string(8 - std::to_string(k).size(), '0') + std::to_string(k);
            std::string s(1 + k % 23, 'a');
            s[0] = static_cast<char>('a' + k % 26);
            return s + std::to_string(100000 + k);
        };
        std::set<std::pair<std::string, uint32_t>> model;
        std::vector<std::pair<uint32_t, uint32_t>> live; // key value, record ID
        uint32_t nextRid = 1;
        for (int op = 1; op <= 8000; ++op) {
            bool insert = live.empty() || rng() % 100 < (op < 4000 ? 70 : 35);
            if (insert) {
                uint32_t k = rng() % 700;
                uint32_t rid = nextRid++;
                ASSERT_EQ(ix.Add(keyOf(k).data(), rid), 0) << op;
                // The cursor follows the record just added.
                ASSERT_EQ(ix.CursorRid(), rid) << op;
                model.insert({orderOf(k), rid});
                live.push_back({k, rid});
            } else {
                size_t pick = rng() % live.size();
                auto [k, rid] = live[pick];
                ASSERT_EQ(ix.Remove(keyOf(k).data(), rid), 0) << op;
                model.erase({orderOf(k), rid});
                live[pick] = live.back();
                live.pop_back();
            }
            if (op % 1000 == 0) {
                std::vector<uint32_t> want;
                for (const auto &m : model)
                    want.push_back(m.second);
                ASSERT_EQ(ix.All(), want) << op;
            }
        }
        // Empty it again: the root goes back to -1 and every page is given back.
        int before = g_rootCalls;
        for (auto [k, rid] : live)
            ASSERT_EQ(ix.Remove(keyOf(k).data(), rid), 0);
        EXPECT_EQ(ix.c.root, -1);
        EXPECT_GT(g_rootCalls, before);
        uint8_t *rid = nullptr;
        EXPECT_EQ(dtop_index(&ix.c, &rid), kBtNotFound);
    }
}

TEST_F(BTree, LongRunOfOneKeySpansLeaves) {
    for (int32_t leafSize : {1024, 4096}) {
        Index ix(Path("run.idx"), 0, 9, leafSize);
        const uint32_t n = leafSize == 1024 ? 700 : 2500;
        ASSERT_EQ(ix.Add(NumberKey(1).data(), 1), 0);
        for (uint32_t rid = n; rid >= 2; --rid) // descending record IDs: each goes in front
            ASSERT_EQ(ix.Add(NumberKey(5).data(), rid), 0);
        ASSERT_EQ(ix.Add(NumberKey(9).data(), n + 1), 0);
        std::vector<uint32_t> all = ix.All();
        ASSERT_EQ(all.size(), n + 1);
        for (uint32_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i], i + 1);

        // The run covers several leaves with continuation flags.
        uint8_t *rid = nullptr;
        ASSERT_EQ(dseek(&ix.c, NumberKey(5).data(), &rid), 0);
        EXPECT_EQ(kst::LoadLE32(rid), 2u);
        EXPECT_EQ(kst::LoadLE16(ix.c.leaf + 2) & 1, 1);
        ASSERT_EQ(dnextUniq_index(&ix.c, &rid), 0);
        EXPECT_EQ(kst::LoadLE32(rid), n + 1);

        // A record ID deep in the run is found exactly.
        uint8_t want[4];
        kst::StoreLE32(want, n - 3);
        ASSERT_EQ(dfindExact(&ix.c, NumberKey(5).data(), want), 0);
        EXPECT_EQ(kst::LoadLE32(ix.c.leaf + 12 + 4 * ix.c.entry + 2) != 0, true);
        kst::StoreLE32(want, n + 50);
        EXPECT_EQ(dfindExact(&ix.c, NumberKey(5).data(), want), kBtNotFound);

        // Above every key: 2, on the last record ID.
        EXPECT_EQ(dseek(&ix.c, NumberKey(100).data(), &rid), 2);
        EXPECT_EQ(kst::LoadLE32(rid), n + 1);
        EXPECT_EQ(dnext_index(&ix.c, &rid), kBtNotFound);
        uint8_t key[16];
        EXPECT_EQ(dgetCurKey(&ix.c, key), kBtNotFound);
        ASSERT_EQ(dbottom_index(&ix.c, &rid), 0);
        EXPECT_EQ(kst::LoadLE32(rid), n + 1);
        ASSERT_EQ(dprev_index(&ix.c, &rid), 0);
        EXPECT_EQ(kst::LoadLE32(rid), n);

        // Deleting the run from its end shrinks the file's used part.
        int32_t peak = ix.header.pagesInUse;
        for (uint32_t r = n; r >= 2; --r)
            ASSERT_EQ(ix.Remove(NumberKey(5).data(), r), 0) << r;
        EXPECT_EQ(ix.All(), (std::vector<uint32_t>{1, n + 1}));
        EXPECT_TRUE(ix.header.freeLeaves != -1 || ix.header.pagesInUse < peak);
    }
}

TEST_F(BTree, FreePagesAreReusedAndTheLastPageShrinksTheFile) {
    Index ix(Path("free.idx"), -2, 4, 1024);
    uint8_t key[4];
    kst::StoreLE32(key, 7);
    ASSERT_EQ(ix.Add(key, 1), 0); // leaf 0, root 1
    EXPECT_EQ(ix.header.pagesInUse, 2);
    int32_t page = -1;
    ASSERT_EQ(dpageAlloc(&ix.c, &page, 1), 0);
    EXPECT_EQ(page, 2);
    ASSERT_EQ(dpageAlloc(&ix.c, &page, 1), 0);
    EXPECT_EQ(page, 3);
    // Not at the end: a free run; at the end: pages in use go down.
    ASSERT_EQ(dpageRelease(&ix.c, 2, 1, 1), 0);
    EXPECT_EQ(ix.header.freeNodes, 2);
    EXPECT_EQ(ix.header.pagesInUse, 4);
    ASSERT_EQ(dpageRelease(&ix.c, 3, 1, 1), 0);
    EXPECT_EQ(ix.header.pagesInUse, 3);
    ASSERT_EQ(dpageAlloc(&ix.c, &page, 1), 0);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(ix.header.freeNodes, -1);
}

std::vector<char> FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(BTree, PageCacheLeavesTheSameFile) {
    // The same inserts and deletes (splits, merges, pages freed and the file
    // shortened) on a file without the cache and on one with it, written
    // through or back: the same records in between and the same bytes after.
    for (Layout layout : {Layout{1024, false}, Layout{4096, true}}) {
        for (int32_t writeBack : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "leaf " << layout.leafSize << " write-back " << writeBack);
            const int32_t type = layout.text ? 1 : 0, size = layout.text ? 40 : 9;
            Index plain(Path("plain.idx"), type, size, layout.leafSize);
            Index cached(Path("cached.idx"), type, size, layout.leafSize);
            auto keyOf = [&](uint32_t k) {
                return layout.text ? TextKey(std::string(1 + k % 17, 'k') + std::to_string(k)) : NumberKey(k);
            };
            dcacheBegin(cached.file, writeBack);
            dcacheBegin(cached.file, 0); // nested: the outer scope's mode holds
            std::mt19937 rng(5);
            std::vector<std::pair<uint32_t, uint32_t>> live;
            for (int op = 1; op <= 6000; ++op) {
                if (live.empty() || rng() % 100 < (op < 3000 ? 75 : 20)) {
                    const uint32_t k = rng() % 500;
                    live.push_back({k, static_cast<uint32_t>(op)});
                    ASSERT_EQ(plain.Add(keyOf(k).data(), static_cast<uint32_t>(op)), 0);
                    ASSERT_EQ(cached.Add(keyOf(k).data(), static_cast<uint32_t>(op)), 0);
                } else {
                    const size_t pick = rng() % live.size();
                    ASSERT_EQ(plain.Remove(keyOf(live[pick].first).data(), live[pick].second), 0);
                    ASSERT_EQ(cached.Remove(keyOf(live[pick].first).data(), live[pick].second), 0);
                    live[pick] = live.back();
                    live.pop_back();
                }
                if (op % 1500 == 0) {
                    ASSERT_EQ(cached.All(), plain.All()) << op;
                }
            }
            EXPECT_EQ(dcacheEnd(cached.file), 0);
            EXPECT_EQ(dcacheEnd(cached.file), 0);
            EXPECT_EQ(cached.header.pagesInUse, plain.header.pagesInUse);
            EXPECT_EQ(FileBytes(Path("cached.idx")), FileBytes(Path("plain.idx")));
            // After the scope the pages come from the file again.
            EXPECT_EQ(cached.All(), plain.All());
        }
    }
}

TEST_F(BTree, CachedPagesAreCheckedAgainWhenTheirBytesOrReaderChange) {
    // A leaf kept in the page cache is checked once for the layout it was
    // read as; new bytes, or a cursor that reads it as another layout, are
    // checked again, and a page found unsound stays refused.
    // One entry at the page's end: a number key with no zero byte and one
    // record ID with none either, sound for number keys; read with text keys
    // the key never ends.
    std::vector<uint8_t> sound(1024, 0);
    kst::StoreLE16(sound.data(), 1);
    kst::StoreLE32(sound.data() + 4, static_cast<uint32_t>(-1));
    kst::StoreLE32(sound.data() + 8, static_cast<uint32_t>(-1));
    kst::StoreLE16(sound.data() + 12, 1);
    kst::StoreLE16(sound.data() + 14, 1024 - 13);
    std::memset(sound.data() + 1024 - 12, 'A', 8);
    kst::StoreLE32(sound.data() + 1024 - 4, 0x01010101);
    std::vector<uint8_t> unsound(1024, 0);
    kst::StoreLE16(unsound.data(), 0xFFFF); // a directory larger than the page
    for (int32_t writeBack : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "write-back " << writeBack);
        Index ix(Path(writeBack ? "checked_back.idx" : "checked.idx"), 0, 9, 1024);
        for (uint32_t k = 0; k < 200; ++k)
            ASSERT_EQ(ix.Add(NumberKey(k).data(), k + 1), 0);
        int32_t page = -1, after = -1;
        ASSERT_EQ(dpageAlloc(&ix.c, &page, 0), 0);
        ASSERT_EQ(dpageAlloc(&ix.c, &after, 0), 0); // page is not the file's last
        BtCursor asText = ix.c;
        std::vector<uint8_t> textLeaf(1024);
        asText.keyType = 1;
        asText.keySize = 40;
        asText.leaf = textLeaf.data();

        dcacheBegin(ix.file, writeBack);
        ASSERT_EQ(diwriteLeaf(&ix.c, sound.data(), page), 0);
        EXPECT_EQ(direadLeaf(&ix.c, page), 0);
        EXPECT_EQ(direadLeaf(&ix.c, page), 0); // the cached, checked copy
        EXPECT_EQ(direadLeaf(&asText, page), kBtIo);
        EXPECT_EQ(direadLeaf(&asText, page), kBtIo);
        EXPECT_EQ(direadLeaf(&ix.c, page), 0);
        // New bytes through the library: a whole page, then a part of one.
        ASSERT_EQ(diwriteLeaf(&ix.c, unsound.data(), page), 0);
        EXPECT_EQ(direadLeaf(&ix.c, page), kBtIo);
        ASSERT_EQ(diwriteLeaf(&ix.c, sound.data(), page), 0);
        EXPECT_EQ(direadLeaf(&ix.c, page), 0);
        ASSERT_EQ(dpageRelease(&ix.c, page, 1, 0), 0); // the free-run record over its start
        EXPECT_EQ(ix.header.freeLeaves, page);
        EXPECT_EQ(direadLeaf(&ix.c, page), kBtIo);
        ASSERT_EQ(dpageAlloc(&ix.c, &page, 0), 0);
        EXPECT_EQ(ix.All().size(), 200u);
        EXPECT_EQ(dcacheEnd(ix.file), 0);

        // Bytes from the file: checked as they enter, and refused again later.
        dcacheBegin(ix.file, 0);
        EXPECT_EQ(ix.All().size(), 200u);
        DWORD done = 0;
        SetFilePointer(ix.file, page * 1024, nullptr, FILE_BEGIN);
        ASSERT_TRUE(WriteFile(ix.file, unsound.data(), 1024, &done, nullptr));
        EXPECT_EQ(direadLeaf(&ix.c, page), kBtIo);
        EXPECT_EQ(direadLeaf(&ix.c, page), kBtIo);
        EXPECT_EQ(ix.All().size(), 200u);
        EXPECT_EQ(dcacheEnd(ix.file), 0);
    }
}

TEST_F(BTree, DamagedPagesGiveErrors) {
    Index ix(Path("damaged.idx"), 0, 9, 1024);
    for (uint32_t k = 0; k < 400; ++k)
        ASSERT_EQ(ix.Add(NumberKey(k).data(), k + 1), 0);
    // Garbage over every page, one page at a time: no call may crash.
    std::mt19937 rng(7);
    for (int32_t p = 0; p < ix.header.pagesInUse; ++p) {
        std::vector<uint8_t> junk(1024);
        for (auto &b : junk)
            b = static_cast<uint8_t>(rng());
        std::vector<uint8_t> saved(1024);
        SetFilePointer(ix.file, p * 1024, nullptr, FILE_BEGIN);
        DWORD got = 0;
        ReadFile(ix.file, saved.data(), 1024, &got, nullptr);
        SetFilePointer(ix.file, p * 1024, nullptr, FILE_BEGIN);
        WriteFile(ix.file, junk.data(), 1024, &got, nullptr);
        uint8_t *rid = nullptr;
        int32_t r = dseek(&ix.c, NumberKey(200).data(), &rid);
        EXPECT_TRUE(r < 0 || r <= 2);
        ix.All();
        SetFilePointer(ix.file, p * 1024, nullptr, FILE_BEGIN);
        WriteFile(ix.file, saved.data(), 1024, &got, nullptr);
    }
    EXPECT_EQ(direadLeaf(&ix.c, -1), kBtNotFound);
    EXPECT_EQ(dseek(nullptr, NumberKey(1).data(), nullptr), kBtNoCursor);
}

} // namespace
