// Painting static table objects through the shared painting view.
#include "kestrane/grid/data/table_paint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/data/screen_scale.h"
#include "kestrane/grid/panes/crosstab_header.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

// Window word 0 of the table objects' window: 32 bits, so it holds a mark
// (kHoldsView) while the window carries the painting view, never the
// view's address.
constexpr int kTableWindowBytes = 4;
constexpr LONG kHoldsView = 1;
constexpr int kTableWindowSize = 10;

struct PaintingState {
    char className[32] = "";
    bool registered = false;
    bool made = false; // a window made since the last release
    HWND window;
    mmViewWin *view = nullptr;
};
PaintingState &Painting() {
    static PaintingState state;
    return state;
}

// The twips mapping of the window's own context.
void MapTwips(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
}

mmViewWin *ViewOf(HWND window) {
    PaintingState &s = Painting();
    return window && window == s.window && GetWindowLongA(window, 0) == kHoldsView ? s.view : nullptr;
}

// A table object's view shows no scroll bars, split boxes or bar corner.
mmViewWin *MakeTableObjectView(HWND window, AGridData *grid) {
    auto *view = grid ? new (std::nothrow) mmViewWin(window, grid, 0) : new (std::nothrow) mmViewWin(window);
    if (view)
        view->showScrollBars = 0;
    return view;
}

// A message of the window's view. While a rendering paints (the view DC is
// neither the reference context nor whole-view printing's) it is handled
// as it comes (so too without a current drawing window); otherwise the
// window is the drawing window for its time and the window that was current
// before is current again afterwards.
LRESULT ViewMessage(mmViewWin *view, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AppStateBlock &st = AppState();
    MessageRecord record{uint32_t(lParam), uint32_t(wParam), message, window};
    const HWND previous = st.currentViewWindow;
    // Without a drawing window before there is none to go back to: the
    // message is handled as it comes rather than leave this one current.
    if (!previous || (st.viewDC && st.viewDC != st.printDC && st.viewDC != st.referenceDC))
        return view->HandleMessage(record);
    // While a page prints, the view measures and draws in the printer's
    // scale: the window is current for the message with the printer's DC
    // as view and measuring DC, and afterwards the printer's DCs and the
    // window printing are current again as they were (going back through
    // the window's activation would put a screen DC under the page).
    if (st.printDC && st.viewDC == st.printDC) {
        const HDC viewDC = st.viewDC, reference = st.referenceDC, measuring = st.measuringDC;
        SetCurrentDrawingWindow(window);
        const HDC own = st.viewDC;
        st.viewDC = st.measuringDC = st.printDC;
        const LRESULT result = view->HandleMessage(record);
        st.currentViewWindow = previous;
        st.viewDC = viewDC;
        st.referenceDC = reference;
        st.measuringDC = measuring;
        if (own && own != st.printDC)
            ::ReleaseDC(window, own);
        return result;
    }
    DocumentData *doc = Doc();
    SetCurrentDrawingWindow(window);
    const LRESULT result = view->HandleMessage(record);
    if (previous != window) {
        if (doc && Doc() == doc)
            SetCurrentDrawingWindow(previous);
        else
            ActivateDocumentWindow(previous);
    }
    return result;
}

// What loading a grid into the painting view would change of the document:
// the current view data's crosstab mark.
class KeptViewFlags {
  public:
    KeptViewFlags() : view_(View()), flags_(view_ ? view_->viewFlags : 0) {}
    ~KeptViewFlags() {
        if (view_ && view_ == View())
            view_->viewFlags = flags_;
    }
    KeptViewFlags(const KeptViewFlags &) = delete;
    KeptViewFlags &operator=(const KeptViewFlags &) = delete;

  private:
    ViewData *view_;
    uint16_t flags_;
};

// The document at 100 % while it lives: the grid sizes its items, bands
// and fonts by the document's zoom, and the painting view lays a table out
// and measures it as it prints (the caller scales the drawing itself).
class FullZoom {
  public:
    FullZoom() : doc_(Doc()), kept_(doc_ ? doc_->zoomDivisor : 0) {
        if (doc_)
            doc_->zoomDivisor = kUnitsPerTwip;
    }
    ~FullZoom() {
        if (doc_ && doc_ == Doc())
            doc_->zoomDivisor = kept_;
    }
    FullZoom(const FullZoom &) = delete;
    FullZoom &operator=(const FullZoom &) = delete;

  private:
    DocumentData *doc_;
    int32_t kept_;
};

// The shared window under the current view window while it lives (its
// place there is the object's while it paints or measures), under the
// main frame again afterwards.
class UnderCurrentView {
  public:
    UnderCurrentView() {
        const PaintingState &s = Painting();
        const HWND view = AppState().currentViewWindow;
        if (s.window && IsWindow(s.window) && view && IsWindow(view) && view != s.window &&
            GetParent(s.window) != view) {
            window_ = s.window;
            SetParent(window_, view);
        }
    }
    ~UnderCurrentView() {
        const HWND frame = AppState().mainFrame;
        if (window_ && IsWindow(window_) && frame && IsWindow(frame))
            SetParent(window_, frame);
    }
    UnderCurrentView(const UnderCurrentView &) = delete;
    UnderCurrentView &operator=(const UnderCurrentView &) = delete;

  private:
    HWND window_;
};

} // namespace

LRESULT CALLBACK TableObjectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PaintingState &s = Painting();
    LRESULT result = 0;
    if (mmViewWin *view = ViewOf(window)) {
        if (message == WM_DESTROY) {
            SetWindowLongA(window, 0, 0);
            s.view = nullptr;
            delete view;
        } else {
            result = ViewMessage(view, window, message, wParam, lParam);
        }
    } else if (message == WM_CREATE) {
        HDC dc = GetDC(window);
        if (!Doc() && dc) {
            const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
            if (dpi > 0)
                AppState().twipsPerPixel = 1440 / dpi;
        }
        if (dc)
            MapTwips(dc);
        const auto *create = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        auto *grid = create ? static_cast<AGridData *>(create->lpCreateParams) : nullptr;
        if (mmViewWin *made = MakeTableObjectView(window, grid)) {
            delete s.view;
            s.view = made;
            s.window = window;
            SetWindowLongA(window, 0, kHoldsView);
        } else {
            result = -1;
        }
        if (dc)
            ::ReleaseDC(window, dc);
    }
    if (result == 0)
        result = DefWindowProcA(window, message, wParam, lParam);
    return result;
}

mmViewWin *CreateTableObjectWindow(HWND parent, AGridData *grid) {
    PaintingState &s = Painting();
    if (!s.registered) {
        std::snprintf(s.className, sizeof s.className, "tvu%x", unsigned(AppState().programInstance.Value()));
        WNDCLASSA wc{};
        wc.style = CS_OWNDC | CS_DBLCLKS;
        wc.lpfnWndProc = TableObjectWindowProc;
        wc.cbWndExtra = kTableWindowBytes;
        wc.hInstance = AppState().programInstance;
        wc.hbrBackground = HBRUSH::FromValue(COLOR_BTNFACE + 1);
        wc.lpszClassName = s.className;
        s.registered = RegisterClassA(&wc) != 0;
        if (!s.registered)
            return nullptr;
    }
    // A child of the main frame; a program without one (a tool, a test)
    // keeps it as a window of its own.
    const DWORD style = parent ? WS_CHILD : WS_POPUP;
    HWND window = CreateWindowExA(0, s.className, "", style, 0, 0, kTableWindowSize, kTableWindowSize, parent, HMENU(),
                                  AppState().programInstance, grid);
    if (!window)
        return nullptr;
    s.made = true;
    if (HDC dc = GetDC(window)) {
        MapTwips(dc);
        ::ReleaseDC(window, dc);
    }
    return ViewOf(window);
}

mmViewWin *TablePaintingView() {
    PaintingState &s = Painting();
    if (s.view && IsWindow(s.window))
        return s.view;
    ReleaseTablePaintingView();
    return CreateTableObjectWindow(AppState().mainFrame, nullptr);
}

void MakeTableObjectWindowOnce() {
    // Once: a window that went with its frame (the program closing) is not
    // made again here, only by a paint that needs it.
    if (!Painting().made)
        TablePaintingView();
}

void ReleaseTablePaintingView() {
    PaintingState &s = Painting();
    s.made = false;
    if (s.window && IsWindow(s.window))
        DestroyWindow(s.window);
    // A window that went without its procedure leaves the view here.
    delete s.view;
    s.view = nullptr;
    s.window = HWND();
}

bool IsTableObjectWindow(HWND window) {
    const PaintingState &s = Painting();
    char name[sizeof s.className] = "";
    return s.registered && window && GetClassNameA(window, name, int(sizeof name)) > 0 &&
           std::strcmp(name, s.className) == 0;
}

namespace {

// The painting view showing grid at width x height pixels from the grid's
// first row and column: one pane, no chrome, a crosstab counted.
mmViewWin *PrepareView(const AGridData *grid, int32_t width, int32_t height) {
    mmViewWin *view = TablePaintingView();
    if (!view)
        return nullptr;
    {
        KeptViewFlags kept;
        LoadGridIntoView(view, grid, nullptr);
    }
    if (!view->HasParts())
        return nullptr;
    view->splitX = view->splitY = 0;
    view->showScrollBars = 0;
    SetWindowPos(view->HostWindow(), HWND(), 0, 0, width, height, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOMOVE);
    LayoutViewWindow(view);
    if (view->IsSelectionInComposite() && (view->renderFlags & kRenderRecalcPending))
        RecalculateCrosstab(view);
    return view;
}

VCrosstabHeaderPane *RowBand(mmViewWin *view) { return dynamic_cast<VCrosstabHeaderPane *>(view->rowHeaders[0]); }
VCrosstabHeaderPane *ColumnBand(mmViewWin *view) { return dynamic_cast<VCrosstabHeaderPane *>(view->columnHeaders[0]); }

// A band moved on by pages (whole groups each); what is left of the band
// after the page's last whole group, in pixels (0 when nothing is cut:
// the band is not full, or the page shows the band's end). Short of the
// strictly larger end the band's walk needs to keep that group.
int32_t TurnBandPages(VCrosstabHeaderPane *band, int32_t pages, int32_t p) {
    band->ComputePage();
    band->ScrollPages(pages);
    const int32_t left = (band->RemainingExtent() - 1) / p;
    return band->LimitPosition() && left > 0 ? left : 0;
}

} // namespace

int32_t MeasureGridPrintExtent(mmViewWin *view, const RECT &page, int32_t *width, int32_t *height) {
    VCrosstabHeaderPane *rows = view ? RowBand(view) : nullptr, *columns = view ? ColumnBand(view) : nullptr;
    if (!rows || !columns || !width || !height) {
        if (width)
            *width = 0;
        if (height)
            *height = 0;
        return 0;
    }
    if (!*width)
        *width = columns->MeasurePages(page.right - page.left);
    if (!*height)
        *height = rows->MeasurePages(page.bottom - page.top);
    return 1;
}

int32_t MeasureTablePrintHeight(const AGridData *grid, int32_t width, int32_t pageHeight) {
    const int32_t p = PixelTwips();
    FullZoom full;
    TablePaintingView();
    UnderCurrentView placed;
    mmViewWin *view = grid && width >= p && pageHeight >= p ? PrepareView(grid, width / p, pageHeight / p) : nullptr;
    int32_t across = width, down = 0;
    MeasureGridPrintExtent(view, RECT{0, 0, width, pageHeight}, &across, &down);
    return down;
}

ObjectResult QueryStaticTablePages(DesignObject *o, AGridData *grid, uint32_t flags, uintptr_t data) {
    auto *out = reinterpret_cast<RECT *>(data);
    ViewData *v = View();
    if (!o || !grid || !out || !v || !(flags & kTablePaintOutput))
        return 0;
    const RECT doc = GetObjectRect(o);
    RECT content{};
    GetViewContentRect(0, &content);
    // The grid is laid out as it paints: the object's width, a page's
    // content high (both in twips).
    const int32_t width = (doc.right - doc.left) / kUnitsPerTwip;
    const int32_t height = (content.bottom - content.top) / kUnitsPerTwip;
    const int32_t p = PixelTwips();
    if (width < p || height < p)
        return 0;
    if (!grid->printWidth || !grid->printHeight) {
        FullZoom full;
        ScreenScaleGeometry geometry;
        TablePaintingView();
        UnderCurrentView placed;
        int32_t across = 0, down = 0;
        if (!MeasureGridPrintExtent(PrepareView(grid, width / p, height / p), RECT{0, 0, width, height}, &across,
                                    &down))
            return 0;
        grid->printWidth = across;
        grid->printHeight = down;
    }
    // Every page across shows a part of the column band as wide as the
    // object: a last part narrower than that is a page too.
    v->horizontalPageCount = uint16_t(std::clamp<int32_t>((grid->printWidth + width - 1) / width, 1, 0xffff));
    *out = RECT{doc.left, doc.top, doc.right, doc.top + grid->printHeight * kUnitsPerTwip};
    return 1;
}

ObjectResult PaintStaticTable(DesignObject *o, const AGridData *grid, uint32_t flags, uintptr_t) {
    HDC dc = AppState().viewDC;
    if (!o || !grid || !dc || (flags & kTablePaintOutline))
        return 0;
    // The object's place in document units.
    RECT doc = GetObjectRect(o);
    // On a page of a print or preview the object shows that page's part:
    // a table taller than a page goes on over the next pages, each from
    // the content's top, the row band moved on by as many pages (counted
    // in document units, which the page layout uses). The grid is laid out
    // a whole page high there, also where the object ends higher on the
    // page: the row band turns by pages of that height, as the page query
    // measured them.
    int32_t pages = -1;
    if (flags & kTablePaintOutput) {
        RECT content{};
        GetViewContentRect(0, &content);
        const int32_t pageHeight = content.bottom - content.top;
        if (pageHeight > 0) {
            pages = content.top > doc.top ? (content.top - doc.top) / pageHeight : 0;
            doc.top += pages * pageHeight;
            doc.bottom = doc.top + pageHeight;
        }
    }
    // The grid is laid out at 100 % (the object's size in document units,
    // sixteen to the twip), as the page query measured it; at another zoom
    // the drawing is scaled to the object's place on the screen.
    const RECT r = DocRectToDevice(doc);
    const int32_t p = PixelTwips();
    const int32_t width = (doc.right - doc.left) / kUnitsPerTwip / p;
    const int32_t height = (doc.bottom - doc.top) / kUnitsPerTwip / p;
    const int32_t zoom = CurrentZoomDivisor();
    FullZoom full;
    ScreenScaleGeometry geometry;
    TablePaintingView();
    UnderCurrentView placed;
    mmViewWin *view = width > 0 && height > 0 ? PrepareView(grid, width, height) : nullptr;
    if (!view)
        return 0;
    // On the printer the view paints for another device: its pages are
    // measured with the printing DC.
    const uint32_t device = dc == AppState().printDC ? uint32_t(kRenderOtherDevice) : 0;
    view->renderFlags |= device;
    // A page across (the horizontal page number above 1) shows the column
    // band moved on by the pages before it; the row band shows on every
    // page. A page that ends before the band does ends after its last whole
    // group: what is left of the band stays empty.
    if (pages >= 0) {
        int32_t cutX = 0, cutY = 0;
        if (VCrosstabHeaderPane *columns = ColumnBand(view))
            cutX = TurnBandPages(columns, std::max<int32_t>(int32_t(AppState().pageNumber & 0xffff) - 1, 0), p);
        if (VCrosstabHeaderPane *rows = RowBand(view))
            cutY = TurnBandPages(rows, pages, p);
        if ((cutX || cutY) && cutX < width && cutY < height) {
            SetWindowPos(view->HostWindow(), HWND(), 0, 0, width - cutX, height - cutY,
                         SWP_NOZORDER | SWP_NOREDRAW | SWP_NOMOVE);
            LayoutViewWindow(view);
        }
    }
    // The view paints from its own top-left corner: the DC's origin is
    // moved to the object's.
    POINT at{r.left, r.top};
    LPtoDP(dc, &at, 1);
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    const int saved = SaveDC(dc);
    // A cell wider than the object (or its page) is cut at the object's
    // edge, not drawn on past it.
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    SetViewportOrgEx(dc, at.x, at.y, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    if (zoom != kUnitsPerTwip && zoom > 0 && GetMapMode(dc) == MM_ANISOTROPIC)
        ScaleWindowExtEx(dc, zoom, kUnitsPerTwip, zoom, kUnitsPerTwip, nullptr);
    if (pages >= 0)
        view->renderFlags |= kRenderPageRows;
    view->PaintWholeView(dc);
    view->renderFlags &= ~(uint32_t(kRenderPageRows) | device);
    RestoreDC(dc, saved);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    return 0;
}
