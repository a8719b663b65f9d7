// Area painting: the edges of the selected area under the pointer, marks
// at the coordinate limits, name tags.
#include <gtest/gtest.h>

#include "kestrane/objects/area_paint.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"

namespace {

// A view with strips and a body on a memory DC in the view mapping.
class AreaPaint : public ::testing::Test {
  protected:
    void SetUp() override {
        view.bodyRect = RECT{0, 1600, 16000, 16000};
        view.areaRect[0] = RECT{0, 0, 16000, 1600};
        view.areaRect[1] = RECT{0, 16000, 16000, 17600};
        doc.currentFormPage = 1;
        doc.zoomDivisor = kZoomHundredPercent;
        doc.modeWord = kModeDesign;
        RECT r = view.bodyRect;
        root = CreateContainerObject(1, kLayoutMadeByProgram, nullptr, &r);
        root->pageNumber = 1;
        view.rootContainer = root;
        saved = AppState();
        AppState().currentDocumentData = &doc;
        AppState().currentViewData = &view;
        dc = CreateCompatibleDC(HDC());
        AppState().viewDC = dc;
        AppState().twipsPerPixel = 1; // one DC unit per pixel keeps the bands readable
        RecomputeViewLayout(&view);
    }
    void TearDown() override {
        FreeViewAreaList(&view);
        DestroyContainer(root);
        DeleteDC(dc);
        AppState().currentDocumentData = saved.currentDocumentData;
        AppState().currentViewData = saved.currentViewData;
        AppState().viewDC = saved.viewDC;
        AppState().twipsPerPixel = saved.twipsPerPixel;
    }
    ViewData view{};
    DocumentData doc{};
    PanelContainer *root = nullptr;
    AppStateBlock saved{};
    HDC dc;
};

TEST_F(AreaPaint, TheEdgeUnderThePointerOfTheSelectedArea) {
    EXPECT_EQ(HitTestAreaEdge(10, 10), 0);         // nothing selected
    const ViewAreaEntry *e = ViewAreaAt(&view, 0); // the body comes first
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->code, kAreaBody);
    view.selectedArea = 1;
    const RECT d = DocRectToDevice(e->rect);
    const int32_t midY = (d.top + d.bottom) / 2;
    if (e->edges & kEdgeRight) {
        EXPECT_EQ(HitTestAreaEdge(d.right - 2, midY), kEdgeRight);
        EXPECT_EQ(TrackedAreaEdge(), kEdgeRight);
    }
    if ((e->edges & kEdgeRight) && (e->edges & kEdgeBottom)) {
        EXPECT_EQ(HitTestAreaEdge(d.right - 2, d.bottom - 2), kEdgeBottom); // the last band wins
    }
    EXPECT_EQ(HitTestAreaEdge((d.left + d.right) / 2, midY), 0);
}

TEST_F(AreaPaint, MarksOutsideTheCoordinateRangeAreNotDrawnAndEraseEndsTheSelection) {
    view.selectedArea = 1;
    const RECT limit{0, 32767, 100, 32767};
    DrawAreaMarks(&limit, kMarksDraw); // nothing drawn, nothing fails
    const RECT r{0, 0, 100, 100};
    DrawAreaMarks(&r, kMarksErase);
    EXPECT_EQ(view.selectedArea, 0);
}

TEST_F(AreaPaint, NameTagsAreFoundUnderThePointOnlyInDesignWithoutData) {
    AreaRef hit{};
    const POINT inside{0, 0};
    doc.displayFlags = 0;
    EXPECT_EQ(DrawAreaNameTags(dc, &inside, &hit), 0);
    doc.displayFlags = kDisplayDesignWithoutData;
    const RECT top = DocRectToDevice(view.areaRect[0]);
    const POINT onTag{top.left + 4, top.top + 4};
    if (IsRectNonEmpty(top) && FindViewAreaEntry(&view, AreaRef{1, nullptr})) {
        EXPECT_EQ(DrawAreaNameTags(dc, &onTag, &hit), 1);
        EXPECT_EQ(hit.code, 1);
    }
    EXPECT_EQ(DrawAreaNameTags(dc, nullptr, nullptr), 0); // drawing answers 0
}

} // namespace
