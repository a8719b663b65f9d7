// The privileges dialog (main command 1029) and its entry editor over the
// sample document, headless: what OK stores (nothing without a change,
// nothing but checked sets), the questions and refusals, and a stored set
// that survives saving and reopening and lets each entry log in by its
// password.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kestrane/chrome/list_ctrl.h"
#include "kestrane/chrome/privileges_dialog.h"
#include "kestrane/chrome/tests/nested_dialog.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/preferences.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

using namespace winmgr_test;

struct ShownBox {
    std::string text;
    UINT style;
};
std::vector<ShownBox> g_shown;
std::vector<int> g_replies;

int ReplyBox(HWND, const char *text, const char *, UINT style) {
    g_shown.push_back({text ? text : "", style});
    if (g_replies.empty())
        return IDOK;
    const int reply = g_replies.front();
    g_replies.erase(g_replies.begin());
    return reply;
}

std::string Message(int id) { return LoadTextString(id); }

// The entry names the dialog's list shows, in order, with their item data.
std::vector<std::string> ListNames(HWND dialog) {
    HWND list = GetDlgItem(dialog, kPrivList);
    std::vector<std::string> names;
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[100] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        names.push_back(std::string(text) + "=" + std::to_string(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)));
    }
    return names;
}

void SelectItems(HWND dialog, std::initializer_list<int> items) {
    HWND list = GetDlgItem(dialog, kPrivList);
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    for (int item : items)
        SendMessageA(list, LB_SETSEL, TRUE, LPARAM(item));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPrivList, 1), LPARAM(list.Value()));
}

using chrome_test::Press;

// Fills in the editor shown: a name and a password (null: left as shown),
// and optionally the rights.
void FillEditor(const char *name, const char *password, int rights = -1) {
    APrivilegeEditor *editor = CurrentPrivilegeEditor();
    ASSERT_NE(editor, nullptr);
    if (name)
        SetWindowTextA(GetDlgItem(editor->window, kPrivName), name);
    if (password)
        SetDlgItemTextA(editor->window, kPrivPassword, password);
    if (rights >= 0) {
        HWND page = editor->pageWindows[2];
        CheckDlgButton(page, kPrivDesign, (rights & kPrivilegeDesign) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, kPrivOwner, (rights & kPrivilegeOwner) ? BST_CHECKED : BST_UNCHECKED);
    }
}

class PrivilegesDialogTest : public RecordViewTest {
  protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        g_shown.clear();
        g_replies.clear();
        MessageHooks().messageBox = ReplyBox;
        MessageHooks().messageBoxWithHelp = nullptr;
        DialogHooksTable().confirmTablePassword = [](const char *) { return 1; };
        Join()->changed = 0;
    }
    void TearDown() override {
        DialogHooksTable().confirmTablePassword = nullptr;
        RecordViewTest::TearDown();
    }
    AJoin *Join() { return Doc()->join; }
    PrivilegeSet *Stored() { return JoinPrivilegeSet(Join(), false); }
    // Runs the dialog; act runs while it is up (the dialog's window given).
    uint16_t Run(std::function<void(HWND)> act) {
        Doc();
        testkit::Respond("privileges", [act] { act(testkit::ActiveDialog()); });
        const uint16_t result = RunPrivilegesDialog(AppState().mainFrame);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        return result;
    }
    // Runs the editor through command id of the dialog; act fills it in
    // and ends it (OK when it returns true).
    static void Edit(HWND dialog, int id, std::function<bool()> act) {
        chrome_test::AnswerInner(std::move(act), [] {
            APrivilegeEditor *editor = CurrentPrivilegeEditor();
            return editor ? editor->window : HWND();
        });
        Press(dialog, id);
    }
    // A set of two entries with passwords, stored through the dialog: an
    // administrator "boss"/"alpha" and a clerk "clerk"/"beta" without rights.
    void StoreTwoUsers() {
        ASSERT_EQ(Run([](HWND d) {
                      SelectItems(d, {1, 2, 3});
                      g_replies = {IDYES};
                      Press(d, kPrivDelete);
                      SelectItems(d, {0});
                      Edit(d, kPrivModify, [] {
                          FillEditor("boss", "alpha");
                          return true;
                      });
                      Edit(d, kPrivNew, [] {
                          FillEditor("clerk", "beta", 0);
                          return true;
                      });
                      Press(d, IDOK);
                  }),
                  IDOK);
    }
};

TEST_F(PrivilegesDialogTest, WithoutAChangeNothingIsStoredAndASecondRunIsRefused) {
    std::vector<std::string> names;
    uint16_t second = 99;
    bool modify = true, remove = true;
    EXPECT_EQ(Run([&](HWND d) {
                  names = ListNames(d);
                  modify = IsWindowEnabled(GetDlgItem(d, kPrivModify));
                  remove = IsWindowEnabled(GetDlgItem(d, kPrivDelete));
                  second = RunPrivilegesDialog(AppState().mainFrame);
                  Press(d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(names, (std::vector<std::string>{"Administrator=0", "Designer=1", "User=2", "Guest=3"}));
    EXPECT_FALSE(modify);
    EXPECT_FALSE(remove);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Stored(), nullptr);
    EXPECT_EQ(Join()->changed, 0);
    EXPECT_TRUE(g_shown.empty());
    EXPECT_FALSE(GetPropA(AppState().mainFrame, kPrivsActiveProperty));
}

// Deleting the first and third of four leaves the other two with item data
// 0 and 1; the remaining entries without a password are asked about, the
// second button the default for one entry only.
TEST_F(PrivilegesDialogTest, EntriesWithoutPasswordAreAskedAbout) {
    struct Case {
        std::initializer_list<int> deleted;
        int reply;
        bool defaultNo;
        size_t stored; // entries stored (0: no set)
        bool ended;
    } cases[] = {
        {{1, 2, 3}, IDNO, true, 1, true},  // one entry kept as it is
        {{3}, IDNO, false, 3, true},       // three: Yes is the default
        {{3}, IDCANCEL, false, 0, false},  // Cancel stays in the dialog
        {{1, 2, 3}, IDYES, true, 0, true}, // Yes removes them all: no set
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        g_shown.clear();
        std::vector<std::string> after;
        bool running = false;
        const uint16_t result = Run([&](HWND d) {
            SelectItems(d, c.deleted);
            g_replies = {IDYES, c.reply};
            Press(d, kPrivDelete);
            after = ListNames(d);
            Press(d, IDOK);
            running = CurrentPrivilegesDialog()->working != nullptr; // OK has not ended it
            if (running)
                Press(d, IDCANCEL);
        });
        EXPECT_EQ(result, c.ended ? IDOK : IDCANCEL);
        EXPECT_EQ(running, !c.ended);
        ASSERT_EQ(g_shown.size(), 2u);
        EXPECT_EQ(g_shown[0].text, Message(kMsgDeleteEntries));
        EXPECT_EQ(g_shown[1].text, Message(kMsgEntriesWithoutPassword));
        EXPECT_EQ((g_shown[1].style & MB_DEFMASK) == MB_DEFBUTTON2, c.defaultNo);
        EXPECT_EQ(g_shown[1].style & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
        ASSERT_EQ(Stored() ? Stored()->entries.size() : 0u, c.stored);
        if (c.stored) {
            EXPECT_EQ(Stored()->entries[0]->name, "Administrator");
            EXPECT_TRUE(Stored()->flags & kPrivilegeSetStored);
            EXPECT_EQ(Join()->changed, 1);
        }
        if (c.stored == 3) {
            EXPECT_EQ(after, (std::vector<std::string>{"Administrator=0", "Designer=1", "User=2"}));
        }
        ClearPrivilegeSet(Stored(), 1);
        JoinDocument(Join())->privileges = nullptr;
        Join()->changed = 0;
    }
}

TEST_F(PrivilegesDialogTest, DeletingAnyEntriesRenumbersTheRest) {
    std::vector<std::string> after;
    Run([&](HWND d) {
        SelectItems(d, {0, 2});
        g_replies = {IDYES};
        Press(d, kPrivDelete);
        after = ListNames(d);
        SelectItems(d, {0});
        g_replies = {IDNO};
        Press(d, kPrivDelete); // No deletes nothing
        after.push_back(std::to_string(ListNames(d).size()));
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(after, (std::vector<std::string>{"Designer=0", "Guest=1", "2"}));
    EXPECT_EQ(Stored(), nullptr);
}

// Rights checks on OK: some entry may change the design, some the
// privileges; a refused OK leaves the entries as they were before the
// password question.
TEST_F(PrivilegesDialogTest, OKInsistsOnDesignAndPrivilegeRights) {
    struct Case {
        int rights;
        int reply; // to the password question (none when every entry has one)
        int message;
    } cases[] = {
        {0, IDYES, kMsgNoDesignEntry},
        {kPrivilegeDesign, IDNO, kMsgNoOwnerEntry},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        g_shown.clear();
        std::vector<std::string> after;
        Run([&](HWND d) {
            SelectItems(d, {0, 1});
            g_replies = {IDYES};
            Press(d, kPrivDelete);
            SelectItems(d, {0});
            Edit(d, kPrivModify, [&] {
                FillEditor(nullptr, "secret", c.rights);
                return true;
            });
            g_replies = {c.reply};
            Press(d, IDOK);
            after = ListNames(d);
            Press(d, IDCANCEL);
        });
        ASSERT_EQ(g_shown.size(), 3u);
        EXPECT_EQ(g_shown[2].text, Message(c.message));
        EXPECT_EQ(after, (std::vector<std::string>{"User=0", "Guest=1"}));
        EXPECT_EQ(Stored(), nullptr);
    }
}

TEST_F(PrivilegesDialogTest, NamesAndPasswordsMustDifferBetweenEntries) {
    Run([&](HWND d) {
        SelectItems(d, {0});
        Edit(d, kPrivModify, [] {
            FillEditor(nullptr, "alpha");
            return true;
        });
        SelectItems(d, {1});
        Edit(d, kPrivModify, [] {
            FillEditor("ADMINISTRATOR", nullptr); // another entry's name in other letters
            Press(CurrentPrivilegeEditor()->window, IDOK);
            EXPECT_TRUE(IsWindow(CurrentPrivilegeEditor()->window));
            FillEditor("Designer", "alpha"); // another entry's password
            Press(CurrentPrivilegeEditor()->window, IDOK);
            EXPECT_TRUE(IsWindow(CurrentPrivilegeEditor()->window));
            FillEditor(nullptr, "gamma");
            return true;
        });
        Press(d, IDCANCEL);
    });
    ASSERT_EQ(g_shown.size(), 2u);
    EXPECT_EQ(g_shown[0].text, Message(kMsgNameInUse));
    EXPECT_EQ(g_shown[1].text, Message(kMsgPasswordInUse));
    // Neutral: it names no entry, and asks for another password.
    EXPECT_EQ(g_shown[1].text.find("Administrator"), std::string::npos);
    EXPECT_NE(g_shown[1].text.find("another password"), std::string::npos);
}

// The editor shows a set password as eight question marks; a cancelled
// editor leaves the working set as it was.
TEST_F(PrivilegesDialogTest, TheEditorNeverShowsAPasswordAndCancelUndoes) {
    std::string shown, secondShown;
    std::vector<std::string> afterCancel;
    Run([&](HWND d) {
        SelectItems(d, {0});
        Edit(d, kPrivModify, [] {
            FillEditor(nullptr, "alpha");
            return true;
        });
        SelectItems(d, {0});
        Edit(d, kPrivModify, [&] {
            char text[40] = {};
            GetDlgItemTextA(CurrentPrivilegeEditor()->window, kPrivPassword, text, sizeof text);
            shown = text;
            FillEditor("Renamed", "");
            return false;
        });
        Edit(d, kPrivNew, [] {
            FillEditor("Temp", nullptr);
            return false;
        });
        afterCancel = ListNames(d);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(shown, "????????");
    EXPECT_EQ(afterCancel, (std::vector<std::string>{"Administrator=0", "Designer=1", "User=2", "Guest=3"}));
}

// Unchecking a table restricts it; unchecking and checking again before OK
// changes nothing.
TEST_F(PrivilegesDialogTest, TheTablesPageStoresOnlyChangedChecks) {
    std::vector<std::string> first, second;
    std::string table;
    Run([&](HWND d) {
        SelectItems(d, {0});
        Edit(d, kPrivModify, [&] {
            ACheckList *checks = CurrentPrivilegeEditor()->pages[0]->checks;
            EXPECT_GE(checks->GetItemCount(), 1);
            table = checks->GetItemText(0, 0).c_str();
            checks->Uncheck(0);
            checks->Check(0);
            return true;
        });
        first = CurrentPrivilegesDialog()->working->entries[0]->restrictedTables;
        SelectItems(d, {0});
        Edit(d, kPrivModify, [&] {
            CurrentPrivilegeEditor()->pages[0]->checks->Uncheck(0);
            return true;
        });
        second = CurrentPrivilegesDialog()->working->entries[0]->restrictedTables;
        Press(d, IDCANCEL);
    });
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{table});
}

TEST_F(PrivilegesDialogTest, WithThePreferencesOpenTheEditorHidesItsButton) {
    bool shown = true;
    SetPropA(AppState().mainFrame, kPrefsActiveProperty, HANDLE::FromValue(1));
    Run([&](HWND d) {
        SelectItems(d, {0});
        Edit(d, kPrivModify, [&] {
            shown = IsWindowVisible(GetDlgItem(CurrentPrivilegeEditor()->window, kPrivPreferences));
            return false;
        });
        Press(d, IDCANCEL);
    });
    RemovePropA(AppState().mainFrame, kPrefsActiveProperty);
    EXPECT_FALSE(shown);
}

// The stored set survives saving and reopening, and each password logs its
// own entry in; deleting every entry then removes the set.
TEST_F(PrivilegesDialogTest, TheSetSurvivesSaveAndReopenAndEachPasswordLogsIn) {
    ASSERT_NO_FATAL_FAILURE(StoreTwoUsers());
    ASSERT_NE(Stored(), nullptr);
    const std::string path = dir_ + "/privileges.ksr";
    ASSERT_EQ(SaveDocumentFile(FindOpenDocument(Join()), path.c_str()), 0);
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(path.c_str(), &back), 0);
    PrivilegeSet *set = JoinPrivilegeSet(back->join, false);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->entries.size(), 2u);
    EXPECT_EQ(set->entries[0]->flags & (kPrivilegeDesign | kPrivilegeOwner), kPrivilegeDesign | kPrivilegeOwner);
    EXPECT_EQ(set->entries[1]->flags & kPrivilegeDesign, 0u);
    for (const auto &[password, name] : {std::pair{"alpha", "boss"}, std::pair{"beta", "clerk"}}) {
        ASSERT_TRUE(LoginPrivilegeUser(set, password)) << password;
        EXPECT_EQ(set->user->name, name);
    }
    EXPECT_FALSE(LoginPrivilegeUser(set, "gamma"));
    FreeDocumentFile(back);

    Join()->changed = 0;
    Run([](HWND d) {
        SelectItems(d, {0, 1});
        g_replies = {IDYES};
        Press(d, kPrivDelete);
        Press(d, IDOK);
    });
    EXPECT_EQ(Stored(), nullptr);
    EXPECT_EQ(Join()->changed, 1);
}

} // namespace

namespace {

// Command 1029 is offered only to a logged-in entry that may change
// privileges (or while nobody is logged in).
TEST_F(PrivilegesDialogTest, TheCommandNeedsTheRightToChangePrivileges) {
    Doc();
    EXPECT_TRUE(PrivilegesCommandEnabled());
    PrivilegeSet *set = JoinPrivilegeSet(Join(), true);
    ASSERT_GE(AddPrivilegeEntry(set, "clerk"), 0);
    EXPECT_TRUE(PrivilegesCommandEnabled());
    for (const auto &[flags, offered] : {std::pair{uint32_t(kPrivilegeDesign), false},
                                         std::pair{uint32_t(kPrivilegeDesign | kPrivilegeOwner), true}}) {
        delete set->user;
        set->user = new PrivilegeEntry(*set->entries[0]);
        set->user->flags = flags;
        EXPECT_EQ(PrivilegesCommandEnabled(), offered) << flags;
    }
    // Sent anyway, the command shows nothing.
    set->user->flags = kPrivilegeDesign;
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_PRIVILEGES, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(CurrentPrivilegesDialog(), nullptr);
    EXPECT_FALSE(GetPropA(AppState().mainFrame, kPrivsActiveProperty));
}

} // namespace
