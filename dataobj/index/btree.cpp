// B-tree index files: page reading and writing, seeking and stepping,
// insertion with leaf and node splits, deletion, and the library's page
// allocator over the free-page lists. Page layouts are in zvsqry01/btree.h;
// every page is decoded and encoded through explicit little-endian reads and
// writes, and every page read from the file is checked before use (a page
// kept in the page cache once, when its bytes enter it).
#include "zvsqry01/btree.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "dataobj/index/btree_page.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"
#include "platform/kernel/file.h"
#include "zvsqry01/types.h"

namespace {

using kst::LoadLE16;
using kst::LoadLE32;
using kst::StoreLE16;
using kst::StoreLE32;
using namespace btpage;

constexpr int kMaxLevels = 64;

using Bytes = std::vector<uint8_t>;

struct LeafEntry {
    Bytes key;
    Bytes rids;
    uint32_t count = 0;
};
struct Leaf {
    uint16_t flags = 0;
    int32_t prev = -1, next = -1;
    std::vector<LeafEntry> e;
};
struct NodeEntry {
    Bytes key;
    int32_t child = -1;
};
struct Node {
    uint16_t leafLevel = 0;
    std::vector<NodeEntry> e;
};

bool TextKeys(const BtCursor *c) { return c->keyType == kFieldText; }
uint32_t LeafSize(const BtCursor *c) { return static_cast<uint32_t>(c->header->leafSize); }
uint32_t NodeSize(const BtCursor *c) { return static_cast<uint32_t>(c->header->nodeSize); }
uint32_t RidSize(const BtCursor *c) { return static_cast<uint32_t>(c->recordIdSize); }

bool CursorUsable(const BtCursor *c) {
    if (!c || !c->header || !c->leaf || !c->node || !c->path || !c->pathCapacity)
        return false;
    const BtFileHeader *h = c->header;
    if (h->nodeSize < 64 || h->nodeSize > 65535 || h->leafSize < h->nodeSize || h->leafSize > 65535 ||
        h->leafSize % h->nodeSize != 0)
        return false;
    if (c->keySize < 1 || c->keySize > 2048 || c->recordIdSize < 0 || c->recordIdSize > 1024)
        return false;
    return true;
}

// Length of a key at p with avail bytes readable; -1 when it runs past them.
int32_t StoredKeyLength(const BtCursor *c, const uint8_t *p, size_t avail) {
    if (TextKeys(c)) {
        if (avail < 1)
            return -1;
        if (p[0] & KEY_BLANK_FLAG)
            return 1;
        const void *z = std::memchr(p + 1, 0, avail - 1);
        if (!z)
            return -1;
        return static_cast<int32_t>(static_cast<const uint8_t *>(z) - p) + 1;
    }
    return avail >= static_cast<size_t>(c->keySize) ? c->keySize : -1;
}
// Length of a caller's key.
uint32_t KeyLength(const BtCursor *c, const uint8_t *key) {
    if (TextKeys(c))
        return (key[0] & KEY_BLANK_FLAG)
                   ? 1
                   : static_cast<uint32_t>(std::strlen(reinterpret_cast<const char *>(key + 1))) + 2;
    return static_cast<uint32_t>(c->keySize);
}

// --- page input and output -------------------------------------------------

int32_t Seek(const BtCursor *c, int32_t page, uint32_t within = 0) {
    int64_t offset = static_cast<int64_t>(page) * NodeSize(c) + within;
    LONG high = static_cast<LONG>(offset >> 32);
    DWORD low = SetFilePointer(c->header->file, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
    return low == static_cast<DWORD>(offset & 0xFFFFFFFF) ? 0 : kBtIo;
}

// Page cache of a file during a caller's scope (dcacheBegin / dcacheEnd):
// whole pages read or written are kept. Written through, every write also
// goes to the file at once; written back, whole-page writes stay in memory
// (dirty) until the scope ends or the pages must leave. Cached pages never
// overlap one another.
//
// A leaf or node page is checked when its bytes come from the file; a cached
// copy remembers the layout it was found sound as, so later reads of the same
// bytes as the same layout skip the check. Any change to the copy forgets it.
enum class PageKind : uint8_t { Raw, Leaf, Node };
// What a page's check depends on: its kind and size, and the cursor's key
// type, key size and record-ID size.
struct PageCheck {
    PageKind kind = PageKind::Raw;
    uint32_t size = 0;
    int32_t keyType = 0, keySize = 0, ridSize = 0;
    bool operator==(const PageCheck &) const = default;
};
struct CachedPage {
    Bytes data;
    bool dirty = false;
    PageCheck checked; // Raw: not found sound since its bytes last changed
};
struct PageCache {
    HANDLE file;
    std::vector<bool> scopes; // each open scope: written back
    bool writeBack = false;
    int64_t unit = 1024; // the file's node size, taken from the cursors
    size_t bytes = 0;
    std::map<int32_t, CachedPage> pages;
    // The pages found last, by the low bits of their numbers: a descent
    // reads the same few pages again and again, and a map node stays where
    // it is until erased (every erase forgets it here).
    struct Recent {
        int32_t page = -1;
        CachedPage *at = nullptr;
    };
    std::array<Recent, 256> recent{};

    CachedPage *Find(int32_t page) {
        Recent &r = recent[static_cast<uint32_t>(page) % recent.size()];
        if (r.at && r.page == page)
            return r.at;
        auto it = pages.find(page);
        if (it == pages.end())
            return nullptr;
        r = Recent{page, &it->second};
        return r.at;
    }
    void Forget(int32_t page) {
        Recent &r = recent[static_cast<uint32_t>(page) % recent.size()];
        if (r.page == page)
            r = Recent{};
    }
    void Clear() {
        pages.clear();
        recent.fill(Recent{});
        bytes = 0;
    }
};
constexpr size_t kCacheLimit = size_t{64} << 20;
// The files with a scope open, for every thread: the lock is held through
// each page read or write of such a file.
std::vector<PageCache> g_caches;
std::atomic<int32_t> g_cacheCount{0};
std::recursive_mutex g_cacheLock;

// The lock, taken only while some file has a scope.
std::unique_lock<std::recursive_mutex> CacheLock() {
    return g_cacheCount.load(std::memory_order_acquire) ? std::unique_lock<std::recursive_mutex>(g_cacheLock)
                                                        : std::unique_lock<std::recursive_mutex>();
}

PageCache *CacheOf(const BtCursor *c) {
    if (g_caches.empty())
        return nullptr;
    for (PageCache &pc : g_caches)
        if (pc.file == c->header->file) {
            pc.unit = NodeSize(c);
            return &pc;
        }
    return nullptr;
}

bool WriteAt(HANDLE file, int64_t offset, const uint8_t *buf, uint32_t size) {
    LONG high = static_cast<LONG>(offset >> 32);
    DWORD low = SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
    DWORD done = 0;
    return low == static_cast<DWORD>(offset & 0xFFFFFFFF) && WriteFile(file, buf, size, &done, nullptr) && done == size;
}

int32_t FlushPage(PageCache &pc, int32_t page, CachedPage &cp) {
    if (!cp.dirty)
        return 0;
    if (!WriteAt(pc.file, page * pc.unit, cp.data.data(), static_cast<uint32_t>(cp.data.size())))
        return kBtIo;
    cp.dirty = false;
    return 0;
}

int32_t FlushAll(PageCache &pc) {
    int32_t first = 0;
    for (auto &[page, cp] : pc.pages)
        if (int32_t r = FlushPage(pc, page, cp); r != 0 && first == 0)
            first = r;
    return first;
}

// Drops the cached pages overlapping bytes [from, to) of the file, writing
// dirty ones out first unless discard (the bytes are cut off the file).
int32_t CacheDrop(PageCache &pc, int64_t from, int64_t to, bool discard = false) {
    int32_t first = 0;
    const int64_t back = std::max<int64_t>(0, from / pc.unit - 65535 / pc.unit - 1);
    auto it = pc.pages.lower_bound(static_cast<int32_t>(back));
    while (it != pc.pages.end() && it->first * pc.unit < to) {
        const int64_t start = it->first * pc.unit, end = start + static_cast<int64_t>(it->second.data.size());
        if (end <= from) {
            ++it;
            continue;
        }
        if (!(discard && start >= from))
            if (int32_t r = FlushPage(pc, it->first, it->second); r != 0 && first == 0)
                first = r;
        pc.bytes -= it->second.data.size();
        pc.Forget(it->first);
        it = pc.pages.erase(it);
    }
    return first;
}

// Keeps a copy of a whole page (dirty: not yet in the file).
int32_t CacheKeep(PageCache &pc, int32_t page, const uint8_t *buf, uint32_t size, bool dirty) {
    int32_t r = 0;
    if (CachedPage *cp = pc.Find(page); cp && cp->data.size() == size) {
        std::memcpy(cp->data.data(), buf, size);
        cp->dirty = cp->dirty || dirty;
        cp->checked = PageCheck{};
        return 0;
    }
    if ((r = CacheDrop(pc, page * pc.unit, page * pc.unit + size)) != 0)
        return r;
    if (pc.bytes + size > kCacheLimit) {
        r = FlushAll(pc);
        pc.Clear();
        if (r != 0)
            return r;
    }
    pc.pages.emplace(page, CachedPage{Bytes(buf, buf + size), dirty, PageCheck{}});
    pc.bytes += size;
    return 0;
}

int32_t CheckLeaf(const BtCursor *c, const uint8_t *b);
int32_t CheckNode(const BtCursor *c, const uint8_t *b);

PageCheck CheckFor(const BtCursor *c, PageKind kind, uint32_t size) {
    if (kind == PageKind::Raw)
        return PageCheck{};
    return PageCheck{kind, size, c->keyType, c->keySize, c->recordIdSize};
}

// Checks buf as a page of kind: 0 or kBtIo (*unsound set then).
int32_t CheckPage(const BtCursor *c, PageKind kind, const uint8_t *buf, bool *unsound) {
    const int32_t r = kind == PageKind::Leaf ? CheckLeaf(c, buf) : kind == PageKind::Node ? CheckNode(c, buf) : 0;
    if (r != 0 && unsound)
        *unsound = true;
    return r;
}

// Reads size bytes at a page. With a kind other than Raw the bytes are a
// whole page of that kind and are checked, unless they come from the cache
// already found sound as that kind; a failed check answers kBtIo with
// *unsound set.
int32_t ReadBytes(const BtCursor *c, int32_t page, uint8_t *buf, uint32_t size, PageKind kind = PageKind::Raw,
                  bool *unsound = nullptr) {
    if (page == -1)
        return kBtNotFound;
    if (page < 0)
        return kBtIo;
    const PageCheck check = CheckFor(c, kind, size);
    const auto lock = CacheLock();
    PageCache *pc = lock.owns_lock() ? CacheOf(c) : nullptr;
    if (pc) {
        if (CachedPage *cp = pc->Find(page); cp && cp->data.size() >= size) {
            std::memcpy(buf, cp->data.data(), size);
            if (kind == PageKind::Raw || cp->checked == check)
                return 0;
            if (int32_t r = CheckPage(c, kind, buf, unsound))
                return r;
            cp->checked = check;
            return 0;
        }
        // Dirty pages under the bytes to read reach the file first.
        const int64_t from = page * pc->unit;
        for (auto at = pc->pages.lower_bound(static_cast<int32_t>(std::max<int64_t>(0, page - 65535 / pc->unit - 1)));
             at != pc->pages.end() && at->first * pc->unit < from + size; ++at)
            if (at->first * pc->unit + static_cast<int64_t>(at->second.data.size()) > from)
                if (FlushPage(*pc, at->first, at->second) != 0)
                    return kBtIo;
    }
    if (Seek(c, page) != 0)
        return kBtIo;
    DWORD got = 0;
    if (!ReadFile(c->header->file, buf, size, &got, nullptr) || got != size)
        return kBtIo;
    if (pc && (size == NodeSize(c) || size == LeafSize(c)) && CacheKeep(*pc, page, buf, size, false) != 0)
        return kBtIo;
    if (kind == PageKind::Raw)
        return 0;
    if (int32_t r = CheckPage(c, kind, buf, unsound))
        return r;
    if (pc)
        if (CachedPage *cp = pc->Find(page); cp && cp->data.size() == size)
            cp->checked = check;
    return 0;
}

int32_t WriteBytes(const BtCursor *c, int32_t page, const uint8_t *buf, uint32_t size, uint32_t within = 0) {
    if (page == -1)
        return kBtNotFound;
    if (page < 0)
        return kBtIo;
    const auto lock = CacheLock();
    PageCache *pc = lock.owns_lock() ? CacheOf(c) : nullptr;
    const bool whole = within == 0 && (size == NodeSize(c) || size == LeafSize(c));
    if (pc && pc->writeBack && whole)
        return CacheKeep(*pc, page, buf, size, true) == 0 ? 0 : kBtIo;
    if (Seek(c, page, within) != 0)
        return kBtIo;
    DWORD done = 0;
    const bool ok = WriteFile(c->header->file, buf, size, &done, nullptr) && done == size;
    if (pc) {
        // A write inside one cached page patches it; other overlaps leave.
        const int64_t from = page * pc->unit + within;
        CachedPage *cp = pc->Find(page);
        if (ok && cp && within + size <= cp->data.size()) {
            std::memcpy(cp->data.data() + within, buf, size);
            cp->checked = PageCheck{};
        } else if (ok && whole) {
            if (CacheKeep(*pc, page, buf, size, false) != 0)
                return kBtIo;
        } else if (CacheDrop(*pc, from, from + size) != 0) {
            return kBtIo;
        }
    }
    return ok ? 0 : kBtIo;
}

// --- leaf pages ----------------------------------------------------------------

// Checks a leaf page's directory and data; 0 or kBtIo.
int32_t CheckLeaf(const BtCursor *c, const uint8_t *b) {
    const uint32_t size = LeafSize(c), n = LeafEntries(b);
    if (LeafDirectoryEnd(0) + uint64_t{kLeafSlotSize} * n > size)
        return kBtIo;
    uint32_t end = size;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t off = LeafKeyOffset(b, i);
        if (off < LeafDirectoryEnd(n) || off >= end)
            return kBtIo;
        int32_t kl = StoredKeyLength(c, b + off, end - off);
        if (kl < 0)
            return kBtIo;
        uint64_t need =
            static_cast<uint64_t>(off) + static_cast<uint32_t>(kl) + uint64_t{LeafRecordCount(b, i)} * RidSize(c);
        if (need > end)
            return kBtIo;
        end = off;
    }
    return 0;
}

uint32_t LKeyLen(const BtCursor *c, const uint8_t *b, uint32_t i) {
    const int32_t kl = StoredKeyLength(c, b + LeafKeyOffset(b, i), LeafSize(c) - LeafKeyOffset(b, i));
    KST_ASSERT(kl >= 0); // leaves are checked as they are read: each key is whole
    return static_cast<uint32_t>(kl);
}
const uint8_t *LKey(const uint8_t *b, uint32_t i) { return b + LeafKeyOffset(b, i); }
uint8_t *LRid(const BtCursor *c, uint8_t *b, uint32_t i, uint32_t j) {
    KST_ASSERT(j < LeafRecordCount(b, i));
    const uint32_t at = LeafKeyOffset(b, i) + LKeyLen(c, b, i) + j * RidSize(c);
    KST_ASSERT(at + RidSize(c) <= LeafSize(c));
    return b + at;
}

Leaf DecodeLeaf(const BtCursor *c, const uint8_t *b) {
    Leaf lf;
    lf.flags = LeafFlags(b);
    lf.prev = LeafPrev(b);
    lf.next = LeafNext(b);
    uint32_t n = LeafEntries(b);
    lf.e.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *k = LKey(b, i);
        uint32_t kl = LKeyLen(c, b, i);
        lf.e[i].key.assign(k, k + kl);
        lf.e[i].count = LeafRecordCount(b, i);
        lf.e[i].rids.assign(k + kl, k + kl + lf.e[i].count * RidSize(c));
    }
    return lf;
}

uint64_t LeafBytes(const Leaf &lf) {
    uint64_t used = 12;
    for (const LeafEntry &e : lf.e)
        used += 4 + e.key.size() + e.rids.size();
    return used;
}
bool LeafFits(const BtCursor *c, const Leaf &lf) {
    if (LeafBytes(lf) > LeafSize(c))
        return false;
    for (const LeafEntry &e : lf.e)
        if (e.count > 0xFFFF)
            return false;
    return true;
}

void EncodeLeaf(const BtCursor *c, const Leaf &lf, uint8_t *b) {
    const uint32_t size = LeafSize(c);
    KST_ASSERT(LeafBytes(lf) <= size); // callers write only leaves that fit
    std::memset(b, 0, size);
    SetLeafEntries(b, static_cast<uint32_t>(lf.e.size()));
    SetLeafFlags(b, lf.flags);
    SetLeafPrev(b, lf.prev);
    SetLeafNext(b, lf.next);
    uint32_t pos = size;
    for (size_t i = 0; i < lf.e.size(); ++i) {
        const LeafEntry &e = lf.e[i];
        pos -= static_cast<uint32_t>(e.key.size() + e.rids.size());
        std::memcpy(b + pos, e.key.data(), e.key.size());
        if (!e.rids.empty())
            std::memcpy(b + pos + e.key.size(), e.rids.data(), e.rids.size());
        SetLeafSlot(b, static_cast<uint32_t>(i), e.count, pos);
    }
}

// --- node pages ----------------------------------------------------------------

int32_t CheckNode(const BtCursor *c, const uint8_t *b) {
    const uint32_t size = NodeSize(c), n = NodeEntries(b);
    if (TextKeys(c)) {
        if (TextNodeDirectoryEnd(0) + uint64_t{kTextNodeSlotSize} * n > size)
            return kBtIo;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t off = TextNodeKeyOffset(b, i);
            if (off < TextNodeDirectoryEnd(n) || off >= size || StoredKeyLength(c, b + off, size - off) < 0)
                return kBtIo;
        }
        return 0;
    }
    return kNodeHeaderSize + static_cast<uint64_t>(n) * (static_cast<uint32_t>(c->keySize) + kChildSize) <= size
               ? 0
               : kBtIo;
}

const uint8_t *NKey(const BtCursor *c, const uint8_t *b, uint32_t i) {
    KST_ASSERT(i < NodeEntries(b));
    if (TextKeys(c))
        return b + TextNodeKeyOffset(b, i);
    return b + FixedNodeEntry(i, static_cast<uint32_t>(c->keySize));
}
int32_t NChild(const BtCursor *c, const uint8_t *b, uint32_t i) {
    KST_ASSERT(i < NodeEntries(b));
    if (TextKeys(c))
        return TextNodeChild(b, i);
    return static_cast<int32_t>(LoadLE32(b + FixedNodeEntry(i, static_cast<uint32_t>(c->keySize)) + c->keySize));
}

Node DecodeNode(const BtCursor *c, const uint8_t *b) {
    Node nd;
    nd.leafLevel = static_cast<uint16_t>(NodeLeafLevel(b));
    uint32_t n = NodeEntries(b);
    nd.e.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *k = NKey(c, b, i);
        int32_t kl = StoredKeyLength(c, k, NodeSize(c) - static_cast<uint32_t>(k - b));
        KST_ASSERT(kl >= 0); // nodes are checked as they are read: each key is whole
        nd.e[i].key.assign(k, k + kl);
        nd.e[i].child = NChild(c, b, i);
    }
    return nd;
}

uint64_t NodeBytes(const BtCursor *c, const Node &nd) {
    if (!TextKeys(c))
        return 4 + nd.e.size() * (static_cast<uint64_t>(c->keySize) + 4);
    uint64_t used = 4;
    for (const NodeEntry &e : nd.e)
        used += 6 + e.key.size();
    return used;
}

void EncodeNode(const BtCursor *c, const Node &nd, uint8_t *b) {
    const uint32_t size = NodeSize(c);
    KST_ASSERT(NodeBytes(c, nd) <= size); // callers split a node that would not fit
    std::memset(b, 0, size);
    SetNodeHeader(b, static_cast<uint32_t>(nd.e.size()), nd.leafLevel != 0);
    uint32_t pos = size;
    for (size_t i = 0; i < nd.e.size(); ++i) {
        const NodeEntry &e = nd.e[i];
        if (TextKeys(c)) {
            pos -= static_cast<uint32_t>(e.key.size());
            std::memcpy(b + pos, e.key.data(), e.key.size());
            SetTextNodeSlot(b, static_cast<uint32_t>(i), pos, e.child);
        } else {
            uint8_t *p = b + FixedNodeEntry(static_cast<uint32_t>(i), static_cast<uint32_t>(c->keySize));
            std::memcpy(p, e.key.data(), static_cast<size_t>(c->keySize));
            StoreLE32(p + c->keySize, static_cast<uint32_t>(e.child));
        }
    }
}

int32_t ReadNodeInto(BtCursor *c, int32_t page, Bytes &buf) {
    buf.resize(NodeSize(c));
    return ReadBytes(c, page, buf.data(), NodeSize(c), PageKind::Node);
}
int32_t ReadLeafInto(BtCursor *c, int32_t page, Bytes &buf) {
    buf.resize(LeafSize(c));
    return ReadBytes(c, page, buf.data(), LeafSize(c), PageKind::Leaf);
}
int32_t WriteNode(BtCursor *c, const Node &nd, int32_t page) {
    Bytes buf(NodeSize(c));
    EncodeNode(c, nd, buf.data());
    return WriteBytes(c, page, buf.data(), NodeSize(c));
}
int32_t WriteLeaf(BtCursor *c, const Leaf &lf, int32_t page) {
    Bytes buf(LeafSize(c));
    EncodeLeaf(c, lf, buf.data());
    return WriteBytes(c, page, buf.data(), LeafSize(c));
}

// --- path --------------------------------------------------------------------

// The page at level of the path the last descent built (0: the root). The
// path and its depth are kept in the caller's cursor.
int32_t PathPage(const BtCursor *c, int level) {
    KST_ASSERT(*c->path && level >= 0 && level < c->depth && c->depth <= *c->pathCapacity);
    return (*c->path)[level];
}
void SetPathPage(BtCursor *c, int level, int32_t page) {
    KST_ASSERT(*c->path && level >= 0 && level < c->depth && c->depth <= *c->pathCapacity);
    (*c->path)[level] = page;
}

int32_t PushPath(BtCursor *c, int32_t page) {
    int32_t *&path = *c->path;
    int32_t &cap = *c->pathCapacity;
    if (!path || c->depth >= cap) {
        int32_t grown = std::max(cap, 0) + 5;
        auto *more = static_cast<int32_t *>(dallocGFixed(static_cast<uint32_t>(grown) * 4));
        if (!more)
            return kBtNoMemory;
        if (path && c->depth > 0)
            std::memcpy(more, path, static_cast<size_t>(c->depth) * 4);
        if (path)
            dfreeGFixed(path);
        path = more;
        cap = grown;
    }
    KST_ASSERT(c->depth >= 0 && c->depth < cap);
    path[c->depth++] = page;
    return 0;
}

int32_t Compare(BtCursor *c, const uint8_t *search, const uint8_t *stored) { return dcmpIdxVal(c, search, stored); }

// First entry whose key is not below key (the last when key is above all).
uint32_t NodeLowerBound(BtCursor *c, const uint8_t *b, const uint8_t *key) {
    uint32_t lo = 0, hi = NodeEntries(b);
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (Compare(c, key, NKey(c, b, mid)) > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return std::min(lo, NodeEntries(b) - 1);
}
uint32_t LeafLowerBound(BtCursor *c, const uint8_t *b, const uint8_t *key) {
    uint32_t lo = 0, hi = LeafEntries(b);
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (Compare(c, key, LKey(b, mid)) > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return std::min(lo, LeafEntries(b) - 1);
}

enum class Way { ByKey, First, Last };

// Walks from the root to a leaf, building the path; the leaf's page in
// *leafPage, and read into the cursor's leaf buffer when readLeaf.
int32_t Descend(BtCursor *c, const uint8_t *key, Way way, int32_t *leafPage, bool readLeaf) {
    c->entry = -1;
    c->depth = 0;
    int32_t page = c->root;
    if (page == -1)
        return kBtNotFound;
    for (int level = 0;; ++level) {
        if (level >= kMaxLevels)
            return kBtIo;
        if (int32_t r = direadNode(c, page))
            return r;
        const uint8_t *b = c->node;
        uint32_t n = NodeEntries(b);
        if (n == 0)
            return kBtNotFound;
        uint32_t i = way == Way::First ? 0 : way == Way::Last ? n - 1 : NodeLowerBound(c, b, key);
        if (int32_t r = PushPath(c, page))
            return r;
        page = NChild(c, b, i);
        if (NodeLeafLevel(b))
            break;
    }
    *leafPage = page;
    if (!readLeaf)
        return 0;
    if (int32_t r = direadLeaf(c, page))
        return r;
    if (LeafEntries(c->leaf) == 0)
        return kBtNotFound;
    return 0;
}

void SetRid(BtCursor *c, uint8_t **rid) {
    if (!rid)
        return;
    if (c->entry < 0 ||
        static_cast<uint32_t>(c->recordIndex) >= LeafRecordCount(c->leaf, static_cast<uint32_t>(c->entry)))
        *rid = nullptr;
    else
        *rid = LRid(c, c->leaf, static_cast<uint32_t>(c->entry), static_cast<uint32_t>(c->recordIndex));
}

int32_t Unposition(BtCursor *c, int32_t r) {
    c->entry = -1;
    return r;
}

// Reads the next leaf of the chain into the leaf buffer.
int32_t NextLeaf(BtCursor *c) {
    int32_t next = LeafNext(c->leaf);
    if (next == c->lastPage)
        return kBtIo;
    return direadLeaf(c, next);
}
int32_t PrevLeaf(BtCursor *c) {
    int32_t prev = LeafPrev(c->leaf);
    if (prev == c->lastPage)
        return kBtIo;
    return direadLeaf(c, prev);
}

// Moves to the last record ID of the run of the current entry's key.
int32_t ToRunEnd(BtCursor *c) {
    KST_ASSERT(c->entry >= 0); // callers are positioned
    uint32_t i = static_cast<uint32_t>(c->entry);
    for (int guard = 0;
         i + 1 == LeafEntries(c->leaf) && (LeafFlags(c->leaf) & kLeafContinuesNext) && LeafNext(c->leaf) != -1;
         ++guard) {
        if (guard > 1 << 24)
            return kBtIo;
        if (int32_t r = NextLeaf(c))
            return r;
        if (LeafEntries(c->leaf) == 0)
            return kBtIo;
        i = 0;
    }
    c->entry = static_cast<int32_t>(i);
    uint32_t n = LeafRecordCount(c->leaf, i);
    c->recordIndex = n ? static_cast<int32_t>(n - 1) : 0;
    return 0;
}

// --- page allocation through the cursor ----------------------------------------

uint32_t Units(const BtCursor *c, int32_t kind) { return kind == 0 ? LeafSize(c) / NodeSize(c) : 1; }

int32_t Alloc(BtCursor *c, int32_t kind, int32_t *page) {
    if (!c->allocPage)
        return kBtIo;
    return c->allocPage(c, page, kind);
}
int32_t Release(BtCursor *c, int32_t page, int32_t kind) {
    if (!c->releasePage)
        return 0;
    return c->releasePage(c, page, 1, kind);
}
int32_t RootChanged(BtCursor *c) { return c->rootChanged ? c->rootChanged(c) : 0; }

// --- locating a leaf's parents -------------------------------------------------

// Moves path[level] to its right sibling (through the upper levels).
int32_t StepNodeRight(BtCursor *c, int level) {
    if (level <= 0)
        return kBtNoUpper;
    Bytes parent;
    if (int32_t r = ReadNodeInto(c, PathPage(c, level - 1), parent))
        return r;
    uint32_t n = NodeEntries(parent.data());
    for (uint32_t i = 0; i < n; ++i) {
        if (NChild(c, parent.data(), i) != PathPage(c, level))
            continue;
        if (i + 1 < n) {
            SetPathPage(c, level, NChild(c, parent.data(), i + 1));
            return 0;
        }
        if (int32_t r = StepNodeRight(c, level - 1))
            return r;
        if (int32_t r = ReadNodeInto(c, PathPage(c, level - 1), parent))
            return r;
        if (NodeEntries(parent.data()) == 0)
            return kBtIo;
        SetPathPage(c, level, NChild(c, parent.data(), 0));
        return 0;
    }
    return kBtNoUpper;
}

// Builds the path of the nodes above leafPage, whose first key is key.
// *index receives the leaf's entry in its parent; 1 when no parent entry
// names the leaf (a leaf holding only the continuation of a key).
int32_t LocateLeaf(BtCursor *c, int32_t leafPage, const uint8_t *key, const uint8_t *lastKey, uint32_t *index) {
    int32_t first = -1;
    if (int32_t r = Descend(c, key, Way::ByKey, &first, false))
        return r;
    Bytes parent;
    for (int64_t guard = 0; guard < (int64_t{1} << 24); ++guard) {
        if (int32_t r = ReadNodeInto(c, PathPage(c, c->depth - 1), parent))
            return r;
        const uint8_t *b = parent.data();
        uint32_t n = NodeEntries(b);
        for (uint32_t i = 0; i < n; ++i) {
            if (NChild(c, b, i) == leafPage) {
                *index = i;
                return 0;
            }
        }
        if (n == 0 || Compare(c, lastKey, NKey(c, b, n - 1)) < 0)
            return 1;
        int32_t r = StepNodeRight(c, c->depth - 1);
        if (r == kBtNoUpper)
            return 1;
        if (r)
            return r;
    }
    return kBtIo;
}

// The parent entry of leafPage: through the path of the last descent when
// its lowest node names the leaf, else by LocateLeaf.
int32_t FindParent(BtCursor *c, int32_t leafPage, const uint8_t *key, const uint8_t *lastKey, uint32_t *index) {
    if (c->depth > 0 && *c->path) {
        Bytes buf;
        if (ReadNodeInto(c, PathPage(c, c->depth - 1), buf) == 0 && NodeLeafLevel(buf.data())) {
            const uint32_t n = NodeEntries(buf.data());
            for (uint32_t i = 0; i < n; ++i) {
                if (NChild(c, buf.data(), i) == leafPage) {
                    *index = i;
                    return 0;
                }
            }
        }
    }
    return LocateLeaf(c, leafPage, key, lastKey, index);
}

// --- node changes --------------------------------------------------------------

uint32_t ChildIndex(const Node &nd, int32_t child) {
    for (uint32_t i = 0; i < nd.e.size(); ++i)
        if (nd.e[i].child == child)
            return i;
    return UINT32_MAX;
}

// Writes node nd (at path level d, page) after a change, splitting it when it
// no longer fits, releasing it when empty, and carrying a changed highest key
// and new or removed children up the path.
int32_t StoreNode(BtCursor *c, int d, Node &nd, int32_t page, const Bytes &oldLast) {
    if (nd.e.empty()) {
        if (int32_t r = Release(c, page, 1))
            return r;
        if (d == 0) {
            c->root = -1;
            c->depth = 0;
            return RootChanged(c);
        }
        Bytes buf;
        if (int32_t r = ReadNodeInto(c, PathPage(c, d - 1), buf))
            return r;
        Node parent = DecodeNode(c, buf.data());
        Bytes parentLast = parent.e.empty() ? Bytes{} : parent.e.back().key;
        uint32_t i = ChildIndex(parent, page);
        if (i == UINT32_MAX)
            return 0;
        parent.e.erase(parent.e.begin() + i);
        return StoreNode(c, d - 1, parent, PathPage(c, d - 1), parentLast);
    }
    if (NodeBytes(c, nd) <= NodeSize(c)) {
        if (int32_t r = WriteNode(c, nd, page))
            return r;
        if (d == 0 || nd.e.back().key == oldLast)
            return 0;
        Bytes buf;
        if (int32_t r = ReadNodeInto(c, PathPage(c, d - 1), buf))
            return r;
        Node parent = DecodeNode(c, buf.data());
        Bytes parentLast = parent.e.back().key;
        uint32_t i = ChildIndex(parent, page);
        if (i == UINT32_MAX)
            return 0;
        parent.e[i].key = nd.e.back().key;
        return StoreNode(c, d - 1, parent, PathPage(c, d - 1), parentLast);
    }
    // Split: the lower part moves to a new page, the upper stays.
    size_t take;
    if (!TextKeys(c)) {
        take = nd.e.size() / 2;
    } else {
        uint64_t used = NodeBytes(c, nd) - 4, sum = 0;
        take = 0;
        while (take + 1 < nd.e.size() && sum < used / 2)
            sum += 6 + nd.e[take++].key.size();
    }
    take = std::clamp<size_t>(take, 1, nd.e.size() - 1);
    Node lower;
    lower.leafLevel = nd.leafLevel;
    lower.e.assign(nd.e.begin(), nd.e.begin() + static_cast<std::ptrdiff_t>(take));
    nd.e.erase(nd.e.begin(), nd.e.begin() + static_cast<std::ptrdiff_t>(take));
    int32_t newPage = -1;
    if (int32_t r = Alloc(c, 1, &newPage))
        return r;
    if (int32_t r = WriteNode(c, lower, newPage))
        return r;
    if (int32_t r = WriteNode(c, nd, page))
        return r;
    if (d == 0) {
        Node root;
        root.e.push_back({lower.e.back().key, newPage});
        root.e.push_back({nd.e.back().key, page});
        int32_t rootPage = -1;
        if (int32_t r = Alloc(c, 1, &rootPage))
            return r;
        if (int32_t r = WriteNode(c, root, rootPage))
            return r;
        c->root = rootPage;
        if (int32_t r = PushPath(c, rootPage))
            return r;
        int32_t *path = *c->path;
        std::memmove(path + 1, path, static_cast<size_t>(c->depth - 1) * 4);
        path[0] = rootPage;
        return RootChanged(c);
    }
    Bytes buf;
    if (int32_t r = ReadNodeInto(c, PathPage(c, d - 1), buf))
        return r;
    Node parent = DecodeNode(c, buf.data());
    Bytes parentLast = parent.e.back().key;
    uint32_t i = ChildIndex(parent, page);
    if (i == UINT32_MAX)
        return kBtNoUpper;
    parent.e[i].key = nd.e.back().key;
    parent.e.insert(parent.e.begin() + i, NodeEntry{lower.e.back().key, newPage});
    return StoreNode(c, d - 1, parent, PathPage(c, d - 1), parentLast);
}

// Changes the parent node of a leaf: fn edits the decoded parent.
template <class Fn> int32_t EditParent(BtCursor *c, Fn fn) {
    if (c->depth < 1)
        return kBtNoUpper;
    int32_t page = PathPage(c, c->depth - 1);
    Bytes buf;
    if (int32_t r = ReadNodeInto(c, page, buf))
        return r;
    Node parent = DecodeNode(c, buf.data());
    Bytes last = parent.e.empty() ? Bytes{} : parent.e.back().key;
    fn(parent);
    return StoreNode(c, c->depth - 1, parent, page, last);
}

// Patches a neighbour leaf: fn edits its decoded form.
template <class Fn> int32_t EditLeafPage(BtCursor *c, int32_t page, Fn fn) {
    if (page == -1)
        return 0;
    Bytes buf;
    if (int32_t r = ReadLeafInto(c, page, buf))
        return r == kBtIo ? kBtFreeWrite : r;
    Leaf lf = DecodeLeaf(c, buf.data());
    fn(lf);
    return WriteLeaf(c, lf, page) ? kBtFreeWrite : 0;
}

// Puts the cursor on key / rid in the leaf it holds (unpositioned when the
// leaf has neither).
void PlaceOn(BtCursor *c, const uint8_t *key, uint32_t keyLength, const uint8_t *rid) {
    const uint32_t n = LeafEntries(c->leaf);
    for (uint32_t i = 0; i < n; ++i) {
        if (LKeyLen(c, c->leaf, i) != keyLength || std::memcmp(LKey(c->leaf, i), key, keyLength) != 0)
            continue;
        for (uint32_t j = 0; j < LeafRecordCount(c->leaf, i); ++j) {
            if (RidSize(c) == 0 || std::memcmp(LRid(c, c->leaf, i, j), rid, RidSize(c)) == 0) {
                c->entry = static_cast<int32_t>(i);
                c->recordIndex = static_cast<int32_t>(j);
                return;
            }
        }
    }
    c->entry = -1;
}

// Puts the cursor on key / rid in page (after a change).
int32_t PositionOn(BtCursor *c, int32_t page, const uint8_t *key, uint32_t keyLength, const uint8_t *rid) {
    if (int32_t r = direadLeaf(c, page))
        return r;
    PlaceOn(c, key, keyLength, rid);
    return 0;
}

// The lowest data byte of a leaf whose entries lie one below the other from
// the page's end without gaps, as EncodeLeaf lays them out; 0 for any other
// layout (the change then goes through a decoded leaf).
uint32_t PackedLow(const BtCursor *c, const uint8_t *b) {
    uint32_t end = LeafSize(c);
    const uint32_t n = LeafEntries(b);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t off = LeafKeyOffset(b, i);
        if (uint64_t{off} + LKeyLen(c, b, i) + uint64_t{LeafRecordCount(b, i)} * RidSize(c) != end)
            return 0;
        end = off;
    }
    return n > 0 ? end : 0;
}

void AddToOffsets(uint8_t *b, uint32_t from, uint32_t to, int64_t delta) {
    for (uint32_t i = from; i < to; ++i)
        SetLeafKeyOffset(b, i, static_cast<uint32_t>(static_cast<int64_t>(LeafKeyOffset(b, i)) + delta));
}

// An addition that keeps the leaf's highest key, made in a packed leaf's
// bytes b as dadd_index's decoded path would make it: a record ID at
// position `at` of entry e's run (mode 0), or a new entry at index `at` below
// the last. False (b untouched) when it does not fit or the layout differs.
bool AddInPlace(const BtCursor *c, uint8_t *b, int32_t mode, uint32_t e, uint32_t at, const uint8_t *key, uint32_t kl,
                const uint8_t *recordId) {
    const uint32_t n = LeafEntries(b), rid = RidSize(c);
    const uint32_t low = PackedLow(c, b);
    if (low == 0)
        return false;
    // Free space is never negative: a checked leaf keeps its data above its
    // directory.
    KST_ASSERT(low >= LeafDirectoryEnd(n));
    const uint32_t free = low - LeafDirectoryEnd(n);
    if (mode == 0) {
        if (e >= n || free < rid || LeafRecordCount(b, e) >= 0xFFFF)
            return false;
        KST_ASSERT(at <= LeafRecordCount(b, e)); // a place in e's run, its end at most
        const uint32_t point = LeafKeyOffset(b, e) + LKeyLen(c, b, e) + at * rid;
        std::memmove(b + low - rid, b + low, point - low);
        std::memcpy(b + point - rid, recordId, rid);
        AddToOffsets(b, e, n, -static_cast<int64_t>(rid));
        SetLeafRecordCount(b, e, LeafRecordCount(b, e) + 1);
        return true;
    }
    const uint32_t size = kl + rid;
    if (at >= n || free < size + 4 || n >= 0xFFFF)
        return false;
    const uint32_t top = at == 0 ? LeafSize(c) : LeafKeyOffset(b, at - 1);
    KST_ASSERT(top >= low); // a packed leaf's entries all lie at or above its lowest byte
    std::memmove(b + low - size, b + low, top - low);
    std::memcpy(b + top - size, key, kl);
    std::memcpy(b + top - size + kl, recordId, rid);
    std::memmove(b + LeafDirectoryEnd(at + 1), b + LeafDirectoryEnd(at), kLeafSlotSize * size_t{n - at});
    SetLeafEntries(b, n + 1);
    SetLeafSlot(b, at, 1, top - size);
    AddToOffsets(b, at + 1, n + 1, -static_cast<int64_t>(size));
    return true;
}

// A removal that keeps the leaf's highest key and its links, made in a
// packed leaf's bytes b as ddel_index's decoded path would make it: record
// ID j of entry e's run, or the whole entry when j is its only one (never
// the last entry, nor a first one that continues the previous leaf's run).
// The leaf the cursor holds, copied into a buffer kept for the thread, for
// dadd_index and ddel_index (neither calls the other or itself): a new
// buffer of a leaf's size for every addition or removal cost about as much
// as the change itself.
Bytes &LeafCopy(const BtCursor *c, uint32_t leafSize) {
    thread_local Bytes copy;
    copy.assign(c->leaf, c->leaf + leafSize);
    return copy;
}

bool RemoveInPlace(const BtCursor *c, uint8_t *b, uint32_t e, uint32_t j) {
    const uint32_t n = LeafEntries(b), rid = RidSize(c);
    const uint32_t low = PackedLow(c, b);
    if (low == 0 || e >= n || j >= LeafRecordCount(b, e))
        return false;
    if (LeafRecordCount(b, e) > 1) {
        const uint32_t point = LeafKeyOffset(b, e) + LKeyLen(c, b, e) + j * rid;
        std::memmove(b + low + rid, b + low, point - low);
        std::memset(b + low, 0, rid);
        AddToOffsets(b, e, n, rid);
        SetLeafRecordCount(b, e, LeafRecordCount(b, e) - 1);
        return true;
    }
    if (e + 1 >= n || (e == 0 && (LeafFlags(b) & kLeafContinuesPrev)))
        return false;
    const uint32_t off = LeafKeyOffset(b, e), size = LKeyLen(c, b, e) + rid;
    std::memmove(b + low + size, b + low, off - low);
    std::memset(b + low, 0, size);
    AddToOffsets(b, e + 1, n, size);
    std::memmove(b + LeafDirectoryEnd(e), b + LeafDirectoryEnd(e + 1), kLeafSlotSize * size_t{n - e - 1});
    std::memset(b + LeafDirectoryEnd(n - 1), 0, kLeafSlotSize);
    SetLeafEntries(b, n - 1);
    return true;
}

// Finds the leaf before page, in its run, that its parent names.
int32_t NamedPredecessor(BtCursor *c, int32_t page, int32_t *named, uint32_t *index) {
    Bytes buf;
    for (int64_t guard = 0; guard < (int64_t{1} << 24); ++guard) {
        if (int32_t r = ReadLeafInto(c, page, buf))
            return r;
        int32_t prev = LeafPrev(buf.data());
        if (prev == -1)
            return kBtNoUpper;
        if (int32_t r = ReadLeafInto(c, prev, buf))
            return r;
        if (LeafEntries(buf.data()) == 0)
            return kBtIo;
        uint32_t n = LeafEntries(buf.data());
        Bytes first(LKey(buf.data(), 0), LKey(buf.data(), 0) + LKeyLen(c, buf.data(), 0));
        Bytes last(LKey(buf.data(), n - 1), LKey(buf.data(), n - 1) + LKeyLen(c, buf.data(), n - 1));
        int32_t r = LocateLeaf(c, prev, first.data(), last.data(), index);
        if (r < 0)
            return r;
        if (r == 0) {
            *named = prev;
            return 0;
        }
        page = prev;
    }
    return kBtIo;
}

// Writes leaf lf at page after a change; splits it when it does not fit and
// keeps the parents up to date. inParent / index: the leaf's entry in the
// parent found by LocateLeaf. oldLast: the leaf's highest key before.
int32_t StoreLeaf(BtCursor *c, Leaf &lf, int32_t page, bool inParent, uint32_t index, const Bytes &oldLast) {
    if (LeafFits(c, lf)) {
        if (int32_t r = WriteLeaf(c, lf, page))
            return r;
        if (inParent) {
            if (lf.e.back().key == oldLast)
                return 0;
            return EditParent(c, [&](Node &p) {
                if (index < p.e.size())
                    p.e[index].key = lf.e.back().key;
            });
        }
        if ((lf.flags & kLeafContinuesPrev) && lf.e.size() < 2)
            return 0;
        // A continuation leaf that now holds a key of its own gets its entry.
        int32_t named = -1;
        uint32_t at = 0;
        if (int32_t r = NamedPredecessor(c, page, &named, &at))
            return r;
        return EditParent(c, [&](Node &p) {
            p.e.insert(p.e.begin() + std::min<size_t>(at + 1, p.e.size()), NodeEntry{lf.e.back().key, page});
        });
    }
    // Split: measure, choose the split entry, maybe divide it.
    KST_ASSERT(!lf.e.empty()); // an empty leaf always fits
    const uint32_t rid = RidSize(c);
    uint64_t used = LeafBytes(lf) - 12, sum = 0;
    size_t s = 0;
    for (; s < lf.e.size(); ++s) {
        sum += 4 + lf.e[s].key.size() + lf.e[s].rids.size();
        if (sum >= used / 2)
            break;
    }
    s = std::min(s, lf.e.size() - 1);
    uint64_t before = sum - (4 + lf.e[s].key.size() + lf.e[s].rids.size());
    Leaf lower, upper;
    lower.flags = lf.flags;
    upper.flags = lf.flags;
    size_t lowerCount = s + 1; // entries wholly on the lower side
    uint32_t divided = 0;      // record IDs of entry s that go lower when it is divided
    const LeafEntry &se = lf.e[s];
    if (se.count > 1) {
        int64_t room = static_cast<int64_t>(used / 2) - static_cast<int64_t>(before);
        int64_t minimum = static_cast<int64_t>(se.key.size() + rid + 4);
        int64_t full = static_cast<int64_t>(se.key.size() + se.rids.size() + 4);
        if (room < minimum) {
            lowerCount = s;
        } else if (room < full) {
            lowerCount = s;
            divided = static_cast<uint32_t>(
                std::clamp<int64_t>((room - minimum) / std::max<uint32_t>(rid, 1) + 1, 1, se.count - 1));
        }
    }
    if (lowerCount == 0 && divided == 0) {
        if (se.count > 1)
            divided = se.count / 2;
        else
            lowerCount = 1;
    }
    if (lowerCount >= lf.e.size() && divided == 0) {
        if (lf.e.back().count > 1) {
            lowerCount = lf.e.size() - 1;
            divided = lf.e.back().count / 2;
        } else {
            lowerCount = lf.e.size() - 1;
        }
    }
    // The upper half keeps at least one entry, and a divided entry keeps
    // record IDs on both sides.
    KST_ASSERT(lowerCount < lf.e.size());
    KST_ASSERT(divided == 0 || divided < lf.e[lowerCount].count);
    lower.e.assign(lf.e.begin(), lf.e.begin() + static_cast<std::ptrdiff_t>(lowerCount));
    upper.e.assign(lf.e.begin() + static_cast<std::ptrdiff_t>(lowerCount), lf.e.end());
    if (divided) {
        LeafEntry part;
        LeafEntry &rest = upper.e.front();
        part.key = rest.key;
        part.count = divided;
        part.rids.assign(rest.rids.begin(), rest.rids.begin() + static_cast<std::ptrdiff_t>(divided * rid));
        rest.rids.erase(rest.rids.begin(), rest.rids.begin() + static_cast<std::ptrdiff_t>(divided * rid));
        rest.count -= divided;
        lower.e.push_back(std::move(part));
        lower.flags = static_cast<uint16_t>(lower.flags | kLeafContinuesNext);
        upper.flags = static_cast<uint16_t>(upper.flags | kLeafContinuesPrev);
    } else {
        lower.flags = static_cast<uint16_t>(lower.flags & ~kLeafContinuesNext);
        upper.flags = static_cast<uint16_t>(upper.flags & ~kLeafContinuesPrev);
    }
    if (!LeafFits(c, lower) || !LeafFits(c, upper))
        return kBtIo; // a single entry larger than a page
    int32_t newPage = -1;
    if (int32_t r = Alloc(c, 0, &newPage))
        return r;
    lower.prev = lf.prev;
    lower.next = page;
    upper.prev = newPage;
    upper.next = lf.next;
    if (lf.prev != -1) {
        uint8_t link[4];
        StoreLE32(link, static_cast<uint32_t>(newPage));
        if (WriteBytes(c, lf.prev, link, 4, 8))
            return kBtFreeWrite;
    }
    if (int32_t r = WriteLeaf(c, lower, newPage))
        return r;
    if (int32_t r = WriteLeaf(c, upper, page))
        return r;
    if (inParent) {
        return EditParent(c, [&](Node &p) {
            if (index >= p.e.size())
                return;
            p.e[index].key = upper.e.back().key;
            p.e.insert(p.e.begin() + index, NodeEntry{lower.e.back().key, newPage});
        });
    }
    int32_t named = -1;
    uint32_t at = 0;
    if (int32_t r = NamedPredecessor(c, newPage, &named, &at))
        return r;
    bool upperNeedsEntry = !((upper.flags & kLeafContinuesPrev) && upper.e.size() < 2);
    return EditParent(c, [&](Node &p) {
        size_t pos = std::min<size_t>(at + 1, p.e.size());
        p.e.insert(p.e.begin() + pos, NodeEntry{lower.e.back().key, newPage});
        if (upperNeedsEntry)
            p.e.insert(p.e.begin() + pos + 1, NodeEntry{upper.e.back().key, page});
    });
}

bool Positioned(const BtCursor *c) { return c->entry >= 0 && static_cast<uint32_t>(c->entry) < LeafEntries(c->leaf); }

} // namespace

// --- exported operations ---------------------------------------------------------

KST_API int32_t direadLeaf(BtCursor *c, int32_t page) {
    if (!CursorUsable(c))
        return kBtNoCursor;
    bool unsound = false;
    const int32_t r = ReadBytes(c, page, c->leaf, LeafSize(c), PageKind::Leaf, &unsound);
    if (r != 0 && !unsound)
        return r;
    c->lastPage = page;
    if (unsound)
        std::memset(c->leaf, 0, 12);
    return r;
}

KST_API int32_t direadNode(BtCursor *c, int32_t page) {
    if (!CursorUsable(c))
        return kBtNoCursor;
    bool unsound = false;
    const int32_t r = ReadBytes(c, page, c->node, NodeSize(c), PageKind::Node, &unsound);
    if (r != 0 && !unsound)
        return r;
    c->lastPage = page;
    if (unsound)
        std::memset(c->node, 0, 4);
    return r;
}

KST_API int32_t diwriteLeaf(BtCursor *c, const uint8_t *buffer, int32_t page) {
    if (!CursorUsable(c))
        return kBtNoCursor;
    return WriteBytes(c, page, buffer, LeafSize(c));
}

KST_API int32_t diwriteNode(BtCursor *c, const uint8_t *buffer, int32_t page) {
    if (!CursorUsable(c))
        return kBtNoCursor;
    return WriteBytes(c, page, buffer, NodeSize(c));
}

KST_API int32_t dcmpIdxVal(BtCursor *c, const uint8_t *search, const uint8_t *stored) {
    if (!c || !search || !stored)
        return 0;
    const int32_t type = c->keyType;
    if (type >= 0 && type <= 7)
        return CmpValues(search, stored, type, 0);
    if (type == 8)
        return exprCmpValS(search, stored, c->keyExpression);
    size_t n = type >= 9 ? static_cast<size_t>(type - 9) : static_cast<size_t>(std::max(c->keySize, 0));
    n = std::min(n, static_cast<size_t>(std::max(c->keySize, 0)));
    int r = n ? std::memcmp(search, stored, n) : 0;
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

namespace {

// dseek, and the leaf page its descent reached in *leafPage (-1 when the
// descent failed) for callers that go on from that page.
int32_t SeekKey(BtCursor *c, const uint8_t *key, uint8_t **rid, int32_t *leafPage) {
    *leafPage = -1;
    if (!CursorUsable(c))
        return kBtNoCursor;
    if (int32_t r = Descend(c, key, Way::ByKey, leafPage, true))
        return Unposition(c, r);
    uint32_t i = LeafLowerBound(c, c->leaf, key);
    int32_t cmp = Compare(c, key, LKey(c->leaf, i));
    c->entry = static_cast<int32_t>(i);
    c->recordIndex = 0;
    int32_t result = cmp == 0 ? 0 : cmp < 0 ? 1 : 2;
    if (result == 2)
        if (int32_t r = ToRunEnd(c))
            return Unposition(c, r);
    SetRid(c, rid);
    return result;
}

} // namespace

KST_API int32_t dseek(BtCursor *c, const uint8_t *key, uint8_t **rid) {
    int32_t leaf = -1;
    return SeekKey(c, key, rid, &leaf);
}

KST_API int32_t dcmp_index(BtCursor *c, const uint8_t *key) {
    if (!c)
        return kBtNoCursor;
    if (!CursorUsable(c) || !Positioned(c))
        return kBtNotFound;
    int32_t r = Compare(c, key, LKey(c->leaf, static_cast<uint32_t>(c->entry)));
    return r == 0 ? 0 : r < 0 ? 1 : 2;
}

KST_API int32_t dnext_index(BtCursor *c, uint8_t **rid) {
    if (!c)
        return kBtNoCursor;
    if (!CursorUsable(c) || !Positioned(c))
        return kBtNotFound;
    uint32_t i = static_cast<uint32_t>(c->entry);
    uint32_t j = static_cast<uint32_t>(c->recordIndex) + 1;
    for (int64_t guard = 0;; ++guard) {
        if (guard > (int64_t{1} << 26))
            return Unposition(c, kBtIo);
        if (i < LeafEntries(c->leaf) && j < LeafRecordCount(c->leaf, i))
            break;
        j = 0;
        if (++i < LeafEntries(c->leaf))
            continue;
        if (int32_t r = NextLeaf(c))
            return Unposition(c, r);
        i = 0;
        if (LeafEntries(c->leaf) == 0)
            return Unposition(c, kBtIo);
    }
    c->entry = static_cast<int32_t>(i);
    c->recordIndex = static_cast<int32_t>(j);
    SetRid(c, rid);
    return 0;
}

KST_API int32_t dprev_index(BtCursor *c, uint8_t **rid) {
    if (!c)
        return kBtNoCursor;
    if (!CursorUsable(c) || !Positioned(c))
        return kBtNotFound;
    int64_t i = c->entry;
    int64_t j = static_cast<int64_t>(c->recordIndex) - 1;
    for (int64_t guard = 0;; ++guard) {
        if (guard > (int64_t{1} << 26))
            return Unposition(c, kBtIo);
        if (i >= 0 && j >= 0 && static_cast<uint32_t>(j) < LeafRecordCount(c->leaf, static_cast<uint32_t>(i)))
            break;
        if (--i >= 0) {
            j = static_cast<int64_t>(LeafRecordCount(c->leaf, static_cast<uint32_t>(i))) - 1;
            continue;
        }
        if (int32_t r = PrevLeaf(c))
            return Unposition(c, r);
        if (LeafEntries(c->leaf) == 0)
            return Unposition(c, kBtIo);
        i = LeafEntries(c->leaf) - 1;
        j = static_cast<int64_t>(LeafRecordCount(c->leaf, static_cast<uint32_t>(i))) - 1;
    }
    c->entry = static_cast<int32_t>(i);
    c->recordIndex = static_cast<int32_t>(j);
    SetRid(c, rid);
    return 0;
}

KST_API int32_t dseek_next(BtCursor *c, const uint8_t *key, uint8_t **rid) {
    if (int32_t r = dnext_index(c, rid))
        return r;
    return dcmp_index(c, key);
}

KST_API int32_t dseek_prev(BtCursor *c, const uint8_t *key, uint8_t **rid) {
    if (int32_t r = dprev_index(c, rid))
        return r;
    return dcmp_index(c, key);
}

KST_API int32_t dtop_index(BtCursor *c, uint8_t **rid) {
    if (!CursorUsable(c))
        return kBtNoCursor;
    int32_t leaf = -1;
    if (int32_t r = Descend(c, nullptr, Way::First, &leaf, true))
        return Unposition(c, r);
    c->entry = 0;
    c->recordIndex = 0;
    if (LeafRecordCount(c->leaf, 0) == 0) {
        c->recordIndex = -1;
        return dnext_index(c, rid);
    }
    SetRid(c, rid);
    return 0;
}

KST_API int32_t dbottom_index(BtCursor *c, uint8_t **rid) {
    if (!CursorUsable(c))
        return kBtNoCursor;
    int32_t leaf = -1;
    if (int32_t r = Descend(c, nullptr, Way::Last, &leaf, true))
        return Unposition(c, r);
    c->entry = static_cast<int32_t>(LeafEntries(c->leaf) - 1);
    if (int32_t r = ToRunEnd(c))
        return Unposition(c, r);
    SetRid(c, rid);
    return 0;
}

KST_API int32_t dnextUniq_index(BtCursor *c, uint8_t **rid) {
    if (!c)
        return kBtNoCursor;
    if (!CursorUsable(c) || !Positioned(c))
        return kBtNotFound;
    uint32_t i = static_cast<uint32_t>(c->entry) + 1;
    if (i >= LeafEntries(c->leaf)) {
        for (int64_t guard = 0;; ++guard) {
            if (guard > (int64_t{1} << 24))
                return Unposition(c, kBtIo);
            if (int32_t r = NextLeaf(c))
                return Unposition(c, r);
            uint32_t n = LeafEntries(c->leaf);
            bool continues = (LeafFlags(c->leaf) & kLeafContinuesPrev) != 0;
            if (n == 0)
                return Unposition(c, kBtIo);
            if (continues && n == 1)
                continue;
            i = continues ? 1 : 0;
            break;
        }
    }
    c->entry = static_cast<int32_t>(i);
    c->recordIndex = 0;
    if (LeafRecordCount(c->leaf, i) == 0)
        return dnext_index(c, rid);
    SetRid(c, rid);
    return 0;
}

KST_API uint8_t *dgetCurKeyPtr(BtCursor *c) {
    if (!CursorUsable(c) || !Positioned(c))
        return nullptr;
    return c->leaf + LeafKeyOffset(c->leaf, static_cast<uint32_t>(c->entry));
}

KST_API int32_t dgetCurKey(BtCursor *c, uint8_t *key) {
    if (!c)
        return kBtNoCursor;
    if (!CursorUsable(c) || !Positioned(c) || !key)
        return kBtNotFound;
    uint32_t i = static_cast<uint32_t>(c->entry);
    std::memcpy(key, LKey(c->leaf, i), LKeyLen(c, c->leaf, i));
    return 0;
}

namespace {

// The common part of dfindExact and dfindLast: after dseek's exact match,
// follows the key's run while its record IDs stay below the wanted one, then
// scans the entry. 0 with the cursor on the first record ID not below; 1
// when that one equals the wanted one.
int32_t ScanRun(BtCursor *c, const void *wanted, bool *equal) {
    *equal = false;
    if (!c->compareRecord)
        return kBtNoCursor;
    uint32_t i = static_cast<uint32_t>(c->entry);
    for (int64_t guard = 0;; ++guard) {
        if (guard > (int64_t{1} << 24))
            return kBtIo;
        uint32_t n = LeafEntries(c->leaf), count = LeafRecordCount(c->leaf, i);
        if (!(i + 1 == n && (LeafFlags(c->leaf) & kLeafContinuesNext) && LeafNext(c->leaf) != -1 && count > 0 &&
              c->compareRecord(LRid(c, c->leaf, i, count - 1), wanted) < 0))
            break;
        if (int32_t r = NextLeaf(c))
            return r;
        if (LeafEntries(c->leaf) == 0)
            return kBtIo;
        i = 0;
    }
    uint32_t count = LeafRecordCount(c->leaf, i), j = 0;
    for (; j < count; ++j) {
        int32_t r = c->compareRecord(LRid(c, c->leaf, i, j), wanted);
        if (r >= 0) {
            *equal = r == 0;
            break;
        }
    }
    c->entry = static_cast<int32_t>(i);
    c->recordIndex = static_cast<int32_t>(j);
    return 0;
}

} // namespace

KST_API int32_t dfindExact(BtCursor *c, const uint8_t *key, const void *recordId) {
    int32_t r = dseek(c, key, nullptr);
    if (r < 0)
        return r;
    if (r != 0)
        return Unposition(c, kBtNotFound);
    bool equal = false;
    if (int32_t e = ScanRun(c, recordId, &equal))
        return Unposition(c, e);
    if (!equal)
        return Unposition(c, kBtNotFound);
    return 0;
}

KST_API int32_t dfindLast(BtCursor *c, const uint8_t *key, const void *recordId, int32_t *leafPage) {
    int32_t leaf = -1;
    int32_t r = SeekKey(c, key, nullptr, &leaf);
    if (leafPage)
        *leafPage = leaf;
    if (r != 0)
        return r;
    bool equal = false;
    if (int32_t e = ScanRun(c, recordId, &equal))
        return Unposition(c, e);
    return 0;
}

KST_API int32_t dadd_first(BtCursor *c, const uint8_t *key, const uint8_t *recordId) {
    if (!CursorUsable(c))
        return kBtNoCursor;
    uint32_t kl = KeyLength(c, key);
    Leaf lf;
    lf.e.push_back({Bytes(key, key + kl), Bytes(recordId, recordId + RidSize(c)), 1});
    if (!LeafFits(c, lf))
        return kBtIo;
    int32_t leafPage = -1;
    if (int32_t r = Alloc(c, 0, &leafPage))
        return r;
    if (int32_t r = WriteLeaf(c, lf, leafPage)) {
        Release(c, leafPage, 0);
        return r;
    }
    Node root;
    root.leafLevel = 1;
    root.e.push_back({lf.e[0].key, leafPage});
    int32_t rootPage = -1;
    int32_t r = Alloc(c, 1, &rootPage);
    if (r == 0)
        r = WriteNode(c, root, rootPage);
    if (r != 0) {
        Release(c, leafPage, 0);
        return r;
    }
    c->root = rootPage;
    c->depth = 0;
    if (int32_t e = PushPath(c, rootPage))
        return e;
    if (int32_t e = direadLeaf(c, leafPage))
        return e;
    c->entry = 0;
    c->recordIndex = 0;
    return RootChanged(c);
}

KST_API int32_t dadd_index(BtCursor *c, const uint8_t *key, const uint8_t *recordId, int32_t mode, int32_t) {
    if (!CursorUsable(c))
        return kBtNoCursor;
    if (!Positioned(c) || mode < 0 || mode > 2)
        return kBtNotFound;
    const int32_t page = c->lastPage;
    const uint32_t leafSize = LeafSize(c), n = LeafEntries(c->leaf);
    if (n == 0)
        return kBtNotFound;
    // The page as the cursor holds it: finding the parent may read others.
    Bytes &page0 = LeafCopy(c, leafSize);
    const uint32_t e = static_cast<uint32_t>(c->entry);
    const int32_t recordIndex = c->recordIndex;
    uint32_t index = 0;
    int32_t located = FindParent(c, page, LKey(page0.data(), 0), LKey(page0.data(), n - 1), &index);
    if (located < 0)
        return Unposition(c, located);
    const uint32_t rid = RidSize(c);
    const uint32_t kl = KeyLength(c, key);
    // A leaf its parent names that takes the addition without a new highest
    // key changes only its own bytes.
    const uint32_t at = mode == 0   ? std::min<uint32_t>(static_cast<uint32_t>(std::max(recordIndex, 0)),
                                                       LeafRecordCount(page0.data(), e))
                        : mode == 1 ? e
                                    : e + 1;
    if (located == 0 && AddInPlace(c, page0.data(), mode, e, at, key, kl, recordId)) {
        if (int32_t r = WriteBytes(c, page, page0.data(), leafSize))
            return Unposition(c, r);
        std::memcpy(c->leaf, page0.data(), leafSize);
        c->lastPage = page;
        const uint32_t placed = mode == 0 ? e : at;
        PlaceOn(c, LKey(c->leaf, placed), LKeyLen(c, c->leaf, placed), recordId);
        if (c->entry < 0 && LeafPrev(c->leaf) != -1)
            return PositionOn(c, LeafPrev(c->leaf), key, kl, recordId);
        return 0;
    }
    Leaf lf = DecodeLeaf(c, page0.data());
    const Bytes oldLast = lf.e.back().key;
    if (mode == 0) {
        LeafEntry &entry = lf.e[e];
        uint32_t at = std::min<uint32_t>(static_cast<uint32_t>(std::max(recordIndex, 0)), entry.count);
        entry.rids.insert(entry.rids.begin() + static_cast<std::ptrdiff_t>(at * rid), recordId, recordId + rid);
        ++entry.count;
    } else {
        LeafEntry fresh{Bytes(key, key + kl), Bytes(recordId, recordId + rid), 1};
        size_t at = mode == 1 ? e : e + 1;
        lf.e.insert(lf.e.begin() + static_cast<std::ptrdiff_t>(at), std::move(fresh));
    }
    const Bytes placedKey = mode == 0 ? lf.e[e].key : Bytes(key, key + kl);
    if (int32_t r = StoreLeaf(c, lf, page, located == 0, index, oldLast))
        return Unposition(c, r);
    // The cursor follows the record ID just added.
    if (int32_t r = PositionOn(c, page, placedKey.data(), static_cast<uint32_t>(placedKey.size()), recordId))
        return r;
    if (c->entry < 0 && LeafPrev(c->leaf) != -1)
        return PositionOn(c, LeafPrev(c->leaf), placedKey.data(), static_cast<uint32_t>(placedKey.size()), recordId);
    return 0;
}

KST_API int32_t ddel_index(BtCursor *c) {
    if (!CursorUsable(c))
        return kBtNoCursor;
    if (!Positioned(c))
        return kBtNotFound;
    const int32_t page = c->lastPage;
    const uint32_t leafSize = LeafSize(c), n = LeafEntries(c->leaf);
    const uint32_t e = static_cast<uint32_t>(c->entry);
    if (static_cast<uint32_t>(c->recordIndex) >= LeafRecordCount(c->leaf, e))
        return kBtNotFound;
    // The page as the cursor holds it: finding the parent may read others.
    Bytes &page0 = LeafCopy(c, leafSize);
    const uint32_t j = static_cast<uint32_t>(c->recordIndex);
    uint32_t index = 0;
    int32_t located = FindParent(c, page, LKey(page0.data(), 0), LKey(page0.data(), n - 1), &index);
    if (located < 0)
        return Unposition(c, located);
    c->entry = -1;
    // A removal that leaves the highest key and the links as they are
    // changes only the leaf's own bytes.
    if (RemoveInPlace(c, page0.data(), e, j))
        return WriteBytes(c, page, page0.data(), leafSize);
    Leaf lf = DecodeLeaf(c, page0.data());
    const Bytes oldLast = lf.e.back().key;
    const uint32_t rid = RidSize(c);
    LeafEntry &entry = lf.e[e];
    if (entry.count > 1) {
        entry.rids.erase(entry.rids.begin() + static_cast<std::ptrdiff_t>(j * rid),
                         entry.rids.begin() + static_cast<std::ptrdiff_t>((j + 1) * rid));
        --entry.count;
        return WriteLeaf(c, lf, page);
    }
    const bool wasLast = e + 1 == lf.e.size(), wasFirst = e == 0;
    const bool continuesNext = (lf.flags & kLeafContinuesNext) != 0,
               continuesPrev = (lf.flags & kLeafContinuesPrev) != 0;
    lf.e.erase(lf.e.begin() + e);
    if (!lf.e.empty()) {
        if (wasLast && continuesNext) {
            lf.flags = static_cast<uint16_t>(lf.flags & ~kLeafContinuesNext);
            if (int32_t r = EditLeafPage(
                    c, lf.next, [](Leaf &n) { n.flags = static_cast<uint16_t>(n.flags & ~kLeafContinuesPrev); }))
                return r;
        }
        if (wasFirst && continuesPrev) {
            lf.flags = static_cast<uint16_t>(lf.flags & ~kLeafContinuesPrev);
            if (int32_t r = EditLeafPage(
                    c, lf.prev, [](Leaf &p) { p.flags = static_cast<uint16_t>(p.flags & ~kLeafContinuesNext); }))
                return r;
        }
        if (int32_t r = WriteLeaf(c, lf, page))
            return r;
        if (located != 0 || lf.e.back().key == oldLast)
            return 0;
        return EditParent(c, [&](Node &p) {
            if (index < p.e.size())
                p.e[index].key = lf.e.back().key;
        });
    }
    // The leaf is empty: unlink it, join its neighbours, release it.
    const bool runPasses = continuesNext && continuesPrev;
    if (int32_t r = EditLeafPage(c, lf.prev, [&](Leaf &p) {
            p.next = lf.next;
            if (continuesPrev && !runPasses)
                p.flags = static_cast<uint16_t>(p.flags & ~kLeafContinuesNext);
        }))
        return r;
    if (int32_t r = EditLeafPage(c, lf.next, [&](Leaf &n) {
            n.prev = lf.prev;
            if (continuesNext && !runPasses)
                n.flags = static_cast<uint16_t>(n.flags & ~kLeafContinuesPrev);
        }))
        return r;
    if (int32_t r = Release(c, page, 0))
        return r;
    if (located != 0)
        return 0;
    return EditParent(c, [&](Node &p) {
        if (index < p.e.size())
            p.e.erase(p.e.begin() + index);
    });
}

// --- the library's page allocator -------------------------------------------------

KST_API int32_t dpageAlloc(BtCursor *c, int32_t *page, int32_t kind) {
    if (!CursorUsable(c) || !page)
        return kBtNoCursor;
    BtFileHeader *h = c->header;
    int32_t &head = kind == 0 ? h->freeLeaves : h->freeNodes;
    const uint32_t units = Units(c, kind);
    if (head != -1) {
        uint8_t rec[12];
        if (ReadBytes(c, head, rec, 12) != 0)
            return kBtFreeRead;
        if (static_cast<int32_t>(LoadLE32(rec)) == -1) {
            int32_t next = static_cast<int32_t>(LoadLE32(rec + 4));
            int32_t count = static_cast<int32_t>(LoadLE32(rec + 8));
            if (count > 1) {
                *page = head + (count - 1) * static_cast<int32_t>(units);
                StoreLE32(rec + 8, static_cast<uint32_t>(count - 1));
                if (WriteBytes(c, head, rec, 12) != 0)
                    return kBtFreeWrite;
            } else {
                *page = head;
                head = next;
            }
            return 0;
        }
    }
    *page = h->pagesInUse;
    if (c->headerMode == -1)
        h->pagesInUse += static_cast<int32_t>(units);
    return 0;
}

KST_API int32_t dpageRelease(BtCursor *c, int32_t page, int32_t count, int32_t kind) {
    if (!CursorUsable(c))
        return kBtNoCursor;
    BtFileHeader *h = c->header;
    const int64_t units = Units(c, kind);
    if (page + count * units >= h->pagesInUse) {
        if (c->headerMode == -1) {
            h->pagesInUse = page;
            const auto lock = CacheLock();
            if (PageCache *pc = lock.owns_lock() ? CacheOf(c) : nullptr)
                CacheDrop(*pc, page * pc->unit, INT64_MAX, true);
            if (Seek(c, page) == 0)
                SetEndOfFile(h->file);
        }
        return 0;
    }
    int32_t &head = kind == 0 ? h->freeLeaves : h->freeNodes;
    uint8_t rec[12];
    StoreLE32(rec, 0xFFFFFFFFu);
    StoreLE32(rec + 4, static_cast<uint32_t>(head));
    StoreLE32(rec + 8, static_cast<uint32_t>(count));
    if (WriteBytes(c, page, rec, 12) != 0)
        return kBtFreeWrite;
    if (c->headerMode == -1)
        head = page;
    return 0;
}

KST_API int32_t drootNone(BtCursor *) { return 0; }

// --- page cache scopes -------------------------------------------------------

KST_API void dcacheBegin(HANDLE file, int32_t writeBack) {
    std::lock_guard<std::recursive_mutex> lock(g_cacheLock);
    for (PageCache &pc : g_caches)
        if (pc.file == file) {
            pc.scopes.push_back(writeBack != 0);
            pc.writeBack = pc.writeBack || writeBack != 0;
            return;
        }
    PageCache pc;
    pc.file = file;
    pc.scopes.push_back(writeBack != 0);
    pc.writeBack = writeBack != 0;
    g_caches.push_back(std::move(pc));
    g_cacheCount.store(static_cast<int32_t>(g_caches.size()), std::memory_order_release);
}

KST_API int32_t dcacheEnd(HANDLE file) {
    std::lock_guard<std::recursive_mutex> lock(g_cacheLock);
    for (auto it = g_caches.begin(); it != g_caches.end(); ++it)
        if (it->file == file) {
            it->scopes.pop_back();
            bool writeBack = false;
            for (bool b : it->scopes)
                writeBack = writeBack || b;
            // Pages kept back reach the file when no scope keeps them back.
            const int32_t r = it->writeBack && !writeBack ? FlushAll(*it) : 0;
            it->writeBack = writeBack;
            if (it->scopes.empty()) {
                g_caches.erase(it);
                g_cacheCount.store(static_cast<int32_t>(g_caches.size()), std::memory_order_release);
            }
            return r;
        }
    return 0;
}

KST_API void dcacheDrop(HANDLE file) {
    std::lock_guard<std::recursive_mutex> lock(g_cacheLock);
    for (PageCache &pc : g_caches)
        if (pc.file == file) {
            pc.Clear();
        }
}
