// The record commands of a worksheet view window over a table of 40
// records: new records shown after the last and written when left, dropped
// by Escape; deleting the current record or a band after the question;
// sorting, showing every record and refreshing from the grid; the menu
// states of the commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/model/grid_axis_item.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/cell_drag.h"
#include "kestrane/grid/view/grid_drop.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/view_paste.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/ole/com_object.h"
#include "platform/ole/drag_drop.h"

namespace {

// A window's drop target as the program's OLE side makes it: each step goes
// to the view as the drop message would bring it (the fixture's window
// hands the view 32-bit message records only); answer 1 is a copy. The
// steps are written down.
class ForwardingDropTarget final : public kst::ole::ComObject<IDropTarget, &IID_IDropTarget> {
  public:
    ForwardingDropTarget(HWND window, mmViewWin *view) : window_(window), view_(view) {}
    std::string steps;
    HRESULT DragEnter(IDataObject *data, DWORD keys, POINTL pt, DWORD *effect) override {
        record_.dataObject = data;
        return Step(kOleDropEnter, keys, pt, effect);
    }
    HRESULT DragOver(DWORD keys, POINTL pt, DWORD *effect) override { return Step(kOleDropOver, keys, pt, effect); }
    HRESULT DragLeave() override {
        DWORD effect = 0;
        return Step(kOleDropLeave, 0, POINTL{record_.x, record_.y}, &effect);
    }
    HRESULT Drop(IDataObject *data, DWORD keys, POINTL pt, DWORD *effect) override {
        record_.dataObject = data;
        return Step(kOleDropDrop, keys, pt, effect);
    }

  private:
    HRESULT Step(int32_t step, DWORD keys, POINTL pt, DWORD *effect) {
        steps += std::to_string(step);
        record_.step = step;
        record_.x = pt.x;
        record_.y = pt.y;
        record_.keyState = keys;
        record_.window = window_;
        const int32_t answer = OnOleDropMessage(view_, &record_);
        *effect = answer == kOleDropAnswerCopy ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    HWND window_;
    mmViewWin *view_;
    OleDropRecord record_{};
};

using namespace grid_view_test;
using grid_test::kNum;

int g_questions = 0;
int g_answer = IDYES;
int g_stops = 0;

class RecordCommandsTest : public GridViewTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        g_questions = 0;
        g_answer = IDYES;
        MessageHooks().messageBox = [](HWND, const char *, const char *, UINT style) {
            if ((style & 0xF) == MB_YESNO)
                ++g_questions;
            if (style & MB_ICONSTOP)
                ++g_stops;
            return g_answer;
        };
        ReloadGridView(view_);
    }
    void TearDown() override {
        MessageHooks().messageBox = nullptr;
        FreeLanguageModule();
        RecordViewServices() = RecordViewHooks{};
        // A new record left pending is dropped before the document goes.
        if (auto *r = Current(); r && JoinRecordIsNew(r))
            RevertRecord(r, nullptr);
        GridViewTest::TearDown();
    }
    int32_t Command(uint32_t id, uint32_t lParam = 0) { return view_->HandleCommand(window_, id, lParam, 0); }
    // Columns 50 pixels wide: the first data pane's rectangle (client
    // pixels), whose column k spans 50 * k to 50 * (k + 1), rows 16 each.
    RECT NarrowColumns() {
        for (VItem *item : static_cast<VListAxis *>(view_->xAxis)->items)
            item->SetSize(50 * AppState().twipsPerPixel);
        LayoutViewWindow(view_);
        return view_->panes[0]->GetRectInRoot();
    }
    AJoinRecord *Current() { return static_cast<AJoinRecord *>(doc_.editState.record); }
    int32_t Count() { return view_->yAxis->CellCount(); }
    int32_t Found() { return FoundSetRecordCount(set_); }
    // The NUM value of the current record (the rows hold 1.5, 2.5, ...).
    double Num() {
        char text[64] = "";
        if (!Current() || GetFieldText(text, sizeof text, kNum, 0, Current()) < 0)
            return -1;
        return std::atof(text);
    }
    // The NUM values of the rows painted from the row header's first row.
    std::vector<double> ShownNums(int rows) {
        std::vector<double> out;
        std::unique_ptr<VPos> row(Rows()->firstPosition->Clone());
        for (int i = 0; i < rows && !row->AtEnd(); ++i, row->Next()) {
            AJoinRecord *r = static_cast<VRecordPos *>(row.get())->GetViewRecordBuffer();
            char text[64] = "";
            out.push_back(r && !JoinRecordIsNew(r) && GetFieldText(text, sizeof text, kNum, 0, r) >= 0 ? std::atof(text)
                                                                                                       : -1);
        }
        return out;
    }
};

TEST_F(RecordCommandsTest, ANewRecordIsTheRowAfterTheLastAndIsWrittenWhenLeft) {
    EXPECT_EQ(Command(IDM_NEW_RECORD), 1);
    EXPECT_EQ(Count(), 41);
    EXPECT_EQ(Row(), 40);
    EXPECT_EQ(Column(), 0);
    ASSERT_TRUE(Current());
    EXPECT_TRUE(JoinRecordIsNew(Current()));
    EXPECT_EQ(Found(), 40);
    // The new row is brought into view at the foot of the pane.
    const int32_t page = Rows()->LengthTwips() / AppState().twipsPerPixel / 16;
    EXPECT_EQ(Rows()->firstPosition->GetIndex(), 40 - (page - 1));
    // The rows reach the new record after the last stored one.
    std::unique_ptr<VPos> last(view_->yAxis->LastPosition()->Clone());
    last->Previous();
    ASSERT_EQ(last->GetIndex(), 39);
    last->Next();
    EXPECT_FALSE(last->AtEnd());
    EXPECT_EQ(last->GetIndex(), 40);
    EXPECT_TRUE(JoinRecordIsNew(static_cast<VRecordPos *>(last.get())->GetViewRecordBuffer()));
    last->Next();
    EXPECT_TRUE(last->AtEnd());
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    // Moving off the new record writes it: the row stays, now stored.
    Key(VK_UP);
    EXPECT_EQ(Row(), 39);
    EXPECT_FALSE(JoinRecordIsNew(Current()));
    EXPECT_EQ(Found(), 41);
    EXPECT_EQ(Count(), 41);
    EXPECT_EQ(Num(), 40.5);
    Key(VK_DOWN);
    EXPECT_EQ(Row(), 40);
    ASSERT_TRUE(Current());
    EXPECT_FALSE(JoinRecordIsNew(Current()));
    EXPECT_FALSE(JoinRecordIsEmpty(Current()));
    Key(VK_DOWN);
    EXPECT_EQ(Row(), 40);
}

TEST_F(RecordCommandsTest, EscapeDropsTheNewRecordAndTabPastItStartsAnother) {
    ASSERT_EQ(Command(IDM_NEW_RECORD), 1);
    Char(27);
    EXPECT_EQ(Count(), 40);
    EXPECT_EQ(Row(), 39);
    EXPECT_EQ(Found(), 40);
    EXPECT_FALSE(JoinRecordIsNew(Current()));
    EXPECT_EQ(Num(), 40.5);
    // Tab through the new record's cells, then past the last one: the new
    // record is written and another begins after it.
    ASSERT_EQ(Command(IDM_NEW_RECORD), 1);
    for (int i = 0; i < 4; ++i)
        Char('\t');
    EXPECT_EQ(Column(), 4);
    EXPECT_EQ(Row(), 40);
    EXPECT_TRUE(JoinRecordIsNew(Current()));
    Char('\t');
    EXPECT_EQ(Found(), 41);
    EXPECT_EQ(Count(), 42);
    EXPECT_EQ(Row(), 41);
    EXPECT_EQ(Column(), 0);
    EXPECT_TRUE(JoinRecordIsNew(Current()));
    // Delete on a new record drops it without a question.
    EXPECT_EQ(Command(IDM_DELETE_RECORD), 1);
    EXPECT_EQ(g_questions, 0);
    EXPECT_EQ(Count(), 41);
    EXPECT_EQ(Found(), 41);
    EXPECT_EQ(Row(), 40);
}

// Duplicate Record: a new record after the last with the current record's
// values; with every record selected, one copy of each, every one written
// (the last too).
TEST_F(RecordCommandsTest, DuplicatesTheCurrentRecordOrTheSelectedOnes) {
    ASSERT_EQ(GoToGridRecord(view_, 6), 1);
    auto texts = [this] {
        std::vector<std::string> out;
        for (FieldID f : {kNum, grid_test::kName, grid_test::kBorn, grid_test::kOk}) {
            char text[64] = "";
            GetFieldText(text, sizeof text, f, 0, Current());
            out.push_back(text);
        }
        return out;
    };
    const std::vector<std::string> original = texts();
    EXPECT_EQ(Command(IDM_DUPLICATE_RECORD), 1);
    EXPECT_EQ(Count(), 41);
    EXPECT_EQ(Row(), 40);
    EXPECT_TRUE(JoinRecordIsNew(Current()));
    EXPECT_EQ(texts(), original);
    Key(VK_UP);
    EXPECT_EQ(Found(), 41);
    Key(VK_DOWN);
    EXPECT_EQ(Row(), 40);
    EXPECT_FALSE(JoinRecordIsNew(Current()));
    EXPECT_EQ(texts(), original);
    // Every record: 41 copies, every one written, the last too.
    SelectAll(view_);
    EXPECT_EQ(Command(IDM_DUPLICATE_RECORD), 1);
    EXPECT_EQ(Found(), 82);
    EXPECT_EQ(Count(), 82);
    EXPECT_EQ(Row(), 81);
    EXPECT_FALSE(JoinRecordIsNew(Current()));
    EXPECT_EQ(Num(), 6.5);
    ASSERT_EQ(GoToGridRecord(view_, 42), 1);
    EXPECT_EQ(Num(), 1.5);
}

TEST_F(RecordCommandsTest, DeletesTheCurrentRecordAfterTheQuestion) {
    struct Case {
        const char *name;
        int row;         // the current row
        uint32_t lParam; // quiet
        int answer;
        int questions;
        int found;    // records left
        int rowAfter; // the current row afterwards
        double num;   // its NUM value
    };
    // One after another: each case starts from what the one before left.
    const Case cases[] = {
        {"no", 5, 0, IDNO, 1, 40, 5, 6.5},       {"quiet", 5, 1, IDNO, 0, 39, 5, 7.5},
        {"yes", 5, 0, IDYES, 1, 38, 5, 8.5},     {"first", 0, 0, IDYES, 1, 37, 0, 2.5},
        {"last", 36, 0, IDYES, 1, 36, 35, 39.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(GoToGridRecord(view_, c.row + 1), 1);
        ASSERT_EQ(Row(), c.row);
        g_questions = 0;
        g_answer = c.answer;
        EXPECT_EQ(Command(IDM_DELETE_RECORD, c.lParam), 1);
        EXPECT_EQ(g_questions, c.questions);
        EXPECT_EQ(Found(), c.found);
        EXPECT_EQ(Count(), c.found);
        EXPECT_EQ(Row(), c.rowAfter);
        EXPECT_EQ(Num(), c.num);
    }
}

// Records reported as deleted already (deleted elsewhere, 4407): nothing
// is asked and nothing more deleted; the grid only follows, one row fewer,
// the record after the deleted one in its place.
TEST_F(RecordCommandsTest, RecordsReportedDeletedAreOnlyFollowed) {
    ASSERT_EQ(GoToGridRecord(view_, 6), 1);
    ASSERT_EQ(Row(), 5);
    ASSERT_EQ(Num(), 6.5);
    AJoinRecord *record = Current();
    ASSERT_TRUE(record);
    ASSERT_TRUE(DeleteJoinRecordPart(record, record->mainTable, 0, 0));
    ASSERT_EQ(Found(), 39);
    g_questions = 0;
    g_answer = IDNO; // a question would refuse
    EXPECT_EQ(DeleteGridRecords(view_, 1, 0), 1);
    EXPECT_EQ(g_questions, 0);
    EXPECT_EQ(Found(), 39) << "nothing more deleted";
    EXPECT_EQ(Count(), 39);
    EXPECT_EQ(Row(), 5);
    EXPECT_EQ(Num(), 7.5);
}

// With the document's mode bit 0x0010 the master record kept for the
// view's data is the one deleted, not the current row; without it the
// kept record is not looked at.
TEST_F(RecordCommandsTest, AKeptMasterRecordIsTheOneDeleted) {
    struct Case {
        const char *name;
        uint16_t mode;
        int found;       // records left
        double current;  // NUM of the current row (row 5) afterwards
        double eleventh; // NUM of row 10 afterwards
    };
    const Case cases[] = {
        {"kept master", kModeNoMacroRecording, 39, 6.5, 12.5},
        {"mode bit clear", 0, 38, 7.5, 13.5},
    };
    struct Restore {
        ~Restore() { AppState().masterRecord = nullptr; }
    } restore;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The master: the record of row 10.
        ASSERT_EQ(GoToGridRecord(view_, 11), 1);
        RecordCopy master(CopyOfRecord(Current()));
        ASSERT_TRUE(master.record);
        AppState().masterRecord = master.record;
        ASSERT_EQ(GoToGridRecord(view_, 6), 1);
        doc_.modeWord = uint16_t((doc_.modeWord & ~kModeNoMacroRecording) | c.mode);
        g_questions = 0;
        EXPECT_EQ(Command(IDM_DELETE_RECORD), 1);
        doc_.modeWord &= uint16_t(~kModeNoMacroRecording);
        AppState().masterRecord = nullptr;
        EXPECT_EQ(g_questions, 1);
        EXPECT_EQ(Found(), c.found);
        EXPECT_EQ(Row(), 5);
        EXPECT_EQ(Num(), c.current);
        ASSERT_EQ(GoToGridRecord(view_, 11), 1);
        EXPECT_EQ(Num(), c.eleventh);
    }
}

TEST_F(RecordCommandsTest, DeletingEveryRecordLeavesAnEmptyGrid) {
    SelectAll(view_);
    EXPECT_EQ(GetGridSelectionShape(view_), 31u);
    EXPECT_TRUE(GridCommandEnabled(view_, IDM_DELETE_RECORD));
    EXPECT_EQ(Command(IDM_DELETE_RECORD), 1);
    EXPECT_EQ(g_questions, 1);
    EXPECT_EQ(Found(), 0);
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(JoinRecordIsEmpty(Current()));
    EXPECT_FALSE(GridCommandEnabled(view_, IDM_DELETE_RECORD));
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    // A new record in the empty grid is its first row; written, it counts.
    EXPECT_EQ(Command(IDM_NEW_RECORD), 1);
    EXPECT_EQ(Row(), 0);
    EXPECT_TRUE(JoinRecordIsNew(Current()));
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(LeaveGridRecord(view_, 0, 1), 1);
    EXPECT_EQ(Found(), 1);
    EXPECT_EQ(Count(), 1);
}

// Delete Found Records: No keeps them; without the question, a record being
// made is dropped and every stored one deleted, leaving an empty grid.
TEST_F(RecordCommandsTest, DeleteFoundRecordsDropsARecordBeingMade) {
    g_answer = IDNO;
    EXPECT_EQ(Command(IDM_DELETE_FOUND_RECORDS), 1);
    EXPECT_EQ(g_questions, 1);
    EXPECT_EQ(Found(), 40);
    ASSERT_EQ(Command(IDM_NEW_RECORD), 1);
    ASSERT_TRUE(JoinRecordIsNew(Current()));
    EXPECT_EQ(DeleteFoundRecordsFromGrid(view_, 1), 1);
    EXPECT_EQ(g_questions, 1) << "not asked";
    EXPECT_EQ(Found(), 0);
    EXPECT_EQ(Count(), 0);
    int32_t stored = -1;
    GetTableRecordCount(set_, &stored, 1);
    EXPECT_EQ(stored, 0);
    EXPECT_FALSE(Current() && JoinRecordIsNew(Current()));
}

// Sorting asks the find subsystem's sort for the current column's field and
// shows the sorted records from the first; showing every record and
// refreshing bring the grid back to the found set.
TEST_F(RecordCommandsTest, SortShowAllAndRefreshFollowTheFoundSet) {
    static FieldID sortedField = 0;
    static bool ascending = true;
    static AFoundSet *set = nullptr;
    set = set_;
    RecordViewServices().sortByField = [](uint32_t field, bool up) {
        sortedField = field;
        ascending = up;
        // Descending: the natural order turned round.
        std::vector<uint8_t> ids;
        const int32_t n = FoundSetRecordCount(set);
        for (int32_t i = n - 1; i >= 0; --i)
            ids.insert(ids.end(), FoundSetRecordId(set, i), FoundSetRecordId(set, i) + set->idSize);
        return FoundSetAssign(set, ids.data(), n, set->idSize) == 0;
    };
    for (int i = 0; i < 7; ++i)
        Key(VK_DOWN);
    ASSERT_EQ(Row(), 7);
    EXPECT_EQ(Command(IDM_SORT_DESCENDING), 1);
    EXPECT_EQ(sortedField, kNum);
    EXPECT_FALSE(ascending);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Num(), 40.5);
    EXPECT_EQ(ShownNums(3), (std::vector<double>{40.5, 39.5, 38.5}));
    // A narrowed found set, then every record again.
    const std::vector<uint8_t> two(FoundSetRecordId(set_, 0), FoundSetRecordId(set_, 0) + 2 * set_->idSize);
    ASSERT_EQ(FoundSetAssign(set_, two.data(), 2, set_->idSize), 0);
    ReloadGridView(view_);
    SetGridRecordCount(view_, 2);
    EXPECT_EQ(Command(IDM_SHOW_ALL_RECORDS), 1);
    EXPECT_EQ(Count(), 40);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Num(), 1.5);
    // Refresh keeps the record shown.
    ASSERT_EQ(GoToGridRecord(view_, 12), 1);
    EXPECT_EQ(Command(IDM_REFRESH_DATA), 1);
    EXPECT_EQ(Row(), 11);
    EXPECT_EQ(Num(), 12.5);
}

// A band of columns pressed in the column header stays selected across
// every record after a sort by its fields, ascending then descending, the
// rows shown from the first record in the new order; a band of rows, whose
// records moved, goes, and the first cell becomes current.
TEST_F(RecordCommandsTest, ASortKeepsASelectedBandOfColumns) {
    static std::vector<uint32_t> sortedBy;
    static std::vector<uint8_t> natural;
    static AFoundSet *set = nullptr;
    set = set_;
    natural.assign(FoundSetRecordId(set_, 0), FoundSetRecordId(set_, 0) + 40 * set_->idSize);
    // The records by NUM: in their natural order, or turned round.
    RecordViewServices().sortByFields = [](const uint32_t *fields, int32_t count, bool ascending, uint32_t) {
        sortedBy.assign(fields, fields + count);
        std::vector<uint8_t> ids;
        for (int32_t i = 0; i < 40; ++i) {
            const int32_t at = ascending ? i : 39 - i;
            ids.insert(ids.end(), natural.begin() + at * set->idSize, natural.begin() + (at + 1) * set->idSize);
        }
        return FoundSetAssign(set, ids.data(), 40, set->idSize) == 0;
    };
    const RECT cells = NarrowColumns();
    const RECT header = view_->columnHeaders[0]->GetRectInRoot();
    const auto press = [&](int column, uint32_t keys) {
        const POINT p{cells.left + 50 * column + 25, (header.top + header.bottom) / 2};
        SendMessageA(window_, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageA(window_, WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
    };
    const auto index = [](const VPos *p) { return p ? p->GetIndex() : -1; };
    // Each step's band, pressed (or kept from the step before: -1), from
    // the column pressed to the one shift-pressed.
    const struct Step {
        const char *name;
        int press, shiftPress;
        uint32_t command;
        int from, to;
        std::vector<uint32_t> fields;
        std::vector<double> shown;
    } steps[] = {
        {"NUM ascending", 0, -1, IDM_SORT_ASCENDING, 0, 0, {kNum}, {1.5, 2.5, 3.5}},
        {"the band kept, descending", -1, -1, IDM_SORT_DESCENDING, 0, 0, {kNum}, {40.5, 39.5, 38.5}},
        {"NAME and NUM ascending", 1, 0, IDM_SORT_ASCENDING, 0, 1, {kNum, grid_test::kName}, {1.5, 2.5, 3.5}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.press >= 0)
            press(step.press, 0);
        if (step.shiftPress >= 0)
            press(step.shiftPress, MK_SHIFT);
        ASSERT_TRUE(view_->xAxis->span.start);
        Rows()->EnsureVisible(view_->yAxis->PositionAt(30));
        ASSERT_GT(Rows()->firstPosition->GetIndex(), 0);
        sortedBy.clear();
        EXPECT_EQ(Command(step.command), 1);
        EXPECT_EQ(sortedBy, step.fields);
        EXPECT_EQ(ShownNums(3), step.shown);
        EXPECT_EQ(Rows()->firstPosition->GetIndex(), 0) << "the rows from the first record";
        // The band, on its fields, across every record.
        const VCellCorners &c = view_->selection->corners;
        EXPECT_EQ(index(view_->xAxis->span.start.get()), step.from);
        EXPECT_EQ(index(view_->xAxis->span.end.get()), step.to);
        EXPECT_EQ(view_->yAxis->span.start, nullptr);
        EXPECT_EQ((std::vector<int>{index(c.startX), index(c.endX), index(c.startY), index(c.endY)}),
                  (std::vector<int>{step.from, step.to, 0, 39}));
        EXPECT_EQ(GetGridSelectionShape(view_) & 0x03, 0x01u) << "a band of columns";
    }
    // A band of rows goes with the sort; the first cell is current.
    const RECT rowHeader = view_->rowHeaders[0]->GetRectInRoot();
    const POINT onRow{(rowHeader.left + rowHeader.right) / 2, cells.top + 16 * 2 + 8};
    SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onRow.x, onRow.y));
    SendMessageA(window_, WM_LBUTTONUP, 0, MAKELPARAM(onRow.x, onRow.y));
    ASSERT_TRUE(view_->yAxis->span.start);
    EXPECT_EQ(Command(IDM_SORT_DESCENDING), 1);
    EXPECT_EQ(ShownNums(3), (std::vector<double>{40.5, 39.5, 38.5}));
    EXPECT_EQ(view_->xAxis->span.start, nullptr);
    EXPECT_EQ(view_->yAxis->span.start, nullptr);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Column(), 0);
    EXPECT_EQ(Num(), 40.5);
}

// Sorting ascending or descending is open on a current record when every
// field it would sort by (the selected columns, else the current column's)
// can be a sort key.
TEST_F(RecordCommandsTest, SortIsOpenWhenEveryFieldCanBeAKey) {
    GridAxisItemHooks().isFieldSortable = [](AJoin *, FieldID field) { return field != grid_test::kName; };
    struct Restore {
        ~Restore() { GridAxisItemHooks().isFieldSortable = nullptr; }
    } restore;
    const RECT cells = NarrowColumns();
    const RECT header = view_->columnHeaders[0]->GetRectInRoot();
    const auto press = [&](int column, uint32_t keys) {
        const POINT p{cells.left + 50 * column + 25, (header.top + header.bottom) / 2};
        SendMessageA(window_, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageA(window_, WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
    };
    // A key moves the current cell (0: none), then columns are pressed in
    // the header (-1: none) and shift-pressed.
    const struct Case {
        const char *name;
        UINT key;
        int press, shiftPress;
        int32_t enabled;
    } cases[] = {
        {"the NUM cell", VK_LEFT, -1, -1, 1},
        {"the NAME cell", VK_RIGHT, -1, -1, 0},
        {"NUM's column", 0, 0, -1, 1},
        {"NUM's and NAME's columns", 0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.key)
            Key(c.key);
        if (c.press >= 0)
            press(c.press, 0);
        if (c.shiftPress >= 0)
            press(c.shiftPress, MK_SHIFT);
        for (const uint32_t id : {IDM_SORT_ASCENDING, IDM_SORT_DESCENDING})
            EXPECT_EQ(GridCommandEnabled(view_, id), c.enabled) << id;
    }
}

// The sort dialog from a grid answers what the sort answered; a sort shows
// the sorted records from the first cell, a cancelled dialog keeps the
// order.
TEST_F(RecordCommandsTest, TheSortDialogAnswersItsSortAndShowsTheFirstCell) {
    static AFoundSet *set = nullptr;
    static bool sorts = false;
    static int asked = 0;
    set = set_;
    RecordViewServices().runSortDialog = [] {
        ++asked;
        if (!sorts)
            return false;
        std::vector<uint8_t> ids;
        const int32_t n = FoundSetRecordCount(set);
        for (int32_t i = n - 1; i >= 0; --i)
            ids.insert(ids.end(), FoundSetRecordId(set, i), FoundSetRecordId(set, i) + set->idSize);
        return FoundSetAssign(set, ids.data(), n, set->idSize) == 0;
    };
    struct Case {
        bool sorts;
        int32_t answer;
        std::vector<double> shown;
    } cases[] = {{false, 0, {1.5, 2.5, 3.5}}, {true, 1, {40.5, 39.5, 38.5}}};
    for (const Case &c : cases) {
        sorts = c.sorts;
        asked = 0;
        Key(VK_RIGHT);
        for (int i = 0; i < 5; ++i)
            Key(VK_DOWN);
        ASSERT_EQ(Row(), 5) << c.sorts;
        EXPECT_EQ(GridSortCommand(view_, IDM_SORT_DIALOG), c.answer) << c.sorts;
        EXPECT_EQ(asked, 1) << c.sorts;
        EXPECT_EQ(ShownNums(3), c.shown) << c.sorts;
        if (c.sorts) {
            EXPECT_EQ(Row(), 0);
            EXPECT_EQ(Column(), 0);
        }
    }
}

// Finishing a find with a sort (4419, 4420) runs the find again once the
// record or the requests were left, and the rows follow the new order;
// Enter does not; requests that could not be ended run nothing. Every one
// asks the found-count and context panes again.
TEST_F(RecordCommandsTest, FindSortedRunsTheFindAgainOnceTheRecordIsLeft) {
    static AFoundSet *set = nullptr;
    static DocumentData *doc = nullptr;
    static int reruns = 0;
    static int32_t commitAnswer = 0;
    static std::vector<int> panes;
    set = set_;
    doc = &doc_;
    RecordViewServices().rerunFindWithSort = [](uint16_t flags) {
        ++reruns;
        EXPECT_EQ(flags, 0);
        // The new order: the found set turned round.
        std::vector<uint8_t> ids;
        const int32_t n = FoundSetRecordCount(set);
        for (int32_t i = n - 1; i >= 0; --i)
            ids.insert(ids.end(), FoundSetRecordId(set, i), FoundSetRecordId(set, i) + set->idSize);
        return FoundSetAssign(set, ids.data(), n, set->idSize);
    };
    RecordViewServices().commitFindRequest = [](AJoinRecord *) {
        if (commitAnswer)
            doc->modeWord &= uint16_t(~kModeFind);
        return commitAnswer;
    };
    GridViewServices().updateStatusPane = [](int pane) { panes.push_back(pane); };
    const std::vector<uint8_t> natural(FoundSetRecordId(set_, 0), FoundSetRecordId(set_, 0) + 40 * set_->idSize);
    const struct Case {
        uint32_t command;
        bool inFind;
        int32_t commit;
        int reruns;
        double first;
    } cases[] = {
        {IDM_ENTER_RECORD, false, 0, 0, 1.5}, {IDM_FIND_SORTED, false, 0, 1, 40.5},
        {IDM_FIND_SORTED_2, true, 0, 0, 1.5}, {IDM_FIND_SORTED_2, true, 1, 1, 40.5},
        {IDM_ENTER_RECORD, true, 1, 0, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " find " << c.inFind << " commit " << c.commit);
        ASSERT_EQ(FoundSetAssign(set_, natural.data(), 40, set_->idSize), 0);
        ReloadGridView(view_);
        reruns = 0;
        commitAnswer = c.commit;
        panes.clear();
        if (c.inFind)
            doc_.modeWord |= kModeFind;
        EXPECT_EQ(Command(c.command), 1);
        EXPECT_EQ(reruns, c.reruns);
        EXPECT_EQ(bool(doc_.modeWord & kModeFind), c.inFind && !c.commit);
        doc_.modeWord &= uint16_t(~kModeFind);
        EXPECT_EQ(ShownNums(2).front(), c.first);
        EXPECT_NE(std::find(panes.begin(), panes.end(), 11), panes.end());
        EXPECT_NE(std::find(panes.begin(), panes.end(), 21), panes.end());
    }
    GridViewServices().updateStatusPane = nullptr;
}

// Resetting the record axes starts the rows again from the first record
// with nothing selected; reloading the grid then keeps the current column
// on the first row.
TEST_F(RecordCommandsTest, ResettingTheRecordAxesStartsFromTheFirstRecord) {
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    for (int i = 0; i < 5; ++i)
        Key(VK_DOWN);
    ASSERT_EQ(Row(), 5);
    ASSERT_EQ(Column(), 2);
    ReloadGridView(view_);
    EXPECT_EQ(Column(), 2);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Num(), 1.5);
    ASSERT_TRUE(view_->selection->corners.startY);
    EXPECT_EQ(view_->selection->corners.startY->GetIndex(), 0);

    for (int i = 0; i < 8; ++i)
        Key(VK_DOWN);
    Scroll(Rows(), kScrollPageForward);
    ASSERT_GT(Rows()->firstPosition->GetIndex(), 0);
    ASSERT_EQ(Row(), 8);
    ResetRecordAxes(view_);
    EXPECT_EQ(Rows()->firstPosition->GetIndex(), 0);
    EXPECT_FALSE(view_->HasCurrentCell());
    EXPECT_FALSE(view_->selection->anchor.second);
    EXPECT_FALSE(view_->selection->corners.startX || view_->selection->corners.endY);
    for (AGridPane *p : view_->panes)
        if (p) {
            EXPECT_FALSE(p->hotCell.first || p->hotCell.second);
        }
}

// A find ended outside the grid (3407): the rows are read again from the
// found set and counted.
TEST_F(RecordCommandsTest, AFindEndedElsewhereReadsTheRowsAgain) {
    static std::vector<int> panes;
    panes.clear();
    GridViewServices().updateStatusPane = [](int pane) { panes.push_back(pane); };
    for (int i = 0; i < 5; ++i)
        Key(VK_DOWN);
    ASSERT_EQ(Row(), 5);
    // The found set narrowed behind the grid's back: its third and fourth
    // records.
    const std::vector<uint8_t> two(FoundSetRecordId(set_, 2), FoundSetRecordId(set_, 2) + 2 * set_->idSize);
    ASSERT_EQ(FoundSetAssign(set_, two.data(), 2, set_->idSize), 0);
    EXPECT_EQ(Count(), 40);
    EXPECT_EQ(Command(IDM_LEAVE_VIEW_FIND), 1);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Num(), 3.5);
    EXPECT_EQ(ShownNums(3), (std::vector<double>{3.5, 4.5}));
    EXPECT_NE(std::find(panes.begin(), panes.end(), 11), panes.end());
    EXPECT_NE(std::find(panes.begin(), panes.end(), 21), panes.end());
    GridViewServices().updateStatusPane = nullptr;
}

// Last Record shows the last record three quarters down the pane (rows of
// 16 pixels: a page of rows less a quarter above it); First Record the
// first at the top; both keep the current column.
TEST_F(RecordCommandsTest, LastRecordShowsThreeQuartersDownThePane) {
    Key(VK_RIGHT);
    ASSERT_EQ(Column(), 1);
    EXPECT_EQ(Command(IDM_LAST_RECORD), 1);
    const int32_t page = Rows()->LengthTwips() / AppState().twipsPerPixel / 16;
    ASSERT_GT(page, 4);
    EXPECT_EQ(Row(), 39);
    EXPECT_EQ(Column(), 1);
    EXPECT_EQ(Rows()->firstPosition->GetIndex(), 39 - page * 3 / 4);
    EXPECT_EQ(Num(), 40.5);
    EXPECT_EQ(Command(IDM_FIRST_RECORD), 1);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Column(), 1);
    EXPECT_EQ(Rows()->firstPosition->GetIndex(), 0);
    EXPECT_EQ(Num(), 1.5);
    // Without a current cell the moves start from the first cell.
    ClearGridSelection(view_, 0);
    ASSERT_FALSE(view_->HasCurrentCell());
    EXPECT_EQ(Command(IDM_NEXT_RECORD), 1);
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(Column(), 0);
}

// File > Import and Export from a grid run the document core's dialogs
// (hooks here); an import that added records shows every record, an
// export leaves the found set alone; print preview refuses both.
TEST_F(RecordCommandsTest, ImportAndExportRunFromTheGrid) {
    static int imports = 0, exports = 0, stops = 0;
    imports = exports = stops = 0;
    StructureHooksTable().importDialog = [](AJoin *, AImportSpec *, int32_t) { return ++imports; };
    StructureHooksTable().exportDialog = [](AJoin *, AExportSpec *) { return ++exports; };
    MessageHooks().messageBox = [](HWND, const char *, const char *, UINT style) {
        stops += (style & MB_ICONSTOP) == MB_ICONSTOP ? 1 : 0;
        return IDOK;
    };
    const std::vector<uint8_t> two(FoundSetRecordId(set_, 0), FoundSetRecordId(set_, 0) + 2 * set_->idSize);
    ASSERT_EQ(FoundSetAssign(set_, two.data(), 2, set_->idSize), 0);
    ReloadGridView(view_);
    SetGridRecordCount(view_, 2);
    EXPECT_EQ(GridCommandEnabled(view_, IDM_EXPORT_RECORDS), 1);
    EXPECT_EQ(Command(IDM_EXPORT_RECORDS), 1);
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Command(IDM_IMPORT_RECORDS), 1);
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(Count(), 40);
    doc_.modeWord |= kModePreview;
    EXPECT_EQ(Command(IDM_IMPORT_RECORDS), 1);
    EXPECT_EQ(Command(IDM_EXPORT_RECORDS), 1);
    doc_.modeWord &= uint16_t(~kModePreview);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(imports + exports, 2);
    StructureHooksTable() = StructureHooks{};
}

TEST_F(RecordCommandsTest, CommandStatesFollowTheGrid) {
    struct Case {
        uint32_t id;
        bool onRecord; // a stored record is current
        bool inFind;   // find mode
    };
    const Case cases[] = {
        {IDM_NEXT_RECORD, true, false},    {IDM_LAST_RECORD, true, false},      {IDM_ENTER_RECORD, true, true},
        {IDM_GO_TO_RECORD, true, false},   {IDM_NEW_RECORD, true, false},       {IDM_DELETE_RECORD, true, false},
        {IDM_SORT_ASCENDING, true, false}, {IDM_SHOW_ALL_RECORDS, true, true},  {IDM_REFRESH_DATA, true, true},
        {IDM_FIND, false, false},          {IDM_DUPLICATE_RECORD, true, false}, {IDM_SORT_DIALOG, true, false},
        {IDM_IMPORT_RECORDS, true, false}, {IDM_EXPORT_RECORDS, true, false},
    };
    EXPECT_EQ(GetGridSelectionShape(view_), 4u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GridCommandEnabled(view_, c.id) != 0, c.onRecord);
        doc_.modeWord |= kModeFind;
        EXPECT_EQ(GridCommandEnabled(view_, c.id) != 0, c.inFind);
        doc_.modeWord &= uint16_t(~kModeFind);
    }
    EXPECT_EQ(GridCommandEnabled(nullptr, IDM_NEXT_RECORD), 0);
}

// Select All is offered in browse and in find mode; it takes every cell
// of every record (as the corner box does) and, asked again, none.
TEST_F(RecordCommandsTest, SelectAllTakesEveryCellThenNone) {
    for (const uint16_t find : {uint16_t(0), uint16_t(kModeFind)}) {
        SCOPED_TRACE(find);
        doc_.modeWord = uint16_t((doc_.modeWord & ~kModeFind) | find);
        EXPECT_EQ(GridCommandEnabled(view_, IDM_SELECT_ALL), 1);
    }
    doc_.modeWord &= uint16_t(~kModeFind);
    const auto columns = int32_t(static_cast<VListAxis *>(view_->xAxis)->items.size());
    ASSERT_GT(columns, 1);
    ASSERT_EQ(Command(IDM_SELECT_ALL), 1);
    const VCellCorners &c = view_->selection->corners;
    ASSERT_TRUE(c.startX && c.startY && c.endX && c.endY);
    EXPECT_EQ(
        (std::vector<int32_t>{c.startX->GetIndex(), c.startY->GetIndex(), c.endX->GetIndex(), c.endY->GetIndex()}),
        (std::vector<int32_t>{0, 0, columns - 1, RowCount() - 1}));
    ASSERT_EQ(Command(IDM_SELECT_ALL), 1);
    EXPECT_EQ(view_->selection->corners.startX, nullptr);
}

} // namespace

namespace {

std::string TableBytes() {
    std::ifstream in(testkit::TempDir() + "/all.dbf", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Typing into a cell opens its editor with the typed character; Enter
// stores the text into the record and writes the table, Escape drops it.
TEST_F(RecordCommandsTest, TypingIntoACellAndEnterWritesTheTable) {
    std::unique_ptr<VPos> name(view_->xAxis->PositionAt(1)->Clone());
    std::unique_ptr<VPos> row(view_->yAxis->PositionAt(2)->Clone());
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(name.get(), row.get()), 0, 0), 1);
    Char('Z');
    ASSERT_TRUE(view_->cellEditor);
    HWND edit = view_->cellEditor->Window();
    ASSERT_TRUE(edit);
    char typed[32] = "";
    GetWindowTextA(edit, typed, sizeof typed);
    EXPECT_STREQ(typed, "Z"); // the whole old text was selected
    SetWindowTextA(edit, "Zelda");
    Char('\r');
    EXPECT_EQ(view_->cellEditor, nullptr);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_NE(TableBytes().find("Zelda"), std::string::npos);
    // Escape: the typed text is dropped and nothing is written.
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(name.get(), row.get()), 0, 0), 1);
    Char('Q');
    ASSERT_TRUE(view_->cellEditor);
    SetWindowTextA(view_->cellEditor->Window(), "Quentin");
    Char(27);
    EXPECT_EQ(view_->cellEditor, nullptr);
    EXPECT_STREQ(view_->panes[0]->CurrentCellText(), "Zelda");
    Key(VK_DOWN);
    EXPECT_EQ(TableBytes().find("Quentin"), std::string::npos);
}

std::vector<std::pair<int32_t, std::string>> g_scriptEvents;
void RecordScriptEvent(HGLOBAL, int32_t event, const char *text) { g_scriptEvents.emplace_back(event, text); }
// The changed cells only (the current cell's moves are told too).
void RecordCellChanged(HGLOBAL view, int32_t event, const char *text) {
    if (event == kScriptEventCellChanged)
        RecordScriptEvent(view, event, text);
}

// The current cell moving to another column tells the scripts the cell
// taken and the cell left, each with its column's heading (the left one
// raised last, so that it runs first); the same cell again tells nothing.
TEST_F(RecordCommandsTest, TheCurrentCellsMovesAreToldToTheScripts) {
    ViewServices().raiseScriptEventString = RecordScriptEvent;
    std::unique_ptr<VPos> first(view_->xAxis->PositionAt(1)->Clone());
    std::unique_ptr<VPos> second(view_->xAxis->PositionAt(2)->Clone());
    std::unique_ptr<VPos> row(view_->yAxis->PositionAt(2)->Clone());
    const std::string left = view_->xAxis->ItemAt(first.get())->GetHeading();
    const std::string taken = view_->xAxis->ItemAt(second.get())->GetHeading();
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(first.get(), row.get()), 0, 0), 1);
    g_scriptEvents.clear();
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(second.get(), row.get()), 0, 0), 1);
    EXPECT_EQ(g_scriptEvents, (std::vector<std::pair<int32_t, std::string>>{{kScriptEventCellGotFocus, taken},
                                                                            {kScriptEventCellLostFocus, left}}));
    g_scriptEvents.clear();
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(second.get(), row.get()), 0, 0), 1);
    EXPECT_TRUE(g_scriptEvents.empty());
    ViewServices().raiseScriptEventString = nullptr;
}

// A changed cell is told to the scripts with its column's heading; a
// cancelled or unchanged edit is not.
TEST_F(RecordCommandsTest, AChangedCellIsToldToTheScripts) {
    g_scriptEvents.clear();
    ViewServices().raiseScriptEventString = RecordCellChanged;
    std::unique_ptr<VPos> name(view_->xAxis->PositionAt(1)->Clone());
    std::unique_ptr<VPos> row(view_->yAxis->PositionAt(2)->Clone());
    const std::string heading = view_->xAxis->ItemAt(name.get())->GetHeading();
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(name.get(), row.get()), 0, 0), 1);
    Char('Q');
    ASSERT_TRUE(view_->cellEditor);
    Char(27);
    EXPECT_TRUE(g_scriptEvents.empty());
    Char('Z');
    Char('z');
    Char('\r');
    ASSERT_EQ(g_scriptEvents.size(), 1u);
    EXPECT_EQ(g_scriptEvents[0].first, kScriptEventCellChanged);
    EXPECT_EQ(g_scriptEvents[0].second, heading);
    // Opened and left without a change.
    g_scriptEvents.clear();
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(name.get(), row.get()), 0, 0), 1);
    ASSERT_EQ(view_->panes[0]->BeginCellEdit(0), 1);
    EXPECT_EQ(view_->panes[0]->EndCellEdit(0), 1);
    EXPECT_TRUE(g_scriptEvents.empty());
    ViewServices().raiseScriptEventString = nullptr;
}

// Keys typed faster than the program reads them: the first opens the
// cell's editor, the rest go into it.
TEST_F(RecordCommandsTest, KeysTypedAheadAllGoIntoTheCellsEditor) {
    std::unique_ptr<VPos> name(view_->xAxis->PositionAt(1)->Clone());
    std::unique_ptr<VPos> row(view_->yAxis->PositionAt(2)->Clone());
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(name.get(), row.get()), 0, 0), 1);
    SetFocus(window_);
    testkit::TypeText("Quillby");
    testkit::PumpUntilIdle();
    ASSERT_TRUE(view_->cellEditor);
    char typed[64] = "";
    GetWindowTextA(view_->cellEditor->Window(), typed, sizeof typed);
    EXPECT_STREQ(typed, "Quillby");
    Char(27);
}

// Scrolling the cell out of its pane hides the editor, and it stays hidden
// when the pane scrolls back.
TEST_F(RecordCommandsTest, ScrollingTheEditedCellAwayHidesTheEditorForGood) {
    Char('x');
    ASSERT_TRUE(view_->cellEditor);
    EXPECT_EQ(view_->cellEditor->active, 1);
    for (int i = 0; i < 20; ++i)
        Scroll(Rows(), kScrollLineForward);
    EXPECT_EQ(view_->cellEditor->active, 0);
    RECT r{};
    GetWindowRect(view_->cellEditor->Window(), &r);
    POINT corner{r.right, r.bottom};
    ScreenToClient(window_, &corner);
    EXPECT_LE(corner.x, 0);
    EXPECT_LE(corner.y, 0);
    Scroll(Rows(), kScrollThumbReleased, 0);
    EXPECT_EQ(view_->cellEditor->active, 0);
    Char(27);
}

} // namespace

namespace {

// A column without a field takes a formula typed into its cell: one that
// does not compile stays as the column's text (its cells show the error
// marker), a valid one becomes a new calculated field of the column.
TEST_F(RecordCommandsTest, AFormulaTypedIntoABlankColumnBecomesItsField) {
    std::unique_ptr<VPos> first(view_->xAxis->FirstPosition()->Clone());
    ASSERT_EQ(Columns()->InsertBlankColumn(first.get()), 1);
    std::unique_ptr<VPos> blank(view_->xAxis->PositionAt(1)->Clone());
    VItem *column = view_->xAxis->ItemAt(blank.get());
    ASSERT_EQ(column->GetFieldId(), kNoFieldId);
    std::unique_ptr<VPos> row(view_->yAxis->FirstPosition()->Clone());
    auto Type = [&](const char *formula) {
        ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(blank.get(), row.get()), 0, 0), 1);
        ASSERT_EQ(view_->activePane->BeginCellEdit(0), 1);
        ASSERT_TRUE(view_->cellEditor);
        ASSERT_TRUE(view_->cellEditor->Window());
        SetWindowTextA(view_->cellEditor->Window(), formula);
        Char('\r');
        EXPECT_EQ(view_->cellEditor, nullptr);
    };
    Type("NUM * (");
    ASSERT_TRUE(column->GetText());
    EXPECT_STREQ(column->GetText(), "NUM * (");
    EXPECT_EQ(column->GetFieldId(), kNoFieldId);
    Type("NUM * 2");
    EXPECT_EQ(column->GetText(), nullptr);
    EXPECT_EQ(column->GetFieldId() >> 16, 0x7FFFu);
    std::unique_ptr<VPos> cell(view_->xAxis->PositionAt(1)->Clone());
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(cell.get(), row.get()), 0, 0), 1);
    EXPECT_EQ(std::atof(view_->panes[0]->CurrentCellText()), 3.0);
}

} // namespace

namespace {

// A field cell gets the plain field editor (kind 0); a picture cell opens
// none, whatever the key, and the current cell stays where it was.
TEST_F(RecordCommandsTest, APictureCellOpensNoEditor) {
    std::unique_ptr<VPos> name(view_->xAxis->PositionAt(1)->Clone());
    std::unique_ptr<VPos> row(view_->yAxis->PositionAt(2)->Clone());
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(name.get(), row.get()), 0, 0), 1);
    ASSERT_EQ(view_->activePane->BeginCellEdit(0), 1);
    ASSERT_TRUE(view_->cellEditor);
    EXPECT_TRUE(dynamic_cast<VFieldEditor *>(view_->cellEditor));
    EXPECT_FALSE(dynamic_cast<VFormulaEditor *>(view_->cellEditor));
    EXPECT_EQ(view_->cellEditor->kind, kEditorText);
    EXPECT_EQ(view_->activePane->EndCellEdit(1), 1);

    VItem *column = view_->xAxis->ItemAt(name.get());
    column->flags = uint16_t((column->flags & ~kItemTypeClassMask) | kItemTypePicture);
    for (int32_t key : {0, 2, int32_t('z')}) {
        EXPECT_EQ(view_->activePane->BeginCellEdit(key), 0) << key;
        EXPECT_EQ(view_->cellEditor, nullptr) << key;
    }
    EXPECT_EQ(Column(), 1);
    EXPECT_EQ(Row(), 2);
}

} // namespace

namespace {

// The clipboard holding the given formats and texts (each with its zero).
void PutOnClipboard(const std::vector<std::pair<UINT, std::string>> &formats) {
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    for (const auto &[format, text] : formats) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        char *p = static_cast<char *>(GlobalLock(block));
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(format, block);
    }
    CloseClipboard();
}

// The NAME of the stored record of 1-based number (its row made current).
std::string NameOf(mmViewWin *view, int number) {
    char text[64] = "";
    auto *record = Doc() ? static_cast<AJoinRecord *>(Doc()->editState.record) : nullptr;
    if (!GoToGridRecord(view, number) || !(record = static_cast<AJoinRecord *>(Doc()->editState.record)) ||
        GetFieldText(text, sizeof text, grid_test::kName, 0, record) < 0)
        return "<none>";
    return text;
}

// Edit > Paste writes the clipboard's table from the current cell on: the
// program's own table when both formats are there, one cell into the
// current cell only, rows past the last record as new records; a table
// wider than the columns from the current cell is refused.
TEST_F(RecordCommandsTest, PastingTablesOfTextWritesTheRecords) {
    struct Case {
        const char *name;
        std::vector<std::pair<UINT, std::string>> clipboard;
        int column, row;
        int found, stops;
        std::vector<std::pair<int, std::string>> names; // record number, NAME
    } cases[] = {
        {"both formats",
         {{TvTextFormat(), "Tova\x0b"}, {CF_TEXT, "Plain\r\n"}},
         1,
         2,
         40,
         0,
         {{3, "Tova"}, {4, "Ada"}}},
        {"one cell", {{TvTextFormat(), "Solo\x0b"}}, 1, 5, 40, 0, {{5, "Bob\tTab"}, {6, "Solo"}, {7, "Ada"}}},
        {"plain rows", {{CF_TEXT, "Pia\r\nPam"}}, 1, 10, 40, 0, {{11, "Pia"}, {12, "Pam"}, {13, "Ada"}}},
        {"past the last record",
         {{TvTextFormat(), "R1\x0bR2\x0bR3\x0b"}},
         1,
         39,
         42,
         0,
         {{40, "R1"}, {41, "R2"}, {42, "R3"}}},
        {"too wide",
         {{TvTextFormat(), "A\x03"
                           "B\x0b"}},
         4,
         0,
         42,
         1,
         {{1, "Ada"}}},
    };
    // One after another: each case starts from what the one before left.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PutOnClipboard(c.clipboard);
        ASSERT_EQ(GoToGridRecord(view_, c.row + 1), 1);
        std::unique_ptr<VPos> column(view_->xAxis->PositionAt(c.column)->Clone());
        std::unique_ptr<VPos> row(view_->selection->anchor.second->Clone());
        ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(column.get(), row.get()), 0, 0), 1);
        g_stops = 0;
        EXPECT_EQ(Command(IDM_PASTE), 1);
        EXPECT_EQ(g_stops, c.stops);
        EXPECT_EQ(Found(), c.found);
        EXPECT_EQ(Count(), c.found);
        for (const auto &[number, name] : c.names)
            EXPECT_EQ(NameOf(view_, number), name) << number;
    }
    EXPECT_NE(TableBytes().find("R3"), std::string::npos);
    EXPECT_EQ(TableBytes().find("Plain"), std::string::npos);
}

// Text dragged onto a worksheet: the enter step keeps the text's table; over
// a cell with room for the table's columns the window takes it, and the
// drop pastes it from that cell once its message comes (several rows only
// after the question). The column header, the last column for a table of
// two columns, or No to the question change nothing. The drop, not the
// steps over the view, makes the view the active one.
TEST_F(RecordCommandsTest, TextDroppedOnACellIsPastedFromIt) {
    static std::vector<HWND> s_activated;
    WindowHooks().activateViewWindow = [](HWND window, int, int) { s_activated.push_back(window); };
    const RECT pane = NarrowColumns();
    const RECT header = view_->columnHeaders[0]->GetRectInRoot();
    struct Case {
        const char *name;
        std::string text;
        POINT at; // client pixels
        int answer;
        int rowQuestions;
        std::vector<std::pair<int, std::string>> names; // record number, NAME
        const char *absent;                             // text not written
    } cases[] = {
        {"a cell", "Dropped\r\n", {pane.left + 75, pane.top + 2 * 16 + 8}, 1, 0, {{3, "Dropped"}, {4, "Ada"}}, ""},
        {"the column header", "Headline\r\n", {pane.left + 75, (header.top + header.bottom) / 2}, 0, 0, {}, "Headline"},
        {"too wide", "Alpha\tBeta\r\n", {pane.left + 225, pane.top + 8}, 0, 0, {}, "Alpha"},
        {"two rows, No", "Xavier\r\nYvonne\r\n", {pane.left + 75, pane.top + 5 * 16 + 8}, 1, 1, {}, "Xavier"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(GoToGridRecord(view_, 1), 1);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, c.text.size() + 1);
        std::memcpy(GlobalLock(block), c.text.c_str(), c.text.size() + 1);
        GlobalUnlock(block);
        IDataObject *data = CreateBlockDataObject(CF_TEXT, block);
        ASSERT_TRUE(data);
        GridDropRecord drop;
        drop.dataObject = data;
        drop.target = window_;
        drop.point = c.at;
        ClientToScreen(window_, &drop.point);
        // The frame inverts the window's edge while the drag is over it (its
        // context maps twips: the pixel (1, 1) stands at 15 twips).
        HDC dc = GetDC(window_);
        const int32_t pixel = AppState().twipsPerPixel;
        const COLORREF edge = GetPixel(dc, pixel, pixel);
        EXPECT_EQ(GridDropStep(view_, &drop), 1);
        ASSERT_TRUE(drop.table);
        EXPECT_NE(GetPixel(dc, pixel, pixel), edge);
        for (const int step : {kDropStepOver, kDropStepDrop}) {
            s_activated.clear();
            drop.step = step;
            EXPECT_EQ(GridDropStep(view_, &drop), c.answer) << step;
            EXPECT_EQ(s_activated, step == kDropStepDrop ? std::vector<HWND>{window_} : std::vector<HWND>{}) << step;
        }
        if (!c.answer) {
            drop.step = kDropStepLeave;
            EXPECT_EQ(GridDropStep(view_, &drop), 1);
        }
        EXPECT_EQ(GetPixel(dc, pixel, pixel), edge) << "the frame is gone";
        ReleaseDC(window_, dc);
        data->Release();
        g_questions = 0;
        g_answer = IDNO;
        MSG m{};
        while (PeekMessageA(&m, window_, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        g_answer = IDYES;
        EXPECT_EQ(g_questions, c.rowQuestions);
        EXPECT_FALSE(view_->droppedTable);
        for (const auto &[number, name] : c.names)
            EXPECT_EQ(NameOf(view_, number), name) << number;
        if (c.absent[0]) {
            EXPECT_EQ(TableBytes().find(c.absent), std::string::npos);
        }
    }
    // Another window's drag is not the view's.
    GridDropRecord other;
    other.target = HWND();
    EXPECT_EQ(GridDropStep(view_, &other), 0);
    WindowHooks().activateViewWindow = nullptr;
}

// A press on a cell leaves a drag pending until the pointer moves beyond
// the drag threshold or the button goes up. Held still until the drag timer
// fires, the press drags the selected cell's text: let go on another cell,
// it is pasted there.
TEST_F(RecordCommandsTest, APressHeldStillDragsTheCellToAnother) {
    const RECT pane = NarrowColumns();
    auto at = [&](int row, int dx = 0) { return POINT{pane.left + 75 + dx, pane.top + row * 16 + 8}; };
    auto mouse = [&](UINT message, POINT p) {
        SendMessageA(window_, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                     LPARAM(uint32_t(uint16_t(p.x)) | uint32_t(uint16_t(p.y)) << 16));
    };
    struct Case {
        int moveBy; // pixels moved before the button goes up
        bool pendingAfterMove;
    } cases[] = {{kDragThreshold, true}, {kDragThreshold + 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.moveBy);
        mouse(WM_LBUTTONDOWN, at(0));
        EXPECT_TRUE(IsDragPending());
        mouse(WM_MOUSEMOVE, at(0, c.moveBy));
        EXPECT_EQ(IsDragPending(), c.pendingAfterMove);
        mouse(WM_LBUTTONUP, at(0, c.moveBy));
        EXPECT_FALSE(IsDragPending());
    }
    ASSERT_EQ(NameOf(view_, 1), "Ada");
    // The window's drop target hands each step to it as the drop message.
    auto *target = new ForwardingDropTarget(window_, view_);
    ASSERT_EQ(RegisterDragDrop(window_, target), S_OK);
    ASSERT_EQ(GoToGridRecord(view_, 1), 1);
    POINT press = at(0), over = at(6);
    ClientToScreen(window_, &press);
    ClientToScreen(window_, &over);
    testkit::MouseDown(press.x, press.y);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(IsDragPending());
    testkit::MouseMove(over.x, over.y);
    testkit::MouseUp(over.x, over.y);
    SendMessageA(window_, WM_TIMER, kDragPendingTimer, 0);
    EXPECT_FALSE(IsDragPending());
    EXPECT_EQ(target->steps, "0112");
    MSG m{};
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
    EXPECT_EQ(NameOf(view_, 7), "Ada");
    EXPECT_EQ(NameOf(view_, 1), "Ada");
    RevokeDragDrop(window_);
    target->Release();
}

// A cell that refuses its text stops the paste: the rows before it stay
// written, its row's change is dropped, the rows after it are untouched.
TEST_F(RecordCommandsTest, APasteStopsAtTheFirstRefusedCell) {
    PutOnClipboard({{TvTextFormat(), "7\x0bnot a number\x0b9\x0b"}});
    ASSERT_EQ(GoToGridRecord(view_, 1), 1);
    EXPECT_EQ(Command(IDM_PASTE), 1);
    const double expected[] = {7, 2.5, 3.5};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(GoToGridRecord(view_, i + 1), 1);
        EXPECT_EQ(Num(), expected[i]) << i;
    }
    EXPECT_EQ(Found(), 40);
}

// A pasted text longer than its text field (NAME holds 20) is cut to the
// field's length, as typing stops there, and the user is told once; the
// paste goes on with the rows after it.
TEST_F(RecordCommandsTest, APastedTextIsCutToItsFieldsLength) {
    static std::vector<std::string> s_told;
    s_told.clear();
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT style) {
        if (style & MB_ICONINFORMATION)
            s_told.push_back(text ? text : "");
        return IDOK;
    };
    PutOnClipboard({{TvTextFormat(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x0b"
                                     "Short\x0b"
                                     "abcdefghijklmnopqrstuvwxyz\x0b"}});
    ASSERT_EQ(GoToGridRecord(view_, 2), 1);
    std::unique_ptr<VPos> name(view_->xAxis->PositionAt(1)->Clone());
    std::unique_ptr<VPos> row(view_->selection->anchor.second->Clone());
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(name.get(), row.get()), 0, 0), 1);
    EXPECT_EQ(Command(IDM_PASTE), 1);
    EXPECT_EQ(NameOf(view_, 2), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(NameOf(view_, 3), "Short");
    EXPECT_EQ(NameOf(view_, 4), "abcdefghijklmnopqrst");
    EXPECT_EQ(Found(), 40);
    ASSERT_EQ(s_told.size(), 1u);
    EXPECT_NE(s_told[0].find("NAME"), std::string::npos) << s_told[0];
    EXPECT_NE(s_told[0].find("20"), std::string::npos) << s_told[0];
    EXPECT_EQ(TableBytes().find("ABCDEFGHIJKLMNOPQRSTU"), std::string::npos);
}

// The paste parser takes a final row without its end and never reads past
// the bytes it is given.
TEST(GridPasteTable, RowsOfBothDialects) {
    struct Case {
        std::string bytes;
        bool tvText;
        int rows, columns;
        std::string last;
    } cases[] = {
        {"a\x03"
         "b\x0b"
         "c\x03"
         "d",
         true, 2, 2, "d"},
        {"a\tb\r\nc\td\r\n", false, 2, 2, "d"},
        {"one", true, 1, 1, "one"},
        {"", false, 0, 0, ""},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TextTable> t(
            PasteTableFromBytes(reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size(), c.tvText));
        EXPECT_EQ(t->RowCount(), c.rows) << c.bytes;
        EXPECT_EQ(t->ColumnCount(), c.columns) << c.bytes;
        if (c.rows) {
            AString last;
            t->CellText(c.rows - 1, c.columns - 1, &last);
            EXPECT_STREQ(last.c_str(), c.last.c_str()) << c.bytes;
        }
    }
}

} // namespace

namespace {

// A block of "TV Text" of the given bytes, the caller's.
HGLOBAL TvBlock(const std::string &text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block;
}

// Edit > Undo after a paste writes the old texts back into the cells; the
// rows the paste did not reach keep theirs.
TEST_F(RecordCommandsTest, UndoAfterAPasteRestoresTheCells) {
    PutOnClipboard({{TvTextFormat(), "P1\x03"
                                     "9\x0bP2\x03"
                                     "8\x0b"}});
    ASSERT_EQ(GoToGridRecord(view_, 3), 1);
    std::unique_ptr<VPos> column(view_->xAxis->PositionAt(1)->Clone());
    std::unique_ptr<VPos> row(view_->selection->anchor.second->Clone());
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(column.get(), row.get()), 0, 0), 1);
    ASSERT_EQ(Command(IDM_PASTE), 1);
    ASSERT_EQ(NameOf(view_, 3), "P1");
    ASSERT_EQ(NameOf(view_, 4), "P2");
    ASSERT_TRUE(view_->undoRecord);
    EXPECT_TRUE(view_->undoRecord->HoldsContents());
    // Undo runs whatever the current cell is now.
    ASSERT_EQ(GoToGridRecord(view_, 20), 1);
    EXPECT_EQ(Command(IDM_UNDO), 1);
    EXPECT_EQ(view_->undoRecord, nullptr);
    const std::pair<int, std::string> names[] = {{3, "Cy"}, {4, "Ada"}, {5, "Bob\tTab"}};
    for (const auto &[number, name] : names)
        EXPECT_EQ(NameOf(view_, number), name) << number;
    EXPECT_EQ(TableBytes().find("P1"), std::string::npos);
    EXPECT_EQ(TableBytes().find("P2"), std::string::npos);
}

// Undo of a field value changed on the current record (the document's
// undo of kind 4): the old value is put back into the pending record, the
// document's undo and the view's undo record go. The grid offers it while
// it is pending.
TEST_F(RecordCommandsTest, UndoPutsBackAFieldValueChangedOnTheRecord) {
    ASSERT_EQ(GoToGridRecord(view_, 3), 1);
    AJoinRecord *record = Current();
    ASSERT_TRUE(record);
    char old[64] = "";
    ASSERT_GE(GetFieldText(old, sizeof old, grid_test::kName, 0, record), 0);
    int32_t status = 0;
    ASSERT_TRUE(PrepareFieldChange(record, grid_test::kName, nullptr, nullptr, &status));
    FieldConversion conv{};
    ASSERT_EQ(SetRecordFieldValue(record, grid_test::kName, "Changed", &conv, 0), 0);
    // The undo block: two bytes, the field, the old text with its end.
    const size_t size = 6 + std::strlen(old) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto *bytes = static_cast<uint8_t *>(GlobalLock(block));
    const uint32_t field = grid_test::kName;
    for (int i = 0; i < 4; ++i)
        bytes[2 + i] = uint8_t(field >> (8 * i));
    std::memcpy(bytes + 6, old, std::strlen(old) + 1);
    GlobalUnlock(block);
    SetUndoState(block, kUndoFieldValue);
    view_->undoRecord.reset();
    EXPECT_EQ(GridCommandEnabled(view_, IDM_UNDO), 1);
    EXPECT_EQ(Command(IDM_UNDO), 1);
    char now[64] = "";
    ASSERT_GE(GetFieldText(now, sizeof now, grid_test::kName, 0, Current()), 0);
    EXPECT_STREQ(now, old);
    EXPECT_EQ(UndoKind(), kUndoNone);
    EXPECT_EQ(GridCommandEnabled(view_, IDM_UNDO), 0) << "nothing left to undo";
    RevertRecord(Current(), nullptr);
}

// Deleting records drops the view's undo record: its cells name rows that
// now hold other records, so Undo afterwards writes nothing. A delete that
// is refused keeps it.
TEST_F(RecordCommandsTest, DeletingRecordsDropsTheUndoRecord) {
    std::unique_ptr<VPos> name(view_->xAxis->PositionAt(1)->Clone());
    std::unique_ptr<VPos> row(view_->yAxis->PositionAt(6)->Clone());
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        view_->RememberGridState(new AGridContentUndoRecord(view_, name.get(), row.get(), TvBlock("Stale\x0b")));
        ASSERT_EQ(GoToGridRecord(view_, 7), 1);
        g_answer = answer;
        EXPECT_EQ(Command(IDM_DELETE_RECORD), 1);
        EXPECT_EQ(view_->undoRecord != nullptr, answer == IDNO);
        EXPECT_EQ(GridCommandEnabled(view_, IDM_UNDO) != 0, answer == IDNO);
    }
    EXPECT_EQ(Found(), 39);
    EXPECT_EQ(Command(IDM_UNDO), 1);
    EXPECT_EQ(TableBytes().find("Stale"), std::string::npos);
    // In find mode the rows are requests: a delete (Cut or Clear of a row
    // band reach it) deletes no record.
    doc_.modeWord |= kModeFind;
    g_questions = 0;
    EXPECT_EQ(DeleteGridRecords(view_, 0, 1), 0);
    EXPECT_EQ(DeleteGridRecords(view_, 0, 0), 0);
    doc_.modeWord &= uint16_t(~kModeFind);
    EXPECT_EQ(g_questions, 0);
    EXPECT_EQ(Found(), 39);
}

// Records deleted while a find is in force are followed by the command
// that shows the records again (posted to the grid's window); records
// reported as already deleted, or deleted without a find in force, are not.
TEST_F(RecordCommandsTest, DeletingFromAFindsRecordsShowsTheRecordsAgain) {
    static int32_t s_inForce = 0;
    GridViewServices().isFindInForce = [] { return s_inForce; };
    struct Case {
        int32_t inForce, alreadyDeleted;
        bool posted;
    } cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inForce << " " << c.alreadyDeleted);
        s_inForce = c.inForce;
        ASSERT_EQ(GoToGridRecord(view_, 3), 1);
        EXPECT_EQ(DeleteGridRecords(view_, c.alreadyDeleted, 1), 1);
        MSG posted{};
        bool showAll = false;
        while (PeekMessageA(&posted, window_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            showAll = showAll || posted.wParam == IDM_SHOW_ALL_RECORDS;
        EXPECT_EQ(showAll, c.posted);
    }
    EXPECT_EQ(Found(), 38) << "the last records were gone already";
    GridViewServices().isFindInForce = nullptr;
}

// A view keeps one undo record: the second replaces the first. A content
// record writes from its recorded cell; one whose cell has left the grid
// writes nothing.
TEST_F(RecordCommandsTest, OneUndoRecordPerViewRestoringFromItsCell) {
    std::unique_ptr<VPos> name(view_->xAxis->PositionAt(1)->Clone());
    std::unique_ptr<VPos> row(view_->yAxis->PositionAt(6)->Clone());
    view_->RememberGridState(new AGridContentUndoRecord(view_, name.get(), row.get(), TvBlock("First\x0b")));
    view_->RememberGridState(new AGridContentUndoRecord(view_, name.get(), row.get(), TvBlock("Second\x0b")));
    EXPECT_EQ(Command(IDM_UNDO), 1);
    EXPECT_EQ(NameOf(view_, 7), "Second");
    EXPECT_EQ(Command(IDM_UNDO), 1); // nothing left to undo
    EXPECT_EQ(NameOf(view_, 7), "Second");

    std::unique_ptr<VPos> beyond(view_->yAxis->PositionAt(6)->Clone());
    static_cast<VRecordPos *>(beyond.get())->index = 400;
    AGridContentUndoRecord stale(view_, name.get(), beyond.get(), TvBlock("Stale\x0b"));
    EXPECT_EQ(stale.Restore(), 0);
    EXPECT_EQ(TableBytes().find("Stale"), std::string::npos);
}

// The Edit menu of a worksheet: Copy with cells to copy, Paste with a
// table on the clipboard, Undo with an undo record.
TEST_F(RecordCommandsTest, EditCommandStatesFollowTheClipboardAndTheUndoRecord) {
    OpenClipboard(HWND());
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(GridCommandEnabled(view_, IDM_COPY), 1);
    EXPECT_EQ(GridCommandEnabled(view_, IDM_PASTE), 0);
    EXPECT_EQ(GridCommandEnabled(view_, IDM_UNDO), 0);
    PutOnClipboard({{CF_TEXT, "x"}});
    EXPECT_EQ(GridCommandEnabled(view_, IDM_PASTE), 1);
    std::unique_ptr<VPos> x(view_->xAxis->FirstPosition()->Clone());
    std::unique_ptr<VPos> y(view_->yAxis->FirstPosition()->Clone());
    view_->RememberGridState(new AGridContentUndoRecord(view_, x.get(), y.get(), TvBlock("1\x0b")));
    EXPECT_EQ(GridCommandEnabled(view_, IDM_UNDO), 1);
}

// A block dragged with the mouse ends the current cell's editor (keeping
// its text), so that Edit > Copy copies the block.
TEST_F(RecordCommandsTest, DraggingABlockEndsTheCellsEditor) {
    std::unique_ptr<VPos> name(view_->xAxis->PositionAt(1)->Clone());
    std::unique_ptr<VPos> row(view_->yAxis->PositionAt(0)->Clone());
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(name.get(), row.get()), 0, 0), 1);
    Char('K');
    ASSERT_TRUE(view_->cellEditor);
    SetWindowTextA(view_->cellEditor->Window(), "Kept");
    RECT cell{};
    ASSERT_TRUE(view_->panes[0]->GetCurrentCellRect(HDC(), &cell));
    const int32_t tpp = AppState().twipsPerPixel;
    const int x = (cell.left + cell.right) / 2 / tpp, y = (cell.top + cell.bottom) / 2 / tpp;
    auto at = [](int px, int py) { return LPARAM(uint32_t(uint16_t(px)) | uint32_t(uint16_t(py)) << 16); };
    view_->panes[0]->mouseMode = 1;
    TakeMouseCapture(view_->panes[0]);
    SendMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, at(x, y + 2 * 16));
    SendMessageA(window_, WM_LBUTTONUP, 0, at(x, y + 2 * 16));
    EXPECT_EQ(view_->cellEditor, nullptr);
    ASSERT_EQ(view_->selection->corners.endY ? view_->selection->corners.endY->GetIndex() : -1, 2);
    EXPECT_EQ(NameOf(view_, 1), "Kept");
}

// A paste into a table that may not be changed writes nothing and adds no
// record, even past the last record.
TEST_F(RecordCommandsTest, APasteIntoAReadOnlyTableChangesNothing) {
    const std::string before = TableBytes();
    ATableDescriptor *t = JoinGetTable(join_, grid_test::kTable);
    ASSERT_TRUE(t);
    t->readOnly = 1;
    PutOnClipboard({{TvTextFormat(), "Ro1\x0bRo2\x0b"}});
    ASSERT_EQ(GoToGridRecord(view_, 40), 1);
    std::unique_ptr<VPos> name(view_->xAxis->PositionAt(1)->Clone());
    std::unique_ptr<VPos> row(view_->selection->anchor.second->Clone());
    ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(name.get(), row.get()), 0, 0), 1);
    EXPECT_EQ(Command(IDM_PASTE), 1);
    t->readOnly = 0;
    EXPECT_EQ(Found(), 40);
    EXPECT_EQ(Count(), 40);
    EXPECT_EQ(NameOf(view_, 40), "Ada");
    EXPECT_EQ(TableBytes(), before);
}

// A grid view that stands alone, as a dialog's grid window does.
class StandaloneGrid : public mmViewWin {
  public:
    using mmViewWin::mmViewWin;
    int32_t IsStandaloneView() override { return 1; }
};

// Recording a change of layout or formats asks the frame for fresh command
// states, once however often it records before the frame gets to it; a
// record of cell contents asks nothing.
TEST_F(GridViewTest, RecordingAsksTheFrameForFreshStatesOnce) {
    HWND frame = CreateWindowExA(0, kHostClass, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    AppState().mainFrame = frame;
    auto Refreshes = [frame] {
        int n = 0;
        MSG m{};
        while (PeekMessageA(&m, frame, 0, 0, PM_REMOVE))
            n += m.message == 1058 && m.wParam == 0x10604;
        return n;
    };
    std::unique_ptr<VPos> x(view_->xAxis->FirstPosition()->Clone());
    std::unique_ptr<VPos> y(view_->yAxis->FirstPosition()->Clone());
    const struct Case {
        const char *name;
        int snapshots, contents;
        int refreshes;
    } cases[] = {{"one snapshot", 1, 0, 1}, {"three snapshots", 3, 0, 1}, {"a content record", 0, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Refreshes();
        for (int i = 0; i < c.snapshots; ++i)
            EXPECT_EQ(view_->RememberGridState(nullptr), 1);
        for (int i = 0; i < c.contents; ++i)
            EXPECT_EQ(view_->RememberGridState(new AGridContentUndoRecord(view_, x.get(), y.get(), TvBlock("x\x0b"))),
                      1);
        EXPECT_EQ(Refreshes(), c.refreshes);
    }
    AppState().mainFrame = HWND();
    DestroyWindow(frame);
}

TEST_F(GridViewTest, AStandAloneGridKeepsNoUndoRecord) {
    StandaloneGrid grid(window_, grid_.get(), 0);
    std::unique_ptr<VPos> x(grid.xAxis->FirstPosition()->Clone());
    std::unique_ptr<VPos> y(grid.yAxis->FirstPosition()->Clone());
    EXPECT_EQ(grid.RememberGridState(new AGridContentUndoRecord(&grid, x.get(), y.get(), TvBlock("x\x0b"))), 0);
    EXPECT_EQ(grid.undoRecord, nullptr);
}

} // namespace
