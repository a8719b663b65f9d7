// Item links over a chart's own sheet: a group link spread over its member
// items one column or row each (never more than the group has members),
// the link choice asked before an orientation change, and the data side's
// dialog runner.
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chart/data/error_queue.h"
#include "chart/data/item_links.h"
#include "chart/tests/engine_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/window.h"

namespace item_links_test {

class ItemLinks : public charttest::EngineParts {
  protected:
    ItemLinks() { files.sheet_reader = true; }
    void SetUp() override {
        EngineParts::SetUp();
        chart = charttest::MakeOwnDataChart();
        ASSERT_NE(chart, nullptr);
        links = chChartLinks(chart, true);
        ASSERT_NE(links, nullptr);
        path = testkit::TempDir() + "/grid.txt";
        std::ofstream(path, std::ios::binary) << "1 2 3 4 5\r\n6 7 8 9 10\r\n";
    }
    void TearDown() override {
        charttest::FreeOwnDataChart(chart);
        EngineParts::TearDown();
    }
    ChtItemLink Link(uint16_t item) {
        ChtItemLink link{};
        link_init(&link, chart, links, item);
        return link;
    }
    // The member items that have a link, and their ranges.
    std::vector<std::vector<int>> Members(uint16_t first, uint16_t count) {
        std::vector<std::vector<int>> found;
        for (uint16_t item = first; item < first + count; ++item) {
            ChtItemLink link = Link(item);
            CellRange r{};
            if (link_get_range(&link, &r))
                found.push_back({item, r.first_column, r.last_column, r.first_row, r.last_row});
        }
        return found;
    }

    ChtInstance *chart = nullptr;
    ChtLinkList *links = nullptr;
    std::string path;
};

TEST_F(ItemLinks, AGroupLinkGivesEachMemberOneColumnOrRow) {
    ChtItemLink names = Link(224);
    ASSERT_EQ(link_set_text(&names, (path + "!A1..E1").c_str()), 1);
    EXPECT_EQ(link_exists(&names), 1);
    EXPECT_EQ(link_is_active(&names), 1);
    EXPECT_EQ(link_refresh_group(&names), 0);
    EXPECT_EQ(Members(121, 30),
              (std::vector<std::vector<int>>{
                  {121, 0, 0, 0, 0}, {122, 1, 1, 0, 0}, {123, 2, 2, 0, 0}, {124, 3, 3, 0, 0}, {125, 4, 4, 0, 0}}));
    char text[300] = "";
    ChtItemLink third = Link(123);
    EXPECT_EQ(link_get_text(&third, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), path + "!C1..C1");
    // No member had a link before: they take the default state, automatic
    // but not active.
    EXPECT_EQ(link_is_active(&third), 0);

    // One column over two rows: a row each; the members left over lose
    // their links.
    ASSERT_EQ(link_set_text(&names, (path + "!B1..B2").c_str()), 1);
    EXPECT_EQ(link_refresh_group(&names), 0);
    EXPECT_EQ(Members(121, 30), (std::vector<std::vector<int>>{{121, 1, 1, 0, 0}, {122, 1, 1, 1, 1}}));

    // Not a group: nothing spread.
    ChtItemLink single = Link(5);
    ASSERT_EQ(link_set_text(&single, (path + "!A2..E2").c_str()), 1);
    EXPECT_EQ(link_refresh_group(&single), 1);
    // A group without a link of its own leaves its members' links alone.
    ChtItemLink data = Link(226);
    EXPECT_EQ(link_refresh_group(&data), 0);
    EXPECT_EQ(link_exists(&single), 1);
}

TEST_F(ItemLinks, AGroupWiderThanItsMembersLinksThirtyAtMost) {
    const std::string wide = testkit::TempDir() + "/wide.txt";
    {
        std::ofstream out(wide, std::ios::binary);
        for (int i = 0; i < 35; ++i)
            out << i << ' ';
        out << "\r\n";
    }
    chSheetSetFlag(chart->data_sheet, CHT_SQ_BIT0, 1); // series run down the columns
    ChtItemLink data = Link(226);
    ASSERT_EQ(link_set_text(&data, (wide + "!A1..AI1").c_str()), 1);
    EXPECT_EQ(link_refresh_group(&data), 0);
    const std::vector<std::vector<int>> members = Members(1, 60);
    ASSERT_EQ(members.size(), 30u);
    EXPECT_EQ(members.back(), (std::vector<int>{30, 29, 29, 0, 0}));
}

TEST_F(ItemLinks, ADataLinkOnAnEmptySheetTurnsTheOrientationItsWay) {
    chSheetSetFlag(chart->data_sheet, CHT_SQ_BIT0, 1);
    ChtItemLink first = Link(1);
    ASSERT_EQ(link_set_text(&first, (path + "!A1..E1").c_str()), 1);
    EXPECT_EQ(chSheetQuery(chart->data_sheet, CHT_SQ_BIT0), 0);
    // A second link across on a sheet already running that way: no change.
    ChtItemLink second = Link(2);
    ASSERT_EQ(link_set_text(&second, (path + "!A2..E2").c_str()), 1);
    EXPECT_EQ(chSheetQuery(chart->data_sheet, CHT_SQ_BIT0), 0);
    EXPECT_EQ(link_clear(&second), 1);
    EXPECT_EQ(link_exists(&second), 0);
}

TEST_F(ItemLinks, AnOrientationChangeOverActiveLinksAsksOnce) {
    // Without an active link nothing is asked.
    EXPECT_EQ(dw_orientation_links(chart, links, 0), 1);
    ChtItemLink one = Link(1), name = Link(121);
    ASSERT_EQ(link_set_text(&one, (path + "!A1..E1").c_str()), 1);
    ASSERT_EQ(link_set_text(&name, (path + "!A2..A2").c_str()), 1);

    struct Case {
        int button; // the radio button chosen, 0 for Cancel, -1 for OK alone
        int32_t allowed;
        int32_t active_after;
    };
    const Case cases[] = {
        {CHT_LINK_CHOICE_KEEP, 0, 1},
        {-1, 0, 1}, // the first button is chosen at the start
        {0, 0, 1},
        {CHT_LINK_CHOICE_CHANGE, 1, 1},
        {CHT_LINK_CHOICE_INACTIVE, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        RECT shown{};
        testkit::Respond("the link choice", [&] {
            GetWindowRect(testkit::ActiveDialog(), &shown);
            if (c.button) {
                if (c.button > 0)
                    testkit::PressButton(c.button);
                testkit::PressButton(IDOK);
            } else {
                testkit::PressButton(IDCANCEL);
            }
        });
        EXPECT_EQ(dw_orientation_links(chart, links, 0), c.allowed);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(link_is_active(&one), c.active_after);
        EXPECT_EQ(link_is_active(&name), c.active_after);
        EXPECT_EQ(link_exists(&one), 1); // kept, whatever the answer
        // Centred on the screen.
        const int centre_x = (shown.left + shown.right) / 2, centre_y = (shown.top + shown.bottom) / 2;
        EXPECT_NEAR(centre_x, GetSystemMetrics(SM_CXSCREEN) / 2, 2);
        EXPECT_NEAR(centre_y, GetSystemMetrics(SM_CYSCREEN) / 2, 2);
    }
    // All links off: nothing more is asked.
    EXPECT_EQ(dw_orientation_links(chart, links, 0), 1);
    EXPECT_EQ(link_first_active_after(links, 0), 0);
    EXPECT_EQ(link_set_active(&name, 1), 1);
    EXPECT_EQ(link_first_active_after(links, 0), 121);
    EXPECT_EQ(link_first_active_after(links, 121), 0);
}

TEST_F(ItemLinks, AfterTheOrientationChangesNamesAndLabelsSwapTheirGroups) {
    ChtItemLink names = Link(224), labels = Link(225);
    ASSERT_EQ(link_set_text(&names, (path + "!A1..E1").c_str()), 1);
    ASSERT_EQ(link_set_text(&labels, (path + "!A2..A2").c_str()), 1);
    EXPECT_EQ(dw_relink(chart, links), 1);
    char text[300] = "";
    EXPECT_EQ(link_get_text(&names, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), path + "!A2..A2");
    EXPECT_EQ(link_get_text(&labels, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), path + "!A1..E1");
    EXPECT_EQ(Members(121, 30), (std::vector<std::vector<int>>{{121, 0, 0, 1, 1}}));
    EXPECT_EQ(Members(233, 1), (std::vector<std::vector<int>>{{233, 0, 0, 0, 0}}));
}

} // namespace item_links_test

namespace item_links_test {

// The runner keeps an open dialog in a slot with its user value; a dialog
// without a procedure of its own answers 1 for OK and 0 for Cancel.
// On the own sheet a range text replaces the item's link with an automatic
// one that waits to be made active; an empty text removes it.
TEST_F(ItemLinks, AHostRangeTextOnTheOwnSheetReplacesTheLink) {
    ChtItemLink seven = Link(7);
    const std::string text = path + "!B1..B2";
    std::vector<uint16_t> wide(text.begin(), text.end() + 1);
    ASSERT_EQ(link_set_host_range(&seven, wide.data()), 1);
    ChtLink *entry = chLinkFind(links, 7);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(LMQueryStatus(entry) & (CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC), CHT_LINK_AUTOMATIC);
    char back[512] = "";
    EXPECT_EQ(link_get_text(&seven, back, sizeof back), 0);
    EXPECT_EQ(back, text);
    const uint16_t none[] = {0};
    EXPECT_EQ(link_set_host_range(&seven, none), 1);
    EXPECT_EQ(chLinkFind(links, 7), nullptr);
}

// The display name of an item comes from the language library whether or
// not the item has a link; the other kinds need one.
TEST_F(ItemLinks, AnItemsDisplayNameNeedsNoLink) {
    const struct {
        uint16_t item;
        const char *name;
    } cases[] = {{1, "Series Data"},         {30, "Series Data"},
                 {45, "Series Text Labels"}, {121, "Series Names"},
                 {212, "Title Line 2"},      {216, "Note Line 3"},
                 {226, "All Series"},        {233, "X Axis Labels"},
                 {236, "Y Axis Subtitle"},   {239, "Secondary Y Axis Title"},
                 {255, "Whole Data Range"}};
    for (const auto &c : cases) {
        ChtItemLink link = Link(c.item);
        uint16_t wide[64];
        uint32_t size = sizeof wide;
        ASSERT_EQ(link_info(&link, wide, 1, &size), 1) << c.item;
        EXPECT_EQ(std::string(wide, wide + std::strlen(c.name) + 1),
                  std::string(c.name, c.name + std::strlen(c.name) + 1))
            << c.item;
    }
    // Too small a buffer: the bytes needed, and nothing written past it.
    ChtItemLink names = Link(121);
    uint16_t wide[4] = {0x7777, 0x7777, 0x7777, 0x7777};
    uint32_t size = 4;
    EXPECT_EQ(link_info(&names, wide, 1, &size), 0);
    EXPECT_EQ(size, 2 * (std::strlen("Series Names") + 1));
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(wide[2], 0x7777);
    // An item with no name; the link's own texts without a link.
    ChtItemLink unnamed = Link(100);
    size = sizeof wide;
    EXPECT_EQ(link_info(&unnamed, wide, 1, &size), 0);
    EXPECT_EQ(link_info(&names, wide, 4, &size), 0);
    EXPECT_EQ(wide[0], 0);
}

TEST_F(ItemLinks, TheDialogRunnerKeepsItsDialogsInSlots) {
    HWND seen{};
    intptr_t value = 0;
    testkit::Respond("the plain dialog", [&] {
        seen = testkit::ActiveDialog();
        value = dlg_user_value(seen);
        EXPECT_EQ(dlg_window(0), seen);
        EXPECT_FALSE(dlg_window(1));
        EXPECT_FALSE(dlg_window(CHT_DATA_DIALOG_SLOTS));
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(dlg_run_owned(CHT_DIALOG_LINK_CHOICE, nullptr, 1234, 0), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(bool(seen));
    EXPECT_EQ(value, 1234);
    EXPECT_FALSE(dlg_window(0)); // freed when the dialog went
    EXPECT_EQ(dlg_user_value(seen), 0);
    testkit::Respond("the plain dialog cancelled", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(dlg_run(CHT_DIALOG_LINK_CHOICE, nullptr, 0), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

// An error still queued is shown before a dialog opens, over the chart's
// host window whatever the dialog's owner.
TEST_F(ItemLinks, AQueuedErrorShowsOverTheHostWindowFirst) {
    const HWND host =
        CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPED, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    const HWND other =
        CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPED, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(host && other);
    chart->host_window = uint32_t(uintptr_t(host.Value()));
    ChtChartScope scope(chart);
    chErrorQueue(CHT_ERRKIND_HAND, 1113);
    std::vector<std::string> order;
    HWND box_owner{};
    testkit::Respond("the queued error", [&] {
        order.push_back("error");
        box_owner = GetWindow(testkit::ActiveDialog(), GW_OWNER);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the dialog", [&] {
        order.push_back("dialog");
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(dlg_run_owned(CHT_DIALOG_LINK_CHOICE, nullptr, 0, uint32_t(uintptr_t(other.Value()))), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(order, (std::vector<std::string>{"error", "dialog"}));
    EXPECT_EQ(box_owner, host);
    DestroyWindow(other);
    DestroyWindow(host);
}

// Ten dialogs of the data side open at once, each nested in the one before,
// each in a slot of its own; an eleventh is refused at once, answered as a
// cancel, and opens no window. Each closes with OK and answers 1.
TEST_F(ItemLinks, AnEleventhDialogIsAnsweredAsACancel) {
    std::vector<HWND> opened;
    std::vector<intptr_t> answers;
    intptr_t eleventh = -1;
    std::function<void()> nest = [&] {
        const HWND mine = testkit::ActiveDialog();
        opened.push_back(mine);
        const intptr_t depth = intptr_t(opened.size());
        if (opened.size() < size_t(CHT_DATA_DIALOG_SLOTS)) {
            testkit::Respond("a nested dialog", nest);
            answers.push_back(dlg_run_owned(CHT_DIALOG_LINK_CHOICE, nullptr, depth + 1, 0));
        } else {
            for (int32_t slot = 0; slot < CHT_DATA_DIALOG_SLOTS; ++slot)
                EXPECT_TRUE(bool(dlg_window(slot))) << slot;
            eleventh = dlg_run_owned(CHT_DIALOG_LINK_CHOICE, nullptr, 11, 0);
            EXPECT_EQ(testkit::ActiveDialog(), mine) << "the eleventh opened no window";
        }
        EXPECT_EQ(dlg_user_value(mine), depth);
        SendMessageA(mine, WM_COMMAND, IDOK, 0);
    };
    testkit::Respond("the first dialog", nest);
    answers.push_back(dlg_run_owned(CHT_DIALOG_LINK_CHOICE, nullptr, 1, 0));
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(eleventh, 0);
    ASSERT_EQ(opened.size(), size_t(CHT_DATA_DIALOG_SLOTS));
    EXPECT_EQ(std::set<HWND>(opened.begin(), opened.end()).size(), opened.size());
    EXPECT_EQ(answers, std::vector<intptr_t>(CHT_DATA_DIALOG_SLOTS, 1));
    for (int32_t slot = 0; slot < CHT_DATA_DIALOG_SLOTS; ++slot)
        EXPECT_FALSE(dlg_window(slot)) << slot;
}

} // namespace item_links_test
