// The usort sort engine: run buffer, in-memory run sort, runs in temporary
// files merged many at a time, and delivery into a sort work area's result
// or, in index mode, into the pages of a B-tree index file.
//
// Memory: a sort holds no more than its working budget (the SortMemoryLimit
// setting, narrowed by the memory the platform reports free) at any table
// size: the run buffer, with room in it for sorting its entries, plus one
// block of a run file being written, and one block left to what the caller
// holds while it sorts; the merge's input blocks take the run buffer's
// place, and a work area's result stays in memory only where it fits beside
// them, else it goes to a temporary file.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

#include "dataobj/settings/settings.h"
#include "dataobj/index/btree_page.h"
#include "dataobj/index/sort_temp.h"
#include "dataobj/state/state.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/types.h"
#include "kstrexpr/code.h"
#include "kstrexpr/key.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"
#include "platform/base/codepage.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/memory.h"

using kst::LoadLE32;
using kst::StoreLE16;
using kst::StoreLE32;

namespace {

constexpr uint32_t kSortLimitKey = 817; // "SortMemoryLimit", megabytes
constexpr int32_t kSortLimitDefaultMb = 32;
constexpr uint64_t kLargestBuffer = 0x7FFF0000; // every buffer stays below 2 GB
// Blocks of the run files: a 64th of the budget, so that one merge takes
// about 60 runs, within these bounds (and never less than two entries).
constexpr uint32_t kBlocksPerBudget = 64;
constexpr uint32_t kSmallestBlock = 4096;
constexpr uint32_t kLargestBlock = 1u << 20;
// A run buffer's first size when the caller expects no number of records.
constexpr uint32_t kFirstRunBytes = 64 * 1024;
// Records of one key gathered before they are handed on together.
constexpr uint32_t kChunkBytes = 4096;
constexpr int32_t kPagesTooSmall = -27;

struct Sink;

} // namespace

// How a sort compares its keys (a field of the state, so not in the
// anonymous namespace).
enum class SortKeyKind { Expression, Binary, Value };

struct SortState {
    bool indexMode = false;
    SortWorkArea *area = nullptr;
    SortKeyKind kind = SortKeyKind::Value;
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
    uint64_t budget = 0; // bytes the sort may hold at once
    // Records as added (a block of runSize bytes; see usortAdd), and the
    // largest it may grow to beside the block being written.
    uint8_t *runBuf = nullptr;
    uint32_t runSize = 0, runLimit = 0;
    uint32_t low = 0; // the run buffer's lowest data byte
    // A block of a run file being written; the merge's input blocks.
    uint8_t *mergeBuf = nullptr, *readBufs = nullptr;
    uint32_t blockSize = 0, readSize = 0;
    uint32_t fanIn = 2; // runs one merge takes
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
    uint8_t *outBlock = nullptr; // the file's next bytes, written a block at a time
    uint32_t outUsed = 0;
    // Index-mode output.
    BtFileHeader header{};
    int32_t root = -1;
    bool sorted = false;
};

namespace {

// --- keys ---------------------------------------------------------------------

uint32_t KeyLen(const SortState *s, const uint8_t *key) {
    if (s->kind != SortKeyKind::Value)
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
    case SortKeyKind::Expression: {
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
    case SortKeyKind::Binary: {
        int r = std::memcmp(a, b, s->keySize);
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    default:
        return CmpValues(a, b, s->keyType, 0);
    }
}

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
            {type, static_cast<uint32_t>(size) + 1, direction == 0, length > 0 && code[0] == EXPR_CASE_SENSITIVE});
    }
}

// --- blocks -----------------------------------------------------------------------
// 0 entries, 4 continuation flag, 8 + 8i offset of entry i, 12 + 8i its record
// count; data from the block's end down: key, then the records.

uint32_t BlockEntries(const uint8_t *b) { return LoadLE32(b); }
// Entry i of a block; callers stay below the block's entry count.
uint32_t EntryOffset(const uint8_t *b, uint32_t i) {
    KST_ASSERT(i < BlockEntries(b));
    return LoadLE32(b + 8 + 8 * i);
}
uint32_t EntryCount(const uint8_t *b, uint32_t i) {
    KST_ASSERT(i < BlockEntries(b));
    return LoadLE32(b + 12 + 8 * i);
}

void ResetBlock(uint8_t *b, uint32_t continues) {
    StoreLE32(b, 0);
    StoreLE32(b + 4, continues);
}

void ResetRun(SortState *s) {
    ResetBlock(s->runBuf, 0);
    s->low = s->runSize;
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
    if (s->kind != SortKeyKind::Expression || !s->expr)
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
        if (type == EXPR_TEXT && codeLength > 0 && code[0] == EXPR_CASE_SENSITIVE && free >= 9) {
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
        KST_ASSERT(g.bits >= 1 && g.bits <= free); // each branch above checked its room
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
    KST_ASSERT(rule.count <= std::size(rule.segments));
    uint64_t p = 0;
    for (uint32_t k = 0; k < rule.count; ++k) {
        const KeyPrefix::Segment &g = rule.segments[k];
        KST_ASSERT(g.bits >= 1 && g.shift + g.bits <= 64); // the segments share 64 bits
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
    KST_ASSERT(rule.count > 0); // a cut text is a segment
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
    KST_ASSERT(rule.Used() && pa <= pb); // pairs in prefix order, from a rule in use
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

// A key's prefix and its entry's number in the run buffer. Laid out in the
// run buffer's free middle when its entries are sorted (see RunHolds).
struct PrefixPair {
    uint64_t first;  // the key's prefix (0 without a prefix rule)
    uint32_t second; // the entry's number, in the order added
    bool operator<(const PrefixPair &o) const { return first != o.first ? first < o.first : second < o.second; }
};

// Sorts (prefix, entry number) pairs as std::sort orders them, by the
// prefix's bytes from the highest down, in place (no second array: the run
// buffer and its pairs are most of a sort's memory): each byte deals the
// pairs into their buckets by cycles of swaps, then every bucket goes on
// with the next byte. A byte all the pairs share costs one count; small
// buckets, and pairs whose prefixes are all equal, go to std::sort.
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
    KST_ASSERT(end[255] == n); // the buckets cover every pair
    for (size_t b = 0; b < 256; ++b)
        while (next[b] < end[b]) {
            PrefixPair x = a[next[b]];
            size_t d = (x.first >> shift) & 0xFF;
            while (d != b) {
                std::swap(x, a[next[d]++]);
                d = (x.first >> shift) & 0xFF;
            }
            KST_ASSERT(next[b] < end[b]); // x's bucket is b: it has room left
            a[next[b]++] = x;
        }
    for (size_t b = 0, at = 0; b < 256; at += count[b], ++b)
        if (count[b] > 1)
            SortPrefixPairs(a + at, count[b], shift - 8);
}

// --- the run buffer -----------------------------------------------------------
// A block of runSize bytes: the entry table from the start up, keys and
// records from the end down. Every entry keeps room for its sort pair in the
// middle, so that sorting a run takes no memory beyond the buffer.
constexpr uint32_t kEntryRoom = 8 + sizeof(PrefixPair);
static_assert(sizeof(PrefixPair) == 16 && alignof(PrefixPair) == 8);

// Whether the run buffer holds `entries` entries when one of `bytes` more
// bytes of key and record comes.
bool RunHolds(const SortState *s, uint32_t entries, uint32_t bytes) {
    return 8 + uint64_t{entries} * kEntryRoom + bytes <= s->low;
}

// The run buffer's entries in key order, equal keys in the order they were
// added, as (prefix, entry number) pairs in the buffer's free middle (the
// prefixes are 0 without a prefix rule).
PrefixPair *OrderRun(const SortState *s, const KeyPrefix &rule) {
    uint8_t *in = s->runBuf;
    const uint32_t n = BlockEntries(in);
    // The table ends on an 8-byte boundary; the buffer starts on one.
    auto *pairs = reinterpret_cast<PrefixPair *>(in + 8 + 8 * size_t{n});
    if (!rule.Used()) {
        for (uint32_t i = 0; i < n; ++i)
            pairs[i] = {0, i};
        std::sort(pairs, pairs + n, [&](const PrefixPair &a, const PrefixPair &b) {
            if (const int32_t c = CompareKeys(s, in + EntryOffset(in, a.second), in + EntryOffset(in, b.second)))
                return c < 0;
            return a.second < b.second;
        });
        return pairs;
    }
    // Sorted by prefix and entry number (the order added) alone; then each
    // run of neighbours the prefixes cannot tell apart is sorted by the full
    // comparison, equal keys in the order added. Keys whose prefixes differ
    // otherwise compare as the prefixes do.
    for (uint32_t i = 0; i < n; ++i)
        pairs[i] = {PrefixOf(rule, in + EntryOffset(in, i)), i};
    SortPrefixPairs(pairs, n, 56);
    if (rule.complete && !rule.lastTextCut)
        return pairs; // equal prefixes are equal keys
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && MaySortTogether(rule, pairs[j - 1].first, pairs[j].first))
            ++j;
        if (j - i > 1)
            std::sort(pairs + i, pairs + j, [&](const PrefixPair &a, const PrefixPair &b) {
                if (const int32_t c = CompareKeys(s, in + EntryOffset(in, a.second), in + EntryOffset(in, b.second)))
                    return c < 0;
                return a.second < b.second;
            });
        i = j;
    }
    return pairs;
}

// Hands the run buffer's records on in key order, as (key, records, count)
// pieces of up to a chunk: with `group`, each piece's records have keys
// equal to its key (the first of them added); without, the key is any of
// them (for a work area, which keeps records only).
template <class Emit> int32_t WalkRun(const SortState *s, bool group, Emit &&emit) {
    const uint8_t *in = s->runBuf;
    const uint32_t n = BlockEntries(in);
    const KeyPrefix rule = PrefixRule(s);
    const PrefixPair *order = OrderRun(s, rule);
    const uint32_t part = s->partSize;
    const uint32_t perChunk = part ? std::max<uint32_t>(1, kChunkBytes / part) : 0xFFFFu;
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min(perChunk, n)) * part);
    const uint8_t *key = nullptr;
    uint64_t prefix = 0;
    bool wholeKey = false;
    uint32_t m = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *k = in + EntryOffset(in, order[i].second);
        if (key && group) {
            const bool same = wholeKey ? order[i].first == prefix : CompareKeys(s, key, k) == 0;
            if (!same) {
                if (int32_t r = emit(key, chunk.data(), m))
                    return r;
                key = nullptr, m = 0;
            }
        }
        if (m == perChunk) {
            if (int32_t r = emit(key, chunk.data(), m))
                return r;
            m = 0;
        }
        KST_ASSERT(size_t{m + 1} * part <= chunk.size() || part == 0);
        if (!key) {
            key = k;
            prefix = order[i].first;
            wholeKey = rule.Used() && PrefixIsWholeKey(rule, prefix);
        }
        std::memcpy(chunk.data() + size_t{m} * part, k + KeyLen(s, k), part);
        ++m;
    }
    return m ? emit(key, chunk.data(), m) : 0;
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
        uint32_t bytes = btpage::kNodeHeaderSize;
        bool wroteBefore = false;
    };
    std::vector<Level> levels;
    uint32_t storedKeySize, ridSize, nodeLimit;
    bool text;
    // The key of the last entry as it was given (its first records'), while
    // that entry may take more records of an equal key.
    std::vector<uint8_t> open;
    bool haveOpen = false;

    explicit IndexBuilder(SortState *state) : s(state) {
        text = s->kind == SortKeyKind::Value && s->keyType == kFieldText;
        storedKeySize = s->keySize;
        ridSize = s->partSize;
        nodeLimit = static_cast<uint32_t>(s->header.nodeSize) - btpage::kBuiltNodeReserve;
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
        open.resize(std::max<uint32_t>(s->keySize, 9)); // a value key may outgrow a small keySize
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
    uint32_t LeafEntries() const { return btpage::LeafEntries(leaf.data()); }
    uint32_t LeafLow() const {
        uint32_t n = LeafEntries();
        return n ? btpage::LeafKeyOffset(leaf.data(), n - 1) : static_cast<uint32_t>(leaf.size());
    }
    // The last key of the leaf under construction.
    std::vector<uint8_t> LastKey() const {
        KST_ASSERT(LeafEntries() > 0); // a leaf is finished only with an entry in it
        const uint8_t *k = leaf.data() + LeafLow();
        return std::vector<uint8_t>(k, k + Stored(k));
    }

    int32_t AddToLevel(size_t l, const std::vector<uint8_t> &key, int32_t child) {
        if (l >= levels.size())
            levels.emplace_back();
        uint32_t need =
            text ? btpage::kTextNodeSlotSize + static_cast<uint32_t>(key.size()) : storedKeySize + btpage::kChildSize;
        if (levels[l].bytes + need > nodeLimit && !levels[l].e.empty()) {
            int32_t page = -1;
            if (int32_t r = WriteLevel(l, &page))
                return r;
            std::vector<uint8_t> last = levels[l].e.back().first;
            levels[l].e.clear();
            levels[l].bytes = btpage::kNodeHeaderSize;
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
        btpage::SetNodeHeader(b.data(), static_cast<uint32_t>(e.size()), l == 0);
        uint32_t pos = static_cast<uint32_t>(b.size());
        for (size_t i = 0; i < e.size(); ++i) {
            if (text) {
                pos -= static_cast<uint32_t>(e[i].first.size());
                std::memcpy(b.data() + pos, e[i].first.data(), e[i].first.size());
                btpage::SetTextNodeSlot(b.data(), static_cast<uint32_t>(i), pos, e[i].second);
            } else {
                // A level is written before its entries pass the node's limit.
                KST_ASSERT(size_t{btpage::FixedNodeEntry(static_cast<uint32_t>(i), storedKeySize)} + storedKeySize +
                               btpage::kChildSize <=
                           b.size());
                uint8_t *p = b.data() + btpage::FixedNodeEntry(static_cast<uint32_t>(i), storedKeySize);
                std::memcpy(p, e[i].first.data(), std::min<size_t>(e[i].first.size(), storedKeySize));
                StoreLE32(p + storedKeySize, static_cast<uint32_t>(e[i].second));
            }
        }
        return WriteAt(*page, b);
    }
    // Writes the leaf under construction with its next link.
    int32_t FinishLeaf(int32_t next) {
        btpage::SetLeafNext(leaf.data(), next);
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
        btpage::SetLeafFlags(leaf.data(), flags);
        btpage::SetLeafPrev(leaf.data(), prev);
        btpage::SetLeafNext(leaf.data(), btpage::kNoPage);
        leafPage = page;
        haveLeaf = true;
        return 0;
    }
    // Moves as many of the records as fit into the last entry of the leaf
    // (its key and records move down to make room); when some are left, the
    // leaf is written as continued and the next one is started.
    int32_t Join(const uint8_t **rids, uint32_t *count) {
        uint8_t *b = leaf.data();
        const uint32_t n = LeafEntries(), low = LeafLow();
        KST_ASSERT(haveLeaf && n >= 1);                 // records join the leaf's last entry
        KST_ASSERT(low >= btpage::LeafDirectoryEnd(n)); // free space is never negative
        const uint32_t kl = Stored(b + low), had = btpage::LeafRecordCount(b, n - 1);
        const uint32_t freeBytes = low - btpage::LeafDirectoryEnd(n);
        const uint32_t fit = ridSize ? freeBytes / ridSize : *count;
        const uint32_t take = std::min(std::min(fit, *count), 0xFFFFu - had);
        if (take > 0) {
            const uint32_t to = low - take * ridSize;
            std::memmove(b + to, b + low, kl + size_t{had} * ridSize);
            std::memcpy(b + to + kl + size_t{had} * ridSize, *rids, size_t{take} * ridSize);
            btpage::SetLeafSlot(b, n - 1, had + take, to);
            *rids += size_t{take} * ridSize;
            *count -= take;
        }
        if (*count == 0)
            return 0;
        btpage::SetLeafFlags(b, btpage::LeafFlags(b) | btpage::kLeafContinuesNext);
        return StartLeaf(btpage::kLeafContinuesPrev);
    }
    // Records of a key equal to the last entry's join that entry, as if they
    // had come with it: the runs of a merge each hold some of a key's
    // records, and its entry is the same whatever the runs.
    int32_t Add(const uint8_t *key, const uint8_t *rids, uint32_t count) {
        if (haveOpen && CompareKeys(s, open.data(), key) == 0) {
            if (int32_t r = Join(&rids, &count))
                return r;
            if (count == 0)
                return 0;
            key = open.data(); // the rest start the next leaf under the first key
        } else {
            std::fill(open.begin(), open.end(), 0);
            std::memcpy(open.data(), key, std::min<size_t>(KeyLen(s, key), open.size()));
            haveOpen = true;
        }
        const uint32_t kl = Stored(key), given = KeyLen(s, key);
        uint16_t nextFlags = 0;
        while (count > 0) {
            if (!haveLeaf)
                if (int32_t r = StartLeaf(nextFlags))
                    return r;
            uint32_t n = LeafEntries(), low = LeafLow();
            uint32_t freeBytes = low - btpage::LeafDirectoryEnd(n);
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
            btpage::SetLeafSlot(leaf.data(), n, take, low);
            btpage::SetLeafEntries(leaf.data(), n + 1);
            rids += static_cast<size_t>(take) * ridSize;
            count -= take;
            if (count > 0) {
                btpage::SetLeafFlags(leaf.data(), btpage::LeafFlags(leaf.data()) | btpage::kLeafContinuesNext);
                if (int32_t r = StartLeaf(btpage::kLeafContinuesPrev))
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
            // MakeResult sized the block for every record added, and more.
            KST_ASSERT(uint64_t{s->resultUsed} + count <= s->resultCapacity);
            std::memcpy(s->result + static_cast<size_t>(s->resultUsed) * s->partSize, records, bytes);
            s->resultUsed += count;
            return 0;
        }
        for (size_t at = 0; at < bytes;) {
            KST_ASSERT(s->outUsed < s->blockSize); // a full block is flushed at once
            const size_t n = std::min<size_t>(bytes - at, s->blockSize - s->outUsed);
            std::memcpy(s->outBlock + s->outUsed, records + at, n);
            s->outUsed += static_cast<uint32_t>(n);
            at += n;
            if (s->outUsed == s->blockSize)
                if (int32_t r = Flush())
                    return r;
        }
        return 0;
    }
    // Writes the result file's waiting bytes.
    int32_t Flush() {
        DWORD done = 0;
        if (s->outUsed > 0 && (!WriteFile(s->outFile, s->outBlock, s->outUsed, &done, nullptr) || done != s->outUsed))
            return kDbWriteFailed;
        s->outUsed = 0;
        return 0;
    }
};

// Reads one run of a run file block by block.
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
    const uint8_t *Key() const {
        KST_ASSERT(!done); // the merge takes finished runs off its heap
        return buf + EntryOffset(buf, i);
    }
    uint32_t Count() const { return EntryCount(buf, i); }
    const uint8_t *Records() const { return Key() + KeyLen(s, Key()); }
    int32_t Advance() {
        ++i;
        return Load();
    }
};

// Writes entries in order as whole blocks into a run file.
struct RunWriter {
    SortState *s;
    int file = 1;
    uint64_t block = 0;
    uint32_t blocksInRun = 0;
    uint32_t low = 0;
    RunWriter(SortState *state, int f, uint64_t at) : s(state), file(f), block(at) { Reset(0); }
    void Reset(uint32_t continues) {
        ResetBlock(s->mergeBuf, continues);
        low = s->blockSize;
    }
    int32_t Flush(uint32_t continues) {
        if (BlockEntries(s->mergeBuf) == 0)
            return 0;
        if (int32_t r = WriteBlockAt(s, file, block, s->mergeBuf))
            return r;
        ++block;
        ++blocksInRun;
        Reset(continues);
        return 0;
    }
    int32_t Add(const uint8_t *key, const uint8_t *records, uint32_t count) {
        const uint32_t kl = KeyLen(s, key);
        uint8_t *b = s->mergeBuf;
        while (count > 0) {
            uint32_t n = BlockEntries(b);
            uint32_t freeBytes = low - (8 + 8 * n);
            if (freeBytes < kl + 8 + s->partSize) {
                if (int32_t r = Flush(0))
                    return r;
                continue;
            }
            uint32_t take = std::min(count, (freeBytes - kl - 8) / std::max<uint32_t>(s->partSize, 1));
            KST_ASSERT(take > 0 || s->partSize == 0); // the room test above leaves space for one record
            low -= kl + take * s->partSize;
            std::memcpy(b + low, key, kl);
            std::memcpy(b + low + kl, records, static_cast<size_t>(take) * s->partSize);
            StoreLE32(b + 8 + 8 * n, low);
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

// Merges runs (in the order they were made) into a run file or the output:
// a heap of the readers by their current keys, equal keys taken from the
// earlier run first. Keys are ordered by their prefixes where these decide,
// as in OrderRun.
template <class Out> int32_t MergeRuns(SortState *s, std::vector<RunReader> &runs, Out &&out) {
    const KeyPrefix rule = PrefixRule(s);
    std::vector<uint64_t> prefix(runs.size());
    std::vector<uint32_t> heap;
    for (uint32_t k = 0; k < runs.size(); ++k)
        if (!runs[k].done) {
            prefix[k] = rule.Used() ? PrefixOf(rule, runs[k].Key()) : 0;
            heap.push_back(k);
        }
    // Whether run a's entry goes after run b's.
    const auto after = [&](uint32_t a, uint32_t b) {
        const uint8_t *ka = runs[a].Key(), *kb = runs[b].Key();
        const int32_t c = rule.Used() ? ComparePrefixed(s, rule, prefix[a], prefix[b], ka, kb) : CompareKeys(s, ka, kb);
        return c != 0 ? c > 0 : a > b;
    };
    std::make_heap(heap.begin(), heap.end(), after);
    while (!heap.empty()) {
        const uint32_t top = heap.front();
        KST_ASSERT(top < runs.size() && !runs[top].done);
        RunReader &r = runs[top];
        if (int32_t e = out(r.Key(), r.Records(), r.Count()))
            return e;
        if (int32_t e = r.Advance())
            return e;
        if (r.done) {
            std::pop_heap(heap.begin(), heap.end(), after);
            heap.pop_back();
            continue;
        }
        if (rule.Used())
            prefix[top] = PrefixOf(rule, r.Key());
        // The top's new key sinks to its place.
        const size_t size = heap.size();
        for (size_t at = 0;;) {
            size_t child = 2 * at + 1;
            if (child >= size)
                break;
            if (child + 1 < size && after(heap[child], heap[child + 1]))
                ++child;
            if (!after(heap[at], heap[child]))
                break;
            std::swap(heap[at], heap[child]);
            at = child;
        }
    }
    return 0;
}

// --- memory -----------------------------------------------------------------

// The working budget: the setting, narrowed by the memory the platform
// reports free (with the floor a small machine still gets).
uint64_t Budget() {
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
    return std::min({avail, static_cast<uint64_t>(capMb) * mb, kLargestBuffer});
}

void FreeBlock(uint8_t **b) {
    if (*b)
        dfreeGFixed(*b);
    *b = nullptr;
}

void FreeBuffers(SortState *s) {
    FreeBlock(&s->runBuf);
    FreeBlock(&s->mergeBuf);
    FreeBlock(&s->readBufs);
    FreeBlock(&s->outBlock);
    s->runSize = s->readSize = 0;
}

// Sizes the blocks and the run buffer by the budget, and makes the run
// buffer: as large as the records expected need (with their sort pairs),
// within the budget.
int32_t AllocBuffers(SortState *s) {
    s->budget = Budget();
    const uint64_t entry = uint64_t{s->recordSize} + kEntryRoom;
    const uint64_t leastBlock = 2 * (uint64_t{s->recordSize} + 8) + 8;
    s->blockSize = static_cast<uint32_t>(
        std::max(std::clamp<uint64_t>(s->budget / kBlocksPerBudget, kSmallestBlock, kLargestBlock), leastBlock));
    // One block of the budget is the run file's being written, one is left
    // to what the sort's caller holds beside it (the records it reads, an
    // index build's pages and node levels); the run buffer has the rest, at
    // least two blocks' worth, so that a merge takes two runs.
    const uint64_t limit = std::max(s->budget > 2 * uint64_t{s->blockSize} ? s->budget - 2 * uint64_t{s->blockSize} : 0,
                                    2 * uint64_t{s->blockSize});
    s->runLimit = static_cast<uint32_t>(std::min(limit, kLargestBuffer)) & ~7u;
    s->fanIn = std::max<uint32_t>(2, s->runLimit / s->blockSize);
    const uint64_t wanted = s->expected > 0 ? 8 + entry * static_cast<uint64_t>(s->expected) : kFirstRunBytes;
    uint32_t size = static_cast<uint32_t>(std::clamp<uint64_t>(wanted, 8 + 2 * entry, s->runLimit) + 7) & ~7u;
    for (const uint32_t least = static_cast<uint32_t>(8 + entry); size >= least; size /= 2) {
        s->runBuf = static_cast<uint8_t *>(dallocGFixed(size));
        if (s->runBuf) {
            s->runSize = size & ~7u;
            return 0;
        }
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

// Writes the run buffer, sorted, as a run at the end of run file 0.
int32_t FlushRun(SortState *s) {
    if (!s->onDisk) {
        if (!s->mergeBuf) {
            s->mergeBuf = static_cast<uint8_t *>(dallocGFixed(s->blockSize));
            if (!s->mergeBuf)
                return kDbNoMemory;
        }
        if (int32_t r = dataobj::CreateSortTemp(&s->files[0], &s->numbers[0]))
            return r;
        s->onDisk = true;
    }
    RunWriter w(s, 0, s->blocksInFile0);
    if (int32_t r = WalkRun(s, true, [&w](const uint8_t *key, const uint8_t *records, uint32_t count) {
            return w.Add(key, records, count);
        }))
        return r;
    if (int32_t r = w.Flush(0))
        return r;
    s->blocksInFile0 = w.block;
    s->runLengths.push_back(w.blocksInRun);
    // Runs spill from now on: a buffer made small for the records expected
    // takes the budget's size (emptied, it costs no copy).
    if (s->runSize < s->runLimit) {
        FreeBlock(&s->runBuf);
        const uint32_t was = s->runSize;
        for (uint32_t size : {s->runLimit, was}) {
            s->runBuf = static_cast<uint8_t *>(dallocGFixed(size));
            s->runSize = size;
            if (s->runBuf)
                break;
        }
        if (!s->runBuf)
            return kDbNoMemory;
    }
    ResetRun(s);
    return 0;
}

// Room for one more entry: the run buffer doubles while it is small and
// the old and the new fit in the budget together; else it spills as a run.
int32_t MakeRoom(SortState *s) {
    const uint64_t grown = std::min<uint64_t>(2 * uint64_t{s->runSize}, s->runLimit);
    if (!s->onDisk && grown > s->runSize && s->runSize + grown + s->blockSize <= s->budget) {
        const uint32_t size = static_cast<uint32_t>(grown) & ~7u;
        if (auto *b = static_cast<uint8_t *>(dallocGFixed(size))) {
            // The table stays at the start, the data moves to the new end.
            const uint32_t n = BlockEntries(s->runBuf), delta = size - s->runSize;
            std::memcpy(b, s->runBuf, 8 + 8 * size_t{n});
            std::memcpy(b + s->low + delta, s->runBuf + s->low, s->runSize - s->low);
            for (uint32_t i = 0; i < n; ++i)
                StoreLE32(b + 8 + 8 * i, EntryOffset(b, i) + delta);
            dfreeGFixed(s->runBuf);
            s->runBuf = b;
            s->runSize = size;
            s->low += delta;
            return 0;
        }
    }
    return FlushRun(s);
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
        s->kind = SortKeyKind::Value;
        s->keyType = keyType;
    } else if (keyType == -2 || keyType == 9) {
        s->kind = SortKeyKind::Binary;
        s->keyType = 9;
    } else {
        if (!expr) {
            delete s;
            return kDbNotAvailable;
        }
        s->kind = SortKeyKind::Expression;
        s->keyType = -1;
        s->expr = expr;
        ReadPartRules(s);
    }
    if (s->indexMode) {
        s->header = *header;
        const int32_t nodeEntry = keySize + (s->kind == SortKeyKind::Value && keyType == kFieldText ? 10 : 4);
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
    ResetRun(s);
    *state = s;
    return 0;
}

KST_API int32_t usortAdd(SortState *s, const uint8_t *key, const uint8_t *record) {
    if (!s || s->sorted || !key || (!record && s->partSize))
        return kDbNotAvailable;
    const uint32_t kl = KeyLen(s, key);
    uint32_t n = BlockEntries(s->runBuf);
    if (!RunHolds(s, n + 1, kl + s->partSize)) {
        if (int32_t r = MakeRoom(s))
            return r;
        n = BlockEntries(s->runBuf);
        if (!RunHolds(s, n + 1, kl + s->partSize))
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

namespace {

// Merges the runs of run file `src` a fan-in at a time into the other file
// until one merge takes them all; the host may cancel between merges.
int32_t MergePasses(SortState *s, int *src) {
    int32_t step = 0;
    while (s->runLengths.size() > s->fanIn) {
        if (s->files[1 - *src] == INVALID_HANDLE_VALUE)
            if (int32_t r = dataobj::CreateSortTemp(&s->files[1 - *src], &s->numbers[1 - *src]))
                return r;
        RunWriter w(s, 1 - *src, 0);
        std::vector<uint32_t> lengths;
        uint64_t start = 0;
        for (size_t first = 0; first < s->runLengths.size(); first += s->fanIn) {
            const size_t count = std::min<size_t>(s->fanIn, s->runLengths.size() - first);
            std::vector<RunReader> runs(count, RunReader{s});
            for (size_t k = 0; k < count; ++k) {
                const uint32_t blocks = s->runLengths[first + k];
                if (int32_t r = runs[k].Open(*src, start, blocks, s->readBufs + k * size_t{s->blockSize}))
                    return r;
                start += blocks;
            }
            w.blocksInRun = 0;
            if (int32_t r = MergeRuns(s, runs, [&w](const uint8_t *key, const uint8_t *records, uint32_t n) {
                    return w.Add(key, records, n);
                }))
                return r;
            if (int32_t r = w.Flush(0))
                return r;
            lengths.push_back(w.blocksInRun);
            const HostServices &host = dataobj::State().host;
            if (host.progressStep && host.progressStep(step++) != 0)
                return kDbDeclined;
        }
        s->runLengths = std::move(lengths);
        *src = 1 - *src;
    }
    return 0;
}

// Where a work area's records go: a block in memory when it fits in the
// budget beside what the sort holds now, else a temporary file.
int32_t MakeResult(SortState *s) {
    if (s->added > 0) {
        // A run file's block (after a merge) is free to go: not counted.
        const uint64_t held = uint64_t{s->runBuf ? s->runSize : 0} + s->readSize;
        const uint64_t bytes = (uint64_t{s->added} + 10) * s->partSize;
        if (bytes < kLargestBuffer && held + bytes + s->blockSize <= s->budget) {
            FreeBlock(&s->mergeBuf);
            s->result = static_cast<uint8_t *>(dallocGFixed(static_cast<uint32_t>(std::max<uint64_t>(bytes, 1))));
        }
        s->resultCapacity = s->added + 10;
    }
    if (!s->result) {
        // Records go on in pieces of a few: the file takes them a block at
        // a time, in the block the run files no longer use.
        s->outBlock = s->mergeBuf ? s->mergeBuf : static_cast<uint8_t *>(dallocGFixed(s->blockSize));
        s->mergeBuf = nullptr;
        if (!s->outBlock)
            return kDbNoMemory;
        s->outUsed = 0;
        return dataobj::CreateSortTemp(&s->outFile, &s->outNumber);
    }
    return 0;
}

} // namespace

KST_API int32_t usort_it(SortState *s) {
    if (!s || s->sorted)
        return kDbNotAvailable;
    s->sorted = true;
    std::unique_ptr<IndexBuilder> builder;
    if (s->indexMode) {
        builder.reset(new (std::nothrow) IndexBuilder(s));
        if (!builder)
            return kDbNoMemory;
    }
    Sink sink{s, builder.get()};
    const auto deliver = [&sink](const uint8_t *key, const uint8_t *records, uint32_t count) {
        return sink.Deliver(key, records, count);
    };
    if (!s->onDisk) {
        // One run, delivered in key order straight from the run buffer.
        if (!s->indexMode)
            if (int32_t r = MakeResult(s))
                return r;
        if (int32_t r = WalkRun(s, s->indexMode, deliver))
            return r;
    } else {
        if (BlockEntries(s->runBuf) > 0)
            if (int32_t r = FlushRun(s))
                return r;
        // The merge's input blocks take the emptied run buffer's place.
        FreeBlock(&s->runBuf);
        s->runSize = 0;
        const size_t inputs = std::min<size_t>(s->runLengths.size(), s->fanIn);
        s->readSize = static_cast<uint32_t>(inputs * s->blockSize);
        s->readBufs = static_cast<uint8_t *>(dallocGFixed(std::max<uint32_t>(s->readSize, 1)));
        if (!s->readBufs)
            return kDbNoMemory;
        int src = 0;
        if (int32_t r = MergePasses(s, &src))
            return r;
        // The last merge writes no run: its block is the result file's
        // (MakeResult), or goes back.
        if (!s->indexMode)
            if (int32_t r = MakeResult(s))
                return r;
        FreeBlock(&s->mergeBuf);
        std::vector<RunReader> runs(s->runLengths.size(), RunReader{s});
        uint64_t start = 0;
        for (size_t k = 0; k < runs.size(); ++k) {
            if (int32_t r = runs[k].Open(src, start, s->runLengths[k], s->readBufs + k * size_t{s->blockSize}))
                return r;
            start += s->runLengths[k];
        }
        if (int32_t r = MergeRuns(s, runs, deliver))
            return r;
    }
    if (builder)
        if (int32_t r = builder->Finish())
            return r;
    if (s->outBlock) {
        if (int32_t r = sink.Flush())
            return r;
        FreeBlock(&s->outBlock);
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
    cursor->keyType = s->kind == SortKeyKind::Expression ? 8 : s->keyType;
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
