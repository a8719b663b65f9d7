// The macro recorder: events become steps, typed keys merge, and a
// recording ends in the macro definition dialog.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/macro/editor/recorder.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/macro/model/macro_records.h"
#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace {

class Recorder : public winmgr_test::RecordViewTest {
  protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterMacroRecords();
        InstallMacroServices();
        recorder_.Start();
    }
    void TearDown() override {
        testkit::ClearResponses();
        recorder_.Reset();
        RecordViewTest::TearDown();
        UnregisterMacroRecords();
    }
    void Char(char c, int16_t count = 1) { recorder_.AddEvent(24, uintptr_t(uint8_t(c)), count); }
    void Virtual(uint32_t code) {
        recorder_.SetVirtualKey();
        recorder_.AddEvent(24, code, 1);
    }
    std::vector<std::string> Keys() {
        std::vector<std::string> texts;
        for (const MMSTEP &s : recorder_.macro->steps)
            texts.push_back(s.kind == kStepKeys ? s.Text(0) : "#" + std::to_string(s.kind));
        return texts;
    }
    AMacroRecorder recorder_;
};

TEST_F(Recorder, TypedKeysMergeIntoOneKeysStep) {
    Char('a');
    Char('b');
    Char('(');
    EXPECT_EQ(Keys(), std::vector<std::string>{"ab{(}"});
    recorder_.AddEvent(0, 0, 0);
    Char('+', -1);
    Virtual(9);
    Char('{');
    Char('%');
    Char('%');
    Char('%');
    Char('\t'); // arrives as a virtual key: nothing
    EXPECT_EQ(Keys(), (std::vector<std::string>{"ab{(}", "#-1", "+{TAB}{{}{%}{%}{%}"}));
    recorder_.AddEvent(15, 510, 0);
    Virtual(255);
    EXPECT_EQ(Keys().back(), "") << "an unknown key: an empty Keys step";
}

TEST_F(Recorder, KeysPastTheKeysPageStartANewStep) {
    Char('x');
    Char('x', int16_t(kKeysStepMost - 2));
    Char('y', 2);
    ASSERT_EQ(Keys().size(), 2u);
    EXPECT_EQ(Keys()[0].size(), kKeysStepMost - 1);
    EXPECT_EQ(Keys()[1], "yy");
}

TEST_F(Recorder, EventsAndTheStepsTheyMake) {
    recorder_.AddEvent(15, 570, 0);
    recorder_.AddEvent(15, 530, 0); // the refresh of a new record
    recorder_.AddEvent(15, 540, 12);
    recorder_.AddEvent(20, 9999, 0);
    recorder_.AddEvent(20, 4355, 0);
    recorder_.AddEvent(7, 0, 0);
    recorder_.AddEvent(3, 0, 0); // after Exit: an empty step
    const auto &s = recorder_.macro->steps;
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].kind, kStepRecords);
    EXPECT_EQ(s[0].word[1], 570u);
    EXPECT_EQ(s[1].word[1], 540u);
    EXPECT_EQ(s[1].word[0], 12u);
    EXPECT_EQ(s[2].kind, kStepZoom);
    EXPECT_EQ(s[2].word[1], 0u) << "an unknown zoom id: zoom in";
    EXPECT_EQ(s[3].word[1], 7u);
    EXPECT_EQ(s[4].kind, kStepExit);
    EXPECT_EQ(s[5].kind, kStepEmpty);
}

TEST_F(Recorder, TheMainCommandsRecordTheirSteps) {
    AMacroRecorder *app = ApplicationRecorder();
    app->Start();
    for (UINT id : {UINT(IDM_NEW_RECORD), UINT(IDM_COPY), UINT(4354), UINT(IDM_REFRESH_DATA), UINT(IDM_FILE_EXIT),
                    UINT(IDM_FIRST_RECORD)})
        RecordMainCommand(id);
    std::vector<std::pair<int16_t, uint32_t>> steps;
    for (const MMSTEP &s : app->macro->steps)
        steps.emplace_back(s.kind, s.word[1]);
    app->Reset();
    EXPECT_EQ(steps, (std::vector<std::pair<int16_t, uint32_t>>{
                         {kStepRecords, 570}, {kStepEdit, 1}, {kStepZoom, 6}, {kStepFind, 540}, {kStepExit, 0}}));
    RecordMainCommand(IDM_NEW_RECORD); // idle: nothing, no crash
}

TEST_F(Recorder, AFinishedRecordingOpensTheDefinitionDialogAndReplacesTheSameName) {
    AMacroArray *array = JoinMacroArrayMade(static_cast<AJoin *>(AppState().currentJoin));
    ASSERT_TRUE(array);
    auto *old = new Macro30();
    SetMacroName(old, "Tour");
    array->Append(old);
    SetMacroName(recorder_.macro.get(), "Tour");
    recorder_.AddEvent(15, 560, 0);
    recorder_.AddEvent(15, 550, 0);
    std::vector<int16_t> shown;
    int32_t index = -2;
    testkit::Respond("definition", [&] {
        AMacroDefinitionDialog *d = CurrentMacroDefinitionDialog();
        ASSERT_TRUE(d);
        index = d->macroIndex;
        for (const MMSTEP &s : d->workingCopy->steps)
            shown.push_back(s.kind);
        SendMessageA(d->window, WM_COMMAND, IDOK, 0);
    });
    recorder_.Finish();
    testkit::PumpUntilIdle();
    EXPECT_EQ(index, 0);
    EXPECT_EQ(shown, (std::vector<int16_t>{kStepRecords, kStepRecords, kStepEmpty}));
    array = JoinMacroArray(static_cast<AJoin *>(AppState().currentJoin));
    ASSERT_EQ(array->Count(), 1);
    ASSERT_EQ(array->At(0)->Count(), 2);
    EXPECT_EQ(array->At(0)->steps[0].word[1], 560u);
    EXPECT_EQ(array->At(0)->steps[1].word[1], 550u);
}

TEST_F(Recorder, AnEmptyRecordingEndsWithOneEmptyStep) {
    recorder_.AddEvent(0, 0, 0);
    testkit::Respond("definition", [] {
        AMacroDefinitionDialog *d = CurrentMacroDefinitionDialog();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->workingCopy->Count(), 1);
        SendMessageA(d->window, WM_COMMAND, IDCANCEL, 0);
    });
    recorder_.Finish();
    testkit::PumpUntilIdle();
    ASSERT_EQ(recorder_.macro->Count(), 1);
    EXPECT_EQ(recorder_.macro->steps[0].kind, kStepEmpty);
}

// Recording into the script at the editor's cursor (540) is offered while
// the document's script IDE is open; chosen, it is the recording's target.
TEST_F(Recorder, RecordingIntoTheScriptIsOfferedWhileTheScriptIdeIsOpen) {
    static bool ideOpen;
    static void *askedFor;
    const auto saved = ScriptHooks().ideFrameOf;
    ScriptHooks().ideFrameOf = [](void *module) {
        askedFor = module;
        return ideOpen ? AppState().mainFrame : HWND();
    };
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "IDE open" : "IDE closed");
        ideOpen = open;
        askedFor = nullptr;
        static bool offered;
        offered = !open;
        testkit::Respond("record dialog", [] {
            HWND dialog = testkit::ActiveDialog();
            offered = IsWindowEnabled(GetDlgItem(dialog, 540));
            if (!offered) {
                testkit::PressButton(510);
                return;
            }
            CheckRadioButton(dialog, 520, 540, 540);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(540, BN_CLICKED), 0);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 500)));
            testkit::PressButton(500);
        });
        RecordMacroCommand();
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(offered, open);
        EXPECT_EQ(askedFor, AppState().currentJoin);
        AMacroRecorder *recorder = ApplicationRecorder();
        if (open) {
            EXPECT_TRUE(recorder->IsActive());
            EXPECT_EQ(recorder->target, kRecordIntoEditor);
        } else {
            EXPECT_FALSE(recorder->IsActive()) << "cancelled";
        }
        recorder->Reset();
    }
    ScriptHooks().ideFrameOf = saved;
}

} // namespace
