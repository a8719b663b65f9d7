// Print containers: texts measured to their line counts, true/false fields
// that print nothing, the continuation mark's size, a container laid out
// from its element list (an element its callback skips left out) and
// printed, and a text that starts at an indent point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/print/print_private.h"
#include "book/print/tests/print_test_util.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "vyback32/vyback32.h"

namespace {

using printtest::Job;

constexpr int32_t kName = 5, kFlag = 4, kNote = 6;
const FIELDDEF kFields[] = {
    {kFlag, "Flag", RS_FIELD_TEXT, 1}, {kName, "Name", RS_FIELD_TEXT, 1}, {kNote, "Note", RS_FIELD_TEXT, 1}};

CONTAINERCREATE TextElement(int32_t field, int32_t lines, UINT format) {
    CONTAINERCREATE e{};
    e.field = field;
    e.kind = CK_FIELD;
    e.valueType = CV_TEXT;
    e.width = 600;
    e.height = 40;
    e.param1 = lines;
    e.textFlags = format;
    return e;
}

int32_t CALLBACK SkipNotes(HWND, PCONTAINERCREATE e, POBJECTDATA) { return e->field == kNote ? 0 : 1; }

class PrintContainer : public printtest::PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        printer_ = PdfPrinter(testkit::TempDir() + "/container.pdf");
        ASSERT_TRUE(printer_);
        job_ = std::make_unique<Job>(printer_);
        job_->AddElement(printtest::Element(0, 0, 0, "", 10));
        // The print definition as the job has it: a movable block.
        block_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PRINTDEF));
        auto *p = static_cast<PPRINTDEF>(GlobalLock(block_));
        *p = job_->print;
        p->hSelf = block_;
        GlobalUnlock(block_);
        std::string path = testkit::TempDir() + "/entries.al4";
        ASSERT_TRUE(RsSetFileNameText(&file_, nullptr, path.c_str()));
        ASSERT_TRUE(RsCreateFile(&file_, RS_VERSION_CURRENT, nullptr, nullptr));
        book_ = RsOpenFile(HWND{}, &file_, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
        ASSERT_TRUE(book_);
        ASSERT_TRUE(RsCreateTable(book_, "Entries", 0x100));
        table_ = RsOpenTable(book_, "Entries");
        ASSERT_EQ(RsDefineFields(table_, kFields, 3), 3);
        record_ = RsNewRecord(table_);
        ASSERT_TRUE(record_);
    }
    void TearDown() override {
        RsReleaseRecord(record_, 0);
        RsCloseTable(table_, 0);
        RsAbandonFile(book_);
        RsReleaseFileName(&file_);
        GlobalFree(block_);
        job_.reset();
        PrintTest::TearDown();
    }
    void Set(int32_t field, const std::string &text) { ASSERT_TRUE(RsSetField(record_, field, text.c_str(), -1)); }
    OBJECTDATA Object(PCONTAINERCREATE e, RECT rect, bool measure) {
        OBJECTDATA d{};
        d.rect = rect;
        d.record = reinterpret_cast<uintptr_t>(record_);
        d.flags = measure ? CONTAINER_MEASURE : 0;
        ContainerSetElement(&d, e);
        PrintSetObjectHandle(&d, block_);
        return d;
    }
    int32_t Spacing() {
        HFONT font = PrintCreateElementFont(0, 0, 0, &job_->print);
        int32_t s = PrintGetFontSpacing(font, &job_->print);
        PrintDeleteFont(font, &job_->print);
        return s;
    }

    HDC printer_{};
    std::unique_ptr<Job> job_;
    HGLOBAL block_{};
    VIRTUALFILE file_{RS_VF_KIND, HGLOBAL{}, 0};
    MEMFILE *book_ = nullptr;
    MEMTABLE *table_ = nullptr;
    MEMREC *record_ = nullptr;
};

TEST_F(PrintContainer, ATextIsMeasuredToItsLineCount) {
    PPRINTDEF print = &job_->print;
    int32_t line = Spacing();
    ASSERT_GT(line, 0);
    Set(kName, "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen");
    struct Case {
        int32_t count;
        const char *text;
        UINT format;
        int32_t lines;
    };
    // A narrow box: the long text needs more than five lines.
    for (const Case &c : {Case{3, nullptr, DT_WORDBREAK, 3}, Case{1, "", DT_SINGLELINE, 1}}) {
        SCOPED_TRACE(c.count);
        if (c.text)
            Set(kName, c.text);
        CONTAINERCREATE e = TextElement(kName, c.count, c.format);
        OBJECTDATA d = Object(&e, RECT{100, 100, 400, 100}, true);
        ASSERT_EQ(Book_OnFieldStringPrint(window_, print, &d), 1);
        EXPECT_EQ(d.rect.bottom - d.rect.top, c.lines * line);
    }
    // Without a count, an empty single-line text keeps its rectangle.
    CONTAINERCREATE e = TextElement(kName, 0, DT_SINGLELINE);
    OBJECTDATA d = Object(&e, RECT{100, 100, 400, 100}, true);
    ASSERT_EQ(Book_OnFieldStringPrint(window_, print, &d), 1);
    EXPECT_EQ(d.rect.bottom, 100);
}

TEST_F(PrintContainer, AFalseFieldPrintsNothing) {
    CONTAINERCREATE e = TextElement(kFlag, 0, 0);
    e.valueType = CV_TEXT;
    EXPECT_EQ(Book_GetPrintProc(&e), &Book_OnFieldBoolPrint);
    for (const char *text : {"4", "0", ""}) {
        SCOPED_TRACE(text);
        Set(kFlag, text);
        OBJECTDATA d = Object(&e, RECT{0, 0, 100, 100}, false);
        testkit::DcJournal journal;
        EXPECT_EQ(Book_OnFieldBoolPrint(window_, &job_->print, &d), 1);
        EXPECT_TRUE(journal.Entries().empty());
    }
}

TEST_F(PrintContainer, TheContinuationMarkMeasuresTwelveByFourteenLines) {
    job_->dispatcher.cxThinLine = 2;
    job_->dispatcher.cyThinLine = 3;
    CONTAINERCREATE e{};
    e.kind = CK_CONTINUATIONMARK;
    OBJECTDATA d = Object(&e, RECT{10, 20, 10, 20}, true);
    ASSERT_EQ(Book_OnStaticContinuationMarkPrint(window_, &job_->print, &d), 1);
    EXPECT_EQ(d.rect.right - d.rect.left, 24);
    EXPECT_EQ(d.rect.bottom - d.rect.top, 14);
    d.flags = 0;
    testkit::DcJournal journal;
    ASSERT_EQ(Book_OnStaticContinuationMarkPrint(window_, &job_->print, &d), 1);
    std::vector<KstJournalEntry> drawn = journal.Entries();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].points.size(), 3u);
    // Pointing down: the third corner lies below the first two.
    EXPECT_GT(drawn[0].points[2].y, drawn[0].points[0].y);
    EXPECT_EQ(drawn[0].points[0].y, drawn[0].points[1].y);
}

TEST_F(PrintContainer, AContainerLaysOutAndPrintsItsElements) {
    ASSERT_EQ(PrintEngineStart(window_), 1);
    Set(kName, "Ada Lovelace");
    Set(kNote, "left out");
    Set(kFlag, "0");
    CONTAINERCREATE list[4] = {
        TextElement(kName, 1, DT_SINGLELINE), TextElement(kNote, 1, DT_SINGLELINE), TextElement(kFlag, 0, 0), {}};
    list[1].callback = SkipNotes;
    list[0].size = CSZ_HCONTENT;
    list[0].layout = CL_NEWLINE;
    list[3].field = -1;
    OBJECTDATA c{};
    c.dwClass = BOOK_CLASS_PRINTCONTAINER;
    c.rect = RECT{100, 100, 1100, 600};
    c.record = reinterpret_cast<uintptr_t>(record_);
    ContainerSetElement(&c, list);
    PrintSetObjectHandle(&c, block_);
    POBJECTTREE node = PumpAppendChildObject(window_, PumpGetRootObject(window_), &c, nullptr, nullptr);
    ASSERT_TRUE(node);
    std::vector<std::string> children;
    PumpEnumerateObjectChildren(
        window_, node,
        [](HWND, POBJECTTREE child, void *user) {
            POBJECTDATA d = PumpObjectAttributes(child);
            static_cast<std::vector<std::string> *>(user)->push_back(std::to_string(ContainerElement(d)->field) +
                                                                     (d->dwClass == BOOK_CLASS_PRINTOBJECT ? "" : "?"));
            return TRUE;
        },
        &children);
    EXPECT_EQ(children, (std::vector<std::string>{"5", "4"}));
    // The name was measured to one line of its font.
    POBJECTTREE name = PumpGetObject(window_, node, PUMP_REL_FIRSTCHILD);
    ASSERT_TRUE(name);
    EXPECT_EQ(PumpObjectAttributes(name)->rect.bottom - PumpObjectAttributes(name)->rect.top, Spacing());
    testkit::DcJournal journal;
    EXPECT_EQ(BookPrintContainer(window_, node), 1);
    EXPECT_EQ(journal.Texts(), std::vector<std::string>{"Ada Lovelace"});
    PumpRemoveObjectTree(window_, node);
}

TEST_F(PrintContainer, AnIndentedTextContinuesBelowItsFirstLine) {
    PPRINTDEF print = &job_->print;
    HFONT font = PrintCreateElementFont(0, 0, 0, print);
    HGDIOBJ old = SelectObject(printer_, font);
    int32_t line = PrintGetFontSpacing(font, print);
    testkit::DcJournal journal;
    RECT r{100, 100, 1500, 100};
    const char text[] = "alpha beta\ngamma delta";
    EXPECT_EQ(PrintDrawTextWithIndent(printer_, text, -1, &r, DT_WORDBREAK, 400, 100 + line, FALSE, print), 2 * line);
    EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"alpha beta", "gamma delta"}));
    // Measuring an empty text gives one blank's height only when asked.
    RECT m{0, 0, 100, 0};
    EXPECT_EQ(PrintDrawTextWithIndent(printer_, "", 0, &m, DT_CALCRECT, 0, 0, FALSE, print), 0);
    EXPECT_EQ(m.bottom, 0);
    EXPECT_EQ(PrintDrawTextWithIndent(printer_, "", 0, &m, DT_CALCRECT, 0, 0, TRUE, print), 0);
    EXPECT_GT(m.bottom, 0);
    SelectObject(printer_, old);
    PrintDeleteFont(font, print);
}

} // namespace
