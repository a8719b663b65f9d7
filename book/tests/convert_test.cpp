// The conversion of older-generation books on the running book: the fixture
// books of tests/data/mkoldbook.py converted and the new book read back with
// sqlite3; the front end's questions; the upgrade of an older-line book; the
// groupware import without its converter library; the callbacks' requests.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "book/tests/book_sections.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

using namespace booktest;

namespace converttest {

std::string TempPath(const std::string &name) { return testkit::TempDir() + "/" + name; }

LPCSTR BookUserSetupKeyForTests() { return ::g.registryKeys[BOOK_KEY_USERSETUP]; }

// An older book of the scenario, written by the recorded script.
std::string OldBook(const std::string &scenario, const std::string &name) {
    std::string path = TempPath(name);
    std::filesystem::remove(path);
    std::string command = "/usr/bin/python3 '" KST_BOOK_TEST_DATA "/mkoldbook.py' '" + path + "' " + scenario;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

// A value of a stored book, by table name, as raw bytes: one per record (in
// the order of the records' ids) that has the field.
std::vector<std::string> Values(const std::string &path, const std::string &table, uint32_t field) {
    std::vector<std::string> values;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        const char *sql = "SELECT v.value FROM rs_values v JOIN rs_records r ON v.record_id = r.id JOIN rs_tables t"
                          " ON r.table_id = t.id WHERE t.name = ?1 AND v.field = ?2 ORDER BY r.id";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, static_cast<int>(field));
            while (sqlite3_step(st) == SQLITE_ROW)
                values.emplace_back(static_cast<const char *>(sqlite3_column_blob(st, 0)),
                                    static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return values;
}

std::vector<std::string> Texts(const std::string &path, const std::string &table, uint32_t field) {
    std::vector<std::string> texts;
    for (const std::string &v : Values(path, table, field))
        texts.emplace_back(v.c_str());
    return texts;
}

int64_t Query(const std::string &path, const std::string &sql) {
    sqlite3 *db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

DATETIME DateOf(const std::string &bytes) {
    DATETIME d{};
    if (bytes.size() == sizeof d)
        std::memcpy(&d, bytes.data(), sizeof d);
    return d;
}

uint32_t Word(const std::string &bytes) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data(), std::min(bytes.size(), sizeof v));
    return v;
}

// The conversion of source into target through the book window's session.
BOOL Convert(HWND window, const std::string &source, const std::string &target) {
    VIRTUALFILE from{}, to{};
    EXPECT_TRUE(RsSetFileNameText(&from, nullptr, source.c_str()));
    EXPECT_TRUE(RsSetFileNameText(&to, nullptr, target.c_str()));
    PBOOKINST inst = BookGetInstance(window);
    DIRCACHE *cache = RsNewSessionObject(inst->pSession);
    BOOL ok = AlmerindFileConversion(window, inst->pSession, cache, &to, &from, FALSE);
    RsReleaseSessionObject(cache);
    RsReleaseFileName(&from);
    RsReleaseFileName(&to);
    return ok;
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Conversion : public AddressTypesTest {
  protected:
    void SetUp() override {
        AddressTypesTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("pgriched.so"));
    }
};

TEST_F(Conversion, ConvertsEverySectionOfAnOlderBook) {
    const std::string source = OldBook("standard", "standard.ALM"), target = TempPath("standard.AL4");
    std::string clipboard;
    Run([&](HWND window) {
        // The user's clipboard is not the conversion's.
        ASSERT_TRUE(OpenClipboard(window));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
        std::memcpy(GlobalLock(block), "mine!", 6);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, HANDLE::FromValue(block.Value()));
        CloseClipboard();
        ASSERT_TRUE(Convert(window, source, target)) << PlGetPendingError();
        // The new book opens in the book with every converted section.
        SendMessageA(window, BOOK_MSG_DROPFILES, reinterpret_cast<WPARAM>(target.c_str()), 0);
        testkit::PumpUntilIdle();
        ASSERT_TRUE(BookGetInstance(window)->hFile);
        std::vector<std::string> names;
        for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
            if (!s->fDivider && s->mainTable) {
                char name[128] = "";
                RsGetTableName(s->mainTable, name, sizeof name);
                names.emplace_back(name);
            }
        EXPECT_EQ(names, (std::vector<std::string>{"__FRONTCOVER__", "Addresses", "Diary", "Birthdays", "Jobs", "Notes",
                                                   "Week Plan", "Phone Calls:1", "Phone Calls"}));
        ASSERT_TRUE(OpenClipboard(window));
        if (HGLOBAL now = HGLOBAL::FromValue(GetClipboardData(CF_TEXT).Value())) {
            clipboard = static_cast<const char *>(GlobalLock(now));
            GlobalUnlock(now);
        }
        CloseClipboard();
    });
    EXPECT_EQ(clipboard, "mine!");
    EXPECT_FALSE(std::filesystem::exists(TempPath("standard.AL~")));
    // Addresses: the company's entry in the first address, split.
    EXPECT_EQ(Texts(target, "Addresses", 12), (std::vector<std::string>{"12 Main St"}));
    EXPECT_EQ(Texts(target, "Addresses", 13), (std::vector<std::string>{"Springfield"}));
    EXPECT_EQ(Texts(target, "Addresses", 14), (std::vector<std::string>{"IL"}));
    // Without a company: the second address, the country in the block's
    // letters, field 6 = 1.
    EXPECT_EQ(Texts(target, "Addresses", 30), (std::vector<std::string>{"canada"}));
    EXPECT_EQ(Texts(target, "Addresses", 26).size(), 2u); // Bob's, and the entry without names
    EXPECT_EQ(Values(target, "Addresses", 6).size(), 3u);
    // No names: the last tab's key; a long category cut to 128.
    std::vector<std::string> keys = Texts(target, "Addresses", 39);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], "A");
    EXPECT_EQ(keys[2], "#");
    std::vector<std::string> categories = Texts(target, "Addresses", 2);
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0], std::string(128, 'C'));
    EXPECT_EQ(Texts(target, "__CATEGORIES", 2).back(), std::string(128, 'C'));
    // A tab named as the phone-call section gets ":1"; the unknown type and
    // the included tab give no section; the phone log keeps the one sound
    // call with its kind's name.
    EXPECT_EQ(Texts(target, "Phone Calls:1", 8).size(), 1u);
    EXPECT_EQ(Query(target, "SELECT count(*) FROM rs_tables WHERE name IN ('Mystery', 'Shared')"), 0);
    EXPECT_EQ(Texts(target, "Phone Calls", 8), (std::vector<std::string>{"Called Ann"}));
    EXPECT_EQ(Texts(target, "Phone Calls", 19), (std::vector<std::string>{"Outgoing"}));
    // The front cover's text.
    EXPECT_EQ(Query(target,
                    "SELECT count(*) FROM rs_values WHERE field = 18 AND hex(value) = hex('Jane Doe''s book') || '00'"),
              1);
    // Calendar: 90 minutes from 10:00 end at 11:30; the alarm's default tune.
    std::vector<std::string> dates = Values(target, "Diary", 6), ends = Values(target, "Diary", 7);
    ASSERT_FALSE(dates.empty());
    EXPECT_EQ(DateOf(dates[0]).hour, 10);
    EXPECT_EQ(DateOf(ends[0]).hour, 11);
    EXPECT_EQ(DateOf(ends[0]).minute, 30);
    EXPECT_EQ(Texts(target, "__REMINDER", RS_ALARM_TUNE), (std::vector<std::string>{"Chimes"}));
    EXPECT_EQ(Texts(target, "__COSTCODE", 2), (std::vector<std::string>{"C1"}));
    // Chains: one repeat record of 25 ascending starts; the looping one of 3.
    std::vector<std::string> repeats = Values(target, "__REPEATS", 11);
    ASSERT_EQ(repeats.size(), 2u);
    ASSERT_EQ(repeats[0].size(), 25 * sizeof(DATETIME));
    for (size_t k = 1; k < 25; ++k) {
        DATETIME a = DateOf(repeats[0].substr((k - 1) * 8, 8)), b = DateOf(repeats[0].substr(k * 8, 8));
        EXPECT_LT(PlCompareDates(&a, &b), 0) << k;
    }
    EXPECT_EQ(repeats[1].size(), 3 * sizeof(DATETIME));
    EXPECT_EQ(Query(target, "SELECT count(*) FROM rs_links WHERE type = 256"), 24 + 2);
    // The planner: its own entry and the calendar's 1440 minutes from 00:00
    // ending 23:59 the same day; its options.
    std::vector<std::string> planned = Values(target, "Week Plan", 7);
    ASSERT_EQ(planned.size(), 2u);
    EXPECT_EQ(DateOf(planned[1]).day, 2);
    EXPECT_EQ(DateOf(planned[1]).hour, 23);
    EXPECT_EQ(DateOf(planned[1]).minute, 59);
    EXPECT_EQ(Values(target, "PlannerOptions", 9).size(), 1u);
    // Anniversaries: 29 February is skipped.
    EXPECT_EQ(Texts(target, "Birthdays", 8), (std::vector<std::string>{"Independence"}));
    // To-do: overdue 0, done 4.
    std::vector<std::string> states = Values(target, "Jobs", 17);
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(Word(states[0]), 0u);
    EXPECT_EQ(Word(states[1]), 4u);
    EXPECT_EQ(Word(states[2]), 2u);
    // Notes: the text through the rich-text object; the 108-byte bitmap
    // header gives no content; the untitled empty page keeps its number.
    // (The empty page's content is an empty text.)
    std::vector<std::string> notes = Texts(target, "Notes", 7);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].find("Hello"), std::string::npos);
    EXPECT_NE(notes[0].find("Hello from the old book"), std::string::npos);
    std::vector<std::string> pages = Values(target, "Notes", 8);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(Word(pages[2]), 3u);
    // Links: Ann and the dentist once; the included partner dropped; the
    // file link with its text.
    EXPECT_EQ(Query(target, "SELECT count(*) FROM rs_links WHERE type = 1 AND b IN (SELECT r.id FROM rs_records r "
                            "JOIN rs_tables t ON r.table_id = t.id WHERE t.name = 'Diary')"),
              1);
    EXPECT_EQ(Texts(target, "__FILELINKS", RS_FILELINK_DESCRIPTION), (std::vector<std::string>{"The plan"}));
    EXPECT_EQ(Query(target, "SELECT count(*) FROM rs_links WHERE type = 1"), 2);
}

struct EdgeCase {
    const char *scenario;
    bool converts;
    uint32_t error;
};

TEST_F(Conversion, EdgeBooks) {
    const EdgeCase cases[] = {
        {"included", true, 0}, {"nocover", true, 0}, {"notablist", false, 1}, {"longtext", true, 0}};
    for (const EdgeCase &c : cases) {
        const std::string source = OldBook(c.scenario, std::string(c.scenario) + ".ALM");
        const std::string target = TempPath(std::string(c.scenario) + ".AL4");
        // A book at the target survives a failed conversion as it was.
        { std::ofstream(target) << "kept"; }
        Run([&](HWND window) {
            EXPECT_EQ(Convert(window, source, target) != 0, c.converts) << c.scenario;
            if (!c.converts)
                EXPECT_EQ(PlGetPendingError(), c.error) << c.scenario;
            PlClearError();
        });
        if (!c.converts)
            EXPECT_EQ(ReadAll(target), "kept") << c.scenario;
        EXPECT_FALSE(std::filesystem::exists(TempPath(std::string(c.scenario) + ".AL~"))) << c.scenario;
    }
    // Only an included tab: the covers, the system tables and the phone calls.
    EXPECT_EQ(Query(TempPath("included.AL4"), "SELECT count(*) FROM rs_tables WHERE type < 4261412864"), 1);
    EXPECT_EQ(Query(TempPath("nocover.AL4"), "SELECT count(*) FROM rs_values WHERE field = 18"), 0);
    // (No company: the note is the second address's, field 23 + 14.)
    std::vector<std::string> notes = Texts(TempPath("longtext.AL4"), "Addresses", 37);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].size(), 29999u);
    EXPECT_EQ(Texts(TempPath("longtext.AL4"), "Addresses", 8).size(), 2u);
}

// A cancel in the first section: the helper window, pumped by the first
// progress step, presses the progress box's Cancel.
LRESULT CALLBACK CancelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        for (HWND w = FindWindowA(nullptr, nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char title[256] = "";
            GetWindowTextA(w, title, sizeof title);
            if (std::strncmp(title, "Converting ", 11) == 0)
                SendMessageA(w, WM_COMMAND, IDCANCEL, 0);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Conversion, CancelLeavesNoFile) {
    const std::string source = OldBook("standard", "cancel.ALM"), target = TempPath("cancel.AL4");
    Run([&](HWND window) {
        WNDCLASSA c{};
        c.lpfnWndProc = CancelProc;
        c.lpszClassName = "ConvertCancel";
        RegisterClassA(&c);
        HWND helper = CreateWindowA("ConvertCancel", "", 0, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
        PostMessageA(helper, WM_APP, 0, 0);
        EXPECT_FALSE(Convert(window, source, target));
        EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(PL_ERROR_CANCELLED));
        PlClearError();
        DestroyWindow(helper);
    });
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(TempPath("cancel.AL~")));
}

// ---- The front end ------------------------------------------------------------------

void Answer(const char *what, int button, std::string *text = nullptr) {
    testkit::Respond(what, [button, text] {
        if (text) {
            HWND dialog = testkit::ActiveDialog();
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char t[512] = "";
                GetWindowTextA(c, t, sizeof t);
                *text += std::string(t) + "|";
            }
        }
        testkit::PressButton(button);
    });
}

int32_t ConvertFile(HWND window, const std::string &path, VIRTUALFILE *file) {
    EXPECT_TRUE(RsSetFileNameText(file, nullptr, path.c_str()));
    PBOOKINST inst = BookGetInstance(window);
    DIRCACHE *cache = RsNewSessionObject(inst->pSession);
    EVENTPARMBLOCK block{};
    block.hwnd = window;
    int32_t result =
        Book_ConvertFile(window, inst->pSession, cache, &block, file, RS_VERSION_CURRENT, path.c_str(), FALSE, FALSE);
    RsReleaseSessionObject(cache);
    return result;
}

TEST_F(Conversion, FrontEndAsksBeforeItConverts) {
    const std::string source = OldBook("e2e", "front.ALM"), target = TempPath("front.AL4");
    std::filesystem::remove(target);
    Run([&](HWND window) {
        VIRTUALFILE file{};
        // No to the conversion question: nothing converted.
        Answer("CONVUTILS", IDOK);
        Answer("29902", IDNO);
        EXPECT_EQ(ConvertFile(window, source, &file), 4);
        EXPECT_FALSE(std::filesystem::exists(target));
        // An existing target: replaced only after Yes to 29903.
        { std::ofstream(target) << "kept"; }
        Answer("CONVUTILS", IDOK);
        Answer("29902", IDYES);
        Answer("29903", IDNO);
        EXPECT_EQ(ConvertFile(window, source, &file), 4);
        EXPECT_EQ(ReadAll(target), "kept");
        // Yes, Yes; No to 29905 still converts and leaves the profile alone.
        char before[RS_PATH_SIZE] = "";
        BookGetProfileString(BookUserSetupKeyForTests(), "OpenFile", "unset", before, sizeof before, PL_STORE_USER);
        Answer("CONVUTILS", IDOK);
        Answer("29902", IDYES);
        Answer("29903", IDYES);
        Answer("30022", IDOK);
        Answer("29905", IDNO);
        EXPECT_EQ(ConvertFile(window, source, &file), 1);
        char after[RS_PATH_SIZE] = "";
        BookGetProfileString(BookUserSetupKeyForTests(), "OpenFile", "unset", after, sizeof after, PL_STORE_USER);
        EXPECT_STREQ(before, after);
        char now[RS_PATH_SIZE] = "";
        RsGetFileNameText(&file, now, sizeof now);
        EXPECT_NE(std::string(now).find("front.AL4"), std::string::npos) << now;
        RsReleaseFileName(&file);
        // A file that is no older book, with no version from the open: message
        // 8009 (the status names the book line).
        std::string text;
        std::ofstream(TempPath("junk.ALM")) << "junk";
        Answer("CONVUTILS", IDOK);
        Answer("8009", IDOK, &text);
        EXPECT_EQ(ConvertFile(window, TempPath("junk.ALM"), &file), 4);
        EXPECT_NE(text.find("was made by an older Almerind"), std::string::npos) << text;
        RsReleaseFileName(&file);
    });
    EXPECT_EQ(Texts(target, "Addresses", 13), (std::vector<std::string>{"Springfield"}));
}

// The choice when no older book lies beside a book to be made: a file is
// chosen in the open dialog (a cancelled dialog comes back to the choice).
struct Choice {
    const char *chosen; // null: the dialog is cancelled, then the choice
    int32_t result;
    const char *message; // the message shown after the choice, or null
};

// An older-line book of the current container (version 620), and one of
// the current version.
void LineBook(const std::string &path, uint32_t version) {
    std::filesystem::remove(path);
    VIRTUALFILE vf{};
    ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, path.c_str()));
    ASSERT_TRUE(RsCreateFile(&vf, version, nullptr, nullptr));
    RsReleaseFileName(&vf);
}

TEST_F(Conversion, ChoiceWhenNoOlderBookLiesBeside) {
    LineBook(TempPath("line620.AL4"), RS_VERSION_620);
    LineBook(TempPath("current.AL4"), RS_VERSION_CURRENT);
    std::ofstream(TempPath("notes.txt")) << "text";
    const Choice cases[] = {
        {nullptr, 4, nullptr},
        {"notes.txt", 4, "Almerind cannot convert this kind of file."},
        {"current.AL4", 0, nullptr},
        {"line620.AL4", 1, nullptr},
    };
    for (const Choice &c : cases) {
        const std::string target = TempPath("wanted.AL4");
        { std::ofstream(target) << "kept"; }
        Run([&](HWND window) {
            int choices = 0;
            std::string message;
            Answer("CONVUTILS", IDOK);
            testkit::Respond("CONVCHOICE", [&choices] {
                ++choices;
                testkit::PressButton(104);
            });
            if (c.chosen) {
                std::string path = TempPath(c.chosen);
                testkit::Respond("the open dialog", [path] { testkit::ChooseFile(path); });
                if (c.message)
                    testkit::Respond("the message", [&message] {
                        message = testkit::ControlText(0xFFFF);
                        testkit::PressButton(IDOK);
                    });
            } else {
                testkit::Respond("the open dialog", [] { testkit::PressButton(IDCANCEL); });
                testkit::Respond("CONVCHOICE again", [&choices] {
                    ++choices;
                    testkit::PressButton(IDCANCEL);
                });
            }
            VIRTUALFILE file{};
            ASSERT_TRUE(RsSetFileNameText(&file, nullptr, target.c_str()));
            PBOOKINST inst = BookGetInstance(window);
            DIRCACHE *cache = RsNewSessionObject(inst->pSession);
            EVENTPARMBLOCK block{};
            block.hwnd = window;
            EXPECT_EQ(Book_ConvertFile(window, inst->pSession, cache, &block, &file, RS_VERSION_CURRENT, target.c_str(),
                                       TRUE, FALSE),
                      c.result)
                << (c.chosen ? c.chosen : "cancel");
            RsReleaseSessionObject(cache);
            RsReleaseFileName(&file);
            EXPECT_EQ(choices, c.chosen ? 1 : 2);
            if (c.message)
                EXPECT_EQ(message, c.message);
            PlClearError();
        });
        if (c.result == 1)
            EXPECT_EQ(Query(target, "SELECT value FROM rs_info WHERE key = 'version'"), int64_t{RS_VERSION_620});
        else
            EXPECT_EQ(ReadAll(target), "kept") << (c.chosen ? c.chosen : "cancel");
    }
}

// ---- The upgrade and the import ---------------------------------------------------------

// An older-line book: a book of this store of version 620 with an
// anniversary section table.
void OlderLineBook(const std::string &path) {
    std::filesystem::remove(path);
    VIRTUALFILE vf{};
    ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, path.c_str()));
    ASSERT_TRUE(RsCreateFile(&vf, RS_VERSION_620, nullptr, nullptr));
    const uint32_t accepted[] = {RS_VERSION_620, 0};
    MEMFILE *f = RsOpenFile(HWND(), &vf, accepted, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    ASSERT_TRUE(f);
    ASSERT_TRUE(RsCreateTable(f, "Birthdays", DBID_ANNIVERSARIES));
    MEMTABLE *t = RsOpenTable(f, "Birthdays");
    const FIELDDEF fields[] = {{6, "Date", RS_FIELD_DATETIME, 1},
                               {8, "Text", RS_FIELD_TEXT, 1},
                               {15, "Pattern", RS_FIELD_DWORD, 1},
                               {16, "Yearly", RS_FIELD_WORD, 1},
                               {17, "Sign", RS_FIELD_WORD, 1}};
    ASSERT_EQ(RsDefineFields(t, fields, 5), 5);
    // Three more sections: four in all.
    for (const char *other : {"Jobs", "Diary", "Notes"}) {
        ASSERT_TRUE(RsCreateTable(f, other, DBID_TODO));
        MEMTABLE *o = RsOpenTable(f, other);
        ASSERT_EQ(RsDefineFields(o, fields, 2), 2);
        RsCloseTable(o, 0);
    }
    MEMREC *r = RsNewRecord(t);
    DATETIME d{};
    d.year = 1990;
    d.month = 7;
    d.day = 4;
    ASSERT_TRUE(RsSetField(r, 6, &d, 1) && RsSetField(r, 8, "Fourth", -1) && RsWriteRecord(r));
    RsReleaseRecord(r, 0);
    RsCloseTable(t, 0);
    ASSERT_TRUE(RsCloseFile(f));
    RsReleaseFileName(&vf);
}

// The per-cent texts the progress boxes were given (WM_SETTEXT seen by a
// hook on the sent messages).
std::vector<std::string> gPercents;
LRESULT CALLBACK SeePercents(int code, WPARAM wParam, LPARAM lParam) {
    const auto *sent = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code >= 0 && sent && sent->message == WM_SETTEXT && sent->lParam) {
        std::string text = reinterpret_cast<const char *>(sent->lParam);
        if (!text.empty() && text.back() == '%')
            gPercents.push_back(text);
    }
    return CallNextHookEx(HHOOK(), code, wParam, lParam);
}

TEST_F(Conversion, UpgradesAnOlderLineBookInPlace) {
    const std::string path = TempPath("line.AL3"), existing = TempPath("line.AL4");
    OlderLineBook(path);
    std::filesystem::remove(existing);
    Run([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        DIRCACHE *cache = RsNewSessionObject(inst->pSession);
        VIRTUALFILE file{};
        ASSERT_TRUE(RsSetFileNameText(&file, nullptr, path.c_str()));
        // An existing ".AL4": asked first; No leaves both files.
        { std::ofstream(existing) << "kept"; }
        const std::string before = ReadAll(path);
        Answer("29903", IDNO);
        EXPECT_FALSE(Book_UpgradePyrrowToVulcora(window, inst->pSession, cache, &file, 0));
        EXPECT_EQ(ReadAll(existing), "kept");
        EXPECT_EQ(ReadAll(path), before);
        std::filesystem::remove(existing);
        Answer("30022", IDOK);
        Answer("29905", IDNO);
        gPercents.clear();
        HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, SeePercents, HINSTANCE(), 0);
        EXPECT_TRUE(Book_UpgradePyrrowToVulcora(window, inst->pSession, cache, &file, 0)) << PlGetPendingError();
        UnhookWindowsHookEx(hook);
        // The second of four sections puts the progress at 45 per cent.
        EXPECT_NE(std::find(gPercents.begin(), gPercents.end(), "45%"), gPercents.end());
        RsReleaseFileName(&file);
        RsReleaseSessionObject(cache);
        // Unknown requests stop both callbacks.
        EXPECT_EQ(Vulcora_UpgradeCallback(window, 99, 0, 0, nullptr), 0);
        EXPECT_EQ(ALToQKF_UpgradeCallback(window, 99, 0, 0, nullptr, nullptr, nullptr), 0);
    });
    EXPECT_EQ(Query(path, "SELECT value FROM rs_info WHERE key = 'version'"), int64_t{RS_VERSION_CURRENT});
    std::vector<std::string> pattern = Values(path, "Birthdays", 15);
    ASSERT_EQ(pattern.size(), 1u);
    EXPECT_EQ(Word(pattern[0]) >> 28, 7u);
    EXPECT_EQ((Word(pattern[0]) >> 20) & 0xFF, 4u);
    EXPECT_FALSE(std::filesystem::exists(TempPath("line.AL~")));
}

TEST_F(Conversion, ImportWithoutItsConverterLibrary) {
    Run([&](HWND window) {
        std::string text;
        Answer("53505", IDOK, &text);
        uint32_t flags = 0;
        EXPECT_TRUE(Book_UpgradeALToQKF(window, TempPath("other.AL").c_str(), nullptr, &flags, nullptr));
        EXPECT_EQ(flags, BOOK_IMPORT_NO_CONVERTER);
        EXPECT_NE(text.find("AL2FILE.DLL"), std::string::npos) << text;
        // Request 18 without an address mapping asks whether to import the
        // rest: Cancel goes on and is told back; request 19 has no file to
        // open here, and request 13 no converter library to start.
        uint32_t declined = 0;
        Answer("IMPORT_NOADDRESS_SECTION", IDCANCEL);
        EXPECT_EQ(ALToQKF_UpgradeCallback(window, 18, 0, 0, const_cast<char *>("Addresses"), nullptr, &declined), 1);
        EXPECT_EQ(declined, 1u);
        MEMFILE *opened = nullptr;
        EXPECT_EQ(ALToQKF_UpgradeCallback(window, 19, 0, 0, const_cast<char *>("/nowhere/x.AL"), &opened, nullptr), 0);
        EXPECT_EQ(opened, nullptr);
        HMODULE module{};
        EXPECT_EQ(ALToQKF_UpgradeCallback(window, 13, 0, 0, &module, nullptr, nullptr), 0);
        PlClearError();
    });
}

} // namespace converttest
