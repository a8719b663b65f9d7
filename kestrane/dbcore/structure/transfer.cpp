// Moving records from one driver table into another: the record transfer
// of table copies, exports and imports.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <vector>

#include "zvsqry01/join_support.h"
#include "kestrane/dbcore/structure/structure_internal.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/xapi.h"

namespace structure {

void Gauge::Begin(int32_t range) {
    if (h.progressBegin) {
        h.progressBegin();
        on = true;
        if (h.progressRange)
            h.progressRange(range);
    }
}

bool Gauge::Step(int32_t n) { return on && h.progressStep && h.progressStep(n) != 0; }

Gauge::~Gauge() {
    if (on && h.progressEnd)
        h.progressEnd();
}

namespace {

constexpr int32_t kBatchRecords = 32;

// A memo value read from the source, as the target takes it: its own
// reference when it stores memos apart (XWriteMemo), else a movable block
// with the text (freed by the caller after the insert).
int32_t TransferMemo(TableHandle *src, const void *recordId, int32_t srcField, TableHandle *dst, int32_t dstField,
                     std::vector<uint8_t> *value, HGLOBAL *block) {
    uint32_t ref = 0, room = 0, length = 0, info = 0;
    std::vector<char> text(1);
    int32_t rc = XReadMemo(src, recordId, srcField, &ref, &room, text.data(), &length, &info);
    if (rc == 0 && length > 0) {
        if (length > 0x7FFFFFF0u)
            return kDbNoMemory;
        text.assign(length + 1u, 0);
        ref = 0;
        room = length;
        rc = XReadMemo(src, recordId, srcField, &ref, &room, text.data(), &length, &info);
        if (rc == 0 && length > room)
            length = room;
    }
    if (rc != 0)
        return rc;
    value->assign(4, 0);
    if (length == 0)
        return 0;
    uint32_t out = 0;
    rc = XWriteMemo(dst, nullptr, dstField, &out, text.data(), length);
    if (rc == 0) {
        kst::StoreLE32(value->data(), out);
        return 0;
    }
    if (rc != kDbNotOffered)
        return rc;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, length + 1u);
    char *p = h ? static_cast<char *>(GlobalLock(h)) : nullptr;
    if (!p) {
        if (h)
            GlobalFree(h);
        return kDbNoMemory;
    }
    std::memcpy(p, text.data(), length);
    p[length] = 0;
    GlobalUnlock(h);
    *block = h;
    kst::StoreLE32(value->data(), h.Value());
    return 0;
}

// A value of field s as a value of field d (same type: as it is; text and
// number convert). false leaves the field blank.
bool ConvertValue(const FieldDescriptor &s, const uint8_t *v, const FieldDescriptor &d, std::vector<uint8_t> *out) {
    if (s.type == d.type) {
        const uint32_t size = DataBuffValueSz(&s, v);
        out->assign(v, v + size);
        if (d.type == kFieldText && d.width > 0 && out->size() > static_cast<size_t>(d.width) + 1) {
            out->resize(static_cast<size_t>(d.width) + 1);
            out->back() = 0;
        }
        return true;
    }
    if (s.type == kFieldNumber && d.type == kFieldText) {
        char text[64];
        const double n = std::bit_cast<double>(kst::LoadLE64(v));
        auto r = s.decimals >= 0 ? std::to_chars(text, text + sizeof text, n, std::chars_format::fixed, s.decimals)
                                 : std::to_chars(text, text + sizeof text, n);
        if (r.ec != std::errc())
            return false;
        out->assign(text, r.ptr);
        out->push_back(0);
        return true;
    }
    if (s.type == kFieldText && d.type == kFieldNumber) {
        double n = 0;
        int32_t status = 0;
        if (!XValidNum(&d, reinterpret_cast<const char *>(v), &n, &status))
            return false;
        out->resize(8);
        kst::StoreLE64(out->data(), std::bit_cast<uint64_t>(n));
        return true;
    }
    return false;
}

} // namespace

int32_t TransferRecords(TableHandle *src, TableHandle *dst, const std::vector<int32_t> &map, Gauge &gauge) {
    int32_t srcCount = 0, dstCount = 0;
    FieldDescriptor *srcList = nullptr, *dstList = nullptr;
    uint32_t srcId = 0, srcSize = 0, dstId = 0, dstSize = 0;
    int32_t rc = XFieldList(src, &srcCount, &srcList);
    if (rc == 0)
        rc = XFieldList(dst, &dstCount, &dstList);
    if (rc == 0 && (srcCount <= 0 || srcCount > 0xFFFF || !srcList || dstCount <= 0 || dstCount > 0xFFFF || !dstList ||
                    map.size() != static_cast<size_t>(dstCount)))
        rc = kDbNotAvailable;
    for (size_t i = 0; rc == 0 && i < map.size(); ++i)
        if (map[i] >= srcCount)
            rc = kDbNotAvailable;
    if (rc == 0)
        rc = XRecIdSize(src, &srcId);
    if (rc == 0)
        rc = XRecordSize(src, &srcSize);
    if (rc == 0)
        rc = XRecIdSize(dst, &dstId);
    if (rc == 0)
        rc = XRecordSize(dst, &dstSize);
    if (rc != 0)
        return rc;
    const std::vector<FieldDescriptor> from(srcList, srcList + srcCount), to(dstList, dstList + dstCount);
    const uint32_t srcHead = RecordBufferHeaderSize(static_cast<uint32_t>(srcCount), srcId);
    if (srcSize < srcHead)
        srcSize = srcHead;
    const uint32_t dstHead = RecordBufferHeaderSize(static_cast<uint32_t>(dstCount), dstId);
    if (dstSize < dstHead)
        dstSize = dstHead;
    const int32_t insert = XBeginInsert(dst);
    if (insert != 0 && insert != kDbNotOffered)
        return insert;

    std::vector<uint8_t> batch(static_cast<size_t>(srcSize) * kBatchRecords);
    std::vector<uint8_t> record(dstSize + 64u * static_cast<uint32_t>(dstCount));
    std::vector<uint8_t> lastId(srcId), value;
    bool first = true;
    int32_t moved = 0;
    while (rc == 0) {
        int32_t got = kBatchRecords;
        rc = first ? XReadFirst(src, 0, &got, static_cast<uint32_t>(batch.size()), batch.data())
                   : XReadNext(src, 0, nullptr, lastId.data(), &got, static_cast<uint32_t>(batch.size()), batch.data());
        first = false;
        if (rc != 0 || got <= 0)
            break;
        size_t at = 0;
        for (int32_t r = 0; rc == 0 && r < got; ++r) {
            // Each record of the batch follows the previous one by its used size.
            if (at + srcHead > batch.size()) {
                rc = kDbNotAvailable;
                break;
            }
            uint8_t *rec = batch.data() + at;
            const uint32_t used = kst::LoadLE32(rec);
            if (used < srcHead || at + used > batch.size()) {
                rc = kDbNotAvailable;
                break;
            }
            std::memcpy(lastId.data(), RecordBufferRecordId(rec, static_cast<uint32_t>(srcCount)), srcId);
            std::fill(record.begin(), record.end(), 0);
            DataBuffInit(dstCount, dstId, record.data());
            std::vector<HGLOBAL> blocks;
            for (int32_t f = 0; rc == 0 && f < dstCount; ++f) {
                if (map[f] < 0)
                    continue;
                const FieldDescriptor &s = from[map[f]], &d = to[f];
                const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&s, rec));
                if (!v)
                    continue;
                if (s.type == kFieldMemo || d.type == kFieldMemo) {
                    if (s.type != d.type || kst::LoadLE32(v) == 0)
                        continue; // another type, or no memo
                    HGLOBAL block{};
                    rc = TransferMemo(src, lastId.data(), s.fieldIndex, dst, d.fieldIndex, &value, &block);
                    if (block)
                        blocks.push_back(block);
                    if (rc != 0 || kst::LoadLE32(value.data()) == 0)
                        continue;
                } else if (!ConvertValue(s, v, d, &value)) {
                    continue;
                }
                uint32_t need = DataBuffSetValue(&d, record.data(), static_cast<uint32_t>(record.size()), value.data());
                if (need > 0) {
                    record.resize(std::max<size_t>(need, record.size() * 2));
                    DataBuffSetValue(&d, record.data(), static_cast<uint32_t>(record.size()), value.data());
                }
            }
            if (rc == 0)
                rc = XInsertRecord(dst, record.data(), 0);
            for (HGLOBAL b : blocks)
                GlobalFree(b);
            at += used;
            if (rc == 0 && gauge.Step(++moved))
                rc = kDbDeclined;
        }
    }
    if (insert == 0) {
        const int32_t end = XEndInsert(dst);
        if (rc == 0 && end != 0 && end != kDbNotOffered)
            rc = end;
    }
    if (rc == 0) {
        const int32_t flushed = XFlush(dst, 0);
        if (flushed != 0 && flushed != kDbNotOffered)
            rc = flushed;
    }
    return rc;
}

} // namespace structure
