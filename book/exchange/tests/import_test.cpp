// Import on the running book, through File Import and its file dialog:
// a CSV file of addresses into the address section (columns paired with
// fields in order, line feeds, values that do not fit, awkward file names),
// a dBASE file of DOS characters, saved mappings, cancelling, and the
// commands a book of an older format has.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/tables.h"
#include "book/exchange/tests/exchange_test_util.h"
#include "outside/zvscmo10/zvscmo10.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace {

using namespace exchangetest;

const std::vector<uint32_t> kColumns = {
    ALS_ADDRESS_FIELD_FIRST,    ALS_ADDRESS_FIELD_SURNAME, ALS_ADDRESS_FIELD_TITLE, ALS_ADDRESS_FIELD_JOB,
    ALS_ADDRESS_FIELD_COMPANY,  ALS_ADDRESS_FIELD_STREET,  ALS_ADDRESS_FIELD_CITY,  ALS_ADDRESS_FIELD_STATE,
    ALS_ADDRESS_FIELD_POSTCODE, ALS_ADDRESS_FIELD_COUNTRY, ALS_ADDRESS_FIELD_PHONE};

std::string Phone(int row) {
    char text[32];
    std::snprintf(text, sizeof text, "020 7946 %04d", row + 1);
    return text;
}

using Import = ExchangeTest;

TEST_F(Import, AFileOfAddressesBecomesEntriesFieldByFieldInOrder) {
    const std::string path = Copy("contacts.csv", "contacts.csv");
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEIMPORT, path), PUMP_CONTINUE) << PlGetPendingError();
        const auto rows = Entries(s, kColumns);
        ASSERT_EQ(rows.size(), 25u);
        // The longest company of its column comes whole: a value as long as
        // its column is not cut by its terminator.
        EXPECT_EQ(rows[0], (std::vector<std::string>{"Ada", "Lovelace", "Dr", "Engineer", "Analytical Engines",
                                                     "1 Engine Lane", "London", "", "N1 2AB", "England", Phone(0)}));
        // A bare line feed is stored after a carriage return.
        EXPECT_EQ(rows[2][5], "Harbour House\r\nDock Road");
        EXPECT_EQ(rows[17][1], "Sp\xE4rck Jones");
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(rows[static_cast<size_t>(i)].back(), Phone(i)) << i;
        // The address type saw each entry before it was written: its keys
        // and its form are there, and the page shows the entries.
        MEMREC *first = RsFetchRecord(s->mainTable, 0, RS_FETCH_FIRST);
        ASSERT_TRUE(first && first != RS_FAILED_RECORD);
        EXPECT_EQ(Text(first, ALS_ADDRESS_KEY_NAME), "L");
        RsReleaseRecord(first, 0);
        testkit::PumpUntilIdle();
        EXPECT_GT(s->pageCount, 2);
        // The private data source went with the import.
        char driver[64] = "";
        odbc_.GetPrivateProfileString(BOOK_ODBC_DATA_SOURCE, "Driver", "", driver, sizeof driver, "ODBC.INI");
        EXPECT_STREQ(driver, "");
    });
}

TEST_F(Import, AValueTooLongForItsFieldStopsTheImportAndKeepsTheRowsBefore) {
    const std::string path = Copy("long.csv", "long.csv");
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        EXPECT_EQ(RunCommand(window, BOOK_CMD_FILEIMPORT, path), PUMP_FAILED);
        EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(PL_ERROR_INTERNAL));
        PlClearError();
        const auto rows = Entries(s, kColumns);
        ASSERT_EQ(rows.size(), 11u);
        EXPECT_EQ(rows[10][1], "Wirth");
    });
}

TEST_F(Import, ATextHoldingANulStopsTheImport) {
    // Made here: a NUL byte inside the second row's surname.
    const std::string path = File("nul.csv");
    ASSERT_TRUE(testkit::WriteFile(path, std::string("First Name,Surname\r\nAda,Lovelace\r\nGrace,Hop\0per\r\n"
                                                     "Alan,Turing\r\n",
                                                     62)));
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        EXPECT_EQ(RunCommand(window, BOOK_CMD_FILEIMPORT, path), PUMP_FAILED);
        EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(PL_ERROR_INTERNAL));
        PlClearError();
        EXPECT_EQ(Entries(s, {ALS_ADDRESS_FIELD_FIRST, ALS_ADDRESS_FIELD_SURNAME}),
                  (std::vector<std::vector<std::string>>{{"Ada", "Lovelace"}}));
    });
}

TEST_F(Import, AFileNameHoldingABackquoteImports) {
    const std::string path = Copy("contacts.csv", "con`tacts.csv");
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEIMPORT, path), PUMP_CONTINUE) << PlGetPendingError();
        EXPECT_EQ(Entries(s, kColumns).size(), 25u);
    });
}

TEST_F(Import, TextOfADosFileIsTranslatedWhenItsCharacterSetIsChosen) {
    const std::string path = Copy("oem.dbf", "oem.dbf");
    const struct {
        uint16_t set;
        const char *surname;
    } cases[] = {{0, "M\x81ller"}, {CSM_SET_CP850, "M\xFCller"}};
    for (const auto &c : cases) {
        Run([&](HWND window) {
            PSECTIONINST s = AddressSection(window);
            // What the import options dialog would choose.
            auto choose = [window, set = c.set] { Book_GetImportDialog(window)->characterSet = set; };
            ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEIMPORT, path, choose), PUMP_CONTINUE) << PlGetPendingError();
            const auto rows = Entries(s, {ALS_ADDRESS_FIELD_FIRST, ALS_ADDRESS_FIELD_SURNAME});
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0], (std::vector<std::string>{"Hans", c.surname})) << c.set;
            // The dBASE type was taken by the file's extension.
            EXPECT_EQ(Book_GetImportDialog(window)->fileType->kind, EXCHANGE_KIND_DBASE);
        });
        if (HasFatalFailure())
            return;
    }
}

TEST_F(Import, ASavedMappingJoinsColumnsAndPassesOverColumnsTheFileLacks) {
    const std::string path = Copy("contacts.csv", "contacts.csv");
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        // Column 40 into the first name (no such column); the first-name and
        // surname columns both into the surname (field ordinal 1); the phone
        // column (10) into the first name (ordinal 0).
        auto map = [window] {
            Book_GetImportDialog(window)->currentMapping =
                MakeMapping(EXCHANGE_DIRECTION_IMPORT, {{40, 1, 0}, {0, 1, 1}, {1, 1, 1}, {10, 1, 0}});
        };
        ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEIMPORT, path, map), PUMP_CONTINUE) << PlGetPendingError();
        const auto rows = Entries(s, {ALS_ADDRESS_FIELD_FIRST, ALS_ADDRESS_FIELD_SURNAME, ALS_ADDRESS_FIELD_TITLE});
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{Phone(0), "Ada Lovelace", ""}));
        EXPECT_EQ(rows[3], (std::vector<std::string>{Phone(3), "Alan Turing", ""}));
        EXPECT_EQ(Book_GetImportDialog(window)->currentMapping, nullptr); // dropped after the import
    });
}

int32_t g_begins = 0;
int32_t CALLBACK CountBegin(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_begins;
    return PUMP_CONTINUE;
}

TEST_F(Import, CancellingTheFileDialogRunsNothing) {
    Run([&](HWND window) {
        g_begins = 0;
        PPUMPHANDLER counter = PumpAddEventEvent(window, BE_IMPORTBEGIN, PUMP_POS_FRONT, nullptr, CountBegin, nullptr);
        testkit::Respond("cancel the file dialog", [] { testkit::PressButton(IDCANCEL); });
        EXPECT_EQ(PumpRaiseObjectEvent(window, WM_COMMAND, BOOK_CMD_FILEIMPORT, 0, nullptr, nullptr), PUMP_HANDLED);
        PumpRemoveEventEvent(window, BE_IMPORTBEGIN, counter);
        EXPECT_EQ(g_begins, 0);
        EXPECT_EQ(Entries(AddressSection(window), kColumns).size(), 0u);
        EXPECT_FALSE(PlIsErrorPending());
    });
}

// A named book of a format version, with its system tables and sections.
std::string MakeBook(const std::string &name, uint32_t version) {
    std::string path = testkit::TempDir() + "/" + name;
    VIRTUALFILE vf{};
    EXPECT_TRUE(RsSetFileNameText(&vf, nullptr, path.c_str()));
    EXPECT_TRUE(RsCreateFile(&vf, version, nullptr, nullptr));
    const uint32_t accepted[] = {version, 0};
    MEMFILE *file = RsOpenFile(HWND(), &vf, accepted, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    EXPECT_TRUE(file);
    if (file) {
        MEMTABLE *sections = Book_CreateSectionTable(file);
        DEFAULTNEWINFO info{};
        info.file = file;
        info.sections = sections;
        info.sequence = 1;
        EXPECT_TRUE(Custom_OnDefaultNew(HWND(), file) && Repeat_OnDefaultNew(HWND(), file) &&
                    ShowThru_OnDefaultNew(HWND(), file));
        EXPECT_TRUE(CallAllOnDefaultNewExceptSections(nullptr, &info));
        if (sections)
            RsCloseTable(sections, 0);
        RsCloseFile(file);
    }
    RsReleaseFileName(&vf);
    return path;
}

// A book of the older product line (versions two and three) is offered its
// upgrade when it opens; the upgraded book offers both import and export.
TEST_F(Import, ABookOfAnOlderVersionIsUpgradedAndOffersBoth) {
    const struct {
        uint32_t version;
        uint8_t format;
        bool import;
    } cases[] = {{RS_VERSION_622, 2, true}, {RS_VERSION_630, 3, true}};
    for (const auto &c : cases) {
        Run([&](HWND window) {
            const std::string path = MakeBook("v" + std::to_string(c.format) + ".AL4", c.version);
            testkit::Respond("the upgrade's question", [] { testkit::PressButton(IDYES); });
            testkit::Respond("the upgrade's end", [] { testkit::PressButton(IDOK); });
            testkit::Respond("the start-up question", [] { testkit::PressButton(IDNO); });
            SendMessageA(window, BOOK_MSG_DROPFILES, reinterpret_cast<WPARAM>(path.c_str()), 0);
            testkit::PumpUntilIdle();
            ASSERT_EQ(RsGetFileVersion(BookGetInstance(window)->hFile), RS_VERSION_CURRENT);
            EXPECT_EQ(PumpIsCommandEnabled(window, BOOK_CMD_FILEIMPORT) != 0, c.import) << c.format;
            EXPECT_TRUE(PumpIsCommandEnabled(window, BOOK_CMD_FILEEXPORT));
        });
        if (HasFatalFailure())
            return;
    }
}

// Clicks the Options... button of the book's part of the running file
// dialog.
void ClickOptions() {
    for (HWND w = GetWindow(testkit::ActiveDialog(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (HWND button = GetDlgItem(w, 1542)) {
            RECT r{};
            GetClientRect(button, &r);
            testkit::Click(button, r.right / 2, r.bottom / 2);
            testkit::PumpUntilIdle();
            return;
        }
    ADD_FAILURE() << "no Options... button";
}

// The file dialog's Options... button: the import options dialog sets the
// character set, skips entries the section already has, and reads a text
// file's first line as names or as an entry; OK without a character set
// keeps it open, Cancel stores nothing.
TEST_F(Import, TheImportOptionsChangeTheImport) {
    const std::string path = Copy("contacts.csv", "contacts.csv");
    struct Case {
        const char *name;
        bool skip, names;
        size_t first, second; // entries after the first and the second import
    } cases[] = {
        {"names, no skipping", false, true, 25, 50},
        {"skipping", true, true, 25, 25},
        {"first line an entry", false, false, 26, 52},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Run([&](HWND window) {
            PSECTIONINST s = AddressSection(window);
            ASSERT_TRUE(s);
            bool namesOffered = false;
            for (size_t run = 0; run < 2; ++run) {
                auto options = [&] {
                    testkit::Respond("the import options", [&] {
                        HWND d = testkit::ActiveDialog();
                        namesOffered = IsWindowEnabled(GetDlgItem(d, 104));
                        testkit::ChooseItem(103, "Windows (ANSI)");
                        CheckDlgButton(d, 101, c.skip ? BST_CHECKED : BST_UNCHECKED);
                        CheckDlgButton(d, 104, c.names ? BST_CHECKED : BST_UNCHECKED);
                        testkit::PressButton(IDOK);
                    });
                    ClickOptions();
                };
                ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEIMPORT, path, options), PUMP_CONTINUE) << PlGetPendingError();
                EXPECT_EQ(Book_GetImportDialog(window)->characterSet, 9);
                EXPECT_EQ(Entries(s, kColumns).size(), run == 0 ? c.first : c.second);
            }
            EXPECT_TRUE(namesOffered); // a text file
        });
        if (HasFatalFailure())
            return;
    }
}

TEST_F(Import, TheImportOptionsKeepNothingOnCancelAndWantACharacterSet) {
    const std::string path = Copy("contacts.csv", "contacts.csv");
    Run([&](HWND window) {
        bool stayed = false;
        auto options = [&] {
            testkit::Respond("the import options", [&] {
                HWND d = testkit::ActiveDialog();
                SendDlgItemMessageA(d, 103, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                testkit::PressButton(IDOK);
                testkit::PumpUntilIdle();
                stayed = testkit::ActiveDialog() == d;
                testkit::ChooseItem(103, "Windows (ANSI)");
                CheckDlgButton(d, 101, BST_CHECKED);
                testkit::PressButton(IDCANCEL);
            });
            ClickOptions();
        };
        ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEIMPORT, path, options), PUMP_CONTINUE) << PlGetPendingError();
        EXPECT_TRUE(stayed);
        PIMPORTDIALOG state = Book_GetImportDialog(window);
        EXPECT_EQ(state->characterSet, 0);
        EXPECT_EQ(state->firstImportOption, 0);
        EXPECT_EQ(Entries(AddressSection(window), kColumns).size(), 25u);
    });
}

} // namespace
