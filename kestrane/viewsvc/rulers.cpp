// The rulers: their windows, scale, tracking lines and painting.
#include "kestrane/viewsvc/rulers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/ruler_markers.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

namespace {

constexpr DWORD kRulerStyle = 0x46000000; // child, clipping siblings and children, hidden
constexpr int32_t kDocUnitsPerPixelAt100 = 16;
constexpr int32_t kTickShort = 6, kTickMiddle = 8, kTickLong = 10, kBoundaryLong = 14;
constexpr int32_t kSubdivisionSpacing = 9;
constexpr int32_t kInchSubdivisionCap = 8;
constexpr int32_t kLabelGap = 1, kLabelDrop = 3, kBoundaryAboveBottom = 3, kVerticalLabelLeft = 5;
constexpr int32_t kPaintSlackBefore = 10, kPaintSlackAfter = 20;
// The editor's paragraph record and tab table (the formatted-text
// control's messages).
constexpr UINT TXM_GETINDENTS_RULER = 1144, TXM_SETINDENTS_RULER = 1163, TXM_GETTABS_RULER = 1133,
               TXM_SETTABS_RULER = 1159;

HWND FrameRuler(HWND frame, uint16_t id) { return frame ? GetDlgItem(frame, id) : HWND(); }

// The markers of each horizontal ruler, its bound editor and the drag in
// progress.
struct ARuler {
    // 1 when the markers changed (the ruler repaints), else 0; a null
    // editor unbinds and hides the markers.
    int UpdateFromEditor(HWND ruler, HWND editor);

    RulerMarkers markers{kZoomHundredPercent, kRulerHeight};
    int32_t zoom = kZoomHundredPercent;
    HWND editor;
    int dragIndent = -1; // a RulerMarkers::Marker
    long dragTab = -1;   // an index into the tabs
};
std::unordered_map<uint32_t, std::unique_ptr<ARuler>> &RulerObjectsByWindow() {
    static std::unordered_map<uint32_t, std::unique_ptr<ARuler>> objects;
    return objects;
}
ARuler *GetRuler(HWND ruler, bool make) {
    auto &all = RulerObjectsByWindow();
    auto it = all.find(ruler.Value());
    if (it != all.end())
        return it->second.get();
    if (!make)
        return nullptr;
    return (all[ruler.Value()] = std::make_unique<ARuler>()).get();
}

void DrawMarker(HDC dc, const RECT &r, bool boundary) {
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(boundary ? GRAY_BRUSH : BLACK_BRUSH));
    FillRect(dc, &r, brush);
}

void DrawTab(HDC dc, const RulerMarkers::Tab &t) {
    // An "L": a stem at the stop and a foot along the ruler.
    const RECT stem{t.rect.left, t.rect.top, t.rect.left + 2, t.rect.bottom};
    const RECT foot{t.rect.left, t.rect.bottom - 2, t.rect.right, t.rect.bottom};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FillRect(dc, &stem, black);
    FillRect(dc, &foot, black);
}

void PaintMarkers(HDC dc, const ARuler &o) {
    if (!o.markers.Bound())
        return;
    for (int m = 0; m < RulerMarkers::kMarkers; ++m)
        DrawMarker(dc, o.markers.MarkerRect(RulerMarkers::Marker(m)), m >= RulerMarkers::leftBoundary);
    for (const RulerMarkers::Tab &t : o.markers.Tabs())
        if (t.visible)
            DrawTab(dc, t);
}

int32_t HalfInchPixels(HWND window) {
    HDC dc = GetDC(window);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
    ReleaseDC(window, dc);
    return (dpi > 0 ? dpi : 96) / 2;
}

// Mouse input of the horizontal ruler: indent markers dragged, tab stops
// added, dragged and dropped off the ruler; the editor told on release.
LRESULT RulerMouse(HWND window, UINT message, LPARAM lParam) {
    ARuler *o = GetRuler(window, false);
    if (!o || !o->markers.Bound() || !o->editor || !IsWindow(o->editor))
        return 0;
    const POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    if (message == WM_LBUTTONDOWN) {
        for (int m = RulerMarkers::leftMarginMarker; m <= RulerMarkers::rightIndentMarker; ++m)
            if (PtInRect(&o->markers.MarkerRect(RulerMarkers::Marker(m)), p))
                o->dragIndent = m;
        for (size_t i = 0; o->dragIndent < 0 && i < o->markers.Tabs().size(); ++i)
            if (PtInRect(&o->markers.Tabs()[i].rect, p))
                o->dragTab = long(i);
        if (o->dragIndent < 0 && o->dragTab < 0)
            o->dragTab = long(o->markers.AddTab(p.x));
        SetCapture(window);
    } else if (message == WM_MOUSEMOVE) {
        if (o->dragIndent >= 0)
            o->markers.DragIndent(RulerMarkers::Marker(o->dragIndent), p.x);
        else if (o->dragTab >= 0)
            o->markers.DragTab(size_t(o->dragTab), p.x);
        else
            return 0;
    } else if (message == WM_LBUTTONUP) {
        if (o->dragIndent >= 0) {
            o->markers.DragIndent(RulerMarkers::Marker(o->dragIndent), p.x);
            int32_t read[5] = {};
            SendMessageA(o->editor, TXM_GETINDENTS_RULER, 0, reinterpret_cast<LPARAM>(read));
            const RulerParagraph q = o->markers.Paragraph(RulerParagraph{read[0], read[1], read[2], read[3], read[4]});
            const int32_t record[5] = {q.left, q.right, q.firstLine, q.word4, q.word5};
            SendMessageA(o->editor, TXM_SETINDENTS_RULER, 0, reinterpret_cast<LPARAM>(record));
        } else if (o->dragTab >= 0) {
            RECT client{};
            GetClientRect(window, &client);
            o->markers.DragTab(size_t(o->dragTab), p.x);
            o->markers.ReleaseTab(size_t(o->dragTab), p, client);
            uint8_t packed[3 * kRulerTabCount];
            PackRulerTabs(o->markers.Table(HalfInchPixels(window)), packed);
            SendMessageA(o->editor, TXM_SETTABS_RULER, 0, reinterpret_cast<LPARAM>(packed));
        }
        o->dragIndent = -1;
        o->dragTab = -1;
        ReleaseCapture();
    }
    InvalidateRect(window, nullptr, TRUE);
    return 0;
}

HWND CurrentFrame() { return FrameOfViewWindow(AppState().currentViewWindow); }

bool RulersOn() {
    const DocumentData *d = Doc();
    return d && (d->displayFlags & kDisplayRulers);
}

void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void InvertedLine(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!window)
        return;
    HDC dc = GetDC(window);
    const int old = SetROP2(dc, R2_NOTXORPEN);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Line(dc, x0, y0, x1, y1);
    SelectObject(dc, pen);
    SetROP2(dc, old);
    ReleaseDC(window, dc);
}

// One ruler's scale: ticks and unit numbers from the page's edge (pixels
// from the ruler's start), along x for the horizontal ruler, along y for
// the vertical one.
void PaintScale(HDC dc, const RECT &client, const RECT &paint, bool horizontal, int32_t pageStart,
                const RulerScale &scale, int64_t unitDoc) {
    const int32_t extent = horizontal ? client.right : client.bottom;
    const int32_t paintFrom = horizontal ? paint.left : paint.top;
    const int32_t paintTo = horizontal ? paint.right : paint.bottom;
    const int32_t middle = client.bottom / 2;
    const int32_t zoom = std::max<int32_t>(1, CurrentZoomDivisor());
    for (int32_t n = 0;; ++n) {
        // Unit starts come from the accumulated document length: no drift.
        const int32_t start = pageStart + int32_t(unitDoc * n / zoom);
        if (start >= extent)
            break;
        const int32_t length = int32_t(unitDoc * (n + 1) / zoom) - int32_t(unitDoc * n / zoom);
        if (start + length < paintFrom - kPaintSlackBefore || start > paintTo + kPaintSlackAfter)
            continue;
        for (int32_t k = 1; k < scale.subdivisions; ++k) {
            const int32_t at = start + length * k / scale.subdivisions;
            const int32_t tick = RulerTickLength(scale, k);
            if (horizontal)
                Line(dc, at, middle, at, middle + tick);
            else
                Line(dc, client.right - 1, at, client.right - 1 - tick, at);
        }
        if (!RulerLabelsUnit(scale, n))
            continue;
        if (horizontal)
            Line(dc, start, middle, start, client.bottom - kBoundaryAboveBottom);
        else
            Line(dc, client.right - 1, start, client.right - 1 - kBoundaryLong, start);
        if (n == 0)
            continue;
        char label[12];
        const int count = std::snprintf(label, sizeof label, "%d", n);
        if (horizontal) {
            SIZE size{};
            GetTextExtentPoint32A(dc, label, count, &size);
            TextOutA(dc, start - kLabelGap - size.cx, middle + kLabelDrop, label, count);
        } else {
            TextOutA(dc, kVerticalLabelLeft, start + kLabelGap, label, count);
        }
    }
}

void PaintRuler(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    HGDIOBJ font = SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &client, face);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    const int id = GetDlgCtrlID(window);
    const ViewData *v = View();
    const HWND view = AppState().currentViewWindow;
    const bool cm = view && (GetViewMeasureUnit(view) & kMeasureUnitMask) != kMeasureUnitInches;
    if (id == kRulerCornerId) {
        SelectObject(dc, highlight);
        Line(dc, 0, client.bottom - 1, 0, 0);
        Line(dc, 0, 0, client.right - 1, 0);
        SelectObject(dc, shadow);
        Line(dc, client.right - 2, 1, client.right - 2, client.bottom - 2);
        Line(dc, 1, client.bottom - 2, client.right - 2, client.bottom - 2);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        Line(dc, client.right - 1, 0, client.right - 1, client.bottom);
        Line(dc, 0, client.bottom - 1, client.right, client.bottom - 1);
    } else if (v) {
        const bool horizontal = id == kHorizontalRulerId;
        const int32_t dpi = horizontal ? v->screenDpiX : v->screenDpiY;
        const RulerScale scale = ComputeRulerScale(dpi, CurrentZoomDivisor(), cm);
        int64_t unitDoc = int64_t(kDocUnitsPerPixelAt100) * dpi;
        if (cm)
            unitDoc = unitDoc * 50 / 127;
        const RECT page = DocRectToDevice(v->pageRect);
        POINT start{page.left, page.top};
        if (HDC viewDC = AppState().viewDC)
            LPtoDP(viewDC, &start, 1);
        if (horizontal) {
            Line(dc, 0, client.bottom / 2, client.right, client.bottom / 2);
            Line(dc, 0, client.bottom - 1, client.right, client.bottom - 1);
        } else {
            Line(dc, client.right - 1, 0, client.right - 1, client.bottom);
        }
        PaintScale(dc, client, ps.rcPaint, horizontal, horizontal ? start.x : start.y, scale, unitDoc);
        if (const ARuler *o = horizontal ? GetRuler(window, false) : nullptr)
            PaintMarkers(dc, *o);
    }
    SelectObject(dc, pen);
    SelectObject(dc, font);
    SetBkMode(dc, oldMode);
    DeleteObject(shadow);
    DeleteObject(highlight);
    EndPaint(window, &ps);
}

} // namespace

RulerScale ComputeRulerScale(int32_t dpi, int32_t zoomDivisor, bool centimetres) {
    int64_t unitDoc = int64_t(kDocUnitsPerPixelAt100) * std::max<int32_t>(1, dpi);
    if (centimetres)
        unitDoc = unitDoc * 50 / 127;
    const auto pixels = int32_t(unitDoc / std::max<int32_t>(1, zoomDivisor));
    const int32_t n = pixels / kSubdivisionSpacing;
    int32_t d = 1;
    if (centimetres) {
        d = n >= 10 ? 10 : n >= 5 ? 5 : n >= 2 ? 2 : 1;
    } else {
        const int32_t capped = std::min(n, kInchSubdivisionCap);
        while (d * 2 <= capped)
            d *= 2;
    }
    return RulerScale{pixels, d, centimetres};
}

int32_t RulerTickLength(const RulerScale &scale, int32_t k) {
    if (scale.centimetres)
        return k % 5 == 0 ? kTickLong : kTickShort;
    if (k % 4 == 0)
        return kTickLong;
    return k % 2 ? kTickShort : kTickMiddle;
}

bool RulerLabelsUnit(const RulerScale &scale, int32_t n) { return scale.subdivisions > 1 || n % 2 == 0; }

bool CreateRulers(HWND frame) {
    if (!frame)
        return false;
    RECT c{};
    GetClientRect(frame, &c);
    const struct {
        uint16_t id;
        int32_t x, y, w, h;
    } rows[] = {
        {kRulerCornerId, c.left, c.top, kRulerWidth, kRulerHeight},
        {kVerticalRulerId, c.left, c.top + kRulerHeight, kRulerWidth, c.bottom - c.top - kRulerHeight},
        {kHorizontalRulerId, c.left + kRulerWidth, c.top, c.right - c.left - kRulerWidth, kRulerHeight},
    };
    for (const auto &r : rows)
        if (!CreateWindowExA(0, kRulerClass, "", kRulerStyle, r.x, r.y, std::max<int32_t>(0, r.w),
                             std::max<int32_t>(0, r.h), frame, HMENU(r.id), HINSTANCE(), nullptr))
            return false;
    return true;
}

void PositionRulers(HWND frame, int32_t barHeight, bool show) {
    HWND corner = FrameRuler(frame, kRulerCornerId), vertical = FrameRuler(frame, kVerticalRulerId),
         horizontal = FrameRuler(frame, kHorizontalRulerId);
    if (!corner || !vertical || !horizontal)
        return;
    RECT c{};
    GetClientRect(frame, &c);
    const int32_t top = c.top + barHeight;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    SetWindowPos(corner, HWND(), c.left, top, kRulerWidth, kRulerHeight, flags);
    SetWindowPos(vertical, HWND(), c.left, top + kRulerHeight, kRulerWidth,
                 std::max<int32_t>(0, c.bottom - top - kRulerHeight), flags);
    SetWindowPos(horizontal, HWND(), c.left + kRulerWidth, top, std::max<int32_t>(0, c.right - kRulerWidth),
                 kRulerHeight, flags);
    if (!show)
        return;
    for (HWND w : {corner, vertical, horizontal})
        InvalidateRect(w, nullptr, TRUE);
}

void ToggleViewRulers(int32_t show) {
    HWND frame = CurrentFrame();
    HWND corner = FrameRuler(frame, kRulerCornerId);
    if (!corner)
        return;
    if ((show != 0) != (IsWindowVisible(corner) != FALSE))
        LayoutViewInFrame(frame, GetDlgItem(frame, kViewWindowId));
    if (const DocumentData *d = Doc(); show && d)
        UpdateHorizontalRuler(HWND::FromValue(uint32_t(d->editState.activeEditor)));
    InvalidateRect(frame, nullptr, TRUE);
}

void DrawRulerTrackLines(int32_t x, int32_t y) {
    HWND frame = CurrentFrame();
    if (y)
        InvertedLine(FrameRuler(frame, kVerticalRulerId), kRulerWidth, y, 0, y);
    if (x)
        InvertedLine(FrameRuler(frame, kHorizontalRulerId), x, 0, x, kRulerHeight);
}

void EraseRulerTrackLines() {
    DocumentData *d = Doc();
    if (!d || !RulersOn())
        return;
    if (d->rulerMarkX || d->rulerMarkY)
        DrawRulerTrackLines(d->rulerMarkX, d->rulerMarkY);
    if (d->rulerMark2X || d->rulerMark2Y)
        DrawRulerTrackLines(d->rulerMark2X, d->rulerMark2Y);
    d->rulerMarkX = d->rulerMarkY = d->rulerMark2X = d->rulerMark2Y = 0;
}

void SetRulerTrackLines(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    DocumentData *d = Doc();
    if (!d || !RulersOn())
        return;
    EraseRulerTrackLines();
    DrawRulerTrackLines(x1, y1);
    d->rulerMarkX = x1;
    d->rulerMarkY = y1;
    if (x2 || y2) {
        DrawRulerTrackLines(x2, y2);
        d->rulerMark2X = x2;
        d->rulerMark2Y = y2;
    }
}

int ARuler::UpdateFromEditor(HWND ruler, HWND bound) {
    if (!bound || !IsWindow(bound)) {
        const bool was = markers.Bound();
        markers.Unbind();
        editor = HWND();
        if (was)
            InvalidateRect(ruler, nullptr, TRUE);
        return was ? 1 : 0;
    }
    int32_t record[5] = {};
    uint8_t tabs[3 * kRulerTabCount] = {};
    SendMessageA(bound, TXM_GETINDENTS_RULER, 0, reinterpret_cast<LPARAM>(record));
    SendMessageA(bound, TXM_GETTABS_RULER, 0, reinterpret_cast<LPARAM>(tabs));
    RECT r{};
    GetWindowRect(bound, &r);
    MapWindowPoints(HWND(), ruler, reinterpret_cast<POINT *>(&r), 2);
    editor = bound;
    if (zoom != CurrentZoomDivisor()) {
        zoom = CurrentZoomDivisor();
        markers = RulerMarkers(zoom, kRulerHeight);
    }
    const bool changed =
        markers.Update(RulerParagraph{record[0], record[1], record[2], record[3], record[4]}, UnpackRulerTabs(tabs), r);
    if (changed)
        InvalidateRect(ruler, nullptr, TRUE);
    return changed ? 1 : 0;
}

bool UpdateHorizontalRuler(HWND editor) {
    HWND ruler = FrameRuler(CurrentFrame(), kHorizontalRulerId);
    if (!ruler)
        return false;
    return GetRuler(ruler, true)->UpdateFromEditor(ruler, editor) != 0;
}

LRESULT CALLBACK RulerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOVE)
        return 0;
    if (message == WM_DESTROY)
        RulerObjectsByWindow().erase(window.Value());
    if (GetDlgCtrlID(window) == kHorizontalRulerId &&
        (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP))
        return RulerMouse(window, message, lParam);
    if (message == WM_PAINT) {
        // The lines are drawn over the scale: they go before it is painted.
        EraseRulerTrackLines();
        PaintRuler(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
