// The usort sort engine: run buffer, in-memory run sort, runs in temporary
// files merged pairwise pass by pass, and delivery into a sort work area's
// result or, in index mode, into the pages of a B-tree index file.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

#include "dataobj/settings/settings.h"
#include "dataobj/index/sort_temp.h"
#include "dataobj/state/state.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/types.h"
#include "kstrexpr/key.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/base/codepage.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/memory.h"

using kst::LoadLE32;
using kst::StoreLE16;
using kst::StoreLE32;

namespace {

constexpr uint32_t kSortLimitKey = 817; // "SortMemoryLimit", megabytes
constexpr int32_t kSortLimitDefaultMb = 256;
constexpr uint64_t kLargestBuffer = 0x7FFF0000; // every buffer stays below 2 GB
constexpr int32_t kPagesTooSmall = -27;

enum class KeyKind { Expression, Binary, Value };

struct Sink;

} // namespace

struct SortState {
    bool indexMode = false;
    SortWorkArea *area = nullptr;
    KeyKind kind = KeyKind::Value;
    const KeyExpression *expr = nullptr;
    // The expression's parts as a comparison walks them, read once (empty
    // when a part's value has no fixed size: exprCmpValS compares then).
    struct PartRule {
        int32_t type;
        uint32_t span; // flag byte and value
        bool descending, caseSensitive;
    };
    std::vector<PartRule> parts;
    int32_t keySource = 0, keyType = 0;
    uint32_t recordSize = 0, partSize = 0, keySize = 0;
    int32_t expected = 0;
    uint8_t *sortBuf = nullptr, *runBuf = nullptr, *mergeBuf = nullptr;
    uint32_t blockSize = 0;
    uint32_t low = 0, entries = 0;
    uint32_t added = 0;
    HANDLE files[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
    int32_t numbers[2] = {-1, -1};
    bool onDisk = false;
    std::vector<uint32_t> runLengths; // blocks per run of the current pass
    uint64_t blocksInFile0 = 0;
    // Sort-work-area output.
    uint8_t *result = nullptr;
    uint32_t resultUsed = 0, resultCapacity = 0;
    HANDLE outFile = INVALID_HANDLE_VALUE;
    int32_t outNumber = -1;
    // Index-mode output.
    BtFileHeader header{};
    int32_t root = -1;
    bool sorted = false;
};

namespace {

// --- keys ---------------------------------------------------------------------

uint32_t KeyLen(const SortState *s, const uint8_t *key) {
    if (s->kind != KeyKind::Value)
        return s->keySize;
    if (key[0] & KEY_BLANK_FLAG)
        return 1;
    switch (s->keyType) {
    case kFieldNumber:
        return 9;
    case kFieldText: {
        const void *z = std::memchr(key + 1, 0, std::max<uint32_t>(s->keySize, 2) - 1);
        return z ? static_cast<uint32_t>(static_cast<const uint8_t *>(z) - key) + 1 : s->keySize;
    }
    case kFieldDate:
    case kFieldTime:
        return 5;
    default:
        return 3;
    }
}

int32_t CompareKeys(const SortState *s, const uint8_t *a, const uint8_t *b) {
    switch (s->kind) {
    case KeyKind::Expression: {
        if (s->parts.empty())
            return exprCmpValS(a, b, s->expr);
        uint32_t at = 0;
        for (const SortState::PartRule &p : s->parts) {
            if (const int32_t r = CmpValues(a + at, b + at, p.type, p.caseSensitive ? 1 : 0))
                return p.descending ? -r : r;
            at += p.span;
        }
        return 0;
    }
    case KeyKind::Binary: {
        int r = std::memcmp(a, b, s->keySize);
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    default:
        return CmpValues(a, b, s->keyType, 0);
    }
}

constexpr uint8_t kCaseSensitiveCode = 24; // a part comparing text by case starts so

void ReadPartRules(SortState *s) {
    const uint32_t count = exprPartCountS(s->expr);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(s->expr, i, &code, &length, &type, &size, &direction) != 0 || type == EXPR_LONGTEXT || size < 0) {
            s->parts.clear();
            return;
        }
        s->parts.push_back(
            {type, static_cast<uint32_t>(size) + 1, direction == 0, length > 0 && code[0] == kCaseSensitiveCode});
    }
}

// --- blocks -----------------------------------------------------------------------
// 0 entries, 4 continuation flag, 8 + 8i offset of entry i, 12 + 8i its record
// count; data from the block's end down: key, then the records.

uint32_t BlockEntries(const uint8_t *b) { return LoadLE32(b); }
uint32_t EntryOffset(const uint8_t *b, uint32_t i) { return LoadLE32(b + 8 + 8 * i); }
uint32_t EntryCount(const uint8_t *b, uint32_t i) { return LoadLE32(b + 12 + 8 * i); }

void ResetBlock(SortState *s, uint8_t *b, uint32_t continues) {
    StoreLE32(b, 0);
    StoreLE32(b + 4, continues);
    s->low = s->blockSize;
}

int32_t FileSeek(HANDLE f, uint64_t offset) {
    LONG high = static_cast<LONG>(offset >> 32);
    DWORD low = SetFilePointer(f, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
    return low == static_cast<DWORD>(offset & 0xFFFFFFFF) ? 0 : -1;
}

int32_t WriteBlockAt(SortState *s, int f, uint64_t block, const uint8_t *b) {
    DWORD done = 0;
    if (FileSeek(s->files[f], block * s->blockSize) != 0)
        return kDbWriteFailed;
    if (!WriteFile(s->files[f], b, s->blockSize, &done, nullptr) || done != s->blockSize)
        return kDbWriteFailed;
    return 0;
}

int32_t ReadBlockAt(SortState *s, int f, uint64_t block, uint8_t *b) {
    DWORD got = 0;
    if (FileSeek(s->files[f], block * s->blockSize) != 0)
        return kDbReadFailed;
    if (!ReadFile(s->files[f], b, s->blockSize, &got, nullptr) || got != s->blockSize)
        return kDbReadFailed;
    uint32_t n = BlockEntries(b);
    if (8 + 8 * static_cast<uint64_t>(n) > s->blockSize)
        return kDbReadFailed;
    for (uint32_t i = 0; i < n; ++i)
        if (EntryOffset(b, i) >= s->blockSize ||
            EntryOffset(b, i) + uint64_t{s->keySize} + uint64_t{EntryCount(b, i)} * s->partSize >
                s->blockSize + uint64_t{s->keySize})
            return kDbReadFailed;
    return 0;
}

// An order-keeping 64-bit prefix of a key: its leading parts, each as a
// segment of bits (a flag bit, 0 for a blank value, then the value; all of
// it inverted for a descending part), the first part in the highest bits.
// Segments: a date or time (32 bits, exact); a text compared by case (its
// characters in the OEM page, byte by byte, up to the first zero), last
// unless all its characters fit; a number (the highest bits of its order-
// keeping image), always last, and deciding only when the two numbers lie
// farther apart than the comparison's tolerance. Keys whose prefixes differ
// compare as their prefixes do (but for that tolerance); equal prefixes
// leave the decision to the full comparison unless the prefix holds the
// whole key.
struct KeyPrefix {
    enum class Kind { Text, Date, Number };
    struct Segment {
        Kind kind;
        bool descending;
        uint32_t offset; // of the part's flag byte in the key
        uint32_t size;   // value bytes after the flag byte
        uint32_t shift;  // lowest bit of the segment in the prefix
        uint32_t bits;   // flag bit included
        uint32_t chars;  // text: characters held
    };
    Segment segments[4];
    uint32_t count = 0;
    // Every part of the key has a segment holding all of it, but for a text
    // in the last segment that holds the value when it ends within it.
    bool complete = false;
    bool lastTextCut = false;
    uint8_t oem[256]{}; // OEM byte of each character
    bool Used() const { return count > 0; }
};

KeyPrefix PrefixRule(const SortState *s) {
    KeyPrefix rule;
    if (s->kind != KeyKind::Expression || !s->expr)
        return rule;
    const uint32_t parts = exprPartCountS(s->expr);
    // Part offsets are known while parts have fixed sizes (all of them when
    // the comparison's part rules were read, else the first).
    const uint32_t known = s->parts.empty() ? std::min<uint32_t>(parts, 1) : parts;
    uint32_t offset = 0, free = 64;
    bool oemMade = false, complete = true;
    for (uint32_t i = 0; i < known && rule.count < 4; ++i) {
        const uint8_t *code = nullptr;
        int32_t codeLength = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(s->expr, i, &code, &codeLength, &type, &size, &direction) != 0 || size <= 0) {
            complete = false;
            break;
        }
        KeyPrefix::Segment g{KeyPrefix::Kind::Date, direction == 0, offset, static_cast<uint32_t>(size), 0, 0, 0};
        bool last = false, exact = true;
        if (type == EXPR_TEXT && codeLength > 0 && code[0] == kCaseSensitiveCode && free >= 9) {
            g.kind = KeyPrefix::Kind::Text;
            const uint32_t room = g.size > 0 ? g.size - 1 : 0; // characters before the closing zero
            g.chars = std::min(room, (free - 1) / 8);
            g.bits = 1 + 8 * g.chars;
            last = g.chars < room;
            rule.lastTextCut = last;
            if (!oemMade) {
                char all[256];
                for (int c = 0; c < 256; ++c)
                    all[c] = static_cast<char>(c);
                CharToOemBuffA(all + 1, all + 1, 255);
                std::memcpy(rule.oem, all, sizeof rule.oem);
                rule.oem[0] = 0;
                oemMade = true;
            }
        } else if ((type == EXPR_DATE || type == EXPR_TIME) && size == 4 && free >= 33) {
            g.bits = 33;
        } else if (type == EXPR_NUMBER && size == 8 && free >= 9) {
            g.kind = KeyPrefix::Kind::Number;
            g.bits = free;
            exact = false;
            last = true;
        } else {
            complete = false;
            break;
        }
        free -= g.bits;
        g.shift = free;
        rule.segments[rule.count++] = g;
        complete = complete && exact;
        offset += g.size + 1;
        if (last)
            break;
    }
    rule.complete = complete && rule.count == parts;
    return rule;
}

uint64_t OrderedImage(double d) {
    const uint64_t bits = std::bit_cast<uint64_t>(d);
    return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
}

uint64_t PrefixOf(const KeyPrefix &rule, const uint8_t *key) {
    uint64_t p = 0;
    for (uint32_t k = 0; k < rule.count; ++k) {
        const KeyPrefix::Segment &g = rule.segments[k];
        const uint8_t *v = key + g.offset;
        const uint32_t valueBits = g.bits - 1;
        uint64_t code = 0;
        if (!(v[0] & KEY_BLANK_FLAG)) {
            code = uint64_t{1} << valueBits;
            if (g.kind == KeyPrefix::Kind::Date) {
                code |= LoadLE32(v + 1);
            } else if (g.kind == KeyPrefix::Kind::Number) {
                code |= OrderedImage(kst::LoadLEDouble(v + 1)) >> (64 - valueBits);
            } else {
                // The comparison ends at the first zero byte of either
                // text, as converted.
                for (uint32_t i = 0; i < g.chars && rule.oem[v[1 + i]] != 0; ++i)
                    code |= uint64_t{rule.oem[v[1 + i]]} << (8 * (g.chars - 1 - i));
            }
        }
        const uint64_t mask = g.bits == 64 ? ~uint64_t{0} : (uint64_t{1} << g.bits) - 1;
        if (g.descending)
            code = ~code & mask;
        p |= code << g.shift;
    }
    return p;
}

// Whether equal prefixes mean equal keys: every part is in the prefix whole
// (a text cut in the last segment ends within it: its last character held
// is the end's zero).
bool PrefixIsWholeKey(const KeyPrefix &rule, uint64_t prefix) {
    if (!rule.complete)
        return false;
    if (!rule.lastTextCut)
        return true;
    const KeyPrefix::Segment &g = rule.segments[rule.count - 1];
    return (((g.descending ? ~prefix : prefix) >> g.shift) & 0xFF) == 0;
}

double ValueOfImage(uint64_t image) {
    return std::bit_cast<double>(image >> 63 ? image & ~(uint64_t{1} << 63) : ~image);
}

// Whether keys with prefixes pa <= pb may compare otherwise than their
// prefixes do: equal prefixes that do not hold the whole keys, or numbers in
// the last segment whose prefixes leave room for values closer than the
// comparison's tolerance (the smallest gap between the two prefixes'
// ranges of values is no larger than it).
bool MaySortTogether(const KeyPrefix &rule, uint64_t pa, uint64_t pb) {
    if (pa == pb)
        return !PrefixIsWholeKey(rule, pa);
    const KeyPrefix::Segment &g = rule.segments[rule.count - 1];
    const uint32_t valueBits = g.bits - 1;
    if (g.kind != KeyPrefix::Kind::Number || ((pa ^ pb) >> g.shift) >> valueBits != 0)
        return false; // told apart above the number's value (a blank number included)
    const uint64_t mask = (uint64_t{1} << valueBits) - 1;
    uint64_t ca = (pa >> g.shift) & mask, cb = (pb >> g.shift) & mask;
    if (g.descending) {
        ca = ~ca & mask;
        cb = ~cb & mask;
    }
    const uint64_t low = std::min(ca, cb), high = std::max(ca, cb);
    const uint32_t dropped = 64 - valueBits; // image bits the prefix leaves out
    const double gap = ValueOfImage(high << dropped) - ValueOfImage((low << dropped) | ((uint64_t{1} << dropped) - 1));
    return !(gap > 1e-10);
}

// Keys a and b (entries i < j of the order they were added in) by their
// prefixes pa, pb: negative when a goes first, positive when b does.
int32_t ComparePrefixed(const SortState *s, const KeyPrefix &rule, uint64_t pa, uint64_t pb, const uint8_t *a,
                        const uint8_t *b) {
    if (pa != pb) {
        const KeyPrefix::Segment &g = rule.segments[rule.count - 1];
        // Decided within a number's bits: only when the numbers lie farther
        // apart than the comparison's tolerance (or one is blank).
        const bool inNumber = g.kind == KeyPrefix::Kind::Number && ((pa ^ pb) >> g.shift) >> (g.bits - 1) == 0;
        if (!inNumber || ((a[g.offset] | b[g.offset]) & KEY_BLANK_FLAG) != 0 ||
            std::fabs(kst::LoadLEDouble(a + g.offset + 1) - kst::LoadLEDouble(b + g.offset + 1)) > 1e-10)
            return pa < pb ? -1 : 1;
    } else if (PrefixIsWholeKey(rule, pa)) {
        return 0;
    }
    return CompareKeys(s, a, b);
}

// Sorts (prefix, entry number) pairs as std::sort orders them, by the
// prefix's bytes from the highest down, in place (no second array: the run
// buffer and its pairs are most of a sort's memory): each byte deals the
// pairs into their buckets by cycles of swaps, then every bucket goes on
// with the next byte. A byte all the pairs share costs one count; small
// buckets, and pairs whose prefixes are all equal, go to std::sort.
using PrefixPair = std::pair<uint64_t, uint32_t>;
void SortPrefixPairs(PrefixPair *a, size_t n, int shift) {
    constexpr size_t kSmall = 48;
    size_t count[256];
    for (;; shift -= 8) {
        if (n <= kSmall || shift < 0) {
            std::sort(a, a + n);
            return;
        }
        std::fill(count, count + 256, 0);
        for (size_t i = 0; i < n; ++i)
            ++count[(a[i].first >> shift) & 0xFF];
        if (count[(a[0].first >> shift) & 0xFF] != n)
            break; // else every pair has this byte: on to the next
    }
    size_t next[256], end[256];
    for (size_t b = 0, at = 0; b < 256; ++b) {
        next[b] = at;
        at += count[b];
        end[b] = at;
    }
    for (size_t b = 0; b < 256; ++b)
        while (next[b] < end[b]) {
            PrefixPair x = a[next[b]];
            size_t d = (x.first >> shift) & 0xFF;
            while (d != b) {
                std::swap(x, a[next[d]++]);
                d = (x.first >> shift) & 0xFF;
            }
            a[next[b]++] = x;
        }
    for (size_t b = 0, at = 0; b < 256; at += count[b], ++b)
        if (count[b] > 1)
            SortPrefixPairs(a + at, count[b], shift - 8);
}

// The run buffer's entries in key order, equal keys in the order they were
// added: with a prefix rule as (prefix, entry number) pairs in keyed (order
// stays empty), else as entry numbers in order.
void OrderRun(const SortState *s, std::vector<std::pair<uint64_t, uint32_t>> &keyed, std::vector<uint32_t> &order) {
    const uint8_t *in = s->runBuf;
    const uint32_t n = BlockEntries(in);
    const KeyPrefix rule = PrefixRule(s);
    if (rule.Used()) {
        // Sorted by prefix and entry number (the order added) alone; then
        // each run of neighbours the prefixes cannot tell apart is sorted
        // by the full comparison, equal keys in the order added. Keys whose
        // prefixes differ otherwise compare as the prefixes do.
        keyed.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            keyed[i] = {PrefixOf(rule, in + EntryOffset(in, i)), i};
        SortPrefixPairs(keyed.data(), keyed.size(), 56);
        if (rule.complete && !rule.lastTextCut)
            return; // equal prefixes are equal keys
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && MaySortTogether(rule, keyed[j - 1].first, keyed[j].first))
                ++j;
            if (j - i > 1)
                std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(i),
                          keyed.begin() + static_cast<std::ptrdiff_t>(j), [&](const auto &a, const auto &b) {
                              if (const int32_t c =
                                      CompareKeys(s, in + EntryOffset(in, a.second), in + EntryOffset(in, b.second)))
                                  return c < 0;
                              return a.second < b.second;
                          });
            i = j;
        }
        return;
    }
    order.resize(n);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return CompareKeys(s, in + EntryOffset(in, a), in + EntryOffset(in, b)) < 0;
    });
}

// Sorts the run buffer into the sort buffer (made on first use), one entry
// per distinct key with its records in the order they were added.
int32_t SortRun(SortState *s) {
    if (!s->sortBuf) {
        s->sortBuf = static_cast<uint8_t *>(dallocGFixed(s->blockSize));
        if (!s->sortBuf)
            return kDbNoMemory;
    }
    const uint8_t *in = s->runBuf;
    const uint32_t n = BlockEntries(in);
    const KeyPrefix rule = PrefixRule(s);
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    std::vector<uint32_t> order;
    OrderRun(s, keyed, order);
    if (!keyed.empty()) {
        order.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            order[i] = keyed[i].second;
    }
    uint8_t *out = s->sortBuf;
    StoreLE32(out + 4, 0);
    uint32_t low = s->blockSize, m = 0;
    for (uint32_t i = 0; i < n;) {
        const uint8_t *key = in + EntryOffset(in, order[i]);
        uint32_t j = i + 1;
        if (!keyed.empty() && PrefixIsWholeKey(rule, keyed[i].first)) {
            while (j < n && keyed[j].first == keyed[i].first)
                ++j;
        } else {
            while (j < n && CompareKeys(s, key, in + EntryOffset(in, order[j])) == 0)
                ++j;
        }
        const uint32_t kl = KeyLen(s, key);
        low -= kl + (j - i) * s->partSize;
        std::memcpy(out + low, key, kl);
        uint8_t *p = out + low + kl;
        for (uint32_t k = i; k < j; ++k) {
            const uint8_t *src = in + EntryOffset(in, order[k]);
            std::memcpy(p, src + KeyLen(s, src), s->partSize);
            p += s->partSize;
        }
        StoreLE32(out + 8 + 8 * m, low);
        StoreLE32(out + 12 + 8 * m, j - i);
        ++m;
        i = j;
    }
    StoreLE32(out, m);
    return 0;
}

int32_t FlushRun(SortState *s) {
    if (int32_t r = SortRun(s))
        return r;
    if (!s->onDisk) {
        // More records came than the whole-sort buffers were sized for: the
        // merge passes need their own output block.
        if (s->mergeBuf == s->runBuf) {
            s->mergeBuf = static_cast<uint8_t *>(dallocGFixed(s->blockSize));
            if (!s->mergeBuf) {
                s->mergeBuf = s->runBuf;
                return kDbNoMemory;
            }
        }
        if (int32_t r = dataobj::CreateSortTemp(&s->files[0], &s->numbers[0]))
            return r;
        s->onDisk = true;
    }
    if (int32_t r = WriteBlockAt(s, 0, s->blocksInFile0, s->sortBuf))
        return r;
    ++s->blocksInFile0;
    s->runLengths.push_back(1);
    ResetBlock(s, s->runBuf, 0);
    return 0;
}

// --- output ----------------------------------------------------------------------

// Index-mode output: leaves filled in key order, node levels above them.
struct IndexBuilder {
    SortState *s;
    BtCursor cursor{}; // for the page allocator only
    std::vector<uint8_t> dummyLeaf, dummyNode;
    int32_t *path = nullptr, capacity = 0;
    std::vector<uint8_t> leaf;
    int32_t leafPage = -1;
    bool haveLeaf = false;
    struct Level {
        std::vector<std::pair<std::vector<uint8_t>, int32_t>> e;
        uint32_t bytes = 4;
        bool wroteBefore = false;
    };
    std::vector<Level> levels;
    uint32_t storedKeySize, ridSize, nodeLimit;
    bool text;

    explicit IndexBuilder(SortState *state) : s(state) {
        text = s->kind == KeyKind::Value && s->keyType == kFieldText;
        storedKeySize = s->keySize;
        ridSize = s->partSize;
        nodeLimit = static_cast<uint32_t>(s->header.nodeSize) - 10;
        dummyLeaf.resize(static_cast<size_t>(s->header.leafSize));
        dummyNode.resize(static_cast<size_t>(s->header.nodeSize));
        cursor.headerMode = -1;
        cursor.keyType = -2;
        cursor.keySize = 1;
        cursor.header = &s->header;
        cursor.leaf = dummyLeaf.data();
        cursor.node = dummyNode.data();
        cursor.path = &path;
        cursor.pathCapacity = &capacity;
    }
    ~IndexBuilder() {
        if (path)
            dfreeGFixed(path);
    }
    uint32_t Stored(const uint8_t *key) const { return text ? KeyLen(s, key) : storedKeySize; }

    int32_t WriteAt(int32_t page, const std::vector<uint8_t> &b) {
        DWORD done = 0;
        if (FileSeek(s->header.file, static_cast<uint64_t>(page) * static_cast<uint32_t>(s->header.nodeSize)) != 0)
            return kBtIo;
        if (!WriteFile(s->header.file, b.data(), static_cast<DWORD>(b.size()), &done, nullptr) || done != b.size())
            return kBtIo;
        return 0;
    }
    uint32_t LeafEntries() const { return kst::LoadLE16(leaf.data()); }
    uint32_t LeafLow() const {
        uint32_t n = LeafEntries();
        return n ? kst::LoadLE16(leaf.data() + 14 + 4 * (n - 1)) : static_cast<uint32_t>(leaf.size());
    }
    // The last key of the leaf under construction.
    std::vector<uint8_t> LastKey() const {
        const uint8_t *k = leaf.data() + LeafLow();
        return std::vector<uint8_t>(k, k + Stored(k));
    }

    int32_t AddToLevel(size_t l, const std::vector<uint8_t> &key, int32_t child) {
        if (l >= levels.size())
            levels.emplace_back();
        uint32_t need = text ? 6 + static_cast<uint32_t>(key.size()) : storedKeySize + 4;
        if (levels[l].bytes + need > nodeLimit && !levels[l].e.empty()) {
            int32_t page = -1;
            if (int32_t r = WriteLevel(l, &page))
                return r;
            std::vector<uint8_t> last = levels[l].e.back().first;
            levels[l].e.clear();
            levels[l].bytes = 4;
            levels[l].wroteBefore = true;
            if (int32_t r = AddToLevel(l + 1, last, page))
                return r;
        }
        levels[l].e.push_back({key, child});
        levels[l].bytes += need;
        return 0;
    }
    int32_t WriteLevel(size_t l, int32_t *page) {
        if (int32_t r = dpageAlloc(&cursor, page, 1))
            return r;
        std::vector<uint8_t> b(static_cast<size_t>(s->header.nodeSize), 0);
        const auto &e = levels[l].e;
        StoreLE16(b.data(), static_cast<uint16_t>(e.size()));
        StoreLE16(b.data() + 2, l == 0 ? 1 : 0);
        uint32_t pos = static_cast<uint32_t>(b.size());
        for (size_t i = 0; i < e.size(); ++i) {
            if (text) {
                pos -= static_cast<uint32_t>(e[i].first.size());
                std::memcpy(b.data() + pos, e[i].first.data(), e[i].first.size());
                StoreLE16(b.data() + 4 + 6 * i, static_cast<uint16_t>(pos));
                StoreLE32(b.data() + 6 + 6 * i, static_cast<uint32_t>(e[i].second));
            } else {
                uint8_t *p = b.data() + 4 + i * (storedKeySize + 4);
                std::memcpy(p, e[i].first.data(), std::min<size_t>(e[i].first.size(), storedKeySize));
                StoreLE32(p + storedKeySize, static_cast<uint32_t>(e[i].second));
            }
        }
        return WriteAt(*page, b);
    }
    // Writes the leaf under construction with its next link.
    int32_t FinishLeaf(int32_t next) {
        StoreLE32(leaf.data() + 8, static_cast<uint32_t>(next));
        if (int32_t r = WriteAt(leafPage, leaf))
            return r;
        return AddToLevel(0, LastKey(), leafPage);
    }
    int32_t StartLeaf(uint16_t flags) {
        int32_t page = -1;
        if (int32_t r = dpageAlloc(&cursor, &page, 0))
            return r;
        int32_t prev = -1;
        if (haveLeaf) {
            if (int32_t r = FinishLeaf(page))
                return r;
            prev = leafPage;
        }
        leaf.assign(static_cast<size_t>(s->header.leafSize), 0);
        StoreLE16(leaf.data() + 2, flags);
        StoreLE32(leaf.data() + 4, static_cast<uint32_t>(prev));
        StoreLE32(leaf.data() + 8, 0xFFFFFFFFu);
        leafPage = page;
        haveLeaf = true;
        return 0;
    }
    int32_t Add(const uint8_t *key, const uint8_t *rids, uint32_t count) {
        const uint32_t kl = Stored(key), given = KeyLen(s, key);
        uint16_t nextFlags = 0;
        while (count > 0) {
            if (!haveLeaf)
                if (int32_t r = StartLeaf(nextFlags))
                    return r;
            uint32_t n = LeafEntries(), low = LeafLow();
            uint32_t freeBytes = low - (12 + 4 * n);
            if (freeBytes < kl + 4 + ridSize) {
                if (int32_t r = StartLeaf(nextFlags))
                    return r;
                continue;
            }
            uint32_t fit = ridSize ? (freeBytes - kl - 4) / ridSize : count;
            uint32_t take = std::min(std::min(fit, count), 0xFFFFu);
            low -= kl + take * ridSize;
            std::memset(leaf.data() + low, 0, kl);
            std::memcpy(leaf.data() + low, key, std::min(kl, given));
            std::memcpy(leaf.data() + low + kl, rids, static_cast<size_t>(take) * ridSize);
            StoreLE16(leaf.data() + 12 + 4 * n, static_cast<uint16_t>(take));
            StoreLE16(leaf.data() + 14 + 4 * n, static_cast<uint16_t>(low));
            StoreLE16(leaf.data(), static_cast<uint16_t>(n + 1));
            rids += static_cast<size_t>(take) * ridSize;
            count -= take;
            if (count > 0) {
                StoreLE16(leaf.data() + 2, static_cast<uint16_t>(kst::LoadLE16(leaf.data() + 2) | 1));
                if (int32_t r = StartLeaf(2))
                    return r;
            }
            nextFlags = 0;
        }
        return 0;
    }
    int32_t Finish() {
        if (!haveLeaf) {
            s->root = -1;
            return 0;
        }
        if (int32_t r = FinishLeaf(-1))
            return r;
        for (size_t l = 0; l < levels.size(); ++l) {
            if (levels[l].e.empty())
                continue;
            int32_t page = -1;
            if (int32_t r = WriteLevel(l, &page))
                return r;
            if (l + 1 == levels.size() && !levels[l].wroteBefore) {
                s->root = page;
                return 0;
            }
            std::vector<uint8_t> last = levels[l].e.back().first;
            levels[l].e.clear();
            levels[l].wroteBefore = true;
            if (int32_t r = AddToLevel(l + 1, last, page))
                return r;
        }
        return kBtIo;
    }
};

struct Sink {
    SortState *s;
    IndexBuilder *index;
    int32_t Deliver(const uint8_t *key, const uint8_t *records, uint32_t count) {
        if (index)
            return index->Add(key, records, count);
        const size_t bytes = static_cast<size_t>(count) * s->partSize;
        if (s->result) {
            std::memcpy(s->result + static_cast<size_t>(s->resultUsed) * s->partSize, records, bytes);
            s->resultUsed += count;
            return 0;
        }
        DWORD done = 0;
        if (!WriteFile(s->outFile, records, static_cast<DWORD>(bytes), &done, nullptr) || done != bytes)
            return kDbWriteFailed;
        return 0;
    }
};

// Reads one run block by block (or the one sorted block in memory).
struct RunReader {
    SortState *s;
    int file = 0;
    uint64_t nextBlock = 0;
    uint32_t blocksLeft = 0;
    uint8_t *buf = nullptr;
    uint32_t i = 0, n = 0;
    bool done = true;

    int32_t Open(int f, uint64_t start, uint32_t blocks, uint8_t *buffer) {
        file = f;
        nextBlock = start;
        blocksLeft = blocks;
        buf = buffer;
        done = false;
        n = i = 0;
        return Load();
    }
    void OpenMemory(uint8_t *block) {
        buf = block;
        blocksLeft = 0;
        n = BlockEntries(block);
        i = 0;
        done = n == 0;
    }
    int32_t Load() {
        while (i >= n) {
            if (blocksLeft == 0) {
                done = true;
                return 0;
            }
            if (int32_t r = ReadBlockAt(s, file, nextBlock, buf))
                return r;
            ++nextBlock;
            --blocksLeft;
            n = BlockEntries(buf);
            i = 0;
        }
        return 0;
    }
    const uint8_t *Key() const { return buf + EntryOffset(buf, i); }
    uint32_t Count() const { return EntryCount(buf, i); }
    const uint8_t *Records() const { return Key() + KeyLen(s, Key()); }
    int32_t Advance() {
        ++i;
        return Load();
    }
};

// Writes merged entries as whole blocks into a run file.
struct RunWriter {
    SortState *s;
    int file = 1;
    uint64_t block = 0;
    uint32_t blocksInRun = 0;
    int32_t Flush(uint32_t continues) {
        if (BlockEntries(s->mergeBuf) == 0)
            return 0;
        if (int32_t r = WriteBlockAt(s, file, block, s->mergeBuf))
            return r;
        ++block;
        ++blocksInRun;
        ResetBlock(s, s->mergeBuf, continues);
        return 0;
    }
    int32_t Add(const uint8_t *key, const uint8_t *records, uint32_t count) {
        const uint32_t kl = KeyLen(s, key);
        uint8_t *b = s->mergeBuf;
        while (count > 0) {
            uint32_t n = BlockEntries(b);
            uint32_t freeBytes = s->low - (8 + 8 * n);
            if (freeBytes < kl + 8 + s->partSize) {
                if (int32_t r = Flush(0))
                    return r;
                continue;
            }
            uint32_t take = std::min(count, (freeBytes - kl - 8) / std::max<uint32_t>(s->partSize, 1));
            s->low -= kl + take * s->partSize;
            std::memcpy(b + s->low, key, kl);
            std::memcpy(b + s->low + kl, records, static_cast<size_t>(take) * s->partSize);
            StoreLE32(b + 8 + 8 * n, s->low);
            StoreLE32(b + 12 + 8 * n, take);
            StoreLE32(b, n + 1);
            records += static_cast<size_t>(take) * s->partSize;
            count -= take;
            if (count > 0)
                if (int32_t r = Flush(1))
                    return r;
        }
        return 0;
    }
};

int32_t Emit(Sink &sink, const uint8_t *key, const uint8_t *records, uint32_t count) {
    return sink.Deliver(key, records, count);
}
int32_t Emit(RunWriter &writer, const uint8_t *key, const uint8_t *records, uint32_t count) {
    return writer.Add(key, records, count);
}

// Merges two runs; into a run file (writer) or the output (sink).
// Keys are ordered by their prefixes where these decide, as in SortRun.
template <class Out> int32_t MergePair(SortState *s, RunReader &a, RunReader &b, Out &out) {
    const KeyPrefix rule = PrefixRule(s);
    while (!a.done || !b.done) {
        RunReader *take;
        if (a.done) {
            take = &b;
        } else if (b.done) {
            take = &a;
        } else {
            // Equal keys: the earlier run's first.
            const int32_t c = rule.Used() ? ComparePrefixed(s, rule, PrefixOf(rule, a.Key()), PrefixOf(rule, b.Key()),
                                                            a.Key(), b.Key())
                                          : CompareKeys(s, a.Key(), b.Key());
            take = c > 0 ? &b : &a;
        }
        int32_t r = Emit(out, take->Key(), take->Records(), take->Count());
        if (r)
            return r;
        if (int32_t e = take->Advance())
            return e;
    }
    return 0;
}

uint64_t AvailableMemory() {
    MEMORYSTATUS ms{};
    ms.dwLength = sizeof ms;
    GlobalMemoryStatus(&ms);
    const uint64_t total = ms.dwTotalPhys, availPhys = ms.dwAvailPhys, mb = 1024 * 1024;
    uint64_t floor = 32768;
    if (total > 8 * mb)
        floor = (total - 8 * mb) / 20 + 32768;
    if (total > 12 * mb)
        floor = (total - 12 * mb) / 3;
    uint64_t avail = std::max(availPhys, floor);
    int32_t capMb = dataobj::SettingReadInt(kSortLimitKey, kSortLimitDefaultMb);
    if (capMb <= 0)
        capMb = kSortLimitDefaultMb;
    return std::min<uint64_t>(avail, static_cast<uint64_t>(capMb) * mb);
}

void FreeBuffers(SortState *s) {
    if (s->mergeBuf && s->mergeBuf != s->runBuf)
        dfreeGFixed(s->mergeBuf);
    if (s->runBuf)
        dfreeGFixed(s->runBuf);
    if (s->sortBuf)
        dfreeGFixed(s->sortBuf);
    s->sortBuf = s->runBuf = s->mergeBuf = nullptr;
}

int32_t AllocBuffers(SortState *s) {
    const uint64_t avail = AvailableMemory();
    const uint64_t room = (uint64_t{s->recordSize} + 8) * static_cast<uint64_t>(std::max(s->expected, 0)) + 16;
    const uint64_t leafNeed = s->indexMode ? static_cast<uint64_t>(s->header.leafSize) : 0;
    if (room <= 0xFFFFFFFFu && room <= kLargestBuffer && s->expected != -1 && avail > 10000 &&
        std::max(room, leafNeed) + room < avail - 10000) {
        // The sort buffer comes when a run is sorted into it (an index
        // build, or more records than expected); a sort into a work area
        // delivers the one run from the run buffer itself.
        s->runBuf = static_cast<uint8_t *>(dallocGFixed(static_cast<uint32_t>(room)));
        if (s->runBuf) {
            s->mergeBuf = s->runBuf;
            s->blockSize = static_cast<uint32_t>(room);
            return 0;
        }
        FreeBuffers(s);
    }
    uint64_t size = std::max<uint64_t>(avail / 3, uint64_t{s->recordSize} * 10 + 96);
    size = std::min(size, kLargestBuffer);
    const uint64_t smallest = uint64_t{s->recordSize} * 2 + 32 + 16;
    for (; size >= smallest; size /= 2) {
        s->sortBuf = static_cast<uint8_t *>(dallocGFixed(static_cast<uint32_t>(size)));
        s->runBuf = static_cast<uint8_t *>(dallocGFixed(static_cast<uint32_t>(size)));
        s->mergeBuf = static_cast<uint8_t *>(dallocGFixed(static_cast<uint32_t>(size)));
        if (s->sortBuf && s->runBuf && s->mergeBuf) {
            s->blockSize = static_cast<uint32_t>(size);
            return 0;
        }
        FreeBuffers(s);
    }
    return kDbNoMemory;
}

void CloseRunFiles(SortState *s) {
    for (int f = 0; f < 2; ++f) {
        if (s->files[f] != INVALID_HANDLE_VALUE)
            CloseHandle(s->files[f]);
        s->files[f] = INVALID_HANDLE_VALUE;
        dataobj::DeleteSortTemp(s->numbers[f]);
        s->numbers[f] = -1;
    }
}

} // namespace

KST_API int32_t usortInit(SortWorkArea *area, int32_t keySize, int32_t recordSize, int32_t expected,
                          const KeyExpression *expr, int32_t keySource, int32_t keyType, SortState **state,
                          BtFileHeader *header) {
    if (!state)
        return kDbNotAvailable;
    *state = nullptr;
    if (keySize < 0 || recordSize < keySize || recordSize <= 0 || (!area && !header))
        return kDbNotAvailable;
    auto *s = new (std::nothrow) SortState;
    if (!s)
        return kDbNoMemory;
    s->indexMode = area == nullptr;
    s->area = area;
    s->keySource = keySource;
    s->keySize = static_cast<uint32_t>(keySize);
    s->recordSize = static_cast<uint32_t>(recordSize);
    s->partSize = static_cast<uint32_t>(recordSize - keySize);
    s->expected = expected;
    if (keySource != -1) {
        if (keyType != kFieldNumber && keyType != kFieldText && keyType != kFieldDate && keyType != kFieldTime &&
            keyType != kFieldBool) {
            delete s;
            return kDbNotAvailable;
        }
        s->kind = KeyKind::Value;
        s->keyType = keyType;
    } else if (keyType == -2 || keyType == 9) {
        s->kind = KeyKind::Binary;
        s->keyType = 9;
    } else {
        if (!expr) {
            delete s;
            return kDbNotAvailable;
        }
        s->kind = KeyKind::Expression;
        s->keyType = -1;
        s->expr = expr;
        ReadPartRules(s);
    }
    if (s->indexMode) {
        s->header = *header;
        const int32_t nodeEntry = keySize + (s->kind == KeyKind::Value && keyType == kFieldText ? 10 : 4);
        if (header->nodeSize < 64 || header->leafSize < header->nodeSize || header->leafSize > 65535 ||
            header->leafSize % header->nodeSize != 0 || header->nodeSize - 10 < 2 * nodeEntry ||
            header->leafSize - 12 < recordSize + 4) {
            delete s;
            return kPagesTooSmall;
        }
    }
    if (int32_t r = AllocBuffers(s)) {
        delete s;
        return r;
    }
    ResetBlock(s, s->runBuf, 0);
    *state = s;
    return 0;
}

KST_API int32_t usortAdd(SortState *s, const uint8_t *key, const uint8_t *record) {
    if (!s || !key || (!record && s->partSize))
        return kDbNotAvailable;
    const uint32_t kl = KeyLen(s, key);
    const uint32_t need = kl + s->partSize + 8;
    uint32_t n = BlockEntries(s->runBuf);
    if (s->low < 8 + 8 * n + need) {
        if (int32_t r = FlushRun(s))
            return r;
        n = 0;
        if (s->low < 8 + need)
            return kDbNoMemory;
    }
    s->low -= kl + s->partSize;
    std::memcpy(s->runBuf + s->low, key, kl);
    if (s->partSize)
        std::memcpy(s->runBuf + s->low + kl, record, s->partSize);
    StoreLE32(s->runBuf + 8 + 8 * n, s->low);
    StoreLE32(s->runBuf + 12 + 8 * n, 1);
    StoreLE32(s->runBuf, n + 1);
    ++s->added;
    return 0;
}

KST_API int32_t usort_it(SortState *s) {
    if (!s || s->sorted)
        return kDbNotAvailable;
    s->sorted = true;
    if (s->onDisk) {
        if (BlockEntries(s->runBuf) > 0)
            if (int32_t r = FlushRun(s))
                return r;
    } else if (s->indexMode) {
        if (int32_t r = SortRun(s))
            return r;
    }
    // Output.
    IndexBuilder *index = nullptr;
    std::unique_ptr<IndexBuilder> builder;
    if (s->indexMode) {
        builder.reset(new (std::nothrow) IndexBuilder(s));
        if (!builder)
            return kDbNoMemory;
        index = builder.get();
    } else {
        if (s->added > 0) {
            uint64_t bytes = (uint64_t{s->added} + 10) * s->partSize;
            if (bytes < kLargestBuffer)
                s->result = static_cast<uint8_t *>(dallocGFixed(static_cast<uint32_t>(std::max<uint64_t>(bytes, 1))));
            s->resultCapacity = s->added + 10;
        }
        if (!s->result)
            if (int32_t r = dataobj::CreateSortTemp(&s->outFile, &s->outNumber))
                return r;
    }
    Sink sink{s, index};
    if (!s->onDisk && !index) {
        // One run, delivered in key order straight from the run buffer.
        // Keys of one size lie at fixed places from the buffer's end down,
        // in the order added: no look-up in the entry table.
        std::vector<std::pair<uint64_t, uint32_t>> keyed;
        std::vector<uint32_t> order;
        OrderRun(s, keyed, order);
        const uint8_t *in = s->runBuf;
        const size_t n = keyed.empty() ? order.size() : keyed.size();
        const size_t stride = s->kind == KeyKind::Value ? 0 : size_t{s->keySize} + s->partSize;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t entry = keyed.empty() ? order[i] : keyed[i].second;
            const uint8_t *key =
                stride ? in + s->blockSize - (size_t{entry} + 1) * stride : in + EntryOffset(in, entry);
            if (int32_t r = sink.Deliver(key, key + KeyLen(s, key), 1))
                return r;
        }
    } else if (!s->onDisk) {
        RunReader only{s};
        only.OpenMemory(s->sortBuf);
        RunReader none{s};
        if (int32_t r = MergePair(s, only, none, sink))
            return r;
    } else {
        if (int32_t r = dataobj::CreateSortTemp(&s->files[1], &s->numbers[1]))
            return r;
        int32_t counter = 0;
        int src = 0;
        for (;;) {
            const size_t runs = s->runLengths.size();
            RunReader a{s}, b{s};
            if (runs < 3) {
                uint64_t start = 0;
                if (int32_t r = a.Open(src, start, runs > 0 ? s->runLengths[0] : 0, s->sortBuf))
                    return r;
                if (runs > 1)
                    if (int32_t r = b.Open(src, s->runLengths[0], s->runLengths[1], s->runBuf))
                        return r;
                if (int32_t r = MergePair(s, a, b, sink))
                    return r;
                break;
            }
            RunWriter w{s, 1 - src};
            ResetBlock(s, s->mergeBuf, 0);
            std::vector<uint32_t> lengths;
            uint64_t start = 0;
            for (size_t k = 0; k * 2 < runs; ++k) {
                uint32_t la = s->runLengths[2 * k], lb = 2 * k + 1 < runs ? s->runLengths[2 * k + 1] : 0;
                if (int32_t r = a.Open(src, start, la, s->sortBuf))
                    return r;
                if (int32_t r = b.Open(src, start + la, lb, s->runBuf))
                    return r;
                start += la + lb;
                w.blocksInRun = 0;
                if (int32_t r = MergePair(s, a, b, w))
                    return r;
                if (int32_t r = w.Flush(0))
                    return r;
                lengths.push_back(w.blocksInRun);
                int32_t previous = counter;
                counter += static_cast<int32_t>(2 * k);
                if (counter > 50) {
                    const HostServices &host = dataobj::State().host;
                    if (host.progressStep && host.progressStep(previous) != 0)
                        return kDbDeclined;
                    counter = 0;
                }
            }
            s->runLengths = std::move(lengths);
            src = 1 - src;
        }
    }
    if (index) {
        int32_t r = index->Finish();
        if (r)
            return 1;
    }
    return 0;
}

KST_API int32_t usortDone(SortState *s, SortWorkArea *area) {
    if (!s || !area)
        return kDbNotAvailable;
    area->keySize = 0;
    area->recordSize = area->stride = static_cast<int32_t>(s->partSize);
    area->count = static_cast<int32_t>(s->added);
    if (s->result) {
        area->window = s->result;
        area->state = kSortAreaInMemory;
        area->first = 1;
        area->last = -1;
        area->capacity = static_cast<int32_t>(s->resultCapacity);
        area->file = INVALID_HANDLE_VALUE;
        area->tempNumber = -1;
        s->result = nullptr;
    } else {
        area->window = nullptr;
        area->capacity = 0;
        area->state = kSortAreaInFile;
        area->file = s->outFile;
        area->tempNumber = s->outNumber;
        area->fileWritten = 1;
        area->first = 1;
        area->last = 0;
        s->outFile = INVALID_HANDLE_VALUE;
        s->outNumber = -1;
    }
    return usortFree(s);
}

KST_API int32_t uvartoindex(SortState *s, BtCursor *cursor, int32_t *pagesInUse, int32_t *freeNodes,
                            int32_t *freeLeaves) {
    if (!s || !cursor)
        return kDbNotAvailable;
    cursor->root = s->root;
    cursor->keySource = s->keySource;
    cursor->keyType = s->kind == KeyKind::Expression ? 8 : s->keyType;
    cursor->keyExpression = s->expr;
    cursor->keySize = static_cast<int32_t>(s->keySize);
    cursor->recordIdSize = static_cast<int32_t>(s->partSize);
    if (pagesInUse)
        *pagesInUse = s->header.pagesInUse;
    if (freeNodes)
        *freeNodes = s->header.freeNodes;
    if (freeLeaves)
        *freeLeaves = s->header.freeLeaves;
    usortFree(s);
    return cursor->rootChanged ? cursor->rootChanged(cursor) : 0;
}

KST_API int32_t usortFree(SortState *s) {
    if (!s)
        return 0;
    FreeBuffers(s);
    if (s->result)
        dfreeGFixed(s->result);
    if (s->outFile != INVALID_HANDLE_VALUE)
        CloseHandle(s->outFile);
    dataobj::DeleteSortTemp(s->outNumber);
    CloseRunFiles(s);
    delete s;
    return 0;
}
