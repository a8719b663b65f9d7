// File > Archive (command 1010) and File > Merge (command 1007) on the
// running book, the record transfer between books, and the merge's review
// and callback reached with deltas the test builds.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/transfer.h"
#include "book/shell/merge_private.h"
#include "book/tests/address_util.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

using namespace booktest;

namespace archivetest {

constexpr UINT kCmdArchive = 1010, kCmdMerge = 1007;
constexpr int kFile = 106, kDate = 104, kUpTo = 103, kAll = 102, kCompact = 107;

DATETIME Day(int year, int month, int day) {
    DATETIME d{};
    d.year = static_cast<uint16_t>(year);
    d.month = static_cast<uint8_t>(month);
    d.day = static_cast<uint8_t>(day);
    d.hour = 9;
    return d;
}

std::string TempPath(const char *name) { return testkit::TempDir() + "/" + name; }

// The texts (field 8) of the calendar entries of a closed book file.
std::vector<std::string> CalendarTexts(const std::string &path) {
    std::vector<std::string> texts;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        const char *sql = "SELECT v.value FROM rs_values v JOIN rs_records r ON v.record_id = r.id JOIN rs_tables t"
                          " ON r.table_id = t.id WHERE t.type = 256 AND v.field = 8 ORDER BY 1";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                texts.emplace_back(static_cast<const char *>(sqlite3_column_blob(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return texts;
}

std::vector<std::string> Entries(PSECTIONINST s) {
    std::vector<std::string> texts;
    for (int32_t k = 0;; ++k) {
        MEMREC *r = RsFetchRecord(s->mainTable, 8, k);
        if (!r || r == RS_FAILED_RECORD)
            break;
        texts.push_back(Text(r, 8));
        RsReleaseRecord(r, 0);
    }
    return texts;
}

// Answers the archive dialog: the file name, the criterion (and the date
// up to which), the compact box, then OK; what the dialog showed first.
struct ArchiveAnswer {
    std::string file;
    bool upTo = true;
    DATETIME date{};
    bool compact = false;
    std::string shownFile; // the file name the dialog started with
    int listed = -1;       // the sections it listed
};

void AnswerArchive(ArchiveAnswer *a) {
    testkit::Respond("the archive dialog", [a] {
        HWND dialog = testkit::ActiveDialog();
        ASSERT_TRUE(dialog);
        char text[RS_PATH_SIZE] = "";
        GetDlgItemTextA(dialog, kFile, text, sizeof text);
        a->shownFile = text;
        a->listed = static_cast<int>(SendMessageA(GetDlgItem(dialog, 1539), CB_GETCOUNT, 0, 0));
        SetDlgItemTextA(dialog, kFile, a->file.c_str());
        CheckRadioButton(dialog, kAll, kUpTo, a->upTo ? kUpTo : kAll);
        HWND inner = HWND::FromValue(static_cast<uint32_t>(SendMessageA(GetDlgItem(dialog, kDate), 1027, 0, 0)));
        SendMessageA(inner, 1026, 0, reinterpret_cast<LPARAM>(&a->date));
        CheckDlgButton(dialog, kCompact, a->compact ? BST_CHECKED : BST_UNCHECKED);
        testkit::PressButton(IDOK);
    });
}

class Archive : public AddressBookTest {};

TEST_F(Archive, CalendarUpToADateMovesExactlyTheEarlierEntriesIntoANewFile) {
    const std::string archive = TempPath("archive-dated");
    std::filesystem::remove(archive + ".AL4");
    Run([&](HWND window) {
        PSECTIONINST calendar = CalendarSection(window);
        ASSERT_TRUE(calendar);
        StoreCalendarEntry(window, calendar, Day(2025, 3, 3), "March");
        StoreCalendarEntry(window, calendar, Day(2025, 12, 31), "Eve");
        StoreCalendarEntry(window, calendar, Day(2026, 1, 1), "New Year");
        EXPECT_EQ(Entries(calendar).size(), 3u);
        EXPECT_TRUE(PumpIsCommandEnabled(window, kCmdArchive));
        EXPECT_FALSE(GetMenuState(GetMenu(window), kCmdArchive, MF_BYCOMMAND) & MF_GRAYED);
        ArchiveAnswer a;
        a.file = archive; // no extension: "AL4" is added
        a.date = Day(2025, 12, 31);
        ASSERT_TRUE(RsFlushFile(BookGetInstance(window)->hFile)); // nothing to ask about
        AnswerArchive(&a);
        SendMessageA(window, WM_COMMAND, kCmdArchive, 0);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(PlIsErrorPending()) << PlGetPendingError();
        EXPECT_EQ(a.listed, 1); // the calendar only
        calendar = CalendarSection(window);
        ASSERT_TRUE(calendar);
        EXPECT_EQ(Entries(calendar), std::vector<std::string>{"New Year"});
        // The included section was taken out of the book again.
        for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next) {
            uint32_t flags = 0;
            BookGetSectionFlags(s, &flags);
            EXPECT_FALSE(flags & BOOK_SECTION_INCLUDED);
        }
        char setting[RS_PATH_SIZE] = "";
        BookGetProfileString(::g.pszSettingsKey, "ArchiveFile", "", setting, sizeof setting, 0);
        EXPECT_NE(std::string(setting).find("archive-dated.AL4"), std::string::npos) << setting;
    });
    EXPECT_EQ(CalendarTexts(archive + ".AL4"), (std::vector<std::string>{"Eve", "March"}));
}

} // namespace archivetest
