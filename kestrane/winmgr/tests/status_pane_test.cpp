// The status panes over a running program: the record shown and the found
// count follow the record moves; the title leaves them to the panes.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/chrome/status_bar.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/shell/intl.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/kernel/module.h"
#include "platform/testkit/dc_journal.h"

using namespace winmgr_test;

namespace {

typedef const char *(*PaneTextFn)(uintptr_t, int32_t);

// Browse layout order: zoom, mode, previous, record, next, previous page,
// page, next page, counts, view.
constexpr int kModeIndex = 1;
constexpr int kRecordIndex = 3;
constexpr int kCountsIndex = 8;

class StatusPaneTest : public RecordViewTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvsbo61.so"));
        AllowStatusBarAgain();
        RecordViewTest::SetUp();
    }
    // A pane's text once the status bar's idle request is served (the test
    // loop runs no idle time of its own).
    std::string Pane(int index) {
        if (auto serve = IdleHooks().serve[std::countr_zero(uint32_t(kIdleStatusBar))])
            serve();
        HMODULE module = GetModuleHandleA("ZVSBO61.DLL");
        auto text = reinterpret_cast<PaneTextFn>(GetProcAddress(module, "StatusBarTestPaneText"));
        const char *shown = text ? text(StatusBarHandle(), index) : nullptr;
        return shown ? shown : "<none>";
    }
    std::string Title() {
        Pane(0);
        char text[256] = "";
        GetWindowTextA(frame_, text, sizeof text);
        return text;
    }
};

TEST_F(StatusPaneTest, RecordAndCountFollowTheMoves) {
    ASSERT_NE(StatusBarHandle(), 0u);
    Command(IDM_NEXT_RECORD);
    Command(IDM_NEXT_RECORD);
    EXPECT_EQ(Pane(kRecordIndex), "3");
    EXPECT_EQ(Pane(kModeIndex), "Browse");
    EXPECT_NE(Pane(kCountsIndex).find('5'), std::string::npos) << Pane(kCountsIndex);
    Command(IDM_PREVIOUS_RECORD);
    EXPECT_EQ(Pane(kRecordIndex), "2");
}

// A record with changes not yet written says so after the mode; writing
// them ends it.
TEST_F(StatusPaneTest, ModePaneSaysTheRecordIsChanged) {
    ASSERT_NE(StatusBarHandle(), 0u);
    EXPECT_EQ(Pane(kModeIndex), "Browse");
    Edit("Fay");
    EXPECT_EQ(Pane(kModeIndex), "Browse - Changed");
    Command(IDM_ENTER_RECORD);
    EXPECT_EQ(Pane(kModeIndex), "Browse");
}

// In design the size pane shows the selected object's size, in
// hundredths of an inch.
TEST_F(StatusPaneTest, DesignSelectionShowsItsSize) {
    ASSERT_NE(StatusBarHandle(), 0u);
    Command(IDM_DESIGN_MODE);
    View()->measureFlags = uint16_t((View()->measureFlags & ~kMeasureUnitMask) | kMeasureUnitInches);
    uint16_t selected = 0;
    for (uint16_t i = 1; i < 64 && !selected; ++i)
        if (SelectDesignObject(i, 0) == 1)
            selected = i;
    ASSERT_NE(selected, 0);
    RECT bounds;
    ASSERT_EQ(GetSelectionBounds(&bounds, nullptr, 0, nullptr), 1);
    // Each side is taken to hundredths before the two are subtracted.
    const int32_t width = bounds.right * 5 / 1152 - bounds.left * 5 / 1152;
    const int32_t height = bounds.bottom * 5 / 1152 - bounds.top * 5 / 1152;
    ASSERT_GT(width, 0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "W %d%c%02d  H %d%c%02d", width / 100, IntlDecimalSeparator(), width % 100,
                  height / 100, IntlDecimalSeparator(), height % 100);
    // Design layout: zoom, mode, view, size, context.
    EXPECT_EQ(Pane(3), expected);
    EXPECT_EQ(Pane(4), expected);
}

// With the bar showing the mode and the record, the title names the
// document and the view, and keeps what no pane says: a new record.
TEST_F(StatusPaneTest, TitleLeavesTheModeAndRecordToThePanes) {
    ASSERT_NE(StatusBarHandle(), 0u);
    Command(IDM_NEXT_RECORD);
    EXPECT_EQ(Pane(kRecordIndex), "2");
    const std::string title = Title();
    EXPECT_EQ(title.find("Browse"), std::string::npos) << title;
    EXPECT_EQ(title.find("Record"), std::string::npos) << title;
    EXPECT_NE(title.find("Form"), std::string::npos) << title;
    Command(IDM_NEW_RECORD);
    EXPECT_NE(Title().find("New record"), std::string::npos) << Title();
    EXPECT_EQ(Title().find("Browse"), std::string::npos) << Title();
}

// A document without records says so: none found, no record number, and
// its form's boxes stay empty (never the field's name as a value); a new
// document, whose table names no file yet, finds none, not an unknown
// count.
TEST_F(StatusPaneTest, ADocumentWithoutRecordsFindsNoneAndShowsNoValue) {
    ASSERT_NE(StatusBarHandle(), 0u);
    HWND empty = OpenDocumentFile((dir_ + "/Orders.dbf").c_str());
    ASSERT_TRUE(empty);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Pane(kCountsIndex), "Found 0 of 0");
    EXPECT_EQ(Pane(kRecordIndex), " ");
    HWND view = GetDlgItem(empty, kViewWindowId);
    ASSERT_TRUE(view);
    const AJoin *join = static_cast<const AJoin *>(AppState().currentJoin);
    ASSERT_TRUE(join);
    char name[64] = "";
    ASSERT_GT(JoinFieldDisplayName(const_cast<AJoin *>(join), MakeFieldID(1, 1), name, sizeof name, 0), 0);
    std::vector<std::string> texts;
    {
        testkit::DcJournal journal;
        InvalidateRect(view, nullptr, TRUE);
        UpdateWindow(view);
        texts = journal.Texts();
    }
    // The label says the name once; the value says nothing.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(name)), 1) << ::testing::PrintToString(texts);
    Command(IDM_FILE_NEW);
    EXPECT_EQ(Pane(kCountsIndex), "Found 0");
    EXPECT_EQ(Pane(kRecordIndex), " ");
}

} // namespace
