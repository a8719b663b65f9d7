// Hot spots: ids, protection against typing and clearing, replacing their
// text, the deleted-hot-spot report, and clicks and the cursor over them.
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user_hooks.h"
#include "textctl/tests/selection_fixture.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

int Beeps() { return KstUserBeeps(nullptr); }

LRESULT InsertHotSpot(HWND c, const char *text, WPARAM flags = 0) {
    return SendMessageA(c, TXM_INSERTHOTSPOT, flags, reinterpret_cast<LPARAM>(text));
}

std::string HotSpotText(HWND c, WPARAM id) {
    const LRESULT range = SendMessageA(c, TXM_GETHOTSPOTRANGE, id, 0);
    if (!range)
        return "<none>";
    std::string buffer(HIWORD(range) - LOWORD(range) + 2u, '#');
    EXPECT_EQ(SendMessageA(c, TXM_GETHOTSPOTTEXT, id, reinterpret_cast<LPARAM>(buffer.data())), 1);
    EXPECT_EQ(buffer.back(), '\0');
    return buffer.c_str();
}

class HotSpotTest : public TextControlTest {
  protected:
    // A shown, focused control holding "ab " then hot spots as asked.
    HWND Shown() {
        HWND c = Create(10, 10, 400, 120);
        EXPECT_TRUE(c);
        ShowWindow(c, SW_SHOWNA);
        SetFocus(c);
        SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab "));
        SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(3, 3));
        testkit::PumpUntilIdle();
        return c;
    }
};

TEST_F(HotSpotTest, IdsAreReusedAndADeletedOneIsReported) {
    HWND c = Shown();
    EXPECT_EQ(InsertHotSpot(c, "one"), 1);
    EXPECT_EQ(InsertHotSpot(c, "two"), 2);
    EXPECT_EQ(Text(c), "ab onetwo");
    EXPECT_EQ(SendMessageA(c, TXM_GETHOTSPOTRANGE, 1, 0), MAKELONG(4, 6));
    EXPECT_EQ(SendMessageA(c, TXM_GETHOTSPOTRANGE, 2, 0), MAKELONG(7, 9));
    EXPECT_EQ(HotSpotText(c, 1), "one");
    EXPECT_EQ(HotSpotText(c, 2), "two");
    EXPECT_EQ(HotSpotText(c, 3), "<none>");
    EXPECT_EQ(SendMessageA(c, TXM_GETHOTSPOTFLAGS, 1, 0), 0x8000 + 0x4000);
    EXPECT_EQ(SendMessageA(c, TXM_GETHOTSPOTFLAGS, 9, 0), 0);
    EXPECT_EQ(Locked(c)->hotSpotCount, 2);
    // Deleting hot spot 1 by editing.
    Notifications().clear();
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(6, 2));
    SendMessageA(c, WM_CLEAR, 0, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(c), "abtwo");
    EXPECT_TRUE(Notified(TXN_HOTSPOTDELETED));
    EXPECT_EQ(SendMessageA(c, TXM_GETHOTSPOT, 0, 0), 1);
    EXPECT_EQ(Locked(c)->hotSpotCount, 1);
    // The next one takes the free id 1; a selection holding a hot spot
    // cannot become one.
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(0, 2));
    EXPECT_EQ(InsertHotSpot(c, nullptr), 1);
    EXPECT_EQ(HotSpotText(c, 1), "ab");
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(1, 3));
    EXPECT_EQ(InsertHotSpot(c, nullptr), 0);
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(InsertHotSpot(c, nullptr), 0); // nothing selected
}

TEST_F(HotSpotTest, ProtectedTextRefusesTypingAndOverlappingClears) {
    HWND c = Shown();
    ASSERT_EQ(InsertHotSpot(c, "fixed", 2), 1);
    EXPECT_EQ(SendMessageA(c, TXM_GETHOTSPOTFLAGS, 1, 0), 0x8000 + 2);
    Insert(c, " tail");
    Relayout(c);
    const std::string before = Text(c);
    const std::string runs = Runs(c);
    int beeps = Beeps();
    // Typing inside it.
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(5, 5));
    SendMessageA(c, WM_CHAR, 'x', 0);
    EXPECT_EQ(Beeps(), beeps + 1);
    // A selection reaching into it, cleared or typed over.
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(1, 4));
    SendMessageA(c, WM_CLEAR, 0, 0);
    SendMessageA(c, WM_CHAR, 'y', 0);
    // Delete just before its first character, Backspace after its last.
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(3, 3));
    SendMessageA(c, WM_CLEAR, 0, 0);
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(8, 8));
    SendMessageA(c, WM_CHAR, 8, 0);
    EXPECT_EQ(Beeps(), beeps + 5);
    EXPECT_EQ(Text(c), before);
    EXPECT_EQ(Runs(c), runs);
    // Typing right after it does not extend it.
    SendMessageA(c, WM_CHAR, 'z', 0);
    EXPECT_EQ(Text(c), "ab fixedz tail");
    EXPECT_EQ(HotSpotText(c, 1), "fixed");
}

TEST_F(HotSpotTest, WholeProtectionLetsCharactersGoButNotTheWhole) {
    HWND c = Shown();
    ASSERT_EQ(InsertHotSpot(c, "keep", 1), 1);
    Insert(c, " x");
    Relayout(c);
    int beeps = Beeps();
    // A selection from before it to its end.
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(7, 2));
    SendMessageA(c, WM_CLEAR, 0, 0);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Text(c), "ab keep x");
    // One character inside.
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(4, 4));
    SendMessageA(c, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(c), "ab kep x");
    EXPECT_EQ(HotSpotText(c, 1), "kep");
    EXPECT_EQ(Beeps(), beeps + 1);
    // The flags change in every run of the hot spot.
    EXPECT_EQ(SendMessageA(c, TXM_SETHOTSPOTFLAGS, 1, 0x8000 | 2), 1);
    EXPECT_EQ(SendMessageA(c, TXM_GETHOTSPOTFLAGS, 1, 0), 0x8000 + 2);
    EXPECT_EQ(SendMessageA(c, TXM_SETHOTSPOTFLAGS, 7, 1), 0);
}

TEST_F(HotSpotTest, ReplacingItsTextKeepsALaterSelectionOnItsCharacters) {
    HWND c = Shown();
    ASSERT_EQ(InsertHotSpot(c, "xy"), 1);
    Insert(c, " cd efg");
    Relayout(c);
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(12, 9)); // "efg"
    Notifications().clear();
    EXPECT_EQ(SendMessageA(c, TXM_SETHOTSPOTTEXT, 1, reinterpret_cast<LPARAM>("longer")), 2);
    EXPECT_EQ(Text(c), "ab longer cd efg");
    EXPECT_EQ(HotSpotText(c, 1), "longer");
    EXPECT_EQ(SelOf(c), (Sel{16, 13}));
    EXPECT_EQ(SendMessageA(c, TXM_SETHOTSPOTTEXT, 5, reinterpret_cast<LPARAM>("x")), 0);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(Notified(TXN_CHANGE));
}

TEST_F(HotSpotTest, ClicksAreReportedAndTheCursorShowsThem) {
    HWND c = Shown();
    ASSERT_EQ(InsertHotSpot(c, "link"), 1);
    Insert(c, " plain text");
    Relayout(c);
    testkit::PumpUntilIdle();
    // Device x of the middle of "link" (15 twips a pixel at 96 dpi).
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(5, 5));
    Relayout(c, tx::kModeCaret);
    const int onLink = Locked(c)->caretX / 15;
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(12, 12));
    Relayout(c, tx::kModeCaret);
    const int onPlain = Locked(c)->caretX / 15;
    for (bool readOnly : {false, true}) {
        SendMessageA(c, TXM_SETREADONLY, readOnly ? 1 : 0x8000, 0);
        EXPECT_EQ(SendMessageA(c, TXM_GETREADONLY, 0, 0), readOnly ? 1 : 0x8000);
        Notifications().clear();
        SendMessageA(c, WM_LBUTTONDOWN, 0, MAKELPARAM(onLink, 8));
        SendMessageA(c, WM_LBUTTONUP, 0, MAKELPARAM(onLink, 8));
        SendMessageA(c, WM_LBUTTONDBLCLK, 0, MAKELPARAM(onLink, 8));
        SendMessageA(c, WM_LBUTTONUP, 0, MAKELPARAM(onLink, 8));
        EXPECT_TRUE(Notified(TXN_HOTSPOTDOWN)) << readOnly;
        EXPECT_TRUE(Notified(TXN_HOTSPOTDBLCLK)) << readOnly;
        EXPECT_EQ(SendMessageA(c, TXM_GETHOTSPOT, 0, 0), 1);
        SendMessageA(c, WM_MOUSEMOVE, 0, MAKELPARAM(onLink, 8));
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_UPARROW));
        SendMessageA(c, WM_MOUSEMOVE, 0, MAKELPARAM(onPlain, 8));
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, readOnly ? IDC_ARROW : IDC_IBEAM));
        Notifications().clear();
        SendMessageA(c, WM_LBUTTONDOWN, 0, MAKELPARAM(onPlain, 8));
        SendMessageA(c, WM_LBUTTONUP, 0, MAKELPARAM(onPlain, 8));
        EXPECT_FALSE(Notified(TXN_HOTSPOTDOWN));
        testkit::PumpUntilIdle();
    }
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

// Hot spots with flag 4 are framed where they are drawn; an empty one gets
// a small box.
TEST_F(HotSpotTest, HotSpotsWithTheFrameFlagAreFramed) {
    HWND c = Shown();
    const LRESULT framed = InsertHotSpot(c, "link");
    ASSERT_NE(framed, 0);
    {
        // The frame flag comes with native blocks and filters only.
        Locked cd(c);
        std::vector<tx::TxCharRun> runs = tx::TxReadRuns(cd.get());
        for (tx::TxCharRun &r : runs)
            if (r.hotSpot == framed)
                r.hotFlags |= 4;
        tx::TxWriteRuns(cd.get(), runs);
    }
    SendMessageA(c, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(" plain "));
    ASSERT_NE(InsertHotSpot(c, "other"), 0);
    testkit::DcJournal journal;
    InvalidateRect(c, nullptr, TRUE);
    testkit::PumpUntilIdle();
    std::vector<KstJournalEntry> frames;
    for (const KstJournalEntry &e : journal.Entries())
        if (e.kind == KstJournalKind::Rectangle)
            frames.push_back(e);
    ASSERT_EQ(frames.size(), 1u); // only the framed one
    // Around "link", after "ab ".
    const tx::TxLine line = Lines(c).lines[0];
    EXPECT_GT(frames[0].points[0].x, line.xStart);
    EXPECT_LT(frames[0].points[0].x, frames[0].points[1].x);
    EXPECT_EQ(frames[0].points[0].y, line.baseline - line.ascent);
}

} // namespace
} // namespace txtest
