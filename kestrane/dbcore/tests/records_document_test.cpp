// Composite records of a saved document: the two-table document written
// earlier (customers and their orders, linked on the customer's Id) opened
// from its file, its records stepped through, edited, written and seen
// again after the document and the library were started anew.
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/found_set.h"
#include "zvsqry01/join.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr TableID kCustomers = 1, kOrders = 2;
constexpr FieldID kCustId = MakeFieldID(kCustomers, 1), kCustName = MakeFieldID(kCustomers, 2);
constexpr FieldID kOrderId = MakeFieldID(kOrders, 1), kOrderTotal = MakeFieldID(kOrders, 3);

class RecordsDocumentTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start());
        const std::string data = KST_DBCORE_DOCUMENT_DATA;
        for (const char *name : {"Sales.ksr", "Customers.dbf", "Orders.dbf"}) {
            std::ifstream in(data + "/" + name, std::ios::binary);
            std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
            ASSERT_TRUE(in && out) << name;
            out << in.rdbuf();
        }
        // The saved tables are empty: three customers, four orders.
        TableHandle *c = Open("Customers.dbf");
        ASSERT_NE(c, nullptr);
        for (auto [id, name] : {std::pair{1, "Ada"}, {2, "Bob"}, {3, "Cy"}})
            Insert(c, {double(id)}, name, 1);
        XCloseTable(c);
        TableHandle *o = Open("Orders.dbf");
        ASSERT_NE(o, nullptr);
        for (auto [id, cust, total] : {std::tuple{10, 1, 5.5}, {11, 2, 7.0}, {12, 1, 1.25}, {13, 1, 3.0}})
            Insert(o, {double(id), double(cust), total}, nullptr, 0);
        XCloseTable(o);
    }
    void TearDown() override {
        CloseDocument();
        JoinHooks() = JoinHostHooks{};
        StopLibrary();
    }

    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbxbase.so"}, true));
        JoinHooks().drivers = drivers_;
        JoinHooks().driverCount = count_;
    }
    std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }
    TableHandle *Open(const char *name) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == 7)
                return XOpenTable(i, nullptr, Path(name).c_str(), &t, &o) == 0 ? t : nullptr;
        return nullptr;
    }
    // Numbers into the fields from the first on; text (when given) into
    // field textField.
    void Insert(TableHandle *t, std::vector<double> numbers, const char *text, int textField) {
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        for (size_t i = 0; i < numbers.size(); ++i)
            DataBuffSetValue(&t->fields[i], buf.data(), t->recordSize, &numbers[i]);
        if (text)
            DataBuffSetValue(&t->fields[textField], buf.data(), t->recordSize, text);
        ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    }

    void OpenDocument() {
        ASSERT_EQ(LoadDocumentFile(Path("Sales.ksr").c_str(), &doc_), 0);
        ASSERT_EQ(JoinGetTableCount(doc_->join), 2);
        set_ = CreateFoundSet(doc_->join, kCustomers);
        ASSERT_NE(set_, nullptr);
        record_ = AllocJoinRecord(doc_->join, kJoinRecordFull);
        ASSERT_NE(record_, nullptr);
        JoinRecordSetFoundSet(record_, set_);
    }
    void CloseDocument() {
        record_ = static_cast<AJoinRecord *>(FreeIfSet(record_));
        FreeFoundSet(set_);
        set_ = nullptr;
        FreeDocumentFile(doc_);
        doc_ = nullptr;
    }
    // The document freed, the library stopped and started, the document
    // opened from its file again.
    void Restart() {
        CloseDocument();
        JoinHooks() = JoinHostHooks{};
        StopLibrary();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(OpenDocument());
    }

    double Number(FieldID f) {
        const void *v = GetRecordFieldValue(f, record_);
        return v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : -1;
    }
    std::string Text(FieldID f) {
        char buf[256];
        return GetFieldText(buf, sizeof buf, f, 0, record_) >= 0 ? std::string(buf) : "<error>";
    }
    std::pair<int, int> Row() { return {int(Number(kCustId)), int(Number(kOrderId))}; }
    bool GoToCustomer(double id) {
        if (ReadFirstRecordForObject(record_, kCustomers) != 1)
            return false;
        while (Number(kCustId) != id)
            if (ReadNextRecordForObject(record_, kCustomers) != 1)
                return false;
        return true;
    }
    int32_t Set(FieldID f, const char *text) {
        FieldConversion conv{};
        return SetRecordFieldValue(record_, f, text, &conv, 0);
    }

    ADocumentFile *doc_ = nullptr;
    AFoundSet *set_ = nullptr;
    AJoinRecord *record_ = nullptr;
};

TEST_F(RecordsDocumentTest, SavedDocumentIsSteppedEditedAndSeenAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(OpenDocument());
    using P = std::pair<int, int>;
    const struct {
        TableID table;
        int32_t (*step)(AJoinRecord *, TableID);
        int32_t moved;
        P row;
    } steps[] = {
        {kCustomers, ReadFirstRecordForObject, 1, {1, 10}}, {kOrders, ReadNextRecordForObject, 1, {1, 12}},
        {kOrders, ReadNextRecordForObject, 1, {1, 13}},     {kOrders, ReadNextRecordForObject, 0, {1, 13}},
        {kOrders, ReadPrevRecordForObject, 1, {1, 12}},     {kOrders, ReadFirstRecordForObject, 1, {1, 10}},
        {kOrders, ReadLastRecordForObject, 1, {1, 13}},     {kCustomers, ReadNextRecordForObject, 1, {2, 11}},
        {kOrders, ReadPrevRecordForObject, 0, {2, 11}},     {kCustomers, ReadLastRecordForObject, 1, {3, -1}},
        {kCustomers, ReadNextRecordForObject, 0, {3, -1}},  {kCustomers, ReadPrevRecordForObject, 1, {2, 11}},
    };
    int n = 0;
    for (const auto &s : steps) {
        EXPECT_EQ(s.step(record_, s.table), s.moved) << "step " << n;
        EXPECT_EQ(Row(), s.row) << "step " << n;
        ++n;
    }
    EXPECT_EQ(Text(kCustName), "Bob");

    // A field of each table changed, written, and read from the files again.
    ASSERT_EQ(Set(kCustName, "Robert"), 0);
    ASSERT_EQ(Set(kOrderTotal, "9.75"), 0);
    int32_t wroteNew = -1;
    ASSERT_EQ(CommitRecord(record_, &wroteNew), 1);
    EXPECT_EQ(wroteNew, 0);
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_TRUE(GoToCustomer(2));
    EXPECT_EQ(Text(kCustName), "Robert");
    EXPECT_EQ(Number(kOrderId), 11);
    EXPECT_EQ(Number(kOrderTotal), 9.75);
    ASSERT_TRUE(GoToCustomer(1)); // the others as they were
    EXPECT_EQ(Text(kCustName), "Ada");
    EXPECT_EQ(Number(kOrderTotal), 5.5);
}

TEST_F(RecordsDocumentTest, RevertedEditLeavesTheFilesAsTheyWere) {
    ASSERT_NO_FATAL_FAILURE(OpenDocument());
    ASSERT_TRUE(GoToCustomer(1));
    ASSERT_EQ(Set(kCustName, "Zed"), 0);
    ASSERT_EQ(Set(kOrderTotal, "100"), 0);
    EXPECT_EQ(Text(kCustName), "Zed");
    int32_t reverted = 0;
    ASSERT_EQ(RevertRecord(record_, &reverted), 1);
    EXPECT_EQ(reverted, 1);
    EXPECT_EQ(Text(kCustName), "Ada");
    EXPECT_EQ(Number(kOrderTotal), 5.5);
    // A change left pending when the document closes is not written either.
    ASSERT_EQ(Set(kCustName, "Pending"), 0);
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_TRUE(GoToCustomer(1));
    EXPECT_EQ(Text(kCustName), "Ada");
    EXPECT_EQ(Number(kOrderTotal), 5.5);
}

} // namespace
