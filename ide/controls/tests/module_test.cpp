// The extension's start: the entry record, the request callback with the
// registration of the 15 script classes, SOMInitModule, SetInternational.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/controls/tests/controls_fixture.h"

namespace controls_test {
namespace {

// A runtime as the requests see it: the service object keeps the frame the
// extension installs, and the instance record writes down what the adapter
// registers (or reports an error into the frame).
struct FakeRuntime {
    ZsxServiceObject service{};
    ZsxRuntimeRecord runtime{};
    ZsxInstanceRecord record{};
    ZsxErrorFrame *frame = nullptr;
    std::vector<std::string> registered, removed, frames;
    int16_t fail_with = 0;
};
FakeRuntime *g_rt = nullptr;

void Install(ZsxServiceObject *, ZsxErrorFrame *f) {
    g_rt->frame = f;
    g_rt->frames.push_back("install");
}
void Remove(ZsxServiceObject *, ZsxErrorFrame *) { g_rt->frames.push_back("remove"); }
void Acknowledge(ZsxServiceObject *) { g_rt->frames.push_back("acknowledge"); }
const ZsxServiceOps kOps{&Remove, &Install, &Acknowledge};

int32_t Register(ZsxInstanceRecord *, const ZsxClassRegistration *r, uint32_t) {
    g_rt->registered.push_back(r->descriptor->name);
    if (g_rt->fail_with && g_rt->frame && g_rt->frame->error == 0)
        g_rt->frame->error = g_rt->fail_with;
    return g_rt->fail_with;
}
int32_t Unregister(ZsxInstanceRecord *, const char *name) {
    g_rt->removed.push_back(name);
    return 0;
}

const std::vector<std::string> kScriptClasses = {
    "ZorvaDialog",      "ZorvaButton",   "ZorvaCommandButton", "ZorvaOptionButton", "ZorvaCheckBox",
    "ZorvaTextBox",     "ZorvaComboBox", "ZorvaFrame",         "ZorvaListBox",      "ZorvaLabel",
    "ZorvaProgressBar", "ZorvaSlider",   "ZorvaSpinButton",    "ZorvaImage",        "ZorvaWrapper"};

class ModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ext_ = &LoadExtension();
        ASSERT_NE(ext_->module, nullptr);
        ZsxEntryRecordV2 rec{};
        ASSERT_EQ(ext_->entry(&rec), &rec);
        EXPECT_EQ(rec.version, ZORVA_ENTRY_VERSION);
        request_ = rec.proc;
        ASSERT_NE(request_, nullptr);
        rt_.service.ops = &kOps;
        rt_.runtime.service = &rt_.service;
        rt_.record.runtime = &rt_.runtime;
        rt_.record.register_class = &Register;
        rt_.record.unregister_class = &Unregister;
        g_rt = &rt_;
    }
    void TearDown() override { g_rt = nullptr; }
    int32_t Request(uint32_t code, intptr_t p) { return request_(code, p); }

    const Extension *ext_ = nullptr;
    ZsxRequestProc request_ = nullptr;
    FakeRuntime rt_;
};

TEST_F(ModuleTest, RequestsAnswerAsTheTableSays) {
    struct Case {
        uint32_t request;
        intptr_t parameter;
        int32_t answer;
    };
    for (const Case &c :
         std::vector<Case>{{0, 11, 0}, {0, 0x1000, 0}, {0, 4, 2}, {7, 0, -1}, {11, 0, 0}, {0x1000, 0, -1}})
        EXPECT_EQ(Request(c.request, c.parameter), c.answer) << c.request << " " << c.parameter;
    ZsxEntryRecordV2 rec{7, 0, nullptr};
    EXPECT_EQ(Request(1, reinterpret_cast<intptr_t>(&rec)), 0);
    EXPECT_EQ(rec.version, 0x20000u);
    EXPECT_EQ(rec.word0, 7u);
}

// The fifteen script classes, then the classes of objects that properties
// hand out (a control's font, a dialog's collection).
TEST_F(ModuleTest, RegistrationWalksTheFifteenClassesInOrder) {
    std::vector<std::string> registered = kScriptClasses;
    registered.insert(registered.end(), {"StdFont", "ZorvaControls"});
    std::vector<std::string> removed = {"StdFont", "ZorvaControls"};
    removed.insert(removed.end(), kScriptClasses.begin(), kScriptClasses.end());
    EXPECT_EQ(Request(2, reinterpret_cast<intptr_t>(&rt_.record)), 0);
    EXPECT_EQ(rt_.registered, registered);
    EXPECT_EQ(rt_.frames, (std::vector<std::string>{"install", "remove"}));
    EXPECT_EQ(Request(3, reinterpret_cast<intptr_t>(&rt_.record)), 0);
    EXPECT_EQ(rt_.removed, removed);
}

TEST_F(ModuleTest, AnErrorReportedDuringRegistrationIsTheAnswer) {
    rt_.fail_with = -77;
    EXPECT_EQ(Request(2, reinterpret_cast<intptr_t>(&rt_.record)), -77);
    EXPECT_EQ(rt_.frames, (std::vector<std::string>{"install", "acknowledge"}));
}

TEST_F(ModuleTest, InitModuleBuildsTheClassesOnce) {
    SOMClass *first = ext_->init_module(0, 0, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "ZorvaWrapper");
    EXPECT_EQ(ext_->init_module(0, 0, nullptr), nullptr);
    SOMClass *label = somFindClass("ZorvaLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->major(), 0);
    EXPECT_EQ(label->minor(), 8);
    EXPECT_EQ(label->metaclass()->name(), "M_ZorvaLabel");
    EXPECT_TRUE(label->DerivesFrom(somFindClass("ZorvaClickEvent")));
    EXPECT_TRUE(label->DerivesFrom(somFindClass("ZorvaPersistStorage")));
    EXPECT_TRUE(somFindClass("ZorvaClickListener")->DerivesFrom(somFindClass("ZorvaDClickListener")));
    EXPECT_TRUE(somFindClass("ZorvaQPaneSite")->DerivesFrom(somFindClass("ZorvaQPaneClient")));
    EXPECT_STREQ(ZSSOMRepositoryOf("ZorvaBaseObject"), "zvscto31.ir");
}

TEST_F(ModuleTest, SetInternationalNeedsATwoLetterCodeAndAFile) {
    EXPECT_EQ(ext_->set_international("ENG"), 0);
    EXPECT_EQ(ext_->language_module(), nullptr);
    // A code without a library: the class library's exception is caught
    // in the extension, by type, across the libraries.
    EXPECT_EQ(ext_->set_international("XX"), 0);
    EXPECT_EQ(ext_->language_module(), nullptr);
    EXPECT_EQ(ext_->set_international("en"), 1);
    EXPECT_NE(ext_->language_module(), nullptr);
}

} // namespace
} // namespace controls_test
