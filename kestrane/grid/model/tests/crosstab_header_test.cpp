// Crosstab headers over the test document: an outer band's cells paint
// their nested cells (hidden values leave a separator, outer headings stay
// inside the pane), group lines by band depth, the length of a spanning
// cell, and the hit codes of points around header cells.
#include <string>
#include <vector>

#include "kestrane/grid/model/crosstab_header.h"
#include "kestrane/grid/model/tests/crosstab_fixture.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"

namespace grid_test {
namespace {

constexpr int32_t kPixel = 15; // twips per pixel in the fixture
constexpr int32_t kBand = 300; // every band's thickness
constexpr int32_t kValueSize = 1500;
constexpr int32_t kInnerTotalSize = 900;
constexpr int32_t kOuterTotalSize = 1200;

// A header pane that answers with what the test gives it and keeps the hit.
class FakePane : public CrosstabHeaderHost {
  public:
    GridViewHost *View() override { return &view; }
    RECT PaneRect() override { return pane; }
    int32_t Orientation() override { return orientation; }
    VAxis *Axis() override { return axis; }
    VPos *FirstVisible() override { return first.get(); }
    VPos *LastVisible() override { return last.get(); }
    VPos *LimitPosition() override { return nullptr; }
    const RECT *OverlayRect() override { return overlay ? &target : nullptr; }
    bool LinesFromCellEdge() override { return true; }
    int32_t RemainingExtent() override { return 0; }
    void RecordHit(AGridAxisItem *item, const AGridAxisPos &position) override {
        hitItem = item;
        hitDepth = position.depth;
        hitHeading = item->GetHeading() ? item->GetHeading() : "";
    }
    uint16_t GridFlags() override { return gridFlags; }
    RECT PaintRect() override { return RECT{-100000, -100000, 100000, 100000}; }
    int32_t ShowScrollBars() override { return 1; }
    bool SelectionInComposite() override { return true; }
    bool IsTableObjectView() override { return false; }

    FakeView view;
    RECT pane{0, 0, 20000, 2 * kBand};
    int32_t orientation = 1;
    VAxis *axis = nullptr;
    std::unique_ptr<AGridAxisPos> first;
    std::unique_ptr<AGridAxisPos> last;
    bool overlay = false;
    RECT target{0, 2 * kBand, 20000, 5000};
    uint16_t gridFlags = 0;
    AGridAxisItem *hitItem = nullptr;
    int32_t hitDepth = -1;
    std::string hitHeading;
};

// A memory context with a small bitmap selected (logical units are device
// units, so the twips of the tests pass through unchanged).
struct MemoryDc {
    MemoryDc() : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(dc, 64, 64)) {
        old = SelectObject(dc, bitmap);
    }
    ~MemoryDc() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    MemoryDc(const MemoryDc &) = delete;
    MemoryDc &operator=(const MemoryDc &) = delete;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

class CrosstabHeaders : public CrosstabTest {
  protected:
    void SetUp() override {
        CrosstabTest::SetUp();
        AppState().viewDC = memory_.dc;
        AppState().defaultLineWidth = 160;
        ResetDrawingObjects();
    }
    void TearDown() override {
        ResetDrawingObjects();
        AppState().viewDC = HDC();
        AppState().defaultLineWidth = 0;
        CrosstabTest::TearDown();
    }

    // NAME outside NUM, each with a total: "Ada" and "Cy" over "1".."3".
    std::unique_ptr<AGridAxis> GroupAxis() {
        values_.fields = {{"Ada", "Cy"}, {"1", "2", "3"}};
        auto axis = Axis({kName, kNum}, {}, true, {kName, kNum});
        Shape(*axis, {kValueSize, kInnerTotalSize}, {kValueSize, kOuterTotalSize});
        return axis;
    }
    // Summaries of NUM and OK under NAME ("Ada", "Cy"), no totals.
    std::unique_ptr<AGridAxis> SummaryAxis() {
        values_.fields = {{"Ada", "Cy"}};
        auto axis = Axis({kName}, {kNum, kOk}, false, {kName});
        Shape(*axis, {kValueSize, kValueSize}, {kValueSize});
        return axis;
    }
    // Sizes of each level's items in order, every band kBand thick.
    static void Shape(AGridAxis &axis, std::vector<int32_t> inner, std::vector<int32_t> outer) {
        const std::vector<int32_t> *sizes[2] = {&inner, &outer};
        for (int32_t l = 0; l < 2; ++l) {
            size_t i = 0;
            for (VItem *item : axis.Level(l)->items) {
                item->size = i < sizes[l]->size() ? (*sizes[l])[i] : 0;
                item->headerExtent = kBand;
                item->flags &= uint16_t(~kItemMeasured);
                ++i;
            }
        }
    }
    // A cell position of the axis: the outer value, the inner cell from the
    // first one on.
    static std::unique_ptr<AGridAxisPos> Cell(AGridAxis &axis, int32_t forward) {
        auto p = std::make_unique<AGridAxisPos>(&axis);
        p->First();
        p->Forward(forward);
        return p;
    }
    void Attach(AGridAxis &axis) {
        pane_.axis = &axis;
        pane_.first = Cell(axis, 0);
    }
    // Walks the outermost band as the header pane does, calling each cell.
    template <class Visit> void WalkOuterBand(AGridAxis &axis, Visit visit) {
        AGridAxisPos walk(*pane_.first);
        walk.flags |= kPosGridFirst | kPosGridSecond;
        walk.SetLevel(axis.LevelCount());
        LONG at = 0;
        while (!walk.AtEnd()) {
            AGridAxisItem *item = AGridAxis::AsAxisItem(axis.ItemAt(&walk));
            const int32_t size = item ? item->GetDrawSize(&pane_) : 0;
            if (item && size > 0 && !visit(*item, walk, at, size))
                return;
            at += size > 0 ? size : 0;
            walk.Next();
            walk.flags &= uint16_t(~kPosGridFirst);
        }
    }

    MemoryDc memory_;
    FakePane pane_;
};

struct Drawn {
    std::string text;
    LONG x, y;
};

std::vector<Drawn> TextsOf(const testkit::DcJournal &journal, HDC dc) {
    std::vector<Drawn> out;
    for (const KstJournalEntry &e : journal.Entries(dc))
        if (e.kind == KstJournalKind::Text && !e.text.empty() && !e.points.empty())
            out.push_back({e.text, e.points[0].x, e.points[0].y});
    return out;
}

TEST_F(CrosstabHeaders, OuterCellsPaintTheirNestedCellsAndReportTheirSpan) {
    struct Case {
        const char *what;
        LONG paneLeft;
        bool hideTwo; // the value "2" of NUM is 0 long
        // Each heading with the cell it must start in (left, right) and its
        // band (0 outer, 1 inner), in the order painted.
        std::vector<std::tuple<std::string, LONG, LONG, int>> cells;
    };
    const LONG ada = 3 * kValueSize + kInnerTotalSize;
    const Case cases[] = {
        {"whole",
         0,
         false,
         {{"1", 0, 1500, 1},
          {"2", 1500, 3000, 1},
          {"3", 3000, 4500, 1},
          {"Total", 4500, ada, 1},
          {"Ada", 0, ada, 0},
          {"1", ada, ada + 1500, 1},
          {"2", ada + 1500, ada + 3000, 1},
          {"3", ada + 3000, ada + 4500, 1},
          {"Total", ada + 4500, 2 * ada, 1},
          {"Cy", ada, 2 * ada, 0},
          {"Total", 2 * ada, 2 * ada + kOuterTotalSize, 0}}},
        {"hidden value",
         0,
         true,
         {{"1", 0, 1500, 1},
          {"3", 1500, 3000, 1},
          {"Total", 3000, ada - 1500, 1},
          {"Ada", 0, ada - 1500, 0},
          {"1", ada - 1500, ada, 1},
          {"3", ada, ada + 1500, 1},
          {"Total", ada + 1500, 2 * ada - 3000, 1},
          {"Cy", ada - 1500, 2 * ada - 3000, 0},
          {"Total", 2 * ada - 3000, 2 * ada - 3000 + kOuterTotalSize, 0}}},
        // Cells before the pane are not painted; the outer heading starts
        // at the pane's edge, its nested cells keep their places.
        {"pane starts inside Ada",
         2000,
         false,
         {{"2", 1500, 3000, 1},
          {"3", 3000, 4500, 1},
          {"Total", 4500, ada, 1},
          {"Ada", 2000, ada, 0},
          {"1", ada, ada + 1500, 1},
          {"2", ada + 1500, ada + 3000, 1},
          {"3", ada + 3000, ada + 4500, 1},
          {"Total", ada + 4500, 2 * ada, 1},
          {"Cy", ada, 2 * ada, 0},
          {"Total", 2 * ada, 2 * ada + kOuterTotalSize, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto axis = GroupAxis();
        if (c.hideTwo) {
            AGridAxisItem *num = axis->FirstFieldItem(0);
            num->attributes["2"] = std::make_unique<AGridValueAttr>(0);
        }
        Attach(*axis);
        pane_.pane.left = c.paneLeft;
        testkit::DcJournal journal;
        std::vector<LONG> spans;
        WalkOuterBand(*axis, [&](AGridAxisItem &item, AGridAxisPos &walk, LONG at, int32_t size) {
            RECT r{at, 0, at + size, 0};
            item.PaintHeader(memory_.dc, &r, axis.get(), &pane_, &walk);
            spans.push_back(r.right - r.left);
            return true;
        });
        const std::vector<Drawn> drawn = TextsOf(journal, memory_.dc);
        ASSERT_EQ(drawn.size(), c.cells.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            const auto &[text, left, right, band] = c.cells[i];
            EXPECT_EQ(drawn[i].text, text) << i;
            EXPECT_GE(drawn[i].x, left) << i;
            EXPECT_LT(drawn[i].x, right) << i;
            EXPECT_GE(drawn[i].y, band * kBand - kPixel) << i;
            EXPECT_LT(drawn[i].y, (band + 1) * kBand) << i;
        }
        // An outer cell reports the span of its nested cells.
        const LONG shown = c.hideTwo ? ada - 1500 : ada;
        EXPECT_EQ(spans, (std::vector<LONG>{shown, shown, kOuterTotalSize}));
        // After a hidden value the next one gets a black separator at its
        // near edge, across the inner band.
        size_t separators = 0;
        for (const KstJournalEntry &e : journal.Entries(memory_.dc))
            if (e.kind == KstJournalKind::Line && e.points.size() == 2 && e.points[0].x == e.points[1].x &&
                e.points[0].y == kBand && e.points[1].y == 2 * kBand && e.color == RGB(0, 0, 0) &&
                (e.points[0].x == 1500 || e.points[0].x == ada))
                ++separators;
        EXPECT_EQ(separators, c.hideTwo ? 2u : 0u);
    }
}

TEST_F(CrosstabHeaders, GroupLinesThickenWithTheBandAndTotalsLineBefore) {
    auto axis = GroupAxis();
    axis->cellFormat.style.lineColour = 0x02000080;
    Attach(*axis);
    pane_.overlay = true;
    testkit::DcJournal journal;
    WalkOuterBand(*axis, [&](AGridAxisItem &item, AGridAxisPos &walk, LONG at, int32_t size) {
        RECT r{at, 0, at + size, 0};
        item.PaintHeader(memory_.dc, &r, axis.get(), &pane_, &walk);
        return true;
    });
    EXPECT_TRUE(journal.Texts().empty());
    struct Line {
        LONG x, top;
        int width;
        bool operator==(const Line &o) const { return x == o.x && top == o.top && width == o.width; }
    };
    std::vector<Line> lines;
    for (const KstJournalEntry &e : journal.Entries(memory_.dc))
        if (e.kind == KstJournalKind::Line && e.points.size() == 2) {
            EXPECT_EQ(e.points[0].x, e.points[1].x);
            EXPECT_EQ(e.points[1].y, pane_.target.bottom);
            lines.push_back({e.points[0].x, e.points[0].y, e.pen_width});
        }
    const LONG ada = 3 * kValueSize + kInnerTotalSize;
    // Outer boundaries are 320 wide (20 device units), inner ones the
    // default (160: 10); a last value has none, a total standing before
    // only totals has its line before it.
    const std::vector<Line> expected = {
        {ada, 0, 20},            // after "Ada"
        {1500, kBand, 10},       // after "1"
        {3000, kBand, 10},       // after "2"
        {ada, kBand, 20},        // after the total of "Ada"
        {ada + 1500, kBand, 10}, // after "1"
        {ada + 3000, kBand, 10}, // after "2"
        {ada + 4500, kBand, 20}, // before the total of "Cy"
        {2 * ada, 0, 20},        // before the grand total
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i] == expected[i])
            << i << ": x " << lines[i].x << " top " << lines[i].top << " width " << lines[i].width;

    // Outside a table object a cell without a line colour gets no lines.
    axis->cellFormat.style.lineColour = 0xFF000000;
    testkit::DcJournal none;
    WalkOuterBand(*axis, [&](AGridAxisItem &item, AGridAxisPos &walk, LONG at, int32_t size) {
        RECT r{at, 0, at + size, 0};
        item.PaintHeader(memory_.dc, &r, axis.get(), &pane_, &walk);
        return true;
    });
    EXPECT_EQ(none.Count(KstJournalKind::Line), 0u);
}

TEST_F(CrosstabHeaders, ASpanningCellIsBoundedByTheVisiblePart) {
    auto axis = GroupAxis();
    const LONG ada = 3 * kValueSize + kInnerTotalSize;
    struct Case {
        int32_t first, last; // cells (-1: none)
        LONG adaLength, cyLength;
    };
    // Cells: Ada/1 0, Ada/2 1, Ada/3 2, Ada/total 3, Cy/1 4, Cy/2 5.
    const Case cases[] = {
        {0, -1, ada, ada},           {1, -1, ada - kValueSize, ada},
        {0, 2, 20000, ada},          // first and last in Ada: the pane
        {0, 5, ada, 2 * kValueSize}, // up to the last visible cell
        {4, -1, ada, ada},           // Ada off the pane's start
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.last);
        pane_.axis = axis.get();
        pane_.first = Cell(*axis, c.first);
        pane_.last = c.last >= 0 ? Cell(*axis, c.last) : nullptr;
        std::vector<LONG> lengths;
        for (int32_t value = 0; value < 2; ++value) {
            AGridAxisPos at(*Cell(*axis, c.first));
            at.entries[1].valueIndex = value;
            at.SetLevel(2);
            AGridAxisItem *item = AGridAxis::AsAxisItem(axis->ItemAt(&at));
            ASSERT_NE(item, nullptr);
            lengths.push_back(item->GetDrawSize(&pane_));
        }
        EXPECT_EQ(lengths, (std::vector<LONG>{c.adaLength, c.cyLength}));
    }
}

TEST_F(CrosstabHeaders, HitCodesAroundHeaderCells) {
    struct Case {
        const char *what;
        bool summaries;
        int32_t orientation;
        POINT point; // along, across
        uint16_t mode, gridFlags;
        uint16_t code;
        const char *heading; // recorded item
        int32_t depth;
    };
    const LONG ada = 3 * kValueSize + kInnerTotalSize;
    const LONG grand = 2 * ada + kOuterTotalSize;
    const int32_t px = kPixel;
    const Case cases[] = {
        {"inside a nested cell", false, 1, {750, 450}, 0, 0, 0x0001, "1", 1},
        {"4 px after a cell", false, 1, {1500 + 4 * px, 450}, 0, 0, 0x0002, "1", 1},
        {"6 px after: the next cell", false, 1, {1500 + 6 * px, 450}, 0, 0, 0x0001, "2", 1},
        {"end of a group", false, 1, {2 * ada + 4 * px, 450}, 0, 0, 0x0006, "Total", 1},
        {"band's far edge", false, 1, {750, 2 * kBand - 2 * px}, 0, 0, 0x0042, "1", 1},
        {"outer third", false, 1, {2000, 4 * px}, 0, 0, 0x0011, "Ada", 2},
        {"insertion near half", false, 1, {750, kBand + 3 * px}, kAxisHitInsertMode, 0, 0x0012, "1", 1},
        // The grand total covers both bands: 150 lies in its outer third.
        {"after the last cell", false, 1, {grand + 4 * px, 150}, 0, 0, 0x0016, "Total", 2},
        {"below the last row cell", false, 0, {grand + 4 * px, 150}, 0, 0, 0, "", -1},
        {"row band inside", false, 0, {750, 450}, 0, 0, 0x0001, "1", 1},
        {"insertion far half of a summary", true, 1, {750, 2 * kBand - 6 * px}, kAxisHitInsertMode, 0, 0, "", -1},
        {"group end of an outer value", true, 1, {4 * kValueSize + 4 * px, 150}, 0, 0, 0x0006, "Cy", 2},
        {"group end kept off by the view", true, 1, {4 * kValueSize + 4 * px, 150}, 0, 0x0100, 0x0002, "Cy", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto axis = c.summaries ? SummaryAxis() : GroupAxis();
        Attach(*axis);
        pane_.orientation = c.orientation;
        pane_.gridFlags = c.gridFlags;
        pane_.hitItem = nullptr;
        pane_.hitDepth = -1;
        pane_.hitHeading.clear();
        const POINT point = c.orientation == 1 ? c.point : POINT{c.point.y, c.point.x};
        uint16_t code = 0;
        WalkOuterBand(*axis, [&](AGridAxisItem &item, AGridAxisPos &, LONG at, int32_t) {
            const POINT origin = c.orientation == 1 ? POINT{at, 0} : POINT{0, at};
            code = item.HitTest(&pane_, origin, point, c.mode);
            return code == 0;
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(pane_.hitHeading, c.heading);
        EXPECT_EQ(pane_.hitDepth, c.depth);
    }
}

} // namespace
} // namespace grid_test
