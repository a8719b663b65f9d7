// The palette over text objects and over text edited in place: the
// character format goes to the texts through their own messages and comes
// back from them; texts that differ answer mixed.
#include <cstring>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/list_handlers.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/palette/text_handlers.h"
#include "kestrane/palette/view_handlers.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/textbinding.h"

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
// through the text's own format message) and the palette answers it.
TEST_F(TextObjectsTest, ACharacterFormatSetFromThePaletteReachesTheText) {
    struct Case {
        const char *what;
        uint16_t id;
        intptr_t value;
        int32_t size;              // the text's size afterwards (twentieths)
        uint16_t styleMask, style; // style bits afterwards
        intptr_t answer;           // the palette's answer afterwards
    } cases[] = {
        {"size 14", 1281, 14, 280, 0, 0, 14},
        {"size 0 is ignored", 1281, 0, 240, 0, 0, 12},
        {"bold", kPropTextBold, 1, 240, kWeightBits, kBold, 1},
        {"italic", kPropTextItalic, 1, 240, kItalic, kItalic, 1},
        {"right aligned", kPropTextAlign, 2, 240, kAlignBits, 0x0040, 2},
        {"alignment 7 is left", kPropTextAlign, 7, 240, kAlignBits, 0x0010, 0},
    };
    for (const Case &c : cases) {
        const uint16_t n = Text("Dear customer");
        Refresh();
        EXPECT_EQ(panelSet_, 11) << c.what;
        EXPECT_EQ(Set(c.id, c.value).status, kRequestAnswered) << c.what;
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

// Spacing and rotation go to the text itself: a spaced or turned plain
// text becomes rich and reads back the new spacing or rotation.
TEST_F(TextObjectsTest, SpacingAndRotationReachTheText) {
    const uint16_t n = Text("Dear customer");
    Refresh();
    EXPECT_EQ(Get(kPropTextSpacing).value, 0);
    EXPECT_EQ(Get(kPropTextRotation).value, 0);
    Set(kPropTextSpacing, 2);
    EXPECT_EQ(Read(n).lineSpacing, 200);
    EXPECT_TRUE(ReadTextBlockHeader(TextBlockOf(&Object(n))).flags & kTextRich);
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
    EXPECT_EQ(Get(kPropTextBold).status, kRequestNotAvailable);
    Set(kPropTextBold, 0);
    EXPECT_TRUE(g_inPlaceMessages.empty());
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
