// The style dialog over a document's named styles, run modally: pages shown
// and stored back unchanged, renaming, the base chain, switching styles,
// OK and Cancel, and the Default style's dialog.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dialogs/tab_box.h"
#include "kestrane/objects/containers.h"
#include "kestrane/palette/controls.h"
#include "kestrane/palette/style_dialog.h"
#include "kestrane/palette/styles_dialog.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/shell/messages.h"
#include "kestrane/styles/style_arrays.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

using namespace palette_fixture;

namespace {

// Message boxes: the texts shown and the answers given, in order.
struct StyleBoxes {
    std::vector<std::string> shown;
    std::vector<int> answers;
};
StyleBoxes &TheBoxes() {
    static StyleBoxes boxes;
    return boxes;
}
int BoxAnswer(HWND, const char *text, const char *, UINT) {
    StyleBoxes &b = TheBoxes();
    b.shown.push_back(text);
    return b.shown.size() <= b.answers.size() ? b.answers[b.shown.size() - 1] : IDOK;
}

std::string Trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(' ');
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What the objects below were sent: message, flags and, for a style
// handed over, its description.
struct Heard {
    uint16_t object, message;
    uint32_t flags;
    std::string description;
    bool operator==(const Heard &o) const {
        return object == o.object && message == o.message && flags == o.flags && description == o.description;
    }
};
std::vector<Heard> &HeardMessages() {
    static std::vector<Heard> heard;
    return heard;
}
// An object that answers its style reference (kept in styleRef) and its
// number (kindWords[1]).
ObjectResult StyledObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return o->kindWords[0];
    if (message == ObjMsgStyleRef && (flags & kMsgQuery))
        return ObjectResult(uint32_t(o->styleRef));
    if (message == ObjMsgApplyStyle || message == ObjMsgInvalidate) {
        const auto *style = reinterpret_cast<const AStyleSheet *>(data);
        HeardMessages().push_back(Heard{o->kindWords[1], message, flags, style ? style->description : ""});
    }
    return 0;
}

class StyleDialogTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        ASSERT_TRUE(EnsurePaletteState());
        ASSERT_TRUE(RegisterTabBoxClass(HINSTANCE()));
        AppState().defaultLineWidth = kDefaultLineWidth; // as setting 339 gives it
        file_.reset(NewDocumentFile());
        ASSERT_NE(file_, nullptr);
        styles_ = GetStyleArray(kDocumentArray, file_->join, true);
        ASSERT_NE(styles_, nullptr);
        // Heading based on Default, Notes based on Heading.
        AStyleSheet heading = *styles_->StyleAt(0);
        heading.name = "Heading";
        heading.description = "big";
        heading.basedOn = AStyleRef{0, kDocumentArray};
        heading.object1.border.lineStyle = 3;
        // As the panel page stores it: without text colours.
        heading.object2.defined &= uint8_t(~(AObjectStyle::kText | AObjectStyle::kText2));
        styles_->AddStyle(heading);
        AStyleSheet notes = heading;
        notes.name = "Notes";
        notes.description = "small";
        notes.basedOn = AStyleRef{1, kDocumentArray};
        notes.object1.border.lineStyle = 4;
        styles_->AddStyle(notes);
        kept_ = MessageHooks();
        MessageHooks().messageBox = BoxAnswer;
        MessageHooks().messageBoxWithHelp = nullptr;
        TheBoxes() = StyleBoxes{};
        file_->join->changed = 0;
    }
    void TearDown() override {
        if (viewAdded_) {
            JoinRemoveView(file_->join, viewHandle_.Value());
            EXPECT_EQ(data_->objectTable, data_->pageTables[0]) << "page 1 is current again";
            data_->objectTable = data_->pageTables[0];
            data_->pageTables[0] = nullptr;
            AppState().currentJoin = nullptr;
            doc_->join = nullptr;
        }
        MessageHooks() = kept_;
        testkit::ClearResponses();
        file_.reset();
        PaletteTest::TearDown();
    }

    // Runs the dialog on style index; act answers it (and ends it).
    // A second answer, when given, runs only if the dialog is still open.
    int32_t Run(int16_t index, std::function<void(HWND)> act, std::function<void()> second = nullptr) {
        testkit::Respond("the style dialog", [act] { act(testkit::ActiveDialog()); });
        if (second)
            testkit::Respond("the style dialog, still open", second);
        return RunStyleDialog(styles_, file_->join, AStyleRef{index, kDocumentArray}, frame_, kStyleDialogTemplate);
    }
    std::vector<AStyleSheet> Copy() const {
        std::vector<AStyleSheet> out;
        for (int32_t i = 0; i < styles_->Count(); ++i)
            out.push_back(*styles_->StyleAt(i));
        return out;
    }
    static void Command(HWND d, int id, int code) {
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(d, id).Value()));
    }
    static void ChoosePage(HWND d, int page) {
        SendDlgItemMessageA(d, kStylePageList, LB_SETCURSEL, WPARAM(page), 0);
        Command(d, kStylePageList, LBN_SELCHANGE);
    }
    static void ChooseIn(HWND d, int id, const char *text) {
        HWND combo = GetDlgItem(d, id);
        const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text));
        ASSERT_GE(at, 0) << text;
        SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
        Command(d, id, CBN_SELCHANGE);
    }
    static std::string Text(HWND d, int id) {
        char text[128] = {};
        GetDlgItemTextA(d, id, text, sizeof text);
        return text;
    }
    static bool Equal(const std::vector<AStyleSheet> &a, const std::vector<AStyleSheet> &b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] || a[i].name != b[i].name || a[i].description != b[i].description)
                return false;
        return true;
    }

    // The fixture's view as the document's one view, its objects on page 1,
    // each with a style reference.
    void ObjectsWithStyles(std::initializer_list<int32_t> refs) {
        doc_->join = file_->join;
        AppState().currentJoin = file_->join;
        data_->join = file_->join;
        data_->pageCount = 1;
        data_->currentPage = 1;
        doc_->currentFormPage = 1;
        data_->pageTables[0] = data_->objectTable;
        JoinAddView(file_->join, viewHandle_.Value());
        viewAdded_ = true;
        uint16_t number = 0;
        for (int32_t ref : refs) {
            DesignObject &o = data_->objectTable->records[Add(ObjRect, false)];
            o.proc = StyledObjectProc;
            o.styleRef = ref;
            o.kindWords[1] = number++;
        }
        HeardMessages().clear();
    }

    OwnedDocumentFile file_;
    bool viewAdded_ = false;
    AStyleArray *styles_ = nullptr;
    ShellMessageHooks kept_{};
};

} // namespace

TEST_F(StyleDialogTest, EveryPageShownAndOkWithNothingChangedLeavesTheDocument) {
    const std::vector<AStyleSheet> before = Copy();
    std::vector<std::string> pageNames, bases;
    std::vector<int> pagesVisible;
    std::string name;
    const int32_t result = Run(1, [&](HWND d) {
        HWND list = GetDlgItem(d, kStylePageList);
        for (int i = 0; i < 5; ++i) {
            char text[64] = {};
            SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            pageNames.push_back(text);
            ChoosePage(d, i);
            // One page shows at a time: the one chosen.
            int visible = 0;
            for (HWND p = FindWindowExA(d, HWND(), "#32770", nullptr); p; p = FindWindowExA(d, p, "#32770", nullptr))
                visible += IsWindowVisible(p) ? 1 : 0;
            pagesVisible.push_back(visible);
        }
        HWND baseCombo = GetDlgItem(d, kStyleBaseCombo);
        for (LRESULT i = 0; i < SendMessageA(baseCombo, CB_GETCOUNT, 0, 0); ++i) {
            char text[64] = {};
            SendMessageA(baseCombo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            bases.push_back(text);
        }
        name = Text(d, kStyleNameCombo);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(pageNames, (std::vector<std::string>{"Text", "Object", "Label", "Options", "Panel"}));
    EXPECT_EQ(pagesVisible, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(bases, (std::vector<std::string>{"Default", "Notes", "(No style)"})) << "the style itself is not listed";
    EXPECT_EQ(name, "Heading");
    EXPECT_EQ(result, MakeStyleRef(1, kDocumentArray));
    EXPECT_TRUE(Equal(Copy(), before));
    EXPECT_EQ(file_->join->changed, 0);
    EXPECT_TRUE(TheBoxes().shown.empty());
}

TEST_F(StyleDialogTest, NamesAreCheckedAgainstTheOtherStyles) {
    struct Case {
        const char *what;
        std::string typed;
        bool accepted;
        const char *message;
    } cases[] = {
        {"its own name", "  Heading ", true, nullptr},
        {"a new name", "Title", true, nullptr},
        {"the longest name kept", std::string(255, 'n'), true, nullptr},
        {"another style's name", "Notes", false, "A style with this name exists already."},
        {"a colon", "A:B", false, "A style name cannot contain a colon (:)."},
        {"a longer name, never cut", std::string(255, 'n') + "x", false,
         "A style name can have at most 255 characters."},
    };
    // Descriptions are kept whole however long.
    const std::string description(300, 'd');
    const std::string kept = styles_->StyleAt(1)->description;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TheBoxes() = StyleBoxes{};
        const std::vector<AStyleSheet> before = Copy();
        bool stillOpen = false;
        const int32_t result = Run(
            1,
            [&](HWND d) {
                SetDlgItemTextA(d, kStyleNameCombo, c.typed.c_str());
                SetDlgItemTextA(d, kStyleDescription, description.c_str());
                testkit::PressButton(IDOK);
            },
            [&] {
                stillOpen = true;
                testkit::PressButton(IDCANCEL);
            });
        testkit::ClearResponses();
        EXPECT_EQ(stillOpen, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(result, MakeStyleRef(1, kDocumentArray));
            EXPECT_EQ(styles_->StyleAt(1)->name, Trimmed(c.typed));
            EXPECT_TRUE(TheBoxes().shown.empty());
            EXPECT_EQ(styles_->StyleAt(1)->description, description);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(Equal(Copy(), before)) << "Cancel leaves the array";
            ASSERT_EQ(TheBoxes().shown.size(), 1u);
            EXPECT_EQ(TheBoxes().shown[0], c.message);
        }
        styles_->StyleAt(1)->name = "Heading";
        styles_->StyleAt(1)->description = kept;
    }
}

TEST_F(StyleDialogTest, ABaseThatWouldCloseACycleIsRefused) {
    const std::vector<AStyleSheet> before = Copy();
    std::string baseShown;
    Run(1, [&](HWND d) {
        ChooseIn(d, kStyleBaseCombo, "Notes"); // Notes is based on Heading
        char text[64] = {};
        GetDlgItemTextA(d, kStyleBaseCombo, text, sizeof text);
        baseShown = text;
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(TheBoxes().shown.size(), 1u);
    EXPECT_EQ(TheBoxes().shown[0], "The style cannot be based on Notes: that style is based on this one.");
    EXPECT_EQ(baseShown, "Default") << "the previous base is selected again";
    EXPECT_TRUE(Equal(Copy(), before));
}

TEST_F(StyleDialogTest, BaseChainsEndAtTheUnrelatedBuiltInOrADamagedCycle) {
    // Notes takes Default as its base; the chain above Default ends at
    // index 112 of array 0, or runs round a cycle of a damaged file that
    // does not pass Notes: both are accepted, and the walk ends.
    struct Case {
        const char *what;
        AStyleRef defaultBase;
    } cases[] = {{"the unrelated built-in", AStyleRef{112, kBuiltInArray}},
                 {"a cycle of Default and Heading", AStyleRef{1, kDocumentArray}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TheBoxes() = StyleBoxes{};
        styles_->StyleAt(0)->basedOn = c.defaultBase;
        styles_->StyleAt(2)->basedOn = AStyleRef{1, kDocumentArray};
        const int32_t result = Run(2, [&](HWND d) {
            ChooseIn(d, kStyleBaseCombo, "Default");
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(result, MakeStyleRef(2, kDocumentArray));
        EXPECT_TRUE(TheBoxes().shown.empty());
        EXPECT_EQ(styles_->StyleAt(2)->basedOn, (AStyleRef{0, kDocumentArray}));
    }
}

TEST_F(StyleDialogTest, AnotherBaseTakesItsSettingsOrAsksFirst) {
    // Unchanged: Notes takes Default's settings at once and keeps its name.
    Run(2, [&](HWND d) {
        ChooseIn(d, kStyleBaseCombo, "Default");
        testkit::PressButton(IDOK);
    });
    EXPECT_TRUE(TheBoxes().shown.empty());
    EXPECT_EQ(styles_->StyleAt(2)->name, "Notes");
    EXPECT_EQ(styles_->StyleAt(2)->basedOn, (AStyleRef{0, kDocumentArray}));
    EXPECT_EQ(styles_->StyleAt(2)->object1.border.lineStyle, styles_->StyleAt(0)->object1.border.lineStyle);
    EXPECT_EQ(file_->join->changed, 1);

    // Changed: the question; No keeps the edits and the previous base.
    TheBoxes().answers = {IDNO};
    std::string baseShown;
    const ThreeState second = styles_->StyleAt(1)->options[1];
    Run(1, [&](HWND d) {
        SetDlgItemTextA(d, kStyleDescription, "edited");
        ChoosePage(d, 3);
        HWND options = FindWindowExA(d, HWND(), "#32770", nullptr);
        ASSERT_TRUE(options);
        const bool on = second == ThreeState::On;
        CheckDlgButton(options, on ? 151 : 150, BST_UNCHECKED);
        CheckDlgButton(options, on ? 150 : 151, BST_CHECKED);
        ChooseIn(d, kStyleBaseCombo, "(No style)"); // no base: taken as it is
        ChooseIn(d, kStyleBaseCombo, "Notes");
        char text[64] = {};
        GetDlgItemTextA(d, kStyleBaseCombo, text, sizeof text);
        baseShown = text;
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(TheBoxes().shown.size(), 1u);
    EXPECT_EQ(TheBoxes().shown[0], "Take the settings of the new base style? Your changes to this style are lost.");
    EXPECT_EQ(baseShown, "(No style)");
    EXPECT_EQ(styles_->StyleAt(1)->description, "edited");
    EXPECT_TRUE(styles_->StyleAt(1)->basedOn.IsNone());
    EXPECT_EQ(styles_->StyleAt(1)->object1.border.lineStyle, 3);
    EXPECT_EQ(styles_->StyleAt(1)->options[1], second == ThreeState::On ? ThreeState::Off : ThreeState::On);
}

TEST_F(StyleDialogTest, SwitchingKeepsTheEditsUntilOk) {
    struct Case {
        const char *what;
        int button;
        const char *heading, *notes;
    } cases[] = {{"Cancel drops both", IDCANCEL, "big", "small"}, {"OK keeps both", IDOK, "one", "two"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string shownAfterSwitch;
        Run(1, [&](HWND d) {
            SetDlgItemTextA(d, kStyleDescription, "one");
            ChooseIn(d, kStyleNameCombo, "Notes");
            shownAfterSwitch = Text(d, kStyleDescription);
            SetDlgItemTextA(d, kStyleDescription, "two");
            testkit::PressButton(c.button);
        });
        EXPECT_EQ(shownAfterSwitch, "small");
        EXPECT_EQ(styles_->StyleAt(1)->description, c.heading);
        EXPECT_EQ(styles_->StyleAt(2)->description, c.notes);
    }
}

TEST_F(StyleDialogTest, TheDefaultStyleHasItsOwnDialog) {
    std::string name;
    testkit::Respond("the Default style", [&] {
        HWND d = testkit::ActiveDialog();
        name = Text(d, kStyleDefaultName);
        SetDlgItemTextA(d, kStyleDescription, "plain");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(EditDefaultStyle(file_->join), MakeStyleRef(0, kDocumentArray));
    EXPECT_EQ(name, "Default");
    EXPECT_EQ(styles_->StyleAt(0)->description, "plain");
    EXPECT_EQ(file_->join->changed, 1);
}

TEST_F(StyleDialogTest, TheDefaultStyleIsReachedThroughTheNameList) {
    // Modify is never offered for the Default style in the Styles dialog:
    // the style dialog of another style switches to it by name.
    std::string name;
    const int32_t result = Run(1, [&](HWND d) {
        ChooseIn(d, kStyleNameCombo, "Default");
        name = Text(d, kStyleNameCombo);
        SetDlgItemTextA(d, kStyleDescription, "plain");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(name, "Default");
    EXPECT_EQ(result, MakeStyleRef(0, kDocumentArray));
    EXPECT_EQ(styles_->StyleAt(0)->name, "Default");
    EXPECT_EQ(styles_->StyleAt(0)->description, "plain");
    EXPECT_EQ(styles_->StyleAt(1)->name, "Heading");
}

TEST_F(StyleDialogTest, OkRestylesTheObjectsOfChangedStylesOnly) {
    AStyleArray *builtIn = GetStyleArray(kBuiltInArray, file_->join, true);
    ASSERT_NE(builtIn, nullptr);
    ASSERT_GE(builtIn->Count(), 2);
    builtIn->StyleAt(1)->basedOn = AStyleRef{0, kDocumentArray};
    builtIn->StyleAt(1)->description = "built in";
    ObjectsWithStyles({MakeStyleRef(1, kDocumentArray), MakeStyleRef(2, kDocumentArray), kNoStyle,
                       MakeStyleRef(0, kDocumentArray), MakeStyleRef(1, kBuiltInArray)});

    // Nothing changed: no object hears anything.
    Run(1, [](HWND) { testkit::PressButton(IDOK); });
    EXPECT_TRUE(HeardMessages().empty());

    // Heading changed: its object takes the new style, then redraws.
    Run(1, [](HWND d) {
        SetDlgItemTextA(d, kStyleDescription, "bigger");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(HeardMessages(),
              (std::vector<Heard>{{0, ObjMsgApplyStyle, uint32_t(MakeStyleRef(1, kDocumentArray)), "bigger"},
                                  {0, ObjMsgInvalidate, 0x100, ""}}));

    // The Default style changed: its object and the built-in style based
    // on it follow.
    HeardMessages().clear();
    testkit::Respond("the Default style", [] {
        SetDlgItemTextA(testkit::ActiveDialog(), kStyleDescription, "plain");
        testkit::PressButton(IDOK);
    });
    EditDefaultStyle(file_->join);
    ASSERT_EQ(HeardMessages().size(), 4u);
    EXPECT_EQ(HeardMessages()[0], (Heard{3, ObjMsgApplyStyle, uint32_t(MakeStyleRef(0, kDocumentArray)), "plain"}));
    EXPECT_EQ(HeardMessages()[2].object, 4);
    EXPECT_EQ(HeardMessages()[2].message, ObjMsgApplyStyle);
    EXPECT_EQ(HeardMessages()[2].description, "built in") << "the built-in style keeps its own texts";
    EXPECT_EQ(builtIn->StyleAt(1)->basedOn, (AStyleRef{0, kDocumentArray}));
}

TEST_F(StyleDialogTest, OkRestylesContainersAndPanelsOfChangedStyles) {
    ObjectsWithStyles({});
    RECT r{0, 0, 1000, 1000};
    PanelContainer *root = CreateContainerObject(0, 0, nullptr, &r);
    ASSERT_NE(root, nullptr);
    PanelContainer *child = CreateContainerObject(0, 0, root, &r);
    ASSERT_NE(child, nullptr);
    data_->rootContainer = root;
    root->styleRef = MakeStyleRef(2, kDocumentArray);  // Notes: unchanged
    child->styleRef = MakeStyleRef(1, kDocumentArray); // Heading: changed
    // Each shows the line of its style; Heading's panel line becomes a dash.
    ASSERT_EQ(styles_->StyleAt(1)->object2.border.lineStyle, 0);
    root->style.lineStyle = child->style.lineStyle = 0;
    root->panelCount = 1;
    root->panels[0].styleRef = MakeStyleRef(1, kDocumentArray);
    root->panels[0].style.lineStyle = 0;
    root->panels[0].style.lineWidth = child->style.lineWidth = styles_->StyleAt(1)->object2.border.width;

    Run(1, [](HWND d) {
        ChoosePage(d, 4);
        HWND panel = FindWindowExA(d, HWND(), "#32770", nullptr);
        ASSERT_TRUE(panel);
        SendDlgItemMessageA(panel, kStyleLineKindCombo, CB_SETCURSEL, 4, 0); // dash
        SendMessageA(panel, WM_COMMAND, MAKEWPARAM(kStyleLineKindCombo, CBN_SELCHANGE),
                     LPARAM(GetDlgItem(panel, kStyleLineKindCombo).Value()));
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(styles_->StyleAt(1)->object2.border.lineStyle, 3);
    EXPECT_EQ(child->style.lineStyle, 3);
    EXPECT_EQ(root->panels[0].style.lineStyle, 3);
    EXPECT_EQ(root->style.lineStyle, 0) << "a container of an unchanged style keeps its look";
    EXPECT_EQ(child->styleRef, MakeStyleRef(1, kDocumentArray));
    data_->rootContainer = nullptr;
    DestroyContainer(root);
}

// The first descendant of w with a control id from first to last.
HWND ControlIn(HWND w, int first, int last) {
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(c);
        if (id >= first && id <= last)
            return c;
        if (HWND inner = ControlIn(c, first, last))
            return inner;
    }
    return HWND();
}

// The pages are tabs above the page shown, which leaves them uncovered; the
// first font page shows its text colour and its alignment in the palette's
// controls, and a click on the alignment control's second button centres
// the style's text.
TEST_F(StyleDialogTest, PagesLieBelowTheirTabsAndShowTheirColourAndAlignment) {
    RECT tabs{}, page{}, colour{}, step{};
    bool colourShown = false, stepShown = false;
    int32_t stepValue = -1, tabHeight = 0;
    const int32_t result = Run(1, [&](HWND d) {
        GetWindowRect(GetDlgItem(d, kStylePageList), &tabs);
        tabHeight = TabBoxTabHeight(GetDlgItem(d, kStylePageList));
        HWND colourControl = ControlIn(d, 32360, 32369);
        HWND stepControl = ControlIn(d, 32330, 32334);
        ASSERT_TRUE(colourControl);
        ASSERT_TRUE(stepControl);
        GetWindowRect(GetParent(colourControl), &page);
        GetWindowRect(colourControl, &colour);
        GetWindowRect(stepControl, &step);
        colourShown = IsWindowVisible(colourControl) != FALSE;
        stepShown = IsWindowVisible(stepControl) != FALSE;
        // The second of the four buttons side by side.
        const int x = (step.right - step.left) * 3 / 8, y = (step.bottom - step.top) / 2;
        SendMessageA(stepControl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(stepControl, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        stepValue = GetPaletteStepValue(int32_t(GetPropA(stepControl, kControlSlotProperty).Value()));
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(result, MakeStyleRef(1, kDocumentArray));
    RECT overlap{};
    EXPECT_GT(tabHeight, 8);
    EXPECT_GE(page.top, tabs.top + tabHeight) << "the page lies below the row of tabs";
    EXPECT_GE(page.left, tabs.left);
    EXPECT_LE(page.right, tabs.right + 2);
    EXPECT_TRUE(colourShown);
    EXPECT_TRUE(stepShown);
    EXPECT_GT(colour.right - colour.left, 10);
    EXPECT_TRUE(IntersectRect(&overlap, &colour, &page)) << "the colour control lies on the page";
    EXPECT_EQ(stepValue, 1);
    EXPECT_EQ(styles_->StyleAt(1)->font1.justify, (AXJustify{true, 1}));
}
