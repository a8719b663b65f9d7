// A click on the editor window of a check box or radio button reaches the
// object's script: mouseup, then click, with the point relative to the
// object as the view sees it and the key state; a release without a press,
// or an editor not tied to an object, raises nothing.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/formview/viewmouse.h"

namespace {

struct RaisedMouseEvent {
    uint16_t index;
    int32_t event, x, y, keys;
    bool operator==(const RaisedMouseEvent &) const = default;
};
std::vector<RaisedMouseEvent> g_raisedMouseEvents;

class CheckBoxEventsTest : public design_fixture::DesignViewTest {
  protected:
    void SetUp() override {
        DesignViewTest::SetUp();
        ASSERT_TRUE(RegisterCheckBoxWindowClass(HINSTANCE()));
        g_raisedMouseEvents.clear();
        FormViewServices().objectHandlesScriptEvent = [](uint16_t, int32_t) { return true; };
        FormViewServices().raiseObjectScriptEvent = [](uint16_t index, int32_t event, int32_t x, int32_t y,
                                                       int32_t keys) {
            g_raisedMouseEvents.push_back(RaisedMouseEvent{index, event, x, y, keys});
        };
    }
    // The editor window of object (null: none) at (left, top) of the view.
    HWND Editor(DesignObject *object, int left, int top, bool isCheckBox) {
        CheckBoxWindowParams p{RECT{0, 0, 13, 13}, 1, 0, isCheckBox ? 1 : 0, 0, 0, object};
        return CreateWindowExA(WS_EX_TRANSPARENT, kCheckBoxWindowClass, "", WS_CHILD | WS_VISIBLE, left, top, 13, 13,
                               window_, HMENU::FromValue(uint32_t(kCheckBoxWindowId)), HINSTANCE(), &p);
    }
};

TEST_F(CheckBoxEventsTest, AClickRaisesMouseUpThenClickWithThePointAndKeys) {
    const uint16_t index = Add(20, 10, 60, 30);
    for (bool isCheckBox : {true, false}) {
        g_raisedMouseEvents.clear();
        HWND editor = Editor(ObjectAt(index), 20, 10, isCheckBox);
        ASSERT_TRUE(editor);
        SendMessageA(editor, WM_LBUTTONUP, MK_SHIFT, design_fixture::At(4, 6));
        EXPECT_TRUE(g_raisedMouseEvents.empty()) << "a release without a press";
        SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, design_fixture::At(4, 6));
        SendMessageA(editor, WM_LBUTTONUP, MK_SHIFT, design_fixture::At(5, 7));
        // The editor stands on the object's top-left corner: the point is
        // the one inside the editor.
        const std::vector<RaisedMouseEvent> want{{index, kObjectEventMouseUp, 5, 7, MK_SHIFT},
                                                 {index, kObjectEventClick, 5, 7, MK_SHIFT}};
        EXPECT_EQ(g_raisedMouseEvents, want) << isCheckBox;
        CheckBoxWindowParams p{};
        ReadCheckBoxWindow(editor, &p);
        EXPECT_EQ(p.checked, 1) << "the click still checks the box";
        DestroyWindow(editor);
    }
    g_raisedMouseEvents.clear();
    HWND loose = Editor(nullptr, 20, 10, true);
    SendMessageA(loose, WM_LBUTTONDOWN, MK_LBUTTON, design_fixture::At(4, 6));
    SendMessageA(loose, WM_LBUTTONUP, 0, design_fixture::At(4, 6));
    EXPECT_TRUE(g_raisedMouseEvents.empty()) << "no object behind the editor";
    DestroyWindow(loose);
}

} // namespace
