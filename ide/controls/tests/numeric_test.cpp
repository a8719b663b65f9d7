// Progress bars and spin buttons: their range rules and records, the span a
// progress bar draws, its pixels by mode, and the spin arrows' events with
// their repeat (a virtual clock; 96 dpi: one pixel is 15 twips).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/controls/zc_numeric.h"
#include "outside/zvoco30/iwindow.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/user.h"

#include "ide/controls/tests/controls_fixture.h"

namespace controls_test {
namespace numeric_test {

std::vector<std::string> g_heard;

void OnUpA(SOMObject *, Environment *, SomArgReader &, void *) { g_heard.push_back("A up"); }
void OnUpB(SOMObject *, Environment *, SomArgReader &, void *) { g_heard.push_back("B up"); }
void OnDown(SOMObject *, Environment *, SomArgReader &, void *) { g_heard.push_back("down"); }

SOMObject *g_slider = nullptr;
SOMObject *g_leaving = nullptr;
void OnChangeLeaving(SOMObject *self, Environment *ev, SomArgReader &, void *) {
    g_heard.push_back("leaving");
    Args a(g_slider, ev);
    a.Add(tk_objref, self->somHandle());
    Call<uint8_t>(g_slider, "removeZorvaSliderListener", a);
}
void OnChangeStaying(SOMObject *, Environment *, SomArgReader &, void *) { g_heard.push_back("staying"); }

SOMClass *SliderListener(const char *name, somMethodThunk change) {
    SomClassSpec spec{name, 1, 0, {ClassOf("ZorvaSliderListener")}, nullptr, nullptr, nullptr};
    SOMClass *c = somBuildClass(spec);
    c->AddMethod("Change", change, TC_void_rec, {});
    return c;
}

SOMClass *SpinListener(const char *name, somMethodThunk up) {
    SomClassSpec spec{name, 1, 0, {ClassOf("ZorvaSpinListener")}, nullptr, nullptr, nullptr};
    SOMClass *c = somBuildClass(spec);
    c->AddMethod("SpinUp", up, TC_void_rec, {});
    c->AddMethod("SpinDown", &OnDown, TC_void_rec, {});
    return c;
}

class NumericTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadExtension();
        ev_ = SOM_CreateLocalEnvironment();
        g_heard.clear();
    }
    void TearDown() override {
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
    int32_t Raised() { return TakeScriptError(ev_); }
    template <typename T> T Get(SOMObject *o, const char *property) {
        return Call<T>(o, (std::string("_get_") + property).c_str(), A(o));
    }
    template <typename T> int32_t Set(SOMObject *o, const char *property, TCKind kind, T v) {
        Call(o, (std::string("_set_") + property).c_str(), A(o).Add(kind, v));
        return Raised();
    }
    int32_t SetShort(SOMObject *o, const char *property, int v) {
        return Set(o, property, tk_short, static_cast<int16_t>(v));
    }
    void Listen(SOMObject *o, SOMClass *cls) {
        SOMObject *l = somNewObject(cls);
        made_.push_back(l);
        EXPECT_TRUE(Call<uint8_t>(o, "addZorvaSpinListener", A(o).Add(tk_objref, l->somHandle())));
    }
    // A control of the class on a dialog (edit mode when design), placed
    // at 15 pixels from the left and bottom, width by height pixels.
    SOMObject *Placed(const char *cls, int32_t width, int32_t height, bool design = false,
                      const char *dialog_name = "D1") {
        dialog_ = New("ZorvaDialog", dialog_name);
        if (design)
            Call(dialog_, "setMode", A(dialog_).Add(tk_long, 2));
        SOMObject *c = New(cls, "C", dialog_);
        Call(c, "Move", A(c).Add(tk_long, 225).Add(tk_long, 225).Add(tk_long, width * 15).Add(tk_long, height * 15));
        return c;
    }
    void Show() {
        Call<uint8_t>(dialog_, "Show", A(dialog_).Add(tk_short, int16_t{0}));
        testkit::PumpUntilIdle();
    }
    HWND Window(SOMObject *o) { return HWND::FromValue(Get<uint32_t>(o, "hWnd")); }
    // The x of the bar's pixels on the middle row of the window.
    std::vector<int> BarPixels(HWND w) {
        RECT r{};
        GetClientRect(w, &r);
        HDC dc = GetDC(w);
        std::vector<int> xs;
        for (int x = 0; x < r.right; ++x)
            if (GetPixel(dc, x, r.bottom / 2) == zorva::kNumericBarColor)
                xs.push_back(x);
        ReleaseDC(w, dc);
        return xs;
    }
    Environment *ev_ = nullptr;
    SOMObject *dialog_ = nullptr;
    std::vector<SOMObject *> made_;
};

TEST_F(NumericTest, AProgressBarKeepsItsValueInsideItsRange) {
    SOMObject *bar = New("ZorvaProgressBar", "Bar");
    struct Case {
        const char *property;
        int value, error;
    };
    const Case cases[] = {{"Value", 0, 504}, {"Value", 1, 0},   {"Value", 100, 0}, {"Value", 101, 504},
                          {"Min", -1, 502},  {"Min", 101, 502}, {"Max", 0, 502},   {"Min", 0, 0},
                          {"Value", 0, 0},   {"Max", 50, 0},    {"Value", 51, 504}};
    for (const Case &k : cases)
        EXPECT_EQ(SetShort(bar, k.property, k.value), k.error) << k.property << " " << k.value;
    EXPECT_EQ(Get<int16_t>(bar, "Min"), 0);
    EXPECT_EQ(Get<int16_t>(bar, "Max"), 50);
    EXPECT_FALSE(Call<uint8_t>(bar, "isInput", A(bar)));

    // The record keeps Min and Max; Value comes back 0.
    SetShort(bar, "Min", 7);
    SetShort(bar, "Value", 20);
    SOMObject *s = New("ZorvaStream");
    ASSERT_EQ(Call(bar, "Save", A(bar).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
    SOMObject *again = New("ZorvaProgressBar");
    SetShort(again, "Value", 30);
    ASSERT_EQ(Call(again, "Load", A(again).Add(tk_objref, s->somHandle())), 1);
    EXPECT_EQ(Get<int16_t>(again, "Min"), 7);
    EXPECT_EQ(Get<int16_t>(again, "Max"), 50);
    EXPECT_EQ(Get<int16_t>(again, "Value"), 0);
}

TEST_F(NumericTest, TheBarDrawsOnlyTheSpanThatChanged) {
    struct Case {
        int16_t min, max, value, last;
        int32_t width, from, to;
        bool fill;
    };
    const Case cases[] = {
        {0, 100, 50, -1, 100, 0, 50, true},   // first drawing
        {5, 5, 5, -1, 100, 0, 100, true},     // Min = Max: full at the value
        {5, 5, 4, -1, 100, 0, 0, true},       // and empty below it
        {0, 100, 60, 30, 100, 30, 60, true},  // raised: only the new part
        {0, 100, 10, 60, 100, 10, 60, false}, // lowered: the rest is erased
        {0, 100, 250, -1, 100, 0, 100, true}, // clamped to the range
    };
    for (const Case &k : cases) {
        const zorva::ProgressSpan s = zorva::ProgressSpanFor(k.min, k.max, k.value, k.last, k.width);
        EXPECT_EQ(s.from, k.from) << k.value << " after " << k.last;
        EXPECT_EQ(s.to, k.to) << k.value << " after " << k.last;
        EXPECT_EQ(s.fill, k.fill) << k.value << " after " << k.last;
    }
}

// 0-100 at 50 on a window 104 pixels wide: the bar area is 100 pixels
// from x 2, and the bar ends before x 52; in design all blocks show.
TEST_F(NumericTest, TheBarFillsItsShareOfTheWindowAndShowsFullInDesign) {
    SOMObject *bar = Placed("ZorvaProgressBar", 104, 20);
    SetShort(bar, "Min", 0);
    SetShort(bar, "Value", 50);
    Show();
    std::vector<int> xs = BarPixels(Window(bar));
    ASSERT_FALSE(xs.empty());
    EXPECT_GE(xs.front(), 2);
    EXPECT_LT(xs.back(), 52);
    EXPECT_GE(xs.back(), 45);
    SetShort(bar, "Value", 80);
    xs = BarPixels(Window(bar));
    EXPECT_LT(xs.back(), 82);
    EXPECT_GE(xs.back(), 75);
    SetShort(bar, "Value", 10);
    xs = BarPixels(Window(bar));
    EXPECT_LT(xs.back(), 12);

    SOMObject *design = Placed("ZorvaProgressBar", 104, 20, true, "D2");
    Show();
    xs = BarPixels(Window(design));
    ASSERT_FALSE(xs.empty());
    EXPECT_GE(xs.back(), 95);
}

TEST_F(NumericTest, SpinButtonPropertiesAndRecord) {
    SOMObject *spin = New("ZorvaSpinButton", "Count");
    EXPECT_EQ(SetShort(spin, "Delay", 0), 0);
    EXPECT_EQ(SetShort(spin, "Delay", -1), 502);
    EXPECT_EQ(Get<int16_t>(spin, "Delay"), 0);
    EXPECT_EQ(SetShort(spin, "SpinOrientation", 2), 502);
    EXPECT_EQ(SetShort(spin, "SpinOrientation", 1), 0);
    EXPECT_EQ(SetShort(spin, "SpinOrientation", 0), 0);
    SetShort(spin, "Delay", 100);
    SOMObject *s = New("ZorvaStream");
    ASSERT_EQ(Call(spin, "Save", A(spin).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
    SOMObject *again = New("ZorvaSpinButton");
    ASSERT_EQ(Call(again, "Load", A(again).Add(tk_objref, s->somHandle())), 1);
    EXPECT_EQ(Get<int16_t>(again, "Delay"), 100);
    EXPECT_EQ(Get<int16_t>(again, "SpinOrientation"), 0);
}

// A click is one SpinUp to every listener in order; an arrow held for a
// second with a delay of 250 repeats four times and once more at release;
// with events off nothing fires.
TEST_F(NumericTest, SpinArrowsFireOncePerClickAndRepeatWhileHeld) {
    testkit::VirtualClock clock;
    SOMObject *spin = Placed("ZorvaSpinButton", 20, 40);
    Listen(spin, SpinListener("TestSpinListenerA", &OnUpA));
    Listen(spin, SpinListener("TestSpinListenerB", &OnUpB));
    Show();
    HWND w = Window(spin);
    ASSERT_TRUE(w);
    // The up arrow is the upper half.
    POINT up{10, 10}, down{10, 30};
    ClientToScreen(w, &up);
    ClientToScreen(w, &down);
    testkit::MouseDown(up.x, up.y);
    testkit::PumpUntilIdle();
    testkit::MouseUp(up.x, up.y);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"A up", "B up"}));

    g_heard.clear();
    testkit::MouseDown(down.x, down.y);
    testkit::PumpUntilIdle();
    testkit::AdvanceAndPump(clock, 1000);
    testkit::MouseUp(down.x, down.y);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard.size(), 2u * 5u); // two listeners, four repeats and the release
    EXPECT_EQ(g_heard.front(), "down");

    g_heard.clear();
    Call(spin, "enableEvents", A(spin).Add(tk_boolean, uint8_t{0}));
    testkit::MouseDown(up.x, up.y);
    testkit::PumpUntilIdle();
    testkit::AdvanceAndPump(clock, 600);
    testkit::MouseUp(up.x, up.y);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(NumericTest, SliderRulesTicksAndRecord) {
    SOMObject *slider = New("ZorvaSlider", "Level");
    EXPECT_EQ(Call<int16_t>(slider, "GetNumTicks", A(slider)), 11);
    SetShort(slider, "TickFrequency", 3);
    EXPECT_EQ(Call<int16_t>(slider, "GetNumTicks", A(slider)), 5);
    SetShort(slider, "TickFrequency", 0);
    EXPECT_EQ(Call<int16_t>(slider, "GetNumTicks", A(slider)), 2);
    struct Case {
        const char *property;
        int value, error;
    };
    const Case cases[] = {{"Value", 11, 504},       {"Value", -1, 504},       {"Min", 11, 502},
                          {"Max", -1, 502},         {"Orientation", 2, 504},  {"TickStyle", 4, 504},
                          {"LargeChange", -1, 502}, {"SmallChange", -1, 502}, {"SelLength", -1, 502},
                          {"SelStart", 11, 502},    {"Value", 10, 0}};
    for (const Case &k : cases)
        EXPECT_EQ(SetShort(slider, k.property, k.value), k.error) << k.property << " " << k.value;
    SetShort(slider, "SelStart", 2);
    SetShort(slider, "SelLength", 3);
    Call(slider, "ClearSel", A(slider));
    EXPECT_EQ(Get<int16_t>(slider, "SelStart"), 0);
    EXPECT_EQ(Get<int16_t>(slider, "SelLength"), 0);

    const int values[] = {20, 2, 1, 9, 1, 2, 3, 0, 4, 5};
    const char *names[] = {"LargeChange", "SmallChange",   "Min",   "Max",      "Orientation",
                           "TickStyle",   "TickFrequency", nullptr, "SelStart", "SelLength"};
    for (size_t i = 0; i < std::size(names); ++i)
        if (names[i])
            EXPECT_EQ(SetShort(slider, names[i], values[i]), 0) << names[i];
    Set(slider, "SelectRange", tk_boolean, uint8_t{1});
    SOMObject *s = New("ZorvaStream");
    ASSERT_EQ(Call(slider, "Save", A(slider).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
    SOMObject *again = New("ZorvaSlider");
    ASSERT_EQ(Call(again, "Load", A(again).Add(tk_objref, s->somHandle())), 1);
    for (size_t i = 0; i < std::size(names); ++i)
        if (names[i])
            EXPECT_EQ(Get<int16_t>(again, names[i]), values[i]) << names[i];
    EXPECT_TRUE(Get<uint8_t>(again, "SelectRange"));
    EXPECT_EQ(Get<int16_t>(again, "Value"), 0);
}

// A listener that removes itself during Change hears this pass and goes
// after it.
TEST_F(NumericTest, ASliderListenerRemovedDuringChangeGoesAfterThePass) {
    SOMObject *slider = New("ZorvaSlider", "Level");
    g_slider = slider;
    SOMObject *leaving = somNewObject(SliderListener("TestSliderLeaving", &OnChangeLeaving));
    SOMObject *staying = somNewObject(SliderListener("TestSliderStaying", &OnChangeStaying));
    made_.push_back(leaving);
    made_.push_back(staying);
    for (SOMObject *l : {leaving, staying})
        EXPECT_TRUE(Call<uint8_t>(slider, "addZorvaSliderListener", A(slider).Add(tk_objref, l->somHandle())));
    Call(slider, "scroll", A(slider));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"leaving", "staying"}));
    g_heard.clear();
    Call(slider, "scroll", A(slider));
    EXPECT_EQ(g_heard, std::vector<std::string>{"staying"});
}

// 0-10 on a track of 101 positions: 3 is pixel 30, an arm at 35 reads 4;
// 200 increments on 120 pixels halve to 50 (a tick every 10 to every 2);
// a new window keeps the value.
TEST_F(NumericTest, SliderValuesAndPixels) {
    SOMObject *slider = Placed("ZorvaSlider", 113, 30);
    Show();
    auto *w = dynamic_cast<ISlider *>(IWindow::windowWithHandle(Window(slider)));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->trackLength(), 101);
    EXPECT_EQ(SetShort(slider, "Value", 3), 0);
    EXPECT_EQ(w->armPosition(), 30);
    w->moveArmTo(35);
    EXPECT_EQ(Get<int16_t>(slider, "Value"), 4);
    w->moveArmTo(100);
    EXPECT_EQ(Get<int16_t>(slider, "Value"), 10);
    // A new Min makes the window again; the arm stays at the value.
    SetShort(slider, "Value", 7);
    SetShort(slider, "Min", 1);
    EXPECT_EQ(Get<int16_t>(slider, "Value"), 7);
    // The keys move the arm by SmallChange and LargeChange.
    SetShort(slider, "LargeChange", 3);
    SetFocus(Window(slider));
    testkit::KeyPress(VK_RIGHT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Get<int16_t>(slider, "Value"), 8);
    testkit::KeyPress(VK_PRIOR);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Get<int16_t>(slider, "Value"), 5);

    SOMObject *wide = Placed("ZorvaSlider", 132, 30, false, "D2");
    SetShort(wide, "Max", 199);
    SetShort(wide, "TickFrequency", 10);
    Show();
    auto *ws = dynamic_cast<ISlider *>(IWindow::windowWithHandle(Window(wide)));
    ASSERT_NE(ws, nullptr);
    ASSERT_EQ(ws->trackLength(), 120);
    EXPECT_EQ(ws->scale(), 50);
    EXPECT_GT(ws->tickLength(0), 0);
    EXPECT_GT(ws->tickLength(2), 0); // every second increment
    EXPECT_EQ(ws->tickLength(1), 0);
    // Style 3: no tick shows.
    SetShort(wide, "TickStyle", 3);
    ws = dynamic_cast<ISlider *>(IWindow::windowWithHandle(Window(wide)));
    ASSERT_NE(ws, nullptr);
    for (int32_t i = 0; i <= ws->scale(); ++i)
        EXPECT_EQ(ws->tickLength(i), 0) << i;
}

} // namespace numeric_test
} // namespace controls_test

namespace controls_test {
namespace frame_test {

class FrameTest : public numeric_test::NumericTest {};

// A frame is a group and no input; ClipControls travels in its record; the
// arrow keys move the focus among the option buttons set into it.
TEST_F(FrameTest, AFrameGroupsItsOptionButtons) {
    SOMObject *d = New("ZorvaDialog", "D1");
    SOMObject *frame = New("ZorvaFrame", "Ways", d);
    EXPECT_TRUE(Call<uint8_t>(frame, "isGroup", A(frame)));
    EXPECT_FALSE(Call<uint8_t>(frame, "isInput", A(frame)));
    EXPECT_EQ(Get<int16_t>(frame, "ClipControls"), 1);
    SetShort(frame, "ClipControls", 0);
    SOMObject *s = New("ZorvaStream");
    ASSERT_EQ(Call(frame, "Save", A(frame).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
    SOMObject *again = New("ZorvaFrame");
    ASSERT_EQ(Call(again, "Load", A(again).Add(tk_objref, s->somHandle())), 1);
    EXPECT_EQ(Get<int16_t>(again, "ClipControls"), 0);

    Set(frame, "Caption", tk_string, "Ways");
    Call(frame, "Move", A(frame).Add(tk_long, 150).Add(tk_long, 150).Add(tk_long, 3000).Add(tk_long, 1800));
    SOMObject *post = New("ZorvaOptionButton", "Post", d);
    SOMObject *courier = New("ZorvaOptionButton", "Courier", d);
    Call(post, "Move", A(post).Add(tk_long, 300).Add(tk_long, 1200).Add(tk_long, 2400).Add(tk_long, 360));
    Call(courier, "Move", A(courier).Add(tk_long, 300).Add(tk_long, 600).Add(tk_long, 2400).Add(tk_long, 360));
    for (SOMObject *o : {post, courier})
        Call(o, "setGroup", A(o).Add(tk_objref, frame->somHandle()));
    SetShort(post, "Value", 1);
    Call<uint8_t>(d, "Show", A(d).Add(tk_short, int16_t{0}));
    testkit::PumpUntilIdle();
    HWND box = HWND::FromValue(Get<uint32_t>(frame, "hWnd"));
    ASSERT_TRUE(box);
    char title[16] = {};
    GetWindowTextA(box, title, sizeof title);
    EXPECT_STREQ(title, "Ways");
    SetFocus(HWND::FromValue(Get<uint32_t>(post, "hWnd")));
    testkit::PumpUntilIdle();
    testkit::KeyPress(VK_DOWN);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), HWND::FromValue(Get<uint32_t>(courier, "hWnd")));

    // A shown frame takes a border style at once: its outline on its edge.
    auto corner = [&] {
        testkit::PumpUntilIdle();
        HDC dc = GetDC(box);
        const COLORREF c = GetPixel(dc, 0, 0);
        ReleaseDC(box, dc);
        return c;
    };
    EXPECT_NE(corner(), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(SetShort(frame, "BorderStyle", 1), 0);
    EXPECT_EQ(corner(), GetSysColor(COLOR_WINDOWFRAME));
}

// Inside the group the arrows wrap among its option buttons and never leave
// it; outside, they walk the ungrouped input controls only.
TEST_F(FrameTest, ArrowsStayInsideTheGroupAndOutsideSkipIt) {
    SOMObject *d = New("ZorvaDialog", "D2");
    SOMObject *frame = New("ZorvaFrame", "Ways", d);
    Call(frame, "Move", A(frame).Add(tk_long, 150).Add(tk_long, 150).Add(tk_long, 3000).Add(tk_long, 1800));
    auto make = [&](const char *cls, const char *name, int32_t left, int32_t top) {
        SOMObject *o = New(cls, name, d);
        Call(o, "Move", A(o).Add(tk_long, left).Add(tk_long, top).Add(tk_long, 2400).Add(tk_long, 360));
        return o;
    };
    SOMObject *post = make("ZorvaOptionButton", "Post", 300, 1200);
    SOMObject *courier = make("ZorvaOptionButton", "Courier", 300, 600);
    for (SOMObject *o : {post, courier})
        Call(o, "setGroup", A(o).Add(tk_objref, frame->somHandle()));
    SOMObject *gift = make("ZorvaCheckBox", "Gift", 3600, 1200);
    SOMObject *wrap = make("ZorvaCheckBox", "Wrap", 3600, 600);
    SetShort(post, "Value", 1);
    Call<uint8_t>(d, "Show", A(d).Add(tk_short, int16_t{0}));
    testkit::PumpUntilIdle();
    auto window = [this](SOMObject *o) { return HWND::FromValue(Get<uint32_t>(o, "hWnd")); };
    struct Step {
        SOMObject *from;
        UINT key;
        SOMObject *to;
    };
    const Step steps[] = {
        {post, VK_DOWN, courier}, {courier, VK_DOWN, post}, {courier, VK_UP, post}, {post, VK_RIGHT, courier},
        {gift, VK_DOWN, wrap},    {wrap, VK_DOWN, gift},    {gift, VK_UP, wrap},    {wrap, VK_LEFT, gift},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step &s = steps[i];
        SetFocus(window(s.from));
        testkit::PumpUntilIdle();
        ASSERT_EQ(GetFocus(), window(s.from));
        testkit::KeyPress(s.key);
        testkit::PumpUntilIdle();
        EXPECT_EQ(GetFocus(), window(s.to)) << "step " << i;
    }
}

// The frame paints itself: a grey line with a white one a pixel below and
// right of it round the window; with a caption the top line runs at the
// caption's half height, through the caption, and breaks round its text,
// which is grey while the frame is disabled. The frame leaves the controls
// in front of it alone.
TEST_F(FrameTest, TheFramePaintsItsEtchedLineThroughItsCaption) {
    SOMObject *d = New("ZorvaDialog", "D3");
    SOMObject *frame = New("ZorvaFrame", "Ways", d);
    Call(frame, "Move", A(frame).Add(tk_long, 150).Add(tk_long, 150).Add(tk_long, 3000).Add(tk_long, 1800));
    EXPECT_EQ(Set<uint32_t>(frame, "BackColor", tk_ulong, 0xE0E0E0u), 0);
    EXPECT_EQ(Set<uint32_t>(frame, "ForeColor", tk_ulong, 0x000000u), 0);
    SOMObject *post = New("ZorvaOptionButton", "Post", d);
    Call(post, "Move", A(post).Add(tk_long, 300).Add(tk_long, 600).Add(tk_long, 2400).Add(tk_long, 360));
    Set(post, "Caption", tk_string, "Post");
    Call(post, "setGroup", A(post).Add(tk_objref, frame->somHandle()));
    Call<uint8_t>(d, "Show", A(d).Add(tk_short, int16_t{0}));
    testkit::PumpUntilIdle();
    const HWND box = HWND::FromValue(Get<uint32_t>(frame, "hWnd"));
    const HWND button = HWND::FromValue(Get<uint32_t>(post, "hWnd"));
    ASSERT_TRUE(box);
    ASSERT_TRUE(button);
    RECT rc{};
    GetClientRect(box, &rc);
    const int w = rc.right, h = rc.bottom;
    ASSERT_GT(w, 60);
    ASSERT_GT(h, 40);
    using Shot = std::vector<std::vector<COLORREF>>;
    auto shot = [](HWND window) {
        testkit::PumpUntilIdle();
        RECT r{};
        GetClientRect(window, &r);
        Shot pixels(r.bottom, std::vector<COLORREF>(r.right));
        HDC dc = GetDC(window);
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                pixels[y][x] = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return pixels;
    };
    constexpr COLORREF grey = 0x808080, white = 0xFFFFFF, black = 0x000000, back = 0xE0E0E0;
    const Shot button_before = shot(button);

    struct Case {
        const char *caption;
        bool enabled;
        COLORREF text; // the caption's colour; none without a caption
    };
    const Case cases[] = {{"Ways", true, black}, {"Ways", false, grey}, {"", true, black}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string("caption \"") + k.caption + "\" enabled " + (k.enabled ? "1" : "0"));
        Set(frame, "Caption", tk_string, k.caption);
        Set(frame, "Enabled", tk_boolean, uint8_t{k.enabled});
        const Shot p = shot(box);
        ASSERT_EQ(p.size(), static_cast<size_t>(h));
        EXPECT_EQ(p[h / 2][w / 2], back);
        // The top line: the first grey pixel down the column left of the
        // caption, the white line just under it.
        int top = -1;
        for (int y = 0; y < h && top < 0; ++y)
            if (p[y][3] == grey)
                top = y;
        ASSERT_GE(top, 0);
        EXPECT_EQ(p[top + 1][3], white);
        EXPECT_EQ(p[top][w - 8], grey);
        EXPECT_EQ(p[top + 1][w - 8], white);
        // The sides and the bottom: grey, then white outside it.
        for (int y = top + 2; y < h - 3; y += 5) {
            EXPECT_EQ(p[y][0], grey) << y;
            EXPECT_EQ(p[y][1], white) << y;
            EXPECT_EQ(p[y][w - 3], grey) << y;
            EXPECT_EQ(p[y][w - 2], back) << y;
            EXPECT_EQ(p[y][w - 1], white) << y;
        }
        for (int x = 2; x < w - 3; x += 7) {
            EXPECT_EQ(p[h - 3][x], grey) << x;
            EXPECT_EQ(p[h - 2][x], back) << x;
            EXPECT_EQ(p[h - 1][x], white) << x;
        }
        // The caption's pixels: the rows and columns they cover.
        int first_row = h, last_row = -1, first_col = w, last_col = -1;
        for (int y = 0; y < h / 2; ++y)
            for (int x = 4; x < w - 8; ++x)
                if (p[y][x] != back && p[y][x] != grey && p[y][x] != white && p[y][x] != k.text)
                    ADD_FAILURE() << "a pixel of neither line nor caption at " << x << ", " << y;
                else if (p[y][x] == k.text && y != top && y != top + 1) {
                    first_row = std::min(first_row, y), last_row = std::max(last_row, y);
                    first_col = std::min(first_col, x), last_col = std::max(last_col, x);
                }
        if (!*k.caption) {
            EXPECT_EQ(top, 0);
            EXPECT_EQ(last_row, -1) << "no caption, no text";
            continue;
        }
        ASSERT_GE(last_row, 0) << "the caption shows";
        EXPECT_LT(first_row, top) << "the line runs through the caption";
        EXPECT_GT(last_row, top + 1) << "the line runs through the caption";
        EXPECT_LT(first_col, 20) << "the caption starts near the line's left end";
        // Across the text the line breaks; past it, it runs on.
        for (int x = first_col; x <= last_col; ++x)
            EXPECT_NE(p[top + 1][x], white) << x;
        EXPECT_EQ(p[top][last_col + 8], grey);
    }
    EXPECT_TRUE(shot(button) == button_before) << "the frame painted over the control in front of it";
}

} // namespace frame_test
} // namespace controls_test

namespace controls_test {
namespace wrapper_test {

class WrapperTest : public numeric_test::NumericTest {
  protected:
    std::vector<uint8_t> Saved(SOMObject *o) {
        SOMObject *s = New("ZorvaStream");
        EXPECT_EQ(Call(o, "Save", A(o).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
        int32_t end = 0;
        Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, 3).Add(tk_pointer, &end));
        Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
        std::vector<uint8_t> out(static_cast<size_t>(end));
        uint32_t got = 0;
        Call(s, "Read",
             A(s).Add(tk_pointer, out.data()).Add(tk_ulong, static_cast<uint32_t>(end)).Add(tk_pointer, &got));
        return out;
    }
    SOMObject *StreamOf(const std::vector<uint8_t> &bytes) {
        SOMObject *s = New("ZorvaStream");
        uint32_t written = 0;
        Call(s, "Write",
             A(s).Add(tk_pointer, bytes.data())
                 .Add(tk_ulong, static_cast<uint32_t>(bytes.size()))
                 .Add(tk_pointer, &written));
        Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
        return s;
    }
};

// Without OLE data the record is the control's alone; the bytes after it
// come back unchanged, and a stream shorter than asked gives what it has.
TEST_F(WrapperTest, TheRecordIsTheControlsAndTheOleDataAfterIt) {
    SOMObject *plain = New("ZorvaControl", "W");
    Call(plain, "setPropertyMask", A(plain).Add(tk_ulong, 66u));
    SOMObject *wrapper = New("ZorvaWrapper", "W");
    const std::vector<uint8_t> record = Saved(wrapper);
    EXPECT_EQ(record, Saved(plain));

    std::vector<uint8_t> with_data = record;
    for (uint8_t b : {1, 2, 3, 0xFF})
        with_data.push_back(b);
    SOMObject *again = New("ZorvaWrapper");
    ASSERT_EQ(Call(again, "Load", A(again).Add(tk_objref, StreamOf(with_data)->somHandle())), 1);
    EXPECT_EQ(Saved(again), with_data);
    SOMObject *empty = New("ZorvaWrapper");
    ASSERT_EQ(Call(empty, "Load", A(empty).Add(tk_objref, StreamOf(record)->somHandle())), 1);
    EXPECT_EQ(Saved(empty), record);

    // loadOleData reads at most what the stream holds; saveOleData pads
    // with zero bytes.
    SOMObject *short_stream = StreamOf({9, 8});
    EXPECT_EQ(Call(again, "loadOleData", A(again).Add(tk_objref, short_stream->somHandle()).Add(tk_ulong, 1000u)), 1);
    SOMObject *out = New("ZorvaStream");
    EXPECT_EQ(Call(again, "saveOleData", A(again).Add(tk_objref, out->somHandle()).Add(tk_ulong, 4u)), 1);
    int32_t end = 0;
    Call(out, "Seek", A(out).Add(tk_long, 0).Add(tk_long, 3).Add(tk_pointer, &end));
    Call(out, "Seek", A(out).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
    uint8_t bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    uint32_t got = 0;
    Call(out, "Read", A(out).Add(tk_pointer, bytes).Add(tk_ulong, 4u).Add(tk_pointer, &got));
    EXPECT_EQ(end, 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{9, 8, 0, 0}));
}

// A foreign window: its handle before the first render, and it outlives
// every render and the wrapper itself.
TEST_F(WrapperTest, AForeignWindowIsWrappedAndNeverDestroyed) {
    HWND foreign = CreateWindowExA(0, "STATIC", "outside", WS_POPUP | WS_VISIBLE, 10, 10, 80, 30, HWND(), HMENU(),
                                   HINSTANCE(), nullptr);
    ASSERT_TRUE(foreign);
    SOMObject *d = New("ZorvaDialog", "D1");
    SOMObject *wrapper = somNewObject(ClassOf("ZorvaWrapper"));
    ASSERT_NE(wrapper, nullptr);
    Call(wrapper, "createFromHwnd",
         A(wrapper).Add(tk_ulong, foreign.Value()).Add(tk_string, "Outside").Add(tk_objref, d->somHandle()));
    EXPECT_EQ(Get<uint32_t>(wrapper, "hWnd"), foreign.Value());
    Call<uint8_t>(d, "Show", A(d).Add(tk_short, int16_t{0}));
    testkit::PumpUntilIdle();
    EXPECT_NE(Call<void *>(wrapper, "getIWindow", A(wrapper)), nullptr);
    Call(wrapper, "renderControl", A(wrapper));
    Call(wrapper, "renderControl", A(wrapper));
    testkit::PumpUntilIdle();
    EXPECT_TRUE(IsWindow(foreign));
    EXPECT_EQ(Get<uint32_t>(wrapper, "hWnd"), foreign.Value());
    somFree(wrapper);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(IsWindow(foreign));
    DestroyWindow(foreign);
}

} // namespace wrapper_test
} // namespace controls_test
