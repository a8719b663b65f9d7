// DDE links against the tests' DDE server in the same process: automatic
// links follow the server's advise data, manual ones only a request; links
// of one topic share a server and its conversation, which outlives a link
// turned off while another stays connected and closes with the last link.
#include <map>
#include <string>
#include <vector>

#include "chart/data/link_dde.h"
#include "chart/data/link_manager.h"
#include "chart/tests/byte_stream.h"
#include "chart/tests/engine_fixture.h"
#include "chart/tests/host/dde_server.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"

namespace dde_links_test {

struct Seen {
    std::map<int32_t, std::string> cells; // by position
    int reads = 0;
};
std::map<uint32_t, Seen> g_seen;

int Collect(int code, void *user, int, ImportCell *cell) {
    const uint8_t *context = static_cast<const uint8_t *>(user);
    const uint32_t id = uint32_t(context[5]) | uint32_t(context[6]) << 8;
    if (code == CHT_REQUEST_BEGIN)
        g_seen[id].reads += 1;
    else if (code == CHT_REQUEST_CELL)
        g_seen[id].cells[cell->position] = static_cast<const char *>(cell->value);
    return 0;
}

class DdeLinks : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        g_seen.clear();
        ASSERT_TRUE(server.Start("Sales"));
        server.SetItem("Q1", "1\t2\t3");
        server.SetItem("Q2", "4\r\n5\r\n");
        list = chLinkListCreate(nullptr, nullptr);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        chLinkListFree(list);
        chLinkDdeRelease();
        server.Stop();
        EngineParts::TearDown();
    }
    bool Logged(const std::string &what) const {
        for (const std::string &line : server.log)
            if (line == what)
                return true;
        return false;
    }

    charttest::TestDdeServer server;
    ChtLinkList *list = nullptr;
};

constexpr uint16_t kAutomatic = CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC | CHT_LINK_ATTEMPTED;
constexpr uint16_t kManual = CHT_LINK_ACTIVE | CHT_LINK_ATTEMPTED;

TEST_F(DdeLinks, AutomaticLinksFollowAdviseDataManualOnesARequest) {
    ChtLink *automatic = chLinkAdd(list, 1, "Sales!Q1", CHT_LINK_FORMAT_CHART, kAutomatic, Collect);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(g_seen[1].cells, (std::map<int32_t, std::string>{{1, "1"}, {2, "2"}, {3, "3"}}));
    EXPECT_TRUE(LMQueryStatus(automatic) & CHT_LINK_CONNECTED);
    EXPECT_TRUE(LMQueryStatus(automatic) & CHT_LINK_ADVISING);
    // Another case of the same topic: the same server and conversation.
    ChtLink *manual = chLinkAdd(list, 2, "SALES!Q2", CHT_LINK_FORMAT_CHART, kManual, Collect);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->server, automatic->server);
    EXPECT_EQ(chLinkDdeConversations(), 1);
    // Two lines of one field: positions down the column.
    EXPECT_EQ(g_seen[2].cells, (std::map<int32_t, std::string>{{1, "4"}, {2, "5"}}));
    EXPECT_FALSE(LMQueryStatus(manual) & CHT_LINK_ADVISING);
    EXPECT_TRUE(Logged("advstart Q1"));
    EXPECT_FALSE(Logged("advstart Q2"));

    server.SetItem("Q1", "7\t8\t9");
    server.SetItem("Q2", "6\r\n6\r\n");
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_seen[1].cells, (std::map<int32_t, std::string>{{1, "7"}, {2, "8"}, {3, "9"}}));
    EXPECT_EQ(g_seen[2].cells, (std::map<int32_t, std::string>{{1, "4"}, {2, "5"}}));
    EXPECT_EQ(LMQueryTimeDate(automatic), 0u);

    // The manual link reads on request.
    chLinkListRefresh(list, 0);
    EXPECT_EQ(g_seen[2].cells, (std::map<int32_t, std::string>{{1, "6"}, {2, "6"}}));

    // The last link of the server takes the conversation with it.
    LMTerminateLink(automatic);
    EXPECT_EQ(chLinkDdeConversations(), 1);
    LMTerminateLink(manual);
    EXPECT_EQ(chLinkDdeConversations(), 0);
    EXPECT_EQ(list->servers, nullptr);
    EXPECT_EQ(server.log.back(), "disconnect");
}

TEST_F(DdeLinks, ALinkTurnedOffKeepsTheConversationOfTheOthers) {
    ChtLink *first = chLinkAdd(list, 1, "Sales!Q1", CHT_LINK_FORMAT_CHART, kAutomatic, Collect);
    ChtLink *second = chLinkAdd(list, 2, "Sales!Q2", CHT_LINK_FORMAT_CHART, kAutomatic, Collect);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    LMSetLinkActive(first, 0);
    EXPECT_TRUE(Logged("advstop Q1"));
    EXPECT_EQ(chLinkDdeConversations(), 1);
    server.SetItem("Q1", "0\t0\t0");
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_seen[1].cells.at(1), "1"); // off: nothing more arrives
    // Automatic off stops the loop; on starts it again and reads.
    EXPECT_EQ(LMSetLinkAutomatic(second, 0), 0);
    EXPECT_TRUE(Logged("advstop Q2"));
    EXPECT_FALSE(LMQueryStatus(second) & CHT_LINK_ADVISING);
    server.SetItem("Q2", "9\r\n9\r\n");
    EXPECT_EQ(LMSetLinkAutomatic(second, 1), 0);
    EXPECT_TRUE(LMQueryStatus(second) & CHT_LINK_ADVISING);
    EXPECT_EQ(g_seen[2].cells, (std::map<int32_t, std::string>{{1, "9"}, {2, "9"}}));
    LMSetLinkActive(second, 0);
    EXPECT_EQ(chLinkDdeConversations(), 0);
}

// A refused advise loop: a link of an item whose loop another link runs
// shares that loop (and its data); a link of another item does not connect.
TEST_F(DdeLinks, ARefusedAdviseLoopIsSharedWithALinkOfTheSameItem) {
    ChtLink *first = chLinkAdd(list, 1, "Sales!Q1", CHT_LINK_FORMAT_CHART, kAutomatic, Collect);
    ASSERT_NE(first, nullptr);
    server.refuse_advise = true;
    ChtLink *same = chLinkAdd(list, 2, "Sales!q1", CHT_LINK_FORMAT_CHART, kAutomatic, Collect);
    int told = 0;
    testkit::Respond("the link not connected", [&] {
        ++told;
        testkit::PressButton(IDOK);
    });
    ChtLink *other = chLinkAdd(list, 3, "Sales!Q2", CHT_LINK_FORMAT_CHART, kAutomatic, Collect);
    ASSERT_TRUE(same && other);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(LMQueryStatus(same) & CHT_LINK_CONNECTED);
    EXPECT_TRUE(LMQueryStatus(same) & CHT_LINK_ADVISING);
    EXPECT_FALSE(LMQueryStatus(other) & CHT_LINK_CONNECTED);
    EXPECT_FALSE(LMQueryStatus(other) & CHT_LINK_ADVISING);
    server.SetItem("Q1", "5\t5\t5");
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_seen[2].cells, (std::map<int32_t, std::string>{{1, "5"}, {2, "5"}, {3, "5"}}));
}

// Disconnecting the list ends the refresh, every advise loop and the
// conversation; the links lose their automatic bit and take no more data.
TEST_F(DdeLinks, DisconnectingTheListEndsItsConversation) {
    ChtLink *automatic = chLinkAdd(list, 1, "Sales!Q1", CHT_LINK_FORMAT_CHART, kAutomatic, Collect);
    ChtLink *manual = chLinkAdd(list, 2, "Sales!Q2", CHT_LINK_FORMAT_CHART, kManual, Collect);
    ASSERT_TRUE(automatic && manual);
    chLinkListRefresh(list, 0);
    EXPECT_EQ(list->refreshing, 1);
    chLinkListDisconnect(list);
    EXPECT_EQ(list->refreshing, 0);
    for (ChtLink *link : {automatic, manual}) {
        EXPECT_EQ(LMQueryStatus(link) & (CHT_LINK_CONNECTED | CHT_LINK_AUTOMATIC | CHT_LINK_ADVISING), 0);
        EXPECT_TRUE(LMQueryStatus(link) & CHT_LINK_ACTIVE);
    }
    EXPECT_TRUE(Logged("advstop Q1"));
    EXPECT_EQ(chLinkDdeConversations(), 0);
    EXPECT_EQ(server.log.back(), "disconnect");
    server.SetItem("Q1", "0\t0\t0");
    testkit::PumpUntilIdle();
    EXPECT_EQ(g_seen[1].cells.at(1), "1");
}

TEST_F(DdeLinks, AServerThatGoesAwayLeavesItsLinksUnconnected) {
    ChtLink *link = chLinkAdd(list, 1, "Sales!Q1", CHT_LINK_FORMAT_CHART, kAutomatic, Collect);
    ASSERT_NE(link, nullptr);
    server.Stop();
    testkit::PumpUntilIdle();
    EXPECT_EQ(chLinkDdeConversations(), 0);
    EXPECT_FALSE(LMQueryStatus(link) & CHT_LINK_CONNECTED);
    EXPECT_FALSE(LMQueryStatus(link) & CHT_LINK_ADVISING);
    // Asked again, no server answers: the failure is told once.
    int told = 0;
    testkit::Respond("the link not connected", [&] {
        ++told;
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(chLinkConnect(link, 1, 1), CHT_ERR_LINK_CONNECT);
    EXPECT_EQ(told, 1);
}

// Whether a link's server runs is asked of the top-level windows: the
// tests' server answers for its topic (in any case), nobody for another,
// and a list without an OLE link store never asks. A server that comes on
// line through one list connects the first active link of its topic in the
// other lists being refreshed, and in no other list.
TEST_F(DdeLinks, ServerOnLineAsksTheWindowsAndReconnectsOtherLists) {
    const uint16_t unconnected = CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC;
    ChtLink *plain = chLinkAdd(list, 1, "Sales!Q1", CHT_LINK_FORMAT_CHART, unconnected, Collect);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ServerOnLine(plain), 0) << "no OLE link store";

    int context = 0; // any OLE context will do: the list makes its store
    ChtLinkList *stored = chLinkListCreate(nullptr, &context);
    ChtLinkList *refreshing = chLinkListCreate(nullptr, nullptr);
    ChtLinkList *idle = chLinkListCreate(nullptr, nullptr);
    ASSERT_TRUE(stored && refreshing && idle);
    EXPECT_NE(stored->ole_store, nullptr);
    EXPECT_EQ(refreshing->ole_store, nullptr);
    struct Case {
        const char *text;
        int32_t online;
    } cases[] = {{"Sales!Q1", 1}, {"SALES!Q2", 1}, {"Other!Q1", 0}};
    uint32_t id = 10;
    for (const Case &c : cases) {
        ChtLink *link = chLinkAdd(stored, id++, c.text, CHT_LINK_FORMAT_CHART, unconnected, Collect);
        ASSERT_NE(link, nullptr) << c.text;
        EXPECT_EQ(ServerOnLine(link), c.online) << c.text;
    }
    EXPECT_EQ(chLinkServerRunsDde("", "sales"), 1);
    EXPECT_EQ(chLinkServerRunsDde(nullptr, ""), 0);
    // The probe's window class goes with the DDE client (an engine unloaded
    // leaves none behind) and comes back with the next test of a server.
    WNDCLASSEXA info{};
    EXPECT_TRUE(GetClassInfoExA(HINSTANCE(), "ZorvaChart.DDE_Wind", &info));
    chLinkDdeRelease();
    EXPECT_FALSE(GetClassInfoExA(HINSTANCE(), "ZorvaChart.DDE_Wind", &info));
    EXPECT_EQ(chLinkServerRunsDde("", "Sales"), 1);

    ChtLink *off = chLinkAdd(refreshing, 20, "Sales!Q2", CHT_LINK_FORMAT_CHART, CHT_LINK_AUTOMATIC, Collect);
    ChtLink *waiting = chLinkAdd(refreshing, 21, "sales!Q1", CHT_LINK_FORMAT_CHART, unconnected, Collect);
    ChtLink *elsewhere = chLinkAdd(idle, 30, "Sales!Q1", CHT_LINK_FORMAT_CHART, unconnected, Collect);
    ASSERT_TRUE(off && waiting && elsewhere);
    refreshing->refreshing = 1;
    idle->refreshing = 0;
    EXPECT_EQ(LMOpenServer(chLinkFind(stored, 10)), 0);
    EXPECT_TRUE(LMQueryStatus(waiting) & CHT_LINK_CONNECTED);
    EXPECT_FALSE(LMQueryStatus(off) & CHT_LINK_CONNECTED);
    EXPECT_FALSE(LMQueryStatus(elsewhere) & CHT_LINK_CONNECTED);

    // Once the server stops, nobody answers.
    server.Stop();
    EXPECT_EQ(ServerOnLine(chLinkFind(stored, 10)), 0);
    chLinkListFree(idle);
    chLinkListFree(refreshing);
    chLinkListFree(stored);
}

// A DDE link saved with its list comes back connected to the running
// server, and the list saves the same bytes again.
TEST_F(DdeLinks, ASavedDdeLinkLoadsBackConnected) {
    ASSERT_NE(chLinkAdd(list, 1, "Sales!Q1", CHT_LINK_FORMAT_CHART, kAutomatic, Collect), nullptr);
    charttest::ByteStream out;
    ChtStream writer = charttest::StreamOver(&out, false);
    ASSERT_EQ(chLinkListSave(&writer, list, nullptr), 0);

    ChtLinkList *again = chLinkListCreate(nullptr, nullptr);
    ASSERT_NE(again, nullptr);
    g_seen.clear();
    charttest::ByteStream in{out.data, 0};
    ChtStream reader = charttest::StreamOver(&in, false);
    EXPECT_EQ(chLinkListLoad(&reader, again, nullptr, Collect), 0);
    ChtLink *back = chLinkFind(again, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(LMQueryStatus(back) & CHT_LINK_CONNECTED);
    EXPECT_EQ(g_seen[1].cells, (std::map<int32_t, std::string>{{1, "1"}, {2, "2"}, {3, "3"}}));

    charttest::ByteStream out2;
    ChtStream writer2 = charttest::StreamOver(&out2, false);
    ASSERT_EQ(chLinkListSave(&writer2, again, nullptr), 0);
    EXPECT_EQ(out2.data, out.data);
    chLinkListFree(again);
}

} // namespace dde_links_test
