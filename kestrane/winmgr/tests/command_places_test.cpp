// Commands from their places in the running program: a worksheet's
// Preview, drill-down, find operators, format painter and crosstab totals,
// and the form's commands that belong to other modes, each through the main
// frame's command as its menu entry or key sends it.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/button_bar.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/chrome/menu_bar.h"
#include "kestrane/formview/design_track.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/taborder.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/dialogs/check_radio_dialog.h"
#include "kestrane/dialogs/textscan_dialog.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/axes.h"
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
#include "kestrane/winmgr/tests/record_fixture.h"
#include "kestrane/winmgr/tests/sales_copy.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/profile.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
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
        // Texts are edited by the text control library.
        ASSERT_TRUE(testkit::CopyFromBuild(TextControlLibraryFile()));
        ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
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
// not (Print Preview shows a form's pages too); Find by Selected Values waits
// for a worksheet.
TEST_F(CommandPlacesTest, AFormInBrowseOffersItsCommandsAndGreysTheWorksheets) {
    for (UINT id : {UINT(IDM_REVERT_RECORD), UINT(IDM_FIND_REPLACE), UINT(IDM_TOGGLE_ACTION_BAR), UINT(IDM_DELETE_VIEW),
                    UINT(IDM_SPELL_CHECK), UINT(IDM_PREVIEW_MODE)})
        EXPECT_TRUE(IsCommandEnabled(id)) << id;
    for (UINT id : {UINT(IDM_FIND_SELECTED_VALUES), UINT(IDM_OPEN_RECORD_FORM), UINT(IDM_CROSSTAB_ROW_TOTALS),
                    UINT(IDM_FIND_OP_EQUAL), UINT(IDM_STYLE_DIALOG)})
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

// File > Print Preview of a zoomed form shows its pages at the preview's
// zoom; leaving them (Print Preview again, or Browse) shows the records at
// the zoom they had. A report offers Print Preview as well.
TEST_F(CommandPlacesTest, PrintPreviewGivesBackTheZoomAndServesReports) {
    for (UINT leave : {UINT(IDM_TOGGLE_PREVIEW), UINT(IDM_BROWSE_MODE)}) {
        Command(IDM_ZOOM_IN);
        const int32_t zoomed = Doc()->zoomDivisor;
        ASSERT_NE(zoomed, kZoomHundredPercent);
        ASSERT_TRUE(IsCommandEnabled(IDM_TOGGLE_PREVIEW));
        Command(IDM_TOGGLE_PREVIEW);
        EXPECT_TRUE(Doc()->modeWord & kModePreview);
        EXPECT_EQ(Doc()->zoomDivisor, kPreviewZoom);
        Command(leave);
        EXPECT_FALSE(Doc()->modeWord & kModePreview) << leave;
        EXPECT_EQ(Doc()->zoomDivisor, zoomed) << leave;
        Command(IDM_ZOOM_HUNDRED);
        EXPECT_EQ(Doc()->zoomDivisor, kZoomHundredPercent);
    }
    Doc();
    const HGLOBAL report = CreateViewInWindow(view_, "Report", kViewKindReport, 0, nullptr);
    ASSERT_TRUE(report);
    testkit::PumpUntilIdle();
    Doc();
    ASSERT_EQ(SwitchToView(0, report, 1), 1);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(IsCommandEnabled(IDM_TOGGLE_PREVIEW));
    Command(IDM_TOGGLE_PREVIEW);
    EXPECT_TRUE(Doc()->modeWord & kModePreview);
    Command(IDM_TOGGLE_PREVIEW);
    EXPECT_FALSE(Doc()->modeWord & kModePreview);
    EXPECT_EQ(Doc()->zoomDivisor, kZoomHundredPercent);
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

namespace {

std::vector<uint16_t> g_contextModels;
int g_paletteAsked = 0;

// Right clicks in design, each on its target, and the model the menu that
// opens is built from: a text, the background, a text edited in place, a
// form's repeating panel; in a report the top strip and an object in a
// repeating panel.
class ContextModelRoutesTest : public CommandPlacesTest {
  protected:
    void SetUp() override {
        CommandPlacesTest::SetUp();
        if (HasFatalFailure())
            return;
        kept_ = WindowHooks().showViewContextMenu;
        WindowHooks().showViewContextMenu = [] { g_contextModels.push_back(ContextMenuIdForView()); };
        g_contextModels.clear();
    }
    void TearDown() override {
        WindowHooks().showViewContextMenu = kept_;
        CommandPlacesTest::TearDown();
    }
    // The client point of a document point of the area.
    LPARAM ClientPoint(const AreaRef &area, POINT p) {
        Doc();
        SetAreaOriginFromRef(area);
        RECT r = DocRectToDevice(RECT{p.x, p.y, p.x, p.y});
        LPtoDP(AppState().viewDC, reinterpret_cast<POINT *>(&r), 2);
        return MAKELPARAM(r.left, r.top);
    }
    LPARAM MiddleOf(uint16_t index) {
        Doc();
        DesignObject *o = ObjectAt(index);
        SetAreaOriginFromRef(o->area);
        RECT r = DocRectToDevice(GetObjectRect(o));
        LPtoDP(AppState().viewDC, reinterpret_cast<POINT *>(&r), 2);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The model of the menu a right click at the client point opens (0:
    // none opened).
    uint16_t RightClick(HWND window, LPARAM at) {
        g_contextModels.clear();
        SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, at);
        SendMessageA(window, WM_RBUTTONUP, 0, at);
        testkit::PumpUntilIdle();
        return g_contextModels.size() == 1 ? g_contextModels[0] : uint16_t(0);
    }
    // The first object of the page of a kind.
    uint16_t FirstOfKind(int kind) {
        Doc();
        ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
            if (DesignObject *o = ObjectAt(i); o && o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == kind)
                return i;
        return 0;
    }
    // A drag of the left button between two client points.
    void Drag(LPARAM from, LPARAM to) {
        SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, from);
        SendMessageA(view_, WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM((LOWORD(from) + LOWORD(to)) / 2, (HIWORD(from) + HIWORD(to)) / 2));
        SendMessageA(view_, WM_MOUSEMOVE, MK_LBUTTON, to);
        SendMessageA(view_, WM_LBUTTONUP, 0, to);
        testkit::PumpUntilIdle();
    }
    std::vector<uint16_t> OfKind(int kind) {
        Doc();
        std::vector<uint16_t> out;
        ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
            if (DesignObject *o = ObjectAt(i); o && o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == kind)
                out.push_back(i);
        return out;
    }
    // A repeating panel of the page's own table in the rectangle (document
    // units), the view laid out again.
    PanelContainer *AddRepeatingPanel(const RECT &rect) {
        Doc();
        auto *root = static_cast<PanelContainer *>(View()->rootContainer);
        PanelContainer *c = CreateContainerObject(root->tableNumber, kLayoutRepeatingPanel, root, &rect);
        RecomputeViewLayout(View());
        InvalidateRect(view_, nullptr, TRUE);
        testkit::PumpUntilIdle();
        return c;
    }

    void (*kept_)() = nullptr;
};

TEST_F(ContextModelRoutesTest, AFormsTextBackgroundEditedTextAndRepeatingPanel) {
    Command(IDM_DESIGN_MODE);
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    RECT client{};
    GetClientRect(view_, &client);
    EXPECT_EQ(RightClick(view_, MAKELPARAM(client.right - 30, client.bottom / 2)), IDR_CONTEXT_FORM);

    // Insert > Current Date without a text being edited places a text
    // with the date's marker: a right click on it opens the selection's
    // menu.
    ASSERT_TRUE(IsCommandEnabled(IDM_INSERT_DATE));
    Command(IDM_INSERT_DATE);
    const std::vector<uint16_t> texts = OfKind(ObjText);
    ASSERT_EQ(texts.size(), 1u);
    const uint16_t text = texts[0];
    EXPECT_EQ(RightClick(view_, MiddleOf(text)), IDR_CONTEXT_DESIGN_SELECTION);

    // The text tool pressed on it edits it in place; a right click in its
    // editor opens the edited object's menu, whose Current Date goes into
    // the text.
    Command(IDM_TOOL_TEXT);
    SendMessageA(view_, WM_LBUTTONDOWN, MK_LBUTTON, MiddleOf(text));
    const HWND editor = TextEditorOf(&Doc()->editState);
    ASSERT_TRUE(IsWindow(editor));
    SendMessageA(editor, WM_LBUTTONUP, 0, 0);
    testkit::PumpUntilIdle();
    ASSERT_EQ(Doc()->editState.editObjectIndex, text);
    ASSERT_TRUE(IsWindow(editor));
    const int typed = GetWindowTextLengthA(editor);
    EXPECT_EQ(RightClick(editor, MAKELPARAM(2, 2)), IDR_CONTEXT_FORM_EDIT);
    ASSERT_TRUE(IsCommandEnabled(IDM_INSERT_DATE));
    Command(IDM_INSERT_DATE);
    EXPECT_GT(GetWindowTextLengthA(editor), typed) << "the date's marker is in the text";
    EndActiveObjectEdit();
    testkit::PumpUntilIdle();

    // The page's own body is the form's; a repeating panel has its own.
    Doc();
    auto *root = static_cast<PanelContainer *>(View()->rootContainer);
    const RECT body = root->rect;
    const RECT panel{body.left + 60, body.bottom - 1500, body.left + 2000, body.bottom - 60};
    PanelContainer *repeating = AddRepeatingPanel(panel);
    ASSERT_TRUE(repeating);
    EXPECT_EQ(RightClick(view_, ClientPoint({kAreaContainerBody, repeating}, {panel.left + 200, panel.top + 200})),
              IDR_CONTEXT_REPEATING_PANEL);

    // A double click on the area of a container without a frame of its own
    // asks the frame for the palette over it (the palette's module is not
    // loaded here: the command's arrival is counted).
    ASSERT_TRUE(IsCommandEnabled(IDM_CONTEXT_1504));
    const CommandEntry kept = *FindCommand(IDM_CONTEXT_1504);
    g_paletteAsked = 0;
    RegisterCommand(IDM_CONTEXT_1504, {[](UINT, LPARAM) { ++g_paletteAsked; }, nullptr, nullptr});
    SendMessageA(view_, WM_LBUTTONDBLCLK, MK_LBUTTON,
                 ClientPoint({kAreaContainerBody, repeating}, {panel.left + 200, panel.top + 200}));
    testkit::PumpUntilIdle();
    RegisterCommand(IDM_CONTEXT_1504, kept);
    EXPECT_EQ(g_paletteAsked, 1);
}

TEST_F(ContextModelRoutesTest, AReportsStripAndASelectionInItsRepeatingPanel) {
    Doc();
    const HGLOBAL report = CreateViewInWindow(view_, "Report", kViewKindReport, 0, nullptr);
    ASSERT_TRUE(report);
    testkit::PumpUntilIdle();
    Doc();
    ASSERT_EQ(SwitchToView(0, report, 1), 1);
    testkit::PumpUntilIdle();
    Command(IDM_DESIGN_MODE);
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    ASSERT_EQ(Doc()->currentView, report);
    // Add Panel (its grouping dialog confirmed) puts a panel below the
    // report's rows; a right click in it opens the area's menu.
    testkit::Respond("the panel's grouping", [] { testkit::PressButton(IDOK); });
    ASSERT_TRUE(IsCommandEnabled(IDM_ADD_PANEL));
    Command(IDM_ADD_PANEL);
    testkit::ClearResponses();
    Doc();
    const ViewAreaEntry *panelArea = nullptr;
    for (uint16_t i = 0; i < View()->areaCount; ++i)
        if (const ViewAreaEntry *e = ViewAreaAt(View(), i); e && (e->code & kPanelCodeBit))
            panelArea = e;
    ASSERT_TRUE(panelArea) << "a panel was added";
    const RECT band = panelArea->rect;
    const AreaRef bandRef{panelArea->code, panelArea->container};
    EXPECT_EQ(RightClick(view_, ClientPoint(bandRef, {(band.left + band.right) / 2, (band.top + band.bottom) / 2})),
              IDR_CONTEXT_REPORT_AREA);

    // A rectangle drawn in a repeating panel of the report.
    auto *root = static_cast<PanelContainer *>(View()->rootContainer);
    const RECT body = root->rect;
    const RECT panel{body.left + 60, body.top + 60, body.left + 3000, body.top + 1500};
    PanelContainer *repeating = AddRepeatingPanel(panel);
    ASSERT_TRUE(repeating);
    const AreaRef inside{kAreaContainerBody, repeating};
    Command(IDM_TOOL_RECTANGLE);
    Drag(ClientPoint(inside, {panel.left + 200, panel.top + 200}),
         ClientPoint(inside, {panel.left + 900, panel.top + 700}));
    const uint16_t drawn = FirstOfKind(ObjRect);
    ASSERT_NE(drawn, 0);
    ASSERT_EQ(ObjectAt(drawn)->area.container, repeating);
    EXPECT_EQ(RightClick(view_, MiddleOf(drawn)), IDR_CONTEXT_PANEL_SELECTION);
}

} // namespace

namespace {

int g_insertedInto = 0;

// Entries whose service another part supplies are grey while it is
// missing and run it once it is there; Export Picture is a form's records'
// and no longer opens design's value list.
TEST_F(CommandPlacesTest, SaveAsHtmlInsertObjectAndExportPictureWaitForTheirPlaces) {
    NeighbourServiceHooks &n = NeighbourServices();
    const NeighbourServiceHooks kept = n;
    n.writeViewHtmlPages = nullptr;
    n.insertOleObject = nullptr;
    EXPECT_FALSE(IsCommandEnabled(IDM_INSERT_OBJECT));
    n.insertOleObject = [](HWND view) {
        g_insertedInto = view == GetDlgItem(GetParent(view), kViewWindowId) ? 1 : -1;
        return 1;
    };
    // Objects are inserted on forms in design only.
    EXPECT_FALSE(IsCommandEnabled(IDM_INSERT_OBJECT));
    // Without a focus picture field there is no picture to export.
    EXPECT_FALSE(IsCommandEnabled(IDM_EXPORT_PICTURE_FILE));
    Command(IDM_DESIGN_MODE);
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    EXPECT_FALSE(IsCommandEnabled(IDM_EXPORT_PICTURE_FILE));
    EXPECT_TRUE(IsCommandEnabled(IDM_INSERT_OBJECT));
    Command(IDM_INSERT_OBJECT);
    EXPECT_EQ(g_insertedInto, 1);
    Command(IDM_BROWSE_MODE);

    ShowWorksheet();
    EXPECT_FALSE(IsCommandEnabled(IDM_SAVE_AS_HTML));
    n.writeViewHtmlPages = [](HWND, const char *) { return int32_t(1); };
    EXPECT_TRUE(IsCommandEnabled(IDM_SAVE_AS_HTML));
    n = kept;
}

} // namespace

namespace {

// Edit > Revert Record in a worksheet drops the row's changes not yet
// written, as Escape does there.
TEST_F(CommandPlacesTest, RevertRecordDropsAWorksheetRowsChanges) {
    ASSERT_NO_FATAL_FAILURE(ShowWorksheet());
    const FieldID name = JoinFindFieldByName(Doc()->join, "Name", 1);
    // The current row's record.
    auto shown = [&] {
        char text[64] = "";
        auto *row = static_cast<VRecordPos *>(Grid()->selection->anchor.second);
        GetFieldText(text, int32_t(sizeof text), name, 0, row ? row->record : nullptr);
        return std::string(text);
    };
    ASSERT_EQ(shown(), "Ada");
    SendMessageA(view_, WM_KEYDOWN, VK_RIGHT, 0); // the Name column
    testkit::PumpUntilIdle();
    SendMessageA(view_, WM_CHAR, 'Z', 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Grid()->cellEditor && Grid()->cellEditor->Window());
    const HWND editor = Grid()->cellEditor->Window();
    for (const char c : std::string("ed"))
        SendMessageA(editor, WM_CHAR, WPARAM(uint8_t(c)), 0);
    testkit::PumpUntilIdle();
    ASSERT_EQ(GetWindowTextLengthA(editor), 3);
    ASSERT_TRUE(IsCommandEnabled(IDM_REVERT_RECORD));
    Command(IDM_REVERT_RECORD);
    EXPECT_FALSE(Grid()->cellEditor && IsWindow(Grid()->cellEditor->Window()) &&
                 IsWindowVisible(Grid()->cellEditor->Window()))
        << "the cell's editor is gone with its text";
    EXPECT_EQ(shown(), "Ada");
    auto *row = static_cast<VRecordPos *>(Grid()->selection->anchor.second);
    EXPECT_FALSE(row && row->record && IsFieldChanged(row->record, name));
}

} // namespace

namespace {

FieldID g_groupField = 0;

// The check box tool's key (Ctrl+Shift+8) latches the tool; a drag over the
// form asks for the field and its values and draws a group of check boxes.
TEST_F(ContextModelRoutesTest, TheCheckBoxKeyDrawsAGroupOfCheckBoxes) {
    Command(IDM_DESIGN_MODE);
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    g_groupField = JoinFindFieldByName(Doc()->join, "Name", 1);
    const std::vector<uint16_t> groups = OfKind(ObjGroup);
    bool asked = false;
    testkit::Respond("the drawn group's field and values", [&] {
        asked = true;
        HWND dialog = testkit::ActiveDialog();
        HWND fields = GetDlgItem(dialog, kCheckRadioFieldList);
        for (LRESULT i = 0, n = SendMessageA(fields, LB_GETCOUNT, 0, 0); i < n; ++i)
            if (FieldID(SendMessageA(fields, LB_GETITEMDATA, WPARAM(i), 0)) == g_groupField)
                SendMessageA(fields, LB_SETCURSEL, WPARAM(i), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCheckRadioFieldList, LBN_SELCHANGE), LPARAM(fields.Value()));
        testkit::PressButton(kCheckRadioFieldValues);
        testkit::PumpUntilIdle();
        testkit::PressButton(IDOK);
    });
    Command(IDM_TOOL_KEY_FIRST + 7);
    RECT client{};
    GetClientRect(view_, &client);
    Drag(MAKELPARAM(client.right - 200, client.bottom / 2 - 40), MAKELPARAM(client.right - 40, client.bottom / 2 + 40));
    testkit::ClearResponses();
    EXPECT_TRUE(asked);
    std::vector<uint16_t> drawn;
    for (uint16_t g : OfKind(ObjGroup))
        if (std::find(groups.begin(), groups.end(), g) == groups.end())
            drawn.push_back(g);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(ObjectAt(drawn[0])->flags & kGroupCheckBoxes);
    EXPECT_EQ(FieldID(SendObjectMessage(ObjectAt(drawn[0]), ObjMsgFieldRef, kMsgQuery, 0)), g_groupField);
}

} // namespace

namespace {

int AnswerYes(HWND, const char *, const char *, UINT style) { return (style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK; }

// Edit > Find and Replace (Ctrl+H) in a form's records: Replace All over
// every record changes the word where it stands.
TEST_F(CommandPlacesTest, FindAndReplaceReplacesAWordInTheFormsRecords) {
    const FieldID name = JoinFindFieldByName(Doc()->join, "Name", 1);
    auto shown = [&] {
        char text[64] = "";
        Doc();
        GetFieldText(text, int32_t(sizeof text), name, 0, CurrentRecord());
        return std::string(text);
    };
    ASSERT_EQ(shown(), "Ada");
    ASSERT_TRUE(IsCommandEnabled(IDM_FIND_REPLACE));
    MessageHooks().messageBox = AnswerYes;
    testkit::Respond("replace Ada by Ann in every record", [] {
        testkit::TypeInto(kFindReplaceFindText, "Ada");
        testkit::TypeInto(kFindReplaceReplacement, "Ann");
        testkit::PressButton(kFindReplaceRangeFirst + 2);
        testkit::PressButton(kFindReplaceReplaceAll);
    });
    Command(IDM_FIND_REPLACE);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    testkit::ClearResponses();
    Command(IDM_FIRST_RECORD);
    EXPECT_EQ(shown(), "Ann");
    Command(IDM_NEXT_RECORD);
    EXPECT_EQ(shown(), "Bob") << "the other records keep their names";
}

} // namespace

namespace {

// Arrange > Revert Tab Order: with the order shown and cleared, the order
// comes back as it was when it was shown, still shown.
TEST_F(ContextModelRoutesTest, RevertTabOrderBringsTheShownOrderBack) {
    Command(IDM_DESIGN_MODE);
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    auto order = [this] {
        std::vector<uint16_t> numbers;
        for (uint16_t field : OfKind(ObjField))
            numbers.push_back(IsInTabOrder(field) ? GetTabOrderNumber(field) : uint16_t(0));
        return numbers;
    };
    const std::vector<uint16_t> before = order();
    ASSERT_FALSE(before.empty());
    ASSERT_NE(before, std::vector<uint16_t>(before.size(), 0)) << "the sample's fields are in the tab order";
    Command(IDM_TAB_ORDER_DISPLAY);
    ASSERT_TRUE(TabOrderShown());
    ASSERT_TRUE(IsCommandEnabled(IDM_TAB_ORDER_CLEAR));
    Command(IDM_TAB_ORDER_CLEAR);
    EXPECT_EQ(order(), std::vector<uint16_t>(before.size(), 0));
    ASSERT_TRUE(IsCommandEnabled(IDM_TAB_ORDER_REVERT));
    Command(IDM_TAB_ORDER_REVERT);
    EXPECT_TRUE(TabOrderShown());
    EXPECT_EQ(order(), before);
}

} // namespace

namespace {

// A worksheet's find ended elsewhere (the named-find dialog's find by form
// drops the requests and sends 3407 to the view): the grid leaves its
// request rows and shows the records again.
TEST_F(CommandPlacesTest, LeavingTheViewsFindShowsTheWorksheetsRecordsAgain) {
    ASSERT_NO_FATAL_FAILURE(ShowWorksheet());
    auto rows = [this] { return static_cast<VRecordAxis *>(Grid()->GetRecordAxis())->recordCount; };
    ASSERT_EQ(rows(), 3);
    Command(IDM_FIND);
    ASSERT_TRUE(Doc()->modeWord & kModeFind);
    ASSERT_EQ(rows(), 1) << "one request row";
    int32_t reverted = 0;
    RevertRecord(nullptr, &reverted);
    Doc()->modeWord &= uint16_t(~kModeFind);
    ASSERT_TRUE(IsCommandEnabled(IDM_LEAVE_VIEW_FIND));
    SendMessageA(view_, WM_COMMAND, IDM_LEAVE_VIEW_FIND, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(rows(), 3);
    EXPECT_FALSE(IsCommandEnabled(IDM_FIND_OP_EQUAL)) << "no request to take an operator";
}

} // namespace

namespace {

// File > Page Setup over a form (a worksheet's pages set up their own): the
// paper chosen becomes the form's; Cancel keeps it.
TEST_F(CommandPlacesTest, PageSetupSetsAFormsPaper) {
    const std::string out = dir_ + "/printed";
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    ASSERT_TRUE(IsCommandEnabled(IDM_PAGE_SETUP));
    auto paper = [this] {
        Doc();
        const HGLOBAL mode = View()->printerSetup;
        const auto *dm = mode ? static_cast<const DEVMODEA *>(GlobalLock(mode)) : nullptr;
        const int size = dm ? dm->dmPaperSize : 0;
        if (mode)
            GlobalUnlock(mode);
        return size;
    };
    for (const bool ok : {false, true}) {
        bool chosen = false;
        testkit::Respond("A5, then OK or Cancel", [&chosen, ok] {
            HWND sizes = GetDlgItem(testkit::ActiveDialog(), cmb2);
            for (LRESULT i = 0, n = SendMessageA(sizes, CB_GETCOUNT, 0, 0); i < n; ++i)
                if (SendMessageA(sizes, CB_GETITEMDATA, WPARAM(i), 0) == DMPAPER_A5)
                    chosen = SendMessageA(sizes, CB_SETCURSEL, WPARAM(i), 0) == i;
            testkit::PressButton(ok ? IDOK : IDCANCEL);
        });
        Command(IDM_PAGE_SETUP);
        testkit::ClearResponses();
        ASSERT_TRUE(chosen) << "the dialog offers A5";
        if (ok)
            EXPECT_EQ(paper(), DMPAPER_A5);
        else
            EXPECT_NE(paper(), DMPAPER_A5);
    }
    Command(IDM_DESIGN_MODE);
    EXPECT_TRUE(IsCommandEnabled(IDM_PAGE_SETUP)) << "in design too";
}

} // namespace

namespace {

using NamedFindBoxTest = RecordViewTest;

// The action bar's named-find box (View > Action Bar; its key puts the
// keyboard in it): a name typed there and Enter names the find in force;
// with every record shown again, choosing the name in the box finds its
// records again.
TEST_F(NamedFindBoxTest, TheBoxNamesTheFindInForceAndRunsItAgain) {
    FindBy({{Field("Name"), "Bob"}});
    ASSERT_EQ(Found(), std::vector<std::string>{"Bob"});
    AGlyphButtBar *bar = MainActionBar();
    ASSERT_TRUE(bar && bar->GetSafeHwnd());
    if (!bar->IsVisible())
        Command(IDM_TOGGLE_ACTION_BAR);
    ASSERT_TRUE(bar->IsVisible());
    EXPECT_TRUE(IsCommandChecked(IDM_TOGGLE_ACTION_BAR));
    auto *combo = dynamic_cast<ANamedFindCombo *>(bar->combo);
    ASSERT_TRUE(combo && combo->GetSafeHwnd());
    ASSERT_TRUE(IsCommandEnabled(IDM_NAMED_FIND_BOX));
    Command(IDM_NAMED_FIND_BOX);
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus == combo->GetSafeHwnd() || IsChild(combo->GetSafeHwnd(), focus)) << "the box has the keys";
    MSG key{};
    key.hwnd = combo->GetSafeHwnd();
    key.message = WM_KEYDOWN;
    combo->SetWindowText("Bobs");
    key.wParam = 'B';
    combo->PreTranslateMessage(&key);
    combo->SetWindowText("Bobs");
    key.wParam = VK_RETURN;
    EXPECT_TRUE(combo->PreTranslateMessage(&key));
    testkit::PumpUntilIdle();

    Command(IDM_SHOW_ALL_RECORDS);
    ASSERT_EQ(Found().size(), 5u);
    combo->Fill();
    const int at = combo->FindStringExact(-1, "Bobs");
    ASSERT_GE(at, 0) << "the box lists the named find";
    combo->SetCurSel(at);
    EXPECT_TRUE(NamedFindComboNotify(bar, CBN_SELCHANGE));
    testkit::PumpUntilIdle();
    EXPECT_EQ(Found(), std::vector<std::string>{"Bob"});
}

} // namespace

namespace {

// View's page entries of a form act where they can: a one-page form offers
// only a new page (and its copy); with two pages the way between them and
// the deletion open.
TEST_F(CommandPlacesTest, AFormsPageEntriesOpenWhereTheyCanAct) {
    auto states = [] {
        std::vector<bool> out;
        for (UINT id : {UINT(IDM_NEXT_FORM_PAGE), UINT(IDM_PREVIOUS_FORM_PAGE), UINT(IDM_INSERT_FORM_PAGE),
                        UINT(IDM_DUPLICATE_FORM_PAGE), UINT(IDM_DELETE_FORM_PAGE)})
            out.push_back(IsCommandEnabled(id) != 0);
        return out;
    };
    ASSERT_EQ(View()->pageCount, 1);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true, false}));
    Command(IDM_INSERT_FORM_PAGE);
    ASSERT_EQ(View()->pageCount, 2);
    ASSERT_EQ(Doc()->currentFormPage, 2);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true, true, true}));
    Command(IDM_PREVIOUS_FORM_PAGE);
    EXPECT_EQ(Doc()->currentFormPage, 1);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, true, true, true}));
    Command(IDM_DELETE_FORM_PAGE);
    EXPECT_EQ(View()->pageCount, 1);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true, false}));
}

} // namespace
