// The team-mail stand-in: what a hand-over writes into the outbox, header
// values with line breaks refused, the inbox checks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zvtmr11/zvtmr11.h"

namespace fs = std::filesystem;

namespace {

class TeamMail : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zvtmr11-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setenv("KESTRANE_DATA_DIR", dir_.c_str(), 1);
        setenv("USER", "tester", 1);
        ASSERT_EQ(TmStartSession(&session_, HWND(), "EN"), TM_OK);
        ASSERT_NE(session_, 0u);
    }
    void TearDown() override {
        TmEndSession(&session_);
        EXPECT_EQ(session_, 0u);
        fs::remove_all(dir_);
    }
    std::vector<fs::path> Outbox() const {
        std::vector<fs::path> files;
        if (fs::exists(dir_ / "mail" / "outbox"))
            for (const auto &e : fs::directory_iterator(dir_ / "mail" / "outbox"))
                files.push_back(e.path());
        return files;
    }
    static std::string Read(const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    uintptr_t session_ = 0;
};

TEST_F(TeamMail, HandOverWritesOnePrivateMessageFile) {
    uint8_t context[TM_CONTEXT_SIZE];
    ASSERT_EQ(TmBeginHandOver(session_, context), TM_OK);
    EXPECT_STREQ(reinterpret_cast<char *>(context + TM_CONTEXT_ADDRESS), "tester@localhost");
    char a[] = "ann@example.org", b[] = "Bob Brown";
    TMENTRY recipients[2] = {};
    recipients[0].address = a;
    recipients[1].address = b;
    char l1[] = "Address Book\r\n", l2[] = "Ann Archer\r\n";
    char *lines[] = {l1, l2};
    TMMESSAGEDESC d{};
    d.hasRecipients = 1;
    d.recipientCount = 2;
    d.recipients = recipients;
    d.hasLines = 1;
    d.lineCount = 2;
    d.lines = lines;
    uint32_t message = 0;
    ASSERT_EQ(TmHandOver(session_, context, &d, &message), TM_OK);
    EXPECT_EQ(TmGetSendStatus(session_, TmGetMessageHandle(message)), 0);
    ASSERT_EQ(TmHandOver(session_, context, &d, &message), TM_OK);
    std::vector<fs::path> files = Outbox();
    ASSERT_EQ(files.size(), 2u) << "each hand-over makes a fresh file";
    EXPECT_EQ(Read(files[0]),
              "From: tester@localhost\r\nTo: ann@example.org, Bob Brown\r\n\r\nAddress Book\r\nAnn Archer\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(files[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(TmRelease(session_), TM_OK);
    EXPECT_EQ(TmEndHandOver(session_), TM_OK);
}

TEST_F(TeamMail, LineBreaksInHeaderValuesAreRefused) {
    uint8_t context[TM_CONTEXT_SIZE];
    ASSERT_EQ(TmBeginHandOver(session_, context), TM_OK);
    const char *bad[] = {"ann@example.org\r\nBcc: eve@example.org", "x\ny", "x\rz"};
    for (const char *text : bad) {
        std::string copy = text;
        TMENTRY recipient{};
        recipient.address = copy.data();
        TMMESSAGEDESC d{};
        d.hasRecipients = 1;
        d.recipientCount = 1;
        d.recipients = &recipient;
        uint32_t message = 7;
        EXPECT_EQ(TmHandOver(session_, context, &d, &message), TM_ERROR_FAILED) << text;
        EXPECT_EQ(message, 0u);
        // The same break in the sender's address.
        TMENTRY originator{};
        originator.address = copy.data();
        TMMESSAGEDESC o{};
        o.hasOriginator = 1;
        o.originatorCount = 1;
        o.originator = &originator;
        EXPECT_EQ(TmHandOver(session_, context, &o, &message), TM_ERROR_FAILED) << text;
    }
    char why[256];
    TmGetLastError(why, sizeof why, session_);
    EXPECT_NE(std::string(why).find("line break"), std::string::npos);
    EXPECT_TRUE(Outbox().empty());
}

TEST_F(TeamMail, InboxFilesMeanMailIsWaiting) {
    EXPECT_EQ(TmIsMailWaiting(session_), 0);
    EXPECT_EQ(TmGetMail(session_), 0);
    fs::create_directories(dir_ / "mail" / "inbox");
    std::ofstream(dir_ / "mail" / "inbox" / ".hidden") << "x";
    EXPECT_EQ(TmIsMailWaiting(session_), 0);
    std::ofstream(dir_ / "mail" / "inbox" / "one.eml") << "From: a\r\n\r\nhi\r\n";
    EXPECT_EQ(TmIsMailWaiting(session_), 1);
    EXPECT_EQ(TmIsMailWaiting(0), 0);
}

} // namespace
