// The edit handler's text operations over the platform's edit controls.
#include "ide/controls/zc_edit.h"

#include <algorithm>

#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace zorva {

bool ZCEditHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message != changeMessage || quiet_)
        return false;
    disable();
    edit();
    enable();
    return false;
}

// A combo box's entry field; the window itself for the other kinds.
HWND ZCEditHandler::TextWindow() const {
    if (!window || !window->isValid())
        return HWND();
    if (isComboBox()) {
        auto *combo = dynamic_cast<IComboBox *>(window);
        return combo ? combo->entryField() : HWND();
    }
    return isMultiLineEdit() || isEntryField() ? window->handle() : HWND();
}

void ZCEditHandler::setLimit(int32_t n) {
    if (HWND w = TextWindow())
        SendMessageA(w, EM_LIMITTEXT, static_cast<WPARAM>(n), 0);
}

int32_t ZCEditHandler::limit() const {
    HWND w = TextWindow();
    return w ? static_cast<int32_t>(SendMessageA(w, EM_GETLIMITTEXT, 0, 0)) : 0;
}

// A drop-down list's text is its selected item's, which the combo box
// itself answers.
void ZCEditHandler::setText(const std::string &t) {
    if (HWND w = TextWindow())
        SendMessageA(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

std::string ZCEditHandler::text() const {
    HWND w = TextWindow();
    if (!w && isComboBox() && window && window->isValid())
        w = window->handle();
    if (!w)
        return {};
    const LRESULT n = SendMessageA(w, WM_GETTEXTLENGTH, 0, 0);
    if (n <= 0)
        return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    const LRESULT got = SendMessageA(w, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::max<LRESULT>(0, got)));
    return s;
}

void ZCEditHandler::setReadOnly(bool on) {
    if (HWND w = TextWindow())
        SendMessageA(w, EM_SETREADONLY, on ? TRUE : FALSE, 0);
}

int32_t ZCEditHandler::lineCount() const {
    HWND w = TextWindow();
    if (!w)
        return 0;
    return isMultiLineEdit() ? static_cast<int32_t>(SendMessageA(w, EM_GETLINECOUNT, 0, 0)) : 1;
}

std::string ZCEditHandler::line(int32_t n) const {
    HWND w = TextWindow();
    if (!w)
        return {};
    if (!isMultiLineEdit())
        return text();
    const LRESULT at = SendMessageA(w, EM_LINEINDEX, static_cast<WPARAM>(n), 0);
    if (at < 0)
        return {};
    const LRESULT length = SendMessageA(w, EM_LINELENGTH, static_cast<WPARAM>(at), 0);
    std::string s(static_cast<size_t>(std::max<LRESULT>(length, 1)) + 2, '\0');
    *reinterpret_cast<WORD *>(s.data()) = static_cast<WORD>(s.size() - 1);
    const LRESULT got = SendMessageA(w, EM_GETLINE, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::max<LRESULT>(0, got)));
    return s;
}

void ZCEditHandler::selectionRange(int32_t *start, int32_t *end) const {
    DWORD from = 0, to = 0;
    if (HWND w = TextWindow())
        SendMessageA(w, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    *start = static_cast<int32_t>(from);
    *end = to > from ? static_cast<int32_t>(to) - 1 : static_cast<int32_t>(from);
}

bool ZCEditHandler::hasSelection() const {
    DWORD from = 0, to = 0;
    HWND w = TextWindow();
    if (w)
        SendMessageA(w, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return w && to > from;
}

std::string ZCEditHandler::selectedText() const {
    if (!hasSelection())
        return {};
    int32_t start = 0, end = 0;
    selectionRange(&start, &end);
    const std::string t = text();
    if (start >= static_cast<int32_t>(t.size()))
        return {};
    return t.substr(static_cast<size_t>(start), static_cast<size_t>(end - start + 1));
}

void ZCEditHandler::selectRange(int32_t start, int32_t end) {
    if (HWND w = TextWindow())
        SendMessageA(w, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end + 1));
}

void ZCEditHandler::setCursor(int32_t position) {
    if (HWND w = TextWindow())
        SendMessageA(w, EM_SETSEL, static_cast<WPARAM>(position), static_cast<LPARAM>(position));
}

int32_t ZCEditHandler::textLength() const {
    HWND w = TextWindow();
    return w ? static_cast<int32_t>(SendMessageA(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

} // namespace zorva
