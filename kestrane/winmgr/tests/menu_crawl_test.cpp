// The menus walked in the running program: in a form's browse and find
// modes, in design, in a worksheet, its preview and a crosstab every entry
// of the program's bar and of the view's context menu has a label, and
// every enabled one is chosen in turn (dialogs it opens are cancelled);
// none may report that it is not available or that a menu is missing,
// leave a dialog open, or close the document. The number of entries chosen
// is printed per mode. Each mode starts from a fresh copy of the document.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kestrane/chrome/menu_bar.h"
#include "kestrane/chrome/menu_items.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_view_ids.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/sales_copy.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

using namespace winmgr_test;

namespace {

// Entries the walk does not choose, and why.
const std::map<UINT, const char *> kNotChosen = {
    {IDM_FILE_EXIT, "ends the program"},
    {IDM_FILE_CLOSE, "closes the document being walked"},
    {IDM_FILE_NEW, "opens another document window"},
    {IDM_FILE_NEW_FROM_TEMPLATE, "opens another document window"},
    {IDM_FILE_NEW_DATABASE, "opens another document window"},
    {IDM_FILE_NEW_DOCUMENT, "opens another document window"},
    {IDM_FILE_OPEN, "opens another document window"},
    {IDM_QUERY_ASSISTANT, "opens another document window"},
    {IDM_NEW_WORKSHEET, "makes and shows another view"},
    {IDM_DUPLICATE_VIEW, "makes and shows another view"},
    {IDM_DELETE_VIEW, "deletes the view being walked"},
    {IDM_NEXT_VIEW, "shows another view"},
    {IDM_PREVIOUS_VIEW, "shows another view"},
    {IDM_FIELD_LIST, "its floating window would take the keys meant for the dialogs after it"},
    {IDM_PALETTE, "its floating window would take the keys meant for the dialogs after it"},
    {IDM_PALETTE_OBJECT_PAGE, "its floating window would take the keys meant for the dialogs after it"},
    {IDM_PALETTE_COMMON_PAGE, "its floating window would take the keys meant for the dialogs after it"},
    {IDM_PALETTE_DESIGN_PAGE, "its floating window would take the keys meant for the dialogs after it"},
    {IDM_WINDOW_CASCADE, "arranges the windows only"},
    {IDM_WINDOW_TILE, "arranges the windows only"},
    {IDM_WINDOW_ARRANGE, "arranges the windows only"},
};

void CollectEntries(const AMenuList &list, std::vector<AMenuItem *> *out) {
    for (size_t i = 0; i < list.GetCount(); ++i) {
        AMenuItem *item = list.FindIndex(i);
        if (auto *sub = dynamic_cast<ASubMenu *>(item); sub && sub->subList)
            CollectEntries(*sub->subList, out);
        else
            out->push_back(item);
    }
}

class MenuCrawlTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        RegisterGridDataRecords();
        dir_ = testkit::TempDir();
    }
    void OpenFresh(const char *name) {
        const std::string path = MakeOpenSalesCopy(dir_, name);
        ASSERT_FALSE(path.empty());
        frame_ = OpenDocumentFile(path.c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
    }
    uint16_t Mode() {
        ActivateDocumentWindow(view_);
        return Doc() ? Doc()->modeWord : 0;
    }
    // The mode is put back after an entry changed it.
    void Restore(uint16_t mode) {
        if ((Mode() & kModeFind) && !(mode & kModeFind))
            SendMessageA(view_, WM_CHAR, VK_ESCAPE, 0);
        if ((Mode() & kModePreview) && !(mode & kModePreview))
            SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_BROWSE_MODE, 0);
        if ((mode & kModeDesign) && !(Mode() & kModeDesign))
            SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_DESIGN_MODE, 0);
        if (!(mode & kModeDesign) && (Mode() & kModeDesign))
            SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_BROWSE_MODE, 0);
        testkit::PumpUntilIdle();
        if ((mode & kModeFind) && !(Mode() & kModeFind))
            SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FIND, 0);
        if ((mode & kModePreview) && !(Mode() & kModePreview))
            SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_PREVIEW_MODE, 0);
        testkit::PumpUntilIdle();
    }
    // Every entry of the bar: its label; the enabled ones chosen. The
    // number of entries chosen.
    int Walk(const char *modeName) {
        // The bar, then the context menu of the view as it stands.
        AMenuList bar, context;
        EXPECT_TRUE(bar.LoadMenu(IDR_MENU_DEFAULT));
        EXPECT_TRUE(context.LoadMenu(ContextMenuIdForView())) << modeName;
        std::vector<AMenuItem *> entries;
        CollectEntries(bar, &entries);
        CollectEntries(context, &entries);
        const uint16_t mode = Mode();
        int chosen = 0;
        for (AMenuItem *item : entries) {
            const int32_t id = item->GetCommandId();
            if (id == IDM_SEPARATOR || id == 0)
                continue;
            EXPECT_FALSE(item->name.empty()) << modeName << ": entry " << id;
            if (kNotChosen.count(UINT(id)) || !IsCommandEnabled(UINT(id)))
                continue;
            Boxes().clear();
            // Whatever dialog the entry opens is cancelled (nested ones too).
            for (int i = 0; i < 4; ++i)
                testkit::Respond("cancel", [] { testkit::KeyPress(VK_ESCAPE); });
            SendMessageA(AppState().mainFrame, WM_COMMAND, WPARAM(id), 0);
            testkit::PumpUntilIdle();
            testkit::ClearResponses();
            ++chosen;
            for (const std::string &box : Boxes()) {
                EXPECT_EQ(box.find("not available"), std::string::npos) << modeName << ": " << id << ": " << box;
                EXPECT_EQ(box.find("could not read a part"), std::string::npos)
                    << modeName << ": " << id << ": " << box;
            }
            EXPECT_TRUE(IsWindow(frame_)) << modeName << ": " << id << " closed the document";
            if (!IsWindow(frame_))
                break;
            Restore(mode);
        }
        std::printf("menu walk: %s: %d entries chosen of %zu\n", modeName, chosen, entries.size());
        return chosen;
    }

    std::string dir_;
    HWND frame_ = HWND(), view_ = HWND();
};

TEST_F(MenuCrawlTest, EveryEntryOfTheBarRunsInEveryMode) {
    ASSERT_NO_FATAL_FAILURE(OpenFresh("browse.ksr"));
    EXPECT_GT(Walk("browse"), 10);
    ASSERT_NO_FATAL_FAILURE(OpenFresh("design.ksr"));
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_DESIGN_MODE, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Mode() & kModeDesign);
    EXPECT_GT(Walk("design"), 20);
    ASSERT_NO_FATAL_FAILURE(OpenFresh("sheet.ksr"));
    ActivateDocumentWindow(view_);
    const HGLOBAL sheet = CreateViewInWindow(view_, "Sheet", 0x0800, 0, nullptr);
    ASSERT_TRUE(sheet);
    testkit::PumpUntilIdle();
    ActivateDocumentWindow(view_);
    ASSERT_EQ(SwitchToView(0, sheet, 1), 1);
    testkit::PumpUntilIdle();
    EXPECT_GT(Walk("worksheet"), 10);
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_PREVIEW_MODE, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Mode() & kModePreview);
    EXPECT_GT(Walk("preview"), 5);
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_BROWSE_MODE, 0);
    testkit::PumpUntilIdle();
    ActivateDocumentWindow(view_);
    mmViewWin *grid = CurrentGridView();
    ASSERT_TRUE(grid && grid->HasParts());
    VListAxis names(std::vector<FieldID>{JoinFindFieldByName(Doc()->join, "Name", 1)});
    ASSERT_EQ(ConvertToCrosstab(grid, nullptr, nullptr, &names), 1);
    testkit::PumpUntilIdle();
    EXPECT_GT(Walk("crosstab"), 5);
    ASSERT_NO_FATAL_FAILURE(OpenFresh("find.ksr"));
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FIND, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Mode() & kModeFind);
    EXPECT_GT(Walk("find"), 3);
}

} // namespace
