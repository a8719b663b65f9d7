// The connection commands of the open dialog with the test server driver
// (tests/plugins/dbtconn.cpp): its type shows the servers in place of the
// folders; a server lists its categories, a bracketed one opens, "[ .. ]"
// goes back to the root, a plain one connects; the connection lists its
// tables (once per choice); OK refuses without a server and on a bad table
// name; Disconnect logs out; Configure lists the servers again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/datadlg/connections.h"
#include "kestrane/datadlg/filetypes.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/datadlg/textlayout.h"
#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/text.h"
#include "zvsqry01/xapi.h"

namespace {

HWND ConnDialog() { return GetActiveWindow(); }

std::vector<std::string> ConnListRows(int id) {
    std::vector<std::string> rows;
    HWND list = GetDlgItem(ConnDialog(), id);
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[300] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        rows.push_back(text);
    }
    return rows;
}

std::string ConnControlText(int id) {
    char text[300] = {};
    GetDlgItemTextA(ConnDialog(), id, text, sizeof text);
    return text;
}

void ConnNotify(int id, int code) {
    SendMessageA(ConnDialog(), WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(ConnDialog(), id).Value()));
}

void ConnChooseType(const char *name) {
    HWND types = GetDlgItem(ConnDialog(), cmb1);
    for (LRESULT i = 0; i < SendMessageA(types, CB_GETCOUNT, 0, 0); ++i) {
        char text[128] = {};
        SendMessageA(types, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        if (std::strstr(text, name))
            SendMessageA(types, CB_SETCURSEL, WPARAM(i), 0);
    }
    ConnNotify(cmb1, CBN_SELCHANGE);
    testkit::PumpUntilIdle();
}

void ConnOpenCategory(int row) {
    SendDlgItemMessageA(ConnDialog(), kCategoryList, LB_SETCURSEL, WPARAM(row), 0);
    ConnNotify(kCategoryList, LBN_DBLCLK);
    testkit::PumpUntilIdle();
}

void ConnPressOk(const char *name) {
    SetDlgItemTextA(ConnDialog(), edt1, name);
    ConnNotify(IDOK, BN_CLICKED);
}

// The test server's type, its first server and the category at row (on
// the root: 2 is "Stock", which connects).
void ConnToServerCategory(int row) {
    ConnChooseType("Test server");
    SendDlgItemMessageA(ConnDialog(), kServerBox, CB_SETCURSEL, 0, 0);
    ConnNotify(kServerBox, CBN_SELCHANGE);
    ConnOpenCategory(row);
}

// A double click on the folder list's entry.
void ConnOpenFolderEntry(const char *text) {
    HWND folders = GetDlgItem(ConnDialog(), lst2);
    SendMessageA(folders, LB_SETCURSEL, WPARAM(SendMessageA(folders, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text))), 0);
    ConnNotify(lst2, LBN_DBLCLK);
    testkit::PumpUntilIdle();
}

bool ConnShown(int id) { return IsWindowVisible(GetDlgItem(ConnDialog(), id)) != FALSE; }
bool ConnEnabled(int id) { return IsWindowEnabled(GetDlgItem(ConnDialog(), id)) != FALSE; }

ConnectionRecord *ConnRecordOf(const char *source) {
    for (ConnectionRecord *c = GetConnectionList(); c; c = c->next)
        if (std::strcmp(c->source, source) == 0)
            return c;
    return nullptr;
}

// The item data of the folder list's entry text (-1 when missing).
LRESULT ConnFolderMark(const char *text) {
    HWND list = GetDlgItem(ConnDialog(), lst2);
    const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text));
    return at < 0 ? -1 : SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0);
}

class ConnectionsTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbtconn.so"}));
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        AppState().driverTable = drivers_;
        AppState().driverCount = count_;
        JoinHooks().drivers = drivers_;
        JoinHooks().driverCount = count_;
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
    // The database-file driver made a file-location driver (its login
    // takes a source ending ".tdb") in a driver table of the test's own,
    // which the program uses; the data directory a new folder of that
    // name. The driver's entry.
    DriverInfo *UseLocationDriver(const char *name) {
        locationDrivers_.assign(drivers_, drivers_ + count_);
        DriverInfo *found = nullptr;
        for (DriverInfo &d : locationDrivers_)
            if (d.kind == kTypeCodeDatabaseFile) {
                d.options = kConnFileLocation;
                found = &d;
            }
        locationFolder_ = (std::filesystem::path(testkit::TempDir()) / name).string();
        std::filesystem::create_directories(locationFolder_);
        SetDataDirectory(locationFolder_.c_str());
        AppState().driverTable = locationDrivers_.data();
        return found;
    }
    std::vector<DriverInfo> locationDrivers_;
    std::string locationFolder_;
    int32_t Run() {
        ATableSource source{};
        source.driverIndex = -1;
        const int32_t rc = RunOpenFileDialog(count_, drivers_, kTypesAllFiles | 0x3, &source, nullptr);
        CloseTableSource(&source);
        return rc;
    }
    int32_t driver_ = -1;
};

struct ConnSeen {
    bool serverView = false, fileListHidden = false;
    std::vector<std::string> servers, root, sales, back, tables, starred;
    std::string location, salesLocation;
    bool disconnectOffForServer = false, disconnectOnForConnection = false, disconnectOffAfter = false;
    size_t boxesNoServer = 0, boxesBadName = 0;
    std::string connectionEntry;
    std::vector<std::string> tablesAfterDisconnect, tablesReselected, betaRoot;
    LRESULT serversAfterDisconnect = -1, serversConfigured = -1, chosenAfterConfigure = -1;
};
ConnSeen g_connSeen;

TEST_F(ConnectionsTest, ServersCategoriesConnectAndDisconnect) {
    g_connSeen = ConnSeen{};
    testkit::Respond("the open dialog: a server", [] {
        ConnSeen &s = g_connSeen;
        ConnChooseType("Test server");
        s.serverView = ConnShown(kServerBox) && ConnShown(kCategoryList) && ConnShown(kTableList);
        s.fileListHidden = !ConnShown(lst1) && !ConnShown(lst2);
        HWND servers = GetDlgItem(ConnDialog(), kServerBox);
        for (LRESULT i = 0; i < SendMessageA(servers, CB_GETCOUNT, 0, 0); ++i) {
            char text[64] = {};
            SendMessageA(servers, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            s.servers.push_back(text);
        }
        // OK before a server is chosen.
        Boxes().clear();
        ConnPressOk("*");
        s.boxesNoServer = Boxes().size();

        // A server: its root categories after it.
        SendMessageA(servers, CB_SETCURSEL, 0, 0);
        ConnNotify(kServerBox, CBN_SELCHANGE);
        s.root = ConnListRows(kCategoryList);
        s.location = ConnControlText(kLocationText);
        s.disconnectOffForServer = !ConnEnabled(kDisconnectButton);
        // A bracketed category opens; "[ .. ]" below it goes to the root.
        ConnOpenCategory(1);
        s.sales = ConnListRows(kCategoryList);
        s.salesLocation = ConnControlText(kLocationText);
        ConnOpenCategory(2);
        s.back = ConnListRows(kCategoryList);
        // A plain category connects: the connection is chosen and lists
        // its tables.
        ConnOpenCategory(2);
        const LRESULT at = SendMessageA(servers, CB_GETCURSEL, 0, 0);
        char entry[300] = {};
        SendMessageA(servers, CB_GETLBTEXT, WPARAM(at), LPARAM(entry));
        s.connectionEntry = entry;
        s.disconnectOnForConnection = ConnEnabled(kDisconnectButton);
        s.tables = ConnListRows(kTableList);
        // The same entry chosen again does nothing.
        SendDlgItemMessageA(ConnDialog(), kTableList, LB_RESETCONTENT, 0, 0);
        ConnNotify(kServerBox, CBN_SELCHANGE);
        ConnNotify(kServerBox, CBN_SELENDOK);
        s.tablesReselected = ConnListRows(kTableList);
        // OK: a name the driver refuses; a pattern lists what matches.
        Boxes().clear();
        ConnPressOk("stock items");
        s.boxesBadName = Boxes().size();
        ConnPressOk("st*");
        s.starred = ConnListRows(kTableList);

        // Disconnect: logged out, the entry gone.
        ConnNotify(kDisconnectButton, BN_CLICKED);
        testkit::PumpUntilIdle();
        s.disconnectOffAfter = !ConnEnabled(kDisconnectButton);
        s.tablesAfterDisconnect = ConnListRows(kTableList);
        s.serversAfterDisconnect = SendMessageA(servers, CB_GETCOUNT, 0, 0);
        // Configure lists the servers again and keeps the one chosen.
        SendMessageA(servers, CB_SETCURSEL, 1, 0);
        ConnNotify(kServerBox, CBN_SELCHANGE);
        SendMessageA(servers, CB_ADDSTRING, 0, LPARAM("stale"));
        ConnNotify(123, BN_CLICKED);
        s.serversConfigured = SendMessageA(servers, CB_GETCOUNT, 0, 0);
        s.chosenAfterConfigure = SendMessageA(servers, CB_GETCURSEL, 0, 0);
        s.betaRoot = ConnListRows(kCategoryList);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    const ConnSeen &s = g_connSeen;
    EXPECT_TRUE(s.serverView);
    EXPECT_TRUE(s.fileListHidden);
    EXPECT_EQ(s.servers, (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(s.boxesNoServer, 1u);
    EXPECT_EQ(s.root, (std::vector<std::string>{"alpha", "[Sales]", "Stock"}));
    EXPECT_EQ(s.location, "alpha:");
    EXPECT_TRUE(s.disconnectOffForServer);
    EXPECT_EQ(s.sales, (std::vector<std::string>{"alpha", "[Sales]", "[ .. ]", "North", "South"}));
    EXPECT_EQ(s.salesLocation, "alpha:Sales");
    EXPECT_EQ(s.back, s.root);
    EXPECT_FALSE(s.connectionEntry.empty());
    EXPECT_TRUE(s.disconnectOnForConnection);
    EXPECT_EQ(s.tables, (std::vector<std::string>{"orders", "stock items"}));
    EXPECT_EQ(s.boxesBadName, 1u);
    EXPECT_EQ(s.starred, std::vector<std::string>{"stock items"});
    EXPECT_TRUE(s.disconnectOffAfter);
    EXPECT_TRUE(s.tablesAfterDisconnect.empty());
    EXPECT_EQ(s.serversAfterDisconnect, 2);
    EXPECT_TRUE(s.tablesReselected.empty());
    EXPECT_EQ(s.serversConfigured, 2);
    EXPECT_EQ(s.chosenAfterConfigure, 1);
    EXPECT_EQ(s.betaRoot, (std::vector<std::string>{"beta", "[Sales]", "Stock"}));
    // The connection was made for the category and logged out again; the
    // driver has no current connection left.
    ConnectionRecord *c = ConnRecordOf("alpha\\Stock");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->login, nullptr);
    EXPECT_EQ(drivers_[driver_].connection, nullptr);
}

// A server's tables that the current document's user is restricted from
// are not offered: the names are compared as the server spells them, case
// aside, and the others stay.
std::vector<std::string> g_restrictedTables;

TEST_F(ConnectionsTest, TheServersTableListLeavesOutTablesTheUserIsRestrictedFrom) {
    AJoin *join = CreateDocumentJoin("/docs/Shop.ksr", 0);
    ASSERT_NE(join, nullptr);
    PrivilegeSet *set = JoinPrivilegeSet(join, true);
    ASSERT_TRUE(set);
    ASSERT_EQ(AddPrivilegeEntry(set, "Clerk"), 0);
    set->entries[0]->restrictedTables = {"ORDERS", "stock"};
    set->user = new PrivilegeEntry(*set->entries[0]);
    AppState().currentJoin = join;
    std::vector<std::vector<std::string>> seen;
    for (bool restricted : {true, false}) {
        set->user->restrictedTables =
            restricted ? std::vector<std::string>{"ORDERS", "stock"} : std::vector<std::string>{};
        testkit::Respond("the open dialog: a server's tables", [] {
            ConnToServerCategory(2);
            g_restrictedTables = ConnListRows(kTableList);
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        seen.push_back(g_restrictedTables);
    }
    AppState().currentJoin = nullptr;
    JoinFree(join, 1);
    EXPECT_EQ(seen[0], std::vector<std::string>{"stock items"});
    EXPECT_EQ(seen[1], (std::vector<std::string>{"orders", "stock items"}));
}

// A database-file driver: its data files stand in the folder list; a
// double click connects to one, which is marked open and lists its
// tables; Disconnect marks it a data file again; a typed name of the
// driver's extension connects as well; another folder shows its own data
// files; another type takes the data files out of the list.
struct ConnDatabaseSeen {
    bool databaseView = false;
    LRESULT markBefore = 0, markOpen = 0, markAfter = 0, textFile = 0, afterOtherType = 0;
    std::string name, location;
    LRESULT connections = 0, connectionsAfter = 0, typedConnections = 0;
    std::vector<LRESULT> otherFolder;
    std::string dataDirectory;
    std::vector<std::string> tables, tablesAfter;
    bool disconnectOn = false;
};
ConnDatabaseSeen g_connDatabase;

TEST_F(ConnectionsTest, ADataFileInTheFolderListConnects) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testkit::TempDir()) / "databases";
    fs::create_directories(dir);
    std::ofstream(dir / "shop.tdb") << "db";
    std::ofstream(dir / "notes.txt") << "text";
    fs::create_directories(dir / "more");
    std::ofstream(dir / "more" / "two.tdb") << "db";
    SetDataDirectory(dir.string().c_str());
    g_connDatabase = ConnDatabaseSeen{};
    testkit::Respond("the open dialog: a database file", [] {
        ConnDatabaseSeen &s = g_connDatabase;
        ConnChooseType("Test database");
        s.databaseView = ConnShown(kConnectionBox) && ConnShown(kTableList) && ConnShown(lst2) && !ConnShown(lst1);
        s.markBefore = ConnFolderMark("shop.tdb");
        s.textFile = ConnFolderMark("notes.txt");
        ConnOpenFolderEntry("shop.tdb");
        s.markOpen = ConnFolderMark("shop.tdb");
        s.name = ConnControlText(edt1);
        s.location = ConnControlText(kLocationText);
        s.connections = SendDlgItemMessageA(ConnDialog(), kConnectionBox, CB_GETCOUNT, 0, 0);
        s.tables = ConnListRows(kTableList);
        s.disconnectOn = ConnEnabled(kDisconnectButton);
        ConnNotify(kDisconnectButton, BN_CLICKED);
        testkit::PumpUntilIdle();
        s.markAfter = ConnFolderMark("shop.tdb");
        s.connectionsAfter = SendDlgItemMessageA(ConnDialog(), kConnectionBox, CB_GETCOUNT, 0, 0);
        s.tablesAfter = ConnListRows(kTableList);
        // OK on a typed name of the driver's extension connects too.
        ConnPressOk("SHOP.tdb");
        testkit::PumpUntilIdle();
        s.typedConnections = SendDlgItemMessageA(ConnDialog(), kConnectionBox, CB_GETCOUNT, 0, 0);
        ConnNotify(kDisconnectButton, BN_CLICKED);
        // Another folder: its data files in place of the first one's.
        ConnOpenFolderEntry("[more]");
        s.otherFolder = {ConnFolderMark("two.tdb"), ConnFolderMark("shop.tdb")};
        char data[300] = {};
        GetDataDirectory(data, sizeof data);
        s.dataDirectory = data;
        ConnChooseType("Test server");
        s.afterOtherType = ConnFolderMark("two.tdb");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    SetDataDirectory("");
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    const ConnDatabaseSeen &s = g_connDatabase;
    EXPECT_TRUE(s.databaseView);
    EXPECT_EQ(s.markBefore, LRESULT(kDataFileMark));
    EXPECT_EQ(s.textFile, -1); // not of the driver's extension
    EXPECT_EQ(s.markOpen, LRESULT(kOpenDatabaseMark));
    EXPECT_EQ(s.name, "shop.tdb");
    EXPECT_NE(s.location.find("shop.tdb"), std::string::npos) << s.location;
    EXPECT_EQ(s.connections, 2); // the drive and the connection
    EXPECT_EQ(s.tables, (std::vector<std::string>{"orders", "stock items"}));
    EXPECT_TRUE(s.disconnectOn);
    EXPECT_EQ(s.markAfter, LRESULT(kDataFileMark));
    EXPECT_EQ(s.connectionsAfter, 1);
    EXPECT_TRUE(s.tablesAfter.empty());
    EXPECT_EQ(s.typedConnections, 2);
    EXPECT_EQ(s.otherFolder, (std::vector<LRESULT>{LRESULT(kDataFileMark), -1}));
    EXPECT_EQ(fs::path(s.dataDirectory), dir / "more"); // the folder opened is the data directory
    EXPECT_EQ(s.afterOtherType, -1);
    // The connection: the separator, the folder, the database.
    const std::string source = "\\" + dir.string() + "\\shop.tdb";
    ConnectionRecord *c = ConnRecordOf(source.c_str());
    ASSERT_NE(c, nullptr) << source;
    EXPECT_EQ(c->login, nullptr);
}

// The connection box of a database-file driver lists the system dialog's
// drive first; after Disconnect the drive is shown again. Message 1930
// chooses an entry as the user would: the connection lists its tables, the
// drive takes the connection's place (no tables, Disconnect off) and the
// drive box follows.
struct ConnDriveSeen {
    std::string firstEntry, drive;
    LRESULT firstData = -1, shownAfterDisconnect = -1, driveBoxChoice = -1, keptOpen = -1, afterClosed = -1;
    std::vector<std::string> tablesByMessage, tablesOnDrive;
    bool disconnectOffOnDrive = false;
};
ConnDriveSeen g_connDrive;

TEST_F(ConnectionsTest, TheConnectionBoxListsTheDrive) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testkit::TempDir()) / "drives";
    fs::create_directories(dir);
    std::ofstream(dir / "shop.tdb") << "db";
    SetDataDirectory(dir.string().c_str());
    g_connDrive = ConnDriveSeen{};
    testkit::Respond("the open dialog: the connection box's drive", [] {
        ConnDriveSeen &s = g_connDrive;
        ConnChooseType("Test database");
        HWND box = GetDlgItem(ConnDialog(), kConnectionBox);
        char text[300] = {};
        SendMessageA(box, CB_GETLBTEXT, 0, LPARAM(text));
        s.firstEntry = text;
        s.firstData = SendMessageA(box, CB_GETITEMDATA, 0, 0);
        s.drive = ConnControlText(cmb2);
        ConnOpenFolderEntry("shop.tdb");
        SendDlgItemMessageA(ConnDialog(), kTableList, LB_RESETCONTENT, 0, 0);
        SendMessageA(ConnDialog(), kMsgSyncDrive, 1, 0);
        s.tablesByMessage = ConnListRows(kTableList);
        SendMessageA(ConnDialog(), kMsgSyncDrive, 0, 0);
        testkit::PumpUntilIdle();
        s.tablesOnDrive = ConnListRows(kTableList);
        s.disconnectOffOnDrive = !ConnEnabled(kDisconnectButton);
        s.driveBoxChoice = SendDlgItemMessageA(ConnDialog(), cmb2, CB_GETCURSEL, 0, 0);
        SendMessageA(box, CB_SETCURSEL, 1, 0);
        ConnNotify(kDisconnectButton, BN_CLICKED);
        s.shownAfterDisconnect = SendMessageA(box, CB_GETCURSEL, 0, 0);
        // Connected again, then the connection closed elsewhere: it is
        // gone when the box is filled again; an open one stays.
        ConnOpenFolderEntry("shop.tdb");
        ConnChooseType("Test server");
        ConnChooseType("Test database");
        s.keptOpen = SendMessageA(box, CB_GETCOUNT, 0, 0);
        ConnectionRecord *open = nullptr;
        for (ConnectionRecord *c = GetConnectionList(); c; c = c->next)
            if (c->login && std::strstr(c->source, "shop.tdb"))
                open = c;
        ASSERT_NE(open, nullptr);
        FreeConnectionRecord(open);
        ConnChooseType("Test server");
        ConnChooseType("Test database");
        s.afterClosed = SendMessageA(box, CB_GETCOUNT, 0, 0);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    SetDataDirectory("");
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    const ConnDriveSeen &s = g_connDrive;
    EXPECT_FALSE(s.drive.empty());
    EXPECT_EQ(s.firstEntry, s.drive);
    EXPECT_EQ(s.firstData, 0);
    EXPECT_EQ(s.tablesByMessage, (std::vector<std::string>{"orders", "stock items"}));
    EXPECT_TRUE(s.tablesOnDrive.empty());
    EXPECT_TRUE(s.disconnectOffOnDrive);
    EXPECT_EQ(s.driveBoxChoice, 0);
    EXPECT_EQ(s.shownAfterDisconnect, 0);
    EXPECT_EQ(s.keptOpen, 2);
    EXPECT_EQ(s.afterClosed, 1);
}

// OK on a table of the connection opens it there and ends the dialog with
// it: the result is the table, on the connection.
TEST_F(ConnectionsTest, ATableOfTheConnectionIsTheDialogsResult) {
    testkit::Respond("the open dialog: a table on a server", [] {
        ConnToServerCategory(2); // "Stock": connected
        ConnPressOk("orders");   // the dialog ends with the OK this posts
    });
    ATableSource source{};
    source.driverIndex = -1;
    ConnectionRecord *connection = nullptr;
    EXPECT_EQ(RunOpenFileDialog(count_, drivers_, kTypesAllFiles | 0x3, &source, &connection), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(source.driverIndex, driver_);
    EXPECT_NE(source.table, nullptr);
    ASSERT_NE(source.connection, nullptr);
    EXPECT_STREQ(source.connection->source, "alpha\\Stock");
    EXPECT_EQ(connection, source.connection);
    EXPECT_EQ(source.connection->useCount, 1); // the open table's use
    EXPECT_EQ(CloseTableSource(&source), 0);
    EXPECT_EQ(source.connection->useCount, 0);
    // The file that let the system dialog close is gone.
    char folder[300] = {};
    GetTempPathA(sizeof folder, folder);
    WIN32_FIND_DATAA found{};
    HANDLE left = FindFirstFileA((std::string(folder) + "/kst*.tmp").c_str(), &found);
    EXPECT_TRUE(left == INVALID_HANDLE_VALUE || left.Value() == 0) << found.cFileName;
    if (left != INVALID_HANDLE_VALUE && left.Value() != 0)
        FindClose(left);
}

// A category below another: the driver's current category is its long
// form ("Sales\North" for "North"), which OK compares with the chosen
// entry's long form: the same category, so the table is taken. Another
// category chosen there is opened by OK first. A server listed on the
// connection shows its long form.
struct ConnLongSeen {
    std::vector<std::string> tablesAfterOtherChoice, shown;
    std::string location;
};
ConnLongSeen g_connLong;

TEST_F(ConnectionsTest, OkComparesTheCategoriesLongForms) {
    g_connLong = ConnLongSeen{};
    testkit::Respond("the open dialog: a category's long form", [] {
        ConnLongSeen &s = g_connLong;
        ConnToServerCategory(1); // [Sales]
        ConnOpenCategory(4);     // "South": connected
        ConnectionRecord *c = ConnRecordOf("alpha\\Sales\\South");
        ASSERT_NE(c, nullptr);
        DialogItemRequest request;
        request.control = GetDlgItem(ConnDialog(), 1120); // a list of the dialog's own
        request.connection = c;
        SendMessageA(request.control, LB_RESETCONTENT, 0, 0);
        EXPECT_EQ(AddServerItem("North", &request), 0);
        EXPECT_EQ(AddServerItem("Stock", &request), 0);
        s.shown = ConnListRows(1120);
        // "North" chosen while the connection is on "South": OK opens it,
        // which connects there and lists the tables the name matches.
        SendDlgItemMessageA(ConnDialog(), kCategoryList, LB_SETCURSEL, 3, 0);
        ConnPressOk("orders");
        testkit::PumpUntilIdle();
        s.location = ConnControlText(kLocationText);
        s.tablesAfterOtherChoice = ConnListRows(kTableList);
        ConnPressOk("orders"); // the same category: taken
    });
    ATableSource source{};
    source.driverIndex = -1;
    EXPECT_EQ(RunOpenFileDialog(count_, drivers_, kTypesAllFiles | 0x3, &source, nullptr), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    const ConnLongSeen &s = g_connLong;
    EXPECT_EQ(s.shown, (std::vector<std::string>{"Sales\\North", "Stock"}));
    EXPECT_EQ(s.tablesAfterOtherChoice, std::vector<std::string>{"orders"}); // the name is the pattern
    ASSERT_NE(source.connection, nullptr);
    EXPECT_STREQ(source.connection->source, "alpha\\Sales\\North");
    EXPECT_NE(source.table, nullptr);
    EXPECT_EQ(CloseTableSource(&source), 0);
}

// Several names: a double click in the table list only chooses; OK opens
// every chosen table in turn into the one result, the last one remaining
// (the tables opened before it closed again).
bool g_severalStillOpen = false;

TEST_F(ConnectionsTest, SeveralTablesOpenInTurnTheLastRemaining) {
    g_severalStillOpen = false;
    testkit::Respond("the open dialog: several tables on a server", [] {
        ConnToServerCategory(2); // "Stock": connected, its tables listed
        HWND tables = GetDlgItem(ConnDialog(), kTableList);
        SendMessageA(tables, LB_SETSEL, TRUE, 0);
        ConnNotify(kTableList, LBN_DBLCLK);
        testkit::PumpUntilIdle();
        g_severalStillOpen = OpenDialogStateOf(ConnDialog()) != nullptr;
        SendMessageA(tables, LB_SETSEL, TRUE, 1);
        ConnPressOk("orders");
    });
    ATableSource source{};
    source.driverIndex = -1;
    EXPECT_EQ(
        RunOpenFileDialog(count_, drivers_, uint32_t(kTypesAllFiles) | uint32_t(kOpenMultiple) | 0x3, &source, nullptr),
        1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(g_severalStillOpen);
    ASSERT_NE(source.table, nullptr);
    EXPECT_STREQ(source.table->tableName, "stock items");
    ASSERT_NE(source.connection, nullptr);
    EXPECT_EQ(source.connection->useCount, 1); // "orders" was closed again
    EXPECT_EQ(CloseTableSource(&source), 0);
}

// The tables of a source's connection: a server driver lists every table
// whatever the pattern; another driver the names matching the pattern in
// upper case; a type of another driver lists nothing.
struct ConnCategoryTablesSeen {
    std::vector<std::string> server, upper, otherType;
    bool otherTypeListed = true;
};
ConnCategoryTablesSeen g_connCategoryTables;

TEST_F(ConnectionsTest, FillCategoryTableListByDriverKind) {
    static std::vector<DriverInfo> drivers;
    drivers.assign(drivers_, drivers_ + count_);
    drivers[size_t(driver_)].kind = 7; // names matched in upper case
    g_connCategoryTables = ConnCategoryTablesSeen{};
    testkit::Respond("the open dialog: a category's tables", [this] {
        ConnCategoryTablesSeen &s = g_connCategoryTables;
        ConnToServerCategory(2); // "Stock": connected
        OpenFileDialogState *state = OpenDialogStateOf(ConnDialog());
        ASSERT_NE(state, nullptr);
        ATableSource source{};
        source.driverIndex = driver_;
        source.connection = ConnRecordOf("alpha\\Stock");
        ASSERT_NE(source.connection, nullptr);
        FileTypeEntry type;
        type.kind = kTypeDriver;
        type.data = uint32_t(driver_);
        EXPECT_TRUE(FillCategoryTableList(state, type, source, "st*"));
        s.server = ConnListRows(kTableList);
        AppState().driverTable = drivers.data();
        EXPECT_TRUE(FillCategoryTableList(state, type, source, "st*"));
        s.upper = ConnListRows(kTableList);
        AppState().driverTable = drivers_;
        SendDlgItemMessageA(ConnDialog(), kTableList, LB_ADDSTRING, 0, LPARAM("kept"));
        type.data = uint32_t(driver_ + 1);
        s.otherTypeListed = FillCategoryTableList(state, type, source, "*");
        s.otherType = ConnListRows(kTableList);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    const ConnCategoryTablesSeen &s = g_connCategoryTables;
    EXPECT_EQ(s.server, (std::vector<std::string>{"orders", "stock items"}));
    EXPECT_TRUE(s.upper.empty()); // "ST*" matches no lower-case name
    EXPECT_FALSE(s.otherTypeListed);
    EXPECT_EQ(s.otherType, std::vector<std::string>{"kept"});
}

// The categories of a server driver into list 101: with a category in the
// source's name, what lies below the path under the name's parts, the
// table part chosen; without a source, the chosen server's root
// categories. No server chosen, another driver's type or a file-location
// driver: nothing changes.
struct ConnCategoryListSeen {
    int32_t belowRc = 0, rootRc = 0, noServerRc = 0, otherTypeRc = 0, locationRc = 0;
    std::vector<std::string> below, root, untouched;
    LRESULT belowChosen = -2, rootChosen = -2;
    std::string current;
};
ConnCategoryListSeen g_connCategoryList;

TEST_F(ConnectionsTest, FillCategoryListByNameAndDriver) {
    static std::vector<DriverInfo> drivers;
    drivers.assign(drivers_, drivers_ + count_);
    drivers[size_t(driver_)].options = kConnFileLocation;
    g_connCategoryList = ConnCategoryListSeen{};
    testkit::Respond("the open dialog: a driver's categories", [this] {
        ConnCategoryListSeen &s = g_connCategoryList;
        ConnChooseType("Test server");
        SendDlgItemMessageA(ConnDialog(), kServerBox, CB_SETCURSEL, 0, 0);
        ConnNotify(kServerBox, CBN_SELCHANGE);
        testkit::PumpUntilIdle();
        OpenFileDialogState *state = OpenDialogStateOf(ConnDialog());
        ASSERT_NE(state, nullptr);
        HWND list = GetDlgItem(ConnDialog(), kCategoryList);
        SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
        FileTypeEntry type;
        type.kind = kTypeDriver;
        type.data = uint32_t(driver_);
        ATableSource source{};
        source.driverIndex = driver_;
        std::strcpy(source.fullName, "alpha\\Sales");
        s.belowRc = FillCategoryList(state, type, &source, "Sales");
        s.below = ConnListRows(kCategoryList);
        s.belowChosen = SendMessageA(list, LB_GETCURSEL, 0, 0);
        s.current = state->currentCategory;
        s.rootRc = FillCategoryList(state, type, nullptr, nullptr);
        s.root = ConnListRows(kCategoryList);
        s.rootChosen = SendMessageA(list, LB_GETCURSEL, 0, 0);
        type.data = uint32_t(driver_ + 1);
        s.otherTypeRc = FillCategoryList(state, type, &source, "Sales");
        type.data = uint32_t(driver_);
        AppState().driverTable = drivers.data();
        s.locationRc = FillCategoryList(state, type, &source, "Sales");
        AppState().driverTable = drivers_;
        SendDlgItemMessageA(ConnDialog(), kServerBox, CB_SETCURSEL, WPARAM(-1), 0);
        s.noServerRc = FillCategoryList(state, type, &source, "Sales");
        s.untouched = ConnListRows(kCategoryList);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    const ConnCategoryListSeen &s = g_connCategoryList;
    EXPECT_EQ(s.belowRc, 1);
    EXPECT_EQ(s.below, (std::vector<std::string>{"alpha", "Sales", "[ .. ]", "North", "South"}));
    EXPECT_EQ(s.belowChosen, 1);
    EXPECT_EQ(s.current, "Sales");
    EXPECT_EQ(s.rootRc, 1);
    EXPECT_EQ(s.root, (std::vector<std::string>{"[Sales]", "Stock"}));
    EXPECT_EQ(s.rootChosen, -1);
    EXPECT_EQ(s.otherTypeRc, 0);
    EXPECT_EQ(s.locationRc, 0);
    EXPECT_EQ(s.noServerRc, -1);
    EXPECT_EQ(s.untouched, s.root);
}

// A file-location driver connects to the data directory: OK on a name
// posts the check, which connects without a connection or when the chosen
// one lies elsewhere, and does nothing for the name "*".
struct ConnLocationSeen {
    size_t afterOk = 0, otherDirectory = 0, starName = 0, below = 0, absolute = 0;
    LRESULT sameChosen = -2, otherChosen = -2, starChosen = -2;
};
ConnLocationSeen g_connLocation;

size_t ConnectionsOn(const std::string &location) {
    size_t count = 0;
    for (ConnectionRecord *c = GetConnectionList(); c; c = c->next)
        count += c->login && std::strstr(c->source, location.c_str()) ? 1 : 0;
    return count;
}

// The check with the connection box emptied of its choice: a Connect it
// posts chooses the connection again.
LRESULT ConnCheckLocation(LPARAM connection) {
    HWND box = GetDlgItem(ConnDialog(), kConnectionBox);
    SendMessageA(box, CB_SETCURSEL, WPARAM(-1), 0);
    SendMessageA(ConnDialog(), WM_COMMAND, MAKEWPARAM(kCmdCheckLocation, 0), connection);
    testkit::PumpUntilIdle();
    return SendMessageA(box, CB_GETCURSEL, 0, 0);
}

TEST_F(ConnectionsTest, AFileLocationDriverConnectsToTheDataDirectory) {
    namespace fs = std::filesystem;
    static std::vector<DriverInfo> drivers;
    drivers.assign(drivers_, drivers_ + count_);
    for (DriverInfo &d : drivers)
        if (d.kind == kTypeCodeDatabaseFile)
            d.options = kConnFileLocation; // its login takes a source ending ".tdb"
    static std::string first, second, third;
    first = (fs::path(testkit::TempDir()) / "first.tdb").string();
    second = (fs::path(testkit::TempDir()) / "second.tdb").string();
    third = (fs::path(testkit::TempDir()) / "third.tdb").string();
    for (const std::string &dir : {first, second, third})
        fs::create_directories(dir);
    SetDataDirectory(first.c_str());
    AppState().driverTable = drivers.data();
    g_connLocation = ConnLocationSeen{};
    testkit::Respond("the open dialog: a file-location driver", [] {
        ConnLocationSeen &s = g_connLocation;
        ConnChooseType("Test database");
        ConnPressOk("*.tdb");
        testkit::PumpUntilIdle();
        s.afterOk = ConnectionsOn(first);
        HWND box = GetDlgItem(ConnDialog(), kConnectionBox);
        const LPARAM chosen =
            LPARAM(SendMessageA(box, CB_GETITEMDATA, WPARAM(SendMessageA(box, CB_GETCURSEL, 0, 0)), 0));
        s.sameChosen = ConnCheckLocation(chosen);
        SetDataDirectory(second.c_str());
        s.otherChosen = ConnCheckLocation(chosen);
        s.otherDirectory = ConnectionsOn(second);
        SetDataDirectory(third.c_str());
        SetDlgItemTextA(ConnDialog(), edt1, "*");
        s.starChosen = ConnCheckLocation(0);
        s.starName = ConnectionsOn(third);
        // A relative name's folder lies below the data directory; an
        // absolute one replaces it.
        SetDlgItemTextA(ConnDialog(), edt1, "below.tdb/x");
        ConnCheckLocation(0);
        SetDlgItemTextA(ConnDialog(), edt1, (first + "/fourth.tdb/x").c_str());
        ConnCheckLocation(0);
        s.below = ConnRecordOf(("\\" + third + "\\below.tdb").c_str()) ? 1 : 0;
        s.absolute = ConnRecordOf(("\\" + first + "/fourth.tdb").c_str()) ? 1 : 0;
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    AppState().driverTable = drivers_;
    SetDataDirectory("");
    const ConnLocationSeen &s = g_connLocation;
    EXPECT_EQ(s.afterOk, 1u);
    EXPECT_EQ(s.sameChosen, -1); // the chosen connection lies in the data directory
    EXPECT_GE(s.otherChosen, 0);
    EXPECT_EQ(s.otherDirectory, 1u);
    EXPECT_EQ(s.starChosen, -1);
    EXPECT_EQ(s.starName, 0u);
    EXPECT_EQ(s.below, 1u);
    EXPECT_EQ(s.absolute, 1u);
}

// A file-location driver's type shows the folders and files with the
// connection box (drives at its top, then the connections) in place of the
// drives; its connection is offered again when the type comes back; a
// connection chosen under another type brings its driver's type back;
// Disconnect drops the entry and shows the drive again.
struct ConnLocationViewSeen {
    bool locationView = false, filesView = false, offeredAgain = false, typeFollowed = false;
    bool disconnectOn = false, disconnectOff = false;
    LRESULT drives = -1, firstEntries = -1, entriesAfter = -1, chosenAfter = -2;
    int32_t keyAfter = -2;
};
ConnLocationViewSeen g_connLocationView;

std::string ConnChosenTypeText() {
    HWND types = GetDlgItem(ConnDialog(), cmb1);
    char text[128] = {};
    SendMessageA(types, CB_GETLBTEXT, WPARAM(SendMessageA(types, CB_GETCURSEL, 0, 0)), LPARAM(text));
    return text;
}

TEST_F(ConnectionsTest, AFileLocationDriverShowsItsConnectionsInPlaceOfTheDrives) {
    ASSERT_NE(UseLocationDriver("view.tdb"), nullptr);
    g_connLocationView = ConnLocationViewSeen{};
    testkit::Respond("the open dialog: a file-location driver's view", [] {
        ConnLocationViewSeen &s = g_connLocationView;
        HWND box = GetDlgItem(ConnDialog(), kConnectionBox);
        ConnChooseType("Test database");
        s.locationView = ConnShown(kConnectionBox) && !ConnShown(cmb2) && ConnShown(lst1) && ConnShown(lst2) &&
                         !ConnShown(kTableList) && !ConnShown(kServerBox) && !ConnShown(kCategoryList);
        s.drives = SendDlgItemMessageA(ConnDialog(), cmb2, CB_GETCOUNT, 0, 0);
        s.firstEntries = SendMessageA(box, CB_GETCOUNT, 0, 0);
        ConnPressOk("*.tdb");
        testkit::PumpUntilIdle();
        s.disconnectOn = ConnEnabled(kDisconnectButton);
        const LRESULT entry = SendMessageA(box, CB_GETCURSEL, 0, 0);
        ConnChooseType("All");
        s.filesView = ConnShown(cmb2) && !ConnShown(kConnectionBox) && ConnShown(lst1);
        ConnChooseType("Test database");
        s.offeredAgain = SendMessageA(box, CB_GETCURSEL, 0, 0) == entry && entry >= s.drives;
        ConnChooseType("All");
        SendMessageA(box, CB_SETCURSEL, WPARAM(entry), 0);
        ConnNotify(kConnectionBox, CBN_SELCHANGE);
        testkit::PumpUntilIdle();
        s.typeFollowed = ConnChosenTypeText().find("Test database") != std::string::npos && ConnShown(kConnectionBox);
        testkit::PressButton(kDisconnectButton);
        testkit::PumpUntilIdle();
        s.entriesAfter = SendMessageA(box, CB_GETCOUNT, 0, 0);
        s.chosenAfter = SendMessageA(box, CB_GETCURSEL, 0, 0);
        s.keyAfter = OpenDialogStateOf(ConnDialog())->connectionBoxKey;
        s.disconnectOff = !ConnEnabled(kDisconnectButton);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    AppState().driverTable = drivers_;
    SetDataDirectory("");
    const ConnLocationViewSeen &s = g_connLocationView;
    EXPECT_TRUE(s.locationView);
    EXPECT_GT(s.drives, 0);
    EXPECT_EQ(s.firstEntries, s.drives);
    EXPECT_TRUE(s.disconnectOn);
    EXPECT_TRUE(s.filesView);
    EXPECT_TRUE(s.offeredAgain);
    EXPECT_TRUE(s.typeFollowed);
    EXPECT_EQ(s.entriesAfter, s.drives);
    EXPECT_GE(s.chosenAfter, 0);
    EXPECT_LT(s.chosenAfter, s.drives);
    EXPECT_EQ(s.keyAfter, s.chosenAfter + 1); // the drive was acted on
    EXPECT_TRUE(s.disconnectOff);
}

// A typed data-source name split by the driver's kind: a server driver's
// may name a connection before a colon; a file driver's never does.
TEST_F(ConnectionsTest, SplitDataSourceNameByDriverKind) {
    int32_t file = -1;
    for (int32_t i = 0; i < count_; ++i)
        if (!IsServerType(drivers_[i].kind))
            file = i;
    ASSERT_GE(file, 0);
    struct Case {
        int32_t driver;
        const char *name, *connection, *path, *table;
    };
    const Case cases[] = {
        {driver_, "alpha:\\Sales\\orders", "alpha", "Sales", "orders"},
        {driver_, "alpha:orders", "alpha", "", "orders"},
        {driver_, "my link:Sales\\North\\o*", "my link", "Sales\\North", "o*"},
        {driver_, "\\Sales\\orders", "", "Sales", "orders"},
        {driver_, "", "", "", ""},
        {file, "C:\\data\\cust.dbf", "", "C:\\data", "cust.dbf"},
        {file, "\\data\\cust.dbf", "", "data", "cust.dbf"},
        {file, "cust.dbf", "", "", "cust.dbf"},
        {-1, "alpha:orders", "", "", "alpha:orders"}, // no driver: a file's name
    };
    for (const Case &c : cases) {
        std::string connection = "x", path = "x", table = "x";
        SplitDataSourceName(c.driver, c.name, &connection, &path, &table);
        EXPECT_EQ(connection, c.connection) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
        EXPECT_EQ(table, c.table) << c.name;
    }
}

// Going where a typed name leads: the connection by its name, its category
// opened, the place shown, the categories below and the tables listed; a
// connection or category that is not there is told and the name emptied;
// without a connection the server's root categories.
struct ConnGoToSeen {
    int32_t unknownRc = -1, goneRc = -1, sourceRc = -1, badCategoryRc = -1, wildRc = -1, noConnectionRc = -1;
    size_t unknownBoxes = 0, badCategoryBoxes = 0;
    std::string unknownField = "?", unknownBox, badCategoryBox, location, current, name, wildName;
    std::vector<std::string> categories, tables, root;
};
ConnGoToSeen g_connGoTo;

TEST_F(ConnectionsTest, GoToDataSourceFollowsATypedName) {
    g_connGoTo = ConnGoToSeen{};
    static int32_t driver;
    driver = driver_;
    testkit::Respond("the open dialog: going to a data source", [] {
        ConnGoToSeen &s = g_connGoTo;
        OpenFileDialogState *state = OpenDialogStateOf(ConnDialog());
        ASSERT_NE(state, nullptr);
        FileTypeEntry type;
        type.kind = kTypeDriver;
        type.data = uint32_t(driver);
        HWND servers = GetDlgItem(ConnDialog(), kServerBox);
        char name[kSourceNameLength + 1] = {};
        // Not connected: the root categories of the server chosen.
        ConnChooseType("Test server");
        SendMessageA(servers, CB_SETCURSEL, 0, 0);
        std::strcpy(name, "Sales\\orders");
        s.noConnectionRc = GoToDataSource(state, driver, servers, name, type);
        s.root = ConnListRows(kCategoryList);
        ConnToServerCategory(2); // alpha's "Stock": connected
        ConnectionRecord *c = AppState().driverTable[driver].connection;
        ASSERT_TRUE(c && c->login);
        const std::string link = c->name[0] ? c->name : c->source;
        Boxes().clear();
        SetDlgItemTextA(ConnDialog(), edt1, "orders");
        std::strcpy(name, "nosuch:\\Sales\\orders");
        s.unknownRc = GoToDataSource(state, driver, servers, name, type);
        s.unknownBoxes = Boxes().size();
        s.unknownBox = Boxes().empty() ? "" : Boxes()[0];
        s.unknownField = ConnControlText(edt1);
        std::strcpy(name, (link + ":\\Sales\\orders").c_str());
        s.sourceRc = GoToDataSource(state, driver, servers, name, type);
        testkit::PumpUntilIdle();
        s.name = name;
        s.location = ConnControlText(kLocationText);
        s.current = c->login ? c->name : "";
        s.categories = ConnListRows(kCategoryList);
        s.tables = ConnListRows(kTableList);
        char category[64] = {};
        int32_t room = sizeof category;
        XGetSpecialCurrentCat(driver, DrvArg(c->login), DrvArg(&room), DrvArg(category));
        s.current = category;
        Boxes().clear();
        std::strcpy(name, (link + ":\\Nowhere\\orders").c_str());
        s.badCategoryRc = GoToDataSource(state, driver, servers, name, type);
        s.badCategoryBoxes = Boxes().size();
        s.badCategoryBox = Boxes().empty() ? "" : Boxes()[0];
        std::strcpy(name, (link + ":o*").c_str());
        s.wildRc = GoToDataSource(state, driver, servers, name, type);
        s.wildName = name;
        testkit::PumpUntilIdle();
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    const ConnGoToSeen &s = g_connGoTo;
    EXPECT_EQ(s.noConnectionRc, 0);
    EXPECT_EQ(s.root, (std::vector<std::string>{"[Sales]", "Stock"}));
    EXPECT_EQ(s.unknownRc, 0);
    EXPECT_EQ(s.unknownBoxes, 1u);
    EXPECT_NE(s.unknownBox.find("Sales"), std::string::npos) << s.unknownBox;
    EXPECT_EQ(s.unknownField, "");
    EXPECT_EQ(s.sourceRc, 1);
    EXPECT_EQ(s.name, "*"); // a plain file part lists every table
    EXPECT_EQ(s.current, "Sales");
    EXPECT_NE(s.location.find(":\\Sales"), std::string::npos) << s.location;
    EXPECT_EQ(s.location.find(' '), std::string::npos) << s.location;
    EXPECT_NE(std::find(s.categories.begin(), s.categories.end(), "North"), s.categories.end());
    EXPECT_NE(std::find(s.categories.begin(), s.categories.end(), "South"), s.categories.end());
    EXPECT_EQ(s.tables, (std::vector<std::string>{"orders", "stock items"}));
    EXPECT_EQ(s.badCategoryRc, 0);
    EXPECT_EQ(s.badCategoryBoxes, 1u);
    EXPECT_NE(s.badCategoryBox.find("Nowhere"), std::string::npos) << s.badCategoryBox;
    EXPECT_EQ(s.wildRc, 1);
    EXPECT_EQ(s.wildName, "o*");
}

// A database-file connection named by its source text: no category step;
// the place shown is the connection in lower case, and its tables are
// listed.
struct ConnGoToDatabaseSeen {
    int32_t rc = -1;
    std::string location, expected;
    std::vector<std::string> tables;
};
ConnGoToDatabaseSeen g_connGoToDatabase;

TEST_F(ConnectionsTest, GoToDataSourceOfADatabaseFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testkit::TempDir()) / "Goto";
    fs::create_directories(dir);
    std::ofstream(dir / "shop.tdb") << "db";
    SetDataDirectory(dir.string().c_str());
    static int32_t database;
    database = -1;
    for (int32_t i = 0; i < count_; ++i)
        if (drivers_[i].kind == kTypeCodeDatabaseFile)
            database = i;
    ASSERT_GE(database, 0);
    g_connGoToDatabase = ConnGoToDatabaseSeen{};
    testkit::Respond("the open dialog: going to a database file", [] {
        ConnGoToDatabaseSeen &s = g_connGoToDatabase;
        ConnChooseType("Test database");
        ConnOpenFolderEntry("shop.tdb");
        const ConnectionRecord *c = AppState().driverTable[database].connection;
        ASSERT_TRUE(c && c->login);
        const std::string text = c->name[0] ? c->name : c->source;
        s.expected = text;
        for (char &ch : s.expected)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        SendDlgItemMessageA(ConnDialog(), kTableList, LB_RESETCONTENT, 0, 0);
        FileTypeEntry type;
        type.kind = kTypeDriver;
        type.data = uint32_t(database);
        char name[kSourceNameLength + 1] = {};
        std::strcpy(name, (text + ":*").c_str());
        s.rc = GoToDataSource(OpenDialogStateOf(ConnDialog()), database, GetDlgItem(ConnDialog(), kConnectionBox), name,
                              type);
        s.location = ConnControlText(kLocationText);
        s.tables = ConnListRows(kTableList);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    SetDataDirectory("");
    const ConnGoToDatabaseSeen &s = g_connGoToDatabase;
    EXPECT_EQ(s.rc, 1);
    EXPECT_EQ(s.location, s.expected);
    EXPECT_NE(s.expected.find("shop.tdb"), std::string::npos) << s.expected;
    EXPECT_EQ(s.tables, (std::vector<std::string>{"orders", "stock items"}));
}

// Which drivers a dialog takes, by its flags: the class word, the
// server-copy driver's rules, the exclusion mark of a creating or naming
// dialog.
TEST_F(ConnectionsTest, DriverAcceptedByDialogFollowsTheFlags) {
    std::vector<DriverInfo> drivers(drivers_, drivers_ + count_);
    int32_t copier = -1;
    for (int32_t i = 0; i < count_; ++i)
        if (drivers[size_t(i)].kind == 10)
            copier = i;
    ASSERT_GE(copier, 0);
    AppState().driverTable = drivers.data();
    ATableSource own{};
    own.driverIndex = -1;
    OpenFileDialogState state;
    state.result = &own;
    struct Case {
        int32_t driver;
        uint32_t flags, mark;
        int32_t ownDriver;
        bool accepted;
    };
    const Case cases[] = {
        {driver_, 0x2, 0, -1, true},         {driver_, 0x1, 0, -1, false}, // another class
        {driver_, 0x2, 1, -1, true},         // the mark matters only when creating or naming
        {driver_, 0x10000002, 1, -1, false}, // creating: the mark keeps it out
        {driver_, 0x10000002, 0, -1, true},  // it creates tables
        {copier, 0x2, 0, -1, true},          // a server copy where nothing is created
        {copier, 0x2, 0, copier, false},     // never the own source's driver
        {copier, 0x10000002, 0, -1, false},  // creating without server copies allowed
        {copier, 0x10100002, 0, -1, true},   // allowed
    };
    for (const Case &c : cases) {
        for (DriverInfo &d : drivers)
            d.hostWords[3] = c.mark;
        state.flags = c.flags;
        own.driverIndex = c.ownDriver;
        EXPECT_EQ(DriverAcceptedByDialog(&state, c.driver), c.accepted)
            << "driver " << c.driver << " flags " << std::hex << c.flags << " mark " << c.mark;
    }
    EXPECT_FALSE(DriverAcceptedByDialog(&state, count_)); // no such driver
    AppState().driverTable = drivers_;
}

// Source names split into category, location and table: a file driver's
// and the database-file driver's (type 19, ".tdb") by the folder and
// file-name parts, the table only of the driver's extension; a driver that
// lists categories (type 17 here) by the separators alone.
TEST_F(ConnectionsTest, SplitCategoryNameByDriver) {
    std::vector<DriverInfo> drivers(drivers_, drivers_ + count_);
    int32_t database = -1;
    for (int32_t i = 0; i < count_; ++i)
        if (drivers[size_t(i)].kind == kTypeCodeDatabaseFile)
            database = i;
    ASSERT_GE(database, 0);
    drivers.push_back(drivers[size_t(database)]);
    drivers.back().kind = 7; // a file driver with the same extension
    drivers.back().hostWords[2] = 0;
    const int32_t file = int32_t(drivers.size()) - 1;
    drivers.push_back(drivers[size_t(driver_)]);
    drivers.back().kind = 17;
    const int32_t lister = int32_t(drivers.size()) - 1;
    AppState().driverTable = drivers.data();
    AppState().driverCount = int32_t(drivers.size());
    struct Case {
        int32_t driver;
        const char *name, *category, *location, *table;
    };
    const Case cases[] = {
        {file, "plain", "plain", "", ""},
        {file, "c\\data/shop.TDB", "c", "data", "shop.TDB"},
        {file, "c\\shop.txt", "c", "", ""}, // another extension: no table
        {database, "c\\shop.tdb\\orders", "c", "", "shop.tdb"},
        {driver_, "alpha\\Sales", "alpha", "", "Sales"}, // no extension on either side
        {lister, "alpha\\Sales\\orders", "alpha", "Sales", "orders"},
        {lister, "alpha\\Sales", "alpha", "Sales", ""},
    };
    for (const Case &c : cases) {
        ATableSource source{};
        source.driverIndex = c.driver;
        std::strcpy(source.fullName, c.name);
        const CategoryNameParts parts = SplitCategoryName(source);
        EXPECT_EQ(parts.category, c.category) << c.name;
        EXPECT_EQ(parts.location, c.location) << c.name;
        EXPECT_EQ(parts.table, c.table) << c.name;
    }
    AppState().driverTable = drivers_;
    AppState().driverCount = count_;
}

// The item callbacks the drivers call: a server into a combo box (only
// names that pass the filter; a groupware driver's at the top, each with its
// index as data) or as an edit field's text; a category into a list at the
// request's index, the current one remembered.
struct ConnItemsSeen {
    std::vector<std::string> servers, categories;
    std::vector<LRESULT> serverData;
    std::string edit, current;
    int32_t currentKey = -2;
};
ConnItemsSeen g_connItems;

TEST_F(ConnectionsTest, ItemCallbacksFillTheirControls) {
    static std::vector<DriverInfo> drivers;
    drivers.assign(drivers_, drivers_ + count_);
    drivers[size_t(driver_)].kind = kDriverKindGroupware; // names go to the top
    g_connItems = ConnItemsSeen{};
    testkit::Respond("the open dialog: item callbacks", [this] {
        ConnItemsSeen &s = g_connItems;
        OpenFileDialogState *state = OpenDialogStateOf(ConnDialog());
        ASSERT_NE(state, nullptr);
        DialogItemRequest request;
        request.control = GetDlgItem(ConnDialog(), kServerBox);
        request.filter = "b";
        for (const char *name : {"alpha", "beta", "bravo"})
            EXPECT_EQ(AddServerItem(name, &request), 0);
        AppState().driverTable = drivers.data();
        request.driver = driver_;
        request.filter.clear();
        EXPECT_EQ(AddServerItem("gamma", &request), 0);
        AppState().driverTable = drivers_;
        HWND box = request.control;
        for (LRESULT i = 0; i < SendMessageA(box, CB_GETCOUNT, 0, 0); ++i) {
            char text[64] = {};
            SendMessageA(box, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            s.servers.push_back(text);
            s.serverData.push_back(SendMessageA(box, CB_GETITEMDATA, WPARAM(i), 0));
        }
        DialogItemRequest edit;
        edit.control = GetDlgItem(ConnDialog(), edt1);
        EXPECT_EQ(AddServerItem("delta", &edit), 0);
        s.edit = ConnControlText(edt1);

        DialogItemRequest categories;
        categories.control = GetDlgItem(ConnDialog(), kCategoryList);
        categories.state = state;
        categories.current = "Two";
        categories.data = 3u << 16;
        for (const char *name : {"One", "Two"})
            EXPECT_EQ(AddCategoryItem(name, &categories), 0);
        categories.index = 0;
        EXPECT_EQ(AddCategoryItem("Zero", &categories), 0);
        s.categories = ConnListRows(kCategoryList);
        s.current = state->currentCategory;
        s.currentKey = state->categoryKey;
        EXPECT_EQ(AddCategoryItem(nullptr, &categories), 1);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    const ConnItemsSeen &s = g_connItems;
    EXPECT_EQ(s.servers, (std::vector<std::string>{"gamma", "beta", "bravo"}));
    EXPECT_EQ(s.serverData, (std::vector<LRESULT>{0, 0, 1})); // the index each got when added
    EXPECT_EQ(s.edit, "delta");
    EXPECT_EQ(s.categories, (std::vector<std::string>{"Zero", "One", "Two"}));
    EXPECT_EQ(s.current, "Two");
    EXPECT_EQ(s.currentKey, 1); // its index when it was added
}

} // namespace

// Connect is offered by the chosen driver's properties 12 and 14, and
// Configure by 11 (the test server answers them with 1, the database
// files 11 and 14 with 0); without a driver neither is.
struct ConnButtonsSeen {
    bool serverConnect = false, databaseConnect = true, allConnect = true, allConfigure = true;
    bool serverConfigure = false, databaseConfigure = true;
};
ConnButtonsSeen g_connButtons;

TEST_F(ConnectionsTest, ConnectIsOfferedByTheDriversProperties) {
    g_connButtons = ConnButtonsSeen{};
    testkit::Respond("the open dialog: types and Connect", [] {
        ConnButtonsSeen &s = g_connButtons;
        ConnChooseType("Test server");
        s.serverConnect = ConnEnabled(kConnectButton);
        s.serverConfigure = ConnEnabled(123);
        ConnChooseType("Test database");
        s.databaseConnect = ConnEnabled(kConnectButton);
        s.databaseConfigure = ConnEnabled(123);
        ConnChooseType("All");
        s.allConnect = ConnEnabled(kConnectButton);
        s.allConfigure = ConnEnabled(123);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    const ConnButtonsSeen &s = g_connButtons;
    EXPECT_TRUE(s.serverConnect);
    EXPECT_FALSE(s.databaseConnect);
    EXPECT_FALSE(s.allConnect);
    EXPECT_FALSE(s.allConfigure);
    EXPECT_TRUE(s.serverConfigure);
    EXPECT_FALSE(s.databaseConfigure);
}

// On a connection a table chosen in the list becomes the name, in both
// name fields (126 where a template has it), all of it selected; a name
// typed into the system dialog's field is copied into 126, which enables
// OK by its own text; a password typed (136) checks its box (135).
struct ConnNameFieldsSeen {
    std::string name, other, typedOther;
    DWORD selection = 0;
    bool okWithOther = false, okWithoutOther = true;
    UINT passwordBox = BST_UNCHECKED;
};
ConnNameFieldsSeen g_connNameFields;

TEST_F(ConnectionsTest, AChosenTableFillsBothNameFields) {
    g_connNameFields = ConnNameFieldsSeen{};
    testkit::Respond("the open dialog: name fields", [] {
        ConnNameFieldsSeen &s = g_connNameFields;
        HWND dialog = ConnDialog();
        auto child = [dialog](const char *cls, int id, DWORD style) {
            return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 40, 12, dialog, HMENU::FromValue(uintptr_t(id)),
                                   HINSTANCE(), nullptr);
        };
        HWND other = child("EDIT", kAltNameField, ES_AUTOHSCROLL);
        HWND box = child("BUTTON", 135, BS_AUTOCHECKBOX);
        HWND password = child("EDIT", 136, ES_PASSWORD);
        ConnToServerCategory(2); // "Stock": connected
        SendDlgItemMessageA(dialog, kTableList, LB_SETCURSEL, 1, 0);
        ConnNotify(kTableList, LBN_SELCHANGE);
        s.name = ConnControlText(edt1);
        s.other = ConnControlText(kAltNameField);
        s.selection = DWORD(SendMessageA(other, EM_GETSEL, 0, 0));
        SetDlgItemTextA(dialog, edt1, "typed");
        ConnNotify(edt1, EN_CHANGE);
        s.typedOther = ConnControlText(kAltNameField);
        ConnNotify(kAltNameField, EN_CHANGE);
        s.okWithOther = ConnEnabled(IDOK);
        SetWindowTextA(other, "");
        ConnNotify(kAltNameField, EN_CHANGE);
        s.okWithoutOther = ConnEnabled(IDOK);
        SetWindowTextA(password, "secret");
        ConnNotify(136, EN_CHANGE);
        s.passwordBox = IsDlgButtonChecked(dialog, 135);
        SetWindowTextA(password, "");
        (void)box;
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    const ConnNameFieldsSeen &s = g_connNameFields;
    EXPECT_EQ(s.name, "stock items");
    EXPECT_EQ(s.other, "stock items");
    EXPECT_EQ(LOWORD(s.selection), 0);
    EXPECT_EQ(HIWORD(s.selection), 11);
    EXPECT_EQ(s.typedOther, "typed");
    EXPECT_TRUE(s.okWithOther);
    EXPECT_FALSE(s.okWithoutOther);
    EXPECT_EQ(s.passwordBox, UINT(BST_CHECKED));
}

// The selected entry of a list as a name: a drive, a folder, a file
// listed with a trailing dot, a plain name, none.
TEST_F(ConnectionsTest, GetSelectedDirectoryEntryByEntryForm) {
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_OVERLAPPED | LBS_NOTIFY, 0, 0, 100, 100, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    ASSERT_TRUE(list);
    const struct {
        const char *entry, *name;
    } cases[] = {
        {"[-c-]", "c:"},       {"[reports]", "reports\\"},
        {"readme.", "readme"}, {"orders.tdb", "orders.tdb"},
        {"[-]", "-\\"},        {"[]", "[]"},
    };
    for (const auto &c : cases) {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(c.entry));
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        EXPECT_EQ(GetSelectedDirectoryEntry(list), c.name) << c.entry;
    }
    SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    EXPECT_EQ(GetSelectedDirectoryEntry(list), "");
    DestroyWindow(list);
}

// SelectListText chooses the text only in a list without a selection and
// answers the chosen line.
TEST_F(ConnectionsTest, SelectListTextKeepsAChoiceMade) {
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_OVERLAPPED | LBS_NOTIFY, 0, 0, 100, 100, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    ASSERT_TRUE(list);
    for (const char *text : {"North", "South", "West"})
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text));
    EXPECT_EQ(SelectListText(list, "Nowhere"), -1);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SelectListText(list, "South"), 1);
    EXPECT_EQ(SelectListText(list, "West"), 1); // the choice made stays
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SelectListText(list, ""), 1);
    EXPECT_EQ(SelectListText(HWND(), "North"), -1);
    DestroyWindow(list);
}

// A file chosen in the file list: under a type of a connection driver the
// details line has no unit; a file-location driver of type code 17 has
// its driver describe the file's category instead.
std::string g_connDetails;

TEST_F(ConnectionsTest, TheDetailsLineFollowsTheDriversKind) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(testkit::TempDir()) / "details";
    fs::create_directories(folder);
    std::ofstream(folder / "a.tdb", std::ios::binary) << std::string(1234, 'x');
    SetDataDirectory(folder.string().c_str());
    static std::vector<DriverInfo> drivers;
    const struct {
        uint32_t kind, options;
        std::string details; // "" for a details line without a unit
    } cases[] = {
        {kTypeCodeDatabaseFile, kConnSplitNames, ""},
        {17, kConnFileLocation, "Test category\r\na.tdb"},
    };
    for (const auto &c : cases) {
        drivers.assign(drivers_, drivers_ + count_);
        for (DriverInfo &d : drivers)
            if (d.kind == kTypeCodeDatabaseFile) {
                d.kind = c.kind;
                d.options = c.options;
            }
        AppState().driverTable = drivers.data();
        g_connDetails = "?";
        testkit::Respond("the open dialog: a file's details", [] {
            ConnChooseType("Test database");
            HWND files = GetDlgItem(ConnDialog(), lst1);
            SendMessageA(files, LB_SETCURSEL,
                         WPARAM(SendMessageA(files, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("a.tdb"))), 0);
            ConnNotify(lst1, LBN_SELCHANGE);
            g_connDetails = ConnControlText(121);
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(Run(), 0);
        AppState().driverTable = drivers_;
        if (c.details.empty()) {
            const size_t tab = g_connDetails.find('\t');
            ASSERT_NE(tab, std::string::npos) << g_connDetails;
            EXPECT_EQ(g_connDetails.substr(tab), "\t1234");
        } else {
            EXPECT_EQ(g_connDetails, c.details);
        }
    }
    SetDataDirectory("");
}

// An import's dialog forgets the text options asked for a name of the
// result source's driver when another type is chosen: the delimited
// options zeroed, a fixed-length layout freed. Other dialogs keep them.
struct ConnTextOptionsSeen {
    char separator = '?';
    uint32_t infoWord0 = 99;
    bool layoutKept = false;
};
ConnTextOptionsSeen g_connTextOptions;

TEST_F(ConnectionsTest, AnotherTypeDropsAnImportsTextOptions) {
    static std::vector<DriverInfo> drivers;
    int32_t text = -1;
    for (int32_t i = 0; i < count_; ++i)
        if (drivers_[i].kind == kTypeCodeDatabaseFile)
            text = i;
    ASSERT_GE(text, 0);
    const struct {
        uint32_t flags, textKind;
        bool dropped;
    } cases[] = {
        {kOpenImport, 2, true}, {0x100000u, 2, true}, {0, 2, false}, {kOpenImport, 1, true}, {0, 1, false},
    };
    for (const auto &c : cases) {
        drivers.assign(drivers_, drivers_ + count_);
        drivers[size_t(text)].textOptionsKind = c.textKind;
        AppState().driverTable = drivers.data();
        g_connTextOptions = ConnTextOptionsSeen{};
        testkit::Respond("the open dialog: text options", [] {
            OpenFileDialogState *state = OpenDialogStateOf(ConnDialog());
            ATableSource *result = state->result;
            state->delimitedOptions.separator = ';';
            const FieldDescriptor field{};
            if (AppState().driverTable[result->driverIndex].textOptionsKind == 1) {
                state->fixedOptions.layout = MakeFixedLayoutFromFields(&field, 1);
                state->fixedOptions.entries = 1;
                SetFixedEntries(&result->openInfo, state->fixedOptions.layout, 1);
            } else {
                SetDelimitedOptions(&result->openInfo, ';', 1, 1);
            }
            ConnChooseType("Test server");
            g_connTextOptions.separator = state->delimitedOptions.separator;
            g_connTextOptions.infoWord0 = result->openInfo.word[0];
            g_connTextOptions.layoutKept = state->fixedOptions.layout != nullptr;
            testkit::PressButton(IDCANCEL);
        });
        ATableSource source{};
        source.driverIndex = text;
        EXPECT_EQ(RunOpenFileDialog(count_, drivers.data(), kTypesAllFiles | 0x3 | c.flags, &source, nullptr), 0);
        AppState().driverTable = drivers_;
        const ConnTextOptionsSeen &s = g_connTextOptions;
        const bool delimited = c.textKind == 2;
        EXPECT_EQ(s.infoWord0 == 0, c.dropped) << c.flags << " " << c.textKind;
        EXPECT_EQ(s.separator, delimited && c.dropped ? '\0' : ';') << c.flags;
        EXPECT_EQ(s.layoutKept, !delimited && !c.dropped) << c.flags;
    }
}

// Two connections of the server driver: the table opens on the one
// chosen in the server box, not on the driver's current (latest) one.
TEST_F(ConnectionsTest, ATableOpensOnTheConnectionChosenInTheBox) {
    static bool twoMade;
    twoMade = false;
    testkit::Respond("the open dialog: two connections", [] {
        ConnToServerCategory(2); // alpha's "Stock"
        HWND servers = GetDlgItem(ConnDialog(), kServerBox);
        SendMessageA(servers, CB_SETCURSEL, 1, 0); // beta
        ConnNotify(kServerBox, CBN_SELCHANGE);
        ConnOpenCategory(2); // beta's "Stock": now the driver's current one
        testkit::PumpUntilIdle();
        twoMade = ConnRecordOf("alpha\\Stock") && ConnRecordOf("beta\\Stock");
        for (LRESULT i = 0; i < SendMessageA(servers, CB_GETCOUNT, 0, 0); ++i) {
            char text[300] = {};
            SendMessageA(servers, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            if (std::strstr(text, "alpha") && SendMessageA(servers, CB_GETITEMDATA, WPARAM(i), 0) > 0xFFFF)
                SendMessageA(servers, CB_SETCURSEL, WPARAM(i), 0);
        }
        ConnNotify(kServerBox, CBN_SELCHANGE);
        ConnPressOk("orders");
    });
    ATableSource source{};
    source.driverIndex = -1;
    EXPECT_EQ(RunOpenFileDialog(count_, drivers_, kTypesAllFiles | 0x3, &source, nullptr), 1);
    EXPECT_TRUE(twoMade);
    ASSERT_NE(source.connection, nullptr);
    EXPECT_STREQ(source.connection->source, "alpha\\Stock");
    EXPECT_EQ(CloseTableSource(&source), 0);
}

// The connection box filled again (another type and back) keeps the
// connections still open and drops one taken off the library's list.
struct ConnRefillSeen {
    LRESULT drives = -1, withConnection = -1, afterRefill = -1, afterRemoval = -1;
};
ConnRefillSeen g_connRefill;

TEST_F(ConnectionsTest, TheConnectionBoxDropsAConnectionClosedMeanwhile) {
    static DriverInfo *location;
    location = UseLocationDriver("refill.tdb");
    ASSERT_NE(location, nullptr);
    g_connRefill = ConnRefillSeen{};
    testkit::Respond("the open dialog: the connection box filled again", [] {
        ConnRefillSeen &s = g_connRefill;
        HWND box = GetDlgItem(ConnDialog(), kConnectionBox);
        ConnChooseType("Test database");
        s.drives = SendMessageA(box, CB_GETCOUNT, 0, 0);
        ConnPressOk("*.tdb");
        testkit::PumpUntilIdle();
        s.withConnection = SendMessageA(box, CB_GETCOUNT, 0, 0);
        // No longer the driver's current one: only the box keeps it.
        ConnectionRecord *c = location->connection;
        location->connection = nullptr;
        ConnChooseType("All");
        ConnChooseType("Test database");
        s.afterRefill = SendMessageA(box, CB_GETCOUNT, 0, 0);
        FreeConnectionRecord(c); // taken off the list, logged out and freed
        ConnChooseType("All");
        ConnChooseType("Test database");
        s.afterRemoval = SendMessageA(box, CB_GETCOUNT, 0, 0);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    AppState().driverTable = drivers_;
    SetDataDirectory("");
    const ConnRefillSeen &s = g_connRefill;
    EXPECT_GT(s.drives, 0);
    EXPECT_EQ(s.withConnection, s.drives + 1);
    EXPECT_EQ(s.afterRefill, s.drives + 1);
    EXPECT_EQ(s.afterRemoval, s.drives);
    // A dialog of flag 0x800000 puts no connection back.
    testkit::Respond("the open dialog: no connection entries kept", [] {
        ConnRefillSeen &s = g_connRefill;
        HWND box = GetDlgItem(ConnDialog(), kConnectionBox);
        ConnChooseType("Test database");
        ConnPressOk("*.tdb");
        testkit::PumpUntilIdle();
        s.withConnection = SendMessageA(box, CB_GETCOUNT, 0, 0);
        location->connection = nullptr;
        ConnChooseType("All");
        ConnChooseType("Test database");
        s.afterRefill = SendMessageA(box, CB_GETCOUNT, 0, 0);
        testkit::PressButton(IDCANCEL);
    });
    AppState().driverTable = locationDrivers_.data();
    SetDataDirectory(locationFolder_.c_str());
    ATableSource source{};
    source.driverIndex = -1;
    EXPECT_EQ(RunOpenFileDialog(count_, locationDrivers_.data(), kTypesAllFiles | 0x3 | kOpenNoConnectionEntries,
                                &source, nullptr),
              0);
    AppState().driverTable = drivers_;
    SetDataDirectory("");
    EXPECT_EQ(s.withConnection, s.drives + 1);
    EXPECT_EQ(s.afterRefill, s.drives);
}

// A connection driver's type: the name fields take names as typed (no
// character-set conversion), its file-name part; another type
// chosen while the connection box shows a connection of that driver gives
// the conversion back.
struct ConnNameStyleSeen {
    bool oemAtStart = true, oemForConnection = true, oemAfterConnection = false, oemBack = true;
    std::string nameForConnection;
};
ConnNameStyleSeen g_connNameStyle;

TEST_F(ConnectionsTest, TheNameFieldsFollowTheTypesKindOfName) {
    ASSERT_NE(UseLocationDriver("style.tdb"), nullptr);
    g_connNameStyle = ConnNameStyleSeen{};
    testkit::Respond("the open dialog: name field styles", [] {
        ConnNameStyleSeen &s = g_connNameStyle;
        auto oem = [] { return (GetWindowLongA(GetDlgItem(ConnDialog(), edt1), GWL_STYLE) & ES_OEMCONVERT) != 0; };
        ConnChooseType("All");
        s.oemAtStart = oem();
        SetDlgItemTextA(ConnDialog(), edt1, "sub\\orders");
        ConnChooseType("Test database");
        s.oemForConnection = oem();
        s.nameForConnection = ConnControlText(edt1);
        ConnPressOk("*.tdb");
        testkit::PumpUntilIdle();
        ConnChooseType("All");
        s.oemAfterConnection = oem();
        ConnChooseType("Test database");
        s.oemBack = oem();
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    AppState().driverTable = drivers_;
    SetDataDirectory("");
    const ConnNameStyleSeen &s = g_connNameStyle;
    EXPECT_FALSE(s.oemAtStart);
    EXPECT_FALSE(s.oemForConnection);
    EXPECT_EQ(s.nameForConnection, "orders");
    EXPECT_TRUE(s.oemAfterConnection);
    EXPECT_FALSE(s.oemBack);
}

// OK while the server box's list is dropped down acts on the entry chosen
// there (its categories listed) and closes the list; the dialog stays.
struct ConnDroppedSeen {
    bool closed = false, stillOpen = false;
    std::vector<std::string> categories;
};
ConnDroppedSeen g_connDropped;

TEST_F(ConnectionsTest, OkOnADroppedServerListChoosesItsEntry) {
    g_connDropped = ConnDroppedSeen{};
    testkit::Respond("the open dialog: OK on a dropped list", [] {
        ConnDroppedSeen &s = g_connDropped;
        ConnToServerCategory(2); // a connection chosen in the box
        HWND servers = GetDlgItem(ConnDialog(), kServerBox);
        SendMessageA(servers, CB_SHOWDROPDOWN, TRUE, 0);
        SendMessageA(servers, CB_SETCURSEL, 1, 0); // beta, not yet acted on
        ConnPressOk("orders");
        testkit::PumpUntilIdle();
        s.closed = SendMessageA(servers, CB_GETDROPPEDSTATE, 0, 0) == 0;
        s.stillOpen = OpenDialogStateOf(ConnDialog()) != nullptr;
        s.categories = ConnListRows(kCategoryList);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    const ConnDroppedSeen &s = g_connDropped;
    EXPECT_TRUE(s.closed);
    EXPECT_TRUE(s.stillOpen);
    EXPECT_EQ(s.categories, (std::vector<std::string>{"beta", "[Sales]", "Stock"}));
}

// The type box acts on a type once: the same line notified again (or the
// list closed up over it) leaves the server's categories listed; another
// line chosen with the list's end acts.
struct ConnTypeOnceSeen {
    size_t categories = 0, afterRepeat = 0, afterCloseUp = 0;
    bool filesView = false;
};
ConnTypeOnceSeen g_connTypeOnce;

TEST_F(ConnectionsTest, TheTypeBoxActsOnceOnAChoice) {
    g_connTypeOnce = ConnTypeOnceSeen{};
    testkit::Respond("the open dialog: a type chosen once", [] {
        ConnTypeOnceSeen &s = g_connTypeOnce;
        ConnChooseType("Test server");
        SendDlgItemMessageA(ConnDialog(), kServerBox, CB_SETCURSEL, 0, 0);
        ConnNotify(kServerBox, CBN_SELCHANGE);
        s.categories = ConnListRows(kCategoryList).size();
        ConnNotify(cmb1, CBN_SELCHANGE);
        s.afterRepeat = ConnListRows(kCategoryList).size();
        ConnNotify(cmb1, CBN_CLOSEUP);
        testkit::PumpUntilIdle();
        s.afterCloseUp = ConnListRows(kCategoryList).size();
        HWND types = GetDlgItem(ConnDialog(), cmb1);
        SendMessageA(types, CB_SETCURSEL, WPARAM(SendMessageA(types, CB_FINDSTRING, WPARAM(-1), LPARAM("All"))), 0);
        ConnNotify(cmb1, CBN_SELENDOK);
        s.filesView = ConnShown(lst1) && !ConnShown(kServerBox);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    const ConnTypeOnceSeen &s = g_connTypeOnce;
    EXPECT_EQ(s.categories, 3u);
    EXPECT_EQ(s.afterRepeat, 3u);
    EXPECT_EQ(s.afterCloseUp, 3u);
    EXPECT_TRUE(s.filesView);
}

// OK under a type whose driver's connections the dialog cannot reach (no
// connection flag it knows) is refused with 32931; a driver that splits
// its names into location and table leaves the name (here a pattern) to
// the system dialog.
TEST_F(ConnectionsTest, OkUnderAnUnreachableConnectionKindIsRefused) {
    static std::vector<DriverInfo> drivers;
    const struct {
        uint32_t options;
        size_t boxes;
    } cases[] = {{0x10, 1}, {kConnSplitNames, 0}};
    for (const auto &c : cases) {
        drivers.assign(drivers_, drivers_ + count_);
        for (DriverInfo &d : drivers)
            if (d.kind == kTypeCodeDatabaseFile)
                d.options = c.options;
        AppState().driverTable = drivers.data();
        static size_t boxes;
        static std::string told;
        boxes = 99;
        testkit::Respond("the open dialog: OK on an unreachable kind", [] {
            ConnChooseType("Test database");
            Boxes().clear();
            ConnPressOk("*.tdb");
            boxes = Boxes().size();
            told = boxes ? Boxes()[0] : "";
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(Run(), 0);
        AppState().driverTable = drivers_;
        EXPECT_EQ(boxes, c.boxes) << c.options;
        if (c.boxes) {
            EXPECT_NE(told.find("No connection"), std::string::npos) << told;
        }
    }
}

// A box's choice is acted on when it is settled: a selection change while
// the server list is dropped down waits for the list's end; the
// connection box's list closed over an entry not acted on acts on it.
struct ConnSettledSeen {
    std::vector<std::string> whileDropped, afterEnd;
    bool disconnectOnBefore = false, disconnectOffAfterCloseUp = false;
};
ConnSettledSeen g_connSettled;

TEST_F(ConnectionsTest, BoxChoicesActWhenSettled) {
    g_connSettled = ConnSettledSeen{};
    testkit::Respond("the open dialog: a dropped server list", [] {
        ConnSettledSeen &s = g_connSettled;
        ConnChooseType("Test server");
        HWND servers = GetDlgItem(ConnDialog(), kServerBox);
        SendMessageA(servers, CB_SETCURSEL, 0, 0);
        ConnNotify(kServerBox, CBN_SELCHANGE); // alpha, the list closed
        SendMessageA(servers, CB_SHOWDROPDOWN, TRUE, 0);
        SendMessageA(servers, CB_SETCURSEL, 1, 0);
        ConnNotify(kServerBox, CBN_SELCHANGE); // beta, still dropped
        s.whileDropped = ConnListRows(kCategoryList);
        ConnNotify(kServerBox, CBN_SELENDOK);
        SendMessageA(servers, CB_SHOWDROPDOWN, FALSE, 0);
        s.afterEnd = ConnListRows(kCategoryList);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_NE(UseLocationDriver("settled.tdb"), nullptr);
    testkit::Respond("the open dialog: the connection box closed up", [] {
        ConnSettledSeen &s = g_connSettled;
        ConnChooseType("Test database");
        ConnPressOk("*.tdb");
        testkit::PumpUntilIdle();
        s.disconnectOnBefore = ConnEnabled(kDisconnectButton);
        SendDlgItemMessageA(ConnDialog(), kConnectionBox, CB_SETCURSEL, 0, 0); // a drive
        ConnNotify(kConnectionBox, CBN_CLOSEUP);
        s.disconnectOffAfterCloseUp = !ConnEnabled(kDisconnectButton);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    AppState().driverTable = drivers_;
    SetDataDirectory("");
    const ConnSettledSeen &s = g_connSettled;
    EXPECT_EQ(s.whileDropped, (std::vector<std::string>{"alpha", "[Sales]", "Stock"}));
    EXPECT_EQ(s.afterEnd, (std::vector<std::string>{"beta", "[Sales]", "Stock"}));
    EXPECT_TRUE(s.disconnectOnBefore);
    EXPECT_TRUE(s.disconnectOffAfterCloseUp);
}

// A connection that cannot be made (the driver refuses a folder without
// its extension) leaves the connection box on the current drive, acted on.
struct ConnFailedSeen {
    LRESULT drives = -1, chosen = -1;
    int32_t key = -2;
    size_t connections = 99;
};
ConnFailedSeen g_connFailed;

TEST_F(ConnectionsTest, AFailedConnectShowsTheDriveAgain) {
    ASSERT_NE(UseLocationDriver("plain"), nullptr);
    g_connFailed = ConnFailedSeen{};
    testkit::Respond("the open dialog: a connection refused", [] {
        ConnFailedSeen &s = g_connFailed;
        HWND box = GetDlgItem(ConnDialog(), kConnectionBox);
        ConnChooseType("Test database");
        s.drives = SendMessageA(box, CB_GETCOUNT, 0, 0);
        SendMessageA(box, CB_SETCURSEL, WPARAM(-1), 0);
        ConnPressOk("*.tdb");
        testkit::PumpUntilIdle();
        s.chosen = SendMessageA(box, CB_GETCURSEL, 0, 0);
        s.key = OpenDialogStateOf(ConnDialog())->connectionBoxKey;
        s.connections = size_t(SendMessageA(box, CB_GETCOUNT, 0, 0) - s.drives);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    AppState().driverTable = drivers_;
    SetDataDirectory("");
    const ConnFailedSeen &s = g_connFailed;
    EXPECT_EQ(s.connections, 0u);
    EXPECT_GE(s.chosen, 0);
    EXPECT_LT(s.chosen, s.drives);
    EXPECT_EQ(s.key, s.chosen + 1);
}

// OK while a database is open and another data file is chosen in the
// folder list connects to that file instead of taking a table.
struct ConnOtherDatabaseSeen {
    LRESULT shopMark = 0, farmMark = 0;
    bool stillOpen = false;
};
ConnOtherDatabaseSeen g_connOtherDatabase;

TEST_F(ConnectionsTest, OkOnAnotherDataFileOpensIt) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testkit::TempDir()) / "two databases";
    fs::create_directories(dir);
    std::ofstream(dir / "shop.tdb") << "db";
    std::ofstream(dir / "farm.tdb") << "db";
    SetDataDirectory(dir.string().c_str());
    g_connOtherDatabase = ConnOtherDatabaseSeen{};
    testkit::Respond("the open dialog: another database file", [] {
        ConnOtherDatabaseSeen &s = g_connOtherDatabase;
        ConnChooseType("Test database");
        ConnOpenFolderEntry("shop.tdb");
        HWND folders = GetDlgItem(ConnDialog(), lst2);
        SendMessageA(folders, LB_SETCURSEL,
                     WPARAM(SendMessageA(folders, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("farm.tdb"))), 0);
        ConnPressOk("orders");
        testkit::PumpUntilIdle();
        s.stillOpen = OpenDialogStateOf(ConnDialog()) != nullptr;
        s.shopMark = ConnFolderMark("shop.tdb");
        s.farmMark = ConnFolderMark("farm.tdb");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    SetDataDirectory("");
    const ConnOtherDatabaseSeen &s = g_connOtherDatabase;
    EXPECT_TRUE(s.stillOpen);
    EXPECT_EQ(s.shopMark, LRESULT(kDataFileMark));
    EXPECT_EQ(s.farmMark, LRESULT(kOpenDatabaseMark));
    EXPECT_NE(ConnRecordOf(("\\" + dir.string() + "\\farm.tdb").c_str()), nullptr);
}

// Under the all-files type a typed name is taken as the type that lists
// its extension: OK on a data file's name connects to it (and its type is
// chosen); Connect on a name of no type offered is told (32928).
struct ConnAllFilesSeen {
    std::string typeAfter;
    size_t boxesUnknown = 0;
    std::string toldUnknown;
};
ConnAllFilesSeen g_connAllFiles;

TEST_F(ConnectionsTest, AllFilesTakesTheTypeOfTheNamesExtension) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testkit::TempDir()) / "all files";
    fs::create_directories(dir);
    std::ofstream(dir / "shop.tdb") << "db";
    SetDataDirectory(dir.string().c_str());
    g_connAllFiles = ConnAllFilesSeen{};
    testkit::Respond("the open dialog: all files", [] {
        ConnAllFilesSeen &s = g_connAllFiles;
        ConnChooseType("All");
        ConnPressOk("shop.tdb");
        testkit::PumpUntilIdle();
        s.typeAfter = ConnChosenTypeText();
        ConnChooseType("All");
        Boxes().clear();
        SetDlgItemTextA(ConnDialog(), edt1, "notes.qqq");
        ConnNotify(kConnectButton, BN_CLICKED);
        s.boxesUnknown = Boxes().size();
        s.toldUnknown = s.boxesUnknown ? Boxes()[0] : "";
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Run(), 0);
    SetDataDirectory("");
    const ConnAllFilesSeen &s = g_connAllFiles;
    EXPECT_NE(ConnRecordOf(("\\" + dir.string() + "\\shop.tdb").c_str()), nullptr);
    EXPECT_NE(s.typeAfter.find("Test database"), std::string::npos) << s.typeAfter;
    EXPECT_EQ(s.boxesUnknown, 1u);
    EXPECT_NE(s.toldUnknown.find("qqq"), std::string::npos) << s.toldUnknown;
}
