// Starting the companion program: found in its folder, handed the language
// switch as one argument, and a message naming the path when it is missing.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/companion.h"
#include "kestrane/shell/tests/shell_fixture.h"
#include "platform/kernel/dirs.h"

namespace {

class CompanionTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        saved_ = LanguageCodeText();
        SetLanguageCodes(nullptr, nullptr, "ENU");
        out_ = KstTempDir() + "/companion.out";
        setenv("KST_ARGECHO_OUT", out_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("KST_ARGECHO_OUT");
        SetLanguageCodes(nullptr, nullptr, saved_.c_str());
        ShellTest::TearDown();
    }

    // The lines the started program wrote (working directory, then its
    // arguments), once it has written all it writes.
    std::vector<std::string> WaitForOutput(size_t lines) {
        std::vector<std::string> got;
        for (int i = 0; i < 500 && got.size() < lines; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            got.clear();
            std::ifstream in(out_);
            for (std::string l; std::getline(in, l);)
                got.push_back(l);
        }
        return got;
    }

    std::string saved_, out_;
};

TEST_F(CompanionTest, StartsTheProgramInTheSetFolderWithTheLanguageSwitch) {
    // Shell syntax in the folder's name is only text.
    std::string folder = KstTempDir() + "/guide; $(touch x)";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(symlink(SHELL_TEST_PROGRAM, (folder + "/kstguide").c_str()), 0);
    ASSERT_TRUE(WriteIniString(IDK_COMPANION_DIRECTORY, folder.c_str()));

    EXPECT_EQ(StartCompanionProgram(), 1);
    std::vector<std::string> got = WaitForOutput(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], folder + "/kstguide");
    EXPECT_EQ(got[2], "/lENU");
    EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(CompanionTest, MissingProgramIsNamedInAMessage) {
    std::string folder = KstTempDir() + "/empty";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(WriteIniString(IDK_COMPANION_DIRECTORY, (folder + "\\").c_str()));

    EXPECT_EQ(StartCompanionProgram(), 0);
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_EQ(RecordedBoxes()[0].text, "The companion program " + folder + "\\KSTGUIDE.EXE could not be found.");
    EXPECT_NE(access(out_.c_str(), F_OK), 0);
}

} // namespace
