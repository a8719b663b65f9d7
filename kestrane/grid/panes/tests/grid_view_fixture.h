// What the grid view window tests share: a worksheet view window over the
// grid model's document of one table (40 rows), shown headless in a window
// of our own whose device context maps twips, rows of 16 pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/grid/model/tests/grid_fixture.h"
#include "kestrane/grid/view/view_window.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace grid_view_test {

constexpr const char *kHostClass = "GridViewTestHost";
constexpr int kWidth = 420, kHeight = 260;
inline mmViewWin *g_view = nullptr;

inline LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_view && g_view->HostWindow() == window) {
        MessageRecord r{uint32_t(lParam), uint32_t(wParam), message, window};
        const int32_t answer = g_view->HandleMessage(r);
        if (answer || message == WM_PAINT)
            return answer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class GridViewTest : public grid_test::GridDocumentTest {
  protected:
    int RowCount() const override { return 40; }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridDocumentTest::SetUp());
        RegisterGridDataRecords();
        WNDCLASSA wc{};
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = kHostClass;
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, kHostClass, "grid", WS_OVERLAPPEDWINDOW, 0, 0, WindowWidth(), kHeight, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(window_);
        HDC dc = GetDC(window_);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 1440, 1440, nullptr);
        SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
        AppState().currentViewWindow = window_;
        AppState().viewDC = dc;
        AppState().referenceDC = dc;
        grid_.reset(MakeGrid());
        ASSERT_TRUE(grid_);
        // Rows of 16 pixels, whatever font the headless reference has.
        if (auto *records = dynamic_cast<VRecordAxis *>(grid_->rows))
            records->recordItem.SetSize(16 * AppState().twipsPerPixel);
        g_view = view_ = new mmViewWin(window_, grid_.get(), 0);
        ShowWindow(window_, SW_SHOW);
        LayoutViewWindow(view_);
        UpdateWindow(window_);
    }
    void TearDown() override {
        g_view = nullptr;
        delete view_;
        DestroyWindow(window_);
        AppState().currentViewWindow = HWND();
        AppState().viewDC = HDC();
        AppState().referenceDC = HDC();
        GridDocumentTest::TearDown();
    }
    // The grid the view shows: a column per field of the view.
    virtual AGridData *MakeGrid() { return AGridData::FromViewFields(); }
    virtual int WindowWidth() const { return kWidth; }
    void Key(UINT vk) { SendMessageA(window_, WM_KEYDOWN, vk, 0); }
    void Char(char c) { SendMessageA(window_, WM_CHAR, WPARAM(uint8_t(c)), 0); }
    int Column() { return view_->selection->anchor.first->GetIndex(); }
    int Row() { return view_->selection->anchor.second->GetIndex(); }
    VHeaderPane *Rows() { return view_->rowHeaders[0]; }
    VHeaderPane *Columns() { return view_->columnHeaders[0]; }
    void Scroll(VHeaderPane *h, uint32_t code, uint32_t thumb = 0) {
        MessageRecord r{0, code | thumb << 16, h->orientation ? uint32_t(WM_HSCROLL) : uint32_t(WM_VSCROLL), window_};
        h->OnScroll(r);
    }

    HWND window_ = HWND();
    std::unique_ptr<AGridData> grid_;
    mmViewWin *view_ = nullptr;
};

// The same view with columns 50 pixels wide, driven through the mouse by
// cell: the cell shown at (column, row) of the first data pane.
class GridCellsTest : public GridViewTest {
  protected:
    static constexpr int kColumnPixels = 50;
    static constexpr int kRowPixels = 16;
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(Prepare());
    }
    void Prepare() {
        const int32_t tpp = AppState().twipsPerPixel;
        for (VItem *item : static_cast<VListAxis *>(view_->xAxis)->items)
            item->SetSize(kColumnPixels * tpp);
        LayoutViewWindow(view_);
        InvalidateRect(window_, nullptr, TRUE);
        UpdateWindow(window_);
        pane_ = view_->panes[0]->GetRectInRoot();
        // Room for a press beyond the five columns.
        ASSERT_GT(pane_.right, pane_.left + 5 * kColumnPixels + 20);
    }
    // The host-window pixel in the middle of the cell shown at (column, row)
    // of pane 0 (rows counted from the first shown).
    POINT Cell(int column, int row) const {
        return POINT{pane_.left + column * kColumnPixels + kColumnPixels / 2,
                     pane_.top + row * kRowPixels + kRowPixels / 2};
    }
    void Mouse(UINT message, POINT p, uint32_t keys = 0) {
        SendMessageA(window_, message, keys, LPARAM(uint32_t(uint16_t(p.x)) | uint32_t(uint16_t(p.y)) << 16));
    }
    // Selects the block from one cell to another with the mouse.
    void Drag(POINT from, POINT to) {
        Mouse(WM_LBUTTONDOWN, from);
        Mouse(WM_MOUSEMOVE, to);
        Mouse(WM_LBUTTONUP, to);
    }
    // The selected block as {first column, first row, last column, last
    // row}; empty without one.
    std::vector<int> Block() const {
        const VCellCorners &c = view_->selection->corners;
        if (!c.startX)
            return {};
        return {c.startX->GetIndex(), c.startY->GetIndex(), c.endX->GetIndex(), c.endY->GetIndex()};
    }

    RECT pane_{};
};

// A worksheet whose columns are 60 pixels wide, for gestures on the column
// header band: the band's rectangle and a y inside it below its outer third.
class HeaderBandTest : public GridViewTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        tpp_ = AppState().twipsPerPixel;
        for (VItem *item : List()->items)
            item->SetSize(60 * tpp_);
        LayoutViewWindow(view_);
        InvalidateRect(window_, nullptr, TRUE);
        UpdateWindow(window_);
        band_ = Columns()->GetRectInRoot();
        y_ = band_.bottom - 3;
    }
    VListAxis *List() { return static_cast<VListAxis *>(view_->xAxis); }
    // The x of column i's far edge, in host pixels.
    int Edge(int i) { return band_.left + 60 * (i + 1); }
    void Mouse(UINT message, int x, int y, uint32_t keys = 0) {
        SendMessageA(window_, message, keys, LPARAM(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16));
    }
    std::vector<std::string> Headings() {
        std::vector<std::string> out;
        for (VItem *item : List()->items)
            out.push_back(item->GetHeading() ? item->GetHeading() : "");
        return out;
    }
    int SpanStart() { return List()->span.start ? List()->span.start->GetIndex() : -1; }
    int SpanEnd() { return List()->span.end ? List()->span.end->GetIndex() : -1; }

    int32_t tpp_ = 1;
    RECT band_{};
    int y_ = 0;
};

} // namespace grid_view_test
