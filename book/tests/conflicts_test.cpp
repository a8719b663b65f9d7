// Replication conflicts on the running book (the conflict links made by the
// test): the entry's conflict marker drops down its copies (14 that can be
// opened, one that cannot, the dialog's item), a second click while the
// menu is up does nothing, choosing the copy that cannot be opened tells
// so, choosing a copy turns to it; keeping and deleting a copy. The
// conflict dialog, from the menu's last item and from command 1230: the main
// record on top with its copies below, Keep and Delete on the copy chosen
// (its row goes only once the store has done it), Go To on a copy that
// cannot be opened, the help answer; the markers of a record told again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "alm32b/shell.h"
#include "book/tests/address_util.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/input.h"
#include "outside/zvcprr10/zvtree.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

using namespace booktest;

namespace conflictstest {

std::vector<int> g_popups; // the number of cells of each popup opened
int32_t CALLBACK RecordPopup(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    g_popups.push_back(GetMenuItemCount(HMENU::FromValue(static_cast<uint32_t>(block->wParam))));
    return PUMP_CONTINUE;
}
std::vector<std::string> g_shown; // the surnames of the entries turned to
int32_t CALLBACK RecordShow(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<PSHOWENTRYREQUEST>(block->lParam);
    if (request)
        g_shown.push_back(Text(reinterpret_cast<MEMREC *>(request->record), ALS_ADDRESS_FIELD_SURNAME));
    return PUMP_CONTINUE;
}

// The rows of the conflict dialog's tree: (level, text) in order shown.
using Rows = std::vector<std::pair<int, std::string>>;
std::string ItemText(HWND tree, ZVTREEITEM item) {
    char text[300] = "";
    ZVTREEITEMINFO info{};
    info.item = item;
    info.text = text;
    info.textMax = sizeof text;
    SendMessageA(tree, ZV_TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}
ZVTREEITEM Next(HWND tree, UINT code, ZVTREEITEM from) {
    return static_cast<ZVTREEITEM>(SendMessageA(tree, ZV_TVM_GETNEXTITEM, code, static_cast<LPARAM>(from)));
}
Rows TreeRows(HWND dialog) {
    HWND tree = GetDlgItem(dialog, 303);
    Rows rows;
    for (ZVTREEITEM top = Next(tree, ZV_TVGN_ROOT, 0); top; top = Next(tree, ZV_TVGN_NEXT, top)) {
        rows.push_back({0, ItemText(tree, top)});
        for (ZVTREEITEM c = Next(tree, ZV_TVGN_CHILD, top); c; c = Next(tree, ZV_TVGN_NEXT, c))
            rows.push_back({1, ItemText(tree, c)});
    }
    return rows;
}
// The image indexes of the rows, in the order of TreeRows.
std::vector<int32_t> TreeImages(HWND dialog) {
    HWND tree = GetDlgItem(dialog, 303);
    std::vector<int32_t> images;
    auto image = [tree](ZVTREEITEM item) {
        ZVTREEITEMINFO info{};
        info.item = item;
        SendMessageA(tree, ZV_TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info));
        return info.image;
    };
    for (ZVTREEITEM top = Next(tree, ZV_TVGN_ROOT, 0); top; top = Next(tree, ZV_TVGN_NEXT, top)) {
        images.push_back(image(top));
        for (ZVTREEITEM c = Next(tree, ZV_TVGN_CHILD, top); c; c = Next(tree, ZV_TVGN_NEXT, c))
            images.push_back(image(c));
    }
    return images;
}
// Selects the row whose text begins with start (level 1 rows only when child).
bool SelectRow(HWND dialog, const std::string &start) {
    HWND tree = GetDlgItem(dialog, 303);
    for (ZVTREEITEM top = Next(tree, ZV_TVGN_ROOT, 0); top; top = Next(tree, ZV_TVGN_NEXT, top)) {
        std::vector<ZVTREEITEM> items{top};
        for (ZVTREEITEM c = Next(tree, ZV_TVGN_CHILD, top); c; c = Next(tree, ZV_TVGN_NEXT, c))
            items.push_back(c);
        for (ZVTREEITEM i : items)
            if (ItemText(tree, i).rfind(start, 0) == 0)
                return SendMessageA(tree, ZV_TVM_SELECTITEM, ZV_TVGN_CARET, static_cast<LPARAM>(i)) != 0;
    }
    return false;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
void Press(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }

int g_reflected = 0; // event 5366 raised
int32_t CALLBACK CountReflect(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_reflected;
    return PUMP_CONTINUE;
}

BOOL CALLBACK CountShowing(HWND, POBJECTTREE, void *user) {
    ++*static_cast<int *>(user);
    return TRUE;
}

class Conflicts : public AddressBookTest {
  protected:
    testkit::VirtualClock clock;
    PSECTIONINST section = nullptr;
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so")); // the conflict dialog's tree
    }
    void TearDown() override {
        g_popups.clear();
        g_shown.clear();
        AddressBookTest::TearDown();
    }
    MEMREC *Stored(const char *surname) {
        MEMREC *r = RsFindRecord(section->mainTable, ALS_ADDRESS_FIELD_SURNAME, surname,
                                 static_cast<uint32_t>(strlen(surname) + 1));
        return r == RS_FAILED_RECORD ? nullptr : r;
    }
    POBJECTTREE MarkerOf(HWND window, MEMREC *record) {
        for (POBJECTTREE entry : Containers(window, BOOK_OBJ_RIGHTCLIENT)) {
            POBJECTDATA d = PumpObjectAttributes(entry);
            if (d && d->record && RsCompareIds(reinterpret_cast<MEMREC *>(d->record), record) == 0)
                return PumpGetChildObjectFromID(window, entry, LINK_OBJ_CONFLICT);
        }
        return nullptr;
    }
    POBJECTTREE Marker(HWND window) {
        for (POBJECTTREE entry : Containers(window, BOOK_OBJ_RIGHTCLIENT))
            if (POBJECTTREE m = PumpGetChildObjectFromID(window, entry, LINK_OBJ_CONFLICT))
                return m;
        return nullptr;
    }
    POINT Centre(POBJECTTREE node) {
        RECT r = PumpObjectAttributes(node)->rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Click(HWND window, POINT at) {
        clock.Advance(2000);
        testkit::Click(window, at.x, at.y);
        testkit::PumpUntilIdle();
    }
    // A conflict copy in a copy of the book, which is closed again: one that
    // cannot be opened from this book.
    void FarCopy(HWND window, MEMREC *main) {
        MEMFILE *file = BookGetInstance(window)->hFile;
        VIRTUALFILE vf{};
        std::string far = testkit::TempDir() + "/replica.al4";
        ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, far.c_str()));
        ASSERT_TRUE(RsCopyFile(file, &vf));
        MEMFILE *other = RsOpenFile(HWND(), &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, "");
        ASSERT_TRUE(other);
        char name[65] = "";
        ASSERT_GT(RsGetTableName(section->mainTable, name, sizeof name), 0);
        MEMTABLE *table = RsOpenTable(other, name);
        ASSERT_TRUE(table && table != RS_FAILED_TABLE);
        MEMREC *copy = RsFindRecord(table, ALS_ADDRESS_FIELD_SURNAME, "Lovelace", 9);
        ASSERT_TRUE(copy && copy != RS_FAILED_RECORD);
        EXPECT_TRUE(RsLinkRecords(main, copy, RS_LINK_CONFLICT, 0));
        RsReleaseRecord(copy, 0);
        ASSERT_TRUE(RsCloseFile(other));
        RsReleaseFileName(&vf);
    }
};

TEST_F(Conflicts, TheMarkerListsTheCopiesAndTurnsToTheOneChosen) {
    Run([this](HWND window) {
        section = TwoEntriesShown(window);
        ASSERT_TRUE(section);
        MEMREC *main = Stored("Babbage");
        ASSERT_TRUE(main);
        FarCopy(window, main);
        for (int i = 0; i < 16; ++i) {
            std::string name = "Copy" + std::to_string(10 + i);
            Store(window, section, name, "C");
            MEMREC *copy = Stored(name.c_str());
            ASSERT_TRUE(copy);
            EXPECT_TRUE(RsLinkRecords(main, copy, RS_LINK_CONFLICT, 0));
            RsReleaseRecord(copy, 0);
        }
        ASSERT_TRUE(BookReconstructPages(window, section, -1));
        testkit::PumpUntilIdle();
        POBJECTTREE marker = Marker(window);
        ASSERT_TRUE(marker);
        ASSERT_TRUE(PumpAddEventEvent(window, WM_INITMENUPOPUP, PUMP_POS_END, nullptr, RecordPopup, nullptr));
        ASSERT_TRUE(PumpAddEventEvent(window, BE_SHOWENTRY, PUMP_POS_FRONT, nullptr, RecordShow, nullptr));
        // The copy that cannot be opened, 14 copies, the dialog's item; a
        // click on the marker while the menu is up opens no second one.
        int32_t again = -1;
        std::string told;
        testkit::Respond("look, click again, choose the first", [&, window, marker] {
            EVENTPARMBLOCK block{};
            block.hwnd = window;
            again = Conf_OnLButtonDown(&block, marker, PumpObjectAttributes(marker));
            testkit::Respond("the message", [&] {
                told = testkit::ControlText(0xFFFF);
                testkit::PressButton(IDOK);
            });
            testkit::KeyPress(VK_DOWN);
            testkit::KeyPress(VK_RETURN);
        });
        Click(window, Centre(marker));
        testkit::ClearResponses();
        ASSERT_EQ(g_popups.size(), 1u);
        EXPECT_EQ(g_popups[0], 16);
        EXPECT_EQ(again, PUMP_CONTINUE);
        EXPECT_EQ(told, "The linked item cannot be opened.");
        EXPECT_TRUE(g_shown.empty());
        // The second cell: the first copy, turned to.
        marker = Marker(window);
        ASSERT_TRUE(marker);
        testkit::Respond("choose the first copy", [] {
            testkit::KeyPress(VK_DOWN);
            testkit::KeyPress(VK_DOWN);
            testkit::KeyPress(VK_RETURN);
        });
        Click(window, Centre(marker));
        testkit::ClearResponses();
        testkit::PumpUntilIdle();
        ASSERT_EQ(g_shown.size(), 1u);
        EXPECT_EQ(g_shown[0], "Copy10");
        RsReleaseRecord(main, 0);
    });
}

TEST_F(Conflicts, KeepUnlinksBothAndDeleteRemovesTheCopy) {
    Run([this](HWND window) {
        section = TwoEntriesShown(window);
        ASSERT_TRUE(section);
        MEMREC *main = Stored("Babbage");
        MEMREC *kept = Stored("Lovelace");
        ASSERT_TRUE(main && kept);
        Store(window, section, "Gone", "C");
        MEMREC *gone = Stored("Gone");
        ASSERT_TRUE(gone);
        ASSERT_TRUE(RsLinkRecords(main, kept, RS_LINK_CONFLICT, 0));
        ASSERT_TRUE(RsLinkRecords(main, gone, RS_LINK_CONFLICT, 0));
        EXPECT_TRUE(Conf_KeepConflict(window, kept, main));
        EXPECT_EQ(RsGetConflictState(kept, nullptr), RS_CONFLICT_NONE);
        EXPECT_EQ(RsGetConflictState(main, nullptr), RS_CONFLICT_MAIN);
        EXPECT_TRUE(RsIsRecordStored(kept));
        EXPECT_TRUE(Conf_DeleteConflict(window, gone, main)); // takes the handle of the copy
        EXPECT_EQ(Stored("Gone"), nullptr);
        EXPECT_EQ(RsGetConflictState(main, nullptr), RS_CONFLICT_NONE);
        RsReleaseRecord(kept, 0);
        RsReleaseRecord(main, 0);
    });
}

TEST_F(Conflicts, TheEntrysDialogShowsItsMainRecordAndSettlesCopies) {
    Run([this](HWND window) {
        section = TwoEntriesShown(window);
        ASSERT_TRUE(section);
        MEMREC *main = Stored("Babbage");
        MEMREC *kept = Stored("Lovelace");
        ASSERT_TRUE(main && kept);
        Store(window, section, "Gone", "C");
        Store(window, section, "Held", "C");
        MEMREC *gone = Stored("Gone");
        MEMREC *held = Stored("Held");
        ASSERT_TRUE(gone && held);
        for (MEMREC *copy : {kept, gone, held})
            ASSERT_TRUE(RsLinkRecords(main, copy, RS_LINK_CONFLICT, 0));
        FarCopy(window, main);
        ASSERT_TRUE(BookReconstructPages(window, section, -1));
        testkit::PumpUntilIdle();
        // The marker of a copy: its menu's last item opens the dialog,
        // whose top row is the main record.
        POBJECTTREE marker = MarkerOf(window, kept);
        ASSERT_TRUE(marker);
        Rows rows, afterKeep;
        std::vector<int32_t> images;
        bool keepAtStart = true, keepOnCopy = false, keepOnMain = true, rowStayed = false;
        std::string unopenable;
        BookHelpRequest help{};
        LRESULT topic = 0;
        testkit::Respond("the menu (the main record, the dialog's item): the dialog's", [&] {
            testkit::KeyPress(VK_DOWN);
            testkit::KeyPress(VK_DOWN);
            testkit::KeyPress(VK_RETURN);
            testkit::Respond("the dialog", [&] {
                HWND dialog = testkit::ActiveDialog();
                rows = TreeRows(dialog);
                images = TreeImages(dialog);
                keepAtStart = Enabled(dialog, 301) || Enabled(dialog, 302);
                topic = SendMessageA(dialog, ::g.helpMessage, 0, reinterpret_cast<LPARAM>(&help));
                // Keep on a copy: both records stay, their link goes.
                ASSERT_TRUE(SelectRow(dialog, "Lovelace"));
                keepOnCopy = Enabled(dialog, 301) && Enabled(dialog, 302);
                Press(dialog, 301);
                // A delete the store refuses (another handle holds the
                // copy's lock): the row stays.
                MEMREC *other = RsFindRecord(section->mainTable, ALS_ADDRESS_FIELD_SURNAME, "Held", 5);
                ASSERT_TRUE(other && other != RS_FAILED_RECORD);
                ASSERT_EQ(RsLockRecord(other), 1);
                ASSERT_TRUE(SelectRow(dialog, "Held"));
                Press(dialog, 302);
                PlClearError();
                rowStayed = TreeRows(dialog).size() == 4;
                RsReleaseRecord(other, 0);
                // Delete on a copy removes it.
                ASSERT_TRUE(SelectRow(dialog, "Gone"));
                Press(dialog, 302);
                afterKeep = TreeRows(dialog);
                ASSERT_TRUE(SelectRow(dialog, "Babbage"));
                keepOnMain = Enabled(dialog, 301) || Enabled(dialog, 302);
                // Go To on the copy that cannot be opened tells so.
                ASSERT_TRUE(SelectRow(dialog, "("));
                testkit::Respond("the message", [&] {
                    unopenable = testkit::ControlText(0xFFFF);
                    testkit::PressButton(IDOK);
                });
                Press(dialog, 104);
                Press(dialog, IDOK);
            });
        });
        Click(window, Centre(marker));
        testkit::ClearResponses();
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[0].first, 0);
        EXPECT_EQ(rows[0].second.rfind("Babbage", 0), 0u) << rows[0].second;
        EXPECT_EQ(rows[1].second.rfind("Lovelace", 0), 0u) << rows[1].second;
        EXPECT_EQ(rows[2].second.rfind("Gone", 0), 0u) << rows[2].second;
        EXPECT_EQ(rows[3].second.rfind("Held", 0), 0u) << rows[3].second;
        EXPECT_EQ(rows[4], std::make_pair(1, std::string("(cannot be opened)")));
        // One picture per (level, section type): the main record's, the
        // address copies' (made once), the one that cannot be opened.
        EXPECT_EQ(images, (std::vector<int32_t>{0, 1, 1, 1, 2}));
        EXPECT_FALSE(keepAtStart);
        EXPECT_TRUE(keepOnCopy);
        EXPECT_FALSE(keepOnMain);
        EXPECT_TRUE(rowStayed);
        EXPECT_EQ(topic, 1550);
        EXPECT_EQ(help.number, 21u);
        EXPECT_EQ(unopenable, "The linked item cannot be opened.");
        ASSERT_EQ(afterKeep.size(), 3u); // Babbage, Held, the one that cannot be opened
        EXPECT_EQ(afterKeep[1].second.rfind("Held", 0), 0u);
        EXPECT_EQ(RsGetConflictState(kept, nullptr), RS_CONFLICT_NONE);
        EXPECT_TRUE(RsIsRecordStored(kept));
        EXPECT_EQ(Stored("Gone"), nullptr);
        EXPECT_TRUE(RsIsRecordStored(held));
        for (MEMREC *r : {main, kept, gone, held})
            RsReleaseRecord(r, 0);
    });
}

TEST_F(Conflicts, Command1230ListsEveryMainRecordOfTheFile) {
    Run([this](HWND window) {
        section = TwoEntriesShown(window);
        ASSERT_TRUE(section);
        Store(window, section, "Copy1", "C");
        Store(window, section, "Copy2", "C");
        MEMREC *a = Stored("Babbage"), *b = Stored("Lovelace"), *c1 = Stored("Copy1"), *c2 = Stored("Copy2");
        ASSERT_TRUE(a && b && c1 && c2);
        // No conflicts yet: an empty tree.
        size_t none = 99;
        testkit::Respond("the empty dialog", [&] {
            HWND dialog = testkit::ActiveDialog();
            none = TreeRows(dialog).size();
            Press(dialog, IDCANCEL);
        });
        ASSERT_TRUE(PumpIsCommandEnabled(window, 1230));
        SendMessageA(window, WM_COMMAND, 1230, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(none, 0u);
        ASSERT_TRUE(RsLinkRecords(a, c1, RS_LINK_CONFLICT, 0));
        ASSERT_TRUE(RsLinkRecords(b, c2, RS_LINK_CONFLICT, 0));
        Rows rows;
        testkit::Respond("the file's dialog", [&] {
            HWND dialog = testkit::ActiveDialog();
            rows = TreeRows(dialog);
            Press(dialog, IDOK);
        });
        SendMessageA(window, WM_COMMAND, 1230, 0);
        testkit::PumpUntilIdle();
        testkit::ClearResponses();
        ASSERT_EQ(rows.size(), 4u);
        std::vector<int> levels;
        for (const auto &r : rows)
            levels.push_back(r.first);
        EXPECT_EQ(levels, (std::vector<int>{0, 1, 0, 1}));
        EXPECT_EQ(rows[1].second.rfind("Copy", 0), 0u);
        EXPECT_EQ(rows[3].second.rfind("Copy", 0), 0u);

        // The markers showing a record are told again (event 5366).
        ASSERT_TRUE(BookReconstructPages(window, section, -1));
        testkit::PumpUntilIdle();
        ASSERT_TRUE(PumpAddEventEvent(window, BE_REFLECTCONFLICT, PUMP_POS_FRONT, nullptr, CountReflect, nullptr));
        g_reflected = 0;
        EXPECT_TRUE(Conf_UpdateUIForRecord(window, a));
        // Its conflict marker and its link indicator are of the class.
        POBJECTTREE marker = MarkerOf(window, a);
        ASSERT_TRUE(marker);
        int shown = 0;
        PumpEnumerateObjectsOfClass(window, PumpGetObjectParent(window, marker), BOOK_CLASS_LINK, CountShowing, &shown);
        EXPECT_GE(shown, 1);
        EXPECT_EQ(g_reflected, shown);
        for (MEMREC *r : {a, b, c1, c2})
            RsReleaseRecord(r, 0);
    });
}

} // namespace conflictstest
