// Helpers shared by the structure sources.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zvsqry01/host.h"
#include "zvsqry01/join.h"

namespace structure {

// The first table of the stored file that table uses (the high byte of its
// alias word names it), or table itself.
TableID StoredFileRoot(AJoin *join, TableID table);
// table and every table using the same stored file, in table order (a
// pseudo-table alone).
std::vector<TableID> TablesSharingFile(AJoin *join, TableID table);
// Releases one option record of an entry through the owner's releaser
// (which: 0 default value, 1 validation, 2 summary) and clears the slot.
void ReleaseOneOption(void **slot, int which);
// Frees everything an entry holds and blanks it (its number stays taken).
void BlankEntry(AFieldEntry &e);
// The open table's field list gives every named entry of the join's table
// id its driver part again, by name (entries it lacks are blanked); keys
// made for the old field numbers go and the record buffers are made again.
// false when the driver or memory fails.
bool RebindEntries(AJoin *join, TableID id);
// Reports a failure through the hook (nothing when it is empty).
void ReportFailure(AJoin *join, int32_t status, const char *name);

// The progress gauge of a long copy (the host's progress services).
struct Gauge {
    const HostServices &h;
    bool on = false;
    explicit Gauge(const HostServices &services) : h(services) {}
    void Begin(int32_t range);
    // true when the user cancelled.
    bool Step(int32_t n);
    ~Gauge();
};

// What a transfer changed in its target, so that a transfer failing or
// cancelled part-way can be taken back: the record IDs it added (idSize
// bytes each) and the record buffers of the records it modified as they
// were read before the change, in the order of the changes.
struct TransferJournal {
    uint32_t idSize = 0;
    std::vector<uint8_t> added;
    std::vector<std::vector<uint8_t>> before;
};
// Takes back what the journal holds, last change first: added records are
// deleted, modified ones written back as they were. Every step is tried;
// the first failure's status, or 0.
int32_t UndoTransfer(TableHandle *dst, const TransferJournal &journal);

// Values of the source that the target could not take (a text that reads
// as no date, time, number or true/false value, or another pair of types
// with no conversion) and that the transfer therefore left blank: how
// many, and the first one's source record (1-based, in reading order),
// target field (index into dst's fields) and text (empty when the source
// was no text). stopAtFirst, when set, is asked at the first one; true
// stops the transfer with kDbDeclined.
struct ConversionReport {
    int32_t count = 0;
    int32_t firstRecord = 0;
    int32_t firstField = -1;
    std::string firstText;
    std::function<bool(const ConversionReport &)> stopAtFirst;
};

// Copies every record of src into dst: map gives for each field of dst
// (in its driver's order) the index of the source field it takes its
// value from, or -1. Values convert between text and number, text becomes
// a date, time, true/false value or memo text when it reads as one, and
// those become text; other type differences leave the field blank (and
// count in report when given). Memos are read and written through the
// drivers. One gauge step per record; kDbDeclined when cancelled.
// ids: only these records of src (record IDs one after another), in
// that order. journal: what was added is recorded there.
int32_t TransferRecords(TableHandle *src, TableHandle *dst, const std::vector<int32_t> &map, Gauge &gauge,
                        const std::vector<uint8_t> *ids = nullptr, TransferJournal *journal = nullptr,
                        ConversionReport *report = nullptr);
// The update import: each record of src is matched on the key fields of
// dst (keys: dst field indexes, each mapped) against the records dst held
// before the import; every record it matches takes its mapped values (the
// other fields stay). A source record with a blank key field, or matching
// nothing, is skipped, or added with addRest. Counts and the journal when
// given.
struct TransferCounts {
    int32_t updated = 0;
    int32_t added = 0;
};
int32_t UpdateRecords(TableHandle *src, TableHandle *dst, const std::vector<int32_t> &map,
                      const std::vector<int32_t> &keys, bool addRest, Gauge &gauge, TransferCounts *counts,
                      TransferJournal *journal = nullptr, ConversionReport *report = nullptr);

} // namespace structure
