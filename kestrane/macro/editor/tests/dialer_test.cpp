// The phone dialer through the dialer stand-in module: the Dial command
// with a typed number, a Dial step run by the real runner, the journal the
// module writes, and a module that is not there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kestrane/macro/editor/recorder.h"
#include "kestrane/macro/editor/tests/editor_fixture.h"
#include "kestrane/macro/model/dialer.h"
#include "kestrane/macro/model/macro_runner.h"
#include "kestrane/res/kestrane_commands.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/testkit.h"

namespace {

class Dialer : public MacroEditor {
  public:
    void SetUp() override {
        MacroEditor::SetUp();
        if (HasFatalFailure())
            return;
        SetMacroRunner(nullptr);
        InstallMacroRunner();
        InstallMacroRecorder();
        journal_ = testkit::TempDir() + "/dialled.txt";
        WritePrivateProfileStringA("Dialer", "Journal", journal_.c_str(), "DIALER.INI");
    }
    void TearDown() override {
        UnloadDialer();
        MacroEditor::TearDown();
    }
    std::string Journal() const {
        std::ifstream in(journal_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The dialing dialog is answered by hanging up.
    static void HangUp() {
        testkit::Respond("the dialing dialog", [] {
            EXPECT_FALSE(testkit::ControlText(kDialingNumberControl).empty());
            testkit::PressButton(IDOK);
        });
    }
    std::string journal_;
};

TEST_F(Dialer, ATypedNumberIsCutTo79CharactersAndOnlyAFieldsNumberIsRecorded) {
    ASSERT_TRUE(testkit::CopyFromBuild("dialer.so"));
    AMacroRecorder *recorder = ApplicationRecorder();
    recorder->state = 1;
    recorder->join = join_;
    recorder->macro = std::make_unique<Macro30>();
    recorder->macro->steps.clear();
    ASSERT_TRUE(IsMacroRecording());
    Doc()->focusFieldId = 0;
    testkit::Respond("the number dialog", [] {
        testkit::TypeInto(kDialNumberEdit, std::string(100, '5'));
        testkit::PressButton(IDOK);
    });
    HangUp();
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_DIAL, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Journal(), std::string(79, '5') + "\n");
    EXPECT_TRUE(recorder->macro->steps.empty()) << "a typed number is no Dial step";
    // The focus field's number is dialled without asking, and recorded.
    Doc()->focusFieldId = Field("Name");
    HangUp();
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_DIAL, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Journal(), std::string(79, '5') + "\n" + Shown() + "\n");
    ASSERT_EQ(recorder->macro->steps.size(), 1u);
    EXPECT_EQ(recorder->macro->steps[0].kind, kStepDial);
    EXPECT_EQ(recorder->macro->steps[0].word[0], Field("Name"));
    recorder->Reset();
    recorder->state = 0;
}

TEST_F(Dialer, ADialStepDialsTheFieldOfTheCurrentRecord) {
    ASSERT_TRUE(testkit::CopyFromBuild("dialer.so"));
    Add("Call", {Step(kStepDial, Field("Name"))});
    HangUp();
    RunMacroByIndex(join_, 0, nullptr);
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Journal(), Shown() + "\n");
    EXPECT_FALSE(Shown().empty());
}

TEST_F(Dialer, AModuleThatIsMissingIsReportedOnceAndNeverTriedAgain) {
    g_boxes.clear();
    EXPECT_EQ(DialNumber(AppState().mainFrame, DialRequest{"123"}), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], 33357);
    ASSERT_TRUE(testkit::CopyFromBuild("dialer.so"));
    EXPECT_EQ(DialNumber(AppState().mainFrame, DialRequest{"123"}), 0) << "not tried again";
    EXPECT_EQ(g_boxes.size(), 1u) << "and nothing shown";
    EXPECT_EQ(Journal(), "");
}

TEST_F(Dialer, TheDialerPageKeepsItsSettingsInTheProgramsSettings) {
    ASSERT_TRUE(testkit::CopyFromBuild("dialer.so"));
    // A page of the three controls the module fills and reads.
    HWND page =
        CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, AppState().mainFrame, HMENU(), HINSTANCE(), nullptr);
    HWND port = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 10, 60, page,
                                HMENU::FromValue(400), HINSTANCE(), nullptr);
    HWND speed = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 10, 60, page,
                                 HMENU::FromValue(401), HINSTANCE(), nullptr);
    CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 10, 10, page, HMENU::FromValue(402), HINSTANCE(), nullptr);
    for (const char *p : {"COM1", "COM2"})
        SendMessageA(port, CB_ADDSTRING, 0, LPARAM(p));
    for (int s : {1200, 9600}) {
        const LRESULT at = SendMessageA(speed, CB_ADDSTRING, 0, LPARAM(std::to_string(s).c_str()));
        SendMessageA(speed, CB_SETITEMDATA, WPARAM(at), s);
    }
    SendMessageA(port, CB_SETCURSEL, 1, 0);
    SendMessageA(speed, CB_SETCURSEL, 1, 0);
    SetDlgItemTextA(page, 402, "ATDT9,");
    EXPECT_EQ(DialerPageSettings(0, page), 1);
    SendMessageA(port, CB_SETCURSEL, 0, 0);
    SendMessageA(speed, CB_SETCURSEL, 0, 0);
    SetDlgItemTextA(page, 402, "");
    EXPECT_EQ(DialerPageSettings(1, page), 1);
    EXPECT_EQ(SendMessageA(port, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(speed, CB_GETCURSEL, 0, 0), 1);
    char text[32] = "";
    GetDlgItemTextA(page, 402, text, sizeof text);
    EXPECT_STREQ(text, "ATDT9,");
    DestroyWindow(page);
}

} // namespace
