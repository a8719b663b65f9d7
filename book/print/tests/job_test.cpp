// The print job on a headless book window and a PDF printer: a task that
// prints entries one per frame fills pages that reach the PDF in order, one
// or two to a sheet; cancelling, a failed frame claim and a second job
// while one runs; a layout of static frames only; dynamic frames made anew
// for every page. No spool file is left behind on any path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/richtext.h"
#include "book/print/print_private.h"
#include "book/print/tests/pdf_util.h"
#include "book/print/tests/print_test_util.h"
#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kTask = 10;

// What the task's print code does; one per test.
struct TaskCode {
    std::vector<std::string> entries;
    int cancelAt = -1; // the entry at which the user presses Cancel
    int nestAt = -1;   // the entry at which a second job is tried
    int nested = -1;   // that job's answer
    uint32_t nestedError = 0;
    std::string nestedText; // the text that report shows
    int frameEvents = 0;
    bool dynamic = false; // the frame event gives frame 50 two task frames
    std::string note;     // printed as rich text instead of the entries
    int32_t counter = 0;  // the rich text's page counter
    std::string caption;  // the page number it left
    HWND window{};
};
TaskCode *g_code = nullptr;

int32_t CALLBACK CountUnits(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<uint32_t *>(block->lParam);
    *request += static_cast<uint32_t>(g_code->entries.size());
    return PUMP_CONTINUE;
}

// One entry per frame; a full frame asks for the next. Or the note.
int32_t CALLBACK PrintEntries(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto print = reinterpret_cast<PPRINTDEF>(block->lParam);
    if (!g_code->note.empty()) {
        OBJECTDATA field{};
        field.id = 77;
        field.rect = print->rcFrame;
        RECT area = print->rcFrame;
        int32_t ok = QuickPrintRTF(0, g_code->note.c_str(), static_cast<int32_t>(g_code->note.size()), &area, 0, print,
                                   block->hwnd, 0, &g_code->counter, 0, 0, 0, &field);
        g_code->caption = print->szCaption1;
        return ok ? PUMP_CONTINUE : PUMP_FAILED;
    }
    for (size_t i = 0; i < g_code->entries.size(); ++i) {
        if (static_cast<int>(i) == g_code->cancelAt)
            PostMessageA(print->pDispatcher->hwndStatus, WM_COMMAND, IDCANCEL, 0);
        if (static_cast<int>(i) == g_code->nestAt) {
            PRINTINFO info{};
            info.nCopies = 1;
            g_code->nested = RepPrint(block->hwnd, "Address", "Test", &info, nullptr, nullptr, nullptr, 0);
            g_code->nestedError = PlGetPendingError();
            PLERRORRECORD report{};
            PlGetErrorRecord(&report);
            g_code->nestedText = report.message;
            PlClearError();
        }
        RECT r = print->rcFrame;
        PrintDrawText(print->hdcDraw, g_code->entries[i].c_str(), -1, &r, DT_LEFT | DT_TOP, print);
        PumpRaiseObjectEvent(block->hwnd, BE_PRINTTASKDONE, 0, block->lParam, nullptr, nullptr);
        if (i + 1 < g_code->entries.size() &&
            PumpRaiseObjectEvent(block->hwnd, BE_PRINTNEWPAGE, 0, block->lParam, nullptr, nullptr) == PUMP_FAILED)
            return PUMP_FAILED;
    }
    return PUMP_CONTINUE;
}

// Frame 50 gets two task frames, its halves, whenever it is read or a
// page needs them again.
int32_t CALLBACK MakeFrames(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *event = reinterpret_cast<PFRAMEEVENT>(block->lParam);
    if (!g_code->dynamic || event->pFrame->dwFrameId != 50)
        return PUMP_CONTINUE;
    ++g_code->frameEvents;
    PFRAME halves = Print_AllocateFrame(2, 0);
    if (!halves)
        return PUMP_FAILED;
    for (uint16_t i = 0; i < 2; ++i) {
        halves[i].dwFrameId = 51u + i;
        halves[i].dwObjectId = kTask;
        halves[i].wTop = static_cast<uint16_t>(5000 * i);
        halves[i].wWidth = 10000;
        halves[i].wHeight = 5000;
    }
    event->pFrame->pChildren = halves;
    event->pFrame->nChildren = 2;
    return PUMP_CONTINUE;
}

FRAME TaskFrame(uint32_t id, uint32_t object, uint16_t top, uint16_t height) {
    FRAME f{};
    f.dwFrameId = id;
    f.dwObjectId = object;
    f.wTop = top;
    f.wWidth = 10000;
    f.wHeight = height;
    return f;
}

class PrintJob : public printtest::PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("pgriched.so"));
        ASSERT_TRUE(RTF_InstallHandlers(window_));
        folder_ = testkit::TempDir() + "/printed";
        printtest::UseFolderPrinter(folder_);
        SetWindowTextA(window_, "Addresses");
        STATICEVENTDATA none{};
        ASSERT_TRUE(PumpPrepareForStateChange(window_));
        bool ok = PumpAddEventEvent(window_, BE_PRINTREQUEST, PUMP_POS_END, &none, CountUnits, nullptr) &&
                  PumpAddEventEvent(window_, BE_PRINTSTARTTASK, PUMP_POS_END, &none, PrintEntries, nullptr) &&
                  PumpAddEventEvent(window_, BE_PRINTFRAME, PUMP_POS_END, &none, MakeFrames, nullptr);
        PumpFinishedStateChange(window_, ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(PumpEngage(window_));
        code_.window = window_;
        g_code = &code_;
        info_.nCopies = 1;
        info_.bColour = 1;
        info_.bAcrossFirst = 1;
    }
    void TearDown() override {
        g_code = nullptr;
        RTF_UnInstallHandlers(window_);
        PumpDisengage(window_);
        PrintTest::TearDown();
    }
    // The layout "Test" on a paper of columns x 1 cells.
    void Layout(std::vector<uint32_t> tasks, std::vector<FRAME> frames, int32_t columns = 1) {
        REPORT r{};
        r.dwMagic = REPORT_MAGIC;
        r.nChoice = 1;
        r.nTasks = static_cast<uint16_t>(tasks.size());
        r.pdwTaskIds = tasks.data();
        r.nFrames = static_cast<int32_t>(frames.size());
        r.pFrames = frames.data();
        ASSERT_EQ(PlWriteSetting(printtest::kAddressReports, "Test", "TEST.RPT,Cells,0", nullptr, PL_STORE_USER), TRUE);
        ASSERT_EQ(RepSaveReport(window_, &r, "Address", "Test"), 1);
        PAPER paper;
        RepLoadPaperDefaults(&paper);
        paper.nColumns = columns;
        paper.nCellWidth = (paper.nSheetWidth - paper.nSheetLeft - paper.nSheetRight) / columns;
        std::vector<uint8_t> bytes(PAPER_FILE_SIZE);
        EncodePaperFile(paper, bytes.data());
        ASSERT_TRUE(printtest::WriteBytes(Layouts() + "/CELLS.PLT", bytes));
        ASSERT_EQ(PlWriteSetting(printtest::kPaperTypeNames, "Cells", "CELLS.PLT", nullptr, PL_STORE_USER), TRUE);
    }
    int32_t Print() {
        int32_t answer = RepPrint(window_, "Address", "Test", &info_, &printer_, nullptr, nullptr, 0);
        // The print dialog ends the job's registrations.
        PumpRaiseObjectEvent(window_, BE_ENDPRINTDIALOG, 0, 0, nullptr, nullptr);
        return answer;
    }
    // The PDF files printed so far.
    std::vector<std::string> Printed() {
        std::vector<std::string> out;
        for (const auto &e : std::filesystem::directory_iterator(folder_))
            out.push_back(e.path().string());
        return out;
    }
    static int Pages(const std::string &pdf) { return printtest::PdfPages(pdf); }
    static std::string Text(const std::string &pdf, int page) { return printtest::PdfPageText(pdf, page); }
    // Spool files left in the temporary directory.
    static int SpoolFiles() {
        char path[MAX_PATH];
        GetTempPathA(sizeof path, path);
        int n = 0;
        for (const auto &e : std::filesystem::directory_iterator(path))
            n += e.path().filename().string().rfind("SPL", 0) == 0;
        return n;
    }
    // After every job: not busy, the window usable, no status dialog.
    void ExpectCleanEnd() {
        EXPECT_EQ(SpoolFiles(), 0);
        EXPECT_FALSE(P().busy);
        EXPECT_EQ(P().jobs, nullptr);
        EXPECT_TRUE(IsWindowEnabled(window_));
        EXPECT_FALSE(FindWindowA(nullptr, "Printing"));
    }

    std::string folder_;
    TaskCode code_;
    PRINTINFO info_{};
    PRINTERDATA printer_{};
};

TEST_F(PrintJob, EntriesFillPagesThatReachThePdfInOrder) {
    ASSERT_TRUE(testkit::RequireProgram("pdfinfo", "poppler-utils"));
    struct Case {
        int32_t columns;
        size_t entries;
        int pdfPages;
    };
    // Two entries a page: five make three pages, one to a sheet or two.
    for (const Case &c : {Case{1, 5, 3}, Case{2, 5, 2}}) {
        SCOPED_TRACE(c.columns);
        for (const std::string &f : Printed())
            std::filesystem::remove(f);
        code_.entries.clear();
        for (size_t i = 1; i <= c.entries; ++i)
            code_.entries.push_back("Name" + std::to_string(i));
        Layout({kTask}, {TaskFrame(1, kTask, 0, 5000), TaskFrame(2, kTask, 5000, 5000)}, c.columns);
        EXPECT_EQ(Print(), 1);
        EXPECT_EQ(TakeError(), 0u);
        std::vector<std::string> pdfs = Printed();
        ASSERT_EQ(pdfs.size(), 1u);
        EXPECT_EQ(std::filesystem::path(pdfs[0]).filename(), "Addresses.pdf");
        EXPECT_EQ(Pages(pdfs[0]), c.pdfPages);
        std::string first = Text(pdfs[0], 1);
        size_t one = first.find("Name1"), two = first.find("Name2");
        EXPECT_NE(one, std::string::npos);
        EXPECT_NE(two, std::string::npos);
        EXPECT_LT(one, two);
        EXPECT_EQ(first.find("Name5"), std::string::npos);
        ExpectCleanEnd();
    }
}

TEST_F(PrintJob, CancelStopsTheJobAndCountsAsPrinted) {
    code_.entries = {"Alpha", "Beta", "Gamma", "Delta"};
    code_.cancelAt = 1;
    Layout({kTask}, {TaskFrame(1, kTask, 0, 5000)});
    EXPECT_EQ(Print(), 1);
    EXPECT_EQ(TakeError(), 0u);
    // The document is dropped: nothing is printed.
    EXPECT_TRUE(Printed().empty());
    ExpectCleanEnd();
}

TEST_F(PrintJob, AFailedFrameClaimEndsTheJobWithNothingLeft) {
    code_.entries = {"Alpha"};
    // The task's object has no frame in the layout.
    Layout({kTask}, {TaskFrame(1, 30, 0, 5000)});
    // The status dialog shows the failure as it goes.
    std::string shown;
    testkit::Respond("the failure", [&] {
        EnumChildWindows(
            testkit::ActiveDialog(),
            [](HWND child, LPARAM out) {
                char t[128] = "";
                GetWindowTextA(child, t, sizeof t);
                *reinterpret_cast<std::string *>(out) += std::string(t) + "|";
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&shown));
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(Print(), 0);
    EXPECT_NE(shown.find("The operation could not be completed."), std::string::npos);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(Printed().empty());
    ExpectCleanEnd();
}

TEST_F(PrintJob, ASecondJobWhileOneRunsIsRefused) {
    code_.entries = {"Alpha", "Beta"};
    code_.nestAt = 1;
    Layout({kTask}, {TaskFrame(1, kTask, 0, 5000)});
    EXPECT_EQ(Print(), 1);
    EXPECT_EQ(code_.nested, 0);
    EXPECT_EQ(code_.nestedError, 126u);
    EXPECT_EQ(code_.nestedText, "A print job is already running.");
    ASSERT_EQ(Printed().size(), 1u);
    EXPECT_EQ(Pages(Printed()[0]), 2);
    ExpectCleanEnd();
}

TEST_F(PrintJob, ALayoutOfStaticFramesOnlyPrintsOnePage) {
    FRAME black = TaskFrame(1, STATIC_BLACK, 0, 2000);
    black.nStaticKind = 1;
    Layout({}, {black});
    EXPECT_EQ(Print(), 1);
    ASSERT_EQ(Printed().size(), 1u);
    EXPECT_EQ(Pages(Printed()[0]), 1);
    ExpectCleanEnd();
}

TEST_F(PrintJob, DynamicFramesAreMadeAgainForEveryPage) {
    code_.dynamic = true;
    code_.entries = {"A1", "A2", "A3", "A4", "A5", "A6"};
    // Frame 50 belongs to no task; its halves are the task's frames.
    Layout({kTask}, {TaskFrame(50, 99, 0, 10000)});
    EXPECT_EQ(Print(), 1);
    ASSERT_EQ(Printed().size(), 1u);
    EXPECT_EQ(Pages(Printed()[0]), 3);
    // Once when the layout is read, then for pages 2 and 3.
    EXPECT_EQ(code_.frameEvents, 3);
    ExpectCleanEnd();
}

TEST_F(PrintJob, ANoteGoesOnInNewFramesAndCountsThem) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    // Fifteen lines in frames of a tenth of a page: three frames.
    std::string note = "{\\rtf1 {\\b Bold note}";
    for (int i = 2; i <= 15; ++i)
        note += "\\par Line " + std::to_string(i);
    code_.note = note + "}";
    Layout({kTask}, {TaskFrame(1, kTask, 0, 1000)});
    EXPECT_EQ(Print(), 1);
    EXPECT_EQ(TakeError(), 0u);
    ASSERT_EQ(Printed().size(), 1u);
    EXPECT_EQ(Pages(Printed()[0]), 3);
    // Two breaks and the end.
    EXPECT_EQ(code_.counter, 3);
    EXPECT_EQ(code_.caption, "2");
    EXPECT_NE(Text(Printed()[0], 1).find("Bold note"), std::string::npos);
    EXPECT_NE(Text(Printed()[0], 3).find("Line 15"), std::string::npos);
    ExpectCleanEnd();
}

TEST_F(PrintJob, AnEmptyNoteCountsOnceAndATextIsInsetByAPoint) {
    HDC printer = PdfPrinter(testkit::TempDir() + "/note.pdf");
    ASSERT_TRUE(printer);
    printtest::Job job(printer);
    OBJECTDATA field{};
    field.rect = RECT{300, 300, 1500, 900};
    RECT area = field.rect;
    int32_t counter = 0;
    testkit::DcJournal journal;
    EXPECT_EQ(QuickPrintRTF(0, "", 0, &area, 0, &job.print, window_, 0, &counter, 0, 0, 0, &field), 1);
    EXPECT_EQ(counter, 1);
    EXPECT_TRUE(journal.Entries().empty());
    EXPECT_EQ(QuickPrintRTF(0, "Inset", 5, &area, 0, &job.print, window_, 0, &counter, 0, 0, 0, &field), 1);
    EXPECT_EQ(counter, 2);
    std::vector<KstJournalEntry> drawn = journal.Entries();
    auto text = std::find_if(drawn.begin(), drawn.end(), [](const KstJournalEntry &e) { return e.text == "Inset"; });
    ASSERT_NE(text, drawn.end());
    // A point at 300 dots per inch is four dots and a sixth.
    EXPECT_GE(text->points[0].x, 300 + 4);
    EXPECT_LE(text->points[0].x, 300 + 5);
}

// A note whose first line wraps over several frames of two lines, then
// three short lines: printed whole, printed with the first-line-only flag (the
// first line goes on in a new frame, the second never prints) and counted
// (nothing drawn, no new page asked for, the same frames as printing, and
// the caller's area left as the job's frame).
int g_newPages;
int32_t CALLBACK GrantNewPage(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_newPages;
    return PUMP_CONTINUE;
}

TEST_F(PrintJob, TheFirstLineOnlyFlagAndCountingModeFormatTheSameFrames) {
    HDC printer = PdfPrinter(testkit::TempDir() + "/lines.pdf");
    ASSERT_TRUE(printer);
    STATICEVENTDATA none{};
    ASSERT_TRUE(PumpPrepareForStateChange(window_));
    PPUMPHANDLER granted = PumpAddEventEvent(window_, BE_PRINTNEWPAGE, PUMP_POS_END, &none, GrantNewPage, nullptr);
    PumpFinishedStateChange(window_, granted != nullptr);
    ASSERT_TRUE(granted);
    const std::string note = "Alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi "
                             "rho sigma tau upsilon phi chi psi omega\r\nSecond line\r\nThird line\r\nFourth line";
    const RECT start{300, 300, 900, 420}, frame{300, 1000, 900, 1120};
    struct Outcome {
        int32_t answer = 0, counter = 0;
        int newPages = 0;
        RECT area{};
        std::vector<std::string> texts;
    };
    auto run = [&](uint32_t flags, uint32_t firstLineOnly) {
        printtest::Job job(printer);
        job.print.rcFrame = frame;
        job.print.dwLayoutOption8 = firstLineOnly;
        OBJECTDATA field{};
        field.rect = start;
        Outcome o;
        o.area = start;
        g_newPages = 0;
        testkit::DcJournal journal;
        o.answer = QuickPrintRTF(0, note.c_str(), static_cast<int32_t>(note.size()), &o.area, flags, &job.print,
                                 window_, 0, &o.counter, 0, 0, 0, &field);
        o.newPages = g_newPages;
        o.texts = journal.Texts();
        return o;
    };
    auto holds = [](const std::vector<std::string> &texts, const char *word) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string &t) { return t.find(word) != std::string::npos; });
    };
    Outcome whole = run(0, 0), first = run(0, 1), counted = run(0x400, 0), countedFirst = run(0x400, 1);
    PumpRemoveEventEvent(window_, BE_PRINTNEWPAGE, granted);

    EXPECT_EQ(whole.answer, 1);
    EXPECT_TRUE(holds(whole.texts, "Second"));
    EXPECT_GE(whole.newPages, 1);
    EXPECT_EQ(whole.counter, whole.newPages + 1);

    EXPECT_EQ(first.answer, 1);
    EXPECT_TRUE(holds(first.texts, "omega")); // the first line's end, in a later frame
    EXPECT_FALSE(holds(first.texts, "Second"));
    EXPECT_GE(first.newPages, 1);
    EXPECT_LT(first.newPages, whole.newPages); // the lines after the first take frames of their own
    EXPECT_EQ(first.counter, first.newPages + 1);

    for (const Outcome *c : {&counted, &countedFirst}) {
        EXPECT_EQ(c->answer, 1);
        EXPECT_TRUE(c->texts.empty());
        EXPECT_EQ(c->newPages, 0);
        EXPECT_TRUE(EqualRect(&c->area, &frame));
    }
    EXPECT_EQ(counted.counter, whole.counter);
    EXPECT_EQ(countedFirst.counter, first.counter);
}

} // namespace
