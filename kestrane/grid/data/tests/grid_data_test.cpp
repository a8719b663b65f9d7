// Grid data: table grids from field lists, deep copies, and the stored
// form at the current and older versions, damaged records refused.
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/grid/data/field_widths.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/tests/grid_fixture.h"
#include "platform/kernel/memory.h"

namespace grid_test {
namespace {

struct StreamDeleter {
    void operator()(DocStream *ds) const { DocStreamFree(ds); }
};

std::vector<uint8_t> Stored(const ATypedObject *object) {
    ATypedArchive ar;
    EXPECT_EQ(ar.WriteValue(object), 0);
    return ar.Buffer();
}

// Reads one typed value of bytes at version; the status.
int32_t ReadBack(const std::vector<uint8_t> &bytes, uint32_t version, std::unique_ptr<ATypedObject> *out) {
    std::unique_ptr<DocStream, StreamDeleter> ds(DocStreamOpenMemory(bytes.data(), bytes.size()));
    AppState().documentFormatVersion = version;
    ATypedArchive ar(ds.get());
    ATypedObject *object = nullptr;
    const int32_t rc = ar.ReadValue(&object);
    AppState().documentFormatVersion = 0;
    out->reset(object);
    return rc;
}

void Collect(FieldID f, const std::vector<FieldID> *breaks, void *user) {
    EXPECT_EQ(breaks, nullptr);
    static_cast<std::vector<FieldID> *>(user)->push_back(f);
}

std::vector<VItem *> Items(AGridData &g) {
    auto *list = static_cast<VListAxis *>(g.columns);
    return std::vector<VItem *>(list->items.begin(), list->items.end());
}

using GridData = GridDocumentTest;

TEST_F(GridData, FromViewFieldsMakesAColumnPerField) {
    std::unique_ptr<AGridData> g(AGridData::FromViewFields());
    ASSERT_TRUE(g->IsTableGrid());
    ASSERT_NE(g->range, nullptr);
    EXPECT_EQ(g->rows->Kind(), kKindRecordAxis);
    std::vector<VItem *> items = Items(*g);
    ASSERT_EQ(items.size(), 5u);
    const char *names[] = {"NUM", "NAME", "BORN", "NOTES", "OK"};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_STREQ(items[i]->GetHeading(), names[i]);
        EXPECT_EQ(items[i]->Kind(), kKindColumn);
        EXPECT_GE(items[i]->size, kHeadingPadPixels * ZoomDivisor());
    }
    EXPECT_EQ(items[0]->flags & kItemTypeClassMask, kItemTypeNumber);
    EXPECT_EQ(items[3]->flags & kItemTypeClassMask, kItemTypeTextBlock);
    // Width follows the display width: 20 characters against 1.
    EXPECT_GT(items[1]->size, items[4]->size);
    std::vector<FieldID> shown;
    g->ForEachShownField(Collect, &shown);
    EXPECT_EQ(shown, (std::vector<FieldID>{kNum, kName, kBorn, kNotes, kOk}));

    // A counted list stops at the first field the join cannot describe.
    const FieldID some[] = {kName, MakeFieldID(9, 9), kNum};
    std::unique_ptr<AGridData> part(AGridData::FromViewFields(some, 3));
    EXPECT_EQ(Items(*part).size(), 1u);
}

// Without a drawing context a text is as wide as its characters: NAME's
// widest value is "Bob<TAB>Tab" (7), its name 4, the first record's "Ada" 3.
TEST_F(GridData, FieldWidthsAreTheWidestNameOrValueRead) {
    struct NoDrawingContext {
        HDC measuring = std::exchange(AppState().measuringDC, HDC());
        HDC view = std::exchange(AppState().viewDC, HDC());
        ~NoDrawingContext() {
            AppState().measuringDC = measuring;
            AppState().viewDC = view;
        }
    } noContext;
    const FieldID fields[] = {kName};
    const struct Case {
        bool names;
        int32_t limit, width;
    } cases[] = {
        {false, kMeasuredRecords, 70}, {true, kMeasuredRecords, 70}, {false, 1, 30}, {true, 1, 40}, {true, 0, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "names " << c.names << " limit " << c.limit);
        EXPECT_EQ(MeasureFieldWidths(fields, 1, c.names, c.limit, 10), std::vector<int32_t>{c.width});
    }
    // A field the join does not know is as wide as nothing.
    const FieldID unknown[] = {MakeFieldID(9, 1)};
    EXPECT_EQ(MeasureFieldWidths(unknown, 1, true, kMeasuredRecords, 10), std::vector<int32_t>{0});
}

TEST_F(GridData, FieldsWithoutNamesGiveNoColumnsButRowsAndRange) {
    AFieldIDArray fields;
    fields.Add(MakeFieldID(9, 1));
    fields.Add(MakeFieldID(9, 2));
    std::unique_ptr<AGridData> g(AGridData::FromFieldList(fields));
    EXPECT_TRUE(g->columns->IsLevelEmpty(0));
    EXPECT_NE(g->rows, nullptr);
    EXPECT_NE(g->range, nullptr);
    EXPECT_EQ(doc_.zoomDivisor, kZoomHundredPercent);
    std::vector<FieldID> shown;
    g->ForEachShownField(Collect, &shown);
    EXPECT_TRUE(shown.empty());
}

// A grid with something in every stored part.
std::unique_ptr<AGridData> FullGrid() {
    auto columns = std::make_unique<VListAxis>();
    auto *a = new VColumn(kNum, "Amount", 1200);
    a->SetHeaderFormat(new VCellFormatEx(true));
    a->SetCellFormat(new VCellFormat());
    a->GetCellFormat()->option = 7;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(block), "a\0b", 3);
    GlobalUnlock(block);
    const FieldID listFields[4] = {kName, kNoFieldId, 0, kNoFieldId};
    a->list = std::make_unique<VColumnList>(listFields, block, 1);
    columns->AppendOutermost(a);
    columns->AppendOutermost(new VColumn(kNoFieldId, "Note", 800));
    auto *rows = new VRecordAxis(300);
    auto grid = std::make_unique<AGridData>(columns.release(), rows, nullptr, NewSummaryMatrix(), 1);
    std::unique_ptr<VPos> x(grid->columns->FirstPosition()->Clone());
    auto *range = new VCellRange(x.get(), grid->rows->FirstPosition());
    std::unique_ptr<VPos> second(grid->columns->LastPosition()->Clone());
    auto *own = new VCellFormat();
    own->style.fillColour = 0x00123456;
    range->AddDisplayItem(new VDisplayItem(range->refY, second.get(), own));
    grid->range = range;
    auto cell = std::make_unique<AGridSummaryCell>();
    cell->breakFields = {kNum, kName};
    cell->binding = 77;
    (*grid->matrix)[7] = std::move(cell);
    grid->changeCounter = 3;
    grid->gridFlags = kGridShowsTitle | kGridPageNumberPart;
    grid->title = "Sales by month";
    return grid;
}

class StoredGrids : public GridDocumentTest {
  protected:
    void SetUp() override {
        GridDocumentTest::SetUp();
        RegisterGridDataRecords();
        ResetGridDataLostOldCells();
    }
};

// Stores grid and reads it back into back: the grid read, which stores
// the same bytes (null when it did not read).
AGridData *ReadsBackEqual(const AGridData &grid, std::unique_ptr<ATypedObject> *back) {
    const std::vector<uint8_t> bytes = Stored(&grid);
    EXPECT_EQ(ReadBack(bytes, kDocFormatCurrent, back), 0);
    auto *g = dynamic_cast<AGridData *>(back->get());
    EXPECT_NE(g, nullptr);
    if (g) {
        EXPECT_EQ(Stored(g), bytes);
    }
    return g;
}

TEST_F(StoredGrids, EveryPartReadsBackEqual) {
    std::unique_ptr<AGridData> grid = FullGrid();
    const std::vector<uint8_t> bytes = Stored(grid.get());
    std::unique_ptr<ATypedObject> back;
    AGridData *g = ReadsBackEqual(*grid, &back);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->title, "Sales by month");
    EXPECT_EQ(g->changeCounter, 3);
    ASSERT_NE(g->matrix, nullptr);
    ASSERT_NE((*g->matrix)[7], nullptr);
    EXPECT_EQ((*g->matrix)[7]->binding, 77u);
    std::vector<VItem *> items = Items(*g);
    ASSERT_EQ(items.size(), 2u);
    auto *col = static_cast<VColumn *>(items[0]);
    EXPECT_EQ(col->GetHeaderFormat()->Kind(), kKindCellFormatEx);
    EXPECT_EQ(col->GetCellFormat()->option, 7);
    ASSERT_NE(col->list, nullptr);
    EXPECT_EQ(col->list->fields[0], kName);
    EXPECT_EQ(GlobalSize(col->list->values), 3u);
    // The range's own item stands on the second column again.
    auto *range = static_cast<VCellRange *>(g->range);
    ASSERT_EQ(range->cellItems.size(), 1u);
    VDisplayItem *item = range->cellItems.front();
    ASSERT_NE(item->ownColumn, nullptr);
    EXPECT_EQ(item->ownColumn->GetIndex(), 1);
    EXPECT_EQ(g->columns->ItemAt(item->ownColumn.get()), items[1]);
    EXPECT_EQ(item->GetFormat()->style.fillColour, 0x00123456u);

    // A deep copy owns its own items and writes the same bytes.
    std::unique_ptr<AGridData> copy(AGridData::Clone(*g));
    back.reset();
    EXPECT_EQ(Stored(copy.get()), bytes);
}

TEST_F(StoredGrids, EveryTagAloneReadsBackEqual) {
    VRecordItem recordItem(450);
    recordItem.SetCellFormat(new VCellFormat());
    VCellFormatEx ex(true);
    ex.SetPriority(kPrioLine, 9);
    const FieldID f[4] = {kNum, 0, kNoFieldId, kName};
    VColumnList list(f, nullptr, 0);
    VColumn column(kName, "Name", 1500);
    VRecordAxis rows(300);
    AGridSummaryCell cell;
    cell.breakFields = {kNum};
    VCellRangeBase base;
    std::unique_ptr<VListAxis> columns(new VListAxis());
    columns->AppendOutermost(new VColumn(kNum, "N", 900));
    const ATypedObject *objects[] = {&recordItem, &ex, &list, &column, &rows, &cell, &base, columns.get()};
    for (const ATypedObject *o : objects) {
        const std::vector<uint8_t> bytes = Stored(o);
        std::unique_ptr<ATypedObject> back;
        ASSERT_EQ(ReadBack(bytes, kDocFormatCurrent, &back), 0) << o->TypedTag();
        ASSERT_NE(back, nullptr) << o->TypedTag();
        EXPECT_EQ(back->TypedTag(), o->TypedTag());
        EXPECT_EQ(Stored(back.get()), bytes) << o->TypedTag();
    }
}

TEST_F(StoredGrids, OlderVersionsAndTheOldMatrix) {
    // Parts that read alike at every version (no columns, no own cells),
    // then an old tail written by hand.
    VListAxis columns;
    VRecordAxis rows(300);
    VCellRange range;
    ATypedArchive parts;
    parts.WriteWord(kKindGridData);
    parts.WriteValue(&columns);
    parts.WriteValue(&rows);
    parts.WriteValue(&range);
    const std::vector<uint8_t> head = parts.Buffer();

    // 0x80000037: no matrix, and no counter, flags or title.
    {
        std::vector<uint8_t> bytes = head;
        bytes.insert(bytes.end(), {0, 0});
        std::unique_ptr<ATypedObject> back;
        ASSERT_EQ(ReadBack(bytes, 0x80000037, &back), 0);
        auto *g = static_cast<AGridData *>(back.get());
        EXPECT_EQ(g->matrix, nullptr);
        EXPECT_EQ(g->gridFlags, 0);
        EXPECT_EQ(g->title, "");
    }
    // 0x80000054: a 9 x 9 matrix with 16-bit bindings; the cell at (7, 1)
    // has no place and is counted as lost, (1, 2) is kept.
    {
        ATypedArchive tail;
        tail.WriteWord(kKindSummaryMatrix);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) {
                if ((r == 1 && c == 2) || (r == 7 && c == 1)) {
                    tail.WriteWord(kKindSummaryCell);
                    tail.WriteWord(1);
                    tail.WriteDword(kNum);
                    tail.WriteWord(5);
                } else {
                    tail.WriteWord(0);
                }
            }
        tail.WriteWord(2);
        tail.WriteWord(kGridShowsTitle);
        tail.WriteString("Old");
        std::vector<uint8_t> bytes = head;
        bytes.insert(bytes.end(), tail.Buffer().begin(), tail.Buffer().end());
        std::unique_ptr<ATypedObject> back;
        ASSERT_EQ(ReadBack(bytes, 0x80000054, &back), 0);
        auto *g = static_cast<AGridData *>(back.get());
        ASSERT_NE(g->matrix, nullptr);
        ASSERT_NE((*g->matrix)[1 * 6 + 2], nullptr);
        EXPECT_EQ((*g->matrix)[1 * 6 + 2]->binding, 5u);
        EXPECT_EQ(g->droppedOldCells, 1);
        EXPECT_EQ(GridDataLostOldCells(), 1);
        EXPECT_EQ(g->title, "Old");
    }
    // 0x80000055: the 6 x 6 matrix.
    {
        ATypedArchive tail;
        tail.WriteWord(kKindSummaryMatrix);
        for (int i = 0; i < 36; ++i) {
            if (i == 35) {
                tail.WriteWord(kKindSummaryCell);
                tail.WriteWord(0);
                tail.WriteWord(9);
            } else {
                tail.WriteWord(0);
            }
        }
        tail.WriteWord(0);
        tail.WriteWord(0);
        tail.WriteString("");
        std::vector<uint8_t> bytes = head;
        bytes.insert(bytes.end(), tail.Buffer().begin(), tail.Buffer().end());
        std::unique_ptr<ATypedObject> back;
        ASSERT_EQ(ReadBack(bytes, 0x80000055, &back), 0);
        auto *g = static_cast<AGridData *>(back.get());
        ASSERT_NE((*g->matrix)[35], nullptr);
        EXPECT_EQ(g->droppedOldCells, 0);
    }
}

TEST_F(StoredGrids, ColumnListsOnlyFromTheirVersion) {
    VColumn column(kNum, "N", 900);
    const FieldID f[4] = {kName, kNoFieldId, kNoFieldId, kNoFieldId};
    column.list = std::make_unique<VColumnList>(f, nullptr, 0);
    std::vector<uint8_t> bytes = Stored(&column);
    std::unique_ptr<ATypedObject> back;
    ASSERT_EQ(ReadBack(bytes, kVersionColumnLists, &back), 0);
    EXPECT_NE(static_cast<VColumn *>(back.get())->list, nullptr);
    // An older document's column has no list part.
    VColumn plain(kNum, "N", 900);
    std::vector<uint8_t> old = Stored(&plain);
    ASSERT_GE(old.size(), 2u);
    old.erase(old.end() - 2, old.end()); // without the (empty) list value
    ASSERT_EQ(ReadBack(old, kVersionColumnLists - 1, &back), 0);
    EXPECT_EQ(static_cast<VColumn *>(back.get())->list, nullptr);
}

TEST_F(StoredGrids, WrongClassesAndLongCountsAreRefused) {
    std::unique_ptr<AGridData> grid = FullGrid();
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        // A record axis where the column part belongs.
        ATypedArchive ar;
        ar.WriteWord(kKindGridData);
        ar.WriteValue(grid->rows);
        ar.WriteValue(grid->rows);
        ar.WriteValue(grid->range);
        ar.WriteWord(0);
        cases.push_back({"row part as column part", ar.Buffer()});
    }
    {
        // A text where a column's cell format belongs.
        ATypedArchive ar;
        ar.WriteWord(kKindColumn);
        ar.WriteShort(0);
        ar.WriteShort(0);
        ar.WriteWord(0);
        ATypedString s;
        s.text = "x";
        ar.WriteValue(&s);
        cases.push_back({"string as format", ar.Buffer()});
    }
    {
        // Eleven break fields.
        ATypedArchive ar;
        ar.WriteWord(kKindSummaryCell);
        ar.WriteWord(11);
        for (int i = 0; i < 11; ++i)
            ar.WriteDword(kNum);
        ar.WriteDword(0);
        cases.push_back({"eleven break fields", ar.Buffer()});
    }
    {
        // A count beyond the bytes there.
        ATypedArchive ar;
        ar.WriteWord(kKindSummaryCell);
        ar.WriteWord(4);
        ar.WriteDword(kNum);
        cases.push_back({"count beyond the record", ar.Buffer()});
    }
    {
        // A crosstab axis (tag 262): not readable by this build.
        ATypedArchive ar;
        ar.WriteWord(kKindGridData);
        ar.WriteWord(kKindGridAxis);
        ar.WriteWord(0);
        cases.push_back({"crosstab axis", ar.Buffer()});
    }
    {
        // A matrix marker other than 0 and 277.
        std::vector<uint8_t> bytes = Stored(grid.get());
        ATypedArchive ar;
        ar.WriteWord(kKindGridData);
        ar.WriteValue(grid->columns);
        ar.WriteValue(grid->rows);
        ar.WriteValue(grid->range);
        ar.WriteWord(278);
        cases.push_back({"bad matrix marker", ar.Buffer()});
    }
    for (const Case &c : cases) {
        std::unique_ptr<ATypedObject> back;
        EXPECT_NE(ReadBack(c.bytes, kDocFormatCurrent, &back), 0) << c.what;
        EXPECT_EQ(back, nullptr) << c.what;
    }
}

// A crosstab grid: NAME down the rows, NUM and BORN across the columns
// (each with its total), with a matrix of one summary cell.
std::unique_ptr<AGridData> CrosstabGrid() {
    const FieldID rowFields[] = {kName}, columnFields[] = {kNum, kBorn};
    auto *columns = AGridAxis::BuildFromFields(columnFields, 2, nullptr, 0, true, nullptr, "All", -1);
    auto *rows = AGridAxis::BuildFromFields(rowFields, 1, nullptr, 0, true, nullptr, nullptr, -1);
    SummaryMatrix *matrix = NewSummaryMatrix();
    (*matrix)[0] = std::make_unique<AGridSummaryCell>();
    (*matrix)[0]->breakFields = {kName, kNum, kBorn};
    auto *range = new ACrosstabRange(columns->FirstPosition(), rows->FirstPosition(), matrix);
    auto grid = std::make_unique<AGridData>(columns, rows, range, matrix, 1);
    grid->gridFlags = kGridFromAxes;
    grid->title = "Crosstab";
    return grid;
}

TEST_F(StoredGrids, CrosstabGridsReadBackCopyAndRefuseMixedParts) {
    std::unique_ptr<AGridData> grid = CrosstabGrid();
    const std::vector<uint8_t> bytes = Stored(grid.get());
    std::unique_ptr<ATypedObject> back;
    AGridData *g = ReadsBackEqual(*grid, &back);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->IsTableGrid());
    ASSERT_EQ(g->columns->Kind(), kKindGridAxis);
    EXPECT_EQ(static_cast<AGridAxis *>(g->columns)->levelCount, 2);
    auto *range = dynamic_cast<ACrosstabRange *>(g->range);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->matrix, g->matrix);
    EXPECT_EQ((*g->matrix)[0]->breakFields, (std::vector<FieldID>{kName, kNum, kBorn}));
    // A deep copy has its own range on its own matrix.
    std::unique_ptr<AGridData> copy(AGridData::Clone(*g));
    auto *copied = dynamic_cast<ACrosstabRange *>(copy->range);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->matrix, copy->matrix);
    EXPECT_NE(copied->matrix, g->matrix);
    EXPECT_EQ(Stored(copy.get()), bytes);

    // The parts of a table grid and of a crosstab do not mix.
    std::unique_ptr<AGridData> table(AGridData::FromViewFields());
    struct Case {
        const char *what;
        const ATypedObject *columns, *rows, *range;
    };
    const Case cases[] = {{"crosstab columns, record rows", grid->columns, table->rows, grid->range},
                          {"crosstab axes, cell range", grid->columns, grid->rows, table->range},
                          {"list columns, crosstab rows", table->columns, grid->rows, table->range},
                          {"table axes, crosstab range", table->columns, table->rows, grid->range}};
    for (const Case &c : cases) {
        ATypedArchive ar;
        ar.WriteWord(kKindGridData);
        ar.WriteValue(c.columns);
        ar.WriteValue(c.rows);
        ar.WriteValue(c.range);
        ar.WriteWord(0);
        ar.WriteWord(0);
        ar.WriteWord(0);
        ar.WriteString("");
        std::unique_ptr<ATypedObject> out;
        EXPECT_EQ(ReadBack(ar.Buffer(), kDocFormatCurrent, &out), kDocFormatError) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
}

TEST_F(StoredGrids, WritesFuzzSeedsWhenAsked) {
    const char *folder = std::getenv("KST_GRID_WRITE_SEEDS");
    std::unique_ptr<AGridData> grid = FullGrid();
    std::vector<uint8_t> current = Stored(grid.get());
    current.insert(current.begin(), 5);
    std::unique_ptr<AGridData> empty(AGridData::FromViewFields());
    std::vector<uint8_t> table = Stored(empty.get());
    table.insert(table.begin(), 5);
    std::vector<uint8_t> crosstab = Stored(CrosstabGrid().get());
    crosstab.insert(crosstab.begin(), 5);
    if (!folder)
        return;
    for (auto [name, bytes] :
         {std::pair{"current", &current}, std::pair{"table", &table}, std::pair{"crosstab", &crosstab}}) {
        std::string path = std::string(folder) + "/" + name;
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(bytes->data(), 1, bytes->size(), f);
        std::fclose(f);
    }
}

} // namespace
} // namespace grid_test
