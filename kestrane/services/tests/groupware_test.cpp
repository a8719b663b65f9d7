// The groupware link in the running program with the test bridges
// (tests/fakebridge): the names tried, a bridge without the table's entry
// passed over, a failed load not tried again, replication with and without
// the dialog.
#include <gtest/gtest.h>

#include <string>

#include "kestrane/res/kestrane_commands.h"
#include "kestrane/services/groupware.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "vlthnk3x/groupware_procs.h"

namespace {

using LogFn = const char *(*)();
using ResetFn = void (*)();

// The text of the message box in front.
std::string ReplicationBoxText() {
    std::string told;
    for (HWND c = GetWindow(testkit::ActiveDialog(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char text[512] = {};
        GetWindowTextA(c, text, sizeof text);
        told += text;
    }
    return told;
}

TEST(GroupwareBridgeList, TheSettingsNamesComeFirst) {
    const std::string builtIn = kBuiltInBridges;
    struct Case {
        std::string setting, list;
    } cases[] = {
        {"", builtIn},
        {"mine.dll", "mine.dll;" + builtIn},
        {"a.dll;b.dll;", "a.dll;b.dll;" + builtIn},
        {std::string(250, 'x'), std::string(250, 'x') + ";" + builtIn.substr(0, 4)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GroupwareBridgeList(c.setting), c.list) << c.setting;
}

class GroupwareTest : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        for (const char *f : {"fakevelum0.so", "fakevelum1.so", "fakevelum2.so", "zvsbo61.so", "zvicno72.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        RunningProgramTest::SetUp();
        // The test keeps the version-2 bridge loaded, so its log outlives
        // the program's unloading.
        char program[261] = {};
        GetProgramDirectory(program, sizeof program);
        bridge_ = LoadLibraryA((std::string(program) + "fakevelum2.so").c_str());
        ASSERT_TRUE(bridge_);
        log_ = reinterpret_cast<LogFn>(GetProcAddress(bridge_, "FakeBridgeLog"));
        reinterpret_cast<ResetFn>(GetProcAddress(bridge_, "FakeBridgeReset"))();
    }
    void TearDown() override {
        CloseGroupwareLink();
        RunningProgramTest::TearDown();
        FreeLibrary(bridge_);
    }
    static void Bridges(const char *list) {
        ASSERT_TRUE(WriteSettingString(kGroupwareSettingsSection, "ThunkDllList", list));
    }

    HMODULE bridge_{};
    LogFn log_ = nullptr;
};

TEST_F(GroupwareTest, ABridgeWithoutTheEntryIsPassedOver) {
    // A name with a folder is not taken from outside the program folder.
    Bridges("../fakevelum1.dll;FAKEVELUM0.DLL;;fakevelum2.dll");
    ASSERT_EQ(LoadGroupwareBridge(), 1);
    EXPECT_EQ(GroupwareTableVersion(), 2u);
    EXPECT_TRUE(FindCommand(IDM_GROUPWARE_REPLICATE)->enabled(IDM_GROUPWARE_REPLICATE));
}

TEST_F(GroupwareTest, AFailedLoadIsNotTriedAgain) {
    Bridges("FAKEVELUM0.DLL");
    EXPECT_EQ(LoadGroupwareBridge(), 0);
    Bridges("fakevelum2.dll");
    EXPECT_EQ(LoadGroupwareBridge(), 0);
    EXPECT_EQ(RunGroupwareCommand(), 0); // no dialog, no message
    EXPECT_EQ(EnsureGroupwareLink(), 0);
    EXPECT_FALSE(FindCommand(IDM_GROUPWARE_REPLICATE)->enabled(IDM_GROUPWARE_REPLICATE));
    EXPECT_STREQ(log_(), "");
}

TEST_F(GroupwareTest, AServerGivenWithoutTheDialogReplicatesAtOnce) {
    Bridges("fakevelum2.dll");
    std::string told;
    testkit::Respond("the replication's end", [&told] {
        told = ReplicationBoxText();
        testkit::PressButton(IDOK);
    });
    std::string server = "Alpha", file = "sales.nsf";
    EXPECT_EQ(RunReplication(0x203, 0, &server, &file), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_NE(told.find("was replicated"), std::string::npos) << told;
    EXPECT_STREQ(log_(), "start\nreplicate Alpha sales.nsf 515\nstop\n");
    EXPECT_EQ(GroupwareTable(), nullptr) << "the command unloads the bridge";
}

TEST_F(GroupwareTest, TheMenuCommandReplicatesWithTheDialogsChoices) {
    Bridges("fakevelum2.dll");
    testkit::Respond("the replication dialog", [] {
        testkit::ChooseItem(kReplicationServers, "Beta");
        testkit::TypeInto(kReplicationFile, "mail\\ann.nsf");
        testkit::PressButton(kReplicationFirstBox);  // bit 0 off
        testkit::PressButton(kReplicationFourthBox); // bit 10 on
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the replication's end", [] { testkit::PressButton(IDOK); });
    ASSERT_TRUE(RunCommand(IDM_GROUPWARE_REPLICATE, 0));
    testkit::PumpUntilIdle();
    EXPECT_STREQ(log_(), "start\nreplicate Beta mail\\ann.nsf 1538\nstop\n");
}

TEST_F(GroupwareTest, TheStepSetUpGetsTheChoicesWithoutReplicating) {
    Bridges("fakevelum1.dll");
    testkit::Respond("the replication dialog", [] {
        testkit::ChooseItem(kReplicationServers, "Beta");
        testkit::PressButton(IDOK);
    });
    std::string server = "Alpha", file = "x.nsf";
    EXPECT_EQ(RunReplication(0x203, 1, &server, &file), 0x203 + 0x4000);
    EXPECT_EQ(server, "Beta");
    EXPECT_EQ(file, "x.nsf");
    // Cancel: nothing chosen.
    testkit::Respond("cancelled", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(RunReplication(0x203, 1, &server, &file), 0);
}

TEST_F(GroupwareTest, TheExchangeLinkStartsAgainAfterACommandUnloadedTheBridge) {
    Bridges("fakevelum2.dll");
    ASSERT_EQ(EnsureGroupwareLink(), 1);
    std::string server = "Alpha", file = "f.nsf";
    testkit::Respond("the replication's end", [] { testkit::PressButton(IDOK); });
    RunReplication(0x203, 0, &server, &file);
    EXPECT_EQ(GroupwareTable(), nullptr);
    ASSERT_EQ(EnsureGroupwareLink(), 1);
    EXPECT_NE(GroupwareTable(), nullptr);
}

} // namespace
