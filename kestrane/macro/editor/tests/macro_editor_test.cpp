// The macro editor over the sample document, headless: the step detail
// texts, the Macros dialog's commands, the macro definition dialog's
// working copy, grid and Tab routing, and the option pages. Dialogs are
// answered through the responder queue; message boxes by their message id.
#include <gtest/gtest.h>

#include "kestrane/macro/editor/tests/editor_fixture.h"

namespace {

// ---- step detail texts

TEST_F(MacroEditor, StepDetailTexts) {
    MMSTEP deleteFile = Step(kStepDelete, 0, 2 | 4);
    deleteFile.SetText(0, "old.dbf");
    MMSTEP keys = Step(kStepKeys);
    keys.SetText(0, std::string(300, 'k').c_str());
    const std::string sep(1, IntlListSeparator());
    struct Case {
        MMSTEP step;
        std::string text;
    } cases[] = {
        {std::move(deleteFile), "File old.dbf" + sep + "without asking"},
        {Step(kStepRecords, 7, 540), "Go to record 7"},
        {Step(kStepRecords, 0, 550), "First"},
        {Step(kStepZoom, 0, 3), "200%"},
        {Step(kStepZoom, 0, 4), "85%"},
        {Step(kStepZoom, 0, 5), "75%"},
        {Step(kStepZoom, 0, 6), "50%"},
        {Step(kStepZoom, 0, 7), "25%"},
        {Step(kStepZoom, 0, 8), ""},
        {Step(kStepClose, 0, 1), "and disconnect"},
        {Step(kStepEdit, 0, 4), "Select all"},
        {std::move(keys), std::string(kStepDetailMax, 'k')},
        {Step(kStepFillField), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Detail(c.step), c.text) << "kind " << c.step.kind;
}

TEST_F(MacroEditor, ALongConditionIsCutWithTheEllipsis) {
    Add("Target");
    MMSTEP run = Step(kStepRunMacro, 0, uint32_t(kRunAndLeave) << 16);
    CompiledExpressionRecord *condition = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "Name = 'abcdefghijklmnopqr' or Name = 'ABCD'", 1, 0, &condition), 0);
    run.expression = condition;
    run.word[2] = 1;
    const std::string text = Detail(run);
    EXPECT_NE(text.find("..."), std::string::npos) << text;
    EXPECT_EQ(text.find("ABCD"), std::string::npos) << text;
    EXPECT_NE(text.find("Target"), std::string::npos) << text;
}

// ---- the Macros dialog

TEST_F(MacroEditor, DeletingSeveralMacrosRemovesTheHighestFirst) {
    for (const char *n : {"A", "B", "C", "D", "E"})
        Add(n);
    // A runs E (4) and D (3): D's number moves down, E's reference goes.
    Add("F", {Step(kStepRunMacro, 3), Step(kStepRunMacro, 4)});
    std::swap(Array()->macros[0], Array()->macros[5]);
    Array()->macros[0]->number = 0;
    Array()->macros[5]->number = 5;
    // Now: F(0) B C D E A(5); delete C (2) and A (5).
    g_answers = {IDYES};
    Macros([](AMacrosDialog *d) {
        Select(d, {"C", "A"});
        Press(d->window, kMacrosDelete);
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"F", "B", "D", "E"}));
    EXPECT_EQ(g_boxes, std::vector<int32_t>{33093});
    const Macro30 *f = Array()->At(0);
    EXPECT_EQ(f->steps[0].Low(0), 2) << "D moved from 3 to 2";
    EXPECT_EQ(f->steps[1].Low(0), 3) << "E moved from 4 to 3";
    EXPECT_TRUE(JoinDocument(join_) && join_->changed);
}

TEST_F(MacroEditor, DeletingAReferencedMacroAsks32814AndNoKeepsIt) {
    Add("Called");
    Add("Caller", {Step(kStepRunMacro, 0)});
    g_answers = {IDNO};
    Macros([](AMacrosDialog *d) {
        Select(d, {"Called"});
        Press(d->window, kMacrosDelete);
    });
    EXPECT_EQ(g_boxes, std::vector<int32_t>{32814});
    EXPECT_EQ(Names(), (std::vector<std::string>{"Called", "Caller"}));
}

TEST_F(MacroEditor, TheCheckBoxShowsAMixedSelectionAndClearsTheBitOnAll) {
    Add("One");
    Add("Two");
    Array()->macros[0]->options |= kMacroFlagged;
    Macros([](AMacrosDialog *d) {
        Select(d, {"One", "Two"});
        EXPECT_EQ(IsDlgButtonChecked(d->window, kMacrosShownCheck), 2u);
        Press(d->window, kMacrosShownCheck);
        EXPECT_EQ(IsDlgButtonChecked(d->window, kMacrosShownCheck), UINT(BST_CHECKED));
    });
    EXPECT_EQ(Array()->macros[0]->options & kMacroFlagged, 0);
    EXPECT_EQ(Array()->macros[1]->options & kMacroFlagged, 0);
}

TEST_F(MacroEditor, RunQueuesTheOneSelectedMacroAndOKRunsNothing) {
    Add("First");
    Add("Second");
    Macros([](AMacrosDialog *d) { Select(d, {"Second"}); });
    EXPECT_TRUE(g_runs.empty());
    Macros([](AMacrosDialog *d) {
        Select(d, {"Second"});
        Press(d->window, kMacrosRun);
    });
    EXPECT_EQ(g_runs, std::vector<int32_t>{1});
    g_runs.clear();
    Macros([](AMacrosDialog *d) {
        Select(d, {"First", "Second"});
        Press(d->window, kMacrosRun);
    });
    EXPECT_TRUE(g_runs.empty()) << "two selected: nothing to run";
}

TEST_F(MacroEditor, NewStartsWithTheViewAndItsFindAndOKStoresIt) {
    const uint16_t find = FindAllocate(join_, true);
    ASSERT_NE(find, 0);
    std::snprintf(JoinStoredFind(join_, find)->name, kStoredFindNameSize, "%s", "Shown");
    static uint16_t s_find;
    s_find = find;
    auto before = StoredFindServices().foundSet;
    StoredFindServices().foundSet = [](AJoin *, uint16_t *n, const KeyExpression **key, TableID *) {
        *n = s_find;
        *key = nullptr;
        return true;
    };
    std::vector<int16_t> kinds;
    Macros([&](AMacrosDialog *d) {
        testkit::Respond("definition", [&] {
            AMacroDefinitionDialog *def = CurrentMacroDefinitionDialog();
            ASSERT_TRUE(def);
            EXPECT_FALSE(IsWindowVisible(d->window)) << "the Macros dialog hides";
            for (const MMSTEP &s : def->workingCopy->steps)
                kinds.push_back(s.kind);
            EXPECT_EQ(Rows(def), 3);
            Press(def->window, IDOK);
        });
        Press(d->window, kMacrosNew);
        EXPECT_TRUE(IsWindowVisible(d->window));
    });
    StoredFindServices().foundSet = before;
    EXPECT_EQ(kinds, (std::vector<int16_t>{kStepView, kStepFind, kStepEmpty}));
    ASSERT_EQ(Array()->Count(), 1);
    EXPECT_STREQ(Array()->At(0)->name, "Macro");
    const MMSTEP &f = Array()->At(0)->steps[1];
    EXPECT_EQ(f.Low(1), kFindNamed);
    EXPECT_EQ(f.High(1), find);
    EXPECT_EQ(Array()->At(0)->steps[0].Text(0), View()->name);
}

TEST_F(MacroEditor, ACopyWhoseNameIsTooLongKeepsTheNameMadeUnique) {
    const std::string name(24, 'n');
    Add(name.c_str(), {Step(kStepZoom, 0, 3)});
    Add("Short");
    Macros([](AMacrosDialog *d) {
        for (const char *source : {"nnnn", "Short"}) {
            testkit::Respond("copy", [] { Press(CurrentMacroDefinitionDialog()->window, IDOK); });
            Select(d, {source});
            Press(d->window, kMacrosCopy);
        }
    });
    ASSERT_EQ(Array()->Count(), 4);
    EXPECT_NE(std::string(Array()->At(2)->name), name);
    EXPECT_EQ(std::string(Array()->At(2)->name).substr(0, 24), name);
    EXPECT_EQ(Array()->At(2)->steps[0].kind, kStepZoom);
    EXPECT_STREQ(Array()->At(3)->name, "Copy of Short");
}

TEST_F(MacroEditor, NewAndCopyAreRefusedAt8000Macros) {
    for (int i = 0; i < kMacroLimit; ++i) {
        auto *m = new Macro30();
        std::snprintf(m->name, sizeof m->name, "M%d", i);
        Array()->macros.push_back(m);
    }
    Macros([](AMacrosDialog *d) { Press(d->window, kMacrosNew); });
    EXPECT_EQ(g_boxes, std::vector<int32_t>{32818});
    EXPECT_EQ(Array()->Count(), kMacroLimit);
}

// ---- the definition dialog

TEST_F(MacroEditor, OKOnANewMacroAppendsItAndNamesItselfByItsIndex) {
    Add("Old");
    Macro30 fresh;
    SetMacroName(&fresh, "Fresh");
    fresh.steps.clear();
    fresh.steps.push_back(Step(kStepRunMacro, uint16_t(kMacroNotStored)));
    fresh.steps.emplace_back();
    EXPECT_EQ(Define(-1, &fresh, [](AMacroDefinitionDialog *) { return true; }), 1);
    ASSERT_EQ(Array()->Count(), 2);
    EXPECT_EQ(Array()->At(1)->steps[0].Low(0), 1);
    EXPECT_EQ(Array()->At(1)->number, 1);
}

TEST_F(MacroEditor, OKWithOnlyEmptyStepsStoresOneEmptyStep) {
    Macro30 empty;
    SetMacroName(&empty, "Nothing");
    empty.steps.resize(3);
    EXPECT_EQ(Define(-1, &empty, [](AMacroDefinitionDialog *) { return true; }), 0);
    ASSERT_EQ(Array()->Count(), 1);
    ASSERT_EQ(Array()->At(0)->Count(), 1);
    EXPECT_EQ(Array()->At(0)->steps[0].kind, kStepEmpty);
}

TEST_F(MacroEditor, CancelAfterChangesAsksAndPutsTheArrayBack) {
    Add("Kept", {Step(kStepZoom, 0, 2)});
    AMacroArray *before = Array();
    g_answers = {IDYES};
    EXPECT_EQ(Define(0, nullptr,
                     [](AMacroDefinitionDialog *d) {
                         ChooseKind(d, kStepSave);
                         return false;
                     }),
              -1);
    EXPECT_EQ(g_boxes, std::vector<int32_t>{32813});
    EXPECT_EQ(Array(), before) << "the array itself comes back";
    EXPECT_EQ(Array()->At(0)->steps[0].kind, kStepZoom);
    g_boxes.clear();
    EXPECT_EQ(Define(0, nullptr, [](AMacroDefinitionDialog *) { return false; }), -1);
    EXPECT_TRUE(g_boxes.empty()) << "nothing changed: nothing asked";
}

TEST_F(MacroEditor, AnActionOnTheEmptyLastRowAddsARowElsewhereNot) {
    Add("Steps", {Step(kStepZoom, 0, 2)});
    EXPECT_EQ(Define(0, nullptr,
                     [](AMacroDefinitionDialog *d) {
                         EXPECT_EQ(Rows(d), 2);
                         ChooseKind(d, kStepSave); // row 0: no new row
                         EXPECT_EQ(Rows(d), 2);
                         GoToRow(d, 1);
                         ChooseKind(d, kStepBrowse);
                         EXPECT_EQ(Rows(d), 3);
                         EXPECT_EQ(d->workingCopy->Count(), 3);
                         EXPECT_EQ(d->workingCopy->steps[2].kind, kStepEmpty);
                         return true;
                     }),
              0);
    ASSERT_EQ(Array()->At(0)->Count(), 2);
    EXPECT_EQ(Array()->At(0)->steps[0].kind, kStepSave);
    EXPECT_EQ(Array()->At(0)->steps[1].kind, kStepBrowse);
}

TEST_F(MacroEditor, DeletingTheLastRealStepLeavesTheEmptyRowCurrent) {
    Add("Two", {Step(kStepZoom), Step(kStepSave)});
    Define(0, nullptr, [](AMacroDefinitionDialog *d) -> bool {
        GoToRow(d, 1);
        Press(d->window, kDefinitionDelete);
        EXPECT_EQ(d->workingCopy->Count(), 2);
        EXPECT_EQ(Rows(d), 2);
        EXPECT_EQ(d->currentStep, 1);
        EXPECT_EQ(d->workingCopy->steps[1].kind, kStepEmpty);
        Press(d->window, kDefinitionClear);
        EXPECT_EQ(d->workingCopy->Count(), 1);
        Press(d->window, kDefinitionDelete);
        EXPECT_EQ(d->workingCopy->Count(), 1) << "one empty step stays";
        EXPECT_EQ(Rows(d), 1);
        return false;
    });
}

TEST_F(MacroEditor, PagesByKindAndTheirOptions) {
    MMSTEP close = Step(kStepClose, 0, 0x30 | 1);
    Add("Pages", {Step(kStepFillField), Step(kStepInternetTools), Step(kStepZoom, 0, 8),
                  Step(kStepZoom, 0, 0xFFFFFFFFu), Step(kStepEdit, 0, 7), std::move(close)});
    Define(0, nullptr, [](AMacroDefinitionDialog *d) -> bool {
        EXPECT_EQ(d->currentKind, -1) << "kind 29: no page";
        GoToRow(d, 1);
        EXPECT_EQ(d->currentKind, -1) << "kind 30: no page";
        for (int row : {2, 3}) {
            GoToRow(d, row);
            if (d->currentKind != kStepZoom || !d->CurrentPage()) {
                ADD_FAILURE() << "no zoom page";
                return false;
            }
            EXPECT_EQ(IsDlgButtonChecked(d->CurrentPage()->window, 500), UINT(BST_CHECKED)) << row;
        }
        GoToRow(d, 4);
        AMacroStepPage *edit = d->CurrentPage();
        if (!edit) {
            ADD_FAILURE() << "no edit page";
            return false;
        }
        EXPECT_EQ(IsDlgButtonChecked(edit->window, 500), UINT(BST_CHECKED));
        MMSTEP s = Step(kStepEdit, 0, 7);
        EXPECT_EQ(edit->StoreToStep(&s), 1);
        EXPECT_EQ(s.word[1], 0u);
        GoToRow(d, 5);
        AMacroStepPage *page = d->CurrentPage();
        if (!page) {
            ADD_FAILURE() << "no close page";
            return false;
        }
        EXPECT_EQ(IsDlgButtonChecked(page->window, 510), UINT(BST_CHECKED));
        CheckDlgButton(page->window, 510, BST_UNCHECKED);
        MMSTEP c = Step(kStepClose, 0, 0x31);
        EXPECT_EQ(page->StoreToStep(&c), 1);
        EXPECT_EQ(c.word[1], 0x30u) << "only bit 0 follows the box";
        EXPECT_EQ(page->StoreToStep(&c), 0);
        return false;
    });
}

TEST_F(MacroEditor, TabRoutesThroughTheGridAndCtrlTabLeavesAPage) {
    Add("Tabs", {Step(kStepZoom), Step(kStepSave)});
    Define(0, nullptr, [](AMacroDefinitionDialog *d) -> bool {
        EXPECT_EQ(SendMessageA(d->window, kGwnAllowTab, 0, LPARAM(GridMakeLong(1, 0))), 1) << "column 1: the grid's";
        EXPECT_EQ(SendMessageA(d->window, kGwnAllowTab, 0, LPARAM(GridMakeLong(0, 0))), 0);
        EXPECT_EQ(d->currentStep, 1) << "column 0 of the next row";
        EXPECT_EQ(SendMessageA(d->window, kGwnAllowTab, 0, LPARAM(GridMakeLong(0, 2))), 0);
        EXPECT_EQ(GetFocus(), GetDlgItem(d->window, IDOK)) << "the last row leaves for OK";
        EXPECT_EQ(SendMessageA(d->window, kGwnAllowTab, kGwShiftTab, LPARAM(GridMakeLong(0, 0))), 0);
        HWND focus = GetFocus();
        HWND names = GetDlgItem(d->window, kDefinitionName);
        EXPECT_TRUE(focus == names || GetParent(focus) == names);
        // Ctrl+Tab in the Save page focuses the grid.
        AMacroStepPage *page = d->CurrentPage();
        EXPECT_TRUE(page);
        if (page) {
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            keys[VK_CONTROL] = 0x80;
            SetKeyboardState(keys);
            MSG msg{};
            msg.hwnd = GetDlgItem(page->window, 500);
            msg.message = WM_KEYDOWN;
            msg.wParam = VK_TAB;
            EXPECT_TRUE(page->PreTranslateMessage(&msg));
            keys[VK_CONTROL] = 0;
            SetKeyboardState(keys);
            EXPECT_EQ(GetFocus(), d->grid);
        }
        return false;
    });
}

TEST_F(MacroEditor, AnotherMacrosKeyIsNotOfferedAndIsDroppedOnOK) {
    Add("Keyed");
    Array()->At(0)->key = 3;
    Add("Mine");
    Array()->At(1)->key = 3; // a clash read from an older document
    Define(1, nullptr, [](AMacroDefinitionDialog *d) {
        HWND keys = GetDlgItem(d->window, kDefinitionKey);
        for (int i = 0; i < int(SendMessageA(keys, CB_GETCOUNT, 0, 0)); ++i)
            EXPECT_NE(SendMessageA(keys, CB_GETITEMDATA, WPARAM(i), 0), 3);
        EXPECT_EQ(SendMessageA(keys, CB_GETCOUNT, 0, 0), 12);
        return true;
    });
    EXPECT_EQ(Array()->At(1)->key, 0);
    EXPECT_EQ(Array()->At(0)->key, 3);
}

TEST_F(MacroEditor, SwitchingMacrosAsksOnlyWhenNeededAndARenamedMacroIsListedOnce) {
    Add("Alpha", {Step(kStepZoom)});
    Add("Beta", {Step(kStepSave)});
    Define(0, nullptr, [](AMacroDefinitionDialog *d) -> bool {
        HWND names = GetDlgItem(d->window, kDefinitionName);
        auto choose = [&](const char *name) {
            SendMessageA(names, CB_SETCURSEL, WPARAM(SendMessageA(names, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name))),
                         0);
            Press(d->window, kDefinitionName, CBN_SELCHANGE);
        };
        choose("Beta");
        EXPECT_TRUE(g_boxes.empty()) << "no changes: nothing asked";
        EXPECT_EQ(d->macroIndex, 1);
        SetWindowTextA(names, "Gamma");
        Press(d->window, kDefinitionName, CBN_EDITCHANGE);
        g_answers = {IDYES};
        choose("Alpha");
        EXPECT_EQ(g_boxes, std::vector<int32_t>{33095});
        EXPECT_EQ(SendMessageA(names, CB_GETCOUNT, 0, 0), 2);
        EXPECT_NE(SendMessageA(names, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Gamma")), CB_ERR);
        EXPECT_EQ(SendMessageA(names, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Beta")), CB_ERR);
        return true;
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Gamma"}));
    // A macro never stored asks even without changes.
    g_boxes.clear();
    Macro30 fresh;
    SetMacroName(&fresh, "Fresh");
    g_answers = {IDNO};
    Define(-1, &fresh, [](AMacroDefinitionDialog *d) {
        HWND names = GetDlgItem(d->window, kDefinitionName);
        SendMessageA(names, CB_SETCURSEL, 0, 0);
        Press(d->window, kDefinitionName, CBN_SELCHANGE);
        return false;
    });
    EXPECT_EQ(g_boxes, std::vector<int32_t>{33095});
}

} // namespace
