// Settings stores and the locale, inside the test's own directories.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/testkit.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kKey[] = "Software\\Zorva\\Almerind\\97.1\\Settings";

std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(Settings, EachStoreRoundTripsTextsAndNumbers) {
    for (uint32_t store : {PL_STORE_INI, PL_STORE_USER, PL_STORE_MACHINE}) {
        SCOPED_TRACE(store);
        ASSERT_TRUE(PlWriteSetting(kKey, "ArchiveFile", "C:\\A\\B.AL4", "ALMERIND.INI", store));
        ASSERT_TRUE(PlWriteSettingInt(kKey, "SaveMinutes", 15, "ALMERIND.INI", store));
        char text[64];
        EXPECT_EQ(PlReadSetting(kKey, "ArchiveFile", "", text, sizeof text, "ALMERIND.INI", store), 10);
        EXPECT_STREQ(text, "C:\\A\\B.AL4");
        EXPECT_EQ(PlReadSettingInt(kKey, "SaveMinutes", 1, "ALMERIND.INI", store), 15);
        EXPECT_EQ(PlReadSettingInt(kKey, "Missing", 7, "ALMERIND.INI", store), 7);
        EXPECT_EQ(PlReadSetting(kKey, "Missing", "dflt", text, sizeof text, "ALMERIND.INI", store), 4);
        EXPECT_STREQ(text, "dflt");

        // The value names, each ending with a zero, the list with another.
        char names[64];
        int32_t n = PlReadSetting(kKey, nullptr, "", names, sizeof names, "ALMERIND.INI", store);
        ASSERT_EQ(n, 24);
        EXPECT_EQ(std::string(names, 25), std::string("ArchiveFile\0SaveMinutes\0\0", 25));

        // Deleting a value.
        ASSERT_TRUE(PlWriteSetting(kKey, "ArchiveFile", nullptr, "ALMERIND.INI", store));
        EXPECT_EQ(PlReadSetting(kKey, "ArchiveFile", "", text, sizeof text, "ALMERIND.INI", store), 0);
    }
    // Store 0 is the named INI file in the settings directory, even when the
    // name carries another directory; stores 1 and 2 are the two hives.
    ASSERT_TRUE(PlWriteSetting(kKey, "Where", "ini", "C:\\PROGRAM\\ALMERIND.INI", PL_STORE_INI));
    EXPECT_NE(Slurp(testkit::SettingsDir() + "/ALMERIND.INI").find("[Settings]"), std::string::npos);
    EXPECT_NE(Slurp(testkit::SettingsDir() + "/ALMERIND.INI").find("Where=ini"), std::string::npos);
    EXPECT_NE(Slurp(testkit::SettingsDir() + "/HKEY_LOCAL_MACHINE.REG").find("SaveMinutes"), std::string::npos);
    EXPECT_NE(Slurp(testkit::SettingsDir() + "/HKEY_CURRENT_USER.REG").find("SaveMinutes"), std::string::npos);
}

TEST(Settings, TooLongIsReportedNotCut) {
    ASSERT_TRUE(PlWriteSetting(kKey, "Long", "0123456789", nullptr, PL_STORE_USER));
    PlClearError();
    char text[8] = "xxxxxxx";
    EXPECT_EQ(PlReadSetting(kKey, "Long", "", text, sizeof text, nullptr, PL_STORE_USER), -1);
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_TOO_LONG);
    EXPECT_STREQ(text, "xxxxxxx");
    char names[4];
    EXPECT_EQ(PlReadSetting(kKey, nullptr, "", names, sizeof names, nullptr, PL_STORE_USER), -1);
    PlClearError();
}

TEST(Settings, AnExplicitRootAndProfileStrings) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Zorva\\Almerind\\97.1\\Languages", &k), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "Default", 0, REG_SZ, reinterpret_cast<const BYTE *>("de"), 3), ERROR_SUCCESS);
    RegCloseKey(k);
    char lang[4];
    EXPECT_EQ(PlReadSettingRoot(HKEY_LOCAL_MACHINE, "Software\\Zorva\\Almerind\\97.1\\Languages", "Default", "", lang,
                                sizeof lang, "ZORVA.INI", PL_STORE_USER),
              2);
    EXPECT_STREQ(lang, "de");

    ASSERT_TRUE(WritePrivateProfileStringA("ODBC 32 bit Data Sources", "Book", "Text", "ODBC.INI"));
    char path[512];
    ASSERT_GT(PlGetOdbcIniPath(path, sizeof path), 0);
    char value[16];
    EXPECT_EQ(PlReadProfileString(path, "ODBC 32 bit Data Sources", "Book", "", value, sizeof value), 4);
    EXPECT_STREQ(value, "Text");
}

TEST(Locale, ComesFromIntlAndTheLayersOwnChoices) {
    PlReloadSettings(0);
    EXPECT_EQ(PlGetListSeparator(), ',');
    EXPECT_EQ(PlGetDecimalSeparator(), '.');
    EXPECT_EQ(PlGetMeasureSystem(), 1);
    EXPECT_EQ(PlGetCodePage(FALSE), 1252u);
    EXPECT_EQ(PlGetCodePage(TRUE), 850u);
    char code[3];
    ASSERT_TRUE(PlGetLanguageCode(code, sizeof code));
    EXPECT_STREQ(code, "EN");
    char two[2];
    EXPECT_FALSE(PlGetLanguageCode(two, sizeof two));

    // A change of WIN.INI shows after the reload that WM_WININICHANGE asks for.
    ASSERT_TRUE(WriteProfileStringA("intl", "sList", ";"));
    ASSERT_TRUE(WriteProfileStringA("intl", "sDecimal", ","));
    ASSERT_TRUE(WriteProfileStringA("intl", "sLanguage", "deu"));
    EXPECT_EQ(PlGetListSeparator(), ',');
    PlReloadSettings(0);
    EXPECT_EQ(PlGetListSeparator(), ';');
    EXPECT_EQ(PlGetDecimalSeparator(), ',');
    ASSERT_TRUE(PlGetLanguageCode(code, sizeof code));
    EXPECT_STREQ(code, "DE");

    PLINTLSETTINGS s;
    ASSERT_TRUE(PlGetIntlSettings(&s));
    s.clockFormat = 1;
    s.firstWeekday = 0;
    ASSERT_TRUE(PlSetIntlSettings(&s));
    PlReloadSettings(0);
    PLINTLSETTINGS again;
    ASSERT_TRUE(PlGetIntlSettings(&again));
    EXPECT_EQ(again.clockFormat, 1);
    EXPECT_EQ(again.firstWeekday, 0);
}
