// Selection handles invert twice back to nothing; activation tells the
// main frame.
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/viewsvc/tests/drawing_fixture.h"
#include "platform/gdi/gdi.h"

namespace {

using drawing_test::DrawingTest;

using ObjectWindowTest = DrawingTest;

TEST_F(ObjectWindowTest, HandlesDrawnTwiceAreGone) {
    HDC dc = CreateCompatibleDC(HDC());
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
    DeleteDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 64, 64, WHITENESS);
    AppStateBlock &st = AppState();
    st.viewDC = dc;
    st.twipsPerPixel = 1;
    st.selectionHandle = RECT{-2, -2, 2, 2};
    DocumentData doc{};
    doc.zoomDivisor = 16;
    st.currentDocumentData = &doc;
    POINT origin{0, 0};
    SetAreaOrigin(&origin);

    DesignObject o{};
    o.proc = DefaultObjectProc;
    o.rect = RECT{16 * 10, 16 * 10, 16 * 30, 16 * 30}; // device (10,10)-(30,30)
    SendObjectMessage(&o, ObjMsgDrawHandles, 0, 0);
    EXPECT_NE(GetPixel(dc, 8, 8), 0x00FFFFFFu); // the top-left handle at (9,9)
    EXPECT_NE(GetPixel(dc, 31, 31), 0x00FFFFFFu);
    EXPECT_EQ(GetPixel(dc, 20, 20), 0x00FFFFFFu);
    SendObjectMessage(&o, ObjMsgDrawHandles, 0, 0);
    EXPECT_EQ(GetPixel(dc, 8, 8), 0x00FFFFFFu);
    EXPECT_EQ(GetPixel(dc, 31, 31), 0x00FFFFFFu);
    o.flags2 = kObj2NoHandles;
    SendObjectMessage(&o, ObjMsgDrawHandles, 0, 0);
    EXPECT_EQ(GetPixel(dc, 8, 8), 0x00FFFFFFu);

    st.currentDocumentData = nullptr;
    st.viewDC = HDC();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(ObjectWindowTest, ActivationPostsThePaletteUpdateToTheMainFrame) {
    DesignObject o{};
    o.proc = DefaultObjectProc;
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgActivate, 0x10, 0), 0); // from a click: nothing
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, AppState().mainFrame, 1058, 1058, PM_REMOVE));
    EXPECT_EQ(SendObjectMessage(&o, ObjMsgActivate, 0, 0), 1);
    ASSERT_TRUE(PeekMessageA(&msg, AppState().mainFrame, 1058, 1058, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(1540));
}

} // namespace
