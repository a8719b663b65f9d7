// The today object's right-mouse menu on a book of the test section type:
// sections whose type says they are dated ("Dated..." here) are offered for
// going to today, the first calendar and the current section as items of
// their own, at most nine in the sections submenu and then the
// turn-to-sections dialog, whose choice turns to today in that section.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/menus.h"
#include "alm32b/pageview.h"
#include "alm32b/turn.h"
#include "book/tests/book_sections.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

using namespace booktest;

namespace {

std::string SectionName(PSECTIONINST s) {
    const char *value =
        s && s->record ? static_cast<const char *>(RsGetField(s->record, BOOK_SECTION_FIELD_NAME)) : nullptr;
    return value ? value : "";
}

// The test type's sections named "Dated..." or "Hidden..." are dated.
int32_t CALLBACK AnswerDated(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    std::string name = SectionName(reinterpret_cast<PSECTIONINST>(block->lParam));
    if (name.rfind("Dated", 0) == 0 || name.rfind("Hidden", 0) == 0)
        block->result = 3;
    return PUMP_CONTINUE;
}

// "Dated5 2" stands for the book's first calendar.
PSECTIONINST g_calendar = nullptr;
int32_t CALLBACK AnswerCalendar(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->lParam != 256 || !g_calendar)
        return PUMP_CONTINUE;
    block->result = 1;
    block->lParam = reinterpret_cast<LPARAM>(g_calendar);
    return PUMP_HANDLED;
}

// The go-to requests the section types were given.
struct Turn {
    std::string section;
    uint32_t kind;
    bool midnight;
};
std::vector<Turn> g_turns;
int32_t CALLBACK RecordTurn(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    const auto *request = reinterpret_cast<const GOTOREQUEST *>(block->lParam);
    DATETIME date{};
    std::memcpy(&date, request->date, sizeof date);
    g_turns.push_back({SectionName(reinterpret_cast<PSECTIONINST>(request->section)), request->kind,
                       date.year > 0 && date.hour == 0 && date.minute == 0 && date.second == 0});
    block->result = 1;
    return PUMP_HANDLED;
}

struct Item {
    UINT id;
    std::string text;
    bool greyed;
    HMENU submenu;
};
std::vector<Item> Items(HMENU menu) {
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        HMENU sub = GetSubMenu(menu, i);
        UINT id = sub || (state & MF_SEPARATOR) ? 0 : GetMenuItemID(menu, i);
        items.push_back({id, text, (state & MF_GRAYED) != 0, sub});
    }
    return items;
}

class TodayMenu : public SectionTypesTest {
  protected:
    // Front cover; D0 with "Plain 2"; D1 with "Dated1 2" and "Hidden 2" (a
    // member of D1's group: never listed); D2 to D10 with "Dated2 2" to
    // "Dated10 2"; back cover. Every divider lists dated sections.
    void MakeBook(HWND window) {
        std::vector<std::string> names;
        std::vector<SectionRow> rows;
        names.reserve(32);
        auto add = [&](uint32_t type, const std::string &name, int32_t sequence, uint32_t flags) {
            names.push_back(name);
            rows.push_back({type, names.back().c_str(), sequence, flags});
        };
        add(DBID_DIVIDER, "D0", 20, 2);
        add(kTestType, "Plain 2", 21, 0);
        for (int i = 1; i <= 10; ++i) {
            add(DBID_DIVIDER, "D" + std::to_string(i), 20 + 10 * i, 2);
            add(kTestType, "Dated" + std::to_string(i) + " 2", 21 + 10 * i, 0);
            if (i == 1)
                add(kTestType, "Hidden 2", 22 + 10 * i, 4);
        }
        AddSections(window, rows);
        // The book is left unsaved at the end (LeaveUnsaved), not at the
        // first dialog.
        testkit::ClearResponses();
        ASSERT_TRUE(PumpAddEventEvent(window, BE_ISSECTIONDATED, PUMP_POS_FRONT, nullptr, AnswerDated, nullptr));
        ASSERT_TRUE(PumpAddEventEvent(window, BE_FINDSECTIONOFTYPE, PUMP_POS_FRONT, nullptr, AnswerCalendar, nullptr));
        ASSERT_TRUE(PumpAddEventEvent(window, BE_TURNTOSECTIONPLACE, PUMP_POS_FRONT, nullptr, RecordTurn, nullptr));
        g_calendar = nullptr;
        g_turns.clear();
    }
    PSECTIONINST Find(HWND window, const std::string &name) {
        for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
            if (SectionName(s) == name)
                return s;
        return nullptr;
    }
    // Builds the today menu into menu as a right press would.
    void Build(HWND window, HMENU menu) {
        POBJECTTREE today = PumpGetObjectFromID(window, BOOK_OBJ_TODAY);
        ASSERT_TRUE(today);
        RIGHTMOUSEMENU d{menu, BOOK_RIGHTMOUSE_FIRSTID, BE_ENDRIGHTMOUSEMENU};
        EVENTPARMBLOCK block{};
        ASSERT_EQ(
            PumpPerformObjectEvent(window, BE_CONSTRUCTRIGHTMOUSEMENU, 0, reinterpret_cast<LPARAM>(&d), today, &block),
            PUMP_HANDLED);
        EXPECT_EQ(block.result, reinterpret_cast<LRESULT>(today));
    }
    static void LeaveUnsaved() {
        testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    }
    void Choose(HWND window, UINT id) {
        EVENTPARMBLOCK block{};
        EXPECT_NE(PumpRaiseObjectEvent(window, WM_COMMAND, id, 0, nullptr, &block), PUMP_FAILED);
    }
};

TEST_F(TodayMenu, OffersTheDatedSectionsAndTurnsToTodayInTheChosenOne) {
    RunSizedBook([&](HWND window) {
        MakeBook(window);
        struct Case {
            const char *current;            // the left page's section
            const char *calendar;           // the book's first calendar, if any
            std::vector<std::string> items; // the menu's own items before the submenu
        };
        const Case cases[] = {
            {"Plain 2", nullptr, {}},
            {"Dated2 2", nullptr, {"Today in D2"}},
            {"Dated2 2", "Dated5 2", {"Today in D5", "Today in D2"}},
            {"Dated5 2", "Dated5 2", {"Today in D5"}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.current);
            g_calendar = c.calendar ? Find(window, c.calendar) : nullptr;
            ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, Find(window, c.current), 0, 1));
            testkit::PumpUntilIdle();
            HMENU menu = CreatePopupMenu();
            Build(window, menu);
            std::vector<Item> items = Items(menu);
            ASSERT_EQ(items.size(), c.items.size() + 3);
            for (size_t i = 0; i < c.items.size(); ++i) {
                EXPECT_EQ(items[i].text, c.items[i]);
                EXPECT_EQ(items[i].id, BOOK_RIGHTMOUSE_FIRSTID + i);
            }
            // The submenu: nine dated sections (the group member left
            // out), then More Sections; a separator and Go to Today.
            const Item &sub = items[c.items.size()];
            ASSERT_TRUE(sub.submenu);
            EXPECT_EQ(sub.text, "Today in &Section");
            std::vector<Item> listed = Items(sub.submenu);
            ASSERT_EQ(listed.size(), 10u);
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(listed[static_cast<size_t>(i)].text, "D" + std::to_string(i + 1));
            EXPECT_EQ(listed[9].text, "&More Sections...");
            EXPECT_EQ(items[c.items.size() + 1].id, 0u);
            EXPECT_EQ(items.back().id, 2015u);

            // The first own item turns its section to today.
            if (!c.items.empty()) {
                g_turns.clear();
                Choose(window, BOOK_RIGHTMOUSE_FIRSTID);
                ASSERT_EQ(g_turns.size(), 1u);
                EXPECT_EQ(g_turns[0].section, c.calendar ? c.calendar : c.current);
                EXPECT_EQ(g_turns[0].kind, BOOK_GOTO_DATE);
                EXPECT_TRUE(g_turns[0].midnight);
            }
            PumpRaiseObjectEvent(window, BE_ENDRIGHTMOUSEMENU, 0, 0, nullptr, nullptr);
            DestroyMenu(menu);
        }

        // More Sections: the dialog lists the dividers of dated sections
        // (not D0, whose section is not dated); the chosen one turns to
        // today.
        HMENU menu = CreatePopupMenu();
        Build(window, menu);
        UINT more = GetMenuItemID(GetSubMenu(menu, 1), 9);
        std::vector<std::string> shown;
        testkit::Respond("choose D10", [&] {
            HWND list = GetDlgItem(GetActiveWindow(), 102);
            LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                char text[64] = "";
                SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                shown.push_back(text);
            }
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(n - 1), 0);
            testkit::PressButton(IDOK);
        });
        g_turns.clear();
        Choose(window, more);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        ASSERT_EQ(shown.size(), 10u);
        EXPECT_EQ(shown.front(), "D1");
        EXPECT_EQ(shown.back(), "D10");
        ASSERT_EQ(g_turns.size(), 1u);
        EXPECT_EQ(g_turns[0].section, "Dated10 2");
        EXPECT_TRUE(g_turns[0].midnight);
        PumpRaiseObjectEvent(window, BE_ENDRIGHTMOUSEMENU, 0, 0, nullptr, nullptr);
        DestroyMenu(menu);
        LeaveUnsaved();
    });
}

// Cancel and the system menu's Close end the dialog without a turn; a
// section that is not dated turns to its first page. The same with the
// section-types library loaded first: a new book then starts with its
// Address, Notes, Calendar, Anniversaries and To Do sections, listed
// before D0.
TEST_F(TodayMenu, TheDialogCancelsAndTurnsToASectionThatIsNotDated) {
    for (bool address : {false, true}) {
        SCOPED_TRACE(address ? "with the address type" : "without the address type");
        if (address) {
            ASSERT_TRUE(testkit::CopyFromBuild("alm32s.so"));
        }
        std::vector<std::string> listed;
        std::string shown;
        RunSizedBook([&](HWND window) {
            MakeBook(window);
            SECTIONLISTREQUEST every{};
            every.control = window;
            every.selectCurrent = 1;
            testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
            testkit::Respond("close", [] { SendMessageA(GetActiveWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); });
            EXPECT_TRUE(Book_ShowTurnToSectionsDialog(window, &every));
            EXPECT_TRUE(Book_ShowTurnToSectionsDialog(window, &every));
            EXPECT_TRUE(g_turns.empty());
            // Without the dated mask every divider is listed: D0 turns to
            // its section's first page.
            testkit::Respond("choose D0", [&] {
                HWND list = GetDlgItem(GetActiveWindow(), 102);
                for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
                    char text[64] = "";
                    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                    listed.push_back(text);
                }
                LRESULT d0 =
                    SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("D0"));
                ASSERT_NE(d0, LB_ERR);
                SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(d0), 0);
                testkit::PressButton(IDOK);
            });
            EXPECT_TRUE(Book_ShowTurnToSectionsDialog(window, &every));
            testkit::PumpUntilIdle();
            EXPECT_TRUE(g_turns.empty());
            EXPECT_EQ(testkit::PendingResponses(), 0u);
            shown = SectionName(BookGetInstance(window)->pRightSection);
            LeaveUnsaved();
        });
        if (address)
            LetSectionTypesLibraryGo();
        ASSERT_EQ(listed.size(), address ? 16u : 11u);
        EXPECT_EQ(listed.front(), address ? "Address" : "D0");
        EXPECT_EQ(listed.back(), "D10");
        EXPECT_EQ(shown, "Plain 2");
    }
}

} // namespace
