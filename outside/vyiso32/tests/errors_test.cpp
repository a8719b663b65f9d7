// Pending errors: the record, report modes, showing and the callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/error.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

HWND gSeenWindow;
PLERRORRECORD gSeen;
int gCalls;

int32_t CALLBACK Catch(HWND window, PLERRORRECORD *record) {
    gSeenWindow = window;
    gSeen = *record;
    ++gCalls;
    return 1;
}

class PendingError : public ::testing::Test {
  protected:
    void SetUp() override {
        PlClearError();
        gCalls = 0;
    }
    void TearDown() override {
        PlSetFatalErrorCallback(nullptr);
        PlClearError();
    }
};

} // namespace

TEST_F(PendingError, AReportFormatsItsArgumentsIntoTheRecord) {
    SetLastError(8);
    EXPECT_EQ(PlReportError(PL_ERROR_NO_MEMORY, 512u), 0);
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_NO_MEMORY);
    EXPECT_TRUE(PlIsErrorPending());
    PLERRORRECORD r;
    ASSERT_TRUE(PlGetErrorRecord(&r));
    EXPECT_EQ(r.code, PL_ERROR_NO_MEMORY);
    EXPECT_EQ(r.native, 8); // the platform's error at the time of the report
    EXPECT_NE(std::string(r.message).find("512"), std::string::npos) << r.message;

    // The code is the low byte; a text argument goes where its code says.
    PlReportError(0x100 | PL_ERROR_NO_ENTRY, "Tunes");
    EXPECT_EQ(PlGetPendingError(), PL_ERROR_NO_ENTRY);
    char detail[64];
    ASSERT_GT(PlGetErrorDetail(detail, sizeof detail), 0);
    EXPECT_NE(std::string(detail).find("Tunes"), std::string::npos);
    char tiny[4];
    EXPECT_EQ(PlGetErrorDetail(tiny, sizeof tiny), -1);

    // A code that takes no argument reads none, and a code without a text
    // still reports.
    PlReportError(200);
    EXPECT_EQ(PlGetPendingError(), 200u);
    PlClearError();
    EXPECT_FALSE(PlIsErrorPending());
    EXPECT_EQ(PlGetPendingError(), 0u);
}

TEST_F(PendingError, FileAndDialogReportsCarryTheirArguments) {
    const struct {
        uint32_t code;
        const char *message;
    } cases[] = {
        {21, "The temporary file /tmp/RTF1.tmp could not be read."},
        {22, "The temporary file could not be made (error 5, /tmp/RTF1.tmp)."},
        {53, "The dialog ChooseFont failed (error ffff)."},
        {71, "The OLE container could not be set up: format (80004005)."},
    };
    PlReportError(21, "/tmp/RTF1.tmp");
    PLERRORRECORD r;
    for (const auto &c : cases) {
        if (c.code == 22)
            PlReportError(22, 5u, "/tmp/RTF1.tmp");
        else if (c.code == 53)
            PlReportError(53, "ChooseFont", 0xFFFFu);
        else if (c.code == 71)
            PlReportError(71, "format", 0x80004005u);
        ASSERT_TRUE(PlGetErrorRecord(&r)) << c.code;
        EXPECT_EQ(r.code, c.code);
        EXPECT_STREQ(r.message, c.message);
    }
}

// The layer's buffer code and the book's busy print job share no number, so
// each report shows its own text.
TEST_F(PendingError, TheBufferCodeAndTheBusyPrintJobHaveTheirOwnTexts) {
    EXPECT_NE(PL_ERROR_TOO_LONG, 126);
    PLERRORRECORD r;
    PlReportError(PL_ERROR_TOO_LONG, 64u);
    ASSERT_TRUE(PlGetErrorRecord(&r));
    EXPECT_STREQ(r.message, "The text does not fit its buffer of 64 characters.");
    PlReportError(126);
    ASSERT_TRUE(PlGetErrorRecord(&r));
    EXPECT_STREQ(r.message, "A print job is already running.");
}

TEST_F(PendingError, TheRecordCarriesTheFileAndTheContext) {
    int virtualFile = 0;
    PLERRORCONTEXT context{0, 2, "Calendar"};
    PlSetErrorContext(&context);
    PlReportFileError(18, "C:\\BOOKS\\HOME.AL4", &virtualFile);
    PLERRORRECORD r;
    ASSERT_TRUE(PlGetErrorRecord(&r));
    EXPECT_EQ(r.code, 18);
    EXPECT_STREQ(r.file, "C:\\BOOKS\\HOME.AL4");
    EXPECT_EQ(r.virtualFile, &virtualFile);
    EXPECT_STREQ(r.context, "Calendar");
    PlSetErrorContext(nullptr);
}

TEST_F(PendingError, AQuietCodeIsKeptButNotShownAndTheModeGoesBack) {
    PlSetFatalErrorCallback(Catch);
    int32_t old = PlSetReportMode(45, PL_REPORT_QUIET);
    EXPECT_EQ(old, PL_REPORT_SHOW);
    PlReportError(45, 0x66099640u);
    EXPECT_EQ(PlGetPendingError(), 45u); // the caller can still act on it
    EXPECT_TRUE(PlShowPendingError(HWND{}));
    EXPECT_EQ(gCalls, 0);
    EXPECT_FALSE(PlIsErrorPending());
    EXPECT_EQ(PlSetReportMode(45, old), PL_REPORT_QUIET);

    PlReportError(45, 7u);
    EXPECT_TRUE(PlShowPendingError(HWND{}));
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gSeen.code, 45);
    EXPECT_FALSE(PlShowPendingError(HWND{})); // nothing pending now
}

TEST_F(PendingError, ShownInAMessageBoxOwnedByTheDialogOrItsParent) {
    HWND parent = CreateWindowExA(0, "Static", "book", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND{}, HMENU{},
                                  HINSTANCE{}, nullptr);
    HWND child = CreateWindowExA(0, "Static", "dialog", WS_POPUP, 0, 0, 100, 50, parent, HMENU{}, HINSTANCE{}, nullptr);
    PlSetWindowErrorCallback(parent, Catch);
    PlReportError(PL_ERROR_PLATFORM);
    EXPECT_TRUE(PlShowDialogError(child, FALSE)); // owned by the parent: its callback takes it
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gSeenWindow, parent);
    PlSetWindowErrorCallback(parent, nullptr);

    std::string shown;
    testkit::Respond("read and close the box", [&] {
        shown = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDOK);
    });
    PlReportError(PL_ERROR_NO_STRING, 4711u);
    EXPECT_TRUE(PlShowDialogError(child, TRUE));
    EXPECT_NE(shown.find("4711"), std::string::npos) << shown;
    DestroyWindow(parent);
}

TEST_F(PendingError, AContextFramesThePendingText) {
    ASSERT_TRUE(testkit::CopyFromBuild("vytesten.res"));
    HMODULE lang = LoadLibraryA("VYTESTEN.DLL");
    ASSERT_TRUE(lang);
    PlReportError(86, "disk full");
    PlReportErrorWithContext(lang, 102);
    char detail[128];
    ASSERT_GT(PlGetErrorDetail(detail, sizeof detail), 0);
    EXPECT_STREQ(detail, "While saving: disk full");
    FreeLibrary(lang);
}
