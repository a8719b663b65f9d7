// The rendering services and the library's start-up: loading and binding the
// shared services, the retry box, nested starts, the configuration record,
// the service object and the module entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/zgl_state.h"
#include "platform/kernel/module.h"
#include "platform/pm/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "zglo11/zglo11_services.h"
#include "zglo11/zglo11_startup.h"

namespace {

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvsso31.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbkgr.res"));
    }
    void TearDown() override {
        while (zgl::State().init_count > 0)
            WGLTerminate();
        while (zgl::State().service_uses > 0)
            RenderServiceTerm();
    }
};

TEST_F(ServicesTest, TwoStartsAndOneEndKeepBothLibraries) {
    ASSERT_EQ(RenderServiceInit(), WGL_SERVICES_OK);
    ASSERT_EQ(RenderServiceInit(), WGL_SERVICES_OK);
    EXPECT_NE(zgl::State().style_heap, 0u);
    EXPECT_EQ(zgl::State().heap_initialized, 1);
    RenderServiceTerm();
    EXPECT_TRUE(GetModuleHandleA("ZVSSO31.DLL"));
    EXPECT_TRUE(GetModuleHandleA("ZVBKGR.DLL"));
    EXPECT_NE(zgl::BlkAlloc(4, 0), nullptr); // still bound
    RenderServiceTerm();
    EXPECT_FALSE(GetModuleHandleA("ZVSSO31.DLL"));
    EXPECT_FALSE(GetModuleHandleA("ZVBKGR.DLL"));
    EXPECT_EQ(zgl::BlkAlloc(4, 0), nullptr);
}

TEST_F(ServicesTest, AMissingBackgroundLibraryAsksAndAFailedStartCanBeTriedAgain) {
    std::string bkgr = testkit::ProgramDir() + "/zvbkgr.res";
    ASSERT_EQ(std::remove(bkgr.c_str()), 0);
    std::string seen;
    testkit::Respond("retry", [&] {
        seen = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDRETRY);
    });
    testkit::Respond("abort", [] { testkit::PressButton(IDABORT); });
    EXPECT_EQ(RenderServiceInit(), WGL_SERVICES_FAILED);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_NE(seen.find("can not be found."), std::string::npos) << seen;
    EXPECT_NE(seen.find("ZVBKGR.DLL"), std::string::npos) << seen;
    EXPECT_EQ(zgl::State().service_uses, 0);
    EXPECT_FALSE(GetModuleHandleA("ZVSSO31.DLL")); // what the start loaded is freed

    ASSERT_TRUE(testkit::CopyFromBuild("zvbkgr.res"));
    EXPECT_EQ(RenderServiceInit(), WGL_SERVICES_OK); // tries again, not just counts
    EXPECT_NE(zgl::State().style_heap, 0u);
    RenderServiceTerm();
}

TEST_F(ServicesTest, AStartWithoutTheSharedServicesFails) {
    std::string sso = testkit::ProgramDir() + "/zvsso31.so";
    ASSERT_EQ(std::remove(sso.c_str()), 0);
    testkit::Respond("ignore", [] { testkit::PressButton(IDIGNORE); });
    EXPECT_EQ(WGLInit(), WGL_SERVICES_FAILED);
    EXPECT_EQ(zgl::State().init_count, 0);
    EXPECT_EQ(zgl::State().service_uses, 0);
    EXPECT_FALSE(GetModuleHandleA("ZVBKGR.DLL"));
}

struct CountingManager : ZSSMEMMGR {
    int allocs = 0, frees = 0;
    bool empty = false;
    void *Alloc(uint32_t size) override {
        if (empty)
            return nullptr;
        ++allocs;
        return std::malloc(size);
    }
    void Free(void *block) override {
        ++frees;
        std::free(block);
    }
};

TEST_F(ServicesTest, TheMessageProcedureAnswersAndMakesServiceObjects) {
    EXPECT_EQ(WSM_MessageProc(WSM_MSG_QUERY_VERSION, 2), 0);
    EXPECT_EQ(WSM_MessageProc(WSM_MSG_QUERY_VERSION, 3), 1);
    EXPECT_EQ(WSM_MessageProc(7, 0), -1);
    ZSSServiceRecord record = {};
    EXPECT_EQ(WSM_MessageProc(WSM_MSG_FILL_RECORD, reinterpret_cast<intptr_t>(&record)), 0);
    EXPECT_EQ(record.version, 0x10000u);
    ZSSServiceRecord created = {};
    EXPECT_EQ(WSMCreateInstance(&created), &created);
    EXPECT_EQ(created.proc, &WSM_MessageProc);

    CountingManager manager;
    auto *wsm = reinterpret_cast<ZSSiWSM *>(WSM_MessageProc(WSM_MSG_CREATE, reinterpret_cast<intptr_t>(&manager)));
    ASSERT_NE(wsm, nullptr);
    EXPECT_EQ(wsm->RefCount(), 0);
    EXPECT_EQ(wsm->AddRef(), 1u);
    EXPECT_EQ(wsm->AddRef(), 2u);
    EXPECT_EQ(wsm->Release(), 1u);
    EXPECT_EQ(manager.frees, 0);
    void *iface = &manager;
    EXPECT_EQ(wsm->GetInterface(nullptr, &iface), static_cast<int32_t>(0x80004002u));
    EXPECT_EQ(wsm->Release(), 0u);
    EXPECT_EQ(manager.allocs, 1);
    EXPECT_EQ(manager.frees, 1); // storage went back to its manager
    manager.empty = true;
    EXPECT_EQ(WSM_MessageProc(WSM_MSG_CREATE, reinterpret_cast<intptr_t>(&manager)), 0);
}

TEST_F(ServicesTest, StartUpNestsAndKeepsTheConfiguration) {
    ASSERT_EQ(WGLInit(), 0);
    ASSERT_EQ(WGLInit(), 0);
    EXPECT_EQ(zgl::State().init_count, 2);
    EXPECT_EQ(zgl::State().screen_dpi_x, 96);
    EXPECT_EQ(zgl::State().screen_dpi_y, 96);

    WGLConfig c = {};
    c.flags = WGL_CFG_FACE | WGL_CFG_SIZE | WGL_CFG_OPTION1 | WGL_CFG_OPTION2;
    c.default_face = "";
    c.default_size = -1;
    c.option1 = -1;
    c.option2 = -1;
    WGLConfigure(&c);
    const WGLConfigRecord *r = wgpGetConfig();
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->default_face, "Arial");
    EXPECT_EQ(r->default_size, 10);
    EXPECT_EQ(r->option1, 0);
    EXPECT_EQ(r->option2, 1);

    WGLConfig d = {};
    d.flags = WGL_CFG_FILTER_DIR;
    d.filter_directory = "C:\\FILTERS";
    WGLConfigure(&d);
    char *first = r->filter_directory;
    d.filter_directory = "D:\\F";
    WGLConfigure(&d);
    EXPECT_STREQ(r->filter_directory, "D:\\F");
    if (first != r->filter_directory) {
        EXPECT_EQ(zgl::State().sam.BlkSize(first), 0u); // the first copy was released
    }
    EXPECT_EQ(zgl::State().sam.BlkSize(r->filter_directory), 5u);
    EXPECT_EQ(r->flags, static_cast<uint32_t>(WGL_CFG_FILTER_DIR));
    EXPECT_STREQ(r->default_face, "Arial"); // fields not flagged keep their values

    EXPECT_EQ(WGLTerminate(), 0);
    EXPECT_NE(wgpGetConfig(), nullptr);
    EXPECT_TRUE(GetModuleHandleA("ZVSSO31.DLL"));
    EXPECT_EQ(WGLTerminate(), 0);
    EXPECT_EQ(wgpGetConfig(), nullptr);
    EXPECT_FALSE(GetModuleHandleA("ZVSSO31.DLL"));
    EXPECT_EQ(WGLTerminate(), 0); // an unmatched end changes nothing
    EXPECT_EQ(zgl::State().init_count, 0);
}

TEST_F(ServicesTest, TheModuleEntryHoldsTheRuntimeWhileLoaded) {
    HMODULE self = HMODULE::FromValue(0x1234u);
    EXPECT_EQ(wgpDllInitTerm(self, WGL_DLL_LOAD), 1u);
    EXPECT_EQ(zgl::State().module, self);
    HMODULE runtime = zgl::State().runtime_module;
    ASSERT_TRUE(runtime);
    EXPECT_EQ(wgpDllInitTerm(self, WGL_DLL_UNLOAD), 1u);
    EXPECT_FALSE(zgl::State().runtime_module);
    EXPECT_EQ(DosFreeModule(runtime), static_cast<APIRET>(ERROR_INVALID_HANDLE)); // its one use was ended
    EXPECT_EQ(wgpDllInitTerm(self, 2), 0u);
}

} // namespace
