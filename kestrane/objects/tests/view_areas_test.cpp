// The area list, the content rectangles and the design layout of panels.
#include <gtest/gtest.h>

#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/sysmetrics.h"

namespace {

// A view with strips and a body, made current with its document.
class ViewAreas : public ::testing::Test {
  protected:
    void SetUp() override {
        view.bodyRect = RECT{600, 1000, 12600, 15000};
        view.areaRect[0] = RECT{600, 0, 12600, 1000};
        view.areaRect[1] = RECT{600, 15000, 12600, 16000};
        view.areaRect[2] = RECT{600, 0, 12600, 500};
        view.areaRect[3] = RECT{600, 15500, 12600, 16000};
        doc.currentFormPage = 1;
        RECT r{600, 1000, 12600, 15000};
        root = CreateContainerObject(1, kLayoutMadeByProgram, nullptr, &r);
        root->pageNumber = 1;
        view.rootContainer = root;
        savedDoc = AppState().currentDocumentData;
        savedView = AppState().currentViewData;
        AppState().currentDocumentData = &doc;
        AppState().currentViewData = &view;
    }
    void TearDown() override {
        AppState().currentDocumentData = savedDoc;
        AppState().currentViewData = savedView;
        FreeViewAreaList(&view);
        DestroyContainer(root);
    }
    std::vector<uint16_t> Codes() {
        std::vector<uint16_t> codes;
        for (uint16_t i = 0; const ViewAreaEntry *e = ViewAreaAt(&view, i); i++)
            codes.push_back(e->code);
        return codes;
    }
    ViewData view{};
    DocumentData doc{};
    PanelContainer *root = nullptr;
    void *savedDoc = nullptr, *savedView = nullptr;
};

TEST_F(ViewAreas, OrderPerModeAndViewKind) {
    struct Case {
        uint16_t viewFlags, mode;
        std::vector<uint16_t> codes;
    } cases[] = {
        {kViewStripPair2, kModeRecordsShown, {5, 3, 4, 1, 2, 16}}, // browse: both pairs
        {kViewStripPair2, kModeDesign, {5, 3, 4, 16}},             // design without records
        {0, kModeDesign, {5, 1, 2, 16}},
        {kViewNoStrips, kModeRecordsShown, {5, 16}},
    };
    for (const Case &k : cases) {
        view.viewFlags = k.viewFlags;
        doc.modeWord = k.mode;
        RecomputeViewLayout(&view);
        EXPECT_EQ(Codes(), k.codes) << k.viewFlags << "/" << k.mode;
        EXPECT_EQ(view.areaCount, k.codes.size());
    }
    EXPECT_EQ(ViewAreaAt(&view, 1)->edges, kEdgesAll); // root body without strips
    view.viewFlags = 0;
    RecomputeViewLayout(&view);
    EXPECT_EQ(ViewAreaAt(&view, 3)->edges, kEdgeBottom);
}

TEST_F(ViewAreas, ContainersPanelsAndHitTests) {
    RECT r{1000, 2000, 7000, 6000};
    PanelContainer *child = CreateContainerObject(2, kLayoutRepeating | 2, root, &r);
    child->pageNumber = 2;
    AreaRef ref{kAreaContainerBody, child};
    PanelEntry band{};
    band.flags = kPanelTop;
    band.size = 400;
    ASSERT_EQ(InsertContainerPanel(&ref, &band), 1);
    doc.modeWord = kModeDesign;
    RecomputeViewLayout(&view);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{5, 1, 2, 16, 17, 16, 257}));
    // Far more areas than any fixed list: the list grows.
    for (int i = 0; i < 9; i++) {
        PanelContainer *c = CreateContainerObject(3, 0, root, &r);
        for (int j = 0; j < 5; j++) {
            AreaRef cr{kAreaContainerBody, c};
            ASSERT_EQ(InsertContainerPanel(&cr, &band), 1);
        }
    }
    RecomputeViewLayout(&view);
    EXPECT_EQ(view.areaCount, 7 + 9 * 6);
    for (int i = 0; i < 9; i++)
        DestroyContainer(root->children[1]);
    RecomputeViewLayout(&view);

    AreaRef hit{};
    doc.currentFormPage = 2;
    EXPECT_EQ(HitTestViewAreas(POINT{1500, 2100}, &hit), 7u); // the band, last in the list
    EXPECT_EQ(hit.code, 257);
    EXPECT_TRUE(EqualRect(&AreaTracking().limitRect, &ViewAreaAt(&view, 6)->rect)) << "the hit-area rectangle";
    EXPECT_EQ(hit.container, child);
    doc.currentFormPage = 1; // the child is on page 2: the root body answers
    EXPECT_EQ(HitTestViewAreas(POINT{1500, 2100}, &hit), 4u);
    EXPECT_EQ(hit.container, root);
    EXPECT_EQ(FindViewAreaEntry(&view, AreaRef{kAreaRowBlock, child}), 4);
    EXPECT_EQ(FindViewAreaEntry(&view, AreaRef{300, child}), 0);
    EXPECT_EQ(FindViewAreaEntry(&view, AreaRef{kAreaBody, nullptr}), 0);

    // The selection survives a rebuild through its reference.
    SelectViewAreaEntry(&view, 6, 1);
    AreaRef selected = GetSelectedAreaRef();
    EXPECT_EQ(selected.code, 257);
    view.viewFlags = kViewNoStrips;
    RecomputeViewLayout(&view);
    EXPECT_EQ(view.selectedArea, 5);
    EXPECT_EQ(GetSelectedAreaRef().code, 257);
    SelectViewAreaEntry(&view, 0, 0);
    EXPECT_EQ(GetSelectedAreaRef().code, kAreaContainerBody);
    EXPECT_EQ(GetAreaRect(AreaRef{kAreaContainerBody, child}).top, 2400);
    EXPECT_EQ(GetAreaRect(AreaRef{kAreaContainerBody, child}).bottom, 4400); // one of two rows
}

TEST_F(ViewAreas, ColumnsAndContentRect) {
    view.bodyRect = RECT{600, 1000, 12600, 15000};
    ASSERT_EQ(SetViewColumns(&view, 3), 1);
    EXPECT_EQ(view.columnStarts[0], 600);
    EXPECT_EQ(view.columnStarts[1], 3600);
    EXPECT_EQ(view.columnStarts[3], 9600);
    EXPECT_EQ(SetViewColumns(&view, 10), 0); // would write past the ten starts
    EXPECT_EQ(view.columnLines, 3);
    RECT content{};
    GetViewContentRect(0, &content);
    EXPECT_EQ(content.top, 1000);
    EXPECT_EQ(content.bottom, 15000);
    view.viewFlags = kViewStripPair2;
    GetViewContentRect(0, &content);
    EXPECT_EQ(content.top, 500);
    EXPECT_EQ(content.bottom, 15500);
}

// A container 6000 wide with a top band of 600 (code 257) and a bottom band
// of 400 (code 258) below it.
PanelContainer *TwoBandContainer() {
    RECT r{0, 0, 6000, 4000};
    PanelContainer *c = CreateContainerObject(1, 0, nullptr, &r);
    AreaRef ref{kAreaContainerBody, c};
    PanelEntry top{}, bottom{};
    top.flags = kPanelTop;
    top.size = 600;
    bottom.flags = kPanelBottom;
    bottom.size = 400;
    if (!c || InsertContainerPanel(&ref, &top) != 1 || InsertContainerPanel(&ref, &bottom) != 1)
        return nullptr;
    return c;
}

TEST(PanelLayout, BandsRowsAndThresholds) {
    PanelContainer *c = TwoBandContainer();
    ASSERT_NE(c, nullptr);
    c->rect = RECT{0, 0, 6000, 4000}; // insertion grew it; take the stated size
    struct Case {
        uint32_t mask;
        uint16_t code;
        int32_t top, bottom;
    } cases[] = {
        {255, 16, 600, 3600}, {255, 258, 3600, 4000}, {255, 257, 0, 600}, {254, 16, 0, 3000}, {254, 258, 3000, 3400},
    };
    for (const Case &k : cases) {
        RECT io = c->rect;
        GetPanelRect(c, k.code, k.mask, &io);
        EXPECT_EQ(io.top, k.top) << k.mask << "/" << k.code;
        EXPECT_EQ(io.bottom, k.bottom) << k.mask << "/" << k.code;
    }
    // A body 640 wide or less does not count: the bottom band moves up.
    c->rect.right = 600;
    RECT io = c->rect;
    GetPanelRect(c, 258, 255, &io);
    EXPECT_EQ(io.top, 600);
    EXPECT_EQ(io.bottom, 1000);
    io = c->rect;
    GetContainerRowRect(c, 255, &io);
    EXPECT_EQ(io.bottom, 1000);
    DestroyContainer(c);

    RECT block{0, 0, 1000, 8000};
    for (uint32_t rows : {4u, 0u}) {
        PanelContainer *rep = CreateContainerObject(2, kLayoutRepeating | rows, nullptr, &block);
        RECT a = rep->rect, b = rep->rect;
        GetPanelRect(rep, kAreaContainerBody, 255, &a);
        GetPanelRect(rep, kAreaRowBlock, 255, &b);
        EXPECT_EQ(a.bottom, rows ? 2000 : 8000); // a row count of 0 reads as 1
        EXPECT_EQ(b.bottom, 8000);
        DestroyContainer(rep);
    }
}

// Bands taller than their container leave the body no height: the body is
// empty where the top bands end (never inverted), and the bottom band
// follows it, neither over the top band nor above the container, as it does
// when a narrow body collapses.
TEST(PanelLayout, BandsTallerThanTheContainerLeaveAnEmptyBody) {
    PanelContainer *c = TwoBandContainer();
    ASSERT_NE(c, nullptr);
    struct Case {
        int32_t height;
        uint32_t mask;
        uint16_t code;
        int32_t top, bottom;
    } const cases[] = {
        {1000, 255, 16, 600, 600}, {1000, 255, 258, 600, 1000}, // exactly full: unchanged
        {800, 255, 16, 600, 600},  {800, 255, 258, 600, 1000},  {800, 255, 257, 0, 600}, {0, 255, 16, 600, 600},
        {0, 255, 258, 600, 1000},  {0, 254, 16, 0, 0},          {0, 254, 258, 0, 400},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.height << "/" << k.mask << "/" << k.code);
        c->rect = RECT{0, 0, 6000, k.height};
        RECT io = c->rect;
        GetPanelRect(c, k.code, k.mask, &io);
        EXPECT_EQ(io.top, k.top);
        EXPECT_EQ(io.bottom, k.bottom);
    }
    // A repeating container's row of a body with no height is empty too.
    c->layout = uint16_t(kLayoutRepeating | 2);
    c->rect = RECT{0, 0, 6000, 0};
    RECT io = c->rect;
    GetPanelRect(c, kAreaContainerBody, 255, &io);
    EXPECT_EQ(io.top, 600);
    EXPECT_EQ(io.bottom, 600);
    DestroyContainer(c);
}

TEST(PanelLayout, RootFitsItsSpanAndScalesBands) {
    RECT r{0, 0, 1000, 4000};
    PanelContainer *root = CreateContainerObject(1, 0, nullptr, &r);
    root->panelCount = 2;
    root->panels[0].flags = kPanelTop;
    root->panels[0].size = 1000;
    root->panels[1].flags = kPanelBottom;
    root->panels[1].size = 3000;
    RECT childRect{0, 3000, 1000, 4000};
    PanelContainer *child = CreateContainerObject(2, 0, root, &childRect);
    FitRootContainer(root, RECT{100, 500, 900, 2500}, RECT{0, 0, 1000, 4000});
    EXPECT_EQ(root->rect.top, 500);
    EXPECT_EQ(root->rect.bottom, 2500); // it filled the old span: it fills the new one
    EXPECT_EQ(root->panels[0].size, 500);
    EXPECT_EQ(root->panels[1].size, 1500);
    EXPECT_EQ(child->rect.top, 3500);
    EXPECT_EQ(child->rect.bottom, 2500); // clipped to the container
    EXPECT_EQ(child->rect.right, 900);
    DestroyContainer(root);
}

} // namespace

namespace {

TEST_F(ViewAreas, StripAndPanelStylesOfTheSelection) {
    PanelContainer strips[4] = {};
    view.areaContainers = strips;
    doc.modeWord = kModeDesign;
    RecomputeViewLayout(&view);
    AreaStyle style{};
    EXPECT_EQ(GetSelectedAreaStyle(&style), 1); // nothing selected: nothing copied
    PanelContainer attributes{};
    EXPECT_EQ(GetSelectedAreaAttributes(&attributes), 0);
    SelectViewAreaEntry(&view, 0, 1); // the page body has no style part
    EXPECT_EQ(GetSelectedAreaStyle(&style), 0);
    SelectViewAreaEntry(&view, 1, 1); // strip 1
    ObjectDrawStyle red{};
    red.lineColour = 0x0000FF;
    red.fillColour = 0x00FF00;
    ApplyStyleToSelectedAreas(red, kCopyFillColour);
    EXPECT_EQ(strips[0].style.fillColour, 0x00FF00u);
    EXPECT_EQ(strips[0].style.lineColour, 0u);
    ASSERT_EQ(GetSelectedAreaStyle(&style), 1);
    EXPECT_EQ(style.fillColour, 0x00FF00u);
    AreaRef strip{1, nullptr};
    ASSERT_EQ(GetSelectedAreaAttributes(&attributes), 1);
    EXPECT_EQ(attributes.style.fillColour, 0x00FF00u);
    attributes = PanelContainer{};
    ASSERT_EQ(GetAreaAttributes(&strip, &attributes), 1);
    EXPECT_EQ(strip.container, &strips[0]);
    EXPECT_EQ(attributes.style.fillColour, 0x00FF00u);
    view.areaContainers = nullptr;
}

} // namespace

namespace {

TEST_F(ViewAreas, ContainerFramesOutsideTheirBody) {
    RECT r{1000, 2000, 7000, 6000};
    PanelContainer *child = CreateContainerObject(2, kLayoutRepeating | 2, root, &r);
    child->pageNumber = 1;
    AreaRef ref{kAreaContainerBody, child};
    PanelEntry band{};
    band.flags = kPanelTop;
    band.size = 400;
    ASSERT_EQ(InsertContainerPanel(&ref, &band), 1); // rows of 2000 below a 400 band
    view.viewFlags = kViewNoStrips;
    doc.zoomDivisor = 16;
    RecomputeViewLayout(&view);
    AreaRef hit{};
    // Device points at 100 %: one pixel is 16 document units.
    EXPECT_EQ(HitTestContainerFrame(POINT{1500 / 16, 6000 / 16}, &hit), 1u); // second row: outside the body row
    EXPECT_EQ(hit.code, kAreaRowBlock);
    const ViewAreaEntry *block = ViewAreaAt(&view, FindViewAreaEntry(&view, AreaRef{kAreaRowBlock, child}));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(EqualRect(&AreaTracking().limitRect, &block->rect)) << "the row block's rectangle is the hit area";
    EXPECT_EQ(HitTestContainerFrame(POINT{1500 / 16, 3000 / 16}, &hit), 0u); // inside the body row
    // With an area selected, the frame test reads it into the tracked area.
    SelectViewAreaEntry(&view, 2, 1);
    AreaTracking().trackedArea = AreaRef{};
    HitTestContainerFrame(POINT{1500 / 16, 6000 / 16}, &hit);
    EXPECT_EQ(AreaTracking().trackedArea.container, ViewAreaAt(&view, 2)->container);
    EXPECT_EQ(AreaTracking().trackedArea.code, ViewAreaAt(&view, 2)->code);
    SelectViewAreaEntry(&view, 0, 0);

    // While an area is tracked, every area's origin is the tracking origin.
    ProcessCreateRecord().tracking[kTrackingOriginX] = 123;
    ProcessCreateRecord().tracking[kTrackingOriginY] = 456;
    ObjectServices().trackingMode = [] { return 1001; };
    SetAreaOriginFromRef(AreaRef{kAreaRowBlock, child});
    EXPECT_EQ(GetAreaOrigin()->x, 123);
    EXPECT_EQ(GetAreaOrigin()->y, 456);
    ObjectServices().trackingMode = nullptr;
    SetAreaOriginFromRef(AreaRef{kAreaRowBlock, child});
    EXPECT_EQ(GetAreaOrigin()->x, 1000);
    RECT body{};
    EXPECT_EQ(FindContainerBodyEntry(ViewAreaAt(&view, 2), &body), 1u);
    EXPECT_EQ(body.top, 2400);
    doc.currentFormPage = 2;
    EXPECT_EQ(FindContainerBodyEntry(ViewAreaAt(&view, 2), &body), 0u);
}

} // namespace

namespace {

// Rendered layout without a built object order is the design layout; with
// an order, panels and the body follow their content's extent.
TEST_F(ViewAreas, RenderedLayoutFollowsTheDesignWithoutAnOrder) {
    RECT r{0, 0, 6000, 4000};
    PanelContainer *c = CreateContainerObject(2, 0, root, &r);
    AreaRef ref{kAreaContainerBody, c};
    PanelEntry top{}, bottom{};
    top.flags = kPanelTop;
    top.size = 600;
    bottom.flags = kPanelBottom;
    bottom.size = 400;
    ASSERT_EQ(InsertContainerPanel(&ref, &top), 1);
    const uint16_t topCode = ref.code;
    ref.code = kAreaContainerBody;
    ASSERT_EQ(InsertContainerPanel(&ref, &bottom), 1);
    const uint16_t bottomCode = ref.code;
    c->rect = r;
    RECT design{0, 0, 0, 0}, rendered{0, 0, 0, 0};
    GetContainerRowRect(c, kDesignRowMask, &design);
    GetRenderedRowRect(c, kDesignRowMask, &rendered, nullptr);
    EXPECT_EQ(rendered.bottom, design.bottom);
    EXPECT_EQ(rendered.right, design.right);
    for (uint16_t code : {uint16_t(kAreaContainerBody), topCode, bottomCode}) {
        RECT a{0, 0, 0, 0}, b{0, 0, 0, 0};
        GetPanelRect(c, code, kDesignRowMask, &a);
        GetRenderedPanelRect(c, code, kDesignRowMask, &b);
        EXPECT_EQ(b.top, a.top) << code;
        EXPECT_EQ(b.bottom, a.bottom) << code;
    }
    RECT body{0, 0, 0, 0};
    GetRenderedPanelRect(c, kAreaContainerBody, kDesignRowMask, &body);
    EXPECT_EQ(body.top, 600);
    EXPECT_EQ(body.bottom, 3600);
    EXPECT_EQ(GetAreaContentExtent(AreaRef{topCode, c}, 0), 0);

    // With an order but no objects in the areas nothing grows: the rendered
    // row is the design row.
    ObjectOrderEntry none{};
    doc.objectOrder = &none;
    doc.objectOrderCount = 0;
    RECT row{0, 0, 0, 0};
    GetRenderedRowRect(c, kDesignRowMask, &row, nullptr);
    EXPECT_EQ(row.bottom, design.bottom);
    doc.objectOrder = nullptr;
}

} // namespace
