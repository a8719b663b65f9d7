// The column mapping of a multi-column view (the columns as shown one
// column step apart, the layout continuous), and the depth comparison of
// the containers that tab moves cross.
#include <gtest/gtest.h>

#include "kestrane/formview/tabmove.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

// A body 1000 wide at x 100, two extra widths; design mode shows the
// columns a gap of three margins (300) apart: column step 1300.
class ColumnMappingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view_.bodyRect = RECT{100, 0, 1100, 500};
        view_.columnCount = 2;
        doc_.modeWord = kModeDesign;
        AppState().currentViewData = &view_;
        AppState().currentDocumentData = &doc_;
    }
    void TearDown() override {
        AppState().currentViewData = nullptr;
        AppState().currentDocumentData = nullptr;
        AppState().columnMapping = nullptr;
    }
    ViewData view_{};
    DocumentData doc_{};
};

TEST_F(ColumnMappingTest, ShownColumnsMapToTheContinuousLayoutAndBack) {
    struct Case {
        int32_t shown, layout;
    } cases[] = {
        {500, 500},   // first column: unchanged
        {1400, 1100}, // start of the second column's body (1300 + 100) is its left edge in the layout
        {1900, 1600}, // inside the second column
        {1350, 1100}, // between the columns: the previous column's right edge
        {2800, 2200}, // inside the third column
        {9000, 3100}, // beyond the last column: the layout's right limit
    };
    for (const Case &c : cases) {
        const RECT r = ColumnsToView(RECT{c.shown, 10, c.shown, 20});
        EXPECT_EQ(r.left, c.layout) << c.shown;
        EXPECT_EQ(r.top, 10);
        EXPECT_EQ(r.bottom, 20);
    }
    // Back from the layout to the columns as shown.
    EXPECT_EQ(DocToViewOrigin(RECT{500, 0, 1600, 0}).left, 500);
    EXPECT_EQ(DocToViewOrigin(RECT{500, 0, 1600, 0}).right, 1900);
    EXPECT_EQ(ViewToColumns(POINT{50, 7}).x, 100) << "left of the body: the body's left edge";
    EXPECT_EQ(ViewToColumns(POINT{2200, 7}).x, 2800);
    // Browse mode shows the columns without gaps.
    doc_.modeWord = kModeRecordsShown;
    EXPECT_EQ(ColumnsToView(RECT{1400, 0, 1400, 0}).left, 1400);
    // A view of one column is not mapped.
    view_.columnCount = 0;
    doc_.modeWord = kModeDesign;
    EXPECT_EQ(ColumnsToView(RECT{1400, 0, 1400, 0}).left, 1400);
}

TEST_F(ColumnMappingTest, TheSwitchesTurnOnOnlyInDesignMode) {
    EXPECT_EQ(SetColumnMapping(1), 0);
    EXPECT_NE(AppState().columnMapping, nullptr);
    EXPECT_EQ(SetColumnMapping(0), 1);
    EXPECT_EQ(AppState().columnMapping, nullptr);
    doc_.modeWord = kModeRecordsShown;
    SetColumnMapping(1);
    EXPECT_EQ(AppState().columnMapping, nullptr);
}

TEST(ContainerDepthTest, DeeperAndShallowerContainers) {
    PanelContainer root{}, panel{}, inner{};
    panel.parent = &root;
    inner.parent = &panel;
    EXPECT_EQ(ContainerDepth(&root, nullptr), 0);
    EXPECT_EQ(ContainerDepth(&root, &root), 1);
    EXPECT_EQ(ContainerDepth(&root, &inner), 3);
    EXPECT_EQ(CompareContainerDepth(&root, nullptr, nullptr), 0);
    EXPECT_EQ(CompareContainerDepth(&root, &panel, &panel), 0);
    EXPECT_EQ(CompareContainerDepth(&root, nullptr, &panel), 1);
    EXPECT_EQ(CompareContainerDepth(&root, &panel, nullptr), -1);
    EXPECT_EQ(CompareContainerDepth(&root, &root, &inner), 1);
    EXPECT_EQ(CompareContainerDepth(&root, &inner, &panel), -1);
}

} // namespace
