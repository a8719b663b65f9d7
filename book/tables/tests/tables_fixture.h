// The headless book window the system tables' tests work on: the book's
// language module, a book instance and engine, and a book file made, opened
// and closed by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/base/lstr.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

char g_className[] = "VoDoza";
constexpr uint32_t kBookFlags = 0x3171;
char g_userSetupKey[] = "Software\\Zorva\\Almerind\\97.1\\UserSetup";
char g_pathsKey[] = "Software\\Zorva\\Almerind\\97.1\\Paths";

// The system tables every new book has, with their type numbers.
struct SystemTable {
    const char *name;
};
const SystemTable kAreaTables[] = {{"__BOOK"},     {"__USERSETUP"},   {"__CATEGORIES"}, {"__COSTCODE"},
                                   {"__COSTCOST"}, {"__REMINDER"},    {"__FILTER"},     {"__SHOWTHRU"},
                                   {"__SECTIONS"}, {"__FRONTCOVER__"}};

int g_saves = 0;
int32_t CALLBACK CountSave(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_saves;
    return PUMP_CONTINUE;
}

class BookTables : public ::testing::Test {
  protected:
    void SetUp() override {
        PlClearError();
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        resources_ = LoadLibraryA("ALM32BEN.DLL");
        ASSERT_TRUE(resources_);
        g.hResources = resources_;
        g.pszWindowClass = g_className;
        g.registryKeys[BOOK_KEY_USERSETUP] = g_userSetupKey;
        g.registryKeys[BOOK_KEY_PATHS] = g_pathsKey;
        g.StorageKind = RS_STORAGE_PLATFORM;
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = g_className;
        wc.cbWndExtra = BOOK_WINDOW_EXTRA_BYTES;
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, g_className, "", WS_POPUP, 0, 0, 400, 300, HWND(), HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(window_);
        ASSERT_TRUE(BookAttachInstance(window_, &inst_));
        ASSERT_TRUE(PumpCreate(window_, kBookFlags));
        path_ = KstTempDir() + "/tables.al4";
        ASSERT_TRUE(RsSetFileNameText(&vf_, nullptr, path_.c_str()));
    }
    void TearDown() override {
        CloseBook();
        RsReleaseFileName(&vf_);
        BookDetachInstance(window_);
        DestroyWindow(window_);
        PumpDestroy(window_);
        g.hResources = HINSTANCE();
        if (resources_)
            FreeLibrary(resources_);
        PlClearError();
    }
    // A new, empty book file, open in inst_.hFile.
    void NewBook() {
        ASSERT_TRUE(RsCreateFile(&vf_, RS_VERSION_CURRENT, nullptr, nullptr));
        OpenBook();
    }
    void OpenBook() {
        inst_.hFile = RsOpenFile(window_, &vf_, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
        ASSERT_TRUE(inst_.hFile && inst_.hFile != RS_FAILED_FILE);
    }
    void CloseBook() {
        if (inst_.hFile)
            RsCloseFile(inst_.hFile);
        inst_.hFile = nullptr;
    }
    // Everything File New makes without the section types, as the shell's
    // direct path does; the sections table stays open in sections_.
    void MakeSystemTables() {
        MEMFILE *f = inst_.hFile;
        ASSERT_EQ(Custom_OnDefaultNew(window_, f), 1);
        ASSERT_EQ(Repeat_OnDefaultNew(window_, f), 1);
        ASSERT_EQ(ShowThru_OnDefaultNew(window_, f), 1);
        sections_ = Book_CreateSectionTable(f);
        ASSERT_TRUE(sections_);
        int32_t counter = 1;
        ASSERT_EQ(Comcat_CreateCategoryTable(f), 1);
        ASSERT_EQ(CostCode_CreateTables(f), 1);
        ASSERT_EQ(Reminder_CreateTable(f), 1);
        ASSERT_EQ(Filter_CreateTable(f), 1);
        ASSERT_EQ(UserSetup_CreateTable(f), 1);
        ASSERT_EQ(FrontCover_CreateTable(f, sections_, &counter, nullptr), 1);
        ASSERT_EQ(BackCover_CreateTable(f, sections_, &counter), 1);
        EXPECT_EQ(counter, 5);
        RsCloseTable(sections_, 0);
        sections_ = nullptr;
    }
    MEMTABLE *Open(const char *name) {
        MEMTABLE *t = RsOpenTable(inst_.hFile, name);
        return t == RS_FAILED_TABLE ? nullptr : t;
    }
    template <typename T> static T Value(MEMREC *r, uint32_t field) {
        T v{};
        const void *p = RsGetField(r, field);
        if (p)
            memcpy(&v, p, sizeof v);
        return v;
    }
    // Checks the tables a new book holds, closed, as the creators leave them.
    void ExpectNewBook() {
        for (const SystemTable &t : kAreaTables) {
            MEMTABLE *table = Open(t.name);
            EXPECT_TRUE(table) << t.name;
            if (table)
                RsCloseTable(table, 0);
        }
        EXPECT_FALSE(Open("__BACKCOVER__"));
        REPEATSTORE *repeats = RsOpenRepeatStore(inst_.hFile);
        ASSERT_TRUE(repeats && repeats != RS_FAILED_REPEATS);
        RsCloseRepeatStore(repeats);

        // The covers: front first, back last, both light grey.
        MEMTABLE *s = Open("__SECTIONS");
        ASSERT_TRUE(s);
        std::vector<std::string> names;
        std::vector<int32_t> sequences;
        for (MEMREC *r = RsFetchRecord(s, BOOK_SECTION_FIELD_SEQUENCE, RS_FETCH_FIRST); r && r != RS_FAILED_RECORD;
             r = RsFetchRecord(s, BOOK_SECTION_FIELD_SEQUENCE, RS_FETCH_NEXT)) {
            names.emplace_back(static_cast<const char *>(RsGetField(r, BOOK_SECTION_FIELD_NAME)));
            sequences.push_back(Value<int32_t>(r, BOOK_SECTION_FIELD_SEQUENCE));
            EXPECT_EQ(Value<uint32_t>(r, BOOK_SECTION_FIELD_COLOR), BOOK_COVER_COLOR);
            EXPECT_EQ(Value<uint32_t>(r, BOOK_SECTION_FIELD_TYPE),
                      names.back() == "__FRONTCOVER__" ? DBID_FRONTCOVER : DBID_BACKCOVER);
            RsReleaseRecord(r, 0);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"__FRONTCOVER__", "__BACKCOVER__"}));
        EXPECT_EQ(sequences, (std::vector<int32_t>{0, BOOK_BACK_COVER_SEQUENCE}));
        RsCloseTable(s, 0);

        // The binder and tab defaults; the texture is left unwritten.
        MEMTABLE *b = Open("__BOOK");
        ASSERT_TRUE(b);
        EXPECT_EQ(RsCountRecords(b), 1);
        MEMREC *r = RsFetchRecord(b, 0, RS_FETCH_FIRST);
        ASSERT_TRUE(r && r != RS_FAILED_RECORD);
        EXPECT_EQ(Value<uint32_t>(r, BOOK_SETTING_FIELD_BINDERCOLOR), 0x808080u);
        EXPECT_EQ(RsGetField(r, BOOK_SETTING_FIELD_BINDERTEXTURE), nullptr);
        EXPECT_EQ(Value<uint32_t>(r, BOOK_SETTING_FIELD_TABSIZETONAME), 1u);
        EXPECT_EQ(Value<uint32_t>(r, BOOK_SETTING_FIELD_TABOVERLAP), 1u);
        EXPECT_EQ(Value<uint16_t>(r, BOOK_SETTING_FIELD_TABOVERLAPPERCENT), 15);
        EXPECT_EQ(Value<uint16_t>(r, BOOK_SETTING_FIELD_TABWIDTH), 1);
        RsReleaseRecord(r, 0);
        RsCloseTable(b, 0);

        // The user set-up record: start page and size empty, no scaling.
        MEMTABLE *u = Open("__USERSETUP");
        ASSERT_TRUE(u);
        r = RsFetchRecord(u, 0, RS_FETCH_FIRST);
        ASSERT_TRUE(r && r != RS_FAILED_RECORD);
        EXPECT_EQ(RsGetField(r, 2), nullptr);
        EXPECT_EQ(RsGetField(r, 4), nullptr);
        EXPECT_EQ(RsGetFieldSize(r, 5), 4);
        EXPECT_EQ(Value<uint32_t>(r, 5), 0u);
        RsReleaseRecord(r, 0);
        RsCloseTable(u, 0);

        // Thirteen categories in the order of the defaults, each with its symbol.
        const uint16_t symbols[] = {16, 12, 13, 15, 11, 65, 14, 2, 3, 21, 30, 26, 28};
        MEMTABLE *c = Open("__CATEGORIES");
        ASSERT_TRUE(c);
        size_t k = 0;
        for (r = RsFetchRecord(c, 0, RS_FETCH_FIRST); r && r != RS_FAILED_RECORD;
             r = RsFetchRecord(c, 0, RS_FETCH_NEXT), ++k) {
            if (k < std::size(symbols)) {
                LPSTR name = BookLoadString(g.hResources, static_cast<UINT>(1530 + k));
                ASSERT_TRUE(name);
                EXPECT_STREQ(static_cast<const char *>(RsGetField(r, 2)), name);
                EXPECT_EQ(Value<uint16_t>(r, 3), symbols[k]);
                BookFreeString(name);
            }
            RsReleaseRecord(r, 0);
        }
        EXPECT_EQ(k, std::size(symbols));
        RsCloseTable(c, 0);
    }

    HMODULE resources_{};
    HWND window_{};
    BOOKINST inst_{};
    VIRTUALFILE vf_{RS_VF_KIND, HGLOBAL{}, 0};
    std::string path_;
    MEMTABLE *sections_ = nullptr;
};

} // namespace
