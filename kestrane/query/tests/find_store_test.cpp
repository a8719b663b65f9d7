// Storing the find assistant's find over a document of two linked tables:
// the refusals before anything changes, an edited find's contents restored
// when the new ones fail or find nothing, the name's use through rename,
// unname and new names, and the top or lowest amount kept in range.
#include <gtest/gtest.h>

#include <string>

#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/query/find_store.h"
#include "kestrane/query/tests/find_table_fixture.h"
#include "zvsqry01/find.h"

namespace {

using namespace find_table_test;

int32_t g_performStatus = 0;
std::vector<uint16_t> g_performed;
uint16_t g_beingEdited = 0;

class FindStoreTest : public FindTableTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FindTableTest::SetUp());
        g_performStatus = 0;
        g_performed.clear();
        g_beingEdited = 0;
        FindStoreServices().performFind = [](uint16_t n) {
            g_performed.push_back(n);
            return g_performStatus;
        };
        FindStoreServices().findBeingEdited = [](AJoin *) { return g_beingEdited; };
    }
    void TearDown() override {
        FindStoreServices() = FindStoreHooks{};
        FindTableTest::TearDown();
    }
    // A request whose builder gives the find a top-count key on the name.
    static FindStoreRequest TopRequest(const std::string &name, bool perform, int32_t count = 5) {
        FindStoreRequest r;
        r.performAtOnce = perform;
        r.name = name;
        r.build = [count](AJoin *join, StoredFind *find) {
            return FillFindFromTopLowest(join, find, 2, kCustName, count);
        };
        return r;
    }
    static FindStoreRequest Failing(const std::string &name, bool perform) {
        FindStoreRequest r;
        r.performAtOnce = perform;
        r.name = name;
        r.build = [](AJoin *, StoredFind *) {
            ShowMessageById(kFindNotMadeMessage, 16);
            return false;
        };
        return r;
    }
};

TEST_F(FindStoreTest, RefusalsChangeNothing) {
    MakeFind(true, false, "Locals");
    const uint16_t slots = JoinFindCount(join_);
    EXPECT_EQ(StoreAssistantFind(TopRequest("", false)), kFindStoreStay) << "a stored find needs a name";
    EXPECT_EQ(StoreAssistantFind(TopRequest("Locals", true)), kFindStoreNameTaken);
    ASSERT_EQ(g_listBoxes.size(), 2u);
    EXPECT_NE(g_listBoxes[0].find("name"), std::string::npos) << g_listBoxes[0];
    EXPECT_NE(g_listBoxes[1].find("Locals"), std::string::npos) << g_listBoxes[1];
    EXPECT_EQ(JoinFindCount(join_), slots);
    EXPECT_TRUE(g_performed.empty());
}

TEST_F(FindStoreTest, ANewNamedFindIsStoredWithOneUseAndPerformed) {
    uint16_t n = 0;
    EXPECT_EQ(StoreAssistantFind(TopRequest("Top five", true), &n), kFindStoreClose);
    ASSERT_NE(n, 0);
    const StoredFind *f = GetStoredFind(n);
    EXPECT_STREQ(f->name, "Top five");
    EXPECT_EQ(f->useCount, 1) << "the name's use";
    EXPECT_EQ(f->kindWord, 4);
    EXPECT_EQ(f->topNKind, kTopCount);
    EXPECT_EQ(f->topNValue, 5);
    EXPECT_EQ(g_performed, (std::vector<uint16_t>{n}));
    EXPECT_TRUE(join_->changed);

    // Not performed: stored only.
    g_performed.clear();
    EXPECT_EQ(StoreAssistantFind(TopRequest("Stored", false), &n), kFindStoreClose);
    EXPECT_TRUE(g_performed.empty());
    EXPECT_EQ(FindLookupByName(join_, "Stored"), n);
}

std::vector<std::vector<int64_t>> g_macroEvents;

TEST_F(FindStoreTest, TheRecorderRecordsTheStoredFindWithTwoUses) {
    g_macroEvents.clear();
    RecordViewServices().isMacroRecording = [] { return true; };
    RecordViewServices().recordMacroEvent = [](uint32_t kind, uint32_t command, int32_t number) {
        g_macroEvents.push_back({kind, command, number});
    };
    uint16_t n = 0;
    EXPECT_EQ(StoreAssistantFind(TopRequest("Top five", true), &n), kFindStoreClose);
    RecordViewServices().isMacroRecording = nullptr;
    RecordViewServices().recordMacroEvent = nullptr;
    ASSERT_NE(n, 0);
    EXPECT_EQ(g_macroEvents, (std::vector<std::vector<int64_t>>{{9, 500, n}}));
    EXPECT_EQ(GetStoredFind(n)->useCount, 3) << "the name's and the recorded step's two";
    // A find that is not kept is not recorded.
    g_macroEvents.clear();
    RecordViewServices().isMacroRecording = [] { return true; };
    RecordViewServices().recordMacroEvent = [](uint32_t kind, uint32_t command, int32_t number) {
        g_macroEvents.push_back({kind, command, number});
    };
    EXPECT_EQ(StoreAssistantFind(Failing("Never", true)), kFindStoreStay);
    RecordViewServices().isMacroRecording = nullptr;
    RecordViewServices().recordMacroEvent = nullptr;
    EXPECT_TRUE(g_macroEvents.empty());
}

TEST_F(FindStoreTest, KeyKindsKeepTheEditedFindsConditions) {
    for (const bool keep : {true, false}) {
        const uint16_t a = MakeFind(true, false, keep ? "Kept" : "Dropped");
        StoredFind *f = GetStoredFind(a);
        f->compiledFind = FndAlloc(1, 1);
        ASSERT_NE(f->compiledFind, nullptr);
        f->conditionFields = {kCustName};
        g_beingEdited = a;
        FindStoreRequest r = TopRequest(keep ? "Kept" : "Dropped", false);
        r.keepConditions = keep;
        EXPECT_EQ(StoreAssistantFind(r), kFindStoreClose);
        const StoredFind *now = GetStoredFind(a);
        EXPECT_EQ(now->compiledFind != nullptr, keep);
        EXPECT_EQ(now->conditionFields, keep ? std::vector<FieldID>{kCustName} : std::vector<FieldID>{});
        EXPECT_NE(now->topNKey, nullptr) << "the new contents";
    }
}

TEST_F(FindStoreTest, EditingKeepsOrMovesTheNamesUse) {
    const uint16_t a = MakeFind(true, false, "Locals"); // a use of its own and the name's
    g_beingEdited = a;
    uint16_t n = 0;
    // Keeping the name: the same find, the same uses, new contents.
    EXPECT_EQ(StoreAssistantFind(TopRequest("Locals", false, 7), &n), kFindStoreClose);
    EXPECT_EQ(n, a);
    EXPECT_EQ(GetStoredFind(a)->useCount, 2);
    EXPECT_EQ(GetStoredFind(a)->topNValue, 7);
    EXPECT_EQ(GetStoredFind(a)->duplicatesKey, nullptr) << "the old contents are gone";
    // Renamed: still one use for the name.
    EXPECT_EQ(StoreAssistantFind(TopRequest("Town", false)), kFindStoreClose);
    EXPECT_STREQ(GetStoredFind(a)->name, "Town");
    EXPECT_EQ(GetStoredFind(a)->useCount, 2);
    // Unnamed (performed at once): the name's use goes.
    EXPECT_EQ(StoreAssistantFind(TopRequest("", true)), kFindStoreClose);
    EXPECT_EQ(GetStoredFind(a)->name[0], 0);
    EXPECT_EQ(GetStoredFind(a)->useCount, 1);
    // Named again: it comes back.
    EXPECT_EQ(StoreAssistantFind(TopRequest("Again", false)), kFindStoreClose);
    EXPECT_EQ(GetStoredFind(a)->useCount, 2);
}

TEST_F(FindStoreTest, AFailedBuildRestoresTheEditedFind) {
    const uint16_t a = MakeFind(true, true, "Locals");
    g_beingEdited = a;
    const KeyExpression *before = GetStoredFind(a)->duplicatesKey;
    EXPECT_EQ(StoreAssistantFind(Failing("Locals", true)), kFindStoreStay);
    const StoredFind *f = GetStoredFind(a);
    EXPECT_STREQ(f->name, "Locals");
    EXPECT_EQ(f->useCount, 2);
    EXPECT_EQ(f->duplicatesKey, before);
    EXPECT_NE(f->sortKey, nullptr);
    EXPECT_TRUE(g_performed.empty());
    ASSERT_EQ(g_listBoxes.size(), 1u);

    // A new find that fails is not kept.
    g_beingEdited = 0;
    EXPECT_EQ(StoreAssistantFind(Failing("New", true)), kFindStoreStay);
    EXPECT_EQ(FindLookupByName(join_, "New"), 0);
}

TEST_F(FindStoreTest, NothingFoundAsksAndKeepsNoNewFind) {
    const uint16_t a = MakeFind(true, false, "Locals");
    g_performStatus = kNoRecordsFoundStatus;
    // Yes: the sheet stays, nothing kept.
    g_listAnswer = 6;
    EXPECT_EQ(StoreAssistantFind(TopRequest("Empty", true)), kFindStoreStay);
    EXPECT_EQ(FindLookupByName(join_, "Empty"), 0);
    ASSERT_EQ(g_listBoxes.size(), 1u);
    // No: the sheet closes, 33022 for a named find, still nothing kept.
    g_listAnswer = 7;
    g_listBoxes.clear();
    EXPECT_EQ(StoreAssistantFind(TopRequest("Empty", true)), kFindStoreClose);
    EXPECT_EQ(FindLookupByName(join_, "Empty"), 0);
    ASSERT_EQ(g_listBoxes.size(), 2u);
    EXPECT_NE(g_listBoxes[1].find("not kept"), std::string::npos) << g_listBoxes[1];
    // An edited find keeps its previous contents.
    g_beingEdited = a;
    EXPECT_EQ(StoreAssistantFind(TopRequest("Locals", true)), kFindStoreClose);
    EXPECT_NE(GetStoredFind(a)->duplicatesKey, nullptr);
    EXPECT_EQ(GetStoredFind(a)->topNKey, nullptr);
    EXPECT_EQ(GetStoredFind(a)->useCount, 2);
}

TEST_F(FindStoreTest, AllRecordsPerformsFindZeroAndKeepsNothing) {
    FindStoreRequest r;
    r.allRecords = true;
    r.build = [](AJoin *, StoredFind *) {
        ADD_FAILURE() << "no builder runs";
        return false;
    };
    const uint16_t slots = JoinFindCount(join_);
    uint16_t n = 1;
    EXPECT_EQ(StoreAssistantFind(r, &n), kFindStoreClose);
    EXPECT_EQ(g_performed, (std::vector<uint16_t>{0}));
    EXPECT_EQ(n, 0);
    for (uint16_t k = 1; k <= JoinFindCount(join_); ++k)
        EXPECT_EQ(GetStoredFind(k)->useCount, 0) << k;
    EXPECT_LE(JoinFindCount(join_), slots + 1);
}

TEST_F(FindStoreTest, TopAndLowestAmountsStayInRange) {
    const struct {
        int32_t choice, amount;
        uint8_t kind;
        uint16_t stored;
    } cases[] = {
        {1, 150, kTopPercent, 100}, {1, -5, kTopPercent, 0}, {3, 99, kTopPercent, 99},
        {0, 0, kTopCount3, 1},      {2, 12, kTopCount, 12},
    };
    for (const auto &c : cases) {
        StoredFind find;
        ASSERT_TRUE(FillFindFromTopLowest(join_, &find, c.choice, kCustName, c.amount));
        EXPECT_EQ(find.topNKind, c.kind) << c.choice << " " << c.amount;
        EXPECT_EQ(find.topNValue, c.stored) << c.choice << " " << c.amount;
        EXPECT_NE(find.topNKey, nullptr);
        FreeStoredFindParts(&find);
    }
    StoredFind find;
    EXPECT_FALSE(FillFindFromTopLowest(join_, &find, 4, kCustName, 1));
    EXPECT_EQ(find.topNKey, nullptr);
}

TEST_F(FindStoreTest, TopAndLowestOfASummaryFieldOrItsAliasRunOnTheFieldsTable) {
    InstallStoredFinds();
    CompiledExpressionRecord *sum = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "SSum(CUSTID)", kOrders, kCompileSummaries, &sum), 0);
    const FieldID total = JoinAddCalculatedField(join_, "TOTAL", sum, 0, 0);
    ASSERT_NE(total, 0u);
    EnsureCalcFieldAnalysis(join_);
    const uint8_t context[6] = {0, 0, uint8_t(kOrders), 0, 0, 0};
    const FieldID alias = JoinAddAlias(join_, total, 0, context);
    ASSERT_EQ(FieldTable(alias), kTableAlias);
    const struct {
        FieldID field;
        TableID table;
    } cases[] = {{kCustName, kCustomers}, {total, kOrders}, {alias, kOrders}};
    for (const auto &c : cases) {
        StoredFind find;
        ASSERT_TRUE(FillFindFromTopLowest(join_, &find, 2, c.field, 3)) << std::hex << c.field;
        EXPECT_NE(find.topNKey, nullptr) << std::hex << c.field;
        EXPECT_EQ(find.mainTable, c.table) << std::hex << c.field;
        // The key reads the alias itself: its group is known where it is read.
        EXPECT_TRUE(exprUsesFldS(find.topNKey, c.field)) << std::hex << c.field;
        FreeStoredFindParts(&find);
    }
}

TEST_F(FindStoreTest, AFormulaThatCannotBeAFindRestoresTheEditedFind) {
    const uint16_t a = MakeFind(true, false, "Locals");
    g_beingEdited = a;
    const auto byFormula = [](const char *formula) {
        FindStoreRequest r;
        r.name = "Locals";
        r.build = [formula](AJoin *join, StoredFind *find) {
            return FillFindFromFormula(join, find, formula, kCustomers);
        };
        return r;
    };
    for (const char *bad : {"", "NAME >", "NOSUCHFIELD = 1"}) {
        g_listBoxes.clear();
        EXPECT_EQ(StoreAssistantFind(byFormula(bad)), kFindStoreStay) << bad;
        ASSERT_EQ(g_listBoxes.size(), 1u) << bad;
        EXPECT_NE(g_listBoxes[0].find("cannot be made"), std::string::npos) << g_listBoxes[0];
        EXPECT_NE(GetStoredFind(a)->duplicatesKey, nullptr) << bad;
        EXPECT_EQ(GetStoredFind(a)->compiledFind, nullptr) << bad;
        EXPECT_EQ(GetStoredFind(a)->useCount, 2) << bad;
    }
    EXPECT_EQ(StoreAssistantFind(byFormula("NAME = 'Smith'")), kFindStoreClose);
    EXPECT_NE(GetStoredFind(a)->compiledFind, nullptr);
    EXPECT_EQ(GetStoredFind(a)->duplicatesKey, nullptr);
    EXPECT_STREQ(GetStoredFind(a)->name, "Locals");
}

} // namespace
