// What the standard controls share: a record per window, notifications to
// the parent, colours asked of the parent, the font, registration.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

namespace kst::user::ctl {

// The record of each window of one control class, made at WM_NCCREATE and
// dropped at WM_NCDESTROY. Controls run on their window's thread, so a
// record found is used without the lock.
template <class T> class PerWindow {
  public:
    // The record is shared: a procedure holds it for the whole message, so
    // that a parent destroying the control from a notification cannot pull
    // it away underneath.
    std::shared_ptr<T> Get(HWND h) {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = map_.find(h.Value());
        return it == map_.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> Make(HWND h) {
        std::lock_guard<std::mutex> lock(mu_);
        auto &p = map_[h.Value()];
        p = std::make_shared<T>();
        return p;
    }
    void Drop(HWND h) {
        std::shared_ptr<T> gone;
        std::lock_guard<std::mutex> lock(mu_);
        auto it = map_.find(h.Value());
        if (it != map_.end()) {
            gone = std::move(it->second);
            map_.erase(it);
        }
    }

  private:
    std::mutex mu_;
    std::unordered_map<uint32_t, std::shared_ptr<T>> map_;
};

inline DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
template <class Hd> inline WPARAM W(Hd o) { return static_cast<WPARAM>(o.Value()); }
inline LPARAM L(HWND h) { return static_cast<LPARAM>(h.Value()); }

// WM_COMMAND with code to the parent.
inline void Notify(HWND h, int code) {
    HWND parent = GetParent(h);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), L(h));
}

// The brush the parent answers to a WM_CTLCOLOR* message (which also sets
// the DC's colours); the default's when it answers none.
inline HBRUSH CtlColor(HWND h, HDC dc, UINT msg) {
    HWND parent = GetParent(h);
    LRESULT r = parent ? SendMessageA(parent, msg, W(dc), L(h)) : 0;
    if (!r)
        r = DefWindowProcA(h, msg, W(dc), L(h));
    return HBRUSH::FromValue(static_cast<uint32_t>(r));
}

// The text of a window.
inline std::string TextOf(HWND h) {
    int n = GetWindowTextLengthA(h);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return s;
}

// Selects the control's font (the system font when none) and answers the
// one it replaced.
inline HGDIOBJ UseFont(HDC dc, HFONT font) {
    return SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
}

// Draws a static's or button's image (IMAGE_ICON or IMAGE_BITMAP) at the
// top left of rc, or centred in it; false when there is nothing to draw.
bool DrawControlImage(HDC dc, HANDLE image, UINT type, const RECT &rc, bool center);

// Registers a standard control class (a system class, global).
ATOM RegisterControlClass(const char *name, WNDPROC proc, UINT style, LPCSTR cursor);

// The window procedures and registration of each control.
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);

} // namespace kst::user::ctl
