// Rulers: the scale at a zoom, the three windows of a frame shown in
// design mode, the tracking lines drawn by inverting.
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/rulers.h"
#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "kestrane/viewsvc/textbinding.h"
#include "platform/gdi/gdi.h"

namespace {

using drawing_test::DrawingTest;

TEST(RulerScale, UnitsAndSubdivisionsFollowTheZoom) {
    const struct {
        int32_t dpi, zoom;
        bool cm;
        int32_t pixels, subdivisions;
        bool labelsOne;
    } cases[] = {
        {96, 16, false, 96, 8, true},                               // 100 %: 96 / 9 = 10, capped at 8
        {96, 64, false, 24, 2, true},                               // 25 %
        {96, 64, true, 9, 1, false},                                // 25 %, centimetres: every second one labelled
        {96, 16, true, 37, 2, true},  {96, 4, true, 151, 10, true}, // 400 %
        {96, 32, false, 48, 4, true}, {96, 128, false, 12, 1, false},
    };
    for (const auto &c : cases) {
        const RulerScale s = ComputeRulerScale(c.dpi, c.zoom, c.cm);
        EXPECT_EQ(s.unitPixels, c.pixels) << c.zoom << (c.cm ? " cm" : " in");
        EXPECT_EQ(s.subdivisions, c.subdivisions) << c.zoom << (c.cm ? " cm" : " in");
        EXPECT_EQ(RulerLabelsUnit(s, 1), c.labelsOne) << c.zoom << (c.cm ? " cm" : " in");
        EXPECT_TRUE(RulerLabelsUnit(s, 2)) << c.zoom;
    }
    const RulerScale inch = ComputeRulerScale(96, 16, false), cm = ComputeRulerScale(96, 4, true);
    const int32_t inchTicks[] = {6, 8, 6, 10, 6, 8, 6};
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(RulerTickLength(inch, k), inchTicks[k - 1]) << k;
    EXPECT_EQ(RulerTickLength(cm, 5), 10);
    EXPECT_EQ(RulerTickLength(cm, 3), 6);
}

class RulersTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = RulerWindowProc;
        wc.lpszClassName = kRulerClass;
        RegisterClassA(&wc);
        frame_ = OpenDocument();
    }
    HWND Ruler(uint16_t id) { return GetDlgItem(frame_, id); }
    void Layout() { LayoutViewInFrame(frame_, GetDlgItem(frame_, kViewWindowId)); }
    HWND frame_;
};

TEST_F(RulersTest, DesignModeShowsThemBesideTheView) {
    for (uint16_t id : {kVerticalRulerId, kHorizontalRulerId, kRulerCornerId}) {
        ASSERT_TRUE(Ruler(id)) << id;
        EXPECT_FALSE(IsWindowVisible(Ruler(id))) << id;
    }
    Doc().modeWord = kModeDesign;
    Doc().displayFlags |= kDisplayRulers;
    Layout();
    RECT view{}, corner{}, horizontal{};
    GetWindowRect(GetDlgItem(frame_, kViewWindowId), &view);
    GetWindowRect(Ruler(kRulerCornerId), &corner);
    GetWindowRect(Ruler(kHorizontalRulerId), &horizontal);
    EXPECT_TRUE(IsWindowVisible(Ruler(kHorizontalRulerId)));
    EXPECT_EQ(corner.right - corner.left, kRulerWidth);
    EXPECT_EQ(corner.bottom - corner.top, kRulerHeight);
    EXPECT_EQ(view.left - corner.left, kRulerWidth);
    EXPECT_EQ(view.top - corner.top, kRulerHeight);
    EXPECT_EQ(horizontal.left, corner.right);
    UpdateWindow(Ruler(kHorizontalRulerId)); // paints without trouble
    Doc().modeWord = kModeRecordsShown;
    Layout();
    EXPECT_FALSE(IsWindowVisible(Ruler(kVerticalRulerId)));
}

TEST_F(RulersTest, TrackingLinesInvertAndEraseOnce) {
    Doc().modeWord = kModeDesign;
    Doc().displayFlags |= kDisplayRulers;
    Layout();
    HWND h = Ruler(kHorizontalRulerId);
    UpdateWindow(h);
    HDC dc = GetDC(h);
    const COLORREF before = GetPixel(dc, 40, 2);
    SetRulerTrackLines(40, 30, 0, 0);
    EXPECT_EQ(Doc().rulerMarkX, 40);
    EXPECT_EQ(Doc().rulerMarkY, 30);
    EXPECT_NE(GetPixel(dc, 40, 2), before) << "the line is drawn";
    EraseRulerTrackLines();
    EXPECT_EQ(GetPixel(dc, 40, 2), before) << "erasing draws it once more";
    EXPECT_EQ(Doc().rulerMarkX, 0);
    EraseRulerTrackLines(); // nothing stored: nothing drawn
    EXPECT_EQ(GetPixel(dc, 40, 2), before);
    SetRulerTrackLines(40, 30, 60, 50);
    SetRulerTrackLines(40, 30, 60, 50); // the old pair goes first
    EXPECT_NE(GetPixel(dc, 40, 2), before);
    EXPECT_EQ(Doc().rulerMark2X, 60);
    // Rulers off: nothing is stored or drawn.
    EraseRulerTrackLines();
    Doc().displayFlags &= uint16_t(~kDisplayRulers);
    SetRulerTrackLines(10, 10, 0, 0);
    EXPECT_EQ(Doc().rulerMarkX, 0);
    ReleaseDC(h, dc);
}

TEST_F(RulersTest, TheHorizontalRulerFollowsTheEditedText) {
    ASSERT_TRUE(testkit::CopyFromBuild(TextControlLibraryFile()));
    ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
    Doc().modeWord = kModeDesign;
    Doc().displayFlags |= kDisplayRulers;
    Layout();
    HWND view = GetDlgItem(frame_, kViewWindowId);
    HWND editor = CreateTextControlWindow(view, kTextControlId, RECT{40, 40, 340, 80});
    ASSERT_TRUE(editor);
    SetWindowTextA(editor, "Some text");
    EXPECT_TRUE(UpdateHorizontalRuler(editor));
    EXPECT_FALSE(UpdateHorizontalRuler(editor)) << "unchanged indents, tabs and place: no repaint";
    MoveWindow(editor, 60, 40, 300, 40, TRUE);
    EXPECT_TRUE(UpdateHorizontalRuler(editor));
    UpdateWindow(Ruler(kHorizontalRulerId)); // paints its markers
    EXPECT_TRUE(UpdateHorizontalRuler(HWND()));
    EXPECT_FALSE(UpdateHorizontalRuler(HWND()));
    DestroyWindow(editor);
    UnbindTextControlLibrary();
}

} // namespace
