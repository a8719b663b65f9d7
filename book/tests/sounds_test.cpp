// The book's sounds through the multimedia stand-in on the running book:
// page turns and folds play the scheme's wave files (the sound log shows
// the device commands), a sound still playing keeps the next one silent,
// and the sound-scheme dialog stores each event's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "book/tests/address_util.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/time.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "vyiso32/vyiso32.h"

using namespace booktest;

namespace {

std::string SchemeKey(const char *event) {
    return std::string("AppEvents\\Schemes\\Apps\\Almerind\\") + event + "\\.current";
}

// Settings as the running book reads them.
void SetSound(HWND window, const char *event, const std::string &file) {
    BookWriteProfileString(window, SchemeKey(event).c_str(), "", file.c_str(), PL_STORE_USER);
}

std::string Sound(const char *event) {
    char stored[300] = "";
    BookGetProfileString(SchemeKey(event).c_str(), "", "", stored, sizeof stored, PL_STORE_USER);
    return stored;
}

class BookSoundsRun : public SoundLogTest {
  protected:
    void SetUp() override {
        SoundLogTest::SetUp();
        dir_ = testkit::TempDir() + "/my sounds";
        std::filesystem::create_directories(dir_);
    }
    // Pumps the book's messages until the sound log holds text (the sounds
    // end on the real clock), at most two seconds.
    void WaitFor(const std::string &text) {
        for (int i = 0; i < 200 && ReadWholeFile(log_).find(text) == std::string::npos; ++i) {
            Sleep(10);
            testkit::PumpUntilIdle();
        }
    }
    std::string dir_;
};

TEST_F(BookSoundsRun, TurnsAndFoldsPlayTheSchemesSounds) {
    WriteTestWave(dir_ + "/turn.wav", 300);
    WriteTestWave(dir_ + "/fold.wav", 100);
    Run([this](HWND window) {
        // The turns' events and the folds' events each have a file.
        for (const char *event : {"Almerind Turn To Section Left", "Almerind Turn To Section Right",
                                  "Almerind Turn Page Forward", "Almerind Turn Page Backward"})
            SetSound(window, event, "\"" + dir_ + "/turn.wav\"");
        for (const char *event : {"Almerind Folding Out A Page Left", "Almerind Folding In A Page Left",
                                  "Almerind Folding Out A Page Right", "Almerind Folding In A Page Right"})
            SetSound(window, event, dir_ + "/fold.wav");
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        for (int i = 0; i < 12; ++i)
            Store(window, s, "Name" + std::to_string(i), "First");
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1));
        WaitFor("close wav1\t0");
        std::filesystem::remove(log_);
        // A page turned forward plays its sound; a second turn while it plays
        // finds the alias held and stays silent.
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 2, 1));
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 4, 1));
        std::string logged = ReadWholeFile(log_);
        const std::string open = "open \"" + dir_ + "/turn.wav\" alias wav1 wait\t";
        EXPECT_NE(logged.find(open + "0\nplay wav1 notify\t0\n"), std::string::npos) << logged;
        EXPECT_NE(logged.find(open + "289\n"), std::string::npos) << logged;
        // At the sound's end the notice closes the device.
        WaitFor("close wav1\t0");
        EXPECT_NE(ReadWholeFile(log_).find("notify wav1 1\nclose wav1\t0\n"), std::string::npos) << ReadWholeFile(log_);
        std::filesystem::remove(log_);
        ASSERT_TRUE(Book_FoldPage(window, 1));
        testkit::PumpUntilIdle();
        EXPECT_NE(ReadWholeFile(log_).find("open \"" + dir_ + "/fold.wav\" alias wav1 wait\t0\n"), std::string::npos)
            << ReadWholeFile(log_);
        ASSERT_TRUE(Book_FoldPage(window, 0));
        testkit::PumpUntilIdle();
    });
}

TEST_F(BookSoundsRun, TheSchemeDialogStoresEachEventsFile) {
    WriteTestWave(dir_ + "/bell.wav", 50);
    WriteTestWave(dir_ + "/chime.wav", 50);
    Run([this](HWND window) {
        BookWriteProfileString(window, "AppEvents\\EventLabels\\EN\\Almerind Burning Trash", "", "Burning the trash",
                               PL_STORE_USER);
        BookWriteProfileString(window, "AppEvents\\EventLabels\\EN\\Almerind Breaking Link", "", "Breaking a link",
                               PL_STORE_USER);
        SetSound(window, "Almerind Burning Trash", dir_ + "/bell.wav");
        std::vector<std::string> events, files;
        testkit::Respond("choose a sound", [&] {
            HWND dialog = testkit::ActiveDialog();
            // The first event listed (sorted) has no file: the no-sound entry.
            EXPECT_EQ(testkit::ControlText(107), "(None)");
            // Trash has bell.wav of its folder chosen; it gets chime.wav, applied.
            testkit::ChooseItem(102, "Burning the trash");
            EXPECT_EQ(testkit::ControlText(107), "bell.wav");
            for (int id : {102, 107}) {
                const LRESULT n = SendDlgItemMessageA(dialog, id, id == 102 ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
                for (LRESULT i = 0; i < n; ++i) {
                    char text[128] = "";
                    SendDlgItemMessageA(dialog, id, id == 102 ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i),
                                        reinterpret_cast<LPARAM>(text));
                    (id == 102 ? events : files).push_back(text);
                }
            }
            testkit::ChooseItem(107, "chime.wav");
            testkit::PressButton(100);
            // Breaking a link gets no sound.
            testkit::ChooseItem(102, "Breaking a link");
            testkit::ChooseItem(107, "(None)");
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(DialogBoxParamA(g.hResources, "OS2SOUND", window, OS2Sound_MessageDlgProc, 0), IDOK);
        EXPECT_EQ(events, (std::vector<std::string>{"Breaking a link", "Burning the trash"}));
        EXPECT_EQ(files, (std::vector<std::string>{"(None)", "bell.wav", "chime.wav"}));
        // A folder with a blank: the whole path in double quotes.
        EXPECT_EQ(Sound("Almerind Burning Trash"), "\"" + dir_ + "/chime.wav\"");
        EXPECT_EQ(Sound("Almerind Breaking Link"), "");
    });
}

} // namespace
