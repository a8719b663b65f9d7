// The window object: a framework object bound to a window of the window
// system.
//
// Each thread keeps a map from window handles to the objects bound to them.
// A permanent entry is made by Attach, SubclassWindow or CreateEx and lasts
// until Detach or the window's end (WM_NCDESTROY); FromHandle answers a
// temporary wrapper for a window that has no object, which lives until the
// thread's next idle time (FwThread::OnIdle) or DeleteTempMap.
//
// Messages of a bound window reach WindowProc, whose default builds the
// message record and calls OnMessage; what OnMessage leaves unhandled goes to
// DefWindowProc, which calls the procedure kept in the super-procedure cell
// (the window's own procedure from before it was subclassed) or the window
// system's default. When the window ends, the framework puts the old
// procedure back (if nobody subclassed the window after it), unbinds the
// object and calls PostNcDestroy.
//
// Parent windows pass notifications and owner-draw requests of their
// children back to the children's objects (OnChildNotify, DrawItem,
// MeasureItem), and owner-drawn menu items to their FwMenu objects.
#pragma once

#include <functional>

#include "platform/fw/object.h"
#include "platform/fw/string.h"
#include "platform/user/user.h"

class FwMenu;
class FwFrameWnd;

// The framework's own messages.
enum : UINT {
    FW_WM_SETPROMPT = 0xE712,    // to a frame: show the prompt of command wParam (0xE001: the idle prompt)
    FW_WM_IDLEUPDATE = 0xE715,   // idle command-state update; wParam: disable commands without a handler
    FW_WM_PRETRANSLATE = 0xE716, // to a window without an object: may it pre-translate the MSG at wParam? Its
                                 // answer is 0xE716 when it took the message (a dialog's procedure gives
                                 // that answer through DWL_MSGRESULT, as for any message)
    FW_WM_LAYOUT = 0xEE00,       // to a frame's children: take your place; lParam: FwLayoutRecord
};
#define FW_IDLE_PROMPT 0xE001
// The child of a frame that gets what its bars leave.
#define FW_IDW_PANE_FIRST 0xE900

// What OnMessage gets besides the message number. OnMessage sets handled
// and result for a message it handles; WindowProc answers result then and
// passes the message to DefWindowProc otherwise.
struct FwMsgRecord {
    WPARAM wParam;
    LPARAM lParam;
    DWORD reserved; // 0; the framework keeps it
    BOOL handled;
    LRESULT result;
};

// Codes of OnCmdMsg besides the notification codes of WM_COMMAND.
enum : int {
    FW_CN_COMMAND = 0,            // run the command
    FW_CN_UPDATE_COMMAND_UI = -1, // extra: the FwCmdUI to fill
    FW_CN_HAS_HANDLER = -2,       // only asks: would the object run the command?
};

class KST_EXPORT FwWnd : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(FwWnd)
  public:
    FwWnd();
    // Destroys a window the object is still bound to (without calling back
    // into the object).
    ~FwWnd() override;
    FwWnd(const FwWnd &) = delete;
    FwWnd &operator=(const FwWnd &) = delete;

    // ---- virtual operations, in the order of their slots

    // The framework's message dispatch: handles the framework's own messages
    // (commands and notifications with their reflection to the child's
    // object, owner-draw requests, layout and idle messages in subclasses).
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record);
    // True when the message was used and must not be dispatched. Default:
    // false.
    virtual BOOL PreTranslateMessage(MSG *msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The super-procedure cell: where the procedure the window had before
    // the framework subclassed it is kept (null: the window system's
    // default procedure).
    virtual WNDPROC *GetSuperWndProcAddr();
    // A notification the parent passes back to this child (WM_COMMAND,
    // WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM):
    // true when handled, with the answer in *result. Default: the owner-draw
    // requests go to DrawItem and MeasureItem.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    virtual void DrawItem(DRAWITEMSTRUCT *item);
    virtual void MeasureItem(MEASUREITEMSTRUCT *item);
    // WM_COMMAND: true when handled. Default: reflection to the control's
    // object, then OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: true when handled (answer in *result).
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result);
    // Command routing: true when the object handles command id with the
    // code (FW_CN_*, or a notification code). Default: false.
    virtual BOOL OnCmdMsg(UINT id, int code, void *extra);
    virtual BOOL DestroyWindow();
    // After the window's end (WM_NCDESTROY), the object unbound. Default:
    // deletes the object when it was made to delete itself.
    virtual void PostNcDestroy();
    // Before a window is subclassed by the object.
    virtual void PreSubclassWindow();
    // May change the creation record; false stops the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCTA &cs);

    // ---- binding

    HWND GetSafeHwnd() const { return hwnd_; }
    operator HWND() const { return hwnd_; }
    // Binds the object to a window (no subclassing). False when the object
    // is bound already or the window has an object.
    BOOL Attach(HWND window);
    // Unbinds the object; answers the window.
    HWND Detach();
    // Binds the object and routes the window's messages through it.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, FwWnd *parent);
    // Puts the old procedure back and unbinds; the window, or null when
    // the object is not bound.
    HWND UnsubclassWindow();

    // Creates a window bound to the object from its WM_NCCREATE on. A null
    // class name means the framework's plain window class. When the
    // creation fails the object stays alive (even one that deletes itself
    // with its window): the caller decides what becomes of it.
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, FwWnd *parent,
                  UINT id, LPVOID param = nullptr);
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, FwWnd *parent, UINT id);

    // The object of a window: its own, or a temporary wrapper; null for
    // null or a dead window.
    static FwWnd *FromHandle(HWND window);
    // Only a permanent object; null when the window has none.
    static FwWnd *FromHandlePermanent(HWND window);
    // Deletes this thread's temporary wrappers (window and menu).
    static void DeleteTempMap();
    bool IsTemporary() const { return temporary_; }

    // Set by creators of heap objects whose life ends with their window.
    void SetAutoDelete(bool on) { autoDelete_ = on; }

    // ---- the window system through the object

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Sends the message to every child (and, when deep, every descendant).
    void SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep = TRUE) const;
    BOOL ShowWindow(int cmd) const;
    BOOL EnableWindow(BOOL enable) const;
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    void GetWindowText(FwString &text) const;
    void SetWindowText(LPCSTR text) const;
    void GetClientRect(RECT *rect) const;
    void GetWindowRect(RECT *rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) const;
    void MoveWindow(const RECT &rect, BOOL repaint = TRUE) const;
    void Invalidate(BOOL erase = TRUE) const;
    FwWnd *GetParent() const;
    FwWnd *GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    DWORD GetStyle() const;
    // The nearest enclosing frame object (not this one), or null.
    FwFrameWnd *GetParentFrame() const;
    // The outermost enclosing frame object (this one when it is a frame
    // and nothing encloses it), or null.
    FwFrameWnd *GetTopLevelFrame() const;

    // Offers the message to PreTranslateMessage of the window objects from
    // the message's window up to and including stop (or the top-level
    // window), innermost first; windows without an object are asked with
    // FW_WM_PRETRANSLATE. True at the first that takes it.
    static BOOL WalkPreTranslateTree(HWND stop, MSG *msg);

  protected:
    // Runs make (which creates a window) so that the first window told
    // WM_NCCREATE meanwhile is bound to this object (and subclassed unless
    // it runs FwWndProc); answers what make answered.
    HWND RunCreation(const std::function<HWND()> &make);

    // The procedure the window had before it was subclassed.
    WNDPROC superProc_ = nullptr;

  private:
    friend LRESULT CALLBACK FwWndProc(HWND, UINT, WPARAM, LPARAM);
    friend struct FwWndAccess;

    HWND hwnd_;
    bool temporary_ = false;
    bool autoDelete_ = false;
    bool inCreation_ = false;
};

// The child of parent with that id (the first in z-order), or null.
KST_EXPORT HWND FwFindChild(HWND parent, int id);

// The framework's window procedure: every bound window's messages pass here.
KST_EXPORT LRESULT CALLBACK FwWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The framework's window classes (registered on first use, procedure
// FwWndProc): plain windows, frames, MDI frames and children, control bars.
KST_EXPORT LPCSTR FwWndClassName();
KST_EXPORT LPCSTR FwFrameClassName();
KST_EXPORT LPCSTR FwMdiFrameClassName();
KST_EXPORT LPCSTR FwMdiChildClassName();
KST_EXPORT LPCSTR FwControlBarClassName();
