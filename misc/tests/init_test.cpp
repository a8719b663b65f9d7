// Library start: finding the language resource library, and failing cleanly
// when there is none. These tests need a process in which the library has
// not started yet (ctest runs each test in its own).
#include <string>

#include <gtest/gtest.h>

#include "kstrexpr/kstrexpr.h"
#include "misc/exprstate.h"
#include "misc/tests/test_support.h"
#include "platform/testkit/testkit.h"

namespace {

bool Fresh() { return !kx::gExprLibrary.resourceLibrary; }

TEST(Start, FailsWithDefinedOutputsWithoutResourceLibrary) {
    if (!Fresh())
        GTEST_SKIP() << "the library already started in this process";
    HMODULE caller = exprtest::CallerModuleForTests();
    ASSERT_TRUE(caller);
    ExprLocale *l = reinterpret_cast<ExprLocale *>(1);
    ExprHostHooks *h = reinterpret_cast<ExprHostHooks *>(1);
    EXPECT_EQ(ExprInit(caller, &l, &h, 1, "EN"), EXPR_ERR_NORESOURCE);
    EXPECT_EQ(l, nullptr);
    EXPECT_EQ(h, nullptr);
}

TEST(Start, FindsTheModuleThroughPathAsResourceFileOnly) {
    if (!Fresh())
        GTEST_SKIP() << "the library already started in this process";
    const std::string dir = testkit::TempDir() + "/lang/";
    std::string res;
    {
        FILE *f = std::fopen((testkit::BuildBinDir() + "/expresen.res").c_str(), "rb");
        ASSERT_TRUE(f);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            res.append(buf, n);
        std::fclose(f);
    }
    ASSERT_TRUE(testkit::WriteFile(dir + "expresen.res", res));
    // A code module of the same name beside it is never loaded.
    ASSERT_TRUE(testkit::WriteFile(dir + "expresen.so", "not a module"));
    ASSERT_TRUE(testkit::WriteFile(testkit::SettingsDir() + "/KESTRANE.INI", "[Kestrane]\nPath=" + dir + "\n"));
    HMODULE caller = exprtest::CallerModuleForTests();
    ExprLocale *l = nullptr;
    ExprHostHooks *h = nullptr;
    ASSERT_EQ(ExprInit(caller, &l, &h, 1, "EN"), 0);
    ASSERT_TRUE(l);
    ASSERT_TRUE(h);
    EXPECT_STREQ(l->monthNames[1], "February");
    EXPECT_EQ(l->pictureLetters, h->pictureLetters);
}

TEST(Start, LanguageNameCannotLeaveTheDirectory) {
    if (!Fresh())
        GTEST_SKIP() << "the library already started in this process";
    ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
    HMODULE caller = exprtest::CallerModuleForTests();
    ExprLocale *l = nullptr;
    ExprHostHooks *h = nullptr;
    // "../x" is cut at its first character that is no letter or digit, so
    // the English module of the program directory is taken.
    ASSERT_EQ(ExprInit(caller, &l, &h, 1, "../x"), 0);
    EXPECT_STREQ(l->dayNames[1], "Monday");
}

} // namespace
