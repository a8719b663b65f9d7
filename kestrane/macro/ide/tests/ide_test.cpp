// The script IDE in the program (headless) with the runtime's modules and
// the shell's sample document open: the frame's placement, title and menus,
// closing, the commands' states, import and export, the compiled export,
// the dialogs, the runtime's requests, help, recording into the editor and
// printing to the PDF printer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrane/chrome/icon_bars.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/macro/editor/recorder.h"
#include "kestrane/macro/ide/script_ide.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/runtime_callback.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/script_storage.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_script_ide_ids.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_boxes;
std::vector<int> g_answers;

int AnswerBox(HWND, const char *text, const char *, UINT) {
    g_boxes.push_back(text ? text : "");
    if (g_answers.empty())
        return IDOK;
    int answer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return answer;
}

std::string Text(int32_t id) { return LoadTextString(id); }

std::string ReadWhole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WindowText(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string MenuText(HMENU menu, int position) {
    char text[256] = {};
    GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

class ScriptIdeTest : public scripthost_test::ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        ASSERT_TRUE(testkit::CopyFromBuild("zvhlpo11.so"));
        BeforeStart();
        StartWith(false);
        MessageHooks().messageBox = AnswerBox;
        MessageHooks().messageBoxWithHelp = nullptr;
        g_boxes.clear();
        g_answers.clear();
        // A document with its script storage: the shell's sample a.ksr.
        for (const char *f : {"a.ksr", "Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_WINMGR_TEST_DATA) / f, fs::path(testkit::TempDir()) / f,
                          fs::copy_options::overwrite_existing);
        ASSERT_TRUE(OpenDocumentFile((testkit::TempDir() + "/a.ksr").c_str()));
        testkit::PumpUntilIdle();
        join_ = AppState().currentJoin;
        ASSERT_TRUE(join_);
    }
    void TearDown() override {
        if (HWND frame = FindScriptFrame(join_))
            DestroyWindow(frame);
        testkit::ClearResponses();
        ScriptHostTest::TearDown();
    }

    // What a test puts into the program folder before the program starts.
    virtual void BeforeStart() {}

    HWND Open() {
        EXPECT_TRUE(RunCommand(IDM_SCRIPT_EDITOR, 0));
        testkit::PumpUntilIdle();
        HWND frame = FindScriptFrame(join_);
        EXPECT_TRUE(frame);
        return frame;
    }
    HWND Edit(HWND frame) {
        HWND child = GetDlgItem(frame, kFrameChildId);
        HWND pane = FindWindowExA(child, HWND(), "ZsEditorPane", nullptr);
        return GetDlgItem(pane, ZSRT_PANE_EDIT);
    }
    void Type(HWND frame, const std::string &text) {
        SetWindowTextA(Edit(frame), text.c_str());
        SendMessageA(Edit(frame), EM_SETMODIFY, TRUE, 0);
    }
    std::string EditText(HWND frame) { return WindowText(Edit(frame)); }
    ScriptObjectNode *Globals() { return ScriptHooks().globalsObject ? ScriptHooks().globalsObject(join_) : nullptr; }
    std::string Stream(uint32_t kind) {
        ScriptStreamEntry *entry = nullptr;
        if (!Globals() || FAILED(OpenObjectScriptStream(Globals(), kind, 0, &entry)) || !entry)
            return std::string();
        std::string bytes;
        char block[256];
        ULONG read = 0;
        while (SUCCEEDED(entry->stream->Read(block, sizeof block, &read)) && read > 0)
            bytes.append(block, read);
        DestroyStreamEntry(entry, true);
        return bytes;
    }
    ADocumentFile *Document() { return FindOpenDocument(static_cast<AJoin *>(join_)); }

    void *join_ = nullptr;
};

TEST_F(ScriptIdeTest, WithoutASavedPlaceTheFrameOpensAtTheMainFramesRightEdge) {
    HWND frame = Open();
    ASSERT_TRUE(frame);
    RECT main{}, r{};
    GetWindowRect(AppState().mainFrame, &main);
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.right - r.left, 320);
    EXPECT_EQ(r.bottom - r.top, 360);
    EXPECT_EQ(r.right, main.right);
    EXPECT_GT(r.top, main.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(ScriptFrameModule(frame), join_);
    EXPECT_FALSE(GetWindowLongA(frame, GWL_STYLE) & WS_CHILD) << "a top-level window";
    EXPECT_EQ(GetWindow(frame, GW_OWNER), AppState().mainFrame);
    EXPECT_EQ(ScriptEngine<ZsrtDocumentStateFn>(313)(ScriptRuntime(), join_), ZSRT_DOCUMENT_IDE_OPEN);
    EXPECT_EQ(WindowText(frame).rfind("Script Editor - ", 0), 0u) << WindowText(frame);
    // The command again brings the same frame forward.
    EXPECT_TRUE(RunCommand(IDM_SCRIPT_EDITOR, 0));
    EXPECT_EQ(FindScriptFrame(join_), frame);
}

TEST_F(ScriptIdeTest, AFrameClosedMaximisedReopensMaximised) {
    HWND frame = Open();
    ShowWindow(frame, SW_MAXIMIZE);
    SendMessageA(frame, WM_CLOSE, 0, 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(frame));
    char saved[96] = {};
    ReadSettingStringInSection(IDS_SECTION_PRINTER, IDK_IDE_FRAME_POSITION, "", saved, sizeof saved);
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(std::sscanf(saved, "%d,%d,%d,%d", &l, &t, &r, &b), 4) << saved;
    EXPECT_LT(r, 0) << "the right edge negated";
    frame = Open();
    EXPECT_TRUE(IsZoomed(frame));
    // Closed as it is, it comes back at the same place.
    ShowWindow(frame, SW_RESTORE);
    MoveWindow(frame, 40, 50, 300, 340, TRUE);
    SendMessageA(frame, WM_CLOSE, 0, 0);
    frame = Open();
    RECT at{};
    GetWindowRect(frame, &at);
    EXPECT_EQ(at.left, 40);
    EXPECT_EQ(at.top, 50);
    EXPECT_FALSE(IsZoomed(frame));
}

TEST_F(ScriptIdeTest, LongDocumentNamesGetTheSuffixInTitleAndMenus) {
    struct Case {
        const char *path;
        bool suffix;
    } cases[] = {{"C:\\docs\\abcdefghijklmnopq.ksr", true}, {"C:\\docs\\abcdefghijklmnop.ksr", false}};
    HWND frame = Open();
    const std::string suffix = Text(IDS_IDE_NAME_SUFFIX);
    ASSERT_FALSE(suffix.empty());
    for (const Case &c : cases) {
        Document()->path = c.path;
        const std::string name = fs::path(std::string(c.path).substr(8)).string();
        SendMessageA(frame, kFrameTitleMessage, 0, 0);
        EXPECT_EQ(WindowText(frame), "Script Editor - " + name + (c.suffix ? suffix : "")) << c.path;
        HMENU file = GetSubMenu(GetMenu(frame), 0);
        UpdateScriptMenuPopup(frame, file, 0);
        EXPECT_EQ(MenuText(file, 0), "&Save Scripts of " + name + (c.suffix ? suffix : "")) << c.path;
        HMENU script = GetSubMenu(GetMenu(frame), 2);
        UpdateScriptMenuPopup(frame, script, 2);
        EXPECT_EQ(MenuText(script, 3), "Scripts of " + name + (c.suffix ? suffix : "")) << c.path;
    }
}

TEST_F(ScriptIdeTest, CommandStatesFollowTheRuntimesFlags) {
    struct Case {
        UINT command;
        uint32_t flags;
        bool enabled, checked;
    } cases[] = {
        {IDM_IDE_VIEW_WATCH, 0x4000000, false, true},
        {IDM_IDE_VIEW_WATCH, 0, true, false},
        {IDM_IDE_DISABLE_DOCUMENT_BREAKPOINTS, 0x10000, false, false},
        {IDM_IDE_ENABLE_DOCUMENT_BREAKPOINTS, 0x10000, true, false},
        {IDM_IDE_ENABLE_DOCUMENT_BREAKPOINTS, 0x20000, true, false},
        {IDM_IDE_ENABLE_DOCUMENT_BREAKPOINTS, 0, false, false},
        {IDM_IDE_VIEW_DEBUGGER, 0x2000000 | 0x8000000, false, true},
        {IDM_IDE_VIEW_DEBUGGER, 0x2000000, true, false},
        {IDM_IDE_DEBUG_MODE, 0x2000000 | 0x200000, true, false},
        {IDM_IDE_DEBUG_MODE, 0x200000, false, false},
        {IDM_IDE_CUT, 0x4, true, false},
        {IDM_IDE_CUT, 0x2, false, false},
        {IDM_IDE_IMPORT, 0, true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsScriptCommandEnabled(c.command, join_, c.flags), c.enabled) << c.command << " " << c.flags;
        EXPECT_EQ(IsScriptCommandChecked(HWND(), c.command, join_, c.flags), c.checked) << c.command << " " << c.flags;
    }
    EXPECT_FALSE(IsScriptCommandEnabled(IDM_IDE_SAVE, nullptr, 0)) << "no module";
    // The runtime's debugger is not there: its commands are grey, the Edit
    // menu follows the editor.
    HWND frame = Open();
    HMENU debug = GetSubMenu(GetMenu(frame), 3);
    UpdateScriptMenuPopup(frame, debug, 3);
    EXPECT_EQ(GetMenuState(debug, IDM_IDE_RUN, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    Type(frame, "Sub A\r\nEnd Sub\r\n");
    SendMessageA(Edit(frame), EM_SETSEL, 0, 3);
    HMENU edit = GetSubMenu(GetMenu(frame), 1);
    UpdateScriptMenuPopup(frame, edit, 1);
    EXPECT_EQ(GetMenuState(edit, IDM_IDE_COPY, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(ScriptIdeTest, ClosingWithChangesAsksAndCancelKeepsTheFrame) {
    HWND frame = Open();
    Type(frame, "Sub Unsaved\r\nEnd Sub\r\n");
    g_answers = {IDCANCEL};
    SendMessageA(frame, WM_CLOSE, 0, 0);
    testkit::PumpUntilIdle();
    ASSERT_EQ(g_boxes, std::vector<std::string>{Text(IDS_IDE_CLOSE_CHANGED)});
    EXPECT_TRUE(IsWindow(frame));
    g_answers = {IDOK};
    SendMessageA(frame, WM_CLOSE, 0, 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_TRUE(IsWindowEnabled(AppState().mainFrame));
}

TEST_F(ScriptIdeTest, ExportWritesTheModulesTextAndImportReplacesIt) {
    HWND frame = Open();
    Type(frame, "Sub Hello\r\nMsgBox \"Hi\"\r\nEnd Sub\r\n");
    const std::string out = testkit::TempDir() + "/hello.zss";
    testkit::Respond("the export dialog", [out] { testkit::ChooseFile(out); });
    EXPECT_EQ(ScriptFrameCommand(frame, IDM_IDE_EXPORT), 1);
    EXPECT_EQ(ReadWhole(out), "Sub Hello\r\nMsgBox \"Hi\"\r\nEnd Sub\r\n");
    const std::string in = testkit::TempDir() + "/other.zss";
    std::ofstream(in, std::ios::binary) << "Sub Other\r\nEnd Sub\r\n";
    std::string okCaption, keptCaption;
    testkit::Respond("the import dialog", [&] {
        okCaption = testkit::ControlText(IDOK);
        // A caption without the marker does not reach the button.
        SetWindowTextA(GetDlgItem(testkit::ActiveDialog(), IDOK), "Open");
        keptCaption = testkit::ControlText(IDOK);
        testkit::ChooseFile(in);
    });
    EXPECT_EQ(ScriptFrameCommand(frame, IDM_IDE_IMPORT), 1);
    EXPECT_EQ(okCaption, Text(IDS_IDE_IMPORT_BUTTON));
    EXPECT_EQ(keptCaption, Text(IDS_IDE_IMPORT_BUTTON));
    EXPECT_EQ(EditText(frame), "Sub Other\r\nEnd Sub\r\n");
}

TEST_F(ScriptIdeTest, ACompiledExportToADoubledExtensionWritesTheGlobalsCompiledStream) {
    HWND frame = Open();
    ASSERT_TRUE(Globals());
    Type(frame, "Sub Hello\r\nMsgBox \"Hi\"\r\nEnd Sub\r\n");
    RunScriptCheck(ScriptRuntime(), join_);
    EXPECT_EQ(Stream(ZSRT_STREAM_SOURCE), "Sub Hello\nMsgBox \"Hi\"\nEnd Sub\n");
    const std::string base = testkit::TempDir() + "/a.zso";
    EXPECT_EQ(ExportCompiledScript(join_, (base + ".ZSO").c_str()), 1);
    EXPECT_TRUE(fs::exists(base)) << "the doubled extension loses its last four characters";
    EXPECT_FALSE(fs::exists(base + ".ZSO"));
    const std::string exported = ReadWhole(base);
    EXPECT_EQ(exported.compare(0, 4, "ZSO1"), 0) << exported.size();
    EXPECT_EQ(exported, Stream(ZSRT_STREAM_COMPILED));
    // A file that cannot be made reports 55538 with its name.
    g_boxes.clear();
    const std::string bad = testkit::TempDir() + "/missing/dir/b.zso";
    EXPECT_EQ(ExportCompiledScript(join_, bad.c_str()), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("b.zso"), std::string::npos) << g_boxes[0];
}

TEST_F(ScriptIdeTest, TheFindDialogSearchesWithItsOptions) {
    HWND frame = Open();
    // No selection and the caret in an empty line: nothing to find yet.
    Type(frame, "\r\nSub A\r\nDim Total\r\ntotal = 1\r\nEnd Sub\r\n");
    SendMessageA(Edit(frame), EM_SETSEL, 0, 0);
    bool emptyText = false, buttonsOff = false;
    testkit::Respond("the find dialog, empty", [&] {
        HWND d = testkit::ActiveDialog();
        emptyText = testkit::ControlText(IDC_IDE_FIND_TEXT).empty();
        buttonsOff = !IsWindowEnabled(GetDlgItem(d, IDC_IDE_FIND_NEXT)) &&
                     !IsWindowEnabled(GetDlgItem(d, IDC_IDE_FIND_REPLACE)) &&
                     !IsWindowEnabled(GetDlgItem(d, IDC_IDE_FIND_REPLACE_ALL));
        testkit::PressButton(IDCANCEL);
    });
    ScriptFrameCommand(frame, IDM_IDE_FIND);
    EXPECT_TRUE(emptyText);
    EXPECT_TRUE(buttonsOff);
    // Unchecking "Ignore case" sets 0x8: "total" skips "Total".
    uint32_t options = 0;
    testkit::Respond("the find dialog, case-sensitive", [&] {
        testkit::TypeInto(IDC_IDE_FIND_TEXT, "total");
        testkit::PressButton(IDC_IDE_FIND_IGNORE_CASE);
        testkit::PressButton(IDC_IDE_FIND_IGNORE_CASE);
        testkit::ControlText(IDC_IDE_FIND_TEXT); // the clicks go through first
        options = ReadFindOptions(testkit::ActiveDialog());
        testkit::PressButton(IDC_IDE_FIND_NEXT);
    });
    ScriptFrameCommand(frame, IDM_IDE_FIND);
    EXPECT_NE(options & ZSRT_FIND_MATCH_CASE, 0u);
    DWORD start = 0, end = 0;
    SendMessageA(Edit(frame), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 20u);
    EXPECT_EQ(end, 25u);
    // No match: 8182.
    g_boxes.clear();
    testkit::Respond("the find dialog, no match", [&] {
        testkit::TypeInto(IDC_IDE_FIND_TEXT, "nowhere");
        testkit::PressButton(IDC_IDE_FIND_NEXT);
    });
    ScriptFrameCommand(frame, IDM_IDE_FIND);
    EXPECT_EQ(g_boxes, std::vector<std::string>{Text(IDS_IDE_NOT_FOUND)});
    // Replace All changes every match, once each.
    testkit::Respond("the find dialog, replace all", [&] {
        testkit::TypeInto(IDC_IDE_FIND_TEXT, "Total");
        testkit::TypeInto(IDC_IDE_FIND_REPLACE_TEXT, "Totals");
        testkit::PressButton(IDC_IDE_FIND_IGNORE_CASE);
        testkit::PressButton(IDC_IDE_FIND_REPLACE_ALL);
        testkit::PressButton(IDCANCEL);
    });
    ScriptFrameCommand(frame, IDM_IDE_FIND);
    EXPECT_EQ(EditText(frame), "\r\nSub A\r\nDim Totals\r\nTotals = 1\r\nEnd Sub\r\n");
}

TEST_F(ScriptIdeTest, EditorOptionsAreCheckedHandedOnAndKept) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvuir21.so")) << "the palette's colour controls";
    HWND frame = Open();
    g_boxes.clear();
    int ended = 0;
    testkit::Respond("the options dialog", [&] {
        testkit::TypeInto(IDC_IDE_OPTIONS_SIZE, "17");
        testkit::PressButton(IDOK);
        testkit::PumpUntilIdle();
        ended = IsWindow(testkit::ActiveDialog()) ? 0 : 1;
        testkit::TypeInto(IDC_IDE_OPTIONS_SIZE, "6");
        if (IsDlgButtonChecked(testkit::ActiveDialog(), IDC_IDE_OPTIONS_B) == BST_CHECKED)
            testkit::PressButton(IDC_IDE_OPTIONS_B);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RunEditorOptionsDialog(frame), 1);
    EXPECT_EQ(ended, 0) << "size 17 keeps the dialog open";
    EXPECT_EQ(g_boxes, std::vector<std::string>{Text(IDS_IDE_SIZE_RANGE)});
    ZsrtEditorOptions kept{};
    ASSERT_EQ(ReadEditorOptions(&kept), 1) << "all eight keys written";
    EXPECT_EQ(kept.size, 6);
    EXPECT_EQ(kept.option_b, 0);
    ZsrtEditorOptions inRuntime{};
    ScriptEngine<ZsrtEditorOptionsFn>(311)(ScriptRuntime(), join_, &inRuntime);
    EXPECT_EQ(inRuntime.size, 6);
    // Black and option B = 0 read back as stored.
    ZsrtEditorOptions black{};
    black.size = 4;
    black.option_a = 1;
    black.colours[4] = 0xFFFFFF;
    ASSERT_EQ(WriteEditorOptions(&black), 1);
    ZsrtEditorOptions back{};
    back.colours[0] = 0x123456;
    back.option_b = 7;
    ASSERT_EQ(ReadEditorOptions(&back), 1);
    EXPECT_EQ(back.colours[0], 0u);
    EXPECT_EQ(back.colours[4], 0xFFFFFFu);
    EXPECT_EQ(back.option_b, 0);
    EXPECT_EQ(back.option_a, 1);
}

TEST_F(ScriptIdeTest, ANewProcedureGoesIntoTheGlobalsObjectOnce) {
    HWND frame = Open();
    for (int round = 0; round < 2; ++round) {
        testkit::Respond("the new Sub dialog", [] {
            testkit::TypeInto(IDC_IDE_NEW_NAME, "Tally");
            testkit::PressButton(IDC_IDE_NEW_GLOBALS);
            testkit::PressButton(IDOK);
        });
        g_boxes.clear();
        ScriptFrameCommand(frame, IDM_IDE_NEW_SUB);
        if (round == 0) {
            EXPECT_NE(EditText(frame).find("Sub Tally()"), std::string::npos) << EditText(frame);
            EXPECT_TRUE(g_boxes.empty());
        } else {
            EXPECT_EQ(g_boxes, std::vector<std::string>{Text(IDS_IDE_PROCEDURE_FAILED)}) << "a duplicate";
        }
    }
}

TEST_F(ScriptIdeTest, TheMessageDialogFillsBothTextsInOrder) {
    std::string shown;
    testkit::Respond("the message dialog", [&] {
        shown = testkit::ControlText(IDC_IDE_MESSAGE_TEXT);
        testkit::PressButton(IDOK);
    });
    int32_t out = 0;
    struct {
        const char *a, *b;
    } texts{"first", "second"};
    ScriptRuntimeCallback(ScriptRuntime(), join_, 21, reinterpret_cast<intptr_t>(&out), &texts);
    EXPECT_EQ(shown, "first\n\nsecond");
    EXPECT_EQ(out, IDOK);
}

TEST_F(ScriptIdeTest, TheRuntimesFrameAndNameRequests) {
    ZsRuntime *rt = ScriptRuntime();
    HWND child{};
    ScriptRuntimeCallback(rt, join_, ZSRT_REQ_CREATE_FRAME, 0, &child);
    ASSERT_TRUE(child);
    HWND frame = GetParent(child);
    EXPECT_EQ(FindScriptFrame(join_), frame);
    EXPECT_EQ(GetDlgCtrlID(child), kFrameChildId);
    ScriptRuntimeCallback(rt, join_, ZSRT_REQ_DESTROY_FRAME, intptr_t(child.Value()), nullptr);
    EXPECT_FALSE(IsWindow(frame));
    HWND main{};
    ScriptRuntimeCallback(rt, join_, 36, 0, &main);
    EXPECT_EQ(main, AppState().mainFrame);
    char name[259] = {};
    ScriptRuntimeCallback(rt, join_, 57, reinterpret_cast<intptr_t>("C:\\scripts\\deep\\name.ksr"), name);
    EXPECT_STREQ(name, "name.ksr");
    const std::string longName = "C:\\" + std::string(400, 'n');
    ScriptRuntimeCallback(rt, join_, 57, reinterpret_cast<intptr_t>(longName.c_str()), name);
    EXPECT_EQ(std::string(name), std::string(258, 'n'));
    struct {
        int32_t word, flag;
    } position{77, 1};
    ScriptRuntimeCallback(rt, join_, 59, 0, &position);
    EXPECT_EQ(ScriptPositionWord(), 77);
    position.flag = 0;
    ScriptRuntimeCallback(rt, join_, 59, 0, &position);
    EXPECT_EQ(ScriptPositionWord(), 0);
    // A run's end re-enables the main frame, also one that failed.
    ScriptRuntimeCallback(rt, join_, ZSRT_REQ_RUN_STARTS, 0, nullptr);
    EXPECT_FALSE(IsWindowEnabled(AppState().mainFrame));
    ScriptRuntimeCallback(rt, join_, ZSRT_REQ_RUN_ENDS, 0, nullptr);
    EXPECT_TRUE(IsWindowEnabled(AppState().mainFrame));
}

TEST_F(ScriptIdeTest, RecordingIntoTheEditorInsertsAtTheCaret) {
    HWND frame = Open();
    Type(frame, "Sub Tour\r\nEnd Sub\r\n");
    SendMessageA(Edit(frame), EM_SETSEL, 10, 10);
    ScriptRuntimeCallback(ScriptRuntime(), join_, 45, 0, nullptr);
    EXPECT_TRUE(IsMacroRecording());
    // What the form view reports for Next Record: a Records step (510).
    RecordMacroEvent(15, 510, 0);
    ScriptRuntimeCallback(ScriptRuntime(), join_, 44, 0, nullptr);
    EXPECT_FALSE(IsMacroRecording());
    const std::string text = EditText(frame);
    const size_t at = text.find("CurrentWindow.NextRecord");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.compare(0, 10, "Sub Tour\r\n"), 0);
    EXPECT_LT(at, text.find("End Sub"));
}

// With the IDE open the record dialog offers recording into the script
// (540); stopping through Record Macro inserts the steps at the caret.
TEST_F(ScriptIdeTest, TheRecordDialogRecordsIntoTheOpenEditor) {
    HWND frame = Open();
    Type(frame, "Sub Tour\r\nEnd Sub\r\n");
    SendMessageA(Edit(frame), EM_SETSEL, 10, 10);
    static bool offered;
    offered = false;
    testkit::Respond("record dialog", [] {
        HWND dialog = testkit::ActiveDialog();
        offered = IsWindowEnabled(GetDlgItem(dialog, 540));
        CheckRadioButton(dialog, 520, 540, 540);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(540, BN_CLICKED), 0);
        testkit::PressButton(500);
    });
    RecordMacroCommand();
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(offered);
    ASSERT_TRUE(IsMacroRecording());
    RecordMacroEvent(15, 510, 0);
    RecordMacroCommand();
    EXPECT_FALSE(IsMacroRecording());
    const std::string text = EditText(frame);
    const size_t at = text.find("CurrentWindow.NextRecord");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.compare(0, 10, "Sub Tour\r\n"), 0);
    EXPECT_LT(at, text.find("End Sub"));
    ApplicationRecorder()->Reset();
}

// A right click in the editor shows the IDE's context menu, its document
// item named after the document; its commands go to the frame.
TEST_F(ScriptIdeTest, ARightClickInTheEditorShowsTheContextMenu) {
    HWND frame = Open();
    Type(frame, "Sub A\r\nEnd Sub\r\n");
    std::string documentItem;
    testkit::Respond("the context menu: Select All", [&] {
        HMENU popup = GetSubMenu(ScriptIdeMenu(0), 0);
        for (int i = 0; i < GetMenuItemCount(popup); ++i)
            if (GetMenuItemID(popup, i) == IDM_IDE_DOCUMENT_SCRIPTS)
                documentItem = MenuText(popup, i);
        testkit::KeyPress(VK_ESCAPE);
    });
    SendMessageA(GetParent(Edit(frame)), WM_CONTEXTMENU, WPARAM(Edit(frame).Value()), 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(documentItem, "Scripts of a.ksr");
}

TEST_F(ScriptIdeTest, HelpOpensTheWindowOfTheContext) {
    HMODULE help = LoadLibraryA("zvhlpo11.dll");
    ASSERT_TRUE(help);
    auto lastFile = reinterpret_cast<const char *(*)()>(GetProcAddress(help, "HelpLastFile"));
    auto lastCommand = reinterpret_cast<uint32_t (*)()>(GetProcAddress(help, "HelpLastCommand"));
    ASSERT_TRUE(lastFile && lastCommand);
    const std::string file = ScriptHelpFileName();
    struct Case {
        int32_t context;
        std::string window;
    } cases[] = {{62000, ">Classdef"}, {60000, ">Memdef"}, {100, ">Overview"}};
    for (const Case &c : cases) {
        OpenScriptHelp("", c.context);
        EXPECT_EQ(std::string(lastFile()), file + c.window) << c.context;
    }
    OpenScriptHelp("OTHER.HLP", 62000);
    EXPECT_EQ(std::string(lastFile()), "OTHER.HLP>Overview");
    // Context help in the editor: the runtime answers 1024, general help.
    HWND frame = Open();
    ScriptFrameCommand(frame, IDM_IDE_CONTEXT_HELP);
    EXPECT_EQ(lastCommand(), 3u);
    FreeLibrary(help);
}

// ---- the icon bar

constexpr int kViewPopup = 4; // the IDE menu bar's View

// The program with its icon-bar manager, icons and bar files.
class ScriptIdeBarTest : public ScriptIdeTest {
  protected:
    void BeforeStart() override {
        for (const char *f : {"zvicno72.so", "kspicven.res", "kspic8en.res"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        fs::copy(KST_ICON_BAR_FILES, testkit::ProgramDir(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        AllowIconBarManagerAgain(); // an earlier test of this process went without it
    }
    // The manager's description of the frame's bar ("bar <id> ..." and its
    // buttons' lines).
    std::string Describe(HWND bars) {
        auto describe = reinterpret_cast<int32_t (*)(HWND, char *, int32_t)>(
            GetProcAddress(GetModuleHandleA("zvicno72.dll"), "IconBarTestDescribe"));
        char text[8192] = {};
        if (describe)
            describe(bars, text, sizeof text);
        return text;
    }
    // The IDE of the document, after the idle refresh that makes the main
    // bars (the script bar's manager comes with them).
    HWND OpenWithBars() {
        ServeIconStatesRequest();
        return Open();
    }
    // The top of the frame's bar window in its client (-1 without one).
    static LONG BarTop(HWND frame) {
        for (HWND w = GetWindow(frame, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (GetDlgCtrlID(w) != kFrameChildId) {
                RECT r{};
                GetWindowRect(w, &r);
                MapWindowPoints(HWND(), frame, reinterpret_cast<POINT *>(&r), 2);
                return r.top;
            }
        return -1;
    }
    RECT ChildRect(HWND frame) {
        RECT r{};
        GetWindowRect(GetDlgItem(frame, kFrameChildId), &r);
        MapWindowPoints(HWND(), frame, reinterpret_cast<POINT *>(&r), 2);
        return r;
    }
};

// The IDE frame shows the editor's bar (the runtime asks for it with
// request 32) along its top, child 62 below it; View > Icon Bar hides and
// shows it again; a click on a bar button reaches the active IDE frame
// through the main frame.
TEST_F(ScriptIdeBarTest, TheFrameShowsTheEditorsBarAndItsButtonsWorkTheEditor) {
    HWND frame = OpenWithBars();
    ASSERT_TRUE(frame);
    testkit::PumpUntilIdle();
    HWND bars{};
    int32_t id = 0;
    ASSERT_TRUE(ScriptFrameBar(frame, &bars, &id)) << "the frame has a bar of the script manager";
    const std::string described = Describe(bars);
    EXPECT_NE(described.find("bar " + std::to_string(id) + " \"Script\" visible 1 dock 2"), std::string::npos)
        << described;
    for (int command : {IDM_IDE_SAVE, IDM_IDE_CUT, IDM_IDE_NEW_SUB, IDM_IDE_PRINT})
        EXPECT_NE(described.find("button " + std::to_string(id) + " " + std::to_string(command) + " "),
                  std::string::npos)
            << command;
    EXPECT_TRUE(IsScriptCommandChecked(frame, IDM_IDE_ICON_BAR, join_, 0));
    const LONG top = ChildRect(frame).top;
    EXPECT_GT(top, 0) << "child 62 lies below the bar";
    EXPECT_LE(top, 80);

    // View > Icon Bar: its item is checked while the bar shows.
    HMENU view = GetSubMenu(GetMenu(frame), kViewPopup);
    ASSERT_TRUE(view);
    const auto itemChecked = [frame, view] {
        SendMessageA(frame, WM_INITMENUPOPUP, WPARAM(view.Value()), MAKELPARAM(kViewPopup, 0));
        return (GetMenuState(view, IDM_IDE_ICON_BAR, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    EXPECT_TRUE(itemChecked());
    SendMessageA(frame, WM_COMMAND, IDM_IDE_ICON_BAR, 0);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(itemChecked());
    EXPECT_EQ(ChildRect(frame).top, 0) << "a hidden bar leaves the whole client";
    SendMessageA(frame, WM_COMMAND, IDM_IDE_ICON_BAR, 0);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(itemChecked());
    EXPECT_EQ(ChildRect(frame).top, top);
    // View > Customize Icon Bar: the manager offers no customising; the
    // frame is usable again and its bar as it was.
    SendMessageA(frame, WM_COMMAND, IDM_IDE_CUSTOMIZE_BAR, 0);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_TRUE(itemChecked());
    EXPECT_EQ(ChildRect(frame).top, top);

    // Cut from the bar: the selection leaves the editor.
    Type(frame, "Sub A\r\nEnd Sub\r\nSub B\r\nEnd Sub\r\n");
    SendMessageA(Edit(frame), EM_SETSEL, 0, 16);
    SetActiveWindow(frame);
    auto press = reinterpret_cast<int32_t (*)(HWND, int32_t, int32_t, int32_t)>(
        GetProcAddress(GetModuleHandleA("zvicno72.dll"), "IconBarTestPress"));
    ASSERT_TRUE(press);
    ASSERT_EQ(press(bars, id, IDM_IDE_CUT, 1), 1);
    testkit::PumpUntilIdle();
    EXPECT_EQ(EditText(frame), "Sub B\r\nEnd Sub\r\n");

    // A second frame's bar, made and gone, leaves the first one's on its
    // frame's top.
    EXPECT_EQ(BarTop(frame), 0);
    int otherModule = 0;
    HWND otherChild{};
    CreateScriptFrame(&otherModule, &otherChild);
    ASSERT_TRUE(otherChild);
    HWND other = GetParent(otherChild);
    testkit::PumpUntilIdle();
    EXPECT_EQ(BarTop(other), 0);
    EXPECT_EQ(BarTop(frame), 0);
    DestroyWindow(other);
    testkit::PumpUntilIdle();
    EXPECT_EQ(BarTop(frame), 0);

    DestroyWindow(frame);
    EXPECT_EQ(Describe(bars).find("bar " + std::to_string(id) + " "), std::string::npos)
        << "the bar goes with the frame";
}

// Request 32 with the debugger's kind shows that bar's file.
TEST_F(ScriptIdeBarTest, TheDebuggersKindLoadsItsOwnBarFile) {
    HWND frame = OpenWithBars();
    ASSERT_TRUE(frame);
    uint32_t kind = ZSRT_BAR_DEBUGGER;
    ScriptRuntimeCallback(ScriptRuntime(), join_, ZSRT_REQ_LOAD_BAR, intptr_t(frame.Value()), &kind);
    testkit::PumpUntilIdle();
    HWND bars{};
    int32_t id = 0;
    ASSERT_TRUE(ScriptFrameBar(frame, &bars, &id));
    const std::string described = Describe(bars);
    EXPECT_NE(described.find("bar " + std::to_string(id) + " \"Debug\" visible 1"), std::string::npos) << described;
    EXPECT_NE(described.find("button " + std::to_string(id) + " " + std::to_string(IDM_IDE_RUN) + " "),
              std::string::npos);
}

// ---- printing

class ScriptPrintTest : public ScriptIdeTest {
  protected:
    void SetUp() override {
        printed_ = testkit::TempDir() + "/printed";
        fs::create_directories(printed_);
        ScriptIdeTest::SetUp();
        ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + printed_).c_str()));
        ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + printed_).c_str()));
    }
    // The PDF printer's device context writing into printed_.
    HDC Printer() {
        HDC dc = CreateDCA("KSTPDF", "PDF Printer", printed_.c_str(), nullptr);
        if (dc)
            SetTwipsMapping(dc);
        return dc;
    }
    std::string PrintedText(int *pages) {
        std::string pdf;
        for (const auto &e : fs::directory_iterator(printed_))
            if (e.path().extension() == ".pdf")
                pdf = e.path().string();
        if (pdf.empty())
            return std::string();
        const std::string txt = printed_ + "/out.txt";
        std::string command = "pdftotext -layout '" + pdf + "' '" + txt + "'";
        if (std::system(command.c_str()) != 0)
            return std::string();
        const std::string bytes = ReadWhole(pdf);
        *pages = 0;
        for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
            if (bytes.compare(at, 12, "/Type /Pages") != 0)
                ++*pages;
        const std::string text = ReadWhole(txt);
        fs::remove(pdf);
        return text;
    }
    std::string printed_;
};

TEST_F(ScriptPrintTest, ALineSplitAcrossPartsPrintsAsOnePiece) {
    HDC dc = Printer();
    ASSERT_TRUE(dc);
    PrintTextLines(dc, {"First line\r\nSecond li", "ne here\r\nThird"});
    DeleteDC(dc);
    int pages = 0;
    const std::string text = PrintedText(&pages);
    EXPECT_NE(text.find("Second line here"), std::string::npos) << text;
    EXPECT_NE(text.find("Third"), std::string::npos) << text;
    EXPECT_EQ(pages, 1);
}

TEST_F(ScriptPrintTest, ALineTooTallForTheRestOfThePageStartsANewPage) {
    HDC dc = Printer();
    ASSERT_TRUE(dc);
    // Lines to near the bottom, then one long paragraph that wraps.
    std::vector<std::string> parts;
    for (int i = 0; i < 80; ++i)
        parts.push_back("Line " + std::to_string(i) + "\r\n");
    std::string paragraph = "Paragraph";
    for (int i = 0; i < 200; ++i)
        paragraph += " word" + std::to_string(i);
    parts.push_back(paragraph + "\r\n");
    PrintTextLines(dc, parts);
    DeleteDC(dc);
    int pages = 0;
    const std::string text = PrintedText(&pages);
    EXPECT_EQ(pages, 2);
    const size_t feed = text.find('\f');
    ASSERT_NE(feed, std::string::npos);
    EXPECT_GT(text.find("Paragraph"), feed) << "the paragraph starts the second page whole";
}

TEST_F(ScriptPrintTest, ThePrintRangeGoesToTheRuntimeAndTheChoiceStaysWithTheFrame) {
    HWND frame = Open();
    Type(frame, "Sub Hello\r\nMsgBox \"Hi\"\r\nEnd Sub\r\n");
    SendMessageA(Edit(frame), EM_SETSEL, 11, 22);
    EXPECT_FALSE(GetPropA(frame, "KSRHDEVNAME")) << "no printer before the first Print";
    struct Case {
        int radio; // 0: the default
        std::string wanted, unwanted;
    } cases[] = {
        {0, "End Sub", ""}, {IDC_IDE_PRINT_SELECTION, "MsgBox", "End Sub"}, {IDC_IDE_PRINT_ALL, "(Globals)", ""}};
    for (const Case &c : cases) {
        int radio = c.radio;
        testkit::Respond("the print dialog", [radio] {
            if (radio)
                testkit::PressButton(radio);
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(PrintScriptText(frame, join_), 1);
        int pages = 0;
        const std::string text = PrintedText(&pages);
        EXPECT_NE(text.find(c.wanted), std::string::npos) << radio << ": " << text;
        if (!c.unwanted.empty())
            EXPECT_EQ(text.find(c.unwanted), std::string::npos) << radio << ": " << text;
    }
    EXPECT_TRUE(GetPropA(frame, "KSRHDEVNAME")) << "the printer chosen stays with the frame";
    std::string device;
    testkit::Respond("print set-up", [&] {
        device = testkit::ControlText(0x0470); // cmb1: the printers
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(PrintSetupScript(frame), 1);
    EXPECT_NE(device.find("PDF Printer"), std::string::npos) << device;
}

} // namespace
