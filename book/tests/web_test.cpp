// The Help menu's web pages and the browser launcher: an address reaches the
// desktop opener as one argument; an unusual scheme asks first; the support
// page's address is kept in the settings; the browser command is only read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/tests/book_run.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/shell_open.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

using booktest::BookWindow;
using booktest::RunBook;

std::vector<std::string> g_opened;

void Record(const char *argument, void *) { g_opened.emplace_back(argument); }

class BookWeb : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
        g_opened.clear();
        KstSetShellOpenRecorder(Record, nullptr);
    }
    void TearDown() override {
        KstSetShellOpenRecorder(nullptr, nullptr);
        testkit::ClearResponses();
        PlClearError();
    }
};

TEST_F(BookWeb, AnAddressIsOneArgumentAndOtherSchemesAskFirst) {
    const char quoted[] = "https://host.example/a page?q=\"x y\"&z=1 -h -nohome";
    const char script[] = "javascript:alert(1)";
    std::vector<std::string> asked;
    RunBook([&](HWND) {
        Book_OnCallInternet(quoted);
        Book_OnCallInternet("MAILTO:someone@host.example");
        // Declined, then accepted.
        testkit::Respond("decline", [&] {
            asked.push_back(testkit::ControlText(0xFFFF));
            testkit::PressButton(IDNO);
        });
        Book_OnCallInternet(script);
        testkit::Respond("accept", [&] {
            asked.push_back(testkit::ControlText(0xFFFF));
            testkit::PressButton(IDYES);
        });
        Book_OnCallInternet(script);
        Book_OnCallInternet("");
    });
    EXPECT_EQ(g_opened, (std::vector<std::string>{quoted, "MAILTO:someone@host.example", script}));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find(script), std::string::npos) << asked[0];
}

TEST_F(BookWeb, TheHelpMenuOpensTheMakersPagesAndKeepsTheSupportAddress) {
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Zorva\\Almerind\\97.1\\Settings");
    std::string kept;
    RunBook([&](HWND window) {
        SendMessageA(window, WM_COMMAND, BOOK_CMD_HELP_WEBHOME, 0);
        SendMessageA(window, WM_COMMAND, BOOK_CMD_HELP_ALMPAGE, 0);
        SendMessageA(window, WM_COMMAND, BOOK_CMD_HELP_WEBSUPPORT, 0);
        char text[250] = "";
        BookGetProfileString(g.pszSettingsKey, "SupportPage", "", text, sizeof text, PL_STORE_USER);
        kept = text;
        // A support page of the user's own is used as it is.
        BookWriteProfileString(window, g.pszSettingsKey, "SupportPage", "http://intranet.example/help", PL_STORE_USER);
        SendMessageA(window, WM_COMMAND, BOOK_CMD_HELP_WEBSUPPORT, 0);
        SendMessageA(window, WM_COMMAND, BOOK_CMD_HELP_FTPSITE, 0);
    });
    ASSERT_EQ(g_opened.size(), 5u);
    EXPECT_EQ(g_opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(g_opened[1].rfind("https://", 0), 0u);
    EXPECT_EQ(g_opened[2], kept);
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(g_opened[3], "http://intranet.example/help");
    EXPECT_EQ(g_opened[4].rfind("ftp://", 0), 0u);
}

TEST_F(BookWeb, TheBrowserCommandIsReadAndCutBeforeItsPercent) {
    const char keyName[] = "http\\shell\\open\\command";
    RegDeleteKeyA(HKEY_CLASSES_ROOT, keyName);
    char buffer[250] = "x";
    PlClearError();
    EXPECT_FALSE(Book_GetHttpPath(buffer)); // made now, so no command yet
    EXPECT_EQ(PlGetPendingError(), 0x18u);
    EXPECT_STREQ(buffer, "");
    HKEY key{};
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, keyName, &key), 0);
    const char command[] = "\"C:\\Browser\\b.exe\" -h \"%1\"";
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(command), sizeof command);
    RegCloseKey(key);
    PlClearError();
    EXPECT_TRUE(Book_GetHttpPath(buffer));
    EXPECT_STREQ(buffer, "\"C:\\Browser\\b.exe\" -h \"");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, keyName);
}

} // namespace
