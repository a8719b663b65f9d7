// The library's combo box and its timer.
#include <cstring>
#include <unordered_map>

#include "outside/zvoco30/iwindow.h"
#include "platform/base/collate.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace icombo_detail {

// Whether text begins with prefix (the whole of it for whole), by the
// platform's collation when case does not count.
bool Matches(const std::string &item, const std::string &text, bool whole, bool case_sensitive) {
    if (whole ? item.size() != text.size() : item.size() < text.size())
        return false;
    if (case_sensitive)
        return item.compare(0, text.size(), text) == 0;
    const std::string head = item.substr(0, text.size());
    return lstrcmpiA(head.c_str(), text.c_str()) == 0;
}

std::unordered_map<UINT_PTR, ITimer *> &Timers() {
    static std::unordered_map<UINT_PTR, ITimer *> timers;
    return timers;
}

} // namespace icombo_detail

using namespace icombo_detail;

// ---- Combo box -------------------------------------------------------------------------------

IComboBox::IComboBox(int id, IWindow *parent, const IRectangle &r, DWORD style) {
    create("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | style, 0, parent, HWND(), r, id);
}

void IComboBox::addAsLast(const std::string &text) {
    if (isValid())
        SendMessageA(handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void IComboBox::insertAt(int32_t index, const std::string &text) {
    if (isValid())
        SendMessageA(handle(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void IComboBox::removeAt(int32_t index) {
    if (isValid())
        SendMessageA(handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

// The items go; the entry field keeps its text.
void IComboBox::removeAll() {
    if (!isValid())
        return;
    const std::string kept = isEditable() ? text() : std::string();
    SendMessageA(handle(), CB_RESETCONTENT, 0, 0);
    if (!kept.empty())
        SendMessageA(entryField(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kept.c_str()));
}

int32_t IComboBox::count() const {
    return isValid() ? static_cast<int32_t>(SendMessageA(handle(), CB_GETCOUNT, 0, 0)) : 0;
}

std::string IComboBox::itemText(int32_t index) const {
    if (!isValid())
        return {};
    const LRESULT n = SendMessageA(handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n < 0)
        return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

void IComboBox::select(int32_t index) {
    if (isValid())
        SendMessageA(handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void IComboBox::deselect() {
    if (!isValid())
        return;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (SendMessageA(handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)) && info.hwndList)
        SendMessageA(info.hwndList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    InvalidateRect(handle(), nullptr, TRUE);
}

int32_t IComboBox::selection() const {
    if (!isValid())
        return -1;
    const LRESULT s = SendMessageA(handle(), CB_GETCURSEL, 0, 0);
    return s < 0 ? -1 : static_cast<int32_t>(s);
}

int32_t IComboBox::top() const {
    return isValid() ? static_cast<int32_t>(SendMessageA(handle(), CB_GETTOPINDEX, 0, 0)) : -1;
}

void IComboBox::setTop(int32_t index) {
    if (isValid())
        SendMessageA(handle(), CB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

int32_t IComboBox::locateText(const std::string &text, int32_t kind, bool caseSensitive, int32_t start) const {
    const int32_t n = count();
    if (n <= 0 || (kind != 0 && kind != 2))
        return -1;
    const int32_t from = start >= 0 && start < n ? start : -1;
    for (int32_t step = 1; step <= n; ++step) {
        const int32_t i = (from + step) % n;
        if (Matches(itemText(i), text, kind == 2, caseSensitive))
            return i;
    }
    return -1;
}

bool IComboBox::isEditable() const {
    if (!isValid())
        return false;
    const DWORD kind = static_cast<DWORD>(GetWindowLongA(handle(), GWL_STYLE)) & 3;
    return kind == CBS_SIMPLE || kind == CBS_DROPDOWN;
}

HWND IComboBox::entryField() const {
    if (!isValid())
        return HWND();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    return SendMessageA(handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)) ? info.hwndItem : HWND();
}

void IComboBox::setListShown(bool on) {
    if (isValid())
        SendMessageA(handle(), CB_SHOWDROPDOWN, on ? TRUE : FALSE, 0);
}

bool IComboBox::isListShown() const { return isValid() && SendMessageA(handle(), CB_GETDROPPEDSTATE, 0, 0) != 0; }

int32_t IComboBox::fieldHeight() const {
    if (!isValid())
        return 0;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!SendMessageA(handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)))
        return 0;
    return info.rcItem.bottom + 2;
}

// ---- Timer -----------------------------------------------------------------------------------

ITimer::~ITimer() { stop(); }

void ITimer::start(std::function<void()> tick, uint32_t period) {
    stop();
    tick_ = std::move(tick);
    id_ = SetTimer(HWND(), 0, period, &ITimer::Tick);
    if (id_)
        Timers()[id_] = this;
}

void ITimer::stop() {
    if (!id_)
        return;
    KillTimer(HWND(), id_);
    Timers().erase(id_);
    id_ = 0;
}

// The function may stop or delete its timer.
void CALLBACK ITimer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = Timers().find(id);
    if (it == Timers().end())
        return;
    std::function<void()> tick = it->second->tick_;
    if (tick)
        tick();
}
