// The sort engine (usort) and the sort work areas of the data-access library
// ZVSQRY01.
//
// usort sorts records by key within a memory budget: records gather in a run
// buffer, each full buffer is sorted and written as a run to a temporary file
// ("KSR" prefix, in the temporary directory), and runs are merged pairwise,
// pass by pass, between two temporary files. Records with equal keys keep the
// order in which they were added. The output goes into a sort work area or,
// in index mode, straight into the pages of a B-tree index file.
//
// The budget is the larger of the available physical memory and a floor
// derived from the total (GlobalMemoryStatus), capped by the library setting
// "SortMemoryLimit" (megabytes, default 256); no buffer reaches 2 GB.
#pragma once

#include <cstdint>

#include "zvsqry01/btree.h"
#include "kstrexpr/key.h"
#include "platform/base/api.h"
#include "platform/base/types.h"

// A sort work area: a numbered list of fixed-size records held in a memory
// window and, when they do not fit, in a temporary file.
struct SortWorkArea {
    int32_t first;       // record number (1-based) of the first record in the window
    int32_t last;        // last record in the window; -1: open-ended (all records, or the append buffer)
    int32_t count;       // records in the area
    int32_t capacity;    // records the window can hold
    uint8_t *window;     // dallocGFixed block, or null
    HANDLE file;         // the open temporary file, INVALID_HANDLE_VALUE when none
    int32_t recordSize;  // bytes of one record as the host reads and writes it
    int32_t state;       // 0 free, 4 reserved, 2 all in memory, 1 in its open file, 3 file closed by the file manager
    int32_t fileWritten; // the file exists and holds records
    int32_t noWindow;    // a window could not be had: the area works on its file directly
    int32_t dirty;       // the window holds appended records not yet in the file
    int32_t keySize;     // key bytes stored behind each record (0 after Sort)
    int32_t stride;      // recordSize + keySize: bytes per record in memory and in the file
    int32_t tempNumber;  // unique number of the temporary file's name, -1 when none
    int32_t slot;        // the file-manager slot lent the open file
};

enum : int32_t {
    kSortAreaFree = 0,
    kSortAreaInFile = 1,
    kSortAreaInMemory = 2,
    kSortAreaFileClosed = 3,
    kSortAreaReserved = 4,
};

struct SortState; // one sort, from usortInit to usortDone / uvartoindex / usortFree

// keySource -1 with keyType -1 (or any type but -2 / 9): KeyBuffers of expr;
// keySource -1 with keyType -2 or 9: binary keys of keySize bytes; any other
// keySource: one value of keyType (0, 1, 2, 3, 5) with its flag byte.
// area null: index mode (header describes the index file). 0, -27, -1000,
// -2008, -5015, -6, -1016.
KST_API int32_t usortInit(SortWorkArea *area, int32_t keySize, int32_t recordSize, int32_t expected,
                          const KeyExpression *expr, int32_t keySource, int32_t keyType, SortState **state,
                          BtFileHeader *header);
KST_API int32_t usortAdd(SortState *state, const uint8_t *key, const uint8_t *record);
KST_API int32_t usort_it(SortState *state);
KST_API int32_t usortDone(SortState *state, SortWorkArea *area);
KST_API int32_t uvartoindex(SortState *state, BtCursor *cursor, int32_t *pagesInUse, int32_t *freeNodes,
                            int32_t *freeLeaves);
KST_API int32_t usortFree(SortState *state);

// Producer of records: 0 with one record (key and record set), a positive
// value at the end, a negative status to abort.
typedef int32_t (*SortProducer)(void *data, const uint8_t **key, const uint8_t **record);

KST_API int32_t Sort(SortProducer producer, void *data, int32_t ignored, int32_t keySize, int32_t recordSize,
                     int32_t *area, const KeyExpression *expr);
KST_API int32_t NoSort(SortProducer producer, void *data, int32_t ignored, int32_t keySize, int32_t recordSize,
                       int32_t *area);
KST_API int32_t AppendSort(int32_t area, int32_t *recordNumber, const void *record);
KST_API int32_t WriteSort(int32_t area, int32_t recordNumber, const void *record);
KST_API int32_t ReadSort(int32_t area, int32_t recordNumber, void *record);
KST_API int32_t CloseSort(int32_t area);
KST_API int32_t dsortAlloc(int32_t *area, SortWorkArea **record);
KST_API int32_t dsortFree(int32_t area);
KST_API int32_t dsortCloseFH(HANDLE file, int32_t tempNumber);
KST_API int32_t ShutdownSort(void);
KST_API SortWorkArea *GetsortStruct(void);
KST_API int32_t dsortCount(int32_t area);
