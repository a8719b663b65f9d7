// AInPlaceEdit: a single-line edit laid over another control (a list
// entry being renamed), run modally: Enter accepts, Escape cancels, a click
// outside cancels, the focus moving elsewhere accepts. A message that ends
// the program's loops (a close request, command 4321, ...) cancels it and
// is carried out afterwards; opening a menu cancels it too.
#pragma once

#include <cstdint>

#include "kestrane/shell/containers.h"
#include "platform/fw/wnd.h"
#include "platform/gdi/gdi.h"

class AInPlaceEdit : public FwWnd {
  public:
    enum Result : int32_t { kEditing = 0, kAccepted = 1, kCancelled = 2 };

    AInPlaceEdit() = default;
    ~AInPlaceEdit() override; // deletes the font

    // Creates the edit in rectangle (parent's client coordinates) with the
    // text selected, takes the focus and the mouse and runs until the edit
    // ends; the edit's text is written back into text either way. allowed:
    // the letters, digits and punctuation that may be typed (empty: any);
    // font: the edit's font (null: the parent's). True when accepted.
    bool Run(FwWnd *parent, const RECT &rectangle, AString *text, const AString &allowed, const LOGFONTA *font,
             UINT controlId);

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;

    Result GetResult() const { return result_; }

  private:
    bool Allowed(char ch) const;

    Result result_ = kEditing;
    HFONT font_;
    AString allowed_;
};
