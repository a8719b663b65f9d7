// The application and thread objects.
//
// A user-interface thread runs its message loop in Run: while no message
// waits it calls OnIdle with a count that starts at 0 and rises by one per
// call, until OnIdle answers false; then it takes messages (PumpMessage)
// until the queue is empty, and starts the idle calls again at 0 when one of
// them was not an idle message (mouse moves that did not move, paints).
// OnIdle's own work comes first in the program's override: at count 0 the
// framework sends FW_WM_IDLEUPDATE (0xE715) to the main window's descendants
// (the control bars update their buttons), at count 1 it deletes the
// temporary window and menu wrappers; it wants another call while count < 1.
//
// Before a message is dispatched, PreTranslateMessage offers it to the
// window objects from the message's window outwards (FwWnd::
// WalkPreTranslateTree); the program's application object puts its own
// pre-translation in front. Messages of the window system's modal loops
// (dialog boxes, menus, message boxes) reach ProcessMessageFilter through
// the thread's message-filter hook.
//
// Worker threads run a plain function (FwBeginThread) on their own thread
// object.
#pragma once

#include "platform/fw/object.h"
#include "platform/fw/string.h"
#include "platform/kernel/thread.h"
#include "platform/user/user.h"

class FwWnd;

typedef DWORD (*FwThreadProc)(void *param);

class KST_EXPORT FwThread : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(FwThread)
  public:
    // A user-interface thread object (InitInstance, Run).
    FwThread();
    // A worker: runs proc(param) when started.
    FwThread(FwThreadProc proc, void *param);
    ~FwThread() override;
    FwThread(const FwThread &) = delete;
    FwThread &operator=(const FwThread &) = delete;

    // ---- virtual operations, in the order of their slots
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop; answers the exit code of WM_QUIT (through
    // ExitInstance).
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG *msg);
    // Takes one message into the current-message record and dispatches it
    // (unless PreTranslateMessage takes it). False for WM_QUIT.
    virtual BOOL PumpMessage();
    // One piece of idle work; true while more is wanted.
    virtual BOOL OnIdle(LONG count);
    // False for messages after which the idle count need not restart.
    virtual BOOL IsIdleMessage(const MSG *msg);
    // A message of a modal loop of the window system (code: MSGF_*). True
    // when it was used. Default: key messages of a dialog box are offered to
    // the window objects' pre-translation.
    virtual BOOL ProcessMessageFilter(int code, MSG *msg);
    virtual FwWnd *GetMainWnd();

    // Starts the thread (suspended with CREATE_SUSPENDED) at the priority.
    BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, int priority = THREAD_PRIORITY_NORMAL);
    DWORD ResumeThread();
    HANDLE GetThreadHandle() const { return thread_; }
    DWORD GetThreadId() const { return threadId_; }
    int GetPriority() const { return priority_; }
    // A worker's answer, once it has ended.
    DWORD GetExitCode() const { return exitCode_; }
    // True (the default for workers): the object deletes itself when its
    // thread ends.
    void SetAutoDelete(bool on) { autoDelete_ = on; }

    // The thread object of the calling thread (null when it has none).
    static FwThread *Current();
    // Makes this object the calling thread's thread object (the
    // application object does it for the main thread).
    void MakeCurrent();

    // The thread's main window. When its window ends, mainWnd is cleared
    // and the thread's message loop is asked to end (WM_QUIT 0).
    FwWnd *mainWnd = nullptr;
    // The message being handled: the last one PumpMessage took.
    MSG msgCur{};

  private:
    static DWORD WINAPI Start(LPVOID self);

    FwThreadProc proc_ = nullptr;
    void *param_ = nullptr;
    HANDLE thread_;
    DWORD threadId_ = 0;
    int priority_ = THREAD_PRIORITY_NORMAL;
    DWORD exitCode_ = 0;
    bool autoDelete_ = false;
    POINT lastMouse_{-1, -1};
};

class KST_EXPORT FwApp : public FwThread {
    FW_DECLARE_RUNTIME_CLASS(FwApp)
  public:
    // The one application object; it becomes the calling thread's thread
    // object.
    explicit FwApp(LPCSTR appName = nullptr);
    ~FwApp() override;

    virtual BOOL InitApplication();

    LPCSTR GetAppName() const { return appName_.c_str(); }
    HINSTANCE instance;
    // The framework's new-look flag (explorer-style file dialogs) and
    // whether help is available.
    bool newLook = false;
    bool helpAvailable = false;

  private:
    FwString appName_;
};

// The application object (null before one was made).
KST_EXPORT FwApp *FwGetApp();

// Starts proc(param) on a worker thread of its own at the priority
// (THREAD_PRIORITY_*); flags CREATE_SUSPENDED leaves it waiting for
// ResumeThread. The thread object deletes itself when the thread ends
// unless the caller turned that off before the thread ran. Null when the
// thread cannot be made.
KST_EXPORT FwThread *FwBeginThread(FwThreadProc proc, void *param, int priority = THREAD_PRIORITY_NORMAL,
                                   UINT stackSize = 0, DWORD flags = 0);

// Runs the application: InitApplication, InitInstance, then Run (or
// ExitInstance when initialisation failed). Answers the exit code.
KST_EXPORT int FwRunApp(FwApp *app);

// The framework's global critical sections: FW_LOCK_GLOBALS serves the
// program's shared state; the others are the framework's own.
enum : int { FW_LOCK_GLOBALS = 0, FW_LOCK_CLASSES = 1, FW_LOCK_COUNT = 2 };
KST_EXPORT void FwLockGlobals(int which);
KST_EXPORT void FwUnlockGlobals(int which);
