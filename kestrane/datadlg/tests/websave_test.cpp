// The web save dialog and its options, answered through the responder
// queue: the type list by the view's kind, Help and F1 asking the main
// window for the same help, the options following the chosen type, and
// the options dialog's OK, Cancel and Save as Default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/datadlg/websave.h"
#include "kestrane/formview/html_writer.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

// What the main window was posted: message 1058's words.
std::vector<WPARAM> &HelpRequests() {
    static std::vector<WPARAM> requests;
    return requests;
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMainHelpMessage)
        HelpRequests().push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// The descriptions of a type list.
std::vector<std::string> Descriptions(const std::string &filter) {
    std::vector<std::string> parts, out;
    size_t at = 0;
    while (at < filter.size()) {
        const size_t end = filter.find('\0', at);
        parts.push_back(filter.substr(at, end - at));
        at = end + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].empty())
            out.push_back(parts[i]);
    return out;
}

class WebSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        WNDCLASSA wc{};
        wc.lpfnWndProc = MainProc;
        wc.lpszClassName = "WebSaveTestMain";
        RegisterClassA(&wc);
        main_ = CreateWindowExA(0, "WebSaveTestMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
        ASSERT_TRUE(main_);
        AppState().mainFrame = main_;
        view_ = ViewData{};
        view_.viewFlags = kViewKindForm;
        AppState().currentViewData = &view_;
        HelpRequests().clear();
        ResetWebPublishingOptions();
    }
    void TearDown() override {
        AppState().currentViewData = nullptr;
        AppState().mainFrame = HWND();
        DestroyWindow(main_);
        ResetWebPublishingOptions();
        datadlg_test::StopDialogShell();
    }
    HWND main_;
    ViewData view_{};
};

TEST_F(WebSaveTest, TheTypeListFollowsTheViewKind) {
    int32_t count = 7;
    EXPECT_EQ(Descriptions(BuildWebFilter(nullptr, &count)), std::vector<std::string>{"Web Pages (*.htm)"});
    EXPECT_EQ(count, 0);
    for (const uint16_t flags : {uint16_t(kViewKindReport), uint16_t(kViewKindWorksheet | kViewKindForm)}) {
        view_.viewFlags = flags;
        EXPECT_EQ(Descriptions(BuildWebFilter(nullptr, &count)).size(), 3u) << flags;
    }
}

TEST_F(WebSaveTest, HelpAndF1AskTheSameHelp) {
    bool optionsEnabled = false, networkEnabled = true;
    testkit::Respond("web save: help, F1, cancel", [&] {
        HWND dialog = testkit::ActiveDialog();
        optionsEnabled = IsWindowEnabled(GetDlgItem(dialog, kWebOptionsButton));
        networkEnabled = IsWindowEnabled(GetDlgItem(dialog, kWebNetworkButton));
        testkit::PressButton(kWebHelpButton);
        testkit::PumpUntilIdle();
        SetFocus(GetDlgItem(dialog, kWebFileName));
        testkit::KeyPress(VK_F1);
        testkit::PumpUntilIdle();
        testkit::PressButton(IDCANCEL);
    });
    char file[MAX_PATH] = "cust.htm";
    EXPECT_EQ(RunWebSaveDialog(main_, file, sizeof file), 0);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(optionsEnabled);
    EXPECT_FALSE(networkEnabled);
    const WPARAM help = MAKEWPARAM(kHelpCommand, kWebSaveHelpContext);
    EXPECT_EQ(HelpRequests(), (std::vector<WPARAM>{help, help}));
}

TEST_F(WebSaveTest, OnlyTheFirstTypeHasOptions) {
    view_.viewFlags = kViewKindReport;
    std::vector<bool> enabled;
    testkit::Respond("web save: types", [&] {
        HWND dialog = testkit::ActiveDialog();
        testkit::ChooseItem(kWebTypeList, "All Files (*.*)");
        testkit::PumpUntilIdle();
        enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, kWebOptionsButton)));
        testkit::ChooseItem(kWebTypeList, "Web Pages (*.html)");
        testkit::PumpUntilIdle();
        enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, kWebOptionsButton)));
        testkit::ChooseItem(kWebTypeList, "Web Pages (*.htm)");
        testkit::PumpUntilIdle();
        enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, kWebOptionsButton)));
        testkit::PressButton(IDCANCEL);
    });
    char file[MAX_PATH] = "";
    RunWebSaveDialog(main_, file, sizeof file);
    // Lines 0 and 1 of the list both count as the first type.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, true}));
}

TEST_F(WebSaveTest, SaveAsDefaultWritesTheSettingsAndStaysOpen) {
    WebOptions options;
    bool stillOpen = false;
    testkit::Respond("web options: save as default", [&] {
        HWND dialog = testkit::ActiveDialog();
        CheckDlgButton(dialog, kWebIndexLinkBox, BST_CHECKED);
        CheckDlgButton(dialog, kWebBorderBox, BST_CHECKED);
        CheckDlgButton(dialog, kWebNavigationBottomBox, BST_UNCHECKED);
        testkit::TypeInto(kWebNoteEdit, "  made here  ");
        testkit::PressButton(kWebSaveDefaultButton);
        testkit::PumpUntilIdle();
        stillOpen = testkit::ActiveDialog() == dialog && IsWindow(dialog);
        testkit::PressButton(IDCANCEL);
    });
    AWebOptionsDialog dialog(&options, main_);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ReadSettingInt(38371, -1), 1);
    EXPECT_EQ(ReadSettingInt(38372, -1), 1);
    EXPECT_EQ(ReadSettingInt(38373, -1), 0);
    EXPECT_EQ(ReadSettingInt(38374, -1), 0);
    char note[64] = {};
    ReadIniString(38375, "?", note, sizeof note);
    EXPECT_STREQ(note, "made here");
    // A new record reads them back.
    ResetWebPublishingOptions();
    EXPECT_EQ(WebPublishingOptions().linkIndex, 1);
    EXPECT_EQ(WebPublishingOptions().navigationBottom, 0);
    EXPECT_EQ(WebPublishingOptions().note, "made here");
}

TEST_F(WebSaveTest, OkTakesTheChoicesCancelLeavesTheRecord) {
    WebOptions options;
    options.note = "kept";
    testkit::Respond("web options: cancel", [&] {
        CheckDlgButton(testkit::ActiveDialog(), kWebBorderBox, BST_CHECKED);
        testkit::PressButton(IDCANCEL);
    });
    {
        AWebOptionsDialog dialog(&options, main_);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(options.border, 0);
    std::string shownNote;
    testkit::Respond("web options: ok", [&] {
        shownNote = testkit::ControlText(kWebNoteEdit);
        CheckDlgButton(testkit::ActiveDialog(), kWebNavigationTopBox, BST_CHECKED);
        testkit::PressButton(IDOK);
    });
    AWebOptionsDialog dialog(&options, main_);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownNote, "kept");
    EXPECT_EQ(options.navigationTop, 1);
    EXPECT_EQ(options.navigationBottom, 1);
}

// The save dialog's Options button edits the record the publishing
// command provides as app-state word 256: the record publishing uses.
TEST_F(WebSaveTest, TheOptionsButtonEditsTheRecordOfWord256) {
    testkit::Respond("web save: options", [] { testkit::PressButton(kWebOptionsButton); });
    testkit::Respond("web options: border", [] {
        CheckDlgButton(testkit::ActiveDialog(), kWebBorderBox, BST_CHECKED);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("web save: cancel", [] { testkit::PressButton(IDCANCEL); });
    char file[MAX_PATH] = "";
    EXPECT_EQ(RunWebSaveDialog(main_, file, sizeof file), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    auto *record = static_cast<WebOptions *>(AppState().webOptions);
    ASSERT_EQ(record, &WebPublishingOptions());
    EXPECT_EQ(AppStateWord(256), reinterpret_cast<uintptr_t>(record));
    EXPECT_EQ(record->border, 1);
    ResetWebPublishingOptions();
    EXPECT_EQ(AppState().webOptions, nullptr);
}

} // namespace
