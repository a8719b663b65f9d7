// Accelerator tables: a handle table of entry lists, filled from resources
// (platform/res/resformat.h: 6-byte entries) or from ACCEL arrays.
#include "platform/user/accel.h"

#include <memory>
#include <vector>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/base/handle_table.h"
#include "platform/res/resformat.h"
#include "platform/res/resource.h"
#include "platform/user/user.h"

namespace {

struct AccelTable {
    std::vector<ACCEL> entries;
};

kst::HandleTable<AccelTable> &Tables() {
    static auto *t = new kst::HandleTable<AccelTable>;
    return *t;
}

constexpr BYTE kKnownFlags = FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT;

HACCEL Add(std::vector<ACCEL> entries) {
    auto t = std::make_shared<AccelTable>();
    t->entries = std::move(entries);
    uint32_t id = Tables().Add(t);
    if (!id) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HACCEL();
    }
    return HACCEL::FromValue(id);
}

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

} // namespace

HACCEL LoadAcceleratorsA(HINSTANCE inst, LPCSTR name) {
    HRSRC r = FindResourceA(inst, name, RT_ACCELERATOR);
    if (!r)
        return HACCEL();
    HGLOBAL g = LoadResource(inst, r);
    const void *p = g ? LockResource(g) : nullptr;
    DWORD size = SizeofResource(inst, r);
    if (!p || size == 0 || size % kst::resfmt::kAccelEntrySize != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return HACCEL();
    }
    kst::ByteReader in(p, size);
    std::vector<ACCEL> entries;
    while (in.remaining() > 0) {
        uint16_t flags = 0, key = 0, cmd = 0;
        if (!in.U16(&flags) || !in.U16(&key) || !in.U16(&cmd) || (flags & ~kKnownFlags)) {
            SetLastError(ERROR_INVALID_DATA);
            return HACCEL();
        }
        entries.push_back(ACCEL{static_cast<BYTE>(flags), key, cmd});
    }
    return Add(std::move(entries));
}

HACCEL CreateAcceleratorTableA(LPACCEL accel, int count) {
    if (!accel || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HACCEL();
    }
    std::vector<ACCEL> entries(accel, accel + count);
    for (ACCEL &a : entries)
        a.fVirt &= kKnownFlags;
    return Add(std::move(entries));
}

BOOL DestroyAcceleratorTable(HACCEL h) {
    if (!Tables().Remove(h.Value())) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int CopyAcceleratorTableA(HACCEL h, LPACCEL dst, int count) {
    auto t = Tables().Get(h.Value());
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    int n = static_cast<int>(t->entries.size());
    if (!dst)
        return n;
    int copied = count < n ? (count < 0 ? 0 : count) : n;
    for (int i = 0; i < copied; ++i)
        dst[i] = t->entries[static_cast<size_t>(i)];
    return copied;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL h, LPMSG msg) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto t = Tables().Get(h.Value());
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key && !chr)
        return 0;
    bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL);
    bool alt = msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR || Down(VK_MENU);
    for (const ACCEL &a : t->entries) {
        bool match;
        if (a.fVirt & FVIRTKEY) {
            // A key code: every modifier must be as the entry says.
            match = key && a.key == msg->wParam && shift == ((a.fVirt & FSHIFT) != 0) &&
                    ctrl == ((a.fVirt & FCONTROL) != 0) && alt == ((a.fVirt & FALT) != 0);
        } else {
            // A character: ALT must be as the entry says.
            match = chr && a.key == msg->wParam && alt == ((a.fVirt & FALT) != 0);
        }
        if (!match)
            continue;
        // A command of the window's menu: the menu is brought up to date
        // first (WM_INITMENU), and a grayed or disabled item sends nothing.
        HMENU bar = GetMenu(hwnd);
        if (bar && GetMenuState(bar, a.cmd, MF_BYCOMMAND) != 0xFFFFFFFFu) {
            SendMessageA(hwnd, WM_INITMENU, static_cast<WPARAM>(bar.Value()), 0);
            UINT state = GetMenuState(bar, a.cmd, MF_BYCOMMAND);
            if (state != 0xFFFFFFFFu && (state & (MF_GRAYED | MF_DISABLED)))
                return 1;
        }
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
