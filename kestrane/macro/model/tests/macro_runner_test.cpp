// The macro runner in the running program: the sample document open with
// five customers (Ada, Bob, Cy, Dee, Eve), its macros run through the
// runner slot and the program's own route (the Macros menu's commands);
// commands reaching the main frame journalled.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/dialogs/progress.h"
#include "kestrane/dialogs/view_bar.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/tabmove.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/macro/model/macro_records.h"
#include "platform/ole/storage.h"
#include "kestrane/macro/model/macro_runner.h"
#include "kestrane/macro/model/macro_translate.h"
#include "kestrane/macro/scripthost/script_document.h"
#include "kestrane/shell/messages.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "kstrexpr/key.h"
#include "platform/kernel/file.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/paint.h"

namespace {

constexpr uint32_t kBoundsValueDevice = 2 | 0x40; // a field box's value, device units

// Message boxes by their message id (the help context a box is given) and
// text, answered from g_answers in turn (OK once they run out).
struct Box {
    int32_t id;
    std::string text;
};
std::vector<Box> g_boxes;
std::vector<int> g_answers;
int AnswerBox(HWND, const char *text, const char *, UINT, uint32_t help) {
    g_boxes.push_back({int32_t(help), text ? text : ""});
    if (g_answers.empty())
        return IDOK;
    const int answer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return answer;
}

std::vector<UINT> &Commands() {
    static std::vector<UINT> commands;
    return commands;
}
WNDPROC g_frameProc = nullptr;
// What a journalled command does besides (null: nothing).
void (*g_onCommand)(UINT id) = nullptr;

LRESULT CALLBACK JournalFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        Commands().push_back(LOWORD(wParam));
        if (g_onCommand)
            g_onCommand(LOWORD(wParam));
    }
    return CallWindowProcA(g_frameProc, window, message, wParam, lParam);
}

MMSTEP RunnerStep(int16_t kind, uint32_t w0 = 0, uint32_t w1 = 0) {
    MMSTEP s;
    ResetMacroStep(&s, kind);
    s.word[0] = w0;
    s.word[1] = w1;
    return s;
}
MMSTEP RecordsStep(uint16_t op) { return RunnerStep(kStepRecords, 0, op); }
MMSTEP RunStep(int16_t macro, bool withReturn) {
    return RunnerStep(kStepRunMacro, uint16_t(macro), withReturn ? 1 : 0);
}

class MacroRunner : public winmgr_test::RecordViewTest {
  protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        if (HasFatalFailure())
            return;
        // What the program's start installs (the fixture starts it without
        // its menu system's hook).
        RegisterMacroRecords();
        InstallMacroServices();
        InstallMacroRunner();
        MessageHooks().messageBoxWithHelp = AnswerBox;
        g_boxes.clear();
        g_answers.clear();
        Commands().clear();
        g_onCommand = nullptr;
        g_frameProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(AppState().mainFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(JournalFrame)));
        join_ = Doc()->join;
        array_ = JoinMacroArrayMade(join_);
        ASSERT_TRUE(array_);
    }
    void TearDown() override {
        if (g_frameProc && AppState().mainFrame)
            SetWindowLongPtrA(AppState().mainFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
        g_frameProc = nullptr;
        g_onCommand = nullptr;
        // No run leaves a window update-locked: the lock is free to take.
        if (view_) {
            EXPECT_TRUE(LockWindowUpdate(view_)) << "a window stayed update-locked";
            LockWindowUpdate(HWND());
        }
        testkit::ClearResponses();
        RecordViewTest::TearDown();
        SetMacroRunner(nullptr);
        UnregisterMacroRecords();
    }
    void Clear() {
        for (Macro30 *m : array_->macros)
            delete m;
        array_->macros.clear();
    }
    // A macro of these steps; its number.
    int32_t Add(const char *name, std::vector<MMSTEP> steps) {
        auto *m = new Macro30();
        SetMacroName(m, name);
        m->steps.clear();
        for (MMSTEP &s : steps)
            m->steps.push_back(std::move(s));
        return array_->Append(m);
    }
    int32_t Run(int32_t n) {
        Doc();
        const int32_t r = RunMacroByIndex(join_, n, nullptr);
        testkit::PumpUntilIdle();
        return r;
    }
    // The journalled commands that are among ids, in order.
    std::vector<UINT> Sent(std::initializer_list<UINT> ids) {
        std::vector<UINT> out;
        for (UINT c : Commands())
            if (std::find(ids.begin(), ids.end(), c) != ids.end())
                out.push_back(c);
        return out;
    }
    std::vector<int32_t> BoxIds() {
        std::vector<int32_t> ids;
        for (const auto &b : g_boxes)
            ids.push_back(b.id);
        return ids;
    }
    CompiledExpressionRecord *Compile(const char *text) {
        CompiledExpressionRecord *out = nullptr;
        EXPECT_EQ(JoinCompileExpression(join_, text, 1, 0, &out), 0) << text;
        return out;
    }
    MMSTEP SetField(const char *field, const char *formula) {
        MMSTEP s = RunnerStep(kStepSetField, Field(field), 0);
        s.expression = Compile(formula);
        s.word[2] = s.expression ? 1 : 0;
        return s;
    }
    MMSTEP Condition(const char *formula, uint16_t trueAction, int16_t trueMacro, uint16_t falseAction,
                     int16_t falseMacro) {
        MMSTEP s = RunnerStep(kStepRunMacro, uint32_t(uint16_t(trueMacro)) | uint32_t(uint16_t(falseMacro)) << 16,
                              uint32_t(falseAction) | uint32_t(trueAction) << 16);
        s.expression = Compile(formula);
        s.word[2] = s.expression ? 1 : 0;
        return s;
    }
    MMSTEP Message(const char *text, const char *first, const char *second, int16_t target1, int16_t target2) {
        MMSTEP s = RunnerStep(kStepMessage);
        s.SetText(1, text);
        s.buttons = new MACMSGEX();
        s.buttons->caption1.text = first;
        s.buttons->caption2.text = second;
        s.buttons->target1 = target1;
        s.buttons->target2 = target2;
        s.word[2] = 1;
        return s;
    }
    // A named find of one request: Name matching text.
    uint16_t NamedFind(const char *name, const char *text) {
        const uint16_t n = FindAllocate(join_, true);
        StoredFind *f = JoinStoredFind(join_, n);
        EXPECT_TRUE(f && f->requestGrid);
        SetRequestCell(f->requestGrid, Field("Name"), 0, text);
        EXPECT_TRUE(FindCompileRequests(join_, f, 0));
        std::snprintf(f->name, sizeof f->name, "%s", name);
        JoinFindAddRef(join_, n);
        return n;
    }

    // Clicks the field's box: its edit starts.
    void Click(FieldID field) {
        Doc();
        DesignObject *o = ObjectAt(BoxOf(field));
        ASSERT_TRUE(o);
        SetAreaOriginFromRef(o->area);
        RECT r{};
        SendObjectMessage(o, ObjMsgGetBounds, kBoundsValueDevice, reinterpret_cast<uintptr_t>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        LPtoDP(AppState().viewDC, &p, 1);
        testkit::Click(view_, p.x, p.y);
        testkit::PumpUntilIdle();
    }
    // The field of the object with the focus (0 without one).
    FieldID Focus() {
        DocumentData *d = Doc();
        DesignObject *o = d && d->focusObject ? ObjectAt(d->focusObject) : nullptr;
        return o ? FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) : 0;
    }
    std::string Value(const char *field) {
        char buf[128] = "";
        GetFieldText(buf, sizeof buf, Field(field), 0, CurrentRecord());
        return buf;
    }
    MMSTEP Keys(const char *text) {
        MMSTEP s = RunnerStep(kStepKeys);
        s.SetText(0, text);
        return s;
    }

    AJoin *join_ = nullptr;
    AMacroArray *array_ = nullptr;
};

TEST_F(MacroRunner, MenuStepsSendTheirMappedCommands) {
    // Zoom outside preview shows the print layout first.
    Add("Menus", {RunnerStep(kStepEdit, 0, 1), RunnerStep(kStepZoom, 0, 0), RunnerStep(kStepBrowse)});
    // Copy in the records asks how the view is to be copied for other
    // programs; the step's command has been sent by then.
    testkit::Respond("Copy View: cancel", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Sent({IDM_COPY, IDM_TOGGLE_PREVIEW, IDM_ZOOM_IN, IDM_BROWSE_MODE}),
              (std::vector<UINT>{IDM_COPY, IDM_TOGGLE_PREVIEW, IDM_ZOOM_IN, IDM_BROWSE_MODE}));
}

TEST_F(MacroRunner, TheMacrosMenuCommandRunsTheMacro) {
    Add("Last", {RecordsStep(560)});
    Command(IDM_MACRO_FIRST + 0);
    EXPECT_EQ(Shown(), "Eve");
    EXPECT_EQ(Sent({IDM_LAST_RECORD}), std::vector<UINT>{IDM_LAST_RECORD});
}

TEST_F(MacroRunner, NextOnTheLastRecordEndsTheMacroButAReturnPointResumes) {
    // Main: last record, run Sub with return, then set the name. Sub: next
    // (there is none: Sub ends), then a step that must not run.
    Add("Main", {RecordsStep(560), RunStep(1, true), SetField("Name", "'back'")});
    Add("Sub", {RecordsStep(510), SetField("Name", "'never'")});
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Shown(), "back");
}

TEST_F(MacroRunner, ARunWithReturnResumesAfterTheJumpingStep) {
    // Step 2 of 5 jumps into a macro of 3 steps; the run goes on at step 3.
    Add("Five", {RecordsStep(550), RunStep(1, true), RecordsStep(560), RecordsStep(550), RecordsStep(560)});
    Add("Three", {RecordsStep(510), RecordsStep(510), RecordsStep(510)});
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Sent({IDM_FIRST_RECORD, IDM_LAST_RECORD, IDM_NEXT_RECORD}),
              (std::vector<UINT>{IDM_FIRST_RECORD, IDM_NEXT_RECORD, IDM_NEXT_RECORD, IDM_NEXT_RECORD, IDM_LAST_RECORD,
                                 IDM_FIRST_RECORD, IDM_LAST_RECORD}));
    // Without return the caller's rest is dropped.
    Commands().clear();
    array_->macros[0]->steps[1].word[1] = 0;
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Sent({IDM_FIRST_RECORD, IDM_LAST_RECORD, IDM_NEXT_RECORD}),
              (std::vector<UINT>{IDM_FIRST_RECORD, IDM_NEXT_RECORD, IDM_NEXT_RECORD, IDM_NEXT_RECORD}));
}

TEST_F(MacroRunner, ASortWithAKeyAndANamedFindRunAsOneFind) {
    const uint16_t find = NamedFind("Not Bob", "<>Bob");
    MMSTEP sort = RunnerStep(kStepSort, 0, 1);
    ASSERT_EQ(exprCreateS(&sort.key), 0);
    CompiledExpressionRecord *code = JoinCompileFieldExpression(join_, Field("Name"), 0);
    ASSERT_TRUE(code);
    ASSERT_EQ(exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, 0, &sort.key), 0);
    FreeCompiledExpression(code);
    sort.word[2] = 1;
    MMSTEP named = RunnerStep(kStepFind, 0, kFindNamed | uint32_t(find) << 16);
    named.SetLow(2, uint16_t(kMacroNone));
    Add("Sorted", {std::move(sort), std::move(named)});
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Eve", "Dee", "Cy", "Ada"}));
}

TEST_F(MacroRunner, ANamedFindThatFindsNothingReportsOrRunsItsMacro) {
    const uint16_t none = NamedFind("Nobody", "Zed");
    MMSTEP find = RunnerStep(kStepFind, 0, kFindNamed | uint32_t(none) << 16);
    find.SetLow(2, uint16_t(kMacroNone));
    Add("Finds", {std::move(find), RecordsStep(560)});
    EXPECT_EQ(Run(0), 33008);
    EXPECT_EQ(BoxIds(), std::vector<int32_t>{33009});
    EXPECT_EQ(Found().size(), 5u) << "the found set stays";
    // With a not-found macro the run goes on there at step 0, without return.
    array_->macros[0]->steps[0].SetLow(2, 1);
    Add("Else", {RecordsStep(550), SetField("Name", "'else'")});
    g_boxes.clear();
    Commands().clear();
    EXPECT_EQ(Run(0), 0);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(Sent({IDM_FIRST_RECORD, IDM_LAST_RECORD}), std::vector<UINT>{IDM_FIRST_RECORD});
    EXPECT_EQ(Shown(), "else");
}

TEST_F(MacroRunner, ANewFindWaitsForTheUsersRequest) {
    // The user fills in a request that finds nothing and gives up.
    MMSTEP find = RunnerStep(kStepFind, 0, kFindNew);
    find.SetLow(2, uint16_t(kMacroNone));
    Add("New", {std::move(find)});
    g_answers = {IDNO}; // "Change the find requests?" No
    testkit::Respond("fill in a request that finds nothing", [this] {
        ASSERT_TRUE(Doc()->modeWord & kModeFind);
        AJoinRecord *r = CurrentRecord();
        FieldConversion conversion{};
        ASSERT_EQ(SetRecordFieldValue(r, Field("Name"), "Zed", &conversion, 0), 0);
        PostMessageA(AppState().mainFrame, WM_COMMAND, IDM_ENTER_RECORD, 0);
    });
    EXPECT_EQ(Run(0), 33008);
    EXPECT_EQ(BoxIds(), (std::vector<int32_t>{33008, 33009}));
    EXPECT_FALSE(Doc()->modeWord & kModeFind);

    // A click into a field while the find waits ends the run at once.
    testkit::Respond("a click takes the field", [] {
        SetMacroQueueReady(0);
        PostMessageA(AppState().mainFrame, WM_COMMAND, IDM_BROWSE_MODE, 0);
    });
    g_boxes.clear();
    EXPECT_EQ(Run(0), -1);
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(MacroRunner, MessageButtonsJumpContinueAndStop) {
    // Two buttons: Yes jumps (with return) into "Mark", No takes target 2.
    Add("Ask", {Message("Go?", "Yes", "No", 1, kTargetStop), RecordsStep(560)});
    Add("Mark", {SetField("Name", "'marked'")});
    testkit::Respond("Yes", [] { testkit::PressButton(IDYES); });
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Shown(), "Eve") << "after the jump the caller's last step ran";
    Command(IDM_FIRST_RECORD);
    EXPECT_EQ(Shown(), "marked");

    // No: a stop target ends the run before the next step, continue goes on.
    struct Case {
        int16_t target2;
        int32_t result;
        const char *shown;
    } cases[] = {{kTargetStop, -1, "marked"}, {kTargetContinue, 0, "Eve"}};
    for (const Case &c : cases) {
        Command(IDM_FIRST_RECORD);
        array_->macros[0]->steps[0].buttons->target2 = c.target2;
        testkit::Respond("No", [] { testkit::PressButton(IDNO); });
        EXPECT_EQ(Run(0), c.result) << c.target2;
        EXPECT_EQ(Shown(), c.shown) << c.target2;
    }
    // One button: OK is target 1.
    Command(IDM_LAST_RECORD);
    Add("One", {Message("Mark it", "OK", "", 1, kTargetStop)});
    testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
    EXPECT_EQ(Run(2), 0);
    EXPECT_EQ(Shown(), "marked");
}

TEST_F(MacroRunner, AProcedureTargetThatFailsGives32831) {
    // The document lists a procedure that its (absent) script cannot run.
    GetDocumentScripts(join_, true)->procedures = {"Missing"};
    Add("Ask", {Message("Run it?", "Yes", "No", kFirstProcedureNumber, kTargetContinue), RecordsStep(560)});
    testkit::Respond("Yes", [] { testkit::PressButton(IDYES); });
    EXPECT_EQ(Run(0), -2);
    EXPECT_EQ(BoxIds(), std::vector<int32_t>{32831});
    EXPECT_EQ(Shown(), "Ada");
    // A run step naming no macro: 32815.
    g_boxes.clear();
    Add("Nowhere", {RunStep(40, false)});
    EXPECT_EQ(Run(1), -2);
    EXPECT_EQ(BoxIds(), std::vector<int32_t>{32815});
}

TEST_F(MacroRunner, ConditionsBranchOnTheCurrentRecord) {
    // Name > 'C': true runs "Big" (set the name), false goes on.
    Add("Test", {Condition("Name > 'C'", kRunAndLeave, 1, kRunContinue, -1), SetField("Name", "'small'")});
    Add("Big", {SetField("Name", "'big'")});
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Shown(), "small") << "Ada comes before C";
    Command(IDM_LAST_RECORD);
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Shown(), "big");
    // Not true or false: 33110.
    Add("Bad", {Condition("City", kRunAndLeave, 1, kRunContinue, -1)});
    EXPECT_EQ(Run(2), 33110);
    EXPECT_EQ(BoxIds(), std::vector<int32_t>{33110});
}

TEST_F(MacroRunner, SetFieldStoresTheValueAndRefusesACalculatedField) {
    Add("Set", {SetField("Name", "'Zoe'"), RecordsStep(510)});
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Shown(), "Bob");
    Command(IDM_FIRST_RECORD);
    EXPECT_EQ(Shown(), "Zoe") << "the value was written with the move";
    // A calculated field: 32822; No gives -5.
    const FieldID calc = JoinFindFieldByName(join_, "Double", kTableCalc);
    ASSERT_TRUE(calc);
    MMSTEP s = SetField("Name", "'x'");
    s.word[0] = calc;
    Add("Calc", {std::move(s)});
    g_answers = {IDNO};
    EXPECT_EQ(Run(1), -5);
    EXPECT_EQ(BoxIds(), std::vector<int32_t>{32822});
}

TEST_F(MacroRunner, AViewStepNamingNoViewGives32803) {
    MMSTEP s = RunnerStep(kStepView, 0, 650);
    s.SetText(0, "Nowhere");
    Add("View", {std::move(s), RecordsStep(560)});
    EXPECT_EQ(Run(0), -7);
    EXPECT_EQ(BoxIds(), std::vector<int32_t>{32803});
    EXPECT_EQ(Shown(), "Ada");
}

TEST_F(MacroRunner, DeleteFileStepsCheckAndAsk) {
    const std::string elsewhere = testkit::TempDir() + "/../s10_elsewhere.txt";
    std::ofstream(elsewhere) << "keep";
    const std::string inside = dir_ + "/scratch.txt";
    std::ofstream(inside) << "scratch";
    struct Case {
        std::string file;
        uint32_t flags;
        std::vector<int> answers;
        std::vector<int32_t> boxes;
        bool exists;
    } cases[] = {
        {dir_ + "/missing.txt", 2, {}, {33098}, false},
        {elsewhere, 2, {IDNO}, {32941}, true},
        // "Do not ask" still asks for a file outside the document's folder.
        {elsewhere, 2 | 4, {IDNO}, {32941}, true},
        {inside, 2 | 4, {}, {}, false},
    };
    for (const Case &c : cases) {
        Clear();
        MMSTEP s = RunnerStep(kStepDelete, 0, c.flags);
        s.SetText(0, c.file.c_str());
        Add("Delete", {std::move(s)});
        g_boxes.clear();
        g_answers = c.answers;
        EXPECT_EQ(Run(0), 0) << c.file;
        EXPECT_EQ(BoxIds(), c.boxes) << c.file;
        EXPECT_EQ(std::filesystem::exists(c.file), c.exists) << c.file;
    }
    // A file another holds: 33097.
    HANDLE held = CreateFileA(elsewhere.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, HANDLE());
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Clear();
    MMSTEP s = RunnerStep(kStepDelete, 0, 2);
    s.SetText(0, elsewhere.c_str());
    Add("Delete", {std::move(s)});
    g_boxes.clear();
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(BoxIds(), std::vector<int32_t>{33097});
    CloseHandle(held);
    std::filesystem::remove(elsewhere);
}

TEST_F(MacroRunner, ACloseStepPostsTheCloseAndEndsTheRun) {
    Add("Close", {RunnerStep(kStepClose), RecordsStep(560)});
    EXPECT_EQ(RunMacroByIndex(join_, 0, nullptr), -8);
    EXPECT_EQ(Shown(), "Ada") << "nothing ran after the close";
    testkit::PumpUntilIdle();
    EXPECT_FALSE(Sent({IDM_FILE_CLOSE}).empty());
    EXPECT_FALSE(IsWindow(view_)) << "the document closed";
    view_ = HWND();
}

// A Mail step hands its options to the mail service; asked interactively
// (options 0) the mail dialogs come without the cancel window over them.
TEST_F(MacroRunner, AMailStepMailsTheViewWithItsOptions) {
    static std::vector<std::pair<uint32_t, bool>> calls;
    calls.clear();
    RunnerHooks().mailCurrentView = [](uint32_t *options) {
        calls.emplace_back(*options, ActiveProgressWindow() != HWND());
        return 0;
    };
    Add("Mail", {RunnerStep(kStepMail, 0, 0x00010020), RunnerStep(kStepMail, 0, 0), RecordsStep(560)});
    EXPECT_EQ(Run(0), 0);
    RunnerHooks().mailCurrentView = nullptr;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(0x00010020u, true));
    EXPECT_EQ(calls[1], std::make_pair(0u, false)) << "the mail dialogs are not under the cancel window";
    EXPECT_EQ(Sent({IDM_LAST_RECORD}), std::vector<UINT>{IDM_LAST_RECORD}) << "the run goes on after mailing";
}

TEST_F(MacroRunner, CancelInTheCancelWindowStopsTheRun) {
    // The user presses Cancel while the first command runs.
    g_onCommand = [](UINT id) {
        if (id == IDM_FIRST_RECORD)
            if (HWND cancel = ActiveProgressWindow())
                PostMessageA(cancel, WM_COMMAND, IDCANCEL, 0);
    };
    Add("Long", {RecordsStep(550), RecordsStep(560)});
    EXPECT_EQ(Run(0), -1);
    EXPECT_EQ(Sent({IDM_FIRST_RECORD, IDM_LAST_RECORD}), std::vector<UINT>{IDM_FIRST_RECORD});
    EXPECT_FALSE(ActiveProgressWindow()) << "the cancel window is gone";
    EXPECT_TRUE(IsWindowEnabled(AppState().mainFrame));
}

TEST_F(MacroRunner, AKeysStepTypesIntoTheFieldAndShiftTabMovesBack) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvssndky.so"));
    Click(Field("City"));
    ASSERT_EQ(Focus(), Field("City"));
    SendMessageA(Doc()->focusEditWindow, EM_SETSEL, 0, -1);
    Add("Type", {Keys("ab{(}+{TAB}")});
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Focus(), Field("Name")) << "Shift+Tab went back one field";
    EXPECT_EQ(Value("City"), "ab(");
}

TEST_F(MacroRunner, TheSendKeysModuleIsNotLoadedFromTheCurrentDirectory) {
    // Only a copy beside the document, which is the current directory (as
    // after an Open step): the Keys step types nothing.
    std::filesystem::copy_file(testkit::BuildBinDir() + "/zvssndky.so", dir_ + "/zvssndky.so");
    ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
    Click(Field("City"));
    const std::string before = Value("City");
    Add("Type", {Keys("xyz")});
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Value("City"), before);
}

// The step moves the focus off the field it started on and turns queuing
// back on after its moves.
TEST_F(MacroRunner, ATabStepMovesTheFocusOn) {
    Click(Field("Name"));
    ASSERT_EQ(Focus(), Field("Name"));
    Add("Tab", {RunnerStep(kStepTab, 1)});
    EXPECT_EQ(Run(0), 0);
    EXPECT_NE(Focus(), Field("Name"));
    EXPECT_NE(Focus(), 0u);
    EXPECT_EQ(SetMacroQueueEnabled(1), 1) << "queuing is back on after the step";
}

TEST_F(MacroRunner, AnOpenStepAsksBeforeItStartsAProgram) {
    ASSERT_TRUE(testkit::CopyFromBuild("start_probe"));
    const std::string journal = testkit::ProgramDir() + "/start_probe.journal";
    MMSTEP s = RunnerStep(kStepOpen, 0, 1);
    s.SetText(0, "start_probe arg");
    Add("Open", {std::move(s)});
    // No: nothing starts.
    g_answers = {IDNO};
    EXPECT_EQ(Run(0), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].id, 33113);
    EXPECT_NE(g_boxes[0].text.find("start_probe"), std::string::npos) << g_boxes[0].text;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(journal));
    // Yes: the program starts with the one argument.
    g_answers = {IDYES};
    EXPECT_EQ(Run(0), 0);
    for (int i = 0; i < 500 && !std::filesystem::exists(journal); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(journal);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "arg\n");
}

// A document of the program's own opens unasked from the running document's
// folder only; from anywhere else the step asks first.
TEST_F(MacroRunner, AnOpenStepAsksBeforeItOpensADocumentFromElsewhere) {
    const std::string elsewhere = dir_ + "/other/elsewhere.ksr";
    for (const auto &[name, asks] : std::vector<std::pair<std::string, bool>>{
             {"beside.ksr", false}, {dir_ + "/beside.ksr", false}, {elsewhere, true}}) {
        MMSTEP s = RunnerStep(kStepOpen, 0, 1);
        s.SetText(0, name.c_str());
        Clear();
        Add("Open", {std::move(s)});
        g_boxes.clear();
        g_answers = {IDNO};
        Run(0);
        const bool asked = std::any_of(g_boxes.begin(), g_boxes.end(), [](const Box &b) { return b.id == 33113; });
        EXPECT_EQ(asked, asks) << name;
    }
}

// The end-to-end fixture (data/README.md): the worksheet sample with an
// "Open" macro appended to its "DOCUMENT" stream: next record (Bob), Set
// field Name = 'seen', Records refresh (which commits the record).
// Renaming a view through its tab renames what the macros' View and
// Menu-switch steps name; other texts and other names stay.
TEST_F(MacroRunner, RenamingAViewRenamesTheStepsNamingIt) {
    auto *view = static_cast<ViewData *>(AppState().currentViewData);
    ASSERT_NE(view, nullptr);
    const std::string old = view->name;
    auto *m = new Macro30();
    SetMacroName(m, "Go");
    SetMacroStepCount(m, 0, -1);
    struct Case {
        int16_t kind;
        std::string text;
        std::string after;
    } cases[] = {
        {kStepView, old, "Renamed"},
        {kStepMenuSwitch, old, "Renamed"},
        {kStepView, old + "x", old + "x"},
        {kStepKeys, old, old},
    };
    for (const Case &c : cases) {
        MMSTEP s;
        ResetMacroStep(&s, c.kind);
        s.SetText(0, c.text.c_str());
        InsertMacroSteps(m, m->Count(), &s, 1);
    }
    array_->Append(m);
    ASSERT_NE(ViewBarServices().renameView, nullptr);
    ASSERT_EQ(ViewBarServices().renameView(AppState().currentViewDataHandle, "Renamed"), 0);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(m->steps[i].Text(0), cases[i].after) << i;
}

TEST_F(MacroRunner, WritesTheRunnerFixture) {
    const char *out = std::getenv("KESTRANE_MACRO_RUNNER_FIXTURE");
    if (!out)
        GTEST_SKIP();
    Macro30 open;
    SetMacroName(&open, "Open");
    open.steps.clear();
    open.steps.push_back(RecordsStep(510));
    open.steps.push_back(SetField("Name", "'seen'"));
    open.steps.push_back(RecordsStep(530));
    DocStream *w = DocStreamCreateWriter();
    ASSERT_EQ(WriteMacro(w, open), 0);
    ASSERT_EQ(DocStreamFinish(w), 0);
    size_t size = 0;
    const uint8_t *data = DocStreamData(w, &size);
    const std::vector<uint8_t> record(data, data + size);
    DocStreamFree(w);
    std::u16string wide;
    for (const char *c = out; *c; ++c)
        wide += char16_t(static_cast<unsigned char>(*c));
    IStorage *root = nullptr;
    ASSERT_EQ(StgOpenStorage(reinterpret_cast<const OLECHAR *>(wide.c_str()), nullptr,
                             STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    IStream *stream = nullptr;
    ASSERT_EQ(root->OpenStream(reinterpret_cast<const OLECHAR *>(u"DOCUMENT"), nullptr,
                               STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream),
              S_OK);
    LARGE_INTEGER end{};
    ULARGE_INTEGER at{};
    ASSERT_EQ(stream->Seek(end, STREAM_SEEK_END, &at), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(record.data(), ULONG(record.size()), &written), S_OK);
    EXPECT_EQ(written, record.size());
    stream->Release();
    EXPECT_EQ(root->Commit(0), S_OK);
    root->Release();
}

// The translator, one step at a time: every kind and value it writes.
TEST_F(MacroRunner, TranslationGoldenTable) {
    auto text = [&](MMSTEP s) {
        Macro30 m;
        m.steps.clear();
        m.steps.push_back(std::move(s));
        ScriptTranslation context{join_, {1, 1, 1, 1, 1}};
        return TranslateMacroToScript(&context, m)->text;
    };
    auto withText = [](MMSTEP s, int w, const char *t) {
        s.SetText(w, t);
        return s;
    };
    const std::string app = "CurrentApplication.ApplicationWindow.DoMenuCommand(";
    struct Row {
        MMSTEP step;
        std::string expected;
    };
    std::vector<Row> rows;
    rows.push_back({RunnerStep(kStepBrowse), "CurrentWindow.Browse\n"});
    rows.push_back({RunnerStep(kStepClose), "CurrentWindow.Close\n"});
    rows.push_back({RunnerStep(kStepClose, 0, 1), app + "IDM_CLOSEANDDISC)\n"});
    // Delete by its low two bits, bit 2 ("do not ask") set.
    rows.push_back({RunnerStep(kStepDelete, 0, 4), "CurrentWindow.DeleteRecord\n"});
    rows.push_back({RunnerStep(kStepDelete, 0, 5), "CurrentWindow.DeleteFoundSet\n"});
    rows.push_back(
        {withText(RunnerStep(kStepDelete, 0, 6), 0, "a\"b.txt"), "CurrentWindow.DeleteFile \"a\"\"b.txt\", FALSE\n"});
    rows.push_back({RunnerStep(kStepReplicate), app + "IDM_REPLICATE)\n"});
    const char *edits[] = {"CurrentWindow.Cut\n", nullptr, "CurrentWindow.Paste\n", nullptr,
                           "CurrentWindow.SelectAll\n"};
    for (uint32_t i = 0; i < 5; ++i)
        rows.push_back(
            {RunnerStep(kStepEdit, 0, i), edits[i] ? edits[i] : app + (i == 1 ? "IDM_COPY)\n" : "IDM_PASTELINK)\n")});
    rows.push_back({RunnerStep(kStepEnter), "SendKeys \"{ENTER}\", True\n"});
    rows.push_back({RunnerStep(kStepExit), "CurrentApplication.Quit\n"});
    rows.push_back({RunnerStep(kStepExport), app + "IDM_EXPORT)\n"});
    rows.push_back({RunnerStep(kStepImport), app + "IDM_IMPORT)\n"});
    rows.push_back({RunnerStep(kStepFind, 0, kFindNew), app + "IDM_FIND)\n"});
    rows.push_back({RunnerStep(kStepFind, 0, kFindAgain), app + "IDM_FINDAGAIN)\n"});
    rows.push_back({RunnerStep(kStepFind, 0, kFindAll), "CurrentDocument.Window.FindAll\n"});
    rows.push_back({RunnerStep(kStepFind, 0, kFindRefresh), "CurrentDocument.Window.Refresh\n"});
    rows.push_back({RunnerStep(kStepFind, 0, kFindNamed), "CurrentDocument.Window.Refresh\n"});
    rows.push_back({RunnerStep(kStepFind, 0, kFindAssistant), app + "IDM_FINDASSISTANT)\n"});
    const std::pair<uint32_t, const char *> records[] = {
        {510, "CurrentWindow.NextRecord\n"},
        {520, "CurrentWindow.PrevRecord\n"},
        {530, "CurrentWindow.CurrentRecord = CurrentWindow.CurrentRecord\n"},
        {550, "CurrentWindow.FirstRecord\n"},
        {560, "CurrentWindow.LastRecord\n"},
        {570, "CurrentWindow.NewRecord\n"},
        {580, "CurrentWindow.HideRecord\n"},
        {590, "CurrentWindow.DuplicateRecord\n"},
        {600, ""}};
    for (const auto &[op, line] : records)
        rows.push_back({RunnerStep(kStepRecords, 0, op), line});
    rows.push_back({RunnerStep(kStepRecords, 7, 540), "CurrentWindow.CurrentRecord = 7\n"});
    rows.push_back({withText(RunnerStep(kStepView, 0, 660), 0, "My View"),
                    "Dim vView as Variant\nSet vView = CurrentWindow.ActiveView\n"
                    "Set CurrentWindow.ActiveView = CurrentDocument.My~ View\nCurrentView.visible = True\n"
                    "Set CurrentWindow.ActiveView = vView\n"});
    rows.push_back({withText(RunnerStep(kStepView, 0, 650), 0, "My View"),
                    "Set CurrentWindow.ActiveView = CurrentDocument.My~ View\n"});
    rows.push_back(
        {RunnerStep(kStepMail), app + "IDM_SENDMAIL)\n'Recording of mail options not supported in this release\n"});
    rows.push_back({RunnerStep(kStepMenuSwitch), "'Menu Switch not available in ZorvaScript\n"});
    rows.push_back({RunnerStep(kStepSpellCheck), app + "IDM_SPELLCHECK)\n"});
    rows.push_back({withText(RunnerStep(kStepOpen, 0, 1), 0, "tool arg"), app + "IDM_OPEN)\n"});
    rows.push_back({withText(RunnerStep(kStepOpen, 0, 1), 0, "C:\\DATA\\My\"s.KSR"),
                    "CurrentApplication.OpenDocument \"My\"\"s.KSR\", \"C:\\DATA\"\n"});
    rows.push_back({RunnerStep(kStepPreview), "CurrentWindow.PrintPreview\n"});
    rows.push_back({RunnerStep(kStepPrint), "CurrentWindow.Print\n"});
    rows.push_back({RunnerStep(kStepSave), "CurrentWindow.SaveChanges\n"});
    rows.push_back({RunnerStep(kStepSave, 0, 1), app + "IDM_SAVEAS)\n"});
    const char *zooms[] = {nullptr,
                           "CurrentWindow.Zoom(100)\n",
                           nullptr,
                           "CurrentWindow.Zoom(200)\n",
                           "CurrentWindow.Zoom(85)\n",
                           "CurrentWindow.Zoom(75)\n",
                           "CurrentWindow.Zoom(50)\n",
                           "CurrentWindow.Zoom(25)\n"};
    for (uint32_t i = 0; i < 8; ++i)
        rows.push_back(
            {RunnerStep(kStepZoom, 0, i), zooms[i] ? zooms[i] : app + (i ? "IDM_ZOOMOUT)\n" : "IDM_ZOOMIN)\n")});
    rows.push_back({RunnerStep(kStepSort), app + "IDM_SORT)\n"});
    // The last page is the view's page count when the text is made.
    rows.push_back(
        {RunnerStep(kStepPage, 0, 510), "CurrentView.CurrentPageNum = " + std::to_string(View()->pageCount) + "\n"});
    rows.push_back({RunnerStep(kStepPage, 0, 500), "CurrentView.CurrentPageNum = 1\n"});
    rows.push_back({RunnerStep(kStepPage, 0, 520), "CurrentView.CurrentPageNum = CurrentView.CurrentPageNum - 1\n"});
    rows.push_back({RunnerStep(kStepPage, 0, 530), "CurrentView.CurrentPageNum = CurrentView.CurrentPageNum + 1\n"});
    rows.push_back({RunnerStep(kStepPage, 4, 540), "CurrentView.CurrentPageNum = 4\n"});
    rows.push_back({RunnerStep(kStepTab, 3), "CurrentWindow.TabTo 3\n"});
    rows.push_back({Keys("ab{(}\r"), "SendKeys \"ab{(}\", True\n\n"});
    rows.push_back({Keys("say \"hi\""), "SendKeys \"say \"\"hi\"\"\", True\n\n"});
    rows.push_back({RunnerStep(kStepInternetTools), app + "IDM_SHOW_INTERNET_TOOLS)\n"});
    rows.push_back({RunnerStep(kStepOlderFindSort), ""});
    rows.push_back(
        {Message("Say \"go\"", "Yes", "No", kTargetContinue, kTargetStop), "MessageBox \"Say \"\"go\"\"\",1,\"\"\n"});
    rows.push_back({Message("Jump", "Yes", "", 3, kTargetStop),
                    "MessageBox \"Jump\",0,\"\"\n'Not all macro message options are available in ZorvaScript,\n"
                    "'please see ZorvaScript help for details.\n"});
    rows.push_back({RunStep(0, false), "RunKestraneMacro(\"Main\")\n"});
    rows.push_back({SetField("Name", "'seen'"),
                    "if CurrentView.Type = $KsrWorkSheet then\nCurrentView.SetText \"seen\",\"Name\"\nelse\n"
                    "CurrentView.Body.Name.Text = \"seen\"\nend if\n"});
    Add("Main", {RecordsStep(550)});
    for (Row &row : rows) {
        const std::string expected = row.expected;
        const int16_t kind = row.step.kind;
        EXPECT_EQ(text(std::move(row.step)), expected) << "kind " << kind;
    }
    // An empty macro gives an empty text.
    Macro30 empty;
    empty.steps.clear();
    ScriptTranslation context{join_, {}};
    EXPECT_EQ(TranslateMacroToScript(&context, empty)->text, "");
}

TEST_F(MacroRunner, TranslatedFindsDeclareTheirVariables) {
    // Conditions and duplicates: fFind, fDups, then FindSort on fDups.
    const uint16_t n = NamedFind("Twice", ">1");
    StoredFind *f = JoinStoredFind(join_, n);
    ASSERT_EQ(exprCreateS(&f->duplicatesKey), 0);
    CompiledExpressionRecord *code = JoinCompileFieldExpression(join_, Field("Name"), 0);
    ASSERT_TRUE(code);
    exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, 1, &f->duplicatesKey);
    FreeCompiledExpression(code);
    f->duplicatesKind = kDuplicatesAllButFirst;
    Macro30 m;
    m.steps.clear();
    m.steps.push_back(RunnerStep(kStepFind, 0, kFindNamed | uint32_t(n) << 16));
    ScriptTranslation context{join_, {1, 1, 1, 1, 1}};
    EXPECT_EQ(TranslateMacroToScript(&context, m)->text,
              "Dim fFind as new Find\nfFind.And \"Name\", \">1\"\nDim fDups as new Findduplicate\n"
              "fDups.Excludefirst =True\nfDups.Add \"Name\"\nCurrentWindow.FindSort fDups\n\n");
    // The second translation numbers its variables on.
    EXPECT_NE(TranslateMacroToScript(&context, m)->text.find("Dim fFind2 as new Find"), std::string::npos);

    // A field inside an "@" call is doubled, but not inside a literal.
    struct Case {
        std::string in, out;
    } cases[] = {{"@LEFT(Name,1)", "@LEFT(\"\"Name\"\",1)"},
                 {"=@LEFT(\"Name\",1)", "=@LEFT(\"\"Name\"\",1)"},
                 {"'x @LEFT(Name,1)'", "'x @LEFT(Name,1)'"},
                 {"@TODAY()", "@TODAY()"},
                 {"@LEFT(Name", "@LEFT(Name"}};
    for (const Case &c : cases) {
        std::string text = c.in;
        QuoteFieldNamesInFunctionCalls(join_, &text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

} // namespace
