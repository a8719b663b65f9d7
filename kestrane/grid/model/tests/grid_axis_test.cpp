// Crosstab axes over the test document: the level stack, walking the cells
// forwards and backwards across level boundaries, header bands, the three
// roles of axis items and their per-value attributes, sizing, and the
// stored form read back byte for byte with damaged records refused.
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/grid/model/cell_range.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/grid_store.h"
#include "kestrane/grid/model/tests/crosstab_fixture.h"
#include "kestrane/shell/resources.h"
#include "kestrane/styles/style_attrs.h"
#include "platform/gdi/gdi.h"

namespace grid_test {
namespace {

class GridAxes : public CrosstabTest {
  protected:
    // What the cell at p shows, outermost level first: a field's value, a
    // summary item's field name in brackets, "*" for a total (the levels
    // inside a total do not count).
    std::string Label(const AGridAxisPos &p) {
        AGridAxis *axis = p.GridAxis();
        std::string out;
        for (int32_t l = axis->levelCount - 1; l >= 0; --l) {
            AGridAxisItem *item = p.EntryItem(l);
            if (!item)
                return out + "?";
            if (!out.empty())
                out += "/";
            if (item->IsTotal())
                return out + "*";
            if (item->IsSummary()) {
                out += "[" + std::string(item->GetHeading()) + "]";
                continue;
            }
            int32_t path[kValuePathEntries] = {};
            path[item->sourceFieldIndex] = p.entries[l].valueIndex;
            char text[kValueTextSize];
            CrosstabValueText(text, sizeof text, &values_, item->sourceFieldIndex, path, 0, 0);
            out += text;
        }
        return out;
    }

    std::vector<std::string> WalkForward(AGridAxis &axis) {
        std::vector<std::string> out;
        AGridAxisPos p(&axis);
        p.First();
        while (!p.AtEnd()) {
            EXPECT_EQ(p.index, int32_t(out.size()));
            out.push_back(Label(p));
            p.Next();
            if (out.size() > 100)
                break;
        }
        return out;
    }

    std::vector<FieldID> breaks_;
};

using Strings = std::vector<std::string>;

TEST_F(GridAxes, TwoGroupingLevelsWalkInOrderBothWays) {
    values_.fields = {{"Ada", "Cy"}, {"1.5", "2.5", "3.5"}};
    // NAME outermost, NUM innermost; each level ends with its total.
    auto axis = Axis({kName, kNum}, {}, true, {kName, kNum});
    ASSERT_EQ(axis->levelCount, 2);
    EXPECT_EQ(axis->FieldLevelCount(), 2);
    EXPECT_EQ(axis->FirstFieldItem(0)->fieldId, kNum);
    EXPECT_EQ(axis->FirstFieldItem(1)->fieldId, kName);
    EXPECT_EQ(axis->FirstFieldItem(1)->sourceFieldIndex, 0);
    EXPECT_EQ(axis->FirstFieldItem(0)->sourceFieldIndex, 1);
    const Strings expected = {"Ada/1.5", "Ada/2.5", "Ada/3.5", "Ada/*", "Cy/1.5", "Cy/2.5", "Cy/3.5", "Cy/*", "*"};
    EXPECT_EQ(axis->CellCount(), int32_t(expected.size()));
    EXPECT_EQ(WalkForward(*axis), expected);

    // Inside a total the position names its level and the grouping flags.
    AGridAxisPos p(axis.get());
    p.First();
    p.Forward(3);
    EXPECT_EQ(Label(p), "Ada/*");
    EXPECT_EQ(p.totalLevel, 0);
    EXPECT_EQ(p.flags & (kPosInTotal | kPosFieldTotal), kPosInTotal | kPosFieldTotal);
    EXPECT_EQ(axis->ItemAt(&p), axis->FindItemInLevel(0, kAxisItemTotal));

    // Backwards from the last cell: the same cells in reverse.
    p.First();
    p.Last();
    EXPECT_EQ(Label(p), "*");
    EXPECT_EQ(p.index, 8);
    EXPECT_FALSE(p.AtStart());
    Strings back;
    for (;;) {
        back.push_back(Label(p));
        if (p.AtStart())
            break;
        p.Previous();
        if (back.size() > 20)
            break;
    }
    EXPECT_EQ(Strings(back.rbegin(), back.rend()), expected);
    EXPECT_EQ(p.index, 0);

    // Resync counts the cells before a position; comparisons follow it.
    AGridAxisPos q(axis.get());
    q.First();
    q.Forward(5);
    AGridAxisPos r(q);
    r.index = 0;
    r.Resync();
    EXPECT_EQ(r.index, 5);
    EXPECT_TRUE(r.IsEqual(q));
    q.Next();
    EXPECT_TRUE(r.IsLess(q));
    EXPECT_LT(r.Compare(q), 0);
    EXPECT_GT(q.Compare(r), 0);
}

TEST_F(GridAxes, SummaryLevelCyclesInsideEveryValueAndTotal) {
    values_.fields = {{"a", "b", "c", "d"}};
    auto axis = Axis({kName}, {kNum, kBorn, kOk}, true, {kName});
    ASSERT_EQ(axis->levelCount, 2);
    EXPECT_EQ(axis->hasSummaryLevel, 1);
    EXPECT_EQ(axis->CountSummaryItems(), 3);
    EXPECT_EQ(axis->FieldLevelCount(), 1);
    // 3 summaries x 4 values + 3 in the total.
    EXPECT_EQ(axis->CellCount(), 15);
    const Strings walk = WalkForward(*axis);
    ASSERT_EQ(walk.size(), 15u);
    // The summary items stand from the last field given to the first.
    EXPECT_EQ(walk[0], "a/[OK]");
    EXPECT_EQ(walk[1], "a/[BORN]");
    EXPECT_EQ(walk[2], "a/[NUM]");
    EXPECT_EQ(walk[3], "b/[OK]");
    EXPECT_EQ(walk[11], "d/[NUM]");
    EXPECT_EQ(walk[12], "*");
    EXPECT_EQ(walk[14], "*");
    // Inside the total the summary items still cycle.
    AGridAxisPos p(axis.get());
    p.First();
    p.Forward(13);
    EXPECT_EQ(axis->ItemAt(&p)->GetHeading(), std::string("BORN"));
    EXPECT_EQ(p.totalLevel, 1);
    EXPECT_EQ(p.flags & kPosFieldTotal, kPosFieldTotal);
    // Stepping back out of the total lands on the last value's last summary.
    p.Previous();
    p.Previous();
    EXPECT_EQ(Label(p), "d/[NUM]");
    EXPECT_EQ(p.index, 11);
    EXPECT_FALSE(p.InTotal());
}

TEST_F(GridAxes, ATotalOfASummaryAxisSkipsTheLevelsInsideIt) {
    values_.fields = {{"a", "b"}, {"1", "2"}};
    // Summaries of NUM and OK inside BORN inside NAME, NAME with a total.
    auto axis = Axis({kName, kBorn}, {kNum, kOk}, false, {kName, kBorn});
    axis->Level(2)->AppendOutermost(axis->MakeTotalItem("All"));
    const Strings expected = {"a/1/[OK]",  "a/1/[NUM]", "a/2/[OK]",  "a/2/[NUM]", "b/1/[OK]",
                              "b/1/[NUM]", "b/2/[OK]",  "b/2/[NUM]", "*",         "*"};
    EXPECT_EQ(axis->CellCount(), int32_t(expected.size()));
    EXPECT_EQ(WalkForward(*axis), expected);
    AGridAxisPos p(axis.get());
    p.First();
    p.Last();
    EXPECT_EQ(p.index, 9);
    Strings back;
    for (int i = 0; i < 20; ++i) {
        back.push_back(Label(p));
        if (p.AtStart())
            break;
        p.Previous();
    }
    EXPECT_EQ(Strings(back.rbegin(), back.rend()), expected);
}

TEST_F(GridAxes, HeaderBandsMoveOneLevel) {
    values_.fields = {{"Ada", "Cy"}, {"1.5", "2.5", "3.5"}};
    auto axis = Axis({kName, kNum}, {}, true, {kName, kNum});
    struct Case {
        int32_t depth;
        Strings headings;
    };
    for (const Case &c : {Case{1, {"1.5", "2.5", "3.5", "Total"}}, Case{2, {"Ada", "Cy", "Total"}}}) {
        AGridAxisPos p(axis.get());
        p.First();
        p.SetLevel(c.depth);
        Strings seen;
        while (!p.AtEnd() && seen.size() < 10) {
            seen.push_back(axis->ItemAt(&p)->GetHeading());
            p.Next();
        }
        EXPECT_EQ(seen, c.headings) << "depth " << c.depth;
    }
    // A band deeper than the axis ends at once.
    AGridAxisPos deep(axis.get());
    deep.First();
    deep.SetLevel(3);
    deep.Next();
    EXPECT_TRUE(deep.AtEnd());
    AGridAxisPos band(axis.get());
    band.First();
    EXPECT_EQ(band.NextLevel(), 1);
    EXPECT_EQ(band.NextLevel(), 0); // depth 2 is not below two levels
    EXPECT_EQ(band.PreviousLevel(nullptr), 1);
    EXPECT_EQ(band.depth, 1);
    EXPECT_EQ(band.PreviousLevel(nullptr), 0);
    EXPECT_EQ(band.depth, 0);
    // A band entry and a cell compare by the levels outside the band.
    AGridAxisPos cell(axis.get());
    cell.First();
    cell.Forward(5); // Cy/2.5
    AGridAxisPos outer(axis.get());
    outer.First();
    outer.SetLevel(2);
    outer.Next(); // Cy
    EXPECT_TRUE(outer.IsEqual(cell));
    outer.Previous(); // Ada
    EXPECT_TRUE(outer.IsLess(cell));
    EXPECT_TRUE(outer.AtStart());
}

TEST_F(GridAxes, EmptyAxisAndTheLevelStack) {
    AGridAxis empty;
    EXPECT_EQ(empty.CellCount(), 0);
    EXPECT_EQ(empty.HeaderSize(), kAxisHeaderPixels * ZoomDivisor());
    EXPECT_EQ(empty.axisFlags, kAxisSummaryBand | kAxisLevelsChanged);
    EXPECT_EQ(empty.headerFormat.style.fillColour, kPaletteSilver);
    VPos *p = empty.FirstPosition();
    EXPECT_TRUE(p->AtStart());
    EXPECT_TRUE(p->AtEnd());
    p->Next();
    p->Previous();
    EXPECT_EQ(p->GetIndex(), 0);
    EXPECT_EQ(empty.PopSummaryLevel(), nullptr);
    EXPECT_EQ(empty.NextItem(p), nullptr);

    // Five levels, then a sixth appended is refused; one inserted innermost
    // pushes the outermost out.
    AGridAxis axis;
    std::vector<AGridAxisItem *> made;
    for (int i = 0; i < 6; ++i) {
        VColumn column(kName, ("L" + std::to_string(i)).c_str(), 100);
        made.push_back(new AGridAxisItem(column, 0, -1));
    }
    for (int i = 0; i < 5; ++i)
        axis.AppendOutermost(made[size_t(i)]);
    EXPECT_EQ(axis.levelCount, 5);
    axis.axisFlags = 0;
    axis.AppendOutermost(made[5]);
    EXPECT_EQ(axis.levelCount, 5);
    EXPECT_EQ(axis.axisFlags, kAxisLevelsChanged);
    EXPECT_EQ(axis.FirstFieldItem(4), made[4]);
    delete made[5];
    VColumn column(kName, "new", 100);
    auto *inner = new AGridAxisItem(column, 0, -1);
    axis.InsertInnermost(inner);
    EXPECT_EQ(axis.levelCount, 5);
    EXPECT_EQ(axis.FirstFieldItem(0), inner);
    EXPECT_EQ(axis.FirstFieldItem(4), made[3]);

    // A level with items is not removed; an emptied one is.
    EXPECT_EQ(axis.RemoveLevel(2), nullptr);
    EXPECT_EQ(axis.levelCount, 5);
    axis.Level(1)->DeleteAllItems();
    EXPECT_EQ(axis.RemoveLevel(2), &axis);
    EXPECT_EQ(axis.levelCount, 4);
    EXPECT_EQ(axis.FirstFieldItem(1), made[1]);

    // A summary level pushed and popped comes back as the same list.
    auto *summary = new VListAxis();
    VColumn sum(kNum, "NUM", 100);
    summary->AppendOutermost(new AGridAxisItem(sum, kAxisItemSummary, 2));
    axis.Level(4)->DeleteAllItems();
    axis.PushSummaryLevel(summary);
    EXPECT_EQ(axis.levelCount, 5);
    EXPECT_EQ(axis.CountSummaryItems(), 1);
    EXPECT_EQ(axis.FieldLevelCount(), 4);
    std::unique_ptr<VListAxis> back(axis.PopSummaryLevel());
    EXPECT_EQ(back.get(), summary);
    EXPECT_EQ(axis.hasSummaryLevel, 0);
    EXPECT_EQ(axis.FirstFieldItem(0), inner);
}

TEST_F(GridAxes, CellCountIsCapped) {
    values_.fields = {std::vector<std::string>(100, "v"), std::vector<std::string>(100, "w"),
                      std::vector<std::string>(100, "x")};
    auto axis = Axis({kName, kNum, kBorn}, {}, false, {kName, kNum, kBorn});
    EXPECT_EQ(axis->levelCount, 3);
    EXPECT_EQ(axis->CellCount(), kAxisCellCountCap);
}

TEST_F(GridAxes, BuildFromFieldsKeepsAtMostFourGroupingLevels) {
    const std::vector<FieldID> five = {kNum, kName, kBorn, kNotes, kOk};
    std::unique_ptr<AGridAxis> plain(
        AGridAxis::BuildFromFields(five.data(), 5, nullptr, 0, false, nullptr, nullptr, -1));
    ASSERT_EQ(plain->levelCount, 4);
    EXPECT_EQ(plain->hasSummaryLevel, 0);
    EXPECT_EQ(plain->FirstFieldItem(0)->fieldId, kOk);
    EXPECT_EQ(plain->FirstFieldItem(3)->fieldId, kName); // the first field is left out
    const FieldID sums[] = {kNum};
    std::unique_ptr<AGridAxis> withSummary(
        AGridAxis::BuildFromFields(five.data(), 5, sums, 1, true, nullptr, nullptr, 1));
    ASSERT_EQ(withSummary->levelCount, 5);
    EXPECT_EQ(withSummary->CountSummaryItems(), 1);
    EXPECT_EQ(withSummary->FirstFieldItem(4)->fieldId, kName);
    // Each grouping level ends with an italic total of the default heading.
    AGridAxisItem *total = withSummary->FindItemInLevel(1, kAxisItemTotal);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetHeading(), LoadTextString(kTotalHeadingText));
    EXPECT_EQ(total->size, kTotalItemSize);
    EXPECT_TRUE(total->GetHeaderFormat()->style.font.fontFlags & kFontItalic);
    EXPECT_FALSE(withSummary->headerFormat.style.font.fontFlags & kFontItalic);
    int32_t variant = -1;
    EXPECT_EQ(total->GetSummaryKind(&variant, 1), 1);
    EXPECT_EQ(variant, 1);
    EXPECT_EQ(withSummary->defaultSummaryKind, -1);
    // A field the join does not know takes no level.
    const FieldID unknown[] = {MakeFieldID(kTable, 40), kName};
    std::unique_ptr<AGridAxis> skipped(AGridAxis::BuildFromFields(unknown, 2, nullptr, 0, false, nullptr, nullptr, -1));
    EXPECT_EQ(skipped->levelCount, 1);
}

// Without kinds a text field is counted and a number summed, and a total
// follows the kind of each summary it totals; given kinds are kept.
TEST_F(GridAxes, BuildFromFieldsWithoutKindsCountsTextFields) {
    const FieldID groups[] = {kBorn}, sums[] = {kNum, kName};
    const int32_t minimums[] = {3, 3};
    struct Case {
        const int32_t *kinds;
        int16_t num, name, total;
    };
    for (const Case &c : {Case{nullptr, 2, 1, -1}, Case{minimums, 3, 3, 3}}) {
        SCOPED_TRACE(c.kinds ? "kinds" : "no kinds");
        std::unique_ptr<AGridAxis> axis(AGridAxis::BuildFromFields(groups, 1, sums, 2, true, c.kinds, "Total", -1));
        ASSERT_NE(axis, nullptr);
        std::map<FieldID, int16_t> kinds;
        for (VItem *v : axis->Level(0)->items)
            kinds[AGridAxis::AsAxisItem(v)->summarisedField] = AGridAxis::AsAxisItem(v)->summaryKind;
        EXPECT_EQ(kinds, (std::map<FieldID, int16_t>{{kNum, c.num}, {kName, c.name}}));
        const AGridAxisItem *total = axis->FindItemInLevel(1, kAxisItemTotal);
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->summaryKind, c.total);
    }
}

TEST_F(GridAxes, SummaryKindsAndTheirFields) {
    GridAxisItemHooks().findOrMakeSummaryField = FakeSummaryField;
    struct Case {
        FieldID field;
        int16_t kind;
    };
    for (const Case &c : {Case{kNum, 2}, Case{kName, 1}}) {
        VColumn column(c.field, "x", 100);
        AGridAxisItem item(column, kAxisItemSummary, -1);
        EXPECT_EQ(item.summaryKind, c.kind) << c.field;
        EXPECT_EQ(item.summarisedField, c.field);
    }
    VColumn column(kNum, "x", 100);
    AGridAxisItem item(column, kAxisItemSummary, 2);
    item.SetValueIndex(0);
    EXPECT_STREQ(item.GetHeading(), "x");
    item.SetValueIndex(-1); // the summarised field's name
    EXPECT_STREQ(item.GetHeading(), "NUM");
    EXPECT_EQ(item.GetFieldId(16), kNoFieldId);
    EXPECT_EQ(item.GetFieldId(-1), item.fieldId);
    ASSERT_EQ(item.SetSummaryKind(2, 0), 2);
    const FieldID sum = item.fieldId;
    EXPECT_EQ(item.GetFieldId(9), FakeSummaryField(nullptr, kSummaryCommandBase + 1, sum, 1));
    EXPECT_NE(item.summaryCache[9], 0u);
    int32_t kind = -1;
    EXPECT_EQ(item.GetSummaryKind(&kind, 0), 1);
    EXPECT_EQ(kind, 2);
    ASSERT_EQ(item.SetSummaryKind(3, 0), 3);
    EXPECT_EQ(item.summaryCache[9], 0u); // made over the old field
    EXPECT_EQ(item.summaryCache[2], sum);
    EXPECT_NE(item.fieldId, sum);
    // A pure total keeps its kind in the variant range by a flag.
    VColumn none(kNoFieldId, "", 100);
    AGridAxisItem total(none, kAxisItemTotal, 2);
    total.SetSummaryKind(1, 1);
    EXPECT_EQ(total.summaryKind, 10);
    EXPECT_TRUE(total.flags & kAxisItemTotalVariant);
    total.SetSummaryKind(3, 0);
    EXPECT_EQ(total.summaryKind, 11);
    total.SetSummaryKind(0, 1);
    EXPECT_EQ(total.summaryKind, 3);
    AGridAxisItem field(column, 0, -1);
    EXPECT_EQ(field.SetSummaryKind(2, 0), 0);
    EXPECT_EQ(field.GetSummaryKind(&kind, 0), 0);
}

// The items of the selected span, and only those, take a summary kind; a
// total takes it in its own range, the grouping items take none.
TEST_F(GridAxes, TheItemsOfTheSelectedSpanTakeAValue) {
    GridAxisItemHooks().findOrMakeSummaryField = FakeSummaryField;
    values_.fields = {{"Ada", "Cy"}};
    auto axis = Axis({kName}, {kNum, kBorn, kOk}, false, {kName});
    const std::list<VItem *> &summaries = axis->Level(0)->items;
    ASSERT_EQ(summaries.size(), 3u);
    const auto kinds = [&] {
        std::vector<int32_t> out;
        for (VItem *v : summaries)
            out.push_back(AGridAxis::AsAxisItem(v)->summaryKind);
        return out;
    };
    const std::vector<int32_t> before = kinds();
    // Without a span nothing changes.
    SpanApplyItemValue(axis.get(), nullptr, 3, 0);
    EXPECT_EQ(kinds(), before);
    struct Case {
        int32_t from, to; // summary bands of the first group, from its first
        int32_t value;
        std::vector<int32_t> kinds;
    };
    const Case cases[] = {
        {0, 1, 3, {3, 3, before[2]}},
        {2, 2, 0, {3, 3, 0}},
        {0, 2, 4, {4, 4, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        AGridAxisPos from(axis.get()), to(axis.get());
        from.First();
        from.SetLevel(1);
        to.Assign(from);
        from.Forward(c.from);
        to.Forward(c.to);
        axis->span.start.reset(from.Clone());
        axis->span.end.reset(to.Clone());
        SpanApplyItemValue(axis.get(), nullptr, c.value, 0);
        EXPECT_EQ(kinds(), c.kinds);
    }
}

TEST_F(GridAxes, PerValueSizesAndCommonFormats) {
    values_.fields = {{"x", "y", "z"}};
    auto axis = Axis({kName}, {}, false, {kName});
    AGridAxisItem *item = axis->FirstFieldItem(0);
    item->size = 450;
    AGridAxisPos p(axis.get());
    p.First();
    p.Next(); // y
    ASSERT_EQ(axis->ItemAt(&p), item);
    EXPECT_STREQ(item->GetHeading(), "y");
    item->SetSize(301); // the value's own size, unrounded
    EXPECT_EQ(item->GetSize(), 301);
    EXPECT_EQ(item->size, 450);
    p.Next(); // z has no size of its own
    axis->ItemAt(&p);
    EXPECT_EQ(item->GetSize(), 450);

    struct Case {
        std::vector<int32_t> sizes;
        int32_t size;
        uint16_t state;
    };
    for (const Case &c : {Case{{300, 300, 300}, 300, 0}, Case{{300, 300, 240}, 450, kValuesNoCommonSize},
                          Case{{300, 300}, 450, kValuesNoCommonSize}}) {
        item->attributes.clear();
        item->size = 450;
        for (size_t i = 0; i < c.sizes.size(); ++i)
            item->attributes[values_.fields[0][i]] = std::make_unique<AGridValueAttr>(c.sizes[i]);
        item->UpdateFormatsFromValues();
        EXPECT_EQ(item->size, c.size) << c.sizes.size();
        EXPECT_EQ(item->attributeState & kValuesNoCommonSize, c.state);
    }
    // Cell formats: common when every value has an equal one.
    item->attributes.clear();
    for (const std::string &v : values_.fields[0]) {
        auto *f = new VCellFormat();
        f->style.fillColour = 0x00112233;
        item->attributes[v] = std::make_unique<AGridValueAttr>(f, false);
    }
    item->UpdateFormatsFromValues();
    EXPECT_EQ(item->attributeState, kValuesNoCommonSize | kValuesNoCommonHeader);
    ASSERT_NE(item->cellFormat, nullptr);
    EXPECT_EQ(item->cellFormat->style.fillColour, 0x00112233u);
    item->attributes["z"]->cellFormat->style.fillColour = 0;
    item->UpdateFormatsFromValues();
    EXPECT_TRUE(item->attributeState & kValuesNoCommonCell);
}

TEST_F(GridAxes, SizingFitsOuterLevelsAndRefusesHugeCrosstabs) {
    HDC dc = CreateCompatibleDC(nullptr);
    AppState().measuringDC = dc;
    values_.fields = {{"Ada", "Cy"}, {"", "", ""}};
    breaks_ = {kName, kNum};
    auto axis = Axis({kName, kNum}, {}, false, breaks_, true);
    AGridAxisItem *inner = axis->FirstFieldItem(0);
    AGridAxisItem *outer = axis->FirstFieldItem(1);
    EXPECT_EQ(inner->valueCount, 3);
    EXPECT_EQ(outer->valueCount, 2);
    // Values without text are as wide as the sample text.
    const int32_t p = ZoomDivisor();
    SIZE sample{};
    GetTextExtentPoint32A(dc, "BOGUS", 5, &sample);
    EXPECT_EQ(inner->widestValue, sample.cx + 6 * p);
    EXPECT_GT(sample.cx, 0);
    EXPECT_EQ(axis->axisFlags & kAxisLevelsChanged, 0);
    // The outer item is one full run of the level inside it.
    values_.fields[1] = {"aaaaaaaa", "bbbbbbbb", "cccccccc"};
    axis->axisFlags |= kAxisLevelsChanged;
    ASSERT_EQ(axis->MeasureItems(breaks_.data(), 2, &values_, true, true, 0), 1);
    const int32_t s = inner->GetSize();
    EXPECT_EQ(s % p, 0);
    EXPECT_GT(s, sample.cx);
    EXPECT_EQ(outer->size, 3 * s);
    // A value of the inner level made larger: the outer item follows.
    inner->attributes["bbbbbbbb"] = std::make_unique<AGridValueAttr>(s + 10 * p);
    axis->RecomputeSizes(1, false);
    const int32_t sum = 3 * s + 10 * p;
    EXPECT_EQ(outer->size, sum);
    // Scaling to one unit off the current sum changes nothing; to twice
    // the sum doubles every size.
    EXPECT_EQ(axis->ScaleLevelSizes(0, sum + 1, false), 0);
    EXPECT_EQ(inner->size, s);
    EXPECT_EQ(axis->ScaleLevelSizes(0, 2 * sum, false), 1);
    EXPECT_EQ(inner->size, 2 * s);
    EXPECT_EQ(inner->attributes["bbbbbbbb"]->size, 2 * (s + 10 * p));

    // 10,000 values on each of two fields: refused unless bounded by the
    // found set's records.
    values_.fields = {std::vector<std::string>(10000), std::vector<std::string>(10000)};
    const FieldID breaks[] = {kName, kNum};
    EXPECT_EQ(axis->MeasureItems(breaks, 2, &values_, false, true, 0), 0);
    EXPECT_EQ(axis->MeasureItems(breaks, 2, &values_, false, true, kMeasureRecordBound), 1);
    EXPECT_EQ(axis->MeasureItems(breaks, 2, &values_, false, true, kMeasureRecordBound | kMeasureTableRecords), 1);
    ResetDrawingObjects();
    AppState().measuringDC = nullptr;
    DeleteDC(dc);
}

TEST_F(GridAxes, ResizingABandLimitsTheChangeAndMovesOuterTotals) {
    values_.fields = {{"Ada", "Cy"}, {"1.5", "2.5"}};
    auto axis = Axis({kName, kNum}, {}, true, {kName, kNum});
    AGridAxisItem *inner = axis->FirstFieldItem(0);
    AGridAxisItem *innerTotal = axis->FindItemInLevel(0, kAxisItemTotal);
    AGridAxisItem *outerTotal = axis->FindItemInLevel(1, kAxisItemTotal);
    inner->headerExtent = 300;
    innerTotal->headerExtent = 100;
    outerTotal->headerExtent = 700;
    AGridAxisPos band(axis.get());
    band.First();
    band.SetLevel(1);
    // Down by 250 would leave the total at -150: every item moves by 99.
    axis->ResizeAtPosition(&band, 50);
    EXPECT_EQ(inner->headerExtent, 201);
    EXPECT_EQ(innerTotal->headerExtent, 1);
    EXPECT_EQ(outerTotal->headerExtent, 601);
    EXPECT_TRUE(inner->flags & kItemMeasured);
    EXPECT_EQ(axis->HeaderSize(), 201 + axis->FirstFieldItem(1)->headerExtent);
}

FieldID AddThousand(FieldID f) { return f + 1000; }
bool NotNotes(AJoin *, FieldID f) { return f != kNotes; }

TEST_F(GridAxes, LevelsEditedThroughPositions) {
    values_.fields = {{"Ada", "Cy"}, {"1.5", "2.5"}};
    auto axis = Axis({kName, kNum}, {}, true, {kName, kNum});
    auto make = [](FieldID f) {
        VColumn column(f, "x", 300);
        return new AGridAxisItem(column, 0, -1);
    };
    // Marked for a new level: after level 2 a new outermost level, before
    // level 1 a new innermost one.
    AGridAxisPos p(axis.get());
    p.First();
    p.SetLevel(2);
    p.flags |= kPosNewLevel;
    AGridAxisItem *outer = make(kBorn);
    ASSERT_EQ(axis->ItemLevelOf(p), 1);
    ASSERT_NE(axis->InsertAfter(&p, outer), nullptr);
    EXPECT_EQ(axis->levelCount, 3);
    EXPECT_EQ(axis->FirstFieldItem(2), outer);
    p.First();
    p.SetLevel(1);
    p.flags |= kPosNewLevel;
    AGridAxisItem *inner = make(kOk);
    axis->InsertBefore(&p, inner);
    ASSERT_EQ(axis->levelCount, 4);
    EXPECT_EQ(axis->FirstFieldItem(0), inner);
    EXPECT_EQ(axis->FirstFieldItem(1)->fieldId, kNum);
    EXPECT_TRUE(axis->axisFlags & kAxisLevelsChanged);
    // Unmarked: beside the item in its level.
    p.First();
    p.flags &= static_cast<uint16_t>(~kPosNewLevel);
    p.SetLevel(2);
    AGridAxisItem *beside = make(kNotes);
    axis->InsertAfter(&p, beside);
    EXPECT_EQ(axis->Level(1)->items.size(), 3u);
    EXPECT_EQ(*std::next(axis->Level(1)->items.begin()), beside);
    // Removing the last field item of a level empties it (its total goes).
    p.First();
    p.SetLevel(4);
    std::unique_ptr<VItem> gone(axis->RemoveAt(&p));
    EXPECT_EQ(gone.get(), outer);
    EXPECT_TRUE(axis->IsLevelEmpty(4));
    EXPECT_EQ(axis->RemoveLevel(4), axis.get());
    EXPECT_EQ(axis->levelCount, 3);
}

TEST_F(GridAxes, NotificationsRemapFieldsAndDropUnusableLevels) {
    values_.fields = {{"Ada", "Cy"}, {"n"}};
    auto axis = Axis({kName, kNotes}, {}, true, {kName, kNotes});
    GridAxisItemHooks().isFieldSortable = NotNotes;
    EXPECT_EQ(axis->CheckFieldsUsable(0, 0), 0);
    EXPECT_EQ(axis->CheckFieldsUsable(1, 0), 1);
    axis->Broadcast(kNotifyJoinChanged, nullptr);
    ASSERT_EQ(axis->levelCount, 1);
    EXPECT_EQ(axis->FirstFieldItem(0)->fieldId, kName);
    // Code 1 maps the item's field, the summarised field and its cache.
    VColumn column(kNum, "NUM", 100);
    AGridAxisItem item(column, kAxisItemSummary, 2);
    item.summaryCache[3] = kBorn;
    item.Notify(kNotifyRemapFields, reinterpret_cast<void *>(&AddThousand));
    EXPECT_EQ(item.summarisedField, kNum + 1000);
    EXPECT_EQ(item.fieldId, kNum + 1000);
    EXPECT_EQ(item.summaryCache[3], kBorn + 1000);
    EXPECT_EQ(item.summaryCache[4], 0u);
    // Back to a worksheet column: the field's name and field.
    std::unique_ptr<VColumn> plain(axis->FirstFieldItem(0)->MakeColumn());
    EXPECT_STREQ(plain->GetHeading(), "NAME");
    EXPECT_EQ(plain->fieldId, kName);
    std::unique_ptr<VColumn> summary(item.MakeColumn());
    EXPECT_EQ(summary->fieldId, kNum + 1000);
}

TEST_F(GridAxes, ALinkToAPositionThatIsGoneIsNotFollowed) {
    values_.fields = {{"x", "y", "z"}};
    auto axis = Axis({kName}, {}, false, {kName});
    AGridAxisItem *item = axis->FirstFieldItem(0);
    item->valueCount = 3;
    item->size = 450;
    {
        std::unique_ptr<VPos> clone(axis->FirstPosition()->Clone());
        clone->Next();
        ASSERT_EQ(axis->ItemAt(clone.get()), item);
        EXPECT_EQ(item->positionLink, clone.get());
    }
    EXPECT_EQ(item->Link(), nullptr);
    EXPECT_EQ(item->IsVisible(), 3);
    EXPECT_EQ(axis->CellCount(), 3);
    item->SetSize(600); // no value position: the item's own size
    EXPECT_EQ(item->size, 600);
    EXPECT_TRUE(item->attributes.empty());
}

TEST_F(GridAxes, SelectionsOfCellsAndOfBands) {
    values_.fields = {{"Ada", "Cy"}, {"1.5", "2.5", "3.5"}};
    auto axis = Axis({kName, kNum}, {}, false, {kName, kNum});
    AGridAxisPos at(axis.get());
    at.First();
    EXPECT_EQ(axis->IsInSelection(&at, 0), 0);
    // A span of cells (depth 0) counts as the whole axis.
    axis->span.start.reset(at.Clone());
    axis->span.end.reset(at.Clone());
    EXPECT_EQ(axis->IsInSelection(nullptr, 0), 1);
    EXPECT_EQ(axis->IsInSelection(&at, 0), 1);
    // Band entries "2.5" to "3.5" of the inner band.
    AGridAxisPos from(axis.get()), to(axis.get());
    from.First();
    from.SetLevel(1);
    from.Next();
    to.Assign(from);
    to.Next();
    axis->span.start.reset(from.Clone());
    axis->span.end.reset(to.Clone());
    EXPECT_EQ(axis->IsInSelection(nullptr, 0), 0);
    struct Case {
        int32_t steps;
        int32_t inside;
    };
    for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 0}}) {
        AGridAxisPos cell(axis.get());
        cell.First();
        cell.Forward(c.steps);
        EXPECT_EQ(axis->IsInSelection(&cell, 0x100), c.inside) << c.steps;
    }
}

TEST_F(GridAxes, LayoutOfAnOuterBandScalesTheLevelInside) {
    values_.fields = {{"Ada", "Cy"}, {"a", "b", "c"}};
    auto axis = Axis({kName, kNum}, {}, false, {kName, kNum});
    AGridAxisItem *inner = axis->FirstFieldItem(0);
    AGridAxisItem *outer = axis->FirstFieldItem(1);
    const int32_t p = ZoomDivisor();
    inner->size = 20 * p;
    axis->RecomputeSizes(1, false);
    EXPECT_EQ(outer->size, 60 * p);
    AGridAxisPos band(axis.get());
    band.First();
    band.SetLevel(2);
    axis->Layout(&band, 120 * p, nullptr);
    EXPECT_EQ(outer->size, 120 * p);
    EXPECT_EQ(inner->size, 40 * p);
    EXPECT_TRUE(inner->flags & kItemResized);
    // Never below two pixels: the inner values are cut to whole pixels and
    // the outer item is one run of them again.
    axis->Layout(&band, 0, nullptr);
    EXPECT_EQ(inner->GetSize(), p);
    EXPECT_EQ(outer->size, 3 * p);
}

// The stored form.
std::vector<uint8_t> Stored(const ATypedObject *object) {
    ATypedArchive ar;
    EXPECT_EQ(ar.WriteValue(object), 0);
    return ar.Buffer();
}

int32_t ReadBack(const std::vector<uint8_t> &bytes, std::unique_ptr<ATypedObject> *out, uint32_t version = 0) {
    DocStream *ds = DocStreamOpenMemory(bytes.data(), bytes.size());
    AppState().documentFormatVersion = version;
    ATypedArchive ar(ds);
    ATypedObject *object = nullptr;
    const int32_t rc = ar.ReadValue(&object);
    AppState().documentFormatVersion = 0;
    DocStreamFree(ds);
    out->reset(object);
    return rc;
}

void PutWord(std::vector<uint8_t> *bytes, size_t at, uint16_t v) {
    (*bytes)[at] = uint8_t(v & 0xFF);
    (*bytes)[at + 1] = uint8_t(v >> 8);
}

TEST_F(GridAxes, StoredAxisReadsBackByteForByte) {
    GridAxisItemHooks().findOrMakeSummaryField = FakeSummaryField;
    values_.fields = {{"Ada", "Cy"}};
    auto axis = Axis({kName}, {kNum}, true, {kName});
    AGridAxisItem *field = axis->FirstFieldItem(1);
    field->attributes["Ada"] = std::make_unique<AGridValueAttr>(new VCellFormatEx(true), true);
    field->attributes["Cy"] = std::make_unique<AGridValueAttr>(345);
    AGridAxisItem *sum = AGridAxis::AsAxisItem(axis->Level(0)->FirstItem());
    ASSERT_NE(sum, nullptr);
    sum->SetSummaryKind(4, 0);
    sum->GetFieldId(12);
    const std::vector<uint8_t> bytes = Stored(axis.get());
    std::unique_ptr<ATypedObject> read;
    ASSERT_EQ(ReadBack(bytes, &read), 0);
    auto *back = dynamic_cast<AGridAxis *>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Stored(back), bytes);
    EXPECT_EQ(back->levelCount, 2);
    EXPECT_EQ(back->hasSummaryLevel, 1);
    AGridAxisItem *again = AGridAxis::AsAxisItem(back->Level(0)->FirstItem());
    EXPECT_EQ(again->summaryKind, 4);
    EXPECT_EQ(again->summaryCache[12], sum->summaryCache[12]);
    EXPECT_EQ(back->FirstFieldItem(1)->attributes.at("Cy")->size, 345);
    // A copy stores the same bytes too.
    std::unique_ptr<VAxis> copy(axis->Clone());
    EXPECT_EQ(Stored(copy.get()), bytes);

    // Documents before summary kinds were stored: no column list, kind
    // or cache; the item reads kind -1 and an empty cache.
    VColumn plain(kNum, "NUM", 100);
    AGridAxisItem made(plain, kAxisItemSummary, 4);
    ATypedArchive columnPart;
    made.VColumn::Write(columnPart);
    std::vector<uint8_t> current = Stored(&made);
    const size_t listTag = 2 + columnPart.Buffer().size() - 2;
    std::vector<uint8_t> older(current.begin(), current.begin() + long(listTag));
    older.insert(older.end(), current.begin() + long(listTag) + 2, current.end() - 4);
    std::unique_ptr<ATypedObject> old;
    ASSERT_EQ(ReadBack(older, &old, kVersionSummaryKinds - 1), 0);
    auto *oldItem = dynamic_cast<AGridAxisItem *>(old.get());
    ASSERT_NE(oldItem, nullptr);
    EXPECT_EQ(oldItem->summaryKind, -1);
    EXPECT_EQ(oldItem->summarisedField, kNum);
    EXPECT_EQ(oldItem->summaryCache[4], 0u);
}

TEST_F(GridAxes, DamagedStoredAxesAreRefused) {
    values_.fields = {{"Ada", "Cy"}};
    auto axis = Axis({kName, kNum}, {}, false, {kName, kNum});
    const std::vector<uint8_t> good = Stored(axis.get());
    // Where the three words sit: after the tag and the two formats.
    AGridAxis bare;
    const size_t words = Stored(&bare).size() - 6;
    std::unique_ptr<ATypedObject> out;

    // More levels claimed than stored: the reading runs out.
    std::vector<uint8_t> more = good;
    PutWord(&more, words, 3);
    EXPECT_NE(ReadBack(more, &out), 0);
    EXPECT_EQ(out, nullptr);
    // Truncated anywhere inside.
    for (size_t cut : {good.size() - 1, good.size() / 2, words + 2})
        EXPECT_NE(ReadBack(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), &out), 0) << cut;

    // A level slot holding a format, and a level holding a plain column.
    struct Case {
        const char *what;
        std::unique_ptr<ATypedObject> level;
    };
    auto plainLevel = std::make_unique<VListAxis>();
    plainLevel->AppendOutermost(new VColumn(kName, "NAME", 100));
    Case cases[] = {{"format", std::make_unique<VCellFormat>()}, {"plain column", std::move(plainLevel)}};
    for (Case &c : cases) {
        ATypedArchive ar;
        ar.WriteWord(kKindGridAxis);
        bare.VAxis::WriteToArchive(ar);
        ar.WriteWord(1);
        ar.WriteWord(0);
        ar.WriteWord(0);
        ar.WriteValue(c.level.get());
        EXPECT_EQ(ReadBack(ar.Buffer(), &out), kDocFormatError) << c.what;
        EXPECT_EQ(out, nullptr);
    }
    // Seven levels stored: five are kept, the rest read and dropped.
    ATypedArchive seven;
    seven.WriteWord(kKindGridAxis);
    bare.VAxis::WriteToArchive(seven);
    seven.WriteWord(7);
    seven.WriteWord(0);
    seven.WriteWord(0);
    for (int i = 0; i < 7; ++i) {
        VListAxis level;
        VColumn column(kName, "NAME", 100);
        level.AppendOutermost(new AGridAxisItem(column, 0, -1));
        seven.WriteValue(&level);
    }
    seven.WriteWord(0xBEEF); // what follows the axis stays in place
    DocStream *ds = DocStreamOpenMemory(seven.Buffer().data(), seven.Buffer().size());
    ATypedArchive in(ds);
    ATypedObject *object = nullptr;
    ASSERT_EQ(in.ReadValue(&object), 0);
    out.reset(object);
    uint16_t after = 0;
    EXPECT_EQ(in.ReadWord(&after), 0);
    EXPECT_EQ(after, 0xBEEF);
    DocStreamFree(ds);
    auto *five = dynamic_cast<AGridAxis *>(out.get());
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->levelCount, 5);
    // A bad summary kind in an item.
    VColumn column(kNum, "NUM", 100);
    AGridAxisItem item(column, kAxisItemSummary, 2);
    std::vector<uint8_t> itemBytes = Stored(&item);
    // The kind follows the summarised field; the mask (0) closes the item.
    PutWord(&itemBytes, itemBytes.size() - 4, 99);
    EXPECT_EQ(ReadBack(itemBytes, &out), kDocFormatError);
}

} // namespace
} // namespace grid_test
