// Deleting a selected panel, or a container with panels, lets the summary
// placements on them go: the upkeep the find subsystem fills is told the
// current view, the container and each panel code, with 0 as new code,
// while the panel still exists.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/formview/design_select.h"
#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/shell/appstate.h"

namespace {

using namespace design_fixture;

struct UpkeepCall {
    uintptr_t view;
    const PanelContainer *container;
    uint16_t index, newIndex;
    bool panelThere;
    bool operator==(const UpkeepCall &) const = default;
};
std::vector<UpkeepCall> g_calls;

int32_t RecordUpkeep(uintptr_t view, const PanelContainer *container, uint16_t index, uint16_t newIndex) {
    const bool there = FindContainerPanel(const_cast<PanelContainer *>(container), index) != nullptr;
    g_calls.push_back(UpkeepCall{view, container, index, newIndex, there});
    return 0;
}

uint16_t AddBand(PanelContainer *container) {
    PanelEntry entry{};
    entry.flags = kPanelTop;
    entry.size = 160;
    AreaRef ref{0, container};
    EXPECT_EQ(InsertContainerPanel(&ref, &entry), 1);
    return ref.code;
}

TEST_F(DesignViewTest, DeletingAPanelOrContainerLetsThePlacementsOnItGo) {
    g_calls.clear();
    ObjectServices().updateCalcFieldOwnerRefs = RecordUpkeep;
    const uintptr_t view = AppState().currentViewDataHandle.Value();
    const uint16_t gone = AddBand(root_), kept = AddBand(root_);
    const RECT outer{50 * 16, 50 * 16, 250 * 16, 200 * 16};
    PanelContainer *child = CreateContainerObject(1, 0, root_, &outer);
    ASSERT_NE(child, nullptr);
    const uint16_t inChild = AddBand(child);
    RecomputeViewLayout(&view_);

    ASSERT_TRUE(DeleteSelectedArea(&view_, AreaRef{gone, root_}));
    EXPECT_EQ(g_calls, (std::vector<UpkeepCall>{{view, root_, gone, 0, true}}));
    EXPECT_EQ(FindContainerPanel(root_, gone), nullptr);
    EXPECT_NE(FindContainerPanel(root_, kept), nullptr);

    g_calls.clear();
    ASSERT_TRUE(DeleteSelectedArea(&view_, AreaRef{kAreaContainerBody, child}));
    EXPECT_EQ(g_calls, (std::vector<UpkeepCall>{{view, child, inChild, 0, true}}));
    EXPECT_EQ(root_->childCount, 0);
}

} // namespace
