// OLE links without an object server: an attempt reports 1113 and leaves
// the list and the sheet as they were; a block of text still reaches a
// link's callback as text or as cells.
#include <cstring>
#include <map>
#include <string>

#include "chart/data/chart_links.h"
#include "chart/data/error_queue.h"
#include "chart/data/ole_links.h"
#include "chart/tests/engine_fixture.h"
#include "platform/kernel/memory.h"

namespace ole_links_test {

class OleLinks : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        chErrorDrop(0);
    }
};

TEST_F(OleLinks, AnAttemptReportsThatOleLinksAreNotAvailable) {
    ChtInstance *chart = charttest::MakeOwnDataChart();
    ASSERT_NE(chart, nullptr);
    ChtLinkList *links = chChartLinks(chart, true);
    ASSERT_NE(links, nullptr);
    chSheetSetCellNumber(chart->data_sheet, 1, 1, 42);
    int site = 0;
    EXPECT_EQ(chLinkAddOle(links, 1, &site, CHT_LINK_FORMAT_CHART, chLinkForward), nullptr);
    uint16_t id = 0;
    EXPECT_EQ(chErrorPeek(0, &id, nullptr), 1);
    EXPECT_EQ(id, CHT_ERR_OLE_LINK);
    EXPECT_EQ(chLinkListHasLinks(links), 0);
    EXPECT_EQ(chSheetGetCellNumber(chart->data_sheet, 1, 1), 42);
    EXPECT_EQ(chOleLinkCreate(0, "book.xls", "R1C1", CHT_OLE_DELIVER_TABLE, 1, chLinkForward, nullptr, 1), nullptr);
    EXPECT_EQ(chOleLinkCreateFromData(0, CHT_OLE_DELIVER_TABLE, &site, chLinkForward, nullptr, 1), nullptr);
    chErrorDrop(0);
    charttest::FreeOwnDataChart(chart);
}

struct Seen {
    std::map<int32_t, std::string> cells;
    std::string text;
    int begins = 0, ends = 0;
};

int Collect(int code, void *user, int two, ImportCell *cell) {
    auto *seen = static_cast<Seen *>(user);
    if (code == CHT_REQUEST_BEGIN)
        ++seen->begins;
    else if (code == CHT_REQUEST_END)
        ++seen->ends;
    else if (two == 1)
        seen->text = reinterpret_cast<const char *>(cell);
    else
        seen->cells[cell->position] = static_cast<const char *>(cell->value);
    return 0;
}

HGLOBAL Block(const std::string &bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    if (void *p = GlobalLock(block)) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

TEST_F(OleLinks, ABlockOfTextArrivesAsTextOrAsCells) {
    HGLOBAL table = Block(std::string("1\t2\r\n3\t4\r\n", 11));
    Seen cells;
    EXPECT_EQ(chOleLinkDeliverBlock(table, CHT_OLE_DELIVER_TABLE, CHT_OLE_TEXT_FORMAT, Collect, &cells, 1), 1);
    // Down each column first.
    EXPECT_EQ(cells.cells, (std::map<int32_t, std::string>{{1, "1"}, {2, "3"}, {3, "2"}, {4, "4"}}));
    EXPECT_EQ(cells.begins, 1);
    EXPECT_EQ(cells.ends, 1);
    Seen text;
    EXPECT_EQ(chOleLinkDeliverBlock(table, CHT_OLE_DELIVER_TEXT, CHT_OLE_TEXT_FORMAT, Collect, &text, 1), 1);
    EXPECT_EQ(text.text, "1\t2\r\n3\t4\r\n");
    // Another format delivers nothing; a block without its terminator
    // nothing either, and is refused.
    Seen none;
    EXPECT_EQ(chOleLinkDeliverBlock(table, CHT_OLE_DELIVER_TABLE, 7, Collect, &none, 1), 1);
    HGLOBAL open = Block("12");
    EXPECT_EQ(chOleLinkDeliverBlock(open, CHT_OLE_DELIVER_TABLE, CHT_OLE_TEXT_FORMAT, Collect, &none, 1), 0);
    EXPECT_TRUE(none.cells.empty());
    EXPECT_EQ(none.begins, 0);
    GlobalFree(table);
    GlobalFree(open);
}

} // namespace ole_links_test
