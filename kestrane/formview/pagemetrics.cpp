// View page metrics and layout.
#include "kestrane/formview/pagemetrics.h"

#include <algorithm>
#include <cstdlib>

#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

constexpr int kPaperTextMax = 10;
constexpr int kPaperLetter = 1;
constexpr int kLetterWidthHalves = 17, kLetterHeightInches = 11;
constexpr int kA4Width = 2100, kA4Height = 2970, kTenthsMmPerInch = 254;
constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kTurnNumerator = 9, kTurnDenominator = 10;
constexpr uint32_t kSelectionBoundsMode = 0x4001;
constexpr uint16_t kModeDesignOnly = kModeDesign;
constexpr int kButtonFaceColour = 15; // COLOR_BTNFACE
constexpr int kNullBrush = 5;
constexpr int32_t kTenthsMmToDoc = 23040;

PanelContainer *Root(ViewData *v) { return static_cast<PanelContainer *>(v->rootContainer); }

int32_t PixelsToDoc(int32_t pixels, int32_t dpi) {
    return dpi ? PixelsToDocUnits(MulDiv(pixels, kTwipsPerInch, dpi)) : 0;
}

bool IsLabelSheet(uint16_t flags) { return (flags & kViewKindLabelSheet) == kViewKindLabelSheet; }

bool DesignDrawing() { return Doc() && (Doc()->stateFlags & kStateDesignDrawing); }

int32_t Width(const RECT &r) { return r.right - r.left; }

} // namespace

int32_t SetupUnitsToDoc(int32_t value, int32_t unit) {
    int32_t perInch;
    switch (unit) {
    case 5:
        perInch = 1000;
        break;
    case 4:
        perInch = 100;
        break;
    case 2:
        perInch = 254;
        break;
    default:
        perInch = 2540;
        break;
    }
    return int32_t(int64_t(value) * kDocUnitsPerInch / perInch);
}

void GetDefaultPaperPixels(const POINT &dpi, POINT *size) {
    char text[kPaperTextMax + 1] = "";
    LoadTextQuiet(IDS_DEFAULT_PAPER, text, sizeof text);
    int value = 0;
    for (const char *p = text; *p >= '0' && *p <= '9' && value < 100000; ++p)
        value = value * 10 + (*p - '0');
    if (value == 0)
        value = kPaperLetter;
    if (value == kPaperLetter) {
        size->x = MulDiv(dpi.x, kLetterWidthHalves, 2);
        size->y = dpi.y * kLetterHeightInches;
    } else {
        size->x = MulDiv(kA4Width, dpi.x, kTenthsMmPerInch);
        size->y = MulDiv(kA4Height, dpi.y, kTenthsMmPerInch);
    }
}

int ComputeViewPageMetrics(uint16_t flags, HGLOBAL *devMode, int32_t screenDpiX, int32_t screenDpiY, POINT *printerDpi,
                           RECT *page, POINT *extent, RECT *printable, int useDevMode) {
    HDC dc = useDevMode ? CreateViewDeviceContext(devMode, 0) : GetPrinterInfoDC();
    const bool own = useDevMode && dc;
    // A screen-compatible context stands in when there is no printer: it
    // counts as no printer.
    const bool printer = dc && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER && GetDeviceCaps(dc, LOGPIXELSX) != 0;
    POINT dpi{screenDpiX, screenDpiY};
    POINT paper{}, offset{};
    POINT res{};
    bool physical = false;
    bool fromPage = false;
    const bool label = IsLabelSheet(flags);
    if (!printer) {
        if (!label)
            GetDefaultPaperPixels(dpi, &paper);
    } else {
        dpi = POINT{GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
        if (GetPrinterState() > 0) {
            paper = POINT{GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT)};
            offset = POINT{GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)};
            res = POINT{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
            physical = true;
        } else {
            GetDefaultPaperPixels(dpi, &paper);
            fromPage = true;
        }
    }
    *printerDpi = dpi;
    RECT work;
    if (label) {
        work = RECT{0, 0, Width(*page), page->bottom - page->top};
    } else if (!(flags & kViewKeepPage)) {
        work = RECT{kPageLeftMargin, 0, kPageLeftMargin + PixelsToDoc(paper.x, dpi.x), PixelsToDoc(paper.y, dpi.y)};
        *page = work;
    }
    if (label || !(flags & kViewKeepPage)) {
        printable->left = work.left + PixelsToDoc(offset.x, dpi.x);
        printable->top = work.top + PixelsToDoc(offset.y, dpi.y);
        printable->right = res.x ? printable->left + PixelsToDoc(res.x, dpi.x) : work.right;
        printable->bottom = res.y ? printable->top + PixelsToDoc(res.y, dpi.y) : work.bottom;
        if (!physical || fromPage)
            *printable = *page;
    }
    int turned = 0;
    if (label &&
        (int64_t(Width(*printable)) * kTurnNumerator / kTurnDenominator > Width(*page) ||
         int64_t(printable->bottom - printable->top) * kTurnNumerator / kTurnDenominator > page->bottom - page->top)) {
        std::swap(printerDpi->x, printerDpi->y);
        if (physical) {
            *printable = RECT{printable->top, printable->left, printable->bottom, printable->right};
        }
        turned = 1;
    }
    *extent = POINT{page->right + kPageExtentMargin, page->bottom + kPageExtentMargin};
    if (own)
        return DeleteDC(dc) ? 1 : 0;
    return turned;
}

void GetPrintingOffset(POINT *offset, HDC printerDC) {
    *offset = POINT{0, 0};
    ViewData *view = View();
    if (!view)
        return;
    INT escape = GETPRINTINGOFFSET;
    POINT pixels{};
    if (printerDC &&
        Escape(printerDC, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr) > 0 &&
        Escape(printerDC, GETPRINTINGOFFSET, 0, nullptr, &pixels) > 0) {
        offset->x = PixelsToDoc(pixels.x, view->printerDpiX);
        offset->y = PixelsToDoc(pixels.y, view->printerDpiY);
    }
    offset->x += view->pageRect.left;
    offset->y += view->pageRect.top;
}

void UpdateViewPageMetrics() {
    ViewData *view = View();
    if (!view)
        return;
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
    if (ViewServices().markJoinChanged)
        ViewServices().markJoinChanged();
    HDC screen = GetDC(AppState().mainFrame);
    view->screenDpiX = GetDeviceCaps(screen, LOGPIXELSX);
    view->screenDpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(AppState().mainFrame, screen);
    const RECT oldPage = view->pageRect;
    if (IsLabelSheet(view->viewFlags) && view->printerSetup) {
        if (auto *m = static_cast<DEVMODEA *>(GlobalLock(view->printerSetup))) {
            view->labelPaperKind = uint16_t(m->dmPaperSize);
            SetDevModePaperSize(m, m->dmPaperSize, MulDiv(m->dmPaperWidth, kTenthsMmToDoc, kTenthsMmPerInch),
                                MulDiv(m->dmPaperLength, kTenthsMmToDoc, kTenthsMmPerInch));
            // A listed paper (not a user size) takes its size from the
            // driver's list, turned for landscape.
            PaperSizeFromDriver(m, &view->pageRect, 0);
            GlobalUnlock(view->printerSetup);
        }
    }
    POINT dpi{}, extent{};
    ComputeViewPageMetrics(uint16_t(view->viewFlags & kViewMetricsMask), &view->printerSetup, view->screenDpiX,
                           view->screenDpiY, &dpi, &view->pageRect, &extent, &view->printableRect, 1);
    view->printerDpiX = dpi.x;
    view->printerDpiY = dpi.y;
    view->browsePageWidth = extent.x;
    view->pageHeight = extent.y;
    if (!(view->viewFlags & kViewKindColumns)) {
        RECT body = view->bodyRect;
        body.left += view->pageRect.left - oldPage.left;
        body.top += view->pageRect.top - oldPage.top;
        body.right += view->pageRect.right - oldPage.right;
        body.bottom += view->pageRect.bottom - oldPage.bottom;
        RECT clipped{};
        IntersectRects(&clipped, body, view->printableRect);
        DocumentData *d = Doc();
        const uint16_t mode = d ? d->modeWord : 0;
        const uint16_t state = d ? d->stateFlags : 0;
        if (d) {
            d->modeWord = kModeDesignOnly;
            d->stateFlags |= kStateDesignDrawing;
        }
        SetAreaRect(AreaRef{kAreaBody, nullptr}, clipped);
        if (d) {
            d->modeWord = mode;
            d->stateFlags = state;
        }
    }
    if (AppState().currentViewWindow)
        InvalidateRect(AppState().currentViewWindow, nullptr, TRUE);
}

void RefreshAllViewsPageMetrics() {
    AppStateBlock &st = AppState();
    DocumentData *d = Doc();
    auto *join = static_cast<AJoin *>(st.currentJoin);
    if (!d || !join)
        return;
    const HGLOBAL saved = d->currentView;
    void *savedView = st.currentViewData;
    const HGLOBAL savedHandle = st.currentViewDataHandle;
    for (int32_t k = 1; k <= JoinGetViewCount(join); ++k) {
        HGLOBAL handle = HGLOBAL::FromValue(uint32_t(JoinGetView(join, k)));
        auto *view = handle ? static_cast<ViewData *>(GlobalLock(handle)) : nullptr;
        if (!view)
            continue;
        d->currentView = handle;
        st.currentViewData = view;
        st.currentViewDataHandle = handle;
        GetPrinterDevMode(&view->printerSetup);
        UpdateViewPageMetrics();
        GlobalUnlock(handle);
    }
    d->currentView = saved;
    st.currentViewData = savedView;
    st.currentViewDataHandle = savedHandle;
}

void SetPageLayoutFromSetup(ViewData *view, LabelLayout *l, RECT *out) {
    if (!view || !l)
        return;
    auto toTwips = [&](int32_t *v) { *v = SetupUnitsToDoc(*v, l->unit) / kDocUnitsPerPixel; };
    toTwips(&l->labelWidth);
    toTwips(&l->labelHeight);
    toTwips(&l->leftMargin);
    toTwips(&l->topMargin);
    toTwips(&l->gapX);
    toTwips(&l->gapY);
    l->unit = 0;
    const int32_t w = PixelsToDocUnits(l->labelWidth), h = PixelsToDocUnits(l->labelHeight);
    const int32_t gx = PixelsToDocUnits(l->gapX), gy = PixelsToDocUnits(l->gapY);
    view->labelWidth = w;
    view->labelHeight = h;
    view->labelGapX = gx;
    view->labelGapY = gy;
    const int32_t left = view->pageRect.left + PixelsToDocUnits(l->leftMargin);
    const int32_t top = view->pageRect.top + PixelsToDocUnits(l->topMargin);
    int32_t right, bottom;
    if (l->kind == kLabelKindWholePage) {
        right = view->pageRect.right - gx;
        bottom = view->pageRect.bottom - gy;
    } else {
        right = left + (int32_t(l->columnsLess1) + 1) * (gx + w) - gx;
        bottom = top + int32_t(l->rows) * (gy + h) - gy;
    }
    view->bodyRect = RECT{left, top, right + gx, bottom + gy};
    view->areaRect[0].top = view->areaRect[0].bottom = view->bodyRect.top;
    view->areaRect[2].top = view->areaRect[2].bottom = view->bodyRect.top;
    view->areaRect[1].top = view->areaRect[1].bottom = view->bodyRect.bottom;
    SetViewColumns(view, l->columnsLess1);
    if (PanelContainer *root = Root(view)) {
        root->rect = RECT{left, top, left + w + gx, top + h + gy};
        const AreaRef ref{kAreaContainerBody, root};
        SetAreaOriginFromRef(ref);
        if (out) {
            *out = GetAreaRect(ref);
            out->right = out->left + w;
            out->bottom = out->top + h;
        }
    }
}

void SetExtraWidths(ViewData *view, int32_t n) {
    if (!view)
        return;
    const int32_t w = Width(view->bodyRect);
    DocumentData *d = Doc();
    const uint16_t mode = d ? d->modeWord : 0;
    int32_t g = 0;
    if (n != 0 && (((mode & kModeDesign) && !DesignDrawing()) || (mode & kModePreview)))
        g = 3 * view->bodyRect.left;
    for (RECT &a : view->areaRect)
        a.right = a.left + w * (n + 1) + n * g;
    if (PanelContainer *root = Root(view))
        root->rect.right = root->rect.left + w * (n + 1) + n * g;
    view->columnCount = n;
    RecomputeViewLayout(view);
}

void AddExtraWidth(ViewData *view) {
    if (!view)
        return;
    const int32_t w = Width(view->bodyRect);
    for (RECT &a : view->areaRect)
        a.right += w;
    if (PanelContainer *root = Root(view))
        root->rect.right += w;
    view->columnCount++;
    RecomputeViewLayout(view);
}

void ApplySelectionScrollRatio(ViewData *view) {
    if (!view || !(view->viewFlags & kViewKindReport))
        return;
    RECT bounds{};
    const ViewLifeHooks &h = ViewLifeServices();
    if (!h.selectionBounds || !h.selectionBounds(kSelectionBoundsMode, &bounds))
        bounds.right = view->bodyRect.left + kBodyLeftAllowance;
    const int32_t w = Width(view->bodyRect);
    const int32_t n = w > 0 ? (bounds.right - view->bodyRect.left - kBodyLeftAllowance) / w : 0;
    SetExtraWidths(view, n > 0 ? n : 0);
}

int LayoutChartView(uint32_t) { return 0; }

void SetViewContentScaling(int on) {
    ViewData *view = View();
    if (!view || bool(view->viewFlags & kViewContentScaled) == bool(on))
        return;
    RECT span{};
    GetViewContentSpan(0, &span);
    view->viewFlags ^= kViewContentScaled;
    ScalePanelsToFit(span);
    RecomputeViewLayout(view);
}

void PaintPageFrame(HDC dc, const RECT &u, const POINT &o, int fillRight, int fillBelow) {
    ViewData *view = View();
    if (!view || !dc)
        return;
    const RECT ud = DeviceRectToDoc(u);
    const RECT p{view->pageRect.left + o.x, view->pageRect.top + o.y, view->pageRect.right + o.x,
                 view->pageRect.bottom + o.y};
    const POINT e{view->browsePageWidth + o.x, view->pageHeight + o.y};
    const RECT m{o.x, o.y, p.right, p.bottom};
    RECT d1doc{}, d2doc{};
    const bool meets = IntersectRects(&d1doc, ud, p) != 0;
    if (!meets && !fillRight)
        return;
    IntersectRects(&d2doc, ud, m);
    const RECT d1 = DocRectToDevice(d1doc), d2 = DocRectToDevice(d2doc);

    HBRUSH face = CreateSolidBrush(GetSysColor(kButtonFaceColour));
    auto fill = [&](const RECT &r) {
        if (r.right > r.left && r.bottom > r.top)
            FillRect(dc, &r, face);
    };
    if (fillRight)
        fill(RECT{d1.right, std::max(u.top, d2.top), u.right, d1.bottom});
    else if (e.x < ud.right)
        fill(RECT{d1.right, u.top, DocPointToDevice(e.x, 0).x, u.bottom});
    fill(RECT{d2.left, d2.top, d1.left, d2.bottom});
    if (fillBelow)
        fill(RECT{u.left, d1.bottom, u.right, u.bottom});
    else if (e.y < ud.bottom)
        fill(RECT{u.left, d1.bottom, u.right, DocPointToDevice(0, e.y).y});
    DeleteObject(face);

    const int32_t w = PixelTwips();
    const int saved = SaveDC(dc);
    HPEN pen = CreatePen(PS_SOLID, w, RGB(0, 0, 0));
    SelectObject(dc, GetStockObject(kNullBrush));
    SelectObject(dc, pen);
    RECT f = d1;
    if (ud.left > m.left)
        f.left -= w;
    if (ud.top > m.top)
        f.top -= w;
    if (ud.right < m.right)
        f.right += w;
    if (ud.bottom < m.bottom)
        f.bottom += w;
    Rectangle(dc, f.left, f.top, f.right, f.bottom);
    MoveToEx(dc, f.right, f.top, nullptr);
    LineTo(dc, f.right, f.bottom);
    LineTo(dc, f.left, f.bottom);
    MoveToEx(dc, f.right + w, f.top + w, nullptr);
    LineTo(dc, f.right + w, f.bottom + w);
    LineTo(dc, f.left + w, f.bottom + w);
    RestoreDC(dc, saved);
    DeleteObject(pen);

    DocumentData *d = Doc();
    if (d && (d->modeWord & kModeDesign) && (d->stateFlags & kStateGridShown) && ViewLifeServices().drawDesignGrid) {
        const RECT body{view->bodyRect.left + o.x, view->bodyRect.top + o.y, view->bodyRect.right + o.x,
                        view->bodyRect.bottom + o.y};
        ViewLifeServices().drawDesignGrid(dc, body, u);
    }
}

void ApplyViewHeightChange(ViewData *view) {
    if (view)
        RecomputeViewLayout(view);
}
