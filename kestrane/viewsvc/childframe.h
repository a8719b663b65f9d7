// The document child frame (CChild): an MDI child of the main frame whose
// client holds the view child window (child 666, class kViewWindowClass)
// and, inside that, the view's own scroll bars (667 vertical, 668
// horizontal) and the box between them (669), all hidden at first.
//
// Both windows hand every message to the form view first (the hooks
// ViewServices().frameProc and viewChildProc); what it leaves goes to the
// handling here and then to the window system. The frame names its view
// window with the property "ZIVEXhwd", and the view window names its frame
// with the same property.
//
// The frame's own steps: it lays the view window out in its client
// (LayoutViewInFrame) when sized, tells the main frame of its activation
// (message 0x401), shows the wait cursor when it is due, asks before it
// closes (QueryCloseDocumentWindow, then the form view's closing step) and
// clears its properties when it goes. The view window's end closes the
// document window (CloseDocumentWindow).
#pragma once

#include "platform/fw/mdi.h"

constexpr const char *kViewWindowClass = "KstViewWindow";
// Window properties of document windows.
constexpr const char *kNextFocusProperty = "NextFocus";
constexpr const char *kHiddenWindowProperty = "hIDE";
constexpr const char *kFlowProperty = "FXFlow";
constexpr const char *kSneakPreviewProperty = "SneakPreview";
// The rulers' room in design mode, and the tab bar's id.
constexpr int kRulerTop = 37;
constexpr int kRulerLeft = 24;
constexpr int kTabBarId = 30;

class CChild : public FwMDIChildWnd {
    FW_DECLARE_RUNTIME_CLASS(CChild)
  public:
    CChild() = default;
    HWND ViewWindow() const { return view_; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;
    void OnMDIActivate(BOOL activate, HWND activated, HWND deactivated) override;

  private:
    void OnCreate();
    HWND view_;
    uint32_t activationFlag_ = 0;
};

// Registers the view window's class (once); false when it cannot be.
bool RegisterViewWindowClass();
// Places the view window in the frame's client: below the tab bar, and in
// design mode with rulers shown 24 right of and 37 below the corner.
void LayoutViewInFrame(HWND frame, HWND view);
// Gives the focus back to "NextFocus" and removes the frame's properties.
void ClearFrameProperties(HWND window);
// The main frame's active document child (WM_MDIGETACTIVE), or null.
HWND GetActiveChild();
// The window's frame: the window itself when it is a frame, else its
// "ZIVEXhwd" property (null when none).
HWND FrameOfViewWindow(HWND window);
