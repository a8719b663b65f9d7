// Named styles from the selected object: a new style made from it, its
// style redefined from it and re-applied, and the texts both dialogs need.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/palette/style_selection.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/shell/messages.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/styles/style_object.h"
#include "kestrane/winmgr/app_services.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

using namespace palette_fixture;

namespace {

std::vector<std::string> &SelectionBoxes() {
    static std::vector<std::string> shown;
    return shown;
}
int SelectionBoxAnswer(HWND, const char *text, const char *, UINT) {
    SelectionBoxes().push_back(text);
    return IDOK;
}

// Objects whose style is set again (message 77 with the set flag), by
// their number (kindWords[1]).
std::vector<uint16_t> &Restyled() {
    static std::vector<uint16_t> restyled;
    return restyled;
}
// The first font's flags by object number (0: no font answered).
uint16_t &FontFlagsOf(uint16_t object) {
    static uint16_t flags[64] = {};
    return flags[object % 64];
}
// The first font answered: 10 points, face 0, the object's font flags.
ObjectResult SelectionObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return o->kindWords[0];
    if (message == ObjMsgFont && (flags & kMsgQuery) && !(flags & kSecondFontFlag) && FontFlagsOf(o->kindWords[1])) {
        auto *words = reinterpret_cast<uint32_t *>(data);
        words[0] = 200;
        words[1] = uint32_t(FontFlagsOf(o->kindWords[1])) << 16;
        return 1;
    }
    if (message == ObjMsgStyleRef && (flags & kMsgQuery))
        return ObjectResult(uint32_t(o->styleRef));
    if (message == ObjMsgStyleRef && (flags & kMsgSet))
        Restyled().push_back(o->kindWords[1]);
    return 0;
}

class StyleSelectionTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        file_.reset(NewDocumentFile());
        ASSERT_NE(file_, nullptr);
        styles_ = GetStyleArray(kDocumentArray, file_->join, true);
        AStyleSheet heading = *styles_->StyleAt(0);
        heading.name = "Heading";
        heading.description = "big";
        heading.basedOn = AStyleRef{0, kDocumentArray};
        styles_->AddStyle(heading);
        AStyleSheet notes = heading;
        notes.name = "Notes";
        notes.basedOn = AStyleRef{1, kDocumentArray};
        styles_->AddStyle(notes);
        kept_ = MessageHooks();
        MessageHooks().messageBox = SelectionBoxAnswer;
        MessageHooks().messageBoxWithHelp = nullptr;
        SelectionBoxes().clear();
        Restyled().clear();
        ShowViewIn(file_->join);
    }
    void TearDown() override {
        HideViewFrom(file_->join);
        MessageHooks() = kept_;
        testkit::ClearResponses();
        file_.reset();
        PaletteTest::TearDown();
    }
    DesignObject *Object(int32_t ref) {
        DesignObject &o = data_->objectTable->records[Add(ObjRect, false)];
        o.proc = SelectionObjectProc;
        o.styleRef = ref;
        o.kindWords[1] = number_++;
        return &o;
    }
    // Types the texts and presses OK; a refusal is answered by Cancel.
    static void Answer(const char *name, const char *description, bool *refused) {
        testkit::Respond("the texts", [name, description] {
            HWND d = testkit::ActiveDialog();
            if (name)
                SetDlgItemTextA(d, kSelectionStyleName, name);
            if (description)
                SetDlgItemTextA(d, kSelectionStyleDescription, description);
            testkit::PressButton(IDOK);
        });
        testkit::Respond("still open", [refused] {
            *refused = true;
            testkit::PressButton(IDCANCEL);
        });
    }

    OwnedDocumentFile file_;
    AStyleArray *styles_ = nullptr;
    ShellMessageHooks kept_{};
    uint16_t number_ = 0;
};

} // namespace

TEST_F(StyleSelectionTest, ANewStyleFromAnObjectWithoutStyle) {
    DesignObject *o = Object(kNoStyle);
    const AStyleSheet fromObject = StyleFromObject(o);
    bool refused = false;
    Answer("  Boxed ", "a frame", &refused);
    EXPECT_EQ(NewStyleFromObject(file_->join, o), 1);
    testkit::ClearResponses();
    EXPECT_FALSE(refused);
    const int32_t index = styles_->FindStyleByName("Boxed");
    ASSERT_EQ(index, 3);
    EXPECT_EQ(*styles_->StyleAt(index), fromObject) << "the object's own parts, nothing taken from elsewhere";
    EXPECT_EQ(styles_->StyleAt(index)->description, "a frame");
    EXPECT_EQ(o->styleRef, MakeStyleRef(3, kDocumentArray));
    EXPECT_EQ(file_->join->changed, 1);
}

TEST_F(StyleSelectionTest, TextsAreRequiredAndNamesChecked) {
    const std::string longName(256, 's');
    struct Case {
        const char *name, *description, *message;
    } cases[] = {
        {"", "some", "Type a name for the style."},
        {"Some", " ", "Type a description for the style."},
        {" ", "", "Type a name and a description for the style."},
        {"Notes", "again", "A style with this name exists already."},
        {"A:B", "colon", "A style name cannot contain a colon (:)."},
        {longName.c_str(), "long", "A style name can have at most 255 characters."},
    };
    DesignObject *o = Object(kNoStyle);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        SelectionBoxes().clear();
        bool refused = false;
        Answer(c.name, c.description, &refused);
        EXPECT_EQ(NewStyleFromObject(file_->join, o), 2);
        EXPECT_TRUE(refused);
        ASSERT_EQ(SelectionBoxes().size(), 1u);
        EXPECT_EQ(SelectionBoxes()[0], c.message);
        EXPECT_EQ(styles_->Count(), 3);
        EXPECT_EQ(o->styleRef, kNoStyle);
    }
}

TEST_F(StyleSelectionTest, RedefiningReappliesToObjectsBasedOnTheStyle) {
    DesignObject *source = Object(MakeStyleRef(1, kDocumentArray)); // Heading
    Object(MakeStyleRef(2, kDocumentArray));                        // Notes, based on Heading
    Object(MakeStyleRef(0, kDocumentArray));                        // Default
    Object(kNoStyle);
    std::string nameShown;
    bool readOnly = false;
    testkit::Respond("the redefinition", [&] {
        HWND d = testkit::ActiveDialog();
        char text[64] = {};
        GetDlgItemTextA(d, kSelectionStyleName, text, sizeof text);
        nameShown = text;
        readOnly = (GetWindowLongA(GetDlgItem(d, kSelectionStyleName), GWL_STYLE) & ES_READONLY) != 0;
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(RedefineStyleFromObject(file_->join, source), 1);
    EXPECT_EQ(nameShown, "Heading");
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(Restyled(), (std::vector<uint16_t>{0, 1})) << "the style's objects and those based on it";
    EXPECT_EQ(styles_->StyleAt(1)->name, "Heading");
    EXPECT_EQ(styles_->StyleAt(1)->description, "big");
    EXPECT_EQ(styles_->StyleAt(1)->basedOn, (AStyleRef{0, kDocumentArray}));
    EXPECT_EQ(file_->join->changed, 1);
}

TEST_F(StyleSelectionTest, OnlyANamedStyleOfTheDocumentIsRedefined) {
    struct Case {
        int32_t ref;
        bool can;
    } cases[] = {{kNoStyle, false},
                 {MakeStyleRef(0, kDocumentArray), false},
                 {MakeStyleRef(112, kBuiltInArray), false},
                 {MakeStyleRef(3, kBuiltInArray), false},
                 {MakeStyleRef(9, kDocumentArray), false},
                 {MakeStyleRef(2, kDocumentArray), true}};
    for (const Case &c : cases) {
        DesignObject *o = Object(c.ref);
        EXPECT_EQ(CanRedefineStyleOf(file_->join, o), c.can) << c.ref;
        if (!c.can) {
            EXPECT_EQ(RedefineStyleFromObject(file_->join, o), 0) << "no dialog runs";
        }
    }
}

TEST_F(StyleSelectionTest, TheSampleIsJustifiedAsTheFirstFont) {
    struct Case {
        uint16_t flags;
        LONG bits; // 0 left, 1 centred, 2 right
    } cases[] = {{kFontJustify0, 0}, {kFontJustify1, 1}, {kFontJustify2, 2}, {kFontJustify3, 1}};
    for (const Case &c : cases) {
        DesignObject *o = Object(kNoStyle);
        FontFlagsOf(o->kindWords[1]) = c.flags;
        LONG bits = -1;
        testkit::Respond("the sample", [&bits] {
            HWND d = testkit::ActiveDialog();
            bits = GetWindowLongA(GetDlgItem(d, kSelectionStyleSample), GWL_STYLE) & 3;
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(NewStyleFromObject(file_->join, o), 2);
        EXPECT_EQ(bits, c.bits) << c.flags;
        FontFlagsOf(o->kindWords[1]) = 0;
    }
}

TEST_F(StyleSelectionTest, TheSampleShowsTheFirstFontAndKeepsTheHelperOff) {
    DesignObject *o = Object(kNoStyle);
    FontFlagsOf(o->kindWords[1]) = uint16_t(7 << kFontWeightShift) | kFontItalic; // bold italic
    LONG weight = 0;
    BYTE italic = 0;
    uint16_t words[3][2] = {{1, 9}, {1, 9}, {1, 9}};
    LRESULT answers[3] = {-1, -1, -1};
    testkit::Respond("the sample", [&] {
        HWND d = testkit::ActiveDialog();
        HWND sample = GetDlgItem(d, kSelectionStyleSample);
        LOGFONTA shown{};
        GetObjectA(HFONT::FromValue(uint32_t(SendMessageA(sample, WM_GETFONT, 0, 0))), sizeof shown, &shown);
        weight = shown.lfWeight;
        italic = shown.lfItalic;
        const ADialogHelperMessages &helper = GetDialogHelperMessages();
        answers[0] = SendMessageA(d, helper.setFont, WPARAM(sample.Value()), LPARAM(words[0]));
        answers[1] = SendMessageA(d, helper.subclassWindow, WPARAM(sample.Value()), LPARAM(words[1]));
        HWND name = GetDlgItem(d, kSelectionStyleName);
        answers[2] = SendMessageA(d, helper.setFont, WPARAM(name.Value()), LPARAM(words[2]));
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(NewStyleFromObject(file_->join, o), 2);
    EXPECT_EQ(weight, 700);
    EXPECT_EQ(italic, 1);
    EXPECT_EQ(words[0][0], 0);
    EXPECT_EQ(words[1][0], 0);
    EXPECT_EQ(answers[0], 0);
    EXPECT_EQ(answers[1], 0);
    EXPECT_EQ(words[2][0], 1) << "other controls are the helper's";
    EXPECT_EQ(words[0][1], 9) << "only the first word";
}

TEST_F(StyleSelectionTest, ContainersGiveTheirPanelLookOnly) {
    RECT r{0, 0, 500, 500};
    PanelContainer *c = CreateContainerObject(0, 0, nullptr, &r);
    ASSERT_NE(c, nullptr);
    c->style.fillColour = 0x123456;
    c->styleRef = kNoStyle;

    // New: the container's look, and the container takes the style.
    bool refused = false;
    Answer("Panel", "grey", &refused);
    EXPECT_EQ(NewStyleFromContainer(file_->join, c), 1);
    testkit::ClearResponses();
    const int32_t made = styles_->FindStyleByName("Panel");
    ASSERT_EQ(made, 3);
    EXPECT_EQ(styles_->StyleAt(made)->object2.fill, 0x123456u);
    EXPECT_EQ(c->styleRef, MakeStyleRef(3, kDocumentArray));

    // Redefine Heading from a container using it: its panel look from the
    // container, everything else Heading's own.
    const AStyleSheet heading = *styles_->StyleAt(1);
    c->styleRef = MakeStyleRef(1, kDocumentArray);
    c->style.fillColour = 0x654321;
    ASSERT_TRUE(CanRedefineStyleOf(file_->join, c));
    testkit::Respond("the redefinition", [] { testkit::PressButton(IDOK); });
    EXPECT_EQ(RedefineStyleFromContainer(file_->join, c), 1);
    const AStyleSheet &now = *styles_->StyleAt(1);
    EXPECT_EQ(now.object2.fill, 0x654321u);
    EXPECT_EQ(now.object1, heading.object1);
    EXPECT_EQ(now.font1, heading.font1);
    EXPECT_EQ(now.name, "Heading");
    EXPECT_EQ(now.basedOn, heading.basedOn);

    c->styleRef = MakeStyleRef(0, kDocumentArray);
    EXPECT_FALSE(CanRedefineStyleOf(file_->join, c)) << "never the Default style";
    DestroyContainer(c);
}
