// Bubble help on the running book: switched by command 9002 and kept in
// "BubbleHelp", a bubble after the pointer rests a second over an object
// (the bin's text), none over a dog-ear or a listed object without its
// item; menu items' bubbles after more than a second within two pixels,
// the help context of a highlighted item, the record items' help by
// section; the start failing without the library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/shell.h"
#include "book/tests/address_util.h"
#include "platform/kernel/module.h"
#include "platform/kernel/time.h"
#include "platform/res/resource.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

using namespace booktest;

namespace bubbletest {

std::string Shown(HWND window) {
    typedef const char *(*ShownFn)(HWND);
    auto shown = reinterpret_cast<ShownFn>(GetProcAddress(GetModuleHandleA("ZVBUBR12.DLL"), "BubbleTestShownText"));
    return shown ? shown(window) : "(no library)";
}

std::string String(UINT id) {
    char text[256] = "";
    LoadStringA(::g.hResources, id, text, sizeof text);
    return text;
}

bool Checked(HWND window) {
    return (GetMenuState(GetMenu(window), BOOK_CMD_BUBBLEHELP, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

POINT ScreenCentre(HWND window, uint32_t id) {
    POBJECTTREE node = PumpGetObjectFromID(window, id);
    EXPECT_TRUE(node);
    RECT r = node ? PumpObjectAttributes(node)->rect : RECT{};
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &p);
    return p;
}

// The name the current section gives as its string 4 while the test says.
std::string g_sectionName;
int32_t CALLBACK AnswerSectionName(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<PSECTIONSTRINGREQUEST>(block->lParam);
    if (g_sectionName.empty() || !request || request->kind != 4)
        return PUMP_CONTINUE;
    std::snprintf(request->buffer, request->size, "%s", g_sectionName.c_str());
    return PUMP_HANDLED;
}
// Item 7777's help id.
int32_t CALLBACK AnswerMenuHelp(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->wParam != 7777)
        return PUMP_CONTINUE;
    block->result = 15411;
    return PUMP_HANDLED;
}

class Bubbles : public AddressBookTest {
  protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
        clock.SetAutoStep(0); // the waits are measured to the millisecond
    }
    void TearDown() override {
        g_sectionName.clear();
        AddressBookTest::TearDown();
    }
    testkit::VirtualClock clock;
    // Moves the clock to the next tick of a 100 ms timer started at start.
    void ToTick(uint32_t start) {
        uint32_t gone = (GetTickCount() - start) % 100;
        testkit::AdvanceAndPump(clock, gone ? 100 - gone : 100);
    }
    void Menu(HWND window, UINT item, UINT flags = MF_HILITE) {
        SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(item, flags), static_cast<LPARAM>(GetMenu(window).Value()));
        testkit::PumpUntilIdle();
    }
    // A point on the screen outside the book window.
    POINT Outside(HWND window) {
        POINT p{GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2};
        EXPECT_NE(WindowFromPoint(p), window);
        return p;
    }
};

TEST_F(Bubbles, OffAtStartTheCommandSwitchesOnAndARestOfASecondShowsTheBinsText) {
    Run([this](HWND window) {
        // The setting says off: the item unchecked, nothing shown however
        // long the pointer rests.
        ASSERT_TRUE(Checked(window));
        SendMessageA(window, WM_COMMAND, BOOK_CMD_BUBBLEHELP, 0);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(Checked(window));
        EXPECT_EQ(BookGetProfileInt(::g.pszSettingsKey, "BubbleHelp", 1, 1), 0);
        SetActiveWindow(window);
        POINT bin = ScreenCentre(window, BOOK_OBJ_BIN);
        testkit::MouseMove(bin.x, bin.y);
        testkit::AdvanceAndPump(clock, 3000);
        EXPECT_EQ(Shown(window), "");
        // On: checked, written; 999 ms at rest show nothing, 1000 ms the text.
        uint32_t on = GetTickCount();
        SendMessageA(window, WM_COMMAND, BOOK_CMD_BUBBLEHELP, 0);
        testkit::PumpUntilIdle();
        EXPECT_TRUE(Checked(window));
        EXPECT_EQ(BookGetProfileInt(::g.pszSettingsKey, "BubbleHelp", 0, 1), 1);
        ToTick(on);
        testkit::MouseMove(bin.x + 1, bin.y);
        testkit::PumpUntilIdle();
        testkit::AdvanceAndPump(clock, 999);
        EXPECT_EQ(Shown(window), "");
        testkit::AdvanceAndPump(clock, 1);
        EXPECT_EQ(Shown(window), String(15200));
        // A move hides it and the wait starts again.
        testkit::MouseMove(bin.x, bin.y + 1);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Shown(window), "");
        // A dog-ear shows none: its answer stops the chain without a bubble.
        POINT ear = ScreenCentre(window, BOOK_OBJ_RIGHTDOGEAR);
        testkit::MouseMove(ear.x, ear.y);
        testkit::AdvanceAndPump(clock, 2500);
        EXPECT_EQ(Shown(window), "");
        POBJECTTREE node = PumpGetObjectFromID(window, BOOK_OBJ_RIGHTDOGEAR);
        HELPREQUEST request{};
        EVENTPARMBLOCK block{};
        block.lParam = reinterpret_cast<LPARAM>(&request);
        EXPECT_EQ(Book_OnHelp(&block, node, PumpObjectAttributes(node)), PUMP_HANDLED);
        EXPECT_EQ(block.result, 0);
        // An object of the listed kind whose section lists nothing: no text.
        OBJECTDATA listed = *PumpObjectAttributes(node);
        listed.id = 3050;
        listed.owner17 = reinterpret_cast<uintptr_t>(AddressSection(window));
        request = HELPREQUEST{};
        block = EVENTPARMBLOCK{};
        block.hwnd = window;
        block.lParam = reinterpret_cast<LPARAM>(&request);
        EXPECT_EQ(Book_OnHelp(&block, node, &listed), PUMP_HANDLED);
        EXPECT_EQ(request.string, 0u);
        EXPECT_EQ(request.length, 0u);
        // Off again: the setting says 0.
        SendMessageA(window, WM_COMMAND, BOOK_CMD_BUBBLEHELP, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(BookGetProfileInt(::g.pszSettingsKey, "BubbleHelp", 1, 1), 0);
    });
    // Started again with the setting 0: off from the start.
    Run([this](HWND window) {
        EXPECT_FALSE(Checked(window));
        SetActiveWindow(window);
        POINT bin = ScreenCentre(window, BOOK_OBJ_BIN);
        testkit::MouseMove(bin.x, bin.y);
        testkit::AdvanceAndPump(clock, 3000);
        EXPECT_EQ(Shown(window), "");
    });
}

TEST_F(Bubbles, AMenuItemsBubbleComesAfterMoreThanASecondWithinTwoPixels) {
    Run([this](HWND window) {
        ASSERT_TRUE(Checked(window));
        POINT out = Outside(window);
        testkit::MouseMove(out.x, out.y);
        testkit::PumpUntilIdle();
        const struct {
            int moved;  // pixels the pointer moves half-way through
            bool shown; // at 1100 ms
        } cases[] = {{0, true}, {2, true}, {3, false}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.moved);
            Menu(window, 0, 0xFFFF); // a closed menu starts a fresh wait
            Menu(window, 1001);
            testkit::AdvanceAndPump(clock, 500);
            testkit::MouseMove(out.x - c.moved, out.y);
            testkit::AdvanceAndPump(clock, 500);
            EXPECT_EQ(Shown(window), ""); // exactly 1000 ms: not yet
            testkit::AdvanceAndPump(clock, 100);
            EXPECT_EQ(Shown(window), c.shown ? String(15330) : "");
            if (!c.shown) {
                testkit::AdvanceAndPump(clock, 600);
                EXPECT_EQ(Shown(window), String(15330));
            }
            testkit::MouseMove(out.x, out.y);
            testkit::PumpUntilIdle();
        }
        // The next selection only hides it; no bubble until the menu closes.
        Menu(window, 1002);
        EXPECT_EQ(Shown(window), "");
        testkit::AdvanceAndPump(clock, 2000);
        EXPECT_EQ(Shown(window), "");
        Menu(window, 0, 0xFFFF);
        // The record items' help follows the section's name: "Page" (string
        // 72) keeps the alarm's 15411, "Entry" (70) makes it 15475.
        ASSERT_TRUE(
            PumpAddEventEvent(window, BE_GETSECTIONSTRING, PUMP_POS_FRONT, nullptr, AnswerSectionName, nullptr));
        ASSERT_TRUE(PumpAddEventEvent(window, BE_MENUHELP, PUMP_POS_FRONT, nullptr, AnswerMenuHelp, nullptr));
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, AddressSection(window), 0, 1));
        for (auto [name, string] : {std::pair<const char *, UINT>{"Page", 15411}, {"Entry", 15475}}) {
            SCOPED_TRACE(name);
            g_sectionName = name;
            Menu(window, 0, 0xFFFF);
            Menu(window, 7777);
            testkit::AdvanceAndPump(clock, 1200);
            EXPECT_EQ(Shown(window), String(string));
        }
    });
}

TEST_F(Bubbles, AHighlightedItemAnswersTheHelpContextOfItsMenu) {
    Run([](HWND window) {
        PSECTIONINST s = TwoEntriesShown(window);
        ASSERT_TRUE(s);
        auto context = [window](UINT item, int32_t *r) {
            STATICEVENTDATA data{};
            data.word4 = item;
            BookHelpRequest request{};
            EVENTPARMBLOCK block{};
            block.hwnd = window;
            block.lParam = reinterpret_cast<LPARAM>(&request);
            *r = Book_OnMenuSelectHelp(&block, &data);
            EXPECT_EQ(request.number, 31u);
            return block.result;
        };
        int32_t r = 0;
        EXPECT_EQ(context(2500, &r), 110);
        EXPECT_EQ(r, PUMP_CONTINUE);
        EXPECT_EQ(context(9500, &r), 230);
        EXPECT_EQ(context(1000, &r), 0);
        // The record items: by the focused entry's section; none focused: 0.
        Book_FocusObject(window, nullptr);
        EXPECT_EQ(context(8000, &r), 0);
        EXPECT_EQ(r, PUMP_FAILED);
        PlClearError();
        std::vector<POBJECTTREE> entries = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_FALSE(entries.empty());
        Book_FocusObject(window, entries[0]);
        ASSERT_TRUE(PumpGetFocusObject(window) && PumpGetFocusObject(window)->record);
        EXPECT_EQ(context(8000, &r), 200);
        // Through the registered message while an item is highlighted.
        SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(2003, MF_HILITE), static_cast<LPARAM>(GetMenu(window).Value()));
        BookHelpRequest request{};
        EXPECT_EQ(SendMessageA(window, ::g.helpMessage, 0, reinterpret_cast<LPARAM>(&request)), 110);
        EXPECT_EQ(request.number, 31u);
        SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    });
}

// (The program directory of this test lacks the library.)
TEST(BookBubbleLibrary, WithoutItTheStartFailsNamingIt) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    std::string reports;
    for (int i = 0; i < 4; ++i)
        testkit::Respond("read the report", [&reports] {
            reports += testkit::WindowTree();
            testkit::KeyPress(VK_RETURN);
        });
    char line[] = "";
    WinMain(HINSTANCE(), HINSTANCE(), line, SW_SHOWNORMAL);
    testkit::ClearResponses();
    PlClearError();
    EXPECT_FALSE(BookWindow());
    EXPECT_NE(reports.find("ZVBUBR12.DLL"), std::string::npos) << reports;
}

} // namespace bubbletest
