// The trackers of messages 6, 8 and 9: grid snapping, the shift
// constraints, a click that makes nothing, outlines that leave nothing
// behind, and the minimum sizes of resizing.
#include <gtest/gtest.h>

#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/testkit.h"
#include "platform/user/messages.h"

namespace {

// Zoom divisor 1: view DC units are document units. The body starts at
// (1000, 500); the grid is 1920 apart.
class TrackingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so")); // fonts measure on the printer reference
        doc_.zoomDivisor = 1;
        doc_.gridSpacingX = doc_.gridSpacingY = 1920;
        view_.bodyRect = RECT{1000, 500, 20000, 20000};
        AppState().currentDocumentData = &doc_;
        AppState().currentViewData = &view_;
        ObjectServices() = ObjectServiceHooks{};
        ViewServices() = ViewServiceHooks{};
        InstallTrackingServices();
        TrackingDragCode() = 0;
        POINT origin{0, 0};
        SetAreaOrigin(&origin);
        object_.proc = DefaultObjectProc;
    }
    void TearDown() override {
        AppState().currentDocumentData = nullptr;
        AppState().currentViewData = nullptr;
        AppState().viewDC = HDC();
        ObjectServices() = ObjectServiceHooks{};
        ViewServices() = ViewServiceHooks{};
    }
    TrackingRequest At(int32_t x, int32_t y, uint32_t keys = 0) {
        TrackingRequest r{};
        r.point = POINT{x, y};
        r.keys = keys;
        return r;
    }
    // Begin at (x0, y0), one move and the end at (x1, y1).
    RECT Band(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t keys = 0) {
        TrackRubberBand(nullptr, nullptr, &object_, At(x0, y0, keys), kTrackBegin);
        TrackRubberBand(nullptr, nullptr, &object_, At(x1, y1, keys), kTrackMove);
        CreateRecord *r = TrackRubberBand(nullptr, nullptr, &object_, At(x1, y1, keys), kTrackEnd);
        EXPECT_NE(r, nullptr);
        return r ? r->rect : RECT{};
    }
    DocumentData doc_{};
    ViewData view_{};
    DesignObject object_{};
};

TEST_F(TrackingTest, SnappingRoundsToTheNearestLineFromTheBodyOrigin) {
    struct Case {
        int32_t x, snapped;
    } cases[] = {
        {1000 + 959, 1000}, {1000 + 960, 2920}, {1000 - 959, 1000}, {1000 - 960, -920}, {1000 + 1920 * 3 + 1, 6760},
    };
    for (const Case &c : cases) {
        POINT p{c.x, 500};
        SnapPointToGridAlways(&p);
        EXPECT_EQ(p.x, c.snapped) << c.x;
        EXPECT_EQ(p.y, 500);
        // Without the switch the tracker's snap leaves the point alone.
        POINT q{c.x, 7};
        SnapPointToGrid(nullptr, &q);
        EXPECT_EQ(q.x, c.x);
    }
    doc_.displayFlags = kDisplaySnapToGrid;
    const RECT bounds{0, 0, 2000, 2000};
    POINT p{1000 + 960, 3000};
    SnapPointToGrid(&bounds, &p);
    EXPECT_EQ(p.x, 2000) << "snapped to 2920, then clamped";
    EXPECT_EQ(p.y, 2000);
}

TEST_F(TrackingTest, ShiftMakesSquaresAndStraightLines) {
    struct Case {
        uint32_t keys;
        int32_t dx, dy;
        RECT expected;
    } cases[] = {
        {MK_SHIFT, 30, 10, {100, 100, 110, 110}},
        {MK_CONTROL, 10, 30, {100, 100, 110, 110}},
        {MK_SHIFT | kTrackLineKeys, 30, 10, {100, 100, 130, 100}},
        {MK_SHIFT | kTrackLineKeys, 10, 30, {100, 100, 100, 130}},
        {MK_SHIFT | kTrackLineKeys, 30, 20, {100, 100, 120, 120}},
        {MK_SHIFT, -30, 10, {90, 100, 100, 110}},
        {0, 30, 10, {100, 100, 130, 110}},
    };
    for (const Case &c : cases) {
        RECT r = Band(100, 100, 100 + c.dx, 100 + c.dy, c.keys);
        EXPECT_EQ(r.left, c.expected.left) << c.dx << "," << c.dy;
        EXPECT_EQ(r.top, c.expected.top) << c.dx << "," << c.dy;
        EXPECT_EQ(r.right, c.expected.right) << c.dx << "," << c.dy;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.dx << "," << c.dy;
    }
}

TEST_F(TrackingTest, AnEndWithoutAMoveCollapsesOntoTheAnchor) {
    TrackRubberBand(nullptr, nullptr, &object_, At(100, 100), kTrackBegin);
    CreateRecord *r = TrackRubberBand(nullptr, nullptr, &object_, At(400, 300), kTrackEnd);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(RectHasExtent(r->rect));
    EXPECT_EQ(r->rect.left, 100);
    // Message 8 makes nothing of it; a move of a click reports nothing.
    DesignObject templ{};
    templ.proc = DefaultObjectProc;
    TrackingRequest req = At(100, 100);
    SendObjectMessage(&templ, ObjMsgTrackCreate, kTrackBegin, reinterpret_cast<uintptr_t>(&req));
    req.point = POINT{400, 300};
    EXPECT_EQ(SendObjectMessage(&templ, ObjMsgTrackCreate, kTrackEnd, reinterpret_cast<uintptr_t>(&req)), 0);
    const RECT objectRect{0, 0, 50, 50};
    EXPECT_EQ(TrackMove(nullptr, &object_, At(10, 10), kTrackBegin, objectRect), nullptr);
    EXPECT_EQ(TrackMove(nullptr, &object_, At(500, 500), kTrackEnd, objectRect), nullptr);
    // Other phases do nothing.
    EXPECT_EQ(TrackRubberBand(nullptr, nullptr, &object_, At(1, 1), 3), nullptr);
}

TEST_F(TrackingTest, AMoveSnapsAndStaysInsideItsBounds) {
    doc_.displayFlags = kDisplaySnapToGrid;
    InstallTrackingServices();
    TrackingRequest req = At(1000, 500);
    req.bounds = RECT{1000, 500, 9000, 9000};
    const RECT objectRect{1000, 500, 2000, 1000};
    EXPECT_EQ(TrackMove(nullptr, &object_, req, kTrackBegin, objectRect), nullptr);
    req.point = POINT{1000 + 1000, 500 + 100};
    EXPECT_EQ(TrackMove(nullptr, &object_, req, kTrackMove, objectRect), nullptr);
    CreateRecord *r = TrackMove(nullptr, &object_, req, kTrackEnd, objectRect);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rect.left, 2920);
    EXPECT_EQ(r->rect.top, 500) << "100 down snaps back to the origin's line";
    req.point = POINT{1000 + 50000, 500};
    TrackMove(nullptr, &object_, At(1000, 500), kTrackBegin, objectRect);
    TrackMove(nullptr, &object_, req, kTrackMove, objectRect);
    r = TrackMove(nullptr, &object_, req, kTrackEnd, objectRect);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rect.right, 9000);
}

// An object whose outline is a rectangle on the view DC and whose kind and
// minimum size the test chooses.
uint16_t g_kind = ObjRect;
int32_t g_minimumHeight = 0;
ObjectResult TestProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgGetKind:
        return g_kind;
    case ObjMsgMinimumSize:
        if (!g_minimumHeight)
            return 0;
        *reinterpret_cast<RECT *>(data) = RECT{0, 0, 0, g_minimumHeight};
        return 1;
    case ObjMsgDrawOutline: {
        const RECT &r = *reinterpret_cast<const RECT *>(data);
        HDC dc = AppState().viewDC;
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        return 0;
    }
    default:
        return DefaultObjectProc(o, message, flags, data);
    }
}

TEST_F(TrackingTest, OutlinesAreInvertedAndNoneIsLeftAtTheEnd) {
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
    DeleteDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 64, 64, WHITENESS);
    AppState().viewDC = dc;
    DesignObject o{};
    o.proc = TestProc;
    g_kind = ObjRect;
    TrackRubberBand(OutlineCallback, nullptr, &o, At(10, 10), kTrackBegin);
    TrackRubberBand(OutlineCallback, nullptr, &o, At(30, 30), kTrackMove);
    EXPECT_EQ(GetPixel(dc, 10, 20), 0u) << "the outline is drawn";
    TrackRubberBand(OutlineCallback, nullptr, &o, At(40, 40), kTrackMove);
    EXPECT_EQ(GetPixel(dc, 30, 20), 0x00FFFFFFu) << "the previous outline is gone";
    TrackRubberBand(OutlineCallback, nullptr, &o, At(40, 40), kTrackEnd);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            ASSERT_EQ(GetPixel(dc, x, y), 0x00FFFFFFu) << x << "," << y;
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    AppState().viewDC = HDC();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(TrackingTest, AChartIsNeverSmallerThanItsMinimum) {
    DesignObject o{};
    o.proc = TestProc;
    g_kind = ObjChart;
    g_minimumHeight = 0;
    o.rect = RECT{20000, 20000, 40000, 40000};
    ProcessCreateRecord().phase = 4; // the bottom-right handle
    TrackResize(&o, At(39000, 39000), kTrackBegin);
    TrackResize(&o, At(21000, 25000), kTrackMove);
    CreateRecord *r = TrackResize(&o, At(21000, 25000), kTrackEnd);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rect.left, 20000);
    EXPECT_EQ(r->rect.right, 20000 + kChartMinimumSize);
    EXPECT_EQ(r->rect.bottom, 20000 + kChartMinimumSize);
    // Dragged past the fixed corner, it turns over at full size.
    TrackResize(&o, At(10000, 39000), kTrackMove);
    r = TrackResize(&o, At(10000, 39000), kTrackEnd);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rect.left, 20000 - kChartMinimumSize);
    EXPECT_EQ(r->rect.right, 20000);
}

TEST_F(TrackingTest, TextObjectsKeepTheirMinimumAndGrowByWholeLines) {
    DesignObject o{};
    o.proc = TestProc;
    g_kind = ObjField;
    g_minimumHeight = 300;
    o.style.font.height = 240;
    CreateRecord &rec = ProcessCreateRecord();
    const POINT anchor{0, 1000};
    POINT p{500, 1000 + 100};
    ResizeConstraint(At(0, 0), &p, &rec.current, &anchor, &o);
    EXPECT_EQ(p.y, 1000 + 300) << "shorter than the minimum: the minimum";
    POINT q{500, 1000 + 300 + 1};
    ResizeConstraint(At(0, 0), &q, &rec.current, &anchor, &o);
    EXPECT_EQ(q.y, 1000 + 300) << "a unit past the minimum rounds back";
    POINT far{500, 1000 + 300 + 100000};
    ResizeConstraint(At(0, 0), &far, &rec.current, &anchor, &o);
    const int32_t grown = far.y - (1000 + 300);
    EXPECT_GT(grown, 0);
    // Whole lines: the growth is a multiple of one line height.
    int32_t line = 0;
    for (int32_t y = 1; y < 100000 && !line; y += 7) {
        POINT t{500, 1000 + 300 + y};
        ResizeConstraint(At(0, 0), &t, &rec.current, &anchor, &o);
        line = t.y - (1000 + 300);
    }
    ASSERT_GT(line, 0);
    EXPECT_EQ(grown % line, 0);
}

} // namespace
