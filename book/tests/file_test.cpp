// Book files on the running book: File New, Save and Save As, the save
// check, opening missing, read-only, refused and locked books, the recent
// file list, the page keys and the deferred rebuild list.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "book/tests/book_run.h"
#include "platform/base/lstr.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

using booktest::BookWindow;
using booktest::RunBook;

constexpr UINT kBoxText = 0xFFFF;

PBOOKINST Inst(HWND window) { return BookGetInstance(window); }

std::string Title(HWND window) {
    char text[600] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The platform path of the open book (the text form with "/" separators).
std::string OpenPath(HWND window) {
    char text[RS_PATH_SIZE] = "";
    RsGetFileNameText(reinterpret_cast<const VIRTUALFILE *>(&Inst(window)->vfOpen), text, sizeof text);
    std::string path = text;
    for (char &c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool Sql(const std::string &path, const char *sql) {
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0;
    sqlite3_close(db);
    return ok;
}

// A named book with its sections table, written by the record store.
// (Inside a run: the system tables take their texts from the book's
// language module.)
std::string MakeBook(const std::string &name) {
    std::string path = testkit::TempDir() + "/" + name;
    VIRTUALFILE vf{};
    EXPECT_TRUE(RsSetFileNameText(&vf, nullptr, path.c_str()));
    EXPECT_TRUE(RsCreateFile(&vf, RS_VERSION_CURRENT, nullptr, nullptr));
    MEMFILE *file = RsOpenFile(HWND(), &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    EXPECT_TRUE(file);
    if (file) {
        // The system tables a new book gets (as in administrator migration).
        MEMTABLE *sections = Book_CreateSectionTable(file);
        EXPECT_TRUE(sections);
        DEFAULTNEWINFO info{};
        info.file = file;
        info.sections = sections;
        info.sequence = 1;
        EXPECT_TRUE(Custom_OnDefaultNew(HWND(), file) && Repeat_OnDefaultNew(HWND(), file) &&
                    ShowThru_OnDefaultNew(HWND(), file));
        char detail[512] = "";
        bool made = CallAllOnDefaultNewExceptSections(nullptr, &info);
        PlGetErrorDetail(detail, sizeof detail);
        EXPECT_TRUE(made) << detail << " " << PlGetPendingError();
        if (sections)
            RsCloseTable(sections, 0);
        RsCloseFile(file);
    }
    RsReleaseFileName(&vf);
    return path;
}

int32_t CountSections(const std::string &path) {
    VIRTUALFILE vf{};
    RsSetFileNameText(&vf, nullptr, path.c_str());
    MEMFILE *file = RsOpenFile(HWND(), &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    RsReleaseFileName(&vf);
    if (!file)
        return -1;
    MEMTABLE *sections = RsOpenTable(file, "__SECTIONS");
    int32_t n = sections && sections != RS_FAILED_TABLE ? RsCountRecords(sections) : -1;
    if (sections && sections != RS_FAILED_TABLE)
        RsCloseTable(sections, 0);
    RsCloseFile(file);
    return n;
}

// A section record of the open book: type and sequence.
PSECTIONINST AddSectionRecord(HWND window, uint32_t type, int32_t sequence) {
    PBOOKINST inst = Inst(window);
    MEMREC *record = RsNewRecord(inst->hSectionsTable);
    EXPECT_TRUE(record && record != RS_FAILED_RECORD);
    EXPECT_TRUE(RsSetField(record, BOOK_SECTION_FIELD_TYPE, &type, sizeof type));
    EXPECT_TRUE(RsSetField(record, BOOK_SECTION_FIELD_SEQUENCE, &sequence, sizeof sequence));
    EXPECT_TRUE(RsWriteRecord(record));
    RsReleaseRecord(record, 0);
    EXPECT_TRUE(Book_OnSubFileOpen(window, inst->hSectionsTable, TRUE));
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        if (s->dwSectionType == type)
            return s;
    return nullptr;
}

// Opens a book as a dropped file does.
void DropOpen(HWND window, const std::string &path) {
    SendMessageA(window, BOOK_MSG_DROPFILES, reinterpret_cast<WPARAM>(path.c_str()), 0);
    testkit::PumpUntilIdle();
}

std::string Setting(const char *value) {
    char text[RS_PATH_SIZE] = "";
    BookGetProfileString(g.pszSettingsKey, value, "", text, sizeof text, PL_STORE_USER);
    std::string s = text;
    for (char &c : s)
        if (c == '\\')
            c = '/';
    return s;
}

std::vector<std::string> RecentMenu(HWND window) {
    std::vector<std::string> items;
    HMENU file = GetSubMenu(GetMenu(window), 0);
    for (UINT id = BOOK_CMD_RECENT_FIRST; id < BOOK_CMD_RECENT_FIRST + BOOK_RECENT_COUNT; ++id) {
        char text[RS_PATH_SIZE + 16] = "";
        if (GetMenuStringA(file, id, text, sizeof text, MF_BYCOMMAND) > 0)
            items.push_back(text);
    }
    return items;
}

class BookFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
        setenv("KESTRANE_DATA_DIR", (testkit::TempDir() + "/data").c_str(), 1);
        Book_TakeTurns(nullptr, 0);
    }
    void TearDown() override {
        testkit::ClearResponses();
        PlClearError();
        unsetenv("KESTRANE_DATA_DIR");
    }
};

TEST_F(BookFiles, FileNewGivesAnUntitledTemporaryBook) {
    std::string first, second, title;
    int32_t fields = 0;
    RunBook([&](HWND window) {
        PBOOKINST inst = Inst(window);
        ASSERT_TRUE(inst->hFile);
        EXPECT_TRUE(inst->fUntitled);
        first = OpenPath(window);
        title = Title(window);
        fields = RsGetFieldType(inst->hSectionsTable, BOOK_SECTION_FIELD_EXPORTID);
        // A second File New closes the first untitled book.
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILENEW, 0);
        second = OpenPath(window);
        EXPECT_TRUE(Exists(second));
    });
    std::string base = first.substr(first.rfind('/') + 1);
    EXPECT_EQ(base.substr(0, 2), "AL") << first;
    EXPECT_EQ(lstrcmpiA(base.substr(base.size() - 4).c_str(), ".tmp"), 0) << first;
    EXPECT_EQ(first.find(testkit::TempDir()), 0u) << first;
    EXPECT_EQ(title, "Almerind - [Untitled]");
    EXPECT_EQ(fields, 14); // "Export Record ID"
    EXPECT_NE(first, second);
    // Closing an untitled book deletes its temporary file.
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(second));
}

TEST_F(BookFiles, ANewBookHasItsSystemTablesAndCovers) {
    std::vector<std::string> missing;
    int32_t categories = -1, frontSequence = -1, backSequence = -1;
    uint32_t frontColor = 0;
    RunBook([&](HWND window) {
        PBOOKINST inst = Inst(window);
        for (const char *name : {"__SECTIONS", "__BOOK", "__USERSETUP", "__CATEGORIES", "__COSTCODE", "__COSTCOST",
                                 "__REMINDER", "__FILTER", "__SHOWTHRU"}) {
            MEMTABLE *t = RsOpenTable(inst->hFile, name);
            if (!t || t == RS_FAILED_TABLE) {
                missing.push_back(name);
                PlClearError();
                continue;
            }
            if (std::strcmp(name, "__CATEGORIES") == 0)
                categories = RsCountRecords(t);
            RsCloseTable(t, 0);
        }
        ASSERT_TRUE(inst->frontCover && inst->backCover);
        std::memcpy(&frontSequence, RsGetField(inst->frontCover->record, BOOK_SECTION_FIELD_SEQUENCE),
                    sizeof frontSequence);
        std::memcpy(&backSequence, RsGetField(inst->backCover->record, BOOK_SECTION_FIELD_SEQUENCE),
                    sizeof backSequence);
        std::memcpy(&frontColor, RsGetField(inst->frontCover->record, BOOK_SECTION_FIELD_COLOR), sizeof frontColor);
    });
    EXPECT_TRUE(missing.empty()) << missing.front();
    EXPECT_EQ(categories, 13);
    EXPECT_EQ(frontSequence, 0);
    EXPECT_EQ(backSequence, 0x7FFFFFFF);
    EXPECT_EQ(frontColor, 0xC0C0C0u);
}

int g_defaultNews = 0;
int32_t CALLBACK CountDefaultNew(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_defaultNews;
    return PUMP_CONTINUE;
}

TEST_F(BookFiles, ATemplateBookIsCopiedForANewBook) {
    g_defaultNews = 0;
    std::string source, before, made;
    int32_t templateSections = 0, newSections = 0;
    RunBook([&](HWND window) {
        source = MakeBook("template.AL4");
        templateSections = CountSections(source);
        before = Bytes(source);
        BookWriteProfileString(window, g.pszSettingsKey, "DefaultNewFile", source.c_str(), PL_STORE_USER);
        PumpAddEventEvent(window, BE_DEFAULTNEW, PUMP_POS_FRONT, nullptr, CountDefaultNew, nullptr);
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILENEW2, 0);
        made = OpenPath(window);
        newSections = RsCountRecords(Inst(window)->hSectionsTable);
        // A template that is not there: an empty book is made instead.
        BookWriteProfileString(window, g.pszSettingsKey, "DefaultNewFile", (source + ".gone").c_str(), PL_STORE_USER);
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILENEW, 0);
        EXPECT_TRUE(Inst(window)->hFile);
    });
    EXPECT_NE(made, source);
    EXPECT_EQ(newSections, templateSections);
    EXPECT_EQ(g_defaultNews, 1); // only the book made without the template
    EXPECT_EQ(Bytes(source), before);
}

TEST_F(BookFiles, SaveAsWritesANamedBookReopensItAndTurnsToItsPage) {
    std::string untitled, saved, title;
    std::vector<BOOKTURN> turns(8);
    uint32_t turnCount = 0;
    uint8_t id[8] = {};
    bool turned = false;
    int32_t sections = 0;
    RunBook([&](HWND window) {
        PBOOKINST inst = Inst(window);
        untitled = OpenPath(window);
        PSECTIONINST cover = inst->frontCover;
        ASSERT_TRUE(cover);
        sections = RsCountRecords(inst->hSectionsTable);
        std::memcpy(id, cover->uniqueId, sizeof id);
        inst->pLeftSection = cover;
        inst->nLeftPage = 1;
        Book_TakeTurns(nullptr, 0);
        testkit::Respond("save as LETTER.TXT", [] { testkit::ChooseFile(testkit::TempDir() + "/LETTER.TXT"); });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILESAVEAS, 0);
        turnCount = Book_TakeTurns(turns.data(), static_cast<uint32_t>(turns.size()));
        // The page's section of the reopened book (freed when it closes).
        for (uint32_t i = 0; i < turnCount; ++i)
            if (turns[i].kind == 25096 && turns[i].page == 1 && turns[i].side == 0)
                turned = turns[i].section && std::memcmp(turns[i].section->uniqueId, id, sizeof id) == 0;
        saved = OpenPath(window);
        title = Title(window);
        EXPECT_FALSE(inst->fUntitled);
        EXPECT_FALSE(Exists(untitled));
    });
    EXPECT_EQ(saved, testkit::TempDir() + "/LETTER.TXT.AL4");
    EXPECT_NE(title.find("LETTER.TXT.AL4"), std::string::npos) << title;
    EXPECT_TRUE(Exists(saved));
    EXPECT_EQ(CountSections(saved), sections);
    EXPECT_GE(sections, 2); // the covers
    EXPECT_TRUE(turned);
    EXPECT_EQ(Setting("File1"), saved);
}

// The Save dialog's name field starts as the user would take it over: empty
// for an untitled book (no pattern to type over), the book's own name once
// it has one, in the book's own folder.
TEST_F(BookFiles, TheSaveDialogStartsWithTheBooksOwnName) {
    struct Seen {
        std::string name = "(no dialog)", folder;
    } untitled, named;
    auto look = [](Seen *seen) {
        return [seen] {
            seen->name = testkit::ControlText(edt1);
            seen->folder = testkit::ControlText(stc1);
            testkit::PressButton(IDCANCEL);
        };
    };
    RunBook([&](HWND window) {
        testkit::Respond("the untitled book's name", look(&untitled));
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILESAVEAS, 0);
        testkit::Respond("save as Letter", [] { testkit::ChooseFile(testkit::TempDir() + "/Letter.AL4"); });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILESAVEAS, 0);
        ASSERT_FALSE(Inst(window)->fUntitled);
        testkit::Respond("the named book's name", look(&named));
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILESAVEAS, 0);
        EXPECT_FALSE(Inst(window)->fUntitled) << "a cancelled Save As keeps the book";
        EXPECT_EQ(OpenPath(window), testkit::TempDir() + "/Letter.AL4");
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    });
    EXPECT_EQ(untitled.name, "");
    EXPECT_EQ(named.name, "Letter.AL4");
    std::string folder = named.folder;
    for (char &c : folder)
        if (c == '\\')
            c = '/';
    EXPECT_EQ(folder, testkit::TempDir()) << named.folder;
}

TEST_F(BookFiles, SaveAsWithAnOpenPasswordSetInTheProtectionDialog) {
    std::string saved;
    bool opens = false, wrongOpens = true, cancelledKept = false;
    RunBook([&](HWND window) {
        // Cancel leaves the texts as they were; OK takes the typed one.
        testkit::Respond("protect, then cancel", [] { testkit::PressButton(1037); });
        testkit::Respond("type a password, cancel", [] {
            testkit::TypeInto(101, "ignored");
            testkit::PressButton(IDCANCEL);
        });
        testkit::Respond("protect again", [] { testkit::PressButton(1037); });
        testkit::Respond("type the open password", [] {
            testkit::TypeInto(101, "secret");
            testkit::PressButton(IDOK);
        });
        testkit::Respond("save as LOCKED", [] { testkit::ChooseFile(testkit::TempDir() + "/LOCKED.AL4"); });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILESAVEAS, 0);
        saved = OpenPath(window);
        MEMFILE *file = Inst(window)->hFile;
        opens = RsCheckProtectionText(file, RS_PROTECT_READ, "secret");
        wrongOpens = RsCheckProtectionText(file, RS_PROTECT_READ, "ignored");
        cancelledKept = RsCheckProtectionText(file, RS_PROTECT_WRITE, "");
        PlClearError();
    });
    EXPECT_EQ(saved, testkit::TempDir() + "/LOCKED.AL4");
    EXPECT_TRUE(opens);
    EXPECT_FALSE(wrongOpens);
    EXPECT_TRUE(cancelledKept);
    // Without the password the saved book does not open.
    VIRTUALFILE vf{};
    RsSetFileNameText(&vf, nullptr, saved.c_str());
    MEMFILE *file = RsOpenFile(HWND(), &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    EXPECT_FALSE(file && file != RS_FAILED_FILE);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_PASSWORD));
    if (file && file != RS_FAILED_FILE)
        RsCloseFile(file);
    RsReleaseFileName(&vf);
    PlClearError();
}

TEST_F(BookFiles, TheSaveCheckOffersYesNoAndCancel) {
    struct Case {
        int button;
        bool kept;      // the book stays open
        int32_t onDisk; // section records in the file afterwards (a kept book is saved)
    } cases[] = {{IDCANCEL, true, 1}, {IDNO, false, 0}, {IDYES, false, 1}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        std::string path, asked;
        int32_t base = 0;
        bool kept = false;
        RunBook([&](HWND window) {
            path = MakeBook("check" + std::to_string(n++) + ".AL4");
            base = CountSections(path);
            DropOpen(window, path);
            PBOOKINST inst = Inst(window);
            ASSERT_EQ(OpenPath(window), path);
            RsSetImmediateWrite(inst->hFile, FALSE); // save mode 2: changes wait for Save
            AddSectionRecord(window, DBID_FRONTCOVER, 0);
            testkit::Respond("answer the save check", [&] {
                asked = testkit::ControlText(kBoxText);
                testkit::PressButton(c.button);
            });
            SendMessageA(window, WM_COMMAND, BOOK_CMD_FILENEW, 0);
            kept = OpenPath(window) == path;
            if (kept) // the change is still unsaved: Save it
                SendMessageA(window, WM_COMMAND, BOOK_CMD_FILESAVE, 0);
        });
        EXPECT_NE(asked.find("check"), std::string::npos) << asked;
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(CountSections(path), base + c.onDisk);
    }
}

TEST_F(BookFiles, OpeningAMissingBookAsksToMakeIt) {
    for (int button : {IDYES, IDNO}) {
        SCOPED_TRACE(button);
        std::string path = testkit::TempDir() + (button == IDYES ? "/made.AL4" : "/none.AL4");
        std::string asked, opened;
        bool untitled = false;
        RunBook([&](HWND window) {
            testkit::Respond("make the missing book?", [&] {
                asked = testkit::ControlText(kBoxText);
                testkit::PressButton(button);
            });
            DropOpen(window, path);
            opened = OpenPath(window);
            untitled = Inst(window)->fUntitled != 0;
        });
        EXPECT_NE(asked.find(button == IDYES ? "made.AL4" : "none.AL4"), std::string::npos) << asked;
        EXPECT_EQ(Exists(path), button == IDYES);
        EXPECT_EQ(untitled, button == IDNO);
        if (button == IDYES) {
            EXPECT_EQ(opened, path);
        }
    }
}

TEST_F(BookFiles, AReadOnlyBookOpensAfterItsNoticeWithoutSave) {
    char user[80] = "";
    std::string path, told;
    bool save = true, saveAs = true;
    RunBook([&](HWND window) {
        path = MakeBook("readonly.AL4");
        DIRCACHE *cache = RsNewSessionObject(Inst(window)->pSession);
        RsGetUserName(cache, user, sizeof user);
        RsReleaseSessionObject(cache);
        VIRTUALFILE vf{};
        RsSetFileNameText(&vf, nullptr, path.c_str());
        MEMFILE *file = RsOpenFile(HWND(), &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
        RsReleaseFileName(&vf);
        ASSERT_TRUE(file);
        ASSERT_TRUE(RsSetUserAccess(file, user, 2));
        RsCloseFile(file);
        testkit::Respond("read the read-only notice", [&] {
            told = testkit::ControlText(kBoxText);
            testkit::PressButton(IDOK);
        });
        DropOpen(window, path);
        ASSERT_EQ(OpenPath(window), path);
        save = PumpIsCommandEnabled(window, BOOK_CMD_FILESAVE);
        saveAs = PumpIsCommandEnabled(window, BOOK_CMD_FILESAVEAS);
    });
    EXPECT_NE(told.find("read only"), std::string::npos) << told;
    EXPECT_FALSE(save);
    EXPECT_FALSE(saveAs);
}

TEST_F(BookFiles, ARefusedOrLockedBookIsToldAndLeftAlone) {
    struct Case {
        const char *what;
        const char *said;
    } cases[] = {{"refused", "did not pass the check"}, {"locked", "open elsewhere"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path, before, told;
        MEMFILE *holder = nullptr;
        bool untitled = false;
        RunBook([&](HWND window) {
            path = MakeBook(std::string(c.what) + ".AL4");
            if (std::strcmp(c.what, "refused") == 0) {
                ASSERT_TRUE(Sql(path, "UPDATE rs_fields SET type = 65542 WHERE number = 2"));
            } else {
                VIRTUALFILE vf{};
                RsSetFileNameText(&vf, nullptr, path.c_str());
                holder = RsOpenFile(HWND(), &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
                RsReleaseFileName(&vf);
                ASSERT_TRUE(holder);
            }
            before = Bytes(path);
            testkit::Respond("read why the book did not open", [&] {
                told = testkit::ControlText(kBoxText);
                testkit::PressButton(IDOK);
            });
            DropOpen(window, path);
            untitled = Inst(window)->fUntitled != 0;
        });
        if (holder)
            RsCloseFile(holder);
        EXPECT_NE(told.find(c.said), std::string::npos) << told;
        EXPECT_TRUE(untitled); // an untitled book in its place
        EXPECT_TRUE(Exists(path));
        if (!holder) {
            EXPECT_EQ(Bytes(path), before);
        }
    }
}

TEST_F(BookFiles, TheRecentListKeepsTheFiveNewestAndDropsAChosenOne) {
    std::vector<std::string> books;
    std::vector<std::string> afterSix, afterReopen, afterRemove, menu;
    auto values = [] {
        std::vector<std::string> v;
        for (int i = 1; i <= 5; ++i)
            v.push_back(Setting(("File" + std::to_string(i)).c_str()));
        return v;
    };
    RunBook([&](HWND window) {
        for (int i = 1; i <= 6; ++i)
            books.push_back(MakeBook("book" + std::to_string(i) + ".AL4"));
        for (const std::string &b : books)
            DropOpen(window, b);
        afterSix = values();
        menu = RecentMenu(window);
        DropOpen(window, books[3]);
        afterReopen = values();
        // Shift-choosing the third entry removes it without opening it.
        std::string open = OpenPath(window);
        testkit::KeyDown(VK_SHIFT);
        testkit::PumpUntilIdle();
        SendMessageA(window, WM_COMMAND, BOOK_CMD_RECENT_FIRST + 2, 0);
        testkit::KeyUp(VK_SHIFT);
        testkit::PumpUntilIdle();
        afterRemove = values();
        EXPECT_EQ(OpenPath(window), open);
    });
    EXPECT_EQ(afterSix, (std::vector<std::string>{books[5], books[4], books[3], books[2], books[1]}));
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_NE(menu[0].find("&1 "), std::string::npos) << menu[0];
    EXPECT_NE(menu[0].find("book6.AL4"), std::string::npos) << menu[0];
    EXPECT_EQ(afterReopen, (std::vector<std::string>{books[3], books[5], books[4], books[2], books[1]}));
    EXPECT_EQ(afterRemove, (std::vector<std::string>{books[3], books[5], books[2], books[1], ""}));
}

TEST_F(BookFiles, ARecentEntryOpensItsBook) {
    std::string first, second, opened;
    RunBook([&](HWND window) {
        first = MakeBook("first.AL4");
        second = MakeBook("second.AL4");
        DropOpen(window, first);
        DropOpen(window, second);
        SendMessageA(window, WM_COMMAND, BOOK_CMD_RECENT_FIRST + 1, 0);
        opened = OpenPath(window);
    });
    EXPECT_EQ(opened, first);
    EXPECT_EQ(Setting("File1"), first);
}

// A chain of sections for the page keys: front cover, two dividers each
// with a content section, back cover.
struct Chain {
    SECTIONINST front{}, d1{}, c1{}, d2{}, c2{}, back{};
    DIVIDERDATA data1{}, data2{};
    void Link(PBOOKINST inst) {
        SECTIONINST *all[] = {&front, &d1, &c1, &d2, &c2, &back};
        for (size_t i = 0; i < std::size(all); ++i) {
            all[i]->previous = i ? all[i - 1] : nullptr;
            all[i]->next = i + 1 < std::size(all) ? all[i + 1] : nullptr;
        }
        front.dwSectionType = DBID_FRONTCOVER;
        back.dwSectionType = DBID_BACKCOVER;
        d1.fDivider = d2.fDivider = 1;
        d1.typeData = &data1;
        d2.typeData = &data2;
        data1.divided = &c1;
        data2.divided = &c2;
        inst->frontCover = &front;
        inst->backCover = &back;
        inst->pFirstSection = &front;
    }
};

TEST_F(BookFiles, PageKeysAskForTheirTurns) {
    struct Case {
        const char *what;
        bool control;
        UINT key;
        int current; // 0 front, 2 first content, 4 last content
        uint32_t kind;
        int section; // -1 none
    } cases[] = {
        {"page up", false, VK_PRIOR, 2, 1, -1},
        {"page down", false, VK_NEXT, 2, 0, -1},
        {"ctrl+page up, first", true, VK_PRIOR, 2, 6, -1},
        {"ctrl+page down, last", true, VK_NEXT, 4, 7, -1},
        {"ctrl+page down, next", true, VK_NEXT, 2, 8, 4},
        {"ctrl+page down, cover", true, VK_NEXT, 0, 8, 2},
        {"ctrl+page up, previous", true, VK_PRIOR, 4, 8, 2},
    };
    std::vector<std::pair<BOOKTURN, PSECTIONINST>> seen;
    std::vector<PSECTIONINST> expected;
    RunBook([&](HWND window) {
        PBOOKINST inst = Inst(window);
        PSECTIONINST saved = inst->pFirstSection, front = inst->frontCover, back = inst->backCover;
        Chain chain;
        chain.Link(inst);
        SECTIONINST *all[] = {&chain.front, &chain.d1, &chain.c1, &chain.d2, &chain.c2, &chain.back};
        SetFocus(window);
        for (const Case &c : cases) {
            inst->pLeftSection = all[c.current];
            Book_TakeTurns(nullptr, 0);
            if (c.control)
                testkit::KeyDown(VK_CONTROL);
            testkit::KeyPress(c.key);
            if (c.control)
                testkit::KeyUp(VK_CONTROL);
            testkit::PumpUntilIdle();
            BOOKTURN turn{};
            if (Book_TakeTurns(&turn, 1) != 1)
                turn.kind = 999;
            seen.push_back({turn, c.section < 0 ? nullptr : all[c.section]});
        }
        inst->pLeftSection = nullptr;
        inst->pFirstSection = saved;
        inst->frontCover = front;
        inst->backCover = back;
    });
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(seen[i].first.kind, cases[i].kind);
        EXPECT_EQ(seen[i].first.section, seen[i].second);
    }
}

struct Rebuilt {
    int count = 0;
    WPARAM flags = 0;
    LPARAM section = 0;
};
Rebuilt g_rebuilt;

int32_t CALLBACK NoteRebuild(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    ++g_rebuilt.count;
    g_rebuilt.flags = block->wParam;
    g_rebuilt.section = block->lParam;
    return PUMP_HANDLED;
}

TEST_F(BookFiles, TheDeferredRebuildMergesRequestsForASection) {
    g_rebuilt = Rebuilt{};
    RunBook([&](HWND window) {
        PBOOKINST inst = Inst(window);
        PSECTIONINST saved = inst->pFirstSection;
        SECTIONINST a{};
        inst->pFirstSection = &a;
        PumpAddEventEvent(window, BE_CONTENTSCHANGED, PUMP_POS_FRONT, nullptr, NoteRebuild, nullptr);
        EXPECT_TRUE(Book_AddSectionToDeferredRebuildListEx(window, &a, 1));
        EXPECT_TRUE(Book_AddSectionToDeferredRebuildListEx(window, &a, 4));
        EXPECT_TRUE(Book_AddPageToDeferredRebuildList(window, &a, 3)); // absorbed by the whole section
        testkit::PumpUntilIdle();
        inst->pFirstSection = saved;
    });
    EXPECT_EQ(g_rebuilt.count, 1);
    EXPECT_EQ(g_rebuilt.flags, 5u);
}

TEST_F(BookFiles, ANewBookNeverReplacesAnExistingFile) {
    std::string path, before;
    int32_t result = -1;
    RunBook([&](HWND window) {
        path = MakeBook("kept.AL4");
        before = Bytes(path);
        VIRTUALFILE place{};
        RsSetFileNameText(&place, nullptr, path.c_str());
        EVENTPARMBLOCK block{};
        block.hwnd = window;
        block.lParam = reinterpret_cast<LPARAM>(&place);
        STATICEVENTDATA data{};
        result = Book_OnFileNew(&block, &data);
        RsReleaseFileName(&place);
        PlClearError();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Bytes(path), before);
}

struct EntrySeen {
    int count = 0;
    PSECTIONINST section = nullptr;
    MEMREC *record = nullptr;
};
EntrySeen g_entry;

int32_t CALLBACK NoteEntry(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    ++g_entry.count;
    auto *words = reinterpret_cast<void **>(block->lParam);
    g_entry.section = static_cast<PSECTIONINST>(words[0]);
    g_entry.record = static_cast<MEMREC *>(words[1]);
    return PUMP_HANDLED;
}

TEST_F(BookFiles, InsertingAnEntryAsksForTheDialogOfItsSection) {
    g_entry = EntrySeen{};
    int32_t inserted = -1, edited = -1;
    SECTIONINST section{};
    RunBook([&](HWND window) {
        PumpAddEventEvent(window, BE_SHOWINSERTDIALOG, PUMP_POS_FRONT, nullptr, NoteEntry, nullptr);
        EVENTPARMBLOCK block{};
        block.hwnd = window;
        STATICEVENTDATA data{};
        data.word5 = reinterpret_cast<uintptr_t>(&section);
        inserted = Book_OnEditInsert(&block, &data);
        // Without a focused entry there is nothing to edit.
        edited = Book_OnEditEdit(&block, &data);
        PlClearError();
    });
    EXPECT_EQ(inserted, PUMP_HANDLED);
    EXPECT_EQ(g_entry.count, 1);
    EXPECT_EQ(g_entry.section, &section);
    EXPECT_EQ(g_entry.record, nullptr);
    EXPECT_EQ(edited, PUMP_FAILED);
}

TEST_F(BookFiles, AnOpenPasswordLongerThanItsBufferIsRefused) {
    int32_t result = -1;
    RunBook([&](HWND window) {
        std::string path = MakeBook("secret.AL4");
        PBOOKINST inst = Inst(window);
        RsSetFileNameText(reinterpret_cast<VIRTUALFILE *>(&inst->vfRequested), nullptr, path.c_str());
        std::string password(RS_PASSWORD_SIZE + 1, 'x');
        STATICEVENTDATA data{};
        data.word3 = reinterpret_cast<uintptr_t>(&inst->vfRequested);
        data.word5 = reinterpret_cast<uintptr_t>(password.c_str());
        EVENTPARMBLOCK block{};
        block.hwnd = window;
        result = Book_OnFileOpen(&block, &data);
        EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(PL_ERROR_TOO_LONG));
        PlClearError();
    });
    EXPECT_EQ(result, 0);
}

} // namespace
