// Table sources: the rules of table file names, document names made from
// table names, range names, the driver of a file name, and file sources
// opened by relative and over-long names.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/datadlg/tablesource.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/driverinfo.h"

namespace {

std::vector<std::string> g_boxes;
int RecordBox(HWND, const char *text, const char *, UINT) {
    g_boxes.push_back(text ? text : "");
    return IDOK;
}

class TableSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = RecordBox;
        g_boxes.clear();
        TableSourceServices() = TableSourceHooks{};
    }
    void TearDown() override {
        SetDataDirectory("");
        FreeLanguageModule();
    }
};

TEST_F(TableSourceTest, CheckTableFileNameCodes) {
    struct Case {
        const char *name;
        int32_t code;
    } cases[] = {
        {"COM1.DBF", kNameReservedDevice},
        {"lpt3", kNameReservedDevice},
        {"SALES.ABCD", kNameExtensionTooLong},
        {"MY FILE.DBF", kNameBadCharacter},
        {"a+b.dbf", kNameBadCharacter},
        {"", kNameEmpty},
        {"    ", kNameEmpty},
        {"\" \"", kNameEmpty},
        {"SALES.DBF", kNameValid},
        {"  \"SALES\"  ", kNameValid},
        {"COM10.DBF", kNameValid},
    };
    for (const Case &c : cases) {
        char buffer[kSourceNameLength + 1];
        std::strcpy(buffer, c.name);
        EXPECT_EQ(CheckTableFileName(buffer, 0, 0), c.code) << c.name;
    }
    char trimmed[32] = "  \"SALES\"  ";
    CheckTableFileName(trimmed, 0, 0);
    EXPECT_STREQ(trimmed, "SALES");
    std::string longName(kSourceNameLength + 1, 'A');
    std::vector<char> buffer(longName.begin(), longName.end());
    buffer.push_back(0);
    EXPECT_EQ(CheckTableFileName(buffer.data(), 0, 0), kNameTooLong);
    longName += ".DBF";
    buffer.assign(longName.begin(), longName.end());
    buffer.push_back(0);
    EXPECT_EQ(CheckTableFileName(buffer.data(), 0, 0), kNameTooLong);
}

TEST_F(TableSourceTest, DocumentNameFromTableName) {
    char current[kSourceNameLength + 1] = {};
    GetCurrentDirectoryA(sizeof current, current);
    char path[kSourceNameLength + 1];
    ASSERT_EQ(MakeDocumentFileName(path, "Q1 SALES", 1, -1), 0);
    std::string p(path);
    ASSERT_GT(p.size(), 13u);
    EXPECT_EQ(p.substr(p.size() - 12), "Q1_SALES.KSR") << p;
    EXPECT_TRUE(p[p.size() - 13] == '\\' || p[p.size() - 13] == '/') << p;
    EXPECT_EQ(p.rfind(current, 0), 0u) << p;

    ASSERT_EQ(MakeDocumentFileName(path, "OWNER.CUSTOMERS", 1, -1), 0);
    EXPECT_NE(std::string(path).find("CUSTOMERS.KSR"), std::string::npos) << path;
    ASSERT_EQ(MakeDocumentFileName(path, "report.old", 0, -1), 0);
    EXPECT_NE(std::string(path).find("report.KSR"), std::string::npos) << path;

    // A name whose full path would not fit is refused, not cut.
    std::string longName(kSourceNameLength - 5, 'B');
    EXPECT_EQ(MakeDocumentFileName(path, longName.c_str(), 0, -1), -1);
    EXPECT_STREQ(path, "");

    char out[32];
    TemplateNameToDocumentName("plan.KST", out, sizeof out);
    EXPECT_STREQ(out, "plan.ksr");
    TemplateNameToDocumentName("plan.txt", out, sizeof out);
    EXPECT_STREQ(out, "plan.txt");
}

TEST_F(TableSourceTest, SpreadsheetRangeNames) {
    char file[kSourceNameLength + 1], range[kSourceNameLength + 1];
    EXPECT_EQ(ParseSpreadsheetRangeName("budget.cl4!A1..B9:RANGE", file, range), 1);
    EXPECT_STREQ(file, "BUDGET.CL4");
    EXPECT_STREQ(range, "A1..B9");
    EXPECT_EQ(ParseSpreadsheetRangeName("budget.xls!A1..B9:RANGE", file, range), 0);
    EXPECT_STREQ(file, "?*");
    EXPECT_EQ(ParseSpreadsheetRangeName("budget.cl4", file, range), 0);

    char slot1[kSourceNameLength + 1] = "?*", slot2[kSourceNameLength + 1] = "?*";
    char dash[] = "-";
    char *twoSlots[] = {slot1, slot2, dash};
    EXPECT_EQ(MatchWildcardTokens(3, twoSlots, "a-b"), 0);
    char *anchored[] = {dash, slot1};
    EXPECT_EQ(MatchWildcardTokens(2, anchored, "x-b"), 0);
    EXPECT_EQ(MatchWildcardTokens(2, anchored, "-b"), 1);
    EXPECT_STREQ(slot1, "b");
}

TEST_F(TableSourceTest, DriverForFileName) {
    std::vector<DriverInfo> drivers(3);
    std::memset(drivers.data(), 0, sizeof(DriverInfo) * drivers.size());
    drivers[0].kind = 4;
    drivers[1].kind = 7;
    drivers[2].kind = 20;
    drivers[2].hostWords[0] = 1;
    drivers[2].extensionList = "WK1;WKS";
    OwnFileKind own[] = {{"KSR;KST", "Documents", 1, nullptr, 0}, {nullptr, nullptr, 0, nullptr, 0}};
    EXPECT_EQ(DriverForFileName("C:\\data\\customers.dbf", 3, drivers.data(), own, 1), 2);
    EXPECT_EQ(DriverForFileName("notes.TXT", 3, drivers.data(), own, 1), 1);
    EXPECT_EQ(DriverForFileName("sheet.wks", 3, drivers.data(), own, 1), 3);
    EXPECT_EQ(DriverForFileName("sheet.wks", 3, drivers.data(), own, 2), 0);
    EXPECT_EQ(DriverForFileName("plan.kst", 3, drivers.data(), own, 1), -1);
    EXPECT_EQ(DriverForFileName("noext", 3, drivers.data(), own, 1), 0);
    EXPECT_EQ(DriverForFileName("dir.x\\noext", 3, drivers.data(), own, 1), 0);
    EXPECT_EQ(DriverForFileName("a.dbf", 1, drivers.data(), own, 1), 0);
}

// A relative name opens in the data directory; a missing file answers 2
// without a message; a name too long for the record is refused with one.
TEST_F(TableSourceTest, FileSourcesByRelativeName) {
    std::string dir = testkit::TempDir();
    std::ofstream(dir + "/sales.txt") << "x";
    SetDataDirectory(dir.c_str());

    ATableSource source{};
    ASSERT_EQ(OpenTableSource("sales.txt", 0, nullptr, nullptr, &source, 1), 0);
    EXPECT_EQ(source.driverIndex, -1);
    EXPECT_EQ(source.readOnly, 1);
    EXPECT_NE(std::string(source.fullName).find("sales.txt"), std::string::npos);
    EXPECT_EQ(std::string(source.fullName).rfind(dir, 0), 0u);
    EXPECT_EQ(CloseTableSource(&source), 0);
    EXPECT_TRUE(source.file == HANDLE());

    ATableSource missing{};
    EXPECT_EQ(OpenTableSource("nothere.txt", -1, nullptr, nullptr, &missing, 0), kSourceNotFound);
    EXPECT_TRUE(g_boxes.empty());

    std::string longName(kSourceNameLength, 'C');
    ATableSource tooLong{};
    EXPECT_EQ(OpenTableSource(longName.c_str(), 0, nullptr, nullptr, &tooLong, 0), kSourceReported);
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_STREQ(tooLong.fullName, "");

    ATableSource toDelete{};
    ASSERT_EQ(OpenTableSource("sales.txt", 0, nullptr, nullptr, &toDelete, 0), 0);
    EXPECT_EQ(DeleteTableSource(&toDelete), 0);
    EXPECT_FALSE(std::ifstream(dir + "/sales.txt").good());
}

} // namespace
