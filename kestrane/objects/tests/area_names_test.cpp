// Display names of areas and panels from the language module.
#include <gtest/gtest.h>

#include <string>

#include "kestrane/objects/containers.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/testkit.h"

namespace {

class AreaNames : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        RECT r{0, 0, 10000, 10000};
        root = CreateContainerObject(1, kLayoutMadeByProgram, nullptr, &r);
        child = CreateContainerObject(2, kLayoutRepeating | 1, root, &r);
    }
    void TearDown() override {
        DestroyContainer(root);
        FreeLanguageModule();
    }
    std::string Name(uint16_t code, PanelContainer *c) {
        char out[kAreaNameMax + 1];
        GetAreaName(&view, AreaRef{code, c}, out);
        return out;
    }
    ViewData view{};
    PanelContainer *root = nullptr, *child = nullptr;
};

TEST_F(AreaNames, BodiesStripsAndPanelsByKind) {
    EXPECT_EQ(Name(kAreaContainerBody, root), "Body");
    EXPECT_EQ(Name(kAreaRowBlock, child), "Repeating panel");
    EXPECT_EQ(Name(1, nullptr), "Top area");
    EXPECT_EQ(Name(kAreaBody, nullptr), "Body");
    struct Case {
        uint16_t flags;
        int32_t breakKey;
        const char *name;
    } cases[] = {
        {kPanelTop | kPanelFixedBand, 0, "Header"},
        {kPanelBottom | kPanelFixedBand | kPanelTrailing, 0, "Footer"},
        {kPanelTop | kPanelNumberedBreak, 3, "Break panel 3"},
        {kPanelBottom | kPanelNumberedBreak | kPanelTrailing, 12, "Trailing break panel 12"},
        {kPanelLeft, 0, ""}, // no break kind: no name
    };
    for (const Case &k : cases) {
        AreaRef ref{kAreaContainerBody, root};
        PanelEntry entry{};
        entry.flags = k.flags;
        entry.breakKey = k.breakKey;
        entry.size = 400;
        ASSERT_EQ(InsertContainerPanel(&ref, &entry), 1);
        EXPECT_EQ(Name(ref.code, root), k.name) << k.flags;
        RemoveContainerPanel(&ref);
    }
}

} // namespace
