// The crosstab grid's hooks answered from a found set of sales (TOWN,
// AMOUNT): an axis grouped by town lists the found towns in order, each
// summary cell is its town's sum, a summary item makes its calculated
// field, and a field that cannot be sorted by cannot make a level. Without
// the hooks every field has one value, no text and no sum. A crosstab of
// towns by year shows each group's sum in its cell once its break lists are
// in the plan.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/crosstab_services.h"
#include "kestrane/find/tests/crosstab_headings.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/group_tables.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/sort_fields.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/tests/summary_fixture.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/grid_axis_item.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kstrexpr/kstrexpr.h"

namespace {

using namespace records_test;

constexpr TableID kSales = 3;
constexpr FieldID kTown = MakeFieldID(kSales, 1), kAmount = MakeFieldID(kSales, 2), kYear = MakeFieldID(kSales, 3);

// The sales in found-set order; the towns sorted are Aachen, Bonn, Koeln.
const std::vector<std::tuple<const char *, double, double>> kSalesRows = {
    {"Koeln", 100, 2020}, {"Bonn", 10, 2020}, {"Aachen", 3, 2021}, {"Bonn", 20, 2021}, {"Koeln", 50, 2021},
};

std::vector<std::pair<std::string, UINT>> g_shown;

class CrosstabServicesTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        InstallFindSortStateRelease();
        InstallStoredFinds(); // the document slot that keeps the unnamed-field count
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        summary_test::UseSummaryFunctionNames(locale_);
        AppState().currentJoin = join_;
        GridCrosstabHooks() = CrosstabHooks{};
        GridAxisItemHooks() = AxisItemHooks{};
        GridDataServices() = GridDataHooks{};
        g_shown.clear();
        savedMessages_ = MessageHooks();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT style) {
            g_shown.emplace_back(text, style);
            return IDOK;
        };

        fields_ = {Field("TOWN", kFieldText, 20), Field("AMOUNT", kFieldNumber, 10, 2),
                   Field("YEAR", kFieldNumber, 4, 0)};
        TableHandle *t = Create("sales.dbf", fields_);
        ASSERT_NE(t, nullptr);
        for (auto [town, amount, year] : kSalesRows) {
            std::vector<uint8_t> buf(t->recordSize);
            DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
            DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, town);
            SetNumber(t, buf, 1, amount);
            SetNumber(t, buf, 2, year);
            ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        }
        XCloseTable(t);
        ASSERT_EQ(JoinAddTableDefinition(join_, Path("sales.dbf").c_str(), "", driver_, kKindDbase, fields_.data(),
                                         int32_t(fields_.size())),
                  kSales);
        ASSERT_EQ(RevalidateJoinTables(join_), 0);
        total_ = summary_test::AddCalculatedField(join_, kSales, "TownTotal", "SSum(AMOUNT)");
        ASSERT_NE(total_, 0u);
        set_ = CreateFoundSet(join_, kSales);
        ASSERT_NE(set_, nullptr);
        ASSERT_EQ(FoundSetLoadAll(set_), 0);
        record_ = AllocJoinRecord(join_, kJoinRecordFull);
        ASSERT_NE(record_, nullptr);
        JoinRecordSetFoundSet(record_, set_);
    }
    // The found set's plan rebuilt for the sales view's summary fields and
    // break lists.
    int Replan(const FieldID *fields, size_t fieldCount, const BreakList *const *lists, size_t listCount) {
        SummaryPlanSource s{};
        s.join = join_;
        s.mainTable = kSales;
        s.root = &root_;
        s.fields = fields;
        s.fieldCount = fieldCount;
        s.breakLists = lists;
        s.breakListCount = listCount;
        return RebuildSummaryPlan(FindSortStateOf(set_, true), s);
    }
    // Groups the found set by town, the towns making the rows.
    void GroupByTown() {
        list_ = NewBreakList(join_, &kTown, 1);
        ASSERT_NE(list_, nullptr);
        root_.tableNumber = kSales;
        const BreakList *lists[] = {list_};
        ASSERT_EQ(Replan(&total_, 1, lists, 1), 1);
        ASSERT_NE(SetRowBreakCount(set_, list_, 1, 0), 0);
        source_ = CrosstabSource{set_, list_};
    }
    void TearDown() override {
        FreeIfSet(record_);
        FreeBreakList(list_);
        FreeFoundSet(set_);
        GridCrosstabHooks() = CrosstabHooks{};
        GridAxisItemHooks() = AxisItemHooks{};
        GridDataServices() = GridDataHooks{};
        AppState().currentDocumentData = nullptr;
        MessageHooks() = savedMessages_;
        AppState().currentJoin = nullptr;
        AppState().exprLocale = nullptr;
        FreeLanguageModule();
        RecordsTest::TearDown();
    }

    // An axis grouped by town with its total, measured over the sales.
    std::unique_ptr<AGridAxis> TownAxis() {
        std::unique_ptr<AGridAxis> axis(AGridAxis::BuildFromFields(&kTown, 1, nullptr, 0, true, nullptr, nullptr, -1));
        EXPECT_NE(axis, nullptr);
        if (axis) {
            EXPECT_EQ(axis->MeasureItems(&kTown, 1, &source_, false, false, 0), 1);
        }
        return axis;
    }
    static std::vector<std::string> Headings(AGridAxisItem *item) { return CrosstabHeadings(item); }
    // The summary cell of the town at position: its text and its number.
    std::pair<std::string, double> Cell(FieldID field, int32_t position, uint32_t binding) {
        int32_t path[kValuePathEntries] = {position};
        char text[kSummaryTextSize];
        CrosstabSummaryText(text, sizeof text, field, 0, record_, binding, path);
        double number = 0;
        char raw[kSummaryTextSize];
        CrosstabSummaryText(raw, sizeof raw, field, kSummaryAsNumber, record_, binding, path);
        std::memcpy(&number, raw, sizeof number);
        return {text, number};
    }

    std::vector<FieldDescriptor> fields_;
    ExprLocale locale_{};
    ShellMessageHooks savedMessages_{};
    FieldID total_ = 0;
    AFoundSet *set_ = nullptr;
    BreakList *list_ = nullptr;
    PanelContainer root_{};
    CrosstabSource source_;
    AJoinRecord *record_ = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(CrosstabServicesTest, AnAxisListsTheFoundValuesAndEachCellIsItsGroupsSum) {
    GroupByTown();
    const uint32_t binding = FindEntryForBreaks(set_, list_);
    ASSERT_NE(binding, 0u);
    // Without the hooks: one value without text, and no sum.
    {
        std::unique_ptr<AGridAxis> axis = TownAxis();
        AGridAxisItem *town = axis->FirstFieldItem(0);
        ASSERT_NE(town, nullptr);
        EXPECT_EQ(town->valueCount, 1);
        EXPECT_EQ(Headings(town), Strings{""});
        const auto [text, number] = Cell(total_, 1, binding);
        EXPECT_EQ(text, "");
        EXPECT_EQ(number, AppState().missingNumber);
    }

    InstallCrosstabServices();
    std::unique_ptr<AGridAxis> axis = TownAxis();
    AGridAxisItem *town = axis->FirstFieldItem(0);
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->sourceFieldIndex, 0);
    EXPECT_EQ(town->valueCount, 3);
    EXPECT_EQ(Headings(town), (Strings{"Aachen", "Bonn", "Koeln"}));
    // The town level ends with its total, headed by the total text.
    AGridAxisItem *total = axis->FindItemInLevel(0, kAxisItemTotal);
    ASSERT_NE(total, nullptr);
    EXPECT_STREQ(total->GetHeading(), "Total");

    struct Case {
        int32_t position;
        const char *text;
        double number;
    };
    for (const Case &c : {Case{0, "3", 3}, Case{1, "30", 30}, Case{2, "150", 150}}) {
        SCOPED_TRACE(c.position);
        const auto [text, number] = Cell(total_, c.position, binding);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(number, c.number);
    }
    // A town past the found ones, a plan entry that is not there, or no
    // found set at all: an empty cell, the missing number.
    const double missing = AppState().missingNumber;
    for (auto [position, bound] : {std::pair{3, binding}, std::pair{1, binding + 7}, std::pair{1, 0u}}) {
        SCOPED_TRACE(position);
        const auto [text, number] = Cell(total_, position, bound);
        EXPECT_EQ(text, "");
        EXPECT_TRUE(number == missing || (std::isnan(missing) && std::isnan(number)));
    }
    JoinRecordSetFoundSet(record_, nullptr);
    EXPECT_EQ(Cell(total_, 1, binding).first, "");
}

TEST_F(CrosstabServicesTest, ACrosstabOfTownsByYearShowsEachGroupsSum) {
    DocumentData doc{};
    doc.join = join_;
    doc.foundSet = set_;
    AppState().currentDocumentData = &doc;
    InstallCrosstabServices();
    // Towns down; years across with the sum of AMOUNT, totals on both axes.
    const int32_t kinds[] = {2};
    std::unique_ptr<AGridData> grid(AGridData::FromAxes({&kTown, 1}, {&kYear, 1, &kAmount, 1}, kinds, true));
    ASSERT_NE(grid, nullptr);
    grid->BuildSummaryCells();
    std::vector<FieldID> fields;
    CrosstabPlanLists lists;
    ASSERT_TRUE(CollectCrosstabPlan(*grid, join_, &fields, &lists));
    ASSERT_FALSE(fields.empty());
    const FieldID sum = fields[0];
    char formula[128] = "";
    JoinCalcFieldText(join_, sum, formula, sizeof formula);
    EXPECT_STREQ(formula, "SSum(AMOUNT)");

    // The plan without the crosstab's lists: no cell is bound.
    ASSERT_EQ(Replan(fields.data(), fields.size(), nullptr, 0), 1);
    grid->BindSummaryCells();
    EXPECT_EQ((*grid->matrix)[0]->binding, 0u);

    ASSERT_EQ(Replan(fields.data(), fields.size(), lists.lists.data(), lists.lists.size()), 1);
    grid->BindSummaryCells();
    grid->CountAxisValues();
    auto *rows = dynamic_cast<AGridAxis *>(grid->rows);
    auto *columns = dynamic_cast<AGridAxis *>(grid->columns);
    ASSERT_TRUE(rows && columns);
    EXPECT_EQ(Headings(rows->FirstFieldItem(0)), (Strings{"Aachen", "Bonn", "Koeln"}));
    EXPECT_EQ(Headings(columns->FirstFieldItem(columns->levelCount - 1)), (Strings{"2020", "2021"}));

    // The cell of a break list (the towns' and years' groups, each alone
    // for a total, none for the grand total) at the header positions of
    // its fields.
    auto cellText = [&](std::vector<FieldID> breaks, std::vector<int32_t> positions) {
        for (const auto &cell : *grid->matrix)
            if (cell && cell->breakFields == breaks) {
                EXPECT_NE(cell->binding, 0u);
                int32_t path[kValuePathEntries] = {};
                std::copy(positions.begin(), positions.end(), path);
                char text[kSummaryTextSize] = "";
                CrosstabSummaryText(text, sizeof text, sum, 0, nullptr, cell->binding, path);
                return std::string(text);
            }
        return std::string("<no cell>");
    };
    struct Case {
        std::vector<FieldID> breaks;
        std::vector<int32_t> positions;
        const char *text;
    };
    const Case cases[] = {
        {{kTown, kYear}, {0, 0}, ""},
        {{kTown, kYear}, {0, 1}, "3"},
        {{kTown, kYear}, {1, 0}, "10"},
        {{kTown, kYear}, {1, 1}, "20"},
        {{kTown, kYear}, {2, 0}, "100"},
        {{kTown, kYear}, {2, 1}, "50"},
        {{kTown}, {1}, "30"},
        {{kYear}, {0}, "110"},
        {{kYear}, {1}, "73"},
        {{}, {}, "183"}, // both totals: the whole found set
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.positions));
        EXPECT_EQ(cellText(c.breaks, c.positions), c.text);
    }
    // The value source outlives a rebuild of the plan; without a document
    // there is neither a binding nor a source.
    ASSERT_EQ(Replan(fields.data(), fields.size(), lists.lists.data(), lists.lists.size()), 1);
    EXPECT_EQ(Headings(rows->FirstFieldItem(0)), (Strings{"Aachen", "Bonn", "Koeln"}));
    AppState().currentDocumentData = nullptr;
    const FieldID both[] = {kTown, kYear};
    EXPECT_EQ(BindCrosstabBreaks(both, 2, 1, 0), 0u);
    EXPECT_EQ(CrosstabValueSource(both, 2), nullptr);
}

TEST_F(CrosstabServicesTest, EveryValueOfTheTableWhenTheListAsksForAll) {
    InstallCrosstabServices();
    // Only Bonn and Koeln found: Aachen shows once every value is asked for.
    std::vector<uint8_t> ids;
    for (int32_t n : {0, 1, 3, 4})
        ids.insert(ids.end(), FoundSetRecordId(set_, n), FoundSetRecordId(set_, n) + set_->idSize);
    ASSERT_EQ(FoundSetAssign(set_, ids.data(), 4, set_->idSize), 0);
    GroupByTown();
    EXPECT_EQ(Headings(TownAxis()->FirstFieldItem(0)), (Strings{"Bonn", "Koeln"}));
    ASSERT_NE(SetRowBreakCount(set_, list_, 1, kBreakAllValues), 0);
    std::unique_ptr<AGridAxis> axis = TownAxis();
    EXPECT_EQ(Headings(axis->FirstFieldItem(0)), (Strings{"Aachen", "Bonn", "Koeln"}));
    const uint32_t binding = FindEntryForBreaks(set_, list_);
    EXPECT_EQ(Cell(total_, 0, binding).first, "");
    EXPECT_EQ(Cell(total_, 2, binding).first, "150");
}

// A calculated break field whose formula needs the whole found set (it
// has no summary part) heads its values with the text of a whole-set
// break; any other calculated field shows its values.
TEST_F(CrosstabServicesTest, ABreakOverTheWholeFoundSetIsHeadedAsSuch) {
    const FieldID place = summary_test::AddCalculatedField(join_, kSales, "Place", "TOWN");
    ASSERT_NE(place, 0u);
    AFieldEntry *entry = JoinGetField(join_, place);
    ASSERT_TRUE(entry && entry->calc);
    list_ = NewBreakList(join_, &place, 1);
    ASSERT_NE(list_, nullptr);
    root_.tableNumber = kSales;
    const BreakList *lists[] = {list_};
    for (const auto &[flags, headers] : {std::pair{uint16_t(0), Strings{"Aachen", "Bonn", "Koeln"}},
                                         std::pair{uint16_t(kFormulaNoPart), Strings(3, "All Found Records")}}) {
        SCOPED_TRACE(flags);
        entry->calc->flags = uint16_t((entry->calc->flags & ~kFormulaNoPart) | flags);
        ASSERT_EQ(Replan(&total_, 1, lists, 1), 1);
        ASSERT_NE(SetRowBreakCount(set_, list_, 1, 0), 0);
        ASSERT_EQ(GetCrosstabHeaderCount(set_, list_, 0, nullptr, false), 3);
        Strings shown;
        for (int32_t i = 0; i < 3; ++i) {
            char text[64] = "?";
            GetCrosstabHeaderText(text, sizeof text, set_, list_, 0, &i, false);
            shown.emplace_back(text);
        }
        EXPECT_EQ(shown, headers);
    }
}

TEST_F(CrosstabServicesTest, SummaryItemsMakeTheirFieldsAndUnsortableFieldsAreRefused) {
    char formula[128] = "";
    const FieldID variable = JoinAddVariableField(join_, "Rate", 0);
    ASSERT_NE(variable, 0u);
    std::unique_ptr<AGridAxis> byVariable(
        AGridAxis::BuildFromFields(&variable, 1, nullptr, 0, false, nullptr, nullptr, -1));
    ASSERT_NE(byVariable, nullptr);
    // Without the hooks the summary item stays on the summarised field, and
    // any field of the join makes a level.
    EXPECT_EQ(byVariable->CheckFieldsUsable(0, 1), 1);
    {
        const int32_t kinds[] = {2};
        std::unique_ptr<AGridAxis> axis(AGridAxis::BuildFromFields(&kTown, 1, &kAmount, 1, false, kinds, nullptr, -1));
        ASSERT_NE(axis, nullptr);
        ASSERT_TRUE(axis->hasSummaryLevel);
        AGridAxisItem *sum = AGridAxis::AsAxisItem(axis->Level(0)->FirstItem());
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(sum->GetFieldId(), kAmount);
    }
    InstallCrosstabServices();
    const int32_t kinds[] = {2};
    std::unique_ptr<AGridAxis> axis(AGridAxis::BuildFromFields(&kTown, 1, &kAmount, 1, false, kinds, nullptr, -1));
    ASSERT_NE(axis, nullptr);
    AGridAxisItem *sum = AGridAxis::AsAxisItem(axis->Level(0)->FirstItem());
    ASSERT_NE(sum, nullptr);
    ASSERT_TRUE(sum->IsSummary());
    const FieldID made = sum->GetFieldId();
    ASSERT_EQ(FieldTable(made), kTableCalc);
    JoinCalcFieldText(join_, made, formula, sizeof formula);
    EXPECT_STREQ(formula, "SSum(AMOUNT)");
    EXPECT_STREQ(JoinGetField(join_, made)->desc.name, "Calculation");
    // Another kind: the summary command's field, made as a new plain one.
    sum->SetSummaryKind(0, 0);
    const FieldID average = sum->GetFieldId();
    EXPECT_NE(average, made);
    JoinCalcFieldText(join_, average, formula, sizeof formula);
    EXPECT_STREQ(formula, "SAvg(AMOUNT)");
    EXPECT_STREQ(JoinGetField(join_, average)->desc.name, "Calculation_2");

    // A level of towns is usable; one of a variable field is not, and says so.
    EXPECT_EQ(axis->CheckFieldsUsable(1, 1), 1);
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(byVariable->CheckFieldsUsable(0, 1), 0);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].first, LoadTextString(kUnusableFieldText));
    EXPECT_NE(g_shown[0].first, "");
    EXPECT_EQ(g_shown[0].second & MB_ICONSTOP, UINT(MB_ICONSTOP));
}

} // namespace
