// Text boxes on a shown script dialog: the window kind by PasswordChar and
// mode, the horizontal scroll bar's threshold, Enter in single-line and
// multi-line boxes, Change only in run mode, lines and the selection (96
// dpi: one pixel is 15 twips).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/zvoco30/iwindow.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

#include "ide/controls/tests/controls_fixture.h"

namespace controls_test {
namespace text_box_test {

std::vector<std::string> g_heard;

void OnChange(SOMObject *, Environment *, SomArgReader &, void *) { g_heard.push_back("Change"); }
void OnClick(SOMObject *, Environment *, SomArgReader &, void *) { g_heard.push_back("Click"); }

SOMClass *Listener(const char *name, const char *parent, const char *method, somMethodThunk thunk) {
    SomClassSpec spec{name, 1, 0, {ClassOf(parent)}, nullptr, nullptr, nullptr};
    SOMClass *c = somBuildClass(spec);
    c->AddMethod(method, thunk, TC_void_rec, {});
    return c;
}
SOMClass *EditListener() {
    static SOMClass *c = Listener("TestTextEditListener", "ZorvaEditListener", "Change", &OnChange);
    return c;
}
SOMClass *ButtonListener() {
    static SOMClass *c = Listener("TestTextButtonListener", "ZorvaButtonListener", "Click", &OnClick);
    return c;
}

class TextBoxTest : public ::testing::Test {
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
    SOMObject *New(const char *cls, const char *name, SOMObject *dialog = nullptr) {
        SOMObject *o = somNewObject(ClassOf(cls));
        EXPECT_NE(o, nullptr) << cls;
        made_.push_back(o);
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
    std::string Text(SOMObject *o, const char *property) {
        const char *t = Get<const char *>(o, property);
        return t ? t : "";
    }
    template <typename T> int32_t Set(SOMObject *o, const char *property, TCKind kind, T v) {
        Call(o, (std::string("_set_") + property).c_str(), A(o).Add(kind, v));
        return Raised();
    }
    void Listen(SOMObject *o, SOMClass *cls, const char *adder) {
        SOMObject *l = somNewObject(cls);
        made_.push_back(l);
        EXPECT_TRUE(Call<uint8_t>(o, adder, A(o).Add(tk_objref, l->somHandle()))) << adder;
    }
    // A dialog (edit mode when design) with a text box "Note" of the given
    // height in twips.
    SOMObject *Box(int32_t height, bool design = false, const char *dialog_name = "D1") {
        dialog_ = New("ZorvaDialog", dialog_name);
        if (design)
            Call(dialog_, "setMode", A(dialog_).Add(tk_long, 2));
        SOMObject *b = New("ZorvaTextBox", "Note", dialog_);
        Call(b, "Move", A(b).Add(tk_long, 300).Add(tk_long, 300).Add(tk_long, 2400).Add(tk_long, height));
        return b;
    }
    void Show() {
        Call<uint8_t>(dialog_, "Show", A(dialog_).Add(tk_short, int16_t{0}));
        testkit::PumpUntilIdle();
    }
    HWND Window(SOMObject *o) { return HWND::FromValue(Get<uint32_t>(o, "hWnd")); }
    DWORD Style(SOMObject *o) { return static_cast<DWORD>(GetWindowLongA(Window(o), GWL_STYLE)); }
    Environment *ev_ = nullptr;
    SOMObject *dialog_ = nullptr;
    std::vector<SOMObject *> made_;
};

TEST_F(TextBoxTest, PropertiesRefuseWhatTheyCannotHold) {
    SOMObject *box = New("ZorvaTextBox", "Note");
    EXPECT_EQ(Set(box, "Alignment", tk_long, 1), 0);
    EXPECT_EQ(Set(box, "Alignment", tk_long, 3), 504);
    EXPECT_EQ(Get<int32_t>(box, "Alignment"), 1);
    EXPECT_EQ(Set(box, "ScrollBars", tk_long, 4), 504);
    EXPECT_EQ(Set(box, "ScrollBars", tk_long, -1), 504);
    EXPECT_EQ(Get<int32_t>(box, "ScrollBars"), 0);
    // Without a window: one line, and only line 0.
    Set(box, "Text", tk_string, "one");
    EXPECT_EQ(Get<int32_t>(box, "LineCount"), 1);
    EXPECT_STREQ(Call<const char *>(box, "GetLine", A(box).Add(tk_long, 0)), "one");
    EXPECT_EQ(Call<const char *>(box, "GetLine", A(box).Add(tk_long, 1)), nullptr);
    EXPECT_EQ(Raised(), 503);
    // At least 300 twips high, however small the font.
    SOMObject *font = Get<SOMObject *>(box, "Font");
    Set(font, "Size", tk_double, 2.0);
    EXPECT_GE(Call<int32_t>(box, "minHeight", A(box)), 300);
    EXPECT_EQ(Set(box, "Height", tk_long, 15), 0);
    EXPECT_EQ(Get<int32_t>(box, "Height"), Call<int32_t>(box, "minHeight", A(box)));
    EXPECT_EQ(Set(box, "Width", tk_long, 1), 0);
    EXPECT_EQ(Get<int32_t>(box, "Width"), Call<int32_t>(box, "minWidth", A(box)));
    EXPECT_EQ(Get<int32_t>(box, "MaxLength"), 32767);
    EXPECT_EQ(Set(box, "MaxLength", tk_long, 5), 0);
    EXPECT_EQ(Get<int32_t>(box, "MaxLength"), 5);
    EXPECT_EQ(Set(box, "Text", tk_string, "longer"), 502);
    EXPECT_STREQ(Get<const char *>(box, "Text"), "one");
}

// A password character makes an entry field, masked at run time only.
TEST_F(TextBoxTest, APasswordCharacterMakesAnEntryFieldMaskedInRunMode) {
    for (bool design : {false, true}) {
        SOMObject *b = Box(600, design, design ? "D2" : "D1");
        Set(b, "PasswordChar", tk_string, "*");
        Set(b, "Text", tk_string, "secret");
        Show();
        HWND w = Window(b);
        ASSERT_TRUE(w) << design;
        IWindow *window = IWindow::windowWithHandle(w);
        EXPECT_NE(dynamic_cast<IEntryField *>(window), nullptr) << design;
        EXPECT_EQ((Style(b) & ES_PASSWORD) != 0, !design) << design;
        EXPECT_EQ(Text(b, "Text"), "secret");
        EXPECT_EQ(Get<int32_t>(b, "LineCount"), 1);
        EXPECT_EQ(std::string(Call<const char *>(b, "GetLine", A(b).Add(tk_long, 0))), "secret");
    }
    // Without one: a multi-line edit.
    SOMObject *plain = Box(600, false, "D3");
    Show();
    EXPECT_NE(dynamic_cast<IMultiLineEdit *>(IWindow::windowWithHandle(Window(plain))), nullptr);
}

// ScrollBars 1 at run time: no bar while the box is lower than one line
// plus the bar; a height past that makes the window again with the bar.
TEST_F(TextBoxTest, TheHorizontalBarComesOnlyAboveTheThreshold) {
    SOMObject *b = Box(300);
    EXPECT_EQ(Set(b, "ScrollBars", tk_long, 1), 0);
    Show();
    const int32_t threshold = Call<int32_t>(b, "minHeight", A(b)) + GetSystemMetrics(SM_CYHSCROLL) * 15;
    ASSERT_TRUE(Window(b));
    EXPECT_EQ(Style(b) & WS_HSCROLL, 0u);
    HWND before = Window(b);
    EXPECT_EQ(Set(b, "Height", tk_long, threshold + 150), 0);
    EXPECT_NE(Style(b) & WS_HSCROLL, 0u);
    EXPECT_NE(Window(b), before);
    // Setting the value it has does nothing, even now; another one is
    // refused while the window exists.
    EXPECT_EQ(Set(b, "ScrollBars", tk_long, 1), 0);
    EXPECT_EQ(Set(b, "ScrollBars", tk_long, 2), 501); // 190, told with the text of 501
    EXPECT_EQ(Get<int32_t>(b, "ScrollBars"), 1);
}

// Enter in a single-line box reaches the default button and adds no line;
// in a full multi-line box without a vertical bar it is consumed.
TEST_F(TextBoxTest, EnterGoesToTheDefaultButtonOrIsConsumedWhenFull) {
    SOMObject *single = Box(360);
    Set(single, "MultiLine", tk_boolean, uint8_t{0});
    SOMObject *ok = New("ZorvaCommandButton", "OK", dialog_);
    Call(ok, "Move", A(ok).Add(tk_long, 3000).Add(tk_long, 300).Add(tk_long, 1200).Add(tk_long, 450));
    Set(ok, "Default", tk_short, int16_t{-1});
    Listen(ok, ButtonListener(), "addZorvaButtonListener");
    Show();
    SetFocus(Window(single));
    testkit::TypeText("ab");
    testkit::KeyPress(VK_RETURN);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, std::vector<std::string>{"Click"});
    EXPECT_EQ(Text(single, "Text"), "ab");

    // 60 pixels with three lines of text: full.
    for (int32_t bars : {0, 2}) {
        SOMObject *multi = Box(900, false, bars ? "D3" : "D2");
        Set(multi, "ScrollBars", tk_long, bars);
        Show();
        auto *edit = dynamic_cast<IMultiLineEdit *>(IWindow::windowWithHandle(Window(multi)));
        ASSERT_NE(edit, nullptr);
        const int32_t lines = edit->visibleHeight() / edit->fontHeight();
        std::string text = "a";
        for (int32_t i = 1; i < lines; ++i)
            text += "\r\na";
        Set(multi, "Text", tk_string, text.c_str());
        SetFocus(Window(multi));
        testkit::KeyPress(VK_END);
        testkit::KeyPress(VK_RETURN);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Get<int32_t>(multi, "LineCount"), bars ? lines + 1 : lines) << bars;
    }
}

// Change reaches the listeners in run mode only.
TEST_F(TextBoxTest, TypingRaisesChangeInRunModeOnly) {
    for (bool design : {false, true}) {
        g_heard.clear();
        SOMObject *b = Box(600, design, design ? "D2" : "D1");
        Listen(b, EditListener(), "addZorvaEditListener");
        Show();
        SetFocus(Window(b));
        testkit::TypeText("Hi");
        testkit::PumpUntilIdle();
        EXPECT_EQ(g_heard.size(), design ? 0u : 2u) << design;
        EXPECT_EQ(Text(b, "Text"), "Hi") << design;
    }
}

// Lines, the selection through the window, and a SelText read at run time
// that a new window never inserts again.
TEST_F(TextBoxTest, LinesAndTheSelectionGoThroughTheWindow) {
    SOMObject *b = Box(1200);
    Set(b, "Text", tk_string, "one\r\ntwo\r\nthree");
    Show();
    EXPECT_EQ(Get<int32_t>(b, "LineCount"), 3);
    EXPECT_EQ(std::string(Call<const char *>(b, "GetLine", A(b).Add(tk_long, 1))), "two");
    EXPECT_EQ(Call<const char *>(b, "GetLine", A(b).Add(tk_long, 3)), nullptr);
    EXPECT_EQ(Raised(), 503);
    Set(b, "SelStart", tk_long, 5);
    Set(b, "SelLength", tk_long, 3);
    EXPECT_EQ(Text(b, "SelText"), "two");
    Set(b, "MultiLine", tk_boolean, uint8_t{0}); // a new window
    EXPECT_EQ(Text(b, "Text"), "one\r\ntwo\r\nthree");
    EXPECT_EQ(Get<int32_t>(b, "SelStart"), 5);
    EXPECT_EQ(Text(b, "SelText"), "two");
    EXPECT_EQ(Set(b, "SelText", tk_string, "2"), 0);
    EXPECT_EQ(Text(b, "Text"), "one\r\n2\r\nthree");
    // Locked: read-only in place, and no input.
    Set(b, "Locked", tk_short, int16_t{1});
    EXPECT_NE(Style(b) & ES_READONLY, 0u);
    EXPECT_FALSE(Call<uint8_t>(b, "isInput", A(b)));
}

} // namespace text_box_test
} // namespace controls_test
