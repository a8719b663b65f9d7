// The commands a worksheet hands to other subsystems' services: each
// reaches its service with the argument its id stands for, the macro ids
// only outside find mode, and a missing service leaves the command
// answering as "not available".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/view_service_commands.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/join.h"

namespace {

using namespace grid_view_test;

std::vector<std::string> g_calls;
int32_t g_keyMacro = kNoMacroForKey;

void Note(const std::string &call) { g_calls.push_back(call); }

class ServiceCommandsTest : public GridViewTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        g_calls.clear();
        g_keyMacro = kNoMacroForKey;
        NeighbourServiceHooks &h = NeighbourServices();
        h.toggleViewOption = [](uint16_t option) { Note("option " + std::to_string(option)); };
        h.pasteSpecialFromClipboard = [] {
            Note("paste special");
            return int32_t(1);
        };
        h.runCurrentObjectDialog = [](int32_t flags) {
            Note("object dialog " + std::to_string(flags));
            return int32_t(1);
        };
        h.runSpellCheck = [](int32_t scope) {
            Note("spell " + std::to_string(scope));
            return int32_t(1);
        };
        h.runAttachedMacro = [] { Note("attached macro"); };
        h.runMacroInCurrentDocument = [](int32_t index) {
            Note("macro " + std::to_string(index));
            return int32_t(1);
        };
        h.findMacroByKey = [](const void *, int32_t key) {
            Note("key " + std::to_string(key));
            return g_keyMacro;
        };
        h.makeNamedView = [](const char *name) {
            Note(std::string("make view ") + name);
            return HGLOBAL();
        };
    }
    void TearDown() override {
        NeighbourServices() = NeighbourServiceHooks{};
        doc_.modeWord = kModeRecordsShown;
        GridViewTest::TearDown();
    }
    // A global block holding text (the caller's until a command frees it).
    static HGLOBAL TextBlock(const char *text) {
        const size_t size = std::strlen(text) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(block), text, size);
        GlobalUnlock(block);
        return block;
    }
};

TEST_F(ServiceCommandsTest, EachCommandReachesItsServiceWithItsArgument) {
    struct Case {
        uint32_t id;
        uint16_t mode;
        int32_t keyMacro; // what the key table answers
        int32_t answer;
        std::vector<std::string> calls;
    } cases[] = {
        {4261, kModeRecordsShown, kNoMacroForKey, 1, {"option 1284"}},
        {4262, kModeRecordsShown, kNoMacroForKey, 1, {"option 1286"}},
        {4263, kModeRecordsShown, kNoMacroForKey, 1, {"option 1285"}},
        {4212, kModeRecordsShown, kNoMacroForKey, 1, {"paste special"}},
        {4207, kModeRecordsShown, kNoMacroForKey, 1, {"object dialog 0"}},
        {4018, kModeRecordsShown, kNoMacroForKey, 1, {"spell 3"}},
        {5956, kModeRecordsShown, kNoMacroForKey, 1, {"attached macro"}},
        {5700, kModeRecordsShown, kNoMacroForKey, 1, {"macro 0"}},
        {5955, kModeRecordsShown, kNoMacroForKey, 1, {"macro 255"}},
        {5703, kModeFind, kNoMacroForKey, 0, {}},
        {5958, kModeRecordsShown, 7, 1, {"key 1", "macro 7"}},
        {5969, kModeRecordsShown, kNoMacroForKey, 0, {"key 12"}},
        {5960, kModeFind, 7, 0, {}},
        {5957, kModeRecordsShown, 7, 0, {}}, // between the two ranges
    };
    for (const Case &c : cases) {
        g_calls.clear();
        g_keyMacro = c.keyMacro;
        doc_.modeWord = c.mode;
        EXPECT_EQ(view_->HandleCommand(window_, c.id, 0, 0), c.answer) << c.id;
        EXPECT_EQ(g_calls, c.calls) << c.id;
    }
}

// Without their services the macro ids answer 0, so the program's own
// handling can run.
TEST_F(ServiceCommandsTest, MissingServicesAnswerNotAvailable) {
    NeighbourServices() = NeighbourServiceHooks{};
    for (uint32_t id : {5700u, 5800u, 5958u, 5969u})
        EXPECT_EQ(view_->HandleCommand(window_, id, 0, 0), 0) << id;
    EXPECT_EQ(FindMacroByKey(nullptr, 1), kNoMacroForKey);
    char text[8] = "x";
    EXPECT_EQ(CodeDisplayText(3804, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

// A named view that is neither in the document nor made leaves the grid as
// it is; the name comes from the command's text block.
TEST_F(ServiceCommandsTest, ANamedViewThatCannotBeMadeLeavesTheGrid) {
    ASSERT_TRUE(view_->HasParts());
    EXPECT_EQ(view_->HandleCommand(window_, kCmdSwitchToNamedView, TextBlock("Orders").Value(), 0), 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"make view Orders"});
    EXPECT_TRUE(view_->HasParts());
}

// The formula column goes after the current cell's column (after the first
// column without a current cell), is bound to a new calculated field and
// becomes the selected column.
TEST_F(ServiceCommandsTest, AFormulaColumnGoesAfterTheCurrentColumn) {
    GridViewServices().runFormulaDialog = [](HWND, AJoin *join, CompiledExpressionRecord **formula) {
        return JoinCompileExpression(join, "NUM*2", 1, 0, formula) == 0 ? 1 : 0;
    };
    auto *list = static_cast<VListAxis *>(view_->xAxis);
    struct Case {
        int anchorColumn; // -1: no current cell
        int32_t made;     // where the new column lands
    } cases[] = {{-1, 1}, {2, 3}};
    for (const Case &c : cases) {
        if (c.anchorColumn < 0)
            view_->selection->anchor.Set(nullptr, nullptr);
        else
            view_->SetActivePane(view_->panes[0],
                                 VRange(view_->xAxis->PositionAt(c.anchorColumn), view_->yAxis->FirstPosition()), 0, 0);
        ASSERT_EQ(view_->HasCurrentCell(), c.anchorColumn >= 0);
        const size_t before = list->items.size();
        EXPECT_EQ(view_->HandleCommand(window_, kCmdAddFormulaColumn, 0, 0), 1);
        ASSERT_EQ(list->items.size(), before + 1) << c.anchorColumn;
        VItem *made = view_->xAxis->ItemAt(view_->xAxis->PositionAt(c.made));
        ASSERT_TRUE(made);
        EXPECT_NE(made->GetFieldId(), kNoFieldId) << c.anchorColumn;
        ASSERT_TRUE(view_->HasCurrentCell());
        EXPECT_EQ(view_->selection->anchor.first->GetIndex(), c.made) << c.anchorColumn;
    }
    GridViewServices().runFormulaDialog = nullptr;
}

} // namespace
