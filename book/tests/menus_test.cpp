// The tool modes, the right-mouse menus, the menus that follow the open
// sections and the system menu's run-application dialog, on the running book
// with an address section of two entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/customize.h"
#include "alm32b/foundation.h"
#include "alm32b/general.h"
#include "alm32b/menus.h"
#include "alm32b/pageview.h"
#include "alm32b/tools.h"
#include "book/tests/address_util.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

using namespace booktest;

namespace {

// One item of a menu as the test reads it: its id (0 for a separator), its
// text and whether it is greyed or checked.
struct Item {
    UINT id;
    std::string text;
    bool greyed, checked;
};

std::vector<Item> Items(HMENU menu) {
    std::vector<Item> items;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        char text[256] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        UINT id = (state & MF_SEPARATOR) ? 0 : GetMenuItemID(menu, i);
        items.push_back({id, text, (state & MF_GRAYED) != 0, (state & MF_CHECKED) != 0});
    }
    return items;
}

std::vector<UINT> Ids(const std::vector<Item> &items) {
    std::vector<UINT> ids;
    for (const Item &i : items)
        ids.push_back(i.id);
    return ids;
}

const Item *Find(const std::vector<Item> &items, UINT id) {
    for (const Item &i : items)
        if (i.id == id)
            return &i;
    return nullptr;
}

// The pop-up menu the book tracks, read when it opens.
std::vector<Item> g_opened;
int g_openings = 0;
int32_t CALLBACK RecordPopup(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    g_opened = Items(HMENU::FromValue(static_cast<uint32_t>(block->wParam)));
    ++g_openings;
    return PUMP_CONTINUE;
}

class Menus : public AddressBookTest {
  protected:
    testkit::VirtualClock clock;

    void Prepare(HWND window) {
        section = TwoEntriesShown(window);
        ASSERT_TRUE(section);
        g_opened.clear();
        g_openings = 0;
        ASSERT_TRUE(PumpAddEventEvent(window, WM_INITMENUPOPUP, PUMP_POS_FRONT, nullptr, RecordPopup, nullptr));
    }
    POINT Centre(HWND window, POBJECTTREE node) {
        (void)window;
        RECT r = PumpObjectAttributes(node)->rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    POBJECTTREE Entry(HWND window, size_t n) {
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        return n < shown.size() ? shown[n] : nullptr;
    }
    void Click(HWND window, POINT at, KstMouseButton button = KstMouseButton::Left) {
        clock.Advance(2000);
        testkit::Click(window, at.x, at.y, button);
        testkit::PumpUntilIdle();
    }
    // A right click at the point; the menu that opens is read and dismissed.
    std::vector<Item> RightMenu(HWND window, POINT at) {
        g_opened.clear();
        testkit::Respond("read the menu", [] { testkit::KeyPress(VK_ESCAPE); });
        Click(window, at, KstMouseButton::Right);
        testkit::ClearResponses();
        return g_opened;
    }
    bool ToolSet(HWND window, uint32_t id) {
        POBJECTTREE group = PumpGetObjectFromID(window, BOOK_OBJ_TOOLS);
        POBJECTTREE button = group ? PumpGetChildObjectFromID(window, group, id) : nullptr;
        return button && (PumpObjectAttributes(button)->flags & FMF_CHECKED);
    }
    void ClickTool(HWND window, uint32_t id) {
        POBJECTTREE group = PumpGetObjectFromID(window, BOOK_OBJ_TOOLS);
        POBJECTTREE button = group ? PumpGetChildObjectFromID(window, group, id) : nullptr;
        ASSERT_TRUE(button);
        Click(window, Centre(window, button));
    }
    PSECTIONINST section = nullptr;
};

TEST_F(Menus, ToolModesEndOnTheCancelsThatEndModes) {
    Run([this](HWND window) {
        Prepare(window);
        ClickTool(window, BOOK_OBJ_MAGNETTOOL);
        EXPECT_TRUE(ToolSet(window, BOOK_OBJ_MAGNETTOOL));
        EXPECT_FALSE(ToolSet(window, BOOK_OBJ_POINTERTOOL));
        // A cancel without bit 0x2 leaves the mode; 0xffff (before a save
        // check) and 2 (Escape) end it.
        PumpRaiseObjectEvent(window, BE_CANCELMODE, 0, 0, nullptr, nullptr);
        testkit::PumpUntilIdle();
        EXPECT_TRUE(ToolSet(window, BOOK_OBJ_MAGNETTOOL));
        PumpRaiseObjectEvent(window, BE_CANCELMODE, 0xffff, 0, nullptr, nullptr);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(ToolSet(window, BOOK_OBJ_MAGNETTOOL));
        EXPECT_TRUE(ToolSet(window, BOOK_OBJ_POINTERTOOL));

        // The anchor holds the entry of its first click until the mode ends.
        ClickTool(window, BOOK_OBJ_ANCHORTOOL);
        EXPECT_TRUE(ToolSet(window, BOOK_OBJ_ANCHORTOOL));
        POBJECTTREE entry = Entry(window, 0);
        ASSERT_TRUE(entry);
        Click(window, Centre(window, entry));
        EXPECT_EQ(Book_GetStartLinkRecord(), reinterpret_cast<MEMREC *>(PumpObjectAttributes(entry)->record));
        testkit::KeyPress(VK_ESCAPE);
        PumpRaiseObjectEvent(window, BE_CANCELMODE, 2, 0, nullptr, nullptr);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Book_GetStartLinkRecord(), nullptr);
        EXPECT_TRUE(ToolSet(window, BOOK_OBJ_POINTERTOOL));
        EXPECT_FALSE(ToolSet(window, BOOK_OBJ_ANCHORTOOL));
    });
}

// The magnet: a press on the selected entry takes it up; a press back on
// the selection keeps the magnet waiting; a press with Ctrl on empty page
// space of the entry's own section drops a copy there and keeps the magnet.
TEST_F(Menus, TheMagnetDropsACopyAndStaysAndEscapeLeavesNothingFrozen) {
    Run([this](HWND window) {
        Prepare(window);
        POBJECTTREE entry = Entry(window, 0);
        ASSERT_TRUE(entry);
        Click(window, Centre(window, entry)); // selected
        ClickTool(window, BOOK_OBJ_MAGNETTOOL);
        Click(window, Centre(window, entry));
        Click(window, Centre(window, entry));
        EXPECT_TRUE(ToolSet(window, BOOK_OBJ_MAGNETTOOL));
        BookTakeSounds(nullptr, 0);
        Click(window, Centre(window, entry)); // taken up again
        RECT client = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCLIENT);
        testkit::KeyDown(VK_CONTROL);
        testkit::PumpUntilIdle();
        Click(window, POINT{(client.left + client.right) / 2, client.bottom - 4});
        testkit::KeyUp(VK_CONTROL);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT),
                  (std::vector<std::string>{"Babbage,Charles", "Babbage,Charles", "Lovelace,Ada"}));
        EXPECT_TRUE(ToolSet(window, BOOK_OBJ_MAGNETTOOL));
        uint32_t sounds[8];
        uint32_t n = BookTakeSounds(sounds, 8);
        EXPECT_NE(std::find(sounds, sounds + n, 7u), sounds + n) << "the magnet's drop sound";
        // Escape ends the mode and leaves no frozen selection behind: a new
        // click selects as ever.
        PumpRaiseObjectEvent(window, BE_CANCELMODE, 2, 0, nullptr, nullptr);
        testkit::PumpUntilIdle();
        EXPECT_TRUE(ToolSet(window, BOOK_OBJ_POINTERTOOL));
        POBJECTTREE other = Entry(window, 2);
        ASSERT_TRUE(other);
        Click(window, Centre(window, other));
        PSELECTDATA first = PumpQueryObjectSelectFirst(window, nullptr);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->record, reinterpret_cast<MEMREC *>(PumpObjectAttributes(other)->record));
        EXPECT_EQ(PumpQueryObjectSelectNext(window, nullptr), nullptr);
    });
}

// The magnet takes an entry up on its page and puts it down on a page of
// another address section: without Ctrl it moves there and the tool ends;
// with Ctrl a copy goes and the magnet stays.
TEST_F(Menus, TheMagnetMovesAnEntryToAnotherAddressSection) {
    Run([this](HWND window) {
        Prepare(window);
        PSECTIONINST work = AddAddressSection(window, section, "Work");
        section = AddressSection(window);
        ASSERT_TRUE(section && work);
        RECT client = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCLIENT);
        const POINT empty{(client.left + client.right) / 2, client.bottom - 4};
        const struct {
            bool ctrl;
            int32_t left, moved; // entries left in Address, entries in Work
            bool magnet;         // the magnet still the tool
        } cases[] = {{true, 2, 1, true}, {false, 1, 2, false}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.ctrl);
            ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, section, 0, 1));
            testkit::PumpUntilIdle();
            POBJECTTREE entry = Entry(window, 0);
            ASSERT_TRUE(entry);
            if (!ToolSet(window, BOOK_OBJ_MAGNETTOOL)) {
                Click(window, Centre(window, entry)); // selected
                ClickTool(window, BOOK_OBJ_MAGNETTOOL);
            }
            Click(window, Centre(window, entry)); // taken up
            ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION | BOOK_TURN_KEEPFOCUS, work, 0, 1));
            testkit::PumpUntilIdle();
            if (c.ctrl)
                testkit::KeyDown(VK_CONTROL);
            testkit::PumpUntilIdle();
            Click(window, empty);
            if (c.ctrl)
                testkit::KeyUp(VK_CONTROL);
            testkit::PumpUntilIdle();
            EXPECT_EQ(RsCountRecords(section->mainTable), c.left);
            EXPECT_EQ(RsCountRecords(work->mainTable), c.moved);
            EXPECT_EQ(ToolSet(window, BOOK_OBJ_MAGNETTOOL), c.magnet);
        }
        EXPECT_TRUE(ToolSet(window, BOOK_OBJ_POINTERTOOL));
    });
}

TEST_F(Menus, TheEntryMenuMirrorsTheMainMenuAndNumbersItsOwnItemsFrom20000) {
    Run([this](HWND window) {
        Prepare(window);
        POBJECTTREE entry = Entry(window, 1);
        ASSERT_TRUE(entry);
        Click(window, Centre(window, entry));
        std::vector<Item> menu = RightMenu(window, Centre(window, entry));
        ASSERT_GE(menu.size(), 6u);
        std::vector<UINT> ids = Ids(menu);
        ids.resize(6);
        EXPECT_EQ(ids, (std::vector<UINT>{2002, 2003, 2004, 2005, 0, 20000}));
        // The entry is stored in a book the user may change: Cut, Copy and
        // Clear act on it; nothing can be pasted.
        EXPECT_FALSE(Find(menu, 2002)->greyed);
        EXPECT_FALSE(Find(menu, 2003)->greyed);
        EXPECT_FALSE(Find(menu, 2005)->greyed);
        EXPECT_TRUE(Find(menu, 2004)->greyed);
        EXPECT_EQ(Find(menu, 20000)->text.rfind("&Edit ", 0), 0u);
        // Own items count on from 20000; the confidential item is there.
        UINT highest = 0;
        for (const Item &i : menu)
            if (i.id >= BOOK_RIGHTMOUSE_FIRSTID)
                highest = std::max(highest, i.id);
        EXPECT_GE(highest, 20001u);

        // Choosing the edit item opens the entry's dialog.
        std::string seen;
        testkit::Respond("choose Edit", [] {
            testkit::KeyPress(VK_DOWN);
            for (int i = 0; i < 4; ++i)
                testkit::KeyPress(VK_DOWN);
            testkit::KeyPress(VK_RETURN);
        });
        testkit::Respond("the entry dialog", [&] {
            seen = testkit::ControlText(ALS_ADDRESS_CTL_SURNAME);
            testkit::PressButton(IDCANCEL);
        });
        Click(window, Centre(window, entry), KstMouseButton::Right);
        EXPECT_EQ(seen, "Lovelace");
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_FALSE(RsIsRecordLocked(reinterpret_cast<MEMREC *>(PumpObjectAttributes(entry)->record)));
    });
}

// The entry's record items name their help texts (event 5518) while their
// menu lives: the confidential item 15413; an item of no menu names none.
TEST_F(Menus, TheRecordItemsNameTheirHelpTextsWhileTheMenuLives) {
    Run([this](HWND window) {
        Prepare(window);
        POBJECTTREE entry = Entry(window, 1);
        ASSERT_TRUE(entry);
        Click(window, Centre(window, entry));
        HMENU menu = CreatePopupMenu();
        RIGHTMOUSEMENU d{menu, BOOK_RIGHTMOUSE_FIRSTID, BE_ENDRIGHTMOUSEMENU};
        ASSERT_TRUE(Book_AppendStandardRightMouseRecordMenu(window, &d));
        ASSERT_TRUE(Book_AppendConfidentialRightMouseRecordMenu(window, &d));
        auto help = [&](UINT item) {
            EVENTPARMBLOCK block{};
            EXPECT_NE(PumpRaiseObjectEvent(window, BE_MENUHELP, item, 0, nullptr, &block), PUMP_FAILED);
            return block.result;
        };
        std::vector<Item> items = Items(menu);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().id, d.nextId - 1);
        EXPECT_EQ(help(items.back().id), 15413);
        for (const Item &i : items)
            if (i.id) {
                EXPECT_GE(help(i.id), 15410) << i.text;
                EXPECT_LE(help(i.id), 15414) << i.text;
            }
        EXPECT_EQ(help(d.nextId), 0);
        PumpRaiseObjectEvent(window, BE_ENDRIGHTMOUSEMENU, 0, 0, nullptr, nullptr);
        EXPECT_EQ(help(items.back().id), 0);
        DestroyMenu(menu);
    });
}

// Speed dial (6002) belongs to the focused entry: before a focus it does
// nothing; then it tries the telephony layer, which this system lacks, says
// so and leaves the title as it was.
TEST_F(Menus, SpeedDialFollowsTheFocusAndSaysThereIsNoTelephony) {
    Run([this](HWND window) {
        Prepare(window);
        char before[256] = "";
        GetWindowTextA(window, before, sizeof before);
        EVENTPARMBLOCK block{};
        PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_SPEEDDIAL, 0, nullptr, &block);
        testkit::PumpUntilIdle();
        POBJECTTREE entry = Entry(window, 1);
        ASSERT_TRUE(entry);
        Click(window, Centre(window, entry));
        std::string said;
        testkit::Respond("the error", [&] {
            said = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        EXPECT_NE(PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_SPEEDDIAL, 0, nullptr, &block), PUMP_FAILED);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_FALSE(said.empty());
        char after[256] = "";
        GetWindowTextA(window, after, sizeof after);
        EXPECT_STREQ(after, before);
    });
}

TEST_F(Menus, ARightPressWhileTheLeftButtonIsDownOpensNothing) {
    Run([this](HWND window) {
        Prepare(window);
        POBJECTTREE entry = Entry(window, 0);
        ASSERT_TRUE(entry);
        POINT at = Centre(window, entry);
        POINT screen = at;
        ClientToScreen(window, &screen);
        testkit::MouseDown(screen.x, screen.y);
        testkit::Click(window, at.x, at.y, KstMouseButton::Right);
        testkit::PumpUntilIdle();
        testkit::MouseUp(screen.x, screen.y);
        testkit::PumpUntilIdle();
        EXPECT_EQ(g_openings, 0);
    });
}

TEST_F(Menus, TheBinderMenuPutsSeparatorsAfterWholeGroupsOnly) {
    Run([this](HWND window) {
        Prepare(window);
        RECT binder = pageviewtest::Rect(window, BOOK_OBJ_BINDER);
        // The binder's edge below the pages.
        std::vector<Item> menu = RightMenu(window, POINT{(binder.left + binder.right) / 2, binder.bottom - 2});
        ASSERT_FALSE(menu.empty());
        // The main menu has 1011 but not 1013: that group is not whole and
        // has no separator. It has all of 4004-4006 (filters, categories,
        // cost codes) and 5001 and 5002 (the book may be changed): a
        // separator follows each group. Then the icon bar item, a separator
        // and the clean screen.
        const std::vector<UINT> want = {1011,
                                        BOOK_CMD_FILTERS,
                                        BOOK_CMD_CATEGORIES,
                                        BOOK_CMD_COSTCODES,
                                        0,
                                        BOOK_CMD_CUSTOMIZE,
                                        BOOK_CMD_SHOWTHRU,
                                        0,
                                        3007,
                                        0,
                                        BOOK_CMD_CLEANSCREEN};
        EXPECT_EQ(Ids(menu), want);
        EXPECT_FALSE(Find(menu, 3007)->greyed);
        // Each item says what its command does.
        for (const auto &[id, text] : {std::pair<UINT, const char *>{BOOK_CMD_FILTERS, "F&ilters..."},
                                       {BOOK_CMD_SHOWTHRU, "Show T&hrough..."}}) {
            ASSERT_TRUE(Find(menu, id)) << id;
            EXPECT_EQ(Find(menu, id)->text, text);
        }
    });
}

// The section's view list ("Names,Phones,|,Companies") at the top of the
// View menu.
int32_t CALLBACK ViewList(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<PSECTIONSTRINGREQUEST>(block->lParam);
    if (!request || request->kind != 3)
        return PUMP_CONTINUE;
    const char text[] = "Names,Phones,|,Companies";
    if (!request->buffer || request->size < sizeof text) {
        request->needed = sizeof text;
        return PlReportError(PL_ERROR_TOO_LONG, static_cast<uint32_t>(sizeof text));
    }
    std::memcpy(request->buffer, text, sizeof text);
    return PUMP_HANDLED;
}

TEST_F(Menus, TheViewMenuNumbersTheSectionsViewsAndTheObjectMenuFollowsTheSection) {
    Run([this](HWND window) {
        Prepare(window);
        HMENU bar = GetMenu(window);
        ASSERT_TRUE(bar);
        ASSERT_TRUE(PumpAddEventEvent(window, BE_GETSECTIONSTRING, PUMP_POS_FRONT, nullptr, ViewList, nullptr));
        ASSERT_TRUE(Book_UpdateViewMenu(window));
        std::vector<Item> view = Items(GetSubMenu(bar, 2));
        ASSERT_GE(view.size(), 5u);
        EXPECT_EQ((std::vector<UINT>{view[0].id, view[1].id, view[2].id, view[3].id, view[4].id}),
                  (std::vector<UINT>{3050, 3051, 0, 3052, 0}));
        EXPECT_EQ(view[0].text, "&1 Names");
        EXPECT_EQ(view[3].text, "&3 Companies");
        EXPECT_EQ(BookGetInstance(window)->nViewMenuItems, 5);
        // Again: the old items go first, nothing doubles.
        ASSERT_TRUE(Book_UpdateViewMenu(window));
        EXPECT_EQ(Items(GetSubMenu(bar, 2)).size(), view.size());

        // The address section names its entries: the object menu stands at
        // position 6; the same section again changes nothing, and one
        // without formatted text adds no Text menu.
        PBOOKINST inst = BookGetInstance(window);
        EXPECT_TRUE(inst->fObjectMenu);
        char title[64] = "";
        GetMenuStringA(bar, 6, title, sizeof title, MF_BYPOSITION);
        EXPECT_STREQ(title, "&Address");
        int count = GetMenuItemCount(bar);
        BOOL changed = FALSE;
        EXPECT_TRUE(Book_AlterObjectMenuForSection(window, inst, section, &changed));
        EXPECT_TRUE(Book_CheckTextMenu(window, inst, section, &changed));
        EXPECT_FALSE(changed);
        EXPECT_EQ(GetMenuItemCount(bar), count);
        EXPECT_FALSE(inst->fTextMenu);
        // No section: the object menu goes.
        EXPECT_TRUE(Book_AlterObjectMenuForSection(window, inst, nullptr, &changed));
        EXPECT_TRUE(changed);
        EXPECT_EQ(GetMenuItemCount(bar), count - 1);
        EXPECT_FALSE(inst->fObjectMenu);
    });
}

// The run-application dialog starts a program with an argument vector: a
// recording script under a directory with a blank in its name writes its
// arguments one per line.
class RunApp : public Menus {
  protected:
    std::filesystem::path Dir() { return std::filesystem::temp_directory_path() / "runapp test" / "a b"; }
    void MakeRecorder() {
        std::filesystem::create_directories(Dir());
        std::filesystem::remove(Dir() / "args.txt");
        std::filesystem::path script = Dir() / "prog";
        std::ofstream(script)
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
               "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::string Recorded() {
        std::filesystem::path out = Dir() / "args.txt";
        for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(RunApp, ACommandLineRunsItsProgramWithItsArgumentsAndNoShell) {
    Run([this](HWND window) {
        MakeRecorder();
        HMENU system = GetSystemMenu(window, FALSE);
        ASSERT_TRUE(system);
        EXPECT_NE(GetMenuState(system, BOOK_SC_RUNAPP, MF_BYCOMMAND), static_cast<UINT>(-1));
        // A missing program keeps the dialog with its error; then a program
        // under a path with a blank, its second argument quoted.
        std::string command = "\"" + (Dir() / "prog").string() + "\" x \"y z\"";
        bool stayed = false;
        testkit::Respond("a missing program", [&] {
            testkit::TypeInto(107, "\"" + (Dir() / "missing").string() + "\" x");
            testkit::PressButton(IDOK);
        });
        testkit::Respond("the error", [] { testkit::PressButton(IDOK); });
        testkit::Respond("the recording program", [&] {
            stayed = testkit::ControlText(107).find("missing") != std::string::npos;
            testkit::TypeInto(107, command);
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_SYSCOMMAND, BOOK_SC_RUNAPP, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(Recorded(), "x\ny z\n");
    });
}

} // namespace

namespace {

// The dialog's system-menu Close ends it as Cancel; the command line's
// field selects its radio button whenever it takes the focus.
TEST_F(RunApp, CloseIsCancelAndTheCommandLineSelectsItsButton) {
    Run([](HWND window) {
        bool other = false;
        testkit::Respond("focus the command line, then close", [&] {
            HWND dialog = GetActiveWindow();
            CheckRadioButton(dialog, 101, 105, 101);
            SetFocus(GetDlgItem(dialog, 110));
            SetFocus(GetDlgItem(dialog, 107));
            other = IsDlgButtonChecked(dialog, 105) == BST_CHECKED;
            SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        EVENTPARMBLOCK block{};
        block.hwnd = window;
        EXPECT_EQ(ShowRunAppDialogBox(&block, nullptr), 2);
        EXPECT_TRUE(other);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    });
}

} // namespace

namespace {

// The page's menu: the new-entry item named after the section's entries
// (20000), Paste, the fold item and the section's preferences (the next own
// id); the bin's menu mirrors the main menu's 2001; today's offers Go to
// Today.
TEST_F(Menus, ThePageAndTheBinHaveTheirOwnMenus) {
    Run([this](HWND window) {
        Prepare(window);
        RECT client = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCLIENT);
        std::vector<Item> page = RightMenu(window, POINT{(client.left + client.right) / 2, client.bottom - 4});
        std::vector<UINT> ids = Ids(page);
        ASSERT_GE(ids.size(), 6u);
        EXPECT_EQ(ids.front(), BOOK_RIGHTMOUSE_FIRSTID);
        EXPECT_EQ(page.front().text, "&New Address...");
        EXPECT_FALSE(page.front().greyed);
        EXPECT_EQ(ids[1], 2004u);
        EXPECT_EQ(ids[2], 0u);
        EXPECT_NE(Find(page, 3002), nullptr);
        ASSERT_NE(Find(page, BOOK_RIGHTMOUSE_FIRSTID + 1), nullptr);
        EXPECT_EQ(Find(page, BOOK_RIGHTMOUSE_FIRSTID + 1)->text, "Address &Preferences...");

        POBJECTTREE bin = PumpGetObjectFromID(window, BOOK_OBJ_BIN);
        ASSERT_TRUE(bin);
        std::vector<Item> menu = RightMenu(window, Centre(window, bin));
        EXPECT_EQ(Ids(menu), (std::vector<UINT>{2001}));

        // The book's one dated section, the calendar, heads today's menu and
        // is listed in its sections submenu, before Go to Today, which
        // follows the main menu's Go To (there while a book is open).
        POBJECTTREE today = PumpGetObjectFromID(window, BOOK_OBJ_TODAY);
        ASSERT_TRUE(today);
        std::vector<Item> todayMenu = RightMenu(window, Centre(window, today));
        ASSERT_EQ(Ids(todayMenu), (std::vector<UINT>{BOOK_RIGHTMOUSE_FIRSTID, UINT(-1), 0, 2015}));
        EXPECT_EQ(todayMenu[0].text, "Today in Calendar");
        EXPECT_EQ(todayMenu[3].text, "Go to &Today");
        EXPECT_FALSE(todayMenu[3].greyed);
    });
}

// A calendar entry's menu offers its alarm; with no entry focused the
// object menu holds the dated items of a blank entry, Alarm greyed.
TEST_F(Menus, ACalendarEntryOffersItsAlarm) {
    Run([this](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        PSECTIONINST calendar = CalendarSection(window);
        ASSERT_TRUE(calendar);
        ASSERT_TRUE(PumpAddEventEvent(window, WM_INITMENUPOPUP, PUMP_POS_FRONT, nullptr, RecordPopup, nullptr));
        DATETIME now{};
        PlGetNow(&now);
        const DATETIME day{static_cast<uint16_t>(now.year + 1), 3, 1, 9, 0, 0, 0};
        StoreCalendarEntry(window, calendar, day, "Dentist");
        TURNTODATE turn{calendar, day, 1, 0};
        ASSERT_EQ(PumpRaiseObjectEvent(window, BE_TURNTODATE, 0, reinterpret_cast<LPARAM>(&turn), nullptr, nullptr),
                  PUMP_HANDLED);
        testkit::PumpUntilIdle();
        auto alarmOf = [](const std::vector<Item> &items) -> const Item * {
            for (const Item &i : items)
                if (i.text == "&Alarm...")
                    return &i;
            return nullptr;
        };
        ASSERT_TRUE(inst->hObjectMenu);
        std::vector<Item> blank = Items(inst->hObjectMenu);
        ASSERT_TRUE(alarmOf(blank));
        EXPECT_TRUE(alarmOf(blank)->greyed);
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        if (shown.empty())
            shown = Containers(window, BOOK_OBJ_LEFTCLIENT);
        ASSERT_EQ(shown.size(), 1u);
        std::vector<Item> menu = RightMenu(window, Centre(window, shown[0]));
        ASSERT_TRUE(alarmOf(menu));
        EXPECT_FALSE(alarmOf(menu)->greyed);
    });
}

} // namespace
