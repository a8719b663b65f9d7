// The tab box (see tab_box.h).
#include "kestrane/dialogs/tab_box.h"

#include <cstring>
#include <map>
#include <vector>

#include "kestrane/dialogs/modal_state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/arrow_button.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"

namespace {

constexpr uint8_t kTabDisabled = 0x1;
constexpr int kTabBoxWindowWords = 18; // the tab box's own window bytes, after the list box's
constexpr UINT kAddedListStyles = LBS_MULTIPLESEL | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
// The pieces tabs are drawn from, small set; the large set's ids are
// kLargeSet higher. The left edge of a selected tab 0 gives the edge size.
enum : int {
    kJoinPiece = 27737,              // between two tabs that are not selected
    kJoinLeftSelectedPiece = 27738,  // the tab to the left is selected
    kJoinRightSelectedPiece = 27739, // the tab to the right is selected
    kRightEdgePiece = 27740,         // the last tab's right edge
    kLeftEdgePiece = 27741,          // tab 0's left edge
    kRightEdgeSelectedPiece = 27742,
    kEdgePiece = 27743, // tab 0's left edge, tab 0 selected
    kLargeSet = 7,
};
// A font taller than this many times 13 pixels takes the large set.
constexpr double kLargeFontRatio = 1.23, kSmallFontHeight = 13.0;
// The scroll arrows: the button's face and its left and right parts, large
// and small.
enum : int {
    kArrowsId = 1234,
    kArrowFace = 27598,
    kArrowLeft = 27594,
    kArrowRight = 27593,
    kArrowLeftSmall = 27600,
    kArrowRightSmall = 27599,
    kArrowStep = 10, // pixels a press scrolls
};
// DrawTabPiece's alignments.
constexpr int kAlignLeft = 1, kAlignRight = 4, kAlignCentre = 0;
constexpr int kFrameTop = 2; // with kTabFrame the tabs start this much lower
constexpr COLORREF kLightGrey = 0xC0C0C0;
constexpr UINT kTabTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX;
constexpr int kDropMarkerWidth = 6;
constexpr int kDropCursor = 21, kNoDropCursor = 16;
constexpr int kAutoScrollMargin = 15, kAutoScrollStep = 10;
constexpr UINT kAutoScrollFirst = 250, kAutoScrollNext = 50; // milliseconds
constexpr UINT_PTR kScrollLeftTimer = 1, kScrollRightTimer = 2;

struct TabRecord {
    uint8_t flags = 0;
    int width = 0;
    int height = 0;
    LPARAM data = 0;
};

struct TabBox {
    int top = -1;
    int offset = 0;
    int selection = -1;
    int tabHeight = 0;
    uint16_t style = kTabDefaultStyle;
    std::vector<TabRecord> tabs;   // one per list box entry, in its order
    ArrowButton *arrows = nullptr; // the scroll arrows while shown
};

struct TabBoxState {
    WNDPROC listProc = nullptr;
    int listExtra = 0; // the list box's window bytes, before the tab box's own
    std::map<uint32_t, TabBox> boxes;
    // The edge size measured last and the window it was measured for.
    HWND edgeWindow;
    SIZE edge{0, 0};
};
TabBoxState &State() {
    static TabBoxState state;
    return state;
}

LRESULT List(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = State().listProc;
    return proc ? CallWindowProcA(proc, h, message, wParam, lParam) : DefWindowProcA(h, message, wParam, lParam);
}

int Count(const TabBox &b) { return int(b.tabs.size()); }
bool Valid(const TabBox &b, WPARAM index) { return int(index) >= 0 && int(index) < Count(b); }

// The size of a bitmap of the language module; 0 x 0 when it is missing.
SIZE PieceSize(int id) {
    SIZE size{0, 0};
    HBITMAP bitmap = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(id));
    if (!bitmap)
        return size;
    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info)) {
        size.cx = info.bmWidth;
        size.cy = info.bmHeight;
    }
    DeleteObject(bitmap);
    return size;
}

// Whether the window's font takes the large set of pieces.
bool UsesLargePieces(HWND h) {
    if (!h)
        return false;
    HDC dc = GetDC(h);
    HFONT font = HFONT::FromValue(uint32_t(SendMessageA(h, WM_GETFONT, 0, 0)));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    TEXTMETRICA metrics{};
    const bool measured = GetTextMetricsA(dc, &metrics) != 0;
    if (font)
        SelectObject(dc, old);
    ReleaseDC(h, dc);
    return measured && metrics.tmHeight / kSmallFontHeight > kLargeFontRatio;
}

// The id of a piece in the set the window's font takes.
int PieceOf(int small, bool large) { return large ? small + kLargeSet : small; }

// The size of a tab's edge for window (the small set's without one): the
// last measured one answers again for the same window.
SIZE EdgeSize(HWND h) {
    TabBoxState &s = State();
    if (h && s.edgeWindow == h)
        return s.edge;
    s.edge = PieceSize(PieceOf(kEdgePiece, UsesLargePieces(h)));
    s.edgeWindow = h;
    return s.edge;
}

void Notify(HWND h, const TabBox &b, UINT code, LPARAM lParam = 0, bool withWindow = true) {
    if (!(b.style & kTabNotify))
        return;
    HWND parent = GetParent(h);
    const int id = GetDlgCtrlID(h);
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code),
                 withWindow ? LPARAM(GetDlgItem(parent, id).Value()) : lParam);
}

void FixTabIndexes(TabBox &b) {
    const int count = Count(b);
    if (b.top < 0 && count >= 1) {
        b.top = 0;
        b.offset = 0;
    }
    if (b.top >= count) {
        b.top = count - 1;
        b.offset = 0;
    }
    if (b.selection < 0)
        b.selection = -1;
    if (b.selection >= count)
        b.selection = count - 1;
    if (count == 0)
        b.tabHeight = 0;
}

void MeasureTab(HWND h, TabBox &b, int index) {
    const SIZE edge = EdgeSize(h);
    SIZE text{0, 0};
    const LRESULT length = List(h, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length > 0) {
        std::vector<char> buffer(size_t(length) + 1, 0);
        List(h, LB_GETTEXT, WPARAM(index), LPARAM(buffer.data()));
        HDC dc = GetDC(h);
        HFONT font = HFONT::FromValue(uint32_t(SendMessageA(h, WM_GETFONT, 0, 0)));
        HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
        if (!GetTextExtentPointA(dc, buffer.data(), int(length), &text))
            text = SIZE{0, 0};
        if (font)
            SelectObject(dc, old);
        ReleaseDC(h, dc);
    }
    TabRecord &t = b.tabs[size_t(index)];
    t.width = 2 * edge.cx + text.cx;
    t.height = text.cy > edge.cy ? text.cy : edge.cy;
    if (t.height > b.tabHeight)
        b.tabHeight = t.height;
}

// The tab's rectangle; false for an invalid index.
bool GetTabRect(const TabBox &b, int index, RECT *rect) {
    if (index < 0 || index >= Count(b) || b.top < 0)
        return false;
    int x = -b.offset;
    for (int i = b.top; i < index; ++i)
        x += b.tabs[size_t(i)].width;
    for (int i = b.top - 1; i >= index; --i)
        x -= b.tabs[size_t(i)].width;
    *rect = RECT{x, 0, x + b.tabs[size_t(index)].width, b.tabHeight};
    return true;
}

int TabFromPoint(HWND h, const TabBox &b, POINT p) {
    if (Count(b) == 0 || b.top < 0 || b.top >= Count(b) || p.y >= b.tabHeight)
        return -1;
    RECT client{};
    GetClientRect(h, &client);
    int x = -b.offset;
    for (int i = b.top; i < Count(b) && x <= client.right; ++i) {
        const int w = b.tabs[size_t(i)].width;
        if (p.x >= x && p.x < x + w)
            return i;
        x += w;
    }
    return -1;
}

// One drag of a selected tab at a time in the whole program.
struct TabDrag {
    HWND box;
    bool markerShown = false;
    int markerX = 0;
    HCURSOR kept, drop, noDrop;
    UINT_PTR timer = 0; // 0 none, 1 scrolling left, 2 right (the timer id)
};
TabDrag &Drag() {
    static TabDrag drag;
    return drag;
}

// An XOR line across the client area: drawn twice, it is gone.
void DrawDropMarker(HWND h, int x) {
    RECT client{};
    GetClientRect(h, &client);
    HDC dc = GetDC(h);
    HPEN pen = CreatePen(PS_SOLID, kDropMarkerWidth, kLightGrey);
    HGDIOBJ old = SelectObject(dc, pen);
    const int rop = SetROP2(dc, R2_XORPEN);
    MoveToEx(dc, x, client.top, nullptr);
    LineTo(dc, x, client.bottom);
    SetROP2(dc, rop);
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(h, dc);
}

void EraseMarker(HWND h) {
    TabDrag &d = Drag();
    if (d.markerShown)
        DrawDropMarker(h, d.markerX);
}

void Invalidate(HWND h, const TabBox &b) {
    if (!(b.style & kTabNoRedraw))
        InvalidateRect(h, nullptr, TRUE);
}

// The side of the arrows' square.
int ArrowSide(const TabBox &b) { return b.tabHeight - 1; }

// The visible strip's right edge: the client area less a pixel and the
// arrows' square.
int StripRight(HWND h, const TabBox &b) {
    RECT client{};
    GetClientRect(h, &client);
    return client.right - 1 - (b.arrows ? ArrowSide(b) : 0);
}

// The scroll arrows come when the style asks for them always, or when the
// tabs together are wider than the window, and go otherwise.
void LayoutTabBox(HWND h, TabBox &b) {
    RECT client{};
    GetClientRect(h, &client);
    int total = 0;
    for (const TabRecord &t : b.tabs)
        total += t.width;
    const bool needed = (b.style & kTabAlwaysArrows) || ((b.style & kTabArrowsWhenWide) && total > client.right);
    const int side = ArrowSide(b);
    if (needed && !b.arrows && side > 0) {
        // Small arrows unless the square has room for the large ones.
        const SIZE large = PieceSize(kArrowLeft);
        const bool small = large.cx == 0 || side <= large.cx + large.cy;
        b.arrows =
            CreateArrowButton(AppState().languageModule, h, kArrowsId, kArrowFace, client.right - side, 1, side, side,
                              small ? kArrowLeftSmall : kArrowLeft, small ? kArrowRightSmall : kArrowRight);
    } else if (!needed && b.arrows) {
        DestroyArrowButton(b.arrows);
        b.arrows = nullptr;
    }
    if (HWND arrows = GetDlgItem(h, kArrowsId))
        MoveWindow(arrows, client.right - side, 1, side, side, TRUE);
    InvalidateRect(h, nullptr, TRUE);
}

LRESULT ScrollTabs(HWND h, TabBox &b, int distance) {
    if (Count(b) == 0 || b.top < 0)
        return -1;
    // Each step keeps 0 <= offset < the top tab's width.
    for (int guard = 0; guard <= Count(b) + 1; ++guard) {
        const int n = b.offset + distance;
        if (n < 0) {
            if (b.top == 0) {
                b.offset = 0;
                break;
            }
            distance = n + b.tabs[size_t(b.top - 1)].width;
            --b.top;
            b.offset = 0;
            if (distance >= 0) {
                b.offset = distance;
                break;
            }
            continue;
        }
        if (distance > 0) {
            RECT last{};
            GetTabRect(b, Count(b) - 1, &last);
            if (b.top == Count(b) - 1 || last.right <= StripRight(h, b))
                break;
        }
        const int width = b.tabs[size_t(b.top)].width;
        if (n < width) {
            b.offset = n;
            break;
        }
        distance = n - width;
        ++b.top;
        b.offset = 0;
        if (distance == 0)
            break;
    }
    Invalidate(h, b);
    return 0;
}

// Where a drop at p would put the tab: false when none is possible there;
// else *x is the marker's place (the left edge of the tab under p, or just
// right of the last tab), held in the client area.
bool SnapDropPoint(HWND h, const TabBox &b, POINT p, int *x) {
    RECT client{};
    GetClientRect(h, &client);
    if (!PtInRect(&client, p) || Count(b) == 0)
        return false;
    const int tab = TabFromPoint(h, b, p);
    RECT r{};
    if (tab >= 0) {
        GetTabRect(b, tab, &r);
        *x = r.left;
    } else {
        if (p.x <= client.left || p.x >= client.right - 1)
            return false;
        GetTabRect(b, Count(b) - 1, &r);
        *x = r.right + 1;
    }
    *x = *x < client.left ? client.left : *x >= client.right ? client.right - 1 : *x;
    return true;
}

LRESULT ScrollTabs(HWND h, TabBox &b, int distance);

// Dragging the selected tab: the press on it, the moves, the auto-scroll
// timer and the release.
LRESULT TabDragHandler(HWND h, TabBox &b, UINT message, WPARAM wParam, LPARAM lParam) {
    TabDrag &d = Drag();
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{};
    GetClientRect(h, &client);
    switch (message) {
    case WM_LBUTTONDOWN:
        if (GetCapture() || !(b.style & kTabDraggable))
            return 0;
        d = TabDrag{};
        d.box = h;
        SetCapture(h);
        d.drop = LoadCursorA(AppState().languageModule, MAKEINTRESOURCEA(kDropCursor));
        d.noDrop = LoadCursorA(AppState().languageModule, MAKEINTRESOURCEA(kNoDropCursor));
        d.kept = GetCursor();
        return 0;
    case WM_MOUSEMOVE: {
        if (d.box != h)
            return 0;
        if (d.timer)
            KillTimer(h, d.timer);
        d.timer = 0;
        int x = 0;
        if (!SnapDropPoint(h, b, p, &x)) {
            EraseMarker(h);
            d.markerShown = false;
            SetCursor(d.noDrop);
        } else if (!d.markerShown || x != d.markerX) {
            if (d.markerShown)
                EraseMarker(h);
            else
                SetCursor(d.drop);
            DrawDropMarker(h, x);
            d.markerShown = true;
            d.markerX = x;
        } else if (p.y >= client.top && p.y < client.bottom) {
            const UINT_PTR want = p.x < client.left + kAutoScrollMargin    ? kScrollLeftTimer
                                  : p.x > client.right - kAutoScrollMargin ? kScrollRightTimer
                                                                           : 0;
            if (want)
                d.timer = SetTimer(h, want, kAutoScrollFirst, nullptr) ? want : 0;
        }
        return 0;
    }
    case WM_TIMER: {
        if (d.box != h || wParam != d.timer || !d.timer)
            return 0;
        EraseMarker(h);
        ScrollTabs(h, b, d.timer == kScrollLeftTimer ? -kAutoScrollStep : kAutoScrollStep);
        UpdateWindow(h);
        // A timer that cannot be set again ends the scrolling.
        if (!SetTimer(h, d.timer, kAutoScrollNext, nullptr))
            d.timer = 0;
        if (d.markerShown)
            DrawDropMarker(h, d.markerX);
        return 0;
    }
    case WM_LBUTTONUP: {
        if (d.box != h)
            return 0;
        EraseMarker(h);
        const TabDrag ended = d;
        d = TabDrag{};
        ReleaseCapture();
        SetCursor(ended.kept);
        if (ended.timer)
            KillTimer(h, ended.timer);
        if ((b.style & kTabNotify) && PtInRect(&client, p))
            Notify(h, b, kTabDroppedCode, MAKELPARAM(p.x, kTabDroppedCode), false);
        return 0;
    }
    default:
        return 0;
    }
}

void SetSelection(HWND h, TabBox &b, int index) {
    if (index == b.selection)
        return;
    b.selection = index;
    Invalidate(h, b);
}

// The next tab after from that is enabled (count when none), or the one
// before it (-1 when none).
int Step(const TabBox &b, int from, int direction, bool skipDisabled) {
    int i = from + direction;
    while (skipDisabled && i >= 0 && i < Count(b) && (b.tabs[size_t(i)].flags & kTabDisabled))
        i += direction;
    return i < 0 ? -1 : i > Count(b) ? Count(b) : i;
}

int Wrap(const TabBox &b, int index) {
    if (Count(b) > 1 && index < 0)
        return Count(b) - 1;
    if (Count(b) > 1 && index >= Count(b))
        return 0;
    return index;
}

LRESULT DialogCode(HWND h, TabBox &b, WPARAM key, const MSG *message) {
    LRESULT code = DLGC_WANTARROWS;
    if (!message || message->message != WM_KEYDOWN)
        return code;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    int target = b.selection;
    if (key == VK_RIGHT || key == VK_DOWN)
        target = Step(b, b.selection, 1, true);
    else if (key == VK_LEFT || key == VK_UP)
        target = Step(b, b.selection, -1, true);
    else if (key == VK_TAB && ctrl) {
        code |= DLGC_WANTTAB;
        target = Step(b, b.selection, shift ? -1 : 1, true);
    } else
        return code;
    target = Wrap(b, target);
    if (target != b.selection && target >= 0 && target < Count(b)) {
        SetSelection(h, b, target);
        Notify(h, b, kTabSelected);
    }
    return code;
}

LRESULT Character(HWND h, TabBox &b, WPARAM c, LPARAM lParam) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    int direction = 0;
    if (c == 39 || c == 40 || (c == VK_TAB && ctrl && !shift))
        direction = 1;
    else if (c == 37 || c == 38 || (c == VK_TAB && ctrl && shift))
        direction = -1;
    if (direction == 0)
        return DefWindowProcA(h, WM_CHAR, c, lParam);
    const int target = Wrap(b, Step(b, b.selection, direction, false));
    if (target != b.selection && target >= 0 && target < Count(b) && !(b.tabs[size_t(target)].flags & kTabDisabled)) {
        SetSelection(h, b, target);
        Notify(h, b, kTabSelected);
        return 0;
    }
    return DefWindowProcA(h, WM_CHAR, c, lParam);
}

// Draws a piece into rect: at its left (kAlignLeft), its right
// (kAlignRight) or centred, and centred from top to bottom; one wider than
// the rectangle starts at its left, one taller at its top. What it covers is
// cleared with the current brush first; light grey is transparent.
void DrawTabPiece(HDC dc, HBITMAP piece, const RECT &rect, int alignment) {
    BITMAP info{};
    if (!piece || !GetObjectA(piece, sizeof info, &info))
        return;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    int x = alignment == kAlignLeft    ? rect.left
            : alignment == kAlignRight ? rect.right - info.bmWidth
                                       : rect.left + (width - info.bmWidth) / 2;
    int cleared = info.bmWidth;
    if (info.bmWidth > width) {
        x = rect.left;
        cleared = width;
    }
    const int y = info.bmHeight > height ? rect.top : rect.top + (height - info.bmHeight) / 2;
    const RECT area{x, y, x + cleared, y + info.bmHeight};
    FillRect(dc, &area, HBRUSH::FromValue(GetCurrentObject(dc, OBJ_BRUSH).Value()));
    DrawTransparentBitmapCell(dc, piece, x, y, info.bmWidth, info.bmHeight, kLightGrey, 0, 0, info.bmWidth,
                              info.bmHeight);
}

// The seven pieces of one set, loaded for one painting.
struct TabPieces {
    explicit TabPieces(bool large) {
        const int ids[] = {kJoinPiece,      kJoinLeftSelectedPiece, kJoinRightSelectedPiece,
                           kRightEdgePiece, kLeftEdgePiece,         kRightEdgeSelectedPiece,
                           kEdgePiece};
        for (size_t i = 0; i < kCount; ++i)
            bitmaps[i] = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(PieceOf(ids[i], large)));
    }
    ~TabPieces() {
        for (HBITMAP bitmap : bitmaps)
            if (bitmap)
                DeleteObject(bitmap);
    }
    TabPieces(const TabPieces &) = delete;
    TabPieces &operator=(const TabPieces &) = delete;
    // The piece of a small-set id.
    HBITMAP operator[](int id) const { return bitmaps[size_t(id - kJoinPiece)]; }
    int Width(int id) const {
        BITMAP info{};
        HBITMAP bitmap = (*this)[id];
        return bitmap && GetObjectA(bitmap, sizeof info, &info) ? info.bmWidth : 0;
    }

    static constexpr size_t kCount = 7;
    HBITMAP bitmaps[kCount];
};

void PaintTabBox(HWND h, TabBox &b) {
    RECT update{};
    if (!GetUpdateRect(h, &update, FALSE))
        return;
    const TabPieces pieces(UsesLargePieces(h));
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(h, &ps);
    RECT client{};
    GetClientRect(h, &client);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    if (face == 0xFFFFFF)
        face = kLightGrey;
    const COLORREF textColour = face == 0 ? 0xFFFFFF : 0;
    HBRUSH brush = CreateSolidBrush(face);
    FillRect(dc, &client, brush);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HPEN white = CreatePen(PS_SOLID, 1, 0xFFFFFF);
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, white);
    HFONT font = HFONT::FromValue(uint32_t(SendMessageA(h, WM_GETFONT, 0, 0)));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : HGDIOBJ();
    SetBkMode(dc, TRANSPARENT);
    const int a = (b.style & kTabFrame) ? kFrameTop : 0;
    const int hgt = b.tabHeight;
    if (b.style & kTabFrame) {
        SelectObject(dc, shadow);
        MoveToEx(dc, client.right - 1, hgt - 1, nullptr);
        LineTo(dc, client.right - 1, 0);
        LineTo(dc, 0, 0);
        LineTo(dc, 0, hgt - 1);
        SelectObject(dc, white);
    }
    const int j = pieces.Width(kJoinPiece);
    const int c = j / 2;
    const bool focus = IsWindowEnabled(h) && GetFocus() == h;
    const int last = Count(b) - 1;
    int x = -b.offset;
    for (int i = b.top; i >= 0 && i <= last && x <= client.right && x <= update.right; ++i) {
        const TabRecord &t = b.tabs[size_t(i)];
        const bool selected = i == b.selection;
        MoveToEx(dc, x + c, a + (selected ? 1 : 2), nullptr);
        LineTo(dc, x + t.width - c, a + (selected ? 1 : 2));
        if (!selected) {
            MoveToEx(dc, x, a + hgt - 2, nullptr);
            LineTo(dc, x + t.width, a + hgt - 2);
        }
        // The edges of the row and the join at the tab's right boundary.
        const RECT tab{x, a, x + t.width, a + hgt};
        if (i == 0)
            DrawTabPiece(dc, pieces[selected ? kEdgePiece : kLeftEdgePiece], tab, kAlignLeft);
        if (i == last) {
            DrawTabPiece(dc, pieces[selected ? kRightEdgeSelectedPiece : kRightEdgePiece], tab, kAlignRight);
        } else {
            const int join = i + 1 == b.selection ? kJoinRightSelectedPiece
                             : selected           ? kJoinLeftSelectedPiece
                                                  : kJoinPiece;
            const int boundary = x + t.width, half = pieces.Width(join) / 2;
            DrawTabPiece(dc, pieces[join], RECT{boundary - half, a, boundary + half, a + hgt}, kAlignCentre);
        }
        RECT text{x + j + (i == 0 ? 3 : 0), a + (selected ? -1 : 1), x + t.width - 2 * j - (i == last ? 1 : 0),
                  a + hgt + (selected ? -1 : 1)};
        if (text.left >= text.right)
            text.right = text.left + 1;
        char label[kTabTextLimit + 1] = {};
        const LRESULT n = List(h, LB_GETTEXT, WPARAM(i), LPARAM(label));
        if (n > 0) {
            SetTextColor(dc, (t.flags & kTabDisabled) ? GetSysColor(COLOR_GRAYTEXT) : textColour);
            DrawTextA(dc, label, int(n), &text, kTabTextFormat);
        }
        if (focus && selected) {
            RECT frame{text.left + 3 - c, text.top + 3, c + text.right + j, text.bottom + 1};
            DrawFocusRect(dc, &frame);
        }
        x += t.width;
    }
    if (x < client.right) {
        MoveToEx(dc, x, a + hgt - 2, nullptr);
        LineTo(dc, client.right, a + hgt - 2);
    }
    // The arrows' square is set off from the row.
    if (b.arrows) {
        SelectObject(dc, shadow);
        MoveToEx(dc, client.right - hgt, 1, nullptr);
        LineTo(dc, client.right - hgt, hgt);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    if (font)
        SelectObject(dc, oldFont);
    DeleteObject(white);
    DeleteObject(shadow);
    DeleteObject(brush);
    EndPaint(h, &ps);
}

LRESULT Insert(HWND h, TabBox &b, UINT message, WPARAM wParam, LPARAM lParam) {
    const char *text = reinterpret_cast<const char *>(lParam);
    if (text && std::strlen(text) >= size_t(kTabTextLimit))
        return LB_ERR;
    const LRESULT index = List(h, message, wParam, lParam);
    if (index < 0)
        return index;
    const size_t at = size_t(index) <= b.tabs.size() ? size_t(index) : b.tabs.size();
    b.tabs.insert(b.tabs.begin() + std::ptrdiff_t(at), TabRecord{});
    FixTabIndexes(b);
    MeasureTab(h, b, int(at));
    if (!(b.style & kTabNoRedraw))
        LayoutTabBox(h, b);
    return index;
}

LRESULT Delete(HWND h, TabBox &b, WPARAM index) {
    if (!Valid(b, index))
        return LB_ERR;
    b.tabs.erase(b.tabs.begin() + std::ptrdiff_t(index));
    if (List(h, LB_DELETESTRING, index, 0) == LB_ERR)
        return LB_ERR;
    FixTabIndexes(b);
    if (!(b.style & kTabNoRedraw))
        LayoutTabBox(h, b);
    return 0;
}

// Replaces a tab's text, keeping its record (no new measuring).
LRESULT SetText(HWND h, TabBox &b, WPARAM index, LPARAM text) {
    if (!Valid(b, index) || !text || std::strlen(reinterpret_cast<const char *>(text)) >= size_t(kTabTextLimit))
        return LB_ERR;
    List(h, LB_DELETESTRING, index, 0);
    List(h, LB_INSERTSTRING, index, text);
    return 0;
}

LRESULT Handle(HWND h, TabBox &b, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        return Insert(h, b, message, wParam, lParam);
    case LB_DELETESTRING:
        return Delete(h, b, wParam);
    case LB_RESETCONTENT:
        b.tabs.clear();
        return List(h, message, wParam, lParam);
    case LB_SETCURSEL: {
        const int index = int(wParam);
        if (index == -1) {
            SetSelection(h, b, -1);
            return LB_ERR;
        }
        if (!Valid(b, wParam))
            return LB_ERR;
        SetSelection(h, b, index);
        return 0;
    }
    case LB_GETSEL:
        return int(wParam) == b.selection && Valid(b, wParam) ? 1 : 0;
    case LB_GETCURSEL:
        return b.selection;
    case LB_GETTOPINDEX:
        return b.top;
    case kTabScroll:
        return ScrollTabs(h, b, int(wParam));
    case kTabGetScrollOffset:
        return b.offset;
    case kTabSetScrollOffset:
        if (int(wParam) != b.offset) {
            b.offset = int(wParam);
            Invalidate(h, b);
        }
        return 0;
    case LB_SETTOPINDEX:
        if (!Valid(b, wParam))
            return LB_ERR;
        if (int(wParam) != b.top) {
            b.top = int(wParam);
            b.offset = 0;
            Invalidate(h, b);
        }
        return 0;
    case LB_GETITEMRECT: {
        RECT *out = reinterpret_cast<RECT *>(lParam);
        RECT r{};
        if (!out || !GetTabRect(b, int(wParam), &r))
            return LB_ERR;
        *out = r;
        return 0;
    }
    case LB_GETITEMDATA:
        return Valid(b, wParam) ? b.tabs[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
        if (!Valid(b, wParam))
            return LB_ERR;
        b.tabs[wParam].data = lParam;
        return 0;
    case LB_SETITEMHEIGHT:
        if (!Valid(b, wParam))
            return LB_ERR;
        b.tabs[wParam].width = LOWORD(lParam);
        if (!(b.style & kTabNoRedraw))
            LayoutTabBox(h, b);
        return 0;
    case LB_GETITEMHEIGHT:
        return Valid(b, wParam) ? b.tabs[wParam].width : LB_ERR;
    case kTabEnable:
        if (!Valid(b, wParam))
            return LB_ERR;
        if (lParam)
            b.tabs[wParam].flags &= uint8_t(~kTabDisabled);
        else
            b.tabs[wParam].flags |= kTabDisabled;
        Invalidate(h, b);
        return 0;
    case kTabIsEnabled:
        return Valid(b, wParam) ? ((b.tabs[wParam].flags & kTabDisabled) ? 0 : 1) : LB_ERR;
    case kTabSetText:
        return SetText(h, b, wParam, lParam);
    case LB_SETSEL:
    case LB_SELECTSTRING:
    case LB_DIR:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
    case LB_SETCOLUMNWIDTH:
    case LB_SELITEMRANGE:
    case LB_SETCARETINDEX:
    case LB_GETCARETINDEX:
        return LB_ERR;
    case kTabGetStyle:
        return b.style;
    case kTabSetStyle:
        b.style = LOWORD(lParam);
        return 0;
    case WM_SIZE:
        LayoutTabBox(h, b);
        return (wParam || lParam) ? List(h, message, wParam, lParam) : 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate(h, b);
        Notify(h, b, message == WM_SETFOCUS ? kTabGotFocus : kTabLostFocus);
        return 0;
    case WM_SETREDRAW: {
        const LRESULT r = List(h, message, wParam, lParam);
        if (wParam)
            b.style = uint16_t(b.style & ~kTabNoRedraw);
        else
            b.style |= kTabNoRedraw;
        return r;
    }
    case WM_PAINT:
        PaintTabBox(h, b);
        return 0;
    case WM_ERASEBKGND:
    case WM_KEYDOWN:
    case WM_KEYUP:
        return DefWindowProcA(h, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DialogCode(h, b, wParam, reinterpret_cast<const MSG *>(lParam));
    case WM_CHAR:
        return Character(h, b, wParam, lParam);
    case WM_LBUTTONDOWN: {
        const int tab = TabFromPoint(h, b, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (tab >= 0 && tab == b.selection)
            return TabDragHandler(h, b, message, wParam, lParam);
        if (tab < 0 || (b.tabs[size_t(tab)].flags & kTabDisabled))
            return 0;
        SetSelection(h, b, tab);
        Notify(h, b, kTabSelected);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if (TabFromPoint(h, b, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) >= 0)
            Notify(h, b, kTabDoubleClicked);
        return 0;
    case WM_RBUTTONDOWN:
        Notify(h, b, kTabRightButton);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_TIMER:
        return TabDragHandler(h, b, message, wParam, lParam);
    case WM_COMMAND:
        if (LOWORD(wParam) == kArrowsId && HIWORD(wParam) == 0) {
            const int pressed = GetArrowButtonPressed(b.arrows);
            if (pressed == kArrowLeft || pressed == kArrowLeftSmall)
                ScrollTabs(h, b, -kArrowStep);
            else if (pressed == kArrowRight || pressed == kArrowRightSmall)
                ScrollTabs(h, b, kArrowStep);
            return 0;
        }
        return List(h, message, wParam, lParam);
    default:
        return List(h, message, wParam, lParam);
    }
}

} // namespace

SIZE TabBoxEdgeSize(HWND window) { return EdgeSize(window); }

LRESULT CALLBACK TabBoxWndProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    TabBoxState &s = State();
    if (message == WM_NCCREATE) {
        // No scroll bar of the list box's own: the row scrolls sideways.
        SetWindowLongA(h, GWL_STYLE, LONG(GetWindowLongA(h, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL)));
        return List(h, message, wParam, lParam);
    }
    if (message == WM_CREATE) {
        SetWindowLongA(h, GWL_STYLE, LONG(GetWindowLongA(h, GWL_STYLE) | kAddedListStyles));
        List(h, message, wParam, lParam);
        LayoutTabBox(h, s.boxes[h.Value()] = TabBox{});
        return 0;
    }
    auto it = s.boxes.find(h.Value());
    if (it == s.boxes.end())
        return List(h, message, wParam, lParam);
    if (message == WM_DESTROY) {
        if (Drag().box == h) {
            if (Drag().timer)
                KillTimer(h, Drag().timer);
            Drag() = TabDrag{};
            ReleaseCapture();
        }
        DestroyArrowButton(it->second.arrows);
        s.boxes.erase(it);
        if (s.edgeWindow == h)
            s.edgeWindow = HWND();
        return List(h, message, wParam, lParam);
    }
    const LRESULT result = Handle(h, it->second, message, wParam, lParam);
    // Whatever the message did to the row, its tab height stands in the
    // window word that the pages' placing reads.
    if (auto kept = s.boxes.find(h.Value()); kept != s.boxes.end())
        SetWindowWord(h, int(s.listExtra) + kTabHeightWord, WORD(int16_t(kept->second.tabHeight)));
    return result;
}

bool RegisterTabBoxClass(HINSTANCE instance) {
    TabBoxState &s = State();
    if (s.listProc)
        return true;
    WNDCLASSA list{};
    if (!GetClassInfoA(HINSTANCE(), "LISTBOX", &list))
        return false;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TabBoxWndProc;
    wc.cbClsExtra = list.cbClsExtra;
    // The list box's words, then the tab box's own (its tab height among
    // them, where the pages' placing reads it).
    wc.cbWndExtra = list.cbWndExtra + kTabBoxWindowWords;
    s.listExtra = list.cbWndExtra;
    wc.hInstance = instance;
    wc.hIcon = list.hIcon;
    wc.hCursor = list.hCursor;
    wc.hbrBackground = HBRUSH::FromValue(uint32_t(COLOR_BTNFACE + 1));
    wc.lpszClassName = kTabBoxClassName;
    s.listProc = list.lpfnWndProc;
    if (!RegisterClassA(&wc)) {
        s.listProc = nullptr;
        return false;
    }
    return true;
}

int TabBoxTabHeight(HWND window) {
    auto it = State().boxes.find(window.Value());
    return it == State().boxes.end() ? 0 : it->second.tabHeight;
}
