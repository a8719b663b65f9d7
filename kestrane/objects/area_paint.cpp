// Area painting, selection marks and name tags.
#include "kestrane/objects/area_paint.h"

#include <algorithm>
#include <cstring>

#include "kestrane/objects/containers.h"
#include "kestrane/objects/panel_layout.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

constexpr int kButtonFace = 15;   // system colour of an unfilled root
constexpr int kAppWorkspace = 12; // the empty space of design mode
constexpr DWORD kPatternInvert = 0x005A0049;
constexpr int kDottedPen = 2;        // PS_DOT
constexpr int kTagShadowCorner = 12; // in u
constexpr int kTagCorner = 8;
constexpr int kFaceNameMax = 16;
constexpr int32_t kCoordinateLow = -32768, kCoordinateHigh = 32767;

// The module's process-wide state: the edge found by the last hit test.
struct AreaPaintState {
    int trackedEdge = 0;
};
AreaPaintState &State() {
    static AreaPaintState state;
    return state;
}

ObjectDrawStyle StyleOf(const AreaStyle &a) {
    ObjectDrawStyle s{};
    s.lineColour = a.lineColour;
    s.fillColour = a.fillColour;
    s.textColour = a.textColour;
    s.shadowColour = a.shadowColour;
    s.lineWidth = a.lineWidth;
    s.lineStyle = a.lineStyle;
    return s;
}

bool OnOtherPage(const PanelContainer *c, const ViewData *view) {
    const DocumentData *d = Doc();
    return c && c->parent && c->pageNumber != 0 && d && c->pageNumber != d->currentFormPage && view &&
           c != view->rootContainer;
}

// Fills with the selected brush and draws the chosen sides (1 top, 2
// bottom, 4 left, 8 right) with the selected pen, each inset by half the
// pen's width.
void DrawFramedRect(HDC dc, RECT r, const ObjectDrawStyle &style, uint16_t sides, bool fill) {
    if (fill && !IsColourNone(style.fillColour)) {
        HBRUSH brush = CreateSolidBrush(style.fillColour & kColourMask);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    if (IsColourNone(style.lineColour) || !sides)
        return;
    const int32_t half = std::max<int32_t>(DocUnitsToDevice(style.lineWidth), 1) / 2;
    const RECT in{r.left + half, r.top + half, r.right - half, r.bottom - half};
    if (sides & 1) {
        MoveToEx(dc, in.left, in.top, nullptr);
        LineTo(dc, in.right, in.top);
    }
    if (sides & 2) {
        MoveToEx(dc, in.left, in.bottom, nullptr);
        LineTo(dc, in.right, in.bottom);
    }
    if (sides & 4) {
        MoveToEx(dc, in.left, in.top, nullptr);
        LineTo(dc, in.left, in.bottom);
    }
    if (sides & 8) {
        MoveToEx(dc, in.right, in.top, nullptr);
        LineTo(dc, in.right, in.bottom);
    }
}

void DrawShadow(HDC dc, const RECT &r, const ObjectDrawStyle &style) {
    if (IsColourNone(style.shadowColour))
        return;
    const int32_t off = 5 * PixelTwips();
    RECT s{r.left + off, r.top + off, r.right + off, r.bottom + off};
    HBRUSH brush = CreateSolidBrush(style.shadowColour & kColourMask);
    FillRect(dc, &s, brush);
    DeleteObject(brush);
}

// The selected entry's rectangle in device units (moved to the selection
// placement unless it is a row block); false without a selection.
bool SelectedRect(RECT *out, const ViewAreaEntry **entry) {
    ViewData *v = View();
    if (!v || !v->selectedArea)
        return false;
    const ViewAreaEntry *e = ViewAreaAt(v, uint16_t(v->selectedArea - 1));
    if (!e)
        return false;
    // Record layouts move the rectangle to the selection placement (the
    // area tracker's); design layouts keep it where it stands.
    *out = DocRectToDevice(e->rect);
    if (entry)
        *entry = e;
    return true;
}

void Band(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, bool grey) {
    RECT rc{l, t, r, b};
    FillRect(dc, &rc, HBRUSH(GetStockObject(grey ? LTGRAY_BRUSH : BLACK_BRUSH)));
}

} // namespace

int TrackedAreaEdge() { return State().trackedEdge; }

void PaintViewAreas() {
    ViewData *v = View();
    HDC dc = AppState().viewDC;
    if (!v || !dc || !v->areaList)
        return;
    for (uint16_t i = 0; i < v->areaCount; ++i) {
        const ViewAreaEntry *e = ViewAreaAt(v, i);
        if (!e)
            continue;
        PanelContainer *c = e->container ? e->container : static_cast<PanelContainer *>(v->rootContainer);
        if (!c || OnOtherPage(c, v))
            continue;
        ObjectDrawStyle style{};
        uint16_t sides = 0;
        if (e->code == kAreaContainerBody || e->code == kAreaRowBlock) {
            style = StyleOf(c->style);
            sides = c->frameSides;
            if (c == v->rootContainer && IsColourNone(style.fillColour))
                style.fillColour = GetSysColor(kButtonFace);
        } else if (e->code >= 1 && e->code <= 4) {
            if (!v->areaContainers)
                continue;
            const PanelContainer &strip = v->areaContainers[e->code - 1];
            style = StyleOf(strip.style);
            sides = strip.frameSides;
        } else if (const PanelEntry *p = FindContainerPanel(c, e->code)) {
            style = StyleOf(p->style);
            sides = p->frameSides;
        } else {
            continue;
        }
        SelectDrawStyle(style, 0);
        RECT r = c->rect;
        GetPanelRect(c, e->code, kDesignRowMask, &r);
        RECT dr = DocRectToDevice(r);
        DrawShadow(dc, dr, style);
        if (e->code == kAreaRowBlock) {
            const int32_t rows = std::max<int32_t>(int32_t(c->layout & kLayoutRowMask), 1);
            const int32_t h = (dr.bottom - dr.top) / rows;
            if (c->layout & kLayoutBanded) {
                for (int32_t row = 2; row < rows; row += 2)
                    DrawFramedRect(dc, RECT{dr.left, dr.top + row * h, dr.right, dr.top + (row + 1) * h}, style, sides,
                                   true);
                for (int32_t row = 1; row < rows; row += 2)
                    DrawFramedRect(dc, RECT{dr.left, dr.top + row * h, dr.right, dr.top + (row + 1) * h}, style, sides,
                                   false);
            } else if (rows > 1) {
                DrawFramedRect(dc, RECT{dr.left, dr.top + h, dr.right, dr.bottom}, style, sides, true);
            }
        } else {
            DrawFramedRect(dc, dr, style, sides, true);
        }
    }
}

void DrawAreaOutlines() {
    ViewData *v = View();
    HDC dc = AppState().viewDC;
    HWND window = AppState().currentViewWindow;
    if (!v || !dc || !window)
        return;
    RECT client{};
    GetClientRect(window, &client);
    DPtoLP(dc, reinterpret_cast<POINT *>(&client), 2);
    const RECT clientDoc = DeviceRectToDoc(client);
    const int32_t u = PixelTwips();
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    HPEN pen = CreatePen(kDottedPen, u, RGB(0, 0, 0));
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    RECT content{};
    GetViewContentRect(0, &content);
    for (uint16_t i = 0; i < v->areaCount; ++i) {
        const ViewAreaEntry *e = ViewAreaAt(v, i);
        if (!e)
            continue;
        if (e->container) {
            content.top = std::max(content.top, e->rect.bottom);
            if (OnOtherPage(e->container, v))
                continue;
        }
        RECT seen{};
        if (!IntersectRects(&seen, e->rect, clientDoc))
            continue;
        RECT d = DocRectToDevice(seen);
        if (e->rect.left < clientDoc.left)
            d.left -= u;
        if (e->rect.top < clientDoc.top)
            d.top -= u;
        if (e->rect.right > clientDoc.right + kGuideFarReach)
            d.right += u;
        if (e->rect.bottom > clientDoc.bottom + kGuideFarReach)
            d.bottom += u;
        Rectangle(dc, d.left, d.top, d.right, d.bottom);
    }
    RECT empty = content;
    InflateRect(&empty, -kGuideMargin, -kGuideMargin);
    const int32_t px = PixelsToDocUnits(u);
    InflateRect(&empty, -px, -px);
    HBRUSH space = CreateSolidBrush(GetSysColor(kAppWorkspace));
    RECT seen{};
    if (IntersectRects(&seen, empty, clientDoc) && IsRectNonEmpty(seen)) {
        RECT d = DocRectToDevice(seen);
        FillRect(dc, &d, space);
    }
    if (v->columnLines) {
        RECT span{};
        GetViewContentSpan(0, &span);
        RECT strip{span.right + kGuideMargin, span.top + kGuideMargin, empty.right - kGuideMargin, empty.top};
        if (IntersectRects(&seen, strip, clientDoc) && IsRectNonEmpty(seen)) {
            RECT d = DocRectToDevice(seen);
            FillRect(dc, &d, space);
        }
        for (uint16_t i = 1; i <= v->columnLines && i < 10; ++i) {
            const int32_t x = v->columnStarts[i];
            if (x < clientDoc.left || x >= clientDoc.right)
                continue;
            const POINT top = DocPointToDevice(x, std::max(content.top, clientDoc.top));
            const POINT bottom = DocPointToDevice(x, std::min(content.bottom, clientDoc.bottom));
            MoveToEx(dc, top.x, top.y, nullptr);
            LineTo(dc, bottom.x, bottom.y);
        }
    }
    RestoreDC(dc, saved);
    DeleteObject(space);
    DeleteObject(pen);
}

void DrawAreaMarks(const RECT *rect, int mode) {
    ViewData *v = View();
    HDC dc = AppState().viewDC;
    if (!v || !dc)
        return;
    RECT r{};
    if (rect)
        r = *rect;
    else if (!SelectedRect(&r, nullptr))
        return;
    if (r.top == r.bottom && (r.top <= kCoordinateLow || r.top >= kCoordinateHigh))
        return;
    const int32_t u = PixelTwips();
    const int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
    if (mode == kMarksDraw) {
        const ViewAreaEntry *e = v->selectedArea ? ViewAreaAt(v, uint16_t(v->selectedArea - 1)) : nullptr;
        const int saved = SaveDC(dc);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        if (!(v->viewFlags & kViewNoStrips)) {
            const uint16_t edges = e ? e->edges : 0;
            Rectangle(dc, L, T, R, B);
            Rectangle(dc, L + 3 * u, T + 3 * u, R - 3 * u, B - 3 * u);
            Band(dc, L + u, T + u, R - u, T + 3 * u, edges & kEdgeTop);
            Band(dc, L + u, T + u, L + 3 * u, B - u, edges & kEdgeLeft);
            Band(dc, R - 3 * u, T + u, R - u, B - u, edges & kEdgeRight);
            Band(dc, L + u, B - 3 * u, R - u, B - u, edges & kEdgeBottom);
        } else {
            RECT body{};
            if (FindContainerBodyEntry(e, &body)) {
                const RECT d = DocRectToDevice(body);
                Rectangle(dc, d.left, d.top, d.right, d.bottom);
                Rectangle(dc, d.left + 3 * u, d.top + 3 * u, d.right - 3 * u, d.bottom - 2 * u);
                Band(dc, d.left + u, d.top + u, d.right - u, d.top + 3 * u, true);
                Band(dc, d.left + u, d.top + u, d.left + 3 * u, d.bottom, true);
                Band(dc, d.right - 3 * u, d.top + u, d.right - u, d.bottom, true);
                Band(dc, d.left + u, d.bottom - 3 * u, d.right - u, d.bottom - u, false);
                Band(dc, d.left + u, d.bottom - 2 * u, d.right - u, d.bottom, true);
            }
        }
        RestoreDC(dc, saved);
    } else if (mode == kMarksErase) {
        RECT dr = r;
        LPtoDP(dc, reinterpret_cast<POINT *>(&dr), 2);
        if (HWND w = AppState().currentViewWindow) {
            InvalidateRect(w, &dr, TRUE);
            v->selectedArea = 0;
            v->selectionOrigin = POINT{0, 0};
            UpdateWindow(w);
        } else {
            v->selectedArea = 0;
            v->selectionOrigin = POINT{0, 0};
        }
    } else if (mode == kMarksTrackOutline) {
        static const WORD kRows[8] = {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44};
        HBITMAP bits = CreateBitmap(8, 8, 1, 1, kRows);
        HBRUSH pattern = CreatePatternBrush(bits);
        const int saved = SaveDC(dc);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        SelectObject(dc, pattern);
        const int32_t w = 4 * u;
        PatBlt(dc, L, T, R - L, w, kPatternInvert);
        PatBlt(dc, L, B - w, R - L, w, kPatternInvert);
        PatBlt(dc, L, T + w, w, B - T - 2 * w, kPatternInvert);
        PatBlt(dc, R - w, T + w, w, B - T - 2 * w, kPatternInvert);
        RestoreDC(dc, saved);
        DeleteObject(pattern);
        DeleteObject(bits);
    }
}

void DrawSelectionMarks() {
    ViewData *v = View();
    if (v && v->selectedArea)
        DrawAreaMarks(nullptr, kMarksDraw);
}

int HitTestAreaEdge(int32_t x, int32_t y) {
    ViewData *v = View();
    if (!v || !v->selectedArea)
        return 0;
    const ViewAreaEntry *e = nullptr;
    RECT r{};
    uint16_t edges = kEdgesAll;
    if (v->viewFlags & kViewNoStrips) {
        e = ViewAreaAt(v, uint16_t(v->selectedArea - 1));
        RECT body{};
        if (!FindContainerBodyEntry(e, &body))
            return 0;
        r = DocRectToDevice(body);
    } else {
        if (!SelectedRect(&r, &e))
            return 0;
        edges = e->edges;
    }
    const int32_t w = 4 * PixelTwips();
    int found = 0;
    auto in = [&](int32_t l, int32_t t, int32_t rr, int32_t b) { return x >= l && x < rr && y >= t && y < b; };
    if ((edges & kEdgeTop) && in(r.left, r.top, r.right, r.top + w))
        found = kEdgeTop;
    if ((edges & kEdgeRight) && in(r.right - w, r.top, r.right, r.bottom))
        found = kEdgeRight;
    if ((edges & kEdgeLeft) && in(r.left, r.top, r.left + w, r.bottom))
        found = kEdgeLeft;
    if ((edges & kEdgeBottom) && in(r.left, r.bottom - w, r.right, r.bottom))
        found = kEdgeBottom;
    if (found)
        State().trackedEdge = found;
    return found;
}

void DrawNameTag(HDC dc, const RECT &rect, const char *text) {
    const int32_t u = PixelTwips();
    SIZE extent{0, 0};
    const int len = text ? int(std::strlen(text)) : 0;
    if (len)
        GetTextExtentPoint32A(dc, text, len, &extent);
    RECT tag{rect.left, rect.top, rect.left + extent.cx + 6 * u, rect.top + extent.cy};
    const int saved = SaveDC(dc);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(DKGRAY_BRUSH));
    RoundRect(dc, tag.left + 4 * u, tag.top + 4 * u, tag.right + 4 * u, tag.bottom + 4 * u, kTagShadowCorner * u,
              kTagShadowCorner * u);
    HBRUSH yellow = CreateSolidBrush(kNameTagFill);
    SelectObject(dc, yellow);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    RoundRect(dc, tag.left, tag.top, tag.right, tag.bottom, kTagCorner * u, kTagCorner * u);
    if (len) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        ExtTextOutA(dc, tag.left + 3 * u, tag.top, ETO_CLIPPED, &tag, text, UINT(len), nullptr);
    }
    RestoreDC(dc, saved);
    DeleteObject(yellow);
}

int DrawAreaNameTags(HDC dc, const POINT *point, AreaRef *out) {
    ViewData *v = View();
    const DocumentData *d = Doc();
    if (!v || !d || !dc)
        return 0;
    if (!(d->displayFlags & kDisplayDesignWithoutData) || (d->modeWord & kModeFind))
        return 0; // the form view's own tags answer then
    const int32_t z = std::max<int32_t>(d->zoomDivisor, kZoomHundredPercent);
    LOGFONTA lf{};
    lf.lfHeight = -(kNameTagFontUnits / z);
    lf.lfWeight = FW_NORMAL;
    if (z == kZoomHundredPercent)
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", kNameTagFace);
    else {
        char face[kFaceNameMax + 1] = "";
        LoadResString(IDS_FACE_SWISS_2, face, sizeof face);
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    }
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    const int32_t u = PixelTwips();
    char name[kAreaNameMax + 1];
    GetAreaName(v, AreaRef{1, nullptr}, name);
    SIZE first{0, 0};
    GetTextExtentPoint32A(dc, name, int(std::strlen(name)), &first);
    const int32_t minimum = 8 * u + first.cx;
    int result = 0;
    for (uint16_t i = 0; i < v->areaCount && !result; ++i) {
        const ViewAreaEntry *e = ViewAreaAt(v, i);
        if (!e || e->code == kAreaBody)
            continue;
        RECT r{};
        if (e->container) {
            r = e->container->rect;
            GetPanelRect(e->container, e->code, kDesignRowMask, &r);
        } else {
            r = GetAreaRect(AreaRef{e->code, nullptr});
        }
        if (!IsRectNonEmpty(r))
            continue;
        const RECT dr = DocRectToDevice(r);
        const AreaRef ref{e->code, e->container};
        GetAreaName(v, ref, name);
        SIZE s{0, 0};
        GetTextExtentPoint32A(dc, name, int(std::strlen(name)), &s);
        RECT tag{dr.left + 2 * u, dr.top + 2 * u, 0, dr.top + s.cy};
        tag.right = std::max(tag.left + 8 * u + s.cx, tag.left + minimum);
        if (!point) {
            DrawNameTag(dc, tag, name);
        } else if (point->x >= tag.left && point->x < tag.right && point->y >= tag.top && point->y < tag.bottom) {
            if (out)
                *out = ref;
            result = 1;
        }
    }
    SelectObject(dc, old);
    DeleteObject(font);
    ResetDrawingObjects();
    return result;
}
