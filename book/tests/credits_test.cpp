// The credits show (event 5391) on the running book: Escape held ends it
// after its first frame with every drawing object given back and the desk
// shown again; a narrow desk takes a smaller font (180 points, then 10 less
// at a time); a desk too narrow for 6 points, and a book without a desk,
// give 0. The user's way in: the clipboard tool dropped on the bin while the
// clipboard holds a text beginning "ALMER".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/pageview.h"
#include "alm32b/shell.h"
#include "book/tests/address_util.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/time.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"

using namespace booktest;

namespace creditstest {

class Credits : public AddressBookTest {
  protected:
    testkit::VirtualClock clock;
    bool DeskShown(HWND window) {
        POBJECTTREE desk = PumpGetObjectFromID(window, BOOK_OBJ_DESK);
        return desk && !(PumpObjectAttributes(desk)->flags & OBJ_HIDDEN);
    }
    int32_t Start(HWND window, WPARAM how) {
        EVENTPARMBLOCK block{};
        return PumpRaiseObjectEvent(window, BE_STARTCREDITS, how, 0, nullptr, &block);
    }
    // The sizes (points at 96 dpi) of the plain credit fonts tried, in order,
    // up to the first underlined one. The text context's own font comes
    // first and is selected back after each font that did not fit: it is
    // left out.
    static std::vector<int32_t> PlainSizes(const testkit::DcJournal &journal) {
        std::vector<LONG> heights;
        for (const LOGFONTA &f : journal.Fonts()) {
            if (f.lfUnderline)
                break;
            if (std::string(f.lfFaceName) == "Times New Roman")
                heights.push_back(f.lfHeight);
        }
        std::vector<int32_t> sizes;
        for (LONG h : heights)
            if (h != heights.front())
                sizes.push_back(MulDiv(-h, 72, 96));
        return sizes;
    }
    static std::vector<int32_t> StepsFrom180(size_t count) {
        std::vector<int32_t> sizes;
        for (size_t i = 0; i < count; ++i)
            sizes.push_back(180 - 10 * static_cast<int32_t>(i));
        return sizes;
    }
};

TEST_F(Credits, EscapeHeldEndsTheShowAfterAFrameWithEverythingGivenBack) {
    Run([this](HWND window) {
        ASSERT_TRUE(DeskShown(window));
        // A narrow book: the lines fit a smaller font, and the show runs.
        pageviewtest::SizeClient(window, 420, 400);
        testkit::PumpUntilIdle();
        for (WPARAM how : {WPARAM(0), WPARAM(1), WPARAM(2)}) {
            SCOPED_TRACE(how);
            DWORD objects = GetGuiResources(HANDLE(), GR_GDIOBJECTS);
            testkit::DcJournal journal;
            testkit::KeyDown(VK_ESCAPE);
            EXPECT_NE(Start(window, how), PUMP_FAILED);
            testkit::KeyUp(VK_ESCAPE);
            // One composed frame copied to the window, the first name line drawn.
            size_t shown = 0;
            for (const KstJournalEntry &e : journal.Entries(window))
                shown += e.kind == KstJournalKind::BitBlt && e.rop == SRCCOPY;
            EXPECT_GE(shown, 1u);
            EXPECT_LE(shown, 2u);
            EXPECT_EQ(journal.Texts().empty(), false);
            EXPECT_EQ(GetGuiResources(HANDLE(), GR_GDIOBJECTS), objects);
            EXPECT_TRUE(DeskShown(window));
            EXPECT_FALSE(PlIsErrorPending());
            // The fonts tried: 180 points, then 10 less at a time, until one fits.
            std::vector<int32_t> sizes = PlainSizes(journal);
            ASSERT_GE(sizes.size(), 2u);
            EXPECT_EQ(sizes, StepsFrom180(sizes.size()));
        }
    });
}

TEST_F(Credits, ADeskTooNarrowForSixPointsOrNoDeskGivesNothing) {
    Run([this](HWND window) {
        POBJECTTREE desk = PumpGetObjectFromID(window, BOOK_OBJ_DESK);
        ASSERT_TRUE(desk);
        RECT kept = PumpObjectAttributes(desk)->rect;
        PumpObjectAttributes(desk)->rect.right = kept.left + 4;
        DWORD objects = GetGuiResources(HANDLE(), GR_GDIOBJECTS);
        testkit::DcJournal journal;
        EXPECT_EQ(Start(window, 0), PUMP_FAILED);
        EXPECT_EQ(PlGetPendingError(), 6u);
        EXPECT_EQ(PlainSizes(journal), StepsFrom180(18)); // 180 down to 10; 0 is below 6
        PlClearError();
        EXPECT_EQ(GetGuiResources(HANDLE(), GR_GDIOBJECTS), objects);
        EXPECT_TRUE(DeskShown(window));
        PumpObjectAttributes(desk)->rect = kept;
        // No desk object: nothing runs.
        ASSERT_TRUE(PumpRemoveObjectTree(window, desk));
        EXPECT_EQ(Start(window, 0), PUMP_FAILED);
        PlClearError();
    });
}

int g_started = 0; // event 5391 raised
int32_t CALLBACK CountStart(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_started;
    return PUMP_CONTINUE;
}

// As a user starts it: the clipboard holding a text that begins "ALMER",
// its tool dropped on the bin (Escape held: one frame).
TEST_F(Credits, TheClipboardToolDroppedOnTheBinWithAlmerStartsTheShow) {
    Run([this](HWND window) {
        ASSERT_TRUE(OpenClipboard(window));
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 9);
        std::memcpy(GlobalLock(memory), "ALMERIND", 9);
        GlobalUnlock(memory);
        SetClipboardData(CF_TEXT, HANDLE(memory.Value()));
        CloseClipboard();
        testkit::PumpUntilIdle();
        ASSERT_TRUE(PumpAddEventEvent(window, BE_STARTCREDITS, PUMP_POS_FRONT, nullptr, CountStart, nullptr));
        g_started = 0;
        // The clipboard tool's drag ends on the bin: its dragger drop, with
        // the tool as the dragged one.
        POBJECTTREE tool = PumpGetObjectFromID(window, BOOK_OBJ_CLIPBOARDTOOL);
        POBJECTTREE bin = PumpGetObjectFromID(window, BOOK_OBJ_BIN);
        ASSERT_TRUE(tool && bin);
        STATICEVENTDATA drag{};
        drag.word2 = reinterpret_cast<uintptr_t>(PumpObjectAttributes(tool));
        testkit::DcJournal journal;
        testkit::KeyDown(VK_ESCAPE);
        EVENTPARMBLOCK block{};
        EXPECT_NE(PumpPerformObjectEvent(window, PE_DRAGGERDROP, 0, reinterpret_cast<LPARAM>(&drag), bin, &block),
                  PUMP_FAILED);
        testkit::PumpUntilIdle();
        testkit::KeyUp(VK_ESCAPE);
        EXPECT_EQ(g_started, 1);
        EXPECT_FALSE(PlainSizes(journal).empty()); // the show fitted its font
        EXPECT_TRUE(DeskShown(window));
    });
}

} // namespace creditstest
