// The outline walk of a laid-out sample chart: the selected elements'
// bounds are refreshed from the layout, and nothing is drawn.
#include <gtest/gtest.h>

#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/draw/element_list.h"
#include "chart/draw/object_select.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/plot_area.h"
#include "chart/layout/composition_rules.h"
#include "chart/layout/layout_pass.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/series_records.h"
#include "chart/tests/drawing_fixture.h"
#include "platform/testkit/dc_journal.h"

namespace {

std::vector<ChtObjectRecord> g_seen;
int32_t Seen() {
    g_seen.push_back(*chTopElement());
    return 0;
}

class SampleOutline : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        ASSERT_EQ(chBuildRuleTable(), 0);
        chWalkInit();
        chInstallPlotDrawers();
        chart->element_list.frame = {0, 0, kWidth, kHeight};
        chart->frame_extent = {CHT_UNITS, CHT_UNITS};
        chart->frame_flags = 0x31; // plot with its frame, data area
        chart->axis_shown[0] = chart->axis_shown[1] = 1;
        const char *names[] = {"North", "South"};
        for (int s = 0; s < 2; ++s) {
            chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES + uint32_t(s), 0, names[s], 1);
            for (int c = 1; c <= 4; ++c)
                chSheetSetCellNumber(chart->data_sheet, uint32_t(s + 1), uint32_t(c), 3.0 * c + s);
        }
        ASSERT_EQ(chLayoutChart(chart, 0), 0);
        ASSERT_EQ(chart->layout_state & CHT_LAYOUT_FAILED, 0);
    }
    void TearDown() override {
        chWalkFree();
        chFreeRuleTable();
        ChartOnMemoryDc::TearDown();
    }
    // Every element a paint walk looks at and draws.
    std::vector<ChtObjectRecord> Painted() {
        g_seen.clear();
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = chart->element_list.frame;
        chWalkState().after = Seen;
        EXPECT_EQ(chWalkChart(chart), 0);
        chWalkEnd();
        return g_seen;
    }
};

// Elements that can be selected as they were walked (kinds that stand for
// their whole object among them, kept with item -1).
bool Recordable(const ChtObjectRecord &r) {
    return r.selectable && r.kind >= CHT_KIND_FIRST && r.kind <= CHT_KIND_LAST &&
           !(chKindAttributes(r.kind) & CHT_KA_NEVER_RECORDED);
}

TEST_F(SampleOutline, RefreshesTheSelectedElementsWithoutDrawing) {
    std::vector<ChtObjectRecord> selected;
    for (const ChtObjectRecord &r : Painted())
        if (Recordable(r) && chSelectElement(false, r) == 0 && chElementCount() > selected.size())
            selected.push_back(r);
    ASSERT_GE(selected.size(), 3u); // the sample's plot has several kinds of element
    for (uint32_t n = 1; n <= chElementCount(); ++n)
        chElementAt(n)->bounds = {-1, -1, -1, -1};

    testkit::DcJournal journal;
    EXPECT_EQ(chOutlineElements(chart, chart->element_list.frame), 0);
    EXPECT_EQ(journal.Entries().size(), 0u);
    for (uint32_t n = 1; n <= chElementCount(); ++n) {
        const ChtElementRecord *e = chElementAt(n);
        EXPECT_NE(e->bounds.left, -1) << int(e->kind);
    }
    // Laid out for a smaller frame, the elements move; still nothing drawn.
    const ChtRect32 first = chElementAt(1)->bounds;
    chart->element_list.frame = {0, 0, 250, 190};
    ASSERT_EQ(chLayoutChart(chart, 0), 0);
    EXPECT_EQ(chOutlineElements(chart, chart->element_list.frame), 0);
    EXPECT_EQ(journal.Entries().size(), 0u);
    const ChtRect32 moved = chElementAt(1)->bounds;
    EXPECT_TRUE(moved.left != first.left || moved.top != first.top || moved.right != first.right ||
                moved.bottom != first.bottom);
    // Painting does draw.
    EXPECT_EQ(chPaintElements(chart, chart->element_list.frame), 0);
    EXPECT_GT(journal.Entries().size(), 0u);
}

TEST_F(SampleOutline, WholeObjectsTakeTheUnionOfTheirItems) {
    constexpr uint8_t kValueTicks = 63, kValueLabels = 66;
    const std::vector<ChtObjectRecord> painted = Painted();
    for (const uint8_t kind : {kValueTicks, kValueLabels}) {
        SCOPED_TRACE(int(kind));
        ASSERT_TRUE(chKindAttributes(kind) & CHT_KA_WHOLE_OBJECT);
        ChtRect32 all = {};
        int items = 0;
        const ChtObjectRecord *one = nullptr;
        for (const ChtObjectRecord &r : painted) {
            if (r.kind != kind || r.index != 1)
                continue;
            const ChtRect32 b = chNormaliseRect(r.bounds);
            all = items++ ? chUnionRect(all, b) : b;
            one = &r;
        }
        ASSERT_NE(one, nullptr);
        chResetSelectionList();
        ASSERT_EQ(chSelectElement(false, *one), 0);
        ASSERT_EQ(chElementCount(), 1u);
        EXPECT_EQ(chElementAt(1)->item, -1);
        chElementAt(1)->bounds = {-1, -1, -1, -1};
        EXPECT_EQ(chOutlineElements(chart, chart->element_list.frame), 0);
        const ChtRect32 b = chElementAt(1)->bounds;
        EXPECT_EQ(b.left, all.left);
        EXPECT_EQ(b.top, all.top);
        EXPECT_EQ(b.right, all.right);
        EXPECT_EQ(b.bottom, all.bottom);
        // A second walk starts the union again rather than widening the last.
        chElementAt(1)->bounds = {-5000, -5000, 5000, 5000};
        EXPECT_EQ(chOutlineElements(chart, chart->element_list.frame), 0);
        EXPECT_EQ(chElementAt(1)->bounds.left, all.left);
        EXPECT_EQ(chElementAt(1)->bounds.bottom, all.bottom);
        if (kind == kValueTicks) {
            EXPECT_GT(items, 2); // several marks, one selected object
        }
    }
}

} // namespace
