// The picture drawing window and the object under it: the mouse reaches the
// object's script (mousemove pressed or not, mousedown from the window's
// second press on, mouseup then click), a quick second press or a double
// click is a space for the view, and tab, enter and escape go on to it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/formview/tests/design_view_fixture.h"
#include "kestrane/formview/viewmouse.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"

namespace {

struct RaisedDrawingEvent {
    uint16_t index;
    int32_t event, x, y, keys;
    bool operator==(const RaisedDrawingEvent &) const = default;
};
std::vector<RaisedDrawingEvent> g_drawingEvents;
std::vector<WPARAM> g_viewCharacters;

LRESULT CALLBACK DrawingEventsViewProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        g_viewCharacters.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

class PictureDrawingEventsTest : public design_fixture::DesignViewTest {
  protected:
    void SetUp() override {
        DesignViewTest::SetUp();
        ASSERT_TRUE(RegisterPictureDrawingClass(HINSTANCE()));
        WNDCLASSA wc{};
        wc.lpfnWndProc = DrawingEventsViewProc;
        wc.lpszClassName = "DrawingEventsView";
        RegisterClassA(&wc);
        // A view of its own that logs the characters it is given.
        view_window_ = CreateWindowExA(0, "DrawingEventsView", "", WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(),
                                       HINSTANCE(), nullptr);
        ASSERT_TRUE(view_window_);
        AppState().currentViewWindow = view_window_;
        g_drawingEvents.clear();
        g_viewCharacters.clear();
        FormViewServices().objectHandlesScriptEvent = [](uint16_t, int32_t) { return true; };
        FormViewServices().raiseObjectScriptEvent = [](uint16_t index, int32_t event, int32_t x, int32_t y,
                                                       int32_t keys) {
            g_drawingEvents.push_back(RaisedDrawingEvent{index, event, x, y, keys});
        };
    }
    void TearDown() override {
        DestroyWindow(view_window_);
        DesignViewTest::TearDown();
    }
    // A drawing window of object index over (left, top) - (left + 40, top + 20).
    HWND Drawing(uint16_t index, int left, int top) {
        PictureDrawingParams p{HMETAFILE(), SIZE{40, 20}, index};
        return CreateWindowExA(WS_EX_TRANSPARENT, kPictureDrawingClass, "", WS_CHILD | WS_VISIBLE, left, top, 40, 20,
                               view_window_, HMENU::FromValue(uint32_t(kPictureDrawingWindowId)), HINSTANCE(), &p);
    }
    static void Pump() {
        MSG m{};
        while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
    }
    HWND view_window_;
};

TEST_F(PictureDrawingEventsTest, TheMouseOverTheDrawingReachesTheObjectsScript) {
    const uint16_t index = Add(20, 10, 60, 30);
    HWND w = Drawing(index, 20, 10);
    ASSERT_TRUE(w);
    // A move without a press is heard and draws nothing; the window's first
    // press is not heard (the later ones are); a release is mouseup then
    // click. Points are relative to the object, as the view sees them.
    SendMessageA(w, WM_MOUSEMOVE, 0, design_fixture::At(5, 7));
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, design_fixture::At(5, 7));
    SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, design_fixture::At(9, 8));
    SendMessageA(w, WM_LBUTTONUP, MK_SHIFT, design_fixture::At(9, 8));
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, design_fixture::At(2, 3));
    const std::vector<RaisedDrawingEvent> want{
        {index, kObjectEventMouseMove, 5, 7, 0},          {index, kObjectEventMouseMove, 9, 8, MK_LBUTTON},
        {index, kObjectEventMouseUp, 9, 8, MK_SHIFT},     {index, kObjectEventClick, 9, 8, MK_SHIFT},
        {index, kObjectEventMouseDown, 2, 3, MK_LBUTTON},
    };
    EXPECT_EQ(g_drawingEvents, want);
    SendMessageA(w, WM_LBUTTONUP, 0, design_fixture::At(2, 3));
    bool drawn = false;
    HMETAFILE strokes = TakePictureDrawing(w, &drawn);
    EXPECT_TRUE(drawn) << "the pressed move drew";
    if (strokes)
        DeleteMetaFile(strokes);
    DestroyWindow(w);

    // A window of no object, and one whose view is not the current view,
    // raise nothing of the kind.
    const struct {
        uint16_t index;
        bool current;
    } quiet[] = {{0, true}, {index, false}};
    for (const auto &c : quiet) {
        g_drawingEvents.clear();
        HWND other = Drawing(c.index, 20, 10);
        ASSERT_TRUE(other);
        AppState().currentViewWindow = c.current ? view_window_ : HWND();
        SendMessageA(other, WM_MOUSEMOVE, 0, design_fixture::At(5, 7));
        EXPECT_TRUE(g_drawingEvents.empty()) << c.index;
        AppState().currentViewWindow = view_window_;
        DestroyWindow(other);
    }
}

// A picture field redrawn in the view: its place with room for the edit
// frame while it is the one being edited, else just inside its frame.
TEST_F(PictureDrawingEventsTest, ARedrawnPictureFieldInvalidatesItsPlace) {
    const uint16_t index = Add(20, 10, 60, 30, ObjPictPlus);
    DesignObject *o = ObjectAt(index);
    ASSERT_NE(o, nullptr);
    const struct {
        bool edited;
        RECT want;
    } cases[] = {{false, RECT{21, 11, 59, 29}}, {true, RECT{17, 7, 63, 33}}};
    for (const auto &c : cases) {
        doc_.focusObject = c.edited ? index : 0;
        ValidateRect(view_window_, nullptr);
        SendObjectMessage(o, ObjMsgInvalidate, 0x40, 0);
        RECT r{};
        ASSERT_TRUE(GetUpdateRect(view_window_, &r, FALSE)) << c.edited;
        EXPECT_EQ(r.left, c.want.left) << c.edited;
        EXPECT_EQ(r.top, c.want.top) << c.edited;
        EXPECT_EQ(r.right, c.want.right) << c.edited;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.edited;
    }
    doc_.focusObject = 0;
}

TEST_F(PictureDrawingEventsTest, TheDrawingWindowShowsThePen) {
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(HINSTANCE(), kPictureDrawingClass, &wc));
    EXPECT_EQ(wc.hCursor, LoadCursorA(HINSTANCE(), IDC_PEN));
    EXPECT_NE(wc.hCursor, LoadCursorA(HINSTANCE(), IDC_ARROW));
    EXPECT_TRUE(wc.style & CS_DBLCLKS);
}

TEST_F(PictureDrawingEventsTest, AQuickSecondPressOrADoubleClickIsASpaceForTheView) {
    HWND w = Drawing(0, 20, 10);
    ASSERT_TRUE(w);
    // The first two presses of a fresh window, a moment apart: one space.
    for (int press = 0; press < 3; ++press) {
        PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, design_fixture::At(5, 5));
        PostMessageA(w, WM_LBUTTONUP, 0, design_fixture::At(5, 5));
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Pump();
    EXPECT_EQ(g_viewCharacters, std::vector<WPARAM>{VK_SPACE});
    // A double click is a space at once and begins no stroke.
    g_viewCharacters.clear();
    SendMessageA(w, WM_LBUTTONDBLCLK, MK_LBUTTON, design_fixture::At(5, 5));
    SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, design_fixture::At(30, 15));
    EXPECT_EQ(g_viewCharacters, std::vector<WPARAM>{VK_SPACE});
    bool drawn = true;
    HMETAFILE strokes = TakePictureDrawing(w, &drawn);
    EXPECT_FALSE(drawn);
    if (strokes)
        DeleteMetaFile(strokes);
    // Tab, enter and escape go on to the view; other characters stay.
    g_viewCharacters.clear();
    for (WPARAM c : {WPARAM(VK_TAB), WPARAM('a'), WPARAM(VK_RETURN), WPARAM(' '), WPARAM(VK_ESCAPE)})
        SendMessageA(w, WM_CHAR, c, 0);
    EXPECT_EQ(g_viewCharacters, (std::vector<WPARAM>{VK_TAB, VK_RETURN, VK_ESCAPE}));
    DestroyWindow(w);
}

// A fresh drawing window takes the keyboard; a press, a stroke and the
// release make the document of the view under it the current one.
TEST_F(PictureDrawingEventsTest, TheDrawingTakesTheFocusAndItsViewBecomesCurrent) {
    HWND w = Drawing(0, 20, 10);
    ASSERT_TRUE(w);
    EXPECT_EQ(GetFocus(), w);
    DestroyWindow(w);

    // A second document's view, with the drawing over it; the first view
    // stays current until the mouse acts.
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DocumentData));
    ASSERT_TRUE(data);
    HWND other =
        CreateWindowExA(0, "DrawingEventsView", "", WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(other);
    SetPropA(other, kDocumentDataProperty, HANDLE(data));
    PictureDrawingParams p{HMETAFILE(), SIZE{40, 20}, 0};
    const struct {
        const char *what;
        UINT message;
        WPARAM keys;
    } cases[] = {
        {"a press", WM_LBUTTONDOWN, MK_LBUTTON},
        {"a stroke", WM_MOUSEMOVE, MK_LBUTTON},
        {"the release", WM_LBUTTONUP, 0},
    };
    // The fixture's drawing DC is kept out of the releases.
    const HDC fixtureDC = AppState().viewDC;
    AppState().viewDC = HDC();
    const AppStateBlock saved = AppState();
    for (const auto &c : cases) {
        HWND drawing = CreateWindowExA(WS_EX_TRANSPARENT, kPictureDrawingClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20,
                                       other, HMENU::FromValue(uint32_t(kPictureDrawingWindowId)), HINSTANCE(), &p);
        ASSERT_TRUE(drawing);
        // The stroke continues a press made while the first view was current.
        if (c.message == WM_MOUSEMOVE) {
            SendMessageA(drawing, WM_LBUTTONDOWN, MK_LBUTTON, design_fixture::At(5, 5));
            ReleaseCurrentDocument();
            AppState() = saved;
        }
        ASSERT_EQ(AppState().currentViewWindow, view_window_) << c.what;
        SendMessageA(drawing, c.message, c.keys, design_fixture::At(9, 9));
        EXPECT_EQ(AppState().currentViewWindow, other) << c.what;
        EXPECT_EQ(AppState().currentDocumentWord, data.Value()) << c.what;
        ReleaseCurrentDocument();
        AppState() = saved;
        DestroyWindow(drawing);
    }
    // A view without a document of its own is left as it is.
    HWND bare = CreateWindowExA(WS_EX_TRANSPARENT, kPictureDrawingClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20,
                                view_window_, HMENU::FromValue(uint32_t(kPictureDrawingWindowId)), HINSTANCE(), &p);
    ASSERT_TRUE(bare);
    SendMessageA(bare, WM_LBUTTONDOWN, MK_LBUTTON, design_fixture::At(5, 5));
    SendMessageA(bare, WM_LBUTTONUP, 0, design_fixture::At(5, 5));
    EXPECT_EQ(AppState().currentViewWindow, view_window_);
    EXPECT_EQ(AppState().currentDocumentData, saved.currentDocumentData);
    DestroyWindow(bare);
    AppState().viewDC = fixtureDC;
    RemovePropA(other, kDocumentDataProperty);
    DestroyWindow(other);
    GlobalFree(data);
}

} // namespace
