// "ZVSSNDKY": the key text parsed whole first, then typed (see zvssndky.h).
#include "zvssndky.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/user/accel.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"

namespace {

struct Key {
    uint8_t vk = 0;   // a virtual key, or 0 for a plain character
    char ch = 0;      // the character (plain characters)
    uint8_t mods = 0; // kShift, kCtrl, kAlt
};
enum : uint8_t { kShift = 1, kCtrl = 2, kAlt = 4 };

struct Named {
    const char *name;
    uint8_t vk;
};
constexpr Named kNames[] = {
    {"BREAK", 3}, {"BACKSPACE", 8}, {"TAB", 9},  {"CLEAR", 12}, {"ENTER", 13},    {"CAPSLOCK", 20},    {"ESC", 27},
    {"PGUP", 33}, {"PGDN", 34},     {"END", 35}, {"HOME", 36},  {"LEFT", 37},     {"UP", 38},          {"RIGHT", 39},
    {"DOWN", 40}, {"INSERT", 45},   {"DEL", 46}, {"F1", 112},   {"NUMLOCK", 144}, {"SCROLLLOCK", 145},
};
constexpr char kSpecials[] = "%()+-[]^{}";

// The keys of text; false when it is malformed.
bool Parse(const char *text, std::vector<Key> *keys) {
    uint8_t mods = 0;
    for (const char *p = text; *p;) {
        const char c = *p;
        if (c == '+' || c == '^' || c == '%') {
            mods |= c == '+' ? kShift : c == '^' ? kCtrl : kAlt;
            ++p;
            continue;
        }
        Key key;
        key.mods = mods;
        mods = 0;
        if (c == '{') {
            // "{x}" for a special character (also "{}}"), "{NAME}" for a key.
            if (p[1] && p[2] == '}' && std::strchr(kSpecials, p[1])) {
                key.ch = p[1];
                p += 3;
            } else {
                const char *end = std::strchr(p + 1, '}');
                if (!end)
                    return false;
                const std::string name(p + 1, end);
                bool found = false;
                for (const Named &n : kNames)
                    if (name == n.name) {
                        key.vk = n.vk;
                        found = true;
                    }
                if (!found)
                    return false;
                p = end + 1;
            }
        } else if (std::strchr(kSpecials, c)) {
            return false; // ( ) - [ ] } stand only inside braces
        } else {
            key.ch = c;
            ++p;
        }
        keys->push_back(key);
    }
    return mods == 0; // a modifier needs a key after it
}

// The character a virtual key makes (0: none).
char KeyCharacter(uint8_t vk) { return vk == 8 || vk == 9 || vk == 13 || vk == 27 ? char(vk) : 0; }

void Type(HWND focus, const Key &key, HACCEL accelerators) {
    BYTE saved[256] = {};
    GetKeyboardState(saved);
    BYTE state[256];
    std::memcpy(state, saved, sizeof state);
    state[VK_SHIFT] = (key.mods & kShift) ? 0x80 : 0;
    state[VK_CONTROL] = (key.mods & kCtrl) ? 0x80 : 0;
    state[VK_MENU] = (key.mods & kAlt) ? 0x80 : 0;
    SetKeyboardState(state);
    UINT vk = key.vk;
    char ch = key.ch;
    if (!vk) {
        const SHORT scan = VkKeyScanA(ch);
        vk = scan == -1 ? 0 : UINT(scan & 0xFF);
    } else {
        ch = KeyCharacter(key.vk);
    }
    const UINT down = (key.mods & kAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    MSG msg{};
    msg.hwnd = focus;
    msg.message = down;
    msg.wParam = vk;
    msg.lParam = 1;
    HWND top = focus;
    while (GetParent(top))
        top = GetParent(top);
    if (!(vk && accelerators && top && TranslateAcceleratorA(top, accelerators, &msg))) {
        if (vk)
            SendMessageA(focus, down, vk, 1);
        if (ch && !(key.mods & (kCtrl | kAlt)))
            SendMessageA(focus, WM_CHAR, WPARAM(uint8_t(ch)), 1);
        if (vk)
            SendMessageA(focus, (key.mods & kAlt) ? WM_SYSKEYUP : WM_KEYUP, vk, LPARAM(0xC0000001u));
    }
    SetKeyboardState(saved);
}

} // namespace

int32_t SendKeys(const char *keys, HINSTANCE, int32_t reserved, HACCEL accelerators) {
    std::vector<Key> parsed;
    if (!keys || reserved != 0 || !Parse(keys, &parsed))
        return -1;
    int32_t typed = 0;
    for (const Key &key : parsed) {
        // The focus may move with a key (a Tab): each key goes where it is.
        HWND focus = GetFocus();
        if (!focus)
            return typed ? typed : -1;
        Type(focus, key, accelerators);
        ++typed;
    }
    return typed;
}
