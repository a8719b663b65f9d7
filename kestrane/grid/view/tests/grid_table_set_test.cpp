// The document's temporary table set under a grid view: a crosstab reads
// its records through one (installed when it is made, attached or undone
// back, ended when it goes back to a worksheet, enters the totals mode or
// gives its window up); the pages of the print layout read through one
// while they show; a worksheet never keeps one. The document's flag says
// so exactly while a set is in force, and the document's current record
// stays where it was while the crosstab reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewwindow.h"
#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/grid/data/table_paint.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_print.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/print.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace grid_table_set_test {

using namespace grid_view_test;
using grid_test::kBorn;
using grid_test::kName;
using grid_test::kNum;

// The crosstab's values: three cities down, two years across.
int g_values = 0;
const void *ValueSource(const FieldID *, int32_t) { return &g_values; }
// Whether the document's flag was set when the values were last counted.
bool g_flaggedWhileCounting = false;
int32_t ValueCount(const void *, int32_t index, const int32_t *, int32_t) {
    const DocumentData *d = Doc();
    g_flaggedWhileCounting = d && (d->displayFlags & kDisplayTemporaryTables);
    return index == 0 ? 3 : 2;
}
void ValueText(char *buffer, int32_t size, const void *, int32_t index, const int32_t *path, int32_t, int32_t) {
    std::snprintf(buffer, size_t(size), index == 0 ? "City%d" : "Year%d", path[index]);
}
void SummaryText(char *buffer, int32_t size, FieldID, int32_t, AJoinRecord *, uint32_t, const int32_t *path) {
    std::snprintf(buffer, size_t(size), "%d,%d", path[0], path[1]);
}

// A worksheet of the table's fields (columns 60 pixels wide) that is the
// current view's grid, with a view of its own for the print layout.
class GridTableSetTest : public HeaderBandTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HeaderBandTest::SetUp());
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        GridDataServices().crosstabValueSource = ValueSource;
        GridCrosstabHooks() = CrosstabHooks{ValueCount, ValueText, SummaryText};
        InstallObjectTableServices();
        InstallViewAreaServices();
        SetObjectKindProcOverride(ObjTable, TableObjectProc);
        sheet_ = CreateViewData(join_, kViewKindForm, nullptr, ViewListing::Unlisted);
        ASSERT_TRUE(sheet_);
        auto *sheet = static_cast<ViewData *>(GlobalLock(sheet_));
        sheet->viewFlags = kViewKindWorksheet;
        sheet->gridObject = view_;
        AppState().currentViewData = sheet;
        AppState().currentViewDataHandle = sheet_;
        doc_.currentView = sheet_;
        doc_.modeWord = kModeRecordsShown | kModeListLayout;
    }
    void TearDown() override {
        ViewServices().refreshViewDisplay = nullptr;
        DropGridPrintLayout(view_);
        ReleaseTablePaintingView();
        SetObjectKindProcOverride(ObjTable, nullptr);
        AppState().currentViewData = nullptr;
        AppState().currentViewDataHandle = HGLOBAL();
        doc_.currentView = HGLOBAL();
        GlobalUnlock(sheet_);
        DestroyViewData(sheet_);
        GridDataServices() = GridDataHooks{};
        GridCrosstabHooks() = CrosstabHooks{};
        FreeLanguageModule();
        HeaderBandTest::TearDown();
    }

    bool SetInForce() { return JoinTemporaryTableSet(join_) != nullptr; }
    bool Flagged() const { return (doc_.displayFlags & kDisplayTemporaryTables) != 0; }
    // The flag and the set agree; answers whether a set is in force.
    bool Installed() {
        EXPECT_EQ(Flagged(), SetInForce()) << "the document's flag and the set in force disagree";
        return SetInForce();
    }
    bool Totals() const { return (doc_.displayFlags & kDocumentTotalsMode) != 0; }
    int32_t Command(uint32_t id) { return view_->HandleCommand(window_, id, 0, 0); }

    // The NAME column dragged off the worksheet's columns: cities down, the
    // other columns summarised across.
    void MakeCrosstab() {
        Mouse(WM_LBUTTONDOWN, band_.left + 60 + 30, y_);
        Mouse(WM_LBUTTONUP, band_.left + 60 + 30, y_);
        ASSERT_TRUE(List()->span.start);
        std::unique_ptr<VAxis> items(Columns()->TakeSelectedItems());
        ASSERT_TRUE(items);
        ASSERT_EQ(ConvertToCrosstab(view_, Columns(), nullptr, items.get()), 1);
        ASSERT_TRUE(view_->IsSelectionInComposite());
    }
    // A crosstab's grid data: cities down, years across with the sum of NUM.
    static AGridData *CrosstabGrid() {
        const FieldID down[] = {kName}, born[] = {kBorn}, num[] = {kNum};
        AGridData *grid = AGridData::FromAxes({down, 1}, {born, 1, num, 1}, nullptr, false);
        if (grid)
            grid->BuildSummaryCells();
        return grid;
    }

    HGLOBAL sheet_ = HGLOBAL();
};

// Made from the worksheet the crosstab reads through a set made for the
// view's table; showing it again keeps that one set; back to a worksheet
// the set is gone, and a worksheet shown again makes none.
TEST_F(GridTableSetTest, ACrosstabReadsThroughASetThatItsWorksheetGivesUp) {
    ASSERT_FALSE(Installed());
    GridViewModeRefresh(view_, 1);
    EXPECT_FALSE(Installed()) << "a worksheet reads the document's own tables";
    ASSERT_NO_FATAL_FAILURE(MakeCrosstab());
    ASSERT_TRUE(Installed());
    const TemporaryTableSet *set = JoinTemporaryTableSet(join_);
    EXPECT_EQ(set->table, grid_test::kTable);
    EXPECT_EQ(set->kind, join_->viewWord & 3);
    GridViewModeRefresh(view_, 1);
    EXPECT_EQ(JoinTemporaryTableSet(join_), set) << "the set in force stays";
    UpdateWindow(window_);
    EXPECT_EQ(JoinTemporaryTableSet(join_), set);
    RevertToWorksheet(view_);
    ASSERT_FALSE(view_->IsSelectionInComposite());
    EXPECT_FALSE(Installed());
    GridViewModeRefresh(view_, 1);
    EXPECT_FALSE(Installed());
}

// The pages (command 4349, and the preview button's 4340) read through a
// set while they show, whatever the grid; leaving them, by the command
// again, by browse or design over the pages or for a find, a crosstab
// keeps its set and a worksheet or a crosstab in the totals mode has none.
TEST_F(GridTableSetTest, ThePagesReadThroughASetAndLeaveWhatTheGridReads) {
    struct Case {
        const char *name;
        bool crosstab, totals;
        uint32_t enter, leave; // leave: over the pages (browse, design) or the toggle
    } cases[] = {
        {"worksheet", false, false, IDM_TOGGLE_PREVIEW, IDM_TOGGLE_PREVIEW},
        {"worksheet, browse", false, false, IDM_PREVIEW_FROM_DESIGN, IDM_BROWSE_MODE},
        {"worksheet, find", false, false, IDM_TOGGLE_PREVIEW, IDM_FIND},
        {"crosstab, find", true, false, IDM_TOGGLE_PREVIEW, IDM_FIND},
        {"crosstab", true, false, IDM_TOGGLE_PREVIEW, IDM_TOGGLE_PREVIEW},
        {"crosstab, design", true, false, IDM_TOGGLE_PREVIEW, IDM_DESIGN_MODE_2},
        {"crosstab totals", true, true, IDM_TOGGLE_PREVIEW, IDM_TOGGLE_PREVIEW},
        {"crosstab totals, browse", true, true, IDM_PREVIEW_FROM_DESIGN, IDM_BROWSE_MODE_2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A mode switch lets the window's document be current again; the
        // headless window names none.
        AppState().currentDocumentData = &doc_;
        if (c.crosstab && !view_->IsSelectionInComposite()) {
            ASSERT_NO_FATAL_FAILURE(MakeCrosstab());
        }
        if (!c.crosstab && view_->IsSelectionInComposite())
            RevertToWorksheet(view_);
        doc_.modeWord = kModeRecordsShown | kModeListLayout;
        if (c.totals != Totals())
            Command(IDM_VIEW_REDRAW);
        ASSERT_EQ(Totals(), c.totals);
        ASSERT_EQ(Installed(), c.crosstab && !c.totals);

        Command(c.enter);
        ASSERT_EQ(view_->renderMode, kRenderModeLayout);
        ASSERT_TRUE(doc_.modeWord & kModePreview);
        EXPECT_TRUE(Installed()) << "the pages read through a set";

        if (c.leave == IDM_TOGGLE_PREVIEW) {
            Command(c.leave);
        } else {
            intptr_t out = -1;
            EXPECT_EQ(GridViewModeMessage(window_, WM_COMMAND, c.leave, 0, &out), 1);
        }
        EXPECT_EQ(view_->renderMode, 0);
        EXPECT_EQ(Installed(), c.crosstab && !c.totals);
        if (c.totals)
            Command(IDM_VIEW_REDRAW);
    }
}

// A count without a set flags the document for its duration only. The
// totals mode reads no records: switching it on ends the crosstab's set,
// switching it off installs one again; in the pages, the totals
// switched off give the pages a set at once.
TEST_F(GridTableSetTest, TheTotalsModeTakesTheSetAwayAndGivesItBack) {
    ASSERT_NO_FATAL_FAILURE(MakeCrosstab());
    ASSERT_TRUE(Installed());
    // Counted without a set, the document is flagged for the count only.
    EndGridTableSet();
    g_flaggedWhileCounting = false;
    RecalculateCrosstab(view_);
    EXPECT_TRUE(g_flaggedWhileCounting);
    EXPECT_FALSE(Installed());
    InstallGridTableSet();
    ASSERT_TRUE(Installed());
    Command(IDM_VIEW_REDRAW);
    ASSERT_TRUE(Totals());
    EXPECT_FALSE(Installed());
    Command(IDM_VIEW_REDRAW_2);
    ASSERT_FALSE(Totals());
    EXPECT_TRUE(Installed());

    // In the pages the set stays with the totals on; off, one is there.
    Command(IDM_TOGGLE_PREVIEW);
    ASSERT_EQ(view_->renderMode, kRenderModeLayout);
    doc_.displayFlags |= kDocumentTotalsMode;
    EndGridTableSet();
    ASSERT_FALSE(Installed());
    intptr_t out = -1;
    EXPECT_EQ(GridViewModeMessage(window_, WM_COMMAND, IDM_VIEW_REDRAW, 0, &out), 1);
    EXPECT_FALSE(Totals());
    EXPECT_TRUE(Installed());
    Command(IDM_TOGGLE_PREVIEW);
    EXPECT_EQ(view_->renderMode, 0);
    EXPECT_TRUE(Installed()) << "the crosstab keeps it";
}

// While a find is edited the crosstab is kept aside and its fields shown
// as a worksheet, which a mode switch may show without a set; the crosstab
// loaded back reads through one again.
TEST_F(GridTableSetTest, ACrosstabBackFromItsFindReadsThroughASetAgain) {
    ASSERT_NO_FATAL_FAILURE(MakeCrosstab());
    ReplaceViewSourceGrid(view_);
    ShowCrosstabAsWorksheet(view_);
    ASSERT_FALSE(view_->IsSelectionInComposite());
    GridViewModeRefresh(view_, 1);
    EXPECT_FALSE(Installed());
    LoadKeptGrid(view_);
    ASSERT_TRUE(view_->IsSelectionInComposite());
    EXPECT_TRUE(Installed());
}

// Browse chosen over the grid: a worksheet gives up a set it was left
// with, a crosstab keeps its own; design changes neither.
TEST_F(GridTableSetTest, BrowseTakesAWorksheetsSetAwayAndLeavesACrosstabsAlone) {
    struct Case {
        bool crosstab;
        uint16_t mode;
        bool kept;
    } cases[] = {
        {false, kModeRecordsShown, false},
        {false, kModeDesign, true},
        {true, kModeRecordsShown, true},
        {true, kModeDesign, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.crosstab ? "crosstab" : "worksheet") + " mode " + std::to_string(c.mode));
        AppState().currentDocumentData = &doc_;
        if (c.crosstab && !view_->IsSelectionInComposite()) {
            ASSERT_NO_FATAL_FAILURE(MakeCrosstab());
        }
        InstallGridTableSet();
        ASSERT_TRUE(Installed());
        ASSERT_EQ(SwitchDocumentMode(view_, c.mode), 1);
        AppState().currentDocumentData = &doc_;
        EXPECT_EQ(Installed(), c.kept);
        EndGridTableSet();
    }
}

// Undo between the kinds: back to the worksheet the set ends; back to
// the crosstab it is installed again.
TEST_F(GridTableSetTest, UndoBetweenWorksheetAndCrosstabFollowsTheKind) {
    AGridUndoRecord worksheet(view_);
    ASSERT_NO_FATAL_FAILURE(MakeCrosstab());
    ASSERT_TRUE(Installed());
    ASSERT_EQ(worksheet.Restore(), 1);
    ASSERT_FALSE(view_->IsSelectionInComposite());
    EXPECT_FALSE(Installed());

    ASSERT_NO_FATAL_FAILURE(MakeCrosstab());
    AGridUndoRecord crosstab(view_);
    RevertToWorksheet(view_);
    ASSERT_FALSE(Installed());
    ASSERT_EQ(crosstab.Restore(), 1);
    ASSERT_TRUE(view_->IsSelectionInComposite());
    EXPECT_TRUE(Installed());
}

// A grid view made for a crosstab's grid data attaches it (command 799)
// with a set; leaving the view (the window gives its grid up) ends it,
// and the crosstab attached again installs one.
TEST_F(GridTableSetTest, AnAttachedCrosstabHasASetUntilItsViewIsLeft) {
    g_view = nullptr;
    delete view_;
    view_ = new mmViewWin(window_, CrosstabGrid());
    g_view = view_;
    static_cast<ViewData *>(AppState().currentViewData)->gridObject = view_;
    ASSERT_FALSE(Installed());
    EXPECT_EQ(view_->HandleCommand(window_, IDM_VIEWS, 1, 0), 1);
    ASSERT_TRUE(view_->IsSelectionInComposite());
    EXPECT_TRUE(Installed());

    EXPECT_EQ(PrepareViewSwitch(0, 0, 0), 1);
    EXPECT_FALSE(Installed()) << "no set left behind by the view";
    EXPECT_EQ(view_->HandleCommand(window_, IDM_VIEWS, 1, 0), 1);
    EXPECT_TRUE(Installed());
}

// Reading for the crosstab (its record block, its count and paint) leaves
// the document's current record on the record it was on.
TEST_F(GridTableSetTest, TheCrosstabReadsWithoutMovingTheDocumentsRecord) {
    // The NAME column selected; the document's record then moved on to the
    // fifth record.
    Mouse(WM_LBUTTONDOWN, band_.left + 60 + 30, y_);
    Mouse(WM_LBUTTONUP, band_.left + 60 + 30, y_);
    auto *current = static_cast<AJoinRecord *>(doc_.editState.record);
    ASSERT_TRUE(current);
    ASSERT_EQ(MoveRecords(current, grid_test::kTable, 4), 4);
    JoinRecordPartHead *part = JoinRecordPart(current, grid_test::kTable);
    ASSERT_TRUE(part);
    const std::vector<uint8_t> id(part->recordId, part->recordId + part->idSize);
    // The crosstab gives the worksheet's record up; a record the document
    // reads again (here: the fifth, as before) is the one that must stay.
    AJoinRecord *again = AllocJoinRecord(current->join, current->kind);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size, current->size);
    std::memcpy(again, current, current->size);
    std::unique_ptr<VAxis> items(Columns()->TakeSelectedItems());
    ASSERT_TRUE(items);
    ASSERT_EQ(ConvertToCrosstab(view_, Columns(), nullptr, items.get()), 1);
    ASSERT_TRUE(Installed());
    ASSERT_EQ(doc_.editState.record, nullptr);
    doc_.editState.record = current = again;
    // A view attached anew reads its record block through the set.
    doc_.stateFlags |= kStateRecordNumberShown;
    std::unique_ptr<AGridData> grid(MakeGridDataFromView(view_));
    ASSERT_TRUE(grid);
    LoadGridIntoView(view_, grid.get(), nullptr);
    auto *range = dynamic_cast<ACrosstabRange *>(view_->selection);
    ASSERT_TRUE(range);
    ASSERT_TRUE(range->recordBlock);
    JoinRecordPartHead *read = JoinRecordPart(range->recordBlock, grid_test::kTable);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->state, kPartLoaded);
    RecalculateCrosstab(view_);
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);

    ASSERT_EQ(doc_.editState.record, current);
    part = JoinRecordPart(current, grid_test::kTable);
    ASSERT_TRUE(part);
    EXPECT_EQ(std::vector<uint8_t>(part->recordId, part->recordId + part->idSize), id);
    EXPECT_NE(std::memcmp(read->recordId, id.data(), id.size()), 0) << "the block stands on the first record";
}

// The display rebuilt for the pages keeps a crosstab's found set (not
// under view kind 2), and the display rebuilt leaving them keeps any
// grid's; the flag is clear again afterwards.
TEST_F(GridTableSetTest, ThePagesKeepTheFoundSetWhileTheDisplayIsRebuilt) {
    static std::vector<bool> s_kept;
    ViewServices().refreshViewDisplay = [] { s_kept.push_back((Doc()->displayFlags & kDocumentKeepsFoundSet) != 0); };
    struct Case {
        bool crosstab;
        uint16_t kind;
        std::vector<bool> kept; // entering, leaving
    } cases[] = {
        {false, 0, {false, true}},
        {true, 0, {true, true}},
        {true, 2, {false, false}},
        {false, 2, {false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.crosstab ? "crosstab" : "worksheet") + " kind " + std::to_string(c.kind));
        if (c.crosstab && !view_->IsSelectionInComposite()) {
            ASSERT_NO_FATAL_FAILURE(MakeCrosstab());
        }
        if (!c.crosstab && view_->IsSelectionInComposite())
            RevertToWorksheet(view_);
        join_->viewWord = uint16_t((join_->viewWord & ~3u) | c.kind);
        doc_.modeWord = kModeRecordsShown | kModeListLayout;
        s_kept.clear();
        EnterGridViewMode(view_, kRenderModeLayout, true);
        ASSERT_EQ(view_->renderMode, kRenderModeLayout);
        EXPECT_FALSE(doc_.displayFlags & kDocumentKeepsFoundSet);
        LeaveGridViewMode(view_, true);
        EXPECT_FALSE(doc_.displayFlags & kDocumentKeepsFoundSet);
        EXPECT_EQ(s_kept, c.kept);
    }
}

// A display rebuild brings the found set to the view, except while the
// document keeps its found set.
TEST_F(GridTableSetTest, ADisplayRebuildLeavesAKeptFoundSetAlone) {
    static int s_syncs = 0;
    s_syncs = 0;
    RecordViewServices().syncFoundSetToView = [] { ++s_syncs; };
    auto *sheet = static_cast<ViewData *>(AppState().currentViewData);
    sheet->viewFlags = kViewKindForm;
    sheet->gridObject = nullptr;
    for (const bool keep : {false, true, false}) {
        SCOPED_TRACE(keep);
        const int before = s_syncs;
        doc_.displayFlags =
            uint16_t(keep ? doc_.displayFlags | kDocumentKeepsFoundSet : doc_.displayFlags & ~kDocumentKeepsFoundSet);
        RefreshViewDisplay();
        EXPECT_EQ(s_syncs, keep ? before : before + 1);
    }
    RecordViewServices().syncFoundSetToView = nullptr;
    sheet->viewFlags = kViewKindWorksheet;
    sheet->gridObject = view_;
}

// The document's record id in the table, empty without a record.
std::vector<uint8_t> RecordId(const void *record) {
    JoinRecordPartHead *part =
        record ? JoinRecordPart(static_cast<AJoinRecord *>(const_cast<void *>(record)), grid_test::kTable) : nullptr;
    return part ? std::vector<uint8_t>(part->recordId, part->recordId + part->idSize) : std::vector<uint8_t>();
}

// A crosstab has no record of the worksheet's: the document's record goes
// when it is made. Back to the worksheet (by reverting or by undo), the
// record commands read the document's record again and move it.
TEST_F(GridTableSetTest, ACrosstabGivesTheRecordUpAndTheWorksheetReadsOneAgain) {
    // Undo first: it gives the worksheet back with its columns as they were.
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "revert");
        AppState().currentDocumentData = &doc_;
        if (view_->IsSelectionInComposite())
            RevertToWorksheet(view_);
        AGridUndoRecord worksheet(view_);
        Mouse(WM_LBUTTONDOWN, band_.left + 60 + 30, y_);
        Mouse(WM_LBUTTONUP, band_.left + 60 + 30, y_);
        ASSERT_TRUE(doc_.editState.record) << "the worksheet's row is the document's record";
        std::unique_ptr<VAxis> items(Columns()->TakeSelectedItems());
        ASSERT_TRUE(items);
        ASSERT_EQ(ConvertToCrosstab(view_, Columns(), nullptr, items.get()), 1);
        ASSERT_TRUE(view_->IsSelectionInComposite());
        EXPECT_EQ(doc_.editState.record, nullptr);
        // The crosstab counts and paints without one.
        RecalculateCrosstab(view_);
        InvalidateRect(window_, nullptr, TRUE);
        UpdateWindow(window_);
        EXPECT_EQ(doc_.editState.record, nullptr);

        if (undo)
            ASSERT_EQ(worksheet.Restore(), 1);
        else
            RevertToWorksheet(view_);
        ASSERT_FALSE(view_->IsSelectionInComposite());
        EXPECT_EQ(Command(IDM_FIRST_RECORD), 1);
        const std::vector<uint8_t> first = RecordId(doc_.editState.record);
        ASSERT_FALSE(first.empty()) << "the first record read again";
        EXPECT_EQ(Command(IDM_NEXT_RECORD), 1);
        ASSERT_TRUE(view_->selection->anchor.second);
        EXPECT_EQ(view_->selection->anchor.second->GetIndex(), 1);
        const std::vector<uint8_t> second = RecordId(doc_.editState.record);
        ASSERT_FALSE(second.empty());
        EXPECT_NE(second, first) << "the document's record moved with the row";
        auto *row = static_cast<VRecordPos *>(view_->selection->anchor.second);
        EXPECT_EQ(RecordId(row->GetViewRecordBuffer()), second);
    }
}

// Refreshed for a mode, the grid takes the document out of preview (its
// pages are a render mode of its own) and leaves the other mode bits.
TEST_F(GridTableSetTest, TheGridRefreshedForAModeLeavesPreview) {
    for (const bool crosstab : {false, true}) {
        SCOPED_TRACE(crosstab ? "crosstab" : "worksheet");
        if (crosstab) {
            ASSERT_NO_FATAL_FAILURE(MakeCrosstab());
        }
        for (const uint16_t mode : {uint16_t(kModeRecordsShown | kModeListLayout | kModePreview),
                                    uint16_t(kModeRecordsShown | kModeListLayout)}) {
            doc_.modeWord = mode;
            GridViewModeRefresh(view_, 1);
            EXPECT_EQ(doc_.modeWord, kModeRecordsShown | kModeListLayout) << mode;
            EXPECT_EQ(Installed(), crosstab);
        }
        // Taking the view down leaves the mode word alone.
        doc_.modeWord = kModeRecordsShown | kModePreview;
        GridViewModeRefresh(view_, 0);
        EXPECT_EQ(doc_.modeWord, kModeRecordsShown | kModePreview);
        doc_.modeWord = kModeRecordsShown | kModeListLayout;
    }
}

namespace {
int g_paletteHides = 0, g_paletteShows = 0;
}

// A palette that leaving design hid (the document's reminder set) stays
// hidden over the pages and shows again with the grid; without the
// reminder the pages leave the palette alone.
TEST_F(GridTableSetTest, ThePagesKeepAHiddenPaletteAwayUntilTheGridShows) {
    ViewServices().hidePropertiesPalette = [] { ++g_paletteHides; };
    ViewServices().showPropertiesPalette = [] { ++g_paletteShows; };
    struct Case {
        bool reminded, restore;
        int hides, shows;
    } cases[] = {
        {true, true, 1, 1},
        {true, false, 1, 0},
        {false, true, 0, 0},
        {false, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.reminded ? "reminded" : "not reminded") + (c.restore ? ", restored" : ""));
        AppState().currentDocumentData = &doc_;
        doc_.modeWord = kModeRecordsShown | kModeListLayout;
        doc_.displayFlags = uint16_t(c.reminded ? doc_.displayFlags | kDisplayPaletteReopen
                                                : doc_.displayFlags & ~kDisplayPaletteReopen);
        g_paletteHides = g_paletteShows = 0;
        EnterGridViewMode(view_, kRenderModeLayout, true);
        ASSERT_EQ(view_->renderMode, kRenderModeLayout);
        EXPECT_EQ(g_paletteHides, c.hides);
        EXPECT_EQ(g_paletteShows, 0);
        LeaveGridViewMode(view_, c.restore);
        EXPECT_EQ(view_->renderMode, 0);
        EXPECT_EQ(g_paletteHides, c.hides);
        EXPECT_EQ(g_paletteShows, c.shows);
        EXPECT_EQ((doc_.displayFlags & kDisplayPaletteReopen) != 0, c.reminded) << "the reminder stays";
        DropGridPrintLayout(view_);
    }
    ViewServices().hidePropertiesPalette = nullptr;
    ViewServices().showPropertiesPalette = nullptr;
    doc_.displayFlags &= uint16_t(~kDisplayPaletteReopen);
}

namespace {
// What the print dialog found: the grid's render mode, whether a table set
// was in force and the document kept its found set.
struct PrintSeen {
    int dialogs = 0;
    uint16_t renderMode = 0;
    bool setInForce = false, keepsFoundSet = false;
};
PrintSeen g_print;
mmViewWin *g_printed = nullptr;
} // namespace

// A grid printed without its pages showing shows them for the print: the
// print reads through their table set and keeps the document's found set
// (not under view kind 2); afterwards the grid is back, a worksheet
// without a set and a crosstab with its own, as the pages' own command
// leaves them. Printed over the pages, they stay.
TEST_F(GridTableSetTest, APrintReadsThroughThePagesSetAndLeavesWhatTheGridReads) {
    char device[128] = "";
    GetProfileStringA("windows", "device", "", device, sizeof device);
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "Test Printer,KSTPDF,none"));
    PrintServices().runPrintDialog = [](PRINTDLGA *) {
        const DocumentData *d = Doc();
        ++g_print.dialogs;
        g_print.renderMode = g_printed->renderMode;
        g_print.setInForce =
            d && d->join && JoinTemporaryTableSet(d->join) && (d->displayFlags & kDisplayTemporaryTables);
        g_print.keepsFoundSet = d && (d->displayFlags & kDocumentKeepsFoundSet);
        return FALSE;
    };
    g_printed = view_;
    struct Case {
        const char *name;
        bool crosstab, overPages;
        uint16_t kind;
        bool keeps;
    } cases[] = {
        {"worksheet", false, false, 0, true},
        {"worksheet, kind 2", false, false, 2, false},
        {"crosstab", true, false, 0, true},
        {"worksheet over its pages", false, true, 0, true},
        {"crosstab over its pages", true, true, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppState().currentDocumentData = &doc_;
        if (c.crosstab && !view_->IsSelectionInComposite()) {
            ASSERT_NO_FATAL_FAILURE(MakeCrosstab());
        }
        if (!c.crosstab && view_->IsSelectionInComposite())
            RevertToWorksheet(view_);
        join_->viewWord = uint16_t((join_->viewWord & ~3u) | c.kind);
        doc_.modeWord = kModeRecordsShown | kModeListLayout;
        if (c.overPages) {
            Command(IDM_TOGGLE_PREVIEW);
            ASSERT_EQ(view_->renderMode, kRenderModeLayout);
        }
        ASSERT_EQ(Installed(), c.crosstab || c.overPages);
        g_print = PrintSeen{};
        PrintGridView(view_, 0);
        AppState().currentDocumentData = &doc_;
        EXPECT_EQ(g_print.dialogs, 1);
        EXPECT_EQ(g_print.renderMode, kRenderModeLayout) << "printed from the pages";
        EXPECT_TRUE(g_print.setInForce);
        EXPECT_EQ(g_print.keepsFoundSet, c.keeps);
        EXPECT_FALSE(doc_.displayFlags & kDocumentKeepsFoundSet);
        EXPECT_EQ(view_->renderMode, c.overPages ? kRenderModeLayout : 0);
        EXPECT_EQ(Installed(), c.crosstab || c.overPages);
        if (c.overPages) {
            Command(IDM_TOGGLE_PREVIEW);
            EXPECT_EQ(view_->renderMode, 0);
        }
    }
    join_->viewWord = uint16_t(join_->viewWord & ~3u);
    PrintServices().runPrintDialog = nullptr;
    WriteProfileStringA("windows", "device", device[0] ? device : nullptr);
}

} // namespace grid_table_set_test
