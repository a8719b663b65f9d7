// Window classes: registration, lookup, class longs and class extra bytes.
//
// Class names are compared without regard to case. Application classes and
// system classes share one list; a class name can also be given as its atom
// (MAKEINTATOM).
#include <strings.h>

#include <atomic>
#include <cstring>

#include "platform/base/atom.h"
#include "platform/base/error.h"
#include "platform/user/user_private.h"

#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L

namespace kst::user {

namespace {

LRESULT CALLBACK DesktopProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND)
        return 1; // the window system paints the desktop itself
    return DefWindowProcA(h, msg, wp, lp);
}

ATOM AddClass(const WNDCLASSEXA &wc, bool system) {
    if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
        wc.cbClsExtra > KST_MAX_EXTRA_BYTES || wc.cbWndExtra > KST_MAX_EXTRA_BYTES) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName || std::strlen(wc.lpszClassName) > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lock = Locked();
    if (FindClass(wc.lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WndClass>();
    c->name = wc.lpszClassName;
    c->atom = GlobalAddAtomA(wc.lpszClassName);
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->wnd_extra = wc.cbWndExtra;
    c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    c->inst = wc.hInstance;
    c->icon = wc.hIcon;
    c->icon_sm = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    if (wc.lpszMenuName) {
        if (IS_INTRESOURCE(wc.lpszMenuName))
            c->menu_id = reinterpret_cast<ULONG_PTR>(wc.lpszMenuName);
        else
            c->menu_name = wc.lpszMenuName;
    }
    c->system = system;
    S().classes.push_back(c);
    return c->atom;
}

void FillInfo(const WndClass &c, WNDCLASSEXA *out) {
    out->style = c.style;
    out->lpfnWndProc = c.proc;
    out->cbClsExtra = static_cast<int>(c.extra.size());
    out->cbWndExtra = c.wnd_extra;
    out->hInstance = c.inst;
    out->hIcon = c.icon;
    out->hIconSm = c.icon_sm;
    out->hCursor = c.cursor;
    out->hbrBackground = c.background;
    out->lpszMenuName =
        c.menu_id ? reinterpret_cast<LPCSTR>(c.menu_id) : (c.menu_name.empty() ? nullptr : c.menu_name.c_str());
    out->lpszClassName = c.name.c_str();
}

} // namespace

std::shared_ptr<WndClass> FindClass(LPCSTR name) {
    if (!name)
        return nullptr;
    Lock lock = Locked();
    for (auto &c : S().classes) {
        if (IS_INTRESOURCE(name)) {
            if (c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)))
                return c;
        } else if (strcasecmp(c->name.c_str(), name) == 0) {
            return c;
        }
    }
    return nullptr;
}

namespace {
// The system classes are in place: later parts' classes are added at once
// when their hooks come after (the order in which a program's static
// initialisers run is not fixed).
std::atomic<bool> g_system_ready{false};
ATOM AddSystemClass(const WNDCLASSEXA *c) { return AddClass(*c, true); }
} // namespace

void RegisterLaterClasses() {
    auto hook = S().menu_hooks.register_classes;
    if (hook && g_system_ready)
        hook(AddSystemClass);
}

void EnsureSystemClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DesktopProc;
        wc.lpszClassName = "#32769";
        wc.hbrBackground = HBRUSH::FromValue(COLOR_BACKGROUND + 1);
        AddClass(wc, true);
        wc.style = CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW;
        wc.lpfnWndProc = ScrollBarProc;
        wc.lpszClassName = "ScrollBar";
        wc.hbrBackground = HBRUSH();
        wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
        AddClass(wc, true);
        g_system_ready = true;
        RegisterLaterClasses();
    });
}

} // namespace kst::user

using namespace kst::user;

ATOM KstUserRegisterSystemClass(const WNDCLASSEXA *wc) {
    EnsureSystemClasses();
    return wc ? AddClass(*wc, true) : 0;
}

ATOM RegisterClassExA(const WNDCLASSEXA *wc) {
    EnsureSystemClasses();
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return AddClass(*wc, false);
}

ATOM RegisterClassA(const WNDCLASSA *wc) {
    EnsureSystemClasses();
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return AddClass(ex, false);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
    Lock lock = Locked();
    auto c = FindClass(name);
    if (!c || c->system) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto &v = S().classes;
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
    GlobalDeleteAtom(c->atom);
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR name, LPWNDCLASSEXA out) {
    EnsureSystemClasses();
    auto c = FindClass(name);
    if (!c || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    Lock lock = Locked();
    FillInfo(*c, out);
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE inst, LPCSTR name, LPWNDCLASSA out) {
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    if (!out || !GetClassInfoExA(inst, name, &ex))
        return FALSE;
    out->style = ex.style;
    out->lpfnWndProc = ex.lpfnWndProc;
    out->cbClsExtra = ex.cbClsExtra;
    out->cbWndExtra = ex.cbWndExtra;
    out->hInstance = ex.hInstance;
    out->hIcon = ex.hIcon;
    out->hCursor = ex.hCursor;
    out->hbrBackground = ex.hbrBackground;
    out->lpszMenuName = ex.lpszMenuName;
    out->lpszClassName = ex.lpszClassName;
    return TRUE;
}

int GetClassNameA(HWND h, LPSTR buf, int max) {
    auto w = W(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!buf || max <= 0)
        return 0;
    Lock lock = Locked();
    size_t n = std::min<size_t>(w->cls->name.size(), static_cast<size_t>(max - 1));
    std::memcpy(buf, w->cls->name.data(), n);
    buf[n] = 0;
    return static_cast<int>(n);
}

ULONG_PTR GetClassLongPtrA(HWND h, int index) {
    auto w = W(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Lock lock = Locked();
    WndClass &c = *w->cls;
    switch (index) {
    case GCL_HBRBACKGROUND:
        return c.background.Value();
    case GCL_HCURSOR:
        return c.cursor.Value();
    case GCL_HICON:
        return c.icon.Value();
    case GCL_HMODULE:
        return c.inst.Value();
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(c.wnd_extra);
    case GCL_CBCLSEXTRA:
        return c.extra.size();
    case GCL_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE:
        return c.style;
    case GCW_ATOM:
        return c.atom;
    case GCL_MENUNAME:
        return c.menu_id;
    }
    if (index >= 0 && static_cast<size_t>(index) + 4 <= c.extra.size()) {
        DWORD v;
        std::memcpy(&v, &c.extra[static_cast<size_t>(index)], 4);
        return v;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

DWORD GetClassLongA(HWND h, int index) {
    if (index == GCL_WNDPROC) {
        auto w = W(h);
        if (!w)
            return 0;
        return static_cast<DWORD>(ProcId(w->cls->proc));
    }
    return static_cast<DWORD>(GetClassLongPtrA(h, index));
}

DWORD SetClassLongA(HWND h, int index, LONG value) {
    auto w = W(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    DWORD old = GetClassLongA(h, index);
    Lock lock = Locked();
    WndClass &c = *w->cls;
    switch (index) {
    case GCL_HBRBACKGROUND:
        c.background = HBRUSH::FromValue(static_cast<uint32_t>(value));
        return old;
    case GCL_HCURSOR:
        c.cursor = HCURSOR::FromValue(static_cast<uint32_t>(value));
        return old;
    case GCL_HICON:
        c.icon = HICON::FromValue(static_cast<uint32_t>(value));
        return old;
    case GCL_WNDPROC: {
        WNDPROC p = ResolveProc(value);
        if (!p)
            return 0;
        c.proc = p;
        return old;
    }
    case GCL_STYLE:
        c.style = static_cast<UINT>(value);
        return old;
    }
    if (index >= 0 && static_cast<size_t>(index) + 4 <= c.extra.size()) {
        std::memcpy(&c.extra[static_cast<size_t>(index)], &value, 4);
        return old;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

WORD GetClassWord(HWND h, int index) {
    auto w = W(h);
    if (!w)
        return 0;
    Lock lock = Locked();
    if (index == GCW_ATOM)
        return w->cls->atom;
    auto &e = w->cls->extra;
    if (index < 0 || static_cast<size_t>(index) + 2 > e.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WORD v;
    std::memcpy(&v, &e[static_cast<size_t>(index)], 2);
    return v;
}

WORD SetClassWord(HWND h, int index, WORD value) {
    auto w = W(h);
    if (!w)
        return 0;
    Lock lock = Locked();
    auto &e = w->cls->extra;
    if (index < 0 || static_cast<size_t>(index) + 2 > e.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WORD old;
    std::memcpy(&old, &e[static_cast<size_t>(index)], 2);
    std::memcpy(&e[static_cast<size_t>(index)], &value, 2);
    return old;
}
