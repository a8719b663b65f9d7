// ZCTextState: what a script sees of an editable text (the text, the
// selection start and length, the maximum length, the text last read as the
// selected text). The text lives in the owning control's caption; while the
// control has a window the state reads and writes the window's text through
// its edit handler, else it works on its own copy so that values set early
// reach the window when it is built.
//
// Operations answer a script error code (0 none; 502 a text or length that
// does not fit, 5 a negative start) and change nothing on an error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "outside/zvoco30/zvoco30.h"

namespace zorva {

class ZCEditHandler;

class ZCTextState {
  public:
    static constexpr int32_t kNoLimit = 0x7FFF;

    // caption: the owner's caption, which holds the text.
    explicit ZCTextState(std::unique_ptr<IString> *caption) : caption_(caption) {}

    ZCEditHandler *window = nullptr;

    // The text (the caption, read back from the window first); empty
    // answers null.
    const char *getText();
    int32_t setText(const char *text);
    const char *getSelText();
    int32_t setSelText(const char *text);
    int32_t getSelStart();
    int32_t setSelStart(int32_t start);
    int32_t getSelLength();
    int32_t setSelLength(int32_t length);
    // keep_text: a longer text than the new limit stays, and the window's
    // limit is its length. The answer is the error code; *stored the
    // maximum length stored afterwards.
    int32_t setMaxLength(int32_t length, bool keep_text, int32_t *stored = nullptr);
    int32_t getMaxLength() const { return max_length_; }
    // A combo box selected a list item: the cursor goes after its text.
    void selectItem(bool flag);
    bool itemSelected() const { return item_selected_; }
    // The selection as last read or set (a length of -1: to the end).
    int32_t keptStart() const { return start_; }
    int32_t keptLength() const { return length_; }

  private:
    int32_t Limit() const { return max_length_ ? max_length_ : kNoLimit; }
    std::string Caption() const;
    void SetCaption(const std::string &text);

    std::unique_ptr<IString> *caption_;
    int32_t start_ = 0;
    int32_t length_ = 0;
    int32_t max_length_ = kNoLimit;
    std::string selected_;
    bool item_selected_ = false;
    std::string text_; // what getText last answered
};

} // namespace zorva
