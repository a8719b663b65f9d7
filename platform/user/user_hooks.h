// What the window system offers the layers that build on it: the test kit
// (synthesised input, idle hook, window-tree dump, beeps) and the later
// parts of the window system (menus, dialogs and controls), which reach it
// through these calls instead of its insides.
#pragma once

#include <cstdint>
#include <string>

#include "platform/user/user.h"

// ---------------------------------------------------------------- input

// Mouse buttons of KstUserInjectMouse.
enum class KstMouseButton { None, Left, Right, Middle };
// Moves the pointer to (x, y) on the screen and, unless button is None,
// presses (down) or releases it there. The messages land in the target
// window's queue as real input would.
KST_EXPORT void KstUserInjectMouse(int x, int y, KstMouseButton button, bool down);
// Presses or releases a key (a VK_* code).
KST_EXPORT void KstUserInjectKey(UINT vk, bool down);

// ---------------------------------------------------------------- idle

// Called when a thread is about to wait for a message (GetMessageA,
// WaitMessage) and nothing is due. The test kit answers modal loops from
// here. Return true when something was done (the queue is looked at again),
// false to wait for real.
class KST_EXPORT KstUserIdleHook {
  public:
    virtual ~KstUserIdleHook();
    virtual bool OnIdle() = 0;
};
// Installs the hook (not owned; null removes it). Returns the previous one.
KST_EXPORT KstUserIdleHook *KstUserSetIdleHook(KstUserIdleHook *hook);

// While frozen, timers fall due by the tick count read when freezing began,
// so that a pump loop ends even on a clock that moves a little at each
// reading. Returns the previous setting.
KST_EXPORT bool KstUserFreezeTimerClock(bool freeze);
// Milliseconds until the calling thread's next timer falls due (0 when one
// is due now, -1 when it has none).
KST_EXPORT int64_t KstUserNextTimerDue();
// While on, SetTimer fails (answers 0) as a system out of timers would.
// Returns the previous setting.
KST_EXPORT bool KstUserFailTimers(bool fail);

// ---------------------------------------------------------------- looking in

// The window tree, one window a line, indented by depth, top of the
// z-order first: handle, class, text, styles, window rectangle, state.
KST_EXPORT std::string KstUserDumpWindowTree();
// How many times MessageBeep was called, and the type of the last one.
KST_EXPORT int KstUserBeeps(UINT *last_type);

// Makes layout the current keyboard layout (GetKeyboardLayout) and returns
// the one before it. The test kit's ChangeKeyboardLayout also tells a window.
KST_EXPORT HKL KstUserSetKeyboardLayout(HKL layout);

// ---------------------------------------------------------------- later parts

// System classes (buttons, edits, list boxes ... of the controls part) are
// registered through this: global, never unregistered, found by any module.
KST_EXPORT ATOM KstUserRegisterSystemClass(const WNDCLASSEXA *wc);

// The menu bar lives in the frame; the menu part fills this in. A top-level
// window keeps its menu handle in its id (GWL_ID), as CreateWindowExA's
// hMenu put it there.
struct KstUserMenuHooks {
    // Draws the bar into rc (window DC coordinates).
    void (*draw_bar)(HWND hwnd, HDC hdc, const RECT &rc);
    // A window is being destroyed: drop its menu.
    void (*window_destroyed)(HWND hwnd);
    // A window is about to be destroyed, before its WM_DESTROY: the clipboard
    // asks an owner with unrendered formats to render them all.
    void (*window_destroying)(HWND hwnd);
    // A top-level window is being created, before its WM_NCCREATE: the menu
    // given to CreateWindowExA, or else the one its class names (class_menu,
    // a name or MAKEINTRESOURCE number, loaded from the module inst), becomes
    // its bar. Returns the bar, or null for none.
    HMENU (*window_creating)(HWND hwnd, HMENU given, HINSTANCE inst, LPCSTR class_menu);
    // WM_SYSCOMMAND with SC_KEYMENU or SC_MOUSEMENU reached DefWindowProcA:
    // the menu loop of the window's bar (cmd is the whole wParam).
    void (*menu_command)(HWND hwnd, WPARAM cmd, LPARAM lp);
    // CreateWindowExA with WS_EX_MDICHILD: the MDI part creates the child
    // through its client window. Returns true when it took the call (*out is
    // the child, or null on failure); false lets an ordinary window be made.
    bool (*create_mdi_child)(const CREATESTRUCTA *cs, HWND *out);
    // The system classes are being registered (once, before the first
    // window): the later parts register theirs ("MDICLIENT") through add.
    void (*register_classes)(ATOM (*add)(const WNDCLASSEXA *wc));
};
KST_EXPORT void KstUserSetMenuHooks(const KstUserMenuHooks *hooks);
// Sets the height of a top-level window's menu bar (0: none); the frame is
// laid out again (WM_NCCALCSIZE) and redrawn.
KST_EXPORT void KstUserSetMenuBarHeight(HWND hwnd, int height);
// The screen rectangle of a top-level window's menu bar; false when it has
// none.
KST_EXPORT bool KstUserMenuBarRect(HWND hwnd, RECT *screen);
// The screen rectangle of a top-level window's caption (the title band this
// layer draws itself); false when it has none. A caller may paint over it on
// the window DC; WM_NCACTIVATE draws it afresh.
KST_EXPORT bool KstUserCaptionRect(HWND hwnd, RECT *screen);
