// The grid model over a document: record positions through the found set,
// columns and cell texts of every field type, list axes, cell formats and
// the formatting of a cell range.
#include <cmath>

#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/grid/model/tests/grid_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"

namespace grid_test {
namespace {

std::string NameAt(VRecordPos &p) {
    char buf[64] = {};
    AJoinRecord *r = p.GetViewRecordBuffer();
    if (!r || JoinRecordIsEmpty(r))
        return "<none>";
    GetFieldText(buf, sizeof buf, kName, 0, r);
    return buf;
}

using RecordPositions = GridDocumentTest;

TEST_F(RecordPositions, StepThroughTheFoundSet) {
    VRecordAxis axis(300);
    VRecordPos &p = axis.position;
    EXPECT_TRUE(p.AtStart());
    EXPECT_EQ(NameAt(p), "Ada");
    p.Next();
    EXPECT_EQ(p.index, 1);
    EXPECT_FALSE(p.AtStart());
    p.Next();
    EXPECT_EQ(NameAt(p), "Cy");
    EXPECT_EQ(p.index, 2);
    p.Next(); // from the last record: at end, nothing moved
    EXPECT_TRUE(p.AtEnd());
    EXPECT_EQ(p.index, 2);
    p.First();
    EXPECT_TRUE(p.AtStart());
    EXPECT_EQ(NameAt(p), "Ada");
    p.Previous(); // at start: nothing
    EXPECT_EQ(p.index, 0);

    p.Last();
    EXPECT_EQ(p.index, 2);
    EXPECT_TRUE(p.flags & kPosLastReached);
    EXPECT_EQ(NameAt(p), "Cy");
    p.Previous();
    EXPECT_EQ(p.index, 1);
    EXPECT_EQ(NameAt(p), "Bob\tTab");

    // Back beyond the first record stops there with fewer steps.
    EXPECT_EQ(p.Back(5), 1);
    EXPECT_TRUE(p.AtStart());
    EXPECT_EQ(p.index, 0);
    EXPECT_EQ(NameAt(p), "Ada");
    EXPECT_EQ(p.Forward(5), 2);
    EXPECT_TRUE(p.flags & kPosLastReached);
    EXPECT_EQ(NameAt(p), "Cy");
    EXPECT_TRUE(axis.CountIsKnown());
    EXPECT_EQ(axis.CellCount(), 3);
}

// In find mode the rows are the request rows of the find being edited:
// positions step by request number within the request count, the last row
// is the last request and the axis counts the requests.
TEST_F(RecordPositions, FindModeStepsThroughTheRequestRows) {
    static int32_t s_requests = 0;
    s_requests = 4;
    GridHooks().requestCount = [] { return s_requests; };
    doc_.modeWord |= kModeFind;
    VRecordAxis axis(300);
    VRecordPos &p = axis.position;
    ASSERT_TRUE(p.GetViewRecordBuffer());
    EXPECT_TRUE(p.record->findMode);
    EXPECT_EQ(p.record->requestNumber, 1);
    struct Step {
        const char *what;
        int32_t (*move)(VRecordPos &);
        int32_t answer; // what the move answers (-1: nothing to check)
        int32_t request, index;
    };
    const Step steps[] = {
        {"next",
         [](VRecordPos &q) {
             q.Next();
             return -1;
         },
         -1, 2, 1},
        {"forward past the last", [](VRecordPos &q) { return q.Forward(5); }, 2, 4, 3},
        {"next at the last",
         [](VRecordPos &q) {
             q.Next();
             return -1;
         },
         -1, 4, 3},
        {"back", [](VRecordPos &q) { return q.Back(2); }, 2, 2, 1},
        {"back past the first", [](VRecordPos &q) { return q.Back(3); }, 1, 1, 0},
        {"last",
         [](VRecordPos &q) {
             q.Last();
             return -1;
         },
         -1, 4, 3},
        {"previous",
         [](VRecordPos &q) {
             q.Previous();
             return -1;
         },
         -1, 3, 2},
        {"first",
         [](VRecordPos &q) {
             q.First();
             return -1;
         },
         -1, 1, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        const int32_t answer = s.move(p);
        if (s.answer != -1) {
            EXPECT_EQ(answer, s.answer);
        }
        ASSERT_TRUE(p.GetViewRecordBuffer());
        EXPECT_TRUE(p.record->findMode);
        EXPECT_EQ(p.record->requestNumber, s.request);
        EXPECT_EQ(p.index, s.index);
    }
    axis.Reset();
    EXPECT_TRUE(axis.CountIsKnown());
    EXPECT_EQ(axis.CellCount(), 4);
    s_requests = 1; // a single request: the only row is first and last
    axis.Reset();
    EXPECT_EQ(axis.CellCount(), 1);
    p.Next();
    EXPECT_TRUE(p.AtEnd());
    doc_.modeWord &= uint16_t(~kModeFind);
    GridHooks().requestCount = nullptr;
    axis.Reset();
    EXPECT_EQ(NameAt(p), "Ada") << "out of find mode the rows are records";
    EXPECT_EQ(axis.CellCount(), 3);
}

TEST_F(RecordPositions, ClonesAndComparisonsFollowTheRecord) {
    VRecordAxis axis(300);
    VRecordPos &p = axis.position;
    p.Next();
    std::unique_ptr<VPos> copy(p.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(p));
    copy->Next();
    EXPECT_TRUE(p.IsLess(*copy));
    EXPECT_TRUE(copy->IsGreaterOrEqual(p));
    EXPECT_EQ(NameAt(static_cast<VRecordPos &>(*copy)), "Cy");
    EXPECT_EQ(NameAt(p), "Bob\tTab");
    // Another axis kind is not assigned.
    VListAxis list;
    VListPos lp(&list);
    EXPECT_EQ(lp.Assign(p), nullptr);
    EXPECT_EQ(p.Assign(lp), nullptr);
}

class EmptyFoundSet : public GridDocumentTest {
    int RowCount() const override { return 0; }
};

TEST_F(EmptyFoundSet, LeavesIndexZeroAtStart) {
    VRecordAxis axis(300);
    VRecordPos &p = axis.position;
    p.Last();
    EXPECT_EQ(p.index, 0);
    EXPECT_EQ(p.rowNumber, 0);
    EXPECT_TRUE(p.AtStart());
    p.First();
    p.Next();
    EXPECT_TRUE(p.AtEnd());
    EXPECT_EQ(p.index, 0);
}

TEST_F(RecordPositions, UnknownCountGrowsItsEstimate) {
    FoundSetHooksTable().count = [](AFoundSet *, int32_t) { return -1; };
    VRecordAxis axis(300);
    EXPECT_FALSE(axis.CountIsKnown());
    EXPECT_EQ(axis.CellCount(), kRecordCountEstimate);
    VRecordPos far(&axis);
    far.flags = kPosEstimated; // an estimated index: no read ahead
    far.index = 100;
    axis.UpdateRecordCount(&far);
    EXPECT_EQ(axis.CellCount(), 150);
    EXPECT_FALSE(axis.CountIsKnown());
    // On the last record the count becomes exact, and never past what was read.
    axis.position.Last();
    axis.position.First();
    axis.position.Next();
    axis.position.Next();
    axis.UpdateRecordCount(&axis.position);
    EXPECT_TRUE(axis.CountIsKnown());
    EXPECT_EQ(axis.CellCount(), 3);
}

using Columns = GridDocumentTest;

TEST_F(Columns, TypeClassesAndCellTexts) {
    VListAxis columns(std::vector<FieldID>{kNum, kName, kBorn, kNotes, kOk});
    ASSERT_EQ(columns.CellCount(), 5);
    VRecordAxis rows(300);
    std::vector<VItem *> items(columns.items.begin(), columns.items.end());
    EXPECT_EQ(items[0]->flags & kItemTypeClassMask, kItemTypeNumber);
    EXPECT_EQ(items[3]->flags & kItemTypeClassMask, kItemTypeTextBlock);
    EXPECT_EQ(items[1]->flags & kItemTypeClassMask, 0);
    EXPECT_STREQ(items[1]->GetHeading(), "NAME");
    EXPECT_EQ(items[0]->IsFieldObject(), 1);
    EXPECT_EQ(items[0]->IsActiveObject(), 1);

    VDisplayItem display;
    rows.position.Next(); // Bob's record
    auto text = [&](VItem *column) {
        display.GetCellText(&rows.recordItem, column, nullptr);
        return std::string(CellTextBuffer());
    };
    EXPECT_EQ(text(items[0]), "2.50"); // the field's two decimals
    EXPECT_EQ(text(items[1]), "Bob\tTab");
    EXPECT_FALSE(text(items[2]).empty());
    EXPECT_EQ(text(items[3]), "");
    EXPECT_TRUE(VDisplayItem::LastCellText().textBlock);

    // Numbers right-aligned unless the format says otherwise; a tab takes
    // the multi-line path.
    VCellFormat plain;
    EXPECT_EQ(CellAlignment(plain, items[0], false), kAlignDefaultNumber);
    EXPECT_EQ(CellAlignment(plain, items[1], false), kAlignDefaultText);
    plain.flags |= kFmtExplicitAlign;
    plain.style.font.fontFlags = kAlignCentre;
    EXPECT_EQ(CellAlignment(plain, items[0], false), kAlignCentre);
    EXPECT_FALSE(CellTextOnOneLine("Bob\tTab", false, 0));
    EXPECT_TRUE(CellTextOnOneLine("Bob", false, 0));
    EXPECT_TRUE(CellTextOnOneLine("Bob\tTab", false, kRenderCopy));

    // A column whose definition failed shows "#ERR#".
    VColumn broken(kNum, "Broken", 900);
    broken.SetText(new char[4]{'b', 'a', 'd', 0});
    EXPECT_EQ(text(&broken), "#ERR#");
    EXPECT_TRUE(VDisplayItem::LastCellText().error);

    // Without a field: the no-field flag, an empty text, no type class.
    VColumn none(kNoFieldId, "None", 900);
    EXPECT_TRUE(none.flags & kItemNoField);
    ASSERT_NE(none.GetText(), nullptr);
    EXPECT_STREQ(none.GetText(), "");
    EXPECT_EQ(none.flags & kItemTypeClassMask, 0);
}

TEST_F(Columns, EditTextAndStoringItBack) {
    VListAxis columns(std::vector<FieldID>{kName});
    VRecordAxis rows(300);
    VDisplayItem display;
    std::string holder;
    ASSERT_EQ(display.GetEditText(&rows.recordItem, columns.FirstItem(), nullptr, 0, 1, &holder), 1);
    EXPECT_EQ(holder, "Ada");
    EXPECT_EQ(display.SetCellText(&rows.recordItem, columns.FirstItem(), "Ann"), 1);
    display.GetCellText(&rows.recordItem, columns.FirstItem(), nullptr);
    EXPECT_STREQ(CellTextBuffer(), "Ann");
}

TEST_F(Columns, SizesRoundToWholePixels) {
    AppState().twipsPerPixel = 16;
    VItem item(100);
    EXPECT_EQ(item.GetSize(), 96);
    item.SetSize(20000);
    EXPECT_EQ(item.GetDrawSize(), 20000);
    doc_.modeWord = kModeListLayout;
    EXPECT_EQ(item.GetDrawSize(), kDrawSizeCap);
    doc_.modeWord = 0;
}

// List axes ------------------------------------------------------------------

VListAxis *ThreeColumns(int32_t width = 900) {
    auto *a = new VListAxis();
    for (const char *h : {"A", "B", "C"})
        a->AppendOutermost(new VColumn(kNoFieldId, h, width));
    return a;
}

TEST(ListAxis, EmptyAxisAndSteppingPastTheEnds) {
    VListAxis empty;
    VPos *p = empty.FirstPosition();
    EXPECT_EQ(p->flags, kPosAtStart | kPosAtEnd);
    EXPECT_EQ(p->index, 0);
    EXPECT_TRUE(p->AtEnd());
    EXPECT_TRUE(p->AtStart());

    std::unique_ptr<VListAxis> a(ThreeColumns());
    std::unique_ptr<VPos> q(a->FirstPosition()->Clone());
    q->Next();
    q->Next();
    EXPECT_STREQ(a->ItemAt(q.get())->GetHeading(), "C");
    EXPECT_TRUE(q->IsLast());
    q->Next();
    EXPECT_TRUE(q->AtEnd());
    EXPECT_EQ(q->index, 2);
    q->Previous();
    EXPECT_FALSE(q->AtEnd());
    EXPECT_STREQ(a->ItemAt(q.get())->GetHeading(), "C");

    VPos where(nullptr);
    std::unique_ptr<VPos> found(a->FirstPosition()->Clone());
    EXPECT_EQ(FindItemByHeading(a.get(), "b", found.get()), 1);
    EXPECT_EQ(found->index, 1);
    EXPECT_EQ(FindItemByHeading(a.get(), "z", found.get()), 0);
}

TEST(ListAxis, ShrinkingAColumnByMoreThanItsWidthShrinksTheOnesBefore) {
    std::unique_ptr<VListAxis> a(ThreeColumns(900));
    std::unique_ptr<VPos> last(a->LastPosition()->Clone());
    a->Layout(last.get(), -1200, nullptr);
    std::vector<VItem *> items(a->items.begin(), a->items.end());
    EXPECT_EQ(items[2]->size, 0);
    EXPECT_EQ(items[1]->size, 0);
    EXPECT_EQ(items[0]->size, 600);
    for (VItem *i : items)
        EXPECT_TRUE(i->flags & kItemResized);
}

TEST(ListAxis, ResizingOneSelectedColumnResizesTheSpan) {
    std::unique_ptr<VListAxis> a(ThreeColumns(900));
    a->span.start.reset(a->FirstPosition()->Clone());
    std::unique_ptr<VPos> second(a->FirstPosition()->Clone());
    second->Next();
    a->span.end.reset(second->Clone());
    a->Layout(second.get(), 1500, nullptr);
    std::vector<VItem *> items(a->items.begin(), a->items.end());
    EXPECT_EQ(items[0]->size, 1500);
    EXPECT_EQ(items[1]->size, 1500);
    EXPECT_EQ(items[2]->size, 900);
    AFieldIDArray given;
    EXPECT_EQ(VListAxis().SelectedFieldIds(&given), &given);
}

// Cell formats ---------------------------------------------------------------

TEST(CellFormats, DefaultsChangesAndMerges) {
    VCellFormat cell, header(true);
    EXPECT_EQ(cell.style.font.height, kFormatHeightWithoutView);
    EXPECT_EQ(cell.style.font.fontFlags, kAlignLeft);
    EXPECT_EQ(header.style.font.fontFlags, kAlignLeft | kAlignBottom);
    EXPECT_EQ(cell.borders[2].colour, kPaletteGrey);

    VCellFormat source;
    source.style.fillColour = kColourNone;
    source.style.lineColour = kColourNone;
    const uint32_t fill = cell.style.fillColour;
    ApplyFormatChanges(&cell, source, FontChanges{}, kChangeFill, 0);
    EXPECT_EQ(cell.style.fillColour, fill);
    cell.style.lineColour = 0x000000FF;
    ApplyFormatChanges(&cell, source, FontChanges{}, kChangeLine, 0);
    EXPECT_EQ(cell.style.lineColour, kColourNone);
    for (const CellBorder &b : cell.borders)
        EXPECT_EQ(b.colour, kColourNone);

    VCellFormatEx a, b;
    b.style.fillColour = 0x123456;
    MergeByPriority(&a, b); // equal priorities: nothing
    EXPECT_EQ(a.style.fillColour, kColourWhite);
    MergeByPriority(&a, VCellFormat()); // no priorities: nothing
    b.SetPriority(kPrioFill, 3);
    MergeByPriority(&a, b);
    EXPECT_EQ(a.style.fillColour, 0x123456u);
    EXPECT_EQ(a.priorities[kPrioFill], 3);
}

// Cell ranges ----------------------------------------------------------------

TEST(CellRanges, FormattingA2By3RangeMakesSixItemsOnce) {
    std::unique_ptr<VListAxis> columns(ThreeColumns());
    VListAxis rows;
    rows.AppendOutermost(new VItem(300));
    rows.AppendOutermost(new VItem(300));
    FakeView view;
    view.columns = columns.get();
    view.rows = &rows;
    std::unique_ptr<VPos> x0(columns->FirstPosition()->Clone()), y0(rows.FirstPosition()->Clone());
    VCellRange range(x0.get(), y0.get());
    delete range.corners.endX;
    delete range.corners.endY;
    range.corners.endX = columns->LastPosition()->Clone();
    range.corners.endY = rows.LastPosition()->Clone();
    view.selection = &range;

    VCellFormat source;
    source.style.fillColour = 0x00FF0000;
    FormatChange change{&source, FontChanges{}, kChangeFill};
    range.ApplyFormat(&view, &source, &change, kChangeFill);
    ASSERT_EQ(range.cellItems.size(), 6u);
    for (VDisplayItem *item : range.cellItems)
        EXPECT_EQ(item->GetFormat()->style.fillColour, 0x00FF0000u);
    source.style.fillColour = 0x0000FF00;
    range.ApplyFormat(&view, &source, &change, kChangeFill);
    ASSERT_EQ(range.cellItems.size(), 6u);
    for (VDisplayItem *item : range.cellItems)
        EXPECT_EQ(item->GetFormat()->style.fillColour, 0x0000FF00u);

    // Every cell's own item is found again; a cell outside gets the shared one.
    std::unique_ptr<VPos> c(columns->LastPosition()->Clone()), r(rows.LastPosition()->Clone());
    EXPECT_NE(range.DisplayItemAt(r.get(), c.get()), range.SharedDisplayItem());

    // Gathering: the fill agrees.
    VCellFormat common;
    FormatAgreement agreement{};
    uint16_t mask = kChangeFirstCall | kChangeFill;
    range.GatherFormat(&view, &common, &agreement, &mask);
    EXPECT_EQ(agreement.fill, 1u);
    EXPECT_EQ(common.style.fillColour, 0x0000FF00u);
    EXPECT_FALSE(mask & kChangeFirstCall);
    range.FreeCellItems();
}

TEST(CellRanges, WholeAxisFormatChangesDefaultsAndOwnFormatsOnly) {
    std::unique_ptr<VListAxis> columns(ThreeColumns());
    columns->items.front()->SetCellFormat(new VCellFormat());
    FakeView view;
    view.columns = columns.get();
    columns->span.start.reset(columns->FirstPosition()->Clone());
    columns->span.end.reset(columns->LastPosition()->Clone());
    VCellFormat source;
    source.style.fillColour = 0x00AA0000;
    source.style.lineColour = 0x000000AA;
    ApplyAxisSelectionFormat(columns.get(), &view, source, FontChanges{}, kChangeHeader | kChangeCells | kChangeFill);
    EXPECT_EQ(columns->cellFormat.style.fillColour, 0x00AA0000u);
    EXPECT_EQ(columns->items.front()->GetCellFormat()->style.fillColour, 0x00AA0000u);
    EXPECT_EQ(columns->items.back()->GetCellFormat(), nullptr);
    // A header change never takes the line colour.
    const uint32_t line = columns->headerFormat.style.lineColour;
    ApplyAxisSelectionFormat(columns.get(), &view, source, FontChanges{}, kChangeHeader | kChangeLine);
    EXPECT_EQ(columns->headerFormat.style.lineColour, line);
}

} // namespace
} // namespace grid_test

namespace grid_test {
namespace {

// A memory context with a small bitmap selected, freed at the end of a test.
struct BitmapDc {
    BitmapDc() : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(dc, 400, 100)) {
        old = SelectObject(dc, bitmap);
    }
    ~BitmapDc() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    BitmapDc(const BitmapDc &) = delete;
    BitmapDc &operator=(const BitmapDc &) = delete;

    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

using CellPainting = GridDocumentTest;

TEST_F(CellPainting, NumbersRightTabsOnSeveralLinesTextOutput) {
    VListAxis columns(std::vector<FieldID>{kNum, kName});
    for (VItem *c : columns.items)
        c->SetSize(3000);
    VRecordAxis rows(600);
    FakeView view;
    view.columns = &columns;
    view.rows = &rows;
    rows.position.Next(); // Bob: "2.50" and "Bob\tTab"
    VDisplayItem display;
    BitmapDc bitmapDc;
    HDC dc = bitmapDc.dc;
    {
        testkit::DcJournal journal;
        EXPECT_EQ(display.Paint(dc, &view, 0, 0, &rows.recordItem, columns.FirstItem()), 1);
        EXPECT_EQ(display.Paint(dc, &view, 0, 0, &rows.recordItem, columns.LastItem()), 1);
        int32_t numberX = -1, textRuns = 0;
        for (const KstJournalEntry &e : journal.Entries(dc)) {
            if (e.text == "2.50" && !e.points.empty())
                numberX = e.points[0].x;
            if (e.text.find("Bob") != std::string::npos)
                ++textRuns;
        }
        // Right-aligned: the run starts past the middle of the cell.
        EXPECT_GT(numberX, 1500);
        EXPECT_GE(textRuns, 1);
    }
    // Text output: the cell's text goes to the view, nothing is drawn.
    view.render = kRenderTextOutput;
    {
        testkit::DcJournal journal;
        display.Paint(dc, &view, 0, 0, &rows.recordItem, columns.FirstItem());
        EXPECT_TRUE(journal.Texts().empty());
    }
    EXPECT_EQ(view.output, (std::vector<std::string>{"2.50"}));
    // Changed-cells pass: a cell without a pending change answers 0.
    view.render = kRenderChangedCells;
    EXPECT_EQ(display.Paint(dc, &view, 0, 0, &rows.recordItem, columns.FirstItem()), 0);
}

} // namespace
} // namespace grid_test

namespace grid_test {
namespace {

TEST(HeaderPainting, HeadingThenSeparatorOrOutline) {
    VListAxis columns;
    auto *column = new VColumn(kNoFieldId, "Total", 3000);
    columns.AppendOutermost(column);
    FakeView view;
    view.columns = &columns;
    BitmapDc bitmapDc;
    HDC dc = bitmapDc.dc;
    const RECT cell{0, 0, 3000, 600};
    {
        testkit::DcJournal journal;
        column->PaintHeader(dc, cell, &columns, &view, 1, nullptr);
        EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Total"}));
        EXPECT_GE(journal.Count(KstJournalKind::Line), 4u); // the raised outline
    }
    view.render = kRenderTextOutput;
    {
        testkit::DcJournal journal;
        column->PaintHeader(dc, cell, &columns, &view, 1, nullptr);
        EXPECT_TRUE(journal.Texts().empty());
    }
    EXPECT_EQ(view.output, (std::vector<std::string>{"Total"}));
    // Record rows have no header.
    VRecordItem row(300);
    view.render = 0;
    EXPECT_EQ(row.PaintHeader(dc, cell, &columns, &view, 0, nullptr), 0);
}

} // namespace
} // namespace grid_test

namespace grid_test {
namespace {

using RowHeights = GridDocumentTest;

TEST_F(RowHeights, FromTheTallestFontAndNotForResizedRows) {
    // Fonts are measured on the drawing and reference contexts.
    HDC dc = CreateCompatibleDC(nullptr);
    AppState().viewDC = dc;
    AppState().measuringDC = dc;
    VListAxis columns(std::vector<FieldID>{kNum, kName});
    VListAxis rows;
    auto *plain = new VItem(10);
    auto *resized = new VItem(10);
    resized->flags |= kItemResized;
    rows.AppendOutermost(plain);
    rows.AppendOutermost(resized);
    FakeView view;
    view.columns = &columns;
    view.rows = &rows;
    FitItemSizes(&rows, &view);
    const int32_t small = plain->size;
    EXPECT_GT(small, 10);
    EXPECT_EQ(small % ZoomDivisor(), 0);
    EXPECT_EQ(resized->size, 10);
    // A taller font in one column's cells makes the row taller.
    columns.FirstItem()->SetCellFormat(new VCellFormat());
    columns.FirstItem()->GetCellFormat()->style.font.height = 600;
    FitItemSizes(&rows, &view);
    EXPECT_GT(plain->size, small);
    // The view's own column axis is left alone.
    const int32_t width = columns.FirstItem()->size;
    FitItemSizes(&columns, &view);
    EXPECT_EQ(columns.FirstItem()->size, width);
    ResetDrawingObjects();
    AppState().viewDC = nullptr;
    AppState().measuringDC = nullptr;
    DeleteDC(dc);
}

TEST_F(RowHeights, ResetReseatsTheRecordAxis) {
    VRecordAxis rows(300);
    rows.position.Next();
    rows.position.Next();
    rows.span.start.reset(rows.position.Clone());
    rows.Reset();
    EXPECT_EQ(rows.position.index, 0);
    EXPECT_TRUE(rows.position.AtStart());
    EXPECT_EQ(rows.span.start, nullptr);
    EXPECT_TRUE(rows.CountIsKnown());
    EXPECT_EQ(rows.CellCount(), 3);
}

} // namespace
} // namespace grid_test
