// Combo boxes of script dialogs: height, text and style rules, the text and
// selection state over a combo's entry field (and without a window), and
// the events the window raises: Change, pick, DropDown, GotFocus (96 dpi:
// one pixel is 15 twips).
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "ide/controls/text_state.h"
#include "ide/controls/zc_edit.h"
#include "outside/zvoco30/iwindow.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/kernel/time.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

#include "ide/controls/tests/controls_fixture.h"

namespace controls_test {
namespace combo_test {

std::vector<std::string> g_heard;

void OnDropDown(SOMObject *, Environment *, SomArgReader &, void *) { g_heard.push_back("DropDown"); }
void OnPick(SOMObject *, Environment *, SomArgReader &args, void *) {
    g_heard.push_back("Pick " + std::to_string(args.Short()));
}
void OnChange(SOMObject *, Environment *, SomArgReader &, void *) { g_heard.push_back("Change"); }
void OnGotFocus(SOMObject *, Environment *, SomArgReader &, void *) { g_heard.push_back("GotFocus"); }
void OnLostFocus(SOMObject *, Environment *, SomArgReader &, void *) { g_heard.push_back("LostFocus"); }
void OnSelect(SOMObject *, Environment *, SomArgReader &, void *) { g_heard.push_back("Select"); }

SOMClass *Listener(const char *name, const char *parent, std::vector<std::pair<const char *, somMethodThunk>> methods,
                   std::vector<TypeCodeRec> args = {}) {
    SomClassSpec spec{name, 1, 0, {ClassOf(parent)}, nullptr, nullptr, nullptr};
    SOMClass *c = somBuildClass(spec);
    for (auto &m : methods)
        c->AddMethod(m.first, m.second, TC_void_rec,
                     std::string(m.first) == "Pick" ? args : std::vector<TypeCodeRec>{});
    return c;
}
SOMClass *DropDownListener() {
    static SOMClass *c = Listener("TestComboDropDownListener", "ZorvaDropDownListener",
                                  {{"DropDown", &OnDropDown}, {"Pick", &OnPick}}, {TC_short_rec});
    return c;
}
SOMClass *EditListener() {
    static SOMClass *c = Listener("TestComboEditListener", "ZorvaEditListener", {{"Change", &OnChange}});
    return c;
}
SOMClass *FocusListener() {
    static SOMClass *c = Listener("TestComboFocusListener", "ZorvaFocusListener",
                                  {{"GotFocus", &OnGotFocus}, {"LostFocus", &OnLostFocus}});
    return c;
}
SOMClass *BaseListener() {
    static SOMClass *c = [] {
        SomClassSpec spec{"TestComboBaseListener", 1, 0, {ClassOf("ZorvaBaseListener")}, nullptr, nullptr, nullptr};
        SOMClass *cls = somBuildClass(spec);
        cls->AddMethod("Select", &OnSelect, TC_void_rec,
                       {TC_Object_rec, TC_enum_rec, TC_enum_rec, TC_long_rec, TC_long_rec});
        return cls;
    }();
    return c;
}

class ComboBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadExtension();
        ev_ = SOM_CreateLocalEnvironment();
        g_heard.clear();
    }
    void TearDown() override {
        testkit::ClearResponses();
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
    void Add(SOMObject *combo, const char *text) {
        Call<int16_t>(combo, "AddItem",
                      A(combo).Add(tk_string, text).Add(tk_short, int16_t{-1}).Add(tk_pointer, nullptr));
    }
    void Listen(SOMObject *o, SOMClass *cls, const char *adder) {
        SOMObject *l = somNewObject(cls);
        made_.push_back(l);
        EXPECT_TRUE(Call<uint8_t>(o, adder, A(o).Add(tk_objref, l->somHandle()))) << adder;
    }
    // A dialog with a combo box of the style and three towns; shown
    // (modelessly) when show is set.
    SOMObject *Combo(int32_t style, bool show = true, const char *dialog_name = "D1") {
        dialog_ = New("ZorvaDialog", dialog_name);
        SOMObject *c = New("ZorvaComboBox", "Towns", dialog_);
        Set(c, "Style", tk_long, style);
        Call(c, "Move", A(c).Add(tk_long, 300).Add(tk_long, 1500).Add(tk_long, 2400).Add(tk_long, 300));
        for (const char *t : {"Bonn", "Paris", "Rome"})
            Add(c, t);
        if (show) {
            Call<uint8_t>(dialog_, "Show", A(dialog_).Add(tk_short, int16_t{0}));
            testkit::PumpUntilIdle();
        }
        return c;
    }
    HWND Window(SOMObject *o) { return HWND::FromValue(Get<uint32_t>(o, "hWnd")); }
    HWND Entry(SOMObject *o) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        SendMessageA(Window(o), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
        return info.hwndItem;
    }
    Environment *ev_ = nullptr;
    SOMObject *dialog_ = nullptr;
    std::vector<SOMObject *> made_;
};

TEST_F(ComboBoxTest, HeightFollowsTheClosedFieldAndTheStyle) {
    SOMObject *combo = Combo(0, false);
    const int32_t m = Call<int32_t>(combo, "minHeight", A(combo));
    ASSERT_GT(m, 0);
    for (int32_t v : {15, m + 900}) {
        EXPECT_EQ(Set(combo, "Height", tk_long, v), 0);
        EXPECT_EQ(Get<int32_t>(combo, "Height"), m) << v;
    }
    SOMObject *simple = Combo(1, false, "D2");
    EXPECT_EQ(Set(simple, "Height", tk_long, 15), 0);
    EXPECT_EQ(Get<int32_t>(simple, "Height"), m);
    EXPECT_EQ(Set(simple, "Height", tk_long, m + 900), 0);
    EXPECT_EQ(Get<int32_t>(simple, "Height"), m + 900);
    // Shown: the window is the closed field's height, whatever is asked.
    SOMObject *shown = Combo(0, true, "D3");
    ASSERT_TRUE(Window(shown));
    EXPECT_EQ(Set(shown, "Height", tk_long, 3000), 0);
    RECT r{};
    GetWindowRect(Window(shown), &r);
    EXPECT_EQ(Get<int32_t>(shown, "Height"), (r.bottom - r.top) * 15);
    EXPECT_EQ(Set(shown, "Height", tk_long, 15), 13019); // below the minimum at run time
    EXPECT_EQ(Set(shown, "Style", tk_long, 3), 502);
    EXPECT_EQ(Set(shown, "Style", tk_long, 1), 501);
    EXPECT_EQ(Set(shown, "Sorted", tk_boolean, uint8_t{1}), 501);
}

TEST_F(ComboBoxTest, TextAndSelectionRulesOfTheStyles) {
    // A drop-down list: no text to set at run time, no selection start.
    SOMObject *list = Combo(2);
    EXPECT_EQ(Set(list, "Text", tk_string, "Oslo"), 501);
    EXPECT_EQ(Get<int32_t>(list, "SelStart"), 0);
    EXPECT_EQ(Raised(), 500);
    EXPECT_EQ(Set(list, "SelStart", tk_long, 1), 500);
    EXPECT_EQ(Set(list, "SelLength", tk_long, 1), 0);
    Set(list, "ListIndex", tk_short, int16_t{2});
    EXPECT_EQ(Text(list, "Text"), "Rome");
    // In design the text of a drop-down list is ignored; the caption sets it.
    SOMObject *design = Combo(2, false, "D2");
    Call(dialog_, "setMode", A(dialog_).Add(tk_long, 2));
    EXPECT_EQ(Set(design, "Text", tk_string, "Oslo"), 0);
    EXPECT_EQ(Text(design, "Text"), "");
    EXPECT_EQ(Set(design, "Caption", tk_string, "Oslo"), 0);
    EXPECT_EQ(Text(design, "Text"), "Oslo");

    // Removing the selected item empties a drop-down combo's field only.
    for (int32_t style : {0, 1}) {
        SOMObject *c = Combo(style, true, style ? "D4" : "D3");
        Set(c, "ListIndex", tk_short, int16_t{1});
        EXPECT_EQ(Text(c, "Text"), "Paris");
        Call(c, "RemoveItem", A(c).Add(tk_short, int16_t{1}));
        EXPECT_EQ(Text(c, "Text"), style == 0 ? "" : "Bonn") << style; // the list selected the one before
        EXPECT_EQ(Get<int16_t>(c, "ListCount"), 2);
    }
}

TEST_F(ComboBoxTest, InDesignAComboShowsItsNameOrItsItemsUnsorted) {
    auto texts = [](HWND w) {
        std::vector<std::string> out;
        const LRESULT n = SendMessageA(w, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char t[64] = {};
            SendMessageA(w, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
            out.emplace_back(t);
        }
        return out;
    };
    SOMObject *d = New("ZorvaDialog", "D1");
    Call(d, "setMode", A(d).Add(tk_long, 2));
    SOMObject *empty = New("ZorvaComboBox", "Empty", d);
    SOMObject *simple = New("ZorvaComboBox", "Simple", d);
    Set(simple, "Style", tk_long, 1);
    Set(simple, "Sorted", tk_boolean, uint8_t{1});
    for (const char *t : {"Rome", "Bonn"})
        Add(simple, t);
    Call<uint8_t>(d, "Show", A(d).Add(tk_short, int16_t{0}));
    testkit::PumpUntilIdle();
    EXPECT_EQ(texts(Window(empty)), std::vector<std::string>{"Empty"});
    EXPECT_EQ(texts(Window(simple)), (std::vector<std::string>{"Rome", "Bonn"}));
    // Run mode sorts.
    Call(d, "setMode", A(d).Add(tk_long, 1));
    testkit::PumpUntilIdle();
    EXPECT_EQ(texts(Window(simple)), (std::vector<std::string>{"Bonn", "Rome"}));
    // In edit mode a click on the entry selects the control and leaves
    // the caret where it was.
    Call(d, "setMode", A(d).Add(tk_long, 2));
    testkit::PumpUntilIdle();
    SOMObject *l = somNewObject(BaseListener());
    made_.push_back(l);
    Call<uint8_t>(d, "addZorvaBaseListener", A(d).Add(tk_objref, l->somHandle()));
    HWND entry = Entry(empty);
    ASSERT_TRUE(entry);
    testkit::Click(entry, 5, 5);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, std::vector<std::string>{"Select"});
    EXPECT_NE(GetFocus(), entry);
}

// The text state over an editable combo's entry field, and without a window.
TEST_F(ComboBoxTest, SelectionStartLengthAndText) {
    SOMObject *c = Combo(0);
    struct Case {
        const char *text;
        int32_t start, length;
        const char *sel_text; // set when not null
        const char *text_after;
        int32_t start_after, length_after;
        const char *selected; // SelText read afterwards
    };
    const Case cases[] = {
        {"abcdef", 3, -1, nullptr, "abcdef", 3, -1, "def"},
        {"abc", 10, 0, nullptr, "abc", 3, 0, ""},
        {"abcd", 1, 2, "XY", "aXYd", 3, 0, ""},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(Set(c, "Text", tk_string, k.text), 0);
        EXPECT_EQ(Set(c, "SelStart", tk_long, k.start), 0);
        if (k.length)
            EXPECT_EQ(Set(c, "SelLength", tk_long, k.length), 0);
        if (k.sel_text)
            EXPECT_EQ(Set(c, "SelText", tk_string, k.sel_text), 0);
        EXPECT_EQ(Text(c, "Text"), k.text_after) << k.text;
        EXPECT_EQ(Get<int32_t>(c, "SelStart"), k.start_after) << k.text;
        EXPECT_EQ(Get<int32_t>(c, "SelLength"), k.length_after) << k.text;
        EXPECT_EQ(Text(c, "SelText"), k.selected) << k.text;
    }
    EXPECT_EQ(Set(c, "SelStart", tk_long, -1), 502); // 5, recorded with the text of 502
    EXPECT_EQ(Set(c, "SelLength", tk_long, -2), 502);
    EXPECT_EQ(Set(c, "Text", tk_string, std::string(40000, 'x').c_str()), 502);
    EXPECT_EQ(Text(c, "Text"), "aXYd");
    // Right after SelectItem a SelText goes before the item's text.
    Call(c, "SelectItem", A(c).Add(tk_short, int16_t{2}).Add(tk_pointer, nullptr));
    EXPECT_EQ(Set(c, "SelText", tk_string, "X"), 0);
    EXPECT_EQ(Text(c, "Text"), "XRome");

    // Without a window the state works on its own copy.
    SOMObject *unshown = Combo(0, false, "D2");
    Set(unshown, "Text", tk_string, "abcd");
    Set(unshown, "SelStart", tk_long, 1);
    Set(unshown, "SelLength", tk_long, 2);
    EXPECT_EQ(Text(unshown, "SelText"), "bc");
}

// MaxLength (the text boxes' property) over a combo's entry field.
TEST_F(ComboBoxTest, MaximumLengthKeepsALongerTextAndLimitsTheWindow) {
    SOMObject *c = Combo(0);
    struct Handler : zorva::ZCEditHandler {
        explicit Handler(IWindow *w) : ZCEditHandler(w, IWM_TEXT_CHANGE) {}
        bool isComboBox() const override { return true; }
        zorva::ZCBase *base() const override { return nullptr; }
        void edit() override {}
    };
    auto *combo = dynamic_cast<IComboBox *>(IWindow::windowWithHandle(Window(c)));
    ASSERT_NE(combo, nullptr);
    Handler handler(combo);
    std::unique_ptr<IString> caption;
    zorva::ZCTextState state(&caption);
    state.window = &handler;
    EXPECT_EQ(state.setText(std::string(32767, 'x').c_str()), 0);
    int32_t stored = 0;
    EXPECT_EQ(state.setMaxLength(32768, true, &stored), 502);
    EXPECT_EQ(stored, 0x7FFF);
    EXPECT_EQ(state.setText("abcdefg"), 0);
    EXPECT_EQ(state.setMaxLength(5, true, &stored), 0);
    EXPECT_EQ(stored, 5);
    EXPECT_EQ(state.getMaxLength(), 5);
    EXPECT_STREQ(state.getText(), "abcdefg");
    EXPECT_EQ(SendMessageA(Entry(c), EM_GETLIMITTEXT, 0, 0), 7);
    EXPECT_EQ(state.setText("abcdef"), 502);
    EXPECT_EQ(state.setMaxLength(0, true), 0);
    EXPECT_EQ(state.setText(std::string(32767, 'y').c_str()), 0);
}

std::vector<std::string> g_trace;

TEST_F(ComboBoxTest, TypingRaisesChangeAndTheSelectedItemsTextAPick) {
    g_trace.clear();
    ITrace::setSink([](const char *line) { g_trace.push_back(line); });
    SOMObject *c = Combo(0);
    Listen(c, DropDownListener(), "addZorvaDropDownListener");
    Listen(c, EditListener(), "addZorvaEditListener");
    HWND entry = Entry(c);
    ASSERT_TRUE(entry);
    SetFocus(entry);
    testkit::PumpUntilIdle();
    testkit::TypeText("Ro");
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Change", "Change"}));
    // A text that matches the last one as a pattern changes nothing.
    g_heard.clear();
    SendMessageA(entry, EM_SETSEL, 0, -1);
    testkit::TypeText("*");
    testkit::PumpUntilIdle();
    EXPECT_TRUE(g_heard.empty());
    // The selected item's exact text is its pick.
    Set(c, "ListIndex", tk_short, int16_t{1});
    SendMessageA(entry, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Paris"));
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, std::vector<std::string>{"Pick 1"});
    ITrace::setSink(nullptr);
    const std::vector<std::string> traced = {"Edit event with text R",     "Edit event changed text",
                                             "Edit event with text Ro",    "Edit event changed text",
                                             "Edit event with text Paris", "List index is 1 Locate selection is 1"};
    EXPECT_EQ(g_trace, traced);
}

// A changed entry text keeps the selection length the script set; without
// one, or with an empty text, the window's own selection stands.
TEST_F(ComboBoxTest, AChangedTextKeepsTheScriptsSelectionLength) {
    SOMObject *c = Combo(0);
    HWND entry = Entry(c);
    ASSERT_TRUE(entry);
    struct Case {
        int32_t length;
        const char *typed;
        DWORD selected; // characters selected in the entry afterwards
    };
    const Case cases[] = {{2, "uvwxyz", 2}, {0, "uvwxyz", 0}, {3, "", 0}};
    for (const Case &k : cases) {
        EXPECT_EQ(Set(c, "Text", tk_string, "abcdef"), 0);
        EXPECT_EQ(Set(c, "SelStart", tk_long, 1), 0);
        EXPECT_EQ(Set(c, "SelLength", tk_long, k.length), 0);
        SendMessageA(entry, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(k.typed));
        testkit::PumpUntilIdle();
        DWORD from = 0, to = 0;
        SendMessageA(entry, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(to - from, k.selected) << k.length << " " << k.typed;
    }
}

TEST_F(ComboBoxTest, ADropDownListPicksByKeysAndTheListOpensWithDropDown) {
    SOMObject *c = Combo(2, false);
    Listen(c, DropDownListener(), "addZorvaDropDownListener");
    Listen(c, FocusListener(), "addZorvaFocusListener");
    SOMObject *other = New("ZorvaCommandButton", "OK", dialog_);
    Call(other, "Move", A(other).Add(tk_long, 300).Add(tk_long, 300).Add(tk_long, 1500).Add(tk_long, 450));
    Call<uint8_t>(dialog_, "Show", A(dialog_).Add(tk_short, int16_t{0}));
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Window(other));
    SetFocus(Window(other));
    testkit::PumpUntilIdle();
    g_heard.clear();
    SetFocus(Window(other));
    testkit::PumpUntilIdle();
    SetFocus(Window(c));
    testkit::PumpUntilIdle();
    SetFocus(Window(other));
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, std::vector<std::string>{"GotFocus"});
    SetFocus(Window(c));
    testkit::PumpUntilIdle();
    g_heard.clear();
    // Each key moves the selection (the last two stay) and picks the item
    // it moved to.
    const UINT keys[] = {VK_END, VK_HOME, VK_DOWN, VK_DOWN, VK_HOME, VK_NEXT, VK_PRIOR, VK_RETURN};
    const int16_t expected[] = {2, 0, 1, 2, 0, -2, 0, 0}; // -2: somewhere after 0
    for (size_t i = 0; i < std::size(keys); ++i) {
        g_heard.clear();
        testkit::KeyPress(keys[i]);
        testkit::PumpUntilIdle();
        const LRESULT now = SendMessageA(Window(c), CB_GETCURSEL, 0, 0);
        if (expected[i] == -2)
            EXPECT_GT(now, 0) << keys[i];
        else
            EXPECT_EQ(now, expected[i]) << keys[i];
        EXPECT_EQ(g_heard, std::vector<std::string>{"Pick " + std::to_string(now)}) << keys[i];
        EXPECT_EQ(GetFocus(), Window(c)) << keys[i];
    }
    // Opening the list raises DropDown; closing it on its item a pick.
    g_heard.clear();
    SendMessageA(Window(c), CB_SHOWDROPDOWN, TRUE, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, std::vector<std::string>{"DropDown"});
    SendMessageA(Window(c), CB_SHOWDROPDOWN, FALSE, 0);
    Sleep(150); // the list's closing is polled every 100 ms
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"DropDown", "Pick 0"}));
}

// Items a script adds to or selects in a shown combo: an empty text is a
// blank, a sorted text already present is not added again, and none of it
// reaches the script as Change or pick (events are off while the item list
// moves the window's selection).
TEST_F(ComboBoxTest, AScriptsItemsAndSelectionRaiseNoEvents) {
    for (int32_t style : {0, 1, 2}) {
        SOMObject *c = Combo(style, true, ("D" + std::to_string(70 + style)).c_str());
        Listen(c, DropDownListener(), "addZorvaDropDownListener");
        Listen(c, EditListener(), "addZorvaEditListener");
        g_heard.clear();
        EXPECT_EQ(
            Call<int16_t>(c, "AddItem", A(c).Add(tk_string, "").Add(tk_short, int16_t{-1}).Add(tk_pointer, nullptr)),
            3);
        Set(c, "ListIndex", tk_short, int16_t{1});
        Call(c, "SelectItem", A(c).Add(tk_short, int16_t{2}).Add(tk_pointer, nullptr));
        EXPECT_EQ(Call<int16_t>(c, "SelectItemString", A(c).Add(tk_string, "bo").Add(tk_short, int16_t{-1})), 0);
        Call(c, "RemoveItem", A(c).Add(tk_short, int16_t{0}));
        testkit::PumpUntilIdle();
        EXPECT_TRUE(g_heard.empty()) << style << " " << (g_heard.empty() ? "" : g_heard.front());
        char blank[8] = {};
        SendMessageA(Window(c), CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(blank));
        EXPECT_STREQ(blank, " ") << style;
    }
    // Sorted (applied by the run-mode render): a text already there adds
    // nothing and leaves NewIndex.
    SOMObject *sorted = Combo(0, false, "D79");
    Call(dialog_, "setMode", A(dialog_).Add(tk_long, 2));
    EXPECT_EQ(Set(sorted, "Sorted", tk_boolean, uint8_t{1}), 0);
    Call(dialog_, "setMode", A(dialog_).Add(tk_long, 1));
    Call<uint8_t>(dialog_, "Show", A(dialog_).Add(tk_short, int16_t{0}));
    testkit::PumpUntilIdle();
    EXPECT_EQ(Call<int16_t>(sorted, "AddItem",
                            A(sorted).Add(tk_string, "Oslo").Add(tk_short, int16_t{-1}).Add(tk_pointer, nullptr)),
              1);
    EXPECT_EQ(Call<int16_t>(sorted, "AddItem",
                            A(sorted).Add(tk_string, "Paris").Add(tk_short, int16_t{0}).Add(tk_pointer, nullptr)),
              1);
    EXPECT_EQ(Get<int16_t>(sorted, "NewIndex"), 1);
    EXPECT_EQ(Get<int16_t>(sorted, "ListCount"), 4);
    EXPECT_EQ(SendMessageA(Window(sorted), CB_GETCOUNT, 0, 0), 4);
}

// Opening an editable combo's list locates the typed text among the items
// (the first item starting with it, case aside) and writes the text to the
// library's trace; without a match the list opens with nothing selected.
TEST_F(ComboBoxTest, OpeningTheListLocatesTheTypedText) {
    SOMObject *c = Combo(0);
    Listen(c, DropDownListener(), "addZorvaDropDownListener");
    HWND entry = Entry(c);
    ASSERT_TRUE(entry);
    struct Case {
        const char *typed;
        int16_t selected;   // ListIndex while the list is open
        const char *traced; // the locate line, or none
    };
    const Case cases[] = {{"ro", 2, "Locating text:ro"},
                          {"PA", 1, "Locating text:PA"},
                          {"Paris", 1, "Locating text:Paris"},
                          {"zz", -1, "Locating text:zz"},
                          {"", -1, nullptr}};
    for (const Case &k : cases) {
        SendMessageA(entry, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(k.typed));
        testkit::PumpUntilIdle();
        g_trace.clear();
        g_heard.clear();
        ITrace::setSink([](const char *line) { g_trace.push_back(line); });
        SendMessageA(Window(c), CB_SHOWDROPDOWN, TRUE, 0);
        testkit::PumpUntilIdle();
        ITrace::setSink(nullptr);
        std::vector<std::string> located;
        for (const std::string &line : g_trace)
            if (line.rfind("Locating text:", 0) == 0)
                located.push_back(line);
        EXPECT_EQ(located, k.traced ? std::vector<std::string>{k.traced} : std::vector<std::string>{}) << k.typed;
        EXPECT_EQ(SendMessageA(Window(c), CB_GETCURSEL, 0, 0), k.selected) << k.typed;
        EXPECT_NE(std::find(g_heard.begin(), g_heard.end(), "DropDown"), g_heard.end()) << k.typed;
        SendMessageA(Window(c), CB_SHOWDROPDOWN, FALSE, 0);
        Sleep(150); // the list's closing is polled every 100 ms
        testkit::PumpUntilIdle();
    }
}

// The combo's rectangle is first filled with its parent's background and
// then painted by the combo itself: in a red dialog the field keeps the
// entry colour and its arrow button, and the dialog around it stays red.
TEST_F(ComboBoxTest, TheComboPaintsOverItsParentsBackground) {
    for (int32_t style : {0, 1, 2}) {
        SOMObject *c = Combo(style, false, ("D" + std::to_string(60 + style)).c_str());
        if (style == 1)
            Call(c, "Move", A(c).Add(tk_long, 300).Add(tk_long, 1500).Add(tk_long, 2400).Add(tk_long, 1200));
        Set(dialog_, "BackColor", tk_ulong, 0x000000FFu); // red
        Call<uint8_t>(dialog_, "Show", A(dialog_).Add(tk_short, int16_t{0}));
        testkit::PumpUntilIdle();
        HWND combo = Window(c);
        ASSERT_TRUE(combo);
        auto *client = Call<IWindow *>(dialog_, "clientWindow", A(dialog_));
        ASSERT_NE(client, nullptr);
        HWND area = client->handle();
        InvalidateRect(area, nullptr, TRUE);
        UpdateWindow(area);
        UpdateWindow(combo);
        std::string png = testkit::TempDir() + "/combo_background_" + std::to_string(style) + ".png";
        int width = 0, height = 0;
        std::vector<uint32_t> shot;
        ASSERT_TRUE(testkit::Screenshot(area, png));
        ASSERT_TRUE(testkit::ReadPng(png, &width, &height, &shot));
        auto pixel = [&](POINT p) { return shot[static_cast<size_t>(p.y * width + p.x)]; };
        RECT r{};
        GetWindowRect(combo, &r);
        POINT corner{r.left, r.top}, far{r.right, r.bottom};
        ScreenToClient(area, &corner);
        ScreenToClient(area, &far);
        ASSERT_GT(corner.x, 2);
        ASSERT_GT(corner.y, 2);
        ASSERT_LT(far.x + 2, width);
        ASSERT_LT(far.y + 2, height);
        // The dialog around the combo.
        EXPECT_EQ(pixel({corner.x - 2, corner.y - 2}), 0xFF0000u) << style;
        EXPECT_EQ(pixel({far.x + 1, far.y + 1}), 0xFF0000u) << style;
        // Inside the combo no red is left.
        int red = 0;
        for (int y = corner.y; y < far.y; ++y)
            for (int x = corner.x; x < far.x; ++x)
                red += pixel({x, y}) == 0xFF0000u;
        EXPECT_EQ(red, 0) << style;
        // The field (left part, vertically centred) keeps its own colour.
        const uint32_t field = pixel({corner.x + 6, corner.y + 8});
        EXPECT_NE(field, 0xFF0000u) << style;
        Call(dialog_, "Close", A(dialog_));
        testkit::PumpUntilIdle();
    }
}

TEST_F(ComboBoxTest, TheDroppedListHasRoomForSixToTwelveRows) {
    SOMObject *c = Combo(0);
    RECT closed{};
    GetWindowRect(Window(c), &closed);
    auto dropped_height = [&](int rows) {
        Call(c, "Clear", A(c));
        for (int i = 0; i < rows; ++i)
            Add(c, ("Town " + std::to_string(i)).c_str());
        Call(c, "setDropSize", A(c));
        SendMessageA(Window(c), CB_SHOWDROPDOWN, TRUE, 0);
        testkit::PumpUntilIdle();
        RECT r{};
        SendMessageA(Window(c), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
        SendMessageA(Window(c), CB_SHOWDROPDOWN, FALSE, 0);
        testkit::PumpUntilIdle();
        return r.bottom - r.top;
    };
    const auto six = dropped_height(6), twelve = dropped_height(12);
    EXPECT_GT(twelve, six);
    EXPECT_EQ(dropped_height(3), six);
    EXPECT_EQ(dropped_height(20), twelve);
}

} // namespace combo_test
} // namespace controls_test
