// The picture drawing window: a transparent child of the view window over a
// picture field that allows drawing. Mouse strokes are drawn at once into
// the view and recorded as lines into a metafile held in memory; at the end
// of the edit the field object closes the recording and stores it as the
// drawing over the picture.
#include <algorithm>
#include <cstdint>

#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/formview/viewmouse.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"

namespace {

// Window words: the recording DC, the last point (window pixels, x low and
// y high), the state bits, the recording's width and height, the object
// whose script hears the mouse, the time of the window's first press.
constexpr int kPdRecording = 0, kPdLastPoint = 4, kPdState = 8, kPdExtentX = 12, kPdExtentY = 16, kPdObject = 20,
              kPdFirstClick = 24;
constexpr LONG kPdButtonDown = 0x1, kPdHasDrawing = 0x2, kPdFirstPending = 0x4;

HDC PdRecording(HWND w) { return HDC::FromValue(uint32_t(GetWindowLongA(w, kPdRecording))); }

// Gives a recording the window's recording extent as its window, origin
// (0, 0).
void SetUpRecordingMapping(HDC rec, HWND w) {
    SetWindowOrgEx(rec, 0, 0, nullptr);
    SetWindowExtEx(rec, GetWindowLongA(w, kPdExtentX), GetWindowLongA(w, kPdExtentY), nullptr);
}

// A new recording whose window is the recording's extent.
HDC PdNewRecording(HWND w) {
    HDC rec = CreateMetaFileA(nullptr);
    if (!rec)
        return HDC();
    SetUpRecordingMapping(rec, w);
    return rec;
}

// A point of the window (pixels at the view's zoom) in the recording's
// units (pixels at 100 %).
POINT PdToRecording(HWND w, POINT p) {
    RECT r{};
    GetClientRect(w, &r);
    const LONG width = std::max(LONG(1), r.right - r.left), height = std::max(LONG(1), r.bottom - r.top);
    return POINT{LONG(int64_t{p.x} * GetWindowLongA(w, kPdExtentX) / width),
                 LONG(int64_t{p.y} * GetWindowLongA(w, kPdExtentY) / height)};
}

POINT PdPoint(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

LONG PdPack(POINT p) { return LONG(uint32_t(uint16_t(p.x)) | uint32_t(uint16_t(p.y)) << 16); }

POINT PdUnpack(LONG v) {
    return POINT{static_cast<int16_t>(uint32_t(v) & 0xFFFF), static_cast<int16_t>(uint32_t(v) >> 16)};
}

// The object's script event with the window's point as the view window
// sees it.
void PdRaise(HWND w, int32_t event, LPARAM lParam, WPARAM keys) {
    const auto index = uint16_t(GetWindowLongA(w, kPdObject));
    HWND view = GetParent(w);
    if (!index || !view)
        return;
    POINT at = PdPoint(lParam);
    MapWindowPoints(w, view, &at, 1);
    RaiseObjectMouseEvent(index, event, at.x, at.y, keys);
}

// The document of the view the window draws over becomes the current one.
void PdMakeViewCurrent(HWND w) {
    if (HWND view = GetParent(w); view && GetWindowDocumentData(view))
        ActivateDocumentWindow(view);
}

void PdSendSpace(HWND w, bool post) {
    if (HWND view = GetParent(w)) {
        if (post)
            PostMessageA(view, WM_CHAR, VK_SPACE, 0);
        else
            SendMessageA(view, WM_CHAR, VK_SPACE, 0);
    }
}

// A press: the script hears it once the window has had its first press; a
// double click, or a second press soon after the first one, is a space for
// the view; otherwise a stroke begins.
void BeginStroke(HWND w, bool doubleClick, LPARAM lParam, WPARAM keys) {
    if (GetWindowLongA(w, kPdFirstClick))
        PdRaise(w, kObjectEventMouseDown, lParam, keys);
    if (!IsWindow(w))
        return;
    if (doubleClick) {
        PdSendSpace(w, false);
        return;
    }
    if (const LONG state = GetWindowLongA(w, kPdState); state & kPdFirstPending) {
        const LONG now = GetMessageTime(), first = GetWindowLongA(w, kPdFirstClick);
        if (!first) {
            SetWindowLongA(w, kPdFirstClick, now ? now : 1);
        } else {
            SetWindowLongA(w, kPdState, state & ~kPdFirstPending);
            const int64_t elapsed = int64_t{now} - first;
            if (elapsed > 0 && elapsed < int64_t{GetDoubleClickTime()})
                PdSendSpace(w, true);
        }
    }
    PdMakeViewCurrent(w);
    SetWindowLongA(w, kPdLastPoint, PdPack(PdPoint(lParam)));
    SetWindowLongA(w, kPdState, GetWindowLongA(w, kPdState) | kPdButtonDown);
    SetCapture(w);
}

// A line from the last point to the new one, in the view (clipped to the
// window) and in the recording (relative to the window's corner).
void ContinueStroke(HWND w, LPARAM lParam, WPARAM keys) {
    if (GetParent(w) && GetParent(w) == AppState().currentViewWindow)
        PdRaise(w, kObjectEventMouseMove, lParam, keys);
    if (!IsWindow(w))
        return;
    const LONG state = GetWindowLongA(w, kPdState);
    if (!(state & kPdButtonDown))
        return;
    PdMakeViewCurrent(w);
    const POINT to = PdPoint(lParam), from = PdUnpack(GetWindowLongA(w, kPdLastPoint));
    if (to.x == from.x && to.y == from.y)
        return;
    // The strokes take the view's drawing pen: its line colour and width
    // (the thinnest line without a view). The width is a length: on the
    // window it is pixels at the view's zoom, in the recording units of
    // the view's logical inch at 100 %.
    const ViewData *view = View();
    const ObjectDrawStyle pen = view ? view->drawingPenStyle : ObjectDrawStyle{};
    const int perPixel = PixelTwips();
    const int shown = std::max(1, (int(DocUnitsToDevice(pen.lineWidth)) + perPixel / 2) / perPixel);
    const int recorded = std::max(1, int(DocUnitsToPixels(pen.lineWidth)));
    const COLORREF colour = pen.lineColour & kColourMask;
    // The thinnest black line is the stock pen (a recording then holds no
    // pen of its own).
    const bool stock = IsColourNone(pen.lineColour) || (shown == 1 && colour == 0);
    const HGDIOBJ plain = IsColourNone(pen.lineColour) ? GetStockObject(NULL_PEN) : GetStockObject(BLACK_PEN);
    if (HDC dc = GetDC(w)) {
        HPEN own = stock ? HPEN() : CreatePen(PS_SOLID, shown, colour);
        const HGDIOBJ was = SelectObject(dc, own ? HGDIOBJ(own) : plain);
        MoveToEx(dc, from.x, from.y, nullptr);
        LineTo(dc, to.x, to.y);
        SelectObject(dc, was);
        ReleaseDC(w, dc);
        if (own)
            DeleteObject(own);
    }
    if (HDC rec = PdRecording(w)) {
        HPEN own = stock ? HPEN() : CreatePen(PS_SOLID, recorded, colour);
        SelectObject(rec, own ? HGDIOBJ(own) : plain);
        const POINT a = PdToRecording(w, from), b = PdToRecording(w, to);
        MoveToEx(rec, a.x, a.y, nullptr);
        LineTo(rec, b.x, b.y);
        // The recording lets go of its own pen before the pen goes.
        if (own) {
            SelectObject(rec, GetStockObject(BLACK_PEN));
            DeleteObject(own);
        }
    }
    SetWindowLongA(w, kPdLastPoint, PdPack(to));
    SetWindowLongA(w, kPdState, state | kPdHasDrawing);
}

// Drops the strokes: a new, empty recording; the object repainted.
void ClearDrawing(HWND w) {
    if (HDC rec = PdRecording(w))
        DeleteMetaFile(CloseMetaFile(rec));
    SetWindowLongA(w, kPdRecording, LONG(PdNewRecording(w).Value()));
    InvalidateRect(w, nullptr, FALSE);
    if (HWND parent = GetParent(w)) {
        RECT r{};
        GetWindowRect(w, &r);
        MapWindowPoints(HWND(), parent, reinterpret_cast<POINT *>(&r), 2);
        InvalidateRect(parent, &r, FALSE);
    }
}

// Tab, enter and escape move on from the field: they go to the window that
// moves the focus. Other characters are not the drawing's.
void ForwardNavigationKey(HWND w, WPARAM character, LPARAM keyData) {
    if (character != VK_TAB && character != VK_RETURN && character != VK_ESCAPE)
        return;
    if (HWND mover = FocusMover(w))
        SendMessageA(mover, WM_CHAR, character, keyData);
}

} // namespace

LRESULT CALLBACK PictureDrawingWindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const auto *create = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        const auto *params = create ? static_cast<const PictureDrawingParams *>(create->lpCreateParams) : nullptr;
        // Without an extent the strokes are recorded in window pixels.
        RECT client{};
        GetClientRect(w, &client);
        const SIZE extent = params && params->extent.cx > 0 && params->extent.cy > 0
                                ? params->extent
                                : SIZE{client.right - client.left, client.bottom - client.top};
        SetWindowLongA(w, kPdExtentX, extent.cx);
        SetWindowLongA(w, kPdExtentY, extent.cy);
        HDC rec = PdNewRecording(w);
        LONG state = 0;
        if (rec && params && params->earlier) {
            PlayMetaFile(rec, params->earlier);
            state |= kPdHasDrawing;
        }
        SetWindowLongA(w, kPdRecording, LONG(rec.Value()));
        SetWindowLongA(w, kPdState, state | kPdFirstPending);
        SetWindowLongA(w, kPdObject, params ? params->objectIndex : 0);
        SetWindowLongA(w, kPdFirstClick, 0);
        if (!rec)
            return -1;
        SetFocus(w);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        BeginStroke(w, message == WM_LBUTTONDBLCLK, lParam, wParam);
        return 0;
    case WM_MOUSEMOVE:
        ContinueStroke(w, lParam, wParam);
        return 0;
    case WM_LBUTTONUP:
        PdMakeViewCurrent(w);
        SetWindowLongA(w, kPdState, GetWindowLongA(w, kPdState) & ~kPdButtonDown);
        if (GetCapture() == w)
            ReleaseCapture();
        PdRaise(w, kObjectEventMouseUp, lParam, wParam);
        if (IsWindow(w))
            PdRaise(w, kObjectEventClick, lParam, wParam);
        return 0;
    case WM_CHAR:
        ForwardNavigationKey(w, wParam, lParam);
        return 0;
    case WM_CLEAR:
        if (!(GetWindowLongA(w, kPdState) & kPdHasDrawing))
            return 0;
        SetWindowLongA(w, kPdState, GetWindowLongA(w, kPdState) & ~kPdHasDrawing);
        ClearDrawing(w);
        return 1;
    case WM_DESTROY:
        // A recording not taken by the object goes with the window.
        if (HDC rec = PdRecording(w))
            DeleteMetaFile(CloseMetaFile(rec));
        SetWindowLongA(w, kPdRecording, 0);
        return 0;
    default:
        return DefWindowProcA(w, message, wParam, lParam);
    }
}

bool RegisterPictureDrawingClass(HINSTANCE instance) {
    WNDCLASSA wc{};
    if (GetClassInfoA(instance, kPictureDrawingClass, &wc))
        return true;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PictureDrawingWindowProc;
    wc.cbWndExtra = kPictureDrawingWindowBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_PEN); // the system's pen over the picture
    wc.lpszClassName = kPictureDrawingClass;
    return RegisterClassA(&wc) != 0;
}

HMETAFILE TakePictureDrawing(HWND w, bool *hasDrawing) {
    HDC rec = w ? PdRecording(w) : HDC();
    if (hasDrawing)
        *hasDrawing = w && (GetWindowLongA(w, kPdState) & kPdHasDrawing);
    if (!rec)
        return HMETAFILE();
    SetWindowLongA(w, kPdRecording, 0);
    return CloseMetaFile(rec);
}

bool PictureDrawingMade(HWND w) { return w && (GetWindowLongA(w, kPdState) & kPdHasDrawing); }

HMETAFILE CopyPictureDrawing(HWND w) {
    HDC rec = w ? PdRecording(w) : HDC();
    if (!rec)
        return HMETAFILE();
    // A metafile is had only by closing its recording: the strokes so far
    // go on in a new recording that starts with them.
    HMETAFILE soFar = CloseMetaFile(rec);
    HDC next = PdNewRecording(w);
    if (next && soFar)
        PlayMetaFile(next, soFar);
    SetWindowLongA(w, kPdRecording, LONG(next.Value()));
    return soFar;
}
