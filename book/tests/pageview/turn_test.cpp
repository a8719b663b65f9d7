// Page turning on the running book with a book of covers, a divider and
// sections of the test type: Page Down and Page Up through every kind of
// page, the dog-ears, the binder's halves, Ctrl+Page Down to the back cover,
// turning to the open page, a vetoed and a failed turn, back-track, the
// posted window rebuild, the leaf animation and the dog-ears' cursors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/turn.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "book/tests/book_run.h"
#include "book/tests/book_sections.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

using booktest::SectionRow;

// The open spread: left section and page, right section and page.
struct Spread {
    PSECTIONINST left;
    int32_t l;
    PSECTIONINST right;
    int32_t r;
};

Spread Shown(PBOOKINST inst) {
    return {inst->pLeftSection, inst->pLeftSection ? inst->nLeftPage : 0, inst->pRightSection,
            inst->pRightSection ? inst->nRightPage : 0};
}

std::string Name(const std::vector<PSECTIONINST> &all, PSECTIONINST s) {
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == s)
            return "#" + std::to_string(i);
    return s ? "?" : "none";
}

std::string Describe(const std::vector<PSECTIONINST> &all, const Spread &s) {
    return Name(all, s.left) + " p" + std::to_string(s.l) + " | " + Name(all, s.right) + " p" + std::to_string(s.r);
}

struct Counts {
    int cancelVeto = 0;       // answer BE_CANCELMODE with 2 this many times
    PSECTIONINST failOpen{};  // fail BE_OPENSECTION for this section (once)
    PSECTIONINST failCount{}; // fail BE_GETPAGECOUNT for this section
    int closeRight = 0;
    int reconstruct = 0;
} g_counts;

int32_t CALLBACK Veto(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    if (g_counts.cancelVeto > 0) {
        --g_counts.cancelVeto;
        return PUMP_HANDLED;
    }
    return PUMP_CONTINUE;
}
int32_t CALLBACK FailOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (g_counts.failOpen && reinterpret_cast<PSECTIONINST>(block->lParam) == g_counts.failOpen) {
        g_counts.failOpen = nullptr;
        return PlReportError(1, "test");
    }
    return PUMP_CONTINUE;
}
int32_t CALLBACK FailCount(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (g_counts.failCount && reinterpret_cast<PSECTIONINST>(block->lParam) == g_counts.failCount)
        return PlReportError(1, "test");
    return PUMP_CONTINUE;
}
int32_t CALLBACK CountCloseRight(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_counts.closeRight;
    return PUMP_CONTINUE;
}
int32_t CALLBACK CountReconstruct(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_counts.reconstruct;
    return PUMP_CONTINUE;
}

class BookTurns : public booktest::SectionTypesTest {
  protected:
    void SetUp() override {
        SectionTypesTest::SetUp();
        g_counts = Counts{};
    }

    // Front cover, a divider, "Plain 4", an empty "Plain 0", "Plain 3", back
    // cover: #0 .. #5.
    static std::vector<PSECTIONINST> MakeBook(HWND window) {
        std::vector<PSECTIONINST> all = booktest::AddSections(window, {
                                                                          {DBID_DIVIDER, "Divider", 10},
                                                                          {booktest::kTestType, "Plain 4", 20},
                                                                          {booktest::kTestType, "Plain 0", 25},
                                                                          {booktest::kTestType, "Plain 3", 30},
                                                                      });
        EXPECT_EQ(all.size(), 6u);
        EXPECT_TRUE(Book_TurnTo(window, BOOK_TURN_FRONTCOVER | BOOK_TURN_NORECORD, nullptr, 0, 1));
        return all;
    }
};

TEST_F(BookTurns, PageKeysAndDogEarsTurnThroughTheBook) {
    RunSizedBook([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        std::vector<PSECTIONINST> all = MakeBook(window);
        ASSERT_EQ(all.size(), 6u);
        PSECTIONINST F = all[0], D = all[1], S4 = all[2], S3 = all[4], K = all[5];
        ASSERT_EQ(F, inst->frontCover);
        ASSERT_EQ(K, inst->backCover);
        SetFocus(window);
        struct Step {
            const char *what;
            UINT key; // 0: the right dog-ear, 1: the left dog-ear
            Spread expected;
        };
        const Step steps[] = {
            // From the front cover's second-to-last page to the next section.
            {"down from the front cover", VK_NEXT, {F, 1, D, 0}},
            {"down from the divider", VK_NEXT, {D, 1, S4, 0}},
            {"down inside a section", VK_NEXT, {S4, 1, S4, 2}},
            // The second-to-last page: the section's last page faces the
            // next section with pages (the empty one is skipped).
            {"down from the second-to-last page", VK_NEXT, {S4, 3, S3, 0}},
            // Page up at r = 0: count - 2 on the right, count - 3 on the left.
            {"up at r = 0", VK_PRIOR, {S4, 1, S4, 2}},
            {"right dog-ear", 0, {S4, 3, S3, 0}},
            {"down in the last section", VK_NEXT, {S3, 1, S3, 2}},
            // Past the last page of an odd section: its last page faces the
            // back cover.
            {"down past the end", VK_NEXT, {S3, 2, K, 0}},
            {"down to the back cover", VK_NEXT, {K, 1, nullptr, 0}},
            {"down at the back cover", VK_NEXT, {K, 1, nullptr, 0}},
            {"left dog-ear from the back cover", 1, {S3, 2, K, 0}},
            {"up to the first pages", VK_PRIOR, {S3, 0, S3, 1}},
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(s.what);
            if (s.key > 1) {
                testkit::KeyPress(s.key);
            } else {
                POBJECTTREE dogEar = s.key == 0 ? inst->pRightDogEar : inst->pLeftDogEar;
                ASSERT_TRUE(dogEar);
                EXPECT_NE(PumpPerformObjectEvent(window, PE_CLICK, 0, 0, dogEar, nullptr), PUMP_FAILED);
            }
            testkit::PumpUntilIdle();
            Spread now = Shown(inst);
            EXPECT_EQ(Describe(all, now), Describe(all, s.expected));
        }
        // A section's first page faces the last page of the previous section
        // with pages (the empty one skipped); then back to the front cover.
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_SECTIONSTART, S3, 0, 1));
        EXPECT_EQ(Describe(all, Shown(inst)), Describe(all, {S4, 3, S3, 0}));
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_FRONTCOVER, nullptr, 0, 1));
        EXPECT_EQ(Describe(all, Shown(inst)), Describe(all, {nullptr, 0, F, 0}));
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PREVIOUS, nullptr, 0, 1)); // nothing before the front cover
        EXPECT_EQ(Describe(all, Shown(inst)), Describe(all, {nullptr, 0, F, 0}));

        // The binder's halves: left of the spine the front cover, right of
        // it the back cover, the spine itself nowhere.
        RECT binder = pageviewtest::Rect(window, BOOK_OBJ_BINDER);
        int32_t centre = binder.left + (binder.right - binder.left) / 2, spine = BookGetSystemMetrics(5);
        struct Click {
            int32_t x;
            Spread expected;
        };
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, S4, 2, 1));
        for (const Click &c :
             {Click{centre + spine + 1, {K, 1, nullptr, 0}}, Click{centre, {K, 1, nullptr, 0}},
              Click{centre - spine - 1, {nullptr, 0, F, 0}}, Click{centre + spine, {nullptr, 0, F, 0}}}) {
            SCOPED_TRACE(c.x - centre);
            EVENTPARMBLOCK block{};
            block.hwnd = window;
            block.x = c.x;
            block.y = binder.top + 1;
            EXPECT_EQ(PumpPerformObjectEvent(window, PE_CLICK, 0, 0, inst->pBinder, &block), PUMP_HANDLED);
            EXPECT_EQ(Describe(all, Shown(inst)), Describe(all, c.expected));
        }

        // Ctrl+Page Down in the last section reaches the back cover.
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, S3, 0, 1));
        testkit::KeyDown(VK_CONTROL);
        testkit::KeyPress(VK_NEXT);
        testkit::KeyUp(VK_CONTROL);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Describe(all, Shown(inst)), Describe(all, {K, 1, nullptr, 0}));
        // The section left keeps the page last shown.
        EXPECT_EQ(S4->lastViewedPage, 3);
    });
}

TEST_F(BookTurns, OpenPagesVetoesAndFailures) {
    RunSizedBook([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        std::vector<PSECTIONINST> all = MakeBook(window);
        ASSERT_EQ(all.size(), 6u);
        PSECTIONINST S4 = all[2], S3 = all[4];
        ASSERT_TRUE(PumpAddEventEvent(window, BE_CANCELMODE, PUMP_POS_FRONT, nullptr, Veto, nullptr));
        ASSERT_TRUE(PumpAddEventEvent(window, BE_OPENSECTION, PUMP_POS_FRONT, nullptr, FailOpen, nullptr));
        ASSERT_TRUE(PumpAddEventEvent(window, BE_CLOSERIGHTPAGE, PUMP_POS_FRONT, nullptr, CountCloseRight, nullptr));
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, S4, 2, 1));
        Spread start = Shown(inst);
        int32_t recorded = inst->nBackTrak;

        // The open page: nothing happens and nothing is recorded.
        g_counts.closeRight = 0;
        EXPECT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, S4, 2, 1));
        EXPECT_EQ(g_counts.closeRight, 0);
        EXPECT_EQ(inst->nBackTrak, recorded);
        // Forced: both pages close and open again, still unrecorded.
        EXPECT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_FORCE, S4, 2, 1));
        EXPECT_GE(g_counts.closeRight, 1);
        EXPECT_EQ(inst->nBackTrak, recorded);
        EXPECT_EQ(Describe(all, Shown(inst)), Describe(all, start));

        // A mode that vetoes: 1, pages as they were.
        g_counts.cancelVeto = 1;
        EXPECT_TRUE(Book_TurnTo(window, BOOK_TURN_NEXT, nullptr, 0, 1));
        EXPECT_EQ(Describe(all, Shown(inst)), Describe(all, start));

        // A turn that fails goes back to where it started: 0.
        g_counts.failOpen = S3;
        EXPECT_FALSE(Book_TurnTo(window, BOOK_TURN_PAGE, S3, 0, 1));
        EXPECT_EQ(Describe(all, Shown(inst)), Describe(all, start));
        PlClearError();
        // A page count that cannot be known fails the pass before the pages
        // close: the start is still open, which the retry answers with 1.
        PSECTIONINST stranger = all[3];
        ASSERT_TRUE(PumpAddEventEvent(window, BE_GETPAGECOUNT, PUMP_POS_FRONT, nullptr, FailCount, nullptr));
        g_counts.failCount = stranger;
        stranger->pageCount = -1;
        g_counts.closeRight = 0;
        EXPECT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, S3, 0, 1));
        EXPECT_EQ(g_counts.closeRight, 0);
        EXPECT_EQ(Describe(all, Shown(inst)), Describe(all, start));
        g_counts.failCount = nullptr;
        PlClearError();
    });
}

TEST_F(BookTurns, BackTrackReturnsThroughTheTurns) {
    RunSizedBook([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        std::vector<PSECTIONINST> all = MakeBook(window);
        ASSERT_EQ(all.size(), 6u);
        PSECTIONINST D = all[1], S4 = all[2], S3 = all[4];
        Book_OnKillBackTrak(window, nullptr);
        std::vector<Spread> seen{Shown(inst)};
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, D, 0, 1));
        seen.push_back(Shown(inst));
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, S3, 2, 1));
        seen.push_back(Shown(inst));
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, S4, 0, 1));
        EXPECT_EQ(inst->nBackTrak, 3);
        // The back-track command while the book is open.
        for (size_t i = seen.size(); i-- > 0;) {
            SendMessageA(window, WM_COMMAND, BOOK_CMD_BACKTRACK, 0);
            testkit::PumpUntilIdle();
            EXPECT_EQ(Describe(all, Shown(inst)), Describe(all, seen[i])) << i;
        }
        EXPECT_EQ(inst->nBackTrak, 0);
        EXPECT_TRUE(Book_BackTrak(window)); // an empty list

        // A position in a section deleted since is dropped and the next one
        // taken.
        SECTIONINST gone{};
        ASSERT_TRUE(Book_PushBackTrak(inst, S3, 1, 1));
        ASSERT_TRUE(Book_PushBackTrak(inst, &gone, 0, 1));
        EXPECT_TRUE(Book_BackTrak(window));
        EXPECT_EQ(Describe(all, Shown(inst)), Describe(all, {S3, 0, S3, 1}));
        EXPECT_EQ(inst->nBackTrak, 0);

        // 501 positions keep the newest 500.
        for (int32_t i = 0; i < BOOK_BACKTRACK_MAX + 1; ++i)
            ASSERT_TRUE(Book_PushBackTrak(inst, S4, i, 1));
        EXPECT_EQ(inst->nBackTrak, BOOK_BACKTRACK_MAX);
        PBACKTRAK oldest = inst->pBackTrak;
        while (oldest->older)
            oldest = oldest->older;
        EXPECT_EQ(oldest->page, 1);
        EXPECT_EQ(inst->pBackTrak->page, BOOK_BACKTRACK_MAX);
    });
}

TEST_F(BookTurns, TheDogEarsShowTheCursorsOfTheUsersSet) {
    RunSizedBook([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        std::vector<PSECTIONINST> all = MakeBook(window);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, all[2], 1, 1));
        ASSERT_TRUE(inst->pLeftDogEar && inst->pRightDogEar);
        const char key[] = "Software\\Zorva\\Almerind\\97.1\\UserSetup";
        for (int32_t state : {0, 1}) {
            SCOPED_TRACE(state);
            ASSERT_TRUE(PlWriteSettingInt(key, "Cursor State", state, g.pszIniFile, 1));
            std::vector<HCURSOR> shown;
            for (POBJECTTREE ear : {inst->pLeftDogEar, inst->pRightDogEar}) {
                EVENTPARMBLOCK block{};
                block.hwnd = window;
                PumpPerformObjectEvent(window, PE_QUERYCURSOR, 0, 0, static_cast<POBJECTTREE>(ear), &block);
                shown.push_back(HCURSOR::FromValue(static_cast<uint32_t>(block.result)));
            }
            // Cursors 23 and 24 of the set (1000 more for set 1) are in the
            // language module.
            EXPECT_TRUE(LoadCursorA(g.hResources, MAKEINTRESOURCEA(23 + 1000 * state)));
            EXPECT_TRUE(LoadCursorA(g.hResources, MAKEINTRESOURCEA(24 + 1000 * state)));
            EXPECT_TRUE(shown[0]);
            EXPECT_TRUE(shown[1]);
            EXPECT_NE(shown[0], shown[1]);
        }
        PlWriteSettingInt(key, "Cursor State", 1, g.pszIniFile, 1);
    });
}

TEST_F(BookTurns, TheWindowRebuildIsPostedOnce) {
    RunSizedBook([&](HWND window) {
        testkit::PumpUntilIdle();
        ASSERT_TRUE(
            PumpAddEventEvent(window, BE_RECONSTRUCTWINDOW, PUMP_POS_FRONT, nullptr, CountReconstruct, nullptr));
        EXPECT_EQ(BookReconstructWindow(window), 0);
        EXPECT_EQ(BookReconstructWindow(window), 1);
        testkit::PumpUntilIdle();
        EXPECT_EQ(g_counts.reconstruct, 1);
        EXPECT_EQ(BookGetInstance(window)->fRebuildPending, 0);
        EXPECT_TRUE(PumpGetObjectFromID(window, BOOK_OBJ_RIGHTPAGE)); // laid out again
    });
}

std::string Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(BookTurns, TheLeafLeavesTheScreenAsItWas) {
    RunSizedBook([&](HWND window) {
        testkit::PumpUntilIdle();
        std::string before = testkit::TempDir() + "/before.png", after = testkit::TempDir() + "/after.png";
        ASSERT_TRUE(testkit::Screenshot(window, before));
        {
            testkit::DcJournal journal;
            ASSERT_TRUE(Book_AnimateTurn(window, TRUE));
            // Two halves of 20 steps, each outline drawn and taken away.
            EXPECT_EQ(journal.Count(KstJournalKind::Polyline), 2u * (2 + 2 * 20));
            for (const KstJournalEntry &e : journal.Entries()) {
                if (e.kind == KstJournalKind::Polyline) {
                    EXPECT_EQ(e.rop, static_cast<DWORD>(R2_NOT));
                }
            }
        }
        ASSERT_TRUE(testkit::Screenshot(window, after));
        EXPECT_EQ(Bytes(before), Bytes(after));
    });
}

} // namespace
