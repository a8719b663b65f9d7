// Export on the running book, through File Export and its file dialog: the
// address section into a text file (its name, its first line, the driver's
// definition file) and into a dBASE table, each read back by Python's own
// readers; an ODBC failure; and moving entries out of the book, which
// never loses what the user has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/exchange/tests/exchange_test_util.h"
#include "odbctext/odbctext.h"
#include "platform/testkit/programs.h"

namespace {

using namespace exchangetest;

using Rows = std::vector<std::vector<std::string>>;

// Every field the address type exports, in column order.
const std::vector<uint32_t> kExported = {7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                         22, 23, 24, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};
const std::vector<std::string> kTextHeader = {
    "Firstname",  "Surname",      "Title",      "Jobtitle",   "Company",   "Street",       "City",        "State",
    "Postcode",   "Country",      "Phone",      "Phone2",     "Fax",       "Email",        "Mobile",      "Pager",
    "Note",       "Homejobtitle", "Homestreet", "Homecity",   "Homestate", "Homepostcode", "Homecountry", "Homephone",
    "Homephone2", "Homefax",      "Homeemail",  "Homemobile", "Homepager", "Homenote"};

// A table read back by read_table.py: the names first, then the rows.
Rows ReadBack(const char *kind, const std::string &path) {
    int status = -1;
    const std::string out = testkit::RunCommand(std::string("/usr/bin/python3 '") + KST_EXCHANGE_TEST_TOOLS +
                                                    "/read_table.py' " + kind + " '" + path + "'",
                                                &status);
    EXPECT_EQ(status, 0) << out;
    Rows rows;
    std::stringstream all(out);
    std::string row;
    while (std::getline(all, row, '\x1e')) {
        std::vector<std::string> fields;
        std::stringstream cells(row);
        std::string cell;
        while (std::getline(cells, cell, '\x1f'))
            fields.push_back(cell);
        if (!row.empty() && row.back() == '\x1f')
            fields.push_back("");
        rows.push_back(fields);
    }
    return rows;
}

std::string Contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void StoreThree(HWND window, PSECTIONINST s) {
    Store(window, s, {{7, "Ada"}, {8, "Lovelace"}, {11, "Analytical Engines"}, {12, "1 Engine Lane\r\nLondon"}});
    Store(window, s, {{7, "Charles"}, {8, "Babbage"}, {17, "020 7946 0002"}});
    Store(window, s, {{7, "Grace"}, {8, "Hopper"}, {23, "Commodore"}});
}

using Export = ExchangeTest;

TEST_F(Export, ATextFileTakesTxtAndItsFirstLineNamesTheColumns) {
    const std::string contacts = Copy("contacts.csv", "contacts.csv");
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEIMPORT, contacts), PUMP_CONTINUE) << PlGetPendingError();
        ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEEXPORT, File("out.csv")), PUMP_CONTINUE) << PlGetPendingError();
        EXPECT_FALSE(std::filesystem::exists(File("out.csv")));
        ASSERT_TRUE(std::filesystem::exists(File("out.txt")));
        Rows expected = {kTextHeader};
        for (const auto &row : Entries(s, kExported))
            expected.push_back(row);
        EXPECT_EQ(ReadBack("csv", File("out.txt")), expected);
        // The driver's definition file keeps nothing of the export.
        const std::string ini = Contents(File(ODBCTEXT_DEFINITION_FILE));
        EXPECT_EQ(ini.find("FILE"), std::string::npos) << ini;
        EXPECT_EQ(ini.find(".txt"), std::string::npos) << ini;
        // Nothing else was left in the directory.
        std::vector<std::string> files;
        for (const auto &e : std::filesystem::directory_iterator(data_))
            files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"contacts.csv", "out.txt", ODBCTEXT_DEFINITION_FILE}));
        EXPECT_EQ(Entries(s, kExported).size(), 25u); // a copy: the entries stay
    });
}

TEST_F(Export, ADbaseTableIsReadByAnotherReader) {
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        StoreThree(window, s);
        auto dbase = [] { testkit::ChooseItem(cmb1, "dBASE (*.dbf)"); };
        ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEEXPORT, File("people.txt"), dbase), PUMP_CONTINUE)
            << PlGetPendingError();
        ASSERT_TRUE(std::filesystem::exists(File("people.dbf")));
        const Rows read = ReadBack("dbf", File("people.dbf"));
        ASSERT_EQ(read.size(), 4u);
        // Column names are cut to the ten characters a dBASE field has.
        EXPECT_EQ(read[0][0], "FIRSTNAME");
        EXPECT_EQ(read[0][17], "HOMEJOBT");
        EXPECT_EQ(read[0][24], "HOMEPHONE1");
        const Rows entries = Entries(s, kExported);
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(read[i + 1], entries[i]) << i;
    });
}

TEST_F(Export, AnOdbcFailureShowsOneMessageUnderTheExportsCaption) {
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        StoreThree(window, s);
        // The file's directory is a file: the driver cannot use it.
        ASSERT_TRUE(testkit::WriteFile(File("plain"), "a file"));
        Box box;
        int32_t result =
            RunCommand(window, BOOK_CMD_FILEEXPORT, File("plain/out.txt"), {}, [&box] { AnswerBox(&box, IDOK); });
        EXPECT_EQ(result, PUMP_CONTINUE);
        EXPECT_EQ(box.caption, "Export");
        EXPECT_FALSE(box.text.empty());
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_FALSE(PlIsErrorPending());
        EXPECT_EQ(Entries(s, kExported).size(), 3u);
    });
}

// Finds the book's part of the running file dialog.
HWND BookPart() {
    for (HWND w = GetWindow(testkit::ActiveDialog(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (GetDlgItem(w, 1542))
            return w;
    return HWND();
}

std::string g_target;
size_t g_rowsAtFirstRemoval = 0;
int32_t CALLBACK LookAtTheFile(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    if (!g_rowsAtFirstRemoval && std::filesystem::exists(g_target))
        g_rowsAtFirstRemoval = ReadBack("csv", g_target).size();
    return PUMP_CONTINUE;
}

TEST_F(Export, MovedEntriesLeaveTheBookOnlyOnceTheFileHoldsThemAll) {
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        StoreThree(window, s);
        const Rows entries = Entries(s, kExported);
        g_target = File("moved.txt");
        g_rowsAtFirstRemoval = 0;
        PPUMPHANDLER look = PumpAddEventEvent(window, BE_RECORDDELETE, PUMP_POS_FRONT, nullptr, LookAtTheFile, nullptr);
        // Options...: the entries are to leave the book.
        auto options = [] {
            testkit::Respond("remove the entries after the export", [] {
                testkit::PressButton(102);
                testkit::PressButton(IDOK);
            });
            SendMessageA(BookPart(), WM_COMMAND, 1542, 0);
        };
        EXPECT_EQ(RunCommand(window, BOOK_CMD_FILEEXPORT, g_target, options), PUMP_CONTINUE) << PlGetPendingError();
        PumpRemoveEventEvent(window, BE_RECORDDELETE, look);
        EXPECT_EQ(g_rowsAtFirstRemoval, 4u);
        EXPECT_TRUE(Entries(s, kExported).empty());
        Rows expected = {kTextHeader};
        expected.insert(expected.end(), entries.begin(), entries.end());
        EXPECT_EQ(ReadBack("csv", g_target), expected);
        testkit::PumpUntilIdle();
        EXPECT_EQ(s->pageCount, 2); // the pages were made again
    });
}

TEST_F(Export, TheOverwriteQuestionComesFirstAndNoLeavesFileAndEntries) {
    const struct {
        int answer;
        int32_t result;
        size_t entries;
        bool kept;
    } cases[] = {{IDNO, PUMP_HANDLED, 3, true}, {IDYES, PUMP_CONTINUE, 0, false}};
    for (const auto &c : cases) {
        Run([&](HWND window) {
            PSECTIONINST s = AddressSection(window);
            StoreThree(window, s);
            ASSERT_TRUE(testkit::WriteFile(File("old.txt"), "keep me\r\n"));
            auto move = [window] { Book_GetImportDialog(window)->exportOptions.removeAfterExport = 1; };
            Box box;
            EXPECT_EQ(RunCommand(window, BOOK_CMD_FILEEXPORT, File("old.txt"), move,
                                 [&box, &c] { AnswerBox(&box, c.answer); }),
                      c.result);
            EXPECT_NE(box.text.find("old.txt"), std::string::npos) << box.text;
            EXPECT_EQ(Contents(File("old.txt")) == "keep me\r\n", c.kept);
            EXPECT_EQ(Entries(s, kExported).size(), c.entries);
            if (!c.kept) {
                EXPECT_EQ(ReadBack("csv", File("old.txt")).size(), 4u);
            }
        });
        if (HasFatalFailure())
            return;
    }
}

TEST_F(Export, AnEntryWithAValueCutAtItsColumnStaysInTheBook) {
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        StoreThree(window, s);
        const std::string note(300, 'n');
        Store(window, s, {{7, "Long"}, {8, "Note"}, {23, note}});
        auto moveToDbase = [window] {
            testkit::ChooseItem(cmb1, "dBASE (*.dbf)");
            Book_GetImportDialog(window)->exportOptions.removeAfterExport = 1;
        };
        Box box;
        EXPECT_EQ(
            RunCommand(window, BOOK_CMD_FILEEXPORT, File("cut.dbf"), moveToDbase, [&box] { AnswerBox(&box, IDOK); }),
            PUMP_CONTINUE)
            << PlGetPendingError();
        const Rows left = Entries(s, {ALS_ADDRESS_FIELD_SURNAME, ALS_ADDRESS_FIELD_NOTE});
        EXPECT_EQ(left, (Rows{{"Note", note}}));
        EXPECT_EQ(box.caption, "Export");
        EXPECT_EQ(box.text.find("1 "), 0u) << box.text;
        const Rows read = ReadBack("dbf", File("cut.dbf"));
        ASSERT_EQ(read.size(), 5u);
        EXPECT_EQ(read[4][16], std::string(254, 'n'));
    });
}

TEST_F(Export, LineBreaksAreReplacedOnlyWhenTheOptionsSaySo) {
    const struct {
        int32_t replace, with;
        const char *street;
    } cases[] = {{0, EXCHANGE_BREAK_TAB, "1 Engine Lane\r\nLondon"},
                 {1, EXCHANGE_BREAK_TAB, "1 Engine Lane\tLondon"},
                 {1, EXCHANGE_BREAK_SPACE, "1 Engine Lane London"},
                 {1, EXCHANGE_BREAK_LFCR, "1 Engine Lane\n\rLondon"}};
    for (const auto &c : cases) {
        Run([&](HWND window) {
            PSECTIONINST s = AddressSection(window);
            StoreThree(window, s);
            auto options = [window, &c] {
                EXPORTOPTIONS &o = Book_GetImportDialog(window)->exportOptions;
                o.replaceLineBreaks = c.replace;
                o.lineBreakReplacement = c.with;
            };
            ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEEXPORT, File("breaks.txt"), options), PUMP_CONTINUE)
                << PlGetPendingError();
            const Rows read = ReadBack("csv", File("breaks.txt"));
            ASSERT_EQ(read.size(), 4u);
            EXPECT_EQ(read[1][5], c.street) << c.replace << " " << c.with;
            EXPECT_EQ(read[1][0], "Ada");
        });
        std::filesystem::remove(File("breaks.txt"));
        if (HasFatalFailure())
            return;
    }
}

TEST_F(Export, ColumnsOfOneNameAreNumberedInHexadecimalWithinTheDriversLength) {
    // A saved mapping sends the first name into seventeen columns: the
    // names after the first take 1 to f, then 10, cut so that the number
    // fits the ten characters of a dBASE field.
    std::vector<uint32_t> group = {0, 17};
    for (uint32_t i = 0; i < 17; ++i)
        group.push_back(i);
    const struct {
        const char *type, *file, *reader;
        std::vector<std::string> names;
    } cases[] = {
        {"Text, comma separated (*.txt)",
         "names.txt",
         "csv",
         {"Firstname", "Firstname1", "Firstname2", "Firstname3", "Firstname4", "Firstname5", "Firstname6", "Firstname7",
          "Firstname8", "Firstname9", "Firstnamea", "Firstnameb", "Firstnamec", "Firstnamed", "Firstnamee",
          "Firstnamef", "Firstname10"}},
        {"dBASE (*.dbf)",
         "names.dbf",
         "dbf",
         {"FIRSTNAME", "FIRSTNAME1", "FIRSTNAME2", "FIRSTNAME3", "FIRSTNAME4", "FIRSTNAME5", "FIRSTNAME6", "FIRSTNAME7",
          "FIRSTNAME8", "FIRSTNAME9", "FIRSTNAMEA", "FIRSTNAMEB", "FIRSTNAMEC", "FIRSTNAMED", "FIRSTNAMEE",
          "FIRSTNAMEF", "FIRSTNAM10"}},
    };
    for (const auto &c : cases) {
        Run([&](HWND window) {
            PSECTIONINST s = AddressSection(window);
            StoreThree(window, s);
            auto map = [window, &c, &group] {
                testkit::ChooseItem(cmb1, c.type);
                Book_GetImportDialog(window)->currentMapping = MakeMapping(EXCHANGE_DIRECTION_EXPORT, {group});
            };
            ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEEXPORT, File(c.file), map), PUMP_CONTINUE) << PlGetPendingError();
            const Rows read = ReadBack(c.reader, File(c.file));
            ASSERT_EQ(read.size(), 4u);
            EXPECT_EQ(read[0], c.names);
            EXPECT_EQ(read[3], std::vector<std::string>(17, "Grace"));
        });
        if (HasFatalFailure())
            return;
    }
}

TEST_F(Export, AnEmptySectionMakesATableOfNamesAlone) {
    Run([&](HWND window) {
        ASSERT_TRUE(AddressSection(window));
        ASSERT_EQ(RunCommand(window, BOOK_CMD_FILEEXPORT, File("empty.csv")), PUMP_CONTINUE) << PlGetPendingError();
        EXPECT_EQ(ReadBack("csv", File("empty.txt")), (Rows{kTextHeader}));
    });
}

} // namespace
