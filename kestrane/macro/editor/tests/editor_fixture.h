// The macro editor's test fixture: the sample document open with five
// customers, its macro array made, message boxes answered by their id and
// the definition dialog run through the responder queue.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/macro/editor/macro_dialogs.h"
#include "kestrane/macro/editor/step_texts.h"
#include "kestrane/macro/model/macro_queue.h"
#include "kestrane/macro/model/macro_records.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

std::vector<int32_t> g_boxes;
std::vector<int> g_answers;
int AnswerBox(HWND, const char *, const char *, UINT, uint32_t help) {
    g_boxes.push_back(int32_t(help));
    if (g_answers.empty())
        return IDOK;
    const int answer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return answer;
}

std::vector<int32_t> g_runs;
int32_t JournalRunner(AJoin *, int32_t n, AJoinRecord *) {
    g_runs.push_back(n);
    return 0;
}

MMSTEP Step(int16_t kind, uint32_t w0 = 0, uint32_t w1 = 0, uint32_t w2 = 0) {
    MMSTEP s;
    ResetMacroStep(&s, kind);
    s.word[0] = w0;
    s.word[1] = w1;
    s.word[2] = w2;
    return s;
}

std::string Detail(const MMSTEP &s) {
    char buffer[kStepDetailSize] = "";
    return MakeStepDetailText(s, HWND(), buffer);
}

void Press(HWND dialog, int id, int notice = 0) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, notice), LPARAM(GetDlgItem(dialog, id).Value()));
}

class MacroEditor : public winmgr_test::RecordViewTest {
  public:
    void SetUp() override {
        RecordViewTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterMacroRecords();
        InstallMacroServices();
        SetMacroRunner(JournalRunner);
        RegisterMacroEditorCommands();
        MessageHooks().messageBoxWithHelp = AnswerBox;
        g_boxes.clear();
        g_answers.clear();
        g_runs.clear();
        join_ = Doc()->join;
        array_ = JoinMacroArrayMade(join_);
        ASSERT_TRUE(array_);
    }
    void TearDown() override {
        testkit::ClearResponses();
        RecordViewTest::TearDown();
        SetMacroRunner(nullptr);
        UnregisterMacroRecords();
    }
    AMacroArray *Array() { return JoinMacroArray(join_); }
    int32_t Add(const char *name, std::vector<MMSTEP> steps = {}) {
        auto *m = new Macro30();
        SetMacroName(m, name);
        if (!steps.empty())
            m->steps.clear();
        for (MMSTEP &s : steps)
            m->steps.push_back(std::move(s));
        m->steps.emplace_back();
        return Array()->Append(m);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const Macro30 *m : Array()->macros)
            names.emplace_back(m->name);
        return names;
    }
    // Runs the Macros dialog; act drives it (and ends it unless it did).
    INT_PTR Macros(std::function<void(AMacrosDialog *)> act) {
        testkit::Respond("macros", [act] {
            AMacrosDialog *d = CurrentMacrosDialog();
            ASSERT_TRUE(d);
            act(d);
            if (CurrentMacrosDialog() && IsWindow(d->window) && IsWindowVisible(d->window))
                Press(d->window, IDOK);
        });
        const INT_PTR r = RunCommand(IDM_MACROS_DIALOG, 0) ? 1 : 0;
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        return r;
    }
    static void Select(AMacrosDialog *d, std::vector<std::string> names) {
        HWND list = GetDlgItem(d->window, kMacrosList);
        SendMessageA(list, LB_SETSEL, FALSE, -1);
        for (const std::string &n : names) {
            const LRESULT at = SendMessageA(list, LB_FINDSTRING, WPARAM(-1), LPARAM(n.c_str()));
            SendMessageA(list, LB_SETSEL, TRUE, at);
        }
        d->UpdateMacrosButtons();
    }
    // Runs the definition dialog; act drives it and answers true for OK.
    int32_t Define(int32_t index, const Macro30 *starting, std::function<bool(AMacroDefinitionDialog *)> act) {
        testkit::Respond("definition", [act] {
            AMacroDefinitionDialog *d = CurrentMacroDefinitionDialog();
            ASSERT_TRUE(d);
            const bool ok = act(d);
            if (CurrentMacroDefinitionDialog() && !d->ended)
                Press(d->window, ok ? IDOK : IDCANCEL);
        });
        const int32_t r = RunMacroDefinitionDialog(join_, index, starting, AppState().mainFrame);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        return r;
    }
    // Gives the current step kind through the step-kind drop-down.
    static void ChooseKind(AMacroDefinitionDialog *d, int16_t kind) {
        HWND combo = d->kindCombo;
        const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0) == kStepCodeBase + kind)
                SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
        Press(d->window, kDefinitionKindCombo, CBN_SELCHANGE);
    }
    static void GoToRow(AMacroDefinitionDialog *d, int32_t row) {
        SendMessageA(d->grid, kGwRow, WPARAM(row), 1);
        SendMessageA(d->window, kGwnCellMoved, WPARAM(d->grid.Value()), LPARAM(GridMakeLong(0, row)));
    }
    static int32_t Rows(AMacroDefinitionDialog *d) { return int32_t(SendMessageA(d->grid, kGwCount, 0, 0)); }

    AJoin *join_ = nullptr;
    AMacroArray *array_ = nullptr;
};

} // namespace
