// The user's chart defaults in the registry: first use, a chosen default
// style and subtype loaded and saved, subtype names, style paths split.
#include <cstring>
#include <set>
#include <string>

#include "chart/core/property_ids.h"
#include "chart/host/chart_defaults.h"
#include "chart/props/prop_dispatch.h"
#include "chart/tests/engine_fixture.h"
#include "platform/kernel/registry.h"

using charttest::EngineParts;

namespace {

class ChartDefaults : public EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        RegDeleteKeyA(HKEY_CURRENT_USER, CHT_STYLE_KEY);
        chart = new ChtInstance();
        chart->palette_registration = -1;
    }
    void TearDown() override {
        RegDeleteKeyA(HKEY_CURRENT_USER, CHT_STYLE_KEY);
        delete chart;
        EngineParts::TearDown();
    }
    void Set(const char *value, const char *text) {
        HKEY key{};
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, CHT_STYLE_KEY, &key), ERROR_SUCCESS);
        ASSERT_EQ(
            RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), DWORD(std::strlen(text) + 1)),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }
    std::string Get(const char *value) {
        char text[CHT_DEFAULTS_TEXT_BYTES] = "";
        chReadRegistryString(HKEY_CURRENT_USER, CHT_STYLE_KEY, value, text, sizeof text);
        return text;
    }
    static std::string Name(int32_t subtype) {
        char name[CHT_DEFAULTS_TEXT_BYTES] = "?";
        chSubtypeToName(subtype, name);
        return name;
    }
    ChtInstance *chart = nullptr;
};

} // namespace

// Only the style directory set: the built-in style and subtype are taken
// and written back; a trailing backslash is not doubled.
TEST_F(ChartDefaults, FirstUseTakesAndRecordsTheBuiltInStyle) {
    for (const char *directory : {"C:\\styles", "C:\\styles\\"}) {
        SCOPED_TRACE(directory);
        RegDeleteKeyA(HKEY_CURRENT_USER, CHT_STYLE_KEY);
        Set("Style Directory", directory);
        chart->style_settings.dialog_subtype = 7;
        chLoadChartDefaults(chart);
        EXPECT_STREQ(chart->style_settings.file_path, "C:\\styles\\basic.cl");
        EXPECT_EQ(chart->style_settings.dialog_subtype, 0);
        EXPECT_EQ(Get("Default Style"), "basic.cl");
        EXPECT_EQ(Get("Default Type"), "CHT_TYPE_BAR");
        EXPECT_EQ(Get("Style Directory"), directory);
    }
}

// No key, or a key without the style directory: the chart stays as it was
// and nothing is written.
TEST_F(ChartDefaults, WithoutAStyleDirectoryTheChartIsLeftAlone) {
    std::strcpy(chart->style_settings.file_path, "mine.kcs");
    chart->style_settings.dialog_subtype = 9;
    chLoadChartDefaults(chart);
    Set("Default Style", "line.kcs");
    chLoadChartDefaults(chart);
    EXPECT_STREQ(chart->style_settings.file_path, "mine.kcs");
    EXPECT_EQ(chart->style_settings.dialog_subtype, 9);
    EXPECT_EQ(Get("Default Type"), "");
    chWriteChartSetting("Default Type", "x"); // the key exists now: written
    EXPECT_EQ(Get("Default Type"), "x");
}

// A default saved from one chart is what the next one loads and what the
// reader reports.
TEST_F(ChartDefaults, SavedDefaultsAreLoadedAndRead) {
    Set("Style Directory", "D:\\charts");
    std::strcpy(chart->style_settings.file_path, "E:\\elsewhere\\line.kcs");
    chart->style_settings.dialog_subtype = 13;
    chSaveChartDefaults(chart);
    EXPECT_EQ(Get("Default Style"), "line.kcs");
    EXPECT_EQ(Get("Default Type"), Name(13));
    EXPECT_EQ(Get("Style Directory"), "D:\\charts"); // not written by a save

    ChtInstance next{};
    chLoadChartDefaults(&next);
    EXPECT_STREQ(next.style_settings.file_path, "D:\\charts\\line.kcs");
    EXPECT_EQ(next.style_settings.dialog_subtype, 13);

    int32_t subtype = -1;
    char directory[CHT_DEFAULTS_TEXT_BYTES] = "x", style[CHT_DEFAULTS_TEXT_BYTES] = "x";
    EXPECT_EQ(chReadChartDefaults(&subtype, directory, sizeof directory, style, sizeof style), 0);
    EXPECT_EQ(subtype, 13);
    EXPECT_STREQ(directory, "D:\\charts");
    EXPECT_STREQ(style, "line.kcs");
}

// A failed read is reported but the other values are still read; without
// the key every output is cleared.
TEST_F(ChartDefaults, TheReaderReportsAMissingValue) {
    int32_t subtype = 5;
    char directory[CHT_DEFAULTS_TEXT_BYTES] = "x", style[CHT_DEFAULTS_TEXT_BYTES] = "x";
    EXPECT_NE(chReadChartDefaults(&subtype, directory, sizeof directory, style, sizeof style), 0);
    EXPECT_EQ(subtype, 0);
    EXPECT_STREQ(directory, "");
    EXPECT_STREQ(style, "");
    Set("Default Style", "area.kcs");
    Set("Default Type", Name(2).c_str());
    EXPECT_NE(chReadChartDefaults(&subtype, directory, sizeof directory, style, sizeof style), 0);
    EXPECT_EQ(subtype, 2);
    EXPECT_STREQ(style, "area.kcs");
    EXPECT_EQ(chReadChartDefaults(&subtype, nullptr, 0, style, sizeof style), 0);
}

// A value longer than its buffer is unreadable, never copied past it: a
// style directory leaves the chart alone, a default style falls back to
// the built-in one.
TEST_F(ChartDefaults, OverLongValuesAreUnreadable) {
    std::strcpy(chart->style_settings.file_path, "mine.kcs");
    Set("Style Directory", std::string(600, 'd').c_str());
    Set("Default Style", "line.kcs");
    chLoadChartDefaults(chart);
    EXPECT_STREQ(chart->style_settings.file_path, "mine.kcs");
    Set("Style Directory", "C:\\styles");
    Set("Default Style", std::string(600, 's').c_str());
    Set("Default Type", Name(3).c_str());
    chLoadChartDefaults(chart);
    EXPECT_STREQ(chart->style_settings.file_path, "C:\\styles\\basic.cl");
    EXPECT_EQ(chart->style_settings.dialog_subtype, 0);
    EXPECT_EQ(Get("Default Style"), "basic.cl");
    EXPECT_EQ(Get("Default Type"), "CHT_TYPE_BAR");
}

// Every subtype with a name of its own comes back from it; the others take
// subtype 0's; names compare with case.
TEST_F(ChartDefaults, SubtypeNamesRoundTrip) {
    const std::set<int32_t> unnamed = {24, 29, 30, 31, 32, 33, 34, 37};
    std::set<std::string> names;
    for (int32_t subtype = 0; subtype <= 44; ++subtype) {
        SCOPED_TRACE(subtype);
        const std::string name = Name(subtype);
        ASSERT_FALSE(name.empty());
        if (unnamed.count(subtype)) {
            EXPECT_EQ(name, Name(0));
            continue;
        }
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_EQ(chSubtypeFromName(name.c_str()), subtype);
    }
    EXPECT_EQ(Name(0), "CHT_TYPE_BAR");
    EXPECT_EQ(Name(45), Name(0));
    EXPECT_EQ(Name(-1), Name(0));
    EXPECT_EQ(chSubtypeFromName("cht_type_style_5"), 0);
    for (const char *spare : {"CHT_TYPE_STYLE_24", "CHT_TYPE_STYLE_33"}) // strings of no subtype
        EXPECT_EQ(chSubtypeFromName(spare), 0) << spare;
    EXPECT_EQ(chSubtypeFromName("no such type"), 0);
    EXPECT_EQ(chSubtypeFromName(""), 0);
}

TEST_F(ChartDefaults, StylePathsSplitAtTheLastBackslash) {
    struct Case {
        const char *path, *file, *directory;
    };
    const Case cases[] = {
        {"basic.cl", "basic.cl", ""},
        {"C:\\styles\\line.kcs", "line.kcs", "C:\\styles"},
        {"C:\\a\\b\\", "", "C:\\a\\b"},
        {"\\top.kcs", "top.kcs", ""},
        {"/tmp/s\\t/u.kcs", "u.kcs", "/tmp/s\\t"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        char file[CHT_DEFAULTS_TEXT_BYTES] = "old", directory[CHT_DEFAULTS_TEXT_BYTES] = "old";
        EXPECT_EQ(chSplitStylePath(c.path, file, directory), 1);
        EXPECT_STREQ(file, c.file);
        EXPECT_STREQ(directory, c.directory);
    }
    char file[CHT_DEFAULTS_TEXT_BYTES] = "old", directory[CHT_DEFAULTS_TEXT_BYTES] = "old";
    EXPECT_EQ(chSplitStylePath("", file, directory), 0);
    EXPECT_EQ(chSplitStylePath(nullptr, file, directory), 0);
    EXPECT_EQ(chSplitStylePath("a\\b", nullptr, directory), 0);
    EXPECT_STREQ(file, "old");
    EXPECT_STREQ(directory, "old");

    char text[4] = "";
    chAppendBackslash(text, sizeof text);
    EXPECT_STREQ(text, "\\");
    chAppendBackslash(text, sizeof text);
    EXPECT_STREQ(text, "\\");
    std::strcpy(text, "ab/");
    chAppendBackslash(text, sizeof text);
    EXPECT_STREQ(text, "ab/");
    std::strcpy(text, "abc");
    chAppendBackslash(text, sizeof text); // no room: left as it is
    EXPECT_STREQ(text, "abc");
}
