// Writing the tree out as a version-3 compound file (512-byte sectors).
//
// The layout is computed first, then written in one pass, in this order:
//   header | large streams | mini stream | mini allocation table |
//   directory | allocation table | extra allocation-table (DIFAT) sectors
// Every chain is contiguous. Each storage's children form a balanced binary
// tree, all nodes black, which the format allows in place of a red-black
// tree.
#include <algorithm>
#include <cstring>

#include "platform/base/byteio.h"
#include "platform/ole/cfb_format.h"
#include "platform/ole/docfile.h"

namespace kst::ole {
namespace {

using namespace cfb;

constexpr uint32_t kShift = 9;
constexpr uint32_t kSector = 1u << kShift;
constexpr uint32_t kPerSector = kSector / 4;
constexpr uint32_t kPerDifat = kPerSector - 1;

uint64_t Ceil(uint64_t a, uint64_t b) { return (a + b - 1) / b; }
uint64_t SectorOffset(uint64_t s) { return (s + 1) << kShift; }

struct Entry {
    Node *node;
    uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    uint32_t start = kEndOfChain;
    bool mini = false;
};

struct Plan {
    std::vector<Entry> entries;
    uint64_t mini_sectors = 0; // in the mini stream
    uint64_t ministream_start = 0, ministream_count = 0;
    uint64_t minifat_start = 0, minifat_count = 0;
    uint64_t dir_start = 0, dir_count = 0;
    uint64_t fat_start = 0, fat_count = 0;
    uint64_t difat_start = 0, difat_count = 0;
    uint64_t total_sectors = 0;
};

// The top of a balanced tree over ids[lo, hi), filling in the links.
uint32_t BuildTree(std::vector<Entry> &entries, const std::vector<uint32_t> &ids, size_t lo, size_t hi) {
    if (lo >= hi)
        return kNoStream;
    size_t mid = lo + (hi - lo) / 2;
    Entry &e = entries[ids[mid]];
    e.left = BuildTree(entries, ids, lo, mid);
    entries[ids[mid]].right = BuildTree(entries, ids, mid + 1, hi);
    return ids[mid];
}

HRESULT MakePlan(Node &root, Plan *plan) {
    auto &entries = plan->entries;
    entries.push_back({&root});
    for (size_t i = 0; i < entries.size(); ++i) {
        Node *node = entries[i].node;
        if (!node->is_storage)
            continue;
        std::vector<Node *> kids;
        for (auto &c : node->children)
            kids.push_back(c.get());
        std::sort(kids.begin(), kids.end(), [](Node *a, Node *b) { return CompareNames(a->name, b->name) < 0; });
        std::vector<uint32_t> ids;
        for (Node *k : kids) {
            if (entries.size() >= kMaxRegularSector)
                return STG_E_MEDIUMFULL;
            ids.push_back(static_cast<uint32_t>(entries.size()));
            entries.push_back({k});
        }
        uint32_t top = BuildTree(entries, ids, 0, ids.size());
        entries[i].child = top;
    }
    uint64_t next = 0;
    for (auto &e : entries) {
        if (e.node->is_storage || e.node->size == 0)
            continue;
        if (e.node->size > 0x80000000ull) // the largest stream of a version-3 file
            return STG_E_MEDIUMFULL;
        if (e.node->size < kMiniStreamCutoff) {
            e.mini = true;
            e.start = static_cast<uint32_t>(plan->mini_sectors);
            plan->mini_sectors += Ceil(e.node->size, kMiniSectorSize);
        } else {
            e.start = static_cast<uint32_t>(next);
            next += Ceil(e.node->size, kSector);
        }
    }
    plan->ministream_start = next;
    plan->ministream_count = Ceil(plan->mini_sectors * kMiniSectorSize, kSector);
    next += plan->ministream_count;
    plan->minifat_start = next;
    plan->minifat_count = Ceil(plan->mini_sectors, kPerSector);
    next += plan->minifat_count;
    plan->dir_start = next;
    plan->dir_count = Ceil(entries.size(), kSector / kDirEntrySize);
    next += plan->dir_count;
    // The allocation table covers itself and the DIFAT sectors that list it.
    uint64_t fat = 0, difat = 0;
    for (;;) {
        uint64_t need_fat = Ceil(next + fat + difat, kPerSector);
        uint64_t need_difat = need_fat > kHeaderDifatCount ? Ceil(need_fat - kHeaderDifatCount, kPerDifat) : 0;
        if (need_fat == fat && need_difat == difat)
            break;
        fat = need_fat;
        difat = need_difat;
    }
    plan->fat_start = next;
    plan->fat_count = fat;
    plan->difat_start = next + fat;
    plan->difat_count = difat;
    plan->total_sectors = next + fat + difat;
    if (plan->total_sectors >= kMaxRegularSector)
        return STG_E_MEDIUMFULL;
    return S_OK;
}

void PutChain(std::vector<uint32_t> &table, uint64_t start, uint64_t count) {
    for (uint64_t k = 0; k < count; ++k)
        table[start + k] = k + 1 < count ? static_cast<uint32_t>(start + k + 1) : kEndOfChain;
}

void PutGuid(uint8_t *p, const GUID &g) {
    StoreLE32(p, g.Data1);
    StoreLE16(p + 4, g.Data2);
    StoreLE16(p + 6, g.Data3);
    std::memcpy(p + 8, g.Data4, 8);
}

void PutEntry(uint8_t *p, const Entry &e, const Plan &plan, bool is_root) {
    const Node &n = *e.node;
    std::u16string name = is_root ? std::u16string(u"Root Entry") : n.name;
    for (size_t i = 0; i < name.size(); ++i)
        StoreLE16(p + kDeName + 2 * i, name[i]);
    StoreLE16(p + kDeNameLength, static_cast<uint16_t>((name.size() + 1) * 2));
    p[kDeType] = is_root ? kTypeRoot : n.is_storage ? kTypeStorage : kTypeStream;
    p[kDeColor] = kBlack;
    StoreLE32(p + kDeLeft, e.left);
    StoreLE32(p + kDeRight, e.right);
    StoreLE32(p + kDeChild, e.child);
    if (n.is_storage) {
        PutGuid(p + kDeClsid, n.clsid);
        StoreLE32(p + kDeStateBits, n.state_bits);
        StoreLE64(p + kDeCreated, n.ctime);
        StoreLE64(p + kDeModified, n.mtime);
    }
    if (is_root) {
        uint64_t size = plan.mini_sectors * kMiniSectorSize;
        StoreLE32(p + kDeStartSector, size ? static_cast<uint32_t>(plan.ministream_start) : kEndOfChain);
        StoreLE64(p + kDeSize, size);
    } else if (!n.is_storage) {
        StoreLE32(p + kDeStartSector, e.start);
        StoreLE64(p + kDeSize, n.size);
    }
}

HRESULT WriteTable(Sink &sink, uint64_t first_sector, const std::vector<uint32_t> &table) {
    std::vector<uint8_t> bytes(table.size() * 4);
    for (size_t i = 0; i < table.size(); ++i)
        StoreLE32(bytes.data() + 4 * i, table[i]);
    return sink.Write(SectorOffset(first_sector), bytes.data(), bytes.size());
}

HRESULT CopyStream(Docfile &doc, Node &node, Sink &sink, uint64_t offset) {
    std::vector<uint8_t> buf(static_cast<size_t>(std::min<uint64_t>(node.size, kCopyChunk)));
    for (uint64_t pos = 0; pos < node.size;) {
        size_t got = 0;
        HRESULT hr = doc.ReadStream(node, pos, buf.data(), buf.size(), &got);
        if (FAILED(hr))
            return hr;
        if (got == 0)
            return STG_E_DOCFILECORRUPT;
        hr = sink.Write(offset + pos, buf.data(), got);
        if (FAILED(hr))
            return hr;
        pos += got;
    }
    return S_OK;
}

HRESULT Emit(Docfile &doc, const Plan &plan, Sink &sink) {
    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, kSignature, sizeof kSignature);
    StoreLE16(header + kHdrMinor, kMinorVersion);
    StoreLE16(header + kHdrMajor, 3);
    StoreLE16(header + kHdrByteOrder, kByteOrder);
    StoreLE16(header + kHdrSectorShift, kShift);
    StoreLE16(header + kHdrMiniSectorShift, kMiniSectorShift);
    StoreLE32(header + kHdrFatSectorCount, static_cast<uint32_t>(plan.fat_count));
    StoreLE32(header + kHdrFirstDirSector, static_cast<uint32_t>(plan.dir_start));
    StoreLE32(header + kHdrMiniCutoff, kMiniStreamCutoff);
    StoreLE32(header + kHdrFirstMiniFatSector,
              plan.minifat_count ? static_cast<uint32_t>(plan.minifat_start) : kEndOfChain);
    StoreLE32(header + kHdrMiniFatSectorCount, static_cast<uint32_t>(plan.minifat_count));
    StoreLE32(header + kHdrFirstDifatSector, plan.difat_count ? static_cast<uint32_t>(plan.difat_start) : kEndOfChain);
    StoreLE32(header + kHdrDifatSectorCount, static_cast<uint32_t>(plan.difat_count));
    for (uint32_t i = 0; i < kHeaderDifatCount; ++i)
        StoreLE32(header + kHdrDifat + 4 * i,
                  i < plan.fat_count ? static_cast<uint32_t>(plan.fat_start + i) : kFreeSector);
    if (HRESULT hr = sink.Write(0, header, sizeof header); FAILED(hr))
        return hr;

    std::vector<uint32_t> fat(plan.fat_count * kPerSector, kFreeSector);
    std::vector<uint32_t> minifat(plan.minifat_count * kPerSector, kFreeSector);
    uint64_t ministream_offset = SectorOffset(plan.ministream_start);
    for (const Entry &e : plan.entries) {
        Node &n = *e.node;
        if (n.is_storage || n.size == 0)
            continue;
        HRESULT hr;
        if (e.mini) {
            PutChain(minifat, e.start, Ceil(n.size, kMiniSectorSize));
            hr = CopyStream(doc, n, sink, ministream_offset + static_cast<uint64_t>(e.start) * kMiniSectorSize);
        } else {
            PutChain(fat, e.start, Ceil(n.size, kSector));
            hr = CopyStream(doc, n, sink, SectorOffset(e.start));
        }
        if (FAILED(hr))
            return hr;
    }
    PutChain(fat, plan.ministream_start, plan.ministream_count);
    PutChain(fat, plan.minifat_start, plan.minifat_count);
    PutChain(fat, plan.dir_start, plan.dir_count);
    for (uint64_t k = 0; k < plan.fat_count; ++k)
        fat[plan.fat_start + k] = kFatSector;
    for (uint64_t k = 0; k < plan.difat_count; ++k)
        fat[plan.difat_start + k] = kDifatSector;
    if (HRESULT hr = WriteTable(sink, plan.minifat_start, minifat); FAILED(hr))
        return hr;

    std::vector<uint8_t> dir(plan.dir_count * kSector);
    for (size_t i = 0; i < dir.size() / kDirEntrySize; ++i) {
        uint8_t *p = dir.data() + i * kDirEntrySize;
        if (i < plan.entries.size()) {
            PutEntry(p, plan.entries[i], plan, i == 0);
        } else {
            StoreLE32(p + kDeLeft, kNoStream);
            StoreLE32(p + kDeRight, kNoStream);
            StoreLE32(p + kDeChild, kNoStream);
        }
    }
    if (HRESULT hr = sink.Write(SectorOffset(plan.dir_start), dir.data(), dir.size()); FAILED(hr))
        return hr;
    if (HRESULT hr = WriteTable(sink, plan.fat_start, fat); FAILED(hr))
        return hr;

    std::vector<uint32_t> difat(plan.difat_count * kPerSector, kFreeSector);
    for (uint64_t k = 0; k < plan.difat_count; ++k) {
        for (uint64_t j = 0; j < kPerDifat; ++j) {
            uint64_t f = kHeaderDifatCount + k * kPerDifat + j;
            if (f < plan.fat_count)
                difat[k * kPerSector + j] = static_cast<uint32_t>(plan.fat_start + f);
        }
        difat[k * kPerSector + kPerDifat] =
            k + 1 < plan.difat_count ? static_cast<uint32_t>(plan.difat_start + k + 1) : kEndOfChain;
    }
    return WriteTable(sink, plan.difat_start, difat);
}

} // namespace

HRESULT LayOutCompoundFile(Docfile &doc, Layout *layout) {
    auto plan = std::make_shared<Plan>();
    if (HRESULT hr = MakePlan(*doc.root, plan.get()); FAILED(hr))
        return hr;
    layout->size = SectorOffset(plan->total_sectors);
    layout->emit = [&doc, plan](Sink &sink) { return Emit(doc, *plan, sink); };
    layout->relocate = [plan]() {
        uint64_t ministream_offset = SectorOffset(plan->ministream_start);
        for (const Entry &e : plan->entries) {
            Node &n = *e.node;
            if (n.is_storage)
                continue;
            n.runs.clear();
            if (n.size)
                n.runs.push_back({0,
                                  e.mini ? ministream_offset + static_cast<uint64_t>(e.start) * kMiniSectorSize
                                         : SectorOffset(e.start),
                                  n.size});
            n.resident = false;
            std::vector<uint8_t>().swap(n.data);
        }
    };
    return S_OK;
}

} // namespace kst::ole
