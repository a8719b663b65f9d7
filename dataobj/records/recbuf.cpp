// Record buffers: sizing, storing, fetching, comparing and copying field
// values in the shared RecordBuffer block (layout in zvsqry01/xapi.h).
//
// Pure functions over caller-owned memory: nothing here allocates, and a
// buffer is never grown; a store or copy that does not fit answers the size
// the caller must provide and leaves the buffer as it was.
#include <cstring>

#include "dataobj/records/text_compare.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"
#include "zvsqry01/xapi.h"

namespace {

using kst::LoadLE16;
using kst::LoadLE32;
using kst::StoreLE16;
using kst::StoreLE32;

constexpr double kNumberTolerance = 1e-13;

uint8_t *Bytes(void *p) { return static_cast<uint8_t *>(p); }
const uint8_t *Bytes(const void *p) { return static_cast<const uint8_t *>(p); }

// The field's slot, or -1 when the descriptor names no slot of this buffer.
int64_t SlotOf(const FieldDescriptor *desc, const uint8_t *buf) {
    if (desc->fieldIndex < 0 || static_cast<uint32_t>(desc->fieldIndex) >= RecordBufferFieldCount(buf))
        return -1;
    return desc->fieldIndex;
}

// Removes k bytes at offset p: the rest of the used area moves down, the used
// size drops, and every offset beyond p follows (an offset equal to p is the
// slot being changed and is left alone).
void RemoveBytes(uint8_t *buf, uint32_t p, uint32_t k) {
    uint32_t used = RecordBufferUsed(buf);
    KST_ASSERT(static_cast<uint64_t>(p) + k <= used);
    std::memmove(buf + p, buf + p + k, used - (p + k));
    SetRecordBufferUsed(buf, used - k);
    uint32_t n = RecordBufferFieldCount(buf);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t off = RecordBufferSlot(buf, i);
        if (off > p)
            SetRecordBufferSlot(buf, i, off - k);
    }
}

int32_t Sign(int64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

} // namespace

KST_API uint32_t XFieldSize(const FieldDescriptor *desc) {
    switch (desc->type) {
    case kFieldNumber:
        return 8;
    case kFieldText:
        return static_cast<uint32_t>(desc->width) + 1;
    case kFieldDate:
    case kFieldTime:
    case kFieldMemo:
    case kFieldMemo2:
        return 4;
    case kFieldBool:
        return 2;
    case kFieldVariable:
        return static_cast<uint32_t>(desc->width);
    default:
        return 0;
    }
}

KST_API uint32_t DataBuffRecSize(const TableHandle *table) {
    uint32_t size = 9 + table->recordIdSize + 4 * table->fieldCount;
    for (uint32_t i = 0; i < table->fieldCount; ++i)
        size += XFieldSize(&table->fields[i]);
    return size;
}

KST_API int32_t DataBuffInit(int32_t fieldCount, uint32_t recordIdSize, void *buf) {
    uint32_t n = static_cast<uint16_t>(fieldCount);
    uint32_t header = RecordBufferHeaderSize(n, recordIdSize);
    std::memset(buf, 0, header);
    SetRecordBufferUsed(buf, header);
    SetRecordBufferFieldCount(buf, static_cast<uint16_t>(n));
    return fieldCount;
}

KST_API void *DataBuffGetValuePtr(const FieldDescriptor *desc, const void *buf) {
    int64_t slot = SlotOf(desc, Bytes(buf));
    if (slot < 0)
        return nullptr;
    uint32_t off = RecordBufferSlot(Bytes(buf), static_cast<uint32_t>(slot));
    return off == 0 ? nullptr : const_cast<uint8_t *>(Bytes(buf)) + off;
}

KST_API uint32_t DataBuffValueSz(const FieldDescriptor *desc, const void *value) {
    if (value == nullptr)
        return 0;
    if (desc->type == kFieldText)
        return static_cast<uint32_t>(std::strlen(static_cast<const char *>(value))) + 1;
    // Variable-length values are sized by their declared length, like the
    // other fixed-size types.
    return XFieldSize(desc);
}

KST_API uint32_t DataBuffSetValue(const FieldDescriptor *desc, void *bufp, uint32_t capacity, const void *value) {
    uint8_t *buf = Bytes(bufp);
    int64_t slot64 = SlotOf(desc, buf);
    if (slot64 < 0)
        return 0;
    uint32_t slot = static_cast<uint32_t>(slot64);
    uint32_t offset = RecordBufferSlot(buf, slot);
    const void *current = offset ? buf + offset : nullptr;
    uint32_t oldSize = DataBuffValueSz(desc, current);
    if (current != nullptr && (offset < RecordBufferHeaderSize(RecordBufferFieldCount(buf), 0) ||
                               static_cast<uint64_t>(offset) + oldSize > RecordBufferUsed(buf))) {
        // An offset outside the values area: the slot is taken as empty and
        // nothing outside the used area is moved.
        SetRecordBufferSlot(buf, slot, 0);
        current = nullptr;
        oldSize = 0;
    }

    if (value == nullptr) {
        if (current != nullptr) {
            SetRecordBufferSlot(buf, slot, 0);
            RemoveBytes(buf, offset, oldSize);
        }
        return 0;
    }

    uint32_t newSize = DataBuffValueSz(desc, value);
    uint64_t needed = static_cast<uint64_t>(RecordBufferUsed(buf)) + newSize - oldSize;
    if (needed > capacity)
        return static_cast<uint32_t>(needed);

    if (newSize > oldSize) {
        if (current != nullptr)
            RemoveBytes(buf, offset, oldSize);
        offset = RecordBufferUsed(buf);
        SetRecordBufferSlot(buf, slot, offset);
        SetRecordBufferUsed(buf, offset + newSize);
    } else if (newSize < oldSize) {
        RemoveBytes(buf, offset + newSize, oldSize - newSize);
    }
    // The value may lie inside this very buffer (a copy between slots).
    KST_ASSERT(offset >= RecordBufferStateOffset(RecordBufferFieldCount(buf)) &&
               static_cast<uint64_t>(offset) + newSize <= RecordBufferUsed(buf));
    std::memmove(buf + offset, value, newSize);
    return 0;
}

KST_API int32_t DataBuffCmpValues(const FieldDescriptor *desc, const void *a, const void *b, int32_t flag) {
    if (a == nullptr)
        return b == nullptr ? 0 : -1;
    if (b == nullptr)
        return 1;
    switch (desc->type) {
    case kFieldNumber: {
        double d = kst::LoadLEDouble(Bytes(a)) - kst::LoadLEDouble(Bytes(b));
        return d < -kNumberTolerance ? -1 : d > kNumberTolerance ? 1 : 0;
    }
    case kFieldText:
        if (flag == 0)
            return dataobj::CompareTextNoCase(static_cast<const char *>(a), static_cast<const char *>(b));
        return dataobj::CompareTextOem(static_cast<const char *>(a), static_cast<const char *>(b));
    case kFieldDate:
    case kFieldTime: {
        uint32_t x = LoadLE32(Bytes(a)), y = LoadLE32(Bytes(b));
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case kFieldBool: {
        bool x = LoadLE16(Bytes(a)) != 0, y = LoadLE16(Bytes(b)) != 0;
        return Sign(static_cast<int>(x) - static_cast<int>(y));
    }
    default:
        return 0;
    }
}

KST_API int32_t DataBuffCmpBuffs(const TableHandle *table, const void *a, const void *b, int32_t flag) {
    for (uint32_t i = 0; i < table->fieldCount; ++i) {
        const FieldDescriptor *desc = &table->fields[i];
        if (desc->type == kFieldMemo || desc->type == kFieldMemo2)
            continue;
        int32_t r = DataBuffCmpValues(desc, DataBuffGetValuePtr(desc, a), DataBuffGetValuePtr(desc, b), flag);
        if (r != 0)
            return r;
    }
    return 0;
}

KST_API uint32_t DataBuffCopyBuff(uint32_t sourceIdSize, const void *sourcep, uint32_t destIdSize,
                                  uint32_t destCapacity, void *destp) {
    const uint8_t *src = Bytes(sourcep);
    uint8_t *dst = Bytes(destp);
    uint32_t used = RecordBufferUsed(src);
    if (destIdSize <= sourceIdSize && used <= destCapacity) {
        std::memmove(dst, src, used);
        return 0;
    }
    uint32_t n = RecordBufferFieldCount(src);
    uint32_t srcValues = RecordBufferHeaderSize(n, sourceIdSize);
    uint32_t dstValues = RecordBufferHeaderSize(n, destIdSize);
    if (used < srcValues) {
        // Not a record of this layout (its used size is below its own
        // header): the copy is an empty record.
        if (dstValues > destCapacity)
            return dstValues;
        DataBuffInit(static_cast<int32_t>(n), destIdSize, dst);
        return 0;
    }
    uint64_t needed = static_cast<uint64_t>(destIdSize) + used - sourceIdSize;
    if (needed > destCapacity)
        return static_cast<uint32_t>(needed);

    // Values first (memmove: source and destination may be one block), then
    // the header over them.
    std::memmove(dst + dstValues, src + srcValues, used - srcValues);
    int64_t shift = static_cast<int64_t>(destIdSize) - sourceIdSize;
    // The header words first (the slots that follow are the field count's),
    // then each slot read and written at its one place.
    std::memmove(dst, src, kRecordBufferSlotsOffset);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t off = RecordBufferSlot(src, i);
        SetRecordBufferSlot(dst, i, off ? static_cast<uint32_t>(off + shift) : 0);
    }
    SetRecordBufferUsed(dst, static_cast<uint32_t>(needed));
    std::memset(dst + RecordBufferStateOffset(n), 0, destIdSize + 1);
    return 0;
}
