// Raw images of the find block in older documents (see stored_find_raw.h).
#include "kestrane/find/stored_find_raw.h"

#include <cstring>
#include <limits>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/find/find_block_access.h"
#include "kestrane/find/find_rebuild.h"
#include "kestrane/find/stored_find_stream.h"
#include "platform/base/byteio.h"
#include "zvsqry01/join.h"

namespace rawfind {

namespace {

using findblock::Rd16;
using findblock::Rd32;
using namespace findrebuild;

constexpr uint16_t kNoNode = 0xFFFF;
// The counts and offsets end the header: nodes, requests, columns, the
// column table offset and the value top.
constexpr uint32_t kCountsBeforeNodes = kNodes - kNodeCount;
constexpr uint32_t kOperand1 = 8, kOperand2 = 20;

void AddIfMoved(uint8_t *word, uint32_t at, uint32_t by) {
    const uint32_t offset = kst::LoadLE32(word);
    if (offset >= at && offset <= std::numeric_limits<uint32_t>::max() - by)
        kst::StoreLE32(word, offset + by);
}

// Inserts `by` zero bytes at `at` of an image whose header is headerSize
// bytes, moving the offsets that lie at or after it. The offsets are moved
// first, where the older layout has them.
int32_t Widen(std::vector<uint8_t> *image, uint32_t headerSize, uint32_t at, uint32_t by) {
    std::vector<uint8_t> &b = *image;
    if (b.size() < headerSize)
        return kFindStreamFormat;
    uint8_t *counts = b.data() + headerSize - kCountsBeforeNodes;
    const uint16_t nodes = kst::LoadLE16(counts);
    for (uint32_t k = 0; k < nodes && headerSize + kNodeSize * (k + 1) <= b.size(); ++k) {
        uint8_t *node = b.data() + headerSize + kNodeSize * k;
        for (uint32_t operand : {kOperand1, kOperand2})
            if (HasValueRecord(kst::LoadLE16(node + operand)))
                AddIfMoved(node + operand + findblock::kOperandValue, at, by);
    }
    AddIfMoved(counts + (kColumnTable - kNodeCount), at, by);
    AddIfMoved(counts + (kValueTop - kNodeCount), at, by);
    b.insert(b.begin() + at, by, 0);
    kst::StoreLE32(b.data() + kLength, uint32_t(b.size()));
    return 0;
}

// One operand of a node into a 12-byte operand and, for a text or an
// expression, its record (today's form: the expression header widened to
// four 32-bit words).
int32_t ReadOperand(const std::vector<uint8_t> &image, const uint8_t *source, uint8_t *operand,
                    std::vector<uint8_t> *record) {
    const uint16_t type = kst::LoadLE16(source);
    std::memcpy(operand, source, 4);
    const uint32_t size = uint32_t(image.size()), at = Rd32(source, findblock::kOperandValue);
    uint8_t *payload = operand + findblock::kOperandValue;
    switch (type) {
    case kValueNumber:
        std::memcpy(payload, source + 4, 8);
        return 0;
    case kValueDate:
    case kValueTime:
        std::memcpy(payload, source + 4, 4);
        return 0;
    case kValueBool:
        std::memcpy(payload, source + 4, 2);
        return 0;
    case kValueText:
    case kValueMemo:
    case kValueExpr:
        break;
    default:
        return kFindStreamFormat;
    }
    if (at == 0 && IsBlankOperand(operand))
        return 0;
    if (at < kNodes || at >= size)
        return kFindStreamFormat;
    const uint8_t *r = image.data() + at;
    try {
        if (type == kValueExpr) {
            if (size - at < kExprHeader)
                return kFindStreamFormat;
            const uint32_t code = kst::LoadLE16(r);
            if (code > size - at - kExprHeader)
                return kFindStreamFormat;
            record->assign(kExprHeader * 2 + code, 0);
            for (uint32_t w = 0; w < 4; ++w)
                kst::StoreLE32(record->data() + 4 * w, kst::LoadLE16(r + 2 * w));
            std::memcpy(record->data() + kExprHeader * 2, r + kExprHeader, code);
        } else {
            const void *nul = size - at > 1 ? std::memchr(r + 1, 0, size - at - 1) : nullptr;
            if (!nul)
                return kFindStreamFormat;
            record->assign(r, static_cast<const uint8_t *>(nul) + 1);
        }
    } catch (...) {
        return kFindStreamNoMemory;
    }
    return IsSoundValueRecord(type, *record) ? 0 : kFindStreamFormat;
}

int32_t ReadNode(const std::vector<uint8_t> &image, uint16_t index, RebuiltNode *node) {
    const uint8_t *p = image.data() + kNodes + kNodeSize * uint32_t(index);
    node->op = p[findblock::kPartOp];
    node->caseFlag = p[findblock::kPartCase];
    node->chain = Rd16(p, findblock::kPartChain);
    node->field = Rd16(p, findblock::kPartField);
    node->fieldTable = Rd16(p, findblock::kPartTable);
    if (node->op > kFndWildcard)
        return kFindStreamFormat;
    int32_t rc = ReadOperand(image, p + kOperand1, node->operand1, &node->record1);
    if (rc == 0 && HasSecondValue(node->op))
        rc = ReadOperand(image, p + kOperand2, node->operand2, &node->record2);
    return rc;
}

} // namespace

uint32_t RawHeaderSize(uint32_t version) {
    if (version >= kFindVersionWide4E)
        return kNodes;
    const uint32_t handles = version >= kFindVersionWide44 ? 0u : uint32_t(kHandlesBy);
    return uint32_t(kNodes) - uint32_t(kMemoWideBy) - handles;
}

int32_t WidenRawFindImage(std::vector<uint8_t> *image, uint32_t version) {
    try {
        if (version < kFindVersionWide44)
            if (const int32_t rc = Widen(image, RawHeaderSize(version), kHandlesAt, kHandlesBy))
                return rc;
        if (version < kFindVersionWide4E)
            return Widen(image, RawHeaderSize(kFindVersionWide44), kMemoWideAt, kMemoWideBy);
    } catch (...) {
        return kFindStreamNoMemory;
    }
    return image->size() < kNodes ? kFindStreamFormat : 0;
}

int32_t ConvertRawFindImage(const std::vector<uint8_t> &image, uint8_t **out) {
    *out = nullptr;
    const uint64_t size = image.size();
    if (size < kNodes || Rd32(image.data(), kKind) != findblock::kCriteriaKind)
        return kFindStreamFormat;
    const uint8_t *b = image.data();
    const uint16_t nodes = Rd16(b, kNodeCount), requests = Rd16(b, kRequestCount), columns = Rd16(b, kColumnCount);
    const uint32_t table = Rd32(b, kColumnTable), rowSize = 2 + 2u * requests;
    if (requests == 0 || columns == 0 || uint32_t(requests) * columns > kMaxStoredGridCells ||
        kNodes + uint64_t(kNodeSize) * nodes > size || table < kNodes || table + uint64_t(rowSize) * columns > size)
        return kFindStreamFormat;
    FindRebuilder find;
    if (const int32_t rc = find.Start(requests, columns))
        return rc;
    // Every node belongs to one chain at most: a node met twice is a loop
    // or two cells sharing a chain.
    std::vector<bool> used(nodes, false);
    for (uint16_t c = 0; c < columns; ++c) {
        const uint8_t *row = b + table + uint64_t(rowSize) * c;
        const uint16_t tableId = Rd16(row, 0);
        if (tableId == kTableNone)
            continue;
        if (tableId == 0)
            return kFindStreamFormat;
        bool any = false;
        for (uint16_t q = 0; q < requests; ++q) {
            uint16_t k = Rd16(row, 2 + 2u * q);
            if (k == kNoNode)
                continue;
            for (bool first = true;; first = false, ++k) {
                if (k >= nodes || used[k])
                    return kFindStreamFormat;
                used[k] = true;
                RebuiltNode node;
                int32_t rc = ReadNode(image, k, &node);
                if (rc == 0)
                    rc = find.AddNode(node, q, tableId, first);
                if (rc != 0)
                    return rc;
                if (node.chain & findblock::kChainEndBit)
                    break;
            }
            find.EndGroup();
            any = true;
        }
        if (any)
            find.EndColumn();
    }
    return find.Finish(out);
}

int32_t ReadRawFindImage(DocStream *ds, uint32_t length, uint32_t version, uint8_t **out) {
    *out = nullptr;
    if (length < RawHeaderSize(version) || length - 4 > StreamRecordRemaining(ds))
        return kFindStreamFormat;
    std::vector<uint8_t> image;
    try {
        image.resize(length);
    } catch (...) {
        return kFindStreamNoMemory;
    }
    kst::StoreLE32(image.data() + kLength, length);
    if (const int32_t rc = StreamReadBytes(ds, image.data() + 4, length - 4))
        return rc;
    if (const int32_t rc = WidenRawFindImage(&image, version))
        return rc;
    return ConvertRawFindImage(image, out);
}

} // namespace rawfind
