// Extension libraries on the running book: three extension keys give the
// commands 1301-1303 in the File menu's Extensions submenu and help entries
// 9101-9103 (each put first, so the last comes first); a "Path" that is not
// text is skipped; an extension whose closing entry says no makes the save
// check answer 2; no Extension key takes the Extensions item away.
#include <gtest/gtest.h>

#include <string>

#include "alm32b/events.h"
#include "alm32b/extend.h"
#include "alm32b/globals.h"
#include "book/tests/address_util.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/menu.h"

using namespace booktest;

namespace extendtest {

constexpr char kKey[] = "Software\\Zorva\\Almerind\\Extension";
constexpr UINT kExtensionsItem = 1300;

void SetText(HKEY key, const char *name, const std::string &text) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()), DWORD(text.size() + 1));
}

// An extension subkey: its library path as text (or as a number).
void AddKey(const char *name, bool textPath, const char *help) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kKey) + "\\" + name).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string path = testkit::BuildBinDir() + "/bookext.so";
    if (textPath) {
        SetText(key, "Path", path);
    } else {
        const DWORD number = 7;
        RegSetValueExA(key, "Path", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), sizeof number);
    }
    SetText(key, "Menu", name);
    SetText(key, "Description", std::string("Runs ") + name);
    SetText(key, "HelpPath", "ext.hlp");
    SetText(key, "HelpMenu", help);
    RegCloseKey(key);
}

// The test extension, as the book loaded it (its reference given back).
HMODULE Extension() {
    const std::string path = testkit::BuildBinDir() + "/bookext.so";
    HMODULE m = LoadLibraryA(path.c_str());
    if (m)
        FreeLibrary(m);
    return m;
}

HMENU FileMenu(HWND window) { return GetSubMenu(GetMenu(window), 0); }
// The menu bar's popup holding Help Topics.
HMENU HelpMenu(HWND window) {
    HMENU bar = GetMenu(window);
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
        if (HMENU m = GetSubMenu(bar, i); m && GetMenuState(m, 9001, MF_BYCOMMAND) != UINT(-1))
            return m;
    return HMENU();
}

class Extend : public AddressBookTest {
  protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("almapi32.so"));
    }
    void TearDown() override {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            char name[256];
            while (RegEnumKeyA(key, 0, name, sizeof name) == ERROR_SUCCESS &&
                   RegDeleteKeyA(key, name) == ERROR_SUCCESS) {
            }
            RegCloseKey(key);
        }
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey);
        AddressBookTest::TearDown();
    }
};

TEST_F(Extend, ThreeKeysGiveThreeCommandsAndHelpEntriesTheLastFirst) {
    AddKey("Alpha", true, "Alpha Help");
    AddKey("Beta", true, "Beta Help");
    AddKey("Gamma", true, "Gamma Help");
    Run([](HWND window) {
        EXPECT_EQ(GetMenuState(FileMenu(window), kExtensionsItem, MF_BYCOMMAND) & MF_POPUP, UINT(MF_POPUP));
        HMENU help = HelpMenu(window);
        EXPECT_EQ(GetMenuItemID(help, 1), 9103u);
        EXPECT_EQ(GetMenuItemID(help, 2), 9102u);
        EXPECT_EQ(GetMenuItemID(help, 3), 9101u);
        for (UINT command : {1301u, 1302u, 1303u})
            EXPECT_NE(GetMenuState(FileMenu(window), command, MF_BYCOMMAND), UINT(-1)) << command;
        // The command reaches the extension while a book is open.
        HMODULE ext = Extension();
        auto commands = reinterpret_cast<int32_t (*)()>(GetProcAddress(ext, "BookExtCommands"));
        ASSERT_TRUE(commands);
        const int32_t before = commands();
        SendMessageA(window, WM_COMMAND, 1302, 0);
        EXPECT_EQ(commands(), before + 1);
    });
}

TEST_F(Extend, APathThatIsNoTextIsSkipped) {
    AddKey("Alpha", true, "Alpha Help");
    AddKey("Beta", false, "Beta Help");
    Run([](HWND window) {
        EXPECT_NE(GetMenuState(FileMenu(window), 1301u, MF_BYCOMMAND), UINT(-1));
        EXPECT_EQ(GetMenuState(FileMenu(window), 1302u, MF_BYCOMMAND), UINT(-1));
    });
}

TEST_F(Extend, AClosingEntryThatSaysNoStopsTheSaveCheck) {
    AddKey("Alpha", true, "Alpha Help");
    Run([](HWND window) {
        HMODULE ext = Extension();
        auto answer = reinterpret_cast<void (*)(int32_t)>(GetProcAddress(ext, "BookExtSetClosingAnswer"));
        ASSERT_TRUE(answer);
        answer(0);
        EXPECT_EQ(PumpRaiseObjectEvent(window, BE_CHECKSAVE, 0, 0, nullptr, nullptr), PUMP_HANDLED);
        answer(1);
    });
}

TEST_F(Extend, NoKeyTakesTheExtensionsItemAway) {
    Run([](HWND window) { EXPECT_EQ(GetMenuState(FileMenu(window), kExtensionsItem, MF_BYCOMMAND), UINT(-1)); });
}

} // namespace extendtest
