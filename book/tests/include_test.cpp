// Including sections of another book (Section > Include Section, command
// 5003; the customize dialog's Include; the right-mouse Include item) on the
// running book, with a copy of the book as the other book: a typed name
// loads a second after the last key, a folder loads nothing, a bare name is
// found in the book-files folder, the book's own file lists nothing, taken
// names get ":1", ":2", included dividers are not offered, the calendar
// variant offers calendars only and marks its rows; after OK the section
// shows the other book's entries, entries added land in the other file,
// and the book reopens with the section.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/customize.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/menus.h"
#include "alm32b/tables.h"
#include "alm32b/transfer.h"
#include "book/tests/address_util.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

using namespace booktest;

namespace includetest {

constexpr int kFileName = 101, kSections = 102, kNewName = 105;
constexpr UINT kCmdInclude = 5003;

uint32_t Word(MEMREC *r, uint32_t field) {
    uint32_t v = 0;
    if (r && RsGetFieldSize(r, field) >= 4)
        std::memcpy(&v, RsGetField(r, field), 4);
    return v;
}

std::string BookPath(HWND window) {
    VIRTUALFILE vf{};
    char text[RS_PATH_SIZE] = "";
    if (!RsGetFileName(BookGetInstance(window)->hFile, &vf) || RsGetFileNameText(&vf, text, sizeof text) < 0)
        return "";
    return text;
}

// A copy of the running book at path (its sections and entries as they are).
void CopyBook(HWND window, const std::string &path) {
    VIRTUALFILE vf{};
    ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, path.c_str()));
    ASSERT_TRUE(RsFlushFile(BookGetInstance(window)->hFile));
    ASSERT_TRUE(RsCopyFile(BookGetInstance(window)->hFile, &vf));
    RsReleaseFileName(&vf);
}

std::vector<std::string> Listed(HWND dialog) {
    std::vector<std::string> names;
    HWND list = GetDlgItem(dialog, kSections);
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        auto *s = reinterpret_cast<PSECTIONINST>(SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0));
        const char *n =
            s && s->record ? static_cast<const char *>(RsGetField(s->record, BOOK_SECTION_FIELD_NAME)) : nullptr;
        names.push_back(n ? n : "");
    }
    return names;
}

PSECTIONINST DividerNamed(HWND window, const std::string &name) {
    for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next) {
        const char *n = s->fDivider && s->record
                            ? static_cast<const char *>(RsGetField(s->record, BOOK_SECTION_FIELD_NAME))
                            : nullptr;
        if (n && name == n)
            return s;
    }
    return nullptr;
}

// Chooses the listed section named name.
void Choose(HWND dialog, const std::string &name) {
    const std::vector<std::string> names = Listed(dialog);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            SendDlgItemMessageA(dialog, kSections, LB_SETCURSEL, WPARAM(i), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSections, LBN_SELCHANGE), 0);
            return;
        }
    ADD_FAILURE() << "no section " << name;
}

class Include : public AddressBookTest {
  protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        clock_.SetAutoStep(0);
    }
    testkit::VirtualClock clock_;

    // Section > Include Section with what to do in the dialog; its result.
    static void InDialog(HWND window, const std::function<void(HWND)> &act) {
        testkit::Respond("the include dialog", [act] { act(testkit::ActiveDialog()); });
        SendMessageA(window, WM_COMMAND, kCmdInclude, 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    }
    void Type(HWND dialog, const std::string &text) {
        SetDlgItemTextA(dialog, kFileName, text.c_str());
        testkit::PumpUntilIdle();
    }
};

TEST_F(Include, TheFileLoadsASecondAfterTheLastKeyAndOnlyWhereItIsABook) {
    Run([this](HWND window) {
        const std::string other = testkit::TempDir() + "/other.AL4";
        CopyBook(window, other);
        const std::string own = BookPath(window);
        ASSERT_FALSE(own.empty());
        EXPECT_TRUE(PumpIsCommandEnabled(window, kCmdInclude));
        InDialog(window, [&](HWND dialog) {
            Type(dialog, other);
            testkit::AdvanceAndPump(clock_, 900);
            EXPECT_TRUE(Listed(dialog).empty());
            testkit::AdvanceAndPump(clock_, 200);
            const std::vector<std::string> listed = Listed(dialog);
            EXPECT_NE(std::find(listed.begin(), listed.end(), "Address"), listed.end());
            // A taken name gets ":1".
            Choose(dialog, "Address");
            EXPECT_EQ(testkit::ControlText(kNewName), "Address:1");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            // A folder, and the book's own file, list nothing.
            struct Case {
                std::string text;
            } cases[] = {{testkit::TempDir() + "/"}, {own}};
            for (const Case &c : cases) {
                Type(dialog, c.text);
                testkit::AdvanceAndPump(clock_, 1100);
                EXPECT_TRUE(Listed(dialog).empty()) << c.text;
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << c.text;
            }
            // A bare name is looked for in the book-files folder.
            PBOOKINST inst = BookGetInstance(window);
            std::snprintf(inst->user.folders[0], BOOK_FOLDER_SIZE, "%s", testkit::TempDir().c_str());
            UserSetup_WritePathSettings(window);
            Type(dialog, "other.AL4");
            testkit::AdvanceAndPump(clock_, 1100);
            EXPECT_FALSE(Listed(dialog).empty());
            testkit::PressButton(IDCANCEL);
        });
    });
}

TEST_F(Include, OkShowsTheOtherBooksEntriesAndAddsLandThere) {
    const std::string other = testkit::TempDir() + "/included.AL4";
    std::string bookPath;
    Run([&](HWND window) {
        PSECTIONINST address = AddressSection(window);
        ASSERT_TRUE(address);
        Store(window, address, "Hopper", "Grace");
        CopyBook(window, other);
        bookPath = BookPath(window);
        InDialog(window, [&](HWND dialog) {
            Type(dialog, other);
            testkit::AdvanceAndPump(clock_, 1100);
            Choose(dialog, "Address");
            testkit::TypeInto(kNewName, "Their Addresses");
            testkit::PressButton(IDOK);
        });
        PSECTIONINST divider = DividerNamed(window, "Their Addresses");
        ASSERT_TRUE(divider);
        EXPECT_TRUE(Word(divider->record, BOOK_SECTION_FIELD_HEURISTICS) & BOOK_SECTION_INCLUDED);
        PSECTIONINST content = divider->next;
        ASSERT_TRUE(content && content->mainTable);
        EXPECT_EQ(RsCountRecords(content->mainTable), 1);
        // A new entry of the included section goes to the other file.
        MEMREC *r = RsNewRecord(content->mainTable);
        ASSERT_TRUE(r && r != RS_FAILED_RECORD);
        ASSERT_TRUE(RsSetField(r, ALS_ADDRESS_FIELD_SURNAME, "Lovelace", -1));
        ASSERT_TRUE(RsWriteRecord(r));
        RsReleaseRecord(r, 0);
        ASSERT_TRUE(RsFlushFile(BookGetInstance(window)->hFile));
    });
    // sqlite3 on the other file: both surnames are there.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(other.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT count(*) FROM rs_values WHERE CAST(value AS TEXT) LIKE 'Hopper%' OR "
                                 "CAST(value AS TEXT) LIKE 'Lovelace%'",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(Include, TheBookReopensWithTheSectionAndWithoutItsBookShowsTheFallback) {
    const std::string other = testkit::TempDir() + "/kept.AL4", mine = testkit::TempDir() + "/MINE.AL4";
    uint32_t shown = 0, fallback = 0;
    int32_t count = -1;
    Run([&](HWND window) {
        CopyBook(window, other);
        InDialog(window, [&](HWND dialog) {
            Type(dialog, other);
            testkit::AdvanceAndPump(clock_, 1100);
            Choose(dialog, "Address");
            testkit::PressButton(IDOK);
        });
        ASSERT_TRUE(DividerNamed(window, "Address:1"));
        testkit::Respond("save as MINE", [&mine] { testkit::ChooseFile(mine); });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILESAVEAS, 0);
        auto reopen = [&] {
            testkit::Respond("open MINE", [&mine] { testkit::ChooseFile(mine); });
            SendMessageA(window, WM_COMMAND, BOOK_CMD_FILEOPEN, 0);
            PSECTIONINST divider = DividerNamed(window, "Address:1");
            return divider ? divider->next : nullptr;
        };
        PSECTIONINST content = reopen();
        ASSERT_TRUE(content);
        shown = content->dwSectionType;
        count = content->mainTable ? RsCountRecords(content->mainTable) : -1;
        // Held by another program: the section shows the fallback page.
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILENEW, 0);
        sqlite3 *elsewhere = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &elsewhere), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(elsewhere, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        content = reopen();
        fallback = content ? content->dwSectionType : 0;
        sqlite3_close(elsewhere);
        PlClearError();
    });
    EXPECT_EQ(shown, DBID_ADDRESSBOOK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(fallback, DBID_FALLBACK);
}

TEST_F(Include, TheUpgradeOfAnOlderDatabaseIsNotAvailableAndLeavesTheFile) {
    Run([](HWND window) {
        const std::string other = testkit::TempDir() + "/older.AL4";
        CopyBook(window, other);
        const std::string before = ReadWholeFile(other);
        PBOOKINST inst = BookGetInstance(window);
        DIRCACHE *cache = RsNewSessionObject(inst->pSession);
        VIRTUALFILE vf{};
        ASSERT_TRUE(RsSetFileNameText(&vf, cache, other.c_str()));
        PlClearError();
        EXPECT_EQ(Include_UpgradeFile(window, inst, cache, &vf), 0);
        EXPECT_EQ(PlGetPendingError(), 1u);
        PlClearError();
        RsReleaseFileName(&vf);
        RsReleaseSessionObject(cache);
        EXPECT_EQ(ReadWholeFile(other), before);
    });
}

TEST_F(Include, IncludedDividersAreNotOfferedAndCalendarsJoinTheGroup) {
    Run([this](HWND window) {
        const std::string other = testkit::TempDir() + "/calendars.AL4";
        CopyBook(window, other);
        // The copy marks its notes divider as included itself.
        {
            VIRTUALFILE vf{};
            ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, other.c_str()));
            MEMFILE *f = RsOpenFile(HWND(), &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, "");
            ASSERT_TRUE(f);
            MEMTABLE *t = RsOpenTable(f, "__SECTIONS");
            ASSERT_TRUE(t && t != RS_FAILED_TABLE);
            for (int32_t at = RS_FETCH_FIRST;; at = RS_FETCH_NEXT) {
                MEMREC *r = RsFetchRecord(t, BOOK_SECTION_FIELD_SEQUENCE, at);
                if (!r || r == RS_FAILED_RECORD)
                    break;
                const char *n = static_cast<const char *>(RsGetField(r, BOOK_SECTION_FIELD_NAME));
                if (Word(r, BOOK_SECTION_FIELD_TYPE) == DBID_DIVIDER && n && std::string(n) == "Notes") {
                    uint32_t flags = Word(r, BOOK_SECTION_FIELD_HEURISTICS) | BOOK_SECTION_INCLUDED;
                    ASSERT_EQ(RsLockRecord(r), 1);
                    ASSERT_TRUE(RsSetField(r, BOOK_SECTION_FIELD_HEURISTICS, &flags, 1) && RsWriteRecord(r));
                }
                RsReleaseRecord(r, 0);
            }
            RsCloseTable(t, 0);
            ASSERT_TRUE(RsCloseFile(f));
            RsReleaseFileName(&vf);
        }
        InDialog(window, [&](HWND dialog) {
            Type(dialog, other);
            testkit::AdvanceAndPump(clock_, 1100);
            const std::vector<std::string> listed = Listed(dialog);
            EXPECT_EQ(std::find(listed.begin(), listed.end(), "Notes"), listed.end());
            EXPECT_NE(std::find(listed.begin(), listed.end(), "Address"), listed.end());
            testkit::PressButton(IDCANCEL);
        });
        // The calendar variant: calendars only; its rows join the group.
        std::vector<std::string> calendars;
        testkit::Respond("the calendar dialog", [&] {
            HWND dialog = testkit::ActiveDialog();
            Type(dialog, other);
            testkit::AdvanceAndPump(clock_, 1100);
            calendars = Listed(dialog);
            Choose(dialog, "Calendar");
            testkit::PressButton(IDOK);
        });
        SECTIONREQUEST request{window, 1};
        SECTIONSELECTION selection{0, BookGetInstance(window)->pFirstSection};
        EXPECT_EQ(ShowIncludeDialogBox(&request, &selection), 1);
        EXPECT_EQ(calendars, std::vector<std::string>{"Calendar"});
        PSECTIONINST joined = DividerNamed(window, "Calendar:1");
        ASSERT_TRUE(joined);
        EXPECT_EQ(Word(joined->record, BOOK_SECTION_FIELD_HEURISTICS) & 0x20C, 0x20Cu);
    });
}

TEST_F(Include, TheCustomizeDialogsIncludeAddsTheSection) {
    Run([this](HWND window) {
        const std::string other = testkit::TempDir() + "/custom.AL4";
        CopyBook(window, other);
        testkit::Respond("the customize dialog", [&] {
            HWND customize = testkit::ActiveDialog();
            testkit::Respond("the include dialog", [&] {
                HWND dialog = testkit::ActiveDialog();
                Type(dialog, other);
                testkit::AdvanceAndPump(clock_, 1100);
                Choose(dialog, "Notes");
                EXPECT_EQ(testkit::ControlText(kNewName), "Notes:1");
                testkit::PressButton(IDOK);
            });
            SendDlgItemMessageA(customize, 120, LB_SETCURSEL, 1, 0);
            testkit::PressButton(154);
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_CUSTOMIZE, 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_TRUE(DividerNamed(window, "Notes:1"));
    });
}

TEST_F(Include, TheDatabaseChooserWithoutTheStoresCapabilitiesEndsOnlyByCancel) {
    Run([](HWND window) {
        char name[260] = "x", server[260] = "", database[260] = "";
        bool stayed = false;
        testkit::Respond("the chooser", [&stayed] {
            HWND dialog = testkit::ActiveDialog();
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            stayed = IsWindow(dialog) != FALSE;
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(QKFOpen_Open(window, name, server, database, nullptr), 2);
        EXPECT_TRUE(stayed);
        EXPECT_STREQ(name, "x");
    });
}

TEST(QkfOpen, TheLocalServerPlacesTheDatabaseByTheDirectory) {
    struct Case {
        const char *typed, *expected;
    } cases[] = {{"notes", "D:\\velum\\data\\notes"},
                 {"notes.qkf", "D:\\velum\\data\\notes"},
                 {"\\team\\diary.QKF", "D:\\team\\diary"},
                 {"C:\\books\\mine.qkf.old", "C:\\books\\mine"},
                 {"E:plain", "E:plain"}};
    for (const Case &c : cases) {
        char out[260] = "";
        EXPECT_TRUE(QKFOpen_LocalName(c.typed, "D:\\velum\\data", out, sizeof out));
        EXPECT_STREQ(out, c.expected) << c.typed;
    }
}

} // namespace includetest
