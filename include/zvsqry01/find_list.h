// Found sets of the data-access library ZVSQRY01: the records of one table
// that a find produced, held as
//   kind 0  a bitmap: one bit per record number (tables whose driver answers
//           table property 5 with nonzero and property 6 with the highest
//           record number);
//   kind 1  an index list: a B-tree in one of the find's two temporary "AIDX"
//           files, keyed by record ID or by a join field's key value; an
//           index list never holds a key twice;
//   kind 2  a batch list: a selection the driver keeps (ExtCreate), read in
//           batches with search mode 16 (record IDs, each followed by the
//           selection's key value when it has one) or 17 (join-key values).
// Every kind is built, combined (union, intersection) and read the same way:
// reset, then next until 1000.
//
// The two temporary index files of a FindBlock: slot s keeps its file header
// (six u32: pages in use, first free node run, first free leaf run, node and
// leaf page size, file handle) at block offset 172 + 24 s and the handle at
// 220 + 4 s; slot 0 also keeps its temporary-file manager slot (228) and the
// unique number of its name (232); the word at 236 names the slot in which
// new index lists are made. The library keeps the live header beside the
// block and writes it back into those words whenever a list call leaves it.
#pragma once

#include <cstdint>

#include "zvsqry01/types.h"
#include "platform/base/api.h"

struct AJoin;
struct FoundSetList;

enum : int32_t {
    kFndListBitmap = 0,
    kFndListIndex = 1,
    kFndListBatch = 2,
    // FndListCreate modes.
    kFndListModeBatch = -2,
    kFndListModeRecords = -1,
    kFndListModeJoinKey = 0,
    kFndListKeyTooLong = -27,
};

// mode -1: a bitmap or an index list keyed by record ID; 0: an index list
// keyed by joinField's key value; -2: a batch list (FndListSetBatch fills
// it). Index lists are made in the find's current temporary index file,
// which is opened when it is not yet. 0, -1000, -27 (join key too long for
// 1024-byte pages), or a driver or file error.
KST_API int32_t FndListCreate(uint8_t *findBlock, int16_t tablePosition, int32_t mode, uint32_t joinField,
                              FoundSetList **list, AJoin *context);
KST_API int32_t FndListAllocBitmap(FoundSetList **list, uint32_t highestRecordNumber);
// A batch list's driver selection: the search handle (released with
// XDeleteIndex when the list is freed), key mode (0: mode 16, else 17) and
// the bytes of one entry.
KST_API int32_t FndListSetBatch(FoundSetList *list, void *search, int32_t keyMode, uint32_t entrySize);
// A batch list's driver selection (null for other kinds); Take hands it
// over to the caller, so that freeing the list no longer releases it.
KST_API void *FndListSearch(const FoundSetList *list);
KST_API void *FndListTakeSearch(FoundSetList *list);
KST_API void FndListFree(FoundSetList *list);
KST_API void FndListClear(FoundSetList *list);
KST_API int32_t FndListReset(FoundSetList *list);
// 0 with *recordId pointing at the next record ID (or join-key value; valid
// until the next call), 1000 at the end, or an error.
KST_API int32_t FndListNext(FoundSetList *list, const uint8_t **recordId);
// evaluate 0: item is a record ID (a bitmap takes its first 32-bit word);
// nonzero (index lists keyed by a join field): item is the table's record
// buffer, or directRecord a record of the driver's direct read, whose key
// value is inserted.
KST_API int32_t FndListAdd(FoundSetList *list, const uint8_t *item, int32_t evaluate, const uint8_t *directRecord);
KST_API int32_t FndListInsertKey(FoundSetList *list, const uint8_t *key);
// Removes the record the last next handed out.
KST_API int32_t FndListDeleteCurrent(FoundSetList *list);
KST_API int32_t FndListCount(const FoundSetList *list, uint32_t *count);
KST_API int32_t FndListTest(const FoundSetList *list, uint32_t recordNumber);
KST_API int32_t FndListKind(const FoundSetList *list);
KST_API int32_t FndListUnion(FoundSetList *target, FoundSetList *other);
KST_API int32_t FndListIntersect(FoundSetList *target, FoundSetList *other);

// The find's temporary index files.
KST_API int32_t FndTempIndexOpen(uint8_t *findBlock, int32_t *managerSlot, int32_t *uniqueNumber, int32_t slot);
KST_API int32_t FndTempIndexClose(uint8_t *findBlock, int32_t managerSlot, int32_t uniqueNumber, int32_t slot);
KST_API int32_t FndTempIndexTrim(uint8_t *findBlock);
// Mark and release of a slot's pages: Mark saves pages in use and both free
// lists; Release puts them back, discarding at once every page that lists
// took after the mark.
KST_API int32_t FndTempIndexMark(uint8_t *findBlock, int32_t slot, int32_t saved[3]);
KST_API int32_t FndTempIndexRelease(uint8_t *findBlock, int32_t slot, const int32_t saved[3]);
