// Changing composite records: field values, commit and revert, a record
// another program holds, deleting records, memo values and who owns their
// blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/shell/appstate.h"
#include "platform/kernel/memory.h"

namespace {

using namespace records_test;

std::vector<int32_t> g_shown;
std::vector<int32_t> g_reported;

class RecordsEditTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        g_shown.clear();
        g_reported.clear();
        RecordHooksTable().showRefusal = [](AJoin *, FieldID, int32_t message) { g_shown.push_back(message); };
        RecordHooksTable().reportError = [](AJoin *, TableID, int32_t status) { g_reported.push_back(status); };
    }
    int32_t Set(FieldID f, const char *text) {
        FieldConversion conv{};
        const int32_t rc = SetRecordFieldValue(record_, f, text, &conv, 0);
        EXPECT_EQ(conv.status, rc);
        return rc;
    }
    bool Commit(int32_t *wroteNew = nullptr) {
        int32_t flag = -1;
        const int32_t ok = CommitRecord(record_, &flag);
        if (wroteNew)
            *wroteNew = flag;
        return ok == 1;
    }
    HGLOBAL Block(const std::string &text) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
        GlobalUnlock(h);
        return h;
    }
};

TEST_F(RecordsEditTest, EditedFieldsAreWrittenAndSeenAfterReopening) {
    ASSERT_TRUE(GoToCustomer(2));
    ASSERT_EQ(PrepareFieldChange(record_, kCustName, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Set(kCustName, "Bobby"), 0);
    EXPECT_EQ(Set(kOrderItem, "quill"), 0); // the related order of the same row
    EXPECT_EQ(IsFieldChanged(record_, kCustName), 1);
    EXPECT_EQ(IsFieldChanged(record_, kCustId), 0);
    EXPECT_EQ(IsTableRecordChanged(kOrders, record_), 1);
    // While the change is pending the record does not move.
    EXPECT_EQ(ReadNextRecordForObject(record_, kCustomers), 0);
    // Another record of the document starting a change writes this one first.
    AJoinRecord *other = MakeFoundSetRecordCopy(set_, record_);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(ReadFirstRecordForObject(other, kCustomers), 1); // a copy moves freely
    int32_t status = 0;
    ASSERT_EQ(PrepareFieldChange(other, kCustName, nullptr, nullptr, &status), 1);
    EXPECT_EQ(JoinRecordPart(record_, kOrders)->flags & kPartChanged, 0); // written
    ASSERT_EQ(RevertRecord(other, nullptr), 1);
    FreeIfSet(other);
    int32_t wroteNew = -1;
    ASSERT_TRUE(Commit(&wroteNew)); // nothing pending any more
    EXPECT_EQ(wroteNew, 0);
    EXPECT_EQ(IsFieldChanged(record_, kCustName), 0);
    EXPECT_EQ(CommitRecord(record_, &wroteNew), 1); // nothing pending: fine
    Reopen();
    ASSERT_TRUE(GoToCustomer(2));
    EXPECT_EQ(Text(kCustName), "Bobby");
    EXPECT_EQ(Text(kOrderItem), "quill");
    EXPECT_EQ(Number(kOrderId), 11);

    // A customer without orders gets a new one, linked to it.
    ASSERT_TRUE(GoToCustomer(3));
    ASSERT_TRUE(TableRecordAbsent(record_, kOrders));
    ASSERT_EQ(Set(kOrderItem, "nib"), 0);
    EXPECT_TRUE(RecordPartIsNew(record_, kOrders));
    EXPECT_EQ(Number(kOrderCust), 3);
    ASSERT_TRUE(Commit(&wroteNew));
    EXPECT_EQ(wroteNew, 1);
    Reopen();
    ASSERT_TRUE(GoToCustomer(3));
    EXPECT_EQ(Text(kOrderItem), "nib");
    EXPECT_EQ(ReadNextRecordForObject(record_, kOrders), 0);

    // An empty record becomes a new customer at the end of the found set.
    AJoinRecord *fresh = AllocJoinRecord(join_, kJoinRecordFull);
    JoinRecordSetFoundSet(fresh, set_);
    ASSERT_TRUE(JoinRecordIsEmpty(fresh));
    FieldConversion conv{};
    ASSERT_EQ(SetRecordFieldValue(fresh, kCustId, "4", &conv, 0), 0);
    ASSERT_EQ(SetRecordFieldValue(fresh, kCustName, "Dee", &conv, 0), 0);
    EXPECT_TRUE(JoinRecordIsNew(fresh));
    ASSERT_EQ(CommitRecord(fresh, &wroteNew), 1);
    EXPECT_EQ(wroteNew, 1);
    EXPECT_EQ(GetCurrentRecordNumber(fresh), 4);
    FreeIfSet(fresh);
    Reopen();
    ASSERT_EQ(ReadLastRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Dee");
}

// The table's known record count follows a record written new and a
// record deleted, without counting again: an empty table's first record
// makes one found of one, not one of none.
TEST_F(RecordsEditTest, TheKnownRecordCountFollowsNewAndDeletedRecords) {
    int32_t before = -1;
    ASSERT_EQ(GetTableRecordCount(set_, &before, 1), 1);
    AJoinRecord *fresh = AllocJoinRecord(join_, kJoinRecordFull);
    JoinRecordSetFoundSet(fresh, set_);
    FieldConversion conv{};
    ASSERT_EQ(SetRecordFieldValue(fresh, kCustId, "9", &conv, 0), 0);
    int32_t wroteNew = 0;
    ASSERT_EQ(CommitRecord(fresh, &wroteNew), 1);
    ASSERT_EQ(wroteNew, 1);
    int32_t known = -1;
    ASSERT_EQ(GetTableRecordCount(set_, &known, 0), 1);
    EXPECT_EQ(known, before + 1);
    ASSERT_EQ(DeleteJoinRecordPart(fresh, kCustomers, 0, 0), 1);
    FreeIfSet(fresh);
    ASSERT_EQ(GetTableRecordCount(set_, &known, 0), 1);
    EXPECT_EQ(known, before);
    int32_t counted = -1;
    ASSERT_EQ(GetTableRecordCount(set_, &counted, 1), 1);
    EXPECT_EQ(counted, before);
}

TEST_F(RecordsEditTest, ValuesThatDoNotFitAreRefusedWithoutAChange) {
    ASSERT_TRUE(GoToCustomer(1));
    const FieldID calc = [&] {
        FieldID id = 0;
        EXPECT_EQ(JoinAddCalculatedFieldText(join_, "Twice", "CUSTID * 2", kOrders, 0, 0, &id), 0);
        return id;
    }();
    struct Case {
        FieldID field;
        const char *text;
        int32_t status;
    } cases[] = {
        {kCustId, "abc", kRecordValueNoConvert},
        {kCustName, "a name far longer than twenty", kRecordValueNoConvert},
        {calc, "4", kRecordNotChangeable},
        {MakeFieldID(kCustomers, 9), "x", kRecordNotChangeable},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Set(c.field, c.text), c.status) << c.text;
    EXPECT_EQ(g_shown, (std::vector<int32_t>{kRefusalMessageBase + kRefuseCalculated}));
    EXPECT_EQ(IsTableRecordChanged(kCustomers, record_), 0);
    EXPECT_EQ(Number(calc), 2); // computed from the row: order 10 of customer 1
    int32_t message = 0;
    EXPECT_EQ(CheckFieldEditable(calc, record_, 0, &message), 0);
    EXPECT_EQ(message, kRefusalMessageBase + kRefuseCalculated);
    EXPECT_EQ(CheckFieldEditable(kCustName, record_, 0, &message), 1);

    // Numbers convert; a blank text blanks the field.
    ASSERT_EQ(Set(kCustId, "42"), 0);
    EXPECT_EQ(Number(kCustId), 42);
    ASSERT_EQ(Set(kOrderCust, "42"), 0);
    EXPECT_EQ(Number(calc), 84);
    ASSERT_EQ(Set(kCustName, ""), 0);
    EXPECT_EQ(GetRecordFieldValue(kCustName, record_), nullptr);
    ASSERT_TRUE(Commit());
    Reopen();
    ASSERT_TRUE(GoToCustomer(42));
    EXPECT_EQ(Text(kCustName), "");
    EXPECT_EQ(Number(kOrderId), 10); // the order went with its customer
}

TEST_F(RecordsEditTest, RevertAndUndoPutTheOldValuesBack) {
    ASSERT_TRUE(GoToCustomer(1));
    ASSERT_EQ(Set(kCustName, "Zed"), 0);
    ASSERT_EQ(Set(kCustNotes, "scratch"), 0);
    EXPECT_EQ(Text(kCustName), "Zed");
    EXPECT_EQ(Text(kCustNotes), "scratch");
    int32_t reverted = 0;
    ASSERT_EQ(RevertRecord(record_, &reverted), 1);
    EXPECT_EQ(reverted, 1);
    EXPECT_EQ(Text(kCustName), "Ada");
    EXPECT_EQ(Text(kCustNotes), "first memo");
    EXPECT_EQ(IsFieldChanged(record_, kCustName), 0);
    EXPECT_EQ(ReadNextRecordForObject(record_, kCustomers), 1); // free to move again
    ASSERT_EQ(ReadPrevRecordForObject(record_, kCustomers), 1);

    // A new order dropped by revert leaves the row without it.
    ASSERT_TRUE(GoToCustomer(3));
    ASSERT_EQ(Set(kOrderItem, "gone"), 0);
    ASSERT_EQ(RevertRecord(record_, nullptr), 1);
    EXPECT_TRUE(TableRecordAbsent(record_, kOrders));

    // An undo block: u16 kind, the FieldID, the old value.
    ASSERT_TRUE(GoToCustomer(2));
    ASSERT_EQ(Set(kCustName, "Bo"), 0);
    std::vector<uint8_t> undo(6);
    kst::StoreLE32(undo.data() + 2, kCustName);
    for (char ch : std::string("Bob"))
        undo.push_back(static_cast<uint8_t>(ch));
    undo.push_back(0);
    EXPECT_EQ(ApplyFieldUndo(undo.data(), static_cast<uint32_t>(undo.size())), 1);
    EXPECT_EQ(Text(kCustName), "Bob");
    undo.pop_back(); // a text without its end is refused
    EXPECT_EQ(ApplyFieldUndo(undo.data(), static_cast<uint32_t>(undo.size())), 0);
    ASSERT_TRUE(Commit());

    Reopen();
    ASSERT_TRUE(GoToCustomer(1));
    EXPECT_EQ(Text(kCustName), "Ada");
    EXPECT_EQ(Text(kCustNotes), "first memo");
    ASSERT_TRUE(GoToCustomer(2));
    EXPECT_EQ(Text(kCustName), "Bob");
}

TEST_F(RecordsEditTest, ARecordAnotherProgramHoldsIsBusyAndNothingIsLost) {
    ASSERT_TRUE(GoToCustomer(1));
    TableHandle *other = OpenTable("cust.dbf");
    ASSERT_NE(other, nullptr);
    std::vector<uint8_t> buf(other->recordSize);
    int32_t count = 1;
    const JoinRecordPartHead *p = JoinRecordPart(record_, kCustomers);
    ASSERT_EQ(XReadRecord(other, &count, p->recordId, other->recordSize, buf.data(), 1), 0); // locked there

    // The host is asked twice to wait, then gives up: a clear status.
    g_busyRetries = 1;
    EXPECT_EQ(Set(kCustName, "Mine"), kDbDeclined);
    EXPECT_EQ(g_busyAsked, 2);
    EXPECT_EQ(g_shown, (std::vector<int32_t>{kRefusalMessageBase + kRefuseBusy}));
    EXPECT_EQ(Text(kCustName), "Ada");
    EXPECT_EQ(IsTableRecordChanged(kCustomers, record_), 0);

    // The other program writes its change and lets go: ours follows it.
    DataBuffSetValue(&other->fields[1], buf.data(), other->recordSize, "Theirs");
    ASSERT_EQ(XModifyRecord(other, buf.data(), 0), 0);
    ASSERT_EQ(XUnlockRecord(other), 0);
    ASSERT_EQ(Set(kCustNotes, "ours"), 0);
    EXPECT_EQ(Text(kCustName), "Theirs"); // taken with the lock
    // Now ours is held: the other program waits for it.
    count = 1;
    EXPECT_EQ(XReadRecord(other, &count, p->recordId, other->recordSize, buf.data(), 1), kDbDeclined);
    ASSERT_TRUE(Commit());
    count = 1;
    EXPECT_EQ(XReadRecord(other, &count, p->recordId, other->recordSize, buf.data(), 1), 0);
    XUnlockRecord(other);
    XCloseTable(other);
    Reopen();
    ASSERT_TRUE(GoToCustomer(1));
    EXPECT_EQ(Text(kCustName), "Theirs");
    EXPECT_EQ(Text(kCustNotes), "ours");
}

std::vector<int32_t> g_steps;

TEST_F(RecordsEditTest, DeletingFoundRecordsDeletesExactlyThose) {
    ASSERT_EQ(FoundSetLoadAll(set_), 0);
    ASSERT_EQ(FoundSetRecordCount(set_), 3);
    // A found set of customers 1 and 3 (as a find would leave it).
    std::vector<uint8_t> ids;
    for (int i : {0, 2})
        ids.insert(ids.end(), FoundSetRecordId(set_, i), FoundSetRecordId(set_, i) + set_->idSize);
    ASSERT_EQ(FoundSetAssign(set_, ids.data(), 2, set_->idSize), 0);
    g_steps.clear();
    JoinHooks().services.progressStep = [](int32_t n) -> int32_t {
        g_steps.push_back(n);
        return 1; // cancel at once
    };
    EXPECT_EQ(DeleteFoundRecords(set_), kDbDeclined);
    EXPECT_EQ(FoundSetRecordCount(set_), 2);
    static int reruns = 0;
    RecordHooksTable().rerunFind = [](AFoundSet *) { ++reruns; };
    JoinHooks().services.progressStep = [](int32_t n) -> int32_t {
        g_steps.push_back(n);
        return 0;
    };
    g_steps.clear();
    EXPECT_EQ(DeleteFoundRecords(set_), 2);
    EXPECT_EQ(g_steps, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(reruns, 1);
    EXPECT_EQ(FoundSetRecordCount(set_), 0);
    Reopen();
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Number(kCustId), 2);
    EXPECT_EQ(ReadNextRecordForObject(record_, kCustomers), 0);

    // One related record of the row: order 11 of customer 2.
    ASSERT_EQ(Number(kOrderId), 11);
    EXPECT_EQ(DeleteJoinRecordPart(record_, kOrders, 0, 1), 1);
    EXPECT_TRUE(TableRecordAbsent(record_, kOrders));
    EXPECT_EQ(DeleteJoinRecordPart(record_, kOrders, 0, 1), 0); // nothing left to delete
    EXPECT_EQ(g_reported, (std::vector<int32_t>{kRecordDeleteRefused}));
    JoinGetTable(join_, kCustomers)->readOnly = true;
    EXPECT_EQ(DeleteJoinRecordPart(record_, kCustomers, 0, 1), 0);
    EXPECT_EQ(g_reported.back(), kRecordNotChangeable);
    EXPECT_EQ(Set(kCustName, "x"), kRecordNotChangeable);
    JoinGetTable(join_, kCustomers)->readOnly = false;
    Reopen();
    ASSERT_TRUE(GoToCustomer(2));
    EXPECT_TRUE(TableRecordAbsent(record_, kOrders));
}

TEST_F(RecordsEditTest, BlockValuesTakenAsBytesKeepTheirNuls) {
    ASSERT_TRUE(GoToCustomer(3));
    // Bytes with NULs inside and none at the end, the size of the block.
    const char raw[] = "pic\0ture\0\x7f\x01"
                       "end";
    const std::string bytes(raw, sizeof raw - 1);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    const auto size = static_cast<uint32_t>(bytes.size());
    EXPECT_EQ(SetRecordFieldFromHandle(kCustName, record_, block, size, kFieldValueBytes), 0); // not a memo
    EXPECT_EQ(GlobalSize(block), bytes.size());
    ASSERT_EQ(SetRecordFieldFromHandle(kCustNotes, record_, block, size, kFieldValueBytes), 1);
    EXPECT_EQ(GlobalSize(block), 0u); // the record keeps its own copy
    for (int pass = 0; pass < 2; ++pass) {
        uint32_t got = 0;
        HGLOBAL back = GetFieldValueHandle(kCustNotes, record_, &got);
        ASSERT_TRUE(back) << pass;
        ASSERT_EQ(got, bytes.size() + 1) << pass;
        ASSERT_GE(GlobalSize(back), got) << pass;
        const char *p = static_cast<const char *>(GlobalLock(back));
        EXPECT_EQ(std::string(p, bytes.size()), bytes) << pass;
        EXPECT_EQ(p[bytes.size()], 0) << pass;
        GlobalUnlock(back);
        ReleaseFieldValueHandle(back, kCustNotes, record_);
        if (pass == 0) {
            ASSERT_TRUE(Commit());
            Reopen();
            ASSERT_TRUE(GoToCustomer(3));
        }
    }
}

TEST_F(RecordsEditTest, MemoBlocksRoundTripAndHaveOneOwner) {
    ASSERT_TRUE(GoToCustomer(2));
    // Longer than the first block the reader tries.
    std::string longText(kMemoFirstRoom + 5000, 'q');
    longText.back() = 'z';
    HGLOBAL stored = Block(longText);
    ASSERT_EQ(SetRecordFieldFromHandle(kCustNotes, record_, stored, static_cast<uint32_t>(longText.size() + 1), 0), 1);
    uint32_t size = 0;
    EXPECT_EQ(GetFieldValueHandle(kCustNotes, record_, &size), stored); // the record's own block
    ReleaseFieldValueHandle(stored, kCustNotes, record_);
    EXPECT_GT(GlobalSize(stored), 0u); // kept

    // A second value replaces the first: the record frees the first.
    HGLOBAL second = Block(longText);
    ASSERT_EQ(SetRecordFieldFromHandle(kCustNotes, record_, second, static_cast<uint32_t>(longText.size() + 1), 0), 1);
    EXPECT_EQ(GlobalSize(stored), 0u);

    // Refused: the block stays the caller's.
    HGLOBAL refused = Block(std::string(30, 'n'));
    EXPECT_EQ(SetRecordFieldFromHandle(kCustName, record_, refused, 31, 0), 0);    // longer than NAME
    EXPECT_EQ(SetRecordFieldFromHandle(kCustId, record_, refused, 31, 0), 0);      // not a text
    EXPECT_EQ(SetRecordFieldFromHandle(kCustNotes, record_, refused, 4096, 0), 0); // beyond the block
    EXPECT_GT(GlobalSize(refused), 0u);
    GlobalFree(refused);
    // A short text into a text field: stored, and the block freed.
    HGLOBAL name = Block("Bert");
    ASSERT_EQ(SetRecordFieldFromHandle(kCustName, record_, name, 5, 0), 1);
    EXPECT_EQ(GlobalSize(name), 0u);

    ASSERT_TRUE(Commit());
    EXPECT_EQ(GlobalSize(second), 0u); // written and released
    Reopen();
    ASSERT_TRUE(GoToCustomer(2));
    EXPECT_EQ(Text(kCustName), "Bert");
    HGLOBAL back = GetFieldValueHandle(kCustNotes, record_, &size);
    ASSERT_TRUE(back);
    EXPECT_EQ(size, longText.size() + 1);
    EXPECT_EQ(std::string(static_cast<const char *>(GlobalLock(back))), longText);
    GlobalUnlock(back);
    ReleaseFieldValueHandle(back, kCustNotes, record_);

    // A pending block dropped by revert is freed with the change.
    HGLOBAL dropped = Block("temporary");
    ASSERT_EQ(SetRecordFieldFromHandle(kCustNotes, record_, dropped, 10, 0), 1);
    AppState().currentJoin = join_; // without a record: the current document's change
    int32_t reverted = 0;
    ASSERT_EQ(RevertRecord(nullptr, &reverted), 1);
    AppState().currentJoin = nullptr;
    EXPECT_EQ(reverted, 1);
    EXPECT_EQ(GlobalSize(dropped), 0u);
    EXPECT_EQ(Text(kCustNotes), longText.substr(0, 255));

    // A record freed in the middle of its change takes the change along.
    AJoinRecord *copy = MakeFoundSetRecordCopy(set_, record_);
    HGLOBAL orphan = Block("orphan");
    ASSERT_EQ(SetRecordFieldFromHandle(kCustNotes, copy, orphan, 7, 0), 1);
    FreeIfSet(copy);
    EXPECT_EQ(GlobalSize(orphan), 0u);
    EXPECT_EQ(Set(kCustName, "Free"), 0); // the record was unlocked, and the document is free to change again
    // Closing the document ends that change unwritten, and frees its blocks.
    HGLOBAL unsaved = Block("unsaved");
    ASSERT_EQ(SetRecordFieldFromHandle(kCustNotes, record_, unsaved, 8, 0), 1);
    Reopen();
    EXPECT_EQ(GlobalSize(unsaved), 0u);
    ASSERT_TRUE(GoToCustomer(2));
    EXPECT_EQ(Text(kCustName), "Bert");
}

} // namespace
