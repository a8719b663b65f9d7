// The generic control peer a control makes on first use over the window its
// kind gives: bound to the control and its window, driving the control's
// mouse events in run mode, gone with its window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/zvoco30/iwindow.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

#include "ide/controls/tests/controls_fixture.h"

namespace controls_test {
namespace component_test {

IWindow *g_window = nullptr;
std::vector<std::string> g_mouse;

void AnswerWindow(SOMObject *, Environment *, SomArgReader &, void *result) {
    *static_cast<IWindow **>(result) = g_window;
}
void OnMouseDown(SOMObject *, Environment *, SomArgReader &, void *) { g_mouse.push_back("MouseDown"); }

TEST(GenericComponent, MadeOnFirstUseOverTheKindsWindowAndGoneWithIt) {
    LoadExtension();
    SomClassSpec spec{"TestWindowedControl", 1, 0, {ClassOf("ZorvaControl")}, nullptr, nullptr, nullptr};
    SOMClass *cls = somBuildClass(spec);
    cls->AddMethod("getIWindow", &AnswerWindow, {tk_pointer, tk_null, nullptr}, {});
    SomClassSpec listener_spec{
        "TestComponentMouseListener", 1, 0, {ClassOf("ZorvaMouseListener")}, nullptr, nullptr, nullptr};
    SOMClass *listener_class = somBuildClass(listener_spec);
    listener_class->AddMethod("MouseDown", &OnMouseDown, TC_void_rec,
                              {TC_short_rec, TC_short_rec, TC_long_rec, TC_long_rec});
    Environment *ev = SOM_CreateLocalEnvironment();
    SOMObject *control = somNewObject(cls);
    ASSERT_NE(control, nullptr);
    SOMObject *listener = somNewObject(listener_class);
    EXPECT_TRUE(
        Call<uint8_t>(control, "addZorvaMouseListener", Args(control, ev).Add(tk_objref, listener->somHandle())));

    g_window = nullptr;
    EXPECT_EQ(Call<void *>(control, "getTheComponent", Args(control, ev)), nullptr); // no window: none
    IFrameWindow frame(1, HWND(), IRectangle{100, 100, 300, 300}, WS_OVERLAPPEDWINDOW, 0, "Component");
    IPlainWindow plain(2, &frame, IRectangle{10, 10, 110, 60});
    frame.show();
    testkit::PumpUntilIdle();
    g_window = &plain;
    void *component = Call<void *>(control, "getTheComponent", Args(control, ev));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(Call<void *>(control, "getTheComponent", Args(control, ev)), component); // made once
    EXPECT_EQ(Call<uint32_t>(control, "_get_hWnd", Args(control, ev)), plain.handle().Value());
    // Run mode with events on: a press reaches the control's listeners.
    testkit::Click(plain.handle(), 5, 5);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_mouse, std::vector<std::string>{"MouseDown"});
    // Another window's end keeps it; its own window's end takes it.
    Call(control, "viewDestroyed", Args(control, ev).Add(tk_ulong, frame.handle().Value()));
    EXPECT_EQ(Call<void *>(control, "getTheComponent", Args(control, ev)), component);
    Call(control, "viewDestroyed", Args(control, ev).Add(tk_ulong, plain.handle().Value()));
    EXPECT_EQ(Call<uint32_t>(control, "_get_hWnd", Args(control, ev)), 0u);
    g_mouse.clear();
    testkit::Click(plain.handle(), 5, 5);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(g_mouse.empty());
    g_window = nullptr;
    somFree(control);
    somFree(listener);
    SOM_DestroyLocalEnvironment(ev);
}

} // namespace component_test
} // namespace controls_test
