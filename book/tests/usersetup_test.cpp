// The user set-up dialog (File > User Setup, command 1011) on the running
// book: folders with doubled separators and book-files and backup folders
// equal but for case keep the dialog open; the second cursor set previews
// cursor 1001; OK stores the minutes and the folders; the Browse buttons
// fill the start file and a folder.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "alm32b/customize.h"
#include "alm32b/glyphbar.h"
#include "alm32b/globals.h"
#include "book/tests/address_util.h"
#include "platform/res/resource.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

using namespace booktest;

namespace usersetuptest {

constexpr int kOpenFile = 950, kBrowseOpenFile = 963, kBrowseBackups = 1027, kFolderText = 0x440;
constexpr int kMinutes = 943, kSaveMinutesRadio = 941, kCursorLast = 1501, kCursorPreview = 1520, kFolderBooks = 1020,
              kFolderBackups = 1023;

class UserSetup : public AddressBookTest {
  protected:
    static void InDialog(HWND window, const std::function<void(HWND)> &act) {
        testkit::Respond("the user set-up dialog", [act] { act(testkit::ActiveDialog()); });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_USERSETUP, 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    }
};

TEST_F(UserSetup, RefusedFoldersKeepTheDialogOpen) {
    Run([](HWND window) {
        struct Case {
            const char *books, *backups;
        } cases[] = {{"C:\\a\\\\b", "C:\\backups"}, {"C:/a//b", "C:\\backups"}, {"C:\\Books", "c:\\books"}};
        for (const Case &c : cases) {
            bool stayed = false, asked = false;
            InDialog(window, [&](HWND dialog) {
                SetDlgItemTextA(dialog, kFolderBooks, c.books);
                SetDlgItemTextA(dialog, kFolderBackups, c.backups);
                testkit::Respond("the refusal", [&asked] {
                    asked = true;
                    testkit::PressButton(IDOK);
                });
                testkit::PressButton(IDOK);
                stayed = IsWindow(dialog) && IsWindowVisible(dialog);
                testkit::PressButton(IDCANCEL);
            });
            EXPECT_TRUE(asked) << c.books;
            EXPECT_TRUE(stayed) << c.books;
        }
    });
}

TEST_F(UserSetup, TheSecondCursorSetPreviewsCursor1001) {
    Run([](HWND window) {
        InDialog(window, [](HWND dialog) {
            CheckRadioButton(dialog, 1500, kCursorLast, kCursorLast);
            SendMessageA(dialog, WM_COMMAND, kCursorLast, 0);
            HCURSOR expected = LoadCursorA(::g.hResources, MAKEINTRESOURCEA(1001));
            EXPECT_TRUE(expected);
            EXPECT_EQ(SendDlgItemMessageA(dialog, kCursorPreview, STM_GETICON, 0, 0), LRESULT(expected.Value()));
            testkit::PressButton(IDCANCEL);
        });
    });
}

TEST_F(UserSetup, OkStoresTheMinutesAndTheFolders) {
    Run([](HWND window) {
        InDialog(window, [](HWND dialog) {
            CheckRadioButton(dialog, 940, 942, kSaveMinutesRadio);
            SendMessageA(dialog, WM_COMMAND, kSaveMinutesRadio, 0);
            SetDlgItemInt(dialog, kMinutes, 30, FALSE);
            SetDlgItemTextA(dialog, kFolderBooks, "C:\\Books");
            SetDlgItemTextA(dialog, kFolderBackups, "C:\\Backups");
            testkit::PressButton(IDOK);
        });
        PBOOKINST inst = BookGetInstance(window);
        EXPECT_EQ(inst->user.saveMinutes, 30);
        EXPECT_EQ(inst->user.saveMode, 1);
        EXPECT_STREQ(inst->user.folders[0], "C:\\Books");
        EXPECT_STREQ(inst->user.folders[4], "C:\\Backups");
        EXPECT_EQ(BookGetProfileInt("Software\\Zorva\\Almerind\\97.1\\UserSetup", "SaveMinutes", 0, PL_STORE_USER), 30);
    });
}

TEST_F(UserSetup, BrowseButtonsFillTheFileAndFolderFields) {
    Run([](HWND window) {
        const std::string book = testkit::TempDir() + "/start.AL4";
        std::ofstream(book) << "x";
        std::string shown;
        InDialog(window, [&](HWND dialog) {
            // A file for the start field.
            testkit::Respond("the open dialog", [&book] { testkit::ChooseFile(book); });
            SendMessageA(dialog, WM_COMMAND, kBrowseOpenFile, 0);
            EXPECT_EQ(testkit::ControlText(kOpenFile), book);
            // A folder for the backups: the folder the browser shows.
            testkit::Respond("the folder browser", [&shown] {
                shown = testkit::ControlText(kFolderText);
                testkit::PressButton(IDOK);
            });
            SendMessageA(dialog, WM_COMMAND, kBrowseBackups, 0);
            EXPECT_FALSE(shown.empty());
            EXPECT_EQ(testkit::ControlText(kFolderBackups), shown);
            // Cancel in the browser leaves the field.
            SetDlgItemTextA(dialog, kFolderBackups, "C:\\Kept");
            testkit::Respond("the folder browser", [] { testkit::PressButton(IDCANCEL); });
            SendMessageA(dialog, WM_COMMAND, kBrowseBackups, 0);
            EXPECT_EQ(testkit::ControlText(kFolderBackups), "C:\\Kept");
            testkit::PressButton(IDCANCEL);
        });
    });
}

} // namespace usersetuptest
