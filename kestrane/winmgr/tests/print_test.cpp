// Printing form records to the PDF printer in the running program
// (headless; the test kit answers the print dialog). The pages are counted
// with pdfinfo and read back with pdftotext.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/dialogs/progress.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"

using namespace winmgr_test;
namespace fs = std::filesystem;

namespace {

constexpr int kFirstRecordsShown = 4;

// The NAME of the first records of a dBASE table (header length at 8,
// record length at 10; NAME follows the deletion flag and the 6-character
// CUSTNO).
std::vector<std::string> NamesOf(const std::string &path, int count) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    if (bytes.size() < 12)
        return names;
    const size_t header = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    const size_t length = uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8;
    for (int i = 0; i < count && header + (i + 1) * length <= bytes.size(); ++i) {
        std::string name(&bytes[header + i * length + 7], 28);
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
    }
    return names;
}

std::string Shell(const std::string &command) {
    int status = 0;
    std::string out = testkit::RunCommand(command, &status);
    EXPECT_EQ(status, 0) << command;
    return out;
}

class PrintTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(testkit::RequireProgram("pdfinfo", "poppler-utils"));
        ASSERT_TRUE(testkit::RequireProgram("pdftotext", "poppler-utils"));
        Start({});
        dir_ = testkit::TempDir();
        out_ = dir_ + "/printed";
        fs::create_directories(out_);
        // The PDF printer writes into out_.
        ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out_).c_str()));
        ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out_).c_str()));
        const fs::path samples = fs::path(testkit::BuildBinDir()) / "samples";
        for (const char *f : {"customers.dbf", "customers.dbt"})
            fs::copy_file(samples / f, fs::path(dir_) / f, fs::copy_options::overwrite_existing);
        names_ = NamesOf(dir_ + "/customers.dbf", kFirstRecordsShown);
        ASSERT_EQ(names_.size(), size_t(kFirstRecordsShown));
        frame_ = OpenDocumentFile((dir_ + "/customers.dbf").c_str());
        ASSERT_TRUE(frame_);
        testkit::PumpUntilIdle();
    }
    // File > Print with the answer given to the print dialog; the result.
    int Print(std::function<void()> answer) {
        testkit::Respond("the print dialog", std::move(answer));
        return PrintDocument(frame_, 0, nullptr);
    }
    std::vector<std::string> Printed() {
        std::vector<std::string> files;
        for (const auto &e : fs::directory_iterator(out_))
            files.push_back(e.path().string());
        return files;
    }
    int Pages(const std::string &pdf) {
        const std::string info = Shell("pdfinfo '" + pdf + "'");
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }
    // The text of each page (pdftotext ends every page with a form feed).
    std::vector<std::string> PageTexts(const std::string &pdf) {
        const std::string all = Shell("pdftotext '" + pdf + "' -");
        std::vector<std::string> pages;
        size_t from = 0;
        for (size_t at; (at = all.find('\f', from)) != std::string::npos; from = at + 1)
            pages.push_back(all.substr(from, at - from));
        return pages;
    }
    // The record whose NAME the text holds (its index in names_), -1 none,
    // -2 several.
    int RecordIn(const std::string &text) {
        int found = -1;
        for (size_t i = 0; i < names_.size(); ++i)
            if (text.find(names_[i]) != std::string::npos)
                found = found == -1 ? int(i) : -2;
        return found;
    }

    std::string dir_, out_;
    std::vector<std::string> names_;
    HWND frame_ = HWND();
};

TEST_F(PrintTest, TheCurrentRecordGivesOnePage) {
    std::string caption, rangeText;
    bool pagesBox = true;
    EXPECT_EQ(Print([&] {
                  HWND dialog = testkit::ActiveDialog();
                  char text[64] = {};
                  GetWindowTextA(dialog, text, sizeof text);
                  caption = text;
                  rangeText = testkit::ControlText(kPrintRangeText);
                  pagesBox = GetDlgItem(dialog, kFormPageFirst) != HWND();
                  testkit::PressButton(IDOK); // the current record is chosen
              }),
              1);
    EXPECT_EQ(caption, "Print Form") << "template 32709 of a one-page form";
    EXPECT_EQ(rangeText, "Records");
    EXPECT_FALSE(pagesBox);
    const auto files = Printed();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Pages(files[0]), 1);
    const auto pages = PageTexts(files[0]);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(RecordIn(pages[0]), 0);
    // The record starts inside the page's margins (half an inch, 36 points),
    // not at the paper's corner: the words' boxes as pdftotext places them.
    const std::string boxes = Shell("pdftotext -bbox '" + files[0] + "' -");
    double left = 1e9, top = 1e9;
    int words = 0;
    for (size_t at = 0; (at = boxes.find("<word xMin=\"", at)) != std::string::npos; ++at) {
        double xMin = 0, yMin = 0;
        if (std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\"", &xMin, &yMin) == 2) {
            left = std::min(left, xMin);
            top = std::min(top, yMin);
            ++words;
        }
    }
    ASSERT_GT(words, 5);
    EXPECT_GE(left, 35.0);
    EXPECT_GE(top, 35.0);
    EXPECT_LT(left, 72.0) << "the body stays near the left margin";
}

TEST_F(PrintTest, ARangeOfRecordsAndCopies) {
    struct Case {
        const char *copies;
        bool collate;
        std::vector<int> records; // 0-based, page by page
    } cases[] = {
        {"1", false, {1, 2, 3}},
        {"3", true, {1, 2, 3, 1, 2, 3, 1, 2, 3}},
        {"3", false, {1, 1, 1, 2, 2, 2, 3, 3, 3}},
    };
    for (const Case &c : cases) {
        for (const auto &f : Printed())
            fs::remove(f);
        EXPECT_EQ(Print([&] {
                      testkit::PressButton(0x0422); // the range
                      testkit::TypeInto(0x0480, "2");
                      testkit::TypeInto(0x0481, "4");
                      testkit::TypeInto(0x0482, c.copies);
                      if (c.collate)
                          testkit::PressButton(0x0411);
                      testkit::PressButton(IDOK);
                  }),
                  1);
        const auto files = Printed();
        ASSERT_EQ(files.size(), 1u);
        ASSERT_EQ(Pages(files[0]), int(c.records.size())) << c.copies << (c.collate ? " collated" : "");
        const auto pages = PageTexts(files[0]);
        ASSERT_EQ(pages.size(), c.records.size());
        for (size_t p = 0; p < c.records.size(); ++p)
            EXPECT_EQ(RecordIn(pages[p]), c.records[p]) << "page " << p + 1;
    }
}

TEST_F(PrintTest, CancelInTheProgressWindowLeavesNoFile) {
    PrintServiceHooks &hooks = PrintServices();
    static int (*real)(int32_t, int32_t, uint16_t, uint16_t, int32_t) = nullptr;
    real = hooks.printRecordPages;
    // The user presses Cancel as the first page goes out.
    hooks.printRecordPages = [](int32_t from, int32_t to, uint16_t f1, uint16_t f2, int32_t copies) {
        PostMessageA(ActiveProgressWindow(), WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        return real(from, to, f1, f2, copies);
    };
    const int printed = Print([] {
        testkit::PressButton(0x0420); // all records
        testkit::PressButton(IDOK);
    });
    hooks.printRecordPages = real;
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(Printed().empty());
    EXPECT_FALSE(ActiveProgressWindow());
    EXPECT_TRUE(IsWindowEnabled(AppState().mainFrame));
}

TEST_F(PrintTest, CancelInThePrintDialogAndNoPrinter) {
    EXPECT_EQ(Print([] { testkit::PressButton(IDCANCEL); }), 0);
    EXPECT_TRUE(Printed().empty());
    EXPECT_TRUE(Boxes().empty());
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ""));
    EXPECT_EQ(PrintDocument(frame_, 0, nullptr), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("No default printer"), std::string::npos) << Boxes()[0];
}

// A print that cannot go out says why in words: here the printer's folder
// is gone, so no printout file can be made.
TEST_F(PrintTest, APrintoutThatCannotBeMadeIsToldInWords) {
    const std::string gone = out_ + "/gone/deeper";
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + gone).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + gone).c_str()));
    EXPECT_EQ(Print([] { testkit::PressButton(IDOK); }), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("printout file could not be made"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(Boxes()[0].find("error"), std::string::npos) << Boxes()[0];
    EXPECT_TRUE(Printed().empty());
}

TEST_F(PrintTest, PrintToFileAsksForAPdfName) {
    const std::string named = dir_ + "/chosen";
    EXPECT_EQ(Print([&] {
                  testkit::PressButton(0x0410); // print to file
                  testkit::Respond("the file name", [&] { testkit::ChooseFile(named); });
                  testkit::PressButton(IDOK);
              }),
              1);
    EXPECT_TRUE(Printed().empty());
    EXPECT_TRUE(fs::exists(named + ".pdf"));
    EXPECT_FALSE(fs::exists(dir_ + "/FILE:"));
    EXPECT_EQ(Pages(named + ".pdf"), 1);
}

// A request naming another configured printer (as the print dialog's set-up
// gives it) prints there, and that printer becomes the program's printer.
TEST_F(PrintTest, AnotherPrinterChosenBecomesTheProgramsPrinter) {
    const std::string second = dir_ + "/second";
    fs::create_directories(second);
    ASSERT_TRUE(WriteProfileStringA("devices", "Second PDF", ("KSTPDF," + second).c_str()));
    const std::string texts[3] = {"KSTPDF", "Second PDF", second};
    const size_t size = sizeof(DEVNAMES) + texts[0].size() + texts[1].size() + texts[2].size() + 3;
    HGLOBAL names = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    ASSERT_TRUE(names);
    auto *p = static_cast<char *>(GlobalLock(names));
    WORD at = sizeof(DEVNAMES), offsets[3];
    for (int i = 0; i < 3; ++i) {
        offsets[i] = at;
        std::memcpy(p + at, texts[i].c_str(), texts[i].size());
        at = WORD(at + texts[i].size() + 1);
    }
    const DEVNAMES header{offsets[0], offsets[1], offsets[2], 0};
    std::memcpy(p, &header, sizeof header);
    GlobalUnlock(names);
    PRINTDLGA stored{};
    stored.lStructSize = PRINTDLG_SIZE_32;
    stored.Flags = PD_SELECTION;
    stored.nCopies = 1;
    stored.hDevNames = names;
    EXPECT_EQ(PrintDocument(frame_, 0, &stored), 1);
    GlobalFree(names);
    EXPECT_STREQ(GetPrinterDevice(), "Second PDF");
    EXPECT_STREQ(GetPrinterPort(), second.c_str());
    EXPECT_TRUE(Printed().empty());
    std::vector<std::string> files;
    for (const auto &e : fs::directory_iterator(second))
        files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Pages(files[0]), 1);
    EXPECT_EQ(RecordIn(PageTexts(files[0]).at(0)), 0);
    // The same printer again is no change; names too long for the printer's
    // buffer are refused and leave it as it was.
    EXPECT_EQ(TakeOverPrinterNames("Second PDF", "KSTPDF", second.c_str()), 0);
    EXPECT_EQ(TakeOverPrinterNames(std::string(200, 'x').c_str(), "KSTPDF", "PDF:"), -1);
    EXPECT_STREQ(GetPrinterDevice(), "Second PDF");
    SetUpPrinterDC(1);
    EXPECT_STREQ(GetPrinterDevice(), "PDF Printer");
}

} // namespace
