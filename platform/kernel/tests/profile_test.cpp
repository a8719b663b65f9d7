#include "platform/kernel/profile.h"

#include "platform/kernel/atomicfile.h"
#include "platform/kernel/ini.h"
#include "platform/kernel/tests/file_test_util.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using filetest::InChild;
using filetest::Slurp;

namespace {

std::string Get(const char *section, const char *key, const char *file, const char *def = "?") {
    char buf[256];
    GetPrivateProfileStringA(section, key, def, buf, sizeof buf, file);
    return buf;
}

// A zero-separated list as the profile calls return it.
std::vector<std::string> List(const char *buf, DWORD n) {
    std::vector<std::string> out;
    for (DWORD i = 0; i < n; i += static_cast<DWORD>(std::strlen(buf + i)) + 1)
        out.emplace_back(buf + i);
    return out;
}

} // namespace

TEST(Profile, FreshSettingsDirectoryHasWinIniAndSystemIni) {
    struct Case {
        const char *key, *value;
    } intl[] = {{"iCountry", "1"},        {"sLanguage", "enu"}, {"iMeasure", "1"},  {"sList", ","},
                {"sDecimal", "."},        {"sThousand", ","},   {"sCurrency", "$"}, {"iCurrency", "0"},
                {"iCurrDigits", "2"},     {"iNegCurr", "0"},    {"sDate", "/"},     {"iDate", "0"},
                {"sShortDate", "M/d/yy"}, {"sTime", ":"},       {"iTime", "0"},     {"iTLZero", "0"},
                {"s1159", "AM"},          {"s2359", "PM"},      {"iDigits", "2"},   {"iLZero", "0"}};
    for (const Case &c : intl) {
        char buf[64];
        GetProfileStringA("intl", c.key, "missing", buf, sizeof buf);
        EXPECT_STREQ(buf, c.value) << c.key;
    }
    EXPECT_EQ(GetProfileIntA("INTL", "ICOUNTRY", 99), 1u);
    EXPECT_EQ(GetPrivateProfileIntA("boot", "wincodepage", 0, "system.ini"), 1252u);
    EXPECT_EQ(Get("boot.description", "codepage", "system.ini", "437"), "850");
    EXPECT_TRUE(filetest::Exists(testkit::SettingsDir() + "/WIN.INI"));
    EXPECT_TRUE(filetest::Exists(testkit::SettingsDir() + "/SYSTEM.INI"));
}

TEST(Profile, WriteReadCaseInsensitiveAndBufferRules) {
    const char *f = "KESTRANE.INI";
    ASSERT_TRUE(WritePrivateProfileStringA("Paths", "Data", "C:\\DATA", f));
    ASSERT_TRUE(WritePrivateProfileStringA("paths", "Temp", "  \"quoted  \"  ", f));
    ASSERT_TRUE(WritePrivateProfileStringA("Other", "n", "42", f));
    EXPECT_TRUE(filetest::Exists(testkit::SettingsDir() + "/KESTRANE.INI")); // bare name: settings dir
    EXPECT_EQ(Get("PATHS", "data", "kestrane.ini"), "C:\\DATA");
    EXPECT_EQ(Get("Paths", "Temp", f), "quoted  "); // trimmed, then the quotes removed
    EXPECT_EQ(Get("Paths", "none", f, "dflt  "), "dflt");
    EXPECT_EQ(Get("Paths", "none", f, nullptr), "");

    char buf[64];
    EXPECT_EQ(GetPrivateProfileStringA("Paths", "Data", "", buf, 4, f), 3u); // cut to nSize - 1
    EXPECT_STREQ(buf, "C:\\");
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, f);
    EXPECT_EQ(List(buf, n), (std::vector<std::string>{"Paths", "Other"}));
    EXPECT_EQ(buf[n], '\0');
    n = GetPrivateProfileStringA("paths", nullptr, "", buf, sizeof buf, f);
    EXPECT_EQ(List(buf, n), (std::vector<std::string>{"Data", "Temp"}));
    n = GetPrivateProfileStringA("paths", nullptr, "", buf, 8, f); // cut, then two zeros
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::memcmp(buf, "Data\0T\0", 8), 0);

    // Overwrite, delete a key, delete a section.
    ASSERT_TRUE(WritePrivateProfileStringA("PATHS", "DATA", "D:\\", f));
    EXPECT_EQ(Get("Paths", "Data", f), "D:\\");
    ASSERT_TRUE(WritePrivateProfileStringA("Paths", "Temp", nullptr, f));
    EXPECT_EQ(Get("Paths", "Temp", f), "?");
    ASSERT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, f));
    EXPECT_EQ(Get("Other", "n", f), "?");
    EXPECT_EQ(Slurp(testkit::SettingsDir() + "/KESTRANE.INI"), "[Paths]\r\nData=D:\\\r\n\r\n");

    // Text that would change the file's structure is refused.
    EXPECT_FALSE(WritePrivateProfileStringA("Paths", "k", "a\r\n[Evil]\r\nx=1", f));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(WritePrivateProfileStringA("Paths", "a=b", "1", f));
    EXPECT_FALSE(WritePrivateProfileStringA("a]b", "k", "1", f));
    EXPECT_EQ(Get("Evil", "x", f), "?");

    // A name with a directory is a path of its own.
    const std::string elsewhere = testkit::TempDir() + "\\Cfg\\My.ini";
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", elsewhere.c_str())); // no such directory
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    ASSERT_TRUE(testkit::WriteFile(testkit::TempDir() + "/cfg/MY.INI", "[s]\nk=old\n"));
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", elsewhere.c_str()));
    EXPECT_EQ(Slurp(testkit::TempDir() + "/cfg/MY.INI"), "[s]\nk=v\n");

    // The user profile.
    ASSERT_TRUE(WriteProfileStringA("Kestrane", "Logo", "0"));
    EXPECT_EQ(GetProfileIntA("kestrane", "logo", 5), 0u);
    EXPECT_EQ(Get("intl", "sDecimal", "win.ini"), "."); // the defaults stay
}

TEST(Profile, IntegersAndOddLines) {
    const std::string path = testkit::SettingsDir() + "/odd.ini";
    ASSERT_TRUE(testkit::WriteFile(path, "top=ignored\n"
                                         "[Numbers]\n"
                                         "dec=42\n"
                                         "neg= -7\n"
                                         "hex=0x1F\n"
                                         "text=abc\n"
                                         "mixed=12abc\n"
                                         "empty=\n"
                                         "a line without equals\n"
                                         "=nokey\n"
                                         "; dec=99\n"
                                         "after=ok\n"
                                         "[Unclosed\n"
                                         "k=v\n"));
    struct Case {
        const char *key;
        UINT value;
    } cases[] = {{"dec", 42}, {"neg", static_cast<UINT>(-7)}, {"hex", 31}, {"text", 0}, {"mixed", 12}, {"empty", 5},
                 {"none", 5}};
    for (const Case &c : cases)
        EXPECT_EQ(GetPrivateProfileIntA("numbers", c.key, 5, "odd.ini"), c.value) << c.key;
    EXPECT_EQ(Get("Numbers", "a line without equals", "odd.ini"), "?");
    EXPECT_EQ(Get("Numbers", "after", "odd.ini"), "ok");
    EXPECT_EQ(Get("Unclosed", "k", "odd.ini"), "v");
    EXPECT_EQ(Get("", "top", "odd.ini"), "?");

    char buf[256];
    DWORD n = GetPrivateProfileSectionA("NUMBERS", buf, sizeof buf, "odd.ini");
    EXPECT_EQ(List(buf, n), (std::vector<std::string>{"dec=42", "neg=-7", "hex=0x1F", "text=abc", "mixed=12abc",
                                                      "empty=", "a line without equals", "=nokey", "after=ok"}));
    // A change keeps every other line as it was, line ends included.
    ASSERT_TRUE(WritePrivateProfileStringA("Numbers", "dec", "43", "odd.ini"));
    std::string after = Slurp(path);
    EXPECT_NE(after.find("[Numbers]\ndec=43\nneg= -7\n"), std::string::npos);
    EXPECT_NE(after.find("a line without equals\n=nokey\n; dec=99\n"), std::string::npos);

    // A missing file reads as empty.
    EXPECT_EQ(Get("a", "b", "nosuch.ini", "d"), "d");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Profile, ChangesSurviveARestartAndACrashBeforeTheRename) {
    // Written by one process, read by another.
    ASSERT_EQ(InChild([] { return WritePrivateProfileStringA("S", "k", "v1", "crash.ini") ? 0 : 1; }), 0);
    EXPECT_EQ(Get("s", "K", "crash.ini"), "v1");
    const std::string path = testkit::SettingsDir() + "/crash.ini";
    const std::string before = Slurp(path);

    // A process that dies between writing the new file and renaming it.
    EXPECT_EQ(InChild([] {
                  KstSetAtomicWriteHook([](const char *, const char *) { _exit(3); });
                  WritePrivateProfileStringA("S", "k", "v2", "crash.ini");
                  return 0;
              }),
              3);
    EXPECT_EQ(Slurp(path), before);
    EXPECT_EQ(Get("S", "k", "crash.ini"), "v1");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v3", "crash.ini"));
    EXPECT_EQ(Get("S", "k", "crash.ini"), "v3");
}

TEST(IniDocument, EveryPrefixOfAFileParsesAndRoundTrips) {
    const std::string text = "[A]\r\nk=v\r\nline\r\n\r\n[B]\r\n x = \"y\" \r\n;c\r\n";
    for (size_t n = 0; n <= text.size(); ++n) {
        kst::ini::IniDocument doc = kst::ini::IniDocument::Parse(std::string_view(text).substr(0, n));
        std::string v;
        if (doc.Get("b", "X", &v)) {
            EXPECT_TRUE(v == "y" || v == "\"y" || v == "\"" || v.empty()) << n;
        }
        std::string out = doc.Serialize();
        EXPECT_EQ(kst::ini::IniDocument::Parse(out).Serialize(), out) << n;
    }
}

TEST(Profile, ConcurrentWritersLoseNothing) {
    constexpr int kProcesses = 4, kKeys = 12;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int k = 0; k < kKeys; ++k) {
                std::string key = "k" + std::to_string(p) + "_" + std::to_string(k);
                if (!WritePrivateProfileStringA("Many", key.c_str(), key.c_str(), "many.ini"))
                    _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p)
        for (int k = 0; k < kKeys; ++k) {
            std::string key = "k" + std::to_string(p) + "_" + std::to_string(k);
            EXPECT_EQ(Get("Many", key.c_str(), "many.ini"), key);
        }
}

TEST(Profile, FreshWinIniNamesThePdfPrinterAsDefault) {
    char buf[128];
    GetProfileStringA("windows", "device", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "PDF Printer,KSTPDF,PDF:");
    GetProfileStringA("devices", "PDF Printer", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "KSTPDF,PDF:");
}
