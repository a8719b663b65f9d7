// The step pages of the definition dialog, driven through their controls:
// each test gives a step of its kind in the step grid, works the page as a
// user would and reads what the page stores. Dialogs the pages open are
// answered through the responder queue.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrane/chrome/icon_bars.h"
#include "kestrane/dbcore/import_export.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/macro/editor/editor_private.h"
#include "kestrane/macro/editor/tests/editor_fixture.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/key.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"

namespace {

using macro_editor::StepFileFilter;

// Runs the definition dialog over one macro holding step; act gets the
// dialog and the page of the step (row 0).
void OnPage(MacroEditor *t, MMSTEP step, std::function<void(AMacroDefinitionDialog *, AMacroStepPage *)> act) {
    std::vector<MMSTEP> steps;
    steps.push_back(std::move(step));
    t->Add("Pages", std::move(steps));
    t->Define(t->Array()->Count() - 1, nullptr, [act](AMacroDefinitionDialog *d) -> bool {
        MacroEditor::GoToRow(d, 0);
        AMacroStepPage *page = d->CurrentPage();
        if (!page) {
            ADD_FAILURE() << "no page for kind " << d->GetCurrentStepKind();
            return false;
        }
        act(d, page);
        return false;
    });
}

bool PageChecked(AMacroStepPage *page, int id) { return IsDlgButtonChecked(page->window, id) == BST_CHECKED; }
void PageClick(AMacroStepPage *page, int id) { Press(page->window, id, BN_CLICKED); }
// Typing: the text, the control's modified flag, the change notice.
void PageType(AMacroStepPage *page, int id, const char *text) {
    SetDlgItemTextA(page->window, id, text);
    SendDlgItemMessageA(page->window, id, EM_SETMODIFY, TRUE, 0);
    Press(page->window, id, EN_CHANGE);
}
// The selected entry of a list box.
std::string ListChoice(AMacroStepPage *page, int id) {
    const LRESULT at = SendDlgItemMessageA(page->window, id, LB_GETCURSEL, 0, 0);
    char text[256] = "";
    if (at >= 0)
        SendDlgItemMessageA(page->window, id, LB_GETTEXT, WPARAM(at), LPARAM(text));
    return text;
}
std::string PageText(AMacroStepPage *page, int id) { return macro_editor::ControlString(page->window, id, 2048); }
// Selects the combo box entry with text and tells the page.
void PageChoose(AMacroStepPage *page, int id, const char *text) {
    HWND combo = GetDlgItem(page->window, id);
    const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text));
    ASSERT_GE(at, 0) << text;
    SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
    Press(page->window, id, CBN_SELCHANGE);
}

// ---- Tab, Records, Go to page, View, Menu switch, Keys, Dial, Set field

TEST_F(MacroEditor, TheTabPageTakesOneTo4000Moves) {
    OnPage(this, Step(kStepTab, 3), [](AMacroDefinitionDialog *, AMacroStepPage *page) {
        EXPECT_EQ(PageText(page, 520), "3");
        struct Case {
            const char *text;
            int32_t answer;
            uint32_t stored;
        } cases[] = {{"4000", 1, 4000}, {"4001", -1, 3}, {"0", -1, 3}, {"-1", -1, 3}, {"", -1, 3}, {"1", 1, 1}};
        for (const Case &c : cases) {
            MMSTEP s = Step(kStepTab, 3);
            PageType(page, 520, c.text);
            EXPECT_EQ(page->StoreToStep(&s), c.answer) << c.text;
            EXPECT_EQ(s.word[0], c.stored) << c.text;
        }
    });
}

TEST_F(MacroEditor, TypingARecordNumberChoosesGoToRecord) {
    OnPage(this, Step(kStepRecords, 9, 550), [](AMacroDefinitionDialog *, AMacroStepPage *page) {
        EXPECT_TRUE(PageChecked(page, 550));
        EXPECT_EQ(PageText(page, 600), "") << "no number unless the step goes to one";
        MMSTEP keep = Step(kStepRecords, 9, 550);
        EXPECT_EQ(page->StoreToStep(&keep), 0);
        EXPECT_EQ(keep.word[0], 9u) << "word 0 kept while 540 is not chosen";
        PageType(page, 600, "42");
        EXPECT_TRUE(PageChecked(page, 540));
        EXPECT_FALSE(PageChecked(page, 550));
        MMSTEP s = Step(kStepRecords, 9, 550);
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.word[1], 540u);
        EXPECT_EQ(s.word[0], 42u);
    });
}

TEST_F(MacroEditor, APageBeyondTheViewIsShownAndStoredAsPageOne) {
    ViewData *view = static_cast<ViewData *>(AppState().currentViewData);
    ASSERT_TRUE(view);
    const uint16_t pages = view->pageCount;
    view->pageCount = 3;
    OnPage(this, Step(kStepPage, 9, 540), [](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        EXPECT_TRUE(PageChecked(page, 540));
        EXPECT_EQ(d->workingCopy->steps[0].Low(0), 1) << "loading mended the step";
        EXPECT_EQ(SendDlgItemMessageA(page->window, 550, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(PageText(page, 550), "1");
        MMSTEP s = Step(kStepPage, 9, 540);
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.Low(0), 1);
        // A move unchecks the numbered page; choosing a page checks it again.
        PageClick(page, 510);
        CheckDlgButton(page->window, 510, BST_CHECKED);
        PageClick(page, 510);
        EXPECT_FALSE(PageChecked(page, 540));
        PageChoose(page, 550, "3");
        EXPECT_TRUE(PageChecked(page, 540));
        EXPECT_FALSE(PageChecked(page, 510));
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.Low(0), 3);
    });
    view = static_cast<ViewData *>(AppState().currentViewData);
    if (view)
        view->pageCount = pages;
}

TEST_F(MacroEditor, AViewStepWithoutANameShowsTheCurrentView) {
    const std::string current = static_cast<ViewData *>(AppState().currentViewData)->name;
    OnPage(this, Step(kStepView, 0, 670), [current](AMacroDefinitionDialog *, AMacroStepPage *page) {
        EXPECT_EQ(ListChoice(page, 610), current);
        EXPECT_TRUE(PageChecked(page, 670));
        MMSTEP s = Step(kStepView);
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.Text(0), current);
        EXPECT_EQ(s.word[1], 670u);
    });
}

TEST_F(MacroEditor, TheBuiltInMenuNamedByString309Stores309) {
    OnPage(this, Step(kStepMenuSwitch), [](AMacroDefinitionDialog *, AMacroStepPage *page) {
        const std::string name = LoadTextString(IDS_MENU_DEFAULT_NAME);
        PageChoose(page, 400, name.c_str());
        MMSTEP s = Step(kStepMenuSwitch);
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.Text(0), name);
        EXPECT_EQ(s.word[1], uint32_t(IDS_MENU_DEFAULT_NAME));
        EXPECT_EQ(page->StoreToStep(&s), 0) << "an unchanged name";
    });
}

TEST_F(MacroEditor, ClearingTheKeysMakesTheStepInvalidAndAsks33094) {
    MMSTEP keys = Step(kStepKeys);
    keys.SetText(0, "abc");
    Add("Keys", {std::move(keys), Step(kStepSave)});
    g_answers = {IDCANCEL};
    Define(0, nullptr, [](AMacroDefinitionDialog *d) -> bool {
        GoToRow(d, 0);
        AMacroStepPage *page = d->CurrentPage();
        if (!page) {
            ADD_FAILURE() << "no keys page";
            return false;
        }
        EXPECT_EQ(PageText(page, 530), "abc");
        PageType(page, 530, "");
        MMSTEP s = Step(kStepKeys);
        s.SetText(0, "abc");
        EXPECT_EQ(page->StoreToStep(&s), -1);
        EXPECT_EQ(s.text[0], nullptr);
        GoToRow(d, 1);
        EXPECT_EQ(d->currentStep, 0) << "Cancel on 33094 stays on the step";
        return false;
    });
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes.front(), 33094);
}

// Combo box 510 lists the named keys: each is one key the Keys step types
// (the send-keys module answers 1 for it), and choosing one leaves the
// text alone.
TEST_F(MacroEditor, TheKeysPageListsTheNamedKeysTheStepTypes) {
    static std::vector<std::string> names;
    names.clear();
    MMSTEP keys = Step(kStepKeys);
    keys.SetText(0, "abc");
    OnPage(this, std::move(keys), [](AMacroDefinitionDialog *, AMacroStepPage *page) {
        HWND combo = GetDlgItem(page->window, 510);
        const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[64] = "";
            SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            names.emplace_back(text);
        }
        PageChoose(page, 510, "{TAB}");
        EXPECT_EQ(PageText(page, 530), "abc");
        MMSTEP s = Step(kStepKeys);
        s.SetText(0, "abc");
        EXPECT_EQ(page->StoreToStep(&s), 0) << "choosing a key name changes nothing";
    });
    EXPECT_EQ(names.size(), 20u);
    ASSERT_TRUE(testkit::CopyFromBuild("zvssndky.so"));
    HMODULE module = LoadLibraryA("zvssndky.so");
    ASSERT_TRUE(module);
    using SendKeysFn = int32_t (*)(const char *, HINSTANCE, int32_t, HACCEL);
    auto sendKeys = reinterpret_cast<SendKeysFn>(GetProcAddress(module, "SendKeys"));
    ASSERT_TRUE(sendKeys);
    HWND target =
        CreateWindowExA(0, "EDIT", "", WS_POPUP | ES_MULTILINE, 0, 0, 100, 40, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(target);
    SetFocus(target);
    for (const std::string &name : names)
        EXPECT_EQ(sendKeys(name.c_str(), HINSTANCE(), 0, HACCEL()), 1) << name;
    DestroyWindow(target);
    FreeLibrary(module);
}

TEST_F(MacroEditor, TheDialPageStoresTheChosenField) {
    OnPage(this, Step(kStepDial), [this](AMacroDefinitionDialog *, AMacroStepPage *page) {
        EXPECT_EQ(GetSelectedItemData(GetDlgItem(page->window, 410)), int32_t(0x00010001)) << "the first field";
        PageChoose(page, 410, "Name");
        MMSTEP s = Step(kStepDial);
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.word[0], Field("Name"));
    });
}

TEST_F(MacroEditor, TheSetFieldPageCompilesItsFormula) {
    OnPage(this, Step(kStepSetField), [this](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        PageChoose(page, 410, "Name");
        PageType(page, 149, "Name +");
        MMSTEP s = Step(kStepSetField);
        EXPECT_EQ(page->StoreToStep(&s), -1) << "a formula that does not compile";
        EXPECT_EQ(page->errorControl, 149);
        EXPECT_EQ(s.expression, nullptr);
        PageType(page, 149, "'called'");
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.word[0], Field("Name"));
        ASSERT_TRUE(s.expression);
        EXPECT_EQ(s.word[2], 1u);
        // Shown again from the step.
        d->workingCopy->steps[0] = s;
        page->LoadFromStep(d->workingCopy->steps[0]);
        EXPECT_EQ(PageText(page, 149), "'called'");
        EXPECT_EQ(page->StoreToStep(&s), 0) << "nothing changed";
    });
}

// ---- Delete, Open, Replicate

TEST_F(MacroEditor, ADeleteStepOfBothKindsIsARecordDeletion) {
    OnPage(this, Step(kStepDelete, 0, 3 | 4), [](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        EXPECT_TRUE(PageChecked(page, 500));
        EXPECT_TRUE(PageChecked(page, 452));
        EXPECT_EQ(d->workingCopy->steps[0].word[1], 4u) << "the step itself is mended";
        MMSTEP s = Step(kStepDelete, 0, 3 | 4);
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.word[1], 4u);
        // Focus in the name selects the file; an empty name is refused.
        SendMessageA(d->window, WM_NEXTDLGCTL, WPARAM(GetDlgItem(page->window, 448).Value()), 1);
        EXPECT_TRUE(PageChecked(page, 520));
        EXPECT_EQ(page->StoreToStep(&s), -1);
        PageType(page, 448, "<<Name>>.txt");
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.word[1], 2u | 4u);
        EXPECT_NE(s.Text(0).find("<<"), std::string::npos);
        EXPECT_EQ(s.Text(0).find("Name"), std::string::npos) << "stored with the field's id: " << s.Text(0);
        PageType(page, 448, "<<Nowhere>>");
        EXPECT_EQ(page->StoreToStep(&s), -1) << "a marker naming no field";
    });
}

// Browse on the Delete page: the chooser's OK button reads Delete (and
// keeps that text), the chosen name fills the page and chooses the file.
TEST_F(MacroEditor, BrowseOnTheDeletePageChoosesTheFileToDelete) {
    const std::string path = testkit::TempDir() + "/old.txt";
    ASSERT_TRUE(testkit::WriteFile(path, "x"));
    OnPage(this, Step(kStepDelete, 0, 1), [path](AMacroDefinitionDialog *, AMacroStepPage *page) {
        static std::string ok, kept;
        ok = kept = "?";
        testkit::Respond("the step file chooser", [path] {
            ok = testkit::ControlText(IDOK);
            SetWindowTextA(GetDlgItem(testkit::ActiveDialog(), IDOK), "Open");
            kept = testkit::ControlText(IDOK);
            testkit::ChooseFile(path);
        });
        PageClick(page, 444);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(ok, LoadTextString(872));
        EXPECT_EQ(kept, ok) << "the button takes no text without the prefix";
        EXPECT_TRUE(PageChecked(page, 520));
        EXPECT_NE(PageText(page, 448).find("old.txt"), std::string::npos) << PageText(page, 448);
        MMSTEP s = Step(kStepDelete, 0, 1);
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.word[1], 2u);
        EXPECT_EQ(s.Text(0), PageText(page, 448));
    });
}

TEST_F(MacroEditor, TypingOnTheOpenPageNamesTheDocumentAndTheNameIsAlwaysStored) {
    OnPage(this, Step(kStepOpen), [](AMacroDefinitionDialog *, AMacroStepPage *page) {
        EXPECT_TRUE(PageChecked(page, 500));
        PageType(page, 448, "other.ksr");
        EXPECT_TRUE(PageChecked(page, 510));
        CheckRadioButton(page->window, 500, 510, 500);
        MMSTEP s = Step(kStepOpen);
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.Text(0), "other.ksr");
        EXPECT_EQ(s.word[1] & 1, 0u);
    });
}

AMacroString *g_first = nullptr;
int32_t g_replicationAnswer = 0;
int32_t FakeReplication(uint16_t, int32_t mode, AMacroString *first, AMacroString *second) {
    EXPECT_EQ(mode, 1);
    g_first = first;
    first->text = "changed";
    second->text = "";
    return g_replicationAnswer;
}

TEST_F(MacroEditor, ReplicateWithoutOptionsStores1027AndACancelledSetUpKeepsTheTexts) {
    MMSTEP step = Step(kStepReplicate, 0, 0, 0x22);
    step.SetText(0, "one");
    step.SetText(1, "two");
    StepPageServices().runReplication = FakeReplication;
    OnPage(this, std::move(step), [](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        EXPECT_TRUE(PageChecked(page, 510));
        g_replicationAnswer = 0;
        PageClick(page, 520);
        EXPECT_TRUE(PageChecked(page, 510)) << "cancelled: the texts were put back";
        MMSTEP kept = d->workingCopy->steps[0];
        EXPECT_EQ(page->StoreToStep(&kept), 0);
        EXPECT_EQ(kept.Text(0), "one");
        PageClick(page, 500);
        MMSTEP s = d->workingCopy->steps[0];
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.Low(2), 1027);
        EXPECT_EQ(s.text[0], nullptr);
        EXPECT_EQ(s.text[1], nullptr);
    });
    StepPageServices().runReplication = nullptr;
}

// ---- Export, Mail, Print

TEST_F(MacroEditor, ExportWithoutASpecificationIsInvalidAndPlainRemovesIt) {
    MMSTEP step = Step(kStepExport, 0, 1);
    step.exportSpec = NewExportSpec();
    step.exportSpec->targetName = "out.txt";
    step.word[2] = 1;
    OnPage(this, Step(kStepExport), [&step](AMacroDefinitionDialog *, AMacroStepPage *page) {
        PageClick(page, 420);
        CheckRadioButton(page->window, 410, 420, 420);
        MMSTEP s = Step(kStepExport);
        EXPECT_EQ(page->StoreToStep(&s), -1);
        page->LoadFromStep(step);
        EXPECT_TRUE(PageChecked(page, 420));
        CheckRadioButton(page->window, 410, 420, 410);
        EXPECT_EQ(page->StoreToStep(&step), 1);
        EXPECT_EQ(step.exportSpec, nullptr);
        EXPECT_EQ(step.word[1] & 1, 0u);
    });
}

TEST_F(MacroEditor, PlainMailClearsTheOptions) {
    OnPage(this, Step(kStepMail, 0, 4 | 1), [](AMacroDefinitionDialog *, AMacroStepPage *page) {
        EXPECT_TRUE(PageChecked(page, 510));
        PageClick(page, 520);
        EXPECT_TRUE(PageChecked(page, 510)) << "no mail service: nothing changes";
        CheckRadioButton(page->window, 500, 510, 500);
        PageClick(page, 500);
        MMSTEP s = Step(kStepMail, 0, 4 | 1);
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.word[1], 0u);
    });
}

// A print set-up naming a printer that is gone: the print dialog opens on
// the default printer; print to file with the file chooser cancelled keeps
// no file name.
TEST_F(MacroEditor, APrintStepOfAGonePrinterOpensTheDefaultPrinter) {
    ASSERT_TRUE(WriteProfileStringA("devices", "PDF Printer", ("KSTPDF," + testkit::TempDir()).c_str()));
    ASSERT_TRUE(WriteProfileStringA("windows", "device", ("PDF Printer,KSTPDF," + testkit::TempDir()).c_str()));
    MMSTEP step = Step(kStepPrint, 0, 1);
    step.print = NewPrintSetupBlock();
    step.word[2] = 1;
    // DEVNAMES of "Nowhere": driver, device and port offsets, no default.
    step.print->devNames = {8, 0, 9, 0, 17, 0, 0, 0};
    for (const char *part : {"", "Nowhere", "None"}) {
        step.print->devNames.insert(step.print->devNames.end(), part, part + std::strlen(part));
        step.print->devNames.push_back(0);
    }
    step.print->fileName = "old.prn";
    step.print->flags |= kPrintToFile;
    OnPage(this, std::move(step), [](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        static std::string printer, range;
        printer = range = "?";
        testkit::Respond("the print dialog", [] {
            printer = testkit::ControlText(1088);
            range = testkit::ControlText(1056);
            CheckDlgButton(testkit::ActiveDialog(), 1040, BST_CHECKED);
            testkit::PressButton(IDOK);
        });
        testkit::Respond("the output file", [] { testkit::PressButton(IDCANCEL); });
        PageClick(page, 520);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(printer.rfind("PDF Printer", 0), 0u) << printer;
        EXPECT_EQ(range, LoadTextString(188));
        EXPECT_TRUE(PageChecked(page, 510));
        MMSTEP &s = d->workingCopy->steps[0];
        EXPECT_EQ(page->StoreToStep(&s), 1);
        ASSERT_TRUE(s.print);
        EXPECT_EQ(s.print->fileName, "") << "the chooser was cancelled";
        EXPECT_TRUE(s.print->flags & kPrintToFile);
    });
}

// ---- Find

TEST_F(MacroEditor, FindOptionsKeepTheirMacroOnlyWhereTheyRunOne) {
    Add("Else");
    OnPage(this, Step(kStepFind, 0, 510, 0), [](AMacroDefinitionDialog *, AMacroStepPage *page) {
        EXPECT_TRUE(PageChecked(page, 510));
        EXPECT_TRUE(PageChecked(page, 570));
        EXPECT_EQ(PageText(page, 580), "Else");
        for (int option : {510, 520, 530, 540, 590}) {
            for (int radio : {500, 510, 520, 530, 540, 590})
                CheckDlgButton(page->window, radio, radio == option ? BST_CHECKED : BST_UNCHECKED);
            MMSTEP s = Step(kStepFind, 0, 510, 0);
            page->StoreToStep(&s);
            EXPECT_EQ(s.Low(1), option);
            EXPECT_EQ(s.Low(2), option == 510 ? 0 : 0xFFFF) << option;
        }
    });
}

TEST_F(MacroEditor, ANamedFindStepWithoutAFindIsInvalidAndLeavingItReleasesAUse) {
    const uint16_t n = FindAllocate(join_, true);
    ASSERT_NE(n, 0);
    std::strcpy(JoinStoredFind(join_, n)->name, "Mine");
    JoinFindAddRef(join_, n);
    OnPage(this, Step(kStepFind, 0, 500), [this, n](AMacroDefinitionDialog *, AMacroStepPage *page) {
        MMSTEP none = Step(kStepFind, 0, 530);
        CheckRadioButton(page->window, 500, 590, 500);
        SendDlgItemMessageA(page->window, 600, CB_SETCURSEL, WPARAM(-1), 0);
        EXPECT_EQ(page->StoreToStep(&none), -1);
        PageChoose(page, 600, "Mine");
        MMSTEP s = Step(kStepFind, 0, 530);
        s.join = join_;
        const uint16_t uses = JoinStoredFind(join_, n)->useCount;
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.High(1), n);
        EXPECT_EQ(JoinStoredFind(join_, n)->useCount, uses + 1);
        CheckRadioButton(page->window, 500, 590, 530);
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(JoinStoredFind(join_, n)->useCount, uses) << "option 530 gave its use back";
        s.join = nullptr;
    });
    JoinFindRelease(join_, n);
}

// New find by form: the definition dialog hides while the request is typed
// into the form; an empty request accepted leaves the step as it was.
TEST_F(MacroEditor, AnEmptyRequestAcceptedInTheFormLeavesTheStepAsItWas) {
    const auto inUse = [this] {
        int n = 0;
        for (uint16_t i = 1; i <= JoinFindCount(join_); ++i)
            if (const StoredFind *f = JoinStoredFind(join_, i); f && f->useCount)
                ++n;
        return n;
    };
    const int finds = inUse();
    OnPage(this, Step(kStepFind, 0, 530, 0xFFFF), [](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        CheckRadioButton(page->window, 500, 590, 500);
        PageClick(page, 500);
        ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page->window, 560)));
        static bool hidden, findMode;
        hidden = findMode = false;
        testkit::Respond("new find: by form", [] { testkit::PressButton(IDNO); });
        testkit::Respond("the empty request", [d] {
            hidden = !IsWindowVisible(d->window);
            const auto *doc = static_cast<const DocumentData *>(AppState().currentDocumentData);
            findMode = doc && (doc->modeWord & kModeFind);
            PostMessageA(AppState().mainFrame, WM_COMMAND, IDM_ENTER_RECORD, 0);
        });
        PageClick(page, 560);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_TRUE(hidden) << "the definition dialog hides while the form takes the request";
        EXPECT_TRUE(findMode);
        EXPECT_TRUE(IsWindowVisible(d->window));
        EXPECT_EQ(SendDlgItemMessageA(page->window, 600, CB_GETCURSEL, 0, 0), -1);
        MMSTEP s = d->workingCopy->steps[0];
        EXPECT_EQ(page->StoreToStep(&s), -1) << "still no stored find";
        EXPECT_EQ(d->workingCopy->steps[0].Low(1), 530);
    });
    EXPECT_EQ(inUse(), finds) << "no find was kept";
}

// Closing the program while the form takes a request asks 33095; Cancel
// keeps the editing going, Escape then abandons it.
TEST_F(MacroEditor, ClosingDuringFindEditingAsksAndCancelKeepsEditing) {
    OnPage(this, Step(kStepFind, 0, 500), [](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        static bool stillHidden;
        stillHidden = false;
        g_answers = {IDCANCEL};
        testkit::Respond("new find: by form", [] { testkit::PressButton(IDNO); });
        testkit::Respond("a close", [] { PostMessageA(AppState().mainFrame, WM_CLOSE, 0, 0); });
        testkit::Respond("escape", [d] {
            stillHidden = !IsWindowVisible(d->window);
            PostMessageA(AppState().activeViewWindow, WM_CHAR, 27, 0);
        });
        PageClick(page, 560);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_TRUE(stillHidden) << "Cancel kept the form editing";
        EXPECT_TRUE(IsWindowVisible(d->window));
        EXPECT_TRUE(IsWindow(AppState().mainFrame));
    });
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes.front(), 33095);
}

// While the form takes a request it is modal for embedded objects, and a
// shown properties palette is hidden; both come back as they were after.
TEST_F(MacroEditor, FindEditingIsModalAndHidesAShownPaletteUntilItEnds) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvuir21.so"));
    for (const bool paletteShown : {true, false}) {
        SCOPED_TRACE(paletteShown ? "palette shown" : "palette hidden");
        if (paletteShown)
            ShowPropertiesPalette();
        else
            HidePropertiesPalette();
        ASSERT_EQ(PropertiesPaletteShown(), paletteShown);
        OnPage(this, Step(kStepFind, 0, 500), [](AMacroDefinitionDialog *, AMacroStepPage *page) {
            const int depth = OleModalDepth(); // the definition dialog's own modal state counted
            static int depthWhileEditing;
            static bool shownWhileEditing;
            depthWhileEditing = -1;
            shownWhileEditing = true;
            testkit::Respond("new find: by form", [] { testkit::PressButton(IDNO); });
            testkit::Respond("escape", [] {
                depthWhileEditing = OleModalDepth();
                shownWhileEditing = PropertiesPaletteShown();
                PostMessageA(AppState().activeViewWindow, WM_CHAR, 27, 0);
            });
            PageClick(page, 560);
            EXPECT_EQ(testkit::PendingResponses(), 0u);
            EXPECT_EQ(depthWhileEditing, depth + 1);
            EXPECT_FALSE(shownWhileEditing);
            EXPECT_EQ(OleModalDepth(), depth);
        });
        EXPECT_EQ(PropertiesPaletteShown(), paletteShown) << "shown again only when it was shown";
    }
    ReleasePropertiesPalette();
}

// A preview shows the form at full size while it takes the request, the
// view's child 30 is disabled meanwhile, and afterwards the preview mode
// comes back.
TEST_F(MacroEditor, FindEditingInAPreviewShowsTheFormAtFullSizeAndLocksChild30) {
    HWND view = AppState().activeViewWindow;
    ASSERT_TRUE(view);
    HWND child30 = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, view, HMENU::FromValue(30),
                                   HINSTANCE(), nullptr);
    ASSERT_TRUE(child30);
    Doc()->modeWord = uint16_t(Doc()->modeWord | kModePreview);
    Doc()->zoomDivisor = 32;
    static int32_t zoomWhileEditing;
    static bool previewWhileEditing, childEnabledWhileEditing;
    zoomWhileEditing = 0;
    previewWhileEditing = childEnabledWhileEditing = true;
    OnPage(this, Step(kStepFind, 0, 500), [child30](AMacroDefinitionDialog *, AMacroStepPage *page) {
        testkit::Respond("new find: by form", [] { testkit::PressButton(IDNO); });
        testkit::Respond("escape", [child30] {
            const auto *doc = static_cast<const DocumentData *>(AppState().currentDocumentData);
            zoomWhileEditing = doc ? doc->zoomDivisor : 0;
            previewWhileEditing = doc && (doc->modeWord & kModePreview);
            childEnabledWhileEditing = IsWindowEnabled(child30);
            PostMessageA(AppState().activeViewWindow, WM_CHAR, 27, 0);
        });
        PageClick(page, 560);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    });
    EXPECT_EQ(zoomWhileEditing, 16);
    EXPECT_FALSE(previewWhileEditing);
    EXPECT_FALSE(childEnabledWhileEditing);
    EXPECT_TRUE(IsWindowEnabled(child30));
    EXPECT_TRUE(Doc()->modeWord & kModePreview) << "the preview comes back";
    Doc()->modeWord = uint16_t(Doc()->modeWord & ~kModePreview);
    DestroyWindow(child30);
}

// A view shown as a grid enters and leaves its own find mode: the page
// sends it 4401 with the find's number, then 3407.
TEST_F(MacroEditor, AGridViewEntersAndLeavesItsOwnFindMode) {
    HWND view = AppState().currentViewWindow;
    ASSERT_TRUE(view && View());
    static std::vector<std::pair<UINT, LPARAM>> commands;
    static WNDPROC original;
    commands.clear();
    original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(view, GWLP_WNDPROC));
    SetWindowLongPtrA(view, GWLP_WNDPROC, LONG_PTR(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                          if (m == WM_COMMAND && (LOWORD(wp) == IDM_FIND || LOWORD(wp) == IDM_LEAVE_VIEW_FIND)) {
                              commands.emplace_back(LOWORD(wp), lp);
                              return 0;
                          }
                          return CallWindowProcA(original, w, m, wp, lp);
                      }));
    const uint16_t flags = View()->viewFlags;
    View()->viewFlags = uint16_t(flags | kViewKindWorksheet);
    const uint16_t n = FindAllocate(join_, true);
    ASSERT_NE(n, 0);
    StoredFind *find = JoinStoredFind(join_, n);
    std::strcpy(find->name, "Grid");
    find->kindWord = 1;
    JoinFindAddRef(join_, n);
    OnPage(this, Step(kStepFind, 0, 500 | uint32_t(n) << 16), [](AMacroDefinitionDialog *, AMacroStepPage *page) {
        testkit::Respond("escape", [] { PostMessageA(AppState().activeViewWindow, WM_CHAR, 27, 0); });
        PageClick(page, 550);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    });
    View()->viewFlags = flags;
    SetWindowLongPtrA(view, GWLP_WNDPROC, LONG_PTR(original));
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], std::make_pair(UINT(IDM_FIND), LPARAM(n)));
    EXPECT_EQ(commands[1].first, UINT(IDM_LEAVE_VIEW_FIND));
    JoinFindRelease(join_, n);
}

// The main icon bars work for the form while it takes the request; they
// and the shown add-field list are as they were afterwards (the definition
// dialog does not disable them here).
TEST_F(MacroEditor, TheMainBarsServeTheFormAndStayEnabledAfterFindEditing) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvicno72.so"));
    std::filesystem::copy(KST_ICON_BAR_FILES, testkit::ProgramDir(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    AllowIconBarManagerAgain();
    EnsureIconBarManager(0);
    ServeIconStatesRequest();
    AIconBarManager *r = IconBarManager();
    ASSERT_TRUE(r && r->mainBarId);
    const auto enabled = [] {
        AIconBarManager *m = IconBarManager();
        return m && SendMessageA(m->mainBarsWindow, zvicno72::kIbmEnabledState, WPARAM(m->mainBarId), 0) == 1;
    };
    static HWND fields;
    fields = CreateWindowExA(0, "STATIC", "fields", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, AppState().mainFrame, HMENU(),
                             HINSTANCE(), nullptr);
    ASSERT_TRUE(fields);
    Doc()->fieldDragList = fields;
    static bool enabledWhileEditing;
    enabledWhileEditing = false;
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "enabled before" : "disabled before");
        EnableIconBars(0, before ? 1 : 0);
        EnableWindow(fields, before ? TRUE : FALSE);
        OnPage(this, Step(kStepFind, 0, 500), [enabled](AMacroDefinitionDialog *, AMacroStepPage *page) {
            testkit::Respond("new find: by form", [] { testkit::PressButton(IDNO); });
            testkit::Respond("escape", [enabled] {
                enabledWhileEditing = enabled();
                EnableWindow(fields, TRUE); // the user works with the fields meanwhile
                PostMessageA(AppState().activeViewWindow, WM_CHAR, 27, 0);
            });
            PageClick(page, 560);
            EXPECT_EQ(testkit::PendingResponses(), 0u);
        });
        EXPECT_TRUE(enabledWhileEditing);
        EXPECT_EQ(enabled(), before);
        EXPECT_EQ(IsWindowEnabled(fields) != FALSE, before);
    }
    Doc()->fieldDragList = HWND();
    DestroyWindow(fields);
    DestroyIconBarManager(0);
}

// An accepted request is the page's find: the found set no longer holds it
// as the find being edited, and the document is out of find mode.
TEST_F(MacroEditor, AnAcceptedRequestIsNoLongerTheFoundSetsFindBeingEdited) {
    OnPage(this, Step(kStepFind, 0, 530, 0xFFFF), [this](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        static uint16_t edited;
        edited = 0;
        testkit::Respond("new find: by form", [] { testkit::PressButton(IDNO); });
        testkit::Respond("a request for Ann", [this] {
            edited = CurrentFindState() ? CurrentFindState()->findBeingEdited : 0;
            AJoinRecord *r = CurrentRecord();
            ASSERT_TRUE(r && r->findMode);
            FieldConversion conversion{};
            ASSERT_EQ(SetRecordFieldValue(r, Field("Name"), "Ann", &conversion, 0), 0);
            PostMessageA(AppState().mainFrame, WM_COMMAND, IDM_ENTER_RECORD, 0);
        });
        CheckRadioButton(page->window, 500, 590, 500);
        PageClick(page, 500);
        PageClick(page, 560);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        ASSERT_NE(edited, 0) << "the form edited a find";
        ASSERT_TRUE(CurrentFindState());
        EXPECT_EQ(CurrentFindState()->findBeingEdited, 0);
        EXPECT_FALSE(Doc()->modeWord & kModeFind);
        MMSTEP s = d->workingCopy->steps[0];
        EXPECT_EQ(page->StoreToStep(&s), 1) << "the step names the new find";
        EXPECT_EQ(s.High(1), edited);
        s.join = nullptr;
    });
}

// ---- Sort, Import

TEST_F(MacroEditor, ChoosingASortFieldChoosesTheStoredSortAndAnUnchangedSortKeepsItsKey) {
    OnPage(this, Step(kStepSort), [this](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        EXPECT_TRUE(PageChecked(page, 400));
        HWND fields = GetDlgItem(page->window, 102);
        const LRESULT at = SendMessageA(fields, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Name"));
        ASSERT_GE(at, 0);
        SendMessageA(fields, LB_SETCURSEL, WPARAM(at), 0);
        PageClick(page, 111);
        EXPECT_TRUE(PageChecked(page, 410));
        MMSTEP &s = d->workingCopy->steps[0];
        EXPECT_EQ(page->StoreToStep(&s), 1);
        ASSERT_TRUE(s.key);
        const KeyExpression *key = s.key;
        page->LoadFromStep(s);
        EXPECT_EQ(page->StoreToStep(&s), 0);
        EXPECT_EQ(s.key, key) << "the same key object";
        (void)this;
    });
}

TEST_F(MacroEditor, TheSortPageGrowsAndShrinksBack) {
    OnPage(this, Step(kStepSort), [](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        RECT dialog{}, frame{};
        GetWindowRect(d->window, &dialog);
        GetWindowRect(GetDlgItem(page->window, 500), &frame);
        PageClick(page, 120);
        RECT grown{};
        GetWindowRect(d->window, &grown);
        EXPECT_GT(grown.bottom - grown.top, dialog.bottom - dialog.top);
        EXPECT_LE(grown.bottom, GetSystemMetrics(SM_CYSCREEN)) << "kept on the screen";
        PageClick(page, 120);
        RECT back{}, frameBack{};
        GetWindowRect(d->window, &back);
        GetWindowRect(GetDlgItem(page->window, 500), &frameBack);
        EXPECT_EQ(back.bottom - back.top, dialog.bottom - dialog.top);
        EXPECT_EQ(frameBack.bottom - frameBack.top, frame.bottom - frame.top);
    });
}

TEST_F(MacroEditor, ImportPlainFreesTheSpecificationAndACancelledSetUpLeavesTheRadios) {
    MMSTEP step = Step(kStepImport, 0, 1);
    step.importSpec = NewImportSpec();
    step.word[2] = 1;
    OnPage(this, std::move(step), [](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        EXPECT_TRUE(PageChecked(page, 420));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page->window, 500)));
        CheckRadioButton(page->window, 410, 420, 410);
        testkit::Respond("the import dialog", [] { testkit::PressButton(IDCANCEL); });
        PageClick(page, 510);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_TRUE(PageChecked(page, 410)) << "a cancelled set-up changes no radio";
        MMSTEP &s = d->workingCopy->steps[0];
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.importSpec, nullptr);
        EXPECT_EQ(s.word[1] & 1, 0u);
    });
}

// ---- Message, Run

TEST_F(MacroEditor, AMessageStepWithoutTextsShowsTheDefaultsAndStoresContinue) {
    OnPage(this, Step(kStepMessage), [](AMacroDefinitionDialog *, AMacroStepPage *page) {
        EXPECT_EQ(PageText(page, 500), LoadTextString(8301));
        EXPECT_EQ(PageText(page, 510), LoadTextString(8302));
        EXPECT_EQ(SendDlgItemMessageA(page->window, 590, CB_GETCURSEL, 0, 0), 0) << "target -1 shows continue";
        EXPECT_EQ(SendDlgItemMessageA(page->window, 600, CB_GETCURSEL, 0, 0), -1);
        MMSTEP s = Step(kStepMessage);
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.Text(0), LoadTextString(8301));
        EXPECT_EQ(s.Text(1), LoadTextString(8302));
        ASSERT_TRUE(s.buttons);
        EXPECT_EQ(s.buttons->target1, kTargetContinue);
        EXPECT_EQ(s.buttons->target2, kMacroNone);
        PageType(page, 510, "Hello <<Nobody>>");
        EXPECT_EQ(page->StoreToStep(&s), -1) << "a marker naming no field";
        PageType(page, 510, "Hello <<Name>>");
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.Text(1).find("Name"), std::string::npos) << s.Text(1);
    });
}

TEST_F(MacroEditor, TheRunPageSwitchesToAConditionAndRefusesANumberFormula) {
    Add("Target");
    OnPage(this, Step(kStepRunMacro, 0, 0), [](AMacroDefinitionDialog *d, AMacroStepPage *page) {
        EXPECT_TRUE(PageChecked(page, 570));
        PageType(page, 107, "1 + 1");
        EXPECT_TRUE(PageChecked(page, 580)) << "typing a formula makes the run conditional";
        PageChoose(page, 620, "Target");
        MMSTEP s = Step(kStepRunMacro);
        EXPECT_EQ(page->StoreToStep(&s), -1) << "a number is no condition";
        EXPECT_EQ(page->errorControl, 107);
        PageType(page, 107, "Name = 'Ada'");
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_TRUE(s.expression);
        EXPECT_EQ(s.High(1), kRunAndReturn);
        // Continue and stop need no macro: their macro box hides.
        for (const char *action : {"continue", "stop"}) {
            PageChoose(page, 600, action);
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page->window, 620))) << action;
        }
        PageChoose(page, 600, "run");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page->window, 620)));
        // Unconditional again: the condition goes.
        d->workingCopy->steps[0] = s;
        page->LoadFromStep(d->workingCopy->steps[0]);
        EXPECT_EQ(PageText(page, 107), "Name = 'Ada'");
        CheckRadioButton(page->window, 570, 580, 570);
        PageClick(page, 570);
        PageChoose(page, 500, "Target");
        EXPECT_EQ(page->StoreToStep(&s), 1);
        EXPECT_EQ(s.expression, nullptr);
        EXPECT_EQ(s.word[2], 0u);
        EXPECT_EQ(s.High(1), 0);
    });
}

// ---- the Browse chooser's filter

TEST_F(MacroEditor, TheBrowseFilterOffersOnlyInstalledDriverKinds) {
    const std::string base = LoadTextString(256) + LoadTextString(257);
    JoinHostHooks &hooks = JoinHooks();
    const int32_t count = hooks.driverCount;
    EXPECT_EQ(StepFileFilter().rfind(base, 0), 0u);
    hooks.driverCount = 0;
    EXPECT_EQ(StepFileFilter(), base) << "no driver installed: no driver's filter";
    hooks.driverCount = count;
}

} // namespace
