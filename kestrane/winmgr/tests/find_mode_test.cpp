// Find mode and sorting in a form view of the running program: requests
// typed into field boxes find what a filter of the table finds, nothing
// found asks, Escape gives the browse record back, sorts by the focus
// field, and the top-N and duplicates passes of stored finds.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/chrome/field_chooser.h"
#include "kestrane/dialogs/progress.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/sort_fields.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/winhooks.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "kstrexpr/key.h"
#include "zvsqry01/find_execution.h"
#include "platform/base/byteio.h"

using namespace winmgr_test;

namespace {

int32_t g_cancelAfter = 0, g_steps = 0;

struct Customer {
    int id;
    const char *name;
    const char *city;
};
// The fixture's five customers (no city) and these.
const Customer kMore[] = {{101, "Smith", "Leeds"},
                          {102, "Smythe", "York"},
                          {150, "Jones", "Leeds"},
                          {160, "Smart", "Bath"},
                          {99, "O'Hara", "York"}};

class FindModeTest : public RecordViewTest {
  protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        g_boxes.clear();
        g_answers.clear();
        g_cancelAfter = g_steps = 0;
        MessageHooks().messageBoxWithHelp = AnswerBox;
        for (int i = 0; i < kCustomerCount; ++i)
            all_.push_back({i + 1, kNames[i], ""});
    }
    void TearDown() override {
        MessageHooks().messageBoxWithHelp = nullptr;
        JoinHooks().services.progressStep = nullptr;
        RecordViewTest::TearDown();
    }
    // Adds customers (and shows all records again).
    void AddCustomers(const std::vector<Customer> &customers) {
        TableHandle *t = Table();
        for (const Customer &c : customers) {
            std::vector<uint8_t> buf(t->recordSize);
            DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
            const double id = c.id;
            DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, &id);
            DataBuffSetValue(&t->fields[1], buf.data(), t->recordSize, c.name);
            if (*c.city)
                DataBuffSetValue(&t->fields[2], buf.data(), t->recordSize, c.city);
            ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
            all_.push_back(c);
        }
        Command(IDM_SHOW_ALL_RECORDS);
    }
    void AddOrder(double id, double customer, double total) {
        TableHandle *t = JoinGetTable(Doc()->join, 2)->handle;
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, &id);
        DataBuffSetValue(&t->fields[1], buf.data(), t->recordSize, &customer);
        DataBuffSetValue(&t->fields[2], buf.data(), t->recordSize, &total);
        ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    }
    FieldID Field2(const char *name, TableID table) { return JoinFindFieldByName(Doc()->join, name, table); }

    std::vector<std::string> Want(const std::function<bool(const Customer &)> &keep) {
        std::vector<std::string> names;
        for (const Customer &c : all_)
            if (keep(c))
                names.push_back(c.name);
        return names;
    }
    // A find of the current join with only a duplicates or top-N pass.
    uint16_t PassFind(const char *field, bool ascending, uint16_t duplicates, uint8_t topKind, uint16_t topValue) {
        AJoin *join = Doc()->join;
        const uint16_t n = FindAllocate(join, false);
        StoredFind *f = JoinStoredFind(join, n);
        const FieldID id = Field(field);
        const int32_t direction[] = {ascending ? 1 : 0};
        KeyExpression *key = CollectChosenFields(&id, 1, direction, nullptr, nullptr);
        EXPECT_TRUE(key);
        if (duplicates) {
            f->duplicatesKind = duplicates;
            f->duplicatesKey = key;
        } else {
            f->topNKind = topKind;
            f->topNValue = topValue;
            f->topNKey = key;
        }
        return n;
    }

    std::vector<Customer> all_;
};

TEST_F(FindModeTest, FindEntersFindModeWithAnEmptyRequest) {
    Command(IDM_FIND);
    DocumentData *d = Doc();
    ASSERT_TRUE(d->modeWord & kModeFind);
    AJoinRecord *r = CurrentRecord();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->findMode, 1);
    EXPECT_EQ(r->requestNumber, 1);
    EXPECT_EQ(FindEditRequestCount(), 1);
    EXPECT_EQ(Shown(), ""); // no condition yet
    // Find again adds a second request and shows it; empty rows are
    // dropped first, so the rows do not pile up.
    FieldConversion conversion{};
    ASSERT_EQ(SetRecordFieldValue(r, Field("Name"), "B", &conversion, 0), 0);
    Command(IDM_FIND);
    EXPECT_EQ(FindEditRequestCount(), 2);
    EXPECT_EQ(CurrentRecord()->requestNumber, 2);
    Command(IDM_FIND);
    EXPECT_EQ(FindEditRequestCount(), 2);
    Command(IDM_FIRST_RECORD);
    EXPECT_EQ(Shown(), "B");
}

TEST_F(FindModeTest, NewRequestEntersFindModeAndAddsOneAfterTheLast) {
    // 4423 (a command of the view window) from browse: find mode with one
    // empty request, as 4401.
    ASSERT_TRUE(view_);
    const auto newRequest = [view = view_] {
        SendMessageA(view, WM_COMMAND, IDM_FIND_NEW, 0);
        testkit::PumpUntilIdle();
    };
    newRequest();
    ASSERT_TRUE(Doc()->modeWord & kModeFind);
    ASSERT_TRUE(CurrentRecord());
    EXPECT_EQ(CurrentRecord()->findMode, 1);
    EXPECT_EQ(FindEditRequestCount(), 1);
    // In find mode it adds a request after a filled one and shows it; the
    // filled one keeps its condition.
    FieldConversion conversion{};
    ASSERT_EQ(SetRecordFieldValue(CurrentRecord(), Field("Name"), "C", &conversion, 0), 0);
    newRequest();
    EXPECT_EQ(FindEditRequestCount(), 2);
    EXPECT_EQ(CurrentRecord()->requestNumber, 2);
    EXPECT_EQ(Shown(), "");
    Command(IDM_FIRST_RECORD);
    EXPECT_EQ(Shown(), "C");
}

// The request record steps on to the next request, never past the last; a
// new request moves it on to the request added.
TEST_F(FindModeTest, TheRequestRecordMovesOnToTheNextRequest) {
    Command(IDM_FIND);
    AJoinRecord *r = CurrentRecord();
    ASSERT_TRUE(r && r->findMode);
    EXPECT_EQ(PositionFindRequestRecord(), 1) << "one request: none after it";
    EXPECT_EQ(r->requestNumber, 1);
    FieldConversion conversion{};
    ASSERT_EQ(SetRecordFieldValue(r, Field("Name"), "B", &conversion, 0), 0);
    ASSERT_EQ(FindEditNewRequest(), 2);
    EXPECT_EQ(CurrentRecord()->requestNumber, 2);
    CurrentRecord()->requestNumber = 1;
    EXPECT_EQ(PositionFindRequestRecord(), 0);
    EXPECT_EQ(CurrentRecord()->requestNumber, 2);
    EXPECT_EQ(PositionFindRequestRecord(), 1);
    EXPECT_EQ(CurrentRecord()->requestNumber, 2);
}

TEST_F(FindModeTest, CriteriaFindWhatAFilterOfTheTableFinds) {
    AddCustomers(std::vector<Customer>(std::begin(kMore), std::end(kMore)));
    AddOrder(1, 2, 50);
    AddOrder(2, 101, 250);
    AddOrder(3, 150, 20);
    AddOrder(4, 150, 300);
    char equals[64];
    MakeEqualsCondition(equals, sizeof equals, "O'Hara");
    EXPECT_STREQ(equals, "='O''Hara'");
    const struct Case {
        const char *field;
        TableID table;
        const char *text;
        std::function<bool(const Customer &)> keep;
    } cases[] = {
        {"Name", 1, "Sm*", [](const Customer &c) { return std::string(c.name).rfind("Sm", 0) == 0; }},
        {"Id", 1, ">100", [](const Customer &c) { return c.id > 100; }},
        {"Id", 1, "100...155", [](const Customer &c) { return c.id >= 100 && c.id <= 155; }},
        {"City", 1, "Leeds", [](const Customer &c) { return std::string(c.city) == "Leeds"; }},
        {"Name", 1, equals, [](const Customer &c) { return std::string(c.name) == "O'Hara"; }},
        // Customers by a field of their orders.
        {"Total", 2, ">200", [](const Customer &c) { return c.id == 101 || c.id == 150; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        FindBy({{Field2(c.field, c.table), c.text}});
        EXPECT_FALSE(Doc()->modeWord & kModeFind);
        const std::vector<std::string> want = Want(c.keep);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(Found(), want);
        EXPECT_EQ(Shown(), want.front());
        EXPECT_TRUE(g_boxes.empty());
    }
    // Two conditions in one request must both hold.
    FindBy({{Field("City"), "York"}, {Field("Id"), "<100"}});
    EXPECT_EQ(Found(), std::vector<std::string>{"O'Hara"});
}

TEST_F(FindModeTest, NothingFoundAsksAndKeepsTheFoundSet) {
    AddCustomers({{101, "Smith", "Leeds"}, {102, "Smythe", "York"}});
    FindBy({{Field("City"), "York"}});
    ASSERT_EQ(Found(), std::vector<std::string>{"Smythe"});
    Command(IDM_SHOW_ALL_RECORDS);
    Command(IDM_FIRST_RECORD);
    Command(IDM_NEXT_RECORD);
    ASSERT_EQ(Shown(), "Bob");
    // Yes: the requests stay on screen.
    g_answers = {IDYES};
    FindBy({{Field("Name"), "Zz"}});
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].id, kFindNothingFoundMessage);
    EXPECT_EQ(g_boxes[0].style & MB_TYPEMASK, UINT(MB_YESNO));
    EXPECT_TRUE(Doc()->modeWord & kModeFind);
    EXPECT_EQ(Shown(), "Zz");
    // No: find mode ends, the found set and record are as they were.
    g_answers = {IDNO};
    Command(IDM_ENTER_RECORD);
    EXPECT_EQ(g_boxes.size(), 2u);
    EXPECT_FALSE(Doc()->modeWord & kModeFind);
    EXPECT_EQ(Found().size(), size_t(kCustomerCount + 2));
    EXPECT_EQ(Shown(), "Bob");
}

TEST_F(FindModeTest, EscapeGivesTheBrowseRecordBack) {
    AddCustomers(std::vector<Customer>(std::begin(kMore), std::end(kMore)));
    FindBy({{Field("Name"), "Sm*"}});
    Command(IDM_NEXT_RECORD);
    ASSERT_EQ(Shown(), "Smythe");
    Command(IDM_FIND);
    FieldConversion conversion{};
    ASSERT_EQ(SetRecordFieldValue(CurrentRecord(), Field("Name"), "Jones", &conversion, 0), 0);
    SendMessageA(view_, WM_CHAR, VK_ESCAPE, 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(Doc()->modeWord & kModeFind);
    EXPECT_EQ(Shown(), "Smythe");
    EXPECT_EQ(Found(), (std::vector<std::string>{"Smith", "Smythe", "Smart"}));
    EXPECT_EQ(CurrentFindState()->findBeingEdited, 0);
}

TEST_F(FindModeTest, ABlankConditionClearsItsCell) {
    Command(IDM_FIND);
    FieldConversion conversion{};
    AJoinRecord *r = CurrentRecord();
    ASSERT_EQ(SetRecordFieldValue(r, Field("Name"), "Bob", &conversion, 0), 0);
    EXPECT_EQ(Shown(), "Bob");
    ASSERT_EQ(SetRecordFieldValue(r, Field("Name"), "   ", &conversion, 0), 0);
    EXPECT_EQ(Shown(), "");
    // Nothing left to find: find mode ends, the record before it is shown
    // and every record stays found.
    Command(IDM_ENTER_RECORD);
    EXPECT_FALSE(Doc()->modeWord & kModeFind);
    EXPECT_EQ(Found().size(), size_t(kCustomerCount));
    EXPECT_EQ(Shown(), "Ada");
    // A text the criteria parser refuses is reported and not stored.
    Command(IDM_FIND);
    ASSERT_NE(SetRecordFieldValue(CurrentRecord(), Field("Id"), "'open", &conversion, 0), 0);
    EXPECT_FALSE(g_boxes.empty());
    EXPECT_EQ(Shown(), "");
}

TEST_F(FindModeTest, SortByTheFocusField) {
    AddCustomers(std::vector<Customer>(std::begin(kMore), std::end(kMore)));
    auto sorted = Want([](const Customer &) { return true; });
    std::sort(sorted.begin(), sorted.end());
    Doc()->focusObject = BoxOf(Field("Name"));
    ASSERT_NE(Doc()->focusObject, 0);
    Command(IDM_SORT_ASCENDING);
    EXPECT_EQ(Found(), sorted);
    EXPECT_EQ(Shown(), sorted.front());
    Doc()->focusObject = BoxOf(Field("Name"));
    Command(IDM_SORT_DESCENDING);
    std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(Found(), sorted);
    // A sort of a found set keeps its records.
    FindBy({{Field("Name"), "Sm*"}});
    Doc()->focusObject = BoxOf(Field("Name"));
    Command(IDM_SORT_ASCENDING);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Smart", "Smith", "Smythe"}));
    Doc()->focusObject = BoxOf(Field("City"));
    Command(IDM_SORT_DESCENDING);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Smythe", "Smith", "Smart"}));
    // Show all lists every record in the table's order again.
    Command(IDM_SHOW_ALL_RECORDS);
    EXPECT_EQ(Found(), Want([](const Customer &) { return true; }));
}

// Running the current find again in a new order finds its records anew (a
// record stored since the find joins them) and puts them in that order;
// with no find in force the records are only put in order; a cancelled
// sort dialog runs nothing.
TEST_F(FindModeTest, RerunningTheFindWithASortFindsAnewInThatOrder) {
    AddCustomers(std::vector<Customer>(std::begin(kMore), std::end(kMore)));
    const FieldID name = Field("Name");
    const int32_t down[] = {0}, up[] = {1};
    KeyExpression *descending = CollectChosenFields(&name, 1, down, nullptr, nullptr);
    KeyExpression *ascending = CollectChosenFields(&name, 1, up, nullptr, nullptr);
    ASSERT_TRUE(descending && ascending);
    FindBy({{name, "Sm*"}});
    ASSERT_EQ(Found(), (std::vector<std::string>{"Smith", "Smythe", "Smart"}));
    ASSERT_NO_FATAL_FAILURE(Insert(Table(), 170, "Smalls"));
    ASSERT_NO_FATAL_FAILURE(Insert(Table(), 171, "Brown"));
    EXPECT_EQ(RerunFindWithSort(0, descending), 0);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Smythe", "Smith", "Smart", "Smalls"}));
    EXPECT_EQ(RerunFindWithSort(0, ascending), 0);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Smalls", "Smart", "Smith", "Smythe"}));

    // A cancelled dialog: nothing runs, the order stays.
    testkit::Respond("cancel the sort", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(RerunFindWithSort(0, nullptr), kFindStatusCancelled);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Smalls", "Smart", "Smith", "Smythe"}));

    // Every record, no find: put in order only.
    Command(IDM_SHOW_ALL_RECORDS);
    auto every = Want([](const Customer &) { return true; });
    every.push_back("Smalls");
    every.push_back("Brown");
    ASSERT_EQ(Found(), every);
    EXPECT_EQ(RerunFindWithSort(0, descending), 0);
    std::sort(every.begin(), every.end(), std::greater<>());
    EXPECT_EQ(Found(), every);
    exprDelS(descending);
    exprDelS(ascending);
}

TEST_F(FindModeTest, RecordsAddedAfterAFindStayFound) {
    AddCustomers(std::vector<Customer>(std::begin(kMore), std::end(kMore)));
    FindBy({{Field("Name"), "Sm*"}});
    ASSERT_EQ(Found(), (std::vector<std::string>{"Smith", "Smythe", "Smart"}));
    Command(IDM_NEW_RECORD);
    ASSERT_NO_FATAL_FAILURE(Edit("Zed"));
    Command(IDM_ENTER_RECORD);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Smith", "Smythe", "Smart", "Zed"}));
    // A sort keeps it among the found records.
    Doc()->focusObject = BoxOf(Field("Name"));
    Command(IDM_SORT_DESCENDING);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Zed", "Smythe", "Smith", "Smart"}));
}

// A sort stands on the found set or finds its records again as the find
// engine's strategy says: a scan that found fewer than half of the table
// is cheaper to run again (records stored behind the view's back since are
// found then), a find of most of the table is reused as it is. Records
// added through the view are never lost by finding again, also after a
// sort took them in.
TEST_F(FindModeTest, ASortFindsAgainAsTheFindsStrategySays) {
    AddCustomers(std::vector<Customer>(std::begin(kMore), std::end(kMore)));
    auto sort = [this](UINT command) {
        Doc()->focusObject = BoxOf(Field("Name"));
        Command(command);
    };
    FindBy({{Field("Name"), "Sm*"}});
    ASSERT_EQ(Found(), (std::vector<std::string>{"Smith", "Smythe", "Smart"}));
    EXPECT_EQ(CurrentFindState()->strategy, kFndStrategyScan);
    ASSERT_NO_FATAL_FAILURE(Insert(Table(), 170, "Smalls"));
    sort(IDM_SORT_DESCENDING);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Smythe", "Smith", "Smart", "Smalls"})) << "found again";

    FindBy({{Field("Name"), "Smy*"}});
    ASSERT_EQ(Found(), std::vector<std::string>{"Smythe"});
    Command(IDM_NEW_RECORD);
    ASSERT_NO_FATAL_FAILURE(Edit("Zed"));
    Command(IDM_ENTER_RECORD);
    ASSERT_NO_FATAL_FAILURE(Insert(Table(), 171, "Smyth"));
    for (UINT command : {IDM_SORT_ASCENDING, IDM_SORT_DESCENDING}) {
        sort(command);
        std::vector<std::string> kept{"Smythe", "Zed"};
        if (command == IDM_SORT_DESCENDING)
            std::reverse(kept.begin(), kept.end());
        EXPECT_EQ(Found(), kept) << "reused, the added record kept";
    }

    // Most of the table found: the found set stands for its find.
    FindBy({{Field("Id"), ">2"}});
    const std::vector<std::string> most = Found();
    ASSERT_GE(most.size(), 7u); // of 13
    ASSERT_NO_FATAL_FAILURE(Insert(Table(), 172, "Aaron"));
    sort(IDM_SORT_ASCENDING);
    const std::vector<std::string> sorted = Found();
    EXPECT_EQ(std::count(sorted.begin(), sorted.end(), "Aaron"), 0) << "reused";
    EXPECT_EQ(sorted.size(), most.size());
}

TEST_F(FindModeTest, SortableFields) {
    AJoin *join = Doc()->join;
    for (const char *name : {"Id", "Name", "City"})
        EXPECT_TRUE(IsFieldSortable(join, Field(name))) << name;
    EXPECT_FALSE(IsFieldSortable(join, MakeFieldID(kTableVars, 1))); // the variable
    EXPECT_FALSE(IsFieldSortable(join, MakeFieldID(1, 99)));         // no such field
    // Two summary fields that read each other have no summary part (and
    // asking does not recurse without end).
    FieldID a = 0, b = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join, "SumA", "City + 'a'", 1, 0, 0, &a), 0);
    ASSERT_EQ(JoinAddCalculatedFieldText(join, "SumB", "City + 'b'", 1, 0, 0, &b), 0);
    AFieldEntry *ea = JoinGetField(join, a), *eb = JoinGetField(join, b);
    ASSERT_TRUE(ea && ea->calc && eb && eb->calc);
    const FieldID id = Field("City");
    for (auto [from, to] : {std::pair{ea, b}, std::pair{eb, a}}) // A reads B, B reads A
        for (uint32_t i = 0; i + 4 <= from->calc->codeLength; ++i)
            if (kst::LoadLE32(from->calc->code + i) == id)
                kst::StoreLE32(from->calc->code + i, to);
    ea->calc->flags |= kFormulaSummary;
    eb->calc->flags |= kFormulaSummary;
    EXPECT_EQ(SummaryPartOfField(join, a, 0), 0);
    EXPECT_FALSE(IsFieldSortable(join, a));
    // A key built twice from one field has one part.
    const FieldID fields[] = {Field("Name"), Field("Name")};
    KeyExpression *key = CollectChosenFields(fields, 2, nullptr, nullptr, nullptr);
    ASSERT_TRUE(key);
    EXPECT_EQ(exprPartCountS(key), 1u);
    exprDelS(key);
}

TEST_F(FindModeTest, TopNKeepsTiesWithTheLastRecord) {
    AddCustomers({{11, "A", "5"}, {12, "B", "4"}, {13, "C", "4"}, {14, "D", "4"}, {15, "E", "1"}});
    FindBy({{Field("Id"), ">10"}});
    ASSERT_EQ(Found().size(), 5u);
    EXPECT_EQ(PerformFind(PassFind("City", false, 0, kTopCount, 3), nullptr, 0), 0);
    EXPECT_EQ(Found(), (std::vector<std::string>{"A", "B", "C", "D"}));
    // 10 percent of five records: one.
    FindBy({{Field("Id"), ">10"}});
    EXPECT_EQ(PerformFind(PassFind("City", false, 0, kTopPercent, 10), nullptr, 0), 0);
    EXPECT_EQ(Found(), std::vector<std::string>{"A"});
    // B changed since the find: it was filtered when it changed, so the top
    // three are three unchanged records.
    FindBy({{Field("Id"), ">10"}});
    AJoinRecord *b = CopyOfRecord(static_cast<AJoinRecord *>(Doc()->editState.record));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(ReadFirstRecordForObject(b, 1), 0);
    ASSERT_NE(ReadNextRecordForObject(b, 1), 0);
    ASSERT_EQ(NoteChangedRecord(b, 1, kRecordChanged), 1);
    FreeIfSet(b);
    EXPECT_EQ(PerformFind(PassFind("City", false, 0, kTopCount, 3), nullptr, 0), 0);
    EXPECT_EQ(Found(), (std::vector<std::string>{"A", "C", "D"}));
}

TEST_F(FindModeTest, DuplicatesKinds) {
    AddCustomers({{11, "a1", "A"}, {12, "a2", "A"}, {13, "b", "B"}, {14, "c1", "C"}, {15, "c2", "C"}});
    const struct {
        uint16_t kind;
        std::vector<std::string> kept;
    } cases[] = {{kDuplicatesAll, {"a1", "a2", "c1", "c2"}},
                 {kDuplicatesAllButFirst, {"a2", "c2"}},
                 {kDuplicatesFirstOnly, {"a1", "b", "c1"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        FindBy({{Field("Id"), ">10"}});
        ASSERT_EQ(Found().size(), 5u);
        EXPECT_EQ(PerformFind(PassFind("City", true, c.kind, 0, 0), nullptr, 0), 0);
        EXPECT_EQ(Found(), c.kept);
    }
}

TEST_F(FindModeTest, FailuresLeaveTheFoundSet) {
    AddCustomers(std::vector<Customer>(std::begin(kMore), std::end(kMore)));
    FindBy({{Field("Name"), "Sm*"}});
    Command(IDM_NEXT_RECORD);
    const std::vector<std::string> before = Found();
    const uint16_t found = CurrentFindState()->foundFind;
    // A cancel during the sort.
    JoinHooks().services.progressStep = [](int32_t) -> int32_t { return ++g_steps > 1; };
    Doc()->focusObject = BoxOf(Field("Name"));
    Command(IDM_SORT_ASCENDING);
    JoinHooks().services.progressStep = nullptr;
    EXPECT_GT(g_steps, 1);
    EXPECT_EQ(Found(), before);
    EXPECT_EQ(CurrentFindState()->foundFind, found);
    // A top-N key on another table than the main table.
    AJoin *join = Doc()->join;
    const uint16_t n = FindAllocate(join, false);
    StoredFind *f = JoinStoredFind(join, n);
    const FieldID total = Field2("Total", 2);
    const int32_t down[] = {0};
    f->topNKey = CollectChosenFields(&total, 1, down, nullptr, nullptr);
    ASSERT_TRUE(f->topNKey);
    f->topNKind = kTopCount;
    f->topNValue = 1;
    g_boxes.clear();
    EXPECT_EQ(PerformFind(n, nullptr, 0), kFindStatusKeyTable);
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(PerformFind(n, nullptr, kPerformNoMessage), kFindStatusKeyTable);
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(Found(), before);
    EXPECT_EQ(CurrentFindState()->foundFind, found);
}

TEST_F(FindModeTest, APerformedFindIsEditedFromItsCompiledForm) {
    AddCustomers(std::vector<Customer>(std::begin(kMore), std::end(kMore)));
    FindBy({{Field("Name"), "Sm*"}, {Field("City"), "Leeds"}});
    ASSERT_EQ(Found(), std::vector<std::string>{"Smith"});
    const uint16_t n = CurrentFindState()->foundFind;
    StoredFind *f = JoinStoredFind(Doc()->join, n);
    ASSERT_TRUE(f && f->compiledFind);
    EXPECT_EQ(f->requestGrid, nullptr); // only its compiled form is kept
    EXPECT_EQ(f->conditionFields, (std::vector<FieldID>{Field("Name"), Field("City")}));
    const uint16_t edited = EditStoredFind(n);
    ASSERT_NE(edited, 0);
    EXPECT_NE(edited, n);
    EXPECT_TRUE(Doc()->modeWord & kModeFind);
    RefreshViewDisplay();
    EXPECT_EQ(FindEditRequestCount(), 1);
    EXPECT_NE(Shown(), "");
    // Ending find mode compiles the requests without running them.
    EXPECT_EQ(EndFindMode(), edited);
    EXPECT_FALSE(Doc()->modeWord & kModeFind);
    EXPECT_NE(JoinStoredFind(Doc()->join, edited)->compiledFind, nullptr);
    // With no condition at all the find being edited is thrown away.
    Command(IDM_FIND);
    EXPECT_EQ(EndFindMode(), 0);
    EXPECT_EQ(CurrentFindState()->findBeingEdited, 0);
    EXPECT_EQ(Found(), std::vector<std::string>{"Smith"});
}

TEST_F(FindModeTest, CodeDisplayTexts) {
    char buffer[16];
    EXPECT_EQ(GetCodeDisplayText(3804, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "<=");
    EXPECT_EQ(GetCodeDisplayText(3800, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "*");
    EXPECT_EQ(GetCodeDisplayText(3812, buffer, sizeof buffer), 1);
    EXPECT_EQ(std::strlen(buffer), 1u);
    EXPECT_EQ(GetCodeDisplayText(3999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

} // namespace

namespace {

// A find over a large table on a slow disk: every progress call of the
// find engine costs 200 ms of the virtual clock. A pattern ("Le*") is
// tested record by record, with a progress call every 50 records.
struct SlowFind {
    testkit::VirtualClock *clock = nullptr;
    int32_t (*gaugeStep)(int32_t) = nullptr;
    bool shown = false, frameDisabled = false, cancel = false;
    int calls = 0;
    std::string text;
} g_slow;

int32_t SlowStep(int32_t n) {
    ++g_slow.calls;
    g_slow.clock->Advance(200);
    const int32_t r = g_slow.gaugeStep(n);
    if (HWND gauge = ShownProgressGaugeWindow(); gauge && IsWindowVisible(gauge)) {
        g_slow.shown = true;
        g_slow.frameDisabled = !IsWindowEnabled(AppState().mainFrame);
        char text[128] = "";
        GetDlgItemTextA(gauge, kGaugeMessageItem, text, sizeof text);
        g_slow.text = text;
        if (g_slow.cancel) {
            g_slow.cancel = false;
            SendMessageA(gauge, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        }
    }
    return r;
}

class LongFindTest : public FindModeTest {
  protected:
    void SetUp() override {
        // Gauge records kept from an earlier program of this process hold
        // dialogs that went with it.
        FreeProgressGaugeRecords();
        FindModeTest::SetUp();
        clock_.SetAutoStep(1);
        // 2000 customers, every seventh in Leeds.
        names_.reserve(kMany);
        for (int i = 0; i < kMany; ++i)
            names_.push_back("C" + std::to_string(1000 + i));
        std::vector<Customer> many;
        for (int i = 0; i < kMany; ++i)
            many.push_back({1000 + i, names_[size_t(i)].c_str(), i % 7 == 0 ? "Leeds" : "York"});
        ASSERT_NO_FATAL_FAILURE(AddCustomers(many));
        g_slow = SlowFind{};
        g_slow.clock = &clock_;
        g_slow.gaugeStep = WindowHooks().progressStep;
        ASSERT_TRUE(g_slow.gaugeStep) << "the program's gauge takes the progress calls";
        WindowHooks().progressStep = SlowStep;
    }
    void TearDown() override {
        WindowHooks().progressStep = g_slow.gaugeStep;
        FindModeTest::TearDown();
        FreeProgressGaugeRecords();
    }
    static constexpr int kMany = 2000;
    testkit::VirtualClock clock_;
    std::vector<std::string> names_;
};

TEST_F(LongFindTest, ALongFindShowsTheGauge) {
    FindBy({{Field("City"), "Le*"}});
    EXPECT_TRUE(g_slow.shown) << "the gauge appears after three seconds; steps: " << g_slow.calls;
    EXPECT_GT(g_slow.calls, 15);
    EXPECT_TRUE(g_slow.frameDisabled);
    EXPECT_EQ(g_slow.text, LoadTextString(496)) << "the finding message";
    EXPECT_FALSE(ShownProgressGaugeWindow()) << "gone with the find";
    EXPECT_TRUE(IsWindowEnabled(AppState().mainFrame));
    EXPECT_EQ(Found(), Want([](const Customer &c) { return std::string(c.city) == "Leeds"; }));
}

TEST_F(LongFindTest, CancelInTheGaugeKeepsTheFoundSet) {
    const std::vector<std::string> before = Found();
    ASSERT_EQ(before.size(), size_t(kCustomerCount + kMany));
    g_slow.cancel = true;
    FindBy({{Field("City"), "Le*"}});
    EXPECT_TRUE(g_slow.shown);
    EXPECT_FALSE(g_slow.cancel) << "cancelled from the gauge";
    EXPECT_FALSE(Doc()->modeWord & kModeFind);
    EXPECT_EQ(Found(), before);
    EXPECT_FALSE(ShownProgressGaugeWindow());
    EXPECT_TRUE(IsWindowEnabled(AppState().mainFrame));
    // The next find runs to its end.
    FindBy({{Field("City"), "Le*"}});
    EXPECT_EQ(Found().size(), size_t((kMany + 6) / 7));
}

// The sample customers table (NAME, TOWN, SINCE and the memo NOTES) as an
// untitled document.
class SampleFindTest : public ProgramTest {
  protected:
    struct Row {
        std::string name, town, since; // since: yyyymmdd
    };
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        dir_ = testkit::TempDir();
        const std::filesystem::path samples = std::filesystem::path(testkit::BuildBinDir()) / "samples";
        for (const char *f : {"customers.dbf", "customers.dbt"})
            std::filesystem::copy_file(samples / f, std::filesystem::path(dir_) / f,
                                       std::filesystem::copy_options::overwrite_existing);
        // dBASE rows: the flag, CUSTNO (6), NAME (28), TOWN (20), SINCE (8).
        std::ifstream in(dir_ + "/customers.dbf", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), 32u);
        auto word = [&](size_t at) { return size_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
        const size_t count = word(4), header = word(8), length = word(10);
        auto field = [&](size_t at, size_t n) {
            std::string v = bytes.substr(at, n);
            v.erase(v.find_last_not_of(' ') + 1);
            return v;
        };
        for (size_t i = 0; i < count && header + (i + 1) * length <= bytes.size(); ++i) {
            const size_t at = header + i * length;
            rows_.push_back({field(at + 7, 28), field(at + 35, 20), field(at + 55, 8)});
        }
        ASSERT_GT(rows_.size(), 10u);
        frame_ = OpenDocumentFile((dir_ + "/customers.dbf").c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
        view_ = GetDlgItem(frame_, kViewWindowId);
        ASSERT_TRUE(view_);
        MessageHooks().messageBoxWithHelp = AnswerBox;
        g_boxes.clear();
    }
    void TearDown() override {
        MessageHooks().messageBoxWithHelp = nullptr;
        ProgramTest::TearDown();
    }
    DocumentData *Doc() {
        ActivateDocumentWindow(view_);
        return ::Doc();
    }
    FieldID Field(const char *name) { return JoinFindFieldByName(Doc()->join, name, 1); }
    void Command(UINT id) {
        SendMessageA(AppState().mainFrame, WM_COMMAND, id, 0);
        testkit::PumpUntilIdle();
    }
    std::vector<std::string> Found() {
        std::vector<std::string> names;
        AJoinRecord *r = AllocJoinRecord(Doc()->join, kJoinRecordFull);
        JoinRecordSetFoundSet(r, static_cast<AFoundSet *>(Doc()->foundSet));
        for (bool ok = ReadFirstRecordForObject(r, 1); ok; ok = ReadNextRecordForObject(r, 1)) {
            char buf[64] = "";
            GetFieldText(buf, sizeof buf, Field("NAME"), 0, r);
            names.push_back(buf);
        }
        FreeIfSet(r);
        return names;
    }
    std::vector<std::string> Want(const std::function<bool(const Row &)> &keep) {
        std::vector<std::string> names;
        for (const Row &r : rows_)
            if (keep(r))
                names.push_back(r.name);
        return names;
    }
    void Sort(const char *field, UINT command) {
        Doc()->focusObject = 0;
        ObjectTableDescriptor *t = CurrentObjectTable();
        for (uint16_t i = 1; t && i <= t->highestIndex && !Doc()->focusObject; ++i)
            if (DesignObject *o = ObjectAt(i);
                o && o->proc && FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == Field(field))
                Doc()->focusObject = i;
        ASSERT_NE(Doc()->focusObject, 0) << field;
        Command(command);
    }

    std::vector<Row> rows_;
    std::string dir_;
    HWND frame_ = HWND(), view_ = HWND();
};

TEST_F(SampleFindTest, ADateRangeFindsWhatAFilterFinds) {
    Command(IDM_FIND);
    FieldConversion conversion{};
    ASSERT_EQ(SetRecordFieldValue(CurrentRecord(), Field("SINCE"), "1/1/2020...12/31/2020", &conversion, 0), 0);
    ASSERT_EQ(SetRecordFieldValue(CurrentRecord(), Field("TOWN"), "B*", &conversion, 0), 0);
    Command(IDM_ENTER_RECORD);
    const auto want = Want([](const Row &r) { return r.since.rfind("2020", 0) == 0 && r.town[0] == 'B'; });
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(Found(), want);
}

TEST_F(SampleFindTest, SortsRefuseMemoFieldsAndKeepTheRecords) {
    EXPECT_FALSE(IsFieldSortable(Doc()->join, Field("NOTES")));
    EXPECT_TRUE(IsFieldSortable(Doc()->join, Field("ACTIVE")));
    EXPECT_TRUE(IsFieldSortable(Doc()->join, Field("SINCE")));
    const auto natural = Found();
    Sort("NOTES", IDM_SORT_ASCENDING);
    EXPECT_EQ(Found(), natural);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].id, kFieldNotSortableMessage);
    Sort("NAME", IDM_SORT_DESCENDING);
    auto byName = natural;
    std::stable_sort(byName.begin(), byName.end(), std::greater<>());
    EXPECT_EQ(Found(), byName);
    // The same sort again, quick: the same records in the same order.
    Sort("NAME", IDM_SORT_DESCENDING);
    EXPECT_EQ(Found(), byName);
}

} // namespace
