// The record shown in a form view of the running program: the Records
// menu's moves and go to, committing before a move, show all and refresh.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/fieldhit.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_view_ids.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user_hooks.h"
#include "zvsqry01/xapi.h"

using namespace winmgr_test;
namespace fs = std::filesystem;

namespace {

using RecordDisplayTest = RecordViewTest;

TEST_F(RecordDisplayTest, TheRecordsMenuMovesThroughTheFoundSet) {
    EXPECT_EQ(Shown(), "Ada");
    EXPECT_EQ(Number(), 1);
    Command(IDM_NEXT_RECORD);
    EXPECT_EQ(Shown(), "Bob");
    EXPECT_EQ(Number(), 2);
    Command(IDM_LAST_RECORD);
    EXPECT_EQ(Shown(), "Eve");
    EXPECT_EQ(Number(), 5);
    Command(IDM_NEXT_RECORD); // past the end: the record stays
    EXPECT_EQ(Shown(), "Eve");
    EXPECT_EQ(Number(), 5);
    Command(IDM_PREVIOUS_RECORD);
    EXPECT_EQ(Shown(), "Dee");
    EXPECT_EQ(Number(), 4);
    Command(IDM_FIRST_RECORD);
    EXPECT_EQ(Shown(), "Ada");
    Doc();
    EXPECT_EQ(GoToPreviousRecord(), 0);
    EXPECT_EQ(Number(), 1);
    EXPECT_TRUE(IsCommandEnabled(IDM_NEXT_RECORD));

    // Go to: the number chosen in the dialog; the shown number and beyond
    // the count do nothing.
    g_chosenNumber = 3;
    Command(IDM_GO_TO_RECORD);
    EXPECT_EQ(Shown(), "Cy");
    EXPECT_EQ(Number(), 3);
    Doc();
    EXPECT_EQ(MoveToRecordNumber(3), 0);
    EXPECT_EQ(MoveToRecordNumber(kCustomerCount + 1), 0);
    EXPECT_EQ(MoveToRecordNumber(0), 0);
    EXPECT_EQ(Shown(), "Cy");
    EXPECT_EQ(MoveToRecordNumber(1), 1);
    EXPECT_EQ(Shown(), "Ada");
    EXPECT_EQ(Number(), 1);
}

TEST_F(RecordDisplayTest, TheKeysOfTheRecordsMenuMove) {
    SetFocus(view_);
    // The program's own loop: the application sees each message first
    // (its keys are the main frame's accelerators).
    auto pump = [] {
        MSG m;
        while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE))
            if (!GetApplication()->PreTranslateMessage(&m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
    };
    auto press = [&pump](UINT vk) {
        testkit::KeyDown(VK_CONTROL);
        pump();
        testkit::KeyPress(vk);
        pump();
        testkit::KeyUp(VK_CONTROL);
        pump();
    };
    // The program's keys (the menu system's start loads them; this
    // fixture starts without it).
    if (!AppState().currentAccelerators)
        AppState().currentAccelerators = LoadAcceleratorsA(AppState().languageModule, MAKEINTRESOURCEA(30000));
    ASSERT_TRUE(AppState().currentAccelerators);
    press(VK_NEXT);
    EXPECT_EQ(Shown(), "Bob");
    press(VK_END);
    EXPECT_EQ(Shown(), "Eve");
    press(VK_PRIOR);
    EXPECT_EQ(Shown(), "Dee");
    press(VK_HOME);
    EXPECT_EQ(Shown(), "Ada");
    // A form shown as a dialog keeps the keys from the program.
    IdleHooks().keyKeptFromProgram = [](const MSG *) { return true; };
    press(VK_NEXT);
    EXPECT_EQ(Shown(), "Ada");
    IdleHooks().keyKeptFromProgram = nullptr;
    press(VK_NEXT);
    EXPECT_EQ(Shown(), "Bob");
}

TEST_F(RecordDisplayTest, AMoveCommitsFirstAndARefusedWriteKeepsTheEdit) {
    Edit("Ann");
    // Beyond the count: no commit, the edit stays pending.
    Doc();
    EXPECT_EQ(MoveToRecordNumber(kCustomerCount + 1), 0);
    EXPECT_TRUE(IsFieldChanged(static_cast<AJoinRecord *>(Doc()->editState.record), Field("Name")));
    // The join refuses the write: no move, the edit is kept.
    g_refuseWrite = -1;
    Doc();
    const size_t boxes = Boxes().size();
    EXPECT_EQ(GoToNextRecord(), 0);
    EXPECT_EQ(Boxes().size(), boxes + 1); // the join's report, once
    EXPECT_EQ(Shown(), "Ann");
    EXPECT_TRUE(IsFieldChanged(static_cast<AJoinRecord *>(Doc()->editState.record), Field("Name")));
    // Written now: the move goes on and the value is stored.
    g_refuseWrite = 0;
    Command(IDM_NEXT_RECORD);
    EXPECT_EQ(Shown(), "Bob");
    Command(IDM_PREVIOUS_RECORD);
    EXPECT_EQ(Shown(), "Ann");

    // Enter commits the edit and stays.
    Edit("Anne");
    SendMessageA(view_, WM_CHAR, '\r', 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Shown(), "Anne");
    EXPECT_FALSE(IsFieldChanged(static_cast<AJoinRecord *>(Doc()->editState.record), Field("Name")));

    // No current record: a commit has nothing to do.
    Doc()->editState.record = FreeIfSet(Doc()->editState.record);
    EXPECT_EQ(CommitCurrentRecord(0, 0), 1);
}

TEST_F(RecordDisplayTest, ShowAllKeepsTheRecordAndRefreshReadsAgain) {
    Command(IDM_NEXT_RECORD);
    Command(IDM_NEXT_RECORD);
    ASSERT_EQ(Shown(), "Cy");
    // Another record joins the table; show all lists it and keeps Cy, whose
    // number is counted when asked for.
    Insert(Table(), 6, "Fay");
    Command(IDM_SHOW_ALL_RECORDS);
    EXPECT_EQ(Shown(), "Cy");
    EXPECT_EQ(Number(), -1);
    EXPECT_EQ(CountShownRecordNumber(), 0);
    EXPECT_EQ(Number(), 3);
    EXPECT_EQ(CountShownRecordNumber(), 1); // known now
    Command(IDM_LAST_RECORD);
    EXPECT_EQ(Shown(), "Fay");
    EXPECT_EQ(Number(), 6);

    // Another handle changes the record on screen: refresh shows it.
    Command(IDM_FIRST_RECORD);
    ATableDescriptor *d = JoinGetTable(Doc()->join, 1);
    OpenOptions o{};
    TableHandle *other = nullptr;
    ASSERT_EQ(XOpenTable(d->driverIndex, nullptr, d->path, &other, &o), 0);
    std::vector<uint8_t> buf(other->recordSize);
    int32_t count = 1;
    ASSERT_EQ(XReadFirst(other, 0, &count, uint32_t(buf.size()), buf.data()), 0);
    DataBuffSetValue(&other->fields[1], buf.data(), other->recordSize, "Ada Lovelace");
    ASSERT_EQ(XModifyRecord(other, buf.data(), 0), 0);
    XCloseTable(other);
    Command(IDM_REFRESH_DATA);
    EXPECT_EQ(Shown(), "Ada Lovelace");
    EXPECT_EQ(Number(), 1);
}

// Showing a record in a form preview whose summaries need a pass reads the
// found set from its start in rounds of 100, the caches following between
// rounds; without leave to walk nothing is shown.
TEST_F(RecordDisplayTest, ASummaryWalkReadsInRoundsOfAHundred) {
    static int summaries, releases;
    static void (*release)(AJoinRecord *);
    summaries = releases = 0;
    release = RecordViewServices().releaseCachedBefore;
    RecordViewHooks saved = RecordViewServices();
    RecordViewServices().needsSummaryPass = [](int32_t flags) { return !(flags & kDisplaySummaryNegative); };
    RecordViewServices().computeSummaries = [](AJoinRecord *) { ++summaries; };
    RecordViewServices().releaseCachedBefore = [](AJoinRecord *r) {
        ++releases;
        if (release)
            release(r);
    };
    TableHandle *t = Table();
    for (int i = kCustomerCount; i < 251; ++i)
        ASSERT_NO_FATAL_FAILURE(Insert(t, i + 1, ("N" + std::to_string(i + 1)).c_str()));
    Command(IDM_SHOW_ALL_RECORDS);
    Command(IDM_LAST_RECORD);
    ASSERT_EQ(Shown(), "N251");
    AJoinRecord *last = CopyOfRecord(static_cast<AJoinRecord *>(Doc()->editState.record));
    ASSERT_TRUE(last);
    Command(IDM_FIRST_RECORD);
    Doc()->stateFlags |= kStatePreview;
    summaries = releases = 0;
    EXPECT_EQ(DisplayRecord(last, 0), 0); // a walk is needed and not allowed
    EXPECT_EQ(summaries, 0);
    EXPECT_EQ(Shown(), "Ada");
    Doc();
    EXPECT_EQ(DisplayRecord(last, kDisplayAllowSummaryWalk), 1);
    // 250 reads after the first record: rounds of 100, 100 and 50, the
    // caches told twice; then the shown record's own summaries and release.
    EXPECT_EQ(summaries, 251 + 1);
    EXPECT_EQ(releases, 2 + 1);
    EXPECT_EQ(Shown(), "N251");
    EXPECT_EQ(Number(), -1); // counted when asked for
    // The first record needs no read at all.
    summaries = releases = 0;
    AJoinRecord *first = CopyOfRecord(static_cast<AJoinRecord *>(Doc()->editState.record));
    ASSERT_TRUE(first);
    Doc();
    ASSERT_EQ(ReadFirstRecordForObject(first, 1), 1);
    EXPECT_EQ(DisplayRecord(first, kDisplayAllowSummaryWalk), 1);
    EXPECT_EQ(summaries, 1 + 1);
    EXPECT_EQ(Shown(), "Ada");
    // Flag 0x8000 turns the summary test around: no walk.
    summaries = 0;
    Doc();
    EXPECT_EQ(DisplayRecord(last, kDisplaySummaryNegative), 1);
    EXPECT_EQ(summaries, 1);
    Doc()->stateFlags &= uint16_t(~kStatePreview);
    RecordViewServices() = saved;
    FreeIfSet(first);
    FreeIfSet(last);
}

// A click's point finds the field box under it with the record shown; with
// two boxes one over the other the topmost comes first, and asking again
// from it finds the one below.
TEST_F(RecordDisplayTest, ThePointOfAClickFindsItsField) {
    Command(IDM_NEXT_RECORD);
    ASSERT_EQ(Shown(), "Bob");
    Doc();
    const uint16_t name = BoxOf(Field("Name")), id = BoxOf(Field("ID"));
    ASSERT_NE(name, 0);
    ASSERT_NE(id, 0);
    // The middle of the Name box's value, in device units.
    DesignObject *box = ObjectAt(name);
    SetAreaOriginFromRef(box->area);
    RECT inner{};
    SendObjectMessage(box, ObjMsgGetBounds, 2 | 0x40, reinterpret_cast<uintptr_t>(&inner));
    const int32_t x = (inner.left + inner.right) / 2, y = (inner.top + inner.bottom) / 2;
    RecordInstance hit{};
    hit.objectIndex = kHitFromTop;
    ASSERT_EQ(HitTestFieldAt(view_, x, y, &hit, nullptr), 1);
    EXPECT_EQ(hit.objectIndex, name);
    EXPECT_EQ(hit.fieldId, Field("Name"));
    EXPECT_EQ(hit.areaCode, kAreaContainerBody);
    ASSERT_TRUE(hit.record);
    char text[64] = "";
    GetFieldText(text, sizeof text, Field("Name"), 0, static_cast<AJoinRecord *>(hit.record));
    EXPECT_STREQ(text, "Bob");
    EXPECT_NE(hit.record, Doc()->editState.record); // a copy of its own
    FreeIfSet(hit.record);
    // Nothing else lies under that point.
    hit.record = nullptr;
    EXPECT_EQ(HitTestFieldAt(view_, x, y, &hit, nullptr), 0);
    // Far outside every box: nothing.
    RecordInstance none{};
    none.objectIndex = kHitFromTop;
    EXPECT_EQ(HitTestFieldAt(view_, 5000, 5000, &none, nullptr), 0);

    // The ID box moved over the Name box: the topmost first, then the other.
    ObjectAt(id)->rect = ObjectAt(name)->rect;
    ObjectAt(id)->area = ObjectAt(name)->area;
    uint16_t topmost = 0;
    for (uint16_t i = CurrentObjectTable()->lastObject; i && !topmost; i = ObjectAt(i)->prevObject)
        if (i == id || i == name)
            topmost = i;
    RecordInstance first{};
    first.objectIndex = kHitFromTop;
    ASSERT_EQ(HitTestFieldAt(view_, x, y, &first, nullptr), 1);
    EXPECT_EQ(first.objectIndex, topmost);
    FreeIfSet(first.record);
    RecordInstance second = first;
    second.record = nullptr;
    ASSERT_EQ(HitTestFieldAt(view_, x, y, &second, nullptr), 1);
    EXPECT_EQ(second.objectIndex, topmost == id ? name : id);
    FreeIfSet(second.record);
}

// A field box's edit message puts a field edit window over its value with
// the value selected; typing replaces it; ending stores it into the record,
// or drops it; a value the field cannot take keeps the window.
TEST_F(RecordDisplayTest, AFieldBoxEditsItsValueInAFieldWindow) {
    Command(IDM_NEXT_RECORD);
    ASSERT_EQ(Shown(), "Bob");
    Doc();
    DesignObject *box = ObjectAt(BoxOf(Field("Name")));
    ASSERT_TRUE(box);
    auto *record = static_cast<AJoinRecord *>(Doc()->editState.record);
    const auto edit = [&](uint32_t flags) { return SendObjectMessage(box, ObjMsgEdit, flags, uintptr_t(record)); };
    const auto text = [](HWND w) {
        char buffer[64] = {};
        GetWindowTextA(w, buffer, sizeof buffer);
        return std::string(buffer);
    };

    ASSERT_EQ(edit(kFieldEditBegin), 0);
    HWND control = FieldBoxEditWindow(box);
    ASSERT_TRUE(control);
    char cls[16] = {};
    GetClassNameA(control, cls, sizeof cls);
    EXPECT_STREQ(cls, "FSFld");
    EXPECT_EQ(GetParent(control), view_);
    EXPECT_TRUE(IsWindowVisible(control));
    EXPECT_EQ(text(control), "Bob");
    for (char c : std::string("Zed"))
        SendMessageA(control, WM_CHAR, WPARAM(uint8_t(c)), 1);
    EXPECT_EQ(text(control), "Zed") << "the selected value is replaced";
    // Placing (message 18): out of sight with 0x04, back over the value without.
    RECT placed{};
    GetWindowRect(control, &placed);
    SendObjectMessage(box, 18, 0x14, 0);
    RECT hidden{};
    GetWindowRect(control, &hidden);
    MapWindowPoints(HWND(), view_, reinterpret_cast<POINT *>(&hidden), 2);
    EXPECT_LE(hidden.right, 0);
    EXPECT_LE(hidden.bottom, 0);
    SendObjectMessage(box, 18, 0x10, 0);
    RECT back{};
    GetWindowRect(control, &back);
    EXPECT_TRUE(EqualRect(&back, &placed));
    // Message 19 gives it the keyboard focus.
    EXPECT_EQ(SendObjectMessage(box, 19, 0, 0), 1);
    EXPECT_EQ(GetFocus(), control);

    // Escape's end drops the typing.
    EXPECT_EQ(edit(kFieldEditEnd | kFieldEditDrop), 0);
    EXPECT_FALSE(FieldBoxEditWindow(box));
    EXPECT_FALSE(IsWindow(control));
    EXPECT_FALSE(IsFieldChanged(record, Field("Name")));
    EXPECT_EQ(Shown(), "Bob");
    EXPECT_EQ(SendObjectMessage(box, 19, 0, 0), 0) << "no control, no focus";

    // Typing past the field's length: two beeps, then 32989 with the
    // field's name and length.
    ASSERT_EQ(edit(kFieldEditBegin), 0);
    control = FieldBoxEditWindow(box);
    const uint16_t length = JoinGetFieldLength(Doc()->join, Field("Name"));
    ASSERT_GT(length, 0);
    SetWindowTextA(control, std::string(length, 'a').c_str());
    SendMessageA(control, EM_SETSEL, length, length);
    Boxes().clear();
    UINT beep = 0;
    const int beeps = KstUserBeeps(&beep);
    for (int i = 0; i < 3; ++i)
        SendMessageA(control, WM_CHAR, 'b', 1);
    EXPECT_EQ(KstUserBeeps(&beep), beeps + 2);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Name"), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find(std::to_string(length)), std::string::npos) << Boxes()[0];
    EXPECT_EQ(text(control), std::string(length, 'a'));

    // An end without a change stores nothing; an accepted end stores the
    // typed text.
    SetWindowTextA(FieldBoxEditWindow(box), "Zed");
    EXPECT_EQ(edit(kFieldEditEnd), 0);
    EXPECT_FALSE(IsFieldChanged(record, Field("Name")));
    ASSERT_EQ(edit(kFieldEditBegin), 0);
    for (char c : std::string("Zed"))
        SendMessageA(FieldBoxEditWindow(box), WM_CHAR, WPARAM(uint8_t(c)), 1);
    EXPECT_EQ(edit(kFieldEditEnd), 0);
    EXPECT_TRUE(IsFieldChanged(record, Field("Name")));
    EXPECT_EQ(Shown(), "Zed");

    // A number field refuses a text that is no number: 32979, the window and
    // its text stay.
    DesignObject *idBox = ObjectAt(BoxOf(Field("ID")));
    ASSERT_TRUE(idBox);
    Boxes().clear();
    ASSERT_EQ(SendObjectMessage(idBox, ObjMsgEdit, kFieldEditBegin, uintptr_t(record)), 0);
    HWND id = FieldBoxEditWindow(idBox);
    ASSERT_TRUE(id);
    SendMessageA(id, EM_SETSEL, 0, -1);
    SendMessageA(id, EM_REPLACESEL, TRUE, LPARAM("x12"));
    EXPECT_NE(SendObjectMessage(idBox, ObjMsgEdit, kFieldEditEnd, uintptr_t(record)), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "This is not a number.");
    EXPECT_EQ(FieldBoxEditWindow(idBox), id);
    EXPECT_EQ(text(id), "x12");
    EXPECT_EQ(SendObjectMessage(idBox, ObjMsgEdit, kFieldEditEnd | kFieldEditDrop, uintptr_t(record)), 0);
}

} // namespace
