// The IDE frame window: its creation and placement, its procedure (size,
// close, focus, the runtime's frame entries), its title, the state of its
// menus and its context menu.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/icon_bars.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dialogs/view_bar.h"
#include "kestrane/macro/ide/script_ide.h"
#include "kestrane/macro/scripthost/script_object.h"
#include "kestrane/macro/scripthost/script_services.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_script_ide_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr char kChildClass[] = "AIDESubWnd";
// The icon bar's files: the editor's and the debugger's bar.
constexpr char kEditorBarFile[] = "SCRIPT.SMI";
constexpr char kDebuggerBarFile[] = "SCRDEB.SMI";
// Sent to the bar manager once a script bar shows its definition (the
// stand-in manager keeps nothing for it).
constexpr UINT kIbmScriptBarLoaded = 0x1034;
constexpr char kIdeProperty[] = "hIDE";
constexpr DWORD kFrameStyles = 0x92CF0000; // popup, visible, clip children, overlapped window
constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 360;
constexpr int kPlacementGap = 33;
constexpr size_t kLongNameLimit = 20;
constexpr LONG kMaxBarExtent = 80;                             // the most of the client a docked bar takes
constexpr int32_t kFramePositionSection = IDS_SECTION_PRINTER; // section 376

// The open frames, so that a module finds its own.
std::vector<HWND> &Frames() {
    static std::vector<HWND> frames;
    return frames;
}

void RegisterChildClass() {
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hInstance = AppState().programInstance;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kChildClass;
    registered = RegisterClassA(&wc) != 0;
}

// The saved placement: false when there is none (or it is not four
// numbers).
bool ReadPlacement(RECT *r) {
    char text[96] = {};
    ReadSettingStringInSection(kFramePositionSection, IDK_IDE_FRAME_POSITION, "", text, sizeof text);
    int l, t, rt, b;
    if (std::sscanf(text, "%d,%d,%d,%d", &l, &t, &rt, &b) != 4)
        return false;
    *r = RECT{l, t, rt, b};
    return true;
}

RECT DefaultPlacement() {
    RECT main{};
    GetWindowRect(AppState().mainFrame, &main);
    RECT r{};
    r.top = main.top + GetSystemMetrics(SM_CYBORDER) + GetViewTabListExtent() + GetSystemMetrics(SM_CYMENU) +
            GetSystemMetrics(SM_CYCAPTION) + kPlacementGap;
    r.bottom = r.top + kDefaultHeight;
    r.right = main.right;
    r.left = r.right - kDefaultWidth;
    return r;
}

void SavePlacement(HWND frame) {
    RECT r{};
    if (IsZoomed(frame)) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        GetWindowPlacement(frame, &wp);
        r = wp.rcNormalPosition;
        r.right = -r.right;
    } else {
        GetWindowRect(frame, &r);
    }
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", int(r.left), int(r.top), int(r.right), int(r.bottom));
    WriteSettingStringById(kFramePositionSection, IDK_IDE_FRAME_POSITION, text);
}

template <class Fn> Fn Entry(uint16_t ordinal) { return ScriptEngine<Fn>(ordinal); }

void RefreshScriptState() {
    auto poll = Entry<ZsrtPollFn>(202);
    if (poll && ScriptRuntime())
        GetApplication()->SetScriptState(poll(ScriptRuntime()));
}

void FreeProperty(HWND frame, const char *name) {
    HANDLE h = RemovePropA(frame, name);
    if (h)
        GlobalFree(HGLOBAL::FromValue(h.Value()));
}

// The name of the runtime's current object of module ("" when none).
std::string CurrentObjectName(void *module) {
    auto find = Entry<ZsrtFindCurrentFn>(324);
    auto *object = find && ScriptRuntime() ? static_cast<ScriptObjectNode *>(find(ScriptRuntime(), module)) : nullptr;
    if (!object)
        return std::string();
    ScriptObjectDescription d{};
    object->Describe(&d);
    return d.name;
}

std::string FormatText(int32_t id, const std::string &a, const std::string &b) {
    std::string format = LoadTextString(id);
    const MsgArg args[] = {MsgArg(a.c_str()), MsgArg(b.c_str())};
    char out[512];
    FormatMessageText(format.c_str(), args, 2, out, sizeof out);
    return out;
}

void SetItem(HMENU menu, int position, UINT command, const std::string &text) {
    ModifyMenuA(menu, UINT(position), MF_BYPOSITION | MF_STRING, command, text.c_str());
}

// Items 6-9 of the Debug menu (10-13 of the debugger's context menu).
void SetBreakpointItems(HMENU menu, int first, void *module, uint32_t flags) {
    SetItem(menu, first, flags & 0x800 ? IDM_IDE_CLEAR_BREAKPOINT : IDM_IDE_SET_BREAKPOINT,
            LoadTextString(flags & 0x800 ? IDS_IDE_CLEAR_BREAKPOINT : IDS_IDE_SET_BREAKPOINT));
    SetItem(menu, first + 1, flags & 0x4000 ? IDM_IDE_DISABLE_BREAKPOINT : IDM_IDE_ENABLE_BREAKPOINT,
            LoadTextString(flags & 0x4000 ? IDS_IDE_DISABLE_BREAKPOINT : IDS_IDE_ENABLE_BREAKPOINT));
    const std::string name = ScriptDocumentName(module);
    if (name.empty())
        return;
    SetItem(menu, first + 2, IDM_IDE_CLEAR_DOCUMENT_BREAKPOINTS,
            FormatWithDocumentName(IDS_IDE_CLEAR_DOCUMENT, module));
    SetItem(menu, first + 3,
            flags & 0x10000 ? IDM_IDE_ENABLE_DOCUMENT_BREAKPOINTS : IDM_IDE_DISABLE_DOCUMENT_BREAKPOINTS,
            FormatWithDocumentName(flags & 0x10000 ? IDS_IDE_DISABLE_DOCUMENT : IDS_IDE_ENABLE_DOCUMENT, module));
}

void SetObjectItems(HMENU menu, int objectItem, int documentItem, void *module) {
    SetItem(menu, documentItem, IDM_IDE_DOCUMENT_SCRIPTS, FormatWithDocumentName(IDS_IDE_DOCUMENT_SCRIPTS, module));
    const std::string object = CurrentObjectName(module);
    if (!object.empty())
        SetItem(menu, objectItem, IDM_IDE_OBJECT_SCRIPT, FormatText(IDS_IDE_OBJECT_SCRIPT, object, ""));
}

// Every item's enabled and checked state.
void SetItemStates(HWND frame, HMENU menu, void *module, uint32_t flags) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            EnableMenuItem(menu, UINT(i),
                           MF_BYPOSITION | (IsScriptPopupEnabled(sub, module, flags) ? MF_ENABLED : MF_GRAYED));
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == UINT(-1))
            continue;
        CheckMenuItem(menu, UINT(i),
                      MF_BYPOSITION | (IsScriptCommandChecked(frame, id, module, flags) ? MF_CHECKED : MF_UNCHECKED));
        EnableMenuItem(menu, UINT(i),
                       MF_BYPOSITION | (IsScriptCommandEnabled(id, module, flags) ? MF_ENABLED : MF_GRAYED));
    }
}

// The frame's bar window: the manager makes it as a child of the frame,
// beside child 62.
HWND BarWindowOf(HWND frame) {
    for (HWND w = GetWindow(frame, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (GetDlgCtrlID(w) != kFrameChildId)
            return w;
    return HWND();
}

// A shown docked bar takes its side of the client rectangle r (at most
// kMaxBarExtent of it) and is placed there; a floating bar takes nothing.
void PlaceBar(HWND frame, RECT *r) {
    HWND bars{};
    int32_t id = 0;
    if (!ScriptFrameBar(frame, &bars, &id) ||
        !(SendMessageA(bars, zvicno72::kIbmBarState, WPARAM(id), 0) & zvicno72::kBarVisible))
        return;
    const auto side = int32_t(SendMessageA(bars, zvicno72::kIbmBarDocking, WPARAM(id), 0));
    if (side < zvicno72::kDockLeft || side > zvicno72::kDockBottom)
        return;
    // The manager sizes its bars when it lays them out; the frame puts its
    // own on its side.
    RECT bar{};
    SendMessageA(bars, zvicno72::kIbmBarRect, WPARAM(id), reinterpret_cast<LPARAM>(&bar));
    if (IsRectEmpty(&bar)) {
        RelayoutScriptBar(0);
        SendMessageA(bars, zvicno72::kIbmBarRect, WPARAM(id), reinterpret_cast<LPARAM>(&bar));
        PlaceScriptBars();
    }
    const LONG width = std::min<LONG>(bar.right - bar.left, kMaxBarExtent);
    const LONG height = std::min<LONG>(bar.bottom - bar.top, kMaxBarExtent);
    RECT place = *r;
    switch (side) {
    case zvicno72::kDockLeft:
        place.right = r->left = r->left + width;
        break;
    case zvicno72::kDockTop:
        place.bottom = r->top = r->top + height;
        break;
    case zvicno72::kDockRight:
        place.left = r->right = r->right - width;
        break;
    default:
        place.top = r->bottom = r->bottom - height;
        break;
    }
    if (HWND window = BarWindowOf(frame))
        MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

void Layout(HWND frame) {
    RECT r{};
    GetClientRect(frame, &r);
    PlaceBar(frame, &r);
    if (HWND child = GetDlgItem(frame, kFrameChildId))
        MoveWindow(child, r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top),
                   TRUE);
}

bool CloseFrame(HWND frame) {
    void *module = ScriptFrameModule(frame);
    auto dirty = Entry<ZsrtPaneFn>(321);
    if (dirty && ScriptRuntime() && dirty(ScriptRuntime(), module) == ZSRT_EDIT_DIRTY &&
        ShowMessageById(IDS_IDE_CLOSE_CHANGED, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        RefreshScriptState();
        return false;
    }
    RefreshScriptState();
    if (!AppState().inPlaceHandOver && AppState().mainFrame)
        EnableWindow(AppState().mainFrame, TRUE);
    SavePlacement(frame);
    return true;
}

} // namespace

bool ScriptFrameBar(HWND frame, HWND *manager, int32_t *bar) {
    *manager = HWND::FromValue(uint32_t(GetWindowLongA(frame, kFrameBarWindowWord)));
    *bar = GetWindowLongA(frame, kFrameBarNumberWord);
    return *manager && *bar && IsWindow(*manager);
}

void LoadScriptBar(HWND frame, uint32_t kind) {
    HWND bars{};
    int32_t id = 0;
    if (!frame || !IsWindow(frame))
        return;
    if (ScriptFrameBar(frame, &bars, &id)) {
        const char *file = kind == ZSRT_BAR_DEBUGGER ? kDebuggerBarFile : kEditorBarFile;
        const auto bar = WPARAM(id);
        SendMessageA(bars, zvicno72::kIbmMainBarsStart, 0, 0);
        if (SendMessageA(bars, zvicno72::kIbmLoadIconSet, 0, reinterpret_cast<LPARAM>(file))) {
            SendMessageA(bars, zvicno72::kIbmScriptBarMade, bar, 0);
            SendMessageA(bars, zvicno72::kIbmShowDefinition, bar, 0);
            SendMessageA(bars, kIbmScriptBarLoaded, bar, 0);
            SendMessageA(bars, zvicno72::kIbmShowBar, bar, 0);
            SendMessageA(bars, zvicno72::kIbmUseBar, bar, 0);
        }
    }
    PlaceScriptBars();
}

void ToggleScriptBar(HWND frame) {
    HWND bars{};
    int32_t id = 0;
    if (!ScriptFrameBar(frame, &bars, &id))
        return;
    const bool shown = SendMessageA(bars, zvicno72::kIbmBarState, WPARAM(id), 0) & zvicno72::kBarVisible;
    SendMessageA(bars, shown ? zvicno72::kIbmHideBar : zvicno72::kIbmShowBar, WPARAM(id), 0);
    if (!shown)
        SendMessageA(bars, zvicno72::kIbmUseBar, WPARAM(id), 0);
    PlaceScriptBars();
}

void PlaceScriptBars() {
    for (HWND frame : Frames())
        if (IsWindow(frame))
            PostMessageA(frame, WM_SIZE, 0, 0);
}

bool IsScriptBarShown(HWND frame) {
    HWND bars{};
    int32_t id = 0;
    return frame && ScriptFrameBar(frame, &bars, &id) &&
           (SendMessageA(bars, zvicno72::kIbmBarState, WPARAM(id), 0) & zvicno72::kBarVisible);
}

void *ScriptFrameModule(HWND frame) { return reinterpret_cast<void *>(GetWindowLongPtrA(frame, GWLP_USERDATA)); }

HWND FindScriptFrame(void *module) {
    for (HWND f : Frames())
        if (IsWindow(f) && ScriptFrameModule(f) == module)
            return f;
    return HWND();
}

HWND FindDocumentWindowOfModule(void *module) {
    HWND client = AppState().mdiClient;
    if (!client || !module)
        return HWND();
    for (HWND w = GetWindow(client, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        HGLOBAL data = GetWindowDocumentData(w);
        auto *d = data ? static_cast<DocumentData *>(GlobalLock(data)) : nullptr;
        const bool mine = d && d->join == module;
        if (data)
            GlobalUnlock(data);
        if (mine)
            return w;
    }
    return HWND();
}

uint32_t ScriptModuleFlags(void *module) {
    auto state = Entry<ZsrtPaneFn>(329);
    return state && ScriptRuntime() ? uint32_t(state(ScriptRuntime(), module)) : 0;
}

std::string ScriptDocumentName(void *module) {
    const ADocumentFile *doc = module ? FindOpenDocument(static_cast<AJoin *>(module)) : nullptr;
    std::string path = doc ? doc->path : std::string();
    if (!path.empty()) {
        size_t cut = path.find_last_of("\\/:");
        return cut == std::string::npos ? path : path.substr(cut + 1);
    }
    char title[260] = {};
    if (HWND w = FindDocumentWindowOfModule(module))
        GetWindowTextA(w, title, sizeof title);
    std::string name = title;
    return name.substr(0, name.find(':'));
}

std::string ScriptNameSuffix(const std::string &name) {
    return name.size() > kLongNameLimit ? LoadTextString(IDS_IDE_NAME_SUFFIX) : std::string();
}

std::string FormatWithDocumentName(int32_t id, void *module) {
    const std::string name = ScriptDocumentName(module);
    return FormatText(id, name, ScriptNameSuffix(name));
}

void CreateScriptFrame(void *module, HWND *out) {
    if (out)
        *out = HWND();
    const AppStateBlock &st = AppState();
    RECT r{};
    DWORD style = kFrameStyles;
    if (!ReadPlacement(&r)) {
        r = DefaultPlacement();
    } else if (r.right < 0) {
        r = DefaultPlacement();
        style |= WS_MAXIMIZE;
    }
    HMENU menu = LoadMenuA(HINSTANCE(st.languageModule), MAKEINTRESOURCEA(IDR_SCRIPT_IDE_MENU));
    HWND frame = CreateWindowExA(0, kScriptFrameClass, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 st.mainFrame, menu, st.programInstance, nullptr);
    if (!frame)
        return;
    Frames().push_back(frame);
    HWND document = FindDocumentWindowOfModule(module);
    SetWindowLongPtrA(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(module));
    SetWindowLongA(frame, kFrameDocumentWord, LONG(document.Value()));
    SendMessageA(frame, kFrameTitleMessage, 0, 0);
    // The frame's icon bar (window words 0 and 4); child 62 takes the rest.
    AttachScriptBar(frame);
    PlaceScriptBars();
    RECT client{};
    GetClientRect(frame, &client);
    PlaceBar(frame, &client);
    RegisterChildClass();
    HWND child = CreateWindowExA(0, kChildClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, client.left, client.top,
                                 client.right - client.left, client.bottom - client.top, frame,
                                 HMENU::FromValue(kFrameChildId), st.programInstance, nullptr);
    if (!child) {
        DestroyWindow(frame);
        return;
    }
    if (out)
        *out = child;
    PostMessageA(frame, WM_SIZE, 0, 0);
    if (document)
        SetPropA(document, kIdeProperty, HANDLE::FromValue(frame.Value()));
}

void UpdateScriptMenuPopup(HWND frame, HMENU popup, int index) {
    void *module = ScriptFrameModule(frame);
    const uint32_t flags = ScriptModuleFlags(module);
    if (index == 0 && GetMenuItemID(popup, 0) == IDM_IDE_SAVE)
        SetItem(popup, 0, IDM_IDE_SAVE, FormatWithDocumentName(IDS_IDE_SAVE_ITEM, module));
    if (index == 2 && GetMenuItemCount(popup) > 3)
        SetObjectItems(popup, 2, 3, module);
    if (index == 3 && GetMenuItemCount(popup) >= 10)
        SetBreakpointItems(popup, 6, module, flags);
    SetItemStates(frame, popup, module, flags);
}

void ShowScriptContextMenu(void *module) {
    const uint32_t flags = ScriptModuleFlags(module);
    const bool debugger = (flags & kFlagDebugger) != 0;
    HMENU menu = ScriptIdeMenu(debugger ? 1 : 0);
    HMENU popup = menu ? GetSubMenu(menu, 0) : HMENU();
    if (!popup)
        return;
    if (debugger) {
        SetBreakpointItems(popup, 10, module, flags);
    } else {
        const int count = GetMenuItemCount(popup);
        for (int i = 0; i < count; ++i) {
            UINT id = GetMenuItemID(popup, i);
            if (id == IDM_IDE_DOCUMENT_SCRIPTS)
                SetItem(popup, i, id, FormatWithDocumentName(IDS_IDE_DOCUMENT_SCRIPTS, module));
            if (id == IDM_IDE_OBJECT_SCRIPT && !CurrentObjectName(module).empty())
                SetItem(popup, i, id, FormatText(IDS_IDE_OBJECT_SCRIPT, CurrentObjectName(module), ""));
        }
    }
    HWND owner = GetActiveWindow();
    if (!owner)
        owner = FindScriptFrame(module);
    SetItemStates(owner, popup, module, flags);
    POINT at{};
    GetCursorPos(&at);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr);
}

LRESULT CALLBACK ScriptFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    void *module = ScriptFrameModule(frame);
    ZsRuntime *runtime = ScriptRuntime();
    switch (message) {
    case WM_DESTROY:
        ReleaseWindowBar(frame);
        PlaceScriptBars();
        FreeProperty(frame, kDevModeProperty);
        FreeProperty(frame, kDevNamesProperty);
        if (HWND document = HWND::FromValue(uint32_t(GetWindowLongA(frame, kFrameDocumentWord))))
            if (IsWindow(document) && GetPropA(document, kIdeProperty).Value() == frame.Value())
                RemovePropA(document, kIdeProperty);
        break;
    case WM_NCDESTROY: {
        auto &frames = Frames();
        frames.erase(std::remove(frames.begin(), frames.end(), frame), frames.end());
        // The main frame is usable again whatever ended the IDE.
        if (!AppState().inPlaceHandOver && AppState().mainFrame && IsWindow(AppState().mainFrame))
            EnableWindow(AppState().mainFrame, TRUE);
        break;
    }
    case WM_SIZE:
        Layout(frame);
        if (wParam != SIZE_MINIMIZED)
            if (auto resize = Entry<ZsrtPaneFn>(302); resize && runtime)
                resize(runtime, module);
        return 0;
    case WM_ACTIVATE:
        if (runtime && module)
            RunScriptCheck(runtime, module);
        break;
    case WM_SETFOCUS:
        if (auto focus = Entry<ZsrtPaneFn>(328); focus && runtime)
            focus(runtime, module);
        break;
    case WM_CLOSE:
        if (!CloseFrame(frame))
            return 0;
        break;
    case WM_GETMINMAXINFO: {
        int32_t width = 0, height = 0;
        auto minimum = Entry<ZsrtMinimumSizeFn>(303);
        if (minimum && runtime && minimum(runtime, module, &width, &height) == 0) {
            auto *info = reinterpret_cast<MINMAXINFO *>(lParam);
            info->ptMinTrackSize.x = width;
            info->ptMinTrackSize.y = height;
        }
        break;
    }
    case WM_WINDOWPOSCHANGING:
        if (auto changing = Entry<ZsrtPaneFn>(334); changing && runtime)
            changing(runtime, module);
        break;
    case WM_COMMAND:
        ScriptFrameCommand(frame, LOWORD(wParam));
        return 0;
    case WM_INITMENUPOPUP:
        if (!HIWORD(lParam))
            UpdateScriptMenuPopup(frame, HMENU::FromValue(uint32_t(wParam)), LOWORD(lParam));
        return 0;
    case kFrameTitleMessage: {
        SetWindowTextA(frame, FormatWithDocumentName(IDS_IDE_TITLE, module).c_str());
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(frame, message, wParam, lParam);
}
