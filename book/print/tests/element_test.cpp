// Print elements: header templates and their & codes, fitting the three
// parts of a band, the element lookups and their cache, and the sheet and
// page bands a job draws around its pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "book/print/tests/print_test_util.h"
#include "platform/gdi/printer.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"

namespace {

using printtest::Element;
using printtest::Job;

class Elements : public printtest::PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        printer_ = PdfPrinter(testkit::TempDir() + "/elements.pdf");
        ASSERT_TRUE(printer_);
        job_ = std::make_unique<Job>(printer_);
    }
    void TearDown() override {
        job_.reset();
        PrintTest::TearDown();
    }
    PPRINTDEF Print() { return &job_->print; }
    struct Parts {
        std::string left, centre, right;
        bool ok;
    };
    Parts Expand(const char *text) {
        char l[256], c[256], r[256];
        bool ok = RepExpandHeaderString(window_, text, Print(), l, c, r) != 0;
        return Parts{l, c, r, ok};
    }
    static std::string Now(const char *picture) {
        DATETIME now{};
        PlGetNow(&now);
        char text[64];
        return PlFormatDate(&now, text, picture, 0, sizeof text) ? text : "?";
    }
    HDC printer_{};
    std::unique_ptr<Job> job_;
};

TEST_F(Elements, TemplatesFillTheirThreeParts) {
    job_->dispatcher.nPages = 3;
    Parts p = Expand("&lWord &p&rX");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.left, "Word 3");
    EXPECT_EQ(p.centre, "");
    EXPECT_EQ(p.right, "X");
}

TEST_F(Elements, CodesGiveTheirTexts) {
    std::string caption(63, 'c');
    std::strcpy(job_->print.szCaption1, "One");
    std::strcpy(job_->print.szCaption3, caption.c_str());
    char report[] = "Weekly", paper[] = "Letter";
    job_->dispatcher.pszReportName = report;
    job_->dispatcher.pszPaperName = paper;
    inst_.fUntitled = 1;
    struct Case {
        const char *text;
        std::string centre;
    };
    const Case cases[] = {
        {"a&&b", "a&b"},
        {"&MMMMMMM", Now("MMMMM") + "MM"}, // a run of five at most; the rest is text
        {"&MMM", Now("MMM")},
        {"&h", Now("hhh")},
        {"&hh", Now("hhhh")},
        {"&yyyy", Now("yyyy")},
        {"&qX", "X"}, // an empty code's text: the next character stays
        {"&e/&k/&z", "One/Weekly/Letter"},
        {"&v", "Almerind 97"},
        {"&f", "Untitled"},
        {"&Dok", "ok"}, // no print range: no text, and the expansion goes on
        {"&H&H&H&H&Hz", caption + caption + caption + caption + "z"}, // the fifth would pass 255
        {"&%", "%"},
        {"end&", "end"},
    };
    for (const Case &c : cases) {
        Parts p = Expand(c.text);
        EXPECT_TRUE(p.ok) << c.text;
        EXPECT_EQ(p.centre, c.centre) << c.text;
    }
}

TEST_F(Elements, ThePrintRangeIsWrittenByTheLanguageModulesPictures) {
    job_->print.dtRangeFrom = DATETIME{2024, 3, 1, 0, 0, 0, 0};
    job_->print.dtRangeTo = DATETIME{2024, 3, 7, 0, 0, 0, 0};
    EXPECT_EQ(Expand("&D").centre, "1 - 7 Mar 2024");
    EXPECT_EQ(Expand("&X").centre, "March 1 - 7, 2024");
    job_->print.dtRangeTo = DATETIME{2024, 5, 2, 0, 0, 0, 0};
    EXPECT_EQ(Expand("&D").centre, "1 Mar - 2 May 2024");
    job_->print.dtRangeTo = DATETIME{2025, 1, 9, 0, 0, 0, 0};
    EXPECT_EQ(Expand("&X").centre, "March 1, 2024 - January 9, 2025");
    job_->print.dtRangeTo = job_->print.dtRangeFrom;
    char one[64];
    PlFormatDate(&job_->print.dtRangeFrom, one, nullptr, 1, sizeof one);
    EXPECT_EQ(Expand("&D").centre, one);
}

TEST_F(Elements, ACodeThatCannotBeMadeStopsTheExpansion) {
    Parts p = Expand("ab&scd"); // no section, so no divider name
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.centre, "ab");
    PlClearError();
}

TEST_F(Elements, OverlappingLeftAndRightTextsCutTheLeft) {
    HFONT font = PrintCreateFont(printer_, "Arial", 10, 0, FALSE, Print());
    RECT band{0, 0, 600, 60};
    const char *left = "A left text far too long for its half", *right = "Right side";
    int32_t l = 0, r = 0, c = 0;
    ASSERT_EQ(ElementDoWhichStrings(Print(), &band, left, right, "", font, &l, &r, &c), 1);
    HGDIOBJ old = SelectObject(printer_, font);
    SIZE rightSize, kept, more;
    GetTextExtentPoint32A(printer_, right, static_cast<int>(std::strlen(right)), &rightSize);
    GetTextExtentPoint32A(printer_, left, l, &kept);
    GetTextExtentPoint32A(printer_, left, l + 1, &more);
    SelectObject(printer_, old);
    EXPECT_GT(l, 0);
    EXPECT_LT(kept.cx, 600 - rightSize.cx);
    EXPECT_GE(more.cx, 600 - rightSize.cx);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(c, -1);
    // Texts that fit keep their whole length.
    ASSERT_EQ(ElementDoWhichStrings(Print(), &band, "L", "R", "C", font, &l, &r, &c), 1);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(r, -1);
    DeleteObject(font);
}

TEST_F(Elements, LookupsFindTheFirstMatchAndFallBackWithoutOne) {
    EXPECT_EQ(PrintGetElementTextColor(3, 0, 0, Print()), 0u);
    EXPECT_EQ(PrintGetElementBkColor(3, 0, 0, Print()), 0xFFFFFFu);
    EXPECT_EQ(PrintGetElementTextLen(3, 0, 0, Print()), 0);
    ELEMENT e = Element(0, 3, 0, "Footer");
    e.font.crText = 0x0000FF;
    e.crBackground = 0x00FF00;
    job_->AddElement(e);
    job_->AddElement(Element(0, 3, 0, "Second"));
    job_->AddElement(Element(0, 3, 1, "Sub key one"));
    EXPECT_EQ(PrintGetElementTextColor(3, 0, 0, Print()), 0x0000FFu);
    EXPECT_EQ(PrintGetElementBkColor(3, 0, 0, Print()), 0x00FF00u);
    char text[100];
    EXPECT_EQ(PrintGetElementText(3, 0, 0, text, Print()), 6);
    EXPECT_STREQ(text, "Footer");
    EXPECT_EQ(PrintGetElementTextLen(3, 0, 1, Print()), 11);
}

TEST_F(Elements, TheCacheKeepsOneFontAndBrushPerKeyForTheJob) {
    HFONT a = PrintCreateFont(printer_, "Arial", 8, 0, FALSE, Print());
    HFONT b = PrintCreateFont(printer_, "Arial", 9, 0, FALSE, Print());
    ASSERT_EQ(PrintCacheElementFont(a, 1, 0, 0, Print()), 1);
    ASSERT_EQ(PrintCacheElementFont(b, 1, 0, 0, Print()), 1);
    EXPECT_EQ(PrintGetCachedElementFont(1, 0, 0, Print()), b);
    EXPECT_FALSE(PrintGetCachedElementBrush(1, 0, 0, Print()));
    DeleteObject(a); // replaced, not deleted by the cache
    // An element's font and brush are made once and then reused.
    ELEMENT e = Element(0, 2, 0, "Title", 12);
    e.wPattern = 3; // pattern 2
    job_->AddElement(e);
    HFONT font = PrintCreateElementFont(2, 0, 0, Print());
    EXPECT_EQ(PrintCreateElementFont(2, 0, 0, Print()), font);
    HBRUSH brush = PrintCreateElementBrush(2, 0, 0, Print());
    LOGBRUSH lb{};
    GetObjectA(brush, sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_PATTERN));
    EXPECT_EQ(PrintCreateElementBrush(2, 0, 0, Print()), brush);
    PrintDeleteBrush(brush, Print());
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    PrintClearElementCacheList(&job_->dispatcher);
    for (HFONT f : {b, font})
        EXPECT_EQ(PrintIsElementFontCached(f, Print()), 0);
    EXPECT_EQ(PrintIsElementBrushCached(brush, Print()), 0);
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(job_->dispatcher.hPatternBrush, nullptr);
}

TEST_F(Elements, PageBandsTakeTheirHeightFromThePageOnlyWithText) {
    RECT page{200, 200, 1200, 1600};
    testkit::DcJournal journal;
    ASSERT_EQ(RepPrintPageSpecificElements(window_, &job_->dispatcher, &page, TRUE), 1);
    EXPECT_EQ(page.top, 200);
    EXPECT_EQ(page.bottom, 1600);
    EXPECT_TRUE(journal.Texts().empty());
    job_->AddElement(Element(0, ELEMENT_TITLE1, 0, "&cTitle"));
    job_->AddElement(Element(0, ELEMENT_PAGE_FOOTER, 0, "&rPage &p"));
    job_->dispatcher.nPages = 2;
    HFONT font = PrintCreateElementFont(ELEMENT_TITLE1, 0, 0, Print());
    int32_t title = PrintGetFontSpacingEx(font, Print()) * 3 / 2, footer = PrintGetFontSpacing(font, Print()) * 3 / 2;
    ASSERT_EQ(RepPrintPageSpecificElements(window_, &job_->dispatcher, &page, FALSE), 1);
    EXPECT_EQ(page.top, 200 + title);
    EXPECT_EQ(page.bottom, 1600 - footer);
    EXPECT_TRUE(journal.Texts().empty()); // the bands' texts come when the page is finished
    page = RECT{200, 200, 1200, 1600};
    ASSERT_EQ(RepPrintPageSpecificElements(window_, &job_->dispatcher, &page, TRUE), 1);
    EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Title", "Page 2"}));
    job_->print.bNoElements = 1;
    page = RECT{200, 200, 1200, 1600};
    ASSERT_EQ(RepPrintPageSpecificElements(window_, &job_->dispatcher, &page, TRUE), 1);
    EXPECT_EQ(page.top, 200);
}

TEST_F(Elements, SheetsGetHeaderFooterMarginsAndGutters) {
    ELEMENT margins = Element(0, ELEMENT_SHEET_MARGINS, 0);
    margins.crBackground = 0x808080;
    job_->AddElement(margins);
    ELEMENT frame = Element(0, ELEMENT_PAGE_FRAME, 0);
    frame.crBackground = 0x0000FF;
    job_->AddElement(frame);
    job_->AddElement(Element(0, ELEMENT_SHEET_HEADER, 0, "&lLeft&rRight"));
    job_->paper.nColumns = 2;
    RECT gutters{10, 0, 10, 0};
    const RECT before = job_->dispatcher.rcPrintable;
    testkit::DcJournal journal;
    ASSERT_EQ(RepPrintSheetSpecificElements(window_, &job_->dispatcher, &gutters, TRUE), 1);
    EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"Left", "Right"}));
    int grey = 0, red = 0;
    for (const KstJournalEntry &e : journal.Entries()) {
        if (e.kind == KstJournalKind::PatBlt && e.color == 0x808080)
            ++grey;
        if (e.kind == KstJournalKind::PatBlt && e.color == 0x0000FF)
            ++red;
    }
    EXPECT_EQ(grey, 4); // both sides, and above and below the printable area
    EXPECT_EQ(red, 4);  // a left and a right gutter strip per column
    EXPECT_EQ(std::memcmp(&before, &job_->dispatcher.rcPrintable, sizeof before), 0);
}

TEST_F(Elements, TheLayoutFrameFillsAndShrinksItsRectangle) {
    RECT r{100, 100, 1100, 900};
    ASSERT_EQ(PrintFrameLayout(&r, Print()), 1);
    EXPECT_EQ(r.left, 160);
    EXPECT_EQ(r.top, 160);
    EXPECT_EQ(r.right, 1040);
    EXPECT_EQ(r.bottom, 840);
}

} // namespace
