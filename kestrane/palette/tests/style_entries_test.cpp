// The palette's named-style entries: the common style's name, which of
// "New", "Redefine" and "Styles..." the selection offers, and the dialogs
// they run for the selected object or the view's container.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/shape_objects.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/style_selection.h"
#include "kestrane/palette/styles_dialog.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/palette/view_handlers.h"
#include "kestrane/shell/messages.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_object.h"
#include "kestrane/winmgr/app.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "zvsqry01/join.h"

using namespace palette_fixture;

namespace {

// Objects whose style was set (by their number, kindWords[1]).
std::vector<uint16_t> &EntryStyleSets() {
    static std::vector<uint16_t> sets;
    return sets;
}
// The object keeps its style reference in styleRef.
ObjectResult StyleEntryObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return o->kindWords[0];
    if (message == ObjMsgStyleRef && (flags & kMsgQuery))
        return ObjectResult(uint32_t(o->styleRef));
    if (message == ObjMsgStyleRef && (flags & kMsgSet)) {
        o->styleRef = int32_t(uint32_t(data));
        EntryStyleSets().push_back(o->kindWords[1]);
    }
    return 0;
}

int QuietBox(HWND, const char *, const char *, UINT) { return IDOK; }

struct EntriesDocumentDeleter {
    void operator()(ADocumentFile *doc) const { FreeDocumentFile(doc); }
};

const int32_t kDefault = MakeStyleRef(0, kDocumentArray);
const int32_t kHeading = MakeStyleRef(1, kDocumentArray);
const int32_t kNotes = MakeStyleRef(2, kDocumentArray);
const int32_t kBuiltIn = MakeStyleRef(3, 0);

class StyleEntriesTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        file_.reset(NewDocumentFile());
        ASSERT_NE(file_, nullptr);
        styles_ = GetStyleArray(kDocumentArray, file_->join, true);
        ASSERT_NE(styles_, nullptr);
        AddHeadingAndNotes(styles_);
        kept_ = MessageHooks();
        MessageHooks().messageBox = QuietBox;
        MessageHooks().messageBoxWithHelp = nullptr;
        EntryStyleSets().clear();
        ShowViewIn(file_->join);
        root_.tableNumber = 1;
        data_->rootContainer = &root_;
        InstallShapeHandlers();
        InstallViewHandlers();
        PaletteHandlers().family[kFamilySelection].set = SetShapeProperty;
        ASSERT_TRUE(EnsurePaletteState());
    }
    void TearDown() override {
        HideViewFrom(file_->join);
        data_->rootContainer = nullptr;
        MessageHooks() = kept_;
        testkit::ClearResponses();
        file_.reset();
        PaletteTest::TearDown();
    }
    uint16_t Styled(int32_t ref, bool selected = true) {
        const uint16_t n = Add(ObjRect, selected);
        DesignObject &o = data_->objectTable->records[n];
        o.proc = StyleEntryObjectProc;
        o.styleRef = ref;
        o.kindWords[1] = number_++;
        return n;
    }
    DesignObject &Object(uint16_t n) { return data_->objectTable->records[n]; }
    // Nothing selected any more.
    void UnselectAll() {
        ObjectTableDescriptor *t = data_->objectTable;
        for (uint16_t i = t->firstObject; i; i = t->records[i].nextObject)
            t->records[i].selected = 0;
        data_->selectionCount = 0;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < styles_->Count(); ++i) {
            if (const AStyleSheet *s = styles_->StyleAt(i))
                out.push_back(s->name);
        }
        return out;
    }

    std::unique_ptr<ADocumentFile, EntriesDocumentDeleter> file_;
    AStyleArray *styles_ = nullptr;
    PanelContainer root_{};
    ShellMessageHooks kept_{};
    uint16_t number_ = 0;
};

} // namespace

// What the entries answer for the selection: the common style's name
// (blank when there is none), "New" for one object only, "Redefine" only
// for a named style of an array other than the built-in one that is not
// the Default style.
TEST_F(StyleEntriesTest, EntriesFollowTheSelectionsStyle) {
    struct Case {
        std::vector<int32_t> refs; // one object per reference, all selected
        const char *name;          // nullptr: blank, not available; "": the Default's; "?": not checked
        bool offersNew, offersRedefine;
    } cases[] = {
        {{kHeading}, "Heading", true, true},
        {{kNotes}, "Notes", true, true},
        {{kDefault}, "", true, false},
        {{kBuiltIn}, "?", true, false},
        {{kNoStyle}, nullptr, true, false},
        {{kHeading, kHeading}, "Heading", false, true},
        {{kHeading, kNotes}, nullptr, false, false},
        {{kDefault, kDefault}, "", false, false},
    };
    const std::string defaultName = styles_->StyleAt(0)->name;
    for (const Case &c : cases) {
        UnselectAll();
        for (int32_t ref : c.refs)
            Styled(ref);
        int16_t status = 0;
        const std::string name = Text(kPropStyleName, &status);
        if (c.name && std::string(c.name) == "?") {
        } else if (c.name) {
            EXPECT_EQ(name, *c.name ? std::string(c.name) : defaultName) << c.refs[0];
            EXPECT_EQ(status, kRequestAnswered);
        } else {
            EXPECT_EQ(name, " ") << c.refs[0];
            EXPECT_EQ(status, kRequestNotAvailable);
        }
        EXPECT_EQ(Get(kPropNewStyle).status != kRequestNotAvailable, c.offersNew) << c.refs[0];
        EXPECT_EQ(Get(kPropRedefineStyle).status != kRequestNotAvailable, c.offersRedefine) << c.refs[0];
    }
}

// A style chosen in the list gives every selected object that style and
// its name shows; an unselected object keeps its own.
TEST_F(StyleEntriesTest, StyleChosenInTheListGoesToTheSelection) {
    const uint16_t a = Styled(kHeading), b = Styled(kNoStyle), other = Styled(kHeading, false);
    Set(kPropStyleRef, kNotes);
    EXPECT_EQ(Object(a).styleRef, kNotes);
    EXPECT_EQ(Object(b).styleRef, kNotes);
    EXPECT_EQ(Object(other).styleRef, kHeading);
    EXPECT_EQ(Text(kPropStyleName), "Notes");
}

// The style chosen for the selection gives the selected shapes its look
// and redraws them; an unselected one keeps its own. The application
// learns that a style was applied.
TEST_F(StyleEntriesTest, ChosenStyleGivesTheSelectedObjectsItsLook) {
    constexpr uint32_t kNotesFill = 0x00336699, kNotesLine = 0x00AA0000, kOwnFill = 0x00FFFFFF;
    AStyleSheet *notes = styles_->StyleAt(2);
    ASSERT_NE(notes, nullptr);
    notes->object1.defined |= AObjectStyle::kFill | AObjectStyle::kLine;
    notes->object1.fill = kNotesFill;
    notes->object1.line = kNotesLine;
    ObjectServices().applyStyle = ApplyStyleRefToObject;
    uint16_t shapes[3] = {};
    for (int k = 0; k < 3; ++k) {
        shapes[k] = Add(ObjRect, k < 2, RECT{k * 200, 0, k * 200 + 100, 50});
        Object(shapes[k]).proc = RectObjectProc;
        Object(shapes[k]).styleRef = k == 1 ? kHeading : kNoStyle;
        Object(shapes[k]).style.fillColour = kOwnFill;
    }
    ValidateRect(view_, nullptr);
    GetApplication()->styleChanged = false;
    file_->join->changed = 0;
    Set(kPropStyleRef, kNotes);
    for (int k = 0; k < 2; ++k) {
        const DesignObject &o = Object(shapes[k]);
        EXPECT_EQ(o.styleRef, kNotes) << k;
        EXPECT_EQ(o.style.fillColour, kNotesFill) << k;
        EXPECT_EQ(o.style.lineColour, kNotesLine) << k;
    }
    EXPECT_EQ(Object(shapes[2]).styleRef, kNoStyle);
    EXPECT_EQ(Object(shapes[2]).style.fillColour, kOwnFill);
    RECT dirty{};
    EXPECT_TRUE(GetUpdateRect(view_, &dirty, FALSE)) << "the selection is redrawn";
    EXPECT_TRUE(GetApplication()->styleChanged);
    EXPECT_NE(file_->join->changed, 0);
    EXPECT_EQ(Text(kPropStyleName), "Notes");
    ObjectServices().applyStyle = nullptr;
}

// The view's page sets the body's style (nothing selected) and tells the
// application too; a style asked for the objects while they disagree
// (-2) takes their styles away.
TEST_F(StyleEntriesTest, StyleOfTheBodyAndNoStyleForTheSelection) {
    GetApplication()->styleChanged = false;
    UnselectAll();
    Set(kPropStyleRef, kNotes);
    EXPECT_EQ(root_.styleRef, kNotes);
    EXPECT_TRUE(GetApplication()->styleChanged);

    const uint16_t a = Styled(kHeading), b = Styled(kNotes);
    EXPECT_EQ(Get(kPropStyleRef).value, -2) << "the objects disagree";
    Set(kPropStyleRef, -2);
    EXPECT_EQ(Object(a).styleRef, kNoStyle);
    EXPECT_EQ(Object(b).styleRef, kNoStyle);
}

// "Styles..." runs the Styles dialog over the document's styles, from an
// object's page and from the view's page (nothing selected).
TEST_F(StyleEntriesTest, StylesEntryRunsTheStylesDialog) {
    for (bool withObject : {true, false}) {
        UnselectAll();
        if (withObject)
            Styled(kHeading);
        std::vector<std::string> listed;
        testkit::Respond("the styles", [&listed] {
            HWND list = GetDlgItem(testkit::ActiveDialog(), kStylesList);
            const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                char text[64] = {};
                SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
                listed.push_back(text);
            }
            testkit::PressButton(IDOK);
        });
        Set(withObject ? uint16_t(kPropStylesDialog) : uint16_t(kPropStyles), 1);
        EXPECT_EQ(listed.size(), Names().size()) << withObject;
        EXPECT_NE(std::find(listed.begin(), listed.end(), "Heading"), listed.end()) << withObject;
    }
}

// "Redefine" redefines the object's style from it and gives the style
// again to every object using it; with the Default style no dialog runs.
TEST_F(StyleEntriesTest, RedefineRunsForAUsableStyleOnly) {
    const uint16_t source = Styled(kHeading);
    const uint16_t user = Styled(kHeading, false);
    Styled(kNotes, false);
    std::string shown;
    testkit::Respond("the redefinition", [&shown] {
        char text[64] = {};
        GetDlgItemTextA(testkit::ActiveDialog(), kSelectionStyleName, text, sizeof text);
        shown = text;
        testkit::PressButton(IDOK);
    });
    Set(kPropRedefineStyle, 1);
    EXPECT_EQ(shown, "Heading");
    EXPECT_NE(std::find(EntryStyleSets().begin(), EntryStyleSets().end(), Object(source).kindWords[1]),
              EntryStyleSets().end());
    EXPECT_NE(std::find(EntryStyleSets().begin(), EntryStyleSets().end(), Object(user).kindWords[1]),
              EntryStyleSets().end());

    UnselectAll();
    Styled(kDefault);
    bool ran = false;
    testkit::Respond("a redefinition", [&ran] {
        ran = true;
        testkit::PressButton(IDCANCEL);
    });
    Set(kPropRedefineStyle, 1);
    EXPECT_FALSE(ran) << "never the Default style";
    EXPECT_EQ(testkit::PendingResponses(), 1u);
}

// "New" makes a named style from the one selected object; from the view's
// page it makes one from the body.
TEST_F(StyleEntriesTest, NewStyleFromTheObjectOrTheBody) {
    for (bool withObject : {true, false}) {
        UnselectAll();
        if (withObject)
            Styled(kNoStyle);
        const std::string name = withObject ? "From object" : "From body";
        testkit::Respond("the texts", [name] {
            HWND d = testkit::ActiveDialog();
            SetDlgItemTextA(d, kSelectionStyleName, name.c_str());
            SetDlgItemTextA(d, kSelectionStyleDescription, "made here");
            testkit::PressButton(IDOK);
        });
        Set(kPropNewStyle, 1);
        const std::vector<std::string> names = Names();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}
