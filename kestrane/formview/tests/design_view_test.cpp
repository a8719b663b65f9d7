// The design view: selecting with clicks, moving and sizing with drags,
// the rubber band, drawing with tools, nudging with the arrows, deleting,
// and the dots of the design grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kestrane/formview/design_command.h"
#include "kestrane/formview/design_services.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/viewscroll.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/services.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/group_objects.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/app.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/cursor_image.h"

namespace {

using namespace design_fixture;

TEST_F(DesignViewTest, ClicksSelectToggleAndDelete) {
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60);
    RECT bounds{1, 2, 3, 4};
    EXPECT_EQ(GetSelectionBounds(&bounds, nullptr, 0, nullptr), 0);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 0);
    Press(40, 40);
    Up(40, 40);
    EXPECT_TRUE(Selected(a));
    EXPECT_EQ(view_.selectionCount, 1);
    EXPECT_EQ(GetCapture(), HWND()) << "the release lets the mouse go";
    EXPECT_NE(GetPixel(dc_, 18, 18), kWhite) << "the top-left handle is drawn";
    // The only selected object again: nothing changes.
    EXPECT_EQ(SelectDesignObject(a, 0), 1);
    EXPECT_NE(GetPixel(dc_, 18, 18), kWhite);
    // Shift adds, shift again takes away.
    Press(120, 40, MK_SHIFT);
    Up(120, 40, MK_SHIFT);
    EXPECT_TRUE(Selected(a) && Selected(b));
    EXPECT_EQ(view_.selectionCount, 2);
    Press(40, 40, MK_SHIFT);
    Up(40, 40, MK_SHIFT);
    EXPECT_FALSE(Selected(a));
    EXPECT_EQ(view_.selectionCount, 1);
    EXPECT_EQ(GetPixel(dc_, 18, 18), kWhite) << "its handles are gone";
    EXPECT_EQ(GetSelectionBounds(&bounds, nullptr, 0, nullptr), 1);
    EXPECT_EQ(bounds.left, 100 * 16);
    // Delete removes the selection only.
    SendMessageA(window_, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(ObjectAt(b)->proc, nullptr);
    EXPECT_NE(ObjectAt(a)->proc, nullptr);
    EXPECT_EQ(view_.selectionCount, 0);
}

TEST_F(DesignViewTest, ADragMovesOnTheGridAndHandlesResize) {
    doc_.displayFlags |= kDisplaySnapToGrid;
    const uint16_t a = Add(0, 0, 60, 60);
    // 1920 units are 120 pixels: 59 pixels stay on the origin's line, 60 go
    // to the next.
    Drag(30, 30, 30 + 59, 30);
    EXPECT_EQ(PixelRect(a).left, 0);
    Drag(30, 30, 30 + 60, 30);
    EXPECT_EQ(PixelRect(a).left, 120);
    EXPECT_EQ(PixelRect(a).right, 180);
    EXPECT_TRUE(Selected(a));
    // The bottom-right handle sizes it, snapped too.
    doc_.displayFlags &= uint16_t(~kDisplaySnapToGrid);
    Drag(180, 60, 220, 100);
    const RECT r = PixelRect(a);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 220);
    EXPECT_EQ(r.bottom, 100);
    EXPECT_EQ(DesignTracking().operation, kOpNone);
}

DesignObject *g_listEdited = nullptr;

TEST_F(DesignViewTest, TheValueListCommandReachesOnlyASingleSelectedFieldBox) {
    const uint16_t box = Add(20, 20, 60, 60, ObjField), shape = Add(100, 20, 140, 60);
    g_listEdited = nullptr;
    FormViewServices().editFieldValueList = [](DesignObject *o) {
        g_listEdited = o;
        return 1;
    };
    ASSERT_EQ(SelectDesignObject(box, 0), 1);
    SendMessageA(window_, WM_COMMAND, IDM_VALUE_LIST, 0);
    EXPECT_EQ(g_listEdited, ObjectAt(box));
    g_listEdited = nullptr;
    ASSERT_EQ(SelectDesignObject(shape, 0), 1);
    SendMessageA(window_, WM_COMMAND, IDM_VALUE_LIST, 0);
    EXPECT_EQ(g_listEdited, nullptr);
}

DesignObject *g_presented = nullptr;
int g_presentedAs = 0;

// The presentation commands reach their hooks for a single selected object
// of the kinds that offer them: check boxes and radio buttons for a field
// box, check box or group (style 1 or 2), a field box for a check box or
// group.
TEST_F(DesignViewTest, ThePresentationCommandsReachOnlyTheirKinds) {
    FormViewServices().editButtonValues = [](DesignObject *o, int style) {
        g_presented = o;
        g_presentedAs = style;
        return 1;
    };
    FormViewServices().convertButtonsToField = [](DesignObject *o) {
        g_presented = o;
        g_presentedAs = 3;
        return 1;
    };
    struct Case {
        uint16_t kind;
        UINT command;
        int reached; // 0 not, 1 check boxes, 2 radio buttons, 3 field box
    } cases[] = {
        {ObjField, IDM_CHECK_BOXES, 1},    {ObjField, IDM_RADIO_BUTTONS, 2},    {ObjField, IDM_FIELD_BOX, 0},
        {ObjCheckBox, IDM_CHECK_BOXES, 1}, {ObjCheckBox, IDM_RADIO_BUTTONS, 2}, {ObjCheckBox, IDM_FIELD_BOX, 3},
        {ObjGroup, IDM_FIELD_BOX, 3},      {ObjGroup, IDM_RADIO_BUTTONS, 2},    {ObjGroup, IDM_CHECK_BOXES, 1},
        {ObjRect, IDM_CHECK_BOXES, 0},
    };
    for (const Case &c : cases) {
        const uint16_t index = Add(20, 20, 60, 60, c.kind);
        ASSERT_EQ(SelectDesignObject(index, 0), 1);
        g_presented = nullptr;
        g_presentedAs = 0;
        SendMessageA(window_, WM_COMMAND, c.command, 0);
        EXPECT_EQ(g_presentedAs, c.reached) << c.kind << " " << c.command;
        EXPECT_EQ(g_presented, c.reached ? ObjectAt(index) : nullptr);
        // Two selected: nothing.
        const uint16_t other = Add(100, 20, 140, 60, c.kind);
        SelectDesignObject(other, kSelectAdd);
        g_presentedAs = 0;
        SendMessageA(window_, WM_COMMAND, c.command, 0);
        EXPECT_EQ(g_presentedAs, 0);
        DeselectAllObjects();
    }
    FormViewServices().editButtonValues = nullptr;
    FormViewServices().convertButtonsToField = nullptr;
}

TEST_F(DesignViewTest, TwoSelectedMoveTogetherAndControlMovesNothing) {
    const uint16_t a = Add(20, 20, 40, 40), b = Add(100, 20, 120, 40);
    SelectDesignObject(a, 0);
    SelectDesignObject(b, kSelectAdd);
    Drag(30, 30, 50, 70);
    EXPECT_EQ(PixelRect(a).left, 40);
    EXPECT_EQ(PixelRect(a).top, 60);
    EXPECT_EQ(PixelRect(b).left, 120);
    EXPECT_EQ(view_.selectionCount, 2) << "the selection is kept";
    Drag(50, 70, 90, 90, MK_CONTROL);
    EXPECT_EQ(PixelRect(a).left, 40);
    EXPECT_EQ(PixelRect(b).top, 60);
}

TEST_F(DesignViewTest, TheRubberBandSelectsWhatItEncloses) {
    const uint16_t a = Add(20, 20, 40, 40), b = Add(60, 20, 80, 40), c = Add(200, 200, 220, 220);
    Drag(10, 10, 90, 50);
    EXPECT_TRUE(Selected(a));
    EXPECT_TRUE(Selected(b));
    EXPECT_FALSE(Selected(c));
    EXPECT_EQ(view_.selectionCount, 2);
    for (int y = 5; y < 60; ++y)
        EXPECT_EQ(GetPixel(dc_, 10, y), kWhite) << "no band outline is left at y " << y;
    // A band over nothing selects the area under the release point.
    Drag(300, 100, 350, 150);
    EXPECT_EQ(view_.selectionCount, 0);
    EXPECT_NE(view_.selectedArea, 0);
    // Shift on empty space starts no band: the selection stays.
    SelectDesignObject(a, 0);
    Drag(300, 100, 350, 150, MK_SHIFT);
    EXPECT_TRUE(Selected(a));
    EXPECT_EQ(DesignTracking().operation, kOpNone);
}

TEST_F(DesignViewTest, ToolsDrawObjectsAndAClickMakesNone) {
    struct Case {
        UINT command;
        uint16_t kind;
    } cases[] = {{4243, ObjRect}, {3413, ObjEllipse}, {3414, ObjRoundRect}};
    for (const Case &c : cases) {
        SendMessageA(window_, WM_COMMAND, c.command, 0);
        const uint16_t last = CurrentObjectTable()->lastObject;
        Drag(50, 50, 150, 100);
        const uint16_t made = CurrentObjectTable()->lastObject;
        ASSERT_NE(made, last) << c.command;
        EXPECT_EQ(SendObjectMessage(ObjectAt(made), ObjMsgGetKind, 0, 0), c.kind);
        EXPECT_EQ(PixelRect(made).left, 50);
        EXPECT_EQ(PixelRect(made).bottom, 100);
        EXPECT_TRUE(Selected(made));
        EXPECT_EQ(DesignTracking().tool, kPointerTool) << "the pointer is latched again";
    }
    SendMessageA(window_, WM_COMMAND, 3412, 0);
    const uint16_t last = CurrentObjectTable()->lastObject;
    Press(300, 200);
    Up(300, 200);
    EXPECT_EQ(CurrentObjectTable()->lastObject, last);
}

TEST_F(DesignViewTest, LinesKeepTheirDirectionAndAreHitAlongTheirLength) {
    struct Case {
        int x0, y0, x1, y1;
        uint16_t flags;
    } cases[] = {
        {50, 100, 150, 50, kLineRising}, // bottom-left to top-right
        {150, 50, 50, 100, kLineRising}, // top-right to bottom-left
        {50, 50, 150, 100, 0},
    };
    for (const Case &c : cases) {
        SendMessageA(window_, WM_COMMAND, 3415, 0);
        const uint16_t last = CurrentObjectTable()->lastObject;
        Drag(c.x0, c.y0, c.x1, c.y1);
        const uint16_t made = CurrentObjectTable()->lastObject;
        ASSERT_NE(made, last);
        EXPECT_EQ(ObjectAt(made)->flags & kLineRising, c.flags) << c.x0 << "," << c.y0;
        DeleteDesignObject(made, 0, 1);
        view_.selectionCount = 0;
    }
    // A horizontal line is hit along its whole width, and only near it.
    SendMessageA(window_, WM_COMMAND, 3415, 0);
    Drag(50, 80, 250, 80);
    const uint16_t line = CurrentObjectTable()->lastObject;
    ASSERT_NE(line, 0);
    EXPECT_EQ(PixelRect(line).top, PixelRect(line).bottom);
    for (int x : {50, 100, 200, 250})
        EXPECT_EQ(HitTestObjectAt(x, 80), line) << x;
    EXPECT_EQ(HitTestObjectAt(150, 81), line);
    EXPECT_EQ(HitTestObjectAt(150, 80 + 21), 0) << "past the tolerance of 20 view units";
}

TEST_F(DesignViewTest, ShapesShowNoText) {
    for (uint16_t kind : {ObjRect, ObjEllipse, ObjRoundRect, ObjLine}) {
        const uint16_t i = Add(10, 10, 30, 30, kind);
        FontSpec font{};
        EXPECT_EQ(SendObjectMessage(ObjectAt(i), ObjMsgFont, kMsgQuery, reinterpret_cast<uintptr_t>(&font)), 0);
        uint16_t counts[64] = {};
        EXPECT_EQ(SendObjectMessage(ObjectAt(i), ObjMsgCountTypeface, 0, reinterpret_cast<uintptr_t>(counts)), 0);
        EXPECT_EQ(SendObjectMessage(ObjectAt(i), ObjMsgGetKind, 0, 0), kind);
    }
}

TEST_F(DesignViewTest, ArrowsNudgeTheSelectionOnly) {
    const uint16_t a = Add(20, 20, 40, 40);
    SendMessageA(window_, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(PixelRect(a).left, 20) << "nothing selected: nothing moves";
    SelectDesignObject(a, 0);
    SendMessageA(window_, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageA(window_, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(window_, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(PixelRect(a).left, 21);
    EXPECT_EQ(PixelRect(a).top, 22);
}

TEST_F(DesignViewTest, PressesAreIgnoredInTheTabOrderDisplayAndWhileTracking) {
    const uint16_t a = Add(20, 20, 40, 40);
    doc_.modeWord |= 0x0008;
    Press(30, 30);
    Up(30, 30);
    EXPECT_FALSE(Selected(a));
    doc_.modeWord &= uint16_t(~0x0008);
    Press(300, 200); // a band runs
    EXPECT_EQ(DesignTracking().operation, kOpRubberBand);
    EXPECT_EQ(GetCapture(), window_);
    Press(30, 30); // a second press is ignored
    EXPECT_EQ(DesignTracking().operation, kOpRubberBand);
    SendMessageA(window_, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(DesignTracking().operation, kOpNone);
    EXPECT_NE(GetCapture(), window_);
    // Every way out lets the mouse go: Escape and the loss of the focus.
    for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_KILLFOCUS)}) {
        Press(300, 200);
        ASSERT_EQ(GetCapture(), window_);
        SendMessageA(window_, message, message == WM_KEYDOWN ? VK_ESCAPE : 0, 0);
        EXPECT_EQ(DesignTracking().operation, kOpNone) << message;
        EXPECT_NE(GetCapture(), window_) << message;
    }
}

// Dots every 120 pixels (1920 units), counted from the body's corner.
TEST_F(DesignViewTest, GridDotsAreAnchoredAtTheBody) {
    const RECT body{160, 320, kWidth * 16, kHeight * 16}; // corner at pixel (10, 20)
    const RECT clip{50, 50, kWidth, kHeight};
    DrawDesignGrid(dc_, body, clip);
    EXPECT_EQ(GetPixel(dc_, 130, 140), 0u);
    EXPECT_EQ(GetPixel(dc_, 250, 260), 0u);
    EXPECT_EQ(GetPixel(dc_, 131, 140), kWhite);
    EXPECT_EQ(GetPixel(dc_, 10, 20), kWhite) << "outside the clip";
    EXPECT_EQ(GetPixel(dc_, 50, 50), kWhite) << "not anchored at the clip";
    PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS);
    struct Case {
        const char *what;
        void (*set)(DocumentData &, HWND);
    } none[] = {
        {"spacing 1", [](DocumentData &d, HWND) { d.gridSpacingX = 1; }},
        {"quick view", [](DocumentData &, HWND w) { SetPropA(w, "QuickViewRender", HANDLE::FromValue(1)); }},
        {"printer", [](DocumentData &, HWND) { AppState().printDC = AppState().viewDC; }},
    };
    for (const Case &c : none) {
        DocumentData saved = doc_;
        c.set(doc_, window_);
        DrawDesignGrid(dc_, body, RECT{0, 0, kWidth, kHeight});
        EXPECT_TRUE(AllWhite()) << c.what;
        doc_ = saved;
        RemovePropA(window_, "QuickViewRender");
        AppState().printDC = HDC();
    }
    // The grid of a page position: only in design with the grid shown,
    // and only inside the clip.
    PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS);
    doc_.currentPage = 1;
    view_.pageHeight = kHeight * 16;
    const PagePosition page1{1, 0, 0, 0};
    DrawGridForPosition(dc_, page1, RECT{0, 0, kWidth, kHeight});
    EXPECT_TRUE(AllWhite()) << "grid not shown";
    doc_.stateFlags |= kStateGridShown;
    DrawGridForPosition(dc_, page1, RECT{100, 100, 200, 200});
    EXPECT_EQ(GetPixel(dc_, 120, 120), 0u);
    EXPECT_EQ(GetPixel(dc_, 240, 240), kWhite) << "outside the clip";
    EXPECT_EQ(GetPixel(dc_, 0, 0), kWhite);
    doc_.stateFlags &= uint16_t(~kStateGridShown);
    // The grid commands toggle the document's grid.
    SendMessageA(window_, WM_COMMAND, kCmdShowGrid, 0);
    EXPECT_TRUE(doc_.stateFlags & kStateGridShown);
    SendMessageA(window_, WM_COMMAND, kCmdShowGrid2, 0);
    EXPECT_FALSE(doc_.stateFlags & kStateGridShown);
}

} // namespace

namespace {

// A strip 400 units high (25 pixels) whose bottom edge is dragged up to
// y 6 pixels (96 units): without record data it keeps the dragged height,
// with record data shown it keeps at least 1280.
TEST_F(DesignViewTest, AStripsEdgeDragKeepsARecordsHeightWithData) {
    struct Case {
        uint16_t display;
        int32_t bottom;
    } cases[] = {{kDisplayDesignWithoutData, 96}, {0, kAreaMinimumHeight}};
    for (const Case &c : cases) {
        doc_.displayFlags = c.display;
        view_.viewFlags = 0x0008; // strips shown, objects entered
        view_.areaRect[0] = RECT{0, 0, kWidth * 16, 400};
        view_.areaRect[1] = RECT{0, 4000, kWidth * 16, 4800};
        view_.bodyRect = root_->rect = RECT{0, 400, kWidth * 16, 4000};
        RecomputeViewLayout(&view_);
        const AreaRef strip = SelectTopStrip();
        ASSERT_EQ(TrackAreaEdge(strip, POINT{50, 23}, kAreaTrackBegin), nullptr);
        TrackAreaEdge(strip, POINT{50, 10}, kAreaTrackMove);
        TrackAreaEdge(strip, POINT{50, 6}, kAreaTrackMove);
        const RECT *r = TrackAreaEdge(strip, POINT{50, 6}, kAreaTrackEnd);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->top, 0);
        EXPECT_EQ(r->bottom, c.bottom) << c.display;
        EXPECT_TRUE(AllWhite()) << "no outline is left";
    }
    // Through the view: a press on the edge, a drag and the release size
    // the strip, with control as without it.
    doc_.displayFlags = kDisplayDesignWithoutData;
    Drag(50, 23, 50, 40);
    EXPECT_EQ(view_.areaRect[0].bottom, 40 * 16);
    EXPECT_EQ(DesignTracking().operation, kOpNone);
    AreaRef strip{};
    const uint16_t entry = HitTestViewAreas(POINT{100, 200}, &strip);
    ASSERT_EQ(strip.code, 1);
    SelectViewAreaEntry(&view_, uint16_t(entry - 1), 1);
    ASSERT_EQ(HitTestAreaEdge(50, 38), kEdgeBottom);
    Press(50, 38, MK_CONTROL);
    EXPECT_EQ(DesignTracking().operation, kOpAreaSize);
    Move(50, 50, MK_CONTROL);
    Up(50, 50, MK_CONTROL);
    EXPECT_EQ(view_.areaRect[0].bottom, 50 * 16);
    EXPECT_EQ(DesignTracking().operation, kOpNone);
}

} // namespace

namespace {

// Design showing record data (the design painter off): clicks still find,
// select and move the objects.
TEST_F(DesignViewTest, WithRecordDataShownClicksSelectAndDragsMove) {
    ShowRecordData();
    RecomputeViewLayout(&view_);
    const uint16_t a = Add(20, 20, 60, 60);
    Press(40, 40);
    Up(40, 40);
    EXPECT_TRUE(Selected(a));
    Drag(40, 40, 60, 50);
    EXPECT_EQ(PixelRect(a).left, 40);
    EXPECT_EQ(PixelRect(a).top, 30);
}

} // namespace

namespace {

// With record data shown the handles are found among the shown instances,
// and a drag under way already moves the selection's bounds.
TEST_F(DesignViewTest, WithRecordDataShownHandlesAndBoundsFollowTheDrag) {
    ShowRecordData();
    RecomputeViewLayout(&view_);
    const uint16_t a = Add(20, 20, 60, 60);
    SelectDesignObject(a, 0);
    int handle = 0;
    EXPECT_EQ(HitTestSelectionHandles(60, 60, &handle), a);
    EXPECT_EQ(handle, 4);
    EXPECT_EQ(HitTestSelectionHandles(20, 20, &handle), a);
    EXPECT_EQ(handle, 1);
    EXPECT_EQ(HitTestSelectionHandles(40, 40, &handle), 0) << "inside, away from the handles";
    EXPECT_EQ(handle, 0);
    Press(40, 40);
    Move(50, 45);
    Move(60, 50);
    RECT bounds{};
    ASSERT_EQ(GetSelectionBounds(&bounds, nullptr, 0, nullptr), 1);
    EXPECT_EQ(bounds.left, 40 * 16);
    EXPECT_EQ(bounds.top, 30 * 16);
    Up(60, 50);
    ASSERT_EQ(GetSelectionBounds(&bounds, nullptr, 0, nullptr), 1);
    EXPECT_EQ(bounds.left, 40 * 16) << "after the drop the object itself stands there";
    // The handle resizes with data shown too.
    Drag(80, 70, 100, 90);
    EXPECT_EQ(PixelRect(a).right, 100);
    EXPECT_EQ(PixelRect(a).bottom, 90);
    EXPECT_FALSE(IsCalcFieldObject(a)) << "a rectangle shows no field";
}

// The container rows' fill covers the dots drawn with the page: the walk
// draws them again over each row whose fill is a plain colour.
TEST_F(DesignViewTest, WithRecordDataShownTheGridShowsOverTheBody) {
    ShowRecordData();
    doc_.stateFlags = kStateGridShown;
    doc_.currentPage = 1;
    view_.pageHeight = kHeight * 16;
    RecomputeViewLayout(&view_);
    PaintViewObjects(RECT{0, 0, kWidth, kHeight}, PaintObjectCallback, kWalkPaint, 0);
    EXPECT_EQ(GetPixel(dc_, 120, 120), 0u);
    EXPECT_EQ(GetPixel(dc_, 240, 120), 0u);
    EXPECT_NE(GetPixel(dc_, 121, 120), 0u);
    EXPECT_NE(GetPixel(dc_, 60, 60), 0u);
    doc_.stateFlags = 0;
    PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS);
    PaintViewObjects(RECT{0, 0, kWidth, kHeight}, PaintObjectCallback, kWalkPaint, 0);
    EXPECT_NE(GetPixel(dc_, 120, 120), 0u) << "grid not shown";
}

// Delete with an area selected deletes the area: a nested container goes
// with its objects and those of the containers inside it.
TEST_F(DesignViewTest, DeleteWithAnAreaSelectedRemovesTheArea) {
    const RECT outer{50 * 16, 50 * 16, 250 * 16, 200 * 16}, inner{60 * 16, 120 * 16, 200 * 16, 190 * 16};
    PanelContainer *child = CreateContainerObject(1, 0, root_, &outer);
    ASSERT_NE(child, nullptr);
    PanelContainer *grandchild = CreateContainerObject(1, 0, child, &inner);
    ASSERT_NE(grandchild, nullptr);
    RecomputeViewLayout(&view_);
    DesignObject templ{};
    SetObjectKindProc(ObjRect, &templ);
    templ.rect = RECT{0, 0, 320, 320};
    const uint16_t inChild = AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, child});
    const uint16_t inGrandchild = AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, grandchild});
    const uint16_t outside = Add(300, 20, 320, 40);
    ASSERT_TRUE(inChild && inGrandchild && outside);
    const uint16_t entry = FindViewAreaEntry(&view_, AreaRef{kAreaContainerBody, child});
    ASSERT_NE(entry, 0);
    SelectDesignObject(outside, 0);
    SelectViewAreaEntry(&view_, entry, 1);
    ASSERT_EQ(view_.selectedArea, entry + 1);
    SendMessageA(window_, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(root_->childCount, 0);
    EXPECT_EQ(ObjectAt(inChild)->proc, nullptr);
    EXPECT_EQ(ObjectAt(inGrandchild)->proc, nullptr);
    EXPECT_NE(ObjectAt(outside)->proc, nullptr) << "objects elsewhere stay";
    EXPECT_EQ(view_.selectedArea, 0);
    // The body itself is never deleted.
    EXPECT_FALSE(DeleteSelectedArea(&view_, AreaRef{kAreaBody, nullptr}));
}

// A report that shows its band names draws them in design; a press on
// one selects that band's area and no object.
TEST_F(DesignViewTest, BandNamesOfAReportAreDrawnAndSelectTheirArea) {
    // The names come from the language module.
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    const COLORREF tag = kNameTagFill & 0x00FFFFFF;
    auto findTag = [&](POINT *at) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (GetPixel(dc_, x, y) == tag) {
                    *at = POINT{x + 2, y + 2};
                    return true;
                }
        return false;
    };
    view_.viewFlags = kViewKindReport | 0x0008;
    view_.areaRect[0] = RECT{0, 0, kWidth * 16, 800};
    view_.areaRect[1] = RECT{0, 4000, kWidth * 16, 4800};
    view_.bodyRect = root_->rect = RECT{0, 800, kWidth * 16, 4000};
    RecomputeViewLayout(&view_);
    const uint16_t a = Add(200, 100, 240, 140);
    SelectDesignObject(a, 0);
    PAINTSTRUCT ps{};
    ps.hdc = dc_;
    ps.rcPaint = RECT{0, 0, kWidth, kHeight};
    POINT at{};
    PaintDesignView(ps);
    EXPECT_FALSE(findTag(&at)) << "names not shown";
    doc_.displayFlags |= kDisplaySetting319;
    PaintDesignView(ps);
    ASSERT_TRUE(findTag(&at));
    Press(at.x, at.y);
    Up(at.x, at.y);
    EXPECT_NE(view_.selectedArea, 0);
    EXPECT_EQ(view_.selectionCount, 0);
    FreeLanguageModule();
}

} // namespace

namespace {

// Panels of the root container moved whole: a band stays between the
// container's edge and the body, and a dropped band takes the place of the
// band whose edge it meets, the bands between moving one place.
TEST_F(DesignViewTest, PanelsMoveWithinTheirSideAndTakeOtherPlaces) {
    AreaRef top{0, root_}, a{0, root_}, b{0, root_}, c{0, root_};
    PanelEntry band{};
    band.size = 480;
    band.flags = kPanelTop;
    ASSERT_TRUE(InsertContainerPanel(&top, &band));
    band.flags = kPanelBottom;
    ASSERT_TRUE(InsertContainerPanel(&a, &band));
    ASSERT_TRUE(InsertContainerPanel(&b, &band));
    ASSERT_TRUE(InsertContainerPanel(&c, &band));
    // The body 1600 high between the bands.
    view_.bodyRect = view_.pageRect = root_->rect = RECT{0, 0, kWidth * 16, 1600 + 4 * 480};
    RecomputeViewLayout(&view_);
    auto rectOf = [&](const AreaRef &ref) {
        RECT r = root_->rect;
        GetPanelRect(root_, ref.code, kDesignRowMask, &r);
        return r;
    };
    auto order = [&] {
        std::vector<uint16_t> codes;
        for (uint16_t i = 0; i < root_->panelCount; ++i)
            if (root_->panels[i].flags & kPanelBottom)
                codes.push_back(root_->panels[i].code);
        return codes;
    };
    // The top band cannot pass the body's top: it has nowhere to go.
    const RECT topBefore = rectOf(top);
    const POINT from{100, (topBefore.top + topBefore.bottom) / 32};
    TrackAreaMove(top, from, kAreaTrackBegin);
    TrackAreaMove(top, POINT{100, from.y + 100}, kAreaTrackMove);
    const RECT *moved = TrackAreaMove(top, POINT{100, from.y + 100}, kAreaTrackEnd);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->top, topBefore.top);
    EXPECT_EQ(moved->bottom, topBefore.bottom);
    EXPECT_TRUE(AllWhite()) << "no outline is left";

    // Listed from the container's bottom edge inwards.
    const std::vector<uint16_t> start = order();
    ASSERT_EQ(start.size(), 3u);
    const AreaRef outermost{start[0], root_}, innermost{start[2], root_};
    const RECT innerRect = rectOf(innermost);
    // Dropped with its top on the innermost band's top: it goes there, the
    // bands between move one place out.
    RECT drop = rectOf(outermost);
    OffsetRect(&drop, 0, innerRect.top - drop.top);
    EXPECT_EQ(MovePanelInList(outermost, drop, 0), 1);
    EXPECT_EQ(order(), (std::vector<uint16_t>{start[1], start[2], start[0]}));
    EXPECT_EQ(rectOf(outermost).top, innerRect.top);
    // A step moves it one place down; up from the body's edge, or down from
    // the container's edge, there is no place.
    EXPECT_EQ(MovePanelInList(outermost, RECT{}, 1), 1);
    EXPECT_EQ(order(), (std::vector<uint16_t>{start[1], start[0], start[2]}));
    EXPECT_EQ(MovePanelInList(AreaRef{start[1], root_}, RECT{}, 1), 0);
    EXPECT_EQ(MovePanelInList(innermost, RECT{}, -1), 0);
    EXPECT_EQ(order(), (std::vector<uint16_t>{start[1], start[0], start[2]}));
    // Through the view: control and a drag of the inner band one band down.
    const RECT inner = rectOf(innermost);
    const int y0 = (inner.top + inner.bottom) / 32, y1 = y0 + (inner.bottom - inner.top) / 16;
    Drag(100, y0, 100, y1, MK_CONTROL);
    EXPECT_EQ(order(), (std::vector<uint16_t>{start[1], start[2], start[0]}));
    EXPECT_EQ(DesignTracking().operation, kOpNone);
    // Once selected, a plain drag on its empty space moves it too.
    ASSERT_NE(view_.selectedArea, 0);
    EXPECT_EQ(ViewAreaAt(&view_, uint16_t(view_.selectedArea - 1))->code, start[2]);
    const RECT middle = rectOf(innermost);
    const int y2 = (middle.top + middle.bottom) / 32, y3 = y2 + (middle.bottom - middle.top) / 16;
    Drag(100, y2, 100, y3);
    EXPECT_EQ(order(), (std::vector<uint16_t>{start[2], start[1], start[0]}));
    // The pointer over the selected band shows that it moves; over the
    // body's empty space it is the arrow.
    auto cursorAt = [&](int x, int y) {
        POINT screen{x, y};
        ClientToScreen(window_, &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageA(window_, WM_SETCURSOR, WPARAM(window_.Value()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    const RECT now = rectOf(innermost);
    EXPECT_EQ(cursorAt(100, (now.top + now.bottom) / 32), DesignCursor(kDesignCursorMove));
    EXPECT_EQ(cursorAt(100, 50), LoadCursorA(HINSTANCE(), IDC_ARROW));
}

} // namespace

namespace {

std::vector<UINT> g_frameCommands;
LRESULT CALLBACK RecordingFrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND)
        g_frameCommands.push_back(LOWORD(wp));
    return DefWindowProcA(w, m, wp, lp);
}

// Double clicks on no object ask for the area's properties: a panel is
// selected (its properties come from the view), a container's space asks
// the main frame. The focus goes to the view without an edited object.
TEST_F(DesignViewTest, DoubleClicksOnAreasAskForTheirProperties) {
    HWND frame = MakeMainFrame("DesignViewTestFrame", RecordingFrameProc);
    ASSERT_TRUE(frame);
    g_frameCommands.clear();
    AreaRef top{0, root_};
    PanelEntry band{};
    band.size = 480;
    band.flags = kPanelTop;
    ASSERT_TRUE(InsertContainerPanel(&top, &band));
    view_.bodyRect = view_.pageRect = root_->rect = RECT{0, 0, kWidth * 16, kHeight * 16};
    RecomputeViewLayout(&view_);
    const uint16_t a = Add(100, 100, 140, 140);
    SelectDesignObject(a, 0);
    // In the band (its top 30 pixels): the panel is selected.
    SendMessageA(window_, WM_RBUTTONDBLCLK, MK_RBUTTON, At(200, 10));
    ASSERT_NE(view_.selectedArea, 0);
    const ViewAreaEntry *e = ViewAreaAt(&view_, uint16_t(view_.selectedArea - 1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->code, top.code);
    EXPECT_TRUE(g_frameCommands.empty());
    // On the body's empty space of a view of panels: the selection goes and
    // the main frame is asked.
    SelectDesignObject(a, 0);
    SendMessageA(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(300, 200));
    EXPECT_FALSE(Selected(a));
    EXPECT_EQ(g_frameCommands, (std::vector<UINT>{1504}));
    // The focus.
    SetFocus(HWND());
    SendMessageA(window_, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(GetFocus(), window_);
    AppState().mainFrame = HWND();
    DestroyWindow(frame);
}

} // namespace

namespace {

// Two columns shown a gap apart (design with record data): a drag works on
// the columns as shown, and the release maps the place back onto the
// continuous layout, so an object dropped in the second column lands in
// the layout's second body width.
TEST_F(DesignViewTest, DragsAcrossColumnsLandInTheContinuousLayout) {
    ShowRecordData();
    // The body: 10 pixels in, 100 wide; the gap between the columns is
    // three margins (30 pixels).
    view_.bodyRect = RECT{160, 0, 160 + 1600, kHeight * 16};
    view_.pageRect = RECT{0, 0, kWidth * 16, kHeight * 16};
    view_.columnCount = 1;
    view_.viewFlags = kViewKindColumns | 0x0008; // a report in columns
    root_->rect = RECT{160, 0, 160 + 2 * 1600, kHeight * 16};
    RecomputeViewLayout(&view_);
    const uint16_t a = Add(20, 20, 40, 40); // from the container's left: 30 pixels on the page
    ASSERT_EQ(PixelRect(a).left, 30);
    Drag(35, 30, 35 + 130, 30);
    EXPECT_EQ(DesignTracking().operation, kOpNone);
    EXPECT_EQ(PixelRect(a).left, 130) << "shown 20 past the second column (140), in the layout 20 past it (110)";
    EXPECT_EQ(AppState().columnMapping, nullptr) << "the mapping ends with the drag";
}

} // namespace

namespace {

// A strip's edge dragged below the window scrolls the view a line, and the
// edge follows the pointer over the scrolled view; a pointer inside the
// window scrolls nothing.
TEST_F(DesignViewTest, AnEdgeDraggedOutOfTheWindowScrollsTheView) {
    const int32_t w = kWidth * 16, h = 3 * kHeight * 16;
    view_.viewFlags = 0x0008; // strips shown, objects entered
    view_.pageRect = RECT{0, 0, w, h};
    view_.areaRect[0] = RECT{0, 0, w, 400};
    view_.areaRect[1] = RECT{0, h - 800, w, h};
    view_.bodyRect = root_->rect = RECT{0, 400, w, h - 800};
    doc_.clientWidth = kWidth * 16;
    doc_.clientHeight = kHeight * 16;
    doc_.scrollLimitY = h - kHeight * 16;
    RecomputeViewLayout(&view_);
    const AreaRef strip = SelectTopStrip();
    TrackAreaEdge(strip, POINT{50, 23}, kAreaTrackBegin);
    TrackAreaEdge(strip, POINT{50, 200}, kAreaTrackAutoScroll);
    EXPECT_EQ(doc_.scrollOriginY, 0) << "inside the window";
    TrackAreaEdge(strip, POINT{50, kHeight + 10}, kAreaTrackAutoScroll);
    EXPECT_EQ(doc_.scrollOriginY, kHeight * 16 / 6) << "one line, a sixth of the window";
    const RECT *r = TrackAreaEdge(strip, POINT{50, kHeight + 10}, kAreaTrackEnd);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bottom, (kHeight + 10) * 16 + kHeight * 16 / 6);
}

} // namespace

namespace {

// The bars scroll the design view a line; the editor of a text being typed
// is placed again over its object, and a scroll that cannot move leaves it.
TEST_F(DesignViewTest, ABarScrollTakesTheOpenEditorAlong) {
    static int placed;
    placed = 0;
    const uint16_t index = Add(10, 10, 60, 40);
    ObjectAt(index)->proc = [](DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) -> ObjectResult {
        if (message == ObjMsgPlaceEdit)
            ++placed;
        return RectObjectProc(o, message, flags, data);
    };
    doc_.editState.editObjectIndex = index;
    doc_.editState.activeEditor = 1;
    doc_.clientWidth = kWidth * 16;
    doc_.clientHeight = kHeight * 16;
    doc_.scrollLimitY = 2 * kHeight * 16;
    SendMessageA(window_, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(placed, 0) << "at the top nothing moves";
    SendMessageA(window_, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(doc_.pageOffsetY, kHeight * 16 / 6);
    EXPECT_EQ(placed, 1);
    doc_.editState.editObjectIndex = 0;
    doc_.editState.activeEditor = 0;
}

} // namespace

namespace {

// A press on a page of a continued text opens it for typing and starts no
// drag; a rectangle beside it is still dragged.
TEST_F(DesignViewTest, APressOnAContinuedTextTypesIntoItWithoutADrag) {
    static int edits;
    edits = 0;
    const uint16_t text = Add(10, 10, 60, 40);
    const uint16_t shape = Add(100, 10, 150, 40);
    ObjectAt(text)->proc = [](DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) -> ObjectResult {
        if (message == ObjMsgGetKind)
            return ObjContinuedText;
        if (message == ObjMsgEdit) {
            ++edits;
            return 0;
        }
        return RectObjectProc(o, message, flags, data);
    };
    const RECT before = ObjectAt(text)->rect;
    Drag(20, 20, 60, 60);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(ObjectAt(text)->rect.left, before.left);
    EXPECT_EQ(ObjectAt(text)->rect.top, before.top);
    const RECT shapeBefore = ObjectAt(shape)->rect;
    Drag(110, 20, 110, 60);
    EXPECT_EQ(edits, 1);
    EXPECT_NE(ObjectAt(shape)->rect.top, shapeBefore.top);
}

} // namespace

namespace {

// The size message: the current view window brings a restored or maximised
// view's scroll offset back inside its limits (a minimised one keeps it);
// the status panes follow every size.
TEST_F(DesignViewTest, ASizeKeepsTheOffsetInsideTheLimits) {
    static int panes = 0;
    panes = 0;
    RecordViewServices().updateStatusPane = [](int) { ++panes; };
    struct Case {
        WPARAM type;
        bool clamped;
    } cases[] = {{SIZE_RESTORED, true}, {SIZE_MAXIMIZED, true}, {SIZE_MINIMIZED, false}};
    for (const Case &c : cases) {
        doc_.pageOffsetY = 5000000;
        SendMessageA(window_, WM_SIZE, c.type, At(kWidth, kHeight));
        if (c.clamped) {
            EXPECT_GE(doc_.pageOffsetY, 0) << c.type;
            EXPECT_LE(doc_.pageOffsetY, std::max<int32_t>(doc_.scrollLimitY, 0)) << c.type;
        } else {
            EXPECT_EQ(doc_.pageOffsetY, 5000000);
        }
    }
    EXPECT_EQ(panes, 3);
    RecordViewServices().updateStatusPane = nullptr;
    doc_.pageOffsetY = 0;
}

// Below and right of the content nothing is left to repaint.
TEST_F(DesignViewTest, OutsideTheContentIsValidated) {
    struct Case {
        RECT content; // pixels
        RECT left;    // still to paint
    } cases[] = {{{0, 0, 100, 50}, {0, 0, 100, 50}},
                 {{0, 0, kWidth, 120}, {0, 0, kWidth, 120}},
                 {{0, 0, kWidth + 10, kHeight + 10}, {0, 0, kWidth, kHeight}}};
    RECT client{};
    GetClientRect(window_, &client);
    for (const Case &c : cases) {
        InvalidateRect(window_, nullptr, FALSE);
        const RECT content{c.content.left * 16, c.content.top * 16, c.content.right * 16, c.content.bottom * 16};
        ValidateOutsideContent(window_, content);
        RECT update{};
        GetUpdateRect(window_, &update, FALSE);
        EXPECT_EQ(update.right, std::min(c.left.right, client.right)) << c.content.right;
        EXPECT_EQ(update.bottom, std::min(c.left.bottom, client.bottom)) << c.content.bottom;
        ValidateRect(window_, nullptr);
    }
}

// Rectangles moved to the selection's placement (only while design shows
// record data) and to the selected area (only with one), size kept.
TEST_F(DesignViewTest, RectanglesMoveToThePlacementAndTheSelectedArea) {
    view_.pageHeight = 1000;
    doc_.currentPage = 1;
    view_.selectionPlacement[0] = 2;
    view_.selectionPlacement[1] = 160;
    view_.selectionPlacement[2] = 320;
    const RECT start{10, 20, 110, 70};
    RECT r = start;
    MoveRectToSelectionPlacement(&r);
    EXPECT_EQ(r.left, start.left) << "design without record data";
    ShowRecordData();
    MoveRectToSelectionPlacement(&r);
    EXPECT_EQ(r.left, 160);
    EXPECT_EQ(r.top, 1320) << "a page below the current one";
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 50);

    r = start;
    view_.selectedArea = 0;
    MoveRectToSelectedArea(&r);
    EXPECT_EQ(r.top, start.top) << "nothing selected";
    const ViewAreaEntry *entry = ViewAreaAt(&view_, 0);
    ASSERT_NE(entry, nullptr);
    SelectViewAreaEntry(&view_, 0, 1);
    MoveRectToSelectedArea(&r);
    EXPECT_EQ(r.left, entry->rect.left);
    EXPECT_EQ(r.top, entry->rect.top);
    EXPECT_EQ(r.bottom - r.top, 50);
}

// A right press drops a picked-up format and selects what is under it; in
// the tab-order display it does nothing.
TEST_F(DesignViewTest, ARightPressResetsTheStyleSheetState) {
    static int resets = 0;
    resets = 0;
    FormViewServices().resetStyleSheetState = [] { ++resets; };
    const uint16_t a = Add(10, 10, 60, 40);
    doc_.modeWord |= 0x0008;
    SendMessageA(window_, WM_RBUTTONDOWN, MK_RBUTTON, At(20, 20));
    EXPECT_EQ(resets, 0);
    EXPECT_FALSE(Selected(a));
    doc_.modeWord &= uint16_t(~0x0008);
    SendMessageA(window_, WM_RBUTTONDOWN, MK_RBUTTON, At(20, 20));
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(Selected(a));
}

// The main frame's side of the palette update requests: the codes in the
// order they came.
std::vector<uint16_t> g_paletteCodes;

LRESULT CALLBACK PaletteFrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == kMsgProgramCommand && LOWORD(wp) == IDM_PALETTE)
        g_paletteCodes.push_back(HIWORD(wp));
    return DefWindowProcA(w, m, wp, lp);
}

// Delivers what was posted to the frame.
void PumpPosted() {
    MSG msg{};
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

TEST_F(DesignViewTest, EachGestureAsksThePaletteForItsKindOfUpdate) {
    HWND frame = MakeMainFrame("PaletteRequestFrame", PaletteFrameProc);
    ASSERT_TRUE(frame);
    static int oleNotices = 0;
    oleNotices = 0;
    ViewLifeServices().notifyOleDocumentChanged = [] { ++oleNotices; };
    const uint16_t a = Add(20, 20, 40, 40);
    const uint16_t kAll = 0xFFFF;
    // A message at (x0, y0), or without one a drag from (x0, y0) to
    // (x1, y1) with the keys in wParam, after latching the tool when given.
    struct Case {
        const char *gesture;
        UINT message;
        WPARAM wParam;
        int x0, y0, x1, y1;
        UINT tool;
        std::vector<uint16_t> sent, posted;
        int oleNotices;
    };
    const Case cases[] = {
        // A click that moves nothing only changes the selection.
        {"click", 0, 0, 30, 30, 30, 30, 0, {2}, {}, 0},
        {"drag", 0, 0, 30, 30, 150, 30, 0, {1}, {}, 1},
        {"arrow released", WM_KEYUP, VK_LEFT, 0, 0, 0, 0, 0, {kAll}, {}, 0},
        {"other key released", WM_KEYUP, 'A', 0, 0, 0, 0, 0, {}, {}, 0},
        {"band", 0, 0, 300, 200, 350, 250, 0, {2}, {}, 0},
        // Nothing under a double click: the palette shows or hides.
        {"double click", WM_LBUTTONDBLCLK, MK_LBUTTON, 300, 200, 0, 0, 0, {}, {0}, 0},
        {"control press", 0, MK_CONTROL, 300, 200, 300, 200, 0, {1}, {}, 0},
        // A new button is set up in the palette: shown first, then the
        // selection's context.
        {"button drawn", 0, 0, 100, 100, 200, 140, 3418, {0, 2}, {}, 1},
        {"rectangle drawn", 0, 0, 100, 150, 200, 190, 3412, {2}, {}, 1},
    };
    for (const Case &c : cases) {
        SelectDesignObject(a, 0);
        PumpPosted();
        g_paletteCodes.clear();
        oleNotices = 0;
        if (c.tool)
            SendMessageA(window_, WM_COMMAND, c.tool, 0);
        if (c.message)
            SendMessageA(window_, c.message, c.wParam, At(c.x0, c.y0));
        else
            Drag(c.x0, c.y0, c.x1, c.y1, c.wParam);
        EXPECT_EQ(g_paletteCodes, c.sent) << c.gesture;
        std::vector<uint16_t> all = c.sent;
        all.insert(all.end(), c.posted.begin(), c.posted.end());
        PumpPosted();
        EXPECT_EQ(g_paletteCodes, all) << c.gesture << ": posted";
        EXPECT_EQ(oleNotices, c.oleNotices) << c.gesture;
        EXPECT_EQ(DesignTracking().operation, kOpNone) << c.gesture;
    }
    // While a new object is pending the frame ignores the request: the
    // release clears the word and asks again, posted.
    GetApplication()->newObjectPending = 1;
    g_paletteCodes.clear();
    Drag(150, 30, 90, 30);
    PumpPosted();
    EXPECT_EQ(g_paletteCodes, (std::vector<uint16_t>{1, 1}));
    EXPECT_EQ(GetApplication()->newObjectPending, 0u);
    // A release without an operation clears the word as well.
    GetApplication()->newObjectPending = 1;
    Up(10, 10);
    EXPECT_EQ(GetApplication()->newObjectPending, 0u);
    AppState().mainFrame = HWND();
    DestroyWindow(frame);
}

} // namespace

namespace {

// What an object saw of the record being redrawn: at the visit, at its
// redraw.
void *g_seenAtVisit = nullptr, *g_seenAtRedraw = nullptr;

ObjectResult RecordingProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgVisit) {
        g_seenAtVisit = AppState().redrawEnumeration;
        return 1;
    }
    if (message == ObjMsgInvalidate)
        g_seenAtRedraw = AppState().redrawEnumeration;
    return DefaultObjectProc(o, message, flags, data);
}

// The invalidating walk names the record it redraws for the objects'
// redraw, and only for it.
TEST_F(DesignViewTest, TheRedrawWalkNamesTheRecordBeingRedrawn) {
    const uint16_t a = Add(20, 20, 40, 40);
    ObjectAt(a)->proc = RecordingProc;
    RecordInstance visit{};
    g_seenAtVisit = g_seenAtRedraw = nullptr;
    EXPECT_EQ(InvalidateObjectCallback(a, &visit), 1);
    EXPECT_EQ(g_seenAtVisit, &visit);
    EXPECT_EQ(g_seenAtRedraw, &visit);
    EXPECT_EQ(AppState().redrawEnumeration, nullptr) << "cleared after the object";
    ObjectAt(a)->proc = ObjectKindProc(ObjRect);
}

} // namespace

namespace {

// A control owned by a design object takes the object's colours; one that
// no object owns, or whose object is gone, is left to the window.
TEST_F(DesignViewTest, AControlTakesTheColoursOfTheObjectOwningIt) {
    const uint16_t box = Add(20, 20, 120, 40, ObjField);
    ObjectAt(box)->style.fillColour = RGB(0, 0, 255);
    HWND owned = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, window_, HMENU(), HINSTANCE(), nullptr);
    HWND stray = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, window_, HMENU(), HINSTANCE(), nullptr);
    HWND orphan = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, window_, HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(owned && stray && orphan);
    SetPropA(owned, "IsFSObject", HANDLE::FromValue(box));
    SetPropA(orphan, "IsFSObject", HANDLE::FromValue(900));
    for (UINT message :
         {WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN, WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC}) {
        SetBkColor(dc_, kWhite);
        LRESULT result = 0;
        EXPECT_EQ(DesignViewDispatch(window_, message, WPARAM(dc_.Value()), LPARAM(owned.Value()), &result), 1)
            << message;
        EXPECT_NE(result, 0) << "the object's brush";
        EXPECT_EQ(GetBkColor(dc_), RGB(0, 0, 255)) << message;
        SetBkColor(dc_, kWhite);
        for (HWND other : {stray, orphan}) {
            EXPECT_EQ(DesignViewDispatch(window_, message, WPARAM(dc_.Value()), LPARAM(other.Value()), &result), 0);
            EXPECT_EQ(GetBkColor(dc_), kWhite);
        }
    }
    RemovePropA(owned, "IsFSObject");
    RemovePropA(orphan, "IsFSObject");
    for (HWND w : {owned, stray, orphan})
        DestroyWindow(w);
}

} // namespace

namespace {

// The pointer over a selected object shows that it moves, unless a long
// operation shows the hourglass; the cursor of a child window or outside
// the client area is left to the window.
TEST_F(DesignViewTest, TheHourglassWinsOverTheDesignCursors) {
    const uint16_t a = Add(20, 20, 60, 60);
    SelectDesignObject(a, 0);
    POINT screen{40, 40};
    ClientToScreen(window_, &screen);
    SetCursorPos(screen.x, screen.y);
    auto cursor = [&](HWND under, UINT hit, LRESULT *handled) {
        SetCursor(HCURSOR());
        *handled = SendMessageA(window_, WM_SETCURSOR, WPARAM(under.Value()), MAKELPARAM(hit, WM_MOUSEMOVE));
        return GetCursor();
    };
    LRESULT handled = 0;
    EXPECT_EQ(cursor(window_, HTCLIENT, &handled), DesignCursor(kDesignCursorMove));
    EXPECT_EQ(handled, 1);
    const int32_t depth = SetWaitCursorDepth(1);
    EXPECT_EQ(cursor(window_, HTCLIENT, &handled), LoadCursorA(HINSTANCE(), IDC_WAIT));
    EXPECT_EQ(handled, 1);
    SetWaitCursorDepth(depth);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, window_, HMENU(), HINSTANCE(), nullptr);
    LRESULT result = 0;
    EXPECT_EQ(
        DesignViewDispatch(window_, WM_SETCURSOR, WPARAM(child.Value()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), &result),
        0);
    EXPECT_EQ(DesignViewDispatch(window_, WM_SETCURSOR, WPARAM(window_.Value()), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE),
                                 &result),
              0);
    DestroyWindow(child);
}

} // namespace

namespace {

// The palette the view DC had while an object painted.
HGDIOBJ g_paletteAtPaint;

ObjectResult PaletteRecordingProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgPaint)
        g_paletteAtPaint = GetCurrentObject(AppState().viewDC, OBJ_PAL);
    return ObjectKindProc(ObjRect)(o, message, flags, data);
}

// The design painter draws with the main frame's palette selected into
// the view DC, and selects the DC's own back afterwards.
TEST_F(DesignViewTest, TheDesignPainterDrawsWithTheFramesPalette) {
    HWND frame = MakeMainFrame("DesignViewPaletteFrame", DefWindowProcA, 16);
    ASSERT_TRUE(frame);
    LOGPALETTE description{0x300, 1, {{0, 128, 255, 0}}};
    HPALETTE palette = CreatePalette(&description);
    ASSERT_TRUE(palette);
    SetWindowLongPtrA(frame, kMainFramePaletteWord, LONG_PTR(palette.Value()));
    const uint16_t a = Add(20, 20, 60, 60);
    ObjectAt(a)->proc = PaletteRecordingProc;
    const HGDIOBJ before = GetCurrentObject(dc_, OBJ_PAL);
    ASSERT_NE(before, HGDIOBJ(palette));
    g_paletteAtPaint = HGDIOBJ();
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    EXPECT_EQ(g_paletteAtPaint, HGDIOBJ(palette));
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_PAL), before);
    ObjectAt(a)->proc = ObjectKindProc(ObjRect);
    AppState().mainFrame = HWND();
    DestroyWindow(frame);
    DeleteObject(palette);
}

} // namespace

namespace {

// A double click on an object selects it alone, opens an undo step of the
// objects as they were and marks the command states; one on no object
// opens none.
TEST_F(DesignViewTest, ADoubleClickOnAnObjectOpensAnUndoStep) {
    static int commandStates = 0;
    commandStates = 0;
    ViewServices().requestCommandStateUpdate = [] { ++commandStates; };
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60);
    SelectDesignObject(b, 0);
    ClearUndoState();
    SendMessageA(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(300, 200));
    EXPECT_EQ(UndoKind(), 0) << "no object: no undo step";
    SendMessageA(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(40, 40));
    EXPECT_TRUE(Selected(a));
    EXPECT_FALSE(Selected(b));
    EXPECT_EQ(UndoKind(), kUndoObjects);
    EXPECT_TRUE(UndoBuffer());
    EXPECT_GE(commandStates, 1);
    ClearUndoState();
}

} // namespace

namespace {

// What a move left to undo lasts until the next press, plain or with
// control.
TEST_F(DesignViewTest, ANewPressEndsWhatTheLastMoveLeftToUndo) {
    const uint16_t a = Add(20, 20, 60, 60);
    for (WPARAM keys : {WPARAM(0), WPARAM(MK_CONTROL)}) {
        const RECT r = PixelRect(a);
        Drag(r.left + 10, r.top + 10, r.left + 130, r.top + 10);
        ASSERT_EQ(UndoKind(), kUndoObjects) << keys;
        Press(300, 200, keys);
        EXPECT_EQ(UndoKind(), 0) << keys;
        Up(300, 200, keys);
        SelectDesignObject(a, 0);
    }
}

} // namespace

namespace {

// A press reaches the design view only while its window is the current
// view of the active document window, and never in the tab-order display.
TEST_F(DesignViewTest, PressesReachOnlyTheActiveDocumentsView) {
    const uint16_t a = Add(20, 20, 40, 40);
    HWND frame = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND gone = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    DestroyWindow(gone);
    struct Case {
        const char *what;
        HWND current, named, active;
        uint16_t mode;
        bool selects;
    } cases[] = {
        {"the view names the active frame", window_, frame, frame, kModeDesign, true},
        {"another frame is active", window_, window_, frame, kModeDesign, false},
        {"the view names no frame", window_, HWND(), window_, kModeDesign, false},
        {"the tab order is shown", window_, frame, frame, kModeDesign | kModeTabOrder, false},
        {"the current view window is gone", gone, HWND(), HWND(), kModeDesign, false},
    };
    for (const Case &c : cases) {
        DeselectAllObjects();
        if (c.named)
            SetPropA(window_, kViewWindowProperty, HANDLE::FromValue(c.named.Value()));
        else
            RemovePropA(window_, kViewWindowProperty);
        AppState().currentViewWindow = c.current;
        AppState().activeViewWindow = c.active;
        doc_.modeWord = c.mode;
        EXPECT_EQ(IsActiveDesignView(), c.selects ? 1 : 0) << c.what;
        Press(30, 30);
        Up(30, 30);
        EXPECT_EQ(Selected(a), c.selects) << c.what;
        EXPECT_EQ(DesignTracking().operation, kOpNone) << c.what;
    }
    AppState().currentViewWindow = window_;
    DestroyWindow(frame);
}

// Cancel mode lets a picked-up format go (command 5550 to the view) and
// ends the drag under way; while the view is busy the drag is left to the
// handler that runs.
TEST_F(DesignViewTest, CancelModeDropsThePickedUpFormatAndEndsTheDrag) {
    static int resets = 0;
    resets = 0;
    FormViewServices().resetStyleSheetState = [] { ++resets; };
    Press(300, 200);
    ASSERT_EQ(DesignTracking().operation, kOpRubberBand);
    SendMessageA(window_, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(DesignTracking().operation, kOpNone);
    EXPECT_NE(GetCapture(), window_);
    Press(300, 200);
    ASSERT_EQ(DesignTracking().operation, kOpRubberBand);
    DesignTracking().busy = 1;
    DesignViewCancelMode(window_);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(DesignTracking().operation, kOpRubberBand);
    DesignTracking().busy = 0;
    SendMessageA(window_, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(DesignTracking().operation, kOpNone);
    EXPECT_EQ(resets, 3);
}

} // namespace

namespace {

// A page of a continued text that is the topmost selected object is never
// sized or moved by a drag: the release applies nothing, lets the mouse go
// and leaves no operation and no busy view; a pending new object is let go
// with a palette request of code 1.
TEST_F(DesignViewTest, AContinuedTextOnTopOfTheSelectionTakesNoDrag) {
    HWND frame = MakeMainFrame("ContinuedTextFrame", PaletteFrameProc);
    ASSERT_TRUE(frame);
    const uint16_t shape = Add(100, 100, 150, 140);
    const uint16_t text = Add(10, 10, 60, 40);
    ObjectAt(text)->proc = [](DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) -> ObjectResult {
        return message == ObjMsgGetKind ? ObjectResult(ObjContinuedText) : RectObjectProc(o, message, flags, data);
    };
    const RECT textBefore = ObjectAt(text)->rect, shapeBefore = ObjectAt(shape)->rect;
    struct Case {
        const char *what;
        int x0, y0, x1, y1;
        WPARAM keys;
    } cases[] = {
        {"its bottom-right handle", 60, 40, 90, 80, 0},
        {"the other selected object", 120, 120, 160, 170, 0},
    };
    for (const Case &c : cases) {
        SelectDesignObject(shape, 0);
        SelectDesignObject(text, kSelectAdd);
        GetApplication()->newObjectPending = 1;
        g_paletteCodes.clear();
        Press(c.x0, c.y0, c.keys);
        ASSERT_NE(DesignTracking().operation, kOpNone) << c.what;
        Move(c.x1, c.y1, c.keys);
        Up(c.x1, c.y1, c.keys);
        PumpPosted();
        EXPECT_EQ(DesignTracking().operation, kOpNone) << c.what;
        EXPECT_EQ(DesignTracking().busy, 0) << c.what;
        EXPECT_NE(GetCapture(), window_) << c.what;
        EXPECT_EQ(GetApplication()->newObjectPending, 0) << c.what;
        EXPECT_EQ(g_paletteCodes, (std::vector<uint16_t>{1})) << c.what;
        EXPECT_EQ(ObjectAt(text)->rect.right, textBefore.right) << c.what;
        EXPECT_EQ(ObjectAt(text)->rect.bottom, textBefore.bottom) << c.what;
        EXPECT_EQ(ObjectAt(shape)->rect.left, shapeBefore.left) << c.what;
        EXPECT_EQ(ObjectAt(shape)->rect.top, shapeBefore.top) << c.what;
    }
    // A plain shape in its place: the same drag moves both.
    DeselectAllObjects();
    ObjectAt(text)->proc = ObjectKindProc(ObjRect);
    SelectDesignObject(text, 0);
    SelectDesignObject(shape, kSelectAdd);
    Drag(120, 120, 160, 170);
    EXPECT_NE(ObjectAt(shape)->rect.left, shapeBefore.left);
    DestroyWindow(frame);
    AppState().mainFrame = HWND();
}

} // namespace

namespace {

// The language module's cursors: each drawing tool its own, the move
// cursor over a selected object (also set by a press on an object) and
// the format painter's while a look is held; the arrow over an unselected
// object stays the system's.
TEST_F(DesignViewTest, TheCursorsComeFromTheLanguageModule) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    const uint16_t a = Add(20, 20, 60, 60), b = Add(100, 20, 140, 60);
    SelectDesignObject(a, 0);
    auto cursorAt = [&](int x, int y) {
        POINT screen{x, y};
        ClientToScreen(window_, &screen);
        SetCursorPos(screen.x, screen.y);
        SetCursor(HCURSOR());
        SendMessageA(window_, WM_SETCURSOR, WPARAM(window_.Value()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    auto own = [](int id) { return LoadCursorA(AppState().languageModule, MAKEINTRESOURCEA(id)); };
    struct Tool {
        UINT command;
        int cursor;
    } tools[] = {{3411, 31}, {3412, 29}, {3413, 24}, {3414, 30}, {3415, 26},
                 {3416, 25}, {3417, 23}, {3418, 22}, {3419, 27}, {3425, 28}};
    for (const Tool &t : tools) {
        SendMessageA(window_, WM_COMMAND, t.command, 0);
        const uint16_t kind = GetToolObjectKind(DesignTracking().tool);
        ASSERT_TRUE(KstUserGetCursorImage(own(t.cursor), nullptr)) << "the module draws cursor " << t.cursor;
        EXPECT_EQ(cursorAt(200, 200), own(t.cursor)) << t.command << " kind " << kind;
    }
    LatchDesignTool(kPointerTool);
    ASSERT_TRUE(KstUserGetCursorImage(own(kDesignCursorMove), nullptr));
    ASSERT_TRUE(KstUserGetCursorImage(own(kDesignCursorLookHeld), nullptr));
    EXPECT_NE(own(kDesignCursorMove), LoadCursorA(HINSTANCE(), IDC_SIZEALL));
    EXPECT_EQ(DesignCursor(kDesignCursorMove), own(kDesignCursorMove));
    EXPECT_EQ(cursorAt(40, 40), own(kDesignCursorMove));
    EXPECT_EQ(cursorAt(120, 40), LoadCursorA(HINSTANCE(), IDC_ARROW));
    SetCursor(HCURSOR());
    Press(120, 40);
    EXPECT_EQ(GetCursor(), own(kDesignCursorMove)) << "a press on an object shows that it moves";
    Up(120, 40);
    EXPECT_TRUE(Selected(b));
    int look = 0;
    doc_.formatPainter = &look;
    EXPECT_EQ(cursorAt(120, 40), own(kDesignCursorLookHeld));
    EXPECT_EQ(cursorAt(300, 250), own(kDesignCursorLookHeld));
    doc_.formatPainter = nullptr;
    FreeLanguageModule();
    EXPECT_EQ(DesignCursor(kDesignCursorMove), LoadCursorA(HINSTANCE(), IDC_SIZEALL)) << "no module: the system's";
}

} // namespace

namespace {

// A refresh for a chart (or a calculated value) rebuilds the display,
// which starts again at the top, and scrolls back to where the document
// stood, a margin above it.
TEST_F(DesignViewTest, ARefreshAfterAChartKeepsTheDocumentWhereItStood) {
    static int refreshes = 0;
    const ViewServiceHooks saved = ViewServices();
    ViewServices().refreshViewDisplay = [] {
        ++refreshes;
        Doc()->pageOffsetY = 0;
    };
    view_.bodyRect = view_.pageRect = root_->rect = RECT{0, 0, kWidth * 16, 20000};
    RecomputeViewLayout(&view_);
    doc_.scrollLimitY = 20000;
    doc_.currentPage = 1;
    doc_.pageOffsetY = 6000;
    RefreshAfterChartUndo();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(doc_.pageOffsetY, 6000 - kScrollMargin);
    ViewServices() = saved;
}

// With the record's data shown a band dragged whole moves one place at a
// time: more than half its height down or up takes the next place that
// way, less leaves it where it is.
TEST_F(DesignViewTest, WithRecordDataShownABandMovesOnePlaceOrStays) {
    AreaRef a{0, root_}, b{0, root_}, c{0, root_};
    PanelEntry band{};
    band.size = 480;
    band.flags = kPanelBottom;
    ASSERT_TRUE(InsertContainerPanel(&a, &band));
    ASSERT_TRUE(InsertContainerPanel(&b, &band));
    ASSERT_TRUE(InsertContainerPanel(&c, &band));
    view_.bodyRect = view_.pageRect = root_->rect = RECT{0, 0, kWidth * 16, 1600 + 3 * 480};
    RecomputeViewLayout(&view_);
    ShowRecordData();
    auto order = [&] {
        std::vector<uint16_t> codes;
        for (uint16_t i = 0; i < root_->panelCount; ++i)
            codes.push_back(root_->panels[i].code);
        return codes;
    };
    const std::vector<uint16_t> start = order();
    ASSERT_EQ(start.size(), 3u);
    // The middle of a band in pixels, and a drag of it by dy pixels.
    auto dragBand = [&](uint16_t code, int dy) {
        const RECT r = GetAreaRect(AreaRef{code, root_});
        const int y = (r.top + r.bottom) / 32;
        Drag(100, y, 100, y + dy, MK_CONTROL);
        EXPECT_EQ(DesignTracking().operation, kOpNone);
    };
    struct Step {
        const char *what;
        int dy; // pixels; the bands are 30 high
        std::vector<uint16_t> after;
    } steps[] = {
        {"less than half down", 12, {start[0], start[1], start[2]}},
        {"more than half down", 20, {start[0], start[2], start[1]}},
        {"less than half up", -12, {start[0], start[2], start[1]}},
        {"more than half up", -20, {start[0], start[1], start[2]}},
    };
    // A band that took another place has the found set sorted again for
    // the view's groups and the display rebuilt; the document is shown
    // again from where it stood and the band stays selected.
    static int sorts = 0, refreshes = 0;
    const RecordViewHooks savedRecordHooks = RecordViewServices();
    RecordViewServices().sortForViewSummaries = [] {
        ++sorts;
        return 1;
    };
    ViewServices().refreshViewDisplay = [] {
        ++refreshes;
        Doc()->pageOffsetY = 999; // the rebuilt display starts at the top
    };
    doc_.currentPage = 1;
    for (const Step &s : steps) {
        sorts = refreshes = 0;
        const std::vector<uint16_t> before = order();
        dragBand(start[2], s.dy);
        EXPECT_EQ(order(), s.after) << s.what;
        const int moved = order() != before ? 1 : 0;
        EXPECT_EQ(sorts, moved) << s.what;
        EXPECT_EQ(refreshes, moved) << s.what;
        EXPECT_EQ(doc_.pageOffsetY, 0) << s.what;
        if (moved) {
            ASSERT_NE(view_.selectedArea, 0) << s.what;
            EXPECT_EQ(ViewAreaAt(&view_, uint16_t(view_.selectedArea - 1))->code, start[2]) << s.what;
        }
    }
    RecordViewServices() = savedRecordHooks;
}

} // namespace

namespace {

// With the record's data shown a move or a size makes the document's slide
// list again and repaints the view when the object slides; without the
// data (the design painter) the list is left alone.
TEST_F(DesignViewTest, WithRecordDataShownAPlacedObjectRemakesTheSlideList) {
    static int rebuilt = 0;
    FormViewServices().rebuildSlideList = [] { ++rebuilt; };
    struct Case {
        const char *what;
        bool data;
        uint16_t flags;
        int x0, y0, x1, y1; // from the object's middle or its bottom-right handle
        int rebuilt;
        bool repainted;
    } cases[] = {
        {"moved without data", false, 0, 40, 40, 70, 60, 0, false},
        {"moved with data", true, 0, 40, 40, 70, 60, 1, false},
        {"sized with data", true, 0, 60, 60, 90, 80, 1, false},
        {"a sliding object moved with data", true, 0x2000, 40, 40, 70, 60, 1, true},
        {"clicked with data", true, 0x2000, 40, 40, 40, 40, 0, false},
    };
    for (const Case &c : cases) {
        if (c.data)
            ShowRecordData();
        RecomputeViewLayout(&view_);
        const uint16_t a = Add(20, 20, 60, 60);
        ObjectAt(a)->flags = c.flags;
        SelectDesignObject(a, 0);
        ValidateRect(window_, nullptr);
        rebuilt = 0;
        Drag(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(rebuilt, c.rebuilt) << c.what;
        if (c.rebuilt) {
            RECT update{};
            RECT client{};
            GetClientRect(window_, &client);
            EXPECT_EQ(GetUpdateRect(window_, &update, FALSE) && EqualRect(&update, &client), c.repainted) << c.what;
        }
        DeselectAllObjects();
    }
}

} // namespace

namespace {

// The check box and radio button tools draw a button group of their
// variant over the dragged rectangle, which then asks for its field and
// values; the drawn group itself is not kept.
TEST_F(DesignViewTest, CheckBoxAndRadioToolsDrawAButtonGroup) {
    struct Seen {
        int calls = 0;
        ObjectResult kind = 0;
        uint16_t variant = 0;
        RECT rect{};
    };
    static Seen seen;
    ObjectServices().defineDrawnButtonGroup = [](DesignObject *group, const AreaRef &) {
        ++seen.calls;
        seen.kind = SendObjectMessage(group, ObjMsgGetKind, 0, 0);
        seen.variant = group->flags & kGroupVariantBits;
        seen.rect = group->rect;
        return 0;
    };
    struct Case {
        UINT tool;
        uint16_t variant;
    } cases[] = {{3417, kGroupCheckBoxes}, {3425, kGroupRadioButtons}};
    for (const Case &c : cases) {
        seen = Seen{};
        SendMessageA(window_, WM_COMMAND, c.tool, 0);
        const uint16_t last = CurrentObjectTable()->lastObject;
        Drag(50, 40, 150, 90);
        EXPECT_EQ(seen.calls, 1) << c.tool;
        EXPECT_EQ(seen.kind, ObjectResult(ObjGroup)) << c.tool;
        EXPECT_EQ(seen.variant, c.variant) << c.tool;
        EXPECT_EQ(seen.rect.left, 50 * 16) << c.tool;
        EXPECT_EQ(seen.rect.bottom, 90 * 16) << c.tool;
        EXPECT_EQ(CurrentObjectTable()->lastObject, last) << "the definition adds what it makes";
        EXPECT_EQ(DesignTracking().tool, kPointerTool);
    }
}

} // namespace

namespace {

int g_handlesDrawn[3];

// With the record's data shown a drawing message goes through the walk of
// the shown objects: an object in the window gets it once, one outside the
// window none; the design painter hands it to the object directly.
TEST_F(DesignViewTest, WithRecordDataShownDrawingMessagesWalkTheShownObjects) {
    const uint16_t inside = Add(20, 20, 60, 60), outside = Add(500, 20, 540, 60);
    auto counting = [](DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) -> ObjectResult {
        if (message == ObjMsgDrawHandles)
            ++g_handlesDrawn[o->rect.left < 400 * 16 ? 0 : 1];
        return RectObjectProc(o, message, flags, data);
    };
    ObjectAt(inside)->proc = counting;
    ObjectAt(outside)->proc = counting;
    struct Case {
        const char *what;
        bool data;
        int inside, outside;
    } cases[] = {{"design painter", false, 1, 1}, {"record data shown", true, 1, 0}};
    for (const Case &c : cases) {
        if (c.data)
            ShowRecordData();
        InstallFormViewServices();
        ASSERT_EQ(ViewLifeServices().paintViewObjects, WalkObjectsForDrawing);
        g_handlesDrawn[0] = g_handlesDrawn[1] = 0;
        SendObjectDrawMessage(inside, ObjMsgDrawHandles, 0, 0);
        SendObjectDrawMessage(outside, ObjMsgDrawHandles, 0, 0);
        EXPECT_EQ(g_handlesDrawn[0], c.inside) << c.what;
        EXPECT_EQ(g_handlesDrawn[1], c.outside) << c.what;
    }
}

} // namespace

namespace {

// Objects shown with record data (flags 0x7000) are measured against the
// process-wide record-data origin, and the area origin comes back as it
// was.
TEST_F(DesignViewTest, RecordDataObjectsAreMeasuredAgainstTheRecordDataOrigin) {
    const uint16_t a = Add(20, 20, 60, 60);
    DesignObject *o = ObjectAt(a);
    const RECT relative = o->rect;
    RecordDataOrigin() = POINT{1000, 2000};

    const POINT areaOrigin{30, 40};
    SetAreaOrigin(&areaOrigin);
    RECT r = RecordDataObjectRect(o);
    EXPECT_EQ(r.left, relative.left + 1000);
    EXPECT_EQ(r.top, relative.top + 2000);
    EXPECT_EQ(r.right, relative.right + 1000);
    EXPECT_EQ(r.bottom, relative.bottom + 2000);
    EXPECT_TRUE(IsAreaOriginSet());
    EXPECT_EQ(GetAreaOrigin()->x, 30);
    EXPECT_EQ(GetAreaOrigin()->y, 40);

    SetAreaOrigin(nullptr);
    r = RecordDataObjectRect(o);
    EXPECT_EQ(r.left, relative.left + 1000);
    EXPECT_FALSE(IsAreaOriginSet());

    // A move drag of such an object starts from that rectangle while
    // design mode shows record data, and from its own rectangle otherwise.
    InstallFormViewServices();
    static RECT started;
    ObjectServices().trackMove = [](DesignObject *, uint32_t, uintptr_t, const RECT &start) -> ObjectResult {
        started = start;
        return 1;
    };
    o->flags |= 0x1000;
    ShowRecordData();
    SetAreaOrigin(&areaOrigin);
    started = RECT{};
    TrackingRequest request{};
    SendObjectMessage(o, ObjMsgTrackMove, 1, reinterpret_cast<uintptr_t>(&request));
    EXPECT_EQ(started.left, relative.left + 1000);
    EXPECT_EQ(started.top, relative.top + 2000);

    doc_.displayFlags = kDisplayDesignWithoutData;
    started = RECT{};
    SendObjectMessage(o, ObjMsgTrackMove, 1, reinterpret_cast<uintptr_t>(&request));
    EXPECT_EQ(started.left, relative.left + 30);
    EXPECT_EQ(started.top, relative.top + 40);
    RecordDataOrigin() = POINT{};
}

} // namespace

namespace {

bool SameRect(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A form keeps a drag within its body; a view in columns lets a move reach
// every column and keeps a resize on the side of the edge that stays.
TEST_F(DesignViewTest, DragLimitsFollowTheViewKindAndTheGrabbedEdge) {
    const int32_t h = kHeight * 16;
    const RECT body{160, 0, 1760, h};
    view_.bodyRect = body;
    view_.pageRect = RECT{0, 0, kWidth * 16, h};
    root_->rect = RECT{160, 0, 160 + 2 * 1600, h};
    RecomputeViewLayout(&view_);
    const uint16_t a = Add(20, 20, 40, 40);
    DesignObject *o = ObjectAt(a);
    SetAreaOriginFromRef(o->area);
    const RECT obj = GetObjectRect(o);
    ASSERT_EQ(obj.left, 480);
    ASSERT_EQ(obj.right, 800);

    EXPECT_TRUE(SameRect(DragLimitRect(kDragLimitMove, 0, o), body));
    EXPECT_TRUE(SameRect(DragLimitRect(kDragLimitSize, 4, o), body));

    view_.viewFlags = kViewKindColumns | 0x0008;
    view_.columnCount = 1;
    // Design shows the columns 3 margins apart: a step of 2080.
    struct Case {
        uint16_t state;
        int kind, handle;
        RECT want;
    } cases[] = {
        {kStateDesignDrawing, kDragLimitMove, 0, RECT{160, 0, 3 * 1600, h}},
        {0, kDragLimitMove, 0, RECT{160, 0, 3 * 2080, 0}},
        {kStateDesignDrawing, kDragLimitSize, 4, RECT{480, 0, 480 + 1600, h}},
        {kStateDesignDrawing, kDragLimitSize, 2, RECT{480, 0, 480 + 1600, h}},
        {kStateDesignDrawing, kDragLimitSize, 1, RECT{800 - 1600, 0, 800, h}},
        {0, kDragLimitSize, 3, RECT{800 - 1600, 0, 800, 0}},
        {0, kDragLimitSize, 5, RECT{480, 0, 480 + 1600, 0}},
    };
    for (const Case &c : cases) {
        doc_.stateFlags = c.state;
        const RECT r = DragLimitRect(c.kind, c.handle, o);
        EXPECT_TRUE(SameRect(r, c.want)) << c.state << " " << c.kind << " " << c.handle << ": " << r.left << " "
                                         << r.top << " " << r.right << " " << r.bottom;
    }

    // The presses hand those limits to the trackers.
    doc_.stateFlags = kStateDesignDrawing;
    Press(35, 30);
    EXPECT_EQ(DesignTracking().operation, kOpMoveOne);
    EXPECT_TRUE(SameRect(DesignTracking().trackRect, RECT{160, 0, 3 * 1600, h}));
    Up(35, 30);
    ASSERT_TRUE(Selected(a));
    Press(50, 40);
    EXPECT_EQ(DesignTracking().operation, kOpSize);
    EXPECT_TRUE(SameRect(DesignTracking().trackRect, RECT{480, 0, 480 + 1600, h}));
    Up(50, 40);
}

} // namespace

namespace {

// A line's shadow is drawn first, moved right and down, in the shadow
// colour and the line's own pattern: one pixel wide, or as wide as the pen
// of a plain line; a line without a pen casts no shadow stroke.
TEST_F(DesignViewTest, ALinesShadowTakesItsPatternAndAPlainLinesWidth) {
    constexpr COLORREF kShadow = RGB(0, 0, 255);
    struct Case {
        const char *what;
        int32_t lineStyle;
        uint16_t lineWidth; // document units
        int penStyle;       // -1: no shadow stroke
        int penWidth;
    } cases[] = {
        {"plain", kLineSolid, 48, PS_SOLID, 3},        {"plain and thin", kLineSolid, 0, PS_SOLID, 1},
        {"dashed", kLineDash, 48, PS_DASH, 1},         {"dotted", kLineDot, 48, PS_DOT, 1},
        {"dash-dot", kLineDashDot, 48, PS_DASHDOT, 1}, {"dash-dot-dot", kLineDashDotDot, 48, PS_DASHDOTDOT, 1},
        {"double", kLineDouble, 48, PS_SOLID, 1},      {"no pen", kLineNone, 48, -1, 0},
    };
    for (const Case &c : cases) {
        const uint16_t i = Add(20, 20, 120, 60, ObjLine);
        DesignObject *o = ObjectAt(i);
        ASSERT_NE(o, nullptr);
        o->style.shadowColour = kShadow;
        o->style.lineStyle = c.lineStyle;
        o->style.lineWidth = c.lineWidth;
        ResetDrawingObjects();
        SetAreaOriginFromRef(o->area);
        std::vector<KstJournalEntry> strokes, shadows;
        {
            testkit::DcJournal journal;
            SendObjectMessage(o, ObjMsgPaint, 0, 0);
            for (const KstJournalEntry &e : journal.Entries())
                if (e.kind == KstJournalKind::Line && e.pen_style != PS_NULL && e.pen_style != -1)
                    (e.color == kShadow ? shadows : strokes).push_back(e);
        }
        if (c.penStyle < 0) {
            EXPECT_TRUE(shadows.empty()) << c.what;
        } else {
            ASSERT_EQ(shadows.size(), 1u) << c.what;
            EXPECT_EQ(shadows[0].pen_style, c.penStyle) << c.what;
            EXPECT_EQ(shadows[0].pen_width, c.penWidth) << c.what;
            ASSERT_FALSE(strokes.empty()) << c.what;
            ASSERT_FALSE(shadows[0].points.empty()) << c.what;
            EXPECT_GT(shadows[0].points[0].x, strokes[0].points[0].x) << c.what;
            EXPECT_GT(shadows[0].points[0].y, strokes[0].points[0].y) << c.what;
        }
        DeleteDesignObject(i, 0, 1);
    }
}

} // namespace

namespace {

// A stand-in chart (kind 12) that takes every window message handed to it.
std::vector<UINT> g_chartMessages;
ObjectResult StandInChartProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return ObjChart;
    if (message == 94) {
        g_chartMessages.push_back(reinterpret_cast<const MSG *>(data)->message);
        return 1;
    }
    return DefaultObjectProc(o, message, flags, data);
}

uint16_t g_paletteChart = 0;

// A chart open for editing that the palette shows is active in place: the
// mouse's presses, moves and releases over it go to the chart and not to
// the design view; a press in the band along its edge (1280 document units
// either side, 80 pixels here) is the view's and drags the chart's frame
// (operation 4). With the design painter on, or while the palette shows no
// chart, the chart is not active and the view takes the mouse.
TEST_F(DesignViewTest, AChartActiveInPlaceTakesTheMouseBesideItsFrame) {
    SetObjectKindProcOverride(ObjChart, StandInChartProc);
    ShowRecordData();
    const uint16_t chart = Add(100, 100, 500, 400, ObjChart);
    ASSERT_NE(chart, 0);
    g_chartMessages.clear();
    g_paletteChart = chart;
    FormViewServices().openChartOfPalette = [] { return g_paletteChart; };
    EXPECT_TRUE(IsChartActiveInDesign());

    Press(300, 250);
    Move(310, 250);
    Up(310, 250);
    EXPECT_EQ(g_chartMessages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
    EXPECT_FALSE(Selected(chart)) << "the view did not take the press";

    // The band inside the edge: the view's press drags the frame.
    g_chartMessages.clear();
    Press(120, 250);
    EXPECT_TRUE(g_chartMessages.empty());
    EXPECT_TRUE(Selected(chart));
    Up(120, 250);
    // The band outside the edge: the press counts as one on the chart.
    DeselectAllObjects();
    Press(60, 250);
    EXPECT_TRUE(g_chartMessages.empty());
    EXPECT_TRUE(Selected(chart));
    Up(60, 250);

    // Not active: the design painter on, or no chart on the palette.
    doc_.stateFlags = kStateDesignDrawing;
    EXPECT_FALSE(IsChartActiveInDesign());
    doc_.stateFlags = 0;
    g_paletteChart = 0;
    EXPECT_FALSE(IsChartActiveInDesign());
    g_chartMessages.clear();
    Press(300, 250);
    Up(300, 250);
    EXPECT_TRUE(g_chartMessages.empty());
    SetObjectKindProcOverride(ObjChart, nullptr);
}

// A release that makes the chart active in place (here: once no drag runs,
// the palette shows the selected chart) hands the chart the press it
// missed, then the release; a later click is the chart's alone.
TEST_F(DesignViewTest, TheReleaseThatActivatesAChartGivesItThePressAndTheRelease) {
    SetObjectKindProcOverride(ObjChart, StandInChartProc);
    ShowRecordData();
    const uint16_t chart = Add(100, 100, 500, 400, ObjChart);
    ASSERT_NE(chart, 0);
    g_chartMessages.clear();
    g_paletteChart = chart;
    FormViewServices().openChartOfPalette = [] {
        return DesignTracking().operation == kOpNone && ObjectAt(g_paletteChart)->selected ? g_paletteChart
                                                                                           : uint16_t(0);
    };
    Press(300, 250);
    EXPECT_FALSE(IsChartActiveInDesign());
    EXPECT_TRUE(Selected(chart));
    Up(300, 250);
    EXPECT_TRUE(IsChartActiveInDesign());
    EXPECT_EQ(g_chartMessages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    g_chartMessages.clear();
    Press(300, 250);
    Up(300, 250);
    EXPECT_EQ(g_chartMessages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    SetObjectKindProcOverride(ObjChart, nullptr);
}

using namespace design_fixture;

// Design with record data shown: objects show per record, so a band of the
// pointer marks what it encloses and the marked objects draw their handles
// at once; with the flow layout on, the body's own space is shown as one
// band over the selected columns.
class DesignMarkedObjectsTest : public DesignViewTest {
  protected:
    void SetUp() override {
        DesignViewTest::SetUp();
        doc_.stateFlags = 0;
        doc_.displayFlags = 0;
    }
    bool Dark(int x, int y) { return GetPixel(dc_, x, y) != kWhite; }
};

TEST_F(DesignMarkedObjectsTest, TheBandMarksWhatItEnclosesAndDrawsItsHandles) {
    const uint16_t inside = Add(20, 20, 60, 50);
    const uint16_t across = Add(100, 20, 200, 50); // only partly in the band
    SelectObjectsInRect(RECT{10 * 16, 10 * 16, 150 * 16, 100 * 16});
    EXPECT_EQ(view_.selectionCount, 1);
    EXPECT_TRUE(ObjectAt(inside)->selected);
    EXPECT_FALSE(ObjectAt(across)->selected);
    EXPECT_TRUE(Dark(20, 20)) << "the marked object's corner handle is drawn";
    EXPECT_TRUE(Dark(60, 50));
    EXPECT_FALSE(Dark(100, 20)) << "the object left unmarked gets no handle";
    // A second band over the same object marks nothing more and leaves the
    // drawn handles as they are.
    SelectObjectsInRect(RECT{10 * 16, 10 * 16, 150 * 16, 100 * 16});
    EXPECT_EQ(view_.selectionCount, 1);
    EXPECT_TRUE(Dark(20, 20));
    // Redrawing the selection's handles inverts them away.
    RedrawSelectionHandles(1);
    EXPECT_FALSE(Dark(20, 20));
    EXPECT_FALSE(Dark(60, 50));
}

TEST_F(DesignMarkedObjectsTest, TheBodyBandSpansTheSelectedColumnsOverTheBodysHeight) {
    doc_.stateFlags |= kStateFlowLayout;
    const uint16_t first = Add(20, 40, 60, 60);
    const uint16_t second = Add(80, 40, 140, 60);
    const uint16_t other = Add(200, 40, 240, 60);
    RECT band{};
    EXPECT_FALSE(HighlightBodyBand(0, nullptr, &band)) << "nothing selected: no band";
    SelectDesignObject(first, 0);
    SelectDesignObject(second, kSelectAdd);
    const RECT body = GetAreaRect(AreaRef{kAreaContainerBody, root_});
    const POINT in{100 * 16, body.bottom - 1};
    ASSERT_TRUE(HighlightBodyBand(0, &in, &band));
    EXPECT_EQ(band.left, 20 * 16);
    EXPECT_EQ(band.right, 140 * 16);
    EXPECT_EQ(band.top, body.top);
    EXPECT_EQ(band.bottom, body.bottom);
    const POINT below{100 * 16, body.bottom + 16};
    EXPECT_FALSE(HighlightBodyBand(0, &below, &band));
    // One object's band is its own columns.
    ASSERT_TRUE(HighlightBodyBand(other, &in, &band));
    EXPECT_EQ(band.left, 200 * 16);
    EXPECT_EQ(band.right, 240 * 16);
    // An object outside the body's own space has no band.
    DesignObject strip{};
    SetObjectKindProc(ObjRect, &strip);
    strip.rect = RECT{0, 0, 320, 320};
    const uint16_t header = AddDesignObject(strip, 0, AreaRef{1, nullptr});
    EXPECT_FALSE(HighlightBodyBand(header, &in, &band));

    // Without a point the band is inverted on the screen: between the two
    // columns and above them too.
    PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS);
    RedrawMarkedObjects(0);
    EXPECT_TRUE(Dark(70, 10));
    EXPECT_TRUE(Dark(70, 50));
    EXPECT_FALSE(Dark(170, 50)) << "outside the band";
    EXPECT_FALSE(Dark(220, 50));

    // The band's right edge takes the column reaching furthest right, to
    // size the columns together; a point between the columns hits the
    // front-most selected one.
    int handle = 0;
    EXPECT_EQ(HitTestSelectionHandles(140, 100, &handle), second);
    EXPECT_EQ(handle, 5);
    EXPECT_EQ(HitTestObjectAt(70, 100), second);
    EXPECT_EQ(HitTestObjectAt(170, 100), 0) << "outside the band";
}

} // namespace
