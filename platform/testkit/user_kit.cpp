// The window part of the test kit.
#include "platform/testkit/user_kit.h"
#include "platform/testkit/drop_kit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/kernel/thread.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dropfiles.h"

namespace testkit {

namespace {

struct Response {
    std::string what;
    std::function<void()> action;
};

class Responder : public KstUserIdleHook {
  public:
    bool OnIdle() override {
        // Only the test's own thread is answered; other threads wait for real.
        if (GetCurrentThreadId() != main_thread_)
            return false;
        Response r;
        VirtualClock *clock;
        {
            std::lock_guard<std::mutex> lock(mu_);
            clock = clock_;
            if (!queue_.empty()) {
                r = std::move(queue_.front());
                queue_.pop_front();
            }
        }
        if (r.action) {
            unanswered_ = 0;
            r.action();
            return true;
        }
        int64_t due = KstUserNextTimerDue();
        if (clock && due >= 0) {
            clock->Advance(static_cast<uint64_t>(due));
            return true;
        }
        if (++unanswered_ == 1) {
            ADD_FAILURE() << "A message loop went idle with no answer queued; window tree:\n" << WindowTree();
            PostQuitMessage(0);
            return true;
        }
        if (unanswered_ > 100) {
            std::fprintf(stderr, "A message loop keeps waiting after WM_QUIT; giving up.\n%s", WindowTree().c_str());
            std::_Exit(1);
        }
        PostQuitMessage(0);
        return true;
    }

    std::mutex mu_;
    std::deque<Response> queue_;
    VirtualClock *clock_ = nullptr;
    int unanswered_ = 0;
    DWORD main_thread_ = GetCurrentThreadId();
};

Responder &TheResponder() {
    static Responder *r = [] {
        auto *x = new Responder();
        KstUserSetIdleHook(x);
        return x;
    }();
    return *r;
}

// Installed when the test program starts, so that no loop ever waits for real.
const bool g_installed = (TheResponder(), true);

} // namespace

} // namespace testkit

// Named to the linker by every program that links the kit (see
// platform/user/CMakeLists.txt), so that this file, and with it the
// installation above, is always part of the program.
extern "C" KST_EXPORT int kst_testkit_user_anchor;
int kst_testkit_user_anchor = 1;

namespace testkit {

int PumpUntilIdle(int limit) {
    (void)g_installed;
    bool was = KstUserFreezeTimerClock(true);
    int n = 0;
    MSG m;
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
        if (++n >= limit) {
            ADD_FAILURE() << "PumpUntilIdle: still busy after " << limit << " messages (last " << m.message
                          << "); window tree:\n"
                          << WindowTree();
            break;
        }
    }
    KstUserFreezeTimerClock(was);
    return n;
}

void AdvanceAndPump(VirtualClock &clock, uint64_t ms) {
    PumpUntilIdle();
    while (ms > 0) {
        int64_t due = KstUserNextTimerDue();
        uint64_t step = (due < 0 || static_cast<uint64_t>(due) > ms) ? ms : static_cast<uint64_t>(due);
        if (step == 0)
            step = 1;
        clock.Advance(step);
        ms -= step;
        PumpUntilIdle();
    }
}

void MouseMove(int x, int y) { KstUserInjectMouse(x, y, KstMouseButton::None, false); }

void MouseDown(int x, int y, KstMouseButton button) {
    KstUserInjectMouse(x, y, KstMouseButton::None, false);
    KstUserInjectMouse(x, y, button, true);
}

void MouseUp(int x, int y, KstMouseButton button) { KstUserInjectMouse(x, y, button, false); }

void Click(HWND window, int x, int y, KstMouseButton button) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    MouseDown(p.x, p.y, button);
    MouseUp(p.x, p.y, button);
}

void DoubleClick(HWND window, int x, int y) {
    Click(window, x, y);
    Click(window, x, y);
}

void KeyDown(UINT vk) { KstUserInjectKey(vk, true); }

bool DropFiles(HWND window, const std::vector<std::string> &names, POINT point) {
    if (!IsWindow(window) || !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        return false;
    HDROP drop = KstMakeDrop(names, point, FALSE);
    if (!drop)
        return false;
    if (!PostMessageA(window, WM_DROPFILES, static_cast<WPARAM>(drop.Value()), 0)) {
        DragFinish(drop);
        return false;
    }
    return true;
}
void KeyUp(UINT vk) { KstUserInjectKey(vk, false); }

void KeyPress(UINT vk) {
    KeyDown(vk);
    KeyUp(vk);
}

void TypeText(const std::string &text) {
    for (char c : text) {
        SHORT scan = c == '\n' ? VK_RETURN : VkKeyScanA(c);
        if (scan == -1)
            continue;
        bool shift = (scan & 0x100) != 0, ctrl = (scan & 0x200) != 0;
        if (shift)
            KeyDown(VK_SHIFT);
        if (ctrl)
            KeyDown(VK_CONTROL);
        KeyPress(static_cast<UINT>(scan & 0xFF));
        if (ctrl)
            KeyUp(VK_CONTROL);
        if (shift)
            KeyUp(VK_SHIFT);
    }
}

void Respond(const std::string &what, std::function<void()> action) {
    Responder &r = TheResponder();
    std::lock_guard<std::mutex> lock(r.mu_);
    r.queue_.push_back(Response{what, std::move(action)});
}

size_t PendingResponses() {
    Responder &r = TheResponder();
    std::lock_guard<std::mutex> lock(r.mu_);
    return r.queue_.size();
}

void ClearResponses() {
    Responder &r = TheResponder();
    std::lock_guard<std::mutex> lock(r.mu_);
    r.queue_.clear();
}

void SetIdleClock(VirtualClock *clock) {
    Responder &r = TheResponder();
    std::lock_guard<std::mutex> lock(r.mu_);
    r.clock_ = clock;
}

std::string WindowTree() { return KstUserDumpWindowTree(); }

HWND ActiveDialog() { return GetActiveWindow(); }

namespace {

// Runs the input queued so far as the dialog's loop would (through
// IsDialogMessageA), so that what a helper does next comes after it: a
// helper that sets the focus or reads a control must not overtake keys
// and clicks queued before it.
void Settle() {
    MSG m;
    for (int n = 0; n < 10000 && PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE); ++n) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        HWND dlg = ActiveDialog();
        char cls[16] = {};
        if (dlg)
            GetClassNameA(dlg, cls, sizeof cls);
        bool is_dialog = dlg && (std::string(cls) == "#32770" || SendMessageA(dlg, DM_GETDEFID, 0, 0) != 0);
        if (!is_dialog || !IsDialogMessageA(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
}

HWND Item(int id) {
    Settle();
    HWND dlg = ActiveDialog();
    HWND h = dlg ? GetDlgItem(dlg, id) : HWND();
    if (!h)
        ADD_FAILURE() << "No control " << id << " in the active window; window tree:\n" << WindowTree();
    return h;
}

void ClickCenter(HWND h, const RECT &rc) { Click(h, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }

} // namespace

void PressButton(int id) {
    HWND b = Item(id);
    if (!b)
        return;
    RECT rc;
    GetClientRect(b, &rc);
    ClickCenter(b, rc);
}

void TypeInto(int id, const std::string &text) {
    HWND h = Item(id);
    if (!h)
        return;
    SetFocus(h);
    // A combo box passes the focus on to its edit.
    HWND f = GetFocus();
    SendMessageA(f ? f : h, EM_SETSEL, 0, -1);
    if (text.empty())
        KeyPress(VK_DELETE);
    TypeText(text);
}

void ChooseItem(int id, const std::string &text) {
    HWND h = Item(id);
    if (!h)
        return;
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    bool combo = std::string(cls) == "ComboBox";
    LRESULT i = SendMessageA(h, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(text.c_str()));
    if (i < 0) {
        ADD_FAILURE() << "No item \"" << text << "\" in control " << id;
        return;
    }
    HWND list = h;
    if (combo) {
        if ((GetWindowLongA(h, GWL_STYLE) & 3) != CBS_SIMPLE) {
            SetFocus(h);
            SendMessageA(h, CB_SHOWDROPDOWN, TRUE, 0);
        }
        // The combo box's list: its child, or the popup it dropped.
        list = FindWindowExA(h, HWND(), "ComboLBox", nullptr);
        if (!list) {
            DWORD tid = GetWindowThreadProcessId(h, nullptr);
            struct Find {
                HWND combo, found;
            } f{h, HWND()};
            EnumThreadWindows(
                tid,
                [](HWND w, LPARAM lp) -> BOOL {
                    auto *ff = reinterpret_cast<Find *>(lp);
                    char c[32] = {};
                    GetClassNameA(w, c, sizeof c);
                    if (std::string(c) == "ComboLBox" && IsWindowVisible(w)) {
                        ff->found = w;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&f));
            list = f.found;
        }
        if (!list) {
            ADD_FAILURE() << "The list of combo box " << id << " is not shown";
            return;
        }
    }
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
    RECT rc;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
    ClickCenter(list, rc);
}

void ChooseFile(const std::string &path) {
    TypeInto(0x0480, path); // the file name field of the file dialogs
    PressButton(IDOK);
}

std::string ControlText(int id) {
    HWND h = Item(id);
    if (!h)
        return "";
    char buf[4096];
    int n = GetWindowTextA(h, buf, sizeof buf);
    return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
}

void ChangeKeyboardLayout(HWND window, HKL layout, BYTE charset) {
    if (!window)
        window = GetFocus();
    SendMessageA(window, WM_INPUTLANGCHANGEREQUEST, 0, (LPARAM)layout.Value());
    KstUserSetKeyboardLayout(layout);
    SendMessageA(window, WM_INPUTLANGCHANGE, charset, (LPARAM)layout.Value());
}

} // namespace testkit
