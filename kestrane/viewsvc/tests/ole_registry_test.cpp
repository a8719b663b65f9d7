// The OLE class registry lookups over the test's own class registry, and
// the sound events of the new and the old shell style.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/ole_registry.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"
#include "platform/ole/ole_api.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

void Set(const std::string &key, const char *value) {
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value, 0), ERROR_SUCCESS) << key;
}

// An insertable class with a server under key/progid, named name.
void RegisterClass(const char *progid, const char *id, const char *name) {
    const std::string cls = std::string("CLSID\\") + id;
    Set(cls, name);
    Set(cls + "\\InProcServer", "OLESMPL.DLL");
    Set(progid, name);
    Set(std::string(progid) + "\\Insertable", "");
    Set(std::string(progid) + "\\CLSID", id);
    Set(cls + "\\ProgID", progid);
}

std::vector<std::string> Entries(HWND list) {
    std::vector<std::string> out;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[400] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

TEST(OleRegistry, ExtensionOrEndAndFieldStart) {
    struct Case {
        const char *path;
        const char *expected; // the text from the answer on
    };
    const Case cases[] = {{"C:\\DIR.X\\FILE", ""},   {"A.TXT", ".TXT"}, {"NAME.", ""}, {"X", ""}, {"", ""},
                          {"C:\\A.B\\C.DOC", ".DOC"}};
    for (const Case &c : cases) {
        const char *answer = ExtensionOrEnd(c.path);
        ASSERT_NE(answer, nullptr) << c.path;
        EXPECT_STREQ(answer, c.expected) << c.path;
        if (!*c.expected)
            EXPECT_EQ(answer, c.path + std::strlen(c.path)) << c.path;
    }
    EXPECT_EQ(ExtensionOrEnd(nullptr), nullptr);
    const char *text = "Name\t{ID}";
    EXPECT_EQ(FieldStart(text, 1, '\t'), text);
    EXPECT_STREQ(FieldStart(text, 2, '\t'), "{ID}");
    EXPECT_EQ(FieldStart(text, 3, '\t'), text + std::strlen(text));
}

TEST(OleRegistry, InsertableClassesListedOnceWithoutExcludedOnes) {
    RegisterClass("Test.Sample.1", "{4B5352F0-0002-4000-8000-000000000001}", "Sample Thing");
    RegisterClass("Test.Hidden.1", "{4B5352F0-0002-4000-8000-000000000002}", "Hidden Thing");
    Set("Test.Hidden.1\\NotInsertable", "1");
    RegisterClass("Test.Own.1", "{4B5352F0-0002-4000-8000-000000000003}", "Own Thing");
    // A second ProgID of the sample's class: listed once.
    Set("Test.Sample.2", "Sample Thing");
    Set("Test.Sample.2\\Insertable", "");
    Set("Test.Sample.2\\CLSID", "{4B5352F0-0002-4000-8000-000000000001}");
    CLSID own{};
    ASSERT_EQ(CLSIDFromString(OLESTR("{4B5352F0-0002-4000-8000-000000000003}"), &own), S_OK);

    HWND list = CreateWindowExA(0, "LISTBOX", "", LBS_HASSTRINGS | LBS_USETABSTOPS, 0, 0, 200, 100, HWND{}, HMENU{},
                                HINSTANCE{}, nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(FillInsertableClassList(list, 1, &own), 1);
    const std::vector<std::string> entries = Entries(list);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], "Sample Thing\t{4B5352F0-0002-4000-8000-000000000001}");
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    char progid[300] = "unchanged";
    ASSERT_EQ(ProgIdOfSelectedClass(list, progid), 1);
    EXPECT_STREQ(progid, "Test.Sample.1");

    // No selection, or an entry without a TAB: nothing written.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    std::strcpy(progid, "unchanged");
    EXPECT_EQ(ProgIdOfSelectedClass(list, progid), 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("No tab here"));
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(ProgIdOfSelectedClass(list, progid), 0);
    EXPECT_STREQ(progid, "unchanged");
    DestroyWindow(list);
}

TEST(OleRegistry, FileTypeFilterOfTheRegisteredExtensions) {
    RegisterClass("Test.Sample.1", "{4B5352F0-0002-4000-8000-000000000001}", "Sample Thing");
    Set(".tsm", "Test.Sample.1");
    char buffer[256];
    EXPECT_EQ(BuildOleFileTypeFilter(nullptr, ".TSM", buffer, sizeof buffer), 0) << "the root is closed";
    OpenClassesRoot();
    ASSERT_TRUE(ClassesRootOpen());
    EXPECT_EQ(BuildOleFileTypeFilter("test.sample.1", ".TSM", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "Sample Thing (*.tsm)");
    EXPECT_STREQ(buffer + std::strlen(buffer) + 1, "*.tsm");
    char name[300];
    ClassDisplayName(name, "Test.Sample.1");
    EXPECT_STREQ(name, "Sample Thing");
    char entry[400];
    EXPECT_EQ(ClassListEntryForProgId(entry, "Test.Sample.1"), S_OK);
    EXPECT_STREQ(entry, "Sample Thing\t{4B5352F0-0002-4000-8000-000000000001}");
    CloseClassesRoot();
    EXPECT_FALSE(ClassesRootOpen());
    ClassDisplayName(name, "Test.Sample.1");
    EXPECT_STREQ(name, "Test.Sample.1");
}

TEST(OleRegistry, SoundEventsKeepAChangedIniEntry) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    char name[64] = "";
    ASSERT_GT(LoadResString(9300, name, sizeof name), 0);
    RegisterSoundEvents(false);
    char value[512] = "";
    GetProfileStringA("Sounds", name, "", value, sizeof value);
    EXPECT_STREQ(value, ",Kestrane: Start");
    WriteProfileStringA("Sounds", name, "chime.wav,Mine");
    RegisterSoundEvents(false);
    GetProfileStringA("Sounds", name, "", value, sizeof value);
    EXPECT_STREQ(value, "chime.wav,Mine");

    RegisterSoundEvents(true);
    char label[64] = "";
    LONG size = sizeof label;
    ASSERT_EQ(RegQueryValueA(HKEY_CURRENT_USER, (std::string("AppEvents\\EventLabels\\") + name).c_str(), label, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(label, "Kestrane: Start");
    EXPECT_EQ(PlaySoundEvent(9300), 0);
}

} // namespace
