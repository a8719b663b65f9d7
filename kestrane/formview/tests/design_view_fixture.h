// The design-view test fixture: a design view without record data at
// 100 % over a white pixel bitmap, with helpers for clicks and drags.
#pragma once

#include <gtest/gtest.h>
#include <vector>
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/formview/design_grid.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/design_track.h"
#include "kestrane/formview/design_view.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/formview/viewwalk.h"
#include "kestrane/objects/area_paint.h"
#include "kestrane/objects/area_tracking.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/shape_objects.h"
#include "kestrane/objects/tracking.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/testkit.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace design_fixture {

constexpr int kWidth = 400, kHeight = 300;
constexpr COLORREF kWhite = 0x00FFFFFF;

inline LRESULT CALLBACK DesignWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (DesignViewDispatch(w, m, wp, lp, &result))
        return result;
    return DefWindowProcA(w, m, wp, lp);
}

inline LPARAM At(int x, int y) { return LPARAM(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

// A design view without record data at 100 % (one pixel is 16 units):
// the body and its root container cover the window; the view DC is a
// white bitmap in pixels.
class DesignViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvcprr10.so"));
        ObjectServices() = ObjectServiceHooks{};
        ViewServices() = ViewServiceHooks{};
        FormViewServices() = FormViewHooks{};
        ViewLifeServices() = ViewLifeHooks{};
        InstallObjectTableServices();
        InstallViewAreaServices();
        InstallTrackingServices();
        InstallDesignViewServices();
        doc_.modeWord = kModeDesign;
        doc_.stateFlags = kStateDesignDrawing;
        doc_.displayFlags = kDisplayDesignWithoutData;
        doc_.zoomDivisor = 16;
        doc_.gridSpacingX = doc_.gridSpacingY = 1920;
        doc_.currentFormPage = 1;
        const RECT body{0, 0, kWidth * 16, kHeight * 16};
        view_.bodyRect = view_.pageRect = body;
        view_.viewFlags = kViewNoStrips | 0x0008; // its objects entered already
        root_ = CreateContainerObject(1, kLayoutMadeByProgram, nullptr, &body);
        root_->pageNumber = 1;
        view_.rootContainer = root_;
        view_.objectTable = CreateObjectTable();
        view_.pageTables[0] = view_.objectTable;
        view_.pageCount = 1;
        view_.currentPage = 1;
        AppStateBlock &st = AppState();
        st.currentDocumentData = &doc_;
        st.currentViewData = &view_;
        st.twipsPerPixel = 1;
        st.selectionHandle = RECT{-2, -2, 2, 2};
        RecomputeViewLayout(&view_);

        WNDCLASSA wc{};
        wc.lpfnWndProc = DesignWndProc;
        wc.lpszClassName = "DesignViewTest";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "DesignViewTest", "", WS_VISIBLE, 0, 0, kWidth, kHeight, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
        ASSERT_TRUE(window_);
        HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, kWidth, kHeight);
        DeleteDC(screen);
        old_ = SelectObject(dc_, bitmap_);
        PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS);
        st.viewDC = dc_;
        st.currentViewWindow = window_;
        // The view is the active document window's (it names itself as its
        // frame).
        SetPropA(window_, kViewWindowProperty, HANDLE::FromValue(window_.Value()));
        st.activeViewWindow = window_;
        LatchDesignTool(kPointerTool);
    }
    void TearDown() override {
        AppStateBlock &st = AppState();
        DestroyWindow(window_);
        FreeObjectTable(view_.pageTables[0]);
        FreeViewAreaList(&view_);
        DestroyContainer(root_);
        st.currentDocumentData = nullptr;
        st.currentViewData = nullptr;
        st.currentViewWindow = HWND();
        st.activeViewWindow = HWND();
        st.viewDC = HDC();
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        ObjectServices() = ObjectServiceHooks{};
        ViewServices() = ViewServiceHooks{};
        FormViewServices() = FormViewHooks{};
        ViewLifeServices() = ViewLifeHooks{};
    }
    // A rectangle in the root container's own space, in pixels.
    uint16_t Add(int left, int top, int right, int bottom, uint16_t kind = ObjRect) {
        DesignObject templ{};
        SetObjectKindProc(kind, &templ);
        templ.rect = RECT{left * 16, top * 16, right * 16, bottom * 16};
        templ.style.lineColour = 0;
        templ.style.fillColour = kWhite;
        templ.style.shadowColour = kColourNone;
        return AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, root_});
    }
    RECT PixelRect(uint16_t index) {
        DesignObject *o = ObjectAt(index);
        SetAreaOriginFromRef(o->area);
        RECT r = GetObjectRect(o);
        return RECT{r.left / 16, r.top / 16, r.right / 16, r.bottom / 16};
    }
    void Press(int x, int y, WPARAM keys = 0) { SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON | keys, At(x, y)); }
    void Move(int x, int y, WPARAM keys = 0) { SendMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON | keys, At(x, y)); }
    void Up(int x, int y, WPARAM keys = 0) { SendMessageA(window_, WM_LBUTTONUP, keys, At(x, y)); }
    void Drag(int x0, int y0, int x1, int y1, WPARAM keys = 0) {
        Press(x0, y0, keys);
        Move((x0 + x1) / 2, (y0 + y1) / 2, keys);
        Move(x1, y1, keys);
        Up(x1, y1, keys);
    }
    bool Selected(uint16_t index) { return ObjectAt(index)->selected != 0; }
    // A small top-level window of its own class (extra: its window bytes)
    // made the main frame; the test destroys it.
    HWND MakeMainFrame(const char *className, WNDPROC proc, int extra = 0) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.cbWndExtra = extra;
        wc.lpszClassName = className;
        RegisterClassA(&wc);
        HWND frame = CreateWindowExA(0, className, "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
        AppState().mainFrame = frame;
        return frame;
    }
    // The top strip (its bottom edge at pixel row 23) selected, and the
    // edge found under the pointer as a press would find it.
    AreaRef SelectTopStrip() {
        AreaRef strip{};
        const uint16_t entry = HitTestViewAreas(POINT{100, 200}, &strip);
        EXPECT_EQ(strip.code, 1);
        SelectViewAreaEntry(&view_, uint16_t(entry - 1), 1);
        EXPECT_EQ(HitTestAreaEdge(50, 23), kEdgeBottom);
        return strip;
    }
    // Design showing the record's data: the design painter is off.
    void ShowRecordData() {
        doc_.stateFlags = 0;
        doc_.displayFlags = 0;
        doc_.modeWord = kModeDesign | kModeRecordsShown;
    }
    bool AllWhite() {
        for (int y = 0; y < kHeight; y += 1)
            for (int x = 0; x < kWidth; x += 1)
                if (GetPixel(dc_, x, y) != kWhite)
                    return false;
        return true;
    }

    DocumentData doc_{};
    ViewData view_{};
    PanelContainer *root_ = nullptr;
    HWND window_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// A new document whose table 1 holds TOWN and NAME (text) and AMOUNT
// (number), made the current join; null when it cannot be made.
inline ADocumentFile *NewTownNameAmountDocument() {
    ADocumentFile *file = NewDocumentFile();
    if (!file)
        return nullptr;
    FieldDescriptor fields[3]{};
    fields[0] = FieldDescriptor{1, 20, -1, "TOWN", 0, 0, 0, 0, 0};
    fields[1] = FieldDescriptor{1, 28, -1, "NAME", 1, 1, 0, 0, 0};
    fields[2] = FieldDescriptor{0, 8, 2, "AMOUNT", 2, 2, 0, 0, 0};
    if (JoinSetTableFields(JoinGetTable(file->join, 1), fields, 3) != 1) {
        FreeDocumentFile(file);
        return nullptr;
    }
    AppState().currentJoin = file->join;
    return file;
}

} // namespace design_fixture
