// The controls the palette draws in program dialogs: colour controls and
// step controls, their values, owners' notices and window procedure.
#include "kestrane/palette/controls.h"

#include <cmath>

#include "kestrane/palette/bridge.h"
#include "kestrane/palette/state.h"
#include "kestrane/shell/appstate.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kControlStyle = 0x50010000; // child, visible, tab stop
constexpr int32_t kStepWidth = 81, kStepHeight = 17;
constexpr int32_t kStepTop = 3;
constexpr LPARAM kClickPoint = 0x20002;
constexpr LRESULT kWantChars = 0x80, kWantArrows = 0x1;

struct Kind {
    bool colour;
    int32_t count;
    uint32_t firstId;
    uint16_t type;
};
constexpr Kind kColour{true, kColourSlotCount, zvuir21::kColourControlFirstId, kColourControlType};
constexpr Kind kStep{false, kStepSlotCount, zvuir21::kStepControlFirstId, kStepControlType};

PaletteControlSlot *SlotOf(const Kind &k, PaletteState *s, int32_t slot) {
    return k.colour ? &s->colourSlots[slot] : &s->stepSlots[slot];
}

// The slot when it is in range, the palette exists, the state exists and
// the slot is live; else null.
PaletteControlSlot *LiveSlot(const Kind &k, int32_t slot) {
    if (slot < 0 || slot >= k.count || Bridge().paletteId == -1)
        return nullptr;
    PaletteState *s = PaletteStateBlock();
    if (!s)
        return nullptr;
    PaletteControlSlot *p = SlotOf(k, s, slot);
    return p->handle ? p : nullptr;
}

int32_t Notify(PaletteControlSlot *p, LPARAM parameter) {
    if (!p || !IsWindow(p->owner))
        return 0;
    return PostMessageA(p->owner, WM_COMMAND, WPARAM(p->notifyId), parameter) ? 1 : 0;
}

// Rounds halves upwards.
int32_t RoundUp(double v) { return int32_t(std::floor(v + 0.5)); }

// The size of a colour control measured from the palette font.
bool FontSize(HFONT font, int32_t *width, int32_t *height) {
    if (!font)
        return false;
    HDC dc = GetDC(HWND());
    if (!dc)
        return false;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    const bool ok = GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    if (!ok)
        return false;
    *width = RoundUp(tm.tmAveCharWidth * 200.0 / 12.0);
    *height = RoundUp(tm.tmHeight * 30.0 / 24.0) + 1;
    return true;
}

int32_t Create(const Kind &k, HWND owner, uint16_t notifyId, int32_t x, int32_t y, int32_t width, int32_t height) {
    CreatePropertiesPalette();
    if (Bridge().paletteId == -1 || !EnsurePaletteState())
        return -1;
    PaletteState *s = PaletteStateBlock();
    int32_t slot = 0;
    while (slot < k.count && SlotOf(k, s, slot)->handle)
        ++slot;
    if (slot == k.count)
        return -1;
    PaletteControlSlot &p = *SlotOf(k, s, slot);
    p = PaletteControlSlot{};
    if (!k.colour) {
        width = kStepWidth;
        height = kStepHeight;
    } else {
        FontSize(s->font, &width, &height);
    }
    const uint32_t module = AppState().languageModule.Value();
    zvuir21::ControlRecord record{owner.Value(), k.firstId + uint32_t(slot), module, module, kControlStyle, x, y, width,
                                  height};
    p.handle = PaletteCommand(zvuir21::kCreateControl, reinterpret_cast<intptr_t>(&record));
    if (p.handle <= 0) {
        p = PaletteControlSlot{};
        return -1;
    }
    p.owner = owner;
    p.notifyId = notifyId;
    p.window = HWND::FromValue(uint32_t(PaletteCommand(zvuir21::kControlWindow, p.handle)));
    if (!p.window)
        return slot;
    PaletteCommand(zvuir21::kUpdateControl, p.handle);
    SetPropA(p.window, kControlTypeProperty, HANDLE::FromValue(k.type));
    SetPropA(p.window, kControlSlotProperty, HANDLE::FromValue(uint32_t(slot)));
    p.savedProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(p.window, GWLP_WNDPROC));
    if (s->controlProc)
        SetWindowLongPtrA(p.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s->controlProc));
    return slot;
}

HWND WindowOf(const Kind &k, int32_t slot) {
    PaletteControlSlot *p = LiveSlot(k, slot);
    return p && p->window && IsWindow(p->window) ? p->window : HWND();
}

int32_t Destroy(const Kind &k, int32_t slot) {
    if (PaletteControlSlot *p = LiveSlot(k, slot)) {
        PaletteCommand(zvuir21::kDetachControl, p->handle);
        PaletteCommand(zvuir21::kRemoveControl, p->handle);
        *p = PaletteControlSlot{};
    }
    return slot;
}

int32_t StoreValue(const Kind &k, int32_t slot, int32_t value, bool redraw) {
    PaletteControlSlot *p = LiveSlot(k, slot);
    if (!p)
        return 0;
    p->value = value;
    if (redraw)
        PaletteCommand(zvuir21::kUpdateControl, p->handle);
    return value;
}

// The focus rectangle around the control, drawn in the parent (XOR: the
// same drawing shows and removes it).
void DrawFocusFrame(HWND window) {
    HWND parent = GetParent(window);
    RECT r{};
    GetWindowRect(window, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(parent, &corners[0]);
    ScreenToClient(parent, &corners[1]);
    RECT frame{corners[0].x - 1, corners[0].y - 1, corners[1].x + 2, corners[1].y + 2};
    if (HDC dc = GetDC(parent)) {
        DrawFocusRect(dc, &frame);
        ReleaseDC(parent, dc);
    }
}

LRESULT Forward(uint16_t type, int32_t slot, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PaletteState *s = PaletteStateBlock();
    WNDPROC saved = nullptr;
    if (s && type == kColourControlType && slot >= 0 && slot < kColourSlotCount)
        saved = s->colourSlots[slot].savedProc;
    else if (s && type == kStepControlType && slot >= 0 && slot < kStepSlotCount)
        saved = s->stepSlots[slot].savedProc;
    if (saved && saved != PaletteControlProc)
        return CallWindowProcA(saved, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int32_t GetPaletteColorByIndex(int32_t slot) {
    PaletteControlSlot *p = LiveSlot(kColour, slot);
    return p ? p->value : 0;
}

int32_t StorePaletteColorValue(int32_t slot, int32_t value) { return StoreValue(kColour, slot, value, false); }
int32_t SetPaletteColorValue(int32_t slot, int32_t value) { return StoreValue(kColour, slot, value, true); }
int32_t NotifyPaletteColorOwner(int32_t slot, LPARAM parameter) { return Notify(LiveSlot(kColour, slot), parameter); }

int32_t GetPaletteStepValue(int32_t slot) {
    PaletteControlSlot *p = LiveSlot(kStep, slot);
    return p ? p->value : 0;
}

int32_t SetPaletteStepValue(int32_t slot, int32_t value) { return StoreValue(kStep, slot, value, true); }
int32_t NotifyPaletteStepOwner(int32_t slot, LPARAM parameter) { return Notify(LiveSlot(kStep, slot), parameter); }

int32_t CreatePaletteColorControl(HWND owner, uint16_t notifyId, int32_t x, int32_t y, int32_t width, int32_t height) {
    return Create(kColour, owner, notifyId, x, y, width, height);
}
int32_t CreatePaletteStepControl(HWND owner, uint16_t notifyId, int32_t x, int32_t y, int32_t width, int32_t height) {
    return Create(kStep, owner, notifyId, x, y, width, height);
}
HWND GetPaletteColorWindow(int32_t slot) { return WindowOf(kColour, slot); }
HWND GetPaletteStepWindow(int32_t slot) { return WindowOf(kStep, slot); }
int32_t DestroyPaletteColorControl(int32_t slot) { return Destroy(kColour, slot); }
int32_t DestroyPaletteStepControl(int32_t slot) { return Destroy(kStep, slot); }

LRESULT CALLBACK PaletteControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const uint16_t type = uint16_t(GetPropA(window, kControlTypeProperty).Value());
    const int32_t slot = int32_t(GetPropA(window, kControlSlotProperty).Value());
    const bool state = PaletteStateBlock() != nullptr;
    switch (message) {
    case WM_DESTROY:
        RemovePropA(window, kControlTypeProperty);
        RemovePropA(window, kControlSlotProperty);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (state)
            DrawFocusFrame(window);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_GETDLGCODE:
        if (state)
            return type == kColourControlType ? kWantChars : type == kStepControlType ? kWantArrows : 0;
        break;
    case WM_KEYDOWN:
        if (state && type == kStepControlType && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
            const int32_t next = GetPaletteStepValue(slot) + (wParam == VK_LEFT ? -1 : 1);
            if (next >= 0 && next <= kStepTop)
                SetPaletteStepValue(slot, next);
            return 0;
        }
        return 1;
    case WM_CHAR:
        if (state && type == kColourControlType) {
            PostMessageA(window, WM_LBUTTONDOWN, 0, kClickPoint);
            PostMessageA(window, WM_LBUTTONUP, 0, kClickPoint);
            return 0;
        }
        return 1;
    default:
        break;
    }
    return state ? Forward(type, slot, window, message, wParam, lParam)
                 : DefWindowProcA(window, message, wParam, lParam);
}
