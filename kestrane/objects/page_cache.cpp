// Record pages of repeating views and the page cache (see page_cache.h).
#include "kestrane/objects/page_cache.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "kestrane/objects/containers.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/file.h"

static_assert(sizeof(PageEntryHead) + kPageRecordMax <= 32768, "entry sizes fit 16 bits");

namespace {

// A view shows at most this many columns.
constexpr int32_t kPageColumnsMax = 10;

uint16_t EntrySizeFor(uint32_t recordSize) {
    const uint32_t need = uint32_t(sizeof(PageEntryHead)) + recordSize;
    uint32_t size = 16;
    while (size < need)
        size <<= 1;
    return uint16_t(size);
}

PageEntryHead *Slot(PageCache *c, uint32_t slot) {
    return reinterpret_cast<PageEntryHead *>(c->entries + size_t(slot) * c->entrySize);
}

void FreeRows(PageEntryHead *e) {
    delete e->rows;
    e->rows = nullptr;
}

// The overflow file goes with its handle (its name went when it was made).
void CloseOverflow(PageCache *c) {
    if (c->file && c->file != INVALID_HANDLE_VALUE)
        CloseHandle(c->file);
    c->file = HANDLE();
    c->overflowFile[0] = 0;
    c->overflowFileMade = 0;
    c->windowEnd = 0;
}

// The overflow file, made once: a fresh name in the temporary directory,
// created exclusively for its owner alone (an existing file or link under
// that name refuses it, none is followed) and kept open until the cache
// goes. Its name is removed at once: the open handle carries the file, and
// nothing stays behind however the program ends.
bool OpenOverflow(PageCache *c) {
    if (c->overflowFileMade)
        return c->file && c->file != INVALID_HANDLE_VALUE;
    char dir[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof dir, dir);
    if (n == 0 || n >= sizeof dir || !GetTempFileNameA(dir, kPageOverflowPrefix, 0, c->overflowFile)) {
        c->overflowFile[0] = 0;
        return false;
    }
    // The name was reserved by a file of our own: it goes, and the cache's
    // file is made in its place only when nothing else took the name.
    DeleteFileA(c->overflowFile);
    c->file = KstCreatePrivateFile(c->overflowFile, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE);
    if (c->file == INVALID_HANDLE_VALUE) {
        c->file = HANDLE();
        c->overflowFile[0] = 0;
        return false;
    }
    if (!DeleteFileA(c->overflowFile)) {
        CloseHandle(c->file);
        DeleteFileA(c->overflowFile);
        c->file = HANDLE();
        c->overflowFile[0] = 0;
        return false;
    }
    c->overflowFileMade = 1;
    return true;
}

bool Transfer(PageCache *c, uint32_t page, PageEntryHead *e, bool write) {
    const uint64_t at = uint64_t(page) * c->entrySize;
    if (at + c->entrySize > 0xFFFFFFFFull)
        return false;
    OVERLAPPED where{};
    where.Offset = DWORD(at);
    DWORD done = 0;
    if (write)
        return WriteFile(c->file, e, c->entrySize, &done, &where) && done == c->entrySize;
    return ReadFile(c->file, e, c->entrySize, &done, &where) && done == c->entrySize;
}

// The entries in memory go to the file (their row blocks freed first).
bool WriteWindow(PageCache *c) {
    if (!OpenOverflow(c))
        return false;
    for (uint32_t i = 0; i < c->capacity; ++i) {
        PageEntryHead *e = Slot(c, i);
        FreeRows(e);
        if (!Transfer(c, c->windowStart + i, e, true))
            return false;
    }
    c->windowEnd = std::max<uint32_t>(c->windowEnd, c->windowStart + c->capacity - 1);
    return true;
}

// The entries of start on come from the file (pages never written: empty).
bool ReadWindow(PageCache *c, uint32_t start) {
    for (uint32_t i = 0; i < c->capacity; ++i) {
        PageEntryHead *e = Slot(c, i);
        std::memset(e, 0, c->entrySize);
        if (start + i <= c->windowEnd && !Transfer(c, start + i, e, false)) {
            std::memset(e, 0, c->entrySize);
            return false;
        }
        e->rows = nullptr; // a pointer from the file is never a block
    }
    c->windowStart = start;
    return true;
}

// A transfer failed: what the file held is unknown, so are the pages. The
// entries start over in memory without the file; pages are laid out again.
void ForgetPages(PageCache *c) {
    for (uint32_t i = 0; i < c->capacity; ++i)
        FreeRows(Slot(c, i));
    std::memset(c->entries, 0, size_t(c->capacity) * c->entrySize);
    CloseOverflow(c);
    c->windowStart = 0;
    c->pagesComputed = 0;
    c->lastPage = 0;
    ++c->forgotten;
}

bool Grow(PageCache *c, uint32_t page) {
    while (page >= c->capacity) {
        const uint32_t more = uint32_t(c->capacity) + kPageCacheGrowth;
        if (more > c->capacityLimit)
            return false;
        auto *grown = static_cast<uint8_t *>(std::realloc(c->entries, size_t(more) * c->entrySize));
        if (!grown)
            return false;
        std::memset(grown + size_t(c->capacity) * c->entrySize, 0, size_t(kPageCacheGrowth) * c->entrySize);
        c->entries = grown;
        c->capacity = uint16_t(more);
    }
    return true;
}

int32_t CopiesPerRecord(const DocumentData *d, const ViewData *v) {
    return (v->viewFlags & kViewKindColumns) && d->printCopies > 1 ? d->printCopies : 1;
}

// What a row shows: the panels whose groups open or close at the record.
uint32_t PanelBitsAt(PageCache *c, PanelContainer *root, void *record) {
    uint32_t bits = 0;
    for (uint16_t i = 0; c->walker.breaksAt && i < root->panelCount && i < 32; ++i)
        if (c->walker.breaksAt(root, i, record))
            bits |= 1u << i;
    return bits;
}

// The last row position given to LoadContainerRecords.
PagePosition RowPosition{};

// A place moved down by dy, on to the following pages past the content
// bottom (a row's part that did not fit continues at the next top).
PagePosition MoveDown(PagePosition p, int64_t dy, const RECT &content) {
    const int64_t height = content.bottom - content.top;
    int64_t y = int64_t(p.y) + dy;
    if (height > 0 && y > content.bottom) {
        const int64_t pages = std::min<int64_t>((y - content.bottom - 1) / height + 1, 0xFFFE - int64_t(p.page));
        if (pages > 0) {
            y -= pages * height;
            p.page = uint16_t(p.page + pages);
        }
    }
    p.y = int32_t(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
    return p;
}

// A place's vertical position counted from the content top of page.
int64_t Along(const PagePosition &p, uint32_t page, const RECT &content) {
    return int64_t(p.y) + (int64_t(p.page) - int64_t(page)) * (content.bottom - content.top);
}

bool Below(const PagePosition &a, const PagePosition &b) { return a.page > b.page || (a.page == b.page && a.y > b.y); }

int PlaceRow(PageCache *c, PagePosition *start, PagePosition *end, PanelContainer *k, void *record, uint32_t bits,
             const ContainerRowVisit &visit, int depth);

// The rows of k's nested containers for the row of record placed at start
// (with the body rectangle body); the row's end moves down to the lowest.
void PlaceNestedRows(PageCache *c, const PagePosition &start, PagePosition *end, PanelContainer *k, void *record,
                     const RECT &body, const RECT &content, const ContainerRowVisit &visit, int depth) {
    RECT design{k->rect.left, k->rect.top, k->rect.left, k->rect.top};
    GetPanelRect(k, kAreaContainerBody, kDesignRowMask, &design);
    std::vector<uint8_t> cursor;
    for (uint16_t i = 0; i < k->childCount && i < kContainerChildMax; ++i) {
        PanelContainer *child = k->children[i];
        if (!child)
            continue;
        const int32_t height = child->rect.bottom - child->rect.top;
        // The child stands where it stands in the body, moved with it.
        PagePosition at{start.page, 0, body.left + (child->rect.left - design.left),
                        body.top + (child->rect.top - design.top)};
        const int64_t below = int64_t(design.bottom) - child->rect.bottom;
        at = MoveDown(at, 0, content);
        PagePosition childEnd{};
        if (child->layout & kLayoutRepeating) {
            // A panel of its own rows stands once at its rectangle.
            childEnd = MoveDown(at, height, content);
        } else {
            cursor.assign(static_cast<uint8_t *>(record), static_cast<uint8_t *>(record) + c->recordSize);
            PagePosition pos = at;
            for (int32_t moved = c->walker.related(cursor.data(), child->tableNumber, true); moved;
                 moved = c->walker.related(cursor.data(), child->tableNumber, false)) {
                PagePosition s = pos, e{};
                PlaceRow(c, &s, &e, child, cursor.data(), 0, visit, depth + 1);
                pos = PagePosition{e.page, 0, at.x, e.y};
            }
            childEnd = pos;
        }
        // The space under the child to the body's bottom follows its rows.
        childEnd = MoveDown(childEnd, std::max<int64_t>(below, 0), content);
        childEnd.x = std::max(childEnd.x, at.x + (child->rect.right - child->rect.left));
        if (Below(childEnd, *end))
            *end = PagePosition{childEnd.page, 0, end->x, childEnd.y};
    }
}

int PlaceRow(PageCache *c, PagePosition *start, PagePosition *end, PanelContainer *k, void *record, uint32_t bits,
             const ContainerRowVisit &visit, int depth) {
    const ViewData *v = View();
    const DocumentData *d = Doc();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    if (!k || depth > int(kContainerNestingMax))
        return 0;
    RECT content{};
    GetViewContentRect(0, &content);
    const bool nested = k != root;
    if (nested && k->panelCount) {
        bits = 0;
        for (uint16_t i = 0; c->walker.breaksAt && i < k->panelCount && i < 32; ++i)
            if (c->walker.breaksAt(k, i, record))
                bits |= 1u << i;
    }
    const bool rows = c->walker.related && d && !(d->modeWord & kModeFind);
    for (int attempt = 0; attempt < 2; ++attempt) {
        RowPosition = *start;
        RECT r{start->x, start->y, start->x, start->y};
        GetRenderedRowRect(k, bits, &r, record);
        *end = MoveDown(PagePosition{start->page, 0, r.right, start->y}, r.bottom - r.top, content);
        const bool startsAtTop = start->y <= content.top;
        if (rows) {
            RECT body{start->x, start->y, start->x, start->y};
            GetRenderedPanelRect(k, kAreaContainerBody, bits, &body);
            // Measured first; the rows are visited once their row stays.
            PlaceNestedRows(c, *start, end, k, record, body, content, {}, depth);
        }
        // A nested row that would run onto the next page starts there,
        // unless it starts a page already or may be split.
        const bool split = (k->layout & kLayoutRowLoading) && start->y != content.bottom;
        if (nested && attempt == 0 && end->page > start->page && !startsAtTop && !split && start->page < 0xFFFE) {
            *start = PagePosition{uint16_t(start->page + 1), 0, start->x, content.top};
            continue;
        }
        if (visit) {
            visit(k, *start, bits, record);
            if (rows) {
                RECT body{start->x, start->y, start->x, start->y};
                GetRenderedPanelRect(k, kAreaContainerBody, bits, &body);
                PagePosition ignored = *end;
                PlaceNestedRows(c, *start, &ignored, k, record, body, content, visit, depth);
            }
        }
        break;
    }
    return 1;
}

bool AnyBand(const PanelContainer *root, uint32_t bits, uint16_t mask, uint16_t want) {
    for (uint16_t i = 0; i < root->panelCount && i < 32; ++i) {
        const PanelEntry &p = root->panels[i];
        if ((bits & (1u << i)) && (p.flags & (kPanelTop | kPanelBottom)) && (p.flags & mask) == want)
            return true;
    }
    return false;
}

} // namespace

PageCache *PageCacheOf(DocumentData *d) { return d ? static_cast<PageCache *>(d->recordCache) : nullptr; }

PageCache *InitPageCache(DocumentData *d, uint32_t recordSize, const PageRecordWalker &walker) {
    if (!d)
        return nullptr;
    if (PageCache *c = PageCacheOf(d); c && c->recordSize == recordSize) {
        c->walker = walker;
        return c;
    }
    DiscardRecordCache(d);
    if (recordSize == 0 || recordSize > kPageRecordMax)
        return nullptr;
    auto *c = new (std::nothrow) PageCache;
    if (!c)
        return nullptr;
    c->recordSize = uint16_t(recordSize);
    c->entrySize = EntrySizeFor(recordSize);
    c->entries = static_cast<uint8_t *>(std::calloc(kPageCacheFirstCapacity, c->entrySize));
    if (!c->entries) {
        delete c;
        return nullptr;
    }
    c->capacity = kPageCacheFirstCapacity;
    c->walker = walker;
    c->cursor.assign(recordSize, 0);
    d->recordCache = c;
    return c;
}

void DiscardRecordCache(DocumentData *d) {
    PageCache *c = PageCacheOf(d);
    if (!c)
        return;
    PreparePages(d, 0, 0, false);
    TruncatePageCache(d, 0);
    for (uint32_t i = 0; i < c->capacity; ++i)
        FreeRows(Slot(c, i));
    CloseOverflow(c);
    std::free(c->entries);
    delete c;
    d->recordCache = nullptr;
}

void TruncatePageCache(DocumentData *d, uint32_t page) {
    PageCache *c = PageCacheOf(d);
    if (!c)
        return;
    for (uint32_t i = 0; i < c->capacity; ++i)
        if (c->windowStart + i > page)
            FreeRows(Slot(c, i));
    c->pagesComputed = uint16_t(std::min<uint32_t>(page, 0xFFFF));
}

PageEntryHead *GetPageEntry(DocumentData *d, uint32_t page) {
    PageCache *c = PageCacheOf(d);
    if (!c || page > 0xFFFF)
        return nullptr;
    if (c->windowStart == 0) {
        if (page < c->capacity || Grow(c, page))
            return Slot(c, page);
        // The entries cannot grow: the cache goes on through the file.
        const uint32_t start = c->capacity > kPageWindowBefore ? c->capacity - kPageWindowBefore : 1;
        if (!WriteWindow(c) || !ReadWindow(c, start)) {
            ForgetPages(c);
            return page <= 1 ? Slot(c, page) : nullptr;
        }
    }
    if (page >= c->windowStart && page < c->windowStart + c->capacity)
        return Slot(c, page - c->windowStart);
    const uint32_t start = page > kPageWindowBefore + 1 ? page - kPageWindowBefore : 1;
    if (!WriteWindow(c) || !ReadWindow(c, start)) {
        ForgetPages(c);
        return page <= 1 ? Slot(c, page) : nullptr;
    }
    return Slot(c, page - c->windowStart);
}

PageRows *GetPageRows(DocumentData *d, uint32_t page) {
    PageEntryHead *e = GetPageEntry(d, page);
    if (!e)
        return nullptr;
    if (!e->rows) {
        e->rows = new (std::nothrow) PageRows;
        if (e->rows) {
            e->rows->page = uint16_t(page);
            e->rows->rows.reserve(kPageRowsGrowth);
        }
    }
    return e->rows;
}

void ReleasePageRows(DocumentData *d, uint32_t page, bool free) {
    PageCache *c = PageCacheOf(d);
    if (!c || !free || page < c->windowStart || page >= c->windowStart + c->capacity)
        return;
    FreeRows(Slot(c, page - c->windowStart));
}

int LayOutPage(DocumentData *d, uint32_t page, bool force, bool cachesReady) {
    PageCache *c = PageCacheOf(d);
    ViewData *v = View();
    auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
    if (!c || !root || page == 0 || page > 0xFFFE || !c->walker.first || !c->walker.next || !c->walker.distance)
        return 0;
    const int32_t copies = CopiesPerRecord(d, v);
    // The pages before it first, in order.
    while (page > 1 && c->lastPage == 0 && c->pagesComputed < page) {
        const uint16_t known = c->pagesComputed;
        if (!LayOutPage(d, std::max<uint32_t>(known, 1), true, false) || c->pagesComputed == known)
            break;
    }
    if ((c->lastPage && c->lastPage < page) || (page > 1 && c->pagesComputed < page))
        return 0;
    const uint32_t epoch = c->forgotten;
    PageEntryHead *e = GetPageEntry(d, page);
    if (!e)
        return 0;
    uint8_t *cursor = c->cursor.data();
    bool changed = force;
    if (page == 1) {
        if (c->walker.prepare)
            c->walker.prepare(cursor);
        const bool any = c->walker.first(cursor) != 0;
        if (!any) {
            // No records: one empty page.
            FreeRows(e);
            e->rows = new (std::nothrow) PageRows;
            if (e->rows)
                e->rows->page = 1;
            c->lastPage = 1;
            TruncatePageCache(d, 1);
            return 1;
        }
        if (c->pagesComputed == 0 || c->walker.distance(cursor, e->startRecord()) != 0) {
            std::memcpy(e->startRecord(), cursor, c->recordSize);
            e->startOffset = 0;
            e->copiesDone = 0;
            changed = true;
        }
        c->pagesComputed = std::max<uint16_t>(c->pagesComputed, 1);
    }
    // The next page's start record must still be among the cached records,
    // else this page may have changed; with the caches ready they keep the
    // records of this page.
    if (c->walker.cached && page < c->pagesComputed) {
        PageEntryHead *n = GetPageEntry(d, page + 1);
        if (!n || !c->walker.cached(n->startRecord())) {
            changed = true;
        } else if (cachesReady && c->walker.keepCached) {
            std::vector<uint8_t> next(n->startRecord(), n->startRecord() + c->recordSize);
            if (!(e = GetPageEntry(d, page)))
                return 0;
            c->walker.keepCached(e->startRecord(), next.data(), false);
        }
        if (!(e = GetPageEntry(d, page)))
            return 0;
    }
    // The last page known, or a changed one, starts at a record that must
    // still exist: when it is gone, the page before is laid out again and
    // gives this page its start (or ends the records before it).
    if (page > 1 && c->walker.cached && (page == c->pagesComputed || changed) && !c->walker.cached(e->startRecord()) &&
        !(c->walker.reload && c->walker.reload(e->startRecord()))) {
        FreeRows(e);
        if (!LayOutPage(d, page - 1, true, cachesReady) || (c->lastPage && c->lastPage < page) ||
            !(e = GetPageEntry(d, page)))
            return 0;
        changed = true;
    }
    if (c->forgotten != epoch)
        return 0; // the pages were forgotten on the way: laid out again when asked
    if (e->rows && !changed)
        return 1;

    auto rows = std::make_unique<PageRows>();
    rows->page = uint16_t(page);
    RECT content{};
    GetViewContentRect(0, &content);
    std::memcpy(cursor, e->startRecord(), c->recordSize);
    int32_t y = content.top - int32_t(e->startOffset);
    int32_t copiesLeft = std::max<int32_t>(copies - e->copiesDone, 1);
    bool more = true, beginsNext = false;
    uint32_t nextOffset = 0;
    // Columns: each as wide as the content; across, the rows of a line
    // stand side by side; down, a row past the bottom goes to the top of
    // the next column (previews, designs showing data, label views).
    const int32_t columns = std::clamp<int32_t>(v->columnCount + 1, 1, kPageColumnsMax);
    const int32_t columnWidth = content.right - content.left;
    const bool across = columns > 1 && (v->viewFlags & kViewColumnsAcross);
    const bool down = columns > 1 && !across &&
                      ((d->modeWord & kModePreview) ||
                       ((d->modeWord & kModeDesign) && (d->displayFlags & kDisplayDesignWithoutData)) ||
                       (v->viewFlags & kViewKindColumns));
    int32_t column = 0, lineBottom = y;
    for (;;) {
        if (c->walker.computeSummaries)
            c->walker.computeSummaries(cursor);
        const uint32_t bits = PanelBitsAt(c, root, cursor);
        const bool leadingBreak = AnyBand(root, bits, kPanelTrailing | kPanelPageBreak, kPanelPageBreak);
        const bool trailingBreak =
            AnyBand(root, bits, kPanelTrailing | kPanelPageBreak, kPanelTrailing | kPanelPageBreak);
        const bool atTop = rows->rows.empty() && e->startOffset == 0;
        if (leadingBreak && !atTop)
            break; // its group starts on the next page
        // The row with its nested containers' rows, as one rectangle that
        // may reach past the page's bottom.
        const auto placeRow = [&](int32_t left) {
            PagePosition start{uint16_t(page), 0, left, y}, end{};
            PlaceRow(c, &start, &end, root, cursor, bits, {}, 0);
            return RECT{left, y, end.x, int32_t(std::min<int64_t>(Along(end, page, content), INT32_MAX))};
        };
        RECT r = placeRow(content.left + column * columnWidth);
        if (down && r.bottom > content.bottom && y > content.top && column + 1 < columns) {
            ++column;
            y = content.top;
            r = placeRow(content.left + column * columnWidth);
        }
        if (r.bottom > content.bottom && y > content.top && !rows->rows.empty())
            break; // the whole row goes to the next page
        PageRow row{r, bits, 0};
        if (rows->rows.empty() || beginsNext || AnyBand(root, bits, kPanelTrailing, 0))
            row.flags |= kRowBegins;
        if (rows->rows.size() == rows->rows.capacity())
            rows->rows.reserve(rows->rows.size() + kPageRowsGrowth);
        rows->rows.push_back(row);
        beginsNext = AnyBand(root, bits, kPanelTrailing, kPanelTrailing);
        // Taller than the room left on a page: the rest of the row starts
        // the next page. A page with no height would start the next page
        // where this one started, for ever: the row then stays whole here.
        if (r.bottom > content.bottom && content.bottom - r.top > int32_t(e->startOffset)) {
            nextOffset = uint32_t(content.bottom - r.top);
            break;
        }
        if (across) {
            // The next column on the same line; after the last, below it.
            lineBottom = std::max<int32_t>(lineBottom, r.bottom);
            if (++column == columns) {
                column = 0;
                y = lineBottom;
            }
        } else {
            y = r.bottom;
        }
        if (--copiesLeft == 0) {
            if (!c->walker.next(cursor)) {
                more = false;
                break;
            }
            copiesLeft = copies;
        }
        if (trailingBreak)
            break;
        if (y >= content.bottom) {
            if (!down || column + 1 >= columns)
                break;
            ++column; // the top of the next column
            y = content.top;
        }
    }
    if (!more) {
        c->lastPage = uint16_t(page);
        TruncatePageCache(d, page);
    } else if (PageEntryHead *n = GetPageEntry(d, page + 1)) {
        const auto done = uint16_t(copies - copiesLeft);
        const bool same = page + 1 <= c->pagesComputed && c->walker.distance(n->startRecord(), cursor) == 0 &&
                          n->startOffset == nextOffset && n->copiesDone == done;
        if (!same) {
            std::memcpy(n->startRecord(), cursor, c->recordSize);
            n->startOffset = nextOffset;
            n->copiesDone = done;
            FreeRows(n);
            TruncatePageCache(d, page + 1);
            c->lastPage = 0;
        }
        c->pagesComputed = std::max<uint16_t>(c->pagesComputed, uint16_t(page + 1));
    } else {
        return 0; // the next page cannot be had: this one is not kept either
    }
    // The window may have moved: the entry is looked up again.
    e = GetPageEntry(d, page);
    if (!e || c->forgotten != epoch)
        return 0;
    FreeRows(e);
    e->rows = rows.release();
    return 1;
}

int LayOutPageRows(DocumentData *d, uint32_t page) { return LayOutPage(d, page, false, true); }

void PreparePages(DocumentData *d, uint32_t first, uint32_t last, bool relayout) {
    PageCache *c = PageCacheOf(d);
    const ViewData *v = View();
    if (!c || !d)
        return;
    const auto preparedFirst = uint32_t(std::max<int16_t>(d->preparedFirst, 0));
    const auto preparedLast = uint32_t(std::max<int16_t>(d->preparedLast, 0));
    if (first == 0 && last == 0) {
        for (uint32_t p = preparedFirst; p && p <= preparedLast; ++p)
            ReleasePageRows(d, p, true);
        d->preparedFirst = d->preparedLast = 0;
        return;
    }
    if (!(v && (v->viewFlags & kViewKindForm))) {
        for (uint32_t p = preparedFirst; p && p <= preparedLast; ++p)
            if (p < first || p > last)
                ReleasePageRows(d, p, true);
        for (uint32_t p = first; p <= last; ++p) {
            const bool prepared = p >= preparedFirst && p <= preparedLast && preparedFirst;
            if ((!prepared || relayout) && !LayOutPage(d, p, false, true)) {
                last = p - 1;
                break;
            }
        }
        // The records of the pages stay cached, the others are let go: from
        // the first page's start to the start of the page after the last.
        PageEntryHead *e = last >= first ? GetPageEntry(d, first) : nullptr;
        if (e && c->walker.keepCached) {
            std::vector<uint8_t> from(e->startRecord(), e->startRecord() + c->recordSize);
            PageEntryHead *after = last < c->pagesComputed ? GetPageEntry(d, last + 1) : nullptr;
            c->walker.keepCached(from.data(), after ? after->startRecord() : nullptr, true);
        }
    }
    d->preparedFirst = int16_t(first);
    d->preparedLast = int16_t(std::max(first, last));
}

uint16_t EstimateScrollPages(DocumentData *d, int32_t foundCount) {
    const ViewData *v = View();
    const PageCache *c = PageCacheOf(d);
    if (!d || !v)
        return 0;
    uint16_t pages = 0;
    const auto *root = static_cast<const PanelContainer *>(v->rootContainer);
    const int32_t rootHeight = root ? root->rect.bottom - root->rect.top : 0;
    if (v->viewFlags & kViewKindForm) {
        pages = 1;
    } else if (c && c->lastPage) {
        pages = c->lastPage;
    } else if (foundCount > 0 && rootHeight > 0) {
        RECT content{};
        GetViewContentRect(0, &content);
        const int64_t perPage =
            std::max<int64_t>(1, int64_t((content.bottom - content.top) / rootHeight) * (v->columnCount + 1));
        pages = uint16_t(std::min<int64_t>(foundCount / perPage + 1, 0xFFFF));
    } else {
        pages = uint16_t(std::max<int32_t>((c ? c->pagesComputed : 0) + 1, 5));
    }
    d->scrollPages = pages;
    return pages;
}

const PageRow *RowOfRecord(DocumentData *d, uint32_t page, void *record) {
    PageCache *c = PageCacheOf(d);
    PageEntryHead *e = c ? GetPageEntry(d, page) : nullptr;
    if (!e || !e->rows || !c->walker.distance)
        return nullptr;
    const int32_t at = c->walker.distance(record, e->startRecord());
    if (at < 0 || size_t(at) >= e->rows->rows.size())
        return nullptr;
    return &e->rows->rows[size_t(at)];
}

int LoadContainerRecords(PagePosition *start, PagePosition *end, PanelContainer *container, void *record,
                         uint32_t panelBits, const ContainerRowVisit &visit) {
    PageCache *c = PageCacheOf(Doc());
    if (!c || !start || !end || !container || !record)
        return 0;
    return PlaceRow(c, start, end, container, record, panelBits, visit, 0);
}

int FindRecordRows(PagePosition *start, PagePosition *end, PanelContainer *container, void *record) {
    DocumentData *d = Doc();
    const ViewData *v = View();
    if (!d || !v || !start || !end)
        return 0;
    if (container && container != v->rootContainer)
        return LoadContainerRecords(start, end, container, record, 0);
    if (v->viewFlags & kViewKindForm) {
        RECT content{};
        GetViewContentRect(0, &content);
        *start = PagePosition{0, 0, content.left, content.top};
        *end = PagePosition{0, 0, content.right, content.bottom};
        return 1;
    }
    const PageRow *row = RowOfRecord(d, start->page, record);
    if (!row)
        return 0;
    *start = PagePosition{start->page, 0, row->rect.left, row->rect.top};
    *end = PagePosition{start->page, 0, row->rect.right, row->rect.bottom};
    return 1;
}

PagePosition *GetRowPositionRecord() { return &RowPosition; }

int KeepObjectsInsidePanels() {
    const ObjectServiceHooks &h = ObjectServices();
    if (!h.firstViewObject || !h.objectAt)
        return 0;
    int moved = 0;
    for (uint16_t i = h.firstViewObject(), guard = 0; i && guard < 0xFFFF; ++guard) {
        DesignObject *o = h.objectAt(i);
        if (!o)
            break;
        if (o->proc && (o->area.code & kPanelCodeBit) && o->area.container) {
            const RECT panel = GetAreaRect(o->area);
            const int32_t width = panel.right - panel.left, height = panel.bottom - panel.top;
            RECT r = o->rect;
            if (height > 0) {
                const auto fit = [](int32_t &low, int32_t &high, int32_t extent) {
                    if (low <= extent)
                        return false;
                    const int32_t size = high - low;
                    low = size >= extent ? 0 : extent - size;
                    high = low + size;
                    return true;
                };
                const bool x = fit(r.left, r.right, width), y = fit(r.top, r.bottom, height);
                if (x || y) {
                    o->rect = r;
                    moved = 1;
                }
            }
        }
        i = o->nextObject;
    }
    return moved;
}
