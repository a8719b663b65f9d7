// File > Archive (command 1010) and File > Merge (command 1007) on the
// running book, the record transfer between books, and the merge's review
// and callback reached with deltas the test builds.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/transfer.h"
#include "book/shell/merge_private.h"
#include "book/tests/address_util.h"
#include "platform/gdi/gdi.h"
#include "platform/res/resource.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32_picture.h"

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
        // A second archive in the same session finds the section again: the
        // rest of last year's entries (none) leave nothing to move.
        ArchiveAnswer second;
        second.file = archive + ".AL4";
        second.date = Day(2025, 12, 31);
        AnswerArchive(&second);
        testkit::Respond("nothing to archive", [] { testkit::PressButton(IDOK); });
        SendMessageA(window, WM_COMMAND, kCmdArchive, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(second.listed, 1);
        EXPECT_EQ(Entries(CalendarSection(window)), std::vector<std::string>{"New Year"});
        char setting[RS_PATH_SIZE] = "";
        BookGetProfileString(::g.pszSettingsKey, "ArchiveFile", "", setting, sizeof setting, 0);
        EXPECT_NE(std::string(setting).find("archive-dated.AL4"), std::string::npos) << setting;
    });
    EXPECT_EQ(CalendarTexts(archive + ".AL4"), (std::vector<std::string>{"Eve", "March"}));
}

// The texts of the active dialog's children (a message box's text among
// them).
std::string DialogTexts() {
    std::string all;
    HWND dialog = testkit::ActiveDialog();
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char text[512] = "";
        GetWindowTextA(c, text, sizeof text);
        all += std::string(text) + "|";
    }
    return all;
}

// Answers the merge dialog with name; the message that follows is read and
// closed.
void AnswerMerge(const std::string &name, std::string *message) {
    testkit::Respond("the merge dialog", [name] {
        HWND dialog = testkit::ActiveDialog();
        ASSERT_TRUE(dialog);
        SetDlgItemTextA(dialog, 256, name.c_str());
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the merge's message", [message] {
        *message = DialogTexts();
        testkit::PressButton(IDOK);
    });
}

TEST_F(Archive, MergeRefusesTheOpenBookAndABookThatIsNoCopyOfIt) {
    const std::string other = TempPath("unrelated.al4");
    std::filesystem::remove(other);
    Run([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(RsFlushFile(inst->hFile));
        EXPECT_TRUE(PumpIsCommandEnabled(window, kCmdMerge));
        char own[RS_PATH_SIZE] = "";
        ASSERT_GT(RsGetFileNameText(reinterpret_cast<VIRTUALFILE *>(&inst->vfOpen), own, sizeof own), 0);
        std::string message;
        AnswerMerge(own, &message);
        SendMessageA(window, WM_COMMAND, kCmdMerge, 0);
        testkit::PumpUntilIdle();
        EXPECT_NE(message.find("is the open book"), std::string::npos) << message; // 4434
        VIRTUALFILE vf{RS_VF_KIND, HGLOBAL{}, 0};
        std::string user;
        MEMFILE *made = CreateBookFile(window, other, &vf, &user);
        ASSERT_TRUE(made);
        RsCloseFile(made);
        RsReleaseFileName(&vf);
        message.clear();
        AnswerMerge(other, &message);
        SendMessageA(window, WM_COMMAND, kCmdMerge, 0);
        testkit::PumpUntilIdle();
        EXPECT_NE(message.find("not copies of one book"), std::string::npos) << message; // 4431
        EXPECT_FALSE(PlIsErrorPending());
    });
}

TEST_F(Archive, RecentMergeFilesKeepFiveTheNewestFirstWithoutTwins) {
    Run([&](HWND window) {
        MERGESTATE m{};
        m.window = window;
        auto save = [&](const std::string &name) {
            ASSERT_TRUE(MergeMRU_Load(&m));
            std::snprintf(m.otherName, sizeof m.otherName, "%s", name.c_str());
            ASSERT_TRUE(MergeMRU_Save(window, &m));
        };
        auto listed = [&] {
            std::vector<std::string> names;
            EXPECT_TRUE(MergeMRU_Load(&m));
            for (const char *p = m.recent; *p && names.size() < 5; p += std::strlen(p) + 1)
                names.emplace_back(p);
            return names;
        };
        const std::string dir = testkit::TempDir();
        for (const char *n : {"a", "b", "c", "d", "e", "f"})
            save(dir + "/" + n + ".al4");
        // A sixth pushes the oldest out.
        EXPECT_EQ(listed(), (std::vector<std::string>{dir + "/f.al4", dir + "/e.al4", dir + "/d.al4", dir + "/c.al4",
                                                      dir + "/b.al4"}));
        // One already listed moves to the top once, written another way too.
        save(dir + "/./d.al4");
        std::vector<std::string> now = listed();
        ASSERT_EQ(now.size(), 5u);
        EXPECT_EQ(now[0], dir + "/./d.al4");
        EXPECT_EQ((std::vector<std::string>{now[1], now[2], now[3], now[4]}),
                  (std::vector<std::string>{dir + "/f.al4", dir + "/e.al4", dir + "/c.al4", dir + "/b.al4"}));
        // A stored name too long for its place is passed over.
        PlWriteSetting(::g.pszSettingsKey, "MergeFile2", std::string(300, 'x').c_str(), ::g.pszIniFile, 1);
        now = listed();
        ASSERT_FALSE(now.empty());
        for (const std::string &n : now)
            EXPECT_LT(n.size(), 260u);
        MergeMRU_Close(&m);
        EXPECT_EQ(m.recent, nullptr);
    });
}

// Deltas of the kinds given, in a list (their records the test's).
struct Deltas {
    std::vector<RSDELTA> all;
    explicit Deltas(std::vector<uint32_t> flags) : all(flags.size()) {
        for (size_t i = 0; i < flags.size(); ++i) {
            all[i].flags = flags[i];
            all[i].next = i + 1 < flags.size() ? &all[i + 1] : nullptr;
        }
    }
    RSDELTA *head() { return all.empty() ? nullptr : &all[0]; }
};

void Notify(HWND dialog, int list) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE),
                 static_cast<LPARAM>(GetDlgItem(dialog, list).Value()));
}

TEST_F(Archive, ReviewListsTheUnsettledDeltasAndMarksBothVersionsChosen) {
    Run([&](HWND window) {
        Deltas d({MERGE_CHANGED, MERGE_CHANGED | MERGE_SETTLED, MERGE_ADDED, MERGE_DELETED, MERGE_ADDED | 0x800});
        MERGESTATE m{};
        m.window = window;
        m.deltas = d.head();
        MergeRegister(&m, TRUE);
        int tab = 0, changed = -1, added = -1, deleted = -1;
        uint32_t bothFlags = 0, afterFlags = 0;
        testkit::Respond("the review", [&] {
            HWND dialog = testkit::ActiveDialog();
            ASSERT_TRUE(dialog);
            tab = PlGetCurrentTab(GetDlgItem(dialog, 101));
            changed = static_cast<int>(SendMessageA(GetDlgItem(dialog, 203), LB_GETCOUNT, 0, 0));
            added = static_cast<int>(SendMessageA(GetDlgItem(dialog, 305), LB_GETCOUNT, 0, 0));
            deleted = static_cast<int>(SendMessageA(GetDlgItem(dialog, 402), LB_GETCOUNT, 0, 0));
            // Chosen in both lists: both versions, not settled.
            SendMessageA(GetDlgItem(dialog, 207), LB_SETSEL, TRUE, 0);
            Notify(dialog, 207);
            bothFlags = d.all[0].flags;
            // A change in the other book's list clears it again.
            SendMessageA(GetDlgItem(dialog, 203), LB_SETSEL, TRUE, 0);
            Notify(dialog, 203);
            afterFlags = d.all[0].flags;
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(ShowMergingDialogBox(window, &m), 2);
        EXPECT_EQ(tab, 1);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(added, 1); // the one the store asked not to review is left out
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(bothFlags & (MERGE_BOTH | MERGE_SETTLED), MERGE_BOTH);
        EXPECT_EQ(afterFlags & (MERGE_BOTH | MERGE_SETTLED), 0u);
        EXPECT_FALSE(SendMessageA(HWND(), 0, 0, 0));
        MergeRegister(&m, FALSE);
    });
}

TEST_F(Archive, ReviewListsAreOwnerDrawnWithTheEntriesDescriptions) {
    Run([&](HWND window) {
        PSECTIONINST address = AddressSection(window);
        ASSERT_TRUE(address);
        Store(window, address, "Lovelace", "Ada");
        MEMREC *entry = RsFetchRecord(address->mainTable, ALS_ADDRESS_FIELD_SURNAME, RS_FETCH_FIRST);
        ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
        Deltas d({MERGE_CHANGED});
        d.all[0].other = entry;
        d.all[0].record = entry;
        MERGESTATE m{};
        m.window = window;
        m.deltas = d.head();
        MergeRegister(&m, TRUE);
        std::vector<std::string> texts;
        int height = 0;
        testkit::Respond("the review", [&] {
            HWND dialog = testkit::ActiveDialog();
            HWND list = GetDlgItem(dialog, 203);
            height = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
            testkit::DcJournal journal;
            InvalidateRect(list, nullptr, TRUE);
            UpdateWindow(list);
            texts = journal.Texts(list);
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(ShowMergingDialogBox(window, &m), 2);
        HBITMAP sample = PlLoadBitmap(::g.hResources, 118);
        BITMAP bm{};
        ASSERT_TRUE(sample && GetObjectA(sample, sizeof bm, &bm));
        DeleteObject(sample);
        EXPECT_GE(height, bm.bmHeight + 2);
        bool described = false;
        for (const std::string &t : texts)
            described = described || t.find("Lovelace") != std::string::npos;
        EXPECT_TRUE(described) << testing::PrintToString(texts);
        MergeRegister(&m, FALSE);
        RsReleaseRecord(entry, 0);
    });
}

TEST_F(Archive, ReviewWithoutChangedShowsTheAddedAndNoCancelAfterAddedSections) {
    Run([&](HWND window) {
        Deltas d({MERGE_CHANGED, MERGE_ADDED});
        MERGESTATE m{};
        m.window = window;
        m.deltas = d.head();
        m.review[0] = 1;
        m.addedSections = 1;
        int tab = 0;
        bool cancel = true;
        testkit::Respond("the review", [&] {
            HWND dialog = testkit::ActiveDialog();
            tab = PlGetCurrentTab(GetDlgItem(dialog, 101));
            cancel = IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)) != FALSE;
            testkit::PressButton(IDCANCEL); // disabled: the close box still applies it
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(ShowMergingDialogBox(window, &m), 1);
        EXPECT_EQ(tab, 2);
        EXPECT_FALSE(cancel);
    });
}

TEST_F(Archive, MergeCallbackAnswersForGoneSectionsAndSettlesIncludedRows) {
    Run([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        MERGESTATE m{};
        m.window = window;
        MergeRegister(&m, TRUE);
        // An entry of a table no section of the book shows.
        ASSERT_TRUE(RsCreateTable(inst->hFile, "Gone", DBID_DIARY));
        MEMTABLE *gone = RsOpenTable(inst->hFile, "Gone");
        ASSERT_TRUE(gone && gone != RS_FAILED_TABLE);
        MEMREC *entry = RsNewRecord(gone);
        ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
        ASSERT_TRUE(RsWriteRecord(entry));
        RSDELTA changed{nullptr, MERGE_CHANGED, nullptr, entry};
        EXPECT_EQ(MergeCallback(window, &changed), 2);
        RSDELTA deleted{nullptr, MERGE_DELETED, nullptr, entry};
        EXPECT_EQ(MergeCallback(window, &deleted), 2);
        // A sections row of an included section, added in the other book.
        MEMREC *row = RsNewRecord(inst->hSectionsTable);
        ASSERT_TRUE(row && row != RS_FAILED_RECORD);
        const uint32_t included = BOOK_SECTION_INCLUDED, divider = DBID_DIVIDER;
        ASSERT_TRUE(RsSetField(row, BOOK_SECTION_FIELD_HEURISTICS, &included, 1));
        ASSERT_TRUE(RsSetField(row, BOOK_SECTION_FIELD_TYPE, &divider, 1));
        RSDELTA added{nullptr, MERGE_ADDED, nullptr, row};
        EXPECT_EQ(MergeCallback(window, &added), 1);
        EXPECT_TRUE(added.flags & MERGE_SETTLED);
        EXPECT_EQ(m.addedSections, 0);
        RsReleaseRecord(row, 0);
        RsReleaseRecord(entry, 0);
        RsCloseTable(gone, 0);
        MergeRegister(&m, FALSE);
    });
}

// The archive dialog's refusals and the ends without a move: what the
// dialog is answered with, the message that follows (its text) and whether
// the dialog comes back for another try.
TEST_F(Archive, RefusalsAndEmptyArchivesSayWhyAndNothingIsLost) {
    const std::string junk = TempPath("junk.al4");
    {
        std::FILE *f = std::fopen(junk.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("not a book", f);
        std::fclose(f);
    }
    struct Case {
        const char *name;
        std::string file; // empty: the open book's own
        bool compact;
        const char *message;
        bool dialogAgain;
    };
    const Case cases[] = {
        {"the open book", "", false, "is the open book", true},
        {"a file that is no book", junk, false, "is not a book file", true},
        {"nothing, compact asked", TempPath("empty-archive2.al4"), true, "Compact the book file anyway", false},
        {"nothing up to the date", TempPath("empty-archive.al4"), false, "no entries to archive", false},
    };
    // Each on a book of its own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Run([&](HWND window) {
            PSECTIONINST calendar = CalendarSection(window);
            ASSERT_TRUE(calendar);
            StoreCalendarEntry(window, calendar, Day(2026, 5, 5), "May");
            PBOOKINST inst = BookGetInstance(window);
            ASSERT_TRUE(RsFlushFile(inst->hFile));
            char own[RS_PATH_SIZE] = "";
            ASSERT_GT(RsGetFileNameText(reinterpret_cast<VIRTUALFILE *>(&inst->vfOpen), own, sizeof own), 0);
            ArchiveAnswer a;
            a.file = c.file.empty() ? own : c.file;
            a.date = Day(2025, 1, 1);
            a.compact = c.compact;
            AnswerArchive(&a);
            std::string message;
            testkit::Respond("the archive's message", [&message] {
                message = DialogTexts();
                HWND box = testkit::ActiveDialog();
                if (GetDlgItem(box, IDNO))
                    testkit::PressButton(IDNO);
                else
                    testkit::PressButton(IDOK);
            });
            bool again = false;
            if (c.dialogAgain)
                testkit::Respond("the archive dialog again", [&again] {
                    again = FindWindowA(nullptr, "Archive") != HWND();
                    testkit::PressButton(IDCANCEL);
                });
            SendMessageA(window, WM_COMMAND, kCmdArchive, 0);
            testkit::PumpUntilIdle();
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            EXPECT_EQ(again, c.dialogAgain);
            EXPECT_EQ(Entries(CalendarSection(window)), std::vector<std::string>{"May"});
            EXPECT_FALSE(PlIsErrorPending()) << PlGetPendingError();
            PlClearError();
        });
    }
    // The missing archive file was made, with both covers and the calendar.
    EXPECT_TRUE(std::filesystem::exists(TempPath("empty-archive.al4")));
    EXPECT_TRUE(CalendarTexts(TempPath("empty-archive.al4")).empty());
    // The junk stayed as it was.
    EXPECT_EQ(std::filesystem::file_size(junk), 10u);
}

// The transfer on its own: no records give 0 (and no progress window); a
// name differing in case finds the section, a cover row never does.
TEST_F(Archive, TransferOfNothingGivesNoneAndSectionsAreFoundIgnoringCase) {
    const std::string path = TempPath("other-book.al4");
    std::filesystem::remove(path);
    Run([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        PSECTIONINST calendar = CalendarSection(window);
        ASSERT_TRUE(calendar);
        VIRTUALFILE vf{RS_VF_KIND, HGLOBAL{}, 0};
        ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, path.c_str()));
        ASSERT_TRUE(Book_CreateEmptyFile(window, inst, &vf));
        static const uint32_t kAccepted[] = {RS_VERSION_CURRENT, 0};
        MEMFILE *other = RsOpenFile(window, &vf, kAccepted, inst->pSession, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, "");
        ASSERT_TRUE(other);
        PSECTIONINST divider = BookGetDividerFromSection(window, calendar);
        ASSERT_TRUE(divider);
        // Not there and not to be made: error 1. Made, then found by a name in
        // another case.
        EXPECT_EQ(GetSectionFromFile(window, inst, other, divider, &vf, "CALENDAR", DBID_DIARY, FALSE), nullptr);
        EXPECT_EQ(PlGetPendingError(), 1u);
        PlClearError();
        // A cover's name never matches.
        EXPECT_EQ(GetSectionFromFile(window, inst, other, divider, &vf, "__BACKCOVER__", DBID_BACKCOVER, FALSE),
                  nullptr);
        PlClearError();
        PSECTIONINST included = GetSectionFromFile(window, inst, other, divider, &vf, "Calendar", DBID_DIARY, TRUE);
        ASSERT_TRUE(included);
        EXPECT_EQ(Book_CopyRecords(window, included, divider, BOOK_COPY_ALL, nullptr, TRUE), 0);
        EXPECT_FALSE(FindWindowA(nullptr, "Archiving entries"));
        ASSERT_TRUE(Book_DeleteSection(window, included, FALSE));
        PSECTIONINST again = GetSectionFromFile(window, inst, other, divider, &vf, "cALENDAR", DBID_DIARY, FALSE);
        EXPECT_TRUE(again) << PlGetPendingError();
        if (again)
            EXPECT_TRUE(Book_DeleteSection(window, again, FALSE));
        ASSERT_TRUE(RsFlushFile(inst->hFile));
        RsCloseFile(other);
        RsReleaseFileName(&vf);
    });
}

} // namespace archivetest
