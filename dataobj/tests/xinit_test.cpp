// Driver manager and X* dispatch: registration of plug-ins and built-ins, the
// driver registry file, loading on first use, busy retry, empty slots and
// cache tables of the work-table driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dataobj/tests/library_fixture.h"
#include "zvsqry01/intl.h"
#include "platform/base/byteio.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"
#include "zvsqry01/join.h"

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> LoadedModules() {
    std::vector<std::string> lines;
    std::istringstream in(ReadAll(testkit::ProgramDir() + "/loads.log"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void ForgetLoads() { std::remove((testkit::ProgramDir() + "/loads.log").c_str()); }

std::vector<std::string> g_retryNames;
int32_t g_retryAnswer = 1;
int32_t RetryCallback(const char *name) {
    g_retryNames.push_back(name);
    return g_retryAnswer;
}

class DriverManager : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvqr1cen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
        g_retryNames.clear();
        g_retryAnswer = 1;
        host_.busyRetry = RetryCallback;
    }
    void CopyPlugins() {
        ASSERT_TRUE(testkit::CopyFromBuild("dbtbusy.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("dbtcache.so"));
    }

    int32_t Start(const char *language = "EN") { return InitLibrary(language); }
    void Restart() { RestartLibrary(); }
};

TEST_F(DriverManager, RegistersPluginsThenBuiltinsInOrder) {
    CopyPlugins();
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(count_, 7);
    struct Row {
        uint32_t kind;
        const char *name;
        uint32_t loadKind;
        const char *extensions;
    } expected[] = {{300, "DBTBUSY.DLL", kLoadPlugin, "bsy;bs2"},
                    {203, "", kLoadPlugin, "bs3"},
                    {16, "DBTCACHE.DLL", kLoadPlugin, "ZZZ"},
                    {4, "ascii", kLoadBuiltin, "txt;csv;tsv"},
                    {13, "ascii", kLoadBuiltin, "txt"},
                    {5, "excel", kLoadBuiltin, "xls"},
                    {6, "zorva", kLoadBuiltin, "wk1;wks;wrk;wr1;wk3;wk4;Cellix"}};
    for (int i = 0; i < 7; ++i) {
        const DriverInfo &d = drivers_[i];
        EXPECT_EQ(d.kind, expected[i].kind) << i;
        EXPECT_STREQ(d.moduleName, expected[i].name) << i;
        EXPECT_EQ(d.loadKind, expected[i].loadKind) << i;
        ASSERT_NE(d.extensionList, nullptr) << i;
        EXPECT_STREQ(d.extensionList, expected[i].extensions) << i;
    }
    // The module's second driver shares the first one's vector.
    EXPECT_EQ(drivers_[1].module, 0u);
    EXPECT_EQ(drivers_[1].vectorIndex, drivers_[0].vectorIndex);
    EXPECT_EQ(drivers_[2].extensionList, drivers_[2].inlineExtension);
    EXPECT_EQ(drivers_[3].module, kDriverModuleBuiltin);
    EXPECT_EQ(drivers_[6].textOptionsKind, 0u);
    EXPECT_EQ(drivers_[3].textOptionsKind, 2u);
    EXPECT_EQ(drivers_[4].types[kFieldNumber].maxLength, 30u);
    EXPECT_EQ(drivers_[5].types[kFieldNumber].maxLength, 0xFFFFu);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(drivers_[3].filter)),
              "Delimited Text (*.txt;*.csv;*.tsv)|*.txt;*.csv;*.tsv|");
    ASSERT_NE(drivers_[6].secondText, nullptr);
    EXPECT_EQ(LoadedModules(), (std::vector<std::string>{"DBTBUSY.DLL", "DBTCACHE.DLL"}));

    // Capabilities are exactly the filled entries: found by name for the
    // module without GetFuncVec, from GetFuncVec for the other.
    const std::vector<int> byName = {kSlotInitDB,   kSlotOpenTable, kSlotCreateTable,     kSlotCloseTable,
                                     kSlotReadNext, kSlotIndex,     kSlotGetTableProperty};
    const std::vector<int> byVector = {kSlotInitDB,     kSlotExitDB,      kSlotCreateTable,
                                       kSlotCloseTable, kSlotRecordCount, kSlotGetTableProperty};
    const std::vector<int> text = {kSlotOpenTable,  kSlotCreateTable,  kSlotCloseTable, kSlotDeleteTable,
                                   kSlotAlterTable, kSlotReadFirst,    kSlotReadNext,   kSlotInsertRecord,
                                   kSlotReadMemo,   kSlotGetPKProperty};
    for (int slot = 0; slot < 256; ++slot) {
        bool named = std::find(byName.begin(), byName.end(), slot) != byName.end();
        bool vectored = std::find(byVector.begin(), byVector.end(), slot) != byVector.end();
        EXPECT_EQ(XIsSupported(0, slot) != 0, named) << slot;
        // Kind 203 never offers CreateTable, even with the entry filled.
        EXPECT_EQ(XIsSupported(1, slot) != 0, named && slot != kSlotCreateTable) << slot;
        EXPECT_EQ(XIsSupported(2, slot) != 0, vectored) << slot;
        bool textSlot = std::find(text.begin(), text.end(), slot) != text.end();
        EXPECT_EQ(XIsSupported(3, slot) != 0, textSlot) << slot; // the delimited text driver
    }
    EXPECT_EQ(XIsSupported(99, kSlotCreateTable), 0);

    // A second call hands back the same table.
    DriverInfo *again = nullptr;
    int32_t n = 0;
    EXPECT_EQ(XInit(&again, &n, nullptr, nullptr, &host_, nullptr, nullptr, "EN", user_, pass_), 0);
    EXPECT_EQ(again, drivers_);
    EXPECT_EQ(n, 7);
}

TEST_F(DriverManager, RegistryFileIsWrittenByteExactly) {
    CopyPlugins();
    ASSERT_EQ(Start(), 0);
    std::string file = ReadAll(testkit::SettingsDir() + "/plugvane.dat");
    ASSERT_EQ(file.size(), 14u + 3 * 1495 + 2 * 320);
    auto *b = reinterpret_cast<const uint8_t *>(file.data());
    const uint8_t header[14] = {0xFE, 0xF2, 0x01, 0x45, 7, 0, 255, 0, 14, 0, 3, 0, 'E', 'N'};
    EXPECT_EQ(std::memcmp(b, header, 14), 0);
    for (int r = 0; r < 3; ++r) {
        const uint8_t *rec = b + 14 + 1495 * r;
        uint32_t sum = 0;
        for (int i = 12; i < 727; ++i)
            sum = 2 * sum + rec[i];
        EXPECT_EQ(kst::LoadLE32(rec), sum) << r;
        for (int i = 4; i < 12; ++i)
            EXPECT_EQ(rec[i], 0) << r;
        // The image is the table entry's, its address words zero.
        uint8_t image[kDriverInfoImageSize];
        DriverInfo copy = drivers_[r];
        if (copy.moduleName[0])
            copy.module = 0;
        EncodeDriverInfo(copy, image);
        EXPECT_EQ(std::memcmp(rec + 12, image, sizeof image), 0) << r;
        for (int off : {486, 498, 650, 674})
            EXPECT_EQ(kst::LoadLE32(rec + 12 + off), 0u) << r << " at " << off;
        if (copy.moduleName[0]) {
            EXPECT_EQ(kst::LoadLE32(rec + 12 + 228), 0u) << r;
        }
    }
    const uint8_t *first = b + 14;
    EXPECT_EQ(kst::LoadLE32(first + 12 + 224), 300u);
    EXPECT_STREQ(reinterpret_cast<const char *>(first + 12 + 409), "DBTBUSY.DLL");
    EXPECT_STREQ(reinterpret_cast<const char *>(first + 727), "bsy;bs2");
    EXPECT_EQ(first[727 + 255], 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(b + 14 + 1495 * 2 + 12 + 490), "ZZZ");
    for (size_t i = 14 + 3 * 1495; i < file.size(); ++i)
        ASSERT_EQ(b[i], 0) << "snapshot byte " << i;
}

TEST_F(DriverManager, SecondStartReusesRegistryWithoutLoading) {
    CopyPlugins();
    ASSERT_EQ(Start(), 0);
    std::string before = ReadAll(testkit::SettingsDir() + "/plugvane.dat");
    ForgetLoads();
    Restart();
    EXPECT_TRUE(LoadedModules().empty());
    ASSERT_EQ(count_, 7);
    EXPECT_EQ(drivers_[0].vectorIndex, kDriverNotLoaded);
    EXPECT_EQ(drivers_[1].vectorIndex, kDriverNotLoaded);
    EXPECT_EQ(drivers_[1].module, 0u); // the driver number of the module's first driver
    EXPECT_STREQ(drivers_[1].extensionList, "bs3");
    EXPECT_EQ(drivers_[2].extensionList, drivers_[2].inlineExtension);
    EXPECT_EQ(ReadAll(testkit::SettingsDir() + "/plugvane.dat"), before);

    // First use of the module's second driver loads the module once.
    TableHandle *t = nullptr;
    OpenOptions options{};
    ASSERT_EQ(XOpenTable(1, nullptr, "orders", &t, &options), 0);
    EXPECT_EQ(LoadedModules(), std::vector<std::string>{"DBTBUSY.DLL"});
    EXPECT_EQ(drivers_[0].vectorIndex, drivers_[1].vectorIndex);
    EXPECT_NE(drivers_[0].vectorIndex, kDriverNotLoaded);
    EXPECT_EQ(t->vectorIndex, drivers_[1].vectorIndex);
    EXPECT_TRUE(t->libraryInstance);
    EXPECT_EQ(t->libraryInstance, GetModuleHandleA("ZVSQRY01.DLL"));
    EXPECT_EQ(options.word[1], 203u); // the kind, written for the driver
    EXPECT_EQ(drivers_[1].openCount, 1u);
    EXPECT_EQ(XGetType(t), 0);
    EXPECT_STREQ(XTableName(t), "orders");
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(DriverManager, RemovedModuleLeavesTheRegistry) {
    CopyPlugins();
    ASSERT_EQ(Start(), 0);
    XExit();
    std::remove((testkit::ProgramDir() + "/dbtcache.so").c_str());
    ForgetLoads();
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(count_, 2 + 4);
    EXPECT_TRUE(LoadedModules().empty());
    std::string file = ReadAll(testkit::SettingsDir() + "/plugvane.dat");
    EXPECT_EQ(file.size(), 14u + 2 * 1495 + 2 * 320);
}

TEST_F(DriverManager, ChangedModuleIsDescribedAgain) {
    CopyPlugins();
    ASSERT_EQ(Start(), 0);
    ForgetLoads();
    {
        // A different size is a different module.
        std::ofstream f(testkit::ProgramDir() + "/dbtcache.so", std::ios::app | std::ios::binary);
        f << "padding";
    }
    Restart();
    EXPECT_EQ(LoadedModules(), std::vector<std::string>{"DBTCACHE.DLL"});
    EXPECT_EQ(drivers_[0].vectorIndex, kDriverNotLoaded);
    EXPECT_NE(drivers_[2].vectorIndex, kDriverNotLoaded);
    ForgetLoads();
    Restart(); // and the rewritten file is reused again
    EXPECT_TRUE(LoadedModules().empty());
}

TEST_F(DriverManager, DamagedOrForeignRegistryIsRebuilt) {
    CopyPlugins();
    ASSERT_EQ(Start(), 0);
    XExit();
    std::string path = testkit::SettingsDir() + "/plugvane.dat";
    std::string good = ReadAll(path);
    struct Case {
        const char *what;
        size_t offset;
        char value;
        size_t keep; // bytes kept (the rest cut)
    } cases[] = {
        // The checksum only sees the last 32 bytes of an image (each byte is
        // shifted left once per later byte), so the damage is put there.
        {"checksum", 14 + 1495 + 720, 0x55, std::string::npos},
        {"magic", 0, 0, std::string::npos},
        {"version", 4, 6, std::string::npos},
        {"language", 12, 'D', std::string::npos},
        {"short", 0, '\xFE', 14 + 1495},
    };
    for (const Case &c : cases) {
        std::string bad = good.substr(0, c.keep);
        bad[c.offset] = c.value;
        testkit::WriteFile(path, bad);
        ForgetLoads();
        ASSERT_EQ(Start(), 0) << c.what;
        EXPECT_EQ(LoadedModules().size(), 2u) << c.what;
        EXPECT_EQ(ReadAll(path), good) << c.what;
        XExit();
    }
}

TEST_F(DriverManager, RegistryOfAnotherLanguageIsIgnored) {
    CopyPlugins();
    ASSERT_EQ(Start("ENG"), 0); // three letters: EN
    ForgetLoads();
    XExit();
    ASSERT_TRUE(testkit::CopyFromBuild("zvqr1cen.res"));
    // Under another language the EN file does not count; its resource module
    // is missing, so the fallback module is used.
    ASSERT_EQ(Start("DE"), 0);
    EXPECT_EQ(LoadedModules().size(), 2u);
    std::string file = ReadAll(testkit::SettingsDir() + "/plugvane.dat");
    EXPECT_EQ(file.substr(12, 2), "DE");
}

TEST_F(DriverManager, StartFailsCleanlyWithoutResourceModule) {
    // The library and the expression library keep their language modules
    // once loaded: only a process that has loaded none can fail to.
    if (testkit::RanInFreshProcess())
        return;
    std::remove((testkit::ProgramDir() + "/zvqr1cen.res").c_str());
    drivers_ = reinterpret_cast<DriverInfo *>(1);
    count_ = 99;
    intl_ = reinterpret_cast<uint8_t *>(1);
    locale_ = reinterpret_cast<ExprLocale *>(1);
    EXPECT_EQ(Start(), kDbNoResource);
    EXPECT_EQ(drivers_, nullptr);
    EXPECT_EQ(count_, 0);
    EXPECT_EQ(intl_, nullptr);
    EXPECT_EQ(locale_, nullptr);
}

TEST_F(DriverManager, StartFailsCleanlyWhenTheExpressionLibraryCannotStart) {
    // The expression library keeps its language module once loaded too.
    if (testkit::RanInFreshProcess())
        return;
    CopyPlugins();
    std::remove((testkit::ProgramDir() + "/expresen.res").c_str());
    count_ = 99;
    EXPECT_LT(Start(), 0);
    EXPECT_EQ(drivers_, nullptr);
    EXPECT_EQ(count_, 0);
    EXPECT_EQ(intl_, nullptr);
    EXPECT_EQ(locale_, nullptr);
    EXPECT_FALSE(GetModuleHandleA("DBTBUSY.DLL")); // the plug-ins were let go again
    ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(count_, 7);
}

TEST_F(DriverManager, BusyRetryRestoresArgumentsAndAsksWithTableName) {
    CopyPlugins();
    ASSERT_EQ(Start(), 0);
    TableHandle *t = nullptr;
    OpenOptions options{};
    ASSERT_EQ(XOpenTable(0, nullptr, "orders", &t, &options), 0);
    HMODULE busy = GetModuleHandleA("DBTBUSY.DLL");
    ASSERT_TRUE(busy);
    auto setBusy = reinterpret_cast<void (*)(int32_t)>(GetProcAddress(busy, "TestSetBusy"));
    auto calls = reinterpret_cast<int32_t (*)()>(GetProcAddress(busy, "TestCalls"));
    auto seen = reinterpret_cast<int32_t (*)(int32_t)>(GetProcAddress(busy, "TestSeenCount"));
    ASSERT_TRUE(setBusy && calls && seen);

    struct Case {
        int32_t busyTimes;
        int32_t answer; // the host's retry answer
        int32_t result;
        int32_t driverCalls;
        size_t retryCalls;
    } cases[] = {{0, 1, 0, 1, 0}, {2, 1, 0, 3, 2}, {1, 0, kDbDeclined, 1, 1}};
    uint8_t buffer[64];
    for (const Case &c : cases) {
        setBusy(c.busyTimes);
        g_retryNames.clear();
        g_retryAnswer = c.answer;
        int32_t count = 5;
        EXPECT_EQ(XReadNext(t, 0, nullptr, nullptr, &count, sizeof buffer, buffer), c.result);
        EXPECT_EQ(calls(), c.driverCalls);
        for (int i = 0; i < calls(); ++i)
            EXPECT_EQ(seen(i), 5) << "the count is restored before attempt " << i;
        EXPECT_EQ(g_retryNames.size(), c.retryCalls);
        for (const std::string &name : g_retryNames)
            EXPECT_EQ(name, "orders");
    }

    // An empty slot answers -3001 without asking the host.
    g_retryNames.clear();
    int32_t count = 1;
    EXPECT_EQ(XReadFirst(t, 0, &count, sizeof buffer, buffer), kDbNotOffered);
    EXPECT_EQ(XTransaction(2, 0, 0), kDbNotOffered);
    EXPECT_TRUE(g_retryNames.empty());
    // Calls with defaults of their own.
    uint32_t size = 0;
    EXPECT_EQ(XRecIdSize(t, &size), 0);
    EXPECT_EQ(size, 4u);
    int32_t flag = 0;
    EXPECT_EQ(XGetCaseSensitivity(t, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(XIsKeyField(t, 0), 0);
    EXPECT_EQ(XIsFieldTypeModifiable(0, 0, 0, 0), 1);
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(DriverManager, FieldNameRulesWithoutDriverEntries) {
    CopyPlugins();
    ASSERT_EQ(Start(), 0);
    struct Case {
        const char *name;
        const char *converted;
    } cases[] = {
        {"City", "City"}, {"First Name", "\"First Name\""}, {"\"a b\"", "\"a b\""}, {"", ""}, {"x.y", "\"x.y\""}};
    for (const Case &c : cases) {
        char buf[64];
        std::strcpy(buf, c.name);
        EXPECT_EQ(XFldNmConvert(0, 0, buf), 0);
        EXPECT_STREQ(buf, c.converted);
    }
    EXPECT_EQ(XCmpFldNm(0, 0, "City", "CITY"), 1);
    EXPECT_EQ(XCmpFldNm(0, 0, "City", "Town"), 0);
    char name[64] = "Amount";
    EXPECT_EQ(XChkFldName(0, 0, 1, name, 0, 0), 0);
    std::strcpy(name, "a+b");
    EXPECT_EQ(XChkFldName(0, 0, 0, name, 0, 0), kJoinNameBadChar);
}

TEST_F(DriverManager, ModulesSkippedByNameOrMissingClient) {
    // One plug-in module under several names: only the ordinary name is used.
    struct Case {
        const char *file;
        bool used;
    } cases[] = {{"dbwist.so", false},         // never loaded
                 {"dbzen.so", false},          // "EN.DLL" in its name: a language module
                 {"dbmarn.so", false},         // its database client is not installed
                 {"dbverylongname.so", false}, // not an 8.3 name
                 {"dbother.so", true}};
    std::string busy = ReadAll(testkit::BuildBinDir() + "/dbtbusy.so");
    for (const Case &c : cases)
        ASSERT_TRUE(testkit::WriteFile(testkit::ProgramDir() + "/" + c.file, busy));
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(count_, 2 + 4);
    EXPECT_STREQ(drivers_[0].moduleName, "DBOTHER.DLL");
    EXPECT_EQ(LoadedModules().size(), 1u);
}

TEST_F(DriverManager, OdbcModuleComesLastWhenItsClientIsInstalled) {
    CopyPlugins();
    std::string busy = ReadAll(testkit::BuildBinDir() + "/dbtbusy.so");
    ASSERT_TRUE(testkit::WriteFile(testkit::ProgramDir() + "/dbquill.so", busy));
    // Without the ODBC client's files the module is left out.
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(count_, 3 + 4);
    XExit();
    // The settings name the client's directory (kind 4); with both files
    // there the module is registered, after the others.
    std::string client = testkit::TempDir() + "/odbc";
    ASSERT_TRUE(testkit::WriteFile(client + "/odbc.dll", "x"));
    ASSERT_TRUE(testkit::WriteFile(client + "/odbccp.dll", "x"));
    ASSERT_TRUE(testkit::WriteFile(testkit::SettingsDir() + "/KESTRANE.INI", "[Directories]\n4=" + client + "\n"));
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(count_, 5 + 4);
    EXPECT_STREQ(drivers_[0].moduleName, "DBTBUSY.DLL");
    EXPECT_STREQ(drivers_[2].moduleName, "DBTCACHE.DLL");
    EXPECT_STREQ(drivers_[3].moduleName, "DBQUILL.DLL");
    EXPECT_EQ(drivers_[5].kind, kDriverKindDelimited);
}

TEST_F(DriverManager, OpenTableResults) {
    CopyPlugins();
    ASSERT_EQ(Start(), 0);
    TableHandle *t = nullptr;
    OpenOptions options{};
    // A table the driver cannot open in the ordinary way: its own code comes
    // back, for the host's error report.
    EXPECT_EQ(XOpenTable(0, nullptr, "unusual", &t, &options), kDbOpenUnusual);
    EXPECT_TRUE(g_retryNames.empty());
    EXPECT_EQ(drivers_[0].openCount, 0u);

    // A table whose driver asks for a cache is handed back inside a cache
    // table of the work-table driver, unless wrapping is switched off.
    ASSERT_EQ(XOpenTable(0, nullptr, "wrapme", &t, &options), 0);
    EXPECT_EQ(t->vectorIndex, drivers_[2].vectorIndex);
    EXPECT_EQ(options.word[1], 16u);
    EXPECT_EQ(drivers_[0].openCount, 1u);
    EXPECT_EQ(drivers_[2].openCount, 1u);
    EXPECT_EQ(XCloseTable(t), 0); // closes the wrapped table too
    OpenOptions noWrap{};
    noWrap.word[0] = kOpenNoWrap;
    ASSERT_EQ(XOpenTable(0, nullptr, "wrapme", &t, &noWrap), 0);
    EXPECT_EQ(t->vectorIndex, drivers_[0].vectorIndex);
    EXPECT_EQ(noWrap.word[1], 300u);
    EXPECT_EQ(XCloseTable(t), 0);
}

TEST_F(DriverManager, IndexBusyFollowsTheHostFlag) {
    CopyPlugins();
    int32_t noRetry = 1;
    host_.noBusyRetry = &noRetry;
    ASSERT_EQ(Start(), 0);
    TableHandle *t = nullptr;
    OpenOptions options{};
    ASSERT_EQ(XOpenTable(0, nullptr, "orders", &t, &options), 0);
    HMODULE busy = GetModuleHandleA("DBTBUSY.DLL");
    auto setBusy = reinterpret_cast<void (*)(int32_t)>(GetProcAddress(busy, "TestSetBusy"));
    ASSERT_TRUE(setBusy);
    void *index = nullptr;
    setBusy(1);
    EXPECT_EQ(XIndex(t, nullptr, &index, 1, 0), kDbBusy);
    EXPECT_TRUE(g_retryNames.empty());
    noRetry = 0;
    setBusy(1);
    EXPECT_EQ(XIndex(t, nullptr, &index, 1, 0), 0);
    EXPECT_EQ(g_retryNames, std::vector<std::string>{"orders"});
    EXPECT_EQ(XCloseTable(t), 0);
}

// A cache source of three rows for the work-table plug-in.
struct RowSource {
    int delivered = 0;
    int closed = 0;
    int32_t keepFlag = -1;
};
int32_t ReadNextRow(TableHandle *, void *context, uint32_t, void *) {
    auto *s = static_cast<RowSource *>(context);
    return s->delivered < 3 ? (++s->delivered, 0) : 1000;
}
int32_t CloseRows(int32_t keep, void *context) {
    auto *s = static_cast<RowSource *>(context);
    ++s->closed;
    s->keepFlag = keep;
    return 0;
}

TEST_F(DriverManager, CreateCacheFillsAWorkTableFromItsSource) {
    CopyPlugins();
    ASSERT_EQ(Start(), 0);
    FieldDescriptor field{};
    field.type = kFieldText;
    field.width = 10;
    RowSource rows;
    CacheSource source{};
    source.context = &rows;
    source.readOnly = 1;
    source.readNext = ReadNextRow;
    source.close = CloseRows;
    source.flag = 1;
    TableHandle *cache = nullptr;
    OpenOptions info{};
    ASSERT_EQ(XCreateCache(1, &field, &source, &cache, &info), 0);
    EXPECT_EQ(info.word[0], 1u); // reads only forward
    EXPECT_EQ(info.word[1], 16u);
    EXPECT_EQ(rows.delivered, 3);
    int32_t n = 0;
    EXPECT_EQ(XRecordCount(cache, &n, 1), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(drivers_[2].openCount, 1u);
    EXPECT_EQ(XCloseTable(cache), 0);
    EXPECT_EQ(rows.closed, 1);
    EXPECT_EQ(rows.keepFlag, 1);
}

TEST_F(DriverManager, CreateCacheWithoutWorkTableDriver) {
    ASSERT_TRUE(testkit::CopyFromBuild("dbtbusy.so"));
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(count_, 6);
    FieldDescriptor field{};
    CacheSource source{};
    TableHandle *cache = nullptr;
    EXPECT_EQ(XCreateCache(1, &field, &source, &cache, nullptr), kDbNotAvailable);
}

TEST_F(DriverManager, ProfileSeparatorsReachTheExpressionLocale) {
    struct Case {
        const char *list;
        const char *decimal;
        char wantList, wantDecimal;
    } cases[] = {{";", ",", ';', ','}, {",", ",", ';', ','}, {"|", "|", ',', '.'}, {";", ";", ',', ';'}};
    for (const Case &c : cases) {
        ASSERT_TRUE(WriteProfileStringA("intl", "sList", c.list));
        ASSERT_TRUE(WriteProfileStringA("intl", "sDecimal", c.decimal));
        ASSERT_TRUE(WriteProfileStringA("intl", "sShortDate", "yyyy-MM-dd"));
        ASSERT_EQ(Start(), 0);
        ASSERT_NE(locale_, nullptr);
        EXPECT_EQ(locale_->listSeparator, c.wantList) << c.list << c.decimal;
        EXPECT_EQ(locale_->decimalSeparator, c.wantDecimal) << c.list << c.decimal;
        DriverIntlSettings s{};
        DecodeDriverIntl(intl_, &s);
        EXPECT_EQ(s.listSeparator, c.wantList);
        EXPECT_EQ(s.dateOrder, 2);
        EXPECT_EQ(s.dateSeparator, '-');
        EXPECT_EQ(s.monthLeadingZero, 1);
        EXPECT_EQ(s.codePage, 1252);
        XExit();
    }
}

TEST_F(DriverManager, NumberValidationFollowsTheLocale) {
    ASSERT_TRUE(WriteProfileStringA("intl", "sDecimal", ","));
    ASSERT_TRUE(WriteProfileStringA("intl", "sThousand", "."));
    ASSERT_TRUE(WriteProfileStringA("intl", "sCurrency", "EUR"));
    ASSERT_EQ(Start(), 0);
    FieldDescriptor f{};
    f.type = kFieldNumber;
    f.width = 8;
    f.decimals = 2;
    double v = 0;
    int32_t status = -1;
    EXPECT_EQ(XValidNum(&f, "eur 1.234,5", &v, &status), 1);
    EXPECT_DOUBLE_EQ(v, 1234.5);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(XValidNum(&f, "$5", &v, &status), 0);
}

TEST_F(DriverManager, ShortDateFormats) {
    struct Case {
        const char *format;
        int order;
        char separator;
        int monthZero, dayZero;
    } cases[] = {{"yyyy-MM-dd", 2, '-', 1, 1}, {"d.M.yy", 1, '.', 0, 0}, {"M/d/yy", 0, '/', 0, 0},
                 {"dd/MM/yyyy", 1, '/', 1, 1}, {"yy", 2, '/', 0, 0},     {"'x'MM.dd", 0, '.', 1, 1}};
    for (const Case &c : cases) {
        ASSERT_TRUE(WriteProfileStringA("intl", "sShortDate", c.format));
        ASSERT_EQ(Start(), 0);
        DriverIntlSettings s{};
        DecodeDriverIntl(intl_, &s);
        EXPECT_EQ(s.dateOrder, c.order) << c.format;
        EXPECT_EQ(s.dateSeparator, c.separator) << c.format;
        EXPECT_EQ(s.monthLeadingZero, c.monthZero) << c.format;
        EXPECT_EQ(s.dayLeadingZero, c.dayZero) << c.format;
        EXPECT_EQ(locale_->dateOrder, c.order) << c.format;
        EXPECT_EQ(locale_->dateSeparator, c.separator) << c.format;
        XExit();
    }
}

TEST_F(DriverManager, EmptyIntlSectionGivesDefaults) {
    // A WIN.INI without [intl]: the library still starts.
    testkit::WriteFile(testkit::SettingsDir() + "/WIN.INI", "[windows]\n");
    ASSERT_EQ(Start(), 0);
    DriverIntlSettings s{};
    DecodeDriverIntl(intl_, &s);
    EXPECT_EQ(s.country, 1);
    EXPECT_EQ(s.dateOrder, 0);
    EXPECT_EQ(s.dateSeparator, '/');
    EXPECT_STREQ(s.amText, "AM");
    EXPECT_STREQ(s.currency, "$");
    EXPECT_EQ(s.yearFlag, 1);
}

} // namespace
