// The dialog framework headless: the program's message box, help, the
// modal state, the runners, the number entry dialog and keyboard
// navigation across nested pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/dialogs_private.h"
#include "kestrane/dialogs/help.h"
#include "kestrane/dialogs/message_box.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/picture_commands.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/dialogs/tests/dialog_template.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/program/program.h"
#include "kestrane/winmgr/startup.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

using dialogs_test::DialogTemplateBytes;

typedef uint32_t (*HelpQuery)();

class DialogsTest : public winmgr_test::RunningProgramTest {
  protected:
    // The help module's record of the last topic.
    static uint32_t LastHelpTopic() {
        HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
        auto query = reinterpret_cast<HelpQuery>(GetProcAddress(help, "HelpLastData"));
        uint32_t topic = query ? query() : 0;
        FreeLibrary(help);
        return topic;
    }
};

// What a box showed, read while it is up.
struct Shown {
    bool help = false;
    std::vector<int> buttons;
    int defaultId = 0;
    std::string text;
    uint32_t helpAnswer = 0;
    int width = 0;
};

Shown Inspect() {
    Shown s;
    HWND box = testkit::ActiveDialog();
    for (int id = IDOK; id <= IDNO; ++id)
        if (GetDlgItem(box, id))
            s.buttons.push_back(id);
    s.help = GetDlgItem(box, kHelpButtonId) != nullptr;
    s.defaultId = LOWORD(SendMessageA(box, DM_GETDEFID, 0, 0));
    char text[512] = {};
    GetDlgItemTextA(box, IDC_BOX_TEXT, text, sizeof text);
    s.text = text;
    s.helpAnswer = uint32_t(SendMessageA(box, kMsgHelpContextQuery, 0, 0));
    RECT r{};
    GetWindowRect(box, &r);
    s.width = r.right - r.left;
    return s;
}

TEST_F(DialogsTest, MessageBoxTemplateDefaultButtonAndEscapeByStyle) {
    struct Case {
        UINT style;
        uint32_t helpId;
        std::vector<int> buttons;
        bool help;
        int defaultId;
        int escape;
        uint32_t helpAnswer;
    } cases[] = {
        {MB_OK, kNoHelpId, {IDOK}, false, IDOK, IDOK, kGeneralHelpTopic},
        {MB_OK, 33357, {IDOK}, true, IDOK, IDOK, 33357},
        {MB_OKCANCEL, 4711, {IDOK, IDCANCEL}, true, IDOK, IDCANCEL, kGeneralHelpTopic},
        {MB_ABORTRETRYIGNORE, 0, {IDABORT, IDRETRY, IDIGNORE}, true, IDABORT, IDABORT, kGeneralHelpTopic},
        {MB_YESNO, 0, {IDYES, IDNO}, true, IDYES, IDNO, kGeneralHelpTopic},
        {MB_YESNO | MB_DEFBUTTON2, 0, {IDYES, IDNO}, true, IDNO, IDNO, kGeneralHelpTopic},
        {MB_YESNO | MB_DEFBUTTON3, 0, {IDYES, IDNO}, true, IDYES, IDNO, kGeneralHelpTopic}, // never Help
        {MB_YESNOCANCEL | MB_DEFBUTTON3, 0, {IDCANCEL, IDYES, IDNO}, true, IDCANCEL, IDCANCEL, kGeneralHelpTopic},
        {MB_RETRYCANCEL, 0, {IDCANCEL, IDRETRY}, true, IDRETRY, IDCANCEL, kGeneralHelpTopic},
    };
    for (const Case &c : cases) {
        Shown shown;
        testkit::Respond("inspect and escape", [&] {
            shown = Inspect();
            testkit::KeyPress(VK_ESCAPE);
        });
        int answer = ShowAppMessageBox(frame_, "Text", "Caption", c.style, c.helpId);
        SCOPED_TRACE(c.style);
        std::vector<int> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown.buttons, expected);
        EXPECT_EQ(shown.help, c.help);
        EXPECT_EQ(shown.defaultId, c.defaultId);
        EXPECT_EQ(shown.helpAnswer, c.helpAnswer);
        EXPECT_EQ(answer, c.escape);
        EXPECT_TRUE(IsWindowEnabled(frame_)); // the modal state is put back
    }
}

TEST_F(DialogsTest, MessageBoxShowsAmpersandsAndWidensForLongText) {
    Shown shortBox, longBox;
    testkit::Respond("short", [&] {
        shortBox = Inspect();
        testkit::KeyPress(VK_RETURN);
    });
    EXPECT_EQ(ShowAppMessageBox(frame_, "Salt & Pepper", "Kestrane", MB_OK, 0), IDOK);
    EXPECT_EQ(shortBox.text, "Salt && Pepper"); // shown as one "&", no mnemonic
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "a long message ";
    testkit::Respond("long", [&] {
        longBox = Inspect();
        testkit::KeyPress(VK_RETURN);
    });
    EXPECT_EQ(ShowAppMessageBox(frame_, words.c_str(), "Kestrane", MB_OK, 0), IDOK);
    EXPECT_GT(longBox.width, shortBox.width);
    EXPECT_LE(longBox.width, GetSystemMetrics(SM_CXSCREEN) / 2 + 64);
    EXPECT_EQ(DoubleAmpersands("a&&b&"), "a&&&&b&&");
}

TEST_F(DialogsTest, HelpButtonAndF1RunTheFrameHelpCommandWithTheBoxTopic) {
    ASSERT_TRUE(testkit::WriteFile(testkit::ProgramDir() + "/" + kHelpFileName, ""));
    testkit::Respond("help button", [] {
        testkit::PressButton(kHelpButtonId);
        testkit::PumpUntilIdle();
        testkit::PressButton(IDOK);
    });
    ShowAppMessageBox(frame_, "Text", "Kestrane", MB_OK, 33357);
    EXPECT_EQ(LastHelpTopic(), 33357u);

    testkit::Respond("F1", [] {
        testkit::KeyPress(VK_F1);
        testkit::PumpUntilIdle();
        testkit::KeyPress(VK_ESCAPE);
    });
    ShowAppMessageBox(frame_, "Text", "Kestrane", MB_YESNO, 32790);
    EXPECT_EQ(LastHelpTopic(), 32790u);

    // A box without a topic of its own asks for the general one.
    testkit::Respond("help without topic", [] {
        testkit::PressButton(kHelpButtonId);
        testkit::PumpUntilIdle();
        testkit::KeyPress(VK_ESCAPE);
    });
    ShowAppMessageBox(frame_, "Text", "Kestrane", MB_OKCANCEL, 4711);
    EXPECT_EQ(LastHelpTopic(), kGeneralHelpTopic);
}

// Without the help file beside the program the Help button of a question
// (Delete Record's) is grey: a click on it asks the help module for nothing
// and the question stays until answered.
TEST_F(DialogsTest, WithoutTheHelpFileTheHelpButtonIsGrey) {
    std::remove((testkit::ProgramDir() + "/" + kHelpFileName).c_str());
    ASSERT_FALSE(HelpFileInstalled());
    const uint32_t before = LastHelpTopic();
    bool enabled = true, stayed = false;
    testkit::Respond("grey help", [&] {
        HWND box = testkit::ActiveDialog();
        enabled = IsWindowEnabled(GetDlgItem(box, kHelpButtonId)) != FALSE;
        testkit::PressButton(kHelpButtonId);
        testkit::PumpUntilIdle();
        stayed = testkit::ActiveDialog() == box;
        testkit::PressButton(IDNO);
    });
    EXPECT_EQ(ShowAppMessageBox(frame_, "Delete the selected records?", "Kestrane",
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 32913),
              IDNO);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(LastHelpTopic(), before);
}

TEST_F(DialogsTest, ModalStateDisablesTheFrameAndNestsTheHelpContext) {
    ASSERT_TRUE(IsWindowEnabled(frame_));
    AModalState outer, inner;
    AModalState::BeginModal(&outer, 32605, HWND());
    EXPECT_FALSE(IsWindowEnabled(frame_));
    EXPECT_EQ(MainFrameHelpContext(), 32605u);
    EXPECT_EQ(OleModalDepth(), 1);
    EXPECT_EQ(outer.fieldList, ModalFieldList::kMixed); // no document open
    AModalState::BeginModal(&inner, 0, HWND());
    EXPECT_EQ(MainFrameHelpContext(), 32605u);
    AModalState::End(&inner);
    EXPECT_EQ(MainFrameHelpContext(), 32605u);
    EXPECT_FALSE(IsWindowEnabled(frame_));
    AModalState::End(&outer);
    EXPECT_TRUE(IsWindowEnabled(frame_));
    EXPECT_EQ(MainFrameHelpContext(), 0u);
    EXPECT_EQ(OleModalDepth(), 0);

    // A runner: disabled and named while the box is up, restored after,
    // and the focus back where it was.
    SetFocus(AppState().mdiClient);
    HWND focus = GetFocus();
    bool disabled = false;
    uint32_t context = 0;
    testkit::Respond("look", [&] {
        disabled = !IsWindowEnabled(frame_);
        context = MainFrameHelpContext();
        testkit::KeyPress(VK_RETURN);
    });
    ShowAppMessageBox(frame_, "Text", "Kestrane", MB_OK, kNoHelpId);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(context, uint32_t(IDD_BOX_OK));
    EXPECT_TRUE(IsWindowEnabled(frame_));
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), focus);
    EXPECT_EQ(MainFrameHelpContext(), 0u);
    // A failed template still restores everything.
    EXPECT_EQ(RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(4711), frame_, DefaultDialogProc, 0),
              -1);
    EXPECT_TRUE(IsWindowEnabled(frame_));
    EXPECT_EQ(MainFrameHelpContext(), 0u);
}

TEST_F(DialogsTest, CancelledOpenDialogPutsTheDirectoryBack) {
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    std::string other = testkit::TempDir();
    OPENFILENAMEA record{};
    char name[MAX_PATH] = {};
    record.lStructSize = sizeof record;
    record.hwndOwner = frame_;
    record.lpstrFile = name;
    record.nMaxFile = MAX_PATH;
    testkit::Respond("move away, cancel", [&] {
        SetCurrentDirectoryA(other.c_str());
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_FALSE(RunOpenFileNameDialog(&record));
    char after[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_STREQ(after, before);
    EXPECT_TRUE(IsWindowEnabled(frame_));

    AFileDialog cancelled(true, "ksr", nullptr, 0, "Documents|*.ksr|", HWND());
    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    std::string longName(300, 'x');
    AFileDialog cut(false, nullptr, longName.c_str(), 0, nullptr, HWND());
    EXPECT_EQ(std::string(cut.fileName).size(), 259u);
    EXPECT_EQ(cut.helpId, AFileDialog::kSaveHelpId);
}

// The picture file chooser runs like every other system dialog: the frame
// disabled and OLE told while it is up, and a cancel puts the directory back.
TEST_F(DialogsTest, ThePictureChooserRunsAsAModalDialog) {
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    const std::string other = testkit::TempDir();
    bool disabled = false;
    int depth = 0;
    testkit::Respond("look, move away, cancel", [&] {
        disabled = !IsWindowEnabled(frame_);
        depth = OleModalDepth();
        SetCurrentDirectoryA(other.c_str());
        testkit::PressButton(IDCANCEL);
    });
    char path[MAX_PATH] = "unchanged";
    EXPECT_FALSE(ChoosePictureToOpen(path, sizeof path));
    EXPECT_TRUE(disabled);
    EXPECT_EQ(depth, 1);
    char after[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_STREQ(after, before);
    EXPECT_TRUE(IsWindowEnabled(frame_));
    EXPECT_EQ(OleModalDepth(), 0);
}

std::vector<uint32_t> g_refusals;
int CountRefusal(HWND, const char *, const char *, UINT, uint32_t helpId) {
    g_refusals.push_back(helpId);
    return IDOK;
}

TEST_F(DialogsTest, NumberDialogTakesOnlyNumbersInRange) {
    EXPECT_EQ(RunFieldChoiceDialog(0, IDD_NUMBER_WITH_MAXIMUM), 0u); // no dialog at all
    MessageHooks().messageBoxWithHelp = CountRefusal;
    struct Case {
        uint32_t maximum;
        uint16_t templateId;
        std::vector<std::string> refused;
        std::string accepted;
        uint32_t result;
        uint32_t refusalId;
    } cases[] = {
        {10, IDD_NUMBER_WITH_MAXIMUM, {"0", "abc", "11", " ", "4294967296"}, " 7 ", 7, IDS_NUMBER_ABOVE_MAXIMUM},
        {0xFFFFFFFFu,
         IDD_NUMBER_WITHOUT_MAXIMUM,
         {"0", "-3", "99999999999", "12a"},
         "4294967295",
         4294967295u,
         IDS_NUMBER_NO_MAXIMUM},
    };
    for (const Case &c : cases) {
        g_refusals.clear();
        for (const std::string &text : c.refused)
            testkit::Respond("refused " + text, [text] {
                testkit::TypeInto(IDC_NUMBER_EDIT, text);
                testkit::PressButton(IDOK);
            });
        testkit::Respond("accepted", [&] {
            testkit::TypeInto(IDC_NUMBER_EDIT, c.accepted);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(RunFieldChoiceDialog(c.maximum, c.templateId), c.result);
        EXPECT_EQ(g_refusals, std::vector<uint32_t>(c.refused.size(), c.refusalId));
    }
    testkit::Respond("cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(RunFieldChoiceDialog(5, IDD_NUMBER_WITH_MAXIMUM), 0u);
}

INT_PTR CALLBACK BindingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultDialogProc(window, message, wParam, lParam);
}

// A host dialog with an entry field, a nested page (two entry fields) and a
// button and a label, bound to their objects by the dialog procedures.
class NavigationTest : public DialogsTest {
  protected:
    void SetUp() override {
        DialogsTest::SetUp();
        constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82;
        constexpr dialogs_test::TemplateLayout kFromTheTop{.top = 0};
        hostTemplate_ = DialogTemplateBytes(WS_POPUP | WS_VISIBLE,
                                            {{kEdit, "", 10, WS_TABSTOP},
                                             {kEdit, "", 40, WS_TABSTOP},
                                             {kButton, "&Salt && Pepper", 30, WS_TABSTOP},
                                             {kStatic, "&&Not a key", 31, 0}},
                                            kFromTheTop);
        pageTemplate_ = DialogTemplateBytes(WS_CHILD | WS_VISIBLE | DS_CONTROL,
                                            {{kEdit, "", 21, WS_TABSTOP}, {kEdit, "", 22, WS_TABSTOP}}, kFromTheTop);
        host_ = CreateDialogIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(hostTemplate_.data()), frame_,
                                           BindingProc, LPARAM(&super_));
        ASSERT_TRUE(host_);
        page_ = CreateDialogIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(pageTemplate_.data()), host_,
                                           BindingProc, LPARAM(&page));
        ASSERT_TRUE(page_);
        a_ = GetDlgItem(host_, 10);
        d_ = GetDlgItem(host_, 30);
        f_ = GetDlgItem(host_, 40);
        b_ = GetDlgItem(page_, 21);
        c_ = GetDlgItem(page_, 22);
        // The page stands between the entry field and the button.
        SetWindowPos(page_, a_, 0, 60, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        SetActiveWindow(host_);
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        DestroyWindow(host_);
        DialogsTest::TearDown();
    }
    std::vector<uint8_t> hostTemplate_, pageTemplate_;
    bool Key(UINT vk, UINT message = WM_KEYDOWN) {
        MSG m{};
        m.hwnd = GetFocus();
        m.message = message;
        m.wParam = vk;
        return super_.PreTranslateMessage(&m);
    }
    ASuperDialog super_{0, nullptr, HWND()};
    ASubDialog page{0, nullptr, HWND()};
    HWND host_, page_, a_, b_, c_, d_, f_;
};

TEST_F(NavigationTest, TabWalksIntoAndOutOfNestedPagesAndWraps) {
    SetFocus(a_);
    ASSERT_TRUE(Key(VK_TAB));
    EXPECT_EQ(GetFocus(), b_); // into the page
    SetFocus(c_);
    // The page's last tab stop: the walk leaves the page to the host's button.
    ASSERT_TRUE(page.PreTranslateMessage([&] {
        static MSG m{};
        m = MSG{};
        m.hwnd = c_;
        m.message = WM_KEYDOWN;
        m.wParam = VK_TAB;
        return &m;
    }()));
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), f_);

    // Shift+Tab into the page lands on its last tab stop.
    SetFocus(f_);
    testkit::KeyDown(VK_SHIFT);
    testkit::PumpUntilIdle();
    Key(VK_TAB);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), c_);

    // Shift+Tab from the host's first entry field wraps to the end.
    SetFocus(a_);
    testkit::KeyDown(VK_SHIFT);
    testkit::PumpUntilIdle();
    Key(VK_TAB);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), d_);
}

TEST_F(NavigationTest, EnterClicksTheFocusedButtonAndMnemonicsSkipDoubledAmpersands) {
    static std::vector<UINT> commands;
    static WNDPROC previous = nullptr;
    commands.clear();
    previous = WNDPROC(SetWindowLongPtrA(host_, GWLP_WNDPROC,
                                         LONG_PTR(+[](HWND w, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                                             if (message == WM_COMMAND)
                                                 commands.push_back(LOWORD(wParam));
                                             return CallWindowProcA(previous, w, message, wParam, lParam);
                                         })));
    SetFocus(d_);
    EXPECT_TRUE(Key(VK_RETURN));
    testkit::PumpUntilIdle();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), 30u);

    // "&Salt && Pepper": S is the key; "&&Not a key" has none. An entry
    // field takes plain letters as text, so the key comes with Alt.
    SetFocus(a_);
    commands.clear();
    EXPECT_FALSE(Key('S') && GetFocus() == d_);
    EXPECT_TRUE(Key('S', WM_SYSKEYDOWN));
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), d_);
    EXPECT_FALSE(commands.empty()); // the button was clicked
    SetFocus(d_);
    EXPECT_FALSE(page.PreTranslateMessage([&] {
        static MSG m{};
        m = MSG{};
        m.hwnd = b_;
        m.message = WM_KEYDOWN;
        m.wParam = 'N';
        return &m;
    }()));
    // Escape in a page is the host's.
    EXPECT_FALSE(page.PreTranslateMessage([&] {
        static MSG m{};
        m = MSG{};
        m.hwnd = b_;
        m.message = WM_KEYDOWN;
        m.wParam = VK_ESCAPE;
        return &m;
    }()));
}

TEST_F(NavigationTest, BaseLayerTakesOnlyPlainOkAndCancelAndPostsTheDropDownNotice) {
    RegisterForeignComboClass();
    HWND foreign = CreateWindowExA(0, kForeignComboClass, "", WS_CHILD | CBS_DROPDOWN, 0, 0, 50, 80, host_, HMENU(50),
                                   HINSTANCE(), nullptr);
    HWND plain = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 50, 80, host_, HMENU(51),
                                 HINSTANCE(), nullptr);
    ASSERT_TRUE(foreign);
    MSG msg;
    while (PeekMessageA(&msg, HWND(), kMsgComboDropped, kMsgComboDropped, PM_REMOVE)) {
    }
    constexpr WORD kDropDown = 7;
    BaseDialogProc(host_, WM_COMMAND, MAKEWPARAM(50, kDropDown), LPARAM(foreign.Value()));
    BaseDialogProc(host_, WM_COMMAND, MAKEWPARAM(51, kDropDown), LPARAM(plain.Value()));
    std::vector<HWND> noticed;
    while (PeekMessageA(&msg, HWND(), kMsgComboDropped, kMsgComboDropped, PM_REMOVE))
        noticed.push_back(msg.hwnd);
    EXPECT_EQ(noticed, std::vector<HWND>{foreign});

    // Id 1 or 2 with another notification is not OK or Cancel.
    EXPECT_EQ(BaseDialogProc(host_, WM_COMMAND, MAKEWPARAM(IDOK, 5), 0), 0);
    EXPECT_EQ(BaseDialogProc(host_, WM_COMMAND, MAKEWPARAM(IDCANCEL, 5), 0), 0);
    EXPECT_EQ(super_.ended, 0u);
    // The Help button counts only with notification 0.
    EXPECT_EQ(HelpDialogProc(host_, WM_COMMAND, MAKEWPARAM(kHelpButtonId, 5), 0), 0);
    // 1063 ends the dialog with 0 and answers 0.
    EXPECT_EQ(BaseDialogProc(host_, kMsgEndDialogZero, 0, 0), 0);
    EXPECT_EQ(super_.ended, 1u);
    EXPECT_EQ(super_.result, 0);
}

} // namespace
