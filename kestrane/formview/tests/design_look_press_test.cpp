// Presses in a design view while the format painter holds a look: the
// object pressed takes it (or beeps when it takes no style), the area under
// a press on empty space takes it, and no drag or rubber band starts.
#include <gtest/gtest.h>

#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/styles/fast_format.h"
#include "kestrane/styles/style_object.h"
#include "platform/user/user_hooks.h"

namespace {

using namespace design_fixture;

constexpr uint32_t kRed = RGB(255, 0, 0);

class DesignLookPressTest : public DesignViewTest {
  protected:
    void SetUp() override {
        DesignViewTest::SetUp();
        ObjectServices().applyStyle = ApplyStyleRefToObject;
        source_ = Add(300, 20, 340, 60);
        ObjectAt(source_)->style.fillColour = kRed;
        look_ = new AFastFormatTempStyle(ObjectAt(source_), nullptr);
        doc_.formatPainter = look_;
    }
    void TearDown() override {
        doc_.formatPainter = nullptr;
        delete look_;
        DesignViewTest::TearDown();
    }
    uint16_t source_ = 0;
    AFastFormatTempStyle *look_ = nullptr;
};

ObjectResult StylelessProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgCommandState && flags == IDM_STYLE_DIALOG)
        return 0;
    return RectObjectProc(o, message, flags, data);
}

TEST_F(DesignLookPressTest, ThePressedObjectTakesTheLookAndBecomesTheSelection) {
    const uint16_t target = Add(20, 20, 60, 60), other = Add(100, 20, 140, 60);
    SelectDesignObject(other, 0);
    const RECT before = ObjectAt(target)->rect;
    Drag(40, 40, 90, 90);
    EXPECT_EQ(ObjectAt(target)->style.fillColour, kRed);
    EXPECT_TRUE(Selected(target));
    EXPECT_FALSE(Selected(other));
    EXPECT_EQ(view_.selectionCount, 1);
    EXPECT_EQ(ObjectAt(target)->rect.left, before.left) << "a press with a look held moves nothing";
    EXPECT_EQ(ObjectAt(target)->rect.top, before.top);
    EXPECT_EQ(DesignTracking().operation, kOpNone);
    EXPECT_NE(GetCapture(), window_);
    EXPECT_EQ(doc_.undoKind, kUndoObjects) << "the change can be undone";
}

TEST_F(DesignLookPressTest, AnObjectThatTakesNoStyleBeepsAndKeepsItsLook) {
    const uint16_t target = Add(20, 20, 60, 60);
    ObjectAt(target)->proc = StylelessProc;
    const uint32_t fill = ObjectAt(target)->style.fillColour;
    UINT type = 0;
    const int beeps = KstUserBeeps(&type);
    Press(40, 40);
    Up(40, 40);
    EXPECT_EQ(KstUserBeeps(&type), beeps + 1);
    EXPECT_EQ(type, UINT(MB_ICONHAND));
    EXPECT_EQ(ObjectAt(target)->style.fillColour, fill);
    EXPECT_FALSE(Selected(target));
    EXPECT_EQ(DesignTracking().operation, kOpNone);
}

TEST_F(DesignLookPressTest, EmptySpaceGivesTheLookToTheAreaAndStartsNoBand) {
    // A look picked up from a red area.
    PanelContainer red{};
    red.style = root_->style;
    red.style.fillColour = kRed;
    AFastFormatTempStyle areaLook(red);
    areaLook.object1 = areaLook.object2;
    doc_.formatPainter = &areaLook;
    const uint16_t inside = Add(20, 20, 60, 60);
    for (WPARAM keys : {WPARAM(0), WPARAM(MK_SHIFT)}) {
        root_->style.fillColour = 0x00FFFFFF;
        Press(10, 200, keys);
        EXPECT_EQ(DesignTracking().operation, kOpNone) << keys;
        Move(100, 280, keys);
        Up(100, 280, keys);
        EXPECT_EQ(root_->style.fillColour, kRed) << keys;
        EXPECT_FALSE(Selected(inside)) << keys;
    }
    // Let go, the same press starts a band again.
    doc_.formatPainter = nullptr;
    root_->style.fillColour = 0x00FFFFFF;
    Drag(10, 10, 100, 100);
    EXPECT_TRUE(Selected(inside));
    EXPECT_EQ(root_->style.fillColour, 0x00FFFFFFu);
}

} // namespace
