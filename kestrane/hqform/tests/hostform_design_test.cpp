// The preparation of a host form's view over forms the tests make: the
// kind of view and layout chosen, which columns show, summaries, breaks and
// groups, split timestamp columns, reordering and usages in headings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/hqform/hostform_design.h"

namespace {

struct Col {
    const char *heading;
    const char *usage;
    int32_t type = kQcfTypeChar;
    int32_t width = 10;
};

// A form of the given columns, numbered and sequenced in order.
void MakeColumns(AQcfForm &form, const std::vector<Col> &cols) {
    int32_t n = 0;
    for (const Col &c : cols) {
        auto column = std::make_unique<AQcfColumn>();
        column->number = ++n;
        column->sequence = n;
        column->heading = c.heading;
        column->usage = c.usage;
        column->dataType = c.type;
        column->width = c.width;
        column->sortKey = QcfColumnSortKey(*column);
        form.columns.push_back(std::move(column));
    }
}

std::vector<std::string> Headings(const std::vector<AQcfColumn *> &list) {
    std::vector<std::string> out;
    for (const AQcfColumn *c : list)
        out.push_back(c->heading);
    return out;
}

TEST(HostFormDesign, ChoosesViewLayoutAndParts) {
    struct Case {
        const char *name;
        std::vector<Col> cols;
        bool finalText;
        bool crosstab;
        int32_t variant;
        bool body, group;
        int32_t totals;
        std::vector<std::string> shown;
    } cases[] = {
        {"plain",
         {{"Town", ""}, {"Name", ""}, {"Amount", ""}},
         false,
         false,
         1,
         true,
         false,
         0,
         {"Town", "Name", "Amount"}},
        {"group without summaries",
         {{"Town", "GROUP"}, {"Name", ""}, {"Amount", ""}},
         false,
         false,
         1,
         true,
         true,
         0,
         {"Name", "Amount"}},
        {"group with a sum",
         {{"Town", "GROUP"}, {"Amount", "SUM"}},
         false,
         false,
         5,
         false,
         true,
         kQcfPartGroupTotals,
         {"Town", "Amount"}},
        {"final text only", {{"Name", ""}}, true, false, 2, true, false, kQcfPartReportTotals, {"Name"}},
        {"break and sum",
         {{"Town", "BREAK1"}, {"Name", ""}, {"Amount", "SUM"}},
         true,
         false,
         3,
         true,
         true,
         kQcfPartBreakTotals,
         {"Town", "Name", "Amount"}},
        {"hidden break", {{"Town", "BREAK1X"}, {"Name", ""}}, false, false, 3, true, true, 0, {"Name"}},
        {"across",
         {{"Town", "GROUP"}, {"Year", "ACROSS"}, {"Month", "ACROSS"}, {"Amount", "SUM"}, {"Name", ""}},
         false,
         true,
         0,
         false,
         false,
         0,
         {"Town", "Year", "Amount"}},
    };
    for (const Case &c : cases) {
        AQcfForm form;
        MakeColumns(form, c.cols);
        if (c.finalText) {
            auto line = std::make_unique<AQcfTextLine>();
            line->text = "Total";
            line->lineNumber = 1;
            form.finalText.lines.push_back(std::move(line));
        }
        const AQcfDesignPlan plan = PrepareQcfDesign(form, nullptr, "");
        EXPECT_EQ(plan.crosstab, c.crosstab) << c.name;
        EXPECT_EQ(plan.layoutVariant, c.variant) << c.name;
        EXPECT_EQ(plan.bodyPart, c.body) << c.name;
        EXPECT_EQ(plan.groupPart, c.group) << c.name;
        EXPECT_EQ(plan.totalsKind, c.totals) << c.name;
        EXPECT_EQ(Headings(form.reportColumns), c.shown) << c.name;
        ASSERT_EQ(plan.reportFieldIds.size(), form.reportColumns.size()) << c.name;
        for (size_t i = 0; i < plan.reportFieldIds.size(); ++i)
            EXPECT_EQ(plan.reportFieldIds[i], MakeFieldID(1, uint16_t(form.reportColumns[i]->number))) << c.name;
    }
}

TEST(HostFormDesign, GroupWithoutSummariesLeavesGroupMode) {
    AQcfForm form;
    MakeColumns(form, {{"Town", "GROUP"}, {"Name", ""}});
    const AQcfDesignPlan plan = PrepareQcfDesign(form, nullptr, "");
    EXPECT_FALSE(plan.groupMode);
    EXPECT_EQ(plan.groupCount, 1);
    EXPECT_EQ(Headings(plan.breakColumns), std::vector<std::string>{"Town"});
}

TEST(HostFormDesign, CrosstabTakesOneAcrossColumn) {
    AQcfForm form;
    MakeColumns(form, {{"Town", "GROUP"}, {"Year", "ACROSS"}, {"Month", "ACROSS"}, {"Amount", "SUM"}});
    const AQcfDesignPlan plan = PrepareQcfDesign(form, nullptr, "");
    ASSERT_TRUE(plan.crosstab);
    EXPECT_EQ(Headings(plan.acrossColumns), std::vector<std::string>{"Year"});
    EXPECT_EQ(plan.acrossFieldId, MakeFieldID(1, 2));
    // with an across column the row fields are named as well
    EXPECT_EQ(plan.breakFieldIds, std::vector<FieldID>{MakeFieldID(1, 1)});
    EXPECT_EQ(plan.summaries, (std::vector<AQcfFieldData>{{MakeFieldID(1, 4), kQcfCodeSum}}));
}

TEST(HostFormDesign, BreaksSortByLevelAndHiddenBreakKeepsItsPlace) {
    AQcfForm form;
    MakeColumns(form, {{"Name", ""}, {"Region", "BREAK2"}, {"Town", "BREAK1X"}, {"Amount", "SUM"}});
    auto kept = std::make_unique<AQcfBreak>();
    kept->level = 2;
    auto footing = std::make_unique<AQcfTextLine>();
    footing->text = "Region total";
    footing->lineNumber = 1;
    kept->footing.lines.push_back(std::move(footing));
    form.breaks[2] = std::move(kept);
    const AQcfDesignPlan plan = PrepareQcfDesign(form, nullptr, "");
    EXPECT_EQ(plan.breakCount, 2);
    EXPECT_TRUE(plan.breakFootingText);
    EXPECT_EQ(Headings(plan.breakColumns), (std::vector<std::string>{"Town", "Region"}));
    EXPECT_EQ(plan.breakColumns[0]->breakPosition, 1);
    EXPECT_EQ(plan.breakColumns[1]->breakPosition, 2);
    EXPECT_EQ(plan.breakFieldData, (std::vector<AQcfFieldData>{{MakeFieldID(1, 3), 0}, {MakeFieldID(1, 2), 0}}));
    EXPECT_EQ(plan.breakFieldIds, (std::vector<FieldID>{0, 0})); // no across column
    EXPECT_EQ(Headings(form.reportColumns), (std::vector<std::string>{"Name", "Region", "Amount"}));
    // the missing break 1 is made with one blank line after its footing
    ASSERT_TRUE(form.breaks.count(1));
    EXPECT_EQ(form.breaks[1]->footing.blankLinesAfter, 1);
    EXPECT_EQ(form.breaks[1]->breakValue, 1);
    EXPECT_EQ(form.breaks[2]->footing.lines.size(), 1u);
}

TEST(HostFormDesign, GroupColumnTiesWithBreaksInTheSort) {
    AQcfForm form;
    MakeColumns(form, {{"Town", "GROUP"}, {"Region", "BREAK2"}, {"Street", "BREAK1"}, {"Amount", "SUM"}});
    const AQcfDesignPlan plan = PrepareQcfDesign(form, nullptr, "");
    // the middle element is the pivot; the group column moves below no break
    EXPECT_EQ(Headings(plan.breakColumns), (std::vector<std::string>{"Street", "Region", "Town"}));
    EXPECT_EQ(plan.breakColumns[2]->breakPosition, 3);
}

TEST(HostFormDesign, TimestampSplitsIntoDateAndTime) {
    AQcfForm form;
    MakeColumns(form, {{"Name", ""}, {"Stamp", "", kQcfTypeTimestamp, 26}, {"Amount", ""}});
    form.columns[1]->headingAlign = kQcfAlignRight;
    PrepareQcfDesign(form, nullptr, " time of day and more than twenty");
    ASSERT_EQ(form.columns.size(), 4u);
    const AQcfColumn &date = *form.columns[1], &time = *form.columns[2];
    EXPECT_EQ(date.dataType, kQcfTypeDate);
    EXPECT_EQ(date.width, 10);
    EXPECT_EQ(date.edit, "TDY-");
    EXPECT_EQ(date.number, 2);
    EXPECT_EQ(time.dataType, kQcfTypeTime);
    EXPECT_EQ(time.width, 10);
    EXPECT_EQ(time.edit, "TTS.");
    EXPECT_EQ(time.number, 3);
    EXPECT_EQ(time.heading, "Stamp time of day and mor");
    EXPECT_EQ(time.headingAlign, kQcfAlignRight);
    EXPECT_EQ(form.columns[3]->number, 4);
    EXPECT_EQ(form.columns[3]->fieldId, MakeFieldID(1, 4));
}

TEST(HostFormDesign, OmittedTimestampGivesOmittedTime) {
    AQcfForm form;
    MakeColumns(form, {{"Stamp", "OMIT", kQcfTypeTimestamp, 26}, {"Name", ""}});
    PrepareQcfDesign(form, nullptr, "");
    ASSERT_EQ(form.columns.size(), 3u);
    EXPECT_EQ(form.columns[1]->usage, "OMIT");
    EXPECT_EQ(Headings(form.reportColumns), std::vector<std::string>{"Name"});
}

TEST(HostFormDesign, ReorderingPutsBreaksGroupsPlainThenSummaries) {
    AQcfForm form;
    MakeColumns(form, {{"Amount", "SUM"}, {"Name", ""}, {"Town", "GROUP"}, {"Region", "BREAK1"}, {"Count", "COUNT"}});
    form.reorderColumns = 1;
    PrepareQcfDesign(form, nullptr, "");
    std::vector<std::string> order;
    for (const auto &c : form.columns)
        order.push_back(c->heading);
    EXPECT_EQ(order, (std::vector<std::string>{"Region", "Town", "Name", "Amount", "Count"}));
}

TEST(HostFormDesign, UsageInHeadingOnlyWithAGroupColumn) {
    for (bool group : {true, false}) {
        AQcfForm form;
        if (group)
            MakeColumns(form, {{"Town", "GROUP"}, {"Amount", "SUM"}});
        else
            MakeColumns(form, {{"Town", ""}, {"Amount", "SUM"}});
        form.usageInHeading = 1;
        PrepareQcfDesign(form, nullptr, "");
        EXPECT_EQ(form.columns[1]->heading, group ? "SUM Amount" : "Amount");
    }
}

TEST(HostFormDesign, SummaryEntries) {
    AQcfForm form;
    MakeColumns(form, {{"A", "SUM"}, {"B", "COUNT"}, {"C", "PCT"}, {"D", "CALC7"}, {"E", "AVERAGE"}});
    const AQcfDesignPlan plan = PrepareQcfDesign(form, nullptr, "");
    // PCT gives no entry; a calculation id that is not in the form an unset one
    EXPECT_EQ(plan.summaries, (std::vector<AQcfFieldData>{{MakeFieldID(1, 1), kQcfCodeSum},
                                                          {MakeFieldID(1, 2), kQcfCodeCount},
                                                          {0, 0},
                                                          {MakeFieldID(1, 5), kQcfCodeAverage}}));
    EXPECT_EQ(Headings(plan.summaryColumns), (std::vector<std::string>{"A", "B", "D", "E"}));
}

TEST(HostFormDesign, LastTextLineNumberSkipsEmptyLines) {
    AQcfTextBlock block;
    EXPECT_EQ(LastTextLineNumber(block), 0);
    for (auto [n, text] : {std::pair{1, "Title"}, std::pair{3, ""}, std::pair{2, "Sub"}}) {
        auto line = std::make_unique<AQcfTextLine>();
        line->lineNumber = n;
        line->text = text;
        block.lines.push_back(std::move(line));
    }
    EXPECT_EQ(LastTextLineNumber(block), 2);
}

TEST(HostFormDesign, ListSortOrders) {
    std::vector<uint32_t> values{9, 3, 7, 3, 1, 8, 0, 5, 2, 6, 4, 7};
    std::vector<uint32_t> expected = values;
    std::sort(expected.begin(), expected.end());
    QcfSortRange(values, 0, values.size(), [](uint32_t a, uint32_t b) { return a < b; });
    EXPECT_EQ(values, expected);
    std::vector<uint32_t> one{4};
    QcfSortRange(one, 0, 1, [](uint32_t a, uint32_t b) { return a < b; });
    EXPECT_EQ(one, std::vector<uint32_t>{4});
}

} // namespace
