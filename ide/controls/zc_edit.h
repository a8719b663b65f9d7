// ZCEditHandler: the text operations of a control window with editable text
// (a multi-line edit, an entry field, or a combo box's entry field), and its
// change notification. The text state of a control reaches its window only
// through these operations; each window kind answers the three questions
// that choose how.
#pragma once

#include <cstdint>
#include <string>

#include "outside/zvoco30/iwindow.h"

namespace zorva {

class ZCBase;

class ZCEditHandler : public IHandler {
  public:
    // change: the message the served window's handlers get when its text
    // changed.
    ZCEditHandler(IWindow *served, UINT change) : window(served), changeMessage(change) {}

    bool dispatchHandlerEvent(IEvent &event) override;

    // The questions each window kind answers.
    virtual bool isMultiLineEdit() const { return false; }
    virtual bool isEntryField() const { return false; }
    virtual bool isComboBox() const { return false; }
    virtual ZCBase *base() const = 0;

    // The text operations; with no matching kind (or a combo box without
    // an entry field) each does nothing and answers 0. Ranges are
    // inclusive: an empty selection at p reads as p, p.
    void setLimit(int32_t limit);
    int32_t limit() const;
    void setText(const std::string &text);
    std::string text() const;
    void setReadOnly(bool on);
    int32_t lineCount() const;
    std::string line(int32_t n) const;
    std::string selectedText() const;
    bool hasSelection() const;
    void selectionRange(int32_t *start, int32_t *end) const;
    void selectRange(int32_t start, int32_t end);
    void setCursor(int32_t position);
    int32_t textLength() const;
    // Around a text set by the program: no change notification between.
    void prepareNewText() { quiet_ = true; }
    void afterNewText(bool) { quiet_ = false; }

    IWindow *window;

  protected:
    // The change notification's routine (the handler is off meanwhile).
    virtual void edit() = 0;

  private:
    // The platform window that holds the text (none: no operation).
    HWND TextWindow() const;

    UINT changeMessage;
    bool quiet_ = false;
};

} // namespace zorva
