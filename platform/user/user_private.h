// The window system's insides, shared by its source files.
//
// Locking: one recursive mutex guards all of the state. It is never held
// while a window procedure, hook or callback runs, nor while GDI is called
// (GDI calls the window-DC provider, which takes it, under GDI's own lock):
// code copies what it needs, unlocks, and calls. Windows are kept by shared_ptr, so a Wnd stays valid in
// a caller's hands even when the window is destroyed meanwhile (its `dead`
// flag then says so).
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/handle_table.h"
#include "platform/res/rescursor.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

namespace kst::user {

// A set of disjoint rectangles: update regions and visible regions.
struct RectSet {
    std::vector<RECT> rects;

    bool Empty() const { return rects.empty(); }
    void Clear() { rects.clear(); }
    void Add(const RECT &r);
    void Subtract(const RECT &r);
    void Intersect(const RECT &r);
    void Offset(int dx, int dy);
    RECT Box() const;
    bool Intersects(const RECT &r) const;
};

bool RectEmpty(const RECT &r);
RECT RectIntersect(const RECT &a, const RECT &b);
RECT RectOffset(RECT r, int dx, int dy);

struct WndClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int wnd_extra = 0;
    HINSTANCE inst;
    HICON icon, icon_sm;
    HCURSOR cursor;
    HBRUSH background;
    std::string menu_name;
    ULONG_PTR menu_id = 0; // when the menu is named by number
    std::vector<uint8_t> extra;
    bool system = false;
    int windows = 0;
};

struct Prop {
    ATOM atom;
    bool owns_atom; // set by name: one use of the global atom is ours
    HANDLE data;
};

struct ScrollBar {
    int min = 0, max = 0, pos = 0, track = 0;
    UINT page = 0;
    UINT disabled = 0;     // ESB_DISABLE_* arrows
    bool tracking = false; // the thumb is being dragged; track is where
};

struct Wnd {
    HWND self;
    std::shared_ptr<WndClass> cls;
    DWORD style = 0, exstyle = 0;
    HWND parent; // the desktop for top-level windows (null only for the desktop)
    HWND owner;
    std::vector<HWND> children; // top of the z-order first
    RECT wr{};                  // window rectangle, parent's client coordinates
    RECT cr{};                  // client rectangle, parent's client coordinates
    RECT normal{};              // the rectangle to restore from minimized or maximized
    std::string text;
    WNDPROC proc = nullptr;
    HINSTANCE inst;
    LONG_PTR id = 0; // child id, or the menu of a top-level window
    LONG_PTR userdata = 0;
    std::vector<uint8_t> extra;
    std::vector<Prop> props;
    DWORD tid = 0;
    bool desktop = false;
    bool nc_active = false;  // the caption is drawn active
    int menu_height = 0;     // of the menu bar, set by the menu part
    bool dead = false;       // destroyed (or being freed)
    bool destroying = false; // DestroyWindow under way
    // Paint state. The update region is in client coordinates.
    RectSet update;
    bool erase = false;
    bool ncpaint = false;
    bool internal_paint = false;
    bool in_paint = false;
    RectSet paint_clip; // screen coordinates, while painting
    HDC own_dc;
    ScrollBar sb[3];
};

struct SentMsg {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    LRESULT result = 0;
    bool done = false;
    DWORD sender = 0;
};

struct QMsg {
    MSG msg;
    uint64_t seq = 0;
    BYTE keys[256];        // input: the key state that goes with it
    bool raw = false;      // a mouse event not yet turned into its message
    bool captured = false; // raw: it went to the capture window
    bool to_focus = false; // a key: it goes to the focus window as it is when read
};

struct Queue {
    DWORD tid = 0;
    std::deque<QMsg> posted;
    std::deque<QMsg> input;
    std::deque<std::shared_ptr<SentMsg>> sent;
    bool quit = false;
    int quit_code = 0;
    DWORD msg_time = 0;
    POINT msg_pos{};
    BYTE keys[256] = {};
    std::vector<std::shared_ptr<SentMsg>> receiving; // being handled now, innermost last
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    uint64_t due;
    DWORD tid;
};

struct Hook {
    HHOOK handle;
    int kind;
    HOOKPROC proc;
    DWORD tid;
    bool dead = false;
};

struct Caret {
    HWND hwnd;
    int width = 0, height = 0;
    POINT pos{};
    int hidden = 1; // ShowCaret counts it down; visible at 0
    bool drawn = false;
};

struct State {
    std::recursive_mutex mu;
    std::condition_variable_any cv; // any queue changed
    kst::HandleTable<Wnd> wnds;
    HWND desktop;
    std::vector<std::shared_ptr<WndClass>> classes;
    std::unordered_map<DWORD, std::shared_ptr<Queue>> queues;
    HWND active, focus, capture;
    BYTE async_keys[256] = {};
    BYTE async_pressed[256] = {};
    POINT cursor_pos{};
    HCURSOR cursor;
    int cursor_count = 0;
    RECT cursor_clip{};
    bool cursor_clipped = false;
    std::vector<Timer> timers;
    UINT_PTR next_timer_id = 0x7FF0;
    bool timers_frozen = false;
    uint64_t frozen_tick = 0;
    std::vector<std::shared_ptr<Hook>> hooks; // newest first
    kst::HandleTable<Hook> hook_ids;
    Caret caret;
    UINT blink_ms = 530;
    UINT dblclk_ms = 500;
    // Last button press, for double clicks.
    HWND last_click_wnd;
    UINT last_click_msg = 0;
    uint64_t last_click_time = 0;
    POINT last_click_pt{};
    int beeps = 0;
    HKL keyboard_layout = HKL::FromValue(KST_HKL_US_ENGLISH);
    UINT last_beep = 0;
    KstUserIdleHook *idle = nullptr;
    KstUserMenuHooks menu_hooks{};
    HWND lock_update;
    std::map<std::string, HCURSOR> loaded_cursors;
    // The pictures of cursors read from a module's resources, by handle.
    std::map<uint32_t, kst::res::CursorImage> cursor_images;
    uint32_t next_cursor = 1;
    std::vector<std::pair<WNDPROC, uint32_t>> proc_ids;
    int cascade = 0;
    uint64_t input_seq = 0;
};

State &S();
using Lock = std::unique_lock<std::recursive_mutex>;
inline Lock Locked() { return Lock(S().mu); }

std::shared_ptr<Wnd> W(HWND h);    // live windows only
std::shared_ptr<Wnd> WAny(HWND h); // also the one being freed
DWORD ThisThread();
std::shared_ptr<Queue> QueueOf(DWORD tid, bool create);
inline std::shared_ptr<Queue> MyQueue() { return QueueOf(ThisThread(), true); }
uint64_t TickNow();

// Geometry (caller holds the lock).
POINT ClientOrigin(const Wnd &w); // screen position of client (0, 0)
POINT WindowOrigin(const Wnd &w); // screen position of the window's corner
RECT ScreenWindowRect(const Wnd &w);
RECT ScreenClientRect(const Wnd &w);
bool ReallyVisible(const Wnd &w); // it and all its ancestors
bool IsTopLevel(const Wnd &w);
HWND TopLevelOf(HWND h);
bool IsDescendant(HWND ancestor, HWND h); // h is ancestor or below it

// Procedures and messages.
LRESULT CallProc(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp);
WNDPROC ResolveProc(LONG_PTR value); // a procedure id or an address
LONG ProcId(WNDPROC proc);
void CallWndProcHooks(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CallHooks(int kind, int code, WPARAM wp, LPARAM lp, bool *called);
// to_focus: a key, whose window is the focus window when the message is
// read (typed ahead of a focus change, it goes where the focus went).
void PostInput(const std::shared_ptr<Queue> &q, const MSG &msg, bool coalesce_move, bool raw = false,
               bool captured = false, bool to_focus = false);
// Turns a raw mouse event into its message when the queue hands it out: hit
// test, activation, WM_SETCURSOR, double clicks. False when it is eaten.
bool CookMouse(MSG *m, bool captured, const BYTE *keys);
void WakeAll();

// Window positions.
void NcInsets(const Wnd &w, RECT *insets); // left, top, right, bottom widths of the frame
bool DoSetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags);
void Activate(HWND h, bool by_click);
void ActivateOtherThan(HWND h);
void ZOrderTop(HWND h);

// Paint. Flags of the window-DC provider (GDI hands them back to us).
constexpr DWORD DCF_CLIENT = 0x01;       // the client area (else the whole window)
constexpr DWORD DCF_CLIPCHILDREN = 0x02; // leave out visible children
constexpr DWORD DCF_PAINT = 0x04;        // only the part being painted (BeginPaint)
constexpr DWORD DCF_NOCLIENT = 0x08;     // leave out the client area (the frame)
constexpr DWORD DCF_OWN = 0x10;          // the window's own DC: the painted part while painting
constexpr DWORD DCF_SCREEN = 0x20;       // the whole screen, unclipped (GetDC(NULL))
void InvalidateScreenArea(HWND h, const RECT &screen, bool erase); // h and everything on it
void InvalidateWhole(HWND h, bool children);
HWND FindPaintWindow(DWORD tid, HWND filter);
void RefreshOwnDCs();
void ForgetWindowDCs(Wnd &w);
void InstallDcProvider();
void PaintDesktopArea(const RECT &screen);
HBRUSH BackgroundBrush(HBRUSH brush); // COLOR_* + 1 to a real brush

// Non-client area.
LRESULT NcHitTest(HWND h, POINT screen);
void NcPaint(HWND h);
void NcCalcSize(HWND h, RECT *rc);
void DrawScrollBar(HWND h, HDC dc, int bar, const RECT &rc);
void ScrollBarRects(const Wnd &w, RECT *vert, RECT *horz, RECT *sizebox); // window coordinates
void ScrollBarClick(HWND h, int bar, HWND notify, const RECT &bar_rc, POINT pt);
bool ScrollBarVisible(const Wnd &w, int bar);
void InitScrollBars(Wnd &w);

// Input.
void ApplyInputKeys(const QMsg &m);
void CaretWindowGone(HWND h);
void CaretHideForPaint(HWND h);
void CaretShowAfterPaint(HWND h);
void TimersWindowGone(HWND h);
bool NextDueTimer(DWORD tid, HWND filter, MSG *out, bool remove);

// Classes.
std::shared_ptr<WndClass> FindClass(LPCSTR name);
void EnsureSystemClasses();
// Adds the later parts' system classes (the register_classes hook) once the
// system classes are in place; EnsureSystemClasses and the installation of
// the hooks both call it.
void RegisterLaterClasses();
LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

} // namespace kst::user
