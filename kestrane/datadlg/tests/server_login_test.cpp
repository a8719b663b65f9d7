// The login to a database server (the connection code's connect dialog)
// with the test server driver (tests/plugins/dbtconn.cpp), which takes any
// user on the sources "alpha" and "beta" and refuses the others: what the
// user types is what the connection logs in with; a refused login is told
// and asked again with the source and user kept; Cancel gives no
// connection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kestrane/datadlg/connections.h"
#include "kestrane/datadlg/filetypes.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/server_login.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_servers.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "kestrane/shell/appstate.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/xapi.h"

namespace {

class ServerLoginTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbtconn.so"}));
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        AppState().driverTable = drivers_;
        AppState().driverCount = count_;
        JoinHooks().drivers = drivers_;
        JoinHooks().driverCount = count_;
        JoinHooks().connectDialog = RunServerLoginDialog;
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == kTypeCodeServerCategory)
                driver_ = i;
        ASSERT_GE(driver_, 0);
    }
    void TearDown() override {
        AppState().driverTable = nullptr;
        AppState().driverCount = 0;
        JoinHooks() = JoinHostHooks{};
        datadlg_test::StopDialogShell();
        StopLibrary();
    }
    int32_t driver_ = -1;
};

struct LoginSeen {
    bool passwordHidden = false;
    std::string source, user, password;
};
LoginSeen g_seen;

// What the dialog shows when it comes up.
void NoteFields() {
    HWND dialog = testkit::ActiveDialog();
    g_seen.passwordHidden = (GetWindowLongA(GetDlgItem(dialog, kServerLoginPassword), GWL_STYLE) & ES_PASSWORD) != 0;
    g_seen.source = testkit::ControlText(kServerLoginSource);
    g_seen.user = testkit::ControlText(kServerLoginUser);
    g_seen.password = testkit::ControlText(kServerLoginPassword);
}

} // namespace

TEST_F(ServerLoginTest, TheTypedUserAndPasswordAreWhatTheConnectionLogsInWith) {
    g_seen = LoginSeen{};
    testkit::Respond("the server login", [] {
        NoteFields();
        testkit::TypeInto(kServerLoginSource, "alpha");
        testkit::TypeInto(kServerLoginUser, "ann");
        testkit::TypeInto(kServerLoginPassword, "s3cret");
        testkit::PressButton(IDOK);
    });
    ConnectionRecord *c = OpenConnection(nullptr, driver_);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(g_seen.passwordHidden);
    EXPECT_EQ(g_seen.source, "");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->login, nullptr);
    EXPECT_STREQ(c->source, "alpha");
    EXPECT_STREQ(c->user, "ann");
    EXPECT_STREQ(c->password, "s3cret");
    EXPECT_TRUE(Boxes().empty());
}

// A record's source and user come up filled (its password never does); a
// refused login is told once and the dialog asks again with source and user
// kept and the password empty; Cancel then gives no connection.
TEST_F(ServerLoginTest, ARefusedLoginAsksAgainAndCancelGivesNone) {
    ConnectionRecord model{};
    model.kind = kTypeCodeServerCategory;
    std::strcpy(model.source, "gamma");
    std::strcpy(model.user, "bob");
    std::strcpy(model.password, "old");
    g_seen = LoginSeen{};
    static LoginSeen first;
    first = LoginSeen{};
    testkit::Respond("the server login: a refused source", [] {
        NoteFields();
        first = g_seen;
        testkit::TypeInto(kServerLoginPassword, "wrong");
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the server login: asked again", [] {
        NoteFields();
        testkit::PressButton(IDCANCEL);
    });
    ConnectionRecord *c = RunServerLoginDialog(&model, driver_);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(first.source, "gamma");
    EXPECT_EQ(first.user, "bob");
    EXPECT_EQ(first.password, "");
    EXPECT_EQ(g_seen.source, "gamma");
    EXPECT_EQ(g_seen.user, "bob");
    EXPECT_EQ(g_seen.password, "");
    EXPECT_EQ(Boxes().size(), 1u);
    for (ConnectionRecord *r = GetConnectionList(); r; r = r->next)
        EXPECT_STRNE(r->source, "gamma");
}

// The route the user takes: File > Open, a server type, Connect with no
// server chosen. The login asks; the typed source, user and password make
// the connection the open dialog then shows.
struct RouteSeen {
    std::string loginSource;
    ConnectionRecord *connection = nullptr;
    std::string user, password;
};
RouteSeen g_route;

TEST_F(ServerLoginTest, ConnectInTheOpenDialogAsksForTheLogin) {
    g_route = RouteSeen{};
    testkit::Respond("the open dialog: Connect", [] {
        HWND dialog = testkit::ActiveDialog();
        HWND types = GetDlgItem(dialog, cmb1);
        for (LRESULT i = 0; i < SendMessageA(types, CB_GETCOUNT, 0, 0); ++i) {
            char text[128] = {};
            SendMessageA(types, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            if (std::strstr(text, "Test server"))
                SendMessageA(types, CB_SETCURSEL, WPARAM(i), 0);
        }
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, cmb1).Value()));
        testkit::PumpUntilIdle();
        testkit::Respond("the server login", [] {
            g_route.loginSource = testkit::ControlText(kServerLoginSource);
            testkit::TypeInto(kServerLoginSource, "beta");
            testkit::TypeInto(kServerLoginUser, "dora");
            testkit::TypeInto(kServerLoginPassword, "pw-1");
            testkit::PressButton(IDOK);
        });
        testkit::PressButton(kConnectButton);
        testkit::PumpUntilIdle();
        for (ConnectionRecord *c = GetConnectionList(); c; c = c->next)
            if (std::strcmp(c->source, "beta") == 0 && c->login) {
                g_route.connection = c;
                g_route.user = c->user;
                g_route.password = c->password;
            }
        testkit::PressButton(IDCANCEL);
    });
    ATableSource source{};
    source.driverIndex = -1;
    RunOpenFileDialog(count_, drivers_, kTypesAllFiles | 0x3, &source, nullptr);
    CloseTableSource(&source);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    ASSERT_NE(g_route.connection, nullptr);
    EXPECT_EQ(g_route.user, "dora");
    EXPECT_EQ(g_route.password, "pw-1");
}
