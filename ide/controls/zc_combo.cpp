// The combo box's window and its handlers.
#include "ide/controls/zc_combo.h"

#include <algorithm>
#include <unordered_map>

#include "ide/controls/combo_box.h"
#include "ide/controls/dialog.h"
#include "ide/controls/stock_font.h"
#include "ide/controls/zc_dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace zorva {

namespace zc_combo_detail {

constexpr uint32_t kPollPeriod = 100; // ms
constexpr int32_t kMinRows = 6, kMaxRows = 12;
// The library's search kinds: the whole text, the first item starting with
// it.
constexpr int32_t kSearchWhole = 2, kSearchPrefix = 0;

// The keys that move a drop-down list's selection (Return, Home, End, the
// page keys, the vertical arrows).
bool MovesSelection(WPARAM vk) {
    return vk == VK_RETURN || vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_UP ||
           vk == VK_DOWN;
}

// Edit mode: the entry field's own procedure under the inert one.
std::unordered_map<uint32_t, WNDPROC> &EntryProcedures() {
    static std::unordered_map<uint32_t, WNDPROC> procedures;
    return procedures;
}

// The inert entry field: it never takes the focus, its pointer is the
// arrow, and presses go to the combo box (whose mouse handler selects the
// control in the editor).
LRESULT CALLBACK InertEntry(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = EntryProcedures().find(h.Value());
    if (it == EntryProcedures().end())
        return DefWindowProcA(h, message, wParam, lParam);
    WNDPROC own = it->second;
    switch (message) {
    case WM_SETFOCUS:
        return 1;
    case WM_SETCURSOR:
        SetCursor(ISystemPointer(0));
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE: {
        HWND combo = GetParent(h);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        MapWindowPoints(h, combo, &p, 1);
        return SendMessageA(combo, message, wParam, MAKELPARAM(p.x, p.y));
    }
    case WM_NCDESTROY:
        EntryProcedures().erase(it);
        SetWindowLongPtrA(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        return CallWindowProcA(own, h, message, wParam, lParam);
    default:
        return CallWindowProcA(own, h, message, wParam, lParam);
    }
}

} // namespace zc_combo_detail

using namespace zc_combo_detail;

bool TextLike(const std::string &text, const std::string &pattern) {
    size_t t = 0, p = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

ZCComboBoxWindow::ZCComboBoxWindow(int id, ZCDialogClient *client, ZorvaComboBoxObject *c, const IRectangle &r,
                                   DWORD style)
    : control(c) {
    window = std::make_unique<IComboBox>(id, client, r, style);
    auto own_peer = std::make_unique<Peer>(c, window.get(), true);
    own_peer->owner = this;
    peer = std::move(own_peer);
    editable = window->isEditable();
    editEvents = editable;
    for (Handler *h : std::initializer_list<Handler *>{&list_handler, &combo_handler, &selection_handler, &key_select,
                                                       &focus_filter, &paintBackground})
        h->owner = this;
    paintBackground.handleEventsFor(window.get());
    edit_handler = std::make_unique<EditHandler>(this, window.get());
    focus_filter.handleEventsFor(window.get());
    uint8_t run = 0, events = 0;
    CallFresh(c, "isRunMode", nullptr, &run);
    CallFresh(c, "isEventsEnabled", nullptr, &events);
    setRunMode(run != 0);
    setEventsEnabled(events != 0);
    selection_handler.disable();
    window->deselect();
}

ZCComboBoxWindow::~ZCComboBoxWindow() {
    listTimer.stop();
    WrapEntry(false);
    if (control->list && control->list->window == this)
        control->list->window = nullptr;
    if (control->text && control->text->window == edit_handler.get())
        control->text->window = nullptr;
    for (IHandler *h : std::initializer_list<IHandler *>{&list_handler, &combo_handler, &selection_handler,
                                                         edit_handler.get(), &key_select, &focus_filter})
        h->stopHandlingEventsFor(window.get());
    peer.reset();
}

// The handlers are attached once, in the order that lets each see its
// messages before the peer's: in edit mode those of run mode are off.
void ZCComboBoxWindow::setRunMode(bool run) {
    peer->setRunMode(run);
    for (IHandler *h : std::initializer_list<IHandler *>{&list_handler, &combo_handler, &selection_handler,
                                                         edit_handler.get(), &key_select})
        if (!h->isAttachedTo(window.get()))
            h->handleEventsFor(window.get());
    if (run) {
        selection_handler.enable(false);
        edit_handler->enable(editEvents && peer->eventsEnabled);
        list_handler.enable(peer->eventsEnabled);
        combo_handler.disable();
        key_select.enable();
        WrapEntry(false);
    } else {
        list_handler.disable();
        combo_handler.disable();
        selection_handler.disable();
        edit_handler->disable();
        key_select.disable();
        WrapEntry(true);
    }
}

void ZCComboBoxWindow::setEventsEnabled(bool enabled) {
    peer->setEventsEnabled(enabled);
    if (editable) {
        editEvents = enabled;
        edit_handler->enable(enabled && peer->runMode);
    }
    eventsOn = enabled;
    list_handler.enable(enabled && peer->runMode);
}

void ZCComboBoxWindow::WrapEntry(bool on) {
    if (on && !entry_wrapped) {
        HWND entry = window->entryField();
        if (!entry)
            return;
        auto own =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrA(entry, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&InertEntry)));
        EntryProcedures()[entry.Value()] = own;
        entry_wrapped = entry;
    } else if (!on && entry_wrapped) {
        auto it = EntryProcedures().find(entry_wrapped.Value());
        if (it != EntryProcedures().end() && IsWindow(entry_wrapped)) {
            SetWindowLongPtrA(entry_wrapped, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(it->second));
            EntryProcedures().erase(it);
        }
        entry_wrapped = HWND();
    }
}

// The entry keeps its place and its selection.
void ZCComboBoxWindow::setItemText(int32_t index, const std::string &text) {
    const bool selected = window->selection() == index;
    window->removeAt(index);
    window->insertAt(index, text);
    if (selected)
        window->select(index);
}

void ZCComboBoxWindow::select(int32_t index, bool on) {
    if (on)
        window->select(index);
    else if (window->selection() == index)
        window->deselect();
}

void ZCComboBoxWindow::setDropSize(int32_t rows) {
    rows = std::clamp(rows, kMinRows, kMaxRows);
    const IRectangle r = window->rect();
    dropWidth = r.width();
    dropHeight = r.height();
    int32_t line = 0;
    if (StdFontObject *f = AsFont(control->font); f && somIsObj(control->font)) {
        line = pointsToPixelsY(f->WholePoints());
    } else {
        HDC dc = GetDC(window->handle());
        HGDIOBJ font =
            HGDIOBJ(HFONT::FromValue(static_cast<uint32_t>(SendMessageA(window->handle(), WM_GETFONT, 0, 0))));
        HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        line = tm.tmHeight;
        if (font)
            SelectObject(dc, old);
        ReleaseDC(window->handle(), dc);
    }
    dropHeight = std::max(dropHeight, (rows + 2) * line);
    needsResize = true;
}

void ZCComboBoxWindow::Pick(int32_t index) {
    ZorvaComboBoxObject *c = control;
    SOMObject *dialog = c->parent && somIsObj(c->parent) ? c->parent : nullptr;
    const auto i = static_cast<int16_t>(index);
    CallFresh(dialog, "DoEnterEvent");
    CallFresh(c, "pick", [&](SomArgWriter &w) { w.Append(tk_short, &i); });
    CallFresh(dialog, "DoExitEvent"); // the window may be gone after this
}

// A text that came from choosing the selected item is its pick, not a
// change.
void ZCComboBoxWindow::edit() {
    const std::string text = window->text();
    if (TextLike(lastText, text))
        return;
    ITrace::write("Edit event with text " + text);
    const int32_t h = window->selection();
    if (h >= 0) {
        const int32_t m = window->locateText(text, kSearchWhole, true);
        ITrace::write("List index is " + std::to_string(h) + " Locate selection is " + std::to_string(m));
        if (m == h) {
            lastIndex = h;
            lastText = text;
            Pick(h);
            return;
        }
        window->deselect();
        if (control->text)
            control->text->selectItem(false);
    }
    ITrace::write("Edit event changed text");
    lastText = text;
    ZorvaComboBoxObject *c = control;
    SOMObject *dialog = c->parent && somIsObj(c->parent) ? c->parent : nullptr;
    CallFresh(dialog, "DoEnterEvent");
    CallFresh(c, "edit");
    CallFresh(dialog, "DoExitEvent");
}

void ZCComboBoxWindow::listShown() {
    if (needsResize) {
        const IRectangle r = window->rect();
        if (dropWidth > 0 && dropHeight > 0)
            window->moveSizeTo(IRectangle{r.x1, r.y2 - dropHeight, r.x1 + dropWidth, r.y2});
        needsResize = false;
        selection_handler.disable();
    }
    const std::string typed = editable ? window->text() : std::string();
    if (!typed.empty()) {
        lastText = typed;
        ITrace::write("Locating text:" + typed);
        const int32_t found = window->locateText(typed, kSearchPrefix, false);
        lastIndex = found >= 0 ? found : window->selection();
    } else {
        lastIndex = window->selection();
    }
    if (lastIndex >= 0)
        CallFresh(control, "_set_ListIndex", [&](SomArgWriter &w) {
            const auto i = static_cast<int16_t>(lastIndex);
            w.Append(tk_short, &i);
        });
    combo_handler.enable();
    PostMessageA(window->handle(), kComboListOpened, 0, 0);
    if (!listTimer.isStarted())
        listTimer.start([this] { pollListClosed(); }, kPollPeriod);
}

void ZCComboBoxWindow::listOpened() {
    if (lastIndex >= 0)
        window->select(lastIndex);
    CallFresh(control, "dropDown");
    if (editable) {
        const std::string typed = window->text();
        int32_t found = window->locateText(typed, kSearchWhole, true);
        if (found < 0)
            found = window->locateText(typed, kSearchPrefix, false);
        const int32_t now = window->selection();
        if (now >= 0 && now != found)
            window->deselect();
        lastText.clear();
    }
    combo_handler.disable();
    if (eventsOn)
        selection_handler.enable();
    if (editEvents)
        edit_handler->enable();
}

void ZCComboBoxWindow::pollListClosed() {
    if (window->isListShown())
        return;
    selection_handler.disable();
    edit_handler->disable();
    combo_handler.disable();
    needsResize = true;
    listTimer.stop();
    const int32_t now = window->selection();
    lastText.clear();
    if (editEvents)
        edit_handler->enable();
    if (lastIndex >= 0 && !editable && now == lastIndex)
        Pick(lastIndex);
}

// An editable combo's entry now shows the item: the text routine tells a
// pick from a change.
void ZCComboBoxWindow::itemSelected() {
    lastIndex = window->selection();
    if (lastIndex >= 0)
        CallFresh(control, "_set_ListIndex", [&](SomArgWriter &w) {
            const auto i = static_cast<int16_t>(lastIndex);
            w.Append(tk_short, &i);
        });
    if (editable && editEvents)
        edit();
}

bool ZCComboBoxWindow::ListHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message != IWM_LIST_SHOWN)
        return false;
    owner->listShown();
    event.result = 1;
    return true;
}

// The focus handler's message shares the number; the combo's own has no
// parameters.
bool ZCComboBoxWindow::ComboHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message != kComboListOpened || event.wParam != 0 || event.lParam != 0)
        return false;
    owner->listOpened();
    event.result = 0;
    return true;
}

bool ZCComboBoxWindow::SelectionHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message != IWM_SELECTION_CHANGE)
        return false;
    owner->itemSelected();
    event.result = 0;
    return true;
}

// A drop-down list reports the item a key moved to once the combo moved
// its selection; the key itself goes on.
bool ZCComboBoxWindow::KeySelectHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message == WM_KEYDOWN && !owner->editable && MovesSelection(event.wParam)) {
        if (!owner->window->isListShown())
            PostMessageA(owner->window->handle(), kComboKeySelected, 0, 0);
        // The list's own keys move its selection, not the dialog's focus.
        return event.wParam != VK_RETURN && KeepOwnKey(owner->peer.get(), event);
    }
    if (event.message != kComboKeySelected)
        return false;
    owner->lastIndex = owner->window->selection();
    if (owner->lastIndex != -1)
        owner->Pick(owner->lastIndex);
    event.result = 0;
    return true;
}

// Losing the focus reaches the combo's own processing, never the script.
bool ZCComboBoxWindow::FocusFilter::dispatchHandlerEvent(IEvent &event) {
    if (event.message == kFocusMessage && event.wParam != 0 && LOWORD(event.lParam) == 0)
        return true;
    return false;
}

ZCComboBoxWindow *ComboBoxWindowOf(ZorvaObject *o) {
    return o && o->peer ? dynamic_cast<ZCComboBoxWindow *>(o->peer.get()) : nullptr;
}

void ZCComboBoxWindow::Peer::handleWindowNotification(INotification what) {
    if (what == INotification::textChanged && owner && owner->control && owner->control->text) {
        ZCTextState *state = owner->control->text.get();
        if (int32_t length = state->keptLength(); length != 0)
            state->setSelLength(length);
    }
    ZCControl::handleWindowNotification(what);
}

bool ZCComboBoxWindow::BackgroundPainter::dispatchHandlerEvent(IEvent &event) {
    if (event.message != WM_PAINT || !event.window)
        return false;
    IWindow *w = event.window;
    HWND h = w->handle();
    RECT area{}, dirty{};
    GetClientRect(h, &area);
    if (GetUpdateRect(h, &dirty, FALSE))
        IntersectRect(&area, &area, &dirty);
    IWindow *parent = w->parent();
    HBRUSH brush = CreateSolidBrush(parent ? parent->backgroundColor() : GetSysColor(COLOR_BTNFACE));
    HDC dc = GetDC(h);
    FillRect(dc, &area, brush);
    ReleaseDC(h, dc);
    DeleteObject(brush);
    return false;
}

} // namespace zorva
