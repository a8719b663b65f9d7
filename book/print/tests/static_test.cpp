// Static frames: month calendars in their four arrangements, note lines,
// the simple kinds, the element lists of the style dialog, and a calendar
// and a note-line frame printed to a PDF file and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "book/print/tests/print_test_util.h"
#include "platform/gdi/printer.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"

namespace {

using printtest::Element;
using printtest::Job;

class StaticFrames : public printtest::PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        pdf_ = testkit::TempDir() + "/static.pdf";
        printer_ = PdfPrinter(pdf_);
        ASSERT_TRUE(printer_);
        job_ = std::make_unique<Job>(printer_);
    }
    void TearDown() override {
        for (FRAME &f : frames_)
            std::free(f.pText);
        job_.reset();
        PrintTest::TearDown();
    }
    // A calendar frame of an arrangement whose text holds a date.
    FRAME *Calendar(uint32_t arrangement, DATETIME date) {
        FRAME f{};
        f.dwFrameId = arrangement;
        f.dwObjectId = STATIC_CALENDAR;
        f.nStaticKind = 1;
        f.cbText = 8;
        f.pText = static_cast<char *>(std::calloc(1, 9));
        const uint8_t bytes[8] = {
            static_cast<uint8_t>(date.year), static_cast<uint8_t>(date.year >> 8), date.month, date.day, 0, 0, 0, 0};
        std::memcpy(f.pText, bytes, 8);
        frames_.push_back(f);
        return &frames_.back();
    }
    FRAME *Kind(uint32_t kind, uint16_t border = 0) {
        FRAME f{};
        f.dwObjectId = kind;
        f.nStaticKind = 1;
        f.wBorder = border;
        frames_.push_back(f);
        return &frames_.back();
    }
    int32_t Draw(FRAME *frame, RECT r) { return RepDrawStaticFrame(window_, &job_->dispatcher, frame, &r); }
    // The month titles a journal holds ("<month> <year>").
    static std::vector<std::string> Titles(const testkit::DcJournal &j) {
        std::vector<std::string> out;
        for (const std::string &t : j.Texts())
            if (t.size() > 5 && std::isalpha(static_cast<unsigned char>(t[0])) && t.find(' ') != std::string::npos)
                out.push_back(t);
        return out;
    }
    std::string pdf_;
    HDC printer_{};
    std::unique_ptr<Job> job_;
    std::deque<FRAME> frames_;
};

constexpr RECT kPage{0, 0, 2550, 3300};

TEST_F(StaticFrames, AOneMonthCalendarOfADateInMarchShowsMarch) {
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(Calendar(CALENDAR_ONE_MONTH, DATETIME{2024, 3, 15, 0, 0, 0, 0}), RECT{0, 0, 1200, 1200}), 1);
    EXPECT_EQ(Titles(journal), (std::vector<std::string>{"March 2024"}));
    std::vector<std::string> days, names;
    for (const std::string &t : journal.Texts()) {
        if (std::isdigit(static_cast<unsigned char>(t[0])))
            days.push_back(t);
        else if (t.size() == 3)
            names.push_back(t);
    }
    std::vector<std::string> expected;
    for (int d = 1; d <= 31; ++d)
        expected.push_back(std::to_string(d));
    EXPECT_EQ(days, expected);
    EXPECT_EQ(names, (std::vector<std::string>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
}

TEST_F(StaticFrames, TheFirstOfMarchTwentyTwentyFourStandsUnderFriday) {
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(Calendar(CALENDAR_ONE_MONTH, DATETIME{2024, 3, 1, 0, 0, 0, 0}), RECT{0, 0, 1200, 1200}), 1);
    LONG friday = -1, first = -1;
    for (const KstJournalEntry &e : journal.Entries()) {
        if (e.kind != KstJournalKind::Text)
            continue;
        if (e.text == "Fri")
            friday = e.points[0].x;
        if (e.text == "1" && first < 0)
            first = e.points[0].x;
    }
    ASSERT_GE(friday, 0);
    EXPECT_NEAR(first, friday, 40);
}

TEST_F(StaticFrames, AYearCalendarOfJulyShowsJanuaryToDecember) {
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(Calendar(CALENDAR_YEAR_3X4, DATETIME{2024, 7, 10, 0, 0, 0, 0}), kPage), 1);
    std::vector<std::string> expected;
    for (const char *m : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                          "October", "November", "December"})
        expected.push_back(std::string(m) + " 2024");
    EXPECT_EQ(Titles(journal), expected);
}

TEST_F(StaticFrames, ThreeMonthsAreTheOneBeforeTheMonthAndTheOneAfter) {
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(Calendar(CALENDAR_THREE_MONTHS, DATETIME{2024, 1, 10, 0, 0, 0, 0}), kPage), 1);
    EXPECT_EQ(Titles(journal), (std::vector<std::string>{"December 2023", "January 2024", "February 2024"}));
}

TEST_F(StaticFrames, ACalendarTooLargeForItsFrameDrawsNothing) {
    testkit::DcJournal journal;
    EXPECT_EQ(Draw(Calendar(CALENDAR_YEAR_3X4, DATETIME{2024, 7, 10, 0, 0, 0, 0}), RECT{0, 0, 800, 800}), 1);
    EXPECT_TRUE(journal.Entries().empty());
    // A row of twelve is drawn while it overflows by at most three gaps a side.
    FRAME *row = Calendar(CALENDAR_YEAR_ROW, DATETIME{2024, 7, 10, 0, 0, 0, 0});
    int32_t w = GetStaticCalendarWidth(&job_->print, row);
    ASSERT_GT(w, 0);
    int32_t W = w + w % 7, gap = job_->dispatcher.cxThickLine;
    EXPECT_EQ(Draw(row, RECT{0, 0, 12 * W + 5 * gap, 3000}), 1);
    EXPECT_EQ(Titles(journal).size(), 12u);
    journal.Clear();
    EXPECT_EQ(Draw(row, RECT{0, 0, 12 * W + 5 * gap - 2, 3000}), 1);
    EXPECT_TRUE(journal.Entries().empty());
    // Calendars are not printed when the layout says so.
    job_->print.dwLayoutOption5 = 0;
    EXPECT_EQ(Draw(Calendar(CALENDAR_ONE_MONTH, DATETIME{2024, 3, 1, 0, 0, 0, 0}), kPage), 1);
    EXPECT_TRUE(journal.Entries().empty());
}

TEST_F(StaticFrames, ThePrintRangeIsHighlighted) {
    ELEMENT day = Element(STATIC_CALENDAR, ELEMENT_CAL_DAY_HI, 1);
    day.crBackground = 0x00FFFF;
    job_->AddElement(day);
    ELEMENT title = Element(STATIC_CALENDAR, ELEMENT_CAL_TITLE_HI, 1);
    title.crBackground = 0xFF00FF;
    job_->AddElement(title);
    auto count = [](const testkit::DcJournal &j, COLORREF colour) {
        std::vector<KstJournalEntry> entries = j.Entries();
        return std::count_if(entries.begin(), entries.end(), [colour](const KstJournalEntry &e) {
            return e.kind == KstJournalKind::PatBlt && e.color == colour;
        });
    };
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(Calendar(CALENDAR_ONE_MONTH, DATETIME{2024, 3, 1, 0, 0, 0, 0}), kPage), 1);
    EXPECT_EQ(count(journal, 0x00FFFF), 0);
    EXPECT_EQ(count(journal, 0xFF00FF), 0);
    journal.Clear();
    job_->print.dtRangeFrom = DATETIME{2024, 3, 4, 0, 0, 0, 0};
    job_->print.dtRangeTo = DATETIME{2024, 3, 6, 0, 0, 0, 0};
    ASSERT_EQ(Draw(Calendar(CALENDAR_THREE_MONTHS, DATETIME{2024, 3, 1, 0, 0, 0, 0}), kPage), 1);
    EXPECT_EQ(count(journal, 0x00FFFF), 3);
    EXPECT_EQ(count(journal, 0xFF00FF), 1); // March's title only
}

TEST_F(StaticFrames, NoteLinesFillTheirFrame) {
    job_->AddElement(Element(STATIC_NOTELINES, ELEMENT_NOTE_TITLE, 1, "Notes", 12));
    const RECT frame{100, 100, 1100, 1100};
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(Kind(STATIC_NOTELINES), frame), 1);
    std::vector<LONG> lines;
    for (const KstJournalEntry &e : journal.Entries())
        if (e.kind == KstJournalKind::Text && e.text[0] == '.' &&
            std::find(lines.begin(), lines.end(), e.points[0].y) == lines.end())
            lines.push_back(e.points[0].y);
    HFONT titleFont = PrintCreateElementFont(ELEMENT_NOTE_TITLE, STATIC_NOTELINES, 1, &job_->print);
    HFONT font = PrintCreateElementFont(ELEMENT_NOTE_LINES, STATIC_NOTELINES, 1, &job_->print);
    int32_t p = PrintGetFontSpacing(font, &job_->print);
    int32_t top = frame.top + PrintGetFontSpacing(titleFont, &job_->print) + p; // the title and the heading bar
    size_t expected = static_cast<size_t>((frame.bottom - 1 - top) / p);
    EXPECT_EQ(lines.size(), expected);
    EXPECT_EQ(journal.Texts()[0], "Notes");
}

TEST_F(StaticFrames, SimpleKindsAndTheirBorders) {
    // Borders are drawn with element 8's brush (white, so nothing, without it).
    ELEMENT border = Element(0, ELEMENT_FRAME_BORDER, 0);
    border.crBackground = 0;
    job_->AddElement(border);
    testkit::DcJournal journal;
    const RECT r{100, 100, 400, 300};
    EXPECT_EQ(Draw(Kind(STATIC_NOTHING), r), 1);
    EXPECT_EQ(Draw(Kind(STATIC_NOTHING2), r), 1);
    EXPECT_TRUE(journal.Entries().empty());
    EXPECT_EQ(Draw(Kind(STATIC_BLACK), r), 1);
    ASSERT_EQ(journal.Entries().size(), 1u);
    EXPECT_EQ(journal.Entries()[0].rop, static_cast<DWORD>(BLACKNESS));
    journal.Clear();
    EXPECT_EQ(Draw(Kind(STATIC_BORDER), r), 1);
    EXPECT_EQ(journal.Entries().size(), 4u);
    journal.Clear();
    EXPECT_EQ(Draw(Kind(STATIC_SHADOW), r), 1);
    EXPECT_EQ(journal.Entries().size(), 6u);
    journal.Clear();
    // A border style first, and the frame rectangle inside it.
    job_->print.rcFrame = r;
    EXPECT_EQ(Draw(Kind(STATIC_NOTHING, BORDER_SINGLE), r), 1);
    EXPECT_EQ(journal.Entries().size(), 4u);
    EXPECT_EQ(job_->print.rcFrame.left, 106);
    EXPECT_EQ(job_->print.rcFrame.bottom, 294);
    EXPECT_EQ(Draw(Kind(5), r), 0);
    EXPECT_EQ(TakeError(), 1u);
}

TEST_F(StaticFrames, TheStyleDialogGetsTheElementNamesOfCalendarsAndNoteLines) {
    struct Case {
        int32_t kind, staticKind;
        int32_t answer;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {6,
         1,
         PUMP_HANDLED,
         {"Month Title", "Month Title in Range", "Weekday Names", "Weekend Names", "Days", "Weekend Days",
          "Days in Range", "Week Lines"}},
        {7, 1, PUMP_HANDLED, {"Title", "Heading Bar", "Lines"}},
        {3, 1, PUMP_HANDLED, {}},
        {6, 0, PUMP_CONTINUE, {}},
    };
    ASSERT_EQ(PrintEngineStart(window_), 1);
    for (const Case &c : cases) {
        ELEMENTLIST list{};
        list.dwObjectId = c.kind;
        list.nStaticKind = c.staticKind;
        EVENTPARMBLOCK block{};
        block.lParam = reinterpret_cast<LPARAM>(&list);
        EXPECT_EQ(PE_OnLoadElementList(&block, nullptr), c.answer);
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.nEntries; ++i) {
            EXPECT_EQ(list.pEntries[i].nElement, i);
            EXPECT_EQ(list.pEntries[i].pszCode, nullptr);
            names.push_back(list.pEntries[i].pszName);
        }
        EXPECT_EQ(names, c.names) << c.kind;
        // Raised on the window the same way, then flushed.
        EXPECT_EQ(PE_OnFlushElementList(&block, nullptr), c.answer);
        EXPECT_EQ(list.pEntries, nullptr);
        if (c.staticKind) {
            EXPECT_EQ(PumpRaiseObjectEvent(window_, BE_PRINTLOADELEMENTS, 0, reinterpret_cast<LPARAM>(&list), nullptr,
                                           nullptr),
                      PUMP_HANDLED);
            PumpRaiseObjectEvent(window_, BE_PRINTFLUSHELEMENTS, 0, reinterpret_cast<LPARAM>(&list), nullptr, nullptr);
            EXPECT_EQ(list.nEntries, 0);
        }
    }
}

TEST_F(StaticFrames, TheCalendarSizeIsTheSizeOfOneMonth) {
    FRAME *month = Calendar(CALENDAR_ONE_MONTH, DATETIME{2024, 3, 1, 0, 0, 0, 0});
    int32_t w = GetStaticCalendarWidth(&job_->print, month), h = GetStaticCalendarHeight(&job_->print, month);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, w / 2);
    // Just enough room for it: drawn; two dots less (a half-dot offset
    // truncates to 0): not.
    testkit::DcJournal journal;
    EXPECT_EQ(Draw(month, RECT{0, 0, w + w % 7, h}), 1);
    EXPECT_FALSE(journal.Entries().empty());
    journal.Clear();
    EXPECT_EQ(Draw(month, RECT{0, 0, w + w % 7 - 2, h}), 1);
    EXPECT_TRUE(journal.Entries().empty());
}

// A calendar at its own size: each column is wider than its weekday's
// name, so neighbouring names never run together.
TEST_F(StaticFrames, WeekdayNamesFitTheirColumns) {
    FRAME *month = Calendar(CALENDAR_ONE_MONTH, DATETIME{2024, 3, 1, 0, 0, 0, 0});
    int32_t w = GetStaticCalendarWidth(&job_->print, month), h = GetStaticCalendarHeight(&job_->print, month);
    testkit::DcJournal journal;
    ASSERT_EQ(Draw(month, RECT{0, 0, w + w % 7, h}), 1);
    const int32_t cell = (w + w % 7) / 7;
    HFONT font = PrintCreateElementFont(ELEMENT_CAL_WORKDAY, STATIC_CALENDAR, ELEMENT_SUBKEY_STATIC, &job_->print);
    ASSERT_TRUE(font);
    HGDIOBJ old = SelectObject(job_->print.hdcPrinter, font);
    std::vector<std::string> names;
    for (const std::string &t : journal.Texts())
        if (!t.empty() && std::isalpha(static_cast<unsigned char>(t[0])) && t.find(' ') == std::string::npos)
            names.push_back(t);
    ASSERT_EQ(names.size(), 7u);
    for (const std::string &n : names) {
        SIZE size{};
        GetTextExtentPoint32A(job_->print.hdcPrinter, n.c_str(), static_cast<int>(n.size()), &size);
        EXPECT_LT(size.cx, cell) << n;
        EXPECT_FALSE(n.empty());
    }
    EXPECT_EQ(names[1], "Mon");
    SelectObject(job_->print.hdcPrinter, old);
}

// The text of a PDF file in its layout (pdftotext -layout).
std::string PdfText(const std::string &pdf) {
    int status = 0;
    std::string out = testkit::RunCommand("pdftotext -layout '" + pdf + "' -", &status);
    return status == 0 ? out : "";
}

TEST_F(StaticFrames, ACalendarAndNoteLinesPrintToPdf) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    ASSERT_TRUE(testkit::RequireProgram("pdftoppm", "poppler-utils"));
    // Borders, week lines and note lines in black (an element without a
    // record draws in white).
    for (ELEMENT e : {Element(ELEMENT_OBJECT_PAGE, ELEMENT_FRAME_BORDER, 0),
                      Element(STATIC_CALENDAR, ELEMENT_CAL_WEEKLINES, ELEMENT_SUBKEY_STATIC),
                      Element(STATIC_NOTELINES, ELEMENT_NOTE_LINES, ELEMENT_SUBKEY_STATIC)}) {
        e.crBackground = 0;
        job_->AddElement(e);
    }
    DOCINFOA doc{sizeof(DOCINFOA), "Calendar", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(printer_, &doc), 0);
    ASSERT_GT(StartPage(printer_), 0);
    ASSERT_EQ(Draw(Calendar(CALENDAR_ONE_MONTH, DATETIME{2024, 3, 15, 0, 0, 0, 0}), RECT{300, 300, 2250, 1500}), 1);
    const RECT notes{300, 1800, 2250, 3000};
    ASSERT_EQ(Draw(Kind(STATIC_NOTELINES), notes), 1);
    ASSERT_GT(EndPage(printer_), 0);
    ASSERT_GT(EndDoc(printer_), 0);

    std::string text = PdfText(pdf_);
    ASSERT_NE(text.find("March 2024"), std::string::npos) << text;
    size_t names = text.find("Sun");
    ASSERT_NE(names, std::string::npos) << text;
    for (const char *day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"})
        EXPECT_NE(text.find(day, names), std::string::npos) << day;
    std::vector<int> days;
    std::istringstream words(text.substr(names));
    for (std::string w; words >> w;)
        if (std::all_of(w.begin(), w.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            days.push_back(std::stoi(w));
    std::vector<int> expected;
    for (int d = 1; d <= 31; ++d)
        expected.push_back(d);
    EXPECT_EQ(days, expected) << text;

    // The note lines at 50 dots per inch: one run of dark rows per line
    // below the heading bar.
    int status = 0;
    std::string prefix = testkit::TempDir() + "/page";
    testkit::RunCommand("pdftoppm -r 50 -gray '" + pdf_ + "' '" + prefix + "'", &status);
    ASSERT_EQ(status, 0);
    std::ifstream in(prefix + "-1.pgm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    ASSERT_EQ(magic, "P5");
    std::vector<unsigned char> grey(static_cast<size_t>(w) * static_cast<size_t>(h));
    in.read(reinterpret_cast<char *>(grey.data()), static_cast<std::streamsize>(grey.size()));
    HFONT font = PrintCreateElementFont(ELEMENT_NOTE_LINES, STATIC_NOTELINES, 1, &job_->print);
    int32_t p = PrintGetFontSpacing(font, &job_->print);
    int32_t first = notes.top + p; // the bar, then the first line
    auto row = [&](int32_t dots) { return dots * 50 / 300; };
    int left = row(notes.left) + 2, right = row(notes.right) - 2;
    int runs = 0;
    bool inRun = false;
    for (int y = row(first) - 1; y < row(notes.bottom); ++y) {
        int dark = 0;
        for (int x = left; x < right; ++x)
            dark += grey[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] < 240 ? 1 : 0;
        // A dotted line at this resolution is a light grey row (or two).
        bool isLine = dark * 2 > right - left;
        runs += isLine && !inRun ? 1 : 0;
        inRun = isLine;
    }
    int lines = 0;
    for (int32_t y = first + p; y < notes.bottom; y += p)
        ++lines;
    EXPECT_EQ(runs, lines + 1); // the heading bar's lower edge starts the count
}

} // namespace
