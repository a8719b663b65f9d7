// Sequences of the DBXBASE driver: serial numbers per field, kept in the
// table's ".KSQ" companion so that every program using the table draws from
// the same sequence.
//
// ".KSQ" layout: "KSQ1", then 24-byte entries: field number + 1 (0 = free
// entry), next value, upper limit, lower limit, increment, flag; all 32-bit.
// A sequence's identifier is its field number + 1. Drawing a value takes the
// lock of the companion, so two programs never draw the same value.
#include <cstring>

#include "zvsqry01/services.h"
#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "records.h"

namespace dbx {

namespace {

constexpr char kMagic[4] = {'K', 'S', 'Q', '1'};
constexpr size_t kEntrySize = 24;
constexpr size_t kMaxEntries = kMaxFields;
constexpr uint32_t kSequenceLock = 0x7FFFFFF0u;
constexpr int32_t kUsedUp = 0x40000000; // flag bit: the last value was given out

struct Sequence {
    uint32_t id = 0;
    int32_t next = 1, upper = 0x7FFFFFFF, lower = 1, increment = 1, flag = 0;
};

// The companion, opened (and created when create is set) and locked.
class SequenceFile {
  public:
    ~SequenceFile() {
        if (locked_)
            fulock(file_.Handle(), kSequenceLock, 1);
    }
    int32_t Open(const TableState &s, bool create) {
        const std::string path = CompanionPath(s.path, "KSQ");
        int32_t r = file_.Open(path.c_str(), s.dbf.ReadOnly());
        if (r == kDbxNotFound && create && !s.dbf.ReadOnly()) {
            if ((r = file_.Create(path.c_str())) == kDbOk)
                r = file_.WriteAt(0, kMagic, 4);
        }
        if (r != kDbOk)
            return r;
        // Only a writer draws values; a reader of a read-only table takes no lock.
        if (!file_.ReadOnly()) {
            int32_t l = flock(file_.Handle(), kSequenceLock, 1);
            if (l != 0)
                return l == ERROR_LOCK_VIOLATION ? kDbBusy : kDbxLockFailed;
            locked_ = true;
        }
        uint64_t size = 0;
        uint8_t magic[4];
        if ((r = file_.Size(&size)) != kDbOk || (r = file_.ReadExact(0, magic, 4)) != kDbOk)
            return r;
        if (std::memcmp(magic, kMagic, 4) != 0 || (size - 4) % kEntrySize != 0 || (size - 4) / kEntrySize > kMaxEntries)
            return kDbxDamaged;
        count_ = static_cast<size_t>((size - 4) / kEntrySize);
        return kDbOk;
    }
    // Finds the entry of id; *slot receives its index, or a free one, or count.
    int32_t Find(uint32_t id, Sequence *seq, size_t *slot) {
        *slot = count_;
        for (size_t i = 0; i < count_; ++i) {
            uint8_t e[kEntrySize];
            int32_t r = file_.ReadExact(4 + i * kEntrySize, e, sizeof e);
            if (r != kDbOk)
                return r;
            uint32_t entryId = kst::LoadLE32(e);
            if (entryId == id) {
                *slot = i;
                seq->id = id;
                seq->next = static_cast<int32_t>(kst::LoadLE32(e + 4));
                seq->upper = static_cast<int32_t>(kst::LoadLE32(e + 8));
                seq->lower = static_cast<int32_t>(kst::LoadLE32(e + 12));
                seq->increment = static_cast<int32_t>(kst::LoadLE32(e + 16));
                seq->flag = static_cast<int32_t>(kst::LoadLE32(e + 20));
                return kDbOk;
            }
            if (entryId == 0 && *slot == count_)
                *slot = i;
        }
        return kDbxNoSequence;
    }
    int32_t Put(size_t slot, const Sequence &seq) {
        uint8_t e[kEntrySize];
        kst::StoreLE32(e, seq.id);
        kst::StoreLE32(e + 4, static_cast<uint32_t>(seq.next));
        kst::StoreLE32(e + 8, static_cast<uint32_t>(seq.upper));
        kst::StoreLE32(e + 12, static_cast<uint32_t>(seq.lower));
        kst::StoreLE32(e + 16, static_cast<uint32_t>(seq.increment));
        kst::StoreLE32(e + 20, static_cast<uint32_t>(seq.flag));
        return file_.WriteAt(4 + slot * kEntrySize, e, sizeof e);
    }

  private:
    DiskFile file_;
    size_t count_ = 0;
    bool locked_ = false;
};

int32_t *Out(DrvArg a) { return reinterpret_cast<int32_t *>(a); }

} // namespace

int32_t WriteSequence(TableHandle *table, DrvArg idOut, DrvArg field, DrvArg next, DrvArg upper, DrvArg lower,
                      DrvArg increment, DrvArg flag) {
    TableState &s = StateOf(table);
    if (field < 0 || static_cast<size_t>(field) >= s.header.fields.size() || increment == 0)
        return kDbxBadField;
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    SequenceFile f;
    int32_t r = f.Open(s, true);
    if (r != kDbOk)
        return r;
    Sequence seq;
    size_t slot = 0;
    r = f.Find(static_cast<uint32_t>(field) + 1, &seq, &slot);
    if (r != kDbOk && r != kDbxNoSequence)
        return r;
    if (slot >= kMaxEntries)
        return kDbxDamaged;
    seq.id = static_cast<uint32_t>(field) + 1;
    seq.next = static_cast<int32_t>(next), seq.upper = static_cast<int32_t>(upper);
    seq.lower = static_cast<int32_t>(lower), seq.increment = static_cast<int32_t>(increment);
    seq.flag = static_cast<int32_t>(flag) & ~kUsedUp;
    if ((r = f.Put(slot, seq)) != kDbOk)
        return r;
    if (Out(idOut))
        *Out(idOut) = static_cast<int32_t>(seq.id);
    return kDbOk;
}

int32_t ReadSequence(TableHandle *table, DrvArg id, DrvArg next, DrvArg upper, DrvArg lower, DrvArg increment,
                     DrvArg flag, DrvArg) {
    SequenceFile f;
    int32_t r = f.Open(StateOf(table), false);
    if (r == kDbxNotFound)
        return kDbxNoSequence;
    Sequence seq;
    size_t slot = 0;
    if (r != kDbOk || (r = f.Find(static_cast<uint32_t>(id), &seq, &slot)) != kDbOk)
        return r;
    const DrvArg outs[5] = {next, upper, lower, increment, flag};
    const int32_t values[5] = {seq.next, seq.upper, seq.lower, seq.increment, seq.flag};
    for (int i = 0; i < 5; ++i)
        if (Out(outs[i]))
            *Out(outs[i]) = values[i];
    return kDbOk;
}

int32_t GetSequence(TableHandle *table, DrvArg id, DrvArg value) {
    TableState &s = StateOf(table);
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    SequenceFile f;
    int32_t r = f.Open(s, false);
    if (r == kDbxNotFound)
        return kDbxNoSequence;
    Sequence seq;
    size_t slot = 0;
    if (r != kDbOk || (r = f.Find(static_cast<uint32_t>(id), &seq, &slot)) != kDbOk)
        return r;
    if ((seq.flag & kUsedUp) != 0 || seq.next > seq.upper || seq.next < seq.lower)
        return kDbxValueTooWide; // the sequence is used up
    const int32_t given = seq.next;
    int64_t following = static_cast<int64_t>(seq.next) + seq.increment;
    // Past either limit the sequence stays used up instead of wrapping around.
    if (following > seq.upper || following < seq.lower)
        seq.next = seq.increment > 0 ? seq.upper : seq.lower, seq.flag |= kUsedUp;
    else
        seq.next = static_cast<int32_t>(following);
    if ((r = f.Put(slot, seq)) != kDbOk)
        return r;
    if (Out(value))
        *Out(value) = given;
    return kDbOk;
}

int32_t DeleteSequence(TableHandle *table, DrvArg id) {
    TableState &s = StateOf(table);
    if (s.dbf.ReadOnly())
        return kDbNoAccess;
    SequenceFile f;
    int32_t r = f.Open(s, false);
    if (r == kDbxNotFound)
        return kDbxNoSequence;
    Sequence seq;
    size_t slot = 0;
    if (r != kDbOk || (r = f.Find(static_cast<uint32_t>(id), &seq, &slot)) != kDbOk)
        return r;
    seq.id = 0;
    return f.Put(slot, seq);
}

int32_t FieldSequence(TableHandle *table, DrvArg field, DrvArg idOut) {
    SequenceFile f;
    int32_t r = f.Open(StateOf(table), false);
    if (r == kDbxNotFound)
        return kDbxNoSequence;
    Sequence seq;
    size_t slot = 0;
    if (r != kDbOk || field < 0 || (r = f.Find(static_cast<uint32_t>(field) + 1, &seq, &slot)) != kDbOk)
        return r == kDbOk ? kDbxNoSequence : r;
    if (Out(idOut))
        *Out(idOut) = static_cast<int32_t>(seq.id);
    return kDbOk;
}

} // namespace dbx
