// Filters in force on a book: which records the walks, positions and
// counts of a table see, the lines the store refuses, and clearing.
#include <cstring>
#include <string>
#include <vector>

#include "outside/vyback32/tests/fixture.h"

namespace {

using rstest::Vf;
using Names = std::vector<std::string>;

DATETIME At(uint8_t day, uint8_t hour, uint8_t minute = 0) { return DATETIME{2024, 5, day, hour, minute, 0, 0}; }

struct Row {
    const char *name;
    uint32_t count;
    DATETIME when;
    const char *note; // field 4, a second text field (null: none)
};

const Row kRows[] = {
    {"Apple pie", 1, At(5, 0), "dessert"},
    {"banana", 2, At(5, 14, 30), nullptr},
    {"Cherry", 3, At(6, 9), "pie filling"},
    {"Date", 4, At(7, 0), nullptr},
};

const FIELDDEF kDefs[] = {{1, "Name", RS_FIELD_TEXT, 1},
                          {2, "Count", RS_FIELD_DWORD, 1},
                          {3, "When", RS_FIELD_DATETIME, 1},
                          {4, "Note", RS_FIELD_TEXT, 1}};

class Filters : public ::testing::Test {
  protected:
    void SetUp() override {
        PlClearError();
        rstest::SetBook(f_, "filters.al4");
        ASSERT_TRUE(RsCreateFile(&f_, RS_VERSION_CURRENT, nullptr, nullptr));
        book_ = rstest::Open(f_);
        ASSERT_TRUE(book_ && book_ != RS_FAILED_FILE);
        for (const char *name : {"Diary", "Other"}) {
            ASSERT_TRUE(RsCreateTable(book_, name, 0x100));
            MEMTABLE *t = RsOpenTable(book_, name);
            ASSERT_TRUE(t && t != RS_FAILED_TABLE);
            ASSERT_EQ(RsDefineFields(t, kDefs, 4), 4);
            for (const Row &row : kRows) {
                MEMREC *r = RsNewRecord(t);
                ASSERT_TRUE(r);
                EXPECT_TRUE(RsSetField(r, 1, row.name, -1));
                EXPECT_TRUE(RsSetField(r, 2, &row.count, 1));
                EXPECT_TRUE(RsSetField(r, 3, &row.when, 1));
                if (row.note) {
                    EXPECT_TRUE(RsSetField(r, 4, row.note, -1));
                }
                EXPECT_TRUE(RsWriteRecord(r));
                RsReleaseRecord(r, 0);
            }
            (std::strcmp(name, "Diary") == 0 ? diary_ : other_) = t;
        }
    }
    void TearDown() override {
        if (book_ && book_ != RS_FAILED_FILE)
            RsCloseFile(book_);
        PlClearError();
    }
    // The names a walk in id order gives.
    static Names Walk(MEMTABLE *t) {
        Names names;
        for (int32_t at = RS_FETCH_FIRST;; at = RS_FETCH_NEXT) {
            MEMREC *r = RsFetchRecord(t, 0, at);
            EXPECT_NE(r, RS_FAILED_RECORD);
            if (!r || r == RS_FAILED_RECORD)
                break;
            names.emplace_back(static_cast<const char *>(RsGetField(r, 1)));
            RsReleaseRecord(r, 0);
        }
        return names;
    }
    BOOL Apply(const std::vector<RSFILTERLINE> &lines, const std::string &sections) {
        RSFILTER filter{lines.data(), static_cast<uint32_t>(lines.size()), sections.c_str()};
        return RsSetFilter(HWND{}, book_, &filter);
    }
    // Every line on table "Diary".
    BOOL ApplyDiary(const std::vector<RSFILTERLINE> &lines) {
        std::string sections;
        for (size_t k = 0; k < lines.size(); ++k)
            sections.append("Diary", sizeof "Diary");
        return Apply(lines, sections + '\0');
    }
    Vf f_;
    MEMFILE *book_ = nullptr;
    MEMTABLE *diary_ = nullptr, *other_ = nullptr;
};

RSFILTERLINE Line(int32_t field, uint8_t test, const void *value, uint32_t connective = 0, uint16_t flags = 0) {
    return RSFILTERLINE{field, test, {}, connective, value, flags, 0};
}

TEST_F(Filters, LinesNarrowTheWalk) {
    const uint32_t two = 2, three = 3, one = 1;
    const DATETIME may5 = At(5, 0), may5Late = At(5, 14, 30);
    struct Case {
        const char *what;
        std::vector<RSFILTERLINE> lines;
        Names shown;
    } cases[] = {
        {"text equal, case ignored", {Line(1, RS_TEST_EQUAL, "BANANA")}, {"banana"}},
        {"contains", {Line(1, RS_TEST_CONTAINS, "e")}, {"Apple pie", "Cherry", "Date"}},
        {"does not contain", {Line(1, RS_TEST_NOT_CONTAINS, "e")}, {"banana"}},
        {"starts", {Line(1, RS_TEST_STARTS, "ch")}, {"Cherry"}},
        {"does not start", {Line(1, RS_TEST_NOT_STARTS, "ch")}, {"Apple pie", "banana", "Date"}},
        {"ends", {Line(1, RS_TEST_ENDS, "IE")}, {"Apple pie"}},
        {"text order", {Line(1, RS_TEST_LESS, "c")}, {"Apple pie", "banana"}},
        {"number greater", {Line(2, RS_TEST_GREATER, &two)}, {"Cherry", "Date"}},
        {"number not greater", {Line(2, RS_TEST_NOT_GREATER, &two)}, {"Apple pie", "banana"}},
        {"number not less", {Line(2, RS_TEST_NOT_LESS, &three)}, {"Cherry", "Date"}},
        {"number not equal", {Line(2, RS_TEST_NOT_EQUAL, &two)}, {"Apple pie", "Cherry", "Date"}},
        {"and", {Line(2, RS_TEST_GREATER, &one, RS_FILTER_AND), Line(1, RS_TEST_CONTAINS, "e")}, {"Cherry", "Date"}},
        {"or", {Line(2, RS_TEST_EQUAL, &one, RS_FILTER_OR), Line(2, RS_TEST_EQUAL, &three)}, {"Apple pie", "Cherry"}},
        {"and binds before or",
         {Line(2, RS_TEST_EQUAL, &one, RS_FILTER_OR), Line(2, RS_TEST_EQUAL, &two, RS_FILTER_AND),
          Line(1, RS_TEST_CONTAINS, "x")},
         {"Apple pie"}},
        {"date only", {Line(3, RS_TEST_EQUAL, &may5, 0, RS_FILTER_DATE_ONLY)}, {"Apple pie", "banana"}},
        {"date and time", {Line(3, RS_TEST_EQUAL, &may5)}, {"Apple pie"}},
        {"time after", {Line(3, RS_TEST_GREATER, &may5Late)}, {"Cherry", "Date"}},
        {"any field", {Line(RS_FILTER_ANY_FIELD, RS_TEST_CONTAINS, "PIE")}, {"Apple pie", "Cherry"}},
        {"no field", {Line(RS_FILTER_ANY_FIELD, RS_TEST_NOT_CONTAINS, "pie")}, {"banana", "Date"}},
        {"any field equal", {Line(RS_FILTER_ANY_FIELD, RS_TEST_EQUAL, "dessert")}, {"Apple pie"}},
        {"a missing value fails a test, passes its negation",
         {Line(4, RS_TEST_NOT_EQUAL, "dessert")},
         {"banana", "Cherry", "Date"}},
        {"a line without a value holds", {Line(1, RS_TEST_EQUAL, nullptr)}, {"Apple pie", "banana", "Cherry", "Date"}},
        {"a value is data, never statement text", {Line(1, RS_TEST_EQUAL, "x'); DELETE FROM rs_records; --")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ApplyDiary(c.lines)) << rstest::PendingText();
        EXPECT_TRUE(RsIsFiltered(diary_));
        EXPECT_FALSE(RsIsFiltered(other_));
        EXPECT_EQ(Walk(diary_), c.shown);
        EXPECT_EQ(RsCountRecords(diary_), static_cast<int32_t>(c.shown.size()));
        EXPECT_EQ(Walk(other_).size(), std::size(kRows)); // a table no line names is whole
    }
}

TEST_F(Filters, PositionsAndCountsFollowTheFilter) {
    const uint32_t one = 1;
    ASSERT_TRUE(ApplyDiary({Line(2, RS_TEST_NOT_EQUAL, &one)}));
    // The k-th record of the order and its position count only those shown.
    MEMREC *second = RsFetchRecord(diary_, 1, 1);
    ASSERT_TRUE(second && second != RS_FAILED_RECORD);
    EXPECT_STREQ(static_cast<const char *>(RsGetField(second, 1)), "Date"); // Cherry, Date, banana by bytes
    EXPECT_EQ(RsGetRecordPosition(second, 1), 2);
    EXPECT_EQ(RsFetchRecord(diary_, 1, 3), nullptr);
    // Clearing brings every record back, in the same walk's handle.
    ASSERT_TRUE(RsClearFilter(book_));
    EXPECT_FALSE(RsIsFiltered(diary_));
    EXPECT_EQ(RsGetRecordPosition(second, 1), 3);
    EXPECT_EQ(RsCountRecords(diary_), 4);
    EXPECT_EQ(Walk(diary_).size(), 4u);
    RsReleaseRecord(second, 0);
}

TEST_F(Filters, LinesOnTwoSections) {
    const uint32_t two = 2;
    // Each table takes its own lines; the connective joins a line to the
    // next line of its table.
    std::string sections("Diary\0Other\0Diary\0\0", 19);
    ASSERT_TRUE(Apply({Line(2, RS_TEST_EQUAL, &two, RS_FILTER_OR), Line(1, RS_TEST_STARTS, "D", RS_FILTER_AND),
                       Line(1, RS_TEST_STARTS, "A")},
                      sections));
    EXPECT_EQ(Walk(diary_), (Names{"Apple pie", "banana"}));
    EXPECT_EQ(Walk(other_), (Names{"Date"}));
    EXPECT_TRUE(RsIsFiltered(other_));
}

TEST_F(Filters, BadLinesLeaveTheFilterInForce) {
    const uint32_t two = 2;
    ASSERT_TRUE(ApplyDiary({Line(2, RS_TEST_EQUAL, &two)}));
    struct Case {
        const char *what;
        RSFILTERLINE line;
        std::string sections;
    } cases[] = {
        {"no such table", Line(1, RS_TEST_EQUAL, "x"), std::string("Gone\0\0", 6)},
        {"no such field", Line(9, RS_TEST_EQUAL, "x"), std::string("Diary\0\0", 7)},
        {"a field below any", Line(-2, RS_TEST_EQUAL, "x"), std::string("Diary\0\0", 7)},
        {"unknown test", Line(1, 12, "x"), std::string("Diary\0\0", 7)},
        {"unknown connective", Line(1, RS_TEST_EQUAL, "x", 3), std::string("Diary\0\0", 7)},
        {"fewer sections than lines", Line(1, RS_TEST_EQUAL, "x"), std::string("\0", 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PlClearError();
        EXPECT_FALSE(Apply({c.line}, c.sections));
        EXPECT_EQ(PlGetPendingError(), RS_ERROR_BAD_ARGUMENT);
        EXPECT_EQ(Walk(diary_), (Names{"banana"}));
    }
    RSFILTER noLines{nullptr, 1, "Diary\0"};
    EXPECT_FALSE(RsSetFilter(HWND{}, book_, &noLines));
    EXPECT_FALSE(RsSetFilter(HWND{}, nullptr, nullptr));
}

// A range of records the user marks goes by record number, which counts
// every record; the skip test passes over those the filter hides and those
// no longer stored.
TEST_F(Filters, RecordNumbersCountEveryRecordAndTheSkipTestPassesTheHidden) {
    const uint32_t two = 2;
    ASSERT_TRUE(ApplyDiary({Line(2, RS_TEST_NOT_EQUAL, &two)})); // banana hidden
    struct Case {
        MEMTABLE *table;
        int32_t number;
        const char *name;
        int32_t skipped;
    } cases[] = {
        {diary_, 1, "Apple pie", 0}, {diary_, 2, "banana", 1}, {diary_, 3, "Cherry", 0},
        {diary_, 4, "Date", 0},      {other_, 2, "banana", 0}, // a table no line names
    };
    for (const Case &c : cases) {
        MEMREC *r = RsFetchRecordByNumber(c.table, c.number);
        ASSERT_TRUE(r && r != RS_FAILED_RECORD) << c.number;
        EXPECT_STREQ(static_cast<const char *>(RsGetField(r, 1)), c.name);
        EXPECT_EQ(RsGetRecordNumber(r), c.number);
        EXPECT_EQ(RsIsRecordSkipped(r), c.skipped) << c.name;
        RsReleaseRecord(r, 0);
    }
    EXPECT_EQ(RsFetchRecordByNumber(diary_, 5), nullptr);
    PlClearError();
    EXPECT_EQ(RsFetchRecordByNumber(diary_, 0), RS_FAILED_RECORD);
    EXPECT_EQ(PlGetPendingError(), RS_ERROR_BAD_ARGUMENT);
    PlClearError();
    // Not stored: a new record, a deleted one.
    MEMREC *fresh = RsNewRecord(diary_);
    EXPECT_EQ(RsIsRecordSkipped(fresh), 1);
    RsReleaseRecord(fresh, 0);
    MEMREC *date = RsFetchRecordByNumber(diary_, 4);
    ASSERT_TRUE(date && date != RS_FAILED_RECORD);
    ASSERT_TRUE(RsDeleteRecord(date));
    EXPECT_EQ(RsIsRecordSkipped(date), 1);
    RsReleaseRecord(date, 0);
    // Without a filter only the unstored are skipped.
    ASSERT_TRUE(RsClearFilter(book_));
    MEMREC *banana = RsFetchRecordByNumber(diary_, 2);
    ASSERT_TRUE(banana && banana != RS_FAILED_RECORD);
    EXPECT_EQ(RsIsRecordSkipped(banana), 0);
    RsReleaseRecord(banana, 0);
    EXPECT_EQ(RsIsRecordSkipped(nullptr), -1);
    PlClearError();
}

} // namespace

namespace {

// The field walk a filter's choice of fields makes: names by number, gaps
// nameless, the end after the highest number; pictures and ids hidden.
TEST_F(Filters, FieldNamesForTheChoiceOfFields) {
    const FIELDDEF more[] = {{7, "Photo", RS_FIELD_BITMAP, 1}, {8, "Link", RS_FIELD_ID, 1}};
    ASSERT_EQ(RsDefineFields(other_, more, 2), 2);
    std::vector<std::string> names;
    char name[256];
    uint32_t field = 0;
    for (; RsGetFieldName(other_, field, name, sizeof name); ++field)
        names.emplace_back(name);
    EXPECT_EQ(field, 9u);
    EXPECT_EQ(names, (std::vector<std::string>{"", "Name", "Count", "When", "Note", "", "", "Photo", "Link"}));
    char tiny[4];
    EXPECT_EQ(RsGetFieldName(other_, 1, tiny, sizeof tiny), 0); // "Name" needs 5 bytes
    const struct {
        uint32_t field;
        BOOL hidden;
    } cases[] = {{0, TRUE}, {1, FALSE}, {3, FALSE}, {5, FALSE}, {7, TRUE}, {8, TRUE}};
    for (const auto &c : cases)
        EXPECT_EQ(RsIsFieldHidden(other_, c.field), c.hidden) << c.field;
}

} // namespace
