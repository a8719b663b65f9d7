// The Styles dialog over a document's named styles, run modally with a
// stand-in style dialog: the buttons following the selection, new and
// duplicated styles named and removed again on Cancel, deleting, and a
// failure part-way through New.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/palette/styles_dialog.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/shell/messages.h"
#include "kestrane/styles/style_arrays.h"
#include "platform/fw/exception.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

using namespace palette_fixture;

namespace {

// What the stand-in style dialog was run on and what it answers: a
// reference (OK), -1 (Cancel) or -2 (it throws).
struct EditorScript {
    std::vector<AStyleRef> runs;
    std::vector<std::string> names; // the style's name as the dialog got it
    std::vector<int32_t> answers;
};
EditorScript &Script() {
    static EditorScript script;
    return script;
}

int32_t StandInEditor(AStyleArray *array, AJoin *, AStyleRef ref, HWND parent, uint16_t templateId) {
    EditorScript &s = Script();
    EXPECT_TRUE(IsWindow(parent));
    EXPECT_EQ(templateId, kStyleDialogTemplate);
    s.runs.push_back(ref);
    const AStyleSheet *style = array->StyleAt(ref.index);
    s.names.push_back(style ? style->name : std::string("(none)"));
    const size_t n = s.runs.size() - 1;
    const int32_t answer = n < s.answers.size() ? s.answers[n] : -1;
    if (answer == -2)
        throw FwMemoryException();
    return answer;
}

// The message box's answer and the texts it showed.
int &Answer() {
    static int answer = IDNO;
    return answer;
}
std::vector<std::string> &Asked() {
    static std::vector<std::string> asked;
    return asked;
}
int AnsweringBox(HWND, const char *text, const char *, UINT style) {
    EXPECT_EQ(style, UINT(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
    Asked().push_back(text);
    return Answer();
}

class StylesDialogTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        doc_.reset(NewDocumentFile());
        ASSERT_NE(doc_, nullptr);
        styles_ = GetStyleArray(kDocumentArray, doc_->join, true);
        ASSERT_NE(styles_, nullptr);
        AddHeadingAndNotes(styles_);
        Script() = EditorScript{};
        keptEditor_ = StyleEditorSlot();
        StyleEditorSlot() = StandInEditor;
        kept_ = MessageHooks();
        MessageHooks().messageBox = AnsweringBox;
        MessageHooks().messageBoxWithHelp = nullptr;
        Asked().clear();
    }
    void TearDown() override {
        MessageHooks() = kept_;
        StyleEditorSlot() = keptEditor_;
        testkit::ClearResponses();
        doc_.reset();
        PaletteTest::TearDown();
    }

    // Runs the dialog; act answers its first idle moment, then Close.
    int32_t Run(std::function<void(HWND)> act) {
        testkit::Respond("the styles", [act] {
            act(testkit::ActiveDialog());
            testkit::PressButton(IDOK);
        });
        return RunStylesDlg(doc_->join);
    }

    static std::vector<std::string> Names(HWND d) {
        std::vector<std::string> out;
        HWND list = GetDlgItem(d, kStylesList);
        const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[64] = {};
            SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            out.push_back(text);
        }
        return out;
    }
    static bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }
    static LRESULT Selection(HWND d) { return SendMessageA(GetDlgItem(d, kStylesList), LB_GETCURSEL, 0, 0); }
    static std::string Text(HWND d, int id) {
        char text[128] = {};
        GetDlgItemTextA(d, id, text, sizeof text);
        return text;
    }
    // Clicks an entry of the list as a user would (twice in a row on one
    // entry is a double click).
    static void Choose(const char *name) {
        testkit::ChooseItem(kStylesList, name);
        testkit::PumpUntilIdle();
    }
    // Selects an entry as the list reports a selection.
    static void Pick(HWND d, const char *name) {
        HWND list = GetDlgItem(d, kStylesList);
        const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name));
        ASSERT_GE(at, 0) << name;
        SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
        Command(d, kStylesList, LBN_SELCHANGE);
    }
    static void Command(HWND d, int id, int code = 0) {
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(d, id).Value()));
    }

    OwnedDocumentFile doc_;
    AStyleArray *styles_ = nullptr;
    ShellMessageHooks kept_{};
    StyleEditor keptEditor_ = nullptr;
};

} // namespace

TEST_F(StylesDialogTest, ButtonsAndDescriptionFollowTheSelection) {
    struct Seen {
        std::vector<std::string> names;
        bool modify, remove, duplicate, oneCloseButton;
        std::string description;
    } onDefault{}, onNotes{};
    const int32_t result = Run([&](HWND d) {
        onDefault = {Names(d),
                     Enabled(d, kStylesModify),
                     Enabled(d, kStylesDelete),
                     Enabled(d, kStylesDuplicate),
                     !GetDlgItem(d, kStylesShellButton) && GetDlgItem(d, kStylesPlainButton),
                     Text(d, kStylesDescription)};
        Choose("Notes");
        onNotes = {Names(d), Enabled(d, kStylesModify),  Enabled(d, kStylesDelete), Enabled(d, kStylesDuplicate),
                   true,     Text(d, kStylesDescription)};
        // A double click on the Default style would modify: nothing runs.
        SendMessageA(GetDlgItem(d, kStylesList), LB_SETCURSEL, 0, 0);
        Command(d, kStylesList, LBN_SELCHANGE);
        Command(d, kStylesList, LBN_DBLCLK);
        Command(d, kStylesModify);
        Pick(d, "Notes");
    });
    EXPECT_EQ(onDefault.names, (std::vector<std::string>{"Default", "Heading", "Notes"}));
    EXPECT_FALSE(onDefault.modify);
    EXPECT_FALSE(onDefault.remove);
    EXPECT_TRUE(onDefault.duplicate);
    EXPECT_TRUE(onDefault.oneCloseButton) << "the plain look keeps control 113";
    EXPECT_EQ(onDefault.description, "The document's default style");
    EXPECT_TRUE(onNotes.modify);
    EXPECT_TRUE(onNotes.remove);
    EXPECT_TRUE(onNotes.duplicate);
    EXPECT_EQ(onNotes.description, "about Notes");
    EXPECT_TRUE(Script().runs.empty()) << "Modify is disabled on the Default style";
    EXPECT_EQ(result, MakeStyleRef(2, kDocumentArray)) << "the style selected last";
    EXPECT_EQ(doc_->join->changed, 0);
}

TEST_F(StylesDialogTest, NewAndDuplicateNameTheStyleAndCancelRemovesIt) {
    // OK, OK (the dialog ends on another style), Cancel, OK for the copy.
    Script().answers = {MakeStyleRef(3, kDocumentArray), MakeStyleRef(1, kDocumentArray), -1,
                        MakeStyleRef(5, kDocumentArray)};
    std::vector<std::string> afterFirst, afterAll;
    LRESULT selectedAfterFirst = -2, selectedAfterSecond = -2;
    Run([&](HWND d) {
        Command(d, kStylesNew);
        afterFirst = Names(d);
        selectedAfterFirst = Selection(d);
        Command(d, kStylesNew);
        selectedAfterSecond = Selection(d);
        Command(d, kStylesNew); // cancelled
        Pick(d, "Notes");
        Command(d, kStylesDuplicate);
        afterAll = Names(d);
    });
    const EditorScript &s = Script();
    ASSERT_EQ(s.runs.size(), 4u);
    EXPECT_EQ(s.names, (std::vector<std::string>{"Style", "Style1", "Style2", "Copy of Notes"}));
    EXPECT_EQ(s.runs[0], (AStyleRef{3, kDocumentArray}));
    EXPECT_EQ(s.runs[1], (AStyleRef{4, kDocumentArray}));
    EXPECT_EQ(s.runs[2], (AStyleRef{5, kDocumentArray}));
    EXPECT_EQ(s.runs[3], (AStyleRef{5, kDocumentArray})) << "the cancelled element is reused";
    EXPECT_EQ(afterFirst, (std::vector<std::string>{"Default", "Heading", "Notes", "Style"}));
    EXPECT_EQ(selectedAfterFirst, 3);
    EXPECT_EQ(selectedAfterSecond, 1) << "the style the dialog ended on";
    EXPECT_EQ(afterAll, (std::vector<std::string>{"Default", "Heading", "Notes", "Style", "Style1", "Copy of Notes"}));
    ASSERT_EQ(styles_->Count(), 6);
    EXPECT_EQ(doc_->join->changed, 1) << "styles kept are new to the document";

    // A new style: the settings' second object style, an empty first one,
    // no description and no base. A copy keeps everything but the name.
    const AStyleSheet &made = *styles_->StyleAt(3);
    EXPECT_EQ(made.object1.defined, 0);
    EXPECT_EQ(made.object1.option1, ThreeState::Mixed);
    EXPECT_EQ(made.object2.defined, AObjectStyle::kAll);
    EXPECT_EQ(made.object2.fill, 0xC0C0C0u);
    EXPECT_TRUE(made.description.empty());
    EXPECT_TRUE(made.basedOn.IsNone());
    EXPECT_EQ(made.font1.size, 10);
    AStyleSheet copy = *styles_->StyleAt(5), notes = *styles_->StyleAt(2);
    copy.name = notes.name;
    EXPECT_EQ(copy, notes);
}

TEST_F(StylesDialogTest, CancelAfterDuplicateLeavesTheArray) {
    Script().answers = {-1};
    std::vector<std::string> before;
    for (int32_t i = 0; i < styles_->Count(); ++i)
        before.push_back(styles_->StyleAt(i)->name);
    Run([](HWND d) {
        Pick(d, "Heading");
        Command(d, kStylesDuplicate);
    });
    ASSERT_EQ(Script().names, (std::vector<std::string>{"Copy of Heading"}));
    std::vector<std::string> after;
    for (int32_t i = 0; i < styles_->Count(); ++i)
        if (const AStyleSheet *s = styles_->StyleAt(i))
            after.push_back(s->name);
    EXPECT_EQ(after, before);
    EXPECT_EQ(doc_->join->changed, 0);
}

TEST_F(StylesDialogTest, AFailureInTheStyleDialogKeepsTheAddedStyle) {
    Script().answers = {-2};
    std::vector<std::string> names;
    Run([&](HWND d) {
        Command(d, kStylesNew);
        names = Names(d);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Default", "Heading", "Notes", "Style"}));
    ASSERT_NE(styles_->StyleAt(3), nullptr);
    EXPECT_EQ(styles_->StyleAt(3)->name, "Style");
    EXPECT_EQ(doc_->join->changed, 1);
}

TEST_F(StylesDialogTest, DeleteAsksAndSelectsTheEntryBefore) {
    struct Case {
        const char *what;
        int answer;
        std::vector<std::string> names;
        LRESULT selected;
        int changed;
    } cases[] = {
        {"No keeps the style", IDNO, {"Default", "Heading", "Notes"}, 2, 0},
        {"Yes deletes the last entry", IDYES, {"Default", "Heading"}, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        doc_->join->changed = 0;
        std::vector<std::string> names;
        LRESULT selected = -2;
        bool modifyEnabled = false;
        Run([&](HWND d) {
            Pick(d, "Notes");
            Answer() = c.answer;
            Command(d, kStylesDelete);
            names = Names(d);
            selected = Selection(d);
            modifyEnabled = Enabled(d, kStylesModify);
        });
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(selected, c.selected);
        EXPECT_TRUE(modifyEnabled);
        EXPECT_EQ(doc_->join->changed, c.changed);
        EXPECT_EQ(Asked().back(), "Delete the style Notes? Styles based on it take its base.");
        // Heading was never based on Notes and keeps the Default base.
        EXPECT_EQ(styles_->StyleAt(1)->basedOn, (AStyleRef{0, kDocumentArray}));
    }
    EXPECT_NE(styles_->StyleAt(2), nullptr) << "the element stays, emptied, so references stay valid";
    EXPECT_TRUE(styles_->StyleAt(2)->name.empty());
}

TEST_F(StylesDialogTest, CancelInAReusedSlotKeepsTheIndicesAfterIt) {
    styles_->SetSlot(1, nullptr); // an empty element before Notes
    Script().answers = {-1};
    Run([](HWND d) { Command(d, kStylesNew); });
    ASSERT_EQ(Script().runs.size(), 1u);
    EXPECT_EQ(Script().runs[0], (AStyleRef{1, kDocumentArray})) << "the empty element is taken";
    EXPECT_EQ(styles_->Count(), 3);
    EXPECT_EQ(styles_->StyleAt(1), nullptr);
    ASSERT_NE(styles_->StyleAt(2), nullptr);
    EXPECT_EQ(styles_->StyleAt(2)->name, "Notes");
}
