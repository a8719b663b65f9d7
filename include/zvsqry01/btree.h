// B-tree index files of the data-access library ZVSQRY01.
//
// An index is a B+-tree in a plain file of fixed-size pages: keys with the
// record IDs that carry them, leaves chained both ways, inner nodes holding
// the highest key of each child. The library keeps no header inside the
// file: the caller owns the file, its BtFileHeader and a BtCursor, and hands
// the cursor to every call.
//
// Page layouts (little-endian; page p lies at byte p * nodeSize; a leaf takes
// leafSize / nodeSize page units):
//   leaf:  0 u16 entries, 2 u16 flags (bit 0: the last entry continues on the
//          next leaf; bit 1: the first entry continues the previous leaf's
//          last entry), 4 i32 previous leaf (-1), 8 i32 next leaf (-1), then
//          per entry i at 12 + 4i: u16 record-ID count, u16 key offset; the
//          data (key, then count record IDs) fills the page from its end
//          down, entry 0 at the top.
//   node:  0 u16 entries, 2 u16 leaf level (1: the children are leaves);
//          fixed-size keys: from byte 4, per child the key then i32 page;
//          text keys (key type 1): from byte 4, per child u16 key offset and
//          i32 page, the keys stored from the page's end down.
//   free run (first 12 bytes of a run of free pages): i32 -1, i32 next run
//          of the same list (-1), i32 pages in the run (allocation units).
//
// Key types (BtCursor::keyType) and their order:
//   0..7   one value with its flag byte, as one part of a KeyBuffer; key size
//          bytes, except 1 (text: flag byte, then unless blank the characters
//          and a zero byte, stored at its own length); CmpValues of that
//          value type, ignoring case
//   8      a KeyBuffer of keyExpression, key size bytes; exprCmpValS
//   >= 9   binary, compared over keyType - 9 bytes (stored at key size)
//   -2     binary, key size bytes, unsigned byte order
//
// Statuses: -1021 no cursor, -1025 not positioned / not found / end of the
// chain / empty index, -1015 a page could not be read or written or is
// damaged, -1029 / -1032 a free-page record could not be written / read,
// -1050 an upper level the path does not hold, -1000 no memory.
#pragma once

#include <cstdint>

#include "kstrexpr/key.h"
#include "platform/base/api.h"
#include "platform/base/types.h"
#include "zvsqry01/types.h"

// The statuses above, by name.
enum : int32_t {
    kBtNoCursor = -1021,
    kBtNotFound = -1025,
    kBtIo = kDbReadFailed, // page I/O, both ways
    kBtFreeWrite = -1029,
    kBtFreeRead = -1032,
    kBtNoUpper = -1050,
    kBtNoMemory = -1000,
};

// The file's header record (kept by the caller between calls).
struct BtFileHeader {
    int32_t pagesInUse; // page units the file holds; new pages are taken at this end
    int32_t freeNodes;  // first run of the free node-page list, -1 when empty
    int32_t freeLeaves; // first run of the free leaf-page list, -1 when empty
    int32_t nodeSize;   // node page size in bytes (1024 in every file the system creates)
    int32_t leafSize;   // leaf page size in bytes, a multiple of nodeSize (1024 or 4096)
    HANDLE file;
};

struct BtCursor;
// Record order: negative when the stored record ID comes before the wanted
// one, 0 equal, positive after.
typedef int32_t (*BtRecordCompareFn)(const uint8_t *stored, const void *wanted);
// kind: 0 leaf, 1 node.
typedef int32_t (*BtPageAllocFn)(BtCursor *cursor, int32_t *page, int32_t kind);
typedef int32_t (*BtPageReleaseFn)(BtCursor *cursor, int32_t page, int32_t count, int32_t kind);
typedef int32_t (*BtRootFn)(BtCursor *cursor);

// The cursor: one per index, the same for every call on it. The caller sets
// the description (header mode to rootChanged); the library keeps the rest.
struct BtCursor {
    int32_t headerMode; // -1: the library's page allocator keeps *header up to date
    int32_t caller4;
    int32_t keySource; // -1 key expression, -2 binary, else the field number
    int32_t keyType;
    int32_t keySize;
    int32_t recordIdSize;
    int32_t root; // -1: empty index
    int32_t caller28[3];
    BtFileHeader *header;
    const KeyExpression *keyExpression; // key type 8
    int32_t **path;                     // cell holding the path array (pages from the root down); grown
                                        // with dallocGFixed by 5 entries, the caller frees it (dfreeGFixed)
    int32_t depth;
    int32_t *pathCapacity; // cell holding the path array's capacity
    int32_t lastPage;      // leaf or node last read
    uint8_t *leaf;         // the caller's leaf buffer (leafSize bytes)
    uint8_t *node;         // the caller's node buffer (nodeSize bytes)
    int32_t caller72;
    int32_t entry;       // current entry in the leaf, -1 when not positioned
    int32_t recordIndex; // current record ID within that entry
    BtRecordCompareFn compareRecord;
    BtPageAllocFn allocPage;
    BtPageReleaseFn releasePage;
    BtRootFn rootChanged; // optional; called whenever the root page changes
};

KST_API int32_t direadLeaf(BtCursor *cursor, int32_t page);
KST_API int32_t direadNode(BtCursor *cursor, int32_t page);
KST_API int32_t diwriteLeaf(BtCursor *cursor, const uint8_t *buffer, int32_t page);
KST_API int32_t diwriteNode(BtCursor *cursor, const uint8_t *buffer, int32_t page);

// 0 exact, 1 the key there is greater, 2 the key there is smaller (above
// every key: the cursor is on the index's last record ID).
KST_API int32_t dseek(BtCursor *cursor, const uint8_t *key, uint8_t **recordId);
// 0 equal, 1 the given key is smaller than the current one, 2 greater.
KST_API int32_t dcmp_index(BtCursor *cursor, const uint8_t *key);
KST_API int32_t dseek_next(BtCursor *cursor, const uint8_t *key, uint8_t **recordId);
KST_API int32_t dseek_prev(BtCursor *cursor, const uint8_t *key, uint8_t **recordId);
KST_API int32_t dtop_index(BtCursor *cursor, uint8_t **recordId);
KST_API int32_t dbottom_index(BtCursor *cursor, uint8_t **recordId);
KST_API int32_t dnext_index(BtCursor *cursor, uint8_t **recordId);
KST_API int32_t dprev_index(BtCursor *cursor, uint8_t **recordId);
KST_API int32_t dnextUniq_index(BtCursor *cursor, uint8_t **recordId);
KST_API uint8_t *dgetCurKeyPtr(BtCursor *cursor);
KST_API int32_t dgetCurKey(BtCursor *cursor, uint8_t *key);
KST_API int32_t dfindExact(BtCursor *cursor, const uint8_t *key, const void *recordId);
// Positions where recordId belongs among the record IDs of key; result as
// dseek; *leafPage receives the leaf the descent reached (for dadd_index).
KST_API int32_t dfindLast(BtCursor *cursor, const uint8_t *key, const void *recordId, int32_t *leafPage);
// Negative / 0 / positive as the search key comes before / equals / follows
// the stored key.
KST_API int32_t dcmpIdxVal(BtCursor *cursor, const uint8_t *search, const uint8_t *stored);
KST_API int32_t dadd_first(BtCursor *cursor, const uint8_t *key, const uint8_t *recordId);
// mode 0: another record ID of the current key (dfindLast gave 0); 1: a new
// entry at the cursor (gave 1); 2: a new entry after the cursor (gave 2).
KST_API int32_t dadd_index(BtCursor *cursor, const uint8_t *key, const uint8_t *recordId, int32_t mode,
                           int32_t leafPage);
// Removes the record ID at the cursor (position it with dfindExact); the
// cursor is then unpositioned.
KST_API int32_t ddel_index(BtCursor *cursor);

// The library's page allocator over the free lists of *header (install it
// in the cursor's allocPage / releasePage / rootChanged).
KST_API int32_t dpageAlloc(BtCursor *cursor, int32_t *page, int32_t kind);
KST_API int32_t dpageRelease(BtCursor *cursor, int32_t page, int32_t count, int32_t kind);
KST_API int32_t drootNone(BtCursor *cursor);

// Keeps the pages of a file read or written through this library in memory
// until the matching dcacheEnd (scopes nest). writeBack nonzero also keeps
// whole-page writes in memory until that scope ends (or the pages must
// leave); else every write goes to the file at once. While a scope is open
// the file may change only through this library, or the caller drops the
// kept pages (dcacheDrop) once it learns of another change. dcacheEnd
// returns 0, or kBtIo when pages kept back could not be written.
KST_API void dcacheBegin(HANDLE file, int32_t writeBack);
KST_API int32_t dcacheEnd(HANDLE file);
KST_API void dcacheDrop(HANDLE file);
