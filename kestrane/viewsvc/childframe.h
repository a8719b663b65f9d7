// The document child frame, as far as the view services need one before the
// form view comes: an MDI child whose client is filled by its view window
// (child id 666, class kViewWindowClass), named on the frame by the property
// "ZIVEXhwd". When the frame goes, the document data of its view window is
// freed and the program is told (ViewServices().documentWindowClosed).
#pragma once

#include "platform/fw/mdi.h"

constexpr const char *kViewWindowClass = "KstViewWindow";

class CChild : public FwMDIChildWnd {
    FW_DECLARE_RUNTIME_CLASS(CChild)
  public:
    CChild() = default;
    HWND ViewWindow() const { return view_; }

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;

  private:
    HWND view_;
};

// Registers the view window's class (once); false when it cannot be.
bool RegisterViewWindowClass();
