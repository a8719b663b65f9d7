// ZorvaTextBox: an edit field of one line or several on a script dialog,
// optionally masked for passwords, with scroll bars, a read-only mode, a
// length limit and a selection scripts read and replace. Its text (the
// control's caption), selection and limit go through a ZCTextState; it fires
// Change to its edit listeners and keeps itself at least one line high and
// one character wide. The windows are in zc_text.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ide/controls/control.h"
#include "ide/controls/text_state.h"

namespace zorva {

class ZorvaTextBoxObject : public ZorvaControlObject {
  public:
    ZorvaTextBoxObject();
    ~ZorvaTextBoxObject() override { DeleteView(); }
    void Setup() override;
    void SetDefaultColors() override;
    void MakeWindow() override;
    void ModeChanged(bool run) override;

    int32_t alignment = 0;
    int16_t hide_selection = 1;
    int32_t line_count = 0;
    int16_t locked = 0;
    uint8_t multi_line = 1;
    int32_t scroll_bars = 0;
    int32_t max_length = 0;
    int32_t pending_length = 0;
    int32_t pending_start = 0;
    std::string text_read;                  // what _get_Text or _get_Caption last answered
    std::unique_ptr<std::string> password;  // the PasswordChar value (none: no password)
    std::unique_ptr<std::string> line_text; // what GetLine last answered
    // The SelText last read from the window; and a SelText set without a
    // window, applied when one is made. The two are kept apart, so a window
    // made again never inserts a text that was only read.
    std::string selected_read;
    std::unique_ptr<std::string> selected_pending;
    std::unique_ptr<ZCTextState> text;
};

inline ZorvaTextBoxObject *AsTextBox(SOMObject *o) { return o ? dynamic_cast<ZorvaTextBoxObject *>(o) : nullptr; }

SOMObject *NewTextBoxObject();
void AddTextBoxMethods(SOMClass *cls);

} // namespace zorva
