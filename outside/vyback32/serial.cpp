// Serialised records: a record's values as bytes and back, each value
// checked against its field when read.
#include <cstring>
#include <vector>

#include "outside/vyback32/store.h"
#include "platform/base/byteio.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint8_t kMagic[4] = {'K', 'R', 'S', '1'};
constexpr size_t kIdSize = 8;
constexpr size_t kHeaderSize = sizeof kMagic + kIdSize + 2;
constexpr size_t kValueHead = 2 + 4;

} // namespace

using namespace vyback;

int32_t RsSerializeRecord(MEMREC *record, void *buffer, uint32_t size) {
    if (!record || record == RS_FAILED_RECORD)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), -1;
    size_t need = kHeaderSize;
    for (const auto &[field, value] : record->values)
        need += kValueHead + value.size();
    if (need > INT32_MAX)
        return PlReportError(PL_ERROR_TOO_LONG, size), -1;
    if (!buffer)
        return static_cast<int32_t>(need);
    if (need > size)
        return PlReportError(PL_ERROR_TOO_LONG, size), -1;
    auto *out = static_cast<uint8_t *>(buffer);
    memcpy(out, kMagic, sizeof kMagic);
    memcpy(out + sizeof kMagic, record->idBytes.data(), kIdSize);
    kst::StoreLE16(out + sizeof kMagic + kIdSize, static_cast<uint16_t>(record->values.size()));
    size_t at = kHeaderSize;
    for (const auto &[field, value] : record->values) {
        kst::StoreLE16(out + at, static_cast<uint16_t>(field));
        kst::StoreLE32(out + at + 2, static_cast<uint32_t>(value.size()));
        if (!value.empty())
            memcpy(out + at + kValueHead, value.data(), value.size());
        at += kValueHead + value.size();
    }
    return static_cast<int32_t>(need);
}

MEMREC *RsDeserializeRecord(MEMTABLE *table, const void *bytes, uint32_t size) {
    if (!table || (!bytes && size))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), nullptr;
    const auto *in = static_cast<const uint8_t *>(bytes);
    if (size < kHeaderSize || memcmp(in, kMagic, sizeof kMagic) != 0)
        return PlReportError(RS_ERROR_BAD_VALUE), nullptr;
    uint32_t count = kst::LoadLE16(in + sizeof kMagic + kIdSize);
    std::map<uint32_t, std::vector<uint8_t>> values;
    size_t at = kHeaderSize;
    uint32_t last = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < kValueHead)
            return PlReportError(RS_ERROR_BAD_VALUE), nullptr;
        uint32_t field = kst::LoadLE16(in + at), n = kst::LoadLE32(in + at + 2);
        at += kValueHead;
        auto def = table->fields.find(field);
        if (field <= last || def == table->fields.end() || n == 0 || n > size - at ||
            !ValueFits(def->second.type, in + at, n))
            return PlReportError(RS_ERROR_BAD_VALUE), nullptr;
        values[field].assign(in + at, in + at + n);
        at += n;
        last = field;
    }
    if (at != size)
        return PlReportError(RS_ERROR_BAD_VALUE), nullptr;
    MEMREC *r = RsNewRecord(table);
    if (r && r != RS_FAILED_RECORD) {
        r->values = std::move(values);
        r->changed = true;
    }
    return r;
}
