// ZVICNO72, the icon-bar manager stand-in: the manager windows, their bars
// and buttons, the two bar files and the callbacks into the program.
#include "outside/zvicno72/zvicno72.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/user/icon.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

using namespace zvicno72;

namespace {

constexpr const char *kBarClass = "MgrZVS72_Bar";
constexpr int kButtonWidth = 24, kButtonHeight = 22, kBarMargin = 2;
constexpr int kIconWidth = 16, kIconHeight = 15;
constexpr DWORD kMaxFileSize = 64 * 1024;

// ---- the manager's state ------------------------------------------------------

struct Button {
    uint16_t base = 0; // the command id the table gave
    uint16_t id = 0;   // the command id now (kIbmSetCommand)
    int32_t icon = 0;
    int32_t group = 0;
    uint32_t flags = 0;
    bool enabled = true;
    bool pressed = false;
    bool styled = false;
    std::string number;
};

struct Definition {
    std::string name;
    std::vector<uint16_t> commands;
};

struct Bar {
    int32_t id = 0;
    HWND window;
    int definition = -1;
    bool visible = false;
    bool enabled = true;
    int32_t dock = kDockTop;
    RECT rect{}; // in the client window's coordinates
    SIZE floatSize{0, 0};
    bool placed = false; // a floating bar was given its place
    intptr_t option = 0;
    bool followsContext = false; // a bar of kIbmMakeBookBars: its definition is the context's
};

struct Manager {
    HWND window;
    HWND client;
    const Callbacks *callbacks = nullptr;
    std::string language, folder, iconSetFile;
    std::string keptFolder;  // kIbmKeepFolder
    std::string buttonTable; // the path the button table was read from
    std::vector<Button> buttons;
    std::vector<Definition> definitions;
    int currentDefinition = -1;
    int current = -1; // the current button
    int enumAt = -1;  // the enumeration's place
    std::vector<std::unique_ptr<Bar>> bars;
    int32_t nextId = 1;
    int32_t context = 0;
    bool displayOption = true;
    bool mainBars = false;
    std::map<WPARAM, HMODULE> iconLibraries;
    HBITMAP icons; // bitmap 1 of the last icon library loaded: cells of kIconWidth x kIconHeight
    char nameBuffer[kMaxNameLength + 1] = {};
    char numberBuffer[16] = {};
    std::vector<ContextName> contexts;
};

std::map<HWND, std::unique_ptr<Manager>> &Managers() {
    static std::map<HWND, std::unique_ptr<Manager>> managers;
    return managers;
}

Manager *ManagerOf(HWND window) {
    auto it = Managers().find(window);
    return it == Managers().end() ? nullptr : it->second.get();
}

Bar *BarOf(Manager *m, WPARAM id) {
    for (auto &b : m->bars)
        if (WPARAM(uint32_t(b->id)) == WPARAM(uint32_t(id)))
            return b.get();
    return nullptr;
}

bool BarOfWindow(HWND window, Manager **m, Bar **bar) {
    for (auto &[w, mgr] : Managers())
        for (auto &b : mgr->bars)
            if (b->window == window) {
                *m = mgr.get();
                *bar = b.get();
                return true;
            }
    return false;
}

HWND Owner(const Manager *m) {
    HWND parent = GetParent(m->window);
    return parent ? parent : m->client;
}

int32_t Notify(Manager *m, Bar *bar, uint16_t code, intptr_t value, void *pointer) {
    if (!m->callbacks || !m->callbacks->notify)
        return 0;
    // The bar window the program knows is the manager window.
    return m->callbacks->notify(Owner(m), m->window, bar ? bar->id : 0, code, value, pointer);
}

// A button by its command id now, else by the id its table gave.
int FindButton(const Manager *m, uint16_t id) {
    for (size_t i = 0; i < m->buttons.size(); ++i)
        if (m->buttons[i].id == id)
            return int(i);
    for (size_t i = 0; i < m->buttons.size(); ++i)
        if (m->buttons[i].base == id)
            return int(i);
    return -1;
}

// The buttons a bar shows: indices into the table, -1 for a gap or a
// command the table does not have.
std::vector<int> BarButtons(const Manager *m, const Bar *bar) {
    std::vector<int> out;
    if (bar->definition < 0 || bar->definition >= int(m->definitions.size()))
        return out;
    for (uint16_t c : m->definitions[size_t(bar->definition)].commands) {
        int index = -1;
        for (size_t i = 0; c && i < m->buttons.size(); ++i)
            if (m->buttons[i].base == c)
                index = int(i);
        out.push_back(index);
    }
    return out;
}

// A floating bar wraps its buttons into rows as wide as it is.
RECT ButtonRect(const Bar *bar, int index) {
    const int w = bar->rect.right - bar->rect.left;
    int col = index, row = 0;
    if (bar->dock == kDockLeft || bar->dock == kDockRight) {
        col = 0;
        row = index;
    } else if (bar->dock == kDockFloating) {
        const int columns = std::max(1, (w - 2 * kBarMargin) / kButtonWidth);
        col = index % columns;
        row = index / columns;
    }
    const int x = kBarMargin + col * kButtonWidth, y = kBarMargin + row * kButtonHeight;
    return RECT{x, y, x + kButtonWidth, y + kButtonHeight};
}

std::string Describe(Manager *m) {
    std::string out;
    char line[200];
    for (auto &b : m->bars) {
        const std::string name = b->definition >= 0 && b->definition < int(m->definitions.size())
                                     ? m->definitions[size_t(b->definition)].name
                                     : "";
        std::snprintf(line, sizeof line, "bar %d \"%s\" visible %d dock %d rect %d %d %d %d enabled %d\n", b->id,
                      name.c_str(), b->visible ? 1 : 0, b->dock, int(b->rect.left), int(b->rect.top),
                      int(b->rect.right), int(b->rect.bottom), b->enabled ? 1 : 0);
        out += line;
        for (int index : BarButtons(m, b.get())) {
            if (index < 0)
                continue;
            const Button &k = m->buttons[size_t(index)];
            std::snprintf(line, sizeof line, "button %d %u enabled %d pressed %d\n", b->id, unsigned(k.id),
                          k.enabled ? 1 : 0, k.pressed ? 1 : 0);
            out += line;
        }
    }
    std::snprintf(line, sizeof line, "context %d\n", int(m->context));
    return out + line;
}

// The main bars first, then every other manager window after a line
// "manager".
void WriteTestFile(Manager *) {
    const char *path = std::getenv("ZVICNO72_TEST_FILE");
    if (!path || !*path)
        return;
    std::string text;
    for (int pass = 0; pass < 2; ++pass)
        for (auto &[w, m] : Managers())
            if (m->mainBars == (pass == 0))
                text += (pass ? "manager\n" : "") + Describe(m.get());
    // Written beside and renamed, so that a reader never sees half of it.
    const std::string partial = std::string(path) + ".new";
    if (FILE *f = std::fopen(partial.c_str(), "w")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::rename(partial.c_str(), path);
    }
}

void Repaint(Manager *m) {
    for (auto &b : m->bars)
        if (b->window)
            InvalidateRect(b->window, nullptr, TRUE);
}

// ---- layout ---------------------------------------------------------------------

SIZE BarSize(Manager *m, Bar *bar) {
    const int n = std::max<int>(1, int(BarButtons(m, bar).size()));
    if (bar->dock == kDockFloating) {
        if (bar->floatSize.cx > 0 && bar->floatSize.cy > 0)
            return bar->floatSize;
        return SIZE{3 * kButtonWidth + 2 * kBarMargin, ((n + 2) / 3) * kButtonHeight + 2 * kBarMargin};
    }
    if (bar->dock == kDockLeft || bar->dock == kDockRight)
        return SIZE{kButtonWidth + 2 * kBarMargin, n * kButtonHeight + 2 * kBarMargin};
    return SIZE{n * kButtonWidth + 2 * kBarMargin, kButtonHeight + 2 * kBarMargin};
}

void MoveBar(Bar *bar, const RECT &r) {
    bar->rect = r;
    if (bar->window)
        MoveWindow(bar->window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// The docked bars stacked along the sides of the area the program gives,
// in the order they were made; then the program hears that it is done.
void Layout(Manager *m) {
    RECT area{};
    if (!Notify(m, nullptr, kNotifyLayoutArea, 0, &area))
        GetClientRect(Owner(m), &area);
    for (auto &b : m->bars) {
        if (!b->visible || b->dock == kDockFloating)
            continue;
        const SIZE s = BarSize(m, b.get());
        RECT r = area;
        switch (b->dock) {
        case kDockLeft:
            r.right = r.left + s.cx;
            area.left = r.right;
            break;
        case kDockRight:
            r.left = r.right - s.cx;
            area.right = r.left;
            break;
        case kDockBottom:
            r.top = r.bottom - s.cy;
            area.bottom = r.top;
            break;
        default:
            r.bottom = r.top + s.cy;
            area.top = r.bottom;
            break;
        }
        MoveBar(b.get(), r);
    }
    Notify(m, nullptr, kNotifyLayoutDone, 0, nullptr);
}

// A floating bar asks the program where to go the first time it shows.
void PlaceFloating(Manager *m, Bar *bar) {
    const SIZE s = BarSize(m, bar);
    if (!bar->placed) {
        // Marked first: the program may size the bar (kIbmSetFloatRect)
        // while it answers.
        bar->placed = true;
        RECT screen{};
        POINT at{0, 0};
        if (Notify(m, bar, kNotifyFloatPlace, reinterpret_cast<intptr_t>(&screen), nullptr)) {
            at = POINT{screen.left, screen.top};
            ScreenToClient(Owner(m), &at);
        }
        bar->rect = RECT{at.x, at.y, at.x, at.y};
    }
    MoveBar(bar, RECT{bar->rect.left, bar->rect.top, bar->rect.left + s.cx, bar->rect.top + s.cy});
}

void SetVisible(Manager *m, Bar *bar, bool visible) {
    if (!bar || bar->visible == visible)
        return;
    bar->visible = visible;
    if (visible && bar->dock == kDockFloating)
        PlaceFloating(m, bar);
    if (bar->window) {
        if (visible)
            SetWindowPos(bar->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ShowWindow(bar->window, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
    Notify(m, bar, kNotifyVisibility, bar->id, nullptr);
    Layout(m);
}

// ---- files --------------------------------------------------------------------

bool ReadWholeFile(const std::string &path, std::string *out) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE)
        return false;
    const DWORD size = GetFileSize(f, nullptr);
    bool ok = size != INVALID_FILE_SIZE && size <= kMaxFileSize;
    if (ok) {
        out->assign(size, '\0');
        DWORD read = 0;
        ok = size == 0 || (ReadFile(f, out->data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(f);
    return ok;
}

std::string InFolder(const Manager *m, const char *name) {
    std::string path = m->folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    return path + name;
}

// A name of one part after a separator ("\\macro.tbl") is read in the
// folder kIbmKeepFolder kept.
std::string TablePath(const Manager *m, const char *path) {
    const std::string name = path;
    if (!m->keptFolder.empty() && !name.empty() && (name[0] == '\\' || name[0] == '/') &&
        name.find_first_of("\\/", 1) == std::string::npos)
        return m->keptFolder + name;
    return name;
}

LRESULT LoadButtonTable(Manager *m, const char *given) {
    std::string text;
    if (!given)
        return 0;
    const std::string path = TablePath(m, given);
    if (!ReadWholeFile(path, &text))
        return 0;
    m->buttonTable = path;
    std::vector<ButtonLine> lines(kMaxButtons);
    const int32_t n = ReadButtonTable(text.data(), text.size(), lines.data(), int32_t(lines.size()));
    m->buttons.clear();
    for (int32_t i = 0; i < n; ++i) {
        Button b;
        b.base = b.id = lines[size_t(i)].command;
        b.icon = lines[size_t(i)].icon;
        b.group = lines[size_t(i)].group;
        b.flags = lines[size_t(i)].flags;
        if (b.flags & kLineNumberText)
            b.number = std::to_string(b.icon);
        m->buttons.push_back(b);
    }
    m->current = m->enumAt = -1;
    Repaint(m);
    return n > 0 ? 1 : 0;
}

// A file read again keeps the definition each bar shows (by name).
LRESULT LoadIconSet(Manager *m, const char *name) {
    std::string text;
    if (!name || !ReadWholeFile(InFolder(m, name), &text))
        return 0;
    std::vector<DefinitionLine> lines(kMaxDefinitions);
    const int32_t n = ReadIconSet(text.data(), text.size(), lines.data(), int32_t(lines.size()));
    if (n <= 0)
        return 0;
    auto nameOf = [&](int index) {
        return index >= 0 && index < int(m->definitions.size()) ? m->definitions[size_t(index)].name : std::string();
    };
    std::vector<std::string> shown;
    for (auto &b : m->bars)
        shown.push_back(nameOf(b->definition));
    const std::string current = nameOf(m->currentDefinition);
    m->definitions.clear();
    for (int32_t i = 0; i < n; ++i) {
        const DefinitionLine &d = lines[size_t(i)];
        m->definitions.push_back(Definition{d.name, std::vector<uint16_t>(d.commands, d.commands + d.count)});
    }
    auto indexOf = [&](const std::string &s) {
        for (size_t i = 0; i < m->definitions.size(); ++i)
            if (!s.empty() && m->definitions[i].name == s)
                return int(i);
        return -1;
    };
    for (size_t i = 0; i < m->bars.size(); ++i)
        m->bars[i]->definition = indexOf(shown[i]);
    m->currentDefinition = std::max(0, indexOf(current));
    m->iconSetFile = name;
    Repaint(m);
    return 1;
}

LRESULT LoadIcons(Manager *m, WPARAM kind, const char *path) {
    HMODULE library = path && *path ? LoadLibraryA(path) : HMODULE();
    if (!library)
        return 0;
    auto it = m->iconLibraries.find(kind);
    if (it != m->iconLibraries.end() && it->second)
        FreeLibrary(it->second);
    m->iconLibraries[kind] = library;
    if (m->icons)
        DeleteObject(m->icons);
    m->icons = LoadBitmapA(HINSTANCE::FromValue(library.Value()), MAKEINTRESOURCEA(1));
    Repaint(m);
    return 1;
}

// ---- buttons ---------------------------------------------------------------------

Button *Current(Manager *m) {
    return m->current >= 0 && m->current < int(m->buttons.size()) ? &m->buttons[size_t(m->current)] : nullptr;
}

// What a click does: the button becomes current and the program hears.
int32_t Press(Manager *m, Bar *bar, int index, int clicks) {
    if (!bar->enabled || index < 0 || index >= int(m->buttons.size()) || !m->buttons[size_t(index)].enabled)
        return 0;
    m->current = index;
    Notify(m, bar, clicks == 2 ? kNotifyDoubleClick : kNotifyPressed, 0, nullptr);
    return 1;
}

void Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    Manager *m = nullptr;
    Bar *bar = nullptr;
    if (BarOfWindow(window, &m, &bar)) {
        RECT all;
        GetClientRect(window, &all);
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        SetBkMode(dc, TRANSPARENT);
        const std::vector<int> shown = BarButtons(m, bar);
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] < 0)
                continue;
            const Button &b = m->buttons[size_t(shown[i])];
            RECT r = ButtonRect(bar, int(i));
            DrawEdge(dc, &r, b.pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
            if (m->icons) {
                // The icon's cell of the strip, centred; a button that
                // cannot be pressed shows it greyed: what is not the
                // strip's face in the grey of unavailable text.
                HDC cells = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(cells, m->icons);
                const int x = r.left + (kButtonWidth - kIconWidth) / 2, y = r.top + (kButtonHeight - kIconHeight) / 2;
                const int cell = b.icon * kIconWidth;
                if (b.enabled && bar->enabled) {
                    BitBlt(dc, x, y, kIconWidth, kIconHeight, cells, cell, 0, SRCCOPY);
                } else {
                    const COLORREF face = GetPixel(cells, cell, 0), grey = GetSysColor(COLOR_GRAYTEXT);
                    for (int row = 0; row < kIconHeight; ++row)
                        for (int column = 0; column < kIconWidth; ++column)
                            if (GetPixel(cells, cell + column, row) != face)
                                SetPixel(dc, x + column, y + row, grey);
                }
                SelectObject(cells, old);
                DeleteDC(cells);
                continue;
            }
            SetTextColor(dc, GetSysColor(b.enabled && bar->enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            const std::string label = std::to_string(b.icon);
            DrawTextA(dc, label.c_str(), int(label.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    EndPaint(window, &ps);
}

int HitButton(Manager *m, Bar *bar, LPARAM lParam) {
    const POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    const std::vector<int> shown = BarButtons(m, bar);
    for (size_t i = 0; i < shown.size(); ++i) {
        const RECT r = ButtonRect(bar, int(i));
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return shown[i];
    }
    return -1;
}

LRESULT CALLBACK BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Manager *m = nullptr;
    Bar *bar = nullptr;
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (BarOfWindow(window, &m, &bar)) {
            Press(m, bar, HitButton(m, bar, lParam), message == WM_LBUTTONDBLCLK ? 2 : 1);
            WriteTestFile(m);
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// ---- the manager window's messages ---------------------------------------------

LRESULT BarMessage(Manager *m, UINT message, WPARAM wParam, LPARAM lParam) {
    Bar *bar = BarOf(m, wParam);
    RECT *rect = reinterpret_cast<RECT *>(lParam);
    switch (message) {
    case kIbmUseBar:
    case kIbmShowBar:
        SetVisible(m, bar, true);
        return bar ? 1 : 0;
    case kIbmHideBar:
        SetVisible(m, bar, false);
        return bar ? 1 : 0;
    case kIbmSetDocking:
        if (!bar || lParam < kDockLeft || lParam > kDockFloating)
            return 0;
        bar->dock = int32_t(lParam);
        if (bar->visible && bar->dock == kDockFloating)
            PlaceFloating(m, bar);
        Layout(m);
        return 1;
    case kIbmShowDefinition:
        if (!bar || m->currentDefinition < 0 || m->currentDefinition >= int(m->definitions.size()))
            return 0;
        bar->definition = m->currentDefinition;
        if (bar->visible && bar->dock == kDockFloating)
            PlaceFloating(m, bar);
        else if (bar->visible)
            Layout(m);
        Repaint(m);
        return 1;
    case kIbmSetFloatRect:
        if (!bar || !rect)
            return 0;
        bar->floatSize = SIZE{rect->right - rect->left, rect->bottom - rect->top};
        if (bar->dock == kDockFloating && bar->visible)
            PlaceFloating(m, bar);
        return 1;
    case kIbmBarState:
        return bar ? (bar->visible ? kBarVisible : 0) : 0;
    case kIbmBarRect:
        if (!bar || !rect)
            return 0;
        *rect = bar->rect;
        return 1;
    case kIbmSavedFloatRect:
        if (!bar || !rect)
            return 0;
        *rect = bar->rect;
        if (bar->window) {
            GetWindowRect(bar->window, rect);
        }
        return 1;
    case kIbmBarDocking:
        return bar ? bar->dock : 0;
    case kIbmEnableBar:
    case kIbmDisableBar:
        if (!bar)
            return 0;
        bar->enabled = message == kIbmEnableBar;
        Repaint(m);
        return 1;
    case kIbmEnabledState:
        return bar && bar->enabled ? 1 : 0;
    case kIbmRemoveBar:
        for (auto it = m->bars.begin(); it != m->bars.end(); ++it)
            if ((*it).get() == bar) {
                if (bar->window)
                    DestroyWindow(bar->window);
                m->bars.erase(it);
                Layout(m);
                return 1;
            }
        return 0;
    case kIbmDefinitionOfBar:
        if (!bar || bar->definition < 0)
            return 0;
        m->currentDefinition = bar->definition;
        return 1;
    case kIbmButtonCount: {
        if (!bar)
            return 0;
        const std::vector<int> shown = BarButtons(m, bar);
        return std::count_if(shown.begin(), shown.end(), [](int i) { return i >= 0; });
    }
    case kIbmContextOption:
        if (!bar)
            return 0;
        bar->option = lParam;
        return 1;
    case kIbmDisplayOn:
    case kIbmDisplayOff:
        m->displayOption = message == kIbmDisplayOn;
        Repaint(m);
        return 1;
    default:
        return 0;
    }
}

LRESULT ButtonMessage(Manager *m, UINT message, WPARAM wParam, LPARAM lParam) {
    Button *b = Current(m);
    switch (message) {
    case kIbmButtonFlags:
        return b && (b->flags & kLineNumberText) ? kButtonHasNumber : 0;
    case kIbmCurrentCommand:
        return b ? b->id : 0;
    case kIbmSelectButton: {
        const int index = FindButton(m, uint16_t(wParam));
        if (index < 0)
            return 0;
        m->current = index;
        return 1;
    }
    case kIbmSetCommand:
        if (!b || wParam < 1 || wParam > 0xFFFF)
            return 0;
        b->id = uint16_t(wParam);
        return 1;
    case kIbmGroupButton:
        return b ? 1 : 0;
    case kIbmFirstButton:
        m->enumAt = -1;
        return 1;
    case kIbmNextButton:
        if (m->enumAt + 1 >= int(m->buttons.size()))
            return 0;
        m->current = ++m->enumAt;
        return 1;
    case kIbmNumberText:
        if (!b)
            return 0;
        std::snprintf(m->numberBuffer, sizeof m->numberBuffer, "%s", b->number.c_str());
        return reinterpret_cast<LRESULT>(m->numberBuffer);
    case kIbmButtonSize:
        if (!b || !lParam)
            return 0;
        *reinterpret_cast<SIZE *>(lParam) = SIZE{kButtonWidth, kButtonHeight};
        return 1;
    case kIbmPressButton:
    case kIbmReleaseButton:
        if (!b)
            return 0;
        b->pressed = message == kIbmPressButton;
        Repaint(m);
        return 1;
    case kIbmButtonStyle:
        if (!b)
            return 0;
        b->styled = lParam != 0;
        return 1;
    case kIbmDisableButton:
    case kIbmEnableButton:
        if (!b)
            return 0;
        if (b->enabled != (message == kIbmEnableButton)) {
            b->enabled = message == kIbmEnableButton;
            Repaint(m);
        }
        return 1;
    default:
        return 0;
    }
}

LRESULT DefinitionMessage(Manager *m, UINT message, LPARAM lParam) {
    const int count = int(m->definitions.size());
    switch (message) {
    case kIbmFirstDefinition:
        m->currentDefinition = count ? 0 : -1;
        return count ? 1 : 0;
    case kIbmNextDefinition:
        if (m->currentDefinition + 1 >= count)
            return 0;
        ++m->currentDefinition;
        return 1;
    case kIbmDefinitionName:
        if (m->currentDefinition < 0 || m->currentDefinition >= count)
            return 0;
        std::snprintf(m->nameBuffer, sizeof m->nameBuffer, "%s",
                      m->definitions[size_t(m->currentDefinition)].name.c_str());
        return reinterpret_cast<LRESULT>(m->nameBuffer);
    case kIbmFindDefinition: {
        const char *name = reinterpret_cast<const char *>(lParam);
        for (int i = 0; name && i < count; ++i)
            if (lstrcmpiA(m->definitions[size_t(i)].name.c_str(), name) == 0) {
                m->currentDefinition = i;
                return 1;
            }
        return 0;
    }
    default:
        return 0;
    }
}

int DefinitionNamed(const Manager *m, const char *name) {
    for (size_t i = 0; name && i < m->definitions.size(); ++i)
        if (lstrcmpiA(m->definitions[i].name.c_str(), name) == 0)
            return int(i);
    return -1;
}

// The definition of the context now selected (its name in the program's
// table), else the first.
int ContextDefinition(const Manager *m) {
    for (const ContextName &c : m->contexts)
        if (c.number == m->context) {
            char name[sizeof c.name + 1] = {};
            std::memcpy(name, c.name, sizeof c.name);
            const int found = DefinitionNamed(m, name);
            if (found >= 0)
                return found;
        }
    return m->definitions.empty() ? -1 : 0;
}

Bar *NewBar(Manager *m, HWND client);

// The icon-set file beside the button table (its name with ".smi"): one bar
// showing the definition of the current context, shown at once.
LRESULT MakeBookBars(Manager *m) {
    if (m->buttonTable.empty())
        return 0;
    std::string set = m->buttonTable;
    const size_t dot = set.find_last_of('.');
    const size_t slash = set.find_last_of("\\/");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        set.erase(dot);
    set += ".smi";
    const std::string savedFolder = m->folder;
    m->folder.clear();
    const LRESULT read = LoadIconSet(m, set.c_str());
    m->folder = savedFolder;
    if (!read)
        return 0;
    Bar *bar = NewBar(m, m->client);
    bar->followsContext = true;
    bar->definition = ContextDefinition(m);
    SetVisible(m, bar, true);
    return 1;
}

// The contexts the program names, asked for once when the main bars start.
void AskContexts(Manager *m) {
    int32_t count = 0;
    Notify(m, nullptr, kNotifyContextCount, reinterpret_cast<intptr_t>(&count), nullptr);
    const ContextName *table = nullptr;
    if (count > 0 && count < 100 && Notify(m, nullptr, kNotifyContextNames, 0, &table) && table)
        m->contexts.assign(table, table + count);
}

Bar *NewBar(Manager *m, HWND client) {
    if (!client)
        client = Owner(m);
    auto bar = std::make_unique<Bar>();
    bar->id = m->nextId++;
    bar->window = CreateWindowExA(0, kBarClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, client, HMENU(),
                                  HINSTANCE(), nullptr);
    m->bars.push_back(std::move(bar));
    Bar *made = m->bars.back().get();
    const int32_t dock = Notify(m, made, kNotifyDocking, 0, nullptr);
    made->dock = dock >= kDockLeft && dock <= kDockFloating ? dock : kDockTop;
    return made;
}

LRESULT ManagerMessage(Manager *m, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kIbmSetCallbacks:
        m->callbacks = reinterpret_cast<const Callbacks *>(lParam);
        return 1;
    case kIbmLoadIcons:
        return LoadIcons(m, wParam, reinterpret_cast<const char *>(lParam));
    case kIbmLayout:
        Layout(m);
        return 1;
    case kIbmSetFolder:
        m->folder = lParam ? reinterpret_cast<const char *>(lParam) : "";
        return 1;
    case kIbmLoadIconSet:
        return LoadIconSet(m, reinterpret_cast<const char *>(lParam));
    case kIbmCustomize:
        return 0; // interactive customising is not offered
    case kIbmCreateBar:
        return NewBar(m, HWND::FromValue(uintptr_t(lParam)))->id;
    case kIbmKeepFolder:
        m->keptFolder = lParam ? reinterpret_cast<const char *>(lParam) : "";
        return 1;
    case kIbmMakeBookBars:
        return MakeBookBars(m);
    case kIbmLoadButtonTable:
        return LoadButtonTable(m, reinterpret_cast<const char *>(lParam));
    case kIbmMainBarsStart: {
        m->mainBars = true;
        AskContexts(m);
        // The icons to start with: the program loads their library.
        const int32_t type = Notify(m, nullptr, kNotifyIconType, 0, nullptr);
        Notify(m, nullptr, kNotifyReloadIcons, type == 3 ? 3 : 2, nullptr);
        return 1;
    }
    case kIbmDisplayOption:
        return m->displayOption ? 1 : 0;
    case kIbmSetClientWindow:
        m->client = HWND::FromValue(uintptr_t(lParam));
        return 1;
    case kIbmSetContext:
        m->context = int32_t(wParam);
        for (auto &b : m->bars)
            if (b->followsContext) {
                // A bar along the top or the bottom keeps its size; one along
                // a side or floating takes the length of its new buttons.
                b->definition = ContextDefinition(m);
                if (b->visible && (b->dock == kDockLeft || b->dock == kDockRight))
                    Layout(m);
                else if (b->visible && b->dock == kDockFloating)
                    PlaceFloating(m, b.get());
            }
        Repaint(m);
        return 1;
    case kIbmSetLanguage:
        m->language = lParam ? reinterpret_cast<const char *>(lParam) : "";
        return 1;
    case kIbmHideMainBars:
        for (auto &b : m->bars)
            SetVisible(m, b.get(), false);
        return 1;
    case kIbmNoneVisible:
        if (!m->bars.empty())
            SetVisible(m, m->bars.front().get(), true);
        return 1;
    case kIbmInitialise:
    case kIbmCreated:
    case kIbmDrawingBarMade:
    case kIbmScriptBarMade:
    case kIbmDrawingBarHidden:
        return 1;
    case kIbmButtonFlags:
    case kIbmCurrentCommand:
    case kIbmSelectButton:
    case kIbmSetCommand:
    case kIbmGroupButton:
    case kIbmFirstButton:
    case kIbmNextButton:
    case kIbmNumberText:
    case kIbmButtonSize:
    case kIbmPressButton:
    case kIbmReleaseButton:
    case kIbmButtonStyle:
    case kIbmDisableButton:
    case kIbmEnableButton:
        return ButtonMessage(m, message, wParam, lParam);
    case kIbmFirstDefinition:
    case kIbmNextDefinition:
    case kIbmDefinitionName:
    case kIbmFindDefinition:
        return DefinitionMessage(m, message, lParam);
    default:
        return BarMessage(m, message, wParam, lParam);
    }
}

LRESULT CALLBACK ManagerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        auto m = std::make_unique<Manager>();
        m->window = window;
        m->client = GetParent(window);
        Managers()[window] = std::move(m);
        return 0;
    }
    case WM_DESTROY:
        if (Manager *m = ManagerOf(window)) {
            Notify(m, nullptr, kNotifyWindowGone, 0, nullptr);
            for (auto &b : m->bars)
                if (b->window && IsWindow(b->window))
                    DestroyWindow(b->window);
            if (m->icons)
                DeleteObject(m->icons);
            for (auto &[kind, library] : m->iconLibraries)
                if (library)
                    FreeLibrary(library);
            Managers().erase(window);
        }
        return 0;
    default:
        if (message >= kIbmSetCallbacks && message <= kIbmMakeBookBars) {
            Manager *m = ManagerOf(window);
            if (!m)
                return 0;
            const LRESULT result = ManagerMessage(m, message, wParam, lParam);
            WriteTestFile(m);
            return result;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

// The classes go with the module: they name its window procedures.
KST_API BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ManagerProc;
        wc.hInstance = instance;
        wc.lpszClassName = kManagerClass;
        wc.style = CS_GLOBALCLASS;
        if (!RegisterClassA(&wc))
            return FALSE;
        WNDCLASSA bar{};
        bar.lpfnWndProc = BarProc;
        bar.hInstance = instance;
        bar.lpszClassName = kBarClass;
        bar.style = CS_GLOBALCLASS | CS_DBLCLKS;
        bar.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
        return RegisterClassA(&bar) ? TRUE : FALSE;
    }
    if (reason == DLL_PROCESS_DETACH) {
        std::vector<HWND> windows;
        for (auto &[w, m] : Managers())
            windows.push_back(w);
        for (HWND w : windows)
            if (IsWindow(w))
                DestroyWindow(w);
        Managers().clear();
        UnregisterClassA(kManagerClass, instance);
        UnregisterClassA(kBarClass, instance);
    }
    return TRUE;
}

extern "C" {

KST_API int32_t IconBarTestDescribe(HWND manager, char *out, int32_t size) {
    Manager *m = ManagerOf(manager);
    if (!m || !out || size <= 0)
        return 0;
    const std::string text = Describe(m);
    std::snprintf(out, size_t(size), "%s", text.c_str());
    return int32_t(text.size());
}

KST_API int32_t IconBarTestPress(HWND manager, int32_t barId, int32_t command, int32_t clicks) {
    Manager *m = ManagerOf(manager);
    Bar *bar = m ? BarOf(m, WPARAM(uint32_t(barId))) : nullptr;
    if (!bar)
        return 0;
    for (int index : BarButtons(m, bar))
        if (index >= 0 && m->buttons[size_t(index)].id == uint16_t(command)) {
            const int32_t done = Press(m, bar, index, clicks);
            WriteTestFile(m);
            return done;
        }
    return 0;
}
}
