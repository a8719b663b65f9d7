// Controls, stock fonts, dialogs and the control collection as scripts and
// the dialog reach them through dispatch (no windows yet; 96 dpi, so one
// pixel is 15 twips).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "outside/zvoco30/zvoco30.h"

#include "ide/controls/button_caption.h"
#include "ide/controls/dialog_listeners.h"
#include "ide/controls/tests/controls_fixture.h"

namespace controls_test {
namespace {

constexpr int32_t kPixel = 15;

class DialogObjectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoadExtension();
        ev_ = SOM_CreateLocalEnvironment();
    }
    void TearDown() override {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (somIsObj(*it))
                somFree(*it);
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
    // The code of the error the last call raised (0: none), cleared.
    int32_t Raised(std::string *text = nullptr) {
        auto *info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev_));
        int32_t code = info ? info->code : 0;
        if (text)
            *text = somExceptionId(ev_);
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
    int16_t TabIndex(SOMObject *o) { return Get<int16_t>(o, "TabIndex"); }
    SOMObject *Found(SOMObject *on, const char *method, Args args) { return Call<SOMObject *>(on, method, args); }

    Environment *ev_ = nullptr;
    std::vector<SOMObject *> made_;
};

TEST_F(DialogObjectsTest, ANewControlHoldsTheDefaults) {
    SOMObject *c = New("ZorvaLabel");
    EXPECT_EQ(Get<int32_t>(c, "Left"), 0);
    EXPECT_EQ(Get<int32_t>(c, "Top"), 0);
    EXPECT_EQ(Get<int32_t>(c, "Width"), 300);
    EXPECT_EQ(Get<int32_t>(c, "Height"), 300);
    EXPECT_TRUE(Get<uint8_t>(c, "Visible"));
    EXPECT_TRUE(Get<uint8_t>(c, "Enabled"));
    EXPECT_TRUE(Get<uint8_t>(c, "TabStop"));
    EXPECT_EQ(TabIndex(c), -1);
    EXPECT_EQ(Call<uint32_t>(c, "getPropertyMask", A(c)), 0xEFu);
    EXPECT_EQ(Call<int32_t>(c, "getVersion", A(c)), 0x00010001);
    EXPECT_FALSE(Call<uint8_t>(c, "getColorSet", A(c)));
    EXPECT_FALSE(Call<uint8_t>(c, "isInput", A(c)));
    EXPECT_TRUE(Call<uint8_t>(New("ZorvaCheckBox"), "isInput", A(c)));
}

TEST_F(DialogObjectsTest, ControlSettersCheckTheirLimits) {
    SOMObject *c = New("ZorvaLabel");
    Call(c, "Move", A(c).Add(tk_long, 0).Add(tk_long, 45).Add(tk_long, 600).Add(tk_long, 900));
    Call(c, "Move", A(c).Add(tk_long, 150).Add(tk_long, -1).Add(tk_long, -1).Add(tk_long, -1));
    EXPECT_EQ(Raised(), 0);
    EXPECT_EQ(Get<int32_t>(c, "Left"), 150);
    EXPECT_EQ(Get<int32_t>(c, "Top"), 45);
    EXPECT_EQ(Get<int32_t>(c, "Width"), 600);
    EXPECT_EQ(Get<int32_t>(c, "Height"), 900);
    Call(c, "Move", A(c).Add(tk_long, 0).Add(tk_long, 0).Add(tk_long, kPixel - 1).Add(tk_long, 300));
    EXPECT_EQ(Raised(), 13001);
    EXPECT_EQ(Get<int32_t>(c, "Width"), 600);

    EXPECT_EQ(Set(c, "Width", tk_long, kPixel), 0);
    EXPECT_EQ(Set(c, "Width", tk_long, kPixel - 1), 13019);
    EXPECT_EQ(Get<int32_t>(c, "Width"), kPixel);
    EXPECT_EQ(Set(c, "Left", tk_long, 32767 * kPixel), 13019);
    EXPECT_EQ(Set(c, "Top", tk_long, -32766 * kPixel), 0);

    EXPECT_EQ(Set<int16_t>(c, "MousePointer", tk_short, 3), 0);
    EXPECT_EQ(Set<int16_t>(c, "MousePointer", tk_short, 99), 0);
    EXPECT_EQ(Get<int16_t>(c, "MousePointer"), 3);
    EXPECT_NE(Set<int16_t>(c, "MousePointer", tk_short, 16), 0);
    EXPECT_EQ(Get<int16_t>(c, "MousePointer"), 3);

    EXPECT_NE(Set<int16_t>(c, "Appearance", tk_short, 2), 0); // 502
    EXPECT_EQ(Get<int16_t>(c, "Appearance"), 0);
    EXPECT_NE(Set<int16_t>(c, "TabIndex", tk_short, -2), 0); // 502

    // An invalid border style is refused before it is stored.
    Call(c, "_set_BorderStyle", A(c).Add(tk_short, int16_t{2}));
    std::string text;
    EXPECT_EQ(Raised(&text), 173);
    EXPECT_EQ(text, "The border style must be 0 or 1.");
    EXPECT_EQ(Get<int16_t>(c, "BorderStyle"), 0);

    Call(c, "ZOrder", A(c).Add(tk_short, int16_t{2}));
    EXPECT_EQ(Raised(), 13001);
    Call(c, "showPropertiesEditor", A(c));
    EXPECT_EQ(Raised(), 13110);
}

TEST_F(DialogObjectsTest, BackColourStandForDefaultAndSetFocus) {
    SOMObject *d = New("ZorvaDialog", "Dialog1");
    SOMObject *a = New("ZorvaCheckBox", "A", d);
    SOMObject *b = New("ZorvaCheckBox", "B", d);
    const uint32_t system19 = Get<uint32_t>(d, "BackColor");
    EXPECT_EQ(Set<uint32_t>(a, "BackColor", tk_ulong, 0xC0C0C0u), 0);
    EXPECT_EQ(Get<uint32_t>(a, "BackColor"), system19);
    EXPECT_TRUE(Call<uint8_t>(a, "getColorSet", A(a)));
    EXPECT_EQ(Set<uint32_t>(d, "BackColor", tk_ulong, 0xC0C0C0u), 0);
    EXPECT_EQ(Get<uint32_t>(d, "BackColor"), system19);

    Call(a, "SetFocus", A(a));
    EXPECT_EQ(Raised(), 0);
    EXPECT_EQ(Get<SOMObject *>(d, "ActiveControl"), a);
    Set<uint8_t>(b, "Visible", tk_boolean, 0);
    Call(b, "SetFocus", A(b));
    EXPECT_EQ(Raised(), 13017);
    EXPECT_EQ(Get<SOMObject *>(d, "ActiveControl"), a);
}

TEST_F(DialogObjectsTest, RenderingWaitsUntilEnabledAgain) {
    SOMObject *c = New("ZorvaLabel");
    auto enable = [&](bool on, bool request) {
        return Call<uint8_t>(c, "enableRender", A(c).Add(tk_boolean, uint8_t{on}).Add(tk_boolean, uint8_t{request}));
    };
    EXPECT_TRUE(enable(false, false));
    EXPECT_FALSE(enable(false, false));
    Call(c, "renderControl", A(c));
    EXPECT_FALSE(Call<uint8_t>(c, "isRenderEnabled", A(c)));
    EXPECT_FALSE(enable(true, false));
    EXPECT_FALSE(Call<uint8_t>(c, "isRenderEnabled", A(c)));
    EXPECT_FALSE(enable(true, false));
    EXPECT_TRUE(Call<uint8_t>(c, "isRenderEnabled", A(c)));
    EXPECT_TRUE(enable(true, false)); // never below 0
}

TEST_F(DialogObjectsTest, ArrowsInsideAGroupWrap) {
    SOMObject *frame = New("ZorvaFrame");
    SOMObject *d = New("ZorvaDialog");
    SOMObject *kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = New("ZorvaCheckBox", nullptr, d);
        Call(kids[i], "Move", A(kids[i]).Add(tk_long, 600 * i).Add(tk_long, 0).Add(tk_long, 300).Add(tk_long, 300));
        Call(kids[i], "setGroup", A(kids[i]).Add(tk_objref, frame->somHandle()));
    }
    SOMObject *label = New("ZorvaLabel");
    Call(label, "setGroup", A(label).Add(tk_objref, frame->somHandle()));
    EXPECT_EQ(Get<SOMObject *>(kids[0], "Parent"), d);
    EXPECT_EQ(Call<SOMObject *>(kids[2], "getGroup", A(kids[2])), frame);
    auto next = [&](SOMObject *from, int32_t kind) {
        return Call<uint8_t>(frame, "cursorNextChild", A(frame).Add(tk_objref, from->somHandle()).Add(tk_long, kind));
    };
    EXPECT_TRUE(next(kids[2], 0));
    EXPECT_EQ(Get<SOMObject *>(d, "ActiveControl"), kids[0]);
    EXPECT_TRUE(next(kids[0], 1));
    EXPECT_EQ(Get<SOMObject *>(d, "ActiveControl"), kids[2]);
    EXPECT_FALSE(next(label, 0)); // not an input control
    // Up and down go by the class library's y axis, which points up: the
    // lowest control comes first.
    Call(kids[0], "Move", A(kids[0]).Add(tk_long, 0).Add(tk_long, 1200).Add(tk_long, 300).Add(tk_long, 300));
    Call(kids[1], "Move", A(kids[1]).Add(tk_long, 0).Add(tk_long, 600).Add(tk_long, 300).Add(tk_long, 300));
    Call(kids[2], "Move", A(kids[2]).Add(tk_long, 0).Add(tk_long, 0).Add(tk_long, 300).Add(tk_long, 300));
    EXPECT_TRUE(next(kids[0], 2));
    EXPECT_EQ(Get<SOMObject *>(d, "ActiveControl"), kids[1]);
    EXPECT_TRUE(next(kids[2], 3));
    EXPECT_EQ(Get<SOMObject *>(d, "ActiveControl"), kids[1]);
    // The dialog's own walk: a single ungrouped input control stays put.
    SOMObject *alone = New("ZorvaCheckBox", nullptr, d);
    Call(d, "setActiveControl", A(d).Add(tk_objref, kids[1]->somHandle()));
    EXPECT_TRUE(Call<uint8_t>(d, "cursorNextChild", A(d).Add(tk_objref, alone->somHandle()).Add(tk_short, int16_t{0})));
    EXPECT_EQ(Get<SOMObject *>(d, "ActiveControl"), kids[1]);
}

// The palette's value object as a test keeps it.
struct PaletteValue : ZorvaQPProperty {
    int32_t id;
    int32_t value = 0;
    char *buffer = nullptr;
    uint32_t length = 0;
    explicit PaletteValue(int32_t i, int32_t v = 0, char *b = nullptr) : id(i), value(v), buffer(b) {}
    int32_t propertyId() const override { return id; }
    int32_t longValue() const override { return value; }
    void setLongValue(int32_t v) override { value = v; }
    char *textBuffer() override { return buffer; }
    void setTextLength(uint32_t n) override { length = n; }
};

TEST_F(DialogObjectsTest, StockFontLimitsAndNames) {
    SOMObject *c = New("ZorvaLabel");
    SOMObject *f = Get<SOMObject *>(c, "Font");
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(Get<const char *>(f, "Name"), "Helv");
    EXPECT_DOUBLE_EQ(Get<double>(f, "Size"), 8.25);
    EXPECT_FALSE(Get<uint8_t>(f, "Bold"));
    EXPECT_EQ(Get<int32_t>(f, "Weight"), 0);
    struct SizeCase {
        double set, want;
    };
    for (SizeCase s : {SizeCase{200, 128}, SizeCase{1, 2}, SizeCase{12, 12}}) {
        Set(f, "Size", tk_double, s.set);
        EXPECT_DOUBLE_EQ(Get<double>(f, "Size"), s.want) << s.set;
    }
    struct WeightCase {
        int32_t set, want;
        bool bold;
    };
    for (WeightCase w : {WeightCase{500, 400, false}, WeightCase{551, 700, true}, WeightCase{100, 400, false}}) {
        EXPECT_EQ(Set(f, "Weight", tk_long, w.set), 0);
        EXPECT_EQ(Get<int32_t>(f, "Weight"), w.want) << w.set;
        EXPECT_EQ(Get<uint8_t>(f, "Bold"), w.bold) << w.set;
    }
    Call(f, "_set_Weight", A(f).Add(tk_long, 1001));
    std::string text;
    EXPECT_EQ(Raised(&text), 213);
    EXPECT_EQ(text, "OLE: Automation object error");
    EXPECT_EQ(Get<int32_t>(f, "Weight"), 400);
    Set(f, "Name", tk_string, "MS Serif");
    EXPECT_STREQ(Get<const char *>(f, "Name"), "Helv");
    Set(f, "Name", tk_string, "Courier");
    EXPECT_STREQ(Get<const char *>(f, "Name"), "Courier");
    // The size spin stops at the last offered size.
    auto spin = [&](const char *m) {
        return Call<uint8_t>(f, m, A(f).Add(tk_objref, uint32_t{0}).Add(tk_long, 20019));
    };
    Set(f, "Size", tk_double, 48.0);
    EXPECT_TRUE(spin("OnSpinUp"));
    EXPECT_DOUBLE_EQ(Get<double>(f, "Size"), 72);
    EXPECT_FALSE(spin("OnSpinUp"));
    EXPECT_DOUBLE_EQ(Get<double>(f, "Size"), 72);
    EXPECT_TRUE(spin("OnSpinDown"));
    EXPECT_DOUBLE_EQ(Get<double>(f, "Size"), 48);
}

TEST_F(DialogObjectsTest, TheRealisedFontAndThePalettesFontPage) {
    SOMObject *c = New("ZorvaLabel");
    SOMObject *f = Get<SOMObject *>(c, "Font");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> faces = IFont::faceNames();
    auto at = std::find(faces.begin(), faces.end(), "Liberation Serif");
    ASSERT_NE(at, faces.end());
    const int32_t serif = static_cast<int32_t>(at - faces.begin());

    // Realising takes Weight and Charset (the match number) from the face
    // the platform chose.
    Set(f, "Name", tk_string, "Liberation Serif");
    auto *font = Call<IFont *>(f, "getIFont", A(f));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Get<int32_t>(f, "Weight"), 400);
    EXPECT_EQ(Get<int32_t>(f, "Charset"), serif + 1);
    EXPECT_EQ(font->pointSize(), 8);
    Set(f, "Size", tk_double, 14.0);
    EXPECT_EQ(font->pointSize(), 14); // the realised font follows
    // Without a window to show it in, setFont is refused.
    EXPECT_FALSE(Call<uint8_t>(f, "setFont", A(f).Add(tk_ulong, 0u)));

    auto get = [&](int32_t id) {
        PaletteValue p(id);
        EXPECT_TRUE(Call<uint8_t>(f, "OnGetProperty", A(f).Add(tk_pointer, &p))) << id;
        return p.value;
    };
    auto set = [&](int32_t id, int32_t v) {
        PaletteValue p(id, v);
        return Call<uint8_t>(f, "OnSetProperty", A(f).Add(tk_pointer, &p)) != 0;
    };
    EXPECT_TRUE(set(20020, 1 | 2));
    EXPECT_TRUE(Get<uint8_t>(f, "Bold"));
    EXPECT_TRUE(Get<uint8_t>(f, "Italic"));
    EXPECT_FALSE(Get<uint8_t>(f, "Underline"));
    EXPECT_EQ(get(20020), 3);
    EXPECT_TRUE(set(20019, 12));
    EXPECT_EQ(get(20019), 12);
    EXPECT_FALSE(set(20017, static_cast<int32_t>(faces.size()))); // past the list
    EXPECT_TRUE(set(20017, serif));
    EXPECT_STREQ(Get<const char *>(f, "Name"), "Liberation Serif");
    EXPECT_EQ(get(20017), serif);
    // The control hands its font page to the font.
    PaletteValue through(20019);
    Call<uint8_t>(c, "OnGetProperty", A(c).Add(tk_pointer, &through));
    EXPECT_EQ(through.value, 12);

    // Options: first the size the list needs, then the list.
    PaletteValue ask(20017);
    EXPECT_FALSE(Call<uint8_t>(f, "GetPropertyOptions", A(f).Add(tk_objref, 0u).Add(tk_pointer, &ask)));
    ASSERT_GT(ask.length, 36u);
    std::vector<char> buffer(ask.length);
    PaletteValue list(20017, 0, buffer.data());
    EXPECT_TRUE(Call<uint8_t>(f, "GetPropertyOptions", A(f).Add(tk_objref, 0u).Add(tk_pointer, &list)));
    int32_t head[9];
    std::memcpy(head, buffer.data(), sizeof head);
    EXPECT_EQ(head[1], serif);
    EXPECT_EQ(head[2], static_cast<int32_t>(faces.size()));
    EXPECT_EQ(head[8], head[2]);
    EXPECT_STREQ(buffer.data() + 36, faces[0].c_str());
    PaletteValue sizes(20019);
    Call<uint8_t>(f, "GetPropertyOptions", A(f).Add(tk_objref, 0u).Add(tk_pointer, &sizes));
    std::vector<char> size_buffer(sizes.length);
    PaletteValue size_list(20019, 0, size_buffer.data());
    EXPECT_TRUE(Call<uint8_t>(f, "GetPropertyOptions", A(f).Add(tk_objref, 0u).Add(tk_pointer, &size_list)));
    std::memcpy(head, size_buffer.data(), sizeof head);
    EXPECT_EQ(head[1], 12);
    EXPECT_EQ(head[2], 16);
    EXPECT_STREQ(size_buffer.data() + 36, "8");
}

TEST_F(DialogObjectsTest, ANewDialogHoldsTheDefaultsAndChecksItsValues) {
    SOMObject *d = New("ZorvaDialog", "Dialog1");
    EXPECT_EQ(Get<int32_t>(d, "Left"), 500);
    EXPECT_EQ(Get<int32_t>(d, "Top"), 500);
    EXPECT_EQ(Get<int32_t>(d, "Width"), 5760);
    EXPECT_EQ(Get<int32_t>(d, "Height"), 4320);
    EXPECT_EQ(Get<int16_t>(d, "BorderStyle"), 3);
    EXPECT_TRUE(Get<uint8_t>(d, "ControlBox"));
    EXPECT_TRUE(Get<uint8_t>(d, "Visible"));
    EXPECT_TRUE(Get<uint8_t>(d, "Enabled"));
    EXPECT_EQ(Get<int16_t>(d, "MousePointer"), 0);
    EXPECT_EQ(Get<uint16_t>(d, "Count"), 0);

    Call(d, "_set_MousePointer", A(d).Add(tk_short, int16_t{16}));
    std::string text;
    EXPECT_EQ(Raised(&text), 5);
    EXPECT_EQ(text, "Property value is not within the accepted range");
    EXPECT_EQ(Set<int16_t>(d, "MousePointer", tk_short, 99), 0);
    EXPECT_EQ(Get<int16_t>(d, "MousePointer"), 0);
    EXPECT_EQ(Set(d, "Width", tk_long, 0), 13019);
    EXPECT_EQ(Set(d, "Width", tk_long, kPixel), 0);
    EXPECT_EQ(Set<int16_t>(d, "Appearance", tk_short, 2), 13019);
    EXPECT_EQ(Set<uint8_t>(d, "Visible", tk_boolean, 0), 13107);
    EXPECT_TRUE(Get<uint8_t>(d, "Visible"));
    EXPECT_NE(Set<int16_t>(d, "BorderStyle", tk_short, 6), 0); // 502
    EXPECT_EQ(Get<int16_t>(d, "BorderStyle"), 3);
    // In edit mode 13107 is raised, a valid style stored, an invalid one not.
    Call(d, "setMode", A(d).Add(tk_long, 2));
    EXPECT_EQ(Set<int16_t>(d, "BorderStyle", tk_short, 1), 13107);
    EXPECT_EQ(Get<int16_t>(d, "BorderStyle"), 1);
    EXPECT_EQ(Set<int16_t>(d, "BorderStyle", tk_short, 9), 13107);
    EXPECT_EQ(Get<int16_t>(d, "BorderStyle"), 1);

    SOMObject *meta = reinterpret_cast<SOMObject *>(ClassOf("ZorvaDialog"))->somGetClass();
    ASSERT_NE(meta, nullptr);
    SOMObject *cls = reinterpret_cast<SOMObject *>(ClassOf("ZorvaDialog"));
    EXPECT_EQ(Call<SOMObject *>(cls, "bindADTObject", A(cls).Add(tk_string, "DIALOG1")), d);
    EXPECT_EQ(Call<SOMObject *>(cls, "bindADTObject", A(cls).Add(tk_string, "Dialog2")), nullptr);
}

TEST_F(DialogObjectsTest, TabIndexesFollowTheCollection) {
    SOMObject *d = New("ZorvaDialog", "Dialog1");
    SOMObject *a = New("ZorvaLabel", "A", d), *b = New("ZorvaLabel", "B", d), *c = New("ZorvaLabel", "C", d);
    EXPECT_EQ(TabIndex(a), 1);
    EXPECT_EQ(TabIndex(b), 2);
    EXPECT_EQ(TabIndex(c), 3);
    // A to 1 with B at 1 and C at 2: the chain moves up.
    Call(a, "setTabIndex", A(a).Add(tk_short, int16_t{0}));
    Call(b, "setTabIndex", A(b).Add(tk_short, int16_t{1}));
    Call(c, "setTabIndex", A(c).Add(tk_short, int16_t{2}));
    EXPECT_EQ(Set<int16_t>(a, "TabIndex", tk_short, 1), 0);
    EXPECT_EQ(TabIndex(a), 1);
    EXPECT_EQ(TabIndex(b), 2);
    EXPECT_EQ(TabIndex(c), 3);
    EXPECT_EQ(Get<uint16_t>(d, "Count"), 3);

    SOMObject *list = Get<SOMObject *>(d, "Controls");
    ASSERT_NE(list, nullptr);
    auto filters = [&](Args args) {
        return args.Add(tk_boolean, uint8_t{0}).Add(tk_boolean, uint8_t{0}).Add(tk_boolean, uint8_t{0});
    };
    auto prev = [&](int16_t i) { return Found(list, "findPrevCtrlFromIndex", filters(A(list).Add(tk_short, i))); };
    auto next = [&](int16_t i) { return Found(list, "findNextCtrlFromIndex", filters(A(list).Add(tk_short, i))); };
    Call(c, "setTabIndex", A(c).Add(tk_short, int16_t{0}));
    EXPECT_EQ(prev(1), nullptr); // 0 is never previous
    EXPECT_EQ(prev(3), b);       // b at 2
    EXPECT_EQ(Found(list, "findFirstCtrl", filters(A(list))), c);
    Call(c, "setTabIndex", A(c).Add(tk_short, int16_t{0x7fff}));
    EXPECT_EQ(Found(list, "findFirstCtrl", filters(A(list))), a);
    EXPECT_EQ(next(2), nullptr);
    EXPECT_EQ(Found(list, "findLastCtrl", filters(A(list))), c);
}

TEST_F(DialogObjectsTest, CollectionLookupsAndItems) {
    SOMObject *d = New("ZorvaDialog");
    SOMObject *first = New("ZorvaLabel", "MixedCase", d);
    SOMObject *second = New("ZorvaLabel", "MIXEDCASE", d);
    SOMObject *three = New("ZorvaLabel", "3", d);
    SOMObject *list = Get<SOMObject *>(d, "Controls");
    EXPECT_EQ(Found(list, "findCtrlWithName", A(list).Add(tk_string, "mixedcase")), first);
    EXPECT_EQ(Found(d, "findControlWithName", A(d).Add(tk_string, "MIXEDCASE")), first);
    EXPECT_EQ(Found(list, "findCtrlWithIndex", A(list).Add(tk_short, int16_t{3})), three);
    EXPECT_EQ(Found(list, "findCtrlWithIndex", A(list).Add(tk_short, int16_t{2})), nullptr);

    SOMObject *out = nullptr;
    EXPECT_FALSE(Call<uint8_t>(list, "getItem", A(list).Add(tk_long, 3).Add(tk_pointer, &out)));
    SOMObject *extra = New("ZorvaLabel", "Extra");
    EXPECT_FALSE(Call<uint8_t>(list, "setItem", A(list).Add(tk_long, 5).Add(tk_objref, extra->somHandle())));
    EXPECT_TRUE(Call<uint8_t>(list, "setItem", A(list).Add(tk_long, 3).Add(tk_objref, extra->somHandle())));
    EXPECT_EQ(Call<int32_t>(list, "numberOfItems", A(list)), 4);
    EXPECT_TRUE(Call<uint8_t>(list, "setControlZOrder",
                              A(list).Add(tk_objref, three->somHandle()).Add(tk_boolean, uint8_t{0})));
    ASSERT_TRUE(Call<uint8_t>(list, "getItem", A(list).Add(tk_long, 0).Add(tk_pointer, &out)));
    EXPECT_EQ(out, three);
    // ZOrder 1 (bottom) puts the control first, 0 (top) last.
    Call(first, "ZOrder", A(first).Add(tk_short, int16_t{0}));
    EXPECT_EQ(Call<SOMObject *>(list, "get", A(list).Add(tk_long, 3)), first);
    (void)second;
    // A control that goes leaves the collection.
    somFree(first);
    made_.erase(std::find(made_.begin(), made_.end(), first));
    EXPECT_EQ(Call<int32_t>(list, "count", A(list)), 3);
}

TEST_F(DialogObjectsTest, AControlAnswersThePaletteForItsStockProperties) {
    SOMObject *d = New("ZorvaDialog", "Dialog1");
    SOMObject *c = New("ZorvaCommandButton", "Button1", d);
    SOMObject *label = New("ZorvaLabel", "Label1", d);
    auto get = [&](SOMObject *o, int32_t id) {
        PaletteValue p(id);
        EXPECT_EQ(Call<uint8_t>(o, "OnGetProperty", A(o).Add(tk_pointer, &p)), 1) << id;
        return p.value;
    };
    auto set = [&](SOMObject *o, int32_t id, int32_t v) {
        PaletteValue p(id, v);
        EXPECT_EQ(Call<uint8_t>(o, "OnSetProperty", A(o).Add(tk_pointer, &p)), 1) << id;
        return Raised();
    };
    Set(c, "Left", tk_long, 450);
    EXPECT_EQ(get(c, 20013), 450);
    EXPECT_EQ(get(c, 255), static_cast<int32_t>(c->somHandle()));
    EXPECT_EQ(get(c, 20003), 1);     // an input control shows its tab stop
    EXPECT_EQ(get(label, 20003), 0); // a label has none to show
    // Values set through the palette pass the setters and their errors.
    EXPECT_EQ(set(c, 20014, kPixel - 1), 13019);
    EXPECT_EQ(Get<int32_t>(c, "Width"), 300);
    EXPECT_EQ(set(c, 20014, 600), 0);
    EXPECT_EQ(Get<int32_t>(c, "Width"), 600);
    EXPECT_NE(set(c, 20008, 2), 0); // 502
    EXPECT_EQ(set(c, 20007, 0), 13110);
    EXPECT_EQ(set(c, 20030, 77), 0);
    EXPECT_EQ(Get<int32_t>(c, "HelpContextID"), 77);

    // Caption: the length first, then the text into the buffer.
    Call<const char *>(c, "_set_Caption", A(c).Add(tk_string, "OK"));
    PaletteValue ask(20002);
    Call<uint8_t>(c, "OnGetProperty", A(c).Add(tk_pointer, &ask));
    EXPECT_EQ(ask.length, 3u);
    char text[8] = {};
    PaletteValue caption(20002, 0, text);
    Call<uint8_t>(c, "OnGetProperty", A(c).Add(tk_pointer, &caption));
    EXPECT_STREQ(text, "OK");

    const std::pair<int32_t, int32_t> lengths[] = {{20002, 256}, {20012, 8}, {20015, 8}, {ZORVA_PROP_NAME, 40}};
    for (auto [id, want] : lengths) {
        PaletteValue p(id);
        Call<uint8_t>(c, "OnGetPropertyTextLength", A(c).Add(tk_pointer, &p));
        EXPECT_EQ(p.value, want) << id;
    }
    const std::pair<int32_t, bool> panels[] = {
        {10001, true}, {10002, true}, {10005, true}, {10000, true}, {10004, false}};
    for (auto [panel, shown] : panels)
        EXPECT_EQ(Call<uint8_t>(c, "isQPPanel", A(c).Add(tk_long, panel)) != 0, shown) << panel;

    // A spin moves a coordinate by 15 twips through its setter.
    Call<uint8_t>(c, "OnSpinUp", A(c).Add(tk_objref, 0u).Add(tk_long, 20012));
    EXPECT_EQ(Get<int32_t>(c, "Top"), 15);
    Call<uint8_t>(c, "OnSpinDown", A(c).Add(tk_objref, 0u).Add(tk_long, 20015));
    EXPECT_EQ(Get<int32_t>(c, "Height"), 285);
}

TEST_F(DialogObjectsTest, TheResourceRecordFollowsThePropertyMask) {
    SOMObject *c = New("ZorvaWrapper"); // a kind without a panel of its own
    const std::pair<uint32_t, int32_t> cases[] = {{0xEF, 2019}, {0x80, 2018}, {0x04, 2017}, {0x00, 2012}};
    for (auto [mask, dialog] : cases) {
        Call(c, "setPropertyMask", A(c).Add(tk_ulong, mask));
        uint8_t record[48] = {};
        EXPECT_EQ(Call<uint8_t>(c, "OnGetResInfo", A(c).Add(tk_pointer, record)), 1);
        int32_t got = 0, count = 0;
        std::memcpy(&got, record + 24, 4);
        std::memcpy(&count, record + 20, 4);
        EXPECT_EQ(got, dialog) << mask;
        EXPECT_EQ(count, 1);
        EXPECT_EQ(record[44], 3);
        EXPECT_EQ(std::memcmp(record, record + 4, 4), 0); // every module the same library
    }
}

TEST_F(DialogObjectsTest, EventsOfAControlCountOnItsDialog) {
    SOMObject *d = New("ZorvaDialog", "Dialog1");
    SOMObject *c = New("ZorvaLabel", "Label1", d);
    Call(c, "DoEnterEvent", A(c));
    EXPECT_EQ(Call<int32_t>(d, "eventCount", A(d)), 1);
    EXPECT_EQ(Call<int32_t>(c, "eventCount", A(c)), 1);
    Call(c, "DoExitEvent", A(c));
    EXPECT_EQ(Call<int32_t>(d, "eventCount", A(d)), 0);
    // Without a dialog the control counts alone.
    SOMObject *alone = New("ZorvaLabel", "Alone");
    Call(alone, "DoEnterEvent", A(alone));
    EXPECT_EQ(Call<int32_t>(alone, "eventCount", A(alone)), 1);
    Call(alone, "DoExitEvent", A(alone));
}

TEST_F(DialogObjectsTest, ControlHelpAndPathBinding) {
    SOMObject *d = New("ZorvaDialog", "Dialog1");
    SOMObject *c = New("ZorvaLabel", "Label1", d);
    HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
    ASSERT_NE(help, nullptr);
    auto command = reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpLastCommand"));
    auto data = reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpLastData"));
    auto count = reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpRequestCount"));
    uint32_t before = count();
    SOMObject *plain = New("ZorvaWrapper", "Wrapper1", d); // a kind without help of its own
    Call<uint8_t>(plain, "showHelp", A(plain).Add(tk_ulong, 0u).Add(tk_long, -1).Add(tk_string, ""));
    // The file is forced first, then the context: 5 in place of -1.
    EXPECT_EQ(count(), before + 2);
    EXPECT_EQ(command(), HELPX_CONTEXT);
    EXPECT_EQ(data(), 5u);
    Call<uint8_t>(c, "showHelp", A(c).Add(tk_ulong, 0u).Add(tk_long, -1).Add(tk_string, ""));
    EXPECT_EQ(data(), 10u); // a label's own
    FreeLibrary(help);

    // Metaclass methods are called on the class object.
    SOMClass *meta = ClassOf("ZorvaLabel");
    auto bind = [&](const char *path) {
        return Call<SOMObject *>(meta, "bindADTObject", Args(meta, ev_).Add(tk_string, path));
    };
    EXPECT_EQ(bind("DIALOG1\\label1"), c);
    EXPECT_EQ(bind("Dialog1"), nullptr);
    EXPECT_EQ(bind("Dialog2\\Label1"), nullptr);
    EXPECT_EQ(bind("Dialog1\\Label2"), nullptr);
    // The class icon is loaded once and kept; a class asked while there is
    // no icon for it (here: no language library) answers none, and does
    // not try again.
    SOMClass *without = ClassOf("ZorvaWrapper");
    ASSERT_EQ(LoadExtension().set_international("XX"), 0);
    EXPECT_EQ(Call<HCURSOR>(without, "clsIcon", Args(without, ev_)), HCURSOR());
    ASSERT_EQ(LoadExtension().set_international("en"), 1);
    EXPECT_EQ(Call<HCURSOR>(without, "clsIcon", Args(without, ev_)), HCURSOR());
    for (const char *kind :
         {"ZorvaCheckBox", "ZorvaControl", "ZorvaLabel", "ZorvaListBox", "ZorvaComboBox", "ZorvaCommandButton"}) {
        SOMClass *k = ClassOf(kind);
        HCURSOR icon = Call<HCURSOR>(k, "clsIcon", Args(k, ev_));
        EXPECT_NE(icon, HCURSOR()) << kind;
        EXPECT_EQ(Call<HCURSOR>(k, "clsIcon", Args(k, ev_)), icon) << kind;
    }
    // With SOM tracing on, the metaclass of a kind with a trace module
    // writes its entry line; a list box's writes none.
    std::vector<std::string> lines;
    somSetTraceSink([](const char *line, void *to) { static_cast<std::vector<std::string> *>(to)->push_back(line); },
                    &lines);
    const int32_t level = SOM_TraceLevel;
    SOM_TraceLevel = 1;
    for (const char *kind : {"ZorvaComboBox", "ZorvaListBox", "ZorvaCheckBox"}) {
        SOMClass *k = ClassOf(kind);
        Call<HCURSOR>(k, "clsIcon", Args(k, ev_));
    }
    SOM_TraceLevel = level;
    somSetTraceSink(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 2u);
    const std::pair<const char *, const char *> expected[] = {
        {"\"ide\\controls\\zvscmbbx\": ", ":\tIn M_ZorvaComboBox:clsIcon \n"},
        {"\"ide\\controls\\zvsckbox\": ", ":\tIn M_ZorvaCheckBox:clsIcon \n"}};
    for (size_t i = 0; i < 2; ++i) {
        const std::string &line = lines[i];
        const std::string head = expected[i].first, tail = expected[i].second;
        ASSERT_GT(line.size(), head.size() + tail.size()) << line;
        EXPECT_EQ(line.substr(0, head.size()), head) << line;
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
        const std::string number = line.substr(head.size(), line.size() - head.size() - tail.size());
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << line;
    }
}

TEST_F(DialogObjectsTest, DialogListenersAndTheListOfDialogs) {
    SOMObject *d = New("ZorvaDialog", "Dialog1");
    SOMObject *a = New("ZorvaDialogListener");
    SOMObject *b = New("ZorvaDialogListener");
    SOMObject *late = New("ZorvaDialogListener");
    auto add = [&](SOMObject *l) {
        return Call<uint8_t>(d, "addZorvaDialogListener", A(d).Add(tk_objref, l->somHandle())) != 0;
    };
    auto remove = [&](SOMObject *l) {
        return Call<uint8_t>(d, "removeZorvaDialogListener", A(d).Add(tk_objref, l->somHandle())) != 0;
    };
    EXPECT_TRUE(add(a));
    EXPECT_TRUE(add(b));
    EXPECT_FALSE(remove(late));
    EXPECT_TRUE(remove(a));
    EXPECT_FALSE(remove(a));
    // During a dispatch: a listener removing itself is still called and
    // goes afterwards; one added is first called by the next dispatch.
    zorva::DialogListeners listeners;
    listeners.Add(a);
    listeners.Add(b);
    std::vector<SOMObject *> called;
    listeners.Dispatch([&](SOMObject *l) {
        called.push_back(l);
        if (l == a) {
            EXPECT_TRUE(listeners.Remove(a));
            EXPECT_TRUE(listeners.Add(late));
        }
    });
    EXPECT_EQ(called, (std::vector<SOMObject *>{a, b}));
    called.clear();
    listeners.Dispatch([&](SOMObject *l) { called.push_back(l); });
    EXPECT_EQ(called, (std::vector<SOMObject *>{b, late}));

    // The metaclass's list: a dialog taken off is not bound by name.
    SOMClass *meta = ClassOf("ZorvaDialog");
    auto bind = [&] { return Call<SOMObject *>(meta, "bindADTObject", Args(meta, ev_).Add(tk_string, "dialog1")); };
    EXPECT_EQ(bind(), d);
    EXPECT_TRUE(Call<uint8_t>(meta, "removeDlg", Args(meta, ev_).Add(tk_objref, d->somHandle())));
    EXPECT_FALSE(Call<uint8_t>(meta, "removeDlg", Args(meta, ev_).Add(tk_objref, d->somHandle())));
    EXPECT_EQ(bind(), nullptr);
    EXPECT_TRUE(Call<uint8_t>(meta, "addDlg", Args(meta, ev_).Add(tk_objref, d->somHandle())));
    EXPECT_EQ(bind(), d);
}

TEST_F(DialogObjectsTest, TheDialogForwardsToEveryControl) {
    SOMObject *d = New("ZorvaDialog", "Dialog1");
    SOMObject *a = New("ZorvaLabel", "Label1", d);
    SOMObject *b = New("ZorvaCheckBox", "Check1", d);
    auto events = [&](SOMObject *o) { return Call<uint8_t>(o, "isEventsEnabled", A(o)) != 0; };
    // Not recursive: only the dialog's own events.
    Call(d, "enableEvents", A(d).Add(tk_boolean, uint8_t{0}).Add(tk_boolean, uint8_t{0}));
    EXPECT_FALSE(events(d));
    EXPECT_TRUE(events(a));
    Call(d, "enableEvents", A(d).Add(tk_boolean, uint8_t{0}).Add(tk_boolean, uint8_t{1}));
    EXPECT_FALSE(events(a));
    EXPECT_FALSE(events(b));
    Call(d, "enableEvents", A(d).Add(tk_boolean, uint8_t{1}).Add(tk_boolean, uint8_t{1}));
    EXPECT_TRUE(events(a));
    EXPECT_TRUE(events(b));

    // The palette's object list: "<class>::<name>", a zero, the reference
    // and four zero words per control, in collection order.
    SOMObject *list = Get<SOMObject *>(d, "Controls");
    uint32_t size = 0;
    EXPECT_EQ(Call<SOMObject *>(list, "selectDataItemSize",
                                A(list).Add(tk_string, "check1").Add(tk_objref, 0u).Add(tk_pointer, &size)),
              b);
    const std::string first = "ZorvaLabel::Label1", second = "ZorvaCheckBox::Check1";
    EXPECT_EQ(size, first.size() + 1 + 20 + second.size() + 1 + 20);
    std::vector<uint8_t> bytes(size + 4, 0xAA);
    uint8_t *cursor = bytes.data();
    Call(list, "setSelectDataItems", A(list).Add(tk_pointer, &cursor));
    EXPECT_EQ(cursor, bytes.data() + size);
    EXPECT_STREQ(reinterpret_cast<const char *>(bytes.data()), first.c_str());
    uint32_t reference = 0;
    std::memcpy(&reference, bytes.data() + first.size() + 1, 4);
    EXPECT_EQ(reference, a->somHandle());
    EXPECT_STREQ(reinterpret_cast<const char *>(bytes.data() + first.size() + 21), second.c_str());
    EXPECT_EQ(bytes[size], 0xAA); // nothing past the entries

    // Only command buttons can be the default button: none here.
    Call(d, "setDefaultButton", A(d).Add(tk_objref, b->somHandle()));
    EXPECT_EQ(Call<SOMObject *>(list, "getDefaultButton", A(list)), nullptr);
}

// ---- The control record ----------------------------------------------------------------

class ControlRecordTest : public DialogObjectsTest {
  protected:
    SOMObject *Stream() {
        SOMObject *s = somNewObject(ClassOf("ZorvaStream"));
        made_.insert(made_.begin(), s);
        return s;
    }
    // The blocks a control's record is made of, in order.
    int32_t SaveAll(SOMObject *c, SOMObject *s) {
        int32_t status = Call(c, "Save", A(c).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1}));
        for (const char *m : {"saveVersion", "saveExtent", "saveStockProps", "saveZorvaComponent"})
            if (status == 1)
                status = Call(c, m, A(c).Add(tk_objref, s->somHandle()));
        return status;
    }
    int32_t LoadAll(SOMObject *c, SOMObject *s) {
        Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
        int32_t status = Call(c, "Load", A(c).Add(tk_objref, s->somHandle()));
        for (const char *m : {"loadVersion", "loadExtent", "loadStockProps", "loadZorvaComponent"})
            if (status == 1)
                status = Call(c, m, A(c).Add(tk_objref, s->somHandle()));
        return status;
    }
    std::vector<uint8_t> Bytes(SOMObject *s) {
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
        SOMObject *s = Stream();
        uint32_t written = 0;
        Call(s, "Write",
             A(s).Add(tk_pointer, bytes.data())
                 .Add(tk_ulong, static_cast<uint32_t>(bytes.size()))
                 .Add(tk_pointer, &written));
        Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
        return s;
    }
};

struct Golden {
    std::vector<uint8_t> b;
    template <typename T> Golden &Put(T v) {
        const auto *p = reinterpret_cast<const uint8_t *>(&v);
        b.insert(b.end(), p, p + sizeof v);
        return *this;
    }
    Golden &Bytes(std::initializer_list<uint8_t> l) {
        b.insert(b.end(), l);
        return *this;
    }
    Golden &Zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
};

// The fixed block of a control at left/top with a size, colours and flags.
Golden Fixed(int32_t left, int32_t top, int32_t w, int32_t h, uint32_t fore, uint32_t back, int32_t set) {
    Golden g;
    g.Put(left).Put(top).Put(left + w).Put(top + h).Put(1).Put(1).Put(0).Put(fore).Put(back).Put(set).Put(0);
    g.Put(uint32_t{1}).Put(uint16_t{0}).Put(uint32_t{1}).Put(uint16_t{0}); // caption, description: no text
    g.Put(1).Put(-1).Zeros(64);
    return g;
}

TEST_F(ControlRecordTest, ADefaultControlWritesTheGoldenBytes) {
    SOMObject *c = New("ZorvaControl");
    const uint32_t fore = Get<uint32_t>(c, "ForeColor");
    SOMObject *s = Stream();
    ASSERT_EQ(SaveAll(c, s), 1);
    Golden g = Fixed(0, 0, 300, 300, fore, 0xC0C0C0, 0);
    g.Put(0x00010001).Put(300).Put(300).Put(uint32_t{0xEF});
    g.Bytes({0}).Put(fore).Put(uint32_t{0xC0C0C0}); // empty caption, colours
    g.Bytes({0,    0x23, 0x08, 0x8F, 0xFB, 0x64, 0x01, 0x1B, 0x10, 0xED, 0x08,
             0x00, 0x2B, 0x2E, 0xC7, 0x13, 0x00, 0,    0,    0,    0});
    g.Put(int16_t{0})
        .Put(uint32_t{82500})
        .Bytes({13})
        .Bytes({'M', 'S', ' ', 'S', 'a', 'n', 's', ' ', 'S', 'e', 'r', 'i', 'f'});
    g.Put(int16_t{0}).Bytes({1}).Put(int16_t{0}); // border, enabled, appearance
    g.Put(int16_t{0});                            // component version
    EXPECT_EQ(Bytes(s), g.b);
}

TEST_F(ControlRecordTest, ColoursSetFollowsTheStoredColours) {
    struct Case {
        uint32_t fore, back;
        int32_t set;
        bool want;
    };
    for (Case k : {Case{0, 0xFFFFFF, 0, false}, Case{0x10, 0xFFFFFF, 0, true}, Case{0, 0x123456, 0, true},
                   Case{0, 0xC0C0C0, 1, true}}) {
        Golden g = Fixed(150, 300, 600, 450, k.fore, k.back, k.set);
        SOMObject *c = New("ZorvaControl");
        SOMObject *s = StreamOf(g.b);
        Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
        EXPECT_EQ(Call(c, "Load", A(c).Add(tk_objref, s->somHandle())), 1);
        EXPECT_EQ(Call<uint8_t>(c, "getColorSet", A(c)), k.want) << k.fore << " " << k.back;
        EXPECT_EQ(Get<int32_t>(c, "Width"), 600);
        EXPECT_EQ(Get<int32_t>(c, "Top"), 300);
    }
}

TEST_F(ControlRecordTest, ShortAndOutOfRangeRecords) {
    SOMObject *c = New("ZorvaLabel");
    Call(c, "_set_HelpContextID", A(c).Add(tk_long, 0));
    // Cut inside the caption: left, top, colours and help context stay loaded.
    Golden g;
    g.Put(150).Put(300).Put(750).Put(750).Put(1).Put(0).Put(0).Put(uint32_t{0x11}).Put(uint32_t{0x22}).Put(1).Put(77);
    g.Put(uint32_t{6}).Bytes({'A', 0});
    EXPECT_EQ(Call(c, "Load", A(c).Add(tk_objref, StreamOf(g.b)->somHandle())), 4);
    EXPECT_EQ(Get<int32_t>(c, "Left"), 150);
    EXPECT_EQ(Get<int32_t>(c, "Top"), 300);
    EXPECT_EQ(Get<uint32_t>(c, "ForeColor"), 0x11u);
    EXPECT_EQ(Get<int32_t>(c, "HelpContextID"), 77);
    EXPECT_EQ(Get<int32_t>(c, "Width"), 300); // the rest not applied
    EXPECT_TRUE(Get<uint8_t>(c, "Visible"));
    EXPECT_TRUE(Call<uint8_t>(c, "isRenderEnabled", A(c)));
    // Geometry outside the setters' limits changes nothing.
    for (Golden bad : {Fixed(40000 * kPixel, 0, 300, 300, 0, 0, 0), Fixed(0, 0, 4096 * kPixel, 300, 0, 0, 0),
                       Fixed(0, 0, 0, 300, 0, 0, 0), Fixed(600, 0, -300, 300, 0, 0, 0)}) {
        SOMObject *d = New("ZorvaLabel");
        EXPECT_EQ(Call(d, "Load", A(d).Add(tk_objref, StreamOf(bad.b)->somHandle())), 4);
        EXPECT_EQ(Get<int32_t>(d, "Left"), 0);
        EXPECT_EQ(Get<int32_t>(d, "Width"), 300);
    }
}

TEST_F(ControlRecordTest, AChangedControlRoundTrips) {
    SOMObject *c = New("ZorvaLabel");
    Call(c, "Move", A(c).Add(tk_long, 150).Add(tk_long, 300).Add(tk_long, 900).Add(tk_long, 600));
    Set(c, "Caption", tk_string, "Hello");
    Set<uint32_t>(c, "ForeColor", tk_ulong, 0x0000FFu);
    Set<int16_t>(c, "BorderStyle", tk_short, 1);
    Set<int16_t>(c, "TabIndex", tk_short, 4);
    Call(c, "setPropertyMask", A(c).Add(tk_ulong, 0xFFu)); // with the text entry
    SOMObject *f = Get<SOMObject *>(c, "Font");
    Set(f, "Size", tk_double, 12.0);
    Set<uint8_t>(f, "Italic", tk_boolean, 1);
    SOMObject *s = Stream();
    ASSERT_EQ(SaveAll(c, s), 1);
    SOMObject *d = New("ZorvaLabel");
    Call(s, "Seek", A(s).Add(tk_long, 0).Add(tk_long, 1).Add(tk_pointer, nullptr));
    for (const char *m : {"Load", "loadVersion", "loadExtent", "loadStockProps", "loadZorvaComponent"})
        ASSERT_EQ(Call(d, m, A(d).Add(tk_objref, s->somHandle())), 1) << m;
    EXPECT_EQ(Get<int32_t>(d, "Left"), 150);
    EXPECT_EQ(Get<int32_t>(d, "Height"), 600);
    EXPECT_STREQ(Get<const char *>(d, "Caption"), "Hello");
    EXPECT_EQ(Get<uint32_t>(d, "ForeColor"), 0x0000FFu);
    EXPECT_EQ(Get<uint32_t>(d, "BackColor"), Get<uint32_t>(c, "BackColor"));
    EXPECT_EQ(Get<int16_t>(d, "BorderStyle"), 1);
    EXPECT_EQ(Get<int16_t>(d, "TabIndex"), 4);
    EXPECT_EQ(Call<uint32_t>(d, "getPropertyMask", A(d)), 0xFFu);
    SOMObject *g = Get<SOMObject *>(d, "Font");
    EXPECT_DOUBLE_EQ(Get<double>(g, "Size"), 12.0);
    EXPECT_TRUE(Get<uint8_t>(g, "Italic"));
    // A font record starting 0xFF keeps every default.
    SOMObject *h = somNewObject(ClassOf("StdFont"));
    made_.push_back(h);
    EXPECT_EQ(Call(h, "Load", A(h).Add(tk_objref, StreamOf({0xFF, 1, 2, 3})->somHandle())), 1);
    EXPECT_DOUBLE_EQ(Get<double>(h, "Size"), 8.25);
    EXPECT_STREQ(Get<const char *>(h, "Name"), "Helv");
}

TEST_F(ControlRecordTest, ALabelKeepsItsFivePropertiesAndAnswersThePalette) {
    SOMObject *label = New("ZorvaLabel", "Town");
    struct Field {
        const char *name;
        int16_t fresh, changed;
    };
    const Field fields[] = {
        {"alignment", 0, 2}, {"AutoSize", 0, 1}, {"UseMnemonic", 1, 0}, {"WordWrap", 1, 0}, {"BackStyle", 1, 0}};
    for (const Field &f : fields)
        EXPECT_EQ(Get<int16_t>(label, f.name), f.fresh) << f.name;
    EXPECT_FALSE(Call<uint8_t>(label, "isInput", A(label)));
    // A fresh label's own fields, after the control's record.
    SOMObject *s = Stream();
    ASSERT_EQ(Call(label, "Save", A(label).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    std::vector<uint8_t> bytes = Bytes(s);
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 10, bytes.end()),
              (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 1, 0, 1, 0}));
    for (const Field &f : fields)
        Set(label, f.name, tk_short, f.changed);
    SOMObject *changed = Stream();
    ASSERT_EQ(Call(label, "Save", A(label).Add(tk_objref, changed->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    SOMObject *again = New("ZorvaLabel");
    EXPECT_EQ(Call(again, "Load", A(again).Add(tk_objref, StreamOf(Bytes(changed))->somHandle())), 1);
    for (const Field &f : fields)
        EXPECT_EQ(Get<int16_t>(again, f.name), f.changed) << f.name;
    // A record cut after its second own field: two fields read, the rest
    // unchanged, the short read reported.
    bytes = Bytes(changed);
    bytes.resize(bytes.size() - 6);
    SOMObject *cut = New("ZorvaLabel");
    EXPECT_EQ(Call(cut, "Load", A(cut).Add(tk_objref, StreamOf(bytes)->somHandle())), 4);
    EXPECT_EQ(Get<int16_t>(cut, "alignment"), 2);
    EXPECT_EQ(Get<int16_t>(cut, "AutoSize"), 1);
    EXPECT_EQ(Get<int16_t>(cut, "UseMnemonic"), 1);
    EXPECT_TRUE(Call<uint8_t>(cut, "isRenderEnabled", A(cut)));

    // The palette: 20021-20024 answered and set through the label's setters.
    const std::pair<int32_t, const char *> ids[] = {
        {20021, "alignment"}, {20022, "UseMnemonic"}, {20023, "AutoSize"}, {20024, "WordWrap"}};
    for (auto [id, name] : ids) {
        PaletteValue set(id, 1);
        EXPECT_TRUE(Call<uint8_t>(again, "OnSetProperty", A(again).Add(tk_pointer, &set))) << name;
        EXPECT_EQ(Get<int16_t>(again, name), 1) << name;
        PaletteValue get(id, 7);
        EXPECT_TRUE(Call<uint8_t>(again, "OnGetProperty", A(again).Add(tk_pointer, &get))) << name;
        EXPECT_EQ(get.value, 1) << name;
    }
    // The script sees "&", the first "~" given becomes it.
    Set(label, "UseMnemonic", tk_short, int16_t{1});
    Set(label, "Caption", tk_string, "Save ~As");
    EXPECT_STREQ(Get<const char *>(label, "Caption"), "Save &As");
    uint8_t record[48] = {};
    Call<uint8_t>(label, "OnGetResInfo", A(label).Add(tk_pointer, record));
    int32_t panel = 0;
    std::memcpy(&panel, record + 24, 4);
    EXPECT_EQ(panel, 2005);
}

// A value as scripts hand item data over, and a sequence.
struct AnyValue {
    TypeCode type;
    void *value;
};
template <typename T> struct Sequence {
    uint32_t maximum, length;
    T *buffer;
};

class ListBoxTest : public ControlRecordTest {
  protected:
    int16_t Add(SOMObject *list, const char *text, int16_t index = -1, const AnyValue *data = nullptr) {
        return Call<int16_t>(list, "AddItem", A(list).Add(tk_string, text).Add(tk_short, index).Add(tk_pointer, data));
    }
    SOMObject *ListOf(std::initializer_list<const char *> texts) {
        SOMObject *list = New("ZorvaListBox", "Colours");
        for (const char *t : texts)
            Add(list, t);
        return list;
    }
    std::vector<std::string> Texts(SOMObject *list) {
        auto *s = Call<Sequence<char *> *>(list, "_get_List", A(list));
        std::vector<std::string> out;
        for (uint32_t i = 0; s && i < s->length; ++i)
            out.emplace_back(s->buffer[i]);
        ZSSOMFree(s);
        return out;
    }
    int32_t Do(SOMObject *o, const char *method, int16_t index) {
        Call(o, method, A(o).Add(tk_short, index));
        return TakeScriptError(ev_);
    }
    // A property set; the script error it raised (500-504 told apart).
    template <typename T> int32_t SetCode(SOMObject *o, const char *property, TCKind kind, T v) {
        Call(o, (std::string("_set_") + property).c_str(), A(o).Add(kind, v));
        return TakeScriptError(ev_);
    }
};

TEST_F(ListBoxTest, AddingRemovingAndSelectingItems) {
    SOMObject *list = ListOf({"Red", "Green", "Blue"});
    EXPECT_EQ(Add(list, "Black"), 3);
    EXPECT_EQ(Add(list, "White", 1), 1);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Red", "White", "Green", "Blue", "Black"}));
    EXPECT_EQ(Get<int16_t>(list, "NewIndex"), 1);
    EXPECT_EQ(Add(list, ""), 5);
    EXPECT_EQ(Texts(list).back(), "");
    // The selected entry removed: the one before it, or the new first.
    EXPECT_EQ(Set(list, "ListIndex", tk_short, int16_t{2}), 0);
    EXPECT_EQ(Do(list, "RemoveItem", 2), 0);
    EXPECT_EQ(Get<int16_t>(list, "ListIndex"), 1);
    EXPECT_EQ(Set(list, "ListIndex", tk_short, int16_t{0}), 0);
    EXPECT_EQ(Do(list, "RemoveItem", 0), 0);
    EXPECT_EQ(Get<int16_t>(list, "ListIndex"), 0);
    EXPECT_TRUE(Call<uint8_t>(list, "IsItemSelected", A(list).Add(tk_short, int16_t{0})));
    EXPECT_STREQ(Get<const char *>(list, "Text"), "White");
    EXPECT_EQ(Do(list, "RemoveItem", 9), 503);
    EXPECT_EQ(Get<int16_t>(list, "ListCount"), 4);
    Call(list, "Clear", A(list));
    EXPECT_EQ(Get<int16_t>(list, "NewIndex"), -1);
    EXPECT_EQ(Get<int16_t>(list, "ListIndex"), -1);
    EXPECT_EQ(Get<const char *>(list, "Text"), nullptr);

    // Starting after start, wrapping, without regard to case.
    SOMObject *words = ListOf({"Xy", "abc", "Abd"});
    auto find = [&](const char *text, int16_t start) {
        return Call<int16_t>(words, "SelectItemString", A(words).Add(tk_string, text).Add(tk_short, start));
    };
    EXPECT_EQ(find("ab", -1), 1);
    EXPECT_EQ(find("ab", 1), 2);
    EXPECT_EQ(find("ab", 2), 1);
    EXPECT_EQ(find("zz", -1), -1);
    EXPECT_EQ(Get<int16_t>(words, "ListIndex"), 1);
    EXPECT_EQ(find("ab", 3), -1);
    EXPECT_EQ(TakeScriptError(ev_), 503);

    // Selected: a shorter sequence leaves the entries beyond it.
    Set(words, "MultiSelect", tk_short, int16_t{1});
    uint8_t flags[] = {1, 0};
    Sequence<uint8_t> seq{2, 2, flags};
    Call(words, "_set_Selected", A(words).Add(tk_pointer, &seq));
    auto *selected = Call<Sequence<uint8_t> *>(words, "_get_Selected", A(words));
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(selected->buffer, selected->buffer + selected->length),
              (std::vector<uint8_t>{1, 0, 0}));
    ZSSOMFree(selected);

    // Writing List with one element more adds one item.
    auto *texts = Call<Sequence<char *> *>(words, "_get_List", A(words));
    ASSERT_NE(texts, nullptr);
    char *longer[] = {texts->buffer[0], texts->buffer[1], texts->buffer[2], const_cast<char *>("New"),
                      const_cast<char *>("Unused")};
    Sequence<char *> more{5, 5, longer};
    Call(words, "_set_List", A(words).Add(tk_pointer, &more));
    ZSSOMFree(texts);
    EXPECT_EQ(Texts(words), (std::vector<std::string>{"Xy", "abc", "Abd", "New"}));
}

TEST_F(ListBoxTest, ItemDataIsRoundedAndChecked) {
    SOMObject *list = ListOf({"a", "b"});
    struct Case {
        double value;
        int32_t stored;
    };
    for (Case k : {Case{2.5, 3}, Case{-2.5, -3}, Case{2.4, 2}}) {
        AnyValue v{&TC_double_rec, &k.value};
        Call(list, "SetItemData", A(list).Add(tk_short, int16_t{0}).Add(tk_pointer, &v));
        EXPECT_EQ(Raised(), 0);
        Set(list, "ListIndex", tk_short, int16_t{0});
        EXPECT_EQ(Get<int32_t>(list, "ItemDataSelected"), k.stored) << k.value;
    }
    const char *text = "x";
    AnyValue bad{&TC_string_rec, &text};
    Call(list, "SetItemData", A(list).Add(tk_short, int16_t{0}).Add(tk_pointer, &bad));
    EXPECT_EQ(TakeScriptError(ev_), 502); // recorded as 5
    EXPECT_EQ(Get<int32_t>(list, "ItemDataSelected"), 2);
    // The sequence: the values before a refused one are kept.
    int32_t seven = 7;
    AnyValue values[] = {{&TC_long_rec, &seven}, bad};
    Sequence<AnyValue> seq{2, 2, values};
    Call(list, "_set_ItemData", A(list).Add(tk_pointer, &seq));
    auto *info = static_cast<ZSXErrorInfo *>(somExceptionValue(ev_));
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(somExceptionId(ev_), "Bad value for property");
    somExceptionFree(ev_);
    EXPECT_EQ(Get<int32_t>(list, "ItemDataSelected"), 7);
    // Items added without data carry 0.
    Set(list, "ListIndex", tk_short, int16_t{1});
    EXPECT_EQ(Get<int32_t>(list, "ItemDataSelected"), 0);
}

TEST_F(ListBoxTest, PropertiesRefuseWhatTheyCannotTake) {
    SOMObject *list = ListOf({});
    Call(list, "setMode", A(list).Add(tk_long, 2)); // design
    EXPECT_EQ(Set(list, "Columns", tk_short, int16_t{200}), 0);
    EXPECT_EQ(Get<int16_t>(list, "Columns"), 131);
    EXPECT_EQ(SetCode(list, "Columns", tk_short, int16_t{-1}), 502);
    EXPECT_EQ(SetCode(list, "MultiSelect", tk_short, int16_t{3}), 13019);
    EXPECT_EQ(Get<int16_t>(list, "MultiSelect"), 0);
    EXPECT_EQ(Set(list, "Sorted", tk_boolean, uint8_t{1}), 0);
    EXPECT_EQ(Set(list, "Caption", tk_string, "Design"), 0);
    EXPECT_EQ(SetCode(list, "TopIndex", tk_short, int16_t{0}), 502); // empty list
    SOMObject *running = ListOf({"a", "b", "c", "d", "e"});
    EXPECT_EQ(SetCode(running, "Columns", tk_short, int16_t{1}), 502); // 0 -> 1 at run time
    EXPECT_EQ(Get<int16_t>(running, "Columns"), 0);
    EXPECT_EQ(SetCode(running, "Sorted", tk_boolean, uint8_t{1}), 500);
    EXPECT_FALSE(Get<uint8_t>(running, "Sorted"));
    EXPECT_EQ(SetCode(running, "Caption", tk_string, "x"), 501);
    EXPECT_EQ(Set(running, "TopIndex", tk_short, int16_t{4}), 0);
    EXPECT_EQ(SetCode(running, "TopIndex", tk_short, int16_t{5}), 502);

    // The palette's numbers and the list as text.
    PaletteValue columns(20040, 0);
    EXPECT_TRUE(Call<uint8_t>(list, "OnGetProperty", A(list).Add(tk_pointer, &columns)));
    EXPECT_EQ(columns.value, 131);
    PaletteValue sorted(20044, 0);
    Call<uint8_t>(list, "OnGetProperty", A(list).Add(tk_pointer, &sorted));
    EXPECT_EQ(sorted.value, 1);
    char text[] = "One\r\nTwo";
    PaletteValue set_list(20073, 0, text);
    EXPECT_TRUE(Call<uint8_t>(list, "OnSetProperty", A(list).Add(tk_pointer, &set_list)));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"One", "Two"}));
    PaletteValue length(20073);
    Call<uint8_t>(list, "OnGetProperty", A(list).Add(tk_pointer, &length));
    EXPECT_EQ(length.length, 9u);
}

TEST_F(ListBoxTest, TheRecordKeepsTheWholeItemsWithin255Bytes) {
    SOMObject *list = New("ZorvaListBox", "Long");
    const std::string a(100, 'a'), b(100, 'b'), c(100, 'c');
    for (const std::string *t : {&a, &b, &c})
        Add(list, t->c_str());
    Call(list, "setMode", A(list).Add(tk_long, 2));
    Set(list, "MultiSelect", tk_short, int16_t{2});
    SOMObject *s = Stream();
    ASSERT_EQ(Call(list, "Save", A(list).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    SOMObject *again = New("ZorvaListBox");
    EXPECT_EQ(Call(again, "Load", A(again).Add(tk_objref, StreamOf(Bytes(s))->somHandle())), 1);
    EXPECT_EQ(Texts(again), (std::vector<std::string>{a, b}));
    EXPECT_EQ(Get<int16_t>(again, "MultiSelect"), 2);
    // A first item longer than 255 bytes: nothing is kept.
    SOMObject *huge = New("ZorvaListBox");
    Add(huge, std::string(300, 'x').c_str());
    SOMObject *hs = Stream();
    ASSERT_EQ(Call(huge, "Save", A(huge).Add(tk_objref, hs->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    EXPECT_EQ(Bytes(hs).back(), 0);
    // 16-bit indexes: a full list takes no more.
    SOMObject *full = New("ZorvaListBox");
    for (int i = 0; i < 32767; ++i)
        Add(full, "x");
    EXPECT_EQ(Get<int16_t>(full, "ListCount"), 32767);
    EXPECT_EQ(Add(full, "y"), -1);
    EXPECT_EQ(TakeScriptError(ev_), 502);
    EXPECT_EQ(Get<int16_t>(full, "ListCount"), 32767);
}

// The palette connection a test gives controls: the ids it was asked to
// refresh, in order.
std::vector<int32_t> g_refreshed;
void OnRefreshProperty(SOMObject *, Environment *, SomArgReader &args, void *) {
    args.Object();
    g_refreshed.push_back(args.Long());
}
void OnToApp(SOMObject *, Environment *, SomArgReader &args, void *result) {
    *static_cast<int32_t *>(result) = static_cast<int32_t>(args.Long()) + 1000;
}
bool g_current_site = false;
void OnIsCurrentSite(SOMObject *, Environment *, SomArgReader &, void *result) {
    *static_cast<uint8_t *>(result) = g_current_site ? 1 : 0;
}
SOMClass *ConnectionClass() {
    static SOMClass *c = [] {
        SomClassSpec spec{"TestPaletteConnection", 1, 0, {SOMObjectClass()}, nullptr, nullptr, nullptr};
        SOMClass *cls = somBuildClass(spec);
        cls->AddMethod("RefreshProperty", &OnRefreshProperty, TC_void_rec, {TC_Object_rec, TC_long_rec});
        cls->AddMethod("isCurrentSite", &OnIsCurrentSite, TC_boolean_rec, {TC_Object_rec});
        cls->AddMethod("QPToAppCallback", &OnToApp, TC_long_rec, {TC_ulong_rec, {tk_pointer, tk_null, nullptr}});
        return cls;
    }();
    return c;
}

TEST_F(ListBoxTest, ListsTakeTheEntryColoursAndRefreshTheirOwnProperties) {
    SOMObject *connection = somNewObject(ConnectionClass());
    struct Case {
        const char *cls;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {{"ZorvaListBox", {20040, 20041, 20043, 20042, 20044, 20073}},
                          {"ZorvaComboBox", {20045, 20046, 20044, 20042, 20073}}};
    for (const Case &k : cases) {
        SOMObject *o = New(k.cls, "L");
        EXPECT_EQ(Get<uint32_t>(o, "BackColor"), IGUISystemColor(IGUI_COLOR_ENTRY_BACKGROUND)) << k.cls;
        Set(o, "BackColor", tk_ulong, uint32_t{0xFF});
        Call(o, "setDefaultColors", A(o));
        EXPECT_EQ(Get<uint32_t>(o, "ForeColor"), IGUISystemColor(IGUI_COLOR_DIALOG_TEXT)) << k.cls;
        EXPECT_EQ(Get<uint32_t>(o, "BackColor"), IGUISystemColor(IGUI_COLOR_ENTRY_BACKGROUND)) << k.cls;
        g_refreshed.clear();
        Call(o, "RefreshProperties", A(o)); // no connection: nothing
        EXPECT_TRUE(g_refreshed.empty());
        Call(o, "setQPConnection", A(o).Add(tk_objref, connection->somHandle()));
        g_current_site = false; // another control is the palette's
        Call(o, "RefreshProperties", A(o));
        EXPECT_TRUE(g_refreshed.empty());
        g_current_site = true;
        Call(o, "RefreshProperties", A(o));
        EXPECT_EQ(g_refreshed, k.ids) << k.cls;
        // The list box names the palette-to-object callback in its record:
        // it reaches the object's connection.
        if (std::string(k.cls) == "ZorvaListBox") {
            uint8_t record[48] = {};
            EXPECT_TRUE(Call<uint8_t>(o, "OnGetResInfo", A(o).Add(tk_pointer, record)));
            int32_t panel = 0;
            std::memcpy(&panel, record + 24, 4);
            EXPECT_EQ(panel, 2007);
            int32_t (*callback)(SOMObject *, uint32_t, void *) = nullptr;
            std::memcpy(&callback, record + 32, sizeof callback);
            ASSERT_NE(callback, nullptr);
            EXPECT_EQ(callback(o, 7, nullptr), 1007);
            EXPECT_EQ(callback(nullptr, 7, nullptr), 0);
        }
        Call(o, "setQPConnection", A(o).Add(tk_objref, 0u));
    }
    somFree(connection);
}

// A dialog that is the palette's current site has its new geometry shown:
// Width, Height, Top and Left after Move and setFramePosition, the one
// property after a size setter; nothing when nothing changed or it is not
// the current site.
TEST_F(ListBoxTest, ADialogsNewGeometryReachesThePalette) {
    SOMObject *connection = somNewObject(ConnectionClass());
    SOMObject *d = New("ZorvaDialog", "D1");
    Call(d, "SetQPConnection", A(d).Add(tk_objref, connection->somHandle()));
    auto move = [&](int32_t left, int32_t top, int32_t width, int32_t height) {
        Call(d, "Move", A(d).Add(tk_long, left).Add(tk_long, top).Add(tk_long, width).Add(tk_long, height));
        return Raised();
    };
    const std::vector<int32_t> geometry = {20014, 20015, 20012, 20013};
    struct Case {
        const char *what;
        bool current;
        std::function<int32_t()> change;
        std::vector<int32_t> refreshed;
    };
    const Case cases[] = {
        {"Move", true, [&] { return move(300, 600, 3000, 2000); }, geometry},
        {"Move to where it is", true, [&] { return move(300, 600, 3000, 2000); }, {}},
        {"Move refused", true, [&] { return move(300, 600, 0, 2000) == 13019 ? 0 : 1; }, {}},
        {"Width", true, [&] { return Set(d, "Width", tk_long, 4000); }, {20014}},
        {"Height", true, [&] { return Set(d, "Height", tk_long, 2500); }, {20015}},
        {"Height refused", true, [&] { return Set(d, "Height", tk_long, -15) == 13019 ? 0 : 1; }, {}},
        {"setFramePosition", true,
         [&] {
             Call(d, "setFramePosition", A(d).Add(tk_long, 150).Add(tk_long, 150).Add(tk_long, -1).Add(tk_long, -1));
             return Raised();
         },
         geometry},
        {"Move of another site", false, [&] { return move(900, 600, 3000, 2000); }, {}},
    };
    for (const Case &k : cases) {
        g_current_site = k.current;
        g_refreshed.clear();
        EXPECT_EQ(k.change(), 0) << k.what;
        EXPECT_EQ(g_refreshed, k.refreshed) << k.what;
    }
    Call(d, "SetQPConnection", A(d).Add(tk_objref, 0u));
    somFree(connection);
}

TEST_F(ListBoxTest, AComboBoxKeepsItsStyleFlagsAndItemsInItsRecord) {
    SOMObject *dialog = New("ZorvaDialog", "D1");
    SOMObject *named = New("ZorvaComboBox");
    Call<SOMObject *>(named, "withNameParent", A(named).Add(tk_string, "Cities").Add(tk_objref, dialog->somHandle()));
    EXPECT_STREQ(Get<const char *>(named, "Name"), "Cities");
    EXPECT_EQ(Get<SOMObject *>(named, "Parent"), dialog);
    SOMObject *combo = New("ZorvaComboBox", "Towns");
    Call(combo, "setMode", A(combo).Add(tk_long, 2));
    Set(combo, "Style", tk_long, 2);
    Set(combo, "Sorted", tk_boolean, uint8_t{1});
    Set(combo, "IntegralHeight", tk_boolean, uint8_t{0});
    char text[] = "Bonn\r\nParis\r\nRome";
    PaletteValue list(20073, 0, text);
    EXPECT_TRUE(Call<uint8_t>(combo, "OnSetProperty", A(combo).Add(tk_pointer, &list)));
    EXPECT_EQ(Texts(combo), (std::vector<std::string>{"Bonn", "Paris", "Rome"}));
    PaletteValue length(20073);
    Call<uint8_t>(combo, "OnGetProperty", A(combo).Add(tk_pointer, &length));
    EXPECT_EQ(length.length, sizeof text);
    // The palette's Text goes through the caption, also for a drop-down list.
    char oslo[] = "Oslo";
    PaletteValue caption(20045, 0, oslo);
    EXPECT_TRUE(Call<uint8_t>(combo, "OnSetProperty", A(combo).Add(tk_pointer, &caption)));
    EXPECT_STREQ(Get<const char *>(combo, "Text"), "Oslo");
    PaletteValue style(20046);
    Call<uint8_t>(combo, "OnGetProperty", A(combo).Add(tk_pointer, &style));
    EXPECT_EQ(style.value, 2);

    SOMObject *s = Stream();
    ASSERT_EQ(Call(combo, "Save", A(combo).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    const std::vector<uint8_t> bytes = Bytes(s);
    SOMObject *again = New("ZorvaComboBox");
    EXPECT_EQ(Call(again, "Load", A(again).Add(tk_objref, StreamOf(bytes)->somHandle())), 1);
    EXPECT_EQ(Get<int32_t>(again, "Style"), 2);
    EXPECT_TRUE(Get<uint8_t>(again, "Sorted"));
    EXPECT_FALSE(Get<uint8_t>(again, "IntegralHeight"));
    EXPECT_EQ(Texts(again), (std::vector<std::string>{"Bonn", "Paris", "Rome"}));
    // Cut anywhere: a clean short read.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        SOMObject *part = New("ZorvaComboBox");
        const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_NE(Call(part, "Load", A(part).Add(tk_objref, StreamOf(head)->somHandle())), 1) << cut;
    }
}

} // namespace
// ---- The dialog record ----------------------------------------------------------------

TEST_F(ControlRecordTest, ADialogRecordCarriesItsOwnPropertiesOnly) {
    SOMObject *d = New("ZorvaDialog", "Dialog1");
    New("ZorvaLabel", "Label1", d);
    Set(d, "Width", tk_long, 5760);
    Set(d, "Caption", tk_string, "Order");
    Call(d, "setDescription", A(d).Add(tk_string, "Orders"));
    Set(d, "HelpFileName", tk_string, "orders.hlp");
    Set(d, "HelpContextID", tk_long, 7);
    Set(d, "ForeColor", tk_ulong, 0x112233u);
    Set(d, "KeyPreview", tk_boolean, uint8_t{1});
    Set(d, "ControlBox", tk_boolean, uint8_t{0});
    Set(d, "MousePointer", tk_short, int16_t{11});
    Set(d, "Tag", tk_string, "not stored");
    Call(d, "setMode", A(d).Add(tk_long, 1)); // run mode: the border style is taken
    EXPECT_EQ(Set(d, "BorderStyle", tk_short, int16_t{2}), 0);
    SOMObject *s = Stream();
    ASSERT_EQ(Call(d, "Save", A(d).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    std::vector<uint8_t> bytes = Bytes(s);
    int32_t word[10];
    std::memcpy(word, bytes.data(), sizeof word);
    EXPECT_EQ(word[0], 500);
    EXPECT_EQ(word[2], 6260);                             // Right = Left + Width
    EXPECT_EQ(static_cast<uint32_t>(word[8]), 0xC0C0C0u); // the dialog face stands as 0xC0C0C0
    EXPECT_EQ(word[9], 1);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 128, bytes.end()), std::vector<uint8_t>(128, 0));

    SOMObject *e = New("ZorvaDialog", "Dialog2");
    EXPECT_EQ(Call(e, "Load", A(e).Add(tk_objref, StreamOf(bytes)->somHandle())), 1);
    EXPECT_EQ(Get<int32_t>(e, "Width"), 5760);
    EXPECT_STREQ(Get<const char *>(e, "Caption"), "Order");
    EXPECT_STREQ(Get<const char *>(e, "Description"), "Orders");
    EXPECT_STREQ(Get<const char *>(e, "HelpFileName"), "orders.hlp");
    EXPECT_EQ(Get<int32_t>(e, "HelpContextID"), 7);
    EXPECT_EQ(Get<uint32_t>(e, "ForeColor"), 0x112233u);
    EXPECT_EQ(Get<uint32_t>(e, "BackColor"), Get<uint32_t>(New("ZorvaDialog"), "BackColor"));
    EXPECT_TRUE(Get<uint8_t>(e, "KeyPreview"));
    EXPECT_FALSE(Get<uint8_t>(e, "ControlBox"));
    EXPECT_EQ(Get<int16_t>(e, "MousePointer"), 11);
    EXPECT_EQ(Get<int16_t>(e, "BorderStyle"), 2);
    EXPECT_EQ(Get<const char *>(e, "Tag"), nullptr);
    EXPECT_EQ(Get<uint16_t>(e, "Count"), 0);
    EXPECT_TRUE(Call<uint8_t>(e, "isRenderEnabled", A(e)));

    // Colours present 0: the system colours.
    std::vector<uint8_t> plain = bytes;
    std::memset(plain.data() + 36, 0, 4);
    SOMObject *f = New("ZorvaDialog", "Dialog3");
    EXPECT_EQ(Call(f, "Load", A(f).Add(tk_objref, StreamOf(plain)->somHandle())), 1);
    EXPECT_EQ(Get<uint32_t>(f, "ForeColor"), IGUISystemColor(IGUI_COLOR_DIALOG_TEXT));
    EXPECT_EQ(Get<uint32_t>(f, "BackColor"), IGUISystemColor(IGUI_COLOR_DIALOG_BACKGROUND));
}

TEST_F(ControlRecordTest, ACutOrOutOfRangeDialogRecordKeepsADrawableDialog) {
    SOMObject *d = New("ZorvaDialog", "Dialog1");
    SOMObject *s = Stream();
    Set(d, "Left", tk_long, 900);
    Call(d, "Save", A(d).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1}));
    const std::vector<uint8_t> bytes = Bytes(s);
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        SOMObject *e = New("ZorvaDialog");
        EXPECT_EQ(Call(e, "Load", A(e).Add(tk_objref, StreamOf({bytes.begin(), bytes.begin() + cut})->somHandle())), 4)
            << cut;
        EXPECT_GT(Get<int32_t>(e, "Width"), 0) << cut;
        EXPECT_GT(Get<int32_t>(e, "Height"), 0) << cut;
        EXPECT_TRUE(Call<uint8_t>(e, "isRenderEnabled", A(e))) << cut;
    }
    // Right below Left, a size past 4095 pixels or a style past 5: nothing of
    // the geometry or style is applied.
    auto patched = [&](size_t at, int32_t value) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    const size_t border_at = bytes.size() - 128 - 6 - 6 * 4; // before five flags, the pointer and an empty help file
    for (const std::vector<uint8_t> &bad : {patched(8, 800), patched(8, 900 + 4096 * kPixel), patched(border_at, 9)}) {
        SOMObject *e = New("ZorvaDialog");
        EXPECT_EQ(Call(e, "Load", A(e).Add(tk_objref, StreamOf(bad)->somHandle())), 4);
        EXPECT_EQ(Get<int32_t>(e, "Left"), 500);
        EXPECT_EQ(Get<int32_t>(e, "Width"), 5760);
        EXPECT_EQ(Get<int16_t>(e, "BorderStyle"), 3);
    }
}

// ---- Buttons ------------------------------------------------------------------------------

int g_clicks = 0;
SOMObject *g_add_while_firing = nullptr;
SOMObject *g_clicked_source = nullptr;
int g_add_answer = -1;

void CountClick(SOMObject *, Environment *ev, SomArgReader &, void *) {
    ++g_clicks;
    if (g_add_while_firing)
        g_add_answer = Call<uint8_t>(g_clicked_source, "addZorvaButtonListener",
                                     Args(g_clicked_source, ev).Add(tk_objref, g_add_while_firing->somHandle()));
}

SOMClass *CountingButtonListener() {
    static SOMClass *cls = [] {
        SomClassSpec spec{"TestButtonListener", 1, 0, {ClassOf("ZorvaButtonListener")}, nullptr, nullptr, nullptr};
        SOMClass *c = somBuildClass(spec);
        c->AddMethod("Click", &CountClick, TC_void_rec, {});
        return c;
    }();
    return cls;
}

TEST_F(ControlRecordTest, CommandButtonsShareTheDefaultAndCancelRoles) {
    SOMObject *d = New("ZorvaDialog", "Dialog1");
    SOMObject *ok = New("ZorvaCommandButton", "OK", d);
    SOMObject *other = New("ZorvaCommandButton", "Other", d);
    SOMObject *list = Get<SOMObject *>(d, "Controls");
    EXPECT_EQ(Set(ok, "Default", tk_short, int16_t{-1}), 0);
    EXPECT_EQ(Get<int16_t>(ok, "Default"), -1); // the value as set
    EXPECT_EQ(Call<SOMObject *>(list, "getDefaultButton", A(list)), ok);
    Set(other, "Default", tk_short, int16_t{1});
    EXPECT_EQ(Get<int16_t>(ok, "Default"), 0); // the role moved
    EXPECT_EQ(Call<SOMObject *>(list, "getDefaultButton", A(list)), other);
    Set(other, "Default", tk_short, int16_t{0});
    EXPECT_EQ(Call<SOMObject *>(list, "getDefaultButton", A(list)), nullptr);
    Set(ok, "Cancel", tk_short, int16_t{1});
    EXPECT_EQ(Call<SOMObject *>(list, "getCancelButton", A(list)), ok);

    // A loaded default button takes the role in its dialog.
    Set(other, "Default", tk_short, int16_t{1});
    SOMObject *s = Stream();
    ASSERT_EQ(Call(other, "Save", A(other).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    std::vector<uint8_t> bytes = Bytes(s);
    EXPECT_EQ(bytes[bytes.size() - 4], 1); // Default, then Cancel
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    Set(ok, "Default", tk_short, int16_t{1});
    SOMObject *loaded = New("ZorvaCommandButton", "Loaded", d);
    EXPECT_EQ(Call(loaded, "Load", A(loaded).Add(tk_objref, StreamOf(bytes)->somHandle())), 1);
    EXPECT_EQ(Call<SOMObject *>(list, "getDefaultButton", A(list)), loaded);
    EXPECT_EQ(Get<int16_t>(ok, "Default"), 0);
    // Cut inside the roles: the stream's answer, no role taken.
    SOMObject *cut = New("ZorvaCommandButton", "Cut", d);
    EXPECT_EQ(Call(cut, "Load", A(cut).Add(tk_objref, StreamOf({bytes.begin(), bytes.end() - 3})->somHandle())), 4);
    EXPECT_EQ(Get<int16_t>(cut, "Default"), 0);

    // The palette: 20026 Default, 20025 Cancel, the rest the control's.
    PaletteValue role(20026);
    Call<uint8_t>(loaded, "OnGetProperty", A(loaded).Add(tk_pointer, &role));
    EXPECT_EQ(role.value, 1);
    PaletteValue cancel(20025, 1);
    Call<uint8_t>(loaded, "OnSetProperty", A(loaded).Add(tk_pointer, &cancel));
    EXPECT_EQ(Call<SOMObject *>(list, "getCancelButton", A(list)), loaded);
    PaletteValue left(20013);
    Call<uint8_t>(loaded, "OnGetProperty", A(loaded).Add(tk_pointer, &left));
    EXPECT_EQ(left.value, 0);
    Call(loaded, "DoClick", A(loaded)); // no window: nothing to press
}

TEST_F(ControlRecordTest, OptionButtonsAndCheckBoxesKeepValueAndAlignment) {
    SOMObject *option = New("ZorvaOptionButton", "Post");
    SOMObject *check = New("ZorvaCheckBox", "Gift");
    EXPECT_EQ(Set(option, "Value", tk_short, int16_t{-1}), 0);
    EXPECT_EQ(Get<int16_t>(option, "Value"), 1);
    EXPECT_NE(Set(option, "Value", tk_short, int16_t{3}), 0); // 502
    EXPECT_EQ(Get<int16_t>(option, "Value"), 1);
    EXPECT_NE(Set(check, "Value", tk_short, int16_t{-1}), 0); // 504
    EXPECT_EQ(Get<int16_t>(check, "Value"), 0);
    EXPECT_EQ(Set(check, "Value", tk_short, int16_t{2}), 0);
    EXPECT_EQ(Get<int16_t>(check, "Value"), 2);
    // Focusing an option button selects it.
    Set(option, "Value", tk_short, int16_t{0});
    Call(option, "SetFocus", A(option));
    EXPECT_EQ(Get<int16_t>(option, "Value"), 1);

    // Alignment is stored (palette 20016), Value is not.
    PaletteValue align(20016, 1);
    Call<uint8_t>(check, "OnSetProperty", A(check).Add(tk_pointer, &align));
    EXPECT_EQ(Get<int16_t>(check, "Alignment"), 1);
    SOMObject *s = Stream();
    ASSERT_EQ(Call(check, "Save", A(check).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    SOMObject *again = New("ZorvaCheckBox");
    EXPECT_EQ(Call(again, "Load", A(again).Add(tk_objref, StreamOf(Bytes(s))->somHandle())), 1);
    EXPECT_EQ(Get<int16_t>(again, "Value"), 0);
    EXPECT_EQ(Get<int16_t>(again, "Alignment"), 1);
    EXPECT_TRUE(Call<uint8_t>(again, "isRenderEnabled", A(again)));

    // Kinds: their palette panel and their help.
    uint8_t record[48] = {};
    Call<uint8_t>(check, "OnGetResInfo", A(check).Add(tk_pointer, record));
    int32_t panel = 0;
    std::memcpy(&panel, record + 24, 4);
    EXPECT_EQ(panel, 2001);
    HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
    ASSERT_NE(help, nullptr);
    auto data = reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpLastData"));
    const std::pair<int32_t, uint32_t> contexts[] = {{-1, 2}, {7, 7}};
    for (auto [asked, shown] : contexts) {
        Call<uint8_t>(check, "showHelp", A(check).Add(tk_ulong, 0u).Add(tk_long, asked).Add(tk_string, ""));
        EXPECT_EQ(data(), shown) << asked;
    }
    Call<uint8_t>(option, "showHelp", A(option).Add(tk_ulong, 0u).Add(tk_long, -1).Add(tk_string, ""));
    EXPECT_EQ(data(), 12u);
    const std::pair<const char *, uint32_t> kinds[] = {
        {"ZorvaCommandButton", 4}, {"ZorvaListBox", 11}, {"ZorvaComboBox", 3}, {"ZorvaLabel", 10}};
    for (auto [kind, context] : kinds) {
        SOMObject *o = New(kind);
        Call<uint8_t>(o, "showHelp", A(o).Add(tk_ulong, 0u).Add(tk_long, -1).Add(tk_string, ""));
        EXPECT_EQ(data(), context) << kind;
    }
    FreeLibrary(help);
}

TEST_F(DialogObjectsTest, AButtonsClickReachesItsListenersOnce) {
    SOMObject *button = New("ZorvaCommandButton", "OK");
    SOMObject *first = somNewObject(CountingButtonListener());
    SOMObject *late = somNewObject(CountingButtonListener());
    made_.push_back(first);
    made_.push_back(late);
    EXPECT_TRUE(Call<uint8_t>(button, "addZorvaButtonListener", A(button).Add(tk_objref, first->somHandle())));
    g_clicks = 0;
    g_clicked_source = button;
    g_add_while_firing = late;
    Call(button, "ButtonClicked", A(button));
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(g_add_answer, 0); // refused while firing
    g_add_while_firing = nullptr;
    Call(button, "ButtonClicked", A(button));
    EXPECT_EQ(g_clicks, 2);
    EXPECT_EQ(Call<int32_t>(button, "eventCount", A(button)), 0);
}

TEST(ButtonCaption, MnemonicsBecomeTheWindowSystemsMarker) {
    const std::pair<const char *, const char *> cases[] = {
        {"&Save_As", "~Save~As"}, {"&&x", "~&x"}, {"Plain", "Plain"}, {"a_b_c", "a~b_c"}};
    for (auto [caption, shown] : cases)
        EXPECT_EQ(zorva::ButtonWindowCaption(caption), shown) << caption;
}

// ---- Text boxes --------------------------------------------------------------------------

// The text box's own fields close its record: alignment, HideSelection,
// line count, Locked (16 bits each), MaxLength (32), MultiLine (8),
// SelLength, SelStart (32 each), the selected text and the password (one
// length byte each), ScrollBars (16).
TEST_F(ControlRecordTest, ATextBoxRecordsItsFieldsAndLoadsThemWhole) {
    SOMObject *box = New("ZorvaTextBox", "Note");
    SOMObject *s = Stream();
    ASSERT_EQ(Call(box, "Save", A(box).Add(tk_objref, s->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    const std::vector<uint8_t> fresh = Bytes(s);
    ASSERT_GE(fresh.size(), 25u);
    const std::vector<uint8_t> tail(fresh.end() - 25, fresh.end());
    EXPECT_EQ(tail,
              (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0x7F, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    Set(box, "Alignment", tk_long, 2);
    Set(box, "HideSelection", tk_short, int16_t{0});
    Set(box, "Locked", tk_short, int16_t{1});
    Set(box, "MultiLine", tk_boolean, uint8_t{0});
    Set(box, "MaxLength", tk_long, 40);
    Set(box, "ScrollBars", tk_long, 3);
    Set(box, "Text", tk_string, "Hello world");
    Set(box, "SelStart", tk_long, 6);
    Set(box, "SelLength", tk_long, 5);
    // A password longer than one length byte holds is cut, so the record
    // stays readable.
    const std::string secret(300, 'p');
    Set(box, "PasswordChar", tk_string, secret.c_str());
    SOMObject *changed = Stream();
    ASSERT_EQ(Call(box, "Save", A(box).Add(tk_objref, changed->somHandle()).Add(tk_boolean, uint8_t{1})), 1);
    const std::vector<uint8_t> bytes = Bytes(changed);
    SOMObject *again = New("ZorvaTextBox");
    ASSERT_EQ(Call(again, "Load", A(again).Add(tk_objref, StreamOf(bytes)->somHandle())), 1);
    EXPECT_EQ(Get<int32_t>(again, "Alignment"), 2);
    EXPECT_EQ(Get<int16_t>(again, "HideSelection"), 0);
    EXPECT_EQ(Get<int16_t>(again, "Locked"), 1);
    EXPECT_EQ(Get<uint8_t>(again, "MultiLine"), 0);
    EXPECT_EQ(Get<int32_t>(again, "ScrollBars"), 3);
    EXPECT_STREQ(Get<const char *>(again, "Text"), "Hello world");
    EXPECT_STREQ(Get<const char *>(again, "PasswordChar"), secret.substr(0, 255).c_str());
    EXPECT_FALSE(Call<uint8_t>(again, "isInput", A(again)));

    // A record cut anywhere in the text box's own fields changes none of
    // them.
    for (size_t cut = bytes.size() - 1; cut + 300 > bytes.size(); cut -= 37) {
        SOMObject *part = New("ZorvaTextBox");
        const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_NE(Call(part, "Load", A(part).Add(tk_objref, StreamOf(head)->somHandle())), 1) << cut;
        EXPECT_EQ(Get<int32_t>(part, "Alignment"), 0) << cut;
        EXPECT_EQ(Get<int32_t>(part, "ScrollBars"), 0) << cut;
        EXPECT_EQ(Get<uint8_t>(part, "MultiLine"), 1) << cut;
    }
}

TEST_F(ControlRecordTest, TheTextBoxAnswersThePaletteFromItsFields) {
    SOMObject *box = New("ZorvaTextBox", "Note");
    struct Case {
        int32_t id, set, want;
        const char *property;
    };
    const Case cases[] = {{20016, 2, 2, "Alignment"}, {20035, 80, 80, "MaxLength"}, {20053, 0, 0, "HideSelection"},
                          {20054, 1, 1, "Locked"},    {20055, 0, 0, "MultiLine"},   {20056, 2, 2, "ScrollBars"}};
    for (const Case &k : cases) {
        PaletteValue set(k.id, k.set);
        EXPECT_TRUE(Call<uint8_t>(box, "OnSetProperty", A(box).Add(tk_pointer, &set))) << k.property;
        PaletteValue get(k.id, -7);
        EXPECT_TRUE(Call<uint8_t>(box, "OnGetProperty", A(box).Add(tk_pointer, &get))) << k.property;
        EXPECT_EQ(get.value, k.want) << k.property;
    }
    char text[] = "Hello", secret[] = "*";
    PaletteValue t(20052, 0, text), p(20058, 0, secret);
    EXPECT_TRUE(Call<uint8_t>(box, "OnSetProperty", A(box).Add(tk_pointer, &t)));
    EXPECT_TRUE(Call<uint8_t>(box, "OnSetProperty", A(box).Add(tk_pointer, &p)));
    EXPECT_STREQ(Get<const char *>(box, "Text"), "Hello");
    EXPECT_STREQ(Get<const char *>(box, "PasswordChar"), "*");
    char out[16] = {};
    PaletteValue back(20052, 0, out);
    Call<uint8_t>(box, "OnGetProperty", A(box).Add(tk_pointer, &back));
    EXPECT_STREQ(out, "Hello");
    PaletteValue size(20058);
    Call<uint8_t>(box, "OnGetProperty", A(box).Add(tk_pointer, &size));
    EXPECT_EQ(size.length, 2u);
}

} // namespace controls_test
