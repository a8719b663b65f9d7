// The update driver: only changed lines laid out, typing that does not fit,
// the overflow mark, resizing, the minimum tracking size, and painting.
#include <cstdio>

#include "platform/testkit/dc_journal.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

std::vector<int> JournalLines(int event) {
    std::vector<int> out;
    for (auto &e : LineJournal())
        if (e.first == event)
            out.push_back(e.second);
    return out;
}

TEST_F(TextControlTest, TypingOneCharacterLaysOutOnlyTheLinesWhoseBreaksMoved) {
    HWND c = Create(0, 0, 400, 7000);
    ASSERT_TRUE(c);
    std::string text;
    for (int i = 1; i <= 300; i++)
        text += "line " + std::to_string(i) + (i < 300 ? "\n" : "");
    Insert(c, text);
    Relayout(c);
    ASSERT_EQ(Lines(c).lines.size(), 300u);
    const uint16_t at = static_cast<uint16_t>(text.find("line 150") + 4);
    Select(c, at, at);
    Relayout(c, tx::kModeCaret);
    EXPECT_EQ(Locked(c)->caretLine, 150);
    LineJournal().clear();
    Type(c, "x");
    std::vector<int> laid = JournalLines(tx::kJournalLaidOut);
    ASSERT_FALSE(laid.empty());
    EXPECT_LE(laid.size(), 3u);
    for (int l : laid) {
        EXPECT_GE(l, 149);
        EXPECT_LE(l, 151);
    }
    tx::TxLineTable t = Lines(c);
    ASSERT_EQ(t.lines.size(), 300u);
    EXPECT_EQ(Text(c).substr(t.lines[150].first, 8), "line 151");
    EXPECT_EQ(Text(c).substr(t.lines[149].first, 9), "linex 150");
}

TEST_F(TextControlTest, TypingThatPutsTheCaretBelowTheBottomIsUndoneButTextPushedDownStays) {
    HWND c = Create(0, 0, 200, 60); // three lines of the default font
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    Insert(c, "one\ntwo\nthree");
    Relayout(c);
    ASSERT_EQ(Lines(c).lines.size(), 3u);
    ASSERT_EQ(Lines(c).endRecord.clip, tx::kEndText);
    Notifications().clear();
    Type(c, "\r");
    EXPECT_EQ(Text(c), "one\ntwo\nthree");
    EXPECT_TRUE(Notified(TXN_FULL));
    EXPECT_EQ(Locked(c)->selCaret, 13);
    // Typing higher up pushes the last line below the bottom: it stays, the
    // overflow mark shows, and goes when the text fits again.
    Select(c, 3, 3);
    Relayout(c, tx::kModeCaret);
    Notifications().clear();
    Type(c, "\r");
    EXPECT_EQ(Text(c), "one\n\ntwo\nthree");
    EXPECT_TRUE(Notified(TXN_FULL));
    EXPECT_EQ(Lines(c).endRecord.clip, tx::kEndBottom);
    EXPECT_TRUE(Locked(c)->styleFlags & tx::kStyleOverflowShown);
    Type(c, "\b");
    EXPECT_EQ(Text(c), "one\ntwo\nthree");
    EXPECT_EQ(Lines(c).endRecord.clip, tx::kEndText);
    EXPECT_FALSE(Locked(c)->styleFlags & tx::kStyleOverflowShown);
}

TEST_F(TextControlTest, AfterAResizeTheCaretMovesToTheEndOfTheLastLineThatFits) {
    HWND c = Create(0, 0, 200, 200);
    ASSERT_TRUE(c);
    Insert(c, "one\ntwo\nthree\nfour\nfive");
    Relayout(c);
    ASSERT_EQ(Locked(c)->selCaret, 23);
    SetWindowPos(c, HWND(), 0, 0, 200, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    tx::TxLineTable t = Lines(c);
    EXPECT_EQ(t.endRecord.clip, tx::kEndBottom);
    Locked cd(c);
    EXPECT_EQ(cd->selCaret, 13); // after "three"
    EXPECT_EQ(cd->selAnchor, 13);
    EXPECT_EQ(cd->caretLine, 3);
}

TEST_F(TextControlTest, MinimumTrackingSizeFollowsTheLaidOutText) {
    HWND c = Create(0, 0, 300, 300);
    ASSERT_TRUE(c);
    auto track = [&] {
        MINMAXINFO mmi{};
        mmi.ptMaxTrackSize = POINT{30000, 30000};
        EXPECT_EQ(SendMessageA(c, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi)), 1);
        return mmi.ptMinTrackSize;
    };
    POINT empty = track();
    Insert(c, "a rather long first line\nb\nc");
    Relayout(c);
    POINT full = track();
    tx::TxLineTable t = Lines(c);
    const int border = 2 * GetSystemMetrics(SM_CYBORDER) + 3;
    // Three lines of 16 pixels (48 vertical units each at 96 dpi).
    EXPECT_EQ(full.y, (t.lines[2].top + t.lines[2].height) / 3 + border);
    EXPECT_GT(full.y, empty.y);
    EXPECT_EQ(full.x, t.lines[0].width / 15 + 2 * GetSystemMetrics(SM_CXBORDER) + 3);
}

TEST_F(TextControlTest, FormattingMarksAndTheHyphenAtALineEndAreDrawn) {
    HWND c = Create(0, 0, 90, 200);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    {
        Locked cd(c);
        cd->styleFlags |= tx::kOptionMarks;
    }
    testkit::DcJournal journal;
    Insert(c, std::string("a b\nxx hyph\x1F") + "enationenation");
    Relayout(c);
    std::string all;
    for (const std::string &s : journal.Texts())
        all += s + "|";
    EXPECT_NE(all.find("a\xB7"
                       "b\xB6|"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("xx\xB7hyph-|"), std::string::npos) << all;
    // Painting shows the same.
    journal.Clear();
    InvalidateRect(c, nullptr, FALSE);
    UpdateWindow(c);
    all.clear();
    for (const std::string &s : journal.Texts())
        all += s + "|";
    EXPECT_NE(all.find("a\xB7"
                       "b\xB6|"),
              std::string::npos)
        << all;
}

TEST_F(TextControlTest, AnOpaqueControlWithWhiteTextAndNoParentBrushPaintsOnBlack) {
    HWND c = Create(0, 0, 200, 60);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    Insert(c, "white");
    {
        Locked cd(c);
        cd->styleFlags |= tx::kOptionOpaque;
        std::vector<tx::TxCharRun> runs = tx::TxReadRuns(cd.get());
        runs[0].color = 0xFFFFFF;
        tx::TxWriteRuns(cd.get(), runs);
    }
    Relayout(c);
    const std::string png = testing::TempDir() + "tx_opaque.png";
    HDC dc = GetDC(c);
    ASSERT_TRUE(testkit::Screenshot(dc, png));
    ReleaseDC(c, dc);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(testkit::ReadPng(png, &w, &h, &px));
    std::remove(png.c_str());
    ASSERT_GT(w, 150);
    // Right of the word, inside the first line.
    EXPECT_EQ(px[static_cast<size_t>(5 * w + 150)], 0u);
    // A parent brush wins.
    ParentBrush() = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    {
        Locked cd(c);
        cd->caretLine = 1;
        cd->stateFlags |= tx::kStateRelayAll;
    }
    Relayout(c);
    dc = GetDC(c);
    ASSERT_TRUE(testkit::Screenshot(dc, png));
    ReleaseDC(c, dc);
    ASSERT_TRUE(testkit::ReadPng(png, &w, &h, &px));
    std::remove(png.c_str());
    EXPECT_EQ(px[static_cast<size_t>(5 * w + 150)], 0xFFFFFFu);
}

TEST_F(TextControlTest, TheHaloIsTheInverseOfTheBackgroundNotOfTheText) {
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bmp = CreateCompatibleBitmap(GetDC(HWND()), 100, 40);
    SelectObject(dc, bmp);
    SetBkColor(dc, 0x00FF00);
    SetTextColor(dc, 0x0000FF);
    testkit::DcJournal journal;
    tx::TxTextOutEffect(dc, 10, 30, 0, nullptr, "ab", 2, nullptr, TX_EFFECT_HALO);
    std::vector<KstJournalEntry> e = journal.Entries(dc);
    ASSERT_EQ(e.size(), 5u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(e[static_cast<size_t>(i)].color, 0xFF00FFu) << i;
    EXPECT_EQ(e[4].color, 0x0000FFu);
    EXPECT_EQ(GetTextColor(dc), 0x0000FFu);
    DeleteDC(dc);
    DeleteObject(bmp);
}

TEST_F(TextControlTest, MovingTheCaretWithASelectionInvertsOnlyTheStripBetween) {
    HWND c = Create(0, 0, 300, 100);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    SetFocus(c);
    Insert(c, "hello world");
    Relayout(c);
    Select(c, 5, 0);
    Relayout(c, tx::kModeCaret);
    const int32_t x5 = Locked(c)->caretX;
    testkit::DcJournal journal;
    Select(c, 6, 0);
    Relayout(c, tx::kModeCaret);
    std::vector<KstJournalEntry> inv;
    for (const KstJournalEntry &e : journal.Entries())
        if (e.kind == KstJournalKind::InvertRect)
            inv.push_back(e);
    ASSERT_EQ(inv.size(), 1u);
    const int32_t x6 = Locked(c)->caretX;
    EXPECT_GT(x6, x5);
    EXPECT_EQ(inv[0].points[1].x - inv[0].points[0].x, x6 - x5); // logical units
    EXPECT_TRUE(Notified(TXN_SELCHANGE));
}

TEST_F(TextControlTest, CaretNoticesFollowTheClipBox) {
    HWND c = Create(0, 0, 300, 200);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    SetFocus(c);
    Insert(c, "one\ntwo\nthree");
    Relayout(c);
    testkit::PumpUntilIdle();
    struct Case {
        RECT clip; // device units
        std::vector<WORD> notices;
    };
    const std::vector<Case> cases = {
        {{0, 0, 300, 20}, {TXN_CARETBELOW}},
        {{0, 0, 10, 200}, {TXN_CARETRIGHT}},
        {{0, 0, 0, 0}, {TXN_CARETHIDDEN}},
        {{0, 0, 300, 200}, {}},
    };
    for (const Case &k : cases) {
        HDC dc = tx::TxSetZoomMapping(GetDC(c), 100);
        HRGN r = CreateRectRgn(k.clip.left, k.clip.top, k.clip.right, k.clip.bottom);
        SelectClipRgn(dc, r);
        DeleteObject(r);
        Notifications().clear();
        {
            Locked cd(c);
            tx::TxReportCaretOutside(c, cd.get(), dc);
        }
        ReleaseDC(c, dc);
        testkit::PumpUntilIdle();
        std::vector<WORD> got;
        for (const Notification &n : Notifications())
            got.push_back(n.code);
        EXPECT_EQ(got, k.notices) << k.clip.right << "x" << k.clip.bottom;
    }
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

TEST_F(TextControlTest, AutoGrowMakesRoomAndItsOwnResizeLaysNothingOut) {
    HWND c = Create(0, 0, 200, 60);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    {
        Locked cd(c);
        cd->styleFlags |= tx::kOptionAutoGrow;
    }
    Insert(c, "one\ntwo\nthree");
    Relayout(c);
    RECT before{};
    GetWindowRect(c, &before);
    Notifications().clear();
    Type(c, "\rfour");
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(c), "one\ntwo\nthree\nfour");
    EXPECT_TRUE(Notified(TXN_HEIGHTGROWN));
    EXPECT_FALSE(Notified(TXN_FULL));
    RECT after{};
    GetWindowRect(c, &after);
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(Lines(c).endRecord.clip, tx::kEndText);
    // A resize the control makes itself does not lay the text out again.
    LineJournal().clear();
    {
        Locked cd(c);
        cd->styleFlags |= tx::kStyleOwnResize;
    }
    SetWindowPos(c, HWND(), 0, 0, 200, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(LineJournal().empty());
    {
        Locked cd(c);
        cd->styleFlags &= static_cast<uint16_t>(~tx::kStyleOwnResize);
    }
    SetWindowPos(c, HWND(), 0, 0, 200, 310, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(LineJournal().empty());
}

TEST_F(TextControlTest, DrawingIntoAContextWithZeroSizesDrawsNothing) {
    HWND c = Create(0, 0, 200, 60);
    ASSERT_TRUE(c);
    Insert(c, "text");
    Relayout(c);
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bmp = CreateCompatibleBitmap(GetDC(HWND()), 200, 60);
    SelectObject(dc, bmp);
    testkit::DcJournal journal;
    const LONG zero[][6] = {
        {0, 60, 0, 0, 200, 60}, {200, 0, 0, 0, 200, 60}, {200, 60, 5, 0, 5, 60}, {200, 60, 0, 9, 200, 9}};
    for (const auto &rec : zero)
        EXPECT_EQ(SendMessageA(c, TXM_DRAWTODC, static_cast<WPARAM>(dc.Value()), reinterpret_cast<LPARAM>(rec)), 0);
    EXPECT_TRUE(journal.Texts().empty());
    const LONG whole[6] = {200, 60, 0, 0, 200, 60};
    EXPECT_EQ(SendMessageA(c, TXM_DRAWTODC, static_cast<WPARAM>(dc.Value()), reinterpret_cast<LPARAM>(whole)), 1);
    EXPECT_EQ(journal.Texts(), std::vector<std::string>{"text"});
    DeleteDC(dc);
    DeleteObject(bmp);
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

// A transparent control fetches the parent's background under a line once,
// and keeps it while the same line is drawn again.
TEST_F(TextControlTest, ATransparentControlKeepsTheParentsBackgroundWhileTheSameLineIsRedrawn) {
    HWND c = Create(10, 10, 300, 100);
    ASSERT_TRUE(c);
    ShowWindow(c, SW_SHOWNA);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc"));
    SetFocus(c);
    SendMessageA(c, TXM_SETSEL, 0, MAKELPARAM(3, 3));
    testkit::PumpUntilIdle();
    SendMessageA(c, WM_CHAR, 'd', 0);
    testkit::PumpUntilIdle();
    const int fetched = ParentPaints();
    SendMessageA(c, WM_CHAR, 'e', 0);
    SendMessageA(c, WM_CHAR, 'f', 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(ParentPaints(), fetched);
    EXPECT_EQ(Text(c), "abcdef");
    // Another line is another background.
    SendMessageA(c, WM_CHAR, '\r', 0);
    SendMessageA(c, WM_CHAR, 'g', 0);
    testkit::PumpUntilIdle();
    EXPECT_GT(ParentPaints(), fetched);
}

} // namespace
} // namespace txtest
