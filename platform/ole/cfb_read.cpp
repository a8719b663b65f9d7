// Reading a compound file into the in-memory tree.
//
// Nothing read is trusted: every sector number is checked against the file,
// every chain is followed with a visited set (so a loop is an error, not a
// hang), every directory link is checked against the directory and may be
// used once only (so a cyclic or shared tree is an error), and stream sizes
// must fit the chains that hold them.
#include <algorithm>
#include <cstring>

#include "platform/base/byteio.h"
#include "platform/ole/cfb_format.h"
#include "platform/ole/docfile.h"

namespace kst::ole {
namespace {

using namespace cfb;

class Reader {
  public:
    explicit Reader(Medium &medium) : medium_(medium) {}
    HRESULT Parse(std::shared_ptr<Node> *root);

  private:
    HRESULT ReadHeader();
    HRESULT LoadFat();
    HRESULT ReadSector(uint32_t sector, uint8_t *out);
    // Follows the allocation table from `start` for `count` sectors
    // (until the end of the chain when count is UINT64_MAX).
    HRESULT FollowChain(uint32_t start, uint64_t count, std::vector<uint32_t> *out);
    HRESULT FollowMiniChain(uint32_t start, uint64_t count, std::vector<uint32_t> *out);
    HRESULT StreamRuns(uint32_t start, uint64_t size, bool mini, std::vector<Run> *runs);
    HRESULT LoadDirectory();
    HRESULT LoadMiniStream();
    HRESULT BuildTree(std::shared_ptr<Node> *root);
    HRESULT MakeNode(uint32_t id, Node *parent, std::shared_ptr<Node> *out);

    Medium &medium_;
    uint64_t file_size_ = 0;
    uint8_t header_[kHeaderSize];
    uint16_t major_ = 0;
    uint32_t shift_ = 0;
    uint32_t sector_size_ = 0;
    uint64_t sector_count_ = 0; // sectors that begin inside the file
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> minifat_;
    std::vector<uint8_t> dir_;
    uint32_t entry_count_ = 0;
    std::vector<Run> ministream_;
    uint64_t ministream_size_ = 0;
    std::vector<bool> used_sectors_;
    std::vector<bool> used_mini_;
};

constexpr HRESULT kCorrupt = STG_E_DOCFILECORRUPT;

HRESULT Reader::ReadHeader() {
    file_size_ = medium_.Size();
    if (file_size_ < kHeaderSize)
        return STG_E_FILEALREADYEXISTS; // not a compound file at all
    if (FAILED(medium_.ReadAt(0, header_, kHeaderSize)))
        return STG_E_READFAULT;
    if (std::memcmp(header_, kSignature, sizeof kSignature) != 0)
        return STG_E_FILEALREADYEXISTS;
    major_ = LoadLE16(header_ + kHdrMajor);
    shift_ = LoadLE16(header_ + kHdrSectorShift);
    if (LoadLE16(header_ + kHdrByteOrder) != kByteOrder)
        return STG_E_INVALIDHEADER;
    if (!((major_ == 3 && shift_ == 9) || (major_ == 4 && shift_ == 12)))
        return STG_E_INVALIDHEADER;
    if (LoadLE16(header_ + kHdrMiniSectorShift) != kMiniSectorShift ||
        LoadLE32(header_ + kHdrMiniCutoff) != kMiniStreamCutoff)
        return STG_E_INVALIDHEADER;
    sector_size_ = 1u << shift_;
    if (file_size_ < sector_size_)
        return STG_E_INVALIDHEADER;
    sector_count_ = (file_size_ - sector_size_ + sector_size_ - 1) / sector_size_;
    return S_OK;
}

HRESULT Reader::ReadSector(uint32_t sector, uint8_t *out) {
    if (sector >= sector_count_)
        return kCorrupt;
    if (FAILED(medium_.ReadAt((static_cast<uint64_t>(sector) + 1) << shift_, out, sector_size_)))
        return STG_E_READFAULT;
    return S_OK;
}

HRESULT Reader::LoadFat() {
    uint32_t fat_count = LoadLE32(header_ + kHdrFatSectorCount);
    uint32_t difat_count = LoadLE32(header_ + kHdrDifatSectorCount);
    if (fat_count > sector_count_ || difat_count > sector_count_)
        return kCorrupt;
    std::vector<uint32_t> fat_sectors;
    fat_sectors.reserve(fat_count);
    for (uint32_t i = 0; i < kHeaderDifatCount && fat_sectors.size() < fat_count; ++i)
        fat_sectors.push_back(LoadLE32(header_ + kHdrDifat + 4 * i));
    std::vector<uint8_t> buf(sector_size_);
    uint32_t per_difat = sector_size_ / 4 - 1;
    uint32_t next = LoadLE32(header_ + kHdrFirstDifatSector);
    std::vector<bool> seen(sector_count_);
    for (uint32_t n = 0; fat_sectors.size() < fat_count; ++n) {
        if (n >= difat_count || next >= sector_count_ || seen[next])
            return kCorrupt;
        seen[next] = true;
        if (HRESULT hr = ReadSector(next, buf.data()); FAILED(hr))
            return hr;
        for (uint32_t i = 0; i < per_difat && fat_sectors.size() < fat_count; ++i)
            fat_sectors.push_back(LoadLE32(buf.data() + 4 * i));
        next = LoadLE32(buf.data() + 4 * per_difat);
    }
    uint32_t per_sector = sector_size_ / 4;
    fat_.assign(static_cast<size_t>(fat_count) * per_sector, kFreeSector);
    for (uint32_t i = 0; i < fat_count; ++i) {
        if (fat_sectors[i] >= sector_count_)
            return kCorrupt;
        if (HRESULT hr = ReadSector(fat_sectors[i], buf.data()); FAILED(hr))
            return hr;
        for (uint32_t j = 0; j < per_sector; ++j)
            fat_[static_cast<size_t>(i) * per_sector + j] = LoadLE32(buf.data() + 4 * j);
    }
    return S_OK;
}

HRESULT Reader::FollowChain(uint32_t start, uint64_t count, std::vector<uint32_t> *out) {
    out->clear();
    uint64_t limit = std::min<uint64_t>(sector_count_, fat_.size());
    if (count != UINT64_MAX && count > limit)
        return kCorrupt;
    // One set for all chains: a sector belongs to one chain only, so a loop
    // or two chains sharing a sector are both found.
    std::vector<bool> &seen = used_sectors_;
    seen.resize(limit);
    uint32_t s = start;
    while (out->size() < count) {
        if (s == kEndOfChain && count == UINT64_MAX)
            break;
        if (s >= limit || seen[s])
            return kCorrupt;
        seen[s] = true;
        out->push_back(s);
        s = fat_[s];
    }
    return S_OK;
}

HRESULT Reader::FollowMiniChain(uint32_t start, uint64_t count, std::vector<uint32_t> *out) {
    out->clear();
    // The mini stream may end inside its last mini sector: that sector
    // counts, and each stream's bytes are checked against the real size.
    uint64_t limit = std::min<uint64_t>(minifat_.size(), (ministream_size_ + kMiniSectorSize - 1) / kMiniSectorSize);
    if (count > limit)
        return kCorrupt;
    std::vector<bool> &seen = used_mini_;
    seen.resize(limit);
    uint32_t s = start;
    while (out->size() < count) {
        if (s >= limit || seen[s])
            return kCorrupt;
        seen[s] = true;
        out->push_back(s);
        s = minifat_[s];
    }
    return S_OK;
}

// Where each unit of a stream lies in the medium, with neighbours merged.
HRESULT Reader::StreamRuns(uint32_t start, uint64_t size, bool mini, std::vector<Run> *runs) {
    runs->clear();
    if (size == 0)
        return S_OK;
    uint64_t unit = mini ? kMiniSectorSize : sector_size_;
    if (size > UINT64_MAX - unit)
        return kCorrupt;
    uint64_t count = (size + unit - 1) / unit;
    std::vector<uint32_t> chain;
    HRESULT hr = mini ? FollowMiniChain(start, count, &chain) : FollowChain(start, count, &chain);
    if (FAILED(hr))
        return hr;
    uint64_t pos = 0;
    for (uint32_t s : chain) {
        uint64_t offset;
        if (mini) {
            // A mini sector never straddles a sector of the mini stream.
            uint64_t mpos = static_cast<uint64_t>(s) * kMiniSectorSize;
            auto it = std::upper_bound(ministream_.begin(), ministream_.end(), mpos,
                                       [](uint64_t p, const Run &r) { return p < r.stream_pos; });
            if (it == ministream_.begin())
                return kCorrupt;
            --it;
            if (mpos + std::min(unit, size - pos) > it->stream_pos + it->length)
                return kCorrupt;
            offset = it->medium_offset + (mpos - it->stream_pos);
        } else {
            offset = (static_cast<uint64_t>(s) + 1) << shift_;
        }
        uint64_t len = std::min(unit, size - pos);
        if (!runs->empty() && runs->back().medium_offset + runs->back().length == offset &&
            runs->back().length % unit == 0)
            runs->back().length += len;
        else
            runs->push_back({pos, offset, len});
        pos += len;
    }
    return S_OK;
}

HRESULT Reader::LoadDirectory() {
    std::vector<uint32_t> chain;
    if (HRESULT hr = FollowChain(LoadLE32(header_ + kHdrFirstDirSector), UINT64_MAX, &chain); FAILED(hr))
        return hr;
    if (chain.empty())
        return kCorrupt;
    dir_.resize(chain.size() * sector_size_);
    for (size_t i = 0; i < chain.size(); ++i)
        if (HRESULT hr = ReadSector(chain[i], dir_.data() + i * sector_size_); FAILED(hr))
            return hr;
    entry_count_ = static_cast<uint32_t>(dir_.size() / kDirEntrySize);
    if (dir_[kDeType] != kTypeRoot)
        return kCorrupt;
    return S_OK;
}

uint64_t EntrySize(const uint8_t *e, uint16_t major) {
    // Version 3 files keep only 32 bits; the high half may hold anything.
    return major == 3 ? LoadLE32(e + kDeSize) : LoadLE64(e + kDeSize);
}

HRESULT Reader::LoadMiniStream() {
    const uint8_t *root = dir_.data();
    ministream_size_ = EntrySize(root, major_);
    if (HRESULT hr = StreamRuns(LoadLE32(root + kDeStartSector), ministream_size_, false, &ministream_); FAILED(hr))
        return hr;
    std::vector<uint32_t> chain;
    uint32_t first = LoadLE32(header_ + kHdrFirstMiniFatSector);
    if (first != kEndOfChain && first != kFreeSector) {
        if (HRESULT hr = FollowChain(first, UINT64_MAX, &chain); FAILED(hr))
            return hr;
    }
    std::vector<uint8_t> buf(sector_size_);
    uint32_t per_sector = sector_size_ / 4;
    minifat_.reserve(chain.size() * per_sector);
    for (uint32_t s : chain) {
        if (HRESULT hr = ReadSector(s, buf.data()); FAILED(hr))
            return hr;
        for (uint32_t j = 0; j < per_sector; ++j)
            minifat_.push_back(LoadLE32(buf.data() + 4 * j));
    }
    return S_OK;
}

HRESULT Reader::MakeNode(uint32_t id, Node *parent, std::shared_ptr<Node> *out) {
    const uint8_t *e = dir_.data() + static_cast<size_t>(id) * kDirEntrySize;
    auto node = std::make_shared<Node>();
    uint8_t type = e[kDeType];
    uint16_t name_bytes = LoadLE16(e + kDeNameLength);
    if (id != 0) {
        if (type != kTypeStorage && type != kTypeStream)
            return kCorrupt;
        // An element may have an empty name (the terminator alone); a second
        // element of that name is dropped below like any second of a name.
        if (name_bytes < 2 || name_bytes > 64 || name_bytes % 2 != 0)
            return kCorrupt;
        for (uint32_t i = 0; i + 1 < name_bytes / 2u; ++i)
            node->name.push_back(static_cast<char16_t>(LoadLE16(e + kDeName + 2 * i)));
        if (node->name.find(u'\0') != std::u16string::npos)
            return kCorrupt;
    }
    node->is_storage = type != kTypeStream;
    node->parent = parent;
    node->clsid.Data1 = LoadLE32(e + kDeClsid);
    node->clsid.Data2 = LoadLE16(e + kDeClsid + 4);
    node->clsid.Data3 = LoadLE16(e + kDeClsid + 6);
    std::memcpy(node->clsid.Data4, e + kDeClsid + 8, 8);
    node->state_bits = LoadLE32(e + kDeStateBits);
    node->ctime = LoadLE64(e + kDeCreated);
    node->mtime = LoadLE64(e + kDeModified);
    if (!node->is_storage) {
        node->size = EntrySize(e, major_);
        bool mini = node->size < kMiniStreamCutoff;
        if (HRESULT hr = StreamRuns(LoadLE32(e + kDeStartSector), node->size, mini, &node->runs); FAILED(hr))
            return hr;
    }
    *out = std::move(node);
    return S_OK;
}

HRESULT Reader::BuildTree(std::shared_ptr<Node> *root) {
    std::vector<bool> used(entry_count_);
    used[0] = true;
    if (HRESULT hr = MakeNode(0, nullptr, root); FAILED(hr))
        return hr;
    // Storages still to fill, with the top of their children's tree. Held
    // shared: a storage dropped below as a second of its name is still
    // walked (its entries count as used) after its parent let it go.
    struct Pending {
        std::shared_ptr<Node> storage;
        uint32_t top;
        uint32_t depth;
    };
    std::vector<Pending> storages{{*root, LoadLE32(dir_.data() + kDeChild), 0}};
    std::vector<uint32_t> stack;
    while (!storages.empty()) {
        auto [storage, top, depth] = storages.back();
        storages.pop_back();
        if (depth > kMaxDepth)
            return kCorrupt;
        stack.clear();
        if (top != kNoStream)
            stack.push_back(top);
        while (!stack.empty()) {
            uint32_t id = stack.back();
            stack.pop_back();
            if (id >= entry_count_ || used[id])
                return kCorrupt;
            used[id] = true;
            std::shared_ptr<Node> node;
            if (HRESULT hr = MakeNode(id, storage.get(), &node); FAILED(hr))
                return hr;
            const uint8_t *e = dir_.data() + static_cast<size_t>(id) * kDirEntrySize;
            for (uint32_t link : {LoadLE32(e + kDeLeft), LoadLE32(e + kDeRight)})
                if (link != kNoStream)
                    stack.push_back(link);
            if (node->is_storage)
                storages.push_back({node, LoadLE32(e + kDeChild), depth + 1});
            storage->children.push_back(std::move(node));
        }
        // Children are kept in the format's name order. A second element of
        // the same name could never be opened: keep the first one met.
        auto &kids = storage->children;
        std::stable_sort(kids.begin(), kids.end(), [](const std::shared_ptr<Node> &a, const std::shared_ptr<Node> &b) {
            return CompareNames(a->name, b->name) < 0;
        });
        kids.erase(std::unique(kids.begin(), kids.end(),
                               [](const std::shared_ptr<Node> &a, const std::shared_ptr<Node> &b) {
                                   return SameName(a->name, b->name);
                               }),
                   kids.end());
    }
    return S_OK;
}

HRESULT Reader::Parse(std::shared_ptr<Node> *root) {
    HRESULT hr = ReadHeader();
    if (SUCCEEDED(hr))
        hr = LoadFat();
    if (SUCCEEDED(hr))
        hr = LoadDirectory();
    if (SUCCEEDED(hr))
        hr = LoadMiniStream();
    if (SUCCEEDED(hr))
        hr = BuildTree(root);
    return hr;
}

} // namespace

HRESULT ParseCompoundFile(Medium &medium, std::shared_ptr<Node> *root) {
    try {
        Reader reader(medium);
        std::shared_ptr<Node> tree;
        HRESULT hr = reader.Parse(&tree);
        if (FAILED(hr))
            return hr;
        *root = std::move(tree);
        return S_OK;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

} // namespace kst::ole
