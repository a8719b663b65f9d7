// The header of the DBXBASE driver's index files (see index_file.h).
#include <cstring>

#include "dbf_file.h"
#include "index_file.h"
#include "platform/base/byteio.h"

namespace dbx {

namespace {

constexpr uint8_t kMagic[4] = {'K', 'D', 'X', 0x1A};
constexpr uint16_t kVersion = 1;

uint32_t Fnv1a(const uint8_t *p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

// The checksum of a header copy whose used bytes are data[0, used).
uint32_t HeaderSum(const uint8_t *data, size_t used) {
    uint32_t h = Fnv1a(data, 56);
    const uint8_t zero[4] = {};
    h = (h ^ Fnv1a(zero, 4)) * 16777619u;
    return (h ^ Fnv1a(data + 60, used - 60)) * 16777619u;
}

} // namespace

uint32_t IndexHeaderChecksum(const uint8_t *data, size_t used) { return HeaderSum(data, used); }

namespace {

bool PageInFile(int32_t page, int32_t pagesInUse) {
    return page == -1 || (page >= static_cast<int32_t>(kHeaderPages) && page < pagesInUse);
}

} // namespace

OpenIndex::~OpenIndex() {
    if (path)
        dfreeGFixed(path);
    if (expr)
        exprDelS(expr);
}

uint32_t IndexKeySize(const KeyExpression *expr) {
    if (expr == nullptr)
        return 0;
    const uint32_t parts = exprPartCountS(expr);
    if (parts == 0)
        return 0;
    uint32_t total = 0;
    for (uint32_t i = 0; i < parts; ++i) {
        const uint8_t *code = nullptr;
        int32_t codeLength = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(expr, i, &code, &codeLength, &type, &size, &direction) != 0)
            return 0;
        if (type < EXPR_NUMBER || type > EXPR_BOOL || type == EXPR_LONGTEXT || size <= 0 ||
            static_cast<uint32_t>(size) > kMaxKeySize)
            return 0;
        total += static_cast<uint32_t>(size) + 1;
        if (total > kMaxKeySize)
            return 0;
    }
    return total;
}

int32_t ParseIndexHeader(const uint8_t *data, size_t size, uint64_t fileSize, IndexHeaderImage *out) {
    if (data == nullptr || size < kIndexHeaderFixed || std::memcmp(data, kMagic, 4) != 0)
        return kDbxDamaged;
    if (kst::LoadLE16(data + 4) != kVersion || kst::LoadLE16(data + 6) != kHeaderPages)
        return kDbxDamaged;
    if (kst::LoadLE32(data + 20) != kIndexNodeSize || kst::LoadLE32(data + 24) != kIndexLeafSize)
        return kDbxDamaged;
    const uint32_t used = kst::LoadLE32(data + 60);
    if (used < kIndexHeaderFixed || used > size || used > kHeaderCopyBytes)
        return kDbxDamaged;
    if (HeaderSum(data, used) != kst::LoadLE32(data + 56))
        return kDbxDamaged;
    IndexHeaderImage h;
    h.pagesInUse = static_cast<int32_t>(kst::LoadLE32(data + 8));
    h.freeNodes = static_cast<int32_t>(kst::LoadLE32(data + 12));
    h.freeLeaves = static_cast<int32_t>(kst::LoadLE32(data + 16));
    if (h.pagesInUse < static_cast<int32_t>(kHeaderPages) ||
        static_cast<uint64_t>(h.pagesInUse) * kIndexNodeSize > fileSize)
        return kDbxDamaged;
    if (!PageInFile(h.freeNodes, h.pagesInUse) || !PageInFile(h.freeLeaves, h.pagesInUse))
        return kDbxDamaged;
    h.stamp.recordCount = kst::LoadLE32(data + 28);
    h.stamp.fileSize = kst::LoadLE64(data + 32);
    h.stamp.writeTime = kst::LoadLE64(data + 40);
    h.counter = kst::LoadLE32(data + 48);
    const uint32_t count = kst::LoadLE32(data + 52);
    if (count > kMaxIndexes)
        return kDbxDamaged;
    size_t pos = kIndexHeaderFixed;
    for (uint32_t i = 0; i < count; ++i) {
        if (used - pos < 12)
            return kDbxDamaged;
        IndexEntryImage e;
        e.root = static_cast<int32_t>(kst::LoadLE32(data + pos));
        e.keySize = kst::LoadLE32(data + pos + 4);
        const uint32_t exprSize = kst::LoadLE32(data + pos + 8);
        pos += 12;
        if (!PageInFile(e.root, h.pagesInUse) || e.keySize == 0 || e.keySize > kMaxKeySize || exprSize == 0 ||
            exprSize > used - pos)
            return kDbxDamaged;
        e.expression.assign(data + pos, data + pos + exprSize);
        pos += exprSize;
        h.indexes.push_back(std::move(e));
    }
    if (pos != used)
        return kDbxDamaged;
    *out = std::move(h);
    return kDbOk;
}

int32_t EncodeIndexHeader(const IndexHeaderImage &h, std::vector<uint8_t> *out) {
    out->assign(kHeaderCopyBytes, 0);
    uint8_t *d = out->data();
    size_t pos = kIndexHeaderFixed;
    for (const IndexEntryImage &e : h.indexes) {
        if (kHeaderCopyBytes - pos < 12 + e.expression.size())
            return kDbxIndexFull;
        kst::StoreLE32(d + pos, static_cast<uint32_t>(e.root));
        kst::StoreLE32(d + pos + 4, e.keySize);
        kst::StoreLE32(d + pos + 8, static_cast<uint32_t>(e.expression.size()));
        std::memcpy(d + pos + 12, e.expression.data(), e.expression.size());
        pos += 12 + e.expression.size();
    }
    std::memcpy(d, kMagic, 4);
    kst::StoreLE16(d + 4, kVersion);
    kst::StoreLE16(d + 6, kHeaderPages);
    kst::StoreLE32(d + 8, static_cast<uint32_t>(h.pagesInUse));
    kst::StoreLE32(d + 12, static_cast<uint32_t>(h.freeNodes));
    kst::StoreLE32(d + 16, static_cast<uint32_t>(h.freeLeaves));
    kst::StoreLE32(d + 20, kIndexNodeSize);
    kst::StoreLE32(d + 24, kIndexLeafSize);
    kst::StoreLE32(d + 28, h.stamp.recordCount);
    kst::StoreLE64(d + 32, h.stamp.fileSize);
    kst::StoreLE64(d + 40, h.stamp.writeTime);
    kst::StoreLE32(d + 48, h.counter);
    kst::StoreLE32(d + 52, static_cast<uint32_t>(h.indexes.size()));
    kst::StoreLE32(d + 60, static_cast<uint32_t>(pos));
    kst::StoreLE32(d + 56, HeaderSum(d, pos));
    return kDbOk;
}

} // namespace dbx
