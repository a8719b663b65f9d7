// Clicks and drops on the book's furniture: the today button's single,
// double and modified clicks, the binder's middle band, entries dropped on
// the bin and on the clipboard tool, a page's answer to a drag of its own
// section's entries, and a double click on empty page space.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/customize.h"
#include "alm32b/foundation.h"
#include "alm32b/events.h"
#include "alm32b/pageview.h"
#include "book/tests/address_util.h"
#include "platform/kernel/time.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

using namespace booktest;

namespace {

// What the recording handlers saw: event (or command) and wParam.
struct Seen {
    uint32_t what;
    WPARAM wParam;
    bool operator==(const Seen &o) const { return what == o.what && wParam == o.wParam; }
};
std::vector<Seen> g_seen;

int32_t CALLBACK Record(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    uint32_t what = block->event == WM_COMMAND ? static_cast<uint32_t>(LOWORD(block->wParam)) : block->event;
    g_seen.push_back({what, block->event == WM_COMMAND ? 0 : block->wParam});
    return PUMP_HANDLED;
}

std::vector<uint32_t> Sounds() {
    uint32_t taken[64];
    uint32_t n = BookTakeSounds(taken, 64);
    return std::vector<uint32_t>(taken, taken + n);
}

class Clicks : public AddressBookTest {
  protected:
    testkit::VirtualClock clock;

    void Prepare(HWND window) {
        section = TwoEntriesShown(window);
        ASSERT_TRUE(section);
        g_seen.clear();
        Sounds();
    }
    POINT Centre(uint32_t id, HWND window) {
        RECT r = pageviewtest::Rect(window, id);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    POINT Centre(POBJECTTREE node) {
        RECT r = PumpObjectAttributes(node)->rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Click(HWND window, POINT at, UINT modifier = 0) {
        clock.Advance(2000);
        if (modifier)
            testkit::KeyDown(modifier);
        testkit::Click(window, at.x, at.y);
        testkit::PumpUntilIdle();
        if (modifier)
            testkit::KeyUp(modifier);
    }
    // Selects the nth entry of the right page by a click on it.
    POBJECTTREE Select(HWND window, size_t n) {
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        if (n >= shown.size())
            return nullptr;
        Click(window, Centre(shown[n]));
        return shown[n];
    }
    size_t StoredCount() {
        size_t n = 0;
        for (MEMREC *r = RsFetchRecord(section->mainTable, ALS_ADDRESS_FIELD_SURNAME, RS_FETCH_FIRST);
             r && r != RS_FAILED_RECORD;
             r = RsFetchRecord(section->mainTable, ALS_ADDRESS_FIELD_SURNAME, RS_FETCH_NEXT)) {
            ++n;
            RsReleaseRecord(r, 0);
        }
        return n;
    }
    PSECTIONINST section = nullptr;
};

TEST_F(Clicks, TheTodayButtonTellsASingleClickFromADoubleClickAndTheModifiedOnes) {
    Run([this](HWND window) {
        Prepare(window);
        for (uint32_t e : {BE_TURNTODATE, BE_INSERTDATETIME})
            ASSERT_TRUE(PumpAddEventEvent(window, e, PUMP_POS_FRONT, nullptr, Record, nullptr));
        ASSERT_TRUE(PumpAddCommandEvent(window, 2015, PUMP_POS_FRONT, nullptr, Record, nullptr));
        POINT today = Centre(BOOK_OBJ_TODAY, window);

        // A single click goes to today once the double-click time passed.
        DWORD before = GetTickCount();
        Click(window, today);
        EXPECT_EQ(g_seen, (std::vector<Seen>{{BE_TURNTODATE, 1}}));
        EXPECT_GE(GetTickCount() - before, GetDoubleClickTime());

        // A double click goes there at once, without the single click's.
        g_seen.clear();
        clock.Advance(2000);
        testkit::DoubleClick(window, today.x, today.y);
        testkit::PumpUntilIdle();
        EXPECT_EQ(g_seen, (std::vector<Seen>{{BE_TURNTODATE, 0}}));

        const struct {
            std::vector<UINT> keys;
            Seen expected;
        } cases[] = {
            {{VK_CONTROL}, {2015, 0}},
            {{VK_SHIFT}, {BE_INSERTDATETIME, 2}},
            {{VK_CONTROL, VK_SHIFT}, {BE_INSERTDATETIME, 34}},
        };
        for (const auto &c : cases) {
            g_seen.clear();
            for (UINT k : c.keys)
                testkit::KeyDown(k);
            Click(window, today);
            for (UINT k : c.keys)
                testkit::KeyUp(k);
            EXPECT_EQ(g_seen, (std::vector<Seen>{c.expected})) << c.expected.what;
        }
    });
}

TEST_F(Clicks, AClickOnTheBindersMiddleBandTurnsNothing) {
    Run([this](HWND window) {
        Prepare(window);
        PBOOKINST inst = BookGetInstance(window);
        PSECTIONINST left = inst->pLeftSection, right = inst->pRightSection;
        int32_t leftPage = inst->nLeftPage, rightPage = inst->nRightPage;
        POBJECTTREE binder = PumpGetObjectFromID(window, BOOK_OBJ_BINDER);
        ASSERT_TRUE(binder);
        RECT r = PumpObjectAttributes(binder)->rect;
        Click(window, POINT{(r.left + r.right) / 2, r.bottom - 3});
        EXPECT_EQ(inst->pLeftSection, left);
        EXPECT_EQ(inst->pRightSection, right);
        EXPECT_EQ(inst->nLeftPage, leftPage);
        EXPECT_EQ(inst->nRightPage, rightPage);
    });
}

TEST_F(Clicks, AnEntryDroppedOnTheBinIsDeletedWithItsSound) {
    Run([this](HWND window) {
        Prepare(window);
        ASSERT_TRUE(Select(window, 0));
        Sounds();
        POBJECTTREE bin = PumpGetObjectFromID(window, BOOK_OBJ_BIN);
        ASSERT_TRUE(bin);
        EVENTPARMBLOCK block{};
        EXPECT_NE(PumpPerformObjectEvent(window, PE_DROP, 0, 0, bin, &block), PUMP_FAILED);
        testkit::PumpUntilIdle();
        EXPECT_EQ(StoredCount(), 1u);
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Lovelace,Ada"}));
        std::vector<uint32_t> sounds = Sounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), 13u), sounds.end());
    });
}

TEST_F(Clicks, AnEntryDroppedOnTheClipboardCopiesIt) {
    Run([this](HWND window) {
        Prepare(window);
        ASSERT_TRUE(Select(window, 0));
        for (UINT c : {2003u, 2006u})
            ASSERT_TRUE(PumpAddCommandEvent(window, c, PUMP_POS_FRONT, nullptr, Record, nullptr));
        POBJECTTREE clipboard = PumpGetObjectFromID(window, BOOK_OBJ_CLIPBOARDTOOL);
        ASSERT_TRUE(clipboard);
        Sounds();
        g_seen.clear();
        EVENTPARMBLOCK block{};
        EXPECT_NE(PumpPerformObjectEvent(window, PE_DROP, 0, 0, clipboard, &block), PUMP_FAILED);
        testkit::KeyDown(VK_SHIFT);
        testkit::PumpUntilIdle(); // the key's state is the thread's once its message is read
        EXPECT_NE(PumpPerformObjectEvent(window, PE_DROP, 0, 0, clipboard, &block), PUMP_FAILED);
        testkit::KeyUp(VK_SHIFT);
        EXPECT_EQ(g_seen, (std::vector<Seen>{{2003, 0}, {2006, 0}}));
        EXPECT_EQ(Sounds(), (std::vector<uint32_t>{11, 11}));
        EXPECT_EQ(StoredCount(), 2u);
    });
}

// Entries dragged over a page of their own section: a move offers no drop,
// a copy (Ctrl) does, Shift with Ctrl offers none.
TEST_F(Clicks, APageOfTheEntrysOwnSectionTakesOnlyACopy) {
    Run([this](HWND window) {
        Prepare(window);
        ASSERT_TRUE(Select(window, 0));
        POBJECTTREE client = PumpGetObjectFromID(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_TRUE(client);
        const struct {
            std::vector<UINT> keys;
            bool offered;
        } cases[] = {{{}, false}, {{VK_CONTROL}, true}, {{VK_CONTROL, VK_SHIFT}, false}};
        for (const auto &c : cases) {
            for (UINT k : c.keys)
                testkit::KeyDown(k);
            testkit::PumpUntilIdle();
            EVENTPARMBLOCK block{};
            EXPECT_NE(PumpPerformObjectEvent(window, PE_QUERYDROP, 0, 0, client, &block), PUMP_FAILED);
            for (UINT k : c.keys)
                testkit::KeyUp(k);
            testkit::PumpUntilIdle();
            EXPECT_EQ(block.result == reinterpret_cast<LRESULT>(client), c.offered) << c.keys.size();
            EXPECT_EQ(block.wParam != 0, c.offered) << "a cursor with the offer";
        }
    });
}

TEST_F(Clicks, ADoubleClickOnEmptyPageSpaceMakesAnEntry) {
    Run([this](HWND window) {
        Prepare(window);
        RECT client = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCLIENT);
        std::string caption;
        testkit::Respond("the new-entry dialog", [&] {
            char text[64] = "";
            GetWindowTextA(GetActiveWindow(), text, sizeof text);
            caption = text;
            testkit::TypeInto(ALS_ADDRESS_CTL_SURNAME, "Somerville");
            testkit::PressButton(IDOK);
        });
        clock.Advance(2000);
        testkit::DoubleClick(window, (client.left + client.right) / 2, client.bottom - 4);
        testkit::PumpUntilIdle();
        EXPECT_EQ(caption, "New Address");
        EXPECT_EQ(StoredCount(), 3u);
    });
}

// A table of a book the user may only read (access level 2), holding one
// stored entry; the book is made by the test beside its other files.
struct ReadOnlyTable {
    MEMFILE *file = nullptr;
    MEMTABLE *table = nullptr;
    MEMREC *entry = nullptr;
    ~ReadOnlyTable() {
        if (entry)
            RsReleaseRecord(entry, 0);
        if (table)
            RsCloseTable(table, 0);
        if (file)
            RsCloseFile(file);
    }
};

void MakeReadOnlyTable(HWND window, ReadOnlyTable *ro) {
    std::string path = testkit::TempDir() + "/readonly_clicks.AL4";
    std::remove(path.c_str());
    VIRTUALFILE vf{};
    std::string user;
    MEMFILE *file = CreateBookFile(window, path, &vf, &user);
    ASSERT_TRUE(file);
    ASSERT_TRUE(RsCreateTable(file, "Readers", DBID_ADDRESSBOOK));
    MEMTABLE *table = RsOpenTable(file, "Readers");
    ASSERT_TRUE(table && table != RS_FAILED_TABLE);
    MEMREC *r = RsNewRecord(table);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    ASSERT_TRUE(RsWriteRecord(r));
    RsReleaseRecord(r, 0);
    RsCloseTable(table, 0);
    ASSERT_TRUE(RsSetUserAccess(file, user.c_str(), 2));
    RsCloseFile(file);
    ro->file = RsOpenFile(HWND(), &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    RsReleaseFileName(&vf);
    ASSERT_TRUE(ro->file);
    ASSERT_LT(RsGetFileLevel(ro->file) & 0xFF, 3u);
    ro->table = RsOpenTable(ro->file, "Readers");
    ASSERT_TRUE(ro->table && ro->table != RS_FAILED_TABLE);
    ro->entry = RsFetchRecord(ro->table, 0, RS_FETCH_FIRST);
    ASSERT_TRUE(ro->entry && ro->entry != RS_FAILED_RECORD);
}

// The address section reads from a book the user may only read: a double
// click on empty page space makes nothing; an entry of it may be copied
// (Copy, Copy Special) but not cut or cleared.
TEST_F(Clicks, AReadOnlySectionMakesNothingAndItsEntriesOnlyCopy) {
    Run([this](HWND window) {
        Prepare(window);
        ReadOnlyTable ro;
        MakeReadOnlyTable(window, &ro);
        if (HasFatalFailure())
            return;
        // The section's own table comes back whatever happens here.
        struct Swap {
            PSECTIONINST s;
            MEMTABLE *own;
            ~Swap() { s->mainTable = own; }
        } swap{section, section->mainTable};
        section->mainTable = ro.table;
        RECT client = pageviewtest::Rect(window, BOOK_OBJ_RIGHTCLIENT);
        clock.Advance(2000);
        testkit::DoubleClick(window, (client.left + client.right) / 2, client.bottom - 4);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u) << "no new-entry dialog";

        ASSERT_TRUE(PumpObjectSelectFlush(window, nullptr));
        ASSERT_TRUE(PumpSelectRecord(window, ro.entry, reinterpret_cast<uintptr_t>(section)));
        testkit::PumpUntilIdle();
        const struct {
            UINT command;
            bool enabled;
        } commands[] = {{2002, false}, {2003, true}, {2005, false}, {2006, true}};
        for (const auto &c : commands) {
            EXPECT_EQ(PumpIsCommandEnabled(window, c.command) != FALSE, c.enabled) << c.command;
        }
        PumpObjectSelectFlush(window, nullptr);
        testkit::PumpUntilIdle();
    });
}

} // namespace

namespace {

// A fold widget placed on a page takes its state from the side and the fold:
// the right page's widget folds the book to that page, the widget of the
// folded page unfolds it. (The address section does not keep a fold: what
// the click asks for is read when the fold's layout pass begins.)
std::vector<int32_t> g_folds;
int32_t CALLBACK RecordFold(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    g_folds.push_back(BookGetInstance(block->hwnd)->nFoldState);
    return PUMP_CONTINUE;
}

TEST_F(Clicks, FoldWidgetsFoldAndUnfoldByTheirState) {
    Run([this](HWND window) {
        Prepare(window);
        PBOOKINST inst = BookGetInstance(window);
        auto place = [&](uint32_t pageId) -> POBJECTTREE {
            POBJECTTREE page = PumpGetObjectFromID(window, pageId);
            if (!page)
                return nullptr;
            RECT r = PumpObjectAttributes(page)->rect;
            OBJECTDATA d{};
            d.dwClass = BOOK_CLASS_FOLD;
            d.id = 0x80000795;
            d.rect = RECT{r.right - 24, r.top + 4, r.right - 8, r.top + 20};
            return PumpAppendChildObject(window, page, &d, nullptr, nullptr);
        };
        POBJECTTREE left = place(BOOK_OBJ_LEFTPAGE);
        ASSERT_TRUE(left);
        EXPECT_EQ(PumpObjectAttributes(left)->owner10, BOOK_FOLD_LEFT_OPEN);
        PumpRemoveObjectTree(window, left);
        POBJECTTREE right = place(BOOK_OBJ_RIGHTPAGE);
        ASSERT_TRUE(right);
        EXPECT_EQ(PumpObjectAttributes(right)->owner10, BOOK_FOLD_RIGHT_OPEN);
        g_folds.clear();
        ASSERT_TRUE(PumpAddEventEvent(window, WM_SIZE, PUMP_POS_FRONT, nullptr, RecordFold, nullptr));
        EVENTPARMBLOCK block{};
        EXPECT_NE(PumpPerformObjectEvent(window, PE_CLICK, 0, 0, right, &block), PUMP_FAILED);
        testkit::PumpUntilIdle();
        ASSERT_FALSE(g_folds.empty());
        EXPECT_EQ(g_folds.front(), 2);
        EXPECT_EQ(inst->fFoldByClick, 1);
        // On a folded book the right page's widget unfolds it.
        inst->nFoldState = 2;
        POBJECTTREE folded = place(BOOK_OBJ_RIGHTPAGE);
        ASSERT_TRUE(folded);
        EXPECT_EQ(PumpObjectAttributes(folded)->owner10, BOOK_FOLD_RIGHT_FOLDED);
        g_folds.clear();
        EXPECT_NE(PumpPerformObjectEvent(window, PE_CLICK, 0, 0, folded, &block), PUMP_FAILED);
        testkit::PumpUntilIdle();
        ASSERT_FALSE(g_folds.empty());
        EXPECT_EQ(g_folds.front(), 0);
        EXPECT_EQ(inst->nFoldState, 0);
    });
}

} // namespace

namespace {

// An entry dropped on another address section's divider tab moves there; a
// drop on its own section's tab without Ctrl moves nothing.
TEST_F(Clicks, AnEntryDroppedOnATabMovesIntoThatSection) {
    Run([this](HWND window) {
        Prepare(window);
        PSECTIONINST work = AddAddressSection(window, section, "Work");
        section = AddressSection(window);
        ASSERT_TRUE(section && work);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, section, 0, 1));
        testkit::PumpUntilIdle();
        auto tabOf = [&](PSECTIONINST s) -> POBJECTTREE {
            PSECTIONINST divider = BookGetDividerFromSection(window, s);
            auto *d = divider ? static_cast<PDIVIDERDATA>(divider->typeData) : nullptr;
            if (!d)
                return nullptr;
            auto *tab = static_cast<POBJECTTREE>(d->rightTab);
            return tab && PumpIsObjectVisible(tab) ? tab : static_cast<POBJECTTREE>(d->leftTab);
        };
        ASSERT_TRUE(Select(window, 0)); // Babbage
        POBJECTTREE own = tabOf(section);
        ASSERT_TRUE(own);
        EVENTPARMBLOCK block{};
        EXPECT_NE(PumpPerformObjectEvent(window, PE_DROP, 0, 0, own, &block), PUMP_FAILED);
        testkit::PumpUntilIdle();
        EXPECT_EQ(RsCountRecords(section->mainTable), 2);
        ASSERT_TRUE(Select(window, 0));
        POBJECTTREE other = tabOf(work);
        ASSERT_TRUE(other);
        EXPECT_NE(PumpPerformObjectEvent(window, PE_DROP, 0, 0, other, &block), PUMP_FAILED);
        testkit::PumpUntilIdle();
        EXPECT_EQ(RsCountRecords(section->mainTable), 1);
        EXPECT_EQ(RsCountRecords(work->mainTable), 1);
        MEMREC *moved = RsFetchRecord(work->mainTable, ALS_ADDRESS_FIELD_SURNAME, RS_FETCH_FIRST);
        ASSERT_TRUE(moved && moved != RS_FAILED_RECORD);
        EXPECT_EQ(Name(moved), "Babbage,Charles");
        RsReleaseRecord(moved, 0);
        // Nothing stays frozen: a click selects the other entry alone.
        ASSERT_TRUE(Select(window, 0));
        EXPECT_EQ(PumpCountSelectedObjects(window), 1);
    });
}

} // namespace

namespace {

// The tool strip: the new-entry button binds to the address section (its
// type takes new entries); Shift+click on the clock inserts the time (5384
// with 32); entries dropped on the print button run the print command with
// the selection still in place; an empty clipboard disables its tool.
TEST_F(Clicks, TheToolStripsButtonsAnswerTheirClicksAndDrops) {
    Run([this](HWND window) {
        Prepare(window);
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(inst->pNewThing);
        POBJECTDATA newThing = PumpObjectAttributes(inst->pNewThing);
        EXPECT_EQ(newThing->owner17, reinterpret_cast<uintptr_t>(section));
        EXPECT_FALSE(newThing->flags & FMF_DISABLED);

        ASSERT_TRUE(PumpAddEventEvent(window, BE_INSERTDATETIME, PUMP_POS_FRONT, nullptr, Record, nullptr));
        Click(window, Centre(BOOK_OBJ_CLOCK, window), VK_SHIFT);
        EXPECT_EQ(g_seen, (std::vector<Seen>{{BE_INSERTDATETIME, 32}}));

        ASSERT_TRUE(Select(window, 0));
        g_seen.clear();
        ASSERT_TRUE(PumpAddCommandEvent(window, BOOK_CMD_FILEPRINT, PUMP_POS_FRONT, nullptr, Record, nullptr));
        POBJECTTREE print = PumpGetObjectFromID(window, BOOK_OBJ_PRINTBUTTON);
        ASSERT_TRUE(print);
        EVENTPARMBLOCK block{};
        EXPECT_NE(PumpPerformObjectEvent(window, PE_DROP, 0, 0, print, &block), PUMP_FAILED);
        EXPECT_EQ(g_seen, (std::vector<Seen>{{BOOK_CMD_FILEPRINT, 0}}));
        EXPECT_EQ(PumpCountSelectedObjects(window), 1);

        ASSERT_TRUE(OpenClipboard(window));
        EmptyClipboard();
        CloseClipboard();
        inst->fRebuildPending = 0;
        pageviewtest::SizeClient(window, 820, 600); // a new layout makes the strip anew
        POBJECTTREE clipboard = PumpGetObjectFromID(window, BOOK_OBJ_CLIPBOARDTOOL);
        ASSERT_TRUE(clipboard);
        EXPECT_TRUE(PumpObjectAttributes(clipboard)->flags & FMF_DISABLED);

        // The book closed (without its save check): the new-entry button
        // has no section to make entries in.
        ASSERT_EQ(PumpRaiseObjectEvent(window, BE_FILECLOSE, 1, 0, nullptr, nullptr), PUMP_CONTINUE);
        ASSERT_TRUE(inst->pNewThing);
        POBJECTDATA closed = PumpObjectAttributes(inst->pNewThing);
        EXPECT_TRUE(closed->flags & FMF_DISABLED);
        EXPECT_EQ(closed->owner17, 0u);
    });
}

} // namespace

namespace {

// As a user does it: the selected entry dragged with the mouse onto the bin
// goes; a click on a footer goes no further than the footer.
TEST_F(Clicks, AnEntryDraggedOntoTheBinGoesAndFootersKeepTheirClicks) {
    Run([this](HWND window) {
        Prepare(window);
        POBJECTTREE entry = Select(window, 1);
        ASSERT_TRUE(entry);
        POINT from = Centre(entry), to = Centre(BOOK_OBJ_BIN, window);
        ClientToScreen(window, &from);
        ClientToScreen(window, &to);
        clock.Advance(2000);
        testkit::MouseDown(from.x, from.y);
        testkit::PumpUntilIdle();
        for (int step = 1; step <= 8; ++step) {
            testkit::MouseMove(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
            testkit::PumpUntilIdle();
        }
        testkit::MouseUp(to.x, to.y);
        testkit::PumpUntilIdle();
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Babbage,Charles"}));
        EXPECT_EQ(StoredCount(), 1u);

        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(inst->pRightFooter);
        EVENTPARMBLOCK block{};
        EXPECT_EQ(PumpPerformObjectEvent(window, PE_CLICK, 0, 0, inst->pRightFooter, &block), PUMP_HANDLED);
    });
}

} // namespace

namespace {

// Clean screen: the client area covers the screen and the furniture goes;
// turning it off gives back the window's place and the icon toolbar as they
// were, also when the window was resized meanwhile.
TEST_F(Clicks, CleanScreenGivesBackTheWindowAndToolbarAsTheyWere) {
    Run([this](HWND window) {
        Prepare(window);
        PBOOKINST inst = BookGetInstance(window);
        HMENU menu = GetMenu(window);
        ASSERT_TRUE(menu);
        for (int32_t toolbar : {1, 0}) {
            SCOPED_TRACE(toolbar);
            inst->fToolbarVisible = toolbar;
            RECT before{};
            GetWindowRect(window, &before);
            SendMessageA(window, WM_COMMAND, BOOK_CMD_CLEANSCREEN, 0);
            testkit::PumpUntilIdle();
            EXPECT_TRUE(inst->fCleanScreen);
            EXPECT_FALSE(inst->fToolbarVisible);
            EXPECT_TRUE(GetMenuState(menu, BOOK_CMD_CLEANSCREEN, MF_BYCOMMAND) & MF_CHECKED);
            RECT client{};
            GetClientRect(window, &client);
            EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
            EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYSCREEN));
            SetWindowPos(window, HWND(), 10, 10, 500, 400, SWP_NOZORDER);
            testkit::PumpUntilIdle();
            SendMessageA(window, WM_COMMAND, BOOK_CMD_CLEANSCREEN, 0);
            testkit::PumpUntilIdle();
            RECT after{};
            GetWindowRect(window, &after);
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.top, before.top);
            EXPECT_EQ(after.right, before.right);
            EXPECT_EQ(after.bottom, before.bottom);
            EXPECT_FALSE(inst->fCleanScreen);
            EXPECT_EQ(inst->fToolbarVisible, toolbar);
            EXPECT_FALSE(GetMenuState(menu, BOOK_CMD_CLEANSCREEN, MF_BYCOMMAND) & MF_CHECKED);
        }
    });
}

} // namespace
