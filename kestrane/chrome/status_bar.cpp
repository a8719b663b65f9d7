// The status bar's module binding, its layouts and its place in the frame.
#include "kestrane/chrome/status_bar.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "zvsqry01/join.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/modules.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "platform/fw/exception.h"
#include "outside/zvsbo61/zvsbo61.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

using namespace zvsbo61;

namespace {

constexpr int kStatusModule = 1;
constexpr int kRowBytes = 8;
constexpr int kRowCount = 49;
constexpr int32_t kWidthTextBase = 13001;
constexpr uint16_t kJoinInContainer = 0x1000; // AJoin::optionWord: embedded in a container

// The entries, by ordinal.
struct Entries {
    CreateBarFn create;
    DestroyBarFn destroy;
    PlaceBarFn place;
    BarGeometryFn geometry;
    TextWidthFn textWidth;
    ShowBarFn show;
    ShowBarFn hide;
    CurrentBarFn makeCurrent;
    BarSizeFn size;
    AddPaneFn addPane;
    RemovePaneFn removePane;
    PaneFlagFn refreshPane;
    PaneFlagFn enablePane;
    PaneFlagFn iconState;
};

struct Row {
    int16_t width;
    int16_t pane;
    uint32_t style;
};

struct StatusBarState {
    HMODULE module;
    bool givenUp = false;
    std::unique_ptr<Entries> entries;
    void *callbacks[kCallbackSlots] = {};
    HWND frame;
    uintptr_t bar = 0;
    // The bar in the window an outside container gives a document active
    // in place there, and that window.
    uintptr_t inPlaceBar = 0;
    HWND inPlaceWindow;
    // The bar whose panes the pane handles name.
    uintptr_t panesBar = 0;
    uint16_t layoutKey = 2;
    Row rows[kRowCount] = {};
    uintptr_t panes[kStatusPaneCount] = {};
};

StatusBarState &S() {
    static StatusBarState s;
    return s;
}

template <class Fn> bool Bind(HMODULE module, int ordinal, Fn *out) {
    *out = reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    return *out != nullptr;
}

// Every entry the program calls, in the module's binding order; the
// unused ordinals must be present too.
bool BindEntries(HMODULE module, Entries *e) {
    UnusedEntryFn unused;
    return Bind(module, 2, &e->create) && Bind(module, 5, &e->destroy) && Bind(module, 3, &e->place) &&
           Bind(module, 6, &e->geometry) && Bind(module, 8, &e->textWidth) && Bind(module, 4, &e->show) &&
           Bind(module, 17, &e->hide) && Bind(module, 7, &e->makeCurrent) && Bind(module, 9, &unused) &&
           Bind(module, 10, &e->size) && Bind(module, 27, &unused) && Bind(module, 11, &e->addPane) &&
           Bind(module, 14, &e->removePane) && Bind(module, 12, &e->refreshPane) && Bind(module, 15, &e->enablePane) &&
           Bind(module, 13, &unused) && Bind(module, 16, &unused) && Bind(module, 19, &unused) &&
           Bind(module, 20, &unused) && Bind(module, 22, &e->iconState);
}

// The layouts, read within the resource's size: a short resource leaves
// the rows it lacks empty (no panes) and is reported once.
bool ReadLayouts() {
    ARCData data;
    try {
        data.Find(IDR_STATUS_LAYOUTS);
    } catch (const FwResourceException &) {
        return false;
    }
    const size_t rows = std::min<size_t>(data.Size() / kRowBytes, kRowCount);
    for (size_t i = 0; i < rows; ++i) {
        const uint8_t *p = data.Data() + i * kRowBytes;
        Row &r = S().rows[i];
        r.width = int16_t(p[0] | p[1] << 8);
        r.pane = int16_t(p[2] | p[3] << 8);
        r.style = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        if (r.pane < 0 || r.pane >= kStatusPaneCount)
            r.pane = 0;
    }
    if (rows < kRowCount)
        ShowMessageById(IDS_STATUS_LAYOUT_DAMAGED, MB_OK | MB_ICONSTOP);
    return true;
}

void LayoutRows(uint16_t key, int *first, int *last) {
    if ((key & 0x20) && (key & 0x1000)) {
        *first = 26, *last = 33;
    } else if (!(key & 0x01)) {
        *first = 14, *last = 24;
    } else if ((key & 0x1800) == 0x0800) {
        *first = 35, *last = 48;
    } else {
        *first = 0, *last = 12;
    }
}

int32_t BarHeight(uintptr_t bar) {
    int32_t record[4] = {};
    S().entries->size(bar, record);
    return record[0];
}

// The bar that serves now: the in-place bar while the current document,
// embedded in a container, is shown there and the main frame is hidden;
// else the main bar. With the window it lies in.
struct CurrentBar {
    uintptr_t bar;
    HWND window;
};
CurrentBar Current() {
    const StatusBarState &s = S();
    const DocumentData *d = Doc();
    const AJoin *join = d ? d->join : nullptr;
    if (s.inPlaceBar && AppState().activeViewWindow && d && View() && join && (join->optionWord & kJoinInContainer) &&
        !IsWindowVisible(s.frame))
        return {s.inPlaceBar, s.inPlaceWindow};
    return {s.bar, s.frame};
}

int32_t RowWidth(int row) {
    char text[12] = "";
    const int32_t height = BarHeight(S().panesBar ? S().panesBar : S().bar);
    if (LoadTextQuiet(kWidthTextBase + row, text, sizeof text) > 0)
        return int32_t(std::atoi(text)) * height;
    return int16_t(S().rows[row].width * height);
}

void BuildPanes(uintptr_t bar, uint16_t key) {
    int first, last;
    LayoutRows(key, &first, &last);
    S().panesBar = bar;
    uintptr_t previous = 0;
    for (int row = first; row <= last; ++row) {
        const Row &r = S().rows[row];
        if (!r.pane)
            continue;
        previous = S().entries->addPane(bar, 0, previous, RowWidth(row), r.style);
        S().panes[r.pane] = previous;
    }
}

// Every pane of the layout is asked for its text (the handles are known
// now).
void ShowPanes() {
    for (uintptr_t pane : S().panes)
        if (pane)
            S().entries->refreshPane(pane, 1);
}

void RemovePanes() {
    for (uintptr_t &pane : S().panes) {
        if (pane)
            S().entries->removePane(pane);
        pane = 0;
    }
    S().panesBar = 0;
}

// A new bar starts hidden when setting 589 says so; else it is shown and
// its window told to make room.
void ShowNewBar(uintptr_t bar, HWND window) {
    if (ReadSettingInt(IDS_KEY_STATUS_BAR, 1) == 0) {
        S().entries->hide(bar);
        S().entries->place(bar, 0, 0, 0, 0);
    } else {
        S().entries->show(bar);
        PositionStatusBar();
        SendMessageA(window, WM_SIZE, 0, 0);
    }
}

// The six callbacks: the pane's number decides.
int32_t PaneTextCallback(uintptr_t pane, char *buffer) {
    buffer[0] = 0;
    const int n = PaneNumberOfHandle(pane);
    if (n && StatusPanes().text)
        StatusPanes().text(n, buffer, 80);
    return 0;
}
int32_t PaneClickCallback(uintptr_t pane) {
    const int n = PaneNumberOfHandle(pane);
    return n && StatusPanes().click ? StatusPanes().click(n) : 0;
}

uint32_t PaneIconCallback(uintptr_t pane, int32_t *x, int32_t *y) {
    *x = *y = 0;
    const int n = PaneNumberOfHandle(pane);
    return n && StatusPanes().icon ? StatusPanes().icon(n) : 0;
}
int16_t PaneListInfoCallback(uintptr_t pane, int32_t *current, int32_t *a, int32_t *b, int32_t *c) {
    *current = -1;
    *a = 0, *b = 1, *c = 10;
    const int n = PaneNumberOfHandle(pane);
    return int16_t(n && StatusPanes().listInfo ? StatusPanes().listInfo(n, current) : 0);
}
// The bar's buffer holds 80 characters and more.
int32_t PaneItemTextCallback(uintptr_t pane, int32_t index, char *buffer) {
    buffer[0] = 0;
    const int n = PaneNumberOfHandle(pane);
    return n && StatusPanes().itemText ? StatusPanes().itemText(n, index, buffer, 80) : 0;
}
int32_t PaneChosenCallback(uintptr_t pane, int16_t index, const char *text) {
    const int n = PaneNumberOfHandle(pane);
    if (!n || index < 0 || !StatusPanes().chosen)
        return 0;
    return StatusPanes().chosen(n, index, text ? text : "");
}

bool Ready() { return S().entries && S().bar; }

} // namespace

StatusPaneAnswers &StatusPanes() {
    static StatusPaneAnswers answers{};
    return answers;
}

// One attempt per run: a module that is missing or incomplete is reported
// once and the program goes on without a bar.
int CreateStatusBar(HWND frame) {
    StatusBarState &s = S();
    if (s.givenUp || s.bar)
        return s.bar ? 1 : 0;
    s.givenUp = true;
    if (!ReadLayouts()) {
        ShowMessageById(IDS_STATUS_LAYOUT_DAMAGED, MB_OK | MB_ICONSTOP);
        return 0;
    }
    s.module = LoadHelperDll(kStatusModule);
    if (!s.module)
        return 0;
    auto entries = std::make_unique<Entries>();
    if (!BindEntries(s.module, entries.get())) {
        ShowMessageById(IDS_STATUS_ENTRY_MISSING, MB_OK | MB_ICONSTOP);
        return 0;
    }
    s.callbacks[kSlotText] = reinterpret_cast<void *>(&PaneTextCallback);
    s.callbacks[kSlotClick] = reinterpret_cast<void *>(&PaneClickCallback);
    s.callbacks[kSlotIcon] = reinterpret_cast<void *>(&PaneIconCallback);
    s.callbacks[kSlotListInfo] = reinterpret_cast<void *>(&PaneListInfoCallback);
    s.callbacks[kSlotItemText] = reinterpret_cast<void *>(&PaneItemTextCallback);
    s.callbacks[kSlotChosen] = reinterpret_cast<void *>(&PaneChosenCallback);
    s.frame = frame;
    s.bar = entries->create(frame.Value(), int32_t(sizeof s.callbacks), s.callbacks);
    if (!s.bar)
        return 0;
    s.entries = std::move(entries);
    s.givenUp = false;
    s.layoutKey = 2;
    BuildPanes(s.bar, s.layoutKey);
    ShowPanes();
    ShowNewBar(s.bar, frame);
    return 1;
}

// The panes move to the new bar (the main bar's are removed, so that the
// handles name one bar's panes).
int CreateInPlaceStatusBar(HWND window) {
    StatusBarState &s = S();
    if (!Ready() && !CreateStatusBar(AppState().mainFrame))
        return 0;
    if (s.inPlaceBar)
        return 1;
    const uintptr_t bar = s.entries->create(window.Value(), int32_t(sizeof s.callbacks), s.callbacks);
    if (!bar)
        return 0;
    s.inPlaceBar = bar;
    s.inPlaceWindow = window;
    RemovePanes();
    s.layoutKey = 2;
    BuildPanes(bar, s.layoutKey);
    ShowPanes();
    ShowNewBar(bar, window);
    return 1;
}

void DestroyStatusBar() {
    StatusBarState &s = S();
    if (s.entries && s.bar)
        s.entries->destroy(s.bar);
    if (s.entries && s.inPlaceBar)
        s.entries->destroy(s.inPlaceBar);
    for (uintptr_t &pane : s.panes)
        pane = 0;
    s.bar = s.inPlaceBar = s.panesBar = 0;
    s.inPlaceWindow = HWND();
    s.entries.reset();
    if (s.module)
        FreeLibrary(s.module);
    s.module = HMODULE();
    s.givenUp = true;
}

void AllowStatusBarAgain() {
    if (!S().bar)
        S().givenUp = false;
}

bool IsStatusBarMissing() { return !S().givenUp && !Ready(); }

int ShowStatusBar(int mode) {
    if (!Ready())
        return 0;
    StatusBarState &s = S();
    const CurrentBar current = Current();
    if (mode < 0) {
        int32_t x = 0, y = 0, visible = 0, extra = 0;
        s.entries->geometry(current.bar, &x, &y, &visible, &extra);
        return visible;
    }
    if (mode == 0) {
        s.entries->makeCurrent(current.bar, 0);
        const int result = s.entries->hide(current.bar);
        s.entries->place(current.bar, 0, 0, 0, 0);
        if (current.bar != s.inPlaceBar)
            PostMessageA(current.window, WM_SIZE, 0, 0);
        return result;
    }
    // The panes of the current view are placed at the next idle moment.
    GetApplication()->RequestStatusBarUpdate();
    const int result = s.entries->show(current.bar);
    PositionStatusBar();
    PostMessageA(current.window, WM_SIZE, 0, 0);
    return result;
}

void ToggleStatusBar() {
    if (!Ready())
        return;
    const bool show = ShowStatusBar(-1) == 0;
    ShowStatusBar(show ? 1 : 0);
    if (auto *join = static_cast<AJoin *>(AppState().currentJoin))
        join->optionWord =
            uint16_t(show ? join->optionWord | kJoinStatusBarShown : join->optionWord & ~kJoinStatusBarShown);
}

int16_t GetStatusBarHeight() {
    if (!Ready() || !ShowStatusBar(-1))
        return 0;
    return int16_t(BarHeight(Current().bar));
}

void PositionStatusBar() {
    if (!Ready() || !ShowStatusBar(-1))
        return;
    const CurrentBar current = Current();
    RECT r{};
    GetClientRect(current.window, &r);
    const int32_t h = BarHeight(current.bar);
    S().entries->place(current.bar, r.left, r.bottom - h, r.right - r.left, h);
    S().entries->makeCurrent(current.bar, 0);
}

// The panes are built again when the key changed or they lie in the bar
// that no longer serves.
void RefreshStatusBarForView(uint16_t key) {
    if (!Ready())
        return;
    StatusBarState &s = S();
    const CurrentBar current = Current();
    if (key != s.layoutKey || s.panesBar != current.bar) {
        RemovePanes();
        s.layoutKey = key;
        BuildPanes(current.bar, key);
        ShowPanes();
    }
    ShowCurrentStatusBar();
}

int ShowCurrentStatusBar() { return Ready() ? S().entries->makeCurrent(Current().bar, 1) : 0; }

uint16_t StatusLayoutKey() { return S().layoutKey; }

void UpdateStatusPane(int pane) {
    if (Ready() && pane > 0 && pane < kStatusPaneCount && S().panes[pane])
        S().entries->refreshPane(S().panes[pane], 0);
}

int PaneNumberOfHandle(uintptr_t pane) {
    for (int i = 0; pane && i < kStatusPaneCount; ++i)
        if (S().panes[i] == pane)
            return i;
    return 0;
}

int32_t GetPaneWidth(int pane) {
    if (!Ready())
        return 0;
    int first, last;
    LayoutRows(S().layoutKey, &first, &last);
    for (int row = first; row <= last; ++row)
        if (S().rows[row].pane == pane)
            return RowWidth(row);
    return 0;
}

int32_t StatusTextWidth(const char *text) { return Ready() ? S().entries->textWidth(S().bar, text) : 0; }

uintptr_t StatusBarHandle() { return S().bar; }

uintptr_t InPlaceStatusBarHandle() { return S().inPlaceBar; }
