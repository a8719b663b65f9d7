// Stored finds and the find table on a document of two linked tables:
// slots taken, shared and freed; request grids; names (refusals, the
// current find's name, unique numbered names); copies into another join.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/user/user_hooks.h"

namespace {

using namespace records_test;

std::vector<std::string> g_boxes;

// The document's found set as the find table sees it.
struct FakeFoundSet {
    bool present = false;
    uint16_t find = 0;
    uint16_t current = 0;
    KeyExpression *sortKey = nullptr;
} g_set;

class StoredFindsTest : public RecordsTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        RecordsTest::SetUp();
        AppState().currentJoin = join_;
        InstallStoredFinds();
        g_boxes.clear();
        g_set = FakeFoundSet{};
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_boxes.push_back(text);
            return IDOK;
        };
        StoredFindHooks &h = StoredFindServices();
        h.foundSet = [](AJoin *, uint16_t *find, const KeyExpression **key, TableID *main) {
            *find = g_set.find;
            *key = g_set.sortKey;
            *main = kCustomers;
            return g_set.present;
        };
        h.currentFindNumber = [](AJoin *) { return g_set.current; };
        h.setCurrentFind = [](AJoin *, uint16_t n) { g_set.find = g_set.current = n; };
    }
    void TearDown() override {
        AppState().currentJoin = nullptr;
        RecordsTest::TearDown(); // frees the find table with the join
        StoredFindServices() = StoredFindHooks{};
        MessageHooks() = ShellMessageHooks{};
        if (g_set.sortKey)
            exprDelS(g_set.sortKey);
        FreeLanguageModule();
    }
    // A one-part key sorting by a field.
    KeyExpression *SortBy(FieldID field) {
        CompiledExpressionRecord *rec = JoinCompileFieldExpression(join_, field, 0);
        EXPECT_NE(rec, nullptr);
        KeyExpression *key = nullptr;
        EXPECT_EQ(exprCreateS(&key), 0);
        EXPECT_EQ(exprAddS(rec->code, int32_t(rec->codeLength), rec->resultType, rec->resultSize, 1, &key), 0);
        FreeCompiledExpression(rec);
        return key;
    }
    // A used find with a sort key (content), named when name is given.
    uint16_t MakeFind(const char *name = nullptr) {
        const uint16_t n = FindAllocate(static_cast<AJoin *>(AppState().currentJoin), false);
        EXPECT_NE(n, 0);
        GetStoredFind(n)->sortKey = SortBy(kCustName);
        FindAddRef(n);
        if (name) {
            EXPECT_EQ(NameStoredFind(n, name, false), n);
        }
        return n;
    }
};

TEST_F(StoredFindsTest, SlotsAreTakenSharedAndFreed) {
    const uint16_t a = FindAllocate(join_, true);
    const uint16_t b = FindAllocate(join_, false);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2) << "a find not yet used keeps its slot";
    ASSERT_NE(GetStoredFind(a)->requestGrid, nullptr);
    EXPECT_EQ(GetStoredFind(a)->requestGrid->columnCount, 4); // two tables, calculated fields, aliases
    EXPECT_EQ(FindRequestCount(GetStoredFind(a)), 1);
    EXPECT_EQ(GetStoredFind(a)->kindWord, 1);

    FindAddRef(a);
    FindAddRef(a);
    FindRelease(a);
    EXPECT_EQ(GetStoredFind(a)->useCount, 1);
    FindRelease(a);
    EXPECT_EQ(GetStoredFind(a)->useCount, 0);
    EXPECT_EQ(GetStoredFind(a)->requestGrid, nullptr) << "the last use frees the parts";
    // Releases that do nothing.
    for (uint16_t n : {uint16_t(0), uint16_t(0xFFFF), uint16_t(9), a})
        FindRelease(n);
    EXPECT_EQ(FindAddRef(0xFFFF), 0xFFFF);
    EXPECT_EQ(JoinFindCount(join_), 2);
    EXPECT_EQ(FindAllocate(join_, false), a) << "a freed slot is taken before the table grows";
    EXPECT_EQ(JoinFindCount(join_), 2);
}

TEST_F(StoredFindsTest, RequestCellsByColumn) {
    FindRequestGrid *grid = NewRequestGrid(join_, 2);
    ASSERT_NE(grid, nullptr);
    struct Case {
        FieldID field;
        int32_t column;
    } cases[] = {{kCustName, 0},
                 {kOrderItem, 1},
                 {MakeFieldID(kTableCalc, 3), 2},
                 {MakeFieldID(0x8000, 1), 2},
                 {MakeFieldID(kTableAlias, 1), 3},
                 {MakeFieldID(kTableVars, 1), -1},
                 {MakeFieldID(3, 1), -1}};
    for (const Case &c : cases)
        EXPECT_EQ(RequestGridColumn(grid->columnCount, c.field), c.column) << std::hex << c.field;
    EXPECT_EQ(SetRequestCell(grid, kCustName, 1, "Sm*"), 1);
    EXPECT_STREQ(GetRequestCell(grid, kCustName, 1), "Sm*");
    EXPECT_EQ(GetRequestCell(grid, kCustName, 0), nullptr);
    EXPECT_EQ(SetRequestCell(grid, kCustName, 1, ""), 1) << "a blank condition clears the cell";
    EXPECT_EQ(GetRequestCell(grid, kCustName, 1), nullptr);
    EXPECT_EQ(SetRequestCell(grid, MakeFieldID(kTableVars, 1), 0, "1"), 0);
    EXPECT_EQ(SetRequestCell(grid, kCustName, 2, "1"), 0) << "no third row";
    EXPECT_EQ(SetRequestCell(grid, kOrderItem, 0, nullptr), 1) << "no text and no slot: nothing changes";
    FreeRequestGrid(grid);
}

TEST_F(StoredFindsTest, NamesAreCheckedAndLookedUp) {
    const uint16_t a = MakeFind("Smiths");
    EXPECT_EQ(GetStoredFind(a)->useCount, 2) << "the name holds a use";
    EXPECT_EQ(FindLookupByName(join_, "Smiths"), a);
    EXPECT_EQ(FindLookupByName(join_, "smiths"), 0) << "names compare with case";

    const uint16_t b = MakeFind();
    const int beeps = KstUserBeeps(nullptr);
    EXPECT_EQ(NameStoredFind(b, "", false), 0);
    EXPECT_EQ(KstUserBeeps(nullptr), beeps + 1);
    EXPECT_EQ(NameStoredFind(b, "Smiths", false), 0);
    EXPECT_EQ(NameStoredFind(b, "All Records", false), 0);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_NE(g_boxes[0].find("Smiths"), std::string::npos);
    EXPECT_EQ(NameStoredFind(a, "Smiths", false), a) << "its own name again changes nothing";
    EXPECT_EQ(GetStoredFind(a)->useCount, 2);

    // The current find's name looks the current found set's find up.
    g_set.present = true;
    g_set.find = b;
    EXPECT_EQ(FindLookupByName(join_, "Current Find"), b);
    EXPECT_EQ(FindLookupByName(join_, ""), b) << "an unnamed current find";
    EXPECT_FALSE(CanDeleteStoredFind(b, false)) << "nameless";
    EXPECT_TRUE(CanDeleteStoredFind(a, false));
    g_set.find = a;
    EXPECT_FALSE(CanDeleteStoredFind(a, false)) << "the current found set's find";

    UnnameStoredFind(a);
    EXPECT_EQ(GetStoredFind(a)->useCount, 1);
    EXPECT_EQ(FindLookupByName(join_, "Smiths"), 0);
}

TEST_F(StoredFindsTest, NamingTheCurrentFoundSet) {
    const uint16_t f = MakeFind();
    g_set.present = true;
    g_set.find = g_set.current = f;
    FindAddRef(f); // the found set's use
    // Same sort as the find: the find itself is named.
    g_set.sortKey = SortBy(kCustName);
    EXPECT_EQ(NameStoredFind(0, "Same", true), f);
    EXPECT_STREQ(GetStoredFind(f)->name, "Same");

    // Another sort: a copy carrying the found set's sort is named.
    exprDelS(g_set.sortKey);
    g_set.sortKey = SortBy(kCustId);
    const uint16_t copy = NameStoredFind(0, "Other", true);
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, f);
    EXPECT_EQ(g_set.find, copy);
    EXPECT_EQ(exprCmpS(GetStoredFind(copy)->sortKey, g_set.sortKey), 0);
    EXPECT_EQ(GetStoredFind(copy)->useCount, 2) << "the found set's use and the name's";
    EXPECT_STREQ(GetStoredFind(copy)->name, "Other");
    EXPECT_EQ(GetStoredFind(copy)->viewName[0], 0);

    // No find, only a sort: a find of kind 0 holding the sort.
    FindRelease(copy);
    g_set.find = g_set.current = 0;
    const uint16_t sortOnly = NameStoredFind(0, "Sorted", true);
    ASSERT_NE(sortOnly, 0);
    EXPECT_EQ(GetStoredFind(sortOnly)->kindWord, 0);
    EXPECT_EQ(GetStoredFind(sortOnly)->mainTable, kCustomers);
}

TEST_F(StoredFindsTest, UniqueNamesAreNumbered) {
    MakeFind("Smiths");
    MakeFind("Smiths 2");
    MakeFind("Town7");
    MakeFind("1234");
    const std::string longName(63, 'x');
    MakeFind(longName.c_str());
    struct Case {
        std::string name, unique;
    } cases[] = {{"Smiths", "Smiths 3"},
                 {"Town7", "Town8"},
                 {"1234", "1234 2"},
                 {"Free", "Free"},
                 {longName, std::string(61, 'x') + " 2"}};
    for (const Case &c : cases) {
        char name[kStoredFindNameSize] = {};
        std::strncpy(name, c.name.c_str(), sizeof name - 1);
        MakeUniqueFindName(join_, name);
        EXPECT_EQ(std::string(name), c.unique) << c.name;
    }
}

TEST_F(StoredFindsTest, CopiesIntoAnotherJoinAreUnnamedOrUnique) {
    const uint16_t a = MakeFind("Smiths");
    GetStoredFind(a)->duplicatesKind = kDuplicatesAll;
    GetStoredFind(a)->duplicatesKey = SortBy(kCustName);
    std::strcpy(GetStoredFind(a)->viewName, "Form 1");
    GetStoredFind(a)->conditionFields = {kCustName};

    const uint16_t d = FindDuplicate(join_, join_, a, false);
    ASSERT_NE(d, 0);
    EXPECT_EQ(GetStoredFind(d)->name[0], 0) << "a copy is unnamed";
    EXPECT_STREQ(GetStoredFind(d)->viewName, "Form 1");
    EXPECT_EQ(GetStoredFind(d)->duplicatesKind, kDuplicatesAll);
    EXPECT_EQ(exprCmpS(GetStoredFind(d)->duplicatesKey, GetStoredFind(a)->duplicatesKey), 0);
    EXPECT_EQ(GetStoredFind(d)->conditionFields, std::vector<FieldID>{kCustName});

    // Into a second document, which has a find of that name already.
    AJoin *other = CreateDocumentJoin("Other", 0);
    ASSERT_NE(other, nullptr);
    AppState().currentJoin = other;
    const uint16_t taken = MakeFind("Smiths");
    AppState().currentJoin = join_;
    CopyFindsToJoin(other, join_);
    EXPECT_EQ(JoinFindCount(other), 2);
    const StoredFind *copied = JoinStoredFind(other, 2);
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied->name, "Smiths 2");
    EXPECT_EQ(copied->useCount, 1);
    EXPECT_STREQ(JoinStoredFind(other, taken)->name, "Smiths");
    // Copying the same find again adds a use to the copy made.
    EXPECT_EQ(CopyFindToJoin(other, join_, a), 2);
    EXPECT_EQ(copied->useCount, 2);
    JoinFree(other, 1);
}

TEST_F(StoredFindsTest, ViewReferencesFollowARename) {
    const uint16_t a = MakeFind("A");
    std::strcpy(GetStoredFind(a)->viewName, "Form 1");
    RenameFindViewReferences(join_, "Orders form", "FORM 1");
    EXPECT_STREQ(GetStoredFind(a)->viewName, "Orders form");
}

} // namespace
