// The status-bar module's stand-in: bars as child windows, panes laid out
// left to right in the order they were added, texts asked of the program's
// callbacks when a pane is refreshed.
#include "outside/zvsbo61/zvsbo61.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

using namespace zvsbo61;

namespace {

constexpr const char *kBarClass = "ZvStatusBarStandIn";
constexpr int32_t kTextBuffer = 256; // more than the 80 the program fills

struct Bar;

struct Pane {
    Bar *bar = nullptr;
    int32_t width = 0;  // as the program gave it
    int32_t needed = 0; // what its picture and text take, margins included
    uint32_t style = 0;
    bool shown = true;
    bool enabled = true;
    bool iconOn = false;
    std::string text;
    uint32_t icon = 0; // the bitmap value the program answered, 0 none
};

struct Bar {
    HWND window;
    void *callbacks[kCallbackSlots] = {};
    std::vector<std::unique_ptr<Pane>> panes;
    bool visible = false;
};

std::vector<std::unique_ptr<Bar>> &Bars() {
    static std::vector<std::unique_ptr<Bar>> bars;
    return bars;
}

Bar *FindBar(uintptr_t handle) {
    for (auto &b : Bars())
        if (reinterpret_cast<uintptr_t>(b.get()) == handle)
            return b.get();
    return nullptr;
}

Pane *FindPane(uintptr_t handle) {
    for (auto &b : Bars())
        for (auto &p : b->panes)
            if (reinterpret_cast<uintptr_t>(p.get()) == handle)
                return p.get();
    return nullptr;
}

Pane *PaneAt(Bar *bar, int32_t index) {
    if (!bar || index < 0 || size_t(index) >= bar->panes.size())
        return nullptr;
    return bar->panes[size_t(index)].get();
}

void AskIcon(Pane *pane);
void DumpTexts(Bar *bar);

constexpr int32_t kMargin = 2; // each side of a pane's contents

// The width a pane takes: the program's, or more when its text and picture
// would not fit in it (a count of millions must not run into the next pane).
int32_t ShownWidth(const Pane &pane) { return std::max(pane.width, pane.needed); }

// What the pane's picture and text take, measured as Paint draws them.
void Measure(Pane *pane) {
    HWND window = pane->bar->window;
    HDC dc = GetDC(window);
    if (!dc) {
        pane->needed = 0;
        return;
    }
    int32_t needed = 2 * kMargin;
    if (pane->icon) {
        BITMAP info{};
        if (GetObjectA(HBITMAP::FromValue(pane->icon), sizeof info, &info))
            needed += info.bmWidth + kMargin;
    }
    SIZE size{};
    if (!pane->text.empty() && GetTextExtentPoint32A(dc, pane->text.c_str(), int(pane->text.size()), &size))
        needed += size.cx;
    ReleaseDC(window, dc);
    pane->needed = needed;
}

void AskText(Pane *pane) {
    auto fn = reinterpret_cast<PaneTextFn>(pane->bar->callbacks[kSlotText]);
    char buffer[kTextBuffer] = "";
    if (fn)
        fn(reinterpret_cast<uintptr_t>(pane), buffer);
    buffer[kTextBuffer - 1] = 0;
    pane->text = buffer;
    AskIcon(pane);
    Measure(pane);
    DumpTexts(pane->bar);
}

// The panes' texts, one line each, into the file named by ZVSBO61_TEST_FILE
// (end-to-end tests read what the bar shows from outside the program).
void DumpTexts(Bar *bar) {
    char path[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("ZVSBO61_TEST_FILE", path, sizeof path) || !path[0])
        return;
    std::string all;
    for (auto &p : bar->panes)
        all += p->text + "\n";
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, all.data(), DWORD(all.size()), &written, nullptr);
    CloseHandle(file);
}

void AskIcon(Pane *pane) {
    auto fn = reinterpret_cast<PaneIconFn>(pane->bar->callbacks[kSlotIcon]);
    int32_t x = 0, y = 0;
    pane->icon = fn ? fn(reinterpret_cast<uintptr_t>(pane), &x, &y) : 0;
}

// The pane's list: its items and current index; the count (0: no list).
int32_t AskList(Pane *pane, std::vector<std::string> *items, int32_t *current) {
    auto info = reinterpret_cast<PaneListInfoFn>(pane->bar->callbacks[kSlotListInfo]);
    auto text = reinterpret_cast<PaneItemTextFn>(pane->bar->callbacks[kSlotItemText]);
    int32_t a = 0, b = 0, c = 0;
    *current = -1;
    const int32_t count = info ? info(reinterpret_cast<uintptr_t>(pane), current, &a, &b, &c) : 0;
    for (int32_t i = 0; text && i < count; ++i) {
        char buffer[kTextBuffer] = "";
        text(reinterpret_cast<uintptr_t>(pane), i, buffer);
        buffer[kTextBuffer - 1] = 0;
        items->push_back(buffer);
    }
    return count;
}

int32_t Choose(Pane *pane, int16_t index, const char *text) {
    auto fn = reinterpret_cast<PaneChosenFn>(pane->bar->callbacks[kSlotChosen]);
    return fn ? fn(reinterpret_cast<uintptr_t>(pane), index, text) : 0;
}

int32_t Click(Pane *pane) {
    auto fn = pane ? reinterpret_cast<PaneClickFn>(pane->bar->callbacks[kSlotClick]) : nullptr;
    return fn ? fn(reinterpret_cast<uintptr_t>(pane)) : 0;
}

// A pane with a list pops it up above the pane and hands the choice to
// the program; a pane without one is clicked.
void OpenListOrClick(HWND window, Pane *pane, int32_t left) {
    std::vector<std::string> items;
    int32_t current;
    if (AskList(pane, &items, &current) <= 0) {
        Click(pane);
        return;
    }
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < items.size(); ++i)
        AppendMenuA(menu, MF_STRING | (int32_t(i) == current ? MF_CHECKED : 0), i + 1, items[i].c_str());
    POINT at{left, 0};
    ClientToScreen(window, &at);
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_BOTTOMALIGN, at.x, at.y, 0, window, nullptr);
    DestroyMenu(menu);
    if (chosen > 0)
        Choose(pane, int16_t(chosen - 1), items[size_t(chosen - 1)].c_str());
    else
        Choose(pane, -1, "");
}

Bar *BarOfWindow(HWND window) {
    for (auto &b : Bars())
        if (b->window == window)
            return b.get();
    return nullptr;
}

void Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT all;
    GetClientRect(window, &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    if (Bar *bar = BarOfWindow(window)) {
        int32_t x = 0;
        for (auto &p : bar->panes) {
            if (!p->shown)
                continue;
            const int32_t width = ShownWidth(*p);
            RECT r{x + kMargin, 0, x + width - kMargin, all.bottom};
            if (p->icon) {
                HBITMAP picture = HBITMAP::FromValue(p->icon);
                BITMAP info{};
                GetObjectA(picture, sizeof info, &info);
                HDC memory = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(memory, picture);
                BitBlt(dc, r.left, (all.bottom - info.bmHeight) / 2, info.bmWidth, info.bmHeight, memory, 0, 0,
                       SRCCOPY);
                SelectObject(memory, old);
                DeleteDC(memory);
                r.left += info.bmWidth + kMargin;
            }
            DrawTextA(dc, p->text.c_str(), int(p->text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
            x += width;
        }
    }
    EndPaint(window, &ps);
}

LRESULT WINAPI BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_LBUTTONDOWN:
        if (Bar *bar = BarOfWindow(window)) {
            int32_t x = 0;
            const int32_t at = int16_t(LOWORD(lParam));
            for (auto &p : bar->panes) {
                if (!p->shown)
                    continue;
                if (at >= x && at < x + ShownWidth(*p)) {
                    OpenListOrClick(window, p.get(), x);
                    break;
                }
                x += ShownWidth(*p);
            }
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool RegisterBarClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = BarProc;
        wc.lpszClassName = kBarClass;
        wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
        registered = RegisterClassA(&wc) != 0;
    }
    return registered;
}

void Redraw(Bar *bar) {
    if (bar && bar->window)
        InvalidateRect(bar->window, nullptr, TRUE);
}

// ---- the entries -----------------------------------------------------------

uintptr_t CreateBar(uint32_t parent, int32_t tableSize, void *const *callbacks) {
    HWND owner = HWND::FromValue(parent);
    if (!owner || !RegisterBarClass())
        return 0;
    auto bar = std::make_unique<Bar>();
    if (callbacks && tableSize > 0) {
        const size_t n = std::min<size_t>(size_t(tableSize) / sizeof(void *), kCallbackSlots);
        std::memcpy(bar->callbacks, callbacks, n * sizeof(void *));
    }
    bar->window = CreateWindowExA(0, kBarClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 300, kBarHeight, owner, HMENU(),
                                  HINSTANCE(), nullptr);
    if (!bar->window)
        return 0;
    Bars().push_back(std::move(bar));
    return reinterpret_cast<uintptr_t>(Bars().back().get());
}

int32_t DestroyBar(uintptr_t handle) {
    auto &bars = Bars();
    for (size_t i = 0; i < bars.size(); ++i) {
        if (reinterpret_cast<uintptr_t>(bars[i].get()) != handle)
            continue;
        if (IsWindow(bars[i]->window))
            DestroyWindow(bars[i]->window);
        bars.erase(bars.begin() + std::ptrdiff_t(i));
        return 1;
    }
    return 0;
}

int32_t PlaceBar(uintptr_t handle, int32_t x, int32_t y, int32_t width, int32_t height) {
    Bar *bar = FindBar(handle);
    if (!bar)
        return 0;
    MoveWindow(bar->window, x, y, width, height, TRUE);
    return 1;
}

// The bar's place in its parent's client coordinates.
int32_t BarGeometry(uintptr_t handle, int32_t *x, int32_t *y, int32_t *visible, int32_t *extra) {
    Bar *bar = FindBar(handle);
    RECT r{};
    if (bar) {
        GetWindowRect(bar->window, &r);
        POINT p{r.left, r.top};
        ScreenToClient(GetParent(bar->window), &p);
        r.left = p.x;
        r.top = p.y;
    }
    if (x)
        *x = r.left;
    if (y)
        *y = r.top;
    if (visible)
        *visible = bar && bar->visible ? 1 : 0;
    if (extra)
        *extra = 0;
    return bar ? 1 : 0;
}

int32_t TextWidth(uintptr_t, const char *text) { return text ? int32_t(std::strlen(text)) * kCharWidth : 0; }

int32_t SetBarVisible(uintptr_t handle, bool visible) {
    Bar *bar = FindBar(handle);
    if (!bar)
        return 0;
    bar->visible = visible;
    ShowWindow(bar->window, visible ? SW_SHOWNA : SW_HIDE);
    return 1;
}

int32_t ShowBar(uintptr_t handle) { return SetBarVisible(handle, true); }
int32_t HideBar(uintptr_t handle) { return SetBarVisible(handle, false); }

int32_t CurrentBar(uintptr_t handle, int32_t) {
    Redraw(FindBar(handle));
    return FindBar(handle) ? 1 : 0;
}

int32_t BarSize(uintptr_t handle, int32_t *record) {
    if (record)
        record[0] = kBarHeight;
    return FindBar(handle) ? 1 : 0;
}

// A pane goes after the previous one given (first when 0 or unknown).
uintptr_t AddPane(uintptr_t handle, int32_t, uintptr_t previous, int32_t width, uint32_t style) {
    Bar *bar = FindBar(handle);
    if (!bar)
        return 0;
    auto pane = std::make_unique<Pane>();
    pane->bar = bar;
    pane->width = width < 0 ? 0 : width;
    pane->style = style;
    size_t at = 0;
    for (size_t i = 0; i < bar->panes.size(); ++i)
        if (reinterpret_cast<uintptr_t>(bar->panes[i].get()) == previous)
            at = i + 1;
    Pane *made = pane.get();
    bar->panes.insert(bar->panes.begin() + std::ptrdiff_t(at), std::move(pane));
    AskText(made);
    Redraw(bar);
    return reinterpret_cast<uintptr_t>(made);
}

int32_t RemovePane(uintptr_t handle) {
    for (auto &b : Bars())
        for (size_t i = 0; i < b->panes.size(); ++i)
            if (reinterpret_cast<uintptr_t>(b->panes[i].get()) == handle) {
                b->panes.erase(b->panes.begin() + std::ptrdiff_t(i));
                Redraw(b.get());
                return 1;
            }
    return 0;
}

int32_t RefreshPane(uintptr_t handle, int32_t show) {
    Pane *pane = FindPane(handle);
    if (!pane)
        return 0;
    if (show)
        pane->shown = true;
    AskText(pane);
    Redraw(pane->bar);
    return 1;
}

int32_t SetPaneFlag(uintptr_t handle, bool Pane::*flag, int32_t on) {
    Pane *pane = FindPane(handle);
    if (!pane)
        return 0;
    pane->*flag = on != 0;
    Redraw(pane->bar);
    return 1;
}

int32_t EnablePane(uintptr_t handle, int32_t on) { return SetPaneFlag(handle, &Pane::enabled, on); }
int32_t PaneIconState(uintptr_t handle, int32_t on) { return SetPaneFlag(handle, &Pane::iconOn, on); }

int32_t Unused() { return 0; }

} // namespace

// The bar class names this module's window procedure: it goes with the
// module, so that a later load registers it afresh.
KST_API BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) {
        for (auto &b : Bars())
            if (IsWindow(b->window))
                DestroyWindow(b->window);
        Bars().clear();
        UnregisterClassA(kBarClass, HINSTANCE());
    }
    return TRUE;
}

// A test build leaves out the entry with ordinal 22 (a module that lacks
// an entry is not used).
#ifdef ZVSBO61_WITHOUT_22
#define SB_ENTRY_22                                                                                                    \
    { 9999, nullptr, reinterpret_cast<void *>(&PaneIconState) }
#else
#define SB_ENTRY_22 SB_ENTRY(22, PaneIconState)
#endif

#define SB_ENTRY(ordinal, fn)                                                                                          \
    { ordinal, #fn, reinterpret_cast<void *>(&fn) }

KST_MODULE_ORDINALS(SB_ENTRY(2, CreateBar), SB_ENTRY(5, DestroyBar), SB_ENTRY(3, PlaceBar), SB_ENTRY(6, BarGeometry),
                    SB_ENTRY(8, TextWidth), SB_ENTRY(4, ShowBar), SB_ENTRY(17, HideBar), SB_ENTRY(7, CurrentBar),
                    {9, nullptr, reinterpret_cast<void *>(&Unused)}, SB_ENTRY(10, BarSize),
                    {27, nullptr, reinterpret_cast<void *>(&Unused)}, SB_ENTRY(11, AddPane), SB_ENTRY(14, RemovePane),
                    SB_ENTRY(12, RefreshPane), SB_ENTRY(15, EnablePane),
                    {13, nullptr, reinterpret_cast<void *>(&Unused)}, {16, nullptr, reinterpret_cast<void *>(&Unused)},
                    {19, nullptr, reinterpret_cast<void *>(&Unused)}, {20, nullptr, reinterpret_cast<void *>(&Unused)},
                    SB_ENTRY_22);

// ---- test entries ------------------------------------------------------------

KST_API int32_t StatusBarTestPaneCount(uintptr_t bar) {
    Bar *b = FindBar(bar);
    return b ? int32_t(b->panes.size()) : 0;
}

KST_API const char *StatusBarTestPaneText(uintptr_t bar, int32_t index) {
    Pane *p = PaneAt(FindBar(bar), index);
    return p ? p->text.c_str() : nullptr;
}

KST_API int32_t StatusBarTestPaneWidth(uintptr_t bar, int32_t index) {
    Pane *p = PaneAt(FindBar(bar), index);
    return p ? ShownWidth(*p) : -1;
}

KST_API int32_t StatusBarTestClick(uintptr_t bar, int32_t index) { return Click(PaneAt(FindBar(bar), index)); }

KST_API int32_t StatusBarTestShown(uintptr_t bar) {
    Bar *b = FindBar(bar);
    return b && b->visible ? 1 : 0;
}

KST_API uint32_t StatusBarTestPaneIcon(uintptr_t bar, int32_t index) {
    Pane *p = PaneAt(FindBar(bar), index);
    return p ? p->icon : 0;
}

KST_API int32_t StatusBarTestList(uintptr_t bar, int32_t index, int32_t *current, char *out, int32_t size) {
    Pane *p = PaneAt(FindBar(bar), index);
    std::vector<std::string> items;
    int32_t at = -1;
    const int32_t count = p ? AskList(p, &items, &at) : 0;
    std::string all;
    for (const std::string &item : items)
        all += item + "\n";
    if (out && size > 0) {
        std::strncpy(out, all.c_str(), size_t(size - 1));
        out[size - 1] = 0;
    }
    if (current)
        *current = at;
    return count;
}

KST_API int32_t StatusBarTestChoose(uintptr_t bar, int32_t index, int16_t item, const char *text) {
    Pane *p = PaneAt(FindBar(bar), index);
    return p ? Choose(p, item, text ? text : "") : 0;
}
