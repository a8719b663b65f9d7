#include "outside/rgstio/rgstio.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"

namespace {

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

HRGST OpenKestrane(const char *ini = "KESTRANE.INI") { return RgstOpen("Zorva", 0, "Kestrane", "97.0", ini); }

std::string ReadString(HRGST h, INT scope, const char *section, const char *key, const char *def = "") {
    char buf[261];
    DWORD n = RgstReadString(h, scope, section, key, def, buf, sizeof buf);
    EXPECT_EQ(n, std::string(buf).size());
    return buf;
}

} // namespace

TEST(Rgstio, ReadsAndWritesKestraneIniInTheSettingsDirectory) {
    ASSERT_TRUE(testkit::WriteFile(testkit::SettingsDir() + "/KESTRANE.INI",
                                   "[Kestrane]\r\nPath=/opt/kestrane/lang/\r\n[Settings]\r\nStatusBar=0\r\n"));
    HRGST h = OpenKestrane();
    ASSERT_NE(h, 0u);
    // The product key itself (no section), in either scope.
    EXPECT_EQ(ReadString(h, RGST_SCOPE_MACHINE, nullptr, "Path"), "/opt/kestrane/lang/");
    EXPECT_EQ(ReadString(h, RGST_SCOPE_USER, "", "path"), "/opt/kestrane/lang/");
    EXPECT_EQ(RgstReadInt(h, RGST_SCOPE_USER, "settings", "STATUSBAR", 1), 0);
    EXPECT_EQ(RgstReadInt(h, RGST_SCOPE_USER, "Settings", "Missing", 7), 7);
    EXPECT_EQ(ReadString(h, RGST_SCOPE_USER, "Settings", "Missing", "dflt"), "dflt");

    EXPECT_TRUE(RgstWriteString(h, RGST_SCOPE_USER, "Settings", "Recent1", "C:\\DATA\\ORDERS.DBF"));
    EXPECT_TRUE(RgstWriteInt(h, RGST_SCOPE_USER, "Settings", "ProgressLeft", -9999));
    EXPECT_TRUE(RgstClose(h));

    // A new handle (as after a restart) sees what was written, in the file.
    std::string file = ReadFile(testkit::SettingsDir() + "/KESTRANE.INI");
    EXPECT_NE(file.find("Recent1=C:\\DATA\\ORDERS.DBF"), std::string::npos) << file;
    EXPECT_NE(file.find("Path=/opt/kestrane/lang/"), std::string::npos) << file;
    h = OpenKestrane();
    EXPECT_EQ(ReadString(h, RGST_SCOPE_USER, "Settings", "Recent1"), "C:\\DATA\\ORDERS.DBF");
    EXPECT_EQ(RgstReadInt(h, RGST_SCOPE_USER, "Settings", "ProgressLeft", 0), -9999);
    // A null text deletes the key.
    EXPECT_TRUE(RgstWriteString(h, RGST_SCOPE_USER, "Settings", "Recent1", nullptr));
    EXPECT_EQ(ReadString(h, RGST_SCOPE_USER, "Settings", "Recent1", "gone"), "gone");
    EXPECT_TRUE(RgstClose(h));
}

TEST(Rgstio, AnotherIniFileNamedAtOpen) {
    std::string other = testkit::TempDir() + "/other.ini";
    HRGST h = OpenKestrane(other.c_str());
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(RgstWriteInt(h, RGST_SCOPE_USER, "Settings", "Gauge", 12));
    EXPECT_EQ(RgstReadInt(h, RGST_SCOPE_USER, "Settings", "Gauge", 0), 12);
    EXPECT_NE(ReadFile(other).find("Gauge=12"), std::string::npos);
    EXPECT_TRUE(ReadFile(testkit::SettingsDir() + "/KESTRANE.INI").empty());
    RgstClose(h);
    // Without a name: the product's name.
    h = RgstOpen("Zorva", 0, "Kestrane", "97.0", nullptr);
    EXPECT_TRUE(RgstWriteString(h, RGST_SCOPE_USER, "S", "K", "v"));
    EXPECT_NE(ReadFile(testkit::SettingsDir() + "/Kestrane.INI").find("K=v"), std::string::npos);
    RgstClose(h);
}

// Two users (two settings directories) keep their own files; the program
// directory's file is only the defaults a new user's file starts from.
TEST(Rgstio, EachSettingsDirectoryKeepsItsOwnFile) {
    const std::string kept = testkit::SettingsDir();
    const std::string shipped = testkit::ProgramDir() + "/SHARED.INI";
    ASSERT_TRUE(testkit::WriteFile(shipped, "[Settings]\r\nStatusBar=0\r\n"));
    for (const char *user : {"/first", "/second"}) {
        setenv("KESTRANE_SETTINGS_DIR", (testkit::TempDir() + user).c_str(), 1);
        HRGST h = OpenKestrane("SHARED.INI");
        ASSERT_NE(h, 0u);
        EXPECT_EQ(RgstReadInt(h, RGST_SCOPE_USER, "Settings", "StatusBar", 1), 0) << user;
        EXPECT_TRUE(RgstWriteString(h, RGST_SCOPE_USER, "Settings", "Recent1", user));
        RgstClose(h);
    }
    EXPECT_NE(ReadFile(testkit::TempDir() + "/first/SHARED.INI").find("Recent1=/first"), std::string::npos);
    EXPECT_NE(ReadFile(testkit::TempDir() + "/second/SHARED.INI").find("Recent1=/second"), std::string::npos);
    EXPECT_EQ(ReadFile(shipped), "[Settings]\r\nStatusBar=0\r\n");
    setenv("KESTRANE_SETTINGS_DIR", kept.c_str(), 1);
}

TEST(Rgstio, BadHandlesKeysAndArguments) {
    EXPECT_EQ(RgstOpen(nullptr, 0, "Kestrane", "97.0", "KESTRANE.INI"), 0u);
    EXPECT_EQ(RgstOpen("Zorva", 0, "", "97.0", "KESTRANE.INI"), 0u);
    EXPECT_EQ(RgstOpen("Zorva", 0, "Kestrane", "97.0", std::string(300, 'x').c_str()), 0u);
    HRGST h = OpenKestrane();
    ASSERT_NE(h, 0u);
    char buf[8] = "junk";
    // An empty key is never written and reads as the default.
    EXPECT_FALSE(RgstWriteString(h, RGST_SCOPE_USER, "S", "", "v"));
    EXPECT_FALSE(RgstWriteInt(h, RGST_SCOPE_USER, "S", nullptr, 1));
    EXPECT_EQ(RgstReadString(h, RGST_SCOPE_USER, "S", nullptr, "dd", buf, sizeof buf), 2u);
    EXPECT_STREQ(buf, "dd");
    // The value is cut to the buffer.
    EXPECT_TRUE(RgstWriteString(h, RGST_SCOPE_USER, "S", "Long", "0123456789"));
    EXPECT_EQ(RgstReadString(h, RGST_SCOPE_USER, "S", "Long", "", buf, sizeof buf), 7u);
    EXPECT_STREQ(buf, "0123456");
    EXPECT_TRUE(RgstClose(h));
    // A closed handle reads nothing and writes nothing.
    EXPECT_FALSE(RgstClose(h));
    EXPECT_EQ(RgstReadString(h, RGST_SCOPE_USER, "S", "Long", "dflt", buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(RgstReadInt(h, RGST_SCOPE_USER, "S", "Long", 5), 5);
    EXPECT_FALSE(RgstWriteString(h, RGST_SCOPE_USER, "S", "K", "v"));
}

TEST(Rgstio, DirectoryQuery) {
    ASSERT_TRUE(testkit::WriteFile(testkit::SettingsDir() + "/KESTRANE.INI",
                                   "[Directories]\r\n3=C:\\SPELL\\\r\n12=/opt/scripts\r\n"));
    HRGST h = OpenKestrane();
    char buf[261];
    EXPECT_GT(RgstQueryDirectory(h, 3, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "C:\\SPELL");
    RgstQueryDirectory(h, 12, buf, sizeof buf);
    EXPECT_STREQ(buf, "/opt/scripts");
    RgstQueryDirectory(h, 4, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), testkit::ProgramDir());
    EXPECT_EQ(RgstQueryDirectory(h, 256, buf, sizeof buf), 0u);
    EXPECT_EQ(RgstQueryDirectory(h, -1, buf, sizeof buf), 0u);
    RgstClose(h);
    EXPECT_EQ(RgstQueryDirectory(h, 3, buf, sizeof buf), 0u);
}

TEST(Rgstio, EntriesByOrdinal) {
    HMODULE module = GetModuleHandleA("RGSTIO.DLL");
    ASSERT_TRUE(module);
    struct Entry {
        WORD ordinal;
        void *proc;
    } const entries[] = {
        {1, reinterpret_cast<void *>(&RgstOpen)},        {2, reinterpret_cast<void *>(&RgstClose)},
        {4, reinterpret_cast<void *>(&RgstReadString)},  {5, reinterpret_cast<void *>(&RgstReadInt)},
        {7, reinterpret_cast<void *>(&RgstWriteString)}, {8, reinterpret_cast<void *>(&RgstWriteInt)},
    };
    for (const Entry &e : entries)
        EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module, MAKEINTRESOURCEA(e.ordinal))), e.proc) << e.ordinal;
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(3)), nullptr);
}
