// Edit > Cut and Clear in a worksheet (whole columns and record bands,
// undone from the view's snapshot), the Delete key, their menu states, and
// the field types a paste refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_formats.h"
#include "kestrane/grid/view/view_paste.h"
#include "kestrane/grid/view/view_services.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/viewwin/fast_format_tool.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

using namespace grid_view_test;
using grid_test::kBorn;
using grid_test::kName;
using grid_test::kNum;

std::vector<std::string> g_shown;
int g_answer = IDYES;

class GridEditTest : public GridViewTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        g_shown.clear();
        g_answer = IDYES;
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_shown.emplace_back(text ? text : "");
            return g_answer;
        };
        ReloadGridView(view_);
    }
    void TearDown() override {
        MessageHooks().messageBox = nullptr;
        ViewServices().checkDataReady = nullptr;
        FreeLanguageModule();
        GridViewTest::TearDown();
    }
    int32_t Command(uint32_t id) { return view_->HandleCommand(window_, id, 0, 0); }
    // The fields of the columns, in order.
    std::vector<FieldID> Fields() {
        std::vector<FieldID> out;
        for (VItem *item : static_cast<VListAxis *>(view_->xAxis)->items)
            out.push_back(item ? item->GetFieldId() : 0);
        return out;
    }
    // Selects the cell (column, row), or with a band that column (band
    // 'c') or row ('r') by a click on its heading.
    void Select(int column, int row, char band = 0) {
        if (band) {
            const RECT r = (band == 'c' ? Columns() : Rows())->GetRectInRoot();
            const int32_t tpp = AppState().twipsPerPixel;
            int x = r.left + 4, y = r.bottom - 3;
            if (band == 'c')
                for (int i = 0; i < column; ++i)
                    x += view_->xAxis->ItemAt(view_->xAxis->PositionAt(i))->GetDrawSize() / tpp;
            else
                y = r.top + row * 16 + 8;
            const LPARAM at = LPARAM(uint32_t(uint16_t(x + 8)) | uint32_t(uint16_t(y)) << 16);
            SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageA(window_, WM_LBUTTONUP, 0, at);
            VAxis *axis = band == 'c' ? view_->xAxis : view_->yAxis;
            ASSERT_TRUE(axis->span.start);
            ASSERT_EQ(axis->span.start->GetIndex(), band == 'c' ? column : row);
            return;
        }
        std::unique_ptr<VPos> x(view_->xAxis->PositionAt(column)->Clone());
        std::unique_ptr<VPos> y(view_->yAxis->PositionAt(row)->Clone());
        ASSERT_EQ(view_->SetActivePane(view_->panes[0], VRange(x.get(), y.get()), 0, 0), 1);
    }
    // Selects the columns first to last by their headings; first -1: the
    // row band of row 2, -2: the cell (0, 2).
    void SelectBand(int first, int last) {
        ClearGridSelection(view_, 0);
        if (first < 0) {
            ASSERT_NO_FATAL_FAILURE(Select(0, 2, first == -1 ? 'r' : 0));
            return;
        }
        ASSERT_NO_FATAL_FAILURE(Select(first, 0, 'c'));
        std::unique_ptr<VPos> from(view_->xAxis->PositionAt(first)->Clone());
        std::unique_ptr<VPos> to(view_->xAxis->PositionAt(last)->Clone());
        SetSpan(&view_->xAxis->span, from.get(), to.get());
    }
    int32_t Found() { return FoundSetRecordCount(set_); }
};

std::string ClipboardText() {
    std::string out;
    if (!OpenClipboard(HWND()))
        return out;
    if (HGLOBAL h = HGLOBAL(GetClipboardData(CF_TEXT))) {
        out = static_cast<const char *>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
}

void PutText(UINT format, const std::string &text) {
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(format, block);
    CloseClipboard();
}

// Cut copies a selected column and takes it out of the worksheet; Clear
// and the Delete key take it out without copying; Edit > Undo brings the
// column back from the view's snapshot, where it stood.
TEST_F(GridEditTest, CutAndClearRemoveTheSelectedColumnUndoably) {
    const std::vector<FieldID> all = Fields();
    ASSERT_GE(all.size(), 3u);
    ASSERT_EQ(all[1], kName);
    struct Case {
        const char *name;
        uint32_t command; // 0: the Delete key
        bool copies;
    } cases[] = {{"cut", IDM_CUT, true}, {"clear", IDM_CLEAR, false}, {"delete key", 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PutText(CF_TEXT, "untouched");
        ASSERT_NO_FATAL_FAILURE(Select(1, 0, 'c'));
        if (c.command)
            EXPECT_EQ(Command(c.command), 1);
        else
            SendMessageA(window_, WM_KEYDOWN, VK_DELETE, 0);
        std::vector<FieldID> expected = all;
        expected.erase(expected.begin() + 1);
        EXPECT_EQ(Fields(), expected);
        if (c.copies) {
            // The whole column, one row a line.
            const std::string copied = ClipboardText();
            EXPECT_EQ(copied.rfind("Ada\r\n", 0), 0u) << copied.substr(0, 40);
            size_t rows = 0;
            for (size_t at = copied.find("\r\n"); at != std::string::npos; at = copied.find("\r\n", at + 2))
                ++rows;
            EXPECT_EQ(rows, 40u);
        } else {
            EXPECT_EQ(ClipboardText(), "untouched");
        }
        ASSERT_TRUE(view_->undoRecord);
        EXPECT_FALSE(view_->undoRecord->HoldsContents());
        EXPECT_EQ(Command(IDM_UNDO), 1);
        EXPECT_EQ(Fields(), all);
        EXPECT_EQ(view_->undoRecord, nullptr);
        EXPECT_EQ(Found(), 40);
        EXPECT_EQ(view_->yAxis->CellCount(), 40);
    }
}

// A snapshot puts the header panes back where they stood when it was
// taken, whatever was scrolled since.
TEST_F(GridEditTest, ASnapshotRestoresTheHeaderPositions) {
    ASSERT_NO_FATAL_FAILURE(Select(2, 12));
    std::unique_ptr<VPos> at(view_->yAxis->PositionAt(12)->Clone());
    Rows()->SetAllPositions(at.get());
    view_->RememberGridState(nullptr);
    std::unique_ptr<VPos> top(view_->yAxis->FirstPosition()->Clone());
    Rows()->SetAllPositions(top.get());
    ASSERT_NO_FATAL_FAILURE(Select(1, 0, 'c'));
    ASSERT_EQ(Command(IDM_CLEAR), 1); // records a snapshot of its own
    ASSERT_EQ(Fields().size(), 4u);
    view_->RememberGridState(nullptr);
    Rows()->SetAllPositions(at.get());
    ASSERT_EQ(Command(IDM_UNDO), 1);
    EXPECT_EQ(Fields().size(), 4u); // the later snapshot, taken without NAME
    EXPECT_EQ(Rows()->firstPosition->GetIndex(), 0);
}

// Clear with a band of records deletes them after the question; No keeps
// them.
TEST_F(GridEditTest, ClearingARecordBandDeletesItsRecords) {
    for (const auto &[answer, found] : {std::pair{IDNO, 40}, std::pair{IDYES, 39}}) {
        g_answer = answer;
        g_shown.clear();
        ASSERT_NO_FATAL_FAILURE(Select(0, 3, 'r'));
        EXPECT_EQ(Command(IDM_CLEAR), 1);
        EXPECT_EQ(g_shown.size(), 1u);
        EXPECT_EQ(Found(), found);
        EXPECT_EQ(Fields().size(), 5u);
    }
}

// With an open cell editor, Cut and Clear act on its text only.
TEST_F(GridEditTest, AnOpenEditorCutsAndClearsItsOwnText) {
    ASSERT_NO_FATAL_FAILURE(Select(1, 2));
    SendMessageA(window_, WM_CHAR, 'Q', 0);
    ASSERT_TRUE(view_->cellEditor);
    HWND edit = view_->cellEditor->Window();
    SetWindowTextA(edit, "Quill");
    SendMessageA(edit, EM_SETSEL, 0, 2);
    EXPECT_EQ(Command(IDM_CUT), 1);
    EXPECT_EQ(ClipboardText(), "Qu");
    SendMessageA(edit, EM_SETSEL, 0, 1);
    EXPECT_EQ(Command(IDM_CLEAR), 1);
    char text[32] = "";
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "ll");
    EXPECT_EQ(Fields().size(), 5u);
    view_->activePane->EndCellEdit(1);
}

// Cut and Clear need a selected column or row band (or an open editor),
// data that can change, and no print layout.
TEST_F(GridEditTest, CutAndClearStatesFollowTheSelection) {
    struct Case {
        const char *name;
        char band;
        uint16_t mode;
        bool ready;
        int enabled;
    } cases[] = {
        {"one cell", 0, 0, true, 0},          {"column band", 'c', 0, true, 1},
        {"row band", 'r', 0, true, 1},        {"print layout", 'c', kModePreview, true, 0},
        {"data not ready", 'c', 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearGridSelection(view_, 0);
        ASSERT_NO_FATAL_FAILURE(Select(1, 1, c.band));
        doc_.modeWord = uint16_t((doc_.modeWord & ~kModePreview) | c.mode);
        static bool ready;
        ready = c.ready;
        ViewServices().checkDataReady = [](HGLOBAL, int) { return ready ? 1 : 0; };
        EXPECT_EQ(GridCommandEnabled(view_, IDM_CUT), c.enabled);
        EXPECT_EQ(GridCommandEnabled(view_, IDM_CLEAR), c.enabled);
        doc_.modeWord &= uint16_t(~kModePreview);
    }
}

// The message a paste into fields of a type mask gives: picture fields and
// the types of bits 14 and 15 take no text.
TEST(GridPasteTypes, RefusalsByTheFieldTypeMask) {
    struct Case {
        uint32_t mask;
        int32_t message, text;
    } cases[] = {
        {0x0003, 0, 0},
        {0x0040, kMsgPasteFieldTypeRefuses, IDS_TYPE_PICTURE},
        {0x4002, kMsgPasteFieldTypeRefuses, IDS_TYPE_FORMULA},
        {0x4040, kMsgPasteFieldTypeRefuses, IDS_TYPE_PICTURE},
        {0x8001, kMsgPasteFieldsRefuse, 0},
    };
    for (const Case &c : cases) {
        int32_t text = -1;
        EXPECT_EQ(PasteRefusalFor(c.mask, &text), c.message) << c.mask;
        EXPECT_EQ(text, c.text) << c.mask;
    }
}

// A paste whose block covers a field that takes no text is refused with
// the type's name, writes nothing and is not offered by the menu.
TEST_F(GridEditTest, APasteOntoAPictureFieldIsRefusedByName) {
    AFieldEntry *name = JoinGetField(join_, kName);
    ASSERT_TRUE(name);
    const uint32_t type = name->desc.type;
    PutText(TvTextFormat(), "9\x03Pic\x0b");
    ASSERT_NO_FATAL_FAILURE(Select(0, 0));
    EXPECT_EQ(GridCommandEnabled(view_, IDM_PASTE), 1);
    name->desc.type = 6;
    EXPECT_EQ(SelectionFieldTypeMask(view_), 1u << kFieldNumber); // the current cell's field
    ASSERT_NO_FATAL_FAILURE(Select(1, 0));
    EXPECT_EQ(GridCommandEnabled(view_, IDM_PASTE), 0);
    ASSERT_NO_FATAL_FAILURE(Select(0, 0));
    EXPECT_EQ(Command(IDM_PASTE), 1);
    name->desc.type = type;
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0], "Text cannot be pasted into Picture fields.");
    EXPECT_EQ(view_->undoRecord, nullptr);
    char text[64] = "";
    ASSERT_EQ(GoToGridRecord(view_, 1), 1);
    ASSERT_GE(GetFieldText(text, sizeof text, kNum, 0, static_cast<AJoinRecord *>(doc_.editState.record)), 0);
    EXPECT_EQ(std::atof(text), 1.5);
}

// A paste with the current cell in a picture column puts the clipboard's
// picture into the current record's field through the cell's template; no
// text is pasted, nothing refused.
TEST_F(GridEditTest, APasteIntoAPictureColumnTakesTheClipboardsPicture) {
    AFieldEntry *notes = JoinGetField(join_, grid_test::kNotes);
    ASSERT_TRUE(notes);
    const uint32_t type = notes->desc.type;
    notes->desc.type = kFieldMemo2;
    VItem *column = view_->xAxis->ItemAt(view_->xAxis->PositionAt(3));
    ASSERT_EQ(column->GetFieldId(), grid_test::kNotes);
    column->Notify(kNotifyJoinChanged, nullptr);
    ASSERT_EQ(column->flags & kItemTypeClassMask, kItemTypePicture);
    ASSERT_NO_FATAL_FAILURE(Select(3, 1));
    auto *record = static_cast<AJoinRecord *>(doc_.editState.record);
    ASSERT_TRUE(record);
    EXPECT_FALSE(IsFieldChanged(record, grid_test::kNotes));
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    HDC screen = GetDC(HWND());
    SetClipboardData(CF_BITMAP, HANDLE::FromValue(CreateCompatibleBitmap(screen, 30, 20).Value()));
    ReleaseDC(HWND(), screen);
    CloseClipboard();
    EXPECT_EQ(Command(IDM_PASTE), 1);
    EXPECT_TRUE(IsFieldChanged(record, grid_test::kNotes));
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(view_->undoRecord, nullptr); // no text block was written
    int32_t reverted = 0;
    RevertRecord(record, &reverted);
    notes->desc.type = type;
    column->Notify(kNotifyJoinChanged, nullptr);
}

// The document's record snapshot, as the find layer would answer it.
uint8_t g_snapshotState = 0;
AJoinRecord *g_snapshotRecord = nullptr;

std::string NameOf(AJoinRecord *record) {
    char text[64] = "";
    if (!record || GetFieldText(text, sizeof text, kName, 0, record) < 0)
        return "<none>";
    return text;
}

// Preparing the record edit: with a snapshot the current record and the
// rows on it take the snapshot's record and the view repaints; without one
// only a beginning edit repaints (an area left invalid shows it was not).
TEST_F(GridEditTest, PreparingTheRecordEditTakesTheSnapshotsRecord) {
    const GridFindHooks saved = GridFindServices();
    GridFindServices().snapshotState = [] { return g_snapshotState; };
    GridFindServices().restoreFromSnapshot = [](AJoinRecord *record) {
        if (g_snapshotState && g_snapshotRecord)
            CopyJoinRecordBody(record, g_snapshotRecord);
    };
    std::unique_ptr<VPos> first(view_->yAxis->PositionAt(0)->Clone());
    g_snapshotRecord = CopyOfRecord(static_cast<VRecordPos *>(first.get())->GetViewRecordBuffer());
    ASSERT_TRUE(g_snapshotRecord);
    const std::string snapshotName = NameOf(g_snapshotRecord);
    struct Case {
        uint8_t state;
        int32_t ending;
        bool restored, repainted;
    } cases[] = {{0, 1, false, false}, {0, 0, false, true}, {1, 1, true, true}, {1, 0, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " ending " << c.ending);
        ASSERT_NO_FATAL_FAILURE(Select(1, 2));
        auto *row = static_cast<VRecordPos *>(view_->selection->anchor.second);
        auto *record = static_cast<AJoinRecord *>(doc_.editState.record);
        const std::string before = NameOf(record);
        ASSERT_NE(before, snapshotName);
        ASSERT_EQ(NameOf(row->GetViewRecordBuffer()), before);
        UpdateWindow(window_);
        const RECT spot{2, 2, 6, 6};
        InvalidateRect(window_, &spot, FALSE);
        g_snapshotState = c.state;
        PrepareGridRecordEdit(view_, c.ending);
        g_snapshotState = 0;
        const std::string expected = c.restored ? snapshotName : before;
        EXPECT_EQ(NameOf(static_cast<AJoinRecord *>(doc_.editState.record)), expected);
        EXPECT_EQ(NameOf(row->GetViewRecordBuffer()), expected);
        RECT left{};
        EXPECT_EQ(GetUpdateRect(window_, &left, FALSE) == 0, c.repainted);
        ReloadGridView(view_);
    }
    FreeIfSet(g_snapshotRecord);
    g_snapshotRecord = nullptr;
    GridFindServices() = saved;
}

// Duplicate View from a worksheet: a listed copy of the worksheet's view
// is made and shown, the command states are asked again and the document
// marked changed; not in find mode, where nothing is copied.
TEST_F(GridEditTest, DuplicateViewCopiesTheWorksheetAndShowsTheCopy) {
    const HGLOBAL sheet = CreateViewData(join_, kViewKindWorksheet, nullptr);
    ASSERT_TRUE(sheet);
    AppState().currentViewData = GlobalLock(sheet);
    AppState().currentViewDataHandle = sheet;
    doc_.currentView = sheet;
    static HGLOBAL shown;
    static int marks, stateUpdates;
    shown = HGLOBAL();
    marks = stateUpdates = 0;
    ViewLifeServices().switchToView = [](HGLOBAL view) { shown = view; };
    ViewServices().markJoinChanged = [] { ++marks; };
    ViewServices().requestCommandStateUpdate = [] { ++stateUpdates; };
    const int32_t views = JoinGetViewCount(join_);

    doc_.modeWord |= kModeFind;
    EXPECT_EQ(GridCommandEnabled(view_, IDM_DUPLICATE_VIEW), 0);
    EXPECT_EQ(Command(IDM_DUPLICATE_VIEW), 1);
    EXPECT_EQ(JoinGetViewCount(join_), views);
    EXPECT_EQ(marks, 0);
    doc_.modeWord &= uint16_t(~kModeFind);

    EXPECT_EQ(GridCommandEnabled(view_, IDM_DUPLICATE_VIEW), 1);
    EXPECT_EQ(Command(IDM_DUPLICATE_VIEW), 1);
    EXPECT_EQ(JoinGetViewCount(join_), views + 1);
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, sheet);
    {
        kst::Locked<ViewData> copy(shown);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->viewFlags & kViewKindWorksheet);
    }
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(stateUpdates, 1);

    ViewLifeServices().switchToView = nullptr;
    ViewServices().markJoinChanged = nullptr;
    ViewServices().requestCommandStateUpdate = nullptr;
    AppState().currentViewData = nullptr;
    AppState().currentViewDataHandle = HGLOBAL();
    doc_.currentView = HGLOBAL();
    GlobalUnlock(sheet);
    for (HGLOBAL view : {shown, sheet}) {
        JoinRemoveView(join_, view.Value());
        DestroyViewData(view);
    }
}

// The BORN text of the record of 1-based number.
std::string BornOf(mmViewWin *view, int number) {
    char text[64] = "";
    if (!GoToGridRecord(view, number) ||
        GetFieldText(text, sizeof text, kBorn, 0, static_cast<AJoinRecord *>(Doc()->editState.record)) < 0)
        return "<none>";
    return text;
}

// A value typed into a cell is the document's undo while its record is
// still being changed: Edit > Undo is available after the edit and puts
// the old value back, which is what the table keeps.
TEST_F(GridEditTest, UndoAfterACellEditPutsTheOldValueBack) {
    const auto nameOfThird = [this] {
        // Moving away writes the record; the third record read again.
        EXPECT_TRUE(GoToGridRecord(view_, 1));
        EXPECT_TRUE(GoToGridRecord(view_, 3));
        return NameOf(static_cast<AJoinRecord *>(Doc()->editState.record));
    };
    const auto type = [this](const char *text) {
        ASSERT_NO_FATAL_FAILURE(Select(1, 2));
        SendMessageA(window_, WM_CHAR, 'Z', 0);
        ASSERT_TRUE(view_->cellEditor);
        SetWindowTextA(view_->cellEditor->Window(), text);
        ASSERT_EQ(view_->activePane->EndCellEdit(0), 1);
        ASSERT_EQ(view_->cellEditor, nullptr);
    };
    ClearUndoState();
    ASSERT_NO_FATAL_FAILURE(Select(1, 2));
    EXPECT_EQ(GridCommandEnabled(view_, IDM_UNDO), 0);
    ASSERT_NO_FATAL_FAILURE(type("Zelda"));
    EXPECT_EQ(nameOfThird(), "Zelda");
    ASSERT_NO_FATAL_FAILURE(type("Yvonne"));
    EXPECT_EQ(GridCommandEnabled(view_, IDM_UNDO), 1);
    EXPECT_EQ(Command(IDM_UNDO), 1);
    EXPECT_EQ(nameOfThird(), "Zelda");
}

// Today's date into a date cell: through an open editor its whole text is
// replaced, without one the cell is written; both as typing it would.
TEST_F(GridEditTest, TodaysDateGoesIntoTheCurrentCell) {
    char today[64] = "";
    FormatCurrentDate(today, sizeof today);
    const std::string before = BornOf(view_, 3);
    // Typed by hand into record 2, for comparison.
    ASSERT_NO_FATAL_FAILURE(Select(2, 1));
    SendMessageA(window_, WM_CHAR, '1', 0);
    ASSERT_TRUE(view_->cellEditor);
    SetWindowTextA(view_->cellEditor->Window(), today);
    SendMessageA(window_, WM_CHAR, '\r', 0);
    const std::string typed = BornOf(view_, 2);
    ASSERT_NE(typed, before);

    ASSERT_NO_FATAL_FAILURE(Select(2, 2));
    SendMessageA(window_, WM_CHAR, '7', 0);
    ASSERT_TRUE(view_->cellEditor);
    SetWindowTextA(view_->cellEditor->Window(), "12/31/99");
    SendMessageA(view_->cellEditor->Window(), EM_SETSEL, 0, 2);
    EXPECT_EQ(Command(IDM_INSERT_DATE), 1);
    char text[64] = "";
    GetWindowTextA(view_->cellEditor->Window(), text, sizeof text);
    EXPECT_STREQ(text, today); // a date field takes it whole
    view_->activePane->EndCellEdit(1);

    ASSERT_NO_FATAL_FAILURE(Select(2, 2));
    ASSERT_EQ(view_->cellEditor, nullptr);
    EXPECT_EQ(Command(IDM_INSERT_DATE), 1);
    EXPECT_EQ(BornOf(view_, 3), typed);
    EXPECT_EQ(Command(IDM_INSERT_VALUE), 1); // not available: nothing written
    EXPECT_EQ(InsertFieldValue(view_, IDM_INSERT_VALUE), 0);
}

// Asked to step on (lParam 0x10000), an insert that put its value in moves
// the current cell on as Tab does; one that put nothing in leaves it.
TEST_F(GridEditTest, AnInsertAskedToStepOnMovesTheCurrentCell) {
    struct Case {
        uint32_t id;
        uint32_t lParam;
        int column; // the current column afterwards
    } cases[] = {
        {IDM_INSERT_DATE, 0x10000, 3}, {IDM_INSERT_DATE, 0, 2}, {IDM_INSERT_VALUE, 0x10000, 2}, // nothing to insert
    };
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(Select(2, 2));
        EXPECT_EQ(view_->HandleCommand(window_, c.id, c.lParam, 0), 1);
        EXPECT_EQ(Column(), c.column) << c.id << " " << c.lParam;
        EXPECT_EQ(Row(), 2) << c.id << " " << c.lParam;
    }
}

// Insert Value repeats, in a record being made, what the find subsystem
// gives for the field (the value of the record last stored): not on a
// stored record, not into a memo; through an open editor its whole text is
// replaced.
TEST_F(GridEditTest, InsertValueRepeatsTheLastValueInANewRecord) {
    static std::vector<FieldID> asked;
    asked.clear();
    GridViewServices().formatNewRecordValue = [](FieldID field, AJoinRecord *record, char *buffer, int32_t size) {
        asked.push_back(field);
        if (!JoinRecordIsNew(record) || size < 8)
            return int32_t(-1);
        std::strcpy(buffer, "Repeat");
        return int32_t(0);
    };
    ASSERT_NO_FATAL_FAILURE(Select(1, 0));
    EXPECT_EQ(GridCommandEnabled(view_, IDM_INSERT_VALUE), 0) << "a stored record";
    EXPECT_EQ(InsertFieldValue(view_, IDM_INSERT_VALUE), 0);
    ASSERT_EQ(Command(IDM_NEW_RECORD), 1);
    auto *record = static_cast<AJoinRecord *>(doc_.editState.record);
    ASSERT_TRUE(record && JoinRecordIsNew(record));
    SendMessageA(window_, WM_KEYDOWN, VK_RIGHT, 0); // NAME
    EXPECT_EQ(GridCommandEnabled(view_, IDM_INSERT_VALUE), 1);
    EXPECT_EQ(asked.back(), grid_test::kName);
    EXPECT_EQ(Command(IDM_INSERT_VALUE), 1);
    char text[64] = "";
    GetFieldText(text, sizeof text, grid_test::kName, 0, static_cast<AJoinRecord *>(doc_.editState.record));
    EXPECT_STREQ(text, "Repeat");
    // Typing into the cell, then the value replaces the whole text.
    SendMessageA(window_, WM_CHAR, 'x', 0);
    ASSERT_TRUE(view_->cellEditor);
    SetWindowTextA(view_->cellEditor->Window(), "typed");
    SendMessageA(view_->cellEditor->Window(), EM_SETSEL, 1, 2);
    EXPECT_EQ(Command(IDM_INSERT_VALUE), 1);
    GetWindowTextA(view_->cellEditor->Window(), text, sizeof text);
    EXPECT_STREQ(text, "Repeat");
    view_->activePane->EndCellEdit(1);
    for (int i = 0; i < 2; ++i)
        SendMessageA(window_, WM_KEYDOWN, VK_RIGHT, 0); // NOTES, a memo
    EXPECT_EQ(GridCommandEnabled(view_, IDM_INSERT_VALUE), 0);
    GridViewServices().formatNewRecordValue = nullptr;
}

// The date goes into text, date and memo fields, the time into text, time
// and memo fields; neither into numbers or yes/no fields.
TEST_F(GridEditTest, DateAndTimeStatesFollowTheFieldType) {
    struct Case {
        int column;
        int date, time;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 0}, {3, 1, 1}, {4, 0, 0}};
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(Select(c.column, 0));
        EXPECT_EQ(GridCommandEnabled(view_, IDM_INSERT_DATE), c.date) << c.column;
        EXPECT_EQ(GridCommandEnabled(view_, IDM_INSERT_TIME), c.time) << c.column;
    }
}

// The status bar's text of a selected band of columns: the field names of
// its ends; nothing for a cell, a row band or a buffer of one character.
TEST_F(GridEditTest, DescribesASelectedBandOfColumns) {
    struct Case {
        const char *name;
        int first, last; // columns; -1: a row band; -2: one cell
        int32_t length;
        const char *text;
    } cases[] = {
        {"one column", 1, 1, 64, "NAME"}, {"three columns", 1, 3, 64, "NAME..NOTES"},
        {"cut short", 1, 3, 7, "NAME.."}, {"length one", 1, 1, 1, ""},
        {"a row band", -1, -1, 64, ""},   {"one cell", -2, -2, 64, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(SelectBand(c.first, c.last));
        char text[64];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(DescribeGridSelection(view_, text, c.length), 1);
        EXPECT_STREQ(text, c.text);
    }
    char none[4] = "abc";
    view_->xAxis->span.start.reset();
    EXPECT_EQ(DescribeGridSelection(nullptr, none, 4), 0);
    EXPECT_STREQ(none, "");
}

VItem *ColumnItem(mmViewWin *view, int column) { return view->xAxis->ItemAt(view->xAxis->PositionAt(column)); }

// Fill Field runs on one whole column and nothing else, not on a picture
// column; the fill is proposed the column's field.
TEST_F(GridEditTest, FillFieldRunsOnOneSelectedColumn) {
    static std::vector<FieldID> filled;
    filled.clear();
    GridViewServices().fillField = [](FieldID field) {
        filled.push_back(field);
        return int32_t(1);
    };
    AFieldEntry *notes = JoinGetField(join_, grid_test::kNotes);
    ASSERT_TRUE(notes);
    const uint32_t notesType = notes->desc.type;
    struct Case {
        const char *name;
        int first, last; // columns; -1: a row band; -2: one cell
        bool picture;    // NOTES holds pictures
        FieldID field;   // 0: not enabled
    } cases[] = {
        {"one column", 1, 1, false, kName},  {"three columns", 1, 3, false, 0},
        {"a row band", -1, -1, false, 0},    {"one cell", -2, -2, false, 0},
        {"a picture column", 3, 3, true, 0}, {"a memo column", 3, 3, false, grid_test::kNotes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notes->desc.type = c.picture ? kFieldMemo2 : notesType;
        ColumnItem(view_, 3)->Notify(kNotifyJoinChanged, nullptr);
        ASSERT_NO_FATAL_FAILURE(SelectBand(c.first, c.last));
        EXPECT_EQ(GridCommandEnabled(view_, IDM_FILL_FIELD), c.field ? 1 : 0);
        filled.clear();
        EXPECT_EQ(Command(IDM_FILL_FIELD), 1);
        EXPECT_EQ(filled, c.field ? std::vector<FieldID>{c.field} : std::vector<FieldID>{});
    }
    notes->desc.type = notesType;
    ColumnItem(view_, 3)->Notify(kNotifyJoinChanged, nullptr);
    GridViewServices().fillField = nullptr;
}

// A selection across both axes keeps its common formats: reading the option
// twice gathers once, until the selection changes.
TEST_F(GridEditTest, TheOptionOfABothAxesSelectionIsGatheredOnce) {
    ASSERT_NO_FATAL_FAILURE(Select(1, 0, 'c'));
    std::unique_ptr<VPos> row(view_->yAxis->PositionAt(2)->Clone());
    SetSpan(&view_->yAxis->span, row.get(), row.get());
    auto *format = new VCellFormatEx();
    format->option = 5;
    ColumnItem(view_, 1)->SetCellFormat(format);
    SelectionStyle style;
    ASSERT_EQ(GetSelectionCellStyle(view_, kSelectionOption, &style), 1);
    EXPECT_EQ(style.option, 5);
    format->option = 9;
    ASSERT_EQ(GetSelectionCellStyle(view_, kSelectionOption, &style), 1);
    EXPECT_EQ(style.option, 5); // the kept format
    DropSelectionFormatCache(view_);
    ASSERT_EQ(GetSelectionCellStyle(view_, kSelectionOption, &style), 1);
    EXPECT_EQ(style.option, 9);
}

// A colour set on a selected column goes into its cells' format and can be
// undone; a view that renders for a table object records no undo.
TEST_F(GridEditTest, ASelectionColourIsUndoableUnlessTheViewSaysNot) {
    constexpr uint32_t kRed = 0x0000FF;
    for (const bool withoutUndo : {false, true}) {
        SCOPED_TRACE(withoutUndo);
        view_->undoRecord.reset();
        view_->renderFlags = withoutUndo ? kRenderFormatsWithoutUndo : 0;
        ASSERT_NO_FATAL_FAILURE(Select(2, 0, 'c'));
        SelectionStyle style;
        style.colours.fillColour = kRed;
        EXPECT_EQ(ApplySelectionCellStyle(view_, kSelectionColours, style, kSetFillColour), 1);
        VCellFormat *cells = ColumnItem(view_, 2)->GetCellFormat();
        ASSERT_TRUE(cells);
        EXPECT_EQ(cells->style.fillColour, kRed);
        EXPECT_EQ(view_->undoRecord != nullptr, !withoutUndo);
        if (!withoutUndo) {
            EXPECT_EQ(Command(IDM_UNDO), 1);
            VCellFormat *after = ColumnItem(view_, 2)->GetCellFormat();
            EXPECT_TRUE(!after || after->style.fillColour != kRed);
        }
    }
    view_->renderFlags = 0;
}

// A format given to the selection while its cell's editor is open reaches
// the editor too: the fill colour it paints and the font it writes in.
TEST_F(GridEditTest, AnOpenEditorTakesTheSelectionsNewFormat) {
    struct Case {
        const char *name;
        uint32_t what;
    } cases[] = {{"fill colour", kSelectionColours}, {"font", kSelectionFont}};
    uint32_t fill = 0x0000FF;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Select(1, 2));
        SendMessageA(window_, WM_CHAR, 'Q', 0);
        ASSERT_TRUE(view_->cellEditor);
        // The editor's column is the selected band.
        std::unique_ptr<VPos> column(view_->xAxis->PositionAt(1)->Clone());
        SetSpan(&view_->xAxis->span, column.get(), column.get());
        SelectionStyle style;
        ASSERT_EQ(GetSelectionCellStyle(view_, c.what, &style), 1);
        const FontSpec before = view_->cellEditor->style.font;
        style.colours.fillColour = fill;
        style.font.height = before.height * 2;
        ASSERT_EQ(ApplySelectionCellStyle(view_, c.what, style, kSetFillColour), 1);
        ASSERT_TRUE(view_->cellEditor);
        if (c.what == kSelectionColours) {
            EXPECT_EQ(view_->cellEditor->style.fillColour, fill);
        } else {
            EXPECT_EQ(view_->cellEditor->style.font.height, before.height * 2);
        }
        view_->activePane->EndCellEdit(1);
        fill <<= 8;
    }
}

// Pasting copied formats: the cell pair goes into the cells, the header
// pair into the headings; a copy without a header pair leaves the headings.
TEST_F(GridEditTest, PastedFormatsApplyTheirPairsOnly) {
    constexpr uint32_t kBlue = 0xFF0000;
    struct Case {
        bool header;
    } cases[] = {{false}, {true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        ASSERT_NO_FATAL_FAILURE(Select(3, 0, 'c'));
        ColumnItem(view_, 3)->SetHeaderFormat(nullptr);
        ColumnItem(view_, 3)->SetCellFormat(nullptr);
        SelectionFormats copied;
        copied.cellSource = std::make_unique<VCellFormat>();
        copied.cellSource->style.fillColour = kBlue;
        if (c.header) {
            copied.headerSource = std::make_unique<VCellFormat>(true);
            copied.headerSource->style.fillColour = kBlue;
        }
        PasteSelectionFormats(view_, copied);
        ASSERT_TRUE(ColumnItem(view_, 3)->GetCellFormat());
        EXPECT_EQ(ColumnItem(view_, 3)->GetCellFormat()->style.fillColour, kBlue);
        const VCellFormat *heading = ColumnItem(view_, 3)->GetHeaderFormat();
        EXPECT_EQ(heading && heading->style.fillColour == kBlue, c.header);
        EXPECT_TRUE(view_->undoRecord);
    }
    // A copy of the selection holds both pairs, with the pasted colour.
    const std::unique_ptr<SelectionFormats> copy = CopySelectionFormats(view_);
    ASSERT_TRUE(copy->cellSource);
    ASSERT_TRUE(copy->headerSource);
    EXPECT_EQ(copy->cellSource->style.fillColour, kBlue);
}

// A document's held copy of a selection's formats: pending while held,
// pasted onto the selection, dropped by the format painter while a
// worksheet is current (not while another view is), freed with the
// document's data.
TEST_F(GridEditTest, AHeldFormatCopyIsPendingUntilTheFormatPainterDropsIt) {
    constexpr uint32_t kGreen = 0x00FF00;
    InstallHeldSelectionFormats();
    EXPECT_FALSE(FastFormatPending(view_));
    // Selected first: while a copy is held a heading click pastes it.
    ASSERT_NO_FATAL_FAILURE(Select(3, 0, 'c'));
    ColumnItem(view_, 3)->SetCellFormat(nullptr);
    auto held = std::make_unique<SelectionFormats>();
    held->cellSource = std::make_unique<VCellFormat>();
    held->cellSource->style.fillColour = kGreen;
    HoldSelectionFormats(Doc(), std::move(held));
    EXPECT_TRUE(FastFormatPending(view_));
    GridViewServices().pasteFastFormat(view_);
    ASSERT_TRUE(ColumnItem(view_, 3)->GetCellFormat());
    EXPECT_EQ(ColumnItem(view_, 3)->GetCellFormat()->style.fillColour, kGreen);
    EXPECT_TRUE(FastFormatPending(view_)) << "a paste keeps the copy";

    auto form = std::make_unique<ViewData>();
    *form = ViewData{};
    form->viewFlags = kViewKindForm;
    void *const kept = AppState().currentViewData;
    AppState().currentViewData = form.get();
    EXPECT_EQ(FastFormatToolServices().dropHeldGridFormats(), 0);
    EXPECT_TRUE(FastFormatPending(view_));
    form->viewFlags = kViewKindWorksheet;
    EXPECT_EQ(FastFormatToolServices().dropHeldGridFormats(), 1);
    EXPECT_FALSE(FastFormatPending(view_));
    AppState().currentViewData = kept;

    HoldSelectionFormats(Doc(), std::make_unique<SelectionFormats>());
    ViewServices().freeHeldSelectionFormats(Doc());
    EXPECT_EQ(HeldSelectionFormats(Doc()), nullptr);

    GridViewServices().fastFormatPending = nullptr;
    GridViewServices().pasteFastFormat = nullptr;
    GridViewServices().dropFastFormat = nullptr;
    FastFormatToolServices() = FastFormatToolHooks{};
    ViewServices().freeHeldSelectionFormats = nullptr;
}

// A find-operator code goes into the current cell: the cell's editor opens
// when none is, and the code's text replaces the editor's selection; a code
// without a text changes nothing.
TEST_F(GridEditTest, ACodeTextReplacesTheSelectionInTheCellEditor) {
    NeighbourServices().codeDisplayText = [](int code, char *buffer, int size) {
        if (code != 3804 || size < 3)
            return 0;
        std::strcpy(buffer, ">=");
        return 1;
    };
    ASSERT_NO_FATAL_FAILURE(Select(1, 2));
    ASSERT_EQ(view_->cellEditor, nullptr);
    view_->editFlags = 0;
    EXPECT_EQ(Command(3804), 1);
    ASSERT_TRUE(view_->cellEditor);
    EXPECT_TRUE(view_->editFlags & kEditCellOpen);
    HWND edit = view_->cellEditor->Window();
    ASSERT_TRUE(edit);
    char text[64] = "";
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_NE(std::strstr(text, ">="), nullptr) << text;
    SetWindowTextA(edit, "abc");
    SendMessageA(edit, EM_SETSEL, 1, 2);
    EXPECT_EQ(Command(3804), 1);
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "a>=c");
    EXPECT_EQ(Command(3805), 1);
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "a>=c");
    view_->activePane->EndCellEdit(1);
    NeighbourServices().codeDisplayText = nullptr;
}

} // namespace

// The copy-format command toggles the document's held copy of the
// selection's formats; the end command drops it; a refused command holds
// nothing.
TEST_F(GridEditTest, TheCopyFormatCommandTogglesTheHeldCopy) {
    constexpr uint32_t kRed = 0x0000FF;
    ASSERT_NO_FATAL_FAILURE(Select(3, 0, 'c'));
    auto red = std::make_unique<VCellFormat>();
    red->style.fillColour = kRed;
    ColumnItem(view_, 3)->SetCellFormat(red.release());
    struct Step {
        uint32_t command;
        bool held;
    } steps[] = {{IDM_STYLE_DIALOG, true},
                 {IDM_STYLE_DIALOG, false},
                 {IDM_STYLE_DIALOG, true},
                 {IDM_END_FIELD_DRAG, false},
                 {IDM_END_FIELD_DRAG, false}};
    for (const Step &step : steps) {
        EXPECT_EQ(Command(step.command), 1);
        const SelectionFormats *held = HeldSelectionFormats(Doc());
        EXPECT_EQ(held != nullptr, step.held) << step.command;
        if (held && step.held) {
            ASSERT_TRUE(held->cellSource);
            EXPECT_EQ(held->cellSource->style.fillColour, kRed);
        }
    }
    ViewServices().isCommandAvailable = [](UINT id) { return int(id != IDM_STYLE_DIALOG); };
    EXPECT_EQ(Command(IDM_STYLE_DIALOG), 0);
    EXPECT_EQ(HeldSelectionFormats(Doc()), nullptr);
    ViewServices().isCommandAvailable = nullptr;
}

// The borders of the cell painted next: from the item's format, or while a
// row's cells are drawn from the item painted before when this one lies
// below its level; a brush made only for a drawn border whose colour
// changed; nothing without a record axis.
TEST_F(GridEditTest, TheCellDrawStateFollowsTheBordersAndLevels) {
    constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;
    auto format = [](uint16_t flags, uint32_t first, uint32_t second) {
        auto f = std::make_unique<VCellFormat>();
        f->flags = flags;
        f->borders[0] = {1, first};
        f->borders[1] = {2, second};
        return f;
    };
    VItem upper, lower, plain;
    upper.SetCellFormat(format(kFmtBorder1 | kFmtBorder2, kBlue, kGreen).release());
    lower.SetCellFormat(format(0, kRed, kRed).release());
    plain.SetCellFormat(format(kFmtBorder1, kRed, kRed).release());
    const uintptr_t viewAnswer = reinterpret_cast<uintptr_t>(view_);
    struct Step {
        const VItem *item;
        int16_t level;
        uint32_t renderFlags;
        uint16_t drawn;
        uint32_t first, second;
        int newBrush; // 0 none (the view answers), 1 the first border's, 2 the second's
    } steps[] = {
        {&plain, 0, 0, kFmtBorder1, kRed, kRed, 1},
        {&plain, 0, 0, kFmtBorder1, kRed, kRed, 0},
        {&upper, 2, kRenderRowCells, kFmtBorder1 | kFmtBorder2, kBlue, kGreen, 2},
        {&lower, 1, kRenderRowCells, kFmtBorder1 | kFmtBorder2, kBlue, kGreen, 0},
        {&lower, 1, kRenderRowCells, 0, kRed, kRed, 0},
        {&upper, 2, 0, kFmtBorder1 | kFmtBorder2, kBlue, kGreen, 2},
        {&lower, 1, 0, 0, kRed, kRed, 0},
    };
    int index = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(index++);
        view_->renderFlags = step.renderFlags;
        const uintptr_t answer = SelectCellDrawState(view_, step.item, step.level);
        const CellDrawState &state = view_->drawState;
        EXPECT_EQ(state.drawFlags, step.drawn);
        EXPECT_EQ(state.first.colour, step.first);
        EXPECT_EQ(state.second.colour, step.second);
        const uintptr_t expected = step.newBrush == 1   ? state.firstBrush.Value()
                                   : step.newBrush == 2 ? state.secondBrush.Value()
                                                        : viewAnswer;
        EXPECT_EQ(answer, expected);
        EXPECT_NE(answer, 0u);
    }
    view_->renderFlags = 0;
    VAxis *const columns = view_->xAxis;
    VAxis *const rows = view_->yAxis;
    view_->xAxis = view_->yAxis = nullptr;
    EXPECT_EQ(SelectCellDrawState(view_, &plain, 0), 0u);
    view_->xAxis = columns;
    view_->yAxis = rows;
    ReleaseCellDrawState(view_);
    EXPECT_EQ(view_->drawState.firstBrush.Value(), 0u);
    EXPECT_EQ(view_->drawState.secondBrush.Value(), 0u);
}
