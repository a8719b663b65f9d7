// The list and combo controls of field boxes (field_list.h).
#include "kestrane/viewsvc/field_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/time.h"
#include "platform/user/controls/controls.h"
#include "platform/user/scroll.h"
#include "platform/user/user.h"

namespace {

constexpr int kPositionRange = 100, kPositionPage = 10;
constexpr int kThumbFirstPage = 2, kThumbLastPage = 98;
constexpr int kSelectionSetGrowth = 10;

// The combo boxes' previous procedure and their edit parts': the last
// control made wins.
WNDPROC &ComboPrevious() {
    static WNDPROC proc = nullptr;
    return proc;
}
WNDPROC &ComboEditPrevious() {
    static WNDPROC proc = nullptr;
    return proc;
}

// Tab, Enter and Escape typed in a list control move on in the view.
bool HandToView(UINT message, WPARAM key, LPARAM lParam, LRESULT *result) {
    if (message != WM_CHAR || (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE))
        return false;
    HWND view = AppState().currentViewWindow;
    *result = view ? SendMessageA(view, WM_CHAR, key, lParam) : 0;
    return true;
}

LRESULT CALLBACK ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    if (HandToView(message, wParam, lParam, &r))
        return r;
    const WNDPROC previous = ComboEditPrevious();
    return previous ? CallWindowProcA(previous, edit, message, wParam, lParam)
                    : DefWindowProcA(edit, message, wParam, lParam);
}

HGLOBAL StateHandle(HWND list) { return HGLOBAL::FromValue(GetPropA(list, kListStateProperty).Value()); }

LRESULT CallList(FieldListState *s, HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    return s->listProc ? CallWindowProcA(s->listProc, list, message, wParam, lParam)
                       : DefWindowProcA(list, message, wParam, lParam);
}

std::string ItemText(FieldListState *s, HWND list, int32_t index) {
    const LRESULT n = CallList(s, list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (n == LB_ERR || n < 0)
        return std::string();
    std::string text(size_t(n) + 1, '\0');
    CallList(s, list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

int32_t LoadedCount(FieldListState *s, HWND list) {
    const LRESULT n = CallList(s, list, LB_GETCOUNT, 0, 0);
    s->loadedCount = uint16_t(n > 0 ? std::min<LRESULT>(n, 0xFFFF) : 0);
    return s->loadedCount;
}

int32_t TopIndex(FieldListState *s, HWND list) {
    const LRESULT top = CallList(s, list, LB_GETTOPINDEX, 0, 0);
    return top > 0 ? int32_t(top) : 0;
}

// The texts a fetch gave (the block freed).
std::vector<std::string> Fetch(FieldListState *s, int32_t n, bool forward, const char *start, int32_t *position) {
    std::vector<std::string> out;
    const FieldListServices &h = FieldListHooks();
    if (!s->cursor || !h.fetch || n <= 0)
        return out;
    int32_t count = n, at = 0;
    HGLOBAL block = h.fetch(s->cursor, s->listFieldIds, &count, forward, start, &at);
    if (!block)
        return out;
    const char *p = static_cast<const char *>(GlobalLock(block));
    const char *end = p ? p + GlobalSize(block) : p;
    for (int32_t i = 0; p && i < count && p < end; ++i) {
        const size_t length = strnlen(p, size_t(end - p));
        out.emplace_back(p, length);
        p += length + 1;
    }
    GlobalUnlock(block);
    GlobalFree(block);
    if (position)
        *position = at;
    return out;
}

void Redraw(HWND list, bool on) { SendMessageA(list, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

// The total after a fetch: exact once the cursor has counted the list or
// the bottom is loaded, else raised to 1.5 times the values reached.
void RefreshTotal(FieldListState *s) {
    if (s->listFlags & kListTotalExact)
        return;
    uint32_t counted = 0;
    const FieldListServices &h = FieldListHooks();
    const bool known = s->cursor && h.count && h.count(s->cursor, &counted);
    const uint32_t reached = std::max<uint32_t>(counted, s->firstIndex + s->loadedCount);
    if (known || (s->listFlags & kListBottomLoaded)) {
        s->totalEstimate = (s->listFlags & kListBottomLoaded) ? s->firstIndex + s->loadedCount : counted;
        s->listFlags |= kListTotalExact;
    } else if (s->totalEstimate < reached) {
        s->totalEstimate = reached * 3 / 2;
    }
}

void ReselectChoices(FieldListState *s, HWND list) {
    if (s->listFlags & kListMultiple) {
        CallList(s, list, LB_SETSEL, FALSE, -1);
        if (s->selectionSet)
            for (const std::string &text : *s->selectionSet) {
                const int32_t i = FindExactInList(list, text.c_str());
                if (i >= 0)
                    CallList(s, list, LB_SETSEL, TRUE, i);
            }
        return;
    }
    const int32_t i = s->currentText[0] ? FindExactInList(list, s->currentText) : -1;
    CallList(s, list, LB_SETCURSEL, WPARAM(i), 0);
}

void FillFixedList(FieldListState *s, HWND list) {
    const uint8_t *p = s->fixedList ? static_cast<const uint8_t *>(GlobalLock(s->fixedList)) : nullptr;
    if (p) {
        const SIZE_T size = GlobalSize(s->fixedList);
        const uint16_t count = size >= 4 ? uint16_t(p[0] | p[1] << 8) : 0;
        const uint16_t width = size >= 4 ? uint16_t(p[2] | p[3] << 8) : 0;
        for (uint32_t i = 0; width && i < count && 4 + (i + 1) * width <= size; ++i) {
            const char *item = reinterpret_cast<const char *>(p + 4 + i * width);
            const std::string text(item, strnlen(item, width));
            if (!text.empty())
                CallList(s, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        GlobalUnlock(s->fixedList);
    }
    s->listFlags |= kListTopLoaded | kListBottomLoaded | kListTotalExact;
    s->firstIndex = 0;
    s->totalEstimate = uint32_t(LoadedCount(s, list));
}

// Fills an emptied list with pageRows values from the start.
void FillFirstPage(FieldListState *s, HWND list) {
    if (s->listFlags & kListFixed) {
        FillFixedList(s, list);
        return;
    }
    const std::vector<std::string> texts = Fetch(s, s->pageRows, true, nullptr, nullptr);
    for (const std::string &t : texts)
        if (!t.empty())
            CallList(s, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    if (int32_t(texts.size()) < s->pageRows)
        s->listFlags |= kListBottomLoaded;
    s->listFlags |= kListTopLoaded;
    s->firstIndex = 0;
    LoadedCount(s, list);
}

void MakePositionBar(FieldListState *s, HWND list) {
    RECT client{};
    GetClientRect(list, &client);
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, client.right - width, 0, width,
                               client.bottom, list, HMENU::FromValue(uint32_t(kPositionBarId)), HINSTANCE(), nullptr);
    if (!bar)
        return;
    SetScrollRange(bar, SB_CTL, 0, kPositionRange, FALSE);
    SetScrollPos(bar, SB_CTL, 0, FALSE);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_PAGE;
    info.nPage = kPositionPage;
    SetScrollInfo(bar, SB_CTL, &info, FALSE);
    SetPropA(bar, kPositionBarProperty, HANDLE::FromValue(list.Value()));
    s->positionBar = bar;
}

LRESULT Attach(HWND list, LPARAM previous) {
    HGLOBAL h = GlobalAlloc(GHND, sizeof(FieldListState));
    auto *s = h ? static_cast<FieldListState *>(GlobalLock(h)) : nullptr;
    if (!s) {
        if (h)
            GlobalFree(h);
        return 0; // a plain list from here on
    }
    s->listProc = reinterpret_cast<WNDPROC>(previous);
    GlobalUnlock(h);
    SetPropA(list, kListStateProperty, HANDLE::FromValue(h.Value()));
    return 0;
}

LRESULT Init(FieldListState *s, HWND list, WPARAM noBar, const FieldListState *templ) {
    if (!templ)
        return 0;
    const WNDPROC proc = s->listProc;
    const uint16_t kindBits = s->listFlags & (kListIsListBox | kListMultiple | kListNoTyping);
    *s = *templ;
    s->listProc = proc;
    s->initialText = new std::string(templ->currentText);
    s->listFlags = uint16_t((templ->listFlags | kindBits) & (kListIsListBox | kListMultiple | kListNoTyping)) |
                   kListTopLoaded | (templ->fixedList ? kListFixed : 0);
    s->loadedCount = 0;
    s->firstIndex = 0;
    s->selectedIndex = -1;
    s->positionBar = HWND();
    RECT client{};
    GetClientRect(list, &client);
    const LRESULT itemHeight = CallList(s, list, LB_GETITEMHEIGHT, 0, 0);
    int32_t rows = itemHeight > 0 ? int32_t((client.bottom + 2) / itemHeight) : 1;
    if (!(s->listFlags & kListIsListBox))
        --rows;
    s->pageRows = uint16_t(std::clamp<int32_t>(rows, 1, 0x7FFF));
    if (s->listFlags & kListMultiple)
        s->selectionSet = new std::vector<std::string>();
    if (s->selectionSet)
        s->selectionSet->reserve(kSelectionSetGrowth);
    if (!(s->listFlags & kListFixed) && FieldListHooks().buildCursor)
        s->cursor = FieldListHooks().buildCursor(s->listFieldIds, s->source);
    CallList(s, list, LB_RESETCONTENT, 0, 0);
    FillFirstPage(s, list);
    if (s->listFlags & kListBottomLoaded) {
        s->totalEstimate = s->loadedCount;
        s->listFlags |= kListTotalExact;
    } else {
        s->totalEstimate = uint32_t(s->loadedCount) * 3 / 2;
    }
    uint32_t counted = 0;
    const bool more = !(s->listFlags & kListBottomLoaded) ||
                      (s->cursor && FieldListHooks().count && (FieldListHooks().count(s->cursor, &counted), true) &&
                       counted > s->pageRows);
    if (!noBar && more && s->loadedCount >= s->pageRows)
        MakePositionBar(s, list);
    return 1;
}

// Chooses the item at index (or none) as the list's kind does.
void Choose(FieldListState *s, HWND list, int32_t index) {
    if (s->listFlags & kListMultiple) {
        if (index >= 0) {
            CallList(s, list, LB_SETSEL, TRUE, index);
            const std::string text = ItemText(s, list, index);
            if (s->selectionSet &&
                std::find(s->selectionSet->begin(), s->selectionSet->end(), text) == s->selectionSet->end())
                s->selectionSet->push_back(text);
        }
        return;
    }
    CallList(s, list, LB_SETCURSEL, WPARAM(index), 0);
    if (index < 0)
        return;
    s->selectedIndex = int32_t(s->firstIndex) + index;
    std::snprintf(s->currentText, sizeof s->currentText, "%s", ItemText(s, list, index).c_str());
}

// The text a 1155 gives.
std::string ChosenText(FieldListState *s) {
    if (s->listFlags & kListMultiple)
        return s->selectionSet ? JoinListValues(*s->selectionSet) : std::string();
    if (s->comboEdit) {
        // Whatever was typed, however long (a memo's value); the callers
        // ask kListMsgTextLength for the room.
        std::vector<char> text(size_t(std::max(GetWindowTextLengthA(s->comboEdit), 0)) + 1, 0);
        GetWindowTextA(s->comboEdit, text.data(), int(text.size()));
        return text.data();
    }
    return s->currentText;
}

// A held drag's row step: -1 above the client area, 1 below, else 0.
int RowStepOutside(const RECT &client, int y) { return y < client.top ? -1 : y >= client.bottom ? 1 : 0; }
// A drag held outside moves at most this many rows per mouse message, one
// every pause.
constexpr int kAutoScrollRowsMax = 10000;
constexpr DWORD kAutoScrollPauseMs = 50;

void MoveSelection(FieldListState *s, HWND list, int step) {
    LRESULT at = CallList(s, list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR)
        at = step > 0 ? -1 : 0;
    int32_t next = int32_t(at) + step;
    if (next >= s->loadedCount && FetchAfter(list, 2) > 0)
        next = std::min<int32_t>(next - 1, s->loadedCount - 1);
    else if (next < 0 && FetchBefore(list, 2) > 0)
        next = 0;
    next = std::clamp<int32_t>(next, 0, std::max<int32_t>(s->loadedCount - 1, 0));
    if (s->loadedCount == 0)
        return;
    Choose(s, list, next);
    if (s->comboEdit) {
        SetWindowTextA(s->comboEdit, s->currentText);
        SendMessageA(s->comboEdit, EM_SETSEL, 0, -1);
    }
}

void Free(HWND list) {
    HGLOBAL h = StateHandle(list);
    auto *s = h ? static_cast<FieldListState *>(GlobalLock(h)) : nullptr;
    if (!s)
        return;
    if (s->cursor && FieldListHooks().freeCursor)
        FieldListHooks().freeCursor(s->cursor);
    delete s->selectionSet;
    delete s->initialText;
    if (s->positionBar && IsWindow(s->positionBar))
        DestroyWindow(s->positionBar);
    GlobalUnlock(h);
    GlobalFree(h);
    RemovePropA(list, kListStateProperty);
}

// The state under its lock for the length of a message.
struct Locked {
    explicit Locked(HWND list) : list_(list), s(LockListState(list)) {}
    ~Locked() {
        if (s)
            ReleaseListState(list_);
    }
    HWND list_;
    FieldListState *s;
};

} // namespace

FieldListServices &FieldListHooks() {
    static FieldListServices hooks{};
    return hooks;
}

FieldListState *LockListState(HWND list) {
    HGLOBAL h = list ? StateHandle(list) : HGLOBAL();
    return h ? static_cast<FieldListState *>(GlobalLock(h)) : nullptr;
}

void ReleaseListState(HWND list) {
    if (HGLOBAL h = StateHandle(list))
        GlobalUnlock(h);
}

HWND GetListControlOfWindow(HWND window) {
    return window ? HWND::FromValue(GetPropA(window, kListPartProperty).Value()) : HWND();
}

HWND CreateFieldListControl(uint32_t styleBits, const RECT &rect, HWND parent, int identifier, HINSTANCE instance,
                            FieldListState *templ, HFONT font) {
    const uint32_t kind = styleBits & 3;
    const bool listBox = kind == kListControlListBox;
    const DWORD style = listBox ? WS_CHILD | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | (styleBits >> 16)
                                : WS_CHILD | CBS_AUTOHSCROLL | WS_VSCROLL | kind;
    HWND control =
        CreateWindowExA(0, listBox ? "LISTBOX" : "COMBOBOX", "", style, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, HMENU::FromValue(uint32_t(identifier)), instance, nullptr);
    if (!control)
        return HWND();
    if (font)
        SendMessageA(control, WM_SETFONT, WPARAM(font.Value()), FALSE);
    HWND list = control;
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    if (!listBox)
        list = SendMessageA(control, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&parts)) ? parts.hwndList : HWND();
    if (!list) {
        DestroyWindow(control);
        return HWND();
    }
    SetPropA(control, kListPartProperty, HANDLE::FromValue(list.Value()));
    const auto previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&FieldListProc)));
    SendMessageA(list, kListMsgAttach, 0, reinterpret_cast<LPARAM>(previous));
    if (!listBox) {
        ComboPrevious() = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&FieldComboProc)));
    }
    HWND edit = HWND();
    if (kind == kListControlCombo) {
        edit = parts.hwndItem;
        if (edit)
            ComboEditPrevious() = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc)));
    }
    FieldListState local{};
    FieldListState &t = templ ? *templ : local;
    t.comboEdit = edit;
    t.control = control;
    t.listFlags = uint16_t((listBox ? kListIsListBox : 0) | (t.fixedList ? kListFixed : 0) |
                           (kind == kListControlCombo ? 0 : kListNoTyping) |
                           (listBox && (styleBits & kListMultipleStyle) ? kListMultiple : 0));
    SendMessageA(list, kListMsgInit, 0, reinterpret_cast<LPARAM>(&t));
    if (t.currentText[0]) {
        if (kind == kListControlCombo && edit) {
            SetWindowTextA(edit, t.currentText);
            SendMessageA(edit, EM_SETSEL, 0, -1);
        } else {
            SendMessageA(list, kListMsgChoose, WPARAM(-1), reinterpret_cast<LPARAM>(t.currentText));
        }
    }
    return control;
}

void DestroyListControl(HWND control) {
    if (!control)
        return;
    RemovePropA(control, kListPartProperty);
    DestroyWindow(control);
}

int32_t FetchAfter(HWND list, int32_t n) {
    Locked l(list);
    FieldListState *s = l.s;
    if (!s || (s->listFlags & kListBottomLoaded) || s->loadedCount == 0)
        return 0;
    s->listFlags &= uint16_t(~kListTopLoaded);
    const std::string last = ItemText(s, list, s->loadedCount - 1);
    const std::vector<std::string> texts = Fetch(s, n, true, last.c_str(), nullptr);
    if (int32_t(texts.size()) < n)
        s->listFlags |= kListBottomLoaded;
    const int32_t added = std::max<int32_t>(int32_t(texts.size()) - 1, 0);
    Redraw(list, false);
    for (int32_t i = 0; i < added && s->loadedCount > 0; ++i) {
        CallList(s, list, LB_DELETESTRING, 0, 0);
        ++s->firstIndex;
    }
    int32_t shown = 0;
    for (size_t i = 1; i < texts.size(); ++i)
        if (!texts[i].empty() && CallList(s, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i].c_str())) >= 0)
            ++shown;
    LoadedCount(s, list);
    RefreshTotal(s);
    ReselectChoices(s, list);
    Redraw(list, true);
    return shown;
}

int32_t FetchBefore(HWND list, int32_t n) {
    Locked l(list);
    FieldListState *s = l.s;
    if (!s || (s->listFlags & kListTopLoaded) || s->loadedCount == 0)
        return 0;
    s->listFlags &= uint16_t(~kListBottomLoaded);
    const std::string first = ItemText(s, list, 0);
    const std::vector<std::string> texts = Fetch(s, n, false, first.c_str(), nullptr);
    if (int32_t(texts.size()) < n)
        s->listFlags |= kListTopLoaded;
    Redraw(list, false);
    int32_t inserted = 0;
    for (size_t i = 1; i < texts.size(); ++i) {
        if (texts[i].empty())
            continue;
        CallList(s, list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(texts[i].c_str()));
        CallList(s, list, LB_DELETESTRING, WPARAM(LoadedCount(s, list) - 1), 0);
        ++inserted;
    }
    s->firstIndex = s->firstIndex > uint32_t(inserted) ? s->firstIndex - uint32_t(inserted) : 0;
    if (s->listFlags & kListTopLoaded)
        s->firstIndex = 0;
    LoadedCount(s, list);
    ReselectChoices(s, list);
    Redraw(list, true);
    return inserted;
}

void LoadFirstPage(HWND list) {
    Locked l(list);
    FieldListState *s = l.s;
    if (!s || (s->listFlags & kListTopLoaded))
        return;
    Redraw(list, false);
    CallList(s, list, LB_RESETCONTENT, 0, 0);
    s->listFlags &= uint16_t(~kListBottomLoaded);
    FillFirstPage(s, list);
    RefreshTotal(s);
    ReselectChoices(s, list);
    Redraw(list, true);
}

void LoadLastPage(HWND list) {
    Locked l(list);
    FieldListState *s = l.s;
    if (!s || (s->listFlags & kListBottomLoaded))
        return;
    const std::vector<std::string> texts = Fetch(s, s->pageRows, false, nullptr, nullptr);
    Redraw(list, false);
    CallList(s, list, LB_RESETCONTENT, 0, 0);
    for (const std::string &t : texts)
        if (!t.empty())
            CallList(s, list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    s->listFlags = uint16_t((s->listFlags & ~kListTopLoaded) | kListBottomLoaded);
    LoadedCount(s, list);
    uint32_t counted = 0;
    if (s->cursor && FieldListHooks().count)
        FieldListHooks().count(s->cursor, &counted);
    s->firstIndex = counted > s->loadedCount ? counted - s->loadedCount : 0;
    if (s->firstIndex == 0 && int32_t(texts.size()) < s->pageRows)
        s->listFlags |= kListTopLoaded;
    s->listFlags &= uint16_t(~kListTotalExact);
    RefreshTotal(s);
    ReselectChoices(s, list);
    Redraw(list, true);
}

void UpdatePositionBar(HWND list) {
    Locked l(list);
    FieldListState *s = l.s;
    if (!s || !s->positionBar)
        return;
    RefreshTotal(s);
    const uint32_t at = s->firstIndex + uint32_t(TopIndex(s, list));
    uint32_t position = (s->listFlags & kListBottomLoaded) ? kPositionRange : 0;
    if (s->totalEstimate > s->pageRows) {
        position = uint32_t(uint64_t(at) * kPositionRange / (s->totalEstimate - s->pageRows));
        if (position > 80 && !(s->listFlags & kListTotalExact)) {
            s->totalEstimate = std::max<uint32_t>(s->firstIndex * 3 / 2, s->firstIndex + s->loadedCount);
            position = s->totalEstimate > s->pageRows
                           ? uint32_t(uint64_t(s->firstIndex) * kPositionRange / (s->totalEstimate - s->pageRows))
                           : 0;
        }
    }
    SetScrollPos(s->positionBar, SB_CTL, int(std::min<uint32_t>(position, kPositionRange)), TRUE);
}

void ScrollFieldList(HWND list, int code, int position) {
    FieldListState *s = LockListState(list);
    if (!s)
        return;
    const uint16_t flags = s->listFlags;
    const int32_t page = s->pageRows + 1;
    ReleaseListState(list);
    if ((flags & (kListTopLoaded | kListBottomLoaded)) == (kListTopLoaded | kListBottomLoaded)) {
        if (FieldListState *own = LockListState(list)) {
            CallList(own, list, WM_VSCROLL, MAKEWPARAM(code, position), 0);
            ReleaseListState(list);
        }
        UpdatePositionBar(list);
        return;
    }
    switch (code) {
    case SB_LINEDOWN:
        FetchAfter(list, 2);
        break;
    case SB_LINEUP:
        FetchBefore(list, 2);
        break;
    case SB_PAGEDOWN:
        FetchAfter(list, page);
        break;
    case SB_PAGEUP:
        FetchBefore(list, page);
        break;
    case SB_TOP:
        LoadFirstPage(list);
        break;
    case SB_BOTTOM:
        LoadLastPage(list);
        break;
    case SB_THUMBPOSITION: {
        if (position < kThumbFirstPage) {
            LoadFirstPage(list);
            break;
        }
        if (position > kThumbLastPage) {
            LoadLastPage(list);
            break;
        }
        WaitCursorOn();
        auto target = [&] {
            Locked l(list);
            const uint32_t total = l.s ? l.s->totalEstimate : 0, rows = l.s ? l.s->pageRows : 0;
            return total > rows ? uint32_t((uint64_t(total - rows) * uint32_t(position) + 50) / 100) : 0u;
        };
        auto at = [&] {
            Locked l(list);
            return l.s ? l.s->firstIndex + uint32_t(TopIndex(l.s, list)) : 0u;
        };
        // Page by page, then line by line; the target follows the estimate.
        for (int guard = 0; guard < 100000; ++guard) {
            const uint32_t want = target(), now = at();
            if (now == want)
                break;
            int32_t moved = 0;
            if (now < want)
                moved = want - now >= uint32_t(page) ? FetchAfter(list, page) : FetchAfter(list, 2);
            else
                moved = now - want >= uint32_t(page) ? FetchBefore(list, page) : FetchBefore(list, 2);
            if (moved == 0)
                break;
        }
        if (FieldListState *own = LockListState(list)) {
            CallList(own, list, LB_SETTOPINDEX, 0, 0);
            ReleaseListState(list);
        }
        WaitCursorOff();
        break;
    }
    case SB_THUMBTRACK:
    case SB_ENDSCROLL:
        return;
    default:
        if (FieldListState *own = LockListState(list)) {
            CallList(own, list, WM_VSCROLL, MAKEWPARAM(code, position), 0);
            ReleaseListState(list);
        }
        break;
    }
    UpdatePositionBar(list);
}

int32_t FindExactInList(HWND list, const char *text) {
    Locked l(list);
    if (!l.s || !text)
        return -1;
    const LRESULT i = CallList(l.s, list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text));
    return i == LB_ERR ? -1 : int32_t(i);
}

int32_t FindListValue(HWND list, const char *text, bool typed, bool choose) {
    if (!text)
        return -1;
    FieldListState *s = LockListState(list);
    if (!s)
        return -1;
    const uint16_t flags = s->listFlags;
    LRESULT found = typed ? CallList(s, list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text)) : LB_ERR;
    ReleaseListState(list);
    if (!typed)
        found = FindExactInList(list, text);
    bool fresh = false;
    const bool complete = (flags & (kListTopLoaded | kListBottomLoaded)) == (kListTopLoaded | kListBottomLoaded);
    if (found == LB_ERR && !complete) {
        s = LockListState(list);
        const std::string first = ItemText(s, list, 0), last = ItemText(s, list, s->loadedCount - 1);
        const bool before = !(flags & kListTopLoaded) && lstrcmpiA(text, first.c_str()) < 0;
        const bool after = !(flags & kListBottomLoaded) && lstrcmpiA(text, last.c_str()) >= 0;
        const bool odd = !std::isalnum(static_cast<unsigned char>(text[0]));
        if (odd || before || after) {
            int32_t reached = 0;
            const std::vector<std::string> texts = Fetch(s, s->pageRows + 1, true, text, &reached);
            if (int32_t(texts.size()) < s->pageRows + 1) {
                ReleaseListState(list);
                LoadLastPage(list);
                found = typed ? SendMessageA(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text))
                              : FindExactInList(list, text);
                if (found == LB_ERR) {
                    Locked again(list);
                    found = again.s ? again.s->loadedCount : LB_ERR; // past the loaded items
                }
                s = LockListState(list);
            } else {
                Redraw(list, false);
                CallList(s, list, LB_RESETCONTENT, 0, 0);
                for (const std::string &t : texts)
                    if (!t.empty())
                        CallList(s, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
                s->listFlags &= uint16_t(~(kListTopLoaded | kListBottomLoaded));
                LoadedCount(s, list);
                s->firstIndex = reached > int32_t(texts.size()) ? uint32_t(reached) - uint32_t(texts.size()) : 0;
                if (s->firstIndex == 0)
                    s->listFlags |= kListTopLoaded;
                found = (!texts.empty() && lstrcmpiA(texts[0].c_str(), text) == 0) || typed ? 0 : LB_ERR;
                fresh = true;
                Redraw(list, true);
            }
        }
        if (s)
            ReleaseListState(list);
    }
    s = LockListState(list);
    if (!s)
        return -1;
    const int32_t index = found == LB_ERR || found >= s->loadedCount ? -1 : int32_t(found);
    const bool opening = GetPropA(s->control, kComboDroppingProperty) != HANDLE();
    if (choose && index >= 0) {
        Choose(s, list, index);
        if (fresh && !typed)
            std::snprintf(s->currentText, sizeof s->currentText, "%s", text);
    } else if (!(s->listFlags & kListMultiple)) {
        CallList(s, list, LB_SETCURSEL, WPARAM(-1), 0);
    }
    if (!opening && index >= 0) {
        int32_t top = index;
        if (s->listFlags & kListBottomLoaded)
            top = std::min<int32_t>(top, std::max<int32_t>(s->loadedCount - s->pageRows, 0));
        CallList(s, list, LB_SETTOPINDEX, WPARAM(top), 0);
    }
    ReleaseListState(list);
    UpdatePositionBar(list);
    return index;
}

namespace {

// While the user acts in a list, the document of its view is the current
// one; the document current before is current again afterwards.
class ControlDocument {
  public:
    explicit ControlDocument(HWND view) {
        HWND current = AppState().currentViewWindow;
        if (!view || view == current || !GetWindowDocumentData(view))
            return;
        previous_ = current;
        switched_ = true;
        ActivateDocumentWindow(view);
    }
    ~ControlDocument() {
        if (switched_ && previous_ && IsWindow(previous_))
            ActivateDocumentWindow(previous_);
    }
    ControlDocument(const ControlDocument &) = delete;
    ControlDocument &operator=(const ControlDocument &) = delete;

  private:
    HWND previous_{};
    bool switched_ = false;
};

bool ActsOnTheDocument(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case LB_FINDSTRINGEXACT:
    case kListMsgRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace {

// The list's script events: the keys before the list handles them, the
// mouse with its point, and a change of the chosen row after.
void RaiseListEvent(HWND list, HWND control, int32_t event, int32_t a, int32_t b, int32_t c) {
    if (FieldListHooks().raiseEvent)
        FieldListHooks().raiseEvent(list, control, event, a, b, c);
}

// The events heard before a message: the key's, or the press, move and
// double click with the point in the list's client area.
void EventsBefore(HWND list, HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam), keys = int32_t(wParam);
    switch (message) {
    case WM_KEYDOWN:
        RaiseListEvent(list, control, kListEventKeyDown, int32_t(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_CHAR:
        RaiseListEvent(list, control, kListEventKeyPress, int32_t(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_KEYUP:
        RaiseListEvent(list, control, kListEventKeyUp, int32_t(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_LBUTTONDOWN:
        RaiseListEvent(list, control, kListEventMouseDown, x, y, keys);
        break;
    case WM_MOUSEMOVE:
        RaiseListEvent(list, control, kListEventMouseMove, x, y, keys);
        break;
    case WM_LBUTTONDBLCLK:
        RaiseListEvent(list, control, kListEventDoubleClick, x, y, keys);
        break;
    default:
        break;
    }
}

// The text of the row chosen (the choices joined in a list of several).
std::string ChoiceOf(HWND list) {
    FieldListState *s = LockListState(list);
    if (!s)
        return std::string();
    const std::string text = ChosenText(s);
    ReleaseListState(list);
    return text;
}

LRESULT HandleListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC own);

} // namespace

LRESULT CALLBACK FieldListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kListMsgAttach)
        return Attach(list, lParam);
    FieldListState *s = LockListState(list);
    if (!s) {
        // No state: a plain list.
        return DefWindowProcA(list, message, wParam, lParam);
    }
    const WNDPROC own = s->listProc;
    const HWND control = s->control;
    const HWND view = control ? GetParent(control) : HWND();
    ReleaseListState(list);
    std::optional<ControlDocument> document;
    if (!ActsOnTheDocument(message))
        return HandleListMessage(list, message, wParam, lParam, own);
    document.emplace(view);
    EventsBefore(list, control, message, wParam, lParam);
    const bool choosing = message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN;
    const std::string before = choosing ? ChoiceOf(list) : std::string();
    const LRESULT r = HandleListMessage(list, message, wParam, lParam, own);
    if (!IsWindow(list))
        return r;
    if (message == WM_LBUTTONUP) {
        const int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        RaiseListEvent(list, control, kListEventMouseUp, x, y, int32_t(wParam));
        RaiseListEvent(list, control, kListEventClick, x, y, int32_t(wParam));
    }
    if (choosing && ChoiceOf(list) != before)
        RaiseListEvent(list, control, kListEventChanged, 0, 0, 0);
    return r;
}

namespace {

LRESULT HandleListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC own) {
    auto pass = [&] {
        return own ? CallWindowProcA(own, list, message, wParam, lParam)
                   : DefWindowProcA(list, message, wParam, lParam);
    };
    switch (message) {
    case kListMsgInit: {
        Locked l(list);
        return Init(l.s, list, wParam, reinterpret_cast<const FieldListState *>(lParam));
    }
    case kListMsgChoose: {
        const char *text = reinterpret_cast<const char *>(lParam);
        bool multiple = false;
        {
            Locked l(list);
            multiple = (l.s->listFlags & kListMultiple) != 0;
        }
        if (!text)
            return 0;
        if (!multiple) {
            FindListValue(list, text, false, true);
            return 0;
        }
        std::string value;
        for (const char *rest = text; rest;) {
            rest = NextListValue(rest, &value);
            FindListValue(list, UnquoteListValue(value).c_str(), false, true);
        }
        return 0;
    }
    case kListMsgGetText: {
        Locked l(list);
        const std::string text = ChosenText(l.s);
        if (char *out = reinterpret_cast<char *>(lParam))
            std::memcpy(out, text.c_str(), text.size() + 1);
        if (l.s->listFlags & kListMultiple)
            return l.s->selectionSet && !l.s->selectionSet->empty();
        if (l.s->comboEdit && !(wParam & kKeepEditedText))
            return !l.s->initialText || text != *l.s->initialText;
        return l.s->currentText[0] != 0;
    }
    case kListMsgTextLength: {
        Locked l(list);
        return LRESULT(ChosenText(l.s).size() + 1);
    }
    case kListMsgReserved:
        return 0;
    case kListMsgConvert: {
        Locked l(list);
        char *text = reinterpret_cast<char *>(lParam);
        if (text && l.s->cursor && FieldListHooks().convert)
            FieldListHooks().convert(l.s->cursor, text, text);
        return 1;
    }
    case WM_KEYDOWN:
    case WM_CHAR: {
        bool multiple = false;
        {
            Locked l(list);
            multiple = (l.s->listFlags & kListMultiple) != 0;
        }
        if (message == WM_KEYDOWN) {
            if (wParam == VK_F4) {
                // The list of a combo: F4 opens or closes it.
                HWND combo{};
                {
                    Locked l(list);
                    combo = l.s->control != list ? l.s->control : HWND();
                }
                if (!combo)
                    return pass();
                const bool dropped = SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
                SendMessageA(combo, CB_SHOWDROPDOWN, dropped ? FALSE : TRUE, 0);
                return 0;
            }
            if ((wParam != VK_UP && wParam != VK_DOWN) || multiple)
                return pass();
            Locked l(list);
            MoveSelection(l.s, list, wParam == VK_DOWN ? 1 : -1);
            return 0;
        }
        if (LRESULT r = 0; HandToView(message, wParam, lParam, &r))
            return r;
        if (wParam == VK_SPACE && multiple)
            return pass();
        const char typed[2] = {char(wParam), 0};
        FindListValue(list, typed, true, true);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const LRESULT r = pass();
        Locked l(list);
        const LRESULT at = CallList(l.s, list, LB_GETCARETINDEX, 0, 0);
        const LRESULT selected = CallList(l.s, list, LB_GETCURSEL, 0, 0);
        if (l.s->listFlags & kListMultiple) {
            const std::string text = ItemText(l.s, list, int32_t(at));
            auto &set = *l.s->selectionSet;
            auto it = std::find(set.begin(), set.end(), text);
            if (it == set.end())
                set.push_back(text);
            else
                set.erase(it);
        } else if (selected != LB_ERR) {
            std::snprintf(l.s->currentText, sizeof l.s->currentText, "%s",
                          ItemText(l.s, list, int32_t(selected)).c_str());
        }
        l.s->listFlags |= kListButtonHeld | kListChangedWhileHeld;
        l.s->pressIndex = int16_t(selected == LB_ERR ? -1 : selected);
        return r;
    }
    case WM_MOUSEMOVE: {
        // Held below or above the list, the selection moves on a row at a
        // time, fetching rows as the arrow keys do, while the button stays
        // down there.
        RECT client{};
        GetClientRect(list, &client);
        int step = RowStepOutside(client, GET_Y_LPARAM(lParam));
        {
            Locked l(list);
            if (!(l.s->listFlags & kListButtonHeld) || (l.s->listFlags & kListMultiple) || !step)
                return pass();
        }
        for (int rows = 0; step && rows < kAutoScrollRowsMax; ++rows) {
            LRESULT before = 0, after = 0;
            {
                Locked l(list);
                before = CallList(l.s, list, LB_GETCURSEL, 0, 0);
                MoveSelection(l.s, list, step);
                after = CallList(l.s, list, LB_GETCURSEL, 0, 0);
                if (after == l.s->pressIndex)
                    l.s->listFlags &= uint16_t(~kListChangedWhileHeld);
                else
                    l.s->listFlags |= kListChangedWhileHeld;
            }
            if (after == before || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000))
                break;
            UpdateWindow(list);
            Sleep(kAutoScrollPauseMs);
            POINT at{};
            GetCursorPos(&at);
            ScreenToClient(list, &at);
            step = RowStepOutside(client, at.y);
        }
        return 0;
    }
    case WM_LBUTTONUP:
    case kListMsgRelease: {
        {
            Locked l(list);
            const bool held = l.s->listFlags & kListButtonHeld;
            l.s->listFlags &= uint16_t(~(kListButtonHeld | kListChangedWhileHeld));
            if (held) {
                const LRESULT selected = CallList(l.s, list, LB_GETCURSEL, 0, 0);
                if (selected != LB_ERR && !(l.s->listFlags & kListMultiple))
                    std::snprintf(l.s->currentText, sizeof l.s->currentText, "%s",
                                  ItemText(l.s, list, int32_t(selected)).c_str());
                if (l.s->comboEdit)
                    SetWindowTextA(l.s->comboEdit, l.s->currentText);
                if (HWND parent = GetParent(l.s->control))
                    SendMessageA(parent, WM_COMMAND,
                                 MAKEWPARAM(GetDlgCtrlID(l.s->control), WORD(kListChosenNotification)),
                                 LPARAM(l.s->control.Value()));
            }
        }
        return message == WM_LBUTTONUP ? pass() : 0;
    }
    case WM_VSCROLL:
        ScrollFieldList(list, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case LB_GETCOUNT: {
        Locked l(list);
        return LRESULT(l.s->totalEstimate);
    }
    case LB_FINDSTRINGEXACT:
        return FindListValue(list, reinterpret_cast<const char *>(lParam), false, false);
    case WM_SIZE: {
        Locked l(list);
        if (l.s->positionBar) {
            RECT client{};
            GetClientRect(list, &client);
            const int width = GetSystemMetrics(SM_CXVSCROLL);
            MoveWindow(l.s->positionBar, client.right - width, 0, width, client.bottom, TRUE);
        }
        return pass();
    }
    case WM_DESTROY:
        Free(list);
        return pass();
    default:
        return pass();
    }
}

} // namespace

LRESULT CALLBACK FieldComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC previous = ComboPrevious();
    auto pass = [&] {
        return previous ? CallWindowProcA(previous, combo, message, wParam, lParam)
                        : DefWindowProcA(combo, message, wParam, lParam);
    };
    HWND list = GetListControlOfWindow(combo);
    if (LRESULT r = 0; HandToView(message, wParam, lParam, &r))
        return r;
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if ((wParam == VK_UP || wParam == VK_DOWN) && list)
            return SendMessageA(list, message, wParam, lParam);
        return pass();
    case CB_SHOWDROPDOWN:
        if (wParam) {
            SetPropA(combo, kComboDroppingProperty, HANDLE::FromValue(1));
            const LRESULT r = pass();
            RemovePropA(combo, kComboDroppingProperty);
            return r;
        }
        return pass();
    case WM_LBUTTONUP: {
        FieldListState *s = list ? LockListState(list) : nullptr;
        const bool held = s && (s->listFlags & kListButtonHeld);
        if (s)
            ReleaseListState(list);
        if (held)
            return SendMessageA(list, kListMsgRelease, wParam, lParam);
        return pass();
    }
    default:
        return pass();
    }
}

const char *NextListValue(const char *text, std::string *out) {
    if (out)
        out->clear();
    if (!text)
        return nullptr;
    const char separator = IntlListSeparator();
    int quotes = 0;
    for (const char *p = text; *p; ++p) {
        if (*p == '\'')
            ++quotes;
        else if (*p == separator && quotes % 2 == 0) {
            if (out)
                out->assign(text, size_t(p - text));
            if (!p[1])
                return nullptr; // a separator at the end ends the list
            return p[2] ? p + 2 : nullptr;
        }
    }
    if (out)
        out->assign(text);
    return nullptr;
}

std::string UnquoteListValue(const std::string &text) {
    std::string s;
    for (size_t i = 0; i < text.size(); ++i) {
        s.push_back(text[i]);
        if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'')
            ++i;
    }
    if (!s.empty() && s[0] == '=') {
        s.erase(0, 1);
        if (!s.empty() && s[0] == ' ')
            s.erase(0, 1);
    }
    if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'')
        s = s.substr(1, s.size() - 2);
    return s;
}

std::string JoinListValues(const std::vector<std::string> &values) {
    const char separator = IntlListSeparator();
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            joined += std::string(1, separator) + " ";
        const std::string &v = values[i];
        if (v.find(separator) == std::string::npos && v.find('\'') == std::string::npos) {
            joined += v;
            continue;
        }
        joined += '\'';
        for (char c : v) {
            joined += c;
            if (c == '\'')
                joined += '\'';
        }
        joined += '\'';
    }
    return joined;
}
