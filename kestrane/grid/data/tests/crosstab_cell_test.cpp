// The cells of a crosstab: which summary field and summary cell a cell
// asks for (totals of the rows and columns), its value as a number, its
// edit text and its painted text.
#include <cmath>
#include <cstdio>
#include <string>

#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/tests/grid_fixture.h"

namespace grid_test {
namespace {

FieldID FakeSummaryField(AJoin *, uint32_t command, FieldID field, int32_t) {
    return 0x70000000u | ((command - kSummaryCommandBase) << 8) | (field & 0xFF);
}

struct SummaryCall {
    AJoinRecord *record = nullptr;
    int calls = 0;
};
SummaryCall &LastCall() {
    static SummaryCall call;
    return call;
}

// Writes which field, binding and path were asked; a number for the
// number option.
void FakeSummaryText(char *buffer, int32_t size, FieldID field, int32_t option, AJoinRecord *record, uint32_t binding,
                     const int32_t *path) {
    LastCall().record = record;
    ++LastCall().calls;
    if (option == kSummaryAsNumber) {
        const double v = 42.5;
        std::memcpy(buffer, &v, sizeof v);
        return;
    }
    std::snprintf(buffer, size_t(size), "%x b%u p%d,%d", field, binding, path[0], path[1]);
}

class CrosstabCells : public GridDocumentTest {
  protected:
    void SetUp() override {
        GridDocumentTest::SetUp();
        GridCrosstabHooks().summaryText = FakeSummaryText;
        GridAxisItemHooks().findOrMakeSummaryField = FakeSummaryField;
        LastCall() = SummaryCall{};
        // Rows: NAME and its total. Columns: the summary of BORN inside
        // NUM and its total, all of kind 2.
        const FieldID rowFields[] = {kName}, columnFields[] = {kNum}, sums[] = {kBorn};
        const int32_t kinds[] = {2};
        rows_.reset(AGridAxis::BuildFromFields(rowFields, 1, nullptr, 0, true, kinds, "All", -1));
        columns_.reset(AGridAxis::BuildFromFields(columnFields, 1, sums, 1, true, kinds, "All", -1));
        matrix_.reset(NewSummaryMatrix());
        for (auto [r, c, binding] : {std::tuple{0, 0, 100u}, {1, 0, 110u}, {0, 2, 102u}, {1, 2, 112u}}) {
            auto &cell = (*matrix_)[size_t(r * kSummaryMatrixSide + c)];
            cell = std::make_unique<AGridSummaryCell>();
            cell->binding = binding;
        }
        range_ = std::make_unique<ACrosstabRange>(columns_->FirstPosition(), rows_->FirstPosition(), matrix_.get());
        rowPos_ = std::make_unique<AGridAxisPos>(rows_.get());
        columnPos_ = std::make_unique<AGridAxisPos>(columns_.get());
    }
    void TearDown() override {
        range_.reset();
        rowPos_.reset();
        columnPos_.reset();
        rows_.reset();
        columns_.reset();
        GridCrosstabHooks() = CrosstabHooks{};
        GridAxisItemHooks() = AxisItemHooks{};
        GridDocumentTest::TearDown();
    }

    // The items of row cell r and column cell c, linked to their positions.
    std::pair<VItem *, VItem *> Cell(int r, int c) {
        rowPos_->First();
        rowPos_->Forward(r);
        columnPos_->First();
        columnPos_->Forward(c);
        return {rows_->ItemAt(rowPos_.get()), columns_->ItemAt(columnPos_.get())};
    }
    std::string Text(int r, int c) {
        auto [row, column] = Cell(r, c);
        EXPECT_EQ(range_->cellItem.GetCellText(row, column, nullptr), 1);
        return CellTextBuffer();
    }

    std::unique_ptr<AGridAxis> rows_, columns_;
    std::unique_ptr<SummaryMatrix> matrix_;
    std::unique_ptr<ACrosstabRange> range_;
    std::unique_ptr<AGridAxisPos> rowPos_, columnPos_;
};

std::string Expected(FieldID field, uint32_t binding) {
    char text[64];
    std::snprintf(text, sizeof text, "%x b%u p0,0", field, binding);
    return text;
}

TEST_F(CrosstabCells, TotalsChooseTheSummaryKindAndTheSummaryCell) {
    AGridAxisItem *summary = AGridAxis::AsAxisItem(columns_->Level(0)->FirstItem());
    AGridAxisItem *rowTotal = rows_->FindItemInLevel(0, kAxisItemTotal);
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(rowTotal, nullptr);
    const FieldID own = summary->fieldId;
    rowTotal->summaryKind = 3;
    struct Case {
        int row, column;
        std::string text;
    };
    const Case cases[] = {
        {0, 0, Expected(own, 100)},                                                          // a value of both
        {1, 0, Expected(FakeSummaryField(nullptr, kSummaryCommandBase + 3, kBorn, 1), 110)}, // the row total's kind
        {0, 1, Expected(FakeSummaryField(nullptr, kSummaryCommandBase + 2, kBorn, 1), 102)}, // the column total's
        {1, 1, ""}, // a total of one kind crossed with a total of another
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(c.row, c.column), c.text) << c.row << "," << c.column;
    // The same kind on both totals: the cell shows it.
    rowTotal->summaryKind = 2;
    EXPECT_EQ(Text(1, 1), Expected(FakeSummaryField(nullptr, kSummaryCommandBase + 2, kBorn, 1), 112));
    auto [row, column] = Cell(1, 1);
    EXPECT_EQ(ACrosstabCellItem::SummaryBinding(range_.get(), row, column), 112u);
    EXPECT_EQ(ACrosstabCellItem::SummaryBinding(nullptr, row, column), 0u);
    EXPECT_EQ(range_->DisplayItemAt(nullptr, nullptr), &range_->cellItem);
}

TEST_F(CrosstabCells, ValuesAsNumbersReadAWorkCopyOfTheRecordBlock) {
    auto [row, column] = Cell(0, 0);
    // Without a record to read: the missing number, nothing asked.
    AppState().missingNumber = -1.25;
    EXPECT_EQ(range_->cellItem.SummaryValue(row, column), -1.25);
    EXPECT_EQ(LastCall().calls, 0);
    range_->recordBlock = NewViewRecord();
    ASSERT_NE(range_->recordBlock, nullptr);
    EXPECT_EQ(range_->cellItem.SummaryValue(row, column), 42.5);
    EXPECT_NE(LastCall().record, nullptr);
    EXPECT_NE(LastCall().record, range_->recordBlock);
    AppState().missingNumber = 0;
}

TEST_F(CrosstabCells, EditTextOfLabelsAndPaintedText) {
    VColumn labelColumn(kNoFieldId, "", 300);
    AGridAxisItem label(labelColumn, kAxisItemSummary, 2);
    label.SetText(std::strcpy(new char[6], "Label"));
    std::string holder;
    EXPECT_EQ(range_->cellItem.GetEditText(nullptr, &label, nullptr, 0, 0, &holder), 1);
    EXPECT_EQ(holder, "Label");
    auto [row, column] = Cell(0, 0);
    EXPECT_EQ(range_->cellItem.GetEditText(row, column, nullptr, 0, 0, &holder), 0);
    EXPECT_EQ(range_->cellItem.SetCellText(row, column, "x"), 1);

    // Text output hands the cell's text to the view; in the no-data state
    // every cell is empty.
    FakeView view;
    view.render = kRenderTextOutput;
    EXPECT_EQ(range_->cellItem.Paint(nullptr, &view, 0, 0, row, column), 1);
    doc_.modeWord |= kModeListLayout;
    doc_.displayFlags |= 0x40;
    EXPECT_EQ(range_->cellItem.Paint(nullptr, &view, 0, 0, row, column), 1);
    ASSERT_EQ(view.output.size(), 2u);
    EXPECT_EQ(view.output[0], Expected(AGridAxis::AsAxisItem(column)->fieldId, 100));
    EXPECT_EQ(view.output[1], "");

    // Items without cell formats: the axis's default cell format.
    rows_->cellFormat.style.fillColour = 0x00123456;
    VCellFormatEx scratch;
    EXPECT_EQ(range_->cellItem.GetEffectiveFormat(&view, row, nullptr, &scratch), &scratch);
    EXPECT_EQ(scratch.style.fillColour, 0x00123456u);
}

} // namespace
} // namespace grid_test
