// Cut-outs on the running book, with sections of the test type answering
// the cut-out query: the year tabs around 1997 and a narrower range, the
// sharing of the free height, the current month tab in the two-page view,
// clicks on a month and a letter tab, a section without tabs, a kind out of
// range and a build abandoned after its entries were made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/cutout.h"
#include "alm32b/events.h"
#include "alm32b/pageview.h"
#include "alm32b/turn.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "book/tests/book_run.h"
#include "book/tests/book_sections.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "vyiso32/vyiso32.h"

namespace {

using booktest::SectionRow;

struct Tab {
    std::string label;
    RECT rect;
    uint32_t flags;
    bool fixed;
};

HWND g_window;

std::vector<Tab> Tabs(POBJECTTREE container) {
    std::vector<Tab> tabs;
    for (POBJECTTREE t = container ? PumpGetObject(g_window, container, PUMP_REL_FIRSTCHILD) : nullptr; t;
         t = PumpGetObject(g_window, t, PUMP_REL_NEXT)) {
        POBJECTDATA d = PumpObjectAttributes(t);
        PCUTOUTENTRY e = CutoutEntry(d);
        tabs.push_back({e && e->label ? e->label : "", d->rect, d->flags, e && e->fixed});
    }
    return tabs;
}

std::vector<std::string> Labels(const std::vector<Tab> &tabs) {
    std::vector<std::string> labels;
    for (const Tab &t : tabs)
        labels.push_back(t.label);
    return labels;
}

// What the test's own handlers do after the section library answered.
struct Tweak {
    PSECTIONINST section{};
    bool narrow = false; // first date 1 January 1993
    bool unfix = false;  // every entry shares the free height
    uint8_t badKind = 0; // a kind out of range
    TURNTODATE turned{}; // the last turn-to-date request
    int turns = 0;
    std::string chosen; // the label of the last chosen cut-out
} g_tweak;

int32_t CALLBACK AfterQuery(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<PCUTOUTREQUEST>(block->lParam);
    if (!request || request->section != g_tweak.section)
        return PUMP_CONTINUE;
    if (g_tweak.narrow)
        request->first = DATETIME{1993, 1, 1, 0, 0, 0, 0};
    if (g_tweak.unfix)
        for (PCUTOUTENTRY e = request->entries; e; e = e->next)
            e->fixed = 0;
    if (g_tweak.badKind)
        request->kind = g_tweak.badKind;
    return PUMP_CONTINUE;
}
int32_t CALLBACK OnTurnToDate(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    g_tweak.turned = *reinterpret_cast<TURNTODATE *>(block->lParam);
    ++g_tweak.turns;
    return PUMP_CONTINUE;
}
int32_t CALLBACK OnChosen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *e = reinterpret_cast<PCUTOUTENTRY>(block->lParam);
    g_tweak.chosen = e && e->label ? e->label : "";
    return PUMP_CONTINUE;
}

class BookCutouts : public booktest::SectionTypesTest {
  protected:
    void SetUp() override {
        SectionTypesTest::SetUp();
        g_tweak = Tweak{};
    }

    // #1 Years, #2 Months, #3 Letters, #4 Custom, #5 None, #6 Quarters.
    static std::vector<PSECTIONINST> MakeBook(HWND window) {
        g_window = window;
        std::vector<PSECTIONINST> all = booktest::AddSections(window, {
                                                                          {booktest::kTestType, "Years 2", 10},
                                                                          {booktest::kTestType, "Months 2", 20},
                                                                          {booktest::kTestType, "Letters 2", 30},
                                                                          {booktest::kTestType, "Custom 2", 40},
                                                                          {booktest::kTestType, "None 2", 50},
                                                                          {booktest::kTestType, "Quarters 2", 60},
                                                                      });
        EXPECT_EQ(all.size(), 8u);
        EXPECT_TRUE(PumpAddEventEvent(window, BE_CUTOUTQUERY, PUMP_POS_END, nullptr, AfterQuery, nullptr));
        EXPECT_TRUE(PumpAddEventEvent(window, BE_TURNTODATE, PUMP_POS_END, nullptr, OnTurnToDate, nullptr));
        EXPECT_TRUE(PumpAddEventEvent(window, BE_CUTOUTCHOSEN, PUMP_POS_END, nullptr, OnChosen, nullptr));
        return all;
    }
};

TEST_F(BookCutouts, YearTabsShareTheColumn) {
    RunSizedBook([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        std::vector<PSECTIONINST> all = MakeBook(window);
        ASSERT_EQ(all.size(), 8u);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, all[1], 0, 1));
        std::vector<Tab> tabs = Tabs(inst->pRightCutouts);
        EXPECT_EQ(Labels(tabs),
                  (std::vector<std::string>{"80", "90", "91", "92", "93", "94", "95", "96", "97", "98", "99", "00"}));
        ASSERT_EQ(tabs.size(), 12u);
        RECT header = pageviewtest::Rect(window, BOOK_OBJ_RIGHTHEADER);
        RECT footer = pageviewtest::Rect(window, BOOK_OBJ_RIGHTFOOTER);
        RECT column = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCUTOUTS);
        RECT client = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCLIENT);
        RECT page = pageviewtest::Rect(window, BOOK_OBJ_RIGHTPAGE);
        EXPECT_EQ(column.right, page.right);
        EXPECT_GT(column.right - column.left, 0);
        EXPECT_EQ(client.right, column.left - BookGetSystemMetrics(13));
        EXPECT_EQ(header.right, column.left);
        EXPECT_EQ(tabs[0].rect.top, header.bottom - 1);
        EXPECT_EQ(tabs.back().rect.bottom, footer.top);
        EXPECT_TRUE(tabs[0].fixed && tabs.back().fixed);
        for (size_t i = 1; i < tabs.size(); ++i) {
            EXPECT_EQ(tabs[i].rect.top, tabs[i - 1].rect.bottom - 1) << i; // neighbours overlap by one pixel
            EXPECT_EQ(tabs[i].rect.right, column.right - 2);
        }
        // The ten years share what the two fixed tabs leave, the first ones
        // taking the remainder.
        for (size_t i = 2; i + 1 < tabs.size(); ++i)
            EXPECT_LE(tabs[i].rect.bottom - tabs[i].rect.top, tabs[i - 1].rect.bottom - tabs[i - 1].rect.top) << i;
        EXPECT_LE(tabs[1].rect.bottom - tabs[1].rect.top - (tabs[10].rect.bottom - tabs[10].rect.top), 1);

        // A range from 1993 leaves the years before it out.
        g_tweak.section = all[1];
        g_tweak.narrow = true;
        ASSERT_TRUE(BookCutoutCreate(window, 1));
        EXPECT_EQ(Labels(Tabs(inst->pRightCutouts)),
                  (std::vector<std::string>{"93", "94", "95", "96", "97", "98", "99", "00"}));
        g_tweak.narrow = false;

        // A current date outside the decade builds the columns around it.
        ASSERT_TRUE(BookCutoutCreate(window, 1));
        DATETIME later{2005, 6, 1, 0, 0, 0, 0};
        ASSERT_TRUE(BookCutoutSetCurrent(window, all[1], CUTOUT_BY_KEY, &later, 0));
        tabs = Tabs(inst->pRightCutouts);
        EXPECT_EQ(Labels(tabs),
                  (std::vector<std::string>{"90", "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}));
        ASSERT_EQ(tabs.size(), 12u);
        EXPECT_TRUE(tabs[6].flags & CUTOUT_CURRENT);
    });
}

TEST_F(BookCutouts, ThreeTabsShareTenPixels) {
    RunSizedBook([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        std::vector<PSECTIONINST> all = MakeBook(window);
        ASSERT_EQ(all.size(), 8u);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, all[4], 0, 1));
        g_tweak.section = all[4];
        g_tweak.unfix = true;
        // Ten pixels between header and footer.
        RECT footer = pageviewtest::Rect(window, BOOK_OBJ_RIGHTFOOTER);
        RECT header = pageviewtest::Rect(window, BOOK_OBJ_RIGHTHEADER);
        header.bottom = footer.top - 10;
        ASSERT_NE(PumpChangeObjectSize(window, inst->pRightHeader, &header, nullptr), PUMP_FAILED);
        ASSERT_TRUE(BookCutoutCreate(window, 1));
        std::vector<Tab> tabs = Tabs(inst->pRightCutouts);
        EXPECT_EQ(Labels(tabs), (std::vector<std::string>{"Red", "Green", "Blue"}));
        ASSERT_EQ(tabs.size(), 3u);
        const int32_t heights[] = {5, 4, 4}; // shares of 3 plus one pixel of overlap, the remainder first
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(tabs[i].rect.bottom - tabs[i].rect.top, heights[i]) << i;
        EXPECT_EQ(tabs[2].rect.bottom, footer.top);
    });
}

TEST_F(BookCutouts, TheAprilTabSplitsTheMonthsAcrossThePages) {
    RunSizedBook([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        std::vector<PSECTIONINST> all = MakeBook(window);
        ASSERT_EQ(all.size(), 8u);
        PSECTIONINST months = all[2];
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, months, 1, 1)); // pages 0 and 1 of one section
        ASSERT_EQ(inst->pLeftSection, months);
        ASSERT_EQ(inst->nFoldState, 0);
        std::vector<Tab> left = Tabs(inst->pLeftCutouts), right = Tabs(inst->pRightCutouts);
        ASSERT_EQ(left.size(), 14u);
        ASSERT_EQ(right.size(), 14u);
        EXPECT_EQ(left[4].label, "Apr");
        for (const Tab &t : left)
            EXPECT_TRUE(t.flags & OBJ_HIDDEN) << t.label; // hidden until a current tab is marked

        DATETIME april{1997, 4, 20, 0, 0, 0, 0};
        ASSERT_TRUE(BookCutoutSetCurrent(window, months, CUTOUT_BY_KEY, &april, 0));
        left = Tabs(inst->pLeftCutouts);
        right = Tabs(inst->pRightCutouts);
        for (size_t i = 0; i < 14; ++i) {
            bool before = i < 4;
            SCOPED_TRACE(right[i].label);
            EXPECT_EQ(!(left[i].flags & OBJ_HIDDEN), before);
            EXPECT_EQ(!(right[i].flags & OBJ_HIDDEN), !before);
            EXPECT_EQ((right[i].flags & CUTOUT_CURRENT) != 0, i == 4);
        }
        // By number: the current tab moves to March.
        ASSERT_TRUE(BookCutoutSetCurrent(window, months, CUTOUT_BY_NUMBER, reinterpret_cast<const void *>(3), 0));
        right = Tabs(inst->pRightCutouts);
        EXPECT_TRUE(right[3].flags & CUTOUT_CURRENT);
        EXPECT_FALSE(right[4].flags & CUTOUT_CURRENT);
        EXPECT_FALSE(right[3].flags & OBJ_HIDDEN);
        EXPECT_FALSE(BookCutoutSetCurrent(window, months, 7, &april, 0)); // an unknown way to name the tab
        EXPECT_EQ(PlGetPendingError(), 1u);
        PlClearError();

        // A click on the March tab asks to turn to 1 March 1997.
        POBJECTTREE march = PumpGetChildObjectFromID(window, inst->pRightCutouts, BOOK_OBJ_CUTOUT0 + 3);
        ASSERT_TRUE(march);
        EXPECT_EQ(PumpPerformObjectEvent(window, PE_CLICK, 0, 0, march, nullptr), PUMP_HANDLED);
        EXPECT_EQ(g_tweak.turns, 1);
        EXPECT_EQ(g_tweak.turned.section, months);
        EXPECT_EQ(g_tweak.turned.one, 1);
        EXPECT_EQ(g_tweak.turned.date.year, 1997);
        EXPECT_EQ(g_tweak.turned.date.month, 3);
        EXPECT_EQ(g_tweak.turned.date.day, 1);
    });
}

TEST_F(BookCutouts, ClientAreaLeavesRoomForTheTabs) {
    RunSizedBook([&](HWND window) {
        std::vector<PSECTIONINST> all = MakeBook(window);
        ASSERT_EQ(all.size(), 8u);
        int32_t letters = BookCutoutCalcWidth(window, all[3]);
        ASSERT_GT(letters, 0);
        EXPECT_EQ(BookCutoutCalcWidth(window, all[5]), 0);
        struct Case {
            PSECTIONINST section;
            uint32_t side;
            int32_t width;
        };
        for (const Case &c : {Case{all[3], 0u, letters}, Case{all[3], 1u, letters}, Case{all[5], 1u, 0}}) {
            SCOPED_TRACE(c.side);
            RECT plain{}, cut{};
            ASSERT_TRUE(Book_GetClientRect(window, c.section, &plain, 0x0C | c.side));
            ASSERT_TRUE(Book_GetClientRect(window, c.section, &cut, 0x1C | c.side));
            EXPECT_EQ(cut.top, plain.top);
            EXPECT_EQ(cut.bottom, plain.bottom);
            EXPECT_EQ(cut.left, plain.left + (c.side ? 0 : c.width));
            EXPECT_EQ(cut.right, plain.right - (c.side ? c.width : 0));
        }
        // The area a right page of the letters would get is the one the
        // page has once it is open with its tabs.
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, all[3], 0, 1));
        RECT area{};
        ASSERT_TRUE(Book_GetClientRect(window, all[3], &area, 0x1D));
        RECT client = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCLIENT);
        EXPECT_EQ(area.right, client.right);
        EXPECT_EQ(area.left, client.left);
    });
}

TEST_F(BookCutouts, LettersNoneBadKindsAndAbandonedBuilds) {
    RunSizedBook([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        std::vector<PSECTIONINST> all = MakeBook(window);
        ASSERT_EQ(all.size(), 8u);

        // Letters: one sideways tab per letter; a click names the entry.
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, all[3], 0, 1));
        std::vector<Tab> letters = Tabs(inst->pRightCutouts);
        ASSERT_EQ(letters.size(), 26u);
        EXPECT_EQ(letters[10].label, "K");
        POBJECTTREE k = PumpGetChildObjectFromID(window, inst->pRightCutouts, BOOK_OBJ_CUTOUT0 + 10);
        ASSERT_TRUE(k);
        EXPECT_EQ(PumpPerformObjectEvent(window, PE_CLICK, 0, 0, k, nullptr), PUMP_HANDLED);
        EXPECT_EQ(g_tweak.chosen, "K");
        EXPECT_EQ(g_tweak.turns, 0);

        // No tabs: a zero-width column, the page's contents to its edge.
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, all[5], 0, 1));
        RECT column = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCUTOUTS);
        RECT page = pageviewtest::Rect(window, BOOK_OBJ_RIGHTPAGE);
        RECT client = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCLIENT);
        EXPECT_EQ(column.left, column.right);
        EXPECT_EQ(column.right, page.right);
        EXPECT_EQ(client.right, page.right - BookGetSystemMetrics(13));
        EXPECT_TRUE(Tabs(inst->pRightCutouts).empty());

        // A kind out of range: error 1 and no tabs.
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, all[6], 0, 1));
        EXPECT_EQ(Tabs(inst->pRightCutouts).size(), 6u); // the quarters
        g_tweak.section = all[6];
        g_tweak.badKind = 9;
        PlClearError();
        EXPECT_FALSE(BookCutoutCreate(window, 1));
        EXPECT_EQ(PlGetPendingError(), 1u);
        EXPECT_TRUE(Tabs(inst->pRightCutouts).empty());
        PlClearError();
        g_tweak.badKind = 0;

        // A build that fails after the section made its entries frees them
        // (the sanitizer's leak check) and leaves no tabs.
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, all[4], 0, 1));
        int32_t fold = inst->nFoldState;
        inst->nFoldState = 7;
        EXPECT_FALSE(BookCutoutCreate(window, 1));
        EXPECT_TRUE(Tabs(inst->pRightCutouts).empty());
        inst->nFoldState = fold;
        PlClearError();
        EXPECT_GT(BookCutoutCalcWidth(window, all[4]), 0);
        EXPECT_EQ(BookCutoutCalcWidth(window, all[5]), 0);
    });
}

} // namespace
