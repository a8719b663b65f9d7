// Styles and design objects: reading a style from an object and applying a
// style over the one the object had.
#include <gtest/gtest.h>

#include "kestrane/objects/defproc.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object.h"
#include "kestrane/styles/style_object.h"

namespace {

class StyleObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        object_.proc = DefaultObjectProc;
        object_.styleRef = kNoStyle;
        object_.style.fillColour = 0x0000FF;
        object_.style.lineColour = 0x000000;
        object_.style.lineWidth = 320;
        object_.style.lineStyle = 0;
    }
    DesignObject object_{};
};

TEST_F(StyleObjectTest, AStyleReadFromAnObjectDefinesWhatItAnswers) {
    AStyleSheet s = StyleFromObject(&object_);
    EXPECT_TRUE(s.object1.defined & AObjectStyle::kFill);
    EXPECT_EQ(s.object1.fill, 0x0000FFu);
    EXPECT_TRUE(s.object1.defined & AObjectStyle::kLineWidth);
    EXPECT_EQ(s.object1.border.width, 320);
    EXPECT_FALSE(s.object1.defined & AObjectStyle::kSides); // not answered: open
    EXPECT_EQ(s.options[1], ThreeState::Mixed);
}

TEST_F(StyleObjectTest, AMemberChangesOnlyWhileTheObjectShowsTheOldValue) {
    AStyleSheet next;
    next.object1.defined = AObjectStyle::kFill | AObjectStyle::kLine | AObjectStyle::kLineWidth;
    next.object1.fill = 0x00FF00;
    next.object1.line = 0x808080;
    next.object1.border.width = 640;
    next.object1.border.lineStyle = 3;
    AStyleSheet old = next;
    old.object1.fill = 0x123456; // the object's fill is its own, not old's
    old.object1.line = 0x000000;
    old.object1.border.width = 320;
    old.object1.border.lineStyle = 0;
    ApplyStyleSheetToObject(next, &object_, old);
    EXPECT_EQ(object_.style.fillColour, 0x0000FFu); // kept
    EXPECT_EQ(object_.style.lineColour, 0x808080u);
    EXPECT_EQ(object_.style.lineWidth, 640);
    EXPECT_EQ(object_.style.lineStyle, 3);

    // Without a style of its own the object takes every defined member.
    ObjectServices().applyStyle = nullptr;
    InstallStyleObjectServices();
    ASSERT_EQ(ObjectServices().applyStyle, ApplyStyleRefToObject);
    ApplyStyleRefToObject(&object_, kNoStyle, &next);
    EXPECT_EQ(object_.style.fillColour, 0x00FF00u);
    ObjectServices() = ObjectServiceHooks{};
}

TEST_F(StyleObjectTest, CompletingFillsOnlyOpenMembers) {
    AStyleSheet style, other;
    style.options[1] = ThreeState::On;
    other.options[1] = ThreeState::Off;
    other.options[2] = ThreeState::On;
    other.flags = AStyleSheet::kPictureDefined;
    other.picture.h = 2;
    other.font1 = AFont(3, 14, 0);
    other.object2.defined = AObjectStyle::kFill;
    other.object2.fill = 7;
    CompleteStyleFrom(&style, other, nullptr);
    EXPECT_EQ(style.options[1], ThreeState::On);
    EXPECT_EQ(style.options[2], ThreeState::On);
    EXPECT_TRUE(style.flags & AStyleSheet::kPictureDefined);
    EXPECT_EQ(style.picture.h, 2);
    EXPECT_EQ(style.font1.size, 14);
    EXPECT_EQ(style.object2.fill, 7u);
}

} // namespace
