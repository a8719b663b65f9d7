// The note window classes and the note object.
#include "kestrane/assist/notes.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

constexpr LONG kRectangleStaticStyle = 0x4; // SS_BLACKRECT: no text drawn
constexpr int kStickyTextRoom = 800;
constexpr int kStickyObjectTextRoom = 300;
constexpr int kClassNameRoom = 200;
constexpr int kNoteInset = 3;
constexpr int kNotePoints = 8;
constexpr COLORREF kSunkenGrey = 0x00808080;

// The standard static procedure as the first registration found it, one
// slot per class.
struct NoteClassState {
    WNDPROC sunkenBase = nullptr;
    WNDPROC stickyBase = nullptr;
};
NoteClassState &ClassState() {
    static NoteClassState state;
    return state;
}

WNDPROC StandardStatic() {
    NoteClassState &s = ClassState();
    if (s.stickyBase)
        return s.stickyBase;
    if (s.sunkenBase)
        return s.sunkenBase;
    WNDCLASSA wc{};
    return GetClassInfoA(HINSTANCE(), "STATIC", &wc) ? wc.lpfnWndProc : nullptr;
}

LRESULT PassOn(WNDPROC base, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return base ? CallWindowProcA(base, window, message, wParam, lParam)
                : DefWindowProcA(window, message, wParam, lParam);
}

ATOM RegisterNoteClass(HINSTANCE instance, const char *name, WNDPROC procedure, WNDPROC *slot) {
    WNDCLASSA wc{};
    if (!GetClassInfoA(HINSTANCE(), "STATIC", &wc))
        return 0;
    if (!*slot)
        *slot = wc.lpfnWndProc;
    wc.style |= CS_GLOBALCLASS;
    wc.hInstance = instance;
    wc.lpszMenuName = nullptr;
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
}

// A plain static in place of a sunken one: same style (without the
// rectangle bit cleared), rectangle, font and place in the Z order.
void ReplaceByStatic(HWND window) {
    const LONG style = GetWindowLongA(window, GWL_STYLE) | kRectangleStaticStyle;
    HFONT font = HFONT::FromValue(uint32_t(SendMessageA(window, WM_GETFONT, 0, 0)));
    HWND parent = GetParent(window);
    HWND previous = GetWindow(window, GW_HWNDPREV);
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(HWND(), parent, reinterpret_cast<POINT *>(&r), 2);
    HWND made = CreateWindowExA(0, "static", "", DWORD(style), r.left, r.top, r.right - r.left, r.bottom - r.top,
                                parent, HMENU::FromValue(0xFFFFu), AppState().programInstance, nullptr);
    if (!made)
        return;
    DestroyWindow(window);
    SetWindowPos(made, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SendMessageA(made, WM_SETFONT, WPARAM(font.Value()), 0);
}

void PaintSunken(HWND window) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    RECT r{};
    GetClientRect(window, &r);
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
    FillRect(dc, &r, brush);
    HPEN grey = CreatePen(PS_SOLID, 1, kSunkenGrey);
    HGDIOBJ old = SelectObject(dc, grey);
    MoveToEx(dc, r.left, r.bottom, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.left, r.bottom);
    SelectObject(dc, old);
    DeleteObject(brush);
    DeleteObject(grey);
    EndPaint(window, &ps);
}

HFONT NoteFont(HDC dc, int weight) {
    std::string face = LoadTextString(kIdsStickyFace);
    if (face.empty())
        face = "Helv";
    const int height = -MulDiv(kNotePoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
    return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 2, 0, face.c_str());
}

// ---------------------------------------------------------------------------
// The note object

struct AYellowSticky {
    HWND note{};
    WNDPROC previousProc = nullptr;
    HWND children[5]{};
    HFONT titleFont{}, textFont{};
    HBRUSH brush{};
    int32_t titleHeight = 0;

    ~AYellowSticky() {
        for (HWND child : children)
            if (child && IsWindow(child))
                DestroyWindow(child);
        for (HGDIOBJ o : {HGDIOBJ(titleFont), HGDIOBJ(textFont), HGDIOBJ(brush)})
            if (o)
                DeleteObject(o);
    }
    HWND Child(int id) const {
        return id >= kStickyShadowId && id <= kStickyTextId ? children[id - kStickyShadowId] : HWND();
    }
};

// The notes, by the note window's parent (a window property holds only 32
// bits here, too little for the object).
std::map<uint32_t, std::unique_ptr<AYellowSticky>> &Notes() {
    static std::map<uint32_t, std::unique_ptr<AYellowSticky>> notes;
    return notes;
}

AYellowSticky *NoteOf(HWND parent) {
    auto it = parent ? Notes().find(parent.Value()) : Notes().end();
    return it == Notes().end() ? nullptr : it->second.get();
}

AYellowSticky *NoteByWindow(HWND window) {
    for (auto &[key, note] : Notes())
        if (note->note == window)
            return note.get();
    return nullptr;
}

LRESULT CALLBACK StickyObjectProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AYellowSticky *note = NoteByWindow(window);
    WNDPROC previous = note ? note->previousProc : StandardStatic();
    if (note && message == WM_CTLCOLORSTATIC) {
        HWND child = HWND::FromValue(uint32_t(lParam));
        const int id = GetDlgCtrlID(child);
        if (child != note->Child(id))
            return 0;
        if (note->brush)
            DeleteObject(note->brush);
        const bool yellow = id == kStickyTitleId || id == kStickyTextId || id == kStickyFaceId;
        note->brush = CreateSolidBrush(yellow ? kStickyYellow : kStickyGrey);
        SetBkMode(HDC::FromValue(uint32_t(wParam)), TRANSPARENT);
        return LRESULT(note->brush.Value());
    }
    if (message == WM_DESTROY)
        return OnStickyDestroy(window);
    return PassOn(previous, window, message, wParam, lParam);
}

HWND MakeChild(HWND parent, int id, const RECT &r, const char *text) {
    return CreateWindowExA(0, "static", text, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           parent, HMENU::FromValue(uint32_t(id)), AppState().programInstance, nullptr);
}

} // namespace

ATOM RegisterSunkenStaticClass(HINSTANCE instance) {
    return RegisterNoteClass(instance, kSunkenStaticClass, SunkenStaticWndProc, &ClassState().sunkenBase);
}

ATOM RegisterYellowStickyClass(HINSTANCE instance) {
    return RegisterNoteClass(instance, kYellowStickyClass, YellowStickyWndProc, &ClassState().stickyBase);
}

void UnregisterSunkenStaticClass(HINSTANCE instance) { UnregisterClassA(kSunkenStaticClass, instance); }

void UnregisterYellowStickyClass(HINSTANCE instance) { UnregisterClassA(kYellowStickyClass, instance); }

LRESULT CALLBACK SunkenStaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | kRectangleStaticStyle);
        return 0;
    case WM_PAINT:
        PaintSunken(window);
        return 1;
    case kMsgReplaceByStatic:
        ReplaceByStatic(window);
        return -1;
    default:
        return PassOn(ClassState().sunkenBase, window, message, wParam, lParam);
    }
}

LRESULT CALLBACK YellowStickyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_PAINT:
        PaintYellowSticky(window);
        return 1;
    case kMsgCreateSticky:
        return CreateStickyFor(window, reinterpret_cast<RECT *>(uintptr_t(lParam)));
    default:
        return PassOn(ClassState().stickyBase, window, message, wParam, lParam);
    }
}

int32_t StickyShadowDepth(int32_t width) { return std::max(width * 7 / 100, 5); }

int32_t SplitStickyText(const char *text, std::string *title, std::string *body) {
    title->clear();
    body->clear();
    const char *slash = text ? std::strchr(text, '\\') : nullptr;
    if (!slash)
        return 0;
    title->assign(text, size_t(slash - text));
    body->assign(slash + 1);
    return 1;
}

void PaintYellowSticky(HWND window) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    const int s = StickyShadowDepth(client.right);
    const RECT shadow{client.left + s - 1, client.top + s, client.right, client.bottom};
    const RECT note{client.left, client.top, client.right - (s - 1), client.bottom - s};
    HBRUSH grey = CreateSolidBrush(kStickyGrey), yellow = CreateSolidBrush(kStickyYellow);
    FillRect(dc, &shadow, grey);
    FillRect(dc, &note, yellow);
    DeleteObject(grey);
    DeleteObject(yellow);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, note.left, note.bottom, nullptr);
    LineTo(dc, note.left, note.top);
    LineTo(dc, note.right, note.top);
    LineTo(dc, note.right, note.bottom);
    LineTo(dc, note.left, note.bottom);
    SelectObject(dc, oldPen);
    char text[kStickyTextRoom + 1] = "";
    GetWindowTextA(window, text, kStickyTextRoom);
    std::string title, body;
    if (SplitStickyText(text, &title, &body)) {
        HFONT titleFont = NoteFont(dc, FW_BOLD);
        HGDIOBJ oldFont = titleFont ? SelectObject(dc, titleFont) : HGDIOBJ();
        SetBkMode(dc, TRANSPARENT);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        RECT area{note.left + kNoteInset, note.top + kNoteInset, note.right - kNoteInset, note.bottom - kNoteInset};
        RECT measured = area;
        DrawTextA(dc, title.c_str(), int(title.size()), &measured, DT_WORDBREAK | DT_CALCRECT);
        RECT titleArea = area;
        DrawTextA(dc, title.c_str(), int(title.size()), &titleArea, DT_WORDBREAK);
        HFONT textFont = NoteFont(dc, FW_NORMAL);
        if (textFont)
            SelectObject(dc, textFont);
        RECT bodyArea = area;
        bodyArea.top = measured.bottom + tm.tmHeight / 2;
        DrawTextA(dc, body.c_str(), int(body.size()), &bodyArea, DT_WORDBREAK);
        if (oldFont)
            SelectObject(dc, oldFont);
        for (HFONT f : {titleFont, textFont})
            if (f)
                DeleteObject(f);
    }
    EndPaint(window, &ps);
}

int32_t CreateStickyFor(HWND window, RECT *rect) {
    std::unique_ptr<RECT> given(rect);
    HWND parent = GetParent(window);
    if (!window || !IsWindow(window))
        return 1;
    RECT r{};
    if (given) {
        r = *given;
    } else {
        GetWindowRect(window, &r);
        MapWindowPoints(HWND(), parent, reinterpret_cast<POINT *>(&r), 2);
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    auto note = std::make_unique<AYellowSticky>();
    note->note = window;
    char text[kStickyObjectTextRoom + 1] = "";
    GetWindowTextA(window, text, kStickyObjectTextRoom);
    SetWindowTextA(window, "");
    std::string title, body;
    SplitStickyText(text, &title, &body);
    const RECT places[5] = {
        {4, 5, w, h}, {0, 0, w - 4, h - 5}, {1, 1, w - 5, h - 6}, {9, 1, w - 13, 25}, {9, 26, w - 13, h - 6}};
    for (int i = 0; i < 5; ++i) {
        const int id = kStickyShadowId + i;
        const char *childText = id == kStickyTitleId ? title.c_str() : id == kStickyTextId ? body.c_str() : "";
        note->children[i] = MakeChild(window, id, places[i], childText);
    }
    HDC dc = GetDC(window);
    note->titleFont = NoteFont(dc, FW_BOLD);
    note->textFont = NoteFont(dc, FW_NORMAL);
    if (note->titleFont) {
        HGDIOBJ old = SelectObject(dc, note->titleFont);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        note->titleHeight = tm.tmHeight + tm.tmExternalLeading;
        SelectObject(dc, old);
        SendMessageA(note->Child(kStickyTitleId), WM_SETFONT, WPARAM(note->titleFont.Value()), 1);
    }
    ReleaseDC(window, dc);
    if (note->textFont)
        SendMessageA(note->Child(kStickyTextId), WM_SETFONT, WPARAM(note->textFont.Value()), 1);
    // The title child as high as a title line, the text below it.
    if (note->titleHeight > 0) {
        RECT t{}, b{};
        GetWindowRect(note->Child(kStickyTitleId), &t);
        GetWindowRect(note->Child(kStickyTextId), &b);
        MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&t), 2);
        MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&b), 2);
        MoveWindow(note->Child(kStickyTitleId), t.left, t.top, t.right - t.left, note->titleHeight, TRUE);
        const int top = t.top + note->titleHeight;
        MoveWindow(note->Child(kStickyTextId), b.left, top, b.right - b.left, std::max(0, int(b.bottom) - top), TRUE);
    }
    note->previousProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StickyObjectProc));
    Notes()[parent.Value()] = std::move(note);
    return 1;
}

int32_t PostStickyCreate(HWND window, const CREATESTRUCTA *create) {
    RECT *r = create ? new RECT{create->x, create->y, create->x + create->cx, create->y + create->cy} : nullptr;
    if (!PostMessageA(window, kMsgCreateSticky, 0, LPARAM(reinterpret_cast<uintptr_t>(r))))
        delete r;
    return 1;
}

namespace {

int32_t SetChildText(HWND parent, const char *text, int id) {
    AYellowSticky *note = NoteOf(parent);
    if (!parent || !text || !note)
        return 0;
    SetWindowTextA(note->Child(id), text);
    return 1;
}

} // namespace

int32_t SetStickyTitle(HWND parent, const char *text) { return SetChildText(parent, text, kStickyTitleId); }

int32_t SetStickyText(HWND parent, const char *text) { return SetChildText(parent, text, kStickyTextId); }

LRESULT OnStickyDestroy(HWND window) {
    HWND parent = GetParent(window);
    if (AYellowSticky *note = NoteOf(parent); note && note->note == window) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(note->previousProc));
        Notes().erase(parent.Value());
    }
    return PassOn(StandardStatic(), window, WM_DESTROY, 0, 0);
}

HWND FindFirstStickyChild(HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[kClassNameRoom + 1] = "";
        GetClassNameA(child, name, kClassNameRoom);
        if (lstrcmpiA(name, kYellowStickyClass) == 0)
            return child;
    }
    return HWND();
}

HWND StickyChild(HWND parent, int id) {
    AYellowSticky *note = NoteOf(parent);
    return note ? note->Child(id) : HWND();
}
