// Selection stacks and focus over records of a real book: one entry per
// record, freezing, swapping stacks, range extension by record position,
// and focus coming back to rebuilt objects.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "alm32b/foundation.h"
#include "book/engine/tests/engine_test_util.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

using namespace enginetest;

namespace {

constexpr int kRecords = 6;
constexpr uint32_t kEntryClass = 40;
const FIELDDEF kFields[] = {{1, "Name", RS_FIELD_TEXT, 1}};

std::vector<std::string> g_events;
int32_t g_selChangedAnswer = PUMP_CONTINUE;

int32_t CALLBACK Notice(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    g_events.push_back(std::to_string(b->event));
    return b->event == PE_SELCHANGED ? g_selChangedAnswer : PUMP_CONTINUE;
}

int32_t CALLBACK ObjectNotice(PEVENTPARMBLOCK b, POBJECTTREE, POBJECTDATA d) {
    g_events.push_back(std::to_string(b->event) + "@" + std::to_string(d->id));
    return PUMP_CONTINUE;
}

uintptr_t CALLBACK FastPaint(HWND, HDC, POBJECTTREE, POBJECTDATA, uint32_t) { return 1; }

class BookSelection : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string path = testkit::TempDir() + "/sel.al4";
        ASSERT_TRUE(RsSetFileNameText(&file_, nullptr, path.c_str()));
        ASSERT_TRUE(RsCreateFile(&file_, RS_VERSION_CURRENT, nullptr, nullptr));
        book_ = RsOpenFile(HWND{}, &file_, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
        ASSERT_TRUE(book_);
        ASSERT_TRUE(RsCreateTable(book_, "Entries", 0x100));
        table_ = RsOpenTable(book_, "Entries");
        ASSERT_TRUE(table_ && table_ != RS_FAILED_TABLE);
        ASSERT_EQ(RsDefineFields(table_, kFields, 1), 1);
        for (int k = 0; k < kRecords; ++k) {
            MEMREC *r = RsNewRecord(table_);
            std::string name = "entry " + std::to_string(k + 1);
            ASSERT_TRUE(RsSetField(r, 1, name.c_str(), -1));
            ASSERT_TRUE(RsWriteRecord(r));
            records_.push_back(r);
        }
        for (uint32_t e : {PE_SELCHANGED, PE_FOCUSCHANGED})
            PumpAddEventEvent(window_, e, PUMP_POS_END, nullptr, Notice, nullptr);
        for (uint32_t e : {PE_OBJECTSELECTED, PE_OBJECTDESELECTED, PE_OBJECTFOCUSED, PE_OBJECTUNFOCUSED})
            PumpAddObjectClassEvent(window_, kEntryClass, PUMP_POS_END, e, ObjectNotice);
        g_events.clear();
        g_selChangedAnswer = PUMP_CONTINUE;
    }
    void TearDown() override {
        EngineTest::TearDown(); // the engine lets go of its holds first
        for (MEMREC *r : records_)
            EXPECT_TRUE(RsReleaseRecord(r, 0));
        RsCloseTable(table_, 0);
        RsCloseFile(book_);
        RsReleaseFileName(&file_);
    }
    // An object showing record k (from 0), selectable by record.
    POBJECTTREE Show(int k, uint32_t id, MEMREC *handle = nullptr) {
        OBJECTDATA d = Data(kEntryClass, id, {0, 10 * k, 100, 10 * k + 10}, OBJ_SELECTBYRECORD);
        d.record = reinterpret_cast<uintptr_t>(handle ? handle : records_[k]);
        return PumpAppendChildObject(window_, PumpGetRootObject(window_), &d, nullptr, FastPaint);
    }
    bool Selected(POBJECTTREE n) { return PumpObjectAttributes(n)->flags & OBJ_SELECTED; }
    int Count(const std::string &event) {
        int n = 0;
        for (const std::string &e : g_events)
            n += e == event;
        return n;
    }
    VIRTUALFILE file_{RS_VF_KIND, HGLOBAL{}, 0};
    MEMFILE *book_ = nullptr;
    MEMTABLE *table_ = nullptr;
    std::vector<MEMREC *> records_;
};

TEST_F(BookSelection, OneEntryPerRecordWhateverShowsIt) {
    POBJECTTREE a = Show(1, 1), b = Show(1, 2), other = Show(2, 3);
    ASSERT_TRUE(PumpSelectRecord(window_, records_[1], 55));
    EXPECT_TRUE(Selected(a));
    EXPECT_TRUE(Selected(b));
    EXPECT_FALSE(Selected(other));
    EXPECT_EQ(PumpCountSelectedObjects(window_), 1);
    EXPECT_EQ(Count("13683@1") + Count("13683@2"), 2);
    PSELECTDATA data = PumpQueryObjectSelectFirst(window_, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->record, records_[1]);
    EXPECT_NE(data->objects, nullptr);
    EXPECT_EQ(data->objects->next->next, nullptr); // two objects
    // A record shown by nothing is selected too.
    ASSERT_TRUE(PumpSelectRecord(window_, records_[4], 0));
    EXPECT_TRUE(PumpIsRecordSelected(window_, records_[4]));
    EXPECT_EQ(PumpCountSelectedObjects(window_), 2);
    EXPECT_EQ(PumpMouseInSelectedObject(window_, 5, 15), b); // newest item first
    // Deselecting closes the entry when its last object goes.
    ASSERT_TRUE(PumpDeselectRecord(window_, records_[1]));
    EXPECT_FALSE(Selected(a));
    EXPECT_FALSE(PumpIsRecordSelected(window_, records_[1]));
    EXPECT_EQ(PumpCountSelectedObjects(window_), 1);
    // Removing a selected object drops it from its entry.
    ASSERT_TRUE(PumpSelectRecord(window_, records_[2], 0));
    EXPECT_TRUE(PumpRemoveObjectTree(window_, other));
    EXPECT_TRUE(PumpIsRecordSelected(window_, records_[2]));
    EXPECT_EQ(PumpMouseInSelectedObject(window_, 5, 25), nullptr);
    // An invalid record is ignored.
    EXPECT_TRUE(PumpSelectRecord(window_, nullptr, 0));
}

TEST_F(BookSelection, FreezeFlushThaw) {
    Show(0, 1);
    PumpSelectRecord(window_, records_[0], 0);
    PumpSelectRecord(window_, records_[3], 0);
    ASSERT_TRUE(PumpFreezeObjectSelectStack(window_, nullptr));
    size_t opened = TraceLines("Open selection record").size();
    ASSERT_TRUE(PumpObjectSelectFlush(window_, nullptr));
    EXPECT_FALSE(PumpIsRecordSelected(window_, records_[0]));
    EXPECT_FALSE(PumpIsRecordSelected(window_, records_[3]));
    EXPECT_EQ(PumpCountSelectedObjects(window_), 0);
    EXPECT_NE(PumpQueryObjectSelectFirst(window_, nullptr), nullptr); // the entries remain
    // Re-selecting a pending entry revives it without a second hold.
    ASSERT_TRUE(PumpSelectRecord(window_, records_[3], 0));
    EXPECT_TRUE(PumpIsRecordSelected(window_, records_[3]));
    EXPECT_EQ(TraceLines("Open selection record").size(), opened);
    g_events.clear();
    ASSERT_TRUE(PumpThawObjectSelectStack(window_, nullptr));
    EXPECT_EQ(PumpCountSelectedObjects(window_), 1);
    EXPECT_EQ(TraceLines("Close selection record").size(), 1u);
    EXPECT_GE(Count("13723"), 1);
    // Deferred: no notification at all.
    PumpSetDeferSelChangeMessage(window_, TRUE);
    g_events.clear();
    PumpSelectRecord(window_, records_[5], 0);
    PumpDeselectRecord(window_, records_[5]);
    EXPECT_EQ(Count("13723"), 0);
    PumpSetDeferSelChangeMessage(window_, FALSE);
}

TEST_F(BookSelection, SwappingStacksMovesTheObjects) {
    POBJECTTREE a = Show(0, 1), b = Show(1, 2);
    PumpSelectRecord(window_, records_[0], 0);
    PSELECTSTACK second = PumpCreateObjectStack(window_);
    ASSERT_NE(second, nullptr);
    g_events.clear();
    PSELECTSTACK first = PumpSwapCurrentSelectStack(window_, second);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(Selected(a)); // taken off with its stack
    EXPECT_EQ(Count("13723"), 1);
    PumpSelectRecord(window_, records_[1], 0);
    EXPECT_TRUE(Selected(b));
    // A failing notification keeps the old stack current.
    g_selChangedAnswer = PUMP_FAILED;
    EXPECT_EQ(PumpSwapCurrentSelectStack(window_, first), nullptr);
    g_selChangedAnswer = PUMP_CONTINUE;
    EXPECT_TRUE(Selected(b));
    EXPECT_FALSE(Selected(a));
    EXPECT_TRUE(PumpIsRecordSelected(window_, records_[1]));
    PlClearError();
    // And back.
    EXPECT_EQ(PumpSwapCurrentSelectStack(window_, first), second);
    EXPECT_TRUE(Selected(a));
    EXPECT_FALSE(Selected(b));
    EXPECT_TRUE(PumpDestroyObjectStack(window_, second));
}

TEST_F(BookSelection, ShiftClickRangesOverRecordPositions) {
    std::vector<POBJECTTREE> objects;
    for (int k = 0; k < kRecords; ++k)
        objects.push_back(Show(k, static_cast<uint32_t>(k + 1)));
    ASSERT_TRUE(PumpSelectRecord(window_, records_[1], 7)); // the anchor
    g_events.clear();
    ASSERT_TRUE(PumpExtendSelection(window_, objects[4]));
    EXPECT_EQ(Count("13723"), 1); // one notice for the whole range
    for (int k = 0; k < kRecords; ++k)
        EXPECT_EQ(PumpIsRecordSelected(window_, records_[k]), k >= 1 && k <= 4) << k;
    // Before the anchor after extending forward: flushed, ranged from the anchor.
    ASSERT_TRUE(PumpExtendSelection(window_, objects[0]));
    for (int k = 0; k < kRecords; ++k)
        EXPECT_EQ(PumpIsRecordSelected(window_, records_[k]), k <= 1) << k;
    // Clicking a selected record gives back the newer ones.
    ASSERT_TRUE(PumpExtendSelection(window_, objects[4])); // anchor 1: 1..4
    ASSERT_TRUE(PumpExtendSelection(window_, objects[2]));
    EXPECT_EQ(PumpCountSelectedObjects(window_), 2);
    EXPECT_TRUE(PumpIsRecordSelected(window_, records_[2]));
    EXPECT_FALSE(PumpIsRecordSelected(window_, records_[4]));
}

// A range passes over the records the filter in force hides: they keep
// their record numbers, and the record store's skip test leaves them out.
TEST_F(BookSelection, ShiftClickSkipsWhatTheFilterHides) {
    std::vector<POBJECTTREE> objects;
    for (int k = 0; k < kRecords; ++k)
        objects.push_back(Show(k, static_cast<uint32_t>(k + 1)));
    // "entry 3" and "entry 4" hidden.
    const RSFILTERLINE lines[] = {{1, RS_TEST_NOT_ENDS, {}, RS_FILTER_AND, "3", 0, 0},
                                  {1, RS_TEST_NOT_ENDS, {}, 0, "4", 0, 0}};
    const RSFILTER filter{lines, 2, "Entries\0Entries\0"};
    ASSERT_TRUE(RsSetFilter(HWND{}, book_, &filter));
    ASSERT_TRUE(PumpSelectRecord(window_, records_[1], 7)); // the anchor
    g_events.clear();
    ASSERT_TRUE(PumpExtendSelection(window_, objects[5]));
    EXPECT_EQ(Count("13723"), 1);
    for (int k = 0; k < kRecords; ++k) {
        bool kept = k == 1 || k == 4 || k == 5;
        EXPECT_EQ(PumpIsRecordSelected(window_, records_[k]) != FALSE, kept) << k;
        EXPECT_EQ(Selected(objects[static_cast<size_t>(k)]), kept) << k;
    }
    EXPECT_EQ(PumpCountSelectedObjects(window_), 3);
    EXPECT_TRUE(RsClearFilter(book_));
}

TEST_F(BookSelection, FocusComesBackToARebuiltObject) {
    POBJECTTREE a = Show(3, 1);
    ASSERT_TRUE(PumpFocusObject(window_, a));
    EXPECT_EQ(PumpGetFocusObject(window_)->object, a);
    EXPECT_EQ(Count("13680@1"), 1);
    EXPECT_EQ(Count("13724"), 1);
    EXPECT_TRUE(PumpRemoveObjectTree(window_, a));
    EXPECT_EQ(PumpGetFocusObject(window_)->object, nullptr);
    EXPECT_EQ(Count("13724"), 2);
    // A new object showing the same record through another handle.
    MEMREC *again = RsFetchRecord(table_, 0, 3);
    ASSERT_TRUE(again && again != RS_FAILED_RECORD);
    POBJECTTREE b = Show(3, 2, again);
    EXPECT_EQ(PumpGetFocusObject(window_)->object, b);
    EXPECT_TRUE(PumpObjectAttributes(b)->flags & OBJ_FOCUSED);
    PumpRemoveObjectTree(window_, b);
    RsReleaseRecord(again, 0);

    // By heading: the focus keeps the heading alive across the rebuild.
    auto headed = [&](uint32_t id) {
        OBJECTDATA d = Data(kEntryClass, id, {0, 0, 10, 10}, OBJ_FOCUSABLE);
        d.record = 5;
        d.headingKey = 9;
        return PumpAppendChildObject(window_, PumpGetRootObject(window_), &d, nullptr, FastPaint);
    };
    POBJECTTREE h1 = headed(10);
    ASSERT_TRUE(PumpFocusObject(window_, h1));
    PHEADING heading = PumpObjectAttributes(h1)->heading;
    PumpRemoveObjectTree(window_, h1);
    POBJECTTREE h2 = headed(11);
    EXPECT_EQ(PumpObjectAttributes(h2)->heading, heading);
    EXPECT_EQ(PumpGetFocusObject(window_)->object, h2);
    // Nothing focused still notifies; a non-focusable object is refused.
    g_events.clear();
    EXPECT_TRUE(PumpFocusObject(window_, nullptr));
    EXPECT_EQ(g_events, (std::vector<std::string>{"13682@11", "13724"}));
    OBJECTDATA plain = Data(kEntryClass, 12, {0, 0, 5, 5});
    POBJECTTREE p = PumpAppendChildObject(window_, PumpGetRootObject(window_), &plain, nullptr, nullptr);
    EXPECT_FALSE(PumpFocusObject(window_, p));
    EXPECT_EQ(PlGetPendingError(), 86u);
    PlClearError();
    // A record alone can hold the focus.
    EXPECT_TRUE(PumpFocusRecord(window_, records_[2]));
    EXPECT_EQ(PumpGetFocusObject(window_)->record, records_[2]);
    POBJECTTREE c = Show(2, 13);
    EXPECT_EQ(PumpGetFocusObject(window_)->object, c);
}

TEST_F(BookSelection, BackwardQueriesStopAtTheFreezeBoundary) {
    PumpSelectRecord(window_, records_[0], 0);
    PumpSelectRecord(window_, records_[1], 0);
    PumpFreezeObjectSelectStack(window_, nullptr);
    PumpSelectRecord(window_, records_[2], 0); // newer than the boundary
    PSELECTENTRY cursor = nullptr;
    EXPECT_EQ(PumpQueryObjectSelectFirstEx(window_, nullptr, &cursor)->record, records_[2]);
    EXPECT_EQ(PumpQueryObjectSelectNextEx(window_, nullptr, &cursor)->record, records_[1]);
    EXPECT_EQ(PumpQueryObjectSelectNextEx(window_, nullptr, &cursor)->record, records_[0]);
    EXPECT_EQ(PumpQueryObjectSelectNextEx(window_, nullptr, &cursor), nullptr);
    EXPECT_EQ(PumpQueryObjectSelectLast(window_, nullptr)->record, records_[0]);
    EXPECT_EQ(PumpQueryObjectSelectPrev(window_, nullptr)->record, records_[1]); // the boundary
    EXPECT_EQ(PumpQueryObjectSelectPrev(window_, nullptr), nullptr);
    // A frozen flush of the current stack marks and says nothing.
    g_events.clear();
    EXPECT_TRUE(PumpObjectSelectFlush(window_, nullptr));
    EXPECT_EQ(Count("13723"), 0);
    EXPECT_EQ(PumpCountSelectedObjects(window_), 1);
    // A frozen stack that goes away lets go of every record (LeakSanitizer
    // would see a record left held).
    PSELECTSTACK other = PumpCreateObjectStack(window_);
    PSELECTSTACK frozen = PumpSwapCurrentSelectStack(window_, other);
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(PumpDestroyObjectStack(window_, frozen));
    EXPECT_EQ(TraceLines("Close selection record").size(), 3u);
}

// The focus keys over records: the foundation's selection behaviour on top.
POBJECTTREE g_nextFocus;
POBJECTTREE g_shown;
std::function<POBJECTTREE()> g_showFocused;

int32_t CALLBACK NextFocus(PEVENTPARMBLOCK b, POBJECTTREE, POBJECTDATA) {
    g_events.push_back("next " + std::to_string(b->wParam));
    b->result = reinterpret_cast<LRESULT>(g_nextFocus);
    return PUMP_HANDLED;
}

int32_t CALLBACK ShowFocused(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    g_events.push_back(std::to_string(b->event));
    g_shown = g_showFocused();
    return PUMP_CONTINUE;
}

class BookRecordFocus : public BookSelection {
  protected:
    void SetUp() override {
        flags_ = PUMP_CREATE_SELECT_STACK | FM_SELECTION;
        BookSelection::SetUp();
        PumpAddObjectClassEvent(window_, kEntryClass, PUMP_POS_END, PE_FINDNEXTFOCUS, NextFocus);
        SetFocus(window_);
        testkit::PumpUntilIdle();
        g_events.clear();
    }
    void TearDown() override {
        g_showFocused = nullptr;
        BookSelection::TearDown();
    }
    POBJECTTREE Entry(int k, uint32_t id) {
        OBJECTDATA d = Data(kEntryClass, id, {0, 10 * k, 100, 10 * k + 10}, OBJ_SELECTBYRECORD | OBJ_FOCUSABLE);
        d.record = reinterpret_cast<uintptr_t>(records_[k]);
        return PumpAppendChildObject(window_, PumpGetRootObject(window_), &d, nullptr, FastPaint);
    }
};

TEST_F(BookRecordFocus, AFocusedRecordWithoutObjectIsShownBeforeTheKeyMoves) {
    ASSERT_TRUE(PumpFocusRecord(window_, records_[2]));
    ASSERT_EQ(PumpGetFocusObject(window_)->object, nullptr);
    POBJECTTREE below = Entry(3, 4);
    g_nextFocus = below;
    // The page answers 13681 by showing the record; the key then moves on
    // from the object that shows it.
    g_showFocused = [&] { return Entry(2, 3); };
    ASSERT_TRUE(PumpAddEventEvent(window_, PE_QUERYFOCUSOBJECT, PUMP_POS_END, nullptr, ShowFocused, nullptr));
    g_events.clear();
    testkit::KeyPress(VK_DOWN);
    testkit::PumpUntilIdle();
    ASSERT_GE(g_events.size(), 2u);
    EXPECT_EQ(g_events[0], "13681");
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "next 5"), g_events.end());
    EXPECT_EQ(PumpGetFocusObject(window_)->object, below);
}

TEST_F(BookRecordFocus, ShiftDownExtendsTheSelectionAndTabDoesNot) {
    std::vector<POBJECTTREE> entries;
    for (int k = 0; k < kRecords; ++k)
        entries.push_back(Entry(k, static_cast<uint32_t>(k + 1)));
    ASSERT_TRUE(PumpFMFocusObject(window_, entries[1], FALSE, FALSE));
    ASSERT_TRUE(PumpSelectRecord(window_, records_[1], 0));
    g_nextFocus = entries[3];
    testkit::KeyDown(VK_SHIFT);
    testkit::KeyPress(VK_DOWN);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(PumpGetFocusObject(window_)->object, entries[3]);
    for (int k = 0; k < kRecords; ++k)
        EXPECT_EQ(PumpIsRecordSelected(window_, records_[k]), k >= 1 && k <= 3) << k;
    // Shift+Tab moves the focus as a plain move: the new record alone is
    // selected, nothing between is added.
    g_nextFocus = entries[5];
    testkit::KeyDown(VK_SHIFT);
    testkit::KeyPress(VK_TAB);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(PumpGetFocusObject(window_)->object, entries[5]);
    for (int k = 0; k < kRecords; ++k)
        EXPECT_EQ(PumpIsRecordSelected(window_, records_[k]), k == 5) << k;
}

} // namespace
