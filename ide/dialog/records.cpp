// Pieces of the stored form (records.h).
#include "ide/dialog/records.h"

#include <algorithm>

#include "ide/dialog/storage.h"

namespace zsdo {

namespace {

constexpr uint32_t kWordBytes = 4;
constexpr uint32_t kUnitBytes = 2;
constexpr uint32_t kGuidBytes = 16;

uint32_t Left(const StorageObject *s) { return s->size() - s->position(); }

int32_t WriteBytes(StorageObject *s, const void *bytes, uint32_t n) {
    uint32_t written = 0;
    const int32_t status = s->write(bytes, n, &written);
    return status == kStorageOk && written == n ? kRecordOk : (status == kStorageOk ? kRecordNoMemory : status);
}

int32_t ReadBytes(StorageObject *s, void *bytes, uint32_t n) {
    if (Left(s) < n)
        return kRecordMalformed;
    uint32_t read = 0;
    s->read(bytes, n, &read);
    return read == n ? kRecordOk : kRecordMalformed;
}

} // namespace

int32_t writeWord(StorageObject *stream, uint32_t value) {
    const uint8_t b[kWordBytes] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                   static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return WriteBytes(stream, b, kWordBytes);
}

int32_t readWord(StorageObject *stream, uint32_t *value) {
    uint8_t b[kWordBytes];
    const int32_t status = ReadBytes(stream, b, kWordBytes);
    if (status == kRecordOk)
        *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
                 static_cast<uint32_t>(b[3]) << 24;
    return status;
}

int32_t writeGuid(StorageObject *stream, const ZsClassId &g) {
    uint8_t b[kGuidBytes] = {static_cast<uint8_t>(g.data1),       static_cast<uint8_t>(g.data1 >> 8),
                             static_cast<uint8_t>(g.data1 >> 16), static_cast<uint8_t>(g.data1 >> 24),
                             static_cast<uint8_t>(g.data2),       static_cast<uint8_t>(g.data2 >> 8),
                             static_cast<uint8_t>(g.data3),       static_cast<uint8_t>(g.data3 >> 8)};
    for (size_t i = 0; i < 8; ++i)
        b[8 + i] = g.data4[i];
    return WriteBytes(stream, b, kGuidBytes);
}

int32_t readGuid(StorageObject *stream, ZsClassId *g) {
    uint8_t b[kGuidBytes];
    const int32_t status = ReadBytes(stream, b, kGuidBytes);
    if (status != kRecordOk)
        return status;
    g->data1 = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    g->data2 = static_cast<uint16_t>(b[4] | b[5] << 8);
    g->data3 = static_cast<uint16_t>(b[6] | b[7] << 8);
    for (size_t i = 0; i < 8; ++i)
        g->data4[i] = b[8 + i];
    return kRecordOk;
}

int32_t writeWideName(StorageObject *stream, const std::u16string &name) {
    const uint32_t units = static_cast<uint32_t>(name.size()) + 1;
    int32_t status = writeWord(stream, units);
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(units) * kUnitBytes);
    for (char16_t u : name) {
        bytes.push_back(static_cast<uint8_t>(u));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    if (status == kRecordOk)
        status = WriteBytes(stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return status;
}

int32_t readWideName(StorageObject *stream, std::u16string *name) {
    name->clear();
    uint32_t units = 0;
    int32_t status = readWord(stream, &units);
    if (status != kRecordOk)
        return status;
    if (static_cast<uint64_t>(units) * kUnitBytes > Left(stream))
        return kRecordMalformed;
    std::vector<uint8_t> bytes(static_cast<size_t>(units) * kUnitBytes);
    status = ReadBytes(stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (status != kRecordOk)
        return status;
    // The name ends at its first terminator (or with its count).
    for (size_t i = 0; i < units; ++i) {
        const auto u = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (!u)
            break;
        *name += u;
    }
    return kRecordOk;
}

int32_t writeItemHeader(StorageObject *stream, uint32_t id, const std::u16string &name, const ZsClassId &guid) {
    int32_t status = writeWord(stream, id);
    if (status == kRecordOk)
        status = writeWideName(stream, name);
    if (status == kRecordOk)
        status = writeGuid(stream, guid);
    return status;
}

int32_t readItemHeader(StorageObject *stream, uint32_t *id, std::u16string *name, ZsClassId *guid) {
    int32_t status = readWord(stream, id);
    if (status == kRecordOk)
        status = readWideName(stream, name);
    if (status == kRecordOk)
        status = readGuid(stream, guid);
    return status;
}

void ReferenceSet::add(uint32_t value) {
    if (!value || contains(value))
        return;
    for (uint32_t &slot : slots_) {
        if (!slot) {
            slot = value;
            ++count_;
            return;
        }
    }
    const size_t at = slots_.size();
    slots_.resize(at + kGrowth, 0);
    slots_[at] = value;
    ++count_;
}

void ReferenceSet::remove(uint32_t value) {
    for (uint32_t &slot : slots_) {
        if (value && slot == value) {
            slot = 0;
            --count_;
            return;
        }
    }
}

void ReferenceSet::clear() {
    std::fill(slots_.begin(), slots_.end(), 0u);
    count_ = 0;
}

bool ReferenceSet::contains(uint32_t value) const {
    return std::find(slots_.begin(), slots_.end(), value) != slots_.end();
}

int32_t ReferenceSet::write(StorageObject *stream) const {
    int32_t status = writeWord(stream, static_cast<uint32_t>(count_));
    for (uint32_t slot : slots_) {
        if (status != kRecordOk)
            break;
        if (slot)
            status = writeWord(stream, slot);
    }
    return status;
}

int32_t ReferenceSet::read(StorageObject *stream) {
    clear();
    uint32_t n = 0;
    int32_t status = readWord(stream, &n);
    if (status != kRecordOk)
        return status;
    if (static_cast<uint64_t>(n) * kWordBytes > Left(stream))
        return kRecordMalformed;
    if (slots_.size() < n)
        slots_.resize(n, 0);
    for (uint32_t i = 0; i < n && status == kRecordOk; ++i) {
        status = readWord(stream, &slots_[i]);
        if (status == kRecordOk && slots_[i])
            ++count_;
    }
    return status;
}

} // namespace zsdo
