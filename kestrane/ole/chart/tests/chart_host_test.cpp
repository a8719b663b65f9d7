// The chart host with the real chart engine: a new chart over host data
// drawn from the host's ranges, the instance table's limit, the request
// answers and the engine's state saved and loaded back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestrane/ole/afid/afid_paint.h"
#include "kestrane/ole/chart/chart_host.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/help.h"
#include "platform/testkit/testkit.h"
#include "zvcher22/chart_component.h"

namespace {

std::string ReadText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Towns : public ChartGridSource {
  public:
    int32_t RowCount() const override { return 3; }
    int32_t ColumnCount() const override { return 1; }
    std::string RowHeader(int32_t row) const override {
        static const char *towns[] = {"Bern", "Genf", "Uri"};
        return towns[row];
    }
    std::string ColumnHeader(int32_t) const override { return "Total AMOUNT"; }
    double Value(int32_t row, int32_t) const override { return 10.0 * (row + 1); }
};

std::vector<std::pair<uint32_t, std::string>> g_messages;

class ChartHost : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *file : {"zvcher22.so", "zvsso31.so", "zvscmo10.so", "zvuir21.so", "zvsiso11.so",
                                 "zchr22en.res", "zchn22en.res", "zvbkgr.res", "zvedr31.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(file)) << file;
        g_messages.clear();
        GetChartHostHooks().showMessage = [](int, uint32_t id, const char *argument) {
            g_messages.push_back({id, argument ? argument : ""});
        };
        ASSERT_TRUE(StartChartSession());
    }
    void TearDown() override {
        for (ChartHostRecord &r : records)
            DestroyChartInstance(&r);
        EndChartSession();
        GetChartHostHooks() = ChartHostHooks{};
    }
    ChartHostRecord *NewChart() {
        records.emplace_back();
        ChartHostRecord *record = &records.back();
        record->data = std::make_shared<Towns>();
        return NewChartInstance(record, 0) ? record : nullptr;
    }
    std::deque<ChartHostRecord> records;
};

TEST_F(ChartHost, NewChartDrawsTheHostsRowsAndValues) {
    ChartHostRecord *record = NewChart();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->activated);
    EXPECT_EQ(ChartRecordOfInstance(record->instance), record);
    // The tools INI got the engine's class.
    EXPECT_NE(ReadText(testkit::SettingsDir() + "/zvstools.ini").find("Zorva Chart=ZVCHER22.DLL"), std::string::npos);

    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateBitmap(600, 400, 1, 32, nullptr);
    SelectObject(dc, bitmap);
    testkit::DcJournal journal;
    ASSERT_TRUE(PaintChart(record, dc, RECT{0, 0, 600, 400}, false));
    const std::vector<std::string> texts = journal.Texts();
    // The towns label the categories; the value axis reaches the largest value.
    for (const char *town : {"Bern", "Genf", "Uri", "30"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), town), texts.end()) << town;
    // The engine read its rows through the host's ranges.
    EXPECT_EQ(record->ranges.rows(), 3);
    EXPECT_EQ(record->ranges.columns(), 1);
    EXPECT_EQ(record->ranges.live_cursors(), 0u);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST_F(ChartHost, TheTwentyFirstChartIsRefused) {
    for (int i = 0; i < kChartInstanceSlots; ++i)
        ASSERT_NE(NewChart(), nullptr) << i;
    EXPECT_EQ(NewChart(), nullptr);
    ASSERT_FALSE(g_messages.empty());
    EXPECT_EQ(g_messages.back(), (std::pair<uint32_t, std::string>{kChartMsgTooMany, "20"}));
    EXPECT_EQ(records.back().instance, nullptr);
    EXPECT_EQ(ChartInstanceCount(), kChartInstanceSlots);
}

TEST_F(ChartHost, RequestAnswers) {
    ChartHostRecord *record = NewChart();
    ASSERT_NE(record, nullptr);
    AfidInstance *instance = record->instance;
    // Codes outside the host's table reach the default handler.
    EXPECT_EQ(ChartHostRequest(ChartSession(), instance, AM_SERVERAPIVERSION, 0, 0), 257);
    EXPECT_EQ(ChartHostRequest(ChartSession(), instance, 0x10000 | AM_SERVERAPIVERSION, 0, 0), 257);
    char name[64] = "";
    EXPECT_EQ(ChartHostRequest(ChartSession(), instance, 65487, reinterpret_cast<intptr_t>(name), 0), 1);
    EXPECT_STREQ(name, "Kestrane");
    EXPECT_EQ(ChartHostRequest(ChartSession(), instance, 65486, 0, 0), 768);
    char path[260] = "";
    EXPECT_EQ(ChartHostRequest(ChartSession(), instance, AM_GET_TBL_FILE_SPEC, reinterpret_cast<intptr_t>(path), 0), 1);
    EXPECT_EQ(std::string(path), testkit::SettingsDir() + "/kestrane.tbl");
    EXPECT_EQ(ChartHostRequest(ChartSession(), instance, 64775, 1, 0), 1);
    EXPECT_TRUE(record->ranges.separate_x_values);
    EXPECT_EQ(ChartHostRequest(ChartSession(), nullptr, 64775, 1, 0), 0);
    EXPECT_EQ(ChartHostRequest(ChartSession(), instance, 0x1234, 0, 0), 0);
}

// The engine's help request opens the help file its class names (in the
// engine's directory) with ">STEPS", at a topic, owned by the main window.
TEST_F(ChartHost, HelpOpensTheEnginesHelpFileAtATopic) {
    ChartHostRecord *record = NewChart();
    ASSERT_NE(record, nullptr);
    static const HWND main = HWND::FromValue(0x4711);
    GetChartHostHooks().mainWindow = [] { return main; };
    const int before = KstHelpRequestCount();
    EXPECT_EQ(ChartHostRequest(ChartSession(), record->instance, 65403, 0, 0), 1);
    ASSERT_EQ(KstHelpRequestCount(), before + 1);
    const KstHelpRequest help = KstLastHelpRequest();
    EXPECT_EQ(help.window, main);
    EXPECT_EQ(help.command, UINT(HELP_CONTEXT));
    // The engine's language module names the file; the engine puts its
    // own directory before it.
    const std::string named = "zchr22en.hlp>STEPS";
    ASSERT_GT(help.file.size(), named.size()) << help.file;
    EXPECT_EQ(help.file.substr(help.file.size() - named.size()), named);
    // Without an instance nothing is opened.
    EXPECT_EQ(ChartHostRequest(ChartSession(), nullptr, 65403, 0, 0), 1);
    EXPECT_EQ(KstHelpRequestCount(), before + 1);
}

// The engine's request for the host's private services (the palette link
// "INFO", a memory service "MEM ") is answered by the host's hook: the
// services it has are written to their places, the others left alone.
TEST_F(ChartHost, PrivateServicesComeFromTheHostsHook) {
    ChartHostRecord *record = NewChart();
    ASSERT_NE(record, nullptr);
    static int palette = 0;
    GetChartHostHooks().getPrivateServices = [](const uint32_t *ids, void **out) {
        for (int i = 0; ids[i]; ++i)
            if (ids[i] == CHT_TAG_INFO)
                out[i] = &palette;
    };
    const uint32_t tags[] = {CHT_TAG_MEM, CHT_TAG_INFO, 0};
    int kept = 0;
    void *out[2] = {&kept, nullptr};
    EXPECT_EQ(ChartHostRequest(ChartSession(), record->instance, 65511, reinterpret_cast<intptr_t>(tags),
                               reinterpret_cast<intptr_t>(out)),
              1);
    EXPECT_EQ(out[0], &kept);
    EXPECT_EQ(out[1], &palette);
    GetChartHostHooks().getPrivateServices = nullptr;
}

TEST_F(ChartHost, StateSavedAndLoadedBack) {
    ChartHostRecord *record = NewChart();
    ASSERT_NE(record, nullptr);
    AFIDSetInstanceLongProperty(record->instance, kChartPropType, 5);
    const int32_t type = ChartTypeOf(record);
    std::vector<uint8_t> state;
    ASSERT_TRUE(SaveChartState(record, &state));
    EXPECT_GT(state.size(), 100u);

    records.emplace_back();
    ChartHostRecord *loaded = &records.back();
    loaded->data = record->data;
    ASSERT_TRUE(LoadChartState(loaded, state));
    EXPECT_TRUE(loaded->activated);
    EXPECT_TRUE(loaded->stored.empty());
    EXPECT_EQ(ChartTypeOf(loaded), type);

    // A chart that cannot be activated keeps its bytes and saves them back
    // unchanged.
    records.emplace_back();
    ChartHostRecord *broken = &records.back();
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
    EXPECT_FALSE(LoadChartState(broken, junk));
    std::vector<uint8_t> again;
    ASSERT_TRUE(SaveChartState(broken, &again));
    EXPECT_EQ(again, junk);
}

TEST(ChartTempFiles, NamesAreNewFilesOfTheTemporaryDirectory) {
    const std::string a = NewChartTempFileName("zc"), b = NewChartTempFileName("zc");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(testkit::TempDir(), 0), 0u);
    struct stat info = {};
    EXPECT_EQ(stat(a.c_str(), &info), 0);
}

} // namespace
