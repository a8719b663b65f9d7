// What the assistant tests over the running program (headless) share: the
// sample customers table copied into the test's temporary directory, and a
// test with the program started and that table open.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/testkit.h"
#include "kestrane/res/kestrane_commands.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"

namespace assist_test {

// The id of a document frame's view window.
constexpr int kViewWindowId = 666;

// Copies the sample customers table and its memo file into the test's
// temporary directory; the table's path.
inline std::string SampleCustomers() {
    namespace fs = std::filesystem;
    const std::string dir = testkit::TempDir() + "/sample";
    fs::create_directories(dir);
    for (const char *f : {"customers.dbf", "customers.dbt"})
        fs::copy_file(fs::path(testkit::BuildBinDir()) / "samples" / f, fs::path(dir) / f,
                      fs::copy_options::overwrite_existing);
    return dir + "/customers.dbf";
}

// The program started with the sample customers table open: its frame in
// frame_, its view window in view_.
class SampleCustomersTest : public winmgr_test::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        frame_ = OpenDocumentFile(SampleCustomers().c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
    }

    HWND frame_{};
    HWND view_{};
};

} // namespace assist_test

namespace assist_test {

// The sales table of the report tests, written into the test's temporary
// directory: TOWN C(20), NAME C(12), AMOUNT N(10,2), SOLD D; seven sales
// in three towns (Bonn 35, Koeln 150, Ulm 10). Its path.
inline std::string WriteSalesTable() {
    struct Field {
        const char *name;
        char type;
        int width, decimals;
    };
    const Field fields[] = {{"TOWN", 'C', 20, 0}, {"NAME", 'C', 12, 0}, {"AMOUNT", 'N', 10, 2}, {"SOLD", 'D', 8, 0}};
    struct Sale {
        const char *town, *name;
        double amount;
        const char *sold;
    };
    const Sale sales[] = {{"Bonn", "Anna", 10, "20240105"},  {"Bonn", "Bert", 20, "20240212"},
                          {"Bonn", "Cora", 5, "20240320"},   {"Koeln", "Dirk", 100, "20240403"},
                          {"Koeln", "Emma", 50, "20240511"}, {"Ulm", "Finn", 7, "20240618"},
                          {"Ulm", "Gina", 3, "20240722"}};
    const int count = int(sizeof fields / sizeof fields[0]);
    int record = 1;
    for (const Field &f : fields)
        record += f.width;
    const int header = 32 + 32 * count + 1;
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = 126;
    bytes[2] = 1;
    bytes[3] = 1;
    bytes[4] = char(sizeof sales / sizeof sales[0]);
    bytes[8] = char(header & 0xFF);
    bytes[9] = char(header >> 8);
    bytes[10] = char(record & 0xFF);
    bytes[11] = char(record >> 8);
    for (const Field &f : fields) {
        std::string d(32, '\0');
        std::memcpy(&d[0], f.name, std::strlen(f.name));
        d[11] = f.type;
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        bytes += d;
    }
    bytes += '\r';
    for (const Sale &s : sales) {
        char amount[16];
        std::snprintf(amount, sizeof amount, "%10.2f", s.amount);
        std::string town = s.town, name = s.name;
        town.resize(20, ' ');
        name.resize(12, ' ');
        bytes += " " + town + name + amount + s.sold;
    }
    bytes += '\x1A';
    const std::string dir = testkit::TempDir() + "/sales";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/sales.dbf";
    EXPECT_TRUE(testkit::WriteFile(path, bytes));
    return path;
}

// The program started with the sales table open.
class SalesTest : public winmgr_test::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        frame_ = OpenDocumentFile(WriteSalesTable().c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
    }

    HWND frame_{};
    HWND view_{};
};

} // namespace assist_test
