// Controls, stock fonts, dialogs and the control collection as scripts and
// the dialog reach them through dispatch (no windows yet; 96 dpi, so one
// pixel is 15 twips).
#include <gtest/gtest.h>

#include <string>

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
    // The dialog's own walk: a single ungrouped input control stays put.
    SOMObject *alone = New("ZorvaCheckBox", nullptr, d);
    Call(d, "setActiveControl", A(d).Add(tk_objref, kids[1]->somHandle()));
    EXPECT_TRUE(Call<uint8_t>(d, "cursorNextChild", A(d).Add(tk_objref, alone->somHandle()).Add(tk_short, int16_t{0})));
    EXPECT_EQ(Get<SOMObject *>(d, "ActiveControl"), kids[1]);
}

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

} // namespace
} // namespace controls_test
