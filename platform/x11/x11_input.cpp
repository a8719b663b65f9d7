// Mouse and keyboard events from X, fed to the window system's input path.
//
// Keys become virtual keys through their unshifted keysym; the window
// system's TranslateMessage then makes the characters as it does for
// synthesised input. A key whose character differs from what the virtual key
// would give there (another keyboard layout, an accented letter) is posted as
// WM_CHAR with its code-page-1252 character instead. The third-level shift
// (AltGr) is no key of its own here: only the characters it makes arrive.
#include "platform/base/codepage.h"
#include "platform/x11/x11_private.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#undef None

#ifndef WM_MOUSEWHEEL
#define WM_MOUSEWHEEL 0x020A
#endif
#ifndef WHEEL_DELTA
#define WHEEL_DELTA 120
#endif

namespace kst::x11 {

namespace {

struct KeyMap {
    KeySym sym;
    UINT vk;
};

const KeyMap kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN},
    {XK_Pause, VK_PAUSE},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Select, VK_SELECT},
    {XK_Print, VK_SNAPSHOT},
    {XK_Execute, VK_EXECUTE},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_Help, VK_HELP},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_minus, VK_OEM_MINUS},
    {XK_equal, VK_OEM_PLUS},
    {XK_bracketleft, VK_OEM_4},
    {XK_bracketright, VK_OEM_6},
    {XK_semicolon, VK_OEM_1},
    {XK_apostrophe, VK_OEM_7},
    {XK_grave, VK_OEM_3},
    {XK_backslash, VK_OEM_5},
    {XK_comma, VK_OEM_COMMA},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Enter, VK_RETURN},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Up, VK_UP},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_End, VK_END},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
};

// The virtual key of a keysym (0: none).
UINT VkOf(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<UINT>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z)
        return static_cast<UINT>(sym);
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<UINT>(sym);
    if (sym >= XK_F1 && sym <= XK_F12)
        return static_cast<UINT>(VK_F1 + (sym - XK_F1));
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return static_cast<UINT>(VK_NUMPAD0 + (sym - XK_KP_0));
    for (const KeyMap &k : kKeys)
        if (k.sym == sym)
            return k.vk;
    return 0;
}

bool IsKeypad(KeySym sym) { return sym >= XK_KP_Space && sym <= XK_KP_9; }

// The Unicode character of a keysym (0: none).
uint32_t UnicodeOf(KeySym sym) {
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        return static_cast<uint32_t>(sym); // Latin-1 keysyms are their characters
    if ((sym & 0xFF000000u) == 0x01000000u)
        return static_cast<uint32_t>(sym & 0x00FFFFFFu);
    if (sym == XK_EuroSign)
        return 0x20AC;
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return static_cast<uint32_t>('0' + (sym - XK_KP_0));
    return 0;
}

// The code-page-1252 character of a keysym (-1: none in that page).
int AnsiOf(KeySym sym) {
    uint32_t u = UnicodeOf(sym);
    if (!u || u > 0xFFFF)
        return -1;
    WCHAR w = static_cast<WCHAR>(u);
    char c;
    BOOL used = FALSE;
    if (WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, &w, 1, &c, 1, nullptr, &used) != 1 || used)
        return -1;
    return static_cast<unsigned char>(c);
}

// The virtual key each X key code was last pressed as (0: not as a key).
UINT g_pressed_as[256];

HWND KeyTarget() {
    HWND h = GetFocus();
    return h ? h : GetActiveWindow();
}

} // namespace

void SetupKeyboard(Display *dpy) {
    Bool supported = False;
    XkbSetDetectableAutoRepeat(dpy, True, &supported);
    for (UINT &v : g_pressed_as)
        v = 0;
}

void ReleaseKeys() {
    for (UINT &vk : g_pressed_as) {
        if (vk)
            KstUserInjectKey(vk, false);
        vk = 0;
    }
}

void HandlePointer(const XEvent &ev, const TopWindow &tw) {
    if (ev.type == MotionNotify) {
        KstUserInjectMouse(tw.rect.left + ev.xmotion.x, tw.rect.top + ev.xmotion.y, KstMouseButton::None, false);
        return;
    }
    const XButtonEvent &b = ev.xbutton;
    int x = tw.rect.left + b.x, y = tw.rect.top + b.y;
    bool down = ev.type == ButtonPress;
    switch (b.button) {
    case Button1:
        KstUserInjectMouse(x, y, KstMouseButton::Left, down);
        break;
    case Button2:
        KstUserInjectMouse(x, y, KstMouseButton::Middle, down);
        break;
    case Button3:
        KstUserInjectMouse(x, y, KstMouseButton::Right, down);
        break;
    case Button4:
    case Button5: {
        if (!down)
            break;
        KstUserInjectMouse(x, y, KstMouseButton::None, false);
        HWND target = KeyTarget();
        if (!target)
            break;
        WORD mk = 0;
        if (b.state & Button1Mask)
            mk |= MK_LBUTTON;
        if (b.state & Button2Mask)
            mk |= MK_MBUTTON;
        if (b.state & Button3Mask)
            mk |= MK_RBUTTON;
        if (b.state & ShiftMask)
            mk |= MK_SHIFT;
        if (b.state & ControlMask)
            mk |= MK_CONTROL;
        short delta = b.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
        PostMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(mk, static_cast<WORD>(delta)), MAKELPARAM(x, y));
        break;
    }
    default:
        break; // horizontal wheel and extra buttons: nothing the window system knows
    }
}

void HandleKey(XKeyEvent &ev, bool down) {
    unsigned code = ev.keycode & 0xFF;
    if (!down) {
        if (g_pressed_as[code])
            KstUserInjectKey(g_pressed_as[code], false);
        g_pressed_as[code] = 0;
        return;
    }
    char buf[16];
    KeySym sym = 0;
    XLookupString(&ev, buf, sizeof buf, &sym, nullptr);
    KeySym base = XLookupKeysym(&ev, 0);
    UINT vk = VkOf(IsKeypad(base) ? sym : base);
    int ch = AnsiOf(sym);
    bool ctrl = (ev.state & ControlMask) != 0, alt = (ev.state & Mod1Mask) != 0;
    bool printable = ch >= 0x20 && ch != 0x7F;
    bool keypad = vk >= VK_NUMPAD0 && vk <= VK_DIVIDE; // the window system types these itself
    if (vk && !keypad && printable && !ctrl && !alt &&
        (VkKeyScanA(static_cast<CHAR>(ch)) & 0xFF) != static_cast<int>(vk))
        vk = 0; // the window system would type another character: post this one
    if (vk) {
        g_pressed_as[code] = vk;
        KstUserInjectKey(vk, true);
        return;
    }
    if (printable && !ctrl) {
        HWND target = KeyTarget();
        if (target)
            PostMessageA(target, alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch),
                         static_cast<LPARAM>(1 | ((ev.keycode & 0xFF) << 16)));
    }
}

} // namespace kst::x11
