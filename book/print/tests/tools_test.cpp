// The drawing tools on the PDF printer's DC (and on a metafile page): what
// they draw, as the DC journal and the page's pixels show, what a
// monochrome job does with colours, and that a cancelled job draws nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "book/print/tests/print_test_util.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi_hooks.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/printer.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"

namespace {

using printtest::Job;

constexpr uint16_t kMetaEscape = 0x0626;

class Tools : public printtest::PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        printer_ = PdfPrinter(testkit::TempDir() + "/tools.pdf");
        ASSERT_TRUE(printer_);
        job_ = std::make_unique<Job>(printer_);
    }
    void TearDown() override {
        job_.reset();
        PrintTest::TearDown();
    }
    PPRINTDEF Print() { return &job_->print; }
    // The parameters of every escape record of a closed metafile:
    // (escape, data).
    static std::vector<std::pair<uint16_t, std::vector<uint8_t>>> Escapes(HMETAFILE mf) {
        std::vector<uint8_t> bits(GetMetaFileBitsEx(mf, 0, nullptr));
        GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
        std::vector<std::pair<uint16_t, std::vector<uint8_t>>> out;
        for (size_t at = 18; at + 6 <= bits.size();) {
            size_t size = 2 * static_cast<size_t>(kst::LoadLE32(bits.data() + at));
            if (size < 6 || at + size > bits.size())
                break;
            if (kst::LoadLE16(bits.data() + at + 4) == kMetaEscape) {
                uint16_t count = kst::LoadLE16(bits.data() + at + 8);
                const uint8_t *data = bits.data() + at + 10;
                out.push_back({kst::LoadLE16(bits.data() + at + 6), std::vector<uint8_t>(data, data + count)});
            }
            at += size;
        }
        return out;
    }
    HDC printer_{};
    std::unique_ptr<Job> job_;
};

size_t Fills(const testkit::DcJournal &j) {
    return j.Count(KstJournalKind::PatBlt) + j.Count(KstJournalKind::FillRect) + j.Count(KstJournalKind::Rectangle);
}

TEST_F(Tools, AnEmptyRectangleFillsNothing) {
    testkit::DcJournal journal;
    for (RECT r : {RECT{10, 10, 10, 50}, RECT{10, 10, 50, 10}})
        EXPECT_EQ(PrintFillRect(printer_, &r, HBRUSH(), Print()), 1);
    EXPECT_EQ(Fills(journal), 0u);
    RECT r{10, 10, 50, 20};
    EXPECT_EQ(PrintFillRect(printer_, &r, HBRUSH(), Print()), 1);
    ASSERT_EQ(journal.Count(KstJournalKind::PatBlt), 1u);
    EXPECT_EQ(journal.Entries()[0].rop, static_cast<DWORD>(BLACKNESS));
}

TEST_F(Tools, AWhiteBrushFillsNothingAndOtherColoursArePainted) {
    testkit::DcJournal journal;
    RECT r{0, 0, 30, 30};
    HBRUSH white = CreateSolidBrush(0xFFFFFF), red = CreateSolidBrush(0x0000FF);
    EXPECT_EQ(PrintFillRect(printer_, &r, white, Print()), 1);
    EXPECT_EQ(Fills(journal), 0u);
    EXPECT_EQ(PrintFillRect(printer_, &r, red, Print()), 1);
    ASSERT_EQ(journal.Count(KstJournalKind::PatBlt), 1u);
    EXPECT_EQ(journal.Entries()[0].rop, static_cast<DWORD>(PATCOPY));
    EXPECT_EQ(journal.Entries()[0].color, 0x0000FFu);
    DeleteObject(white);
    DeleteObject(red);
}

TEST_F(Tools, AMonochromeJobKeepsTheTextColourButTakesBlack) {
    job_->info.bColour = 0;
    SetTextColor(printer_, 0x00FF00);
    EXPECT_EQ(PrintSetTextColor(printer_, 0x0000FF, Print()), 0x00FF00u);
    EXPECT_EQ(GetTextColor(printer_), 0x00FF00u);
    EXPECT_EQ(PrintSetTextColor(printer_, 0x000000, Print()), 0x00FF00u);
    EXPECT_EQ(GetTextColor(printer_), 0x000000u);
    job_->info.bColour = 1;
    EXPECT_EQ(PrintSetTextColor(printer_, 0x0000FF, Print()), 0x000000u);
    EXPECT_EQ(PrintGetTextColor(printer_, Print()), 0x0000FFu);
}

TEST_F(Tools, AMonochromeJobPrintsColoursAsListedPatternBrushes) {
    job_->info.bColour = 0;
    struct Case {
        COLORREF colour;
        int pattern; // -1: a solid brush
    };
    const Case cases[] = {{0x123456, 0}, {0x0000FF, 2}, {0x800000, 14}, {0xC0C0C0, 1}, {0xFFFFFF, -1}, {0, -1}};
    for (const Case &c : cases) {
        HBRUSH brush = PrintCreateSolidBrush(c.colour, Print());
        ASSERT_TRUE(brush) << c.colour;
        LOGBRUSH lb{};
        ASSERT_EQ(GetObjectA(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
        PPATTERNBRUSH node = job_->dispatcher.hPatternBrush;
        while (node && node->hBrush != brush)
            node = node->next;
        if (c.pattern < 0) {
            EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID)) << c.colour;
            EXPECT_EQ(node, nullptr) << c.colour;
        } else {
            EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_PATTERN)) << c.colour;
            ASSERT_NE(node, nullptr) << c.colour;
            EXPECT_EQ(node->nPattern, static_cast<uint32_t>(c.pattern)) << c.colour;
        }
        PrintDeleteBrush(brush, Print());
    }
    EXPECT_EQ(job_->dispatcher.hPatternBrush, nullptr); // every node went with its brush
}

TEST_F(Tools, ADottedLineIsDrawnInRunsOfAHundredDots) {
    HFONT font = PrintCreateFont(printer_, "Arial", 6, 0, FALSE, Print());
    HGDIOBJ old = SelectObject(printer_, font);
    SIZE dot;
    GetTextExtentPoint32A(printer_, ".", 1, &dot);
    SelectObject(printer_, old);
    DeleteObject(font);
    testkit::DcJournal journal;
    EXPECT_EQ(PrintDrawStyledHLine(printer_, 100, 100 + 249 * dot.cx, 500, HBRUSH(), Print(), PRINT_LINE_DOTTED), 1);
    std::vector<size_t> runs;
    for (const std::string &t : journal.Texts())
        runs.push_back(t.size());
    EXPECT_EQ(runs, (std::vector<size_t>{100, 100, 50}));
    // The small font is the element cache's for the job.
    EXPECT_TRUE(PrintGetCachedElementFont(ELEMENT_LINEFONT_KIND, ELEMENT_LINEFONT_OBJECT, 0, Print()));
    journal.Clear();
    EXPECT_EQ(PrintDrawStyledHLine(printer_, 100, 400, 500, HBRUSH(), Print(), PRINT_LINE_DASHED), 1);
    ASSERT_EQ(journal.Texts().size(), 1u);
    EXPECT_EQ(journal.Texts()[0].find_first_not_of('_'), std::string::npos);
    EXPECT_EQ(GetTextAlign(printer_), 0u);
    EXPECT_EQ(GetTextCharacterExtra(printer_), 0);
}

TEST_F(Tools, ADottedVerticalLineIsDashesOfOneLineEveryTwo) {
    testkit::DcJournal journal;
    EXPECT_EQ(PrintDrawStyledVLine(printer_, 0, 30, 10, HBRUSH(), Print(), PRINT_LINE_DOTTED), 1);
    std::vector<LONG> tops;
    for (const KstJournalEntry &e : journal.Entries())
        tops.push_back(e.points[0].y);
    EXPECT_EQ(tops, (std::vector<LONG>{0, 6, 12, 18, 24}));
}

TEST_F(Tools, FramesLieInsideTheirRectangle) {
    testkit::DcJournal journal;
    RECT r{100, 100, 200, 160};
    EXPECT_EQ(PrintFrameRect(printer_, &r, HBRUSH(), Print()), 1);
    using Box = std::vector<std::pair<LONG, LONG>>;
    auto corners = [](const KstJournalEntry &e) {
        Box b;
        for (const POINT &p : e.points)
            b.push_back({p.x, p.y});
        return b;
    };
    std::vector<Box> boxes;
    for (const KstJournalEntry &e : journal.Entries())
        boxes.push_back(corners(e));
    auto box = [](LONG l, LONG t, LONG w, LONG h) { return Box{{l, t}, {l + w, t + h}}; };
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], box(100, 100, 100, 3));
    EXPECT_EQ(boxes[1], box(100, 157, 100, 3));
    EXPECT_EQ(boxes[2], box(100, 100, 3, 60));
    EXPECT_EQ(boxes[3], box(197, 100, 3, 60));
    journal.Clear();
    EXPECT_EQ(PrintFrameRectSpecial(printer_, &r, HBRUSH(), Print(), PRINT_SIDE_BOTTOM | PRINT_SIDE_LEFT), 1);
    EXPECT_EQ(journal.Entries().size(), 2u);
    journal.Clear();
    EXPECT_EQ(PrintThickFrameRect(printer_, &r, HBRUSH(), Print()), 1);
    ASSERT_EQ(journal.Entries().size(), 4u);
    EXPECT_EQ(corners(journal.Entries()[0]), box(100, 100, 100, 6));
    // A frame border takes element 8's brush: white (nothing drawn) without
    // the element; the shadow is black.
    journal.Clear();
    EXPECT_EQ(RepDrawFrameBorder(printer_, &r, BORDER_SHADOW, Print()), 1);
    EXPECT_EQ(journal.Entries().size(), 2u);
    ELEMENT border = printtest::Element(0, ELEMENT_FRAME_BORDER, 0);
    border.crBackground = 0x808080;
    job_->AddElement(border);
    PrintClearElementCacheList(&job_->dispatcher);
    journal.Clear();
    EXPECT_EQ(RepDrawFrameBorder(printer_, &r, BORDER_SHADOW, Print()), 1);
    EXPECT_EQ(journal.Entries().size(), 6u); // four sides and the shadow's two lines
}

TEST_F(Tools, ACancelledJobDrawsNothingAndEveryToolSucceeds) {
    job_->print.bAbort = 1;
    RECT r{10, 10, 200, 100};
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    const std::vector<std::pair<const char *, std::function<int32_t()>>> tools = {
        {"fill", [&] { return PrintFillRect(printer_, &r, HBRUSH(), Print()); }},
        {"hline", [&] { return PrintDrawHLine(printer_, 0, 50, 5, HBRUSH(), Print()); }},
        {"vline", [&] { return PrintDrawVLine(printer_, 0, 50, 5, HBRUSH(), Print()); }},
        {"styled h", [&] { return PrintDrawStyledHLine(printer_, 0, 500, 5, HBRUSH(), Print(), 2); }},
        {"styled v", [&] { return PrintDrawStyledVLine(printer_, 0, 500, 5, HBRUSH(), Print(), 1); }},
        {"frame", [&] { return PrintFrameRect(printer_, &r, HBRUSH(), Print()); }},
        {"thick", [&] { return PrintThickFrameRect(printer_, &r, HBRUSH(), Print()); }},
        {"text", [&] { return PrintDrawText(printer_, "Text", -1, &r, 0, Print()); }},
        {"text x", [&] { return PrintDrawTextX(printer_, "Text", -1, &r, 0, Print()); }},
        {"blt", [&] { return PrintBlt(printer_, &r, bitmap, 0xFFFF00, Print(), FALSE); }},
    };
    testkit::DcJournal journal;
    for (const auto &[name, tool] : tools)
        EXPECT_EQ(tool(), 1) << name;
    EXPECT_TRUE(journal.Entries().empty());
    DeleteObject(bitmap);
}

TEST_F(Tools, SelectingIntoAMetafilePageAnswersAnyObject) {
    HDC page = CreateMetaFileA(nullptr);
    HBRUSH brush = CreateSolidBrush(0x808080);
    EXPECT_EQ(PrintSelectBrush(page, brush, Print()), PRINT_SELECT_ANY);
    EXPECT_EQ(PrintSelectBrush(page, PRINT_SELECT_ANY, Print()), PRINT_SELECT_ANY);
    HGDIOBJ old = PrintSelectBrush(printer_, brush, Print());
    EXPECT_TRUE(old);
    EXPECT_NE(old, PRINT_SELECT_ANY);
    SelectObject(printer_, old);
    DeleteMetaFile(CloseMetaFile(page));
    DeleteObject(brush);
}

TEST_F(Tools, TextIsMeasuredOnThePrinterAndCutToOneLineWhenTheLayoutSaysSo) {
    RECT r{100, 100, 100, 100};
    EXPECT_EQ(PrintDrawText(printer_, "", -1, &r, DT_CALCRECT, Print()), 1);
    EXPECT_EQ(r.bottom, r.top);
    RECT measured{100, 100, 100, 100}, plain = measured;
    DrawTextA(printer_, "Measured", -1, &plain, DT_CALCRECT);
    EXPECT_EQ(PrintDrawText(printer_, "Measured", -1, &measured, DT_CALCRECT, Print()), 1);
    EXPECT_EQ(measured.right, plain.right + 1);
    EXPECT_EQ(measured.bottom, plain.bottom);
    testkit::DcJournal journal;
    job_->print.dwLayoutOption8 = 1;
    RECT box{0, 0, 1000, 400};
    EXPECT_EQ(PrintDrawText(printer_, "A\nBC", -1, &box, DT_WORDBREAK, Print()), 1);
    EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(GetBkMode(printer_), TRANSPARENT);
}

TEST_F(Tools, AMetafilePageKeepsTextAsARecordForThePrinter) {
    HDC page = CreateMetaFileA(nullptr);
    RECT r{10, 20, 300, 40};
    EXPECT_EQ(PrintDrawText(page, "Hello world", 5, &r, 0x25, Print()), 1);
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> escapes = Escapes(CloseMetaFile(page));
    ASSERT_EQ(escapes.size(), 1u);
    EXPECT_EQ(escapes[0].first, MFCOMMENT);
    const std::vector<uint8_t> &data = escapes[0].second;
    EXPECT_EQ(data.size(), 5u + PRINT_TEXT_RECORD_EXTRA);
    std::vector<std::string> strings;
    for (size_t at = 0; at < data.size() && data[at]; at += strings.back().size() + 1)
        strings.emplace_back(reinterpret_cast<const char *>(data.data() + at));
    EXPECT_EQ(strings, (std::vector<std::string>{"1583", "5", "Hello", "10", "20", "300", "40", "37"}));
}

TEST_F(Tools, APrinterThatFillsPatternsItselfGetsThePatternEscape) {
    job_->dispatcher.bPatternRect = 1;
    HDC page = CreateMetaFileA(nullptr);
    RECT r{10, 20, 110, 70};
    HBRUSH silver = CreateSolidBrush(0xC0C0C0);
    EXPECT_EQ(PrintFillRect(page, &r, HBRUSH(), Print()), 1);
    EXPECT_EQ(PrintFillRect(page, &r, silver, Print()), 1);
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> escapes = Escapes(CloseMetaFile(page));
    ASSERT_EQ(escapes.size(), 2u);
    auto words = [](const std::vector<uint8_t> &d) {
        std::vector<int32_t> w;
        for (size_t i = 0; i + 4 <= d.size(); i += 4)
            w.push_back(static_cast<int32_t>(kst::LoadLE32(d.data() + i)));
        return w;
    };
    EXPECT_EQ(escapes[0].first, DRAWPATTERNRECT);
    EXPECT_EQ(words(escapes[0].second), (std::vector<int32_t>{10, 20, 100, 50, 0, 0}));
    EXPECT_EQ(words(escapes[1].second), (std::vector<int32_t>{10, 20, 100, 50, 2, 10}));
    DeleteObject(silver);
}

TEST_F(Tools, PicturesArePrintedAtThePrintersScale) {
    HBITMAP bitmap = CreateBitmap(32, 32, 1, 32, nullptr);
    RECT r{1000, 1000, 1400, 1200};
    EXPECT_EQ(PrintBlt(printer_, &r, bitmap, 0xFFFF00, Print(), TRUE), MAKELONG(100, 100));
    job_->paper.nScale = 50;
    EXPECT_EQ(PrintBlt(printer_, &r, bitmap, 0xFFFF00, Print(), TRUE), MAKELONG(50, 50));
    job_->paper.nScale = 100;
    job_->print.dwLayoutOption1 = 0;
    EXPECT_EQ(PrintBlt(printer_, &r, bitmap, 0xFFFF00, Print(), TRUE), 0);
    // Drawn: a red picture centred in the rectangle.
    job_->print.dwLayoutOption1 = 1;
    HDC memory = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH red = CreateSolidBrush(0x0000FF);
    RECT all{0, 0, 32, 32};
    FillRect(memory, &all, red);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(red);
    PatBlt(printer_, 0, 0, 2550, 3300, WHITENESS);
    EXPECT_EQ(PrintBlt(printer_, &r, bitmap, 0xFFFF00, Print(), FALSE), MAKELONG(100, 100));
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(KstGdiCopyPixels(printer_, &w, &h, &pixels));
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + x]; };
    EXPECT_EQ(at(1200, 1100), 0xFF0000u); // 0x00RRGGBB
    EXPECT_EQ(at(1145, 1100), 0xFFFFFFu); // left of the 100-dot picture centred at 1200
    EXPECT_EQ(at(1155, 1100), 0xFF0000u);
    DeleteObject(bitmap);
}

TEST_F(Tools, FontsAreMadeForThePrintersResolutionAndThePapersScale) {
    HFONT font = PrintCreateFont(printer_, "Arial", 10, PRINT_FONT_BOLD | PRINT_FONT_ITALIC, FALSE, Print());
    LOGFONTA lf{};
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -42);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    // The point size of the font's cell, leading included.
    TEXTMETRICA tm{};
    HGDIOBJ old = SelectObject(printer_, font);
    GetTextMetricsA(printer_, &tm);
    SelectObject(printer_, old);
    EXPECT_EQ(PrintGetFontPointSize(font, Print()), (tm.tmHeight * 72 + 150) / 300);
    EXPECT_GT(PrintGetFontSpacing(font, Print()), PrintGetFontSpacingEx(font, Print()) - 1);
    DeleteObject(font);
    job_->paper.nScale = 50;
    font = PrintCreateFont(printer_, "Arial", 10, 0, TRUE, Print());
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -21);
    EXPECT_EQ(lf.lfEscapement, 900);
    // A cached font is left alone by the delete tool.
    ASSERT_EQ(PrintCacheElementFont(font, 3, 0, 0, Print()), 1);
    EXPECT_TRUE(PrintDeleteFont(font, Print()));
    EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
    FONTINFO standard;
    Print_SetDefaultFont(&standard);
    EXPECT_STREQ(standard.szFaceName, "Arial");
    EXPECT_EQ(standard.nPointSize, 10);
    EXPECT_EQ(standard.bBold, 0);
    EXPECT_EQ(standard.crText, 0u);
}

} // namespace
