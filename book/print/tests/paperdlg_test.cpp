// The paper dialog as a modal dialog of its own: adding a paper type under
// a new name, the cell-size rule, removing a paper, its help, and what it
// hands back to its caller.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "book/print/print_private.h"
#include "book/print/tests/print_test_util.h"
#include "platform/kernel/file.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

constexpr char kPaperTypes[] = "Software\\Zorva\\Almerind\\97.1\\PaperTypes";
constexpr int kName = 101, kAdd = 105, kColumns = 134, kCellWidth = 137, kRemove = 160, kSheetWidth = 117;

class PaperDialog : public printtest::PrintTest {
  protected:
    void TearDown() override {
        testkit::ClearResponses();
        PrintTest::TearDown();
    }
    std::string Entry(const char *name) {
        char value[PAPER_PATH_SIZE] = "";
        PlReadSetting(kPaperTypes, name, "", value, sizeof value, nullptr, PL_STORE_USER);
        return value;
    }
    // A paper name whose file is the fixture current.plt.
    void Install(const char *name, const std::string &file) {
        ASSERT_TRUE(
            printtest::WriteBytes(Layouts() + "/" + file, printtest::ReadBytes(printtest::DataFile("current.plt"))));
        ASSERT_EQ(PlWriteSetting(kPaperTypes, name, file.c_str(), nullptr, PL_STORE_USER), TRUE);
    }
    bool Exists(const std::string &file) {
        return GetFileAttributesA((Layouts() + "/" + file).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
};

TEST_F(PaperDialog, AddSavesTheNewPaperAndCancelBecomesClose) {
    char name[PAPER_NAME_SIZE + 1] = "";
    std::string cancelText;
    bool addEnabled = false, removeEnabled = true;
    testkit::Respond("name a paper, add it, close", [&] {
        testkit::TypeInto(kName, "Travel");
        testkit::PumpUntilIdle();
        HWND dialog = testkit::ActiveDialog();
        addEnabled = IsWindowEnabled(GetDlgItem(dialog, kAdd));
        testkit::PressButton(kAdd);
        testkit::PumpUntilIdle();
        removeEnabled = IsWindowEnabled(GetDlgItem(dialog, kRemove));
        cancelText = testkit::ControlText(IDCANCEL);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(ShowPaperDialogBox(window_, name), 2);
    EXPECT_TRUE(addEnabled);
    EXPECT_TRUE(removeEnabled);
    EXPECT_EQ(cancelText, "Close");
    EXPECT_STREQ(name, "Travel");
    EXPECT_EQ(Entry("Travel"), "ALM1000.PLT");
    EXPECT_TRUE(Exists("ALM1000.PLT"));
    PAPER p{};
    ASSERT_EQ(RepLoadPaper(window_, &p, "Travel"), 1);
    EXPECT_EQ(p.nSheetWidth, 2159); // the defaults as the dialog showed them
    EXPECT_EQ(p.nScale, 100);
}

TEST_F(PaperDialog, OneColumnMakesTheCellAsWideAsTheSheetInsideItsMargins) {
    char name[PAPER_NAME_SIZE + 1] = "";
    std::string columns, cellWidth;
    bool cellEnabled = true;
    testkit::Respond("type 0 columns and a wider sheet", [&] {
        testkit::TypeInto(kColumns, "0");
        testkit::TypeInto(kSheetWidth, "30"); // centimetres on a metric dialog, inches else: a number
        testkit::TypeInto(kName, "Wide");
        testkit::PumpUntilIdle();
        HWND dialog = testkit::ActiveDialog();
        columns = testkit::ControlText(kColumns);
        cellEnabled = IsWindowEnabled(GetDlgItem(dialog, kCellWidth));
        cellWidth = testkit::ControlText(kCellWidth);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(ShowPaperDialogBox(window_, name), 1);
    EXPECT_EQ(columns, "1");
    EXPECT_FALSE(cellEnabled);
    PAPER p{};
    ASSERT_EQ(RepLoadPaper(window_, &p, "Wide"), 1);
    EXPECT_EQ(p.nColumns, 1);
    EXPECT_EQ(p.nSheetWidth, 7620); // 30 inches
    EXPECT_EQ(p.nCellWidth, 7620 - 127 - 127);
}

TEST_F(PaperDialog, RemovingTheOnlyPaperLoadsTheDefaults) {
    char name[PAPER_NAME_SIZE + 1] = "Travel";
    Install("Travel", "ALM1000.PLT");
    std::string columnsBefore, columnsAfter;
    bool addEnabled = true, removeEnabled = true;
    testkit::Respond("remove the paper", [&] {
        HWND dialog = testkit::ActiveDialog();
        columnsBefore = testkit::ControlText(kColumns);
        testkit::PressButton(kRemove);
        testkit::PumpUntilIdle();
        columnsAfter = testkit::ControlText(kColumns);
        addEnabled = IsWindowEnabled(GetDlgItem(dialog, kAdd));
        removeEnabled = IsWindowEnabled(GetDlgItem(dialog, kRemove));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(ShowPaperDialogBox(window_, name), 2);
    EXPECT_EQ(columnsBefore, "2");
    EXPECT_EQ(columnsAfter, "1");
    EXPECT_FALSE(addEnabled);
    EXPECT_FALSE(removeEnabled);
    EXPECT_EQ(Entry("Travel"), "");
    EXPECT_FALSE(Exists("ALM1000.PLT"));
}

TEST_F(PaperDialog, TheHelpQueryNamesThePaperDialogsTopic) {
    char name[PAPER_NAME_SIZE + 1] = "";
    LRESULT topic = 0;
    BookHelpRequest request{HINSTANCE(), 0, 7};
    testkit::Respond("ask for help", [&] {
        topic = SendMessageA(testkit::ActiveDialog(), g.helpMessage, 0, reinterpret_cast<LPARAM>(&request));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(ShowPaperDialogBox(window_, name), 2);
    EXPECT_EQ(topic, static_cast<LRESULT>(kHelpPaperDialog));
    EXPECT_EQ(request.number, kHelpFileString);
    EXPECT_EQ(request.module, g.hResources);
    EXPECT_EQ(request.flag, 0u);
}

TEST_F(PaperDialog, APaperThatCannotBeLoadedRunsNoDialog) {
    char name[PAPER_NAME_SIZE + 1] = "Missing";
    EXPECT_EQ(ShowPaperDialogBox(window_, name), 0);
    EXPECT_EQ(TakeError(), kErrOpen);
}

// The paper page of the tabbed print set-up: made for the print page's
// paper, and handing back the name it shows; a paper that cannot be loaded
// makes no page.
TEST_F(PaperDialog, ThePageOfTheTabbedSetUpStartsFromThePrintPagesPaper) {
    Install("Travel", "ALM1000.PLT");
    char name[PAPER_NAME_SIZE + 1] = "Travel";
    PAPERPAGE page{nullptr, window_, nullptr, name};
    ASSERT_EQ(ShowPaperDialogBoxInit(&page), 1);
    ASSERT_NE(page.pInstance, nullptr);
    std::strcpy(name, "changed by the caller");
    EXPECT_EQ(ShowPaperDialogBoxTerm(&page), 1); // no OK or Cancel yet
    EXPECT_STREQ(name, "Travel");
    EXPECT_EQ(page.pInstance, nullptr);

    char missing[PAPER_NAME_SIZE + 1] = "Missing";
    PAPERPAGE none{nullptr, window_, nullptr, missing};
    EXPECT_EQ(ShowPaperDialogBoxInit(&none), 0);
    EXPECT_EQ(none.pInstance, nullptr);
    EXPECT_EQ(TakeError(), kErrOpen);
}

TEST_F(PaperDialog, APaperIsWrittenBackAsItWasReadAndKeepsLowSixteenBits) {
    Install("Wide", "WIDE.PLT");
    char name[PAPER_NAME_SIZE + 1] = "Wide";
    testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
    EXPECT_EQ(ShowPaperDialogBox(window_, name), 1);
    EXPECT_EQ(printtest::ReadBytes(Layouts() + "/WIDE.PLT"), printtest::ReadBytes(printtest::DataFile("current.plt")));
    // The paper is metric: 701 cm is 70100 tenths of a millimetre.
    testkit::Respond("a wide cell", [] {
        testkit::TypeInto(kCellWidth, "701");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(ShowPaperDialogBox(window_, name), 1);
    std::vector<uint8_t> bytes = printtest::ReadBytes(Layouts() + "/WIDE.PLT");
    ASSERT_EQ(bytes.size(), PAPER_FILE_SIZE);
    EXPECT_EQ(bytes[28] | bytes[29] << 8, 70100 & 0xFFFF);
}

TEST_F(PaperDialog, RemovingAnEntryThatLeavesTheLayoutsFolderDeletesNoFile) {
    std::string elsewhere = Layouts() + "/../ELSEWHERE.PLT";
    ASSERT_TRUE(printtest::WriteBytes(elsewhere, printtest::ReadBytes(printtest::DataFile("current.plt"))));
    ASSERT_EQ(PlWriteSetting(kPaperTypes, "Escape", "..\\ELSEWHERE.PLT", nullptr, PL_STORE_USER), TRUE);
    char name[PAPER_NAME_SIZE + 1] = "Escape";
    testkit::Respond("remove it", [] {
        testkit::PressButton(kRemove);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(ShowPaperDialogBox(window_, name), 2);
    EXPECT_EQ(Entry("Escape"), "");
    EXPECT_NE(GetFileAttributesA(elsewhere.c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
