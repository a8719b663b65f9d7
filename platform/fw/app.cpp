#include "platform/fw/app.h"

#include "platform/fw/fw_private.h"
#include "platform/fw/wnd.h"
#include "platform/kernel/kobject.h"

using kst::fw::Process;
using kst::fw::Thread;

FW_IMPLEMENT_RUNTIME_CLASS(FwThread, FwObject, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(FwApp, FwThread, 0xFFFF, FW_NOT_CREATABLE)

namespace {

// Messages of the window system's modal loops reach the thread object here.
LRESULT CALLBACK FilterHook(int code, WPARAM wParam, LPARAM lParam) {
    auto &ts = Thread();
    if (code >= 0 && ts.thread && lParam) {
        if (ts.thread->ProcessMessageFilter(code, reinterpret_cast<MSG *>(lParam)))
            return 1;
    }
    return CallNextHookEx(ts.filterHook, code, wParam, lParam);
}

// A message that arrives by the system's own doing, after which the idle
// work need not start again.
constexpr UINT kSysTimer = 0x0118;

} // namespace

namespace kst::fw {

void InstallFilterHook(FwThread *thread) {
    auto &ts = Thread();
    ts.thread = thread;
    if (!ts.filterHook)
        ts.filterHook = SetWindowsHookExA(WH_MSGFILTER, &FilterHook, HINSTANCE(), GetCurrentThreadId());
}

} // namespace kst::fw

// ---------------------------------------------------------------- thread object

FwThread::FwThread() = default;

FwThread::FwThread(FwThreadProc proc, void *param) : proc_(proc), param_(param), autoDelete_(true) {}

FwThread::~FwThread() {
    auto &ts = Thread();
    if (ts.thread == this) {
        ts.thread = nullptr;
        if (ts.filterHook) {
            UnhookWindowsHookEx(ts.filterHook);
            ts.filterHook = HHOOK();
        }
    }
    if (thread_)
        CloseHandle(thread_);
}

BOOL FwThread::InitInstance() { return proc_ == nullptr; }

int FwThread::ExitInstance() { return static_cast<int>(msgCur.message == WM_QUIT ? msgCur.wParam : 0); }

int FwThread::Run() {
    bool idle = true;
    LONG count = 0;
    for (;;) {
        while (idle && !PeekMessageA(&msgCur, HWND(), 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(count++))
                idle = false;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&msgCur)) {
                idle = true;
                count = 0;
            }
        } while (PeekMessageA(&msgCur, HWND(), 0, 0, PM_NOREMOVE));
    }
}

BOOL FwThread::PreTranslateMessage(MSG *msg) {
    if (!msg->hwnd)
        return FALSE; // thread messages are the program's own business
    FwWnd *main = GetMainWnd();
    return FwWnd::WalkPreTranslateTree(main ? main->GetSafeHwnd() : HWND(), msg);
}

BOOL FwThread::PumpMessage() {
    if (!GetMessageA(&msgCur, HWND(), 0, 0))
        return FALSE;
    if (!PreTranslateMessage(&msgCur)) {
        TranslateMessage(&msgCur);
        DispatchMessageA(&msgCur);
    }
    return TRUE;
}

BOOL FwThread::OnIdle(LONG count) {
    if (count <= 0) {
        FwWnd *main = GetMainWnd();
        if (main && IsWindow(main->GetSafeHwnd()) && main->IsWindowVisible())
            main->SendMessageToDescendants(FW_WM_IDLEUPDATE, TRUE, 0, TRUE);
    } else if (count == 1) {
        FwWnd::DeleteTempMap();
    }
    return count < 1;
}

BOOL FwThread::IsIdleMessage(const MSG *msg) {
    switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
        bool same = msg->pt.x == lastMouse_.x && msg->pt.y == lastMouse_.y;
        lastMouse_ = msg->pt;
        return !same;
    }
    case WM_PAINT:
    case kSysTimer:
        return FALSE;
    default:
        return TRUE;
    }
}

BOOL FwThread::ProcessMessageFilter(int code, MSG *msg) {
    if (!msg)
        return FALSE;
    if (code == MSGF_DIALOGBOX && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && msg->hwnd) {
        // Offer the key to the window objects from the focus up to the
        // dialog box (the first top-level window on the way).
        return FwWnd::WalkPreTranslateTree(HWND(), msg);
    }
    return FALSE;
}

FwWnd *FwThread::GetMainWnd() {
    if (mainWnd)
        return mainWnd;
    FwApp *app = FwGetApp();
    return app && app != this ? app->mainWnd : nullptr;
}

DWORD WINAPI FwThread::Start(LPVOID self) {
    auto *thread = static_cast<FwThread *>(self);
    kst::fw::InstallFilterHook(thread);
    DWORD code;
    if (thread->proc_) {
        code = thread->proc_(thread->param_);
    } else if (thread->InitInstance()) {
        code = static_cast<DWORD>(thread->Run());
    } else {
        code = static_cast<DWORD>(thread->ExitInstance());
    }
    thread->exitCode_ = code;
    auto &ts = Thread();
    if (ts.thread == thread) {
        ts.thread = nullptr;
        if (ts.filterHook) {
            UnhookWindowsHookEx(ts.filterHook);
            ts.filterHook = HHOOK();
        }
    }
    if (thread->autoDelete_)
        delete thread;
    return code;
}

BOOL FwThread::CreateThread(DWORD flags, UINT stackSize, int priority) {
    if (thread_)
        return FALSE;
    thread_ = ::CreateThread(nullptr, stackSize, &FwThread::Start, this, CREATE_SUSPENDED, &threadId_);
    if (!thread_)
        return FALSE;
    priority_ = priority;
    SetThreadPriority(thread_, priority);
    if (!(flags & CREATE_SUSPENDED))
        ::ResumeThread(thread_);
    return TRUE;
}

DWORD FwThread::ResumeThread() { return thread_ ? ::ResumeThread(thread_) : 0xFFFFFFFFu; }

FwThread *FwThread::Current() { return Thread().thread; }

void FwThread::MakeCurrent() { kst::fw::InstallFilterHook(this); }

FwThread *FwBeginThread(FwThreadProc proc, void *param, int priority, UINT stackSize, DWORD flags) {
    if (!proc)
        return nullptr;
    auto *thread = new FwThread(proc, param);
    if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize, priority)) {
        delete thread;
        return nullptr;
    }
    if (!(flags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

// ---------------------------------------------------------------- application

FwApp::FwApp(LPCSTR appName) : appName_(appName) {
    auto &ps = Process();
    if (!ps.app)
        ps.app = this;
    MakeCurrent();
}

FwApp::~FwApp() {
    auto &ps = Process();
    if (ps.app == this)
        ps.app = nullptr;
}

BOOL FwApp::InitApplication() { return TRUE; }

FwApp *FwGetApp() { return Process().app; }

int FwRunApp(FwApp *app) {
    if (!app)
        return -1;
    if (!app->InitApplication() || !app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

void FwLockGlobals(int which) {
    if (which >= 0 && which < FW_LOCK_COUNT)
        EnterCriticalSection(&Process().locks[which]);
}

void FwUnlockGlobals(int which) {
    if (which >= 0 && which < FW_LOCK_COUNT)
        LeaveCriticalSection(&Process().locks[which]);
}
