// Replication conflicts on the running book (the conflict links made by the
// test): the entry's conflict marker drops down its copies (14 that can be
// opened, one that cannot, the dialog's item), a second click while the
// menu is up does nothing, choosing the copy that cannot be opened tells
// so, choosing a copy turns to it; keeping and deleting a copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/links.h"
#include "alm32b/shell.h"
#include "book/tests/address_util.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"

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

class Conflicts : public AddressBookTest {
  protected:
    testkit::VirtualClock clock;
    PSECTIONINST section = nullptr;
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

} // namespace conflictstest
