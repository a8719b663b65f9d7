// Record pages of a report: rows per page and the last page, the scroll
// estimate, copies per record, the page cache going through its overflow
// file and back, page breaks before a group, objects kept inside their
// panels. Records are numbers (0, 1, ...) walked by a stand-in walker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/objects/containers.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/kernel/file.h"

namespace {

constexpr int32_t kRowHeight = 100, kPageHeight = 500, kWidth = 1000;
int32_t g_records = 0;
std::vector<int32_t> g_groupStarts; // records where the leading panel's group opens

int32_t Number(const void *r) {
    int32_t n;
    std::memcpy(&n, r, sizeof n);
    return n;
}
void SetNumber(void *r, int32_t n) { std::memcpy(r, &n, sizeof n); }

PageRecordWalker Walker() {
    PageRecordWalker w{};
    w.first = [](void *r) {
        SetNumber(r, 0);
        return g_records > 0 ? 1 : 0;
    };
    w.next = [](void *r) {
        if (Number(r) + 1 >= g_records)
            return 0;
        SetNumber(r, Number(r) + 1);
        return 1;
    };
    w.distance = [](void *a, void *b) { return Number(a) - Number(b); };
    w.breaksAt = [](PanelContainer *, uint16_t, void *r) {
        for (int32_t s : g_groupStarts)
            if (s == Number(r))
                return true;
        return false;
    };
    return w;
}

class PageCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view_.viewFlags = kViewKindReport;
        view_.bodyRect = RECT{0, 0, kWidth, kPageHeight};
        view_.areaRect[0] = RECT{0, 0, kWidth, 0};
        view_.areaRect[1] = RECT{0, kPageHeight, kWidth, kPageHeight};
        RECT r{0, 0, kWidth, kRowHeight};
        root_ = CreateContainerObject(1, kLayoutMadeByProgram, nullptr, &r);
        root_->pageNumber = 1;
        view_.rootContainer = root_;
        doc_.currentFormPage = 1;
        AppState().currentDocumentData = &doc_;
        AppState().currentViewData = &view_;
        g_records = 23;
        g_groupStarts.clear();
        ASSERT_NE(InitPageCache(&doc_, sizeof(int32_t), Walker()), nullptr);
    }
    void TearDown() override {
        DiscardRecordCache(&doc_);
        AppState().currentDocumentData = nullptr;
        AppState().currentViewData = nullptr;
        FreeViewAreaList(&view_);
        DestroyContainer(root_);
        ObjectServices() = ObjectServiceHooks{};
        ViewServices() = ViewServiceHooks{};
    }
    PageCache *Cache() { return PageCacheOf(&doc_); }
    int32_t StartOf(uint32_t page) {
        PageEntryHead *e = GetPageEntry(&doc_, page);
        return e ? Number(e->startRecord()) : -1;
    }
    // The records of the page's rows (from its start, one per copy).
    std::vector<size_t> RowCounts(uint32_t last) {
        std::vector<size_t> out;
        for (uint32_t p = 1; p <= last; ++p) {
            PageRows *rows = GetPageEntry(&doc_, p) ? GetPageEntry(&doc_, p)->rows : nullptr;
            out.push_back(rows ? rows->rows.size() : 0);
        }
        return out;
    }
    DocumentData doc_{};
    ViewData view_{};
    PanelContainer *root_ = nullptr;
};

// 23 records at 5 rows a page: the estimate before any layout is
// 23 / 5 + 1 = 5; laying out page 5 finds the end there (3 rows) and the
// estimate becomes the last page; page 6 does not exist.
TEST_F(PageCacheTest, RowsPerPageAndTheLastPage) {
    EXPECT_EQ(EstimateScrollPages(&doc_, 23), 5);
    EXPECT_EQ(EstimateScrollPages(&doc_, -1), 5) << "nothing known: at least 5";
    EXPECT_EQ(LayOutPage(&doc_, 5, false, true), 1);
    EXPECT_EQ(Cache()->lastPage, 5);
    EXPECT_EQ(RowCounts(5), (std::vector<size_t>{5, 5, 5, 5, 3}));
    EXPECT_EQ(StartOf(5), 20);
    EXPECT_EQ(EstimateScrollPages(&doc_, 23), 5);
    EXPECT_EQ(doc_.scrollPages, 5);
    EXPECT_EQ(LayOutPage(&doc_, 6, false, true), 0);
    // Rows stand one below the other from the content's top.
    const PageRows *rows = GetPageEntry(&doc_, 2)->rows;
    ASSERT_NE(rows, nullptr);
    for (size_t i = 0; i < rows->rows.size(); ++i)
        EXPECT_EQ(rows->rows[i].rect.top, int32_t(i) * kRowHeight);
    EXPECT_EQ(rows->rows[0].flags & kRowBegins, kRowBegins);
    int32_t record = 12;
    const PageRow *row = RowOfRecord(&doc_, 3, &record);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->rect.top, 2 * kRowHeight);
    record = 16;
    EXPECT_EQ(RowOfRecord(&doc_, 3, &record), nullptr);
}

// A view with no room for rows (a window sized to nothing) still moves on:
// each page holds one whole record, and the end is found.
TEST_F(PageCacheTest, APageWithNoHeightHoldsOneRecord) {
    view_.bodyRect = RECT{0, 0, kWidth, 0};
    view_.areaRect[1] = RECT{0, 0, kWidth, 0};
    g_records = 4;
    RECT content{};
    GetViewContentRect(0, &content);
    ASSERT_EQ(content.bottom, content.top);
    EXPECT_EQ(LayOutPage(&doc_, 4, false, true), 1);
    EXPECT_EQ(Cache()->lastPage, 4);
    EXPECT_EQ(RowCounts(4), (std::vector<size_t>{1, 1, 1, 1}));
    EXPECT_EQ(StartOf(3), 2);
}

// A view in columns with three copies per record shows each record in three
// rows running on across the page break.
TEST_F(PageCacheTest, CopiesPerRecord) {
    view_.viewFlags = kViewKindColumns;
    doc_.printCopies = 3;
    g_records = 4;
    ASSERT_EQ(LayOutPage(&doc_, 3, false, true), 1);
    std::vector<int32_t> shown;
    for (uint32_t p = 1; p <= 3; ++p) {
        PageEntryHead *e = GetPageEntry(&doc_, p);
        ASSERT_NE(e->rows, nullptr);
        int32_t at = Number(e->startRecord()), done = e->copiesDone;
        for (size_t i = 0; i < e->rows->rows.size(); ++i) {
            shown.push_back(at);
            if (++done == 3)
                done = 0, ++at;
        }
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(Cache()->lastPage, 3);
}

// Views in columns: across, the rows of a line stand side by side; down (a
// label view), a column fills before the next; a report in browse keeps one
// column. Rows stay in record order and never overlap.
TEST_F(PageCacheTest, ColumnsFillAcrossOrDown) {
    struct Case {
        const char *name;
        uint16_t flags;
        int32_t extraColumns;
        std::vector<size_t> rowsPerPage;
        int32_t columnOf7, lineOf7; // record 7 on page 1
    };
    const Case cases[] = {
        {"across three columns", uint16_t(kViewKindReport | kViewColumnsAcross), 2, {15, 8}, 1, 2},
        {"down two columns", kViewKindColumns, 1, {10, 10, 3}, 1, 2},
        {"a report in browse: one column", kViewKindReport, 1, {5, 5, 5, 5, 3}, 0, 7},
    };
    for (const Case &c : cases) {
        DiscardRecordCache(&doc_);
        view_.viewFlags = c.flags;
        view_.columnCount = c.extraColumns;
        ASSERT_NE(InitPageCache(&doc_, sizeof(int32_t), Walker()), nullptr);
        ASSERT_EQ(LayOutPage(&doc_, uint32_t(c.rowsPerPage.size()), false, true), 1) << c.name;
        EXPECT_EQ(Cache()->lastPage, c.rowsPerPage.size()) << c.name;
        EXPECT_EQ(RowCounts(uint32_t(c.rowsPerPage.size())), c.rowsPerPage) << c.name;
        const PageRows *rows = GetPageEntry(&doc_, 1)->rows;
        ASSERT_NE(rows, nullptr);
        if (c.rowsPerPage[0] > 7) {
            ASSERT_GT(rows->rows.size(), 7u) << c.name;
            EXPECT_EQ(rows->rows[7].rect.left, c.columnOf7 * kWidth) << c.name;
            EXPECT_EQ(rows->rows[7].rect.top, c.lineOf7 * kRowHeight) << c.name;
        }
        for (size_t i = 0; i < rows->rows.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                const RECT &a = rows->rows[i].rect, &b = rows->rows[j].rect;
                EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                    << c.name << ": rows " << j << " and " << i << " overlap";
            }
    }
}

// Entries that cannot grow go to the overflow file: asking for page 12
// loads pages 7 on, page 3 afterwards loads pages from 1, and every page
// read back starts where it did; the file is gone with the window.
TEST_F(PageCacheTest, TheOverflowFileCarriesTheEntries) {
    g_records = 100;
    Cache()->capacityLimit = 6;
    ASSERT_EQ(LayOutPage(&doc_, 14, false, true), 1);
    ASSERT_EQ(Cache()->overflowFileMade, 1);
    const std::string file = Cache()->overflowFile;
    // Temporary names keep three characters of their prefix. The name is
    // gone at once: the open file carries the entries, and nothing stays
    // behind however the program ends.
    EXPECT_NE(file.find("/PAR"), std::string::npos) << file;
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(StartOf(3), 10);
    EXPECT_EQ(Cache()->windowStart, 1u);
    EXPECT_EQ(StartOf(12), 55);
    EXPECT_EQ(Cache()->windowStart, 7u);
    EXPECT_EQ(StartOf(3), 10);
    EXPECT_EQ(Cache()->windowStart, 1u);
    // Pages read back have no rows until laid out again.
    EXPECT_EQ(GetPageEntry(&doc_, 3)->rows, nullptr);
    EXPECT_EQ(LayOutPage(&doc_, 3, false, true), 1);
    EXPECT_EQ(GetPageEntry(&doc_, 3)->rows->rows.size(), 5u);
    // Closing the document window frees its data through the view
    // services: the cache and its file go.
    InstallViewAreaServices();
    ASSERT_NE(ViewServices().freeRecordPages, nullptr);
    ViewServices().freeRecordPages(&doc_);
    EXPECT_EQ(PageCacheOf(&doc_), nullptr);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

// An overflow file that fails once the entries went through it (its handle
// closed under the cache) makes the cache forget its pages: no page is
// laid out from an entry that was never read back, and the pages come
// again from the first, starting where they did (through a new file).
TEST_F(PageCacheTest, AFailedTransferForgetsThePagesAndLaysThemOutAgain) {
    g_records = 100;
    Cache()->capacityLimit = 6;
    ASSERT_EQ(LayOutPage(&doc_, 14, false, true), 1);
    ASSERT_EQ(Cache()->overflowFileMade, 1);
    ASSERT_GT(Cache()->windowStart, 3u);
    ASSERT_TRUE(CloseHandle(Cache()->file));
    // Page 3 lies outside the window: writing the window out fails.
    EXPECT_EQ(GetPageEntry(&doc_, 3), nullptr);
    EXPECT_EQ(Cache()->pagesComputed, 0);
    EXPECT_EQ(Cache()->lastPage, 0);
    EXPECT_EQ(Cache()->overflowFileMade, 0);
    EXPECT_EQ(Cache()->windowStart, 0u);
    // Once more from page 14, then a page before the window: laying it out
    // either stops or gives the page its own records, never the first ones.
    ASSERT_EQ(LayOutPage(&doc_, 14, false, true), 1);
    ASSERT_TRUE(CloseHandle(Cache()->file));
    LayOutPage(&doc_, 3, false, true);
    ASSERT_EQ(LayOutPage(&doc_, 3, false, true), 1);
    EXPECT_EQ(StartOf(2), 5);
    EXPECT_EQ(StartOf(3), 10);
    EXPECT_EQ(RowCounts(3), (std::vector<size_t>{5, 5, 5}));
    ASSERT_EQ(LayOutPage(&doc_, 14, false, true), 1);
    EXPECT_EQ(Cache()->overflowFileMade, 1);
    EXPECT_EQ(StartOf(12), 55);
    EXPECT_EQ(StartOf(3), 10);
}

// An overflow file that cannot be made (no temporary directory) costs the
// pages past those in memory: they are forgotten, and laid out again from
// the first page they start where they did.
TEST_F(PageCacheTest, AFailedOverflowFileLaysThePagesOutAgain) {
    const char *saved = std::getenv("KESTRANE_TEMP_DIR");
    const std::string before = saved ? saved : "";
    setenv("KESTRANE_TEMP_DIR", "/nonexistent-kestrane-dir/temp", 1);
    g_records = 100;
    Cache()->capacityLimit = 6;
    EXPECT_EQ(LayOutPage(&doc_, 14, false, true), 0);
    EXPECT_EQ(Cache()->overflowFileMade, 0);
    EXPECT_EQ(Cache()->lastPage, 0) << "no end was found";
    EXPECT_LT(Cache()->pagesComputed, 6);
    if (saved)
        setenv("KESTRANE_TEMP_DIR", before.c_str(), 1);
    else
        unsetenv("KESTRANE_TEMP_DIR");
    ASSERT_EQ(LayOutPage(&doc_, 4, false, true), 1);
    EXPECT_EQ(StartOf(4), 15);
    EXPECT_EQ(RowCounts(4), (std::vector<size_t>{5, 5, 5, 5}));
}

// Records the record caches no longer hold (g_gone: deleted meanwhile), and
// what the pages asked them to keep.
std::vector<int32_t> g_gone;
struct KeptRange {
    int32_t first, last;
    bool release;
    bool operator==(const KeptRange &) const = default;
};
std::vector<KeptRange> g_kept;
bool Gone(int32_t n) { return std::find(g_gone.begin(), g_gone.end(), n) != g_gone.end(); }
PageRecordWalker CachedWalker() {
    PageRecordWalker w = Walker();
    w.next = [](void *r) {
        int32_t n = Number(r) + 1;
        while (n < g_records && Gone(n))
            ++n;
        if (n >= g_records)
            return 0;
        SetNumber(r, n);
        return 1;
    };
    w.cached = [](void *r) { return Gone(Number(r)) ? 0 : 1; };
    w.reload = [](void *r) { return Gone(Number(r)) ? 0 : 1; };
    w.keepCached = [](void *first, void *last, bool release) {
        g_kept.push_back({Number(first), last ? Number(last) : -1, release});
    };
    return w;
}

// The pages keep their records cached: a page laid out again keeps its own
// range, the prepared pages theirs with the others let go. When the last
// known page's start record is gone, the page before is laid out again and
// gives it the next record as its start.
TEST_F(PageCacheTest, PagesKeepTheirRecordsCachedAndFollowAGoneStart) {
    DiscardRecordCache(&doc_);
    ASSERT_NE(InitPageCache(&doc_, sizeof(int32_t), CachedWalker()), nullptr);
    g_gone.clear();
    ASSERT_EQ(LayOutPage(&doc_, 3, false, true), 1);
    ASSERT_EQ(Cache()->pagesComputed, 4);
    ASSERT_EQ(StartOf(4), 15);
    g_kept.clear();
    PreparePages(&doc_, 2, 3, false);
    ASSERT_FALSE(g_kept.empty());
    EXPECT_EQ(g_kept.back(), (KeptRange{5, 15, true})) << "pages 2 and 3, up to page 4's start";
    g_kept.clear();
    EXPECT_EQ(LayOutPage(&doc_, 2, false, true), 1);
    EXPECT_EQ(g_kept, (std::vector<KeptRange>{{5, 10, false}}));
    // Record 15 went: page 4 starts at 16.
    g_gone = {15};
    EXPECT_EQ(LayOutPage(&doc_, 4, false, true), 1);
    EXPECT_EQ(StartOf(4), 16);
    ASSERT_NE(GetPageEntry(&doc_, 4)->rows, nullptr);
    EXPECT_EQ(GetPageEntry(&doc_, 4)->rows->rows.size(), 5u);
    EXPECT_EQ(StartOf(5), 21);
    g_gone.clear();
}

// A leading panel with the page-break bit starts its group on a new page,
// unless the group already starts at the top of one.
TEST_F(PageCacheTest, ALeadingPageBreakStartsTheGroupOnANewPage) {
    PanelEntry band{};
    band.flags = kPanelTop | kPanelPageBreak;
    band.size = 20;
    AreaRef ref{0, root_};
    ASSERT_EQ(InsertContainerPanel(&ref, &band), 1);
    // Rows are 120 high with the band, 100 without.
    g_groupStarts = {0, 3, 7, 12};
    ASSERT_EQ(LayOutPage(&doc_, 4, false, true), 1);
    EXPECT_EQ(StartOf(2), 3);
    EXPECT_EQ(StartOf(3), 7);
    EXPECT_EQ(StartOf(4), 11);
    // Record 7's group begins at the top of page 3: it stays there.
    EXPECT_EQ(GetPageEntry(&doc_, 3)->rows->rows[0].panelBits, 1u);
    const PageRows *first = GetPageEntry(&doc_, 1)->rows;
    ASSERT_EQ(first->rows.size(), 3u);
    EXPECT_EQ(first->rows[0].panelBits, 1u);
    EXPECT_EQ(first->rows[1].panelBits, 0u);
    EXPECT_EQ(first->rows[1].rect.top, first->rows[0].rect.bottom);
}

// Records with related records: a record is (number, related index); the
// related records of record n are g_related[n] many.
std::vector<int32_t> g_related;
struct NestedRecord {
    int32_t number, related;
};
PageRecordWalker NestedWalker() {
    PageRecordWalker w = Walker();
    w.related = [](void *r, uint16_t table, bool first) -> int32_t {
        NestedRecord n{};
        std::memcpy(&n, r, sizeof n);
        n.related = first ? 0 : n.related + 1;
        std::memcpy(r, &n, sizeof n);
        const auto at = size_t(n.number);
        return table == 2 && at < g_related.size() && n.related < g_related[at] ? 1 : 0;
    };
    return w;
}

// A report whose row holds a nested container (35 below the row's top, 30
// high, 35 above the row's bottom) over related records of table 2.
class NestedRowsTest : public PageCacheTest {
  protected:
    void SetUp() override {
        PageCacheTest::SetUp();
        RECT r{100, 35, 900, 65};
        child_ = CreateContainerObject(2, 0, root_, &r);
        ASSERT_NE(child_, nullptr);
        DiscardRecordCache(&doc_);
        ASSERT_NE(InitPageCache(&doc_, sizeof(NestedRecord), NestedWalker()), nullptr);
    }
    // The nested rows placed for record n from the top of page 1.
    std::vector<PagePosition> ChildRows(int32_t n, PagePosition *end) {
        std::vector<PagePosition> out;
        NestedRecord record{n, 0};
        PagePosition start{1, 0, 0, 0};
        EXPECT_EQ(LoadContainerRecords(&start, end, root_, &record, 0,
                                       [&](PanelContainer *k, const PagePosition &at, uint32_t, void *) {
                                           if (k == child_)
                                               out.push_back(at);
                                       }),
                  1);
        return out;
    }
    PanelContainer *child_ = nullptr;
};

// A row grows by its related records' rows; a record without any keeps the
// row's own height; pages hold whole rows.
TEST_F(NestedRowsTest, ARowGrowsByItsRelatedRows) {
    g_records = 6;
    // Heights: 35 + 30 × count + 35, at least 100.
    g_related = {3, 0, 1, 10, 0, 0};
    ASSERT_EQ(LayOutPage(&doc_, 3, false, true), 1);
    EXPECT_EQ(RowCounts(3), (std::vector<size_t>{3, 2, 1}));
    const PageRows *first = GetPageEntry(&doc_, 1)->rows;
    ASSERT_EQ(first->rows.size(), 3u);
    EXPECT_EQ(first->rows[0].rect.bottom, 160);
    EXPECT_EQ(first->rows[1].rect.top, 160);
    EXPECT_EQ(first->rows[1].rect.bottom, 260);
    EXPECT_EQ(first->rows[2].rect.bottom, 360);
    EXPECT_EQ(StartOf(2), 3);
    EXPECT_EQ(GetPageEntry(&doc_, 2)->rows->rows[0].rect.bottom, 370);
    // The row's nested rows, one below the other; the last place given is
    // kept for the table objects.
    PagePosition end{};
    const std::vector<PagePosition> rows = ChildRows(0, &end);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].page, 1);
        EXPECT_EQ(rows[i].x, 100);
        EXPECT_EQ(rows[i].y, 35 + 30 * int32_t(i));
    }
    EXPECT_EQ(end.y, 160);
    EXPECT_EQ(GetRowPositionRecord()->y, 95);
    // Found by the rows of its container too.
    NestedRecord record{0, 0};
    PagePosition start{1, 0, 100, 35}, found{};
    EXPECT_EQ(FindRecordRows(&start, &found, child_, &record), 1);
    EXPECT_EQ(found.x, 900);
    EXPECT_EQ(found.y, 65);
    // In find mode only the row itself stands.
    doc_.modeWord = kModeFind;
    EXPECT_TRUE(ChildRows(0, &end).empty());
    EXPECT_EQ(end.y, 100);
}

// A nested row that would cross the page's bottom starts the next page,
// unless its container lets rows split.
TEST_F(NestedRowsTest, ANestedRowCrossingThePageBottomMovesOn) {
    g_related = {20};
    struct Case {
        const char *name;
        uint32_t layout;
        PagePosition sixteenth, end;
    };
    const Case cases[] = {
        {"moved", 0, {2, 0, 100, 0}, {2, 0, 0, 185}},
        {"split", kLayoutRowLoading, {1, 0, 100, 485}, {2, 0, 0, 170}},
    };
    for (const Case &c : cases) {
        child_->layout = c.layout;
        PagePosition end{};
        const std::vector<PagePosition> rows = ChildRows(0, &end);
        ASSERT_EQ(rows.size(), 20u) << c.name;
        EXPECT_EQ(rows[14].page, 1) << c.name;
        EXPECT_EQ(rows[14].y, 455) << c.name;
        EXPECT_EQ(rows[15].page, c.sixteenth.page) << c.name;
        EXPECT_EQ(rows[15].y, c.sixteenth.y) << c.name;
        EXPECT_EQ(end.page, c.end.page) << c.name;
        EXPECT_EQ(end.y, c.end.y) << c.name;
    }
}

// Records too large for 16-bit entries make no cache.
TEST_F(PageCacheTest, LargeRecordsMakeNoCache) {
    EXPECT_EQ(InitPageCache(&doc_, kPageRecordMax + 1, Walker()), nullptr);
    EXPECT_EQ(PageCacheOf(&doc_), nullptr);
    EXPECT_NE(InitPageCache(&doc_, kPageRecordMax, Walker()), nullptr);
    EXPECT_LE(uint32_t(Cache()->entrySize), 0xFFFFu);
}

// In a panel 1000 units wide: 1100-1400 moves to 700-1000, 1100-2300 to
// 0-1200, 900-1200 stays.
std::vector<DesignObject> g_objects;
TEST_F(PageCacheTest, ObjectsAreKeptInsideTheirPanels) {
    PanelEntry band{};
    band.flags = kPanelTop;
    band.size = 400;
    AreaRef ref{0, root_};
    ASSERT_EQ(InsertContainerPanel(&ref, &band), 1);
    doc_.modeWord = kModeDesign;
    RecomputeViewLayout(&view_);
    const RECT panel = GetAreaRect(ref);
    ASSERT_EQ(panel.right - panel.left, kWidth);
    const int32_t spans[][2] = {{1100, 1400}, {1100, 2300}, {900, 1200}};
    g_objects.assign(4, DesignObject{});
    for (uint16_t i = 1; i <= 3; ++i) {
        g_objects[i].proc = [](DesignObject *, uint16_t, uint32_t, uintptr_t) -> ObjectResult { return 0; };
        g_objects[i].area = ref;
        g_objects[i].rect = RECT{spans[i - 1][0], 10, spans[i - 1][1], 50};
        g_objects[i].nextObject = uint16_t(i < 3 ? i + 1 : 0);
    }
    ObjectServices().firstViewObject = [] { return uint16_t(1); };
    ObjectServices().objectAt = [](uint16_t i) { return i < g_objects.size() ? &g_objects[i] : nullptr; };
    EXPECT_EQ(KeepObjectsInsidePanels(), 1);
    const int32_t want[][2] = {{700, 1000}, {0, 1200}, {900, 1200}};
    for (uint16_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(g_objects[i].rect.left, want[i - 1][0]) << i;
        EXPECT_EQ(g_objects[i].rect.right, want[i - 1][1]) << i;
    }
    EXPECT_EQ(KeepObjectsInsidePanels(), 0);
}

} // namespace
