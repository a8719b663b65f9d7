// The record commands of a form view that change the table, through the
// main frame as the menus send them: Enter on a new record stays on it,
// Duplicate Record, Delete Record and Delete Found Records (each asked
// first, No changing nothing), and their states in the menus.
#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/file_commands.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/find/summary_fields.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "platform/testkit/dc_journal.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/tests/record_fixture.h"

using namespace winmgr_test;

namespace {

class RecordCommandsTest : public RecordViewTest {
  protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        g_boxes.clear();
        g_answers.clear();
        MessageHooks().messageBoxWithHelp = AnswerBox;
    }
    void TearDown() override {
        MessageHooks().messageBoxWithHelp = nullptr;
        RecordViewTest::TearDown();
    }
    // The Names the table holds, read afresh from the driver (deleted
    // records left out).
    std::vector<std::string> Stored() {
        Command(IDM_SHOW_ALL_RECORDS);
        return Found();
    }
    // The document window's title once the status bar's idle request (which
    // brings it up to date) has been served.
    std::string Title() {
        testkit::PumpUntilIdle();
        if (auto serve = IdleHooks().serve[std::countr_zero(uint32_t(kIdleStatusBar))])
            serve();
        char text[256] = "";
        GetWindowTextA(frame_, text, sizeof text);
        return text;
    }
    bool Enabled(UINT id) {
        Doc();
        return IsCommandEnabled(id) != 0;
    }
    // Marks the records of these names (of the found set) in the view's
    // root container; the number marked.
    int MarkByName(const std::vector<std::string> &names) {
        AJoinRecord *r = CopyOfRecord(static_cast<AJoinRecord *>(Doc()->editState.record));
        if (!r)
            return 0;
        PanelContainer *root = static_cast<PanelContainer *>(View()->rootContainer);
        int marked = 0;
        for (bool ok = ReadFirstRecordForObject(r, 1); ok; ok = ReadNextRecordForObject(r, 1)) {
            char name[64] = "";
            GetFieldText(name, sizeof name, Field("Name"), 0, r);
            for (const std::string &n : names)
                if (n == name)
                    marked += ToggleRecordMark(r, root, 0);
        }
        FreeIfSet(r);
        return marked;
    }
};

TEST_F(RecordCommandsTest, EnterOnANewRecordStaysOnIt) {
    Command(IDM_NEW_RECORD);
    ASSERT_EQ(Number(), kCustomerCount + 1);
    Edit("Fay");
    Command(IDM_ENTER_RECORD);
    EXPECT_EQ(Shown(), "Fay") << "the stored new record stays on screen";
    EXPECT_EQ(Number(), kCustomerCount + 1);
    EXPECT_FALSE(JoinRecordIsNew(static_cast<AJoinRecord *>(Doc()->editState.record)));
    Command(IDM_PREVIOUS_RECORD);
    EXPECT_EQ(Shown(), "Eve");
}

// The title says the mode and the record shown: a find request does not
// pass for a blank record.
TEST_F(RecordCommandsTest, TheTitleSaysTheModeAndTheRecordShown) {
    Command(IDM_NEXT_RECORD);
    const std::string browse = Title();
    EXPECT_NE(browse.find("Browse - Record 2 of 5"), std::string::npos) << browse;
    Command(IDM_NEW_RECORD);
    EXPECT_NE(Title().find("Browse - New record"), std::string::npos) << Title();
    Command(IDM_DELETE_RECORD); // dropped again
    Command(IDM_FIND);
    const std::string find = Title();
    EXPECT_NE(find.find("Find"), std::string::npos) << find;
    EXPECT_EQ(find.find("Browse"), std::string::npos) << find;
}

TEST_F(RecordCommandsTest, DuplicateRecordCopiesTheShownRecordsValues) {
    Command(IDM_NEXT_RECORD); // Bob
    EXPECT_TRUE(Enabled(IDM_DUPLICATE_RECORD));
    Command(IDM_DUPLICATE_RECORD);
    EXPECT_TRUE(JoinRecordIsNew(static_cast<AJoinRecord *>(Doc()->editState.record)));
    EXPECT_EQ(Shown(), "Bob");
    EXPECT_EQ(Number(), kCustomerCount + 1);
    EXPECT_FALSE(Enabled(IDM_DUPLICATE_RECORD)) << "a new record is not duplicated";
    Command(IDM_ENTER_RECORD);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Ada", "Bob", "Cy", "Dee", "Eve", "Bob"}));
}

TEST_F(RecordCommandsTest, DeleteRecordAsksThenShowsTheNextRecord) {
    Command(IDM_NEXT_RECORD); // Bob, record 2
    ASSERT_TRUE(Enabled(IDM_DELETE_RECORD));
    // No: nothing changes.
    g_answers = {IDNO};
    Command(IDM_DELETE_RECORD);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].id, kDeleteRecordsQuestion);
    EXPECT_EQ(g_boxes[0].style & 0x0F, UINT(MB_YESNO));
    EXPECT_EQ(Shown(), "Bob");
    EXPECT_EQ(Found().size(), size_t(kCustomerCount));
    // Yes: Bob is gone, Cy shown as record 2.
    g_answers = {IDYES};
    Command(IDM_DELETE_RECORD);
    EXPECT_EQ(Shown(), "Cy");
    EXPECT_EQ(Number(), 2);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Ada", "Cy", "Dee", "Eve"}));
    // The last record: the one before it shown, the number one lower.
    Command(IDM_LAST_RECORD);
    g_answers = {IDYES};
    Command(IDM_DELETE_RECORD);
    EXPECT_EQ(Shown(), "Dee");
    EXPECT_EQ(Number(), 3);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Ada", "Cy", "Dee"}));
}

TEST_F(RecordCommandsTest, DeleteRecordOnANewRecordDropsItUnasked) {
    Command(IDM_NEW_RECORD);
    Command(IDM_DELETE_RECORD);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(Shown(), "Eve");
    EXPECT_EQ(Number(), kCustomerCount);
    EXPECT_EQ(Stored().size(), size_t(kCustomerCount));
}

TEST_F(RecordCommandsTest, DeleteFoundRecordsEmptiesTheFoundSetAfterYes) {
    ASSERT_TRUE(Enabled(IDM_DELETE_FOUND_RECORDS));
    g_answers = {IDNO};
    Command(IDM_DELETE_FOUND_RECORDS);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].id, kDeleteFoundSetQuestion);
    EXPECT_EQ(Stored().size(), size_t(kCustomerCount));
    g_answers = {IDYES};
    Command(IDM_DELETE_FOUND_RECORDS);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(Enabled(IDM_DELETE_RECORD));
    EXPECT_FALSE(Enabled(IDM_DELETE_FOUND_RECORDS));
}

// View > Design shows the form's layout (its record commands grey, the
// title saying so); Browse shows the records again, from the first.
TEST_F(RecordCommandsTest, DesignAndBrowseSwitchTheFormsMode) {
    Command(IDM_NEXT_RECORD); // Bob
    ASSERT_TRUE(Enabled(IDM_DESIGN_MODE));
    Command(IDM_DESIGN_MODE);
    EXPECT_TRUE(Doc()->modeWord & kModeDesign);
    EXPECT_NE(Title().find("Design"), std::string::npos) << Title();
    EXPECT_FALSE(Enabled(IDM_NEXT_RECORD));
    EXPECT_FALSE(Enabled(IDM_DELETE_RECORD));
    // The layout is drawn without a fault (the window repaints in design).
    InvalidateRect(view_, nullptr, TRUE);
    UpdateWindow(view_);
    Command(IDM_BROWSE_MODE);
    EXPECT_FALSE(Doc()->modeWord & kModeDesign);
    EXPECT_TRUE(Doc()->modeWord & kModeRecordsShown);
    EXPECT_EQ(Shown(), "Ada");
    EXPECT_TRUE(Enabled(IDM_NEXT_RECORD));
    Command(IDM_NEXT_RECORD);
    EXPECT_EQ(Shown(), "Bob");
    EXPECT_NE(Title().find("Browse"), std::string::npos) << Title();
}

// Design from find mode drops the request first.
TEST_F(RecordCommandsTest, DesignFromFindModeDropsTheRequest) {
    Command(IDM_FIND);
    ASSERT_TRUE(Doc()->modeWord & kModeFind);
    Command(IDM_DESIGN_MODE);
    EXPECT_FALSE(Doc()->modeWord & kModeFind);
    EXPECT_TRUE(Doc()->modeWord & kModeDesign);
    Command(IDM_BROWSE_MODE);
    EXPECT_EQ(Found().size(), size_t(kCustomerCount));
}

// Edit > Select All without a field being edited marks every record; the
// title says so, and a move forgets the marks.
TEST_F(RecordCommandsTest, SelectAllMarksEveryRecordUntilTheRecordMoves) {
    ASSERT_FALSE(FocusEditControl());
    ASSERT_TRUE(Enabled(IDM_EDIT_SELECT_ALL));
    Command(IDM_EDIT_SELECT_ALL);
    EXPECT_EQ(CountMarkedRecords(), kCustomerCount);
    EXPECT_TRUE(IsRecordMarked(nullptr, static_cast<AJoinRecord *>(Doc()->editState.record)));
    EXPECT_NE(Title().find("(5 marked)"), std::string::npos) << Title();
    Command(IDM_NEXT_RECORD);
    EXPECT_EQ(CountMarkedRecords(), 0);
    EXPECT_EQ(Title().find("marked"), std::string::npos) << Title();
}

// A press in the view without Shift or Ctrl forgets the marks; with either
// it keeps them (the record on screen is never marked by a click).
TEST_F(RecordCommandsTest, APlainPressForgetsTheMarksShiftOrCtrlKeepsThem) {
    Command(IDM_EDIT_SELECT_ALL);
    ASSERT_EQ(CountMarkedRecords(), kCustomerCount);
    auto press = [&](WPARAM keys) {
        SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(2, 2));
        SendMessageA(view_, WM_LBUTTONUP, keys, MAKELPARAM(2, 2));
        testkit::PumpUntilIdle();
    };
    for (WPARAM keys : {WPARAM(MK_SHIFT), WPARAM(MK_CONTROL)}) {
        press(keys);
        EXPECT_EQ(CountMarkedRecords(), kCustomerCount) << keys;
    }
    press(0);
    EXPECT_EQ(CountMarkedRecords(), 0);
    EXPECT_EQ(Shown(), "Ada");
    EXPECT_EQ(Title().find("marked"), std::string::npos) << Title();
}

// Delete Record takes the marked records with the one on screen, after the
// one question; No keeps them all.
TEST_F(RecordCommandsTest, DeleteRecordTakesTheMarkedRecordsToo) {
    // Ada on screen; Cy and Eve marked.
    AJoinRecord *r = CopyOfRecord(static_cast<AJoinRecord *>(Doc()->editState.record));
    ASSERT_TRUE(r);
    PanelContainer *root = static_cast<PanelContainer *>(View()->rootContainer);
    int marked = 0;
    for (bool ok = ReadFirstRecordForObject(r, 1); ok; ok = ReadNextRecordForObject(r, 1)) {
        char name[64] = "";
        GetFieldText(name, sizeof name, Field("Name"), 0, r);
        if (std::string(name) == "Cy" || std::string(name) == "Eve")
            marked += ToggleRecordMark(r, root, 0);
    }
    EXPECT_EQ(marked, 2);
    EXPECT_EQ(CountMarkedRecords(), 2);
    // The record on screen in its own container is not marked alone.
    EXPECT_EQ(ToggleRecordMark(static_cast<AJoinRecord *>(Doc()->editState.record), root, 0), 0);
    g_answers = {IDNO};
    Command(IDM_DELETE_RECORD);
    EXPECT_EQ(Found().size(), size_t(kCustomerCount));
    EXPECT_EQ(CountMarkedRecords(), 2);
    g_answers = {IDYES};
    Command(IDM_DELETE_RECORD);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(CountMarkedRecords(), 0);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Bob", "Dee"}));
    FreeIfSet(r);
}

// All marked but one: the one left out stays; a gauge cancelled at once
// leaves the marked records (the record on screen goes first).
TEST_F(RecordCommandsTest, AllMarkedButOneAndACancelledGauge) {
    Command(IDM_SELECT_ALL);
    AJoinRecord *r = CopyOfRecord(static_cast<AJoinRecord *>(Doc()->editState.record));
    ASSERT_TRUE(r);
    ASSERT_TRUE(ReadNextRecordForObject(r, 1)); // Bob
    PanelContainer *root = static_cast<PanelContainer *>(View()->rootContainer);
    EXPECT_EQ(ToggleRecordMark(r, root, 0), 1);
    EXPECT_FALSE(IsRecordMarked(nullptr, r));
    EXPECT_EQ(CountMarkedRecords(), kCustomerCount - 1);
    // Walking the marks gives every record but Bob.
    std::vector<std::string> walked;
    for (int32_t at = NextMarkedRecord(r, 0); at != 0; at = NextMarkedRecord(r, at)) {
        char name[64] = "";
        GetFieldText(name, sizeof name, Field("Name"), 0, r);
        walked.push_back(name);
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"Ada", "Cy", "Dee", "Eve"}));
    FreeIfSet(r);
    // The gauge's Cancel at its first step.
    HostServices &host = JoinHooks().services;
    const HostServices saved = host;
    host.progressStep = [](int32_t) -> int32_t { return 1; };
    g_answers = {IDYES};
    Command(IDM_DELETE_RECORD);
    host = saved;
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Bob", "Cy", "Dee", "Eve"}));
    // Again, to the end: Bob alone is left.
    Command(IDM_SELECT_ALL);
    r = CopyOfRecord(static_cast<AJoinRecord *>(Doc()->editState.record));
    ASSERT_TRUE(r);
    ASSERT_TRUE(ReadFirstRecordForObject(r, 1)); // Bob
    EXPECT_EQ(Shown(), "Bob");
    Command(IDM_NEXT_RECORD); // the move forgets the marks: mark again on Cy
    Command(IDM_SELECT_ALL);
    EXPECT_EQ(ToggleRecordMark(r, root, 0), 1);
    FreeIfSet(r);
    g_answers = {IDYES};
    Command(IDM_DELETE_RECORD);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Bob"}));
}

// Every record marked but Bob, over a found set whose count is unknown:
// the marks cannot be counted (-1), yet Delete Record walks the records and
// deletes every marked one.
TEST_F(RecordCommandsTest, MarksOfAnUncountedFoundSetAreWalkedToDelete) {
    Command(IDM_SELECT_ALL);
    ASSERT_EQ(MarkByName({"Bob"}), 1);
    ASSERT_EQ(CountMarkedRecords(), kCustomerCount - 1);
    FoundSetHooks &hooks = FoundSetHooksTable();
    const FoundSetHooks saved = hooks;
    hooks.count = [](AFoundSet *, int32_t) -> int32_t { return -1; };
    for (AJoinRecord *r : {CurrentRecord(), static_cast<AJoinRecord *>(nullptr)}) {
        AFoundSet *set = r ? r->foundSet : static_cast<AFoundSet *>(Doc()->foundSet);
        ASSERT_TRUE(set);
        set->largestCount = -1;
        set->exact = false;
    }
    EXPECT_EQ(CountMarkedRecords(), -1);
    g_answers = {IDYES};
    Command(IDM_DELETE_RECORD);
    hooks = saved;
    EXPECT_EQ(CountMarkedRecords(), 0);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Bob"}));
}

// The marked records go under a gauge that says what it does: deleting
// (kind 8) or reading the records again (kind 9, the records stay); the
// marks go either way.
std::vector<int32_t> g_gaugeKinds;

TEST_F(RecordCommandsTest, TheGaugeSaysWhetherMarkedRecordsGoOrAreReadAgain) {
    struct Case {
        UINT command;
        int32_t kind;
        std::vector<std::string> left;
    } cases[] = {
        {IDM_DELETE_RECORD_DONE, 9, {"Ada", "Bob", "Cy", "Dee", "Eve"}},
        {IDM_DELETE_RECORD, 8, {"Bob", "Dee"}},
    };
    HostServices &host = JoinHooks().services;
    const HostServices saved = host;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(Shown(), "Ada");
        EXPECT_EQ(MarkByName({"Cy", "Eve"}), 2);
        g_gaugeKinds.clear();
        host.progressMessage = [](int32_t kind) -> int32_t {
            g_gaugeKinds.push_back(kind);
            return 0;
        };
        g_answers = {IDYES};
        Command(c.command);
        host = saved;
        EXPECT_EQ(g_gaugeKinds, std::vector<int32_t>{c.kind});
        EXPECT_EQ(CountMarkedRecords(), 0);
        EXPECT_EQ(Stored(), c.left);
        if (c.left.front() != "Ada")
            break;
    }
}

// A customer view with a repeating panel of the customers' orders: Ada
// (1) has orders 10 and 11, Bob (2) order 20.
class OrdersPanelTest : public RecordCommandsTest {
  protected:
    static constexpr TableID kOrders = 2;
    void SetUp() override {
        RecordCommandsTest::SetUp();
        TableHandle *orders = JoinGetTable(Doc()->join, kOrders)->handle;
        ASSERT_TRUE(orders);
        for (const auto &[id, customer] : std::vector<std::pair<double, double>>{{10, 1}, {11, 1}, {20, 2}}) {
            std::vector<uint8_t> buf(orders->recordSize);
            DataBuffInit(static_cast<int32_t>(orders->fieldCount), orders->recordIdSize, buf.data());
            DataBuffSetValue(&orders->fields[0], buf.data(), orders->recordSize, &id);
            DataBuffSetValue(&orders->fields[1], buf.data(), orders->recordSize, &customer);
            ASSERT_EQ(XInsertRecord(orders, buf.data(), 0), 0);
        }
        Command(IDM_SHOW_ALL_RECORDS);
        ASSERT_EQ(Shown(), "Ada");
        PanelContainer *root = static_cast<PanelContainer *>(View()->rootContainer);
        const RECT box{0, 0, 100, 40};
        panel_ = CreateContainerObject(kOrders, 0, root, &box);
        ASSERT_TRUE(panel_);
        orderId_ = JoinFindFieldByName(Doc()->join, "Id", kOrders);
        ASSERT_NE(orderId_, 0u);
        ASSERT_EQ(OrdersOf(1), (std::vector<std::string>{"10", "11"}));
        ASSERT_EQ(OrdersOf(2), (std::vector<std::string>{"20"}));
    }
    void TearDown() override {
        ForgetClickedRowRecord();
        if (panel_)
            DestroyContainer(panel_);
        RecordCommandsTest::TearDown();
    }
    // The order ids related to customer (its place in the found set).
    std::vector<std::string> OrdersOf(int customer) {
        std::vector<std::string> ids;
        AJoinRecord *r = CopyOfRecord(static_cast<AJoinRecord *>(Doc()->editState.record));
        bool ok = ReadFirstRecordForObject(r, 1);
        for (int i = 1; ok && i < customer; ++i)
            ok = ReadNextRecordForObject(r, 1);
        for (ok = ok && ReadFirstRecordForObject(r, kOrders); ok && !TableRecordAbsent(r, kOrders);
             ok = ReadNextRecordForObject(r, kOrders)) {
            char text[32] = "";
            GetFieldText(text, sizeof text, orderId_, 0, r);
            ids.push_back(text);
        }
        FreeIfSet(r);
        return ids;
    }
    // Moves record (Ada's) to her order of place (0-based) in the panel.
    static bool ToOrder(AJoinRecord *record, int place) {
        bool ok = ReadFirstRecordForObject(record, kOrders);
        for (int i = 0; ok && i < place; ++i)
            ok = ReadNextRecordForObject(record, kOrders);
        return ok;
    }
    // The focus in the panel's row of Ada's order of place.
    void FocusOnOrder(int place) {
        ASSERT_TRUE(ToOrder(static_cast<AJoinRecord *>(Doc()->editState.record), place));
        Doc()->focusContainer = panel_;
        Doc()->focusObject = BoxOf(Field("Name"));
        ASSERT_NE(Doc()->focusObject, 0);
    }
    void NoFocus() {
        Doc()->focusContainer = nullptr;
        Doc()->focusObject = 0;
    }
    PanelContainer *panel_ = nullptr;
    FieldID orderId_ = 0;
};

// With the focus in a row of a repeating panel (a container of orders
// nested in the customer's view), Delete Record deletes that order alone:
// the customer stays on screen with its other orders, the other customers'
// orders stay. Reading again does not delete; No deletes nothing.
TEST_F(OrdersPanelTest, DeleteRecordInARepeatingPanelDeletesItsRowAlone) {
    struct Case {
        UINT command;
        int answer;
        std::vector<std::string> adaOrders;
    } cases[] = {
        {IDM_DELETE_RECORD_DONE, IDYES, {"10", "11"}},
        {IDM_DELETE_RECORD, IDNO, {"10", "11"}},
        {IDM_DELETE_RECORD, IDYES, {"10"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << "/" << c.answer);
        ASSERT_NO_FATAL_FAILURE(FocusOnOrder(1));
        g_answers = {c.answer};
        Command(c.command);
        EXPECT_EQ(Shown(), "Ada");
        NoFocus();
        EXPECT_EQ(OrdersOf(1), c.adaOrders);
        EXPECT_EQ(OrdersOf(2), (std::vector<std::string>{"20"}));
        EXPECT_EQ(Found().size(), size_t(kCustomerCount));
    }
}

// The row of a panel whose button was clicked last is kept for the view.
// While a find step drives the view (mode bit 0x10) Delete Record deletes
// that row alone (wherever the focus is) and forgets it; otherwise the
// kept row is not what goes. Leaving the record forgets the row.
TEST_F(OrdersPanelTest, AStepDrivenDeleteActsOnTheClickedRow) {
    // Ada's order 11 is the row clicked.
    AJoinRecord *row = CopyOfRecord(static_cast<AJoinRecord *>(Doc()->editState.record));
    ASSERT_TRUE(row);
    ASSERT_TRUE(ToOrder(row, 1));
    KeepClickedRowRecord(row, panel_);
    FreeIfSet(row);
    PanelContainer *container = nullptr;
    ASSERT_NE(ClickedRowRecord(&container), nullptr);
    EXPECT_EQ(container, panel_);
    // The kept row is the view data's master record too (what a worksheet
    // showing the view deletes while a step drives it).
    EXPECT_EQ(AppState().masterRecord, ClickedRowRecord(nullptr));
    // It is kept for the view it was clicked in: another view has none.
    const HGLOBAL view = AppState().currentViewDataHandle;
    AppState().currentViewDataHandle = HGLOBAL::FromValue(view.Value() + 1);
    EXPECT_EQ(ClickedRowRecord(nullptr), nullptr);
    AppState().currentViewDataHandle = view;
    EXPECT_NE(ClickedRowRecord(nullptr), nullptr);
    // A row of the view's root is no row of a panel: nothing is kept.
    KeepClickedRowRecord(static_cast<AJoinRecord *>(Doc()->editState.record),
                         static_cast<PanelContainer *>(View()->rootContainer));
    EXPECT_EQ(ClickedRowRecord(nullptr), nullptr);
    EXPECT_EQ(AppState().masterRecord, nullptr);
    row = CopyOfRecord(static_cast<AJoinRecord *>(Doc()->editState.record));
    ASSERT_TRUE(ToOrder(row, 1));
    KeepClickedRowRecord(row, panel_);
    FreeIfSet(row);

    const uint16_t browse = Doc()->modeWord;
    struct Case {
        const char *name;
        bool stepDriven;
        int focusOrder; // -1: no focus
        std::vector<std::string> adaOrders;
        bool kept; // a clicked row is kept afterwards
    } cases[] = {
        // The focus row (order 10) goes, the clicked row stays kept.
        {"not step-driven", false, 0, {"11"}, true},
        // The clicked row goes although the focus is on no row.
        {"step-driven", true, -1, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Doc()->modeWord = uint16_t(c.stepDriven ? browse | kModeNoMacroRecording : browse);
        if (c.focusOrder >= 0) {
            ASSERT_NO_FATAL_FAILURE(FocusOnOrder(c.focusOrder));
        }
        g_answers = {IDYES};
        Command(IDM_DELETE_RECORD);
        Doc()->modeWord = browse;
        NoFocus();
        EXPECT_EQ(Shown(), "Ada");
        EXPECT_EQ(OrdersOf(1), c.adaOrders);
        EXPECT_EQ(OrdersOf(2), (std::vector<std::string>{"20"}));
        EXPECT_EQ(Found().size(), size_t(kCustomerCount));
        EXPECT_EQ(ClickedRowRecord(nullptr) != nullptr, c.kept);
        EXPECT_EQ(AppState().masterRecord, ClickedRowRecord(nullptr));
    }

    // Leaving the record forgets a kept row.
    row = CopyOfRecord(static_cast<AJoinRecord *>(Doc()->editState.record));
    ASSERT_TRUE(ReadNextRecordForObject(row, 1)); // Bob
    ASSERT_TRUE(ReadFirstRecordForObject(row, kOrders));
    KeepClickedRowRecord(row, panel_);
    FreeIfSet(row);
    ASSERT_NE(ClickedRowRecord(nullptr), nullptr);
    ASSERT_EQ(LeaveCurrentRecord(), 1);
    EXPECT_EQ(ClickedRowRecord(nullptr), nullptr);
    EXPECT_EQ(AppState().masterRecord, nullptr);
}

} // namespace

namespace {

// A total of the orders' Ids in the foot band of the customers' repeating
// panel of orders shows the sum of the shown customer's orders (the band
// drawn with the master record, not a group's work record): Ada's 10 + 11,
// then Bob's 20 after Next Record.
TEST_F(OrdersPanelTest, ATotalInThePanelsFootBandSumsTheShownCustomersOrders) {
    PanelContainer *root = static_cast<PanelContainer *>(View()->rootContainer);
    ASSERT_TRUE(root);
    const AreaRef body{kAreaContainerBody, root};
    SetAreaOriginFromRef(body);
    const RECT area = GetAreaRect(body);
    constexpr int32_t kRow = 600, kRows = 3, kFoot = 600;
    // Over the right of the body, where the window shows it.
    panel_->layout = kLayoutRepeatingPanel | kLayoutRepeating | kRows;
    panel_->rect = RECT{area.left + 6000, area.top, area.left + 30000, area.top + kRows * kRow + kFoot};
    const FieldID total = FindOrMakeSummaryField(Doc()->join, IDM_SUMMARY_TOTAL, orderId_, 0);
    ASSERT_NE(total, 0u);
    PanelEntry band{};
    band.flags = kPanelBottom | kPanelTrailing;
    band.size = kFoot;
    band.styleRef = -1;
    AreaRef foot{0, panel_};
    ASSERT_TRUE(InsertContainerPanel(&foot, &band));
    RecomputeViewLayout(View());
    SetAreaOriginFromRef(foot);
    const RECT footRect = GetAreaRect(foot);
    DesignObject templ{};
    SetObjectKindProc(ObjField, &templ);
    templ.area = foot;
    FieldBoxCreateSpec spec;
    spec.field = total;
    spec.rect = RECT{footRect.left, footRect.top, footRect.left + 20000, footRect.top + 400};
    ASSERT_TRUE(SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)));
    ASSERT_NE(AddDesignObject(templ, 0, foot), 0);
    auto painted = [this] {
        testkit::DcJournal journal;
        InvalidateRect(view_, nullptr, TRUE);
        UpdateWindow(view_);
        return journal.Texts();
    };
    auto count = [](const std::vector<std::string> &texts, const char *text) {
        return std::count(texts.begin(), texts.end(), std::string(text));
    };
    const std::vector<std::string> ada = painted();
    EXPECT_GE(count(ada, "21"), 1) << testing::PrintToString(ada);
    EXPECT_EQ(count(ada, "20"), 0) << testing::PrintToString(ada);
    Command(IDM_NEXT_RECORD);
    ASSERT_EQ(Shown(), "Bob");
    const std::vector<std::string> bob = painted();
    // Bob's order shows its Id 20 in the form too: the total is another.
    EXPECT_GE(count(bob, "20"), 2) << testing::PrintToString(bob);
    EXPECT_EQ(count(bob, "21"), 0) << testing::PrintToString(bob);
}

} // namespace
