// Dividers and their tabs in a book of twelve dividers, each before a
// section of the test library's type: the Create and Turn-to submenus list
// nine sections and a More item, a divider with heuristics flag 4 takes no
// part, a rebuild numbers the commands from 4100 and 5100 again, Turn-to and
// a tab click turn to the divided section; the tabs stack with the book's
// overlap, stand on one side or the other by the left page's section, and a
// divider page shows its picture without header or footer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/covers.h"
#include "alm32b/file.h"
#include "alm32b/pageview.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kNo = 7;
using pageviewtest::SizeClient;

constexpr char kSectionsKey[] = "Software\\Zorva\\Almerind\\97.1\\Sections";
constexpr uint32_t kTestType = 0x1100;      // the test section library's
constexpr int kDividers = 12, kNoMenus = 2; // divider 2 has heuristics flag 4
constexpr uint32_t kTurnMenu = 8, kTurnTab = 4104;

HWND BookWindow() { return FindWindowA("VoDoza", nullptr); }

void AddRecord(MEMTABLE *sections, uint32_t type, int32_t sequence, const std::string &name, uint32_t heuristics) {
    MEMREC *r = RsNewRecord(sections);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    ASSERT_TRUE(RsSetField(r, BOOK_SECTION_FIELD_NAME, name.c_str(), -1));
    ASSERT_TRUE(RsSetField(r, BOOK_SECTION_FIELD_TYPE, &type, 1));
    ASSERT_TRUE(RsSetField(r, BOOK_SECTION_FIELD_SEQUENCE, &sequence, 1));
    ASSERT_TRUE(RsSetField(r, BOOK_SECTION_FIELD_HEURISTICS, &heuristics, 1));
    COLORREF colour = RGB(255, 255, 200);
    ASSERT_TRUE(RsSetField(r, BOOK_SECTION_FIELD_COLOR, &colour, 1));
    ASSERT_TRUE(RsWriteRecord(r));
    RsReleaseRecord(r, 0);
}

std::vector<std::string> Items(HMENU menu, std::vector<UINT> *ids) {
    std::vector<std::string> texts;
    ids->clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        texts.emplace_back(text);
        ids->push_back(GetMenuItemID(menu, i));
    }
    return texts;
}

HMENU Submenu(HWND window, int bar, int item) { return GetSubMenu(GetSubMenu(GetMenu(window), bar), item); }

std::vector<std::string> Expected(bool create) {
    std::vector<std::string> texts;
    for (int i = 0; i < kDividers && texts.size() < 9; ++i)
        if (i != kNoMenus)
            texts.push_back("Part " + std::to_string(i) + (create ? "..." : ""));
    texts.emplace_back("&More...");
    return texts;
}

class BookDividers : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("booktypes.so"));
        self_ = LoadLibraryA("BOOKTYPES.DLL");
        ASSERT_TRUE(self_);
        HKEY key{};
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, kSectionsKey, &key), 0);
        const char value[] = "booktypes.dll";
        RegSetValueExA(key, "Test", 0, REG_SZ, reinterpret_cast<const BYTE *>(value), sizeof value);
        RegCloseKey(key);
    }
    void TearDown() override {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSectionsKey);
        if (self_)
            FreeLibrary(self_);
        testkit::ClearResponses();
        PlClearError();
    }
    void Run(std::function<void(HWND)> action) {
        testkit::Respond("use the dividers, then close", [action] {
            action(BookWindow());
            PostMessageA(BookWindow(), WM_CLOSE, 0, 0);
        });
        char line[] = "";
        EXPECT_EQ(WinMain(self_, HINSTANCE(), line, SW_SHOWNORMAL), 1);
    }
    HMODULE self_{};
};

// Adds the dividers and their sections to the open book.
std::vector<PSECTIONINST> AddDividers(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    for (int i = 0; i < kDividers; ++i) {
        std::string name = "Part " + std::to_string(i);
        AddRecord(inst->hSectionsTable, DBID_DIVIDER, 10 + 4 * i, name, i == kNoMenus ? 4u : 0u);
        AddRecord(inst->hSectionsTable, kTestType, 12 + 4 * i, name, 0);
        EXPECT_TRUE(RsCreateTable(inst->hFile, name.c_str(), kTestType));
    }
    EXPECT_TRUE(Book_OnSubFileOpen(window, inst->hSectionsTable, TRUE));
    std::vector<PSECTIONINST> dividers;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        if (s->fDivider)
            dividers.push_back(s);
    EXPECT_EQ(dividers.size(), static_cast<size_t>(kDividers));
    return dividers;
}

PDIVIDERDATA Data(PSECTIONINST s) { return static_cast<PDIVIDERDATA>(s->typeData); }

TEST_F(BookDividers, MenusListNineAndMoreAndTurnToTheDividedSection) {
    bool checked = false;
    Run([&](HWND window) {
        SizeClient(window, 800, 600);
        std::vector<PSECTIONINST> dividers = AddDividers(window);
        ASSERT_EQ(dividers.size(), static_cast<size_t>(kDividers));
        for (PSECTIONINST d : dividers)
            ASSERT_TRUE(Data(d) && Data(d)->divided) << "every divider divides a section";
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round ? "rebuilt" : "built");
            std::vector<UINT> ids;
            EXPECT_EQ(Items(Submenu(window, DIVIDER_MENU_CREATE_BAR, DIVIDER_MENU_CREATE_ITEM), &ids), Expected(true));
            std::vector<UINT> expectedIds;
            for (UINT n = 0; n < 9; ++n)
                expectedIds.push_back(DIVIDER_CMD_CREATE + n);
            expectedIds.push_back(DIVIDER_CMD_MORECREATE);
            EXPECT_EQ(ids, expectedIds);
            EXPECT_EQ(Items(Submenu(window, DIVIDER_MENU_TURNTO_BAR, DIVIDER_MENU_TURNTO_ITEM), &ids), Expected(false));
            for (UINT &id : expectedIds)
                id += DIVIDER_CMD_TURNTO - DIVIDER_CMD_CREATE;
            expectedIds.back() = DIVIDER_CMD_MORETURNTO;
            EXPECT_EQ(ids, expectedIds);
            // The bar entries are enabled.
            EXPECT_FALSE(GetMenuState(GetSubMenu(GetMenu(window), DIVIDER_MENU_CREATE_BAR), DIVIDER_MENU_CREATE_ITEM,
                                      MF_BYPOSITION) &
                         MF_GRAYED);
            // The divider with flag 4 has no commands, tabs or pages.
            PDIVIDERDATA quiet = Data(dividers[kNoMenus]);
            EXPECT_EQ(quiet->createCommand, 0u);
            EXPECT_EQ(quiet->leftTab, nullptr);
            // The last divider (n = 10) has no item, but its command works.
            EXPECT_EQ(Data(dividers.back())->turnToCommand, DIVIDER_CMD_TURNTO + 10);
            // A rebuild: the menus are built again, numbered as before.
            PumpRaiseObjectEvent(window, BE_SECTIONSBUILT, 0, 0, nullptr, nullptr);
        }

        // Turn to: the divided section, page 0 on the left.
        Book_TakeTurns(nullptr, 0);
        BOOKTURN turns[4] = {};
        for (size_t k : {size_t{0}, dividers.size() - 1}) {
            SendMessageA(window, WM_COMMAND, Data(dividers[k])->turnToCommand, 0);
            ASSERT_GE(Book_TakeTurns(turns, 4), 1u); // the turn may turn again inside
            EXPECT_EQ(turns[0].kind, kTurnMenu);
            EXPECT_EQ(turns[0].section, Data(dividers[k])->divided);
            EXPECT_EQ(turns[0].page, 0);
            EXPECT_EQ(turns[0].side, 1);
        }

        // Create: the insert request of 5439 names the divided section.
        static PSECTIONINST asked = nullptr;
        asked = nullptr;
        PumpAddTransientEventEvent(
            window, BE_SHOWINSERTDIALOG, PUMP_POS_FRONT, nullptr,
            [](PEVENTPARMBLOCK block, PSTATICEVENTDATA) -> int32_t {
                asked = *reinterpret_cast<PSECTIONINST *>(block->lParam);
                return PUMP_HANDLED;
            },
            nullptr, BE_ENDDIVIDERMENUS);
        SendMessageA(window, WM_COMMAND, Data(dividers[1])->createCommand, 0);
        EXPECT_EQ(asked, Data(dividers[1])->divided);

        // Removing the sections ends the items: placeholder and greyed.
        PumpRaiseObjectEvent(window, BE_REMOVESECTIONS, 0, 0, nullptr, nullptr);
        std::vector<UINT> ids;
        EXPECT_EQ(Items(Submenu(window, DIVIDER_MENU_TURNTO_BAR, DIVIDER_MENU_TURNTO_ITEM), &ids).size(), 1u);
        EXPECT_TRUE(GetMenuState(GetSubMenu(GetMenu(window), DIVIDER_MENU_TURNTO_BAR), DIVIDER_MENU_TURNTO_ITEM,
                                 MF_BYPOSITION) &
                    MF_GRAYED);
        checked = true;
        // The changes made here are not kept.
        testkit::Respond("leave the changes unsaved", [] { testkit::PressButton(kNo); });
    });
    EXPECT_TRUE(checked);
}

TEST_F(BookDividers, TabsOverlapChangeSidesAndTurnWhenClicked) {
    bool checked = false;
    Run([&](HWND window) {
        SizeClient(window, 800, 600);
        PBOOKINST inst = BookGetInstance(window);
        // Tab overlap 15 %.
        MEMREC *settings = inst->tables.bookSettings;
        ASSERT_TRUE(settings);
        ASSERT_EQ(RsLockRecord(settings), 1);
        uint32_t on = 1;
        uint16_t percent = 15;
        ASSERT_TRUE(RsSetField(settings, BOOK_SETTING_FIELD_TABOVERLAP, &on, 1) &&
                    RsSetField(settings, BOOK_SETTING_FIELD_TABOVERLAPPERCENT, &percent, 1));
        ASSERT_TRUE(RsWriteRecord(settings));
        std::vector<PSECTIONINST> dividers = AddDividers(window);
        ASSERT_EQ(dividers.size(), static_cast<size_t>(kDividers));
        // A layout pass fills the strips.
        SizeClient(window, 801, 600);
        SizeClient(window, 800, 600);
        RECT strip = pageviewtest::Rect(window, BOOK_OBJ_LEFTTABS);
        std::vector<RECT> tabs;
        for (PSECTIONINST d : dividers) {
            if (d == dividers[kNoMenus])
                continue;
            ASSERT_TRUE(Data(d)->leftTab && Data(d)->rightTab);
            tabs.push_back(PumpObjectAttributes(static_cast<POBJECTTREE>(Data(d)->leftTab))->rect);
            RECT right = PumpObjectAttributes(static_cast<POBJECTTREE>(Data(d)->rightTab))->rect;
            EXPECT_EQ(right.top, tabs.back().top);
            EXPECT_EQ(right.bottom, tabs.back().bottom);
            EXPECT_EQ(PumpObjectAttributes(static_cast<POBJECTTREE>(Data(d)->rightTab))->id,
                      PumpObjectAttributes(static_cast<POBJECTTREE>(Data(d)->leftTab))->id + 0x50);
        }
        int32_t length = inst->nTabMasterHeight;
        ASSERT_GT(length, 0);
        EXPECT_EQ(tabs[0].top, strip.top);
        for (size_t k = 1; k < tabs.size(); ++k) {
            const RECT &before = tabs[k - 1];
            int32_t next = before.bottom - (before.bottom - before.top) * 15 / 100;
            if (next + length <= strip.bottom) {
                EXPECT_EQ(tabs[k].top, next) << k; // 85 % down the one before
            } else {
                EXPECT_EQ(tabs[k].top, strip.top) << k; // out of room: from the top again
            }
            EXPECT_LE(tabs[k].bottom, strip.bottom);
        }

        // Tabs sized to their names: the name's width in the tab font and
        // the text margin; no overlap.
        {
            uint32_t off = 0;
            ASSERT_EQ(RsLockRecord(settings), 1);
            ASSERT_TRUE(RsSetField(settings, BOOK_SETTING_FIELD_TABSIZETONAME, &on, 1) &&
                        RsSetField(settings, BOOK_SETTING_FIELD_TABOVERLAP, &off, 1));
            ASSERT_TRUE(RsWriteRecord(settings));
            PumpRaiseObjectEvent(window, BE_FILLLEFTTABS, 0, 0, nullptr, nullptr);
            HDC dc = GetDC(window);
            HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, 54));
            int32_t top = strip.top;
            for (size_t k : {size_t{0}, size_t{1}, size_t{10}}) {
                SIZE extent{};
                std::string name = "Part " + std::to_string(k);
                GetTextExtentPoint32A(dc, name.c_str(), static_cast<int>(name.size()), &extent);
                RECT r = PumpObjectAttributes(static_cast<POBJECTTREE>(Data(dividers[k])->leftTab))->rect;
                EXPECT_EQ(r.bottom - r.top, extent.cx + inst->nTabCornerHeight) << k;
                if (k == 1) {
                    EXPECT_EQ(r.top, top) << "the second tab starts where the first ends";
                }
                top = r.bottom;
            }
            SelectObject(dc, old);
            ReleaseDC(window, dc);
        }

        // Sides: the left page shows the section of divider 5.
        auto shown = [](void *tab) { return PumpIsObjectVisible(static_cast<POBJECTTREE>(tab)); };
        for (size_t at : {size_t{5}, size_t{0}, dividers.size() - 1}) {
            SCOPED_TRACE(at);
            inst->pLeftSection = Data(dividers[at])->divided;
            PumpRaiseObjectEvent(window, BE_SETTABSTATES, 0, 0, nullptr, nullptr);
            for (size_t k = 0; k < dividers.size(); ++k) {
                if (k == kNoMenus)
                    continue;
                PDIVIDERDATA d = Data(dividers[k]);
                EXPECT_EQ(shown(d->leftTab), k <= at) << k;
                EXPECT_EQ(shown(d->rightTab), k > at) << k;
            }
        }
        // The front cover on the left: every tab on the right.
        inst->pLeftSection = inst->frontCover;
        PumpRaiseObjectEvent(window, BE_SETTABSTATES, 0, 0, nullptr, nullptr);
        EXPECT_FALSE(shown(Data(dividers[0])->leftTab));
        EXPECT_TRUE(shown(Data(dividers[0])->rightTab));

        // A click on a tab turns to its section.
        Book_TakeTurns(nullptr, 0);
        PumpPerformObjectEvent(window, PE_CLICK, 0, 0, static_cast<POBJECTTREE>(Data(dividers[3])->rightTab), nullptr);
        BOOKTURN turns[2] = {};
        ASSERT_EQ(Book_TakeTurns(turns, 2), 1u);
        EXPECT_EQ(turns[0].kind, kTurnTab);
        EXPECT_EQ(turns[0].section, Data(dividers[3])->divided);
        EXPECT_EQ(turns[0].page, 0);

        // A divider's spread: the picture container on both pages, no
        // header, the dog-ears hidden until the pages close.
        PSECTIONINST divider = dividers[0];
        inst->pLeftSection = inst->pRightSection = divider;
        PumpRaiseObjectEvent(window, BE_OPENSECTION, 0, reinterpret_cast<LPARAM>(divider), nullptr, nullptr);
        uint32_t flags = COVER_NOPICTURE;
        ASSERT_EQ(RsLockRecord(divider->record), 1);
        ASSERT_TRUE(RsSetField(divider->record, COVER_FIELD_LEFTFLAGS, &flags, 1) && RsWriteRecord(divider->record));
        ASSERT_TRUE(Book_RequestLeftPageOpen(window, FALSE) && Book_RequestRightPageOpen(window, FALSE));
        EXPECT_FALSE(PumpIsObjectVisible(PumpGetObjectFromID(window, BOOK_OBJ_LEFTDOGEAR)));
        RECT header = pageviewtest::Rect(window, BOOK_OBJ_RIGHTHEADER);
        EXPECT_EQ(header.top, header.bottom);
        for (uint32_t event : {BE_CLOSELEFTPAGE, BE_CLOSERIGHTPAGE, BE_CLOSESECTIONS})
            PumpRaiseObjectEvent(window, event, 0, 0, nullptr, nullptr);
        EXPECT_TRUE(PumpIsObjectVisible(PumpGetObjectFromID(window, BOOK_OBJ_LEFTDOGEAR)));
        inst->pLeftSection = inst->pRightSection = nullptr;
        checked = true;
        // The changes made here are not kept.
        testkit::Respond("leave the changes unsaved", [] { testkit::PressButton(kNo); });
    });
    EXPECT_TRUE(checked);
}

} // namespace
