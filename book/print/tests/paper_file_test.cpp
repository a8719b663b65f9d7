// Paper types: the two stored forms, the defaults and built-in sizes, the
// name table and its file names, the paper lists, and the printable area
// and scaling factor of a printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/print/print_private.h"
#include "book/print/tests/print_test_util.h"
#include <cstring>

#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"
#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "platform/user/controls/controls.h"
#include "platform/user/window.h"

namespace {

using printtest::DataFile;
using printtest::ReadBytes;

constexpr char kPaperTypes[] = "Software\\Zorva\\Almerind\\97.1\\PaperTypes";

class PaperFile : public printtest::PrintTest {
  protected:
    void TearDown() override {
        SetMeasure(true);
        PrintTest::TearDown();
    }
    // A paper name whose file is the fixture, installed in the layouts folder.
    void Install(const char *name, const std::string &fixture, const std::string &file) {
        ASSERT_TRUE(printtest::WriteBytes(Layouts() + "/" + file, ReadBytes(DataFile(fixture))));
        ASSERT_EQ(PlWriteSetting(kPaperTypes, name, file.c_str(), nullptr, PL_STORE_USER), TRUE);
    }
    static void SetMeasure(bool us) {
        WriteProfileStringA("intl", "iMeasure", us ? "1" : "0");
        PlReloadSettings(0);
    }
    std::string Entry(const char *name) {
        char value[PAPER_PATH_SIZE] = "";
        PlReadSetting(kPaperTypes, name, "", value, sizeof value, nullptr, PL_STORE_USER);
        return value;
    }
    static bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

TEST_F(PaperFile, TheCurrentFormReadsEveryFieldAndWritesLowSixteenBits) {
    Install("Wide", "current.plt", "WIDE.PLT");
    PAPER p{};
    ASSERT_EQ(RepLoadPaper(window_, &p, "Wide"), 1);
    const int32_t expected[] = {2, 3, 127, 130, 140, 150, 11, 12, 13, 14, 2159, 2794, 900, 700, 5, 6, 7, 8, 1, 90};
    const int32_t got[] = {p.nColumns,     p.nRows,         p.nSheetLeft,     p.nSheetTop,   p.nSheetRight,
                           p.nSheetBottom, p.nPageLeft,     p.nPageTop,       p.nPageRight,  p.nPageBottom,
                           p.nSheetWidth,  p.nSheetHeight,  p.nCellWidth,     p.nCellHeight, p.nUnprintLeft,
                           p.nUnprintTop,  p.nUnprintRight, p.nUnprintBottom, p.bMetric,     p.nScale};
    EXPECT_EQ(std::vector<int32_t>(std::begin(got), std::end(got)),
              std::vector<int32_t>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(p.dwMagic, PAPER_MAGIC);
}

TEST_F(PaperFile, NoCellsReadAsOne) {
    Install("Broken", "nocells.plt", "BROKEN.PLT");
    PAPER p{};
    ASSERT_EQ(RepLoadPaper(window_, &p, "Broken"), 1);
    EXPECT_EQ(p.nColumns, 1);
    EXPECT_EQ(p.nRows, 1);
}

TEST_F(PaperFile, TheOlderFormTakesTheUnitsOfTheBuiltInSizeItMatches) {
    Install("Old A4", "oldera4.plt", "OLDA4.PLT");
    Install("Old odd", "olderodd.plt", "OLDODD.PLT");
    PAPER p{};
    // On a U.S. system: A4 to the millimetre is metric; a size no built-in
    // has is not.
    ASSERT_EQ(RepLoadPaper(window_, &p, "Old A4"), 1);
    EXPECT_EQ(p.bMetric, 1);
    EXPECT_EQ(p.nColumns, 2);
    EXPECT_EQ(p.nRows, 3);
    EXPECT_EQ(p.nSheetLeft, 100);
    EXPECT_EQ(p.nPageBottom, 40);
    EXPECT_EQ(p.nSheetWidth, 2104);
    EXPECT_EQ(p.nCellHeight, 880);
    EXPECT_EQ(p.nUnprintBottom, 4);
    EXPECT_EQ(p.nScale, 100);
    EXPECT_EQ(p.dwMagic, PAPER_MAGIC);
    ASSERT_EQ(RepLoadPaper(window_, &p, "Old odd"), 1);
    EXPECT_EQ(p.bMetric, 0);
    SetMeasure(false);
    ASSERT_EQ(RepLoadPaper(window_, &p, "Old odd"), 1);
    EXPECT_EQ(p.bMetric, 1);
    // Walking the built-in sizes to their end leaves no error behind.
    EXPECT_EQ(TakeError(), 0u);
}

TEST_F(PaperFile, ShortFilesFailAndOtherFilesLoadTheDefaults) {
    Install("Short", "short.plt", "SHORT.PLT");
    Install("Other", "other.plt", "OTHER.PLT");
    PAPER p{};
    p.nColumns = 7;
    EXPECT_EQ(RepLoadPaper(window_, &p, "Short"), 0);
    EXPECT_EQ(TakeError(), kErrRead);
    EXPECT_EQ(p.nColumns, 7); // a failed load leaves the record as it was
    ASSERT_EQ(RepLoadPaper(window_, &p, "Other"), 1);
    PAPER defaults;
    RepLoadPaperDefaults(&defaults);
    EXPECT_EQ(std::memcmp(&p, &defaults, sizeof p), 0);
    EXPECT_EQ(RepLoadPaper(window_, &p, nullptr), 0);
    EXPECT_EQ(TakeError(), kErrOpen);
}

TEST_F(PaperFile, TheDefaultsFollowTheMeasurementSystem) {
    struct Case {
        bool us;
        int32_t width, height, metric;
    };
    for (const Case &c : {Case{true, 2159, 2794, 0}, Case{false, 2100, 2970, 1}}) {
        SetMeasure(c.us);
        PAPER p;
        RepLoadPaperDefaults(&p);
        EXPECT_EQ(p.nSheetWidth, c.width);
        EXPECT_EQ(p.nSheetHeight, c.height);
        EXPECT_EQ(p.bMetric, c.metric);
        EXPECT_EQ(p.nCellWidth, c.width - 508);
        EXPECT_EQ(p.nCellHeight, c.height - 508);
        EXPECT_EQ(p.nSheetLeft, 127);
        EXPECT_EQ(p.nColumns, 1);
        EXPECT_EQ(p.nScale, 100);
        EXPECT_EQ(p.nPageLeft, 0);
    }
}

TEST_F(PaperFile, NewNamesGetTheNextFreeFileName) {
    char path[PAPER_PATH_SIZE];
    RepGetPaperFileName(window_, "First", path);
    EXPECT_EQ(std::string(path), Layouts() + "\\ALM1000.PLT");
    // The table entry is written at once, even by a load that then fails.
    EXPECT_EQ(Entry("First"), "ALM1000.PLT");
    // The next name is the first whose file does not exist yet.
    ASSERT_TRUE(printtest::WriteBytes(Layouts() + "/ALM1000.PLT", ReadBytes(DataFile("current.plt"))));
    PAPER p{};
    EXPECT_EQ(RepLoadPaper(window_, &p, "Second"), 0);
    EXPECT_EQ(TakeError(), kErrOpen);
    EXPECT_EQ(Entry("Second"), "ALM1001.PLT");
    // Without a window no entry is made.
    RepGetPaperFileName(HWND(), "Third", path);
    EXPECT_EQ(std::string(path), "");
    EXPECT_EQ(Entry("Third"), "");
}

TEST_F(PaperFile, AnEntryThatLeavesTheLayoutsFolderLoadsTheDefaults) {
    ASSERT_TRUE(printtest::WriteBytes(Layouts() + "/../ELSEWHERE.PLT", ReadBytes(DataFile("current.plt"))));
    for (const char *value : {"..\\ELSEWHERE.PLT", "/etc/hostname", "C:ALM1000.PLT"}) {
        ASSERT_EQ(PlWriteSetting(kPaperTypes, "Escape", value, nullptr, PL_STORE_USER), TRUE);
        PAPER p{};
        ASSERT_EQ(RepLoadPaper(window_, &p, "Escape"), 1) << value;
        EXPECT_EQ(p.nColumns, 1) << value;
        EXPECT_EQ(p.nSheetWidth, 2159) << value;
    }
}

TEST_F(PaperFile, PaperListsHoldTheNamesOfTheTable) {
    for (const char *name : {"Wide", "Compact", "Letter Two"})
        ASSERT_EQ(PlWriteSetting(kPaperTypes, name, "X.PLT", nullptr, PL_STORE_USER), TRUE);
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWN | CBS_SORT, 0, 0, 100, 100, window_,
                                 HMENU(), HINSTANCE(), nullptr);
    ASSERT_EQ(Paper_FillPaperBox(combo, TRUE, "Wide"), 1);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
    char text[PAPER_NAME_SIZE + 1];
    SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Compact");
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    ASSERT_EQ(Paper_FillPaperBox(combo, TRUE, "Missing"), 1);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 0, 100, 100, window_, HMENU(), HINSTANCE(), nullptr);
    ASSERT_EQ(Paper_FillPaperBox(list, FALSE, nullptr), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    DestroyWindow(combo);
    DestroyWindow(list);
}

TEST_F(PaperFile, ThePrintableAreaFollowsTheMarginsAndMirrorsOnBackPages) {
    HDC printer = PdfPrinter(testkit::TempDir() + "/area.pdf");
    ASSERT_TRUE(printer);
    PAPER p;
    RepLoadPaperDefaults(&p); // Letter, 12.7 mm margins
    p.nSheetRight = 254;
    p.nUnprintLeft = 200; // a printer border wider than the left margin
    DISPATCHERINFO d{};
    RepGetDriverPrintingSpace(printer, &p, nullptr, &d);
    EXPECT_EQ(p.nSheetLeft, 200); // raised to the border
    // 300 dots per inch from the printable area's corner.
    EXPECT_NEAR(d.rcPrintable.left, 0, 1);
    EXPECT_NEAR(d.rcPrintable.top, 150, 1);
    EXPECT_NEAR(d.rcPrintable.right, (2159 - 254 - 200) * 300 / 254, 1);
    EXPECT_NEAR(d.rcPrintable.bottom, (2794 - 127) * 300 / 254, 1);
    d.bMirrored = 1;
    RepGetDriverPrintingSpace(printer, &p, nullptr, &d);
    EXPECT_NEAR(d.rcPrintable.left, 254 * 300 / 254, 1);
    EXPECT_NEAR(d.rcPrintable.right, (2159 - 200) * 300 / 254, 1);
    EXPECT_EQ(GetMapMode(printer), MM_TEXT);
    RepGetPrinterScalingFactor(printer, &d);
    EXPECT_EQ(d.nScaleX, 1);
    EXPECT_EQ(d.nScaleY, 1);
}

} // namespace
