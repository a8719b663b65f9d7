// The links of a chart's own sheet through the test host: a source the host
// does not take as a range becomes a file link that fills the series, the
// link requests update, read and make it inactive, the link switches turn
// it off and on, and the chart saves, loads (links connected) and saves the
// same bytes.
#include <utime.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/data/data_sheet.h"
#include "chart/data/item_links.h"
#include "chart/tests/host/dde_server.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"

namespace chart_links_test {

class ChartLinks : public charttest::HostChartProps {
  protected:
    ChartLinks() { files.sheet_reader = true; }

    // A number text file in the test's directory, with its own time.
    std::string WriteValues(const char *text, time_t when) {
        const std::string path = testkit::TempDir() + "/values.txt";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        utimbuf times{when, when};
        EXPECT_EQ(utime(path.c_str(), &times), 0);
        return path;
    }
    uint16_t SetText(uint16_t id, const std::string &text) {
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back(0);
        return Set(id, reinterpret_cast<intptr_t>(copy.data()));
    }
    std::string Source() {
        char text[512] = "";
        ChtPropertyRecord list[2] = {{CHT_PROP_SOURCE, sizeof text, 0, 0, reinterpret_cast<intptr_t>(text)}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        return list[0].state == CHT_STATE_DONE ? text : "(state " + std::to_string(list[0].state) + ")";
    }
    // The values of a series, points 1-4.
    std::vector<double> Values(int series = 0) {
        std::vector<double> values;
        for (int point = 1; point <= 4; ++point) {
            double value = 0;
            ChtParamPropertyRecord r[] = {{51, 0, 0, 0, reinterpret_cast<intptr_t>(&value), 8, series << 16 | point},
                                          {}};
            EXPECT_EQ(host.lib().LibParamProperty(chart, r), CHT_LIB_OK);
            values.push_back(value);
        }
        return values;
    }
    int32_t Request(int32_t code, intptr_t item = 0, intptr_t *result = nullptr) {
        return host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, code, item, 0, 0, 0, 0, result);
    }
};

constexpr time_t kFirstTime = 1000000000;

TEST_F(ChartLinks, AFileLinkFillsASeriesAndFollowsItsFileOnRequest) {
    const std::string path = WriteValues("5 6 7 8\r\n", kFirstTime);
    const std::string text = path + "!A1..D1";
    Select(ChtObjSeries, 0);
    ASSERT_EQ(SetText(CHT_PROP_SOURCE, text), CHT_STATE_DONE);
    EXPECT_EQ(Values(), (std::vector<double>{5, 6, 7, 8}));
    EXPECT_EQ(Source(), text);
    EXPECT_EQ(Get(CHT_PROP_LINK_ACTIVE), 1);
    EXPECT_EQ(Get(CHT_PROP_LINKS_AUTO_UPDATE), 1);
    const std::string before = Paint();

    // The file changes: the chart follows when the host asks (2003).
    WriteValues("9 10 11 12\r\n", kFirstTime + 60);
    EXPECT_EQ(Values(), (std::vector<double>{5, 6, 7, 8}));
    EXPECT_EQ(Request(CHT_GP_UPDATE_LINKS), 0);
    EXPECT_EQ(Values(), (std::vector<double>{9, 10, 11, 12}));
    EXPECT_NE(Paint(), before);

    // Switched off, the link brings nothing in; on again, it does.
    EXPECT_EQ(Set(CHT_PROP_LINK_ACTIVE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_LINK_ACTIVE), 0);
    WriteValues("1 1 1 1\r\n", kFirstTime + 120);
    EXPECT_EQ(Request(CHT_GP_UPDATE_LINKS), 0);
    EXPECT_EQ(Values(), (std::vector<double>{9, 10, 11, 12}));
    EXPECT_EQ(Set(CHT_PROP_LINK_ACTIVE, 1), CHT_STATE_DONE);
    EXPECT_EQ(Request(CHT_GP_UPDATE_LINKS), 0);
    EXPECT_EQ(Values(), (std::vector<double>{1, 1, 1, 1}));

    // The state word of the item's link, read back through 2002.
    EXPECT_EQ(Set(CHT_PROP_LINK_STATE, 4), CHT_STATE_DONE);
    intptr_t state = -1;
    EXPECT_EQ(Request(CHT_GP_LINK_STATE, 1, &state), 0);
    EXPECT_EQ(state, 4);
    EXPECT_EQ(Get(CHT_PROP_LINK_STATE), 4);

    // 2005 opens the link's server: the file is read at once.
    WriteValues("3 3 3 3\r\n", kFirstTime + 180);
    intptr_t opened = -1;
    EXPECT_EQ(Request(CHT_GP_OPEN_LINK_SERVER, 1, &opened), 0);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Values(), (std::vector<double>{3, 3, 3, 3}));

    // The automatic-update setting turned on updates every link now.
    WriteValues("4 4 4 4\r\n", kFirstTime + 240);
    EXPECT_EQ(Set(CHT_PROP_LINKS_AUTO_UPDATE, 1), CHT_STATE_DONE);
    EXPECT_EQ(Values(), (std::vector<double>{4, 4, 4, 4}));

    // 2004 makes the item's link inactive and tells the host.
    const int changed = host.count(CHT_HOST_CHANGED);
    EXPECT_EQ(Request(CHT_GP_DEACTIVATE_LINK, 1), 0);
    EXPECT_EQ(Get(CHT_PROP_LINK_ACTIVE), 0);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed + 1);
    EXPECT_EQ(Request(CHT_GP_DEACTIVATE_LINK, 2), 0); // no link: nothing
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed + 1);
}

TEST_F(ChartLinks, TheChartSavesAndLoadsItsLinksConnected) {
    const std::string path = WriteValues("5 6 7 8\r\n", kFirstTime);
    const std::string dbf = std::string(KESTRANE_CHART_TEST_DATA) + "/paid.dbf";
    Select(ChtObjSeries, 0);
    ASSERT_EQ(SetText(CHT_PROP_SOURCE, path + "!A1..D1"), CHT_STATE_DONE);
    Select(ChtObjSeries, 1);
    // The table's AMOUNT column: its deleted second record gives nothing.
    ASSERT_EQ(SetText(CHT_PROP_SOURCE, dbf + "!B1..B4"), CHT_STATE_DONE);
    const std::vector<uint8_t> first = Save();
    ASSERT_FALSE(first.empty());

    // Loaded, the links read their files at once.
    WriteValues("2 3 4 5\r\n", kFirstTime + 60);
    ASSERT_NO_FATAL_FAILURE(Load(first));
    EXPECT_EQ(Values(), (std::vector<double>{2, 3, 4, 5}));
    double amount = 0;
    ChtParamPropertyRecord r[] = {{51, 0, 0, 0, reinterpret_cast<intptr_t>(&amount), 8, 1 << 16 | 3}, {}};
    EXPECT_EQ(host.lib().LibParamProperty(chart, r), CHT_LIB_OK);
    EXPECT_EQ(amount, 100);
    Select(ChtObjSeries, 1);
    EXPECT_EQ(Source(), dbf + "!B1..B4");
    EXPECT_EQ(Get(CHT_PROP_LINK_ACTIVE), 1);
    // Saved again after a load of the same file: the same bytes.
    WriteValues("5 6 7 8\r\n", kFirstTime);
    ASSERT_NO_FATAL_FAILURE(Load(first));
    charttest::ExpectSameStream(Save(), first);

    // The automatic-update setting off makes the links manual.
    EXPECT_EQ(Set(CHT_PROP_LINKS_AUTO_UPDATE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_LINKS_AUTO_UPDATE), 0);
    EXPECT_EQ(Set(CHT_PROP_LINKS_AUTO_UPDATE, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_LINKS_AUTO_UPDATE), 1);

    // An empty source removes the link: the chart saves no link section.
    Select(ChtObjSeries, 1);
    ASSERT_EQ(SetText(CHT_PROP_SOURCE, ""), CHT_STATE_DONE);
    EXPECT_EQ(Source(), "");
    Select(ChtObjSeries, 0);
    ASSERT_EQ(SetText(CHT_PROP_SOURCE, ""), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_LINK_ACTIVE), 0);
    const std::vector<uint8_t> plain = Save();
    ASSERT_GE(plain.size(), 12u);
    EXPECT_EQ(plain[8] & 2, 0);
}

} // namespace chart_links_test

namespace chart_links_test {

// Turning the series the other way over active links asks once: leaving
// things as they are refuses the turn, answer 2 turns and keeps the links,
// inactive. A linked series name written over asks the same question.
TEST_F(ChartLinks, LinkedDataAsksBeforeItChanges) {
    const std::string path = WriteValues("5 6 7 8\r\n9 10 11 12\r\n", kFirstTime);
    Select(ChtObjSeries, 0);
    ASSERT_EQ(SetText(CHT_PROP_SOURCE, path + "!A1..D1"), CHT_STATE_DONE);
    Select(ChtObjSeries, 1);
    ASSERT_EQ(SetText(CHT_PROP_SOURCE, path + "!A2..D2"), CHT_STATE_DONE);
    const intptr_t parse = Get(CHT_PROP_SERIES_PARSE);
    const intptr_t turned = parse == 0 ? 1 : 0;

    const auto answer = [](int button) {
        testkit::Respond("the link choice", [button] {
            testkit::PressButton(button);
            testkit::PressButton(IDOK);
        });
    };
    answer(CHT_LINK_CHOICE_KEEP);
    Set(CHT_PROP_SERIES_PARSE, turned);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Get(CHT_PROP_SERIES_PARSE), parse);
    EXPECT_EQ(Get(CHT_PROP_LINK_ACTIVE), 1);

    answer(CHT_LINK_CHOICE_INACTIVE);
    Set(CHT_PROP_SERIES_PARSE, turned);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Get(CHT_PROP_SERIES_PARSE), turned);
    for (uint16_t series : {0, 1}) {
        Select(ChtObjSeries, series);
        EXPECT_EQ(Get(CHT_PROP_LINK_ACTIVE), 0) << series;
        EXPECT_NE(Source(), "") << series; // kept
    }
    // Nothing active any more: the way back asks nobody.
    Set(CHT_PROP_SERIES_PARSE, parse);
    EXPECT_EQ(Get(CHT_PROP_SERIES_PARSE), parse);

    // A series name fed by an active link.
    const std::string names = testkit::TempDir() + "/names.txt";
    std::ofstream(names, std::ios::binary) << "\"North\"\r\n";
    Select(ChtObjLegend, 1, 0);
    ASSERT_EQ(SetText(CHT_PROP_SOURCE, names + "!A1..A1"), CHT_STATE_DONE);
    answer(CHT_LINK_CHOICE_KEEP);
    EXPECT_EQ(SetText(CHT_PROP_TEXT, "Typed"), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    answer(CHT_LINK_CHOICE_CHANGE);
    EXPECT_EQ(SetText(CHT_PROP_TEXT, "Typed"), CHT_STATE_DONE);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

} // namespace chart_links_test

namespace chart_links_test {

// A DDE link of the chart beside a file link: filled at once, following the
// server's advise data, saved and loaded with both connected (the same
// bytes saved again).
TEST_F(ChartLinks, ADdeLinkTravelsWithTheChartConnected) {
    charttest::TestDdeServer server;
    ASSERT_TRUE(server.Start("Sales"));
    server.SetItem("Q1", "3\t4\t5\t6");
    const std::string path = WriteValues("5 6 7 8\r\n", kFirstTime);
    Select(ChtObjSeries, 0);
    ASSERT_EQ(SetText(CHT_PROP_SOURCE, path + "!A1..D1"), CHT_STATE_DONE);
    Select(ChtObjSeries, 2);
    ASSERT_EQ(SetText(CHT_PROP_SOURCE, "Sales!Q1"), CHT_STATE_DONE);
    EXPECT_EQ(Values(2), (std::vector<double>{3, 4, 5, 6}));
    EXPECT_EQ(Source(), "Sales!Q1");
    const std::vector<uint8_t> first = Save();
    ASSERT_FALSE(first.empty());

    server.SetItem("Q1", "7\t7\t7\t7");
    testkit::PumpUntilIdle();
    EXPECT_EQ(Values(2), (std::vector<double>{7, 7, 7, 7}));

    server.SetItem("Q1", "3\t4\t5\t6");
    WriteValues("2 3 4 5\r\n", kFirstTime + 60);
    ASSERT_NO_FATAL_FAILURE(Load(first));
    EXPECT_EQ(Values(2), (std::vector<double>{3, 4, 5, 6}));
    EXPECT_EQ(Values(0), (std::vector<double>{2, 3, 4, 5}));
    // Loaded again over the file as it was saved: the same bytes.
    WriteValues("5 6 7 8\r\n", kFirstTime);
    ASSERT_NO_FATAL_FAILURE(Load(first));
    EXPECT_EQ(Values(0), (std::vector<double>{5, 6, 7, 8}));
    charttest::ExpectSameStream(Save(), first);
    server.SetItem("Q1", "1\t1\t1\t1");
    testkit::PumpUntilIdle();
    EXPECT_EQ(Values(2), (std::vector<double>{1, 1, 1, 1}));
    host.Destroy(handle, chart);
    chart = nullptr;
    EXPECT_EQ(server.log.back(), "disconnect");
}

} // namespace chart_links_test

namespace chart_links_test {

// On the host's ranges a series name's link is the host's range: switched
// off, the range goes and its text stays in the item's cell; switched on,
// the range is made from that text again, the host is told the chart
// changed and the name cell takes the range's first cell.
TEST_F(ChartLinks, ASeriesNameLinkOnTheHostsRangesReadsItsName) {
    charttest::HoldTwoSeries(&host.ranges);
    ASSERT_NO_FATAL_FAILURE(Load(Save()));
    ASSERT_FALSE(chart->sheet_flags & CHT_SHEET_OWN_DATA);
    host.ranges.item_texts[121] = "Names!B1";
    host.ranges.texts["Names!B1"] = charttest::MakeGrid({{"North"}});
    // The first series' name cell as the sheet stores it (UCS-2 text).
    const auto name_cell = [&] {
        const ChtSheetPlace place = chSheetMapItem(chart->data_sheet, 121, 0);
        uint8_t raw[64] = {};
        ChtCellValue v = {CHT_CELL_EMPTY, 0.0, raw};
        const uint32_t n = chCellStoreGetCell(place.store, place.column, place.row, &v, sizeof raw - 2);
        std::string text;
        for (uint32_t i = 0; v.type == CHT_CELL_TEXT && i + 1 < n && raw[i]; i += 2)
            text += char(raw[i]);
        return text;
    };

    Select(ChtObjSeries, 0);
    EXPECT_EQ(Get(CHT_PROP_NAME_LINK_ACTIVE), 1);
    const int changed = host.count(CHT_HOST_CHANGED);
    EXPECT_EQ(Set(CHT_PROP_NAME_LINK_ACTIVE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_NAME_LINK_ACTIVE), 0);
    EXPECT_EQ(host.ranges.items.count(121), 0u);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed);
    EXPECT_EQ(name_cell(), "Names!B1");

    EXPECT_EQ(Set(CHT_PROP_NAME_LINK_ACTIVE, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_NAME_LINK_ACTIVE), 1);
    EXPECT_EQ(host.ranges.items.count(121), 1u);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed + 1);
    EXPECT_EQ(name_cell(), "North");

    // 2004 makes the item's link inactive: on the host's ranges its range
    // goes; an item without one changes nothing.
    EXPECT_EQ(Request(CHT_GP_DEACTIVATE_LINK, 122), 0);
    EXPECT_EQ(host.ranges.items.count(122), 0u);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed + 2);
    EXPECT_EQ(Request(CHT_GP_DEACTIVATE_LINK, 5), 0);
    EXPECT_EQ(host.count(CHT_HOST_CHANGED), changed + 2);
}

} // namespace chart_links_test

namespace chart_links_test {

// A DDE item's link on the clipboard ("Link": service, topic, item) pasted
// with both link bits: every series takes its values from the item and
// follows the server's new data; with no link on the clipboard such a paste
// changes nothing; once every series is linked a plain paste links too, and
// so does a paste special of the values.
TEST_F(ChartLinks, APastedLinkFillsEverySeriesAndUpdates) {
    charttest::TestDdeServer server;
    ASSERT_TRUE(server.Start("Sales"));
    server.SetItem("Q1", "3\t4\t5\t6");
    constexpr int32_t kBothLinkBits = 0x4 | 0x8;
    const auto paste = [&] {
        return host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, CHT_GP_PASTE, 0, kBothLinkBits, 0, 0, 0,
                                        nullptr);
    };
    const auto offer = [](const std::string &bytes) {
        ASSERT_TRUE(OpenClipboard(HWND()));
        EmptyClipboard();
        if (!bytes.empty()) {
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
            std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
            GlobalUnlock(block);
            SetClipboardData(RegisterClipboardFormatA("Link"), HANDLE::FromValue(block.Value()));
        }
        CloseClipboard();
    };
    const std::vector<double> before = Values(1);
    offer("");
    testkit::Respond("no link on the clipboard", [] { testkit::PressButton(IDOK); });
    ASSERT_EQ(paste(), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Values(1), before);

    offer(std::string("ZTESTSRV\0Sales\0Q1\0\0", 20));
    ASSERT_EQ(paste(), 0);
    for (int series = 0; series < 3; ++series) {
        EXPECT_EQ(Values(series), (std::vector<double>{3, 4, 5, 6})) << series;
    }
    Select(ChtObjSeries, 2);
    EXPECT_EQ(Source(), "Sales!Q1");
    server.SetItem("Q1", "8\t8\t9\t9");
    testkit::PumpUntilIdle();
    EXPECT_EQ(Values(0), (std::vector<double>{8, 8, 9, 9}));
    // Every series linked: a plain paste of a link links them again.
    server.SetItem("Q2", "1\t2\t1\t2");
    offer(std::string("ZTESTSRV\0Sales\0Q2\0\0", 20));
    ASSERT_EQ(host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, CHT_GP_PASTE, 0, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(Values(1), (std::vector<double>{1, 2, 1, 2}));
    EXPECT_EQ(Source(), "Sales!Q2");
    // Paste special with the values chosen over linked series links too.
    server.SetItem("Q3", "6\t5\t4\t3");
    offer(std::string("ZTESTSRV\0Sales\0Q3\0\0", 20));
    testkit::Respond("the values", [] {
        testkit::PressButton(119);
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(host.lib().LibGenPurpose(chart, nullptr, nullptr, nullptr, CHT_GP_PASTE, 0, 0x2, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(chart->dialogs.paste_options[0], 1);
    EXPECT_EQ(Values(2), (std::vector<double>{6, 5, 4, 3}));
    offer("");
}

} // namespace chart_links_test
