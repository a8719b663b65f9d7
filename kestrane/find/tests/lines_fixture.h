// Customers, their orders and the orders' lines: the records fixture with
// a third table linked to the orders (lines 100 and 101 of order 10, 102
// of order 12, 103 and 104 of order 11; order 13 has none).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"

namespace lines_test {

using records_test::kOrders;
constexpr TableID kLines = 3;
constexpr FieldID kLineOrder = MakeFieldID(kLines, 2), kLineQty = MakeFieldID(kLines, 3);

struct LineRow {
    double id, order, qty;
};
constexpr LineRow kLineRows[] = {{100, 10, 1}, {101, 10, 2}, {102, 12, 5}, {103, 11, 4}, {104, 11, 4}};

class LinesTest : public records_test::RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(AddLines());
    }
    // The lines table, its link to the orders, and a record that has room
    // for its part.
    void AddLines() {
        std::vector<std::vector<double>> rows;
        for (const LineRow &l : kLineRows)
            rows.push_back({l.id, l.order, l.qty});
        ASSERT_NO_FATAL_FAILURE(
            AddOrdersChild("lines.dbf",
                           {records_test::Field("ID", kFieldNumber, 8), records_test::Field("ORDERID", kFieldNumber, 8),
                            records_test::Field("QTY", kFieldNumber, 8)},
                           rows, kLines, 2, kLineOrder));
        FreeIfSet(record_);
        record_ = AllocJoinRecord(join_, kJoinRecordFull);
        ASSERT_NE(record_, nullptr);
        JoinRecordSetFoundSet(record_, set_);
    }
    // A table of number fields made of rows, added to the join as table,
    // linked (link number link) from the orders' ID to orderField, with the
    // join's indexes made again.
    void AddOrdersChild(const char *name, const std::vector<FieldDescriptor> &fields,
                        const std::vector<std::vector<double>> &rows, TableID table, uint16_t link,
                        FieldID orderField) {
        TableHandle *t = Create(name, fields);
        ASSERT_NE(t, nullptr);
        std::vector<uint8_t> buf(t->recordSize);
        for (const std::vector<double> &row : rows) {
            DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
            for (size_t f = 0; f < row.size(); ++f)
                SetNumber(t, buf, int(f), row[f]);
            ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        }
        XCloseTable(t);
        ASSERT_EQ(JoinAddTableDefinition(join_, Path(name).c_str(), "", driver_, records_test::kKindDbase,
                                         fields.data(), int32_t(fields.size())),
                  table);
        ASSERT_EQ(RevalidateJoinTables(join_), 0);
        ASSERT_NE(JoinNewLink(join_, kOrders, table, 1), nullptr);
        ASSERT_EQ(JoinLinkAddFieldPair(join_, link, records_test::kOrderId, orderField), 0);
        ASSERT_EQ(JoinBuildPathTable(join_), 0);
        ASSERT_EQ(CreateJoinIndexes(join_), 0);
    }
};

} // namespace lines_test
