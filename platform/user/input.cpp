// Synthesised input, key state, the character translation of keys, and
// cursors.
//
// Input arrives through KstUserInjectMouse/KstUserInjectKey (the test kit
// calls them) and is turned into the messages real hardware would have
// caused, with Win32's parameter packing, in the target window's queue.
#include <algorithm>
#include <cstring>

#include "platform/base/error.h"
#include "platform/res/resource.h"
#include "platform/user/cursor_image.h"
#include "platform/user/user_private.h"

using namespace kst::user;

namespace {

// US keyboard scan codes (set 1) of the virtual keys that have one.
struct ScanEntry {
    UINT vk;
    UINT scan;
    bool extended;
};
const ScanEntry kScan[] = {
    {VK_ESCAPE, 0x01, false},   {'1', 0x02, false},         {'2', 0x03, false},          {'3', 0x04, false},
    {'4', 0x05, false},         {'5', 0x06, false},         {'6', 0x07, false},          {'7', 0x08, false},
    {'8', 0x09, false},         {'9', 0x0A, false},         {'0', 0x0B, false},          {VK_OEM_MINUS, 0x0C, false},
    {VK_OEM_PLUS, 0x0D, false}, {VK_BACK, 0x0E, false},     {VK_TAB, 0x0F, false},       {'Q', 0x10, false},
    {'W', 0x11, false},         {'E', 0x12, false},         {'R', 0x13, false},          {'T', 0x14, false},
    {'Y', 0x15, false},         {'U', 0x16, false},         {'I', 0x17, false},          {'O', 0x18, false},
    {'P', 0x19, false},         {VK_OEM_4, 0x1A, false},    {VK_OEM_6, 0x1B, false},     {VK_RETURN, 0x1C, false},
    {VK_CONTROL, 0x1D, false},  {'A', 0x1E, false},         {'S', 0x1F, false},          {'D', 0x20, false},
    {'F', 0x21, false},         {'G', 0x22, false},         {'H', 0x23, false},          {'J', 0x24, false},
    {'K', 0x25, false},         {'L', 0x26, false},         {VK_OEM_1, 0x27, false},     {VK_OEM_7, 0x28, false},
    {VK_OEM_3, 0x29, false},    {VK_SHIFT, 0x2A, false},    {VK_OEM_5, 0x2B, false},     {'Z', 0x2C, false},
    {'X', 0x2D, false},         {'C', 0x2E, false},         {'V', 0x2F, false},          {'B', 0x30, false},
    {'N', 0x31, false},         {'M', 0x32, false},         {VK_OEM_COMMA, 0x33, false}, {VK_OEM_PERIOD, 0x34, false},
    {VK_OEM_2, 0x35, false},    {VK_MULTIPLY, 0x37, false}, {VK_MENU, 0x38, false},      {VK_SPACE, 0x39, false},
    {VK_CAPITAL, 0x3A, false},  {VK_F1, 0x3B, false},       {VK_F2, 0x3C, false},        {VK_F3, 0x3D, false},
    {VK_F4, 0x3E, false},       {VK_F5, 0x3F, false},       {VK_F6, 0x40, false},        {VK_F7, 0x41, false},
    {VK_F8, 0x42, false},       {VK_F9, 0x43, false},       {VK_F10, 0x44, false},       {VK_NUMLOCK, 0x45, false},
    {VK_SCROLL, 0x46, false},   {VK_HOME, 0x47, true},      {VK_UP, 0x48, true},         {VK_PRIOR, 0x49, true},
    {VK_SUBTRACT, 0x4A, false}, {VK_LEFT, 0x4B, true},      {VK_RIGHT, 0x4D, true},      {VK_ADD, 0x4E, false},
    {VK_END, 0x4F, true},       {VK_DOWN, 0x50, true},      {VK_NEXT, 0x51, true},       {VK_INSERT, 0x52, true},
    {VK_DELETE, 0x53, true},    {VK_F11, 0x57, false},      {VK_F12, 0x58, false},       {VK_DIVIDE, 0x35, true},
};

const ScanEntry *ScanOf(UINT vk) {
    for (const ScanEntry &e : kScan)
        if (e.vk == vk)
            return &e;
    return nullptr;
}

// The character a key gives (-1: none).
int KeyChar(UINT vk, bool shift, bool ctrl, bool caps) {
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return static_cast<int>(vk - 'A' + 1);
        return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
    }
    if (ctrl) {
        switch (vk) {
        case VK_RETURN:
            return 10;
        case VK_BACK:
            return 127;
        case VK_ESCAPE:
            return 27;
        case VK_SPACE:
            return ' ';
        }
        return -1;
    }
    if (vk >= '0' && vk <= '9')
        return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<int>('0' + vk - VK_NUMPAD0);
    struct Oem {
        UINT vk;
        char plain, shifted;
    };
    static const Oem kOem[] = {
        {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
        {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
        {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_MULTIPLY, '*', '*'},
        {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},
        {VK_SPACE, ' ', ' '},      {VK_RETURN, 13, 13},     {VK_BACK, 8, 8},          {VK_TAB, 9, 9},
        {VK_ESCAPE, 27, 27}};
    for (const Oem &o : kOem)
        if (o.vk == vk)
            return static_cast<unsigned char>(shift ? o.shifted : o.plain);
    return -1;
}

// Keeps the generic and the left-hand codes of shift, control and alt together.
void SetKey(BYTE *keys, BYTE *pressed, UINT vk, bool down) {
    auto one = [&](UINT k) {
        if (down) {
            if (!(keys[k] & 0x80))
                keys[k] ^= 0x01; // the toggle flips on each press
            keys[k] |= 0x80;
            pressed[k] = 1;
        } else {
            keys[k] &= static_cast<BYTE>(~0x80);
        }
    };
    one(vk);
    switch (vk) {
    case VK_SHIFT:
        one(VK_LSHIFT);
        break;
    case VK_CONTROL:
        one(VK_LCONTROL);
        break;
    case VK_MENU:
        one(VK_LMENU);
        break;
    case VK_LSHIFT:
    case VK_RSHIFT:
        one(VK_SHIFT);
        break;
    case VK_LCONTROL:
    case VK_RCONTROL:
        one(VK_CONTROL);
        break;
    case VK_LMENU:
    case VK_RMENU:
        one(VK_MENU);
        break;
    }
}

WPARAM MouseKeys(const BYTE *keys) {
    WPARAM mk = 0;
    if (keys[VK_LBUTTON] & 0x80)
        mk |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80)
        mk |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80)
        mk |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80)
        mk |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80)
        mk |= MK_CONTROL;
    return mk;
}

} // namespace

void kst::user::ApplyInputKeys(const QMsg &m) {
    auto q = MyQueue();
    std::memcpy(q->keys, m.keys, sizeof q->keys);
}

void KstUserInjectMouse(int x, int y, KstMouseButton button, bool down) {
    State &s = S();
    UINT vk = button == KstMouseButton::Left ? VK_LBUTTON : button == KstMouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
    HWND capture;
    POINT pt{x, y};
    {
        Lock lock(s.mu);
        if (s.cursor_clipped) {
            pt.x = std::clamp<LONG>(pt.x, s.cursor_clip.left, s.cursor_clip.right - 1);
            pt.y = std::clamp<LONG>(pt.y, s.cursor_clip.top, s.cursor_clip.bottom - 1);
        }
        s.cursor_pos = pt;
        if (button != KstMouseButton::None)
            SetKey(s.async_keys, s.async_pressed, vk, down);
        capture = s.capture;
    }
    UINT msg = WM_MOUSEMOVE;
    if (button == KstMouseButton::Left)
        msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    else if (button == KstMouseButton::Right)
        msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    else if (button == KstMouseButton::Middle)
        msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    HWND target = capture ? capture : WindowFromPoint(pt);
    if (!target || target == GetDesktopWindow()) {
        // Over no window: it still goes into the active window's thread's
        // queue, since a capture taken before it is read gets it.
        target = GetDesktopWindow();
        if (!W(GetActiveWindow()))
            return;
    }
    auto w = W(target == GetDesktopWindow() ? GetActiveWindow() : target);
    if (!w)
        return;
    MSG m{};
    m.hwnd = target;
    m.message = msg;
    m.time = static_cast<DWORD>(TickNow());
    m.pt = pt;
    PostInput(QueueOf(w->tid, true), m, msg == WM_MOUSEMOVE, true, capture != HWND());
}

bool kst::user::CookMouse(MSG *m, bool captured, const BYTE *keys) {
    State &s = S();
    HWND target = m->hwnd;
    // The capture set since the event came in takes it, as when hardware
    // input is read from the system queue.
    if (HWND cap = GetCapture()) {
        target = cap;
        captured = true;
    }
    POINT pt = m->pt;
    UINT msg = m->message;
    if (!W(target) || target == GetDesktopWindow())
        return false;
    LRESULT ht = HTCLIENT;
    if (!captured) {
        for (;;) {
            ht = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
            if (ht != HTTRANSPARENT)
                break;
            // A transparent window (a group box) lets the point through to
            // the shown sibling beneath it, down to its deepest child, and
            // only then to its parent.
            HWND below;
            for (HWND sib = GetWindow(target, GW_HWNDNEXT); sib && !below; sib = GetWindow(sib, GW_HWNDNEXT)) {
                RECT r;
                if (IsWindowVisible(sib) && GetWindowRect(sib, &r) && PtInRect(&r, pt))
                    below = sib;
            }
            if (below) {
                for (int depth = 0; depth < 64; ++depth) {
                    POINT cp = pt;
                    ScreenToClient(below, &cp);
                    HWND deeper = ChildWindowFromPointEx(below, cp, CWP_SKIPINVISIBLE);
                    if (!deeper || deeper == below)
                        break;
                    below = deeper;
                }
                target = below;
                continue;
            }
            HWND parent = GetParent(target);
            if (!parent || !(GetWindowLongA(target, GWL_STYLE) & WS_CHILD))
                break;
            target = parent;
        }
    }
    bool is_down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
    bool eat = false;
    if (is_down && !captured) {
        HWND top = TopLevelOf(target);
        if (top && top != GetActiveWindow()) {
            LRESULT r = SendMessageA(target, WM_MOUSEACTIVATE, static_cast<WPARAM>(top.Value()),
                                     MAKELPARAM(static_cast<WORD>(ht), msg));
            if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT)
                Activate(top, true);
            eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
        }
        // A press inside an MDI child activates that child within its client.
        for (HWND w = target; w && w != top && W(w); w = GetParent(w))
            if (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_MDICHILD) {
                SendMessageA(w, WM_CHILDACTIVATE, 0, 0);
                break;
            }
    }
    if (!W(target))
        return false;
    if (!captured)
        SendMessageA(target, WM_SETCURSOR, static_cast<WPARAM>(target.Value()), MAKELPARAM(static_cast<WORD>(ht), msg));
    if (eat || !W(target))
        return false;
    bool client = captured || ht == HTCLIENT;
    if (is_down) {
        bool dbl_class;
        {
            Lock lock(s.mu);
            auto w = W(target);
            dbl_class = !client || (w && (w->cls->style & CS_DBLCLKS));
        }
        int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        Lock lock(s.mu);
        bool dbl = dbl_class && s.last_click_wnd == target && s.last_click_msg == msg &&
                   m->time - s.last_click_time <= s.dblclk_ms && std::abs(pt.x - s.last_click_pt.x) <= cx &&
                   std::abs(pt.y - s.last_click_pt.y) <= cy;
        if (dbl) {
            msg += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
            s.last_click_wnd = HWND();
        } else {
            s.last_click_wnd = target;
            s.last_click_msg = msg;
            s.last_click_time = m->time;
            s.last_click_pt = pt;
        }
    }
    Lock lock(s.mu);
    auto w = W(target);
    if (!w)
        return false;
    m->hwnd = target;
    if (client) {
        POINT o = ClientOrigin(*w);
        m->message = msg;
        m->wParam = MouseKeys(keys);
        m->lParam = MAKELPARAM(static_cast<WORD>(pt.x - o.x), static_cast<WORD>(pt.y - o.y));
    } else {
        m->message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m->wParam = static_cast<WPARAM>(ht);
        m->lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
    }
    return true;
}

void KstUserInjectKey(UINT vk, bool down) {
    State &s = S();
    vk &= 0xFF;
    HWND target;
    bool sys, alt, prev, to_focus;
    {
        Lock lock(s.mu);
        prev = (s.async_keys[vk] & 0x80) != 0;
        SetKey(s.async_keys, s.async_pressed, vk, down);
        alt = (s.async_keys[VK_MENU] & 0x80) != 0;
        bool ctrl = (s.async_keys[VK_CONTROL] & 0x80) != 0;
        target = s.focus;
        to_focus = target != HWND();
        sys = !target || (alt && !ctrl) || vk == VK_MENU || vk == VK_F10;
        if (!target)
            target = s.active;
    }
    auto w = W(target);
    if (!w)
        return;
    const ScanEntry *sc = ScanOf(vk);
    DWORD lp = 1;
    if (sc)
        lp |= (sc->scan << 16) | (sc->extended ? 1u << 24 : 0);
    if (alt && sys)
        lp |= 1u << 29;
    if (prev || !down)
        lp |= 1u << 30;
    if (!down)
        lp |= 1u << 31;
    MSG m{};
    m.hwnd = target;
    m.message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    m.wParam = vk;
    m.lParam = static_cast<LPARAM>(lp);
    m.time = static_cast<DWORD>(TickNow());
    {
        Lock lock(s.mu);
        m.pt = s.cursor_pos;
    }
    PostInput(QueueOf(w->tid, true), m, false, false, false, to_focus);
}

BOOL TranslateMessage(const MSG *msg) {
    if (!msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ? TRUE : FALSE;
    auto q = MyQueue();
    bool shift, ctrl, caps, alt;
    {
        Lock lock = Locked();
        shift = q->keys[VK_SHIFT] & 0x80;
        ctrl = q->keys[VK_CONTROL] & 0x80;
        alt = q->keys[VK_MENU] & 0x80;
        caps = q->keys[VK_CAPITAL] & 0x01;
    }
    int ch = KeyChar(static_cast<UINT>(msg->wParam), shift, ctrl && !alt, caps);
    if (ch < 0)
        return TRUE;
    UINT char_msg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    MSG m = *msg;
    m.message = char_msg;
    m.wParam = static_cast<WPARAM>(ch);
    {
        Lock lock = Locked();
        QMsg qm{};
        qm.msg = m;
        q->posted.push_back(qm);
    }
    return TRUE;
}

SHORT GetKeyState(int vk) {
    auto q = MyQueue();
    Lock lock = Locked();
    BYTE k = q->keys[vk & 0xFF];
    return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
    Lock lock = Locked();
    State &s = S();
    vk &= 0xFF;
    SHORT r = static_cast<SHORT>(((s.async_keys[vk] & 0x80) ? 0x8000 : 0) | (s.async_pressed[vk] ? 1 : 0));
    s.async_pressed[vk] = 0;
    return r;
}

BOOL GetKeyboardState(LPBYTE keys) {
    if (!keys)
        return FALSE;
    auto q = MyQueue();
    Lock lock = Locked();
    std::memcpy(keys, q->keys, 256);
    return TRUE;
}

BOOL SetKeyboardState(LPBYTE keys) {
    if (!keys)
        return FALSE;
    auto q = MyQueue();
    Lock lock = Locked();
    std::memcpy(q->keys, keys, 256);
    return TRUE;
}

UINT MapVirtualKeyA(UINT code, UINT type) {
    switch (type) {
    case MAPVK_VK_TO_VSC: {
        const ScanEntry *e = ScanOf(code);
        return e ? e->scan : 0;
    }
    case MAPVK_VSC_TO_VK:
        for (const ScanEntry &e : kScan)
            if (e.scan == code && !e.extended)
                return e.vk;
        return 0;
    case MAPVK_VK_TO_CHAR: {
        int ch = KeyChar(code, false, false, false);
        if (code >= 'A' && code <= 'Z')
            ch = static_cast<int>(code);
        return ch < 0 ? 0 : static_cast<UINT>(ch);
    }
    }
    return 0;
}

SHORT VkKeyScanA(CHAR ch) {
    int c = static_cast<unsigned char>(ch);
    for (int shift = 0; shift < 2; ++shift)
        for (UINT vk = 1; vk < 256; ++vk)
            if (vk < VK_NUMPAD0 || vk > VK_DIVIDE)
                if (KeyChar(vk, shift != 0, false, false) == c)
                    return static_cast<SHORT>(vk | (shift ? 0x100 : 0));
    for (UINT vk = 'A'; vk <= 'Z'; ++vk)
        if (KeyChar(vk, false, true, false) == c)
            return static_cast<SHORT>(vk | 0x200);
    return -1;
}

UINT GetDoubleClickTime(void) {
    Lock lock = Locked();
    return S().dblclk_ms;
}

BOOL SetDoubleClickTime(UINT ms) {
    Lock lock = Locked();
    S().dblclk_ms = ms ? ms : 500;
    return TRUE;
}

// ---------------------------------------------------------------- cursors

HCURSOR LoadCursorA(HINSTANCE inst, LPCSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HCURSOR();
    }
    std::string key =
        std::to_string(inst.Value()) + ":" +
        (IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name));
    if (!inst && !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HCURSOR();
    }
    {
        Lock lock = Locked();
        auto it = S().loaded_cursors.find(key);
        if (it != S().loaded_cursors.end())
            return it->second;
    }
    // A module's cursor resource gives the picture; a module without one
    // still gets a handle of its own (drawn as the arrow), as callers expect.
    kst::res::CursorImage image;
    bool pictured = false;
    if (inst) {
        DWORD error = GetLastError();
        if (HRSRC r = FindResourceA(inst, name, RT_CURSOR)) {
            const auto *bytes = static_cast<const uint8_t *>(LockResource(LoadResource(inst, r)));
            pictured = bytes && kst::res::DecodeCursor(bytes, SizeofResource(inst, r), &image) == 0;
        }
        SetLastError(error);
    }
    Lock lock = Locked();
    State &s = S();
    auto it = s.loaded_cursors.find(key);
    if (it != s.loaded_cursors.end())
        return it->second;
    // Cursor handles never meet a table: they only name a shape.
    HCURSOR c = HCURSOR::FromValue(0x7E000000u | s.next_cursor++);
    s.loaded_cursors[key] = c;
    if (pictured)
        s.cursor_images[c.Value()] = std::move(image);
    return c;
}

bool KstUserGetCursorImage(HCURSOR cursor, kst::res::CursorImage *out) {
    Lock lock = Locked();
    auto it = S().cursor_images.find(cursor.Value());
    if (it == S().cursor_images.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

HICON LoadIconA(HINSTANCE inst, LPCSTR name) {
    // A module's icon that the module does not hold is not there (a null
    // handle, as the caller's fallback to the system icon of its kind
    // expects); the system's icons (no module) always are.
    constexpr ULONG_PTR kGroupIconType = 14; // RT_GROUP_ICON
    if (inst && name) {
        DWORD error = GetLastError();
        const bool held =
            FindResourceA(inst, name, MAKEINTRESOURCEA(kGroupIconType)) || FindResourceA(inst, name, RT_ICON);
        SetLastError(held ? error : ERROR_RESOURCE_NAME_NOT_FOUND);
        if (!held)
            return HICON();
    }
    return LoadCursorA(inst, name);
}

HCURSOR SetCursor(HCURSOR c) {
    Lock lock = Locked();
    HCURSOR old = S().cursor;
    S().cursor = c;
    return old;
}

HCURSOR GetCursor(void) {
    Lock lock = Locked();
    return S().cursor;
}

int ShowCursor(BOOL show) {
    Lock lock = Locked();
    return show ? ++S().cursor_count : --S().cursor_count;
}

BOOL GetCursorPos(LPPOINT pt) {
    if (!pt)
        return FALSE;
    Lock lock = Locked();
    *pt = S().cursor_pos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    KstUserInjectMouse(x, y, KstMouseButton::None, false);
    return TRUE;
}

BOOL ClipCursor(const RECT *rc) {
    Lock lock = Locked();
    S().cursor_clipped = rc != nullptr;
    if (rc)
        S().cursor_clip = *rc;
    return TRUE;
}

BOOL GetClipCursor(LPRECT rc) {
    if (!rc)
        return FALSE;
    Lock lock = Locked();
    *rc =
        S().cursor_clipped ? S().cursor_clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
}
