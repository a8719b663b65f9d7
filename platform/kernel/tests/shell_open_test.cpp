// ShellExecuteA's "open": the text reaches the opener as one argument,
// without a shell; other operations, parameters and a missing opener fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/dirs.h"
#include "platform/kernel/path.h"
#include "platform/kernel/shell_open.h"

namespace {

uint32_t Value(HINSTANCE h) { return h.Value(); }

// The lines the echo program wrote (its directory, its name, its
// arguments), once it has written the count expected.
std::vector<std::string> WaitForEcho(const std::string &out, size_t lines) {
    std::vector<std::string> read;
    for (int i = 0; i < 1000; ++i) {
        read.clear();
        std::ifstream in(out);
        for (std::string l; std::getline(in, l);)
            read.push_back(l);
        if (read.size() >= lines)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return read;
}

class ShellOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        out_ = KstTempDir() + "/opener.out";
        unlink(out_.c_str());
        setenv("KST_ARGECHO_OUT", out_.c_str(), 1);
        setenv("KESTRANE_OPENER", KST_ARGECHO_PATH, 1);
    }
    void TearDown() override {
        unsetenv("KESTRANE_OPENER");
        KstSetShellOpenRecorder(nullptr, nullptr);
    }
    std::string out_;
};

TEST_F(ShellOpen, TheTextIsOneArgumentOfTheOpenerNeverACommand) {
    // Blanks, quotes and shell syntax stay inside the one argument.
    const char *address = "https://host.example/a b?q=\"x\"&y=1;touch /tmp/kst_never $(id)";
    ASSERT_GT(Value(ShellExecuteA(HWND(), "open", address, nullptr, nullptr, 1)), 32u);
    std::vector<std::string> lines = WaitForEcho(out_, 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], KST_ARGECHO_PATH);
    EXPECT_EQ(lines[2], address);
    EXPECT_NE(access("/tmp/kst_never", F_OK), 0);
}

TEST_F(ShellOpen, AFileNameIsMappedAndConvertedAddressesStayAsTheyAre) {
    struct Case {
        const char *text;
        std::string expected;
    } cases[] = {
        {"mailto:someone@host.example", "mailto:someone@host.example"},
        {"C:\\Docs\\caf\xe9 notes.txt", KstMapPath("C:\\Docs\\caf\xe9 notes.txt")},
        {"notes.txt", KstMapPath("notes.txt")},
    };
    for (const Case &c : cases) {
        std::string got;
        KstSetShellOpenRecorder([](const char *argument, void *ctx) { *static_cast<std::string *>(ctx) = argument; },
                                &got);
        ASSERT_GT(Value(ShellExecuteA(HWND(), nullptr, c.text, nullptr, nullptr, 1)), 32u) << c.text;
        EXPECT_EQ(got, c.expected) << c.text;
    }
    EXPECT_NE(KstMapPath("C:\\Docs\\caf\xe9 notes.txt").find("caf\xc3\xa9"), std::string::npos);
}

TEST_F(ShellOpen, OnlyOpenWithoutParametersAndAnExistingOpener) {
    EXPECT_EQ(Value(ShellExecuteA(HWND(), "print", "a.txt", nullptr, nullptr, 1)), uint32_t(SE_ERR_NOASSOC));
    EXPECT_EQ(Value(ShellExecuteA(HWND(), "open", "a.exe", "-x", nullptr, 1)), uint32_t(SE_ERR_NOASSOC));
    EXPECT_EQ(Value(ShellExecuteA(HWND(), "OPEN", "", nullptr, nullptr, 1)), uint32_t(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Value(ShellExecuteA(HWND(), "open", nullptr, nullptr, nullptr, 1)), uint32_t(ERROR_FILE_NOT_FOUND));
    setenv("KESTRANE_OPENER", "/nonexistent/opener", 1);
    EXPECT_EQ(Value(ShellExecuteA(HWND(), "open", "https://host.example/", nullptr, nullptr, 1)),
              uint32_t(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(access(out_.c_str(), F_OK), -1);
}

} // namespace
