// Moving records from one driver table into another: the record transfer
// of table copies, exports and imports.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "zvsqry01/join_support.h"
#include "kestrane/dbcore/structure/structure_internal.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"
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
// Characters of a date, time or true/false value written as text into a
// field without a width of its own.
constexpr int32_t kTextOfValueRoom = 32;

// Memo text as the target takes it: its own reference when it stores
// memos apart (XWriteMemo), else a movable block with the text (freed by
// the caller after the insert). An empty text leaves reference 0.
int32_t StoreMemoText(TableHandle *dst, int32_t dstField, const char *text, uint32_t length,
                      std::vector<uint8_t> *value, HGLOBAL *block) {
    value->assign(4, 0);
    if (length == 0)
        return 0;
    uint32_t out = 0;
    const int32_t rc = XWriteMemo(dst, nullptr, dstField, &out, text, length);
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
    std::memcpy(p, text, length);
    p[length] = 0;
    GlobalUnlock(h);
    *block = h;
    kst::StoreLE32(value->data(), h.Value());
    return 0;
}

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
    return StoreMemoText(dst, dstField, text.data(), length, value, block);
}

// The text between its leading and trailing blanks.
std::string Trimmed(const char *text) {
    std::string t(text);
    const size_t first = t.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return t.substr(first, t.find_last_not_of(" \t") - first + 1);
}

bool SameLetters(const std::string &a, const char *b) { return b && *b && lstrcmpiA(a.c_str(), b) == 0; }

// A true/false text as the files of other programs write it: T/F, Y/N,
// Yes/No, True/False, 1/0 and the words the locale gives the expression
// library, in any case. false for any other text.
bool ParseTruth(const std::string &text, uint16_t *value) {
    static const char *const kTrue[] = {"T", "Y", "Yes", "True", "1"};
    static const char *const kFalse[] = {"F", "N", "No", "False", "0"};
    ExprBoolTexts words{};
    const bool localWords = exprGetValue(1, &words) == 0;
    for (const char *w : kTrue)
        if (SameLetters(text, w)) {
            *value = 1;
            return true;
        }
    for (const char *w : kFalse)
        if (SameLetters(text, w)) {
            *value = 0;
            return true;
        }
    if (localWords && SameLetters(text, words.trueText)) {
        *value = 1;
        return true;
    }
    if (localWords && SameLetters(text, words.falseText)) {
        *value = 0;
        return true;
    }
    return false;
}

// A date or time text in the user's order (the expression library's
// locale); false when the text holds no digit or is no valid value.
bool ParseDateOrTime(const std::string &text, int32_t type, uint32_t *value) {
    if (text.find_first_of("0123456789") == std::string::npos)
        return false;
    std::vector<char> work(text.begin(), text.end());
    work.push_back(0);
    int32_t error = 0;
    *value = type == kFieldDate ? atodate(work.data(), &error) : atotime(work.data(), &error);
    return error == 0;
}

// A value of field s as a value of field d (same type: as it is; text and
// number convert, text becomes a date, time or true/false value when it
// reads as one, and those become text). false leaves the field blank.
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
    if (s.type == kFieldText && (d.type == kFieldDate || d.type == kFieldTime)) {
        uint32_t n = 0;
        if (!ParseDateOrTime(Trimmed(reinterpret_cast<const char *>(v)), d.type, &n))
            return false;
        out->resize(4);
        kst::StoreLE32(out->data(), n);
        return true;
    }
    if (s.type == kFieldText && d.type == kFieldBool) {
        uint16_t b = 0;
        if (!ParseTruth(Trimmed(reinterpret_cast<const char *>(v)), &b))
            return false;
        out->resize(2);
        kst::StoreLE16(out->data(), b);
        return true;
    }
    if ((s.type == kFieldDate || s.type == kFieldTime || s.type == kFieldBool) && d.type == kFieldText) {
        const ValueDesc from{static_cast<int32_t>(s.type), 0, 0};
        const ValueDesc to{kFieldText, d.width > 0 ? d.width : kTextOfValueRoom, 0};
        std::vector<char> text(static_cast<size_t>(to.size) + 1, 0);
        int32_t error = 0;
        ConvertVal(&from, 0, v, &to, &error, text.data());
        if (error != 0)
            return false;
        out->assign(text.begin(), text.begin() + static_cast<ptrdiff_t>(std::strlen(text.data()) + 1));
        return true;
    }
    return false;
}

// A value present in the source but blank in the target: a text of blanks
// only stands for no value, anything else was lost.
bool LostValue(const FieldDescriptor &s, const uint8_t *v) {
    return s.type != kFieldText || !Trimmed(reinterpret_cast<const char *>(v)).empty();
}

} // namespace

namespace {

// What a transfer knows of its two tables.
struct TransferTables {
    TableHandle *src = nullptr, *dst = nullptr;
    std::vector<FieldDescriptor> from, to;
    uint32_t srcId = 0, srcSize = 0, srcHead = 0, dstId = 0, dstSize = 0, dstHead = 0;
};

int32_t Describe(TableHandle *table, std::vector<FieldDescriptor> *fields, uint32_t *idSize, uint32_t *size,
                 uint32_t *head) {
    int32_t count = 0;
    FieldDescriptor *list = nullptr;
    int32_t rc = XFieldList(table, &count, &list);
    if (rc == 0 && (count <= 0 || count > 0xFFFF || !list))
        rc = kDbNotAvailable;
    if (rc == 0)
        rc = XRecIdSize(table, idSize);
    if (rc == 0)
        rc = XRecordSize(table, size);
    if (rc != 0)
        return rc;
    fields->assign(list, list + count);
    *head = RecordBufferHeaderSize(static_cast<uint32_t>(count), *idSize);
    *size = std::max(*size, *head);
    return 0;
}

int32_t Prepare(TableHandle *src, TableHandle *dst, const std::vector<int32_t> &map, TransferTables *t) {
    t->src = src;
    t->dst = dst;
    int32_t rc = Describe(src, &t->from, &t->srcId, &t->srcSize, &t->srcHead);
    if (rc == 0)
        rc = Describe(dst, &t->to, &t->dstId, &t->dstSize, &t->dstHead);
    if (rc == 0 && map.size() != t->to.size())
        rc = kDbNotAvailable;
    for (size_t i = 0; rc == 0 && i < map.size(); ++i)
        if (map[i] >= static_cast<int32_t>(t->from.size()))
            rc = kDbNotAvailable;
    return rc;
}

// Calls visit(record, record id) for every record of table, read in
// batches; stops at the first status visit answers.
template <class F>
int32_t WalkRecords(TableHandle *table, uint32_t fieldCount, uint32_t idSize, uint32_t size, uint32_t head, F visit) {
    std::vector<uint8_t> batch(static_cast<size_t>(size) * kBatchRecords);
    std::vector<uint8_t> lastId(idSize);
    bool first = true;
    int32_t rc = 0;
    while (rc == 0) {
        int32_t got = kBatchRecords;
        rc = first
                 ? XReadFirst(table, 0, &got, static_cast<uint32_t>(batch.size()), batch.data())
                 : XReadNext(table, 0, nullptr, lastId.data(), &got, static_cast<uint32_t>(batch.size()), batch.data());
        first = false;
        if (rc != 0 || got <= 0)
            break;
        size_t at = 0;
        for (int32_t r = 0; rc == 0 && r < got; ++r) {
            // Each record of the batch follows the previous one by its used size.
            if (at + head > batch.size())
                return kDbNotAvailable;
            uint8_t *rec = batch.data() + at;
            const uint32_t used = kst::LoadLE32(rec);
            if (used < head || at + used > batch.size())
                return kDbNotAvailable;
            if (idSize)
                std::memcpy(lastId.data(), RecordBufferRecordId(rec, fieldCount), idSize);
            rc = visit(rec, lastId.data());
            at += used;
        }
    }
    return rc == kDbNoMore ? 0 : rc;
}

// The mapped fields of record (a target record buffer) from the source
// record rec; memo blocks handed to the target are kept in blocks.
int32_t FillRecord(const TransferTables &t, const std::vector<int32_t> &map, const uint8_t *rec,
                   const uint8_t *recordId, std::vector<uint8_t> *record, std::vector<HGLOBAL> *blocks,
                   ConversionReport *report, int32_t row) {
    std::vector<uint8_t> value;
    for (size_t f = 0; f < map.size(); ++f) {
        if (map[f] < 0)
            continue;
        const FieldDescriptor &s = t.from[map[f]], &d = t.to[f];
        const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&s, rec));
        if (!v)
            continue;
        bool converted = true;
        if (s.type == kFieldMemo && d.type == kFieldMemo) {
            if (kst::LoadLE32(v) == 0)
                continue; // no memo
            HGLOBAL block{};
            const int32_t rc = TransferMemo(t.src, recordId, s.fieldIndex, t.dst, d.fieldIndex, &value, &block);
            if (block)
                blocks->push_back(block);
            if (rc != 0)
                return rc;
            if (kst::LoadLE32(value.data()) == 0)
                continue;
        } else if (s.type == kFieldText && d.type == kFieldMemo) {
            // A text cell (a delimited file's) becomes the memo's text.
            const char *text = reinterpret_cast<const char *>(v);
            HGLOBAL block{};
            const int32_t rc =
                StoreMemoText(t.dst, d.fieldIndex, text, static_cast<uint32_t>(std::strlen(text)), &value, &block);
            if (block)
                blocks->push_back(block);
            if (rc != 0)
                return rc;
            if (kst::LoadLE32(value.data()) == 0)
                continue;
        } else if (s.type == kFieldMemo || d.type == kFieldMemo) {
            if (s.type == kFieldMemo && kst::LoadLE32(v) == 0)
                continue; // no memo
            converted = false;
        } else if (!ConvertValue(s, v, d, &value)) {
            if (!LostValue(s, v))
                continue;
            converted = false;
        }
        if (!converted) {
            if (!report)
                continue;
            if (report->count++ == 0) {
                report->firstRecord = row;
                report->firstField = static_cast<int32_t>(f);
                report->firstText = s.type == kFieldText ? reinterpret_cast<const char *>(v) : "";
                if (report->stopAtFirst && report->stopAtFirst(*report))
                    return kDbDeclined;
            }
            continue;
        }
        uint32_t need = DataBuffSetValue(&d, record->data(), static_cast<uint32_t>(record->size()), value.data());
        if (need > 0) {
            record->resize(std::max<size_t>(need, record->size() * 2));
            DataBuffSetValue(&d, record->data(), static_cast<uint32_t>(record->size()), value.data());
        }
    }
    return 0;
}

// Adds the source record rec to the target (its new record ID to the
// journal when given).
int32_t InsertFrom(const TransferTables &t, const std::vector<int32_t> &map, const uint8_t *rec,
                   const uint8_t *recordId, std::vector<uint8_t> *record, TransferJournal *journal,
                   ConversionReport *report, int32_t row) {
    std::fill(record->begin(), record->end(), 0);
    DataBuffInit(static_cast<int32_t>(t.to.size()), t.dstId, record->data());
    std::vector<HGLOBAL> blocks;
    int32_t rc = FillRecord(t, map, rec, recordId, record, &blocks, report, row);
    if (rc == 0)
        rc = XInsertRecord(t.dst, record->data(), 0);
    if (rc == 0 && journal && t.dstId) {
        const uint8_t *id = RecordBufferRecordId(record->data(), static_cast<uint32_t>(t.to.size()));
        journal->idSize = t.dstId;
        journal->added.insert(journal->added.end(), id, id + t.dstId);
    }
    for (HGLOBAL b : blocks)
        GlobalFree(b);
    return rc;
}

// Calls visit(record, record id) for each record of ids (idSize bytes
// each), read one by one; a record gone meanwhile is passed over.
template <class F>
int32_t WalkListed(TableHandle *table, const std::vector<uint8_t> &ids, uint32_t idSize, uint32_t size, uint32_t head,
                   F visit) {
    if (idSize == 0)
        return kDbNotAvailable;
    std::vector<uint8_t> record(size);
    for (size_t at = 0; at + idSize <= ids.size(); at += idSize) {
        int32_t n = 1;
        const int32_t rc = XReadRecord(table, &n, ids.data() + at, size, record.data(), 0);
        if (rc == kDbNoMore || (rc == 0 && n != 1))
            continue;
        if (rc != 0)
            return rc;
        if (kst::LoadLE32(record.data()) < head)
            return kDbNotAvailable;
        if (const int32_t status = visit(record.data(), ids.data() + at))
            return status;
    }
    return 0;
}

int32_t Flush(TableHandle *dst, int32_t rc) {
    if (rc == 0) {
        const int32_t flushed = XFlush(dst, 0);
        if (flushed != 0 && flushed != kDbNotOffered)
            rc = flushed;
    }
    return rc;
}

// The stored bytes of a field's value; empty for a blank one.
std::vector<uint8_t> ValueBytes(const FieldDescriptor &d, const uint8_t *rec) {
    const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&d, rec));
    if (!v)
        return {};
    return std::vector<uint8_t>(v, v + DataBuffValueSz(&d, v));
}

} // namespace

int32_t TransferRecords(TableHandle *src, TableHandle *dst, const std::vector<int32_t> &map, Gauge &gauge,
                        const std::vector<uint8_t> *ids, TransferJournal *journal, ConversionReport *report) {
    TransferTables t;
    if (int32_t rc = Prepare(src, dst, map, &t))
        return rc;
    const int32_t insert = XBeginInsert(dst);
    if (insert != 0 && insert != kDbNotOffered)
        return insert;
    std::vector<uint8_t> record(t.dstSize + 64u * static_cast<uint32_t>(t.to.size()));
    int32_t moved = 0;
    auto each = [&](const uint8_t *rec, const uint8_t *id) {
        int32_t status = InsertFrom(t, map, rec, id, &record, journal, report, moved + 1);
        if (status == 0 && gauge.Step(++moved))
            status = kDbDeclined;
        return status;
    };
    int32_t rc =
        ids ? WalkListed(src, *ids, t.srcId, t.srcSize + 64u * static_cast<uint32_t>(t.from.size()), t.srcHead, each)
            : WalkRecords(src, static_cast<uint32_t>(t.from.size()), t.srcId, t.srcSize, t.srcHead, each);
    if (insert == 0) {
        const int32_t end = XEndInsert(dst);
        if (rc == 0 && end != 0 && end != kDbNotOffered)
            rc = end;
    }
    return Flush(dst, rc);
}

int32_t UpdateRecords(TableHandle *src, TableHandle *dst, const std::vector<int32_t> &map,
                      const std::vector<int32_t> &keys, bool addRest, Gauge &gauge, TransferCounts *counts,
                      TransferJournal *journal, ConversionReport *report) {
    TransferTables t;
    if (int32_t rc = Prepare(src, dst, map, &t))
        return rc;
    if (keys.empty())
        return kDbNotAvailable;
    for (int32_t k : keys)
        if (k < 0 || k >= static_cast<int32_t>(map.size()) || map[k] < 0)
            return kDbNotAvailable;
    // The target's records by their key values, read once before any is
    // changed (so a record updated or added here is never matched again).
    struct Keyed {
        std::vector<uint8_t> id;
        std::vector<std::vector<uint8_t>> key;
    };
    std::vector<Keyed> targets;
    int32_t rc = WalkRecords(dst, static_cast<uint32_t>(t.to.size()), t.dstId, t.dstSize, t.dstHead,
                             [&](const uint8_t *rec, const uint8_t *id) {
                                 Keyed k{std::vector<uint8_t>(id, id + t.dstId), {}};
                                 for (int32_t f : keys)
                                     k.key.push_back(ValueBytes(t.to[f], rec));
                                 targets.push_back(std::move(k));
                                 return 0;
                             });
    if (rc != 0)
        return rc;
    std::vector<uint8_t> record(t.dstSize + 64u * static_cast<uint32_t>(t.to.size()));
    int32_t seen = 0;
    rc = WalkRecords(
        src, static_cast<uint32_t>(t.from.size()), t.srcId, t.srcSize, t.srcHead,
        [&](const uint8_t *rec, const uint8_t *id) {
            // The source's key values as the target stores them;
            // a blank key field matches nothing.
            std::vector<std::vector<uint8_t>> key;
            bool blank = false;
            for (int32_t f : keys) {
                const FieldDescriptor &s = t.from[map[f]];
                const auto *v = static_cast<const uint8_t *>(DataBuffGetValuePtr(&s, rec));
                std::vector<uint8_t> value;
                blank = blank || !v || !ConvertValue(s, v, t.to[f], &value);
                key.push_back(std::move(value));
            }
            int32_t status = 0;
            bool matched = false;
            for (const Keyed &target : targets) {
                if (blank || status != 0 || target.key != key)
                    continue;
                matched = true;
                int32_t n = 1;
                status =
                    XReadRecord(t.dst, &n, target.id.data(), static_cast<uint32_t>(record.size()), record.data(), 1);
                if (status == 0 && n != 1)
                    status = kDbNotAvailable;
                if (status == 0 && journal) {
                    const size_t used = std::min<size_t>(kst::LoadLE32(record.data()), record.size());
                    journal->before.emplace_back(record.begin(), record.begin() + static_cast<ptrdiff_t>(used));
                }
                std::vector<HGLOBAL> blocks;
                if (status == 0)
                    status = FillRecord(t, map, rec, id, &record, &blocks, report, seen + 1);
                if (status == 0)
                    status = XModifyRecord(t.dst, record.data(), 0);
                XUnlockRecord(t.dst);
                for (HGLOBAL b : blocks)
                    GlobalFree(b);
                if (status == 0 && counts)
                    ++counts->updated;
            }
            if (status == 0 && !matched && addRest) {
                status = InsertFrom(t, map, rec, id, &record, journal, report, seen + 1);
                if (status == 0 && counts)
                    ++counts->added;
            }
            if (status == 0 && gauge.Step(++seen))
                status = kDbDeclined;
            return status;
        });
    return Flush(dst, rc);
}

int32_t UndoTransfer(TableHandle *dst, const TransferJournal &journal) {
    int32_t first = 0;
    auto keep = [&first](int32_t rc) {
        if (first == 0 && rc != 0)
            first = rc;
    };
    // Records added last go first; one at a time, so that one the driver
    // never wrote (a batch that failed as a whole) stops none of the others.
    const size_t idSize = journal.idSize;
    for (size_t at = idSize ? journal.added.size() / idSize : 0; at-- > 0;)
        keep(XDeleteRecord(dst, 1, journal.added.data() + at * idSize));
    // A record modified twice is written back twice, the older form last.
    for (size_t i = journal.before.size(); i-- > 0;) {
        std::vector<uint8_t> record = journal.before[i];
        keep(XModifyRecord(dst, record.data(), 0));
        XUnlockRecord(dst);
    }
    return Flush(dst, first);
}

} // namespace structure
