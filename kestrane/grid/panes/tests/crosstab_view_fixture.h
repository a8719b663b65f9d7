// A crosstab view shown headless in a window of our own: rows of three
// names, each with one summary cell; columns of three years of four
// quarters (quarters 40 pixels wide, rows 16 pixels high, bands of 18
// pixels above the cells and 60 beside them). The break fields' values come
// from the crosstab hooks; a cell's summary names its group's value
// indices ("name/year/quarter").
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/tests/grid_fixture.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/testkit/testkit.h"
#include "platform/user/user.h"

namespace crosstab_view_test {

constexpr int kQuarterPixels = 40, kRowPixels = 16;

// The break fields' values: names (rows), years and quarters (columns).
inline const std::vector<std::vector<std::string>> kValues = {
    {"Ann", "Bob", "Cy"}, {"Y1", "Y2", "Y3"}, {"Q1", "Q2", "Q3", "Q4"}};

inline int32_t ValueCount(const void *, int32_t index, const int32_t *, int32_t) {
    return index >= 0 && size_t(index) < kValues.size() ? int32_t(kValues[size_t(index)].size()) : 1;
}

inline void ValueText(char *buffer, int32_t size, const void *, int32_t index, const int32_t *path, int32_t, int32_t) {
    if (index < 0 || size_t(index) >= kValues.size() || path[index] < 0 ||
        size_t(path[index]) >= kValues[size_t(index)].size())
        return;
    std::snprintf(buffer, size_t(size), "%s", kValues[size_t(index)][size_t(path[index])].c_str());
}

// A cell's summary names its group: name/year/quarter value indices.
inline void SummaryText(char *buffer, int32_t size, FieldID, int32_t, AJoinRecord *, uint32_t, const int32_t *path) {
    std::snprintf(buffer, size_t(size), "%d/%d/%d", path[0], path[1], path[2]);
}

class CrosstabViewTest : public grid_view_test::GridViewTest {
  protected:
    void SetUp() override {
        // The language module: the total's heading.
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        GridCrosstabHooks().valueCount = ValueCount;
        GridCrosstabHooks().valueText = ValueText;
        GridCrosstabHooks().summaryText = SummaryText;
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        ASSERT_TRUE(view_->IsSelectionInComposite());
        // Every cell's text comes from the crosstab cell item.
        delete view_->selection;
        view_->selection = new ACrosstabRange(view_->xAxis->FirstPosition(), view_->yAxis->FirstPosition(), nullptr);
        view_->selection->anchor.Set(nullptr, nullptr);
        LayoutViewWindow(view_);
        UpdateWindow(window_);
    }
    void TearDown() override {
        GridViewTest::TearDown();
        GridCrosstabHooks() = CrosstabHooks{};
        FreeLanguageModule();
    }
    int WindowWidth() const override { return 760; }

    AGridData *MakeGrid() override {
        using grid_test::kBorn, grid_test::kName, grid_test::kNum, grid_test::kOk;
        tpp_ = AppState().twipsPerPixel;
        const FieldID breaks[] = {kName, kNum, kBorn};
        const FieldID names[] = {kName}, sums[] = {kOk}, periods[] = {kNum, kBorn};
        AGridAxis *rows = AGridAxis::BuildFromFields(names, 1, sums, 1, false, nullptr, "Total", -1);
        AGridAxis *columns = AGridAxis::BuildFromFields(periods, 2, nullptr, 0, false, nullptr, "Total", -1);
        rows->MeasureItems(breaks, 3, &kValues, false, false, 0);
        columns->MeasureItems(breaks, 3, &kValues, false, true, 0);
        columns->FirstFieldItem(0)->size = kQuarterPixels * tpp_;
        columns->FirstFieldItem(1)->size = 4 * kQuarterPixels * tpp_;
        for (VItem *item : rows->Level(0)->items)
            item->size = kRowPixels * tpp_;
        // Bands of 18 pixels above the cells, 60 beside them.
        for (int32_t level = 0; level < 2; ++level) {
            columns->FirstFieldItem(level)->SetHeaderExtent(int16_t(18 * tpp_));
            for (VItem *item : rows->Level(level)->items)
                item->SetHeaderExtent(int16_t(60 * tpp_));
        }
        auto *range = new ACrosstabRange(columns->FirstPosition(), rows->FirstPosition(), nullptr);
        return new AGridData(columns, rows, range, nullptr, 1);
    }

    int32_t tpp_ = 1;
};

} // namespace crosstab_view_test
