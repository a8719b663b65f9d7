// A view page's texts as an HTML table, the index page, the page file
// names and the files written from blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestrane/formview/html_pages.h"
#include "kestrane/formview/html_writer.h"
#include "kestrane/formview/rtf_render.h"
#include "kestrane/formview/view_text_items.h"
#include "kestrane/shell/resources.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"

namespace {

std::string BlockText(HGLOBAL block, int32_t length) {
    std::string text;
    if (const char *p = block ? static_cast<const char *>(GlobalLock(block)) : nullptr) {
        text.assign(p, size_t(length));
        GlobalUnlock(block);
    }
    return text;
}

size_t Count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        n++;
    return n;
}

// An item at left, top, right, bottom (twips) with text, a 10-point font.
TextItem Item(int32_t left, int32_t top, int32_t right, int32_t bottom, const std::string &text,
              int32_t fontHeight = 200) {
    TextItem item;
    item.rect = RECT{left, top, right, bottom};
    item.text = text;
    item.fontHeight = fontHeight;
    return item;
}

class HtmlWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        SetTextItemTolerance(kDefaultItemTolerance);
        ClearCollectedItems(1);
    }
    void TearDown() override {
        ClearCollectedItems(1);
        FreeLanguageModule();
    }
    // The collected items as page 1 of "web/cust.htm".
    std::string Page(const WebOptions &options = WebOptions{}) {
        HGLOBAL block{};
        const int32_t length = BuildHtmlTablePage(&block, "web/cust.htm", 1, options);
        std::string text = BlockText(block, length);
        if (block)
            GlobalFree(block);
        return text;
    }
    // The table's rows (split at "<TR>"), without the head and the tail.
    std::vector<std::string> Rows(const std::string &page) {
        const size_t from = page.find("<table>"), to = page.find("</table>");
        std::vector<std::string> rows;
        if (from == std::string::npos || to == std::string::npos)
            return rows;
        std::stringstream table(page.substr(from + 7, to - from - 7));
        std::string line;
        while (std::getline(table, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line == "<TR>" || line.empty())
                continue;
            rows.push_back(line.rfind("<TR>", 0) == 0 ? line.substr(4) : line);
        }
        return rows;
    }
};

TEST_F(HtmlWriterTest, TouchingItemsShareARowWithoutEmptyCells) {
    CollectTextItem(Item(0, 0, 1000, 300, "Name"), 1);
    CollectTextItem(Item(1010, 5, 2000, 300, "Town"), 1); // within the tolerance of the first's edges
    const std::string page = Page();
    EXPECT_EQ(Count(page, "<TD ALIGN"), 2u);
    EXPECT_EQ(Count(page, "<TD></TD>"), 0u);
    EXPECT_EQ(Count(page, "<TR>"), 0u);
    EXPECT_NE(page.find("COLSPAN=1 ROWSPAN=1><FONT SIZE=2>Name</TD>"), std::string::npos) << page;
}

TEST_F(HtmlWriterTest, ATallItemCoversTheCellBelowIt) {
    // A spans rows 1-2 in column 1; B is in row 1, column 2; C in row 2,
    // column 3: row 2 fills column 2 only, not A's column.
    CollectTextItem(Item(0, 0, 1000, 600, "A"), 1);
    CollectTextItem(Item(1000, 0, 2000, 300, "B"), 1);
    CollectTextItem(Item(2000, 300, 3000, 600, "C"), 1);
    const std::vector<std::string> rows = Rows(Page());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("ROWSPAN=2><FONT SIZE=2>A</TD>"), std::string::npos) << rows[0];
    EXPECT_EQ(Count(rows[1], "<TD></TD>"), 1u) << rows[1];
    EXPECT_EQ(rows[1].find("<TD></TD>"), 0u) << rows[1];
}

TEST_F(HtmlWriterTest, TextIsEscapedAndLineBreaksBecomeBreaks) {
    CollectTextItem(Item(0, 0, 1000, 300, "A<B & \"C\"\nline two\nthree"), 1);
    const std::string page = Page();
    EXPECT_NE(page.find("A&lt;B &amp; &quot;C&quot;<BR>line two<BR>three"), std::string::npos) << page;
    EXPECT_EQ(Count(page, "<BR>"), 2u);
}

TEST_F(HtmlWriterTest, SpansAreAtLeastOneForNarrowItems) {
    CollectTextItem(Item(0, 0, 10, 10, "dot"), 1);
    const std::string page = Page();
    EXPECT_NE(page.find("COLSPAN=1 ROWSPAN=1"), std::string::npos) << page;
    EXPECT_EQ(page.find("SPAN=0"), std::string::npos) << page;
}

TEST_F(HtmlWriterTest, FontSizesFollowThePoints) {
    struct Case {
        int32_t points;
        int size;
    } cases[] = {{8, 1}, {10, 2}, {12, 3}, {14, 3}, {17, 4}, {26, 5}, {30, 6}, {400, 6}, {401, 7}};
    for (const Case &c : cases)
        EXPECT_EQ(HtmlFontSize(c.points), c.size) << c.points;
    CollectTextItem(Item(0, 0, 1000, 300, "big", 600), 1);
    EXPECT_NE(Page().find("<FONT SIZE=6>big"), std::string::npos);
}

TEST_F(HtmlWriterTest, StylesOpenAndCloseInOrder) {
    TextItem item = Item(0, 0, 1000, 300, "x");
    item.textStyle = kItemBold | kItemItalic | kItemAlignRight;
    std::string out;
    WriteHtmlCell(&item, &out, 1, 1);
    EXPECT_EQ(out, "<TD ALIGN=RIGHT COLSPAN=1 ROWSPAN=1><FONT SIZE=2><B><I>x</I></B></TD>");
    EXPECT_EQ(item.htmlLength, out.size());
}

TEST_F(HtmlWriterTest, OptionsShapeThePage) {
    CollectTextItem(Item(0, 0, 1000, 300, "x"), 1);
    WebOptions options;
    options.border = 1;
    options.linkIndex = 1;
    options.navigationTop = 1;
    options.navigationBottom = 1;
    options.note = "made by <us>";
    HGLOBAL block{};
    const int32_t length = BuildHtmlTablePage(&block, "web/cust.htm", 2, options);
    const std::string page = BlockText(block, length);
    GlobalFree(block);
    EXPECT_NE(page.find("<table border>"), std::string::npos);
    EXPECT_EQ(Count(page, "href=\"cust_index.htm\""), 2u) << page;
    EXPECT_EQ(Count(page, "href=\"cust.htm\""), 4u) << page; // first and previous, twice
    EXPECT_EQ(Count(page, "href=\"cust_3.htm\""), 2u) << page;
    EXPECT_EQ(Count(page, "href=\"cust_last.htm\""), 2u) << page;
    EXPECT_EQ(Count(page, "made by &lt;us&gt;"), 2u) << page;
    EXPECT_EQ(page.find("<us>"), std::string::npos);
}

TEST_F(HtmlWriterTest, NoItemsNoPage) {
    HGLOBAL block{};
    EXPECT_EQ(BuildHtmlTablePage(&block, "web/cust.htm", 1, WebOptions{}), 0);
    EXPECT_FALSE(block);
}

TEST_F(HtmlWriterTest, IndexOfSixteenPagesBreaksAfterFifteenLinks) {
    WebOptions options;
    options.linkIndex = 1;
    HGLOBAL block{};
    const int32_t length = BuildHtmlIndexPage(16, "web/cust.htm", &block, options);
    const std::string index = BlockText(block, length);
    GlobalFree(block);
    EXPECT_EQ(Count(index, "<td><a href="), 16u);
    const size_t first = index.find("<td><a href="), row = index.find("<tr>\r\n", first);
    ASSERT_NE(row, std::string::npos);
    EXPECT_EQ(Count(index.substr(0, row), "<td><a href="), 15u);
    EXPECT_EQ(Count(index.substr(row), "<tr>"), 1u);
    EXPECT_NE(index.find("<td><a href=\"cust_16.htm\">16</a></td>"), std::string::npos);
    options.linkIndex = 0;
    EXPECT_EQ(BuildHtmlIndexPage(16, "web/cust.htm", &block, options), 0);
    EXPECT_FALSE(block);
}

TEST(PageFileNameTest, NamesFromTheBase) {
    struct Case {
        const char *base;
        int32_t page;
        int strip;
        const char *name;
    } cases[] = {
        {"web/cust.htm", 1, 0, "web/cust.htm"},
        {"web/cust.htm", 0, 0, "web/cust.htm"},
        {"web/cust.htm", 3, 0, "web/cust_3.htm"},
        {"web/cust.htm", -1, 0, "web/cust_last.htm"},
        {"web/cust.htm", -2, 0, "web/cust_index.htm"},
        {"web/cust.htm", 3, 1, "cust_3.htm"},
        {"C:\\web\\cust.htm", 2, 1, "cust_2.htm"},
        {"C:cust.htm", -1, 1, "cust_last.htm"},
        {"page", 1, 0, "page."},
        {"page", 2, 0, "page_2."},
        {"my.dir/page", 2, 0, "my.dir/page_2."},
        {"my.dir\\page", 1, 1, "page."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageFileName(c.base, c.page, c.strip), c.name) << c.base << " " << c.page;
}

TEST(WriteBlockToFileTest, WritesTheFirstBytesOrRefuses) {
    const std::string dir = testkit::TempDir();
    HGLOBAL block = TextToMovableBlock("hello world", 1);
    ASSERT_TRUE(block);
    const std::string file = dir + "/block.htm";
    EXPECT_EQ(WriteBlockToFile(file.c_str(), block, 5), 1);
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(WriteBlockToFile((dir + "/missing/dir/x.htm").c_str(), block, 5), 0);
    EXPECT_EQ(WriteBlockToFile(nullptr, block, 5), 0);
    EXPECT_EQ(WriteBlockToFile(file.c_str(), HGLOBAL(), 5), 0);
    EXPECT_EQ(WriteBlockToFile(file.c_str(), block, 1 << 20), 0);
    GlobalFree(block);
}

TEST(AppendMemoryBlockTest, PiecesJoinOverTheClosingBytes) {
    HGLOBAL total{};
    int32_t length = 0;
    // The first piece becomes the total; each further one replaces its last
    // two bytes.
    ASSERT_EQ(AppendMemoryBlock(TextToMovableBlock("abcdefgh}\n", 1), &total, &length, 10), 1);
    EXPECT_EQ(length, 10);
    ASSERT_EQ(AppendMemoryBlock(TextToMovableBlock("}\n", 1), &total, &length, 2), 1);
    EXPECT_EQ(length, 10);
    ASSERT_EQ(AppendMemoryBlock(TextToMovableBlock("ij}\n", 1), &total, &length, 4), 1);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(BlockText(total, length), "abcdefghij}\n");
    EXPECT_EQ(AppendMemoryBlock(HGLOBAL(), &total, &length, 4), 0);
    EXPECT_EQ(length, 12);
    GlobalFree(total);
}

} // namespace
