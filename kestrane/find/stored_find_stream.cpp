// Stored finds and key expressions in the document stream (see
// stored_find_stream.h).
#include "kestrane/find/stored_find_stream.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/stored_bodies.h"
#include "kestrane/find/find_block_access.h"
#include "kestrane/find/find_rebuild.h"
#include "kestrane/find/stored_find_raw.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find.h"

namespace {

using namespace findblock;
using namespace findrebuild;

constexpr uint32_t kImagePresent = 1;
constexpr uint16_t kImageEnd = 0;

// The bytes of a text or expression value record inside the block, or
// false when the operand's offset leads outside it.
bool ValueRecord(const uint8_t *b, const uint8_t *operand, const uint8_t **record, uint32_t *length) {
    const uint16_t type = Rd16(operand, kOperandType);
    const uint32_t size = Rd32(b, 0), at = Rd32(operand, kOperandValue);
    if (at < kFndHeaderSize || at >= size)
        return false;
    const uint8_t *r = b + at;
    if (type == kValueText || type == kValueMemo) {
        const void *nul = std::memchr(r + 1, 0, size - at - 1);
        if (!nul)
            return false;
        *length = uint32_t(static_cast<const uint8_t *>(nul) - r) + 1;
    } else {
        if (size - at < kExprHeader || Rd32(r, 0) > size - at - kExprHeader)
            return false;
        *length = Rd32(r, 0) + kExprHeader;
    }
    *record = r;
    return true;
}

uint32_t ValueStreamSize(const uint8_t *b, const uint8_t *operand) {
    const uint8_t *record = nullptr;
    uint32_t length = 0;
    switch (Rd16(operand, kOperandType)) {
    case kValueNumber:
        return 12;
    case kValueText:
    case kValueMemo:
    case kValueExpr:
        if (!ValueRecord(b, operand, &record, &length))
            return 8; // a blank value: no record, length 0
        return 8 + length;
    case kValueDate:
    case kValueTime:
        return 8;
    case kValueBool:
        return 6;
    default:
        return 4;
    }
}

int32_t WriteValue(DocStream *ds, const uint8_t *b, const uint8_t *operand) {
    const uint16_t type = Rd16(operand, kOperandType);
    int32_t rc = StreamWriteWord(ds, type);
    if (rc == 0)
        rc = StreamWriteBytes(ds, operand + 2, 2);
    if (rc != 0)
        return rc;
    const uint8_t *payload = operand + kOperandValue;
    switch (type) {
    case kValueNumber:
        return StreamWriteBytes(ds, payload, 8);
    case kValueText:
    case kValueMemo:
    case kValueExpr: {
        const uint8_t *record = nullptr;
        uint32_t length = 0;
        if (!ValueRecord(b, operand, &record, &length)) {
            if (!IsBlankOperand(operand))
                return kFindStreamFormat;
            return StreamWriteDword(ds, 0);
        }
        rc = StreamWriteDword(ds, length);
        return rc ? rc : StreamWriteBytes(ds, record, length);
    }
    case kValueDate:
    case kValueTime:
        return StreamWriteBytes(ds, payload, 4);
    case kValueBool:
        return StreamWriteBytes(ds, payload, 2);
    default:
        return kFindStreamFormat;
    }
}

// Calls visit(request, table, first part) for every cell with conditions,
// columns in order and requests within a column.
template <class Visit> int32_t ForEachGroup(const uint8_t *b, Visit visit) {
    const uint16_t requests = Rd16(b, kRequests), rows = Rd16(b, kRows);
    const uint32_t grid = Rd32(b, kGrid);
    for (uint16_t r = 0; r < rows; ++r) {
        const uint8_t *row = b + grid + 4u * requests * r;
        const uint16_t table = Rd16(row, 0);
        if (table == kTableNone)
            continue;
        for (uint16_t q = 0; q < requests; ++q) {
            const int16_t first = static_cast<int16_t>(Rd16(row, 2 + 2u * q));
            if (first >= 0)
                if (const int32_t rc = visit(q, table, uint16_t(first)))
                    return rc;
        }
    }
    return 0;
}

// The parts of a chain from first to the one that ends the cell.
template <class Visit> int32_t ForEachNode(const uint8_t *b, uint16_t first, Visit visit) {
    const uint16_t parts = Rd16(b, kParts);
    for (uint32_t i = first; i < parts; ++i) {
        const uint8_t *p = PartOf(b, i);
        if (const int32_t rc = visit(p))
            return rc;
        if (Rd16(p, kPartChain) & kChainEndBit)
            break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Reading.

// One stored value into a 12-byte operand: a text or expression as its
// record (placed into the block with the node).
int32_t ReadValue(DocStream *ds, uint8_t *operand, std::vector<uint8_t> *record) {
    uint16_t type = 0;
    int32_t rc = StreamReadWord(ds, &type);
    if (rc == 0)
        rc = StreamReadBytes(ds, operand + 2, 2);
    if (rc != 0)
        return rc;
    kst::StoreLE16(operand, type);
    uint8_t *payload = operand + kOperandValue;
    switch (type) {
    case kValueNumber:
        return StreamReadBytes(ds, payload, 8);
    case kValueText:
    case kValueMemo:
    case kValueExpr: {
        uint32_t length = 0;
        if ((rc = StreamReadDword(ds, &length)) != 0)
            return rc;
        if (length == 0)
            return IsBlankOperand(operand) ? 0 : kFindStreamFormat;
        if (length > StreamRecordRemaining(ds))
            return kFindStreamFormat;
        try {
            record->resize(length);
        } catch (...) {
            return kFindStreamNoMemory;
        }
        if ((rc = StreamReadBytes(ds, record->data(), length)) != 0)
            return rc;
        return IsSoundValueRecord(type, *record) ? 0 : kFindStreamFormat;
    }
    case kValueDate:
    case kValueTime:
        return StreamReadBytes(ds, payload, 4);
    case kValueBool:
        return StreamReadBytes(ds, payload, 2);
    default:
        return kFindStreamFormat;
    }
}

// The groups of the image, each a table ID (0 ends the image), a request
// and the chain of nodes up to the one whose chain word ends the cell.
int32_t ReadFindGroups(DocStream *ds, FindRebuilder *find, uint16_t requests) {
    uint16_t column = kTableNone;
    for (;;) {
        uint16_t table = 0, request = 0;
        if (const int32_t rc = StreamReadWord(ds, &table))
            return rc;
        if (table == kImageEnd)
            break;
        if (const int32_t rc = StreamReadWord(ds, &request))
            return rc;
        if (request >= requests || table == kTableNone)
            return kFindStreamFormat;
        if (column != kTableNone && column != table)
            find->EndColumn();
        column = table;
        for (bool first = true, last = false; !last; first = false) {
            RebuiltNode node;
            int32_t rc = 0;
            if ((rc = StreamReadByte(ds, &node.op)) || (rc = StreamReadByte(ds, &node.caseFlag)) ||
                (rc = StreamReadWord(ds, &node.chain)) || (rc = StreamReadWord(ds, &node.field)) ||
                (rc = StreamReadWord(ds, &node.fieldTable)) || (rc = ReadValue(ds, node.operand1, &node.record1)))
                return rc;
            if (node.op > kFndWildcard)
                return kFindStreamFormat;
            if (HasSecondValue(node.op) && (rc = ReadValue(ds, node.operand2, &node.record2)) != 0)
                return rc;
            if ((rc = find->AddNode(node, request, table, first)) != 0)
                return rc;
            last = (node.chain & kChainEndBit) != 0;
        }
        find->EndGroup();
    }
    if (column != kTableNone)
        find->EndColumn();
    return 0;
}

int32_t ReadFindBody(DocStream *ds, uint8_t **out) {
    uint16_t requests = 0, columns = 0;
    int32_t rc = StreamReadWord(ds, &requests);
    if (rc == 0)
        rc = StreamReadWord(ds, &columns);
    if (rc != 0)
        return rc;
    if (requests == 0 || columns == 0 || uint32_t(requests) * columns > kMaxStoredGridCells)
        return kFindStreamFormat;
    FindRebuilder find;
    if ((rc = find.Start(requests, columns)) != 0)
        return rc;
    if ((rc = ReadFindGroups(ds, &find, requests)) != 0)
        return rc;
    return find.Finish(out);
}

// A query item's stored body: its own 32-bit size, then its bytes.
std::vector<uint8_t> QueryItemBytes(const AQueryItem *item) {
    std::vector<uint8_t> body;
    try {
        WriteQueryItem(item, &body);
    } catch (...) {
        body.clear();
    }
    return body;
}

int32_t ReadQueryItemBody(DocStream *ds, AQueryItem **item) {
    uint32_t size = 0;
    if (const int32_t rc = StreamReadDword(ds, &size))
        return rc;
    if (size > StreamRecordRemaining(ds))
        return kFindStreamFormat;
    std::vector<uint8_t> body;
    try {
        body.resize(4 + size_t(size));
    } catch (...) {
        return kFindStreamNoMemory;
    }
    kst::StoreLE32(body.data(), size);
    if (const int32_t rc = StreamReadBytes(ds, body.data() + 4, size))
        return rc;
    size_t used = 0;
    const int32_t rc = ReadQueryItem(body.data(), body.size(), &used, item);
    if (rc == kStoredNoMemory)
        return kFindStreamNoMemory;
    return rc == kStoredOk ? 0 : kFindStreamFormat;
}

// Request rows of documents before 0x8000001B: per row, a FieldID and its
// condition text as a 16-bit-length block, until a FieldID of 0. Documents
// before 0x80000013 follow them with a compiled expression, read and
// dropped. The grid is compiled when the find code can (the hook), else
// the find comes back as its requests.
int32_t ReadOldRequestRows(DocStream *ds, AJoin *join, StoredFind *f, uint16_t requests, uint32_t version) {
    // Each row takes at least its terminating FieldID.
    if (uint64_t(requests) * 4 > StreamRecordRemaining(ds))
        return kFindStreamFormat;
    f->requestGrid = NewRequestGrid(join, requests ? requests : 1);
    if (!f->requestGrid)
        return kFindStreamNoMemory;
    for (uint16_t row = 0; row < requests; ++row) {
        for (;;) {
            uint32_t field = 0;
            if (const int32_t rc = StreamReadDword(ds, &field))
                return rc;
            if (field == 0)
                break;
            uint16_t length = 0;
            if (const int32_t rc = StreamReadWord(ds, &length))
                return rc;
            if (length > StreamRecordRemaining(ds))
                return kFindStreamFormat;
            std::string text(length, '\0');
            if (length)
                if (const int32_t rc = StreamReadBytes(ds, text.data(), length))
                    return rc;
            text.resize(strnlen(text.c_str(), text.size()));
            if (!SetRequestCell(f->requestGrid, field, row, text.c_str()))
                return RequestGridColumn(f->requestGrid->columnCount, field) < 0 ? kFindStreamFormat
                                                                                 : kFindStreamNoMemory;
        }
    }
    if (version < kFindVersionCompiledKey) {
        CompiledExpressionRecord *dropped = nullptr;
        const int32_t rc = StreamReadCompiledExpression(ds, &dropped);
        FreeCompiledExpression(dropped);
        if (rc != 0)
            return rc == kDocNoMemory ? kFindStreamNoMemory : kFindStreamFormat;
    }
    const StoredFindHooks &h = StoredFindServices();
    if (h.compileRequests && h.compileRequests(join, f) == 0 && f->compiledFind) {
        FreeRequestGrid(f->requestGrid);
        f->requestGrid = nullptr;
    }
    return 0;
}

// The find table's records: one per find, in table order.
int32_t WriteStoredFinds(DocSaveContext *ctx, void *) {
    AJoin *join = ctx && ctx->doc ? ctx->doc->join : nullptr;
    CompactJoinFindTable(join);
    const uint16_t count = JoinFindCount(join);
    for (uint16_t n = 1; n <= count; ++n) {
        StoredFind empty;
        const StoredFind *f = JoinStoredFind(join, n);
        if (const int32_t rc = WriteStoredFind(ctx->main, f ? f : &empty))
            return rc;
    }
    return 0;
}

int32_t ReadStoredFindRecord(DocLoadContext *ctx, uint16_t, uint32_t, void *) {
    AJoin *join = ctx && ctx->doc ? ctx->doc->join : nullptr;
    if (!JoinDocument(join))
        return kFindStreamFormat;
    const uint16_t n = FindAllocate(join, false);
    StoredFind *f = JoinStoredFind(join, n);
    if (!f)
        return kFindStreamNoMemory;
    const int32_t rc = ReadStoredFind(ctx->main, join, f);
    if (rc != 0)
        FreeStoredFindParts(f);
    return rc;
}

} // namespace

// ---------------------------------------------------------------------------
// Key expressions.

KeyExpression *CopyKeyExpression(const KeyExpression *key) {
    if (!key)
        return nullptr;
    KeyExpression *copy = nullptr;
    if (exprLoadS(reinterpret_cast<const uint8_t *>(key), exprBlockSizeS(key), &copy) != 0)
        return nullptr;
    return copy;
}

uint32_t KeyExpressionStreamSize(const KeyExpression *key) { return 4 + (key ? exprBlockSizeS(key) : 0); }

int32_t WriteKeyExpression(DocStream *ds, const KeyExpression *key) {
    const uint32_t size = key ? exprBlockSizeS(key) : 0;
    int32_t rc = StreamWriteDword(ds, size);
    if (rc == 0 && size)
        rc = StreamWriteBytes(ds, key, size);
    return rc;
}

int32_t ReadKeyExpression(DocStream *ds, KeyExpression **key) {
    *key = nullptr;
    uint32_t size = 0;
    if (const int32_t rc = StreamReadDword(ds, &size))
        return rc;
    if (size == 0)
        return 0;
    if (size > StreamRecordRemaining(ds))
        return kFindStreamFormat;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (...) {
        return kFindStreamNoMemory;
    }
    if (const int32_t rc = StreamReadBytes(ds, bytes.data(), size))
        return rc;
    // Keys of documents up to 0x800000FF have the older layout.
    const bool old = DocStreamVersion(ds) <= kFindVersionRawLast;
    const int32_t rc = old ? exprLoadS302(bytes.data(), size, key) : exprLoadS(bytes.data(), size, key);
    if (rc == EXPR_ERR_NOMEM)
        return kFindStreamNoMemory;
    return rc != 0 || !*key ? kFindStreamFormat : 0;
}

// ---------------------------------------------------------------------------
// Find images.

uint32_t FindImageStreamSize(const uint8_t *b) {
    if (!IsCriteriaFind(b))
        return 4;
    uint32_t size = 4 + 4 + 2;
    ForEachGroup(b, [&](uint16_t, uint16_t, uint16_t first) {
        size += 4;
        return ForEachNode(b, first, [&](const uint8_t *p) {
            size += 8 + ValueStreamSize(b, p + kPartOperand1);
            if (HasSecondValue(p[kPartOp]))
                size += ValueStreamSize(b, p + kPartOperand2);
            return 0;
        });
    });
    return size;
}

int32_t WriteFindImage(DocStream *ds, const uint8_t *b) {
    if (!IsCriteriaFind(b))
        return StreamWriteDword(ds, 0);
    int32_t rc = StreamWriteDword(ds, kImagePresent);
    if (rc == 0)
        rc = StreamWriteWord(ds, Rd16(b, kRequests));
    if (rc == 0)
        rc = StreamWriteWord(ds, Rd16(b, kRows));
    if (rc == 0)
        rc = ForEachGroup(b, [&](uint16_t request, uint16_t table, uint16_t first) {
            int32_t r = StreamWriteWord(ds, table);
            if (r == 0)
                r = StreamWriteWord(ds, request);
            if (r != 0)
                return r;
            return ForEachNode(b, first, [&](const uint8_t *p) {
                int32_t w = StreamWriteByte(ds, p[kPartOp]);
                if (w == 0)
                    w = StreamWriteByte(ds, p[kPartCase]);
                if (w == 0)
                    w = StreamWriteWord(ds, Rd16(p, kPartChain));
                if (w == 0)
                    w = StreamWriteWord(ds, Rd16(p, kPartField));
                if (w == 0)
                    w = StreamWriteWord(ds, Rd16(p, kPartTable));
                if (w == 0)
                    w = WriteValue(ds, b, p + kPartOperand1);
                if (w == 0 && HasSecondValue(p[kPartOp]))
                    w = WriteValue(ds, b, p + kPartOperand2);
                return w;
            });
        });
    if (rc == 0)
        rc = StreamWriteWord(ds, kImageEnd);
    return rc;
}

int32_t ReadFindImage(DocStream *ds, AJoin *, uint8_t **compiledFind) {
    *compiledFind = nullptr;
    uint32_t word = 0;
    if (const int32_t rc = StreamReadDword(ds, &word))
        return rc;
    if (word == 0)
        return 0;
    const uint32_t version = DocStreamVersion(ds);
    if (version >= kFindVersionFieldByField)
        return word == kImagePresent ? ReadFindBody(ds, compiledFind) : kFindStreamFormat;
    // Documents of 0x80000039 to 0x800000FF kept a raw image of the find
    // block of their time (the word is its length); no other older one
    // holds a compiled find.
    if (version >= kFindVersionRawImage && version <= kFindVersionRawLast)
        return rawfind::ReadRawFindImage(ds, word, version, compiledFind);
    return kFindStreamFormat;
}

// ---------------------------------------------------------------------------
// Stored finds.

uint32_t StoredFindStreamSize(const StoredFind *f) {
    uint32_t size = 8 + FindImageStreamSize(f->compiledFind);
    if (IsCriteriaFind(f->compiledFind))
        size += 2 + uint32_t(f->conditionFields.empty() ? 0 : (f->conditionFields.size() + 1) * 4);
    if (f->duplicatesKind)
        size += KeyExpressionStreamSize(f->duplicatesKey);
    size += KeyExpressionStreamSize(f->sortKey) + StringStoredSize(f->name) + StringStoredSize(f->viewName) + 1;
    if (f->queryItem)
        size += uint32_t(QueryItemBytes(f->queryItem).size());
    size += f->topNKind ? 3 + KeyExpressionStreamSize(f->topNKey) : 1;
    return size;
}

int32_t WriteStoredFind(DocStream *ds, const StoredFind *f) {
    const uint32_t length = StoredFindStreamSize(f);
    int32_t rc = StreamBeginRecord(ds, length, kStoredFindRecordTag);
    if (rc == 0)
        rc = StreamWriteWord(ds, f->useCount);
    if (rc == 0)
        rc = StreamWriteWord(ds, f->mainTable);
    if (rc == 0)
        rc = StreamWriteWord(ds, f->kindWord);
    if (rc == 0)
        rc = WriteFindImage(ds, f->compiledFind);
    if (rc == 0 && IsCriteriaFind(f->compiledFind)) {
        const uint32_t bytes = uint32_t(f->conditionFields.empty() ? 0 : (f->conditionFields.size() + 1) * 4);
        if (bytes > 0xFFFF)
            return kFindStreamFormat;
        rc = StreamWriteWord(ds, uint16_t(bytes));
        for (size_t i = 0; rc == 0 && i < f->conditionFields.size(); ++i)
            rc = StreamWriteDword(ds, f->conditionFields[i]);
        if (rc == 0 && bytes)
            rc = StreamWriteDword(ds, 0);
    }
    if (rc == 0)
        rc = StreamWriteWord(ds, f->duplicatesKind);
    if (rc == 0 && f->duplicatesKind)
        rc = WriteKeyExpression(ds, f->duplicatesKey);
    if (rc == 0)
        rc = WriteKeyExpression(ds, f->sortKey);
    if (rc == 0)
        rc = StreamWriteString(ds, f->name);
    if (rc == 0)
        rc = StreamWriteString(ds, f->viewName);
    if (rc == 0)
        rc = StreamWriteByte(ds, f->queryItem ? 1 : 0);
    if (rc == 0 && f->queryItem) {
        const std::vector<uint8_t> body = QueryItemBytes(f->queryItem);
        rc = body.empty() ? kFindStreamNoMemory : StreamWriteBytes(ds, body.data(), uint32_t(body.size()));
    }
    if (rc == 0)
        rc = StreamWriteByte(ds, f->topNKind);
    if (rc == 0 && f->topNKind) {
        rc = StreamWriteWord(ds, f->topNValue);
        if (rc == 0)
            rc = WriteKeyExpression(ds, f->topNKey);
    }
    return rc;
}

int32_t ReadStoredFind(DocStream *ds, AJoin *join, StoredFind *f) {
    const uint32_t version = DocStreamVersion(ds);
    int32_t rc = 0;
    uint16_t requests = 1;
    if (version < kFindVersionUseWord) {
        uint8_t raw[4] = {};
        rc = StreamReadBytes(ds, raw, sizeof raw);
        f->useCount = kst::LoadLE16(raw);
    } else {
        rc = StreamReadWord(ds, &f->useCount);
        if (rc == 0)
            rc = StreamReadWord(ds, &f->mainTable);
    }
    f->mainTable = 0;
    if (rc == 0 && version < kFindVersionCompiled) {
        f->kindWord = 1;
        if (version >= kFindVersionUseWord)
            rc = StreamReadWord(ds, &requests);
        if (rc == 0)
            rc = ReadOldRequestRows(ds, join, f, requests, version);
    } else if (rc == 0) {
        if (version >= kFindVersionFieldByField)
            rc = StreamReadWord(ds, &f->kindWord);
        else
            f->kindWord = 1;
        if (rc == 0)
            rc = ReadFindImage(ds, join, &f->compiledFind);
    }
    if (rc == 0 && f->compiledFind && version >= kFindVersionCompiled) {
        uint16_t bytes = 0;
        rc = StreamReadWord(ds, &bytes);
        if (rc == 0 && (bytes % 4 != 0 || bytes > StreamRecordRemaining(ds)))
            rc = kFindStreamFormat;
        for (uint16_t i = 0; rc == 0 && i < bytes / 4; ++i) {
            uint32_t field = 0;
            rc = StreamReadDword(ds, &field);
            if (rc == 0 && field != 0) {
                try {
                    f->conditionFields.push_back(field);
                } catch (...) {
                    rc = kFindStreamNoMemory;
                }
            }
        }
    }
    if (rc != 0 || version < kFindVersionCompiledKey)
        return rc;
    if (rc == 0)
        rc = StreamReadWord(ds, &f->duplicatesKind);
    if (rc == 0 && f->duplicatesKind > kDuplicatesFirstOnly)
        rc = kFindStreamFormat;
    if (rc == 0 && f->duplicatesKind)
        rc = ReadKeyExpression(ds, &f->duplicatesKey);
    if (rc != 0 || version < kFindVersionFieldByField)
        return rc;
    rc = ReadKeyExpression(ds, &f->sortKey);
    if (rc == 0)
        rc = StreamReadString(ds, f->name, kStoredFindNameSize);
    if (rc == 0 && version >= kFindVersionViewName)
        rc = StreamReadString(ds, f->viewName, kStoredFindNameSize);
    if (rc != 0 || version < kFindVersionTopN)
        return rc;
    uint8_t hasQuery = 0;
    rc = StreamReadByte(ds, &hasQuery);
    if (rc == 0 && hasQuery > 1)
        rc = kFindStreamFormat;
    if (rc == 0 && hasQuery)
        rc = ReadQueryItemBody(ds, &f->queryItem);
    if (rc == 0)
        rc = StreamReadByte(ds, &f->topNKind);
    if (rc == 0 && f->topNKind > kTopCount3)
        rc = kFindStreamFormat;
    if (rc == 0 && f->topNKind) {
        if (version >= kFindVersionTopNWord) {
            rc = StreamReadWord(ds, &f->topNValue);
        } else {
            uint8_t value = 0;
            rc = StreamReadByte(ds, &value);
            f->topNValue = value;
        }
        if (rc == 0)
            rc = ReadKeyExpression(ds, &f->topNKey);
    }
    return rc;
}

int32_t ReadStoredFindBytes(AJoin *join, const uint8_t *bytes, uint32_t size, uint32_t version) {
    std::vector<uint8_t> record(6 + size_t(size));
    kst::StoreLE32(record.data(), 6 + size);
    kst::StoreLE16(record.data() + 4, kStoredFindRecordTag);
    if (size)
        std::memcpy(record.data() + 6, bytes, size);
    DocStream *ds = DocStreamOpenMemory(record.data(), record.size());
    if (!ds)
        return kFindStreamNoMemory;
    DocStreamSetVersion(ds, version);
    uint32_t body = 0;
    uint16_t tag = 0;
    int32_t rc = StreamReadRecordHeader(ds, &body, &tag);
    if (rc == 0) {
        const uint16_t n = FindAllocate(join, false);
        StoredFind *f = JoinStoredFind(join, n);
        rc = f ? ReadStoredFind(ds, join, f) : kFindStreamNoMemory;
        if (f && rc != 0)
            FreeStoredFindParts(f);
    }
    DocStreamFree(ds);
    return rc;
}

void InstallStoredFindRecords() {
    RegisterDocumentWriter(kWriteOrderStoredFinds, WriteStoredFinds, nullptr);
    RegisterDocumentReader(kStoredFindRecordTag, ReadStoredFindRecord, nullptr);
}
