// The icon bars' visibility (showing, hiding and toggling the listed bars
// and the drawing bar, the definitions, the context bar, the docked space)
// and the answers to the manager's notifications.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kestrane/chrome/command_prompt.h"
#include "kestrane/chrome/icon_bars.h"
#include "kestrane/chrome/icon_bars_private.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/frame.h"
#include "platform/base/lstr.h"

using namespace iconbars;
using namespace zvicno72;

namespace {

constexpr int32_t kContextBarName = 818;
constexpr int32_t kContextNameFirst = 35000;
constexpr int kContextCount = 13;
constexpr int kNameLength = 31;
constexpr int kPlaceTextMax = 60;
constexpr UINT kHelpCommand = 2007;

AIconBarManager *R() { return IconBarManager(); }

HWND MainFrame() { return AppState().mainFrame; }

ListedBar *FindNode(AIconBarManager *r, int32_t id) {
    for (ListedBar *n = r->listedBars; n; n = n->next)
        if (n->barId == id)
            return n;
    return nullptr;
}

// Notification 20 of the main bars: a bar shown or hidden, new ones listed.
int32_t ListBar(AIconBarManager *r, int32_t id) {
    if (!r)
        return 1;
    const int32_t visible = IsVisible(r->mainBarsWindow, id) ? 1 : 0;
    if (ListedBar *n = FindNode(r, id)) {
        n->visible = visible;
    } else if (auto *node = static_cast<ListedBar *>(AllocZeroedHeapBlock(sizeof(ListedBar)))) {
        *node = ListedBar{r->listedBars, id, 1};
        r->listedBars = node;
    }
    RequestIconStateUpdate();
    return 1;
}

// The floating rectangle of the drawing bar, relative to the frame's window
// origin, as setting 841.
void SaveDrawingPlace(AIconBarManager *r) {
    HWND frame = MainFrame();
    if (!r->drawingWindow || !r->drawingBarId || !frame)
        return;
    RECT rect{}, origin{};
    if (!Send(r->drawingWindow, kIbmSavedFloatRect, BarParam(r->drawingBarId), reinterpret_cast<LPARAM>(&rect)))
        return;
    GetWindowRect(frame, &origin);
    char text[kPlaceTextMax + 1];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", int(rect.left - origin.left), int(rect.top - origin.top),
                  int(rect.right - origin.left), int(rect.bottom - origin.top));
    WriteSettingStringById(kSectionBars, kKeyDrawingPlace, text);
}

// Four decimal numbers separated by ","; false for anything else.
bool ParsePlace(const char *text, long out[4]) {
    const char *p = text;
    for (int i = 0; i < 4; ++i) {
        char *end = nullptr;
        out[i] = std::strtol(p, &end, 10);
        if (end == p)
            return false;
        p = end;
        if (i < 3) {
            if (*p != ',')
                return false;
            ++p;
        }
    }
    return *p == 0;
}

// Where the drawing bar floats: the saved place when it is sound, else the
// top left of the active view's window (or of the frame); 3 x 7 buttons.
int32_t DrawingPlace(AIconBarManager *r, RECT *out) {
    if (!out)
        return 0;
    HWND frame = MainFrame();
    RECT origin{};
    if (frame)
        GetWindowRect(frame, &origin);
    char text[kPlaceTextMax + 1] = {};
    ReadSettingStringInSection(kSectionBars, kKeyDrawingPlace, "", text, sizeof text);
    long v[4];
    if (ParsePlace(text, v) && v[0] >= 0 && v[1] >= 0 && v[2] >= v[0] && v[3] >= v[1]) {
        *out =
            RECT{LONG(v[0] + origin.left), LONG(v[1] + origin.top), LONG(v[2] + origin.left), LONG(v[3] + origin.top)};
    } else {
        HWND view = AppState().activeViewWindow;
        HWND host = view && IsWindow(view) ? GetParent(view) : HWND();
        if (host && IsWindow(host))
            GetWindowRect(host, out);
        else if (frame)
            *out = origin;
        else
            *out = RECT{};
    }
    SIZE button{0, 0};
    ButtonSize(r ? r->mainBarsWindow : HWND(), &button);
    out->right = out->left + 3 * button.cx;
    out->bottom = out->top + 7 * button.cy;
    return 1;
}

// Notification 10: the icons of another type; a floating bar keeps its
// columns and rows and gains one of each.
int32_t ReloadIcons(AIconBarManager *r, HWND window, WPARAM barParam, int type, int force) {
    if (!r)
        return 0;
    SIZE before{0, 0};
    ButtonSize(window, &before);
    int columns = 0, rows = 0;
    if (r->mainBarId && Send(window, kIbmBarDocking, barParam) == kDockFloating && before.cx > 0 && before.cy > 0) {
        RECT rect{};
        Send(window, kIbmBarRect, barParam, reinterpret_cast<LPARAM>(&rect));
        columns = (rect.right - rect.left) / before.cx;
        rows = (rect.bottom - rect.top) / before.cy;
    }
    const int32_t result = LoadIconLibrary(type, force);
    if (rows > 0) {
        SIZE after{0, 0};
        ButtonSize(window, &after);
        const int width = columns > 0 ? (columns + 1) * after.cx
                                      : MulDiv(int(Send(window, kIbmButtonCount, barParam)) + 1, after.cx, rows);
        RECT rect{0, 0, width, (rows + 1) * after.cy};
        Send(window, kIbmSetFloatRect, barParam, reinterpret_cast<LPARAM>(&rect));
    }
    return result;
}

void FocusView(HWND window) {
    if (window && IsWindow(window))
        SetFocus(window);
}

// The layout area of the main bars: what the frame's own bars leave, less
// the status bar.
int32_t LayoutArea(HWND owner, RECT *rect, bool lessStatusBar) {
    if (!rect || !owner)
        return 0;
    if (owner == MainFrame() && GetMainFrameBarsArea(rect))
        return 1;
    GetClientRect(owner, rect);
    if (lessStatusBar)
        rect->bottom = std::max(rect->top, LONG(rect->bottom - GetStatusBarHeight()));
    return 1;
}

// The number text of the drawing bar's current button (the OLE-control
// tools); -1 when the button has none.
int32_t ToolNumber(HWND window) {
    if (!(Send(window, kIbmButtonFlags) & kButtonHasNumber))
        return -1;
    const char *text = reinterpret_cast<const char *>(Send(window, kIbmNumberText));
    return text ? std::atoi(text) : 0;
}

} // namespace

// ---- showing and hiding --------------------------------------------------------------

int32_t ToggleIconBars(const char *name) {
    AIconBarManager *r = R();
    if (!r)
        return 0;
    if (name) {
        if (!r->mainBarId)
            CreateIconBar(0);
        if (!Send(r->mainBarsWindow, kIbmFindDefinition, 0, reinterpret_cast<LPARAM>(name)))
            return 0;
        if (Send(r->mainBarsWindow, kIbmShowDefinition, BarParam(r->mainBarId))) {
            UpdateIconBarsForView();
            GetApplication()->ClearToolBarRestoreRequest();
            ShowListedBars();
        }
        return 1;
    }
    if (IsIconBarShown(0)) {
        GetApplication()->ClearToolBarRestoreRequest();
        HideListedBars();
    } else if (!r->mainBarId) {
        CustomizeIconBars();
    } else {
        GetApplication()->ClearToolBarRestoreRequest();
        ShowListedBars();
    }
    return 1;
}

void ShowListedBars() {
    AIconBarManager *r = R();
    if (!r)
        return;
    for (ListedBar *n = r->listedBars; n; n = n->next)
        Send(r->mainBarsWindow, kIbmShowBar, BarParam(n->barId));
    if (!IsIconBarShown(0))
        Send(r->mainBarsWindow, kIbmNoneVisible);
}

void HideListedBars() {
    AIconBarManager *r = R();
    if (!r)
        return;
    for (ListedBar *n = r->listedBars; n; n = n->next)
        if (IsVisible(r->mainBarsWindow, n->barId))
            Send(r->mainBarsWindow, kIbmHideBar, BarParam(n->barId));
}

void ShowDrawingBar() {
    AIconBarManager *r = R();
    if (!r)
        return;
    if (!r->drawingBarId)
        CreateIconBar(1);
    Send(r->drawingWindow, kIbmShowBar, BarParam(r->drawingBarId));
    GetApplication()->SetToolBarUpdatePending(false);
}

void ToggleDrawingBar() {
    AIconBarManager *r = R();
    if (!r)
        return;
    if (IsIconBarShown(1)) {
        Send(r->drawingWindow, kIbmHideBar, BarParam(r->drawingBarId));
        GetApplication()->SetToolBarUpdatePending(false);
        return;
    }
    if (!r->drawingBarId)
        CreateIconBar(1);
    GetApplication()->SetToolBarUpdatePending(true);
}

int32_t IsIconBarShown(int which) {
    AIconBarManager *r = R();
    if (!r)
        return 0;
    if (which == 1)
        return IsVisible(r->drawingWindow, r->drawingBarId) ? 1 : 0;
    if (!IconBarsWanted() || !r->mainBarsWindow || !r->mainBarId || !r->listedBars)
        return 0;
    const int32_t context = FindContextBar();
    for (ListedBar *n = r->listedBars; n; n = n->next) {
        if (context && n->barId == context)
            continue;
        n->visible = IsVisible(r->mainBarsWindow, n->barId) ? 1 : 0;
        if (n->visible)
            return 1;
    }
    return 0;
}

int32_t IsIconBarFloating(int which) {
    AIconBarManager *r = R();
    if (!r)
        return 0;
    HWND w = which ? r->drawingWindow : r->mainBarsWindow;
    const int32_t id = which ? r->drawingBarId : r->mainBarId;
    return w && id && Send(w, kIbmBarDocking, BarParam(id)) == kDockFloating ? 1 : 0;
}

LRESULT NextMainBarDefinition(int32_t) {
    AIconBarManager *r = R();
    if (!r || !r->mainBarsWindow)
        return 0;
    HWND w = r->mainBarsWindow;
    Send(w, kIbmDefinitionOfBar, BarParam(r->mainBarId));
    if (!Send(w, kIbmNextDefinition)) {
        Send(w, kIbmFirstDefinition);
        Send(w, kIbmNextDefinition);
    }
    return Send(w, kIbmShowDefinition, BarParam(r->mainBarId));
}

IconBarNameList *GetIconBarNameList() {
    AIconBarManager *r = R();
    HWND w = r ? r->mainBarsWindow : HWND();
    const char *shown = w ? reinterpret_cast<const char *>(Send(w, kIbmDefinitionName)) : nullptr;
    if (!shown)
        return nullptr;
    const std::string saved = shown;
    const bool mainVisible = IsVisible(w, r->mainBarId);
    const size_t header = offsetof(IconBarNameList, names);
    auto *list = static_cast<IconBarNameList *>(std::calloc(1, sizeof(IconBarNameList)));
    if (!list)
        return nullptr;
    list->current = -1;
    for (LRESULT more = Send(w, kIbmFirstDefinition); more; more = Send(w, kIbmNextDefinition)) {
        const char *name = reinterpret_cast<const char *>(Send(w, kIbmDefinitionName));
        auto *grown = static_cast<IconBarNameList *>(
            std::realloc(list, std::max(sizeof(IconBarNameList), header + size_t(list->count + 1) * kNameLength)));
        if (!grown)
            break;
        list = grown;
        std::snprintf(list->names[list->count], kNameLength, "%s", name ? name : "");
        if (list->current < 0 && mainVisible && saved == list->names[list->count])
            list->current = list->count;
        ++list->count;
    }
    Send(w, kIbmFindDefinition, 0, reinterpret_cast<LPARAM>(saved.c_str()));
    return list;
}

LRESULT CustomizeIconBars() {
    AIconBarManager *r = R();
    if (!r)
        return 0;
    if (!r->mainBarId)
        CreateIconBar(0);
    const LRESULT before = Send(r->mainBarsWindow, kIbmDisplayOption);
    const LRESULT result = Send(r->mainBarsWindow, kIbmCustomize, BarParam(r->mainBarId));
    if (result != 1)
        return result;
    const LRESULT after = Send(r->mainBarsWindow, kIbmDisplayOption);
    WriteIniInt(kKeyDisplayOption, after != 0 ? 1 : 0);
    if (after != before) {
        Send(r->drawingWindow, after ? kIbmDisplayOn : kIbmDisplayOff, BarParam(r->drawingBarId));
        if (IconBarServices().displayOptionChanged)
            IconBarServices().displayOptionChanged(int32_t(after));
    }
    WriteIniIntInSection(kSectionBars, kKeyIconType, r->iconType);
    RequestIconStateUpdate();
    if (!IsIconBarShown(0) && MainFrame()) {
        HWND child = GetDlgItem(MainFrame(), IDM_TOGGLE_ICON_BARS);
        SendMessageA(MainFrame(), WM_COMMAND, IDM_TOGGLE_ICON_BARS, LPARAM(child.Value()));
    }
    Send(GetMainBarWindow(), kIbmLayout);
    return result;
}

void GetIconBarInsets(RECT *rect) {
    AIconBarManager *r = R();
    if (!r || !rect)
        return;
    for (ListedBar *n = r->listedBars; n; n = n->next) {
        if (!n->visible || !IsVisible(r->mainBarsWindow, n->barId))
            continue;
        RECT bar{};
        Send(r->mainBarsWindow, kIbmBarRect, BarParam(n->barId), reinterpret_cast<LPARAM>(&bar));
        switch (Send(r->mainBarsWindow, kIbmBarDocking, BarParam(n->barId))) {
        case kDockLeft:
            rect->left = std::max(rect->left, bar.right);
            break;
        case kDockTop:
            rect->top = std::max(rect->top, bar.bottom);
            break;
        case kDockRight:
            rect->right = std::min(rect->right, bar.left);
            break;
        case kDockBottom:
            rect->bottom = std::min(rect->bottom, bar.top);
            break;
        default:
            break;
        }
    }
}

// ---- the context bar ------------------------------------------------------------------

int32_t FindContextBar() {
    AIconBarManager *r = R();
    if (!r || !r->mainBarsWindow || !r->listedBars)
        return 0;
    const std::string name = LoadTextString(kContextBarName).substr(0, 50);
    for (ListedBar *n = r->listedBars; n; n = n->next) {
        Send(r->mainBarsWindow, kIbmDefinitionOfBar, BarParam(n->barId));
        const char *shown = reinterpret_cast<const char *>(Send(r->mainBarsWindow, kIbmDefinitionName));
        if (shown && !name.empty() && lstrcmpiA(shown, name.c_str()) == 0)
            return n->barId;
    }
    return 0;
}

int32_t CreateContextBar() {
    AIconBarManager *r = R();
    if (FindContextBar())
        return 1;
    if (!r || !r->mainBarsWindow)
        return 0;
    HWND client = BarClientWindow();
    const int32_t id = int32_t(Send(r->mainBarsWindow, kIbmCreateBar, 0, LPARAM(client.Value())));
    if (id) {
        const std::string name = LoadTextString(kContextBarName);
        Send(r->mainBarsWindow, kIbmFindDefinition, 0, reinterpret_cast<LPARAM>(name.c_str()));
        Send(r->mainBarsWindow, kIbmShowDefinition, BarParam(id));
        Send(r->mainBarsWindow, kIbmShowBar, BarParam(id));
    }
    return id;
}

int32_t IsContextBarShown() {
    const int32_t id = FindContextBar();
    return id && IsVisible(R()->mainBarsWindow, id) ? 1 : 0;
}

int32_t ShowContextBar(int show) {
    const int32_t id = FindContextBar();
    if (id)
        Send(R()->mainBarsWindow, show ? kIbmShowBar : kIbmHideBar, BarParam(id));
    return id;
}

int32_t SetContextBarOption(intptr_t value) {
    const int32_t id = FindContextBar();
    if (id)
        Send(R()->mainBarsWindow, kIbmContextOption, BarParam(id), LPARAM(value));
    return id;
}

const ContextName *ContextNameTable() {
    static ContextName table[kContextCount];
    int k = 0;
    for (int n = 0; n <= 14 && k < kContextCount; ++n) {
        if (n == 4 || n == 9)
            continue;
        std::snprintf(table[k].name, sizeof table[k].name, "%s", LoadTextString(kContextNameFirst + n).c_str());
        table[k].number = uint16_t(n);
        ++k;
    }
    return table;
}

// ---- notifications ----------------------------------------------------------------------

int32_t DefaultBarNotify(HWND owner, HWND bar, int32_t, uint16_t code, intptr_t value, void *pointer) {
    AIconBarManager *r = R();
    switch (code) {
    case kNotifyPressed:
    case kNotifyReleased:
        OnBarButtonClick(uint16_t(Send(bar, kIbmCurrentCommand)), 0xFFFF);
        return 0;
    case kNotifyPointerOn:
        ShowButtonPrompt(UINT(Send(bar, kIbmCurrentCommand)), static_cast<const char *>(pointer));
        return 1;
    case kNotifyPointerOff:
        ClearCommandPrompt();
        return 1;
    case kNotifyDoubleClick:
        OnBarButtonDoubleClick(uint16_t(Send(bar, kIbmCurrentCommand)), 0xFFFF);
        return 0;
    case 9:
        return r && owner == BarClientWindow() ? r->iconType : 0;
    case kNotifyIconType: // every bar starts with the stored icon type
        return ReadIniIntInSection(kSectionBars, kKeyIconType, 0);
    case 19:
        return int32_t(value);
    case 21:
        if (value)
            *reinterpret_cast<uint8_t *>(value) = 6;
        return 1;
    default:
        return 0;
    }
}

int32_t MainBarNotify(HWND owner, HWND bar, int32_t barId, uint16_t code, intptr_t value, void *pointer) {
    AIconBarManager *r = R();
    AppStateBlock &st = AppState();
    switch (code) {
    case kNotifyLayoutDone:
        if (r && !r->mainRelayoutGuard)
            RelayoutFrame();
        return 0;
    case kNotifyLayoutArea:
        return LayoutArea(owner, static_cast<RECT *>(pointer), true);
    case kNotifyReloadIcons:
        return r ? ReloadIcons(r, r->mainBarsWindow, BarParam(r->mainBarId), int(value), 0) : 0;
    case kNotifyFocusBack:
        FocusView(st.currentViewWindow);
        return 1;
    case kNotifyWindowGone:
        if (r)
            r->mainBarsWindow = HWND();
        return 1;
    case kNotifyDocking:
        return ReadIniIntInSection(kSectionBars, kKeyDocking, 0);
    case kNotifyVisibility:
        return ListBar(r, int32_t(value));
    case kNotifyContextCount:
        if (value)
            *reinterpret_cast<int32_t *>(value) = kContextCount;
        return 1;
    case kNotifyContextNames:
        if (pointer)
            *static_cast<const ContextName **>(pointer) = ContextNameTable();
        return 1;
    case 28:
        return 1;
    case 31:
    case 32:
        st.helpContext = IDM_BROWSE_MODE;
        return 1;
    case 37:
    case 33:
        st.helpContext = IDM_DESIGN_MODE;
        return 1;
    case 34:
        st.helpContext = IDM_NEXT_FORM_PAGE;
        return 1;
    case 38:
        st.helpContext = 0;
        return 1;
    case 41:
        if (HWND frame = MainFrame())
            PostMessageA(frame, WM_COMMAND, WPARAM(kHelpCommand) | WPARAM(uint16_t(st.helpContext)) << 16,
                         LPARAM(GetDlgItem(frame, int(kHelpCommand)).Value()));
        return 1;
    default:
        return DefaultBarNotify(owner, bar, barId, code, value, pointer);
    }
}

int32_t DrawingBarNotify(HWND owner, HWND bar, int32_t barId, uint16_t code, intptr_t value, void *pointer) {
    AIconBarManager *r = R();
    switch (code) {
    case kNotifyPressed:
    case kNotifyReleased:
    case kNotifyDoubleClick: {
        const int32_t tool = ToolNumber(bar);
        if (tool < 0)
            return DefaultBarNotify(owner, bar, barId, code, value, pointer);
        if (code == kNotifyDoubleClick)
            OnBarButtonDoubleClick(kOleControlTool, uint16_t(tool));
        else
            OnBarButtonClick(kOleControlTool, uint16_t(tool));
        return 0;
    }
    case kNotifyReloadIcons:
        return LoadDrawingBarIconLibrary(int(value));
    case kNotifyFocusBack:
        FocusView(AppState().currentViewWindow);
        return 1;
    case kNotifyWindowGone:
        if (r) {
            SaveDrawingPlace(r);
            r->drawingWindow = HWND();
        }
        return 1;
    case kNotifyFloatPlace:
        return DrawingPlace(r, reinterpret_cast<RECT *>(value));
    case kNotifyDocking:
        return kDockFloating;
    case kNotifyVisibility:
        if (r && IsVisible(r->drawingWindow, r->drawingBarId))
            SetDrawingBarProperty(1);
        else if (DrawingBarProperty() == 1)
            SetDrawingBarProperty(0);
        RequestIconStateUpdate();
        return 1;
    default:
        return DefaultBarNotify(owner, bar, barId, code, value, pointer);
    }
}

int32_t ScriptBarNotify(HWND owner, HWND bar, int32_t barId, uint16_t code, intptr_t value, void *pointer) {
    AIconBarManager *r = R();
    HWND given = HWND::FromValue(uintptr_t(value));
    switch (code) {
    case kNotifyLayoutDone:
        if (r && !r->scriptRelayoutGuard && given && IsWindow(given))
            SendMessageA(given, WM_SIZE, 0, 0);
        return 0;
    case kNotifyLayoutArea:
        return LayoutArea(given ? given : MainFrame(), static_cast<RECT *>(pointer), false);
    case kNotifyReloadIcons:
        return r ? ReloadIcons(r, r->scriptWindow, WPARAM(GetModuleHandleA(nullptr).Value()), int(value), 0) : 0;
    case kNotifyFocusBack:
        FocusView(given);
        return 1;
    case kNotifyWindowGone:
        if (r)
            r->scriptWindow = HWND();
        return 1;
    case kNotifyDocking:
        return kDockTop;
    case kNotifyVisibility:
        return 1;
    default:
        return DefaultBarNotify(owner, bar, barId, code, value, pointer);
    }
}

int32_t InPlaceBarNotify(HWND owner, HWND bar, int32_t barId, uint16_t code, intptr_t value, void *pointer) {
    AIconBarManager *r = R();
    switch (code) {
    case kNotifyLayoutDone:
        if (r && !r->mainRelayoutGuard)
            RelayoutFrame();
        return 0;
    case kNotifyLayoutArea:
        return LayoutArea(owner, static_cast<RECT *>(pointer), owner == MainFrame());
    case kNotifyReloadIcons:
        return r ? ReloadIcons(r, r->inPlaceWindow, WPARAM(GetModuleHandleA(nullptr).Value()), int(value), 1) : 0;
    case kNotifyFocusBack:
        FocusView(HWND::FromValue(uintptr_t(value)));
        return 1;
    case kNotifyWindowGone:
        if (r)
            r->inPlaceWindow = HWND();
        return 1;
    case kNotifyDocking:
        return kDockTop;
    case kNotifyVisibility:
        if (r)
            Send(r->inPlaceWindow, kIbmBarState, BarParam(r->inPlaceBarId));
        return 1;
    default:
        return DefaultBarNotify(owner, bar, barId, code, value, pointer);
    }
}
