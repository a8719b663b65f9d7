// What the recorder keeps of the actions the program reports: exports,
// imports, prints, sorts, set-field values and fills as steps holding their
// own copies; a run of a macro as a Run step; closing the recorded document
// (by the user or by a macro) asks whether the recording ends there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/dbcore/import_export.h"
#include "kestrane/find/sort_fields.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/macro/editor/recorder.h"
#include "kestrane/macro/editor/tests/editor_fixture.h"
#include "kestrane/macro/model/macro_runner.h"
#include "kestrane/viewsvc/docclose.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/kernel/profile.h"
#include "kstrexpr/key.h"
#include "platform/testkit/testkit.h"

namespace {

constexpr int32_t kMsgStopRecorder = 33043;

class RecorderReports : public MacroEditor {
  public:
    void SetUp() override {
        MacroEditor::SetUp();
        if (HasFatalFailure())
            return;
        SetMacroRunner(nullptr);
        InstallMacroRunner();
        InstallMacroRecorder();
        recorder_ = ApplicationRecorder();
        recorder_->Start();
        ASSERT_TRUE(IsMacroRecording());
    }
    void TearDown() override {
        recorder_->Reset();
        MacroEditor::TearDown();
    }
    const std::vector<MMSTEP> &Steps() const { return recorder_->macro->steps; }
    AMacroRecorder *recorder_ = nullptr;
};

TEST_F(RecorderReports, EventsWithDataKeepCopiesOfWhatTheyReport) {
    AExportSpec exported;
    exported.targetName = "out.csv";
    ReportMacroData(kMacroEventExport, reinterpret_cast<uintptr_t>(&exported));
    AImportSpec imported;
    imported.sourceName = "in.csv";
    ReportMacroData(kMacroEventImport, reinterpret_cast<uintptr_t>(&imported));
    PRINTDLGA pd{};
    pd.Flags = kPrintToFile;
    pd.nFromPage = 2;
    pd.nToPage = 4;
    pd.nCopies = 3;
    PrintServices().recordPrint(&pd, "/tmp/printed.pdf");
    KeyExpression *key = nullptr;
    ASSERT_EQ(exprCreateS(&key), 0);
    ReportMacroData(kMacroEventSort, reinterpret_cast<uintptr_t>(key));
    exprDelS(key);
    const RecordedFillEvent fill{Field("Name"), 1};
    ReportMacroData(kMacroEventFill, reinterpret_cast<uintptr_t>(&fill));
    CompiledExpressionRecord *value = JoinCompileFieldExpression(join_, Field("Name"), 0);
    ASSERT_TRUE(value);
    RecordMacroEvent(23, Field("Name"), reinterpret_cast<intptr_t>(value)); // the step takes it over
    // What the reporters hand in may go at once: the steps hold copies.
    exported.targetName = "changed";
    imported.sourceName = "changed";

    const std::vector<MMSTEP> &s = Steps();
    ASSERT_EQ(s.size(), 6u);
    struct Expected {
        int16_t kind;
        uint32_t word1, word2;
    };
    const Expected expected[] = {{kStepExport, 1, 1}, {kStepImport, 1, 1},    {kStepPrint, 1, 1},
                                 {kStepSort, 1, 1},   {kStepFillField, 0, 1}, {kStepSetField, 0, 1}};
    for (size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s[i].kind, expected[i].kind);
        EXPECT_EQ(s[i].word[1], expected[i].word1);
        EXPECT_EQ(s[i].word[2], expected[i].word2);
    }
    ASSERT_TRUE(s[0].exportSpec && s[1].importSpec && s[2].print && s[3].key && s[5].expression);
    EXPECT_EQ(s[0].exportSpec->targetName, "out.csv");
    EXPECT_EQ(s[1].importSpec->sourceName, "in.csv");
    EXPECT_EQ(s[2].print->copies, 3);
    EXPECT_EQ(s[2].print->fromPage, 2);
    EXPECT_EQ(s[2].print->toPage, 4);
    EXPECT_EQ(s[2].print->fileName, "/tmp/printed.pdf");
    EXPECT_EQ(s[4].word[0], Field("Name"));
    EXPECT_EQ(s[5].word[0], Field("Name"));
    EXPECT_EQ(s[5].expression, value);
}

// Where the program's actions happen: a sort by fields, a switch to
// another view and a print the user confirmed record their steps.
TEST_F(RecorderReports, TheProgramsActionsReportTheirSteps) {
    const FieldID name = Field("Name");
    ASSERT_TRUE(SortBySelectedFields(&name, 1, true, 0));
    HGLOBAL second = CreateViewData(join_, kViewKindForm, nullptr);
    ASSERT_TRUE(second);
    SetViewName(second, "Second");
    ASSERT_TRUE(SwitchToView(0, second, 1));
    testkit::PumpUntilIdle();
    const std::string out = testkit::TempDir() + "/printed";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + out).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + out).c_str()));
    const auto kept = PrintServices().runPrintDialog;
    PrintServices().runPrintDialog = [](PRINTDLGA *request) -> BOOL {
        request->nCopies = 2;
        return TRUE;
    };
    PrintDocument(frame_, 0, nullptr);
    PrintServices().runPrintDialog = kept;

    std::vector<int16_t> kinds;
    for (const MMSTEP &s : Steps())
        if (s.kind == kStepSort || s.kind == kStepView || s.kind == kStepPrint)
            kinds.push_back(s.kind);
    ASSERT_EQ(kinds, (std::vector<int16_t>{kStepSort, kStepView, kStepPrint}));
    for (const MMSTEP &s : Steps()) {
        if (s.kind == kStepSort)
            EXPECT_TRUE(s.key && (s.word[1] & 1));
        if (s.kind == kStepView) {
            EXPECT_EQ(s.Text(0), "Second");
            EXPECT_EQ(s.word[1], 650u);
        }
        if (s.kind == kStepPrint) {
            ASSERT_TRUE(s.print);
            EXPECT_EQ(s.print->copies, 2);
        }
    }
}

// Keys typed into a field's edit: characters as typed, the keys that move
// or edit by their names (Shift+Tab with the Shift prefix), one Keys step.
TEST_F(RecorderReports, KeysTypedIntoAFieldBecomeOneKeysStep) {
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, frame_, HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(edit);
    const WNDPROC field = FieldEditProcAddress();
    ASSERT_TRUE(field);
    auto key = [&](UINT vk, int repeat) { CallWindowProcA(field, edit, WM_KEYDOWN, vk, LPARAM(repeat)); };
    auto type = [&](char c) { CallWindowProcA(field, edit, WM_CHAR, WPARAM(uint8_t(c)), 1); };
    key('A', 1); // a letter's key: its character says it
    for (char c : std::string("a(+"))
        type(c);
    key(VK_HOME, 2);
    type('\t'); // Tab's character: its key says it
    testkit::KeyDown(VK_SHIFT);
    testkit::PumpUntilIdle();
    key(VK_TAB, 1);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    DestroyWindow(edit);
    ASSERT_EQ(Steps().size(), 1u);
    EXPECT_EQ(Steps()[0].kind, kStepKeys);
    EXPECT_EQ(Steps()[0].Text(0), "a{(}{+}{HOME}{HOME}+{TAB}");
}

TEST_F(RecorderReports, NothingIsReportedWhileIdle) {
    recorder_->Reset();
    AExportSpec exported;
    ReportMacroData(kMacroEventExport, reinterpret_cast<uintptr_t>(&exported));
    PRINTDLGA pd{};
    PrintServices().recordPrint(&pd, nullptr);
    ViewServices().recordViewSwitch();
    EXPECT_FALSE(recorder_->macro);
}

TEST_F(RecorderReports, ARunIsRecordedAsOneRunStepNotAsItsSteps) {
    const int32_t target = Add("Target", {Step(kStepRecords, 0, 550)});
    EXPECT_EQ(RunMacroByIndex(join_, target, nullptr), 0);
    ASSERT_EQ(Steps().size(), 1u) << "the First step the run made is not recorded again";
    EXPECT_EQ(Steps()[0].kind, kStepRunMacro);
    EXPECT_EQ(Steps()[0].Low(0), uint16_t(target));
    EXPECT_EQ(Steps()[0].High(0), 0xFFFF);
    EXPECT_EQ(Steps()[0].word[1], 0u);
}

// Closing a document: the recorded one asks 33043 (No throws the recording
// away, Yes ends it with a Close step); another records a Close step.
TEST_F(RecorderReports, ClosingTheRecordedDocumentAsksWhetherTheRecordingEnds) {
    g_answers = {IDNO};
    ViewServices().recordDocumentClose(join_);
    EXPECT_EQ(g_boxes, std::vector<int32_t>{kMsgStopRecorder});
    EXPECT_EQ(recorder_->state, 0);
    EXPECT_FALSE(recorder_->macro) << "No: nothing recorded";

    recorder_->Start();
    static int another;
    ViewServices().recordDocumentClose(reinterpret_cast<AJoin *>(&another));
    ASSERT_EQ(Steps().size(), 1u);
    EXPECT_EQ(Steps()[0].kind, kStepClose);
    EXPECT_EQ(g_boxes.size(), 1u) << "another document's close asks nothing";

    SetMacroName(recorder_->macro.get(), "Closing");
    g_answers = {IDYES};
    std::vector<int16_t> shown;
    testkit::Respond("definition", [&shown] {
        AMacroDefinitionDialog *d = CurrentMacroDefinitionDialog();
        ASSERT_TRUE(d);
        for (const MMSTEP &s : d->workingCopy->steps)
            shown.push_back(s.kind);
        Press(d->window, IDCANCEL);
    });
    ViewServices().recordDocumentClose(join_);
    testkit::PumpUntilIdle();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(recorder_->state, 0);
    EXPECT_EQ(shown, (std::vector<int16_t>{kStepClose, kStepClose, kStepEmpty}));
}

// A macro's Close step while recording asks the same question; the run
// ends with the close posted (-8) either way.
TEST_F(RecorderReports, AClosingMacroAsksBeforeTheCloseIsPosted) {
    const int32_t closing = Add("Closing", {Step(kStepClose)});
    g_answers = {IDNO};
    EXPECT_EQ(RunMacroByIndex(join_, closing, nullptr), kRunClosed);
    EXPECT_EQ(g_boxes, std::vector<int32_t>{kMsgStopRecorder});
    EXPECT_EQ(recorder_->state, 0);
    MSG msg{};
    EXPECT_TRUE(PeekMessageA(&msg, AppState().mainFrame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), IDM_FILE_CLOSE);
    // Not recording: no question.
    g_boxes.clear();
    EXPECT_EQ(RunMacroByIndex(join_, closing, nullptr), kRunClosed);
    EXPECT_TRUE(g_boxes.empty());
    PeekMessageA(&msg, AppState().mainFrame, WM_COMMAND, WM_COMMAND, PM_REMOVE);
}

} // namespace
