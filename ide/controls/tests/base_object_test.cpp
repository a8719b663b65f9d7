// The base object and the event sources: listener lists under re-entrance,
// event bracketing with a deferred window, version, help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/controls/tests/controls_fixture.h"
#include "outside/zvhlpo11/zvhlpo11.h"
#include "platform/kernel/module.h"

namespace controls_test {
namespace {

// What the test listeners saw, and what they do when called.
struct Seen {
    std::vector<std::string> calls;
    SOMObject *source = nullptr;
    SOMObject *remove_self = nullptr;    // removes itself from source when called
    SOMObject *add_inside = nullptr;     // tries to add this listener when called
    SOMObject *destroy_inside = nullptr; // asks for the source's view to go
    int add_answer = -1;
};
Seen g_seen;

std::string Tag(SOMObject *self) { return std::to_string(self->somHandle()); }

void OnEvent(SOMObject *self, Environment *ev, const char *kind, const char *remove) {
    g_seen.calls.push_back(std::string(kind) + ":" + Tag(self));
    if (g_seen.remove_self == self)
        Call<uint8_t>(g_seen.source, remove, Args(g_seen.source, ev).Add(tk_objref, self->somHandle()));
    if (g_seen.add_inside) {
        const char *add =
            std::string(remove) == "removeZorvaBaseListener" ? "addZorvaBaseListener" : "addZorvaClickListener";
        g_seen.add_answer =
            Call<uint8_t>(g_seen.source, add, Args(g_seen.source, ev).Add(tk_objref, g_seen.add_inside->somHandle()));
    }
    if (g_seen.destroy_inside)
        Call<int32_t>(g_seen.destroy_inside, "destroyView", Args(g_seen.destroy_inside, ev));
}

void OnSelect(SOMObject *self, Environment *ev, SomArgReader &, void *) {
    OnEvent(self, ev, "Select", "removeZorvaBaseListener");
}
void OnClick(SOMObject *self, Environment *ev, SomArgReader &, void *) {
    OnEvent(self, ev, "Click", "removeZorvaClickListener");
}

SOMClass *TestListenerClass() {
    static SOMClass *cls = [] {
        SomClassSpec spec{"TestBaseListener",
                          1,
                          0,
                          {ClassOf("ZorvaBaseListener"), ClassOf("ZorvaClickListener")},
                          nullptr,
                          nullptr,
                          nullptr};
        SOMClass *c = somBuildClass(spec);
        c->AddMethod("Select", &OnSelect, TC_void_rec, {});
        c->AddMethod("Click", &OnClick, TC_void_rec, {});
        return c;
    }();
    return cls;
}

// A window-layer object that counts what it is told.
struct Peer : ZCViewPeer {
    int *deleted;
    int deferred = 0;
    explicit Peer(int *d) : deleted(d) {}
    ~Peer() override { ++*deleted; }
    void setRunMode(bool) override {}
    void setEventsEnabled(bool) override {}
    void destroyWhenIdle() override { ++deferred; }
};

class BaseObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ext_ = &LoadExtension();
        ev_ = SOM_CreateLocalEnvironment();
        obj_ = somNewObject(ClassOf("ZorvaLabel"));
        ASSERT_NE(obj_, nullptr);
        g_seen = Seen{};
        g_seen.source = obj_;
    }
    void TearDown() override {
        for (SOMObject *l : listeners_)
            somFree(l);
        somFree(obj_);
        SOM_DestroyLocalEnvironment(ev_);
    }
    SOMObject *Listener(const char *add = "addZorvaBaseListener") {
        SOMObject *l = somNewObject(TestListenerClass());
        listeners_.push_back(l);
        if (add)
            EXPECT_EQ(Call<uint8_t>(obj_, add, A().Add(tk_objref, l->somHandle())), 1);
        return l;
    }
    Args A() { return Args(obj_, ev_); }
    void Select() {
        Call<int32_t>(obj_, "DoSelect", A().Add(tk_enum, 1).Add(tk_enum, 0).Add(tk_long, 5).Add(tk_long, 6));
    }

    const Extension *ext_ = nullptr;
    Environment *ev_ = nullptr;
    SOMObject *obj_ = nullptr;
    std::vector<SOMObject *> listeners_;
};

TEST_F(BaseObjectTest, WithoutListenersAChangeIsAccepted) {
    EXPECT_EQ(Call<uint8_t>(obj_, "DoValidateNameChange", A().Add(tk_string, "Other")), 1);
    EXPECT_EQ(Call<uint8_t>(obj_, "DoPropertyChanging", A().Add(tk_long, 20000).Add(tk_pointer, nullptr)), 1);
}

TEST_F(BaseObjectTest, AListenerRemovingItselfLetsTheOthersRunAndIsGoneAfter) {
    SOMObject *a = Listener();
    SOMObject *b = Listener();
    g_seen.remove_self = a;
    Select();
    EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"Select:" + Tag(a), "Select:" + Tag(b)}));
    g_seen.calls.clear();
    Select();
    EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"Select:" + Tag(b)}));
    // The purge cleared the mark: registered again, it stays.
    EXPECT_FALSE(ZSSOMListenerMarked(a));
    EXPECT_EQ(Call<uint8_t>(obj_, "addZorvaBaseListener", A().Add(tk_objref, a->somHandle())), 1);
    g_seen.calls.clear();
    g_seen.remove_self = nullptr;
    Select();
    EXPECT_EQ(g_seen.calls.size(), 2u);
}

TEST_F(BaseObjectTest, AddingInsideANotificationIsRefused) {
    Listener();
    g_seen.add_inside = somNewObject(TestListenerClass());
    listeners_.push_back(g_seen.add_inside);
    Select();
    EXPECT_EQ(g_seen.add_answer, 0);
    g_seen.calls.clear();
    g_seen.add_inside = nullptr;
    Select();
    EXPECT_EQ(g_seen.calls.size(), 1u);
}

TEST_F(BaseObjectTest, AListenerRegisteredTwiceIsCalledTwiceAndFiringBrackets) {
    SOMObject *l = Listener("addZorvaClickListener");
    EXPECT_EQ(Call<uint8_t>(obj_, "addZorvaClickListener", A().Add(tk_objref, l->somHandle())), 1);
    Call<int32_t>(obj_, "DoClick", A());
    EXPECT_EQ(g_seen.calls.size(), 2u);
    // No listeners: the bracket still runs (the event count comes back).
    SOMObject *quiet = somNewObject(ClassOf("ZorvaLabel"));
    Call<int32_t>(quiet, "click", Args(quiet, ev_));
    EXPECT_EQ(Call(quiet, "eventCount", Args(quiet, ev_)), 0);
    somFree(quiet);
}

TEST_F(BaseObjectTest, DestroyViewWaitsForTheOutermostEvent) {
    int deleted = 0;
    auto *peer = new Peer(&deleted);
    ext_->attach_view(obj_, peer);
    Listener("addZorvaClickListener");
    g_seen.destroy_inside = obj_;
    Call<int32_t>(obj_, "DoEnterEvent", A()); // an outer event of the window layer
    Call<int32_t>(obj_, "DoClick", A());
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(peer->deferred, 1);
    EXPECT_EQ(Call<uint8_t>(obj_, "isDestroyView", A()), 1);
    Call<int32_t>(obj_, "DoExitEvent", A());
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(Call<uint8_t>(obj_, "isDeleteWindow", A()), 0);

    // Outside events it goes at once, and twice acts once.
    int again = 0;
    ext_->attach_view(obj_, new Peer(&again));
    Call<int32_t>(obj_, "destroyView", A());
    Call<int32_t>(obj_, "destroyView", A());
    EXPECT_EQ(again, 1);
}

TEST_F(BaseObjectTest, NamesDescriptionsVersionAndHelp) {
    Call<int32_t>(obj_, "setName", A().Add(tk_string, "Label1"));
    EXPECT_STREQ(Call<const char *>(obj_, "_get_Name", A()), "Label1");
    Call<int32_t>(obj_, "setDescription", A().Add(tk_string, ""));
    EXPECT_EQ(Call<const char *>(obj_, "_get_Description", A()), nullptr);
    EXPECT_EQ(Call<uint32_t>(obj_, "_get_Version", A()), 8u);
    SomClassSpec spec{"TestVersioned", 1, 4, {ClassOf("ZorvaBaseObject")}, nullptr, nullptr, nullptr};
    SOMObject *v = somNewObject(somBuildClass(spec));
    EXPECT_EQ(Call<uint32_t>(v, "_get_Version", Args(v, ev_)), 65540u);
    somFree(v);

    HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
    ASSERT_NE(help, nullptr);
    auto command = reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpLastCommand"));
    auto data = reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpLastData"));
    // The base object's help (a control's own comes with the control).
    SOMObject *plain = somNewObject(ClassOf("ZorvaBaseObject"));
    Call<uint8_t>(plain, "showHelp", Args(plain, ev_).Add(tk_ulong, 0u).Add(tk_long, 0).Add(tk_string, "x.hlp"));
    EXPECT_EQ(command(), HELPX_INDEX);
    Call<uint8_t>(plain, "showHelp", Args(plain, ev_).Add(tk_ulong, 0u).Add(tk_long, -1).Add(tk_string, "x.hlp"));
    EXPECT_EQ(command(), HELPX_CONTEXT);
    EXPECT_EQ(data(), 1u);
    somFree(plain);
    FreeLibrary(help);
}

TEST_F(BaseObjectTest, ModesReachTheWindowLayer) {
    struct ModePeer : ZCViewPeer {
        std::vector<std::string> *log;
        explicit ModePeer(std::vector<std::string> *l) : log(l) {}
        void setRunMode(bool run) override { log->push_back(run ? "run" : "edit"); }
        void setEventsEnabled(bool on) override { log->push_back(on ? "events" : "quiet"); }
        void destroyWhenIdle() override {}
    };
    std::vector<std::string> log;
    ext_->attach_view(obj_, new ModePeer(&log));
    Call<int32_t>(obj_, "setMode", A().Add(tk_long, ZORVA_MODE_EDIT));
    Call<int32_t>(obj_, "setMode", A().Add(tk_long, ZORVA_MODE_EDIT));
    Call<int32_t>(obj_, "setMode", A().Add(tk_long, ZORVA_MODE_RUN));
    Call<int32_t>(obj_, "enableEvents", A().Add(tk_boolean, uint8_t{0}));
    EXPECT_EQ(log, (std::vector<std::string>{"edit", "run", "quiet"}));
    EXPECT_EQ(Call<uint8_t>(obj_, "isEventsEnabled", A()), 0);
}

} // namespace
} // namespace controls_test

namespace controls_test {
namespace {

// The palette's value object as a test keeps it.
struct TestProperty : ZorvaQPProperty {
    int32_t id;
    int32_t value = 0;
    char *buffer = nullptr;
    uint32_t length = 0;
    explicit TestProperty(int32_t i, char *b = nullptr) : id(i), buffer(b) {}
    int32_t propertyId() const override { return id; }
    int32_t longValue() const override { return value; }
    void setLongValue(int32_t v) override { value = v; }
    char *textBuffer() override { return buffer; }
    void setTextLength(uint32_t n) override { length = n; }
};

TEST(PaletteSite, NameAndDescriptionThroughTheValueObject) {
    LoadExtension();
    Environment *ev = SOM_CreateLocalEnvironment();
    SOMObject *o = somNewObject(ClassOf("ZorvaBaseObject"));
    auto A = [&] { return Args(o, ev); };
    Call<int32_t>(o, "setName", A().Add(tk_string, "Dialog1"));
    const std::pair<int32_t, int32_t> lengths[] = {{ZORVA_PROP_NAME, 40}, {ZORVA_PROP_DESCRIPTION, 256}, {20017, 50}};
    for (auto [id, want] : lengths) {
        TestProperty p(id);
        EXPECT_EQ(Call<uint8_t>(o, "OnGetPropertyTextLength", A().Add(tk_pointer, &p)), 1);
        EXPECT_EQ(p.value, want) << id;
    }
    TestProperty ask(ZORVA_PROP_NAME);
    Call<uint8_t>(o, "OnGetProperty", A().Add(tk_pointer, &ask));
    EXPECT_EQ(ask.length, 8u);
    char text[64] = {};
    TestProperty get(ZORVA_PROP_NAME, text);
    Call<uint8_t>(o, "OnGetProperty", A().Add(tk_pointer, &get));
    EXPECT_STREQ(text, "Dialog1");
    TestProperty none(ZORVA_PROP_DESCRIPTION);
    Call<uint8_t>(o, "OnGetProperty", A().Add(tk_pointer, &none));
    EXPECT_EQ(none.length, 1u);
    char renamed[] = "Dialog2";
    TestProperty set(ZORVA_PROP_NAME, renamed);
    EXPECT_EQ(Call<uint8_t>(o, "OnSetProperty", A().Add(tk_pointer, &set)), 1);
    EXPECT_STREQ(Call<const char *>(o, "_get_Name", A()), "Dialog2");
    EXPECT_EQ(Call<uint8_t>(o, "isQPPanel", A().Add(tk_long, 10003)), 1);
    EXPECT_EQ(Call<uint8_t>(o, "isQPPanel", A().Add(tk_long, 10002)), 0);
    EXPECT_EQ(Call(o, "GetDefaultPanelId", A()), 10002);
    char key[64] = {};
    Call<uint8_t>(o, "OnGetRegistrySubkey", A().Add(tk_pointer, key));
    EXPECT_STREQ(key, "Software\\Zorva\\Components\\Quickpane\\2.1");
    somFree(o);
    SOM_DestroyLocalEnvironment(ev);
}

} // namespace
} // namespace controls_test
