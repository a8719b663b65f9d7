// Commands from their places in the running program: a worksheet's
// Preview, drill-down, find operators, format painter and crosstab totals,
// and the form's commands that belong to other modes, each through the main
// frame's command as its menu entry or key sends it.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/design_track.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/view_formats.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_view_ids.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/winhooks.h"
#include "kestrane/winmgr/tests/sales_copy.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "zvsqry01/xapi.h"

using namespace winmgr_test;

namespace {

const char *const kPlaceNames[] = {"Ada", "Bob", "Cy"};
constexpr uint16_t kPlacesWorksheet = 0x0800;

class CommandPlacesTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        RegisterGridDataRecords();
        dir_ = testkit::TempDir();
        const std::string path = MakeOpenSalesCopy(dir_, "p.ksr");
        ASSERT_FALSE(path.empty());
        frame_ = OpenDocumentFile(path.c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
        TableHandle *t = JoinGetTable(Doc()->join, 1)->handle;
        ASSERT_TRUE(t);
        for (int i = 0; i < 3; ++i) {
            std::vector<uint8_t> buf(t->recordSize);
            DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
            const double id = i + 1;
            DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, &id);
            DataBuffSetValue(&t->fields[1], buf.data(), t->recordSize, kPlaceNames[i]);
            ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        }
        Command(IDM_SHOW_ALL_RECORDS);
        auto *v = static_cast<ViewData *>(GlobalLock(Doc()->currentView));
        ASSERT_TRUE(v);
        form_ = v->name;
        GlobalUnlock(Doc()->currentView);
    }
    DocumentData *Doc() {
        ActivateDocumentWindow(view_);
        return ::Doc();
    }
    mmViewWin *Grid() {
        Doc();
        return CurrentGridView();
    }
    void Command(UINT id, LPARAM lParam = 0) {
        SendMessageA(AppState().mainFrame, WM_COMMAND, id, lParam);
        testkit::PumpUntilIdle();
    }
    void ShowWorksheet() {
        Doc();
        const HGLOBAL sheet = CreateViewInWindow(view_, "Sheet", kPlacesWorksheet, 0, nullptr);
        ASSERT_TRUE(sheet);
        testkit::PumpUntilIdle();
        Doc();
        ASSERT_EQ(SwitchToView(0, sheet, 1), 1);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Grid() && Grid()->HasParts());
    }
    std::string CurrentViewName() {
        auto *v = static_cast<ViewData *>(GlobalLock(Doc()->currentView));
        std::string name = v ? v->name : "";
        GlobalUnlock(Doc()->currentView);
        return name;
    }
    HGLOBAL NameBlock(const std::string &name) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, name.size() + 1);
        std::memcpy(GlobalLock(block), name.c_str(), name.size() + 1);
        GlobalUnlock(block);
        return block;
    }

    std::string dir_, form_;
    HWND frame_ = HWND(), view_ = HWND();
};

// A form in browse: the worksheet's commands are grey there, its own are
// not; Find by Selected Values waits for a worksheet.
TEST_F(CommandPlacesTest, AFormInBrowseOffersItsCommandsAndGreysTheWorksheets) {
    for (UINT id :
         {UINT(IDM_REVERT_RECORD), UINT(IDM_FIND_REPLACE), UINT(IDM_TOGGLE_ACTION_BAR), UINT(IDM_DELETE_VIEW)})
        EXPECT_TRUE(IsCommandEnabled(id)) << id;
    for (UINT id :
         {UINT(IDM_PREVIEW_MODE), UINT(IDM_FIND_SELECTED_VALUES), UINT(IDM_OPEN_RECORD_FORM),
          UINT(IDM_CROSSTAB_ROW_TOTALS), UINT(IDM_FIND_OP_EQUAL), UINT(IDM_STYLE_DIALOG), UINT(IDM_SPELL_CHECK)})
        EXPECT_FALSE(IsCommandEnabled(id)) << id;
    // View > Action Bar hides the bar and brings it back (checked while
    // shown).
    const bool shown = IsCommandChecked(IDM_TOGGLE_ACTION_BAR);
    Command(IDM_TOGGLE_ACTION_BAR);
    EXPECT_NE(IsCommandChecked(IDM_TOGGLE_ACTION_BAR) != 0, shown);
    Command(IDM_TOGGLE_ACTION_BAR);
    EXPECT_EQ(IsCommandChecked(IDM_TOGGLE_ACTION_BAR) != 0, shown);
    // The start-up bar's Browse and Design are the modes' commands.
    EXPECT_EQ(IsCommandEnabled(IDM_VIEW_DESIGN), IsCommandEnabled(IDM_DESIGN_MODE));
    Command(IDM_VIEW_DESIGN);
    EXPECT_TRUE(Doc()->modeWord & kModeDesign);
    Command(IDM_VIEW_BROWSE);
    EXPECT_FALSE(Doc()->modeWord & kModeDesign);
}

// View > Preview (Ctrl+U) shows a worksheet's pages and is checked while
// they show; Browse brings the grid back.
TEST_F(CommandPlacesTest, PreviewLatchesAndShowsTheWorksheetsPages) {
    ASSERT_NO_FATAL_FAILURE(ShowWorksheet());
    ASSERT_TRUE(IsCommandEnabled(IDM_PREVIEW_MODE));
    EXPECT_FALSE(IsCommandChecked(IDM_PREVIEW_MODE));
    Command(IDM_PREVIEW_MODE);
    EXPECT_TRUE(Doc()->modeWord & kModePreview);
    EXPECT_TRUE(IsCommandChecked(IDM_PREVIEW_MODE));
    ASSERT_TRUE(Grid());
    EXPECT_TRUE(Grid()->printLayout);
    Command(IDM_BROWSE_MODE);
    EXPECT_FALSE(Doc()->modeWord & kModePreview);
    EXPECT_FALSE(IsCommandChecked(IDM_PREVIEW_MODE));
}

// A double click on a row sends 2014 with the form's name: the form shows.
// Refused, the command still frees the name it carries (the leak check of
// the test run would see it otherwise).
TEST_F(CommandPlacesTest, TheDrillDownOpensTheRecordsFormAndARefusedOneFreesItsName) {
    ASSERT_NO_FATAL_FAILURE(ShowWorksheet());
    EXPECT_EQ(CurrentViewName(), "Sheet");
    const CommandEntry kept = *FindCommand(IDM_OPEN_RECORD_FORM);
    UnregisterCommand(IDM_OPEN_RECORD_FORM);
    SendMessageA(view_, WM_COMMAND, IDM_OPEN_RECORD_FORM, LPARAM(NameBlock(form_).Value()));
    testkit::PumpUntilIdle();
    EXPECT_EQ(CurrentViewName(), "Sheet");
    RegisterCommand(IDM_OPEN_RECORD_FORM, kept);
    ASSERT_TRUE(IsCommandEnabled(IDM_OPEN_RECORD_FORM));
    SendMessageA(view_, WM_COMMAND, IDM_OPEN_RECORD_FORM, LPARAM(NameBlock(form_).Value()));
    testkit::PumpUntilIdle();
    EXPECT_EQ(CurrentViewName(), form_);
}

// Find > Operators put their text into the request's current cell.
TEST_F(CommandPlacesTest, AFindOperatorGoesIntoTheRequestsCell) {
    ASSERT_NO_FATAL_FAILURE(ShowWorksheet());
    EXPECT_FALSE(IsCommandEnabled(IDM_FIND_OP_GREATER_EQUAL));
    Command(IDM_FIND);
    ASSERT_TRUE(Doc()->modeWord & kModeFind);
    SendMessageA(view_, WM_KEYDOWN, VK_RIGHT, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(IsCommandEnabled(IDM_FIND_OP_GREATER_EQUAL));
    Command(IDM_FIND_OP_GREATER_EQUAL);
    ASSERT_TRUE(Grid()->cellEditor && Grid()->cellEditor->Window());
    char text[32] = "";
    GetWindowTextA(Grid()->cellEditor->Window(), text, sizeof text);
    EXPECT_STREQ(text, ">=");
    // The named-find dialog's end of the find reaches the grid too.
    EXPECT_TRUE(IsCommandEnabled(IDM_LEAVE_VIEW_FIND));
}

// Arrange's Styles and Drop Cell Formats are a worksheet's format painter:
// the selection's formats are held, then let go.
TEST_F(CommandPlacesTest, TheWorksheetsFormatPainterHoldsAndDropsTheFormats) {
    ASSERT_NO_FATAL_FAILURE(ShowWorksheet());
    ASSERT_TRUE(IsCommandEnabled(IDM_STYLE_DIALOG));
    EXPECT_FALSE(HeldSelectionFormats(Doc()));
    Command(IDM_STYLE_DIALOG);
    EXPECT_TRUE(HeldSelectionFormats(Doc()));
    ASSERT_TRUE(IsCommandEnabled(IDM_END_FIELD_DRAG));
    Command(IDM_END_FIELD_DRAG);
    EXPECT_FALSE(HeldSelectionFormats(Doc()));
    // The context menu's Copy works in a worksheet as the Edit menu's does.
    EXPECT_EQ(IsCommandEnabled(IDM_COPY), IsCommandEnabled(IDM_EDIT_COPY));
    EXPECT_TRUE(IsCommandEnabled(IDM_COPY));
}

// Records > Crosstab: a plain worksheet's formula column is not a
// crosstab's; there Add Column Totals adds the totals and the formula
// column's command is not answered as done.
TEST_F(CommandPlacesTest, ACrosstabTakesItsTotalsAndRefusesTheFormulaColumn) {
    ASSERT_NO_FATAL_FAILURE(ShowWorksheet());
    EXPECT_TRUE(IsCommandEnabled(IDM_ADD_FORMULA_COLUMN));
    EXPECT_FALSE(IsCommandEnabled(IDM_CROSSTAB_ROW_TOTALS));
    mmViewWin *grid = Grid();
    VListAxis names(std::vector<FieldID>{JoinFindFieldByName(Doc()->join, "Name", 1)});
    ASSERT_EQ(ConvertToCrosstab(grid, nullptr, nullptr, &names), 1);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Grid()->IsSelectionInComposite());
    EXPECT_FALSE(IsCommandEnabled(IDM_ADD_FORMULA_COLUMN));
    EXPECT_TRUE(IsCommandEnabled(IDM_CROSSTAB_COLUMN_TOTALS));
    EXPECT_TRUE(IsCommandEnabled(IDM_CROSSTAB_ROW_TOTALS));
    EXPECT_EQ(Grid()->HandleCommand(view_, IDM_ADD_FORMULA_COLUMN, 0, 0), 0);
    EXPECT_EQ(Grid()->HandleCommand(view_, IDM_CROSSTAB_COLUMN_TOTALS, 0, 0), 1);
}

} // namespace

namespace {

// Design: View > Header and Footer opens the top strip; the tools' keys
// (Ctrl+Shift+8: the check box) latch their tool; the tab order's Revert
// and Leave wait for the order to be shown.
TEST_F(CommandPlacesTest, DesignsStripsAndToolKeysRunFromTheirPlaces) {
    Command(IDM_DESIGN_MODE);
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    for (UINT id : {UINT(IDM_TOP_STRIP), UINT(IDM_BOTTOM_STRIP), UINT(IDM_FIRST_PAGE_STRIPS), UINT(IDM_TOOL_CHECK_BOX),
                    UINT(IDM_TOOL_RADIO_BUTTONS), UINT(IDM_TOOL_PICTURE_FIELD), UINT(IDM_TOOL_KEY_FIRST + 7),
                    UINT(IDM_TEXT_BOUNDARIES), UINT(IDM_ZOOM_AGAIN), UINT(IDM_FIND_REPLACE)})
        EXPECT_TRUE(IsCommandEnabled(id)) << id;
    EXPECT_FALSE(IsCommandEnabled(IDM_REVERT_RECORD));
    Command(IDM_TOOL_KEY_FIRST + 7);
    EXPECT_EQ(DesignTracking().tool, IDM_TOOL_CHECK_BOX);
    Doc();
    const RECT before = View()->areaRect[0];
    ASSERT_EQ(before.top, before.bottom) << "the sample's top strip starts closed";
    Command(IDM_TOP_STRIP);
    Doc();
    EXPECT_GT(View()->areaRect[0].bottom, View()->areaRect[0].top) << "the top strip opens";
    Command(IDM_TOP_STRIP);
    Doc();
    EXPECT_EQ(View()->areaRect[0].bottom, View()->areaRect[0].top) << "and closes again";
}

} // namespace

namespace {

int g_contextMenus = 0;

// A right click in design opens the view's context menu wherever it lands:
// on the layout's background as on an object.
TEST_F(CommandPlacesTest, ARightClickInDesignOpensTheContextMenuOnTheBackground) {
    Command(IDM_DESIGN_MODE);
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    void (*kept)() = WindowHooks().showViewContextMenu;
    WindowHooks().showViewContextMenu = [] { ++g_contextMenus; };
    RECT client{};
    GetClientRect(view_, &client);
    const LPARAM at = MAKELPARAM(client.right - 30, client.bottom / 2);
    SendMessageA(view_, WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageA(view_, WM_RBUTTONUP, 0, at);
    testkit::PumpUntilIdle();
    WindowHooks().showViewContextMenu = kept;
    EXPECT_EQ(g_contextMenus, 1);
}

} // namespace
