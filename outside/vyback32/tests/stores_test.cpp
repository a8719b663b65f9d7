// The alarm table and the repeat store, and the value conventions their
// callers rely on: one value by the count 1, 32-bit true/false values and
// lists of fixed-size values.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "outside/vyback32/tests/fixture.h"

namespace {

using rstest::Vf;

class Stores : public ::testing::Test {
  protected:
    void SetUp() override {
        PlClearError();
        rstest::SetBook(f_, "stores.al4");
        ASSERT_TRUE(RsCreateFile(&f_, RS_VERSION_CURRENT, nullptr, nullptr));
        book_ = rstest::Open(f_);
        ASSERT_TRUE(book_ && book_ != RS_FAILED_FILE);
    }
    void TearDown() override {
        if (book_)
            RsCloseFile(book_);
        PlClearError();
    }
    Vf f_;
    MEMFILE *book_ = nullptr;
};

TEST_F(Stores, AlarmTableHasTheStoresLayout) {
    EXPECT_EQ(RsOpenAlarmTable(book_, "__REMINDER"), nullptr);
    ASSERT_TRUE(RsCreateAlarmTable(book_, "__REMINDER", 0xFEFFFFF5u));
    EXPECT_FALSE(RsCreateAlarmTable(book_, "__REMINDER", 0xFEFFFFF5u)); // once per book
    PlClearError();
    MEMTABLE *t = RsOpenAlarmTable(book_, "__REMINDER");
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    const int32_t types[] = {RS_FIELD_TEXT, RS_FIELD_DATETIME, RS_FIELD_DWORD, RS_FIELD_WORD, RS_FIELD_DWORD,
                             RS_FIELD_TEXT, RS_FIELD_TEXT,     RS_FIELD_TEXT,  RS_FIELD_DWORD};
    for (uint32_t f = RS_ALARM_ENTRY; f <= RS_ALARM_SHOW; ++f)
        EXPECT_EQ(RsGetFieldType(t, f), types[f - 1]) << f;
    // An alarm record takes its values by the count 1.
    MEMREC *r = RsNewRecord(t);
    ASSERT_TRUE(r);
    const uint32_t off = 1;
    const uint16_t lead = 30;
    const uint8_t when[8] = {0xea, 0x07, 12, 14, 9, 30, 0, 0};
    EXPECT_TRUE(RsSetField(r, RS_ALARM_OFF, &off, 1));
    EXPECT_TRUE(RsSetField(r, RS_ALARM_LEAD, &lead, 1));
    EXPECT_TRUE(RsSetField(r, RS_ALARM_TIME, when, 1));
    EXPECT_TRUE(RsSetField(r, RS_ALARM_MESSAGE, "Call back", -1));
    EXPECT_EQ(RsGetFieldSize(r, RS_ALARM_OFF), 4);
    EXPECT_EQ(RsGetFieldSize(r, RS_ALARM_LEAD), 2);
    EXPECT_EQ(RsGetFieldSize(r, RS_ALARM_TIME), 8);
    ASSERT_TRUE(RsWriteRecord(r));
    RsReleaseRecord(r, 0);
    EXPECT_TRUE(RsCloseAlarmTable(t, 0));
}

TEST_F(Stores, RepeatStoreIsCreatedOpenedAndClosed) {
    EXPECT_EQ(RsOpenRepeatStore(book_), nullptr); // none yet, no error
    EXPECT_FALSE(PlIsErrorPending());
    ASSERT_TRUE(RsCreateRepeatStore(book_));
    REPEATSTORE *s = RsOpenRepeatStore(book_);
    ASSERT_TRUE(s && s != RS_FAILED_REPEATS);
    MEMTABLE *t = RsGetRepeatTable(s);
    ASSERT_TRUE(t);
    // Chosen items and custom dates are lists of whole values.
    MEMREC *r = RsNewRecord(t);
    ASSERT_TRUE(r);
    const uint16_t items[3] = {1, 4, 9};
    EXPECT_TRUE(RsSetField(r, 4, items, sizeof items));
    EXPECT_FALSE(RsSetField(r, 4, items, 3));
    EXPECT_EQ(PlGetPendingError(), static_cast<uint32_t>(RS_ERROR_BAD_VALUE));
    PlClearError();
    const uint8_t dates[16] = {0xea, 0x07, 1, 2, 0, 0, 0, 0, 0xea, 0x07, 1, 9, 0, 0, 0, 0};
    EXPECT_TRUE(RsSetField(r, 11, dates, sizeof dates));
    EXPECT_FALSE(RsSetField(r, 11, dates, 12));
    PlClearError();
    ASSERT_TRUE(RsWriteRecord(r));
    RsReleaseRecord(r, 0);
    EXPECT_TRUE(RsCloseRepeatStore(s));
    EXPECT_FALSE(RsCloseRepeatStore(nullptr));
    PlClearError();
}

TEST_F(Stores, TrueFalseValuesAre32Bits) {
    const FIELDDEF defs[] = {
        {2, "Flag", RS_FIELD_BOOL, 1}, {3, "Ids", RS_FIELD_ID | RS_FIELD_LIST, 1}, {4, "Id", RS_FIELD_ID, 1}};
    ASSERT_TRUE(RsCreateTable(book_, "Flags", 1));
    MEMTABLE *t = RsOpenTable(book_, "Flags");
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    ASSERT_EQ(RsDefineFields(t, defs, 3), 3);
    MEMREC *r = RsNewRecord(t);
    ASSERT_TRUE(r);
    const uint32_t yes = 1;
    const uint16_t shortYes = 1;
    const uint8_t ids[16] = {1, 0, 0, 0, 0, 0, 0, 0, 2};
    EXPECT_TRUE(RsSetField(r, 2, &yes, 1));
    EXPECT_EQ(RsGetFieldSize(r, 2), 4);
    EXPECT_FALSE(RsSetField(r, 2, &shortYes, 2));
    PlClearError();
    EXPECT_TRUE(RsSetField(r, 3, ids, 16));
    EXPECT_FALSE(RsSetField(r, 3, ids, 9));
    PlClearError();
    EXPECT_TRUE(RsSetField(r, 4, ids, 1)); // one id
    EXPECT_EQ(RsGetFieldSize(r, 4), 8);
    RsReleaseRecord(r, 0);
    RsCloseTable(t, 0);
}

// An alarm of the table: time, lead (minutes, before or after), on or off.
MEMREC *AddAlarm(MEMTABLE *t, DATETIME when, uint16_t lead, uint32_t before, uint32_t off = 0) {
    MEMREC *r = RsNewRecord(t);
    if (r && RsSetField(r, RS_ALARM_TIME, &when, 1) && RsSetField(r, RS_ALARM_LEAD, &lead, 1) &&
        RsSetField(r, RS_ALARM_BEFORE, &before, 1) && RsSetField(r, RS_ALARM_OFF, &off, 1) && RsWriteRecord(r))
        return r;
    return nullptr;
}

std::vector<std::string> Messages(MEMREC **array) {
    std::vector<std::string> out;
    for (MEMREC **at = array; at && at != RS_FAILED_RECORD_ARRAY && *at; ++at)
        if (*at != RS_FAILED_RECORD)
            out.push_back(static_cast<const char *>(RsGetField(*at, RS_ALARM_MESSAGE)));
    return out;
}

TEST_F(Stores, DueAlarmsByTimeAndLead) {
    ASSERT_TRUE(RsCreateAlarmTable(book_, "__REMINDER", 0xFEFFFFF5u));
    MEMTABLE *t = RsOpenAlarmTable(book_, "__REMINDER");
    ASSERT_TRUE(t && t != RS_FAILED_TABLE);
    struct {
        const char *name;
        DATETIME when;
        uint16_t lead;
        uint32_t before, off;
    } alarms[] = {
        {"at 10:30 less 5", {2026, 3, 1, 10, 30, 0, 0}, 5, 1, 0},
        {"at 10:20 plus 5, off", {2026, 3, 1, 10, 20, 0, 0}, 5, 0, 1},
        {"at 10:26", {2026, 3, 1, 10, 26, 0, 0}, 0, 1, 0},
        {"over midnight", {2026, 3, 2, 0, 10, 0, 0}, 1440, 1, 0},
        {"no date", {1, 1, 1, 1, 1, 1, 1}, 0, 1, 0},
    };
    for (const auto &a : alarms) {
        MEMREC *r = AddAlarm(t, a.when, a.lead, a.before, a.off);
        ASSERT_TRUE(r) << a.name;
        ASSERT_TRUE(RsLockRecord(r) == 1 && RsSetField(r, RS_ALARM_MESSAGE, a.name, -1) && RsWriteRecord(r));
        RsReleaseRecord(r, 0);
    }
    using V = std::vector<std::string>;
    struct {
        DATETIME now;
        uint32_t flag;
        V due;
    } cases[] = {
        {{2026, 3, 1, 10, 25, 59, 0}, RS_DUE_AT, V{"at 10:30 less 5", "at 10:20 plus 5, off"}},
        {{2026, 3, 1, 10, 25, 0, 0}, RS_DUE_UP_TO, V{"at 10:30 less 5", "at 10:20 plus 5, off", "over midnight"}},
        {{2026, 3, 1, 10, 26, 0, 0},
         RS_DUE_UP_TO,
         V{"at 10:30 less 5", "at 10:20 plus 5, off", "at 10:26", "over midnight"}},
        {{2026, 3, 1, 0, 9, 0, 0}, RS_DUE_UP_TO, V{}},
        {{2026, 3, 1, 0, 10, 0, 0}, RS_DUE_AT, V{"over midnight"}},
        {{2026, 3, 1, 10, 24, 0, 0}, RS_DUE_AT, V{}},
    };
    for (const auto &c : cases) {
        MEMREC **due = RsGetDueAlarms(t, &c.now, c.flag);
        ASSERT_NE(due, RS_FAILED_RECORD_ARRAY);
        V got = Messages(due);
        std::sort(got.begin(), got.end());
        V want = c.due;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << int(c.now.hour) << ":" << int(c.now.minute) << " flag " << c.flag;
        if (want.empty()) {
            EXPECT_EQ(due, nullptr);
        }
        // One taken out is skipped by the walk and not released twice.
        if (due && due[0]) {
            ASSERT_TRUE(RsRemoveFromArray(due, due[0]));
            EXPECT_EQ(due[0], RS_FAILED_RECORD);
            EXPECT_EQ(Messages(due).size(), want.size() - 1);
        }
        RsFreeRecordArray(due);
    }
    MEMREC **all = RsGetAllAlarms(t);
    EXPECT_EQ(Messages(all).size(), std::size(alarms));
    RsFreeRecordArray(all);
    RsCloseAlarmTable(t, 0);
}

TEST_F(Stores, AlarmAndEntryReachEachOther) {
    ASSERT_TRUE(RsCreateAlarmTable(book_, "__REMINDER", 0xFEFFFFF5u));
    ASSERT_TRUE(RsCreateTable(book_, "Entries", 0x100));
    MEMTABLE *alarms = RsOpenAlarmTable(book_, "__REMINDER");
    MEMTABLE *entries = rstest::Entries(book_);
    ASSERT_TRUE(alarms && entries);
    ASSERT_EQ(RsDefineFields(entries, rstest::kFields, 3), 3);
    ASSERT_TRUE(rstest::AddEntry(entries, "Dentist", 1));
    MEMREC *entry = RsFetchRecord(entries, 0, RS_FETCH_FIRST);
    ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
    EXPECT_EQ(RsGetFirstLinked(entry, RS_LINK_ALARM), nullptr);

    // A new alarm has no date, is on and shows its message; it has no links.
    MEMREC *alarm = RsNewAlarm(alarms, entry);
    ASSERT_TRUE(alarm);
    EXPECT_FALSE(RsIsRecordStored(alarm));
    const auto *time = static_cast<const uint8_t *>(RsGetField(alarm, RS_ALARM_TIME));
    ASSERT_TRUE(time);
    EXPECT_EQ(time[0], 1);
    EXPECT_EQ(time[2], 1);
    EXPECT_EQ(*static_cast<const uint32_t *>(RsGetField(alarm, RS_ALARM_SHOW)), 1u);
    EXPECT_EQ(RsGetFirstLinked(alarm, RS_LINK_ALARM), nullptr);
    EXPECT_TRUE(RsIsAlarmAtTime(alarm));
    ASSERT_TRUE(RsWriteRecord(alarm));
    ASSERT_TRUE(RsLinkRecords(alarm, entry, RS_LINK_ALARM, RS_LINK_ALARM));
    // A link of another type is passed over.
    ASSERT_TRUE(rstest::AddEntry(entries, "Other", 2));
    MEMREC *other = RsFetchRecord(entries, 0, 1);
    ASSERT_TRUE(other && other != RS_FAILED_RECORD);
    ASSERT_TRUE(RsLinkRecords(other, entry, RS_LINK_ENTRY, 0));

    MEMREC *found = RsGetFirstLinked(entry, RS_LINK_ALARM);
    ASSERT_TRUE(found && found != RS_FAILED_RECORD);
    EXPECT_EQ(RsCompareIds(found, alarm), 0);
    MEMREC *back = RsGetFirstLinked(alarm, RS_LINK_ALARM);
    ASSERT_TRUE(back && back != RS_FAILED_RECORD);
    EXPECT_EQ(RsCompareIds(back, entry), 0);
    RsReleaseRecord(found, 0);
    RsReleaseRecord(back, 0);

    // Deleted with its link: the entry has no alarm after.
    ASSERT_EQ(RsLockRecord(alarm), 1);
    ASSERT_TRUE(RsDeleteAlarm(alarm));
    EXPECT_EQ(RsGetFirstLinked(entry, RS_LINK_ALARM), nullptr);
    EXPECT_EQ(RsCountRecords(alarms), 0);
    for (MEMREC *r : {alarm, entry, other})
        RsReleaseRecord(r, 0);
    RsCloseTable(entries, 0);
    RsCloseAlarmTable(alarms, 0);
}

} // namespace
