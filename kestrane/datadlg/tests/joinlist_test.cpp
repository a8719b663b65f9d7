// The join list's tree over a document join of three tables: how it is built
// from the join's links, re-rooted, measured and laid out, and the link
// records and pair copies the join dialog edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kestrane/datadlg/joinlist.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/tests/structure_tables.h"
#include "kestrane/find/join_link_records.h"

namespace joinlist_test {

using structure_test::Column;

constexpr TableID kCust = 1, kOrd = 2, kItem = 3;

class JoinListTest : public structure_test::TablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TablesTest::SetUp());
        // CUST: 2 listable fields (the memo is left out of lists and widths).
        ASSERT_NO_FATAL_FAILURE(Create("cust.dbf",
                                       {Column("CUSTNO", kFieldNumber, 6), Column("LONGNAME", kFieldText, 20),
                                        Column("MEMOLONGER", kFieldMemo, 10)},
                                       {}));
        ASSERT_NO_FATAL_FAILURE(
            Create("orders.dbf", {Column("ORDNO", kFieldNumber, 6), Column("CUSTNO", kFieldNumber, 6)}, {}));
        ASSERT_NO_FATAL_FAILURE(
            Create("items.dbf", {Column("ORDNO", kFieldNumber, 6), Column("QTY", kFieldNumber, 4)}, {}));
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("cust.dbf"), kCust);
        ASSERT_EQ(AddTable("orders.dbf"), kOrd);
        ASSERT_EQ(AddTable("items.dbf"), kItem);
    }
    // CUST <- ORDERS <- ITEMS.
    void LinkChain() {
        ASSERT_NE(JoinAddLink(join_, MakeFieldID(kCust, 1), MakeFieldID(kOrd, 2), 0, 0), nullptr);
        ASSERT_NE(JoinAddLink(join_, MakeFieldID(kOrd, 1), MakeFieldID(kItem, 1), 0, 0), nullptr);
        ASSERT_EQ(JoinBuildPathTable(join_), 0);
    }
    std::vector<TableID> Children(const JoinList &list, TableID t) {
        std::vector<TableID> out;
        for (TableID c = list.entries[t].firstChild; c; c = list.entries[c].nextSibling)
            out.push_back(c);
        return out;
    }
};

TEST_F(JoinListTest, ANewLinkRecordIsEmptyAndAppended) {
    LinkChain();
    const int32_t n = AddJoinLinkRecord(join_);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(JoinLinkCount(join_), 3);
    EXPECT_EQ(JoinLinkPairCount(join_, n), 0);
    EXPECT_EQ(JoinLinkGetFlags(join_, n), 1);
    EXPECT_EQ(JoinLinkGetKind(join_, n), 1); // the stored form knows kinds 1-3 only
    TableID a = 9, b = 9;
    ASSERT_EQ(JoinLinkGetInfo(join_, n, &a, &b, nullptr), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // It takes pairs once it has its tables; room grows past four pairs.
    ASSERT_EQ(JoinLinkSetTables(join_, n, kCust, kItem), 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(JoinLinkAddFieldPair(join_, n, MakeFieldID(kCust, 1), MakeFieldID(kItem, 2)), 0);
    EXPECT_EQ(JoinLinkPairCount(join_, n), 5);
    EXPECT_EQ(JoinGetLink(join_, 2)->next, JoinGetLink(join_, n));
}

TEST_F(JoinListTest, BuildsTheTreeFromTheMainTableAndMeasuresIt) {
    LinkChain();
    JoinList list;
    EXPECT_EQ(FillJoinList(join_, &list, kCust, false), 0);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(Children(list, 0), std::vector<TableID>{kCust});
    EXPECT_EQ(list.entries[kOrd].parent, kCust);
    EXPECT_EQ(list.entries[kOrd].link, JoinFindLink(join_, kCust, kOrd));
    EXPECT_EQ(list.entries[kItem].parent, kOrd);
    EXPECT_EQ(list.entries[kCust].flags, kJoinEntryInitial);
    // Rows: listable fields + 2; width: the longer of the name + 3 and the
    // longest listed field name ("LONGNAME"); the memo's longer name does
    // not count.
    EXPECT_EQ(list.entries[kCust].height, 4);
    EXPECT_EQ(list.entries[kCust].width,
              std::max<int32_t>(int32_t(std::strlen(JoinGetTableName(join_, kCust))) + 3, 8));
    EXPECT_EQ(list.entries[kItem].width, int32_t(std::strlen(JoinGetTableName(join_, kItem))) + 3);
    // From ORDERS the tree turns around.
    EXPECT_EQ(FillJoinList(join_, &list, kOrd, false), 0);
    EXPECT_EQ(Children(list, 0), std::vector<TableID>{kOrd});
    EXPECT_EQ(Children(list, kOrd), (std::vector<TableID>{kCust, kItem}));
    EXPECT_EQ(IsJoinConnected(list), 1);
}

TEST_F(JoinListTest, ReRootingTurnsTheChainOfParentsAround) {
    LinkChain();
    JoinList list;
    FillJoinList(join_, &list, kCust, false);
    const int16_t custOrd = list.entries[kOrd].link, ordItem = list.entries[kItem].link;
    ReRootJoinTree(&list, kItem);
    EXPECT_EQ(Children(list, 0), std::vector<TableID>{kItem});
    EXPECT_EQ(list.entries[kItem].link, 0);
    EXPECT_EQ(list.entries[kOrd].parent, kItem);
    EXPECT_EQ(list.entries[kOrd].link, ordItem);
    EXPECT_EQ(list.entries[kCust].parent, kOrd);
    EXPECT_EQ(list.entries[kCust].link, custOrd);
    EXPECT_EQ(JoinListRoot(list, kCust), kItem);
}

TEST_F(JoinListTest, RemovedRootsNeitherCountNorTakeRoom) {
    JoinList list;
    FillJoinList(join_, &list, kCust, false); // no links: three roots
    EXPECT_EQ(IsJoinConnected(list), 0);
    EXPECT_EQ(CountShownTables(list), 3);
    list.entries[kCust].flags |= kJoinEntryRemoved;
    list.entries[kItem].flags |= kJoinEntryRemoved;
    EXPECT_EQ(IsJoinConnected(list), 1);
    EXPECT_EQ(CountShownTables(list), 1);
    MeasureJoinForest(&list);
    const std::vector<JoinCell> cells = LayoutJoinForest(list);
    EXPECT_EQ(cells[kOrd].column, 3); // the removed CUST before it takes no room
    EXPECT_EQ(cells[kOrd].row, 3);
}

TEST_F(JoinListTest, LayoutPlacesChildrenRightOfTheirParentAndHonoursStoredPositions) {
    LinkChain();
    JoinList list;
    FillJoinList(join_, &list, kCust, false);
    MeasureJoinForest(&list);
    const JoinListEntry &cust = list.entries[kCust];
    EXPECT_EQ(cust.treeWidth, cust.width + 3 + list.entries[kOrd].treeWidth);
    EXPECT_EQ(list.entries[0].treeWidth, 3 + cust.treeWidth);
    const std::vector<JoinCell> cells = LayoutJoinForest(list);
    EXPECT_EQ(cells[kCust].column, 3);
    EXPECT_EQ(cells[kOrd].column, 3 + cust.width + 3);
    EXPECT_EQ(cells[kOrd].row, 3);
    // Pixels from cells unless a stored position is usable.
    const POINT automatic = JoinTablePlacement(join_, list, kOrd, cells[kOrd], 8, 10);
    EXPECT_EQ(automatic.x, (cells[kOrd].column + 1) * 8);
    EXPECT_EQ(automatic.y, (3 + (list.entries[kOrd].treeHeight - list.entries[kOrd].height) / 2) * 10);
    struct Case {
        int32_t x, y;
        bool stored;
    };
    for (const Case c : {Case{120, 40, true}, Case{-16000, 16000, true}, Case{16001, 40, false},
                         Case{40, -16001, false}, Case{0, 0, false}, Case{-1, -1, false}}) {
        JoinSetTablePosition(join_, kOrd, c.x, c.y);
        const POINT p = JoinTablePlacement(join_, list, kOrd, cells[kOrd], 8, 10);
        if (c.stored)
            EXPECT_TRUE(p.x == c.x && p.y == c.y) << c.x << "," << c.y;
        else
            EXPECT_TRUE(p.x == automatic.x && p.y == automatic.y) << c.x << "," << c.y;
    }
}

TEST_F(JoinListTest, DuplicatedPairsAreTheOnlyOnesTheDialogSees) {
    LinkChain();
    const int32_t link = JoinFindLink(join_, kCust, kOrd);
    JoinLinkSetSideOptions(join_, link, 0, 6, 1);
    JoinLinkSetSideOptions(join_, link, 1, 2, 1);
    JoinList list;
    FillJoinList(join_, &list, kCust, true);
    EXPECT_EQ(JoinLinkGetFlags(join_, link), 1); // the mark: one pair before the copy
    ASSERT_EQ(JoinLinkPairCount(join_, link), 2);
    EXPECT_EQ(JoinGetLink(join_, link)->ends[0].options, 6);
    const FieldID custNo = MakeFieldID(kCust, 1), ordCust = MakeFieldID(kOrd, 2);
    EXPECT_EQ(FindLinkPair(join_, link, ordCust, custNo), 2); // either order, above the mark
    EXPECT_EQ(FindLinkPair(join_, link, custNo, MakeFieldID(kOrd, 1)), 0);
    // The copy cleared: the pair below the mark is not found.
    JoinLinkClearFieldPair(join_, link, 1);
    EXPECT_EQ(FindLinkPair(join_, link, custNo, ordCust), 0);
}

} // namespace joinlist_test
