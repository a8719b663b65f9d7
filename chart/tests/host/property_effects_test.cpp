// What property changes do to the chart as the host sees it: which
// rectangle a change of look repaints, what a painting shows after texts
// and number formats are set, and the values read back for the selection
// and for an axis's units.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"

namespace {

constexpr uint16_t kWhole = 0xFFFF;
constexpr intptr_t kPieStyle = 13;

class PropertyEffectsTest : public charttest::HostChartProps {
  protected:
    // The chart painted into a fresh 500 by 375 device: its journal.
    std::vector<KstJournalEntry> PaintEntries() {
        charttest::HeadlessDevice device(500, 375);
        testkit::DcJournal journal;
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        return journal.Entries(device.dc);
    }
    // The text runs of a painting.
    std::vector<std::string> PaintTexts() {
        std::vector<std::string> texts;
        for (const KstJournalEntry &e : PaintEntries())
            if (e.kind == KstJournalKind::Text)
                texts.push_back(e.text);
        return texts;
    }
    static bool Contains(const std::vector<std::string> &texts, const std::string &part) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string &t) { return t.find(part) != std::string::npos; });
    }
};

bool Inside(const ChtRect32 &inner, const ChtRect32 &outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Meets(const ChtRect32 &a, const ChtRect32 &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A pattern given to one bar repaints that bar's rectangle only: each bar
// its own rectangle, inside the chart's and apart from its neighbours'.
TEST_F(PropertyEffectsTest, OneBarsPatternRepaintsThatBarOnly) {
    chart->bar_overlap = 0;
    // Before any painting no bar has a place yet: the chart is repainted.
    Select(ChtObjSeries, 1);
    const intptr_t unpainted = Get(CHT_PROP_BACKGROUND_PATTERN);
    Select(ChtObjSeries, 1, 2);
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_PATTERN, 3), CHT_STATE_DONE);
    ASSERT_FALSE(host.invalidated.empty());
    const ChtRect32 whole = host.invalidated.back();
    EXPECT_GE(whole.right - whole.left, chart->chart_rect.right - chart->chart_rect.left);
    ASSERT_EQ(Set(CHT_PROP_BACKGROUND_PATTERN, unpainted), CHT_STATE_DONE);

    Paint();
    const struct { uint16_t series, point; } bars[] = {{1, 2}, {0, 2}, {1, 0}};
    std::vector<ChtRect32> repainted;
    for (const auto &b : bars) {
        SCOPED_TRACE(b.series * 100 + b.point);
        Select(ChtObjSeries, b.series);
        const intptr_t pattern = Get(CHT_PROP_BACKGROUND_PATTERN);
        Select(ChtObjSeries, b.series, b.point);
        const size_t before = host.invalidated.size();
        ASSERT_EQ(Set(CHT_PROP_BACKGROUND_PATTERN, 3), CHT_STATE_DONE);
        ASSERT_EQ(chart->needs_layout, 0u);
        ASSERT_EQ(host.invalidated.size(), before + 1);
        const ChtRect32 r = host.invalidated.back();
        EXPECT_GT(r.right, r.left);
        EXPECT_GT(r.bottom, r.top);
        EXPECT_TRUE(Inside(r, chart->chart_rect));
        EXPECT_LT((r.right - r.left) * 4, chart->chart_rect.right - chart->chart_rect.left);
        for (const ChtRect32 &other : repainted)
            EXPECT_FALSE(Meets(r, other));
        repainted.push_back(r);
        ASSERT_EQ(Set(CHT_PROP_BACKGROUND_PATTERN, pattern), CHT_STATE_DONE); // the bar has no style of its own left
    }
    // The bar is where the painting drew it: a shape with the repainted
    // rectangle's corners.
    const ChtRect32 first = repainted.front();
    bool drawn = false;
    for (const KstJournalEntry &e : PaintEntries()) {
        if (e.points.size() < 2)
            continue;
        int32_t left = e.points[0].x, right = left, top = e.points[0].y, bottom = top;
        for (const POINT &p : e.points) {
            left = std::min<int32_t>(left, p.x);
            right = std::max<int32_t>(right, p.x);
            top = std::min<int32_t>(top, p.y);
            bottom = std::max<int32_t>(bottom, p.y);
        }
        drawn = drawn || (std::abs(left - first.left) <= 1 && std::abs(right - first.right) <= 1 &&
                          std::abs(top - first.top) <= 1 && std::abs(bottom - first.bottom) <= 1);
    }
    EXPECT_TRUE(drawn);
    Reload();
}

// On a pie, a slice's fill repaints that slice: named as a slice of a pie
// or as a point of a series, the same rectangle. A pie with its legend
// shown paints the same twice.
TEST_F(PropertyEffectsTest, OneSlicesFillRepaintsThatSliceOnly) {
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, kPieStyle), CHT_STATE_DONE);
    // With its legend shown, the pie is painted again without a new layout,
    // and its elements keep their places.
    const std::string first = Paint();
    EXPECT_EQ(chart->layout_state, 0u);
    ASSERT_EQ(chart->needs_layout, 0u);
    EXPECT_EQ(Paint(), first);
    std::vector<ChtRect32> repainted;
    for (uint16_t slice = 0; slice < 3; ++slice) {
        SCOPED_TRACE(slice);
        const struct {
            uint8_t type;
            uint16_t index, item;
        } names[] = {{ChtObjPieSlices, slice, 0}, {ChtObjSeries, 0, slice}};
        for (const auto &n : names) {
            Select(n.type, n.index, n.item);
            const intptr_t colour = Get(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX);
            const size_t before = host.invalidated.size();
            ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, 7), CHT_STATE_DONE);
            ASSERT_EQ(chart->needs_layout, 0u);
            ASSERT_EQ(host.invalidated.size(), before + 1);
            const ChtRect32 r = host.invalidated.back();
            EXPECT_GT(r.right, r.left);
            EXPECT_GT(r.bottom, r.top);
            EXPECT_LT(r.right - r.left, chart->chart_rect.right - chart->chart_rect.left);
            if (n.type == ChtObjSeries)
                EXPECT_EQ(std::vector<int32_t>({r.left, r.top, r.right, r.bottom}),
                          std::vector<int32_t>({repainted.back().left, repainted.back().top, repainted.back().right,
                                                repainted.back().bottom}));
            else
                repainted.push_back(r);
            ASSERT_EQ(Set(CHT_PROP_BACKGROUND_FORE_COLOR_INDEX, colour), CHT_STATE_DONE);
        }
    }
    EXPECT_FALSE(repainted[0].left == repainted[1].left && repainted[0].top == repainted[1].top &&
                 repainted[0].right == repainted[1].right && repainted[0].bottom == repainted[1].bottom);
}

// A title's text and the value axis's number format set as properties are
// what the next painting shows; so after a save and a load.
TEST_F(PropertyEffectsTest, TitleTextAndNumberFormatShowInThePicture) {
    const std::vector<std::string> before = PaintTexts();
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(Contains(before, "Quarterly Sales"));
    EXPECT_FALSE(Contains(before, ".00"));

    Select(ChtObjTitle, 1);
    char title[] = "Quarterly Sales";
    ASSERT_EQ(Set(CHT_PROP_TEXT, reinterpret_cast<intptr_t>(title)), CHT_STATE_DONE);
    Select(ChtObjYAxis, 3);
    ASSERT_EQ(Set(CHT_PROP_NUMBER_FORMAT_TYPE, 1), CHT_STATE_DONE); // Fixed
    ASSERT_EQ(Set(CHT_PROP_NUMBER_FORMAT_PRECISION, 2), CHT_STATE_DONE);
    const std::vector<std::string> after = PaintTexts();
    EXPECT_TRUE(Contains(after, "Quarterly Sales"));
    EXPECT_TRUE(Contains(after, ".00"));

    Reload();
    const std::vector<std::string> reloaded = PaintTexts();
    EXPECT_TRUE(Contains(reloaded, "Quarterly Sales"));
    EXPECT_TRUE(Contains(reloaded, ".00"));
}

// An exponent the language names no unit for reads 99 through the units
// property and is shown as a power of ten; the scale factors and the named
// exponents read as themselves.
TEST_F(PropertyEffectsTest, AnExponentWithoutAUnitNameReads99) {
    Select(ChtObjYAxis, 3);
    const struct { int32_t exponent, units; } cases[] = {{4, 99}, {3, 3}, {1, 1}, {5, 5}, {-4, 99}, {11, 99}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exponent);
        ASSERT_EQ(Set(CHT_PROP_EXPONENT, c.exponent), CHT_STATE_DONE);
        EXPECT_EQ(Get(CHT_PROP_EXPONENT), c.exponent);
        EXPECT_EQ(Get(CHT_PROP_SCALE_UNITS), c.units);
    }
    ASSERT_EQ(Set(CHT_PROP_EXPONENT, 4), CHT_STATE_DONE);
    // The axis names its units by the power of ten.
    const std::vector<std::string> texts = PaintTexts();
    EXPECT_TRUE(Contains(texts, "x 10^4"));
    EXPECT_FALSE(Contains(texts, "Tens"));
    Reload();
}

// The selection's type as the user sees it: one pie value label is a value
// label, the value labels as a whole are the pie labels.
TEST_F(PropertyEffectsTest, OneValueLabelOrTheWholeGroupOfAPie) {
    Select(0);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, kPieStyle), CHT_STATE_DONE);
    ASSERT_EQ(chart->kind, 4);
    Paint();
    Select(ChtObjPieValueLabels, 2, 0);
    EXPECT_EQ(Get(CHT_PROP_SELECTION_TYPE), ChtObjPieValueLabels);
    Select(ChtObjPieValueLabels, 2, kWhole);
    EXPECT_EQ(Get(CHT_PROP_SELECTION_TYPE), ChtObjPieLabels);
    Select(ChtObjSeries, 1, 0);
    EXPECT_EQ(Get(CHT_PROP_SELECTION_TYPE), ChtObjSeries);
}

} // namespace
