// AlterTable of the DBXBASE driver: a new field list for an open table.
//
// A new field takes its values from the old field of the same name, else from
// the old field its column names (a renamed field) when no new field has
// that old field's name. Values keep their type or convert between text and
// number; other changes of type leave the field blank. Records keep their
// numbers and deleted flags; memos are copied into a fresh memo file.
//
// The new table is built completely in companions beside the table (".AL$"
// and ".AM$"), made durable, and only then copied over the table under the
// table lock; the companions are removed after the copy, so an interrupted
// copy leaves the complete new table behind in them. A failure before the
// copy removes them: they hold half a table.
#include <bit>
#include <charconv>
#include <cstring>

#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "records.h"

namespace dbx {

namespace {

constexpr size_t kCopyChunk = 256 * 1024;

// Copies a whole file over dest (from its start), then cuts dest there.
int32_t CopyOver(DiskFile &source, DiskFile &dest) {
    uint64_t size = 0;
    int32_t r = source.Size(&size);
    std::vector<uint8_t> chunk(kCopyChunk);
    for (uint64_t at = 0; r == kDbOk && at < size;) {
        size_t got = 0;
        if ((r = source.ReadAt(at, chunk.data(), chunk.size(), &got)) != kDbOk)
            break;
        if (got == 0)
            return kDbxIoFailed;
        r = dest.WriteAt(at, chunk.data(), got);
        at += got;
    }
    if (r == kDbOk)
        r = dest.Truncate(size);
    if (r == kDbOk)
        r = dest.Flush();
    return r;
}

// The value of old field o of oldBuf as a value of new field d, appended to
// the new buffer; false leaves it absent.
bool Convert(const FieldDescriptor &o, const uint8_t *v, const DbfField &oldField, const FieldDescriptor &d,
             std::vector<uint8_t> *value) {
    if (o.type == d.type) {
        uint32_t size = d.type == kFieldText ? static_cast<uint32_t>(std::strlen(reinterpret_cast<const char *>(v))) + 1
                        : d.type == kFieldNumber ? 8
                        : d.type == kFieldBool   ? 2
                                                 : 4;
        value->assign(v, v + size);
        if (d.type == kFieldText && value->size() > static_cast<size_t>(d.width) + 1) {
            value->resize(static_cast<size_t>(d.width) + 1);
            value->back() = 0; // a shorter text field keeps the start of the text
        }
        return true;
    }
    if (o.type == kFieldNumber && d.type == kFieldText) {
        char text[64];
        auto r =
            std::to_chars(text, text + sizeof text, kst::LoadLEDouble(v), std::chars_format::fixed, oldField.decimals);
        size_t len = static_cast<size_t>(r.ptr - text);
        if (r.ec != std::errc() || len > static_cast<size_t>(d.width))
            return false;
        value->assign(text, text + len);
        value->push_back(0);
        return true;
    }
    if (o.type == kFieldText && d.type == kFieldNumber) {
        const char *t = reinterpret_cast<const char *>(v);
        while (*t == ' ')
            ++t;
        const char *end = t + std::strlen(t);
        while (end > t && end[-1] == ' ')
            --end;
        double n = 0;
        auto r = std::from_chars(t, end, n, std::chars_format::fixed);
        if (r.ec != std::errc() || r.ptr != end || t == end)
            return false;
        value->resize(8);
        kst::StoreLE64(value->data(), std::bit_cast<uint64_t>(n));
        return true;
    }
    return false;
}

struct Companions {
    std::string dbf, dbt;
    ~Companions() {
        if (!dbf.empty())
            DeleteFileA(dbf.c_str());
        if (!dbt.empty())
            DeleteFileA(dbt.c_str());
    }
};

} // namespace

int32_t AlterTable(TableHandle **tablePtr, int32_t count, FieldDescriptor *descriptions) {
    if (tablePtr == nullptr || *tablePtr == nullptr || descriptions == nullptr)
        return kDbxBadField;
    TableHandle *table = *tablePtr;
    TableState &s = StateOf(table);
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    // The handle is made again from the altered files, and the new one
    // could not take over the batch's append lock without a moment in which
    // another program may take it: inside a declared batch the table keeps
    // its layout.
    if (s.batch.depth > 0)
        return kDbNotAvailable;
    DbfHeader h;
    int32_t r = BuildHeader(count, descriptions, s.header.language, &h);
    if (r != kDbOk)
        return r;
    bool anyMemo = false, anyBinary = false;
    for (const DbfField &f : h.fields) {
        anyMemo = anyMemo || IsMemoField(f.type);
        anyBinary = anyBinary || IsBinaryField(f.type);
    }
    const MemoForm oldForm = s.memo.IsOpen() ? s.header.memoForm() : MemoForm::None;
    const MemoForm form = !anyMemo                                   ? MemoForm::None
                          : anyBinary || oldForm == MemoForm::Dbase4 ? MemoForm::Dbase4
                                                                     : MemoForm::Dbase3;
    h.version = form == MemoForm::Dbase4   ? kVersionDbase4Memo
                : form == MemoForm::Dbase3 ? kVersionDbase3Memo
                                           : kVersionPlain;
    std::vector<FieldDescriptor> newFields;
    DescribeFields(h, &newFields);

    // Where each new field's values come from.
    std::vector<int32_t> source(h.fields.size(), -1);
    for (size_t i = 0; i < h.fields.size(); ++i) {
        for (size_t o = 0; o < s.header.fields.size(); ++o)
            if (SameName(s.header.fields[o].name, h.fields[i].name))
                source[i] = static_cast<int32_t>(o);
        const int32_t column = descriptions[i].column;
        if (source[i] < 0 && column >= 0 && static_cast<size_t>(column) < s.header.fields.size()) {
            bool claimed = false;
            for (const DbfField &f : h.fields)
                claimed = claimed || SameName(f.name, s.header.fields[column].name);
            if (!claimed)
                source[i] = column;
        }
    }

    if ((r = LockTable(s)) != kDbOk)
        return r;
    r = RefreshHeader(s);
    Companions temp;
    DiskFile newDbf;
    MemoFile newMemo;
    if (r == kDbOk) {
        temp.dbf = CompanionPath(s.path, "AL$");
        r = newDbf.Create(temp.dbf.c_str());
    }
    if (r == kDbOk && form != MemoForm::None) {
        temp.dbt = CompanionPath(s.path, "AM$");
        r = newMemo.Create(temp.dbt.c_str(), form, std::string());
    }
    h.recordCount = s.header.recordCount;
    std::vector<uint8_t> headerBytes;
    EncodeHeader(h, &headerBytes);
    if (r == kDbOk)
        r = newDbf.WriteAt(0, headerBytes.data(), headerBytes.size());

    // The records, one by one, through record buffers of both layouts.
    std::vector<uint8_t> oldRec(s.header.recordLength), newRec(h.recordLength);
    std::vector<uint8_t> oldBuf(RecordBufferSize(s.fields)), newBuf(RecordBufferSize(newFields));
    std::vector<uint8_t> value;
    const uint32_t newHead = BufferHeaderSize(static_cast<uint32_t>(newFields.size()));
    for (uint32_t number = 1; r == kDbOk && number <= s.header.recordCount; ++number) {
        if ((r = s.dbf.ReadExact(RecordOffset(s.header, number), oldRec.data(), oldRec.size())) != kDbOk)
            break;
        DecodeRecord(s.header, s.cp, s.fields, oldRec.data(), number, oldBuf.data());
        std::memset(newBuf.data(), 0, newHead);
        SetRecordBufferFieldCount(newBuf.data(), static_cast<uint16_t>(newFields.size()));
        uint32_t used = newHead;
        for (size_t i = 0; r == kDbOk && i < newFields.size(); ++i) {
            if (source[i] < 0)
                continue;
            const FieldDescriptor &o = s.fields[source[i]];
            const uint8_t *v = BufferValue(oldBuf.data(), static_cast<uint32_t>(source[i]));
            if (v == nullptr)
                continue;
            const bool memoKind = o.type == kFieldMemo || o.type == kFieldMemo2;
            if (memoKind && newFields[i].type == o.type) {
                std::string text;
                uint32_t block = 0;
                if (s.memoMissing || !s.memo.IsOpen())
                    r = kDbxNotFound;
                if (r == kDbOk)
                    r = s.memo.Read(kst::LoadLE32(v), &text);
                if (r == kDbOk && !text.empty())
                    r = newMemo.Write(text, &block);
                value.resize(4);
                kst::StoreLE32(value.data(), block);
            } else if (memoKind || !Convert(o, v, s.header.fields[source[i]], newFields[i], &value)) {
                continue;
            }
            SetRecordBufferSlot(newBuf.data(), static_cast<uint32_t>(i), used);
            std::memcpy(newBuf.data() + used, value.data(), value.size());
            used += static_cast<uint32_t>(value.size());
        }
        SetRecordBufferUsed(newBuf.data(), used);
        newRec[0] = oldRec[0];
        if (r == kDbOk)
            r = EncodeRecord(h, s.cp, newFields, newBuf.data(), newRec.data());
        if (r == kDbOk)
            r = newDbf.WriteAt(RecordOffset(h, number), newRec.data(), newRec.size());
    }
    if (r == kDbOk)
        r = newDbf.WriteAt(RecordOffset(h, h.recordCount + 1), &kEndOfFile, 1);
    if (r == kDbOk)
        r = newDbf.Flush();
    if (r == kDbOk && newMemo.IsOpen())
        r = newMemo.File().Flush();

    // The new table is complete: copy it over the old one. From here on a
    // failure leaves the companions as the only whole copy of the table.
    const bool copying = r == kDbOk;
    if (r == kDbOk)
        r = CopyOver(newDbf, s.dbf);
    if (r == kDbOk && form != MemoForm::None) {
        if (!s.memo.IsOpen()) {
            if (s.memoPath.empty())
                s.memoPath = CompanionPath(s.path, "DBT");
            r = s.memo.File().Create(s.memoPath.c_str());
        }
        if (r == kDbOk)
            r = CopyOver(newMemo.File(), s.memo.File());
    }
    UnlockRange(s, kLockBase, kLockTableLength);
    s.heldLocks.clear();
    if (r != kDbOk) {
        if (copying) { // kept: after a failed copy they hold the only whole copy
            temp.dbf.clear();
            temp.dbt.clear();
        }
        if (newDbf.IsOpen())
            newDbf.Close();
        return r;
    }
    newDbf.Close();
    newMemo.Close();

    // The handle is made again from the altered files; the library's two
    // words of the old head carry over.
    const std::string path = s.path;
    TableHandle *fresh = nullptr;
    if ((r = OpenDbf(path.c_str(), false, &fresh)) != kDbOk)
        return r;
    fresh->vectorIndex = table->vectorIndex;
    fresh->libraryInstance = table->libraryInstance;
    FreeTable(table);
    *tablePtr = fresh;
    return kDbOk;
}

} // namespace dbx
