// The services loader and the engine bridge: component directories, the
// services by id, the class hooks and the break key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/macro/scripthost/class_hooks.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_constants.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/palette/bridge.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"

namespace scripthost_test {
namespace {

constexpr char kComponents[] = "Software\\Zorva\\Components\\";

void SetComponent(const char *value, const std::string &text) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kComponents, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()), DWORD(text.size() + 1));
    RegCloseKey(key);
}

// The service manager copied into a directory of its own (not the program
// directory): its path.
std::string ServicesElsewhere() {
    namespace fs = std::filesystem;
    std::string dir = testkit::TempDir() + "/zorva";
    fs::create_directories(dir);
    fs::copy_file(fs::path(testkit::BuildBinDir()) / "zvsso31.so", fs::path(dir) / "zvsso31.so",
                  fs::copy_options::overwrite_existing);
    return dir;
}

TEST(ScriptServicesTest, ComponentDirectoriesWithAndWithoutSeparatorGiveOnePath) {
    if (testkit::RanInFreshProcess())
        return;
    EXPECT_FALSE(LoadServiceManager()) << "not on the search path, no directory registered";
    std::string dir = ServicesElsewhere();
    std::string expected;
    for (const std::string &value : {dir, dir + "\\"}) {
        SCOPED_TRACE(value);
        SetComponent("LocalPath", value);
        VKEInterface *root = LoadServiceManager();
        ASSERT_TRUE(root);
        if (expected.empty())
            expected = ScriptServicesPath();
        EXPECT_EQ(ScriptServicesPath(), expected);
        EXPECT_EQ(expected, dir + "\\zvsso31.dll");
        ReleaseServiceManager(root);
    }
}

TEST(ScriptServicesTest, EmptyAndTooLongDirectoriesAreSkipped) {
    if (testkit::RanInFreshProcess())
        return;
    std::string dir = ServicesElsewhere();
    SetComponent("LocalPath", "");
    SetComponent("NetworkPath", std::string(255, 'x'));  // with the file name past 260
    SetComponent("CDPath", "/" + std::string(300, 'y')); // does not fit the buffer
    SetComponent("Common Directory", dir);
    char buffer[261];
    EXPECT_EQ(ReadComponentPath("", "LocalPath", "", buffer, 260), 0);
    EXPECT_EQ(ReadComponentPath("", "CDPath", "", buffer, 260), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(ReadComponentPath("", "NetworkPath", "", buffer, 260), 255);
    EXPECT_EQ(ReadComponentPath("Other", "LocalPath", "dflt", buffer, 260), 0) << "no such key";
    VKEInterface *root = LoadServiceManager();
    EXPECT_TRUE(root);
    ReleaseServiceManager(root);
}

// A value exactly as long as the buffer has no room for its terminator.
TEST(ScriptServicesTest, ReadComponentPathAlwaysTerminates) {
    SetComponent("LocalPath", std::string(16, 'z'));
    char buffer[17];
    std::memset(buffer, 'q', sizeof buffer);
    EXPECT_EQ(ReadComponentPath("", "LocalPath", "", buffer, 16), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[15], '\0');
    EXPECT_EQ(ReadComponentPath("", "LocalPath", "", buffer, 17), 16);
    EXPECT_EQ(buffer[16], '\0');
}

// The in-process branch of the module hook, and the class hook's answers.
struct FakeDlib {
    static std::vector<std::string> &Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static int32_t InProcess(VKEInterface *, uint32_t zero, uint32_t token, uint32_t message, uint32_t one,
                             uint16_t value3) {
        Calls().push_back("6 " + std::to_string(zero) + " " + std::to_string(token) + " " + std::to_string(message) +
                          " " + std::to_string(one) + " " + std::to_string(value3));
        return 1;
    }
    static int32_t Load(VKEInterface *, const char *name, uint32_t v1, uint32_t v2, uint32_t one, uint16_t v3) {
        Calls().push_back(std::string("4 ") + name + " " + std::to_string(v1) + " " + std::to_string(v2) + " " +
                          std::to_string(one) + " " + std::to_string(v3));
        return 2;
    }
};

TEST(ScriptServicesTest, TheProgramModuleInAnyCaseIsInProcess) {
    VKEInterfaceEntry entries[ZS_DLIB_SLOTS] = {};
    entries[ZS_DLIB_REGISTER_IN_PROCESS] = ZsEntry(&FakeDlib::InProcess);
    entries[ZS_DLIB_LOAD_MODULE] = ZsEntry(&FakeDlib::Load);
    VKEInterface dlib{entries};
    FakeDlib::Calls().clear();
    for (const char *name : {"kestrane.exe", "KESTRANE.EXE", "Kestrane.Exe"})
        EXPECT_EQ(ScriptModuleHook(name, 7, 8, &dlib, 9), 1) << name;
    EXPECT_EQ(ScriptModuleHook("other.dll", 7, 8, &dlib, 9), 2);
    std::vector<std::string> expected(3, "6 0 52429 1034 1 9");
    expected.push_back("4 other.dll 7 8 1 9");
    EXPECT_EQ(FakeDlib::Calls(), expected);
}

int16_t ApplicationProc(void *instance, uint16_t message, ZsValue *cell, void *record) {
    return static_cast<int16_t>(reinterpret_cast<uintptr_t>(instance) + message + (cell ? 1000 : 0) +
                                reinterpret_cast<uintptr_t>(record));
}

TEST(ScriptServicesTest, TheClassHookAnswersTheAdapterOfAClass) {
    const ScriptClassRow rows[] = {{kScriptClassApplication, nullptr, &ApplicationProc}};
    ScriptHooks().classes = rows;
    ScriptHooks().classCount = 1;
    EXPECT_FALSE(GetScriptClassProcedure(0, kScriptClassMessage, 0, 0));
    EXPECT_FALSE(GetScriptClassProcedure(0, kScriptClassMessage, 0, 48));
    EXPECT_FALSE(GetScriptClassProcedure(0, kScriptClassMessage + 1, 0, 26));
    ZsClassProc adapter = GetScriptClassProcedure(0, kScriptClassMessage, 0, kScriptClassApplication);
    ASSERT_TRUE(adapter);
    ZsValue cell{};
    EXPECT_EQ(adapter(reinterpret_cast<void *>(3), 263, &cell, reinterpret_cast<void *>(4)), 3 + 263 + 1000 + 4);
    // Another class has an adapter of its own, which reaches no procedure yet.
    ZsClassProc window = GetScriptClassProcedure(0, kScriptClassMessage, 0, 1);
    ASSERT_TRUE(window);
    EXPECT_NE(window, adapter);
    EXPECT_EQ(window(nullptr, 263, &cell, nullptr), 0);
    ScriptHooks() = ScriptHostHooks{};
}

TEST_F(ScriptHostTest, ServicesByIdFillMemAndLeaveInfoNull) {
    CopyModules();
    StartWith(false);
    ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
    const uint32_t ids[] = {VKE_SERVICE_MEM, VKE_SERVICE_INFO, VkeServiceCode("XXXX"), 0};
    VKEInterface sentinel{};
    VKEInterface *out[3] = {&sentinel, &sentinel, &sentinel};
    GetScriptServices(ids, out);
    EXPECT_TRUE(out[0]);
    EXPECT_NE(out[0], &sentinel);
    EXPECT_EQ(out[1], nullptr);
    EXPECT_EQ(out[2], &sentinel) << "an id not in the table leaves its slot";
    EXPECT_TRUE(ScriptEngineEntry(403));
    EXPECT_FALSE(ScriptEngineEntry(9999));
}

TEST_F(ScriptHostTest, CtrlBreakWithControlDownSetsTheBreakFlag) {
    CopyModules();
    StartWith(false);
    ClearScriptBreakFlag();
    MSG down{AppState().mainFrame, WM_KEYDOWN, 3, LPARAM(1) << 24, 0, {}};
    // Control up: nothing at all.
    EXPECT_FALSE(ScriptBreakKeyFilter(&down));
    EXPECT_FALSE(ScriptBreakFlag());
    testkit::KeyDown(VK_CONTROL);
    testkit::PumpUntilIdle();
    MSG plain = down;
    plain.lParam = 0;
    // The extended bit decides only whether the key is consumed.
    EXPECT_FALSE(ScriptBreakKeyFilter(&plain));
    EXPECT_TRUE(ScriptBreakFlag());
    ClearScriptBreakFlag();
    EXPECT_TRUE(ScriptBreakKeyFilter(&down));
    EXPECT_TRUE(ScriptBreakFlag());
    MSG posted{};
    EXPECT_TRUE(PeekMessageA(&posted, AppState().mainFrame, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    EXPECT_EQ(posted.wParam, WPARAM(kScriptBreakCommand));
    MSG up = down;
    up.message = WM_KEYUP;
    ClearScriptBreakFlag();
    EXPECT_TRUE(ScriptBreakKeyFilter(&up));
    EXPECT_FALSE(ScriptBreakFlag()) << "only a key-down sets it";
    testkit::KeyUp(VK_CONTROL);
    testkit::PumpUntilIdle();
}

// The constant records: a table of resources and where each walk stops.
TEST(ScriptConstantsTest, WalksStopAtTheMarkerAndAtTheResourceEnd) {
    struct Case {
        const char *what;
        std::string bytes;
        int format;
        int expected;
    };
    auto word = [](int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    auto dword = [&](int v) { return word(v & 0xFFFF) + word((v >> 16) & 0xFFFF); };
    const Case cases[] = {
        {"16-bit, marker", word(1) + std::string("A\0", 2) + word(-1) + std::string("B\0", 2) + word(0x3021), 0, 2},
        {"32-bit, marker", dword(0x3F100124) + std::string("K\0", 2) + dword(0x12D591) + std::string("X\0", 2), 1, 1},
        {"names, no marker", dword(5) + std::string("N\0", 2), 2, 1},
        {"name without terminator", dword(5) + std::string("N\0", 2) + dword(6) + "OPEN", 2, 1},
        {"a value cut short", word(1) + std::string("A\0", 2) + std::string(1, '\x02'), 0, 1},
        {"empty", std::string(), 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> values;
        auto collect = [](const ScriptConstantRecord &r, void *context) {
            static_cast<std::vector<int32_t> *>(context)->push_back(r.number);
        };
        EXPECT_EQ(WalkScriptConstants(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size(),
                                      kScriptConstantFormats[c.format], collect, &values),
                  c.expected);
    }
}

} // namespace
} // namespace scripthost_test

namespace scripthost_test {
namespace {

// The palette slot of the host's services: the palette's connection object
// from the bind of the palette module to its release, a live object.
TEST_F(ScriptHostTest, ThePaletteSlotHoldsThePalettesConnectionWhileItIsBound) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvuir21.so"));
    EXPECT_FALSE(ScriptHostServiceTable().palette);
    ASSERT_EQ(BindPropertiesPalette(), 1);
    APropertiesPaletteBase *palette = ScriptHostServiceTable().palette;
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette, Bridge().connection);
    EXPECT_EQ(palette->AddRef(), 2);
    EXPECT_EQ(palette->Release(), 1);
    ReleasePropertiesPalette();
    EXPECT_FALSE(ScriptHostServiceTable().palette);
}

// A component asking the host for its private services by id gets the
// palette's connection under "INFO" while the palette is bound, the script
// services under their own ids, and its unknown ids left as they were.
TEST_F(ScriptHostTest, PrivateServicesGiveThePaletteUnderInfo) {
    CopyModules();
    StartWith(false);
    ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
    ASSERT_TRUE(testkit::CopyFromBuild("zvuir21.so"));
    const uint32_t ids[] = {VKE_SERVICE_MEM, VKE_SERVICE_INFO, VkeServiceCode("XXXX"), 0};
    int sentinel = 0;
    void *out[3] = {&sentinel, &sentinel, &sentinel};
    GetScriptPrivateServices(ids, out);
    EXPECT_NE(out[0], &sentinel);
    EXPECT_TRUE(out[0]);
    EXPECT_EQ(out[1], nullptr) << "no palette bound";
    EXPECT_EQ(out[2], &sentinel);
    ASSERT_EQ(BindPropertiesPalette(), 1);
    out[1] = &sentinel;
    GetScriptPrivateServices(ids, out);
    ASSERT_TRUE(ScriptHostServiceTable().palette);
    EXPECT_EQ(out[1], static_cast<void *>(ScriptHostServiceTable().palette));
    EXPECT_EQ(out[2], &sentinel);
    ReleasePropertiesPalette();
    GetScriptPrivateServices(ids, out);
    EXPECT_EQ(out[1], nullptr);
}

} // namespace
} // namespace scripthost_test
