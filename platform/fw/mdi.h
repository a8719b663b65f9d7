// MDI frames and children on the window system's MDI: the frame makes its
// MDI client when it is created and passes what it leaves unhandled to
// DefFrameProcA; a child passes its leftovers to DefMDIChildProcA.
//
// A child is made either through the client (WM_MDICREATE, Create) or
// directly as a window with WS_EX_MDICHILD (CreateDirect); either way its
// object is bound from the window's first message on.
#pragma once

#include "platform/fw/frame.h"
#include "platform/user/mdi.h"

class FwMDIChildWnd;

// The first command id of the window menu's child entries.
#define FW_IDM_FIRST_MDICHILD 0xFF00

class KST_EXPORT FwMDIFrameWnd : public FwFrameWnd {
    FW_DECLARE_RUNTIME_CLASS(FwMDIFrameWnd)
  public:
    FwMDIFrameWnd();

    // The frame of the framework's MDI frame class unless className says
    // otherwise. windowMenu (or null) lists the children.
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, HMENU menu = HMENU(),
                HMENU windowMenu = HMENU(), UINT idFirstChild = FW_IDM_FIRST_MDICHILD);

    // ---- virtual operations behind the frame's
    // Makes the MDI client (on WM_CREATE); false stops the frame's
    // creation.
    virtual BOOL CreateClient(const CREATESTRUCTA *cs, HMENU windowMenu);

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG *msg) override;
    BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
    // Commands and their states go to the active child's object first.
    BOOL OnCmdMsg(UINT id, int code, void *extra) override;
    HWND GetPaneWindow() override { return client_; }

    HWND GetClientWindow() const { return client_; }
    // The active child's object (a temporary wrapper when it has none),
    // or null.
    FwWnd *MDIGetActive(BOOL *maximized = nullptr) const;
    void MDIActivate(FwWnd *child) const;
    void MDINext(BOOL previous = FALSE) const;
    void MDITile(UINT how = MDITILE_VERTICAL) const;
    void MDICascade(UINT how = 0) const;
    void MDIIconArrange() const;
    void MDIMaximize(FwWnd *child) const;
    void MDIRestore(FwWnd *child) const;

  private:
    HWND client_;
    HMENU pendingWindowMenu_;
    UINT idFirstChild_ = FW_IDM_FIRST_MDICHILD;
};

class KST_EXPORT FwMDIChildWnd : public FwFrameWnd {
    FW_DECLARE_RUNTIME_CLASS(FwMDIChildWnd)
  public:
    FwMDIChildWnd();

    // Through the client: WM_MDICREATE. rect may hold CW_USEDEFAULT.
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, FwMDIFrameWnd *frame, LPARAM param = 0);
    // Directly: CreateWindowExA with WS_EX_MDICHILD under the client.
    BOOL CreateDirect(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, FwMDIFrameWnd *frame,
                      LPARAM param = 0);

    // ---- virtual operations behind the frame's
    // The child was activated or deactivated (WM_MDIACTIVATE).
    virtual void OnMDIActivate(BOOL activate, HWND activated, HWND deactivated);

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;

    // The frame that holds the client this child lives in.
    FwMDIFrameWnd *GetMDIFrame() const;
    void MDIActivate() const;
    void MDIDestroy();
    void MDIMaximize() const;
    void MDIRestore() const;
};
