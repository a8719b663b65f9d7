// Program start: the language module, the service thread and starting
// other programs without a shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/kernel/dirs.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"
#include "platform/res/resource.h"
#include "platform/testkit/testkit.h"
#include "vyiso32/vyiso32_picture.h"

namespace {

std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits (a few seconds at most) for the helper to write its file.
std::string WaitFor(const std::string &path) {
    for (int i = 0; i < 500; ++i) {
        std::string s = Slurp(path);
        if (!s.empty())
            return s;
        usleep(10000);
    }
    return "";
}

} // namespace

TEST(Life, TheLanguageModuleFallsBackToEnglish) {
    ASSERT_TRUE(testkit::CopyFromBuild("vytesten.res"));
    ASSERT_TRUE(WriteProfileStringA("intl", "sLanguage", "deu"));
    PlReloadSettings(0);
    ASSERT_TRUE(PlStartProcess(HINSTANCE{}, "VYTEST"));
    HMODULE lang = PlGetLanguageModule();
    ASSERT_TRUE(lang);
    char text[64];
    EXPECT_GT(LoadStringA(lang, 101, text, sizeof text), 0);
    ASSERT_TRUE(PlStartInstance(HINSTANCE{}, HINSTANCE{}));
    ASSERT_TRUE(PlStartControlClasses(HINSTANCE{}));
    ASSERT_TRUE(PlStartWindowServices(HINSTANCE{}));
    ASSERT_TRUE(PlSetAppTitle("Almerind"));
    char title[4];
    EXPECT_EQ(PlGetAppTitle(title, sizeof title), -1);
    PlClearError();
    PlEndWindowServices();
    PlEndControlClasses();
    PlEndInstance();
    PlEndProcess();
    EXPECT_FALSE(PlGetLanguageModule());

    PlClearError();
    EXPECT_FALSE(PlStartProcess(HINSTANCE{}, "NOSUCH"));
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_PROGRAM);
    PlClearError();
}

TEST(Life, TheServiceThreadWaitsForItsStop) {
    HWND w = HWND::FromValue(77);
    ASSERT_TRUE(PlStartServiceThread(w, 80, 120, 250));
    EXPECT_FALSE(PlStartServiceThread(w, 80, 120, 250)); // one per window
    PlClearError();
    EXPECT_TRUE(PlStopServiceThread(w));
    EXPECT_FALSE(PlStopServiceThread(w));
}

TEST(Life, AProgramGetsItsArgumentsAsQuotedAndNoShellRuns) {
    std::string out = testkit::TempDir() + "/args.txt";
    std::string marker = testkit::TempDir() + "/shell-ran";
    setenv("VYISO_ECHO_OUT", out.c_str(), 1);
    std::string args = "\"a b \\\"c\\\"\" plain \"x; touch " + marker + "\" $(touch " + marker + ")";
    ASSERT_TRUE(PlStartProgram(HWND{}, VYISO_ECHO_ARGS, 1, args.c_str()));
    std::string got = WaitFor(out);
    EXPECT_EQ(got, "started\na b \"c\"\nplain\nx; touch " + marker + "\n$(touch\n" + marker + ")\n");
    EXPECT_TRUE(Slurp(marker).empty());
    EXPECT_NE(access(marker.c_str(), F_OK), 0);

    PlClearError();
    EXPECT_FALSE(PlStartProgram(HWND{}, "no-such-program-here", 1, nullptr));
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_PROGRAM);
    PlClearError();
}

TEST(Life, AnApplicationStartsFromItsRegisteredDirectory) {
    std::string exe = VYISO_ECHO_ARGS;
    std::string dir = exe.substr(0, exe.find_last_of('/'));
    std::string name = exe.substr(exe.find_last_of('/') + 1);
    HKEY k;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Zorva\\Planner", &k), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "Path", 0, REG_SZ, reinterpret_cast<const BYTE *>(dir.c_str()),
                             static_cast<DWORD>(dir.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(k);
    std::string out = testkit::TempDir() + "/app.txt";
    setenv("VYISO_ECHO_OUT", out.c_str(), 1);
    ASSERT_TRUE(PlStartApplication(HWND{}, "Software\\Zorva\\Planner", name.c_str(), 1));
    EXPECT_EQ(WaitFor(out), "started\n");
}
