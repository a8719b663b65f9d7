// Entries that repeat: a series made, and what a change or a delete of one
// occurrence does, as the days each entry of the book shows on.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/vyback32/tests/fixture.h"

// Named: the store's tests compile together.
namespace repeatseries {

using Shown = std::map<std::string, std::vector<std::string>>;

constexpr uint32_t kText = 8;

DATETIME Day(uint16_t y, uint8_t m, uint8_t d, uint8_t hour = 10) { return DATETIME{y, m, d, hour, 0, 0, 0}; }

std::string Text(const DATETIME &d) {
    return std::to_string(d.month) + "-" + std::to_string(d.day) + " " + std::to_string(d.hour) + "h";
}

// The answer the question gives, and what it was asked.
struct Asked {
    int32_t answer = 0;
    DATETIME date{};
    int calls = 0;
    BOOL variant = FALSE;
    std::string caption;
};
Asked *g_asked = nullptr;

int32_t CALLBACK Ask(HWND, BOOL variant, DATETIME *date, LPCSTR caption) {
    ++g_asked->calls;
    g_asked->variant = variant;
    g_asked->caption = caption ? caption : "";
    if (g_asked->answer == RS_REPEAT_FROM_DATE)
        *date = g_asked->date;
    return g_asked->answer;
}

class RepeatSeries : public ::testing::Test {
  protected:
    void SetUp() override {
        PlClearError();
        // A fresh book for each round of a table of cases.
        const std::string name = "series" + std::to_string(round_++) + ".al4";
        f_ = std::make_unique<rstest::Vf>();
        rstest::SetBook(*f_, name.c_str());
        ASSERT_TRUE(RsCreateFile(&*f_, RS_VERSION_CURRENT, nullptr, nullptr));
        book_ = rstest::Open(*f_);
        ASSERT_TRUE(book_ && book_ != RS_FAILED_FILE);
        ASSERT_TRUE(RsCreateRepeatStore(book_));
        store_ = RsOpenRepeatStore(book_);
        ASSERT_TRUE(store_ && store_ != RS_FAILED_REPEATS);
        const FIELDDEF fields[] = {{RS_ENTRY_REPEAT_KIND, "Repeat Kind", RS_FIELD_TEXT, 1},
                                   {RS_ENTRY_DATE, "Date", RS_FIELD_DATETIME, 1},
                                   {kText, "Text", RS_FIELD_TEXT, 1},
                                   {RS_ENTRY_REPEAT_OF, "Repeat Of", RS_FIELD_DWORD, 1}};
        ASSERT_TRUE(RsCreateTable(book_, "Diary", 0x100));
        entries_ = RsOpenTable(book_, "Diary");
        ASSERT_TRUE(entries_ && entries_ != RS_FAILED_TABLE);
        ASSERT_EQ(RsDefineFields(entries_, fields, 4), 4);
        g_asked = &asked_;
    }
    void TearDown() override {
        g_asked = nullptr;
        if (entries_ && entries_ != RS_FAILED_TABLE)
            RsCloseTable(entries_, 0);
        if (store_ && store_ != RS_FAILED_REPEATS)
            RsCloseRepeatStore(store_);
        if (book_)
            RsCloseFile(book_);
        entries_ = nullptr;
        store_ = nullptr;
        book_ = nullptr;
        PlClearError();
    }
    // A stored entry "Gym" on Monday 1 April 2024 at 10:00, repeating weekly
    // on Mondays until 29 April: five Mondays.
    MEMREC *Series() {
        MEMREC *entry = RsNewRecord(entries_);
        const DATETIME start = Day(2024, 4, 1);
        const uint32_t zero = 0;
        EXPECT_TRUE(RsSetField(entry, RS_ENTRY_DATE, &start, 1) && RsSetField(entry, kText, "Gym", -1) &&
                    RsSetField(entry, RS_ENTRY_REPEAT_OF, &zero, 1) && RsWriteRecord(entry));
        MEMREC *repeat = nullptr;
        EXPECT_EQ(RsLockRecord(entry), 1);
        EXPECT_TRUE(RsPrepareRepeat(store_, entry, &repeat, RS_PREPARE_CREATE, &start));
        const DATETIME end = Day(2024, 4, 29);
        EXPECT_TRUE(repeat && RsSetField(repeat, 6, &end, 1));
        EXPECT_EQ(RsCommitRepeat(HWND{}, store_, entry, &repeat, nullptr, nullptr, Ask, "Gym", 0, 0, 0), RS_REPEAT_DONE)
            << rstest::PendingText();
        EXPECT_FALSE(repeat);
        return entry;
    }
    // Every entry's text with the days it shows on in April and May 2024:
    // a repeating one on its instances, another on its own date; an
    // exception marked "*".
    Shown Days() {
        Shown shown;
        const DATETIME first = Day(2024, 4, 1, 0), last = Day(2024, 5, 31, 0);
        for (int32_t k = 0;; ++k) {
            MEMREC *r = RsFetchRecord(entries_, 0, k);
            if (!r || r == RS_FAILED_RECORD)
                break;
            const auto *text = static_cast<const char *>(RsGetField(r, kText));
            const auto *mark = static_cast<const char *>(RsGetField(r, RS_ENTRY_REPEAT_KIND));
            std::string name = std::string(text ? text : "") + (mark && std::string(mark) == "3" ? "*" : "");
            MEMREC *repeat = RsGetFirstLinked(r, RS_LINK_REPEAT);
            auto &days = shown[name];
            if (repeat && repeat != RS_FAILED_RECORD) {
                DATETIME out[64];
                const int32_t n = RsExpandRepeat(repeat, &first, &last, out, 64);
                for (int32_t i = 0; i < n; ++i)
                    days.push_back(Text(out[i]));
                RsReleaseRecord(repeat, 0);
                // The entry's own date is its first instance.
                DATETIME own{};
                std::memcpy(&own, RsGetField(r, RS_ENTRY_DATE), sizeof own);
                EXPECT_TRUE(n > 0 && PlCompareDays(&own, &out[0]) == 0) << name;
            } else {
                DATETIME own{};
                std::memcpy(&own, RsGetField(r, RS_ENTRY_DATE), sizeof own);
                days.push_back(Text(own));
            }
            RsReleaseRecord(r, 0);
        }
        return shown;
    }
    std::unique_ptr<rstest::Vf> f_;
    MEMFILE *book_ = nullptr;
    REPEATSTORE *store_ = nullptr;
    MEMTABLE *entries_ = nullptr;
    Asked asked_;
    int round_ = 0;
};

// The occurrence of 15 April changed to Tuesday 16 April at 18:00 (text
// "Swim"), answered each way.
TEST_F(RepeatSeries, AChangeOfOneOccurrenceTakesTheOccurrencesChosen) {
    const struct {
        const char *name;
        int32_t answer;
        DATETIME from;
        int32_t result;
        Shown want;
    } cases[] = {
        {"this one",
         RS_REPEAT_THIS,
         {},
         RS_REPEAT_DONE,
         {{"Gym", {"4-1 10h", "4-8 10h", "4-22 10h", "4-29 10h"}}, {"Swim*", {"4-16 18h"}}}},
        {"all",
         RS_REPEAT_ALL,
         {},
         RS_REPEAT_DONE,
         {{"Swim", {"4-2 18h", "4-9 18h", "4-16 18h", "4-23 18h", "4-30 18h"}}}},
        {"this and later",
         RS_REPEAT_LATER,
         {},
         RS_REPEAT_DONE,
         {{"Gym", {"4-1 10h", "4-8 10h"}}, {"Swim", {"4-16 18h", "4-23 18h", "4-30 18h"}}}},
        {"from a date",
         RS_REPEAT_FROM_DATE,
         Day(2024, 4, 22, 0),
         RS_REPEAT_DONE,
         {{"Gym", {"4-1 10h", "4-8 10h", "4-15 10h"}}, {"Swim", {"4-23 18h", "4-30 18h"}}}},
        {"this and earlier",
         RS_REPEAT_EARLIER,
         {},
         RS_REPEAT_DONE,
         {{"Swim", {"4-2 18h", "4-9 18h", "4-16 18h"}}, {"Gym", {"4-22 10h", "4-29 10h"}}}},
        {"cancel", 2, {}, RS_REPEAT_CANCELLED, {{"Gym", {"4-1 10h", "4-8 10h", "4-15 10h", "4-22 10h", "4-29 10h"}}}},
        {"not asked",
         -1,
         {},
         RS_REPEAT_CANCELLED,
         {{"Gym", {"4-1 10h", "4-8 10h", "4-15 10h", "4-22 10h", "4-29 10h"}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MEMREC *entry = Series();
        ASSERT_EQ(RsLockRecord(entry), 1);
        const DATETIME moved = Day(2024, 4, 16, 18), occurrence = Day(2024, 4, 15, 0);
        ASSERT_TRUE(RsSetField(entry, RS_ENTRY_DATE, &moved, 1) && RsSetField(entry, kText, "Swim", -1));
        asked_ = Asked{c.answer, c.from, 0, FALSE, {}};
        MEMREC *exception = nullptr;
        EXPECT_EQ(RsCommitRepeat(HWND{}, store_, entry, nullptr, &occurrence, &exception, Ask, "Gym", 0, 0, 0),
                  c.result)
            << rstest::PendingText();
        EXPECT_EQ(asked_.calls, 1);
        EXPECT_FALSE(asked_.variant);
        EXPECT_EQ(asked_.caption, "Gym");
        EXPECT_FALSE(RsIsRecordLocked(entry));
        EXPECT_EQ(exception != nullptr, c.answer == RS_REPEAT_THIS);
        if (exception) {
            EXPECT_EQ(*static_cast<const uint32_t *>(RsGetField(exception, RS_ENTRY_REPEAT_OF)), RS_REPEAT_EXCEPTION);
            RsReleaseRecord(exception, 0);
        }
        RsReleaseRecord(entry, 0);
        EXPECT_EQ(Days(), c.want);
    }
}

// A new pattern committed with an occurrence is the whole series: nothing
// is asked.
TEST_F(RepeatSeries, ANewPatternIsNeverAnOccurrencesChange) {
    MEMREC *entry = RsNewRecord(entries_);
    const DATETIME start = Day(2024, 4, 1), occurrence = Day(2024, 4, 8, 0);
    ASSERT_TRUE(RsSetField(entry, RS_ENTRY_DATE, &start, 1) && RsSetField(entry, kText, "Gym", -1) &&
                RsWriteRecord(entry));
    MEMREC *repeat = nullptr;
    ASSERT_EQ(RsLockRecord(entry), 1);
    ASSERT_TRUE(RsPrepareRepeat(store_, entry, &repeat, RS_PREPARE_CREATE, &start));
    asked_ = Asked{RS_REPEAT_THIS, {}, 0, FALSE, {}};
    EXPECT_EQ(RsCommitRepeat(HWND{}, store_, entry, &repeat, &occurrence, nullptr, Ask, "Gym", 0, 0, 0),
              RS_REPEAT_DONE);
    EXPECT_EQ(asked_.calls, 0);
    EXPECT_TRUE(RsHasLinks(entry, RS_LINK_REPEAT));
    EXPECT_EQ(Days()["Gym"].size(), 9u); // every Monday of April and May
    RsReleaseRecord(entry, 0);
}

// Deleting the occurrence of 15 April, answered each way.
TEST_F(RepeatSeries, ADeleteOfOneOccurrenceTakesTheOccurrencesChosen) {
    const struct {
        const char *name;
        int32_t answer;
        int32_t result;
        std::vector<std::string> left; // the series' days afterwards
    } cases[] = {
        {"this one", RS_REPEAT_THIS, RS_REPEAT_KEEP_ENTRY, {"4-1 10h", "4-8 10h", "4-22 10h", "4-29 10h"}},
        {"this and later", RS_REPEAT_LATER, RS_REPEAT_KEEP_ENTRY, {"4-1 10h", "4-8 10h"}},
        {"this and earlier", RS_REPEAT_EARLIER, RS_REPEAT_KEEP_ENTRY, {"4-22 10h", "4-29 10h"}},
        {"all", RS_REPEAT_ALL, RS_REPEAT_DONE, {}},
        {"cancel", 2, RS_REPEAT_CANCELLED, {"4-1 10h", "4-8 10h", "4-15 10h", "4-22 10h", "4-29 10h"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MEMREC *entry = Series();
        const DATETIME occurrence = Day(2024, 4, 15, 0);
        asked_ = Asked{c.answer, {}, 0, FALSE, {}};
        EXPECT_EQ(RsDeleteRepeat(HWND{}, store_, entry, nullptr, &occurrence, nullptr, Ask, "Gym", 0, 0, 0), c.result)
            << rstest::PendingText();
        EXPECT_TRUE(asked_.variant);
        EXPECT_FALSE(RsHasLinks(entry, RS_LINK_REPEAT) && c.result == RS_REPEAT_DONE);
        EXPECT_EQ(RsCountRecords(RsGetRepeatTable(store_)), c.result == RS_REPEAT_DONE ? 0 : 1);
        RsReleaseRecord(entry, 0);
        if (c.result != RS_REPEAT_DONE) {
            EXPECT_EQ(Days(), (Shown{{"Gym", c.left}}));
        }
    }
}

// The last occurrence left out leaves no series: the entry goes.
TEST_F(RepeatSeries, LeavingOutEveryOccurrenceEndsTheSeries) {
    MEMREC *entry = Series();
    asked_ = Asked{RS_REPEAT_EARLIER, {}, 0, FALSE, {}};
    const DATETIME last = Day(2024, 4, 29, 0);
    EXPECT_EQ(RsDeleteRepeat(HWND{}, store_, entry, nullptr, &last, nullptr, Ask, "Gym", 0, 0, 0), RS_REPEAT_DONE);
    EXPECT_EQ(RsCountRecords(RsGetRepeatTable(store_)), 0);
    RsReleaseRecord(entry, 0);
}

TEST_F(RepeatSeries, PreparingFindsTheEntrysPatternOrMakesOne) {
    MEMREC *entry = Series();
    MEMREC *repeat = nullptr;
    const DATETIME start = Day(2024, 4, 1);
    // The stored pattern, locked for its edit; a second prepare keeps it.
    ASSERT_TRUE(RsPrepareRepeat(store_, entry, &repeat, 0, &start));
    ASSERT_TRUE(repeat);
    EXPECT_TRUE(RsIsRecordLocked(repeat));
    MEMREC *held = repeat;
    EXPECT_TRUE(RsPrepareRepeat(store_, entry, &repeat, 0, &start));
    EXPECT_EQ(repeat, held);
    const uint16_t daily = 0;
    ASSERT_TRUE(RsSetField(repeat, 2, &daily, 1));
    EXPECT_TRUE(RsDiscardRepeat(&repeat, 0, 0));
    EXPECT_FALSE(repeat);
    EXPECT_EQ(Days()["Gym"].size(), 5u); // still weekly

    // An entry without a pattern: none, or a new weekly one on its weekday.
    MEMREC *other = RsNewRecord(entries_);
    const DATETIME wednesday = Day(2024, 4, 3);
    ASSERT_TRUE(RsSetField(other, RS_ENTRY_DATE, &wednesday, 1) && RsWriteRecord(other));
    EXPECT_TRUE(RsPrepareRepeat(store_, other, &repeat, 0, &wednesday));
    EXPECT_FALSE(repeat);
    ASSERT_TRUE(RsPrepareRepeat(store_, other, &repeat, RS_PREPARE_CREATE, &wednesday));
    ASSERT_TRUE(repeat);
    EXPECT_FALSE(RsIsRecordStored(repeat));
    EXPECT_EQ(*static_cast<const uint16_t *>(RsGetField(repeat, 2)), 1);
    EXPECT_EQ(*static_cast<const uint16_t *>(RsGetField(repeat, 4)), 3); // Wednesday
    EXPECT_TRUE(RsDiscardRepeat(&repeat, 0, 0));
    RsReleaseRecord(other, 0);
    RsReleaseRecord(entry, 0);
    EXPECT_FALSE(RsPrepareRepeat(nullptr, entry, &repeat, 0, &start));
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_ARGUMENT));
    PlClearError();
}

int32_t g_roveAnswer = 0;
std::vector<std::string> g_roveCalls;

int32_t CALLBACK Rove(HWND, LPCSTR captionFormat, int32_t, LPCSTR prompt, DATETIME *date, LPCSTR captionArg) {
    g_roveCalls.push_back(std::string(captionFormat) + "|" + prompt + "|" + captionArg + "|" + Text(*date));
    return g_roveAnswer;
}

int32_t CALLBACK SelectIt(HWND, MEMREC *, uintptr_t tag) {
    g_roveCalls.push_back("select " + std::to_string(tag));
    return 1;
}

// A copy or a drop of an entry asks which occurrences go only when it repeats.
TEST_F(RepeatSeries, ACopyOfARepeatingEntryAsksWhichOccurrencesGo) {
    MEMREC *plain = RsNewRecord(entries_);
    const DATETIME day = Day(2024, 4, 3);
    ASSERT_TRUE(RsSetField(plain, RS_ENTRY_DATE, &day, 1) && RsWriteRecord(plain));
    MEMREC *series = Series();
    const struct {
        MEMREC *entry;
        int32_t answer, result, stored;
        std::vector<std::string> calls;
    } cases[] = {
        {plain, RS_REPEAT_THIS, 1, RS_REPEAT_ALL, {}},
        {series, RS_REPEAT_THIS, 1, RS_REPEAT_THIS, {"Copy %s|Copy:|Gym|4-1 10h", "select 7"}},
        {series, 2, 2, 2, {"Copy %s|Copy:|Gym|4-1 10h"}},
        {series, -1, 0, -1, {"Copy %s|Copy:|Gym|4-1 10h"}},
    };
    for (const auto &c : cases) {
        g_roveAnswer = c.answer;
        g_roveCalls.clear();
        int32_t answer = 0;
        EXPECT_EQ(RsSelectRepeat(HWND{}, store_, c.entry, 7, &answer, "Copy %s", "Copy:", "Gym", SelectIt, Rove),
                  c.result);
        EXPECT_EQ(answer, c.stored);
        EXPECT_EQ(g_roveCalls, c.calls);
    }
    RsReleaseRecord(plain, 0);
    RsReleaseRecord(series, 0);
}

TEST(RepeatDescription, NamesThePattern) {
    const uint16_t monWed[] = {1, 3}, monthItems[] = {0, 30, 31, 33}, nth[] = {8, 29};
    const struct {
        uint32_t kind, detail;
        const uint16_t *items;
        uint32_t count;
        const char *end, *want;
    } cases[] = {
        {0, 0, nullptr, 0, "", "Calendar: every day, from 4/1/2024"},
        {1, 1, monWed, 2, "4/14/2024",
         "Calendar: every 2 weeks on Monday and Wednesday, from 4/1/2024 until 4/14/2024"},
        {2, 0, monthItems, 4, "",
         "Calendar: every month on the 1st, the 31st, the last day and 2 days before the last, from 4/1/2024"},
        {3, 2, nth, 2, "", "Calendar: every 3 months on the second Monday and the last Monday, from 4/1/2024"},
        {4, 0, nullptr, 0, "", "Calendar: every year, from 4/1/2024"},
        {5, 0, nullptr, 0, "", "Calendar: on the chosen dates, from 4/1/2024"},
    };
    for (const auto &c : cases) {
        char text[256] = "";
        ASSERT_TRUE(
            RsDescribeRepeat(text, sizeof text, "Calendar", c.kind, c.detail, c.items, c.count, "4/1/2024", c.end));
        EXPECT_STREQ(text, c.want);
    }
    char small[8] = "";
    EXPECT_FALSE(RsDescribeRepeat(small, sizeof small, "Calendar", 0, 0, nullptr, 0, "", ""));
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_ARGUMENT));
    PlClearError();
    const uint16_t bad[] = {7};
    EXPECT_FALSE(RsDescribeRepeat(small, sizeof small, "", 1, 0, bad, 1, "", ""));
    EXPECT_FALSE(RsDescribeRepeat(small, sizeof small, "", 0, 31, nullptr, 0, "", ""));
    EXPECT_EQ(PlGetPendingError(), 1u);
    PlClearError();
}

} // namespace repeatseries
