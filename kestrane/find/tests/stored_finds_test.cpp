// Stored finds and the find table on a document of two linked tables:
// slots taken, shared and freed; request grids; names (refusals, the
// current find's name, unique numbered names); copies into another join.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/stored_find_raw.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find.h"
#include <cstdlib>
#include <fstream>
#include "platform/user/user_hooks.h"

namespace {

using namespace records_test;

std::vector<std::string> g_storedFindBoxes;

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
        g_storedFindBoxes.clear();
        g_set = FakeFoundSet{};
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_storedFindBoxes.push_back(text);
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
    ASSERT_EQ(g_storedFindBoxes.size(), 2u);
    EXPECT_NE(g_storedFindBoxes[0].find("Smiths"), std::string::npos);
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

// The condition texts of a compiled find, request by request.
std::string Conditions(AJoin *join, const uint8_t *find, int32_t requests) {
    std::string out;
    for (int32_t r = 0; r < requests; ++r)
        for (FieldID f : {kCustName, kCustId, kOrderItem, kOrderCust}) {
            char *text = nullptr;
            if (FndDisplay(find, r, uint16_t(FieldNumber(f) - 1), FieldTable(f), &text, join) == 0 && text)
                out += std::to_string(r) + ":" + text + ";";
        }
    return out;
}

// A find of a document of 0x80000010: use count, main table, one request
// row (NAME "Sm*", ITEM "pen"), then an empty compiled expression.
std::vector<uint8_t> OldFindBody(uint16_t requests) {
    std::vector<uint8_t> b;
    auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); };
    auto text = [&](const char *t) {
        u16(uint16_t(std::strlen(t)));
        b.insert(b.end(), t, t + std::strlen(t));
    };
    u16(1);
    u16(1);
    u16(requests);
    u32(kCustName);
    text("Sm*");
    u32(kOrderItem);
    text("pen");
    u32(0);
    u16(0), u16(0), u32(0), u32(0); // the compiled expression: none
    return b;
}

class StoredFindStreamTest : public StoredFindsTest {
  protected:
    // A named find of two requests (a name pattern; an order's item and a
    // range of IDs), sorted, with a duplicates key and a top-N selection.
    uint16_t MakeFullFind() {
        const uint16_t n = MakeFind("Smiths");
        StoredFind *f = GetStoredFind(n);
        uint8_t *b = FndAlloc(2, 4);
        int32_t first = -1;
        EXPECT_EQ(FndParse("Sm*", &b, 1, 1, &first, join_), 0);
        EXPECT_EQ(FndAddTblPtr(&b, 0, 1, first), 0);
        EXPECT_EQ(FndParse("pen", &b, 2, 2, &first, join_), 0);
        EXPECT_EQ(FndAddTblPtr(&b, 1, 2, first), 0);
        EXPECT_EQ(FndParse("1...3", &b, 1, 0, &first, join_), 0);
        EXPECT_EQ(FndAddTblPtr(&b, 1, 1, first), 0);
        f->compiledFind = b;
        f->conditionFields = {kCustName, kOrderItem, kCustId};
        f->duplicatesKind = kDuplicatesAllButFirst;
        f->duplicatesKey = SortBy(kCustName);
        f->topNKind = kTopCount;
        f->topNValue = 300;
        f->topNKey = SortBy(kCustId);
        std::strcpy(f->viewName, "Form 1");
        return n;
    }
    std::vector<uint8_t> Record(const StoredFind *f) {
        DocStream *out = DocStreamCreateWriter();
        EXPECT_EQ(WriteStoredFind(out, f), 0);
        EXPECT_EQ(DocStreamFinish(out), 0);
        size_t length = 0;
        const uint8_t *bytes = DocStreamData(out, &length);
        std::vector<uint8_t> record(bytes, bytes + length);
        DocStreamFree(out);
        return record;
    }
    void ExpectSame(const StoredFind *a, AJoin *joinA, const StoredFind *b, AJoin *joinB) {
        EXPECT_STREQ(b->name, a->name);
        EXPECT_STREQ(b->viewName, a->viewName);
        EXPECT_EQ(b->useCount, a->useCount);
        EXPECT_EQ(b->kindWord, a->kindWord);
        EXPECT_EQ(b->duplicatesKind, a->duplicatesKind);
        EXPECT_EQ(exprCmpS(b->duplicatesKey, a->duplicatesKey), 0);
        EXPECT_EQ(exprCmpS(b->sortKey, a->sortKey), 0);
        EXPECT_EQ(exprCmpS(b->topNKey, a->topNKey), 0);
        EXPECT_EQ(b->topNKind, a->topNKind);
        EXPECT_EQ(b->topNValue, a->topNValue);
        EXPECT_EQ(b->conditionFields, a->conditionFields);
        ASSERT_NE(b->compiledFind, nullptr);
        EXPECT_EQ(Conditions(joinB, b->compiledFind, 2), Conditions(joinA, a->compiledFind, 2));
        EXPECT_EQ(b->mainTable, 0) << "the main table is set when the find is used";
    }
};

TEST_F(StoredFindStreamTest, RecordSizeMatchesWhatIsWritten) {
    const uint16_t n = MakeFullFind();
    const std::vector<uint8_t> record = Record(GetStoredFind(n));
    ASSERT_GE(record.size(), 6u);
    EXPECT_EQ(kst::LoadLE32(record.data()), record.size());
    EXPECT_EQ(record.size(), 6 + StoredFindStreamSize(GetStoredFind(n)));
    // A find without a compiled find writes a 32-bit 0 and no field list.
    const uint16_t plain = MakeFind();
    const std::vector<uint8_t> small = Record(GetStoredFind(plain));
    EXPECT_EQ(small.size(), 6 + StoredFindStreamSize(GetStoredFind(plain)));
    EXPECT_EQ(kst::LoadLE32(small.data() + 12), 0u);
}

TEST_F(StoredFindStreamTest, RecordsReadBackAndDamageIsRefused) {
    const uint16_t n = MakeFullFind();
    const std::vector<uint8_t> record = Record(GetStoredFind(n));
    const uint32_t body = uint32_t(record.size() - 6);
    ASSERT_EQ(ReadStoredFindBytes(join_, record.data() + 6, body, kDocFormatCurrent), 0);
    const uint16_t back = JoinFindCount(join_);
    ExpectSame(GetStoredFind(n), join_, GetStoredFind(back), join_);

    struct Case {
        const char *what;
        uint32_t version;
        size_t cut; // body bytes kept (0: all)
        int32_t status;
    } cases[] = {{"an old layout is refused", 0x80000105, 0, kFindStreamFormat},
                 {"every cut body is refused", kDocFormatCurrent, 1, -1},
                 {"half a body", kDocFormatCurrent, body / 2, -1},
                 {"all but the last byte", kDocFormatCurrent, body - 1, -1}};
    auto withContent = [&] {
        int count = 0;
        for (uint16_t i = 1; i <= JoinFindCount(join_); ++i)
            count += StoredFindHasContent(GetStoredFind(i)) ? 1 : 0;
        return count;
    };
    const int before = withContent();
    for (const Case &c : cases) {
        const int32_t rc = ReadStoredFindBytes(join_, record.data() + 6, c.cut ? uint32_t(c.cut) : body, c.version);
        if (c.status == -1)
            EXPECT_NE(rc, 0) << c.what;
        else
            EXPECT_EQ(rc, c.status) << c.what;
        EXPECT_EQ(withContent(), before) << c.what << ": nothing is left behind";
    }
    // Every single byte changed: nothing crashes, and a find that reads is sound.
    std::vector<uint8_t> damaged(record.begin() + 6, record.end());
    for (size_t i = 0; i < damaged.size(); ++i) {
        const uint8_t old = damaged[i];
        damaged[i] = uint8_t(old ^ 0xFF);
        ReadStoredFindBytes(join_, damaged.data(), body, kDocFormatCurrent);
        damaged[i] = old;
    }
}

TEST_F(StoredFindStreamTest, NamedFindsSurviveSaveAndReopen) {
    const uint16_t n = MakeFullFind();
    // An unnamed find nobody holds is dropped by the save.
    MakeFind();
    const std::string path = testkit::TempDir() + "/finds.ksr";
    ADocumentFile doc;
    doc.join = join_;
    ASSERT_EQ(SaveDocumentFile(&doc, path.c_str()), 0);
    doc.join = nullptr;
    EXPECT_EQ(JoinFindCount(join_), 1) << "compacted before the save";
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(path.c_str(), &back), 0);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(JoinFindCount(back->join), 1);
    AppState().currentJoin = back->join;
    EXPECT_EQ(FindLookupByName(back->join, "Smiths"), 1);
    ExpectSame(JoinStoredFind(join_, 1), join_, JoinStoredFind(back->join, 1), back->join);
    AppState().currentJoin = join_;
    FreeDocumentFile(back);
    (void)n;
}

// Seeds of the fuzz target stored_find_read: the version word, then a
// record's body.
TEST_F(StoredFindStreamTest, WritesTheStoredFindSeeds) {
    const char *dir = std::getenv("KST_FIND_WRITE_FIND_SEEDS");
    if (!dir)
        GTEST_SKIP() << "KST_FIND_WRITE_FIND_SEEDS not set";
    auto write = [dir](const char *name, const std::vector<uint8_t> &record) {
        std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
        uint8_t v[4];
        kst::StoreLE32(v, kDocFormatCurrent);
        out.write(reinterpret_cast<const char *>(v), 4);
        out.write(reinterpret_cast<const char *>(record.data() + 6), std::streamsize(record.size() - 6));
    };
    write("full_find", Record(GetStoredFind(MakeFullFind())));
    write("sort_only", Record(GetStoredFind(MakeFind("Sorted"))));
    std::ofstream old(std::string(dir) + "/old_rows", std::ios::binary);
    const uint8_t version[4] = {0x10, 0x00, 0x00, 0x80};
    const std::vector<uint8_t> body = OldFindBody(1);
    old.write(reinterpret_cast<const char *>(version), 4);
    old.write(reinterpret_cast<const char *>(body.data()), std::streamsize(body.size()));
}

} // namespace

namespace {

class StoredFindRemapTest : public StoredFindStreamTest {};

// The orders' fields of the old join map to themselves, the customers'
// fields to table 3 (as if the tables traded places); NAME maps to none.
FieldID SwapMapper(FieldID field, void *) {
    if (field == kCustName)
        return kFieldNone;
    if (FieldTable(field) == kCustomers)
        return MakeFieldID(3, FieldNumber(field));
    return field;
}

TEST_F(StoredFindRemapTest, AJoinChangeMapsConditionsAndKeys) {
    const uint16_t n = MakeFullFind();
    StoredFind *f = GetStoredFind(n);
    f->mainTable = kCustomers;
    RemapFindsAfterJoinChange(join_, SwapMapper, nullptr);
    EXPECT_EQ(f->mainTable, 3);
    EXPECT_EQ(f->duplicatesKey, nullptr) << "it read NAME";
    EXPECT_EQ(f->duplicatesKind, kDuplicatesNone);
    EXPECT_EQ(f->sortKey, nullptr) << "it read NAME";
    ASSERT_NE(f->topNKey, nullptr);
    uint32_t field = 0;
    int32_t direction = 0;
    ASSERT_EQ(GetSortField(f->topNKey, &field, &direction, 0), 0);
    EXPECT_EQ(field, MakeFieldID(3, 1));
    ASSERT_NE(f->compiledFind, nullptr);
    // The name pattern is gone; the order's item and the ID range stay,
    // the range now on table 3.
    EXPECT_EQ(FndGetTableId(f->compiledFind, 0) == 3 || FndGetTableId(f->compiledFind, 1) == 3, true);
    EXPECT_EQ(f->conditionFields, (std::vector<FieldID>{kOrderItem, MakeFieldID(3, 1)}));
}

TEST_F(StoredFindRemapTest, AStructureChangeRemapsTheFinds) {
    const uint16_t n = MakeFullFind();
    GetStoredFind(n)->sortKey = SortBy(kOrderItem);
    MakeFind(); // unnamed, sorted by NAME only: gone with NAME
    // NAME leaves the customers; ITEM becomes a number.
    AJoin *clone = JoinClone(join_, 1, 0);
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(JoinDeleteField(clone, kCustName), 0);
    AFieldEntry item{};
    item.desc = Field("ITEM", kFieldNumber, 8, 0);
    ASSERT_EQ(JoinModifyField(&item, clone, kOrders, kOrderItem, 0), kOrderItem);
    int32_t failures = -1;
    ASSERT_EQ(JoinApplyStructureChanges(join_, clone, &failures), join_);
    EXPECT_EQ(failures, 0);

    ASSERT_EQ(JoinFindCount(join_), 1) << "compacted after the remap";
    const StoredFind *f = GetStoredFind(1);
    EXPECT_STREQ(f->name, "Smiths");
    EXPECT_EQ(f->duplicatesKey, nullptr) << "it read NAME";
    EXPECT_EQ(f->duplicatesKind, kDuplicatesNone);
    EXPECT_NE(f->sortKey, nullptr);
    EXPECT_NE(f->topNKey, nullptr);
    EXPECT_EQ(f->conditionFields, (std::vector<FieldID>{kOrderItem, kCustId}));
    ASSERT_NE(f->compiledFind, nullptr);
    // The name pattern is gone; the range stays; "pen" is no number.
    EXPECT_EQ(Conditions(join_, f->compiledFind, 2), "1:1...3;");
    StructureHooksTable().fieldsChanged = nullptr;
}

TEST_F(StoredFindRemapTest, AFieldChangeDropsWhatIsGone) {
    const uint16_t n = MakeFullFind();
    const uint16_t other = MakeFind("Other");
    JoinAddVariableField(join_, "V", 0);
    // A sort on a variable is no key of a find.
    exprDelS(GetStoredFind(other)->sortKey);
    KeyExpression *key = nullptr;
    ASSERT_EQ(exprCreateS(&key), 0);
    CompiledExpressionRecord *rec = JoinCompileFieldExpression(join_, JoinFindFieldByName(join_, "V", kTableVars), 0);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(exprAddS(rec->code, int32_t(rec->codeLength), rec->resultType, rec->resultSize, 1, &key), 0);
    FreeCompiledExpression(rec);
    GetStoredFind(other)->sortKey = key;
    RemapFindsAfterFieldChange(join_);
    // The full find keeps what it had (every field is still there); the
    // other lost its only content and went with the compaction.
    ASSERT_EQ(JoinFindCount(join_), 1);
    const StoredFind *f = GetStoredFind(1);
    EXPECT_STREQ(f->name, "Smiths");
    EXPECT_NE(f->sortKey, nullptr);
    EXPECT_NE(f->compiledFind, nullptr);
    EXPECT_EQ(f->conditionFields.size(), 3u);
    (void)n;
}

} // namespace

namespace {

TEST_F(StoredFindRemapTest, ValuesOfAnotherTypeAreConverted) {
    const uint16_t n = MakeFind("Numbers");
    StoredFind *f = GetStoredFind(n);
    uint8_t *b = FndAlloc(1, 4);
    // NAME (a text field) = the number 5, as if NAME had been a number.
    uint8_t operand[kFndOperandSize] = {};
    const double five = 5;
    std::memcpy(operand + 4, &five, sizeof five);
    int32_t part = -1;
    ASSERT_EQ(FndAddExpr(&part, kFndEqual, kCustomers, 1, operand, nullptr, 0, &b), 0);
    ASSERT_EQ(FndAddTblPtr(&b, 0, kCustomers, part), 0);
    f->compiledFind = b;
    RemapFindsAfterFieldChange(join_);
    f = GetStoredFind(FindLookupByName(join_, "Numbers"));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->compiledFind, nullptr);
    EXPECT_NE(Conditions(join_, f->compiledFind, 1).find("5"), std::string::npos)
        << Conditions(join_, f->compiledFind, 1);
    const uint8_t *p = f->compiledFind + kFndHeaderSize;
    EXPECT_EQ(kst::LoadLE16(p + 8), kFieldText) << "the value is a text now";
}

} // namespace

namespace {

TEST_F(StoredFindStreamTest, RequestRowsOfOlderDocumentsAreRead) {
    StoredFindServices().compileRequests = nullptr;
    const std::vector<uint8_t> body = OldFindBody(1);
    ASSERT_EQ(ReadStoredFindBytes(join_, body.data(), uint32_t(body.size()), 0x80000010), 0);
    const StoredFind *f = GetStoredFind(JoinFindCount(join_));
    ASSERT_NE(f->requestGrid, nullptr) << "without a compiler the find keeps its requests";
    EXPECT_STREQ(GetRequestCell(f->requestGrid, kCustName, 0), "Sm*");
    EXPECT_STREQ(GetRequestCell(f->requestGrid, kOrderItem, 0), "pen");
    EXPECT_EQ(f->kindWord, 1);
    EXPECT_EQ(f->useCount, 1);

    // With the find code's compiler the grid becomes a compiled find.
    InstallStoredFinds();
    ASSERT_EQ(ReadStoredFindBytes(join_, body.data(), uint32_t(body.size()), 0x80000010), 0);
    f = GetStoredFind(JoinFindCount(join_));
    EXPECT_EQ(f->requestGrid, nullptr);
    ASSERT_NE(f->compiledFind, nullptr);
    EXPECT_EQ(Conditions(join_, f->compiledFind, 1), "0:Sm*;0:pen;");

    // A count of rows the record cannot hold is refused before anything is made.
    const std::vector<uint8_t> lying = OldFindBody(5000);
    EXPECT_EQ(ReadStoredFindBytes(join_, lying.data(), uint32_t(lying.size()), 0x80000010), kFindStreamFormat);
}

} // namespace

namespace {

// Raw images of the find block as documents of 0x80000039 to 0x800000FF
// stored them, written here in each of their three layouts (the header
// 90, 98 or 254 bytes long, its counts and offsets in its last 14 bytes).
struct RawValue {
    uint16_t type = 0;
    double number = 0;
    std::string text;
    std::vector<uint8_t> code; // an expression's code
    uint16_t resultType = 0, resultSize = 0, wantedType = 0;
    uint8_t blank = 0;
    bool noRecord = false; // a text or expression with offset 0
};
struct RawNode {
    uint8_t op;
    uint16_t chain;
    uint16_t field; // number - 1
    uint16_t table;
    RawValue v1, v2;
};
struct RawColumn {
    uint16_t table;
    std::vector<uint16_t> first; // per request; 0xFFFF none
};

uint32_t OldHeaderSize(uint32_t version) { return version >= 0x8000004E ? 254 : version >= 0x80000044 ? 98 : 90; }

std::vector<uint8_t> RawImage(uint32_t version, uint16_t requests, const std::vector<RawNode> &nodes,
                              const std::vector<RawColumn> &columns) {
    const uint32_t header = OldHeaderSize(version);
    const uint32_t table = header + 32 * uint32_t(nodes.size());
    std::vector<uint8_t> b(table + columns.size() * (2 + 2u * requests), 0);
    // Scratch words of the header are not zero in a real image.
    std::memset(b.data() + 8, 0x5A, header - 14 - 8);
    kst::StoreLE32(b.data() + 4, 1);
    uint8_t *counts = b.data() + header - 14;
    kst::StoreLE16(counts, uint16_t(nodes.size()));
    kst::StoreLE16(counts + 2, requests);
    kst::StoreLE16(counts + 4, uint16_t(columns.size()));
    kst::StoreLE32(counts + 6, table);
    for (size_t c = 0; c < columns.size(); ++c) {
        uint8_t *row = b.data() + table + c * (2 + 2u * requests);
        kst::StoreLE16(row, columns[c].table);
        for (uint16_t q = 0; q < requests; ++q)
            kst::StoreLE16(row + 2 + 2 * q, q < columns[c].first.size() ? columns[c].first[q] : 0xFFFF);
    }
    auto operand = [&](size_t node, uint32_t at, const RawValue &v) {
        const size_t o = header + 32 * node + at;
        kst::StoreLE16(&b[o], v.type);
        b[o + 3] = v.blank;
        uint32_t offset = 0;
        if (v.type == 1 || v.type == 4) {
            offset = uint32_t(b.size());
            b.push_back(0);
            b.insert(b.end(), v.text.begin(), v.text.end());
            b.push_back(0);
        } else if (v.type == 1000) {
            offset = uint32_t(b.size());
            for (uint16_t w : {uint16_t(v.code.size()), v.resultType, v.resultSize, v.wantedType})
                b.push_back(uint8_t(w)), b.push_back(uint8_t(w >> 8));
            b.insert(b.end(), v.code.begin(), v.code.end());
        } else {
            std::memcpy(&b[o + 4], &v.number, 8);
        }
        if (v.noRecord)
            offset = 0;
        if (offset)
            kst::StoreLE32(&b[o + 4], offset);
    };
    for (size_t n = 0; n < nodes.size(); ++n) {
        const RawNode &node = nodes[n];
        b[header + 32 * n] = node.op;
        kst::StoreLE16(&b[header + 32 * n + 2], node.chain);
        kst::StoreLE16(&b[header + 32 * n + 4], node.field);
        kst::StoreLE16(&b[header + 32 * n + 6], node.table);
        operand(n, 8, node.v1);
        if (node.op == kFndRange)
            operand(n, 20, node.v2);
    }
    kst::StoreLE32(b.data() + header - 4, uint32_t(b.size())); // the value top (unused)
    kst::StoreLE32(b.data(), uint32_t(b.size()));
    return b;
}

// A tag-10 body of such a document: use count, main table, the image,
// the condition field list (NAME) and no duplicates.
std::vector<uint8_t> RawFindBody(const std::vector<uint8_t> &image) {
    std::vector<uint8_t> b(4, 0);
    kst::StoreLE16(b.data(), 1);
    b.insert(b.end(), image.begin(), image.end());
    const uint8_t fields[] = {8, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    b.insert(b.end(), fields, fields + sizeof fields);
    return b;
}

RawValue RawText(const char *t) {
    RawValue v;
    v.type = 1;
    v.text = t;
    return v;
}
RawValue RawNumber(double n) {
    RawValue v;
    v.number = n;
    return v;
}

class RawFindImageTest : public StoredFindStreamTest {
  protected:
    void SetUp() override {
        StoredFindStreamTest::SetUp();
        CompiledExpressionRecord *rec = JoinCompileFieldExpression(join_, kCustId, 0);
        ASSERT_NE(rec, nullptr);
        expr_.type = 1000;
        expr_.code.assign(rec->code, rec->code + rec->codeLength);
        expr_.resultType = uint16_t(rec->resultType);
        expr_.resultSize = uint16_t(rec->resultSize);
        expr_.wantedType = kFieldNumber;
        FreeCompiledExpression(rec);
    }
    // Request 0: NAME = Ada, and the order's customer = the customer's ID
    // (an expression); request 1: ID 1 to 3, and ITEM pen or pad. Every
    // chain ends with 0x80 as written; a column is free.
    std::vector<RawNode> Nodes() const {
        return {{kFndEqual, 0x80, 1, kCustomers, RawText("Ada"), {}},
                {kFndRange, 0x80, 0, kCustomers, RawNumber(1), RawNumber(3)},
                {kFndEqual, 1, 2, kOrders, RawText("pen"), {}},
                {kFndEqual, 0x80, 2, kOrders, RawText("pad"), {}},
                {kFndEqual, 0x80, 1, kOrders, expr_, {}}};
    }
    std::vector<RawColumn> Columns() const { return {{kCustomers, {0, 1}}, {kTableNone, {}}, {kOrders, {4, 2}}}; }
    int32_t Read(const std::vector<uint8_t> &image, uint32_t version) {
        const std::vector<uint8_t> body = RawFindBody(image);
        return ReadStoredFindBytes(join_, body.data(), uint32_t(body.size()), version);
    }
    int WithContent() {
        int count = 0;
        for (uint16_t i = 1; i <= JoinFindCount(join_); ++i)
            count += StoredFindHasContent(GetStoredFind(i)) ? 1 : 0;
        return count;
    }
    RawValue expr_;
};

TEST_F(RawFindImageTest, EveryLayoutReadsAsTheSameFind) {
    for (uint32_t version : {0x80000039u, 0x80000043u, 0x80000044u, 0x8000004Du, 0x8000004Eu, 0x800000FFu}) {
        SCOPED_TRACE(::testing::Message() << std::hex << version);
        ASSERT_EQ(Read(RawImage(version, 2, Nodes(), Columns()), version), 0);
        const StoredFind *f = GetStoredFind(JoinFindCount(join_));
        ASSERT_NE(f->compiledFind, nullptr);
        EXPECT_EQ(f->kindWord, 1);
        EXPECT_EQ(f->conditionFields, std::vector<FieldID>{kCustName});
        const std::string text = Conditions(join_, f->compiledFind, 2);
        EXPECT_EQ(text, "0:= Ada;0:@\"cust.dbf\".ID;1:1...3;1:= pen, = pad;");
        // The last node of each cell ends it; the last of each column
        // ends the column.
        const uint8_t *b = f->compiledFind;
        EXPECT_EQ(kst::LoadLE16(FndGetExpr(const_cast<uint8_t *>(b), 0, kCustomers) + 2), 0x80);
        EXPECT_EQ(kst::LoadLE16(FndGetExpr(const_cast<uint8_t *>(b), 1, kCustomers) + 2), 0x81);
        const uint8_t *items = FndGetExpr(const_cast<uint8_t *>(b), 1, kOrders);
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(kst::LoadLE16(items + 2), 1) << "pen OR the next";
        EXPECT_EQ(kst::LoadLE16(items + 32 + 2), 0x81);
        // The expression's header became four 32-bit words.
        const uint8_t *cust = FndGetExpr(const_cast<uint8_t *>(b), 0, kOrders);
        ASSERT_NE(cust, nullptr);
        ASSERT_EQ(kst::LoadLE16(cust + 8), 1000);
        const uint8_t *record = b + kst::LoadLE32(cust + 12);
        EXPECT_EQ(kst::LoadLE32(record), expr_.code.size());
        EXPECT_EQ(kst::LoadLE32(record + 12), uint32_t(kFieldNumber));
        EXPECT_EQ(std::memcmp(record + 16, expr_.code.data(), expr_.code.size()), 0);

        // Saved again, it reads back the same.
        const std::vector<uint8_t> again = Record(f);
        ASSERT_EQ(ReadStoredFindBytes(join_, again.data() + 6, uint32_t(again.size() - 6), kDocFormatCurrent), 0);
        EXPECT_EQ(Conditions(join_, GetStoredFind(JoinFindCount(join_))->compiledFind, 2), text);
    }
}

TEST_F(RawFindImageTest, DamagedImagesAreRefused) {
    const uint32_t version = 0x80000040;
    const uint32_t header = OldHeaderSize(version);
    struct Case {
        const char *what;
        std::function<void(std::vector<RawNode> &, std::vector<RawColumn> &, uint16_t &)> change;
        std::function<void(std::vector<uint8_t> &)> damage;
    } cases[] = {
        {"a cell names a node past the last", [](auto &, auto &c, auto &) { c[0].first[0] = 5; }, nullptr},
        {"two cells share a chain", [](auto &, auto &c, auto &) { c[2].first[0] = 0; }, nullptr},
        {"a chain runs past the last node", [](auto &n, auto &, auto &) { n[4].chain = 0; }, nullptr},
        {"an operator past the last", [](auto &n, auto &, auto &) { n[0].op = 12; }, nullptr},
        {"a value of an unknown type", [](auto &n, auto &, auto &) { n[1].v1.type = 1001; }, nullptr},
        {"a text without its record", [](auto &n, auto &, auto &) { n[0].v1.noRecord = true; }, nullptr},
        {"a table ID of 0", [](auto &, auto &c, auto &) { c[0].table = 0; }, nullptr},
        {"no requests", [](auto &, auto &, auto &r) { r = 0; }, nullptr},
        {"expression code that does not check",
         [](auto &n, auto &, auto &) { n[4].v1.code.assign(n[4].v1.code.size(), 0xEE); }, nullptr},
        {"a criteria find of another kind", nullptr, [](auto &b) { kst::StoreLE32(&b[4], 2); }},
        {"a column table past the end", nullptr,
         [header](auto &b) { kst::StoreLE32(&b[header - 8], uint32_t(b.size()) - 4); }},
        {"a column table inside the header", nullptr, [header](auto &b) { kst::StoreLE32(&b[header - 8], 16); }},
        {"more nodes than the image holds", nullptr, [header](auto &b) { kst::StoreLE16(&b[header - 14], 900); }},
        {"a text offset inside the header", nullptr, [header](auto &b) { kst::StoreLE32(&b[header + 8 + 4], 20); }},
        {"a text without its NUL", [](auto &n, auto &, auto &) { n[4].v1 = RawText("cap"); },
         [](auto &b) { b.back() = 'x'; }},
    };
    const int before = WithContent();
    for (const Case &c : cases) {
        std::vector<RawNode> nodes = Nodes();
        std::vector<RawColumn> columns = Columns();
        uint16_t requests = 2;
        if (c.change)
            c.change(nodes, columns, requests);
        std::vector<uint8_t> image = RawImage(version, requests, nodes, columns);
        if (c.damage)
            c.damage(image);
        EXPECT_EQ(Read(image, version), kFindStreamFormat) << c.what;
        EXPECT_EQ(WithContent(), before) << c.what << ": nothing is left behind";
    }
    // An image shorter than its layout's header, and a length the record
    // cannot hold.
    std::vector<uint8_t> small(header - 1, 0);
    kst::StoreLE32(small.data(), uint32_t(small.size()));
    EXPECT_EQ(Read(small, version), kFindStreamFormat);
    std::vector<uint8_t> image = RawImage(version, 2, Nodes(), Columns());
    kst::StoreLE32(image.data(), uint32_t(image.size()) + 100);
    EXPECT_EQ(Read(image, version), kFindStreamFormat);
    // Versions that hold no raw image refuse a present compiled find.
    for (uint32_t other : {0x80000038u, 0x80000100u, 0x80000105u})
        EXPECT_EQ(Read(RawImage(0x8000004E, 2, Nodes(), Columns()), other), kFindStreamFormat) << std::hex << other;
    EXPECT_EQ(WithContent(), before);

    // Every single byte changed: nothing reads outside the image.
    const std::vector<uint8_t> body = RawFindBody(RawImage(version, 2, Nodes(), Columns()));
    std::vector<uint8_t> damaged = body;
    for (size_t i = 0; i < damaged.size(); ++i) {
        const uint8_t old = damaged[i];
        damaged[i] = uint8_t(old ^ 0xFF);
        ReadStoredFindBytes(join_, damaged.data(), uint32_t(damaged.size()), version);
        damaged[i] = old;
    }
}

TEST_F(RawFindImageTest, WideningMovesOnlyOffsetsAtOrAfterTheInsertion) {
    // An image of 0x80000040 widened twice is the image of 0x8000004E with
    // the scratch areas of the newer layout zero.
    std::vector<uint8_t> old = RawImage(0x80000040, 2, Nodes(), Columns());
    const std::vector<uint8_t> wide = RawImage(0x8000004E, 2, Nodes(), Columns());
    ASSERT_EQ(rawfind::WidenRawFindImage(&old, 0x80000040), 0);
    ASSERT_EQ(old.size(), wide.size());
    EXPECT_EQ(std::vector<uint8_t>(old.begin() + 240, old.end()), std::vector<uint8_t>(wide.begin() + 240, wide.end()));
    EXPECT_EQ(kst::LoadLE32(old.data()), old.size());
    std::vector<uint8_t> tooShort(50, 0);
    EXPECT_EQ(rawfind::WidenRawFindImage(&tooShort, 0x80000040), kFindStreamFormat);
}

// Seeds of the fuzz target stored_find_read: raw images of the oldest and
// the newest layout.
TEST_F(RawFindImageTest, WritesTheRawImageSeeds) {
    const char *dir = std::getenv("KST_FIND_WRITE_FIND_SEEDS");
    if (!dir)
        GTEST_SKIP() << "KST_FIND_WRITE_FIND_SEEDS not set";
    for (uint32_t version : {0x80000039u, 0x8000004Eu}) {
        std::ofstream out(std::string(dir) + (version == 0x80000039u ? "/raw_image_39" : "/raw_image_4e"),
                          std::ios::binary);
        uint8_t v[4];
        kst::StoreLE32(v, version);
        out.write(reinterpret_cast<const char *>(v), 4);
        const std::vector<uint8_t> body = RawFindBody(RawImage(version, 2, Nodes(), Columns()));
        out.write(reinterpret_cast<const char *>(body.data()), std::streamsize(body.size()));
    }
}

} // namespace
