// The X11 backend's insides, shared by x11_backend.cpp (windows and pixels),
// x11_input.cpp (mouse and keyboard) and x11_clipboard.cpp (the selection).
//
// Threads: only the backend's own thread calls Xlib and reads or changes the
// window records. Other threads reach it through X11State::mu (the mirror of
// the framebuffer, the dirty rectangle, the cycle count, the X window ids
// that tests look up). The backend's thread never holds mu while it calls
// the window system, since the window system may draw and so call Present,
// which takes mu.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's None would clash with KstMouseButton::None.
#undef None

namespace kst::x11 {

constexpr unsigned long kNone = 0;
// A message number no message has: a PeekMessageA filter that takes none,
// so that the call only answers messages other threads send.
constexpr UINT kNoMessage = 0x7FFFFFFFu;

// One top-level window of the window system and the X window showing it.
struct TopWindow {
    HWND hwnd;
    Window xwin = 0;
    RECT rect{};           // the window system's window rectangle (screen)
    RECT x_rect{};         // where the X window is, as far as we know
    bool override = false; // a popup without caption: no window-manager frame
    bool mapped = false;   // mapped (or asked to be) by us
    bool iconic = false;   // minimised in the window system
    bool x_iconic = false; // the window manager says it is iconic
    std::string title;
    HWND owner;
    bool owner_set = false; // WM_TRANSIENT_FOR given
    // The manager minimised (-1) or restored (+1) the X window and the window
    // system was asked to follow (WM_SYSCOMMAND): until it has, or a while
    // has passed (the program said no), its old state is not pushed back.
    int awaiting = 0;
    uint64_t awaiting_since = 0;
};

struct X11State {
    Display *dpy = nullptr;
    int screen = 0;
    Window root = 0;
    Visual *visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    int wake[2] = {-1, -1}; // self-pipe that ends the thread's wait

    // Guarded by mu.
    std::mutex mu;
    std::condition_variable cv;
    std::vector<uint32_t> mirror; // the framebuffer's pixels, as Present saw them
    int fb_w = 0, fb_h = 0;
    RECT dirty{};
    bool any_dirty = false;
    uint64_t cycles = 0;
    int sync_wanted = 0;
    std::map<uint32_t, unsigned long> xids; // hwnd value -> X window

    // The backend's thread only.
    std::map<uint32_t, TopWindow> windows;
    // Geometries we asked of the X server and whose ConfigureNotify has not
    // come yet, with when we asked (steady-clock milliseconds).
    struct Requested {
        Window xwin;
        RECT rect;
        uint64_t when;
    };
    std::vector<Requested> requested;
    HWND active;
    std::vector<Window> stacked; // the mapped X windows, top first, as last restacked
    Window grabbed = 0;          // the pointer is grabbed for this window
    HCURSOR cursor;
    int cursor_count = 0;
    bool cursor_known = false;
    uint64_t titles_checked = 0;
    Atom wm_protocols = 0, wm_delete = 0, wm_state = 0, wm_change_state = 0, net_wm_name = 0, utf8_string = 0;
    Atom clipboard = 0, targets = 0, text = 0, incr = 0, sel_property = 0;

    // The overlay (x11_overlay.cpp): what is wanted, guarded by mu (set
    // from the display's Overlay call on any thread) ...
    bool overlay_wanted = false;
    RECT overlay_rect{};
    unsigned long overlay_xid = 0; // for tests, guarded by mu
    // ... and its X window, the backend's thread only.
    Window overlay_xwin = 0;
    RECT overlay_x_rect{};
    bool overlay_mapped = false;
};

X11State &St();

// Marks a rectangle of the framebuffer as to be shown again (the backend's
// thread; takes mu).
void MarkDirty(const RECT &r);
// The record of the window showing X window xwin (null: none of ours).
TopWindow *ByXWindow(Window xwin);

// x11_overlay.cpp: the overlay window, an override-redirect X window above
// every other that shows the framebuffer's pixels of the overlay rectangle
// (a drag image drawn on the desktop's context). Wanted (any thread, takes
// mu); brought in line, kept on top and given its pixels (the backend's
// thread); its exposures; destroyed when the backend stops.
void WantOverlay(const RECT *rect);
void SyncOverlay(bool restacked);
void PushOverlayPixels(XImage *framebuffer, const RECT &dirty);
bool OverlayEvent(const XEvent &ev);
void DestroyOverlay();

// x11_input.cpp: mouse and keyboard events to the window system's input.
void HandlePointer(const XEvent &ev, const TopWindow &tw);
void HandleKey(XKeyEvent &ev, bool down);
// The keyboard focus left our windows: the keys held down are released,
// since their releases will go elsewhere.
void ReleaseKeys();
// Makes the key auto-repeat detectable (press, press, ..., release).
void SetupKeyboard(Display *dpy);

// x11_clipboard.cpp: started and stopped on the backend's thread.
void ClipboardStart();
void ClipboardStop();
void ClipboardSelectionRequest(const XSelectionRequestEvent &ev);
void ClipboardSelectionClear(const XSelectionClearEvent &ev);
// The XFIXES notice of a new selection owner; false for any other event.
bool ClipboardOwnerEvent(const XEvent &ev);
// A requestor's property deleted while we give it text in increments;
// false for any other event.
bool ClipboardPropertyEvent(const XEvent &ev);
// The hidden window of the clipboard exchange (not shown on X).
HWND ClipboardWindow();

} // namespace kst::x11
