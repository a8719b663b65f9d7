// The module loader: plug-ins and resource modules by their system names,
// entries by name and ordinal, attach/detach, errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/kernel/module.h"
#include "platform/kernel/path.h"
#include "platform/testkit/testkit.h"

namespace {

std::string Journal() {
    std::ifstream in(testkit::TempDir() + "/ktestmod.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ModuleTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(testkit::CopyFromBuild("ktestmod.so")); }
};

using AddFn = int (*)(int, int);
using TwiceFn = int (*)(int);

TEST_F(ModuleTest, PluginLoadsByModuleNameAnyCaseAndCountsUses) {
    HMODULE a = LoadLibraryA("KTESTMOD.DLL");
    ASSERT_TRUE(a) << GetLastError();
    EXPECT_EQ(Journal(), "attach\n");
    HMODULE b = LoadLibraryA("ktestmod");
    EXPECT_EQ(a, b);
    EXPECT_EQ(GetModuleHandleA("KTestMod.dll"), a);
    EXPECT_EQ(Journal(), "attach\n"); // a second use attaches nothing

    auto add = reinterpret_cast<AddFn>(GetProcAddress(a, "KtAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(reinterpret_cast<AddFn>(GetProcAddress(a, MAKEINTRESOURCE(1))), add);
    auto twice = reinterpret_cast<TwiceFn>(GetProcAddress(a, MAKEINTRESOURCE(7)));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice(21), 42);
    // Found by the ordinal table's name although not exported by name.
    EXPECT_EQ(reinterpret_cast<TwiceFn>(GetProcAddress(a, "KtTwice")), twice);

    struct {
        LPCSTR name;
    } missing[] = {{"NoSuchEntry"}, {MAKEINTRESOURCE(2)}, {MAKEINTRESOURCE(0)}, {"GetProcAddress"}};
    for (const auto &m : missing) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(a, m.name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }

    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(a, path, sizeof path);
    std::string want = testkit::ProgramDir() + "/KTESTMOD.DLL";
    for (char &c : want)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(std::string(path, n), want);

    const uint8_t *data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(KstModuleResourceImage(a, &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(data), size), std::string("KSTR\1\2\3", 7));

    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(Journal(), "attach\n");
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(Journal(), "attach\ndetach\n");
    EXPECT_EQ(GetModuleHandleA("KTESTMOD.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_FALSE(FreeLibrary(a));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetProcAddress(a, "KtAdd"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // Loaded again after the last use: attached again.
    HMODULE c = LoadLibraryA("KTESTMOD.DLL");
    ASSERT_TRUE(c);
    EXPECT_EQ(Journal(), "attach\ndetach\nattach\n");
    EXPECT_TRUE(FreeLibrary(c));
}

TEST_F(ModuleTest, PathWithBackslashesAndOtherCase) {
    std::string dir = testkit::ProgramDir();
    for (char &c : dir)
        if (c == '/')
            c = '\\';
    HMODULE h = LoadLibraryA((dir + "\\KTESTMOD.DLL").c_str());
    ASSERT_TRUE(h) << GetLastError();
    EXPECT_EQ(LoadLibraryA(("C:" + dir + "\\ktestmod.dll").c_str()), h); // drive prefix, other case
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(ModuleTest, RefusedAttachFailsTheLoad) {
    ASSERT_TRUE(testkit::WriteFile(testkit::TempDir() + "/ktestmod.fail", ""));
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("KTESTMOD.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
    EXPECT_EQ(GetModuleHandleA("KTESTMOD.DLL"), nullptr);
}

TEST(ModuleLoad, ResourceModuleFile) {
    const std::string bytes("\x00\x01res\xff", 6);
    ASSERT_TRUE(testkit::WriteFile(testkit::ProgramDir() + "/langmod.res", bytes));
    HMODULE h = LoadLibraryA("LANGMOD.DLL");
    ASSERT_TRUE(h) << GetLastError();
    const uint8_t *data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(KstModuleResourceImage(h, &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(data), size), bytes);
    EXPECT_EQ(GetProcAddress(h, "anything"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_FALSE(KstModuleResourceImage(h, &data, &size));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ModuleLoad, ErrorsOfMissingAndBadModules) {
    ASSERT_TRUE(testkit::WriteFile(testkit::ProgramDir() + "/garbage.so", "not a shared object at all"));
    struct {
        const char *name;
        DWORD error;
    } cases[] = {
        {"NOSUCH.DLL", ERROR_FILE_NOT_FOUND},
        {"/no/such/dir/X.DLL", ERROR_FILE_NOT_FOUND},
        {"GARBAGE.DLL", ERROR_BAD_EXE_FORMAT},
        {"", ERROR_INVALID_PARAMETER},
    };
    for (const auto &c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(c.name), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    HMODULE bad = HMODULE::FromValue(0x00ABCDEFu);
    char buf[16];
    EXPECT_EQ(GetModuleFileNameA(bad, buf, sizeof buf), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ModuleLoad, MainProgramAndLinkedLibraries) {
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_TRUE(self);
    char path[8];
    // Too small a buffer: cut, terminated, and the size comes back.
    EXPECT_EQ(GetModuleFileNameA(self, path, sizeof path), sizeof path);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(path[sizeof path - 1], '\0');
    // The kernel library itself is linked with this program.
    HMODULE kernel = GetModuleHandleA("KSTKERNEL.DLL");
    ASSERT_TRUE(kernel);
    EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(kernel, "LoadLibraryA")),
              reinterpret_cast<void *>(&LoadLibraryA));
    EXPECT_TRUE(FreeLibrary(kernel)); // never unloaded
    EXPECT_EQ(GetModuleHandleA("kstkernel"), kernel);
}

TEST(ModuleNames, MapBothWays) {
    struct {
        const char *module;
        const char *stem;
    } to_stem[] = {
        {"DBWTAB.DLL", "dbwtab"}, {"dbwtab", "dbwtab"}, {"C:\\X\\Zglo11.Dll", "zglo11"}, {"TX.FLT", "tx.flt"}};
    for (const auto &c : to_stem)
        EXPECT_EQ(KstModuleFileStem(c.module), c.stem) << c.module;
    struct {
        const char *file;
        const char *module;
    } to_name[] = {{"dbwtab.so", "DBWTAB.DLL"},
                   {"dbwtab.res", "DBWTAB.DLL"},
                   {"tx.flt.so", "TX.FLT"},
                   {"readme.txt", ""},
                   {".so", ""},
                   {"/a/b/DbMotr01.SO", "DBMOTR01.DLL"}};
    for (const auto &c : to_name)
        EXPECT_EQ(KstModuleNameOfFile(c.file), c.module) << c.file;
}

} // namespace

namespace {

TEST(ModuleLoad, RelativeAndDriveRootedPaths) {
    ASSERT_TRUE(testkit::WriteFile(testkit::ProgramDir() + "/Filters/tx_rtf.res", "rtf"));
    std::string program = testkit::ProgramDir();
    setenv("KESTRANE_DRIVE_ROOT", program.c_str(), 1);
    HMODULE a = LoadLibraryA("C:\\FILTERS\\TX_RTF.DLL");
    ASSERT_TRUE(a) << GetLastError();
    unsetenv("KESTRANE_DRIVE_ROOT");
    KstSetCurrentDirectory(program);
    EXPECT_EQ(LoadLibraryA("filters\\tx_rtf.dll"), a);
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(a, path, sizeof path), 0u);
    std::string want = program + "/Filters/TX_RTF.DLL";
    for (char &c : want)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(std::string(path), want);
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_TRUE(FreeLibrary(a));
}

} // namespace

namespace {

std::string InitTermJournal() {
    std::ifstream in(testkit::TempDir() + "/kinitterm.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(ModuleInitTerm, TheNativeEntryIsCalledInsteadOfDllMain) {
    ASSERT_TRUE(testkit::CopyFromBuild("kinitterm.so"));
    HMODULE m = LoadLibraryA("KINITTERM.DLL");
    ASSERT_TRUE(m) << GetLastError();
    EXPECT_EQ(InitTermJournal(), "initterm 0\n");
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_EQ(InitTermJournal(), "initterm 0\ninitterm 1\n");
    // A refused load leaves no module behind.
    std::ofstream(testkit::TempDir() + "/kinitterm.fail") << "x";
    EXPECT_FALSE(LoadLibraryA("KINITTERM.DLL"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));
    EXPECT_FALSE(GetModuleHandleA("KINITTERM.DLL"));
    EXPECT_EQ(InitTermJournal(), "initterm 0\ninitterm 1\ninitterm-refused 0\n");
}

} // namespace
