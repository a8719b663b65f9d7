// The multimedia stand-in: wave headers, the command strings, the playing
// time on the virtual clock, the completion notices and the sound log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../mciapi.h"
#include "../wave.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace {

void Put16(std::string *s, uint32_t v) {
    s->push_back(static_cast<char>(v & 0xFF));
    s->push_back(static_cast<char>(v >> 8 & 0xFF));
}

void Put32(std::string *s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

std::string Chunk(const char *id, const std::string &body, bool pad = true) {
    std::string s(id, 4);
    Put32(&s, static_cast<uint32_t>(body.size()));
    s += body;
    if (pad && body.size() % 2)
        s.push_back('\0');
    return s;
}

// A format chunk's body: mono, 8-bit, at `rate` bytes a second.
std::string Format(uint32_t rate, uint32_t size = 16) {
    std::string f;
    Put16(&f, 1);
    Put16(&f, 1);
    Put32(&f, rate);
    Put32(&f, rate);
    Put16(&f, 1);
    Put16(&f, 8);
    f.resize(size, '\0');
    return f;
}

std::string Riff(const std::string &chunks, int32_t sizeDelta = 0) {
    std::string s = "RIFF";
    Put32(&s, static_cast<uint32_t>(static_cast<int32_t>(chunks.size() + 4) + sizeDelta));
    return s + "WAVE" + chunks;
}

// A wave file of `ms` milliseconds at 8000 bytes a second.
std::string Wave(uint32_t ms) { return Riff(Chunk("fmt ", Format(8000)) + Chunk("data", std::string(8 * ms, '\x80'))); }

bool Read(const std::string &bytes, MciWaveInfo *info) {
    return MciReadWaveHeader(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), bytes.size(), info);
}

TEST(WaveHeader, ChunksCheckedAgainstTheFile) {
    std::string dataOverrun = Riff(Chunk("fmt ", Format(8000)) + Chunk("data", std::string(10, '\0')));
    dataOverrun[dataOverrun.size() - 14] = 40; // data size 40, 10 bytes there
    std::string fmtOverrun = Riff(Chunk("fmt ", Format(8000)));
    fmtOverrun[16] = 100;
    struct {
        const char *what;
        std::string bytes;
        bool good;
        uint32_t durationMs;
    } cases[] = {
        {"plain", Wave(500), true, 500},
        {"odd chunk padded before fmt", Riff(Chunk("LIST", "abc") + Chunk("fmt ", Format(8000)) + Chunk("data", "xy")),
         true, 1},
        {"longer fmt", Riff(Chunk("fmt ", Format(4000, 18)) + Chunk("data", std::string(4000, '\0'))), true, 1000},
        {"bytes after the container", Wave(10) + "tail", true, 10},
        {"data larger than the file", dataOverrun, false, 0},
        {"fmt larger than the file", fmtOverrun, false, 0},
        {"container larger than the file", Riff(Chunk("fmt ", Format(8000)) + Chunk("data", "ab"), 2), false, 0},
        {"data before fmt", Riff(Chunk("data", "ab") + Chunk("fmt ", Format(8000))), false, 0},
        {"short fmt", Riff(Chunk("fmt ", Format(8000, 14)) + Chunk("data", "ab")), false, 0},
        {"no byte rate", Riff(Chunk("fmt ", Format(0)) + Chunk("data", "ab")), false, 0},
        {"no data", Riff(Chunk("fmt ", Format(8000))), false, 0},
        {"not a wave", "RIFF\x04\0\0\0AVI ", false, 0},
        {"too short", "RIFF", false, 0},
    };
    for (const auto &c : cases) {
        MciWaveInfo info{};
        EXPECT_EQ(Read(c.bytes, &info), c.good) << c.what;
        if (c.good) {
            EXPECT_EQ(info.durationMs, c.durationMs) << c.what;
        }
    }
}

// A window that keeps the completion notices it gets (wParam each).
std::vector<WPARAM> g_notices;

LRESULT CALLBACK NoticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_MCINOTIFY) {
        g_notices.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class Mci : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = NoticeProc;
        wc.lpszClassName = "MciNotices";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "MciNotices", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
        g_notices.clear();
        dir = testkit::TempDir();
        Write("half.wav", Wave(500));
        Write("broken.wav", "RIFF....WAVEjunk");
        log = dir + "/sound.log";
        setenv("KESTRANE_SOUND_LOG", log.c_str(), 1);
    }
    void TearDown() override {
        Send("close all");
        unsetenv("KESTRANE_SOUND_LOG");
        DestroyWindow(window);
    }
    void Write(const std::string &name, const std::string &bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    uint32_t Send(const std::string &command, HWND callback = HWND()) {
        return mciSendString(command.c_str(), answer, sizeof answer, callback, 0);
    }
    std::string Log() {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testkit::VirtualClock clock;
    HWND window;
    std::string dir, log;
    char answer[32] = {};
};

TEST_F(Mci, CommandAnswers) {
    const std::string half = "\"" + dir + "/half.wav\"";
    struct {
        std::string command;
        uint32_t result;
    } steps[] = {
        {"open " + half + " type waveaudio alias wav1 wait", 0},
        {"open " + half + " alias WAV1 wait", MCIERR_DUPLICATE_ALIAS},
        {"open  alias wav2 wait", MCIERR_MISSING_DEVICE_NAME},
        {"open \"" + dir + "/none.wav\" alias wav2", MCIERR_FILE_NOT_FOUND},
        {"open \"" + dir + "/broken.wav\" alias wav2", MCIERR_INVALID_FILE},
        {"open " + half + " type cdaudio alias wav2", MCIERR_INVALID_DEVICE_NAME},
        {"open \"" + dir + "/half.wav alias wav2", MCIERR_NO_CLOSING_QUOTE},
        {"open " + half + " alias", MCIERR_MISSING_STRING_ARGUMENT},
        {"play wav1 loudly", MCIERR_UNRECOGNIZED_KEYWORD},
        {"rewind wav1", MCIERR_UNRECOGNIZED_COMMAND},
        {"sysinfo cdaudio quantity", MCIERR_INVALID_DEVICE_NAME},
        {"sysinfo waveaudio", MCIERR_INVALID_DEVICE_NAME},
        {"sysinfo waveaudio name", MCIERR_UNRECOGNIZED_KEYWORD},
        {"", MCIERR_MISSING_COMMAND_STRING},
        {"play wav9", MCIERR_INVALID_DEVICE_NAME},
        {"close wav1", 0},
        {"close wav1", MCIERR_INVALID_DEVICE_NAME},
    };
    for (const auto &s : steps)
        EXPECT_EQ(Send(s.command), s.result) << s.command;
    EXPECT_EQ(Send("open " + half + " alias wav1"), 0u);
    EXPECT_STRNE(answer, ""); // the device id
    EXPECT_EQ(Send("sysinfo Waveaudio QUANTITY open wait"), 0u);
    EXPECT_STREQ(answer, "1");
    EXPECT_EQ(Send(std::string(2000, 'x')), MCIERR_PARAM_OVERFLOW);
}

TEST_F(Mci, PlayNotifiesAtTheSoundsEnd) {
    ASSERT_EQ(Send("open \"" + dir + "/half.wav\" alias wav1 wait"), 0u);
    ASSERT_EQ(Send("play wav1 notify", window), 0u);
    testkit::AdvanceAndPump(clock, 400);
    EXPECT_TRUE(g_notices.empty());
    testkit::AdvanceAndPump(clock, 200);
    EXPECT_EQ(g_notices, std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});

    // A second play supersedes the first's notice; stop aborts the second's.
    g_notices.clear();
    ASSERT_EQ(Send("play wav1 notify", window), 0u);
    ASSERT_EQ(Send("play wav1 notify", window), 0u);
    ASSERT_EQ(Send("stop wav1"), 0u);
    testkit::AdvanceAndPump(clock, 1000);
    EXPECT_EQ(g_notices, (std::vector<WPARAM>{MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_ABORTED}));

    // Closed while playing: the notice is forgotten, not delivered later.
    g_notices.clear();
    ASSERT_EQ(Send("play wav1 notify", window), 0u);
    ASSERT_EQ(Send("close wav1"), 0u);
    testkit::AdvanceAndPump(clock, 1000);
    EXPECT_TRUE(g_notices.empty());

    const std::string logged = Log();
    EXPECT_NE(logged.find("play wav1 notify\t0\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("notify wav1 1\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("close wav1\t0\n"), std::string::npos) << logged;
}

TEST_F(Mci, PlayFileStopsTheOneBefore) {
    const std::string half = dir + "/half.wav";
    EXPECT_EQ(mciPlayFile(window, half.c_str(), 0), 0u);
    EXPECT_EQ(mciPlayFile(window, half.c_str(), 0), 0u); // no alias clash
    EXPECT_EQ(mciPlayFile(window, (dir + "/broken.wav").c_str(), 0), MCIERR_INVALID_FILE);
    EXPECT_EQ(mciPlayFile(window, (dir + "/a\"b.wav").c_str(), 0), MCIERR_INVALID_FILE);
    EXPECT_EQ(mciPlayFile(window, nullptr, MCI_STOPACTIVE), 0u);
    EXPECT_EQ(mciPlayFile(window, nullptr, 0), MCIERR_MISSING_DEVICE_NAME);
    testkit::AdvanceAndPump(clock, 1000);
    EXPECT_TRUE(g_notices.empty()); // played without notify
    EXPECT_NE(Log().find("mciPlayFile " + half + " 0\n"), std::string::npos);
}

// The module let go while a sound plays: its end never calls into it.
TEST_F(Mci, TheModuleGoesWithItsTimers) {
    ASSERT_TRUE(testkit::CopyFromBuild("mmpm.so"));
    HMODULE module = LoadLibraryA("MMPM.DLL");
    ASSERT_TRUE(module);
    using SendString = uint32_t (*)(LPCSTR, LPSTR, uint32_t, HWND, uint32_t);
    auto send = reinterpret_cast<SendString>(GetProcAddress(module, "mciSendString"));
    ASSERT_TRUE(send);
    const std::string open = "open \"" + dir + "/half.wav\" alias wav1";
    ASSERT_EQ(send(open.c_str(), nullptr, 0, HWND(), 0), 0u);
    ASSERT_EQ(send("play wav1 notify", nullptr, 0, window, 0), 0u);
    FreeLibrary(module);
    testkit::AdvanceAndPump(clock, 1000);
    EXPECT_TRUE(g_notices.empty());
}

} // namespace
