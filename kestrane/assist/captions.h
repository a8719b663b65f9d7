// The caption controls of the step pages: AFramedText, a static text drawn
// on the button face, and AButtonText, a selectable text button of which
// one per parent window is selected at a time (the parent's selected-button
// property names it). Both take over an existing control of a page.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fw/wnd.h"

// Messages of the caption controls.
enum : UINT {
    kMsgGetSelection = 1124, // AButtonText: non-zero when selected
    kMsgSetSelection = 1125, // AButtonText: wParam 1 selects, 0 deselects
    kMsgGetUserValue = 1126,
    kMsgSetUserValue = 1127,     // lParam: the new value
    kMsgButtonTextNotify = 1058, // to the parent: id | code << 16, the button
};
// Codes of kMsgButtonTextNotify (and of WM_COMMAND for 100).
enum : UINT { kButtonClicked = 0, kButtonDoubleClicked = 5, kButtonSelected = 100, kButtonDeselected = 101 };
// The ids of the picture-button slots of a page.
constexpr int kFirstSlotId = 210, kLastSlotId = 259, kLastScannedSlotId = 250;

class AFramedText : public FwWnd {
    FW_DECLARE_RUNTIME_CLASS(AFramedText)
  public:
    explicit AFramedText(uint32_t userValue = 0) : userValue_(userValue) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  protected:
    virtual void Paint(HDC dc);
    const std::string &Text() const { return text_; }

  private:
    std::string text_;
    uint32_t userValue_;
};

class AButtonText : public AFramedText {
    FW_DECLARE_RUNTIME_CLASS(AButtonText)
  public:
    explicit AButtonText(uint32_t userValue = 0) : AFramedText(userValue) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool IsSelected() const { return selected_; }

  protected:
    void Paint(HDC dc) override;

  private:
    void SetSelection(bool selected);
    bool Inside(LPARAM point) const;
    void Notify(UINT code);

    bool doubleClick_ = false;
    bool selected_ = false;
    bool pressed_ = false;
    bool captured_ = false;
};
