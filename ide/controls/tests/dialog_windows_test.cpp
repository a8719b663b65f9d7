// Script dialogs on screen: showing, hiding, closing and moving a dialog,
// its events, the three button windows and the keyboard navigation, driven
// through the test kit's input (96 dpi: one pixel is 15 twips).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "outside/zvoco30/iwindow.h"
#include "outside/zvoco30/zvoco30.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/thread.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

#include "ide/controls/tests/controls_fixture.h"

namespace controls_test {
namespace {

constexpr int32_t kPixel = 15;

// What listeners heard, in order ("<object name>.<event>").
std::vector<std::string> g_heard;
// A Closing listener sets cancel while this is set.
bool g_cancel_closing = false;
// A Click or Closing listener calls Close on this dialog (then clears it).
SOMObject *g_close_from_handler = nullptr;
// A Click listener tries Show with this style on the dialog (-2: none).
int16_t g_show_from_click = -2;
int32_t g_show_error = 0;

std::string NameOf(SOMObject *o) {
    const char *name = nullptr;
    Environment *ev = SOM_CreateLocalEnvironment();
    Args a(o, ev);
    somDispatch(o, somIdFromString("_get_Name"), &name, a.data(), a.size());
    SOM_DestroyLocalEnvironment(ev);
    return name ? name : "?";
}

// The listeners record the object they were registered with.
struct Listening {
    std::vector<std::pair<SOMObject *, SOMObject *>> pairs; // listener, object
    SOMObject *ObjectOf(SOMObject *listener) {
        for (auto &p : pairs)
            if (p.first == listener)
                return p.second;
        return nullptr;
    }
};
Listening g_listening;

void CloseFromHandler(Environment *ev) {
    SOMObject *d = g_close_from_handler;
    g_close_from_handler = nullptr;
    if (d)
        Call<uint8_t>(d, "Close", Args(d, ev));
}

void Heard(SOMObject *listener, const char *what) {
    SOMObject *o = g_listening.ObjectOf(listener);
    g_heard.push_back((o ? NameOf(o) : std::string("?")) + "." + what);
}

void OnClick(SOMObject *self, Environment *ev, SomArgReader &, void *) {
    Heard(self, "Click");
    if (g_show_from_click != -2) {
        SOMObject *d = g_close_from_handler;
        Call<uint8_t>(d, "Show", Args(d, ev).Add(tk_short, g_show_from_click));
        auto *info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev));
        g_show_error = info ? info->code : 0;
        somExceptionFree(ev);
        g_show_from_click = -2;
    }
    CloseFromHandler(ev);
}
void OnClosing(SOMObject *self, Environment *ev, SomArgReader &args, void *) {
    Heard(self, "Closing");
    args.Short();
    auto *cancel = static_cast<uint8_t *>(args.Pointer());
    if (g_cancel_closing && cancel)
        *cancel = 1;
    CloseFromHandler(ev);
}
void OnNamed(SOMObject *self, Environment *, SomArgReader &, void *) { Heard(self, "event"); }
void OnShow(SOMObject *self, Environment *, SomArgReader &args, void *) {
    Heard(self, args.Boolean() ? "Show modal" : "Show modeless");
}
void OnSelect(SOMObject *self, Environment *, SomArgReader &args, void *) {
    args.Object();
    int32_t button = args.Long(), shift = args.Long(), x = args.Long(), y = args.Long();
    Heard(self, ("Select " + std::to_string(button) + " " + std::to_string(shift) + " " + std::to_string(x) + " " +
                 std::to_string(y))
                    .c_str());
}
void OnMouse(const char *what, SOMObject *self) { Heard(self, what); }
void OnMouseDown(SOMObject *self, Environment *, SomArgReader &, void *) { OnMouse("MouseDown", self); }
void OnMouseUp(SOMObject *self, Environment *, SomArgReader &, void *) { OnMouse("MouseUp", self); }
void OnMouseMove(SOMObject *self, Environment *, SomArgReader &args, void *) {
    Heard(self, ("MouseMove " + std::to_string(args.Short())).c_str());
}
void OnDialogClick(SOMObject *self, Environment *, SomArgReader &, void *) { Heard(self, "Click"); }
void OnKey(const char *what, SOMObject *self, SomArgReader &args) {
    int16_t code = args.Short();
    Heard(self, (std::string(what) + " " + std::to_string(code)).c_str());
}
void OnKeyDown(SOMObject *self, Environment *, SomArgReader &args, void *) { OnKey("KeyDown", self, args); }
void OnKeyUp(SOMObject *self, Environment *, SomArgReader &args, void *) { OnKey("KeyUp", self, args); }

void OnGotFocus(SOMObject *self, Environment *, SomArgReader &, void *) { Heard(self, "GotFocus"); }
void OnLostFocus(SOMObject *self, Environment *, SomArgReader &, void *) { Heard(self, "LostFocus"); }
void OnMoved(SOMObject *self, Environment *, SomArgReader &args, void *) {
    int16_t left = args.Short(), top = args.Short();
    Heard(self, ("Moved " + std::to_string(left) + " " + std::to_string(top)).c_str());
}

SOMClass *FocusListener() {
    static SOMClass *cls = [] {
        SomClassSpec spec{"TestWindowFocusListener", 1, 0, {ClassOf("ZorvaFocusListener")}, nullptr, nullptr, nullptr};
        SOMClass *c = somBuildClass(spec);
        c->AddMethod("GotFocus", &OnGotFocus, TC_void_rec, {});
        c->AddMethod("LostFocus", &OnLostFocus, TC_void_rec, {});
        return c;
    }();
    return cls;
}

SOMClass *MovedListener() {
    static SOMClass *cls = [] {
        SomClassSpec spec{"TestWindowMovedListener", 1, 0, {ClassOf("ZorvaDialogListener")}, nullptr, nullptr, nullptr};
        SOMClass *c = somBuildClass(spec);
        c->AddMethod("Moved", &OnMoved, TC_void_rec, {TC_short_rec, TC_short_rec});
        return c;
    }();
    return cls;
}

SOMClass *KeyboardListener() {
    static SOMClass *cls = [] {
        SomClassSpec spec{"TestWindowKeyListener", 1, 0, {ClassOf("ZorvaKeyboardListener")}, nullptr, nullptr, nullptr};
        SOMClass *c = somBuildClass(spec);
        c->AddMethod("KeyDown", &OnKeyDown, TC_void_rec, {TC_short_rec, TC_short_rec});
        c->AddMethod("KeyUp", &OnKeyUp, TC_void_rec, {TC_short_rec, TC_short_rec});
        return c;
    }();
    return cls;
}

SOMClass *ButtonListener() {
    static SOMClass *cls = [] {
        SomClassSpec spec{
            "TestWindowButtonListener", 1, 0, {ClassOf("ZorvaButtonListener")}, nullptr, nullptr, nullptr};
        SOMClass *c = somBuildClass(spec);
        c->AddMethod("Click", &OnClick, TC_void_rec, {});
        return c;
    }();
    return cls;
}

// A Pick listener; while g_refill_on_pick is set it refills its list.
SOMObject *g_refill_on_pick = nullptr;
void OnPick(SOMObject *self, Environment *ev, SomArgReader &args, void *) {
    Heard(self, ("Pick " + std::to_string(args.Short())).c_str());
    if (SOMObject *list = g_refill_on_pick) {
        Call(list, "Clear", Args(list, ev));
        for (const char *t : {"One", "Two"})
            Call<int16_t>(list, "AddItem",
                          Args(list, ev).Add(tk_string, t).Add(tk_short, int16_t{-1}).Add(tk_pointer, nullptr));
    }
}
SOMClass *PickListener() {
    static SOMClass *cls = [] {
        SomClassSpec spec{"TestWindowPickListener", 1, 0, {ClassOf("ZorvaListboxListener")}, nullptr, nullptr, nullptr};
        SOMClass *c = somBuildClass(spec);
        c->AddMethod("Pick", &OnPick, TC_void_rec, {TC_short_rec});
        return c;
    }();
    return cls;
}

SOMClass *DialogListener() {
    static SOMClass *cls = [] {
        SomClassSpec spec{
            "TestWindowDialogListener", 1, 0, {ClassOf("ZorvaDialogListener")}, nullptr, nullptr, nullptr};
        SOMClass *c = somBuildClass(spec);
        c->AddMethod("Closing", &OnClosing, TC_void_rec, {TC_short_rec, {tk_pointer, tk_boolean, nullptr}});
        c->AddMethod("Destroy", &OnNamed, TC_void_rec, {});
        c->AddMethod("Show", &OnShow, TC_void_rec, {TC_boolean_rec});
        return c;
    }();
    return cls;
}

SOMClass *BaseListener() {
    static SOMClass *cls = [] {
        SomClassSpec spec{"TestWindowBaseListener", 1, 0, {ClassOf("ZorvaBaseListener")}, nullptr, nullptr, nullptr};
        SOMClass *c = somBuildClass(spec);
        c->AddMethod("Select", &OnSelect, TC_void_rec,
                     {TC_Object_rec, TC_enum_rec, TC_enum_rec, TC_long_rec, TC_long_rec});
        return c;
    }();
    return cls;
}

SOMClass *MouseListener() {
    static SOMClass *cls = [] {
        SomClassSpec spec{"TestWindowMouseListener", 1, 0, {ClassOf("ZorvaMouseListener")}, nullptr, nullptr, nullptr};
        SOMClass *c = somBuildClass(spec);
        std::vector<TypeCodeRec> four{TC_short_rec, TC_short_rec, TC_long_rec, TC_long_rec};
        c->AddMethod("MouseDown", &OnMouseDown, TC_void_rec, four);
        c->AddMethod("MouseUp", &OnMouseUp, TC_void_rec, four);
        c->AddMethod("MouseMove", &OnMouseMove, TC_void_rec, four);
        return c;
    }();
    return cls;
}

SOMClass *ClickListener() {
    static SOMClass *cls = [] {
        SomClassSpec spec{"TestWindowClickListener", 1, 0, {ClassOf("ZorvaClickListener")}, nullptr, nullptr, nullptr};
        SOMClass *c = somBuildClass(spec);
        c->AddMethod("Click", &OnDialogClick, TC_void_rec, {});
        return c;
    }();
    return cls;
}

class DialogWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadExtension();
        ev_ = SOM_CreateLocalEnvironment();
        g_heard.clear();
        g_cancel_closing = false;
        g_close_from_handler = nullptr;
        g_show_from_click = -2;
        g_listening.pairs.clear();
    }
    void TearDown() override {
        testkit::ClearResponses();
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (somIsObj(*it))
                somFree(*it);
        testkit::PumpUntilIdle();
        SOM_DestroyLocalEnvironment(ev_);
    }
    SOMObject *New(const char *cls, const char *name = nullptr, SOMObject *dialog = nullptr) {
        SOMObject *o = somNewObject(ClassOf(cls));
        EXPECT_NE(o, nullptr) << cls;
        made_.push_back(o);
        if (name)
            Call(o, "setName", A(o).Add(tk_string, name));
        if (dialog)
            Call<SOMObject *>(o, "setParent", A(o).Add(tk_objref, dialog->somHandle()));
        return o;
    }
    Args A(SOMObject *o) { return Args(o, ev_); }
    int32_t Raised() {
        auto *info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev_));
        int32_t code = info ? info->code : 0;
        somExceptionFree(ev_);
        return code;
    }
    template <typename T> T Get(SOMObject *o, const char *property) {
        return Call<T>(o, (std::string("_get_") + property).c_str(), A(o));
    }
    template <typename T> int32_t Set(SOMObject *o, const char *property, TCKind kind, T v) {
        Call(o, (std::string("_set_") + property).c_str(), A(o).Add(kind, v));
        return Raised();
    }
    // Show with a style; the error raised (0: none).
    int32_t Show(SOMObject *d, int16_t style, uint8_t *answer = nullptr) {
        uint8_t a = Call<uint8_t>(d, "Show", A(d).Add(tk_short, style));
        if (answer)
            *answer = a;
        return Raised();
    }
    int32_t Do(SOMObject *d, const char *method) {
        Call<uint8_t>(d, method, A(d));
        return Raised();
    }
    HWND Window(SOMObject *o) { return HWND::FromValue(Get<uint32_t>(o, "hWnd")); }
    void Listen(SOMObject *o, SOMClass *cls, const char *adder) {
        SOMObject *l = somNewObject(cls);
        made_.push_back(l);
        g_listening.pairs.push_back({l, o});
        EXPECT_TRUE(Call<uint8_t>(o, adder, A(o).Add(tk_objref, l->somHandle()))) << adder;
    }
    // A control at (left, top) twips, up from the client's bottom edge.
    SOMObject *Control(const char *cls, const char *name, SOMObject *d, int32_t left, int32_t top) {
        SOMObject *c = New(cls, name, d);
        Call(c, "Move", A(c).Add(tk_long, left).Add(tk_long, top).Add(tk_long, 1500).Add(tk_long, 360));
        Set(c, "Caption", tk_string, name);
        return c;
    }
    void ClickOn(SOMObject *c) {
        testkit::Click(Window(c), 5, 12);
        testkit::PumpUntilIdle();
    }
    Environment *ev_ = nullptr;
    std::vector<SOMObject *> made_;
};

TEST_F(DialogWindowsTest, ShowStylesAndTheErrorsOfShowingHidingAndClosing) {
    SOMObject *d = New("ZorvaDialog", "D1");
    EXPECT_EQ(Show(d, 2), 5);        // error 173, recorded as 5
    EXPECT_FALSE(Window(d));         // nothing shown
    EXPECT_EQ(Do(d, "Hide"), 13111); // a new dialog counts as modal
    EXPECT_EQ(Show(d, -1), 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Window(d));
    EXPECT_TRUE(IsWindowVisible(Window(d)));
    char title[64] = {};
    EXPECT_EQ(Show(d, 1), 13109); // already shown modelessly
    EXPECT_EQ(Do(d, "Hide"), 0);
    EXPECT_FALSE(IsWindowVisible(Window(d)));
    EXPECT_EQ(Show(d, 0), 0);
    EXPECT_TRUE(IsWindowVisible(Window(d)));
    Set(d, "Caption", tk_string, "Orders");
    GetWindowTextA(Window(d), title, sizeof title);
    EXPECT_STREQ(title, "Orders");
    // In edit mode neither Hide nor Close is allowed.
    Call(d, "setMode", A(d).Add(tk_long, 2));
    EXPECT_EQ(Do(d, "Hide"), 13108);
    EXPECT_EQ(Do(d, "Close"), 13108);
    Call(d, "setMode", A(d).Add(tk_long, 1));
    EXPECT_EQ(Do(d, "Close"), 0);
    EXPECT_FALSE(Window(d));
}

TEST_F(DialogWindowsTest, AModalDialogRunsItsLoopUntilClosed) {
    SOMObject *d = New("ZorvaDialog", "D2");
    int32_t show_error = -1, hide_error = -1;
    bool visible_after_hide = false;
    testkit::Respond("show again, hide, close", [&] {
        Environment *ev = SOM_CreateLocalEnvironment();
        Call<uint8_t>(d, "Show", Args(d, ev).Add(tk_short, int16_t{0}));
        auto *info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev));
        show_error = info ? info->code : 0;
        somExceptionFree(ev);
        Call<uint8_t>(d, "Hide", Args(d, ev));
        info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev));
        hide_error = info ? info->code : 0;
        somExceptionFree(ev);
        visible_after_hide = IsWindowVisible(Window(d));
        Call<uint8_t>(d, "Close", Args(d, ev));
        SOM_DestroyLocalEnvironment(ev);
    });
    EXPECT_EQ(Show(d, 1), 0);
    EXPECT_EQ(show_error, 13112);
    EXPECT_EQ(hide_error, 13111);
    EXPECT_TRUE(visible_after_hide);
    EXPECT_FALSE(Window(d));
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

TEST_F(DialogWindowsTest, MoveKeepsWhatIsMinusOneAndAFrameHasATitleBarsHeight) {
    SOMObject *d = New("ZorvaDialog", "D3");
    Show(d, 0);
    Call(d, "Move", A(d).Add(tk_long, 100).Add(tk_long, -1).Add(tk_long, -1).Add(tk_long, -1));
    EXPECT_EQ(Get<int32_t>(d, "Left"), 100);
    EXPECT_EQ(Get<int32_t>(d, "Top"), 500);
    EXPECT_EQ(Get<int32_t>(d, "Width"), 5760);
    EXPECT_EQ(Get<int32_t>(d, "Height"), 4320);
    RECT rc{};
    GetWindowRect(Window(d), &rc);
    EXPECT_EQ(rc.left, 100 / kPixel);
    EXPECT_EQ(rc.right - rc.left, 5760 / kPixel);
    // Values outside the setters' limits change nothing (13019).
    Call(d, "Move", A(d).Add(tk_long, 100).Add(tk_long, -1).Add(tk_long, 0).Add(tk_long, -1));
    EXPECT_EQ(Raised(), 13019);
    EXPECT_EQ(Get<int32_t>(d, "Width"), 5760);
    EXPECT_EQ(Set(d, "Height", tk_long, kPixel), 0);
    GetWindowRect(Window(d), &rc);
    EXPECT_GE(rc.bottom - rc.top, GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYSIZEFRAME));
    EXPECT_EQ(Get<int32_t>(d, "Height"), kPixel);
}

TEST_F(DialogWindowsTest, ACancelledClosingKeepsTheDialogAndStopsTheListeners) {
    SOMObject *d = New("ZorvaDialog", "D4");
    Listen(d, DialogListener(), "addZorvaDialogListener");
    Listen(d, DialogListener(), "addZorvaDialogListener");
    Show(d, 0);
    g_cancel_closing = true;
    EXPECT_EQ(Call<uint8_t>(d, "Close", A(d)), 0);
    EXPECT_EQ(g_heard, std::vector<std::string>{"D4.Closing"});
    ASSERT_TRUE(Window(d));
    // The user closing it through the system menu is cancelled too.
    g_heard.clear();
    SendMessageA(Window(d), WM_SYSCOMMAND, SC_CLOSE, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, std::vector<std::string>{"D4.Closing"});
    EXPECT_TRUE(IsWindowVisible(Window(d)));
    g_cancel_closing = false;
    g_heard.clear();
    SendMessageA(Window(d), WM_SYSCOMMAND, SC_CLOSE, 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(Window(d));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"D4.Closing", "D4.Closing", "D4.event", "D4.event"}));
}

// A handler that closes its own dialog: the windows stay until the event
// that runs it has ended (run under the sanitizers).
TEST_F(DialogWindowsTest, AHandlerMayCloseItsOwnDialog) {
    SOMObject *d = New("ZorvaDialog", "D5");
    SOMObject *ok = Control("ZorvaCommandButton", "OK", d, 300, 300);
    Listen(ok, ButtonListener(), "addZorvaButtonListener");
    Listen(d, DialogListener(), "addZorvaDialogListener");
    Show(d, 0);
    g_close_from_handler = d;
    ClickOn(ok);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"OK.Click", "D5.Closing", "D5.event"}));
    EXPECT_FALSE(Window(d));
    EXPECT_FALSE(Window(ok));
    // From its Closing handler, closed by the user.
    g_heard.clear();
    Show(d, 0);
    ASSERT_TRUE(Window(d));
    g_close_from_handler = d;
    SendMessageA(Window(d), WM_SYSCOMMAND, SC_CLOSE, 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(Window(d));
}

TEST_F(DialogWindowsTest, ShowModalFromAHandlerOfTheModalDialogIsRefused) {
    SOMObject *d = New("ZorvaDialog", "D6");
    SOMObject *ok = Control("ZorvaCommandButton", "OK", d, 300, 300);
    Listen(ok, ButtonListener(), "addZorvaButtonListener");
    testkit::Respond("click OK", [&] {
        g_show_from_click = 1;
        g_close_from_handler = d;
        testkit::Click(Window(ok), 5, 5);
    });
    Show(d, 1);
    EXPECT_EQ(g_show_error, 13112);
    EXPECT_EQ(g_heard, std::vector<std::string>{"OK.Click"});
    EXPECT_FALSE(Window(d));
}

TEST_F(DialogWindowsTest, ButtonWindowsTakeCaptionsDefaultAndClicks) {
    SOMObject *d = New("ZorvaDialog", "D7");
    SOMObject *ok = Control("ZorvaCommandButton", "OK", d, 300, 300);
    Set(ok, "Caption", tk_string, "&Save_As");
    Set(ok, "Default", tk_short, int16_t{-1});
    Listen(ok, ButtonListener(), "addZorvaButtonListener");
    Show(d, 0);
    char text[64] = {};
    GetWindowTextA(Window(ok), text, sizeof text);
    EXPECT_STREQ(text, "&Save&As");
    EXPECT_EQ(GetWindowLongA(Window(ok), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(Get<int16_t>(ok, "Default"), -1);
    ClickOn(ok);
    Call(ok, "DoClick", A(ok));
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"OK.Click", "OK.Click"}));
}

TEST_F(DialogWindowsTest, CheckBoxStatesAndTheirClicks) {
    SOMObject *d = New("ZorvaDialog", "D8");
    SOMObject *gift = Control("ZorvaCheckBox", "Gift", d, 300, 2000);
    Listen(gift, ButtonListener(), "addZorvaButtonListener");
    Show(d, 0);
    EXPECT_EQ(Set(gift, "Value", tk_short, int16_t{0}), 0);
    EXPECT_TRUE(g_heard.empty()); // no change, no Click
    EXPECT_EQ(Set(gift, "Value", tk_short, int16_t{2}), 0);
    EXPECT_EQ(g_heard, std::vector<std::string>{"Gift.Click"});
    EXPECT_EQ(SendMessageA(Window(gift), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(Set(gift, "Value", tk_short, int16_t{-1}), 5); // error 504, recorded as 5
    ClickOn(gift);
    EXPECT_EQ(Get<int16_t>(gift, "Value"), 0);
    ClickOn(gift);
    EXPECT_EQ(Get<int16_t>(gift, "Value"), 1);
    EXPECT_EQ(g_heard.size(), 3u);
    // In edit mode a click selects and does not toggle.
    Listen(gift, BaseListener(), "addZorvaBaseListener");
    Call(d, "setMode", A(d).Add(tk_long, 2));
    SetFocus(Window(d));
    g_heard.clear();
    ClickOn(gift);
    EXPECT_EQ(Get<int16_t>(gift, "Value"), 1);
    // At (5, 12) of a box 24 pixels high: twips, y up from its bottom edge.
    EXPECT_EQ(g_heard, std::vector<std::string>{"Gift.Select 1 0 75 165"});
    EXPECT_NE(GetFocus(), Window(gift));
}

TEST_F(DialogWindowsTest, OptionButtonsSelectAndOnlyTheSelectedIsATabStop) {
    SOMObject *d = New("ZorvaDialog", "D9");
    SOMObject *post = Control("ZorvaOptionButton", "Post", d, 300, 2000);
    SOMObject *courier = Control("ZorvaOptionButton", "Courier", d, 300, 1400);
    Listen(courier, ButtonListener(), "addZorvaButtonListener");
    Set(post, "Value", tk_short, int16_t{-1});
    EXPECT_EQ(Get<int16_t>(post, "Value"), 1);
    Show(d, 0);
    EXPECT_EQ(Get<int16_t>(post, "Value"), 1);
    EXPECT_EQ(Get<uint8_t>(post, "TabStop"), 1);
    EXPECT_EQ(Get<uint8_t>(courier, "TabStop"), 0); // run mode: not selected
    Set(courier, "Value", tk_short, int16_t{1});
    EXPECT_TRUE(g_heard.empty()); // a script's change fires no Click
    ClickOn(post);
    ClickOn(courier);
    EXPECT_EQ(Get<int16_t>(courier, "Value"), 1);
    EXPECT_EQ(Get<int16_t>(post, "Value"), 0);
    EXPECT_EQ(g_heard, std::vector<std::string>{"Courier.Click"});
    Call(d, "setMode", A(d).Add(tk_long, 2));
    EXPECT_EQ(Get<uint8_t>(post, "TabStop"), 1); // edit mode: the property
}

TEST_F(DialogWindowsTest, EscapeTabAndArrowsMoveBetweenControls) {
    SOMObject *d = New("ZorvaDialog", "D10");
    SOMObject *a = Control("ZorvaCheckBox", "A", d, 300, 2400);
    SOMObject *b = Control("ZorvaCheckBox", "B", d, 300, 1800);
    SOMObject *c = Control("ZorvaCheckBox", "C", d, 300, 1200);
    SOMObject *ok = Control("ZorvaCommandButton", "OK", d, 300, 300);
    Listen(ok, ButtonListener(), "addZorvaButtonListener");
    Show(d, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), Window(a)); // the first focus: the first tab stop
    Call(b, "SetFocus", A(b));
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), Window(b));
    Call(a, "SetFocus", A(a));
    // No cancel button: Escape passes on.
    testkit::KeyPress(VK_ESCAPE);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(g_heard.empty());
    Set(ok, "Cancel", tk_short, int16_t{1});
    testkit::KeyPress(VK_ESCAPE);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, std::vector<std::string>{"OK.Click"});
    // Tab from the last wraps to the first; back-tab from 0 wraps to the
    // last, from 1 goes to 0.
    Call(ok, "SetFocus", A(ok));
    testkit::KeyPress(VK_TAB);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), Window(a));
    testkit::KeyDown(VK_SHIFT);
    testkit::KeyPress(VK_TAB);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), Window(ok));
    Call(b, "SetFocus", A(b));
    testkit::KeyDown(VK_SHIFT);
    testkit::KeyPress(VK_TAB);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), Window(a));
    // Outside any group the arrows walk the ungrouped input controls in
    // position order (the library's y up: A, B, C, OK from the top): Up
    // takes the next, Down the previous.
    testkit::KeyPress(VK_UP);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), Window(b));
    testkit::KeyPress(VK_UP);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), Window(c));
    testkit::KeyPress(VK_DOWN);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), Window(b));
}

TEST_F(DialogWindowsTest, MouseEventsOnTheDialogAndTheDesignGrid) {
    SOMObject *d = New("ZorvaDialog", "D11");
    Listen(d, MouseListener(), "addZorvaMouseListener");
    Listen(d, ClickListener(), "addZorvaClickListener");
    Show(d, 0);
    auto *client = Call<IWindow *>(d, "clientWindow", A(d));
    ASSERT_NE(client, nullptr);
    testkit::MouseDown(0, 0); // elsewhere: nothing
    testkit::MouseUp(0, 0);
    testkit::PumpUntilIdle();
    g_heard.clear();
    POINT p{40, 40};
    ClientToScreen(client->handle(), &p);
    testkit::MouseMove(p.x, p.y);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, std::vector<std::string>{"D11.MouseMove 5"}); // a move reports button 5
    g_heard.clear();
    testkit::Click(client->handle(), 40, 40);
    testkit::PumpUntilIdle();
    std::erase(g_heard, std::string("D11.MouseMove 5")); // the pointer's way there
    EXPECT_EQ(g_heard, (std::vector<std::string>{"D11.MouseDown", "D11.MouseUp", "D11.Click"}));
    // Events off: nothing.
    g_heard.clear();
    Call(d, "enableEvents", A(d).Add(tk_boolean, uint8_t{0}).Add(tk_boolean, uint8_t{0}));
    testkit::Click(client->handle(), 40, 40);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(DialogWindowsTest, PropertiesOfAShownDialogReachItsFrame) {
    SOMObject *d = New("ZorvaDialog", "D15");
    EXPECT_EQ(Set(d, "Visible", tk_boolean, uint8_t{0}), 13107); // no frame yet
    Show(d, 0);
    HWND w = Window(d);
    EXPECT_EQ(Set(d, "Visible", tk_boolean, uint8_t{0}), 0);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(Set(d, "Visible", tk_boolean, uint8_t{1}), 0);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(Set(d, "Enabled", tk_boolean, uint8_t{0}), 0);
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_EQ(Get<uint8_t>(d, "Enabled"), 0);
    Set(d, "Enabled", tk_boolean, uint8_t{1});
    // A frame the user moves and sizes: the geometry follows on reading.
    RECT rc{};
    GetWindowRect(w, &rc);
    SetWindowPos(w, HWND(), rc.left + 10, rc.top, rc.right - rc.left + 20, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Get<int32_t>(d, "Left"), 500 / kPixel * kPixel + 10 * kPixel);
    EXPECT_EQ(Get<int32_t>(d, "Width"), 5760 + 20 * kPixel);
    EXPECT_EQ(Get<int32_t>(d, "Height"), 4320);
    // A new border style makes the frame anew with its sizing border.
    EXPECT_EQ(Set(d, "BorderStyle", tk_short, int16_t{2}), 0);
    EXPECT_NE(Window(d), w);
    EXPECT_TRUE(GetWindowLongA(Window(d), GWL_STYLE) & WS_THICKFRAME);
    EXPECT_TRUE(IsWindowVisible(Window(d)));
    // A shown modal dialog refuses Enabled and Visible.
    SOMObject *m = New("ZorvaDialog", "D16");
    int32_t enabled_error = 0, visible_error = 0;
    testkit::Respond("Enabled and Visible, close", [&] {
        Environment *ev = SOM_CreateLocalEnvironment();
        auto error = [&] {
            auto *info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev));
            int32_t code = info ? info->code : 0;
            somExceptionFree(ev);
            return code;
        };
        Call(m, "_set_Enabled", Args(m, ev).Add(tk_boolean, uint8_t{0}));
        enabled_error = error();
        Call(m, "_set_Visible", Args(m, ev).Add(tk_boolean, uint8_t{0}));
        visible_error = error();
        Call<uint8_t>(m, "Close", Args(m, ev));
        SOM_DestroyLocalEnvironment(ev);
    });
    Show(m, 1);
    EXPECT_EQ(enabled_error, 13106);
    EXPECT_EQ(visible_error, 13111);
    EXPECT_EQ(Get<uint8_t>(m, "Enabled"), 1);
}

using HelpQueryFn = uint32_t (*)();

// The dialog's help: context 6 for -1, the frame's window; F1 in a control
// asks the control's context when the dialog names a help file, and falls
// through to the key events when it names none.
TEST_F(DialogWindowsTest, HelpOfTheDialogAndF1) {
    HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
    ASSERT_NE(help, nullptr);
    auto data = reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpLastData"));
    auto count = reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpRequestCount"));
    SOMObject *d = New("ZorvaDialog", "D17");
    SOMObject *gift = Control("ZorvaCheckBox", "Gift", d, 300, 2000);
    Listen(gift, KeyboardListener(), "addZorvaKeyboardListener");
    Set(gift, "HelpContextID", tk_long, 77);
    Show(d, 0);
    uint32_t before = count();
    Call<uint8_t>(d, "showHelp", A(d).Add(tk_ulong, 0u).Add(tk_long, -1).Add(tk_string, ""));
    EXPECT_EQ(count(), before + 2); // the file forced, then the context
    EXPECT_EQ(data(), 6u);
    before = count();
    SendMessageA(Window(gift), WM_KEYDOWN, VK_F1, 0);
    EXPECT_EQ(count(), before); // no help file: the key goes on
    EXPECT_EQ(g_heard, std::vector<std::string>{"Gift.KeyDown 112"});
    Set(d, "HelpFileName", tk_string, "orders.hlp");
    g_heard.clear();
    SendMessageA(Window(gift), WM_KEYDOWN, VK_F1, 0);
    EXPECT_GT(count(), before);
    EXPECT_EQ(data(), 77u);
    EXPECT_TRUE(g_heard.empty());
    FreeLibrary(help);
}

TEST_F(DialogWindowsTest, KeysReachTheScriptWithTheLibrarysCodes) {
    SOMObject *d = New("ZorvaDialog", "D12");
    SOMObject *gift = Control("ZorvaCheckBox", "Gift", d, 300, 2000);
    Listen(gift, KeyboardListener(), "addZorvaKeyboardListener");
    Show(d, 0);
    testkit::PumpUntilIdle();
    HWND w = Window(gift);
    // A release without a press raises nothing.
    SendMessageA(w, WM_KEYUP, VK_F2, 0);
    EXPECT_TRUE(g_heard.empty());
    const std::pair<UINT, int> keys[] = {{VK_F2, 113}, {VK_HOME, 36}, {VK_F1, 112}, {'A', 65}};
    for (auto [vk, code] : keys) {
        g_heard.clear();
        SendMessageA(w, WM_KEYDOWN, vk, 0);
        SendMessageA(w, WM_KEYUP, vk, 0);
        EXPECT_EQ(g_heard, (std::vector<std::string>{"Gift.KeyDown " + std::to_string(code),
                                                     "Gift.KeyUp " + std::to_string(code)}))
            << vk;
    }
    // Events off: nothing.
    g_heard.clear();
    Call(gift, "enableEvents", A(gift).Add(tk_boolean, uint8_t{0}));
    SendMessageA(w, WM_KEYDOWN, VK_F2, 0);
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(DialogWindowsTest, MousePointerTwoShowsTheExtensionsOwnPointer) {
    SOMObject *d = New("ZorvaDialog", "D13");
    Show(d, 0);
    testkit::PumpUntilIdle();
    auto *client = Call<IWindow *>(d, "clientWindow", A(d));
    HCURSOR arrow = LoadCursorA(HINSTANCE(), IDC_ARROW);
    HCURSOR own = LoadCursorA(LoadExtension().module, MAKEINTRESOURCEA(100));
    ASSERT_TRUE(own);
    const std::pair<int16_t, HCURSOR> cases[] = {
        {2, own}, {1, arrow}, {4, arrow}, {3, LoadCursorA(HINSTANCE(), IDC_CROSS)}};
    for (auto [value, shown] : cases) {
        EXPECT_EQ(Set(d, "MousePointer", tk_short, value), 0);
        SetCursor(HCURSOR());
        SendMessageA(client->handle(), WM_SETCURSOR, client->handle().Value(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), shown) << value;
    }
}

TEST_F(DialogWindowsTest, TheDesignGridFollowsItsSpacingAndColours) {
    SOMObject *d = New("ZorvaDialog", "D14");
    Call(d, "setMode", A(d).Add(tk_long, 2));
    Call(d, "setGrid", A(d).Add(tk_long, 10 * kPixel).Add(tk_long, 10 * kPixel));
    Show(d, 0);
    testkit::PumpUntilIdle();
    auto *client = Call<IWindow *>(d, "clientWindow", A(d));
    ASSERT_NE(client, nullptr);
    HWND c = client->handle();
    const int h = client->clientHeight();
    // The client's pixels (0x00RRGGBB) from a screenshot, kept as name.png.
    int width = 0, height = 0;
    std::vector<uint32_t> shot;
    auto take = [&](const char *name) {
        UpdateWindow(c);
        std::string png = testkit::TempDir() + "/" + name + ".png";
        ASSERT_TRUE(testkit::Screenshot(c, png));
        ASSERT_TRUE(testkit::ReadPng(png, &width, &height, &shot));
        ASSERT_EQ(height, h);
    };
    auto pixel = [&](int x, int y) { return shot[static_cast<size_t>(y * width + x)]; };
    Set(d, "ForeColor", tk_ulong, 0x000000FFu); // red
    Set(d, "BackColor", tk_ulong, 0x00FFFFFFu);
    testkit::PumpUntilIdle();
    take("grid_red");
    EXPECT_EQ(pixel(10, h - 2), 0xFF0000u); // a grid dot, counted from the bottom
    EXPECT_EQ(pixel(0, h - 12), 0xFF0000u);
    EXPECT_EQ(pixel(11, h - 2), 0xFFFFFFu);
    EXPECT_EQ(pixel(10, h - 1), 0xFFFFFFu);
    // A colour change rebuilds the picture.
    Set(d, "ForeColor", tk_ulong, 0x0000FF00u);
    testkit::PumpUntilIdle();
    take("grid_green");
    EXPECT_EQ(pixel(10, h - 2), 0x00FF00u);
    // Spacing 0: no grid.
    Call(d, "setGrid", A(d).Add(tk_long, 0).Add(tk_long, 10 * kPixel));
    testkit::PumpUntilIdle();
    take("grid_none");
    EXPECT_EQ(pixel(10, h - 2), 0xFFFFFFu);
}

// Focus moving between two controls of the dialog reaches both scripts'
// handlers (after the change, as the focus message posts them).
TEST_F(DialogWindowsTest, FocusEventsFollowTheFocusBetweenControls) {
    SOMObject *d = New("ZorvaDialog", "D18");
    SOMObject *a = Control("ZorvaCheckBox", "A", d, 300, 2000);
    SOMObject *b = Control("ZorvaCheckBox", "B", d, 300, 1400);
    Listen(a, FocusListener(), "addZorvaFocusListener");
    Listen(b, FocusListener(), "addZorvaFocusListener");
    Show(d, 0);
    testkit::PumpUntilIdle();
    ASSERT_EQ(GetFocus(), Window(a));
    g_heard.clear();
    Call(b, "SetFocus", A(b));
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"A.LostFocus", "B.GotFocus"}));
    // Events off: nothing.
    g_heard.clear();
    Call(a, "enableEvents", A(a).Add(tk_boolean, uint8_t{0}));
    Call(b, "enableEvents", A(b).Add(tk_boolean, uint8_t{0}));
    Call(a, "SetFocus", A(a));
    testkit::PumpUntilIdle();
    EXPECT_TRUE(g_heard.empty());
}

// The frame moved by the user: Moved with Left and Top as then read.
TEST_F(DialogWindowsTest, MovingTheFrameTellsTheListeners) {
    SOMObject *d = New("ZorvaDialog", "D19");
    Listen(d, MovedListener(), "addZorvaDialogListener");
    Show(d, 0);
    testkit::PumpUntilIdle();
    g_heard.clear();
    RECT rc{};
    GetWindowRect(Window(d), &rc);
    SetWindowPos(Window(d), HWND(), rc.left + 4, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    testkit::PumpUntilIdle();
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(g_heard.back(), "D19.Moved " + std::to_string(500 / kPixel * kPixel + 4 * kPixel) + " 500");
}

// In the editor the overlay over the frame turns presses into selections of
// the dialog.
TEST_F(DialogWindowsTest, TheEditOverlaySelectsTheDialog) {
    SOMObject *d = New("ZorvaDialog", "D20");
    Control("ZorvaCheckBox", "Gift", d, 300, 2000);
    Listen(d, BaseListener(), "addZorvaBaseListener");
    Call(d, "setMode", A(d).Add(tk_long, 2));
    Show(d, 0);
    testkit::PumpUntilIdle();
    auto *client = Call<IWindow *>(d, "clientWindow", A(d));
    g_heard.clear();
    testkit::Click(client->handle(), 30, 30);
    testkit::PumpUntilIdle();
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].rfind("D20.Select 1 0 450 ", 0), 0u) << g_heard[0];
}

int g_frames_made = 0;
LRESULT CALLBACK CountFrames(int code, WPARAM wParam, LPARAM lParam) {
    const auto *m = reinterpret_cast<const CWPSTRUCT *>(lParam);
    char cls[32] = {};
    if (code == HC_ACTION && m->message == WM_CREATE && GetClassNameA(m->hwnd, cls, sizeof cls) &&
        std::string(cls) == "ZVOCO30Frame")
        ++g_frames_made;
    return CallNextHookEx(HHOOK(), code, wParam, lParam);
}

// A record loaded into a shown dialog: the frame is made anew once, at the
// end of the load, with the loaded geometry.
TEST_F(DialogWindowsTest, LoadingIntoAShownDialogRedrawsItOnce) {
    SOMObject *d = New("ZorvaDialog", "D21");
    Control("ZorvaCommandButton", "OK", d, 300, 300);
    SOMObject *stream = somNewObject(ClassOf("ZorvaStream"));
    made_.insert(made_.begin(), stream);
    ASSERT_EQ(Call(d, "Save", A(d).Add(tk_objref, stream->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    Show(d, 0);
    Set(d, "Left", tk_long, 1500);
    Set(d, "Caption", tk_string, "Changed");
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &CountFrames, HINSTANCE(), GetCurrentThreadId());
    g_frames_made = 0;
    Call(stream, "Seek", A(stream).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
    EXPECT_EQ(Call(d, "Load", A(d).Add(tk_objref, stream->somHandle())), 1);
    testkit::PumpUntilIdle();
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(g_frames_made, 1);
    EXPECT_EQ(Get<int32_t>(d, "Left"), 500);
    RECT rc{};
    GetWindowRect(Window(d), &rc);
    EXPECT_EQ(rc.left, 500 / kPixel);
    EXPECT_TRUE(IsWindowVisible(Window(d)));
}

// A running dialog the user moved and sized is saved where it stands.
TEST_F(DialogWindowsTest, ARunningDialogIsSavedWithTheFramesGeometry) {
    SOMObject *d = New("ZorvaDialog", "D25");
    Show(d, 0);
    RECT rc{};
    GetWindowRect(Window(d), &rc);
    SetWindowPos(Window(d), HWND(), rc.left + 10, rc.top + 6, rc.right - rc.left + 20, rc.bottom - rc.top + 4,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SOMObject *stream = somNewObject(ClassOf("ZorvaStream"));
    made_.insert(made_.begin(), stream);
    ASSERT_EQ(Call(d, "Save", A(d).Add(tk_objref, stream->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    Call(stream, "Seek", A(stream).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
    SOMObject *again = New("ZorvaDialog", "D26");
    ASSERT_EQ(Call(again, "Load", A(again).Add(tk_objref, stream->somHandle())), 1);
    // The saved dialog's getters read the frame (Top counts up from the
    // bottom of the screen).
    EXPECT_EQ(Get<int32_t>(again, "Left"), (rc.left + 10) * kPixel);
    EXPECT_EQ(Get<int32_t>(again, "Width"), (rc.right - rc.left + 20) * kPixel);
    EXPECT_EQ(Get<int32_t>(again, "Height"), (rc.bottom - rc.top + 4) * kPixel);
    for (const char *p : {"Left", "Top", "Width", "Height"})
        EXPECT_EQ(Get<int32_t>(again, p), Get<int32_t>(d, p)) << p;
    EXPECT_NE(Get<int32_t>(again, "Top"), 500);
}

// In the editor the pointer the editor asks for shows over the dialog and
// its controls.
TEST_F(DialogWindowsTest, TheEditorsPointerShowsOverTheDialogAndItsControls) {
    SOMObject *d = New("ZorvaDialog", "D24");
    SOMObject *ok = Control("ZorvaCommandButton", "OK", d, 300, 300);
    Call(d, "setMode", A(d).Add(tk_long, 2));
    Show(d, 0);
    testkit::PumpUntilIdle();
    Call(d, "setEditPointer", A(d).Add(tk_octet, uint8_t{3}));
    HCURSOR cross = LoadCursorA(HINSTANCE(), IDC_CROSS);
    auto *client = Call<IWindow *>(d, "clientWindow", A(d));
    for (HWND w : {Window(ok), client->handle()}) {
        SetCursor(HCURSOR());
        SendMessageA(w, WM_SETCURSOR, w.Value(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), cross);
    }
}

// The editor hands a press to the dialog: in edit mode it selects the
// dialog at that place.
TEST_F(DialogWindowsTest, APressHandedToTheDialogSelectsIt) {
    SOMObject *d = New("ZorvaDialog", "D25");
    Listen(d, BaseListener(), "addZorvaBaseListener");
    Call(d, "setMode", A(d).Add(tk_long, 2));
    Show(d, 0);
    testkit::PumpUntilIdle();
    auto *client = Call<IWindow *>(d, "clientWindow", A(d));
    g_heard.clear();
    const int y = client->clientHeight() - 1 - 10; // 10 pixels up from the bottom edge
    IEvent press{nullptr, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(20, y), 0};
    Call(d, "mouseClicked", A(d).Add(tk_pointer, &press));
    EXPECT_EQ(g_heard, std::vector<std::string>{"D25.Select 2 1 300 150"});
}

// In the editor the frame stands where the editor puts it; the size it
// then has becomes Width and Height. ZOrder 1 puts it behind.
TEST_F(DialogWindowsTest, TheEditorPlacesTheFrameAndZOrderMovesIt) {
    SOMObject *d = New("ZorvaDialog", "D26");
    SOMObject *other = New("ZorvaDialog", "D27");
    Call(d, "setMode", A(d).Add(tk_long, 2));
    Show(d, 0);
    Show(other, 0);
    Call(
        d, "setFramePosition",
        A(d).Add(tk_long, 60 * kPixel).Add(tk_long, 40 * kPixel).Add(tk_long, 200 * kPixel).Add(tk_long, 150 * kPixel));
    RECT rc{};
    GetWindowRect(Window(d), &rc);
    EXPECT_EQ(rc.left, 60);
    EXPECT_EQ(rc.bottom, GetSystemMetrics(SM_CYSCREEN) - 40); // y up from the screen's bottom
    EXPECT_EQ(Get<int32_t>(d, "Width"), 200 * kPixel);
    EXPECT_EQ(Get<int32_t>(d, "Height"), 150 * kPixel);
    EXPECT_EQ(Get<int32_t>(d, "Left"), 500); // edit mode: the frame position is its own
    Call(d, "setFramePosition", A(d).Add(tk_long, 0).Add(tk_long, 0).Add(tk_long, -1).Add(tk_long, -1));
    GetWindowRect(Window(d), &rc);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.right, 200);
    auto above = [](HWND a, HWND b) {
        for (HWND w = GetWindow(a, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
            if (w == b)
                return true;
        return false;
    };
    Call(d, "ZOrder", A(d).Add(tk_short, int16_t{0}));
    EXPECT_TRUE(above(Window(d), Window(other)));
    Call(d, "ZOrder", A(d).Add(tk_short, int16_t{1}));
    EXPECT_TRUE(above(Window(other), Window(d)));
}

// BorderStyle 1 outlines a control's window after its own paint.
TEST_F(DialogWindowsTest, ABorderOutlinesTheControl) {
    SOMObject *d = New("ZorvaDialog", "D28");
    SOMObject *gift = Control("ZorvaCheckBox", "Gift", d, 300, 2000);
    Set(d, "BackColor", tk_ulong, 0x00FFFFFFu);
    Set(gift, "BackColor", tk_ulong, 0x00FFFFFFu);
    Show(d, 0);
    testkit::PumpUntilIdle();
    auto corners = [&](const char *name) {
        UpdateWindow(Window(gift));
        std::string png = testkit::TempDir() + "/" + name + ".png";
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        EXPECT_TRUE(testkit::Screenshot(Window(gift), png));
        EXPECT_TRUE(testkit::ReadPng(png, &w, &h, &px));
        return px.empty() ? std::vector<uint32_t>{} : std::vector<uint32_t>{px[0], px.back()};
    };
    EXPECT_EQ(corners("plain"), (std::vector<uint32_t>{0xFFFFFFu, 0xFFFFFFu}));
    EXPECT_EQ(Set(gift, "BorderStyle", tk_short, int16_t{1}), 0);
    testkit::PumpUntilIdle();
    const uint32_t frame = GetSysColor(COLOR_WINDOWFRAME);
    const uint32_t rgb = (GetRValue(frame) << 16) | (GetGValue(frame) << 8) | GetBValue(frame);
    EXPECT_EQ(corners("outlined"), (std::vector<uint32_t>{rgb, rgb}));
}

// A dialog the editor owns makes no window: its listeners hear Show.
TEST_F(DialogWindowsTest, AnEditorOwnedDialogTellsItsListenersToShow) {
    SOMObject *d = New("ZorvaDialog", "D23");
    Listen(d, DialogListener(), "addZorvaDialogListener");
    Call(d, "setDialogEditorOwner", A(d).Add(tk_boolean, uint8_t{1}));
    uint8_t answer = 0;
    EXPECT_EQ(Show(d, 1, &answer), 0);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Show(d, 0, &answer), 0);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"D23.Show modal", "D23.Show modeless"}));
    EXPECT_FALSE(Window(d));
}

// A shown button's window follows the control's setters; another window's
// handle leaves it in place.
TEST_F(DialogWindowsTest, AButtonsWindowFollowsItsSetters) {
    SOMObject *d = New("ZorvaDialog", "D22");
    SOMObject *ok = Control("ZorvaCommandButton", "OK", d, 300, 300);
    Show(d, 0);
    HWND w = Window(ok);
    Call(ok, "Move", A(ok).Add(tk_long, 600).Add(tk_long, 300).Add(tk_long, 3000).Add(tk_long, 450));
    RECT rc{};
    GetClientRect(w, &rc);
    EXPECT_EQ(rc.right, 3000 / kPixel);
    EXPECT_EQ(rc.bottom, 450 / kPixel);
    Set(ok, "Enabled", tk_boolean, uint8_t{0});
    EXPECT_FALSE(IsWindowEnabled(w));
    Set(ok, "Visible", tk_boolean, uint8_t{0});
    EXPECT_FALSE(IsWindowVisible(w));
    Call(ok, "viewDestroyed", A(ok).Add(tk_ulong, Window(d).Value()));
    EXPECT_EQ(Window(ok), w);
    EXPECT_TRUE(IsWindow(w));
}

TEST_F(DialogWindowsTest, ALabelsCaptionMnemonicAndColourReachItsWindow) {
    SOMObject *d = New("ZorvaDialog", "D40");
    SOMObject *label = Control("ZorvaLabel", "Town", d, 300, 2400);
    SOMObject *gift = Control("ZorvaCheckBox", "Gift", d, 300, 1800);
    SOMObject *ok = Control("ZorvaCommandButton", "OK", d, 300, 300);
    Show(d, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Window(label));
    auto shown = [&] {
        char text[64] = {};
        GetWindowTextA(Window(label), text, sizeof text);
        return std::string(text);
    };
    // The window system's "~" is the platform's "&"; a literal "&" doubles.
    struct CaptionCase {
        int16_t mnemonic;
        const char *caption, *window;
    };
    for (CaptionCase k :
         {CaptionCase{1, "&Name", "&Name"}, CaptionCase{1, "_File", "&File"}, CaptionCase{1, "A&B&C", "A&B&&C"},
          CaptionCase{0, "&Name", "&&Name"}, CaptionCase{0, "_File", "_File"}}) {
        Set(label, "UseMnemonic", tk_short, k.mnemonic);
        Set(label, "Caption", tk_string, k.caption);
        EXPECT_EQ(shown(), k.window) << k.caption << " " << k.mnemonic;
    }
    // The mnemonic moves the focus to the next control in tab order.
    struct MnemonicCase {
        int16_t mnemonic;
        const char *caption;
        char typed;
        LRESULT result;
    };
    for (MnemonicCase k :
         {MnemonicCase{1, "&Name", 'n', 1}, MnemonicCase{1, "Name&", 'e', 0}, MnemonicCase{1, "_Size", 's', 1},
          MnemonicCase{1, "A&B_C", 'b', 1}, MnemonicCase{1, "A&B_C", 'c', 0}, MnemonicCase{0, "&Name", 'n', 0}}) {
        Set(label, "UseMnemonic", tk_short, k.mnemonic);
        Set(label, "Caption", tk_string, k.caption);
        Call(ok, "SetFocus", A(ok));
        testkit::PumpUntilIdle();
        EXPECT_EQ(SendMessageA(Window(label), IWM_MNEMONIC_MATCH, static_cast<WPARAM>(k.typed), 0), k.result)
            << k.caption << " " << k.typed;
        testkit::PumpUntilIdle();
        EXPECT_EQ(GetFocus(), k.result ? Window(gift) : Window(ok)) << k.caption << " " << k.typed;
    }
    // BackColor 255: a red label.
    EXPECT_EQ(Set(label, "BackColor", tk_ulong, 0x000000FFu), 0);
    testkit::PumpUntilIdle();
    UpdateWindow(Window(label));
    std::string png = testkit::TempDir() + "/red_label.png";
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(testkit::Screenshot(Window(label), png));
    ASSERT_TRUE(testkit::ReadPng(png, &w, &h, &px));
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px.back(), 0xFF0000u);
}

TEST_F(DialogWindowsTest, ALabelFitsItsTextAndKeepsItsAlignmentWhileWrapped) {
    SOMObject *d = New("ZorvaDialog", "D41");
    SOMObject *label = New("ZorvaLabel", "Note", d);
    // 40 pixels high, wide enough for the text on one line.
    Call(label, "Move", A(label).Add(tk_long, 300).Add(tk_long, 300).Add(tk_long, 3000).Add(tk_long, 40 * kPixel));
    Set(label, "Caption", tk_string, "Some words to fit");
    Show(d, 0);
    testkit::PumpUntilIdle();
    HWND window = Window(label);
    ASSERT_TRUE(window);
    auto *text = static_cast<IStaticText *>(IWindow::windowWithHandle(window));
    ASSERT_NE(text, nullptr);
    const ISize need = text->textSize();
    ASSERT_GT(need.height, 0);
    ASSERT_GT(need.width, 0);
    const int32_t lines = std::max(1, 40 / need.height);
    // Setting the value it holds does not fit the window.
    EXPECT_EQ(Set(label, "AutoSize", tk_short, int16_t{0}), 0);
    RECT r{};
    GetClientRect(window, &r);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_EQ(Set(label, "AutoSize", tk_short, int16_t{1}), 0);
    GetClientRect(window, &r);
    EXPECT_EQ(r.bottom, need.height);
    EXPECT_EQ(r.right, need.width / lines);
    // Wrapped: the alignment is only stored.
    const LONG wrapped = GetWindowLongA(window, GWL_STYLE) & SS_TYPEMASK;
    EXPECT_EQ(wrapped, SS_LEFT);
    EXPECT_EQ(Set(label, "alignment", tk_short, int16_t{1}), 0);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & SS_TYPEMASK, SS_LEFT);
    EXPECT_EQ(Get<int16_t>(label, "alignment"), 1);
    // Unwrapped (a new window): right, then centred at once.
    Set(label, "WordWrap", tk_short, int16_t{0});
    window = Window(label);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & SS_TYPEMASK, SS_RIGHT);
    EXPECT_EQ(Set(label, "alignment", tk_short, int16_t{2}), 0);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
}

// The entry the user picked is the one whose item data a script reads and
// writes, also before the script has read ListIndex.
TEST_F(DialogWindowsTest, ItemDataSelectedFollowsTheUsersPick) {
    struct AnyValue { // item data as scripts hand it over
        TypeCode type;
        void *value;
    };
    SOMObject *d = New("ZorvaDialog", "D44");
    SOMObject *list = New("ZorvaListBox", "Colours", d);
    Call(list, "Move", A(list).Add(tk_long, 300).Add(tk_long, 300).Add(tk_long, 2000).Add(tk_long, 1500));
    int32_t data[] = {10, 20, 30};
    const char *texts[] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        AnyValue v{&TC_long_rec, &data[i]};
        Call<int16_t>(list, "AddItem", A(list).Add(tk_string, texts[i]).Add(tk_short, int16_t{-1}).Add(tk_pointer, &v));
    }
    Show(d, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Window(list));
    const int height = static_cast<int>(SendMessageA(Window(list), LB_GETITEMHEIGHT, 0, 0));
    auto click_item = [&](int index) {
        testkit::Click(Window(list), 10, index * height + height / 2);
        testkit::PumpUntilIdle();
    };
    click_item(1);
    EXPECT_EQ(Get<int32_t>(list, "ItemDataSelected"), 20);
    click_item(2);
    int32_t changed = 99;
    AnyValue v{&TC_long_rec, &changed};
    Call(list, "_set_ItemDataSelected", A(list).Add(tk_pointer, &v));
    EXPECT_EQ(Raised(), 0);
    Set(list, "ListIndex", tk_short, int16_t{1});
    EXPECT_EQ(Get<int32_t>(list, "ItemDataSelected"), 20);
    Set(list, "ListIndex", tk_short, int16_t{2});
    EXPECT_EQ(Get<int32_t>(list, "ItemDataSelected"), 99);
}

TEST_F(DialogWindowsTest, AListBoxShowsItsItemsAndReportsThePick) {
    SOMObject *d = New("ZorvaDialog", "D42");
    SOMObject *list = New("ZorvaListBox", "Colours", d);
    Call(list, "Move", A(list).Add(tk_long, 300).Add(tk_long, 300).Add(tk_long, 2000).Add(tk_long, 1500));
    Listen(list, PickListener(), "addZorvaListboxListener");
    auto texts = [&] {
        std::vector<std::string> out;
        const LRESULT n = SendMessageA(Window(list), LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[64] = {};
            SendMessageA(Window(list), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    };
    auto click_item = [&](int index) {
        const int height = static_cast<int>(SendMessageA(Window(list), LB_GETITEMHEIGHT, 0, 0));
        testkit::Click(Window(list), 10, index * height + height / 2);
        testkit::PumpUntilIdle();
    };
    // In design mode an empty list shows its name and a click fires nothing.
    Call(d, "setMode", A(d).Add(tk_long, 2));
    Show(d, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Window(list));
    EXPECT_EQ(texts(), std::vector<std::string>{"Colours"});
    click_item(0);
    EXPECT_TRUE(g_heard.empty());
    // Leaving design mode refills the window from the items.
    Call<int16_t>(list, "AddItem", A(list).Add(tk_string, "Grey").Add(tk_short, int16_t{-1}).Add(tk_pointer, nullptr));
    Call(d, "setMode", A(d).Add(tk_long, 1));
    EXPECT_EQ(texts(), std::vector<std::string>{"Grey"});
    EXPECT_EQ(Get<int16_t>(list, "NewIndex"), -1);
    Call(d, "setMode", A(d).Add(tk_long, 2));
    EXPECT_EQ(texts(), std::vector<std::string>{"Grey"}); // with items: the items

    // Run mode: the items; a click picks and a script's selection does not.
    SOMObject *d2 = New("ZorvaDialog", "D43");
    list = New("ZorvaListBox", "Colours", d2);
    Call(list, "Move", A(list).Add(tk_long, 300).Add(tk_long, 300).Add(tk_long, 2000).Add(tk_long, 1500));
    Listen(list, PickListener(), "addZorvaListboxListener");
    Show(d2, 0);
    testkit::PumpUntilIdle();
    for (const char *t : {"Red", "Green", "Blue"})
        Call<int16_t>(list, "AddItem", A(list).Add(tk_string, t).Add(tk_short, int16_t{-1}).Add(tk_pointer, nullptr));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Red", "Green", "Blue"}));
    Set(list, "ListIndex", tk_short, int16_t{2});
    EXPECT_TRUE(g_heard.empty());
    EXPECT_EQ(SendMessageA(Window(list), LB_GETCURSEL, 0, 0), 2);
    click_item(1);
    EXPECT_EQ(g_heard, std::vector<std::string>{"Colours.Pick 1"});
    EXPECT_STREQ(Get<const char *>(list, "Text"), "Green");
    EXPECT_EQ(Get<int16_t>(list, "ListIndex"), 1);
    // A handler that refills its own list.
    g_refill_on_pick = list;
    click_item(2);
    g_refill_on_pick = nullptr;
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(g_heard.back(), "Colours.Pick 2");
    EXPECT_EQ(texts(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(Get<int16_t>(list, "ListCount"), 2);
    EXPECT_EQ(Get<int16_t>(list, "NewIndex"), 1);
    // Removing and renaming reach the window.
    Call(list, "SetItemText", A(list).Add(tk_short, int16_t{0}).Add(tk_string, "First"));
    Call(list, "RemoveItem", A(list).Add(tk_short, int16_t{1}));
    EXPECT_EQ(texts(), std::vector<std::string>{"First"});
}

} // namespace
} // namespace controls_test
