// Repeat patterns expanded into their instances over a range of days, the
// end of a duration, and patterns the store refuses.
#include <cstring>
#include <string>
#include <vector>

#include "outside/vyback32/tests/fixture.h"
#include "platform/kernel/memory.h"

namespace {

using rstest::Vf;
using Texts = std::vector<std::string>;

struct Pattern {
    uint16_t kind;
    uint16_t detail;
    std::vector<uint16_t> items;
    DATETIME start;
    uint16_t rule = 0;
    DATETIME end{};     // rule 0; a zero year: no end date
    uint16_t count = 0; // rule 1
    uint16_t unit = 0;  // rule 1
    std::vector<DATETIME> custom{};
    uint16_t weekend = 0;
    std::vector<DATETIME> excluded{};
    DATETIME from{}; // a zero year: none
};

DATETIME Day(uint16_t y, uint8_t m, uint8_t d) { return DATETIME{y, m, d, 9, 30, 0, 0}; }

std::string Text(const DATETIME &d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

class Repeats : public ::testing::Test {
  protected:
    void SetUp() override {
        PlClearError();
        rstest::SetBook(f_, "repeats.al4");
        ASSERT_TRUE(RsCreateFile(&f_, RS_VERSION_CURRENT, nullptr, nullptr));
        book_ = rstest::Open(f_);
        ASSERT_TRUE(book_ && book_ != RS_FAILED_FILE);
        ASSERT_TRUE(RsCreateRepeatStore(book_));
        store_ = RsOpenRepeatStore(book_);
        ASSERT_TRUE(store_ && store_ != RS_FAILED_REPEATS);
    }
    void TearDown() override {
        if (store_ && store_ != RS_FAILED_REPEATS)
            RsCloseRepeatStore(store_);
        if (book_)
            RsCloseFile(book_);
        PlClearError();
    }
    MEMREC *Make(const Pattern &p) {
        MEMREC *r = RsNewRecord(RsGetRepeatTable(store_));
        EXPECT_TRUE(r);
        if (!r)
            return nullptr;
        bool ok = RsSetField(r, 2, &p.kind, 1) && RsSetField(r, 3, &p.detail, 1) && RsSetField(r, 5, &p.start, 1) &&
                  RsSetField(r, 7, &p.rule, 1) && RsSetField(r, 8, &p.count, 1) && RsSetField(r, 9, &p.unit, 1);
        if (!p.items.empty())
            ok = ok && RsSetField(r, 4, p.items.data(), static_cast<int32_t>(p.items.size() * 2));
        if (p.end.year)
            ok = ok && RsSetField(r, 6, &p.end, 1);
        if (!p.custom.empty())
            ok = ok && RsSetField(r, 11, p.custom.data(), static_cast<int32_t>(p.custom.size() * sizeof(DATETIME)));
        if (!p.excluded.empty())
            ok = ok && RsSetField(r, RS_REPEAT_EXCLUDED, p.excluded.data(),
                                  static_cast<int32_t>(p.excluded.size() * sizeof(DATETIME)));
        if (p.from.year)
            ok = ok && RsSetField(r, RS_REPEAT_FROM, &p.from, 1);
        ok = ok && RsSetField(r, 10, &p.weekend, 1);
        EXPECT_TRUE(ok);
        return r;
    }
    // The instances as "y-m-d" texts, or "error N".
    std::vector<std::string> Expand(const Pattern &p, DATETIME first, DATETIME last, uint32_t capacity = 64) {
        MEMREC *r = Make(p);
        std::vector<DATETIME> out(capacity);
        const int32_t n = r ? RsExpandRepeat(r, &first, &last, out.data(), capacity) : -1;
        std::vector<std::string> texts;
        if (n < 0) {
            texts.push_back("error " + std::to_string(PlGetPendingError()));
            PlClearError();
        }
        for (int32_t i = 0; i < n; ++i) {
            texts.push_back(Text(out[i]));
            EXPECT_EQ(out[i].hour, 9); // the start's time of day
            EXPECT_EQ(out[i].minute, 30);
        }
        if (r)
            RsReleaseRecord(r, 0);
        return texts;
    }
    Vf f_;
    MEMFILE *book_ = nullptr;
    REPEATSTORE *store_ = nullptr;
};

TEST_F(Repeats, PatternsGiveTheirDaysInTheRange) {
    const struct {
        const char *name;
        Pattern pattern;
        DATETIME first, last;
        Texts want;
    } cases[] = {
        // Mondays from Monday 1 April 2024 over six calendar weeks.
        {"weekly Mondays",
         {1, 0, {1}, Day(2024, 4, 1)},
         Day(2024, 3, 31),
         Day(2024, 5, 11),
         {"2024-4-1", "2024-4-8", "2024-4-15", "2024-4-22", "2024-4-29", "2024-5-6"}},
        // Every second week on Tuesday and Thursday, range starting mid-way.
        {"fortnightly Tue Thu",
         {1, 1, {4, 2}, Day(2024, 4, 1)},
         Day(2024, 4, 10),
         Day(2024, 5, 5),
         {"2024-4-16", "2024-4-18", "2024-4-30", "2024-5-2"}},
        // Every third day, the range beginning between two instances.
        {"every third day",
         {0, 2, {}, Day(2024, 2, 27)},
         Day(2024, 3, 1),
         Day(2024, 3, 8),
         {"2024-3-1", "2024-3-4", "2024-3-7"}},
        // The 31st in a month without it is the month's last day.
        {"monthly 31st",
         {2, 0, {30}, Day(2024, 1, 31)},
         Day(2024, 1, 1),
         Day(2024, 5, 31),
         {"2024-1-31", "2024-2-29", "2024-3-31", "2024-4-30", "2024-5-31"}},
        // The 30th and 31st fall together in April; the last day counted back.
        {"monthly 30 31 and day before last",
         {2, 0, {29, 30, 32}, Day(2024, 4, 1)},
         Day(2024, 4, 1),
         Day(2024, 4, 30),
         {"2024-4-29", "2024-4-30"}},
        // Every two months on the second Wednesday and the last Friday.
        {"n-th weekdays",
         {3, 1, {10, 33}, Day(2024, 1, 1)},
         Day(2024, 1, 1),
         Day(2024, 5, 31),
         {"2024-1-10", "2024-1-26", "2024-3-13", "2024-3-29", "2024-5-8", "2024-5-31"}},
        // A yearly 29 February is 28 February in other years.
        {"yearly leap day",
         {4, 0, {}, Day(2024, 2, 29)},
         Day(2023, 1, 1),
         Day(2028, 12, 31),
         {"2024-2-29", "2025-2-28", "2026-2-28", "2027-2-28", "2028-2-29"}},
        {"every second year", {4, 1, {}, Day(2020, 7, 4)}, Day(2023, 1, 1), Day(2027, 1, 1), {"2024-7-4", "2026-7-4"}},
        // Custom dates sorted, once each, the ones outside the range left.
        {"custom dates",
         {5,
          0,
          {},
          Day(2024, 1, 1),
          0,
          {},
          0,
          0,
          {Day(2024, 6, 2), Day(2024, 3, 9), Day(2025, 1, 1), Day(2024, 3, 9), Day(2023, 12, 1)}},
         Day(2024, 1, 1),
         Day(2024, 12, 31),
         {"2024-3-9", "2024-6-2"}},
        // Ends: until a date, and two weeks from a Monday (to the second Sunday).
        {"until a date",
         {0, 0, {}, Day(2024, 4, 1), 0, Day(2024, 4, 3)},
         Day(2024, 3, 1),
         Day(2024, 4, 30),
         {"2024-4-1", "2024-4-2", "2024-4-3"}},
        {"two weeks",
         {1, 0, {0, 1}, Day(2024, 4, 1), 1, {}, 2, 1},
         Day(2024, 3, 1),
         Day(2024, 5, 31),
         {"2024-4-1", "2024-4-7", "2024-4-8", "2024-4-14"}},
        {"range before the start", {0, 0, {}, Day(2024, 4, 1)}, Day(2024, 3, 1), Day(2024, 3, 31), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Expand(c.pattern, c.first, c.last), c.want) << c.name;
}

// Days taken out, a later first day, and instances on weekends.
TEST_F(Repeats, DaysLeftOutAndWeekendsMoved) {
    const struct {
        const char *name;
        Pattern pattern;
        Texts want;
    } cases[] = {
        {"a Monday left out",
         {1, 0, {1}, Day(2024, 4, 1), 0, {}, 0, 0, {}, 0, {Day(2024, 4, 8)}},
         {"2024-4-1", "2024-4-15", "2024-4-22", "2024-4-29", "2024-5-6"}},
        {"kept from the 20th",
         {1, 0, {1}, Day(2024, 4, 1), 0, {}, 0, 0, {}, 0, {}, Day(2024, 4, 20)},
         {"2024-4-22", "2024-4-29", "2024-5-6"}},
        // Monthly on the 6th: 6 April 2024 is a Saturday, 6 May a Monday.
        {"weekend kept",
         {2, 0, {5}, Day(2024, 3, 6), 0, {}, 0, 0, {}, RS_REPEAT_WEEKEND_KEEP},
         {"2024-4-6", "2024-5-6"}},
        {"weekend skipped", {2, 0, {5}, Day(2024, 3, 6), 0, {}, 0, 0, {}, RS_REPEAT_WEEKEND_SKIP}, {"2024-5-6"}},
        {"to the Monday",
         {2, 0, {5}, Day(2024, 3, 6), 0, {}, 0, 0, {}, RS_REPEAT_WEEKEND_MONDAY},
         {"2024-4-8", "2024-5-6"}},
        {"to the nearer",
         {2, 0, {5}, Day(2024, 3, 6), 0, {}, 0, 0, {}, RS_REPEAT_WEEKEND_NEARER},
         {"2024-4-5", "2024-5-6"}},
        // Daily, Fridays taking the weekend's: Friday once.
        {"daily to the Friday",
         {0, 0, {}, Day(2024, 4, 4), 0, Day(2024, 4, 9), 0, 0, {}, RS_REPEAT_WEEKEND_FRIDAY},
         {"2024-4-4", "2024-4-5", "2024-4-8", "2024-4-9"}},
        // Weekly patterns choose their weekdays: the choice is not theirs.
        {"weekly keeps Sundays",
         {1, 0, {0}, Day(2024, 4, 7), 0, {}, 0, 0, {}, RS_REPEAT_WEEKEND_SKIP},
         {"2024-4-7", "2024-4-14", "2024-4-21", "2024-4-28", "2024-5-5"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Expand(c.pattern, Day(2024, 4, 1), Day(2024, 5, 10)), c.want) << c.name;
    EXPECT_EQ(Expand(Pattern{0, 0, {}, Day(2024, 4, 1), 0, {}, 0, 0, {}, 5}, Day(2024, 4, 1), Day(2024, 4, 2)),
              Texts{"error 1"});
}

TEST_F(Repeats, OutOfRangePatternsAreErrorOne) {
    const struct {
        const char *name;
        Pattern pattern;
    } cases[] = {
        {"kind 6", {6, 0, {}, Day(2024, 1, 1)}},
        {"daily detail 31", {0, 31, {}, Day(2024, 1, 1)}},
        {"weekday 7", {1, 0, {1, 7}, Day(2024, 1, 1)}},
        {"month item 55", {2, 0, {55}, Day(2024, 1, 1)}},
        {"n-th weekday 35", {3, 0, {35}, Day(2024, 1, 1)}},
        {"unit 4", {0, 0, {}, Day(2024, 1, 1), 1, {}, 3, 4}},
        {"end rule 2", {0, 0, {}, Day(2024, 1, 1), 2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Expand(c.pattern, Day(2024, 1, 1), Day(2024, 12, 31)), Texts{"error 1"}) << c.name;
    const DATETIME first = Day(2024, 1, 1);
    DATETIME out[1];
    EXPECT_EQ(RsExpandRepeat(nullptr, &first, &first, out, 1), -1);
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_ARGUMENT));
    PlClearError();
}

TEST_F(Repeats, ExpansionStopsAtTheCapAndTheCapacity) {
    // A daily pattern with no end over two centuries.
    const Pattern daily{0, 0, {}, Day(2000, 1, 1)};
    const Texts all = Expand(daily, Day(2000, 1, 1), Day(2199, 12, 31), RS_REPEAT_MAX_INSTANCES + 10);
    ASSERT_EQ(all.size(), RS_REPEAT_MAX_INSTANCES);
    EXPECT_EQ(all.back(), "2002-9-26"); // 1 January 2000 plus 999 days
    EXPECT_EQ(Expand(daily, Day(2000, 1, 1), Day(2199, 12, 31), 2), (Texts{"2000-1-1", "2000-1-2"}));
    // A yearly pattern over the whole calendar ends at its last year.
    const Texts years = Expand(Pattern{4, 9, {}, Day(65500, 1, 1)}, Day(1, 1, 1), Day(65535, 12, 31));
    EXPECT_EQ(years, (Texts{"65500-1-1", "65510-1-1", "65520-1-1", "65530-1-1"}));
}

TEST_F(Repeats, DurationEndIsStartPlusDurationLessADay) {
    const struct {
        uint16_t count, unit;
        const char *want;
    } cases[] = {
        {3, 0, "2024-4-3"},  // days
        {2, 1, "2024-4-14"}, // weeks: the second Sunday from a Monday
        {1, 2, "2024-4-30"}, // months
        {1, 3, "2025-3-31"}, // years
    };
    const DATETIME start = Day(2024, 4, 1);
    for (const auto &c : cases) {
        DATETIME end{};
        ASSERT_TRUE(RsGetRepeatEnd(&start, c.count, c.unit, &end));
        EXPECT_EQ(Text(end), c.want) << c.unit;
    }
    DATETIME end{};
    EXPECT_FALSE(RsGetRepeatEnd(&start, 1, 4, &end));
    EXPECT_EQ(PlGetPendingError(), 1u);
    PlClearError();
    EXPECT_FALSE(RsGetRepeatEnd(nullptr, 1, 0, &end));
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_ARGUMENT));
    PlClearError();
}

TEST(RepeatDates, DatesAreAddedInTheOrderGiven) {
    PlClearError();
    HGLOBAL block{};
    uint32_t size = 0;
    const DATETIME dates[] = {Day(2024, 5, 2), Day(2024, 3, 1), Day(2024, 5, 2)};
    for (const DATETIME &d : dates)
        ASSERT_TRUE(RsAddRepeatDate(&d, 0, &block, &size));
    ASSERT_EQ(size, sizeof dates);
    ASSERT_GE(GlobalSize(block), size);
    const auto *held = static_cast<const DATETIME *>(GlobalLock(block));
    ASSERT_TRUE(held);
    EXPECT_EQ(std::memcmp(held, dates, sizeof dates), 0);
    GlobalUnlock(block);

    // Refused, the block and size unchanged.
    const DATETIME noDate{1, 1, 1, 1, 1, 1, 1};
    const DATETIME good = Day(2024, 6, 1);
    HGLOBAL none{};
    uint32_t eight = 8;
    uint32_t beyond = size + 8;
    const struct {
        const char *name;
        const DATETIME *date;
        uint32_t flags;
        HGLOBAL *block;
        uint32_t *size;
    } refused[] = {
        {"no date", &noDate, 0, &block, &size},
        {"flags", &good, 1, &block, &size},
        {"size without a block", &good, 0, &none, &eight},
        {"size beyond the block", &good, 0, &block, &beyond},
    };
    for (const auto &c : refused) {
        const HGLOBAL before = *c.block;
        const uint32_t beforeSize = *c.size;
        EXPECT_FALSE(RsAddRepeatDate(c.date, c.flags, c.block, c.size)) << c.name;
        EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_ARGUMENT)) << c.name;
        EXPECT_EQ(*c.block, before) << c.name;
        EXPECT_EQ(*c.size, beforeSize) << c.name;
        PlClearError();
    }
    GlobalFree(block);
}

} // namespace
