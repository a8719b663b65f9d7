// The drawing and time kit: the virtual clock, screenshots and the DC
// journal, with a stand-in window-DC provider.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/time.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/golden.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/virtual_clock.h"

namespace {

TEST(VirtualClock, TimeMovesOnlyWhenTheTestMovesIt) {
    testkit::VirtualClock clock;
    clock.SetAutoStep(0);
    DWORD t0 = GetTickCount();
    EXPECT_EQ(GetTickCount(), t0);
    auto real = std::chrono::steady_clock::now();
    Sleep(60000);
    EXPECT_LT(std::chrono::steady_clock::now() - real, std::chrono::seconds(5));
    EXPECT_EQ(GetTickCount(), t0 + 60000);
    clock.Advance(5);
    EXPECT_EQ(GetTickCount(), t0 + 60005);
    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 5);
    EXPECT_EQ(st.wHour, 9);
    EXPECT_EQ(st.wMinute, 1);
    clock.SetLocalOffset(3600);
    GetLocalTime(&st);
    EXPECT_EQ(st.wHour, 10);
}

TEST(VirtualClock, ReadingsAdvanceSoBusyWaitsEndAndTheRealClockComesBack) {
    {
        testkit::VirtualClock clock;
        DWORD start = GetTickCount();
        int reads = 0;
        while (GetTickCount() - start < 500)
            ++reads;
        EXPECT_EQ(reads, 499);
        EXPECT_EQ(&KstClock(), &clock);
    }
    EXPECT_EQ(&KstClock(), &KstRealClock());
}

struct MemDc {
    HDC dc;
    HBITMAP bm;
    MemDc(int w, int h) {
        dc = CreateCompatibleDC(nullptr);
        bm = CreateBitmap(w, h, 1, 32, nullptr);
        SelectObject(dc, bm);
        PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    ~MemDc() {
        DeleteDC(dc);
        DeleteObject(bm);
    }
};

TEST(Screenshot, WritesWhatTheDcShowsAsPng) {
    MemDc m(7, 5);
    SetPixel(m.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(m.dc, 6, 4, RGB(0, 0, 255));
    std::string path = testkit::TempDir() + "/shot.png";
    ASSERT_TRUE(testkit::Screenshot(m.dc, path));
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(testkit::ReadPng(path, &w, &h, &px));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(px[0], 0xFF0000u);
    EXPECT_EQ(px[34], 0x0000FFu);
    EXPECT_EQ(px[1], 0xFFFFFFu);
    EXPECT_FALSE(testkit::Screenshot(m.dc, testkit::TempDir() + "/no/such/dir/x.png"));
    HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_FALSE(testkit::Screenshot(ic, path)); // no pixels
    DeleteDC(ic);
}

// A 4 x 3 golden (tests/data/golden_kit.png, written by this test with
// KESTRANE_UPDATE_GOLDENS=1): white with a red corner and a blue one.
TEST(Golden, MatchesWithinTheToleranceAndWritesTheActualImage) {
    const std::string golden = std::string(KST_TESTKIT_TEST_DATA) + "/golden_kit.png";
    MemDc m(4, 3);
    SetPixel(m.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(m.dc, 3, 2, RGB(0, 0, 255));
    EXPECT_TRUE(testkit::MatchesGolden(m.dc, golden));
    if (testkit::UpdatingGoldens())
        return;
    SetPixel(m.dc, 1, 1, RGB(250, 250, 250)); // within 8 per channel
    EXPECT_TRUE(testkit::MatchesGolden(m.dc, golden));
    SetPixel(m.dc, 2, 1, RGB(0, 0, 0));
    ::testing::AssertionResult r = testkit::MatchesGolden(m.dc, golden);
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("1 pixels differ"), std::string::npos) << r.message();
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(testkit::ReadPng(testkit::TempDir() + "/golden_kit.actual.png", &w, &h, &px));
    EXPECT_EQ(px[6], 0u);
    EXPECT_TRUE(testkit::MatchesGolden(m.dc, golden, {8, 1}));  // one pixel allowed
    EXPECT_FALSE(testkit::MatchesGolden(m.dc, golden, {0, 1})); // the near-white one counts too
    MemDc wider(5, 3);
    EXPECT_FALSE(testkit::MatchesGolden(wider.dc, golden));
    EXPECT_FALSE(testkit::MatchesGolden(m.dc, testkit::TempDir() + "/none.png"));
    EXPECT_FALSE(testkit::MatchesGolden(2, 2, std::vector<uint32_t>(3), golden));
}

// A window system of one window at (100, 50), 100 x 70, whose lower part is
// covered by another window.
class OneWindow : public KstWindowDcProvider {
  public:
    bool Geometry(HWND hwnd, DWORD, KstWindowDcGeometry *out) override {
        if (hwnd != HWND::FromValue(7))
            return false;
        out->origin = POINT{100, 50};
        out->visible = {RECT{100, 50, 200, 100}, RECT{100, 100, 150, 120}};
        return true;
    }
};

TEST(WindowDc, DrawsAtTheWindowsOriginInsideItsVisibleRegion) {
    OneWindow provider;
    KstGdiSetWindowDcProvider(&provider);
    HWND w = HWND::FromValue(7);
    EXPECT_FALSE(KstGdiCreateWindowDC(HWND::FromValue(8), 0));
    testkit::DcJournal journal;
    HDC dc = KstGdiCreateWindowDC(w, 0);
    ASSERT_TRUE(dc);
    EXPECT_EQ(KstGdiWindowFromDC(dc), w);
    RECT all{-50, -50, 500, 500};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    TextOutA(dc, 2, 2, "Hi", 2);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 60, 60), CLR_INVALID); // covered
    RECT clip;
    EXPECT_EQ(GetClipBox(dc, &clip), COMPLEXREGION);
    EXPECT_EQ(clip.right, 100);
    EXPECT_EQ(clip.bottom, 70);
    // On the screen: black inside the window, untouched around it.
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetPixel(screen, 100, 50), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(screen, 99, 50), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(screen, 160, 110), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(screen, 149, 119), RGB(0, 0, 0));
    std::string path = testkit::TempDir() + "/window.png";
    ASSERT_TRUE(testkit::Screenshot(w, path));
    int pw = 0, ph = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(testkit::ReadPng(path, &pw, &ph, &px));
    EXPECT_EQ(pw, 100);
    EXPECT_EQ(ph, 70);
    EXPECT_EQ(journal.Texts(w), std::vector<std::string>{"Hi"});
    EXPECT_EQ(journal.Entries(w).size(), 2u);
    EXPECT_EQ(journal.Count(KstJournalKind::FillRect), 1u);
    // A paint narrows the visible region; the application's clip stays its own.
    HRGN update = CreateRectRgn(0, 0, 10, 10);
    EXPECT_TRUE(KstGdiIntersectVisible(dc, update));
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
    EXPECT_EQ(clip.right, 10);
    EXPECT_TRUE(KstGdiRefreshWindowDC(dc));
    EXPECT_EQ(GetClipBox(dc, &clip), COMPLEXREGION);
    DeleteObject(update);
    RECT back{100, 50, 200, 120};
    FillRect(screen, &back, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DeleteDC(screen);
    DeleteDC(dc);
    KstGdiSetWindowDcProvider(nullptr);
}

TEST(DcJournal, RecordsShapesAndTextWithTheirLogicalCoordinates) {
    MemDc m(40, 20);
    testkit::DcJournal journal;
    SetMapMode(m.dc, MM_TWIPS);
    Rectangle(m.dc, 0, 0, 150, -150);
    TextOutA(m.dc, 15, -15, "abc", 3);
    std::vector<KstJournalEntry> e = journal.Entries(m.dc);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, KstJournalKind::Rectangle);
    EXPECT_EQ(e[0].points[1].x, 150);
    EXPECT_EQ(e[0].points[1].y, -150);
    EXPECT_EQ(e[1].kind, KstJournalKind::Text);
    EXPECT_EQ(e[1].text, "abc");
    EXPECT_EQ(e[1].points[0].x, 15);
    journal.Clear();
    EXPECT_TRUE(journal.Entries().empty());
}

// Fonts selected into a DC are kept apart from what it drew, in order.
TEST(DcJournal, KeepsTheFontsSelectedApart) {
    MemDc m(40, 20);
    testkit::DcJournal journal;
    LOGFONTA big{}, small{};
    big.lfHeight = -24;
    small.lfHeight = -12;
    std::strcpy(big.lfFaceName, "Arial");
    std::strcpy(small.lfFaceName, "Arial");
    HFONT a = CreateFontIndirectA(&big), b = CreateFontIndirectA(&small);
    HGDIOBJ old = SelectObject(m.dc, a);
    SelectObject(m.dc, b);
    SelectObject(m.dc, old);
    std::vector<LOGFONTA> fonts = journal.Fonts();
    ASSERT_GE(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].lfHeight, -24);
    EXPECT_EQ(fonts[1].lfHeight, -12);
    EXPECT_TRUE(journal.Entries().empty());
    journal.Clear();
    EXPECT_TRUE(journal.Fonts().empty());
    DeleteObject(a);
    DeleteObject(b);
}

} // namespace
