#include <fstream>
#include <sstream>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/tests/shell_fixture.h"

namespace {

std::string ReadFileText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string IniPath() { return testkit::SettingsDir() + "/KESTRANE.INI"; }

class SettingsTest : public ShellTest {};

} // namespace

TEST_F(SettingsTest, IntegersAndTextsByKeyIdsLandInKestraneIni) {
    EXPECT_EQ(ReadIniInt(IDK_ENTER_NEXT_FIELD, 0), 0); // absent: the default
    EXPECT_NE(WriteIniInt(IDK_ENTER_NEXT_FIELD, 1), 0);
    EXPECT_NE(WriteIniString(IDK_DEFAULT_TYPEFACE, "Arial"), 0);
    EXPECT_NE(WriteIniIntInSection(IDS_SECTION_DATA_ACCESS, IDK_HOST_VALUE, -7), 0);

    EXPECT_EQ(ReadIniInt(IDK_ENTER_NEXT_FIELD, 0), 1);
    EXPECT_EQ(ReadSettingInt(IDK_ENTER_NEXT_FIELD, 0), 1);
    EXPECT_EQ(ReadIniIntInSection(IDS_SECTION_DATA_ACCESS, IDK_HOST_VALUE, 0), -7);
    char text[4];
    EXPECT_EQ(ReadIniString(IDK_DEFAULT_TYPEFACE, "", text, sizeof text), 3); // cut to size - 1
    EXPECT_STREQ(text, "Ari");

    std::string ini = ReadFileText(IniPath());
    EXPECT_NE(ini.find("[Preferences]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("EnterMovesToNextField=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("DefaultTypeface=Arial"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Data Access]"), std::string::npos) << ini;

    // A null text removes the key; the string object then stays as it was.
    EXPECT_NE(WriteIniString(IDK_DEFAULT_TYPEFACE, nullptr), 0);
    AString face("kept");
    EXPECT_EQ(ReadSettingIntoString(&face, IDK_DEFAULT_TYPEFACE, ""), 0);
    EXPECT_TRUE(face == "kept");
    EXPECT_EQ(ReadSettingIntoString(&face, IDK_DEFAULT_TYPEFACE, "Helv"), 4);
    EXPECT_TRUE(face == "Helv");
}

TEST_F(SettingsTest, BadValuesReadAsTheDefault) {
    struct Case {
        const char *stored;
        int32_t expected;
    } cases[] = {
        {"42", 42},   {" -3 ", -3}, {"abc", 99}, {"12x", 99}, {"", 99}, {"99999999999", 99}, {"-2147483648", INT32_MIN},
        {"0x10", 99}, {"1.5", 99},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(
            testkit::WriteFile(IniPath(), std::string("[Preferences]\nEnterMovesToNextField=") + c.stored + "\n"));
        EXPECT_EQ(ReadIniInt(IDK_ENTER_NEXT_FIELD, 99), c.expected) << c.stored;
    }
}

TEST_F(SettingsTest, KeysWithoutTextAreNeverReadOrWritten) {
    const int32_t kNoText = 4711;
    EXPECT_EQ(ReadIniInt(kNoText, 5), 5);
    EXPECT_EQ(WriteIniInt(kNoText, 1), 0);
    EXPECT_EQ(WriteIniIntInSection(kNoText, IDK_HOST_VALUE, 1), 0);
    char buffer[8] = "x";
    EXPECT_EQ(ReadIniString(kNoText, "dflt", buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "dflt");

    // Without the language module nothing is written either.
    FreeLanguageModule();
    EXPECT_EQ(WriteIniInt(IDK_ENTER_NEXT_FIELD, 1), 0);
    EXPECT_EQ(ReadIniInt(IDK_ENTER_NEXT_FIELD, 3), 3);
}

TEST_F(SettingsTest, AnotherIniFileAndSectionEnumeration) {
    std::string other = testkit::TempDir() + "/OTHER.INI";
    SetSettingsFileName(other.c_str());
    EXPECT_NE(WriteIniIntInSection(IDS_SECTION_PRINTER, IDK_PRINT_PROGRESS_LEFT, 10), 0);
    EXPECT_NE(WriteIniIntInSection(IDS_SECTION_PRINTER, IDK_PRINT_PROGRESS_TOP, 20), 0);
    EXPECT_NE(ReadFileText(other).find("PrintProgressTop=20"), std::string::npos);
    EXPECT_EQ(ReadFileText(IniPath()), "");

    char name[32];
    int32_t value = 0;
    EXPECT_EQ(EnumSettingValues(IDS_SECTION_PRINTER, 1, name, sizeof name, &value), 1);
    EXPECT_STREQ(name, "PrintProgressTop");
    EXPECT_EQ(value, 20);
    EXPECT_LT(EnumSettingValues(IDS_SECTION_PRINTER, 2, name, sizeof name, &value), 0);

    // A section far longer than 32 KB: every key is found, the last too.
    std::string text = ReadFileText(other);
    for (int i = 0; i < 4000; ++i)
        text += "LongSectionKey" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    testkit::WriteFile(other, text);
    int found = 0;
    for (int i = 0; EnumSettingValues(IDS_SECTION_PRINTER, i, name, sizeof name, &value) == i; ++i)
        ++found;
    EXPECT_EQ(found, 4002);
    EXPECT_STREQ(name, "LongSectionKey3999");
    EXPECT_EQ(value, 3999);
    EXPECT_EQ(EnumSettingValues(IDS_SECTION_PRINTER, 3001, name, sizeof name, &value), 3001);
    EXPECT_STREQ(name, "LongSectionKey2999");
    SetSettingsFileName(nullptr);
}

TEST_F(SettingsTest, RecentFilesAndStoredLabels) {
    for (const char *f : {"A.KST", "B.KST", "a.kst"})
        AddRecentFileEntry(f);
    char buffer[64];
    ReadRecentFileEntry(0, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "a.kst");
    ReadRecentFileEntry(1, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "B.KST");
    EXPECT_EQ(ReadRecentFileEntry(2, buffer, sizeof buffer), 0);
    for (int i = 0; i < 12; ++i)
        AddRecentFileEntry(("F" + std::to_string(i)).c_str());
    ReadRecentFileEntry(9, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "F2");

    StoredLabel label{};
    label.width = -1;
    EXPECT_EQ(ReadStoredLabel(3, &label), 0);
    EXPECT_EQ(label.width, -1);
    ASSERT_TRUE(testkit::WriteFile(IniPath(), "[Label 3]\nName=Avery\nContinuous=0\nWidth=700\nUnit=2\n"));
    EXPECT_EQ(ReadStoredLabel(3, &label), 1);
    EXPECT_EQ(label.width, 700);
    EXPECT_EQ(label.height, kLabelAbsent);
    EXPECT_EQ(ReadStoredLabelName(3, buffer, sizeof buffer), 5);
}

TEST_F(SettingsTest, WorkFolderFallsBackToTheProgramFolder) {
    char dir[261];
    GetWorkDirectory(dir, sizeof dir);
    ASSERT_GT(std::strlen(dir), 1u);
    EXPECT_EQ(dir[std::strlen(dir) - 1], '\\');
    std::string programFolder = dir;

    SetWorkDirectory("C:\\WORK");
    GetWorkDirectory(dir, sizeof dir);
    EXPECT_STREQ(dir, "C:\\WORK\\");
    SetWorkDirectory(nullptr); // stores nothing
    GetWorkDirectory(dir, sizeof dir);
    EXPECT_STREQ(dir, "C:\\WORK\\");
    SetWorkDirectory("");
    GetWorkDirectory(dir, sizeof dir);
    EXPECT_EQ(std::string(dir), programFolder);

    char face[32];
    EXPECT_EQ(ReadNamedSettingOrDefault(face, sizeof face), 0);
    EXPECT_STREQ(face, "MS Sans Serif");
    EXPECT_TRUE(UsesAnsiCharSet());
    ASSERT_TRUE(testkit::WriteFile(IniPath(), "[Preferences]\nCharacterSet=oem\n"));
    EXPECT_FALSE(UsesAnsiCharSet());
}

TEST_F(SettingsTest, LanguageDefaultsRegistryValuesAndModulePaths) {
    char buffer[32] = "junk";
    // No setting and no international-services module: nothing.
    EXPECT_EQ(ReadLanguageDefault1(buffer, sizeof buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    ASSERT_TRUE(testkit::WriteFile(IniPath(), "[Preferences]\nShortDatePattern=  dd.MM.yy \nLongDatePattern=   \n"));
    EXPECT_EQ(ReadLanguageDefault1(buffer, sizeof buffer, 1), 8);
    EXPECT_STREQ(buffer, "dd.MM.yy");
    EXPECT_EQ(ReadLanguageDefault2(buffer, sizeof buffer, 1), 0); // blank: none

    SetLanguageCodes("EN", "ENG", "EN");
    ASSERT_NE(WriteRegistryString(IDS_SECTION_LANGUAGE, "LangENG", "English (UK)"), 0);
    EXPECT_EQ(ReadRegistryStringPrefixed(IDS_SECTION_LANGUAGE, LanguageCode(), "", buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "English (UK)");
    EXPECT_EQ(ReadRegistryString(IDS_SECTION_LANGUAGE, "Missing", "dflt", buffer, sizeof buffer), 4);
    EXPECT_EQ(ReadRegistryString(4711, "LangENG", "", buffer, sizeof buffer), 0); // section without a text

    ASSERT_TRUE(testkit::WriteFile(IniPath(), "[Directories]\n12=C:\\SCRIPTS\n"));
    EXPECT_GT(GetRgstioPath(12, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "C:\\SCRIPTS");
}
