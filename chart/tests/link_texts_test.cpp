// More link texts: a link text with another range in its file kind's
// notation, the link the clipboard offers (the engine's own format, then
// "ObjectLink" or "Link"), a link's parts in UCS-2, a new client context.
#include <cstring>
#include <string>

#include "chart/data/error_queue.h"
#include "chart/data/link_texts.h"
#include "chart/tests/engine_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"

namespace link_texts_test {

class LinkTexts : public charttest::EngineParts {
  protected:
    LinkTexts() { files.sheet_reader = true; }
    void SetUp() override {
        EngineParts::SetUp();
        chErrorDrop(0);
    }
    uint16_t Queued() {
        uint16_t id = 0;
        return chErrorPeek(0, &id, nullptr) ? id : 0;
    }
    // The clipboard holding bytes under a format.
    static void Offer(UINT format, const std::string &bytes) {
        ASSERT_TRUE(OpenClipboard(HWND()));
        EmptyClipboard();
        if (format) {
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
            std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
            GlobalUnlock(block);
            SetClipboardData(format, HANDLE::FromValue(block.Value()));
        }
        CloseClipboard();
    }
};

TEST_F(LinkTexts, ALinkTextTakesAnotherRangeInItsKindsNotation) {
    const struct {
        const char *text;
        CellRange range; // columns, rows, sheets
        const char *want;
    } cases[] = {
        {"C:\\data\\t.dbf!A1..A1", {1, 2, 0, 3, 0, 0}, "C:\\data\\t.dbf!B1..C4"},
        {"t.txt!A1", {0, 0, 4, 4, 0, 0}, "t.txt!A5..A5"},
        {"book.xls!R1C1", {1, 2, 0, 3, 0, 0}, "book.xls!R1C2:R4C3"},
    };
    for (const auto &c : cases) {
        char out[300] = "";
        ASSERT_EQ(chLinkTextWithRange(c.text, &c.range, out, sizeof out), 0) << c.text;
        EXPECT_STREQ(out, c.want);
    }
    char small[8] = "";
    const CellRange range{0, 0, 0, 0, 0, 0};
    EXPECT_NE(chLinkTextWithRange("t.txt!A1", &range, small, sizeof small), 0);
    EXPECT_NE(chLinkTextWithRange("no bang", &range, small, sizeof small), 0);
    chErrorDrop(0);
}

TEST_F(LinkTexts, TheClipboardsLinkComesInItsParts) {
    char text[64] = "";
    uint32_t size = sizeof text;
    Offer(0, "");
    EXPECT_EQ(chLinkTextFromClipboard(1, text, &size), CHT_ERR_NO_CLIPBOARD_LINK);
    EXPECT_EQ(Queued(), CHT_ERR_NO_CLIPBOARD_LINK);
    chErrorDrop(0);

    Offer(RegisterClipboardFormatA("Link"), std::string("Sheets\0Sales\0R1C1:R2C2\0\0", 25));
    const struct {
        int32_t kind;
        const char *want;
    } parts[] = {{1, "Sales!R1C1:R2C2"}, {2, "Sheets"}, {3, "Sales"}, {4, "R1C1:R2C2"}};
    for (const auto &p : parts) {
        size = sizeof text;
        ASSERT_EQ(chLinkTextFromClipboard(p.kind, text, &size), 0) << p.kind;
        EXPECT_STREQ(text, p.want);
    }
    // The engine's own format comes first; too small a buffer gets the size.
    Offer(CHT_CLIPBOARD_OWN_LINK, std::string("f.txt!A1..B2\0", 13));
    size = 4;
    EXPECT_NE(chLinkTextFromClipboard(1, text, &size), 0);
    EXPECT_EQ(size, 13u);
    chErrorDrop(0);
    size = sizeof text;
    ASSERT_EQ(chLinkTextFromClipboard(1, text, &size), 0);
    EXPECT_STREQ(text, "f.txt!A1..B2");
    size = sizeof text;
    ASSERT_EQ(chLinkTextFromClipboard(4, text, &size), 0);
    EXPECT_STREQ(text, "A1..B2");
    Offer(0, "");
}

// A link block's three texts end at their zero bytes within the block;
// each is cut to 255 characters; a block missing a terminator is no link
// (1107 when the clipboard offers it).
TEST_F(LinkTexts, ALinkBlockIsSplitWithinItsSize) {
    const std::string longer(300, 'x');
    struct Case {
        const char *name;
        std::string bytes;
        bool split;
        std::string item;
    };
    const Case cases[] = {
        {"three texts", std::string("A\0T\0I\0\0", 8), true, "I"},
        {"an empty item", std::string("A\0T\0\0", 5), true, ""},
        {"a long item cut", std::string("A\0T\0", 4) + longer + std::string(1, '\0'), true, std::string(255, 'x')},
        {"the item unended", std::string("A\0T\0I", 5), false, ""},
        {"one text", std::string("A", 1), false, ""},
        {"empty", std::string(), false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char parts[3][CHT_LINK_PART_BYTES];
        ASSERT_EQ(chSplitLinkBlock(c.bytes.data(), c.bytes.size(), parts), c.split);
        if (c.split) {
            EXPECT_STREQ(parts[0], "A");
            EXPECT_STREQ(parts[1], "T");
            EXPECT_EQ(std::string(parts[2]), c.item);
        }
    }
    // Offered on the clipboard without its terminators: 1107.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(GlobalLock(block), "A\0T\0I", 5);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    SetClipboardData(RegisterClipboardFormatA("ObjectLink"), HANDLE::FromValue(block.Value()));
    CloseClipboard();
    char text[64] = "";
    uint32_t size = sizeof text;
    EXPECT_EQ(chLinkTextFromClipboard(1, text, &size), CHT_ERR_NO_CLIPBOARD_LINK);
    chErrorDrop(0);
    Offer(0, "");
}

int g_calls = 0;
int Count(int, void *, int, ImportCell *) { return ++g_calls, 0; }

TEST_F(LinkTexts, ALinksPartsInUcs2AndANewContext) {
    ChtLinkList *list = chLinkListCreate(nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    ChtLink *link = chLinkAdd(list, 3, "Server!Item", CHT_LINK_FORMAT_CHART, 0, Count);
    ASSERT_NE(link, nullptr);
    uint16_t wide[32] = {};
    uint32_t size = 4;
    EXPECT_EQ(LMQueryUniString(link, 1, wide, &size), 1);
    EXPECT_EQ(size, 2u * 12);
    size = sizeof wide;
    ASSERT_EQ(LMQueryUniString(link, 3, wide, &size), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(wide)), u"Server");
    auto *context = static_cast<uint8_t *>(chMEM_ALLOC(CHT_LINK_CONTEXT_BYTES));
    std::memset(context, 7, CHT_LINK_CONTEXT_BYTES);
    EXPECT_EQ(LMSetClientContext(link, context), 0);
    EXPECT_EQ(LMQueryClientContext(link), context);
    ChtLink forged{};
    EXPECT_EQ(LMQueryUniString(&forged, 1, wide, &size), CHT_ERR_INVALID_LINK);
    EXPECT_EQ(LMSetClientContext(&forged, nullptr), CHT_ERR_INVALID_LINK);
    chErrorDrop(0);
    chLinkListFree(list);
}

} // namespace link_texts_test
