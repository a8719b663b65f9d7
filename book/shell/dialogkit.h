// What the book's own modal dialogs share (alarm, alarm message, sound
// scheme, find): the records of open dialogs found by their window, the end
// of a dialog procedure, and the platform's open-file dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

// The records of a kind of dialog while they are open; T has a member
// `dialog`, set when the dialog starts.
template <typename T> class DialogRecords {
  public:
    void Add(T *record) { records_.push_back(record); }
    void Remove(T *record) {
        for (size_t i = 0; i < records_.size(); ++i)
            if (records_[i] == record) {
                records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    T *Of(HWND dialog) const {
        for (T *r : records_)
            if (r->dialog == dialog)
                return r;
        return nullptr;
    }

  private:
    std::vector<T *> records_;
};

// After a dialog procedure handled a message: the close box acts as Cancel,
// and a pending error is shown, owned by the dialog while it exists, else
// by owner.
void DialogAfterMessage(HWND dialog, HWND owner, UINT message, WPARAM wParam);

// The book's help question (message g.helpMessage): names the help file
// (file, in the book's resources) in the request lParam points at and
// answers topic. False for any other message.
bool DialogAnswerHelp(HWND dialog, UINT message, LPARAM lParam, uint32_t file, INT_PTR topic);

// The platform's open-file dialog over filter (a resource string whose last
// character separates its parts) with title (a resource string), for an
// existing file, the read-only box hidden and the current directory kept.
// True with the path in file (size bytes); a cancel is false, a failure is
// false with error 53 recorded.
bool DialogBrowseFile(HWND owner, UINT filter, UINT title, char *file, uint32_t size);
