// The record commands of a form view that change the table, through the
// main frame as the menus send them: Enter on a new record stays on it,
// Duplicate Record, Delete Record and Delete Found Records (each asked
// first, No changing nothing), and their states in the menus.
#include <bit>
#include <string>
#include <vector>

#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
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

} // namespace
