// Field value lists over a table of towns with an index on its TOWN field:
// distinct non-empty values in order, the limit of the current record, a
// limit field of another table ignored, lookup pairs, batches, the text
// block and its size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/value_lists.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/field_list.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

using namespace records_test;

constexpr TableID kTowns = 3;
constexpr FieldID kTown = MakeFieldID(kTowns, 1), kOwner = MakeFieldID(kTowns, 2), kZip = MakeFieldID(kTowns, 3);

class ValueListsTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        towns_ = {Field("TOWN", kFieldText, 200), Field("OWNER", kFieldText, 10), Field("ZIP", kFieldNumber, 6)};
        TableHandle *t = Create("towns.dbf", towns_);
        ASSERT_NE(t, nullptr);
        for (auto [town, owner, zip] :
             std::vector<std::tuple<const char *, const char *, double>>{{"Oslo", "Ada", 150},
                                                                         {"Bergen", "Bob", 5003},
                                                                         {"", "Ada", 1},
                                                                         {"Arendal", "Ada", 4836},
                                                                         {"Oslo", "Bob", 151},
                                                                         {"Tromso", "Bob", 9008},
                                                                         {"Bergen", "Ada", 5004}})
            InsertTown(t, town, owner, zip);
        XCloseTable(t);
        ASSERT_EQ(JoinAddTableDefinition(join_, Path("towns.dbf").c_str(), "", driver_, kKindDbase, towns_.data(), 3),
                  kTowns);
        ASSERT_EQ(RevalidateJoinTables(join_), 0);
        record_ = static_cast<AJoinRecord *>(FreeIfSet(record_));
        record_ = AllocJoinRecord(join_, kJoinRecordFull);
        ASSERT_NE(record_, nullptr);
        JoinRecordSetFoundSet(record_, set_);
        AppState().currentJoin = join_;
        // The index of TOWN, as a document that lists it keeps one.
        ASSERT_EQ(BuildFieldValueList(kTown, kFieldNone, kFieldNone), 1);
    }
    void TearDown() override {
        AppState().currentJoin = nullptr;
        RecordsTest::TearDown();
    }
    void InsertTown(TableHandle *t, const char *town, const char *owner, double zip) {
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        if (*town)
            DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, town);
        DataBuffSetValue(&t->fields[1], buf.data(), t->recordSize, owner);
        SetNumber(t, buf, 2, zip);
        ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    }
    // Every text of a list, asked count at a time from the start.
    std::vector<std::string> Texts(AValueList *list, FieldID value, FieldID shown, int32_t asked = 50,
                                   bool forward = true) {
        int32_t count = asked, position = -1;
        HGLOBAL block = GetValueListItems(list, value, shown, kFieldNone, &count, forward, nullptr, -1, &position);
        std::vector<std::string> out;
        if (!block)
            return out;
        const char *p = static_cast<const char *>(GlobalLock(block));
        for (int32_t i = 0; i < count; ++i, p += std::strlen(p) + 1)
            out.emplace_back(p);
        EXPECT_EQ(*p, '\0'); // the extra NUL
        GlobalUnlock(block);
        GlobalFree(block);
        return out;
    }

    std::vector<FieldDescriptor> towns_;
};

using Strings = std::vector<std::string>;

TEST_F(ValueListsTest, DistinctNonEmptyValuesInIndexOrder) {
    AValueList *list = BuildDropDownValueList(kTown, kFieldNone, kFieldNone, kFieldNone, nullptr);
    ASSERT_NE(list, nullptr);
    const Strings all = Texts(list, kTown, kFieldNone);
    EXPECT_EQ(all, (Strings{"Arendal", "Bergen", "Oslo", "Tromso"})); // each once, the empty one not at all
    uint32_t loaded = 0;
    EXPECT_EQ(GetValueListState(list, &loaded), 1);
    EXPECT_EQ(loaded, 4u);
    // Backward from the end, and from a typed text.
    EXPECT_EQ(Texts(list, kTown, kFieldNone, 2, false), (Strings{"Tromso", "Oslo"}));
    int32_t count = 2, position = -1;
    HGLOBAL block = GetValueListItems(list, kTown, kFieldNone, kFieldNone, &count, true, "Bf", -1, &position);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(block)), "Oslo"); // the first not smaller than "Bf"
    EXPECT_EQ(position, 4);
    GlobalUnlock(block);
    GlobalFree(block);
    FreeFieldValueList(list);
}

TEST_F(ValueListsTest, ALimitOfTheSameTableNarrowsToTheRecordsValue) {
    ASSERT_TRUE(GoToCustomer(1)); // Ada
    AValueList *list = BuildDropDownValueList(kTown, kTown, kOwner, kCustName, record_);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->limitField, kOwner);
    EXPECT_EQ(Texts(list, kTown, kTown), (Strings{"Arendal", "Bergen", "Oslo"}));
    FreeFieldValueList(list);
    ASSERT_TRUE(GoToCustomer(3)); // Cy owns no town
    list = BuildDropDownValueList(kTown, kTown, kOwner, kCustName, record_);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Texts(list, kTown, kTown).empty());
    FreeFieldValueList(list);
    // A limit field of another table is dropped: every town.
    list = BuildDropDownValueList(kTown, kTown, kCustName, kCustName, record_);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->limitField, kFieldNone);
    EXPECT_EQ(Texts(list, kTown, kTown).size(), 4u);
    FreeFieldValueList(list);
    // No record: no limit.
    list = BuildDropDownValueList(kTown, kTown, kOwner, kCustName, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Texts(list, kTown, kTown).size(), 4u);
    FreeFieldValueList(list);
}

TEST_F(ValueListsTest, ALookupPairStoresTheValueFieldOfTheShownRecord) {
    AValueList *list = BuildDropDownValueList(kZip, kTown, kFieldNone, kFieldNone, nullptr);
    ASSERT_NE(list, nullptr);
    char text[256];
    EXPECT_EQ(LookupValueListValue(list, "Tromso", text), 0);
    EXPECT_STREQ(text, "9008");
    EXPECT_EQ(LookupValueListValue(list, "Nowhere", text), 0);
    EXPECT_STREQ(text, "");
    FreeFieldValueList(list);
    // With a limit the key carries the limit value first: Ada's Bergen.
    ASSERT_TRUE(GoToCustomer(1));
    list = BuildDropDownValueList(kZip, kTown, kOwner, kCustName, record_);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(LookupValueListValue(list, "Bergen", text), 0);
    EXPECT_STREQ(text, "5004");
    EXPECT_EQ(LookupValueListValue(list, "Tromso", text), 0); // Bob's
    EXPECT_STREQ(text, "");
    FreeFieldValueList(list);
}

TEST_F(ValueListsTest, LongListsLoadInBatchesAndTheTextBlockHoldsEveryTextAsked) {
    TableHandle *t = JoinGetTable(join_, kTowns)->handle;
    for (int i = 0; i < 250; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "Z%03d", i);
        InsertTown(t, (name + std::string(190, 'x')).c_str(), "Cy", i);
    }
    AValueList *list = BuildDropDownValueList(kTown, kFieldNone, kFieldNone, kFieldNone, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(LoadValueListItems(list, 0, 10), 10);
    uint32_t loaded = 0;
    EXPECT_EQ(GetValueListState(list, &loaded), 0);
    EXPECT_EQ(loaded, 99u); // one batch of 100, the empty value not counted
    // A value beyond the loaded ones loads on until it is found.
    std::vector<uint8_t> value(300, 0);
    std::strcpy(reinterpret_cast<char *>(value.data() + 1), "Z200");
    const uint32_t at = LocateValueListItem(list, value.data());
    EXPECT_EQ(at, 204u); // Arendal, Bergen, Oslo, Tromso, then Z000 ...
    EXPECT_GE(list->count, 205u);
    // 60 texts of 194 characters: more than a fixed 10,240 bytes hold.
    const Strings sixty = Texts(list, kTown, kFieldNone, 60);
    ASSERT_EQ(sixty.size(), 60u);
    EXPECT_EQ(sixty[59], "Z055" + std::string(190, 'x'));
    // A count whose room cannot be had gives nothing.
    int32_t huge = 0x7FFFFFFF, position = 0;
    EXPECT_EQ(GetValueListItems(list, kTown, kFieldNone, kFieldNone, &huge, true, nullptr, -1, &position), nullptr);
    EXPECT_EQ(huge, 0);
    // The start index: from item 250 on.
    int32_t count = 5;
    HGLOBAL block = GetValueListItems(list, kTown, kFieldNone, kFieldNone, &count, true, nullptr, 250, &position);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(count, 4); // Z246 ... Z249
    EXPECT_EQ(std::string(static_cast<const char *>(GlobalLock(block))), "Z246" + std::string(190, 'x'));
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_EQ(GetValueListState(list, &loaded), 1);
    EXPECT_EQ(loaded, 254u);
    FreeFieldValueList(list);
}

TEST_F(ValueListsTest, MemoFieldsAndFieldsWithoutAnIndexableDriverGiveNoList) {
    JoinKeyRecord index{};
    EXPECT_EQ(EnsureValueListIndex(&index, kCustNotes, kFieldNone, 3), -1);
    EXPECT_EQ(BuildFieldValueList(kCustNotes, kFieldNone, kFieldNone), 0);
    // A field not indexed yet gets its index when first listed, and is then marked indexed.
    EXPECT_EQ(JoinGetField(join_, kOrderItem)->options & kFieldOptIndexed, 0u);
    AValueList *list = BuildDropDownValueList(kOrderItem, kFieldNone, kFieldNone, kFieldNone, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Texts(list, kOrderItem, kFieldNone), (Strings{"cap", "ink", "pad", "pen"}));
    EXPECT_NE(JoinGetField(join_, kOrderItem)->options & kFieldOptIndexed, 0u);
    FreeFieldValueList(list);
}

// A list box over the list: the rows a field box shows, and a lookup pair's
// chosen text turned into the value field's value.
TEST_F(ValueListsTest, AListControlShowsTheValuesAndConvertsTheChoice) {
    InstallValueListCursor();
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, HWND(), HMENU(), HINSTANCE(), nullptr);
    FieldListState templ{};
    const uint32_t ids[4] = {kZip, kTown, kFieldNone, kFieldNone};
    std::memcpy(templ.listFieldIds, ids, sizeof ids);
    HWND box = CreateFieldListControl(kListControlListBox, RECT{0, 0, 200, 200}, parent, kFieldListBoxId, HINSTANCE(),
                                      &templ, HFONT());
    ASSERT_TRUE(box);
    Strings rows;
    char text[256];
    for (int i = 0; i < 4; ++i) {
        SendMessageA(box, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        rows.emplace_back(text);
    }
    EXPECT_EQ(rows, (Strings{"Arendal", "Bergen", "Oslo", "Tromso"}));
    EXPECT_EQ(SendMessageA(box, LB_GETCOUNT, 0, 0), 4);
    std::strcpy(text, "Tromso");
    EXPECT_EQ(SendMessageA(box, kListMsgConvert, 0, reinterpret_cast<LPARAM>(text)), 1);
    EXPECT_STREQ(text, "9008");
    DestroyListControl(box);
    DestroyWindow(parent);
    FieldListHooks() = FieldListServices{};
}

} // namespace
