// The open work table of the DBWTAB driver and the driver's internal
// interface between its files (records, memos, indexes, cache layer).
//
// Data file ("ZZZ"): no header; stored records and free areas, the records
// doubly linked in insertion order. Every position is a byte offset below
// kPositionLimit (positions travel in 30 bits of the record ID), so the data
// file never grows past 1 GiB: a write that would is refused with
// kWtFileLimit. The memo file ("MMM") and the index file ("XXX") keep the same
// limit. Everything read back from these files is checked before use.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zvsqry01/btree.h"
#include "zvsqry01/cache.h"
#include "zvsqry01/types.h"
#include "zvsqry01/driver_vector.h"
#include "dbwtab.h"
#include "kstrexpr/key.h"
#include "ridindex.h"
#include "wtfile.h"

namespace wtab {

constexpr uint32_t kNone = 0x3FFFFFFFu;          // no record / no free area
constexpr uint32_t kPositionMask = 0x3FFFFFFFu;  // bits of a position in a record ID
constexpr uint32_t kPositionLimit = 0x3FFFFFFFu; // files stay below 1 GiB
constexpr uint32_t kAltMark = 0x80000000u;       // record of the alternate table
constexpr uint32_t kUnfilledMark = 0xC0000000u;  // inner part of the record ID not filled
constexpr uint32_t kRecordHeader = 14;           // next, previous, length, placeholder mark
constexpr uint32_t kFreeMarker = 0xFFFFFFFEu;
constexpr uint32_t kFreeTrailer = 5;
constexpr uint32_t kSmallestFree = 21; // a listed area holds its 16-byte header and 5-byte trailer

// Stored values of absent fields.
constexpr uint64_t kAbsentNumber = 0x27A3E95C7B7E09F4ull;
constexpr uint32_t kAbsentWord = 0xFFFFFFFFu;
constexpr uint32_t kMemoInInner = 0x12345678u; // memo value still in the inner table
constexpr uint8_t kAbsentBool = 'f';

// Memo file.
constexpr uint32_t kMemoBlock = 32;
constexpr uint32_t kMemoHeader = 10;
constexpr uint32_t kMemoFreeMarker = 0x9A9B9C9Du;

// Index file.
constexpr int32_t kIndexNodeSize = 1024;
constexpr int32_t kIndexLeafSize = 4096;
constexpr uint32_t kIndexRecordEntry = 8; // {position, length}

// Where a field lives in a stored record.
struct FieldPlace {
    uint32_t type = 0;
    uint32_t place = 0; // text: its slot number; other stored types: byte offset
    uint32_t size = 0;  // bytes in the fixed part; 0: a text or a type that is not stored
    bool stored = false;
};

// One index of a work table.
struct IndexEntry {
    enum State : int32_t { kActive = 0, kInvalid = 1, kFree = 2, kBuilding = 3 };
    BtCursor cursor{};
    int32_t id = 0;
    int32_t state = kFree;
    int32_t persistence = 3;       // 1 kept, 3 temporary
    KeyExpression *expr = nullptr; // owned copy
    bool textFirst = false;        // the first part is text (prefix searches)
    std::vector<uint8_t> leaf, node;
    int32_t *path = nullptr; // the B-tree services' path array (dfreeGFixed)
    int32_t pathCapacity = 0;
    ~IndexEntry();
};

struct WorkTable {
    TableHandle head{};
    std::string path; // data file
    std::vector<FieldDescriptor> fields;
    std::vector<FieldPlace> places;
    uint32_t textCount = 0;
    uint32_t innerIdSize = 0, innerIdPos = 0;
    uint32_t fixedLength = 0, maxRecordLength = 0;
    WtFile data;
    std::vector<uint8_t> image, image2; // the record being worked on; the previous version

    // The chain and the free list.
    uint32_t first = kNone, firstLength = 0, last = kNone, lastLength = 0;
    uint32_t end = 0; // next append position; bound of valid positions
    uint32_t freeHead = kNone;
    uint32_t count = 0;
    uint32_t lastNext = kNone; // next link stored in the last record
    uint32_t aheadForward = kNone, aheadForwardNext = kNone;
    uint32_t aheadBackward = kNone, aheadBackwardPrev = kNone;

    // Indexes.
    std::vector<std::unique_ptr<IndexEntry>> indexes;
    BtFileHeader bt{};
    WtFile indexFile;
    int32_t indexSlot = -1;
    // The index file was made by this table: only then is a file of its
    // name reopened (a file found there first is not the table's).
    bool indexFileMade = false;
    int32_t lastId = 0;

    // Memos.
    WtFile memoFile;
    int32_t memoSlot = -1;
    uint32_t memoHead = 0;
    bool memoUsed = false; // blocks were handed out since the file was (re)started
    bool hasMemo = false;

    // Cache layer.
    bool cache = false, internalWrite = false, allLoaded = false, detached = false;
    bool readOnly = false;
    CacheSource source{};
    std::vector<uint8_t> batch; // room for kBatchRecords record buffers of the cache
    bool innerStarted = false, innerBySeq = false;
    DrvArg innerSeq = 0;
    std::vector<uint8_t> innerLastId;           // record ID of the last inner record read (ReadNext path)
    std::set<std::vector<uint8_t>> insertedIds; // inner IDs inserted here that the inner read has still to pass
    bool memoFetched = false;
    WorkTable *held = nullptr; // the contents set aside by Hold kind 1
    // Placeholder mode (a sequential read of an inner table with record IDs):
    // records of the inner read are stored as placeholders (mark 1, every
    // value absent, only the inner record ID) and filled when first read.
    bool placeholderMode = false;
    DrvArg searchSeq = 0; // the inner search being continued
    bool searchSeqOpen = false;
    DrvArg innerReadIndex = 0; // the inner index the local copy was read by (0: table order)
    // Key expressions given to Index on a cache over a live inner table, by
    // the inner table's index number (-2: the record-ID index), with the
    // number of the matching index on the alternate table (0: not built).
    struct KeyedExpression {
        int32_t inner = 0;
        int32_t local = 0;
        KeyExpression *expr = nullptr; // owned copy
    };
    std::vector<KeyedExpression> keyed;
    // Index searches of the inner table that return record IDs (types 17, 20).
    struct InnerCursor {
        DrvArg cursor = 0;
        int32_t index = 0; // 0: entry free
    };
    std::vector<InnerCursor> innerCursors;
    // The record-ID index: stored positions by inner record ID, so that
    // deletes and changes mirrored from siblings and delivered search
    // results find their record without a walk of the chain. A cache with
    // inner record IDs keeps it from its first record on (so that the first
    // mirrored delete of a large cache does not walk all of it); every
    // store, rewrite and removal keeps it while built, and a rewrite that
    // fails leaves it to be built again on next use from the records stored.
    RidIndex ridIndex;
    bool ridIndexBuilt = false;
    WorkTable *alternate = nullptr; // records of keyed searches (types 18, 21), detached
    WorkTable *setAside = nullptr;  // the alternate table put aside by Hold kind 2

    WorkTable *next = nullptr;
    int32_t openCount = 0;
};

constexpr uint32_t kBatchRecords = 10;

inline WorkTable *TableOf(TableHandle *t) { return reinterpret_cast<WorkTable *>(t); }

// ---------------------------------------------------------------------------
// Driver-wide state (driver.cpp).
struct HandleSlot {
    uint32_t stamp = 0; // 0 free
    int32_t kind = 0;   // kSlotIndex, kSlotMemo
    int32_t pinned = 0;
    WorkTable *owner = nullptr;
};
enum : int32_t { kSlotIndexFile = 2, kSlotMemoFile = 3 };
constexpr int32_t kHandleSlots = 30;

struct DriverState {
    WorkTable *tables = nullptr; // open tables, newest first
    std::vector<HandleSlot> slots;
    bool slotsReady = false;
    uint32_t useCounter = 0;
};
DriverState &Driver();
const DriverVector &TheVector();

// Takes a slot for a file of owner (kind kSlotIndexFile / kSlotMemoFile);
// the least recently used file is closed when all are taken.
int32_t TakeSlot(WorkTable *owner, int32_t kind, int32_t *slot);
void TouchSlot(int32_t slot);
void ReleaseSlot(int32_t slot);
void ReleaseSlotsOf(WorkTable *owner);
int32_t CloseAllSlots();
void LinkTable(WorkTable *t);
void UnlinkTable(WorkTable *t);
bool IsTable(const WorkTable *t);

// ---------------------------------------------------------------------------
// Data file and records (records.cpp).

// File-name helpers.
std::string ReplaceExtension(const std::string &path, const char *ext);

// Lays out the record of a table from its field descriptors.
void LayOut(WorkTable &t);
uint32_t RecordIdSize(const WorkTable &t);
// The {position, length} part of a record ID.
inline const uint8_t *RidTail(const WorkTable &t, const void *rid) {
    return static_cast<const uint8_t *>(rid) + t.innerIdSize;
}

// Reads the stored record at pos (length 0: up to the maximum) into t.image;
// header only reads 14 bytes. kWtNoRecord beyond the data.
int32_t ReadStoredRecord(WorkTable &t, uint32_t pos, uint32_t length, bool headerOnly, uint32_t *gotLength);
// Encodes a record buffer into t.image (memo references from keepMemos when
// given, else absent / marked); returns its length.
uint32_t EncodeRecordImage(WorkTable &t, const uint8_t *buffer, const uint8_t *keepMemos);
// Decodes t.image (length bytes, already checked) into a record buffer
// of room bytes; kWtSmallBuffer when it does not fit.
int32_t DecodeRecordImage(WorkTable &t, const uint8_t *image, uint32_t length, uint32_t pos, uint8_t *buffer,
                          uint32_t room);
// Whether the 14-byte header at img, stored at pos, can begin a record: no
// free area, a length the table's records and the file can hold.
bool StoredHeaderSound(const WorkTable &t, const uint8_t *img, uint32_t pos);
// Checks a stored record's own length word, slots and texts against length.
bool RecordImageSound(const WorkTable &t, const uint8_t *image, uint32_t length);
int32_t StoreNewRecord(WorkTable &t, uint32_t length, uint32_t *pos);
int32_t RewriteRecord(WorkTable &t, uint32_t length, uint32_t *pos, uint32_t *storedLength);
int32_t RemoveStoredRecord(WorkTable &t, uint32_t pos);
// The links of a stored record.
inline uint32_t NextOf(const uint8_t *image) { return kst::LoadLE32(image); }
inline uint32_t PrevOf(const uint8_t *image) { return kst::LoadLE32(image + 4); }
inline uint32_t LengthOf(const uint8_t *image) { return kst::LoadLE32(image + 8); }

// Drops every record (the files start again) and every index.
void ResetWorkTable(WorkTable &t);
// Exchanges the contents (files, records, indexes, memos, loading state) of
// two tables with the same fields; each keeps its handle and list place.
void SwapContents(WorkTable &a, WorkTable &b);
void FreeWorkTable(WorkTable *t);
int32_t CreateWorkTable(const char *name, int32_t fieldCount, const FieldDescriptor *fields, const CacheSource *source,
                        WorkTable **out);

// ---------------------------------------------------------------------------
// Memo file (memos.cpp).
int32_t CreateMemoFile(WorkTable &t);
int32_t WriteMemoBlocks(WorkTable &t, uint32_t oldBlock, const uint8_t *data, uint32_t length, bool text,
                        uint32_t *newBlock);
int32_t ReadMemoBlocks(WorkTable &t, uint32_t block, bool text, uint32_t *room, uint8_t *data, uint32_t *length,
                       uint32_t *info);
int32_t FreeMemoValue(WorkTable &t, uint32_t block);
void CloseMemoFile(WorkTable &t);

// ---------------------------------------------------------------------------
// Indexes (indexes.cpp).
int32_t OpenIndexFile(WorkTable &t);
void CloseIndexFile(WorkTable &t);
// Adds / removes the keys of the record in t.image (at pos, length) in every
// active index. Failures drop the index concerned; the record write stands.
void IndexInsert(WorkTable &t, const uint8_t *image, uint32_t length, uint32_t pos, uint32_t storedLength);
void IndexRemove(WorkTable &t, const uint8_t *image, uint32_t length, uint32_t pos);
void DropAllIndexes(WorkTable &t);
bool HasActiveIndexes(const WorkTable &t);
// The active index number n (1-based), rebuilt when kept and invalid.
int32_t ActivateIndex(WorkTable &t, int32_t number, IndexEntry **out);
// Evaluates the key of a stored record image for an index.
int32_t KeyOfImage(WorkTable &t, const IndexEntry &ix, const uint8_t *image, uint32_t length, uint8_t *key);

// ---------------------------------------------------------------------------
// Cache layer (cache.cpp).
bool LiveInner(const WorkTable &t);
// Loads the next batch of records from the source: 0 when records came,
// kWtNoRecord when there are no more.
int32_t LoadNextBatch(WorkTable &t);
int32_t LoadAllRecords(WorkTable &t);
void CloseCacheSource(WorkTable &t);
// Stores one record buffer that came from the source (an internal write).
int32_t StoreFromSource(WorkTable &t, const uint8_t *buffer, bool memosInInner, bool placeholder = false);
// Placeholders: whether the stored record at pos is one (its image in
// t.image), and filling up to limit of them from pos on (forward or
// backward along the chain) with one read of the inner table; *pos follows
// the record at pos when filling moved it. kPlaceholderRun is the most a
// read delivers per call in placeholder mode.
constexpr int32_t kPlaceholderRun = 10;
constexpr int32_t kWtNoMatch = -1005; // a fetched record matches no placeholder
bool IsPlaceholder(WorkTable &t, uint32_t pos);
int32_t FillPlaceholders(WorkTable &t, uint32_t *pos, bool forward, int32_t limit);
// The stored record whose inner record ID is innerId (its image in t.image),
// through the record-ID index.
bool FindByInnerId(WorkTable &t, const uint8_t *innerId, uint32_t *pos);
// Keep the record-ID index (while built) as the record image img (length
// bytes) is stored at or removed from pos.
void RidIndexAdd(WorkTable &t, const uint8_t *img, uint32_t length, uint32_t pos);
void RidIndexRemove(WorkTable &t, const uint8_t *img, uint32_t length, uint32_t pos);
// Frees the keyed-expression list, the inner cursors, and the alternate and
// set-aside tables of a cache.
void FreeCacheExtras(WorkTable &t);
void ClearLocalIndexNumbers(WorkTable &t);
// Ends the inner search that SearchNext would continue.
void CloseSearchSequence(WorkTable &t);

// Index work of a cache over a live inner table (cachesearch.cpp): each
// answers true when it served the call (*result set).
bool CacheIndex(WorkTable &t, void *key, void *indexOut, int32_t persistence, int32_t option, int32_t *result);
bool CacheDeleteIndex(WorkTable &t, void *index, int32_t *result);
bool CacheSearch(WorkTable &t, DrvArg index, const void *key, const void *lastKey, const void *rid, int32_t type,
                 int32_t *count, uint32_t room, void *buffer, bool ids, int32_t *result);
// ReadFirst by an inner index restarts the local copy from a read in that order.
int32_t RestartInnerRead(WorkTable &t, DrvArg index);

// ---------------------------------------------------------------------------
// Reading runs of records (navigation.cpp).
int32_t ReadRecordAt(WorkTable &t, uint32_t pos, uint32_t length, uint8_t *buffer, uint32_t room);

} // namespace wtab
