// The palette over text objects and over text edited in place: the
// character format goes to the texts through their own messages and comes
// back from them; texts that differ answer mixed.
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/list_handlers.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/palette/text_handlers.h"
#include "kestrane/palette/text_object_format.h"
#include "kestrane/palette/view_handlers.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kstrchtx/kstrchtx.h"
#include "platform/user/user.h"

using namespace palette_fixture;

namespace {

constexpr uint16_t kWeightBits = 0x0780, kBold = 7 << 7, kItalic = 0x0002, kAlignBits = 0x2070;
constexpr uint16_t kMsgApplyFormat = 57, kMsgReadFormat = 74;

class TextObjectsTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        // Spaced, turned and rich texts are rebuilt in the shared text control.
        ASSERT_TRUE(testkit::CopyFromBuild(TextControlLibraryFile()));
        ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
        InstallShapeHandlers();
        InstallTextHandlers();
        InstallListHandlers();
        InstallViewHandlers(); // several objects change through the selection's handler
        file_ = OpenJoinFile();
        ASSERT_NE(file_, nullptr);
        ASSERT_TRUE(EnsurePaletteState());
    }
    void TearDown() override {
        for (uint16_t n : texts_)
            SendObjectMessage(&Object(n), ObjMsgDestroy, 0, 0);
        if (HWND shared = GetSharedTextControl(false, false))
            DestroyWindow(shared);
        UnbindTextControlLibrary();
        PaletteTest::TearDown();
        CloseJoinFile(file_);
    }
    DesignObject &Object(uint16_t n) { return data_->objectTable->records[n]; }
    // A text object holding text in a font of height (twentieths).
    uint16_t Text(const char *text, int32_t height = 240, bool selected = true, int32_t top = 0) {
        const uint16_t n = Add(kKindText, selected, RECT{1600, top, 30000, top + 4000});
        DesignObject &o = Object(n);
        o.proc = TextObjectProc;
        CreateRecord record = ProcessCreateRecord();
        record.rect = RECT{1600, top, 30000, top + 4000};
        TextCreate create{&record, text};
        EXPECT_NE(SendObjectMessage(&o, ObjMsgCreate, kTextCreateWithText, reinterpret_cast<uintptr_t>(&create)), 0);
        o.style.font = FontSpec{height, uint16_t(DefaultFaceIndex()), uint16_t(4 << 7)};
        o.kindWords[0] = kKindText;
        texts_.push_back(n);
        return n;
    }
    // What the text's own character-format message reads.
    TextCharFormat Read(uint16_t n) {
        TextCharFormat f;
        EXPECT_EQ(SendObjectMessage(&Object(n), kMsgReadFormat, 0, reinterpret_cast<uintptr_t>(&f)), 1);
        return f;
    }
    // The palette refreshes: the panel set is asked again.
    void Refresh() { Get(kPanelSetProperty); }

    ADocumentFile *file_ = nullptr;
    std::vector<uint16_t> texts_;
};

} // namespace

// Each character property set from the palette reaches the text (read back
// through the text's own format message), is kept for Undo, and the palette
// answers it.
TEST_F(TextObjectsTest, ACharacterFormatSetFromThePaletteReachesTheText) {
    struct Case {
        const char *what;
        uint16_t id;
        intptr_t value;
        int32_t size;              // the text's size afterwards (twentieths)
        uint16_t styleMask, style; // style bits afterwards
        intptr_t answer;           // the palette's answer afterwards
        bool undoable;             // a step for Undo was kept
    } cases[] = {
        {"size 14", 1281, 14, 280, 0, 0, 14, true},
        {"size 0 is ignored", 1281, 0, 240, 0, 0, 12, false},
        {"bold", kPropTextBold, 1, 240, kWeightBits, kBold, 1, true},
        {"italic", kPropTextItalic, 1, 240, kItalic, kItalic, 1, true},
        {"right aligned", kPropTextAlign, 2, 240, kAlignBits, 0x0040, 2, true},
        {"alignment 7 is left", kPropTextAlign, 7, 240, kAlignBits, 0x0010, 0, true},
    };
    for (const Case &c : cases) {
        const uint16_t n = Text("Dear customer");
        Refresh();
        EXPECT_EQ(panelSet_, 11) << c.what;
        ClearUndoState();
        EXPECT_EQ(Set(c.id, c.value).status, kRequestAnswered) << c.what;
        EXPECT_EQ(UndoKind(), c.undoable ? kUndoObjects : 0) << c.what << ": undone as one step";
        ClearUndoState();
        const TextCharFormat f = Read(n);
        EXPECT_EQ(f.size, c.size) << c.what;
        EXPECT_EQ(Object(n).style.font.height, c.size) << c.what;
        EXPECT_EQ(f.style & c.styleMask, c.style) << c.what;
        Refresh();
        const PropertyRequest r = Get(c.id);
        EXPECT_EQ(r.status, kRequestAnswered) << c.what;
        EXPECT_EQ(r.value, c.answer) << c.what;
        Object(n).selected = 0;
        --data_->selectionCount;
    }
}

// A form letter's text in the top strip shows its own text in the palette
// and takes a new one from it, through the text's own value message; a
// body text of the letter answers no text, and so does any text outside a
// letter.
TEST_F(TextObjectsTest, AFormLettersStripTextShowsAndTakesItsText) {
    struct Case {
        const char *what;
        uint16_t displayFlags;
        uint16_t areaCode, areaWord;
        bool answers;
    } cases[] = {
        {"strip text of a letter", kDisplayRootContainerData, 1, 0x8000, true},
        {"not a letter", 0, 1, 0x8000, false},
        {"body text of a letter", kDisplayRootContainerData, kAreaBody, 0, false},
    };
    for (const Case &c : cases) {
        doc_->displayFlags = c.displayFlags;
        const uint16_t n = Text("Our reference");
        Object(n).area.code = c.areaCode;
        Object(n).areaWord = c.areaWord;
        Refresh();
        int16_t status = 0;
        EXPECT_EQ(PaletteTest::Text(kPropObjectText, &status), c.answers ? "Our reference" : " ") << c.what;
        char value[] = "Your reference";
        Set(kPropObjectText, reinterpret_cast<intptr_t>(value));
        EXPECT_EQ(TextBlockText(TextBlockOf(&Object(n))), c.answers ? "Your reference" : "Our reference") << c.what;
        Refresh();
        EXPECT_EQ(PaletteTest::Text(kPropObjectText), c.answers ? "Your reference" : " ") << c.what;
        Set(kPropObjectText, 0);
        EXPECT_EQ(TextBlockText(TextBlockOf(&Object(n))), c.answers ? "" : "Our reference") << c.what;
        Object(n).selected = 0;
        --data_->selectionCount;
    }
    doc_->displayFlags = 0;
}

// Spacing and rotation go to the text itself: a spaced or turned plain
// text becomes rich and reads back the new spacing or rotation.
TEST_F(TextObjectsTest, SpacingAndRotationReachTheText) {
    const uint16_t n = Text("Dear customer");
    Refresh();
    EXPECT_EQ(Get(kPropTextSpacing).value, 0);
    EXPECT_EQ(Get(kPropTextRotation).value, 0);
    Set(kPropTextSpacing, 2);
    EXPECT_EQ(Read(n).lineSpacing, 200);
    EXPECT_TRUE(ReadTextBlockHeader(TextBlockOf(&Object(n))).textFlags & kTextRich);
    EXPECT_EQ(TextBlockText(TextBlockOf(&Object(n))), "Dear customer");
    Refresh();
    EXPECT_EQ(Get(kPropTextSpacing).value, 2);
    Set(kPropTextSpacing, 0);
    EXPECT_EQ(Read(n).lineSpacing, 100);
    Set(kPropTextRotation, 1);
    EXPECT_EQ(Read(n).rotation, kVerticalRotation);
    Refresh();
    EXPECT_EQ(Get(kPropTextRotation).value, 1);
    Set(kPropTextRotation, 0);
    EXPECT_NE(Read(n).rotation, kVerticalRotation);
    Refresh();
    EXPECT_EQ(Get(kPropTextRotation).value, 0);
}

// Several text objects answer what they share, and mixed where they
// differ; a change reaches every one of them.
TEST_F(TextObjectsTest, SeveralTextsAnswerMixedWhereTheyDiffer) {
    const uint16_t a = Text("First", 200), b = Text("Second", 240, true, 5000);
    Refresh();
    EXPECT_EQ(panelSet_, 39);
    EXPECT_EQ(Get(1281).status, kRequestMixed) << "10 and 12 points";
    EXPECT_EQ(Get(kPropTextBold).value, 0) << "both of normal weight";
    EXPECT_EQ(Get(kPropTextSpacing).value, 0);
    Set(kPropTextSpacing, 1);
    Object(a).selected = 0;
    --data_->selectionCount;
    Set(kPropTextSpacing, 2);
    Object(a).selected = 1;
    ++data_->selectionCount;
    Refresh();
    EXPECT_EQ(Get(kPropTextSpacing).status, kRequestMixed) << "150 and 200 per cent";
    Set(1281, 18);
    EXPECT_EQ(Read(a).size, 360);
    EXPECT_EQ(Read(b).size, 360);
    Refresh();
    EXPECT_EQ(Get(1281).value, 18);
    // The second text takes another typeface (its text with it).
    TextCharFormat face;
    face.typeface = uint16_t(Object(a).style.font.typeface + 1);
    face.typefaceValid = 1;
    SendObjectMessage(&Object(b), kMsgApplyFormat, 0, reinterpret_cast<uintptr_t>(&face));
    ASSERT_EQ(Read(b).typeface, face.typeface);
    Refresh();
    EXPECT_EQ(Get(1280).status, kRequestMixed) << "two typefaces";
}

// The texts inside a selected group (and in a group inside it) take and
// answer spacing and rotation as selected texts do.
TEST_F(TextObjectsTest, TextsInsideGroupsTakeSpacingAndRotation) {
    const auto keptObjectAt = ObjectServices().objectAt;
    ObjectServices().objectAt = ObjectAt;
    const uint16_t a = Text("First", 240, false), b = Text("Second", 240, false, 5000);
    const uint16_t c = Text("Third", 240, false, 10000);
    const uint16_t inner = Group({a, b});
    Object(inner).selected = 0;
    --data_->selectionCount;
    Group({inner, c});
    Refresh();
    ASSERT_EQ(Bridge().context.kind, kSelectGroup);
    PropertyRequest r = Get(kPropTextSpacing);
    EXPECT_EQ(r.status, kRequestAnswered);
    EXPECT_EQ(r.value, 0) << "single spacing";
    Set(kPropTextSpacing, 1);
    Set(kPropTextRotation, 1);
    for (uint16_t n : {a, b, c}) {
        EXPECT_EQ(Read(n).lineSpacing, 150) << n;
        EXPECT_EQ(Read(n).rotation, kVerticalRotation) << n;
    }
    Refresh();
    EXPECT_EQ(Get(kPropTextSpacing).value, 1);
    EXPECT_EQ(Get(kPropTextRotation).value, 1);
    // One text of the inner group changed on its own: the group's texts
    // differ.
    TextCharFormat level;
    level.lineSpacing = 200;
    level.rotation = 0;
    SendObjectMessage(&Object(b), kMsgApplyFormat, 0, reinterpret_cast<uintptr_t>(&level));
    Refresh();
    EXPECT_EQ(Get(kPropTextSpacing).status, kRequestMixed);
    EXPECT_EQ(Get(kPropTextRotation).value, 0) << "vertical only when every text is";
    ObjectServices().objectAt = keptObjectAt;
}

namespace {

// A text edited in place: answers the format record it holds and keeps
// what it is sent.
TextCharFormat g_inPlace;
std::vector<uint16_t> g_inPlaceMessages;
ObjectDrawStyle g_inPlaceStyle;
ObjectResult InPlaceTextProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgGetKind:
        return kKindText;
    case kMsgReadFormat:
        *reinterpret_cast<TextCharFormat *>(data) = g_inPlace;
        return 1;
    case kMsgApplyFormat: {
        g_inPlaceMessages.push_back(message);
        const auto &f = *reinterpret_cast<const TextCharFormat *>(data);
        if (f.sizeValid)
            g_inPlace.size = f.size;
        g_inPlace.style = uint16_t((g_inPlace.style & ~f.valid) | (f.style & f.valid));
        if (f.lineSpacing)
            g_inPlace.lineSpacing = f.lineSpacing;
        return 0;
    }
    case ObjMsgDrawStyle:
        if (flags & kMsgSet) {
            g_inPlaceMessages.push_back(message);
            g_inPlaceStyle = *reinterpret_cast<const ObjectDrawStyle *>(data);
        } else {
            *reinterpret_cast<ObjectDrawStyle *>(data) = g_inPlaceStyle;
        }
        return 1;
    case ObjMsgCommandState:
        return 1;
    default:
        return DefaultObjectProc(o, message, flags, data);
    }
}

} // namespace

// Text edited in place in design answers and takes the format of its own
// selection; the selected objects are left alone. A field part edited in
// browse shows the view's part style and its text is not sent a format.
TEST_F(TextObjectsTest, TextEditedInPlaceTakesTheFormatThroughItsOwnMessages) {
    const uint16_t other = Text("Other", 240, false);
    const uint16_t edited = Add(kKindText, false);
    Object(edited).proc = InPlaceTextProc;
    g_inPlace = TextCharFormat{};
    g_inPlace.size = 200;
    g_inPlace.sizeValid = 1;
    g_inPlace.typeface = uint16_t(DefaultFaceIndex());
    g_inPlace.typefaceValid = 1;
    g_inPlace.style = uint16_t(4 << 7);
    g_inPlace.valid = 0xC780; // the weight known, the style bits differ
    g_inPlace.lineSpacing = 150;
    g_inPlaceMessages.clear();
    g_inPlaceStyle = ObjectDrawStyle{};
    g_inPlaceStyle.textColour = GetPaletteColorRgb(3);
    doc_->editState.editObjectIndex = edited;
    doc_->editState.activeEditor = 1;
    Refresh();
    ASSERT_EQ(Bridge().context.kind, kSelectEdited);
    EXPECT_EQ(panelSet_, 15);
    EXPECT_EQ(Get(1281).value, 10);
    EXPECT_EQ(Get(kPropTextBold).value, 0);
    EXPECT_EQ(Get(kPropTextItalic).status, kRequestMixed);
    EXPECT_EQ(Get(kPropTextSpacing).value, 1);
    EXPECT_EQ(Get(kPropTextColour).value, 3);
    Set(kPropTextBold, 1);
    Set(1281, 16);
    Set(kPropTextSpacing, 2);
    EXPECT_EQ(Set(kPropTextColour, 5).value, 5);
    EXPECT_EQ(g_inPlaceMessages,
              (std::vector<uint16_t>{kMsgApplyFormat, kMsgApplyFormat, kMsgApplyFormat, ObjMsgDrawStyle}));
    EXPECT_EQ(g_inPlace.style & kWeightBits, kBold);
    EXPECT_EQ(g_inPlace.size, 320);
    EXPECT_EQ(g_inPlace.lineSpacing, 200);
    EXPECT_EQ(g_inPlaceStyle.textColour, GetPaletteColorRgb(5));
    Refresh();
    EXPECT_EQ(Get(kPropTextBold).value, 1);
    EXPECT_EQ(Get(1281).value, 16);
    EXPECT_EQ(Object(other).style.font.height, 240) << "the selection is left alone";
    EXPECT_EQ(Read(other).lineSpacing, 100);

    doc_->modeWord = kModeRecordsShown;
    g_inPlaceMessages.clear();
    Refresh();
    EXPECT_EQ(panelSet_, 12);
    EXPECT_EQ(Get(kPropTextBold).status, kRequestAnswered) << "the view's drawing pen answers";
    Set(kPropTextBold, 0);
    EXPECT_TRUE(g_inPlaceMessages.empty()) << "a text's own format message is not sent out of design";
}

namespace {

// A field part edited in browse (a picture field drawn on): keeps the font
// and the part style it is sent.
FontSpec g_partFont;
uint16_t g_partFontMask = 0;
ObjectDrawStyle g_partStyle;
uint16_t g_partStyleMask = 0;
const DocumentEditState *g_partState = nullptr;
ObjectResult BrowsePartProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgGetKind:
        return kKindPictureField;
    case kObjMsgEditedPartFont: {
        const auto &part = *reinterpret_cast<const EditedPartFont *>(data);
        g_partFont = *part.font;
        g_partFontMask = part.mask;
        g_partState = part.part;
        return 1;
    }
    case ObjMsgPartStyle: {
        const auto &part = *reinterpret_cast<const PartStyleRecord *>(data);
        g_partStyle = *part.style;
        g_partStyleMask = uint16_t(flags >> 16);
        g_partState = part.part;
        return 1;
    }
    case ObjMsgCommandState:
        return 1;
    default:
        return DefaultObjectProc(o, message, flags, data);
    }
}

} // namespace

// A field part edited in browse: the palette shows the view's drawing pen
// (every member common); its line width and colour change the pen, its
// font goes to the part and into the pen, its text colour to the part.
TEST_F(TextObjectsTest, AFieldPartEditedInBrowseShowsTheViewsDrawingPen) {
    const uint16_t edited = Add(kKindPictureField, false);
    Object(edited).proc = BrowsePartProc;
    g_partFont = FontSpec{};
    g_partFontMask = g_partStyleMask = 0;
    g_partStyle = ObjectDrawStyle{};
    g_partState = nullptr;
    data_->drawingPenStyle.lineColour = GetPaletteColorRgb(4);
    data_->drawingPenStyle.lineWidth = uint16_t(LineWidthEntry(2));
    data_->drawingPenStyle.font = FontSpec{240, uint16_t(DefaultFaceIndex()), kBold};
    doc_->modeWord = kModeRecordsShown;
    doc_->editState.editObjectIndex = edited;
    doc_->editState.activeEditor = 1;
    Refresh();
    ASSERT_EQ(Bridge().context.kind, kSelectEdited);
    EXPECT_EQ(panelSet_, 12);
    struct Answer {
        uint16_t id;
        intptr_t value;
    } answers[] = {{kPropLineColour, 4}, {kPropLineWidth, 2}, {1281, 12}, {kPropTextBold, 1}, {kPropTextItalic, 0}};
    for (const Answer &a : answers) {
        const PropertyRequest r = Get(a.id);
        EXPECT_EQ(r.status, kRequestAnswered) << a.id;
        EXPECT_EQ(r.value, a.value) << a.id;
    }

    Set(kPropLineWidth, 3);
    Set(kPropLineColour, 6);
    EXPECT_EQ(data_->drawingPenStyle.lineWidth, LineWidthEntry(3));
    EXPECT_EQ(data_->drawingPenStyle.lineColour, GetPaletteColorRgb(6));
    EXPECT_EQ(g_partState, nullptr) << "the pen is the view's: the part is not told";
    Set(1281, 16);
    EXPECT_EQ(g_partFont.height, 320);
    EXPECT_EQ(g_partState, &doc_->editState);
    EXPECT_EQ(data_->drawingPenStyle.font.height, 320);
    Set(kPropTextItalic, 1);
    EXPECT_EQ(g_partFontMask, kItalic);
    EXPECT_EQ(data_->drawingPenStyle.font.fontFlags & (kItalic | kWeightBits), kItalic | kBold);
    Set(kPropTextColour, 5);
    EXPECT_EQ(g_partStyleMask, kCopyTextColour);
    EXPECT_EQ(g_partStyle.textColour, GetPaletteColorRgb(5));
    Refresh();
    EXPECT_EQ(Get(1281).value, 16);
    EXPECT_EQ(Get(kPropTextItalic).value, 1);
    EXPECT_EQ(Get(kPropLineWidth).value, 3);
    EXPECT_EQ(Get(kPropLineColour).value, 6);
    // A width outside the table changes nothing.
    Set(kPropLineWidth, kLineWidthCount);
    EXPECT_EQ(data_->drawingPenStyle.lineWidth, LineWidthEntry(3));
    // A fill colour goes to the part as its part style.
    Set(kPropFillColour, 2);
    EXPECT_EQ(g_partStyleMask, kCopyFillColour);
    EXPECT_EQ(g_partStyle.fillColour, GetPaletteColorRgb(2));
}

// A real text object edited in place in design takes the palette's fill
// and text colours as its drawing style (its text keeps its characters).
TEST_F(TextObjectsTest, ColoursOfATextEditedInDesignBecomeItsStyle) {
    const uint16_t n = Text("Dear customer", 240, false);
    doc_->editState.editObjectIndex = n;
    doc_->editState.activeEditor = 1;
    Refresh();
    ASSERT_EQ(Bridge().context.kind, kSelectEdited);
    const struct {
        const char *what;
        uint16_t id;
        int32_t index;
        uint32_t ObjectDrawStyle::*member;
    } cases[] = {
        {"fill", kPropFillColour, 6, &ObjectDrawStyle::fillColour},
        {"line", kPropLineColour, 4, &ObjectDrawStyle::lineColour},
        {"text", kPropTextColour, 5, &ObjectDrawStyle::textColour},
    };
    for (const auto &c : cases) {
        Set(c.id, c.index);
        EXPECT_EQ(Object(n).style.*c.member, GetPaletteColorRgb(c.index)) << c.what;
    }
    EXPECT_EQ(Object(n).style.font.height, 240);
    EXPECT_EQ(TextBlockText(TextBlockOf(&Object(n))), "Dear customer");
}

// A date marker selected in a text edited in design: the palette shows the
// marker's format panel with the marker's format in the hidden dialog, and
// a format the dialog gives reaches the marker (stored with the text).
TEST_F(TextObjectsTest, AFieldMarkerEditedInDesignTakesThePalettesFormat) {
    InstallDisplayFormatTable();
    LoadTextMarkerNames();
    const uint16_t n = Text("", 240, false);
    doc_->editState.editObjectIndex = n;
    ASSERT_EQ(SendObjectMessage(&Object(n), ObjMsgEdit, 0x01, reinterpret_cast<uintptr_t>(&doc_->editState)), 1);
    HWND editor = TextEditorOf(&doc_->editState);
    ASSERT_TRUE(editor);
    SendMessageA(editor, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("Dated "));
    ASSERT_EQ(InsertTextMarkerCommand(4609), 1);
    PaletteState *s = PaletteStateBlock();

    // The caret in the plain words: no marker, the text's own panel set.
    SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(2, 2));
    Refresh();
    ASSERT_EQ(Bridge().context.kind, kSelectEdited);
    EXPECT_EQ(panelSet_, 15);
    EXPECT_EQ(s->summary.formatKind, 0);
    // The marker selected: its kind (a date) and no format yet.
    SendMessageA(editor, TXM_SETSEL, 0, LPARAM(0xFFFF0000u));
    uint16_t number = 99;
    EXPECT_EQ(GetEditedFieldFormat(editor, &Object(n), &number), kMarkerTypeDate);
    EXPECT_EQ(number, 0);
    Refresh();
    EXPECT_EQ(panelSet_, 16);
    EXPECT_EQ(s->summary.formatKind, kMarkerTypeDate);
    ASSERT_TRUE(s->formatDialog) << "the marker's format is loaded into the hidden dialog";
    EXPECT_EQ(s->formatParameter.kind, kMarkerTypeDate);

    // The dialog gives a format: a compiled constant in a record.
    int32_t length = 0;
    std::vector<uint8_t> record = ConstantFormatRecord(&length);
    FormatDialogState state;
    state.format = record.data();
    state.kind = kMarkerTypeDate;
    HWND standIn = FormatDialogStandIn(&state);
    const HWND loaded = s->formatDialog;
    s->formatDialog = standIn;
    const uint16_t before = Object(n).selected;
    EXPECT_EQ(ApplyPaletteFormatToSelection(0), 1);
    s->formatDialog = loaded;
    DestroyWindow(standIn);
    EXPECT_EQ(Object(n).selected, before) << "no object of the view is changed";
    const uint16_t given = uint16_t(JoinDisplayFormatCount(file_->join));
    ASSERT_GT(given, 0);
    EXPECT_EQ(GetEditedFieldFormat(editor, &Object(n), &number), kMarkerTypeDate);
    EXPECT_EQ(number, given);
    // Shown again, the palette loads the marker's new format.
    Refresh();
    EXPECT_EQ(panelSet_, 16);
    EXPECT_EQ(s->summary.formatWord, given);
    EXPECT_EQ(std::memcmp(s->formatCopy, record.data(), kDisplayFormatHeader + size_t(length)), 0);

    ASSERT_EQ(SendObjectMessage(&Object(n), ObjMsgEdit, 0x04, reinterpret_cast<uintptr_t>(&doc_->editState)), 1);
    const std::string stored = TextBlockText(TextBlockOf(&Object(n)));
    size_t start = 0, end = 0;
    ASSERT_EQ(FindNextTextMarker(stored, 0, &start, &end, kScanStored), kMarkerDate) << stored;
    EXPECT_EQ(stored.substr(0, start), "Dated ");
    StoredMarker marker;
    ASSERT_TRUE(ParseStoredMarker(std::string_view(stored).substr(start, end - start), &marker)) << stored;
    EXPECT_EQ(marker.id, DateMarkerId);
    EXPECT_EQ(marker.format, given);
}
