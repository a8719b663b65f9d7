// The job's printer and its status: recorded pages played onto the printer
// (text records drawn there, other comments skipped), the progress in the
// status dialog, Cancel and the list of running jobs, the continuation mark,
// frame arrays, and the printer's names and device mode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "book/print/print_private.h"
#include "book/print/tests/pdf_util.h"
#include "book/print/tests/print_test_util.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/file.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

using printtest::Job;

class Spool : public printtest::PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        printer_ = PdfPrinter(testkit::TempDir() + "/spool.pdf");
        ASSERT_TRUE(printer_);
        job_ = std::make_unique<Job>(printer_);
    }
    void TearDown() override {
        if (status_)
            DestroyWindow(status_);
        PrintFree(job_->dispatcher.pDevMode);
        job_.reset();
        P().jobs = nullptr;
        for (const std::string &f : files_)
            DeleteFileA(f.c_str());
        PrintTest::TearDown();
    }
    // A page file recorded by the text tool and with comments of our own.
    std::string Record(const std::vector<std::string> &comments) {
        std::string name = testkit::TempDir() + "/page" + std::to_string(files_.size()) + ".wmf";
        files_.push_back(name);
        HDC mf = CreateMetaFileA(name.c_str());
        EXPECT_TRUE(mf);
        PPRINTDEF print = &job_->print;
        RECT r{100, 100, 1200, 600};
        EXPECT_EQ(PrintDrawText(mf, "North\r\nSouth", -1, &r, DT_LEFT | DT_WORDBREAK, print), 1);
        for (const std::string &c : comments)
            EXPECT_GT(Escape(mf, MFCOMMENT, static_cast<INT>(c.size()), c.data(), nullptr), 0);
        Rectangle(mf, 10, 10, 50, 50);
        DeleteMetaFile(CloseMetaFile(mf));
        return name;
    }
    static std::string Strings(std::initializer_list<const char *> parts) {
        std::string s;
        for (const char *p : parts) {
            s += p;
            s.push_back(0);
        }
        return s;
    }
    HWND Status() {
        status_ = CreateDialogParamA(resources_, "PSTATUS", window_, RepAbortDlgProc,
                                     reinterpret_cast<LPARAM>(&job_->dispatcher));
        job_->dispatcher.hwndStatus = status_;
        return status_;
    }
    LONG Progress() { return GetWindowLongA(GetDlgItem(status_, kProgressControl), 0); }

    HDC printer_{};
    HWND status_{};
    std::unique_ptr<Job> job_;
    std::vector<std::string> files_;
};

TEST_F(Spool, APagePlaysItsTextRecordsOnThePrinterAndSkipsOtherComments) {
    std::string page = Record({
        Strings({"1584", "5", "Other", "0", "0", "500", "500", "0"}),  // not a text record
        Strings({"1583", "99", "Short", "0", "0", "500", "500", "0"}), // a count past its data
        Strings({"1583", "4"}),                                        // cut short
    });
    testkit::DcJournal journal;
    EXPECT_EQ(RepSpoolPage(&job_->dispatcher, page.c_str(), 0, TRUE), 1);
    // The two lines are one DrawText call on the printer, laid out there.
    EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"North", "South"}));
    EXPECT_EQ(journal.Count(KstJournalKind::Rectangle), 1u);
    EXPECT_EQ(TakeError(), 0u);
    // A file that is not there.
    EXPECT_EQ(RepSpoolPage(&job_->dispatcher, (testkit::TempDir() + "/none.wmf").c_str(), 0, TRUE), 0);
    EXPECT_EQ(TakeError(), 6u);
    // Cancelled: nothing is played, and that is no failure.
    journal.Clear();
    job_->print.bAbort = 1;
    EXPECT_EQ(RepSpoolPage(&job_->dispatcher, page.c_str(), 0, TRUE), 1);
    EXPECT_TRUE(journal.Entries().empty());
}

TEST_F(Spool, TheStatusDialogNamesTheJobAndShowsTheProgress) {
    DISPATCHERINFO &d = job_->dispatcher;
    char layout[] = "Weekly", paper[] = "Letter";
    d.pszReportName = layout;
    d.pszPaperName = paper;
    std::strcpy(d.szDevice, "Test PDF");
    ASSERT_TRUE(RegisterProgressBar());
    ASSERT_TRUE(Status());
    auto text = [&](int id) {
        char buffer[256] = "";
        GetDlgItemTextA(status_, id, buffer, sizeof buffer);
        return std::string(buffer);
    };
    EXPECT_EQ(text(101), "Layout: Weekly");
    EXPECT_EQ(text(103), "Paper: Letter");
    EXPECT_EQ(text(104), "Printer: Test PDF");
    EXPECT_EQ(text(105), "Port: (no port)");
    // Four one-sided pages of one copy.
    std::string page = Record({});
    d.nPageSerial = 4;
    std::vector<LONG> sent;
    for (int32_t k = 0; k < 4; ++k) {
        ASSERT_EQ(RepSpoolPage(&d, page.c_str(), k, TRUE), 1);
        sent.push_back(Progress());
    }
    EXPECT_EQ(sent, (std::vector<LONG>{35, 55, 75, 95}));
    EXPECT_EQ(d.nProgressPercent, 95);
}

TEST_F(Spool, CancelOrClosingTheStatusDialogStopsItsJob) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed" : "cancelled");
        job_->print.bAbort = 0;
        ASSERT_TRUE(Status());
        ShowWindow(status_, SW_SHOW);
        EnableWindow(window_, FALSE);
        ABORTNODE node{};
        node.pDispatcher = &job_->dispatcher;
        ASSERT_EQ(RepAppendJobNode(&P().jobs, nullptr, &node), 1);
        EXPECT_TRUE(RepAbortProc(printer_, 0));
        if (close)
            SendMessageA(status_, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            SendMessageA(status_, WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(job_->print.bAbort, 1u);
        EXPECT_TRUE(IsWindow(status_));
        EXPECT_FALSE(IsWindowVisible(status_));
        EXPECT_TRUE(IsWindowEnabled(window_));
        EXPECT_FALSE(RepAbortProc(printer_, 0));
        ASSERT_EQ(RepUnlinkJobNode(&P().jobs, &node), 1);
        DestroyWindow(status_);
        status_ = HWND();
    }
}

TEST_F(Spool, TheJobListRefusesNodesInTheWrongState) {
    ABORTNODE a{}, b{}, c{};
    PABORTNODE head = nullptr;
    ASSERT_EQ(RepAppendJobNode(&head, nullptr, &a), 1);
    ASSERT_EQ(RepAppendJobNode(&head, nullptr, &b), 1);
    EXPECT_EQ(head, &a);
    EXPECT_EQ(a.pNext, &b);
    EXPECT_EQ(b.pPrev, &a);
    EXPECT_EQ(RepAppendJobNode(&head, &a, &a), 0);
    EXPECT_EQ(TakeError(), 69u);
    EXPECT_EQ(RepUnlinkJobNode(&head, &c), 0);
    EXPECT_EQ(TakeError(), 69u);
    EXPECT_EQ(a.pNext, &b);
    ASSERT_EQ(RepUnlinkJobNode(&head, &a), 1);
    EXPECT_EQ(head, &b);
    EXPECT_EQ(b.pPrev, nullptr);
    EXPECT_EQ(a.pNext, nullptr);
    ASSERT_EQ(RepUnlinkJobNode(&head, &b), 1);
    EXPECT_EQ(head, nullptr);
    // The abort procedure of no job lets the waiting messages through.
    ASSERT_TRUE(PostMessageA(window_, WM_USER + 7, 0, 0));
    EXPECT_TRUE(RepAbortProc(printer_, 0));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, window_, WM_USER + 7, WM_USER + 7, PM_NOREMOVE));
}

TEST_F(Spool, TheContinuationMarkIsTwelveLinesWideAndSevenHigh) {
    PPRINTDEF print = &job_->print;
    testkit::DcJournal journal;
    // Lines of 3 dots: 36 by 21.
    EXPECT_EQ(Print_DrawContinuationMark(printer_, print, 100, 200, TRUE), MAKELONG(36, 21));
    EXPECT_TRUE(journal.Entries().empty());
    EXPECT_EQ(Print_DrawContinuationMark(printer_, print, 100, 200, FALSE), MAKELONG(36, 21));
    std::vector<KstJournalEntry> drawn = journal.Entries();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, KstJournalKind::Polygon);
    std::vector<std::pair<LONG, LONG>> corners;
    for (const POINT &p : drawn[0].points)
        corners.emplace_back(p.x, p.y);
    EXPECT_EQ(corners, (std::vector<std::pair<LONG, LONG>>{{103, 203}, {133, 203}, {118, 218}}));
    print->bAbort = 1;
    EXPECT_EQ(Print_DrawContinuationMark(printer_, print, 100, 200, TRUE), 1);
}

TEST_F(Spool, FrameArraysAreDynamicWithZeroFilledTexts) {
    PFRAME frames = Print_AllocateFrame(3, 16);
    ASSERT_TRUE(frames);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i].dwFlags, FRAME_DYNAMIC);
        EXPECT_EQ(frames[i].cbText, 16);
        ASSERT_TRUE(frames[i].pText);
        EXPECT_EQ(std::string(frames[i].pText, 16), std::string(16, '\0'));
    }
    PrintFreeFrames(frames, 3);
    frames = Print_AllocateFrame(2, 0);
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames[1].pText, nullptr);
    PrintFreeFrames(frames, 2);
}

TEST_F(Spool, LandscapeTurnsThePaperRecord) {
    PAPER p{};
    p.nColumns = 2;
    p.nRows = 3;
    p.nSheetLeft = 1, p.nSheetTop = 2, p.nSheetRight = 3, p.nSheetBottom = 4;
    p.nPageLeft = 5, p.nPageTop = 6, p.nPageRight = 7, p.nPageBottom = 8;
    p.nSheetWidth = 2100, p.nSheetHeight = 2970, p.nCellWidth = 900, p.nCellHeight = 1000;
    EXPECT_EQ(RepSwapOrientVars(&p), 0);
    const int32_t got[] = {p.nColumns,     p.nRows,        p.nSheetLeft, p.nSheetTop,  p.nSheetRight,
                           p.nSheetBottom, p.nPageLeft,    p.nPageTop,   p.nPageRight, p.nPageBottom,
                           p.nSheetWidth,  p.nSheetHeight, p.nCellWidth, p.nCellHeight};
    const int32_t want[] = {3, 2, 4, 1, 2, 3, 8, 5, 6, 7, 2970, 2100, 1000, 900};
    EXPECT_EQ(std::vector<int32_t>(std::begin(got), std::end(got)),
              std::vector<int32_t>(std::begin(want), std::end(want)));
}

TEST_F(Spool, TheDefaultPrinterGetsADeviceModeForTheJob) {
    DISPATCHERINFO &d = job_->dispatcher;
    PRINTERDATA none{};
    d.pPrinterData = &none;
    ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
    // A landscape A4 layout printed two-sided in three copies, in grey.
    job_->report.bLandscape = 1;
    job_->paper.nSheetWidth = 2970;
    job_->paper.nSheetHeight = 2100;
    job_->info.bTwoSided = 1;
    job_->info.bColour = 0;
    job_->info.nCopies = 3;
    WriteProfileStringA("windows", "device", "Test PDF,KSTPDF,spool.pdf");
    HDC dc = RepCreatePrinterDC(window_, &d);
    ASSERT_TRUE(dc);
    printers_.push_back(dc);
    EXPECT_STREQ(d.szDevice, "Test PDF");
    EXPECT_STREQ(d.szDriver, "KSTPDF");
    EXPECT_STREQ(d.szPort, "spool.pdf");
    ASSERT_TRUE(d.pDevMode);
    const auto *mode = static_cast<const DEVMODEA *>(d.pDevMode);
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(mode->dmColor, DMCOLOR_MONOCHROME);
    EXPECT_EQ(mode->dmDuplex, DMDUP_HORIZONTAL);
    EXPECT_EQ(d.bDriverDuplex, 1u);
    // The printer makes one copy at a time: the job makes the three.
    EXPECT_EQ(job_->info.nCopies, 3);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
    // No default printer at all.
    WriteProfileStringA("windows", "device", "");
    EXPECT_EQ(RepGetDefaultPrinterSpec(&d), 0);
    EXPECT_EQ(TakeError(), 78u);
}

// The platform's PDF printer makes one copy at a time (DC_COPIES answers
// 1), so the rule is driven with the answers other printers give: copies
// fewer than the printer's most go to its device mode and the job prints
// one.
TEST(PrinterCopies, CopiesFewerThanThePrintersMostGoToTheDeviceMode) {
    const struct {
        int32_t copies;
        int most;
        bool given;
        int32_t jobCopies;
        SHORT modeCopies;
    } cases[] = {
        {3, 99, true, 1, 3},  {98, 99, true, 1, 98}, {99, 99, false, 99, 1}, {3, 1, false, 3, 1},
        {3, -1, false, 3, 1}, {0, 99, false, 0, 1},  {1, 99, true, 1, 1},
    };
    for (const auto &c : cases) {
        PRINTINFO info{};
        info.nCopies = c.copies;
        DEVMODEA mode{};
        mode.dmCopies = 1;
        EXPECT_EQ(GiveCopiesToPrinter(&info, &mode, c.most), c.given) << c.copies << " of " << c.most;
        EXPECT_EQ(info.nCopies, c.jobCopies) << c.copies << " of " << c.most;
        EXPECT_EQ(mode.dmCopies, c.modeCopies) << c.copies << " of " << c.most;
        EXPECT_EQ((mode.dmFields & DM_COPIES) != 0, c.given) << c.copies << " of " << c.most;
    }
}

TEST_F(Spool, AChosenPrinterGivesItsNamesOnlyFromInsideItsBlock) {
    auto names = [](WORD device, const char *text, size_t size) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        auto *bytes = static_cast<char *>(GlobalLock(block));
        auto *dn = reinterpret_cast<DEVNAMES *>(bytes);
        dn->wDriverOffset = 8;
        dn->wDeviceOffset = device;
        dn->wOutputOffset = 8;
        std::memcpy(bytes + 8, text, std::strlen(text) + 1);
        GlobalUnlock(block);
        return block;
    };
    DISPATCHERINFO &d = job_->dispatcher;
    PRINTERDATA chosen{};
    d.pPrinterData = &chosen;
    chosen.hDevNames = names(8, "KSTPDF", 16);
    RepGetDefaultPrinterStrings(&d);
    EXPECT_STREQ(d.szDevice, "KSTPDF");
    GlobalFree(chosen.hDevNames);
    // The device offset points past the block.
    chosen.hDevNames = names(400, "KSTPDF", 16);
    EXPECT_EQ(RepGetDefaultPrinterStrings(&d), 1);
    EXPECT_STREQ(d.szDevice, "");
    EXPECT_EQ(RepGetDefaultPrinterSpec(&d), 0);
    EXPECT_EQ(TakeError(), 1u);
    GlobalFree(chosen.hDevNames);
}

// Two-sided printing by hand, by sheet sides: seven pages on sheets of 2 x 2
// cells put pages 1-4 on the front, ask the user to turn one sheet, and put
// pages 5-7 on the back, each side a document of its own here.
HDC g_handPrinter;

bool RestartAfterTurning(PDISPATCHERINFO d) {
    EndDoc(g_handPrinter);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "Back";
    return JobAskToTurnSheets(d) && StartDocA(g_handPrinter, &doc) > 0;
}

TEST_F(Spool, ByHandTheBackSidesFollowTheTurnOfTheSheets) {
    ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
    std::string folder = testkit::TempDir() + "/hand";
    printtest::UseFolderPrinter(folder);
    HDC printer = CreateDCA(nullptr, "Test PDF", nullptr, nullptr);
    ASSERT_TRUE(printer);
    printers_.push_back(printer);
    g_handPrinter = printer;
    Job job(printer);
    DISPATCHERINFO &d = job.dispatcher;
    job.paper.nColumns = job.paper.nRows = 2;
    job.info.bTwoSided = 1;
    d.nCopies = 1;
    d.rcPage = RECT{100, 100, 1100, 600};
    // Seven recorded pages, each naming itself.
    for (int page = 1; page <= 7; ++page) {
        d.nPages = d.nPageSerial = page;
        d.nSheets = (page + 3) / 4;
        ASSERT_TRUE(BeginPageMetafile(&d));
        RECT r{100, 100 + 100 * ((page - 1) % 4), 1100, 200 + 100 * ((page - 1) % 4)};
        std::string name = "Page" + std::to_string(page);
        ASSERT_EQ(PrintDrawText(job.print.hdcDraw, name.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE, &job.print), 1);
        JobClosePage(&d);
    }
    job.print.hdcDraw = printer;
    std::string asked;
    testkit::Respond("turn the sheets", [&] {
        asked = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "Front";
    ASSERT_GT(StartDocA(printer, &doc), 0);
    EXPECT_TRUE(JobOutput(&d, RestartAfterTurning));
    EndDoc(printer);
    DeleteSpoolFiles(&d);
    PrintFree(d.pSpoolNumbers);
    d.pSpoolNumbers = nullptr;
    EXPECT_NE(asked.find("Turn the 1 printed sheets"), std::string::npos) << asked;
    auto text = [&](const char *name) {
        int status = 0;
        return testkit::RunCommand("pdftotext '" + folder + "/" + name + ".pdf' -", &status);
    };
    std::string front = text("Front"), back = text("Back");
    for (int page = 1; page <= 7; ++page) {
        std::string name = "Page" + std::to_string(page);
        EXPECT_EQ(front.find(name) != std::string::npos, page <= 4) << name;
        EXPECT_EQ(back.find(name) != std::string::npos, page > 4) << name;
    }
}

} // namespace
