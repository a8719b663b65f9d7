// The direct read of the DBXBASE driver: a sequential read that hands out
// the stored bytes of each live record and converts a field only when the
// caller asks for it. The find engine's scan tests one or two fields of a
// record; decoding every field of every record into a record buffer (number
// and date parsing included) cost it more than the test itself.
#include <algorithm>
#include <cstring>

#include "platform/base/byteio.h"
#include "records.h"

namespace dbx {

namespace {

constexpr size_t kDirectChunkBytes = 256 * 1024;

// The largest record-buffer value of a field (DecodeField's sizes), and of
// the table's fields.
size_t LargestValue(const DbfField &f) {
    switch (f.type) {
    case 'C':
        return static_cast<size_t>(f.length) + 1;
    case 'N':
    case 'F':
        return 8;
    case 'L':
        return 2;
    default:
        return 4;
    }
}

size_t LargestValue(const DbfHeader &h) {
    size_t most = 8;
    for (const DbfField &f : h.fields)
        most = std::max(most, LargestValue(f));
    return most;
}

} // namespace

int32_t DirectInit(TableHandle *table, DrvArg) {
    TableState &s = StateOf(table);
    // The handle's own waiting inserts are written first (RefreshHeader).
    if (int32_t r = RefreshHeader(s); r != kDbOk)
        return r;
    auto &d = s.direct;
    d.open = true;
    d.next = 1;
    d.first = 1;
    d.count = 0;
    d.handedOut = nullptr;
    d.value.resize(LargestValue(s.header));
    return kDbOk;
}

int32_t DirectClose(TableHandle *table, DrvArg) {
    auto &d = StateOf(table).direct;
    d.open = false;
    d.count = 0;
    d.handedOut = nullptr;
    d.records.clear();
    d.records.shrink_to_fit();
    return kDbOk;
}

namespace {

// The next run of records from d.next on; the count is read again first, so
// records added since the read began are read too. kDbOk, kDbNoMore at the
// end, or an error. Apart from DirectInc, whose step from record to record
// stays small.
__attribute__((noinline)) int32_t NextRun(TableState &s) {
    auto &d = s.direct;
    const uint32_t recLen = s.header.recordLength;
    if (int32_t r = RefreshHeader(s); r != kDbOk)
        return r;
    if (d.next > s.header.recordCount)
        return kDbNoMore;
    const uint32_t perChunk = static_cast<uint32_t>(std::max<size_t>(1, kDirectChunkBytes / recLen));
    const uint32_t n = std::min(perChunk, s.header.recordCount - d.next + 1);
    d.records.resize(static_cast<size_t>(n) * recLen);
    d.count = 0;
    d.handedOut = nullptr;
    size_t got = 0;
    if (int32_t r = s.dbf.ReadAt(RecordOffset(s.header, d.next), d.records.data(), d.records.size(), &got); r != kDbOk)
        return r;
    if (got < d.records.size())
        return kDbxDamaged; // the file was cut under the count
    d.first = d.next;
    d.count = n;
    return kDbOk;
}

} // namespace

int32_t DirectInc(TableHandle *table, DrvArg recordOut, DrvArg recordIdOut, DrvArg) {
    TableState &s = StateOf(table);
    auto &d = s.direct;
    if (!d.open || recordOut == 0)
        return kDbSyntax;
    const uint32_t recLen = s.header.recordLength;
    for (;;) {
        if (d.next < d.first || d.next - d.first >= d.count)
            if (int32_t r = NextRun(s); r != kDbOk)
                return r;
        const uint32_t number = d.next++;
        const uint8_t *rec = d.records.data() + static_cast<size_t>(number - d.first) * recLen;
        if (rec[0] == kDeletedFlag)
            continue;
        *reinterpret_cast<const void **>(recordOut) = rec;
        d.handedOut = rec;
        if (recordIdOut)
            kst::StoreLE32(reinterpret_cast<uint8_t *>(recordIdOut), number);
        return kDbOk;
    }
}

int32_t DirectConvFld(TableHandle *table, DrvArg record, DrvArg field, DrvArg valueOut, DrvArg room, DrvArg blankOut,
                      DrvArg lengthOut, DrvArg) {
    TableState &s = StateOf(table);
    auto &d = s.direct;
    const auto *rec = reinterpret_cast<const uint8_t *>(record);
    const size_t recLen = s.header.recordLength;
    // Only a record the current direct read handed out (most often the
    // last one, asked for field after field).
    if (!d.open || rec == nullptr)
        return kDbSyntax;
    if (rec != d.handedOut) {
        if (d.count == 0 || rec < d.records.data())
            return kDbSyntax;
        const size_t at = static_cast<size_t>(rec - d.records.data());
        if (at % recLen != 0 || at / recLen >= d.count)
            return kDbSyntax;
    }
    if (field < 0 || static_cast<size_t>(field) >= s.header.fields.size() || blankOut == 0)
        return kDbSyntax;
    const DbfField &f = s.header.fields[static_cast<size_t>(field)];
    // A number in its most common stored form, into a room that holds it:
    // read here without DecodeField's call (a scan's test converts one
    // number field of record after record).
    double number = 0;
    if ((f.type == 'N' || f.type == 'F') && valueOut != 0 && room >= 8 &&
        RightAlignedWhole(rec + f.offset, f.length, &number)) {
        std::memcpy(reinterpret_cast<void *>(valueOut), &number, 8); // the buffer is little-endian like the host
        *reinterpret_cast<int32_t *>(blankOut) = 0;
        if (lengthOut)
            *reinterpret_cast<uint32_t *>(lengthOut) = 8;
        return kDbOk;
    }
    // A room that holds the field's largest value takes it at once; a
    // smaller one gets it through the read's own buffer, when it fits.
    const bool inPlace = valueOut != 0 && room >= 0 && LargestValue(f) <= static_cast<uint64_t>(room);
    const uint32_t size = DecodeField(f, s.cp, rec, inPlace ? reinterpret_cast<uint8_t *>(valueOut) : d.value.data());
    *reinterpret_cast<int32_t *>(blankOut) = size == 0 ? 1 : 0;
    if (lengthOut)
        *reinterpret_cast<uint32_t *>(lengthOut) = size;
    if (size == 0 || inPlace)
        return kDbOk;
    if (room < 0 || size > static_cast<uint64_t>(room) || valueOut == 0)
        return kDbNotAvailable;
    std::memcpy(reinterpret_cast<void *>(valueOut), d.value.data(), size);
    return kDbOk;
}

} // namespace dbx
