// What the composite-record tests share: a document joining two dBASE-style
// tables (customers, and their orders linked by CUSTID), built from table
// definitions the way a saved document is opened, and closed and opened
// again to see what was written.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "zvsqry01/join.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace records_test {

constexpr uint32_t kKindDbase = 7;
constexpr TableID kCustomers = 1, kOrders = 2;
// Fields (numbers as the join numbers them, from 1).
constexpr FieldID kCustId = MakeFieldID(kCustomers, 1), kCustName = MakeFieldID(kCustomers, 2),
                  kCustNotes = MakeFieldID(kCustomers, 3);
constexpr FieldID kOrderId = MakeFieldID(kOrders, 1), kOrderCust = MakeFieldID(kOrders, 2),
                  kOrderItem = MakeFieldID(kOrders, 3);

inline FieldDescriptor Field(const char *name, uint32_t type, int32_t width, int32_t decimals = 0) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = type;
    d.width = width;
    d.decimals = type == kFieldNumber ? decimals : -1;
    return d;
}

// Busy answers: how often the library asked, and how many more times the
// host says "try again".
inline int g_busyAsked = 0;
inline int g_busyRetries = 0;
inline int32_t BusyHook(const char *) {
    ++g_busyAsked;
    return g_busyRetries-- > 0 ? 1 : 0;
}

class RecordsTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        // The join hooks are the process's: what other code installed
        // before this fixture is given back at tear-down.
        foundJoinHooks_ = JoinHooks();
        g_busyAsked = 0;
        g_busyRetries = 0;
        host_.busyRetry = BusyHook;
        ASSERT_NO_FATAL_FAILURE(StartLibrary({"dbxbase.so"}));
        JoinHooks().drivers = drivers_;
        JoinHooks().driverCount = count_;
        driver_ = FindDriverByType(kKindDbase);
        ASSERT_GE(driver_, 0);
        customers_ = {Field("ID", kFieldNumber, 8), Field("NAME", kFieldText, 20), Field("NOTES", kFieldMemo, 10)};
        orders_ = {Field("ID", kFieldNumber, 8), Field("CUSTID", kFieldNumber, 8), Field("ITEM", kFieldText, 12)};
        TableHandle *c = Create("cust.dbf", customers_);
        ASSERT_NE(c, nullptr);
        Insert(c, 1, "Ada", "first memo");
        Insert(c, 2, "Bob", nullptr);
        Insert(c, 3, "Cy", nullptr);
        XCloseTable(c);
        TableHandle *o = Create("ord.dbf", orders_);
        ASSERT_NE(o, nullptr);
        for (auto [id, cust, item] : {std::tuple{10, 1, "pen"}, {11, 2, "ink"}, {12, 1, "pad"}, {13, 1, "cap"}})
            InsertOrder(o, id, cust, item);
        XCloseTable(o);
        ASSERT_NO_FATAL_FAILURE(OpenDocument());
    }
    void TearDown() override {
        CloseDocument();
        RecordHooksTable() = RecordHooks{};
        JoinHooks() = foundJoinHooks_;
        StopLibrary();
    }

    std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }

    TableHandle *Create(const char *name, const std::vector<FieldDescriptor> &fields) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        if (XCreateTable(driver_, nullptr, Path(name).c_str(), static_cast<int32_t>(fields.size()), fields.data(), &t,
                         &o) != 0)
            return nullptr;
        return t;
    }
    TableHandle *OpenTable(const char *name) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        return XOpenTable(driver_, nullptr, Path(name).c_str(), &t, &o) == 0 ? t : nullptr;
    }
    static void SetNumber(TableHandle *t, std::vector<uint8_t> &buf, int field, double v) {
        DataBuffSetValue(&t->fields[field], buf.data(), t->recordSize, &v);
    }
    void Insert(TableHandle *t, double id, const char *name, const char *memo) {
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        SetNumber(t, buf, 0, id);
        DataBuffSetValue(&t->fields[1], buf.data(), t->recordSize, name);
        if (memo) {
            uint32_t ref = 0;
            ASSERT_EQ(XWriteMemo(t, nullptr, 2, &ref, memo, static_cast<uint32_t>(std::strlen(memo))), 0);
            uint8_t v[4];
            kst::StoreLE32(v, ref);
            DataBuffSetValue(&t->fields[2], buf.data(), t->recordSize, v);
        }
        ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    }
    void InsertOrder(TableHandle *t, double id, double cust, const char *item) {
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        SetNumber(t, buf, 0, id);
        SetNumber(t, buf, 1, cust);
        DataBuffSetValue(&t->fields[2], buf.data(), t->recordSize, item);
        ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    }

    // The document: both tables from their definitions, the link, its
    // indexes, the found set of every customer and a record on it.
    void OpenDocument() {
        join_ = CreateDocumentJoin("Sales", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(
            JoinAddTableDefinition(join_, Path("cust.dbf").c_str(), "", driver_, kKindDbase, customers_.data(), 3),
            kCustomers);
        ASSERT_EQ(JoinAddTableDefinition(join_, Path("ord.dbf").c_str(), "", driver_, kKindDbase, orders_.data(), 3),
                  kOrders);
        ASSERT_EQ(RevalidateJoinTables(join_), 0);
        ASSERT_NE(JoinNewLink(join_, kCustomers, kOrders, 1), nullptr);
        ASSERT_EQ(JoinLinkAddFieldPair(join_, 1, kCustId, kOrderCust), 0);
        ASSERT_EQ(JoinBuildPathTable(join_), 0);
        ASSERT_EQ(CreateJoinIndexes(join_), 0);
        set_ = CreateFoundSet(join_, kCustomers);
        ASSERT_NE(set_, nullptr);
        record_ = AllocJoinRecord(join_, kJoinRecordFull);
        ASSERT_NE(record_, nullptr);
        JoinRecordSetFoundSet(record_, set_);
    }
    void CloseDocument() {
        record_ = static_cast<AJoinRecord *>(FreeIfSet(record_));
        FreeFoundSet(set_);
        set_ = nullptr;
        JoinFree(join_, 1); // ends a change still pending
        join_ = nullptr;
    }
    void Reopen() {
        CloseDocument();
        OpenDocument();
    }

    double Number(FieldID f, AJoinRecord *r = nullptr) {
        const void *v = GetRecordFieldValue(f, r ? r : record_);
        return v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : -1;
    }
    std::string Text(FieldID f, AJoinRecord *r = nullptr) {
        char buf[256];
        return GetFieldText(buf, sizeof buf, f, 0, r ? r : record_) >= 0 ? std::string(buf) : "<error>";
    }
    // Moves the record to the customer with that ID.
    bool GoToCustomer(double id) {
        if (!ReadFirstRecordForObject(record_, kCustomers))
            return false;
        while (Number(kCustId) != id)
            if (!ReadNextRecordForObject(record_, kCustomers))
                return false;
        return true;
    }

    JoinHostHooks foundJoinHooks_{};
    int32_t driver_ = -1;
    std::vector<FieldDescriptor> customers_, orders_;
    AJoin *join_ = nullptr;
    AFoundSet *set_ = nullptr;
    AJoinRecord *record_ = nullptr;
};

} // namespace records_test
