// Memo entries of the DBXBASE driver (see dbxbase.h).
#include <cstring>
#include <string_view>

#include "carried_text.h"
#include "platform/base/byteio.h"
#include "records.h"

namespace dbx {

namespace {

// The block number the record's memo field holds (0 when none).
int32_t FieldReference(TableState &s, const void *recordId, int32_t field, uint32_t *block) {
    *block = 0;
    if (recordId == nullptr || field < 0 || static_cast<size_t>(field) >= s.header.fields.size() ||
        !IsMemoField(s.header.fields[field].type))
        return kDbxBadField;
    uint32_t number = kst::LoadLE32(static_cast<const uint8_t *>(recordId));
    if (number < 1 || number > s.header.recordCount) {
        int32_t r = RefreshHeader(s);
        if (r != kDbOk)
            return r;
        if (number < 1 || number > s.header.recordCount)
            return kDbxNoRecord;
    }
    std::vector<uint8_t> rec(s.header.recordLength);
    uint64_t at = RecordOffset(s.header, number);
    int32_t r = s.dbf.ReadExact(at, rec.data(), rec.size());
    if (r != kDbOk)
        return r;
    std::vector<uint8_t> buffer(RecordBufferSize(s.fields));
    DecodeRecord(s.header, s.cp, s.fields, rec.data(), number, buffer.data());
    const uint8_t *v = BufferValue(buffer.data(), static_cast<uint32_t>(field));
    *block = v ? kst::LoadLE32(v) : 0;
    return kDbOk;
}

// Whether field is a binary memo field, whose bytes are kept as they stand.
bool IsBinary(const TableState &s, int32_t field) {
    return field >= 0 && static_cast<size_t>(field) < s.header.fields.size() &&
           IsBinaryField(s.header.fields[field].type);
}

} // namespace

int32_t ReadMemo(TableHandle *table, const void *recordId, int32_t field, uint32_t *reference, uint32_t *room,
                 void *block, uint32_t *length, uint32_t *info) {
    TableState &s = StateOf(table);
    if (info)
        *info = 0;
    if (length)
        *length = 0;
    uint32_t ref = reference ? *reference : 0;
    int32_t r = kDbOk;
    if (ref == 0 && recordId != nullptr && (r = FieldReference(s, recordId, field, &ref)) != kDbOk)
        return r;
    if (ref == 0)
        return kDbOk; // no memo: an empty text
    if (s.memoMissing || !s.memo.IsOpen())
        return kDbxNotFound;
    std::string stored;
    if ((r = s.memo.Read(ref, &stored)) != kDbOk)
        return r;
    if (IsBinary(s, field)) {
        // Bytes as they stand: no code page applies.
        if (length)
            *length = static_cast<uint32_t>(stored.size());
        if (block != nullptr && room != nullptr)
            std::memcpy(block, stored.data(), stored.size() < *room ? stored.size() : *room);
        return kDbOk;
    }
    std::string text(stored.size(), '\0');
    for (size_t k = 0; k < stored.size(); ++k)
        text[k] = static_cast<char>(s.cp.toAnsi[static_cast<uint8_t>(stored[k])]);
    NoteRead(s.cp, {FieldValue{"", 'M', text, reinterpret_cast<const uint8_t *>(stored.data())}});
    if (length)
        *length = static_cast<uint32_t>(text.size());
    if (block != nullptr && room != nullptr)
        std::memcpy(block, text.data(), text.size() < *room ? text.size() : *room);
    return kDbOk;
}

int32_t WriteMemo(TableHandle *table, const void *, int32_t field, uint32_t *reference, const void *data,
                  uint32_t length) {
    TableState &s = StateOf(table);
    if (reference == nullptr || (data == nullptr && length != 0))
        return kDbxBadField;
    if (field >= 0 &&
        (static_cast<size_t>(field) >= s.header.fields.size() || !IsMemoField(s.header.fields[field].type)))
        return kDbxBadField;
    if (length == 0) {
        *reference = 0; // an empty memo is no memo
        return kDbOk;
    }
    if (s.memoMissing || !s.memo.IsOpen())
        return kDbxNotFound;
    // The memo the reference names now: text that reads as it does stays
    // as it is stored, and its characters 1252 only shows are kept.
    std::string old;
    if (*reference != 0 && s.memo.Read(*reference, &old) != kDbOk)
        old.clear();
    if (IsBinary(s, field)) {
        const std::string_view bytes(static_cast<const char *>(data), length);
        if (*reference != 0 && old == bytes)
            return kDbOk; // unchanged: the same reference
        uint32_t block = 0;
        int32_t r = s.memo.Write(std::string(bytes), &block);
        if (r == kDbOk)
            *reference = block;
        return r;
    }
    const auto *bytes = static_cast<const uint8_t *>(data);
    if (*reference != 0 && old.size() == length) {
        size_t k = 0;
        while (k < length && s.cp.toAnsi[static_cast<uint8_t>(old[k])] == bytes[k])
            ++k;
        if (k == length)
            return kDbOk; // unchanged: the same reference
    }
    std::string text(length, '\0');
    int32_t r = kDbOk;
    // A memo read earlier (the copy of a record's memo) keeps its stored bytes.
    if (!FindCopiedText(s.cp, "", std::string_view(static_cast<const char *>(data), length), {},
                        reinterpret_cast<uint8_t *>(text.data())))
        r = EncodeText(s.cp, bytes, length, reinterpret_cast<const uint8_t *>(old.data()), old.size(),
                       reinterpret_cast<uint8_t *>(text.data()));
    if (r != kDbOk)
        return r;
    // Always a new block: the record goes on naming the old memo until the
    // record itself is written with the new reference.
    uint32_t block = 0;
    r = s.memo.Write(text, &block);
    if (r == kDbOk)
        *reference = block;
    return r;
}

} // namespace dbx
