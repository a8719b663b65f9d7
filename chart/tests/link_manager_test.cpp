// The link manager: link texts, servers shared by topic, file links that
// read their ranges and follow their file, and the links' stream section.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "chart/core/drawing_state.h"
#include "chart/data/data_kinds.h"
#include "chart/data/error_queue.h"
#include "chart/data/link_manager.h"
#include "chart/tests/byte_stream.h"
#include "chart/tests/engine_fixture.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/dialog.h"

namespace link_manager_test {

using charttest::ByteStream;

constexpr uint16_t kActiveAutomatic = CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC;

struct Cells {
    std::vector<std::string> texts;
    int reads = 0;
};
std::vector<Cells> g_cells(8);

int Collect(int code, void *user, int, ImportCell *cell) {
    const uint8_t *context = static_cast<const uint8_t *>(user);
    EXPECT_EQ(context[0], 3);
    const uint32_t id = uint32_t(context[5]) | uint32_t(context[6]) << 8;
    Cells &c = g_cells.at(id);
    if (code == CHT_REQUEST_BEGIN)
        ++c.reads;
    else if (code == CHT_REQUEST_CELL)
        c.texts.push_back(static_cast<const char *>(cell->value));
    return 0;
}

class Links : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chDataKindsInit();
        chErrorDrop(0);
        g_cells.assign(8, Cells{});
        list = chLinkListCreate(nullptr, nullptr);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        chLinkListFree(list);
        EngineParts::TearDown();
    }
    // A number text file with a fixed modification time.
    std::string WriteFile(const char *name, const char *text, time_t when) {
        const std::string path = testkit::TempDir() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        utimbuf times{when, when};
        EXPECT_EQ(utime(path.c_str(), &times), 0);
        return path;
    }
    // Probing a new file for its kind asks each of the four spreadsheet
    // kinds' reader, which is not there: each says so.
    ChtLink *AddProbed(ChtLinkList *to, uint32_t id, const std::string &text, uint16_t flags) {
        for (int i = 0; i < 4; ++i)
            testkit::Respond("the missing reader", [] { testkit::PressButton(IDOK); });
        ChtLink *link = chLinkAdd(to, id, text.c_str(), 2, flags, Collect);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        return link;
    }
    uint16_t Queued() {
        uint16_t id = 0;
        return chErrorPeek(0, &id, nullptr) ? id : 0;
    }
    int Servers() {
        int n = 0;
        for (ChtLinkServer *s = list->servers; s; s = s->next)
            ++n;
        return n;
    }
    ChtLinkList *list = nullptr;
};

TEST_F(Links, LinkTextsSplitAtTheFirstBangAndAnswerTheirParts) {
    const std::string long_topic(252, 't');
    const struct {
        std::string text;
        int32_t result;
        const char *topic, *item;
    } cases[] = {
        {"data.txt!A1..B2", 0, "data.txt", "A1..B2"},
        {"c:\\a b.dbf!R1C1:R2C2!x", 0, "c:\\a b.dbf", "R1C1:R2C2!x"},
        {long_topic + "!A", 0, nullptr, "A"},                           // 254 characters
        {long_topic + "!AB", CHT_ERR_BAD_RANGE_TEXT, nullptr, nullptr}, // 255
        {"no bang here", CHT_ERR_BAD_RANGE_TEXT, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        char *application = reinterpret_cast<char *>(1), *topic = nullptr, *item = nullptr;
        EXPECT_EQ(chLinkParse(c.text.c_str(), &application, &topic, &item), c.result);
        EXPECT_EQ(application, nullptr);
        if (c.result == 0) {
            if (c.topic) {
                EXPECT_STREQ(topic, c.topic);
            }
            EXPECT_STREQ(item, c.item);
        } else {
            EXPECT_EQ(topic, nullptr);
            EXPECT_EQ(Queued(), CHT_ERR_BAD_RANGE_TEXT);
        }
        chMEM_FREE(topic);
        chMEM_FREE(item);
        chErrorDrop(0);
    }

    const struct {
        int32_t kind;
        uint32_t size;
        int32_t result;
        const char *text;
        uint32_t needed;
    } queries[] = {
        {1, 64, 0, "f.txt!A1", 9}, {5, 64, 0, "f.txt!A1", 9},
        {3, 64, 0, "f.txt", 6},    {4, 64, 0, "A1", 3},
        {2, 64, 0, "App", 4},      {4, 2, 1, "", 3},
        {3, 0, 1, "", 6},          {9, 64, CHT_ERR_BAD_RANGE_TEXT, "", 64},
    };
    for (const auto &q : queries) {
        SCOPED_TRACE(q.kind);
        char out[64] = "";
        uint32_t size = q.size;
        EXPECT_EQ(chLinkQueryParts("App", "f.txt", "A1", q.kind, out, &size), q.result);
        EXPECT_STREQ(out, q.text);
        EXPECT_EQ(size, q.needed);
        chErrorDrop(0);
    }
}

TEST_F(Links, TopicsDifferingInCaseShareAServerAndTheLastLinkFreesIt) {
    ChtLink *a = chLinkAdd(list, 1, "x.txt!A1", 2, kActiveAutomatic, Collect);
    ChtLink *b = chLinkAdd(list, 2, "X.TXT!B1", 2, CHT_LINK_ACTIVE, Collect);
    ChtLink *c = chLinkAdd(list, 3, "y.txt!A1", 2, 0, Collect);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->server, b->server);
    EXPECT_NE(a->server, c->server);
    EXPECT_EQ(Servers(), 2);
    EXPECT_EQ(list->modified, 1);
    EXPECT_EQ(chLinkListHasLinks(list), 1);

    std::vector<uint32_t> ids;
    for (ChtLink *l = EnumLinks(list, nullptr); l; l = EnumLinks(list, l))
        ids.push_back(l->id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{3, 2, 1}));
    // One active link per server: the inactive server has none.
    EXPECT_EQ(LMEnumServers(list, nullptr), b);
    EXPECT_EQ(LMEnumServers(list, b), nullptr);
    EXPECT_EQ(chLinkFind(list, 1), a);
    EXPECT_EQ(chLinkFind(list, 9), nullptr);

    // Setting automatic on an automatic link changes nothing; turning it on
    // for an active link queues an update.
    EXPECT_EQ(LMSetLinkAutomatic(a, 1), 0);
    EXPECT_EQ(LMQueryStatus(a), kActiveAutomatic);
    EXPECT_EQ(LMSetLinkAutomatic(b, 1), 0);
    EXPECT_EQ(LMQueryStatus(b), kActiveAutomatic | CHT_LINK_QUEUED);

    // A link without its signature is refused with the operation's name.
    const uint16_t signature = a->signature;
    a->signature = 1;
    EXPECT_EQ(LMQueueLinkUpdate(a), CHT_ERR_INVALID_LINK);
    EXPECT_EQ(Queued(), CHT_ERR_INVALID_LINK);
    a->signature = signature;
    chErrorDrop(0);

    chLinkRemove(list, 3);
    EXPECT_EQ(Servers(), 1);
    chLinkRemove(list, 1);
    chLinkRemove(list, 2);
    EXPECT_EQ(list->servers, nullptr);
    EXPECT_EQ(chLinkListHasLinks(list), 0);
}

TEST_F(Links, AFileLinkReadsItsRangeAndFollowsItsFile) {
    const std::string path = WriteFile("linked.txt", "1 2\r\n3 4\r\n", 1000000000);
    const std::string text = path + "!A1..B2";
    ChtLink *automatic = AddProbed(list, 1, text, kActiveAutomatic);
    ChtLink *manual = chLinkAdd(list, 2, (path + "!A2..A2").c_str(), 2, CHT_LINK_ACTIVE, Collect);
    ASSERT_TRUE(automatic && manual);
    EXPECT_EQ(automatic->server, manual->server);
    EXPECT_STRNE(automatic->server->application, "");

    chLinkListRefresh(list, 0);
    EXPECT_EQ(g_cells[1].texts, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(g_cells[2].texts, (std::vector<std::string>{"3"}));
    EXPECT_EQ(g_cells[1].reads, 1);
    const uint32_t stamp = LMQueryTimeDate(automatic);
    EXPECT_NE(stamp, 0u);
    EXPECT_TRUE(LMQueryStatus(automatic) & CHT_LINK_CONNECTED);

    // Unchanged: nothing is read.
    EXPECT_EQ(chLinkConnect(automatic, 0, 0), 0);
    EXPECT_EQ(g_cells[1].reads, 1);

    // Changed: the automatic link reads again, the manual one only waits.
    WriteFile("linked.txt", "5 6\r\n7 8\r\n", 1000000600);
    g_cells.assign(8, Cells{});
    EXPECT_EQ(chLinkConnect(automatic, 0, 0), 0);
    EXPECT_EQ(g_cells[1].texts, (std::vector<std::string>{"5", "6", "7", "8"}));
    EXPECT_TRUE(g_cells[2].texts.empty());
    EXPECT_TRUE(LMQueryStatus(manual) & CHT_LINK_WAITING);
    EXPECT_NE(LMQueryTimeDate(automatic), stamp);
    EXPECT_EQ(LMQueryTimeDate(manual), stamp);

    // A queued update of the manual link brings its data in.
    EXPECT_EQ(LMQueueLinkUpdate(manual), 0);
    EXPECT_EQ(chLinkConnect(manual, 0, 0), 0);
    EXPECT_EQ(g_cells[2].texts, (std::vector<std::string>{"7"}));
    EXPECT_FALSE(LMQueryStatus(manual) & (CHT_LINK_WAITING | CHT_LINK_QUEUED));
    unlink(path.c_str());
}

TEST_F(Links, AMissingFileIsShownOncePerServerAndABadRangeOncePerLink) {
    const std::string path = WriteFile("vanishing.txt", "1 2\r\n", 1000000000);
    ChtLink *a = AddProbed(list, 1, path + "!A1", kActiveAutomatic);
    ChtLink *b = chLinkAdd(list, 2, (path + "!B1").c_str(), 2, kActiveAutomatic, Collect);
    ASSERT_TRUE(a && b);
    unlink(path.c_str());
    // A second message box would find no answer and fail the test.
    std::string shown;
    testkit::Respond("the missing file", [&] {
        shown = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(chLinkConnect(a, 1, 1), CHT_ERR_LINK_FILE_MISSING);
    EXPECT_EQ(shown, "The data file " + path + " cannot be found.");
    EXPECT_EQ(chLinkConnect(b, 1, 1), CHT_ERR_LINK_FILE_MISSING);
    EXPECT_FALSE(LMQueryStatus(b) & CHT_LINK_CONNECTED);
    EXPECT_TRUE(a->server->flags & CHT_SERVER_REPORTED);
    EXPECT_TRUE(g_cells[1].texts.empty());

    WriteFile("vanishing.txt", "1 2\r\n", 1000000000);
    ChtLink *bad = chLinkAdd(list, 3, (path + "!Sheet:A1").c_str(), 2, kActiveAutomatic, Collect);
    ASSERT_NE(bad, nullptr);
    testkit::Respond("the bad range", [&] {
        shown = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    chLinkListRefresh(list, 1);
    EXPECT_EQ(shown, "The Text file (numbers) " + path + " has no range Sheet:A1.");
    EXPECT_TRUE(LMQueryStatus(bad) & CHT_LINK_RANGE_REPORTED);
    EXPECT_EQ(g_cells[1].texts, (std::vector<std::string>{"1"}));
    EXPECT_EQ(g_cells[2].texts, (std::vector<std::string>{"2"}));
    EXPECT_EQ(chLinkConnect(bad, 1, 1), 0); // reported already: no box
    unlink(path.c_str());
}

// Readying a link: an active link not yet attempted loses its connected
// bit; a file link is left to the file path (0, marked to be examined);
// any other cannot connect here: its retry word cleared and 1109 queued
// once for its server.
TEST_F(Links, InitializingALinkLeavesFileLinksToTheFileAndReportsTheRestOnce) {
    const std::string path = WriteFile("ready.txt", "1 2\r\n", 1000000000);
    ChtLink *file = AddProbed(list, 1, path + "!A1..B1", CHT_LINK_ACTIVE);
    ChtLink *first = chLinkAdd(list, 2, "Server|Topic!One", 2, CHT_LINK_ACTIVE, Collect);
    ChtLink *second = chLinkAdd(list, 3, "Server|Topic!Two", 2, CHT_LINK_ACTIVE, Collect);
    ASSERT_TRUE(file && first && second);
    const struct {
        ChtLink *link;
        int32_t result;
        uint16_t queued; // the newest queued error afterwards
    } cases[] = {{file, 0, 0}, {first, CHT_ERR_LINK_CONNECT, CHT_ERR_LINK_CONNECT}, {second, CHT_ERR_LINK_CONNECT, 0}};
    for (const auto &c : cases) {
        c.link->flags |= CHT_LINK_CONNECTED;
        EXPECT_EQ(LMInitializeLink(c.link), c.result) << c.link->id;
        EXPECT_EQ(Queued(), c.queued) << c.link->id;
        chErrorDrop(0);
        EXPECT_FALSE(LMQueryStatus(c.link) & CHT_LINK_CONNECTED) << c.link->id;
        EXPECT_EQ(bool(LMQueryStatus(c.link) & CHT_LINK_EXAMINE), c.result == 0) << c.link->id;
        EXPECT_EQ(chLinkRetryWord(c.link), c.result == 0 ? 1 : 0) << c.link->id;
    }
    EXPECT_EQ(LMInitializeLink(nullptr), CHT_ERR_INVALID_LINK);
    chErrorDrop(0);
    unlink(path.c_str());
}

TEST_F(Links, ALinkToNoFileFailsToConnectOncePerServer) {
    ChtLink *link = chLinkAdd(list, 1, "Server|Topic!Item", 2, kActiveAutomatic, Collect);
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(link->server->application, "");
    EXPECT_EQ(chLinkConnect(link, 1, 0), CHT_ERR_LINK_CONNECT);
    EXPECT_TRUE(link->server->flags & CHT_SERVER_REPORTED);
    EXPECT_EQ(Queued(), 0); // dropped: display was not asked
}

TEST_F(Links, CopiesKeepTheirBitsAndContextsFollowTheInstance) {
    ChtLink *automatic = chLinkAdd(list, 1, "Server|Topic!A", 2, kActiveAutomatic, Collect);
    ChtLink *manual = chLinkAdd(list, 2, "Server|Topic!B", 5, CHT_LINK_ACTIVE | CHT_LINK_QUEUED, Collect);
    ChtLink *idle = chLinkAdd(list, 3, "Other|Topic!C", 2, CHT_LINK_AUTOMATIC, Collect);
    ASSERT_TRUE(automatic && manual && idle);

    auto *instance = reinterpret_cast<ChtInstance *>(uintptr_t(0x1122334455667788ull));
    ChtLinkList *copy = chLinkListCopy(list, instance, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->modified, 0);
    const struct {
        uint32_t id;
        uint16_t flags;
        uint16_t format;
    } want[] = {{1, kActiveAutomatic, 2}, {2, CHT_LINK_ACTIVE, 5}, {3, CHT_LINK_AUTOMATIC, 2}};
    for (const auto &w : want) {
        SCOPED_TRACE(w.id);
        ChtLink *c = chLinkFind(copy, w.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(LMQueryStatus(c), w.flags);
        EXPECT_EQ(LMQueryFormat(c), w.format);
        EXPECT_EQ(LMQueryCallback(c), &Collect);
        EXPECT_EQ(LMQueryClientContext(c)[9], 0x88);
        EXPECT_EQ(LMQueryClientContext(c)[16], 0x11);
    }
    ChtLink *plain = LMCopyLink(copy, automatic);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(LMQueryStatus(plain), CHT_LINK_ACTIVE);

    chLinkListSetInstance(list, instance);
    EXPECT_EQ(LMQueryClientContext(automatic)[12], 0x55);
    EXPECT_EQ(list->instance, instance);

    // Never attempted and inactive: the unconnected switch turns it on.
    chLinkListSetAllActive(list, 1);
    EXPECT_FALSE(LMQueryStatus(idle) & CHT_LINK_ACTIVE);
    chLinkListSetUnconnectedActive(list, 1);
    EXPECT_TRUE(LMQueryStatus(idle) & CHT_LINK_ACTIVE);

    EXPECT_EQ(chLinkListCountFormat(list, 0), 3);
    EXPECT_EQ(chLinkListCountFormat(list, 2), 2);
    EXPECT_EQ(chLinkListAnyHidden(list), 0);
    manual->state |= 1 << 1; // a probe's terminate posted: not for the chart
    EXPECT_EQ(chLinkListAnyHidden(list), 1);
    EXPECT_EQ(chLinkListCountFormat(list, 0), 2);
    uint8_t *context = nullptr;
    std::vector<uint32_t> seen;
    for (ChtLink *l = chLinkListNextWithContext(list, nullptr, &context); l;
         l = chLinkListNextWithContext(list, l, &context)) {
        EXPECT_EQ(context, l->context);
        seen.push_back(l->id);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{3, 1}));
    chLinkListFree(copy);
}

TEST_F(Links, TextsAndWordsAnswerByLinkId) {
    ChtLink *link = chLinkAdd(list, 4, "Server|Topic!Item", 2, CHT_LINK_ACTIVE, Collect);
    ASSERT_NE(link, nullptr);
    const struct {
        uint32_t id;
        int32_t kind;
        uint32_t size;
        int32_t result;
        const char *text;
        uint32_t size_after;
    } cases[] = {
        {4, 1, 64, 2, "Server|Topic!Item", 18},
        {4, 4, 64, 2, "Item", 5},
        {4, 1, 10, 7, "", 18},
        {9, 1, 64, 2, "", 64},
        {9, 1, 0, 7, "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        char out[64] = "";
        uint32_t size = c.size;
        EXPECT_EQ(chLinkGetText(list, c.id, c.kind, out, &size), c.result);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(size, c.size_after);
    }
    EXPECT_EQ(LMQueryStringLength(link, 1), 17);
    EXPECT_EQ(LMQueryStringLength(link, 3), 12);

    chLinkSetClientWord(list, 4, 0x8001);
    EXPECT_EQ(chLinkGetClientWord(list, 4), 0x8001);
    EXPECT_EQ(chLinkGetClientWord(list, 9), 0);

    EXPECT_EQ(LMSetStatus(link, CHT_LINK_ACTIVE | CHT_LINK_ADVISING), 0);
    EXPECT_TRUE(link->server->flags & CHT_SERVER_REPORTED);
    chLinkSetRetryWord(link, 0);
    EXPECT_EQ(chLinkRetryWord(link), 0);
    EXPECT_EQ(chLinkRetryWord(nullptr), 0);
}

void SetDisableLinkErrors(const char *value) {
    HKEY key{};
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kChtChartDebugKey, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "DisableLinkErrors", 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                             DWORD(std::strlen(value) + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(Links, TheSettingTurnsLinkErrorsOffAndIsReadAtMostOnceASecond) {
    testkit::VirtualClock clock;
    clock.SetAutoStep(0);
    clock.Advance(5000);
    // Shows a box (answered, else the test fails) or shows none.
    auto refresh = [](ChtLinkList *l, bool box) {
        if (box)
            testkit::Respond("the link not connected", [] { testkit::PressButton(IDOK); });
        chLinkListRefresh(l, 1);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    };
    SetDisableLinkErrors("yes");
    ChtLinkList *quiet = chLinkListCreate(nullptr, nullptr);
    ASSERT_NE(chLinkAdd(quiet, 1, "Server|Topic!Item", 2, CHT_LINK_ACTIVE, Collect), nullptr);
    EXPECT_TRUE(chLinkErrorsDisabled());
    refresh(quiet, false);

    SetDisableLinkErrors("No");
    chLinkListFree(chLinkListCreate(nullptr, nullptr)); // too soon: not read
    EXPECT_TRUE(chLinkErrorsDisabled());
    clock.Advance(1000);
    chLinkListFree(chLinkListCreate(nullptr, nullptr));
    EXPECT_FALSE(chLinkErrorsDisabled());
    refresh(quiet, true);

    chLinkErrorsSuppress(1);
    refresh(quiet, false);
    chLinkErrorsSuppress(0);
    refresh(quiet, true);
    chLinkListFree(quiet);

    HKEY key{};
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kChtChartDebugKey, &key), ERROR_SUCCESS);
    RegDeleteValueA(key, "DisableLinkErrors");
    RegCloseKey(key);
}

// "ConnectMissingPoints" is read with the link-error setting at a list's
// creation and handed to the drawing's setting; a missing value keeps it.
TEST_F(Links, ConnectMissingPointsIsReadWithTheLinkErrorSetting) {
    testkit::VirtualClock clock;
    clock.SetAutoStep(0);
    clock.Advance(5000);
    HKEY key{};
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kChtChartDebugKey, &key), ERROR_SUCCESS);
    const struct {
        const char *value; // null: the value removed
        uint8_t setting;
    } cases[] = {{"yes", 1}, {"No", 0}, {"Y", 1}, {nullptr, 1}, {"n", 0}, {nullptr, 0}};
    for (const auto &c : cases) {
        if (c.value)
            ASSERT_EQ(RegSetValueExA(key, "ConnectMissingPoints", 0, REG_SZ, reinterpret_cast<const BYTE *>(c.value),
                                     DWORD(std::strlen(c.value) + 1)),
                      ERROR_SUCCESS);
        else
            RegDeleteValueA(key, "ConnectMissingPoints");
        clock.Advance(1000);
        chLinkListFree(chLinkListCreate(nullptr, nullptr));
        EXPECT_EQ(chDrawState().connect_missing_points, c.setting) << (c.value ? c.value : "(removed)");
    }
    RegDeleteValueA(key, "ConnectMissingPoints");
    RegCloseKey(key);
}

TEST_F(Links, LinkTextsResolveTheirItemAsARange) {
    const struct {
        const char *text;
        int32_t result;
        CellRange range;
    } cases[] = {
        {"f.txt!a1..c5", 0, {0, 2, 0, 4, 0, 0}},    {"f.txt!C5..A1", 0, {0, 2, 0, 4, 0, 0}},
        {"f.txt!R2C3:R4C5", 0, {2, 4, 1, 3, 0, 0}}, {"f.txt!R2C3:", CHT_ERR_BAD_RANGE_TEXT, {}},
        {"no bang", CHT_ERR_BAD_RANGE_TEXT, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        CellRange r{};
        EXPECT_EQ(chLinkTextRange(c.text, &r), c.result);
        EXPECT_EQ(Queued(), 0);
        if (c.result == 0) {
            EXPECT_EQ(std::memcmp(&r, &c.range, sizeof r), 0);
        }
    }
}

TEST_F(Links, AnEditedLinkReplacesTheOldOne) {
    ChtLink *old_link = chLinkAdd(list, 5, "Server|Topic!A", 7, kActiveAutomatic, Collect);
    ASSERT_NE(old_link, nullptr);
    ChtLink *edited = LMEditLink(list, 5, "Server|Topic!B", 0, 0, nullptr, old_link);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(chLinkFind(list, 5), edited);
    EXPECT_EQ(LMQueryFormat(edited), 7);
    EXPECT_EQ(LMQueryCallback(edited), &Collect);
    EXPECT_EQ(LMQueryStatus(edited), CHT_LINK_ACTIVE | CHT_LINK_QUEUED);
    EXPECT_EQ(chLinkListCountFormat(list, 0), 1);
    // An empty text keeps the old link.
    EXPECT_EQ(LMEditLink(list, 5, "", 0, 1, nullptr, edited), edited);

    // A link asked to connect at once that cannot is not kept.
    testkit::Respond("the link not connected", [] { testkit::PressButton(IDOK); });
    EXPECT_EQ(chLinkAddEdited(list, 6, "Other|Topic!C", 2, CHT_LINK_ACTIVE | CHT_LINK_ATTEMPTED, Collect), nullptr);
    EXPECT_EQ(chLinkFind(list, 6), nullptr);
    EXPECT_NE(chLinkAddEdited(list, 6, "Other|Topic!C", 2, CHT_LINK_ACTIVE, Collect), nullptr);
}

TEST_F(Links, OpeningTheServerReadsAFileLinkAndShowsNothing) {
    const std::string path = WriteFile("opened.txt", "1 2\r\n", 1000000000);
    ChtLink *link = AddProbed(list, 1, path + "!B1", CHT_LINK_ACTIVE);
    ChtLink *other = chLinkAdd(list, 2, "Server|Topic!Item", 2, CHT_LINK_ACTIVE, Collect);
    ASSERT_TRUE(link && other);
    EXPECT_EQ(ServerOnLine(link), 0);
    EXPECT_EQ(LMActivateInPlaceServer(link), 0);
    EXPECT_EQ(g_cells[1].texts, (std::vector<std::string>{"2"}));
    EXPECT_FALSE(LMQueryStatus(link) & CHT_LINK_OPEN_SERVER);
    // No server answers: nothing shown (a box would fail the test), nothing
    // left queued.
    EXPECT_EQ(LMOpenServer(other), 0);
    EXPECT_EQ(Queued(), 0);
    unlink(path.c_str());
}

std::vector<uint16_t> Ucs2(const std::string &text) {
    std::vector<uint16_t> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

TEST_F(Links, UnicodeLinkTextsAddAndAreCheckedAgainstTheirFile) {
    ChtLink *link = chLinkAddUnicode(list, 1, Ucs2("Server|Topic!Item").data(), 2, CHT_LINK_ACTIVE, Collect);
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(link->item, "Item");
    EXPECT_EQ(chLinkAddUnicode(list, 2, Ucs2("").data(), 2, 0, Collect), nullptr);

    const std::string dbf = std::string(KESTRANE_CHART_TEST_DATA) + "/paid.dbf";
    const struct {
        int32_t flag;
        std::string text;
        int32_t readable;
        bool probes;
    } cases[] = {
        {1, dbf + "!A1..C2", 1, true},
        {1, dbf + "!Sales:A1", 0, true},
        {1, dbf + ".missing!A1", 0, false},
        {0, dbf + "!A1..C2", 0, false},
        {1, "", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.probes) {
            for (int i = 0; i < 4; ++i)
                testkit::Respond("the missing reader", [] { testkit::PressButton(IDOK); });
        }
        EXPECT_EQ(chLinkTextIsReadable(c.flag, Ucs2(c.text).data()), c.readable);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(Queued(), 0);
    }
}

uint32_t U32At(const std::vector<uint8_t> &b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(Links, LinksSaveAndLoadBackByteIdentical) {
    const std::string path = WriteFile("saved.txt", "1 2\r\n3 4\r\n", 1000000000);
    ASSERT_NE(AddProbed(list, 1, path + "!A1..B1", kActiveAutomatic), nullptr);
    ASSERT_NE(chLinkAdd(list, 2, (path + "!A2").c_str(), 2, CHT_LINK_ACTIVE, Collect), nullptr);
    chLinkListRefresh(list, 0);

    ByteStream out;
    ChtStream writer = charttest::StreamOver(&out, false);
    ASSERT_EQ(chLinkListSave(&writer, list, nullptr), 0);
    ASSERT_EQ(out.data.size(), 6u + 2 * (4 + CHT_LINK_RECORD_SIZE) + 4);
    // Header, then the first record: stamp, format, flags, id, text.
    EXPECT_EQ(out.data[0] | out.data[1] << 8, CHT_REC_LINKS_HEADER);
    EXPECT_EQ(out.data[6] | out.data[7] << 8, CHT_REC_LINK);
    EXPECT_EQ(U32At(out.data, 10), LMQueryTimeDate(chLinkFind(list, 2)));
    EXPECT_EQ(U32At(out.data, 18), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&out.data[22])), path + "!A2");

    ChtLinkList *again = chLinkListCreate(nullptr, nullptr);
    ASSERT_NE(again, nullptr);
    g_cells.assign(8, Cells{});
    ByteStream in{out.data, 0};
    ChtStream reader = charttest::StreamOver(&in, false);
    for (int i = 0; i < 4; ++i)
        testkit::Respond("the missing reader", [] { testkit::PressButton(IDOK); });
    EXPECT_EQ(chLinkListLoad(&reader, again, nullptr, Collect), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(again->modified, 0);
    EXPECT_EQ(g_cells[1].texts, (std::vector<std::string>{"1", "2"})); // refreshed
    ASSERT_NE(chLinkFind(again, 2), nullptr);
    EXPECT_TRUE(LMQueryStatus(chLinkFind(again, 2)) & CHT_LINK_CONNECTED);

    ByteStream out2;
    ChtStream writer2 = charttest::StreamOver(&out2, false);
    ASSERT_EQ(chLinkListSave(&writer2, again, nullptr), 0);
    EXPECT_EQ(out2.data, out.data);
    chLinkListFree(again);
    unlink(path.c_str());

    uint8_t record[CHT_LINK_RECORD_SIZE];
    EXPECT_EQ(GetLinkRecord(chLinkFind(list, 1), record, CHT_LINK_RECORD_SIZE - 1, nullptr), CHT_ERR_LINK_RECORD);
    chErrorDrop(0);
    // A text the conversion refuses: 1112, and the save stops before its
    // end record.
    const ChtLinkConvertFn refuse = [](char *, uint32_t, const char *) -> int32_t { return 1; };
    EXPECT_EQ(GetLinkRecord(chLinkFind(list, 1), record, sizeof record, refuse), CHT_ERR_BAD_RANGE_TEXT);
    chErrorDrop(0);
    ByteStream refused;
    ChtStream refused_writer = charttest::StreamOver(&refused, false);
    EXPECT_EQ(chLinkListSave(&refused_writer, list, refuse), 1);
    EXPECT_EQ(refused.data.size(), 6u) << "the header alone";
    chErrorDrop(0);
}

std::vector<uint8_t> LinkBody(const std::string &text, uint32_t id) {
    std::vector<uint8_t> body(CHT_LINK_RECORD_SIZE, 0);
    body[4] = 2;
    body[6] = CHT_LINK_ACTIVE;
    body[8] = uint8_t(id);
    std::memcpy(&body[12], text.data(), std::min<size_t>(text.size(), 500));
    return body;
}

TEST_F(Links, StoredSectionsThatBreakTheRulesStopTheLoad) {
    using charttest::PutRecord;
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int32_t result;
        int links;
        uint16_t error = 0; // queued by the load
    };
    std::vector<Case> cases;
    const std::vector<uint8_t> v1 = {1, 0}, v2 = {2, 0};
    {
        Case c{"a good section", {}, 0, 1};
        PutRecord(&c.bytes, CHT_REC_LINKS_HEADER, v1);
        PutRecord(&c.bytes, CHT_REC_LINK, LinkBody("Server|Topic!Item", 1));
        PutRecord(&c.bytes, CHT_REC_LINKS_END, {});
        cases.push_back(c);
    }
    {
        Case c{"header version 2", {}, 1, 0};
        PutRecord(&c.bytes, CHT_REC_LINKS_HEADER, v2);
        PutRecord(&c.bytes, CHT_REC_LINK, LinkBody("Server|Topic!Item", 1));
        PutRecord(&c.bytes, CHT_REC_LINKS_END, {});
        cases.push_back(c);
    }
    {
        Case c{"a record longer than its slot", {}, 1, 0, CHT_ERR_LINK_RECORD};
        std::vector<uint8_t> body = LinkBody("Server|Topic!Item", 1);
        body.push_back(0);
        PutRecord(&c.bytes, CHT_REC_LINK, body);
        PutRecord(&c.bytes, CHT_REC_LINKS_END, {});
        cases.push_back(c);
    }
    {
        Case c{"a record shorter than its slot", {}, 1, 0, CHT_ERR_LINK_RECORD};
        std::vector<uint8_t> body = LinkBody("Server|Topic!Item", 1);
        body.pop_back();
        PutRecord(&c.bytes, CHT_REC_LINK, body);
        PutRecord(&c.bytes, CHT_REC_LINKS_END, {});
        cases.push_back(c);
    }
    {
        Case c{"a text without its terminator", {}, 1, 0, CHT_ERR_LINK_RECORD};
        PutRecord(&c.bytes, CHT_REC_LINK, LinkBody(std::string(500, 'a'), 1));
        PutRecord(&c.bytes, CHT_REC_LINKS_END, {});
        cases.push_back(c);
    }
    {
        Case c{"a text of 255 characters is skipped", {}, 0, 1};
        PutRecord(&c.bytes, CHT_REC_LINK, LinkBody(std::string(250, 'a') + "!item", 1));
        PutRecord(&c.bytes, CHT_REC_LINK, LinkBody("Server|Topic!Item", 2));
        PutRecord(&c.bytes, CHT_REC_LINKS_END, {});
        cases.push_back(c);
    }
    {
        Case c{"another record past 2048 bytes is skipped", {}, 0, 1};
        PutRecord(&c.bytes, 4242, std::vector<uint8_t>(3000, 7));
        PutRecord(&c.bytes, CHT_REC_LINK, LinkBody("Server|Topic!Item", 1));
        PutRecord(&c.bytes, CHT_REC_LINKS_END, {});
        cases.push_back(c);
    }
    {
        Case c{"no end record", {}, 1, 0};
        PutRecord(&c.bytes, CHT_REC_LINK, LinkBody("Server|Topic!Item", 1));
        cases.push_back(c);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChtLinkList *loaded = chLinkListCreate(nullptr, nullptr);
        ByteStream in{c.bytes, 0};
        ChtStream reader = charttest::StreamOver(&in, false);
        // A loaded section is refreshed: its link has no server to answer.
        if (c.result == 0)
            testkit::Respond("the link not connected", [] { testkit::PressButton(IDOK); });
        EXPECT_EQ(chLinkListLoad(&reader, loaded, nullptr, Collect), c.result);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        if (c.error) {
            EXPECT_EQ(Queued(), c.error);
        }
        int n = 0;
        for (ChtLink *l = EnumLinks(loaded, nullptr); l; l = EnumLinks(loaded, l))
            ++n;
        EXPECT_EQ(n, c.links);
        chLinkListFree(loaded);
        chErrorDrop(0);
    }
}

} // namespace link_manager_test

namespace link_manager_test {

// Stored OLE links cannot connect here: the failure is told once per
// server and their records save back as they were read.
TEST_F(Links, StoredOleLinksSaveBackUnchanged) {
    using charttest::PutRecord;
    std::vector<uint8_t> bytes;
    PutRecord(&bytes, CHT_REC_LINKS_HEADER, {1, 0});
    for (uint32_t id : {1u, 2u}) {
        std::vector<uint8_t> body = LinkBody("C:\\docs\\report.doc!Table" + std::to_string(id), id);
        body[0] = 99; // stamp
        body[6] = CHT_LINK_ACTIVE | CHT_LINK_AUTOMATIC | CHT_LINK_CONNECTED | CHT_LINK_OLE;
        PutRecord(&bytes, CHT_REC_LINK, body);
    }
    PutRecord(&bytes, CHT_REC_LINKS_END, {});
    ChtLinkList *loaded = chLinkListCreate(nullptr, nullptr);
    ByteStream in{bytes, 0};
    ChtStream reader = charttest::StreamOver(&in, false);
    std::string told;
    testkit::Respond("OLE links not available", [&] {
        told = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(chLinkListLoad(&reader, loaded, nullptr, Collect), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_NE(told.find("OLE"), std::string::npos) << told;
    ByteStream out;
    ChtStream writer = charttest::StreamOver(&out, false);
    ASSERT_EQ(chLinkListSave(&writer, loaded, nullptr), 0);
    EXPECT_EQ(out.data, bytes);
    chLinkListFree(loaded);
}

} // namespace link_manager_test
