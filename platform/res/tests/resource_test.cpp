// The resource calls on modules: a resource module loaded with LoadLibraryA,
// a code module that carries resources, and the program's own.
#include "platform/res/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/module.h"
#include "platform/res/tests/data/restest_ids.h"
#include "platform/testkit/testkit.h"

namespace {

std::string Fetch(HMODULE module, LPCSTR name, LPCSTR type) {
    HRSRC r = FindResourceA(module, name, type);
    if (!r)
        return "<not found>";
    HGLOBAL h = LoadResource(module, r);
    const char *p = static_cast<const char *>(LockResource(h));
    if (!p)
        return "<not loaded>";
    return std::string(p, SizeofResource(module, r));
}

class Resources : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("restesten.res"));
        module_ = LoadLibraryA("RESTESTEN.DLL");
        ASSERT_TRUE(module_) << GetLastError();
    }
    void TearDown() override {
        if (module_)
            FreeLibrary(module_);
    }
    HMODULE module_ = nullptr;
};

TEST_F(Resources, LoadStringFollowsTheBufferRules) {
    struct Case {
        UINT id;
        int size;
        int result;
        const char *text;
    };
    const Case cases[] = {
        {IDS_HELLO, 64, 5, "Hello"},
        {IDS_HELLO, 6, 5, "Hello"}, // exactly room for the zero
        {IDS_HELLO, 5, 4, "Hell"},  // cut, still zero-terminated
        {IDS_HELLO, 2, 1, "H"},
        {IDS_HELLO, 1, 0, ""}, // room for the zero only
        {IDS_ACCENTED, 64, 10, "Caf\xE9 cr\xE8me"},
        {IDS_LAST, 64, 4, "last"},
    };
    for (const Case &c : cases) {
        char buf[80];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(LoadStringA(module_, c.id, buf, c.size), c.result) << c.id << " in " << c.size;
        EXPECT_STREQ(buf, c.text) << c.id << " in " << c.size;
        EXPECT_EQ(buf[c.size], 'x') << "wrote past the buffer: " << c.id << " in " << c.size;
    }
}

TEST_F(Resources, LoadStringOfMissingIdOrBadArguments) {
    char buf[16] = "untouched";
    SetLastError(0);
    EXPECT_EQ(LoadStringA(module_, 16, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

    // A size below 1 or no buffer: nothing is written.
    std::strcpy(buf, "untouched");
    for (int size : {0, -1}) {
        SetLastError(0);
        EXPECT_EQ(LoadStringA(module_, IDS_HELLO, buf, size), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_STREQ(buf, "untouched");
    }
    EXPECT_EQ(LoadStringA(module_, IDS_HELLO, nullptr, 16), 0);

    SetLastError(0);
    EXPECT_EQ(LoadStringA(HMODULE::FromValue(0x00FFFFFEu), IDS_HELLO, buf, sizeof buf), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_STREQ(buf, "");
}

TEST_F(Resources, FindsRcDataAndNumberedTypes) {
    EXPECT_EQ(Fetch(module_, MAKEINTRESOURCE(IDR_WORDS), RT_RCDATA),
              std::string("\1\0\0\0\2\0\0\0\xFF\xFF\xFF\xFF", 12));
    std::string counts = Fetch(module_, MAKEINTRESOURCE(IDR_BITCOUNT), MAKEINTRESOURCE(RT_TABLE));
    ASSERT_EQ(counts.size(), 16u);
    EXPECT_EQ(counts[15], 4);
    EXPECT_EQ(Fetch(module_, "mixed", RT_RCDATA).substr(0, 4), "abCD");
    EXPECT_EQ(Fetch(module_, "#7", "MyType"), "named type");

    HRSRC de = FindResourceExA(module_, RT_RCDATA, MAKEINTRESOURCE(300), MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT));
    ASSERT_TRUE(de);
    EXPECT_EQ(std::string(static_cast<const char *>(LockResource(LoadResource(module_, de))), 2), "de");
    SetLastError(0);
    EXPECT_FALSE(FindResourceExA(module_, RT_RCDATA, MAKEINTRESOURCE(300), MAKELANGID(LANG_FRENCH, SUBLANG_DEFAULT)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));

    // Finding a resource again gives the same handle (no table growth).
    EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCE(IDR_WORDS), RT_RCDATA),
              FindResourceA(module_, MAKEINTRESOURCE(IDR_WORDS), RT_RCDATA));
    EXPECT_FALSE(FreeResource(LoadResource(module_, FindResourceA(module_, "MIXED", RT_RCDATA))));
}

TEST_F(Resources, UnknownIdsAndBadHandlesGiveErrorCodes) {
    struct Case {
        LPCSTR name;
        LPCSTR type;
        DWORD err;
    };
    const Case cases[] = {
        {MAKEINTRESOURCE(999), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"NOSUCH", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCE(IDR_WORDS), MAKEINTRESOURCE(777), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {MAKEINTRESOURCE(IDR_WORDS), RT_DIALOG, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {nullptr, RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const Case &c : cases) {
        SetLastError(0);
        EXPECT_FALSE(FindResourceA(module_, c.name, c.type));
        EXPECT_EQ(GetLastError(), c.err);
    }

    SetLastError(0);
    EXPECT_FALSE(LoadResource(module_, HRSRC::FromValue(0x01234567u)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SizeofResource(module_, HRSRC::FromValue(0x01234567u)), 0u);
    SetLastError(0);
    EXPECT_EQ(LockResource(HGLOBAL::FromValue(0x01000001u)), nullptr) << "not a resource data handle";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LockResource(HGLOBAL::FromValue(0xFFFFFFF0u)), nullptr) << "a slot never handed out";
    SetLastError(0);
    EXPECT_FALSE(FindResourceA(HMODULE::FromValue(0x00FFFFFEu), MAKEINTRESOURCE(IDR_WORDS), RT_RCDATA));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Resources, HandlesFailCleanlyOnceTheModuleIsUnloaded) {
    HRSRC r = FindResourceA(module_, MAKEINTRESOURCE(IDR_WORDS), RT_RCDATA);
    HGLOBAL h = LoadResource(module_, r);
    ASSERT_TRUE(LockResource(h));
    ASSERT_TRUE(FreeLibrary(module_));
    module_ = nullptr;
    SetLastError(0);
    EXPECT_EQ(LockResource(h), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(LoadResource(nullptr, r));
}

TEST(ResourceModules, TruncatedResourceFileIsRefused) {
    std::ifstream in(testkit::BuildBinDir() + "/restesten.res", std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(whole.size(), 64u);
    // An empty file carries no resources at all; any other cut is damage.
    struct Case {
        size_t keep;
        DWORD err;
    };
    const Case cases[] = {{0, ERROR_RESOURCE_DATA_NOT_FOUND},
                          {10, ERROR_BAD_FORMAT},
                          {40, ERROR_BAD_FORMAT},
                          {whole.size() / 2, ERROR_BAD_FORMAT},
                          {whole.size() - 1, ERROR_BAD_FORMAT}};
    for (const auto [keep, err] : cases) {
        ASSERT_TRUE(testkit::WriteFile(testkit::ProgramDir() + "/cut.res", whole.substr(0, keep)));
        SetLastError(0);
        HMODULE m = LoadLibraryA("CUT.DLL");
        if (!m) {
            // The loader may refuse the file itself.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << keep;
            continue;
        }
        char buf[16] = "untouched";
        SetLastError(0);
        EXPECT_EQ(LoadStringA(m, IDS_HELLO, buf, sizeof buf), 0) << keep;
        EXPECT_EQ(GetLastError(), err) << keep;
        EXPECT_STREQ(buf, "");
        SetLastError(0);
        EXPECT_FALSE(FindResourceA(m, MAKEINTRESOURCE(IDR_WORDS), RT_RCDATA)) << keep;
        EXPECT_EQ(GetLastError(), err) << keep;
        FreeLibrary(m);
    }
}

TEST(ResourceModules, CodeModuleAndProgramCarryResources) {
    ASSERT_TRUE(testkit::CopyFromBuild("restmod.so"));
    HMODULE m = LoadLibraryA("RESTMOD.DLL");
    ASSERT_TRUE(m) << GetLastError();
    char buf[64];
    EXPECT_EQ(LoadStringA(m, 416, buf, sizeof buf), 24);
    EXPECT_STREQ(buf, "carried by a code module");
    EXPECT_EQ(Fetch(m, MAKEINTRESOURCE(26996), MAKEINTRESOURCE(500)), std::string("\0\1\1\2", 4));
    FreeLibrary(m);

    EXPECT_EQ(LoadStringA(nullptr, 1, buf, sizeof buf), 24);
    EXPECT_STREQ(buf, "the program's own string");
}

} // namespace
