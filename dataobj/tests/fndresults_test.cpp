// Find results over real linked tables of the memory-table plug-in: the
// criteria's combinations of linked records (against a brute-force join),
// continuation of a linked table's matches across batches, empty linked
// records, the sort key's steps, and records of the driver's direct read.
#include <map>
#include <random>
#include <set>

#include "dataobj/tests/mem_tables.h"

using namespace memtest;

namespace {

// People(Id, Name) - Visits(PersonId, Place) - Places(Place, Country):
// People.Id = Visits.PersonId, Visits.Place = Places.Place.
class ResultsTest : public MemTest {
  protected:
    void SetUp() override {
        MemTest::SetUp();
        people_ = Create("people", {Field("Id", kFieldNumber), Field("Name", kFieldText, 20)});
        visits_ = Create("visits", {Field("PersonId", kFieldNumber), Field("Place", kFieldText, 20)});
        places_ = Create("places", {Field("Place", kFieldText, 20), Field("Country", kFieldText, 20)});
        ASSERT_TRUE(people_ && visits_ && places_);
        const char *const kPlaces[][2] = {
            {"Rome", "Italy"}, {"Milan", "Italy"}, {"Oslo", "Norway"}, {"Bergen", "Norway"}, {"Lyon", "France"}};
        for (auto &p : kPlaces) {
            Insert(places_, {p[0], p[1]});
            country_[p[0]] = p[1];
        }
        std::mt19937 rng(7);
        const char *const kVisited[] = {"Rome", "Milan", "Oslo", "Bergen", "Lyon", "Paris", ""};
        for (int id = 1; id <= 40; ++id)
            Insert(people_, {id, ("P" + std::to_string(id)).c_str()});
        for (int v = 0; v < 120; ++v) {
            const int person = 1 + static_cast<int>(rng() % 45); // some visits name nobody
            const char *place = kVisited[rng() % 7];
            if (*place)
                Insert(visits_, {person, place});
            else
                Insert(visits_, {person, Cell()});
            visits[person].push_back(place);
        }
        visitIndex_ = IndexOn(visits_, 0);
        placeIndex_ = IndexOn(places_, 0);
        Attach(1, "people", people_);
        Attach(2, "visits", visits_);
        Attach(3, "places", places_);
        ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 1), 0, visitIndex_), nullptr);
        ASSERT_NE(JoinAddLink(join_, MakeFieldID(2, 2), MakeFieldID(3, 1), 0, placeIndex_), nullptr);
        ASSERT_EQ(JoinBuildPathTable(join_), 0);
        ASSERT_EQ(FndCompositeNew(&composite_), 0);
        int32_t one = 1;
        ASSERT_EQ(FndCompositeAdd(&composite_, 1, &one, join_), 0);
    }
    void TearDown() override {
        FndResultsFree(results_);
        FndCompositeFree(composite_);
        FndFree(block_);
        MemTest::TearDown();
    }
    void Criteria(int32_t request, uint16_t table, uint16_t field, const char *text) {
        int32_t first = -1;
        ASSERT_EQ(FndParse(text, &block_, table, field, &first, join_), 0) << text;
        ASSERT_EQ(FndAddTblPtr(&block_, request, table, first), 0);
    }
    // Reads People one record at a time into the composite; false at the end.
    bool NextPerson(bool first) {
        uint8_t *buf = FndCompositeBuffer(composite_, 1, nullptr);
        uint32_t size = 0;
        FndCompositeBuffer(composite_, 1, &size);
        int32_t count = 1;
        uint8_t rid[4];
        if (!first)
            std::memcpy(rid, RecordBufferRecordId(buf, people_->fieldCount), 4);
        const int32_t rc =
            first ? XReadFirst(people_, 0, &count, size, buf) : XReadNext(people_, 0, nullptr, rid, &count, size, buf);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(FndCompositePosition(composite_, 1, 0), 0);
        return rc == 0 && count == 1;
    }
    // The people the find matches through the combinations of linked records.
    std::set<int> Found() {
        std::set<int> found;
        FndSourceContext src{composite_, block_, nullptr, 1};
        for (bool first = true; NextPerson(first); first = false) {
            EXPECT_EQ(FndResultsFirst(composite_, results_, join_), 0);
            for (int guard = 0; guard < 1000; ++guard) {
                int32_t match = 0;
                EXPECT_EQ(FndEvalAll(block_, nullptr, &src, &match, 0xAAAA, join_), 0);
                if (match) {
                    found.insert(static_cast<int>(Number(people_->fields[0], FndCompositeRecord(composite_, 1))));
                    break;
                }
                const int32_t rc = FndResultsNext(composite_, results_, join_);
                if (rc == 1000)
                    break;
                EXPECT_EQ(rc, 0);
                if (rc != 0)
                    break;
            }
        }
        FndMemoCacheEmpty(block_);
        return found;
    }

    TableHandle *people_ = nullptr, *visits_ = nullptr, *places_ = nullptr;
    uint32_t visitIndex_ = 0, placeIndex_ = 0;
    std::map<std::string, std::string> country_;
    std::map<int, std::vector<std::string>> visits; // by person; "" blank place
    FindCompositeRecord *composite_ = nullptr;
    FindResults *results_ = nullptr;
    uint8_t *block_ = nullptr;
};

TEST_F(ResultsTest, CombinationsMatchBruteForce) {
    // Someone who visited Rome or Oslo, in a country other than Norway; or
    // (second request) someone who visited anything in France.
    block_ = FndAlloc(2, 3);
    Criteria(0, 2, 1, "Rome; Oslo");
    Criteria(0, 3, 1, "<>Norway");
    Criteria(1, 3, 1, "France");
    ASSERT_EQ(FndCriteriaResults(block_, 1, &results_, 1, join_), 0);
    ASSERT_EQ(FndResultsCount(results_), 2u);
    uint16_t from = 0, to = 0, flags = 0;
    FndResultsStep(results_, 0, &from, &to, &flags);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(flags, 2 | 4);
    FndResultsStep(results_, 1, &from, &to, &flags);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);
    EXPECT_EQ(flags, 2 | 4);
    // Two Visits records per batch, so that a person's visits need
    // further searches.
    int32_t two = 2;
    ASSERT_EQ(FndCompositeAdd(&composite_, 2, &two, join_), 0);
    ASSERT_EQ(FndResultsPrepare(&composite_, results_, join_), 0);
    ResetCalls(visits_);

    std::set<int> want;
    for (int id = 1; id <= 40; ++id) {
        std::vector<std::string> seen = visits.count(id) ? visits[id] : std::vector<std::string>{""};
        for (const std::string &place : seen) {
            const std::string country = country_.count(place) ? country_[place] : "";
            if (((place == "Rome" || place == "Oslo") && country != "Norway") || country == "France")
                want.insert(id);
        }
    }
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(Found(), want);
    EXPECT_GT(Calls(visits_, kSlotSearchNext), 0);
}

TEST_F(ResultsTest, EmptyLinkedRecordWhenNothingMatches) {
    // A blank criterion on the linked table holds for people without any
    // visit (their linked record is empty) and for visits without a place.
    block_ = FndAlloc(1, 2);
    Criteria(0, 2, 1, "=");
    ASSERT_EQ(FndCriteriaResults(block_, 1, &results_, 1, join_), 0);
    ASSERT_EQ(FndResultsPrepare(&composite_, results_, join_), 0);
    std::set<int> want;
    for (int id = 1; id <= 40; ++id) {
        if (!visits.count(id))
            want.insert(id);
        else
            for (const std::string &place : visits[id])
                if (place.empty())
                    want.insert(id);
    }
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(Found(), want);
}

TEST_F(ResultsTest, MissingIndexAndSortSteps) {
    // Places reached through a link without an index on its field.
    JoinLinkEndBetween(join_, 3, 2)->index = 0;
    block_ = FndAlloc(1, 3);
    Criteria(0, 3, 1, "Italy");
    EXPECT_EQ(FndCriteriaResults(block_, 1, &results_, 1, join_), kFndNoLinkIndex);
    EXPECT_EQ(results_, nullptr);
    JoinLinkEndBetween(join_, 3, 2)->index = placeIndex_;

    // A sort key by the visit's country and the person's name: the person's
    // part stays with the table, the steps lead to Places through Visits.
    char country[80], name[80];
    int32_t size = sizeof country;
    JoinResolver r{join_, 1, 0};
    ASSERT_EQ(JoinFieldExprName(MakeFieldID(3, 2), &size, country, &r), 0);
    size = sizeof name;
    ASSERT_EQ(JoinFieldExprName(MakeFieldID(1, 2), &size, name, &r), 0);
    KeyExpression *sortKey = JoinKey(country, 1);
    KeyExpression *second = JoinKey(name, 1);
    const uint8_t *code;
    int32_t length, type, partSize, direction;
    ASSERT_EQ(exprPartS(second, 0, &code, &length, &type, &partSize, &direction), 0);
    ASSERT_EQ(exprAddS(code, length, type, partSize, direction, &sortKey), 0);
    exprDelS(second);
    KeyExpression *tableKey = nullptr;
    ASSERT_EQ(FndSortResults(sortKey, 1, &tableKey, &results_, 1, join_), 0);
    ASSERT_NE(results_, nullptr);
    ASSERT_EQ(FndResultsCount(results_), 2u);
    uint16_t flags = 0;
    FndResultsStep(results_, 0, nullptr, nullptr, &flags);
    EXPECT_EQ(flags, 1);
    // The criteria's steps merge into the sort's.
    ASSERT_EQ(FndCriteriaResults(block_, 1, &results_, 1, join_), 0);
    ASSERT_EQ(FndResultsCount(results_), 2u);
    FndResultsStep(results_, 1, nullptr, nullptr, &flags);
    EXPECT_EQ(flags, 1 | 2 | 4);
    ASSERT_EQ(FndResultsPrepare(&composite_, results_, join_), 0);

    // For each person, the sort steps bring the first visit's place.
    for (bool first = true; NextPerson(first); first = false) {
        ASSERT_EQ(FndResultsApplySort(composite_, results_, join_), 0);
        const int id = static_cast<int>(Number(people_->fields[0], FndCompositeRecord(composite_, 1)));
        const std::string firstPlace = visits.count(id) ? visits[id][0] : "";
        const uint8_t *place = FndCompositeRecord(composite_, 3);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(Text(places_->fields[1], place), country_.count(firstPlace) ? country_[firstPlace] : "") << id;
    }
    // A key of the main table alone needs no steps.
    FndResultsFree(results_);
    results_ = nullptr;
    exprDelS(tableKey);
    tableKey = nullptr;
    KeyExpression *own = JoinKey(name, 1);
    ASSERT_EQ(FndSortResults(own, 1, &tableKey, &results_, 1, join_), 0);
    EXPECT_EQ(results_, nullptr);
    EXPECT_NE(tableKey, nullptr);
    exprDelS(tableKey);
    exprDelS(own);
    exprDelS(sortKey);
}

TEST_F(ResultsTest, DirectReadRecords) {
    // People read through the driver's direct read: criteria on the main
    // table and the link value both go through XDirectConvFld.
    ASSERT_EQ(XSetTableProperty(people_, kPropDirect, 1), 0);
    block_ = FndAlloc(1, 2);
    Criteria(0, 1, 1, ">P3");
    Criteria(0, 2, 1, "Lyon");
    ASSERT_EQ(FndCriteriaResults(block_, 1, &results_, 1, join_), 0);
    ASSERT_EQ(FndResultsPrepare(&composite_, results_, join_), 0);
    ResetCalls(people_);
    ASSERT_EQ(XDirectInit(people_, 0), 0);
    std::set<int> found;
    FndSourceContext src{composite_, block_, nullptr, 1};
    const void *record = nullptr;
    uint8_t rid[4];
    while (XDirectInc(people_, reinterpret_cast<DrvArg>(&record), reinterpret_cast<DrvArg>(rid), 0) == 0) {
        ASSERT_EQ(FndCompositeSetDirect(composite_, 1, static_cast<uint8_t *>(const_cast<void *>(record)), rid, 4), 0);
        ASSERT_EQ(FndResultsFirst(composite_, results_, join_), 0);
        for (;;) {
            int32_t match = 0;
            ASSERT_EQ(FndEvalAll(block_, nullptr, &src, &match, 0xAAAA, join_), 0);
            if (match) {
                found.insert(static_cast<int>(kst::LoadLE32(rid)));
                break;
            }
            const int32_t rc = FndResultsNext(composite_, results_, join_);
            ASSERT_TRUE(rc == 0 || rc == 1000) << rc;
            if (rc == 1000)
                break;
        }
    }
    XDirectClose(people_, 0);
    std::set<int> want;
    for (int id = 1; id <= 40; ++id) {
        const std::string name = "P" + std::to_string(id);
        if (name.compare("P3") > 0 && visits.count(id))
            for (const std::string &place : visits[id])
                if (place == "Lyon")
                    want.insert(id); // record numbers follow the ids
    }
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(found, want);
    EXPECT_GT(Calls(people_, kSlotDirectConvFld), 0);
}

} // namespace

namespace {

// Memo values come through the find's memo cache: ten different memo fields
// in one part test are read; an eleventh is an error, never a blank.
class MemoCacheTest : public MemTest {};

TEST_F(MemoCacheTest, TenMemosReadTheEleventhIsAnError) {
    std::vector<FieldDescriptor> fields{Field("Id", kFieldNumber)};
    for (int i = 1; i <= 11; ++i)
        fields.push_back(Field(("M" + std::to_string(i)).c_str(), kFieldMemo));
    TableHandle *t = Create("notes", fields);
    ASSERT_NE(t, nullptr);
    // One record whose memo i holds i letters.
    std::vector<uint8_t> buf(t->recordSize);
    DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
    for (uint32_t i = 1; i <= 11; ++i) {
        uint32_t ref = 0;
        const std::string text(i, 'x');
        ASSERT_EQ(XWriteMemo(t, nullptr, static_cast<int32_t>(i), &ref, text.data(), i), 0);
        uint8_t raw[4];
        kst::StoreLE32(raw, ref);
        ASSERT_EQ(DataBuffSetValue(&t->fields[i], buf.data(), t->recordSize, raw), 0u);
    }
    ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    Attach(1, "notes", t);
    FindCompositeRecord *composite = nullptr;
    ASSERT_EQ(FndCompositeNew(&composite), 0);
    int32_t one = 1;
    ASSERT_EQ(FndCompositeAdd(&composite, 1, &one, join_), 0);
    uint32_t size = 0;
    uint8_t *rec = FndCompositeBuffer(composite, 1, &size);
    int32_t count = 1;
    ASSERT_EQ(XReadFirst(t, 0, &count, size, rec), 0);
    ASSERT_EQ(count, 1);

    struct Case {
        int memos;
        int32_t status;
        int32_t match;
    } cases[] = {{10, 0, 1}, {11, -1000, 0}};
    for (const Case &c : cases) {
        std::string text = "?=";
        int total = 0;
        for (int i = 1; i <= c.memos; ++i) {
            text += (i > 1 ? "+Length(M" : "Length(M") + std::to_string(i) + ")";
            total += i;
        }
        text += "=" + std::to_string(total);
        uint8_t *block = FndAlloc(1, 1);
        int32_t first = -1;
        ASSERT_EQ(FndParse(text.c_str(), &block, 1, 0, &first, join_), 0) << text;
        ASSERT_EQ(FndAddTblPtr(&block, 0, 1, first), 0);
        FndSourceContext src{composite, block, nullptr, 1};
        int32_t match = -1;
        EXPECT_EQ(FndEvalAll(block, nullptr, &src, &match, 0xAAAA, join_), c.status) << c.memos;
        EXPECT_EQ(match, c.match) << c.memos;
        FndMemoCacheEmpty(block);
        FndFree(block);
    }
    FndCompositeFree(composite);
}

} // namespace
