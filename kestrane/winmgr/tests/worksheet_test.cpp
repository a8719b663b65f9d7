// Worksheet views in the running program: a worksheet view of the sample
// shows its customers as rows, the keys move the current record, switching
// back to the form shows it, and a document saved with worksheet views
// reopens into them with their own columns.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/chrome/menu_list.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/datadlg/dataready.h"
#include "kestrane/objects/area_paint.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/grid/data/table_view.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_print.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_view_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "kestrane/winmgr/tests/sales_copy.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/user_kit.h"
#include "kestrane/grid/panes/header_pane.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/gdi/gdi_hooks.h"
#include "platform/gdi/metafile.h"
#include "zvsqry01/xapi.h"

using namespace winmgr_test;
namespace fs = std::filesystem;

namespace {

const char *const kNames[] = {"Ada", "Bob", "Cy", "Dee", "Eve"};
constexpr int kCustomerCount = 5;
constexpr uint16_t kWorksheet = 0x0800;

// Commands the tests' program (started without its menu system) has not
// registered, available while this lives.
class AvailableCommands {
  public:
    explicit AvailableCommands(std::vector<UINT> ids) : ids_(std::move(ids)) {
        for (UINT id : ids_)
            RegisterCommand(id, CommandEntry{[](UINT, LPARAM) {}, nullptr, nullptr});
    }
    ~AvailableCommands() {
        for (UINT id : ids_)
            UnregisterCommand(id);
    }
    AvailableCommands(const AvailableCommands &) = delete;
    AvailableCommands &operator=(const AvailableCommands &) = delete;

  private:
    std::vector<UINT> ids_;
};

class WorksheetTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        // The tests start the program without its menu system, which
        // registers the stored grid classes.
        RegisterGridDataRecords();
        dir_ = testkit::TempDir();
        const std::string path = winmgr_test::MakeOpenSalesCopy(dir_, "w.ksr");
        ASSERT_FALSE(path.empty());
        ASSERT_NO_FATAL_FAILURE(Open(path));
        TableHandle *t = JoinGetTable(Doc()->join, 1)->handle;
        ASSERT_TRUE(t);
        for (int i = 0; i < kCustomerCount; ++i) {
            std::vector<uint8_t> buf(t->recordSize);
            DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
            const double id = i + 1;
            DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, &id);
            DataBuffSetValue(&t->fields[1], buf.data(), t->recordSize, kNames[i]);
            ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        }
        SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_SHOW_ALL_RECORDS, 0);
        testkit::PumpUntilIdle();
    }
    void Open(const std::string &path) {
        frame_ = OpenDocumentFile(path.c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
    }
    DocumentData *Doc() {
        ActivateDocumentWindow(view_);
        return ::Doc();
    }
    mmViewWin *Grid() {
        Doc();
        return CurrentGridView();
    }
    HGLOBAL NewWorksheet(const char *name, int count, const FieldID *fields, uint16_t kind = kWorksheet) {
        Doc();
        HGLOBAL sheet = CreateViewInWindow(view_, name, kind, count, fields);
        testkit::PumpUntilIdle();
        return sheet;
    }
    void Show(HGLOBAL view) {
        Doc();
        ASSERT_EQ(SwitchToView(0, view, 1), 1);
        testkit::PumpUntilIdle();
    }
    std::string Shown() {
        auto *r = static_cast<AJoinRecord *>(Doc()->editState.record);
        char buf[64] = "";
        if (!r || GetFieldText(buf, sizeof buf, JoinFindFieldByName(Doc()->join, "Name", 1), 0, r) < 0)
            return "";
        return buf;
    }
    // The Name of every row of the grid (its positions made the document's
    // record one after another).
    std::vector<std::string> GridRows() {
        std::vector<std::string> names;
        std::unique_ptr<VPos> row(Grid()->yAxis->FirstPosition()->Clone());
        for (; !row->AtEnd() && names.size() <= kCustomerCount; row->Next()) {
            SetDocumentRecordFrom(row.get());
            names.push_back(Shown());
        }
        return names;
    }
    int32_t FoundCount() {
        int32_t n = -1;
        GetFoundSetCount(static_cast<AFoundSet *>(Doc()->foundSet), &n, 0);
        return n;
    }
    std::vector<std::string> Headings() {
        std::vector<std::string> out;
        mmViewWin *g = Grid();
        if (!g || !g->xAxis)
            return out;
        for (VItem *item : static_cast<VListAxis *>(g->xAxis)->items)
            out.push_back(item->GetHeading() ? item->GetHeading() : "");
        return out;
    }

    std::string dir_;
    HWND frame_ = HWND(), view_ = HWND();
};

TEST_F(WorksheetTest, AWorksheetShowsTheCustomersAndItsKeysMoveTheRecord) {
    const HGLOBAL form = Doc()->currentView;
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    ASSERT_TRUE(sheet);
    Show(sheet);
    EXPECT_TRUE(Doc()->modeWord & kModeListLayout);
    mmViewWin *grid = Grid();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->HasParts());
    EXPECT_GE(grid->xAxis->CellCount(), 2);
    EXPECT_EQ(grid->yAxis->CellCount(), kCustomerCount);
    EXPECT_EQ(grid->selection->anchor.second->GetIndex(), 0);
    // The keys go to the grid.
    EXPECT_EQ(GetFocus(), view_);
    // The view paints without fault.
    InvalidateRect(view_, nullptr, TRUE);
    UpdateWindow(view_);
    for (int i = 0; i < 3; ++i)
        SendMessageA(view_, WM_KEYDOWN, VK_DOWN, 0);
    testkit::PumpUntilIdle();
    grid = Grid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->selection->anchor.second->GetIndex(), 3);
    EXPECT_EQ(Shown(), "Dee");
    // Back to the form: the grid's current record is shown.
    Show(form);
    EXPECT_FALSE(Doc()->modeWord & kModeListLayout);
    EXPECT_EQ(Shown(), "Dee");
}

// A right click shows the context menu and leaves the keyboard with the
// grid: a key pressed after the menu moves the current record.
TEST_F(WorksheetTest, TheKeysStillMoveTheGridAfterItsContextMenu) {
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    ASSERT_TRUE(sheet);
    Show(sheet);
    ASSERT_EQ(GetFocus(), view_);
    bool shown = false;
    testkit::Respond("the context menu, closed", [&] {
        shown = true;
        testkit::KeyPress(VK_ESCAPE);
    });
    testkit::Click(view_, 60, 30, KstMouseButton::Right);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(GetFocus(), view_);
    const int32_t row = Grid()->selection->anchor.second->GetIndex();
    testkit::KeyPress(VK_DOWN);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Grid()->selection->anchor.second->GetIndex(), row + 1);
    // These tests run without the menu system, whose end frees the context
    // menus it cached for the right click.
    ExitMenuSystem();
}

TEST_F(WorksheetTest, WorksheetsAreSavedAndReopenWithTheirOwnColumns) {
    AJoin *join = Doc()->join;
    const FieldID name = JoinFindFieldByName(join, "Name", 1);
    const FieldID id = JoinFindFieldByName(join, "ID", 1);
    ASSERT_TRUE(name);
    const FieldID one[] = {name};
    const FieldID two[] = {id ? id : name, name};
    const HGLOBAL a = NewWorksheet("Names", 1, one);
    ASSERT_TRUE(a);
    const HGLOBAL b = NewWorksheet("Both", 2, two);
    ASSERT_TRUE(b);
    Show(a);
    const std::vector<std::string> namesColumns = Headings();
    ASSERT_EQ(namesColumns.size(), 1u);
    Show(b);
    const std::vector<std::string> bothColumns = Headings();
    ASSERT_EQ(bothColumns.size(), 2u);
    // A width and a format changed in the second view are kept too.
    Grid()->xAxis->FirstItem()->SetSize(2000);
    const int32_t width = Grid()->xAxis->FirstItem()->GetSize();
    auto format = std::make_unique<VCellFormat>();
    format->option = 0x0003;
    format->style.fillColour = RGB(200, 220, 240);
    Grid()->xAxis->FirstItem()->cellFormat = std::move(format);
    ADocumentFile *doc = FindOpenDocument(join);
    ASSERT_NE(doc, nullptr);
    const std::string copy = dir_ + "/w2.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, copy.c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(Open(copy));
    AJoin *reopened = Doc()->join;
    ASSERT_EQ(JoinGetViewCount(reopened), 3);
    for (int k = 2; k <= 3; ++k) {
        Doc();
        ASSERT_EQ(SwitchToView(k, HGLOBAL(), 1), 1);
        testkit::PumpUntilIdle();
        mmViewWin *grid = Grid();
        ASSERT_TRUE(grid) << k;
        ASSERT_TRUE(grid->HasParts()) << k;
        const std::vector<std::string> columns = Headings();
        EXPECT_EQ(columns, k == 2 ? namesColumns : bothColumns) << k;
        if (k == 3) {
            VItem *first = grid->xAxis->FirstItem();
            EXPECT_EQ(first->GetSize(), width);
            ASSERT_TRUE(first->cellFormat);
            EXPECT_EQ(first->cellFormat->option, 0x0003);
            EXPECT_EQ(first->cellFormat->style.fillColour, RGB(200, 220, 240));
        }
        // The rows are the found set's records (the count may not be
        // known yet: the rows are walked).
        std::unique_ptr<VPos> row(grid->yAxis->FirstPosition()->Clone());
        int rows = 0;
        for (; !row->AtEnd() && rows <= kCustomerCount; row->Next())
            ++rows;
        EXPECT_EQ(rows, kCustomerCount) << k;
    }
}

// The worksheet that belongs to a view is made once, over the fields its
// grid shows, named by the view, and handed out again; the view that asked
// stays current.
TEST_F(WorksheetTest, TheTableViewOfAViewIsMadeOnceAndKept) {
    AJoin *join = Doc()->join;
    const HGLOBAL form = Doc()->currentView;
    const int32_t views = JoinGetViewCount(join);
    const HGLOBAL table = GetOrCreateTableView(nullptr);
    ASSERT_TRUE(table);
    EXPECT_EQ(JoinGetViewCount(join), views + 1);
    EXPECT_EQ(Doc()->currentView, form);
    EXPECT_FALSE(Doc()->modeWord & kModeDesign);
    std::string named;
    {
        auto *made = static_cast<ViewData *>(GlobalLock(table));
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->viewFlags & kWorksheet);
        EXPECT_EQ(made->pageCount, 1);
        named = made->name;
        GlobalUnlock(table);
    }
    EXPECT_EQ(*View()->secondText, named);
    EXPECT_EQ(GetOrCreateTableView(nullptr), table);
    EXPECT_EQ(JoinGetViewCount(join), views + 1);
    Show(table);
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    const std::vector<std::string> columns = Headings();
    EXPECT_EQ(Grid()->yAxis->CellCount(), kCustomerCount);
    Show(NewWorksheet("All", 0, nullptr));
    EXPECT_EQ(Headings(), columns); // every field, as a new worksheet

    // Asked from a worksheet of one column, the new worksheet shows that
    // column.
    const FieldID name = JoinFindFieldByName(join, "Name", 1);
    const HGLOBAL one = NewWorksheet("Names", 1, &name);
    Show(one);
    const HGLOBAL its = GetOrCreateTableView(nullptr);
    ASSERT_TRUE(its);
    EXPECT_NE(its, table);
    Show(its);
    EXPECT_EQ(Headings(), std::vector<std::string>{"Name"});
}

// When the data may not be used now, another view of the same table is
// handed out; without one the user is told and nothing is made.
TEST_F(WorksheetTest, WithoutReadyDataAnotherViewOfTheTableIsHandedOut) {
    AJoin *join = Doc()->join;
    const int32_t views = JoinGetViewCount(join);
    join->flags |= kJoinTemporaryCopies;
    EXPECT_FALSE(GetOrCreateTableView(nullptr));
    EXPECT_EQ(JoinGetViewCount(join), views);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("cannot be made now"), std::string::npos) << Boxes()[0];
    join->flags &= ~kJoinTemporaryCopies;
    const HGLOBAL form = Doc()->currentView;
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    Show(form);
    join->flags |= kJoinTemporaryCopies;
    EXPECT_EQ(GetOrCreateTableView(nullptr), sheet);
    EXPECT_EQ(Boxes().size(), 1u);
    join->flags &= ~kJoinTemporaryCopies;
}

// A table view (0x1000 beside the worksheet kind) keeps an empty band
// docked at the foot of its body; a plain worksheet has none.
TEST_F(WorksheetTest, ATableViewGetsItsFootBand) {
    for (const uint16_t kind : {kWorksheet, uint16_t(kWorksheet | 0x1000)}) {
        const HGLOBAL made = NewWorksheet(kind == kWorksheet ? "Plain" : "Table", 0, nullptr, kind);
        ASSERT_TRUE(made);
        auto *v = static_cast<ViewData *>(GlobalLock(made));
        ASSERT_TRUE(v);
        const auto *root = static_cast<PanelContainer *>(v->rootContainer);
        GlobalUnlock(made);
        ASSERT_TRUE(root);

        int bands = 0;
        for (uint16_t i = 0; i < root->panelCount; ++i)
            if (root->panels[i].flags == (kPanelFixedBand | kPanelTrailing | kPanelBottom)) {
                ++bands;
                EXPECT_EQ(root->panels[i].size, 0);
                EXPECT_EQ(root->panels[i].style.lineWidth, 320);
                EXPECT_EQ(root->panels[i].style.fillColour, kNoColour);
            }
        EXPECT_EQ(bands, kind == kWorksheet ? 0 : 1) << kind;
    }
}

// The foot band of a table view adds nothing to its page where the view's
// areas are painted (page view, preview): no line, no fill and no shadow,
// at its own height and at a height given to it, so no black appears in
// or beside it on a white page.
TEST_F(WorksheetTest, ATableViewsFootBandDrawsNoShadow) {
    const HGLOBAL made = NewWorksheet("Table", 0, nullptr, uint16_t(kWorksheet | 0x1000));
    ASSERT_TRUE(made);
    Show(made);
    ViewData *v = View();
    ASSERT_TRUE(v);
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    ASSERT_TRUE(root);
    PanelEntry *band = nullptr;
    for (uint16_t i = 0; i < root->panelCount; ++i)
        if (root->panels[i].flags == (kPanelFixedBand | kPanelTrailing | kPanelBottom))
            band = &root->panels[i];
    ASSERT_TRUE(band);
    EXPECT_EQ(band->style.shadowColour, kNoColour);
    // A white bitmap in twips as the screen maps them, painted as the view's
    // DC.
    const HDC screen = AppState().viewDC ? AppState().viewDC : GetDC(HWND());
    ASSERT_TRUE(screen);
    constexpr int kWidth = 1400, kHeight = 1400;
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ASSERT_TRUE(dc && bitmap);
    HGDIOBJ kept = SelectObject(dc, bitmap);
    for (const int32_t size : {band->size, int32_t(16 * 1440)}) {
        SCOPED_TRACE(size);
        band->size = size;
        RecomputeViewLayout(nullptr);
        const int saved = SaveDC(dc);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 1440, 1440, nullptr);
        SetViewportExtEx(dc, GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY), nullptr);
        const HDC viewDC = AppState().viewDC;
        AppState().viewDC = dc;
        PaintViewAreas();
        const AreaRef ref{band->code, root};
        SetAreaOriginFromRef(ref);
        RECT r = DocRectToDevice(GetAreaRect(ref));
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
        AppState().viewDC = viewDC;
        RestoreDC(dc, saved);
        EXPECT_EQ(r.bottom - r.top > 0, size > 0) << "the band's place on the page";
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(KstGdiCopyPixels(dc, &w, &h, &pixels));
        int black = 0;
        for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom + 8, h); ++y)
            for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right + 8, w); ++x)
                black += (pixels[size_t(y) * size_t(w) + size_t(x)] & 0xffffff) == 0;
        EXPECT_EQ(black, 0) << "black pixels in or beside the band";
    }
    SelectObject(dc, kept);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// A found set narrowed through the document core gives only its records
// as rows, in its order.
TEST_F(WorksheetTest, ANarrowedFoundSetGivesOnlyItsRecordsAsRows) {
    AJoin *join = Doc()->join;
    AFoundSet *set = DocumentFoundSet(join, 1);
    ASSERT_TRUE(set);
    ASSERT_EQ(FoundSetRecordCount(set), kCustomerCount);
    const uint32_t size = set->idSize;
    std::vector<uint8_t> ids;
    for (int n : {3, 1}) // Dee, then Bob
        ids.insert(ids.end(), FoundSetRecordId(set, n), FoundSetRecordId(set, n) + size);
    ASSERT_EQ(FoundSetAssign(set, ids.data(), 2, size), 0);
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    Show(sheet);
    mmViewWin *grid = Grid();
    ASSERT_TRUE(grid && grid->HasParts());
    std::unique_ptr<VPos> row(grid->yAxis->FirstPosition()->Clone());
    std::vector<std::string> names;
    for (; !row->AtEnd() && names.size() <= kCustomerCount; row->Next()) {
        SetDocumentRecordFrom(row.get());
        names.push_back(Shown());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Dee", "Bob"}));
}

// The mode commands in a worksheet keep the grid: design and records
// shown both keep the list layout, the grid is reloaded from the first
// record and its keys still move the current row.
TEST_F(WorksheetTest, ModeCommandsInAWorksheetKeepTheGrid) {
    // The program offers no design mode yet.
    const AvailableCommands available({4321, 4322, 4339});
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    Show(sheet);
    struct Step {
        const char *what;
        WPARAM command;
        uint16_t mode;
    } steps[] = {
        {"records shown", 4322, kModeListLayout | kModeRecordsShown},
        {"design", 4321, kModeListLayout | kModeRecordsShown | kModeDesign},
        {"records shown again", 4339, kModeListLayout | kModeRecordsShown},
    };
    for (const Step &step : steps) {
        SendMessageA(view_, WM_KEYDOWN, VK_DOWN, 0);
        SendMessageA(view_, WM_COMMAND, step.command, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Doc()->modeWord, step.mode) << step.what;
        mmViewWin *grid = Grid();
        ASSERT_TRUE(grid && grid->HasParts()) << step.what;
        EXPECT_EQ(grid->selection->anchor.second->GetIndex(), 0) << step.what;
        SendMessageA(view_, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(Grid()->selection->anchor.second->GetIndex(), 1) << step.what;
        EXPECT_EQ(Shown(), "Bob") << step.what;
    }
}

// The menus reach a worksheet's table object through the view: its kind,
// the field of the column at the current cell (asked and changed), its
// place in the body; a form view has no such object.
TEST_F(WorksheetTest, TheTableObjectAnswersForTheCurrentColumn) {
    auto *form = View();
    EXPECT_EQ(SendToFocusObject(form, ObjMsgGetKind, 0, 0), 0u);
    Show(NewWorksheet("Sheet", 0, nullptr));
    auto *v = View();
    EXPECT_EQ(SendToFocusObject(v, ObjMsgGetKind, 0, 0), ObjTable);
    EXPECT_EQ(SendToFocusObject(v, 90, 0, 0), 0u); // a live object
    const std::vector<VItem *> columns(static_cast<VListAxis *>(Grid()->xAxis)->items.begin(),
                                       static_cast<VListAxis *>(Grid()->xAxis)->items.end());
    ASSERT_GE(columns.size(), 2u);
    const FieldID first = columns[0]->GetFieldId(), second = columns[1]->GetFieldId();
    ASSERT_NE(first, second);
    EXPECT_EQ(SendToFocusObject(v, ObjMsgFieldRef, kMsgQuery, 0), first);
    SendMessageA(view_, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendToFocusObject(v, ObjMsgFieldRef, kMsgQuery, 0), second);
    EXPECT_EQ(SendToFocusObject(v, ObjMsgFieldRef, kMsgSet, first), 1u);
    EXPECT_EQ(columns[1]->GetFieldId(), first);
    PlaceRequest place{nullptr, AreaRef{}};
    EXPECT_EQ(SendToFocusObject(v, ObjMsgPlaceInArea, 0, reinterpret_cast<uintptr_t>(&place)), 1u);
    EXPECT_EQ(place.area.code, kAreaContainerBody);
    EXPECT_EQ(place.area.container, v->rootContainer);
}

// Records > Go to in a worksheet: the chosen number becomes the current
// row; a number past the found set or a cancelled dialog changes nothing.
TEST_F(WorksheetTest, GoToRecordMovesTheWorksheetsCurrentRow) {
    const AvailableCommands available({4413});
    Show(NewWorksheet("Sheet", 0, nullptr));
    static uint32_t chosen = 0;
    static uint32_t maximum = 0;
    RecordViewHooks &hooks = RecordViewServices();
    const auto kept = hooks.runNumberDialog;
    hooks.runNumberDialog = [](uint32_t most, uint16_t) {
        maximum = most;
        return chosen;
    };
    struct Restore {
        RecordViewHooks &hooks;
        uint32_t (*kept)(uint32_t, uint16_t);
        ~Restore() { hooks.runNumberDialog = kept; }
    } restore{hooks, kept};
    const struct {
        uint32_t number;
        int row;
        const char *name;
    } steps[] = {{4, 3, "Dee"}, {9, 3, "Dee"}, {0, 3, "Dee"}, {2, 1, "Bob"}};
    for (const auto &step : steps) {
        chosen = step.number;
        SendMessageA(view_, WM_COMMAND, 4413, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(maximum, uint32_t(kCustomerCount)) << step.number;
        EXPECT_EQ(Grid()->selection->anchor.second->GetIndex(), step.row) << step.number;
        EXPECT_EQ(Shown(), step.name) << step.number;
    }
}

// The table object's command states follow its grid's selection (a cell:
// delete and duplicate, not the band commands; every cell: those too), and
// it answers the selection's shape, clearing it on request.
TEST_F(WorksheetTest, TheTableObjectAnswersCommandStatesAndTheSelectionShape) {
    Show(NewWorksheet("Sheet", 0, nullptr));
    auto *v = View();
    struct Case {
        uint32_t command;
        ObjectResult onCell, onAll;
    };
    // Everything selected takes in the columns of variables, which cannot
    // be sort keys: no sort by them all (4398).
    const Case cases[] = {{4406, 1, 1}, {4407, 1, 1}, {4416, 1, 1}, {4398, 1, 0},
                          {4439, 0, 1}, {4440, 0, 0}, {4201, 0, 0}};
    EXPECT_EQ(SendToFocusObject(v, 92, 0, 0), 4u);
    for (const Case &c : cases)
        EXPECT_EQ(SendToFocusObject(v, ObjMsgCommandState, c.command, 0), c.onCell) << c.command;
    SelectAll(Grid());
    EXPECT_EQ(SendToFocusObject(v, 92, 0, 0), 31u);
    for (const Case &c : cases)
        EXPECT_EQ(SendToFocusObject(v, ObjMsgCommandState, c.command, 0), c.onAll) << c.command;
    EXPECT_EQ(SendToFocusObject(v, 92, 0x1000, 0), 31u);
    EXPECT_EQ(SendToFocusObject(v, 92, 0, 0), 0u);
    EXPECT_FALSE(Grid()->HasCurrentCell());
}

// Sort Descending in a worksheet sorts by the current column through the
// find subsystem and shows the sorted customers from the first row; Show
// All Records lists them in their own order again; Refresh keeps the row.
TEST_F(WorksheetTest, SortShowAllAndRefreshThroughTheMenusCommands) {
    Show(NewWorksheet("Sheet", 0, nullptr));
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    for (int i = 0; i < 2; ++i)
        SendMessageA(view_, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(view_, WM_KEYDOWN, VK_RIGHT, 0); // the Name column
    testkit::PumpUntilIdle();
    ASSERT_EQ(Shown(), "Cy");
    ASSERT_TRUE(IsCommandEnabled(IDM_SORT_DESCENDING));
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_SORT_DESCENDING, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Grid());
    EXPECT_EQ(Grid()->selection->anchor.second->GetIndex(), 0);
    EXPECT_EQ(Shown(), "Eve");
    SendMessageA(view_, WM_KEYDOWN, VK_DOWN, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Shown(), "Dee");
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_SHOW_ALL_RECORDS, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Grid()->yAxis->CellCount(), kCustomerCount);
    EXPECT_EQ(Shown(), "Ada");
    // Refresh keeps the current row.
    for (int i = 0; i < 3; ++i)
        SendMessageA(view_, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_REFRESH_DATA, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Grid());
    EXPECT_EQ(Grid()->selection->anchor.second->GetIndex(), 3);
    EXPECT_EQ(Shown(), "Dee");
}

// A new record begun in the worksheet is written when the form is chosen,
// and the form shows it.
TEST_F(WorksheetTest, ANewRecordOfTheWorksheetIsWrittenWhenTheFormIsShown) {
    const HGLOBAL form = Doc()->currentView;
    Show(NewWorksheet("Sheet", 0, nullptr));
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_NEW_RECORD, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(JoinRecordIsNew(static_cast<AJoinRecord *>(Doc()->editState.record)));
    Show(form);
    int32_t found = -1;
    GetFoundSetCount(static_cast<AFoundSet *>(Doc()->foundSet), &found, 0);
    EXPECT_EQ(found, kCustomerCount + 1);
    auto *shown = static_cast<AJoinRecord *>(Doc()->editState.record);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(JoinRecordIsNew(shown));
    EXPECT_EQ(Shown(), "");
}

// A new worksheet's columns are as wide as their fields show: the number
// column (8 digits) narrower than the name (20 characters), and each only a
// few dozen pixels wide, so the columns after it are on the screen.
TEST_F(WorksheetTest, NewColumnsAreSizedToTheirFields) {
    const HGLOBAL sheet = NewWorksheet("Widths", 0, nullptr);
    ASSERT_TRUE(sheet);
    Show(sheet);
    mmViewWin *grid = Grid();
    ASSERT_TRUE(grid && grid->HasParts());
    const auto &items = static_cast<VListAxis *>(grid->xAxis)->items;
    ASSERT_GE(items.size(), 2u);
    const int32_t p = AppState().twipsPerPixel > 0 ? AppState().twipsPerPixel : 1;
    const int32_t id = items.front()->GetDrawSize() / p, name = (*std::next(items.begin()))->GetDrawSize() / p;
    EXPECT_LT(id, name);
    EXPECT_GE(id, 20);
    EXPECT_LE(id, 150);
    EXPECT_LE(name, 300);
}

// The Records menu in a worksheet: its commands are enabled for the grid,
// New Record adds a row after the last, written when the row is left, and
// Delete Record (answered Yes) removes the current one.
TEST_F(WorksheetTest, NewAndDeleteRecordThroughTheMenusCommands) {
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    ASSERT_TRUE(sheet);
    Show(sheet);
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    for (UINT id : std::initializer_list<UINT>{IDM_NEW_RECORD, IDM_DELETE_RECORD, IDM_NEXT_RECORD, IDM_LAST_RECORD,
                                               IDM_GO_TO_RECORD, 4416u})
        EXPECT_TRUE(IsCommandEnabled(id)) << id;
    EXPECT_TRUE(IsCommandEnabled(IDM_FIND)) << "find mode shows request rows";
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_NEW_RECORD, 0);
    testkit::PumpUntilIdle();
    mmViewWin *grid = Grid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->yAxis->CellCount(), kCustomerCount + 1);
    EXPECT_EQ(grid->selection->anchor.second->GetIndex(), kCustomerCount);
    EXPECT_TRUE(JoinRecordIsNew(static_cast<AJoinRecord *>(Doc()->editState.record)));
    SendMessageA(view_, WM_KEYDOWN, VK_UP, 0);
    testkit::PumpUntilIdle();
    int32_t found = -1;
    GetFoundSetCount(static_cast<AFoundSet *>(Doc()->foundSet), &found, 0);
    EXPECT_EQ(found, kCustomerCount + 1);
    EXPECT_EQ(Shown(), kNames[kCustomerCount - 1]);
    // Delete the current record (Eve), answering Yes.
    MessageHooks().messageBox = [](HWND, const char *, const char *, UINT) { return int(IDYES); };
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_DELETE_RECORD, 0);
    testkit::PumpUntilIdle();
    MessageHooks().messageBox = RecordBox;
    GetFoundSetCount(static_cast<AFoundSet *>(Doc()->foundSet), &found, 0);
    EXPECT_EQ(found, kCustomerCount);
    EXPECT_EQ(Grid()->yAxis->CellCount(), kCustomerCount);
    // The row after it, the new (blank) record, is current.
    EXPECT_EQ(Grid()->selection->anchor.second->GetIndex(), kCustomerCount - 1);
    EXPECT_EQ(Shown(), "");
    // Delete Found Records, as in a form: No keeps them, Yes deletes them all.
    ASSERT_TRUE(IsCommandEnabled(IDM_DELETE_FOUND_RECORDS));
    MessageHooks().messageBox = [](HWND, const char *, const char *, UINT) { return int(IDNO); };
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_DELETE_FOUND_RECORDS, 0);
    testkit::PumpUntilIdle();
    GetFoundSetCount(static_cast<AFoundSet *>(Doc()->foundSet), &found, 0);
    EXPECT_EQ(found, kCustomerCount);
    MessageHooks().messageBox = [](HWND, const char *, const char *, UINT) { return int(IDYES); };
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_DELETE_FOUND_RECORDS, 0);
    testkit::PumpUntilIdle();
    MessageHooks().messageBox = RecordBox;
    GetFoundSetCount(static_cast<AFoundSet *>(Doc()->foundSet), &found, 0);
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(IsCommandEnabled(IDM_DELETE_FOUND_RECORDS));
}

// Find by Selected Values: the Id cells of Bob and Cy make a find of the
// two, shown in a new worksheet; there Bob's Name cell narrows each of that
// find's requests, leaving Bob alone (not the other customer named Bob).
TEST_F(WorksheetTest, FindBySelectedValuesShowsTheRecordsHoldingThem) {
    TableHandle *t = JoinGetTable(Doc()->join, 1)->handle;
    ASSERT_TRUE(t);
    std::vector<uint8_t> buf(t->recordSize);
    DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
    const double id = kCustomerCount + 1;
    DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, &id);
    DataBuffSetValue(&t->fields[1], buf.data(), t->recordSize, "Bob");
    ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_SHOW_ALL_RECORDS, 0);
    testkit::PumpUntilIdle();
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    Show(sheet);
    auto select = [this](int column, int fromRow, int toRow) {
        mmViewWin *g = Grid();
        ASSERT_TRUE(g && g->HasParts());
        VCellCorners block;
        block.startX = g->xAxis->PositionAt(column)->Clone();
        block.endX = g->xAxis->PositionAt(column)->Clone();
        block.startY = g->yAxis->PositionAt(fromRow)->Clone();
        block.endY = g->yAxis->PositionAt(toRow)->Clone();
        g->ChangeSelection(block, 3);
    };
    ASSERT_NO_FATAL_FAILURE(select(0, 1, 2)); // the Ids of Bob and Cy
    ASSERT_TRUE(IsCommandEnabled(IDM_FIND_SELECTED_VALUES));
    std::vector<std::string> stops;
    static std::vector<std::string> *s_stops = nullptr;
    s_stops = &stops;
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
        s_stops->push_back(text ? text : "");
        return int(IDOK);
    };
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FIND_SELECTED_VALUES, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(FoundCount(), 2);
    EXPECT_NE(Doc()->currentView, sheet) << "a new view of the records found";
    EXPECT_FALSE(Doc()->modeWord & kModeFind);
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Bob", "Cy"}));

    ASSERT_NO_FATAL_FAILURE(select(1, 0, 0)); // Bob's Name
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FIND_SELECTED_VALUES, 0);
    testkit::PumpUntilIdle();
    MessageHooks().messageBox = RecordBox;
    EXPECT_EQ(FoundCount(), 1);
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Bob"}));
    EXPECT_TRUE(stops.empty()) << stops.front();
}

// Find in a worksheet: the rows become the find's request rows (one at
// first, one more with each Find), a condition typed into a cell belongs to
// its row's request, and Enter runs the find and shows the records found;
// Escape drops the requests and shows every record again.
TEST_F(WorksheetTest, FindModeShowsRequestRowsAndEnterShowsTheRecordsFound) {
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    Show(sheet);
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    auto records = [this] { return static_cast<VRecordAxis *>(Grid()->GetRecordAxis()); };
    auto current = [this] { return static_cast<VRecordPos *>(Grid()->selection->anchor.second); };
    auto type = [this](const char *text) {
        SendMessageA(view_, WM_CHAR, WPARAM(uint8_t(text[0])), 0);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Grid()->cellEditor && Grid()->cellEditor->Window());
        for (const char *c = text + 1; *c; ++c)
            SendMessageA(Grid()->cellEditor->Window(), WM_CHAR, WPARAM(uint8_t(*c)), 0);
        testkit::PumpUntilIdle();
    };
    ASSERT_TRUE(IsCommandEnabled(IDM_FIND));
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FIND, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc()->modeWord & kModeFind);
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    EXPECT_EQ(records()->recordCount, 1);
    ASSERT_TRUE(current() && current()->GetViewRecordBuffer());
    EXPECT_TRUE(current()->record->findMode);
    EXPECT_EQ(current()->record->requestNumber, 1);
    EXPECT_EQ(GridRows(), (std::vector<std::string>{""})) << "one empty request row";
    // What a request row allows.
    EXPECT_TRUE(IsCommandEnabled(IDM_ENTER_RECORD));
    EXPECT_TRUE(IsCommandEnabled(IDM_FIND_NEW));
    for (UINT id : {IDM_NEW_RECORD, IDM_DELETE_RECORD, IDM_SORT_DIALOG, IDM_FIND_SELECTED_VALUES, IDM_COPY})
        EXPECT_FALSE(IsCommandEnabled(id)) << id;

    SendMessageA(view_, WM_KEYDOWN, VK_RIGHT, 0); // the Name column
    testkit::PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(type("Bob"));
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FIND, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc()->modeWord & kModeFind);
    EXPECT_EQ(records()->recordCount, 2) << "Find again adds a request row";
    ASSERT_TRUE(current() && current()->GetViewRecordBuffer());
    EXPECT_EQ(current()->record->requestNumber, 2) << "the new row is current";
    EXPECT_EQ(current()->GetIndex(), 1);
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Bob", ""})) << "the first request keeps its condition";
    SendMessageA(view_, WM_KEYDOWN, VK_RIGHT, 0);
    testkit::PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(type("Eve"));
    SendMessageA(view_, WM_CHAR, '\r', 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(Doc()->modeWord & kModeFind);
    EXPECT_EQ(FoundCount(), 2);
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    EXPECT_EQ(records()->recordCount, 2);
    EXPECT_EQ(GridRows(), (std::vector<std::string>{"Bob", "Eve"}));
    EXPECT_TRUE(IsCommandEnabled(IDM_NEW_RECORD)) << "the record commands again";

    // Escape drops a request being made: every record shows again.
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FIND, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc()->modeWord & kModeFind);
    SendMessageA(view_, WM_CHAR, VK_ESCAPE, 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(Doc()->modeWord & kModeFind);
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    ASSERT_TRUE(current() && current()->GetViewRecordBuffer());
    EXPECT_FALSE(current()->record->findMode);
    EXPECT_EQ(GridRows().front(), "Bob") << "the rows are records again";
}

// The worksheet's window answers the quick-view message (0x407) with the
// grid: a picture, or its text with every customer.
TEST_F(WorksheetTest, TheViewWindowAnswersTheQuickViewMessage) {
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    Show(sheet);
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    const auto text = HGLOBAL::FromValue(uint32_t(SendMessageA(view_, WM_USER + 7, CF_TEXT, 0)));
    ASSERT_TRUE(text);
    const char *p = static_cast<const char *>(GlobalLock(text));
    const std::string shown = p ? p : "";
    GlobalUnlock(text);
    GlobalFree(text);
    for (const char *name : kNames)
        EXPECT_NE(shown.find(name), std::string::npos) << name << " in " << shown;
    const auto picture = HGLOBAL::FromValue(uint32_t(SendMessageA(view_, WM_USER + 7, CF_METAFILEPICT, 0)));
    ASSERT_TRUE(picture);
    auto *pict = static_cast<METAFILEPICT *>(GlobalLock(picture));
    ASSERT_TRUE(pict && pict->hMF);
    EXPECT_GT(pict->xExt, 0);
    EXPECT_GT(pict->yExt, 0);
    DeleteMetaFile(pict->hMF);
    GlobalUnlock(picture);
    GlobalFree(picture);
    EXPECT_EQ(SendMessageA(view_, WM_USER + 7, CF_BITMAP, 0), 0);
}

// File > Print Preview shows the worksheet's pages in its window: the
// title, the column headings above the customers' names and the page
// number, drawn from the print layout (no grid, no find by values);
// choosing it again brings the grid back.
TEST_F(WorksheetTest, PrintPreviewShowsThePagesAndTogglesBackToTheGrid) {
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    Show(sheet);
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    ASSERT_TRUE(IsCommandEnabled(IDM_TOGGLE_PREVIEW));
    EXPECT_FALSE(IsCommandChecked(IDM_TOGGLE_PREVIEW));
    auto painted = [this] {
        testkit::DcJournal journal;
        InvalidateRect(view_, nullptr, TRUE);
        UpdateWindow(view_);
        return journal.Texts(view_);
    };
    auto has = [](const std::vector<std::string> &texts, const char *text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // A title and page numbers on the pages.
    Grid()->gridFlags = 0x0009;
    Grid()->title = "Customers";
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_TOGGLE_PREVIEW, 0);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(Doc()->modeWord & kModePreview);
    EXPECT_TRUE(IsCommandChecked(IDM_TOGGLE_PREVIEW));
    mmViewWin *grid = Grid();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->printLayout);
    EXPECT_EQ(Doc()->currentView, sheet) << "the layout stands in only while it is used";
    const std::vector<std::string> pages = painted();
    for (const char *text : {"Name", "Ada", "Eve", "Customers", "Page 1"})
        EXPECT_TRUE(has(pages, text)) << text << " in " << ::testing::PrintToString(pages);
    EXPECT_FALSE(IsCommandEnabled(IDM_FIND_SELECTED_VALUES));
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_TOGGLE_PREVIEW, 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(Doc()->modeWord & kModePreview);
    grid = Grid();
    ASSERT_TRUE(grid && grid->HasParts());
    EXPECT_FALSE(grid->printLayout);
    EXPECT_EQ(grid->renderMode, 0);
    EXPECT_TRUE(grid->scrollBars[0]) << "the grid's scroll bars are made again";
    EXPECT_TRUE(IsCommandEnabled(IDM_NEXT_RECORD)) << "the record commands as before";
    const std::vector<std::string> cells = painted();
    EXPECT_TRUE(has(cells, "Ada"));
    // The keys move the grid again.
    SendMessageA(view_, WM_KEYDOWN, VK_DOWN, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Grid()->selection->anchor.second->GetIndex(), 1);
    // Browse from the pages also brings the grid back.
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_TOGGLE_PREVIEW, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc()->modeWord & kModePreview);
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_BROWSE_MODE, 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(Doc()->modeWord & kModePreview);
    EXPECT_TRUE(Doc()->modeWord & kModeListLayout);
    ASSERT_TRUE(Grid() && Grid()->HasParts());
    EXPECT_FALSE(Grid()->printLayout);
    EXPECT_TRUE(has(painted(), "Ada"));
}

// Writes the end-to-end fixture sheet/: the sample document with its five
// customers, a form view "Form 1" and a worksheet view "Sheet" of every
// field, saved on the form, into the folder named by
// KST_WINMGR_WRITE_FIXTURE; skipped otherwise (see data/README.md).
// A worksheet made a crosstab of the names and printed to the PDF printer
// through the document's printing: the page shows the summaries' headings
// above the rows and each name once with its ID summed beside it; the
// summaries that do not fit print on a page across, the names beside them.
TEST_F(WorksheetTest, ACrosstabPrintsItsNamesAndSumsOnThePage) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    const std::string out = dir_ + "/printed";
    fs::create_directories(out);
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    Show(NewWorksheet("Sheet", 0, nullptr));
    mmViewWin *grid = Grid();
    ASSERT_TRUE(grid && grid->HasParts());
    VListAxis names(std::vector<FieldID>{JoinFindFieldByName(Doc()->join, "Name", 1)});
    ASSERT_EQ(ConvertToCrosstab(grid, nullptr, nullptr, &names), 1);
    ASSERT_TRUE(grid->IsSelectionInComposite());
    testkit::PumpUntilIdle();
    EXPECT_EQ(PrintGridView(grid, kPrintNoDialog), 1);
    EXPECT_FALSE(grid->printLayout) << "made for the print and dropped after it";
    std::vector<std::string> files;
    for (const auto &e : fs::directory_iterator(out))
        files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 1u);
    int status = 0;
    const std::string text = testkit::RunCommand("pdftotext -layout '" + files[0] + "' -", &status);
    ASSERT_EQ(status, 0);
    // The summaries' headings stand above the rows.
    const size_t heading = text.find("City");
    ASSERT_NE(heading, std::string::npos) << text;
    EXPECT_LT(heading, text.find(kNames[0])) << text;
    // The summaries are wider than the page: the last of them prints on a
    // page across, with the names again beside it.
    const size_t across = text.find('\f');
    ASSERT_NE(across, std::string::npos) << text;
    const std::string first = text.substr(0, across);
    EXPECT_EQ(first.find("Rate"), std::string::npos) << first;
    EXPECT_NE(text.find("Rate", across), std::string::npos) << text;
    for (int i = 0; i < kCustomerCount; ++i) {
        SCOPED_TRACE(kNames[i]);
        // The name's line: the name, then its ID (i + 1) as the sum.
        const size_t at = first.find(std::string(kNames[i]) + " ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(first.find(std::string(kNames[i]) + " ", at + 1), std::string::npos) << "once a page";
        EXPECT_NE(text.find(std::string(kNames[i]) + " ", across), std::string::npos) << "again across";
        const std::string line = first.substr(at, first.find('\n', at) - at);
        EXPECT_NE(line.find(std::to_string(i + 1)), std::string::npos) << line;
    }
}

// A crosstab taller and wider than its pages prints each page down's pages
// across in turn, left to right, before the next page down: with rows
// three inches high, the first names with the first summaries, the same
// names with the summaries across, then the later names likewise.
TEST_F(WorksheetTest, ACrosstabPrintsThePagesAcrossOfAPageDownBeforeTheNext) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    const std::string out = dir_ + "/printed";
    fs::create_directories(out);
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    Show(sheet);
    mmViewWin *grid = Grid();
    ASSERT_TRUE(grid && grid->HasParts());
    VListAxis names(std::vector<FieldID>{JoinFindFieldByName(Doc()->join, "Name", 1)});
    ASSERT_EQ(ConvertToCrosstab(grid, nullptr, nullptr, &names), 1);
    testkit::PumpUntilIdle();
    // Rows three inches high: a few names a page.
    auto *rows = dynamic_cast<AGridAxis *>(grid->yAxis);
    ASSERT_TRUE(rows);
    for (VItem *item : rows->Level(0)->items)
        item->size = 3 * 1440;
    EXPECT_EQ(PrintGridView(grid, kPrintNoDialog), 1);
    std::vector<std::string> files;
    for (const auto &e : fs::directory_iterator(out))
        files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 1u);
    int status = 0;
    const std::string text = testkit::RunCommand("pdftotext -layout '" + files[0] + "' -", &status);
    ASSERT_EQ(status, 0);
    std::vector<std::string> pages;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\f', at);
        if (end == std::string::npos)
            end = text.size();
        if (text.find_first_not_of(" \n", at) < end)
            pages.push_back(text.substr(at, end - at));
    }
    // Each page: the names it shows and whether it shows the summaries
    // across (the last one, Rate) or the first ones (City).
    struct Shown {
        std::vector<int> names;
        bool across = false;
    };
    std::vector<Shown> shown;
    for (const std::string &page : pages) {
        Shown s;
        for (int i = 0; i < kCustomerCount; ++i)
            if (page.find(std::string(kNames[i]) + " ") != std::string::npos)
                s.names.push_back(i);
        s.across = page.find("Rate") != std::string::npos;
        EXPECT_NE(s.across, page.find("City") != std::string::npos) << page;
        shown.push_back(s);
    }
    ASSERT_GE(shown.size(), 4u) << text;
    ASSERT_EQ(shown.size() % 2, 0u) << text;
    int next = 0;
    for (size_t k = 0; k < shown.size(); k += 2) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(shown[k].across) << "a page down starts with its first page across";
        EXPECT_TRUE(shown[k + 1].across) << "and goes on with its page across";
        EXPECT_EQ(shown[k + 1].names, shown[k].names) << "the same names beside the summaries across";
        ASSERT_FALSE(shown[k].names.empty()) << text;
        EXPECT_EQ(shown[k].names.front(), next) << "the names go on from the page down before";
        next = shown[k].names.back() + 1;
    }
    EXPECT_EQ(next, kCustomerCount) << text;
}

// Picks the paper `code` in the open set-up dialog's paper list and
// confirms the dialog; true when the list offered that paper.
bool ChoosePaperAndConfirm(LRESULT code) {
    bool chosen = false;
    HWND paper = GetDlgItem(testkit::ActiveDialog(), cmb2);
    const LRESULT n = SendMessageA(paper, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        if (SendMessageA(paper, CB_GETITEMDATA, WPARAM(i), 0) == code)
            chosen = SendMessageA(paper, CB_SETCURSEL, WPARAM(i), 0) == i;
    testkit::PressButton(IDOK);
    return chosen;
}

// The page size, in points, of the one PDF a print left in dir.
void PrintedPageSize(const std::string &dir, double *width, double *height) {
    std::vector<std::string> files;
    for (const auto &e : fs::directory_iterator(dir))
        files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 1u);
    int status = 0;
    const std::string info = testkit::RunCommand("pdfinfo '" + files[0] + "'", &status);
    ASSERT_EQ(status, 0);
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", width, height), 2) << info;
}

// A paper chosen through a grid view's page set-up is the paper its pages
// print on, for a worksheet's table and for a crosstab alike: the PDF's
// pages are A5, not the printer's default Letter.
TEST_F(WorksheetTest, APaperChosenInPageSetUpIsThePaperPrintedOn) {
    ASSERT_TRUE(testkit::RequireProgram("pdfinfo", "poppler-utils"));
    const std::string out = dir_ + "/printed";
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    // A5 in points.
    constexpr double kA5Width = 148 * 72 / 25.4, kA5Height = 210 * 72 / 25.4;
    for (const bool crosstab : {false, true}) {
        SCOPED_TRACE(crosstab ? "crosstab" : "table");
        fs::remove_all(out);
        fs::create_directories(out);
        Show(NewWorksheet(crosstab ? "Cross" : "Sheet", 0, nullptr));
        mmViewWin *grid = Grid();
        ASSERT_TRUE(grid && grid->HasParts());
        if (crosstab) {
            VListAxis names(std::vector<FieldID>{JoinFindFieldByName(Doc()->join, "Name", 1)});
            ASSERT_EQ(ConvertToCrosstab(grid, nullptr, nullptr, &names), 1);
            testkit::PumpUntilIdle();
        }
        bool answered = false;
        testkit::Respond("A5, then OK", [&answered] { answered = ChoosePaperAndConfirm(DMPAPER_A5); });
        EXPECT_EQ(CallViewPageSetUp(grid, 0, HGLOBAL()), 1);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(answered) << "the dialog offers A5";
        grid = Grid();
        ASSERT_TRUE(grid);
        // The print layout's pages are A5 (document units, sixteen to the
        // twip).
        ASSERT_FALSE(grid->printLayout);
        grid->printLayout = MakeGridPrintLayout(grid, HGLOBAL());
        ASSERT_TRUE(grid->printLayout);
        if (const auto *lv = static_cast<const ViewData *>(GlobalLock(grid->printLayout))) {
            EXPECT_NEAR((lv->pageRect.right - lv->pageRect.left) / 16.0, kA5Width * 20, 40);
            EXPECT_NEAR((lv->pageRect.bottom - lv->pageRect.top) / 16.0, kA5Height * 20, 40);
            EXPECT_LE(lv->bodyRect.bottom, lv->pageRect.bottom);
            GlobalUnlock(grid->printLayout);
        }
        DropGridPrintLayout(grid);
        EXPECT_EQ(PrintGridView(grid, kPrintNoDialog), 1);
        double width = 0, height = 0;
        ASSERT_NO_FATAL_FAILURE(PrintedPageSize(out, &width, &height));
        EXPECT_NEAR(width, kA5Width, 1);
        EXPECT_NEAR(height, kA5Height, 1);
    }
}

// A paper chosen in the set-up that the print dialog opens, while a
// worksheet prints, is the paper of the printed pages: the table's and
// the crosstab's PDF pages are A4, not the printer's Letter, and the grid's own set-up keeps it for
// the next print.
TEST_F(WorksheetTest, APaperChosenInThePrintDialogsSetUpIsPrintedOn) {
    ASSERT_TRUE(testkit::RequireProgram("pdfinfo", "poppler-utils"));
    const std::string out = dir_ + "/printed";
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    constexpr double kA4Width = 210 * 72 / 25.4, kA4Height = 297 * 72 / 25.4;
    constexpr double kLetterWidth = 612, kLetterHeight = 792;
    for (const bool crosstab : {false, true}) {
        SCOPED_TRACE(crosstab ? "crosstab" : "table");
        Show(NewWorksheet(crosstab ? "Cross" : "Sheet", 0, nullptr));
        mmViewWin *grid = Grid();
        ASSERT_TRUE(grid && grid->HasParts());
        if (crosstab) {
            VListAxis names(std::vector<FieldID>{JoinFindFieldByName(Doc()->join, "Name", 1)});
            ASSERT_EQ(ConvertToCrosstab(grid, nullptr, nullptr, &names), 1);
            testkit::PumpUntilIdle();
        }
        // First the printer's own paper, Letter, through the dialog left
        // as it opens.
        fs::remove_all(out);
        fs::create_directories(out);
        testkit::Respond("the print dialog: OK", [] { testkit::PressButton(IDOK); });
        EXPECT_EQ(PrintGridView(grid, 0), 1);
        testkit::PumpUntilIdle();
        double width = 0, height = 0;
        ASSERT_NO_FATAL_FAILURE(PrintedPageSize(out, &width, &height));
        EXPECT_NEAR(width, kLetterWidth, 1);
        EXPECT_NEAR(height, kLetterHeight, 1);
        // Then A4 chosen in the set-up the print dialog opens.
        fs::remove_all(out);
        fs::create_directories(out);
        bool answered = false;
        testkit::Respond("the print dialog: Setup, then OK", [&answered] {
            testkit::Respond("the set-up: A4, then OK", [&answered] { answered = ChoosePaperAndConfirm(DMPAPER_A4); });
            testkit::PressButton(psh1);
            testkit::PressButton(IDOK);
        });
        grid = Grid();
        ASSERT_TRUE(grid);
        EXPECT_EQ(PrintGridView(grid, 0), 1);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(answered) << "the set-up offers A4";
        ASSERT_NO_FATAL_FAILURE(PrintedPageSize(out, &width, &height));
        EXPECT_NEAR(width, kA4Width, 1);
        EXPECT_NEAR(height, kA4Height, 1);
        // The grid's set-up took the paper: the next print without the
        // dialog is A4 too.
        fs::remove_all(out);
        fs::create_directories(out);
        grid = Grid();
        ASSERT_TRUE(grid);
        EXPECT_EQ(PrintGridView(grid, kPrintNoDialog), 1);
        ASSERT_NO_FATAL_FAILURE(PrintedPageSize(out, &width, &height));
        EXPECT_NEAR(width, kA4Width, 1);
        EXPECT_NEAR(height, kA4Height, 1);
    }
}

// File > Print over the pages a crosstab's preview shows, after a paper
// was chosen in its page set-up, prints those pages on that paper (A5),
// through the print dialog left as it opens.
TEST_F(WorksheetTest, PrintingThePreviewedPagesKeepsTheirPaper) {
    ASSERT_TRUE(testkit::RequireProgram("pdfinfo", "poppler-utils"));
    const std::string out = dir_ + "/printed";
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    constexpr double kA5Width = 148 * 72 / 25.4, kA5Height = 210 * 72 / 25.4;
    fs::remove_all(out);
    fs::create_directories(out);
    Show(NewWorksheet("Cross", 0, nullptr));
    mmViewWin *grid = Grid();
    ASSERT_TRUE(grid && grid->HasParts());
    VListAxis names(std::vector<FieldID>{JoinFindFieldByName(Doc()->join, "Name", 1)});
    ASSERT_EQ(ConvertToCrosstab(grid, nullptr, nullptr, &names), 1);
    testkit::PumpUntilIdle();
    bool answered = false;
    testkit::Respond("A5, then OK", [&answered] { answered = ChoosePaperAndConfirm(DMPAPER_A5); });
    ASSERT_EQ(CallViewPageSetUp(Grid(), 0, HGLOBAL()), 1);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(answered) << "the dialog offers A5";
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_TOGGLE_PREVIEW, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc()->modeWord & kModePreview);
    testkit::Respond("the print dialog: OK", [] { testkit::PressButton(IDOK); });
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FILE_PRINT, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    double width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(PrintedPageSize(out, &width, &height));
    EXPECT_NEAR(width, kA5Width, 1);
    EXPECT_NEAR(height, kA5Height, 1);
    EXPECT_TRUE(Doc()->modeWord & kModePreview) << "the pages show again";
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_TOGGLE_PREVIEW, 0);
    testkit::PumpUntilIdle();
}

TEST_F(WorksheetTest, WritesTheWorksheetFixture) {
    const char *out = std::getenv("KST_WINMGR_WRITE_FIXTURE");
    if (!out)
        GTEST_SKIP() << "KST_WINMGR_WRITE_FIXTURE not set";
    const HGLOBAL form = Doc()->currentView;
    ASSERT_TRUE(NewWorksheet("Sheet", 0, nullptr));
    Show(form);
    ADocumentFile *doc = FindOpenDocument(Doc()->join);
    ASSERT_NE(doc, nullptr);
    doc->settings.currentView = 0;
    const fs::path saved = fs::path(dir_) / "sheet.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, saved.c_str()), 0);
    const fs::path target = fs::path(out) / "sheet";
    fs::create_directories(target);
    for (const char *f : {"sheet.ksr", "Customers.dbf", "Orders.dbf"})
        fs::copy_file(fs::path(dir_) / f, target / f, fs::copy_options::overwrite_existing);
}

// A worksheet of a table with a price N(8,2) and a memo: the price shows
// its two decimals, and each memo cell draws its text inside the cell (a
// note too long for it shows its last line at the cell's foot).
TEST_F(WorksheetTest, PricesShowTheirDecimalsAndMemoCellsTheirText) {
    for (const char *f : {"memo.dbf", "memo.dbt"})
        fs::copy_file(fs::path(KST_WINMGR_TEST_DATA) / "memo" / f, fs::path(dir_) / f);
    Open(dir_ + "/memo.dbf");
    const HGLOBAL sheet = NewWorksheet("Sheet", 0, nullptr);
    ASSERT_TRUE(sheet);
    Show(sheet);
    mmViewWin *grid = Grid();
    ASSERT_TRUE(grid && grid->HasParts());
    const auto &columns = static_cast<VListAxis *>(grid->xAxis)->items;
    ASSERT_EQ(columns.size(), 3u);
    std::vector<VItem *> items(columns.begin(), columns.end());
    // The prices as the cells draw them; the memo cells' text pixels lie
    // inside each of the three rows.
    std::vector<std::string> texts;
    {
        testkit::DcJournal journal;
        InvalidateRect(grid->Window(), nullptr, TRUE);
        UpdateWindow(grid->Window());
        texts = journal.Texts();
    }
    const auto drawn = [&texts](const char *text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    for (const char *price : {"12.50", "100.00", "3.25"})
        EXPECT_TRUE(drawn(price)) << price;
    EXPECT_FALSE(drawn("12.5"));
    const int32_t tpp = AppState().twipsPerPixel > 0 ? AppState().twipsPerPixel : 1;
    const RECT band = grid->columnHeaders[0]->GetRectInRoot();
    const RECT rows = grid->rowHeaders[0]->GetRectInRoot();
    const int32_t left = band.left + (items[0]->GetDrawSize() + items[1]->GetDrawSize()) / tpp;
    const int32_t right = left + items[2]->GetDrawSize() / tpp;
    const int32_t height = grid->yAxis->RowItemSize() / tpp;
    ASSERT_GT(height, 0);
    HDC dc = GetDC(grid->Window());
    SetMapMode(dc, MM_TEXT);
    for (int row = 0; row < 3; ++row) {
        const int32_t top = rows.top + row * height;
        int dark = 0;
        for (int32_t y = top + 1; y < top + height - 1; ++y)
            for (int32_t x = left + 1; x < right - 1; ++x)
                if ((GetPixel(dc, x, y) & 0xFFFFFF) == 0)
                    ++dark;
        EXPECT_GT(dark, 10) << "row " << row;
    }
    ReleaseDC(grid->Window(), dc);
}

} // namespace
