#include "platform/kernel/registry.h"

#include "platform/kernel/atomicfile.h"
#include "platform/kernel/registry_store.h"
#include "platform/kernel/tests/file_test_util.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using filetest::InChild;
using filetest::Slurp;

namespace {

std::string UserFile() { return testkit::SettingsDir() + "/HKEY_CURRENT_USER.REG"; }

// The value's type and bytes, or the error.
LONG Query(HKEY root, const char *sub, const char *name, DWORD *type, std::vector<BYTE> *data) {
    HKEY k;
    LONG err = RegOpenKeyExA(root, sub, 0, KEY_READ, &k);
    if (err)
        return err;
    DWORD size = 0;
    err = RegQueryValueExA(k, name, nullptr, type, nullptr, &size);
    if (!err) {
        data->assign(size, 0);
        err = RegQueryValueExA(k, name, nullptr, type, data->data(), &size);
    }
    RegCloseKey(k);
    return err;
}

std::vector<BYTE> Bytes(const std::string &s) { return std::vector<BYTE>(s.begin(), s.end()); }

// A text value with every byte the file format must escape, and its zero.
constexpr char kText[] = "C:\\ZORVA \"x\" [y] %=\xE9\0";

} // namespace

TEST(Registry, FreshSettingsHoldTheTwoDigitYearWindow) {
    HKEY k;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Zorva\\Y2K", 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueExA(k, "Range", nullptr, &type, reinterpret_cast<BYTE *>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 80u);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    EXPECT_NE(Slurp(UserFile()).find("\"Range\"=dword:00000050"), std::string::npos);
}

TEST(Registry, KeyHandlesNeverLookLikeRoots) {
    // Reusing one handle slot walks its id through every generation.
    for (int i = 0; i < 600; ++i) {
        HKEY k;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Zorva", 0, KEY_READ, &k), ERROR_SUCCESS);
        ASSERT_FALSE(k.Value() >= 0x80000000u && k.Value() < 0x80000010u) << std::hex << k.Value();
        HKEY y2k;
        ASSERT_EQ(RegOpenKeyExA(k, "Y2K", 0, KEY_READ, &y2k), ERROR_SUCCESS);
        RegCloseKey(y2k);
        ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    }
}

TEST(Registry, ValuesRoundTripThroughTheFile) {
    struct Case {
        const char *name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {"Text", REG_SZ, Bytes(std::string(kText, sizeof kText - 1))},
        {"", REG_SZ, Bytes(std::string("default\0", 8))},
        {"Count", REG_DWORD, {1, 2, 3, 4}},
        {"Raw", REG_BINARY, {0, 10, 13, 255}},
        {"Empty", REG_BINARY, {}},
        {"Unterminated", REG_SZ, Bytes("abc")},
        {"Multi", REG_MULTI_SZ, Bytes(std::string("a\0b\0\0", 5))},
        {"Short dword", REG_DWORD, {1, 2}},
        {"name\nwith=odd]bytes", 12345, {7}},
    };
    HKEY k;
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Zorva\\Kestrane\\Test", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, &disp),
              ERROR_SUCCESS);
    EXPECT_EQ(disp, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    for (const Case &c : cases)
        ASSERT_EQ(RegSetValueExA(k, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())), ERROR_SUCCESS)
            << c.name;
    RegCloseKey(k);

    // Another process reads them from the file.
    for (const Case &c : cases) {
        EXPECT_EQ(InChild([&] {
                      DWORD type = 0;
                      std::vector<BYTE> data;
                      LONG err = Query(HKEY_CURRENT_USER, "SOFTWARE\\zorva\\kestrane\\test", c.name, &type, &data);
                      return err ? 1 : (type != c.type ? 2 : (data != c.data ? 3 : 0));
                  }),
                  0)
            << c.name;
    }
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Zorva\\Kestrane\\Test", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, &disp),
              ERROR_SUCCESS);
    EXPECT_EQ(disp, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

    // A too-small buffer asks for more; a null buffer asks the size.
    DWORD type = 0;
    BYTE small[2];
    DWORD size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(k, "TEXT", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof kText - 1);
    size = 0;
    EXPECT_EQ(RegQueryValueExA(k, "count", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(RegQueryValueExA(k, "missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // Setting again replaces type and bytes.
    DWORD v = 9;
    ASSERT_EQ(RegSetValueExA(k, "TEXT", 0, REG_DWORD, reinterpret_cast<BYTE *>(&v), 4), ERROR_SUCCESS);
    std::vector<BYTE> data;
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "Software\\Zorva\\Kestrane\\Test", "text", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(data, (std::vector<BYTE>{9, 0, 0, 0}));
    RegCloseKey(k);
}

TEST(Registry, KeysEnumerateDeleteAndHandles) {
    HKEY k;
    for (const char *sub : {"Classes\\zeta", "Classes\\Alpha", "Classes\\beta\\sub"}) {
        ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, sub, &k), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLASSES", 0, KEY_READ, &k), ERROR_SUCCESS);
    std::vector<std::string> names;
    char name[8];
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof name;
        LONG err = RegEnumKeyExA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (err == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(err, ERROR_SUCCESS);
        names.emplace_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "zeta"}));
    char tiny[3];
    EXPECT_EQ(RegEnumKeyA(k, 0, tiny, sizeof tiny), ERROR_MORE_DATA);

    // Default values through the old calls.
    EXPECT_EQ(RegSetValueA(k, "Alpha\\CLSID", REG_SZ, "{1234}", 0), ERROR_SUCCESS);
    char text[16];
    LONG size = sizeof text;
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "classes\\alpha\\clsid", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "{1234}");
    EXPECT_EQ(size, 7);
    size = sizeof text;
    EXPECT_EQ(RegQueryValueA(k, "zeta", text, &size), ERROR_SUCCESS); // no default value: ""
    EXPECT_EQ(size, 1);
    EXPECT_EQ(RegQueryValueA(k, "nothing", text, &size), ERROR_FILE_NOT_FOUND);

    // Deleting: only keys without subkeys; a handle on a deleted key.
    HKEY sub;
    ASSERT_EQ(RegOpenKeyExA(k, "beta\\sub", 0, KEY_READ, &sub), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(k, "beta"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(k, "beta\\SUB"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(k, "beta"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(k, "beta"), ERROR_FILE_NOT_FOUND);
    DWORD v = 1;
    EXPECT_EQ(RegSetValueExA(sub, "x", 0, REG_DWORD, reinterpret_cast<BYTE *>(&v), 4), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(sub), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(sub, "x", 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(HKEY(), "x", 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "no\\such\\key", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(filetest::Exists(testkit::SettingsDir() + "/HKEY_CLASSES_ROOT.REG"));
}

TEST(Registry, CrashBeforeTheRenameLeavesTheOldFile) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Zorva\\Y2K", &k), ERROR_SUCCESS);
    const std::string before = Slurp(UserFile());
    EXPECT_EQ(InChild([&] {
                  KstSetAtomicWriteHook([](const char *, const char *) { _exit(3); });
                  DWORD v = 50;
                  RegSetValueExA(k, "Range", 0, REG_DWORD, reinterpret_cast<BYTE *>(&v), 4);
                  return 0;
              }),
              3);
    EXPECT_EQ(Slurp(UserFile()), before);
    DWORD type, v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(k, "Range", nullptr, &type, reinterpret_cast<BYTE *>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 80u);
    RegCloseKey(k);
}

TEST(Registry, AFileCutShortKeepsOnlyWholeLines) {
    using namespace kst::registry;
    Key root;
    Key *k = root.Child("Software", true)->Child("Zorva", true);
    k->values.push_back(Value{"Name", REG_SZ, Bytes(std::string("Kestrane\0", 9))});
    k->values.push_back(Value{"Bin", REG_BINARY, {1, 2, 3, 4, 5}});
    k->Child("Y2K", true)->values.push_back(Value{"Range", REG_DWORD, {80, 0, 0, 0}});
    const std::string file = SerializeHive(root);
    EXPECT_EQ(SerializeHive(*ParseHive(file)), file);
    for (size_t n = 0; n <= file.size(); ++n) {
        std::unique_ptr<Key> got = ParseHive(std::string_view(file).substr(0, n));
        // Whatever was read is whole: present values equal the originals.
        Key *z = got->Child("SOFTWARE", false) ? got->Child("SOFTWARE", false)->Child("zorva", false) : nullptr;
        if (!z)
            continue;
        for (const Value &v : z->values) {
            const Value *orig = k->FindValue(v.name);
            ASSERT_TRUE(orig) << n;
            EXPECT_EQ(v.data, orig->data) << n;
        }
        if (Key *y = z->Child("y2k", false); y && !y->values.empty()) {
            EXPECT_EQ(y->values[0].data, (std::vector<BYTE>{80, 0, 0, 0})) << n;
        }
    }
    // And through the calls: a cut file reads as far as it is whole.
    ASSERT_TRUE(testkit::WriteFile(UserFile(), file.substr(0, file.find("\"Bin\"") + 12)));
    DWORD type;
    std::vector<BYTE> data;
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "Software\\Zorva", "Name", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "Software\\Zorva", "Bin", &type, &data), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "Software\\Zorva\\Y2K", "Range", &type, &data), ERROR_FILE_NOT_FOUND);
}

TEST(Registry, ValuesEnumerateInOrderAndDelete) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Zorva\\List", &k), ERROR_SUCCESS);
    DWORD n = 7;
    ASSERT_EQ(RegSetValueExA(k, "Zeta", 0, REG_SZ, reinterpret_cast<const BYTE *>("z"), 2), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "alpha", 0, REG_DWORD, reinterpret_cast<BYTE *>(&n), 4), ERROR_SUCCESS);
    std::vector<std::string> names;
    std::vector<DWORD> types;
    char name[8];
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof name, type = 0;
        LONG err = RegEnumValueA(k, i, name, &cch, nullptr, &type, nullptr, nullptr);
        if (err == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(err, ERROR_SUCCESS);
        EXPECT_EQ(cch, strlen(name));
        names.emplace_back(name);
        types.push_back(type);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "alpha"})); // the order they were set
    EXPECT_EQ(types, (std::vector<DWORD>{REG_SZ, REG_DWORD}));
    char tiny[3];
    DWORD cch = sizeof tiny;
    EXPECT_EQ(RegEnumValueA(k, 1, tiny, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    EXPECT_EQ(RegDeleteValueA(k, "ZETA"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(k, "zeta"), ERROR_FILE_NOT_FOUND);
    cch = sizeof name;
    ASSERT_EQ(RegEnumValueA(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "alpha");
    RegCloseKey(k);
}
