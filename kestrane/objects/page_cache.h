// Record pages of repeating views: the rows each page shows (one per
// record, with the panels whose groups open or close at it), the page
// cache that remembers the record each page starts at (spilling into an
// overflow file when its entries cannot grow), the pages prepared for
// display and the scroll range's page estimate, and design objects kept
// inside their panels.
//
// The cache hangs from the document's recordCache word. Records are opaque
// blocks of recordSize bytes moved by a record walker (the document core's
// composite records in the program, anything a test likes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "kestrane/objects/object.h"
#include "kestrane/viewsvc/scrolling.h"
#include "platform/base/types.h"

struct DocumentData;

// Composite records above this size make no page cache: an entry (its
// 16-byte fixed part and the record) stays within 32768 bytes, so its
// power-of-two size fits 16 bits.
constexpr uint32_t kPageRecordMax = 32768 - 16;
constexpr uint16_t kPageCacheFirstCapacity = 3;
constexpr uint16_t kPageCacheGrowth = 3;
// Pages kept in memory before a requested one when the window moves.
constexpr uint32_t kPageWindowBefore = 5;
constexpr uint16_t kPageRowsGrowth = 10;
// The overflow file's name prefix (in the temporary directory).
constexpr char kPageOverflowPrefix[] = "PARR";

// PageRow::flags: the first row of a page or a row at which a group begins.
constexpr uint8_t kRowBegins = 0x02;
// Panel flag: a page break before a leading panel's group, after a
// trailing one's.
constexpr uint16_t kPanelPageBreak = 0x0010;

struct PageRow {
    RECT rect;          // on the page, document units
    uint32_t panelBits; // bit i: panel i of the root container shows with the row
    uint8_t flags;
};
struct PageRows {
    uint16_t page = 0;
    std::vector<PageRow> rows; // capacity grows by kPageRowsGrowth
};

// The fixed part of a page entry; the start record follows it.
struct PageEntryHead {
    PageRows *rows;       // null when not laid out
    uint32_t startOffset; // of the start record's row, shown on the page before
    uint16_t copiesDone;  // copies of the start record placed on earlier pages
    uint16_t reserved;
    // The record at which the page starts (the cache's recordSize bytes).
    uint8_t *startRecord() { return reinterpret_cast<uint8_t *>(this + 1); }
};

// Moves records: the first record of the found set (nonzero when there is
// one), the next one (nonzero when moved), and how many records a lies
// after b (0 the same, -1 not in the found set).
struct PageRecordWalker {
    // Lays a record block out (a cursor before its first move).
    void (*prepare)(void *record);
    int32_t (*first)(void *record);
    int32_t (*next)(void *record);
    int32_t (*distance)(void *a, void *b);
    // Brings the summaries up to the record, and whether panel panel (an
    // index) of the container opens or closes a group at it. Empty: none.
    void (*computeSummaries)(void *record);
    bool (*breaksAt)(PanelContainer *container, uint16_t panel, void *record);
    // Moves a record to the first (first set) or the next related record
    // of a table; nonzero when moved. Empty: nested containers show no
    // rows.
    int32_t (*related)(void *record, uint16_t table, bool first);
    // The record caches: whether a record is cached (nonzero when it is),
    // reading a record again after the caches were emptied (nonzero when
    // it still exists; empty: a start record not cached is found again by
    // laying out the page before), and keeping the records from first to
    // last (null: first alone) cached while their pages show (with
    // release, the records outside them are let go). Empty: the pages do
    // without.
    int32_t (*cached)(void *record);
    int32_t (*reload)(void *record);
    void (*keepCached)(void *first, void *last, bool release);
};

struct PageCache {
    uint8_t *entries = nullptr; // capacity entries of entrySize bytes
    uint16_t capacity = 0;
    uint16_t pagesComputed = 0;
    uint16_t lastPage = 0; // 0 while unknown
    uint16_t entrySize = 0;
    uint16_t recordSize = 0;
    // 1 once the overflow file was made. Its name goes from the directory
    // as soon as it is made (the open handle keeps the file): nothing is
    // left behind however the program ends.
    uint16_t overflowFileMade = 0;
    uint32_t windowStart = 0; // 0: entries indexed by page directly
    uint32_t windowEnd = 0;   // last page written to the overflow file
    char overflowFile[260] = {};
    HANDLE file{};
    // Entries the memory may hold; past it the cache continues through the
    // overflow file (the entry count is a 16-bit word).
    uint32_t capacityLimit = 0xFFF0;
    // Counts the times a failed transfer made the cache forget its pages:
    // a layout that sees it change stops rather than go on from an entry
    // that no longer holds what it held.
    uint32_t forgotten = 0;
    PageRecordWalker walker{};
    // The layout's working record.
    std::vector<uint8_t> cursor;
};

PageCache *PageCacheOf(DocumentData *d);
// Makes the document's page cache for records of recordSize bytes unless
// one of that size exists (an old one is discarded). Null when none can be
// made (a record above kPageRecordMax, no memory).
PageCache *InitPageCache(DocumentData *d, uint32_t recordSize, const PageRecordWalker &walker);
// Releases the prepared pages, deletes the overflow file, frees the cache.
void DiscardRecordCache(DocumentData *d);
// Forgets the row blocks after page; pagesComputed becomes page.
void TruncatePageCache(DocumentData *d, uint32_t page);
// The page's entry (page 1 on), moving the window through the overflow file
// as needed; null when it cannot be had. When a transfer of the overflow
// file fails, every page is forgotten (the cache starts over from page 1,
// whose entry alone is still handed out, empty) and the pages are laid out
// again when asked for: no entry read short or never written is used.
PageEntryHead *GetPageEntry(DocumentData *d, uint32_t page);
PageRows *GetPageRows(DocumentData *d, uint32_t page);
void ReleasePageRows(DocumentData *d, uint32_t page, bool free);

// Lays out the rows of a page (earlier unknown pages first); 0 when the
// page lies beyond the last page (or cannot be had).
int LayOutPage(DocumentData *d, uint32_t page, bool force, bool cachesReady);
// A page's rows as they stand (laid out when unknown or changed), the
// record caches ready.
int LayOutPageRows(DocumentData *d, uint32_t page);
// Keeps the row blocks of pages first..last (0, 0: none) laid out.
void PreparePages(DocumentData *d, uint32_t first, uint32_t last, bool relayout);
// The scroll bar's page estimate (also stored in scrollPages): the last
// page when known; from the found set's count (count / rows per page + 1)
// when known; else the pages known + 1, at least 5.
uint16_t EstimateScrollPages(DocumentData *d, int32_t foundCount);
// The row of a record on its page; null when the record is not there.
const PageRow *RowOfRecord(DocumentData *d, uint32_t page, void *record);

// Places on the record pages are (page, x, y): a point of the page's
// content rectangle in document units. A place below the content bottom
// lies on a following page.
//
// Called for each row LoadContainerRecords places (the container, its
// start, its panel bits and its record); a row may start on a page before
// the one being drawn.
using ContainerRowVisit = std::function<void(PanelContainer *, const PagePosition &, uint32_t, void *)>;
// Places the row of a container for a record from *start (moved to the top
// of the next page when a nested row would run past the page's bottom),
// its nested containers' rows below it, one per related record, and gives
// the place where the row ends. Panel bits of a nested container come
// from its own breaks. 1 when placed, 0 without a page cache.
int LoadContainerRecords(PagePosition *start, PagePosition *end, PanelContainer *container, void *record,
                         uint32_t panelBits, const ContainerRowVisit &visit = {});
// The rows of a record: for a nested container its rows; for a
// single-record view the content rectangle of page 0; else the record's
// row on the page *start names. 0 when the record is not on that page.
int FindRecordRows(PagePosition *start, PagePosition *end, PanelContainer *container, void *record);
// The place of the last row LoadContainerRecords was given (the table
// objects read it while they draw); one for the process.
PagePosition *GetRowPositionRecord();

// Moves each object of the current view that lies beyond its panel's width
// or height back inside it; 1 when one moved.
int KeepObjectsInsidePanels();
