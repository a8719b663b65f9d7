// Field boxes: creation for a field, fitting on the grid, the label's
// switch and rectangles, the transfer form, the scroll-bar identifiers and
// what a field box draws in design and for a record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/focusfield.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/memstream.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/formview/view_text_items.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "zvsqry01/join.h"

namespace {

using drawing_test::DrawingTest;

class FieldBoxTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        ObjectServices() = ObjectServiceHooks{};
        OpenDocument();
        doc_ = NewDocumentFile();
        ASSERT_NE(doc_, nullptr);
        AppState().currentJoin = doc_->join;
        FieldDescriptor fields[3]{};
        fields[0] = FieldDescriptor{0, 6, 0, "CUSTNO", 0, 0, 0, 0, 0};
        fields[1] = FieldDescriptor{1, 28, -1, "NAME", 1, 1, 0, 0, 0};
        fields[2] = FieldDescriptor{4, 10, -1, "NOTES", 2, 2, 0, 0, 0};
        ASSERT_EQ(JoinSetTableFields(JoinGetTable(doc_->join, 1), fields, 3), 1);
        view_.bodyRect = RECT{0, 0, 12000, 15000};
        view_.pageRect = RECT{0, 0, 12000, 15000};
        AppState().currentViewData = &view_;
        Doc().gridSpacingX = Doc().gridSpacingY = 1920;
        Doc().zoomDivisor = 16;
        POINT origin{0, 0};
        SetAreaOrigin(&origin);
    }
    void TearDown() override {
        SetAreaOrigin(nullptr);
        AppState().currentViewData = nullptr;
        AppState().currentJoin = nullptr;
        FreeDocumentFile(doc_);
        DrawingTest::TearDown();
    }
    // A field box for field n of table 1, label on the left.
    DesignObject Make(uint16_t n, uint32_t characters = 10, uint32_t labelBits = kFieldLabelShown | kFieldLabelLeft) {
        DesignObject o{};
        SetObjectKindProc(ObjField, &o);
        FieldBoxCreateSpec spec;
        spec.field = MakeFieldID(1, n);
        spec.rect = RECT{3840, 960, 3840, 960};
        spec.labelBits = labelBits;
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgCreate, characters, reinterpret_cast<uintptr_t>(&spec)), 1);
        return o;
    }
    RECT Bounds(DesignObject &o, uint32_t flags) {
        RECT r{};
        SendObjectMessage(&o, ObjMsgGetBounds, flags, reinterpret_cast<uintptr_t>(&r));
        return r;
    }
    ADocumentFile *doc_ = nullptr;
    ViewData view_{};
};

TEST_F(FieldBoxTest, AFieldBoxIsMadeForItsFieldAndSizedOnTheGrid) {
    DesignObject o = Make(2);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgGetKind, 0, 0), 13);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgFieldBound, 0, 0), 1);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(MakeFieldID(1, 2)));
    EXPECT_STREQ(FieldBoxLabel(&o), "NAME");
    EXPECT_TRUE(o.flags2 & kObj2FieldBound);
    EXPECT_EQ(o.rect.left, 3840);
    EXPECT_EQ((o.rect.right - o.rect.left) % 1920, 0);
    EXPECT_GE(o.rect.right - o.rect.left, 1920);
    // The value area lies right of the label strip.
    const RECT inner = Bounds(o, 2), label = Bounds(o, 4);
    const int32_t labelWidth = int32_t(FieldDataWord(&o, kFbLabelWidth));
    EXPECT_GT(labelWidth, 0);
    EXPECT_EQ(label.left, o.rect.left);
    EXPECT_EQ(label.right, o.rect.left + labelWidth);
    EXPECT_EQ(inner.left, label.right);
    EXPECT_EQ(inner.right, o.rect.right);
    // A wider field gets a wider box.
    DesignObject wide = Make(2, 29);
    EXPECT_GT(wide.rect.right - wide.rect.left, o.rect.right - o.rect.left);
    // The list bits are set, but without a list the flags word hides them.
    EXPECT_EQ(o.flags & kFieldListKind, kFieldListKind);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgFlags, 0, 0) & kFieldListKind, 0);
}

TEST_F(FieldBoxTest, FittingRoundsTheWidthToTheNearestGridStep) {
    DesignObject o = Make(1, 10, 0);
    // Without a label the value needs (characters + 1) character cells (the
    // wider of the average character and a digit): find the character count
    // whose width lands on each side of 1.5 steps.
    SelectDrawStyle(o.style, kSelectFont);
    const int32_t average = CharacterCellWidth() * 16;
    EXPECT_GE(CharacterCellWidth(), ReferenceFontMetrics().tmAveCharWidth);
    ASSERT_GT(average, 0);
    for (uint32_t characters = 1; characters < 40; ++characters) {
        RECT r{0, 0, 0, 0};
        SendObjectMessage(&o, ObjMsgMinimumSize, characters, reinterpret_cast<uintptr_t>(&r));
        const int32_t w = int32_t(characters + 1) * average;
        const int32_t expected = w < 2880 ? 1920 : ((w + 960) / 1920) * 1920;
        EXPECT_EQ(r.right, expected) << characters;
    }
}

TEST_F(FieldBoxTest, TheLabelSwitchMovesTheBottom) {
    DesignObject o = Make(2, 10, kFieldLabelShown | kFieldLabelAbove);
    const int32_t height = o.rect.bottom - o.rect.top;
    const int32_t labelHeight = int32_t(FieldDataWord(&o, kFbLabelHeight));
    ASSERT_GT(labelHeight, 0);
    uint16_t bits = 0;
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgLabelBits, kMsgQuery, reinterpret_cast<uintptr_t>(&bits)), 1);
    EXPECT_EQ(bits, kFieldLabelShown | kFieldLabelAbove);
    // Hiding a stacked label gives its line back; showing it takes it again.
    SendObjectMessage(&o, ObjMsgLabelBits, kMsgSet, 0);
    EXPECT_EQ(o.rect.bottom - o.rect.top, height - labelHeight);
    SendObjectMessage(&o, ObjMsgLabelBits, kMsgSet, kFieldLabelShown | kFieldLabelAbove);
    EXPECT_EQ(o.rect.bottom - o.rect.top, height);
    // Above to below is no change of size.
    SendObjectMessage(&o, ObjMsgLabelBits, kMsgSet, kFieldLabelShown | kFieldLabelBelow);
    EXPECT_EQ(o.rect.bottom - o.rect.top, height);
    EXPECT_EQ(Bounds(o, 4).bottom, o.rect.bottom);
    // An empty rectangle changes nothing.
    const RECT before = o.rect, empty{10, 10, 10, 10};
    SendObjectMessage(&o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&empty));
    EXPECT_EQ(std::memcmp(&before, &o.rect, sizeof before), 0);
}

TEST_F(FieldBoxTest, LabelTextAndTheTransferFormKeepTheKindData) {
    DesignObject o = Make(1);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgLabelText, 0, 0), 7); // "CUSTNO" + 1
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgLabelText, kMsgSet, reinterpret_cast<uintptr_t>("Customer number")), 1);
    EXPECT_STREQ(FieldBoxLabel(&o), "Customer number");
    MemStream ms;
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgWrite, 0, reinterpret_cast<uintptr_t>(&ms)), 1);
    ms.Rewind();
    DesignObject copy{};
    SetObjectKindProc(ObjField, &copy);
    ASSERT_EQ(SendObjectMessage(&copy, ObjMsgRead, 0, reinterpret_cast<uintptr_t>(&ms)), 1);
    EXPECT_EQ(std::memcmp(FieldData(&o), FieldData(&copy), kFbLabel + 16), 0);
    EXPECT_EQ(std::memcmp(&o.rect, &copy.rect, sizeof o.rect), 0);
    // A transfer block shorter than the fixed part is refused.
    MemStream bad;
    bad.WriteValue<uint32_t>(10);
    bad.Write("0123456789", 10);
    bad.Rewind();
    DesignObject refused{};
    SetObjectKindProc(ObjField, &refused);
    EXPECT_EQ(SendObjectMessage(&refused, ObjMsgRead, 0, reinterpret_cast<uintptr_t>(&bad)), 0);
    EXPECT_EQ(refused.kindData, 0u);
}

TEST_F(FieldBoxTest, ScrollBarIdentifiersRollOver) {
    int32_t first = NextFieldScrollBarId();
    // Run to the end of the range, wherever earlier tests left it.
    while (first != 15100)
        first = NextFieldScrollBarId();
    EXPECT_EQ(NextFieldScrollBarId(), 15000);
    EXPECT_EQ(NextFieldScrollBarId(), 15001);
    for (int i = 0; i < 99; ++i)
        NextFieldScrollBarId();
    EXPECT_EQ(NextFieldScrollBarId(), 15000);
}

TEST_F(FieldBoxTest, DesignDrawsTheFieldNameAndBrowseTheRecordsValue) {
    DesignObject o = Make(2);
    {
        testkit::DcJournal journal;
        SendObjectMessage(&o, ObjMsgPaint, 0, 0);
        const auto texts = journal.Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "NAME"), 2) << "label and field name";
        EXPECT_GE(journal.Count(KstJournalKind::Rectangle), 1u) << "the dotted outline";
    }
    {
        // Browse without a record: the field's name stands in, but no
        // design outline is drawn.
        testkit::DcJournal journal;
        RecordInstance visit{};
        SendObjectMessage(&o, ObjMsgPaint, 0x10, reinterpret_cast<uintptr_t>(&visit));
        const auto texts = journal.Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "NAME"), 2);
        EXPECT_EQ(journal.Count(KstJournalKind::Rectangle), 0u);
    }
}

} // namespace

namespace {

// The field tool: a drag makes a box for the first field of the table, as
// wide as that field fits and at least the dragged rectangle; a click
// makes the fitted box.
TEST_F(FieldBoxTest, TheFieldToolTakesTheFirstFieldAndItsFittedWidth) {
    DesignObject o{};
    SetObjectKindProc(ObjField, &o);
    TrackingRequest req{};
    req.point = POINT{240, 60}; // device units: 16 document units each
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgTrackCreate, kTrackBegin, reinterpret_cast<uintptr_t>(&req)), 0);
    req.point = POINT{250, 70};
    SendObjectMessage(&o, ObjMsgTrackCreate, kTrackMove, reinterpret_cast<uintptr_t>(&req));
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgTrackCreate, kTrackEnd, reinterpret_cast<uintptr_t>(&req)), 1);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgFieldRef, kMsgQuery, 0), ObjectResult(MakeFieldID(1, 1)));
    EXPECT_STREQ(FieldBoxLabel(&o), "CUSTNO");
    EXPECT_EQ(o.rect.left, 240 * 16);
    DesignObject fitted = Make(1, 6, 0);
    EXPECT_EQ(o.rect.right - o.rect.left, fitted.rect.right - fitted.rect.left) << "the field's fitted width";
    EXPECT_GE(o.rect.bottom, 70 * 16);
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
    // A click: the fitted box at the point.
    DesignObject click{};
    SetObjectKindProc(ObjField, &click);
    req.point = POINT{100, 100};
    SendObjectMessage(&click, ObjMsgTrackCreate, kTrackBegin, reinterpret_cast<uintptr_t>(&req));
    ASSERT_EQ(SendObjectMessage(&click, ObjMsgTrackCreate, kTrackEnd, reinterpret_cast<uintptr_t>(&req)), 1);
    EXPECT_EQ(click.rect.left, 100 * 16);
    EXPECT_EQ(click.rect.right - click.rect.left, fitted.rect.right - fitted.rect.left);
    EXPECT_GT(click.rect.bottom, click.rect.top);
    SendObjectMessage(&click, ObjMsgDestroy, 0, 0);
    SendObjectMessage(&fitted, ObjMsgDestroy, 0, 0);
}

// The label's font: above the value, the box grows by the change of the
// label's line height; the value's font stays.
TEST_F(FieldBoxTest, TheLabelFontMovesTheBottomByItsLineChange) {
    DesignObject o = Make(2, 10, kFieldLabelShown | kFieldLabelAbove);
    const int32_t bottom = o.rect.bottom;
    const FontSpec value = o.style.font;
    FontSpec font{};
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgFont, kMsgQuery | 0x0400, reinterpret_cast<uintptr_t>(&font)), 1);
    const FontSpec before = font;
    font.height = before.height * 2;
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgFont, kMsgSet | 0x0400, reinterpret_cast<uintptr_t>(&font)), 1);
    EXPECT_EQ(FieldLabelStyle(&o).font.height, before.height * 2);
    EXPECT_EQ(o.style.font.height, value.height);
    EXPECT_GT(o.rect.bottom, bottom);
    // Back to the old size: back to the old bottom.
    font.height = before.height;
    SendObjectMessage(&o, ObjMsgFont, kMsgSet | 0x0400, reinterpret_cast<uintptr_t>(&font));
    EXPECT_EQ(o.rect.bottom, bottom);
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
}

} // namespace

namespace {

// In a view of panels, a box of two lines whose text needs more gets its
// scroll bar when a record is painted (the rolling identifiers); a text
// that fits gets none.
TEST_F(FieldBoxTest, AnOverflowingBoxOfSeveralLinesGetsItsScrollBar) {
    view_.viewFlags |= 0x0010;
    const uint16_t display = Doc().displayFlags, mode = Doc().modeWord;
    // A temporary table set outside find mode shows the records as printed:
    // no scroll bar then.
    struct Case {
        int32_t width;
        uint16_t display, mode;
        bool bar;
    } cases[] = {{16 * 60, display, mode, true},
                 {16 * 8000, display, mode, false},
                 {16 * 60, kDisplayTemporaryTables, kModeRecordsShown, false},
                 {16 * 60, kDisplayTemporaryTables, kModeFind, true}};
    for (const Case &c : cases) {
        Doc().displayFlags = c.display;
        Doc().modeWord = c.mode;
        DesignObject o{};
        SetObjectKindProc(ObjField, &o);
        FieldBoxCreateSpec spec;
        spec.field = MakeFieldID(1, 3);
        spec.labelBits = 0;
        spec.rect = RECT{960, 960, 960 + c.width, 960 + 16 * 900};
        ASSERT_EQ(SendObjectMessage(&o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)), 1);
        ASSERT_GT(FieldData(&o)[kFbLineCount], 1) << "room for two lines at least";
        RecordInstance visit{};
        SendObjectMessage(&o, ObjMsgPaint, 0x10, reinterpret_cast<uintptr_t>(&visit));
        const HWND bar = HWND::FromValue(FieldPrefixWord(&o, kPrefixControlWindow));
        EXPECT_EQ(bar && IsWindow(bar), c.bar) << c.width << " " << c.display << " " << c.mode;
        if (c.bar) {
            const int id = GetDlgCtrlID(bar);
            EXPECT_GE(id, 15000);
            EXPECT_LE(id, 15100);
        }
        SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
    }
    Doc().displayFlags = display;
    Doc().modeWord = mode;
    view_.viewFlags &= uint16_t(~0x0010);
}

} // namespace

namespace {

// Message 122: a hidden label is painted as the column heading above the
// area and answers 1; a shown label answers 0 and paints nothing.
TEST_F(FieldBoxTest, AHiddenLabelPaintsTheColumnHeading) {
    struct Case {
        uint32_t labelBits;
        ObjectResult answer;
        size_t texts;
    } cases[] = {{0, 1, 1}, {kFieldLabelShown | kFieldLabelLeft, 0, 0}};
    POINT origin{0, 3200};
    SetAreaOrigin(&origin);
    for (const Case &c : cases) {
        DesignObject o = Make(2, 10, c.labelBits);
        testkit::DcJournal journal;
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgPaintHeading, 0, 0), c.answer) << c.labelBits;
        const auto texts = journal.Texts();
        EXPECT_EQ(size_t(std::count(texts.begin(), texts.end(), "NAME")), c.texts) << c.labelBits;
        SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
    }
}

} // namespace

namespace {

// Message 86: a drop-down list takes typed text only in find mode; the
// label's typeface is counted with the value's.
TEST_F(FieldBoxTest, TextGoesIntoADropDownListOnlyInFindMode) {
    DesignObject o = Make(2);
    o.flags = uint16_t((o.flags & ~kFieldListKind) | 0x0300);
    SetFieldDataWord(&o, kFbListFieldIds, MakeFieldID(1, 1)); // its list comes from a field
    ASSERT_EQ(GetFieldObjectListKind(&o), 0x0300u);
    HWND edit =
        CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, AppState().mainFrame, HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(edit);
    char text[32] = "";
    Doc().modeWord = kModeRecordsShown;
    SendObjectMessage(&o, ObjMsgInsertText, edit.Value(), reinterpret_cast<uintptr_t>("Smith"));
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "") << "browse: the list cannot be typed into";
    Doc().modeWord = kModeFind;
    SendObjectMessage(&o, ObjMsgInsertText, edit.Value(), reinterpret_cast<uintptr_t>("Smith"));
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "Smith");
    Doc().modeWord = 0;
    DestroyWindow(edit);

    // The label's typeface counts; a value without a typeface does not.
    uint16_t counts[64] = {};
    o.style.font.typeface = kNoTypeface;
    ObjectDrawStyle labelStyle = FieldLabelStyle(&o);
    labelStyle.font.typeface = 1;
    SetFieldLabelStyle(&o, labelStyle);
    ASSERT_GT(TypefaceFilledCount(), 1);
    SendObjectMessage(&o, ObjMsgCountTypeface, 0, reinterpret_cast<uintptr_t>(counts));
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(std::count(std::begin(counts), std::end(counts), 0), 63);
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
}

} // namespace

namespace {

// Message 79 with 0x0400 works on the label's line alone; without it a set
// reaches the label and the value's frame.
TEST_F(FieldBoxTest, TheLabelLineIsSetAndReadApart) {
    DesignObject o = Make(2);
    ObjectDrawStyle line{};
    line.lineWidth = 45;
    line.lineStyle = 3;
    const uint16_t ownWidth = o.style.lineWidth;
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgLine, kMsgSet | 0x0400, reinterpret_cast<uintptr_t>(&line)), 0);
    EXPECT_EQ(FieldLabelStyle(&o).lineWidth, 45);
    EXPECT_EQ(o.style.lineWidth, ownWidth) << "only the label's";
    ObjectDrawStyle read{};
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgLine, kMsgQuery | 0x0400, reinterpret_cast<uintptr_t>(&read)), 1);
    EXPECT_EQ(read.lineWidth, 45);
    EXPECT_EQ(read.lineStyle, 3);
    line.lineWidth = 30;
    SendObjectMessage(&o, ObjMsgLine, kMsgSet, reinterpret_cast<uintptr_t>(&line));
    EXPECT_EQ(o.style.lineWidth, 30);
    EXPECT_EQ(FieldLabelStyle(&o).lineWidth, 30);
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
}

} // namespace

namespace {

// Message 10 with 0x0100: in a repeating container a box whose label is
// hidden also invalidates its heading above the area; a shown label does
// not.
TEST_F(FieldBoxTest, ARedrawReachesTheColumnHeadingOfARepeatingContainer) {
    RECT outer{0, 0, 12000, 15000}, inner{0, 3200, 12000, 6400};
    PanelContainer *root = CreateContainerObject(1, 0, nullptr, &outer);
    PanelContainer *rows = CreateContainerObject(1, 0x00010000, root, &inner);
    ASSERT_TRUE(root && rows);
    HWND window = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, AppState().mainFrame, HMENU(),
                                  HINSTANCE(), nullptr);
    const HWND savedWindow = AppState().currentViewWindow;
    AppState().currentViewWindow = window;
    POINT origin{0, 3200};
    SetAreaOrigin(&origin);
    // The same box with its label beside the value and with it hidden:
    // only the hidden one's update reaches above its own rectangle.
    int32_t tops[2] = {};
    const uint32_t bits[2] = {kFieldLabelShown | kFieldLabelLeft, 0};
    for (int i = 0; i < 2; ++i) {
        DesignObject o = Make(2, 10, bits[i]);
        o.area = AreaRef{kAreaContainerBody, rows};
        ValidateRect(window, nullptr);
        SendObjectMessage(&o, ObjMsgInvalidate, 0x0100, 0);
        RECT update{};
        GetUpdateRect(window, &update, FALSE);
        tops[i] = update.top;
        SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
    }
    EXPECT_LT(tops[1], tops[0]) << "the heading above the area is invalidated too";
    AppState().currentViewWindow = savedWindow;
    DestroyWindow(window);
    DestroyContainer(root);
}

} // namespace

namespace {

// A memo's bar and its editor in step: the bar's thumb scrolls the editor
// (its echo skipped once), the editor's scrolling moves the thumb, and
// other changes renew range and position from the editor.
TEST_F(FieldBoxTest, TheMemoBarAndItsEditorKeepInStep) {
    HWND editor = CreateWindowExA(0, "EDIT", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10",
                                  WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 200, 40, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_VISIBLE | SBS_VERT, 200, 0, 12, 40, HWND(), HMENU(), HINSTANCE(),
                               nullptr);
    ASSERT_TRUE(editor && bar);
    ASSERT_EQ(SendMessageA(editor, EM_GETLINECOUNT, 0, 0), 10);
    int low = -1, high = -1;
    SyncFieldScrollBar(editor, bar, EN_CHANGE, 0, 0);
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 9) << "ten lines, one shown by an object of no lines";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    // The thumb let go at line 4: the editor follows; its echo is skipped.
    SyncFieldScrollBar(editor, bar, SB_THUMBPOSITION, 0, 4);
    EXPECT_EQ(SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
    SetScrollPos(bar, SB_CTL, 7, FALSE);
    SyncFieldScrollBar(editor, bar, EN_CHANGE, 0, 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 7) << "the echo changes nothing";
    SyncFieldScrollBar(editor, bar, EN_CHANGE, 0, 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
    // The editor scrolled by itself: the thumb follows.
    SendMessageA(editor, EM_LINESCROLL, 0, -2);
    SyncFieldScrollBar(editor, bar, kSyncEditorScrolled, 0, 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2);
    DestroyWindow(bar);
    DestroyWindow(editor);
}

} // namespace

namespace {

// Message 87: the edited box's text comes from its editor, another
// editor named by the request gives its selection too (ordered); without
// an editor the record's value is read, a copy when it is short. Message
// 88 without a record to store into changes nothing.
TEST_F(FieldBoxTest, TheTextComesFromTheEditorOrTheRecord) {
    DesignObject o = Make(2);
    auto read = [&](FieldTextRequest &request, uint32_t flags) {
        if (!SendObjectMessage(&o, ObjMsgGetText, flags, reinterpret_cast<uintptr_t>(&request)) || !request.text)
            return std::string("<none>");
        std::string text(static_cast<const char *>(GlobalLock(request.text)));
        GlobalUnlock(request.text);
        EXPECT_EQ(request.length, int32_t(text.size() + 1));
        if (request.owned)
            GlobalFree(request.text);
        else
            ReleaseFieldValueHandle(request.text, MakeFieldID(1, 2), request.record);
        return text;
    };
    HWND editor = CreateWindowExA(0, "EDIT", "typed text", WS_CHILD, 0, 0, 100, 20, AppState().mainFrame, HMENU(),
                                  HINSTANCE(), nullptr);
    ASSERT_TRUE(editor);
    SendMessageA(editor, EM_SETSEL, 8, 2);
    FieldTextRequest fromEditor;
    fromEditor.editor = editor;
    EXPECT_EQ(read(fromEditor, 0), "typed text");
    EXPECT_EQ(fromEditor.owned, 1);
    EXPECT_EQ(fromEditor.selectionStart, 2);
    EXPECT_EQ(fromEditor.selectionEnd, 8);
    EXPECT_EQ(fromEditor.selectionLength, 6);
    // Without an editor and a record: an empty copy of the value.
    FieldTextRequest fromRecord;
    EXPECT_EQ(read(fromRecord, kTextFromEditor), "");
    EXPECT_EQ(fromRecord.owned, 1);
    EXPECT_EQ(fromRecord.selectionLength, 0);
    FieldTextRequest splice;
    splice.replacement = "x";
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgSetText, 0, reinterpret_cast<uintptr_t>(&splice)), 0);
    DestroyWindow(editor);
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
}

} // namespace

namespace {

// Message 39: while its editor is open the box answers the edit commands
// from it; without one the common answers stand.
TEST_F(FieldBoxTest, CommandStatesComeFromTheOpenEditor) {
    DesignObject o = Make(2);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgCommandState, IDM_DISPLAY_FORMAT, 0), 0);
    HWND editor = CreateWindowExA(0, "EDIT", "typed", WS_CHILD, 0, 0, 100, 20, AppState().mainFrame, HMENU(),
                                  HINSTANCE(), nullptr);
    ASSERT_TRUE(editor);
    SetFieldPrefixWord(&o, kPrefixEditWindow, editor.Value());
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgCommandState, IDM_DISPLAY_FORMAT, 0), 1);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgCommandState, IDM_UNDO, 0), 0) << "nothing typed to undo";
    SetFieldPrefixWord(&o, kPrefixEditWindow, 0);
    DestroyWindow(editor);
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
}

} // namespace

namespace {

// A box's own value list comes back with the box; one whose count and
// width reach past its block fails the box instead of being read past.
TEST_F(FieldBoxTest, AnOwnValueListIsCheckedAgainstItsBlock) {
    auto roundTrip = [&](uint16_t count, uint16_t width, uint32_t bytes) {
        DesignObject o = Make(2);
        HGLOBAL list = GlobalAlloc(GHND, bytes);
        auto *p = static_cast<uint8_t *>(GlobalLock(list));
        const uint8_t head[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(width), uint8_t(width >> 8)};
        for (uint32_t i = 0; i < bytes; ++i)
            p[i] = i < 4 ? head[i] : uint8_t('a' + i % 26);
        GlobalUnlock(list);
        SetFieldDataWord(&o, kFbValueList, list.Value());
        const auto body = uint32_t(SendObjectMessage(&o, ObjMsgStoredSize, 0, 0));
        DocStream *w = DocStreamCreateWriter();
        EXPECT_EQ(StreamBeginRecord(w, body, 4), 0);
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgSave, 0, reinterpret_cast<uintptr_t>(w)), 1);
        EXPECT_EQ(DocStreamFinish(w), 0);
        size_t size = 0;
        const uint8_t *data = DocStreamData(w, &size);
        DocStream *r = DocStreamOpenMemory(data, size);
        uint32_t length = 0;
        uint16_t tag = 0;
        EXPECT_EQ(StreamReadRecordHeader(r, &length, &tag), 0);
        ObjectLoadContext ctx{r, kDocFormatCurrent, -1};
        DesignObject back{};
        SetObjectKindProc(ObjField, &back);
        const ObjectResult loaded = SendObjectMessage(&back, ObjMsgLoad, 0, reinterpret_cast<uintptr_t>(&ctx));
        uint32_t listBytes = 0;
        if (loaded && FieldDataWord(&back, kFbValueList))
            listBytes = uint32_t(GlobalSize(HGLOBAL::FromValue(FieldDataWord(&back, kFbValueList))));
        DocStreamFree(r);
        DocStreamFree(w);
        return std::pair<ObjectResult, uint32_t>(loaded, listBytes);
    };
    EXPECT_EQ(roundTrip(3, 8, 28), (std::pair<ObjectResult, uint32_t>(1, 28)));
    EXPECT_EQ(roundTrip(30, 8, 28).first, 0); // the items would reach past the block
    EXPECT_EQ(roundTrip(1, 0xFFFF, 28).first, 0);
    EXPECT_EQ(roundTrip(0, 0, 2).first, 0); // no room for the two words
}

// What the field services were asked to make readable: value field, field
// shown, limit field.
std::vector<std::vector<uint32_t>> g_madeReadable;

// A field box's own list: a block, or the fields of a list of a field's
// values, made readable through the field services (their answer comes
// back); a list taking the place of another lets the old block go (the
// sanitizer would report it kept or freed twice).
TEST_F(FieldBoxTest, AValueListIsSetAndReadBack) {
    g_madeReadable.clear();
    FormViewServices().buildFieldValueList = [](uint32_t value, uint32_t shown, uint32_t limit) -> int32_t {
        g_madeReadable.push_back({value, shown, limit});
        return value == MakeFieldID(1, 2) ? 0 : 1;
    };
    DesignObject o = Make(1);
    o.flags = uint16_t((o.flags & ~kFieldListKind) | kFieldListCombo);
    uint32_t ids[4];
    HGLOBAL list;
    EXPECT_EQ(GetFieldObjectValueList(&o, ids, &list), 0u);
    EXPECT_EQ(ids[0], kNoField);
    EXPECT_FALSE(list);
    HGLOBAL block = GlobalAlloc(GHND, 8);
    ASSERT_TRUE(block);
    EXPECT_EQ(SetFieldObjectValueList(&o, nullptr, block), 1);
    EXPECT_EQ(GetFieldObjectValueList(&o, ids, &list), uint32_t(kFieldListCombo));
    EXPECT_EQ(GetFieldObjectListKind(&o), uint32_t(kFieldListCombo));
    EXPECT_EQ(list, block);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 4), std::vector<uint32_t>(4, kNoField));
    EXPECT_TRUE(g_madeReadable.empty()); // a fixed list needs nothing made

    const uint32_t a = MakeFieldID(1, 1), b = MakeFieldID(1, 2), c = MakeFieldID(1, 3), none = kNoField;
    struct Case {
        const char *what;
        uint32_t ids[4];
        int32_t answer;
        std::vector<uint32_t> asked, stored;
    } cases[] = {
        {"the value field shown", {a, none, none, none}, 1, {a, a, none}, {a, none, none, none}},
        {"a limit without its source", {a, c, b, none}, 1, {a, c, none}, {a, c, b, none}},
        {"a limit with its source", {a, c, b, c}, 1, {a, c, b}, {a, c, b, c}},
        {"0 stands for none; refused", {b, 0, 0, 0}, 0, {b, b, none}, {b, none, none, none}},
    };
    for (const Case &k : cases) {
        g_madeReadable.clear();
        EXPECT_EQ(SetFieldObjectValueList(&o, k.ids, HGLOBAL()), k.answer) << k.what;
        EXPECT_EQ(g_madeReadable, std::vector<std::vector<uint32_t>>{k.asked}) << k.what;
        EXPECT_EQ(GetFieldObjectValueList(&o, ids, &list), uint32_t(kFieldListCombo)) << k.what;
        EXPECT_EQ(std::vector<uint32_t>(ids, ids + 4), k.stored) << k.what;
        EXPECT_FALSE(list) << k.what;
    }
    // No list at all; a list kind alone is no list.
    EXPECT_EQ(SetFieldObjectValueList(&o, nullptr, HGLOBAL()), 1);
    EXPECT_EQ(GetFieldObjectValueList(&o, ids, &list), 0u);
    // An object without kind data has no list and takes none.
    DesignObject plain{};
    SetObjectKindProc(ObjRect, &plain);
    EXPECT_EQ(SetFieldObjectValueList(&plain, nullptr, HGLOBAL()), 0);
    ids[0] = a;
    EXPECT_EQ(GetFieldObjectValueList(&plain, ids, nullptr), 0u);
    EXPECT_EQ(ids[0], kNoField);
    FormViewServices().buildFieldValueList = nullptr;
}

} // namespace

namespace {

// A combo kind with its drop-down button flag draws the button (its arrow)
// in design and on the screen, never into an output pass nor while a
// temporary table set shows the records as printed (outside find mode and
// design); a press on the button opens the combo's list, a press beside it
// does not.
TEST_F(FieldBoxTest, ACombosDropDownButtonIsDrawnAndOpensItsList) {
    DesignObject o = Make(2);
    o.flags = uint16_t((o.flags & ~kFieldListKind) | kFieldListCombo);
    SetFieldDataWord(&o, kFbListFieldIds, MakeFieldID(1, 1));
    const uint16_t display = Doc().displayFlags, mode = Doc().modeWord;
    const struct {
        const char *name;
        uint32_t flags2;
        uint32_t paintFlags;
        uint16_t mode, display;
        size_t arrows;
    } cases[] = {
        {"design", kField2DropDown, 0, mode, display, 1},
        {"on the screen", kField2DropDown, 0x10, mode, display, 1},
        {"printed", kField2DropDown, 0x20, mode, display, 0},
        {"without the flag", 0, 0, mode, display, 0},
        {"temporary tables", kField2DropDown, 0x10, kModeRecordsShown, kDisplayTemporaryTables, 0},
        {"temporary tables in find", kField2DropDown, 0x10, kModeFind, kDisplayTemporaryTables, 1},
        {"temporary tables in design", kField2DropDown, 0x10, kModeDesign, kDisplayTemporaryTables, 1},
    };
    for (const auto &c : cases) {
        o.flags2 = (o.flags2 & ~kField2DropDown) | c.flags2;
        Doc().modeWord = c.mode;
        Doc().displayFlags = c.display;
        RecordInstance visit{};
        testkit::DcJournal journal;
        SendObjectMessage(&o, ObjMsgPaint, c.paintFlags, reinterpret_cast<uintptr_t>(&visit));
        EXPECT_EQ(journal.Count(KstJournalKind::Polygon), c.arrows) << c.name;
    }
    Doc().modeWord = mode;
    Doc().displayFlags = display;

    const RECT area = FieldBoxClientRect(&o, 2);
    HWND view = Doc().window;
    // The combo covers the left half only, so that its own button is not
    // where the box's button is.
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, area.left, area.top,
                                 (area.right - area.left) / 2, 200, view, HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(combo);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Smith"));
    SetFieldPrefixWord(&o, kPrefixEditWindow, combo.Value());
    const int32_t middle = (area.top + area.bottom) / 2;
    EditMouseMessage beside{view, WM_LBUTTONDOWN, 0, MAKELPARAM(area.left + 2, middle)};
    SendObjectMessage(&o, ObjMsgEditMouse, 0, reinterpret_cast<uintptr_t>(&beside));
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    EditMouseMessage onButton{view, WM_LBUTTONDOWN, 0, MAKELPARAM(area.right - 2, middle)};
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgEditMouse, 0, reinterpret_cast<uintptr_t>(&onButton)), 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    SetFieldPrefixWord(&o, kPrefixEditWindow, 0);
    DestroyWindow(combo);
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
}

} // namespace

namespace {

// Message 53: a growing or field-bound box measures its value for the
// record being laid out (a narrow box needs more lines, a box without a
// field none); a box that neither grows nor is bound measures nothing.
TEST_F(FieldBoxTest, AGrowingBoxMeasuresItsValueForTheRecord) {
    auto measure = [&](int32_t width, FieldID field, uint16_t attrs, bool bound = true) {
        DesignObject o{};
        SetObjectKindProc(ObjField, &o);
        FieldBoxCreateSpec spec;
        spec.field = field;
        spec.labelBits = 0;
        spec.rect = RECT{960, 960, 960 + width, 960 + 16 * 30};
        EXPECT_EQ(SendObjectMessage(&o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)), 1);
        o.flags |= attrs;
        if (!bound)
            o.flags2 &= ~uint32_t(kObj2FieldBound);
        RecordInstance visit{};
        visit.device = RECT{-1, -1, -1, -1};
        const ObjectResult r = SendObjectMessage(&o, ObjMsgMeasureRecord, 0, reinterpret_cast<uintptr_t>(&visit));
        const RECT inner = Bounds(o, 2 | 0x40);
        SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
        if (r) {
            EXPECT_EQ(visit.device.top, inner.top);
            EXPECT_EQ(visit.device.left, inner.left);
            EXPECT_EQ(visit.device.right, inner.right);
        }
        return std::make_pair(r, r ? visit.device.bottom - visit.device.top : -1);
    };
    const auto wide = measure(16 * 2000, MakeFieldID(1, 3), kObjAttr1000);
    const auto narrow = measure(16 * 12, MakeFieldID(1, 3), kObjAttr1000);
    const auto noField = measure(16 * 2000, kNoField, kObjAttr4000);
    const auto bound = measure(16 * 2000, MakeFieldID(1, 3), 0);
    const auto fixed = measure(16 * 2000, MakeFieldID(1, 3), 0, false);
    EXPECT_EQ(wide.first, 1);
    EXPECT_GT(wide.second, 0) << "one line of the field's name";
    EXPECT_GE(narrow.second, 2 * wide.second) << "a narrow box wraps its text";
    EXPECT_EQ(noField, std::make_pair(ObjectResult(1), int32_t(0)));
    EXPECT_EQ(bound, wide);
    EXPECT_EQ(fixed.first, 0);
    EXPECT_EQ(SendObjectMessage(nullptr, ObjMsgMeasureRecord, 0, 0), 0);
}

// In an output pass, or on the screen while a temporary table set is in
// force outside find mode, a growing box with a frame draws it at its
// measured height; one whose value is empty draws no frame. Otherwise the
// frame keeps the box's height.
TEST_F(FieldBoxTest, AGrowingFrameIsFittedToItsRecordInOutput) {
    struct Case {
        FieldID field;
        uint32_t paintFlags;
        uint16_t display, mode;
        bool framed;
        bool fitted;
    } cases[] = {{MakeFieldID(1, 3), 0x20, 0, 0, true, true},
                 {kNoField, 0x20, 0, 0, false, false},
                 {MakeFieldID(1, 3), 0x10, 0, 0, true, false},
                 {MakeFieldID(1, 3), 0x10, kDisplayTemporaryTables, 0, true, true},
                 {MakeFieldID(1, 3), 0x10, kDisplayTemporaryTables, kModeFind, true, false}};
    const uint16_t display = Doc().displayFlags, mode = Doc().modeWord;
    for (const Case &c : cases) {
        DesignObject o{};
        SetObjectKindProc(ObjField, &o);
        FieldBoxCreateSpec spec;
        spec.field = c.field;
        spec.labelBits = 0;
        spec.rect = RECT{960, 960, 960 + 16 * 2000, 960 + 16 * 200};
        ASSERT_EQ(SendObjectMessage(&o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)), 1);
        o.flags |= uint16_t(kObjAttr1000) | uint16_t(kFieldFrameSides);
        o.style.lineColour = 0;
        Doc().displayFlags = c.display;
        Doc().modeWord = c.mode;
        RecordInstance visit{};
        SendObjectMessage(&o, ObjMsgMeasureRecord, 0, reinterpret_cast<uintptr_t>(&visit));
        const int32_t measured = visit.device.bottom;
        const RECT inner = Bounds(o, 2 | 0x40);
        visit.device = RECT{1, 2, 3, 4}; // the walk's own rectangle stays
        testkit::DcJournal journal;
        SendObjectMessage(&o, ObjMsgPaint, c.paintFlags, reinterpret_cast<uintptr_t>(&visit));
        EXPECT_EQ(visit.device.bottom, 4);
        int32_t lowest = INT32_MIN;
        size_t lines = 0;
        for (const KstJournalEntry &e : journal.Entries())
            if (e.kind == KstJournalKind::Line && e.points.size() == 2 && e.points[0].x == e.points[1].x) {
                ++lines; // the left and right sides
                lowest = std::max<int32_t>(lowest, std::max(e.points[0].y, e.points[1].y));
            }
        SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
        EXPECT_EQ(lines > 0, c.framed) << c.paintFlags << " " << c.display;
        if (c.framed) {
            EXPECT_EQ(lowest, c.fitted ? measured : inner.bottom) << c.paintFlags << " " << c.display << " " << c.mode;
        }
    }
    Doc().displayFlags = display;
    Doc().modeWord = mode;
}

// Message 78 with 0x0400 reads and sets the label's colours (the style
// sheet's second text colour); without it the box's own.
TEST_F(FieldBoxTest, TheSecondTextColourIsTheLabels) {
    DesignObject o = Make(2);
    constexpr uint32_t kText = 4, kLabelText = 0x404;
    SendObjectMessage(&o, ObjMsgColours, kMsgSet | kText, 0x0000FF);
    SendObjectMessage(&o, ObjMsgColours, kMsgSet | kLabelText, 0x00FF00);
    uint32_t own = 0, label = 0;
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgColours, kMsgQuery | kText, reinterpret_cast<uintptr_t>(&own)), 1);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgColours, kMsgQuery | kLabelText, reinterpret_cast<uintptr_t>(&label)), 1);
    EXPECT_EQ(own, 0x0000FFu);
    EXPECT_EQ(label, 0x00FF00u);
    EXPECT_EQ(FieldLabelStyle(&o).textColour, 0x00FF00u);
    EXPECT_EQ(o.style.textColour, 0x0000FFu);
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgColours, kMsgQuery | kLabelText, 0), 0) << "no place to answer";
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
}

// Message 119: a shown label goes to the view writers first (0x0400),
// then the box; a hidden label is not written.
TEST_F(FieldBoxTest, TheExportWritesTheLabelFirst) {
    static std::vector<uint32_t> written;
    written.clear();
    FormViewServices().exportObject = [](DesignObject *, uint32_t flags, void *) -> ObjectResult {
        written.push_back(flags);
        return 1;
    };
    DesignObject shown = Make(2);
    DesignObject hidden = Make(2, 10, 0);
    EXPECT_EQ(SendObjectMessage(&shown, ObjMsgExport, 0x01, 0), 1);
    EXPECT_EQ(written, (std::vector<uint32_t>{0x0401, 0x01}));
    written.clear();
    EXPECT_EQ(SendObjectMessage(&hidden, ObjMsgExport, 0x01, 0), 1);
    EXPECT_EQ(written, (std::vector<uint32_t>{0x01}));
    FormViewServices().exportObject = nullptr;
    EXPECT_EQ(SendObjectMessage(&shown, ObjMsgExport, 0x01, 0), 0) << "no writer, nothing written";
    SendObjectMessage(&shown, ObjMsgDestroy, 0, 0);
    SendObjectMessage(&hidden, ObjMsgDestroy, 0, 0);
}

// Collected for the view writers: a shown label first, with its own style
// and rectangle, then the value of the record the export's visit holds; a
// box hidden in browse mode gives nothing there.
TEST_F(FieldBoxTest, TheCollectorTakesTheLabelBeforeTheValue) {
    auto *saved = FormViewServices().exportObject;
    InstallTextCollector();
    ClearCollectedItems(1);
    AJoinRecord *record = AllocJoinRecord(doc_->join, kJoinRecordFull);
    ASSERT_NE(record, nullptr);
    DesignObject box = Make(2);
    ObjectDrawStyle labelStyle = FieldLabelStyle(&box);
    labelStyle.textColour = 0x00FF00;
    SetFieldLabelStyle(&box, labelStyle);
    box.style.textColour = 0x0000FF;
    void *visit[1] = {record};
    EXPECT_EQ(SendObjectMessage(&box, ObjMsgExport, kCollectWithEdges, reinterpret_cast<uintptr_t>(visit)), 0);
    const std::vector<TextItem> &items = CollectedItems();
    ASSERT_EQ(items.size(), 2u);
    // The label stands left of the value on the same row: written first.
    EXPECT_EQ(items[0].text, FieldBoxLabel(&box));
    EXPECT_EQ(items[0].rect.left, Bounds(box, 4 | 0x40).left);
    EXPECT_EQ(items[0].drawStyle.textColour, 0x00FF00u);
    EXPECT_EQ(items[1].text, FieldValueText(&box, record, 1)) << "the record's value, formatted";
    EXPECT_EQ(items[1].rect.left, Bounds(box, 2 | 0x40).left);
    EXPECT_EQ(items[1].drawStyle.textColour, 0x0000FFu);
    EXPECT_EQ(ColumnEdges().front(), items[0].rect.left) << "collected with edges";

    ClearCollectedItems(1);
    box.flags2 |= kObj2BrowseHidden;
    const uint16_t mode = Doc().modeWord;
    Doc().modeWord = kModeRecordsShown;
    SendObjectMessage(&box, ObjMsgExport, 0, reinterpret_cast<uintptr_t>(visit));
    EXPECT_TRUE(CollectedItems().empty()) << "hidden in browse";
    Doc().modeWord = kModeDesign;
    SendObjectMessage(&box, ObjMsgExport, 0, reinterpret_cast<uintptr_t>(visit));
    EXPECT_EQ(CollectedItems().size(), 2u) << "shown in design";
    EXPECT_TRUE(ColumnEdges().empty()) << "collected without edges";
    Doc().modeWord = mode;
    ClearCollectedItems(1);
    SendObjectMessage(&box, ObjMsgDestroy, 0, 0);
    FreeIfSet(record);
    FormViewServices().exportObject = saved;
}

} // namespace

namespace {

// While the view redraws a record in design with the data shown, a
// field-bound box invalidates the place it takes for that record (its
// measured value); in design without data, in browse, or with no record
// being redrawn, its own box.
TEST_F(FieldBoxTest, ABoxRedrawnForARecordInvalidatesItsMeasuredPlace) {
    DesignObject o{};
    SetObjectKindProc(ObjField, &o);
    FieldBoxCreateSpec spec;
    spec.field = MakeFieldID(1, 2);
    spec.labelBits = 0;
    spec.rect = RECT{960, 960, 960 + 16 * 200, 960 + 16 * 300};
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)), 1);
    o.style.shadowColour = kColourNone;
    const HWND view = AppState().currentViewWindow;
    const uint16_t display = Doc().displayFlags, mode = Doc().modeWord;
    RecordInstance visit{};
    auto invalidated = [&](uint16_t modeWord, uint16_t displayFlags, bool redrawing) {
        Doc().modeWord = modeWord;
        Doc().displayFlags = displayFlags;
        ValidateRect(view, nullptr);
        AppState().redrawEnumeration = redrawing ? &visit : nullptr;
        SendObjectMessage(&o, ObjMsgInvalidate, 0x100, 0);
        AppState().redrawEnumeration = nullptr;
        RECT update{};
        GetUpdateRect(view, &update, FALSE);
        return std::vector<int32_t>{update.left, update.top, update.right, update.bottom};
    };
    const std::vector<int32_t> box = invalidated(kModeDesign | kModeRecordsShown, 0, false);
    RecordInstance measured = visit;
    ASSERT_EQ(SendObjectMessage(&o, ObjMsgMeasureRecord, 0, reinterpret_cast<uintptr_t>(&measured)), 1);
    RECT r = measured.device;
    LPtoDP(AppState().viewDC, reinterpret_cast<POINT *>(&r), 2);
    const std::vector<int32_t> place{r.left, r.top, r.right, r.bottom};
    ASSERT_NE(place, box) << "the measure differs from the box";
    EXPECT_EQ(invalidated(kModeDesign | kModeRecordsShown, 0, true), place);
    EXPECT_EQ(invalidated(kModeDesign, kDisplayDesignWithoutData, true), box);
    EXPECT_EQ(invalidated(kModeRecordsShown, 0, true), box);
    EXPECT_EQ(visit.device.bottom, 0) << "the walk's record keeps its own rectangle";
    Doc().modeWord = mode;
    Doc().displayFlags = display;
    SendObjectMessage(&o, ObjMsgDestroy, 0, 0);
}

// A button sized by its record leaves its bounds where a field box leaves
// its measure: in the record instance's rectangle.
TEST_F(FieldBoxTest, AButtonAndAFieldBoxMeasureIntoTheSameRecordRectangle) {
    ObjectServices().laidOutRecordRect = LaidOutRecordRect;
    DesignObject button{};
    SetObjectKindProc(ObjButton, &button);
    button.rect = RECT{160, 320, 3200, 960};
    button.flags |= kObjAttr2000;
    RecordInstance visit{};
    visit.objectIndex = 7;
    visit.row = 3;
    ASSERT_EQ(SendObjectMessage(&button, ObjMsgMeasureRecord, 0, reinterpret_cast<uintptr_t>(&visit)), 1);
    RECT bounds{};
    SendObjectMessage(&button, ObjMsgGetBounds, 0x40, reinterpret_cast<uintptr_t>(&bounds));
    EXPECT_EQ(visit.device.left, bounds.left);
    EXPECT_EQ(visit.device.bottom, bounds.bottom);
    EXPECT_EQ(visit.objectIndex, 7);
    EXPECT_EQ(visit.row, 3);
    EXPECT_EQ(visit.placement.x, 0);
    ObjectServices().laidOutRecordRect = nullptr;
}

// A text object measured for a record being laid out leaves its device
// frame in the record instance's rectangle too; the instance's other fields
// (the object, field, row and walk flags) stay as the walk set them.
TEST_F(FieldBoxTest, ATextMeasuresIntoTheRecordRectangleAndLeavesTheRestAlone) {
    ObjectServices().laidOutRecordRect = LaidOutRecordRect;
    DesignObject text{};
    SetObjectKindProc(ObjText, &text);
    text.style.font = FontSpec{240, uint16_t(DefaultFaceIndex()), 0};
    CreateRecord record = ProcessCreateRecord();
    record.rect = RECT{1600, 1600, 48000, 30000};
    TextCreate create{&record, "Dear"};
    ASSERT_EQ(SendObjectMessage(&text, ObjMsgCreate, kTextCreateWithText, reinterpret_cast<uintptr_t>(&create)), 1);
    const RECT device = DocRectToDevice(GetObjectRect(&text));
    for (const uint32_t flags : {0x2000u, 0x4000u}) {
        RecordInstance visit{};
        visit.objectIndex = 7;
        visit.fieldId = 0x00010002;
        visit.row = 3;
        visit.flags = 0x20;
        visit.areaCode = 5;
        ASSERT_EQ(SendObjectMessage(&text, ObjMsgMeasureRecord, flags, reinterpret_cast<uintptr_t>(&visit)), 1)
            << flags;
        EXPECT_EQ(visit.device.left, device.left) << flags;
        EXPECT_EQ(visit.device.top, device.top) << flags;
        EXPECT_GT(visit.device.right, device.left) << flags;
        EXPECT_GT(visit.device.bottom, device.top) << flags;
        EXPECT_EQ((std::vector<uint32_t>{visit.objectIndex, visit.fieldId, visit.row, visit.flags, visit.areaCode}),
                  (std::vector<uint32_t>{7, 0x00010002, 3, 0x20, 5}))
            << flags;
        EXPECT_EQ(visit.placement.x, 0) << flags;
    }
    ObjectServices().laidOutRecordRect = nullptr;
    RecordInstance none{};
    EXPECT_EQ(SendObjectMessage(&text, ObjMsgMeasureRecord, 0x4000, reinterpret_cast<uintptr_t>(&none)), 0)
        << "no record being laid out";
    SendObjectMessage(&text, ObjMsgDestroy, 0, 0);
}

} // namespace
