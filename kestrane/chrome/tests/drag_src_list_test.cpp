// The field list that drags names into a view: the drag image's text, the
// selection by press and keys, the pending entry of a multiple selection,
// the messages the windows under the pointer receive (query, leave, drop,
// end) with the record's fields and points, and the new-fields mode's
// removal of what was dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/chrome/drag_src_list.h"
#include "kestrane/chrome/tests/chrome_fixture.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

using namespace records_test;

struct Seen {
    HWND window;
    WPARAM code;
    int32_t x, y;
    std::vector<FieldID> fields;
    bool image;
};
std::vector<Seen> g_seen;
LRESULT g_accept = 1;

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgFieldDrag) {
        const auto *r = reinterpret_cast<const FieldDragRecord *>(lParam);
        Seen s{window, wParam, r->x, r->y, {}, r->image != nullptr};
        for (int32_t i = 0; i < r->fields.GetSize(); ++i)
            s.fields.push_back(r->fields.GetAt(i));
        g_seen.push_back(s);
        return wParam == kFieldDragQuery ? g_accept : 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND Make(HWND parent, DWORD style, int x, int y, int w, int h, int id = 0) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = TargetProc;
        wc.lpszClassName = "DragTarget";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "DragTarget", "", style | WS_VISIBLE, x, y, w, h, parent, HMENU::FromValue(uint32_t(id)),
                           HINSTANCE(), nullptr);
}

constexpr int kListId = 102;
const FieldID kAll[] = {kCustId, kCustName, kCustNotes, kOrderItem};

class DragSrcListTest : public chrome_test::LanguageRecordsTest {
  protected:
    void SetUp() override {
        LanguageRecordsTest::SetUp();
        g_seen.clear();
        g_accept = 1;
        dialog_ = Make(HWND(), WS_OVERLAPPED, 40, 40, 300, 300);
        frame_ = Make(HWND(), WS_OVERLAPPED, 400, 40, 400, 300);
        view_ = Make(frame_, WS_CHILD, 0, 0, 300, 200);
        other_ = Make(HWND(), WS_OVERLAPPED, 40, 400, 200, 100);
        HWND control = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, 10, 10, 200, 200,
                                       dialog_, HMENU::FromValue(uint32_t(kListId)), HINSTANCE(), nullptr);
        ASSERT_TRUE(list_.SubclassWindow(control));
        for (FieldID f : kAll) {
            const int i = int(SendMessageA(control, LB_ADDSTRING, 0, LPARAM("f")));
            SendMessageA(control, LB_SETITEMDATA, WPARAM(i), LPARAM(f));
        }
        AppState().mainFrame = frame_;
        AppState().activeViewWindow = view_;
    }
    void TearDown() override {
        list_.CancelDrag();
        list_.UnsubclassWindow();
        AppState().mainFrame = HWND();
        AppState().activeViewWindow = HWND();
        for (HWND w : {other_, frame_, dialog_})
            DestroyWindow(w);
        LanguageRecordsTest::TearDown();
    }
    HWND List() const { return list_.GetSafeHwnd(); }
    int Row() const { return int(SendMessageA(List(), LB_GETITEMHEIGHT, 0, 0)); }
    LPARAM AtRow(int row) const { return MAKELPARAM(20, row * Row() + Row() / 2); }
    // A point of window (client x, y) in the list's client coordinates.
    LPARAM Over(HWND window, int x, int y) const {
        POINT p{x, y};
        ClientToScreen(window, &p);
        ScreenToClient(List(), &p);
        return MAKELPARAM(int16_t(p.x), int16_t(p.y));
    }
    void Press(int row, WPARAM keys = 0) { SendMessageA(List(), WM_LBUTTONDOWN, MK_LBUTTON | keys, AtRow(row)); }
    void Move(LPARAM at) { SendMessageA(List(), WM_MOUSEMOVE, MK_LBUTTON, at); }
    void Release(LPARAM at) { SendMessageA(List(), WM_LBUTTONUP, 0, at); }
    std::vector<int> Selected() const {
        std::vector<int> out;
        for (int i = 0; i < int(SendMessageA(List(), LB_GETCOUNT, 0, 0)); ++i)
            if (SendMessageA(List(), LB_GETSEL, WPARAM(i), 0) > 0)
                out.push_back(i);
        return out;
    }
    const Seen *Find(HWND window, WPARAM code) const {
        for (const Seen &s : g_seen)
            if (s.window == window && s.code == code)
                return &s;
        return nullptr;
    }
    std::vector<WPARAM> Codes(HWND window) const {
        std::vector<WPARAM> out;
        for (const Seen &s : g_seen)
            if (s.window == window)
                out.push_back(s.code);
        return out;
    }

    ADragSrcListBox list_;
    HWND dialog_{}, frame_{}, view_{}, other_{};
};

TEST_F(DragSrcListTest, TheImageNamesTheFirstAndTheLastField) {
    struct Case {
        std::vector<FieldID> fields;
        const char *text;
    } cases[] = {{{kCustName}, "NAME"},
                 {{kCustId, kCustNotes}, "ID...NOTES"},
                 {{kCustId, kCustName, kOrderItem}, "ID...ITEM"},
                 {{}, ""}};
    for (const Case &c : cases) {
        AFieldIDArray fields;
        for (FieldID f : c.fields)
            fields.Add(f);
        EXPECT_EQ(ADragSrcListBox::ImageText(join_, fields), c.text) << c.fields.size();
    }
}

// Presses with shift and control build the selection from the anchor.
TEST_F(DragSrcListTest, PressesWithKeysSelectFromTheAnchor) {
    struct Step {
        int row;
        WPARAM keys;
        std::vector<int> selected;
        int anchor;
    };
    const std::vector<Step> steps = {
        {1, 0, {1}, 1},                        // a plain press: that entry alone
        {3, MK_SHIFT, {1, 2, 3}, 1},           // shift: the range from the anchor
        {0, MK_SHIFT, {0, 1}, 1},              // again: the other range, the rest cleared
        {3, MK_CONTROL, {0, 1, 3}, 3},         // control toggles and moves the anchor
        {1, MK_CONTROL, {0, 3}, 1},            // toggled off: the anchor now unselected
        {2, MK_SHIFT | MK_CONTROL, {0, 3}, 2}, // the range takes the anchor's state
    };
    for (const Step &s : steps) {
        Press(s.row, s.keys);
        Release(AtRow(s.row));
        EXPECT_EQ(Selected(), s.selected) << s.row << " keys " << s.keys;
        EXPECT_EQ(list_.Anchor(), s.anchor) << s.row;
    }
    EXPECT_EQ(GetCapture(), HWND()) << "every release gives the capture back";
}

// A press on an entry of a multiple selection keeps the selection for a
// drag; released without moving, that entry alone stays selected.
TEST_F(DragSrcListTest, APressOnASelectedEntryWaitsForTheRelease) {
    Press(0);
    Press(2, MK_SHIFT);
    Release(AtRow(2));
    ASSERT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    Press(1);
    EXPECT_EQ(list_.Pending(), 1);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    Release(AtRow(1));
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, dialog_, kMsgProgramCommand, kMsgProgramCommand, PM_REMOVE))
        << "the parent hears of the selection";
    EXPECT_EQ(msg.wParam, WPARAM(MAKELONG(kListId, 1)));

    // The same press followed by a drag takes the whole selection.
    Press(3, MK_SHIFT);
    ASSERT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    Press(2);
    Move(Over(view_, 50, 60));
    ASSERT_TRUE(list_.Dragging());
    EXPECT_EQ(list_.ImageLabel(), "NAME...ITEM");
    Release(Over(view_, 50, 60));
    const Seen *drop = Find(view_, kFieldDragDrop);
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->fields, (std::vector<FieldID>{kCustName, kCustNotes, kOrderItem}));
}

// The moves ask the window under the pointer; the answer shows or hides
// the image; leaving a window tells it; the release drops on the view
// with its own coordinates and no image, and the view hears the end.
TEST_F(DragSrcListTest, TheWindowsUnderThePointerAreAskedAndTheReleaseDrops) {
    Press(1);
    Move(AtRow(1));
    EXPECT_FALSE(list_.Dragging()) << "still inside the start rectangle";
    g_accept = 0;
    Move(Over(view_, 30, 40));
    ASSERT_TRUE(list_.Dragging());
    EXPECT_EQ(list_.ImageShown(), 0);
    g_accept = 1;
    Move(Over(view_, 35, 45));
    EXPECT_EQ(list_.ImageShown(), 1);
    Move(Over(other_, 10, 10)); // outside the frame: no candidate
    EXPECT_EQ(list_.ImageShown(), 0);
    Move(Over(view_, 70, 80));
    Release(Over(view_, 70, 80));
    EXPECT_FALSE(list_.Dragging());
    EXPECT_EQ(GetCapture(), HWND());

    ASSERT_EQ(Codes(view_), (std::vector<WPARAM>{kFieldDragQuery, kFieldDragQuery, kFieldDragLeave, kFieldDragQuery,
                                                 kFieldDragDrop, kFieldDragEnd}));
    EXPECT_EQ(Codes(other_), std::vector<WPARAM>{kFieldDragLeave}) << "not a candidate: never asked, told of leaving";
    const Seen *query = Find(view_, kFieldDragQuery);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->x, 30);
    EXPECT_EQ(query->y, 40);
    EXPECT_TRUE(query->image);
    const Seen *drop = Find(view_, kFieldDragDrop);
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->x, 70);
    EXPECT_EQ(drop->y, 80);
    EXPECT_FALSE(drop->image);
    EXPECT_EQ(drop->fields, std::vector<FieldID>{kCustName});
    EXPECT_EQ(GetFocus(), frame_) << "the focus goes to the main frame after a drop";
}

// Releasing over the list's own dialog or outside the frame drops
// nothing; the view still hears that the drag ended.
TEST_F(DragSrcListTest, AReleaseOutsideATargetDropsNothing) {
    for (bool own : {true, false}) {
        g_seen.clear();
        const LPARAM at = own ? Over(dialog_, 250, 250) : Over(other_, 20, 20);
        Press(2);
        Move(at);
        ASSERT_TRUE(list_.Dragging()) << own;
        EXPECT_EQ(list_.ImageShown(), own ? 1 : 0) << "the own dialog accepts without asking";
        Release(at);
        EXPECT_EQ(Codes(view_), std::vector<WPARAM>{kFieldDragEnd}) << own;
        EXPECT_EQ(Codes(dialog_), std::vector<WPARAM>{}) << own;
        EXPECT_EQ(Codes(other_), std::vector<WPARAM>{}) << own;
        EXPECT_EQ(Selected(), std::vector<int>{2}) << own;
    }
}

// In the new-fields mode the dropped entries leave the list; a drag with
// nothing selected never starts.
TEST_F(DragSrcListTest, DroppedEntriesLeaveTheListInNewFieldsMode) {
    list_.removeDropped = 1;
    Press(1);
    Press(3, MK_CONTROL);
    Move(Over(view_, 20, 20));
    Release(Over(view_, 20, 20));
    ASSERT_EQ(list_.GetCount(), 2);
    EXPECT_EQ(FieldID(list_.GetItemData(0)), kCustId);
    EXPECT_EQ(FieldID(list_.GetItemData(1)), kCustNotes);

    SendMessageA(List(), LB_SETSEL, FALSE, -1);
    SendMessageA(List(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5 * Row())); // below the entries
    Move(Over(view_, 20, 20));
    EXPECT_FALSE(list_.Dragging());
    Release(Over(view_, 20, 20));
    EXPECT_EQ(list_.GetCount(), 2);
}

TEST_F(DragSrcListTest, CancelModeEndsTheDragWithoutADrop) {
    Press(0);
    Move(Over(view_, 20, 20));
    ASSERT_TRUE(list_.Dragging());
    SendMessageA(List(), WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(list_.Dragging());
    EXPECT_EQ(GetCapture(), HWND());
    Release(Over(view_, 20, 20));
    EXPECT_EQ(Codes(view_), std::vector<WPARAM>{kFieldDragQuery});
}

} // namespace
