// Table objects (design object kind 104) in a running program: a static
// table placed on a form, stored with the document and painted there, and
// the messages a worksheet's table object answers for its grid.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/data/table_messages.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/grid/data/table_paint.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/cell_template.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/pane.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/view_formats.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_view_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "kestrane/winmgr/tests/sales_copy.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/user_kit.h"
#include "zvsqry01/xapi.h"

using namespace winmgr_test;

namespace table_object_test {

namespace fs = std::filesystem;

const char *const kNames[] = {"Ada", "Bob", "Cy"};
constexpr uint16_t kWorksheet = 0x0800;

class TableObjectTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        // The tests start the program without its menu system, which
        // registers the stored grid classes.
        RegisterGridDataRecords();
        dir_ = testkit::TempDir();
        const std::string path = winmgr_test::MakeOpenSalesCopy(dir_, "t.ksr");
        ASSERT_FALSE(path.empty());
        ASSERT_NO_FATAL_FAILURE(Open(path));
        TableHandle *t = JoinGetTable(Doc()->join, 1)->handle;
        ASSERT_TRUE(t);
        for (int i = 0; i < 3; ++i) {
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
    FieldID Field(const char *name) { return JoinFindFieldByName(Doc()->join, name, 1); }
    // The first table object of the current view page (0 without one).
    uint16_t TableObject() {
        Doc();
        const ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
            if (DesignObject *o = ObjectAt(i); o && o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjTable)
                return i;
        return 0;
    }
    // Places a static table of the given fields on the current form, in
    // the body under its first object, and returns its index.
    uint16_t PlaceStaticTable(const std::vector<FieldID> &fields) {
        Doc();
        ViewData *v = View();
        if (!v)
            return 0;
        const AreaRef body{kAreaContainerBody, static_cast<PanelContainer *>(v->rootContainer)};
        SetAreaOriginFromRef(body);
        RECT area = GetAreaRect(body);
        const int32_t pixel = PixelTwips() * 16;
        const RECT place{area.left + 8 * pixel, area.top + 8 * pixel, area.left + 308 * pixel, area.top + 128 * pixel};
        if (area.bottom < place.bottom + 8 * pixel) {
            area.bottom = place.bottom + 8 * pixel;
            SetAreaRect(body, area);
        }
        DesignObject templ{};
        SetObjectKindProc(ObjTable, &templ);
        SetObjectRect(&templ, place);
        AGridData *grid = AGridData::FromViewFields(fields.data(), int32_t(fields.size()));
        if (!grid || !SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(grid))) {
            delete grid;
            return 0;
        }
        return AddDesignObject(templ, 0, body);
    }
    // The headings of a grid's columns.
    static std::vector<std::string> Headings(const AGridData *grid) {
        std::vector<std::string> out;
        if (const auto *columns = grid ? dynamic_cast<const VListAxis *>(grid->columns) : nullptr)
            for (const VItem *item : columns->items)
                out.push_back(item->GetHeading() ? item->GetHeading() : "");
        return out;
    }
    static std::vector<FieldID> Fields(const VAxis *axis) {
        std::vector<FieldID> out;
        if (const auto *columns = dynamic_cast<const VListAxis *>(axis))
            for (const VItem *item : columns->items)
                out.push_back(item->GetFieldId());
        return out;
    }
    std::vector<std::string> Painted() {
        testkit::DcJournal journal;
        InvalidateRect(view_, nullptr, TRUE);
        UpdateWindow(view_);
        return journal.Texts();
    }
    static bool Has(const std::vector<std::string> &texts, const char *text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // A worksheet of every field, shown, with all its cells selected.
    mmViewWin *ShowSelectedWorksheet(bool selectAll = true) {
        Doc();
        const HGLOBAL sheet = CreateViewInWindow(view_, "Sheet", kWorksheet, 0, nullptr);
        testkit::PumpUntilIdle();
        if (!sheet)
            return nullptr;
        Doc();
        if (SwitchToView(0, sheet, 1) != 1)
            return nullptr;
        testkit::PumpUntilIdle();
        Doc();
        mmViewWin *grid = CurrentGridView();
        if (!grid || !grid->HasParts())
            return nullptr;
        if (selectAll)
            SelectAll(grid);
        return grid;
    }
    ObjectResult Send(uint16_t message, uint32_t flags, uintptr_t data) {
        Doc();
        return SendToFocusObject(View(), message, flags, data);
    }

    std::string dir_;
    HWND frame_ = HWND(), view_ = HWND();
};

// A table placed on a form keeps its own grid: it is written with the page
// and read back as a static table with the same columns, and the form
// paints it (its headings and the customers' names) where it stands.
TEST_F(TableObjectTest, AStaticTableOnAFormIsStoredReopenedAndPainted) {
    const FieldID name = Field("Name");
    ASSERT_TRUE(name);
    const uint16_t index = PlaceStaticTable({name});
    ASSERT_NE(index, 0);
    DesignObject *placed = ObjectAt(index);
    ASSERT_TRUE(StaticTableGrid(placed));
    EXPECT_EQ(SendObjectMessage(placed, 90, 0, 0), 0x1000);
    const std::vector<std::string> headings = Headings(StaticTableGrid(placed));
    ASSERT_EQ(headings.size(), 1u);
    const RECT where = GetObjectRect(placed);
    const std::vector<std::string> before = Painted();
    EXPECT_TRUE(Has(before, headings[0].c_str())) << ::testing::PrintToString(before);
    EXPECT_TRUE(Has(before, "Ada")) << ::testing::PrintToString(before);

    ADocumentFile *doc = FindOpenDocument(Doc()->join);
    ASSERT_NE(doc, nullptr);
    const std::string copy = dir_ + "/t2.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, copy.c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(Open(copy));
    const uint16_t again = TableObject();
    ASSERT_NE(again, 0) << "the form's page is read whole, the table with it";
    DesignObject *read = ObjectAt(again);
    ASSERT_TRUE(StaticTableGrid(read));
    EXPECT_EQ(SendObjectMessage(read, 90, 0, 0), 0x1000);
    EXPECT_EQ(Headings(StaticTableGrid(read)), headings);
    EXPECT_EQ(Fields(StaticTableGrid(read)->columns), std::vector<FieldID>{name});
    const RECT back = GetObjectRect(read);
    EXPECT_EQ(std::vector<int32_t>({back.left, back.top, back.right, back.bottom}),
              std::vector<int32_t>({where.left, where.top, where.right, where.bottom}));
    const std::vector<std::string> after = Painted();
    for (const char *text : {headings[0].c_str(), "Ada", "Cy"})
        EXPECT_TRUE(Has(after, text)) << text << " in " << ::testing::PrintToString(after);
    // The painting window is the table objects' own; the form's is not.
    ASSERT_TRUE(TablePaintingView());
    EXPECT_TRUE(IsTableObjectWindow(TablePaintingView()->HostWindow()));
    EXPECT_FALSE(IsTableObjectWindow(view_));
    EXPECT_FALSE(IsTableObjectWindow(HWND()));
}

// A static table copied and pasted in design keeps its grid: the pasted
// table has the same columns and a grid of its own (the two are deleted
// apart). A copy of a table without a grid pastes without one.
TEST_F(TableObjectTest, ACopiedStaticTablePastesWithItsGrid) {
    const FieldID name = Field("Name");
    const uint16_t index = PlaceStaticTable({Field("Id"), name});
    ASSERT_NE(index, 0);
    const std::vector<std::string> headings = Headings(StaticTableGrid(ObjectAt(index)));
    ASSERT_EQ(headings.size(), 2u);
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_DESIGN_MODE, 0);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(Doc()->modeWord & kModeDesign);
    auto tables = [this] {
        Doc();
        std::vector<uint16_t> out;
        const ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = 1; t && i <= t->highestIndex; ++i)
            if (DesignObject *o = ObjectAt(i); o && o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjTable)
                out.push_back(i);
        return out;
    };
    DeselectAllObjects();
    ASSERT_EQ(SelectDesignObject(index, 0), 1);
    SendMessageA(view_, WM_COMMAND, IDM_COPY, 0);
    testkit::PumpUntilIdle();
    SendMessageA(view_, WM_COMMAND, IDM_PASTE, 0);
    testkit::PumpUntilIdle();
    const std::vector<uint16_t> now = tables();
    ASSERT_EQ(now.size(), 2u) << "the copy pasted beside the table";
    const uint16_t pasted = now[0] == index ? now[1] : now[0];
    AGridData *copy = StaticTableGrid(ObjectAt(pasted));
    ASSERT_TRUE(copy) << "the pasted table has a grid";
    EXPECT_NE(copy, StaticTableGrid(ObjectAt(index)));
    EXPECT_EQ(Headings(copy), headings);
    EXPECT_EQ(Fields(copy->columns), (std::vector<FieldID>{Field("Id"), name}));
    // The original deleted, the copy still paints its names.
    DeleteDesignObject(index, 0, 1);
    ASSERT_TRUE(StaticTableGrid(ObjectAt(pasted)));
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_BROWSE_MODE, 0);
    testkit::PumpUntilIdle();
    const std::vector<std::string> painted = Painted();
    EXPECT_TRUE(Has(painted, "Ada")) << ::testing::PrintToString(painted);
}

// Two static tables on a form paint through the one hidden window of the
// table objects, loaded with each one's grid in turn: each shows its own
// column. The window is a hidden child of the main frame of its own class;
// destroying it takes its view along, and the next paint makes both again.
TEST_F(TableObjectTest, TablesPaintThroughOneHiddenWindowOfTheirClass) {
    ASSERT_NE(PlaceStaticTable({Field("Name")}), 0);
    const std::vector<std::string> one = Painted();
    ASSERT_TRUE(TablePaintingView());
    const HWND window = TablePaintingView()->HostWindow();
    EXPECT_TRUE(IsTableObjectWindow(window));
    EXPECT_EQ(GetParent(window), AppState().mainFrame);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (WS_CHILD | WS_POPUP), WS_CHILD);
    char name[64] = "";
    ASSERT_GT(GetClassNameA(window, name, sizeof name), 0);
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "tvu%x", unsigned(AppState().programInstance.Value()));
    EXPECT_STREQ(name, wanted);
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(AppState().programInstance, name, &wc));
    EXPECT_EQ(wc.style, UINT(CS_OWNDC | CS_DBLCLKS));
    EXPECT_EQ(wc.cbWndExtra, 4);
    EXPECT_EQ(wc.hbrBackground, HBRUSH::FromValue(COLOR_BTNFACE + 1));
    EXPECT_EQ(TablePaintingView()->showScrollBars, 0);
    // A message to the window outside a paint leaves the document's view
    // window the drawing window afterwards.
    Doc();
    const HWND drawing = AppState().currentViewWindow;
    ASSERT_TRUE(drawing);
    SendMessageA(window, WM_SIZE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(AppState().currentViewWindow, drawing);
    // While a page prints (a printer's DC is the view's DC), a message to
    // the window leaves the printer's DCs and the document's window current
    // afterwards: no screen DC comes under the page.
    {
        AppStateBlock &st = AppState();
        const HDC screen = st.viewDC, reference = st.referenceDC, measuring = st.measuringDC;
        HDC printer = CreateCompatibleDC(HDC());
        ASSERT_TRUE(printer);
        st.viewDC = st.printDC = printer;
        SendMessageA(window, WM_SIZE, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(st.viewDC, printer);
        EXPECT_EQ(st.referenceDC, reference);
        EXPECT_EQ(st.measuringDC, measuring);
        EXPECT_EQ(st.currentViewWindow, drawing);
        st.viewDC = screen;
        st.printDC = HDC();
        DeleteDC(printer);
    }

    // A second table of another column (over the first): both columns
    // paint, through the same window.
    Doc();
    const uint16_t second = PlaceStaticTable({Field("Id")});
    ASSERT_NE(second, 0);
    DesignObject *o = ObjectAt(second);
    const std::vector<std::string> headings = Headings(StaticTableGrid(o));
    ASSERT_EQ(headings.size(), 1u);
    const std::vector<std::string> two = Painted();
    EXPECT_TRUE(Has(two, "Ada")) << ::testing::PrintToString(two);
    EXPECT_TRUE(Has(two, headings[0].c_str())) << ::testing::PrintToString(two);
    EXPECT_EQ(TablePaintingView()->HostWindow(), window);

    DestroyWindow(window);
    const std::vector<std::string> again = Painted();
    EXPECT_TRUE(Has(again, "Ada")) << ::testing::PrintToString(again);
    ASSERT_TRUE(TablePaintingView());
    EXPECT_TRUE(IsTableObjectWindow(TablePaintingView()->HostWindow()));
}

// The colours, font, option word and flag bits of a worksheet's selected
// cells are read and changed through its table object; a colour message
// without a colour chosen answers none.
TEST_F(TableObjectTest, TheFormatMessagesReadAndChangeTheSelectedCells) {
    mmViewWin *grid = ShowSelectedWorksheet();
    ASSERT_TRUE(grid);
    EXPECT_EQ(uint32_t(Send(78, kMsgQuery, 0)), 0xff000000u);
    struct ColourCase {
        uint32_t which;
        uint32_t value;
        uint32_t expected;
    };
    const ColourCase cases[] = {
        {1, RGB(200, 220, 240), RGB(200, 220, 240)},
        {2, RGB(10, 20, 30), RGB(10, 20, 30)},
        {4, RGB(90, 0, 0), RGB(90, 0, 0)},
        {2, 0x04000000, 0xff000000}, // a bit above the colour's: none
    };
    for (const ColourCase &c : cases) {
        Send(78, kMsgSet | c.which, c.value);
        uint32_t read = 0x12345678;
        EXPECT_EQ(Send(78, kMsgQuery | c.which, reinterpret_cast<uintptr_t>(&read)), 1) << c.which;
        EXPECT_EQ(read, c.expected) << c.which;
    }
    // The drawing style reads the colours as set (the line none, the last
    // case).
    ObjectDrawStyle style{};
    style.font.height = 77;
    EXPECT_EQ(Send(7, 0, reinterpret_cast<uintptr_t>(&style)), 1);
    EXPECT_EQ(style.fillColour, RGB(200, 220, 240));
    EXPECT_EQ(style.lineColour, 0xff000000u);
    EXPECT_EQ(style.textColour, RGB(90, 0, 0));
    EXPECT_EQ(style.font.height, 77) << "the font part is left alone";
    // The drawing style applies only the colours its mask names.
    style.fillColour = RGB(1, 2, 3);
    style.lineColour = RGB(4, 5, 6);
    Send(7, kMsgSet | uint32_t(kCopyFillColour) << 16, reinterpret_cast<uintptr_t>(&style));
    uint32_t fill = 0, line = 0;
    Send(78, kMsgQuery | 1, reinterpret_cast<uintptr_t>(&fill));
    Send(78, kMsgQuery | 2, reinterpret_cast<uintptr_t>(&line));
    EXPECT_EQ(fill, RGB(1, 2, 3));
    EXPECT_EQ(line, 0xff000000u);

    uint32_t font[2] = {uint32_t(-240), 0x00010000u | 1u};
    EXPECT_EQ(Send(48, kMsgSet, reinterpret_cast<uintptr_t>(font)), 1);
    uint32_t readFont[2] = {};
    EXPECT_EQ(Send(48, kMsgQuery, reinterpret_cast<uintptr_t>(readFont)), 2);
    EXPECT_EQ(readFont[0], font[0]);
    EXPECT_EQ(readFont[1], font[1]);

    // With the header flag a font change leaves the cells alone.
    uint32_t headerFont[2] = {uint32_t(-360), 0x00010000u | 1u};
    EXPECT_EQ(Send(48, kMsgSet | kTableFontHeaders, reinterpret_cast<uintptr_t>(headerFont)), 1);
    DropSelectionFormatCache(grid);
    EXPECT_EQ(Send(48, kMsgQuery, reinterpret_cast<uintptr_t>(readFont)), 2);
    EXPECT_EQ(readFont[0], font[0]);
    EXPECT_EQ(grid->xAxis->headerFormat.style.font.height, -360);

    Send(46, kMsgSet, 0x8003);
    uint16_t second = 0xffff;
    EXPECT_EQ(Send(46, kMsgQuery, reinterpret_cast<uintptr_t>(&second)), 0x0003);
    EXPECT_NE(second, 0xffff);

    Send(41, kMsgSet | 0x0005, 0);
    uint16_t bits = 0;
    EXPECT_EQ(Send(41, kMsgQuery, reinterpret_cast<uintptr_t>(&bits)), 1);
    EXPECT_EQ(bits, 0x0005);
    // The changes are the grid's, not only the selection's cached formats.
    DropSelectionFormatCache(grid);
    fill = 0;
    EXPECT_EQ(Send(78, kMsgQuery | 1, reinterpret_cast<uintptr_t>(&fill)), 1);
    EXPECT_EQ(fill, RGB(1, 2, 3));
    readFont[0] = readFont[1] = 0;
    EXPECT_EQ(Send(48, kMsgQuery, reinterpret_cast<uintptr_t>(readFont)), 2);
    EXPECT_EQ(readFont[0], font[0]);
    bits = 0;
    EXPECT_EQ(Send(41, kMsgQuery, reinterpret_cast<uintptr_t>(&bits)), 1);
    EXPECT_EQ(bits, 0x0005);
}

FieldID g_from = 0, g_to = 0;
FieldID SwapField(FieldID field) { return field == g_from ? g_to : field == g_to ? g_from : field; }

// Renumbering fields reaches the worksheet's columns and the copy its undo
// keeps; the fields the grid shows are reported; the heading of the column
// at the current cell is read and changed.
TEST_F(TableObjectTest, FieldsAreRenumberedReportedAndHeadingsNamed) {
    mmViewWin *grid = ShowSelectedWorksheet();
    ASSERT_TRUE(grid);
    const std::vector<FieldID> shown = Fields(grid->xAxis);
    ASSERT_GE(shown.size(), 2u);
    // A change leaves an undo copy of the grid.
    SelectionStyle s;
    s.colours.fillColour = RGB(5, 5, 5);
    ASSERT_TRUE(ApplySelectionCellStyle(grid, kSelectionColours, s, kSetFillColour));
    ASSERT_TRUE(grid->undoRecord && grid->undoRecord->SnapshotGrid());

    MarkerFieldSource source;
    std::vector<FieldID> reported;
    source.report = [&reported](uint32_t id, uint16_t, uint16_t) { reported.push_back(FieldID(id)); };
    EXPECT_EQ(Send(85, 0, reinterpret_cast<uintptr_t>(&source)), 0);
    EXPECT_EQ(reported, shown);

    g_from = shown[0];
    g_to = shown[1];
    Send(70, 0, reinterpret_cast<uintptr_t>(&SwapField));
    std::vector<FieldID> swapped = shown;
    std::swap(swapped[0], swapped[1]);
    EXPECT_EQ(Fields(grid->xAxis), swapped);
    EXPECT_EQ(Fields(grid->undoRecord->SnapshotGrid()->columns), swapped);

    // The heading of the column at the current cell.
    ASSERT_TRUE(grid->HasCurrentCell());
    VItem *current = grid->xAxis->ItemAt(grid->selection->anchor.first);
    ASSERT_TRUE(current && current->GetHeading());
    const std::string was = current->GetHeading();
    char heading[kTableHeadingBuffer] = "";
    ASSERT_EQ(Send(kObjMsgTableHeading, kMsgQuery, reinterpret_cast<uintptr_t>(heading)), 1);
    EXPECT_EQ(heading, was);
    EXPECT_EQ(Send(kObjMsgTableHeading, kMsgSet, reinterpret_cast<uintptr_t>("Customer")), 1);
    EXPECT_STREQ(current->GetHeading(), "Customer");
    const std::string longName(400, 'x');
    Send(kObjMsgTableHeading, kMsgSet, reinterpret_cast<uintptr_t>(longName.c_str()));
    ASSERT_EQ(Send(kObjMsgTableHeading, kMsgQuery, reinterpret_cast<uintptr_t>(heading)), 1);
    EXPECT_EQ(std::strlen(heading), kTableHeadingBuffer - 1) << "cut to the buffer";
}

uint16_t RenumberThree(uint16_t option) { return option == 3 ? 7 : option; }

// The typefaces the grid's formats use are counted and renumbered, and its
// display formats renumbered, through the table object.
TEST_F(TableObjectTest, TypefacesAndFormatsOfTheGridAreCountedAndRenumbered) {
    mmViewWin *grid = ShowSelectedWorksheet();
    ASSERT_TRUE(grid);
    const int32_t faces = TypefaceFilledCount();
    ASSERT_GE(faces, 3);
    uint32_t font[2] = {uint32_t(-200), 1u};
    ASSERT_EQ(Send(48, kMsgSet, reinterpret_cast<uintptr_t>(font)), 1);
    std::vector<uint16_t> counts(size_t(faces), 0);
    counts[1] = 5;
    EXPECT_EQ(Send(56, 0, reinterpret_cast<uintptr_t>(counts.data())), 0);
    EXPECT_GT(counts[1], 5) << "counted on top of what the caller had";
    const WordMap map{{1}, {2}};
    Send(55, 0, reinterpret_cast<uintptr_t>(&map));
    DropSelectionFormatCache(grid);
    uint32_t read[2] = {};
    ASSERT_EQ(Send(48, kMsgQuery, reinterpret_cast<uintptr_t>(read)), 2);
    EXPECT_EQ(read[1] & 0xffff, 2u);

    Send(46, kMsgSet, 3);
    Send(73, 0, reinterpret_cast<uintptr_t>(&RenumberThree));
    DropSelectionFormatCache(grid);
    uint16_t second = 0;
    EXPECT_EQ(Send(46, kMsgQuery, reinterpret_cast<uintptr_t>(&second)), 7);
}

// The current cell's text comes in a block of its own, the column moved to
// with the keys; a static table has no current cell to give.
TEST_F(TableObjectTest, TheCurrentCellsTextIsGivenInABlock) {
    mmViewWin *grid = ShowSelectedWorksheet(false);
    ASSERT_TRUE(grid && grid->HasCurrentCell());
    const FieldID name = Field("Name");
    for (int step = 0; step < 8 && grid->xAxis->ItemAt(grid->selection->anchor.first)->GetFieldId() != name; ++step) {
        SendMessageA(view_, WM_KEYDOWN, VK_RIGHT, 0);
        testkit::PumpUntilIdle();
        grid = CurrentGridView();
    }
    ASSERT_EQ(grid->xAxis->ItemAt(grid->selection->anchor.first)->GetFieldId(), name);
    ASSERT_EQ(grid->selection->anchor.second->GetIndex(), 0);
    EXPECT_EQ(Send(87, kMsgQuery, 0), 1);
    FieldTextRequest request{};
    ASSERT_EQ(Send(87, 0, reinterpret_cast<uintptr_t>(&request)), 1);
    ASSERT_TRUE(request.text);
    EXPECT_EQ(request.owned, 1);
    EXPECT_EQ(request.length, 4);
    const char *text = static_cast<const char *>(GlobalLock(request.text));
    ASSERT_TRUE(text);
    EXPECT_STREQ(text, "Ada");
    GlobalUnlock(request.text);
    GlobalFree(request.text);
    // The form's static table answers nothing.
    Doc();
    ASSERT_EQ(SwitchToView(1, HGLOBAL(), 1), 1);
    testkit::PumpUntilIdle();
    const uint16_t index = PlaceStaticTable({name});
    ASSERT_NE(index, 0);
    FieldTextRequest none{};
    EXPECT_EQ(SendObjectMessage(ObjectAt(index), 87, 0, reinterpret_cast<uintptr_t>(&none)), 0);
    EXPECT_FALSE(none.text);
    uint32_t colour = 0;
    EXPECT_EQ(SendObjectMessage(ObjectAt(index), 78, kMsgQuery | 1, reinterpret_cast<uintptr_t>(&colour)), 0);
}

// The text of the current row in the column a heading names (any case),
// the current cell staying where it was; the option flag of a column by
// its FieldID and of the selected columns (common, or -1 when they
// differ); the flags and the field box template of the column at the
// current cell.
TEST_F(TableObjectTest, TheColumnsGiveTheirTextFlagsAndTemplates) {
    mmViewWin *grid = ShowSelectedWorksheet(false);
    ASSERT_TRUE(grid && grid->HasCurrentCell());
    const FieldID name = Field("Name");
    const FieldID first = grid->xAxis->ItemAt(grid->selection->anchor.first)->GetFieldId();
    ASSERT_NE(first, name);
    struct TextCase {
        uint32_t flags;
        const char *heading;
        const char *text; // null: no block
    };
    const TextCase texts[] = {
        {0x0140, "NAME", "Ada"},
        {0x0140, "name", "Ada"},
        {0x0140, "No such column", nullptr},
        {0x0100, "Name", nullptr}, // the text not asked for
    };
    for (const TextCase &c : texts) {
        const HGLOBAL block = HGLOBAL::FromValue(uint32_t(Send(15, c.flags, reinterpret_cast<uintptr_t>(c.heading))));
        if (!c.text) {
            EXPECT_FALSE(block) << c.heading;
            continue;
        }
        ASSERT_TRUE(block) << c.heading;
        const char *text = static_cast<const char *>(GlobalLock(block));
        EXPECT_STREQ(text, c.text);
        GlobalUnlock(block);
        GlobalFree(block);
        EXPECT_EQ(CurrentGridView()->xAxis->ItemAt(CurrentGridView()->selection->anchor.first)->GetFieldId(), first)
            << "the current cell went back";
    }
    EXPECT_EQ(Send(15, 0x0040 | kMsgQuery, 0), 1);

    // Command states over one cell, then over every cell selected: the
    // summaries and the styles take a band, the column totals of a table
    // (its formula column) any selection, its row totals and a band's item
    // none.
    struct StateCase {
        uint32_t command;
        ObjectResult onCell, onAll;
    };
    const StateCase states[] = {
        {IDM_SUMMARY_FIRST, 0, 1},          {IDM_SUMMARY_LAST, 0, 1},        {IDM_STYLE_DIALOG, 0, 1},
        {IDM_CROSSTAB_COLUMN_TOTALS, 1, 1}, {IDM_CROSSTAB_ROW_TOTALS, 0, 0}, {IDM_CROSSTAB_BAND_ITEM, 0, 0},
        {IDM_IMPORT_PICTURE, 0, 0},
    };
    ASSERT_EQ(Send(92, 0, 0), 4) << "one cell current";
    for (const StateCase &c : states)
        EXPECT_EQ(Send(ObjMsgCommandState, c.command, 0), c.onCell) << c.command << " on a cell";
    SelectAll(CurrentGridView());
    for (const StateCase &c : states)
        EXPECT_EQ(Send(ObjMsgCommandState, c.command, 0), c.onAll) << c.command << " on all";

    // The option flag: the Name column's list flag set, the others not.
    grid = CurrentGridView();
    VPos *at = grid->xAxis->FirstPosition();
    std::unique_ptr<VPos> walk(at ? at->Clone() : nullptr);
    ASSERT_TRUE(walk && FindItemByFieldId(grid->xAxis, name, walk.get()));
    VItem *nameColumn = grid->xAxis->ItemAt(walk.get());
    nameColumn->flags |= kItemListFromField10;
    EXPECT_EQ(Send(72, kMsgQuery, name), 0x0800);
    EXPECT_EQ(Send(72, kMsgQuery, first), 0);
    EXPECT_EQ(Send(72, kMsgQuery, 0xA0A0A0A0u), -1) << "no column of that field";
    SelectAll(grid);
    EXPECT_EQ(Send(72, kMsgQuery, 0), -1) << "the selected columns differ";
    nameColumn->flags &= uint16_t(~kItemListFromField10);
    EXPECT_EQ(Send(72, kMsgQuery, 0), 0);

    // The flags of the column at the current cell, and its template.
    VItem *current = grid->xAxis->ItemAt(grid->selection->anchor.first);
    ASSERT_TRUE(current);
    EXPECT_EQ(Send(40, kMsgQuery, 0), GetCellTemplateFlags(current, grid->xAxis));
    EXPECT_EQ(Send(40, kMsgSet, 0x0400) & 0x0400, 0x0400) << "the template's flag word changed";
    auto *templ = reinterpret_cast<DesignObject *>(Send(118, kMsgQuery, 0));
    ASSERT_TRUE(templ);
    EXPECT_EQ(SendObjectMessage(templ, ObjMsgGetKind, 0, 0), ObjTableField);
    EXPECT_EQ(SendObjectMessage(templ, ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(current->GetFieldId()));
    DestroyCellTemplate();
    // A static table has no current column.
    Doc();
    ASSERT_EQ(SwitchToView(1, HGLOBAL(), 1), 1);
    testkit::PumpUntilIdle();
    const uint16_t index = PlaceStaticTable({name});
    ASSERT_NE(index, 0);
    EXPECT_EQ(SendObjectMessage(ObjectAt(index), 118, kMsgQuery, 0), 0);
    EXPECT_FALSE(SendObjectMessage(ObjectAt(index), 15, 0x0040, 0));
}

// A table object drawn with the rubber band is made at the band's
// rectangle holding no grid: the process's create record never becomes
// its grid. Without the end flag, or for a band without extent, nothing is
// made.
TEST_F(TableObjectTest, ARubberBandMakesAnEmptyTableAtItsRectangle) {
    ObjectServiceHooks &hooks = ObjectServices();
    const auto kept = hooks.trackRubberBand;
    static RECT band;
    hooks.trackRubberBand = [](DesignObject *, uint32_t, uintptr_t) -> ObjectResult {
        ProcessCreateRecord().rect = band;
        return 1;
    };
    struct Case {
        uint32_t flags;
        RECT band;
        ObjectResult made;
    };
    const Case cases[] = {
        {0x04, RECT{1600, 3200, 48000, 24000}, 1},
        {0x00, RECT{1600, 3200, 48000, 24000}, 0},
        {0x04, RECT{1600, 3200, 1600, 3200}, 0},
    };
    Doc();
    for (const Case &c : cases) {
        band = c.band;
        DesignObject templ{};
        SetObjectKindProc(ObjTable, &templ);
        templ.flags = 0x1000;
        EXPECT_EQ(SendObjectMessage(&templ, ObjMsgTrackCreate, c.flags, 0), c.made) << c.flags;
        EXPECT_EQ(templ.kindData, 0u);
        EXPECT_FALSE(StaticTableGrid(&templ));
        if (c.made) {
            const RECT r = GetObjectRect(&templ);
            EXPECT_EQ(std::vector<int32_t>({r.left, r.top, r.right, r.bottom}),
                      std::vector<int32_t>({c.band.left, c.band.top, c.band.right, c.band.bottom}));
            EXPECT_EQ(templ.flags, 0);
            EXPECT_EQ(SendObjectMessage(&templ, 90, 0, 0), 0);
        }
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
    }
    hooks.trackRubberBand = kept;
}

// The table objects' window is made at the first message a table object
// gets; while a table paints, the window stands under the document's view
// window, and under the main frame again afterwards.
namespace placing {
HWND g_parentWhenSized;
WNDPROC g_tableProc = nullptr;
LRESULT CALLBACK Spy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE)
        g_parentWhenSized = GetParent(window);
    return CallWindowProcA(g_tableProc, window, message, wParam, lParam);
}
} // namespace placing

TEST_F(TableObjectTest, TheWindowIsMadeAtTheFirstMessageAndPaintsUnderTheView) {
    const uint16_t index = PlaceStaticTable({Field("Name")});
    ASSERT_NE(index, 0);
    ReleaseTablePaintingView();
    char name[64];
    std::snprintf(name, sizeof name, "tvu%x", unsigned(AppState().programInstance.Value()));
    const HWND frame = AppState().mainFrame;
    ASSERT_FALSE(FindWindowExA(frame, HWND(), name, nullptr));
    Doc();
    EXPECT_EQ(SendObjectMessage(ObjectAt(index), 90, 0, 0), 0x1000);
    const HWND window = FindWindowExA(frame, HWND(), name, nullptr);
    ASSERT_TRUE(window) << "made at the message, a child of the main frame";
    EXPECT_TRUE(IsTableObjectWindow(window));

    placing::g_tableProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&placing::Spy)));
    ASSERT_TRUE(placing::g_tableProc);
    placing::g_parentWhenSized = HWND();
    const std::vector<std::string> texts = Painted();
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(placing::g_tableProc));
    EXPECT_TRUE(Has(texts, "Ada")) << ::testing::PrintToString(texts);
    EXPECT_EQ(placing::g_parentWhenSized, view_) << "sized to the table under the view window";
    EXPECT_EQ(GetParent(window), frame);
}

// A table object asks to stand in its view's body; on a crosstab view, in
// the root's first band (a side panel is passed over), the body without one.
TEST_F(TableObjectTest, ATableIsPlacedInTheBodyOrACrosstabsFirstBand) {
    ASSERT_TRUE(ShowSelectedWorksheet());
    const uint16_t index = TableObject();
    ASSERT_NE(index, 0);
    ViewData *v = View();
    ASSERT_TRUE(v);
    auto *root = static_cast<PanelContainer *>(v->rootContainer);
    ASSERT_TRUE(root);
    auto place = [&] {
        RECT r{};
        PlaceRequest q{&r, AreaRef{}};
        EXPECT_EQ(SendObjectMessage(ObjectAt(index), ObjMsgPlaceInArea, 0, reinterpret_cast<uintptr_t>(&q)), 1);
        EXPECT_EQ(q.area.container, root);
        return q.area.code;
    };
    EXPECT_EQ(place(), kAreaContainerBody);
    const uint16_t kept = v->viewFlags;
    v->viewFlags |= kViewCrosstabBit;
    const uint16_t bands = root->panelCount;
    EXPECT_EQ(place(), bands ? root->panels[0].code : kAreaContainerBody);
    PanelEntry side{};
    side.flags = kPanelLeft;
    side.size = 1440;
    side.styleRef = kNoStyleRef;
    PanelEntry band{};
    band.size = 1440;
    band.styleRef = kNoStyleRef;
    AreaRef at{kAreaContainerBody, root};
    ASSERT_TRUE(InsertContainerPanel(&at, &side));
    ASSERT_TRUE(InsertContainerPanel(&at, &band));
    uint16_t firstBand = 0;
    for (uint16_t i = 0; i < root->panelCount && !firstBand; ++i)
        if (!(root->panels[i].flags & (kPanelLeft | kPanelRight)))
            firstBand = root->panels[i].code;
    ASSERT_NE(firstBand, 0);
    EXPECT_EQ(place(), firstBand);
    v->viewFlags = kept;
    EXPECT_EQ(place(), kAreaContainerBody);
}

// The caption hands a worksheet's grid its title: a title given becomes
// the grid's; the caption's own refresh (an empty title) keeps the title a
// user set.
TEST_F(TableObjectTest, ACaptionRefreshKeepsTheGridsTitle) {
    ASSERT_TRUE(ShowSelectedWorksheet());
    char title[kGridTitleBuffer] = "Customers by town";
    ASSERT_EQ(Send(kObjMsgGridTitle, kMsgSet, reinterpret_cast<uintptr_t>(title)), 1);
    RefreshViewTitle(frame_, Doc()->currentView);
    char got[kGridTitleBuffer] = "";
    ASSERT_EQ(Send(kObjMsgGridTitle, kMsgQuery, reinterpret_cast<uintptr_t>(got)), 1);
    EXPECT_STREQ(got, "Customers by town");
    GetViewCaption(Doc()->currentView, "Towns", 0);
    ASSERT_EQ(Send(kObjMsgGridTitle, kMsgQuery, reinterpret_cast<uintptr_t>(got)), 1);
    EXPECT_STREQ(got, "Towns");
}

} // namespace table_object_test
