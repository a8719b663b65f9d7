// File names and data-source paths: dname_full, dfind_fname, dtempName and
// opsav_ParsePath over tables of paths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zvsqry01/services.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace {

TEST(FileNames, ReplaceOrAppendExtension) {
    struct Case {
        const char *name, *extension, *expected;
    } cases[] = {
        {"C:\\DATA\\CUST", ".QRY", "C:\\DATA\\CUST.QRY"},
        {"C:\\DATA\\CUST.DBF", ".QRY", "C:\\DATA\\CUST.QRY"},
        {"C:\\DATA.OLD\\CUST", ".QRY", "C:\\DATA.OLD\\CUST.QRY"},
        {"a.b.c", ".WK1", "a.b.WK1"},
        {"/x.y/z", ".WK1", "/x.y/z.WK1"},
        {"C:NAME", ".QRY", "C:NAME.QRY"},
        {"", ".QRY", ".QRY"},
    };
    for (const Case &c : cases) {
        char out[MAX_PATH];
        dname_full(out, c.name, c.extension);
        EXPECT_STREQ(out, c.expected) << c.name;
    }
    // A result longer than a path buffer is cut, never overrun.
    std::string longName(MAX_PATH - 2, 'a');
    char out[MAX_PATH];
    dname_full(out, longName.c_str(), ".QRY");
    EXPECT_EQ(std::strlen(out), size_t{MAX_PATH - 1});
}

TEST(FileNames, FileNamePart) {
    struct Case {
        const char *path, *part;
    } cases[] = {{"C:\\DATA\\CUST.DBF", "CUST.DBF"}, {"dir/sub/file.txt", "file.txt"}, {"plain.txt", "plain.txt"}};
    for (const Case &c : cases) {
        char buf[MAX_PATH];
        std::strcpy(buf, c.path);
        EXPECT_STREQ(dfind_fname(buf), c.part) << c.path;
    }
}

TEST(FileNames, TempNameIsReservedNextToPath) {
    std::string dir = testkit::TempDir();
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, "%s/doc.kst", dir.c_str());
    ASSERT_EQ(dtempName(path, sizeof path, "SAVE", "KSR"), 0);
    std::string name = dfind_fname(path);
    EXPECT_EQ(name.rfind("SAVE", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".KSR");
    EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES); // created, empty
    // A second name next to the same path is a different file.
    char again[MAX_PATH];
    std::snprintf(again, sizeof again, "%s/doc.kst", dir.c_str());
    ASSERT_EQ(dtempName(again, sizeof again, "SAVE", "KSR"), 0);
    EXPECT_STRNE(path, again);
    // A directory that does not exist is an error, not a loop.
    char missing[MAX_PATH];
    std::snprintf(missing, sizeof missing, "%s/nowhere/doc.kst", dir.c_str());
    EXPECT_LT(dtempName(missing, sizeof missing, "SAVE", "KSR"), 0);
}

// A clock that stands at local midnight of 1 January 1970: every candidate
// number of dtempName is then 0.
class MidnightClock : public KstClockSource {
  public:
    uint64_t TickMs() override { return ++ticks_; }
    int64_t UtcMs() override { return 0; }
    int32_t LocalOffsetSeconds(int64_t) override { return 0; }
    void Sleep(uint32_t ms) override { ticks_ += ms; }

  private:
    uint64_t ticks_ = 1000;
};

TEST(FileNames, TempNameGivesUpAfter500NamesInUse) {
    MidnightClock clock;
    KstSetClockSource(&clock);
    std::string dir = testkit::TempDir();
    ASSERT_TRUE(testkit::WriteFile(dir + "/P0.KSR", ""));
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, "%s/x", dir.c_str());
    EXPECT_EQ(dtempName(path, sizeof path, "P", "KSR"), kDbNoNames);
    KstSetClockSource(nullptr);
}

TEST(DataSourcePath, SplitsByDriverKind) {
    // Driver numbers of the built-in drivers follow the plug-ins; without
    // plug-ins the delimited-text driver (a file-based kind) is number 0.
    ASSERT_TRUE(testkit::CopyFromBuild("zvqr1cen.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
    DriverInfo *table = nullptr;
    int32_t count = 0;
    char user[8] = {}, password[8] = {};
    ASSERT_EQ(XInit(&table, &count, nullptr, nullptr, nullptr, nullptr, nullptr, "EN", user, password), 0);
    ASSERT_EQ(count, 4);

    struct Case {
        uint32_t kind;
        const char *path;
        const char *category; // location on entry
        const char *location, *table;
    } cases[] = {
        {4, "C:\\DATA\\ORDERS.DBF", "", "C:\\DATA", "ORDERS.DBF"},
        {4, "   C:\\DATA\\ORDERS.DBF", "", "C:\\DATA", "ORDERS.DBF"},
        {4, "\\ORDERS.DBF", "", "ORDERS.DBF", ""},
        {4, "ORDERS.DBF", "", "", "ORDERS.DBF"},
        {4, "C:\\\"MY\\DATA\"", "", "C:", "\"MY\\DATA\""},
        {4, "", "", "", ""},
        {14, "<<SERVER>>MAIL\\DB.qkf", "", "SERVER", "MAIL\\DB.qkf"},
        {14, "<<SERVER>>\\VIEW\"x", "", "SERVER", "VIEW"},
        {14, "C:\\BOOKS\\BUDGET.WK1", "", "C:\\BOOKS", "BUDGET.WK1"},
        {14, "\"C:\\BOOKS\\BUDGET.WK1\"", "", "C:\\BOOKS", "BUDGET.WK1"},
        {14, "C:BOOK.WK1", "", "", "C:BOOK.WK1"},
        {14, "\\MAILBOX", "", "", "MAILBOX"},
        {17, "Sales\\Orders", "sales", "sales", "Orders"},
        {17, "Orders", "Sales", "Sales", "Orders"},
        {18, "D:\\DB\\MAIN.qkf\\Orders", "", "D:\\DB\\MAIN.qkf", "Orders"},
        {19, "D:\\DB\\MAIN.QKF", "", "D:\\DB\\MAIN.QKF", ""},
        {19, "Orders", "", "", "Orders"},
        {299, "any\\thing", "", "", "any\\thing"},
    };
    for (const Case &c : cases) {
        table[0].kind = c.kind;
        char spare[MAX_PATH] = "junk", location[MAX_PATH], tablePart[MAX_PATH] = "junk";
        std::strcpy(location, c.category);
        EXPECT_EQ(opsav_ParsePath(0, c.path, spare, location, tablePart, MAX_PATH), 0);
        EXPECT_STREQ(location, c.location) << c.kind << " " << c.path;
        EXPECT_STREQ(tablePart, c.table) << c.kind << " " << c.path;
        EXPECT_STREQ(spare, "");
    }
    // Buffers smaller than a part: refused, nothing written past them (the
    // buffers are heap blocks of exactly that size, so a sanitizer sees it).
    table[0].kind = 4;
    std::vector<char> spare(8), location(8, 0), tablePart(8);
    EXPECT_EQ(opsav_ParsePath(0, "C:\\DATA\\CUSTOMERS.DBF", spare.data(), location.data(), tablePart.data(), 8),
              kDbNotAvailable);
    EXPECT_STREQ(location.data(), "");
    EXPECT_STREQ(tablePart.data(), "");
    EXPECT_EQ(opsav_ParsePath(0, "C:\\D\\T.DBF", spare.data(), location.data(), tablePart.data(), 8), 0);
    EXPECT_STREQ(location.data(), "C:\\D");
    EXPECT_STREQ(tablePart.data(), "T.DBF");
    XExit();
}

TEST(FileNames, TempNameNeverWritesPastThePathBuffer) {
    std::string dir = testkit::TempDir();
    // Room for the path as given, not for the longer temporary name.
    std::string given = dir + "/x";
    std::vector<char> path(given.begin(), given.end());
    path.push_back(0);
    EXPECT_EQ(dtempName(path.data(), static_cast<uint32_t>(path.size()), "SAVE", "KSR"), kDbNoNames);
    EXPECT_EQ(std::string(path.data()).substr(0, dir.size()), dir);
    // A buffer the path itself overfills is refused too.
    EXPECT_EQ(dtempName(path.data(), 2, "SAVE", "KSR"), kDbNoNames);
}

} // namespace
