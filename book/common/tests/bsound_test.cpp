// The book's sounds through a recording stand-in for the multimedia
// command interface: the scheme's file per event, the mute switch and its
// override, a refused open, stopping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "alm32b/reminder.h"
#include "platform/kernel/beep.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/testkit/testkit.h"
#include "book/common/tests/book_test_window.h"
#include "vyiso32/vyiso32.h"

namespace {

struct Sent {
    std::string command;
    HWND callback;
};
std::vector<Sent> g_sent;
bool g_aliasOpen;

// Answers like the device: a second open of the alias is refused until it
// is closed; an open naming no file is refused.
uint32_t CALLBACK RecordingMci(LPCSTR command, LPSTR, uint32_t, HWND callback, uint32_t) {
    std::string c = command;
    g_sent.push_back(Sent{c, callback});
    if (c.rfind("open ", 0) == 0) {
        if (g_aliasOpen || c.rfind("open  ", 0) == 0)
            return 263;
        g_aliasOpen = true;
    } else if (c == "close wav1") {
        g_aliasOpen = false;
    }
    return 0;
}

std::string SchemeKey(const char *event) {
    return std::string("AppEvents\\Schemes\\Apps\\Almerind\\") + event + "\\.current";
}

class BookSounds : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = CreateBookTestWindow(WS_POPUP, 100, 100);
        ASSERT_TRUE(window_);
        ASSERT_TRUE(BookAttachInstance(window_, &inst_));
        g.mciSendString = RecordingMci;
        g_sent.clear();
        g_aliasOpen = false;
        BookTakeSounds(nullptr, 0);
    }
    void TearDown() override {
        g.mciSendString = nullptr;
        BookDetachInstance(window_);
        DestroyWindow(window_);
        PlClearError();
    }
    static void SetSound(const char *event, const char *file) {
        BookWriteProfileString(HWND(), SchemeKey(event).c_str(), "", file, 1);
    }
    HWND window_{};
    BOOKINST inst_{};
};

TEST_F(BookSounds, PlaysTheSchemesFileAndClosesOnlyWhenAsked) {
    SetSound("Almerind Turn Page Forward", "\"C:\\My Sounds\\turn.wav\"");
    EXPECT_EQ(Bookmgr_PlaySound(window_, 4, FALSE), TRUE);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].command, "open \"C:\\My Sounds\\turn.wav\" alias wav1 wait");
    EXPECT_EQ(g_sent[0].callback, HWND());
    EXPECT_EQ(g_sent[1].command, "play wav1 notify");
    EXPECT_EQ(g_sent[1].callback, window_);
    // The alias is still held: a second sound is refused and not played.
    EXPECT_EQ(Bookmgr_PlaySound(window_, 4, FALSE), TRUE);
    ASSERT_EQ(g_sent.size(), 3u);
    EXPECT_EQ(g_sent[2].command.rfind("open ", 0), 0u);
    EXPECT_EQ(Bookmgr_StopSound(window_), TRUE);
    EXPECT_EQ(g_sent.back().command, "close wav1");
    EXPECT_EQ(Bookmgr_PlaySound(window_, 4, FALSE), TRUE);
    EXPECT_EQ(g_sent.back().command, "play wav1 notify");
}

TEST_F(BookSounds, AnEventWithoutAFileIsRefusedByTheDevice) {
    SetSound("Almerind Burning Trash", "");
    EXPECT_EQ(Bookmgr_PlaySound(window_, 13, FALSE), TRUE);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].command, "open  alias wav1 wait");
}

TEST_F(BookSounds, AFileValueCannotAddWordsToTheCommand) {
    SetSound("Almerind Breaking Link", "a.wav\" alias x wait");
    EXPECT_EQ(Bookmgr_PlaySound(window_, 10, FALSE), TRUE);
    EXPECT_TRUE(g_sent.empty());
    SetSound("Almerind Breaking Link", "b.wav alias x");
    Bookmgr_PlaySound(window_, 10, FALSE);
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(g_sent[0].command, "open \"b.wav alias x\" alias wav1 wait");
}

TEST_F(BookSounds, MutedSoundsPlayOnlyWhenForced) {
    SetSound("Almerind Turn Page Backward", "back.wav");
    inst_.user.muteSounds = 1;
    EXPECT_EQ(Bookmgr_PlaySound(window_, 5, FALSE), TRUE);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(Bookmgr_PlaySound(window_, 5, TRUE), TRUE);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].command, "open \"back.wav\" alias wav1 wait");
    uint32_t taken[4] = {};
    EXPECT_EQ(BookTakeSounds(taken, 4), 1u);
    EXPECT_EQ(taken[0], 5u);
}

TEST_F(BookSounds, WithoutTheMultimediaCommandsNothingIsSent) {
    g.mciSendString = nullptr;
    EXPECT_EQ(Bookmgr_PlaySound(window_, 0, FALSE), FALSE);
    EXPECT_EQ(Bookmgr_StopSound(window_), TRUE);
    EXPECT_TRUE(g_sent.empty());
    // An event number outside the table is no sound at all.
    g.mciSendString = RecordingMci;
    EXPECT_EQ(Bookmgr_PlaySound(window_, 19, FALSE), TRUE);
    EXPECT_TRUE(g_sent.empty());
}

// Tunes of alarms: beep melodies from the tunes key, wave files from the
// wave folder.
char g_tunesKey[] = "Software\\Zorva\\Almerind\\97.1\\Tunes";
char g_multimediaKey[] = "Software\\Zorva\\MultiMedia";

TEST_F(BookSounds, MelodiesBeepTheirNotesAndRest) {
    testkit::VirtualClock clock;
    clock.SetAutoStep(0);
    g.registryKeys[BOOK_KEY_TUNES] = g_tunesKey;
    KstBeepTone tones[16];
    KstTakeBeeps(tones, 16);
    struct {
        const char *melody;
        std::vector<std::pair<DWORD, DWORD>> tones; // hertz, milliseconds
        uint64_t ms;
    } cases[] = {
        {"13,4,0,4,25,2", {{130, 500}, {260, 1000}}, 2000},
        {"1,1,72,8,61,3", {{65, 2000}, {3936, 250}, {2080, 666}}, 2916},
        {"13,0,73,4,13,4", {{130, 500}}, 500}, // length 0 skipped, note 73 silent
        {"", {}, 0},
    };
    for (const auto &c : cases) {
        BookWriteProfileString(HWND(), g_tunesKey, "Test Tune", c.melody, PL_STORE_USER);
        uint64_t start = clock.Now();
        EXPECT_EQ(Reminder_PlayTune(window_, "Test Tune"), 1);
        size_t n = KstTakeBeeps(tones, 16);
        std::vector<std::pair<DWORD, DWORD>> got;
        for (size_t i = 0; i < n; ++i)
            got.emplace_back(tones[i].frequency, tones[i].duration);
        EXPECT_EQ(got, c.tones) << c.melody;
        EXPECT_EQ(clock.Now() - start, c.ms) << c.melody;
    }
    // A name that is no wave file is played as a melody.
    BookWriteProfileString(HWND(), g_tunesKey, "Bells", "37,4", PL_STORE_USER);
    EXPECT_EQ(Reminder_PlaySound(window_, "Bells"), 1);
    EXPECT_EQ(KstTakeBeeps(tones, 16), 1u);
    EXPECT_TRUE(g_sent.empty());
    g.registryKeys[BOOK_KEY_TUNES] = nullptr;
}

TEST_F(BookSounds, WaveTunesComeFromTheWaveFolder) {
    g.registryKeys[BOOK_KEY_MULTIMEDIA] = g_multimediaKey;
    PlWriteSetting(g_multimediaKey, "Data Path", "C:\\Sounds", "ZORVA.INI", PL_STORE_USER);
    EXPECT_EQ(Reminder_PlaySound(window_, "Chimes.Wav"), 1);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].command, "open \"C:\\Sounds\\Chimes.Wav\" alias wav1 wait");
    EXPECT_EQ(g_sent[1].callback, window_);
    g.mciSendString = nullptr;
    EXPECT_EQ(Reminder_PlaySound(window_, "chimes.wav"), 0);
    g.registryKeys[BOOK_KEY_MULTIMEDIA] = nullptr;
}

} // namespace
