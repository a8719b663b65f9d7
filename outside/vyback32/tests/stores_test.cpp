// The alarm table and the repeat store, and the value conventions their
// callers rely on: one value by the count 1, 32-bit true/false values and
// lists of fixed-size values.
#include <cstring>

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

} // namespace
