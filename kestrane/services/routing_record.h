// The routing record's operations: its stored form (the "ROUTEINFO" stream
// and macro-step arguments), copying, freeing and the next-recipient rule.
//
// Stored form, all integers little-endian:
//   1. u32 size: 196 when a record follows, 0 for none (nothing follows);
//   2. the 196-byte image of the record: every scalar at its offset, every
//      pointer slot 1 for present and 0 for absent;
//   3. the recipient list, then the originator list, each when its present
//      flag, count and entries are all set: count × twelve u32 slots (present,
//      the four text flags, the 16-bit value, the six bytes), then each
//      entry's present texts (name, address, third, date);
//   4. the text list's count texts when present flag, count and array are set
//      (an absent one written empty);
//   5. the second recipient list, as in 3;
//   6. the stored text, when present;
//   7. when the attachment flag and count are set: count texts of each of the
//      path, text and name arrays that exists.
// A text is a u16 length and its bytes, no terminator. Readers keep the first
// 254 characters of a text and skip the rest, whatever its length; every
// count is bounded by the bytes that are left, so a damaged count is a clean
// error. The texts at offsets 36 and 40 are never stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zvsqry01/join.h"
#include "zvtmr11/routing_record.h"

struct IStream;
struct DocStream;

constexpr uint32_t kRoutingRecordImageSize = 196;
// A text read back keeps at most this many characters.
constexpr size_t kRoutingReadTextMax = 254;
// Copies cut list texts and entry texts to 511 characters, the three record
// texts and the attachment texts to 259.
constexpr size_t kRoutingCopyListTextMax = 511;
constexpr size_t kRoutingCopyTextMax = 259;
// Format versions of macro steps up to this one store the old form.
constexpr uint32_t kRoutingOldFormLastVersion = 0x800000ff;

enum : int32_t {
    kRoutingOk = 0,
    kRoutingReadFailed = -1,   // a read failed or the bytes ran out
    kRoutingWriteFailed = -2,  // a short or failing write
    kRoutingNoMemory = 1,      // out of memory while reading
    kRoutingRecordOverflow = 3 // the document stream's record is full
};

// The next-recipient rule: one after another and a recipient after the
// current one, or at the last one with return to the originator.
bool RoutingHasNextRecipient(const RoutingRecord &record);
// True when the join has document information whose routing record has a
// further recipient.
bool HasNextRoutingRecipient(AJoin *join);
// True when the join has document information and its record's route-blocked
// word is 0.
bool CanRouteDocument(AJoin *join);

// The stored form of record (null: no record) as bytes.
std::string EncodeRoutingRecord(const RoutingRecord *record);
// Size of the stored form (4 for no record); equal to what is written.
uint32_t RoutingRecordStoredSize(const RoutingRecord *record);
// Reads a stored form from data[0..size): *out null for a stored size of 0,
// else a new record (FreeRoutingRecord); *used the bytes taken. 0 or a status.
int32_t DecodeRoutingRecord(const uint8_t *data, size_t size, RoutingRecord **out, size_t *used);

// Writes the stored form through stream, or with a null stream into the
// current record of ds. 0 or a status.
int32_t WriteRoutingRecord(const RoutingRecord *record, IStream *stream, DocStream *ds);
// Reads a stored form from stream, or with a null stream from the current
// record of ds. 0 with *out null or a new record, else a status.
int32_t ReadRoutingRecord(RoutingRecord **out, IStream *stream, DocStream *ds);
// Reads the old stored form of macro steps from ds; same results.
int32_t ReadOldRoutingRecord(RoutingRecord **out, DocStream *ds);

// Deep copy of source into target with the cuts of a copy; nothing when
// either is null. Copying twice leaves nothing behind of the first.
void CopyRoutingRecord(RoutingRecord *target, const RoutingRecord *source);
// Empties every list, text and array and clears their counts and flags; the
// record's other values stay. Null does nothing.
void FreeRoutingRecordContents(RoutingRecord *record);
// Deletes a record made by a reader. Null does nothing.
void FreeRoutingRecord(RoutingRecord *record);
