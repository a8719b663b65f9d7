// The readiness check and the password prompts, answered through the
// responder queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/datadlg/dataready.h"
#include "kestrane/shell/tests/box_texts.h"
#include "kestrane/datadlg/passwords.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

class DataReadyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Boxes().clear();
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        StartShellFoundation();
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = RecordBox;
        join_ = CreateDocumentJoin("/docs/Protected.ksr", 0);
        ASSERT_NE(join_, nullptr);
        view_.join = join_;
    }
    void TearDown() override {
        testkit::ClearResponses();
        JoinFree(join_, 1);
        MessageHooks() = ShellMessageHooks{};
        StopShellFoundation();
        CloseSettings();
        FreeLanguageModule();
    }
    // The next prompt gets text and OK (or Cancel); the dialog it was is
    // kept in dialogs_ (by its edit's limit: every prompt limits it to 16).
    void Answer(const std::string &text, bool cancel = false, int check = -1) {
        testkit::Respond("password " + text, [this, text, cancel, check] {
            HWND dialog = GetActiveWindow();
            limits_.push_back(int(SendDlgItemMessageA(dialog, kPasswordEdit, EM_GETLIMITTEXT, 0, 0)));
            boxStates_.push_back(GetDlgItem(dialog, kRememberCheck) ? int(IsDlgButtonChecked(dialog, kRememberCheck))
                                                                    : -1);
            if (check >= 0)
                CheckDlgButton(dialog, kRememberCheck, check ? BST_CHECKED : BST_UNCHECKED);
            testkit::TypeInto(kPasswordEdit, text);
            testkit::PressButton(cancel ? IDCANCEL : IDOK);
        });
    }
    AJoin *join_ = nullptr;
    ViewData view_{};
    std::vector<int> limits_, boxStates_;
};

TEST_F(DataReadyTest, GuardsComeInOrderAndQueriesShowNothing) {
    EXPECT_EQ(CheckDataReady(nullptr, kReadyInteractive), 1);
    EXPECT_EQ(CheckDataReady(&view_, 0), 1) << "no password";
    join_->flags |= kJoinTemporaryCopies;
    EXPECT_EQ(CheckDataReady(&view_, 0), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(CheckDataReady(&view_, kReadyInteractive), 0);
    EXPECT_EQ(Boxes().size(), 1u) << "55599";
    EXPECT_EQ(CheckDataReady(&view_, kReadySkipTemporaryGuard), 1);
    EXPECT_EQ(CheckDataReady(&view_, kReadyInteractive | kReadySkipTemporaryGuard), 1);
    join_->flags |= kJoinTemporaryAllowed;
    EXPECT_EQ(CheckDataReady(&view_, kReadyInteractive), 1);
    join_->flags = 0;

    ASSERT_EQ(SetJoinPassword(join_, 6, "SECRET"), 0);
    Boxes().clear();
    EXPECT_EQ(CheckDataReady(&view_, 0), 0) << "a query never asks";
    EXPECT_EQ(CheckDataReady(&view_, kReadySkipTemporaryGuard), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

// A protected document asks (32712), refuses a wrong password (33041 with
// the document's name), accepts lower case and then never asks again.
TEST_F(DataReadyTest, TheDocumentPasswordIsAskedOnce) {
    ASSERT_EQ(SetJoinPassword(join_, 6, "SECRET"), 0);
    Answer("", true);
    EXPECT_EQ(CheckDataReady(&view_, 3), 0) << "Cancel";
    EXPECT_TRUE(Boxes().empty()) << "Cancel says nothing";
    Answer("wrong");
    EXPECT_EQ(CheckDataReady(&view_, 3), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Protected.ksr"), std::string::npos) << Boxes()[0];
    Answer("secret");
    EXPECT_EQ(CheckDataReady(&view_, 3), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(limits_, (std::vector<int>{16, 16, 16}));
    EXPECT_TRUE(join_->docFlagByte & kJoinPasswordAccepted);
    EXPECT_EQ(CheckDataReady(&view_, 0), 1) << "accepted: not asked again";
    EXPECT_EQ(CheckDataReady(&view_, kReadyInteractive), 1);
    EXPECT_EQ(Boxes().size(), 1u);
}

// A privilege set decides alone: the document password is never asked.
TEST_F(DataReadyTest, APrivilegeSetComesBeforeThePassword) {
    ASSERT_EQ(SetJoinPassword(join_, 6, "SECRET"), 0);
    ASSERT_NE(JoinPrivilegeSet(join_, true), nullptr);
    const int32_t login = CheckPrivilegeLogin(JoinDocument(join_)->privileges, 0);
    EXPECT_EQ(CheckDataReady(&view_, kReadyInteractive), login);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Boxes().size(), login ? 0u : 1u);
}

// Passwords are stored from the compared form; documents whose password
// was hashed from the text as it was set still open with that text.
TEST_F(DataReadyTest, TheComparedFormAndOldPasswords) {
    EXPECT_EQ(EncodeTablePassword("abcdefghijklmnopqrstu"), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(EncodeTablePassword(""), "");
    EXPECT_EQ(EncodeTablePassword(nullptr), "");
    std::string form = EncodeTablePassword("Sesame");
    ASSERT_EQ(SetJoinPassword(join_, int32_t(form.size()), form.c_str()), 0);
    EXPECT_EQ(MatchStoredPassword(join_, EncodeTablePassword("SESAME")), 1);
    EXPECT_EQ(MatchStoredPassword(join_, EncodeTablePassword("sesame!")), 0);

    ASSERT_EQ(SetJoinPassword(join_, 10, "opensesame"), 0);
    Answer("opensesame");
    EXPECT_EQ(CheckJoinDataReady(join_, 3), 1);
    join_->docFlagByte = 0;
    Answer("OPENSESAME");
    EXPECT_EQ(CheckJoinDataReady(join_, 3), 0) << "the old text is compared as typed";

    // Only 16 characters count: a longer password matches its first 16.
    form = EncodeTablePassword("abcdefghijklmnop");
    ASSERT_EQ(SetJoinPassword(join_, int32_t(form.size()), form.c_str()), 0);
    Answer("abcdefghijklmnop");
    EXPECT_EQ(CheckJoinDataReady(join_, 3), 1);
}

TEST_F(DataReadyTest, TablePasswordsCompareWithoutCase) {
    Answer("TaBlE");
    EXPECT_EQ(AskTablePassword("table"), 1);
    Answer("other");
    EXPECT_EQ(AskTablePassword("table"), 0);
    EXPECT_EQ(Boxes().size(), 1u) << "32943";
    Answer("tabl");
    EXPECT_EQ(AskTablePassword("table"), 0);
    Answer("", true);
    EXPECT_EQ(AskTablePassword("table"), 0);
    EXPECT_EQ(Boxes().size(), 2u) << "Cancel says nothing";

    char text[17] = {};
    Answer("drv");
    EXPECT_TRUE(AskTablePasswordForDriver("/t/x.dbf", false, text, sizeof text));
    EXPECT_STREQ(text, "drv");
    Answer("", true);
    EXPECT_FALSE(AskTablePasswordForDriver("/t/x.dbf", true, text, sizeof text));
    EXPECT_EQ(Boxes().size(), 3u) << "a wrong text before is said";
    // The privilege login's prompt hands over no more than its room.
    char shortRoom[4] = {};
    Answer("login");
    EXPECT_TRUE(PromptPrivilegeLogin(shortRoom, sizeof shortRoom, false));
    EXPECT_STREQ(shortRoom, "log");
}

// Dialog 32735's box starts from setting 375 and goes back into it only on
// a match.
TEST_F(DataReadyTest, TheRememberBoxIsKeptInItsSetting) {
    SetSettingsFileName("DATADLG.INI");
    ASSERT_TRUE(WriteIniInt(kSettingRememberTablePassword, 0));
    int32_t state = -1;
    Answer("key", false, 1);
    EXPECT_EQ(ConfirmTablePassword("KEY", &state), 1);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(ReadIniInt(kSettingRememberTablePassword, 0), 1);
    Answer("nope", false, 0);
    state = -1;
    EXPECT_EQ(ConfirmTablePassword("KEY", &state), 0);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(ReadIniInt(kSettingRememberTablePassword, 0), 1);
    EXPECT_EQ(boxStates_, (std::vector<int>{0, 1}));
    SetSettingsFileName(nullptr);
}

} // namespace
