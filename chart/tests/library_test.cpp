// Library loading through the fixed list of places, and the chart
// user-interface library.
#include <cstdio>
#include <string>

#include "chart/tests/engine_fixture.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "zvcher22/chart_palette.h"

using charttest::EngineParts;

namespace {

class Loading : public EngineParts {
  protected:
    Loading() { files.ui_library = false; }
    // Puts a copy of the UI library into a directory and names it in the
    // registry value.
    std::string Place(const char *value, bool with_module) {
        const std::string dir = testkit::TempDir() + "/" + value;
        EXPECT_TRUE(testkit::WriteFile(dir + "/keep", ""));
        if (with_module) {
            EXPECT_TRUE(testkit::WriteFile(dir + "/zvuir21.so", Read(testkit::BuildBinDir() + "/zvuir21.so")));
        }
        HKEY key{};
        EXPECT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zorva\\Components", &key), ERROR_SUCCESS);
        EXPECT_EQ(
            RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE *>(dir.c_str()), DWORD(dir.size() + 1)),
            ERROR_SUCCESS);
        RegCloseKey(key);
        return dir;
    }
    static std::string Read(const std::string &path) {
        std::string bytes;
        if (FILE *f = std::fopen(path.c_str(), "rb")) {
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                bytes.append(buffer, n);
            std::fclose(f);
        }
        return bytes;
    }
    std::string FileOf(HMODULE module) {
        char path[600] = "";
        GetModuleFileNameA(module, path, sizeof path);
        return path;
    }
};

} // namespace

TEST_F(Loading, TheRegistryDirectoriesAreTriedInTheirOrder) {
    EXPECT_FALSE(bool(chLoadDLL(HMODULE(), "ZVUIR21.DLL")));
    Place("CDPath", true);
    HMODULE h = chLoadDLL(HMODULE(), "ZVUIR21.DLL");
    ASSERT_TRUE(bool(h));
    EXPECT_NE(FileOf(h).find("CDPath"), std::string::npos);
    FreeLibrary(h);

    Place("NetworkPath", true);
    Place("LocalPath", false); // named but empty: skipped
    h = chLoadDLL(HMODULE(), "ZVUIR21.DLL");
    ASSERT_TRUE(bool(h));
    EXPECT_NE(FileOf(h).find("NetworkPath"), std::string::npos);
    FreeLibrary(h);

    // No extension is added in the registry step.
    EXPECT_FALSE(bool(chLoadDLL(HMODULE(), "ZVUIR21X")));
    // The bare name comes first: the program directory's copy wins.
    ASSERT_TRUE(testkit::CopyFromBuild("zvuir21.so"));
    h = chLoadDLL(HMODULE(), "ZVUIR21.DLL");
    ASSERT_TRUE(bool(h));
    EXPECT_EQ(FileOf(h).find("Path"), std::string::npos);
    FreeLibrary(h);
}

TEST_F(Loading, TheUiRequestWithoutItsLibraryShowsTheMessageEachTime) {
    std::string text;
    for (int attempt = 0; attempt < 2; ++attempt) {
        testkit::Respond("missing UI library", [&] {
            text = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(chUiRequest(1, 0), -1);
        char expected[256];
        chLoadResString(CHT_STR_NO_UI_LIBRARY, expected, sizeof expected);
        EXPECT_EQ(text, expected);
    }
    ASSERT_TRUE(testkit::CopyFromBuild("zvuir21.so"));
    EXPECT_EQ(chUiRequest(1, 0), 0); // a show with no client answers 0
    // The shared library also serves the program's palette, whose
    // registration record is longer; the chart's own record is answered 0
    // (held as registered, never called back) and read no further.
    auto *client = new ChtPaletteClient{0x1234, 0x5678, nullptr, "**", 1};
    EXPECT_EQ(chUiRequest(CHT_PALETTE_REGISTER, reinterpret_cast<intptr_t>(client)), 0);
    EXPECT_EQ(client->link, 0x1234u);
    delete client;
}

TEST_F(Loading, AssertionHooksDoNothing) {
    HMODULE engine = LoadLibraryA("ZVCHER22.DLL");
    ASSERT_TRUE(bool(engine));
    using AssertFn = void (*)(const char *, const char *, int32_t);
    for (const char *name : {"AssertFunc", "ChartAssertFunc"}) {
        auto hook = reinterpret_cast<AssertFn>(GetProcAddress(engine, name));
        ASSERT_NE(hook, nullptr) << name;
        hook(nullptr, nullptr, 0);
        hook("file", "expression", 12);
    }
    FreeLibrary(engine);
}
