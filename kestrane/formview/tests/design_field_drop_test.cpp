// Fields dropped from the field list on the design view: the query over
// the view (refused over the body, a red frame over an area), a drop of
// one field making a labelled box at the point, several stacked downward
// a quarter of the first box's height apart or side by side in a column
// container, ids the join lacks never placed, and a drop whose first box
// reaches below its area placing that one and saying how many were left
// out; over a flowing container the insertion line at the nearest column
// edge, drawn inverted and taken away again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/design_field_drop.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/hooks.h"
#include "zvsqry01/join.h"

namespace {

using namespace design_fixture;

std::vector<std::string> g_boxes;
constexpr int kBodyWidth = 10000, kBodyHeight = 4000; // pixels

const FieldID kCustNo = MakeFieldID(1, 1), kName = MakeFieldID(1, 2), kTown = MakeFieldID(1, 3);

class FieldDropTest : public DesignViewTest {
  protected:
    void SetUp() override {
        DesignViewTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        // A body large enough for the boxes this view measures.
        const RECT body{0, 0, kBodyWidth * 16, kBodyHeight * 16};
        root_->rect = view_.bodyRect = view_.pageRect = body;
        RecomputeViewLayout(&view_);
        g_boxes.clear();
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_boxes.push_back(text ? text : "");
            return IDOK;
        };
        file_ = NewDocumentFile();
        ASSERT_NE(file_, nullptr);
        AppState().currentJoin = file_->join;
        FieldDescriptor fields[3]{};
        fields[0] = FieldDescriptor{0, 6, 0, "CUSTNO", 0, 0, 0, 0, 0};
        fields[1] = FieldDescriptor{1, 28, -1, "NAME", 1, 1, 0, 0, 0};
        fields[2] = FieldDescriptor{1, 20, -1, "TOWN", 2, 2, 0, 0, 0};
        ASSERT_EQ(JoinSetTableFields(JoinGetTable(file_->join, 1), fields, 3), 1);
    }
    void TearDown() override {
        MessageHooks() = ShellMessageHooks{};
        AppState().currentJoin = nullptr;
        DesignViewTest::TearDown();
        FreeDocumentFile(file_);
        FreeLanguageModule();
    }
    FieldDragRecord Record(std::vector<FieldID> fields, int x, int y) {
        FieldDragRecord r;
        for (FieldID f : fields)
            r.fields.Add(f);
        r.x = x;
        r.y = y;
        return r;
    }
    LRESULT Send(WPARAM code, FieldDragRecord &r) {
        return SendMessageA(window_, kMsgFieldDrag, code, reinterpret_cast<LPARAM>(&r));
    }
    // The objects of a kind on the page, in the order they were added.
    std::vector<uint16_t> ObjectsOfKind(uint16_t kind) {
        std::vector<uint16_t> out;
        const ObjectTableDescriptor *table = view_.objectTable;
        for (uint16_t i = 1; i <= table->highestIndex; ++i)
            if (DesignObject *o = ObjectAt(i);
                o && o->proc && SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjectResult(kind))
                out.push_back(i);
        return out;
    }
    std::vector<uint16_t> FieldBoxes() { return ObjectsOfKind(ObjField); }
    // Two fields dropped into a flowing body side by side: their pixel
    // rectangles, left to right (empty when they did not land so).
    std::vector<RECT> DropFlowingColumns() {
        doc_.stateFlags |= kStateFlowLayout;
        root_->layout |= 0x4000;
        FieldDragRecord made = Record({kCustNo, kName}, 20, 20);
        Send(kFieldDragDrop, made);
        const std::vector<uint16_t> boxes = FieldBoxes();
        if (boxes.size() != 2)
            return {};
        const RECT a = PixelRect(boxes[0]), b = PixelRect(boxes[1]);
        return a.right < b.right ? std::vector<RECT>{a, b} : std::vector<RECT>{};
    }
    FieldID FieldOf(uint16_t index) {
        return FieldID(SendObjectMessage(ObjectAt(index), ObjMsgFieldRef, kMsgQuery, 0));
    }

    ADocumentFile *file_ = nullptr;
};

TEST_F(FieldDropTest, OneFieldMakesALabelledBoxAtTheDropPoint) {
    FieldDragRecord r = Record({kTown}, 60, 40);
    EXPECT_EQ(Send(kFieldDragQuery, r), 1);
    EXPECT_EQ(r.targetWord, 1u) << "the area is framed";
    EXPECT_EQ(GetPixel(dc_, 0, 150), RGB(255, 0, 0)) << "the frame's left edge";
    Send(kFieldDragDrop, r);
    EXPECT_EQ(r.targetWord, 0u);
    const std::vector<uint16_t> boxes = FieldBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(FieldOf(boxes[0]), kTown);
    EXPECT_STREQ(FieldBoxLabel(ObjectAt(boxes[0])), "TOWN");
    EXPECT_EQ(ObjectAt(boxes[0])->flags & (kFieldLabelShown | kFieldLabelPlace), kFieldLabelShown | kFieldLabelLeft)
        << "the label is shown, left of the value";
    const RECT at = PixelRect(boxes[0]);
    EXPECT_LE(at.left, 60);
    EXPECT_GE(at.right, 60);
    EXPECT_LE(at.top, 40);
    EXPECT_GE(at.bottom, 40);
    EXPECT_TRUE(g_boxes.empty());
}

// A dropped box is as wide as its field's display width: a date (stored in
// 8 bytes) shows as much as a text of 10 characters, never a cut value.
TEST_F(FieldDropTest, ADroppedBoxTakesItsFieldsDisplayWidth) {
    FieldDescriptor fields[2]{};
    fields[0] = FieldDescriptor{kFieldText, 10, -1, "TEXT10", 0, 0, 0, 0, 0};
    fields[1] = FieldDescriptor{kFieldDate, 8, -1, "SINCE", 1, 1, 0, 0, 0};
    ASSERT_EQ(JoinSetTableFields(JoinGetTable(file_->join, 1), fields, 2), 1);
    std::vector<int32_t> widths;
    for (FieldID field : {MakeFieldID(1, 1), MakeFieldID(1, 2)}) {
        for (uint16_t i : FieldBoxes())
            DeleteDesignObject(i, 0, 1);
        FieldDragRecord r = Record({field}, 60, 40);
        Send(kFieldDragDrop, r);
        const std::vector<uint16_t> boxes = FieldBoxes();
        ASSERT_EQ(boxes.size(), 1u) << field;
        const RECT value = FieldBoxRect(ObjectAt(boxes[0]), 2);
        widths.push_back(value.right - value.left);
    }
    EXPECT_GE(widths[1], widths[0]) << "the date box is narrower than a text of its display width";
}

TEST_F(FieldDropTest, SeveralFieldsStackDownOrStandSideBySideInAColumnContainer) {
    for (bool columns : {false, true}) {
        for (uint16_t i : FieldBoxes())
            DeleteDesignObject(i, 0, 1);
        root_->layout = columns ? (root_->layout | 0x4000) : (root_->layout & ~0x4000u);
        FieldDragRecord r = Record({kCustNo, kName, kTown}, 20, 20);
        Send(kFieldDragDrop, r);
        const std::vector<uint16_t> boxes = FieldBoxes();
        ASSERT_EQ(boxes.size(), 3u) << columns;
        EXPECT_EQ(FieldOf(boxes[0]), kCustNo);
        EXPECT_EQ(FieldOf(boxes[2]), kTown);
        const RECT a = PixelRect(boxes[0]), b = PixelRect(boxes[1]);
        const int height = a.bottom - a.top;
        if (columns) {
            EXPECT_GT(b.left, a.left) << "side by side";
            EXPECT_EQ(b.top, a.top);
        } else {
            EXPECT_EQ(b.left, a.left);
            EXPECT_GE(b.top, a.bottom + height / 4 - 2) << "a quarter of the first height apart";
            EXPECT_LE(b.top, a.bottom + height / 4 + 2);
        }
        EXPECT_TRUE(g_boxes.empty()) << columns;
    }
}

// An id the join does not have is left out and said; a first box that
// reaches below its area is the only one placed.
TEST_F(FieldDropTest, WhatDoesNotFitOrIsUnknownIsLeftOutAndSaid) {
    FieldDragRecord unknown = Record({MakeFieldID(1, 9), kName}, 20, 20);
    Send(kFieldDragDrop, unknown);
    ASSERT_EQ(FieldBoxes().size(), 1u);
    EXPECT_EQ(FieldOf(FieldBoxes()[0]), kName);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "1 fields were left out.");
    DeleteDesignObject(FieldBoxes()[0], 0, 1);

    g_boxes.clear();
    FieldDragRecord low = Record({kCustNo, kName, kTown}, 20, kBodyHeight - 3);
    Send(kFieldDragDrop, low);
    ASSERT_EQ(FieldBoxes().size(), 1u);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "2 fields were left out.");
}

// Outside design, or a window that is not the current view, refuses.
TEST_F(FieldDropTest, OnlyTheActiveDesignViewAccepts) {
    FieldDragRecord r = Record({kName}, 60, 40);
    doc_.modeWord = kModeRecordsShown;
    EXPECT_EQ(Send(kFieldDragQuery, r), 0);
    Send(kFieldDragDrop, r);
    EXPECT_TRUE(FieldBoxes().empty());
    doc_.modeWord = kModeDesign;
    int accept = 7;
    EXPECT_EQ(DesignViewFieldDrop(HWND(), kFieldDropOver, &r, &accept), 0);
    EXPECT_EQ(accept, 0);
}

int g_dropRefreshes = 0;

// The line goes to the left edge of a column the pointer is in the left
// half of, to the right edge of one it is in the right half of, and stays
// at the pointer between and past the columns; it is inverted on the view
// and leaving or dropping puts the pixels back. Without the flow layout no
// line shows. A drop starts with the view's refresh-needed bit clear.
TEST_F(FieldDropTest, TheInsertionLineShowsWhereAFlowingFieldWouldGo) {
    const std::vector<RECT> columns = DropFlowingColumns();
    ASSERT_EQ(columns.size(), 2u);
    const RECT a = columns[0], b = columns[1];
    struct Case {
        const char *name;
        int x;
        int line;
    };
    const Case cases[] = {
        {"left half of the first", a.left + 2, a.left},   {"right half of the first", a.right - 2, a.right},
        {"left half of the second", b.left + 2, b.left},  {"right half of the second", b.right - 2, b.right},
        {"past the columns", b.right + 40, b.right + 40},
    };
    constexpr int kProbeY = 250; // white under every line
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FieldDragRecord r = Record({kTown}, c.x, 20);
        EXPECT_EQ(Send(kFieldDragQuery, r), 1);
        RECT line{};
        ASSERT_TRUE(FieldDropLineShown(&line));
        EXPECT_NEAR(line.left, c.line, 1);
        EXPECT_EQ(line.right, line.left);
        // The view's bitmap shows the lines that fall within it.
        const bool seen = line.left < kWidth;
        if (seen) {
            EXPECT_EQ(GetPixel(dc_, line.left, kProbeY), RGB(0, 0, 0)) << "inverted";
        }
        Send(kFieldDragLeave, r);
        EXPECT_FALSE(FieldDropLineShown(nullptr));
        if (seen) {
            EXPECT_EQ(GetPixel(dc_, line.left, kProbeY), RGB(255, 255, 255)) << "put back";
        }
    }

    g_dropRefreshes = 0;
    ViewServices().refreshViewDisplay = [] { ++g_dropRefreshes; };
    view_.viewFlags2 |= kViewNeedsRefresh;
    FieldDragRecord over = Record({kTown}, a.left + 2, 20);
    Send(kFieldDragQuery, over);
    ASSERT_TRUE(FieldDropLineShown(nullptr));
    ASSERT_EQ(GetPixel(dc_, a.left, kProbeY), RGB(0, 0, 0));
    Send(kFieldDragDrop, over);
    EXPECT_FALSE(FieldDropLineShown(nullptr));
    EXPECT_EQ(GetPixel(dc_, a.left, kProbeY), RGB(255, 255, 255));
    EXPECT_EQ(FieldBoxes().size(), 3u);
    EXPECT_EQ(view_.viewFlags2 & kViewNeedsRefresh, 0u);
    EXPECT_EQ(g_dropRefreshes, 0) << "no calculated field was placed";
    ViewServices().refreshViewDisplay = nullptr;

    doc_.stateFlags &= ~kStateFlowLayout;
    FieldDragRecord plain = Record({kTown}, a.left + 2, 20);
    EXPECT_EQ(Send(kFieldDragQuery, plain), 1);
    EXPECT_FALSE(FieldDropLineShown(nullptr));
    Send(kFieldDragLeave, plain);
}

// What the drag image saw: hidden before the line changed, shown again
// after, with the line's pixel (white or inverted) at each moment.
struct ImageEvent {
    const char *what;
    COLORREF linePixel;
};
std::vector<ImageEvent> g_imageEvents;
HDC g_imageDC;
int g_imageLineX = 0;

// The drag image is hidden while the insertion line is drawn or taken
// away, and shown again at the pointer; a line that stays where it was
// leaves the image alone, and without an image nothing is asked.
TEST_F(FieldDropTest, TheDragImageIsHiddenWhileTheLineChanges) {
    const std::vector<RECT> columns = DropFlowingColumns();
    ASSERT_EQ(columns.size(), 2u);
    const RECT a = columns[0];
    constexpr int kProbeY = 250;
    g_imageEvents.clear();
    g_imageDC = dc_;
    g_imageLineX = a.left;
    FormViewServices().hideDragImage = [](ADragImage *) {
        g_imageEvents.push_back({"hide", GetPixel(g_imageDC, g_imageLineX, kProbeY)});
    };
    FormViewServices().showDragImage = [](ADragImage *, POINT) {
        g_imageEvents.push_back({"show", GetPixel(g_imageDC, g_imageLineX, kProbeY)});
    };
    int stands = 0;
    FieldDragRecord r = Record({kTown}, a.left + 2, 20);
    r.image = reinterpret_cast<ADragImage *>(&stands); // never looked into
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    struct Step {
        const char *name;
        FieldDragCode code;
        std::vector<std::pair<std::string, COLORREF>> events;
    };
    const Step steps[] = {
        {"the line appears", kFieldDragQuery, {{"hide", white}, {"show", black}}},
        {"the line stays", kFieldDragQuery, {}},
        {"the line goes", kFieldDragLeave, {{"hide", black}, {"show", white}}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        g_imageEvents.clear();
        Send(step.code, r);
        std::vector<std::pair<std::string, COLORREF>> seen;
        for (const ImageEvent &e : g_imageEvents)
            seen.emplace_back(e.what, e.linePixel);
        EXPECT_EQ(seen, step.events);
    }
    g_imageEvents.clear();
    FieldDragRecord bare = Record({kTown}, a.left + 2, 20);
    EXPECT_EQ(Send(kFieldDragQuery, bare), 1);
    EXPECT_TRUE(FieldDropLineShown(nullptr));
    Send(kFieldDragLeave, bare);
    EXPECT_TRUE(g_imageEvents.empty());
    FormViewServices().hideDragImage = nullptr;
    FormViewServices().showDragImage = nullptr;
}

} // namespace

namespace {

// A field dropped on a column of a flowing body takes the column's place:
// it joins the flow layout and the columns from there on move right to make
// room; with the flow layout off it lands where it was dropped.
TEST_F(FieldDropTest, AFieldDroppedIntoAFlowingBodyMakesRoomForItself) {
    const std::vector<RECT> columns = DropFlowingColumns();
    ASSERT_EQ(columns.size(), 2u);
    const std::vector<uint16_t> before = FieldBoxes();
    FieldDragRecord r = Record({kTown}, columns[0].left + 2, 20);
    Send(kFieldDragDrop, r);
    const std::vector<uint16_t> boxes = FieldBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    const uint16_t town = boxes[2];
    EXPECT_EQ(FieldOf(town), kTown);
    EXPECT_TRUE(ObjectAt(town)->areaWord & kFlowObjectBit);
    const RECT placed = PixelRect(town);
    EXPECT_NEAR(placed.left, columns[0].left, 1) << "the first column's place";
    EXPECT_GE(PixelRect(before[0]).left, placed.right - 1) << "the first column moved right of it";
    EXPECT_GT(PixelRect(before[1]).left, columns[1].left) << "and the second with it";
}

TEST_F(FieldDropTest, WithTheFlowLayoutOffADroppedFieldStaysWhereItFell) {
    const std::vector<RECT> columns = DropFlowingColumns();
    ASSERT_EQ(columns.size(), 2u);
    doc_.stateFlags &= uint16_t(~kStateFlowLayout);
    const std::vector<uint16_t> before = FieldBoxes();
    FieldDragRecord r = Record({kTown}, columns[0].left + 2, 20);
    Send(kFieldDragDrop, r);
    const std::vector<uint16_t> boxes = FieldBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_FALSE(ObjectAt(boxes[2])->areaWord & kFlowObjectBit);
    EXPECT_EQ(PixelRect(before[0]).left, columns[0].left);
    EXPECT_EQ(PixelRect(before[1]).left, columns[1].left);
}

} // namespace

namespace {

// With the top strip open, each field dropped into a flowing body gets its
// heading there: a text of the field's name from the field's left edge to
// 640 short of its right, at the top of the strip's first heading, inside
// the strip, selected and in the flow layout. A closed strip takes none.
TEST_F(FieldDropTest, AFieldDroppedIntoAFlowingBodyGetsAHeadingInTheOpenTopStrip) {
    doc_.stateFlags |= kStateFlowLayout;
    root_->layout |= 0x4000;
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "strip open" : "no strips");
        const int32_t w = kBodyWidth * 16, h = kBodyHeight * 16;
        view_.viewFlags = open ? 0x0008 : uint16_t(kViewNoStrips | 0x0008);
        view_.areaRect[0] = RECT{0, 0, w, 800};
        view_.areaRect[1] = RECT{0, h - 800, w, h};
        view_.bodyRect = root_->rect = RECT{0, 800, w, h - 800};
        RecomputeViewLayout(&view_);
        FieldDragRecord r = Record({kCustNo, kName}, 20, 100);
        Send(kFieldDragDrop, r);
        const std::vector<uint16_t> headings = ObjectsOfKind(ObjText);
        const std::vector<uint16_t> boxes = FieldBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        if (!open) {
            EXPECT_TRUE(headings.empty());
            continue;
        }
        ASSERT_EQ(headings.size(), 2u);
        const char *names[] = {"CUSTNO", "NAME"};
        for (size_t k = 0; k < 2; ++k) {
            DesignObject *heading = ObjectAt(headings[k]);
            EXPECT_EQ(heading->area.code, 1);
            EXPECT_EQ(TextBlockText(TextBlockOf(heading)), names[k]);
            EXPECT_TRUE(heading->areaWord & kFlowObjectBit);
            // Each drop starts from an empty selection: the last heading is
            // selected with its field.
            EXPECT_EQ(Selected(headings[k]), k == 1);
            EXPECT_EQ(Selected(boxes[k]), k == 1);
            SetAreaOriginFromRef(heading->area);
            const RECT hr = GetObjectRect(heading);
            DesignObject *box = ObjectAt(boxes[k]);
            SetAreaOriginFromRef(box->area);
            const RECT br = GetObjectRect(box);
            EXPECT_EQ(hr.left, br.left);
            EXPECT_EQ(hr.right, br.right - 640);
            EXPECT_EQ(hr.top, 0) << "the strip's top, then the first heading's";
            EXPECT_GT(hr.bottom, hr.top);
            EXPECT_LE(hr.bottom, 800) << "inside the strip";
        }
        for (uint16_t i : FieldBoxes())
            DeleteDesignObject(i, 0, 1);
        for (uint16_t i : headings)
            DeleteDesignObject(i, 0, 1);
        DeselectAllObjects();
    }
}

} // namespace
