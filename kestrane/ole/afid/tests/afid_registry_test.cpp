// The class registry (INI, cache file) and the library loader.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_library.h"
#include "kestrane/ole/afid/tests/afid_fixture.h"

namespace afidtest {
namespace {

std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

void PutU32(std::vector<uint8_t> *b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b->push_back(uint8_t(v >> (8 * i)));
}

void PutString(std::vector<uint8_t> *b, const std::string &s) {
    b->push_back(uint8_t(s.size()));
    b->push_back(uint8_t(s.size() >> 8));
    b->insert(b->end(), s.begin(), s.end());
}

// A cache naming one class "Ghost", with the given stamp and end byte.
std::vector<uint8_t> GhostCache(uint32_t stamp, uint8_t end = AFID_CACHE_END) {
    std::vector<uint8_t> b;
    PutU32(&b, AFID_CACHE_FORMAT);
    PutU32(&b, stamp);
    b.push_back(AFID_CACHE_CLASS);
    for (const char *s : {"Ghost", "AFIDTEST.DLL", "Ghost Data", "Ghost Context", ""})
        PutString(&b, s);
    PutU32(&b, 8);
    b.push_back(end);
    return b;
}

uint32_t StoredStamp(const std::vector<uint8_t> &cache) {
    return cache.size() < 8 ? 0 : uint32_t(cache[4] | cache[5] << 8 | cache[6] << 16 | uint32_t(cache[7]) << 24);
}

class AfidRegistry : public ComponentTest {
  protected:
    void SetUp() override {
        ComponentTest::SetUp();
        host.ini_path = testkit::TempDir() + "/zvstools.ini";
        host.tbl_path = testkit::TempDir() + "/kestrane.tbl";
        ASSERT_TRUE(testkit::WriteFile(host.ini_path, "[Kestrane Servers]\n"
                                                      "Alpha=AFIDTEST.DLL\n"
                                                      "Alpha\\DataFormat=Alpha Data\n"
                                                      "Alpha\\ContextFormat=Alpha Context\n"
                                                      "Beta=AFIDTEST.DLL\n"
                                                      "Beta\\ContextFormat=Beta Context\n"
                                                      "Gamma=AFIDFULL.DLL\n"
                                                      "Gamma\\DataFormat=Gamma Data\n"
                                                      "Gamma\\ClipboardReadFormats=Gamma Clip,Other Clip\n"));
    }
    std::vector<std::string> Names(AfidSession *s) {
        std::vector<std::string> names;
        for (AfidComponentClass *c = s->NextClass(nullptr); c; c = s->NextClass(c))
            names.push_back(c->name.c_str());
        return names;
    }
    std::vector<std::string> LoadedNames() {
        AfidSession *s = host.CreateSession(AFID_SESSION_LOAD_REGISTRY);
        EXPECT_NE(s, nullptr);
        std::vector<std::string> names = s ? Names(s) : std::vector<std::string>{"(none)"};
        AFIDDestroySession(s);
        return names;
    }
};

TEST_F(AfidRegistry, IniClassesAndTheCacheWritten) {
    AfidSession *s = host.CreateSession(AFID_SESSION_LOAD_REGISTRY);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"Alpha", "Gamma"})); // Beta has no data format
    AfidComponentClass *alpha = s->ClassWithName("Alpha");
    EXPECT_STREQ(alpha->context_format.c_str(), "Alpha Context");
    EXPECT_STREQ(alpha->clipboard_formats.c_str(), "");
    EXPECT_TRUE(alpha->HasCapability(AFID_CAP_CREATE_NEW));
    AfidComponentClass *gamma = s->ClassWithName("Gamma");
    EXPECT_STREQ(gamma->context_format.c_str(), "U");
    EXPECT_EQ(AFIDIsClipFormat(s, "other clip"), 1);
    EXPECT_EQ(AFIDIsClipFormat(s, "Alpha Data"), 0);
    AFIDDestroySession(s);

    const std::vector<uint8_t> cache = ReadBytes(host.tbl_path);
    ASSERT_GT(cache.size(), 9u);
    EXPECT_EQ(cache[0] | cache[1] << 8, int(AFID_CACHE_FORMAT));
    EXPECT_EQ(cache.back(), AFID_CACHE_END);
}

TEST_F(AfidRegistry, CacheUsedUntilTheIniIsTouched) {
    LoadedNames();
    const uint32_t stamp = StoredStamp(ReadBytes(host.tbl_path));
    WriteBytes(host.tbl_path, GhostCache(stamp));
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Ghost"});

    struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 5}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.ini_path.c_str(), times, 0), 0);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_NE(StoredStamp(ReadBytes(host.tbl_path)), stamp);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
}

TEST_F(AfidRegistry, MalformedCachesAreRebuiltWhole) {
    LoadedNames();
    const uint32_t stamp = StoredStamp(ReadBytes(host.tbl_path));
    std::vector<uint8_t> wrong_format = GhostCache(stamp);
    wrong_format[0] = 7;
    std::vector<uint8_t> short_cache = GhostCache(stamp);
    short_cache.resize(short_cache.size() - 7);
    for (const std::vector<uint8_t> &bad : {GhostCache(stamp, 7), wrong_format, short_cache}) {
        WriteBytes(host.tbl_path, bad);
        EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
        EXPECT_EQ(ReadBytes(host.tbl_path).back(), AFID_CACHE_END);
    }
}

TEST_F(AfidRegistry, UnreadableIniStampAcceptsAnyCache) {
    WriteBytes(host.tbl_path, GhostCache(12345));
    host.ini_path = testkit::TempDir() + "/missing.ini";
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Ghost"});
    // Without a cache path the registry load fails, and so does the session.
    host.tbl_path.clear();
    EXPECT_EQ(host.CreateSession(AFID_SESSION_LOAD_REGISTRY), nullptr);
}

TEST(AfidList, WalkTakesWholeItems) {
    char item[16] = {};
    std::vector<std::string> seen;
    while (AfidNextListItem("a,ab", item, sizeof item))
        seen.push_back(item);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab"}));
    std::strcpy(item, "zz");
    EXPECT_FALSE(AfidNextListItem("a,ab", item, sizeof item));
    EXPECT_STREQ(item, "");
}

using AfidLoader = ComponentTest;

TEST_F(AfidLoader, RequiredOnlyLibraryLoadsAndMissingOptionalEntriesRaise) {
    AfidComponentClass *record = AddClass("Test");
    AfidInstance *instance = AFIDCreateNew(session, record);
    ASSERT_EQ(AFIDActivate(instance), 1);
    intptr_t result = 99;
    EXPECT_EQ(AFIDInstanceGenPurpose(instance, 100, 0, 0, 0, 0, 0, 0, &result), 0);
    EXPECT_EQ(AfidCurrentError(), 18); // result code 14
    EXPECT_EQ(result, 0);
    EXPECT_EQ(AfidData(instance, 1, 2), 0);
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_GENERAL); // result code 1
    EXPECT_EQ(AFIDUndo(instance, 0), 0);

    AfidComponentClass *full_class = AddClass("Full", "AFIDFULL.DLL");
    SetClassProperty(full, 9, 1); // undo
    full_class->QueryCapabilities();
    AfidInstance *other = AFIDCreateNew(session, full_class);
    EXPECT_EQ(AFIDInstanceGenPurpose(other, 100, 0, 0, 0, 0, 0, 0, &result), 1);
    EXPECT_EQ(result, 1000);
    EXPECT_EQ(AfidData(other, 3, 0), 1);
    EXPECT_EQ(full->last_data_kind, 3);
    EXPECT_EQ(AFIDUndo(other, 0), 1);
    EXPECT_EQ(AFIDFreeUndo(other, 0), 1);
    EXPECT_EQ(full->undos, 2);
}

TEST_F(AfidLoader, MissingRequiredEntryFailsAndUnloads) {
    EXPECT_FALSE(AfidGuarded([&] { delete new AfidComponentLibrary(session, "AFIDNOCL.DLL"); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_GENERAL);
    EXPECT_EQ(GetModuleHandleA("AFIDNOCL.DLL"), HMODULE());
    EXPECT_FALSE(AfidGuarded([&] { delete new AfidComponentLibrary(session, "NOSUCH.DLL"); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_LOAD);

    // A class whose library failed keeps failing with the same error.
    AfidComponentClass *record = AddClass("Broken", "AFIDNOCL.DLL");
    EXPECT_FALSE(AfidGuarded([&] { record->Library(); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_GENERAL);
}

TEST_F(AfidLoader, PathMarkersAndUnsafeNames) {
    char path[AFID_LIBRARY_PATH_BYTES];
    host.app_dir = testkit::ProgramDir() + "/";
    AfidResolveLibraryPath(session, ":APPDIR:X.DLL", path);
    EXPECT_EQ(std::string(path), testkit::ProgramDir() + "/X.DLL");
    AfidComponentLibrary *library = nullptr;
    EXPECT_TRUE(AfidGuarded([&] { library = new AfidComponentLibrary(session, ":APPDIR:AFIDTEST.DLL"); }));
    delete library;

    struct Case {
        const char *name;
        std::string app_dir;
        int32_t error;
    };
    const Case cases[] = {
        {":APPDIR:X.DLL", "", AFID_ERR_GENERAL},           // the host does not answer
        {":SHAREDDIR:X.DLL", "", AFID_ERR_GENERAL},        // nor for the shared directory
        {":APPDIR:X.DLL", "/tmp/", AFID_ERR_LOAD},         // outside the program directory
        {"sub/AFIDTEST.DLL", "", AFID_ERR_LOAD},           // a directory
        {"..\\AFIDTEST.DLL", "", AFID_ERR_LOAD},           // climbing out
        {"", "", AFID_ERR_LOAD},                           // nothing
        {":APPDIR:../AFIDTEST.DLL", "/x/", AFID_ERR_LOAD}, // the rest climbing out
    };
    for (const Case &c : cases) {
        host.app_dir = c.app_dir;
        EXPECT_FALSE(AfidGuarded([&] { AfidResolveLibraryPath(session, c.name, path); })) << c.name;
        EXPECT_EQ(AfidCurrentError(), c.error) << c.name;
    }
}

TEST_F(AfidLoader, CapabilityWordFromClassProperties) {
    // Bit 3 from property 5 answered 1; bits 8, 11, 13, 18 unless answered 0.
    SetClassProperty(comp, 38, 0);
    SetClassProperty(comp, 2, 0);
    SetClassProperty(comp, 9, 7);
    AfidComponentClass *record = AddClass("Test");
    const uint32_t expected = 1u << 3 | 1u << 7 | 1u << 8 | 1u << 13 | 1u << 18;
    EXPECT_EQ(record->capabilities, expected);
    EXPECT_EQ(AFIDHasCapability(record, 1u << 11 | 1u << 7), 1);
    EXPECT_EQ(AFIDHasCapability(record, 1u << 11), 0);
}

TEST_F(AfidLoader, OpeningTwiceCallsLibOpenOnce) {
    AfidInstance *instance = AFIDCreateNew(session, AddClass("Test"));
    EXPECT_EQ(AFIDOpen(instance, 0, 0), 1);
    EXPECT_EQ(AFIDOpen(instance, 0, 0), 1);
    EXPECT_EQ(comp->opens, 1);
    EXPECT_EQ(comp->activates, 1);
    EXPECT_EQ(comp->last_activate_kind, 4); // a new instance
    const uint32_t message[4] = {0, 0x0200, 1, 2};
    EXPECT_EQ(AFIDMessage(instance, message), 77);
    EXPECT_EQ(AFIDClose(instance), 1);
    EXPECT_EQ(AFIDClose(instance), 1);
    EXPECT_EQ(comp->closes, 1);
    EXPECT_EQ(AFIDMessage(instance, message), 0);
    EXPECT_EQ(comp->messages, 1);
}

} // namespace
} // namespace afidtest
