// Composite records: layout, copies, parts and their comparison.
#include "kestrane/dbcore/records/join_record.h"

#include <cstring>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/record_internal.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/shell/appstate.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kAlign = 8;
constexpr uint32_t Align(uint64_t n) { return static_cast<uint32_t>((n + kAlign - 1) & ~uint64_t(kAlign - 1)); }
// Records larger than this are refused (a damaged descriptor asks for them).
constexpr uint64_t kMaxRecordBytes = 0x40000000ull;

AJoin *CurrentJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

uint32_t DirectoryOffset() { return Align(sizeof(AJoinRecord)); }

uint32_t *Directory(AJoinRecord *r) {
    return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(r) + DirectoryOffset());
}

uint32_t BitsSize(uint32_t fieldCount) { return Align((fieldCount + 7) / 8); }
uint32_t HeadSize(uint32_t fieldCount) { return Align(sizeof(JoinRecordPartHead)) + BitsSize(fieldCount); }

// What one table's part holds: its field count, record-ID size and buffer size.
struct PartShape {
    uint16_t fieldCount = 0;
    uint32_t idSize = 0;
    uint32_t bufferSize = 0;
};

PartShape ShapeOf(AJoin *join, TableID table, int32_t kind) {
    PartShape s;
    const ATableDescriptor *t = JoinGetTable(join, table);
    if (!t)
        return s;
    s.fieldCount = t->fieldCount;
    s.idSize = t->recordIdSize1 ? t->recordIdSize1 - 1 : 0;
    if (s.idSize > kJoinRecordIdRoom)
        s.idSize = 0; // such a table's rows cannot be told apart here
    if (kind == kJoinRecordFull) {
        uint32_t size = t->recordSize;
        const uint32_t header = RecordBufferHeaderSize(s.fieldCount, s.idSize);
        if (size < header)
            size = header;
        s.bufferSize = size;
    }
    return s;
}

uint64_t LayoutSize(AJoin *join, int32_t kind) {
    const uint16_t n = JoinGetTableCount(join);
    uint64_t size = DirectoryOffset() + Align(4ull * n);
    for (TableID t = 1; t <= n; ++t) {
        const PartShape s = ShapeOf(join, t, kind);
        size += HeadSize(s.fieldCount) + Align(s.bufferSize);
    }
    return size;
}

void InitPart(JoinRecordPartHead *p, const PartShape &s) {
    std::memset(p, 0, HeadSize(s.fieldCount));
    p->state = kPartNotLoaded;
    p->fieldCount = s.fieldCount;
    p->idSize = s.idSize;
    p->bufferSize = s.bufferSize;
    if (s.bufferSize) {
        uint8_t *buf = JoinRecordPartBuffer(p);
        std::memset(buf, 0, s.bufferSize);
        DataBuffInit(s.fieldCount, s.idSize, buf);
    }
}

uint32_t PartBytes(const JoinRecordPartHead *p) { return HeadSize(p->fieldCount) + Align(p->bufferSize); }

bool SameShape(const JoinRecordPartHead *a, const JoinRecordPartHead *b) {
    return a->fieldCount == b->fieldCount && a->idSize == b->idSize;
}

bool NoStoredRecord(uint8_t state) { return state == kPartNoRecord || state == kPartNew; }

} // namespace

uint32_t JoinRecordSizeFor(AJoin *join, int32_t kind) {
    if (!join || kind < 0 || kind >= kJoinRecordKindCount)
        return 0;
    const uint64_t size = LayoutSize(join, kind);
    return size > kMaxRecordBytes ? 0 : static_cast<uint32_t>(size);
}

uint32_t JoinRecordSize(int32_t kind) { return JoinRecordSizeFor(CurrentJoin(), kind); }

int32_t InitJoinRecord(AJoinRecord *record, AJoin *join, int32_t kind) {
    const uint32_t size = JoinRecordSizeFor(join, kind);
    if (!record || size == 0)
        return -1;
    std::memset(record, 0, size);
    record->kind = static_cast<uint8_t>(kind);
    record->size = size;
    record->join = join;
    record->mainTable = 1;
    record->position = -1;
    record->partCount = JoinGetTableCount(join);
    uint32_t at = DirectoryOffset() + Align(4ull * record->partCount);
    for (TableID t = 1; t <= record->partCount; ++t) {
        Directory(record)[t - 1] = at;
        auto *p = reinterpret_cast<JoinRecordPartHead *>(reinterpret_cast<uint8_t *>(record) + at);
        const PartShape s = ShapeOf(join, t, kind);
        InitPart(p, s);
        at += PartBytes(p);
    }
    return 0;
}

int32_t InitJoinRecord(AJoinRecord *record, int32_t kind) { return InitJoinRecord(record, CurrentJoin(), kind); }

AJoinRecord *AllocJoinRecordFor(AJoin *join, int32_t kind) {
    const uint32_t size = JoinRecordSizeFor(join, kind);
    if (size == 0)
        return nullptr;
    auto *r = static_cast<AJoinRecord *>(dallocGFixed(size));
    if (!r)
        return nullptr;
    InitJoinRecord(r, join, kind);
    return r;
}

AJoinRecord *AllocJoinRecord(AJoin *join, int32_t kind) {
    return AllocJoinRecordFor(join ? join : CurrentJoin(), kind);
}

void *FreeIfSet(void *block) {
    if (!block)
        return nullptr;
    records::ForgetRecord(block); // a record freed in the middle of a change ends it
    dfreeGFixed(block);
    return nullptr;
}

JoinRecordPartHead *JoinRecordPart(AJoinRecord *record, TableID table) {
    if (!record || table == 0 || table > record->partCount)
        return nullptr;
    const uint32_t at = Directory(record)[table - 1];
    if (at < DirectoryOffset() || at >= record->size)
        return nullptr;
    return reinterpret_cast<JoinRecordPartHead *>(reinterpret_cast<uint8_t *>(record) + at);
}

JoinRecordPartHead *JoinRecordTablePart(AJoinRecord *record, AJoin *join, TableID table) {
    if (!record || record->join != join)
        return nullptr;
    return JoinRecordPart(record, table);
}

uint8_t *JoinRecordPartBuffer(JoinRecordPartHead *part) {
    if (!part || part->bufferSize == 0)
        return nullptr;
    return reinterpret_cast<uint8_t *>(part) + HeadSize(part->fieldCount);
}

uint8_t *JoinRecordPartChangedBits(JoinRecordPartHead *part) {
    return part ? reinterpret_cast<uint8_t *>(part) + Align(sizeof(JoinRecordPartHead)) : nullptr;
}

uint32_t CopyJoinRecordBody(AJoinRecord *destination, const AJoinRecord *source) {
    if (!destination || !source || destination->join != source->join || destination->partCount != source->partCount)
        return 0;
    auto *src = const_cast<AJoinRecord *>(source);
    for (TableID t = 1; t <= source->partCount; ++t) {
        const JoinRecordPartHead *a = JoinRecordPart(src, t);
        const JoinRecordPartHead *b = JoinRecordPart(destination, t);
        if (!a || !b || !SameShape(a, b))
            return 0;
    }
    uint32_t copied = 0;
    for (TableID t = 1; t <= source->partCount; ++t)
        if (CopyJoinRecordPart(destination, source, t))
            copied += PartBytes(JoinRecordPart(destination, t));
    destination->findMode = source->findMode;
    destination->foundSet = source->foundSet;
    destination->mainTable = source->mainTable;
    destination->position = source->position;
    destination->requestNumber = source->requestNumber;
    return copied;
}

int32_t CopyJoinRecordPart(AJoinRecord *destination, const AJoinRecord *source, TableID table) {
    JoinRecordPartHead *a = JoinRecordPart(const_cast<AJoinRecord *>(source), table);
    JoinRecordPartHead *b = JoinRecordPart(destination, table);
    if (!a || !b || a == b || !SameShape(a, b))
        return 0;
    const uint32_t keep = b->bufferSize;
    std::memcpy(b, a, HeadSize(a->fieldCount));
    b->bufferSize = keep;
    uint8_t *from = JoinRecordPartBuffer(a);
    uint8_t *to = JoinRecordPartBuffer(b);
    if (to && from && a->bufferSize == b->bufferSize) {
        std::memcpy(to, from, b->bufferSize);
    } else if (to) {
        // A key record gives only the position: the values are read again.
        DataBuffInit(b->fieldCount, b->idSize, to);
        if (b->state == kPartLoaded) {
            b->state = kPartNotLoaded;
            b->flags = kPartPositioned;
        }
    }
    return 1;
}

AJoinRecord *JoinLayoutRecord(const AJoinRecord *record, AJoin *join) {
    if (!join)
        join = record ? record->join : CurrentJoin();
    const int32_t kind = record ? static_cast<int32_t>(record->kind) : static_cast<int32_t>(kJoinRecordFull);
    AJoinRecord *fresh = AllocJoinRecordFor(join, kind);
    if (!fresh || !record || record->join != join)
        return fresh;
    auto *old = const_cast<AJoinRecord *>(record);
    for (TableID t = 1; t <= fresh->partCount && t <= old->partCount; ++t) {
        JoinRecordPartHead *a = JoinRecordPart(old, t);
        JoinRecordPartHead *b = JoinRecordPart(fresh, t);
        if (a && b && SameShape(a, b) && a->bufferSize == b->bufferSize)
            CopyJoinRecordPart(fresh, old, t);
    }
    fresh->findMode = record->findMode;
    fresh->foundSet = record->foundSet;
    fresh->mainTable = record->mainTable;
    fresh->position = record->position;
    fresh->requestNumber = record->requestNumber;
    return fresh;
}

bool JoinRecordIsNew(AJoinRecord *record) { return record && RecordPartIsNew(record, record->mainTable); }

bool JoinRecordIsEmpty(AJoinRecord *record) { return !record || TableRecordAbsent(record, record->mainTable); }

bool RecordPartIsNew(AJoinRecord *record, TableID table) {
    const JoinRecordPartHead *p = JoinRecordPart(record, table);
    return p && p->state == kPartNew;
}

bool RecordPartIsLoaded(AJoinRecord *record, TableID table) {
    const JoinRecordPartHead *p = JoinRecordPart(record, table);
    return p && p->state == kPartLoaded;
}

bool TableRecordAbsent(AJoinRecord *record, TableID table) {
    const JoinRecordPartHead *p = JoinRecordPart(record, table);
    if (p && p->state == kPartNotLoaded)
        FetchTablePart(record, table);
    return !p || p->state == kPartNoRecord;
}

int32_t JoinPartsEqual(const JoinRecordPartHead *a, const JoinRecordPartHead *b, TableID) {
    if (!a || !b)
        return 0;
    if (NoStoredRecord(a->state) && NoStoredRecord(b->state))
        return 1;
    if (a->state != kPartLoaded || b->state != kPartLoaded || a->idSize != b->idSize || a->idSize == 0)
        return 0;
    return std::memcmp(a->recordId, b->recordId, a->idSize) == 0 ? 1 : 0;
}

TableID JoinRecordParentTable(AJoinRecord *record, TableID table) {
    if (!record || table == record->mainTable || table == 0 || table > record->partCount)
        return 0;
    const TableID next = JoinNextTableOnPath(record->join, record->mainTable, table);
    return next == table || next > record->partCount ? 0 : next;
}

int32_t JoinRecordsEqual(AJoinRecord *a, AJoinRecord *b, TableID table) {
    if (!a || !b || a->join != b->join)
        return 0;
    if (a->findMode || b->findMode)
        return a->findMode == b->findMode && a->requestNumber == b->requestNumber ? 1 : 0;
    if (table == 0 || table == kTableAllPseudo)
        table = a->mainTable;
    // The table, then each table toward the main one.
    for (uint16_t guard = 0; table && guard <= a->partCount; ++guard) {
        if (!JoinPartsEqual(JoinRecordPart(a, table), JoinRecordPart(b, table), table))
            return 0;
        table = JoinRecordParentTable(a, table);
    }
    return 1;
}

int32_t CompareJoinRecords(AJoinRecord *a, AJoinRecord *b) {
    if (!a || !b)
        return -1;
    if (a->findMode && b->findMode)
        return a->requestNumber - b->requestNumber;
    if (JoinRecordsEqual(a, b, a->mainTable))
        return 0;
    AFoundSet *set = b->foundSet ? b->foundSet : a->foundSet;
    const JoinRecordPartHead *pa = JoinRecordPart(a, a->mainTable);
    const JoinRecordPartHead *pb = JoinRecordPart(b, b->mainTable);
    if (!set || !pa || !pb || pa->state != kPartLoaded || pb->state != kPartLoaded)
        return -1;
    const int32_t ia = FoundSetIndexOf(set, pa->recordId);
    const int32_t ib = FoundSetIndexOf(set, pb->recordId);
    if (ia < 0 || ib < 0)
        return -1;
    return ia - ib;
}

void InvalidateDependentParts(AJoinRecord *record, TableID table) {
    if (!record)
        return;
    for (TableID t = 1; t <= record->partCount; ++t) {
        if (t == table)
            continue;
        // t depends on table when table lies on t's way to the main table.
        TableID u = JoinRecordParentTable(record, t);
        for (uint16_t guard = 0; u && guard <= record->partCount; ++guard) {
            if (u == table) {
                if (JoinRecordPartHead *p = JoinRecordPart(record, t)) {
                    p->state = kPartNotLoaded;
                    p->flags &= static_cast<uint8_t>(~kPartPositioned);
                }
                break;
            }
            u = JoinRecordParentTable(record, u);
        }
    }
}

// The found set's record copies (declared in found_set.h): made here, where
// the composite record's layout is known.
AJoinRecord *MakeFoundSetRecordCopy(AFoundSet *set, const AJoinRecord *record) {
    if (!record || record->size < sizeof(AJoinRecord))
        return nullptr;
    auto *copy = static_cast<AJoinRecord *>(dallocGFixed(record->size));
    if (!copy)
        return nullptr;
    std::memcpy(copy, record, record->size);
    if (set)
        copy->foundSet = set;
    return copy;
}

void FreeFoundSetRecordCopy(AJoinRecord *copy) { FreeIfSet(copy); }
